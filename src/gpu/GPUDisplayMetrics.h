// The display figures of the hub: DPI, window bounds, output and render-target sizes,
// orientation and its transforms, and the conversions between device-independent
// pixels, pixels and millimetres. Written by the device start-up and the window and
// display changes on the interface thread; read everywhere.
#pragma once

#include <array>
#include <cstdint>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

class GPUDisplayMetrics {
  public:
    // floor(LogicalDpi x dips / 96 + 0.5), in the precision of the argument.
    double ConvertDipsToPixels(double dips) const;
    float ConvertDipsToPixels(float dips) const;
    DoublePoint ConvertDipsToMillimetres(DoublePoint dips) const;
    // The part of the rectangle inside (0, 0, output width, output height).
    DoubleRect ClipRectToOutput(const DoubleRect& rect) const;
    // Window positions to positions that stay fixed when the window moves, and back.
    DoublePoint OffsetPointByWindowBounds(DoublePoint point) const {
        return {point.x + windowBounds_.left, point.y + windowBounds_.top};
    }
    DoublePoint RemoveWindowBoundsOffset(DoublePoint point) const {
        return {point.x - windowBounds_.left, point.y - windowBounds_.top};
    }
    // Both values become min(x, y), 96 when that is not positive; the window's size in
    // millimetres follows.
    void SetPhysicalDpi(double x, double y);

    float LogicalDpi() const { return logicalDpi_; }
    void SetLogicalDpi(float dpi) { logicalDpi_ = dpi; }
    bool DpiApplied() const { return dpiApplied_; }
    void SetDpiApplied(bool applied) { dpiApplied_ = applied; }
    const std::array<double, 2>& PhysicalDpi() const { return physicalDpi_; }
    void SetPhysicalDpiValues(const std::array<double, 2>& dpi) { physicalDpi_ = dpi; }
    const std::array<double, 2>& WindowSizeMillimetres() const { return windowSizeMillimetres_; }
    float RawPixelsPerViewPixel() const { return rawPixelsPerViewPixel_; }
    void SetRawPixelsPerViewPixel(float value) { rawPixelsPerViewPixel_ = value; }

    // In device-independent pixels.
    const DoubleRect& WindowBounds() const { return windowBounds_; }
    void SetWindowBounds(const DoubleRect& bounds) { windowBounds_ = bounds; }
    // Width and height in pixels: the window's, and the swap chain's (swapped when rotated).
    const std::array<float, 2>& OutputSize() const { return outputSize_; }
    void SetOutputSize(const std::array<float, 2>& size) { outputSize_ = size; }
    const std::array<float, 2>& RenderTargetSize() const { return renderTargetSize_; }
    void SetRenderTargetSize(const std::array<float, 2>& size) { renderTargetSize_ = size; }
    const std::array<float, 2>& CompositionScale() const { return compositionScale_; }
    void SetCompositionScale(const std::array<float, 2>& scale) { compositionScale_ = scale; }

    std::uint32_t CurrentOrientation() const { return currentOrientation_; }
    void SetCurrentOrientation(std::uint32_t orientation) { currentOrientation_ = orientation; }
    std::uint32_t DisplayRotation() const { return displayRotation_; }
    void SetDisplayRotation(std::uint32_t rotation) { displayRotation_ = rotation; }
    const std::array<float, 6>& OrientationTransform2D() const { return orientationTransform2D_; }
    const std::array<double, 6>& OrientationTransform2DPrecise() const {
        return orientationTransform2DPrecise_;
    }
    const std::array<float, 16>& OrientationTransform3D() const { return orientationTransform3D_; }
    // The 2D transform (a, b, c, d, dx, dy) in both precisions and the row-major 3D one.
    void SetOrientationTransforms(const std::array<double, 6>& twoD, const std::array<float, 16>& threeD);

    std::uint32_t ScreenWidthInRawPixels() const { return screenWidthInRawPixels_; }
    std::uint32_t ScreenHeightInRawPixels() const { return screenHeightInRawPixels_; }
    bool HasScreenSizeInRawPixels() const { return hasScreenSizeInRawPixels_; }
    // The platform's raw screen size, when it offers one.
    void SetScreenSizeInRawPixels(std::uint32_t width, std::uint32_t height);

  private:
    std::array<float, 2> renderTargetSize_{0.0f, 0.0f};
    std::array<float, 2> outputSize_{0.0f, 0.0f};
    DoubleRect windowBounds_;
    float rawPixelsPerViewPixel_ = 96.0f;
    float logicalDpi_ = 96.0f;
    std::array<double, 2> physicalDpi_{96.0, 96.0};
    std::array<double, 2> windowSizeMillimetres_{0.0, 0.0};
    std::uint32_t currentOrientation_ = 1;
    std::uint32_t displayRotation_ = 1;
    std::array<float, 2> compositionScale_{1.0f, 1.0f};
    std::array<float, 6> orientationTransform2D_{1, 0, 0, 1, 0, 0};
    std::array<float, 16> orientationTransform3D_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 6> orientationTransform2DPrecise_{1, 0, 0, 1, 0, 0};
    bool dpiApplied_ = false;
    std::uint32_t screenWidthInRawPixels_ = 1980;
    std::uint32_t screenHeightInRawPixels_ = 1024;
    bool hasScreenSizeInRawPixels_ = false;
};

}  // namespace tamborelle
