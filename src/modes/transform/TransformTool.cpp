/*
 * Lifts the current layer of a page into a movable frame and later commits it or puts it back.
 * StartOnCurrentLayer opens the page transform, then stores the journal, the page and a new model
 * together, and both canvas overlays are made on that one model. Changes to the placement come
 * back through the model's callback as page previews. End is the single way out for commit and
 * discard, and it clears the stored state only once the page has accepted the result. A non-null
 * model_ therefore means a transform is open, and most methods test it first.
 */
#include "modes/transform/TransformTool.h"

#include <mutex>
#include <string>

#include "engine/JournalViewer.h"
#include "engine/JournalViewerLinks.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "journal/JournalTransform.h"
#include "journal/TamborelleDocument.h"
#include "modes/selection/SelectionTools.h"
#include "overlays/transform/TransformCanvasOverlay.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/NavigationTools.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"

namespace tamborelle {

namespace {

// The resampling filter of previews and commits: the preference as the viewer
// holds it now, so a change in the settings reaches an open transform.
std::int32_t TransformFilterOf(const std::weak_ptr<JournalViewer>& viewer) {
    // Without a viewer the default of a fresh ViewerPreferenceValues is used, so a filter is
    // available even while the viewer is going away.
    const auto v = viewer.lock();
    return v ? v->Preferences().transformInterpolationFilter
             : ViewerPreferenceValues{}.transformInterpolationFilter;
}

bool IsTouchContact(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::TouchScreen || kind == PointerDeviceKind::OtherTouch;
}

}  // namespace

TransformTool::TransformTool(std::shared_ptr<ToolViewerLink> viewer,
                             std::shared_ptr<ToolGraphicsLink> graphics,
                             std::shared_ptr<JournalViewerForwarder> journalViewer)
    : ImageTool(std::move(viewer), std::move(graphics)), journalViewer_(std::move(journalViewer)) {}

// Null without a forwarder or while the forwarder has no viewer, so callers test the result each
// time instead of keeping it.
std::shared_ptr<JournalViewer> TransformTool::Viewer() const {
    return journalViewer_ ? journalViewer_->Viewer() : nullptr;
}

// Neither commits nor discards. Closing matters because overlays share the model and may outlive
// the tool.
TransformTool::~TransformTool() {
    if (model_) {
        model_->Close();
    }
}

bool TransformTool::IsAvailable() const {
    // A page whose layer is busy (a save, a stroke's end) still takes the
    // tool: nothing is lifted then, and a later press tries again.
    const auto viewer = Viewer();
    return viewer && viewer->IsCurrentPageEditable();
}

void TransformTool::DeactivateLocked(bool) {
    const auto viewer = Viewer();
    if (!viewer || !viewer->Hub()) {
        End(true);
        return;
    }
    // The commit runs under the GPU mutex here, whereas Deactivate calls End without taking it.
    // The local viewer is declared before the guard, so it is still held when the mutex is
    // released.
    std::lock_guard gpu(viewer->Hub()->Device().GPUMutex());
    End(true);
}

bool TransformTool::Activate() {
    // The tool stays current even when nothing could be lifted: a later press retries.
    StartOnCurrentLayer();
    return true;
}

// Only the palette is hidden here. The canvas overlays go when End succeeds, so they stay if the
// layer was busy.
void TransformTool::Deselected() {
    if (const auto viewer = Viewer()) {
        if (const std::shared_ptr<ViewOverlay>& palette =
                viewer->OverlayOf(ViewerOverlayKind::TransformControls)) {
            palette->SetVisible(false);
        }
    }
}

bool TransformTool::StartOnCurrentLayer() {
    // An open transform counts as success, so repeated calls never replace the model or lose its
    // placement.
    if (model_) {
        return true;
    }
    const auto viewer = Viewer();
    if (!viewer) {
        return false;
    }
    const std::shared_ptr<Journal> journal = viewer->CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = viewer->CurrentPage();
    if (!journal || !page) {
        return false;
    }
    TransformGeometryHead head;
    const std::weak_ptr<JournalViewer> weakViewer = viewer;
    // The members are still untouched here, so a busy page or an empty layer leaves the tool
    // without a model and the next press can try again. Opened and Resumed go on alike, with the
    // model built from the head this call was given.
    switch (OpenPageTransform(*journal, page, TransformFilterOf(weakViewer), head)) {
        case PageTransformOpening::Busy:
            platform::DebugOutput::Write("transform: the page is busy, nothing was lifted\n");
            return false;
        case PageTransformOpening::Nothing:
            platform::DebugOutput::Write("transform: the layer is empty and nothing is selected\n");
            return false;
        case PageTransformOpening::Opened:
        case PageTransformOpening::Resumed:
            break;
    }
    // Holding both keeps the transform tied to the page it was opened on, even after the viewer
    // turns to another one.
    journal_ = journal;
    page_ = page;
    std::weak_ptr<Journal> weakJournal = journal;
    std::weak_ptr<TamborelleDocument> weakPage = page;
    // The callback holds weak references because overlays also share the model: a model that
    // lingers there must not keep the journal or page alive. Once either is gone, a preview does
    // nothing.
    model_ = std::make_shared<TransformModel>(
        head, [weakJournal, weakPage, weakViewer](const TransformParameters& placement, bool force) {
            const auto j = weakJournal.lock();
            const auto p = weakPage.lock();
            if (j && p) {
                PreviewPageTransform(*j, p, placement, TransformFilterOf(weakViewer), force);
            }
        });
    ShowOverlays();
    platform::DebugOutput::Write("transform: opened on page " + std::to_string(page->PageId()) + "\n");
    RequestRedraw();
    return true;
}

void TransformTool::End(bool commit) {
    if (!model_) {
        return;
    }
    // The placement the model holds is the one kept, whatever preview came last.
    const TransformParameters placement = model_->Composed();
    const std::shared_ptr<TransformModel> model = model_;
    if (journal_ && page_) {
        // This brings the page to the final placement before it is committed. It runs before a
        // discard too.
        PreviewPageTransform(*journal_, page_, placement, TransformFilterOf(Viewer()), false);
        const bool done =
            commit ? CommitPageTransform(*journal_, page_) : DiscardPageTransform(*journal_, page_);
        // On failure the model, journal and page all stay, so HasPendingWork remains true and a
        // later End can try again. Clearing them earlier would leave the page's open transform
        // with no tool to finish it.
        if (!done) {
            platform::DebugOutput::Write("transform: the layer stayed busy, the transform is still open\n");
            return;
        }
    }
    // Ends a gesture still bound to a pointer: its consumer finds the model closed.
    model->Close();
    // Cleared before the overlays are taken down, so a nested call to End would return at once.
    model_.reset();
    HideOverlays();
    platform::DebugOutput::Write(commit ? "transform: committed\n" : "transform: discarded\n");
    journal_.reset();
    page_.reset();
    RequestRedraw();
}

void TransformTool::ShowOverlays() {
    const auto viewer = Viewer();
    if (!viewer || !model_) {
        return;
    }
    // Pen targets: the handles are drawn and hit larger while a pen is in use.
    const std::weak_ptr<JournalViewer> weak = viewer;
    // The overlay keeps this function, so it captures the viewer weakly and answers false once the
    // viewer is gone.
    const auto largeTargets = [weak] {
        const auto v = weak.lock();
        if (!v) {
            return false;
        }
        PointerDeviceManager& devices = v->PointerDevices();
        // Asked anew at each call, so plugging in a pen takes effect on an open transform. A
        // device with an integrated pen still gets small handles while MouseMode is on.
        return (devices.HasIntegratedPen() || devices.HasExternalPen()) && !devices.MouseMode();
    };
    for (const auto& view : {viewer->MainCanvasView(), viewer->MagnifierCanvasView()}) {
        if (view) {
            // Any earlier overlay is removed first, so a view shows at most the one bound to the
            // current model.
            view->EndTransform();
            view->ShowTransformOverlay(
                TransformCanvasOverlay::Make(view->Hub(), model_, view->Id(), largeTargets));
        }
    }
}

void TransformTool::HideOverlays() {
    const auto viewer = Viewer();
    if (!viewer) {
        return;
    }
    for (const auto& view : {viewer->MainCanvasView(), viewer->MagnifierCanvasView()}) {
        if (view) {
            view->EndTransform();
        }
    }
}

// False declines the contact; true claims it and leaves its consumer in out.
bool TransformTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    const PointerSample& sample = contact.sample;
    if (!viewer_ || viewer_->IsToolBusy() || !sample.Data.IsLeftButtonPressed) {
        return false;
    }
    if (!viewer_->CanEditCurrentLayer()) {
        return false;
    }
    // The result is ignored on purpose: the press that opens the frame doesn't also drag it, and
    // is then panned or swallowed like any other.
    if (!model_) {
        StartOnCurrentLayer();
    }
    // A finger off the handles pans the view it touches; other presses that
    // reach the tool (the retry above) are swallowed.
    if (IsTouchContact(sample.Data.DeviceKind)) {
        std::shared_ptr<CanvasView> view;
        // A contact that doesn't come from a canvas stroke view falls back to the main canvas.
        if (const auto stroke = std::dynamic_pointer_cast<CanvasStrokeView>(contact.view)) {
            view = stroke->View();
        }
        if (const auto viewer = Viewer(); !view && viewer) {
            view = viewer->MainCanvasView();
        }
        if (!view) {
            return false;
        }
        // Set only after a view is found, so a declined contact doesn't leave the tool marked as
        // interacting.
        SetInteracting(true);
        out = std::make_shared<PanToolEventConsumer>(view, shared_from_this(), sample.Data.PointerId,
                                                     sample.Data.DeviceKind);
        // The consumer was created by this very press, so the press is handed over here. It gets a
        // copy of the reference, so whatever it puts in next leaves out unchanged.
        PointerEventConsumerRef next = out;
        out->OnPressed(sample, next);
        return true;
    }
    out = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    return true;
}

