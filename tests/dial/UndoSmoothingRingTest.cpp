// The undo and smoothing rings apart from a viewer: the undo consumer's
// scrubbing over a recorded history, both rings' layouts (labels, arcs, band
// widths, the swapped bands), their blocks' std140 offsets as GL reports
// them, and both ring shaders on the headless GPU against CPU references of
// the same blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "dial/RadialDialMenu.h"
#include "dial/SmoothingRadialMenuOverlay.h"
#include "dial/UndoRadialMenuOverlay.h"
#include "dial/UndoSmoothingDialConsumers.h"
#include "gpu/FullQuadShaderTest.h"
#include "platform/gl/GLShaderReflection.h"

namespace tamborelle {
namespace {
namespace undo_smoothing_ring {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMm = 96.0 / 25.4;

double D(float v) {
    return v;
}

// A page history of undoable and redoable steps that counts what the dial asks.
class RecordedHistory final : public UndoHistory {
  public:
    RecordedHistory(std::uint32_t undoable, std::uint32_t redoable)
        : undoable_(undoable), redoable_(redoable) {}
    bool Counts(std::uint32_t& undoable, std::uint32_t& redoable) override {
        undoable = undoable_;
        redoable = redoable_;
        return answers;
    }
    void Undo() override {
        ++undos;
        if (undoable_ > 0) {
            --undoable_;
            ++redoable_;
        }
    }
    void Redo() override {
        ++redos;
        if (redoable_ > 0) {
            --redoable_;
            ++undoable_;
        }
    }
    std::shared_ptr<const void> PageWithUnreadStore() override { return unreadStore; }
    void TellUnreadStore() override { ++toldUnread; }
    int undos = 0;
    int redos = 0;
    bool answers = true;
    std::shared_ptr<const void> unreadStore;
    int toldUnread = 0;

  private:
    std::uint32_t undoable_;
    std::uint32_t redoable_;
};

class UndoScrubbing : public ::testing::Test {
  protected:
    void Start(std::uint32_t undoable, std::uint32_t redoable) {
        history_ = std::make_shared<RecordedHistory>(undoable, redoable);
        ring_ = UndoRadialMenuOverlay::Create({}, nullptr, nullptr);
        consumer_ = std::make_unique<UndoRedoRadialDialEventConsumer>(std::weak_ptr<JournalViewer>{}, ring_,
                                                                      history_);
        RadialDialMenu::ClassState().DialActivitySeen = true;
        consumer_->OnSelected();
    }
    void Turn(double degrees, int events = 1) {
        for (int i = 0; i < events; ++i) {
            consumer_->OnRotationChanged(degrees, false, nullptr);
        }
    }
    void TearDown() override { RadialDialMenu::ClassState().DialActivitySeen = false; }

    std::shared_ptr<RecordedHistory> history_;
    std::shared_ptr<UndoRadialMenuOverlay> ring_;
    std::unique_ptr<UndoRedoRadialDialEventConsumer> consumer_;
};

TEST_F(UndoScrubbing, TwelveDegreesBackUndoTwoAndKeepTheRestEightForwardRedoOne) {
    Start(10, 0);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 1.0f);
    Turn(-12.0);
    EXPECT_EQ(history_->undos, 2);
    EXPECT_FLOAT_EQ(consumer_->AccumulatedDegrees(), -2.0f);
    // What is turned short of a step shows in the fraction: (8 x 5 - 2) / 50.
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 38.0f / 50.0f);
    Turn(8.0);
    EXPECT_EQ(history_->redos, 1);
    EXPECT_FLOAT_EQ(consumer_->AccumulatedDegrees(), 1.0f);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 46.0f / 50.0f);
}

