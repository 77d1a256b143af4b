// Dab throughput and stroke time of the colour brush applicator on the
// headless GL device: one scripted 1,000-sample stroke across a 2048 x 2048
// RGBA8 layer with round tips of 10, 50 and 200 pixels, hardness 0.5 and 1,
// spacing 0.05, drawn at once (immediate context) and waited for. Shader
// compilation and the stroke's first resources are made before timing.
//
// The fair stroke (BM_FairStroke, the side of bench/compare's comparison with
// libmypaint): a round tip of radius 5, 20, 60 or 150, hardness 1, spacing 10 %
// of the diameter, 1 or 3 laps of 1,000 samples across a 4096 x 4096 RGBA8
// layer (the path of bench/compare/mypaint_brush_stroke.c), flushed once, every
// 4 samples or every sample. The set-up (the applicator made and the stroke
// begun, its textures included) and the stroke (to its end and the finished
// GPU work) are timed apart, the stroke also in the process's CPU time (the
// driver's threads included); one untimed stroke first pays the first-use
// costs. The painted pixels (alpha above one half) are counted after the last
// run.
//
// Stroke latency: the same stroke fed one sample at a time, each sample drawn
// and composited into the layer (FlushNow) and waited for; the median and the
// 99th percentile of those per-sample times, against one 60 Hz frame; and the
// same through each stencil snapper (BM_SnappedStrokeLatency), and with
// rotational symmetry of 8 about the layer's middle against none
// (BM_SymmetricStrokeLatency).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "core/SymmetryParams.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "input/stencil/StencilModel.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "paint/StrokeBuffer.h"
#include "paint/StrokeTexturePool.h"
#include "paint/TargetStrokePage.h"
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
    }
    // The 2048 x 2048 layer, made at its first use (the page memory figure has none).
    const std::shared_ptr<GPUTexture2D>& Layer() {
        if (!layer) {
            std::lock_guard lock(base->Resources()->Device().GPUMutex());
            layer = GPUTexture2D::MakeRenderable(kSide, kSide, GPUPixelFormat::RGBA8, 1, RGBColorSpace{},
                                                 base->Resources());
        }
        return layer;
    }
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;

  private:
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

