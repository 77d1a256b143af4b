// HideShowChromeOverlay: the small square tab in the lower right corner of
// page editing that slides the chrome (the bars and palettes) out and back
// in. Its chevron points down while the chrome is shown and up while it is
// hidden: two light segments over a dark glow (the chevron shader's picture,
// painted on the CPU into the tab's own texture when the state changes and
// copied each frame). The layout runs on the interface thread and hands its
// state to the render thread by a copy under the state mutex.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "gpu/OverlayShaderBlocks.h"
#include "overlays/OverlayViewerLink.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "platform/threading/LeveledMutex.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUTexture2D;

struct ChromeTabState {
    ChevronConstants constants;
    DoubleRect framePixels;
    DoubleRect drawRect;  // the integer bounds grown by 2 pixels
    bool visible = false;
    bool SameAs(const ChromeTabState& o) const;
};

// The tab's state for a view (DIPs), DPI, render-target size and chrome
// state: the frame, the chevron's three points and its line width.
// The side (DIPs) of the tab's square in the view's lower right corner; a
// palette along the bottom edge ends left of it.
double ChromeTabSideDips(double dpi, double scale = 1.25);
ChromeTabState LayOutChromeTab(double viewWidth, double viewHeight, double dpi, double targetWidth,
                               double targetHeight, bool chromeShown, double scale = 1.25);
// The chevron over its drawing rectangle (premultiplied BGRA): the segments'
// coverage in light grey over a black glow fading out over three pixels.
platform::Canvas2DPixelBuffer PaintChromeTab(const ChromeTabState& state);

class HideShowChromeOverlay final : public ViewOverlay {
  public:
    static std::shared_ptr<HideShowChromeOverlay> Make(std::shared_ptr<OverlayViewerLink> viewer,
                                                       std::shared_ptr<GPUResources> hub);
    HideShowChromeOverlay(std::shared_ptr<OverlayViewerLink> viewer, std::shared_ptr<GPUResources> hub);
    ~HideShowChromeOverlay() override;

    void UpdateLayout();
    void Layout() override { UpdateLayout(); }
    void Invalidate() override { UpdateLayout(); }
    void SetVisible(bool visible) override;
    void ChromeVisibilityDidChange() override { UpdateLayout(); }
    void WindowBoundsDidChange() override { UpdateLayout(); }
    float HandleDpiChanged() override;
    bool IsOnCanvasOverlay() const override { return true; }

    bool HitTest(const DoublePoint& point) const override;
    // The left button toggles the chrome; every press is swallowed.
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;

    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    ChromeTabState PublishedState() const;
    bool ChromeShownAtLayout() const { return chromeShownAtLayout_; }

  private:
    std::shared_ptr<OverlayViewerLink> viewer_;
    std::u16string toolTipText_;
    bool chromeShownAtLayout_ = true;
    std::atomic<bool> published_{false};
    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> stateMutex_;
    ChromeTabState pending_;
    ChromeTabState drawn_;
    std::shared_ptr<GPUTexture2D> texture_;
    std::atomic<std::uint32_t> changeCounter_{1};
    std::atomic<std::uint32_t> drawnCounter_{0};
};

}  // namespace tamborelle
