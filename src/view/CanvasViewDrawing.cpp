// What the render thread draws for a canvas view: the pasteboard around the
// page, the page composite (or the loading placeholder), and the cursors.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/geometry/Catenary.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/MatteDrawInputs.h"
#include "gpu/TextureDrawState.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "journal/UserGridParams.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"
#include "undo/UndoSupervisor.h"
#include "view/CanvasView.h"
#include "view/CanvasViewLinks.h"
#include "view/JournalNavigatorDrawing.h"
#include "view/JournalNavigatorGeometry.h"
#include "view/TextBox.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

std::array<double, 2> TargetSizeOf(const GPUResources& hub) {
    const std::array<float, 2> size = hub.Display().RenderTargetSize();
    return {static_cast<double>(size[0]), static_cast<double>(size[1])};
}

// An empty list takes every scissor rectangle off the device. Draw calls this last, after it has
// gone back to the default rasterizer state, so that what is drawn next is not cut to this view's
// rectangle.
void ClearScissor(GPUContext& context) {
    context.GetDeviceContext().SetScissorRects({});
}

// The page grid as the matte draw shows it.
void PutGrid(const UserGridGeometry& grid, float zoom, MatteDisplayRecord& display) {
    display.gridStep1 = {grid.spacingX, grid.spacingY};
    display.gridStep2 = {grid.minorSpacingX, grid.minorSpacingY};
    display.gridAlpha1 = grid.majorLineA;
    // The clamp comes before the conversion because converting a negative float to an unsigned
    // integer is undefined in C++. The fraction is dropped, so 2.7 becomes 2 and -1 becomes 0. The
    // minor lines are treated the same way below.
    display.gridValue1 = static_cast<std::uint32_t>(std::max(grid.majorLineB, 0.0f));
    display.gridAlpha2 = grid.minorLineA;
    display.gridValue2 = static_cast<std::uint32_t>(std::max(grid.minorLineB, 0.0f));
    display.gridColor1 = grid.majorColor;
    display.gridColor2 = grid.minorColor;
    display.viewScale = zoom;
}

}  // namespace

// Rotation and mirroring are left out here; DrawPage hands them to the layer stack separately.
// Example at 192 dpi: l is 2. With the view's left at 10, pan 5, zoom 1.5, inverse scale 1 and a
// page 100 wide, x0 is 15, so the rectangle runs from 30 to 2 * (15 + 150) = 330.
DoubleRect CanvasView::PageRectPixels(const ViewTransform& transform, float dpi) {
    const double l = static_cast<double>(dpi) / 96.0;
    // DIPs for one unit of page size. The pan is added outside this factor, so it is in DIPs
    // already and does not grow with the zoom.
    const double k = static_cast<double>(transform.Zoom()) * static_cast<double>(transform.InverseScale());
    const double x0 = transform.ViewRect().left + transform.Pan().x;
    const double y0 = transform.ViewRect().top + transform.Pan().y;
    const ViewExtent page = transform.PageSize();
    return {l * x0, l * y0, l * (x0 + k * page.width), l * (y0 + k * page.height)};
}

int CanvasView::PasteboardQuads(const DoubleRect& page, const DoubleRect& view,
                                std::array<DoubleRect, 4>& quads) {
    // The order of the arguments matters: the question is whether the view lies inside the page,
    // in which case no pasteboard can be seen.
    if (RectLiesInside(view, page)) {
        return 0;
    }
    // The copy below does not check the size of its destination, so BackgroundBands must return at
    // most four bands. Entries of quads past the returned count keep their old contents, and
    // callers must read only that many.
    const std::vector<DoubleRect> bands = BackgroundBands(page, view);
    std::copy(bands.begin(), bands.end(), quads.begin());
    return static_cast<int>(bands.size());
}

