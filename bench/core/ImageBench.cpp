// Speed of the image kernels on layer-sized images: seed fill, resampling and whole-image
// copies against memcpy of the same bytes. Set TAMBORELLE_BENCH_EXPORT to a folder to also
// write the raw inputs there, so that a peer program can be timed on the very same pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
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

// The three fill fields, size x size: one colour in every channel; a maze of
// one-pixel corridors; a one-pixel checkerboard of two colours 6/255 apart,
// which a tolerance of 5 % fills whole while every pixel differs from the last.
constexpr float kCheckerTolerance = 0.05f;

std::unique_ptr<TRGBA32Image> MakeField(int kind, int32_t size) {
    auto image = std::make_unique<TRGBA32Image>(LongRect{0, 0, size, size});
    const uint32_t wall = 0xFF000000u, floor = 0xFFFFFFFFu;
    if (kind == 0) {
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                SetRGBA(*image, x, y, 0xFF5A7DC8u);
            }
        }
    } else if (kind == 1) {
        // A perfect maze on the odd cells, carved by the binary-tree rule: from every cell open the
        // wall north or west at random (along the top row west, along the left column north).
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                SetRGBA(*image, x, y, wall);
            }
        }
        std::mt19937 random(7);
        for (int32_t y = 1; y < size; y += 2) {
            for (int32_t x = 1; x < size; x += 2) {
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
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                SetRGBA(*image, x, y, (x + y) % 2 ? 0xFF808080u : 0xFF868686u);
            }
        }
    }
    static const char* const kNames[] = {"solid", "maze", "checker"};
    Export(std::string(kNames[kind]) + "-" + std::to_string(size) + ".rgba", *image);
    return image;
}

// range(0): the field; range(1): its side.
void BM_SeedFill(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int32_t size = static_cast<int32_t>(state.range(1));
    const auto image = MakeField(kind, size);
    TAlpha8Image mask(image->Bounds());
    const LongRect clip = image->Bounds();
    mask.FillSamples(0, 0, 0, static_cast<int32_t>(mask.RowBytes()), size, 0);
    const float tolerance = kind == 2 ? kCheckerTolerance : 0.0f;
    uint64_t filled = 0;
    for (auto _ : state) {
        LongRect bounds;
        bool transparent = false;
        image->SeedFillMask(mask, LongPoint{1, 1}, clip, bounds, transparent, tolerance, 0.0f, false, false);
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
BENCHMARK(BM_SeedFill)
    ->ArgsProduct({{0, 1, 2}, {1024, 2048, 4096}})
    ->ArgNames({"field", "size"})
    ->Unit(benchmark::kMillisecond);

std::unique_ptr<TGray8Image> MakeGray(int32_t size) {
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, size, size});
    std::mt19937 random(3);
    for (int32_t y = 0; y < size; ++y) {
        uint8_t* row = image->MutablePixelAddress(0, y);
        for (int32_t x = 0; x < size; ++x) {
            row[x] = static_cast<uint8_t>(((x ^ y) & 0xFF) + (random() % 16));
        }
    }
    Export("gray-" + std::to_string(size) + ".gray", *image);
    return image;
}

// range(0): percent of the source size; range(1): 1 for the box filter, 0 for
// the point filter; range(2): the source's side.
void BM_Resample(benchmark::State& state) {
    static std::map<int64_t, std::unique_ptr<TGray8Image>> sources;
    std::unique_ptr<TGray8Image>& source = sources[state.range(2)];
    if (!source) {
        source = MakeGray(static_cast<int32_t>(state.range(2)));
    }
    const int32_t size = static_cast<int32_t>(state.range(2) * state.range(0) / 100);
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
    ->ArgsProduct({{37, 270}, {1, 0}, {1024, 2048, 4096}})
    ->ArgNames({"percent", "box", "size"})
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
