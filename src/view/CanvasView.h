// CanvasView: the view of the page being edited. It owns the page's placement on
// the screen (a ViewTransform), performs every zoom, rotation, pan, mirror and
// fit of the editor, describes the canvas cursors, and hands snapshots of both
// to the render thread through two single-producer queues, which the render
// thread draws from (CanvasView::Draw, CanvasView::DrawCursors).
//
// Threads: the interface thread calls every operation except the drawing, the
// reads of the queues and UpdateFrame. PostUserZoom, the user-placed-origin
// operations, PostCanvasRotation and CanvasDidMove may be called from any
// thread and post themselves to the interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/color/TRGBColor.h"
#include "core/geometry/AffineMatrix.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "input/PointerEventConsumer.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/threading/LeveledMutex.h"
#include "view/CanvasCursorLayer.h"
#include "view/CanvasGravityWellTarget.h"
#include "view/CanvasGravityWells.h"
#include "view/CanvasOverlayFactory.h"
#include "view/CanvasOverlaySlots.h"
#include "view/CanvasTouchGesture.h"
#include "view/CanvasViewGestureRouter.h"
#include "view/CursorState.h"
#include "view/LockFreeQueue.h"
#include "view/TextElement.h"
#include "view/TextSurface.h"
#include "view/ViewTransform.h"

namespace tamborelle {

class CanvasViewInputLink;
class CanvasViewViewerLink;
class GPUContext;
class GPUCPUTexture2D;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUVertexBuffer;
class JournalAnimator;
class Journal;
class TamborelleDocument;
class ViewOverlay;
struct PointerSample;
struct PageViewDrawParameters;

// What the viewer's frame hands CanvasView::Draw.
struct CanvasDrawInputs {
    std::uint32_t displayRotation = 0;  // 0, 90, 180 or 270
    AffineMatrix deviceTransform;
    std::shared_ptr<GPUContext> context;
    std::shared_ptr<GPUCPUTexture2D> loadingTexture;
    TRGBColor pasteboardColor{0.27f, 0.27f, 0.27f};
    // The display interpolation filter id the page is sampled with (5 the
    // nearest pixel, 1 linear, 2, 7 and 9 cubic; MatteMagnificationForFilter).
    std::int32_t interpolationFilter = 7;
    bool fatBits = false;
    bool tonalFilter = false;
    bool xRay = false;
    float xRayStrength = 0.5f;
    DoublePoint xRayCentre;
    float xRayRadius = 0.0f;
    // When set, the x-ray lens (centre in target pixels, radius) at the view's
    // zoom, in place of xRayCentre and xRayRadius.
    std::function<void(float zoom, DoublePoint& centre, float& radius)> xRayLens;
};

// The page composite request of one frame: what the layer stack is asked to draw.
struct CanvasCompositeRequest {
    DoubleRect pageRect;  // unrotated page, target pixels
    float zoom = 1.0f;
    float rotation = 0.0f;
    std::uint32_t displayRotation = 0;
    bool mirrored = false;
    bool tonalFilter = false;
    bool fatBits = false;
    std::int32_t interpolationFilter = 7;
    DoublePoint xRayCentre{1'000'000.0, 1'000'000.0};
    float xRayRadius = 0.0f;
    float xRayStrength = 0.0f;
};

class CanvasView final : public std::enable_shared_from_this<CanvasView>, public CanvasGravityWellTarget {
    struct Passkey {};

  public:
    using ViewMutex = platform::LeveledRecursiveMutex<platform::LockLevel::View>;
    using RenderStateLockFreeQueue = LockFreeQueue<ViewTransform>;

