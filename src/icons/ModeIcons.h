// The icons of the symmetry and user-grid modes: the editing bar's entry icons,
// their controls palettes and the icons in them, one small class each over
// ModeIcon. Each acts through the ModeIconViewer, then the palettes re-read
// every icon's state (IconStatesDidChange) and lay out again.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "icons/ModeIconViewer.h"
#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"

namespace tamborelle {

class EditingBarOverlay;

// A tap-only icon with one picture; its on and disabled states are read on the
// interface thread at each notice and drawn from copies. A tinted icon is
// always drawn in its own colour.
class ModeIcon : public DockableIcon {
  public:
    ModeIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
             std::shared_ptr<ModeIconViewer> viewer, const char* picture, const char* toolTipKey,
             std::optional<platform::Canvas2DColor> tint = std::nullopt);
    void ResetInteractionState() override;
    bool IsOn() const final { return on_.load(); }
    bool IsDisabled() const final { return disabled_.load(); }
    void RefreshState();
    void CurrentPageDidChange() override { RefreshState(); }
    void CurrentToolDidChange() override { RefreshState(); }
    void IconStatesDidChange() override { RefreshState(); }
    void SettingsDidChange() override { RefreshState(); }
    void Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
              const DockableDrawColors& colors) override;
    const std::optional<platform::Canvas2DColor>& Tint() const { return tint_; }

  protected:
    virtual bool ReadOn() const { return false; }
    virtual bool ReadDisabled() const { return false; }
    ModeIconViewer& Viewer() const { return *viewer_; }
    std::shared_ptr<DockableIconPaletteOverlay> OwnerPalette() const;
    // The owner palette: the other icons' sub-palettes closed, and itself hidden.
    void CloseOwner();
    // Every icon the viewer shows re-reads its state; the owner lays out again
    // (and its parent with it when upward).
    void AfterChange(bool upward);

  private:
    std::shared_ptr<ModeIconViewer> viewer_;
    std::optional<platform::Canvas2DColor> tint_;
    std::atomic<bool> on_{false};
    std::atomic<bool> disabled_{false};
};

// An editing-bar icon that opens its mode's controls palette beside the bar.
class ModeEntryIcon : public ModeIcon {
  public:
    using ModeIcon::ModeIcon;
    void SetSubPalette(std::weak_ptr<ViewOverlay> palette) { subPalette_ = std::move(palette); }
    std::shared_ptr<ViewOverlay> SubPalette() const { return subPalette_.lock(); }
    void HideSubPalette() override;

  protected:
    // The bar's other sub-palettes close, this one's opens or closes.
    void ToggleSubPalette();

  private:
    std::weak_ptr<ViewOverlay> subPalette_;
};

// ---- Symmetry ----

// Turns symmetric painting on (unless the axes show it already) and opens or
// closes the symmetry palette; does nothing while the transform tool is current.
class DockableSymmetryIcon final : public ModeEntryIcon {
  public:
    DockableSymmetryIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<ModeIconViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().HasCurrentPage() && Viewer().IsSymmetryOn(); }
    bool ReadDisabled() const override { return Viewer().IsTransformToolCurrent(); }
};

// The five kind icons: on while the page has their kind (0 without a page).
class SymmetryKindIcon final : public ModeIcon {
  public:
    SymmetryKindIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<ModeIconViewer> viewer, std::int32_t kind);
    std::int32_t Kind() const { return kind_; }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override;

  private:
    std::int32_t kind_;
};

// What the other symmetry palette icons do.
enum class SymmetryCommand : std::uint8_t { Accept, Clip, Visibility, Gestures, Settings, Dismiss };

class SymmetryCommandIcon final : public ModeIcon {
  public:
    SymmetryCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                        std::shared_ptr<ModeIconViewer> viewer, SymmetryCommand command);
    SymmetryCommand Command() const { return command_; }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override;

  private:
    SymmetryCommand command_;
};

// The symmetry palette: accept, the five kinds (vertical, horizontal, both,
// snowflake, rotational), clipping, axis visibility, axis lock, settings,
// dismiss. A sub-palette of the editing bar's symmetry icon, made hidden.
class SymmetryControlsOverlay final : public DockableIconPaletteOverlay {
  public:
    static constexpr std::size_t kIconCount = 11;
    static std::shared_ptr<SymmetryControlsOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<ModeIconViewer> viewer,
                                                         const std::shared_ptr<EditingBarOverlay>& bar);
    SymmetryControlsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<ModeIconViewer> viewer);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;

  private:
    std::shared_ptr<ModeIconViewer> viewer_;
};

// ---- The user grid ----

// Shows the grid (a tap never hides it) and opens or closes the grid palette;
// drawn disabled while the transform tool is current, but acts all the same.
class DockableUserGridIcon final : public ModeEntryIcon {
  public:
    DockableUserGridIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<ModeIconViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().IsUserGridVisible(); }
    bool ReadDisabled() const override { return Viewer().IsTransformToolCurrent(); }
};

enum class UserGridCommand : std::uint8_t { Accept, Settings, Dismiss };

class UserGridCommandIcon final : public ModeIcon {
  public:
    UserGridCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                        std::shared_ptr<ModeIconViewer> viewer, UserGridCommand command);
    UserGridCommand Command() const { return command_; }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  private:
    UserGridCommand command_;
};

// The grid palette: accept, grid settings, dismiss; a sub-palette of the
// editing bar's grid icon, made hidden.
class UserGridControlsOverlay final : public DockableIconPaletteOverlay {
  public:
    static constexpr std::size_t kIconCount = 3;
    static std::shared_ptr<UserGridControlsOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                         std::shared_ptr<GPUResources> hub,
                                                         std::shared_ptr<ModeIconViewer> viewer,
                                                         const std::shared_ptr<EditingBarOverlay>& bar);
    UserGridControlsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<ModeIconViewer> viewer);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;

  private:
    std::shared_ptr<ModeIconViewer> viewer_;
};

}  // namespace tamborelle
