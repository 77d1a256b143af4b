// The paper placement overlay's controller.
#include "engine/ViewerPaperController.h"

#include "brushes/PaperTexture.h"
#include "engine/JournalViewer.h"
#include "engine/PageModeParameters.h"

namespace tamborelle {

std::shared_ptr<PaperTexture> ViewerPaperController::CurrentPaper() {
    const auto viewer = viewer_.lock();
    // The viewer is held weakly, so the overlay can outlast it; from then on there is no paper.
    return viewer ? viewer->GetCurrentPaperTexture() : nullptr;
}

void ViewerPaperController::MovePaper(const PaperParams& params,
                                      PaperTransformChangeNotificationParticipant* source) {
    const auto viewer = viewer_.lock();
    const auto paper = viewer ? viewer->GetCurrentPaperTexture() : nullptr;
    // A viewer that is gone leaves the paper null as well, so this one test covers both before
    // either is used.
    if (!paper) {
        return;
    }
    // The paper strokes paint with follows at once; the palette's record and
    // the page take it when the manipulation ends.
    paper->SetParams(params);
    // The notice follows SetParams, so a participant that reads the current paper when told finds
    // the new placement.
    viewer->PageModes().NotifyPaperOverlayChanged(params, source);
}

void ViewerPaperController::PaperPlaced() {
    const auto viewer = viewer_.lock();
    const auto& palette = viewer ? viewer->PaperPalette() : nullptr;
    const auto paper = viewer ? viewer->GetCurrentPaperTexture() : nullptr;
    // An absent viewer gives null for both, so past this point the viewer is there too.
    if (!palette || !paper) {
        return;
    }
    // The selected record is replaced before the viewer is told, so code that reads the palette
    // during that call finds the placed paper.
    palette->Replace(palette->SelectedIndex(), paper);
    viewer->HandlePaperParamsChanged();
}

void ViewerPaperController::AddPaperParticipant(
    const std::shared_ptr<PaperTransformChangeNotificationParticipant>& participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().AddPaperOverlayParticipant(participant);
    }
}

void ViewerPaperController::RemovePaperParticipant(
    const PaperTransformChangeNotificationParticipant* participant) {
    if (const auto viewer = viewer_.lock()) {
        viewer->PageModes().RemovePaperOverlayParticipant(participant);
    }
}

void ViewerPaperController::AddPaletteListener(
    const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& listener) {
    const auto viewer = viewer_.lock();
    if (const auto& palette = viewer ? viewer->PaperPalette() : nullptr) {
        palette->AddListener(listener);
        // The palette is remembered so that the listener is later removed from the one it was
        // added to, even if the viewer is gone or has another palette by then.
        palette_ = palette;
    }
}

void ViewerPaperController::RemovePaletteListener(
    const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& listener) {
    // The link is weak: when the palette is gone, or no listener was ever added, there is nothing
    // to remove.
    if (const auto palette = palette_.lock()) {
        palette->RemoveListener(listener);
    }
}

}  // namespace tamborelle
