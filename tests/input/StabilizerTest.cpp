// The stabilizers of a stroke's chain on scripted strokes: a straight line at
// constant speed, a step held at its target, the documented single steps of
// each kind, the One Euro filter against an independent reference, the leash,
// the factory, the chain and the stored settings.
#include "input/DynamicStabilizers.h"
#include "input/PointerEventCurveFitter.h"
#include "input/PointerEventStabilizer.h"
#include "input/WindowStabilizers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "input/SmoothingFakes.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

using test::FakeSmoothingView;
using test::FakeSmoothingViewer;
using test::RecordingFilter;

constexpr double kRate = 240.0;
constexpr std::uint64_t kStepUs = 4167;  // 240 Hz

PointerSample Raw(PointerEventKind kind, double x, double y, std::uint64_t timestamp, float pressure = 0.5f) {
    PointerSample s;
    auto& d = s.Data;
    d.EventKind = kind;
    d.Position = {x, y};
    d.Timestamp = timestamp;
    d.Pressure = pressure;
    d.IsInContact = kind != PointerEventKind::Released;
    d.Capabilities = CapPressure;
    d.DeviceKind = PointerDeviceKind::Pen;
    d.ReportRate = static_cast<float>(kRate);
    return s;
}

// A stroke through the given positions at 240 Hz, with the distance (mm) and
// average speed (mm/ms) the device manager would give each sample.
std::vector<PointerSample> StrokeAt240Hz(const std::vector<DoublePoint>& points) {
    std::vector<PointerSample> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto kind =
            i == 0 ? PointerEventKind::Pressed
                   : (i + 1 == points.size() ? PointerEventKind::Released : PointerEventKind::ContactMove);
        PointerSample s = Raw(kind, points[i].x, points[i].y, i * kStepUs);
        if (i > 0) {
            const double mm = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y) /
                              kViewPixelsPerMillimetre;
            s.Data.Distance = static_cast<float>(mm);
            s.Data.AverageSpeed = static_cast<float>(mm / (double(kStepUs) / 1000.0));
        }
        out.push_back(s);
    }
    return out;
}

struct Chain {
    std::shared_ptr<PointerEventStabilizer> stabilizer;
    std::shared_ptr<RecordingFilter> end = std::make_shared<RecordingFilter>();
    PointerEventConsumerRef sink, next;
    StrokeFilterContext context;

    explicit Chain(std::shared_ptr<PointerEventStabilizer> s) : stabilizer(std::move(s)) {
        stabilizer->SetNext(end);
    }
    bool Feed(const PointerSample& s, bool* inside = nullptr) {
        return stabilizer->ProcessSample(s, sink, next, context, inside, 0.0f);
    }
    const PointerSample& Last() const { return end->samples.back(); }
};

std::shared_ptr<PointerEventStabilizer> Make(int kind, SmoothingSettings settings = {}) {
    settings.InputSmoothingType = kind;
    auto viewer = std::make_shared<FakeSmoothingViewer>();
    viewer->settings = settings;
    return MakePointerEventStabilizer(viewer, viewer->main, settings, 96.0f, static_cast<float>(kRate));
}

// Every kind, and the count kinds with the other two windows.
struct Kind {
    const char* name;
    int kind;
    int windowKind;
    double maxLag;  // view pixels, for the line of 2 pixels per sample below
    double maxAcross = 1e-9;
};

