// Capturing the 64 tiles a stroke touched on a 4096 x 4096 RGBA8 layer (GPU
// read-back included) and undoing that stroke, each against a memcpy of the same
// bytes in the same run.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "layers/LayerRecord.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "undo/UndoSupervisor.h"

namespace {

using namespace tamborelle;
namespace fs = std::filesystem;

constexpr std::int32_t kSide = 4096;
// An 8 x 8 block of tiles.
const LongRect kStroke{512, 512, 512 + 8 * 256, 512 + 8 * 256};
constexpr std::uint64_t kStrokeBytes = 64ull * 256 * 256 * 4;

struct Fixture {
    Fixture() {
        folder = fs::current_path() / "undo-bench";
        fs::create_directories(folder);
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        std::lock_guard gpu(base->Resources()->Device().GPUMutex());
        layer = PixelLayer::Create(1, kSide, kSide, GPUPixelFormat::RGBA8, RGBColorSpace(), LayerRecord(1, 0),
                                   folder, base->Resources());
        undo = UndoSupervisor::Create(1, kSide, kSide, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                                      RGBColorSpace(), false, nullptr, folder, base->Resources(), u"1.udo");
        context = base->Resources()->Device().ImmediateContext();
        // The layer starts painted and GPU-resident with a CPU copy, as after its first capture.
        auto texture = layer->Image()->GetGPUTextureForWriting(context);
        layer->Image()->DidWriteOnGPU(false);
        undo->RecordLayerPixelChange(layer, nullptr, 0, context, LongRect{0, 0, kSide, kSide}, 1, 0,
                                     UndoRecordKind::kLayerPixels);
        // The pool is one large allocation whose pages the kernel hands out on first
        // write; a long session has written them all. Touch them here so that the
        // capture figures are the steady state (BM_MemcpyIntoFreshMemory shows what a
        // first write costs on this machine).
        {
            const PixelBuffer& rows = undo->Pool().LayerPool()->Buffer();
            std::memset(rows.Data(), 1, rows.ByteSize());
        }
        source.assign(kStrokeBytes, 7);
        target.assign(kStrokeBytes, 0);
    }
    void Stroke() {
        layer->Image()->GetGPUTextureForWriting(context);
        layer->Image()->DidWriteOnGPU(false);
    }

    fs::path folder;
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<PixelLayer> layer;
    std::shared_ptr<UndoSupervisor> undo;
    std::shared_ptr<GPUContext> context;
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> target;
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_CaptureStroke64Tiles(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard gpu(f.base->Resources()->Device().GPUMutex());
    for (auto _ : state) {
        f.Stroke();
        f.undo->RecordLayerPixelChange(f.layer, nullptr, 0, f.context, kStroke, 2, 0,
                                       UndoRecordKind::kLayerPixels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStrokeBytes));
}
BENCHMARK(BM_CaptureStroke64Tiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The capture and the memcpy of the same bytes in turns, so that both see the same
// load of a shared machine: the counters give each one's mean time and their ratio.
void BM_CaptureThenMemcpyInTurns(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture& f = Shared();
    std::lock_guard gpu(f.base->Resources()->Device().GPUMutex());
    Clock::duration capture{};
    Clock::duration copy{};
    for (auto _ : state) {
        const auto start = Clock::now();
        f.Stroke();
        f.undo->RecordLayerPixelChange(f.layer, nullptr, 0, f.context, kStroke, 2, 0,
                                       UndoRecordKind::kLayerPixels);
        const auto captured = Clock::now();
        std::memcpy(f.target.data(), f.source.data(), kStrokeBytes);
        benchmark::DoNotOptimize(f.target.data());
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        capture += captured - start;
        copy += copied - captured;
        state.SetIterationTime(std::chrono::duration<double>(copied - start).count());
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["capture_ms"] = ms(capture);
    state.counters["memcpy_ms"] = ms(copy);
    state.counters["ratio"] = ms(capture) / ms(copy);
}
BENCHMARK(BM_CaptureThenMemcpyInTurns)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoStroke64Tiles(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard gpu(f.base->Resources()->Device().GPUMutex());
    f.Stroke();
    f.undo->RecordLayerPixelChange(f.layer, nullptr, 0, f.context, kStroke, 2, 0,
                                   UndoRecordKind::kLayerPixels);
    for (auto _ : state) {
        if (!f.undo->Undo(f.context)) {
            state.SkipWithError("undo refused");
            return;
        }
        state.PauseTiming();
        f.undo->Redo(f.context);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStrokeBytes));
}
BENCHMARK(BM_UndoStroke64Tiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyStrokeBytes(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::memcpy(f.target.data(), f.source.data(), kStrokeBytes);
        benchmark::DoNotOptimize(f.target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStrokeBytes));
}
BENCHMARK(BM_MemcpyStrokeBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same copy into memory never written before (the first capture into a slot).
void BM_MemcpyIntoFreshMemory(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        // Straight from the kernel: the allocator would hand back the pages of the last round.
        void* fresh = mmap(nullptr, kStrokeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) {
            state.SkipWithError("no memory");
            return;
        }
        state.ResumeTiming();
        std::memcpy(fresh, f.source.data(), kStrokeBytes);
        benchmark::DoNotOptimize(fresh);
        benchmark::ClobberMemory();
        state.PauseTiming();
        munmap(fresh, kStrokeBytes);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStrokeBytes));
}
BENCHMARK(BM_MemcpyIntoFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
