// The curve fitter: its state machine over whole strokes, the spline its
// samples follow, the view-to-page mapping and the end of a stroke.
#include "input/PointerEventCurveFitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "input/InputTestSupport.h"

namespace tamborelle {
namespace {

using test::RecordingConsumer;
using test::Sample;
using State = PointerEventFilterProcessor::State;
using K = PointerEventKind;

constexpr std::uint32_t kPen = CapPressure | CapTilt;
constexpr std::uint32_t kMouse = 0;

struct Step {
    K kind;
    double x;
    float pressure;
    bool contact;
    bool finish = false;  // instead of a sample, Finish the stroke
    float tiltX = 0.0f;
};

struct Scenario {
    const char* name;
    std::uint32_t caps;
    std::vector<Step> steps;
    const char* events;  // letters of RecordingConsumer, all steps together
    State finalState;
    StrokeFilterContext context = {};
    // Further checks of what the consumer received.
    std::function<void(const RecordingConsumer&)> check = nullptr;
};

// Mirrored, with the view scaled by 2 and moved by 5 to the right on the page.
StrokeFilterContext Mirrored(double pageWidth) {
    StrokeFilterContext c;
    c.previousViewToPage = c.currentViewToPage = {2.0, 0.0, 0.0, 2.0, 5.0, 0.0};
    c.mirrored = true;
    c.pageWidth = pageWidth;
    return c;
}

StrokeFilterContext Rotated(double degrees) {
    StrokeFilterContext c;
    c.previousRotation = c.currentRotation = degrees;
    return c;
}

class Fitting {
  public:
    Fitting() : consumer(std::make_shared<RecordingConsumer>()), sink(consumer) {}

    bool Feed(const PointerSample& s) { return fitter.ProcessSample(s, sink, next, context, nullptr, 0.0f); }