// The lag bounds for a line of v = 2 view pixels per sample at 240 Hz:
// - count windows of 10: the window's span, 9 v;
// - time window of 16666 us: the newest 4 samples, 3 v; distance window of
//   5 mm: 18.9 view pixels;
// - dampening: the steady lag v (1 - k) / k of its blend factor k = 0.358 at
//   this speed, 3.6;
// - DynaDraw steps every fourth sample (8 pixels a step); a resting mass set
//   going oscillates around its steady lag m V d / (1 - d) = 7.3 with an
//   amplitude of at most V sqrt(m) = 72, plus three samples between steps;
// - the One Euro kinds never filter below their minimum cutoff of 2.512 Hz,
//   whose steady lag is v rate / (2 pi fc) = 30.4;
// - Taubin emits unconditionally beyond 50 pending samples, 50 v;
// - the Euro kinds filter x and y each with its own speed-driven cutoff, so
//   while their derivative filters settle a diagonal line bends by a
//   fraction of a pixel (at most 0.31 and 0.08 here); every other kind
//   keeps the line exactly, up to the single-precision rounding of the
//   double-exponential kind's output (1e-4 at these coordinates);
// - Holt's level lags by at most v (1 - alpha) / alpha = 9.2 before its
//   trend takes over (alpha 0.178), twice that with the trend's overshoot.
const Kind kKinds[] = {
    {"dampening", 0, 0, 3.6},         {"mean count", 1, 0, 18.0}, {"mean time", 1, 1, 6.0},
    {"mean distance", 2, 2, 18.9},    {"tent count", 3, 0, 18.0}, {"dynadraw", 4, 0, 86.0},
    {"one euro", 5, 0, 30.4, 0.35},   {"taubin", 6, 0, 100.0},    {"two euro", 7, 0, 30.4, 0.1},
    {"double exp", 8, 0, 18.4, 1e-4},
};

TEST(StabilizerKinds, StraightLineAtConstantSpeedStaysOnTheLineWithinTheLag) {
    const DoublePoint dir{0.6, 0.8};
    std::vector<DoublePoint> points;
    for (int i = 0; i < 480; ++i) {
        points.push_back({100 + 2.0 * i * dir.x, 50 + 2.0 * i * dir.y});
    }
    const auto stroke = StrokeAt240Hz(points);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        SmoothingSettings settings;
        settings.WindowKind = k.windowKind;
        Chain chain(Make(k.kind, settings));
        double worstLag = 0.0;
        double worstAcross = 0.0;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            chain.Feed(stroke[i]);
            ASSERT_FALSE(chain.end->samples.empty());
            const DoublePoint p = chain.Last().Data.Position;
            const double along = (p.x - 100) * dir.x + (p.y - 50) * dir.y;
            const double across = -(p.x - 100) * dir.y + (p.y - 50) * dir.x;
            worstAcross = std::max(worstAcross, std::abs(across));
            worstLag = std::max(worstLag, 2.0 * static_cast<double>(i) - along);
        }
        EXPECT_LE(worstLag, k.maxLag);
        EXPECT_LE(worstAcross, k.maxAcross);
        EXPECT_EQ(chain.Last().Data.EventKind, PointerEventKind::Released);
    }
}

TEST(StabilizerKinds, WindowAveragesLagByTheirCentreOfWeight) {
    // Mean of 10 evenly spaced samples: 4.5 spacings behind; tent (weights
    // 1..10): 3 spacings.
    std::vector<DoublePoint> points;
    for (int i = 0; i < 40; ++i) {
        points.push_back({2.0 * i, 0.0});
    }
    const auto stroke = StrokeAt240Hz(points);
    for (auto [kind, lag] : {std::pair{1, 9.0}, std::pair{3, 6.0}}) {
        Chain chain(Make(kind));
        for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
            chain.Feed(stroke[i]);
        }
        EXPECT_NEAR(chain.Last().Data.Position.x, points[points.size() - 2].x - lag, 1e-9) << kind;
    }
}

TEST(StabilizerKinds, StepHeldAtItsTargetSettles) {
    // Still at the origin, then a jump to (100, 0) held for twenty seconds with
    // a jitter of 1.5 view pixels (above the dampening's dead zone).
    std::vector<DoublePoint> points(10, DoublePoint{0.0, 0.0});
    for (int i = 0; i < 4800; ++i) {
        points.push_back({100.0, i % 2 ? 0.75 : -0.75});
    }
    points.push_back({100.0, 0.0});
    const auto stroke = StrokeAt240Hz(points);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        SmoothingSettings settings;
        settings.WindowKind = k.windowKind;
        Chain chain(Make(k.kind, settings));
        for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
            chain.Feed(stroke[i]);
        }
        EXPECT_NEAR(chain.Last().Data.Position.x, 100.0, 1.0);
        EXPECT_NEAR(chain.Last().Data.Position.y, 0.0, 1.0);
        chain.Feed(stroke.back());
        EXPECT_NEAR(chain.Last().Data.Position.x, 100.0, 1.0);
    }
}

