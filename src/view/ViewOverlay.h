// ViewOverlay: the base of everything drawn over the canvas rather than by the
// window's markup: the viewer's chrome (app bar, palettes, picker, popups) and
// the drawing aids a canvas view keeps over its page (stencil, masks, symmetry,
// the origin icon and the like). Its owner asks it about presses, hovers,
// wheel steps, taps and two-finger manipulations, sends it the argument-less
// notices of engine changes, and draws it on the render thread.
//
// The base keeps the viewer link, the GPU hub, the frame (DIPs and pixels),
// visibility and UI scale. Hit tests are half-open (left <= x < right, top <=
// y < bottom); IsNear adds kNearMargin DIPs on every side. Each concrete
// overlay follows the render-state protocol: the interface thread publishes a
// snapshot, bumps the change counter and asks for a frame; UpdateRenderState
// and Render drain it on the render thread; NeedsRedraw answers while the
// change counter is ahead of what was drawn or an animation runs.
// Every operation has the least behaviour: nothing is taken, nothing drawn.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/input/PlatformManipulation.h"
#include "platform/input/PlatformPointer.h"

namespace tamborelle {

class GPUContext;
class GPUPixelShader;
class GPUResources;
class ViewTransform;

// What the overlay base itself asks of the viewer; the overlays library's
// OverlayViewerLink adds the services concrete overlays call.
class ViewOverlayHost {
  public:
    virtual ~ViewOverlayHost() = default;
    // The window shows the default arrow cursor.
    virtual void ShowArrowCursor() = 0;
};

// Loads a pixel shader of an overlay from the package through the hub; one that
// does not load posts the shader-failure dialog request and comes back null.
std::shared_ptr<GPUPixelShader> LoadOverlayShader(const GPUResources& hub, const std::string& fileName,
                                                  const std::string& displayName);

class ViewOverlay : public std::enable_shared_from_this<ViewOverlay> {
  public:
    // The overlay's frame grows by this many view pixels on each side for IsNear.
    static constexpr double kNearMargin = 30.0;

    explicit ViewOverlay(std::shared_ptr<GPUResources> hub);
    // The viewer's overlays: the link back to the viewer and the UI scale (DPI / 96).
    ViewOverlay(std::shared_ptr<ViewOverlayHost> viewer, std::shared_ptr<GPUResources> hub, float unused,
                float uiScale);
    virtual ~ViewOverlay();
    ViewOverlay(const ViewOverlay&) = delete;
    ViewOverlay& operator=(const ViewOverlay&) = delete;

    // Device and layout life, interface thread.
    virtual void LoadImages() {}
    virtual void CreateDeviceResources() {}
    virtual void ReleaseDeviceResources() {}
    // DPI / 96 of the output the view is on.
    virtual void DpiChanged(float scale) { scale_ = scale; }
    // The part of the view the overlay may draw into and be hit in (view pixels).
    virtual void SetOverlayRect(const DoubleRect& rect) { overlayRect_ = rect; }
    // Rebuilds the layout or cached content: bumps the change counter, asks for a frame.
    virtual void Refresh();
    // The interface finished starting up (the splash screen went).
    virtual void InterfaceDidBecomeReady() {}
    // The user's hand preference changed: a palette mirrors its layout.
    virtual void HandednessChanged(bool leftHanded) { (void)leftHanded; }
    // Closes the option overlays opened from this overlay's icons.
    virtual void CloseAttachedOverlays() {}

    // Shows or hides the overlay; a frame is asked for when the flag changes.
    virtual void SetVisible(bool visible);
    bool Visible() const { return visible_.load(std::memory_order_acquire); }
    // Hides the overlay for the length of a stroke unless it is in use itself.
    void HideForStroke();
    void RestoreAfterStroke();
    bool HiddenForStroke() const { return hiddenForStroke_; }
    // A stroke began (true) or ended: a canvas overlay draws its shape fainter
    // while the stroke is painted, so that the paint under it shows.
    virtual void SetDimmedForStroke(bool dimmed) { (void)dimmed; }

