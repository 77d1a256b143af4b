// The device manager: sample history and the speed window, replacing pens and
// mice, bindings and notices, pointer lifetime, the device survey and haptics.
#include "input/PointerDeviceManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "input/InputTestSupport.h"

namespace tamborelle {
namespace {

using test::Point;
using test::RecordingConsumer;
using K = PointerEventKind;

// Raw timestamps far from zero, as a monotonic clock gives them.
constexpr std::uint64_t kBase = 5'000'000'000;

// Wraps the manager under test so that a sample can be fed in and its computed data read back in
// one expression. All state between calls lives in the manager.
struct Manager {
    PointerDeviceManager manager;

    PointerSampleData Update(const platform::PlatformPointerPoint& p, K kind, bool* accepted = nullptr) {
        // Starts fresh on every call, so whatever a result knows of earlier samples comes from the
        // manager's history. It is returned even when the sample was rejected, so check accepted
        // where that matters.
        PointerSampleData data;
        const bool ok = manager.UpdateSampleFromPointerPoint(p, data, kind);
        if (accepted) {
            *accepted = ok;
        }
        return data;
    }
};

TEST(PointerDeviceManager, PenAverageSpeedOverAWindowWithNoRecentSample) {
    Manager m;
    const auto pen = test::PenDevice();
    m.Update(Point(pen, 4, kBase, 0, 0), K::Pressed);
    // 100 ms later, 96 x 0.03937 DIP (1 mm) further: no earlier sample lies
    // within 80 ms, so the window is the time since the previous sample.
    const PointerSampleData d = m.Update(Point(pen, 4, kBase + 100000, 96 * 0.03937, 0), K::ContactMove);
    // The distance is 1 mm and the elapsed time 100 ms, so the speed is 0.01 mm per ms.
    EXPECT_NEAR(d.AverageSpeed, 1.0f / 100.0f, 1e-5f);
}

TEST(PointerDeviceManager, PenAverageSpeedAtTheSameTimestampIsFinite) {
    Manager m;
    const auto pen = test::PenDevice();
    m.Update(Point(pen, 4, kBase, 0, 0), K::Pressed);
    // No time has passed since the press, although the pen has moved 10 DIP, so dividing by the
    // elapsed time would give infinity.
    const PointerSampleData d = m.Update(Point(pen, 4, kBase, 10, 0), K::ContactMove);
    ASSERT_TRUE(std::isfinite(d.AverageSpeed));
    // The expected speed divides the distance by a fixed 4200 where the elapsed time is zero,
    // which keeps it finite and still proportional to the distance.
    EXPECT_NEAR(d.AverageSpeed, d.Distance / 4200.0f * 1000.0f, 1e-4f);
}

TEST(PointerDeviceManager, SpeedWindowAveragesRecentSamplesOfNonPens) {
    Manager m;
    const auto mouse = test::MouseDevice();
    const PointerSampleData a = m.Update(Point(mouse, 1, kBase, 0, 0), K::Pressed);
    const PointerSampleData b = m.Update(Point(mouse, 1, kBase + 8000, 10, 0), K::ContactMove);
    // The samples lie 8 ms apart, so both are in the window and the average is the plain mean of
    // the two speeds.
    EXPECT_NEAR(b.AverageSpeed, (a.Speed + b.Speed) / 2.0f, 1e-5f);
    // 200 ms later the old samples have left the window: its own speed alone.
    const PointerSampleData c = m.Update(Point(mouse, 1, kBase + 208000, 30, 0), K::ContactMove);
    EXPECT_EQ(c.AverageSpeed, c.Speed);
    // Samples too old for the window are dropped from the history, not just skipped in the
    // average: of three samples only the newest is left.
    EXPECT_EQ(m.manager.HistoryOf(1).size(), 1u);
}

TEST(PointerDeviceManager, HistoryKeepsReleasesAndSkipsRepeats) {
    Manager m;
    const auto mouse = test::MouseDevice();
    m.Update(Point(mouse, 1, kBase, 0, 0), K::Pressed);
    m.Update(Point(mouse, 1, kBase + 1000, 0, 0), K::ContactMove);  // same position
    m.Update(Point(mouse, 1, kBase, 5, 0), K::ContactMove);         // same time
    EXPECT_EQ(m.manager.HistoryOf(1).size(), 1u);
    // This point has the same place as the stored press, so a move here would be skipped as above.
    // A release is kept all the same, which brings the history to 2.
    m.Update(Point(mouse, 1, kBase + 1000, 0, 0, 0.5f, false), K::Released);
    EXPECT_EQ(m.manager.HistoryOf(1).size(), 2u);
}

TEST(PointerDeviceManager, ZeroPressurePenMovesAreRejected) {
    Manager m;
    const auto pen = test::PenDevice();
    // Only the two kinds of contact move need pressure. A press, a hover or a release at zero
    // passes, so a stroke can still begin and end.
    const struct {
        K kind;
        float pressure;
        bool accepted;
    } cases[] = {{K::Pressed, 0.0f, true},           {K::ContactMove, 0.0f, false},
                 {K::IntermediateMove, 0.0f, false}, {K::ContactMove, 0.1f, true},
                 {K::HoverMove, 0.0f, true},         {K::Released, 0.0f, true}};
    std::uint64_t t = kBase;
    for (const auto& c : cases) {
        bool accepted = false;
        // Time and x both advance by 1000 per case, so no sample repeats the one before and a
        // rejection can only come from the pressure.
        t += 1000;
        m.Update(Point(pen, 2, t, static_cast<double>(t - kBase), 0, c.pressure), c.kind, &accepted);
        EXPECT_EQ(accepted, c.accepted) << static_cast<int>(c.kind) << " " << c.pressure;
    }
    // A mouse has no pressure to lack.
    bool accepted = false;
    m.Update(Point(test::MouseDevice(), 1, kBase, 0, 0, 0.0f), K::ContactMove, &accepted);
    EXPECT_TRUE(accepted);
}

TEST(PointerDeviceManager, NewPenIdCancelsTheStrokeOfTheOldOneAndForgetsIt) {
    Manager m;
    const auto pen = test::PenDevice();
    auto consumer = std::make_shared<RecordingConsumer>();
    m.Update(Point(pen, 10, kBase, 5, 6), K::Pressed);
    // UpdateSampleFromPointerPoint records the sample, while EnsurePointerState makes the curve
    // fitter. Both are called so that there is a fitter to lose below.
    m.manager.EnsurePointerState(Point(pen, 10, kBase, 5, 6), K::Pressed);
    m.manager.SetConsumerForPointer(10, consumer);
    ASSERT_TRUE(m.manager.HasCurveFitter(10));

    // The new id only enters, without contact, and that is already enough to replace the old pen.
    m.Update(Point(pen, 11, kBase + 500000, 0, 0, 0.0f, false), K::Entered);
    EXPECT_EQ(consumer->events, "C");
    // The cancel carries the old pen's id and its last position (5, 6), not the id 11 and position
    // (0, 0) of the point that caused it.
    EXPECT_EQ(consumer->singles[0].Data.PointerId, 10u);
    EXPECT_EQ(consumer->singles[0].Data.Position, (DoublePoint{5, 6}));
    EXPECT_EQ(m.manager.GetConsumerForPointer(10), nullptr);
    EXPECT_FALSE(m.manager.HasCurveFitter(10));
    EXPECT_FALSE(m.manager.Knows(10));
    EXPECT_TRUE(m.manager.Knows(11));
}

// Several fingers may be down at once, so a second touch id is one more pointer and not a
// replacement as with pens. The first keeps its consumer and gets no cancel.
TEST(PointerDeviceManager, TouchPointersNeverReplaceEachOther) {
    Manager m;
    const auto touch = test::TouchDevice(true, 10);
    auto consumer = std::make_shared<RecordingConsumer>();
    m.Update(Point(touch, 20, kBase, 0, 0), K::Pressed);
    m.manager.SetConsumerForPointer(20, consumer);
    m.Update(Point(touch, 21, kBase + 1000, 50, 0), K::Pressed);
    EXPECT_EQ(consumer->events, "");
    EXPECT_TRUE(m.manager.Knows(20));
    EXPECT_EQ(m.manager.GetConsumerForPointer(20), consumer);
}

// Unbinds itself and binds another consumer from inside a notice.
class RebindingConsumer : public RecordingConsumer {
  public:
    RebindingConsumer(PointerDeviceManager& manager, std::uint32_t id, PointerEventConsumerRef other)
        : manager_(manager), id_(id), other_(std::move(other)) {}
    void OnTick() override {
        // Counts the tick before changing the bindings, so the test can see that this consumer was
        // reached.
        RecordingConsumer::OnTick();
        // An empty consumer unbinds the pointer. Together with the new binding below, it changes
        // the manager's bindings while the manager is still walking them.
        manager_.SetConsumerForPointer(id_, {});
        manager_.SetConsumerForPointer(99, other_);
    }
    void OnViewChanged(int) override { OnTick(); }

