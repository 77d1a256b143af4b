/*
 * Keeps the state of the on-canvas cursors and draws them, split between the interface thread and
 * the render thread. The Show and Hide methods edit cursor_ and call Publish, which derives the
 * drawing values, queues a copy and asks for a partial redraw. On the render side Read takes the
 * newest copy into render_, ChangedPixels bounds the area to repaint, and Draw paints it and
 * remembers what it covered. The counters published_ and drawn_ tell whether a queued state still
 * waits for its frame. Device buffers must exist before Draw can paint.
 */
#include "view/CanvasCursorLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "core/geometry/Catenary.h"
#include "core/geometry/PointGeometry.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "view/CanvasView.h"
#include "view/CanvasViewLinks.h"

namespace tamborelle {

namespace {

// The rectangle keeps the image's own pixel size and may have fractional edges: a width of 33
// centred on 100 spans 83.5 to 116.5. Without a texture it is empty, which Draw uses to leave out
// the labels.
DoubleRect ImageRectCentredOn(const std::shared_ptr<GPUCPUTexture2D>& texture, const DoublePoint& pixels) {
    if (!texture) {
        return {};
    }
    const double w = texture->Width();
    const double h = texture->Height();
    return {pixels.x - w / 2.0, pixels.y - h / 2.0, pixels.x + w / 2.0, pixels.y + h / 2.0};
}

}  // namespace

std::shared_ptr<GPUCPUTexture2D> CanvasCursorLayer::Image(const char* name) const {
    return view_.Hub() ? view_.Hub()->GetImageTexture(name, false, true) : nullptr;
}

// ---- Interface thread ----

void CanvasCursorLayer::ClearCursorImage() {
    cursor_.Clear(CursorKind::kZoom);
    cursor_.cursorImage.reset();
}

bool CanvasCursorLayer::ShowZoomCursor(const DoublePoint& point) {
    // Polygon eraser, leash and centre outline flags are left as they are; only the cursors that
    // would compete with this one are lowered.
    cursor_.Clear(CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate);
    bool shown = false;
    // The hit test uses view coordinates, before the point is scaled to pixels.
    if (view_.ViewRect().Contains(point)) {
        cursor_.Raise(CursorKind::kZoom);
        cursor_.cursorImage = Image(CanvasView::kZoomCursorImage);
        const double s = view_.DpiScale();
        // The offsets are in pixels and are not scaled with the DPI. A point of (200, 100) at
        // scale 1.5 becomes (300, 150), and the image starts at (215, 117).
        const double x = point.x * s - 85.0;
        const double y = point.y * s - 33.0;
        cursor_.zoomCursorRect = cursor_.cursorImage ? DoubleRect{x, y, x + cursor_.cursorImage->Width(),
                                                                  y + cursor_.cursorImage->Height()}
                                                     : DoubleRect{};
        shown = true;
    } else {
        ClearCursorImage();
    }
    Publish();
    return shown;
}

// Unlike the zoom and hand cursors, this one is raised even when the point lies outside the view.
bool CanvasCursorLayer::ShowRotateCursor(const DoublePoint& point) {
    cursor_.Clear(CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe);
    ClearCursorImage();
    cursor_.Raise(CursorKind::kRotate);
    const DoublePoint pixels = point * view_.DpiScale();
    cursor_.rotateImage = Image(CanvasView::kRotateCursorImage);
    cursor_.rotateCursorRect = ImageRectCentredOn(cursor_.rotateImage, pixels);
    const DoubleRect& r = cursor_.rotateCursorRect;
    // Corners run from top left through top right and bottom right to bottom left. Draw stretches
    // the texture over this quad, while the unrotated rectangle only places the label.
    cursor_.rotateCursorQuad = {DoublePoint{r.left, r.top}, DoublePoint{r.right, r.top},
                                DoublePoint{r.right, r.bottom}, DoublePoint{r.left, r.bottom}};
    for (DoublePoint& corner : cursor_.rotateCursorQuad) {
        // Turning about the pointer position, which is also the image's centre, keeps the image in
        // place while it follows the canvas rotation.
        RotatePointAboutCenter(corner, static_cast<double>(view_.Transform().Rotation()), pixels);
    }
    Publish();
    return true;
}

bool CanvasCursorLayer::ShowHandCursor(const DoublePoint& point) {
    cursor_.Clear(CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate);
    ClearCursorImage();
    bool shown = false;
    if (view_.ViewRect().Contains(point)) {
        cursor_.Raise(CursorKind::kHand);
        cursor_.handImage = Image(CanvasView::kHandCursorImage);
        cursor_.handCursorRect = ImageRectCentredOn(cursor_.handImage, point * view_.DpiScale());
        shown = true;
    } else {
        // The hand flag was not among those lowered above, so a pointer leaving the view must
        // lower it here or the hand would stay at its last place.
        cursor_.Clear(CursorKind::kHand);
    }
    Publish();
    return shown;
}

bool CanvasCursorLayer::ShowDropperLoupe(const DoublePoint& point, const TRGBColor& colour) {
    cursor_.Clear(CursorKind::kPenOutline | CursorKind::kRotate | CursorKind::kHand);
    ClearCursorImage();
    bool shown = false;
    if (view_.ViewRect().Contains(point)) {
        cursor_.Raise(CursorKind::kLoupe);
        const DoublePoint p = point * view_.DpiScale();
        const double half = CanvasView::kLoupeSize / 2.0;
        // The loupe is a square of fixed pixel size around the scaled point; only its centre
        // depends on the DPI scale.
        cursor_.loupeRect = {p.x - half, p.y - half, p.x + half, p.y + half};
        cursor_.loupeColour = colour;
        shown = true;
    } else {
        cursor_.Clear(CursorKind::kLoupe | CursorKind::kHand);
    }
    Publish();
    return shown;
}

bool CanvasCursorLayer::ShowPenOutline(const DoublePoint& viewPoint, const DoublePoint& pagePoint,
                                       const BrushOutlineShape& shape) {
    // The polygon eraser icon and the pen outline replace each other: this method lowers the icon,
    // and ShowPolyEraserIcon lowers the outline.
    cursor_.Clear(CursorKind::kLoupe | CursorKind::kPolyEraser);
    ClearCursorImage();
    cursor_.Clear(CursorKind::kRotate | CursorKind::kHand);
    cursor_.brushDiameter = shape.diameter;
    cursor_.brushAngle = shape.angleDegrees;
    cursor_.roundness = shape.roundness;
    cursor_.third = shape.third;
    cursor_.Raise(CursorKind::kPenOutline);
    // The view point wins while it lies in the view; otherwise the page point is mapped through
    // the current view transform, so the outline still gets a position.
    const DoublePoint at = view_.ViewRect().Contains(viewPoint) ? viewPoint : view_.PageToView(pagePoint);
    cursor_.penCentre = at * view_.DpiScale();
    Publish();
    return true;
}

void CanvasCursorLayer::SetPenOutlineShape(float diameter, float roundness, float third, float angleDegrees) {
    cursor_.brushDiameter = diameter;
    cursor_.roundness = roundness;
    cursor_.third = third;
    cursor_.brushAngle = angleDegrees;
    // The new shape is stored in any case. With no visible outline it simply waits in cursor_ for
    // the next Publish, which saves a redraw.
    if (cursor_.outlineEnabled && cursor_.Has(CursorKind::kPenOutline)) {
        Publish();
    }
}

// Lowers no other cursor and writes the same shape fields as the pen outline. If both flags are
// up, Draw shows only the pen outline.
void CanvasCursorLayer::ShowCentreOutline(const BrushOutlineShape& shape) {
    cursor_.brushDiameter = shape.diameter;
    cursor_.brushAngle = shape.angleDegrees;
    cursor_.roundness = shape.roundness;
    cursor_.third = shape.third;
    cursor_.Raise(CursorKind::kCentreOutline);
    Publish();
}

void CanvasCursorLayer::ShowPolyEraserIcon(const DoublePoint& point, bool leftHanded) {
    cursor_.Clear(CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe);
    ClearCursorImage();
    cursor_.Clear(CursorKind::kRotate);
    cursor_.eraserImage = Image(leftHanded ? CanvasView::kPolyEraserLeftImage : CanvasView::kPolyEraserImage);
    cursor_.eraserIconRect = ImageRectCentredOn(cursor_.eraserImage, point * view_.DpiScale());
    cursor_.Raise(CursorKind::kPolyEraser);
    Publish();
}

// The leash is added to whatever is raised. Draw shows it only when none of loupe, hand, zoom and
// rotate is up, and beneath the pen outline.
void CanvasCursorLayer::ShowLeash(const DoublePoint& penEnd, const DoublePoint& brushEnd) {
    cursor_.leash = {penEnd, brushEnd};
    cursor_.Raise(CursorKind::kLeash);
    Publish();
}

// Takes a mask of kinds, so several cursors can go with one Publish.
void CanvasCursorLayer::HideCursors(std::uint8_t kinds) {
    cursor_.Clear(kinds);
    if ((kinds & CursorKind::kZoom) != 0) {
        cursor_.cursorImage.reset();
    }
    Publish();
}

void CanvasCursorLayer::Publish() {
    // On another thread nothing is queued; a change already made to cursor_ stays there until a
    // later Publish on the interface thread.
    if (!view_.OnInterfaceThread()) {
        return;
    }
    CursorRebuildInputs in;
    in.zoom = view_.Transform().Zoom();
    in.rotation = view_.Transform().Rotation();
    in.mirrored = view_.Transform().Mirrored();
    in.viewRect = view_.ViewRect();
    in.dpi = view_.DisplayDpi();
    in.leashLengthMm = leashLengthMm_;
    if (view_.Hub()) {
        const GPUDisplayMetrics& display = view_.Hub()->Display();
        in.displayRotation = display.DisplayRotation();
        const std::array<float, 2> target = display.RenderTargetSize();
        in.targetSize = {target[0], target[1]};
        // The orientation transform in pixels: its translation is in DIPs.
        AffineMatrix m = AffineMatrix::FromFloats(display.OrientationTransform2D());
        const double s = view_.DpiScale();
        m.dx *= s;
        m.dy *= s;
        in.pixelTransform = m;
    }
    if (view_.viewer_) {
        in.lastPointer = view_.viewer_->LastPointerPosition();
        in.outlineEnabled = view_.viewer_->BrushCursorVisible();
    }
    RebuildCursorState(cursor_, in);
    const bool empty = !cursor_.anythingToDraw;
    // The first empty state must be queued so that the old cursor is erased; further empty ones
    // would change nothing and are dropped.
    if (empty && lastEmpty_) {
        return;
    }
    lastEmpty_ = empty;
    // The state is pushed before the counter rises. The other way round, Draw could read the old
    // state yet mark the new count as drawn; in this order the worst case is one extra frame.
    queue_.Push(cursor_);
    published_.fetch_add(1);
    // The render thread bounds what the brush outlines change and draws the
    // whole frame for any other cursor.
    if (view_.Hub()) {
        view_.Hub()->RequestPartialRedraw();
    }
}

// ---- Render thread ----

bool CanvasCursorLayer::Read() {
    // Draw and ChangedPixels call this with the view's mutex already held, so the mutex must allow
    // the same thread to lock it again.
    std::lock_guard lock(view_.mutex_);
    // Reading replaces render_, so an update flag that is still set is saved first and merged into
    // the new state below.
    const bool wasUpdated = render_.updated;
    if (!queue_.ReadNewest(render_)) {
        return false;
    }
    render_.updated = render_.updated || wasUpdated;
    renderValid_ = true;
    // A state can arrive after Draw has read the queue but before it stores the count. If
    // published_ goes from 5 to 6 in that gap, drawn_ becomes 6 with the new state undrawn;
    // raising published_ to 7 here makes the frame due again.
    if (render_.anythingToDraw && drawn_.load() == published_.load()) {
        published_.fetch_add(1);
    }
    return true;
}

// ---- Cursors ----

void CanvasCursorLayer::DrawOutline(const BrushOutlineBlock& block, const DoubleRect& rect,
                                    GPUContext& context) {
    // The outline block is uploaded only when it changed.
    view_.DrawShaderQuad("BrushCursorDX10.cso", outlineConstants_.get(), &block, sizeof(block), true, rect,
                         context);
}

void CanvasCursorLayer::DrawLoupe(GPUContext& context) {
    view_.DrawShaderQuad("DropperRingDX10.cso", loupeConstants_.get(), &render_.loupeConstants,
                         sizeof(LoupeRingBlock), false, render_.loupeDrawRect, context);
}

void CanvasCursorLayer::DrawLeash(GPUContext& context) {
    const CursorState& c = render_;
    bool straight = false;
    // The rope comes back as a chain of points, and each neighbouring pair is drawn as one
    // round-ended segment. Fewer than two points draw nothing.
    const std::vector<DoublePoint> rope =
        CatenaryBetween(c.leashPixels[0], c.leashPixels[1], c.leashLengthPixels, straight);
    const std::array<double, 2> target = view_.TargetPixels();
    RoundLineBlock block;
    std::copy(CanvasView::kLeashColor.begin(), CanvasView::kLeashColor.end(), block.color);
    block.radius = CanvasView::kLeashHalfWidth;
    block.targetSize[0] = static_cast<float>(target[0]);
    block.targetSize[1] = static_cast<float>(target[1]);
    // The quad must cover the line's thickness as well as its end points, so it reaches half the
    // width plus one pixel beyond them.
    const double reach = static_cast<double>(CanvasView::kLeashHalfWidth) + 1.0;
    for (std::size_t i = 1; i < rope.size(); ++i) {
        const DoublePoint& a = rope[i - 1];
        const DoublePoint& b = rope[i];
        block.point1[0] = static_cast<float>(a.x);
        block.point1[1] = static_cast<float>(a.y);
        block.point2[0] = static_cast<float>(b.x);
        block.point2[1] = static_cast<float>(b.y);
        // Segments can run in any direction, so the edges are sorted to give a proper rectangle.
        const DoubleRect bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y)};
        view_.DrawShaderQuad("RoundLineFillDX10.cso", leashConstants_.get(), &block, sizeof(block), false,
                             WholePixelRectGrownBy(bounds, reach), context);
    }
}

