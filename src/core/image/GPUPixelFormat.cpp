// The pixel-format table and the lookups that read it.
#include "core/image/GPUPixelFormat.h"

#include <array>
#include <cstddef>

namespace tamborelle {

namespace {

struct FormatRow {
    int32_t dxgi;
    uint32_t bitsPerPixel;
    GPUPixelFormat oneChannel;
    uint32_t valueRange;
};

constexpr int32_t kDXGI_R8G8B8A8_UNORM = 28;

using enum GPUPixelFormat;

// Indexed by GPUPixelFormat's code; the DXGI names in brackets.
constexpr auto kFormats = std::to_array<FormatRow>({
    {87, 32, R8, 255},       // BGRA8 (B8G8R8A8_UNORM)
    {91, 32, R8, 255},       // BGRA8SRGB (B8G8R8A8_UNORM_SRGB)
    {28, 32, R8, 255},       // RGBA8 (R8G8B8A8_UNORM)
    {29, 32, R8, 255},       // RGBA8SRGB (R8G8B8A8_UNORM_SRGB)
    {11, 64, R16, 65535},    // RGBA16 (R16G16B16A16_UNORM)
    {12, 64, R16UInt, 255},  // RGBA16UInt (R16G16B16A16_UINT)
    {3, 128, R32UInt, 255},  // RGBA32UInt (R32G32B32A32_UINT)
    {10, 64, RHalf, 4096},   // RGBAHalf (R16G16B16A16_FLOAT)
    {2, 128, RFloat, 255},   // RGBAFloat (R32G32B32A32_FLOAT)
    {65, 8, R8, 255},        // Alpha8 (A8_UNORM)
    {61, 8, R8, 255},        // R8 (R8_UNORM)
    {56, 16, R16, 65535},    // R16 (R16_UNORM)
    {57, 16, R16UInt, 255},  // R16UInt (R16_UINT)
    {42, 32, R32UInt, 255},  // R32UInt (R32_UINT)
    {54, 16, RHalf, 4096},   // RHalf (R16_FLOAT)
    {41, 32, RFloat, 255},   // RFloat (R32_FLOAT)
    {49, 16, R8, 255},       // RG8 (R8G8_UNORM)
    {35, 32, R16, 255},      // RG16 (R16G16_UNORM)
    {17, 64, R32UInt, 255},  // RG32UInt (R32G32_UINT)
    {34, 32, RHalf, 255},    // RGHalf (R16G16_FLOAT)
    {16, 64, RFloat, 255},   // RGFloat (R32G32_FLOAT)
});
static_assert(kFormats.size() == static_cast<std::size_t>(kGPUPixelFormatCount), "one row per format");

const FormatRow* Row(GPUPixelFormat format) {
    const std::int32_t code = GPUPixelFormatCode(format);
    return GPUPixelFormatFromCode(code) ? &kFormats[static_cast<std::size_t>(code)] : nullptr;
}

}  // namespace

int32_t GPUPixelFormatToDXGI(GPUPixelFormat format) {
    const FormatRow* row = Row(format);
    return row ? row->dxgi : kDXGI_R8G8B8A8_UNORM;
}

uint32_t GPUPixelFormatBitsPerPixel(GPUPixelFormat format) {
    const FormatRow* row = Row(format);
    return row ? row->bitsPerPixel : 0;
}

GPUPixelFormat GPUPixelFormatOneChannel(GPUPixelFormat format) {
    const FormatRow* row = Row(format);
    return row ? row->oneChannel : R8;
}

uint32_t GPUPixelFormatValueRange(GPUPixelFormat format) {
    const FormatRow* row = Row(format);
    return row ? row->valueRange : 255;
}

}  // namespace tamborelle