TEST_F(UndoScrubbing, AtTheNewestStateTurningForwardBuildsNothingUp) {
    Start(5, 0);
    Turn(1.0, 10);
    EXPECT_EQ(history_->redos, 0);
    EXPECT_FLOAT_EQ(consumer_->AccumulatedDegrees(), 0.0f);
    // From rest: five one-degree events are not past a step, the sixth is.
    Turn(-1.0, 5);
    EXPECT_EQ(history_->undos, 0);
    Turn(-1.0);
    EXPECT_EQ(history_->undos, 1);
    // Everything undone: turning further back builds nothing up either.
    Turn(-1.0, 100);
    EXPECT_EQ(history_->undos, 5);
    EXPECT_FLOAT_EQ(consumer_->AccumulatedDegrees(), 0.0f);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 0.0f);
}

TEST_F(UndoScrubbing, TwoHundredStepsSpanOneTurn) {
    Start(200, 0);
    EXPECT_FLOAT_EQ(consumer_->DegreesPerStep(), 1.8f);
    Turn(-1.0, 180);
    // Half a turn: half the history.
    EXPECT_NEAR(history_->undos, 100, 1);
    EXPECT_NEAR(consumer_->HistoryFraction(), 0.5f, 0.01f);
    Turn(-1.0, 181);
    EXPECT_EQ(history_->undos, 200);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 0.0f);
}

TEST_F(UndoScrubbing, DegreesPerStepAndAHistoryThatDoesNotAnswer) {
    struct Case {
        std::uint32_t undoable, redoable;
        float degrees;
    };
    for (const Case& c :
         {Case{0, 0, 5.0f}, Case{72, 0, 5.0f}, Case{40, 32, 5.0f}, Case{100, 0, 3.6f}, Case{150, 50, 1.8f}}) {
        EXPECT_FLOAT_EQ(UndoDegreesPerStep(c.undoable, c.redoable), c.degrees)
            << c.undoable << "+" << c.redoable;
    }
    // An empty history: nothing to scrub, the ring shows 0.0% (everything "undone").
    Start(0, 0);
    Turn(-30.0);
    EXPECT_EQ(history_->undos, 0);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 0.0f);
    // No page: the fraction is 0 and turning still asks, which does nothing.
    Start(4, 0);
    history_->answers = false;
    consumer_->RefreshHistory();
    Turn(-6.0);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 0.0f);
}

// A page whose stored history could not be read: the dial scrubs the steps
// in memory, and the user hears of the lost ones once for that page, not at
// every refresh or selection; another such page is told again.
TEST_F(UndoScrubbing, AnUnreadStoreIsToldOnceAndTheStepsInMemoryStillScrub) {
    Start(3, 0);
    EXPECT_EQ(history_->toldUnread, 0);
    auto firstPage = std::make_shared<int>(1);
    history_->unreadStore = firstPage;
    consumer_->RefreshHistory();
    consumer_->OnSelected();
    consumer_->RefreshHistory();
    EXPECT_EQ(history_->toldUnread, 1);
    Turn(-6.0);
    EXPECT_EQ(history_->undos, 1);
    Turn(7.0);
    EXPECT_EQ(history_->redos, 1);
    EXPECT_FLOAT_EQ(consumer_->HistoryFraction(), 1.0f);
    history_->unreadStore = std::make_shared<int>(2);
    consumer_->OnSelected();
    EXPECT_EQ(history_->toldUnread, 2);
    // A page that loaded says nothing.
    history_->unreadStore.reset();
    consumer_->OnSelected();
    EXPECT_EQ(history_->toldUnread, 2);
}

RingPlacementInputs Free(double x = 200.0, double y = 200.0) {
    RingPlacementInputs in;
    in.centreDips = {x, y};
    return in;
}

