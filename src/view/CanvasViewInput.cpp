// The canvas view's input: where a new contact finds its consumer (the
// eraser end, a tool's press, or a touch contact of the view's touch gesture),
// hover with grid haptics, and the wheel.
#include <array>
#include <cmath>

#include "journal/Journal.h"
#include "journal/UserGridParams.h"
#include "view/CanvasView.h"
#include "view/CanvasViewInputLink.h"
#include "view/CanvasViewLinks.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// Routes pointer and wheel input to the first part of the view that wants it, with refusals
// falling through to the next candidate. A press may end up with the eraser tool, the current
// tool, a swallowing consumer or the touch gesture, and the chosen consumer comes back through
// binding. Hovers and wheel steps are offered to the overlays in gesture order before the view
// deals with them itself. Tool state and viewer commands are reached through input_, while touch_
// holds the gesture state that decides whether a new contact joins or starts a gesture.
bool IsPenKind(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::Pen || kind == PointerDeviceKind::PenEraser;
}

}  // namespace

void CanvasView::SetInputLink(std::shared_ptr<CanvasViewInputLink> link) {
    // A null link is replaced by the null object, because both Input() accessors dereference
    // input_ without a check.
    input_ = link ? std::move(link) : std::make_shared<NullCanvasViewInputLink>();
}

const CanvasViewInputLink& CanvasView::Input() const {
    return *input_;
}

CanvasViewInputLink& CanvasView::Input() {
    return *input_;
}

bool CanvasView::HandlePointerPressed(const PointerSample& sample, PointerEventConsumerRef& binding) {
    CanvasViewGestureRouter& router = touch_.Router();
    // A fling still running is ended before touch_.Active() is read below, so the press is judged
    // by the state left after it.
    if (router.IsInertial()) {
        router.CompleteGesture();
    }
    CanvasViewInputLink& input = Input();
    const bool toolBusy = input.IsToolBusy();
    const bool overlayInteracting = AnyOverlayInteracting();
    const PointerDeviceKind kind = sample.Data.DeviceKind;

    // If the eraser tool declines, control falls through to the next block, where the pen's eraser
    // end is offered to the current tool like any other press.
    if (kind == PointerDeviceKind::PenEraser && (!touch_.Active() || overlayInteracting) && !toolBusy) {
        input.StopAllCanvasAnimations(true);
        touch_.SetActive(false);
        input.DismissTransientUI();
        if (input.OfferPressToEraserTool(sample, binding)) {
            return true;
        }
    }
    // Only a touch contact with its left button flag set gets past this block, and only while no
    // tool is busy or a touch gesture is already active. A second finger can therefore join a
    // running gesture even when toolBusy is true.
    if (!IsTouchPointerKind(kind) || !sample.Data.IsLeftButtonPressed || (!touch_.Active() && toolBusy)) {
        if (!input.HasCurrentTool()) {
            return false;
        }
        StopAnimation(true);
        touch_.SetActive(false);
        input.DismissTransientUI();
        if (toolBusy) {
            // A stroke drawn while the last one still finishes waits for the
            // tool; a touch or a press no tool can keep is swallowed whole.
            if (!IsTouchPointerKind(kind) && input.OfferPressWhileToolBusy(sample, binding) && binding) {
                return true;
            }
            binding = BlackHoleEventConsumer::Create(sample.Data.PointerId, kind);
            return true;
        }
        return input.OfferPressToCurrentTool(sample, binding);
    }
    return touch_.Press(sample, binding);
}

bool CanvasView::HandlePointerHover(const PointerSample& sample) {
    if (!transform_.Visible()) {
        return false;
    }
    CanvasViewInputLink& input = Input();
    if (input.HoverHapticsEnabled()) {
        PlayGridHaptics(sample, true);
    }
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
        if (overlay->HandleCanvasHover(sample)) {
            input.HideCanvasCursors();
            return true;
        }
    }
    return false;
}

void CanvasView::PlayGridHaptics(const PointerSample& sample, bool hovering) {
    if (!IsPenKind(sample.Data.DeviceKind)) {
        return;
    }
    const DoublePoint position = sample.Data.Position;
    if (position == lastHoverPosition_ || !journal_ || !page_) {
        return;
    }
    // Stored before the page and grid checks, so a resting pointer that fails them is not tested
    // again until it moves.
    lastHoverPosition_ = position;
    const DoublePoint p = transform_.ViewToPagePoint(position);
    const ViewExtent page = transform_.PageSize();
    // Written as a negated conjunction so that NaN coordinates are rejected too.
    if (!(p.x >= 0.0 && p.x < page.width && p.y >= 0.0 && p.y < page.height)) {
        return;
    }
    UserGridGeometry grid;
    journal_->GetUserGridGeometry(page_, grid);
    if (!(grid.majorLineA > 0.0f || grid.minorLineA > 0.0f)) {
        return;
    }
    // A spacing that is not a positive finite number makes no cells at all.
    const double sx = grid.minorSpacingX;
    const double sy = grid.minorSpacingY;
    if (!(std::isfinite(sx) && sx > 0.0 && std::isfinite(sy) && sy > 0.0)) {
        return;
    }
    // Coordinates are non-negative here, so the cast rounds down: x 130 with spacing 50 gives
    // column 2.
    const std::array<std::int64_t, 2> cell{static_cast<std::int64_t>(p.x / sx),
                                           static_cast<std::int64_t>(p.y / sy)};
    // Hovering and drawing share lastGridCell_, so touching down in the cell just hovered gives no
    // second pulse.
    if (cell == lastGridCell_) {
        return;
    }
    if (hovering) {
        Input().PlayHoverHaptics(sample.Data.PointerId);
    } else {
        Input().PlayCanvasHaptics(sample.Data.PointerId, 1.0f);
    }
    lastGridCell_ = cell;
}

bool CanvasView::HandleMouseWheel(const platform::PlatformWheelEvent& wheel) {
    // Returning true consumes the wheel step while journals load, whereas a hidden view returns
    // false and leaves it unhandled.
    if (viewer_ && viewer_->JournalsNotReady()) {
        return true;
    }
    if (!transform_.Visible()) {
        return false;
    }
    Input().RecordGestureTime();
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kGestureOrder)) {
        if (overlay->HandleWheel(wheel)) {
            return true;
        }
    }
    if (viewRect_.Contains({wheel.x, wheel.y})) {
        touch_.Router().ProcessMouseWheel(wheel);
        return true;
    }
    return false;
}

}  // namespace tamborelle
