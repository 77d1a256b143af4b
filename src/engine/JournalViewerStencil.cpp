// The page's stencil as the viewer's commands change it, the stencil overlay's
// controller, and the snapper a new brush contact takes from the stencil.
#include <algorithm>

#include "engine/JournalViewer.h"
#include "engine/PageModeParameters.h"
#include "engine/ViewerStencilController.h"
#include "input/PointerDeviceManager.h"
#include "input/stencil/StencilModel.h"
#include "journal/Journal.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Commands here work in a cycle: read the current page's clamped stencil params, change the copy,
// and hand it to StoreStencilParams, which passes RefreshStencilOverlays along as a callback. That
// refresh brings the overlays of the main and magnifier views up to date and then has the icons
// notified. Lock and shown-on-canvas are viewer members, so their toggles refresh the overlays
// without storing params. The controller reaches the viewer through a weak pointer and, once the
// viewer is gone, returns defaults or does nothing.
std::shared_ptr<StencilCanvasOverlay> StencilOverlayOf(const std::shared_ptr<CanvasView>& view) {
    // A null view, an empty overlay slot and an overlay of another type all give null, so callers
    // need a single test.
    return view ? std::dynamic_pointer_cast<StencilCanvasOverlay>(view->OverlayIn(CanvasOverlayRole::Stencil))
                : nullptr;
}

}  // namespace

// ---- The controller ----

StencilParams ViewerStencilController::ReadStencilParams() {
    const auto viewer = viewer_.lock();
    return viewer ? viewer->ReadStencilParams() : StencilParams{};
}

void ViewerStencilController::WriteStencilParams(const StencilParams& params) {
    if (const auto viewer = viewer_.lock()) {
        viewer->StoreStencilParams(params);
    }
}

bool ViewerStencilController::TouchCanPaint() const {
    const auto viewer = viewer_.lock();
    return viewer && viewer->Tools().TouchCanPaint();
}

bool ViewerStencilController::PenInUse() const {
    // A pen digitizer was found. The overlay asks while views hold their own
    // locks, so not whether a pen has been seen, which takes the device
    // manager's.
    const auto viewer = viewer_.lock();
    if (!viewer) {
        return false;
    }
    PointerDeviceManager& devices = viewer->PointerDevices();
    return devices.HasIntegratedPen() || devices.HasExternalPen();
}

std::optional<FrisketParams> ViewerStencilController::ReadFrisketParams() {
    const auto viewer = viewer_.lock();
    // The empty optional keeps "no page to ask" apart from a page whose mask is merely switched
    // off.
    if (!viewer || !viewer->CurrentPage()) {
        return std::nullopt;
    }
    return viewer->PageModes().GetFrisketParams();
}

void ViewerStencilController::AddFrisketParticipant(
    const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().AddFrisketParamsParticipant(participant);
    }
}

void ViewerStencilController::RemoveFrisketParticipant(
    const FrisketTransformChangeNotificationParticipant* participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().RemoveFrisketParamsParticipant(participant);
    }
}

void ViewerStencilController::MaskChanged(const FrisketParams& mask) {
    // Only visibility and clip mode count as a change. A visible mask dragged in clip mode 1 gives
    // (true, 1) again and stops here, while hiding it gives (false, 1) and goes on to the icons.
    const std::pair<bool, std::int32_t> shown{mask.visible, mask.clipMode};
    if (maskShown_ == shown) {
        return;
    }
    maskShown_ = shown;
    if (const auto viewer = viewer_.lock()) {
        viewer->NotifyStencilIcons();
    }
}

// ---- The viewer's stencil ----

StencilParams JournalViewer::ReadStencilParams() const {
    const auto journal = CurrentJournal();
    const auto page = CurrentPage();
    // Defaults stand in when there is no page, so commands that write test CurrentPage()
    // themselves.
    if (!journal || !page) {
        return StencilParams{};
    }
    // The page's longer side is the limit for clamping: a 3000 by 2000 page gives 3000.
    const float most = static_cast<float>(std::max(page->Width(), page->Height()));
    return ClampedStencilParams(journal->GetPageStencilParams(page), most);
}

void JournalViewer::StoreStencilParams(const StencilParams& params) {
    PageModes().SetStencilParams(params, [this] { RefreshStencilOverlays(); });
}

void JournalViewer::RefreshStencilOverlays() {
    for (const auto& view : {mainView_, magnifierView_}) {
        if (const auto overlay = StencilOverlayOf(view)) {
            // A new page places the view without telling its overlays.
            overlay->HandleCanvasMoved(view->Transform());
            overlay->SetLocked(stencilLocked_);
            overlay->SetHiddenOnCanvas(!stencilShownOnCanvas_);
            // Comes last, so the transform and both flags are already current when the overlay
            // takes up the record.
            overlay->FollowStencilRecord();
        }
    }
    NotifyStencilIcons();
}

