/*
 * Draws the page's grid over a canvas view as one quad covering the whole target, with a pixel
 * shader fed by a single constant block. Geometry and scale changes publish a view state through
 * the handoff, and Render takes that state, reads the grid from the controller and builds the
 * block from both. The block is uploaded only when its bytes change, and the shader and buffer are
 * created on the first draw that needs them.
 */
#include "overlays/UserGridCanvasOverlay.h"

#include <cstring>
#include <utility>

#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "view/ViewTransform.h"

namespace tamborelle {

namespace {

// A spacing of 0 in the block stands for no lines in that direction. Zero, negative and NaN
// spacings end up there, as does anything from kNoLines upwards.
float SpacingOrNone(double spacing) {
    return spacing > 0.0 && spacing < UserGridGeometry::kNoLines ? static_cast<float>(spacing) : 0.0f;
}

}  // namespace

bool BuildUserGridBlock(const UserGridGeometry& grid, const StencilViewState& view, double scale,
                        UserGridConstants& block) {
    // Members not set below keep the same value on every call, which the byte comparison in Render
    // depends on.
    block = UserGridConstants{};
    const float majorA = grid.majorLineA;
    const float minorA = grid.minorLineA;
    // Written as negated comparisons so that a NaN alpha counts as invisible too.
    if (!(majorA > 0.0f) && !(minorA > 0.0f)) {
        return false;
    }
    // Colours are stored premultiplied: red 0.5 at alpha 0.4 goes in as 0.2.
    const auto put = [](float(&out)[4], const TRGBColor& c, float a) {
        out[0] = c.red * a;
        out[1] = c.green * a;
        out[2] = c.blue * a;
        out[3] = a;
    };
    put(block.majorColor, grid.majorColor, majorA > 0.0f ? majorA : 0.0f);
    put(block.minorColor, grid.minorColor, minorA > 0.0f ? minorA : 0.0f);
    // Target pixels to view pixels to page pixels; a mirrored view flips x in the page.
    const AffineMatrix& m = view.viewToPage;
    // Only the linear terms take the factor, since the offset is already in page pixels. At scale
    // 2, an m11 of 0.5 becomes 0.25, so target pixel 300 (view pixel 150) still adds 75 to page x.
    const double k = scale > 0.0 ? 1.0 / scale : 1.0;
    double ax = m.m11 * k, bx = m.m21 * k, cx = m.dx;
    const double ay = m.m12 * k, by = m.m22 * k, cy = m.dy;
    // Replaces x by pageWidth - x. With width 1000, ax 0.25 and cx 100, target pixel 40 maps to
    // 890 instead of 110.
    if (view.mirrored) {
        ax = -ax;
        bx = -bx;
        cx = view.pageWidth - cx;
    }
    block.toPageX[0] = static_cast<float>(ax);
    block.toPageX[1] = static_cast<float>(bx);
    block.toPageX[2] = static_cast<float>(cx);
    block.toPageY[0] = static_cast<float>(ay);
    block.toPageY[1] = static_cast<float>(by);
    block.toPageY[2] = static_cast<float>(cy);
    // An invisible set of lines gets zero spacings, so it cannot make the final test succeed.
    block.spacing[0] = majorA > 0.0f ? SpacingOrNone(grid.spacingX) : 0.0f;
    block.spacing[1] = majorA > 0.0f ? SpacingOrNone(grid.spacingY) : 0.0f;
    block.spacing[2] = minorA > 0.0f ? SpacingOrNone(grid.minorSpacingX) : 0.0f;
    block.spacing[3] = minorA > 0.0f ? SpacingOrNone(grid.minorSpacingY) : 0.0f;
    block.page[0] = static_cast<float>(view.pageWidth);
    block.page[1] = static_cast<float>(view.pageHeight);
    block.page[2] = static_cast<float>(view.viewScale * scale);
    return block.spacing[0] > 0.0f || block.spacing[1] > 0.0f || block.spacing[2] > 0.0f ||
           block.spacing[3] > 0.0f;
}

std::shared_ptr<UserGridCanvasOverlay> UserGridCanvasOverlay::Make(
    std::shared_ptr<GPUResources> hub, std::shared_ptr<UserGridOverlayController> controller) {
    std::shared_ptr<UserGridCanvasOverlay> overlay(
        new UserGridCanvasOverlay(std::move(hub), std::move(controller)));
    // Shown throughout: whether anything is drawn is the page's grid's to say.
    overlay->SetVisible(true);
    return overlay;
}

UserGridCanvasOverlay::UserGridCanvasOverlay(std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<UserGridOverlayController> controller)
    : ViewOverlay(std::move(hub)), controller_(std::move(controller)) {}

void UserGridCanvasOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    view_ = ShapeViewStateOf(view, targetSize_);
    Publish();
}

void UserGridCanvasOverlay::DpiChanged(float scale) {
    ViewOverlay::DpiChanged(scale);
    Publish();
}

// View, scale and target size travel as one state, so a frame is drawn from values that belong
// together. The grid is not part of it.
void UserGridCanvasOverlay::Publish() {
    handoff_.Publish(true, [&] {
        RenderState state;
        state.view = view_;
        state.scale = Scale();
        state.targetSize = targetSize_;
        return state;
    });
    BumpChangeCounter();
    RequestRedraw();
}

void UserGridCanvasOverlay::Update() {
    handoff_.Take();
}

void UserGridCanvasOverlay::CreateDeviceResources() {
    const auto& hub = Hub();
    // An existing shader ends the call early, which lets Render call this on every frame it draws.
    if (!hub || shader_) {
        return;
    }
    shader_ = GPUPixelShader::MakeFromFile(hub->Device(), hub->ShaderFileLoader(), "UserGridDX10PS.cso",
                                           "User grid", GPUPixelShader::Build::AtFirstUse);
    constants_ =
        GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(sizeof(UserGridConstants)), hub->Device());
    uploadedValid_ = false;
}

void UserGridCanvasOverlay::ReleaseDeviceResources() {
    shader_.reset();
    constants_.reset();
    // The next buffer will not hold the bytes remembered in uploaded_, so the first draw after
    // this must upload again.
    uploadedValid_ = false;
    handoff_.Republish();
}

void UserGridCanvasOverlay::Render(GPUContext& context) {
    handoff_.Take();
    const RenderState& drawn = handoff_.Drawn();
    if (drawn.targetSize[0] <= 0.0 || drawn.targetSize[1] <= 0.0 || drawn.view.pageWidth <= 0.0) {
        return;
    }
    UserGridConstants block;
    if (!BuildUserGridBlock(controller_->ReadGrid(), drawn.view, drawn.scale, block)) {
        return;
    }
    CreateDeviceResources();
    if (!shader_ || !shader_->IsLoaded() || !constants_) {
        return;
    }
    if (!uploadedValid_ || std::memcmp(&uploaded_, &block, sizeof block) != 0) {
        constants_->SetContents(&block, sizeof block, context);
        uploaded_ = block;
        uploadedValid_ = true;
        ++uploads_;
    }
    DrawShapeQuad(*Hub(), context, *shader_, *constants_, 0,
                  {0.0, 0.0, drawn.targetSize[0], drawn.targetSize[1]}, drawn.targetSize);
}

}  // namespace tamborelle