    // The fixed sizes of the cursors (target pixels) and the margin that keeps a
    // page in view (millimetres).
    static constexpr double kLoupeSize = 220.0;
    static constexpr double kMarginMillimetres = 7.0;
    static constexpr int kQuadVertexBufferCount = 15;
    static constexpr float kPasteboardGrain = 0.1f;
    // The value labels: text size and weight, the padding of the bubble round the
    // text and how far a single-value label sits above its anchor (DIPs), the
    // bubble's opacity, and how far below the middle the combined label sits (a
    // share of the output height).
    static constexpr float kLabelTextSize = 15.0f;
    static constexpr int kLabelTextWeight = 400;
    static constexpr double kLabelPadding = 10.0;
    static constexpr double kLabelLift = 20.0;
    static constexpr float kLabelOpacity = 0.8f;
    static constexpr double kValueLabelDrop = 0.05;
    // The busy spinner's square (DIPs across, a pixel of edge each side) and its ring.
    static constexpr double kSpinnerDips = 60.0;
    static constexpr double kSpinnerInnerShare = 0.7;
    // The leash: half its width in target pixels and its colour (premultiplied).
    static constexpr float kLeashHalfWidth = 1.0f;
    static constexpr std::array<float, 4> kLeashColor{0.0f, 0.0f, 0.0f, 0.75f};
    // Image names of the tool cursors in the hub's texture cache.
    static constexpr const char* kZoomCursorImage = "imageassets/ZD_Icons/ZD_ZoomToolCursor.png";
    static constexpr const char* kRotateCursorImage = "imageassets/ZD_Icons/ZD_RotationToolCursor.png";
    static constexpr const char* kHandCursorImage = "imageassets/ZD_Icons/ZD_HandToolCursor.png";
    static constexpr const char* kPolyEraserImage = "imageassets/PolyEraserRightieIcon.png";
    static constexpr const char* kPolyEraserLeftImage = "imageassets/PolyEraserLeftieIcon.png";

    static std::shared_ptr<CanvasView> Create(std::int32_t id, std::shared_ptr<CanvasViewViewerLink> viewer,
                                              std::shared_ptr<GPUResources> gpuResources);
    CanvasView(Passkey, std::int32_t id, std::shared_ptr<CanvasViewViewerLink> viewer,
               std::shared_ptr<GPUResources> gpuResources);
    ~CanvasView() override;
    CanvasView(const CanvasView&) = delete;
    CanvasView& operator=(const CanvasView&) = delete;

    std::int32_t Id() const { return id_; }
    const std::shared_ptr<GPUResources>& Hub() const { return gpuResources_; }

    // ---- Device and layout ----
    // Under the view mutex.
    void CreateDeviceResources(bool recreate);
    void ReleaseDeviceResources();
    // The viewer lays the view out (DIPs).
    void SetViewRect(const DoubleRect& rect);
    void RefitToViewRect();

    // ---- Page ----
    // With a journal and no page, the journal's first page.
    void SetJournalAndPage(std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page);
    void ResetViewForPage();
    void ResetView();
    const std::shared_ptr<Journal>& CurrentJournal() const { return journal_; }
    const std::shared_ptr<TamborelleDocument>& CurrentPage() const { return page_; }

    // ---- View operations (interface thread; each publishes) ----
    void FillScreen();
    void FitToScreen();
    void Center();
    void ZoomToAroundPoint(float zoom, const DoublePoint& pivot) override;
    void ZoomByAroundPoint(float factor, const DoublePoint& pivot) override;
    void RotateToAroundPoint(float degrees, const DoublePoint& pivot) override;
    void PanBy(const DoublePoint& delta);
    bool TrackPen();
    void SetViewTransform(const ViewTransform& transform);
    void SetMirrored(bool mirrored);
    void SetVisible(bool visible);
    // Any thread.
    void PostUserZoom(float zoom);
    void ScaleAbsCanvasByAndAroundUserPlacedOrigin(float zoom);
    void RotateCanvasByAndAroundUserPlacedOrigin(float degrees);
    void PostCanvasRotation(float degrees);
    void StopAnimation(bool complete);
    void SetAnimator(std::shared_ptr<JournalAnimator> animator) { animator_ = std::move(animator); }

