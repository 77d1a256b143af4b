// The selection's icons: the editing bar's selection icon, whose picture is the
// selection tool in use (on while a selection tool is current), and the
// selection tool options palette it opens beside the bar with the marquee,
// elliptical marquee, lasso and magic wand. A first tap on the bar's icon makes
// the selection tool used last current again and opens the palette; later taps
// while selecting close and reopen it. A tap on the current magic wand asks for
// its options beside the palette.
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
class OverlayViewerLink;
class ViewerOverlayMakers;

// What the selection's icons ask of the viewer, besides the tool state.
class SelectionIconViewer : public ToolIconHost {
  public:
    // The current tool is one of the five selection tools.
    virtual bool IsSelectionToolCurrent() const = 0;
    // The current tool when it selects, else the selection tool used last.
    virtual ToolType ActiveSelectionToolType() const = 0;
    // Shows the options palette when hidden, hides it when shown.
    virtual void ToggleSelectionToolOptions() = 0;
    virtual void UpdateSelectionControlsPopup() = 0;
    // The wand's options popup at a point in the palettes' coordinates (DIPs).
    virtual void ShowMagicWandOptions(float x, float y) = 0;
};

// The pictures of the selection icon's varieties (rectangle, ellipse, lasso,
// polygon lasso, magic wand), and the variety that shows a tool.
const std::vector<std::string>& SelectionToolImages();
int SelectionToolVariety(ToolType type);

class DockableSelectionIcon final : public DockableVarietyIcon {
  public:
    DockableSelectionIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<SelectionIconViewer> viewer);
    void ResetInteractionState() override;
    bool IsOn() const override { return on_.load(); }
    // Acts only on a tap recognised at the pointer's release.
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void HideSubPalette() override;
    void CurrentToolDidChange() override { Refresh(); }
    void IconStatesDidChange() override { Refresh(); }
    void CurrentPageDidChange() override { Refresh(); }

    void SetSubPalette(std::weak_ptr<DockableIconPaletteOverlay> palette) {
        subPalette_ = std::move(palette);
    }
    std::shared_ptr<DockableIconPaletteOverlay> SubPalette() const { return subPalette_.lock(); }
    // The tool the picture last showed (17 until a tool was read).
    ToolType ShownTool() const { return shownTool_.load(); }
    // Reads the on state and the picture of the active selection tool.
    void Refresh();

  private:
    std::shared_ptr<SelectionIconViewer> viewer_;
    std::weak_ptr<DockableIconPaletteOverlay> subPalette_;
    std::atomic<bool> on_{false};
    std::atomic<ToolType> shownTool_{ToolType::Lasso};
};

// A tool icon of the options palette; its tap selects its tool and keeps the
// palette open.
class DockableSelectionToolIcon : public DockableToolIcon {
  public:
    DockableSelectionToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<SelectionIconViewer> viewer, ToolType type, const char* picture,
                              const char* toolTipKey, DockableElementOptions options);
    void ResetInteractionState() override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void IconStatesDidChange() override;

  protected:
    SelectionIconViewer& Viewer() const { return *viewer_; }
    std::shared_ptr<DockableIconPaletteOverlay> OwnerPalette() const;

  private:
    std::shared_ptr<SelectionIconViewer> viewer_;
};

class DockableMarqueeToolIcon final : public DockableSelectionToolIcon {
  public:
    DockableMarqueeToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<SelectionIconViewer> viewer);
};

class DockableElipticalMarqueeToolIcon final : public DockableSelectionToolIcon {
  public:
    DockableElipticalMarqueeToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                     std::shared_ptr<SelectionIconViewer> viewer);
};

class DockableLassoToolIcon final : public DockableSelectionToolIcon {
  public:
    DockableLassoToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<SelectionIconViewer> viewer);
};

// A first tap selects the wand; a tap, double tap, hold or right tap while it
// is current asks for its options at the palette's edge, level with the icon.
// None of its actions plays the tap haptic.
class DockableMagicWandToolIcon final : public DockableSelectionToolIcon {
  public:
    DockableMagicWandToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<SelectionIconViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnMultiTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;

  private:
    void ShowOptions(std::uint32_t pointerId, const DoublePoint& position);
    // Double tap, hold and right tap on a wand that is not current.
    void SelectFromOtherGesture();
};

// The options palette: the four tool icons beside the bar, centred on the
// bar's selection icon, made hidden.
class SelectionToolOptionsOverlay final : public DockableIconPaletteOverlay {
  public:
    // Null without a parent; the owner icon keeps the palette as its sub-palette.
    static std::shared_ptr<SelectionToolOptionsOverlay> Make(
        std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
        std::shared_ptr<SelectionIconViewer> viewer,
        const std::shared_ptr<DockableIconPaletteOverlay>& parent,
        const std::shared_ptr<DockableSelectionIcon>& owner);
    SelectionToolOptionsOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                std::shared_ptr<SelectionIconViewer> viewer);

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override;

  private:
    std::shared_ptr<SelectionIconViewer> viewer_;
};

// The selection over the running viewer: the options palette's maker (after
// the editing bar's) and the maker of the bar's selection icon.
void RegisterSelectionToolOptions(ViewerOverlayMakers& makers);
EditingBarIconMaker SelectionEditingBarIconMaker(JournalViewer& viewer,
                                                 std::shared_ptr<OverlayViewerLink> overlays);

}  // namespace tamborelle