TEST(UndoRingLayout, LabelAndArcFollowTheShareInEffect) {
    const TRGBColor controls{0.1f, 0.2f, 0.3f};
    // Nothing undone: an empty arc (start and end coincide), 100.0%.
    const UndoRingLayout none = LayOutUndoRing(Free(), 1.0f, controls);
    EXPECT_FLOAT_EQ(none.block.arcValue, 0.0f);
    EXPECT_NEAR(none.block.arcStart[0], none.block.arcEnd[0], 1e-6);
    EXPECT_NEAR(none.block.arcStart[1], none.block.arcEnd[1], 1e-6);
    EXPECT_EQ(RingPercent(1.0 - D(none.block.arcValue)), u"100.0%");
    // Everything undone: the full circle, 0.0%; in between the label moves continuously.
    EXPECT_FLOAT_EQ(LayOutUndoRing(Free(), 0.0f, controls).block.arcValue, 1.0f);
    EXPECT_EQ(RingPercent(1.0 - D(LayOutUndoRing(Free(), 0.0f, controls).block.arcValue)), u"0.0%");
    EXPECT_EQ(RingPercent(1.0 - D(LayOutUndoRing(Free(), 0.72f, controls).block.arcValue)), u"72.0%");
    EXPECT_EQ(RingPercent(1.0 - D(LayOutUndoRing(Free(), 0.7235f, controls).block.arcValue)), u"72.3%");
    // A quarter undone: the arc ends at the top of the right side (0 degrees) and starts at -90.
    const UndoRingLayout quarter = LayOutUndoRing(Free(), 0.75f, controls);
    EXPECT_NEAR(quarter.block.arcEnd[0], 1.0, 1e-6);
    EXPECT_NEAR(quarter.block.arcStart[1], -1.0, 1e-6);
    // Free: a 14 mm hole and a 5 mm band; round the dial: its hole and 7 mm.
    EXPECT_NEAR(none.inner, 14.0 * kMm, 1e-9);
    EXPECT_NEAR(none.outer - none.inner, 5.0 * kMm, 1e-9);
    RingPlacementInputs dial = Free();
    dial.anchored = true;
    dial.anchoredHolePixels = 60.0;
    const UndoRingLayout anchored = LayOutUndoRing(dial, 1.0f, controls);
    EXPECT_DOUBLE_EQ(anchored.inner, 60.0);
    EXPECT_NEAR(anchored.outer, 60.0 + 7.0 * kMm, 1e-9);
    EXPECT_NEAR(anchored.block.labelDistance, 20.0 * kMm, 1e-4);
    // The label anchor right of the band for a right-handed user, left for a left-handed one.
    EXPECT_GT(none.block.labelAnchor[0], 200.0 + none.outer);
    RingPlacementInputs left = Free();
    left.leftHanded = true;
    EXPECT_LT(LayOutUndoRing(left, 1.0f, controls).block.labelAnchor[0], 200.0 - none.outer);
    EXPECT_FLOAT_EQ(none.block.tint[3], 0.8f);
    EXPECT_FLOAT_EQ(none.block.tint[0], 0.1f * 0.8f);
}