// Works in the page's own axes, where the turned page is an upright rectangle about its centre.
// The view's corners are projected onto those axes, and each page edge that the view passes gets a
// trapezoid between an inner and an outer rectangle. The corners must come in order round the
// page, since page[1] and page[3] are taken as the neighbours of page[0].
int CanvasView::TurnedPasteboardQuads(const DoubleQuad& page, const DoubleRect& view,
                                      std::array<DoubleQuad, 4>& quads) {
    // The page's own frame: centre, unit edge directions and half sizes.
    const DoublePoint centre = (page[0] + page[1] + page[2] + page[3]) * 0.25;
    const DoublePoint alongU = page[1] - page[0];
    const DoublePoint alongV = page[3] - page[0];
    const double halfU = std::sqrt(LengthSquared(alongU)) / 2.0;
    const double halfV = std::sqrt(LengthSquared(alongV)) / 2.0;
    // A page with no width or height has no edge directions, and the divisions below would fail,
    // so the whole view becomes one quad. The negated comparisons also catch NaN, which a plain
    // "<= 0" would let through.
    if (!(halfU > 0.0) || !(halfV > 0.0)) {
        quads[0] = {DoublePoint{view.left, view.top}, DoublePoint{view.right, view.top},
                    DoublePoint{view.right, view.bottom}, DoublePoint{view.left, view.bottom}};
        return 1;
    }
    // Dividing by twice the half length gives a unit vector. An edge of (30, 40) is 50 long, halfU
    // is 25, the factor is 0.02 and u is (0.6, 0.8).
    const DoublePoint u = alongU * (0.5 / halfU);
    const DoublePoint v = alongV * (0.5 / halfV);
    // How far the view reaches along each direction, both ways.
    double minU = 0.0;
    double maxU = 0.0;
    double minV = 0.0;
    double maxV = 0.0;
    // The first corner sets all four limits. Starting from the zeros instead would count the
    // page's centre as part of the view, which is wrong when the page has been panned so far that
    // the view lies wholly to one side of it.
    bool first = true;
    for (const DoublePoint& corner :
         {DoublePoint{view.left, view.top}, DoublePoint{view.right, view.top},
          DoublePoint{view.right, view.bottom}, DoublePoint{view.left, view.bottom}}) {
        const double du = Dot(corner - centre, u);
        const double dv = Dot(corner - centre, v);
        minU = first ? du : std::min(minU, du);
        maxU = first ? du : std::max(maxU, du);
        minV = first ? dv : std::min(minV, dv);
        maxV = first ? dv : std::max(maxV, dv);
        first = false;
    }
    // The inner edge lies a pixel under the page so that no seam shows; the outer
    // edge lies the same distance out on every side, so that the corners split on
    // the diagonals and a skipped side leaves no gap in the visible part.
    const double innerU = halfU - std::min(1.0, halfU);
    // The min keeps the inset from passing the centre: for a page less than a pixel in half height
    // the inner edge falls on the centre line instead of turning negative and crossing over.
    const double innerV = halfV - std::min(1.0, halfV);
    // The largest distance from an inner edge to the view's limit on that side, plus two pixels.
    // For half sizes 100 and 50 and limits of 200 and 150 each way, the inner sizes are 99 and 49,
    // both distances are 101 and reach is 103, which puts the outer edges at 202 and 152. The 0.0
    // keeps reach at two or more when the view ends inside the inner edges.
    const double reach = std::max({maxU - innerU, -minU - innerU, maxV - innerV, -minV - innerV, 0.0}) + 2.0;
    // su and sv are signs that pick a corner, eu and ev the half sizes of the rectangle it belongs
    // to. inner(1, -1) is therefore the centre plus innerU along u and minus innerV along v.
    const auto at = [&](double su, double sv, double eu, double ev) {
        return centre + u * (su * eu) + v * (sv * ev);
    };
    const auto inner = [&](double su, double sv) { return at(su, sv, innerU, innerV); };
    const auto outer = [&](double su, double sv) { return at(su, sv, innerU + reach, innerV + reach); };
    int count = 0;
    // Each side is tested against the page's true edge, not the inset one, so a view that ends
    // exactly on the edge gets no quad. Neighbouring trapezoids share the line from an inner
    // corner to its outer corner, so they meet without overlapping.
    if (minV < -halfV) {
        quads[static_cast<std::size_t>(count++)] = {outer(-1, -1), outer(1, -1), inner(1, -1), inner(-1, -1)};
    }
    if (maxU > halfU) {
        quads[static_cast<std::size_t>(count++)] = {outer(1, -1), outer(1, 1), inner(1, 1), inner(1, -1)};
    }
    if (maxV > halfV) {
        quads[static_cast<std::size_t>(count++)] = {outer(1, 1), outer(-1, 1), inner(-1, 1), inner(1, 1)};
    }
    if (minU < -halfU) {
        quads[static_cast<std::size_t>(count++)] = {outer(-1, 1), outer(-1, -1), inner(-1, -1), inner(-1, 1)};
    }
    return count;
}

// Takes the newest published transform over into renderTransform_. The mutex is recursive, so Draw
// can call this while it already holds it.
bool CanvasView::ReadRenderState() {
    std::lock_guard lock(mutex_);
    // With nothing new in the queue renderTransform_ keeps the last state read, and Draw goes on
    // with that one.
    if (!renderStateQueue_.ReadNewest(renderTransform_)) {
        return false;
    }
    renderStateValid_ = true;
    // A state has just arrived although the counters say that everything is drawn, so the
    // published one is raised: with both at 4 it becomes 5 and RenderStateDue turns true. If Draw
    // then has to give up because resources are not ready, the state still counts as due.
    if (renderStateDrawn_.load() == renderStatePublished_.load()) {
        renderStatePublished_.fetch_add(1);
    }
    return true;
}

void CanvasView::CreateDeviceResources(bool recreate) {
    std::lock_guard lock(mutex_);
    // On a first creation the overlays are made before the loop further down, so that the loop
    // reaches them too. On a recreation only the overlays that already exist are visited.
    if (!recreate && gpuResources_ && gpuResources_->Readiness().Is(GPUReadyFlag::DeviceReady)) {
        CreateOverlays();
        LoadOverlayImages();
    }
    // Leaving here does not touch deviceResourcesReady_. While that flag is false, Draw and
    // DrawValueLabel return before they use any of the buffers.
    if (!GPUQualifies()) {
        return;
    }
    for (ValueLabel* label : {&zoomLabel_, &rotationLabel_, &valueLabel_}) {
        label->surface.SetHub(gpuResources_);
        label->element.SetHub(gpuResources_);
    }
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kDeviceOrder)) {
        overlay->CreateDeviceResources();
    }
    labelConstants_ = GPUShaderConstantBuffer::Create(sizeof(CanvasNoiseBlock), gpuResources_->Device());
    spinnerConstants_ = GPUShaderConstantBuffer::Create(sizeof(SpinnerBlock), gpuResources_->Device());
    pasteboardConstants_ = GPUShaderConstantBuffer::Create(sizeof(CanvasNoiseBlock), gpuResources_->Device());
    cursors_.CreateDeviceResources(gpuResources_->Device());
    // This record travels with pasteboardConstants_ into UploadBackdropBlock, so it has to be
    // reset whenever the buffer is replaced: what an earlier buffer held says nothing about the
    // new one.
    lastPasteboardConstants_ = {};
    lastPasteboardConstants_[0] = 11111111.0f;
    // Set last, once every buffer above has been created, because Draw takes the flag as leave to
    // use them.
    deviceResourcesReady_ = true;
}

void CanvasView::ReleaseDeviceResources() {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kDeviceOrder)) {
        overlay->ReleaseDeviceResources();
    }
    for (ValueLabel* label : {&zoomLabel_, &rotationLabel_, &valueLabel_}) {
        label->element.ReleaseDeviceResources();
    }
    labelConstants_.reset();
    spinnerConstants_.reset();
    pasteboardConstants_.reset();
    cursors_.ReleaseDeviceResources();
    for (auto& buffer : quadVertexBuffers_) {
        buffer.reset();
    }
    lastPasteboardConstants_[0] = 11111111.0f;
    // Both flags fall here, but CreateDeviceResources itself raises only the first again. Draw
    // keeps returning false until sizeResourcesReady_ has been set as well.
    deviceResourcesReady_ = false;
    sizeResourcesReady_ = false;
}