// Has three kinds of answer: an empty rectangle when nothing is drawn, no value when the area is
// not bounded and the whole frame is needed, and otherwise the pixels covered.
std::optional<DoubleRect> CanvasCursorLayer::DrawnPixels() const {
    if (!view_.renderTransform_.Visible() || !render_.anythingToDraw || !renderValid_) {
        return DoubleRect{};
    }
    const CursorState& c = render_;
    if ((c.kinds & ~(CursorKind::kPenOutline | CursorKind::kCentreOutline)) != 0) {
        return std::nullopt;
    }
    DoubleRect r;
    // Pen before centre outline, the same precedence as in Draw; the two must agree or the wrong
    // area is repainted.
    if (c.Has(CursorKind::kPenOutline)) {
        r.Union(c.penDrawRect);
    } else if (c.Has(CursorKind::kCentreOutline)) {
        r.Union(c.centreDrawRect);
    }
    if (r.IsEmpty()) {
        return DoubleRect{};
    }
    // Edges go outward to whole pixels plus a margin of two: 10.4 to 20.2 becomes 8 to 23.
    return DoubleRect{std::floor(r.left) - 2.0, std::floor(r.top) - 2.0, std::ceil(r.right) + 2.0,
                      std::ceil(r.bottom) + 2.0};
}

