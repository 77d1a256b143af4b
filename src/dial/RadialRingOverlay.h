// The base of the rings the dial draws over the canvas while it edits something
// on the page: concentric bands about a centre, a readout box beside them. A
// ring is free (at a place of its own, which the user may drag, 23 % across and
// 30 % down the window at first) or anchored round the on-screen dial. The
// interface thread lays the ring out and publishes a snapshot (newest wins, its
// dirty flag kept over skipped ones, a hidden ring published once); the render
// thread draws the ring into a texture of its own by the ring's pixel shader
// only when a new snapshot came or the pop animation runs, composites it as
// one premultiplied quad, then draws the readout box (0.8 opacity, turned by
// 1 degree) and its text. A ring whose shader does not load posts one dialog
// request per device creation and is not drawn; its hit tests, tool tips and
// drag go on. Each ring kind derives and supplies its layout, its block and
// its texture pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "platform/threading/LeveledMutex.h"
#include "view/TextElement.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUPixelShader;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class RadialPageEditingMenuConduit;

// One band of a ring for hit tests and tool tips (pixels from the centre).
struct RingBand {
    int item = 0;
    double inner = 0.0;
    double outer = 0.0;
    std::u16string text;
};

// What every ring's snapshot holds for the base besides its shader block.
struct RingRenderCommon {
    DoubleRect boundsPixels;
    DoublePoint centrePixels{-10000.0, -10000.0};
    DoublePoint readoutAnchor;  // pixels
    double readoutSpacing = 0.0;
    // A free ring's label box narrower than this (pixels) sits in the ring's
    // hole, centred; 0: always beside the ring.
    double insideLimitPixels = 0.0;
    double scale = 1.0;
    double showTime = -10000.0;
    std::u16string readoutLine;
    std::u16string widestLine;
    TRGBColor controls{0.09f, 0.09f, 0.09f};
    std::int32_t item = 0;
    bool dirty = true;
    bool anchored = false;
    bool visible = false;
};

// The elastic pop of an anchored ring t seconds after it was shown: 0 at 0,
// overshooting, settling at 1.
double RingPopScale(double t);
// The readout box's colours: black text on a light controls colour (red 0.7
// and above), white otherwise.
bool RingReadoutTextIsBlack(const TRGBColor& controls);
// The box (DIPs) for a text of layout size (width, height) placed on the
// readout side: left edge 0.2 spacings left of the anchor (right-handed) or
// right edge 0.2 spacings right of it, centred on the anchor's height, 10 DIPs
// of padding round the text. Anchor and spacing are pixels, scale DPI / 96.
DoubleRect RingReadoutBox(double textWidth, double textHeight, const DoublePoint& centrePixels,
                          const DoublePoint& anchorPixels, double spacingPixels, double scale);
// The box of a ring's label: in the hole, centred on the ring, when the ring
// is free and the box is narrower than common.insideLimitPixels; else beside
// the ring as RingReadoutBox places it.
DoubleRect RingLabelBox(double textWidth, double textHeight, const RingRenderCommon& common);
// The box filled with a colour at 0.8 opacity and turned by 1 degree about the
// ring centre, painted into the pixel rectangle `area` (premultiplied BGRA
// rows): what DrawReadout composites.
platform::Canvas2DPixelBuffer PaintRingReadoutBox(const DoubleRect& boxPixels,
                                                  const DoublePoint& centrePixels, const TRGBColor& color,
                                                  const DoubleRect& area);

// What the last frame drew of a ring's readout (tests compare it with a CPU
// rendition): the upright box and the pixels it may cover, the ring's centre
// it is turned about, the box's fill, the text's grey and line, DPI / 96.
struct RingDrawnReadout {
    DoubleRect boxPixels;
    DoubleRect areaPixels;
    DoublePoint centrePixels;
    TRGBColor fill;
    float textGrey = 0.0f;
    std::u16string line;
    double scale = 1.0;
};

class RadialRingOverlay : public ViewOverlay {
  public:
    // Seconds of the pop animation; frames keep coming a little longer.
    static constexpr double kPopSeconds = 1.0;
    static constexpr double kPopFrameSeconds = 1.1;

    ~RadialRingOverlay() override;

    // DPI / 96 of the hub.
    double Scale() const;

