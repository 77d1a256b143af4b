// The row of icons under the stroke preview: the leash's and the smoothing's
// settings (drawn on while each is in use), lock, revert, duplicate and delete
// the preset, the two switches that let the pen's pressure vary the size and
// the opacity, and the brush editor. The popup shows, hides, lays out, draws and
// hands presses to it; each icon reads and acts through the popup.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

class StrokePreviewPopup;

// One icon of the row: its picture and tool tip, when it is drawn on or
// disabled, and its tap (a disabled icon's tap does nothing).
struct HaloIconSpec {
    const char* toolTipKey;
    const char* imageFile;
    bool (*isOn)(const StrokePreviewPopup&);
    bool (*isDisabled)(const StrokePreviewPopup&);
    void (*tap)(StrokePreviewPopup&);
};

class StrokePreviewHaloIcon final : public DockableIcon {
  public:
    StrokePreviewHaloIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::weak_ptr<StrokePreviewPopup> popup, const HaloIconSpec& spec);
    void ResetInteractionState() override;
    bool IsOn() const override;
    bool IsDisabled() const override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    const HaloIconSpec& Spec() const { return spec_; }

  private:
    std::weak_ptr<StrokePreviewPopup> popup_;
    HaloIconSpec spec_;
};

// The icons in their order: leash, smoothing, lock, revert, duplicate,
// delete, pressure varies opacity, pressure varies size, brush editor.
const std::vector<HaloIconSpec>& StrokePreviewHaloIcons();

class StrokePreviewHaloOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<StrokePreviewHaloOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                          std::shared_ptr<GPUResources> hub,
                                                          std::weak_ptr<StrokePreviewPopup> popup);
    StrokePreviewHaloOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                             std::weak_ptr<StrokePreviewPopup> popup);
    // Follows the popup; an icon whose on or disabled state changed since
    // the last layout is drawn again.
    void Layout() override;

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    // Centred under the popup, its top on the popup's bottom.
    DoubleRect PlaceFreely(const DoubleRect& frame) override;

  private:
    std::weak_ptr<StrokePreviewPopup> popup_;
    std::vector<std::pair<bool, bool>> shownStates_;
};

}  // namespace tamborelle