// Without an open transform no key is taken, which leaves Enter, digits and arrows to other
// handlers.
bool TransformTool::HandleKey(const platform::AcceleratorKeyRecord& key) {
    if (!model_) {
        return false;
    }
    // Enter keeps the placement as it stands: the frame goes, a press opens a new one.
    if (key.virtualKey == platform::VirtualKey::kReturn && key.NoModifier()) {
        End(true);
        return true;
    }
    // The test is for presence, not value, so the digit 0 counts as well.
    if (const std::optional<int> digit = TransformOpacityDigit(key)) {
        SetLayerOpacityFromDigit(*digit);
        return true;
    }
    if (!ApplyTransformArrowKey(*model_, key)) {
        return false;
    }
    // A flip by key shows on the palette's flip icons.
    if (const auto viewer = Viewer()) {
        viewer->UpdatePaletteIconStates();
    }
    return true;
}

// Works on the page the transform was opened on, not on the viewer's current page.
void TransformTool::SetLayerOpacityFromDigit(int digit) {
    const auto viewer = Viewer();
    if (!journal_ || !page_ || !viewer || !viewer->Hub()) {
        return;
    }
    const std::int64_t layer = journal_->GetCurrentLayerId(page_);
    // Tested before the cast, since -1 would become the largest unsigned 64-bit id.
    if (layer < 0) {
        return;
    }
    const auto id = static_cast<std::uint64_t>(layer);
    const float before = journal_->GetLayerOpacity(id, page_);
    // The digit state is a member so that it lasts between presses, and the time of each press is
    // passed along with the opacity it starts from.
    const float after = digits_.Next(digit, viewer->Hub()->Clock().NowSeconds(), before);
    journal_->SetLayerOpacityWithUndo(id, before, after, page_);
    RequestRedraw();
}

void RegisterModeTools() {
    ToolStateBroker::RegisterToolMaker(
        [](ToolType type, const ToolMakerLinks& links) -> std::shared_ptr<ImageTool> {
            if (type == ToolType::Transform) {
                // The same link object serves as tool link and as forwarder. If it isn't a
                // forwarder no tool is made, as the tool could never reach a viewer.
                const auto forwarder = std::dynamic_pointer_cast<JournalViewerForwarder>(links.viewer);
                if (!forwarder) {
                    return nullptr;
                }
                return std::make_shared<TransformTool>(links.viewer, links.graphics, forwarder);
            }
            return MakeSelectionTool(type, links);
        });
}

}  // namespace tamborelle
