// A page turn of a 4096 x 3072 journal on a 1920 x 1080 output on the headless
// device: each repetition draws one frame of the turn (the two lying halves and
// the turning sheet through its projective map), stepping the turn by 1/60 from
// one repetition to the next, beside the bare textured quads of the same two page
// images. Each frame ends with a one-pixel read-back so the GPU has finished it;
// the figures are the median and the worst frame of 120 repetitions, after one
// untimed frame that lets the driver make its programs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchFrame.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"
#include "view/JournalNavigatorDrawing.h"
#include "view/JournalNavigatorGeometry.h"

namespace tamborelle {
namespace {

constexpr int kTurnOutputWidth = 1920;
constexpr int kTurnOutputHeight = 1080;
constexpr int kPageWidth = 4096;
constexpr int kPageHeight = 3072;
const std::array<double, 2> kTurnTarget{kTurnOutputWidth, kTurnOutputHeight};

struct TurnScene {
    TurnScene() {
        base = std::make_unique<DirectXBase>([] { return BenchDevice(); });
        base->Initialize({0, 0, kTurnOutputWidth, kTurnOutputHeight}, 96.0f);
        GPUResources& hub = *base->Resources();
        platform::SyncWait(hub.LoadDeferredShadersAsync());
        std::lock_guard gpu(hub.Device().GPUMutex());
        RGBColorSpace space;
        a = GPUTexture2D::MakeRenderable(kPageWidth, kPageHeight, GPUPixelFormat::RGBA8, 0, space,
                                         base->Resources());
        b = GPUTexture2D::MakeRenderable(kPageWidth, kPageHeight, GPUPixelFormat::RGBA8, 0, space,
                                         base->Resources());
        NavigatorZoomLevels levels;
        const DoubleRect bounds{0, 0, kTurnOutputWidth, kTurnOutputHeight};
        ComputeZoomLevels(kPageWidth, kPageHeight, bounds, 96.0, levels);
        const DoublePoint origin = CentringOrigin(kPageWidth, kPageHeight, bounds, levels.fitZoom, 96.0);
        page = OpenPageRect(origin, kPageWidth, kPageHeight, levels.fitZoom, 96.0);

        frame = std::make_unique<BenchFrame>(hub, kTurnOutputWidth, kTurnOutputHeight);
        // The driver's first use of each program is not a frame of the turn.
        BeginFrame();
        DrawPageTurnImages(*a, *b, page, kTurnOutputWidth / 2.0, 0.3, kTurnTarget,
                           *hub.Device().ImmediateContext());
        WaitForGPU();
    }

    void BeginFrame() { frame->Begin(TARGBColor(1.0f, 0.27f, 0.27f, 0.27f)); }
    void WaitForGPU() { frame->WaitForGPU(); }

    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<GPUTexture2D> a;
    std::shared_ptr<GPUTexture2D> b;
    DoubleRect page;
    std::unique_ptr<BenchFrame> frame;
};

TurnScene& TheTurnScene() {
    static TurnScene* scene = new TurnScene();
    return *scene;
}

double WorstFrame(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void BM_PageTurnFrame(benchmark::State& state) {
    TurnScene& scene = TheTurnScene();
    GPUResources& hub = *scene.base->Resources();
    static int frame = 0;
    const double t = (frame++ % 61) / 60.0;
    for (auto _ : state) {
        std::lock_guard gpu(hub.Device().GPUMutex());
        scene.BeginFrame();
        DrawPageTurnImages(*scene.a, *scene.b, scene.page, kTurnOutputWidth / 2.0, t, kTurnTarget,
                           *hub.Device().ImmediateContext());
        scene.WaitForGPU();
    }
}
BENCHMARK(BM_PageTurnFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(120)
    ->ComputeStatistics("worst", WorstFrame)
    ->ReportAggregatesOnly(true);

// The same two page images as plain quads: A's left half and B's right half.
void BM_BareTexturedQuads(benchmark::State& state) {
    TurnScene& scene = TheTurnScene();
    GPUResources& hub = *scene.base->Resources();
    const DoubleRect& p = scene.page;
    const double spine = kTurnOutputWidth / 2.0;
    for (auto _ : state) {
        std::lock_guard gpu(hub.Device().GPUMutex());
        scene.BeginFrame();
        scene.a->DrawToRect({0, 0, kPageWidth / 2.0, kPageHeight}, {p.left, p.top, spine, p.bottom},
                            kTurnTarget, *hub.Device().ImmediateContext(), false, true);
        scene.b->DrawToRect({kPageWidth / 2.0, 0, kPageWidth, kPageHeight}, {spine, p.top, p.right, p.bottom},
                            kTurnTarget, *hub.Device().ImmediateContext(), false, true);
        scene.WaitForGPU();
    }
}
BENCHMARK(BM_BareTexturedQuads)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(120)
    ->ComputeStatistics("worst", WorstFrame)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tamborelle
