// The journal viewer's canvas cursors: the window's system cursor, the cursors
// the canvas views draw themselves (brush outline, brush-size preview, area
// eraser outline, dropper loupe, the zoom, hand and rotation pictures), and
// the hover handling that decides between them. Every operation acts on the
// main canvas view, then on the magnifier view when there is one.
#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "tools/BaseBrushTool.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/CursorState.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Every drawn cursor but the leash and the brush-size preview.
constexpr std::uint8_t kPictureCursorKinds = CursorKind::kPolyEraser | CursorKind::kHand |
                                             CursorKind::kPenOutline | CursorKind::kLoupe |
                                             CursorKind::kRotate | CursorKind::kZoom;

bool FrameContains(const CanvasView& view, const DoublePoint& point) {
    const DoubleRect& r = view.ViewRect();
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

bool FrameNotEmpty(const CanvasView& view) {
    const DoubleRect& r = view.ViewRect();
    return r.left < r.right && r.top < r.bottom;
}

void HideKindsShown(const std::shared_ptr<CanvasView>& view, std::uint8_t kinds) {
    if (view && (view->Cursor().kinds & kinds) != 0) {
        view->HideCursors(kinds);
    }
}

}  // namespace

// ---- System cursor and hiding ----

void JournalViewer::SetSystemCursor(SystemCursor cursor) {
    if (cursor != SystemCursor::None) {
        HideCanvasCursors();
    }
    systemCursor_ = cursor;
    shell_->SetSystemCursor(cursor);
}

void JournalViewer::ClearPictureCursors(CanvasView& view) {
    view.HideCursors(kPictureCursorKinds);
}

void JournalViewer::HideCanvasCursors() {
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            ClearPictureCursors(*view);
        }
    }
    RequestRedraw();
}

void JournalViewer::HideBrushSizePreview() {
    HideKindsShown(mainView_, CursorKind::kCentreOutline);
    HideKindsShown(magnifierView_, CursorKind::kCentreOutline);
    std::lock_guard lock(cursorMutex_);
    sizePreview_ = {};
}

void JournalViewer::HideBrushCursor() {
    HideKindsShown(mainView_, CursorKind::kPenOutline);
    HideKindsShown(magnifierView_, CursorKind::kPenOutline);
    if (prefs_.brushCursorVisible) {
        RequestRedraw();
    }
}

void JournalViewer::HideAreaEraserOutline() {
    HideKindsShown(mainView_, CursorKind::kPolyEraser);
    HideKindsShown(magnifierView_, CursorKind::kPolyEraser);
}

void JournalViewer::HideDropperLoupe() {
    HideKindsShown(mainView_, CursorKind::kLoupe);
    HideKindsShown(magnifierView_, CursorKind::kLoupe);
}

// ---- Brush outline and size preview ----

void JournalViewer::ShowBrushCursor(float halfDiameter, float roundness, float hardness, float angle,
                                    bool integratedPen) {
    const bool hiddenForIntegratedPen = integratedPen && !prefs_.brushCursorVisibleForIntegratedStylus;
    if (prefs_.brushCursorVisible) {
        SetSystemCursor(SystemCursor::None);
        if (hiddenForIntegratedPen) {
            HideBrushCursor();
        } else if (mainView_) {
            BrushOutlineShape shape;
            shape.diameter = halfDiameter * 2.0f;
            shape.roundness = roundness;
            shape.third = hardness;
            shape.angleDegrees = angle;
            mainView_->ShowPenOutline(lastHoverPosition_, lastHoverPagePosition_, shape);
            if (magnifierView_) {
                magnifierView_->SetPenOutlineShape(shape.diameter, roundness, hardness, angle);
            }
        }
        HideBrushSizePreview();
        RequestRedraw();
    } else if (hiddenForIntegratedPen) {
        SetSystemCursor(SystemCursor::None);
    } else {
        SetSystemCursor(SystemCursor::Cross);
    }
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view && view->Cursor().Has(CursorKind::kLeash)) {
            RequestRedraw();
        }
    }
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
    const std::array<float, 4> record{BaseBrushTool::CursorRadius(shape), p.Roundness, 1.0f - p.Feather,
                                      p.Angle};
    std::lock_guard lock(cursorMutex_);
    sizePreview_ = record;
    BrushOutlineShape outline;
    outline.diameter = record[0] * 2.0f;
    outline.roundness = record[1];
    outline.third = record[2];
    outline.angleDegrees = record[3];
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->ShowCentreOutline(outline);
        }
    }
}

