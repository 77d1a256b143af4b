// Row access for the encoders.
#include "platform/imaging/ViewRows.h"

namespace tamborelle::platform {

ViewRows::ViewRows(const ImageView& view, ImagePixelFormat wanted)
    : view_(view), converter_(LayoutOfFormat(view.format, view.alpha), wanted) {
    if (!converter_.IsIdentity()) {
        row_.resize(size_t{view.width} * BytesPerPixel(wanted));
    }
}

LosslessLayout LosslessLayoutOf(ImagePixelFormat viewFormat) {
    switch (viewFormat) {
        case ImagePixelFormat::Rgba8:
        case ImagePixelFormat::Bgra8:
            return {ImagePixelFormat::Rgba8, false, 8};
        case ImagePixelFormat::Rgba16:
        case ImagePixelFormat::RgbaHalf:
        case ImagePixelFormat::RgbaFloat:
            return {ImagePixelFormat::Rgba16, false, 16};
        case ImagePixelFormat::Gray8:
        case ImagePixelFormat::Alpha8:
            return {ImagePixelFormat::Gray8, true, 8};
        case ImagePixelFormat::Gray16:
        case ImagePixelFormat::GrayHalf:
        case ImagePixelFormat::GrayFloat:
            return {ImagePixelFormat::Gray16, true, 16};
    }
    return {};
}

const uint8_t* ViewRows::Row(uint32_t y) {
    const uint8_t* source = view_.pixels + view_.stride * y;
    if (converter_.IsIdentity()) {
        return source;
    }
    converter_.Convert(source, row_.data(), view_.width);
    return row_.data();
}

}  // namespace tamborelle::platform
