// The mask shape overlay's controller over the journal viewer: the current
// page's mask and symmetry records, the mask participants, the canvas lock of
// the mask's handles and the viewer's tool state.
#pragma once

#include <memory>

#include "overlays/FrisketCanvasOverlay.h"

namespace tamborelle {

class JournalViewer;

class ViewerFrisketController final : public FrisketOverlayController {
  public:
    explicit ViewerFrisketController(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    FrisketParams ReadFrisketParams() override;
    void WriteFrisketParams(const FrisketParams& params) override;
    SymmetryParams ReadSymmetryParams() override;
    void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) override;
    void RemoveFrisketParticipant(const FrisketTransformChangeNotificationParticipant* participant) override;
    bool FrisketEditingEnabled() const override;
    bool FrisketShownOnCanvas() const override;
    bool TouchHandles() const override { return false; }

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

}  // namespace tamborelle
