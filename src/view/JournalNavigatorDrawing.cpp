// Fore edges and the page-turn images on the GPU.
#include "view/JournalNavigatorDrawing.h"

#include <cmath>
#include <cstring>

#include "core/color/TRGBColor.h"
#include "gpu/ConstantBlocks.h"

#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "view/JournalNavigatorGeometry.h"

namespace tamborelle {

// Fills the backdrop's shader constants and draws the fore edges and the page turn into a target
// whose size the caller passes in. The caller owns the constant buffers and the copy of the last
// uploaded block, so they can be reused from one draw to the next; DrawForeEdge makes its buffer
// at the first draw that needs it. The page turn takes its placement from the geometry functions
// and only chooses which image goes where.
CanvasNoiseBlock BackdropBlock(const TRGBColor& colour, float opacity, float grain,
                               const std::array<double, 2>& target) {
    CanvasNoiseBlock block;
    block.color[0] = colour.red;
    block.color[1] = colour.green;
    block.color[2] = colour.blue;
    block.color[3] = opacity;
    block.targetSize[0] = static_cast<float>(target[0]);
    block.targetSize[1] = static_cast<float>(target[1]);
    block.grainAmount = grain;
    return block;
}

void UploadBackdropBlock(const TRGBColor& colour, const std::array<double, 2>& targetSize, float grain,
                         GPUShaderConstantBuffer& constants, std::array<float, 16>& last,
                         GPUContext& context) {
    const CanvasNoiseBlock block = BackdropBlock(colour, 1.0f, grain, targetSize);
    // The whole block is copied into last, so the two must stay the same size, 16 floats.
    static_assert(sizeof(block) == sizeof(last));
    if (std::memcmp(&block, last.data(), 6 * sizeof(float)) != 0) {
        constants.WriteContents(&block, sizeof block, context);
        std::memcpy(last.data(), &block, sizeof block);
    }
}

std::array<float, 4> ForeEdgeColor(double x, float fraction, float width) {
    // fmax returns its other argument for a NaN, so a NaN fraction counts as 0.
    const float f = std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    // The stack fills the right-hand part of the width: for width 100 and fraction 0.25 it starts
    // at 75, and anything left of that is fully transparent.
    const double start = std::floor(static_cast<double>(width * (1.0f - f)));
    if (x < start) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // The position within a sheet line that repeats every three pixels. At 0.5, 1.5 and 2.5 pixels
    // from the start it is about 0.17, 0.5 and 0.83, so the first is dark and the other two light.
    const double line = (x - start) / 3.0 - std::floor((x - start) / 3.0);
    const double shade = line < 0.34 ? 0.78 : 0.92;
    // Runs from 0 at the start of the stack towards 1 at its outer edge, lifting the brightness
    // factor from 0.85 to 1. The divisor is at least 1, because at fraction 0 the start can equal
    // the width.
    const double depth = (x - start) / std::fmax(static_cast<double>(width) - start, 1.0);
    const auto v = static_cast<float>(shade * (0.85 + 0.15 * depth));
    return {v, v * 0.98f, v * 0.94f, 1.0f};
}

DoubleRect ForeEdgeRect(double left, double top, double right, double bottom) {
    // Rounded outwards so that partly covered pixels are included: 10.4 to 20.2 becomes 10 to 21.
    const DoubleRect r{std::floor(left), std::floor(top), std::ceil(right), std::ceil(bottom)};
    if (r.IsEmpty()) {
        return {r.left, r.top, r.left, r.top};
    }
    return r;
}

void DrawForeEdge(GPUResources& hub, const GPUPixelShader* shader, const DoubleRect& rect, float fraction,
                  bool mirrored, const std::array<double, 2>& targetSize,
                  std::shared_ptr<GPUShaderConstantBuffer>& constants, std::shared_ptr<GPUVertexBuffer>* slot,
                  GPUContext& context) {
    if (!shader || !shader->IsLoaded() || rect.IsEmpty()) {
        return;
    }
    if (!constants) {
        constants = GPUShaderConstantBuffer::Create(sizeof(ForeEdgeBlock), hub.Device());
    }
    const double w = rect.Width();
    const double h = rect.Height();
    ForeEdgeBlock block;
    block.fraction = fraction;
    block.width = static_cast<float>(w);
    block.height = static_cast<float>(h);
    constants->SetContents(&block, sizeof block, context);  // sent only when it changed
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShader(shader->GetShader());
    dc.SetPixelShaderConstantBuffer(0, constants->GetBuffer());
    // Premultiplied over: beside the stack the shader leaves what lies below.
    context.SetPremultipliedAlphaBlending();
    // The source is measured in the rectangle's own pixels, matching the width and height in the
    // block.
    const std::array<double, 2> textureSize{w, h};
    if (mirrored) {
        // The source's x runs from w down to 0, which flips the stack left to right; the block
        // stays the same.
        const DoubleQuad source{{{w, 0.0}, {0.0, 0.0}, {0.0, h}, {w, h}}};
        hub.DrawQuadFromSourceQuadrilateral(source, rect, textureSize, targetSize, context, slot);
    } else {
        hub.DrawQuad({0.0, 0.0, w, h}, rect, textureSize, targetSize, context, slot);
    }
    // The buffer is unbound and the blending reset so that later draws on this context do not
    // inherit them.
    dc.SetPixelShaderConstantBuffer(0, nullptr);
    ResetBlending(context);
}

void DrawPageTurnImages(GPUTexture2D& a, GPUTexture2D& b, const DoubleRect& page, double spineX, double t,
                        const std::array<double, 2>& targetSize, GPUContext& context) {
    // Both images are cut up by b's size, so a must have the same dimensions.
    const double w = b.Width();
    const double h = b.Height();
    const LyingHalves halves = PageTurnLyingHalves(page, spineX, t, w, h);
    if (!halves.right.destination.IsEmpty()) {
        b.DrawToRect(halves.right.source, halves.right.destination, targetSize, context, false, true);
    }
    if (!halves.left.destination.IsEmpty()) {
        a.DrawToRect(halves.left.source, halves.left.destination, targetSize, context, false, true);
    }
    // The turning sheet is drawn last because it lies over the two flat halves. It carries a on
    // its front and b on its back.
    const TurningSheet sheet = PageTurnSheet(page, spineX, t, w, h);
    GPUTexture2D& shown = sheet.showsBack ? b : a;
    shown.DrawPerspective({sheet.source.left, sheet.source.top}, {sheet.source.right, sheet.source.bottom},
                          sheet.quad, targetSize, context, false, true);
}

}  // namespace tamborelle
