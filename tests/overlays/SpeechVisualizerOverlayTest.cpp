// The speech feedback box: where it sits at the DPIs that matter, what it
// publishes (nothing before the window has a width or when nothing changed),
// the text's two seconds and its fade, its picture, and the box on the GPU
// against that picture with the frames the fade asks for.
#include "overlays/SpeechVisualizerOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/TextureTestHub.h"
#include "support/PictureCompare.h"

namespace tamborelle {
namespace {

// One second on the overlay's clock, counted in nanoseconds. It is 64 bits wide because 5 *
// kSecond, used for an expected time below, would overflow 32 bits.
constexpr std::int64_t kSecond = 1'000'000'000;

// A clock the test moves.
struct TestClock {
    // Held by shared pointer so that the functions handed out by Clock() and later calls to Set
    // work on one counter. Set can be const because it changes the pointed-to value, not the
    // pointer.
    std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);
    SpeechVisualizerOverlay::Clock Clock() const {
        // Capturing the pointer by value keeps the counter alive for as long as an overlay holds
        // the function, and lets that overlay see times set after it was made.
        return [now = now] { return *now; };
    }
    void Set(double seconds) const { *now = static_cast<std::int64_t>(seconds * kSecond); }
};

// The width is in DIPs and the height is fixed at 700. A width of 0 stands for a window that has
// not been sized yet.
std::shared_ptr<GPUResources> HubOf(double width, float dpi) {
    auto hub = std::make_shared<GPUResources>();
    hub->Display().SetLogicalDpi(dpi);
    hub->Display().SetWindowBounds({0.0, 0.0, width, 700.0});
    return hub;
}

// The box is 300 x 80 DIPs, 50 from the top, so in a 1000-wide window its left edge is (1000 -
// 300) / 2 = 350. DPI leaves the DIP box alone and scales the pixel box: at 144 the factor is 1.5,
// and 350 becomes 525. The state is read straight after Make, so making the overlay must already
// lay it out.
TEST(SpeechFeedbackBox, SitsAtTheTopCentreAtEachDpi) {
    struct Row {
        float dpi;
        DoubleRect box, pixels;
    };
    for (const Row& r : {Row{96.0f, {350.0, 50.0, 650.0, 130.0}, {350.0, 50.0, 650.0, 130.0}},
                         Row{144.0f, {350.0, 50.0, 650.0, 130.0}, {525.0, 75.0, 975.0, 195.0}}}) {
        const auto overlay = SpeechVisualizerOverlay::Make(nullptr, HubOf(1000.0, r.dpi));
        const SpeechFeedbackState state = overlay->PublishedState();
        EXPECT_EQ(state.box, r.box) << r.dpi;
        EXPECT_EQ(state.pixelBox, r.pixels) << r.dpi;
        EXPECT_EQ(overlay->GetFrameDips(), r.box);
    }
    // At 144 DPI the box covers 450 x 120 pixels, 75 from the top.
    const DoubleRect pixels =
        SpeechVisualizerOverlay::Make(nullptr, HubOf(1000.0, 144.0f))->PublishedState().pixelBox;
    EXPECT_DOUBLE_EQ(pixels.Width(), 450.0);
    EXPECT_DOUBLE_EQ(pixels.Height(), 120.0);
    EXPECT_DOUBLE_EQ(pixels.top, 75.0);
}

TEST(SpeechFeedbackBox, PublishesNothingWithoutAWindowWidthOrWhenNothingChanged) {
    // The hub stays in a local so that the window can be given a width after the overlay exists.
    const auto hub = HubOf(0.0, 96.0f);
    const auto overlay = SpeechVisualizerOverlay::Make(nullptr, hub);
    overlay->SetVisible(true);
    overlay->SetFeedbackText(u"Undo");
    EXPECT_EQ(overlay->Publications(), 0u);
    EXPECT_FALSE(overlay->PublishedState().visible);
    EXPECT_TRUE(overlay->PublishedState().text.empty());

    // Once the window has a width, the state as it stands goes out once.
    hub->Display().SetWindowBounds({0.0, 0.0, 800.0, 600.0});
    // The visibility and text set while the width was 0 were kept by the overlay, so this one
    // layout must publish both together.
    overlay->UpdateLayout();
    EXPECT_EQ(overlay->Publications(), 1u);
    EXPECT_EQ(overlay->PublishedState().text, u"Undo");
    EXPECT_TRUE(overlay->PublishedState().visible);
    overlay->UpdateLayout();
    // The overlay has no samples yet, so an empty list equals what it holds and must not count as
    // a change.
    overlay->SetSamples({});
    EXPECT_EQ(overlay->Publications(), 1u);
    // New samples are a change; the same ones again are not.
    overlay->SetSamples({0.25f, -0.5f});
    overlay->SetSamples({0.25f, -0.5f});
    EXPECT_EQ(overlay->Publications(), 2u);
    EXPECT_EQ(overlay->PublishedState().samples, (std::vector<float>{0.25f, -0.5f}));
}

TEST(SpeechFeedbackBox, ANewTextOrTheSameOneAgainRestartsItsTwoSeconds) {
    const TestClock clock;
    const auto overlay = SpeechVisualizerOverlay::Make(nullptr, HubOf(800.0, 96.0f), clock.Clock());
    clock.Set(1.0);
    overlay->SetFeedbackText(u"Brush Tool");
    EXPECT_EQ(overlay->PublishedState().shownAt, kSecond);
    clock.Set(2.5);
    overlay->SetFeedbackText(u"Brush Tool");
    EXPECT_EQ(overlay->PublishedState().shownAt, 5 * kSecond / 2);
    // One publication from Make, since the window already has a width, and one for each text. The
    // repeated text counts because its start time moved from 1 s to 2.5 s.
    EXPECT_EQ(overlay->Publications(), 3u);
}

// The expected values follow 3 - age, clamped to 0..1: an age of 2.5 gives 0.5 and 2.9 gives 0.1.
// The rows at 2.0 and 3.0 pin both ends of the fade.
TEST(SpeechFeedbackBox, TheTextFadesOutOverTheThirdSecond) {
    struct Row {
        double age;
        float opacity;
    };
    for (const Row& r : {Row{0.0, 1.0f}, Row{2.0, 1.0f}, Row{2.5, 0.5f}, Row{2.9, 0.1f}, Row{3.0, 0.0f},
                         Row{3.01, 0.0f}, Row{60.0, 0.0f}}) {
        EXPECT_NEAR(SpeechFeedbackOpacity(r.age), r.opacity, 1e-6) << r.age;
    }
}

// The left and top edges belong to the box, the right and bottom edges do not: x = 350 hits and x
// = 650 misses. The first probe lies inside the box, so its miss comes from being hidden.
TEST(SpeechFeedbackBox, AHiddenBoxReportsNoHitAndAShownOneItsHalfOpenBox) {
    const auto overlay = SpeechVisualizerOverlay::Make(nullptr, HubOf(1000.0, 96.0f));
    EXPECT_FALSE(overlay->HitTest({400.0, 80.0}));
    overlay->SetVisible(true);
    EXPECT_TRUE(overlay->HitTest({350.0, 50.0}));
    EXPECT_TRUE(overlay->HitTest({649.9, 129.9}));
    EXPECT_FALSE(overlay->HitTest({650.0, 80.0}));
    EXPECT_FALSE(overlay->HitTest({400.0, 130.0}));
    EXPECT_FALSE(overlay->HitTest({400.0, 49.9}));
}

// Bright (text) pixels in the rows above the waveform band, and pixels of
// the waves' blue or purple in the band.
struct PictureCounts {
    int text = 0;
    int waves = 0;
};

PictureCounts CountsOf(const platform::Canvas2DPixelBuffer& picture) {
    PictureCounts counts;
    // The waveform band is the lower 66 % of the picture. For a height of 120 it starts at row 40
    // (40.8 cut down), for 80 at row 27.
    const int bandTop = static_cast<int>(picture.height * (1.0 - 0.66));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::array<int, 4> p = test::PicturePixel(picture, x, y);
            if (y < bandTop && p[0] > 180 && p[1] > 180 && p[2] > 180) {
                ++counts.text;
            }
            // Blue must exceed green by more than 60, so white or grey text reaching down into the
            // band is not taken for a wave.
            if (y >= bandTop && p[2] > 120 && p[2] - p[1] > 60) {
                ++counts.waves;
            }
        }
    }
    return counts;
}

