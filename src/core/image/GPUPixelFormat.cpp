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

// Indexed by GPUPixelFormat.
constexpr std::array<FormatRow, kGPUPixelFormatCount> kFormats = {{
    {87, 32, 10, 255},    // 0  B8G8R8A8_UNORM
    {91, 32, 10, 255},    // 1  B8G8R8A8_UNORM_SRGB
    {28, 32, 10, 255},    // 2  R8G8B8A8_UNORM
    {29, 32, 10, 255},    // 3  R8G8B8A8_UNORM_SRGB
    {11, 64, 11, 65535},  // 4  R16G16B16A16_UNORM
    {12, 64, 12, 255},    // 5  R16G16B16A16_UINT
    {3, 128, 13, 255},    // 6  R32G32B32A32_UINT
    {10, 64, 14, 4096},   // 7  R16G16B16A16_FLOAT
    {2, 128, 15, 255},    // 8  R32G32B32A32_FLOAT
    {65, 8, 10, 255},     // 9  A8_UNORM
    {61, 8, 10, 255},     // 10 R8_UNORM
    {56, 16, 11, 65535},  // 11 R16_UNORM
    {57, 16, 12, 255},    // 12 R16_UINT
    {42, 32, 13, 255},    // 13 R32_UINT
    {54, 16, 14, 4096},   // 14 R16_FLOAT
    {41, 32, 15, 255},    // 15 R32_FLOAT
    {49, 16, 10, 255},    // 16 R8G8_UNORM
    {35, 32, 11, 255},    // 17 R16G16_UNORM
    {17, 64, 13, 255},    // 18 R32G32_UINT
    {34, 32, 14, 255},    // 19 R16G16_FLOAT
    {16, 64, 15, 255},    // 20 R32G32_FLOAT
}};

const FormatRow* Row(GPUPixelFormat format) {
    if (format < 0 || format >= kGPUPixelFormatCount) {
        return nullptr;
    }
    return &kFormats[static_cast<std::size_t>(format)];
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
    return row ? row->oneChannel : kFormatR8;
}

uint32_t GPUPixelFormatValueRange(GPUPixelFormat format) {
    const FormatRow* row = Row(format);
    return row ? row->valueRange : 255;
}

}  // namespace tamborelle