// The stroke painted by a new applicator from make at every iteration.
void TimeDabStrokes(benchmark::State& state,
                    const std::function<std::shared_ptr<BrushColorApplicator>()>& make) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    const std::vector<PointerSample> stroke = Stroke();
    const std::vector<PointerSample> middle(stroke.begin() + 1, stroke.end() - 1);
    auto applicator = make();
    std::int64_t dabs = 0;
    std::int64_t passes = 0;
    double dabSeconds = 0.0;  // the dabs drawn and waited for, before the stroke's end
    for (auto _ : state) {
        state.PauseTiming();
        applicator = make();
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

void BM_DabStroke(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    const auto spec = RoundBrush(state.range(0), state.range(1));
    TimeDabStrokes(state, [&] {
        return BrushColorApplicator::MakeForTarget(f.Layer(), spec, f.base->Resources(),
                                                   f.base->Resources()->Device().ImmediateContext(),
                                                   JitterProvider::Make(), ToolType::Brush, false, false);
    });
}

// The same stroke on a page, without and with a visible mask shape (a soft
// circle across the stroke's path, paint kept outside it): the mask pass's cost.
void BM_MaskedDabStroke(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    const auto spec = RoundBrush(50, 50);
    BrushApplicatorOptions options;
    options.snapping = true;
    if (state.range(0) != 0) {
        options.mask.visible = true;
        options.mask.kind = FrisketParams::kCircle;
        options.mask.centreX = 1024.0f;
        options.mask.centreY = 1024.0f;
        options.mask.width = 600.0f;
        options.mask.feather = 40.0f;
        options.mask.clipMode = 1;
    }
    TimeDabStrokes(state, [&] {
        return BrushColorApplicator::MakeForPage(std::make_shared<TargetStrokePage>(f.Layer()), spec,
                                                 f.base->Resources(),
                                                 f.base->Resources()->Device().ImmediateContext(),
                                                 JitterProvider::Make(), options, ToolType::Brush);
    });
}

BENCHMARK(BM_MaskedDabStroke)
    ->ArgNames({"mask"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_DabStroke)
    ->ArgNames({"diameter", "hardness%"})
    ->ArgsProduct({{10, 50, 200}, {50, 100}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr std::uint32_t kFairSide = 4096;
constexpr int kFairSamplesPerLap = 1000;

// Sample i of lap `lap`: odd laps run back.
PointerSample FairSample(int lap, int i) {
    double t = static_cast<double>(i) / (kFairSamplesPerLap - 1);
    if (lap % 2 == 1) {
        t = 1.0 - t;
    }
    PointerSample s;
    s.Data.Position = {0.05 * kFairSide + 0.9 * kFairSide * t,
                       0.5 * kFairSide + 0.35 * kFairSide * std::sin(9.0 * t)};
    s.Data.DeviceKind = PointerDeviceKind::Pen;
    return s;
}

std::shared_ptr<GPUTexture2D>& FairLayer(DabFixture& f) {
    static std::shared_ptr<GPUTexture2D> layer;
    if (!layer) {
        std::lock_guard lock(f.base->Resources()->Device().GPUMutex());
        layer = GPUTexture2D::MakeRenderable(kFairSide, kFairSide, GPUPixelFormat::RGBA8, 1, RGBColorSpace{},
                                             f.base->Resources());
    }
    return layer;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

std::int64_t PaintedPixels(GPUTexture2D& layer, GPUContext& immediate) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(layer.Width()) * layer.Height() * 4);
    layer.ReadPixels(immediate, pixels.data(), static_cast<std::uint64_t>(layer.Width()) * 4);
    std::int64_t painted = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        painted += pixels[i] > 127 ? 1 : 0;
    }
    return painted;
}

void BM_FairStroke(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    GPUContext& immediate = *hub.Device().ImmediateContext();
    const std::shared_ptr<GPUTexture2D>& layer = FairLayer(f);
    const auto radius = state.range(0);
    const auto flush = state.range(1);
    const auto laps = static_cast<int>(state.range(2));
    auto spec = RoundBrush(2 * radius, 100);
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Spacing = 0.1f; });
    std::vector<PointerSample> stroke;
    for (int lap = 0; lap < laps; ++lap) {
        for (int i = 0; i < kFairSamplesPerLap; ++i) {
            stroke.push_back(FairSample(lap, i));
        }
    }
    const std::vector<PointerSample> middle(stroke.begin() + 1, stroke.end() - 1);
    struct Times {
        double setUp = 0.0;   // wall seconds, the applicator made and the stroke begun
        double stroke = 0.0;  // wall seconds, the samples to the stroke's end and the finished GPU work
        double strokeCpu =
            0.0;  // the process's CPU seconds (every thread's, the driver's too) over the stroke
        std::int64_t dabs = 0;
    };
    const auto paintOnce = [&] {
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            layer->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, immediate);
            glFinish();
        }
        Times t;
        const auto start = std::chrono::steady_clock::now();
        auto applicator = BrushColorApplicator::MakeForTarget(
            layer, spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Brush, false, false);
        applicator->BeginStroke(stroke.front());
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        const auto begun = std::chrono::steady_clock::now();
        const double cpuBegun = ProcessCpuSeconds();
        if (flush == 0) {
            applicator->AddSamples(middle);
        } else {
            for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
                applicator->AddSample(stroke[i]);
                if (i % static_cast<std::size_t>(flush) == 0) {
                    applicator->FlushNow();
                }
            }
        }
        applicator->EndStroke(stroke.back());
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        const auto end = std::chrono::steady_clock::now();
        t.strokeCpu = ProcessCpuSeconds() - cpuBegun;
        t.setUp = std::chrono::duration<double>(begun - start).count();
        t.stroke = std::chrono::duration<double>(end - begun).count();
        t.dabs = applicator->StrokeDabCount();
        return t;
    };
    // The first stroke of a kind pays first-use costs (the driver's shader variants, the
    // stroke textures' first allocation) that a painter pays once a session: untimed.
    paintOnce();
    Times sum;
    for (auto _ : state) {
        const Times t = paintOnce();
        state.SetIterationTime(t.setUp + t.stroke);
        sum.setUp += t.setUp;
        sum.stroke += t.stroke;
        sum.strokeCpu += t.strokeCpu;
        sum.dabs += t.dabs;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["dabs/stroke"] = static_cast<double>(sum.dabs) / runs;
    state.counters["dabs/s"] = static_cast<double>(sum.dabs) / sum.stroke;
    state.counters["setup ms"] = 1e3 * sum.setUp / runs;
    state.counters["stroke ms"] = 1e3 * sum.stroke / runs;
    state.counters["stroke cpu ms"] = 1e3 * sum.strokeCpu / runs;
    std::lock_guard lock(hub.Device().GPUMutex());
    state.counters["painted"] = static_cast<double>(PaintedPixels(*layer, immediate));
}

