// The live transform of a 4096 x 3072 layer on llvmpipe: one step of a corner
// drag (a new placement, the page recomposited where the old and new placements
// lie) against recompositing the same page with no transform, an unchanged
// placement (nothing to recomposite), and the commit's wall time. Counters:
// the recomposited area and the union of the old and new placed bounds, in
// pixels. Set LP_NUM_THREADS=4 for llvmpipe's threads and
// TAMBORELLE_PACKAGE_DIR to the assets folder so that the shaders load.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace {
namespace transform_bench {

using namespace tamborelle;

constexpr std::int32_t kWidth = 4096;
constexpr std::int32_t kHeight = 3072;

double AreaOf(const DoubleRect& r) {
    return r.IsEmpty() ? 0.0 : (r.right - r.left) * (r.bottom - r.top);
}

DoubleRect Union(const DoubleRect& a, const DoubleRect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

struct TransformFixture {
    TransformFixture() {
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        GPUResources& hub = *base->Resources();
        platform::SyncWait(hub.LoadDeferredShadersAsync());
        lock = std::unique_lock(hub.Device().GPUMutex());
        context = hub.Device().ImmediateContext();
        folder = std::filesystem::temp_directory_path() / "tamborelle-transform-bench";
        std::filesystem::create_directories(folder);
        stack = LayerStack::Create(0, 0, 5, kWidth, kHeight, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                                   nullptr, TRGBColor(1, 1, 1), folder, base->Resources());
        stack->AddBlankLayerWithoutUndo(1000);
        stack->SetCurrentLayerIndex(0);
        stack->CreateBlankComposite();
        // A painted middle half of the layer: the content the transform lifts.
        std::vector<std::uint8_t> rows(std::size_t{kWidth} * kHeight * 4, 0);
        for (std::int32_t y = kHeight / 4; y < 3 * kHeight / 4; ++y) {
            for (std::int32_t x = kWidth / 4; x < 3 * kWidth / 4; ++x) {
                std::uint8_t* p = &rows[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 120;
                p[3] = 255;
            }
        }
        std::shared_ptr<PixelLayer> layer;
        {
            std::lock_guard stackLock(stack->Mutex());
            layer = stack->LayerAtLocked(0);
        }
        layer->Image()->CopyPixels(rows.data(), kWidth * 4, false);
        layer->Image()->BlockingWillWriteOnGPU(context);
        Recomposite(DoubleRect{0, 0, kWidth, kHeight});
    }
    ~TransformFixture() {
        stack.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Begin() {
        float opacity = 0;
        std::int32_t blend = 0;
        stack->BeginTransform(head, 7, context, opacity, blend, nullptr);
        placement = head.placement;
    }
    void Recomposite(const DoubleRect& area) {
        std::lock_guard stackLock(stack->Mutex());
        if (!area.IsEmpty()) {
            stack->AddDirtyRect(LongRect{static_cast<std::int32_t>(std::floor(area.left)),
                                         static_cast<std::int32_t>(std::floor(area.top)),
                                         static_cast<std::int32_t>(std::ceil(area.right)),
                                         static_cast<std::int32_t>(std::ceil(area.bottom))});
        }
        stack->UpdateComposite(false, false, context);
        glFinish();
    }
    // One step of a bottom-right corner drag: the top-left corner stays.
    DoubleRect DragStep(double step, DoubleRect& before) {
        LayerTransformPreview& preview = stack->TransformPreview();
        before = preview.Bounds();
        placement.scaleX += step;
        placement.scaleY += step;
        placement.centreX = head.rect.left + (head.rect.right - head.rect.left) / 2 * placement.scaleX;
        placement.centreY = head.rect.top + (head.rect.bottom - head.rect.top) / 2 * placement.scaleY;
        DoubleRect area;
        {
            std::lock_guard stackLock(stack->Mutex());
            preview.SetTransform(placement, 7, area, false);
        }
        Recomposite(area);
        return area;
    }

    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::unique_lock<GPUDeviceMutex> lock;
    std::shared_ptr<GPUContext> context;
    std::filesystem::path folder;
    std::shared_ptr<LayerStack> stack;
    TransformGeometryHead head;
    TransformParameters placement;
};

// Kept to the end of the process: the GPU mutex it holds was taken on the
// benchmarks' thread, which static destruction is not.
TransformFixture& SharedTransformFixture() {
    static TransformFixture* fixture = new TransformFixture;
    return *fixture;
}

void BM_PageWithoutTransform(benchmark::State& state) {
    TransformFixture& f = SharedTransformFixture();
    f.stack->TransformPreview().Reset();
    // What a corner-drag step dirties, recomposited with no transform.
    const DoubleRect area{kWidth / 4.0 - 2, kHeight / 4.0 - 2, 3 * kWidth / 4.0 + 24, 3 * kHeight / 4.0 + 20};
    for (auto _ : state) {
        f.Recomposite(area);
    }
    state.counters["recomposited px"] = AreaOf(area);
}
BENCHMARK(BM_PageWithoutTransform)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_CornerDragStep(benchmark::State& state) {
    TransformFixture& f = SharedTransformFixture();
    f.stack->TransformPreview().Reset();
    f.Begin();
    DoubleRect before;
    f.DragStep(0.002, before);  // the first step takes the saved copies
    double area = 0;
    double unionArea = 0;
    for (auto _ : state) {
        const DoubleRect recomposited = f.DragStep(0.002, before);
        area = AreaOf(recomposited);
        unionArea = AreaOf(Union(before, f.stack->TransformPreview().Bounds()));
    }
    state.counters["recomposited px"] = area;
    state.counters["union of bounds px"] = unionArea;
    f.stack->TransformPreview().Reset();
}
BENCHMARK(BM_CornerDragStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_UnchangedPlacement(benchmark::State& state) {
    TransformFixture& f = SharedTransformFixture();
    f.stack->TransformPreview().Reset();
    f.Begin();
    DoubleRect before;
    f.DragStep(0.002, before);
    double area = 0;
    for (auto _ : state) {
        area = AreaOf(f.DragStep(0.0, before));
    }
    state.counters["recomposited px"] = area;
    f.stack->TransformPreview().Reset();
}
BENCHMARK(BM_UnchangedPlacement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_Commit(benchmark::State& state) {
    TransformFixture& f = SharedTransformFixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.stack->TransformPreview().Reset();
        f.Begin();
        DoubleRect before;
        f.DragStep(0.05, before);
        state.ResumeTiming();
        std::lock_guard stackLock(f.stack->Mutex());
        f.stack->TransformPreview().Commit(f.base->Resources(), f.context);
        glFinish();
    }
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace transform_bench
}  // namespace
