// Row conversion between decoder layouts and target formats. The common 8- and
// 16-bit cases are direct channel moves; everything else goes through one row
// of straight float RGBA.
#include "platform/imaging/PixelRowConverter.h"

#include <bit>
#include <cstring>

namespace tamborelle::platform {
namespace {

// Says how many samples a pixel takes and at which sample index each channel sits. Gray orders
// point r, g and b at the same sample, so gray needs no special case when it widens to colour.
struct ChannelMap {
    uint32_t count;
    int r, g, b, a;  // a < 0: opaque
};

ChannelMap MapOf(ChannelOrder order) {
    switch (order) {
        case ChannelOrder::Gray:
            return {1, 0, 0, 0, -1};
        case ChannelOrder::GrayAlpha:
            return {2, 0, 0, 0, 1};
        case ChannelOrder::Rgb:
            return {3, 0, 1, 2, -1};
        case ChannelOrder::Rgba:
            return {4, 0, 1, 2, 3};
        case ChannelOrder::Bgr:
            return {3, 2, 1, 0, -1};
        case ChannelOrder::Bgra:
            return {4, 2, 1, 0, 3};
        case ChannelOrder::Bgrx:
            return {4, 2, 1, 0, -1};
        case ChannelOrder::Rgbx:
            return {4, 0, 1, 2, -1};
    }
    return {4, 0, 1, 2, 3};
}

uint32_t SampleBytes(SampleType sample) {
    switch (sample) {
        case SampleType::U8:
            return 1;
        case SampleType::U16:
        case SampleType::F16:
            return 2;
        case SampleType::F32:
            return 4;
    }
    return 1;
}

// Builds the value from single bytes, so it is little-endian on any host and needs no alignment:
// bytes 34 12 (hex) give 0x1234.
uint16_t Load16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Store16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

float LoadF32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreF32(uint8_t* p, float v) {
    std::memcpy(p, &v, sizeof v);
}

float Unit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}  // NaN becomes 0

// Rounds to nearest by adding a half before truncation: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
// 255.5, which truncates to 255.
uint8_t To8(float v) {
    return static_cast<uint8_t>(Unit(v) * 255.0f + 0.5f);
}
uint16_t To16(float v) {
    return static_cast<uint16_t>(Unit(v) * 65535.0f + 0.5f);
}

// Equal channels are returned as they are, because the weighted sum in float could miss the exact
// gray level by a rounding step. Pure red gives 0.299, which To8 stores as 76.
float Luma(float r, float g, float b) {
    if (r == g && g == b) {
        return r;
    }
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

// Swaps the red and blue source indices for a BGRA target. A Bgr source then has r = 0 and b = 2,
// so its bytes keep their order and only an alpha of 255 is added. Target bytes are written before
// the pixel is fully read, so the two rows must not overlap.
void Swizzle8(const uint8_t* s, uint8_t* d, uint32_t width, const ChannelMap& m, bool bgr) {
    const int r = bgr ? m.b : m.r;
    const int b = bgr ? m.r : m.b;
    for (uint32_t x = 0; x < width; ++x, s += m.count, d += 4) {
        d[0] = s[r];
        d[1] = s[m.g];
        d[2] = s[b];
        d[3] = m.a < 0 ? 255 : s[m.a];
    }
}

// Moves samples as byte pairs, so 16-bit values pass through without decoding or rounding. An
// order without alpha gets 0xFFFF.
void Swizzle16(const uint8_t* s, uint8_t* d, uint32_t width, const ChannelMap& m) {
    const uint32_t step = m.count * 2;
    for (uint32_t x = 0; x < width; ++x, s += step, d += 8) {
        std::memcpy(d, s + m.r * 2, 2);
        std::memcpy(d + 2, s + m.g * 2, 2);
        std::memcpy(d + 4, s + m.b * 2, 2);
        if (m.a < 0) {
            d[6] = d[7] = 0xFF;
        } else {
            std::memcpy(d + 6, s + m.a * 2, 2);
        }
    }
}

}  // namespace

uint32_t BytesPerSourcePixel(const RowLayout& layout) {
    return MapOf(layout.order).count * SampleBytes(layout.sample);
}

RowLayout LayoutOfFormat(ImagePixelFormat format, AlphaConvention alpha) {
    switch (format) {
        case ImagePixelFormat::Rgba8:
            return {ChannelOrder::Rgba, SampleType::U8, alpha};
        case ImagePixelFormat::Bgra8:
            return {ChannelOrder::Bgra, SampleType::U8, alpha};
        case ImagePixelFormat::Rgba16:
            return {ChannelOrder::Rgba, SampleType::U16, alpha};
        case ImagePixelFormat::RgbaHalf:
            return {ChannelOrder::Rgba, SampleType::F16, alpha};
        case ImagePixelFormat::RgbaFloat:
            return {ChannelOrder::Rgba, SampleType::F32, alpha};
        case ImagePixelFormat::Gray8:
        // Alpha8 has the same shape as Gray8, one byte a pixel, so the layout alone cannot tell
        // them apart; the converter's constructor has to do it.
        case ImagePixelFormat::Alpha8:
            return {ChannelOrder::Gray, SampleType::U8, alpha};
        case ImagePixelFormat::Gray16:
            return {ChannelOrder::Gray, SampleType::U16, alpha};
        case ImagePixelFormat::GrayHalf:
            return {ChannelOrder::Gray, SampleType::F16, alpha};
        case ImagePixelFormat::GrayFloat:
            return {ChannelOrder::Gray, SampleType::F32, alpha};
    }
    return {};
}

PixelRowConverter::PixelRowConverter(const RowLayout& source, ImagePixelFormat target)
    : source_(source), target_(target) {
    // An order without alpha has nothing premultiplied, whatever the convention says, so such rows
    // count as straight. Premultiplied rows with real alpha are never an identity, because Convert
    // must divide the alpha out.
    const bool opaqueOrStraight = source.alpha == AlphaConvention::Straight || MapOf(source.order).a < 0;
    // Alpha8 is shut out because its layout equals 8-bit gray: a copy would store gray levels as
    // alpha, where the general path writes 255 for an opaque gray source.
    if (target != ImagePixelFormat::Alpha8 && opaqueOrStraight) {
        const RowLayout t = LayoutOfFormat(target, AlphaConvention::Straight);
        identity_ = t.order == source.order && t.sample == source.sample;
    }
}

// Tries the cheapest path first. The general path reuses rgba_ between rows, so one converter must
// not serve two threads at once.
void PixelRowConverter::Convert(const uint8_t* source, uint8_t* target, uint32_t width) {
    if (identity_) {
        if (source != target) {
            std::memmove(target, source, size_t{width} * BytesPerPixel(target_));
        }
        return;
    }
    const ChannelMap map = MapOf(source_.order);
    const bool straight = source_.alpha == AlphaConvention::Straight || map.a < 0;
    if (straight && source_.sample == SampleType::U8) {
        if (target_ == ImagePixelFormat::Rgba8 || target_ == ImagePixelFormat::Bgra8) {
            Swizzle8(source, target, width, map, target_ == ImagePixelFormat::Bgra8);
            return;
        }
        // The three indices are equal for Gray and GrayAlpha, so the gray sample is picked from
        // each pixel with a step of 1 or 2, and alpha is dropped.
        if (target_ == ImagePixelFormat::Gray8 && map.r == map.g && map.g == map.b) {
            for (uint32_t x = 0; x < width; ++x) {
                target[x] = source[size_t{x} * map.count];
            }
            return;
        }
    }
    if (straight && source_.sample == SampleType::U16 && target_ == ImagePixelFormat::Rgba16) {
        Swizzle16(source, target, width, map);
        return;
    }
    ConvertGeneric(source, target, width);
}

// Reads the whole row into rgba_ before it writes the first target byte. Colour leaves the first
// loop un-premultiplied, so the cases of the second loop can all work from straight values.
void PixelRowConverter::ConvertGeneric(const uint8_t* source, uint8_t* target, uint32_t width) {
    const ChannelMap map = MapOf(source_.order);
    const uint32_t sampleBytes = SampleBytes(source_.sample);
    const uint32_t pixelBytes = map.count * sampleBytes;
    rgba_.resize(size_t{width} * 4);
    auto load = [&](const uint8_t* p) -> float {
        switch (source_.sample) {
            case SampleType::U8:
                return static_cast<float>(*p) * (1.0f / 255.0f);
            case SampleType::U16:
                return static_cast<float>(Load16(p)) * (1.0f / 65535.0f);
            case SampleType::F16:
                return HalfBitsToFloat(Load16(p));
            case SampleType::F32:
                return LoadF32(p);
        }
        return 0.0f;
    };
    const bool premultiplied = source_.alpha == AlphaConvention::Premultiplied && map.a >= 0;
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = source + size_t{x} * pixelBytes;
        float* c = &rgba_[size_t{x} * 4];
        c[0] = load(p + map.r * sampleBytes);
        c[1] = load(p + map.g * sampleBytes);
        c[2] = load(p + map.b * sampleBytes);
        c[3] = map.a < 0 ? 1.0f : load(p + map.a * sampleBytes);
        if (premultiplied) {
            // Colour is divided by alpha: 8-bit 64 under alpha 128 gives 0.5, stored as 128. Zero
            // alpha would divide by zero, so it clears the colour instead.
            if (c[3] > 0.0f) {
                for (int i = 0; i < 3; ++i) {
                    c[i] /= c[3];
                    // Integer colour above its alpha would pass 1, such as 200 over 100 giving 2,
                    // and is cut to 1. Float and half sources keep such values, as they may hold
                    // colours brighter than 1.
                    if (source_.sample == SampleType::U8 || source_.sample == SampleType::U16) {
                        c[i] = Unit(c[i]);
                    }
                }
            } else {
                c[0] = c[1] = c[2] = 0.0f;
            }
        }
    }
    for (uint32_t x = 0; x < width; ++x) {
        const float* c = &rgba_[size_t{x} * 4];
        switch (target_) {
            case ImagePixelFormat::Rgba8:
                for (int i = 0; i < 4; ++i) {
                    target[x * 4 + i] = To8(c[i]);
                }
                break;
            case ImagePixelFormat::Bgra8:
                target[x * 4 + 0] = To8(c[2]);
                target[x * 4 + 1] = To8(c[1]);
                target[x * 4 + 2] = To8(c[0]);
                target[x * 4 + 3] = To8(c[3]);
                break;
            case ImagePixelFormat::Rgba16:
                for (int i = 0; i < 4; ++i) {
                    Store16(target + size_t{x} * 8 + i * 2, To16(c[i]));
                }
                break;
            case ImagePixelFormat::RgbaHalf:
                for (int i = 0; i < 4; ++i) {
                    Store16(target + size_t{x} * 8 + i * 2, FloatToHalfBits(c[i]));
                }
                break;
            case ImagePixelFormat::RgbaFloat:
                for (int i = 0; i < 4; ++i) {
                    StoreF32(target + size_t{x} * 16 + i * 4, c[i]);
                }
                break;
            case ImagePixelFormat::Gray8:
                target[x] = To8(Luma(c[0], c[1], c[2]));
                break;
            case ImagePixelFormat::Alpha8:
                target[x] = To8(c[3]);
                break;
            case ImagePixelFormat::Gray16:
                Store16(target + size_t{x} * 2, To16(Luma(c[0], c[1], c[2])));
                break;
            case ImagePixelFormat::GrayHalf:
                Store16(target + size_t{x} * 2, FloatToHalfBits(Luma(c[0], c[1], c[2])));
                break;
            case ImagePixelFormat::GrayFloat:
                StoreF32(target + size_t{x} * 4, Luma(c[0], c[1], c[2]));
                break;
        }
    }
}

