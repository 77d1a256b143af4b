// The gestures of the marquee, elliptical marquee and lasso tools. A contact is
// bound to one consumer from press to release. The two base consumers follow
// the pointer on the page (RectangleEventConsumer: the start and current page
// pixel; FreehandEventConsumer: the path as page points) and report the phases
// of the gesture (1 pressed, 2 moved, 4 ended); their subclasses turn those
// into selection edits queued on the page (MarqueeEventConsumer: shapes,
// FreehandLassoEventConsumer: polygons), which the render loop applies at the
// next composite. A tap without movement deselects; the release records one
// undo step for the whole gesture.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/image/LongPoint.h"
#include "input/PointerEventConsumer.h"
#include "layers/StateModification.h"

namespace tamborelle {

class ImageTool;
class Journal;
class OneShotViewerLink;
class StrokeCanvasViewLink;
class TamborelleDocument;
class ToolGraphicsLink;
class ToolViewerLink;

// Whether the pointer left a 3 mm circle around the press (slop in
// device-independent pixels: 0.11811024 inch at 96 per inch) and whether it was
// held still: a sample whose interval exceeds the press sample's by more than
// 125000 microseconds.
struct GestureMovementTracker {
    static constexpr double kSlop = 0.11811024 * 96.0;
    static constexpr std::uint64_t kHoldLimit = 125000;

    void Start(const DoublePoint& position, std::uint64_t interval);
    void Update(const DoublePoint& position, std::uint64_t interval);

    DoublePoint start;
    double maximumDistance = 0.0;
    std::uint64_t startInterval = 0;
    bool moved = false;
    bool held = false;
};

// Gesture phases handed to OnGesturePhase.
inline constexpr std::uint8_t kGesturePressed = 1;
inline constexpr std::uint8_t kGestureMoved = 2;
inline constexpr std::uint8_t kGestureEnded = 4;

// What a selection gesture needs around it: the tool that made it, the viewer's
// links, the view pressed on.
struct SelectionGestureLinks {
    std::shared_ptr<ImageTool> tool;
    std::shared_ptr<ToolViewerLink> viewer;
    std::shared_ptr<OneShotViewerLink> oneShot;
    std::shared_ptr<ToolGraphicsLink> graphics;
    std::shared_ptr<StrokeCanvasViewLink> view;
};

// What both base consumers share: links, the page mapping, the tracker, the
// finished flag and the end of the gesture.
class SelectionGestureConsumer : public PointerEventConsumer {
  public:
    SelectionGestureConsumer(SelectionGestureLinks links, const DoublePoint& pressPosition,
                             std::uint32_t pointerId, PointerDeviceKind deviceKind);
    ~SelectionGestureConsumer() override;

    bool IsStrokeConsumer() const override { return false; }
    bool OnHoverMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool GetFocusPoint(DoublePoint&) override { return false; }

    // The subclasses' step per phase.
    virtual void OnGesturePhase(std::uint8_t phase) = 0;

    bool Finished() const { return finished_; }
    const GestureMovementTracker& Tracker() const { return tracker_; }

  protected:
    // The view position on the page through the view's inverse matrix, mirrored
    // when the view is.
    DoublePoint PagePointOf(const DoublePoint& viewPosition) const;
    void BeginPress(const PointerSample& sample);
    // Any end without a release: the gesture ends at the last known position.
    bool EndWithoutRelease(PointerEventConsumerRef& next);
    void FinishGesture();
    void HoverAt(const PointerSample& sample);
    void RequestRedraw();
    // After a change of the view: the pointer's new page point when this is the
    // consumer's view, the gesture goes on and the point moved (which counts as
    // movement and becomes the current page point).
    std::optional<DoublePoint> MovedPagePoint(int viewId);

    std::recursive_mutex mutex_;
    SelectionGestureLinks links_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    PointerSample pressSample_;
    DoublePoint pressPosition_;
    DoublePoint currentPosition_;
    DoublePoint currentPagePoint_;
    GestureMovementTracker tracker_;
    bool shiftDown_ = false;
    bool finished_ = false;
};

class RectangleEventConsumer : public SelectionGestureConsumer {
  public:
    using SelectionGestureConsumer::SelectionGestureConsumer;

    bool WantsIntermediatePoints() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    void OnViewChanged(int viewId) override;

