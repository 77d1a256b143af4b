// Exporting a whole journal to an archive and importing that archive as a new
// journal: 25 pages (TAMBORELLE_BENCH_PAGES) of three 4096 x 3072 RGBA8
// layers each, every layer painted. The journal's saved folder and the archive
// stay in TAMBORELLE_BENCH_DIR/archive-bench (default: the current folder) for
// bench/compare/journal-archive.sh, which times tar of the same files.
#include <benchmark/benchmark.h>

#include "BenchJournals.h"
#include "journal/JournalList.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

struct ArchiveFixture {
    ArchiveFixture() {
        std::filesystem::create_directories(root / "source");
        platform::SyncWait(list->LoadJournalsAsync(gpu.base->Resources()));
        // The export reads what the folder holds; the tar comparison archives the same folder.
        platform::SyncWait(
            filled.journal->SaveAsync(true, gpu.base->Resources()->Device().ImmediateContext()));
    }
    std::filesystem::path root = bench::FreshBenchFolder("archive-bench");
    bench::HeadlessDevice gpu;
    std::unique_ptr<JournalList> list = std::make_unique<JournalList>(root / "local", root / "package");
    bench::FilledJournal filled =
        bench::MakeFilledJournal(u"archive bench", root / "source", gpu.base->Resources(), 7);
};

ArchiveFixture& SharedArchive() {
    static ArchiveFixture* fixture = new ArchiveFixture();  // the driver tears itself down at exit first
    return *fixture;
}

bool Export(ArchiveFixture& f, const std::filesystem::path& target) {
    return platform::SyncWait(
        f.filled.journal->ExportToArchiveAsync(target, f.gpu.base->Resources()->Device().ImmediateContext()));
}

void BM_ExportArchive(benchmark::State& state) {
    ArchiveFixture& f = SharedArchive();
    const std::filesystem::path target = f.root / "bench.vqj";
    for (auto _ : state) {
        if (!Export(f, target)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["pages"] = bench::PageCount();
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}
BENCHMARK(BM_ExportArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportArchive(benchmark::State& state) {
    ArchiveFixture& f = SharedArchive();
    const std::filesystem::path archive = f.root / "bench.vqj";
    if (!std::filesystem::exists(archive) && !Export(f, archive)) {
        state.SkipWithError("the export failed");
        return;
    }
    for (auto _ : state) {
        const std::shared_ptr<Journal> imported =
            platform::SyncWait(Journal::ImportArchiveAsync(archive, false, f.gpu.base->Resources(), *f.list));
        state.PauseTiming();
        if (!imported) {
            state.SkipWithError("the import failed");
            break;
        }
        // The next import makes a folder of a new name; this one's files go (the journal stays listed).
        std::filesystem::remove_all(imported->Folder());
        state.ResumeTiming();
    }
    state.counters["pages"] = bench::PageCount();
}
BENCHMARK(BM_ImportArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
