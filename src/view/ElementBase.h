// ElementBase: something an owner draws on the canvas inside a rectangle it
// gives (its bounds): it measures itself, is placed inside the bounds by a
// horizontal and a vertical alignment, advances its animation with the frame
// clock and draws on the render thread. Owners update and draw their elements
// under their own mutex; an element has no lock of its own.
#pragma once

#include <memory>

#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/GPUTexture2D.h"
#include "view/TextStyle.h"

namespace tamborelle {

class GPUContext;
class GPUResources;

class ElementBase {
  public:
    ElementBase() = default;
    virtual ~ElementBase() = default;
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    virtual void SetGPUResources(const std::shared_ptr<GPUResources>& hub) { gpu_ = hub; }
    // Draws into the bound render target of targetSize pixels, the bounds mapped by
    // transform (DIPs to target pixels); premultiplied over what is there.
    virtual void Draw(GPUContext& context, const AffineMatrix& transform,
                      const GPUTexture2D::Size& targetSize) = 0;
    virtual void SetBounds(const DoubleRect& bounds) { bounds_ = bounds; }
    // Sets the measured width and height; returns the height.
    virtual float Measure() = 0;

    // Measures, then places the measured size inside the bounds by the alignments
    // (it may reach past them when it is larger).
    DoubleRect GetLayoutRect();

    void SetAlignment(TextAlignment horizontal, TextAlignment vertical) {
        hAlign_ = horizontal;
        vAlign_ = vertical;
    }
    const DoubleRect& Bounds() const { return bounds_; }
    float MeasuredWidth() const { return measuredWidth_; }
    float MeasuredHeight() const { return measuredHeight_; }
    // A surface draws only shown elements; owners decide.
    void SetShown(bool shown) { shown_ = shown; }
    bool Shown() const { return shown_; }
    const std::shared_ptr<GPUResources>& GPU() const { return gpu_; }

  protected:
    TextAlignment hAlign_ = TextAlignment::Centre;
    TextAlignment vAlign_ = TextAlignment::Centre;
    DoubleRect bounds_;
    float measuredWidth_ = 0.0f;
    float measuredHeight_ = 0.0f;
    bool shown_ = false;
    std::shared_ptr<GPUResources> gpu_;
};

}  // namespace tamborelle
