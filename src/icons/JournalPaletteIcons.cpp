/*
 * Supplies the tool tips, pictures and actions of the journal and page palette icons. A tap takes
 * one path for all of them: the common base class plays the haptic, runs the icon's own action and
 * then bumps the change counter. Each action is a single call on the viewer the icon was given.
 */
#include "icons/JournalPaletteIcons.h"

#include "gpu/GPUResources.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

// Both members point to literals, so these rows are set before any dynamic initialisation runs and
// can be read from other files' static initialisers.
const PaletteIconSpec DockableAddJournalIcon::kSpec{"AddJournal_Cpp",
                                                    "imageassets/ZD_Icons/ZD_NewJournal.png"};
const PaletteIconSpec DockableInfoJournalIcon::kSpec{"JournalInfo_Cpp",
                                                     "imageassets/ZD_Icons/ZD_JournalInfo.png"};
const PaletteIconSpec DockableDeleteJournalIcon::kSpec{"DeleteJournal_Cpp",
                                                       "imageassets/ZD_Icons/ZD_Trashcan.png"};
const PaletteIconSpec DockableImportJournalIcon::kSpec{"ImportJournal_Cpp",
                                                       "imageassets/ZD_Icons/ZD_Import.png"};
const PaletteIconSpec DockableExportJournalIcon::kSpec{"ExportJournal_Cpp",
                                                       "imageassets/ZD_Icons/ZD_Export.png"};
const PaletteIconSpec DockableAddPageIcon::kSpec{"AddPage_Cpp", "imageassets/ZD_Icons/ZD_NewPage.png"};
const PaletteIconSpec DockableInfoPageIcon::kSpec{"PageInfo_Cpp", "imageassets/ZD_Icons/ZD_PageInfo.png"};
const PaletteIconSpec DockableDeletePageIcon::kSpec{"DeletePage_Cpp", "imageassets/ZD_Icons/ZD_Trashcan.png"};
const PaletteIconSpec DockableImportPageIcon::kSpec{"ImportPage_Cpp", "imageassets/ZD_Icons/ZD_Import.png"};
const PaletteIconSpec DockableExportPageIcon::kSpec{"Export_Cpp", "imageassets/ZD_Icons/ZD_Export.png"};
const PaletteIconSpec DockableSharePageIcon::kSpec{"Share_Cpp", "imageassets/ZD_Icons/ZD_Share.png"};
const PaletteIconSpec DockableCameraPageIcon::kSpec{"Camera_Cpp", "imageassets/ZD_Icons/ZD_Camera.png"};
const PaletteIconSpec DockablePageFlippingToJournalPickingStateIcon::kSpec{
    "JournalSelectionState_Cpp", "imageassets/ZD_Icons/ZD_CloseJournal.png"};
const PaletteIconSpec DockablePageFlippingToEditingStateIcon::kSpec{
    "EditingMode_Cpp", "imageassets/ZD_Icons/ZD_EditingMode.png"};

void PlayIconTapHaptic(PaletteIconViewer& viewer, std::uint32_t pointerId) {
    const int type = viewer.HapticsActiveType();
    if (type == 0 || type == 2) {
        viewer.PlayHaptics(pointerId, kIconTapHapticKind, viewer.ControlsHapticsStrength());
    }
    viewer.StopPenHaptics(pointerId);
}

namespace {

// A free function, because it runs while the constructor's base arguments are prepared, before the
// icon exists. A null hub gives an empty tip as well.
std::u16string ToolTipFor(const std::shared_ptr<GPUResources>& hub, const PaletteIconSpec& spec) {
    // A missing key gives an empty tool tip.
    return hub ? platform::Utf8ToUtf16(hub->GetResourceString(spec.toolTipKey)) : std::u16string();
}

}  // namespace

// hub is copied and not moved, because ToolTipFor reads it in the same argument list and the order
// of evaluation there is unspecified; a move could leave it null and the tip empty. viewer must
// not be null, as taps use it unchecked.
PaletteCommandIcon::PaletteCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                       std::shared_ptr<PaletteIconViewer> viewer, const PaletteIconSpec& spec)
    : DockableIcon(std::move(owner), hub, spec.imageFile, spec.imageFile, ToolTipFor(hub, spec),
                   DockableElementOptions::TapOnly()),
      viewer_(std::move(viewer)) {}

// CreatePaletteIcon calls this before gestures and images are set up, so it must not depend on
// either.
void PaletteCommandIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    ShowAfterReset();
}

void PaletteCommandIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    PlayIconTapHaptic(*viewer_, pointerId);
    // Comes before the counter, so whatever reacts to the new count finds the action already
    // carried out.
    Act();
    BumpChangeCounter();
}

void DockableAddJournalIcon::Act() {
    Viewer().RequestNewJournal();
}
void DockableInfoJournalIcon::Act() {
    Viewer().ShowInfoPopupForCurrentItem();
}
// The page palette's delete icon makes the same call; the viewer decides which item is the current
// one.
void DockableDeleteJournalIcon::Act() {
    Viewer().DeleteCurrentItem();
}
void DockableImportJournalIcon::Act() {
    Viewer().ImportIntoCurrentItem();
}
// Asked of the viewer anew on each call, so nothing has to be reset here when a transfer ends.
bool DockableImportJournalIcon::IsDisabled() const {
    return !Viewer().IsArchiveTransferIdle();
}
void DockableExportJournalIcon::Act() {
    Viewer().ExportCurrentItem();
}
bool DockableExportJournalIcon::IsDisabled() const {
    return !Viewer().IsArchiveTransferIdle();
}
void DockableAddPageIcon::Act() {
    Viewer().AddPageInPagesView();
}
void DockableInfoPageIcon::Act() {
    Viewer().ShowInfoPopupForCurrentItem();
}
void DockableDeletePageIcon::Act() {
    Viewer().DeleteCurrentItem();
}
// The same call as the journal import icon, but this class adds no IsDisabled override, so it does
// not follow the archive transfer itself.
void DockableImportPageIcon::Act() {
    Viewer().ImportIntoCurrentItem();
}
void DockableExportPageIcon::Act() {
    Viewer().ExportCurrentItem();
}
void DockableSharePageIcon::Act() {
    Viewer().ShareCurrentItem();
}
void DockableCameraPageIcon::Act() {
    Viewer().CaptureCameraSnapshot();
}
void DockablePageFlippingToJournalPickingStateIcon::Act() {
    Viewer().ShowJournalPicking();
}
void DockablePageFlippingToEditingStateIcon::Act() {
    Viewer().EnterPageEditing();
}

}  // namespace tamborelle