    // The palette beside the ring (the navigator): shown and hidden with it,
    // laid out after it, its presses, tool tips and drawing the ring's.
    void SetNavigator(std::shared_ptr<ViewOverlay> navigator);
    const std::shared_ptr<ViewOverlay>& Navigator() const { return navigator_; }

    // ---- Interface thread ----
    // Recomputes the layout and publishes it (derived rings).
    virtual void UpdateRingState() = 0;
    void Refresh() override;
    void SetVisible(bool visible) override;
    // Where the ring stands while it is free (DIPs), and the anchor round the dial.
    DoublePoint FreePosition() const { return freePosition_; }
    void SetFreePosition(const DoublePoint& dips);
    DoublePoint AnchorPosition() const { return anchorPosition_; }
    // The dial rests at point (DIPs) with the given hole radius (DIPs).
    void SetAnchorPosition(const DoublePoint& point, double holeRadiusDips);
    double AnchorHolePixels() const { return anchorHolePixels_; }
    bool Anchored() const { return anchored_.load(); }
    // The consumers' anchor sync: a change stamps the show time and refreshes.
    void SetAnchored(bool anchored);
    double ShowTime() const { return showTime_.load(); }
    bool IsShowAnimationRunning() const;
    // Moves a free ring by pixels, its centre kept on the render target.
    void MoveBy(const DoublePoint& deltaPixels);
    // A drag step to point (DIPs); tells the conduit. Answers the dragging flag.
    bool DragTo(const DoublePoint& point);
    bool IsDragging() const { return dragging_; }
    // The centre and outer radius (pixels) of the last layout.
    DoublePoint CentrePixels() const { return centrePixels_; }
    double OuterRadiusPixels() const { return outerRadius_; }
    DoublePoint RingCentreDips() const { return {centrePixels_.x / Scale(), centrePixels_.y / Scale()}; }
    const std::vector<RingBand>& Bands() const { return bands_; }
    // The ring was hidden because a stroke came near it.
    bool HiddenByStroke() const { return hiddenByStroke_; }
    void SetHiddenByStroke(bool hidden) { hiddenByStroke_ = hidden; }