    // The page moved, turned, zoomed or mirrored under the overlay: when the view's
    // page-to-device matrix or mirror flag differs from the copy the overlay keeps,
    // the copy is renewed and OnCanvasGeometryChanged runs. True when it changed.
    bool HandleCanvasMoved(const ViewTransform& view);

    // The frame the overlay's layout gives it, in DIPs; the pixel frame follows
    // at the UI scale. Both are empty until the first layout.
    void SetFrameDips(const DoubleRect& frame);
    const DoubleRect& GetFrameDips() const { return frameDips_; }
    const DoubleRect& GetFramePixels() const { return framePixels_; }
    float UIScale() const { return uiScale_; }
    virtual void SetGPUResources(const std::shared_ptr<GPUResources>& hub) { hub_ = hub; }
    // The logical DPI changed: the UI scale becomes DPI / 96 and is returned.
    virtual float HandleDpiChanged();
    // Recomputes the frames from the current state and asks for a frame.
    virtual void Layout() { RequestRedraw(); }
    virtual void Invalidate() { Layout(); }
    // Whole-life resources, made once at start-up for every overlay.
    virtual void CreateDeviceIndependentResources() {}
    // False when the overlay could not make what it draws with (a shader that
    // did not load): the frame is then drawn without it.
    virtual bool ReadyToDraw() const { return true; }
    // Every concrete overlay answers true (canvas overlays and the chrome alike).
    virtual bool IsOnCanvasOverlay() const { return false; }

    // Notices of engine changes, sent to every overlay of the viewer's lists.
    virtual void CurrentToolDidChange() {}
    virtual void RefreshToolIcons() {}
    virtual void LayersDidChange() {}
    virtual void CurrentPageDidChange() {}
    virtual void SettingsDidChange() {}
    virtual void IconStatesDidChange() {}
    virtual void ChromeVisibilityDidChange() {}
    virtual void WindowBoundsDidChange() {}
    virtual void HandPreferenceDidChange() {}

    // Pointer input, interface thread. Each answers whether the overlay took it.
    // The point (DIPs) inside the frame; visibility is not consulted.
    virtual bool HitTest(const DoublePoint& point) const;
    // Visible and the sample's position passes HitTest.
    bool HitTestSample(const PointerSample& sample) const;
    // A view point (DIPs) on something of the overlay's that a press would take.
    virtual bool HitTestPoint(const DoublePoint&) const { return false; }
    // The viewer's press and hover searches; both default to HitTestSample.
    virtual bool HitTestPress(const PointerSample& sample) { return HitTestSample(sample); }
    virtual bool HitTestHover(const PointerSample& sample) { return HitTestSample(sample); }
    // A hover the viewer offers: over the overlay the arrow cursor shows and the
    // hover is taken.
    virtual bool OnPointerHover(const PointerSample& sample);
    // A press the overlay takes binds the consumer it makes to the pointer.
    virtual bool OnPointerPressed(const PointerSample&, PointerEventConsumerRef& /*consumer*/) {
        return false;
    }
    virtual bool HandleCanvasHover(const PointerSample&) { return false; }
    virtual bool HandleWheel(const platform::PlatformWheelEvent&) { return false; }
    // The tool tip for the sample and the area it holds for; the base gives none
    // (text and area stay as they were). A non-empty text is shown.
    virtual void GetToolTip(const PointerSample&, std::u16string& /*text*/, DoubleRect& /*area*/) {}
    // The overlay is in an interaction of its own (a handle is being dragged).
    virtual bool IsInteracting() const { return false; }
    // Visible and the point within the frame grown by kNearMargin (half-open).
    virtual bool IsNear(const DoublePoint& point) const;

