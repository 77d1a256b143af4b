// The viewer's view mode and its overlays.
#include "engine/ViewModeController.h"

#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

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

std::vector<std::shared_ptr<ViewOverlay>> ViewModeController::DrawnOverlays(bool journals) const {
    if (journals) {
        return {overlays_.journalCovers};
    }
    return {overlays_.previousPage, overlays_.nextPage, overlays_.pageTurningControls,
            overlays_.pageSelectionButton};
}

bool ViewModeController::Apply(ViewMode previous, bool mainView) {
    const ViewMode mode = Current();
    switch (mode) {
        case ViewMode::PageEditing:
            SetPageControlsVisible(overlays_, false);
            SetOverlayVisible(overlays_.journalCovers, false);
            mainViewEditing_ = mainView;
            break;
        case ViewMode::Journals:
            if (previous == ViewMode::Pages) {
                SetPageControlsVisible(overlays_, false);
            }
            SetOverlayVisible(overlays_.journalCovers, true);
            break;
        case ViewMode::Transition:
            if (previous == ViewMode::Pages) {
                SetPageControlsVisible(overlays_, false);
            } else if (previous == ViewMode::Journals) {
                SetOverlayVisible(overlays_.journalCovers, false);
            }
            break;
        case ViewMode::Pages:
            SetPageControlsVisible(overlays_, true);
            if (previous == ViewMode::Journals) {
                SetOverlayVisible(overlays_.journalCovers, false);
            }
            break;
    }
    if (mode == previous) {
        return false;
    }
    ++radialMenuInstalls_;
    return true;
}

}  // namespace tamborelle
