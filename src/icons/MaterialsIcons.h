// The colour and paper palettes' icons and the materials palette. The icons
// (undo, redo, the stroke-preview, colour-picker and colour-swatch toggles)
// act through the MaterialsViewer and read their on and disabled states on
// the interface thread at each notice, so the palette's painting reads only
// their copies. MaterialsOverlay is page editing's column of colour and
// paper tools on the side opposite the editing bar, shown while the app bar
// is too wide for the halos beside it; it keeps clear of the on-screen
// dial's dock a quarter down the right edge.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "overlays/appbar/AppBarHalos.h"
#include "overlays/dockable/DockableIcon.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "overlays/dockable/MaterialsViewer.h"

namespace tamborelle {

// The compact-window rule: an icon that follows it is shown while page
// editing's editing bar is hidden (and not sliding), otherwise while the
// window (DIPs) is at least 508 wide or tall.
bool CompactWindowIconShown(bool editingBarHiddenInPageEditing, const DoubleRect& window);

class MaterialsCommandIcon : public DockableIcon {
  public:
    MaterialsCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<MaterialsViewer> viewer, const char* picture, const char* toolTipKey,
                         DockableElementOptions options);
    void ResetInteractionState() override;
    bool IsOn() const final { return on_.load(); }
    bool IsDisabled() const final { return disabled_.load(); }
    // Reads the states again; a change is drawn.
    void RefreshStates();
    void CurrentToolDidChange() override { RefreshStates(); }
    void CurrentPageDidChange() override { RefreshStates(); }
    void IconStatesDidChange() override { RefreshStates(); }
    void SettingsDidChange() override { RefreshStates(); }
    void UIModeDidChange() override { ApplyCompactWindowRule(); }
    void WindowBoundsDidChange() override { ApplyCompactWindowRule(); }
    void ChromeVisibilityDidChange() override { ApplyCompactWindowRule(); }

  protected:
    // Undo and redo follow the compact-window rule when their palette asks
    // (the colour picker's halo); unasked, an icon is always shown.
    void FollowCompactWindowRule(bool follow);
    virtual bool ReadOn() const { return false; }
    virtual bool ReadDisabled() const { return false; }
    MaterialsViewer& Viewer() const { return *viewer_; }
    // States read again, the palette laid out, the haptic tick.
    void AfterTap(std::uint32_t pointerId);

  private:
    void ApplyCompactWindowRule();

    std::shared_ptr<MaterialsViewer> viewer_;
    bool compactWindow_ = false;
    std::atomic<bool> on_{false};
    std::atomic<bool> disabled_{false};
};

class DockableUndoIcon final : public MaterialsCommandIcon {
  public:
    DockableUndoIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<MaterialsViewer> viewer);
    // Set by a palette whose undo and redo give way in a small window.
    void SetCompactWindowFlag(bool on) { FollowCompactWindowRule(on); }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadDisabled() const override;
};

class DockableRedoIcon final : public MaterialsCommandIcon {
  public:
    DockableRedoIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<MaterialsViewer> viewer);
    // Set by a palette whose undo and redo give way in a small window.
    void SetCompactWindowFlag(bool on) { FollowCompactWindowRule(on); }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadDisabled() const override;
};

class DockableStrokePreviewToggleIcon final : public MaterialsCommandIcon {
  public:
    DockableStrokePreviewToggleIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                    std::shared_ptr<MaterialsViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().StrokePreviewShown(); }
};

class DockableColorPickerToggleIcon final : public MaterialsCommandIcon {
  public:
    DockableColorPickerToggleIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                  std::shared_ptr<MaterialsViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().ColorPickerShown(); }
};

class DockableColorSwatchIcon final : public MaterialsCommandIcon {
  public:
    DockableColorSwatchIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<MaterialsViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;

  protected:
    bool ReadOn() const override { return Viewer().ColorSwatchPopupShown(); }

  private:
    void Toggle();
};

// The elements of the two halos, in their order and groups.
std::vector<HaloElement> TextureAndUndoHaloElements(std::shared_ptr<MaterialsViewer> viewer);
// The colour row's dropper comes from the editing bar's icons (dropper: its maker).
std::vector<HaloElement> ColorWellsAndToolsHaloElements(std::shared_ptr<MaterialsViewer> viewer,
                                                        HaloElementMaker dropper = {});

// The window (DIPs) a column docked at the right edge may take: below the
// on-screen dial's dock.
DoubleRect BelowDialDock(const DoubleRect& window);

class MaterialsOverlay final : public DockableIconPaletteOverlay {
  public:
    static std::shared_ptr<MaterialsOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                  std::shared_ptr<GPUResources> hub,
                                                  std::shared_ptr<MaterialsViewer> viewer,
                                                  std::function<int()> barEdge,
                                                  HaloElementMaker dropper = {});
    MaterialsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<MaterialsViewer> viewer, std::function<int()> barEdge,
                     HaloElementMaker dropper);
    // Docks on the side opposite the editing bar: 2 (left) when the bar is on
    // the right (edge 3), else 3; it keeps clear of a bar along the top or
    // bottom edge (edges 0 and 1).
    void CurrentPageDidChange() override;
    void HandPreferenceDidChange() override;

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;
    DoubleRect DockArea(const DoubleRect& window) const override;

  private:
    void Redock();
    int BarEdge() const;
    std::shared_ptr<MaterialsViewer> viewer_;
    std::function<int()> barEdge_;
    HaloElementMaker dropper_;
};

}  // namespace tamborelle
