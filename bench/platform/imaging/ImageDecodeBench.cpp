// Decoding large PNG, JPEG, TIFF and GIF files into RGBA8 in memory, each beside
// the plain library doing the same work (the same bytes in memory, the same
// RGBA8 rows out, the output already paged in), and encoding into each format.
// The files come from $TAMBORELLE_BENCH_IMAGES (bench.png, bench.jpg, bench.tif,
// bench.gif) when set, as bench/compare/imaging-decode.sh does, else a
// generated 8000 x 6000 picture (GIF then needs the folder).
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstring>

#include <algorithm>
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

// Builds an RGBA8 picture of 8000 x 6000 x 4 = 192,000,000 bytes and returns it encoded. The noise
// starts from the same seed on each call, so each format gets the same pixels.
std::vector<uint8_t> Generated(ImageFileFormat format) {
    constexpr uint32_t kWidth = 8000;
    constexpr uint32_t kHeight = 6000;
    std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
    uint32_t noise = 1;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence defined and
            // repeatable; the channels below take its high bits.
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &pixels[(size_t{y} * kWidth + x) * 4];
            // A ramp across the width plus noise of 0 to 7. At x = 7999 the ramp is 2039745 / 8000
            // = 254, and the cast keeps the low byte of the sum, so 254 + 7 = 261 is stored as 5.
            p[0] = static_cast<uint8_t>(x * 255 / kWidth + (noise >> 29));
            // The shift binds tighter than the mask, so this takes bits 28 to 30, again 0 to 7.
            p[1] = static_cast<uint8_t>(y * 255 / kHeight + (noise >> 28 & 7));
            // Diagonal bands 64 pixels wide; the largest value is 13998 / 64 = 218, which fits the
            // byte.
            p[2] = static_cast<uint8_t>((x + y) / 64);
            p[3] = 255;
        }
    }
    const ImageView view{ImagePixelFormat::Rgba8, kWidth, kHeight, size_t{kWidth} * 4, pixels.data()};
    return ImageEncoder::Encode(format, view);
}

// Loads a format's bytes on the first call and hands out the cached copy afterwards, so name
// matters only that first time. The reference stays valid while other formats are added, because
// std::map does not move its elements. An empty result is cached too: GIF without the folder gives
// one.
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
        // file_size throws when the file is missing, so a set folder without the file does not
        // fall back to the generated picture.
        bytes.resize(std::filesystem::file_size(path));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    } else if (format != ImageFileFormat::Gif) {
        bytes = Generated(format);
    }
    // The assignment yields the stored vector, not the local one, so the returned reference
    // outlives this call.
    return cache[format] = std::move(bytes);
}

// The output rows exist and are paged in before the timing, for every contender.
struct Output {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    // Takes the size from the project's decoder even for the plain library runs, so both
    // contenders write into a buffer of the same shape. The bytes must be a readable image; check
    // Ready first where they may be empty.
    explicit Output(const std::vector<uint8_t>& bytes) {
        const ImageSourceInfo info = ImageDecoder::OpenMemory(bytes).Source();
        width = info.width;
        height = info.height;
        // Writing each byte is what brings the pages in; otherwise the first timed iteration would
        // pay for the page faults.
        pixels.assign(size_t{width} * height * 4, 1);
    }
    // Rows are packed without padding, so row y starts at width * 4 * y. The index is not checked
    // and must be below height.
    uint8_t* Row(uint32_t y) { return pixels.data() + size_t{width} * 4 * y; }
};

// SkipWithError marks the run but does not leave the benchmark function, so the caller has to
// return when this gives false, before it builds an Output.
bool Ready(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        state.SkipWithError("no input: set TAMBORELLE_BENCH_IMAGES");
        return false;
    }
    return true;
}