    // ---- Overlays (interface thread) ----
    // The drawing-aid overlays are made through the factory (CreateOverlays) and
    // each kept in its slot; every call visits them in the order that call
    // wants. Overlays added here come after them, in the order they were added.
    void AddOverlay(std::shared_ptr<ViewOverlay> overlay);
    void RemoveOverlay(const std::shared_ptr<ViewOverlay>& overlay);
    void SetOverlayFactory(std::shared_ptr<CanvasOverlayFactory> factory) {
        overlays_.SetFactory(std::move(factory));
    }
    // Points the gravity wells at the view with the viewer's strengths; when the
    // GPU qualifies, makes the symmetry, stencil, frisket and paper-texture
    // overlays that do not exist yet, each given its device resources, the DPI
    // and the view's geometry, and hidden (the paper texture stays shown).
    void CreateOverlays();
    const std::shared_ptr<ViewOverlay>& OverlayIn(CanvasOverlayRole role) const { return overlays_.In(role); }
    // The first overlay whose point hit test takes the view point, in the order
    // transform, symmetry, frisket, stencil, paper texture; null when none does.
    std::shared_ptr<ViewOverlay> OverlayAtPoint(const DoublePoint& viewPoint) const;
    // The first overlay that takes the press, null when none does.
    std::shared_ptr<ViewOverlay> OverlayHitBySample(const PointerSample& sample) const;
    // The stencil and frisket shown or hidden, the choice kept in the page's records.
    void SetStencilVisible(bool visible);
    void SetStencilSnapBehavior(std::int32_t kind);
    void SetFrisketVisible(bool visible);
    // The transform tool's overlay, made over the current page and dropped again
    // under the GPU mutex (the render thread draws it). false when none was made.
    bool BeginTransform();
    // The same with an overlay made by the caller (the transform tool's, over its model).
    bool ShowTransformOverlay(std::shared_ptr<CanvasTransformOverlay> overlay);
    // The transform overlay shown now (interface thread); null without one.
    std::shared_ptr<CanvasTransformOverlay> TransformOverlay() const;
    void EndTransform();
    bool IsTransforming() const;
    // Whether the dial's origin may be dragged now: no touch contact paints or
    // navigates, no touch gesture runs, no overlay is in an interaction of its
    // own, the tools are not busy and the current tool lets it.
    bool CanMoveCanvasOrigin() const;
    bool AnyOverlayInteracting() const;
    // A stroke began or ended: each canvas overlay dims or undims its shape.
    void DimOverlaysForStroke();
    void UndimOverlaysAfterStroke();
    void LoadOverlayImages();

    // ---- Queries ----
    const ViewTransform& Transform() const { return transform_; }
    const DoubleRect& ViewRect() const { return viewRect_; }
    DoublePoint PageCentreInView() const;
    DoublePoint PageToView(const DoublePoint& page) const;
    // The viewer's dial transform origin (the user-placed origin, or the pen)
    // in view DIPs: the two dial entry points above zoom and turn about it.
    DoublePoint DialTransformOriginInView() const;
    DoublePoint RotationPivot() const;
    // false outside the view; samples the page only when the page point moved.
    bool SampleColorAt(const DoublePoint& viewPoint, DoublePoint& last, TRGBColor& colour,
                       std::int32_t& viewId);
    // The touch gesture state the gesture router keeps.
    void SetTouchGestureActive(bool active) { touch_.SetActive(active); }
    // The colour of the value labels' bubbles (the text is black on light
    // bubbles, white on dark ones).
    void SetLabelColor(const TRGBColor& colour);

    // ---- Gravity-well target ----
    float CanvasZoom() const override { return transform_.Zoom(); }
    float CanvasRotation() const override { return transform_.Rotation(); }
    float CanvasMinimumZoom() const override { return transform_.MinZoom(); }
    float CanvasMaximumZoom() const override { return transform_.MaxZoom(); }
    float DisplayDpi() const override;
    std::uint32_t CurrentPageHeight() const override;

    // ---- Publishing ----
    // Interface thread only (returns at once elsewhere).
    void PublishRenderState();
    void CanvasDidMove();
    // Render thread, once per frame when no redraw is pending.
    void UpdateFrame();

