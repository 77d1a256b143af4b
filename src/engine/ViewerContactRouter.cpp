#include "engine/ViewerContactRouter.h"

#include <mutex>

#include "core/system/KeyState.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerLinks.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/CanvasViewInputLink.h"
#include "view/JournalNavigatorGestureRouter.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// What a canvas view's input asks of the journal viewer: the tool state, the
// touch and pen settings, undo and redo, the cursors, and the consumers of the
// tools for the presses, touch strokes and taps the view hands on.
class ViewerContactRouter::ViewInput final : public CanvasViewInputLink {
  public:
    ViewInput(std::weak_ptr<JournalViewer> viewer, std::weak_ptr<CanvasView> view)
        : viewer_(std::move(viewer)), view_(std::move(view)) {}

    // ---- Tool state ----
    bool IsToolBusy() const override {
        const auto v = viewer_.lock();
        return v && v->IsToolBusy();
    }
    bool CurrentToolAllowsOriginMove() const override {
        const auto v = viewer_.lock();
        const auto tool = v ? v->tools_->GetCurrentTool() : nullptr;
        return !tool || !tool->IsInteracting();
    }
    // During the routing of a press: the tool state chose a tool for it.
    bool HasCurrentTool() const override {
        const auto v = viewer_.lock();
        return v && v->contacts_ && v->contacts_->contactTool_;
    }
    bool HasTemporaryTool() const override {
        const auto v = viewer_.lock();
        return v && v->tools_->TemporaryTool() != nullptr;
    }
    void EndTemporaryTool() override {
        if (const auto v = viewer_.lock()) {
            v->EndTemporaryTool();
        }
    }
    bool IsSpaceKeyDown() const override { return ::tamborelle::IsSpaceKeyDown(); }
    // The pen's eraser end goes to the tool assigned to it, whatever tool is current.
    bool OfferPressToEraserTool(const PointerSample& sample, PointerEventConsumerRef& binding) override {
        const auto v = viewer_.lock();
        const auto view = view_.lock();
        return v && view && v->contacts_ && v->contacts_->BeginEraserContact(*v, *view, sample, binding);
    }
    bool OfferPressToCurrentTool(const PointerSample& sample, PointerEventConsumerRef& binding) override {
        const auto v = viewer_.lock();
        const auto view = view_.lock();
        return v && view && v->contacts_ &&
               BeginToolContact(*v, *view, sample, binding, v->contacts_->contactTool_);
    }
    // Only a paint tool holds a stroke until it can be painted; any other tool
    // would act on a page still changing under the busy one.
    bool OfferPressWhileToolBusy(const PointerSample& sample, PointerEventConsumerRef& binding) override {
        const auto v = viewer_.lock();
        const auto view = view_.lock();
        if (!v || !view || !v->contacts_) {
            return false;
        }
        ToolStateBroker& tools = *v->tools_;
        const std::shared_ptr<ImageTool>& chosen = v->contacts_->contactTool_;
        // The eraser end goes to its own tool unless the tool state put another
        // in place of the current one for this press.
        const bool eraserEnd =
            sample.Data.DeviceKind == PointerDeviceKind::PenEraser &&
            (!chosen || chosen == tools.GetCurrentTool() || chosen == tools.TemporaryTool());
        const std::shared_ptr<ImageTool> tool = eraserEnd ? tools.StylusEraserTool() : chosen;
        if (!tool || !tool->IsPaintTool()) {
            return false;
        }
        return eraserEnd ? v->contacts_->BeginEraserContact(*v, *view, sample, binding)
                         : BeginToolContact(*v, *view, sample, binding, tool);
    }
    PointerEventConsumerRef MakeTouchStrokeConsumer(const PointerSample& sample) override {
        return MakeConsumer(sample);
    }
    PointerEventConsumerRef MakeTapConsumer(const PointerSample& sample) override {
        return MakeConsumer(sample);
    }

