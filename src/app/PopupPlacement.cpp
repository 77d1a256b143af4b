/*
 * Works out where popups open by plain arithmetic on the sizes and points passed in. Nothing is
 * stored between calls, so the functions can be called in any order and the same arguments give
 * the same offsets. Only ClampedLeftOfPoint, and AnchoredToPoint for a bar at the top or bottom,
 * limit the result to the window; the others return the bare sum, which can be negative when the
 * content is larger than the window.
 */
#include "app/PopupPlacement.h"

#include <algorithm>

namespace tamborelle::placement {
namespace {

// The gap between an icon and the popup it opens.
constexpr double kGap = 5.0;
// The swatch view's placement box.
constexpr double kSwatchBox = 300.0;
// The journal information popup's offsets from the window's centre.
constexpr double kJournalInfoRight = 177.5;
constexpr double kJournalInfoUp = 300.0;

}  // namespace

Offsets RightEdge(WindowSize window, double contentWidth) {
    return {window.width - contentWidth, std::nullopt};
}

BarEdge BarEdgeOf(int code) {
    // The range is tested before the cast, so the switches below get a named edge: 3 gives Right,
    // while -1 and 7 both give Left.
    return code >= 0 && code <= 3 ? static_cast<BarEdge>(code) : BarEdge::Left;
}

Offsets AnchoredToPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                        BarEdge edge, WindowSize window) {
    switch (edge) {
        case BarEdge::Top:
        case BarEdge::Bottom: {
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow. Content 400 wide in a window of 300 gets left 0 and runs
            // over at the right.
            const double left =
                std::clamp(x - 0.5 * contentWidth, 0.0, std::max(0.0, window.width - contentWidth));
            return {left, edge == BarEdge::Top ? y + kGap : y - (borderHeight + kGap)};
        }
        case BarEdge::Right:
            // With x 1000, content 300 and palette 60, the popup starts at 635 and ends at 935,
            // which is 65 left of the point.
            return {x - (contentWidth + paletteWidth + kGap), y - 0.5 * borderHeight};
        case BarEdge::Left:
            // The left edge leaves the switch for the return below it, so the function returns a
            // value on every path.
            break;
    }
    return {x + kGap, y - 0.5 * borderHeight};
}

Offsets ClampedLeftOfPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                           BarEdge edge, WindowSize window) {
    // Single precision, as the window's size is kept.
    auto top = static_cast<float>(y - 0.5 * borderHeight);
    const auto span = static_cast<float>(contentWidth + paletteWidth);
    auto left = static_cast<float>(x) - span;
    const auto band = static_cast<float>(paletteWidth);
    const auto border = static_cast<float>(borderHeight);
    // The canvas: the window less the bar's band (the right one is kept
    // clear by the span, which holds the palette's width).
    const float canvasLeft = edge == BarEdge::Left ? band : 0.0f;
    const float canvasTop = edge == BarEdge::Top ? band : 0.0f;
    const auto canvasRight = static_cast<float>(window.width);
    const float canvasBottom = static_cast<float>(window.height) - (edge == BarEdge::Bottom ? band : 0.0f);
    if (top < canvasTop) {
        top = canvasTop;
    } else if (top + border > canvasBottom) {
        // In a window 600 high with a bar of 50 at the bottom, the canvas ends at 550. A page of
        // 200 centred on y 500 would start at 400 and end at 600, so it moves up to 350. The max
        // lets the top edge win when the page is taller than the canvas.
        top = std::max(canvasTop, canvasBottom - border);
    }
    if (left < canvasLeft) {
        left = canvasLeft;
    } else if (left > canvasRight - span) {
        // As left is x less the span, this is reached only when x lies past the window's right
        // edge.
        left = std::max(canvasLeft, canvasRight - span);
    }
    return {left, top};
}

Offsets Centred(WindowSize window, double contentWidth, double contentHeight) {
    return {0.5 * window.width - 0.5 * contentWidth, 0.5 * window.height - 0.5 * contentHeight};
}

Offsets CentredHorizontally(WindowSize window, double contentWidth) {
    return {0.5 * window.width - 0.5 * contentWidth, std::nullopt};
}

Offsets LayersEditor(WindowSize window, double contentWidth, double contentHeight, BarEdge edge,
                     double paletteWidth, bool verbose) {
    const double top = edge == BarEdge::Top ? paletteWidth : 0.0;
    // Only the verbose form takes account of a bar at the top; the centred one uses the full
    // window height.
    return {edge == BarEdge::Right ? 0.0 : window.width - contentWidth,
            verbose ? top : 0.5 * window.height - 0.5 * contentHeight};
}

Offsets ColorSwatches(WindowSize window, BarEdge edge) {
    return {edge == BarEdge::Right ? 0.0 : window.width - kSwatchBox, 0.5 * window.height - 0.5 * kSwatchBox};
}

bool AppBarIsNarrow(double windowWidth, double appBarWidth) {
    // In a window 1000 wide the limit is 300, so a bar of 280 is narrow and one of 320 is not.
    return windowWidth * 0.3 > appBarWidth;
}

Offsets PaperTextureEditor(double x, double y, WindowSize window, double contentWidth, double contentHeight,
                           double paletteWidth, BarEdge edge, bool wideAppBar) {
    // The wide form places the editor by y and ignores x; the other does the reverse.
    if (wideAppBar) {
        return {edge == BarEdge::Right ? paletteWidth + kGap
                                       : window.width - (paletteWidth + contentWidth + kGap),
                y - 0.5 * contentHeight};
    }
    // A bar along the bottom lifts the app bar by its thickness: the editor keeps above both.
    const double bars = edge == BarEdge::Bottom ? 2.0 * paletteWidth : paletteWidth;
    // With window height 800, content 300 and palette 60, y is 375 for a bar at the bottom and 435
    // for the other edges.
    return {x - 0.5 * contentWidth, window.height - contentHeight - bars - kGap};
}

Offsets JournalInformation(WindowSize window) {
    // A window of 1000 by 800 gives x 677.5 and y 100.
    return {0.5 * window.width + kJournalInfoRight, 0.5 * window.height - kJournalInfoUp};
}

}  // namespace tamborelle::placement
