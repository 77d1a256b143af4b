// CanvasOriginOverlay: the small icon at the page point the dial zooms and
// turns the canvas about. It follows the view, is drawn while the dial's origin
// is to be shown (or while it is dragged), and a press on it starts a drag that
// moves the origin with the pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/threading/LeveledMutex.h"
#include "view/ViewOverlay.h"
#include "view/ViewTransform.h"

namespace tamborelle {

class GPUCPUTexture2D;

// Where the origin lives and when it may be shown and moved.
class CanvasOriginHost {
  public:
    virtual ~CanvasOriginHost() = default;
    // A page point.
    virtual DoublePoint UserPlacedOrigin() const = 0;
    virtual void SetUserPlacedOrigin(const DoublePoint& page) = 0;
    virtual bool ShouldShowDialTransformOrigin() const = 0;
    virtual bool CanMoveCanvasOrigin() const = 0;
    // The pointer rests on the marker: the cursor that says it can be dragged.
    virtual void ShowMoveCursor() {}
};

class CanvasOriginOverlay final : public ViewOverlay {
  public:
    static constexpr const char* kIconFile = "imageassets/ZD_Icons/ZD_DialRotateOrigin.png";
    // The icon is 6 mm across at the display's DPI (never below 96 per inch).
    static constexpr double kIconMillimetres = 6.0;
    // The routing hit test reaches this far beyond the icon (DIPs).
    static constexpr double kSampleHitMargin = 30.0;
    static constexpr const char* kToolTipKey = "MoveCanvasManuipliationOrigin_Cpp";

    struct Snapshot {
        DoubleRect framePixels;
        bool visible = false;
    };

    static std::shared_ptr<CanvasOriginOverlay> Make(std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<CanvasOriginHost> host);

    // Places the icon on the origin again and publishes it.
    void Layout() override;
    const DoubleRect& FramePixels() const { return framePixels_; }
    const DoubleRect& FrameDips() const { return frameDips_; }
    const ViewTransform& View() const { return view_; }
    // Visible and the view point (DIPs) within half the icon's height of its centre.
    bool HitTestPoint(const DoublePoint& point) const override;
    bool IsDragging() const { return draggingPointer_ != 0; }
    // True while the navigation ring zooms (false while it turns the page);
    // answers whether it changed.
    bool SetZoomFlag(bool zoom) { return std::exchange(zoom_, zoom) != zoom; }
    bool ZoomFlag() const { return zoom_; }
    void DragBegan(std::uint32_t pointerId) { draggingPointer_ = pointerId; }
    void DragEnded(std::uint32_t pointerId);
    std::uint32_t PublishedCount() const { return published_.load(); }
    Snapshot PendingSnapshot() const;

    // ViewOverlay
    void LoadImages() override;
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void DpiChanged(float scale) override;
    void SetVisible(bool visible) override;
    bool HitTestPress(const PointerSample& sample) override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    // On the marker while the origin is shown: the move cursor, and the hover is taken.
    bool OnPointerHover(const PointerSample& sample) override;
    // On the marker: what dragging it does, anchored 2 DIPs about the point.
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;
    bool IsInteracting() const override { return IsDragging(); }
    void Update() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    CanvasOriginOverlay(std::shared_ptr<GPUResources> hub, std::shared_ptr<CanvasOriginHost> host);
    double Dpi() const { return 96.0 * static_cast<double>(Scale()); }
    // Under mutex_: the newest published snapshot becomes the drawn one.
    void TakePending();

    std::shared_ptr<CanvasOriginHost> host_;
    ViewTransform view_;
    DoubleRect framePixels_;
    DoubleRect frameDips_;
    std::uint32_t draggingPointer_ = 0;
    bool zoom_ = true;
    bool publishedInvisible_ = false;

    // Hand-over to the render thread: the newest snapshot wins.
    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> mutex_;
    Snapshot pending_;
    bool hasPending_ = false;
    Snapshot drawn_;
    bool hasDrawn_ = false;
    std::shared_ptr<GPUCPUTexture2D> icon_;
    bool deviceReady_ = false;
    std::atomic<std::uint32_t> published_{0};
    std::atomic<std::uint32_t> drawnCount_{0};
};

// The drag of the origin icon by one pointer: the icon keeps the offset at which
// it was grabbed, and the origin follows it into the page.
class CanvasOriginPositionerEventConsumer final : public PointerEventConsumer {
  public:
    CanvasOriginPositionerEventConsumer(std::shared_ptr<CanvasOriginOverlay> overlay,
                                        std::shared_ptr<CanvasOriginHost> host, std::uint32_t pointerId,
                                        const DoublePoint& iconCentre);
    ~CanvasOriginPositionerEventConsumer() override;

    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;

  private:
    DoublePoint OriginFor(const PointerSample& sample) const;
    bool End(PointerEventConsumerRef& next);

    std::shared_ptr<CanvasOriginOverlay> overlay_;
    std::shared_ptr<CanvasOriginHost> host_;
    std::uint32_t pointerId_;
    DoublePoint iconCentre_;
    DoublePoint grabOffset_;
};

}  // namespace tamborelle
