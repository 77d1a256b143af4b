// Placement of a measured element inside its bounds.
#include "view/ElementBase.h"

namespace tamborelle {

namespace {

// The start of a span of length size placed in [from, to) by the alignment.
double Place(TextAlignment alignment, double from, double to, double size) {
    switch (alignment) {
        case TextAlignment::Centre:
            return from + (to - from - size) * 0.5;
        case TextAlignment::End:
            return to - size;
        case TextAlignment::Start:
            break;
    }
    return from;
}

}  // namespace

DoubleRect ElementBase::GetLayoutRect() {
    Measure();
    const double width = static_cast<double>(measuredWidth_);
    const double height = static_cast<double>(measuredHeight_);
    const double left = Place(hAlign_, bounds_.left, bounds_.right, width);
    const double top = Place(vAlign_, bounds_.top, bounds_.bottom, height);
    return {left, top, left + width, top + height};
}

}  // namespace tamborelle
