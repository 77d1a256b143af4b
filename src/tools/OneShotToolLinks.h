// What the one-shot tools (bucket, magic eraser, dropper) and the area eraser
// need of the journal viewer beyond the tool links: the current journal and
// page, the viewer's flags, the colour well, the two canvas views and the
// dropper loupe. The viewer implements it; NullOneShotViewerLink is the least
// one, for a test or a bench without a viewer.
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "input/BrushStrokeLinks.h"
#include "input/PointerSample.h"
#include "paint/ToolType.h"

namespace tamborelle {

class ColorWell;
class Journal;

// The identifier a canvas view answers when it does not contain a point.
inline constexpr int kNoCanvasView = 99;

class OneShotViewerLink {
  public:
    virtual ~OneShotViewerLink() = default;

    // ---- The page being edited ----
    virtual std::shared_ptr<Journal> CurrentJournal() const = 0;
    virtual std::uint32_t CurrentPageId() const = 0;
    // The layer information popup's preserve-transparency switch.
    virtual bool PreserveTransparency() const = 0;
    // The layer information popup's layer lock: the magic wand declines meanwhile.
    virtual bool LayerLocked() const = 0;
    // How a selection tool's shape meets the selection: 0 replace, 1 combine,
    // 2 subtract, 3 outside, 4 intersect, 5 exclusive or.
    virtual std::int32_t CurrentSelectionOperation() const = 0;
    virtual void UpdatePaletteIconStates() = 0;

    // ---- The dropper ----
    // The colour palette's current well; the palette keeps it alive.
    virtual std::shared_ptr<ColorWell> CurrentColorWell() const = 0;
    virtual std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const = 0;
    virtual std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const = 0;
    // The view's frame holds the view point.
    virtual bool ViewContains(const StrokeCanvasViewLink& view, const DoublePoint& viewPoint) const = 0;
    virtual void ShowDropperLoupe(const DoublePoint& viewPoint, const TRGBColor& color) = 0;
    virtual void HideDropperLoupe() = 0;
    virtual void SetCrossCursor() = 0;
    virtual void EndTemporaryTool() = 0;
    virtual void HandlePointerHover(const PointerSample& sample) = 0;
    virtual void RestoreUIAfterStroke() = 0;
    // The tool state's "RightClickEyeDropper" option.
    virtual bool RightClickDropperEnabled() const = 0;
    virtual ToolType CurrentToolType() const = 0;
    // Selects the last paint tool that is not the eraser (forced, notifying).
    virtual void SelectLastNonEraserPaintTool() = 0;
};

// The least viewer: no journal, no page, no well, no views; nothing is shown
// and nothing is selected. For tools and benches that run without a viewer.
class NullOneShotViewerLink : public OneShotViewerLink {
  public:
    std::shared_ptr<Journal> CurrentJournal() const override { return {}; }
    std::uint32_t CurrentPageId() const override { return 0; }
    bool PreserveTransparency() const override { return false; }
    bool LayerLocked() const override { return false; }
    std::int32_t CurrentSelectionOperation() const override { return 0; }
    void UpdatePaletteIconStates() override {}
    std::shared_ptr<ColorWell> CurrentColorWell() const override { return {}; }
    std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const override { return {}; }
    std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const override { return {}; }
    bool ViewContains(const StrokeCanvasViewLink&, const DoublePoint&) const override { return false; }
    void ShowDropperLoupe(const DoublePoint&, const TRGBColor&) override {}
    void HideDropperLoupe() override {}
    void SetCrossCursor() override {}
    void EndTemporaryTool() override {}
    void HandlePointerHover(const PointerSample&) override {}
    void RestoreUIAfterStroke() override {}
    bool RightClickDropperEnabled() const override { return false; }
    ToolType CurrentToolType() const override { return ToolType::Brush; }
    void SelectLastNonEraserPaintTool() override {}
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
