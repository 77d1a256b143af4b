// Half-float encoding and decoding on the bit patterns.
#include "core/image/HalfFloat.h"

#include <bit>

namespace tamborelle {

uint16_t FloatToHalf(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    uint32_t magnitude;
    if (exponent == 255) {
        magnitude = mantissa == 0 ? 0x7C00u : 0x7E00u;
    } else if (exponent >= 143) {
        magnitude = 0x7C00u;
    } else if (exponent >= 113) {
        magnitude = ((exponent - 112) << 10) | (mantissa >> 13);
        if (mantissa & 0x1000u) {
            ++magnitude;  // may carry into the exponent, up to infinity
        }
    } else if (exponent >= 102) {
        // Subnormal half: restore the hidden bit and shift by 14 - (E - 112).
        const uint32_t full = mantissa | 0x800000u;
        const uint32_t shift = 14 + 112 - exponent;
        magnitude = full >> shift;
        if ((full >> (shift - 1)) & 1u) {
            ++magnitude;
        }
    } else {
        magnitude = 0;
    }
    return static_cast<uint16_t>(sign | magnitude);
}

float HalfToFloat(uint16_t h) {
    const uint32_t sign = (static_cast<uint32_t>(h) & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t bits;
    if (exponent == 0x1F) {
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal half: normalise into a float exponent.
        int e = 113;
        while ((mantissa & 0x400u) == 0) {
            mantissa <<= 1;
            --e;
        }
        mantissa &= 0x3FFu;
        bits = sign | (static_cast<uint32_t>(e) << 23) | (mantissa << 13);
    }
    return std::bit_cast<float>(bits);
}

}  // namespace tamborelle
