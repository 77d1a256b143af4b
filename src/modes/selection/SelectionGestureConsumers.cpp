// The selection gesture consumers: page mapping, movement and hold tracking,
// the phase steps of the marquee and the lasso and the edits they queue.
#include "modes/selection/SelectionGestureConsumers.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "journal/Journal.h"
#include "tools/ImageTool.h"
#include "tools/OneShotToolLinks.h"
#include "tools/ToolLinks.h"

namespace tamborelle {

namespace {

constexpr std::int32_t kPolygonShape = 5;
// The straight-edged fill of the lasso's points.
constexpr std::int32_t kPolylineCurve = 4;

// These values are used as bits: the first push of a gesture joins kBegin and kUpdate, and
// StepSelectingGesture tests for kUpdate with a mask.
constexpr std::uint8_t kBegin = StateModificationRecord::kBegin;
constexpr std::uint8_t kUpdate = StateModificationRecord::kInProgress;
constexpr std::uint8_t kEnd = StateModificationRecord::kCommit;
constexpr std::uint8_t kCancel = StateModificationRecord::kCancel;

}  // namespace

// ---- Movement tracker ----

void GestureMovementTracker::Start(const DoublePoint& position, std::uint64_t interval) {
    *this = GestureMovementTracker{};
    start = position;
    startInterval = interval;
}

void GestureMovementTracker::Update(const DoublePoint& position, std::uint64_t interval) {
    if (!moved) {
        // The distance is the straight line from the press, not the length of the path: 3 across
        // and 4 down counts as 5. Once it has exceeded kSlop, moved stays set until the next
        // Start, so coming back to the press point does not turn a drag into a tap.
        const double distance = std::hypot(position.x - start.x, position.y - start.y);
        if (distance > maximumDistance) {
            maximumDistance = distance;
        }
        if (maximumDistance > kSlop) {
            moved = true;
        }
    }
    // The intervals are unsigned, so the order is tested before subtracting; a sample stamped
    // earlier than the press would otherwise wrap to a huge difference and count as a hold.
    if (!held && interval > startInterval && interval - startInterval > kHoldLimit) {
        held = true;
    }
}

// ---- The common base ----

SelectionGestureConsumer::SelectionGestureConsumer(SelectionGestureLinks links,
                                                   const DoublePoint& pressPosition, std::uint32_t pointerId,
                                                   PointerDeviceKind deviceKind)
    : links_(std::move(links)),
      pointerId_(pointerId),
      deviceKind_(deviceKind),
      pressPosition_(pressPosition),
      currentPosition_(pressPosition) {
    if (links_.tool) {
        links_.tool->Retain();
    }
}

SelectionGestureConsumer::~SelectionGestureConsumer() {
    if (links_.tool) {
        links_.tool->Release();
        links_.tool->SetInteracting(false);
    }
}

// The transform is fetched on each call, so a point follows the view's current scroll and zoom
// even in the middle of a gesture. Without a view the position is passed through unchanged.
DoublePoint SelectionGestureConsumer::PagePointOf(const DoublePoint& viewPosition) const {
    if (!links_.view) {
        return viewPosition;
    }
    return ViewPointToPage(links_.view->GetViewTransform(), viewPosition);
}

// Finds the page point now under a resting pointer after the view has changed. Gives nothing for
// another view, a finished gesture or an unchanged point. The callers hold mutex_ and run the
// moved phase for a returned point.
std::optional<DoublePoint> SelectionGestureConsumer::MovedPagePoint(int viewId) {
    if (!links_.view || links_.view->ViewId() != viewId || finished_) {
        return std::nullopt;
    }
    const DoublePoint point = PagePointOf(currentPosition_);
    if (point.x == currentPagePoint_.x && point.y == currentPagePoint_.y) {
        return std::nullopt;
    }
    // The pointer has not moved in view coordinates, so the tracker could not notice this movement
    // itself; without the flag a drag made by scrolling would end as a tap.
    tracker_.moved = true;
    currentPagePoint_ = point;
    return point;
}

void SelectionGestureConsumer::BeginPress(const PointerSample& sample) {
    pressSample_ = sample;
    pressPosition_ = currentPosition_ = sample.Data.Position;
    shiftDown_ = sample.Shift;
    tracker_.Start(sample.Data.Position, sample.Data.Interval);
    if (links_.oneShot) {
        links_.oneShot->EndTemporaryTool();
    }
    // The derived classes take their starting pixel or first lasso point from this value, so they
    // must call BeginPress before reading it.
    currentPagePoint_ = PagePointOf(currentPosition_);
    HoverAt(sample);
}

void SelectionGestureConsumer::HoverAt(const PointerSample& sample) {
    if (links_.oneShot) {
        links_.oneShot->HandlePointerHover(sample);
    }
}

void SelectionGestureConsumer::RequestRedraw() {
    if (links_.graphics) {
        links_.graphics->RequestRedraw();
    }
}

void SelectionGestureConsumer::FinishGesture() {
    finished_ = true;
    if (links_.tool) {
        links_.tool->SetInteracting(false);
    }
}

// Ends the gesture when no release will be handled. The sample is not used, so the ended phase
// works with the last known position, and a shape already drawn is closed there. The finished_
// test keeps a second such event, for example a lost capture after a cancel, from running the
// phase again. OnGesturePhase runs with mutex_ held, as it does from the other handlers.
bool SelectionGestureConsumer::EndWithoutRelease(PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    if (!finished_) {
        finished_ = true;
        OnGesturePhase(kGestureEnded);
        FinishGesture();
    }
    next.reset();
    return false;
}

bool SelectionGestureConsumer::OnHoverMoved(const PointerSample&, PointerEventConsumerRef& next) {
    return EndWithoutRelease(next);
}

bool SelectionGestureConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    return EndWithoutRelease(next);
}

