// Boxes of text over the canvas and the tool tip.
#include "view/TextBox.h"

#include <algorithm>
#include <cmath>

#include "gpu/ConstantBlocks.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/TextureDrawState.h"
#include "view/JournalNavigatorDrawing.h"

namespace tamborelle {

// Places a padded box above an anchor, fills it with a flat colour and draws text over it. A tool
// tip draw has a fixed order: Place sets up the text element and derives the box from its layout
// rectangle, FillFlatQuad paints the box, then the surface draws the element moved into it. The
// element and the constant block are kept between frames, so an unchanged text need not be laid
// out again. Device resources must be created first; without them Draw returns an empty box.
DoubleRect TextBoxAboveAnchor(const DoubleRect& textRect, const DoublePoint& anchor, const DoubleRect& view,
                              double padding, double lift) {
    const double width = textRect.Width() + 2.0 * padding;
    const double height = textRect.Height() + 2.0 * padding;
    // The lift is measured to the box's centre, so half the height comes off too: height 40 and
    // lift 25 with the anchor at y 300 give top 300 - 25 - 20 = 255 and bottom 295. A box higher
    // than twice the lift reaches over the anchor.
    const double top = anchor.y - lift - height / 2.0;
    DoubleRect box{anchor.x - width / 2.0, top, anchor.x + width / 2.0, top + height};
    box.ShiftInto(view);
    return box;
}

void FillFlatQuad(GPUResources& hub, const std::shared_ptr<GPUShaderConstantBuffer>& constants,
                  const DoubleQuad& quad, const TRGBColor& colour, float opacity,
                  const std::array<double, 2>& targetSize, GPUContext& context) {
    const std::shared_ptr<GPUPixelShader> shader = hub.BasicPixelShader("CanvasNoiseDX10.cso");
    if (!shader || !constants) {
        return;
    }
    // The backdrop shader without grain is a flat fill of its colour.
    const CanvasNoiseBlock block = BackdropBlock(colour, opacity, 0.0f, targetSize);
    constants->SetContents(&block, sizeof(block), context);
    BindPixelConstants(context, 0, constants);
    BindPixelShader(context, *shader);
    context.SetPremultipliedAlphaBlending();
    hub.DrawQuadrilateral(quad, quad, targetSize, targetSize, context);
    ResetBlending(context);
    UnbindPixelStage(context, 0, 1);
}

void ToolTipPainter::CreateDeviceResources(const std::shared_ptr<GPUResources>& hub) {
    hub_ = hub;
    element_.SetGPUResources(hub);
    surface_.SetGPUResources(hub);
    if (!constants_) {
        constants_ = GPUShaderConstantBuffer::Create(sizeof(CanvasNoiseBlock), hub->Device());
    }
}

void ToolTipPainter::ReleaseDeviceResources() {
    constants_.reset();
    element_.ReleaseDeviceResources();
}

DoubleRect ToolTipPainter::Place(const std::u16string& text, const DoublePoint& anchor,
                                 const DoubleRect& view) {
    surface_.Remove(&element_);
    element_.SetOpacity(1.0f);
    element_.SetBounds(view);
    element_.SetText(text);
    element_.SetColor({0.0f, 0.0f, 0.0f});
    element_.SetFontWeight(kTextWeight);
    element_.SetFontSize(kTextSize);
    element_.SetHorizontalAlignment(TextAlignment::Centre);
    element_.SetVerticalAlignment(TextAlignment::Start);
    element_.SetVisible(true);
    const DoubleRect box = TextBoxAboveAnchor(element_.GetLayoutRect(), anchor, view, kPadding, kLift);
    // On whole DIPs (still inside the view), so the text keeps its own pixels
    // rather than a resampled copy.
    auto whole = [](double from, double size, double low, double high) {
        // Rounding may push the far edge out of the view, so the start is then taken down from
        // that edge: from 10.6, size 50.3 and high 60 round to 11, end at 61.3 and fall back to
        // floor(9.7) = 9. A box larger than the view starts at its low edge and runs over the high
        // one.
        double start = std::round(from);
        if (start + size > high) {
            start = std::floor(high - size);
        }
        return std::max(start, std::ceil(low));
    };
    const double left = whole(box.left, box.Width(), view.left, view.right);
    const double top = whole(box.top, box.Height(), view.top, view.bottom);
    return {left, top, left + box.Width(), top + box.Height()};
}

DoubleRect ToolTipPainter::Draw(const std::u16string& text, const DoublePoint& anchor, const DoubleRect& view,
                                const AffineMatrix& device, const TRGBColor& background,
                                GPUContext& context) {
    if (text.empty() || !hub_ || !constants_) {
        return {};
    }
    const DoubleRect box = Place(text, anchor, view);
    const platform::GLViewport viewport = context.GetDeviceContext().GetViewport(0);
    const std::array<double, 2> target{static_cast<double>(viewport.width),
                                       static_cast<double>(viewport.height)};
    FillFlatQuad(*hub_, constants_, device.TransformRectCorners(box), background, 1.0f, target, context);
    // The text inside the box, its top moved down by the padding. The element keeps
    // the view as its bounds and is moved by the transform instead, so its layout
    // and texture last from frame to frame.
    const DoubleRect placed = element_.GetLayoutRect();
    // With row vectors the left factor applies first, so the shift is in DIPs and device maps the
    // result to pixels. A box at left 240 and text laid out at left 150 give a shift of 240 + 10 -
    // 150 = 100.
    const AffineMatrix m =
        AffineMatrix::Translation(box.left + kPadding - placed.left, box.top + kPadding - placed.top) *
        device;
    surface_.Add(&element_);
    // The surface draws on the hub's immediate context, not on the argument, so context has to be
    // that same one for the box and its text to meet in one target.
    surface_.Draw({static_cast<float>(m.m11), static_cast<float>(m.m12), static_cast<float>(m.m21),
                   static_cast<float>(m.m22), static_cast<float>(m.dx), static_cast<float>(m.dy)});
    ResetBlending(context);
    return box;
}

}  // namespace tamborelle
