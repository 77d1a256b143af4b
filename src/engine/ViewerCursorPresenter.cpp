// The viewer's canvas cursors.
#include "engine/ViewerCursorPresenter.h"

#include "view/CanvasView.h"
#include "view/CursorState.h"

namespace tamborelle {
namespace {

// Every drawn cursor but the leash and the brush-size preview.
constexpr std::uint8_t kPictureCursorKinds = CursorKind::kPolyEraser | CursorKind::kHand |
                                             CursorKind::kPenOutline | CursorKind::kLoupe |
                                             CursorKind::kRotate | CursorKind::kZoom;

// The comparisons are strict, so a frame with no width or height, or with its edges swapped,
// counts as empty: left 40 and right 40 gives false whatever the height.
bool FrameNotEmpty(const CanvasView& view) {
    const DoubleRect& r = view.ViewRect();
    return r.left < r.right && r.top < r.bottom;
}

// A null view is skipped, and so is a view showing none of the given kinds. One shown kind is
// enough for the whole mask to be passed on.
void HideKindsShown(const std::shared_ptr<CanvasView>& view, std::uint8_t kinds) {
    if (view && (view->Cursor().kinds & kinds) != 0) {
        view->HideCursors(kinds);
    }
}

void ClearPictureCursors(CanvasView& view) {
    view.HideCursors(kPictureCursorKinds);
}

}  // namespace

// Both view slots, the shell and the preferences are bound by reference, so they must outlive this
// object, and a temporary must not be passed for them. A changed preference counts from the next
// call.
ViewerCursorPresenter::ViewerCursorPresenter(const std::shared_ptr<CanvasView>& main,
                                             const std::shared_ptr<CanvasView>& magnifier,
                                             ViewerShellLink& shell,
                                             const ViewerPreferenceValues& preferences,
                                             std::function<void()> requestRedraw)
    : main_(main),
      magnifier_(magnifier),
      shell_(shell),
      prefs_(preferences),
      requestRedraw_(std::move(requestRedraw)) {}

// ---- System cursor and hiding ----

void ViewerCursorPresenter::SetSystemCursor(SystemCursor cursor) {
    // None leaves the drawn cursors alone, which lets the Show methods set it without losing a
    // picture. Other values clear first, so a picture meant to appear beside a system cursor must
    // be drawn after this call.
    if (cursor != SystemCursor::None) {
        HideCanvasCursors();
    }
    systemCursor_ = cursor;
    shell_.SetSystemCursor(cursor);
}

void ViewerCursorPresenter::HideCanvasCursors() {
    // The braced list copies both pointers, which keeps the views alive through the loop. The
    // leash and the size preview are outside the cleared kinds and stay.
    for (const auto& view : {main_, magnifier_}) {
        if (view) {
            ClearPictureCursors(*view);
        }
    }
    requestRedraw_();
}

void ViewerCursorPresenter::HideBrushSizePreview() {
    HideKindsShown(main_, CursorKind::kCentreOutline);
    HideKindsShown(magnifier_, CursorKind::kCentreOutline);
    // The lock is taken only after the view calls, so the leaf mutex is never held across them.
    // Readers of the record then get four zeros.
    std::lock_guard lock(sizePreviewMutex_);
    sizePreview_ = {};
}

void ViewerCursorPresenter::HideBrushCursor() {
    HideKindsShown(main_, CursorKind::kPenOutline);
    HideKindsShown(magnifier_, CursorKind::kPenOutline);
    if (prefs_.brushCursorVisible) {
        requestRedraw_();
    }
}

void ViewerCursorPresenter::HideAreaEraserOutline() {
    HideKindsShown(main_, CursorKind::kPolyEraser);
    HideKindsShown(magnifier_, CursorKind::kPolyEraser);
}

void ViewerCursorPresenter::HideDropperLoupe() {
    HideKindsShown(main_, CursorKind::kLoupe);
    HideKindsShown(magnifier_, CursorKind::kLoupe);
}

// ---- Brush outline and size preview ----

void ViewerCursorPresenter::ShowBrushCursor(const DoublePoint& viewPosition, const DoublePoint& pagePosition,
                                            float halfDiameter, float roundness, float hardness, float angle,
                                            bool integratedPen) {
    // True only for an integrated pen whose own preference is off. With the general preference on,
    // the outline is then hidden; with it off, the system cursor becomes None instead of Cross.
    const bool hiddenForIntegratedPen = integratedPen && !prefs_.brushCursorVisibleForIntegratedStylus;
    if (prefs_.brushCursorVisible) {
        SetSystemCursor(SystemCursor::None);
        if (hiddenForIntegratedPen) {
            HideBrushCursor();
        } else if (main_) {
            BrushOutlineShape shape;
            // The caller gives half the diameter: 6 becomes an outline 12 across.
            shape.diameter = halfDiameter * 2.0f;
            shape.roundness = roundness;
            shape.third = hardness;
            shape.angleDegrees = angle;
            main_->ShowPenOutline(viewPosition, pagePosition, shape);
            // The magnifier gets only the shape; the pointer positions go to the main view alone.
            if (magnifier_) {
                magnifier_->SetPenOutlineShape(shape.diameter, roundness, hardness, angle);
            }
        }
        HideBrushSizePreview();
        // The outline's own publishing asks for the frame it needs.
        if (!main_) {
            requestRedraw_();
        }
    } else if (hiddenForIntegratedPen) {
        SetSystemCursor(SystemCursor::None);
    } else {
        SetSystemCursor(SystemCursor::Cross);
    }
    // The branch that only sets None asks for no frame, so a view showing the leash gets its
    // redraw here.
    for (const auto& view : {main_, magnifier_}) {
        if (view && view->Cursor().Has(CursorKind::kLeash)) {
            requestRedraw_();
        }
    }
}

void ViewerCursorPresenter::ShowBrushSizePreview(const std::array<float, 4>& record) {
    {
        // The lock ends with this block, before the views are called. The record is kept even when
        // there is no view to draw it.
        std::lock_guard lock(sizePreviewMutex_);
        sizePreview_ = record;
    }
    BrushOutlineShape outline;
    outline.diameter = record[0] * 2.0f;
    outline.roundness = record[1];
    outline.third = record[2];
    outline.angleDegrees = record[3];
    for (const auto& view : {main_, magnifier_}) {
        if (view) {
            view->ShowCentreOutline(outline);
        }
    }
}

std::array<float, 4> ViewerCursorPresenter::BrushSizePreviewRecord() const {
    // The lock covers the copy, so a caller on another thread cannot see a half-written record.
    std::lock_guard lock(sizePreviewMutex_);
    return sizePreview_;
}

// ---- Picture cursors ----

template <typename Show>
void ViewerCursorPresenter::ShowPictureCursor(SystemCursor system, Show show) {
    // This must come before show, because a cursor other than None would clear the picture just
    // drawn. The main view is asked first; if it accepts, the magnifier's pictures are cleared,
    // and if it declines or is null, the magnifier is tried and its answer ignored.
    SetSystemCursor(system);
    if (main_ && show(*main_)) {
        if (magnifier_) {
            ClearPictureCursors(*magnifier_);
        }
    } else if (magnifier_) {
        show(*magnifier_);
    }
    requestRedraw_();
}

void ViewerCursorPresenter::ShowZoomToolCursor(const DoublePoint& point) {
    // Capturing the point by reference works because the callable runs before ShowPictureCursor
    // returns and is not stored.
    ShowPictureCursor(SystemCursor::None, [&](CanvasView& view) { return view.ShowZoomToolCursor(point); });
}

void ViewerCursorPresenter::ShowZoomToolAlternateCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None,
                      [&](CanvasView& view) { return view.ShowZoomToolAlternateCursor(point); });
}

