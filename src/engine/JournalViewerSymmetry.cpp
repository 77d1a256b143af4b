// The page's symmetry as the viewer's commands change it, and the symmetry
// overlay's controller.
#include "engine/JournalViewer.h"
#include "engine/JournalViewerServices.h"
#include "engine/PageModeParameters.h"
#include "engine/ViewerSymmetryController.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "overlays/UserGridCanvasOverlay.h"
#include "view/CanvasView.h"

namespace tamborelle {

namespace {

// Returns a copy, so a command's edits to it take effect only once passed to SetSymmetryParams.
// Without a journal or page the result is a default SymmetryParams, indistinguishable from a real
// page's; commands that write therefore check for both first.
SymmetryParams CurrentSymmetry(JournalViewer& viewer) {
    const auto journal = viewer.CurrentJournal();
    const auto page = viewer.CurrentPage();
    return journal && page ? journal->GetPageSymmetryParams(page) : SymmetryParams{};
}

// Either view may be null and is skipped; a view with no overlay in the symmetry role, or one of
// another type, fails the cast and is passed over.
template <typename Call>
void ForEachSymmetryOverlay(JournalViewer& viewer, Call&& call) {
    for (const auto& view : {viewer.MainCanvasView(), viewer.MagnifierCanvasView()}) {
        if (!view) {
            continue;
        }
        if (auto* overlay =
                dynamic_cast<SymmetryCanvasOverlay*>(view->OverlayIn(CanvasOverlayRole::Symmetry).get())) {
            call(*overlay);
        }
    }
}

}  // namespace

// The grid of one view's page, read by the view's grid overlay as it draws.
class ViewUserGridController final : public UserGridOverlayController {
  public:
    // Weak because the controller goes to an overlay that is added to this same view; a shared
    // pointer back could form a cycle and keep the view alive.
    explicit ViewUserGridController(std::weak_ptr<CanvasView> view) : view_(std::move(view)) {}
    UserGridGeometry ReadGrid() override {
        UserGridGeometry grid;
        // Zeroed before the lookup, so with no view, journal or page the returned grid carries 0
        // in both fields.
        grid.majorLineA = grid.minorLineA = 0.0f;
        const auto view = view_.lock();
        if (view && view->CurrentJournal() && view->CurrentPage()) {
            view->CurrentJournal()->GetUserGridGeometry(view->CurrentPage(), grid);
        }
        return grid;
    }

  private:
    std::weak_ptr<CanvasView> view_;
};

// The view must already be owned by a shared_ptr: otherwise weak_from_this() is empty and ReadGrid
// returns its zeroed grid every time.
void AddUserGridOverlay(CanvasView& view) {
    view.AddOverlay(UserGridCanvasOverlay::Make(
        view.Hub(), std::make_shared<ViewUserGridController>(view.weak_from_this())));
}

SymmetryParams ViewerSymmetryController::ReadSymmetryParams() {
    const auto viewer = viewer_.lock();
    return viewer ? CurrentSymmetry(*viewer) : SymmetryParams{};
}

// The source is handed on unchanged, which tells a participant's own edit from the viewer's
// commands, which pass nullptr. Once the viewer is gone the write is dropped.
void ViewerSymmetryController::WriteSymmetryParams(const SymmetryParams& params,
                                                   SymmetryTransformChangeNotificationParticipant* source) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().SetSymmetryParams(params, source);
    }
}

void ViewerSymmetryController::AddSymmetryParticipant(
    const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().AddSymmetryParamsParticipant(participant);
    }
}

void ViewerSymmetryController::RemoveSymmetryParticipant(
    const SymmetryTransformChangeNotificationParticipant* participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().RemoveSymmetryParamsParticipant(participant);
    }
}

// Reads viewer state, not the page's parameters: symmetry can be on while its axes are hidden.
bool ViewerSymmetryController::AxesShown() const {
    const auto viewer = viewer_.lock();
    return viewer && viewer->SymmetryAxesShown();
}

bool ViewerSymmetryController::AxesEditingEnabled() const {
    const auto viewer = viewer_.lock();
    return viewer && viewer->SymmetryEditingEnabled();
}

bool JournalViewer::IsSymmetryOn() {
    return CurrentSymmetry(*this).enabled != 0;
}

void JournalViewer::ShowSymmetryOverlay(bool on) {
    if (!CurrentJournal() || !CurrentPage()) {
        return;
    }
    SymmetryParams params = CurrentSymmetry(*this);
    params.enabled = on ? 1 : 0;
    // Turning symmetry on also reveals axes hidden earlier; turning it off leaves the flag alone.
    // It is set before the parameters, so code reading AxesShown during that change sees the new
    // value.
    if (on) {
        symmetryAxesShown_ = true;
    }
    PageModes().SetSymmetryParams(params, nullptr);
    RefreshModeIconStates();
}

// The range test is inclusive and relies on the kind constants running in order from kHorizontal
// to kSnowflake. The enabled field is kept, so choosing a kind does not turn symmetry on.
void JournalViewer::SetSymmetryKind(std::int32_t kind) {
    if (!CurrentJournal() || !CurrentPage() || kind < SymmetryParams::kHorizontal ||
        kind > SymmetryParams::kSnowflake) {
        return;
    }
    SymmetryParams params = CurrentSymmetry(*this);
    params.kind = kind;
    PageModes().SetSymmetryParams(params, nullptr);
    RefreshModeIconStates();
}

void JournalViewer::ToggleSymmetryClip() {
    if (!CurrentJournal() || !CurrentPage()) {
        return;
    }
    SymmetryParams params = CurrentSymmetry(*this);
    // Any nonzero value counts as set: 0 becomes 1, while 1 or 2 becomes 0.
    params.limitToSector = params.limitToSector != 0 ? 0 : 1;
    PageModes().SetSymmetryParams(params, nullptr);
    RefreshModeIconStates();
}

// Resets the angle as well as the centre, keeping kind and enabled state. A page 2000 wide and
// 1000 high gets the centre (1000, 500).
void JournalViewer::CentreSymmetry() {
    const auto page = CurrentPage();
    if (!CurrentJournal() || !page) {
        return;
    }
    SymmetryParams params = CurrentSymmetry(*this);
    params.angle = 0.0f;
    params.centerX = static_cast<float>(page->Width()) * 0.5f;
    params.centerY = static_cast<float>(page->Height()) * 0.5f;
    PageModes().SetSymmetryParams(params, nullptr);
    RefreshModeIconStates();
}

// Works without a page, since the flag belongs to the viewer and nothing is written to the
// journal.
void JournalViewer::ToggleSymmetryVisibility() {
    symmetryAxesShown_ = !symmetryAxesShown_;
    RefreshSymmetryOverlays();
}

void JournalViewer::ToggleSymmetryGestures() {
    symmetryEditing_ = !symmetryEditing_;
    RefreshSymmetryOverlays();
}

// The two flags are not part of SymmetryParams, so no parameter change announces them; the
// overlays are sent the parameter notice directly instead.
void JournalViewer::RefreshSymmetryOverlays() {
    ForEachSymmetryOverlay(*this,
                           [](SymmetryCanvasOverlay& overlay) { overlay.HandleSymmetryParamsChanged(); });
    RefreshModeIconStates();
}

// Applies to both views, whichever one took the stroke. A call with true needs a later one with
// false to undo the dimming.
void JournalViewer::DimCanvasOverlaysForStroke(bool dimmed) {
    for (const auto& view : {MainCanvasView(), MagnifierCanvasView()}) {
        if (!view) {
            continue;
        }
        if (dimmed) {
            view->DimOverlaysForStroke();
        } else {
            view->UndimOverlaysAfterStroke();
        }
    }
}

SymmetryParams JournalViewer::CurrentSymmetryParams() {
    return CurrentSymmetry(*this);
}

void JournalViewer::ShowSymmetrySettings() {
    if (shell_) {
        shell_->ShowSymmetrySettingsPopup();
    }
}

bool JournalViewer::IsUserGridVisible() {
    return PageModes().IsUserGridVisible();
}

// The new state is stored before the icons are notified, so they read the current value.
void JournalViewer::SetUserGridVisible(bool visible) {
    PageModes().SetUserGridVisible(visible);
    RefreshModeIconStates();
    if (hub_) {
        hub_->RequestRedraw();
    }
}

void JournalViewer::ShowGridSettings(float x, float y) {
    if (shell_) {
        shell_->ShowGridSettingsPopup(x, y);
    }
}

// Call this after the change is stored, as the symmetry and grid commands above do; the notice
// itself carries no state.
void JournalViewer::RefreshModeIconStates() {
    NotifyOverlays(&ViewOverlay::IconStatesDidChange, false);
}

}  // namespace tamborelle