    // ---- Touch and pen ----
    bool IsPenAndTouchDevice() const override {
        const auto v = viewer_.lock();
        return v && v->IsPenAndTouchDevice();
    }
    bool PalmRejectionOn() const override {
        const auto v = viewer_.lock();
        return v && v->tools_->PalmRejection();
    }
    bool TouchCanPaint() const override {
        const auto v = viewer_.lock();
        return !v || v->tools_->TouchCanPaint();
    }
    bool StylusCanPaint() const override {
        const auto v = viewer_.lock();
        return !v || v->tools_->StylusCanPaint();
    }
    bool PenDigitizerFound() const override {
        const auto v = viewer_.lock();
        return v && (v->pointerDevices_->HasIntegratedPen() || v->pointerDevices_->HasExternalPen());
    }
    bool IsPenPresent() const override {
        const auto v = viewer_.lock();
        return v && v->pointerDevices_->IsPenPresent();
    }
    bool GestureRotationLocked() const override {
        const auto v = viewer_.lock();
        return v && v->GestureRotationLocked();
    }
    // The viewer keeps no tap-count preference yet.
    bool MultiContactTaps() const override { return true; }

    // ---- Preferences ----
    float ScaleGestureGravityWellStrength() const override {
        const auto v = viewer_.lock();
        return v ? v->prefs_.scaleGravityWellStrength : NullCanvasViewInputLink::kDefaultGravityWellStrength;
    }
    float RotationGestureGravityWellStrength() const override {
        const auto v = viewer_.lock();
        return v ? v->prefs_.rotationGravityWellStrength
                 : NullCanvasViewInputLink::kDefaultGravityWellStrength;
    }
    // Hover haptics are not among the viewer's preferences yet: none.
    bool HoverHapticsEnabled() const override { return false; }
    float CanvasRotationSnappingAngle() const override {
        const auto v = viewer_.lock();
        return v ? v->prefs_.canvasRotationSnappingAngle
                 : NullCanvasViewInputLink::kDefaultRotationSnappingAngle;
    }
    bool TwoFingerTapPerformsUndo() const override {
        const auto v = viewer_.lock();
        return v && v->prefs_.twoFingerTapPerformsUndo;
    }
    bool ThreeFingerTapPerformsRedo() const override {
        const auto v = viewer_.lock();
        return v && v->prefs_.threeFingerTapPerformsRedo;
    }

    // ---- Commands ----
    bool CanUndo() const override {
        const auto v = viewer_.lock();
        return v && v->CanUndo();
    }
    bool CanRedo() const override {
        const auto v = viewer_.lock();
        return v && v->CanRedo();
    }
    void Undo() override {
        if (const auto v = viewer_.lock()) {
            v->Undo();
        }
    }
    void Redo() override {
        if (const auto v = viewer_.lock()) {
            v->Redo();
        }
    }
    void DismissTransientUI() override {
        if (const auto v = viewer_.lock()) {
            v->DismissTransientUI();
        }
    }
    void StopAllCanvasAnimations(bool complete) override {
        if (const auto v = viewer_.lock()) {
            v->StopViewAnimations(complete);
        }
    }
    void RecordGestureTime() override {
        if (const auto v = viewer_.lock()) {
            v->StampActivity();
        }
    }
    void HideCanvasCursors() override {
        if (const auto v = viewer_.lock()) {
            v->HideCanvasCursors();
        }
    }
    void RestoreUIAfterStroke() override {
        if (const auto v = viewer_.lock()) {
            v->RestoreUIAfterStroke();
        }
    }
    void HandlePointerHover(const PointerSample& sample) override {
        if (const auto v = viewer_.lock()) {
            v->HandlePointerHover(sample);
        }
    }

    // ---- Cursors and haptics ----
    void ShowHandToolCursor(const DoublePoint& point) override {
        if (const auto v = viewer_.lock()) {
            v->ShowHandToolCursor(point);
        }
    }
    void ShowZoomToolCursor(const DoublePoint& point, bool zoomOut) override {
        if (const auto v = viewer_.lock()) {
            if (zoomOut) {
                v->ShowZoomToolAlternateCursor(point);
            } else {
                v->ShowZoomToolCursor(point);
            }
        }
    }
    void ShowZoomToolDragCursor(const DoublePoint& point) override {
        if (const auto v = viewer_.lock()) {
            v->ShowZoomToolDragCursor(point);
        }
    }
    void ShowRotateToolCursor(const DoublePoint& point) override {
        if (const auto v = viewer_.lock()) {
            v->ShowRotationToolCursor(point, view_.lock());
        }
    }
    // Pen haptics pass the viewer's gate to the pointer devices; Linux pens give none.
    void PlayCanvasHaptics(std::uint32_t pointerId, float strength) override {
        if (const auto v = viewer_.lock()) {
            v->PlayCanvasHaptics(pointerId, strength);
        }
    }
    void PlayHoverHaptics(std::uint32_t pointerId) override {
        if (const auto v = viewer_.lock()) {
            v->PlayHoverHaptics(pointerId, 1.0f);
        }
    }