  private:
    // Held by reference, so the manager must outlive each use of this consumer. The test declares
    // the manager first, which makes it the last local to be destroyed.
    PointerDeviceManager& manager_;
    std::uint32_t id_;
    PointerEventConsumerRef other_;
};

TEST(PointerDeviceManager, NoticesWalkTheBindingsAsTheyWereWhenTheWalkBegan) {
    PointerDeviceManager manager;
    auto late = std::make_shared<RecordingConsumer>();
    auto first = std::make_shared<RebindingConsumer>(manager, 1, late);
    auto second = std::make_shared<RecordingConsumer>();
    auto third = std::make_shared<RecordingConsumer>();
    manager.SetConsumerForPointer(1, first);
    manager.SetConsumerForPointer(2, second);
    manager.SetConsumerForPointer(3, third);
    manager.TickConsumers();
    EXPECT_EQ(first->ticks, 1);
    EXPECT_EQ(second->ticks, 1);
    EXPECT_EQ(third->ticks, 1);
    // Pointer 99 was bound during the walk, so its consumer waits for the next one. Pointers 2 and
    // 3 are still reached once each although pointer 1 was unbound before the walk ended.
    EXPECT_EQ(late->ticks, 0);
    EXPECT_EQ(manager.GetConsumerForPointer(1), nullptr);
    EXPECT_EQ(manager.GetConsumerForPointer(99), late);
}

TEST(PointerDeviceManager, UnbindingResetsTheFitterAndPenLeavingRangeIsForgotten) {
    Manager m;
    const auto pen = test::PenDevice();
    auto p = Point(pen, 3, kBase, 0, 0);
    m.Update(p, K::Pressed);
    m.manager.EnsurePointerState(p, K::Pressed);
    // Taken before the unbinding, so the test can go on looking at the same fitter afterwards.
    const auto fitter = m.manager.GetCurveFitter(3);
    PointerEventConsumerRef sink = std::make_shared<RecordingConsumer>();
    PointerEventConsumerRef next;
    StrokeFilterContext context;
    fitter->ProcessSample(test::Sample(K::ContactMove, 1, 1, 0.5f, true, CapPressure), sink, next, context,
                          nullptr, 0.0f);
    // Proves that the fitter holds something; without this the NeedsFlush check below could pass
    // on a fitter that never started.
    ASSERT_TRUE(fitter->HasStarted());
    m.manager.SetConsumerForPointer(3, sink);
    // The consumer is bound and then unbound at once: going from a consumer to none is what resets
    // the fitter.
    m.manager.SetConsumerForPointer(3, {});
    EXPECT_FALSE(fitter->NeedsFlush());

    // A pen release in range keeps the pointer; out of range it is forgotten.
    m.manager.ReleasePointer(p, K::Released);
    EXPECT_TRUE(m.manager.Knows(3));
    p.isInRange = false;
    m.manager.ReleasePointer(p, K::Released);
    EXPECT_FALSE(m.manager.Knows(3));
    EXPECT_FALSE(m.manager.HasCurveFitter(3));

    // Touch and mouse only for cancel, capture loss and exit.
    const auto mouse = Point(test::MouseDevice(), 1, kBase, 0, 0);
    m.Update(mouse, K::Pressed);
    // An ending kind doesn't create state: Exited leaves the mouse without a fitter, and the press
    // that follows makes one.
    m.manager.EnsurePointerState(mouse, K::Exited);
    EXPECT_FALSE(m.manager.HasCurveFitter(1));
    m.manager.EnsurePointerState(mouse, K::Pressed);
    m.manager.ReleasePointer(mouse, K::Released);
    EXPECT_TRUE(m.manager.HasCurveFitter(1));
    m.manager.ReleasePointer(mouse, K::CaptureLost);
    EXPECT_FALSE(m.manager.HasCurveFitter(1));
    EXPECT_FALSE(m.manager.Knows(1));
}

// The list is open to the tests, which swap its contents between two refreshes of one manager,
// since both share this source.
class Devices final : public platform::PlatformPointerDeviceSource {
  public:
    std::vector<platform::PlatformPointerDevice> GetPointerDevices() const override { return list; }
    bool KeyboardPresent() const override { return true; }
    std::vector<platform::PlatformPointerDevice> list;
};

// Describes a device mapped to a 1920 x 1080 screen. The physical size is in units of 96 per inch,
// so a pw of 960 means 10 inches and 0 means no measurement.
platform::PlatformPointerDevice Covering(platform::PointerDeviceType type, bool integrated, double pw,
                                         double ph) {
    platform::PlatformPointerDevice d;
    d.type = type;
    d.isIntegrated = integrated;
    d.screenRect = {0, 0, 1920, 1080};
    d.physicalRect = {0, 0, pw, ph};
    d.hasPressure = true;
    return d;
}

TEST(PointerDeviceManager, DeviceSurvey) {
    auto devices = std::make_shared<Devices>();
    // An external tablet that measures a high DPI on a small screen is held to 120.
    devices->list = {Covering(platform::PointerDeviceType::Pen, false, 480, 270),
                     Covering(platform::PointerDeviceType::Mouse, false, 0, 0)};
    PointerDeviceManager manager(devices);
    DoublePoint dpi{144, 144};
    DoublePoint size;
    manager.RefreshDeviceMetrics({0, 0, 1920, 1080}, {1920, 1080}, dpi, size);
    // The tablet is 480 / 96 = 5 inches wide, which would give 1920 / 5 = 384 dots per inch, but
    // the result is held to 120.
    EXPECT_EQ(manager.Dpi(), (DoublePoint{120, 120}));
    // An external pen says nothing about the display, so the caller's value comes back unchanged.
    // Compare the integrated pen below, which overwrites it.
    EXPECT_EQ(dpi, (DoublePoint{144, 144}));
    EXPECT_TRUE(manager.HasExternalPen());
    EXPECT_TRUE(manager.ExternalPenUsages().pressure);
    EXPECT_TRUE(manager.HasExternalMouse());
    EXPECT_TRUE(manager.HasKeyboard());
    // The size is in millimetres and uses the held value: 1920 / 120 is 16 inches, or 406.4 mm.
    EXPECT_NEAR(size.x, 1920 / 120.0 * 25.4, 1e-9);

    // An integrated pen measures the display: 1920 pixels over 10 inches.
    devices->list = {Covering(platform::PointerDeviceType::Pen, true, 960, 540)};
    dpi = {96, 96};
    manager.RefreshDeviceMetrics({0, 0, 1920, 1080}, {1920, 1080}, dpi, size);
    EXPECT_TRUE(manager.HasIntegratedPen());
    // Each refresh starts over: the external pen found by the first survey is gone once the list
    // no longer has it.
    EXPECT_FALSE(manager.HasExternalPen());
    EXPECT_EQ(manager.Dpi(), (DoublePoint{192, 192}));
    EXPECT_EQ(dpi, (DoublePoint{192, 192}));
    // The 10 inches of the pen's surface, times 25.4.
    EXPECT_NEAR(size.x, 254.0, 1e-9);

    // A device elsewhere on the desktop is not surveyed.
    auto away = Covering(platform::PointerDeviceType::Pen, true, 960, 540);
    // The rectangle begins at x 1920, exactly where the surveyed screen ends, so the two touch
    // without overlapping.
    away.screenRect = {1920, 0, 1920, 1080};
    devices->list = {away};
    // Must be set again, because the survey before wrote 192 into it.
    dpi = {96, 96};
    manager.RefreshDeviceMetrics({0, 0, 1920, 1080}, {1920, 1080}, dpi, size);
    EXPECT_FALSE(manager.HasIntegratedPen());
}

// Offers a single waveform and records the intensity of each send, not the waveform chosen, so a
// test can check that feedback went out and how strong it was.
class FakeController final : public platform::HapticsController {
  public:
    std::vector<platform::HapticFeedback> SupportedFeedback() const override {
        return {{static_cast<std::uint16_t>(platform::kBasicHapticWaveforms[3])}};
    }
    void SendHapticFeedback(const platform::HapticFeedback&, double intensity) override {
        sent.push_back(intensity);
    }
    std::vector<double> sent;
};

// Hands the same controller to every pointer id, and keeps it public so the test can read what was
// sent.
class FakeHaptics final : public platform::PenHapticsService {
  public:
    bool IsSupported() const override { return true; }
    std::shared_ptr<platform::HapticsController> ControllerForPointer(std::uint32_t) override {
        return controller;
    }
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>();
};

TEST(PointerDeviceManager, HapticsOnlyWhereThePlatformHasThem) {
    PointerDeviceManager system;
    EXPECT_FALSE(system.PenHapticsSupported());
    EXPECT_EQ(system.GetHapticsForPointer(5), nullptr);
    // With no haptics service this call has nothing to play on and must simply return; the test
    // passes this line by not crashing.
    system.PlayHaptics(5, 11, 1.0f);

    auto haptics = std::make_shared<FakeHaptics>();
    PointerDeviceManager manager({}, haptics);
    ASSERT_TRUE(manager.PenHapticsSupported());
    const auto gopher = manager.GetHapticsForPointer(5);
    ASSERT_NE(gopher, nullptr);
    // Asking again for the same pointer gives the same object, so it is kept per pointer and not
    // made anew for each call.
    EXPECT_EQ(manager.GetHapticsForPointer(5), gopher);
    manager.PlayHaptics(5, 11, 0.5f);
    // One entry means one send. Exact comparison works because 0.5 has the same value as a float
    // and as a double.
    EXPECT_EQ(haptics->controller->sent, (std::vector<double>{0.5}));
}

TEST(PointerDeviceManager, PenAndMousePositionsForTheDial) {
    auto devices = std::make_shared<Devices>();
    devices->list = {Covering(platform::PointerDeviceType::Pen, true, 960, 540),
                     Covering(platform::PointerDeviceType::Mouse, false, 0, 0)};
    PointerDeviceManager manager(devices);
    DoublePoint dpi{96, 96}, size;
    manager.RefreshDeviceMetrics({0, 0, 1920, 1080}, {1920, 1080}, dpi, size);
    PointerSampleData data;
    DoublePoint at;
    // The survey has listed a pen, but presence comes from samples, and none has arrived yet.
    EXPECT_FALSE(manager.IsPenPresent());
    // Hovering is enough: the pen counts as present and its position is kept without any contact.
    manager.UpdateSampleFromPointerPoint(Point(test::PenDevice(), 7, kBase, 40, 50), data, K::HoverMove);
    EXPECT_TRUE(manager.IsPenPresent());
    ASSERT_TRUE(manager.GetLastPenPosition(at));
    EXPECT_EQ(at, (DoublePoint{40, 50}));

    // The mouse has been surveyed but has sent no sample, so there is no pressed position to give.
    // The press below changes all three answers.
    EXPECT_FALSE(manager.GetPressedMousePosition(at));
    EXPECT_FALSE(manager.IsMouseInUse());
    manager.UpdateSampleFromPointerPoint(Point(test::MouseDevice(), 1, kBase, 3, 4), data, K::Pressed);
    ASSERT_TRUE(manager.GetPressedMousePosition(at));
    EXPECT_EQ(at, (DoublePoint{3, 4}));
    EXPECT_TRUE(manager.IsMouseInUse());
    EXPECT_TRUE(manager.MouseMode());
}

}  // namespace
}  // namespace tamborelle
