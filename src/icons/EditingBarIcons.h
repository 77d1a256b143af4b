// The icons of the editing bar and of the two sub-palettes it opens (the
// tool-selection palette and the view-filters palette): one small class each.
// Tool icons follow DockableToolIcon; the others act through the
// EditingBarViewer and then only mark themselves changed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "icons/EditingBarViewer.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "overlays/dockable/DockableToolIcon.h"

namespace tamborelle {

// The package image of an icon picture name ("HandTool" is
// imageassets/ZD_Icons/ZD_HandTool.png).
std::string EditingIconFile(const char* pictureName);
// The tool tip of a key (empty when the key is missing).
std::u16string EditingIconToolTip(const std::shared_ptr<GPUResources>& hub, const char* key);

// Makes an icon the way every factory does: reset, gestures, images.
template <typename Icon, typename... Args>
std::shared_ptr<Icon> CreateEditingIcon(Args&&... args) {
    auto icon = std::make_shared<Icon>(std::forward<Args>(args)...);
    icon->ResetInteractionState();
    icon->InitializeGestures();
    icon->LoadImages();
    return icon;
}

// An icon acting through the viewer; its owner is a DockableIconPaletteOverlay.
class EditingCommandIcon : public DockableIcon {
  public:
    EditingCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                       std::shared_ptr<EditingBarViewer> viewer, const char* picture, const char* toolTipKey,
                       DockableElementOptions options);
    void ResetInteractionState() override;
    // The on state, read on the interface thread (RefreshOn) and drawn from
    // the copy.
    bool IsOn() const final { return on_.load(); }
    void RefreshOn();
    void CurrentPageDidChange() override { RefreshOn(); }
    void SettingsDidChange() override { RefreshOn(); }
    void IconStatesDidChange() override { RefreshOn(); }

  protected:
    virtual bool ReadOn() const { return false; }
    EditingBarViewer& Viewer() const { return *viewer_; }
    std::shared_ptr<DockableIconPaletteOverlay> OwnerPalette() const;

  private:
    std::shared_ptr<EditingBarViewer> viewer_;
    std::atomic<bool> on_{false};
};

// An icon that opens a sub-palette beside its palette.
class SubPaletteOwnerIcon : public EditingCommandIcon {
  public:
    using EditingCommandIcon::EditingCommandIcon;
    void SetSubPalette(std::weak_ptr<ViewOverlay> palette) { subPalette_ = std::move(palette); }
    std::shared_ptr<ViewOverlay> SubPalette() const { return subPalette_.lock(); }
    void HideSubPalette() override;
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;

  protected:
    // The other icons' sub-palettes close, this one's opens or closes.
    void ToggleSubPalette();

  private:
    std::weak_ptr<ViewOverlay> subPalette_;
};

// ---- The editing bar ----

class DockableHamburgerMenuIcon final : public EditingCommandIcon {
  public:
    DockableHamburgerMenuIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
};

// Variety 0 (FullScreenOff) in full screen, 1 (FullScreenOn) in a window.
class DockableFullScreenToggleIcon final : public DockableVarietyIcon {
  public:
    DockableFullScreenToggleIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                 std::shared_ptr<EditingBarViewer> viewer);
    void ResetInteractionState() override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    // The window's state reaches the icon when its size changes.
    void WindowBoundsDidChange() override;
    void ReadFullScreen();

  private:
    std::shared_ptr<EditingBarViewer> viewer_;
};

class DockableGoToPageTurningIcon final : public EditingCommandIcon {
  public:
    DockableGoToPageTurningIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
};

// Opens the current layer's information at the bar's outer edge, level
// with the icon.
// Drawn on from its press until its tap has been handled.
class DockableLayerInfoIcon final : public EditingCommandIcon {
  public:
    DockableLayerInfoIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<EditingBarViewer> viewer);
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    void OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId, bool duringPointerUp,
                  bool completing) override;
    void OnPointerReleasedByGesture(const DoublePoint& position, std::uint32_t pointerId) override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return IsPressed(); }
};

// Opens the layers editor.
class DockableLayerPaletteIcon final : public EditingCommandIcon {
  public:
    DockableLayerPaletteIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                             std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
};

// Speech on and off: on while RecognizeSpeech is, disabled while DisableSpeech
// is; a tap switches listening. Hidden, leaving no gap, while the program has
// no speech recognition.
class DockableSpeechRecognitionToolIcon final : public EditingCommandIcon {
  public:
    DockableSpeechRecognitionToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                      std::shared_ptr<EditingBarViewer> viewer);
    void ResetInteractionState() override;
    bool IsDisabled() const override { return disabled_.load(); }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override;

  private:
    mutable std::atomic<bool> disabled_{false};
};

// The bar's tool icons.
class EditingToolIcon : public DockableToolIcon {
  public:
    EditingToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                    std::shared_ptr<EditingBarViewer> viewer, ToolType type, const char* picture,
                    const char* toolTipKey, DockableElementOptions options);

  protected:
    EditingBarViewer& Viewer() const { return *viewer_; }
    std::shared_ptr<DockableIconPaletteOverlay> OwnerPalette() const;

  private:
    std::shared_ptr<EditingBarViewer> viewer_;
};

