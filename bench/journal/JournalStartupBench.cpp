// The start-up load of the journal list: 20 journals (TAMBORELLE_BENCH_JOURNALS)
// of 25 pages each at 4096 x 3072, read by a fresh list until JournalsReady.
// The journals stay in TAMBORELLE_BENCH_DIR/startup-bench/local/Journals
// (default: the current folder) for bench/compare/journal-startup.sh, which
// times cat of their metadata files.
#include <benchmark/benchmark.h>

#include "BenchJournals.h"
#include "journal/JournalList.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

constexpr int kStartupPages = 25;

int StartupJournalCount() {
    return bench::JournalCount(20);
}

struct StartupFixture {
    StartupFixture() {
        std::filesystem::create_directories(root / "package");
        for (int j = 0; j < StartupJournalCount() && ok; ++j) {
            // A new journal keeps its blank pages in memory (about 1.2 GB for 25
            // of this size), so each one is made by a list of its own and let go
            // of before the next: the made journals together would not fit.
            JournalList maker(root / "local", root / "package");
            platform::SyncWait(maker.LoadJournalsAsync(gpu.base->Resources()));
            const std::u16string name = u"Journal " + std::u16string(1, static_cast<char16_t>(u'A' + j % 26));
            ok = platform::SyncWait(maker.CreateJournalAsync(name, bench::kPageWidth, bench::kPageHeight, 96,
                                                             1 + j % 8, gpu.base->Resources(),
                                                             kStartupPages)) != nullptr;
        }
    }
    std::filesystem::path root = bench::FreshBenchFolder("startup-bench");
    bench::HeadlessDevice gpu;
    bool ok = true;
};

StartupFixture& SharedStartup() {
    static StartupFixture* fixture = new StartupFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_StartupLoadJournals(benchmark::State& state) {
    StartupFixture& f = SharedStartup();
    if (!f.ok) {
        state.SkipWithError("the journals were not made");
        return;
    }
    for (auto _ : state) {
        auto list = std::make_unique<JournalList>(f.root / "local", f.root / "package");
        platform::SyncWait(list->LoadJournalsAsync(f.gpu.base->Resources()));
        state.PauseTiming();
        const bool listed =
            list->JournalsReady() && list->CountJournals() == static_cast<std::size_t>(StartupJournalCount());
        list.reset();
        state.ResumeTiming();
        if (!listed) {
            state.SkipWithError("not every journal was listed");
            break;
        }
    }
    state.counters["journals"] = StartupJournalCount();
}
BENCHMARK(BM_StartupLoadJournals)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
