// The paper placement overlay's controller over the journal viewer: the
// texture palette's selected paper, the paper participants and the store of
// the placed paper into the page.
#pragma once

#include <memory>

#include "overlays/PaperTextureCanvasOverlay.h"

namespace tamborelle {

class JournalViewer;

class ViewerPaperController final : public PaperOverlayController {
  public:
    explicit ViewerPaperController(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    std::shared_ptr<PaperTexture> CurrentPaper() override;
    void MovePaper(const PaperParams& params, PaperTransformChangeNotificationParticipant* source) override;
    void PaperPlaced() override;
    void AddPaperParticipant(
        const std::shared_ptr<PaperTransformChangeNotificationParticipant>& participant) override;
    void RemovePaperParticipant(const PaperTransformChangeNotificationParticipant* participant) override;
    void AddPaletteListener(
        const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& listener) override;
    void RemovePaletteListener(
        const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& listener) override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
    // The palette the listener was added to, which may outlive the viewer.
    std::weak_ptr<TexturePalette> palette_;
};

}  // namespace tamborelle
