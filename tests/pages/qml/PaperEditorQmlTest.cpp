// The paper texture editor's QML on the offscreen platform: every element
// state has one item of its kind.
#include <gtest/gtest.h>

#include <QQmlEngine>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

TEST(PaperEditorQmlTest, EveryElementStateHasOneItemOfItsKind) {
    TestGuiApp();
    QQmlEngine engine;
    RegisterPageTypes(engine);
    PaperTextureEditorPopup popup;
    ASSERT_TRUE(popup.InitializeComponent(engine)) << popup.LoadErrors().toStdString();
    EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(popup, *popup.Content()), "");
}

}  // namespace
}  // namespace tamborelle::pages