void CanvasView::DrawPasteboard(const DoubleRect& page, const TRGBColor& colour, GPUContext& context) {
    // A turned page is framed by trapezoids along its edges; an upright one by strips.
    const bool turned = renderTransform_.Rotation() != 0.0f;
    // Only one of the two arrays is filled, chosen by turned, and the drawing loop has to read the
    // same one. The page argument serves the upright case alone; a turned page takes its corners
    // from the full page-to-device matrix.
    std::array<DoubleRect, 4> strips;
    std::array<DoubleQuad, 4> frame;
    if (turned) {
        const ViewExtent size = renderTransform_.PageSize();
        lastPasteboardQuads_ = TurnedPasteboardQuads(
            renderTransform_.PageToDevice().TransformRectCorners({0.0, 0.0, size.width, size.height}),
            renderTransform_.ViewRectPixels(), frame);
    } else {
        lastPasteboardQuads_ = PasteboardQuads(page, renderTransform_.ViewRectPixels(), strips);
    }
    // The count is stored before any early return, so LastPasteboardQuads tells how many quads the
    // layout needed even when the shader or its constants are absent and nothing is drawn.
    if (lastPasteboardQuads_ == 0) {
        return;
    }
    const std::shared_ptr<GPUPixelShader> shader = gpuResources_->BasicPixelShader("CanvasNoiseDX10.cso");
    if (!shader || !pasteboardConstants_) {
        return;
    }
    const std::array<double, 2> target = TargetSizeOf(*gpuResources_);
    // Only the colour and the target size change between uploads.
    UploadBackdropBlock(colour, target, kPasteboardGrain, *pasteboardConstants_, lastPasteboardConstants_,
                        context);
    BindPixelConstants(context, 0, pasteboardConstants_);
    BindPixelShader(context, *shader);
    ResetBlending(context);
    // Quad i keeps to vertex buffer i from frame to frame. At most four of the buffers are used
    // here.
    for (std::size_t i = 0; i < static_cast<std::size_t>(lastPasteboardQuads_); ++i) {
        // The shader reads only the fragment position; the source is the destination.
        if (turned) {
            gpuResources_->DrawQuadrilateral(frame[i], frame[i], target, target, context,
                                             &quadVertexBuffers_[i]);
        } else {
            gpuResources_->DrawQuad(strips[i], strips[i], target, target, context, &quadVertexBuffers_[i]);
        }
    }
    UnbindPixelStage(context, 4, 1);
}

