// The one numbering of pixel formats shared by GPU textures, CPU images, undo tiles and
// page records, with its translations and the per-format capability record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamborelle {

// The pixel formats, numbered 0 to 20. The numbers are the image format codes stored with
// layers and pages, so they never change; a stored code becomes a format only through
// GPUPixelFormatFromCode.
enum class GPUPixelFormat : std::int32_t {
    BGRA8 = 0,
    BGRA8SRGB = 1,
    RGBA8 = 2,
    RGBA8SRGB = 3,
    RGBA16 = 4,
    RGBA16UInt = 5,
    RGBA32UInt = 6,
    RGBAHalf = 7,
    RGBAFloat = 8,
    Alpha8 = 9,
    R8 = 10,
    R16 = 11,
    R16UInt = 12,
    R32UInt = 13,
    RHalf = 14,
    RFloat = 15,
    RG8 = 16,
    RG16 = 17,
    RG32UInt = 18,
    RGHalf = 19,
    RGFloat = 20,
};

inline constexpr std::int32_t kGPUPixelFormatCount = 21;
static_assert(static_cast<std::int32_t>(GPUPixelFormat::RGFloat) + 1 == kGPUPixelFormatCount,
              "the formats are numbered 0 to kGPUPixelFormatCount - 1 without gaps");

// The code a format is stored as (and the number the device layer takes).
constexpr std::int32_t GPUPixelFormatCode(GPUPixelFormat format) {
    return static_cast<std::int32_t>(format);
}

// The format a stored code names; nothing for a code outside 0..20.
constexpr std::optional<GPUPixelFormat> GPUPixelFormatFromCode(std::int64_t code) {
    if (code < 0 || code >= kGPUPixelFormatCount) {
        return std::nullopt;
    }
    return static_cast<GPUPixelFormat>(code);
}

// BGRA8, BGRA8SRGB, RGBA8 and RGBA8SRGB: four 8-bit colour channels.
constexpr bool IsEightBitColorFormat(GPUPixelFormat format) {
    const std::int32_t code = GPUPixelFormatCode(format);
    return code >= 0 && code <= GPUPixelFormatCode(GPUPixelFormat::RGBA8SRGB);
}

// Every format in code order.
inline constexpr std::array<GPUPixelFormat, kGPUPixelFormatCount> kAllGPUPixelFormats = [] {
    std::array<GPUPixelFormat, kGPUPixelFormatCount> all{};
    for (std::int32_t code = 0; code < kGPUPixelFormatCount; ++code) {
        all[static_cast<std::size_t>(code)] = static_cast<GPUPixelFormat>(code);
    }
    return all;
}();

// The translations below also answer for a value outside the numbering (a format made
// from an unchecked number), as each says.

// The DXGI_FORMAT enumerator value of a format: the texture format's identity in the
// stored records; RGBA8 and any value outside 0..20 give R8G8B8A8_UNORM (28).
int32_t GPUPixelFormatToDXGI(GPUPixelFormat format);
// Bits per pixel; 0 for a value outside 0..20.
uint32_t GPUPixelFormatBitsPerPixel(GPUPixelFormat format);
// The one-channel format of the same channel type and precision, for the masks and selection
// images that accompany an image of this format; R8 for any value not in the table.
GPUPixelFormat GPUPixelFormatOneChannel(GPUPixelFormat format);
// The largest channel value: 65535 for RGBA16 and R16, 4096 for the half-float formats
// RGBAHalf and RHalf, 255 otherwise.
uint32_t GPUPixelFormatValueRange(GPUPixelFormat format);

// What the device can do with one format: 27 one-byte flags, each 0 or 1, in this order.
// The GPU side fills one record per format at device creation; a format the device rejects
// keeps an all-zero record.
struct GPUFormatSupport {
    uint8_t texture1D = 0;
    uint8_t texture2D = 0;
    uint8_t texture3D = 0;
    uint8_t shaderLoad = 0;
    uint8_t shaderSample = 0;
    uint8_t blendable = 0;
    uint8_t display = 0;
    uint8_t multisampleRenderTarget = 0;
    uint8_t multisampleLoad = 0;
    uint8_t shaderGather = 0;
    uint8_t shaderGatherComparison = 0;
    uint8_t atomicAdd = 0;
    uint8_t atomicBitwise = 0;
    uint8_t atomicCompareStoreOrExchange = 0;
    uint8_t atomicExchange = 0;
    uint8_t atomicSignedMinMax = 0;
    uint8_t atomicUnsignedMinMax = 0;
    uint8_t typedLoad = 0;
    uint8_t typedStore = 0;
    uint8_t outputMergerLogicOp = 0;
    uint8_t tiled = 0;
    uint8_t shareable = 0;
    uint8_t cpuReadable = 0;
    uint8_t renderable = 0;
    uint8_t mipLevels = 0;
    // Never set without mipLevels.
    uint8_t automaticMipGeneration = 0;
    uint8_t typedUnorderedAccess = 0;

    friend constexpr bool operator==(const GPUFormatSupport&, const GPUFormatSupport&) = default;
};

static_assert(sizeof(GPUFormatSupport) == 27, "one byte per flag, no padding");

}  // namespace tamborelle
