// Saving a whole journal with every page dirty: 25 pages (TAMBORELLE_BENCH_PAGES)
// of three 4096 x 3072 RGBA8 layers each, written as a save writes them (each
// image to its temporary file and synced, the metadata last, then the
// save-intent record and every rename together). The files
// stay in TAMBORELLE_BENCH_DIR/journal-bench (default: the current folder) for
// bench/compare/journal-save.sh, which times cp + sync of the same bytes.
#include <benchmark/benchmark.h>

#include "BenchJournals.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

struct SaveFixture {
    std::filesystem::path folder = bench::FreshBenchFolder("journal-bench");
    bench::HeadlessDevice gpu;
    bench::FilledJournal filled = bench::MakeFilledJournal(u"bench", folder, gpu.base->Resources(), 1);
};

SaveFixture& SharedSave() {
    static SaveFixture* fixture = new SaveFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_SaveDirtyJournal(benchmark::State& state) {
    SaveFixture& f = SharedSave();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& image : f.filled.images) {
            image->DidWriteOnCPU(false);
        }
        f.filled.journal->MarkChanged();
        state.ResumeTiming();
        f.filled.journal->SaveAsync(true, f.gpu.base->Resources()->Device().ImmediateContext()).Get();
    }
    if (f.filled.journal->MetadataWriteStatus() != 0) {
        state.SkipWithError("the metadata was not written");
    }
    state.counters["pages"] = bench::PageCount();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.filled.bytes));
}
BENCHMARK(BM_SaveDirtyJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
