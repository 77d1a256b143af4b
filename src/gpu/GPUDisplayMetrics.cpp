// Conversions of the display figures.
#include "gpu/GPUDisplayMetrics.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

// Converts device-independent lengths to pixels and millimetres, clips rectangles to the output
// and stores the display figures it is given. Pixels are rounded by floor(x + 0.5), and
// millimetres are derived from those whole pixels. At 144 dpi, 1 dip is 1.5 and becomes 2 pixels,
// while -1 dip becomes -1, since halves go up.
double GPUDisplayMetrics::ConvertDipsToPixels(double dips) const {
    return std::floor(static_cast<double>(logicalDpi_) * dips / 96.0 + 0.5);
}

float GPUDisplayMetrics::ConvertDipsToPixels(float dips) const {
    return std::floor(dips * logicalDpi_ / 96.0f + 0.5f);
}

DoublePoint GPUDisplayMetrics::ConvertDipsToMillimetres(DoublePoint dips) const {
    const double mmPerInch = static_cast<double>(25.4f);
    const auto dpi = static_cast<double>(logicalDpi_);
    return {ConvertDipsToPixels(dips.x) / dpi * mmPerInch, ConvertDipsToPixels(dips.y) / dpi * mmPerInch};
}

DoubleRect GPUDisplayMetrics::ClipRectToOutput(const DoubleRect& rect) const {
    const auto width = static_cast<double>(outputSize_[0]);
    const auto height = static_cast<double>(outputSize_[1]);
    // Without a usable output size the answer is that size itself, even for an empty input.
    if (width <= 0.0 || height <= 0.0) {
        return {0.0, 0.0, width, height};
    }
    if (rect.IsEmpty()) {
        return {};
    }
    // On a 40 x 60 output, (-10, 5, 50, 80) becomes (0, 5, 40, 60).
    const DoubleRect clipped{std::max(rect.left, 0.0), std::max(rect.top, 0.0), std::min(rect.right, width),
                             std::min(rect.bottom, height)};
    return clipped.IsEmpty() ? DoubleRect{} : clipped;
}

void GPUDisplayMetrics::SetPhysicalDpi(double x, double y) {
    double dpi = std::min(x, y);
    // Written as a negation so that NaN also falls back to 96.
    if (!(dpi > 0.0)) {
        dpi = 96.0;
    }
    physicalDpi_ = {dpi, dpi};
    const DoublePoint size = ConvertDipsToMillimetres({windowBounds_.Width(), windowBounds_.Height()});
    windowSizeMillimetres_ = {size.x, size.y};
}

void GPUDisplayMetrics::SetOrientationTransforms(const std::array<double, 6>& twoD,
                                                 const std::array<float, 16>& threeD) {
    orientationTransform2DPrecise_ = twoD;
    for (std::size_t i = 0; i < twoD.size(); ++i) {
        // Both precisions are set in one call, so they describe the same transform.
        orientationTransform2D_[i] = static_cast<float>(twoD[i]);
    }
    orientationTransform3D_ = threeD;
}

void GPUDisplayMetrics::SetScreenSizeInRawPixels(std::uint32_t width, std::uint32_t height) {
    screenWidthInRawPixels_ = width;
    screenHeightInRawPixels_ = height;
    hasScreenSizeInRawPixels_ = true;
}

}  // namespace tamborelle
