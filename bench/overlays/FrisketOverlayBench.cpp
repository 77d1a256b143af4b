// The mask shape overlay on the headless GL device (llvmpipe in the tests)
// over a 1920 x 1080 view of a page at its own size, a circle of radius 200
// with a feather of 20 in its middle.
//
// BM_FrisketIdleFrame: a frame with nothing changed (no block goes up: the
// uploads_per_frame counter).
// BM_FrisketHandleDragFrame: the size handle dragged by a mouse at 120 events
// a second, two moves a frame at 60 frames a second, and the frame that
// follows: the record stored and laid out again, the block sent once, the
// tinted shape and its handles drawn and the GPU work waited for. CPU time is
// the interface and render work of the one thread; real time includes
// llvmpipe's rasterizer threads.
//
// Measured 2026-12-20 (taskset -c 2-14, Mesa llvmpipe, load average 70-80 from
// other builds and tests, so real time means little): idle frame 0.41-0.43 ms
// CPU, 0 uploads; drag frame 0.42-0.58 ms CPU, 1 upload (the block, once for
// the frame's two moves).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <mutex>
#include <vector>

#include "HeadlessOverlayHub.h"
#include "gpu/GPUContext.h"
#include "overlays/FrisketCanvasOverlay.h"
#include "view/ViewTransform.h"

namespace frisket_bench {

using namespace tamborelle;

constexpr double kMaskViewWidth = 1920.0;
constexpr double kMaskViewHeight = 1080.0;

// The page's record, stored and told to the overlay as the viewer does.
class BenchFrisketController final : public FrisketOverlayController {
  public:
    FrisketParams ReadFrisketParams() override { return params; }
    void WriteFrisketParams(const FrisketParams& p) override {
        params = p;
        for (const auto& participant : participants) {
            participant->FrisketTransformChanged(nullptr, p, 0);
        }
    }
    SymmetryParams ReadSymmetryParams() override { return {}; }
    void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) override {
        participants.push_back(participant);
    }
    void RemoveFrisketParticipant(const FrisketTransformChangeNotificationParticipant*) override {}
    bool FrisketEditingEnabled() const override { return true; }
    bool TouchHandles() const override { return false; }

    FrisketParams params;
    std::vector<std::shared_ptr<FrisketTransformChangeNotificationParticipant>> participants;
};

struct FrisketOverlayFixture : bench::HeadlessOverlayHub {
    FrisketOverlayFixture() : HeadlessOverlayHub(kMaskViewWidth, kMaskViewHeight) {
        FrisketParams& p = controller->params;
        p.kind = FrisketParams::kCircle;
        p.centreX = kMaskViewWidth / 2;
        p.centreY = kMaskViewHeight / 2;
        p.width = 200;
        p.feather = 20;
        p.visible = true;
        std::lock_guard lock(base->Resources()->Device().GPUMutex());
        overlay = FrisketCanvasOverlay::Make(base->Resources(), controller, 1);
        overlay->SetOverlayRect({0.0, 0.0, width, height});
        overlay->HandleCanvasMoved(PageAtOwnSizeView());
        Frame();  // the first frame makes the shaders' buffers
    }
    void Frame() { HeadlessOverlayHub::Frame(*overlay); }

    std::shared_ptr<BenchFrisketController> controller = std::make_shared<BenchFrisketController>();
    std::shared_ptr<FrisketCanvasOverlay> overlay;
};

FrisketOverlayFixture& FrisketOverlayShared() {
    static FrisketOverlayFixture* fixture =
        new FrisketOverlayFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_FrisketIdleFrame(benchmark::State& state) {
    FrisketOverlayFixture& f = FrisketOverlayShared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    f.Frame();
    const std::uint64_t before = f.overlay->BlockUploads();
    for (auto _ : state) {
        f.Frame();
    }
    state.counters["uploads_per_frame"] =
        static_cast<double>(f.overlay->BlockUploads() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrisketIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrisketHandleDragFrame(benchmark::State& state) {
    FrisketOverlayFixture& f = FrisketOverlayShared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    // The circle's top handle: its size.
    const DoublePoint grab = f.overlay->CurrentLayout().handles[static_cast<std::size_t>(StencilHandle::A)];
    PointerEventConsumerRef consumer;
    if (!f.overlay->HitTestPress(bench::MouseSampleAt(grab, PointerEventKind::Pressed)) ||
        !f.overlay->OnPointerPressed(bench::MouseSampleAt(grab, PointerEventKind::Pressed), consumer) ||
        !consumer) {
        state.SkipWithError("the size handle takes no press");
        return;
    }
    const std::uint64_t before = f.overlay->BlockUploads();
    int step = 0;
    DoublePoint at = grab;
    for (auto _ : state) {
        for (int move = 0; move < 2; ++move) {
            ++step;
            at = {grab.x, grab.y - 4.0 * (1 + step % 50)};
            PointerEventConsumerRef next = consumer;
            consumer->OnMoved(bench::MouseSampleAt(at, PointerEventKind::ContactMove), next);
        }
        f.Frame();
    }
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(bench::MouseSampleAt(at, PointerEventKind::Released), next);
    state.counters["uploads_per_frame"] =
        static_cast<double>(f.overlay->BlockUploads() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrisketHandleDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace frisket_bench
