// TransformControlsOverlay: the palette beside the editing bar's transform
// icon while the transform tool is current: accept, the two pinch switches
// (scale, turn), the two flips, the two quarter turns, keep proportions, the
// settings and dismiss. Every icon acts on the open transform's shared model
// (both views follow); accept and dismiss end the transform and return to the
// last paint tool, keeping the placed pixels or putting the layer back.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

class TransformModel;

// What the palette needs of the program.
class TransformPaletteLink {
  public:
    virtual ~TransformPaletteLink() = default;
    // The open transform's model; null without one.
    virtual std::shared_ptr<TransformModel> OpenModel() const = 0;
    // Ends the transform and returns to the last paint tool; keep: the placed pixels stay.
    virtual void EndTransform(bool keep) = 0;
    // The settings popup placed from that point (window DIPs; a page of the shell).
    virtual void ShowSettings(const DoublePoint& at) = 0;
    virtual void PlayIconTapHaptic(std::uint32_t pointerId) = 0;
};

// The ten icons, in palette order.
enum class TransformPaletteAction : std::uint8_t {
    Accept,
    Scale,
    Rotate,
    FlipVertical,
    FlipHorizontal,
    RotateLeft,
    RotateRight,
    Constrain,
    Settings,
    Dismiss,
};
inline constexpr std::size_t kTransformPaletteIconCount = 10;

class DockableTransformIcon final : public DockableIcon {
  public:
    DockableTransformIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<TransformPaletteLink> link, TransformPaletteAction action);
    TransformPaletteAction Action() const { return action_; }
    void ResetInteractionState() override;
    // The switches and flips show their state (as RefreshOn last read it on
    // the interface thread); the others are never on.
    bool IsOn() const override { return on_.load(); }
    void RefreshOn();
    void IconStatesDidChange() override { RefreshOn(); }
    void CurrentToolDidChange() override { RefreshOn(); }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    // Accept draws green and dismiss red.
    void Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
              const DockableDrawColors& colors) override;

  private:
    std::shared_ptr<TransformPaletteLink> link_;
    TransformPaletteAction action_;
    std::atomic<bool> on_{false};
};

class TransformControlsOverlay final : public DockableIconPaletteOverlay {
  public:
    // A sub-palette of parent beside ownerIcon (the editing bar and its
    // transform icon, either may be empty); made hidden.
    static std::shared_ptr<TransformControlsOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                          std::shared_ptr<GPUResources> hub,
                                                          std::shared_ptr<TransformPaletteLink> link,
                                                          std::weak_ptr<DockableIconPaletteOverlay> parent,
                                                          std::weak_ptr<DockableUIElement> ownerIcon);
    TransformControlsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                             std::shared_ptr<TransformPaletteLink> link);

    // Shown and hidden by the viewer's ToggleTransformOverlay (the transform
    // icon, Control+T); the transform tool hides it when it is left.

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;

  private:
    std::shared_ptr<TransformPaletteLink> link_;
};

}  // namespace tamborelle