std::array<float, 4> JournalViewer::BrushSizePreviewRecord() const {
    std::lock_guard lock(cursorMutex_);
    return sizePreview_;
}

// ---- Picture cursors ----

template <typename Show>
void JournalViewer::ShowPictureCursor(SystemCursor system, Show show) {
    SetSystemCursor(system);
    if (mainView_ && show(*mainView_)) {
        if (magnifierView_) {
            ClearPictureCursors(*magnifierView_);
        }
    } else if (magnifierView_) {
        show(*magnifierView_);
    }
    RequestRedraw();
}

void JournalViewer::ShowZoomToolCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None, [&](CanvasView& view) { return view.ShowZoomToolCursor(point); });
}

void JournalViewer::ShowZoomToolAlternateCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None,
                      [&](CanvasView& view) { return view.ShowZoomToolAlternateCursor(point); });
}

void JournalViewer::ShowZoomToolDragCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None, [&](CanvasView& view) { return view.ShowZoomCursor(point); });
}

void JournalViewer::ShowHandToolCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None, [&](CanvasView& view) { return view.ShowHandCursor(point); });
}

void JournalViewer::ShowDropperLoupe(const DoublePoint& point, const TRGBColor& color) {
    ShowPictureCursor(SystemCursor::Cross,
                      [&](CanvasView& view) { return view.ShowDropperLoupe(point, color); });
}

void JournalViewer::ShowRotationToolCursor(const DoublePoint& point,
                                           const std::shared_ptr<CanvasView>& view) {
    SetSystemCursor(SystemCursor::None);
    if (view) {
        view->ShowRotateCursor(point);
    }
    for (const auto& other : {mainView_, magnifierView_}) {
        if (other && other != view) {
            ClearPictureCursors(*other);
        }
    }
    RequestRedraw();
}

bool JournalViewer::HasCanvasViewArea() const {
    return (mainView_ && FrameNotEmpty(*mainView_)) || (magnifierView_ && FrameNotEmpty(*magnifierView_));
}

// ---- Hover ----

void JournalViewer::TrackPointerPosition(double x, double y) {
    const DoublePoint point{x, y};
    if (point == lastHoverPosition_) {
        return;
    }
    lastHoverPosition_ = point;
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

void JournalViewer::HandlePointerHover(const PointerSample& sample) {
    const DoublePoint position = sample.Data.Position;
    MakeJournalsReady();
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
        if (!currentJournal_) {
            lastHoverPosition_ = position;
            return;
        }
        TrackPointerPosition(position.x, position.y);
    }
    if (splashUp_.load() && pointerDevices_->MouseMode()) {
        RequestRedraw();
    }
    if (position.y < 0.0) {
        SetSystemCursor(SystemCursor::Arrow);
        return;
    }
    if (!editing || !currentJournal_) {
        HideCanvasCursors();
        SetSystemCursor(SystemCursor::Hand);
        return;
    }
    bool taken = false;
    // The palettes and overlays, the topmost (last drawn) first.
    for (const auto* list : {&palettes_, &overlays_}) {
        for (auto it = list->rbegin(); !taken && it != list->rend(); ++it) {
            if ((*it)->Visible() && (*it)->HitTestHover(sample)) {
                SetSystemCursor(SystemCursor::Arrow);
                taken = true;
            }
        }
    }
    for (const auto& view : {mainView_, magnifierView_}) {
        if (!taken && view) {
            taken = view->HandlePointerHover(sample);
        }
    }
    if (taken) {
        HideCanvasCursors();
        return;
    }
    std::shared_ptr<ImageTool> tool = tools_->TemporaryTool();
    if (!tool) {
        tool = tools_->GetCurrentTool();
    }
    if (tool) {
        tool->UpdateCursor(sample);
    }
}

}  // namespace tamborelle
