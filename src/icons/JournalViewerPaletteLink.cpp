/*
 * Gives the journal and page palettes their view of the running journal viewer: the view mode, the
 * open page's position, the haptics preferences and the commands behind the icons. Commands go to
 * the viewer, apart from the changes of view, which go to its navigator and do nothing when there
 * is none. The other links in this folder hold one of these to play their tap haptics.
 */
#include "icons/JournalViewerPaletteLink.h"

#include <vector>

#include "engine/JournalViewer.h"
#include "input/PointerDeviceManager.h"
#include "journal/Journal.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

int JournalViewerPaletteLink::ViewModeNumber() const {
    // The palettes compare this number with the mode they were given, so renumbering ViewMode
    // changes when they draw.
    return static_cast<int>(viewer_.CurrentViewMode());
}

bool JournalViewerPaletteLink::IsArchiveTransferIdle() const {
    // A static question to the Journal class, so the answer is not tied to this viewer's current
    // journal.
    return Journal::IsArchiveTransferIdle();
}

std::optional<double> JournalViewerPaletteLink::OpenPageBottomDips() const {
    const std::shared_ptr<JournalNavigatorView> navigator = viewer_.Navigator();
    // Empty without a journal even if the navigator exists, so a caller never places a palette by
    // a page that is not open.
    if (!viewer_.CurrentJournal() || !navigator) {
        return std::nullopt;
    }
    return navigator->OpenPageDips().bottom;
}

int JournalViewerPaletteLink::HapticsActiveType() const {
    return viewer_.Preferences().haptics.activeType;
}

float JournalViewerPaletteLink::ControlsHapticsStrength() const {
    return viewer_.Preferences().haptics.controlsStrength;
}

void JournalViewerPaletteLink::PlayHaptics(std::uint32_t pointerId, std::uint16_t feedbackKind,
                                           float strength) {
    viewer_.PointerDevices().PlayHaptics(pointerId, feedbackKind, strength);
}

void JournalViewerPaletteLink::StopPenHaptics(std::uint32_t pointerId) {
    viewer_.StopPenHaptics(pointerId);
}

void JournalViewerPaletteLink::RequestNewJournal() {
    viewer_.RequestNewJournal();
}

void JournalViewerPaletteLink::ShowInfoPopupForCurrentItem() {
    viewer_.ShowInfoPopupForCurrentItem();
}

void JournalViewerPaletteLink::DeleteCurrentItem() {
    // Every mode but Pages falls to the journal, page editing included.
    if (viewer_.CurrentViewMode() == ViewMode::Pages) {
        viewer_.RequestDeleteCurrentPage();
    } else {
        viewer_.RequestDeleteCurrentJournal();
    }
}

void JournalViewerPaletteLink::ImportIntoCurrentItem() {
    viewer_.PickAndImportIntoCurrentItem();
}

void JournalViewerPaletteLink::ExportCurrentItem() {
    viewer_.ExportCurrentItem();
}

void JournalViewerPaletteLink::AddPageInPagesView() {
    viewer_.AddPageInPagesView();
}

void JournalViewerPaletteLink::ShareCurrentItem() {
    viewer_.ShareCurrentItem();
}

void JournalViewerPaletteLink::CaptureCameraSnapshot() {
    viewer_.CaptureCameraSnapshot();
}

void JournalViewerPaletteLink::ShowJournalPicking() {
    if (const std::shared_ptr<JournalNavigatorView> navigator = viewer_.Navigator()) {
        navigator->ShowJournalPicking();
    }
}

void JournalViewerPaletteLink::EnterPageEditing() {
    if (const std::shared_ptr<JournalNavigatorView> navigator = viewer_.Navigator()) {
        navigator->EnterPageEditing();
    }
}

}  // namespace tamborelle