BENCHMARK(BM_FairStroke)
    ->ArgNames({"radius", "flush", "laps"})
    ->ArgsProduct({{5, 20, 60, 150}, {0, 4, 1}, {1, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The engine's memory on a 4096 x 3072 RGBA8 page: STROKES (environment,
// default 0) strokes of radius 20, one lap, flushed every 4 samples, in one
// run; bench/compare reads the process's peak resident memory.
void BM_PageMemory(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    const char* count = std::getenv("STROKES");
    const int strokes = count != nullptr ? std::atoi(count) : 0;
    std::shared_ptr<GPUTexture2D> page;
    {
        std::lock_guard lock(hub.Device().GPUMutex());
        page = GPUTexture2D::MakeRenderable(4096, 3072, GPUPixelFormat::RGBA8, 1, RGBColorSpace{},
                                            f.base->Resources());
        page->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 1.0f, *hub.Device().ImmediateContext());
    }
    const auto spec = RoundBrush(40, 100);
    for (auto _ : state) {
        for (int s = 0; s < strokes; ++s) {
            auto applicator = BrushColorApplicator::MakeForTarget(
                page, spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
                ToolType::Brush, false, false);
            // Each stroke a little lower on the page than the last.
            auto at = [s](int i) {
                PointerSample sample = FairSample(0, i);
                sample.Data.Position.y = sample.Data.Position.y * 0.75 + 7.0 * (s % 50);
                return sample;
            };
            applicator->BeginStroke(at(0));
            for (int i = 1; i + 1 < kFairSamplesPerLap; ++i) {
                applicator->AddSample(at(i));
                if (i % 4 == 0) {
                    applicator->FlushNow();
                }
            }
            applicator->EndStroke(at(kFairSamplesPerLap - 1));
        }
        std::lock_guard lock(hub.Device().GPUMutex());
        glFinish();
    }
    state.counters["strokes"] = strokes;
}

BENCHMARK(BM_PageMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Stroke set-up on a page size no stroke has painted at yet (4096 x 3072
// RGBA8): strokes 1 to 10 of radius 20 in a row, each timed from the
// applicator's making to its BeginStroke's return ("setup") and on to its first
// dab queued (the next sample added and flushed, not waited for: "first dab");
// the rest of each stroke is drawn and waited for untimed. Stroke 1 makes the
// stroke textures, the later ones take them from the pool.
void BM_StrokeSetUp(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    std::shared_ptr<GPUTexture2D> page;
    {
        std::lock_guard lock(hub.Device().GPUMutex());
        page = GPUTexture2D::MakeRenderable(4096, 3072, GPUPixelFormat::RGBA8, 1, RGBColorSpace{},
                                            f.base->Resources());
        page->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 1.0f, *hub.Device().ImmediateContext());
        // Each form starts from a pool without the page's textures; the
        // second has them made as the program's render loop makes them when
        // the page opens, before its first stroke.
        StrokeTexturePool::Shared().Release(hub);
        if (state.range(0) != 0) {
            PrepareStrokeTextures(f.base->Resources(), page->Width(), page->Height(), page->Format(),
                                  page->ColorSpace());
        }
        glFinish();
    }
    const auto spec = RoundBrush(40, 100);
    constexpr int kStrokes = 10;
    std::vector<double> setUp(kStrokes, 0.0);
    std::vector<double> firstDab(kStrokes, 0.0);
    using Ms = std::chrono::duration<double, std::milli>;
    for (auto _ : state) {
        for (int s = 0; s < kStrokes; ++s) {
            auto at = [s](int i) {
                PointerSample sample = FairSample(0, i);
                sample.Data.Position.y = sample.Data.Position.y * 0.75 + 40.0 * s;
                return sample;
            };
            const auto start = std::chrono::steady_clock::now();
            auto applicator = BrushColorApplicator::MakeForTarget(
                page, spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
                ToolType::Brush, false, false);
            applicator->BeginStroke(at(0));
            const auto begun = std::chrono::steady_clock::now();
            applicator->AddSample(at(1));
            applicator->FlushNow();
            const auto queued = std::chrono::steady_clock::now();
            setUp[static_cast<std::size_t>(s)] = Ms(begun - start).count();
            firstDab[static_cast<std::size_t>(s)] = Ms(queued - begun).count();
            for (int i = 2; i + 1 < 200; ++i) {
                applicator->AddSample(at(i));
            }
            applicator->EndStroke(at(199));
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
    }
    for (const int s : {1, 2, 10}) {
        state.counters["setup" + std::to_string(s) + " ms"] = setUp[static_cast<std::size_t>(s - 1)];
        state.counters["first dab" + std::to_string(s) + " ms"] = firstDab[static_cast<std::size_t>(s - 1)];
    }
}

BENCHMARK(BM_StrokeSetUp)->ArgName("prepared")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One stroke fed sample by sample: each middle sample (move) drawn,
// composited into the layer and waited for, its time in latencies; the
// stroke's whole time is the iteration's.
template <typename Press, typename Move, typename Release>
void TimeStrokeSamples(benchmark::State& state, GPUResources& hub, BrushColorApplicator& applicator,
                       const std::vector<PointerSample>& stroke, std::vector<double>& latencies,
                       Press&& press, Move&& move, Release&& release) {
    const auto strokeStart = std::chrono::steady_clock::now();
    press(stroke.front());
    for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        move(stroke[i]);
        applicator.FlushNow();
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    release(stroke.back());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - strokeStart).count());
}

// The median and the 99th percentile of the per-sample times, beside one 60 Hz frame.
void ReportLatencies(benchmark::State& state, std::vector<double>& latencies) {
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))];
    };
    state.counters["median ms"] = at(0.5);
    state.counters["p99 ms"] = at(0.99);
    state.counters["frame ms"] = 1000.0 / 60.0;
}