  private:
    PointerEventConsumerRef MakeConsumer(const PointerSample& sample) {
        const auto v = viewer_.lock();
        const auto view = view_.lock();
        return v && view ? MakeHeldBackConsumer(*v, *view, sample) : nullptr;
    }

    std::weak_ptr<JournalViewer> viewer_;
    std::weak_ptr<CanvasView> view_;
};

std::shared_ptr<CanvasViewInputLink> ViewerContactRouter::InputFor(const std::shared_ptr<CanvasView>& view) {
    auto link = std::make_shared<ViewInput>(viewer_, view);
    const auto v = viewer_.lock();
    if (v && view == v->mainView_) {
        mainInput_ = link;
    } else {
        magnifierInput_ = link;
    }
    return link;
}

// ---- Routing of a new contact ----

bool ViewerContactRouter::RoutePointerPressed(const PointerSample& sample,
                                              PointerEventConsumerRef& consumer) {
    const auto self = viewer_.lock();
    if (!self) {
        return false;
    }
    JournalViewer& v = *self;
    const PointerSampleData& data = sample.Data;
    v.StampActivity();
    v.shell_->FocusOnCanvas();
    v.HideToolTip();
    v.MakeJournalsReady();
    const bool touchOrIntegratedPen = data.DeviceKind == PointerDeviceKind::TouchScreen ||
                                      (data.DeviceKind == PointerDeviceKind::Pen && data.IsIntegratedDevice);
    if (touchOrIntegratedPen && !v.splashUp_.load()) {
        v.RequestRedraw();
    }
    if (!v.AreJournalsReady()) {
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    const std::shared_ptr<ViewOverlay> overlay = v.FindOverlayForPress(sample);
    const std::shared_ptr<ImageTool> tool =
        v.tools_->SelectToolForContact(sample, v.IsPenAndTouchDevice(), v.IsPenKnown());
    const bool editing = v.CurrentViewMode() == ViewMode::PageEditing;
    // The tools are bound to this viewer and its hub once, when they are made
    // (every press rebinding them would race with the render thread's reads).
    if (overlay && overlay->OnPointerPressed(sample, consumer)) {
        return true;
    }
    v.HideBrushSizePreview();
    if (!editing) {
        // Outside page editing the navigator takes the contacts inside it.
        if (!v.navigator_ || !v.navigator_->State().bounds.Contains(data.Position)) {
            return false;
        }
        v.navigator_->OnPointerPressed(sample, consumer);
        return consumer != nullptr;
    }
    // The page shows before the start-up loads have settled; until they have,
    // only the navigation tools (which draw with the compositing shaders
    // alone) take a contact, a painting tool holds its stroke until the page
    // can be edited, and every other contact is swallowed whole.
    if (!v.StartupResourcesSettled() &&
        !(tool && (IsNavigationToolType(tool->GetToolType()) || tool->IsPaintTool()))) {
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    // A right click with the zoom tool (current, or the temporary tool of Z)
    // offers the zoom levels at the pointer, before the right click's dropper.
    const std::shared_ptr<ImageTool> held =
        v.tools_->TemporaryTool() ? v.tools_->TemporaryTool() : v.tools_->GetCurrentTool();
    if (held && held->GetToolType() == ToolType::Zoom && data.DeviceKind == PointerDeviceKind::Mouse &&
        data.IsRightButtonPressed) {
        v.MakeZoomLevelMenu(data.Position);
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    if (tool && tool->IsPaintTool() && !tool->IsInteracting() && sample.Alt &&
        (sample.Control || sample.Shift)) {
        v.DismissTransientUI();
        // The tool options popup: shown by the tool when it has one.
        if (tool->ShowToolOptions(data.Position, data.Position, false, 0)) {
            consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
            return true;
        }
    }
    if (data.IsRightButtonPressed && !(tool && v.tools_->RightClickEyeDropper())) {
        v.ToggleChrome();
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    if (v.mainView_ && CanvasViewContains(*v.mainView_, data.Position) &&
        BeginViewContact(*v.mainView_, sample, consumer, tool)) {
        return true;
    }
    if (v.magnifierView_ && CanvasViewContains(*v.magnifierView_, data.Position)) {
        return BeginViewContact(*v.magnifierView_, sample, consumer, tool);
    }
    return false;
}

bool ViewerContactRouter::BeginViewContact(CanvasView& view, const PointerSample& sample,
                                           PointerEventConsumerRef& consumer,
                                           const std::shared_ptr<ImageTool>& tool) {
    // The view decides what the contact is; the tool chosen here serves the press.
    contactTool_ = tool;
    const bool taken = view.HandlePointerPressed(sample, consumer);
    contactTool_.reset();
    return taken;
}

bool ViewerContactRouter::BeginToolContact(JournalViewer& viewer, CanvasView& view,
                                           const PointerSample& sample, PointerEventConsumerRef& consumer,
                                           const std::shared_ptr<ImageTool>& tool) {
    if (!tool) {
        return false;
    }
    const ToolContact contact = viewer.MakeToolContact(view, sample);
    if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen ||
        sample.Data.DeviceKind == PointerDeviceKind::OtherTouch) {
        return viewer.tools_->CreateConsumerForTouchContact(contact, consumer, viewer.IsPenKnown());
    }
    const auto color = viewer.CurrentColor();
    if (color && tool->IsPaintTool()) {
        return tool->CreatePointerEventConsumerWithColor(contact, *color, consumer);
    }
    return tool->CreatePointerEventConsumer(contact, consumer);
}

bool ViewerContactRouter::BeginEraserContact(JournalViewer& viewer, CanvasView& view,
                                             const PointerSample& sample,
                                             PointerEventConsumerRef& consumer) const {
    // A tool the tool state put in place of the current one for this press (the
    // navigation of the space key, the right button's dropper) keeps it.
    ToolStateBroker& tools = *viewer.tools_;
    if (contactTool_ && contactTool_ != tools.GetCurrentTool() && contactTool_ != tools.TemporaryTool()) {
        return BeginToolContact(viewer, view, sample, consumer, contactTool_);
    }
    return tools.CreateConsumerForEraserContact(viewer.MakeToolContact(view, sample), consumer);
}

PointerEventConsumerRef ViewerContactRouter::MakeHeldBackConsumer(JournalViewer& viewer, CanvasView& view,
                                                                  const PointerSample& sample) {
    const auto tool =
        viewer.tools_->SelectToolForContact(sample, viewer.IsPenAndTouchDevice(), viewer.IsPenKnown());
    PointerEventConsumerRef consumer;
    BeginToolContact(viewer, view, sample, consumer, tool ? tool : viewer.tools_->GetCurrentTool());
    return consumer;
}

// ---- The wheel ----

void ViewerContactRouter::HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel) {
    const auto self = viewer_.lock();
    if (!self || !self->AreJournalsReady()) {
        return;
    }
    JournalViewer& v = *self;
    v.StampActivity();
    if (v.navigator_) {
        std::lock_guard gpu(v.hub_->Device().GPUMutex());
        v.navigator_->StopAnimation(true);
    }
    v.StopViewAnimations(true);
    PointerSample at;
    at.Data.Position = {wheel.x, wheel.y};
    const std::shared_ptr<ViewOverlay> overlay = v.FindOverlayAtPoint(at);
    if (v.CurrentViewMode() == ViewMode::PageEditing) {
        if (overlay && overlay->HandleWheel(wheel)) {
            return;
        }
        for (const auto& view : {v.mainView_, v.magnifierView_}) {
            if (view && view->HandleMouseWheel(wheel)) {
                return;
            }
        }
    }
    if (v.navigator_ && v.navigator_->GestureRouter()) {
        v.navigator_->GestureRouter()->ProcessMouseWheel(wheel);
    }
}

}  // namespace tamborelle
