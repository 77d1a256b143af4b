// The journal viewer's canvas cursors, drawn by its cursor presenter
// (ViewerCursorPresenter), and the hover handling that decides between them.
#include <utility>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "tools/BaseBrushTool.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Decides what the pointer looks like over the canvas while it hovers, and records where it is.
// Most show and hide operations forward straight to cursors_; a few first add the current tool's
// brush, the preferences or the last hover place. HandleStrokeHover drives the hover: it records
// the position, offers the sample to palettes, an overlay and the views in turn, and lets the tool
// update its cursor only when none of them claimed it. lastHoverPosition_ is the shared state,
// read again by ShowBrushCursor and GetDialTransformOrigin.
bool FrameContains(const CanvasView& view, const DoublePoint& point) {
    const DoubleRect& r = view.ViewRect();
    // Left and top count as inside, right and bottom do not: in a frame from 0 to 800, x = 0 is in
    // and x = 800 is out, so frames that share an edge never both claim a point.
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

}  // namespace

// ---- The cursor presenter's operations ----

void JournalViewer::SetSystemCursor(SystemCursor cursor) {
    cursors_.SetSystemCursor(cursor);
}

SystemCursor JournalViewer::CurrentSystemCursor() const {
    return cursors_.CurrentSystemCursor();
}

void JournalViewer::HideCanvasCursors() {
    cursors_.HideCanvasCursors();
}

void JournalViewer::HideBrushSizePreview() {
    cursors_.HideBrushSizePreview();
}

void JournalViewer::HideBrushCursor() {
    cursors_.HideBrushCursor();
}

void JournalViewer::HideAreaEraserOutline() {
    cursors_.HideAreaEraserOutline();
}

void JournalViewer::HideDropperLoupe() {
    cursors_.HideDropperLoupe();
}

// Takes no point: the cursor goes where the hover was last recorded, so the position must be
// tracked before a tool calls this.
void JournalViewer::ShowBrushCursor(float halfDiameter, float roundness, float hardness, float angle,
                                    bool integratedPen) {
    cursors_.ShowBrushCursor(lastHoverPosition_, lastHoverPagePosition_, halfDiameter, roundness, hardness,
                             angle, integratedPen);
}

void JournalViewer::RefreshBrushCursor() {
    if (!prefs_.brushCursorVisible || (!prefs_.brushCursorVisibleWhilePainting && IsToolBusy())) {
        return;
    }
    if (const auto tool = tools_->GetCurrentTool(); tool && tool->IsPaintTool()) {
        tool->ShowBrushSizePreview(false);
    }
}

void JournalViewer::ShowBrushSizePreview() {
    // The preview shows only while the brush cursor is switched off and no tool is busy; otherwise
    // one left on screen is taken down.
    if (prefs_.brushCursorVisible || IsToolBusy()) {
        HideBrushSizePreview();
        return;
    }
    const std::shared_ptr<PaintSpec> spec = GetCurrentToolPaintSpec();
    if (!spec || !spec->Shape()) {
        return;
    }
    const BaseBrushShape& shape = *spec->Shape();
    const BrushShapeParameters& p = shape.Params();
    // The presenter takes hardness, the complement of the shape's feather: a Feather of 0.25 is
    // passed as 0.75.
    cursors_.ShowBrushSizePreview(
        {BaseBrushTool::CursorRadius(shape), p.Roundness, 1.0f - p.Feather, p.Angle});
}

std::array<float, 4> JournalViewer::BrushSizePreviewRecord() const {
    return cursors_.BrushSizePreviewRecord();
}

void JournalViewer::ShowZoomToolCursor(const DoublePoint& point) {
    cursors_.ShowZoomToolCursor(point);
}

void JournalViewer::ShowZoomToolAlternateCursor(const DoublePoint& point) {
    cursors_.ShowZoomToolAlternateCursor(point);
}

void JournalViewer::ShowZoomToolDragCursor(const DoublePoint& point) {
    cursors_.ShowZoomToolDragCursor(point);
}

void JournalViewer::ShowHandToolCursor(const DoublePoint& point) {
    cursors_.ShowHandToolCursor(point);
}

void JournalViewer::ShowDropperLoupe(const DoublePoint& point, const TRGBColor& color) {
    cursors_.ShowDropperLoupe(point, color);
}

void JournalViewer::ShowRotationToolCursor(const DoublePoint& point,
                                           const std::shared_ptr<CanvasView>& view) {
    cursors_.ShowRotationToolCursor(point, view);
}

bool JournalViewer::HasCanvasViewArea() const {
    return cursors_.HasCanvasViewArea();
}

// ---- Hover ----

