// Dab throughput and stroke time of the colour brush applicator on the
// headless GL device: one scripted 1,000-sample stroke across a 2048 x 2048
// RGBA8 layer with round tips of 10, 50 and 200 pixels, hardness 0.5 and 1,
// spacing 0.05, drawn at once (immediate context) and waited for. Shader
// compilation and the stroke's first resources are made before timing.
//
// Stroke latency: the same stroke fed one sample at a time, each sample drawn
// and composited into the layer (FlushNow) and waited for; the median and the
// 99th percentile of those per-sample times, against one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

constexpr std::uint32_t kSide = 2048;
constexpr int kSamples = 1000;

struct DabFixture {
    DabFixture() {
        setenv("TAMBORELLE_PACKAGE_DIR", TAMBORELLE_BENCH_ASSETS, 0);
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        platform::SyncWait(base->Resources()->LoadDeferredShadersAsync());
        std::lock_guard lock(base->Resources()->Device().GPUMutex());
        layer = GPUTexture2D::MakeRenderable(kSide, kSide, GPUPixelFormat::RGBA8, 1, RGBColorSpace{},
                                             base->Resources());
    }
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<GPUTexture2D> layer;
};

DabFixture& SharedDabFixture() {
    static DabFixture* fixture = new DabFixture();  // the driver tears itself down at exit first
    return *fixture;
}

std::vector<PointerSample> Stroke() {
    std::vector<PointerSample> samples;
    for (int i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / (kSamples - 1);
        PointerSample s;
        s.Data.Position = {150.0 + 1750.0 * t, 1024.0 + 700.0 * std::sin(9.0 * t)};
        s.Data.DeviceKind = PointerDeviceKind::Pen;
        samples.push_back(s);
    }
    return samples;
}

std::shared_ptr<PaintSpec> RoundBrush(std::int64_t diameter, std::int64_t hardnessPercent) {
    auto spec = std::make_shared<PaintSpec>();
    spec->SetShape(BaseBrushShape::CopyOfDefault());
    spec->UpdateParams([&](PaintSpecParameters& params) {
        params.Mode = 0;
        params.DiamVariesWithPressure = false;
        params.FeatherVariesWithPressure = false;
        params.PenetrationVariesWithPressure = false;
    });
    spec->Shape()->UpdateParams([&](BrushShapeParameters& shape) {
        shape.Diameter = static_cast<float>(diameter);
        shape.Feather = hardnessPercent == 100 ? 0.0f : 0.5f;
        shape.Spacing = 0.05f;
        shape.MinSpacing = 0.25f;
    });
    return spec;
}

void BM_DabStroke(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    const auto spec = RoundBrush(state.range(0), state.range(1));
    const std::vector<PointerSample> stroke = Stroke();
    const std::vector<PointerSample> middle(stroke.begin() + 1, stroke.end() - 1);
    auto applicator = BrushColorApplicator::MakeForTarget(
        f.layer, spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
        ToolType::Brush, false, false);
    std::int64_t dabs = 0;
    std::int64_t passes = 0;
    double dabSeconds = 0.0;  // the dabs drawn and waited for, before the stroke's end
    for (auto _ : state) {
        state.PauseTiming();
        applicator = BrushColorApplicator::MakeForTarget(
            f.layer, spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Brush, false, false);
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        applicator->BeginStroke(stroke.front());
        applicator->AddSamples(middle);
        applicator->FlushNow();
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        dabSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        applicator->EndStroke(stroke.back());
        std::lock_guard lock(hub.Device().GPUMutex());
        glFinish();
        state.PauseTiming();
        dabs += applicator->StrokeDabCount();
        passes += applicator->StrokePassCount();
        state.ResumeTiming();
    }
    state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
    state.counters["dabs/stroke"] = static_cast<double>(dabs) / static_cast<double>(state.iterations());
    // The share of the stroke's time spent before its end (the rest is the
    // end's composite of the stroke buffer over the layer).
    state.counters["passes/stroke"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["dab ms"] = 1e3 * dabSeconds / static_cast<double>(state.iterations());
}

BENCHMARK(BM_DabStroke)
    ->ArgNames({"diameter", "hardness%"})
    ->ArgsProduct({{10, 50, 200}, {50, 100}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StrokeLatency(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    const auto spec = RoundBrush(state.range(0), 50);
    const std::vector<PointerSample> stroke = Stroke();
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(kSamples) * 4);
    for (auto _ : state) {
        auto applicator = BrushColorApplicator::MakeForTarget(
            f.layer, spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Brush, false, false);
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        const auto strokeStart = std::chrono::steady_clock::now();
        applicator->BeginStroke(stroke.front());
        for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            applicator->AddSample(stroke[i]);
            applicator->FlushNow();
            {
                std::lock_guard lock(hub.Device().GPUMutex());
                glFinish();
            }
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        applicator->EndStroke(stroke.back());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - strokeStart).count());
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))];
    };
    state.counters["median ms"] = at(0.5);
    state.counters["p99 ms"] = at(0.99);
    state.counters["frame ms"] = 1000.0 / 60.0;
}

BENCHMARK(BM_StrokeLatency)
    ->ArgName("diameter")
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

}  // namespace