TEST(SpeechFeedbackPicture, BackgroundTextAndWavesAsTheStateHasThem) {
    SpeechFeedbackState state;
    // At 144 DPI the 300 x 80 DIP box becomes the 450 x 120 pixels asserted below.
    LayOutSpeechFeedbackBox(800.0, 144.0, state.box, state.pixelBox);
    state.text = u"Brush Tool";
    const TRGBColor background(0.09f, 0.09f, 0.09f);
    struct Row {
        float opacity;
        std::vector<float> samples;
        bool text, waves;
    };
    // A square wave of 16 periods, 20 samples each, swinging between 0.4 and -0.4.
    std::vector<float> loud(320);
    for (std::size_t i = 0; i < loud.size(); ++i) {
        loud[i] = (i % 20 < 10) ? 0.4f : -0.4f;
    }
    for (const Row& r :
         {Row{1.0f, {}, true, false}, Row{0.0f, loud, false, true}, Row{1.0f, loud, true, true}}) {
        state.samples = r.samples;
        // A new waveform for each row, so nothing a previous painting may have left in it can
        // affect this one.
        SpeechWaveform waveform;
        const platform::Canvas2DPixelBuffer picture =
            PaintSpeechFeedback(state, r.opacity, background, waveform);
        ASSERT_EQ(picture.width, 450);
        ASSERT_EQ(picture.height, 120);
        // The corners are the background, opaque.
        EXPECT_EQ(test::PicturePixel(picture, 1, 1), (std::array<int, 4>{23, 23, 23, 255}));
        EXPECT_EQ(test::PicturePixel(picture, 448, 118), (std::array<int, 4>{23, 23, 23, 255}));
        const PictureCounts counts = CountsOf(picture);
        // The text stays in the state for all rows, so the row with opacity 0 shows that opacity
        // alone hides it. Comparing with a bool also checks absence: a row expecting none may have
        // at most 100 such pixels.
        EXPECT_EQ(counts.text > 100, r.text) << r.opacity << " " << counts.text;
        EXPECT_EQ(counts.waves > 100, r.waves) << r.samples.size() << " " << counts.waves;
    }
}

class SpeechFeedbackDrawTest : public test::TextureHubTest {
  protected:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 200;
    // At 96 DPI a DIP is a pixel, so the box covers x 100 to 400 and y 50 to 130, wholly inside
    // the 500 x 200 target.
    void SetUp() override {
        test::TextureHubTest::SetUp();
        Hub().Display().SetLogicalDpi(96.0f);
        Hub().Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
        Hub().Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    }
};

// On the GPU the box is its picture at its place; a shown text asks for frames
// only while it fades, and a hidden box draws nothing.
TEST_F(SpeechFeedbackDrawTest, TheBoxOnScreenIsItsPictureAndTheFadeAsksForFrames) {
    const TestClock clock;
    const auto overlay = SpeechVisualizerOverlay::Make(nullptr, HubReference(), clock.Clock());
    overlay->SetFeedbackText(u"Brush Tool");
    overlay->SetSamples(std::vector<float>(320, 0.3f));
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    overlay->Render(Context());
    // Text and samples have been set by now, yet a hidden box must not ask for a frame.
    EXPECT_FALSE(overlay->NeedsRedraw());
    int covered = 0;
    EXPECT_EQ(test::CountPixelMismatches(
                  Read(*target), kWidth, kHeight,
                  [](int, int) {
                      return std::array<int, 4>{0, 0, 0, 0};
                  },
                  0, covered),
              0)
        << "a hidden box draws nothing";

    overlay->SetVisible(true);
    EXPECT_TRUE(overlay->NeedsRedraw());
    overlay->Render(Context());
    const SpeechFeedbackState state = overlay->PublishedState();
    SpeechWaveform waveform;
    const platform::Canvas2DPixelBuffer picture =
        PaintSpeechFeedback(state, 1.0f, Hub().Interface().InterfaceColor(), waveform);
    const int left = static_cast<int>(state.pixelBox.left);
    const int top = static_cast<int>(state.pixelBox.top);
    covered = 0;
    EXPECT_EQ(test::CountPixelMismatches(
                  Read(*target), kWidth, kHeight,
                  [&](int x, int y) { return test::PicturePixel(picture, x - left, y - top); }, 3, covered),
              0);
    // The background is opaque, so the whole box counts as covered: 24,000 pixels.
    EXPECT_EQ(covered, 300 * 80);
    EXPECT_GT(CountsOf(picture).text, 100);

    EXPECT_FALSE(overlay->NeedsRedraw());
    // The text is still at full opacity before two seconds, so the frame already drawn stays
    // valid.
    clock.Set(1.9);
    EXPECT_FALSE(overlay->NeedsRedraw());
    clock.Set(2.5);
    EXPECT_TRUE(overlay->NeedsRedraw());
    overlay->Render(Context());
    // With the clock standing still the opacity just drawn is current, so no further frame is due
    // until time moves.
    EXPECT_FALSE(overlay->NeedsRedraw());
    clock.Set(3.5);
    // The text is past its end, but the last frame drew it at half opacity. One more frame is
    // needed to remove it, after which the requests stop.
    EXPECT_TRUE(overlay->NeedsRedraw());
    overlay->Render(Context());
    EXPECT_FALSE(overlay->NeedsRedraw());
}

}  // namespace
}  // namespace tamborelle
