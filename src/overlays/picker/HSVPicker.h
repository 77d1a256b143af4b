// HSVPicker: the round colour picker on the canvas. It edits the colour of a
// colour well (the palette's current one), follows the well and the palette
// when others change them, and is drawn by one of four pixel shaders (a hue
// ring around a triangle or a disc, RGB or HSB sliders) into a texture of its
// own, re-rendered only when its state changed and copied every frame. Drags
// on the ring, the slice and the sliders go to the consumers of
// HSVPickerConsumers.h; a press elsewhere on it moves it; Shift, Control, Alt,
// the pen's eraser end or the right button on the slice scrub lightness or
// saturation. Two fingers move and pinch it. Its radius, place, visibility and
// mode are the "HSVPicker" preferences element.
//
// Threads: everything but the render operations runs on the interface thread.
// State changes happen under the picker's own state mutex; colour notifications
// go out after it is released, so a participant that takes another lock (the
// GPU's) cannot deadlock against the render loop, which takes only the hand-over's.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "overlays/OverlayViewerLink.h"
#include "overlays/ShapeOverlayParts.h"
#include "overlays/picker/HSVPickerGeometry.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class ColorPalette;
class ColorWell;
class GPUPixelShader;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class HSVPickerNotifier;
class HSVPaletteNotifier;
class OverlayGestureRouter;

// What the picker asks of the viewer.
class HSVPickerHost {
  public:
    virtual ~HSVPickerHost() = default;
    // The palette whose selected well the picker edits.
    virtual std::shared_ptr<ColorPalette> Palette() const = 0;
    // Picking a colour while the eraser is current goes back to the last paint tool.
    virtual void LeaveEraser() = 0;
    // A finished colour edit, for the page's statistics.
    virtual void CountColorEdit() = 0;
    // The right button on the ring or the frame: the picker's size menu.
    virtual void ShowSizeMenu(const DoublePoint& dips) = 0;
};

// The render hand-over's snapshot.
struct HSVPickerState {
    HSVPickerConstants constants;
    DoubleRect framePixels;
    ColorPickerMode mode = ColorPickerMode::HSBTriangle;
    bool visible = false;
};

class HSVPicker final : public ViewOverlay {
  public:
    static std::shared_ptr<HSVPicker> Make(std::shared_ptr<OverlayViewerLink> viewer,
                                           std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<HSVPickerHost> host);
    HSVPicker(std::shared_ptr<OverlayViewerLink> viewer, std::shared_ptr<GPUResources> hub,
              std::shared_ptr<HSVPickerHost> host);
    ~HSVPicker() override;

    // Colour binding.
    void SetColor(const THSLColor& color, bool notify);
    void SetColorWell(const std::shared_ptr<ColorWell>& well);
    void WriteColorToWell(bool interim);
    void OnWellColorChanged();
    void OnPaletteChanged();
    THSLColor Color() const;
    const std::shared_ptr<ColorWell>& EditedWell() const { return colorWell_; }

    // Mode: refused (false) while a ring, slice or slider drag is under way.
    bool SetMode(ColorPickerMode mode);
    ColorPickerMode Mode() const;
    bool IsIdle() const;

    // Geometry (device pixels unless named DIPs).
    void Layout() override;
    void Invalidate() override { Layout(); }
    void WindowBoundsDidChange() override { Layout(); }
    // The viewer's notices reach the halo's icons too.
    void CurrentToolDidChange() override;
    void CurrentPageDidChange() override;
    void SettingsDidChange() override;
    void IconStatesDidChange() override;
    void ChromeVisibilityDidChange() override;
    float HandleDpiChanged() override;
    void SetVisible(bool visible) override;
    // Moves the centre to centreDips (a never-placed picker is placed there by its first layout).
    void SetCenter(const DoublePoint& centreDips);
    void MoveBy(const DoublePoint& deltaPixels);
    DoublePoint CentreDips() const;
    double OuterRadiusDips() const;
    float RadiusMm() const { return radiusMm_; }
    // Pinching: the radius scaled by factor, kept within what can be drawn.
    void ScaleRadius(double factor);
    // The size menu's choice: the radius in millimetres, kept within what can be drawn.
    void SetRadiusMm(float radiusMm);
    // Opens the size menu at the point (DIPs) through the host, when idle.
    void ShowSizeMenu(const DoublePoint& dips);
    HSVPickerConstants Constants() const;

    // The ring of icons around the picker: shown, laid out, pressed, drawn with it.
    void SetHalo(std::shared_ptr<ViewOverlay> halo);
    const std::shared_ptr<ViewOverlay>& Halo() const { return halo_; }

    // Persistence.
    HSVPickerSettings Settings() const;
    // Applies what was read (the defaults for what was not).
    void ApplySettings(const HSVPickerSettings& settings, bool positionRead);

