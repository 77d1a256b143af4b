// The stroke preview on the headless GL device (llvmpipe in the tests): a
// 500 x 235 pixel popup over a hard round brush of diameter 12.
//
// BM_StrokePreviewRepaint: one flow step on the slider and the frame that
// follows, the 93-sample stroke painted again into the preview's texture and
// the finished GPU work waited for; against one 60 Hz frame (16.7 ms).
// BM_StrokePreviewRevisit: the slider stepped between two values seen
// before: the kept strokes shown, only the controls painted again.
// BM_StrokePreviewDragFrame: one pixel of dragging and its frame, which only
// moves the kept textures (the stroke is not painted again: checked).
// BM_StrokePreviewIdleFrame: a frame with nothing changed, the floor of both.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "HeadlessOverlayHub.h"
#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/strokepreview/StrokePreviewPath.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

constexpr double kWindowWidth = 1000.0;
constexpr double kWindowHeight = 700.0;

class BenchHost final : public StrokePreviewHost {
  public:
    BenchHost() {
        preset->SetShape(BaseBrushShape::CopyOfDefault());
        preset->UpdateParams([](PaintSpecParameters& p) {
            p.Mode = 0;
            p.DiamVariesWithPressure = false;
        });
        preset->Shape()->UpdateParams([](BrushShapeParameters& s) {
            s.Diameter = 12.0f;
            s.Feather = 0.0f;
            s.Spacing = 0.05f;
        });
    }
    ToolType BrushTool() const override { return ToolType::Brush; }
    std::size_t PresetCount() const override { return 1; }
    std::size_t CurrentPresetIndex() const override { return 0; }
    std::shared_ptr<PaintSpec> PresetAt(std::size_t) const override { return preset; }
    void SelectPreset(std::size_t) override {}
    std::shared_ptr<PaperTexture> CurrentPaper() const override { return nullptr; }
    TRGBColor BrushColor() const override { return TRGBColor(0.1f, 0.1f, 0.1f); }
    int BackgroundSetting() const override { return 1; }
    void SetBackgroundSetting(int) override {}
    bool SizeVariationsOff() const override { return false; }
    bool OpacityVariationsOff() const override { return false; }
    void SetSizeVariationsOff(bool) override {}
    void SetOpacityVariationsOff(bool) override {}
    bool CanAddPreset() const override { return false; }
    void AddPreset() override {}
    bool CanDeleteCurrentPreset() const override { return false; }
    void DeleteCurrentPreset() override {}
    void RefreshBrushOverlays() override {}
    // A bar 500 DIPs wide: the popup is 500 x 235.
    DoubleRect AnchorFrameDips() const override { return {250.0, 640.0, 750.0, 700.0}; }
    double NowSeconds() const override { return 0.0; }

    std::shared_ptr<PaintSpec> preset = std::make_shared<PaintSpec>();
};

struct PreviewFixture : bench::HeadlessOverlayHub {
    PreviewFixture() : HeadlessOverlayHub(kWindowWidth, kWindowHeight) {
        std::lock_guard lock(base->Resources()->Device().GPUMutex());
        popup = StrokePreviewPopup::Make(nullptr, base->Resources(), host);
        popup->CreateDeviceResources();
        popup->HandleDpiChanged();
        popup->Show();
        Frame();  // the first paint makes the textures and the shaders' variants
        WritePoints();
    }
    // The samples the preview paints, for the comparison's peer
    // (TAMBORELLE_PREVIEW_POINTS names the file; "x y pressure" a line).
    void WritePoints() const {
        const char* path = std::getenv("TAMBORELLE_PREVIEW_POINTS");
        if (path == nullptr) {
            return;
        }
        const DoubleRect& f = popup->CurrentLayout().framePixels;
        const double left = std::floor(f.left) - 1.0;
        const double top = std::floor(f.top) - 1.0;
        if (std::FILE* out = std::fopen(path, "w")) {
            for (const PointerSample& s :
                 FitStrokePreviewPath(f.Width(), f.Height(), f.Center().x - left, f.Center().y - top)) {
                std::fprintf(out, "%.4f %.4f %.4f\n", s.Data.Position.x, s.Data.Position.y,
                             static_cast<double>(s.Data.Pressure));
            }
            std::fclose(out);
        }
    }
    void Frame() {
        GPUContext& context = *base->Resources()->Device().ImmediateContext();
        context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                                static_cast<int>(target->Height()));
        popup->UpdateRenderState();
        popup->Render(context);
        glFinish();
    }
    std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>();
    std::shared_ptr<StrokePreviewPopup> popup;
};

PreviewFixture& Shared() {
    static PreviewFixture* fixture = new PreviewFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_StrokePreviewRepaint(benchmark::State& state) {
    PreviewFixture& f = Shared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    const std::uint32_t before = f.popup->StrokeRenders();
    // Ever new values (the popup keeps its last few strokes: a value seen
    // again would show its kept picture).
    static int step = 0;
    for (auto _ : state) {
        f.popup->SetValueFromSlider(2, 0.4 + 0.5 * static_cast<double>(step++ % 1000) / 1000.0);
        f.Frame();
    }
    const auto painted = static_cast<double>(f.popup->StrokeRenders() - before);
    state.counters["paints_per_frame"] = painted / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StrokePreviewRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slider stepped back and forth between two values: each frame shows a
// kept stroke and paints only the controls again.
void BM_StrokePreviewRevisit(benchmark::State& state) {
    PreviewFixture& f = Shared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    int step = 0;
    f.popup->SetValueFromSlider(2, 0.35);
    f.Frame();
    f.popup->SetValueFromSlider(2, 0.3);
    f.Frame();
    const std::uint32_t before = f.popup->StrokeRenders();
    for (auto _ : state) {
        f.popup->SetValueFromSlider(2, (step++ % 2) == 0 ? 0.35 : 0.3);
        f.Frame();
    }
    state.counters["paints_per_frame"] =
        static_cast<double>(f.popup->StrokeRenders() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StrokePreviewRevisit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StrokePreviewDragFrame(benchmark::State& state) {
    PreviewFixture& f = Shared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    const std::uint32_t before = f.popup->StrokeRenders();
    int step = 0;
    for (auto _ : state) {
        f.popup->OnRepositionMoved({(step++ % 2) == 0 ? 1.0 : -1.0, 0.0});
        f.Frame();
    }
    state.counters["paints_per_frame"] =
        static_cast<double>(f.popup->StrokeRenders() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StrokePreviewDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StrokePreviewIdleFrame(benchmark::State& state) {
    PreviewFixture& f = Shared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    for (auto _ : state) {
        f.Frame();
    }
}
BENCHMARK(BM_StrokePreviewIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