bool SelectionGestureConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    return EndWithoutRelease(next);
}

bool SelectionGestureConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    return EndWithoutRelease(next);
}

// ---- Rectangle ----

LongPoint RectangleEventConsumer::PixelOf(const DoublePoint& pagePoint) {
    // Halves go up, towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2. std::round would
    // give -3 there, so pixel spacing would differ on the two sides of zero.
    return LongPoint{static_cast<std::int32_t>(std::floor(pagePoint.x + 0.5)),
                     static_cast<std::int32_t>(std::floor(pagePoint.y + 0.5))};
}

bool RectangleEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    // Handing itself back as next keeps this consumer receiving the gesture's events; the ending
    // handlers reset next instead.
    next = shared_from_this();
    BeginPress(sample);
    startPixel_ = currentPixel_ = PixelOf(currentPagePoint_);
    OnGesturePhase(kGesturePressed);
    return true;
}

bool RectangleEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    shiftDown_ = sample.Shift;
    currentPosition_ = sample.Data.Position;
    currentPagePoint_ = PagePointOf(currentPosition_);
    HoverAt(sample);
    currentPixel_ = PixelOf(currentPagePoint_);
    tracker_.Update(currentPosition_, sample.Data.Interval);
    OnGesturePhase(kGestureMoved);
    next = shared_from_this();
    return true;
}

bool RectangleEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    // Never asked for; a batch still ends the gesture rather than being lost.
    (void)samples;
    // EndWithoutRelease takes mutex_ itself, so it is not locked here.
    return EndWithoutRelease(next);
}

bool RectangleEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    next.reset();
    shiftDown_ = sample.Shift;
    if (!finished_) {
        currentPosition_ = sample.Data.Position;
        HoverAt(sample);
        currentPagePoint_ = PagePointOf(currentPosition_);
        currentPixel_ = PixelOf(currentPagePoint_);
        // The tracker is updated before the ended phase, so a long press without any move event is
        // still recognised as held and does not deselect.
        tracker_.Update(currentPosition_, sample.Data.Interval);
        OnGesturePhase(kGestureEnded);
        FinishGesture();
    }
    return true;
}

