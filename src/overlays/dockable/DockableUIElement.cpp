/*
 * Supplies the state and geometry shared by palette elements: frames, visibility, DPI, size in
 * DIPs and the life of the gesture router. The owner sets the frames, and the hit test, centre and
 * tool tip here answer from the DIP one. Gestures need InitializeGestures first; without a router
 * the element reports no interaction and cancelling does nothing.
 */
#include "overlays/dockable/DockableUIElement.h"

#include <algorithm>

#include "gpu/GPUResources.h"
#include "overlays/dockable/DockableElementGestureRouter.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

DockableUIElement::DockableUIElement(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                     std::u16string toolTipText, DockableElementOptions options)
    : owner_(std::move(owner)),
      hub_(std::move(hub)),
      options_(options),
      toolTipText_(std::move(toolTipText)) {}

DockableUIElement::~DockableUIElement() = default;

double DockableUIElement::Dpi() const {
    // A missing hub or a DPI of zero or less falls back to 96, so callers can divide by the
    // result.
    const float dpi = hub_ ? hub_->Display().LogicalDpi() : 96.0f;
    return dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
}

void DockableUIElement::RequestRedraw() const {
    if (hub_) {
        hub_->RequestRedraw();
    }
}

void DockableUIElement::SetVisibleFlag(bool visible) {
    // Only a real change raises the counter, so setting the same value again causes no redraw.
    if (visible_.exchange(visible) != visible) {
        BumpChangeCounter();
    }
}

bool DockableUIElement::IsInteracting() const {
    return router_ && router_->IsActive();
}

void DockableUIElement::CancelInteraction() {
    if (!router_ || !router_->IsActive()) {
        return;
    }
    // The gesture's last events go to the element as completing; the router
    // stays and takes the next contact (it is never left disabled, and it may
    // be the caller: a tap's action can hide the palette).
    router_->CompleteGestures();
    pressed_ = false;
}

void DockableUIElement::InitializeGestures() {
    router_ = MakeDockableElementGestureRouter();
    router_->Configure(this, options_);
}

void DockableUIElement::ReleaseGestures() {
    router_.reset();
}

DoublePoint DockableUIElement::GetCenter() const {
    return {(dipFrame_.left + dipFrame_.right) / 2.0, (dipFrame_.top + dipFrame_.bottom) / 2.0};
}

// Both frames must describe the same place, as nothing here checks one against the other: HitTest
// uses the DIP frame, while a pot strip tests presses against the pixel frame.
void DockableUIElement::SetFrames(const DoubleRect& dipFrame, const DoubleRect& pixelFrame) {
    dipFrame_ = dipFrame;
    pixelFrame_ = pixelFrame;
}

bool DockableUIElement::HitTest(const DoublePoint& point) const {
    return dipFrame_.Contains(point);
}

bool DockableUIElement::IsNear(const DoublePoint& point) const {
    if (!Visible()) {
        return false;
    }
    const DoubleRect grown{dipFrame_.left - kNearMargin, dipFrame_.top - kNearMargin,
                           dipFrame_.right + kNearMargin, dipFrame_.bottom + kNearMargin};
    return grown.Contains(point);
}

void DockableUIElement::GetCellCount(bool, int& columns, int& rows) const {
    columns = 1;
    rows = 1;
}

void DockableUIElement::GetExtent(double& width, double& height, bool horizontal, bool large) const {
    const double scale = kUIScale;
    const double dpi = Dpi();
    // From 96 DPI up the DPI cancels out, leaving about 3.78 DIPs per unit. Below 96 the factor
    // grows, so the size in pixels stays what it is at 96: at 72 DPI a 6-unit cell is about 30.2
    // DIPs, still about 22.7 pixels.
    const double toDips = 0.03937008 * std::max(dpi, 96.0) * 96.0 / dpi;
    const double cell = scale * (large ? 7.0 : 6.0) * toDips;
    const double gap = scale * 2.0 * toDips;
    int columns = 1;
    int rows = 1;
    GetCellCount(horizontal, columns, rows);
    // Gaps lie only between cells. Three small cells in a row take 2 * 2 + 3 * 6 = 22 units, about
    // 83.1 DIPs at 96 DPI.
    width = (columns - 1) * gap + columns * cell;
    height = (rows - 1) * gap + rows * cell;
}

bool DockableUIElement::GetToolTip(const DoublePoint& point, std::u16string& text, DoubleRect& area) const {
    if (!HitTest(point)) {
        return false;
    }
    text = toolTipText_;
    area = dipFrame_;
    return true;
}

void DockableUIElement::OnPointerReleasedByGesture(const DoublePoint&, std::uint32_t) {
    pressed_ = false;
    RequestRedraw();
}

}  // namespace tamborelle
