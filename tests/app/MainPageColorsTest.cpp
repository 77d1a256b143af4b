// The colour pages in the main page's hosts: the swatch view's "Delete All
// Swatches" asks the page's confirmation for page editing, and its "Delete"
// leaves the last swatch of the process's list; the three pages sit in their hosts.
#include <gtest/gtest.h>

#include "app/DialogService.h"
#include "app/MainPage.h"
#include "io/ColorSwatchPalette.h"
#include "pages/color/BucketToolPopup.h"
#include "pages/color/ColorEditorPopup.h"
#include "pages/color/ColorSwatchPaletteView.h"

namespace tamborelle {
namespace {

class AnsweringDialogs final : public DialogService {
  public:
    void Show(DialogSpec spec, Continuation done) override {
        titles.push_back(spec.title);
        if (done) {
            done(answer);
        }
    }
    DialogAnswer answer = DialogAnswer::First;
    std::vector<QString> titles;
};

class MainPageColors : public ::testing::Test {
  protected:
    MainPageColors() {
        page.SetDialogService(&dialogs);
        ColorSwatchPalette::ReplaceSwatches({SingleColorSwatch(TRGBColor(1, 0, 0), u"a"),
                                             SingleColorSwatch(TRGBColor(0, 1, 0), u"b"),
                                             SingleColorSwatch(TRGBColor(0, 0, 1), u"c")});
    }
    ~MainPageColors() override { ColorSwatchPalette::ClearSwatches(); }

    MainPage page;
    AnsweringDialogs dialogs;
};

TEST_F(MainPageColors, ThePagesSitInTheirHosts) {
    EXPECT_EQ(page.HostState(Host::ColorSwatches).page(), &page.ColorSwatches());
    EXPECT_EQ(page.HostState(Host::ColorEditor).page(), &page.ColorEditor());
    EXPECT_EQ(page.HostState(Host::BucketTool).page(), &page.BucketTool());
}

TEST_F(MainPageColors, DeleteAllIsConfirmedAndLeavesTheLastSwatch) {
    pages::ColorSwatchPaletteView& view = page.ColorSwatches();
    dialogs.answer = DialogAnswer::Second;
    view.DeleteAllSwatchesMenuItem()->userClick();
    ASSERT_EQ(dialogs.titles.size(), 1u);
    EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 3u) << "cancelled";
    dialogs.answer = DialogAnswer::First;
    view.DeleteAllSwatchesMenuItem()->userClick();
    ASSERT_EQ(dialogs.titles.size(), 2u);
    EXPECT_EQ(dialogs.titles[0], dialogs.titles[1]);
    const std::vector<SingleColorSwatch> left = ColorSwatchPalette::SnapshotSwatches();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, u"c");
}

}  // namespace
}  // namespace tamborelle
