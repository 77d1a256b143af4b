// The journal viewer's canvas cursors: the window's system cursor (through the
// shell) and the cursors the canvas views draw themselves (brush outline,
// brush-size preview, area eraser outline, dropper loupe, the zoom, hand and
// rotation pictures). Every operation acts on the main canvas view, then on
// the magnifier view when there is one. The viewer owns it and hands it its
// own view slots, so it always sees the views the viewer holds. Interface
// thread, except BrushSizePreviewRecord (any thread).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "engine/JournalViewerServices.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class CanvasView;

class ViewerCursorPresenter {
  public:
    ViewerCursorPresenter(const std::shared_ptr<CanvasView>& main,
                          const std::shared_ptr<CanvasView>& magnifier, ViewerShellLink& shell,
                          const ViewerPreferenceValues& preferences, std::function<void()> requestRedraw);

    // A system cursor other than None takes the drawn cursors away.
    void SetSystemCursor(SystemCursor cursor);
    SystemCursor CurrentSystemCursor() const { return systemCursor_; }
    void HideCanvasCursors();
    void HideBrushCursor();
    void HideAreaEraserOutline();
    void HideDropperLoupe();
    void HideBrushSizePreview();
    // The brush outline at the pointer (view and page positions), or the
    // system cursor the preferences choose in its place.
    void ShowBrushCursor(const DoublePoint& viewPosition, const DoublePoint& pagePosition, float halfDiameter,
                         float roundness, float hardness, float angle, bool integratedPen);
    // The size preview (half diameter, roundness, hardness, angle) at the views' centres.
    void ShowBrushSizePreview(const std::array<float, 4>& record);
    std::array<float, 4> BrushSizePreviewRecord() const;
    void ShowZoomToolCursor(const DoublePoint& point);
    void ShowZoomToolAlternateCursor(const DoublePoint& point);
    void ShowZoomToolDragCursor(const DoublePoint& point);
    void ShowHandToolCursor(const DoublePoint& point);
    void ShowRotationToolCursor(const DoublePoint& point, const std::shared_ptr<CanvasView>& view);
    void ShowDropperLoupe(const DoublePoint& point, const TRGBColor& color);
    // Some canvas view has a frame that is not empty.
    bool HasCanvasViewArea() const;

  private:
    template <typename Show>
    void ShowPictureCursor(SystemCursor system, Show show);

    const std::shared_ptr<CanvasView>& main_;
    const std::shared_ptr<CanvasView>& magnifier_;
    ViewerShellLink& shell_;
    const ViewerPreferenceValues& prefs_;
    std::function<void()> requestRedraw_;
    SystemCursor systemCursor_ = SystemCursor::Arrow;
    // A leaf: held only to store or copy the record.
    mutable platform::LeafMutex sizePreviewMutex_;
    std::array<float, 4> sizePreview_{};
};

}  // namespace tamborelle