TEST(WindowStabilizers, DocumentedWindows) {
    {  // count window 10 after the pre-filled first sample
        Chain chain(Make(1));
        chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
        chain.Feed(Raw(PointerEventKind::ContactMove, 10, 0, kStepUs));
        EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, 1.0);
        EXPECT_EQ(static_cast<PointerEventWindowAverager&>(*chain.stabilizer).WindowSize(), 10u);
    }
    {  // tent over 0, 0, 3
        SmoothingSettings s;
        s.WindowCount = 3;
        Chain chain(Make(3, s));
        chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
        chain.Feed(Raw(PointerEventKind::ContactMove, 3, 0, kStepUs));
        EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, 1.5);
    }
    {  // time window of 16666 us keeps t, t - 8 ms and t - 16 ms
        SmoothingSettings s;
        s.WindowKind = 1;
        Chain chain(Make(1, s));
        for (int i = 0; i < 6; ++i) {
            chain.Feed(Raw(i ? PointerEventKind::ContactMove : PointerEventKind::Pressed, 3.0 * i, 0,
                           100000 + 8000u * static_cast<unsigned>(i)));
        }
        EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, (9.0 + 12.0 + 15.0) / 3.0);
    }
}

TEST(WindowStabilizers, DistanceWindowReachesBackNoFurtherThanItsLength) {
    // Slow then fast: the window must shrink to the newest 5 mm of path at
    // once, not keep as many entries as the slow start fitted.
    SmoothingSettings s;
    s.WindowKind = 2;
    std::vector<DoublePoint> points;
    for (int i = 0; i < 60; ++i) {
        points.push_back({0.1 * i, 0.0});
    }
    for (int i = 1; i < 20; ++i) {
        points.push_back({5.9 + 6.0 * i, 0.0});
    }
    const auto stroke = StrokeAt240Hz(points);
    Chain chain(Make(2, s));
    for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
        chain.Feed(stroke[i]);
    }
    const double window = 5.0 * kViewPixelsPerMillimetre;
    EXPECT_LE(points[points.size() - 2].x - chain.Last().Data.Position.x, window);
}

TEST(WindowStabilizers, TaubinEmitsTheFirstSampleAndTheRestOnTheRelease) {
    Chain chain(Make(6));
    chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
    chain.Feed(Raw(PointerEventKind::ContactMove, 4, 0, kStepUs));
    ASSERT_EQ(chain.end->samples.size(), 1u);
    EXPECT_EQ(chain.end->samples[0].Data.EventKind, PointerEventKind::Pressed);
    chain.Feed(Raw(PointerEventKind::ContactMove, 8, 1, 2 * kStepUs));
    chain.Feed(Raw(PointerEventKind::Released, 12, 0, 3 * kStepUs));
    // Three pending samples reach the next filter as two intermediate moves and a release.
    ASSERT_EQ(chain.end->samples.size(), 4u);
    EXPECT_EQ(chain.end->samples[1].Data.EventKind, PointerEventKind::IntermediateMove);
    EXPECT_EQ(chain.end->samples[2].Data.EventKind, PointerEventKind::IntermediateMove);
    EXPECT_EQ(chain.end->samples[3].Data.EventKind, PointerEventKind::Released);
    EXPECT_DOUBLE_EQ(chain.end->samples[3].Data.Position.x, 12.0);
    // Nothing is left for a later Finish to send twice.
    chain.stabilizer->Finish(chain.sink, chain.next);
    EXPECT_EQ(chain.end->samples.size(), 4u);
}

