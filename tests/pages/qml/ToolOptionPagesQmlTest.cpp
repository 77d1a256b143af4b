// The stroke and tool option pages' QML on the offscreen platform: every
// element state has one item of its kind, and a rows panel hidden by its
// controller is hidden on screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <initializer_list>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/settings/FillToolOptionsPopup.h"
#include "pages/settings/LeashSettingsPopup.h"
#include "pages/settings/SelectionControlsPopup.h"
#include "pages/settings/SmoothingSettingsPopup.h"
#include "pages/settings/TransformSettingsPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

class ToolOptionPagesQmlTest : public ::testing::Test {
  protected:
    // Registration happens here because the pages' markup can resolve its types only once the
    // engine knows them.
    ToolOptionPagesQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(ToolOptionPagesQmlTest, EveryElementStateHasOneItemOfItsKind) {
    SmoothingSettingsPopup smoothing;
    LeashSettingsPopup leash;
    MagicEraserPopup eraser;
    MagicWandToolPopup wand;
    SelectionControlsPopup selection;
    TransformSettingsPopup transform;
    // The pages are walked through their common base. A failed ASSERT leaves the whole test, so
    // later pages go unchecked, while a coverage problem is reported and the loop goes on to the
    // next page.
    for (markup::PageBase* page : std::initializer_list<markup::PageBase*>{&smoothing, &leash, &eraser, &wand,
                                                                           &selection, &transform}) {
        ASSERT_TRUE(page->InitializeComponent(engine_)) << page->LoadErrors().toStdString();
        ASSERT_NE(page->Content(), nullptr);
        EXPECT_EQ(test::MarkupCoverageProblems(*page, *page->Content()), "")
            << page->PageName().toStdString();
    }
}

TEST_F(ToolOptionPagesQmlTest, AShownSmoothingPageShowsOnlyTheChosenStabilizersRows) {
    SmoothingSettingsPopup page;
    ASSERT_TRUE(page.InitializeComponent(engine_)) << page.LoadErrors().toStdString();
    auto link = std::make_shared<StrokeAidsLink>();
    link->hasViewer = [] { return true; };
    link->applyStrokeSmoothing = [] { return true; };
    link->smoothing = [] {
        SmoothingSettings s;
        // Type 4 is the case under test: it shows the mass and drag panels and hides the strength
        // and averaging ones.
        s.InputSmoothingType = 4;
        return s;
    };
    // The tree is already loaded at this point, so the link's values have to reach existing items;
    // the link still comes before the loaded notice.
    page.SetLink(link, std::make_shared<OptionPagesContext>());
    page.NotifyLoaded();
    QCoreApplication::processEvents();
    // A missing item counts as not shown. QQuickItem::isVisible gives the effective state, so an
    // item under a hidden parent also reads as hidden.
    const auto shown = [&](const char* name) {
        const auto* item = page.Content()->findChild<QQuickItem*>(QString::fromLatin1(name));
        return item != nullptr && item->isVisible();
    };
    // These two also show that the panels' ancestors are visible, so a panel reported hidden below
    // is not just part of a wholly hidden page.
    EXPECT_TRUE(shown("MassPanel"));
    EXPECT_TRUE(shown("DragPanel"));
    EXPECT_FALSE(shown("StrengthPanel"));
    EXPECT_FALSE(shown("AveragingPanel"));
}

}  // namespace
}  // namespace tamborelle::pages
