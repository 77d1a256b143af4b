// Opening the layers editor's list on a page of 20 layers of 4096 x 4096,
// each holding its own pixels: the list built from the page with every
// layer's thumbnail (120 x 110 over the page colour), the first time (cold:
// every thumbnail drawn) and again with nothing changed (warm: each layer's
// kept thumbnail reused; "pictures" counts the thumbnails published anew per
// opening and must be 0). The QML rows and their first frame are not in it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "../journal/BenchJournals.h"
#include "app/LayersEngineLink.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/layers/LayerThumbnails.h"

namespace tamborelle {
namespace {

constexpr std::int32_t kSide = 4096;
constexpr int kLayers = 20;

struct LayersPage {
    LayersPage() {
        folder = bench::FreshBenchFolder("layers-list-bench");
        journal = Journal::Create(u"layers", kSide, kSide, 1'700'000'000, folder, gpu.base->Resources());
        journal->AddPage();
        page = journal->PagesSnapshot().front();
        for (int l = 1; l < kLayers; ++l) {
            std::lock_guard lock(journal->GPUMutex());
            std::uint64_t id = 0;
            std::uint64_t position = 0;
            page->AddBlankLayer(1'700'000'000, id, position, u"layer");
        }
        std::vector<std::shared_ptr<VirtualCPUGPUImage>> images;
        {
            std::lock_guard stackLock(page->GetLayerStack()->Mutex());
            for (const auto& layer : page->GetLayerStack()->Layers()) {
                images.push_back(layer->Image());
            }
        }
        std::uint32_t seed = 7;
        for (const auto& image : images) {
            image->AdviseWillReadOnCPUAsync(nullptr);
            const PixelBuffer& buffer = image->CPUImage()->Buffer();
            for (std::uint64_t i = 0; i < buffer.ByteSize(); i += 4) {
                seed = seed * 1664525u + 1013904223u;
                std::memcpy(buffer.Data() + i, &seed, 4);
            }
            image->DidWriteOnCPU(false);
        }
        session =
            LayersEngineLink::SessionOf(journal, page, gpu.base->Resources()->Device().ImmediateContext());
    }
    bench::HeadlessDevice gpu;
    std::filesystem::path folder;
    std::shared_ptr<Journal> journal;
    Journal::PagePtr page;
    std::shared_ptr<pages::LayerPageSession> session;
};

LayersPage& Page() {
    static auto* page = new LayersPage();
    return *page;
}

void Open(benchmark::State& state) {
    LayersPage& p = Page();
    std::uint64_t published = pages::LayerThumbnails::PublishedCount();
    std::int64_t openings = 0;
    for (auto _ : state) {
        pages::LayerDataViewModel list(p.session);
        if (!list.Filled() || list.LayersPalette().Size() != kLayers) {
            state.SkipWithError("the list was not built");
            break;
        }
        ++openings;
    }
    const std::uint64_t made = pages::LayerThumbnails::PublishedCount() - published;
    state.counters["pictures"] =
        openings > 0 ? static_cast<double>(made) / static_cast<double>(openings) : 0.0;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

// Registered first: the first opening draws every thumbnail.
BENCHMARK(Open)->Name("LayersList/Cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Name("LayersList/Warm")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle
