// One step of a drag on a brush control's diameter slider, as the interface
// thread pays for it: the control's write through the preset's update, the
// partner box's refresh, and the notice, here the brush tool selecting the
// preset again (a new published record of the current parameters). The brush
// overlays' refresh that follows in the program is not part of this figure.
// A scripted drag of 200 steps; the counters give the median and the 99th
// percentile of one step in microseconds, and the machine's core count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "brushes/PaintSpec.h"
#include "pages/brush/BrushControl.h"
#include "tools/BaseBrushTool.h"

namespace tamborelle::pages {
namespace {

void BM_BrushControlDragStep(benchmark::State& state) {
    // No application object: the control's states signal directly (the page
    // benchmarks beside this one make the program's one).
    std::vector<std::shared_ptr<PaintSpec>> presets = {std::make_shared<PaintSpec>(),
                                                       std::make_shared<PaintSpec>()};
    const auto tool = BaseBrushTool::Make(nullptr, nullptr, presets, ToolType::Brush, false);
    BrushControlLink link;
    link.currentPreset = [tool] { return tool->GetPreset(tool->GetCurrentPresetIndex()); };
    link.paramsChanged = [tool] { tool->SelectPreset(tool->GetCurrentPresetIndex()); };
    BrushControl control(link);
    control.SetMode(0);
    constexpr int kSteps = 200;
    std::vector<double> steps;
    steps.reserve(kSteps * 64);
    for (auto _ : state) {
        for (int i = 1; i <= kSteps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            control.ValueSlider()->userSetValue(i % 2 == 0 ? 20.0 + i * 0.3 : 80.0 - i * 0.3);
            steps.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_us"] = steps[steps.size() / 2];
    state.counters["p99_us"] = steps[steps.size() * 99 / 100];
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_BrushControlDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle::pages
