// The one numbering of pixel formats shared by GPU textures, CPU images, undo tiles and
// page records, with its translations and the per-format capability record.
#pragma once

#include <cstdint>

namespace tamborelle {

// A value from 0 to 20; the same number is the image format code stored with layers and pages.
using GPUPixelFormat = int32_t;

inline constexpr GPUPixelFormat kGPUPixelFormatCount = 21;

// Named values for the formats the CPU images use.
inline constexpr GPUPixelFormat kFormatRGBA8 = 2;
inline constexpr GPUPixelFormat kFormatRGBA16 = 4;
inline constexpr GPUPixelFormat kFormatRGBAHalf = 7;
inline constexpr GPUPixelFormat kFormatAlpha8 = 9;
inline constexpr GPUPixelFormat kFormatR8 = 10;
inline constexpr GPUPixelFormat kFormatR16 = 11;
inline constexpr GPUPixelFormat kFormatRHalf = 14;

// The DXGI_FORMAT enumerator value of a format: the texture format's identity in the
// stored records; 2 and any value outside 0..20 give R8G8B8A8_UNORM (28).
int32_t GPUPixelFormatToDXGI(GPUPixelFormat format);
// Bits per pixel; 0 for a value outside 0..20.
uint32_t GPUPixelFormatBitsPerPixel(GPUPixelFormat format);
// The one-channel format of the same channel type and precision, for the masks and selection
// images that accompany an image of this format; 10 for any value not in the table.
GPUPixelFormat GPUPixelFormatOneChannel(GPUPixelFormat format);
// The largest channel value: 65535 for 4 and 11, 4096 for the half-float formats 7 and 14, 255 otherwise.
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