TEST(SmoothingRingLayout, TheSelectedAmountHasTheOuterBandAndItsSlotsStay) {
    const TRGBColor controls{0.1f, 0.2f, 0.3f};
    RingPlacementInputs dial = Free();
    dial.anchored = true;
    dial.anchoredHolePixels = 50.0;
    const SmoothingRingLayout d = LayOutSmoothingRing(dial, kSmoothingDampening, 0.8f, 0.7f, controls);
    EXPECT_DOUBLE_EQ(d.inner[kSmoothingSensitivity], 50.0);
    EXPECT_NEAR(d.outer[kSmoothingSensitivity], 50.0 + 5.0 * kMm, 1e-9);
    EXPECT_DOUBLE_EQ(d.inner[kSmoothingDampening], d.outer[kSmoothingSensitivity]);
    EXPECT_NEAR(d.outer[kSmoothingDampening] - d.inner[kSmoothingDampening], 7.0 * kMm, 1e-9);
    EXPECT_FLOAT_EQ(d.block.dampening.radii[1], static_cast<float>(d.outer[kSmoothingDampening]));
    // Swapped: the sensitivity outside, the dampening's slots still hold the dampening.
    const SmoothingRingLayout s = LayOutSmoothingRing(dial, kSmoothingSensitivity, 0.8f, 0.7f, controls);
    EXPECT_DOUBLE_EQ(s.inner[kSmoothingDampening], 50.0);
    EXPECT_GT(s.block.sensitivity.radii[0], s.block.dampening.radii[0]);
    EXPECT_FLOAT_EQ(s.block.dampeningAmount, 0.8f);
    EXPECT_FLOAT_EQ(s.block.sensitivityAmount, 0.7f);
    // Free: both bands 5 mm over a 14 mm hole.
    const SmoothingRingLayout f = LayOutSmoothingRing(Free(), kSmoothingDampening, 1.0f, 0.0f, controls);
    EXPECT_NEAR(f.inner[kSmoothingSensitivity], 14.0 * kMm, 1e-9);
    EXPECT_NEAR(f.outer[kSmoothingDampening] - f.inner[kSmoothingDampening], 5.0 * kMm, 1e-9);
    // Each arc leaves a gap of its band's width and 20 pixels.
    const double r0 = f.inner[kSmoothingDampening];
    const double r1 = f.outer[kSmoothingDampening];
    EXPECT_NEAR(f.block.dampeningFraction, (kPi * (r0 + r1) - (r1 - r0 + 20.0)) / (kPi * (r0 + r1)), 1e-5);
    // Amount 1: the arc begins at the hand's side (0 degrees); amount 0: it ends there.
    EXPECT_NEAR(f.block.dampening.start[0], 1.0, 1e-5);
    EXPECT_NEAR(f.block.sensitivity.end[0], 1.0, 1e-5);
    EXPECT_NEAR(f.block.sensitivity.end[1], 0.0, 1e-5);
    // Labels and tool tips.
    EXPECT_EQ(RingPercentFloat(1.0f), u"100.0%");
    EXPECT_EQ(RingPercentFloat(0.8f), u"80.0%");
    EXPECT_EQ(RingPercentFloat(0.7f), u"70.0%");
    EXPECT_EQ(RingPercentFloat(0.0025f), u"0.2%");
    EXPECT_EQ(SmoothingToolTip(kSmoothingDampening, 0.8f), u"Dampening:80.0%");
    EXPECT_EQ(SmoothingToolTip(kSmoothingSensitivity, 0.7f), u"Sensitivity: 70.0%");
}

// ---- The shaders ----

class UndoSmoothingShader : public test::FullQuadShaderTest {
  protected:
    void ExpectOffsets(const char* file, const char* block, std::size_t bytes,
                       const std::map<std::string, std::size_t>& expected) {
        auto shader = Compile(platform::GLShaderStage::Pixel, test::ShaderFileText(file));
        ASSERT_TRUE(shader);
        std::lock_guard lock(Device().ContextMutex());
        const auto blocks = platform::ReflectUniformBlocks(*shader);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].name, block);
        EXPECT_EQ(blocks[0].binding, 0);
        EXPECT_EQ(blocks[0].dataSize, static_cast<std::int32_t>(bytes));
        for (const auto& member : blocks[0].members) {
            const auto it = expected.find(member.name);
            if (it != expected.end()) {
                EXPECT_EQ(static_cast<std::size_t>(member.offset), it->second) << member.name;
            }
        }
        std::size_t found = 0;
        for (const auto& member : blocks[0].members) {
            found += expected.count(member.name);
        }
        EXPECT_EQ(found, expected.size());
    }
};

