// The page strip's pictures: every page of a journal of 25 pages
// (TAMBORELLE_BENCH_PAGES) of 2048 x 2048, each fitted into 256 pixels over
// the page colour and encoded, one after the other as the strip asks for
// them. The first run takes the pages as a fresh journal holds them (the
// cold opening); the later runs are a second opening with nothing changed,
// which finds every picture kept. The strip's own QML and the image decoding
// are not in it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchJournals.h"
#include "layers/LayerThumbnail.h"

namespace {

using namespace tamborelle;

struct StripFixture {
    std::filesystem::path folder = bench::FreshBenchFolder("page-strip-bench");
    bench::HeadlessDevice gpu;
    std::shared_ptr<Journal> journal = [this] {
        auto made = Journal::Create(u"strip", 2048, 2048, 1'700'000'000, folder, gpu.base->Resources());
        for (int p = 0; p < bench::PageCount(); ++p) {
            made->AddPage();
        }
        return made;
    }();
};

StripFixture& SharedStrip() {
    static StripFixture* fixture = new StripFixture();  // the driver tears itself down at exit first
    return *fixture;
}

// All pictures, in page order; the counter "first_ms" is the first page's.
void RunStrip(benchmark::State& state) {
    StripFixture& f = SharedStrip();
    const std::shared_ptr<GPUContext> context = f.gpu.base->Resources()->Device().ImmediateContext();
    double first = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t made = 0;
        bool firstDone = false;
        for (const Journal::PagePtr& page : f.journal->PagesSnapshot()) {
            made += f.journal->MakePageThumbnail(page, context) != nullptr ? 1 : 0;
            if (!firstDone) {
                first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count();
                firstDone = true;
            }
        }
        if (made != f.journal->PagesSnapshot().size()) {
            state.SkipWithError("a page gave no picture");
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(f.journal->PagesSnapshot().size());
    state.counters["first_ms"] = first;
}

void BM_PageStripCold(benchmark::State& state) {
    RunStrip(state);
}
BENCHMARK(BM_PageStripCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PageStripWarm(benchmark::State& state) {
    RunStrip(state);
}
BENCHMARK(BM_PageStripWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
