// DockableUIElement: the base of everything that sits in an on-canvas palette.
// The owner palette hands the element its frames, asks it for its cell count,
// draws it into the palette's picture and offers it pointer presses; the
// element keeps its flags and change counters, answers hit tests and tool
// tips, and turns its contacts into gestures through its own
// DockableElementGestureRouter. Flags and counters are atomic: written on the
// interface thread, read by the render thread through the palette.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "overlays/dockable/DockableElementOptions.h"
#include "overlays/dockable/IconPaletteLayout.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "platform/input/GestureRecognizer.h"

namespace tamborelle {

class DockableElementGestureRouter;
class GPUResources;
class ViewOverlay;

// The colours a palette draws its elements with.
struct DockableDrawColors {
    platform::Canvas2DColor icon{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Canvas2DColor disabled{0.6f, 0.6f, 0.6f, 1.0f};
    platform::Canvas2DColor highlight{0.0f, 0.478f, 1.0f, 1.0f};
};

class DockableUIElement : public std::enable_shared_from_this<DockableUIElement> {
  public:
    static constexpr double kNearMargin = 100.0;
    // The interface's size setting: the program has none, so 1.
    static constexpr double kUIScale = 1.0;

    DockableUIElement(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                      std::u16string toolTipText, DockableElementOptions options);
    virtual ~DockableUIElement();
    DockableUIElement(const DockableUIElement&) = delete;
    DockableUIElement& operator=(const DockableUIElement&) = delete;

    virtual void ResetInteractionState() = 0;
    // Notices the owner palette relays.
    virtual void CurrentToolDidChange() {}
    virtual void CurrentPageDidChange() {}
    virtual void LayersDidChange() {}
    virtual void IconStatesDidChange() {}
    virtual void SettingsDidChange() {}
    virtual void WindowBoundsDidChange() {}
    virtual void ChromeVisibilityDidChange() {}
    virtual void UIModeDidChange() {}
    // Hides the sub-palette the element opens, when it has one.
    virtual void HideSubPalette() {}

    virtual bool NeedsRedraw() const = 0;
    virtual bool IsAnimating() const { return animating_.load(); }
    virtual void LoadImages() = 0;

    // Gestures.
    virtual bool IsInteracting() const;
    bool IsPressed() const { return pressed_.load(); }
    // Completes the running gesture; the element takes new contacts afterwards.
    virtual void CancelInteraction();
    virtual void InitializeGestures();
    virtual void ReleaseGestures();
    const std::shared_ptr<DockableElementGestureRouter>& Router() const { return router_; }

    DoublePoint GetCenter() const;
    void SetFrames(const DoubleRect& dipFrame, const DoubleRect& pixelFrame);
    const DoubleRect& DipFrame() const { return dipFrame_; }
    const DoubleRect& PixelFrame() const { return pixelFrame_; }
    // Half-open on the DIP frame, whatever the visibility.
    bool HitTest(const DoublePoint& point) const;
    // Visible, and within the frame grown by 100 DIPs.
    bool IsNear(const DoublePoint& point) const;
    virtual bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) = 0;
    // Columns and rows; the palette lays out the larger of the two.
    virtual void GetCellCount(bool horizontal, int& columns, int& rows) const;
    // The DIP size of the element's cells.
    void GetExtent(double& width, double& height, bool horizontal, bool large) const;
    // Inside the frame: the text and the frame, true. Otherwise both untouched.
    virtual bool GetToolTip(const DoublePoint& point, std::u16string& text, DoubleRect& area) const;

    // What the router delivers (position in DIPs).
    virtual void OnPointerReleasedByGesture(const DoublePoint& position, std::uint32_t pointerId);
    virtual void OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId, bool duringPointerUp,
                          bool completing) = 0;
    virtual void OnHolding(const platform::HoldingEvent& e, std::uint32_t pointerId, bool completing) = 0;
    virtual void OnRightTapped(const platform::RightTappedEvent& e, std::uint32_t pointerId,
                               bool completing) = 0;

    // Paints the element into its cell (pixels of the palette's picture).
    virtual void Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                      const DockableDrawColors& colors) = 0;

    bool Visible() const { return visible_.load(); }
    void SetVisibleFlag(bool visible);
    void BumpChangeCounter() { changeCounter_.fetch_add(1); }
    const std::u16string& ToolTipText() const { return toolTipText_; }
    const DockableElementOptions& Options() const { return options_; }
    // The palette's group the element is placed in (the palette sets it as it builds).
    IconPaletteGroup PlacementGroup() const { return group_; }
    void SetPlacementGroup(IconPaletteGroup group) { group_ = group; }

  protected:
    const std::shared_ptr<GPUResources>& Hub() const { return hub_; }
    std::shared_ptr<ViewOverlay> Owner() const { return owner_.lock(); }
    void RequestRedraw() const;
    double Dpi() const;

    std::atomic<std::uint32_t> changeCounter_{0};
    std::atomic<std::uint32_t> drawnCounter_{0};
    std::atomic<bool> animating_{false};
    std::atomic<bool> visible_{false};
    std::atomic<bool> pressed_{false};

  private:
    std::weak_ptr<ViewOverlay> owner_;
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<DockableElementGestureRouter> router_;
    DoubleRect dipFrame_;
    DoubleRect pixelFrame_;
    DockableElementOptions options_;
    std::u16string toolTipText_;
    IconPaletteGroup group_ = IconPaletteGroup::Middle;
};

}  // namespace tamborelle
