// StrokePreviewPopup: the on-canvas popup that shows what the current brush
// preset paints. Holding the current tool's app-bar button or F5 opens it
// just above the app bar. It shows a sample stroke painted by the preset's
// own applicator into a texture of its own, three sliders (size along the
// top, flow on the left, stroke opacity on the right), the tool's presets as
// dots (2 to 16) or a line with a knob (17 or more), a drag strip with a grip
// and, once dragged away, a close box. Dragging the body scrubs size
// (sideways) or flow (up and down); Tab and Shift+Tab step the presets, the
// digit keys set the flow. A locked preset ignores scrubs and digits.
//
// Layout runs on the interface thread and publishes a snapshot holding deep
// copies of the preset and the paper; the render thread repaints the stroke
// only when a snapshot that is not a pure move arrived, and otherwise moves
// the kept textures (a drag runs no applicator work).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brushes/PaperParams.h"
#include "core/color/TRGBColor.h"
#include "overlays/OverlayViewerLink.h"
#include "overlays/strokepreview/StrokePreviewGeometry.h"
#include "overlays/strokepreview/StrokePreviewHost.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "view/LockFreeQueue.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
class OverlayGestureRouter;
}

namespace tamborelle {

class BrushColorApplicator;
class GPUTexture2D;

// What the render thread draws the popup from.
struct StrokePreviewState {
    // Bit 0: the stroke must be painted again (OR-ed over skipped snapshots).
    std::uint64_t changeFlags = 0;
    bool visible = false;
    StrokePreviewLayout layout;
    std::shared_ptr<PaintSpec> preset;  // a copy the render thread owns
    std::shared_ptr<PaperTexture> paper;
    ToolType tool = ToolType::Brush;
    StrokePreviewBackground background = StrokePreviewBackground::Light;
    bool sizeVariationsOff = false;
    bool opacityVariationsOff = false;
    bool locked = false;
    std::string label;  // empty: no value label
};
inline constexpr std::uint64_t kStrokePreviewRepaint = 1;

// What the sample stroke's picture depends on: two states with equal keys
// paint the same pixels.
struct StrokePreviewStrokeKey {
    std::shared_ptr<PaintSpec> preset;  // the snapshot's copy
    bool tipImage = false;
    bool paper = false;
    bool paperImage = false;
    PaperParams paperParams;
    ToolType tool = ToolType::Brush;
    StrokePreviewBackground background = StrokePreviewBackground::Light;
    bool sizeVariationsOff = false;
    bool opacityVariationsOff = false;
    DoubleRect frameInBox;  // the frame, relative to the picture's box
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
StrokePreviewStrokeKey StrokeKeyOf(const StrokePreviewState& state, const DoubleRect& box);
bool SameStroke(const StrokePreviewStrokeKey& a, const StrokePreviewStrokeKey& b);

// The sliders, knobs, dots or line, grip and close box of a layout over a
// clear picture of width x height (the frame's pixel box), and the label when
// there is one. A locked preset dims its knobs.
platform::Canvas2DPixelBuffer PaintStrokePreviewControls(const StrokePreviewState& state, std::int32_t width,
                                                         std::int32_t height);

// The colour circles laid under a colour-mixing preset's stroke.
platform::Canvas2DPixelBuffer PaintStrokePreviewCircles(std::int32_t width, std::int32_t height);

class StrokePreviewPopup final : public ViewOverlay {
  public:
    static std::shared_ptr<StrokePreviewPopup> Make(std::shared_ptr<OverlayViewerLink> viewer,
                                                    std::shared_ptr<GPUResources> hub,
                                                    std::shared_ptr<StrokePreviewHost> host);
    ~StrokePreviewPopup() override;

    // Opens the popup on the current brush tool, docked above the app bar
    // (user-placed at its last place when asked); a second call re-docks it.
    void Show(bool userPlaced = false);
    void SetVisible(bool visible) override;
    bool IsOnCanvasOverlay() const override { return true; }
    float HandleDpiChanged() override;

    void Layout() override;
    void CurrentToolDidChange() override;
    void WindowBoundsDidChange() override;
    void RefreshToolIcons() override { ReloadCurrentPreset(); }
    // The tool's preset or paper changed outside the popup.
    void ReloadCurrentPreset();
    // The current paper changed: an open popup paints its stroke on it again.
    void RefreshPaper();