    // ---- Cursors (interface thread; points in view DIPs; the cursor layer) ----
    bool ShowZoomCursor(const DoublePoint& point) { return cursors_.ShowZoomCursor(point); }
    bool ShowZoomToolCursor(const DoublePoint& point) { return cursors_.ShowZoomCursor(point); }
    bool ShowZoomToolAlternateCursor(const DoublePoint& point) { return cursors_.ShowZoomCursor(point); }
    bool ShowRotateCursor(const DoublePoint& point) { return cursors_.ShowRotateCursor(point); }
    bool ShowHandCursor(const DoublePoint& point) { return cursors_.ShowHandCursor(point); }
    bool ShowDropperLoupe(const DoublePoint& point, const TRGBColor& colour) {
        return cursors_.ShowDropperLoupe(point, colour);
    }
    bool ShowPenOutline(const DoublePoint& viewPoint, const DoublePoint& pagePoint,
                        const BrushOutlineShape& shape) {
        return cursors_.ShowPenOutline(viewPoint, pagePoint, shape);
    }
    void SetPenOutlineShape(float diameter, float roundness, float third, float angleDegrees) {
        cursors_.SetPenOutlineShape(diameter, roundness, third, angleDegrees);
    }
    void ShowCentreOutline(const BrushOutlineShape& shape) { cursors_.ShowCentreOutline(shape); }
    void ShowPolyEraserIcon(const DoublePoint& point, bool leftHanded = false) {
        cursors_.ShowPolyEraserIcon(point, leftHanded);
    }
    // The stabilizer's leash: its two ends in view DIPs.
    void ShowLeash(const DoublePoint& penEnd, const DoublePoint& brushEnd) {
        cursors_.ShowLeash(penEnd, brushEnd);
    }
    // The rope's length, from the next cursor publication on.
    void SetLeashLength(float millimetres) { cursors_.SetLeashLength(millimetres); }
    // Clears kind bits (the viewer hides cursors this way) and publishes.
    void HideCursors(std::uint8_t kinds) { cursors_.HideCursors(kinds); }
    void ClearCursorImage() { cursors_.ClearCursorImage(); }
    void PublishCursorState() { cursors_.Publish(); }
    const CursorState& Cursor() const { return cursors_.Cursor(); }
    // Change counters of the two hand-overs.
    std::int32_t CursorPublishCount() const { return cursors_.PublishCount(); }
    std::int32_t RenderStatePublishCount() const { return renderStatePublished_.load(); }
    // A published view state has not been drawn yet.
    bool RenderStateDue() const { return renderStatePublished_.load() != renderStateDrawn_.load(); }

    // ---- Render thread ----
    bool Draw(const CanvasDrawInputs& inputs);
    bool DrawCursors(GPUContext& context) { return cursors_.Draw(context); }
    // Before DrawCursors: the pixels its next drawing may change (CanvasCursorLayer).
    std::optional<DoubleRect> CursorChangedPixels() { return cursors_.ChangedPixels(); }
    // The zoom and rotation label in the middle of the view, a little below the
    // centre (drawn while a navigation gesture runs).
    void DrawValueLabel(GPUContext& context);
    // The single-value labels above an anchor point (target pixels), kept inside the view.
    void DrawZoomLabel(const DoublePoint& anchorPixels, float zoom, GPUContext& context);
    void DrawRotationLabel(const DoublePoint& anchorPixels, float degrees, GPUContext& context);
    // The bubble of a single-value label (DIPs): the text's rectangle grown by
    // the label padding, centred across the anchor with its middle 20 DIPs above
    // it, then moved inside the view.
    static DoubleRect AnchoredLabelBubble(const DoubleRect& textRect, const DoublePoint& anchorDips,
                                          const DoubleRect& view);
    // Where the last label's bubble went, in target pixels (render thread).
    const DoubleQuad& LastLabelBubblePixels() const { return lastLabelBubble_; }
    // The busy spinner around a point (target pixels), its arc placed by the
    // gesture clock's seconds.
    void DrawBusySpinner(const DoublePoint& centrePixels, GPUContext& context);
    // The last composite request Draw made (render thread).
    const CanvasCompositeRequest& LastCompositeRequest() const { return lastRequest_; }
    // Pasteboard quads drawn by the last Draw.
    int LastPasteboardQuads() const { return lastPasteboardQuads_; }
    bool PageNotReady() const { return pageNotReady_; }
    bool LastCompositeDrawn() const { return lastCompositeDrawn_; }

