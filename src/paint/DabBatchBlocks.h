// The constant blocks of the dab and stroke-composite passes, byte for byte as
// the painting shaders read them (std140 uniform blocks; every vector is 16
// bytes and its four floats are the four lanes of a batch, one per dab).
// assets/shaders/DabConstants.glsl declares the same blocks; the offsets here
// are checked at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tamborelle {

using Lanes = std::array<float, 4>;
using Vec4 = std::array<float, 4>;

// One batch of up to four dabs. Pixel-shader block 0 of a dab pass holds
// kDabBatchesPerPass of them, laid in order; the first whose count is 0 ends
// the pass.
struct DabConstants {
    Lanes outerRadius;                // 0
    Lanes radius;                     // 16
    Lanes tipMipLevel;                // 32
    Lanes roundness;                  // 48
    Lanes hardness;                   // 64: 1 − feather
    Lanes cosAngle;                   // 80: cos(−angle)
    Lanes sinAngle;                   // 96: sin(−angle)
    Lanes tipOpacity;                 // 112
    Lanes accumulation;               // 128
    Lanes penetration;                // 144
    Lanes tipOpacityTilt;             // 160: tip opacity, or its tilt-shaded value
    Lanes penetrationTilt;            // 176
    Lanes hardnessTilt;               // 192: 1 − the tilt-shaded feather
    Lanes accumulationTilt;           // 208
    Lanes tiltShading;                // 224: tilt shading factor, 0 when not shading
    std::array<Vec4, 4> color;        // 240: {r, g, b, a}
    std::array<Vec4, 4> center;       // 304: {x + 0.5, y + 0.5, 0, 0} in target pixels
    std::array<Vec4, 4> paperMatrix;  // 368: {m0, m1, m2, m3}
    std::array<Vec4, 4> paper;        // 432: {offset x, offset y, scale, log2(1 / scale) or 0}
    std::array<Vec4, 4> flips;        // 496: {scale x, scale y, flipped x, flipped y}
    Vec4 tip;                         // 560: pixel width, pixel height, scale x, scale y
    float tipAspectX;                 // 576
    float tipAspectY;
    float bleed;
    float bleedOrShadedResaturation;  // bleed, or the tilt-shaded resaturation when resaturation varies with
                                      // tilt
    float resaturation;               // 592
    float resaturationOrShadedBleed;  // resaturation, or the tilt-shaded bleed when bleed varies with tilt
    float strokeRandom;
    std::int32_t dabCount;          // 1 to 4; 0 ends a pass
    std::array<float, 8> reserved;  // 608-639, zero
};

inline constexpr int kDabBatchesPerPass = 16;  // DAB_BATCHES of DabConstants.glsl

// Pixel-shader block 2 of the dab passes: the target.
struct DabTargetConstants {
    float width, height;              // 0
    float pickupWidth, pickupHeight;  // 8: 0 unless a wet or blender shader is used
    float maxChannelValue;            // 16: 255, 65535 or 4096
    // The target colour space's transfer parameters: b, c, a, gamma, b, d, a, gamma.
    std::array<float, 8> transfer;  // 20
    std::int32_t curveMode0;        // 52
    std::int32_t curveMode1;        // 56
    // 60: how the dab target stores a channel, which a pass of several
    // batches rounds to after each: 255 or 65535 steps, -1 half floats, 0 exact.
    std::int32_t storeSteps;
};

// Block 0 of the stroke composite.
struct StrokeConstants {
    float width, height, pad0, pad1;  // 0
    float r, g, b, strokeOpacity;     // 16
    // {m0, m1, m2, m3, offset x, offset y, scale, log2(1 / scale) or 0} when
    // the paper is applied at the composite, otherwise eight times 1.
    std::array<float, 8> paper;            // 32
    float one;                             // 64: 1.0
    float penetration;                     // 68: 0 without paper
    float strokeRandom;                    // 72
    float maxChannelValue;                 // 76
    std::array<float, 8> zero;             // 80
    std::int32_t blendCode;                // 112
    std::int32_t paperOn;                  // 116: 1 when the paper is applied at the composite
    std::array<std::int32_t, 2> reserved;  // 120
};

static_assert(sizeof(DabConstants) == 640);
static_assert(offsetof(DabConstants, tiltShading) == 224);
static_assert(offsetof(DabConstants, color) == 240);
static_assert(offsetof(DabConstants, center) == 304);
static_assert(offsetof(DabConstants, paperMatrix) == 368);
static_assert(offsetof(DabConstants, paper) == 432);
static_assert(offsetof(DabConstants, flips) == 496);
static_assert(offsetof(DabConstants, tip) == 560);
static_assert(offsetof(DabConstants, tipAspectX) == 576);
static_assert(offsetof(DabConstants, bleed) == 584);
static_assert(offsetof(DabConstants, resaturation) == 592);
static_assert(offsetof(DabConstants, strokeRandom) == 600);
static_assert(offsetof(DabConstants, dabCount) == 604);
static_assert(sizeof(DabTargetConstants) == 64);
static_assert(offsetof(DabTargetConstants, maxChannelValue) == 16);
static_assert(offsetof(DabTargetConstants, curveMode0) == 52);
static_assert(sizeof(StrokeConstants) == 128);
static_assert(offsetof(StrokeConstants, paper) == 32);
static_assert(offsetof(StrokeConstants, one) == 64);
static_assert(offsetof(StrokeConstants, zero) == 80);
static_assert(offsetof(StrokeConstants, blendCode) == 112);

// The blend code of the stroke block for a preset mode (0 to 45; others give 0).
std::int32_t StrokeBlendCodeForMode(std::uint32_t mode);

}  // namespace tamborelle