void JournalViewer::TrackPointerPosition(double x, double y) {
    const DoublePoint point{x, y};
    // A repeated event at the same place ends here, so it costs no redraw and does not ask the
    // tool again.
    if (point == lastHoverPosition_) {
        return;
    }
    lastHoverPosition_ = point;
    xRayPointerX_.store(x);
    xRayPointerY_.store(y);
    if (xRayVision_.load()) {
        RequestRedraw();  // the lens follows the pointer
    }
    // The first view holding the point wins, the main view before the magnifier. Outside both, the
    // last page position is kept.
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view && FrameContains(*view, point)) {
            lastHoverPagePosition_ = view->Transform().ViewToPagePoint(point);
            break;
        }
    }
    if (CurrentViewMode() == ViewMode::PageEditing && toolTracking_) {
        std::shared_ptr<ImageTool> tool = tools_->TemporaryTool();
        if (!tool) {
            tool = tools_->GetCurrentTool();
        }
        PointerSample sample;
        sample.Data.Position = point;
        if (tool && tool->TracksHover(sample)) {
            RequestRedraw();
        }
    }
}

// Gives the dial's origin in page coordinates. With focusOnPen set and a page open it follows the
// pointer, but a place off the page falls back to the origin the user placed.
DoublePoint JournalViewer::GetDialTransformOrigin() {
    const DoublePoint origin = UserPlacedOrigin();
    if (!prefs_.focusOnPen || !mainView_ || !session_.CurrentJournal() || !session_.CurrentPage()) {
        return origin;
    }
    // The pen's last place, else a pressed mouse's, else where the pointer last hovered.
    DoublePoint at = lastHoverPosition_;
    if (!pointerDevices_ ||
        (!pointerDevices_->GetLastPenPosition(at) && !pointerDevices_->GetPressedMousePosition(at))) {
        // Neither device gave a position, so the hover place is put back in case a failed call
        // wrote to its argument.
        at = lastHoverPosition_;
    }
    const ViewTransform& transform = mainView_->Transform();
    const DoublePoint page = transform.ViewToPagePoint(at);
    const ViewExtent size = transform.PageSize();
    const bool onPage = page.x >= 0.0 && page.x < size.width && page.y >= 0.0 && page.y < size.height;
    return onPage ? page : origin;
}

// Makes the journals ready first; HandleStrokeHover on its own does not, and merely records the
// position until they are.
void JournalViewer::HandlePointerHover(const PointerSample& sample) {
    MakeJournalsReady();
    HandleStrokeHover(sample);
}

void JournalViewer::HandleStrokeHover(const PointerSample& sample) {
    const DoublePoint position = sample.Data.Position;
    // An open popup keeps the canvas out of the hover: neither palettes, views nor the tool see
    // the sample, and the arrow replaces any canvas cursor.
    if (shell_->PopupHostOpen()) {
        lastHoverPosition_ = position;
        HideCanvasCursors();
        SetSystemCursor(SystemCursor::Arrow);
        return;
    }
    if (!AreJournalsReady()) {
        lastHoverPosition_ = position;
        return;
    }
    const bool editing = CurrentViewMode() == ViewMode::PageEditing;
    if (editing) {
        if (!session_.CurrentJournal()) {
            lastHoverPosition_ = position;
            return;
        }
        // Runs before any hit test, so the lens and the page position follow the pointer even when
        // a palette claims the sample.
        TrackPointerPosition(position.x, position.y);
    }
    if (splashUp_.load() && pointerDevices_->MouseMode()) {
        RequestRedraw();
    }
    if (position.y < 0.0) {
        SetSystemCursor(SystemCursor::Arrow);
        return;
    }
    if (!editing || !session_.CurrentJournal()) {
        HideCanvasCursors();
        SetSystemCursor(SystemCursor::Hand);
        return;
    }
    bool taken = false;
    // The palettes, the topmost (last drawn) first, then the overlay under the point.
    for (auto it = Palettes().rbegin(); !taken && it != Palettes().rend(); ++it) {
        if ((*it)->Visible() && (*it)->HitTestHover(sample)) {
            SetSystemCursor(SystemCursor::Arrow);
            taken = true;
        }
    }
    if (!taken) {
        if (const auto overlay = FindOverlayAtPoint(sample); overlay && overlay->OnPointerHover(sample)) {
            taken = true;
        }
    }
    for (const auto& view : {mainView_, magnifierView_}) {
        if (!taken && view) {
            taken = view->HandlePointerHover(sample);
        }
    }
    // Whoever took the sample owns the pointer, so the tool's canvas cursor must not stay drawn
    // beneath it. Only the palette branch sets the arrow here.
    if (taken) {
        HideCanvasCursors();
        return;
    }
    // A temporary tool stands in for the current one, the same choice TrackPointerPosition makes.
    std::shared_ptr<ImageTool> tool = tools_->TemporaryTool();
    if (!tool) {
        tool = tools_->GetCurrentTool();
    }
    if (tool) {
        tool->UpdateCursor(sample);
    }
}

}  // namespace tamborelle
