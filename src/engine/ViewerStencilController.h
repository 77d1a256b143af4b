// The stencil overlay's controller over the journal viewer: the current page's
// stencil record (clamped as it is read), the mask record a linked stencil
// follows, the viewer's tool and touch state. One serves each canvas view, so
// the main view, the magnifier and the snapping follow one record.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "overlays/StencilCanvasOverlay.h"

namespace tamborelle {

class JournalViewer;

class ViewerStencilController final : public StencilOverlayController {
  public:
    explicit ViewerStencilController(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    StencilParams ReadStencilParams() override;
    // Stores the record and brings every view's stencil overlay up to date.
    void WriteStencilParams(const StencilParams& params) override;
    bool TouchCanPaint() const override;
    bool TouchHandles() const override { return false; }
    bool PenInUse() const override;
    std::optional<FrisketParams> ReadFrisketParams() override;
    void AddFrisketParticipant(
        const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& participant) override;
    void RemoveFrisketParticipant(const FrisketTransformChangeNotificationParticipant* participant) override;
    // The stencil's icons read the mask's visibility and side: told when either changed.
    void MaskChanged(const FrisketParams& mask) override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
    std::optional<std::pair<bool, std::int32_t>> maskShown_;
};

}  // namespace tamborelle
