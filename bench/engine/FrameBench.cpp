// One drawn frame of the program's page composer on the headless device: the
// render loop's RenderIfDirty and Present with the redraw flag raised, for the
// page sizes and layer counts of the frame-time goal, into a 1920x1080 back
// buffer. bench/compare/window_frame.sh sets it beside the same page in the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/BlankPageFrame.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {
namespace {

// One device for the whole run, as the program has; it is never destroyed (the
// driver tears itself down at exit).
std::shared_ptr<platform::GLDevice> BenchDevice() {
    static const std::shared_ptr<platform::GLDevice>* device =
        new std::shared_ptr<platform::GLDevice>(platform::GLDevice::CreateHeadless());
    return *device;
}

void BM_PageFrame(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    const auto layers = static_cast<std::int32_t>(state.range(2));
    std::shared_ptr<TamborelleRenderer> renderer = TamborelleRenderer::Create([] { return BenchDevice(); });
    renderer->Initialize({0, 0, 1920, 1080}, 96.0f);
    GPUResources& hub = *renderer->Resources();
    platform::SyncWait(hub.LoadDeferredShadersAsync());
    BlankPageSettings settings;
    settings.width = width;
    settings.height = height;
    settings.layers = layers;
    auto page = std::make_shared<BlankPageFrame>(renderer->Resources(), settings);
    renderer->SetComposer(page);
    // A one-pixel read-back waits until the GPU has drawn the frame.
    platform::GLTextureDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.format = hub.Device().BackBufferTargetView()->Format();
    desc.usage = platform::GLUsage::Staging;
    desc.cpuRead = true;
    desc.bind = {false, false};
    const std::shared_ptr<platform::GLTexture> staging = hub.Device().D3DDevice()->CreateTexture(desc);
    const platform::GLBox box{0, 0, 0, 1, 1, 1};
    const auto drawFrame = [&] {
        renderer->RequestRedraw();
        platform::TwoLock locks(renderer->RendererMutex(), hub.Device().GPUMutex());
        benchmark::DoNotOptimize(renderer->RenderIfDirty());
        const std::shared_ptr<platform::GLTexture> drawn = hub.Device().BackBufferTargetView();
        renderer->Present();
        hub.Device().D3DContext()->CopySubresourceRegion(staging, 0, 0, 0, drawn, 0, &box);
        benchmark::DoNotOptimize(hub.Device().D3DContext()->Map(staging, platform::GLMapMode::Read).data);
        hub.Device().D3DContext()->Unmap(staging);
    };
    // The first frame composites the new page's layers; the timed frames draw
    // the page as it stands, as the window's timed frames do.
    drawFrame();
    for (auto _ : state) {
        drawFrame();
    }
    renderer->SetComposer(nullptr);
    page.reset();
    renderer->Close();
}
BENCHMARK(BM_PageFrame)->Args({2048, 1536, 1})->Args({4096, 3072, 20})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle
