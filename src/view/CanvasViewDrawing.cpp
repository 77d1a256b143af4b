// What the render thread draws for a canvas view: the pasteboard around the
// page, the page composite (or the loading placeholder), and the cursors.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/geometry/Catenary.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "journal/UserGridParams.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorGeometry.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

std::array<double, 2> TargetSizeOf(const GPUResources& hub) {
    const std::array<float, 2> size = hub.Display().RenderTargetSize();
    return {static_cast<double>(size[0]), static_cast<double>(size[1])};
}

void ClearScissor(GPUContext& context) {
    context.GetDeviceContext().SetScissorRects({});
}

// The page grid as the matte draw shows it.
void PutGrid(const UserGridGeometry& grid, float zoom, MatteDisplayRecord& display) {
    display.gridStep1 = {grid.spacingX, grid.spacingY};
    display.gridStep2 = {grid.minorSpacingX, grid.minorSpacingY};
    display.gridAlpha1 = grid.majorLineA;
    display.gridValue1 = static_cast<std::uint32_t>(std::max(grid.majorLineB, 0.0f));
    display.gridAlpha2 = grid.minorLineA;
    display.gridValue2 = static_cast<std::uint32_t>(std::max(grid.minorLineB, 0.0f));
    display.gridColor1 = grid.majorColor;
    display.gridColor2 = grid.minorColor;
    display.viewScale = zoom;
}

}  // namespace

DoubleRect CanvasView::PageRectPixels(const ViewTransform& transform, float dpi) {
    const double l = static_cast<double>(dpi) / 96.0;
    const double k = static_cast<double>(transform.Zoom()) * static_cast<double>(transform.InverseScale());
    const double x0 = transform.ViewRect().left + transform.Pan().x;
    const double y0 = transform.ViewRect().top + transform.Pan().y;
    const ViewExtent page = transform.PageSize();
    return {l * x0, l * y0, l * (x0 + k * page.width), l * (y0 + k * page.height)};
}

int CanvasView::PasteboardQuads(const DoubleRect& page, const DoubleRect& view, float rotation,
                                std::array<DoubleRect, 4>& quads) {
    if (rotation != 0.0f) {
        quads[0] = view;
        return 1;
    }
    if (RectLiesInside(view, page)) {
        return 0;
    }
    const std::vector<DoubleRect> bands = BackgroundBands(page, view);
    std::copy(bands.begin(), bands.end(), quads.begin());
    return static_cast<int>(bands.size());
}

bool CanvasView::ReadRenderState() {
    std::lock_guard lock(mutex_);
    if (!renderStateQueue_.TakeNewest(renderTransform_)) {
        return false;
    }
    renderStateValid_ = true;
    if (renderStateDrawn_.load() == renderStatePublished_.load()) {
        renderStatePublished_.fetch_add(1);
    }
    return true;
}

bool CanvasView::ReadCursorState() {
    std::lock_guard lock(mutex_);
    const bool wasUpdated = renderCursor_.updated;
    if (!cursorQueue_.TakeNewest(renderCursor_)) {
        return false;
    }
    renderCursor_.updated = renderCursor_.updated || wasUpdated;
    renderCursorValid_ = true;
    if (renderCursor_.anythingToDraw && cursorDrawn_.load() == cursorPublished_.load()) {
        cursorPublished_.fetch_add(1);
    }
    return true;
}

void CanvasView::RenderOverlays(GPUContext& context) {
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_) {
        if (overlay->Visible()) {
            overlay->Render(context);
        }
    }
}

bool CanvasView::OverlaysNeedRedraw() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const std::shared_ptr<ViewOverlay>& overlay) { return overlay->NeedsRedraw(); });
}

void CanvasView::CreateDeviceResources(bool recreate) {
    std::lock_guard lock(mutex_);
    if (!recreate && gpuResources_ && gpuResources_->DeviceReady.load()) {
        LoadOverlayImages();
    }
    if (!GPUQualifies()) {
        return;
    }
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_) {
        overlay->CreateDeviceResources();
    }
    pasteboardConstants_ = GPUShaderConstantBuffer::Create(sizeof(CanvasNoiseBlock), *gpuResources_);
    outlineConstants_ = GPUShaderConstantBuffer::Create(sizeof(BrushOutlineBlock), *gpuResources_);
    loupeConstants_ = GPUShaderConstantBuffer::Create(sizeof(LoupeRingBlock), *gpuResources_);
    leashConstants_ = GPUShaderConstantBuffer::Create(sizeof(RoundLineBlock), *gpuResources_);
    lastPasteboardConstants_ = {};
    lastPasteboardConstants_[0] = 11111111.0f;
    deviceResourcesReady_ = true;
}

void CanvasView::ReleaseDeviceResources() {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_) {
        overlay->ReleaseDeviceResources();
    }
    pasteboardConstants_.reset();
    outlineConstants_.reset();
    loupeConstants_.reset();
    leashConstants_.reset();
    for (auto& buffer : quadVertexBuffers_) {
        buffer.reset();
    }
    lastPasteboardConstants_[0] = 11111111.0f;
    deviceResourcesReady_ = false;
    sizeResourcesReady_ = false;
}

void CanvasView::DrawPasteboard(const DoubleRect& page, const TRGBColor& colour, GPUContext& context) {
    std::array<DoubleRect, 4> quads;
    lastPasteboardQuads_ =
        PasteboardQuads(page, renderTransform_.ViewRectPixels(), renderTransform_.Rotation(), quads);
    if (lastPasteboardQuads_ == 0) {
        return;
    }
    const std::shared_ptr<GPUPixelShader> shader = gpuResources_->BasicPixelShader("CanvasNoiseDX10.cso");
    if (!shader || !pasteboardConstants_) {
        return;
    }
    const std::array<double, 2> target = TargetSizeOf(*gpuResources_);
    CanvasNoiseBlock block;
    block.color[0] = colour.red;
    block.color[1] = colour.green;
    block.color[2] = colour.blue;
    block.color[3] = 1.0f;
    block.targetSize[0] = static_cast<float>(target[0]);
    block.targetSize[1] = static_cast<float>(target[1]);
    block.grainAmount = kPasteboardGrain;
    // Only the colour and the target size change between uploads.
    if (std::memcmp(&block, lastPasteboardConstants_.data(), 6 * sizeof(float)) != 0) {
        pasteboardConstants_->WriteContents(&block, sizeof(block), context);
        std::memcpy(lastPasteboardConstants_.data(), &block, sizeof(block));
    }
    BindPixelConstants(context, 0, pasteboardConstants_);
    BindPixelShader(context, *shader);
    ResetBlending(context);
    for (int i = 0; i < lastPasteboardQuads_; ++i) {
        const DoubleRect& q = quads[static_cast<std::size_t>(i)];
        gpuResources_->DrawQuad(q, q, target, target, context,
                                &quadVertexBuffers_[static_cast<std::size_t>(i)]);
    }
    UnbindPixelStage(context, 4, 1);
}

bool CanvasView::DrawPage(const CanvasDrawInputs& inputs, const DoubleRect& pageRect) {
    CanvasCompositeRequest request;
    request.pageRect = pageRect;
    request.zoom = renderTransform_.Zoom();
    request.rotation = renderTransform_.Rotation();
    request.displayRotation = inputs.displayRotation;
    request.mirrored = renderTransform_.Mirrored();
    request.tonalFilter = inputs.tonalFilter;
    request.fatBits = inputs.fatBits;
    request.interpolation = inputs.interpolation;
    if (inputs.xRay) {
        request.xRayCentre = inputs.xRayCentre;
        request.xRayRadius = inputs.xRayRadius;
        request.xRayStrength = inputs.xRayStrength;
    }
    lastRequest_ = request;

    PageViewDrawParameters draw;
    draw.context = inputs.context;
    draw.destination = pageRect;
    draw.zoom = request.zoom;
    draw.rotation = request.rotation;
    draw.orientation = static_cast<float>(request.displayRotation);
    draw.displayFlags = {request.mirrored, request.tonalFilter};
    draw.magnification = request.fatBits ? 0u : request.interpolation ? 2u : 1u;
    draw.aboveLayers.point = request.xRayCentre;
    draw.aboveLayers.first = static_cast<std::int32_t>(request.xRayRadius);

    if (!journal_) {
        return false;
    }
    std::lock_guard journalLock(journal_->Mutex());
    // Open for drawing: loaded (ready) and not deleted.
    if (!journal_->IsAlive() || !page_ || !page_->layerStack) {
        return false;
    }
    UserGridGeometry grid;
    journal_->GetUserGridGeometry(page_, grid);
    PutGrid(grid, request.zoom, draw.display);
    std::lock_guard pageLock(page_->Mutex());
    bool drawAgain = false;
    const bool drawn = inputs.xRay
                           ? page_->layerStack->DrawIntoViewWithThroughCurrent(draw, nullptr, drawAgain)
                           : page_->layerStack->DrawIntoView(draw, nullptr, drawAgain);
    compositeWantsRedraw_ = drawAgain;
    return drawn;
}

void CanvasView::DrawLoadingTexture(const CanvasDrawInputs& inputs, const DoubleRect& pageRect) {
    if (!inputs.loadingTexture || !inputs.context) {
        return;
    }
    const std::shared_ptr<GPUTexture2D> texture = inputs.loadingTexture->GetGPUTexture();
    if (!texture) {
        return;
    }
    // The middle of the texture, cut to the page rectangle's size.
    const double w = texture->Width();
    const double h = texture->Height();
    const double x = (w - pageRect.Width()) / 2.0;
    const double y = (h - pageRect.Height()) / 2.0;
    const DoubleRect source{x, y, x + pageRect.Width(), y + pageRect.Height()};
    texture->DrawToRect(source, pageRect, TargetSizeOf(*gpuResources_), *inputs.context, false,
                        inputs.interpolation);
    ResetBlending(*inputs.context);
}

bool CanvasView::Draw(const CanvasDrawInputs& inputs) {
    std::lock_guard lock(mutex_);
    ReadRenderState();
    if (!renderTransform_.Visible()) {
        renderStateDrawn_.store(renderStatePublished_.load());
        return false;
    }
    if (!renderStateValid_ || !deviceResourcesReady_.load() || !sizeResourcesReady_.load() ||
        !inputs.context) {
        return false;
    }
    renderStateDrawn_.store(renderStatePublished_.load());
    GPUContext& context = *inputs.context;
    const DoubleRect pageRect = PageRectPixels(renderTransform_, DisplayDpi());
    context.SetScissorRect(renderTransform_.ViewRectPixels());
    context.UseScissorRasterizerState();
    DrawPasteboard(pageRect, inputs.pasteboardColor, context);

    compositeWantsRedraw_ = false;
    bool somethingDrawn = false;
    lastCompositeDrawn_ = DrawPage(inputs, pageRect);
    if (!lastCompositeDrawn_) {
        compositeNotDrawn_ = true;
        DrawLoadingTexture(inputs, pageRect);
        somethingDrawn = true;
    }
    if (compositeNotDrawn_) {
        pageNotReady_ = !(journal_ && page_ && journal_->WaitForPageReady(page_, false));
        if (pageNotReady_) {
            somethingDrawn = true;
        } else {
            compositeNotDrawn_ = false;
        }
    }
    RenderOverlays(context);
    const bool needsRedraw = compositeWantsRedraw_ || OverlaysNeedRedraw();
    context.UseDefaultRasterizerState();
    ClearScissor(context);
    return somethingDrawn || needsRedraw;
}

// ---- Cursors ----

void CanvasView::DrawShaderQuad(const char* shaderName, GPUShaderConstantBuffer* constants, const void* block,
                                std::size_t size, bool uploadWhenChanged, const DoubleRect& rect,
                                GPUContext& context) {
    if (rect.IsEmpty() || constants == nullptr) {
        return;
    }
    const std::shared_ptr<GPUPixelShader> shader = gpuResources_->BasicPixelShader(shaderName);
    if (!shader) {
        return;
    }
    if (uploadWhenChanged) {
        constants->SetContents(block, size, context);
    } else {
        constants->WriteContents(block, size, context);
    }
    context.GetDeviceContext().SetPixelShaderConstantBuffer(0, constants->GetBuffer());
    BindPixelShader(context, *shader);
    context.SetPremultipliedAlphaBlending();
    const std::array<double, 2> target = TargetSizeOf(*gpuResources_);
    gpuResources_->DrawQuad(rect, rect, target, target, context);
    ResetBlending(context);
    UnbindPixelStage(context, 0, 1);
}

void CanvasView::DrawOutline(const BrushOutlineBlock& block, const DoubleRect& rect, GPUContext& context) {
    // The outline block is uploaded only when it changed.
    DrawShaderQuad("BrushCursorDX10.cso", outlineConstants_.get(), &block, sizeof(block), true, rect,
                   context);
}