    // Taps and two-finger manipulations the canvas view offers it.
    // The view's gesture router was made anew: the overlay sets up its own
    // gesture handling again.
    virtual void ConfigureGestures() {}
    virtual bool WantsGestures() const { return false; }
    // Whether it wants them while a touch contact paints.
    virtual bool WantsGesturesWhilePainting() const { return false; }
    virtual bool HitTestTap(const PointerSample&) { return false; }
    virtual bool OnCanvasTapped(const PointerSample&, int /*tapCount*/) { return false; }
    virtual void OnCanvasManipulationStarted(const platform::ManipulationUpdate&) {}
    virtual bool OnCanvasManipulationUpdated(const platform::ManipulationUpdate&) { return false; }
    virtual void OnCanvasManipulationCompleted(const platform::ManipulationUpdate&) {}

    // The overlay's own contacts (see overlays/OverlayGestureRouter.h): the
    // consumers an overlay binds in OnPointerPressed pass the contact's events
    // on to these, and its gesture routers report what they recognise. Each
    // pointer operation may set consumer to null to unbind the pointer.
    virtual bool WantsIntermediatePoints() const { return false; }
    virtual bool OnPointerMoved(const PointerSample&, PointerEventConsumerRef& /*consumer*/) { return false; }
    virtual bool OnPointerHoverMoved(const PointerSample&, PointerEventConsumerRef& /*consumer*/) {
        return false;
    }
    virtual bool OnPointerReleased(const PointerSample&, PointerEventConsumerRef& /*consumer*/) {
        return false;
    }
    // Oldest first.
    virtual bool OnPointerMovedWithIntermediatePoints(const PointerSamples&,
                                                      PointerEventConsumerRef& /*consumer*/) {
        return false;
    }
    virtual bool OnPointerCanceled(const PointerSample&, PointerEventConsumerRef& /*consumer*/) {
        return true;
    }
    virtual bool OnPointerCaptureLost(const PointerSample&, PointerEventConsumerRef& /*consumer*/) {
        return true;
    }
    virtual bool OnPointerExited(const PointerSample&, PointerEventConsumerRef& /*consumer*/) { return true; }

    // Dragging the overlay to a new place: BeginReposition binds a move
    // consumer (or one that swallows the contact) and answers true.
    virtual bool CanBeRepositioned(const PointerSample&) { return false; }
    virtual bool BeginReposition(std::uint32_t /*pointerId*/, PointerDeviceKind /*deviceKind*/,
                                 PointerEventConsumerRef& /*consumer*/) {
        return false;
    }
    virtual void OnRepositionStarted(std::uint32_t /*pointerId*/, PointerEventConsumer& /*consumer*/) {}
    // Movement in DIPs since the previous sample (the first since the press).
    virtual void OnRepositionMoved(const DoublePoint& /*delta*/) {}
    virtual void OnRepositionEnded(std::uint32_t /*pointerId*/) {}