    // Unrotated page rectangle in pixels for a transform (exact without rotation).
    static DoubleRect PageRectPixels(const ViewTransform& transform, float dpi);
    // The pasteboard strips around an unrotated page rectangle (none when the
    // page covers the view).
    static int PasteboardQuads(const DoubleRect& page, const DoubleRect& view,
                               std::array<DoubleRect, 4>& quads);
    // The pasteboard around a turned page whose corners (in order round the page)
    // lie at those target pixels: a frame of up to four trapezoids, one for each
    // page edge the view reaches past, reaching one pixel under the page and out
    // beyond the view. None when the page covers the view.
    static int TurnedPasteboardQuads(const DoubleQuad& page, const DoubleRect& view,
                                     std::array<DoubleQuad, 4>& quads);
    // "150.0%" and "90.0°" style value texts.
    static std::u16string ZoomLabelText(float zoom);
    static std::u16string RotationLabelText(float degrees);

    // ---- Input (interface thread; CanvasViewInput.cpp and the touch gesture) ----
    using GestureMode = CanvasTouchGesture::GestureMode;
    static constexpr double kSwipeStepDips = CanvasTouchGesture::kSwipeStepDips;

    // The viewer's answers for input; an empty link puts a NullCanvasViewInputLink in its place.
    void SetInputLink(std::shared_ptr<CanvasViewInputLink> link);
    // The link (a NullCanvasViewInputLink until a viewer sets one).
    CanvasViewInputLink& InputLink() { return Input(); }
    // Seconds on the gesture router's clock.
    double GestureNowSeconds() const { return touch_.NowSeconds(); }
    // Makes the gesture router anew, timed by clock (microseconds; the steady
    // clock when empty), configured for the canvas.
    void RecreateGestureRouter(platform::GestureClock clock = {}) {
        touch_.RecreateGestureRouter(std::move(clock));
    }
    CanvasViewGestureRouter& GestureRouter() { return touch_.Router(); }
    // A new contact on the canvas: the eraser end, a tool's press, or a touch
    // contact of the canvas gesture; true when a consumer was bound.
    bool HandlePointerPressed(const PointerSample& sample, PointerEventConsumerRef& binding);
    // The events of a contact bound to the canvas gesture.
    void GestureContactMoved(const PointerSample& sample) { touch_.ContactMoved(sample); }
    void GestureContactReleased(const PointerSample& sample) { touch_.ContactReleased(sample); }
    void GestureContactCanceled(const PointerSample& sample) { touch_.ContactCanceled(sample); }
    bool HandlePointerHover(const PointerSample& sample);
    void PlayGridHaptics(const PointerSample& sample, bool hovering);
    bool HandleMouseWheel(const platform::PlatformWheelEvent& wheel);
    // Once a frame: advances inertia and ends an idle wheel zoom.
    void TickGestures() { touch_.Tick(); }

    GestureMode CurrentGestureMode() const { return touch_.CurrentMode(); }
    bool TouchGestureActive() const { return touch_.Active(); }
    int TouchContactCount() const { return touch_.ContactCount(); }
    int UndoScrubSteps() const { return touch_.UndoScrubSteps(); }
    bool ShowValueLabel() const { return touch_.ShowValueLabel(); }
    bool OverlayHasManipulation() const { return touch_.OverlayHasManipulation(); }
    std::size_t BufferedTouchSampleCount() const { return touch_.BufferedSampleCount(); }

  private:
    friend class CanvasCursorLayer;
    friend class CanvasTouchGesture;

    bool OnInterfaceThread() const;
    // Runs work now on the interface thread, or posts it there holding a strong
    // reference; the posted work swallows its exceptions.
    template <typename F>
    void RunOnInterfaceThread(F work);
    bool GPUQualifies() const;
    double DpiScale() const;
    float MarginDips() const;
    ViewPlacement Placement() const;
    void PublishAfterViewChange();
    void FitOrFill(bool fill);

