// The drawing-aid settings pages' QML on the offscreen platform: every element
// state has one item of its kind, and a shown page's items show its states.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <initializer_list>

#include "../FakeDrawingAids.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/settings/FrisketSettingsPopup.h"
#include "pages/settings/GridSettingsPopup.h"
#include "pages/settings/StencilSettingsPopup.h"
#include "pages/settings/SymmetrySettingsPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

// Loads the drawing-aid pages over a fake engine whose page the tests can edit directly. One test
// compares states with items for the four pages; the other fills in a mask first, then loads the
// page and reads the resulting item properties. A simulated click on a state object closes the
// loop by changing which rows are visible.
class DrawingAidPagesQmlTest : public ::testing::Test {
  protected:
    DrawingAidPagesQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
    test::FakeAidsEngine aids_;
};

TEST_F(DrawingAidPagesQmlTest, EveryElementStateHasOneItemOfItsKind) {
    FrisketSettingsPopup mask(aids_);
    StencilSettingsPopup stencil(aids_);
    SymmetrySettingsPopup symmetry(aids_);
    GridSettingsPopup grid(aids_);
    for (markup::PageBase* page :
         std::initializer_list<markup::PageBase*>{&mask, &stencil, &symmetry, &grid}) {
        ASSERT_TRUE(page->InitializeComponent(engine_)) << page->LoadErrors().toStdString();
        ASSERT_NE(page->Content(), nullptr);
        EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(*page, *page->Content()), "")
            << page->PageName().toStdString();
    }
}

TEST_F(DrawingAidPagesQmlTest, AShownMaskPageShowsItsRowsAndValues) {
    // The size and mask are set before NotifyLoaded, so the values expected below are those the
    // page finds when it is shown.
    aids_.page->size = {2048, 1536, 96};
    aids_.page->mask.kind = FrisketParams::kCircle;
    aids_.page->mask.width = 200.0f;
    FrisketSettingsPopup page(aids_);
    ASSERT_TRUE(page.InitializeComponent(engine_)) << page.LoadErrors().toStdString();
    page.NotifyLoaded();
    QCoreApplication::processEvents();
    const auto* height = page.Content()->findChild<QQuickItem*>(QStringLiteral("HeightRow"));
    const auto* size = page.Content()->findChild<QQuickItem*>(QStringLiteral("SizeSlider"));
    ASSERT_NE(height, nullptr);
    ASSERT_NE(size, nullptr);
    // A circle needs one size only, so the height row is hidden until the ellipse is chosen below.
    EXPECT_FALSE(height->isVisible());
    // For this page of 2048 by 1536 the slider ends at 1024, and the mask's width of 200 is its
    // value.
    EXPECT_EQ(size->property("to").toDouble(), 1024.0);
    EXPECT_EQ(size->property("value").toDouble(), 200.0);
    page.EllipseButton()->userClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(height->property("visible").toBool());
}

}  // namespace
}  // namespace tamborelle::pages
