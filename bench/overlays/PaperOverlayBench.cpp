// The paper placement overlay on the headless GL device (llvmpipe in the
// tests) over a 1920 x 1080 view, the paper a 512 x 512 grey image.
//
// BM_PaperOverlayIdleFrame: a frame with nothing changed (no block goes up:
// the uploads_per_frame counter).
// BM_PaperOverlayManipulationFrame: one two-finger update (pinch and twist,
// as 60 events a second bring one a frame) and the frame that follows: the
// new placement worked out, both blocks sent, the grain drawn over the whole
// view and the GPU work waited for. CPU time is the interface and render
// work of the one thread; real time includes llvmpipe's rasterizer threads.
//
// Measured 2026-12-20 (taskset -c 2-14, Mesa llvmpipe, load average 12-13 from
// other builds): idle frame 0.34-0.39 ms CPU, 6.6-12 ms real, 0 uploads;
// manipulation frame 0.37-0.42 ms CPU, 6.4-10 ms real, 2 uploads (the two
// blocks). The grain over a 1920 x 1080 view costs llvmpipe about 6 ms a frame,
// within one 60 Hz frame; the placement's own work is a small part of the CPU.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "HeadlessOverlayHub.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureRegistry.h"
#include "core/image/TGray8Image.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/PaperTextureCanvasOverlay.h"
#include "platform/gl/GLDevice.h"
#include "platform/input/PlatformManipulation.h"
#include "platform/threading/Task.h"
#include "view/ViewTransform.h"

namespace {

using namespace tamborelle;

constexpr double kViewWidth = 1920.0;
constexpr double kViewHeight = 1080.0;

class BenchPaperController final : public PaperOverlayController {
  public:
    std::shared_ptr<PaperTexture> CurrentPaper() override { return paper; }
    void MovePaper(const PaperParams& params, PaperTransformChangeNotificationParticipant* source) override {
        paper->SetParams(params);
        for (const auto& p : participants) {
            p->PaperTransformChanged(source, params, 0);
        }
    }
    void PaperPlaced() override {}
    void AddPaperParticipant(const std::shared_ptr<PaperTransformChangeNotificationParticipant>& p) override {
        participants.push_back(p);
    }
    void RemovePaperParticipant(const PaperTransformChangeNotificationParticipant*) override {}
    void AddPaletteListener(const std::shared_ptr<TexturePaletteChangeNotificationParticipant>&) override {}
    void RemovePaletteListener(const std::shared_ptr<TexturePaletteChangeNotificationParticipant>&) override {
    }

    std::shared_ptr<PaperTexture> paper;
    std::vector<std::shared_ptr<PaperTransformChangeNotificationParticipant>> participants;
};

struct PaperOverlayFixture : bench::HeadlessOverlayHub {
    PaperOverlayFixture() : HeadlessOverlayHub(kViewWidth, kViewHeight) {
        constexpr int kSide = 512;
        auto image = std::make_unique<TGray8Image>(LongRect{0, 0, kSide, kSide});
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                image->Buffer().Data()[static_cast<std::size_t>(y) * image->Buffer().RowBytes() +
                                       static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.1) * std::cos(y * 0.07));
            }
        }
        Uuid id = kNilUuid;
        id.data[0] = 0x67;
        PaperRegistry().Insert(
            id, RegisteredTexture::Of(GPUCPUTexture2D::MakeOneChannel(std::move(image), nullptr)));
        PaperRegistry().SetLoaded();
        PaperParams params;
        PaperParams::InitDefault(params);
        params.PaperId = id;
        controller->paper = PaperTexture::CreateWithParams(params);

        std::lock_guard lock(base->Resources()->Device().GPUMutex());
        overlay = PaperTextureCanvasOverlay::Make(base->Resources(), controller);
        overlay->SetOverlayRect({0.0, 0.0, width, height});
        overlay->HandleCanvasMoved(PageAtOwnSizeView());
        overlay->SetVisible(true);
        Frame();  // the first frame makes the buffers and the paper's GPU texture
    }
    void Frame() { HeadlessOverlayHub::Frame(*overlay); }
    std::uint64_t Uploads() const { return overlay->PreviewUploads() + overlay->TransformUploads(); }

    std::shared_ptr<BenchPaperController> controller = std::make_shared<BenchPaperController>();
    std::shared_ptr<PaperTextureCanvasOverlay> overlay;
};

PaperOverlayFixture& PaperOverlayShared() {
    static PaperOverlayFixture* fixture =
        new PaperOverlayFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_PaperOverlayIdleFrame(benchmark::State& state) {
    PaperOverlayFixture& f = PaperOverlayShared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    const std::uint64_t before = f.Uploads();
    for (auto _ : state) {
        f.Frame();
    }
    state.counters["uploads_per_frame"] =
        static_cast<double>(f.Uploads() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaperOverlayIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaperOverlayManipulationFrame(benchmark::State& state) {
    PaperOverlayFixture& f = PaperOverlayShared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    platform::ManipulationUpdate start;
    start.positionX = kViewWidth / 2;
    start.positionY = kViewHeight / 2;
    f.overlay->OnCanvasManipulationStarted(start);
    const std::uint64_t before = f.Uploads();
    int step = 0;
    for (auto _ : state) {
        ++step;
        platform::ManipulationUpdate u = start;
        u.cumulative.translationX = (step % 200) * 0.5;
        u.cumulative.translationY = (step % 200) * 0.25;
        u.cumulative.scale = 1.0 + (step % 200) * 0.005;
        u.cumulative.rotation = (step % 200) * 0.1;
        u.positionX += u.cumulative.translationX;
        u.positionY += u.cumulative.translationY;
        f.overlay->OnCanvasManipulationUpdated(u);
        f.Frame();
    }
    f.overlay->OnCanvasManipulationCompleted(start);
    state.counters["uploads_per_frame"] =
        static_cast<double>(f.Uploads() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaperOverlayManipulationFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
