/*
 * Connects the symmetry and user-grid icons to the journal viewer, which holds all the state: each
 * question is answered from the viewer at the moment of the call. Some answers are converted on
 * the way, such as a number read as a flag or an enabled state read as a lock.
 */
#include "icons/JournalViewerModeLink.h"

#include "engine/JournalViewer.h"
#include "icons/JournalPaletteIcons.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

bool JournalViewerModeLink::HasCurrentPage() const {
    // Both are required; a journal without a current page counts as no page.
    return viewer_.CurrentJournal() && viewer_.CurrentPage();
}

bool JournalViewerModeLink::IsTransformToolCurrent() const {
    return viewer_.Tools().GetCurrentToolType() == ToolType::Transform;
}

void JournalViewerModeLink::PlayIconTapHaptic(std::uint32_t pointerId) {
    // Qualified, since the member of the same name hides the free function.
    tamborelle::PlayIconTapHaptic(palettes_, pointerId);
}

void JournalViewerModeLink::RefreshIconStates() {
    viewer_.RefreshModeIconStates();
}

bool JournalViewerModeLink::IsSymmetryOn() const {
    return viewer_.IsSymmetryOn();
}

void JournalViewerModeLink::ShowSymmetry(bool on) {
    viewer_.ShowSymmetryOverlay(on);
}

std::int32_t JournalViewerModeLink::SymmetryKind() const {
    return viewer_.CurrentSymmetryParams().kind;
}

void JournalViewerModeLink::SetSymmetryKind(std::int32_t kind) {
    viewer_.SetSymmetryKind(kind);
}

bool JournalViewerModeLink::IsSymmetryClipOn() const {
    // The parameter is a number used as a flag: 0 is off and anything else is on.
    return viewer_.CurrentSymmetryParams().limitToSector != 0;
}

void JournalViewerModeLink::ToggleSymmetryClip() {
    viewer_.ToggleSymmetryClip();
}

bool JournalViewerModeLink::SymmetryAxesShown() const {
    return viewer_.SymmetryAxesShown();
}

void JournalViewerModeLink::ToggleSymmetryAxes() {
    viewer_.ToggleSymmetryVisibility();
}

bool JournalViewerModeLink::SymmetryAxesLocked() const {
    // The icon's sense is the reverse of the viewer's: editing enabled reads as unlocked.
    return !viewer_.SymmetryEditingEnabled();
}

void JournalViewerModeLink::ToggleSymmetryLock() {
    viewer_.ToggleSymmetryGestures();
}

void JournalViewerModeLink::ShowSymmetrySettings() {
    viewer_.ShowSymmetrySettings();
}

bool JournalViewerModeLink::IsUserGridVisible() const {
    return viewer_.IsUserGridVisible();
}

void JournalViewerModeLink::SetUserGridVisible(bool visible) {
    viewer_.SetUserGridVisible(visible);
}

void JournalViewerModeLink::ShowGridSettings(const DoublePoint& at) {
    viewer_.ShowGridSettings(static_cast<float>(at.x), static_cast<float>(at.y));
}

}  // namespace tamborelle