void RectangleEventConsumer::OnViewChanged(int viewId) {
    std::lock_guard lock(mutex_);
    if (const std::optional<DoublePoint> point = MovedPagePoint(viewId)) {
        currentPixel_ = PixelOf(*point);
        OnGesturePhase(kGestureMoved);
    }
}

// ---- Freehand ----

bool FreehandEventConsumer::AppendPoint(const DoublePoint& point, bool capped) {
    // A repeat of the last point is dropped, so a resting pointer adds nothing to the polygon.
    // False tells the caller that the outline did not change.
    if (!points_.empty() && points_.back().x == point.x && points_.back().y == point.y) {
        return false;
    }
    // The cap limits the points of ordinary moves. The release and view changes pass capped as
    // false, so their point still enters a full list.
    if (capped && points_.size() >= kMaximumPoints) {
        return false;
    }
    points_.push_back(point);
    return true;
}

bool FreehandEventConsumer::Follow(const PointerSample& sample, bool capped) {
    currentPosition_ = sample.Data.Position;
    currentPagePoint_ = PagePointOf(currentPosition_);
    // This is recorded even when AppendPoint refuses the point, so lastPoint_ can be ahead of the
    // end of points_.
    lastPoint_ = currentPagePoint_;
    tracker_.Update(currentPosition_, sample.Data.Interval);
    return AppendPoint(currentPagePoint_, capped);
}

bool FreehandEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    next = shared_from_this();
    BeginPress(sample);
    startPagePoint_ = lastPoint_ = currentPagePoint_;
    points_.clear();
    // The press point is the first vertex, stored directly because the list has just been emptied.
    points_.push_back(currentPagePoint_);
    OnGesturePhase(kGesturePressed);
    return true;
}

bool FreehandEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    shiftDown_ = sample.Shift;
    const bool appended = Follow(sample, true);
    HoverAt(sample);
    // Without a new point the polygon would be the same, so no phase is run and no edit is queued.
    if (appended) {
        OnGesturePhase(kGestureMoved);
    }
    next = shared_from_this();
    return true;
}

bool FreehandEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    bool appended = false;
    for (const PointerSample& sample : samples) {
        shiftDown_ = sample.Shift;
        // Follow must stand on the left of the operator: with appended first, short-circuiting
        // would skip the samples after the first one stored.
        appended = Follow(sample, true) || appended;
    }
    if (!samples.empty()) {
        HoverAt(samples.back());
    }
    if (appended) {
        // The batch runs a single phase after its samples are stored, so it queues at most one
        // edit however many points it brings.
        OnGesturePhase(kGestureMoved);
    }
    next = shared_from_this();
    return true;
}

bool FreehandEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    std::lock_guard lock(mutex_);
    next.reset();
    shiftDown_ = sample.Shift;
    if (!finished_) {
        HoverAt(sample);
        // The release point is added before the ended phase, so the closing polygon includes it.
        Follow(sample, false);
        OnGesturePhase(kGestureEnded);
        FinishGesture();
    }
    return true;
}

void FreehandEventConsumer::OnViewChanged(int viewId) {
    std::lock_guard lock(mutex_);
    if (const std::optional<DoublePoint> point = MovedPagePoint(viewId)) {
        lastPoint_ = *point;
        AppendPoint(*point, false);
        OnGesturePhase(kGestureMoved);
    }
}

// ---- The page of a selecting gesture ----

SelectionGesturePage::SelectionGesturePage(const OneShotViewerLink* viewer)
    : sequence(NextStateModificationSerial()) {
    // The journal, page, time and sequence are fixed when the gesture's consumer is built. Later
    // pushes therefore go to the same page under the same serial, even if the viewer has since
    // turned to another page. Without a viewer or a journal, Push does nothing and returns false.
    if (viewer) {
        journal = viewer->CurrentJournal();
    }
    if (journal) {
        // The journal's mutex covers both the page lookup and the clock reading.
        std::lock_guard lock(journal->Mutex());
        page = journal->GetPageById(viewer->CurrentPageId());
        time = journal->Clock().unixSeconds();
    }
}