// Returns false when the page cannot be drawn now, and Draw then puts the loading texture in its
// place. Draw calls it with the view mutex held, which covers journal_, page_ and the overlay
// slots read here.
bool CanvasView::DrawPage(const CanvasDrawInputs& inputs, const DoubleRect& pageRect) {
    CanvasCompositeRequest request;
    request.pageRect = pageRect;
    request.zoom = renderTransform_.Zoom();
    request.rotation = renderTransform_.Rotation();
    request.displayRotation = inputs.displayRotation;
    request.mirrored = renderTransform_.Mirrored();
    request.tonalFilter = inputs.tonalFilter;
    request.fatBits = inputs.fatBits;
    request.interpolationFilter = inputs.interpolationFilter;
    // Without x-ray the request keeps its defaults, a centre a million pixels out and a radius of
    // zero. A lens callback overwrites the centre and radius copied just before it, while the
    // strength comes from the inputs either way.
    if (inputs.xRay) {
        request.xRayCentre = inputs.xRayCentre;
        request.xRayRadius = inputs.xRayRadius;
        if (inputs.xRayLens) {
            inputs.xRayLens(request.zoom, request.xRayCentre, request.xRayRadius);
        }
        request.xRayStrength = inputs.xRayStrength;
    }
    // Recorded before the checks below, so LastCompositeRequest also describes a frame whose page
    // could not be drawn.
    lastRequest_ = request;

    PageViewDrawParameters draw;
    draw.context = inputs.context;
    draw.destination = pageRect;
    draw.zoom = request.zoom;
    draw.rotation = request.rotation;
    draw.orientation = static_cast<float>(request.displayRotation);
    draw.displayFlags = {request.mirrored, request.tonalFilter};
    // fatBits wins over the chosen interpolation filter.
    draw.magnification = request.fatBits ? 0u : MatteMagnificationForFilter(request.interpolationFilter);
    draw.aboveLayers.point = request.xRayCentre;
    // The radius loses its fraction here: 42.9 is handed on as 42, while lastRequest_ keeps the
    // full value.
    draw.aboveLayers.first = static_cast<std::int32_t>(request.xRayRadius);
    // The page's selection shows as a striped outline over the page.
    draw.selectionFlags[PageViewDrawParameters::kShowSelection] = 1;

    if (!journal_) {
        return false;
    }
    // The locks are taken in the order view, journal, page, the view's being held by Draw already.
    // Code that needs more than one of them must keep this order, or two threads could wait for
    // each other for ever.
    std::lock_guard journalLock(journal_->Mutex());
    // Open for drawing: loaded (ready) and not deleted.
    if (!journal_->IsAlive() || !page_ || !page_->GetLayerStack()) {
        return false;
    }
    UserGridGeometry grid;
    journal_->GetUserGridGeometry(page_, grid);
    PutGrid(grid, request.zoom, draw.display);
    // The frisket masks the composite while it is shown, enabled and drawable here.
    std::shared_ptr<GPUShaderConstantBuffer> frisket;
    if (overlays_.Frisket() && overlays_.Frisket()->Visible() &&
        static_cast<std::uint32_t>(gpuResources_->Capabilities().FeatureLevel()) >=
            static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0)) {
        frisket = overlays_.Frisket()->CompositeMaskConstants();
    }
    std::lock_guard pageLock(page_->Mutex());
    bool drawAgain = false;
    LayerStack& stack = *page_->GetLayerStack();
    // The queued selection edits the draw carries out record their undo steps
    // with the page's history.
    const std::shared_ptr<UndoRecorder> undo = page_->GetUndoSupervisor();
    bool drawn = false;
    if (inputs.xRay) {
        drawn = frisket ? stack.DrawIntoViewWithThroughCurrentAndConstants(draw, undo, drawAgain, frisket)
                        : stack.DrawIntoViewWithThroughCurrent(draw, undo, drawAgain);
    } else {
        drawn = frisket ? stack.DrawIntoViewWithConstants(draw, undo, drawAgain, frisket)
                        : stack.DrawIntoView(draw, undo, drawAgain);
    }
    // Stored whether or not the composite succeeded, and added by Draw to its result. The early
    // returns above leave the false that Draw set just before the call.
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
    // The source has the page rectangle's size, so the texture is cropped and not scaled: a
    // texture 2000 wide under a page of 800 gives x = 600 and a source from 600 to 1400. When the
    // page is the larger one x is negative and the source reaches past the texture on both sides.
    const double x = (w - pageRect.Width()) / 2.0;
    const double y = (h - pageRect.Height()) / 2.0;
    const DoubleRect source{x, y, x + pageRect.Width(), y + pageRect.Height()};
    texture->DrawToRect(source, pageRect, TargetSizeOf(*gpuResources_), *inputs.context, false,
                        MatteMagnificationForFilter(inputs.interpolationFilter) != kMatteNearest);
    ResetBlending(*inputs.context);
}

// The order is back to front: pasteboard, page or placeholder, spinner, overlays. The result is
// true while the placeholder or the spinner is showing, or when the composite or an overlay asks
// for another redraw; it is false for a settled page and for a view that draws nothing.
bool CanvasView::Draw(const CanvasDrawInputs& inputs) {
    std::lock_guard lock(mutex_);
    ReadRenderState();
    // A hidden view counts its state as drawn; otherwise RenderStateDue would stay true for as
    // long as the view is hidden.
    if (!renderTransform_.Visible()) {
        renderStateDrawn_.store(renderStatePublished_.load());
        return false;
    }
    // Unlike the hidden case this leaves renderStateDrawn_ alone, so the state stays due and can
    // be drawn once the resources are there.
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
    bool busy = false;
    // One failed composite keeps this check running on later frames, even if they draw, until the
    // journal reports the page ready. A missing journal or page counts as not ready, so the
    // spinner shows then too.
    if (compositeNotDrawn_) {
        pageNotReady_ = !(journal_ && page_ && journal_->WaitForPageReady(page_, false));
        busy = pageNotReady_;
        if (!pageNotReady_) {
            compositeNotDrawn_ = false;
        }
    }
    // Held strokes bring up the spinner over a page that is otherwise ready.
    if (busy || (viewer_ && viewer_->StrokesHeld())) {
        DrawBusySpinner(pageRect.Center(), context);
        somethingDrawn = true;
    }
    overlays_.Render(context);
    const bool needsRedraw = compositeWantsRedraw_ || overlays_.AnyNeedsRedraw();
    context.UseDefaultRasterizerState();
    ClearScissor(context);
    return somethingDrawn || needsRedraw;
}