    // floor(v + 0.5) of each coordinate.
    static LongPoint PixelOf(const DoublePoint& pagePoint);

  protected:
    LongPoint startPixel_;
    LongPoint currentPixel_;
};

class FreehandEventConsumer : public SelectionGestureConsumer {
  public:
    // Moves append at most this many points; the release and view changes may
    // add one each beyond it.
    static constexpr std::size_t kMaximumPoints = 3000;

    using SelectionGestureConsumer::SelectionGestureConsumer;

    bool WantsIntermediatePoints() const override { return true; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnViewChanged(int viewId) override;

    const std::vector<DoublePoint>& Points() const { return points_; }

  protected:
    // Follows one sample; true when its point was appended.
    bool Follow(const PointerSample& sample, bool capped);
    bool AppendPoint(const DoublePoint& point, bool capped);

    DoublePoint startPagePoint_;
    DoublePoint lastPoint_;
    std::vector<DoublePoint> points_;
};

// The journal, page, time and gesture number of a selection gesture, and the
// pushes that carry its edits to the page.
struct SelectionGesturePage {
    // The viewer's current journal and page, the time now, a new sequence number.
    explicit SelectionGesturePage(const OneShotViewerLink* viewer);
    // Hands the edit to the page; false when refused.
    bool Push(StateModification& state) const;
    void PushDeselect() const;

    std::shared_ptr<Journal> journal;
    std::shared_ptr<TamborelleDocument> page;
    std::int64_t time = 0;
    std::uint64_t sequence = 0;
};

// States of the selecting subclasses.
enum class SelectionGestureState : std::uint8_t { Idle = 0, Pressed = 1, Dragging = 2, Ended = 4 };

// What a subclass allows at a phase: a move may push a step (Begin + Update
// first, Update after); the release may close a pushed gesture with endFlags.
struct SelectionStepRule {
    bool mayPush = false;
    bool mayEnd = false;
    std::uint8_t endFlags = 0;
};

// The phase steps both selecting subclasses share: a tap (an end without
// movement or a pushed step) deselects unless held; idle -> pressed at the
// press; pressed -> dragging at the first push; dragging -> ended at the
// closing push; an end before any push ends without one.
void StepSelectingGesture(SelectionGestureState& state, std::uint8_t& lastFlags, std::uint8_t phase,
                          const GestureMovementTracker& tracker, const SelectionGesturePage& page,
                          const SelectionStepRule& rule, const std::function<void(std::uint8_t)>& push);

class MarqueeEventConsumer final : public RectangleEventConsumer {
  public:
    // toolType 20 (rectangle) or 21 (ellipse); shape 0 rectangle, 2 ellipse.
    MarqueeEventConsumer(SelectionGestureLinks links, const DoublePoint& pressPosition,
                         std::uint32_t pointerId, PointerDeviceKind deviceKind, std::int32_t toolType,
                         std::int32_t shape);

    void OnGesturePhase(std::uint8_t phase) override;

    // The far corner pushed: the current pixel, or with Shift the start pixel
    // moved by the smaller of dx and dy (dy when equal) along each axis with
    // that axis' own sign.
    static LongPoint EndCorner(const LongPoint& start, const LongPoint& current, bool shift);

    SelectionGestureState State() const { return state_; }

  private:
    void PushShape(std::uint8_t flags);

    SelectionGesturePage page_;
    SelectionGestureState state_ = SelectionGestureState::Idle;
    std::uint8_t lastFlags_ = 0;
    std::int32_t toolType_;
    std::int32_t shape_;
};

class FreehandLassoEventConsumer final : public FreehandEventConsumer {
  public:
    // A path of this many points or fewer selects nothing.
    static constexpr std::size_t kFewestPoints = 8;

    FreehandLassoEventConsumer(SelectionGestureLinks links, const DoublePoint& pressPosition,
                               std::uint32_t pointerId, PointerDeviceKind deviceKind, std::int32_t toolType);

    void OnGesturePhase(std::uint8_t phase) override;

    SelectionGestureState State() const { return state_; }

  private:
    void PushPolygon(std::uint8_t flags);

    SelectionGesturePage page_;
    SelectionGestureState state_ = SelectionGestureState::Idle;
    std::uint8_t lastFlags_ = 0;
    std::int32_t toolType_;
};

}  // namespace tamborelle
