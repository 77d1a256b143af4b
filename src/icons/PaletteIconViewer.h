// PaletteIconViewer: what the journal and page palettes' icons ask of and do
// to the journal viewer. JournalViewerPaletteLink implements it over the
// viewer; tests record through a double. Interface thread, except
// IsArchiveTransferIdle and ViewModeNumber, which the render thread reads too.
#pragma once

#include <cstdint>
#include <optional>

namespace tamborelle {

class PaletteIconViewer {
  public:
    virtual ~PaletteIconViewer() = default;

    // 0 journals, 1 the turn between, 2 pages, 4 page editing.
    virtual int ViewModeNumber() const = 0;
    virtual bool IsArchiveTransferIdle() const = 0;
    // The bottom edge (DIPs) of the open page in the pages view; none without
    // a current journal.
    virtual std::optional<double> OpenPageBottomDips() const = 0;

    // The tap haptic: the preference that allows it (0 and 2 do), its
    // strength, and the pen calls.
    virtual int HapticsActiveType() const = 0;
    virtual float ControlsHapticsStrength() const = 0;
    virtual void PlayHaptics(std::uint32_t pointerId, std::uint16_t feedbackKind, float strength) = 0;
    virtual void StopPenHaptics(std::uint32_t pointerId) = 0;

    // The commands.
    virtual void RequestNewJournal() = 0;
    virtual void ShowInfoPopupForCurrentItem() = 0;
    virtual void DeleteCurrentItem() = 0;
    virtual void ImportIntoCurrentItem() = 0;
    virtual void ExportCurrentItem() = 0;
    virtual void AddPageInPagesView() = 0;
    virtual void ShareCurrentItem() = 0;
    virtual void CaptureCameraSnapshot() = 0;
    virtual void ShowJournalPicking() = 0;
    virtual void EnterPageEditing() = 0;
};

}  // namespace tamborelle