// Selects the stand-in transform tool (12); a tap on it when current selects
// it again and toggles the transform overlay.
class DockableTransformToolIcon final : public EditingToolIcon {
  public:
    DockableTransformToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool OnTapCurrentTool() override { return true; }
};

// The bucket and the magic eraser: a tap selects the tool, a tap on the
// current one shows its options beside the icon.
class PopupToolIcon : public EditingToolIcon {
  public:
    using EditingToolIcon::EditingToolIcon;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;
    // Where the options popup opens: the palette's right edge, level with the icon.
    DoublePoint PopupPoint() const;

  protected:
    bool ClosesSubPalettesOnTap() const override { return true; }
    virtual void ShowOptions(const DoublePoint& at) = 0;
    virtual bool HapticOnContextAction() const = 0;

  private:
    void SelectOrShowOptions(std::uint32_t pointerId);
};

class DockableBucketToolIcon final : public PopupToolIcon {
  public:
    DockableBucketToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                           std::shared_ptr<EditingBarViewer> viewer);

  protected:
    void ShowOptions(const DoublePoint& at) override { Viewer().ShowBucketOptions(at); }
    bool HapticOnContextAction() const override { return false; }
};

class DockableMagicEraserToolIcon final : public PopupToolIcon {
  public:
    DockableMagicEraserToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                std::shared_ptr<EditingBarViewer> viewer);

  protected:
    void ShowOptions(const DoublePoint& at) override { Viewer().ShowMagicEraserOptions(at); }
    bool HapticOnContextAction() const override { return true; }
};

// Opens the tool-selection palette (haptic first).
class DockableCanvasInteractionOptionsIcon final : public SubPaletteOwnerIcon {
  public:
    DockableCanvasInteractionOptionsIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;
};

// Opens the view-filters palette; on while the view is mirrored or toned.
class DockableViewFiltersIcon final : public SubPaletteOwnerIcon {
  public:
    DockableViewFiltersIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override;
};

// ---- The tool-selection palette (and the dropper, beside them) ----

class NavigationToolIcon : public EditingToolIcon {
  public:
    using EditingToolIcon::EditingToolIcon;

  protected:
    bool IsMomentaryTool() const override { return true; }
};

class DockableHandToolIcon final : public NavigationToolIcon {
  public:
    DockableHandToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<EditingBarViewer> viewer);
    // A hold or right tap offers the page's fit.
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;
};

class DockableZoomToolIcon final : public NavigationToolIcon {
  public:
    DockableZoomToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                         std::shared_ptr<EditingBarViewer> viewer);
    // A hold or right tap offers the zoom levels.
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;
};

class DockableCanvasRotationToolIcon final : public NavigationToolIcon {
  public:
    DockableCanvasRotationToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<EditingBarViewer> viewer);
    // A hold or right tap offers the right angles.
    void OnContextAction(std::uint32_t pointerId, const DoublePoint& position) override;
};

// A tap makes the dropper the temporary tool; a drag that leaves the bar
// picks colours along its way (the dropper's consumer gets copies of the
// press sample at each new position) until the release.
class DockableDropperToolIcon final : public NavigationToolIcon {
  public:
    DockableDropperToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                            std::shared_ptr<EditingBarViewer> viewer);
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    // The drag has left the palette: the icon's gesture ends and the dropper takes the contact.
    PointerEventConsumerRef BeginSampling(const PointerSample& pressed, const DoublePoint& at);
    // The contact ended: the icon takes the next one.
    void EndSampling();
    // The palette's frame (DIPs): a drag within it samples nothing.
    bool InsidePalette(const DoublePoint& at) const;

  protected:
    bool ClosesSubPalettesOnTap() const override { return true; }
};

// ---- The view-filters palette ----

class DockableMirrorViewIcon final : public EditingCommandIcon {
  public:
    DockableMirrorViewIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                           std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().IsMirrored(); }
};

// The x-ray view: on while the viewer's flag is; drawn disabled while no
// visible layer lies above the current one, but a tap toggles the flag all
// the same.
class DockableXRayVisionIcon final : public EditingCommandIcon {
  public:
    DockableXRayVisionIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                           std::shared_ptr<EditingBarViewer> viewer);
    void ResetInteractionState() override;
    bool IsDisabled() const override { return disabled_.load(); }
    void CurrentPageDidChange() override { RefreshState(); }
    void LayersDidChange() override { RefreshState(); }
    void IconStatesDidChange() override { RefreshState(); }
    void SettingsDidChange() override { RefreshState(); }
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().IsXRayVisionOn(); }

  private:
    void RefreshState();
    std::atomic<bool> disabled_{true};
};

class DockableUseTonalFilterIcon final : public EditingCommandIcon {
  public:
    DockableUseTonalFilterIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                               std::shared_ptr<EditingBarViewer> viewer);
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    bool ReadOn() const override { return Viewer().IsTonalFilterOn(); }
};

}  // namespace tamborelle
