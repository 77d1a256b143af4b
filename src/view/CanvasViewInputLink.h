// What the canvas view's input handling (touch gestures, pointer presses, taps,
// hover and the wheel) and the navigation tools ask of the journal viewer: the
// tool state, the touch and pen preferences, undo and redo, the cursors and
// haptics the viewer draws and plays, and the consumers it makes for the tools.
// The viewer implements this and hands it to each view it makes
// (CanvasView::SetInputLink); a view no viewer drives answers through
// NullCanvasViewInputLink.
#pragma once

#include <cstdint>

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"

namespace tamborelle {

class CanvasViewInputLink {
  public:
    virtual ~CanvasViewInputLink() = default;

    // ---- Tool state ----
    virtual bool IsToolBusy() const = 0;
    // The current tool lets the dial's origin be dragged.
    virtual bool CurrentToolAllowsOriginMove() const = 0;
    // A tool is current (a press can be handed to one).
    virtual bool HasCurrentTool() const = 0;
    // The tool broker holds a temporary tool (a held modifier switched tools).
    virtual bool HasTemporaryTool() const = 0;
    virtual void EndTemporaryTool() = 0;
    virtual bool IsSpaceKeyDown() const = 0;
    // Hands a press to the broker's eraser tool (the pen's eraser end) with the
    // pointer's filter chain; true when it bound a consumer.
    virtual bool OfferPressToEraserTool(const PointerSample& sample, PointerEventConsumerRef& binding) = 0;
    // Hands a press to the current tool (filter chain and stencil snapper made
    // by the viewer); true when it bound a consumer.
    virtual bool OfferPressToCurrentTool(const PointerSample& sample, PointerEventConsumerRef& binding) = 0;
    // A pen or mouse press while a tool is still at work: a paint tool (the
    // current one, or the eraser end's) keeps the stroke and paints it once
    // the tool is free; true when it bound a consumer, false when the press
    // has no tool that can wait (it is then swallowed).
    virtual bool OfferPressWhileToolBusy(const PointerSample& sample, PointerEventConsumerRef& binding) = 0;
    // The consumer of a one-finger touch that turned out to paint: made the way
    // a pen press is (sample rate 120 for a pen, 60 otherwise); may be empty.
    virtual PointerEventConsumerRef MakeTouchStrokeConsumer(const PointerSample& sample) = 0;
    // The consumer the current tool makes for a tap's synthesized press; may be empty.
    virtual PointerEventConsumerRef MakeTapConsumer(const PointerSample& sample) = 0;

    // ---- Touch and pen ----
    virtual bool IsPenAndTouchDevice() const = 0;
    virtual bool PalmRejectionOn() const = 0;
    virtual bool TouchCanPaint() const = 0;
    virtual bool StylusCanPaint() const = 0;
    // An integrated or external pen digitizer was found.
    virtual bool PenDigitizerFound() const = 0;
    // A pen has been seen since start-up.
    virtual bool IsPenPresent() const = 0;
    virtual bool GestureRotationLocked() const = 0;
    // The recognizer reports taps of one to three contacts.
    virtual bool MultiContactTaps() const = 0;

    // ---- Preferences ----
    virtual float ScaleGestureGravityWellStrength() const = 0;
    virtual float RotationGestureGravityWellStrength() const = 0;
    virtual float CanvasRotationSnappingAngle() const = 0;
    virtual bool TwoFingerTapPerformsUndo() const = 0;
    virtual bool ThreeFingerTapPerformsRedo() const = 0;
    virtual bool HoverHapticsEnabled() const = 0;

    // ---- Commands ----
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void DismissTransientUI() = 0;
    virtual void StopAllCanvasAnimations(bool complete) = 0;
    virtual void RecordGestureTime() = 0;
    virtual void HideCanvasCursors() = 0;
    // Brings back what the viewer hid for a stroke.
    virtual void RestoreUIAfterStroke() = 0;
    // The cursor for whatever lies under the pointer now.
    virtual void HandlePointerHover(const PointerSample& sample) = 0;

    // ---- Cursors and haptics (points in view DIPs) ----
    virtual void ShowHandToolCursor(const DoublePoint& point) = 0;
    virtual void ShowZoomToolCursor(const DoublePoint& point, bool zoomOut) = 0;
    virtual void ShowZoomToolDragCursor(const DoublePoint& point) = 0;
    virtual void ShowRotateToolCursor(const DoublePoint& point) = 0;
    virtual void PlayCanvasHaptics(std::uint32_t pointerId, float strength) = 0;
    virtual void PlayHoverHaptics(std::uint32_t pointerId) = 0;
};

// The answers of a viewer with no tool at work, no pen seen and every
// preference at its default: what a canvas view uses until a viewer hands it a
// link of its own (CanvasView::SetInputLink), and what test viewers build on.
class NullCanvasViewInputLink : public CanvasViewInputLink {
  public:
    static constexpr float kDefaultGravityWellStrength = 0.5f;
    static constexpr float kDefaultRotationSnappingAngle = 90.0f;

    bool IsToolBusy() const override { return false; }
    bool CurrentToolAllowsOriginMove() const override { return true; }
    bool HasCurrentTool() const override { return true; }
    bool HasTemporaryTool() const override { return false; }
    void EndTemporaryTool() override {}
    bool IsSpaceKeyDown() const override { return false; }
    bool OfferPressToEraserTool(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OfferPressToCurrentTool(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OfferPressWhileToolBusy(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    PointerEventConsumerRef MakeTouchStrokeConsumer(const PointerSample&) override { return {}; }
    PointerEventConsumerRef MakeTapConsumer(const PointerSample&) override { return {}; }

    bool IsPenAndTouchDevice() const override { return false; }
    bool PalmRejectionOn() const override { return false; }
    bool TouchCanPaint() const override { return true; }
    bool StylusCanPaint() const override { return true; }
    bool PenDigitizerFound() const override { return false; }
    bool IsPenPresent() const override { return false; }
    bool GestureRotationLocked() const override { return false; }
    bool MultiContactTaps() const override { return true; }

    float ScaleGestureGravityWellStrength() const override { return kDefaultGravityWellStrength; }
    float RotationGestureGravityWellStrength() const override { return kDefaultGravityWellStrength; }
    float CanvasRotationSnappingAngle() const override { return kDefaultRotationSnappingAngle; }
    bool TwoFingerTapPerformsUndo() const override { return true; }
    bool ThreeFingerTapPerformsRedo() const override { return true; }
    bool HoverHapticsEnabled() const override { return false; }

    bool CanUndo() const override { return false; }
    bool CanRedo() const override { return false; }
    void Undo() override {}
    void Redo() override {}
    void DismissTransientUI() override {}
    void StopAllCanvasAnimations(bool) override {}
    void RecordGestureTime() override {}
    void HideCanvasCursors() override {}
    void RestoreUIAfterStroke() override {}
    void HandlePointerHover(const PointerSample&) override {}

    void ShowHandToolCursor(const DoublePoint&) override {}
    void ShowZoomToolCursor(const DoublePoint&, bool) override {}
    void ShowZoomToolDragCursor(const DoublePoint&) override {}
    void ShowRotateToolCursor(const DoublePoint&) override {}
    void PlayCanvasHaptics(std::uint32_t, float) override {}
    void PlayHoverHaptics(std::uint32_t) override {}
};

}  // namespace tamborelle
