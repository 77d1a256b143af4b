// The recorded ten-second 240 Hz pen stroke and the consumer that reads what
// a painting consumer would, shared by the filter chain benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "input/PointerEventConsumer.h"

namespace tamborelle::bench {

constexpr int kRate = 240;
constexpr int kSeconds = 10;
// Samples before the stroke counts as under way (press, first spans).
constexpr std::size_t kWarmUp = 16;

// The stroke as a pen reports it: a looping path over a 1500 x 1000 view at
// varying speed (up to about 40 view pixels between samples), with pressure,
// tilt and twist changing along it.
inline std::vector<PointerSample> RecordedStroke() {
    std::vector<PointerSample> stroke;
    const int count = kRate * kSeconds;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        PointerSample s;
        auto& d = s.Data;
        d.EventKind = i == 0 ? PointerEventKind::Pressed
                             : (i == count - 1 ? PointerEventKind::Released : PointerEventKind::ContactMove);
        d.Position = {750 + 600 * std::sin(1.3 * t) + 80 * std::sin(7.1 * t),
                      500 + 400 * std::sin(0.9 * t + 0.4)};
        d.Timestamp = static_cast<std::uint64_t>(i) * 1000000 / kRate;
        d.Pressure = i == count - 1 ? 0.0f : static_cast<float>(0.5 + 0.4 * std::sin(2.0 * t));
        d.TiltX = static_cast<float>(0.3 * std::sin(0.5 * t));
        d.TiltY = static_cast<float>(0.2 + 0.1 * std::cos(0.7 * t));
        d.Twist = static_cast<float>(std::fmod(20.0 * t, 360.0));
        d.Capabilities = CapPressure | CapTilt | CapTwist;
        d.DeviceKind = PointerDeviceKind::Pen;
        d.IsInContact = i != count - 1;
        d.IsLeftButtonPressed = d.IsInContact;
        d.AverageSpeed = 1.0f;
        stroke.push_back(s);
    }
    return stroke;
}

// Reads what a painting consumer would read of each sample.
class SummingConsumer final : public PointerEventConsumer {
  public:
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef&) override { return Add(s); }
    bool OnReleased(const PointerSample& s, PointerEventConsumerRef&) override { return Add(s); }
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef&) override { return Add(s); }
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& batch, PointerEventConsumerRef&) override {
        for (const auto& s : batch) {
            Add(s);
        }
        return true;
    }
    bool OnCanceled(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnCaptureLost(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnExited(const PointerSample&, PointerEventConsumerRef&) override { return false; }

    double sum = 0.0;
    std::size_t samples = 0;

  private:
    bool Add(const PointerSample& s) {
        sum += s.Data.Position.x + s.Data.Position.y + double{s.Data.Pressure};
        ++samples;
        return true;
    }
};

// Items, time per input sample and steady-state allocations per sample of a
// run over strokes of the given length; returns the number of inputs.
inline double SetStrokeCounters(benchmark::State& state, std::size_t strokeLength,
                                std::size_t steadyAllocations, std::size_t steadySamples) {
    const double inputs = static_cast<double>(state.iterations()) * static_cast<double>(strokeLength);
    state.SetItemsProcessed(static_cast<std::int64_t>(inputs));
    // A rate inverted: seconds per input sample (printed with an "n" for nanoseconds).
    state.counters["s_per_sample"] =
        benchmark::Counter(inputs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_sample"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(steadySamples ? steadySamples : 1);
    return inputs;
}

}  // namespace tamborelle::bench