// The stroke fed sample by sample straight into an applicator with the
// symmetry given; the per-sample times reported.
void RunStrokeLatency(benchmark::State& state, const std::shared_ptr<PaintSpec>& spec,
                      const SymmetryParams& symmetry) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    const std::vector<PointerSample> stroke = Stroke();
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(kSamples) * 4);
    for (auto _ : state) {
        auto applicator = BrushColorApplicator::MakeForTarget(
            f.Layer(), spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Brush, false, false, symmetry);
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        TimeStrokeSamples(
            state, hub, *applicator, stroke, latencies,
            [&](const PointerSample& s) { applicator->BeginStroke(s); },
            [&](const PointerSample& s) { applicator->AddSample(s); },
            [&](const PointerSample& s) { applicator->EndStroke(s); });
    }
    ReportLatencies(state, latencies);
}

void BM_StrokeLatency(benchmark::State& state) {
    RunStrokeLatency(state, RoundBrush(state.range(0), 50), SymmetryParams{});
}

BENCHMARK(BM_StrokeLatency)
    ->ArgName("diameter")
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The stroke of BM_StrokeLatency (diameter 20) without symmetry (0) and with
// rotational symmetry of 8 about the layer's middle (1): seven copies of every dab.
void BM_SymmetricStrokeLatency(benchmark::State& state) {
    SymmetryParams symmetry;
    symmetry.enabled = state.range(0) != 0 ? 1 : 0;
    symmetry.kind = SymmetryParams::kRotational;
    symmetry.rotationalCopyCount = 8;
    symmetry.centerX = symmetry.centerY = static_cast<float>(kSide) / 2.0f;
    RunStrokeLatency(state, RoundBrush(20, 50), symmetry);
}

