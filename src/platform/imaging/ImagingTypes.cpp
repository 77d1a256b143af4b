// Sizes of the imaging layer's pixel formats.
#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

// Gives a pixel's size as its channel count times the bytes of one sample, so RgbaHalf is 4 x 2 =
// 8 and GrayFloat 1 x 4 = 4, and returns 0 for a value that is none of the named formats.
uint32_t BytesPerPixel(ImagePixelFormat format) {
    switch (format) {
        case ImagePixelFormat::Rgba8:
        case ImagePixelFormat::Bgra8:
            return 4;
        case ImagePixelFormat::Rgba16:
        case ImagePixelFormat::RgbaHalf:
            return 8;
        case ImagePixelFormat::RgbaFloat:
            return 16;
        case ImagePixelFormat::Gray8:
        case ImagePixelFormat::Alpha8:
            return 1;
        case ImagePixelFormat::Gray16:
        case ImagePixelFormat::GrayHalf:
            return 2;
        case ImagePixelFormat::GrayFloat:
            return 4;
    }
    return 0;
}

}  // namespace tamborelle::platform