// ---- Busy spinner and value labels ----

void CanvasView::DrawBusySpinner(const DoublePoint& centrePixels, GPUContext& context) {
    const std::shared_ptr<GPUPixelShader> shader = gpuResources_->BasicPixelShader("SpinnerDX10.cso");
    if (!shader || !spinnerConstants_) {
        return;
    }
    const double s = DpiScale();
    const double outer = kSpinnerDips / 2.0 * s;
    // The square is one DIP wider than the ring on each side, which leaves room for its edge. At a
    // scale of 1.5 the outer radius is 45 pixels, the inner 31.5 and half the square 46.5.
    const double half = outer + s;
    const std::array<double, 2> target = TargetSizeOf(*gpuResources_);
    SpinnerBlock block;
    block.centre[0] = static_cast<float>(centrePixels.x);
    block.centre[1] = static_cast<float>(centrePixels.y);
    block.outputSize[0] = static_cast<float>(target[0]);
    block.outputSize[1] = static_cast<float>(target[1]);
    block.outerRadius = static_cast<float>(outer);
    block.innerRadius = static_cast<float>(outer * kSpinnerInnerShare);
    // One turn takes 1.25 s, so the phase repeats every 1000 s; kept small for float precision.
    block.timeSeconds = static_cast<float>(std::fmod(GestureNowSeconds(), 1000.0));
    spinnerConstants_->WriteContents(&block, sizeof(block), context);
    BindPixelConstants(context, 0, spinnerConstants_);
    BindPixelShader(context, *shader);
    context.SetPremultipliedAlphaBlending();
    const DoubleRect square{centrePixels.x - half, centrePixels.y - half, centrePixels.x + half,
                            centrePixels.y + half};
    gpuResources_->DrawQuad(square, square, target, target, context);
    ResetBlending(context);
    UnbindPixelStage(context, 0, 1);
}

DoubleRect CanvasView::AnchoredLabelBubble(const DoubleRect& textRect, const DoublePoint& anchorDips,
                                           const DoubleRect& view) {
    return TextBoxAboveAnchor(textRect, anchorDips, view, kLabelPadding, kLabelLift);
}

void CanvasView::FillQuad(const DoubleQuad& quad, const TRGBColor& colour, float opacity,
                          GPUContext& context) {
    FillFlatQuad(*gpuResources_, labelConstants_, quad, colour, opacity, TargetSizeOf(*gpuResources_),
                 context);
}