    PointerEventCurveFitter fitter;
    std::shared_ptr<RecordingConsumer> consumer;
    PointerEventConsumerRef sink;
    PointerEventConsumerRef next;
    StrokeFilterContext context;
};

TEST(PointerEventCurveFitter, StateMachineOverWholeStrokes) {
    const std::vector<Scenario> scenarios = {
        // The first move presses at the press position, each later span is a batch;
        // the release sample emits the last span and then the release.
        {"pressure pen",
         kPen,
         {{K::Pressed, 0, 0.5f, true},
          {K::ContactMove, 10, 0.5f, true},
          {K::ContactMove, 20, 0.5f, true},
          {K::Released, 20, 0.0f, false}},
         "PBBR",
         State::Ended},
        // Without pressure the fitter arms on the press and draws from the first move.
        {"mouse",
         kMouse,
         {{K::Pressed, 0, 1.0f, true},
          {K::ContactMove, 10, 1.0f, true},
          {K::ContactMove, 20, 1.0f, true},
          {K::Released, 20, 1.0f, false}},
         "PBBR",
         State::Ended},
        // Out of contact with pressure left: Lifting, until pressure 0 ends the stroke.
        {"lift",
         kPen,
         {{K::Pressed, 0, 0.5f, true},
          {K::ContactMove, 10, 0.5f, true},
          {K::ContactMove, 20, 0.5f, true},
          {K::HoverMove, 30, 0.3f, false},
          {K::HoverMove, 40, 0.3f, false},
          {K::HoverMove, 50, 0.0f, false},
          {K::HoverMove, 60, 0.0f, false}},
         "PBBBMBR",
         State::Ended},
        {"finish after the last move",
         kPen,
         {{K::Pressed, 0, 0.5f, true},
          {K::ContactMove, 10, 0.5f, true},
          {K::ContactMove, 20, 0.5f, true},
          {K::Pressed, 0, 0, false, true}},
         "PBBR",
         State::Ended},
        {"finish of an armed mouse press",
         kMouse,
         {{K::Pressed, 0, 1.0f, true}, {K::Pressed, 0, 0, false, true}},
         "PR",
         State::Ended},
        // A pen touching down without pressure arms but emits nothing yet.
        {"zero-pressure press", kPen, {{K::Pressed, 0, 0.0f, true}}, "", State::Armed},
        // After the release nothing more is emitted.
        {"samples after the end",
         kMouse,
         {{K::Pressed, 0, 1.0f, true},
          {K::ContactMove, 10, 1.0f, true},
          {K::Released, 10, 1.0f, false},
          {K::ContactMove, 30, 1.0f, true},
          {K::ContactMove, 40, 1.0f, true}},
         "PBR",
         State::Ended},
        // Every emitted x is the page width minus the mapped x.
        {"mirror",
         kPen,
         {{K::Pressed, 0, 0.5f, true}, {K::ContactMove, 10, 0.5f, true}, {K::ContactMove, 20, 0.5f, true}},
         "PB",
         State::Drawing,
         Mirrored(400.0),
         [](const RecordingConsumer& c) {
             EXPECT_EQ(c.singles[0].Data.Position.x, 400.0 - 5.0);
             // The span from the press (page x 5) to the first move (25), mirrored.
             const PointerSamples& batch = c.batches[0];
             EXPECT_NEAR(batch.front().Data.Position.x, 400.0 - (5.0 * 5 / 6 + 25.0 / 6), 1e-9);
             for (const PointerSample& s : batch) {
                 EXPECT_GE(s.Data.Position.x, 400.0 - 25.0 - 1e-9);
                 EXPECT_LE(s.Data.Position.x, batch.front().Data.Position.x);
             }
         }},
        // 45 degrees along x on a view turned by 90 degrees points along -y.
        {"tilt on a rotated view",
         kPen,
         {{K::Pressed, 0, 0.5f, true, false, 0.5f},
          {K::ContactMove, 10, 0.5f, true, false, 0.5f},
          {K::ContactMove, 20, 0.5f, true, false, 0.5f}},
         "PB",
         State::Drawing,
         Rotated(90.0),
         [](const RecordingConsumer& c) {
             EXPECT_NEAR(c.singles[0].Data.TiltX, 0.0f, 1e-6f);
             EXPECT_NEAR(c.singles[0].Data.TiltY, -0.5f, 1e-6f);
             for (const PointerSample& s : c.batches[0]) {
                 EXPECT_NEAR(s.Data.TiltY, -0.5f, 1e-6f);
             }
         }},
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.name);
        Fitting f;
        f.context = sc.context;
        std::uint64_t time = 0;
        for (const Step& step : sc.steps) {
            if (step.finish) {
                f.fitter.Finish(f.sink, f.next);
                EXPECT_EQ(f.next, nullptr);
                continue;
            }
            time += 4000;
            PointerSample sample = Sample(step.kind, step.x, 5.0, step.pressure, step.contact, sc.caps, time);
            sample.Data.TiltX = step.tiltX;
            f.Feed(sample);
        }
        EXPECT_EQ(f.consumer->events, sc.events);
        EXPECT_EQ(f.fitter.GetState(), sc.finalState);
        if (sc.check && f.consumer->events == sc.events) {
            sc.check(*f.consumer);
        }
    }
}

TEST(PointerEventCurveFitter, PressedAtThePressPositionAndContactFlagsOnEveryDrawnSample) {
    Fitting f;
    f.Feed(Sample(K::Pressed, 3, 4, 0.5f, true, kPen));
    f.Feed(Sample(K::ContactMove, 13, 4, 0.5f, true, kPen));
    ASSERT_EQ(f.consumer->events, "P");
    EXPECT_EQ(f.consumer->singles[0].Data.Position, (DoublePoint{3, 4}));
    EXPECT_TRUE(f.consumer->singles[0].Data.IsInContact);
    EXPECT_EQ(f.consumer->singles[0].Point, nullptr);
    f.Feed(Sample(K::ContactMove, 23, 4, 0.5f, true, kPen));
    ASSERT_EQ(f.consumer->batches.size(), 1u);
    for (const PointerSample& s : f.consumer->batches[0]) {
        EXPECT_TRUE(s.Data.IsInContact);
        EXPECT_TRUE(s.Data.IsLeftButtonPressed);
        EXPECT_EQ(s.Point, nullptr);
    }
    // The batch comes with the newest control sample.
    EXPECT_EQ(f.consumer->newest[0].Data.Position, (DoublePoint{23, 4}));
}

TEST(PointerEventCurveFitter, RepeatedSampleIsIgnoredUnlessForced) {
    Fitting f;
    const PointerSample press = Sample(K::Pressed, 0, 0, 0.5f, true, kPen);
    const PointerSample move = Sample(K::ContactMove, 10, 0, 0.5f, true, kPen);
    EXPECT_TRUE(f.Feed(press));
    EXPECT_TRUE(f.Feed(move));
    EXPECT_FALSE(f.Feed(move));
    EXPECT_EQ(f.consumer->events, "P");
    f.fitter.Replay(f.sink, f.next);  // forced: the window moves on and a span is emitted
    EXPECT_EQ(f.consumer->events, "PB");
}

// The span m between P1 and P2 sets the sample count: one per page pixel,
// s = 0 and 1 for a span of at most 0.1, s = 0 alone for one between 0.1 and 1.
TEST(PointerEventCurveFitter, SamplesPerSpan) {
    const struct {
        double span;
        std::size_t samples;
    } cases[] = {{0.05, 2}, {0.5, 1}, {10.0, 11}, {4.0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        Fitting f;
        f.Feed(Sample(K::Pressed, 0, 0, 0.5f, true, kPen));
        f.Feed(Sample(K::ContactMove, c.span, 0, 0.5f, true, kPen));
        f.Feed(Sample(K::ContactMove, 2 * c.span, 0, 0.5f, true, kPen));
        ASSERT_EQ(f.consumer->batches.size(), 1u);
        EXPECT_EQ(f.consumer->batches[0].size(), c.samples);
    }
}

// Cubic B-spline on the uniform knots 0..7 by de Boor's recursion, for the
// span [3, 4] that the four control points P0..P3 govern.
DoublePoint DeBoor(const std::array<DoublePoint, 4>& p, double s) {
    const double u = 3.0 + s;
    std::array<DoublePoint, 4> d = p;
    for (int r = 1; r <= 3; ++r) {
        for (int j = 3; j >= r; --j) {
            const double left = j;  // knot t[j + k - p] with k = 3, p = 3
            const double right = j + 4 - r;
            const double alpha = (u - left) / (right - left);
            d[j] = d[j - 1] * (1.0 - alpha) + d[j] * alpha;
        }
    }
    return d[3];
}

TEST(PointerEventCurveFitter, OutputFollowsTheUniformCubicBSplineThroughTheInputs) {
    Fitting f;
    std::vector<PointerSample> inputs;
    inputs.push_back(Sample(K::Pressed, 100, 100, 0.2f, true, kPen, 1000));
    for (int i = 1; i <= 40; ++i) {
        const double a = i * 0.15;
        inputs.push_back(Sample(K::ContactMove, 100 + 60 * std::cos(a) + 3 * i, 100 + 40 * std::sin(2 * a),
                                0.2f + 0.015f * static_cast<float>(i), true, kPen, 1000 + 4167u * i));
    }
    // The window as the fitter keeps it: filled by the press, restarted at it,
    // then shifted by one per sample.
    std::array<PointerSample, 4> window;
    window.fill(inputs[0]);
    std::size_t checked = 0;
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        const std::size_t before = f.consumer->batches.size();
        f.Feed(inputs[n]);
        if (n > 0) {
            window = {window[1], window[2], window[3], inputs[n]};
        }
        if (f.consumer->batches.size() == before) {
            continue;
        }
        const PointerSamples& batch = f.consumer->batches.back();
        const std::array<DoublePoint, 4> control = {window[0].Data.Position, window[1].Data.Position,
                                                    window[2].Data.Position, window[3].Data.Position};
        const double m = std::sqrt(LengthSquared(control[2] - control[1]));
        const double step = m > 0.1 ? 1.0 / m : 1.0;
        EXPECT_NEAR(static_cast<double>(batch.size()), std::floor(m) + 1.0, 1.0);
        for (std::size_t j = 0; j < batch.size(); ++j) {
            const double s = static_cast<double>(j) * step;
            const DoublePoint expected = DeBoor(control, s);
            EXPECT_NEAR(batch[j].Data.Position.x, expected.x, 1e-9);
            EXPECT_NEAR(batch[j].Data.Position.y, expected.y, 1e-9);
            const DoublePoint pressure = DeBoor({DoublePoint{window[0].Data.Pressure, 0},
                                                 {window[1].Data.Pressure, 0},
                                                 {window[2].Data.Pressure, 0},
                                                 {window[3].Data.Pressure, 0}},
                                                s);
            EXPECT_NEAR(batch[j].Data.Pressure, pressure.x, 1e-6);
            const double t1 = static_cast<double>(window[1].Data.Timestamp);
            const double t2 = static_cast<double>(window[2].Data.Timestamp);
            EXPECT_NEAR(static_cast<double>(batch[j].Data.Timestamp), t1 + s * (t2 - t1), 1.0);
            ++checked;
        }
    }
    EXPECT_GT(checked, 400u);
}

TEST(PointerEventCurveFitter, TiltIsReExpressedOnARotatedView) {
    const struct {
        float tiltX, tiltY;
        double rotation;
        bool mirrored;
        float wantX, wantY;
    } cases[] = {
        {0.5f, 0.0f, 90.0, false, 0.0f, -0.5f},  // 45 degrees along x turns to -y
        {0.5f, 0.0f, 0.0, false, 0.5f, 0.0f},    // no rotation leaves it
        {0.0f, 0.5f, 90.0, false, 0.5f, 0.0f},   // y turns to x
        {0.5f, 0.0f, 0.0, true, -0.5f, 0.0f},    // a mirror flips x
        {0.9f, 0.9f, 90.0, false, 1.0f, -1.0f},  // beyond flat: clamped, direction turned, not flipped
        {1.0f, 1.0f, 45.0, false, 1.0f, 0.0f},   // the default tilt stays finite
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiltX << "," << c.tiltY << " @" << c.rotation);
        StrokeFilterContext context;
        context.previousRotation = c.rotation;
        context.mirrored = c.mirrored;
        PointerSample s = Sample(K::ContactMove, 1, 1, 0.5f, true, kPen);
        s.Data.TiltX = c.tiltX;
        s.Data.TiltY = c.tiltY;
        const PointerSample mapped = PointerEventCurveFitter::MapToPage(s, context, 0.0f);
        EXPECT_NEAR(mapped.Data.TiltX, c.wantX, 1e-6);
        EXPECT_NEAR(mapped.Data.TiltY, c.wantY, 1e-6);
    }
}

