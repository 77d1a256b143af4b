// The colour pages' QML on the offscreen platform: every element state has one
// item of its kind.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <initializer_list>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/color/BucketToolPopup.h"
#include "pages/color/ColorEditorPopup.h"
#include "pages/color/ColorSwatchPaletteView.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

// Loads the three colour pages one after another into a single QML engine and compares each page's
// element states with the items its QML made. The pages are never shown, so layout and behaviour
// are not covered here.
class ColorPagesQmlTest : public ::testing::Test {
  protected:
    ColorPagesQmlTest() : app_(TestGuiApp()) { RegisterPageTypes(engine_); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(ColorPagesQmlTest, EveryElementStateHasOneItemOfItsKind) {
    ColorSwatchPaletteView swatches;
    ColorEditorPopup editor;
    BucketToolPopup bucket;
    // The list's type is spelled out because pointers to three different classes would not deduce
    // a common one.
    for (markup::PageBase* page : std::initializer_list<markup::PageBase*>{&swatches, &editor, &bucket}) {
        ASSERT_TRUE(page->InitializeComponent(engine_)) << page->LoadErrors().toStdString();
        ASSERT_NE(page->Content(), nullptr);
        EXPECT_EQ(test::MarkupCoverageProblems(*page, *page->Content()), "")
            << page->PageName().toStdString();
    }
}

}  // namespace
}  // namespace tamborelle::pages