    // Gesture routers: made by InitializeGestures (once the start-up load is
    // done), dropped by ReleaseGestures. CancelInteraction completes the
    // running gestures, whose last events then arrive at the WhileCompleting
    // twins. routerTag tells an overlay's routers apart.
    virtual void InitializeGestures() {}
    virtual void ReleaseGestures() {}
    virtual void CancelInteraction() {}
    // The router's recognizer went idle on a release and the overlay still
    // holds the gesture: OnPointerReleasedByGesture follows.
    virtual bool HoldsGesture(int /*routerTag*/) const { return false; }
    virtual void OnPointerReleasedByGesture(const DoublePoint& /*position*/, int /*routerTag*/,
                                            std::uint32_t /*pointerId*/) {}
    virtual void OnPointerReleasedByGestureWhileCompleting(const DoublePoint& /*position*/, int /*routerTag*/,
                                                           std::uint32_t /*pointerId*/) {}
    virtual void OnManipulationStarted(platform::GestureRecognizer&,
                                       const platform::ManipulationStartedEvent&, bool /*wheel*/,
                                       bool /*touchWithoutContactGeometry*/, int /*routerTag*/) {}
    virtual void OnManipulationStartedWhileCompleting(platform::GestureRecognizer&,
                                                      const platform::ManipulationStartedEvent&,
                                                      bool /*wheel*/, bool /*touchWithoutContactGeometry*/,
                                                      int /*routerTag*/) {}
    virtual void OnManipulationUpdated(platform::GestureRecognizer&, const platform::ManipulationUpdate&,
                                       bool /*wheel*/, bool /*touchWithoutContactGeometry*/,
                                       int /*routerTag*/) {}
    virtual void OnManipulationUpdatedWhileCompleting(platform::GestureRecognizer&,
                                                      const platform::ManipulationUpdate&, bool /*wheel*/,
                                                      bool /*touchWithoutContactGeometry*/,
                                                      int /*routerTag*/) {}
    virtual void OnManipulationCompleted(platform::GestureRecognizer&,
                                         const platform::ManipulationCompletedEvent&, bool /*wheel*/,
                                         bool /*touchWithoutContactGeometry*/, int /*routerTag*/,
                                         std::uint32_t /*pointerId*/) {}
    virtual void OnManipulationCompletedWhileCompleting(platform::GestureRecognizer&,
                                                        const platform::ManipulationCompletedEvent&,
                                                        bool /*wheel*/, bool /*touchWithoutContactGeometry*/,
                                                        int /*routerTag*/, std::uint32_t /*pointerId*/) {}
    virtual void OnTapped(platform::GestureRecognizer&, const platform::TappedEvent&, int /*routerTag*/,
                          std::uint32_t /*pointerId*/) {}
    virtual void OnTappedWhileCompleting(platform::GestureRecognizer&, const platform::TappedEvent&,
                                         int /*routerTag*/, std::uint32_t /*pointerId*/) {}
    virtual void OnHolding(platform::GestureRecognizer&, const platform::HoldingEvent&, int /*routerTag*/,
                           std::uint32_t /*pointerId*/) {}
    virtual void OnHoldingWhileCompleting(platform::GestureRecognizer&, const platform::HoldingEvent&,
                                          int /*routerTag*/, std::uint32_t /*pointerId*/) {}
    virtual void OnRightTapped(platform::GestureRecognizer&, const platform::RightTappedEvent&,
                               int /*routerTag*/, std::uint32_t /*pointerId*/) {}
    virtual void OnRightTappedWhileCompleting(platform::GestureRecognizer&, const platform::RightTappedEvent&,
                                              int /*routerTag*/, std::uint32_t /*pointerId*/) {}

    // Per frame on the render thread: Update drains what the interface thread
    // published, NeedsRedraw asks for another frame, Render draws into the bound target.
    // UpdateRenderState is the viewer's between-frames drain (Update unless overridden).
    virtual void Update() {}
    virtual void UpdateRenderState() { Update(); }
    virtual bool NeedsRedraw() const { return false; }
    virtual void Render(GPUContext&) {}

    std::uint32_t ChangeCounter() const { return changeCounter_.load(std::memory_order_acquire); }
    const DoubleRect& OverlayRect() const { return overlayRect_; }
    float Scale() const { return scale_; }
    const AffineMatrix& PageToDevice() const { return pageToDevice_; }
    bool Mirrored() const { return mirrored_; }

  protected:
    // The geometry follows the view; HandleCanvasMoved has stored the new copy already.
    virtual void OnCanvasGeometryChanged(const ViewTransform&) {}
    void BumpChangeCounter() { changeCounter_.fetch_add(1, std::memory_order_acq_rel); }
    void RequestRedraw() const;
    const std::shared_ptr<GPUResources>& Hub() const { return hub_; }
    const std::shared_ptr<ViewOverlayHost>& Viewer() const { return viewer_; }

  private:
    std::shared_ptr<ViewOverlayHost> viewer_;
    std::shared_ptr<GPUResources> hub_;
    DoubleRect overlayRect_;
    DoubleRect frameDips_;
    DoubleRect framePixels_;
    float uiScale_ = 1.0f;
    AffineMatrix pageToDevice_;
    std::atomic<std::uint32_t> changeCounter_{0};
    std::atomic<bool> visible_{false};
    float scale_ = 1.0f;
    bool mirrored_ = false;
    bool geometryKnown_ = false;
    bool hiddenForStroke_ = false;
};

}  // namespace tamborelle
