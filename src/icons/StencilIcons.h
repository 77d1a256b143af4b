// The stencil's icon in the editing bar: its picture is the current stencil
// shape, it is on while the stencil shows in the main view and disabled while
// the transform tool is current; a tap shows or hides the stencil.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "icons/EditingBarOverlay.h"
#include "overlays/dockable/DockableToolIcon.h"

namespace tamborelle {

class JournalViewer;

// What the stencil icon asks of the viewer.
class StencilIconViewer {
  public:
    virtual ~StencilIconViewer() = default;
    virtual bool IsStencilOn() const = 0;
    // The current page's stencil kind (1 without a page).
    virtual std::int32_t StencilShape() const = 0;
    virtual void ToggleStencil() = 0;
    virtual bool TransformToolCurrent() const = 0;
    virtual void PlayIconTapHaptic(std::uint32_t pointerId) = 0;
};

// The picture of each stencil kind, in variety order (kinds 6 and 7 are
// varieties 7 and 6), and the variety of a kind (an unknown kind: the circle's).
const std::vector<std::string>& StencilShapeImages();
int StencilShapeVariety(std::int32_t kind);

class DockableStencilIcon final : public DockableVarietyIcon {
  public:
    DockableStencilIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                        std::shared_ptr<StencilIconViewer> viewer);
    void ResetInteractionState() override;
    bool IsOn() const override { return on_.load(); }
    bool IsDisabled() const override { return disabled_.load(); }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void CurrentPageDidChange() override { Refresh(); }
    void IconStatesDidChange() override { Refresh(); }
    void CurrentToolDidChange() override { Refresh(); }
    // Reads shape, on and disabled states; a change redraws the icon.
    void Refresh();

  private:
    std::shared_ptr<StencilIconViewer> viewer_;
    std::atomic<bool> on_{false};
    std::atomic<bool> disabled_{false};
};

// The stencil icon over the running viewer, for the editing bar's stencil place.
EditingBarIconMaker StencilEditingBarIconMaker(JournalViewer& viewer);

}  // namespace tamborelle
