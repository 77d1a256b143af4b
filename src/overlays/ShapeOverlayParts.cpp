/*
 * Converts a view into the state overlays lay shapes out in, tests points against handle discs,
 * and draws a shaded quad. The functions keep no state of their own, so one interface-thread
 * conversion can feed a later draw. The draw leaves its constant slot, shader and blend state
 * cleared.
 */
#include "overlays/ShapeOverlayParts.h"

#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "platform/gl/GLDeviceContext.h"
#include "view/ViewTransform.h"

namespace tamborelle {

StencilViewState ShapeViewStateOf(const ViewTransform& view, std::array<double, 2>& targetSize) {
    StencilViewState state;
    state.pageToView = view.PageToView();
    state.viewToPage = view.ViewToPage();
    state.rotation = view.Rotation();
    // View pixels (DIPs) per page pixel, as the page-to-view matrix has it.
    state.viewScale = static_cast<double>(view.Zoom()) * static_cast<double>(view.InverseScale());
    state.mirrored = view.Mirrored();
    state.pageWidth = view.PageSize().width;
    state.pageHeight = view.PageSize().height;
    // 96 is the unscaled density: a scale of 1.5 gives 144.
    state.dpi = 96.0f * view.Scale();
    targetSize = {view.ViewSizePixels().width, view.ViewSizePixels().height};
    return state;
}

bool OnAHandleDisc(const StencilLayout& layout, const DoublePoint& point) {
    for (std::size_t i = 0; i < layout.handles.size(); ++i) {
        // Compares squares to spare the root; a point exactly on the rim counts as a hit.
        if (layout.hasHandle[i] &&
            LengthSquared(point - layout.handles[i]) <= layout.handleRadius * layout.handleRadius) {
            return true;
        }
    }
    return false;
}

void DrawShapeQuad(GPUResources& hub, GPUContext& context, const GPUPixelShader& shader,
                   const GPUShaderConstantBuffer& constants, int slot, const DoubleRect& bounds,
                   const std::array<double, 2>& targetSize) {
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    context.SetPremultipliedAlphaBlending();
    dc.SetPixelShader(shader.GetShader());
    dc.SetPixelShaderConstantBuffer(static_cast<std::uint32_t>(slot), constants.GetBuffer());
    // Texture coordinates span the whole target, so the shader sees target pixels.
    hub.DrawQuad(bounds, bounds, targetSize, targetSize, context);
    // Other slots, textures and samplers bound by the caller are left to the caller.
    dc.SetPixelShaderConstantBuffer(static_cast<std::uint32_t>(slot), nullptr);
    dc.SetPixelShader(nullptr);
    dc.SetBlendState(nullptr, {0, 0, 0, 0}, 0xFFFFFFFFu);
}

}  // namespace tamborelle
