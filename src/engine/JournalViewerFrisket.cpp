// The page's mask shape as the viewer's commands change it, and the mask
// overlay's controller.
#include <algorithm>

#include "engine/JournalViewer.h"
#include "engine/PageModeParameters.h"
#include "engine/ViewerFrisketController.h"
#include "journal/Journal.h"

namespace tamborelle {

// The controller keeps only a weak link to the viewer and locks it anew on each call, so the
// viewer stays alive for the length of the call. Once the viewer is gone, reads give default
// parameters.
FrisketParams ViewerFrisketController::ReadFrisketParams() {
    const auto viewer = viewer_.lock();
    return viewer ? viewer->PageModes().GetFrisketParams() : FrisketParams{};
}

// With the viewer gone the new parameters are dropped without a word to the caller.
void ViewerFrisketController::WriteFrisketParams(const FrisketParams& params) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().SetFrisketParams(params, nullptr);
    }
}

// Symmetry belongs to a page of the journal, not to the page modes, so this needs viewer, journal
// and page together; if one is missing the result is a default SymmetryParams.
SymmetryParams ViewerFrisketController::ReadSymmetryParams() {
    const auto viewer = viewer_.lock();
    const auto journal = viewer ? viewer->CurrentJournal() : nullptr;
    const auto page = viewer ? viewer->CurrentPage() : nullptr;
    return journal && page ? journal->GetPageSymmetryParams(page) : SymmetryParams{};
}

void ViewerFrisketController::AddFrisketParticipant(
    const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().AddFrisketParamsParticipant(participant);
    }
}

void ViewerFrisketController::RemoveFrisketParticipant(
    const FrisketTransformChangeNotificationParticipant* participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().RemoveFrisketParamsParticipant(participant);
    }
}

bool ViewerFrisketController::FrisketEditingEnabled() const {
    const auto viewer = viewer_.lock();
    return viewer && viewer->FrisketEditingEnabled();
}

// Without a viewer the answer is true, so the mask counts as shown, whereas FrisketEditingEnabled
// answers false in the same case.
bool ViewerFrisketController::FrisketShownOnCanvas() const {
    const auto viewer = viewer_.lock();
    return !viewer || viewer->FrisketShownOnCanvas();
}

bool JournalViewer::IsFrisketVisible() {
    return PageModes().GetFrisketParams().visible;
}

// Works on a copy of the whole parameter set and writes it back, so shape, centre, clip mode and
// symmetry keep their values. The other setters here follow the same pattern.
void JournalViewer::ToggleFrisketVisibility() {
    FrisketParams params = PageModes().GetFrisketParams();
    params.visible = !params.visible;
    PageModes().SetFrisketParams(params, nullptr);
    NotifyFrisketIcons();
}

void JournalViewer::SetFrisketShape(std::int32_t kind) {
    const FrisketParams params = PageModes().GetFrisketParams();
    // Choosing the shape already in use writes nothing and leaves the icons alone.
    if (params.kind != kind) {
        PageModes().SetFrisketParams(FrisketWithKind(params, kind), nullptr);
        NotifyFrisketIcons();
    }
}

std::int32_t JournalViewer::GetFrisketShape() {
    return PageModes().GetFrisketParams().kind;
}

bool JournalViewer::IsFrisketApplySymmetryOn() {
    return PageModes().GetFrisketParams().applySymmetry;
}

void JournalViewer::ToggleFrisketApplySymmetry() {
    FrisketParams params = PageModes().GetFrisketParams();
    params.applySymmetry = !params.applySymmetry;
    PageModes().SetFrisketParams(params, nullptr);
    NotifyFrisketIcons();
}

void JournalViewer::ToggleFrisketShownOnCanvas() {
    // Flipped before the parameters are written back unchanged, because an overlay answering that
    // write reads this flag through the controller and would otherwise find the old value.
    frisketShownOnCanvas_ = !frisketShownOnCanvas_;
    // Every mask overlay shows or hides itself again.
    PageModes().SetFrisketParams(PageModes().GetFrisketParams(), nullptr);
    NotifyFrisketIcons();
}

void JournalViewer::DismissFrisket() {
    // Reset so that a mask hidden on the canvas and then dismissed is drawn again the next time
    // ToggleFrisketVisibility turns it on.
    frisketShownOnCanvas_ = true;
    FrisketParams params = PageModes().GetFrisketParams();
    params.visible = false;
    PageModes().SetFrisketParams(params, nullptr);
    NotifyFrisketIcons();
}

void JournalViewer::NotifyFrisketIcons() {
    NotifyOverlays(&ViewOverlay::IconStatesDidChange, false);
    RequestRedraw();
}

std::int32_t JournalViewer::GetFrisketClippingMode() {
    return PageModes().GetFrisketParams().clipMode;
}

void JournalViewer::SetFrisketClippingMode(std::int32_t mode) {
    FrisketParams params = PageModes().GetFrisketParams();
    // Two modes exist, 0 and 1; any other number, such as 2 or -1, is stored as 0.
    params.clipMode = mode == 1 ? 1 : 0;
    PageModes().SetFrisketParams(params, nullptr);
    NotifyFrisketIcons();
}

void JournalViewer::CentreFrisket() {
    const auto page = CurrentPage();
    if (!page) {
        return;
    }
    FrisketParams params = PageModes().GetFrisketParams();
    // The centre is half the page's size, so a page of 2001 by 1500 gives 1000.5 and 750; the
    // shape and the other settings stay as they are.
    params.centreX = static_cast<float>(page->Width()) * 0.5f;
    params.centreY = static_cast<float>(page->Height()) * 0.5f;
    PageModes().SetFrisketParams(params, nullptr);
}

void JournalViewer::ShowFrisketSettings() {
    if (shell_) {
        shell_->ShowFrisketSettingsPopup();
    }
}

void JournalViewer::ToggleFrisketEditing() {
    // Set ahead of the write below, as overlays ask FrisketEditingEnabled when they lay out their
    // handles.
    frisketEditing_ = !frisketEditing_;
    // Every mask overlay lays its handles out again.
    PageModes().SetFrisketParams(PageModes().GetFrisketParams(), nullptr);
    NotifyFrisketIcons();
}

}  // namespace tamborelle
