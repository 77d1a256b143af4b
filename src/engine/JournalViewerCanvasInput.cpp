// What a canvas view's input asks of the journal viewer: the tool state, the
// touch and pen settings, undo and redo, the cursors, and the consumers of the
// tools for the presses, touch strokes and taps the view hands on. One link
// serves each view; it holds the viewer and its view weakly.
#include "core/system/KeyState.h"
#include "engine/JournalViewer.h"
#include "input/PointerDeviceManager.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/CanvasViewInputLink.h"

namespace tamborelle {

class JournalViewer::CanvasInput final : public CanvasViewInputLink {
  public:
    CanvasInput(std::weak_ptr<JournalViewer> viewer, std::weak_ptr<CanvasView> view)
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
        return v && v->contactTool_;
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
        return v && view && v->BeginEraserContact(*view, sample, binding);
    }
    bool OfferPressToCurrentTool(const PointerSample& sample, PointerEventConsumerRef& binding) override {
        const auto v = viewer_.lock();
        const auto view = view_.lock();
        return v && view && v->BeginCanvasContact(*view, sample, binding, v->contactTool_);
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

    // ---- Preferences ----
    float CanvasRotationSnappingAngle() const override {
        const auto v = viewer_.lock();
        return v ? v->prefs_.canvasRotationSnappingAngle : CanvasViewInputLink::CanvasRotationSnappingAngle();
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

    // ---- Cursors ----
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

  private:
    // The consumer of the current tool for a press the view makes up or held
    // back (a tap, a touch that turned out to paint).
    PointerEventConsumerRef MakeConsumer(const PointerSample& sample) {
        const auto v = viewer_.lock();
        const auto view = view_.lock();
        PointerEventConsumerRef consumer;
        if (v && view) {
            const auto tool = v->tools_->SelectToolForContact(sample, v->IsPenAndTouchDevice(),
                                                              v->pointerDevices_->IsPenPresent());
            v->BeginCanvasContact(*view, sample, consumer, tool ? tool : v->tools_->GetCurrentTool());
        }
        return consumer;
    }

    std::weak_ptr<JournalViewer> viewer_;
    std::weak_ptr<CanvasView> view_;
};

std::shared_ptr<CanvasViewInputLink> JournalViewer::CanvasInputFor(const std::shared_ptr<CanvasView>& view) {
    auto link = std::make_shared<CanvasInput>(weak_from_this(), view);
    if (view == mainView_) {
        mainInput_ = link;
    } else {
        magnifierInput_ = link;
    }
    return link;
}

bool JournalViewer::BeginViewContact(CanvasView& view, const PointerSample& sample,
                                     PointerEventConsumerRef& consumer,
                                     const std::shared_ptr<ImageTool>& tool) {
    // The view decides what the contact is: the eraser end, the tool's press,
    // or a touch contact of its gesture; the tool chosen here serves the press.
    contactTool_ = tool;
    const bool taken = view.HandlePointerPressed(sample, consumer);
    contactTool_.reset();
    return taken;
}

}  // namespace tamborelle
