// Compositing a 4096 x 4096 page of 20 RGBA8 layers: a 256 x 256 stroke
// recomposited through the cached route, a full recomposite, and the same full
// composite by the CPU blend reference on one thread, in the same run. Set
// LP_NUM_THREADS to fix llvmpipe's rendering threads, and TAMBORELLE_PACKAGE_DIR
// to the assets folder so that the shaders load.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "layers/CPULayerCompositing.h"
#include "layers/LayerCompositor.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

// One fixture, built on first use, serves all three benchmarks. Its constructor fills the layers
// and lists them twice, as GPU inputs and as raw buffers for the CPU reference, so both routes
// blend the same pixels, modes and opacities. It also draws one whole-page composite before any
// timing. The GPU benchmarks then mark an area dirty, call UpdateComposite and end each pass with
// Finish, while the CPU one works straight from the raw buffers.
constexpr std::int32_t kPageSide = 4096;
constexpr int kLayers = 20;
// Indexed by i % 10, so layers 10 to 19 repeat the modes of layers 0 to 9, and 8 of the 20 layers
// use mode 0.
constexpr std::uint32_t kModes[] = {0, 1, 2, 0, 5, 0, 8, 3, 0, 14};

struct CompositingFixture {
    CompositingFixture() {
        device = platform::GLDevice::CreateHeadless();
        // The lambda reads the device member through this, so the fixture must stay at one
        // address.
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        GPUResources& hub = *base->Resources();
        // Every shader of the package, the background ones as the renderer has them loaded.
        platform::SyncWait(hub.LoadDeferredShadersAsync());
        // Held in a member of a fixture that is never deleted, so the thread that first asks for
        // the fixture keeps the GPU mutex through every benchmark; none of them locks it again.
        lock = std::unique_lock(hub.Device().GPUMutex());
        hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, true);
        hub.Readiness().Set(GPUReadyFlag::FullStackCompositingLoaded, true);
        // Fixed figures, so the compositor is not given the machine's own; 32 layers a pass is
        // more than the 20 used here.
        hub.Capabilities().SetLayersPerCompositingPass(32);
        hub.Capabilities().SetSystemMemory(16'000'000'000);
        hub.Capabilities().SetUsableVideoMemory(8'000'000'000);
        context = hub.Device().ImmediateContext();
        page = CompositePage{kPageSide, kPageSide, GPUPixelFormat::RGBA8, RGBColorSpace{}, base->Resources()};
        for (int i = 0; i < kLayers; ++i) {
            auto image = Make();
            image->AdviseWillReadOnCPUAsync(context);
            const PixelBuffer& buffer = image->CPUImage()->Buffer();
            for (std::uint64_t j = 0; j < buffer.ByteSize(); ++j) {
                // The product is 64 bits wide and the cast keeps its bits 24 to 31: in layer 0,
                // byte 2 gives 5308871522 >> 24 = 316, stored as 60. Layer i holds layer 0's
                // pattern moved by 977 * i bytes, so no two layers are alike. Alpha bytes vary
                // like the colours.
                buffer.Data()[j] = static_cast<std::uint8_t>((j + 977u * i) * 2654435761u >> 24);
            }
            // The bytes were changed through a bare pointer, so the image has to be told before it
            // is brought to the GPU.
            image->DidWriteOnCPU(false);
            image->BlockingWillWriteOnGPU(context);
            inputs.push_back({true, i % 3 == 0 ? 0.7f : 1.0f, kModes[i % 10], image});
            // Only a pointer into the image's buffer is kept here; the shared pointer in inputs
            // keeps that image alive.
            cpu.push_back({buffer.Data(), image->RowBytes(), kModes[i % 10], inputs.back().opacity, true});
        }
        composite = Make();
        composite->BlockingWillWriteOnGPU(context);
        // Drawn once untimed, so the stroke benchmark starts from a finished page and adds just
        // its own rectangle.
        compositor.MarkWholePageDirty(kPageSide, kPageSide);
        compositor.UpdateComposite(page, inputs, kCurrent, composite, false, false, context);
        cpuOut.resize(std::size_t{4} * kPageSide * kPageSide);
    }
    std::shared_ptr<VirtualCPUGPUImage> Make() {
        return VirtualCPUGPUImage::Create(kPageSide, kPageSide, true, false, false, GPUPixelFormat::RGBA8,
                                          RGBColorSpace(), TARGBColor(0, 0, 0, 0), platform::StorageFolder{},
                                          u"b.raw", base->Resources());
    }
    // Waits for the GPU so that the time covers the drawing.
    void Finish() {
        // glFinish waits only for commands already issued to GL, so whatever the context may still
        // hold has to be flushed first.
        context->GetDeviceContext().Flush();
        glFinish();
    }

    static constexpr std::uint64_t kCurrent = 12;
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::unique_lock<GPUDeviceMutex> lock;
    std::shared_ptr<GPUContext> context;
    CompositePage page;
    std::vector<CompositeLayerInput> inputs;
    std::vector<CPUCompositeLayer> cpu;
    std::vector<std::uint8_t> cpuOut;
    std::shared_ptr<VirtualCPUGPUImage> composite;
    LayerCompositor compositor;
};

CompositingFixture& SharedCompositingFixture() {
    static CompositingFixture* fixture =
        new CompositingFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_CachedStrokeRecomposite(benchmark::State& state) {
    CompositingFixture& f = SharedCompositingFixture();
    for (auto _ : state) {
        // Added again in every pass, because each update deals with the area marked before it. The
        // rectangle is 1256 - 1000 = 256 pixels a side, 1/256 of the page.
        f.compositor.AddDirtyRect({1000, 1000, 1256, 1256}, kPageSide, kPageSide);
        f.compositor.UpdateComposite(f.page, f.inputs, CompositingFixture::kCurrent, f.composite, false,
                                     false, f.context);
        f.Finish();
    }
}
BENCHMARK(BM_CachedStrokeRecomposite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_FullRecompositeGPU(benchmark::State& state) {
    CompositingFixture& f = SharedCompositingFixture();
    for (auto _ : state) {
        // Both calls are needed: the first keeps cached results from shortening the work, the
        // second gives the update the whole page to redraw.
        f.compositor.InvalidateCaches();
        f.compositor.MarkWholePageDirty(kPageSide, kPageSide);
        f.compositor.UpdateComposite(f.page, f.inputs, CompositingFixture::kCurrent, f.composite, false,
                                     false, f.context);
        f.Finish();
    }
    state.counters["passes"] = f.compositor.LastComposite().passes;
}
// Wall time, since llvmpipe draws on threads that the main thread's CPU time leaves out.
BENCHMARK(BM_FullRecompositeGPU)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_FullRecompositeCPUReference(benchmark::State& state) {
    CompositingFixture& f = SharedCompositingFixture();
    for (auto _ : state) {
        CompositeLayersOnCPU(f.cpu, kPageSide, kPageSide, {0, 0, kPageSide, kPageSide}, f.cpuOut.data(),
                             4u * kPageSide);
        benchmark::DoNotOptimize(f.cpuOut.data());
    }
}
BENCHMARK(BM_FullRecompositeCPUReference)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
