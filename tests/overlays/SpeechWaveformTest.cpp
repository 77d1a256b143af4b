// The waveform's line shapes, scaling, gradient and phase.
#include "overlays/SpeechWaveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace tamborelle {
namespace {

using platform::Canvas2DPath;

// The largest distance of a line's points from the box's middle.
float Amplitude(const Canvas2DPath& path, float middle) {
    float peak = 0.0f;
    for (const auto& e : path.Elements()) {
        if (e.kind == Canvas2DPath::ElementKind::Line) {
            peak = std::max(peak, std::fabs(e.points[0].y - middle));
        }
    }
    return peak;
}

TEST(SpeechWaveformTest, SilenceGivesFiveShrinkingSines) {
    SpeechWaveform wave;
    wave.SetSamples(std::vector<float>(200, 0.0f));
    wave.SetHalfHeight(18.0f);
    const DoubleRect box{0, 0, 200, 40};
    for (int i = 0; i < 5; ++i) {
        const Canvas2DPath p = wave.LinePath(i, box);
        EXPECT_NEAR(Amplitude(p, 20.0f), 4.0f * (1.0f - 0.2f * static_cast<float>(i)), 0.01f) << i;
        ASSERT_EQ(p.Elements().size(), 202u);
        EXPECT_FLOAT_EQ(p.Elements().front().points[0].x, 0.0f);
        EXPECT_FLOAT_EQ(p.Elements()[200].points[0].x, 190.0f);  // last point: left + 10 + (w - 20)
        EXPECT_FALSE(p.Elements().back().closed);
    }
}

TEST(SpeechWaveformTest, LoudLinesAreScaledToTheHalfHeight) {
    SpeechWaveform wave;
    std::vector<float> samples(50, 0.0f);
    samples[25] = 1.0f;
    wave.SetSamples(std::move(samples));
    wave.SetHalfHeight(18.0f);
    const DoubleRect box{0, 0, 100, 40};
    EXPECT_NEAR(Amplitude(wave.LinePath(0, box), 20.0f), 18.0f, 1e-4f);
}

TEST(SpeechWaveformTest, DrawStrokesTheGradientAndMovesThePhase) {
    auto pixels =
        platform::Canvas2DPixelBuffer::Make(200, 40, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    platform::Canvas2DContext target(pixels);
    SpeechWaveform wave;
    const std::array<double, 6> identity{1, 0, 0, 1, 0, 0};
    wave.Draw(target, {0, 0, 200, 40}, identity);
    EXPECT_EQ(wave.Phase(), 0.0f);  // no samples: nothing happens
    EXPECT_TRUE(platform::CoveredPixelBounds(pixels).Empty());

    wave.SetSamples(std::vector<float>(100, 0.0f));
    wave.Draw(target, {0, 0, 200, 40}, identity);
    EXPECT_FLOAT_EQ(wave.HalfHeight(), 18.0f);
    EXPECT_FLOAT_EQ(wave.Phase(), -0.25f);
    // Ink lies along the middle within the sine's amplitude and the stroke width.
    const platform::Canvas2DPixelRect ink = platform::CoveredPixelBounds(pixels);
    EXPECT_GE(ink.top, 20 - 6);
    EXPECT_LE(ink.bottom, 20 + 6);
    // At the centre the gradient is purple (151, 8, 204), opaque where the wide line runs.
    int best = 0;
    int bestY = 0;
    for (int y = 0; y < 40; ++y) {
        const int a = pixels.Row(y)[100 * 4 + 3];
        if (a > best) {
            best = a;
            bestY = y;
        }
    }
    EXPECT_GT(best, 200);
    const std::uint8_t* px = pixels.Row(bestY) + 100 * 4;
    EXPECT_NEAR(px[2] * 255.0 / px[3], 151, 12);
    EXPECT_NEAR(px[0] * 255.0 / px[3], 204, 12);
    // Towards the ends the gradient fades out.
    int edge = 0;
    for (int y = 0; y < 40; ++y) {
        edge = std::max<int>(edge, pixels.Row(y)[1 * 4 + 3]);
    }
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 30);
}

}  // namespace
}  // namespace tamborelle
