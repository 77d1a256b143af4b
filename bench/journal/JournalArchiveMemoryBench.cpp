// The memory an archive export and import take beyond what the process held
// before: the peak resident size during the operation (the kernel's high-water
// mark, reset first) less the resident size before it. The journal is made,
// saved and let go of, then read back as a start-up does, so the export starts
// from pages on disk as a user's would; 25 pages (TAMBORELLE_BENCH_PAGES) of
// three 4096 x 3072 RGBA8 layers. One page's images (three layers and the
// composite) are about 201 MB. Folders in TAMBORELLE_BENCH_DIR/archive-memory-bench.
#include <benchmark/benchmark.h>

#include "BenchJournals.h"
#include "journal/JournalList.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

struct MemoryFixture {
    MemoryFixture() {
        platform::SyncWait(list->LoadJournalsAsync(gpu.base->Resources()));
        {
            bench::FilledJournal made = bench::MakeFilledJournal(
                u"memory bench", list->JournalsFolder() / "memorybench", gpu.base->Resources(), 11);
            std::filesystem::create_directories(made.journal->Folder());
            platform::SyncWait(
                made.journal->SaveAsync(true, gpu.base->Resources()->Device().ImmediateContext()));
        }
        list.reset();
        list = std::make_unique<JournalList>(root / "local", root / "package");
        platform::SyncWait(list->LoadJournalsAsync(gpu.base->Resources()));
        if (list->CountJournals() == 1) {
            journal = list->GetJournalAt(0);
        }
    }
    std::filesystem::path root = bench::FreshBenchFolder("archive-memory-bench");
    bench::HeadlessDevice gpu;
    std::unique_ptr<JournalList> list = std::make_unique<JournalList>(root / "local", root / "package");
    std::shared_ptr<Journal> journal;
};

MemoryFixture& SharedMemory() {
    static MemoryFixture* fixture = new MemoryFixture();  // the driver tears itself down at exit first
    return *fixture;
}

bool ExportFromDisk(MemoryFixture& f, const std::filesystem::path& target) {
    return f.journal && platform::SyncWait(f.journal->ExportToArchiveAsync(
                            target, f.gpu.base->Resources()->Device().ImmediateContext()));
}

void Report(benchmark::State& state, double before, double peak) {
    state.counters["rss_before_MB"] = before / 1e6;
    state.counters["peak_over_MB"] = std::max(0.0, peak - before) / 1e6;
    state.counters["pages"] = bench::PageCount();
}

void BM_ExportArchivePeakMemory(benchmark::State& state) {
    MemoryFixture& f = SharedMemory();
    const std::filesystem::path target = f.root / "memory.vqj";
    double before = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        before = bench::StatusBytes("VmRSS");
        bench::ResetPeak();
        if (!ExportFromDisk(f, target)) {
            state.SkipWithError("the export failed");
            return;
        }
        peak = std::max(peak, bench::StatusBytes("VmHWM"));
    }
    Report(state, before, peak);
}
BENCHMARK(BM_ExportArchivePeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportArchivePeakMemory(benchmark::State& state) {
    MemoryFixture& f = SharedMemory();
    const std::filesystem::path archive = f.root / "memory.vqj";
    if (!std::filesystem::exists(archive) && !ExportFromDisk(f, archive)) {
        state.SkipWithError("the export failed");
        return;
    }
    double before = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        before = bench::StatusBytes("VmRSS");
        bench::ResetPeak();
        const std::shared_ptr<Journal> imported =
            platform::SyncWait(Journal::ImportArchiveAsync(archive, false, f.gpu.base->Resources(), *f.list));
        peak = std::max(peak, bench::StatusBytes("VmHWM"));
        if (!imported) {
            state.SkipWithError("the import failed");
            return;
        }
        state.PauseTiming();
        std::filesystem::remove_all(imported->Folder());
        state.ResumeTiming();
    }
    Report(state, before, peak);
}
BENCHMARK(BM_ImportArchivePeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
