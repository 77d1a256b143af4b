// A ten-second pen stroke at 240 Hz through the curve fitter: time per input
// sample, and heap allocations per sample once the stroke is under way
// (counted by replacing the global allocation functions of this binary).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "RecordedStroke.h"
#include "input/PointerEventCurveFitter.h"

namespace tamborelle {
namespace {

using bench::kWarmUp;
using bench::RecordedStroke;
using bench::SetStrokeCounters;
using bench::SummingConsumer;

void BM_CurveFitterRecordedStroke(benchmark::State& state) {
    const std::vector<PointerSample> stroke = RecordedStroke();
    // One fitter per pointer, reused from stroke to stroke as the device manager keeps it.
    auto fitter = std::make_shared<PointerEventCurveFitter>();
    auto consumer = std::make_shared<SummingConsumer>();
    StrokeFilterContext context;
    context.previousViewToPage = context.currentViewToPage = {1.5, 0.2, -0.2, 1.5, 30.0, -12.0};
    context.previousRotation = context.currentRotation = 20.0;
    context.pageWidth = 3000.0;

    std::size_t steadyAllocations = 0;
    std::size_t steadySamples = 0;
    for (auto _ : state) {
        fitter->Reset();
        PointerEventConsumerRef sink = consumer;
        PointerEventConsumerRef next;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            if (i == kWarmUp) {
                steadySamples += stroke.size() - kWarmUp;
                steadyAllocations -= AllocationCount();
            }
            fitter->ProcessSample(stroke[i], sink, next, context, nullptr, 0.0f);
        }
        steadyAllocations += AllocationCount();
        fitter->Finish(sink, next);
    }
    benchmark::DoNotOptimize(consumer->sum);
    const double inputs = SetStrokeCounters(state, stroke.size(), steadyAllocations, steadySamples);
    state.counters["outputs_per_input"] = static_cast<double>(consumer->samples) / inputs;
}
BENCHMARK(BM_CurveFitterRecordedStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tamborelle