TEST(WindowStabilizers, TaubinKeepsAnEvenStraightStrokeUnchanged) {
    std::vector<DoublePoint> points;
    for (int i = 0; i < 120; ++i) {
        points.push_back({3.0 * i, 1.5 * i});
    }
    Chain chain(Make(6));
    for (const auto& s : StrokeAt240Hz(points)) {
        chain.Feed(s);
    }
    ASSERT_EQ(chain.end->samples.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(chain.end->samples[i].Data.Position.x, points[i].x, 1e-9);
        EXPECT_NEAR(chain.end->samples[i].Data.Position.y, points[i].y, 1e-9);
    }
}

TEST(WindowStabilizers, TaubinNeverMovesAPointFurtherThanTheLargestDeviation) {
    // A line with one wild sample: smoothing pulls it well over 2 pixels; the
    // limit must bring it back to 2 pixels from its raw position, not scale
    // the deviation up.
    std::vector<DoublePoint> points;
    for (int i = 0; i < 80; ++i) {
        points.push_back({2.0 * i, i == 30 ? 400.0 : 0.0});
    }
    const auto stroke = StrokeAt240Hz(points);
    Chain chain(Make(6));
    for (const auto& s : stroke) {
        chain.Feed(s);
    }
    double worst = 0.0;
    for (const auto& out : chain.end->samples) {
        const auto i = out.Data.Timestamp / kStepUs;
        worst =
            std::max(worst, std::hypot(out.Data.Position.x - points[i].x, out.Data.Position.y - points[i].y));
    }
    EXPECT_NEAR(worst, 2.0, 1e-9);
}

TEST(WindowStabilizers, TaubinLimitRules) {
    using TaubinStabilizer = PointerEventTaubinStabilizer;
    const struct {
        DoublePoint smoothed;
        DoublePoint expected;
    } positions[] = {{{1.0, 0.0}, {1.0, 0.0}}, {{10.0, 0.0}, {2.0, 0.0}}, {{0.0, -30.0}, {0.0, -2.0}}};
    for (const auto& c : positions) {
        const DoublePoint p = TaubinStabilizer::LimitDeviation(c.smoothed, {0.0, 0.0}, 2.0);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x);
        EXPECT_DOUBLE_EQ(p.y, c.expected.y);
    }
    const struct {
        float smoothed, raw, expected;
    } pressures[] = {{0.6f, 0.5f, 0.6f},
                     {0.9f, 0.5f, 0.7f},
                     {0.0f, 0.5f, 0.3f},
                     {0.05f, 0.95f, 0.75f},
                     {1.0f, 0.9f, 1.0f}};
    for (const auto& c : pressures) {
        EXPECT_FLOAT_EQ(TaubinStabilizer::LimitPressure(c.smoothed, c.raw), c.expected)
            << c.smoothed << " " << c.raw;
    }
}

TEST(DynamicStabilizers, DampeningSteps) {
    const struct {
        int speedType;
        float averageSpeed;
        double fraction;
    } cases[] = {{0, 0.0f, 0.3154}, {0, 0.8f, 1.0}, {0, 2.0f, 1.0}, {2, 0.0f, 0.1936}, {2, 0.8f, 0.1936}};
    for (const auto& c : cases) {
        SmoothingSettings s;
        s.DampenMovementsSpeedType = c.speedType;
        Chain chain(Make(0, s));
        chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
        PointerSample move = Raw(PointerEventKind::ContactMove, 100, 0, kStepUs);
        move.Data.AverageSpeed = c.averageSpeed;
        chain.Feed(move);
        EXPECT_NEAR(chain.Last().Data.Position.x, 100.0 * c.fraction, 0.01)
            << c.speedType << " " << c.averageSpeed;
    }
    // A move within one device pixel re-emits the previous result with its own kind.
    Chain chain(Make(0));
    chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
    chain.Feed(Raw(PointerEventKind::ContactMove, 50, 0, kStepUs));
    const double before = chain.Last().Data.Position.x;
    chain.Feed(Raw(PointerEventKind::IntermediateMove, 50.9, 0, 2 * kStepUs));
    EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, before);
    EXPECT_EQ(chain.Last().Data.EventKind, PointerEventKind::IntermediateMove);
}