    // Input.
    bool IsOnCanvasOverlay() const override { return true; }
    bool HitTest(const DoublePoint& point) const override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool IsInteracting() const override;
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;
    bool CanBeRepositioned(const PointerSample&) override { return true; }
    bool BeginReposition(std::uint32_t pointerId, PointerDeviceKind deviceKind,
                         PointerEventConsumerRef& consumer) override;
    void OnRepositionMoved(const DoublePoint& delta) override;
    void OnRepositionEnded(std::uint32_t pointerId) override;
    void InitializeGestures() override;
    void ReleaseGestures() override;
    void CancelInteraction() override;
    // The wheel over the picker moves it up and down (sideways with Shift);
    // with Control it resizes it. Each notch is a manipulation of its own.
    bool HandleWheel(const platform::PlatformWheelEvent& wheel) override;
    bool HoldsGesture(int routerTag) const override;
    void OnPointerReleasedByGesture(const DoublePoint& position, int routerTag,
                                    std::uint32_t pointerId) override;
    void OnManipulationStarted(platform::GestureRecognizer& sender,
                               const platform::ManipulationStartedEvent& args, bool wheel, bool deviceKind5,
                               int routerTag) override;
    void OnManipulationUpdated(platform::GestureRecognizer& sender, const platform::ManipulationUpdate& args,
                               bool wheel, bool deviceKind5, int routerTag) override;
    void OnManipulationCompleted(platform::GestureRecognizer& sender,
                                 const platform::ManipulationCompletedEvent& args, bool wheel,
                                 bool deviceKind5, int routerTag, std::uint32_t pointerId) override;
    void OnTapped(platform::GestureRecognizer& sender, const platform::TappedEvent& args, int routerTag,
                  std::uint32_t pointerId) override;

    // What the drag consumers drive (positions in DIPs).
    void SetHueFromPoint(const DoublePoint& dips, bool interim);
    void DragSliceTo(const DoublePoint& dips, bool interim);
    void SetChannelFromPoint(int channel, const DoublePoint& dips);
    void ScrubTo(const THSLColor& color);
    void EndHueRingDrag(std::uint32_t pointerId);
    void EndSliceDrag(std::uint32_t pointerId);
    void EndSliderDrag(std::uint32_t pointerId, int sliderIndex);
    void CountColorEdit();

    // Device resources and drawing.
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void UpdateRenderState() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;
    // Frames the picker texture was re-rendered (an idle frame renders none).
    std::uint64_t TextureRenders() const { return textureRenders_.load(); }
    // The hook a failed shader reports through (the dialog request by default).
    void SetShaderFailureReporter(std::function<void(const std::string& shaderName)> report) {
        reportShaderFailure_ = std::move(report);
    }

  private:
    // After the halo's layout: a halo reaching above the window's top edge
    // (the grabber, its topmost icon, out of reach) moves the picker down
    // until the halo is inside, the centre staying in the window.
    void KeepHaloInWindow();

    friend class HSVPickerNotifier;
    friend class HSVPaletteNotifier;

    double Dpi() const;
    DoublePoint ToPixels(const DoublePoint& dips) const;
    void UpdateGeometryLocked();
    void PublishLocked();
    void Publish();
    void WriteColorLocked(const THSLColor& color);
    bool SliceDragFromTap(const DoublePoint& dips);
    // A finger's drag on the slice (begun by a tap on it) to a point, written to the well.
    void FingerSliceDragTo(const DoublePoint& dips, bool final);
    void ReleaseTapLock();

    std::shared_ptr<OverlayViewerLink> viewer_;
    std::shared_ptr<HSVPickerHost> host_;
    std::shared_ptr<ColorPalette> palette_;
    std::shared_ptr<ColorWell> colorWell_;
    std::shared_ptr<HSVPickerNotifier> pickerNotifier_;
    std::shared_ptr<HSVPaletteNotifier> paletteNotifier_;
    std::shared_ptr<OverlayGestureRouter> gestureRouter_;
    std::shared_ptr<ViewOverlay> halo_;

    // Interface-thread state, changed under stateMutex_.
    mutable std::recursive_mutex stateMutex_;
    THSLColor color_{0.0f, 1.0f, 0.5f};
    float radiusMm_ = 26.0f;
    ColorPickerMode mode_ = ColorPickerMode::HSBTriangle;
    DoublePoint centreDips_;
    bool placed_ = false;
    HSVPickerConstants constants_;
    DoubleRect framePixels_;
    std::array<double, 2> lastViewSize_{-1.0, -1.0};
    int settingColor_ = 0;
    std::uint32_t hueRingPointer_ = 0;
    std::uint32_t slicePointer_ = 0;
    std::uint32_t movePointer_ = 0;
    std::array<std::uint32_t, 3> sliderPointer_{};
    bool touchGestureActive_ = false;
    bool fingerSliceDrag_ = false;
    bool manipulationDrag_ = false;
    bool manipulationMove_ = false;
    DoublePoint manipulationStart_;
    std::shared_ptr<ColorWell> tapLockWell_;
    std::uint32_t tapLockKinds_ = 0;
    std::u16string tipRing_, tipSlice_, tipMove_;

    // Render side.
    ShapeRenderHandoff<HSVPickerState> handoff_;
    std::mutex renderMutex_;
    std::array<std::shared_ptr<GPUPixelShader>, 4> shaders_;
    std::shared_ptr<GPUShaderConstantBuffer> constantBuffer_;
    ShapeBlockUpload<HSVPickerConstants> upload_;
    std::shared_ptr<GPUTexture2D> texture_;
    bool shadersTried_ = false;
    bool shadersFailed_ = false;
    std::atomic<std::uint64_t> changeCounter_{1};
    std::atomic<std::uint64_t> drawnCounter_{0};
    std::atomic<std::uint64_t> textureRenders_{0};
    std::function<void(const std::string&)> reportShaderFailure_;
};

}  // namespace tamborelle
