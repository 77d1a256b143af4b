// A marquee drag over a 4096 x 3072 page: the pointer's 120 events a second
// reach a 60 frames-a-second render loop as two queued edits a frame, which
// the frame's drain merges into one and draws into the selection mask. One
// iteration is one frame: the two pushes, the drain and the GPU's finish. The
// process CPU time per frame counts llvmpipe's threads too. Argument 0 drags
// a fresh selection (Replace), 1 adds to a selection made before (Combine,
// which merges through the scratch mask every frame).
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <mutex>

#include "../tools/SeedFillPageFixture.h"
#include "layers/StateModification.h"

namespace {

using namespace tamborelle;

constexpr std::int32_t kWidth = 4096;
constexpr std::int32_t kHeight = 3072;
constexpr std::uint8_t kBegin = StateModificationRecord::kBegin | StateModificationRecord::kInProgress;
constexpr std::uint8_t kUpdate = StateModificationRecord::kInProgress;
constexpr std::uint8_t kCommit = StateModificationRecord::kCommit;

StateModification MarqueeEdit(std::uint64_t serial, std::int32_t x1, std::int32_t y1, std::int32_t mode,
                              std::uint8_t flags) {
    StateModification m;
    m.kind = StateModification::kMarquee;
    m.record.editStamp = 1'700'000'000;
    m.record.editSerial = serial;
    m.record.x0 = 200;
    m.record.y0 = 150;
    m.record.x1 = x1;
    m.record.y1 = y1;
    m.record.editKind = 20;
    m.record.shape = 0;
    m.record.mode = mode;
    m.record.flags = flags;
    return m;
}

struct MarqueeFixture : bench::SeedFillPageFixture {
    MarqueeFixture() : SeedFillPageFixture(kWidth, kHeight, "marquee-drag-bench") {}
    // Pushes the edits and drains them as the frame's page draw does.
    bool Frame(std::initializer_list<StateModification> edits) {
        LayerStack& stack = *page->GetLayerStack();
        std::lock_guard gpu(base->Resources()->Device().GPUMutex());
        std::lock_guard lock(stack.Mutex());
        for (StateModification edit : edits) {
            if (!stack.StateModifications().Push(std::move(edit))) {
                return false;
            }
        }
        const bool applied = stack.ApplyStateModifications(Context(), page->GetUndoSupervisor());
        Finish();
        return applied;
    }
};

void BM_MarqueeDragFrame(benchmark::State& state) {
    const auto mode = static_cast<std::int32_t>(state.range(0));
    MarqueeFixture fixture;
    std::uint64_t serial = 1;
    if (mode != 0 && !fixture.Frame({MarqueeEdit(serial++, 3000, 2000, 0, kBegin | kCommit)})) {
        state.SkipWithError("the first selection was not made");
        return;
    }
    const std::uint64_t drag = serial;
    if (!fixture.Frame({MarqueeEdit(drag, 300, 250, mode, kBegin)})) {
        state.SkipWithError("the drag did not begin");
        return;
    }
    std::int32_t step = 0;
    for (auto _ : state) {
        // The corner sweeps the page and back, two events a frame.
        step = (step + 2) % 2000;
        const std::int32_t reach = step < 1000 ? step : 2000 - step;
        const std::int32_t x = 300 + reach * 3, y = 250 + reach * 2;
        if (!fixture.Frame(
                {MarqueeEdit(drag, x, y, mode, kUpdate), MarqueeEdit(drag, x + 1, y + 1, mode, kUpdate)})) {
            state.SkipWithError("a frame applied nothing");
            break;
        }
    }
    fixture.Frame({MarqueeEdit(drag, 1000, 800, mode, kCommit)});
}
BENCHMARK(BM_MarqueeDragFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
