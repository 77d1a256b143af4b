// The symmetry overlay's controller over the journal viewer: the current
// page's symmetry record and participants, and the viewer's choices of showing
// and locking the axes; and the grid overlay each view gets.
#pragma once

#include <memory>

#include "overlays/SymmetryCanvasOverlay.h"

namespace tamborelle {

class CanvasView;
class JournalViewer;

// Puts the page's grid over the view (an overlay that reads the view's page).
void AddUserGridOverlay(CanvasView& view);

class ViewerSymmetryController final : public SymmetryOverlayController {
  public:
    explicit ViewerSymmetryController(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    SymmetryParams ReadSymmetryParams() override;
    void WriteSymmetryParams(const SymmetryParams& params,
                             SymmetryTransformChangeNotificationParticipant* source) override;
    void AddSymmetryParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) override;
    void RemoveSymmetryParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) override;
    bool AxesShown() const override;
    bool AxesEditingEnabled() const override;
    bool TouchHandles() const override { return false; }

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

}  // namespace tamborelle
