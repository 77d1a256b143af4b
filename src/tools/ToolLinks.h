// What the tools need of the viewer, the GPU hub, the paint applicator and the
// brush consumers. The viewer, the GPU code and the applicator implement these;
// until they exist the defaults do the least that keeps the tools usable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "brushes/PaintSpec.h"
#include "core/color/TRGBColor.h"
#include "core/system/Uuid.h"
#include "input/BrushStrokeLinks.h"
#include "input/PointerEventFilterProcessor.h"
#include "tools/ToolType.h"

namespace tamborelle {

class CanvasView;
class ImageTool;
class JitterProvider;

// The snapper of the active stencil; the stencils implement it.
class StencilSnapperLink {
  public:
    virtual ~StencilSnapperLink() = default;
};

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
    virtual bool IsToolBusy() const { return false; }
    // The current page is editable, a journal and a page are current and the
    // current layer may be painted.
    virtual bool CanEditCurrentLayer() const { return false; }
    // The colour palette's current colour; empty without a palette.
    virtual std::optional<TRGBColor> PaletteColor() const { return std::nullopt; }
    virtual bool IsSpeedDialFlagSet(int kind) const {
        (void)kind;
        return false;
    }
    // The speed-dial adjustment the dial is making, 0 to 11; 12 for none.
    virtual int LiveSpeedDialParameter() const { return 12; }
    virtual bool IsSelectionControlsPopupOpen() const { return false; }
    virtual void HideAreaEraserOutline() {}
    virtual void SetArrowCursor() {}
    virtual void UpdateBrushCursor(const BrushCursorRecord& record, const PointerSample& sample) {
        (void)record;
        (void)sample;
    }
    virtual void ShowBrushSizePreview(const BrushCursorRecord& record, bool integratedPen) {
        (void)record;
        (void)integratedPen;
    }
    // Shows the stroke preview popup for the tool; false when nothing was shown.
    virtual bool ShowStrokePreview(const std::shared_ptr<ImageTool>& tool, const DoublePoint& anchor,
                                   const DoublePoint& point, int mode) {
        (void)tool;
        (void)anchor;
        (void)point;
        (void)mode;
        return false;
    }
    virtual void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper) { (void)paper; }
    virtual void CurrentToolDidChange() {}
    virtual void RefreshToolIcons() {}
    // The Space key is held on the interface thread's window.
    virtual bool IsSpaceKeyDown() const { return false; }
};

// What the tools use of the GPU hub.
class ToolGraphicsLink {
  public:
    virtual ~ToolGraphicsLink() = default;
    virtual float RasterDpi() const { return 96.0f; }
    virtual void RequestRedraw() {}
    // GPU use of a tip image; the tip loader counts them.
    virtual void AcquireTipTexture(const Uuid& tipId) { (void)tipId; }
    virtual void ReleaseTipTexture(const Uuid& tipId) { (void)tipId; }
};

// Everything a contact brings to the tool that is to take it.
struct ToolContact {
    std::shared_ptr<StrokeCanvasViewLink> view;
    PointerSample sample;
    std::shared_ptr<PointerEventFilterProcessor> stabilizer;  // may be empty
    std::shared_ptr<StencilSnapperLink> snapper;              // may be empty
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
