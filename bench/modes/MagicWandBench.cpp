// The magic wand on a 4096 x 4096 RGBA page at tolerance 0: the seed fill that
// finds the region (the scan of the layer's CPU copy, one thread), the GPU
// read-back that makes that copy current after painting (timed apart), and the
// wand's whole press (seed fill, new mask, undo step). The field is rooms of
// 31 x 31 pixels behind one-pixel walls; a wall has a door unless the room is
// one of every third, so the region from (1, 1) is a known part of the page.
// Set TAMBORELLE_BENCH_EXPORT to a folder to write the field's raw RGBA pixels
// ("wand-field.rgba") and the fill mask (8 bits a pixel, "wand-mask.gray")
// there, for bench/compare/magic_wand_vs_imagemagick_scipy.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "../tools/SeedFillPageFixture.h"
#include "core/image/TAlpha8Image.h"
#include "modes/selection/SelectionTools.h"

namespace {

using namespace tamborelle;

constexpr std::int32_t kSide = 4096;

std::vector<std::uint32_t> MakeField() {
    const std::uint32_t wall = 0xFF202020u, floor = 0xFFF0E0D0u;
    std::vector<std::uint32_t> pixels(std::size_t(kSide) * kSide, floor);
    for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < kSide; ++x) {
            const bool closed = ((x / 32) + 2 * (y / 32)) % 3 == 2;
            const bool wallRow = y % 32 == 31 && (x % 32 != 15 || closed);
            const bool wallColumn = x % 32 == 31 && (y % 32 != 15 || closed);
            if (wallRow || wallColumn) {
                pixels[std::size_t(y) * kSide + x] = wall;
            }
        }
    }
    return pixels;
}

void Export(const char* name, const void* data, std::size_t bytes) {
    if (const char* folder = std::getenv("TAMBORELLE_BENCH_EXPORT")) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, bytes, file);
            std::fclose(file);
        }
    }
}

struct WandFixture : bench::SeedFillPageFixture {
    WandFixture() : SeedFillPageFixture(kSide, kSide, "magic-wand-bench") {
        const std::vector<std::uint32_t> field = MakeField();
        Export("wand-field.rgba", field.data(), field.size() * 4);
        Load(field);
        tool = std::make_shared<MagicWandTool>(viewer, nullptr, link, base->Resources());
        tool->SetColorTolerance(0.0f);
        tool->SetAlphaTolerance(0.0f);
        tool->SetSmoothEdges(false);
    }
    ~WandFixture() { tool.reset(); }
    VirtualCPUGPUImage& Image() const { return *CurrentLayer()->Image(); }

    std::shared_ptr<MagicWandTool> tool;
};

// The region scan alone, on a current CPU copy.
void BM_MagicWandSeedFill(benchmark::State& state) {
    WandFixture fixture;
    VirtualCPUGPUImage& image = fixture.Image();
    const LongRect area{0, 0, kSide, kSide};
    std::unique_ptr<TAlpha8Image> mask;
    LongRect bounds;
    bool transparent = false;
    // The first scan also reads the layer back from the GPU (timed apart below).
    image.CreateMaskFromSeedFill(mask, {1, 1}, area, bounds, transparent, 0.0f, 0.0f, false,
                                 fixture.Context());
    for (auto _ : state) {
        if (!image.CreateMaskFromSeedFill(mask, {1, 1}, area, bounds, transparent, 0.0f, 0.0f, false,
                                          fixture.Context()) ||
            !mask) {
            state.SkipWithError("the seed fill found nothing");
            break;
        }
    }
    if (mask) {
        std::vector<std::uint8_t> rows(std::size_t(kSide) * kSide);
        for (std::int32_t y = 0; y < kSide; ++y) {
            std::copy_n(mask->PixelAddress(0, y), kSide, rows.data() + std::size_t(y) * kSide);
        }
        Export("wand-mask.gray", rows.data(), rows.size());
    }
}
BENCHMARK(BM_MagicWandSeedFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read-back after a GPU write, which the first wand press after painting pays.
void BM_MagicWandReadBack(benchmark::State& state) {
    WandFixture fixture;
    const std::vector<std::uint32_t> field = MakeField();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.Load(field);
        fixture.Finish();
        state.ResumeTiming();
        std::lock_guard gpu(fixture.base->Resources()->Device().GPUMutex());
        if (!fixture.Image().BlockingMakeCPUResidentFromGPUResidency(fixture.Context())) {
            state.SkipWithError("no read-back");
            break;
        }
    }
}
BENCHMARK(BM_MagicWandReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole press: seed fill, the new selection mask and its upload, the undo step.
void BM_MagicWandPress(benchmark::State& state) {
    WandFixture fixture;
    ToolContact contact;
    contact.sample.Data.IsLeftButtonPressed = true;
    contact.sample.Data.Position = DoublePoint{1.5, 1.5};
    for (auto _ : state) {
        PointerEventConsumerRef out;
        if (fixture.tool->Press(contact, out) != MagicWandOutcome::Selected) {
            state.SkipWithError("the wand selected nothing");
            break;
        }
        fixture.Finish();
        state.PauseTiming();
        fixture.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MagicWandPress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
