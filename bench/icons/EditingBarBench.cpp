// The editing bar and its tool-selection palette on the headless GL device
// (llvmpipe in the tests) in a 1920 x 1080 window, both shown.
//
// BM_EditingBarIdleFrame: a frame with nothing changed: neither palette paints
// its picture again or sends a texture (the repaints_per_frame counter).
// BM_EditingBarPulseFrame: the hand is the temporary tool, so its icon in the
// tool-selection palette pulses: that palette's picture is painted and sent
// every frame, the bar's is not (bar_repaints_per_frame).
// CPU time is the one thread's interface and render work; real time includes
// llvmpipe's rasterizer threads.
//
// Measured 2026-12-20 (taskset -c 2-14, Mesa llvmpipe, load average 22-31 from
// other builds): idle frame 0.22 ms CPU, 1.8 ms real, no repaint; pulse frame
// 0.41 ms CPU, 1.0 ms real, one repaint a frame (the tool-selection palette's),
// none of the bar's.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <mutex>

#include "HeadlessOverlayHub.h"
#include "gpu/GPUContext.h"
#include "icons/EditingBarIcons.h"
#include "icons/EditingBarOverlay.h"
#include "icons/QuietEditingBarViewer.h"

namespace {

using namespace tamborelle;

constexpr double kWindowWidth = 1920.0;
constexpr double kWindowHeight = 1080.0;

using BenchEditingViewer = test::QuietEditingBarViewer;

struct EditingBarFixture : bench::HeadlessOverlayHub {
    EditingBarFixture() : HeadlessOverlayHub(kWindowWidth, kWindowHeight) {
        std::lock_guard lock(base->Resources()->Device().GPUMutex());
        bar = EditingBarOverlay::Make(nullptr, Resources(), viewer);
        tools = CanvasViewToolSelectionOverlay::Make(nullptr, Resources(), viewer, bar);
        for (const auto& palette : Palettes()) {
            palette->CreateDeviceResources();
            palette->HandleDpiChanged();
        }
        bar->SetVisible(true);
        // The canvas navigation icon opens the tool-selection palette.
        dynamic_cast<DockableIcon&>(*bar->Remembered(EditingBarIcon::CanvasInteractionOptions))
            .OnTap(1, {}, true);
        Frame();
        Frame();
    }
    std::array<std::shared_ptr<DockableIconPaletteOverlay>, 2> Palettes() const { return {bar, tools}; }
    // One frame as the program makes it: the interface thread's layout of
    // what changed, then the render thread's draw.
    void Frame() {
        GPUContext& context = *base->Resources()->Device().ImmediateContext();
        context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                                static_cast<int>(target->Height()));
        for (const auto& palette : Palettes()) {
            if (palette->NeedsRedraw()) {
                palette->Layout();
            }
            palette->UpdateRenderState();
            palette->Render(context);
        }
        glFinish();
    }

    std::shared_ptr<BenchEditingViewer> viewer = std::make_shared<BenchEditingViewer>();
    std::shared_ptr<EditingBarOverlay> bar;
    std::shared_ptr<CanvasViewToolSelectionOverlay> tools;
};

EditingBarFixture& EditingBarShared() {
    static EditingBarFixture* fixture =
        new EditingBarFixture();  // the driver tears itself down at exit first
    return *fixture;
}

// Frames with the temporary tool set (as the viewer's notice tells the palettes).
void RunFrames(benchmark::State& state, EditingBarFixture& f, ToolType temporary) {
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    f.viewer->temporary = temporary;
    f.tools->CurrentToolDidChange();
    f.Frame();
    const std::uint32_t barBefore = f.bar->PictureRenders();
    const std::uint32_t toolsBefore = f.tools->PictureRenders();
    for (auto _ : state) {
        f.Frame();
    }
    const auto perFrame = [&](std::uint32_t n) {
        return static_cast<double>(n) / static_cast<double>(state.iterations());
    };
    state.counters["bar_repaints_per_frame"] = perFrame(f.bar->PictureRenders() - barBefore);
    state.counters["repaints_per_frame"] =
        perFrame(f.bar->PictureRenders() - barBefore + f.tools->PictureRenders() - toolsBefore);
}

void BM_EditingBarIdleFrame(benchmark::State& state) {
    RunFrames(state, EditingBarShared(), ToolType::None);
}
BENCHMARK(BM_EditingBarIdleFrame)->Unit(benchmark::kMillisecond);

void BM_EditingBarPulseFrame(benchmark::State& state) {
    RunFrames(state, EditingBarShared(), ToolType::Pan);
}
BENCHMARK(BM_EditingBarPulseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