bool SelectionGesturePage::Push(StateModification& state) const {
    return journal && page && journal->PushStateModification(state, page);
}

void SelectionGesturePage::PushDeselect() const {
    StateModification state =
        MakeSelectionCommand(kDeselectCommand, kDeselectEditKind, kSelectionCommandNoTool,
                             static_cast<std::uint64_t>(journal ? journal->Clock().unixSeconds() : 0));
    Push(state);
}

// ---- The steps of a selecting gesture ----

void StepSelectingGesture(SelectionGestureState& state, std::uint8_t& lastFlags, std::uint8_t phase,
                          const GestureMovementTracker& tracker, const SelectionGesturePage& page,
                          const SelectionStepRule& rule, const std::function<void(std::uint8_t)>& push) {
    using S = SelectionGestureState;
    // An ended gesture ignores further phases, so a late move cannot push after the closing edit.
    if (state == S::Ended) {
        return;
    }
    // An unmoved press counts as a tap when nothing has been pushed. The lastFlags test matters
    // for the lasso, which may start drawing after a hold without leaving the slop: such a gesture
    // must be closed, not treated as a tap.
    if (phase == kGestureEnded && !tracker.moved && lastFlags == 0) {
        // A tap deselects, unless the press was held.
        if (!tracker.held) {
            page.PushDeselect();
        }
        state = S::Ended;
    } else if (state == S::Idle) {
        if (phase == kGesturePressed) {
            state = S::Pressed;
        }
    } else if (state == S::Pressed) {
        // Pushing starts with the first move that the rule allows, not with the press. A drag thus
        // sends kBegin with kUpdate once, then kUpdate for each allowed move, and finally
        // rule.endFlags. A move that is not allowed leaves the state at Pressed, so the next one
        // can still begin the edit.
        if (phase == kGestureMoved && rule.mayPush) {
            lastFlags = kBegin | kUpdate;
            push(lastFlags);
            state = S::Dragging;
        } else if (phase == kGestureEnded) {
            state = S::Ended;  // nothing was drawn: nothing to close
        }
    } else if (state == S::Dragging) {
        if (phase == kGestureMoved && rule.mayPush) {
            lastFlags = kUpdate;
            push(lastFlags);
        } else if (phase == kGestureEnded && rule.mayEnd && (lastFlags & kUpdate) != 0) {
            lastFlags = kEnd;
            // The caller picks the closing flags, since a marquee may finish with a cancel, while
            // lastFlags records kEnd either way.
            push(rule.endFlags);
            state = S::Ended;
        }
    }
}

// ---- Marquee ----

MarqueeEventConsumer::MarqueeEventConsumer(SelectionGestureLinks links, const DoublePoint& pressPosition,
                                           std::uint32_t pointerId, PointerDeviceKind deviceKind,
                                           std::int32_t toolType, std::int32_t shape)
    : RectangleEventConsumer(std::move(links), pressPosition, pointerId, deviceKind),
      page_(links_.oneShot.get()),
      toolType_(toolType),
      shape_(shape) {}

// With Shift the rectangle becomes a square with the shorter side, kept in the direction of the
// drag: from (10, 10) to (40, -10) the differences are 30 and -20, the side is 20 and the corner
// is (30, -10).
LongPoint MarqueeEventConsumer::EndCorner(const LongPoint& start, const LongPoint& current, bool shift) {
    if (!shift) {
        return current;
    }
    const std::int32_t dx = current.x - start.x;
    const std::int32_t dy = current.y - start.y;
    const std::int32_t side = std::min(std::abs(dx), std::abs(dy));
    return LongPoint{start.x + (dx < 0 ? -side : side), start.y + (dy < 0 ? -side : side)};
}

