/*
 * Gathers a view's overlays into an ordered list and puts each question or notice to them in that
 * order. Nearly every method works on the fresh list that Ordered builds from the filled slots and
 * the added overlays, so an empty slot needs no check elsewhere. Hit tests stop at the first
 * overlay that accepts, while drawing and placement notices go on through the list. No method here
 * takes a lock; the caller must hold the view's mutex as the header describes.
 */
#include "view/CanvasOverlaySlots.h"

#include <algorithm>

#include "view/ViewOverlay.h"
#include "view/ViewTransform.h"

namespace tamborelle {

// The list holds its own shared pointers, so an overlay stays alive while a caller walks it, and a
// change to the slots or the added list does not disturb that walk.
CanvasOverlaySlots::List CanvasOverlaySlots::Ordered(const Order& order) const {
    List list;
    list.reserve(kCanvasOverlayRoleCount + added_.size());
    for (const CanvasOverlayRole role : order) {
        if (const std::shared_ptr<ViewOverlay>& overlay = In(role)) {
            list.push_back(overlay);
        }
    }
    list.insert(list.end(), added_.begin(), added_.end());
    return list;
}

void CanvasOverlaySlots::Add(std::shared_ptr<ViewOverlay> overlay) {
    added_.push_back(std::move(overlay));
}

// Drops every entry equal to this pointer and does nothing if there is none. An overlay sitting in
// a slot is not affected.
void CanvasOverlaySlots::Remove(const std::shared_ptr<ViewOverlay>& overlay) {
    std::erase(added_, overlay);
}

std::shared_ptr<CanvasTransformOverlay> CanvasOverlaySlots::TakeTransform() {
    // The transform is held twice, by role and by its own type, and both must be let go. The move
    // leaves transform_ null, so a second call returns null.
    slots_[static_cast<std::size_t>(CanvasOverlayRole::Transform)].reset();
    return std::move(transform_);
}

std::shared_ptr<ViewOverlay> CanvasOverlaySlots::AtPoint(const DoublePoint& viewPoint) const {
    // Visible() is not asked here, unlike in HitBySample.
    for (const std::shared_ptr<ViewOverlay>& overlay : Ordered(kHitOrder)) {
        if (overlay->HitTestPoint(viewPoint)) {
            return overlay;
        }
    }
    return nullptr;
}

std::shared_ptr<ViewOverlay> CanvasOverlaySlots::HitBySample(const PointerSample& sample) const {
    for (const std::shared_ptr<ViewOverlay>& overlay : Ordered(kHitOrder)) {
        if (overlay->Visible() && overlay->HitTestPress(sample)) {
            return overlay;
        }
    }
    return nullptr;
}

bool CanvasOverlaySlots::AnyInteracting() const {
    const List list = Ordered(kHitOrder);
    // The search ends at the first yes, so overlays later in the order may not be asked.
    return std::any_of(list.begin(), list.end(),
                       [](const std::shared_ptr<ViewOverlay>& overlay) { return overlay->IsInteracting(); });
}

bool CanvasOverlaySlots::AnyNeedsRedraw() const {
    // Asked in the order symmetry, frisket, stencil, transform, paper texture.
    const List list = Ordered(kDeviceOrder);
    return std::any_of(list.begin(), list.end(),
                       [](const std::shared_ptr<ViewOverlay>& overlay) { return overlay->NeedsRedraw(); });
}

bool CanvasOverlaySlots::AnyWantsGestures() const {
    const List list = Ordered(kGestureOrder);
    return std::any_of(list.begin(), list.end(),
                       [](const std::shared_ptr<ViewOverlay>& overlay) { return overlay->WantsGestures(); });
}

void CanvasOverlaySlots::Render(GPUContext& context) const {
    // Later overlays paint over earlier ones. The slots are drawn in the reverse of kHitOrder, so
    // the slot overlay painted last is the first to be hit.
    for (const std::shared_ptr<ViewOverlay>& overlay : Ordered(kDrawOrder)) {
        if (overlay->Visible()) {
            overlay->Render(context);
        }
    }
}

void CanvasOverlaySlots::CanvasMoved(const ViewTransform& transform) const {
    for (const std::shared_ptr<ViewOverlay>& overlay : Ordered(kMovedOrder)) {
        overlay->HandleCanvasMoved(transform);
    }
}

void CanvasOverlaySlots::Refresh(const ViewTransform& transform) const {
    // The overlays keep their own copy of the placement: a new page or layout
    // hands it to them before they lay themselves out again.
    for (const std::shared_ptr<ViewOverlay>& overlay : Ordered(kRefreshOrder)) {
        overlay->HandleCanvasMoved(transform);
        overlay->Refresh();
    }
}

}  // namespace tamborelle
