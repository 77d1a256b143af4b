// Decoding large PNG, JPEG and TIFF files into RGBA8 in memory. The files come
// from $TAMBORELLE_BENCH_IMAGES (bench.png, bench.jpg, bench.tif) when set, as
// bench/compare/imaging-decode.sh does, else a generated 8000 x 6000 picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImageEncoder.h"

namespace tamborelle::platform {
namespace {

std::vector<uint8_t> Generated(ImageFileFormat format) {
    constexpr uint32_t kWidth = 8000;
    constexpr uint32_t kHeight = 6000;
    std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
    uint32_t noise = 1;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &pixels[(size_t{y} * kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / kWidth + (noise >> 29));
            p[1] = static_cast<uint8_t>(y * 255 / kHeight + (noise >> 28 & 7));
            p[2] = static_cast<uint8_t>((x + y) / 64);
            p[3] = 255;
        }
    }
    const ImageView view{ImagePixelFormat::Rgba8, kWidth, kHeight, size_t{kWidth} * 4, pixels.data()};
    return ImageEncoder::Encode(format, view);
}

const std::vector<uint8_t>& Input(ImageFileFormat format, const char* name) {
    static std::map<ImageFileFormat, std::vector<uint8_t>> cache;
    auto found = cache.find(format);
    if (found != cache.end()) {
        return found->second;
    }
    std::vector<uint8_t> bytes;
    if (const char* dir = std::getenv("TAMBORELLE_BENCH_IMAGES")) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        std::ifstream in(path, std::ios::binary);
        bytes.resize(std::filesystem::file_size(path));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    } else {
        bytes = Generated(format);
    }
    return cache[format] = std::move(bytes);
}

void DecodeToRgba8(benchmark::State& state, ImageFileFormat format, const char* name) {
    const std::vector<uint8_t>& bytes = Input(format, name);
    const ImageSourceInfo info = ImageDecoder::OpenMemory(bytes).Source();
    std::vector<uint8_t> pixels(size_t{info.width} * info.height * 4);
    for (auto _ : state) {
        ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
        decoder.DecodeInto(ImagePixelFormat::Rgba8, pixels.data(), size_t{info.width} * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{info.width} * info.height);
}

void BM_DecodePng(benchmark::State& state) {
    DecodeToRgba8(state, ImageFileFormat::Png, "bench.png");
}
void BM_DecodeJpeg(benchmark::State& state) {
    DecodeToRgba8(state, ImageFileFormat::Jpeg, "bench.jpg");
}
void BM_DecodeTiff(benchmark::State& state) {
    DecodeToRgba8(state, ImageFileFormat::Tiff, "bench.tif");
}

BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeTiff)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tamborelle::platform