void DecodeToRgba8(benchmark::State& state, ImageFileFormat format, const char* name) {
    const std::vector<uint8_t>& bytes = Input(format, name);
    if (!Ready(state, bytes)) {
        return;
    }
    Output out(bytes);
    for (auto _ : state) {
        // Opening is inside the timed loop, so reading the header counts, as it does in the plain
        // library runs.
        ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
        decoder.DecodeInto(ImagePixelFormat::Rgba8, out.pixels.data(), size_t{out.width} * 4);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    // Items are pixels, so the report shows pixels per second. The 64-bit factors keep the product
    // from wrapping at 32 bits.
    state.SetItemsProcessed(state.iterations() * int64_t{out.width} * out.height);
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
void BM_DecodeGif(benchmark::State& state) {
    DecodeToRgba8(state, ImageFileFormat::Gif, "bench.gif");
}

// libpng's simplified reader straight into the RGBA8 rows.
void BM_PlainPng(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Input(ImageFileFormat::Png, "bench.png");
    Output out(bytes);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // Set between the two calls: beginning the read fills in the file's own format, and
        // finishing it converts to whatever stands here.
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 tells libpng that the rows are tightly packed, which matches Output.
        png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr);
        png_image_free(&image);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}

// libjpeg-turbo from memory, scanlines straight into the RGBA8 rows.
void BM_PlainJpeg(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Input(ImageFileFormat::Jpeg, "bench.jpg");
    Output out(bytes);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // The error manager has to be in place before the decompressor is created, since creation
        // itself may report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // Reading the header chooses a default output colour space, so the override comes after it
        // and before decompression starts.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the
        // next target row.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.Row(info.output_scanline);
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}

// The read position behind libtiff's callbacks. It borrows the bytes, which must outlive the open
// TIFF.
struct TiffBytes {
    const std::vector<uint8_t>* bytes;
    uint64_t position = 0;
};

// libtiff over the same bytes in memory, mapped, strip by strip; 8-bit RGB or
// RGBA rows widened to RGBA8 (the bench files are contiguous 8-bit strips).
void BM_PlainTiff(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Input(ImageFileFormat::Tiff, "bench.tif");
    Output out(bytes);
    TiffBytes memory{&bytes};
    // The callbacks capture nothing, so they convert to the plain function pointers libtiff takes;
    // their state comes through the handle. A read past the end is cut short: at position 90 of
    // 100 bytes, a request for 64 copies 10.
    const auto read = [](thandle_t h, void* buffer, tmsize_t n) -> tmsize_t {
        auto* m = static_cast<TiffBytes*>(h);
        const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(n), m->bytes->size() - m->position);
        std::memcpy(buffer, m->bytes->data() + m->position, count);
        m->position += count;
        return static_cast<tmsize_t>(count);
    };
    const auto write = [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; };
    const auto seek = [](thandle_t h, toff_t offset, int whence) -> toff_t {
        auto* m = static_cast<TiffBytes*>(h);
        m->position = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : m->bytes->size()) + offset;
        return m->position;
    };
    const auto close = [](thandle_t) { return 0; };
    const auto size = [](thandle_t h) -> toff_t { return static_cast<TiffBytes*>(h)->bytes->size(); };
    // Returning 1 reports a successful mapping, so libtiff can take strips straight from the
    // vector. The vector keeps ownership, hence the empty unmap.
    const auto map = [](thandle_t h, void** base, toff_t* length) {
        auto* m = static_cast<TiffBytes*>(h);
        *base = const_cast<uint8_t*>(m->bytes->data());
        *length = m->bytes->size();
        return 1;
    };
    const auto unmap = [](thandle_t, void*, toff_t) {};
    for (auto _ : state) {
        // The iterations share this cursor, so it goes back to the start before the header is read
        // again.
        memory.position = 0;
        TIFF* tif = TIFFClientOpen("bench", "r", &memory, read, write, seek, close, size, map, unmap);
        uint16_t samples = 3;
        uint32_t rowsPerStrip = out.height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // The default for an absent tag is the largest 32-bit value, meaning one strip for the
        // whole image. Clamping it to the height also keeps y0 from wrapping in the loop below.
        rowsPerStrip = std::min(rowsPerStrip, out.height);
        std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(tif)));
        for (uint32_t y0 = 0; y0 < out.height; y0 += rowsPerStrip) {
            TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(), -1);
            // The last strip may be shorter: with 6000 rows in strips of 256, it starts at y0 =
            // 5888 and holds 112.
            const uint32_t rows = std::min(rowsPerStrip, out.height - y0);
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t* source = strip.data() + size_t{out.width} * samples * r;
                uint8_t* target = out.Row(y0 + r);
                for (uint32_t x = 0; x < out.width; ++x, source += samples, target += 4) {
                    target[0] = source[0];
                    target[1] = source[1];
                    target[2] = source[2];
                    target[3] = samples == 4 ? source[3] : 255;
                }
            }
        }
        TIFFClose(tif);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}

