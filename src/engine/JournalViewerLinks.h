// The link objects through which the canvas views, the tools, the brush
// consumers, the pointer handlers and the page's background work reach the
// journal viewer, and the stroke builder that gives the brush tools their paint
// applicator on the current page and their consumer. Each holds the viewer
// weakly: a link outliving the viewer does nothing.
#pragma once

#include <memory>

#include "engine/RendererInputLink.h"
#include "gpu/JournalViewerLink.h"
#include "input/StrokeSmoothingLinks.h"
#include "overlays/OverlayViewerLink.h"
#include "tools/OneShotToolLinks.h"
#include "tools/ToolLinks.h"
#include "view/CanvasViewLinks.h"

namespace tamborelle {

class CanvasView;
class JournalViewer;
class PageStrokeApplicator;
class ViewerSmoothingLink;

// A canvas view as the brush consumers and the stroke filters see it.
class CanvasStrokeView final : public SmoothingCanvasViewLink {
  public:
    explicit CanvasStrokeView(std::shared_ptr<CanvasView> view) : view_(std::move(view)) {}
    int ViewId() const override;
    float Zoom() const override;
    bool IsValid() const override;
    bool IsSuspended() const override { return false; }
    StrokeViewTransform GetViewTransform() const override;
    void SetViewTransform(const StrokeViewTransform& transform) override;
    bool TrackPen() override;
    const std::shared_ptr<CanvasView>& View() const { return view_; }

    // The leash and the cursors (JournalViewerStroke.cpp).
    void SetLeashLength(float millimetres) override;
    void SetLeashAnchor(const DoublePoint& anchor) override;
    void SetLeashDisplayed(bool displayed) override;
    bool IsLeashDisplayed() const override;
    void PublishCursorState() override;
    bool IsBrushCursorShown() const override;
    // This platform has no pen haptics.
    void PlayGridCellHaptics(const PointerSample&) override {}

  private:
    std::shared_ptr<CanvasView> view_;
    DoublePoint leashAnchor_;
};

// Everything the viewer's neighbours need of it, in one forwarder.
// Whether the view is shown and its frame holds the point (left and top edges
// inside, right and bottom edges outside).
bool CanvasViewContains(const CanvasView& view, const DoublePoint& point);

class JournalViewerForwarder final : public CanvasViewViewerLink,
                                     public ToolViewerLink,
                                     public OneShotViewerLink,
                                     public StrokeViewerLink,
                                     public JournalViewerLink {
  public:
    explicit JournalViewerForwarder(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}
    // The viewer itself, for the tools made outside the tools folder (empty once it went).
    std::shared_ptr<JournalViewer> Viewer() const { return viewer_.lock(); }

    // The canvas views.
    bool JournalsNotReady() const override;
    bool StrokesHeld() const override;
    bool AnyJournalLoaded() const override;
    void MakeJournalsReady() override;
    DoublePoint DialTransformOrigin() const override;
    DoublePoint LastPenPagePosition() const override;
    DoublePoint LastPointerPosition() const override;
    bool BrushCursorVisible() const override;
    void StopNavigatorAnimation() override;
    void NotifyConsumersViewChanged(int viewId) override;
    void PostToInterfaceThread(std::function<void()> work) override;

    // The tools.
    bool IsToolBusy() const override;
    bool CanEditCurrentLayer() const override;
    // Strokes begun while the page loads are held and painted once it can be edited.
    bool CurrentPageStillLoading() const override;
    bool HoldsStrokes() const override;
    std::weak_ptr<const void> CurrentPageKey() const override;
    void HoldStroke(std::shared_ptr<HeldStroke> stroke) override;
    std::optional<TRGBColor> PaletteColor() const override;
    void CurrentToolDidChange() override;
    void RefreshToolIcons() override;
    // The shell's held-space state: a contact meanwhile goes to a navigation tool.
    bool IsSpaceKeyDown() const override;
    void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper) override;
    void HideAreaEraserOutline() override;
    void SetArrowCursor() override;
    void UpdateBrushCursor(const BrushCursorRecord& record, const PointerSample& sample) override;
    void ShowBrushSizePreview(const BrushCursorRecord& record, bool integratedPen) override;
    bool IsSelectionControlsPopupOpen() const override;
    // The settings' speed-dial switch of that brush parameter (0 to 11).
    bool IsSpeedDialFlagSet(int kind) const override;
    // No dial adjustment is told to the tools yet.
    int LiveSpeedDialParameter() const override { return 12; }
    // Opens the viewer's stroke preview on the current brush tool.
    bool ShowStrokePreview(const std::shared_ptr<ImageTool>&, const DoublePoint&, const DoublePoint&,
                           int) override;

    // The one-shot tools.
    std::shared_ptr<Journal> CurrentJournal() const override;
    std::uint32_t CurrentPageId() const override;
    // The layer information's switch, read at each press.
    bool PreserveTransparency() const override;
    // Nor a layer lock.
    bool LayerLocked() const override { return false; }
    std::int32_t CurrentSelectionOperation() const override;
    void UpdatePaletteIconStates() override;
    std::shared_ptr<StrokeCanvasViewLink> MainCanvasView() const override;
    std::shared_ptr<StrokeCanvasViewLink> MagnifierCanvasView() const override;
    void ShowDropperLoupe(const DoublePoint& viewPoint, const TRGBColor& color) override;
    void HideDropperLoupe() override;
    void SetCrossCursor() override;
    void EndTemporaryTool() override;
    void HandlePointerHover(const PointerSample& sample) override;
    void RestoreUIAfterStroke() override;
    bool RightClickDropperEnabled() const override;
    ToolType CurrentToolType() const override;
    std::shared_ptr<ColorWell> CurrentColorWell() const override;
    bool ViewContains(const StrokeCanvasViewLink& view, const DoublePoint& viewPoint) const override;
    void SelectLastNonEraserPaintTool() override;

