// One canvas view frame on the headless device: a 4096 x 3072 page of ten
// layers, zoomed and turned, drawn by CanvasView::Draw into a 1920 x 1080
// output, beside one bare textured full-view quad of the same page composite
// on the same context (the floor the view's frame is measured against). Each
// iteration ends with a one-pixel read-back, so the GPU has finished it; each
// figure is the median of 100 single-frame repetitions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BenchFrame.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "platform/gl/GLDevice.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "view/CanvasView.h"
#include "view/CanvasViewLinks.h"

namespace tamborelle {
namespace {

// Both benchmarks draw into the back buffer of one lazily built scene, which holds a journal page,
// a canvas view and a read-back frame. Set-up, view placement and the fetch of the composite stay
// outside the timed loops, which hold the GPU mutex from the clear to the read-back. The view
// keeps its zoom and angle between runs, so the view benchmark sets both again before its loop.
// The bare quad ignores the view and draws the page composite directly.
constexpr int kOutputWidth = 1920;
constexpr int kOutputHeight = 1080;

// Answers the view with fixed values: journals ready, no strokes held, no brush cursor, so no
// viewer state varies between frames.
class BenchViewer final : public CanvasViewViewerLink {
  public:
    bool JournalsNotReady() const override { return false; }
    bool StrokesHeld() const override { return false; }
    bool AnyJournalLoaded() const override { return true; }
    void MakeJournalsReady() override {}
    void StopNavigatorAnimation() override {}
    DoublePoint DialTransformOrigin() const override { return {}; }
    DoublePoint LastPenPagePosition() const override { return {}; }
    DoublePoint LastPointerPosition() const override { return {}; }
    bool BrushCursorVisible() const override { return false; }
    void NotifyConsumersViewChanged(int) override {}
    // Runs the work at once on the calling thread, under whatever locks the caller holds.
    void PostToInterfaceThread(std::function<void()> work) override { work(); }
};

// The page, the view and the read-back target, made once for both benchmarks.
struct Scene {
    Scene() {
        base = std::make_unique<DirectXBase>([] { return BenchDevice(); });
        base->Initialize({0, 0, kOutputWidth, kOutputHeight}, 96.0f);
        GPUResources& hub = *base->Resources();
        // Blocks until the deferred shaders are loaded, so that their loading does not fall into a
        // timed frame.
        platform::SyncWait(hub.LoadDeferredShadersAsync());
        folder = platform::TemporaryFolder() / "canvas-view-bench";
        // The scene is never destroyed, so its folder outlives the process; the next run clears it
        // here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        journal = Journal::Create(u"bench", 4096, 3072, 1'700'000'000, folder, base->Resources());
        journal->AddPage();
        page = journal->PagesSnapshot().at(0);
        journal->PreparePageForEditing(page, hub.Device().ImmediateContext());
        // Polls with a sleep of 1 ms, at most 20000 times (at least 20 s), so a page that never
        // gets ready cannot hang the bench.
        for (int i = 0; i < 20000 && !journal->WaitForPageReady(page, false); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Adds nine layers, named "layer 1" to "layer 9"; the name is built from a single digit,
        // so it holds only for i below 10.
        for (int i = 1; i < 10; ++i) {
            std::uint64_t id = 0;
            std::uint64_t position = 0;
            journal->AddLayer(page, id, u"layer " + std::u16string(1, static_cast<char16_t>(u'0' + i)),
                              position, nullptr, hub.Device().ImmediateContext());
        }
        view = CanvasView::Create(0, std::make_shared<BenchViewer>(), base->Resources());
        {
            std::lock_guard gpu(hub.Device().GPUMutex());
            view->CreateDeviceResources(false);
        }
        view->SetJournalAndPage(journal, page);
        view->SetViewRect({0.0, 0.0, kOutputWidth, kOutputHeight});
        view->SetVisible(true);

        // Needs the initialized base, since the frame takes the format of its staging texture from
        // the back buffer.
        frame = std::make_unique<BenchFrame>(hub, kOutputWidth, kOutputHeight);
    }

    // Call with the GPU mutex held, as both benchmarks do.
    void BeginFrame() { frame->Begin(TARGBColor(1.0f, 0.0f, 0.0f, 0.0f)); }
    void WaitForGPU() { frame->WaitForGPU(); }

    // The frame keeps a plain reference to the resources of this base, so the base has to outlive
    // it.
    std::unique_ptr<DirectXBase> base;
    std::filesystem::path folder;
    std::shared_ptr<Journal> journal;
    Journal::PagePtr page;
    std::shared_ptr<CanvasView> view;
    std::unique_ptr<BenchFrame> frame;
};

Scene& TheScene() {
    // Built on the first call, so either benchmark can run alone, and left allocated so that no
    // GPU object is torn down during static destruction.
    static Scene* scene = new Scene();
    return *scene;
}

// Zoom 0.6 (the page covers most of the output); turned by the argument in degrees.
void BM_CanvasViewFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    const DoublePoint centre{kOutputWidth / 2.0, kOutputHeight / 2.0};
    scene.view->ZoomToAroundPoint(0.6f, centre);
    scene.view->RotateToAroundPoint(static_cast<float>(state.range(0)), centre);
    GPUResources& hub = *scene.base->Resources();
    CanvasDrawInputs inputs;
    inputs.context = hub.Device().ImmediateContext();
    for (auto _ : state) {
        // Published before the GPU mutex is taken but inside the loop, so its cost counts in the
        // frame time.
        scene.view->PublishRenderState();
        std::lock_guard gpu(hub.Device().GPUMutex());
        scene.BeginFrame();
        benchmark::DoNotOptimize(scene.view->Draw(inputs));
        scene.WaitForGPU();
    }
    // A mean below 1 over the repetitions tells that some frames were drawn without the page
    // composite and are not comparable with the bare quad.
    state.counters["composite_drawn"] = scene.view->LastCompositeDrawn() ? 1.0 : 0.0;
}
// One iteration per repetition keeps each sample a single frame; otherwise the library would
// average many frames into one.
BENCHMARK(BM_CanvasViewFrame)
    ->Arg(25)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true);

void BM_BareCompositeQuad(benchmark::State& state) {
    Scene& scene = TheScene();
    GPUResources& hub = *scene.base->Resources();
    std::shared_ptr<GPUTexture2D> composite;
    {
        // Locks are taken in the order GPU, journal, page, and are released before the loop takes
        // the GPU mutex again.
        std::lock_guard gpu(hub.Device().GPUMutex());
        std::lock_guard journalLock(scene.journal->Mutex());
        std::lock_guard pageLock(scene.page->Mutex());
        composite =
            scene.page->GetLayerStack()->GetCompositeTextureClone(false, hub.Device().ImmediateContext());
    }
    if (!composite) {
        state.SkipWithError("no page composite");
        return;
    }
    const std::array<double, 2> target{kOutputWidth, kOutputHeight};
    for (auto _ : state) {
        std::lock_guard gpu(hub.Device().GPUMutex());
        scene.BeginFrame();
        // Stretches the whole page over the output, by about 0.47 across (1920 / 4096) and 0.35
        // down (1080 / 3072); the distortion does not matter, as only the cost of filling the
        // output is measured.
        composite->DrawToRect({0.0, 0.0, 4096.0, 3072.0}, {0.0, 0.0, kOutputWidth, kOutputHeight}, target,
                              *hub.Device().ImmediateContext(), false, true);
        scene.WaitForGPU();
    }
}
BENCHMARK(BM_BareCompositeQuad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tamborelle
