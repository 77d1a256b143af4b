// Speed of the image kernels on layer-sized images: seed fill, resampling and whole-image
// copies against memcpy of the same bytes. Set TAMBORELLE_BENCH_EXPORT to a folder to also
// write the raw inputs there, so that a peer program can be timed on the very same pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/image/ImageResampler.h"
#include "core/image/TAlpha8Image.h"
#include "core/image/TRGBA32Image.h"

namespace tamborelle {
namespace {

constexpr int32_t kSize = 4096;

void Export(const std::string& name, const TContiguousImage& image) {
    const char* folder = std::getenv("TAMBORELLE_BENCH_EXPORT");
    if (folder == nullptr) {
        return;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    const size_t rowLength = static_cast<size_t>(image.Bounds().right) * image.BytesPerPixel();
    for (int32_t y = 0; y < image.Bounds().bottom; ++y) {
        std::fwrite(image.PixelAddress(0, y), 1, rowLength, file);
    }
    std::fclose(file);
}

void SetRGBA(TRGBA32Image& image, int32_t x, int32_t y, uint32_t rgba) {
    std::memcpy(image.MutablePixelAddress(x, y), &rgba, 4);
}

// The three fill fields: one colour; a maze of one-pixel corridors; a one-pixel checkerboard.
std::unique_ptr<TRGBA32Image> MakeField(int kind) {
    auto image = std::make_unique<TRGBA32Image>(LongRect{0, 0, kSize, kSize});
    const uint32_t wall = 0xFF000000u, floor = 0xFFFFFFFFu;
    if (kind == 0) {
        image->FillSamples(0, 0, 0, kSize, kSize, 200);
        image->FillSamples(0, 0, 3, kSize, kSize, 255);
    } else if (kind == 1) {
        // A perfect maze on the odd cells, carved by the binary-tree rule: from every cell open the
        // wall north or west at random (along the top row west, along the left column north).
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                SetRGBA(*image, x, y, wall);
            }
        }
        std::mt19937 random(7);
        for (int32_t y = 1; y < kSize; y += 2) {
            for (int32_t x = 1; x < kSize; x += 2) {
                SetRGBA(*image, x, y, floor);
                const bool north = y > 1 && (x == 1 || random() % 2 == 0);
                if (north) {
                    SetRGBA(*image, x, y - 1, floor);
                } else if (x > 1) {
                    SetRGBA(*image, x - 1, y, floor);
                }
            }
        }
    } else {
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                SetRGBA(*image, x, y, (x + y) % 2 ? wall : floor);
            }
        }
    }
    static const char* const kNames[] = {"solid.rgba", "maze.rgba", "checker.rgba"};
    Export(kNames[kind], *image);
    return image;
}

void BM_SeedFill(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto image = MakeField(kind);
    TAlpha8Image mask(image->Bounds());
    const LongRect clip = image->Bounds();
    mask.FillSamples(0, 0, 0, static_cast<int32_t>(mask.RowBytes()), kSize, 0);
    uint64_t filled = 0;
    for (auto _ : state) {
        LongRect bounds;
        bool transparent = false;
        image->SeedFillMask(mask, LongPoint{1, 1}, clip, bounds, transparent, 0.0f, 0.0f, false, false);
        benchmark::DoNotOptimize(bounds);
        filled = static_cast<uint64_t>(bounds.Width() * bounds.Height());
        // Only the filled area needs clearing for the next round; that is not the fill's work.
        state.PauseTiming();
        mask.FillSamples(bounds.left, bounds.top, 0, static_cast<int32_t>(bounds.Width()),
                         static_cast<int32_t>(bounds.Height()), 0);
        state.ResumeTiming();
    }
    state.counters["bounds_pixels"] = static_cast<double>(filled);
}
BENCHMARK(BM_SeedFill)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"field"})->Unit(benchmark::kMillisecond);

std::unique_ptr<TGray8Image> MakeGray() {
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, kSize, kSize});
    std::mt19937 random(3);
    for (int32_t y = 0; y < kSize; ++y) {
        uint8_t* row = image->MutablePixelAddress(0, y);
        for (int32_t x = 0; x < kSize; ++x) {
            row[x] = static_cast<uint8_t>(((x ^ y) & 0xFF) + (random() % 16));
        }
    }
    Export("gray.gray", *image);
    return image;
}

// range(0): percent of the source size; range(1): 1 for the box filter, 0 for the point filter.
void BM_Resample(benchmark::State& state) {
    static const auto source = MakeGray();
    const int32_t size = static_cast<int32_t>(kSize * state.range(0) / 100);
    TGray8Image destination(LongRect{0, 0, size, size});
    // Touch the destination first: its page faults are not the resampler's work.
    destination.FillSamples(0, 0, 0, static_cast<int32_t>(destination.RowBytes()), size, 0);
    const int32_t kind = static_cast<int32_t>(state.range(1));
    const int32_t kinds[4] = {kind, 23, kind, 23};
    for (auto _ : state) {
        ResampleImage(kinds, 0, *source, destination, source->Bounds(), destination.Bounds(), FetchRowBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{size} * size);
}
BENCHMARK(BM_Resample)
    ->Args({37, 1})
    ->Args({37, 0})
    ->Args({270, 1})
    ->Args({270, 0})
    ->ArgNames({"percent", "box"})
    ->Unit(benchmark::kMillisecond);

// Whole-layer copies between two images, and memcpy of the same bytes.
void BM_CopyWholeImage(benchmark::State& state) {
    TRGBA32Image a(LongRect{0, 0, kSize, kSize});
    TRGBA32Image b(LongRect{0, 0, kSize, kSize});
    a.FillSamples(0, 0, 0, kSize, kSize, 1);
    b.FillSamples(0, 0, 0, kSize, kSize, 2);
    for (auto _ : state) {
        b.CopyRectFrom(a, LongPoint{0, 0}, b.Bounds());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.Buffer().ByteSize()));
}
BENCHMARK(BM_CopyWholeImage)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    TRGBA32Image a(LongRect{0, 0, kSize, kSize});
    TRGBA32Image b(LongRect{0, 0, kSize, kSize});
    a.FillSamples(0, 0, 0, kSize, kSize, 1);
    b.FillSamples(0, 0, 0, kSize, kSize, 2);
    for (auto _ : state) {
        std::memcpy(b.Buffer().Data(), a.Buffer().Data(), a.Buffer().ByteSize());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.Buffer().ByteSize()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

// A copy of nearly the whole layer off the word grid: the row-by-row path.
void BM_CopyUnalignedGrayRect(benchmark::State& state) {
    TGray8Image a(LongRect{0, 0, kSize, kSize});
    TGray8Image b(LongRect{0, 0, kSize, kSize});
    a.FillSamples(0, 0, 0, kSize, kSize, 1);
    b.FillSamples(0, 0, 0, kSize, kSize, 2);
    const LongRect rect{3, 1, kSize - 2, kSize - 1};
    for (auto _ : state) {
        b.CopyRectFrom(a, LongPoint{1, 0}, rect);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * rect.Width() * rect.Height());
}
BENCHMARK(BM_CopyUnalignedGrayRect)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle
