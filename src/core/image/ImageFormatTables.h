// The small tables that tie CPU images to the GPU side: the decode target of
// each image format code, the code of each image class id, the shaders' curve
// mode of each transfer kind, and when two transfer curves are the same.
#pragma once

#include <cstdint>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "platform/imaging/ImagingTypes.h"

namespace tamborelle {

// The pixel format a decode into an image of this format code produces, laid
// out as the image stores it. Every target holds straight (unpremultiplied)
// colour; unknown codes fall back to 8-bit RGBA.
platform::ImagePixelFormat DecodeTargetForFormatCode(int32_t formatCode);

// The format an image of this class format id is stored as (gray 10, alpha 9, gray16 11,
// 64-bit 4, half 7, half gray 14, every other id 2).
GPUPixelFormat ImageFormatFromTImageFormatId(int32_t formatId);

int32_t ShaderCurveModeForTransferKind(int32_t kind);

// Compares the transfer-curve fields only; floats compare exactly (NaN never equal).
bool TransferCurvesEqual(const RGBColorSpace& a, const RGBColorSpace& b);

}  // namespace tamborelle