TEST(DynamicStabilizers, DampeningFollowsTheLiveSettings) {
    auto viewer = std::make_shared<FakeSmoothingViewer>();
    SmoothingSettings s;
    s.InputSmoothingType = 0;
    s.DampenMovementsSpeedType = 2;
    Chain chain(MakePointerEventStabilizer(viewer, viewer->main, s, 96.0f, 240.0f));
    viewer->settings.DampeningFactor = 0.0f;  // base 1: no dampening at all
    chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
    chain.Feed(Raw(PointerEventKind::ContactMove, 40, 0, kStepUs));
    EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, 40.0);
}

TEST(DynamicStabilizers, DynadrawStepsAndRelease) {
    auto dyna = Make(4);
    Chain chain(dyna);
    chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
    auto& d = static_cast<PointerEventDynadrawStabilizer&>(*dyna);
    EXPECT_DOUBLE_EQ(d.Mass(), 80.5);
    EXPECT_NEAR(d.Drag(), 0.01125, 1e-8);
    chain.Feed(Raw(PointerEventKind::ContactMove, 80.5, 0, 16666));
    ASSERT_EQ(chain.end->samples.size(), 2u);
    EXPECT_NEAR(chain.Last().Data.Position.x, 0.98875, 1e-6);
    // Too soon after the last step: nothing; the release always goes on.
    chain.Feed(Raw(PointerEventKind::ContactMove, 90, 0, 20000));
    EXPECT_EQ(chain.end->samples.size(), 2u);
    chain.Feed(Raw(PointerEventKind::Released, 90, 0, 21000));
    ASSERT_EQ(chain.end->samples.size(), 3u);
    EXPECT_EQ(chain.Last().Data.EventKind, PointerEventKind::Released);
    // A release where the cursor already is still ends the stroke.
    Chain still(Make(4));
    still.Feed(Raw(PointerEventKind::Pressed, 5, 5, 0));
    still.Feed(Raw(PointerEventKind::Released, 5, 5, 1000));
    ASSERT_EQ(still.end->samples.size(), 2u);
    EXPECT_EQ(still.Last().Data.EventKind, PointerEventKind::Released);
}

TEST(DynamicStabilizers, DoubleExponentialFactors) {
    auto stabilizer = Make(8);
    Chain chain(stabilizer);
    chain.Feed(Raw(PointerEventKind::Pressed, 10, 0, 0));
    const auto& f = static_cast<PointerEventDoubleExpStabilizer&>(*stabilizer).FilterX();
    EXPECT_NEAR(f.alpha, 0.178, 1e-6);
    EXPECT_NEAR(f.beta, 0.11, 1e-7);
    chain.Feed(Raw(PointerEventKind::ContactMove, 20, 0, kStepUs));
    // s = 0.178 * 20 + 0.822 * 10; b = 0.11 * (s - 10)
    EXPECT_NEAR(chain.Last().Data.Position.x, 11.78, 1e-5);
}

TEST(DynamicStabilizers, OneEuroParametersAndConstantInput) {
    auto stabilizer = Make(5);
    Chain chain(stabilizer);
    for (int i = 0; i < 50; ++i) {
        chain.Feed(
            Raw(i ? PointerEventKind::ContactMove : PointerEventKind::Pressed, 33.25, -7.5, i * kStepUs));
        EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, 33.25);
        EXPECT_DOUBLE_EQ(chain.Last().Data.Position.y, -7.5);
    }
    const auto& f = static_cast<PointerEventOneEuroStabilizer&>(*stabilizer).FilterX();
    EXPECT_NEAR(f.minCutoff, 2.512, 5e-4);
    EXPECT_NEAR(f.beta, 0.70003, 1e-6);
    EXPECT_DOUBLE_EQ(f.derivativeCutoff, 1.0);
    EXPECT_DOUBLE_EQ(f.frequency, kRate);
}

