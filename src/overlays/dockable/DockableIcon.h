// DockableIcon: the palette element that shows one picture, a white-on-clear
// image tinted to the interface's icon colour, the highlight colour when on,
// the disabled colour when disabled. A press inside the circle inscribed in
// its frame starts a gesture; taps, double taps, holds and right taps become
// OnTap, OnMultiTap and OnContextAction. Concrete icons override those and
// IsDisabled / IsOn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "overlays/dockable/DockableUIElement.h"

namespace tamborelle {

// An icon's picture as its coverage: alpha only, since it is tinted.
struct IconPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> alpha;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// The coverage of a package image (GPUResources' image cache); an empty
// picture, and the file named in the debug output, when it cannot be read.
IconPicture LoadIconPicture(GPUResources& hub, const std::string& fileName);

// Paints the picture into cell (pixels of target, premultiplied BGRA) in
// colour, over what is there, bilinearly scaled to the cell.
void PaintIconPicture(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
                      const IconPicture& picture, const platform::Canvas2DColor& colour);

class DockableIcon : public DockableUIElement {
  public:
    // Above this logical DPI the high-resolution picture is drawn.
    static constexpr double kHighResolutionDpi = 150.0;

    DockableIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                 std::string highResImage, std::string lowResImage, std::u16string toolTipText,
                 DockableElementOptions options);

    // Visible false, counters 1 and 0, not pressed. Concrete icons then show
    // themselves (ShowAfterReset).
    void ResetInteractionState() override;
    bool NeedsRedraw() const override;
    void LoadImages() override;
    // The file LoadImages picks at a DPI.
    const std::string& ImageFileFor(double dpi) const;
    // Replaced whole by LoadImages (interface thread) while Draw reads it.
    std::shared_ptr<const IconPicture> Picture() const { return picture_.load(); }

    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    void OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId, bool duringPointerUp,
                  bool completing) override;
    void OnHolding(const platform::HoldingEvent& e, std::uint32_t pointerId, bool completing) override;
    void OnRightTapped(const platform::RightTappedEvent& e, std::uint32_t pointerId,
                       bool completing) override;
    void Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
              const DockableDrawColors& colors) override;

    virtual bool IsDisabled() const { return false; }
    virtual bool IsOn() const { return false; }
    // The picture's scale in its cell at a draw time (seconds): 1 unless it pulses.
    virtual double GetImageScale(double seconds) const {
        (void)seconds;
        return 1.0;
    }
    virtual void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp);
    virtual void OnMultiTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp);
    virtual void OnContextAction(std::uint32_t pointerId, const DoublePoint& position);

    // What the last Draw showed.
    bool DisabledShown() const { return disabledShown_.load(); }
    bool OnShown() const { return onShown_.load(); }

  protected:
    // The shared end of a concrete icon's reset: visible, and a redraw asked.
    void ShowAfterReset();
    // The picture Draw paints (a variety icon's own).
    virtual std::shared_ptr<const IconPicture> DrawnPicture() const { return picture_.load(); }
    const std::string& HighResImage() const { return highResImage_; }
    const std::string& LowResImage() const { return lowResImage_; }

  private:
    std::string highResImage_;
    std::string lowResImage_;
    std::atomic<std::shared_ptr<const IconPicture>> picture_{std::make_shared<const IconPicture>()};
    std::atomic<bool> disabledShown_{false};
    std::atomic<bool> onShown_{true};
};

}  // namespace tamborelle
