// Scrubbing a page's history with the dial: a 4096 x 4096 RGBA8 layer with
// 200 undo steps of one 256 x 256 tile each, the dial's Undo consumer over it,
// and rotation events paced at 60 a second, back through the whole history and
// forward again. For each event: the interface thread's CPU time (the consumer,
// the replay of the step) and the time from the event until the undone tile is
// in the layer's GPU texture (one pixel of it read back, so the GPU has done
// its work). The counters are the medians and 99th percentiles in
// milliseconds, against the 16.7 ms of a frame at 60 Hz. The compositing of
// the page into the window comes after this and is bench/engine's frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dial/RadialDialMenu.h"
#include "dial/UndoRadialMenuOverlay.h"
#include "dial/UndoSmoothingDialConsumers.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "layers/LayerRecord.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "undo/UndoSupervisor.h"

namespace {

using namespace tamborelle;
namespace fs = std::filesystem;

constexpr std::int32_t kSide = 4096;
constexpr std::int32_t kTile = 256;
constexpr std::uint32_t kSteps = 200;

// The consumer's history straight over the page's supervisor, as the viewer's
// undo and redo reach it.
class SupervisorHistory final : public UndoHistory {
  public:
    SupervisorHistory(std::shared_ptr<UndoSupervisor> undo, std::shared_ptr<GPUContext> context)
        : undo_(std::move(undo)), context_(std::move(context)) {}
    bool Counts(std::uint32_t& undoable, std::uint32_t& redoable) override {
        const std::uint64_t count = undo_->RecordCount();
        const std::uint64_t undone = std::min(undo_->UndoneCount(), count);
        undoable = static_cast<std::uint32_t>(count - undone);
        redoable = static_cast<std::uint32_t>(undone);
        return true;
    }
    void Undo() override { undo_->Undo(context_); }
    void Redo() override { undo_->Redo(context_); }

  private:
    std::shared_ptr<UndoSupervisor> undo_;
    std::shared_ptr<GPUContext> context_;
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void BM_UndoScrub200StepsAt60EventsPerSecond(benchmark::State& state) {
    const fs::path folder = fs::current_path() / "undo-scrub-bench";
    fs::create_directories(folder);
    // Never destroyed: the driver tears itself down at exit first.
    static auto* device = new std::shared_ptr<platform::GLDevice>(platform::GLDevice::CreateHeadless());
    static auto* base = new DirectXBase([] { return *device; });
    static const bool started = [] {
        base->Initialize({0, 0, 64, 64}, 96.0f);
        return true;
    }();
    (void)started;
    const std::shared_ptr<GPUResources> hub = base->Resources();
    std::lock_guard gpu(hub->Device().GPUMutex());
    const std::shared_ptr<GPUContext> context = hub->Device().ImmediateContext();
    const auto layer = PixelLayer::Create(1, kSide, kSide, GPUPixelFormat::RGBA8, RGBColorSpace(),
                                          LayerRecord(1, 0), folder, hub);
    const auto undo = UndoSupervisor::Create(1, kSide, kSide, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                                             RGBColorSpace(), false, nullptr, folder, hub, u"1.udo");
    const auto write = [&] {
        layer->Image()->GetGPUTextureForWriting(context);
        layer->Image()->DidWriteOnGPU(false);
    };
    write();
    undo->RecordLayerPixelChange(layer, nullptr, 0, context, LongRect{0, 0, kSide, kSide}, 1, 0,
                                 UndoRecordKind::kLayerPixels);
    undo->Reset();
    for (std::uint32_t i = 0; i < kSteps; ++i) {
        const std::int32_t x = static_cast<std::int32_t>(i % 16) * kTile;
        const std::int32_t y = static_cast<std::int32_t>(i / 16) * kTile;
        write();
        undo->RecordLayerPixelChange(layer, nullptr, 0, context, LongRect{x, y, x + kTile, y + kTile}, i + 2,
                                     0, UndoRecordKind::kLayerPixels);
    }
    state.counters["steps"] = static_cast<double>(undo->RecordCount());

    auto ring = UndoRadialMenuOverlay::Create({}, nullptr, nullptr);
    UndoRedoRadialDialEventConsumer consumer({}, ring, std::make_shared<SupervisorHistory>(undo, context));
    RadialDialMenu::ClassState().DialActivitySeen = true;
    consumer.OnSelected();
    // One event is one step of the history: a whole turn spans it.
    const double degrees = static_cast<double>(consumer.DegreesPerStep()) * 1.0001;

    // A one-pixel read-back texture of the layer's format, made at the first read.
    std::shared_ptr<platform::GLTexture> staging;

    std::vector<double> cpu;
    std::vector<double> latency;
    double direction = -1.0;
    int replayed = 0;
    int readBack = 0;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    auto next = Clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += period;
        const std::uint64_t undoneBefore = undo->UndoneCount();
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        consumer.OnRotationChanged(direction * degrees, false, nullptr);
        // The tile the step changed, read back from the GPU copy.
        const std::uint64_t step =
            direction < 0.0 ? undo->RecordCount() - undo->UndoneCount() : undo->RecordCount() - undoneBefore;
        const std::shared_ptr<GPUTexture2D> texture = layer->Image()->GPUTexture();
        if (texture && texture->GetTexture() && !staging) {
            platform::GLTextureDesc desc;
            desc.width = 1;
            desc.height = 1;
            desc.format = texture->GetTexture()->Format();
            desc.usage = platform::GLUsage::Staging;
            desc.cpuRead = true;
            desc.bind = {false, false};
            staging = hub->Device().D3DDevice()->CreateTexture(desc);
        }
        if (texture && texture->GetTexture() && staging) {
            const std::uint32_t tile = static_cast<std::uint32_t>(std::min<std::uint64_t>(step, kSteps - 1));
            const std::uint32_t x = (tile % 16) * kTile + kTile / 2;
            const std::uint32_t y = (tile / 16) * kTile + kTile / 2;
            const platform::GLBox box{x, y, 0, x + 1, y + 1, 1};
            hub->Device().D3DContext()->CopySubresourceRegion(staging, 0, 0, 0, texture->GetTexture(), 0,
                                                              &box);
            benchmark::DoNotOptimize(
                hub->Device().D3DContext()->Map(staging, platform::GLMapMode::Read).data);
            hub->Device().D3DContext()->Unmap(staging);
            ++readBack;
        }
        cpu.push_back(ThreadCpuMs() - cpuStart);
        latency.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        replayed += undo->UndoneCount() != undoneBefore ? 1 : 0;
        if (undo->UndoneCount() == undoneBefore) {
            direction = -direction;  // an end of the history: back the other way
        }
    }
    // Events that replayed a step, and those whose pixels were read back from the GPU copy.
    state.counters["replayed"] = replayed;
    state.counters["read_back"] = readBack;
    state.counters["cpu_ms_median"] = Percentile(cpu, 0.5);
    state.counters["cpu_ms_p99"] = Percentile(cpu, 0.99);
    state.counters["event_to_pixels_ms_median"] = Percentile(latency, 0.5);
    state.counters["event_to_pixels_ms_p99"] = Percentile(latency, 0.99);
    RadialDialMenu::ClassState().DialActivitySeen = false;
}
BENCHMARK(BM_UndoScrub200StepsAt60EventsPerSecond)
    ->Iterations(402)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