    bool HitTest(const DoublePoint& point) const override;
    bool HitTestPress(const PointerSample& sample) override;
    bool HitTestHover(const PointerSample& sample) override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerMoved(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerReleased(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerHoverMoved(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerCanceled(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerCaptureLost(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool OnPointerExited(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool BeginReposition(std::uint32_t pointerId, PointerDeviceKind deviceKind,
                         PointerEventConsumerRef& consumer) override;
    void OnRepositionMoved(const DoublePoint& delta) override;
    void OnRepositionEnded(std::uint32_t pointerId) override;
    bool IsInteracting() const override;
    void CancelInteraction() override;
    void InitializeGestures() override;
    void ReleaseGestures() override;
    // A touch that ends without a manipulation (a tap) still ends the interaction.
    bool HoldsGesture(int routerTag) const override;
    void OnPointerReleasedByGesture(const DoublePoint& position, int routerTag,
                                    std::uint32_t pointerId) override;
    void OnPointerReleasedByGestureWhileCompleting(const DoublePoint& position, int routerTag,
                                                   std::uint32_t pointerId) override;
    void OnManipulationStarted(platform::GestureRecognizer&, const platform::ManipulationStartedEvent& args,
                               bool wheel, bool touchWithoutContactGeometry, int routerTag) override;
    void OnManipulationUpdated(platform::GestureRecognizer&, const platform::ManipulationUpdate& args,
                               bool wheel, bool touchWithoutContactGeometry, int routerTag) override;
    void OnManipulationCompleted(platform::GestureRecognizer&,
                                 const platform::ManipulationCompletedEvent& args, bool wheel,
                                 bool touchWithoutContactGeometry, int routerTag,
                                 std::uint32_t pointerId) override;
    void OnManipulationCompletedWhileCompleting(platform::GestureRecognizer& recognizer,
                                                const platform::ManipulationCompletedEvent& args, bool wheel,
                                                bool touchWithoutContactGeometry, int routerTag,
                                                std::uint32_t pointerId) override;
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override;

    // A key while the popup is up: Tab / Shift+Tab step the presets, "0".."9"
    // set the flow. True when taken.
    bool HandleKey(int key, bool shift, bool otherModifiers);
    static constexpr int kKeyTab = 0x09;

    // The value changes (interface thread), as the input uses them.
    bool ScrubSize(double dx);
    bool ScrubAccumulation(double dy);
    void SetValueFromSlider(int slider, double fraction);
    void SetAccumulationFromDigit(int digit);
    void StepPreset(std::ptrdiff_t index);

    // The row of preset icons under the popup (made above this library): it
    // shows, hides, lays out, draws and takes presses with the popup.
    void SetHalo(std::shared_ptr<ViewOverlay> halo);
    const std::shared_ptr<ViewOverlay>& Halo() const { return halo_; }
    // What the halo's icons show and do to the preset and the tool. A locked
    // preset cannot be reverted or have its pressure switches changed.
    bool PresetLocked() const;
    bool CanRevertPreset() const;
    bool CanDuplicatePreset() const;
    bool CanDeletePreset() const;
    bool SizeVariationsOff() const;
    bool OpacityVariationsOff() const;
    void TogglePresetLock();
    void RevertPreset();
    void DuplicatePreset();
    void DeletePreset();
    // The brush editor beside the popup (an unlocked preset only).
    void OpenBrushEditor();
    // The leash and the smoothing: in use, and their settings left of the popup.
    bool LeashInUse() const;
    bool StrokeSmoothingOn() const;
    void OpenLeashSettings();
    void OpenSmoothingSettings();
    void ToggleSizeVariations();
    void ToggleOpacityVariations();
    // Tilt input for every stroke: on unless muted; an unlocked preset only switches it.
    bool TiltInputOn() const;
    void ToggleTiltInput();

    // The background mode of the current tool's preview (0 automatic, 1
    // light, 2 dark, 3 colour circles; 0 without a host). Set, it is the
    // tool's own and the preview lays itself out again; ignored while the
    // popup is itself changing the tool.
    int GetPreviewMode() const;
    void SetPreviewMode(int mode);

    // The "StrokePreview" preferences element's text (written, never read).
    void SaveToXml(std::string& isUserPlaced, std::string& left, std::string& top,
                   std::string& isVisible) const;

    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void UpdateRenderState() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // For tests: the interface side's layout and preset, and how many times
    // the render thread painted the stroke.
    const StrokePreviewLayout& CurrentLayout() const { return layout_; }
    const std::shared_ptr<PaintSpec>& CurrentPreset() const { return preset_; }
    bool UserPlaced() const { return userPlaced_; }
    std::uint32_t StrokeRenders() const { return strokeRenders_.load(); }
    // The stroke texture of the last paint (render thread).
    const std::shared_ptr<GPUTexture2D>& StrokeTexture() const { return strokeTexture_; }
    // Shown each applicator that paints the sample stroke, before it paints
    // (render thread): what it paints can be laid again by the CPU.
    using ApplicatorWatcher = std::function<void(const std::shared_ptr<BrushColorApplicator>&)>;
    void WatchSampleStrokes(ApplicatorWatcher watcher) { applicatorWatcher_ = std::move(watcher); }

  private:
    // Touch on the body goes to the gesture router: one finger scrubs as a
    // pointer does, two pinch the size and turn the tip.
    enum class Interaction { None, Slider, Scrub, PresetScrub, Drag, Touch };
    // The scrub of a press or a one-finger pan by delta (DIPs) from where it began.
    void ScrubBy(const DoublePoint& delta);
    // The pinch's scale and rotation (degrees) since it began.
    void PinchTo(double scale, double rotation);

    StrokePreviewPopup(std::shared_ptr<OverlayViewerLink> viewer, std::shared_ptr<GPUResources> hub,
                       std::shared_ptr<StrokePreviewHost> host);
    double Dpi() const;
    // Takes the current tool's preset; false without a brush tool.
    bool AttachTool();
    void SyncSizeScale();
    // Publishes the layout; moveOnly when only the position changed.
    void Publish(bool moveOnly);
    void ChangeDone();
    DoublePoint FramePoint(const PointerSample& sample) const;
    void EndInteraction();
    bool EndContact(PointerEventConsumerRef& consumer);
    std::string LabelText() const;
    void SelectPresetAt(std::size_t index);

    std::shared_ptr<OverlayViewerLink> link_;
    std::shared_ptr<StrokePreviewHost> host_;
    std::shared_ptr<ViewOverlay> halo_;
    std::shared_ptr<PaintSpec> preset_;
    std::size_t presetIndex_ = 0;
    std::size_t presetCount_ = 0;
    ToolType tool_ = ToolType::None;
    float maximum_ = kStrokePreviewDefaultMaximum;
    std::shared_ptr<OverlayGestureRouter> gestureRouter_;
    DoublePoint manipulationStart_;
    bool panScrub_ = false;
    bool pinch_ = false;
    float pinchSize_ = 0.0f;
    float pinchAngle_ = 0.0f;
    ResponseCurve sizeCurve_;
    std::vector<SizeTick> ticks_;
    AccumulationDigits digits_;
    StrokePreviewLayout layout_;
    bool userPlaced_ = false;
    DoublePoint userOrigin_{100.0, 100.0};

    Interaction interaction_ = Interaction::None;
    int slider_ = 0;
    std::uint32_t pointerId_ = 0;
    DoublePoint pressDips_;
    std::optional<bool> scrubVertical_;
    double scrubOffset_ = 0.0;
    float accumulationAtPress_ = 0.0f;
    bool presetMoved_ = false;
    bool moveOnly_ = false;
    bool busy_ = false;
    std::set<std::string, std::less<>> namedMissing_;
    std::string labels_[3];

    // The background and the sample stroke into strokeTexture_ (render side).
    void PaintSampleStroke(const DoubleRect& box, GPUContext& context);

    LockFreeQueue<StrokePreviewState> queue_;
    bool publishedHidden_ = false;
    std::atomic<std::uint32_t> changeCounter_{1};
    std::atomic<std::uint32_t> drawnCounter_{0};
    std::atomic<std::uint32_t> strokeRenders_{0};
    // Render side (render thread, under the GPU mutex).
    StrokePreviewState render_;
    bool snapshotReceived_ = false;
    bool deviceReady_ = false;
    DoubleRect strokeBox_;
    DoublePoint strokeFrame_;  // the frame's top left (pixels) the pictures were painted for
    // The strokes painted last, newest first: a state painted before (a
    // slider back where it was, a preset stepped back to) shows its kept
    // picture without painting.
    struct KeptStroke {
        StrokePreviewStrokeKey key;
        std::shared_ptr<GPUTexture2D> texture;
    };
    static constexpr std::size_t kKeptStrokes = 6;
    std::vector<KeptStroke> keptStrokes_;
    ApplicatorWatcher applicatorWatcher_;
    std::shared_ptr<GPUTexture2D> strokeTexture_;
    std::shared_ptr<GPUTexture2D> controlsTexture_;
    std::shared_ptr<GPUTexture2D> baseTexture_;
};

}  // namespace tamborelle
