#include "app/PopupPlacement.h"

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

Offsets AnchoredToPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                        bool leftHanded) {
    const double left = leftHanded ? x - (contentWidth + paletteWidth + kGap) : x + kGap;
    return {left, y - 0.5 * borderHeight};
}

Offsets ClampedLeftOfPoint(double x, double y, double borderHeight, double contentWidth, double paletteWidth,
                           WindowSize window) {
    // Single precision, as the window's size is kept.
    auto top = static_cast<float>(y - 0.5 * borderHeight);
    const auto span = static_cast<float>(contentWidth + paletteWidth);
    auto left = static_cast<float>(x) - span;
    const auto height = static_cast<float>(window.height);
    const auto width = static_cast<float>(window.width);
    const auto border = static_cast<float>(borderHeight);
    if (top < 0.0f) {
        top = 0.0f;
    } else if (top + border > height) {
        top = height - border;
    }
    if (left < 0.0f) {
        left = 0.0f;
    } else if (left > width - span) {
        left = width - span;
    }
    return {left, top};
}

Offsets Centred(WindowSize window, double contentWidth, double contentHeight) {
    return {0.5 * window.width - 0.5 * contentWidth, 0.5 * window.height - 0.5 * contentHeight};
}

Offsets CentredHorizontally(WindowSize window, double contentWidth) {
    return {0.5 * window.width - 0.5 * contentWidth, std::nullopt};
}

Offsets LayersEditor(WindowSize window, double contentWidth, double contentHeight, bool leftHanded,
                     bool verbose) {
    return {leftHanded ? 0.0 : window.width - contentWidth,
            verbose ? 0.0 : 0.5 * window.height - 0.5 * contentHeight};
}

Offsets ColorSwatches(WindowSize window, bool leftHanded) {
    return {leftHanded ? 0.0 : window.width - kSwatchBox, 0.5 * window.height - 0.5 * kSwatchBox};
}

bool AppBarIsNarrow(double windowWidth, double appBarWidth) {
    return windowWidth * 0.3 > appBarWidth;
}

Offsets PaperTextureEditor(double x, double y, WindowSize window, double contentWidth, double contentHeight,
                           double paletteWidth, bool leftHanded, bool wideAppBar) {
    if (wideAppBar) {
        return {leftHanded ? paletteWidth + kGap : window.width - (paletteWidth + contentWidth + kGap),
                y - 0.5 * contentHeight};
    }
    return {x - 0.5 * contentWidth, window.height - contentHeight - paletteWidth - kGap};
}

Offsets JournalInformation(WindowSize window) {
    return {0.5 * window.width + kJournalInfoRight, 0.5 * window.height - kJournalInfoUp};
}

}  // namespace tamborelle::placement
