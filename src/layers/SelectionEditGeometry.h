// The rectangles and rules of one queued selection edit: where a marquee shape or
// a lasso is drawn, the bounds it covers on the page, and by selection mode the
// mask merge code, the undo kind of the committed step and the bounds of the result.
#pragma once

#include <cstdint>
#include <span>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {

struct SelectionEditRects {
    // Where the shape is drawn.
    LongRect drawing;
    // What it covers, clipped to the page; all zero when nothing is left.
    LongRect bounds;
};

// How the bounds of a selection after an edit follow from the shape's and the mask's.
enum class SelectionResultBounds : std::uint8_t { Shape, Union, Mask };

struct SelectionModeRule {
    // The operation code of the mask merges (0 replace ... 5 exclusive or).
    std::int32_t mergeCode;
    std::int32_t undoKind;
    SelectionResultBounds resultBounds;
};

// Marquee shapes: 0 rectangle, 1 square, 2 ellipse, 3 circle; corners in any order.
SelectionEditRects MarqueeRects(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                std::int32_t shape, std::int32_t pageWidth, std::int32_t pageHeight);
SelectionEditRects LassoRects(std::span<const DoublePoint> points, std::int32_t pageWidth,
                              std::int32_t pageHeight);
// Modes 0 replace, 1 combine, 2 subtract, 3 outside, 4 intersect, 5 exclusive or;
// others act as replace.
const SelectionModeRule& SelectionModeRuleOf(std::int32_t mode);
// The result's bounds: an empty shape rectangle gives the mask's, empty mask
// bounds give the shape's in the union rule.
LongRect SelectionResultRect(std::int32_t mode, const LongRect& shape, const LongRect& maskBounds);
// The pixels an edit of the mask may change, which its undo step must keep: the
// result's bounds, and for a replacing edit of an existing selection also the old
// selection's bounds, since the replace redraws every pixel.
LongRect SelectionChangedRect(std::int32_t mode, bool replacesExisting, const LongRect& shape,
                              const LongRect& maskBounds);

}  // namespace tamborelle