void CanvasView::DrawLabel(ValueLabel& label, std::u16string text, const DoublePoint* anchorPixels,
                           GPUContext& context) {
    // Dark text on a light bubble, light text on a dark one.
    const float grey = labelColor_.red >= 0.7f ? 0.0f : 1.0f;
    TextElement& element = label.element;
    // The element leaves the surface before it is changed and is added again once its final bounds
    // are known, so the surface holds it once however often the label is drawn.
    label.surface.Remove(&element);
    element.SetOpacity(1.0f);
    // Laid out over the whole view first: with both alignments centred, the layout rectangle read
    // below is the text's place in the middle of the view, and the bubble is built from it.
    element.SetBounds(renderTransform_.ViewRect());
    element.SetText(std::move(text));
    // The red channel alone decides between black and white text, so a bubble of red 0.2 gets
    // white text however strong its green and blue are.
    element.SetColor({grey, grey, grey});
    element.SetFontWeight(kLabelTextWeight);
    element.SetFontSize(kLabelTextSize);
    element.SetHorizontalAlignment(TextAlignment::Centre);
    element.SetVerticalAlignment(TextAlignment::Centre);
    element.SetVisible(true);
    const DoubleRect textRect = element.GetLayoutRect();
    DoubleRect bubble{textRect.left - kLabelPadding, textRect.top - kLabelPadding,
                      textRect.right + kLabelPadding, textRect.bottom + kLabelPadding};

    // DIPs to target pixels: the output's orientation, then the display scale.
    const AffineMatrix device =
        AffineMatrix::Multiply(AffineMatrix::FromFloats(gpuResources_->Display().OrientationTransform2D()),
                               AffineMatrix::Scale(DpiScale()));
    // The anchor comes in target pixels but the layout is in DIPs, hence the division: pixel 300
    // at a scale of 1.5 is DIP 200.
    if (anchorPixels != nullptr) {
        bubble =
            AnchoredLabelBubble(textRect, *anchorPixels * (1.0 / DpiScale()), renderTransform_.ViewRect());
    } else {
        const double drop = kValueLabelDrop * static_cast<double>(gpuResources_->Display().OutputSize()[1]);
        bubble.top += drop;
        bubble.bottom += drop;
    }
    // Kept as four corners because the output's orientation may turn the bubble.
    lastLabelBubble_ = device.TransformRectCorners(bubble);
    FillQuad(lastLabelBubble_, labelColor_, kLabelOpacity, context);

    // The text goes where it lay in its layout, now inside the bubble.
    element.SetBounds({bubble.left, bubble.top + kLabelPadding, bubble.right, bubble.bottom - kLabelPadding});
    label.surface.Add(&element);
    const std::array<float, 6> m{static_cast<float>(device.m11), static_cast<float>(device.m12),
                                 static_cast<float>(device.m21), static_cast<float>(device.m22),
                                 static_cast<float>(device.dx),  static_cast<float>(device.dy)};
    // The text is still in DIPs and gets the device matrix here, the same one that has already
    // moved the bubble's corners, so the two stay together at any orientation or scale. The bubble
    // was filled first and therefore lies under the text.
    label.surface.Draw(m);
    ResetBlending(context);
}

void CanvasView::DrawValueLabel(GPUContext& context) {
    std::lock_guard lock(mutex_);
    if (!renderStateValid_ || !deviceResourcesReady_.load()) {
        return;
    }
    // Both values come from renderTransform_, the state the page is drawn with, and are joined by
    // a space, as in "150.0% 90.0°". The null anchor selects the place below the middle.
    DrawLabel(valueLabel_,
              ZoomLabelText(renderTransform_.Zoom()) + u" " + RotationLabelText(renderTransform_.Rotation()),
              nullptr, context);
}

void CanvasView::DrawZoomLabel(const DoublePoint& anchorPixels, float zoom, GPUContext& context) {
    std::lock_guard lock(mutex_);
    DrawLabel(zoomLabel_, ZoomLabelText(zoom), &anchorPixels, context);
}

void CanvasView::DrawRotationLabel(const DoublePoint& anchorPixels, float degrees, GPUContext& context) {
    std::lock_guard lock(mutex_);
    DrawLabel(rotationLabel_, RotationLabelText(degrees), &anchorPixels, context);
}

// ---- Quads of the cursors ----

void CanvasView::DrawShaderQuad(const char* shaderName, GPUShaderConstantBuffer* constants, const void* block,
                                std::size_t size, bool uploadWhenChanged, const DoubleRect& rect,
                                GPUContext& context) {
    // The checks come before any change to the context, so a call that draws nothing leaves its
    // bindings and blending as they were.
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
    // Blending and the constant slot are put back after the quad, so the next draw does not
    // inherit them.
    ResetBlending(context);
    UnbindPixelStage(context, 0, 1);
}

void CanvasView::DrawImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& rect,
                           GPUContext& context) {
    if (rect.IsEmpty()) {
        return;
    }
    // A null image and an image that has no GPU texture at the moment are treated alike: nothing
    // is drawn.
    const std::shared_ptr<GPUTexture2D> texture = image ? image->GetGPUTexture() : nullptr;
    if (!texture) {
        return;
    }
    texture->DrawWholeToRectBlended(rect, TargetSizeOf(*gpuResources_), context, false, true);
    ResetBlending(context);
}

std::array<double, 2> CanvasView::TargetPixels() const {
    return TargetSizeOf(*gpuResources_);
}

}  // namespace tamborelle
