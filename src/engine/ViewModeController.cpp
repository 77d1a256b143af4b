// The viewer's view mode and its overlays.
#include "engine/ViewModeController.h"

#include <mutex>
#include <utility>

#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// A null overlay is skipped, so a mode can be applied while some or all of the set is missing.
void SetOverlayVisible(const std::shared_ptr<ViewOverlay>& overlay, bool visible) {
    if (overlay) {
        overlay->SetVisible(visible);
    }
}

void SetPageControlsVisible(const ViewModeOverlays& overlays, bool visible) {
    for (const auto& overlay : {overlays.pageTurningControls, overlays.pageSelectionButton,
                                overlays.previousPage, overlays.nextPage}) {
        SetOverlayVisible(overlay, visible);
    }
}

}  // namespace

void ViewModeController::SetOverlays(ViewModeOverlays overlays) {
    {
        std::lock_guard lock(overlaysMutex_);
        std::swap(overlays_, overlays);
    }
    // The replaced overlays are let go here, outside the leaf mutex.
}

ViewModeOverlays ViewModeController::Overlays() const {
    std::lock_guard lock(overlaysMutex_);
    return overlays_;
}

// Slots that are not set come back as null entries, so the caller has to check each one. The
// returned pointers keep the overlays alive even if SetOverlays replaces the set meanwhile.
std::vector<std::shared_ptr<ViewOverlay>> ViewModeController::DrawnOverlays(bool journals) const {
    const ViewModeOverlays overlays = Overlays();
    if (journals) {
        return {overlays.journalCovers};
    }
    return {overlays.previousPage, overlays.nextPage, overlays.pageTurningControls,
            overlays.pageSelectionButton};
}

// Reads the new mode from Current(), so Set must come first: after Set(Pages), Apply(Journals,
// true) shows the page controls, hides the covers and returns true.
bool ViewModeController::Apply(ViewMode previous, bool mainView) {
    const ViewMode mode = Current();
    // The overlays' own visibility flags are theirs to guard; only the set is copied.
    const ViewModeOverlays overlays = Overlays();
    switch (mode) {
        case ViewMode::PageEditing:
            SetPageControlsVisible(overlays, false);
            SetOverlayVisible(overlays.journalCovers, false);
            // The other modes leave this flag alone; EndEditing clears it.
            mainViewEditing_ = mainView;
            break;
        case ViewMode::Journals:
            // Other modes need no hiding here, as PageEditing and a Transition from Pages have
            // already hidden the page controls.
            if (previous == ViewMode::Pages) {
                SetPageControlsVisible(overlays, false);
            }
            SetOverlayVisible(overlays.journalCovers, true);
            break;
        // Shows nothing itself and hides just what the mode being left had shown.
        case ViewMode::Transition:
            if (previous == ViewMode::Pages) {
                SetPageControlsVisible(overlays, false);
            } else if (previous == ViewMode::Journals) {
                SetOverlayVisible(overlays.journalCovers, false);
            }
            break;
        case ViewMode::Pages:
            SetPageControlsVisible(overlays, true);
            if (previous == ViewMode::Journals) {
                SetOverlayVisible(overlays.journalCovers, false);
            }
            break;
    }
    // Applying the same mode again still refreshes the overlays above, but does not count as an
    // installation of the dial menus.
    if (mode == previous) {
        return false;
    }
    ++radialMenuInstalls_;
    return true;
}

}  // namespace tamborelle
