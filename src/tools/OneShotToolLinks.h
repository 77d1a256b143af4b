// What the one-shot tools (bucket, magic eraser, dropper) and the area eraser
// need of the journal viewer beyond the tool links: the current journal and
// page, the viewer's flags, the colour well, the two canvas views and the
// dropper loupe. The viewer implements it; until it exists, a test or the
// program's start-up supplies one. Every default does the least: no journal,
// no page, no well, no views.
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "input/BrushStrokeLinks.h"
#include "input/PointerSample.h"
#include "tools/ToolType.h"

namespace tamborelle {

class ColorWell;
class Journal;

// The identifier a canvas view answers when it does not contain a point.
inline constexpr int kNoCanvasView = 99;

class OneShotViewerLink {
  public:
    virtual ~OneShotViewerLink() = default;

    // ---- The page being edited ----
    virtual std::shared_ptr<Journal> CurrentJournal() const { return {}; }
    virtual std::uint32_t CurrentPageId() const { return 0; }
    // The layer information popup's preserve-transparency switch.
    virtual bool PreserveTransparency() const { return false; }
    virtual void UpdatePaletteIconStates() {}

    // ---- The dropper ----
    // The colour palette's current well; the palette keeps it alive.
    virtual std::shared_ptr<ColorWell> CurrentColorWell() const { return {}; }
    virtual std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const { return {}; }
    virtual std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const { return {}; }
    // The view's frame holds the view point.
    virtual bool ViewContains(const StrokeCanvasViewLink& view, const DoublePoint& viewPoint) const {
        (void)view;
        (void)viewPoint;
        return false;
    }
    virtual void ShowDropperLoupe(const DoublePoint& viewPoint, const TRGBColor& color) {
        (void)viewPoint;
        (void)color;
    }
    virtual void HideDropperLoupe() {}
    virtual void SetCrossCursor() {}
    virtual void EndTemporaryTool() {}
    virtual void HandlePointerHover(const PointerSample& sample) { (void)sample; }
    virtual void RestoreUIAfterStroke() {}
    // The tool state's "RightClickEyeDropper" option.
    virtual bool RightClickDropperEnabled() const { return false; }
    virtual ToolType CurrentToolType() const { return ToolType::Brush; }
    // Selects the last paint tool that is not the eraser (forced, notifying).
    virtual void SelectLastNonEraserPaintTool() {}
};

// The view point in page pixels through the view's transform, mirrored when
// the view is.
inline DoublePoint ViewPointToPage(const StrokeViewTransform& transform, const DoublePoint& viewPoint) {
    DoublePoint p = transform.viewToPage.TransformPoint(viewPoint);
    if (transform.mirrored) {
        p.x = transform.pageWidth - p.x;
    }
    return p;
}

}  // namespace tamborelle
