// SingleDockableIconOverlay: a control that is one icon rather than a
// palette, in a square cell placed by its subclass: the page-turning buttons
// at the two sides of the pages view and the page-selection button in its
// upper right corner. The cell is laid out on the interface thread and
// reaches the render thread in a snapshot; its picture (the icon, on a
// rounded plate for the page-selection button) is painted into a texture of
// its own only when the snapshot or the icon changed, and copied each frame.
// A press the icon does not take (any but the left button) is swallowed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "overlays/dockable/DockableIcon.h"
#include "platform/threading/LeveledMutex.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUTexture2D;

// What the page-turning buttons do.
class PageTurnHost {
  public:
    virtual ~PageTurnHost() = default;
    // At the last page this adds a page.
    virtual void TurnToNextPage() = 0;
    virtual void TurnToPreviousPage() = 0;
    virtual void ShowPageSelection() = 0;
};

// The cell of a single-icon overlay at a DPI with the touch-button scale:
// the icon's edge (5 mm) and the margin around it (2 mm), both scaled, in
// pixels (DPI never below 96); the cell's side in DIPs.
struct SingleIconCellSizes {
    double iconPixels = 0.0;
    double marginPixels = 0.0;
    double sideDips = 0.0;
    double marginDips = 0.0;
};
inline constexpr double kTouchButtonScale = 1.25;
SingleIconCellSizes SingleIconCellSizesFor(double dpi, double scale = kTouchButtonScale);

// What the render thread paints the cell from.
struct SingleIconCellState {
    DoubleRect framePixels;
    std::int32_t textureLeft = 0;
    std::int32_t textureTop = 0;
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    DoubleRect iconRect;  // texture pixels
    bool plate = false;
    bool visible = false;
    std::shared_ptr<DockableIcon> icon;
    DockableDrawColors colors;
    platform::Canvas2DColor plateColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Everything the picture depends on.
    bool SameAs(const SingleIconCellState& o) const;
};

// The cell's picture: the plate (interface grey at 0.8) when asked for, and
// the icon tinted white on a dark interface, black on a light one.
platform::Canvas2DPixelBuffer PaintSingleIconCell(const SingleIconCellState& state);

class SingleDockableIconOverlay : public ViewOverlay {
  public:
    SingleDockableIconOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                              const char* toolTipKey);
    ~SingleDockableIconOverlay() override;

    // Makes the icon (reset, gestures, images), then lays out.
    void Build();
    const std::shared_ptr<DockableIcon>& Icon() const { return icon_; }

    void Layout() override;
    void Invalidate() override { Layout(); }
    void SetVisible(bool visible) override;
    float HandleDpiChanged() override;
    void WindowBoundsDidChange() override { Layout(); }
    void ChromeVisibilityDidChange() override { Layout(); }
    bool IsOnCanvasOverlay() const override { return true; }

    bool HitTest(const DoublePoint& point) const override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    // Only on the icon; the text is this class's own.
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;
    bool IsInteracting() const override;
    void CancelInteraction() override;
    void InitializeGestures() override;
    void ReleaseGestures() override;

    void CreateDeviceResources() override {}
    void ReleaseDeviceResources() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    SingleIconCellState PendingState() const;
    std::uint32_t PictureRenders() const { return pictureRenders_.load(); }

  protected:
    virtual std::shared_ptr<DockableIcon> CreateIcon() = 0;
    // Moves the cell (DIPs, already its size) to its place in a view of that size.
    virtual DoubleRect PositionCell(const DoubleRect& cell, double marginDips, double viewWidth,
                                    double viewHeight) const = 0;
    virtual bool DrawsBackground() const { return false; }

  private:
    std::string toolTipKey_;
    std::u16string toolTipText_;
    std::shared_ptr<DockableIcon> icon_;
    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> mutex_;
    SingleIconCellState pending_;
    SingleIconCellState drawn_;
    std::shared_ptr<GPUTexture2D> texture_;
    std::atomic<std::uint32_t> changeCounter_{1};
    std::atomic<std::uint32_t> drawnCounter_{0};
    std::atomic<std::uint32_t> pictureRenders_{0};
};

// The icon of a single-icon overlay: a tap acts.
class SingleOverlayCommandIcon final : public DockableIcon {
  public:
    SingleOverlayCommandIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                             std::string image, std::u16string toolTipText, std::function<void()> action);
    void ResetInteractionState() override;
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  private:
    std::function<void()> action_;
};

class NextPageOverlay final : public SingleDockableIconOverlay {
  public:
    static std::shared_ptr<NextPageOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<PageTurnHost> pages);
    NextPageOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                    std::shared_ptr<PageTurnHost> pages);

  protected:
    std::shared_ptr<DockableIcon> CreateIcon() override;
    DoubleRect PositionCell(const DoubleRect& cell, double margin, double width,
                            double height) const override;

  private:
    std::shared_ptr<PageTurnHost> pages_;
};

class PreviousPageOverlay final : public SingleDockableIconOverlay {
  public:
    static std::shared_ptr<PreviousPageOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                     std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<PageTurnHost> pages);
    PreviousPageOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                        std::shared_ptr<PageTurnHost> pages);

  protected:
    std::shared_ptr<DockableIcon> CreateIcon() override;
    DoubleRect PositionCell(const DoubleRect& cell, double margin, double width,
                            double height) const override;

  private:
    std::shared_ptr<PageTurnHost> pages_;
};

class ShowPageSelectionPopupOverlay final : public SingleDockableIconOverlay {
  public:
    static std::shared_ptr<ShowPageSelectionPopupOverlay> Make(std::shared_ptr<ViewOverlayHost> host,
                                                               std::shared_ptr<GPUResources> hub,
                                                               std::shared_ptr<PageTurnHost> pages);
    ShowPageSelectionPopupOverlay(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                  std::shared_ptr<PageTurnHost> pages);

  protected:
    std::shared_ptr<DockableIcon> CreateIcon() override;
    DoubleRect PositionCell(const DoubleRect& cell, double margin, double width,
                            double height) const override;
    bool DrawsBackground() const override { return true; }

  private:
    std::shared_ptr<PageTurnHost> pages_;
};

}  // namespace tamborelle