void JournalViewer::NotifyStencilIcons() {
    // The stencil's icons show the shape, the snapping, the mask and whether it is on.
    NotifyOverlays(&ViewOverlay::IconStatesDidChange, false);
    RequestRedraw();
}

bool JournalViewer::IsStencilVisible() const {
    return CurrentPage() && ReadStencilParams().Visible != 0;
}

bool JournalViewer::IsStencilActive() const {
    const auto overlay = StencilOverlayOf(mainView_);
    return overlay && overlay->IsStencilActive();
}

bool JournalViewer::ToggleStencilVisibility() {
    // False tells the caller that nothing was stored.
    if (!CurrentPage() || !StencilOverlayOf(mainView_)) {
        return false;
    }
    StencilParams params = ReadStencilParams();
    // Any nonzero value counts as shown, so 2 becomes 0 and the next toggle makes it 1.
    params.Visible = params.Visible != 0 ? 0 : 1;
    StoreStencilParams(params);
    return true;
}

void JournalViewer::ShowStencil(bool shown) {
    // Asking for the present state stores nothing. With no page, asking to show still reaches the
    // toggle, which refuses.
    if (IsStencilVisible() != shown) {
        ToggleStencilVisibility();
    }
}

void JournalViewer::SetStencilShape(std::int32_t kind) {
    const StencilParams params = ReadStencilParams();
    // The present kind and kinds outside 0 to 7 are ignored. StencilWithShape derives the whole
    // new record from the old one, rather than Kind being assigned alone.
    if (CurrentPage() && params.Kind != kind && kind >= 0 && kind <= 7) {
        StoreStencilParams(StencilWithShape(params, kind));
    }
}

void JournalViewer::SetStencilSnapBehavior(std::int32_t behaviour) {
    StencilParams params = ReadStencilParams();
    if (CurrentPage() && params.SnapBehavior != behaviour && behaviour >= 0 && behaviour <= 2) {
        params.SnapBehavior = behaviour;
        StoreStencilParams(params);
    }
}

void JournalViewer::CentreStencil() {
    const auto page = CurrentPage();
    if (!page) {
        return;
    }
    StencilParams params = ReadStencilParams();
    // A 3000 by 2000 page puts the centre at 1500, 1000; the other params are written back as
    // read, already clamped.
    params.CentreX = static_cast<float>(page->Width()) * 0.5f;
    params.CentreY = static_cast<float>(page->Height()) * 0.5f;
    StoreStencilParams(params);
}

void JournalViewer::ToggleStencilLock() {
    stencilLocked_ = !stencilLocked_;
    RefreshStencilOverlays();
}

bool JournalViewer::StencilDrawable() const {
    const auto overlay = StencilOverlayOf(mainView_);
    return overlay && overlay->DrawableOnThisGPU();
}

void JournalViewer::DismissStencil() {
    // Reset before the hide, so a refresh set off by the store already sees the new flag.
    stencilShownOnCanvas_ = true;
    ShowStencil(false);
    // ShowStencil stores nothing if the stencil was already off, so this call is what then carries
    // the reset flag to the overlays.
    RefreshStencilOverlays();
}

void JournalViewer::ToggleStencilShownOnCanvas() {
    stencilShownOnCanvas_ = !stencilShownOnCanvas_;
    RefreshStencilOverlays();
}

void JournalViewer::ShowStencilSettings() {
    shell_->ShowStencilSettingsPopup();
}

void JournalViewer::ToggleStencilMaskLink() {
    if (const auto overlay = StencilOverlayOf(mainView_)) {
        overlay->ToggleMaskLink();
    }
}

// MakeToolContact calls this for each contact. A null result keeps CreateConsumer out of its
// snapping branch, and the stroke goes through smoothing or the plain consumer.
PointerEventSnapperRef JournalViewer::StencilSnapperFor(CanvasView& view,
                                                        const std::shared_ptr<StrokeCanvasViewLink>& link) {
    const auto overlay = StencilOverlayOf(view.shared_from_this());
    if (!overlay || !overlay->Visible() || overlay->Params().Visible == 0) {
        return nullptr;
    }
    // The snapper lays the stencil out where the view shows the page now.
    overlay->HandleCanvasMoved(view.Transform());
    PointerEventSnapperRef snapper = overlay->MakeSnapper(link);
    if (!snapper && !stencilSnapperMissNamed_) {
        // Said once: the stroke paints unsnapped.
        stencilSnapperMissNamed_ = true;
        platform::DebugOutput::Write(
            "stencil: no snapper for this contact (the GPU cannot draw the stencil); "
            "the stroke paints unsnapped\n");
    }
    return snapper;
}

}  // namespace tamborelle
