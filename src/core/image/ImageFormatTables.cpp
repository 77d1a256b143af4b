// The tables, each written once and read by a lookup.
#include "core/image/ImageFormatTables.h"

#include <array>
#include <cstddef>
#include <utility>

#include "core/image/TImage.h"

namespace tamborelle {
namespace {

using platform::ImagePixelFormat;

// Decode target by image format code 0 to 20; codes above 20 decode as 8-bit RGBA.
constexpr auto kDecodeTargets = std::to_array<ImagePixelFormat>({
    ImagePixelFormat::Bgra8,      // 0
    ImagePixelFormat::Bgra8,      // 1
    ImagePixelFormat::Rgba8,      // 2
    ImagePixelFormat::Rgba8,      // 3
    ImagePixelFormat::Rgba16,     // 4
    ImagePixelFormat::Rgba16,     // 5
    ImagePixelFormat::Rgba16,     // 6
    ImagePixelFormat::RgbaHalf,   // 7
    ImagePixelFormat::RgbaFloat,  // 8
    ImagePixelFormat::Alpha8,     // 9
    ImagePixelFormat::Gray8,      // 10
    ImagePixelFormat::Gray16,     // 11
    ImagePixelFormat::Gray16,     // 12
    ImagePixelFormat::Gray16,     // 13
    ImagePixelFormat::GrayHalf,   // 14
    ImagePixelFormat::GrayFloat,  // 15
    ImagePixelFormat::Rgba8,      // 16
    ImagePixelFormat::Rgba16,     // 17
    ImagePixelFormat::Rgba16,     // 18
    ImagePixelFormat::RgbaHalf,   // 19
    ImagePixelFormat::RgbaFloat,  // 20
});
// DecodeTargetForFormatCode bounds its index by this table's size, so a format added without a
// target here stops the build instead of quietly decoding as 8-bit RGBA.
static_assert(kDecodeTargets.size() == static_cast<size_t>(kGPUPixelFormatCount), "one target per format");

// Image class format id -> image format; every other id gives RGBA8.
constexpr std::pair<int32_t, GPUPixelFormat> kFormatOfFormatId[] = {
    {kFormatIdGray8, GPUPixelFormat::R8},         {kFormatIdAlpha8, GPUPixelFormat::Alpha8},
    {kFormatIdGray16, GPUPixelFormat::R16},       {kFormatIdRGBA64, GPUPixelFormat::RGBA16},
    {kFormatIdRGBAf16, GPUPixelFormat::RGBAHalf}, {22, GPUPixelFormat::RHalf}};

// Both ends are inclusive. The ranges in the table below do not overlap, so the order of its
// entries does not affect the result.
struct CurveModeRange {
    int32_t firstKind;
    int32_t lastKind;
    int32_t mode;
};
// Transfer kind -> the curve mode the shaders evaluate; every other kind gives 0.
constexpr CurveModeRange kCurveModes[] = {{1, 1, 1}, {2, 2, 3},  {3, 3, 5},
                                          {4, 4, 6}, {5, 12, 7}, {13, 13, 8}};

}  // namespace

platform::ImagePixelFormat DecodeTargetForFormatCode(int32_t formatCode) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index;
    // negative codes therefore take the fallback too.
    if (formatCode >= 0 && formatCode < static_cast<int32_t>(kDecodeTargets.size())) {
        return kDecodeTargets[static_cast<size_t>(formatCode)];
    }
    return ImagePixelFormat::Rgba8;
}

GPUPixelFormat ImageFormatFromTImageFormatId(int32_t formatId) {
    for (const auto& [id, format] : kFormatOfFormatId) {
        if (id == formatId) {
            return format;
        }
    }
    return GPUPixelFormat::RGBA8;
}

// Kind 7 lies in the range 5 to 12 and gives mode 7, while kinds 0 and 14 match no range and give
// 0.
int32_t ShaderCurveModeForTransferKind(int32_t kind) {
    for (const CurveModeRange& range : kCurveModes) {
        if (kind >= range.firstKind && kind <= range.lastKind) {
            return range.mode;
        }
    }
    return 0;
}

// The kind decides which parameters take part, so stale values in fields a kind does not use
// cannot make two curves differ. Kind 14 and kinds outside 0 to 15 reach the final return and are
// unequal even to themselves.
bool TransferCurvesEqual(const RGBColorSpace& a, const RGBColorSpace& b) {
    if (a.kind != b.kind) {
        return false;
    }
    if (a.kind >= 0 && a.kind <= 4) {
        return true;
    }
    // Only gamma counts here: two spaces of kind 6 with the same gamma are equal whatever their a
    // to d hold.
    if (a.kind >= 5 && a.kind <= 12) {
        return a.gamma == b.gamma;
    }
    if (a.kind == 13 || a.kind == 15) {
        return a.gamma == b.gamma && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
    }
    return false;
}

}  // namespace tamborelle