uint16_t FloatToHalfBits(float value) {
    const uint32_t f = std::bit_cast<uint32_t>(value);
    const uint32_t sign = (f >> 16) & 0x8000u;
    const uint32_t absBits = f & 0x7FFFFFFFu;
    if (absBits >= 0x7F800000u) {  // infinity or NaN
        return static_cast<uint16_t>(sign | 0x7C00u | (absBits > 0x7F800000u ? 0x200u : 0u));
    }
    // The limit is 65520, halfway between the largest half, 65504, and the next step, so that tie
    // goes to infinity as well.
    if (absBits >= 0x477FF000u) {  // rounds beyond the largest half
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    // Below 2^-14 a half has no implicit leading bit. One unit of a float in [0.5, 1) is 2^-24,
    // exactly one subnormal step, so 2^-24 comes out as 1. Rounding up to 1024 yields 0x400, the
    // smallest normal half.
    if (absBits < 0x38800000u) {  // subnormal half or zero
        const float magnitude = std::bit_cast<float>(absBits);
        // Adding 0.5 moves the value's bits so the low mantissa is the half subnormal, rounded to even.
        const uint32_t bits = std::bit_cast<uint32_t>(magnitude + 0.5f) - 0x3F000000u;
        return static_cast<uint16_t>(sign | bits);
    }
    // Thirteen mantissa bits are dropped. Adding 0xFFF, plus 1 when the last kept bit is odd,
    // carries just when rounding to even calls for it. 0xC8000000 takes 112 from the exponent by
    // wraparound: 1.0f, 0x3F800000, ends as 0x3C00.
    const uint32_t mantissaOdd = (absBits >> 13) & 1u;
    const uint32_t rounded = absBits + 0xC8000FFFu + mantissaOdd;  // rebias exponent and round to even
    return static_cast<uint16_t>(sign | (rounded >> 13));
}

float HalfBitsToFloat(uint16_t bits) {
    const uint32_t sign = static_cast<uint32_t>(bits & 0x8000u) << 16;
    const uint32_t exponent = (bits >> 10) & 0x1Fu;
    const uint32_t mantissa = bits & 0x3FFu;
    uint32_t f;
    if (exponent == 0) {
        const float magnitude = static_cast<float>(mantissa) * (1.0f / 16777216.0f);  // mantissa x 2^-24
        f = std::bit_cast<uint32_t>(magnitude);
    } else if (exponent == 31) {
        f = 0x7F800000u | (mantissa << 13);
    } else {
        // 112 is the difference of the exponent biases, 127 - 15: 0x3C00 has exponent 15, which
        // becomes 127, or 1.0f.
        f = ((exponent + 112u) << 23) | (mantissa << 13);
    }
    return std::bit_cast<float>(sign | f);
}

}  // namespace tamborelle::platform
