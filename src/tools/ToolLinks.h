// What the tools need of the viewer, the GPU hub, the paint applicator and the
// brush consumers. The viewer, the GPU code and the applicator implement these;
// NullToolViewerLink and NullToolGraphicsLink stand in where there is none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "brushes/PaintSpec.h"
#include "core/color/TRGBColor.h"
#include "core/system/Uuid.h"
#include "input/BrushStrokeLinks.h"
#include "input/PointerEventFilterProcessor.h"
#include "input/StrokeSmoothingLinks.h"
#include "input/snapping/PointerEventSnapper.h"
#include "paint/ToolType.h"

namespace tamborelle {

class CanvasView;
class HeldStroke;
class ImageTool;
class JitterProvider;

// The brush cursor drawn while the pen hovers over the page.
struct BrushCursorRecord {
    DoublePoint position;
    float radius = 0.0f;  // half the effective tip size
    float roundness = 1.0f;
    float hardness = 1.0f;  // 1 - feather
    float rotation = 0.0f;  // degrees
};

class ToolViewerLink {
  public:
    virtual ~ToolViewerLink() = default;
    // A tool is at work (a pending transform, a running fill).
    virtual bool IsToolBusy() const = 0;
    // The current page is editable, a journal and a page are current and the
    // current layer may be painted.
    virtual bool CanEditCurrentLayer() const = 0;
    // The colour palette's current colour; empty without a palette.
    virtual std::optional<TRGBColor> PaletteColor() const = 0;
    virtual bool IsSpeedDialFlagSet(int kind) const = 0;
    // The speed-dial adjustment the dial is making, 0 to 11; 12 for none.
    virtual int LiveSpeedDialParameter() const = 0;
    virtual bool IsSelectionControlsPopupOpen() const = 0;
    virtual void HideAreaEraserOutline() = 0;
    virtual void SetArrowCursor() = 0;
    virtual void UpdateBrushCursor(const BrushCursorRecord& record, const PointerSample& sample) = 0;
    virtual void ShowBrushSizePreview(const BrushCursorRecord& record, bool integratedPen) = 0;
    // Shows the stroke preview popup for the tool; false when nothing was shown.
    virtual bool ShowStrokePreview(const std::shared_ptr<ImageTool>& tool, const DoublePoint& anchor,
                                   const DoublePoint& point, int mode) = 0;
    virtual void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper) = 0;
    virtual void CurrentToolDidChange() = 0;
    virtual void RefreshToolIcons() = 0;
    // The Space key is held on the interface thread's window.
    virtual bool IsSpaceKeyDown() const = 0;
    // The current page still loads its layers: it becomes editable by itself,
    // and a stroke begun meanwhile is held (HeldStroke) rather than dropped.
    virtual bool CurrentPageStillLoading() const { return false; }
    // Strokes held while a page loaded wait to be painted: a new one waits behind them.
    virtual bool HoldsStrokes() const { return false; }
    // The current page, to tell whether a held stroke's page is still current.
    virtual std::weak_ptr<const void> CurrentPageKey() const { return {}; }
    // Takes a held stroke whose contact has ended: painted at once when it can
    // be, else in its turn once the page is ready; one that never can be is
    // told to the user.
    virtual void HoldStroke(std::shared_ptr<HeldStroke> stroke) { (void)stroke; }
};

// The viewer of tools that have none (the tool state the start-up content
// fills before a viewer exists, the package writers): no page may be painted,
// no flag is set, no dial adjustment runs, and every notice is dropped.
class NullToolViewerLink : public ToolViewerLink {
  public:
    bool IsToolBusy() const override { return false; }
    bool CanEditCurrentLayer() const override { return false; }
    std::optional<TRGBColor> PaletteColor() const override { return std::nullopt; }
    bool IsSpeedDialFlagSet(int) const override { return false; }
    int LiveSpeedDialParameter() const override { return 12; }
    bool IsSelectionControlsPopupOpen() const override { return false; }
    void HideAreaEraserOutline() override {}
    void SetArrowCursor() override {}
    void UpdateBrushCursor(const BrushCursorRecord&, const PointerSample&) override {}
    void ShowBrushSizePreview(const BrushCursorRecord&, bool) override {}
    bool ShowStrokePreview(const std::shared_ptr<ImageTool>&, const DoublePoint&, const DoublePoint&,
                           int) override {
        return false;
    }
    void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>&) override {}
    void CurrentToolDidChange() override {}
    void RefreshToolIcons() override {}
    bool IsSpaceKeyDown() const override { return false; }
};

// What the tools use of the GPU hub.
class ToolGraphicsLink {
  public:
    virtual ~ToolGraphicsLink() = default;
    virtual float RasterDpi() const = 0;
    virtual void RequestRedraw() = 0;
    // GPU use of a tip image; the tip loader counts them.
    virtual void AcquireTipTexture(const Uuid& tipId) = 0;
    virtual void ReleaseTipTexture(const Uuid& tipId) = 0;
};

// The hub of tools that have none: 96 dpi, nothing to redraw, no tip loader.
class NullToolGraphicsLink : public ToolGraphicsLink {
  public:
    float RasterDpi() const override { return 96.0f; }
    void RequestRedraw() override {}
    void AcquireTipTexture(const Uuid&) override {}
    void ReleaseTipTexture(const Uuid&) override {}
};

// Everything a contact brings to the tool that is to take it.
struct ToolContact {
    // The view pressed on, as the strokes and their smoothing need it.
    std::shared_ptr<SmoothingCanvasViewLink> view;
    PointerSample sample;
    std::shared_ptr<PointerEventFilterProcessor> stabilizer;  // may be empty
    PointerEventSnapperRef snapper;                           // the active stencil's; may be empty
    std::shared_ptr<PaintSpec> paint;                         // overrides the tool's own; may be empty
    std::shared_ptr<CanvasView> canvas;                       // the view pressed on (navigation tools)
};

enum class BrushConsumerKind { Plain, Smoothing, Snapping, AreaErasing };

struct BrushStrokeRequest {
    std::shared_ptr<PaintSpec> paint;
    ToolType toolType = ToolType::Brush;
    bool eraser = false;
    bool snapping = false;  // turns the applicator's speed dynamics off
    int liveParameter = 12;
    bool sizeVariationsOff = false;
    bool opacityVariationsOff = false;
    // The tool's: its generators run on from one stroke to the next.
    std::shared_ptr<JitterProvider> jitter;
};

// Makes the paint applicator of a stroke and the brush consumer around it.
class BrushStrokeBuilder {
  public:
    virtual ~BrushStrokeBuilder() = default;
    virtual std::shared_ptr<StrokeApplicatorLink> CreatePaintApplicator(
        const BrushStrokeRequest& request) = 0;
    // The consumer of kind over the applicator; tool is held for the stroke.
    virtual PointerEventConsumerRef CreateConsumer(BrushConsumerKind kind, const ToolContact& contact,
                                                   std::shared_ptr<StrokeToolLink> tool,
                                                   std::shared_ptr<StrokeApplicatorLink> applicator,
                                                   int hapticKind) = 0;
};

}  // namespace tamborelle
