// The canvas view's front for its overlay slots: the drawing-aid overlays made
// through the factory, the overlays added to the view, the transform tool's
// overlay while a transform runs, and the questions the input asks of them.
#include <mutex>

#include "gpu/GPUDeviceMutex.h"
#include "gpu/GPUResources.h"
#include "view/CanvasView.h"
#include "view/CanvasViewInputLink.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// Keeps the overlay slots filled, prepared and in step with the view. A new drawing aid or
// transform overlay is fully prepared before it enters its slot, so code that walks the slots does
// not meet a half-made one. Changes to the slots are made under mutex_; where the GPU mutex is
// needed as well, it is taken first, and new code must keep that order to avoid a deadlock.
// Visibility, dimming and image loading are passed on to whatever overlays are present at the time
// of the call.
void CanvasView::PrepareOverlay(ViewOverlay& overlay) {
    overlay.ConfigureGestures();
    overlay.CreateDeviceResources();
    overlay.DpiChanged(static_cast<float>(DpiScale()));
    overlay.SetOverlayRect(viewRect_);
    overlay.HandleCanvasMoved(transform_);
}

// Brings the overlay up to the current DPI, rectangle and transform, but unlike PrepareOverlay
// does not configure its gestures or create its device resources. The overlay is updated before
// the lock is taken, so mutex_ covers only the insertion.
void CanvasView::AddOverlay(std::shared_ptr<ViewOverlay> overlay) {
    if (!overlay) {
        return;
    }
    overlay->DpiChanged(static_cast<float>(DpiScale()));
    overlay->SetOverlayRect(viewRect_);
    overlay->HandleCanvasMoved(transform_);
    std::lock_guard lock(mutex_);
    overlays_.Add(std::move(overlay));
}

void CanvasView::RemoveOverlay(const std::shared_ptr<ViewOverlay>& overlay) {
    std::lock_guard lock(mutex_);
    overlays_.Remove(overlay);
}

void CanvasView::CreateOverlays() {
    // The gravity wells steer this view from its making on and read the viewer's
    // strengths and snapping angle at the start of each gesture.
    if (GPUQualifies()) {
        // The labels get their hub on each qualifying call, even when there is no factory to make
        // overlays.
        for (ValueLabel* label : {&zoomLabel_, &rotationLabel_, &valueLabel_}) {
            label->surface.SetHub(gpuResources_);
            label->element.SetHub(gpuResources_);
        }
        if (CanvasOverlayFactory* const factory = overlays_.Factory()) {
            // Each is made once; a later call (device resources made again) keeps them.
            const auto make = [this](CanvasOverlayRole role, const auto& maker, bool hidden) {
                // Checked before the maker runs, so a repeated call does not build an overlay only
                // to throw it away.
                if (OverlayIn(role)) {
                    return;
                }
                auto overlay = maker();
                // A factory may decline by returning null; the slot stays empty and a later
                // CreateOverlays call asks again.
                if (!overlay) {
                    return;
                }
                PrepareOverlay(*overlay);
                // Hidden before it enters the slot, so the overlay cannot be seen there in its
                // default state first.
                if (hidden) {
                    overlay->SetVisible(false);
                }
                std::lock_guard lock(mutex_);
                overlays_.Fill(role, std::move(overlay));
            };
            make(
                CanvasOverlayRole::Symmetry, [&] { return factory->MakeSymmetryOverlay(*this); }, true);
            make(
                CanvasOverlayRole::Stencil, [&] { return factory->MakeStencilOverlay(*this); }, true);
            make(
                CanvasOverlayRole::Frisket, [&] { return factory->MakeFrisketOverlay(*this); }, true);
            make(
                CanvasOverlayRole::PaperTexture, [&] { return factory->MakePaperTextureOverlay(*this); },
                false);
        }
    }
    // Throws bad_weak_ptr while the view is being destroyed.
    (void)shared_from_this();
}

std::shared_ptr<ViewOverlay> CanvasView::OverlayAtPoint(const DoublePoint& viewPoint) const {
    return overlays_.AtPoint(viewPoint);
}

std::shared_ptr<ViewOverlay> CanvasView::OverlayHitBySample(const PointerSample& sample) const {
    return overlays_.HitBySample(sample);
}

bool CanvasView::AnyOverlayInteracting() const {
    return overlays_.AnyInteracting();
}