    // Gives a newly made overlay the view's device resources, DPI and geometry.
    void PrepareOverlay(ViewOverlay& overlay);
    void NotifyOverlaysCanvasMoved();
    void RefreshOverlayGeometry();
    // The label's text laid out, its bubble filled and the text drawn over it:
    // above the anchor (target pixels) when given, else in the middle of the view.
    struct ValueLabel {
        TextSurface surface;
        TextElement element;
    };
    void DrawLabel(ValueLabel& label, std::u16string text, const DoublePoint* anchorPixels,
                   GPUContext& context);
    // A flat premultiplied fill of a quadrilateral (target pixels).
    void FillQuad(const DoubleQuad& quad, const TRGBColor& colour, float opacity, GPUContext& context);

    bool ReadRenderState();
    void DrawPasteboard(const DoubleRect& page, const TRGBColor& colour, GPUContext& context);
    bool DrawPage(const CanvasDrawInputs& inputs, const DoubleRect& pageRect);
    void DrawLoadingTexture(const CanvasDrawInputs& inputs, const DoubleRect& pageRect);
    // One quad of a cursor shader with its constant block at slot 0, blended over.
    void DrawShaderQuad(const char* shaderName, GPUShaderConstantBuffer* constants, const void* block,
                        std::size_t size, bool uploadWhenChanged, const DoubleRect& rect,
                        GPUContext& context);
    void DrawImage(const std::shared_ptr<GPUCPUTexture2D>& image, const DoubleRect& rect,
                   GPUContext& context);
    // The render target's size in pixels.
    std::array<double, 2> TargetPixels() const;

    std::shared_ptr<GPUResources> gpuResources_;
    const std::int32_t id_;
    std::shared_ptr<CanvasViewViewerLink> viewer_;
    // Written on the interface thread under the mutex; the render thread reads them under it.
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
    DoubleRect viewRect_;
    std::shared_ptr<GPUShaderConstantBuffer> pasteboardConstants_;
    std::array<float, 16> lastPasteboardConstants_{};
    std::array<std::shared_ptr<GPUVertexBuffer>, kQuadVertexBufferCount> quadVertexBuffers_{};
    std::shared_ptr<JournalAnimator> animator_;
    // Changed on the interface thread under the mutex; the render thread reads them under the mutex.
    CanvasOverlaySlots overlays_;
    // The value labels (render thread).
    ValueLabel zoomLabel_;
    ValueLabel rotationLabel_;
    ValueLabel valueLabel_;
    TRGBColor labelColor_{1.0f, 1.0f, 1.0f};
    std::shared_ptr<GPUShaderConstantBuffer> labelConstants_;
    std::shared_ptr<GPUShaderConstantBuffer> spinnerConstants_;
    DoubleQuad lastLabelBubble_{};
    bool compositeNotDrawn_ = true;
    bool compositeWantsRedraw_ = false;
    bool lastCompositeDrawn_ = false;
    bool pageNotReady_ = true;
    std::atomic<std::int32_t> renderStatePublished_{1};
    std::atomic<std::int32_t> renderStateDrawn_{0};
    std::atomic<bool> sizeResourcesReady_{false};
    std::atomic<bool> deviceResourcesReady_{false};
    bool renderStateValid_ = false;
    ViewTransform transform_;
    ViewTransform renderTransform_;
    RenderStateLockFreeQueue renderStateQueue_;
    mutable ViewMutex mutex_;
    CanvasCursorLayer cursors_{*this};
    CanvasCompositeRequest lastRequest_;
    int lastPasteboardQuads_ = 0;

    // ---- Input state (CanvasViewInput.cpp) ----
    const CanvasViewInputLink& Input() const;
    CanvasViewInputLink& Input();

    std::shared_ptr<CanvasViewInputLink> input_;
    CanvasTouchGesture touch_{*this};
    DoublePoint lastHoverPosition_{-1.0e9, -1.0e9};
    std::array<std::int64_t, 2> lastGridCell_{0, 0};
};

}  // namespace tamborelle
