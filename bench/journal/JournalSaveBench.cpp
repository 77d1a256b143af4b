// Saving a whole journal with every page dirty: 25 pages (TAMBORELLE_BENCH_PAGES)
// of three 4096 x 3072 RGBA8 layers each, written as a save writes them (each
// image to its temporary file, synced, renamed; the metadata last). The files
// stay in TAMBORELLE_BENCH_DIR/journal-bench (default: the current folder) for
// bench/compare/journal-save.sh, which times cp + sync of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "gpu/DirectXBase.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;
namespace fs = std::filesystem;

constexpr std::int32_t kWidth = 4096;
constexpr std::int32_t kHeight = 3072;
constexpr int kLayers = 3;

int PageCount() {
    const char* pages = std::getenv("TAMBORELLE_BENCH_PAGES");
    return pages ? std::max(1, std::atoi(pages)) : 25;
}

struct Fixture {
    Fixture() {
        const char* dir = std::getenv("TAMBORELLE_BENCH_DIR");
        folder = (dir ? fs::path(dir) : fs::current_path()) / "journal-bench";
        fs::remove_all(folder);
        fs::create_directories(folder);
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        journal = Journal::Create(u"bench", kWidth, kHeight, 1'700'000'000, folder, base->Resources);
        for (int p = 0; p < PageCount(); ++p) {
            journal->AddPage();
        }
        for (const Journal::PagePtr& page : journal->PagesSnapshot()) {
            for (int l = 1; l < kLayers; ++l) {
                std::lock_guard gpu(journal->GPUMutex());  // the layer's image is made on the GPU
                std::uint64_t id = 0;
                std::uint64_t position = 0;
                page->AddBlankLayer(1'700'000'000, id, position, u"layer");
            }
            std::lock_guard stackLock(page->layerStack->Mutex());
            for (const auto& layer : page->layerStack->layers) {
                images.push_back(layer->Image);
            }
        }
        // Distinct, incompressible-looking content in every layer.
        std::uint32_t seed = 1;
        for (const auto& image : images) {
            image->AdviseWillReadOnCPUAsync(nullptr);
            const PixelBuffer& buffer = image->CPUImage()->Buffer();
            for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
                seed = seed * 1664525u + 1013904223u;
                buffer.Data()[i] = static_cast<std::uint8_t>(seed >> 24);
            }
            bytes += buffer.ByteSize();
        }
    }
    fs::path folder;
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<Journal> journal;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> images;
    std::uint64_t bytes = 0;
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_SaveDirtyJournal(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& image : f.images) {
            image->DidWriteOnCPU(false);
        }
        f.journal->MarkChanged();
        state.ResumeTiming();
        f.journal->SaveAsync(true, f.base->Resources->ImmediateContext).Get();
    }
    if (f.journal->metadataWriteStatus.load() != 0) {
        state.SkipWithError("the metadata was not written");
    }
    state.counters["pages"] = PageCount();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_SaveDirtyJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
