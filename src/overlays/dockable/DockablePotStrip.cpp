/*
 * Lays out, draws and hit-tests a strip of round pots, and turns a press on one into a gesture
 * whose outcome goes to the subclass's pot hooks. Publish has the subclass build a list of
 * pictures and swaps it in whole, so Draw can keep painting from the list it loaded. The change
 * counter rises after a new list is stored and Draw copies it, which is how NeedsRedraw learns
 * that something is outstanding. Presses are compared in pixels, while tool tip areas go back in
 * DIPs.
 */
#include "overlays/dockable/DockablePotStrip.h"

#include "gpu/GPUResources.h"
#include "overlays/dockable/DockableElementGestureRouter.h"
#include "platform/threading/Dispatcher.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// A gesture element: taps, double taps, holds and right taps; the
// manipulations are only swallowed.
constexpr DockableElementOptions kPotOptions{true, true, false, true, true, true, true, true};

constexpr platform::Canvas2DColor kMarker{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

DockablePotStrip::DockablePotStrip(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<MaterialsViewer> viewer, std::size_t potCount,
                                   bool paperPots)
    : DockableUIElement(std::move(owner), std::move(hub), {}, kPotOptions),
      viewer_(std::move(viewer)),
      potCount_(potCount),
      paperPots_(paperPots) {}

// The counters start unequal so that NeedsRedraw answers true until the first Draw. The published
// pictures and the pressed pot survive a reset.
void DockablePotStrip::ResetInteractionState() {
    visible_ = false;
    changeCounter_ = 1;
    drawnCounter_ = 0;
    animating_ = false;
    pressed_ = false;
    gestureInProgress_ = false;
}

void DockablePotStrip::Show() {
    visible_ = true;
    RequestRedraw();
}

// Compares for inequality, not order, so a counter that wraps round does no harm.
bool DockablePotStrip::NeedsRedraw() const {
    return changeCounter_.load() != drawnCounter_.load();
}

void DockablePotStrip::Publish() {
    // Off the interface thread this returns without publishing. The viewer check also covers
    // subclasses that call Viewer(), which dereferences the pointer, while building.
    if (!Hub() || !Hub()->IsInterfaceThread() || !viewer_) {
        return;
    }
    std::vector<PotPicture> pictures;
    // Too short a list counts as a failure; a longer one is cut to the pot count below.
    if (!BuildPictures(pictures) || pictures.size() < potCount_) {
        return;  // the previous picture stays
    }
    pictures.resize(potCount_);
    // The list is stored before the counter rises, so a Draw that sees the new count also finds
    // the new pictures.
    pictures_.store(std::make_shared<const std::vector<PotPicture>>(std::move(pictures)));
    BumpChangeCounter();
    RequestRedraw();
}

// The owner is laid out even when Publish kept the previous pictures.
void DockablePotStrip::Refresh() {
    Publish();
    if (const auto owner = Owner()) {
        owner->Layout();
    }
}

void DockablePotStrip::RefreshSoon() {
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        Refresh();
        return;
    }
    // A true old value means a refresh is already queued; it will read the state as it is when it
    // runs, so this request needs none of its own.
    if (refreshPosted_.exchange(true)) {
        return;
    }
    // The posted work holds only a weak reference, so it neither keeps the element alive nor runs
    // on a destroyed one.
    std::weak_ptr<DockableUIElement> weak = weak_from_this();
    dispatcher->Post(platform::DispatchPriority::Normal, [weak] {
        if (const auto self = std::static_pointer_cast<DockablePotStrip>(weak.lock())) {
            // Cleared before refreshing, so a change that arrives during the refresh can queue
            // another.
            self->refreshPosted_ = false;
            self->Refresh();
        }
    });
}

PotStripLayout DockablePotStrip::CurrentLayout() const {
    return LayoutPotStrip(PixelFrame(), potCount_, paperPots_);
}

// Both must hold: a flag left set after the router has gone idle does not count as interaction.
bool DockablePotStrip::IsInteracting() const {
    return gestureInProgress_ && DockableUIElement::IsInteracting();
}

