// What the brush consumers need of the canvas views, the tool, the paint
// applicator, the viewer and the main page's engine timer. The subsystems
// that own those objects implement these interfaces; input never links them.
#pragma once

#include <memory>

#include "input/PointerEventConsumer.h"
#include "input/StrokeFilterContext.h"

namespace tamborelle {

// A whole copy of a view's transform, taken and given back as it is.
struct StrokeViewTransform {
    AffineMatrix viewToPage;
    double rotation = 0.0;
    double zoom = 1.0;
    double pageWidth = 0.0;
    bool mirrored = false;
    bool valid = false;
};

class StrokeCanvasViewLink {
  public:
    virtual ~StrokeCanvasViewLink() = default;
    virtual int ViewId() const = 0;
    virtual float Zoom() const = 0;
    virtual bool IsValid() const = 0;
    virtual bool IsSuspended() const = 0;
    virtual StrokeViewTransform GetViewTransform() const = 0;
    virtual void SetViewTransform(const StrokeViewTransform& transform) = 0;
    // Follows the pen; false and nothing done when not valid or suspended.
    virtual bool TrackPen() = 0;
};

class StrokeToolLink {
  public:
    virtual ~StrokeToolLink() = default;
    virtual void RetainStroke() = 0;
    virtual void ReleaseStroke() = 0;
    virtual void SetInteracting(int state) = 0;
    virtual int Interacting() const = 0;
};

class StrokeApplicatorLink {
  public:
    virtual ~StrokeApplicatorLink() = default;
    virtual bool BeginStroke(const PointerSample& sample, PointerEventConsumerRef& next) = 0;
    virtual bool ContinueStrokeBatchWithData(const PointerSamples& samples, const PointerSample* newest) = 0;
    virtual bool ContinueStrokeBatch(const PointerSamples& samples) = 0;
    virtual bool ContinueStrokeWithData(const PointerSample& sample, const PointerSample* data) = 0;
    virtual bool ContinueStroke(const PointerSample& sample) = 0;
    virtual void EndStroke(const PointerSample& sample) = 0;
    // The contact ended without a release (cancel, capture loss, exit): the
    // stroke ends with the paint it laid and its undo step, as a release would
    // end it without a last sample.
    virtual void CancelStroke() = 0;
    virtual void OnTick() = 0;
    virtual bool IsUpdateDue() = 0;
    // A frame has begun: what the stroke held back goes when it is due.
    virtual void OnFrameStarted() = 0;
    virtual void OnPressFiltered() = 0;
    virtual void OnMoveFiltered() = 0;
};

// The main page's periodic engine timer.
class EngineTimerLink {
  public:
    virtual ~EngineTimerLink() = default;
    virtual void PauseEngineTimer() = 0;
    // Restarts it at a 15 second interval when it is not running.
    virtual void ResumeEngineTimer() = 0;
};

class StrokeViewerLink {
  public:
    virtual ~StrokeViewerLink() = default;
    virtual std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const = 0;
    virtual std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const = 0;
    virtual void EndTemporaryTool() = 0;
    // The main page's timer; empty while the interface bridge or main page is missing.
    virtual std::shared_ptr<EngineTimerLink> EngineTimer() const = 0;
};

}  // namespace tamborelle
