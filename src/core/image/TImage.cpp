// The base image's bounds queries.
#include "core/image/TImage.h"

namespace tamborelle {

// Hands back the far corner as stored in bounds_, so it equals width and height only when left and
// top are 0.
void TImage::GetExtent(LongPoint& out) const {
    out = LongPoint{bounds_.right, bounds_.bottom};
}

void TImage::UncoveredBounds(LongRect& rect) const {
    if (rect.IsEmpty()) {
        return;
    }
    // Equal edges count as holding the bounds.
    if (rect.left <= bounds_.left && rect.top <= bounds_.top && rect.right >= bounds_.right &&
        rect.bottom >= bounds_.bottom) {
        rect = LongRect{};
    } else {
        rect = bounds_;
    }
}

bool TImage::Histogram(std::vector<uint32_t>&) const {
    return false;
}

}  // namespace tamborelle
