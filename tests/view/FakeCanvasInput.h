// The viewer's input answers for canvas input tests: settable tool state and
// preferences, counts of undo, redo, haptics and temporary-tool ends, and
// consumers that record what reaches them.
#pragma once

#include <memory>
#include <vector>

#include "input/PointerEventConsumer.h"
#include "view/CanvasViewInputLink.h"

namespace tamborelle::test {

// Records the event kinds and positions it receives.
class RecordingConsumer final : public PointerEventConsumer {
  public:
    struct Event {
        char kind;  // 'p' pressed, 'm' moved, 'r' released
        DoublePoint at;
    };
    bool IsStrokeConsumer() const override { return true; }
    // Leaves the reference it is handed alone, so the consumer stays bound after a press, and
    // likewise after a move.
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef&) override { return Add('p', s); }
    bool OnReleased(const PointerSample& s, PointerEventConsumerRef& next) override {
        // A release empties the caller's reference, which unbinds the consumer; a cancel does the
        // same.
        next.reset();
        return Add('r', s);
    }
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef&) override { return Add('m', s); }
    // Declines hovering and does not record it, so the event list holds contact input only.
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    // A batch is taken apart into single moves: three samples leave three 'm' events in their
    // order. An empty batch leaves none but is still reported as handled.
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override {
        for (const auto& s : samples) {
            OnMoved(s, next);
        }
        return true;
    }
    // Not recorded, so a cancelled stroke shows as a list without a closing 'r'. Lost capture and
    // leaving the view end here too.
    bool OnCanceled(const PointerSample&, PointerEventConsumerRef& next) override {
        next.reset();
        return true;
    }
    bool OnCaptureLost(const PointerSample& s, PointerEventConsumerRef& next) override {
        return OnCanceled(s, next);
    }
    bool OnExited(const PointerSample& s, PointerEventConsumerRef& next) override {
        return OnCanceled(s, next);
    }

    std::vector<Event> events;

  private:
    bool Add(char kind, const PointerSample& s) {
        events.push_back({kind, s.Data.Position});
        return true;
    }
};

// Questions not answered here fall to the null link's own answers. The fields are read at each
// call, so a test can change the tool, the device or a preference in the middle of a gesture.
class FakeCanvasInput final : public NullCanvasViewInputLink {
  public:
    bool IsToolBusy() const override { return toolBusy; }
    bool CurrentToolAllowsOriginMove() const override { return toolAllowsOriginMove; }
    bool HasCurrentTool() const override { return hasTool; }
    void EndTemporaryTool() override { ++temporaryToolEnds; }
    bool OfferPressToEraserTool(const PointerSample&, PointerEventConsumerRef& binding) override {
        // Counted before the answer is chosen, so refused offers count as well. On a refusal the
        // binding stays as the caller passed it.
        ++eraserPresses;
        if (eraserTakes) {
            binding = std::make_shared<RecordingConsumer>();
        }
        return eraserTakes;
    }
    bool OfferPressToCurrentTool(const PointerSample& sample, PointerEventConsumerRef& binding) override {
        ++toolPresses;
        // Each press gets a new consumer, and the field keeps only the latest. A test that needs
        // the events of an earlier press must hold on to that consumer itself.
        toolConsumer = std::make_shared<RecordingConsumer>();
        binding = toolConsumer;
        // The press is passed on with a copy of the reference, so the consumer's handling cannot
        // alter the binding given to the caller. The events of this consumer therefore begin with
        // 'p'.
        PointerEventConsumerRef next = binding;
        toolConsumer->OnPressed(sample, next);
        return true;
    }
    // Works like the eraser offer: the consumer is made only when the busy tool keeps the press,
    // and it is reachable only through the binding.
    bool OfferPressWhileToolBusy(const PointerSample&, PointerEventConsumerRef& binding) override {
        ++busyPresses;
        if (busyToolKeeps) {
            binding = std::make_shared<RecordingConsumer>();
        }
        return busyToolKeeps;
    }
    // Unlike the current tool's consumer, this one has not been given the press here; its list
    // holds only what the caller delivers afterwards.
    PointerEventConsumerRef MakeTouchStrokeConsumer(const PointerSample&) override {
        ++strokeConsumersMade;
        stroke = std::make_shared<RecordingConsumer>();
        return stroke;
    }
    PointerEventConsumerRef MakeTapConsumer(const PointerSample&) override {
        tap = std::make_shared<RecordingConsumer>();
        return tap;
    }
    bool IsPenAndTouchDevice() const override { return penAndTouch; }
    bool PalmRejectionOn() const override { return palmRejection; }
    bool TouchCanPaint() const override { return touchCanPaint; }
    bool PenDigitizerFound() const override { return penDigitizer; }
    bool IsPenPresent() const override { return penPresent; }
    bool GestureRotationLocked() const override { return rotationLocked; }
    float ScaleGestureGravityWellStrength() const override { return scaleStrength; }
    float RotationGestureGravityWellStrength() const override { return rotationStrength; }
    // Fixed, with no field to change it: snapping is to quarter turns.
    float CanvasRotationSnappingAngle() const override { return 90.0f; }
    bool TwoFingerTapPerformsUndo() const override { return twoFingerUndo; }
    bool ThreeFingerTapPerformsRedo() const override { return threeFingerRedo; }
    // Independent of the counters: calling Undo does not use anything up, so the answer remains
    // true until the test changes it.
    bool CanUndo() const override { return canUndo; }
    bool CanRedo() const override { return canRedo; }
    void Undo() override { ++undos; }
    void Redo() override { ++redos; }
    // The arguments are dropped; only the number of calls can be checked, not which effect was
    // played or how strongly.
    void PlayCanvasHaptics(std::uint32_t, float) override { ++canvasHaptics; }
    void PlayHoverHaptics(std::uint32_t) override { ++hoverHaptics; }
    void HandlePointerHover(const PointerSample&) override { ++hovers; }
    void RestoreUIAfterStroke() override { ++restores; }

    float scaleStrength = 0.5f;
    float rotationStrength = 0.5f;
    // The defaults describe an idle tool that accepts presses, on a device without a pen where
    // touch may paint. A test sets only what differs from that.
    bool toolBusy = false;
    bool toolAllowsOriginMove = true;
    bool hasTool = true;
    bool eraserTakes = true;
    bool busyToolKeeps = true;
    bool penAndTouch = false;
    bool palmRejection = false;
    bool touchCanPaint = true;
    bool penDigitizer = false;
    bool penPresent = false;
    bool rotationLocked = false;
    bool twoFingerUndo = true;
    bool threeFingerRedo = true;
    bool canUndo = true;
    bool canRedo = true;
    int undos = 0;
    int redos = 0;
    int canvasHaptics = 0;
    int hoverHaptics = 0;
    int temporaryToolEnds = 0;
    int eraserPresses = 0;
    int busyPresses = 0;
    int toolPresses = 0;
    int strokeConsumersMade = 0;
    int hovers = 0;
    int restores = 0;
    // Null until the first consumer of its kind has been made, so a test should check that before
    // looking at the events.
    std::shared_ptr<RecordingConsumer> stroke;
    std::shared_ptr<RecordingConsumer> tap;
    std::shared_ptr<RecordingConsumer> toolConsumer;
};

}  // namespace tamborelle::test
