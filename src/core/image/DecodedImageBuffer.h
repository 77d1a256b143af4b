// The record one image decode fills: the caller's format tables in, the image,
// its display profile and the facts of the source out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color/ColorProfile.h"
#include "core/image/TImage.h"
#include "platform/imaging/ImagingTypes.h"

namespace tamborelle {

struct DecodedImageBuffer {
    // Image format codes by source depth: [0] up to 8 bits a channel, [1] deeper
    // integers, [2] floating point; one table for colour, one for one channel.
    std::vector<int32_t> colorFormats;
    std::vector<int32_t> oneChannelFormats;
    std::unique_ptr<TImage> image;
    std::shared_ptr<ColorProfile> profile;
    uint32_t bitsPerPixel = 0;
    uint32_t channelCount = 0;
    uint32_t channelBits = 0;
    float width = 0.0f;
    float height = 0.0f;
    bool preferDeep = false;
    int32_t depthClass = 0;  // 0 8-bit, 1 deeper integer (or preferDeep), 2 floating point
    platform::ImageFileFormat sourceFileFormat = platform::ImageFileFormat::Png;
    platform::ImagePixelFormat targetPixelFormat = platform::ImagePixelFormat::Rgba8;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    int32_t formatCode = 0;
    bool isFloat = false;
    bool decoded = false;
    bool pending = true;
    bool supportsTransparency = false;
    // Every decode stores straight colour, whatever the depth.
    platform::AlphaConvention alpha = platform::AlphaConvention::Straight;
    // The profile embedded in the file (not used for display; kept for callers).
    std::vector<uint8_t> embeddedProfile;
};

}  // namespace tamborelle