void CanvasView::DrawLoupe(GPUContext& context) {
    DrawShaderQuad("DropperRingDX10.cso", loupeConstants_.get(), &renderCursor_.loupeConstants,
                   sizeof(LoupeRingBlock), false, renderCursor_.loupeDrawRect, context);
}

void CanvasView::DrawLeash(GPUContext& context) {
    const CursorState& c = renderCursor_;
    bool straight = false;
    const std::vector<DoublePoint> rope =
        CatenaryBetween(c.leashPixels[0], c.leashPixels[1], c.leashLengthPixels, straight);
    const std::array<double, 2> target = TargetSizeOf(*gpuResources_);
    RoundLineBlock block;
    std::copy(kLeashColor.begin(), kLeashColor.end(), block.color);
    block.radius = kLeashHalfWidth;
    block.targetSize[0] = static_cast<float>(target[0]);
    block.targetSize[1] = static_cast<float>(target[1]);
    const double reach = static_cast<double>(kLeashHalfWidth) + 1.0;
    for (std::size_t i = 1; i < rope.size(); ++i) {
        const DoublePoint& a = rope[i - 1];
        const DoublePoint& b = rope[i];
        block.point1[0] = static_cast<float>(a.x);
        block.point1[1] = static_cast<float>(a.y);
        block.point2[0] = static_cast<float>(b.x);
        block.point2[1] = static_cast<float>(b.y);
        const DoubleRect bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y)};
        DrawShaderQuad("RoundLineFillDX10.cso", leashConstants_.get(), &block, sizeof(block), false,
                       WholePixelRectGrownBy(bounds, reach), context);
    }
}

void CanvasView::DrawImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& rect,
                           GPUContext& context) {
    if (rect.IsEmpty()) {
        return;
    }
    const std::shared_ptr<GPUTexture2D> texture = image ? image->GetGPUTexture() : nullptr;
    if (!texture) {
        return;
    }
    texture->DrawWholeToRectBlended(rect, TargetSizeOf(*gpuResources_), context, false, true);
    ResetBlending(context);
}

bool CanvasView::DrawCursors(GPUContext& context) {
    std::lock_guard lock(mutex_);
    ReadCursorState();
    if (!renderTransform_.Visible() || !renderCursor_.anythingToDraw) {
        cursorDrawn_.store(cursorPublished_.load());
        return false;
    }
    if (!renderCursorValid_ || !deviceResourcesReady_.load() || !sizeResourcesReady_.load()) {
        return false;
    }
    cursorDrawn_.store(cursorPublished_.load());
    const CursorState& c = renderCursor_;
    if (c.Has(CursorKind::kPolyEraser)) {
        DrawImage(c.eraserImage, c.eraserIconRect, context);
    }
    if (c.Has(CursorKind::kCentreOutline) && !c.Has(CursorKind::kPenOutline)) {
        DrawOutline(c.centreOutlineConstants, c.centreDrawRect, context);
    }
    if (c.Has(CursorKind::kLoupe)) {
        DrawLoupe(context);
    } else if (!c.Has(CursorKind::kHand)) {
        if (c.Has(CursorKind::kZoom)) {
            DrawImage(c.cursorImage, c.zoomCursorRect, context);
        } else if (c.Has(CursorKind::kRotate)) {
            if (!c.rotateCursorRect.IsEmpty()) {
                const std::shared_ptr<GPUTexture2D> texture =
                    c.rotateImage ? c.rotateImage->GetGPUTexture() : nullptr;
                if (texture) {
                    texture->DrawPerspectiveBlended(
                        {0.0, 0.0},
                        {static_cast<double>(texture->Width()), static_cast<double>(texture->Height())},
                        c.rotateCursorQuad, TargetSizeOf(*gpuResources_), context, false, true);
                    ResetBlending(context);
                }
            }
        } else {
            if (c.Has(CursorKind::kLeash)) {
                DrawLeash(context);
            }
            if (c.outlineEnabled && c.Has(CursorKind::kPenOutline)) {
                context.SetScissorRect(renderTransform_.ViewRectPixels());
                context.UseScissorRasterizerState();
                DrawOutline(c.penOutlineConstants, c.penDrawRect, context);
                context.UseDefaultRasterizerState();
                ClearScissor(context);
            }
        }
    }
    if (c.Has(CursorKind::kHand)) {
        DrawImage(c.handImage, c.handCursorRect, context);
    }
    return true;
}

}  // namespace tamborelle