// The read position behind giflib's callback, made afresh in each iteration so that it starts at
// 0.
struct GifBytes {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

// giflib over the same bytes: frame 0's lines through the palette into the
// RGBA8 rows (the bench file's frame covers the screen and is not interlaced).
void BM_PlainGif(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Input(ImageFileFormat::Gif, "bench.gif");
    if (!Ready(state, bytes)) {
        return;
    }
    Output out(bytes);
    const auto read = [](GifFileType* gif, GifByteType* buffer, int n) {
        // giflib keeps the first argument of DGifOpen in UserData, which is how the callback finds
        // its cursor.
        auto* m = static_cast<GifBytes*>(gif->UserData);
        const size_t count = std::min(static_cast<size_t>(n), m->bytes->size() - m->position);
        std::memcpy(buffer, m->bytes->data() + m->position, count);
        m->position += count;
        return static_cast<int>(count);
    };
    std::vector<GifPixelType> line(out.width);
    for (auto _ : state) {
        GifBytes memory{&bytes};
        int error = 0;
        GifFileType* gif = DGifOpen(&memory, read, &error);
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // Steps over the extension records ahead of the first image. Each one's sub-blocks must be
        // read until the pointer comes back null, or the next record type would be read from the
        // middle of the data.
        while (DGifGetRecordType(gif, &type) == GIF_OK && type != IMAGE_DESC_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            DGifGetExtension(gif, &code, &extension);
            while (extension != nullptr) {
                DGifGetExtensionNext(gif, &extension);
            }
        }
        DGifGetImageDesc(gif);
        // A frame's own palette takes precedence over the screen's shared one.
        const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
        for (uint32_t y = 0; y < out.height; ++y) {
            DGifGetLine(gif, line.data(), static_cast<int>(out.width));
            uint8_t* target = out.Row(y);
            for (uint32_t x = 0; x < out.width; ++x, target += 4) {
                const GifColorType& c = map->Colors[line[x]];
                target[0] = c.Red;
                target[1] = c.Green;
                target[2] = c.Blue;
                target[3] = 255;
            }
        }
        DGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}

// Encoding the decoded picture into each format we write.
void EncodeRgba8(benchmark::State& state, ImageFileFormat format) {
    // The source is the PNG input whatever the target format, so the encoders get the same pixels
    // and their sizes can be compared. Decoding it happens before the timed loop.
    const std::vector<uint8_t>& bytes = Input(ImageFileFormat::Png, "bench.png");
    ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
    const DecodedImage image = decoder.Decode(ImagePixelFormat::Rgba8);
    // The view only points into image, which therefore has to live through the loop; the stride is
    // the one the decoder reports.
    const ImageView view{ImagePixelFormat::Rgba8, image.width, image.height, image.stride,
                         image.pixels.data()};
    size_t written = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> encoded = ImageEncoder::Encode(format, view);
        written = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    // The size of the last encoded file, as a plain value and not a rate.
    state.counters["bytes"] = static_cast<double>(written);
}

void BM_EncodePng(benchmark::State& state) {
    EncodeRgba8(state, ImageFileFormat::Png);
}
void BM_EncodeJpeg(benchmark::State& state) {
    EncodeRgba8(state, ImageFileFormat::Jpeg);
}
void BM_EncodeTiff(benchmark::State& state) {
    EncodeRgba8(state, ImageFileFormat::Tiff);
}
void BM_EncodeBmp(benchmark::State& state) {
    EncodeRgba8(state, ImageFileFormat::Bmp);
}

// Each decoder is registered just before its plain counterpart, so the two stand side by side in
// the report. Wall time is used so that work on other threads counts at its elapsed cost, not just
// the calling thread's CPU time.
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeGif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainGif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tamborelle::platform
