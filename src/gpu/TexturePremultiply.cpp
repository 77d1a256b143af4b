// Integer premultiplication: (t + t / 2^n) / 2^n with t = c x a + 2^(n-1) is the
// exact rounding of c x a / (2^n - 1).
#include "gpu/TexturePremultiply.h"

#include <cstring>

namespace tamborelle {

void PremultiplyRGBA8(const std::uint8_t* source, std::uint64_t sourceRowBytes, std::uint8_t* destination,
                      std::uint64_t destinationRowBytes, std::uint32_t width, std::uint32_t rows) {
    for (std::uint32_t row = 0; row < rows; ++row) {
        // The row lengths are 64-bit, so the product is too and a large image does not wrap the
        // offset.
        const std::uint8_t* s = source + row * sourceRowBytes;
        std::uint8_t* d = destination + row * destinationRowBytes;
        for (std::uint32_t x = 0; x < width; ++x, s += 4, d += 4) {
            const std::uint32_t a = s[3];
            for (int c = 0; c < 3; ++c) {
                // For c = 200 and a = 128, t = 25728, t / 256 = 100 and 25828 / 256 = 100, the
                // rounding of 25600 / 255 = 100.39. For 255 and 255 the result is 255 again.
                const std::uint32_t t = s[c] * a + 128u;
                d[c] = static_cast<std::uint8_t>((t + t / 256u) / 256u);
            }
            d[3] = s[3];
        }
    }
}

void PremultiplyRGBA16(const std::uint8_t* source, std::uint64_t sourceRowBytes, std::uint8_t* destination,
                       std::uint64_t destinationRowBytes, std::uint32_t width, std::uint32_t rows) {
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* s = source + row * sourceRowBytes;
        std::uint8_t* d = destination + row * destinationRowBytes;
        for (std::uint32_t x = 0; x < width; ++x, s += 8, d += 8) {
            // Copying through a local array puts no alignment demand on the byte pointers.
            std::uint16_t channels[4];
            std::memcpy(channels, s, sizeof channels);
            const std::uint32_t a = channels[3];
            for (int c = 0; c < 3; ++c) {
                // The largest case still fits 32 bits: 65535 x 65535 + 32768 = 4294868993, and
                // adding t / 65536 = 65534 gives 4294934527, below 2^32. The result is then 65535.
                const std::uint32_t t = channels[c] * a + 32768u;
                channels[c] = static_cast<std::uint16_t>((t + t / 65536u) / 65536u);
            }
            std::memcpy(d, channels, sizeof channels);
        }
    }
}

}  // namespace tamborelle