TEST(DynamicStabilizers, OneEuroMatchesTheIndependentReference) {
    std::ifstream in(test::TestDataDir() / "input" / "one_euro_reference.csv");
    ASSERT_TRUE(in) << "missing reference";
    std::string line;
    std::getline(in, line);
    Chain chain(Make(5));
    int rows = 0;
    while (std::getline(in, line)) {
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream row(line);
        double x, y, ex, ey;
        row >> x >> y >> ex >> ey;
        chain.Feed(Raw(rows ? PointerEventKind::ContactMove : PointerEventKind::Pressed, x, y,
                       static_cast<std::uint64_t>(rows) * kStepUs));
        ASSERT_NEAR(chain.Last().Data.Position.x, ex, 1e-6) << "row " << rows;
        ASSERT_NEAR(chain.Last().Data.Position.y, ey, 1e-6) << "row " << rows;
        ++rows;
    }
    EXPECT_EQ(rows, 240);
}

TEST(DynamicStabilizers, TwoEuroRejectsParametersThatAreNotPositive) {
    const struct {
        double f, minCutoff, d;
        const char* message;
    } cases[] = {{0, 1, 1, "freq should be >0"},
                 {120, 0, 1, "mincutoff should be >0"},
                 {120, 1, -1, "dcutoff should be >0"}};
    for (const auto& c : cases) {
        TwoEuroFilter f;
        try {
            f.SetParameters(c.f, c.minCutoff, 0.007, c.d);
            ADD_FAILURE() << c.message;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Leash, AnchorFollowsAtTheLeashLength) {
    auto viewer = std::make_shared<FakeSmoothingViewer>();
    auto leash = MakePointerEventLeashDraggingStabilizer(viewer, viewer->main, 50.0f, 144.0f);
    EXPECT_NEAR(leash->LengthInViewPixels(), 188.976, 1e-3);
    Chain chain(leash);
    chain.Feed(Raw(PointerEventKind::Pressed, 0, 0, 0));
    EXPECT_TRUE(viewer->main->leashShown);
    EXPECT_FLOAT_EQ(viewer->main->leashLength, 50.0f);
    bool inside = false;
    chain.Feed(Raw(PointerEventKind::ContactMove, 100, 0, kStepUs), &inside);
    EXPECT_TRUE(inside);
    EXPECT_EQ(chain.end->replays, 1);  // withheld: the chain below replays its last sample
    EXPECT_EQ(chain.end->samples.size(), 1u);
    chain.Feed(Raw(PointerEventKind::ContactMove, 300, 0, 2 * kStepUs), &inside);
    ASSERT_EQ(chain.end->samples.size(), 2u);
    EXPECT_NEAR(chain.Last().Data.Position.x, 300 - leash->LengthInViewPixels(), 1e-4);
    leash->AfterSample();
    EXPECT_NEAR(viewer->main->leashAnchor.x, chain.Last().Data.Position.x, 1e-9);
    // Released inside the circle: the stroke ends at the anchor, the leash hides.
    const double anchor = chain.Last().Data.Position.x;
    chain.Feed(Raw(PointerEventKind::Released, 250, 30, 3 * kStepUs));
    EXPECT_DOUBLE_EQ(chain.Last().Data.Position.x, anchor);
    EXPECT_DOUBLE_EQ(chain.Last().Data.Position.y, 0.0);
    EXPECT_EQ(chain.Last().Data.EventKind, PointerEventKind::Released);
    EXPECT_FALSE(viewer->main->leashShown);
}

TEST(Factory, BuildsEveryKindAndNothingOutside) {
    const std::map<int, std::string> kinds = {
        {0, typeid(PointerEventDampeningStabilizer).name()},
        {1, typeid(PointerEventMeanStabilizer).name()},
        {2, typeid(PointerEventMeanStabilizer).name()},
        {3, typeid(PointerEventTentStabilizer).name()},
        {4, typeid(PointerEventDynadrawStabilizer).name()},
        {5, typeid(PointerEventOneEuroStabilizer).name()},
        {6, typeid(PointerEventTaubinStabilizer).name()},
        {7, typeid(PointerEventTwoEuroStabilizer).name()},
        {8, typeid(PointerEventDoubleExpStabilizer).name()},
    };
    for (const auto& [kind, name] : kinds) {
        auto s = Make(kind);
        ASSERT_TRUE(s) << kind;
        const auto& made = *s;
        EXPECT_EQ(typeid(made).name(), name) << kind;
    }
    EXPECT_FALSE(Make(9));
    EXPECT_FALSE(Make(-1));
}

TEST(Factory, ChainFromTheSwitches) {
    auto viewer = std::make_shared<FakeSmoothingViewer>();
    auto fitter = std::make_shared<PointerEventCurveFitter>();
    StrokeSmoothingPreferences p;
    EXPECT_EQ(MakeStrokeFilterChain(viewer, viewer->main, p, 96, 240, fitter), fitter);

    p.LeashInUse = true;
    p.ApplyStrokeSmoothing = true;
    p.settings.InputSmoothingType = 9;
    auto head = std::dynamic_pointer_cast<PointerEventLeashDraggingStabilizer>(
        MakeStrokeFilterChain(viewer, viewer->main, p, 96, 240, fitter));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Next(), fitter);

    p.settings.InputSmoothingType = 3;
    head = std::dynamic_pointer_cast<PointerEventLeashDraggingStabilizer>(
        MakeStrokeFilterChain(viewer, viewer->main, p, 96, 240, fitter));
    ASSERT_TRUE(head);
    auto middle = std::dynamic_pointer_cast<PointerEventTentStabilizer>(head->Next());
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->Next(), fitter);
}