bool CanvasView::CanMoveCanvasOrigin() const {
    if (touch_.ContactsPaintOrNavigate()) {
        return false;
    }
    if (touch_.Active() || AnyOverlayInteracting()) {
        return false;
    }
    const CanvasViewInputLink& input = Input();
    return !input.IsToolBusy() && input.CurrentToolAllowsOriginMove();
}

void CanvasView::SetStencilVisible(bool visible) {
    // With an empty slot the request is dropped, not remembered, so a stencil made later does not
    // pick it up. The snap and frisket setters behave the same way.
    if (const auto& stencil = overlays_.Stencil()) {
        stencil->ShowStencil(visible);
        stencil->Refresh();
    }
}

void CanvasView::SetStencilSnapBehavior(std::int32_t kind) {
    if (const auto& stencil = overlays_.Stencil()) {
        stencil->SetSnapBehavior(kind);
    }
}

void CanvasView::SetFrisketVisible(bool visible) {
    if (const auto& frisket = overlays_.Frisket()) {
        frisket->ShowFrisket(visible);
        frisket->Refresh();
    }
}

bool CanvasView::BeginTransform() {
    if (!overlays_.Factory() || !GPUQualifies()) {
        return false;
    }
    return ShowTransformOverlay(overlays_.Factory()->MakeTransformOverlay(*this));
}

// Returns false, leaving the current slot untouched, when the overlay is null or the GPU does not
// qualify. Preparation runs before either lock is taken; only the slot change and the redraw
// request happen under both.
bool CanvasView::ShowTransformOverlay(std::shared_ptr<CanvasTransformOverlay> overlay) {
    if (!overlay || !GPUQualifies()) {
        return false;
    }
    PrepareOverlay(*overlay);
    std::lock_guard gpu(gpuResources_->Device().GPUMutex());
    std::lock_guard lock(mutex_);
    overlays_.Fill(CanvasOverlayRole::Transform, std::move(overlay));
    gpuResources_->RequestRedraw();
    return true;
}

void CanvasView::EndTransform() {
    // Declared outside the locked block so that the overlay outlives it: its device resources are
    // released, and this reference dropped, after both mutexes are free.
    std::shared_ptr<CanvasTransformOverlay> dropped;
    {
        // Stays an empty lock when there are no GPU resources, in which case mutex_ alone guards
        // the removal.
        std::unique_lock<GPUDeviceMutex> gpu;
        if (gpuResources_) {
            gpu = std::unique_lock(gpuResources_->Device().GPUMutex());
        }
        std::lock_guard lock(mutex_);
        dropped = overlays_.TakeTransform();
    }
    if (dropped) {
        dropped->ReleaseDeviceResources();
    }
    if (gpuResources_) {
        gpuResources_->RequestRedraw();
    }
}

// Returns a shared reference copied under the lock, so the overlay stays alive for the caller even
// if EndTransform empties the slot meanwhile.
std::shared_ptr<CanvasTransformOverlay> CanvasView::TransformOverlay() const {
    std::lock_guard lock(mutex_);
    return overlays_.Transform();
}

bool CanvasView::IsTransforming() const {
    // With GPU resources present, the transform slot is filled and emptied under both mutexes, so
    // holding the GPU mutex is enough to read it. It also keeps the overlay in place during the
    // IsTransforming call.
    std::unique_lock<GPUDeviceMutex> gpu;
    if (gpuResources_) {
        gpu = std::unique_lock(gpuResources_->Device().GPUMutex());
    }
    return overlays_.Transform() && overlays_.Transform()->IsTransforming();
}

// Dimming is a plain flag, not a count: after two calls here, a single UndimOverlaysAfterStroke
// clears it.
void CanvasView::DimOverlaysForStroke() {
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kDeviceOrder)) {
        overlay->SetDimmedForStroke(true);
    }
}

void CanvasView::UndimOverlaysAfterStroke() {
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kDeviceOrder)) {
        overlay->SetDimmedForStroke(false);
    }
}

// Reaches only overlays already in their slots. PrepareOverlay does not load images, so an overlay
// added afterwards needs another call.
void CanvasView::LoadOverlayImages() {
    if (!GPUQualifies()) {
        return;
    }
    for (const std::shared_ptr<ViewOverlay>& overlay : overlays_.Ordered(CanvasOverlaySlots::kDeviceOrder)) {
        overlay->LoadImages();
    }
}

void CanvasView::NotifyOverlaysCanvasMoved() {
    overlays_.CanvasMoved(transform_);
}

void CanvasView::RefreshOverlayGeometry() {
    overlays_.Refresh(transform_);
}

}  // namespace tamborelle