void MarqueeEventConsumer::PushShape(std::uint8_t flags) {
    StateModification state;
    state.kind = StateModification::kMarquee;
    StateModificationRecord& record = state.record;
    record.editStamp = static_cast<std::uint64_t>(page_.time);
    // The shared serial ties the pushes of one drag together as the same edit.
    record.editSerial = page_.sequence;
    // Shift is applied at each push and currentPixel_ stays as the pointer left it, so pressing or
    // releasing Shift during the drag takes effect with the next move.
    const LongPoint end = EndCorner(startPixel_, currentPixel_, shiftDown_);
    record.x0 = startPixel_.x;
    record.y0 = startPixel_.y;
    record.x1 = end.x;
    record.y1 = end.y;
    record.edgeValue = 0.0f;
    record.editKind = toolType_;
    // The operation is read at each push, so a change of it during the drag reaches the later
    // records. Without the link it is 0.
    record.mode = links_.oneShot ? links_.oneShot->CurrentSelectionOperation() : 0;
    record.shape = shape_;
    record.flags = flags;
    page_.Push(state);
}

void MarqueeEventConsumer::OnGesturePhase(std::uint8_t phase) {
    // A rectangle back on its starting pixel is empty. Moves there push nothing, and a release
    // there closes the edit with kCancel: a drag from (5, 5) to (20, 20) and back to (5, 5) leaves
    // no new selection.
    const bool onStart = currentPixel_.x == startPixel_.x && currentPixel_.y == startPixel_.y;
    StepSelectingGesture(state_, lastFlags_, phase, tracker_, page_,
                         {.mayPush = tracker_.moved && !onStart,
                          .mayEnd = tracker_.moved,
                          .endFlags = onStart ? kCancel : kEnd},
                         [this](std::uint8_t flags) { PushShape(flags); });
    RequestRedraw();
}

// ---- Lasso ----

FreehandLassoEventConsumer::FreehandLassoEventConsumer(SelectionGestureLinks links,
                                                       const DoublePoint& pressPosition,
                                                       std::uint32_t pointerId, PointerDeviceKind deviceKind,
                                                       std::int32_t toolType)
    : FreehandEventConsumer(std::move(links), pressPosition, pointerId, deviceKind),
      page_(links_.oneShot.get()),
      toolType_(toolType) {}

void FreehandLassoEventConsumer::PushPolygon(std::uint8_t flags) {
    StateModification state;
    state.kind = StateModification::kLasso;
    // Each push carries the whole outline so far, not just the points added since the last one.
    state.points = points_;
    StateModificationRecord& record = state.record;
    record.editStamp = static_cast<std::uint64_t>(page_.time);
    record.editSerial = page_.sequence;
    record.edgeValue = 0.0f;
    record.mode = links_.oneShot ? links_.oneShot->CurrentSelectionOperation() : 0;
    record.shape = kPolygonShape;
    record.curveKind = kPolylineCurve;
    record.editKind = toolType_;
    record.flags = flags;
    page_.Push(state);
}

void FreehandLassoEventConsumer::OnGesturePhase(std::uint8_t phase) {
    // A hold can replace movement here, so a small outline within the slop can still be drawn
    // after waiting. The point count must exceed kFewestPoints, not just reach it. During a
    // gesture points_ does not shrink and the tracker's flags stay set, so once a polygon has been
    // pushed, mayEnd still holds at the end and the edit gets closed.
    const bool drawing = (tracker_.moved || tracker_.held) && points_.size() > kFewestPoints;
    StepSelectingGesture(state_, lastFlags_, phase, tracker_, page_,
                         {.mayPush = drawing, .mayEnd = drawing, .endFlags = kEnd},
                         [this](std::uint8_t flags) { PushPolygon(flags); });
    RequestRedraw();
}

}  // namespace tamborelle