BENCHMARK(BM_SymmetricStrokeLatency)
    ->ArgName("rotational8")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

}  // namespace

namespace {

// Snapped stroke latency: the stroke of BM_StrokeLatency through the stencil's
// snapper (a circle of radius 600 about the layer's middle, or an upright line
// through it; onto the shape, parallel or normal) into the applicator, each
// sample snapped, drawn, composited and waited for; unsnapped the same samples
// go to the applicator as they are. Median and 99th percentile per sample,
// against one 60 Hz frame.
class ApplicatorSink final : public PointerEventConsumer {
  public:
    explicit ApplicatorSink(BrushColorApplicator& applicator) : applicator_(applicator) {}
    bool IsStrokeConsumer() const override { return true; }
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef&) override {
        return applicator_.BeginStroke(s);
    }
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef&) override {
        applicator_.AddSample(s);
        return true;
    }
    bool OnReleased(const PointerSample& s, PointerEventConsumerRef&) override {
        return applicator_.EndStroke(s);
    }
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnMovedBatch(const PointerSamples&, PointerEventConsumerRef&) override { return true; }
    bool OnCanceled(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnCaptureLost(const PointerSample&, PointerEventConsumerRef&) override { return true; }
    bool OnExited(const PointerSample&, PointerEventConsumerRef&) override { return true; }

  private:
    BrushColorApplicator& applicator_;
};

void BM_SnappedStrokeLatency(benchmark::State& state) {
    DabFixture& f = SharedDabFixture();
    GPUResources& hub = *f.base->Resources();
    const auto spec = RoundBrush(20, 50);
    std::vector<PointerSample> stroke = Stroke();
    stroke.front().Data.EventKind = PointerEventKind::Pressed;
    for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
        stroke[i].Data.EventKind = PointerEventKind::ContactMove;
        stroke[i].Data.IsInContact = true;
    }
    stroke.back().Data.EventKind = PointerEventKind::Released;
    const bool circle = state.range(0) == 0;
    const auto behaviour = static_cast<std::int32_t>(state.range(1));
    StencilParams stencil;
    stencil.Kind = static_cast<std::int32_t>(circle ? StencilKind::Circle : StencilKind::Line);
    stencil.CentreX = kSide / 2.0f;
    stencil.CentreY = kSide / 2.0f;
    stencil.Width = 600.0f;
    stencil.Visible = 1;
    stencil.SnapBehavior = std::max(behaviour, 0);
    StencilViewState view;
    view.pageWidth = kSide;
    view.pageHeight = kSide;
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(kSamples) * 4);
    for (auto _ : state) {
        auto applicator = BrushColorApplicator::MakeForTarget(
            f.Layer(), spec, f.base->Resources(), hub.Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Brush, false, false);
        // Unsnapped (-1): straight to the applicator.
        const PointerEventSnapperRef snapper =
            behaviour < 0 ? nullptr : MakeStencilSnapper(stencil, view, nullptr, 4);
        PointerEventConsumerRef sink = std::make_shared<ApplicatorSink>(*applicator);
        PointerEventConsumerRef binding;
        const auto feed = [&](const PointerSample& s) {
            if (snapper) {
                binding = sink;
                snapper->Snap(s, sink, binding);
            } else if (s.Data.EventKind == PointerEventKind::Pressed) {
                sink->OnPressed(s, binding);
            } else if (s.Data.EventKind == PointerEventKind::Released) {
                sink->OnReleased(s, binding);
            } else {
                sink->OnMoved(s, binding);
            }
        };
        {
            std::lock_guard lock(hub.Device().GPUMutex());
            glFinish();
        }
        TimeStrokeSamples(state, hub, *applicator, stroke, latencies, feed, feed, feed);
    }
    ReportLatencies(state, latencies);
}

BENCHMARK(BM_SnappedStrokeLatency)
    ->ArgNames({"line", "snap"})
    ->ArgsProduct({{0, 1}, {-1, 0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

}  // namespace
