// Row access for the encoders.
#include "platform/imaging/ViewRows.h"

namespace tamborelle::platform {

ViewRows::ViewRows(const ImageView& view, ImagePixelFormat wanted)
    : view_(view), converter_(LayoutOfFormat(view.format, view.alpha), wanted) {
    if (!converter_.IsIdentity()) {
        row_.resize(size_t{view.width} * BytesPerPixel(wanted));
    }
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
