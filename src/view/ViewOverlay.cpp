// The least behaviour of a canvas overlay: visibility, the view copy it follows
// and the redraw requests that go with them.
#include "view/ViewOverlay.h"

#include <utility>

#include "gpu/GPUResources.h"
#include "view/ViewTransform.h"

namespace tamborelle {

ViewOverlay::ViewOverlay(std::shared_ptr<GPUResources> hub) : hub_(std::move(hub)) {}

ViewOverlay::~ViewOverlay() = default;

void ViewOverlay::Refresh() {
    BumpChangeCounter();
    RequestRedraw();
}

void ViewOverlay::SetVisible(bool visible) {
    if (visible_.exchange(visible, std::memory_order_acq_rel) != visible) {
        RequestRedraw();
    }
}

void ViewOverlay::HideForStroke() {
    if (Visible() && !IsInteracting()) {
        hiddenForStroke_ = true;
        SetVisible(false);
    }
}

void ViewOverlay::RestoreAfterStroke() {
    if (hiddenForStroke_) {
        hiddenForStroke_ = false;
        SetVisible(true);
    }
}

bool ViewOverlay::HandleCanvasMoved(const ViewTransform& view) {
    if (geometryKnown_ && view.PageToDevice() == pageToDevice_ && view.Mirrored() == mirrored_) {
        return false;
    }
    geometryKnown_ = true;
    pageToDevice_ = view.PageToDevice();
    mirrored_ = view.Mirrored();
    OnCanvasGeometryChanged(view);
    return true;
}

bool ViewOverlay::IsNear(const DoublePoint& point) const {
    if (!Visible()) {
        return false;
    }
    const DoubleRect grown{overlayRect_.left - kNearMargin, overlayRect_.top - kNearMargin,
                           overlayRect_.right + kNearMargin, overlayRect_.bottom + kNearMargin};
    return grown.Contains(point);
}

void ViewOverlay::RequestRedraw() const {
    if (hub_) {
        hub_->RequestRedraw();
    }
}

}  // namespace tamborelle
