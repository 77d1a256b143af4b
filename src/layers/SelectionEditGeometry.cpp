// Rectangles and per-mode rules of queued selection edits.
#include "layers/SelectionEditGeometry.h"

#include <algorithm>
#include <array>

#include "core/geometry/DoubleRect.h"

namespace tamborelle {

namespace {

// Indexed by mode, so the order of the rows matters. The first value is not the mode: modes 2, 3
// and 4 carry 3, 4 and 2.
constexpr std::array<SelectionModeRule, 6> kModeRules{{
    {0, 14, SelectionResultBounds::Shape},  // replace
    {1, 15, SelectionResultBounds::Union},  // combine
    {3, 16, SelectionResultBounds::Mask},   // subtract
    {4, 17, SelectionResultBounds::Union},  // outside
    {2, 18, SelectionResultBounds::Union},  // intersect
    {5, 19, SelectionResultBounds::Union},  // exclusive or
}};

LongRect Grown(const LongRect& r) {
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

// Whatever is empty or wholly off the page becomes a default LongRect. On a 100 x 100 page {-5,
// -5, 20, 10} becomes {0, 0, 20, 10}.
LongRect ClipToPage(const LongRect& r, std::int32_t width, std::int32_t height) {
    if (r.IsEmpty() || width <= 0 || height <= 0) {
        return {};
    }
    const LongRect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
                           std::min(r.bottom, height)};
    return clipped.IsEmpty() ? LongRect{} : clipped;
}

}  // namespace

SelectionEditRects MarqueeRects(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                std::int32_t shape, std::int32_t pageWidth, std::int32_t pageHeight) {
    LongRect drawing{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    // Shapes 1 and 3 are cut to a square on the shorter side, keeping the top left corner: corners
    // (10, 20) and (40, 35) give side 15 and {10, 20, 25, 35}.
    if (shape == 1 || shape == 3) {
        const std::int32_t side = std::min(drawing.right - drawing.left, drawing.bottom - drawing.top);
        drawing.right = drawing.left + side;
        drawing.bottom = drawing.top + side;
    }
    // Shapes 2 and 3 get a margin of one pixel, here {9, 19, 26, 36} for shape 3. Only the bounds
    // are clipped; the drawing rectangle may reach off the page.
    const LongRect bounds = shape == 2 || shape == 3 ? Grown(drawing) : drawing;
    return {drawing, ClipToPage(bounds, pageWidth, pageHeight)};
}

SelectionEditRects LassoRects(std::span<const DoublePoint> points, std::int32_t pageWidth,
                              std::int32_t pageHeight) {
    // The bounds already hold the pixels the points lie in.
    const LongRect drawing = DoubleRect::BoundsOfPoints(points).ToLongRect();
    return {drawing, ClipToPage(Grown(drawing), pageWidth, pageHeight)};
}

// A mode outside 0 to 5 falls back to the replace rule, so the index stays in range.
const SelectionModeRule& SelectionModeRuleOf(std::int32_t mode) {
    return mode >= 0 && mode < static_cast<std::int32_t>(kModeRules.size())
               ? kModeRules[static_cast<std::size_t>(mode)]
               : kModeRules[0];
}

LongRect SelectionResultRect(std::int32_t mode, const LongRect& shape, const LongRect& maskBounds) {
    switch (SelectionModeRuleOf(mode).resultBounds) {
        case SelectionResultBounds::Shape:
            return shape;
        // Subtracting can only remove from the mask, so the result stays within its old bounds.
        case SelectionResultBounds::Mask:
            return maskBounds;
        case SelectionResultBounds::Union:
            break;
    }
    return UnionOfRects(shape, maskBounds);
}

LongRect SelectionChangedRect(std::int32_t mode, bool replacesExisting, const LongRect& shape,
                              const LongRect& maskBounds) {
    const LongRect result = SelectionResultRect(mode, shape, maskBounds);
    // Replacing also clears the old selection, which may lie outside the new shape. With a shape
    // spanning 10 to 20 and a mask spanning 50 to 60, the changed area spans 10 to 60.
    return replacesExisting && SelectionModeRuleOf(mode).mergeCode == 0 ? UnionOfRects(result, maskBounds)
                                                                        : result;
}

}  // namespace tamborelle