TEST(SmoothingPreferences, DefaultsKeysAndStoredValues) {
    const auto defaults = StrokeSmoothingPreferences::Read([](std::string_view) { return std::nullopt; });
    EXPECT_FALSE(defaults.ApplyStrokeSmoothing);
    EXPECT_FALSE(defaults.LeashInUse);
    EXPECT_FLOAT_EQ(defaults.LeashLengthInMM, 50.0f);
    EXPECT_EQ(defaults.settings.InputSmoothingType, 5);
    EXPECT_FLOAT_EQ(defaults.settings.DampeningFactor, 0.8f);
    EXPECT_FLOAT_EQ(defaults.settings.DampeningSpeedFactor, 0.7f);
    EXPECT_EQ(defaults.settings.SmoothPosition, 1);

    std::map<std::string, double, std::less<>> stored = {
        {"ApplyStrokeSmoothing", 1},
        {"InputSmoothingType", 0},
        {"SmoothPosition", 0},
        {"SmoothPressure", 1},
        {"DampeningFactor", 0.25},
        {"DampeningSpeedFactor", 0.5},
        {"DampenMovementsSpeedType", 1.9},
        {"LeashInUse", 1},
        {"LeashLengthInMM", 12.5},
    };
    const auto read = StrokeSmoothingPreferences::Read([&](std::string_view key) -> std::optional<double> {
        auto it = stored.find(key);
        return it == stored.end() ? std::nullopt : std::optional<double>(it->second);
    });
    EXPECT_TRUE(read.ApplyStrokeSmoothing);
    EXPECT_EQ(read.settings.InputSmoothingType, 5);  // 0 reads as 5
    EXPECT_EQ(read.settings.SmoothPosition, 0);
    EXPECT_EQ(read.settings.SmoothPressure, 0);  // written only
    EXPECT_FLOAT_EQ(read.settings.DampeningFactor, 0.25f);
    EXPECT_EQ(read.settings.DampenMovementsSpeedType, 1);
    EXPECT_TRUE(read.LeashInUse);
    EXPECT_FLOAT_EQ(read.LeashLengthInMM, 12.5f);

    std::map<std::string, double, std::less<>> written;
    read.Write([&](std::string_view key, double v) { written[std::string(key)] = v; });
    EXPECT_EQ(written.size(), 9u);
    EXPECT_EQ(written.at("InputSmoothingType"), 5.0);
    EXPECT_EQ(written.at("LeashLengthInMM"), 12.5);
    EXPECT_EQ(written.at("SmoothPressure"), 0.0);
}

}  // namespace
}  // namespace tamborelle
