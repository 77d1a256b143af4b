// The on-canvas colour picker on the headless GL device (llvmpipe in the
// tests) in a 1920 x 1080 window at 96 DPI, the disc mode at its default size.
//
// BM_ColorPickerIdleFrame: a frame with nothing changed (texture_renders: how
// often the picker's own texture is drawn again; 0 when idle).
// BM_ColorPickerRingDragFrame: the hue ring dragged by a mouse at 120 events a
// second, two moves a frame at 60 frames a second, and the frame that
// follows: the colour set under the picker's lock, the well told after it, the
// picker's texture drawn again with the new constants and copied, and the GPU
// work waited for. CPU time is the interface and render work of the one
// thread; real time includes llvmpipe's rasterizer threads.
//
// Measured 2026-12-20 (taskset -c 10-13, Mesa llvmpipe, load average 32 from
// other builds and tests): idle frame 0.05 ms CPU (0.41 real), no texture
// drawn; ring-drag frame 0.16 ms CPU (1.8 real), the texture drawn once a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "HeadlessOverlayHub.h"
#include "core/color/ColorPalette.h"
#include "overlays/picker/HSVPicker.h"

namespace color_picker_bench {

using namespace tamborelle;

class BenchPickerHost final : public HSVPickerHost {
  public:
    std::shared_ptr<ColorPalette> Palette() const override { return palette; }
    void LeaveEraser() override {}
    void CountColorEdit() override {}
    void ShowSizeMenu(const DoublePoint&) override {}
    std::shared_ptr<ColorPalette> palette = ColorPalette::Create();
};

struct ColorPickerFixture : bench::HeadlessOverlayHub {
    ColorPickerFixture() : HeadlessOverlayHub(1920.0, 1080.0) {
        picker = HSVPicker::Make(nullptr, base->Resources(), std::make_shared<BenchPickerHost>());
        std::lock_guard lock(base->Resources()->Device().GPUMutex());
        picker->CreateDeviceResources();
        picker->SetMode(ColorPickerMode::HSBSpherical);
        picker->SetVisible(true);
        picker->SetCenter({960.0, 540.0});
        Frame();  // the first frame makes the shaders' buffers and the texture
    }
    void Frame() { HeadlessOverlayHub::Frame(*picker); }

    std::shared_ptr<HSVPicker> picker;
};

ColorPickerFixture& ColorPickerShared() {
    static ColorPickerFixture* fixture =
        new ColorPickerFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_ColorPickerIdleFrame(benchmark::State& state) {
    ColorPickerFixture& f = ColorPickerShared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    f.Frame();
    const std::uint64_t before = f.picker->TextureRenders();
    for (auto _ : state) {
        f.Frame();
    }
    state.counters["texture_renders"] =
        static_cast<double>(f.picker->TextureRenders() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColorPickerIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorPickerRingDragFrame(benchmark::State& state) {
    ColorPickerFixture& f = ColorPickerShared();
    std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
    const HSVPickerConstants constants = f.picker->Constants();
    const DoublePoint grab = HueMarkerPoint(constants, 0.0f);
    PointerEventConsumerRef consumer;
    if (!f.picker->OnPointerPressed(bench::MouseSampleAt(grab, PointerEventKind::Pressed), consumer) ||
        !consumer) {
        state.SkipWithError("the ring takes no press");
        return;
    }
    const std::uint64_t before = f.picker->TextureRenders();
    int step = 0;
    DoublePoint at = grab;
    for (auto _ : state) {
        for (int move = 0; move < 2; ++move) {
            ++step;
            at = HueMarkerPoint(constants, static_cast<float>((step % 360) / 360.0));
            PointerEventConsumerRef next = consumer;
            consumer->OnMoved(bench::MouseSampleAt(at, PointerEventKind::ContactMove), next);
        }
        f.Frame();
    }
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(bench::MouseSampleAt(at, PointerEventKind::Released), next);
    state.counters["texture_renders"] =
        static_cast<double>(f.picker->TextureRenders() - before) / static_cast<double>(state.iterations());
    state.counters["hue"] = f.picker->Color().hue;
}
BENCHMARK(BM_ColorPickerRingDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace color_picker_bench