TEST_F(UndoSmoothingShader, BlockOffsetsAreTheRingsTables) {
    ExpectOffsets("UndoUberRingDX10PS.frag", "UndoRingBlock", UndoRingBlock::kBytes,
                  {{"RingTint", 0},
                   {"TrackColor", 16},
                   {"RingCentre", 32},
                   {"InnerRadius", 40},
                   {"OuterRadius", 44},
                   {"ArcStart", 48},
                   {"ArcEnd", 56},
                   {"RingTextureSize", 64},
                   {"LabelAnchor", 72},
                   {"Orientation", 80},
                   {"LabelDistance", 88},
                   {"ArcValue", 92},
                   {"OrientationTurn", 96},
                   {"BaseRadius", 100}});
    ExpectOffsets("StrokeDampeningUberRingDX10PS.frag", "SmoothingRingBlock", SmoothingRingBlock::kBytes,
                  {{"RingTint", 0},
                   {"TrackColor", 16},
                   {"RingCentre", 32},
                   {"DampeningRadii", 40},
                   {"DampeningStart", 48},
                   {"DampeningEnd", 56},
                   {"DampeningTurns", 64},
                   {"SensitivityRadii", 72},
                   {"SensitivityStart", 80},
                   {"SensitivityEnd", 88},
                   {"SensitivityTurns", 96},
                   {"RingTextureSize", 104},
                   {"LabelAnchor", 112},
                   {"Orientation", 120},
                   {"LabelDistance", 164},
                   {"DampeningFraction", 168},
                   {"SensitivityFraction", 172},
                   {"DampeningAmount", 176},
                   {"SensitivityAmount", 180},
                   {"OrientationTurn", 184},
                   {"BaseRadius", 188}});
}

using Pixel = std::array<double, 4>;

Pixel Over(const Pixel& top, const Pixel& below) {
    Pixel out;
    for (int i = 0; i < 4; ++i) {
        out[i] = top[i] + below[i] * (1.0 - top[3]);
    }
    return out;
}
Pixel Times(Pixel p, double k) {
    for (double& c : p) {
        c *= k;
    }
    return p;
}
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double Cover(double d, double inner, double outer) {
    return Clamp01(d - inner + 0.5) * Clamp01(outer - d + 0.5);
}
Pixel Of(const float (&c)[4]) {
    return {c[0], c[1], c[2], c[3]};
}

Pixel UndoReference(const UndoRingBlock& b, double x, double y) {
    const double qx = x - D(b.centre[0]);
    const double qy = y - D(b.centre[1]);
    const double cover = Cover(std::hypot(qx, qy), D(b.inner), D(b.outer));
    if (cover <= 0.0) {
        return {0, 0, 0, 0};
    }
    const double rx = qx * D(b.arcStart[0]) + qy * D(b.arcStart[1]);
    const double ry = qy * D(b.arcStart[0]) - qx * D(b.arcStart[1]);
    double t = std::atan2(ry, rx) / (2.0 * kPi);
    t -= std::floor(t);
    const double perTurn = kPi * (D(b.inner) + D(b.outer));
    const double v = D(b.arcValue);
    const double onArc = v >= 1.0   ? 1.0
                         : v <= 0.0 ? 0.0
                                    : Clamp01((v - t) * perTurn + 0.5) * Clamp01(t * perTurn + 0.5);
    return Times(Over(Times(Of(b.tint), onArc), Times(Of(b.track), 0.6)), cover);
}

Pixel AmountReference(const SmoothingRingBlock& b, const SmoothingRingArc& arc, double fraction,
                      double amount, double x, double y) {
    const double qx = x - D(b.centre[0]);
    const double qy = y - D(b.centre[1]);
    const double cover = Cover(std::hypot(qx, qy), D(arc.radii[0]), D(arc.radii[1]));
    if (cover <= 0.0) {
        return {0, 0, 0, 0};
    }
    double t = std::atan2(qy, qx) / (2.0 * kPi) - D((arc.turns[0]));
    t -= std::floor(t);
    const double perTurn = kPi * (D(arc.radii[0]) + D(arc.radii[1]));
    const double onArc = Clamp01((fraction - t) * perTurn + 0.5);
    const double onValue = onArc * Clamp01((t - (1.0 - amount) * fraction) * perTurn + 0.5);
    Pixel band = Over(Times(Of(b.tint), onArc), Times(Of(b.track), 0.6));
    band = Over(Times(Pixel{0.8, 0.8, 0.8, 1.0}, onValue), band);
    return Times(band, cover);
}

