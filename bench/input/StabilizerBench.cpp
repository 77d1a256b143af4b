// The recorded 240 Hz stroke through each stabilizer kind, and through the
// leash, in front of the curve fitter as a stroke's chain has them: time per
// input sample and heap allocations per sample once the stroke is under way.
// Compare with the fitter alone (CurveFitterBench).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "RecordedStroke.h"
#include "input/PointerEventCurveFitter.h"
#include "input/PointerEventStabilizer.h"

namespace tamborelle {
namespace {

using bench::kWarmUp;
using bench::RecordedStroke;
using bench::SetStrokeCounters;
using bench::SummingConsumer;

// kind 0..8 makes that stabilizer; -1 the leash.
void BM_StabilizedRecordedStroke(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<PointerSample> stroke = RecordedStroke();
    auto fitter = std::make_shared<PointerEventCurveFitter>();
    auto consumer = std::make_shared<SummingConsumer>();
    StrokeFilterContext context;
    context.previousViewToPage = context.currentViewToPage = {1.5, 0.2, -0.2, 1.5, 30.0, -12.0};
    context.pageWidth = 3000.0;
    SmoothingSettings settings;
    settings.InputSmoothingType = kind;

    std::size_t steadyAllocations = 0;
    std::size_t steadySamples = 0;
    for (auto _ : state) {
        // A chain is built for every stroke, as the controller does.
        state.PauseTiming();
        std::shared_ptr<PointerEventStabilizer> head;
        if (kind < 0) {
            head = MakePointerEventLeashDraggingStabilizer(nullptr, nullptr, 5.0f, 96.0f);
        } else {
            head = MakePointerEventStabilizer(nullptr, nullptr, settings, 96.0f, 240.0f);
        }
        head->SetNext(fitter);
        fitter->Reset();
        state.ResumeTiming();
        PointerEventConsumerRef sink = consumer;
        PointerEventConsumerRef next;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            if (i == kWarmUp * 8) {
                steadySamples += stroke.size() - kWarmUp * 8;
                steadyAllocations -= AllocationCount();
            }
            bool inside = false;
            head->ProcessSample(stroke[i], sink, next, context, &inside, 0.0f);
            head->AfterSample();
        }
        steadyAllocations += AllocationCount();
        head->Finish(sink, next);
        state.PauseTiming();
        head.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(consumer->sum);
    SetStrokeCounters(state, stroke.size(), steadyAllocations, steadySamples);
}
BENCHMARK(BM_StabilizedRecordedStroke)->DenseRange(-1, 8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tamborelle