void ViewerCursorPresenter::ShowZoomToolDragCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None, [&](CanvasView& view) { return view.ShowZoomCursor(point); });
}

void ViewerCursorPresenter::ShowHandToolCursor(const DoublePoint& point) {
    ShowPictureCursor(SystemCursor::None, [&](CanvasView& view) { return view.ShowHandCursor(point); });
}

void ViewerCursorPresenter::ShowDropperLoupe(const DoublePoint& point, const TRGBColor& color) {
    // Cross first clears the drawn pictures, then the loupe is drawn, so both remain in use
    // together.
    ShowPictureCursor(SystemCursor::Cross,
                      [&](CanvasView& view) { return view.ShowDropperLoupe(point, color); });
}

void ViewerCursorPresenter::ShowRotationToolCursor(const DoublePoint& point,
                                                   const std::shared_ptr<CanvasView>& view) {
    // Here the caller picks the view, with no fallback to the other one. A null view draws nothing
    // and clears the pictures on both.
    SetSystemCursor(SystemCursor::None);
    if (view) {
        view->ShowRotateCursor(point);
    }
    for (const auto& other : {main_, magnifier_}) {
        if (other && other != view) {
            ClearPictureCursors(*other);
        }
    }
    requestRedraw_();
}

bool ViewerCursorPresenter::HasCanvasViewArea() const {
    // A null view counts as having no area, so one view with a frame is enough.
    return (main_ && FrameNotEmpty(*main_)) || (magnifier_ && FrameNotEmpty(*magnifier_));
}

}  // namespace tamborelle
