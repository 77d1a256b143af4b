// The save at the close with several journals open: TAMBORELLE_BENCH_JOURNALS
// (5) journals of TAMBORELLE_BENCH_PAGES (25) pages of ten 2048 x 2048 RGBA8
// layers, saved once, then every other layer of every page changed and all of
// them saved as the close saves them (Journal::SaveAllJournalsAsync: one
// journal after another, each in one folder transaction, every file synced).
// Reports the wall time and the memory the save takes beyond what the process
// held before it (the kernel's high-water mark, reset first). The journals
// live in TAMBORELLE_BENCH_DIR/save-all-bench (default: the current folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchJournals.h"
#include "platform/threading/Task.h"

namespace {

using namespace tamborelle;

const bench::JournalShape kCloseShape{2048, 2048, 10, 25};

struct SaveAllFixture {
    SaveAllFixture() {
        bench::JournalShape shape = kCloseShape;
        shape.pages = std::getenv("TAMBORELLE_BENCH_PAGES") ? bench::PageCount() : kCloseShape.pages;
        for (int j = 0; j < bench::JournalCount(5); ++j) {
            const std::filesystem::path folder = root / ("journal" + std::to_string(j));
            std::filesystem::create_directories(folder);
            filled.push_back(bench::MakeFilledJournal(u"close bench", folder, gpu.base->Resources(),
                                                      static_cast<std::uint32_t>(j + 3), shape));
            filled.back().journal->SaveAsync(true, Context()).Get();
            journals.push_back(filled.back().journal);
        }
        pages = shape.pages;
    }
    std::shared_ptr<GPUContext> Context() { return gpu.base->Resources()->Device().ImmediateContext(); }

    std::filesystem::path root = bench::FreshBenchFolder("save-all-bench");
    bench::HeadlessDevice gpu;
    std::vector<bench::FilledJournal> filled;
    std::vector<std::shared_ptr<Journal>> journals;
    int pages = 0;
};

SaveAllFixture& SharedSaveAll() {
    static SaveAllFixture* fixture = new SaveAllFixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_SaveAllJournalsAtTheClose(benchmark::State& state) {
    SaveAllFixture& f = SharedSaveAll();
    double before = 0.0;
    double peak = 0.0;
    std::uint64_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changed = 0;
        for (bench::FilledJournal& journal : f.filled) {
            for (std::size_t i = 0; i < journal.images.size(); i += 2) {
                journal.images[i]->DidWriteOnCPU(false);
                changed += journal.bytes / journal.images.size();
            }
            journal.journal->MarkChanged();
        }
        before = bench::StatusBytes("VmRSS");
        bench::ResetPeak();
        state.ResumeTiming();
        Journal::SaveAllJournalsAsync(f.journals, f.Context()).Get();
        peak = std::max(peak, bench::StatusBytes("VmHWM"));
    }
    for (const auto& journal : f.journals) {
        if (journal->MetadataWriteStatus() != 0 || journal->FailedSaves() != 0) {
            state.SkipWithError("a journal was not saved");
        }
    }
    state.counters["journals"] = static_cast<double>(f.journals.size());
    state.counters["pages"] = f.pages;
    state.counters["changed_MB"] = static_cast<double>(changed) / 1e6;
    state.counters["rss_before_MB"] = before / 1e6;
    state.counters["peak_over_MB"] = std::max(0.0, peak - before) / 1e6;
}
BENCHMARK(BM_SaveAllJournalsAtTheClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