TEST(PointerEventCurveFitter, ConsumerThatDropsItselfAtThePressGetsNothingMore) {
    Fitting f;
    f.consumer->dropOnPress = true;
    // An armed mouse press released 10 pixels away: the span starts the stroke
    // at its first sample, and the consumer lets go there.
    f.Feed(Sample(K::Pressed, 0, 0, 1.0f, true, kMouse));
    EXPECT_FALSE(f.Feed(Sample(K::Released, 10, 0, 1.0f, false, kMouse)));
    EXPECT_EQ(f.consumer->events, "P");
    EXPECT_EQ(f.sink, nullptr);
    f.Feed(Sample(K::ContactMove, 20, 0, 1.0f, true, kMouse));
    EXPECT_EQ(f.consumer->events, "P");
}

TEST(PointerEventCurveFitter, FinishWithoutSinkEnds) {
    Fitting f;
    f.Feed(Sample(K::Pressed, 0, 0, 1.0f, true, kMouse));
    PointerEventConsumerRef none;
    f.fitter.Finish(none, f.next);  // must return although nothing can be emitted
    EXPECT_EQ(f.consumer->events, "");
}

TEST(PointerEventCurveFitter, ResetReturnsToIdleAndIsBeforeUsesTheLastInput) {
    Fitting f;
    f.Feed(Sample(K::Pressed, 0, 0, 0.5f, true, kPen, 50000));
    EXPECT_TRUE(f.fitter.IsBefore(5.0 + 0.19));
    EXPECT_FALSE(f.fitter.IsBefore(5.0 + 0.21));
    f.Feed(Sample(K::ContactMove, 5, 0, 0.5f, true, kPen, 60000));
    EXPECT_TRUE(f.fitter.HasStarted());
    f.fitter.Reset();
    EXPECT_EQ(f.fitter.GetState(), State::Idle);
    EXPECT_FALSE(f.fitter.NeedsFlush());
}

}  // namespace
}  // namespace tamborelle