std::optional<DoubleRect> CanvasCursorLayer::ChangedPixels() {
    std::lock_guard lock(view_.mutex_);
    Read();
    std::optional<DoubleRect> next = DrawnPixels();
    // One unbounded side is enough to ask for the whole frame: an unbounded old cursor could not
    // be erased by a partial redraw, nor a new one fully drawn.
    if (!next || !lastDrawn_) {
        return std::nullopt;
    }
    // The old area is included so that the cursor is erased where it was. lastDrawn_ is set by
    // Draw alone, so repeated calls before a frame all compare with the same one.
    next->Union(*lastDrawn_);
    return next;
}

bool CanvasCursorLayer::Draw(GPUContext& context) {
    std::lock_guard lock(view_.mutex_);
    Read();
    lastDrawn_ = DrawnPixels();
    if (!view_.renderTransform_.Visible() || !render_.anythingToDraw) {
        // Showing nothing also completes the frame, so the counters are levelled here as well.
        drawn_.store(published_.load());
        return false;
    }
    // Returns without touching drawn_, so a state that cannot be painted yet still counts as
    // waiting.
    if (!renderValid_ || !view_.deviceResourcesReady_.load() || !view_.sizeResourcesReady_.load()) {
        return false;
    }
    drawn_.store(published_.load());
    const CursorState& c = render_;
    if (c.Has(CursorKind::kPolyEraser)) {
        view_.DrawImage(c.eraserImage, c.eraserIconRect, context);
    }
    if (c.Has(CursorKind::kCentreOutline) && !c.Has(CursorKind::kPenOutline)) {
        DrawOutline(c.centreOutlineConstants, c.centreDrawRect, context);
    }
    // One cursor wins here: the loupe first, then the hand, which suppresses this whole branch and
    // is drawn at the end, then zoom, then rotate, and last the leash with the pen outline.
    if (c.Has(CursorKind::kLoupe)) {
        DrawLoupe(context);
    } else if (!c.Has(CursorKind::kHand)) {
        if (c.Has(CursorKind::kZoom)) {
            if (!c.zoomCursorRect.IsEmpty()) {
                const DoubleRect& r = c.zoomCursorRect;
                // The label hangs on the middle of the image's top edge: for an image from 215 to
                // 315 that is x = 265.
                view_.DrawZoomLabel({(r.left + r.right) / 2.0, r.top}, c.labelZoom, context);
            }
            view_.DrawImage(c.cursorImage, c.zoomCursorRect, context);
        } else if (c.Has(CursorKind::kRotate)) {
            if (!c.rotateCursorRect.IsEmpty()) {
                const DoubleRect& r = c.rotateCursorRect;
                view_.DrawRotationLabel({(r.left + r.right) / 2.0, r.top}, c.labelRotation, context);
                const std::shared_ptr<GPUTexture2D> texture =
                    c.rotateImage ? c.rotateImage->GetGPUTexture() : nullptr;
                // The image may be missing or have no GPU texture; the label is then still drawn
                // without it.
                if (texture) {
                    texture->DrawPerspectiveBlended(
                        {0.0, 0.0},
                        {static_cast<double>(texture->Width()), static_cast<double>(texture->Height())},
                        c.rotateCursorQuad, view_.TargetPixels(), context, false, true);
                    ResetBlending(context);
                }
            }
        } else {
            if (c.Has(CursorKind::kLeash)) {
                DrawLeash(context);
            }
            if (c.outlineEnabled && c.Has(CursorKind::kPenOutline)) {
                // The outline is clipped to the view's pixels, since its centre may lie near or
                // beyond the edge.
                context.SetScissorRect(view_.renderTransform_.ViewRectPixels());
                context.UseScissorRasterizerState();
                DrawOutline(c.penOutlineConstants, c.penDrawRect, context);
                // The default rasterizer state and an empty scissor list are put back, or the
                // clipping would carry over into later drawing.
                context.UseDefaultRasterizerState();
                context.GetDeviceContext().SetScissorRects({});
            }
        }
    }
    if (c.Has(CursorKind::kHand)) {
        view_.DrawImage(c.handImage, c.handCursorRect, context);
    }
    return true;
}

// Each buffer has the exact size of the block its draw method uploads, so a block and its buffer
// must change together.
void CanvasCursorLayer::CreateDeviceResources(const GPUDevice& device) {
    outlineConstants_ = GPUShaderConstantBuffer::Create(sizeof(BrushOutlineBlock), device);
    loupeConstants_ = GPUShaderConstantBuffer::Create(sizeof(LoupeRingBlock), device);
    leashConstants_ = GPUShaderConstantBuffer::Create(sizeof(RoundLineBlock), device);
}

// Draw passes these buffers on without a null check and relies on the view's ready flags, so it
// must not run between this call and the next CreateDeviceResources.
void CanvasCursorLayer::ReleaseDeviceResources() {
    outlineConstants_.reset();
    loupeConstants_.reset();
    leashConstants_.reset();
}

}  // namespace tamborelle
