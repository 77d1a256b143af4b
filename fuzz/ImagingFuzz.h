// Shared body of the image reader fuzz targets: open with small limits, decode
// frame 0 into a format picked from the input size, accept only our own error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/imaging/FrameReader.h"

namespace tamborelle::platform {

template <typename Codec>
int FuzzOneImage(const uint8_t* data, size_t size) {
    static constexpr ImagePixelFormat kFormats[] = {ImagePixelFormat::Rgba8, ImagePixelFormat::Rgba16,
                                                    ImagePixelFormat::Gray8, ImagePixelFormat::RgbaFloat};
    const ImageLimits limits{2048, 1u << 20, 1u << 24};
    try {
        std::unique_ptr<FrameReader> reader = Codec::OpenReader(std::span<const uint8_t>(data, size), limits);
        const ImagePixelFormat format = kFormats[size % 4];
        const ImageSourceInfo& info = reader->Info();
        const size_t stride = size_t{info.width} * BytesPerPixel(format);
        std::vector<uint8_t> pixels(stride * info.height);
        reader->ReadPixels(PixelTarget{format, pixels.data(), stride, info.width, info.height});
    } catch (const ImagingException&) {
    }
    return 0;
}

}  // namespace tamborelle::platform