bool DockablePotStrip::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    // Samples arrive in DIPs and the frame is in pixels. At 144 DPI k is 1.5, so a press at (100,
    // 20) is tested at (150, 30).
    const double k = Dpi() / 96.0;
    const DoublePoint p{sample.Data.Position.x * k, sample.Data.Position.y * k};
    const DoubleRect& frame = PixelFrame();
    if (!frame.Contains(p)) {
        return false;
    }
    const std::uint32_t id = sample.Data.PointerId;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    if (sample.Data.IsLeftButtonPressed && Router()) {
        BumpChangeCounter();
        if (const std::optional<std::size_t> pot = PotAt(CurrentLayout(), p)) {
            pressedPot_ = static_cast<std::uint32_t>(*pot);
            if (gestureInProgress_ && !Router()->IsActive()) {
                gestureInProgress_ = false;  // a gesture that never ended
            }
            if (!gestureInProgress_) {
                gestureInProgress_ = true;
                pressed_ = true;
                consumer = MakeDockableElementGestureEventConsumer(Router(), id, kind);
                // The press is passed on at once so that the gesture begins with it. OnPressed
                // gets a copy of the reference, leaving the returned consumer as the gesture's
                // own.
                PointerEventConsumerRef next = consumer;
                consumer->OnPressed(sample, next);
                return true;
            }
        }
    }
    // Between pots, a second contact, another button: swallowed.
    consumer = BlackHoleEventConsumer::Create(id, kind);
    return true;
}

// Three pots give 3 by 1 when horizontal and 1 by 3 otherwise; GetExtent sizes the element from
// this.
void DockablePotStrip::GetCellCount(bool horizontal, int& columns, int& rows) const {
    columns = horizontal ? static_cast<int>(potCount_) : 1;
    rows = horizontal ? 1 : static_cast<int>(potCount_);
}

bool DockablePotStrip::GetToolTip(const DoublePoint& point, std::u16string& text, DoubleRect& area) const {
    if (!Visible()) {
        return false;
    }
    const double k = Dpi() / 96.0;
    const DoublePoint p{point.x * k, point.y * k};
    if (!PixelFrame().Contains(p)) {
        return false;
    }
    const PotStripLayout layout = CurrentLayout();
    if (const std::optional<std::size_t> pot = PotAt(layout, p)) {
        text = PotToolTip(*pot);
        const DoubleRect& r = layout.rects[*pot];
        area = {r.left / k, r.top / k, r.right / k, r.bottom / k};
    } else {
        // Between pots the answer is still true, with an empty text and a square of 8 DIPs around
        // the point.
        text.clear();
        area = {point.x - 4.0, point.y - 4.0, point.x + 4.0, point.y + 4.0};
    }
    return true;
}

void DockablePotStrip::OnPointerReleasedByGesture(const DoublePoint& position, std::uint32_t pointerId) {
    gestureInProgress_ = false;
    DockableUIElement::OnPointerReleasedByGesture(position, pointerId);
}

void DockablePotStrip::OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId, bool, bool) {
    const DoublePoint position{e.positionX, e.positionY};
    // The pot's action runs before the flags are cleared, so the strip still counts as pressed
    // during it. Any tap count other than 1 goes to the multi-tap hook.
    if (e.tapCount == 1) {
        OnPotTap(pointerId, position);
    } else {
        OnPotMultiTap(pointerId, position);
    }
    pressed_ = false;
    gestureInProgress_ = false;
    RequestRedraw();
}

// The start of a hold leaves the pot pressed, and one delivered as completing triggers no action.
// Every other holding state ends the press.
void DockablePotStrip::OnHolding(const platform::HoldingEvent& e, std::uint32_t, bool completing) {
    if (e.state == platform::HoldingState::Started) {
        if (Visible() && !completing) {
            OnPotHoldStarted();
        }
        return;
    }
    pressed_ = false;
}

void DockablePotStrip::OnRightTapped(const platform::RightTappedEvent&, std::uint32_t, bool) {
    // A busy tool, or one holding input, suppresses the action, but the flags below are cleared
    // regardless.
    if (Visible() && viewer_ && !viewer_->IsToolBusy() && !viewer_->IsToolHoldingInput()) {
        OnPotRightTap();
    }
    pressed_ = false;
    gestureInProgress_ = false;
}

void DockablePotStrip::Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                            const DockableDrawColors&) {
    // The counter is copied before the pictures are loaded. A publication that falls between the
    // two leaves the counters unequal and brings another draw; the reverse order could mark a
    // picture as drawn that never was.
    drawnCounter_ = changeCounter_.load();
    const std::shared_ptr<const std::vector<PotPicture>> pictures = pictures_.load();
    if (!Visible() || !pictures) {
        return;
    }
    // Laid out over the given cell, which is in the palette picture's pixels, not over the
    // element's own frame as CurrentLayout does.
    const PotStripLayout layout = LayoutPotStrip(cell, potCount_, paperPots_);
    for (std::size_t i = 0; i < layout.centres.size() && i < pictures->size(); ++i) {
        const PotPicture& pot = (*pictures)[i];
        PaintPot(target, layout.centres[i], layout.innerRadius, layout.outerRadius, pot.fill, pot.paper.get(),
                 pot.marked, kMarker);
    }
}

}  // namespace tamborelle
