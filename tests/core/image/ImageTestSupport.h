// Shared helpers of the image tests: one row per image class, so that a test can run over
// every pixel format from one table.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/image/TAlpha8Image.h"
#include "core/image/TGray16Image.h"
#include "core/image/TGray8Image.h"
#include "core/image/TRGBA32Image.h"
#include "core/image/TRGBA64Image.h"
#include "core/image/TRGBAf16Image.h"

namespace tamborelle::test {

struct ImageClass {
    std::string name;
    int32_t formatId;
    uint32_t bitsPerPixel;
    std::function<std::unique_ptr<TContiguousWriteableImage>(const LongRect&)> make;
};

inline const std::vector<ImageClass>& AllImageClasses() {
    static const std::vector<ImageClass> classes = {
        {"Gray8", kFormatIdGray8, 8, [](const LongRect& b) { return std::make_unique<TGray8Image>(b); }},
        {"Alpha8", kFormatIdAlpha8, 8, [](const LongRect& b) { return std::make_unique<TAlpha8Image>(b); }},
        {"Gray16", kFormatIdGray16, 16, [](const LongRect& b) { return std::make_unique<TGray16Image>(b); }},
        {"RGBA32", kFormatIdRGBA32, 32, [](const LongRect& b) { return std::make_unique<TRGBA32Image>(b); }},
        {"RGBA64", kFormatIdRGBA64, 64, [](const LongRect& b) { return std::make_unique<TRGBA64Image>(b); }},
        {"RGBAf16", kFormatIdRGBAf16, 64,
         [](const LongRect& b) { return std::make_unique<TRGBAf16Image>(b); }},
    };
    return classes;
}

// Fills the whole buffer, padding included, with a byte pattern that differs from pixel to pixel.
inline void FillPattern(TContiguousImage& image, uint8_t seed = 1) {
    uint8_t* data = image.Buffer().Data();
    for (uint64_t i = 0; i < image.Buffer().ByteSize(); ++i) {
        data[i] = static_cast<uint8_t>(i * 37 + seed + (i >> 8));
    }
}

inline std::vector<uint8_t> BufferBytes(const TContiguousImage& image) {
    const uint8_t* data = image.Buffer().Data();
    return std::vector<uint8_t>(data, data + image.Buffer().ByteSize());
}

inline void SetPixelBytes(TContiguousWriteableImage& image, int32_t x, int32_t y,
                          const std::vector<uint8_t>& bytes) {
    std::memcpy(image.MutablePixelAddress(x, y), bytes.data(), bytes.size());
}

// The little-endian bytes of four 16-bit channels R, G, B, A.
inline std::vector<uint8_t> Channels16(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    return {static_cast<uint8_t>(r),      static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(g),
            static_cast<uint8_t>(g >> 8), static_cast<uint8_t>(b),      static_cast<uint8_t>(b >> 8),
            static_cast<uint8_t>(a),      static_cast<uint8_t>(a >> 8)};
}

}  // namespace tamborelle::test
