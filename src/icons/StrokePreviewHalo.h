// The row of icons under the stroke preview: the leash's and the smoothing's
// settings (drawn on while each is in use), the switches that let the pen's
// pressure vary the opacity and the size and that let strokes follow the pen's
// tilt, lock, revert, duplicate and delete the preset, and the brush editor.
// The row is as wide as the popup; under a popup narrower than the ten icons
// need, they shrink to fit. The popup shows, hides, lays out, draws and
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
// disabled, and its tap (a disabled icon's tap does nothing). An icon that
// opens settings opens them on a double tap, a hold and a right tap too.
struct HaloIconSpec {
    const char* toolTipKey;
    const char* imageFile;
    bool (*isOn)(const StrokePreviewPopup&);
    bool (*isDisabled)(const StrokePreviewPopup&);
    void (*tap)(StrokePreviewPopup&);
    bool opensSettings;
};

class StrokePreviewHaloIcon final : public DockableIcon {
  public:
    StrokePreviewHaloIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::weak_ptr<StrokePreviewPopup> popup, const HaloIconSpec& spec);
    void ResetInteractionState() override;
    bool IsOn() const override;
    bool IsDisabled() const override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnMultiTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;
    const HaloIconSpec& Spec() const { return spec_; }

  private:
    void Act();
    std::weak_ptr<StrokePreviewPopup> popup_;
    HaloIconSpec spec_;
};

// The icons in their order: leash, smoothing, pressure varies opacity,
// pressure varies size, tilt, lock, revert, duplicate, delete, brush editor.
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
    // The popup's frame: the row spans it, its top on the popup's bottom.
    std::optional<DoubleRect> OwnerReference() const override;

  private:
    std::weak_ptr<StrokePreviewPopup> popup_;
    std::vector<std::pair<bool, bool>> shownStates_;
};

}  // namespace tamborelle