    bool HitTest(const DoublePoint& point) const override;
    // Visible and within the frame grown by 30 DIPs.
    bool HitTestWithSlop(const DoublePoint& point) const;
    bool HitTestPress(const PointerSample& sample) override {
        return Visible() && HitTest(sample.Data.Position);
    }
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerMoved(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerReleased(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerCanceled(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerCaptureLost(const PointerSample& sample, PointerEventConsumerRef& consumer) override {
        return OnPointerCanceled(sample, consumer);
    }
    bool OnPointerExited(const PointerSample& sample, PointerEventConsumerRef& consumer) override {
        return OnPointerCanceled(sample, consumer);
    }
    bool IsInteracting() const override { return dragging_; }
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;

    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    float HandleDpiChanged() override;
    // The viewer's notices that change what a ring shows: the readout side,
    // the controls colour, the tool's parameters, the window.
    void HandPreferenceDidChange() override { Refresh(); }
    void SettingsDidChange() override { Refresh(); }
    void RefreshToolIcons() override { Refresh(); }
    void WindowBoundsDidChange() override { HandleDpiChanged(); }
    bool ReadyToDraw() const override;

    // ---- Render thread ----
    bool NeedsRedraw() const override;
    // Takes the newest snapshot; asks for a frame when a shown one is waiting.
    void StepFrame();
    void Render(GPUContext& context) override;
    // The pixels the next frame may change for this ring: what it drew in the
    // last frame and, when it is drawn now (the menu's current ring), what it
    // will draw. Empty when it cannot bound them (popping, not made yet).
    std::optional<DoubleRect> ChangedPixels(bool drawnNow);
    // The frame was drawn without this ring.
    void NoteNotDrawn();

    // What was done (benchmarks and tests): ring passes, block uploads, texture
    // allocations, composites.
    std::uint64_t RingPasses() const { return ringPasses_.load(); }
    std::uint64_t Composites() const { return composites_.load(); }
    std::uint64_t TextureAllocations() const { return textureAllocations_.load(); }
    RingDrawnReadout LastDrawnReadout() const;

  protected:
    RadialRingOverlay(std::shared_ptr<GPUResources> hub, RadialPageEditingMenuConduit* conduit,
                      std::string shaderFile, std::string shaderName);

    // The free position clamped into the window (DIPs).
    DoublePoint ClampedFreePosition() const;
    // Derived layouts report their result here before publishing.
    void SetLayoutResult(const DoublePoint& centrePixels, double outerRadius, const DoubleRect& framePixels,
                         std::vector<RingBand> bands);
    // Fills the common part of a snapshot from the overlay's own state.
    void FillCommon(RingRenderCommon& common) const;
    // Interface thread only: a snapshot is published when shown, or once
    // after hiding. Answers whether the derived ring should push it.
    bool BeginPublish();
    void EndPublish();
    // The render thread's copy: derived rings keep it and take the newest
    // snapshot into it (under the overlay mutex).
    virtual bool TakeSnapshot() = 0;
    virtual RingRenderCommon& RenderCommon() = 0;
    // Draws the ring texture (the derived ring's pass over `texture`, whose
    // top-left is dest's), under the overlay mutex.
    virtual void RenderRingTexture(GPUContext& context, GPUTexture2D& texture, const DoubleRect& dest,
                                   GPUPixelShader& shader, GPUShaderConstantBuffer& constants) = 0;
    virtual std::size_t ConstantBlockBytes() const = 0;
    // A right-button press on the ring at point (DIPs); answers whether the
    // ring acted on it (nothing by default: the press is swallowed).
    virtual bool OnSecondaryPress(const DoublePoint& point) {
        (void)point;
        return false;
    }
    // The block changed and must go up again (new buffer, lost device).
    virtual void ForgetUploadedBlock() = 0;
    void CountRingPass() { ++ringPasses_; }

    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> mutex_;

  private:
    void RenderRing(GPUContext& context);
    // Asks for the frame a change of the ring needs.
    void RequestRingFrame() const;
    bool NavigatorHit(const DoublePoint& point) const;
    // The ring texture's place, and the readout box and the pixels it covers
    // (empty without a readout), for the snapshot in common.
    static DoubleRect RingTextureRect(const RingRenderCommon& common);
    DoubleRect ReadoutArea(const RingRenderCommon& common, DoubleRect& boxPixels);
    DoubleRect NavigatorPixels() const;
    void DrawReadout(GPUContext& context, const RingRenderCommon& common);
    void EndDrag(PointerEventConsumerRef& consumer);

    RadialPageEditingMenuConduit* conduit_;
    std::shared_ptr<ViewOverlay> navigator_;
    std::string shaderFile_;
    std::string shaderName_;
    DoublePoint freePosition_;
    DoublePoint anchorPosition_;
    DoublePoint anchorOffset_;
    double anchorHolePixels_ = 0.0;
    std::atomic<bool> anchored_{false};
    std::atomic<double> showTime_{-10000.0};
    bool dragging_ = false;
    std::uint32_t dragPointer_ = 0;
    DoublePoint lastDragPixels_;
    bool hiddenByStroke_ = false;
    bool hiddenPublished_ = false;
    DoublePoint centrePixels_{-10000.0, -10000.0};
    double outerRadius_ = 0.0;
    std::vector<RingBand> bands_;

    std::atomic<std::uint32_t> publishedCount_{1};
    std::atomic<std::uint32_t> renderedCount_{0};
    std::atomic<bool> created_{false};
    std::atomic<bool> received_{false};
    std::atomic<bool> shaderMissing_{false};
    std::atomic<std::uint64_t> ringPasses_{0};
    std::atomic<std::uint64_t> composites_{0};
    std::atomic<std::uint64_t> textureAllocations_{0};

    // Render thread, under mutex_.
    std::shared_ptr<GPUPixelShader> shader_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
    std::shared_ptr<GPUTexture2D> ringTexture_;
    std::shared_ptr<GPUTexture2D> boxTexture_;
    DoubleRect boxTextureArea_;
    DoubleRect boxTextureBox_;
    // What the last frame drew of the ring, its readout and its navigator.
    DoubleRect lastDrawn_;
    RingDrawnReadout lastReadout_;
    TextElement readoutText_;
    TextElement readoutMeasure_;
};

}  // namespace tamborelle
