// The chrome with the program's app bar: Escape's hide and the page's show
// act at once, the toggle slides the bar out (then hidden) and back in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/ViewerPageFixture.h"
#include "overlays/CustomAppBar.h"

namespace tamborelle {
namespace {

class ViewerChromeSlide : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        auto makers = std::make_shared<ViewerOverlayMakers>();
        makers->Register(ViewerOverlayKind::AppBar, [](const ViewerOverlayMakerContext& context) {
            return CustomAppBar::Make(context.viewer, context.hub);
        });
        overlayMakers_ = makers;
        ViewerPageTest::SetUp();
    }
    CustomAppBar* Bar() const {
        return dynamic_cast<CustomAppBar*>(viewer_->OverlayOf(ViewerOverlayKind::AppBar).get());
    }
    // Steps the slide until it ends (a few frames' time); the bar's fractions seen.
    std::vector<float> Slide(const CustomAppBar& bar) {
        std::vector<float> seen;
        for (int i = 0; i < 200 && bar.Sliding(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            viewer_->StepChromeSlide();
            seen.push_back(bar.RevealFraction());
        }
        return seen;
    }
};

TEST_F(ViewerChromeSlide, HideAndShowActAtOnceAndTheToggleSlidesTheBarOutAndIn) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    CustomAppBar* const found = Bar();
    ASSERT_NE(found, nullptr);
    CustomAppBar& bar = *found;
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.RevealFraction(), 1.0f);

    viewer_->HideChrome();
    EXPECT_FALSE(bar.Visible());
    EXPECT_TRUE(bar.HiddenBySlide());
    EXPECT_EQ(bar.RevealFraction(), 0.0f);
    EXPECT_FALSE(viewer_->ChromeShown());
    viewer_->ShowChrome();
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.RevealFraction(), 1.0f);
    EXPECT_TRUE(viewer_->ChromeShown());

    // Out: the fraction falls to 0, and the bar then hides.
    viewer_->ToggleChrome();
    EXPECT_TRUE(bar.Sliding());
    const std::vector<float> out = Slide(bar);
    ASSERT_FALSE(out.empty());
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_LE(out[i], out[i - 1]);
    }
    EXPECT_FALSE(bar.Sliding());
    EXPECT_EQ(bar.RevealFraction(), 0.0f);
    EXPECT_FALSE(bar.Visible());
    // While slid out the bar's frame lies below the window.
    EXPECT_GE(bar.GetFrameDips().top, Hub().Display().WindowBounds().Height() - 1.0);

    // In: shown again from the first step, up to 1.
    viewer_->ToggleChrome();
    const std::vector<float> in = Slide(bar);
    ASSERT_FALSE(in.empty());
    for (std::size_t i = 1; i < in.size(); ++i) {
        EXPECT_GE(in[i], in[i - 1]);
    }
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.RevealFraction(), 1.0f);
    EXPECT_TRUE(viewer_->ChromeShown());
}

}  // namespace
}  // namespace tamborelle
