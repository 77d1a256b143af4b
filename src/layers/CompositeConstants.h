// The constant block every layer-stack compositing program reads (pixel constant
// slot 0, the CompositeBlock of assets/shaders/LayerCompositing.glsl): 512 bytes,
// laid out field by field as the programs expect, and the shared fields that are
// refilled before every pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"

namespace tamborelle {

// Slot numbers that stand for "no such input".
inline constexpr std::int32_t kNoCompositeSlot = 100;
// Inputs one block can describe.
inline constexpr std::size_t kCompositeBlockInputs = 32;

struct alignas(64) CompositeConstants {
    std::int32_t width = 0;                                   // 0
    std::int32_t height = 0;                                  // 4
    std::int32_t finalOutput = 0;                             // 8
    std::int32_t currentSlot = 0;                             // 12
    std::int32_t inputCount = 0;                              // 16
    std::int32_t lastBelowSlot = 0;                           // 20
    std::int32_t curveMode = 0;                               // 24
    std::int32_t curveModeAgain = 0;                          // 28
    std::array<std::int32_t, kCompositeBlockInputs> modes{};  // 32
    std::array<float, kCompositeBlockInputs> opacities{};     // 160
    std::array<float, 22> reserved288{};                      // 288: chunk words at 304..348
    std::array<float, 2> reserved376{};                       // 376
    float randomValue = 0;                                    // 384
    float valueRange = 0;                                     // 388
    std::array<float, 4> transferBCAGamma{};                  // 392: b, c, a, gamma
    std::array<float, 4> transferBDAGamma{};                  // 408: b, d, a, gamma
    std::array<float, 10> reserved424{};                      // 424
    std::array<float, 5> reserved464{};                       // 464: chunk words
    float finalOutputValue = 0;                               // 484
    std::array<float, 2> reserved488{};                       // 488
    std::array<float, 4> reserved496{};                       // 496
};

static_assert(sizeof(CompositeConstants) == 512);
static_assert(offsetof(CompositeConstants, modes) == 32 && offsetof(CompositeConstants, opacities) == 160);
static_assert(offsetof(CompositeConstants, reserved288) == 288 &&
              offsetof(CompositeConstants, reserved376) == 376);
static_assert(offsetof(CompositeConstants, randomValue) == 384 &&
              offsetof(CompositeConstants, valueRange) == 388);
static_assert(offsetof(CompositeConstants, transferBCAGamma) == 392 &&
              offsetof(CompositeConstants, transferBDAGamma) == 408);
static_assert(offsetof(CompositeConstants, reserved464) == 464 &&
              offsetof(CompositeConstants, finalOutputValue) == 484 &&
              offsetof(CompositeConstants, reserved488) == 488 &&
              offsetof(CompositeConstants, reserved496) == 496);

// The value range of one channel: 255 for 8-bit formats, 65535 for 16-bit
// integer ones, 4096 for half floats.
float CompositeValueRange(GPUPixelFormat format);

// The shared fields: curve mode twice, both transfer vectors, the value range and
// a new random value in 0..1 from the given draw.
void FillSharedCompositeFields(CompositeConstants& block, const RGBColorSpace& colorSpace,
                               GPUPixelFormat format, float randomValue);

// The words the chunked passes leave in a block.
void WriteChunkConstants(CompositeConstants& block);

}  // namespace tamborelle
