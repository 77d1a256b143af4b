// Text in a filled box over the canvas: the box placed above an anchor and kept
// in the view (the value label, the tool tip), the flat fill of a box, and the
// viewer's tool tip, which draws its text element in such a box.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/color/TRGBColor.h"
#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "view/TextElement.h"
#include "view/TextSurface.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUShaderConstantBuffer;

// The box around textRect grown by padding on every side, its horizontal centre
// on the anchor's x and its vertical centre lift above the anchor's y, then
// shifted into view.
DoubleRect TextBoxAboveAnchor(const DoubleRect& textRect, const DoublePoint& anchor, const DoubleRect& view,
                              double padding, double lift);

// Fills quad (target pixels) with colour at opacity, premultiplied over the bound
// target of targetSize pixels, through the flat backdrop shader; constants holds
// its block. Nothing is drawn while the shader is not loaded.
void FillFlatQuad(GPUResources& hub, const std::shared_ptr<GPUShaderConstantBuffer>& constants,
                  const DoubleQuad& quad, const TRGBColor& colour, float opacity,
                  const std::array<double, 2>& targetSize, GPUContext& context);

// The tool tip: its text element (black, 15 DIPs, weight 400) in a box of the
// background colour 10 DIPs larger on every side, centred 25 DIPs above the
// anchor and kept inside the view. Render thread, GPU mutex held.
class ToolTipPainter {
  public:
    static constexpr float kTextSize = 15.0f;
    static constexpr int kTextWeight = 400;
    static constexpr double kPadding = 10.0;
    static constexpr double kLift = 25.0;

    void CreateDeviceResources(const std::shared_ptr<GPUResources>& hub);
    void ReleaseDeviceResources();
    // Empty (the default) is the configured sans family.
    void SetFontFamily(std::string family) { element_.SetFontFamily(std::move(family)); }

    // Where the box of text lies (DIPs) for that anchor and view.
    DoubleRect Place(const std::u16string& text, const DoublePoint& anchor, const DoubleRect& view);
    // Draws text in its box; device maps DIPs to target pixels. Returns the box
    // (DIPs), empty when nothing was drawn (no text, no device resources).
    DoubleRect Draw(const std::u16string& text, const DoublePoint& anchor, const DoubleRect& view,
                    const AffineMatrix& device, const TRGBColor& background, GPUContext& context);

  private:
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
    TextSurface surface_;
    TextElement element_;
};

}  // namespace tamborelle
