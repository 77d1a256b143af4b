// The bucket's whole press on an A4 page at 600 dpi (4962 x 3508), once the page
// has been filled before, and the first press on a fresh page: the region
// scan of the current layer, tolerance 0 and four-connected from (1, 1), the
// composite on the GPU and the undo capture, on the headless GL device. Set
// TAMBORELLE_BENCH_EXPORT to a folder to also write each field's raw RGBA
// pixels there ("page-solid.rgba", "page-rooms.rgba"), so that a peer program
// can fill the very same pixels (bench/compare/bucket_fill_vs_imagemagick.sh).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SeedFillPageFixture.h"
#include "tools/SeedFillTools.h"

namespace {

using namespace tamborelle;

constexpr std::int32_t kPageWidth = 4962;
constexpr std::int32_t kPageHeight = 3508;

// Fields whose region from (1, 1) is the same under four- and eight-connectivity:
// one colour; or rooms of 31 x 31 pixels behind one-pixel walls, every wall with
// a one-pixel door, so the fill walks through every room.
std::vector<std::uint32_t> MakeField(int kind) {
    const std::uint32_t wall = 0xFF000000u, floor = 0xFFFFFFFFu;
    std::vector<std::uint32_t> pixels(std::size_t(kPageWidth) * kPageHeight, kind == 0 ? 0xFFC87D5Au : floor);
    if (kind == 1) {
        for (std::int32_t y = 0; y < kPageHeight; ++y) {
            for (std::int32_t x = 0; x < kPageWidth; ++x) {
                const bool wallRow = y % 32 == 31 && x % 32 != 15;
                const bool wallColumn = x % 32 == 31 && y % 32 != 15;
                if (wallRow || wallColumn) {
                    pixels[std::size_t(y) * kPageWidth + x] = wall;
                }
            }
        }
    }
    if (const char* folder = std::getenv("TAMBORELLE_BENCH_EXPORT")) {
        const std::filesystem::path path =
            std::filesystem::path(folder) / (kind == 0 ? "page-solid.rgba" : "page-rooms.rgba");
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(pixels.data(), 4, pixels.size(), file);
            std::fclose(file);
        }
    }
    return pixels;
}

// The bucket on the shared page, its tolerances 0.
struct Fixture : bench::SeedFillPageFixture {
    Fixture() : SeedFillPageFixture(kPageWidth, kPageHeight, "bucket-fill-bench") {
        tool = BucketTool::Make(viewer, nullptr, link, base->Resources());
        tool->SetColorTolerance(0.0f);
        tool->SetAlphaTolerance(0.0f);
        tool->SetSmoothEdges(false);
    }
    ~Fixture() { tool.reset(); }
    bool Press() {
        ToolContact contact;
        contact.sample.Data.IsLeftButtonPressed = true;
        contact.sample.Data.Position = DoublePoint{1.5, 1.5};
        PointerEventConsumerRef out;
        const bool filled = tool->Press(contact, out) == SeedFillOutcome::Filled;
        Finish();
        return filled;
    }

    std::shared_ptr<BucketTool> tool;
};

// range(0): 0 solid, 1 rooms.
void BM_BucketFillPage(benchmark::State& state) {
    // Made and torn down within the run: the lock checker's per-thread records
    // are gone by the time static objects are destroyed.
    Fixture fixture;
    fixture.Load(MakeField(static_cast<int>(state.range(0))));
    // The page's first fill also makes the layer's CPU copy, the undo tile pools and
    // the scratch textures; BM_BucketFillFirstPress times that press alone.
    if (!fixture.Press()) {
        state.SkipWithError("the bucket filled nothing");
        return;
    }
    fixture.Undo();
    for (auto _ : state) {
        if (!fixture.Press()) {
            state.SkipWithError("the bucket filled nothing");
            break;
        }
        // Each round fills the same picture again.
        state.PauseTiming();
        fixture.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BucketFillPage)->Arg(0)->Arg(1)->ArgName("field")->Unit(benchmark::kMillisecond)->UseRealTime();

// The first press on a freshly loaded page (one fixture a run, its set-up untimed).
void BM_BucketFillFirstPress(benchmark::State& state) {
    const std::vector<std::uint32_t> field = MakeField(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Fixture fixture;
        fixture.Load(field);
        const auto start = std::chrono::steady_clock::now();
        const bool filled = fixture.Press();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!filled) {
            state.SkipWithError("the bucket filled nothing");
            break;
        }
    }
}
BENCHMARK(BM_BucketFillFirstPress)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("field")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