    // The brush consumers.
    std::shared_ptr<EngineTimerLink> EngineTimer() const override { return {}; }

    // The page's background work.
    void ThreadSafeUndoStateDidChange() override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

// What the renderer's pointer, dial and timer handlers reach the viewer
// through. It keeps the viewer's pointer-device manager alive with it.
class ViewerInputLink final : public RendererInputLink {
  public:
    ViewerInputLink(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<PointerDeviceManager> devices)
        : viewer_(std::move(viewer)), devices_(std::move(devices)) {}

    bool RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& binding) override;
    void HandlePointerHover(const PointerSample& sample) override;
    void HandlePointerEntered(const PointerSample& sample) override;
    PointerDeviceManager& PointerDevices() override { return *devices_; }
    void StampActivity() override;
    void ClearStuckInteractions() override;
    void HandlePointerLeft(PointerEventKind kind, bool touch) override;
    void HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel) override;
    void NotifyDialOfPointerEvent() override;
    bool StartupResourcesSettled() const override;
    void MakeJournalsReady() override;
    void TickViewGestures() override;
    void AutoSaveJournals() override;
    void ReleasePagesLeftBehind() override;
    DialMenuSet DialMenus() const override;
    void SetDialContactPlace(const DoublePoint& position, const DoubleRect& bounds) override;
    void HandleDialControlAcquired(bool contact, const DoublePoint& contactDelta) override;
    void HandleDialButtonClicked(bool contact, const DoublePoint& contactDelta) override;
    void HandleDialContactEnded() override;
    void HandleDialScreenContactStarted() override;
    void HandleDialRotationChanged(double degrees, const DoublePoint& contactDelta, bool contact,
                                   bool buttonPressed) override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
    std::shared_ptr<PointerDeviceManager> devices_;
};

// What the tools use of the GPU hub, over the viewer's hub.
class ViewerGraphicsLink final : public ToolGraphicsLink {
  public:
    explicit ViewerGraphicsLink(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}
    float RasterDpi() const override;
    void RequestRedraw() override;
    // The applicator acquires a tip image's texture itself; no tip loader counts uses.
    void AcquireTipTexture(const Uuid&) override {}
    void ReleaseTipTexture(const Uuid&) override {}

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

// The brush strokes: a colour applicator on the current page's current layer
// (its samples taken from view to page coordinates through the view that took
// the contact, JournalViewerStroke.cpp) inside a brush consumer: a smoothing
// consumer over the contact's filter chain when it has one, else a plain one;
// for the pen's eraser end an area-erasing consumer around the smoothing one,
// with an area eraser over the current page's current layer.
class PageStrokeBuilder final : public BrushStrokeBuilder {
  public:
    PageStrokeBuilder(std::weak_ptr<JournalViewer> viewer, std::weak_ptr<JournalViewerForwarder> forwarder);
    std::shared_ptr<StrokeApplicatorLink> CreatePaintApplicator(const BrushStrokeRequest& request) override;
    PointerEventConsumerRef CreateConsumer(BrushConsumerKind kind, const ToolContact& contact,
                                           std::shared_ptr<StrokeToolLink> tool,
                                           std::shared_ptr<StrokeApplicatorLink> applicator,
                                           int hapticKind) override;
    // What the smoothed strokes and the stroke filters ask of the viewer.
    const std::shared_ptr<ViewerSmoothingLink>& Smoothing() const { return smoothing_; }

  private:
    std::weak_ptr<JournalViewer> viewer_;
    std::weak_ptr<JournalViewerForwarder> forwarder_;
    std::shared_ptr<ViewerSmoothingLink> smoothing_;
    // The applicator last made, which the tool hands back with its contact.
    std::weak_ptr<PageStrokeApplicator> lastApplicator_;
};

// What the viewer's overlays call of it.
class ViewerOverlayLink final : public OverlayViewerLink {
  public:
    explicit ViewerOverlayLink(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}
    void ShowArrowCursor() override;
    bool IsToolBusy() const override;
    bool LeftHanded() const override;
    bool PaletteAlongBottomEdge() const override;
    void ToggleChrome() override;
    bool ChromeShown() const override;
    void HideToolTip() override;
    ToolType CurrentToolType() const override;
    bool HasToolOfType(ToolType type) const override;
    void SelectTool(ToolType type) override;
    void SetTemporaryTool(ToolType type) override;
    bool IsBrushToolInUse() const override;
    void AdjustTipRadius(float delta) override;
    void AdjustTipFeather(float delta) override;
    bool IsPenKnown() const override;
    bool UseIndependentTouchTool() const override;
    std::shared_ptr<platform::PopupMenuOperation> ShowPopupMenu(const platform::PopupMenuEntries& entries,
                                                                const DoublePoint& at,
                                                                platform::PopupMenuHandler handler) override;
    std::optional<FingerToolMark> FingerMark() const override;
    std::string ToolIconFile(ToolType type) const override;
    void HandleAppBarMenuCommand(std::int32_t id) override;

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

struct JournalViewerLinks {
    std::shared_ptr<JournalViewerForwarder> forwarder;
    std::shared_ptr<ViewerOverlayLink> overlays;
    std::shared_ptr<ViewerGraphicsLink> graphics;
    std::shared_ptr<PageStrokeBuilder> strokes;
    std::shared_ptr<ViewerInputLink> input;
};

}  // namespace tamborelle
