// JournalViewerPaletteLink: the journal and page palettes' PaletteIconViewer
// over the running journal viewer and its navigator.
#pragma once

#include "icons/PaletteIconViewer.h"

namespace tamborelle {

class JournalViewer;

class JournalViewerPaletteLink final : public PaletteIconViewer {
  public:
    // The viewer outlives its palettes, and so this link.
    explicit JournalViewerPaletteLink(JournalViewer& viewer) : viewer_(viewer) {}

    int ViewModeNumber() const override;
    bool IsArchiveTransferIdle() const override;
    std::optional<double> OpenPageBottomDips() const override;
    // The viewer's haptics preferences.
    int HapticsActiveType() const override;
    float ControlsHapticsStrength() const override;
    void PlayHaptics(std::uint32_t pointerId, std::uint16_t feedbackKind, float strength) override;
    void StopPenHaptics(std::uint32_t pointerId) override;

    void RequestNewJournal() override;
    void ShowInfoPopupForCurrentItem() override;
    // The delete confirmation of the current page in the pages view, of the
    // current journal otherwise.
    void DeleteCurrentItem() override;
    // With the files picked: no picker exists yet, so none.
    void ImportIntoCurrentItem() override;
    void ExportCurrentItem() override;
    void AddPageInPagesView() override;
    void ShareCurrentItem() override;
    void CaptureCameraSnapshot() override;
    void ShowJournalPicking() override;
    void EnterPageEditing() override;

  private:
    JournalViewer& viewer_;
};

}  // namespace tamborelle