Pixel SmoothingReference(const SmoothingRingBlock& b, double x, double y) {
    const Pixel d = AmountReference(b, b.dampening, b.dampeningFraction, b.dampeningAmount, x, y);
    return Over(AmountReference(b, b.sensitivity, b.sensitivityFraction, b.sensitivityAmount, x, y), d);
}

template <typename Reference>
void ExpectMatches(const std::vector<std::uint8_t>& got, int size, Reference&& reference) {
    ASSERT_EQ(got.size(), static_cast<std::size_t>(size * size * 4));
    int bad = 0;
    int coloured = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Pixel want = reference(x + 0.5, y + 0.5);
            const std::uint8_t* p = &got[static_cast<std::size_t>((y * size + x) * 4)];
            coloured += p[3] > 0 ? 1 : 0;
            for (int c = 0; c < 4; ++c) {
                // An arc's ends may differ by atan's float precision: three levels.
                if (std::abs(p[c] / 255.0 - Clamp01(want[c])) > 3.0 / 255 + 1e-4 && bad++ < 4) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int{p[c]}
                                  << " instead of " << Clamp01(want[c]) * 255;
                }
            }
        }
    }
    EXPECT_GT(coloured, 1000);
}

TEST_F(UndoSmoothingShader, BothRingTexturesAreTheirCpuReferences) {
    constexpr int kSize = 192;
    const TRGBColor controls{0.2f, 0.3f, 0.4f};
    RingPlacementInputs in = Free(96.0, 96.0);
    in.anchored = true;
    in.anchoredHolePixels = 40.0;
    // The undo ring with 30 % undone: the tint's arc over a quarter and more, the track elsewhere.
    const UndoRingLayout undo = LayOutUndoRing(in, 0.7f, controls);
    ASSERT_LT(undo.outer, 95.0);
    const auto undoPixels =
        DrawShader({"UndoUberRingDX10PS.frag", kSize, kSize, {}, {{0, Constants(undo.block)}}, {}});
    ExpectMatches(undoPixels, kSize, [&](double x, double y) { return UndoReference(undo.block, x, y); });
    // On the band 45 degrees before the hand's side the arc shows in the tint; 45 after, the track.
    const double mid = (undo.inner + undo.outer) / 2.0;
    const auto at = [&](const std::vector<std::uint8_t>& pixels, double degrees, double r) {
        const double a = degrees * kPi / 180.0;
        const int x = static_cast<int>(96.0 + r * std::cos(a));
        const int y = static_cast<int>(96.0 + r * std::sin(a));
        return &pixels[static_cast<std::size_t>((y * kSize + x) * 4)];
    };
    EXPECT_NEAR(at(undoPixels, -45.0, mid)[2], (0.4 * 0.8 + 0.5 * 0.6 * 0.2) * 255, 3);
    EXPECT_NEAR(at(undoPixels, 45.0, mid)[2], 0.5 * 0.6 * 255, 3);

    // The smoothing ring: dampening 0.8 outside, sensitivity 0.3 inside.
    SmoothingRingLayout smooth = LayOutSmoothingRing(in, kSmoothingDampening, 0.8f, 0.3f, controls);
    ASSERT_LT(smooth.placement.outerRadius, 95.0);
    const auto smoothPixels = DrawShader(
        {"StrokeDampeningUberRingDX10PS.frag", kSize, kSize, {}, {{0, Constants(smooth.block)}}, {}});
    ExpectMatches(smoothPixels, kSize,
                  [&](double x, double y) { return SmoothingReference(smooth.block, x, y); });
    // Just after the hand's side on the outer band the dampening's value shows light grey.
    const double outerMid = (smooth.inner[kSmoothingDampening] + smooth.outer[kSmoothingDampening]) / 2.0;
    EXPECT_NEAR(at(smoothPixels, 10.0, outerMid)[0], 0.8 * 255, 3);
    EXPECT_EQ(smoothPixels[static_cast<std::size_t>((96 * kSize + 96) * 4 + 3)], 0);
}

}  // namespace undo_smoothing_ring
}  // namespace
}  // namespace tamborelle
