// Fore edges and the page-turn images on the GPU.
#include "view/JournalNavigatorDrawing.h"

#include <cmath>

#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "view/JournalNavigatorGeometry.h"

namespace tamborelle {

std::array<float, 4> ForeEdgeColor(double x, float fraction, float width) {
    const float f = std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    const double start = std::floor(static_cast<double>(width * (1.0f - f)));
    if (x < start) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const double line = (x - start) / 3.0 - std::floor((x - start) / 3.0);
    const double shade = line < 0.34 ? 0.78 : 0.92;
    const double depth = (x - start) / std::fmax(static_cast<double>(width) - start, 1.0);
    const auto v = static_cast<float>(shade * (0.85 + 0.15 * depth));
    return {v, v * 0.98f, v * 0.94f, 1.0f};
}

DoubleRect ForeEdgeRect(double left, double top, double right, double bottom) {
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
        constants = GPUShaderConstantBuffer::Create(sizeof(ForeEdgeBlock), hub);
    }
    const double w = rect.Width();
    const double h = rect.Height();
    ForeEdgeBlock block;
    block.fraction = fraction;
    block.width = static_cast<float>(w);
    block.height = static_cast<float>(h);
    constants->WriteContents(&block, sizeof block, context);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShader(shader->GetShader());
    dc.SetPixelShaderConstantBuffer(0, constants->GetBuffer());
    const std::array<double, 2> textureSize{w, h};
    if (mirrored) {
        const DoubleQuad source{{{w, 0.0}, {0.0, 0.0}, {0.0, h}, {w, h}}};
        hub.DrawQuadFromSourceQuadrilateral(source, rect, textureSize, targetSize, context, slot);
    } else {
        hub.DrawQuad({0.0, 0.0, w, h}, rect, textureSize, targetSize, context, slot);
    }
    dc.SetPixelShaderConstantBuffer(0, nullptr);
}

void DrawPageTurnImages(GPUTexture2D& a, GPUTexture2D& b, const DoubleRect& page, double spineX, double t,
                        const std::array<double, 2>& targetSize, GPUContext& context) {
    const double w = b.Width();
    const double h = b.Height();
    b.DrawToRect({w / 2, 0.0, w, h}, {spineX, page.top, page.right, page.bottom}, targetSize, context, false,
                 true);
    a.DrawToRect({0.0, 0.0, w / 2, h}, {page.left, page.top, spineX, page.bottom}, targetSize, context, false,
                 true);
    const TurningSheet sheet = PageTurnSheet(page, spineX, t, w, h);
    GPUTexture2D& shown = sheet.showsBack ? b : a;
    shown.DrawPerspective({sheet.source.left, sheet.source.top}, {sheet.source.right, sheet.source.bottom},
                          sheet.quad, targetSize, context, false, true);
}

}  // namespace tamborelle
