// What the canvas view's input handling (touch gestures, pointer presses, taps,
// hover and the wheel) and the navigation tools ask of the journal viewer: the
// tool state, the touch and pen preferences, undo and redo, the cursors and
// haptics the viewer draws and plays, and the consumers it makes for the tools.
// The viewer implements this and hands it to each view it makes
// (CanvasView::SetInputLink); every default is the answer of a viewer with no
// tool at work, no pen seen and every preference at its default.
#pragma once

#include <cstdint>

#include "core/geometry/DoublePoint.h"
#include "input/PointerEventConsumer.h"

namespace tamborelle {

class CanvasViewInputLink {
  public:
    virtual ~CanvasViewInputLink() = default;

    // ---- Tool state ----
    virtual bool IsToolBusy() const { return false; }
    // The current tool lets the dial's origin be dragged.
    virtual bool CurrentToolAllowsOriginMove() const { return true; }
    // A tool is current (a press can be handed to one).
    virtual bool HasCurrentTool() const { return true; }
    // The tool broker holds a temporary tool (a held modifier switched tools).
    virtual bool HasTemporaryTool() const { return false; }
    virtual void EndTemporaryTool() {}
    virtual bool IsSpaceKeyDown() const { return false; }
    // Hands a press to the broker's eraser tool (the pen's eraser end) with the
    // pointer's filter chain; true when it bound a consumer.
    virtual bool OfferPressToEraserTool(const PointerSample& sample, PointerEventConsumerRef& binding) {
        (void)sample;
        (void)binding;
        return false;
    }
    // Hands a press to the current tool (filter chain and stencil snapper made
    // by the viewer); true when it bound a consumer.
    virtual bool OfferPressToCurrentTool(const PointerSample& sample, PointerEventConsumerRef& binding) {
        (void)sample;
        (void)binding;
        return false;
    }
    // The consumer of a one-finger touch that turned out to paint: made the way
    // a pen press is (sample rate 120 for a pen, 60 otherwise); may be empty.
    virtual PointerEventConsumerRef MakeTouchStrokeConsumer(const PointerSample& sample) {
        (void)sample;
        return {};
    }
    // The consumer the current tool makes for a tap's synthesized press; may be empty.
    virtual PointerEventConsumerRef MakeTapConsumer(const PointerSample& sample) {
        (void)sample;
        return {};
    }

    // ---- Touch and pen ----
    virtual bool IsPenAndTouchDevice() const { return false; }
    virtual bool PalmRejectionOn() const { return false; }
    virtual bool TouchCanPaint() const { return true; }
    virtual bool StylusCanPaint() const { return true; }
    // An integrated or external pen digitizer was found.
    virtual bool PenDigitizerFound() const { return false; }
    // A pen has been seen since start-up.
    virtual bool IsPenPresent() const { return false; }
    virtual bool GestureRotationLocked() const { return false; }
    // The recognizer reports taps of one to three contacts.
    virtual bool MultiContactTaps() const { return true; }

    // ---- Preferences ----
    virtual float ScaleGestureGravityWellStrength() const { return 0.5f; }
    virtual float RotationGestureGravityWellStrength() const { return 0.5f; }
    virtual float CanvasRotationSnappingAngle() const { return 90.0f; }
    virtual bool TwoFingerTapPerformsUndo() const { return true; }
    virtual bool ThreeFingerTapPerformsRedo() const { return true; }
    virtual bool HoverHapticsEnabled() const { return false; }

    // ---- Commands ----
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void DismissTransientUI() {}
    virtual void StopAllCanvasAnimations(bool complete) { (void)complete; }
    virtual void RecordGestureTime() {}
    virtual void HideCanvasCursors() {}
    // Brings back what the viewer hid for a stroke.
    virtual void RestoreUIAfterStroke() {}
    // The cursor for whatever lies under the pointer now.
    virtual void HandlePointerHover(const PointerSample& sample) { (void)sample; }

    // ---- Cursors and haptics (points in view DIPs) ----
    virtual void ShowHandToolCursor(const DoublePoint& point) { (void)point; }
    virtual void ShowZoomToolCursor(const DoublePoint& point, bool zoomOut) {
        (void)point;
        (void)zoomOut;
    }
    virtual void ShowZoomToolDragCursor(const DoublePoint& point) { (void)point; }
    virtual void ShowRotateToolCursor(const DoublePoint& point) { (void)point; }
    virtual void PlayCanvasHaptics(std::uint32_t pointerId, float strength) {
        (void)pointerId;
        (void)strength;
    }
    virtual void PlayHoverHaptics(std::uint32_t pointerId) { (void)pointerId; }
};

}  // namespace tamborelle
