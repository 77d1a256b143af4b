// The viewer's links to its canvas views, tools, consumers and pointer handlers.
#include "engine/JournalViewerLinks.h"

#include <algorithm>
#include <iterator>

#include "core/color/ColorPalette.h"
#include "core/system/KeyState.h"

#include "engine/JournalViewer.h"
#include "engine/StrokePreviewLinks.h"
#include "gpu/GPUResources.h"
#include "input/BaseBrushEventConsumer.h"
#include "input/PointerDeviceManager.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/VirtualCPUGPUImage.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/Dispatcher.h"
#include "tools/BaseBrushTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {
namespace {

// Copies the view's placement into a separate record, so a pan or zoom made later does not show in
// one already handed out. Of the page size the width alone is carried over, and valid is set last
// to mark the record as filled from a real view.
StrokeViewTransform ToStrokeTransform(const ViewTransform& t) {
    StrokeViewTransform s;
    s.viewToPage = t.ViewToPage();
    s.rotation = t.Rotation();
    s.zoom = t.Zoom();
    s.pageWidth = t.PageSize().width;
    s.mirrored = t.Mirrored();
    s.valid = true;
    return s;
}

}  // namespace

// ---- CanvasStrokeView ----

int CanvasStrokeView::ViewId() const {
    // view_ is dereferenced without a null check throughout this class. The forwarder keeps to
    // that precondition by building a link only once it has found the canvas view to be non-null.
    return view_->Id();
}

float CanvasStrokeView::Zoom() const {
    return view_->Transform().Zoom();
}

bool CanvasStrokeView::IsValid() const {
    // Validity follows the journal, not the page. Once SetCurrentJournal has given the main view a
    // null journal, a link to that view reads as invalid although the view itself still exists.
    return view_->CurrentJournal() != nullptr;
}

StrokeViewTransform CanvasStrokeView::GetViewTransform() const {
    // Taken afresh from the canvas view at every call, so a caller that needs the present
    // placement asks again instead of keeping an earlier result.
    return ToStrokeTransform(view_->Transform());
}

void CanvasStrokeView::SetViewTransform(const StrokeViewTransform&) {
    // The consumers give back the transform they took; the canvas view keeps
    // its own placement, so there is nothing to restore.
}

bool CanvasStrokeView::TrackPen() {
    return view_->TrackPen();
}

// ---- JournalViewerForwarder ----

#define WITH_VIEWER(fallback)           \
    const auto viewer = viewer_.lock(); \
    if (!viewer) {                      \
        return fallback;                \
    }

bool JournalViewerForwarder::JournalsNotReady() const {
    // The macro declares a local shared pointer named viewer, which keeps the viewer alive until
    // the method returns. A viewer already gone gives the fallback, here true, so that callers go
    // on waiting instead of working with journals that no longer exist.
    WITH_VIEWER(true);
    return !viewer->AreJournalsReady();
}

bool JournalViewerForwarder::StrokesHeld() const {
    // Page editing may be entered as soon as the basic and compositing shaders are ready, before
    // papers, tips and presets have loaded. The settled test covers that gap, and HoldsStrokes on
    // the viewer adds its own reasons. With the viewer gone nothing is held.
    WITH_VIEWER(false);
    return !viewer->StartupResourcesSettled() || viewer->HoldsStrokes();
}

bool JournalViewerForwarder::AnyJournalLoaded() const {
    WITH_VIEWER(false);
    // Goes by the number of journals in the list, so it can be true while no journal is current
    // yet.
    return viewer->Journals().CountJournals() > 0;
}

void JournalViewerForwarder::MakeJournalsReady() {
    // An empty macro argument turns the fallback into a plain return, which is the form the void
    // methods use. The readiness pass then runs on the calling thread: unlike
    // ThreadSafeMakeJournalsReady, nothing here moves it to the interface thread.
    WITH_VIEWER();
    viewer->MakeJournalsReady();
}

DoublePoint JournalViewerForwarder::DialTransformOrigin() const {
    WITH_VIEWER({});
    return viewer->GetDialTransformOrigin();
}

DoublePoint JournalViewerForwarder::LastPenPagePosition() const {
    WITH_VIEWER({});
    return viewer->LastHoverPagePosition();
}

DoublePoint JournalViewerForwarder::LastPointerPosition() const {
    WITH_VIEWER({});
    return viewer->LastHoverPosition();
}

bool JournalViewerForwarder::BrushCursorVisible() const {
    WITH_VIEWER(false);
    return viewer->Preferences().brushCursorVisible;
}

void JournalViewerForwarder::StopNavigatorAnimation() {
    WITH_VIEWER();
    // The viewer may have no navigator view, as its own methods allow for too, and then there is
    // no animation to stop.
    if (const auto navigator = viewer->Navigator()) {
        navigator->StopAnimation(true);
    }
}

void JournalViewerForwarder::NotifyConsumersViewChanged(int viewId) {
    WITH_VIEWER();
    viewer->PointerDevices().NotifyConsumersViewChanged(viewId);
}

void JournalViewerForwarder::PostToInterfaceThread(std::function<void()> work) {
    // Neither the viewer nor this link is captured here, so the work must guard its own
    // references, as ThreadSafeUndoStateDidChange does with a weak pointer. Without an interface
    // dispatcher the work is dropped and the caller is not told.
    if (const auto dispatcher = platform::Dispatcher::Interface()) {
        dispatcher->Post(platform::DispatchPriority::High, std::move(work));
    }
}

bool JournalViewerForwarder::IsToolBusy() const {
    WITH_VIEWER(false);
    return viewer->IsToolBusy();
}

bool JournalViewerForwarder::CanEditCurrentLayer() const {
    WITH_VIEWER(false);
    // Journal and page are held as shared pointers for the whole method, so neither can be freed
    // during the wait below if another thread makes something else current. That wait can block
    // the calling thread while a save is running.
    const auto journal = viewer->CurrentJournal();
    const auto page = viewer->CurrentPage();
    if (!journal || !page) {
        return false;
    }
    // A save holds the page until it has taken its images' pixels, and again
    // while it writes the undo store; a press in that time waits for it rather
    // than being dropped (or, let through between the two, painting nothing).
    journal->WaitWhileSaving(
        page, [&] { return page->IsReadyForEditing() && journal->IsCurrentLayerEditable(page); });
    // Worked out anew after the wait instead of taken from it, because the end of a save does not
    // by itself make the layer editable. The viewer's own test of the current page is added here
    // and is not part of the wait's condition.
    return viewer->IsCurrentPageEditable() && journal->IsCurrentLayerEditable(page);
}

bool JournalViewerForwarder::CurrentPageStillLoading() const {
    WITH_VIEWER(false);
    return viewer->CurrentPageStillLoading();
}

bool JournalViewerForwarder::HoldsStrokes() const {
    WITH_VIEWER(false);
    // Narrower than StrokesHeld: start-up loading is left out, so this can be false while
    // StrokesHeld is still true.
    return viewer->HoldsStrokes();
}

std::weak_ptr<const void> JournalViewerForwarder::CurrentPageKey() const {
    WITH_VIEWER({});
    // The key identifies the page without keeping it in memory: the shared pointer made here is
    // temporary and the caller receives a weak one. It is empty when there is no current page, and
    // it expires once the page's last owner lets go.
    return std::shared_ptr<const void>(viewer->CurrentPage());
}

void JournalViewerForwarder::HoldStroke(std::shared_ptr<HeldStroke> stroke) {
    WITH_VIEWER();
    // Ownership of the reference moves on to the viewer. If the viewer has gone, the argument is
    // released on return and the stroke is not painted.
    viewer->HoldStroke(std::move(stroke));
}

std::optional<TRGBColor> JournalViewerForwarder::PaletteColor() const {
    WITH_VIEWER(std::nullopt);
    return viewer->CurrentColor();
}

void JournalViewerForwarder::CurrentToolDidChange() {
    WITH_VIEWER();
    viewer->CurrentToolDidChange();
}

void JournalViewerForwarder::RefreshToolIcons() {
    WITH_VIEWER();
    viewer->RefreshToolIcons();
}

bool JournalViewerForwarder::IsSelectionControlsPopupOpen() const {
    WITH_VIEWER(false);
    return viewer->IsSelectionControlsPopupOpen();
}

bool JournalViewerForwarder::IsSpeedDialFlagSet(int kind) const {
    WITH_VIEWER(false);
    const std::vector<bool>& flags = viewer->Preferences().speedDialOptions;
    // The saved list may be shorter than the kinds asked for, and a kind outside it reads as
    // switched off. With three flags, kind 2 reads the last one, while 3 and -1 both give false.
    return kind >= 0 && static_cast<std::size_t>(kind) < flags.size() &&
           flags[static_cast<std::size_t>(kind)];
}

bool JournalViewerForwarder::ShowStrokePreview(const std::shared_ptr<ImageTool>&, const DoublePoint&,
                                               const DoublePoint&, int) {
    WITH_VIEWER(false);
    StrokePreviewPopup* popup = StrokePreviewOf(*viewer);
    if (popup == nullptr) {
        return false;
    }
    popup->Show();
    // Asked after Show, so the result tells whether the popup really is on screen and not merely
    // that it was requested. The tool, points and number passed in play no part.
    return popup->Visible();
}

bool JournalViewerForwarder::IsSpaceKeyDown() const {
    // The full qualification is needed: inside this method the plain name would find the method
    // itself and recurse without end. The key state does not depend on a viewer, so none is
    // locked.
    return ::tamborelle::IsSpaceKeyDown();
}

void JournalViewerForwarder::ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper) {
    WITH_VIEWER();
    viewer->ApplyToolPaperToPalette(paper);
}

void JournalViewerForwarder::HideAreaEraserOutline() {
    WITH_VIEWER();
    viewer->HideAreaEraserOutline();
}

void JournalViewerForwarder::SetArrowCursor() {
    WITH_VIEWER();
    viewer->SetSystemCursor(SystemCursor::Arrow);
}

void JournalViewerForwarder::UpdateBrushCursor(const BrushCursorRecord& record, const PointerSample& sample) {
    WITH_VIEWER();
    // Both conditions must hold. A finger on a built-in screen is no pen, and a pen on an external
    // tablet is not integrated, so either of them gives false.
    const bool integratedPen =
        sample.Data.DeviceKind == PointerDeviceKind::Pen && sample.Data.IsIntegratedDevice;
    viewer->ShowBrushCursor(record.radius, record.roundness, record.hardness, record.rotation, integratedPen);
}

void JournalViewerForwarder::ShowBrushSizePreview(const BrushCursorRecord& record, bool integratedPen) {
    WITH_VIEWER();
    // Draws through the same viewer call as UpdateBrushCursor, but there is no pointer sample to
    // examine here, so the caller states whether the pen is integrated.
    viewer->ShowBrushCursor(record.radius, record.roundness, record.hardness, record.rotation, integratedPen);
}

void JournalViewerForwarder::ShowDropperLoupe(const DoublePoint& viewPoint, const TRGBColor& color) {
    WITH_VIEWER();
    viewer->ShowDropperLoupe(viewPoint, color);
}

void JournalViewerForwarder::HideDropperLoupe() {
    WITH_VIEWER();
    viewer->HideDropperLoupe();
}

void JournalViewerForwarder::SetCrossCursor() {
    WITH_VIEWER();
    viewer->SetSystemCursor(SystemCursor::Cross);
}

std::shared_ptr<Journal> JournalViewerForwarder::CurrentJournal() const {
    WITH_VIEWER(nullptr);
    return viewer->CurrentJournal();
}

std::uint32_t JournalViewerForwarder::CurrentPageId() const {
    WITH_VIEWER(0);
    // Zero stands for no page, as it does in the session when no page can be found, and
    // HandleDeletePage refuses it.
    return viewer->CurrentPageId();
}

bool JournalViewerForwarder::PreserveTransparency() const {
    WITH_VIEWER(false);
    return viewer->PreserveTransparency();
}

std::int32_t JournalViewerForwarder::CurrentSelectionOperation() const {
    WITH_VIEWER(0);
    return viewer->SelectionOperation();
}

void JournalViewerForwarder::UpdatePaletteIconStates() {
    WITH_VIEWER();
    viewer->UpdatePaletteIconStates();
}

std::shared_ptr<StrokeCanvasViewLink> JournalViewerForwarder::MainCanvasView() const {
    WITH_VIEWER(nullptr);
    const auto view = viewer->MainCanvasView();
    // A new link is made at every call, so two links to one view differ as pointers. Compare them
    // by ViewId, as ViewContains does. A missing view gives null, not a link around nothing.
    return view ? std::make_shared<CanvasStrokeView>(view) : nullptr;
}

std::shared_ptr<StrokeCanvasViewLink> JournalViewerForwarder::MagnifierCanvasView() const {
    WITH_VIEWER(nullptr);
    const auto view = viewer->MagnifierCanvasView();
    return view ? std::make_shared<CanvasStrokeView>(view) : nullptr;
}

void JournalViewerForwarder::EndTemporaryTool() {
    WITH_VIEWER();
    viewer->EndTemporaryTool();
}

void JournalViewerForwarder::HandlePointerHover(const PointerSample& sample) {
    WITH_VIEWER();
    viewer->HandlePointerHover(sample);
}

void JournalViewerForwarder::RestoreUIAfterStroke() {
    WITH_VIEWER();
    viewer->RestoreUIAfterStroke();
}

bool JournalViewerForwarder::RightClickDropperEnabled() const {
    WITH_VIEWER(false);
    return viewer->Tools().RightClickEyeDropper();
}

ToolType JournalViewerForwarder::CurrentToolType() const {
    WITH_VIEWER(ToolType::None);
    return viewer->Tools().GetCurrentToolType();
}

std::shared_ptr<ColorWell> JournalViewerForwarder::CurrentColorWell() const {
    WITH_VIEWER(nullptr);
    const std::shared_ptr<ColorPalette>& palette = viewer->Colors();
    // The empty palette has to be ruled out first: the count is unsigned, so zero minus one would
    // wrap to a huge number and the clamp below would let every index through.
    if (!palette || palette->GetWellCount() == 0) {
        return nullptr;
    }
    // An index past the end falls back to the last well: with five wells, index 7 becomes 4.
    return palette->GetWell(
        std::min<std::size_t>(palette->GetCurrentWellIndex(), palette->GetWellCount() - 1));
}

bool JournalViewerForwarder::ViewContains(const StrokeCanvasViewLink& view,
                                          const DoublePoint& viewPoint) const {
    WITH_VIEWER(false);
    // The link names its canvas view by id: the main view's, or the magnifier's.
    for (const std::shared_ptr<CanvasView>& canvas :
         {viewer->MainCanvasView(), viewer->MagnifierCanvasView()}) {
        // A canvas view that does not exist is passed over. An id matching neither view ends in
        // false, as for a point outside.
        if (canvas && canvas->Id() == view.ViewId()) {
            return CanvasViewContains(*canvas, viewPoint);
        }
    }
    return false;
}

void JournalViewerForwarder::SelectLastNonEraserPaintTool() {
    WITH_VIEWER();
    ToolStateBroker& tools = viewer->Tools();
    // The two flags mean forced and notified, as in SelectTool, so the viewer and its chrome hear
    // of the change.
    tools.SetCurrentTool(tools.LastNonEraserPaintTool(), true, true);
}

bool CanvasViewContains(const CanvasView& view, const DoublePoint& point) {
    // A hidden view contains no point, even though its rectangle may still cover the place.
    if (!view.Transform().Visible()) {
        return false;
    }
    const DoubleRect& r = view.ViewRect();
    // Left and top edges belong to the view, right and bottom do not. For a span from 0 to 100, 0
    // is inside and 100 is outside, so two views sharing an edge cannot both claim a point on it.
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

bool ViewerInputLink::RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& binding) {
    // With the viewer gone the press counts as not routed and binding is left as the caller passed
    // it.
    WITH_VIEWER(false);
    return viewer->RoutePointerPressed(sample, binding);
}

void ViewerInputLink::HandlePointerHover(const PointerSample& sample) {
    WITH_VIEWER();
    // Leads to HandlePointerMoved, whereas the forwarder's method of the same name leads to the
    // viewer's HandlePointerHover. The two links are therefore not interchangeable.
    viewer->HandlePointerMoved(sample);
}

void ViewerOverlayLink::ShowArrowCursor() {
    WITH_VIEWER();
    viewer->SetSystemCursor(SystemCursor::Arrow);
}

bool ViewerOverlayLink::IsToolBusy() const {
    WITH_VIEWER(false);
    return viewer->IsToolBusy();
}

bool ViewerOverlayLink::LeftHanded() const {
    WITH_VIEWER(false);
    return viewer->LeftHanded();
}

bool ViewerOverlayLink::PaletteAlongBottomEdge() const {
    WITH_VIEWER(false);
    return viewer->EditingBarEdge() == 1;
}

void ViewerOverlayLink::ToggleChrome() {
    WITH_VIEWER();
    viewer->ToggleChrome();
}

bool ViewerOverlayLink::ChromeShown() const {
    WITH_VIEWER(true);
    return viewer->ChromeShown();
}

void ViewerOverlayLink::HideToolTip() {
    WITH_VIEWER();
    viewer->HideToolTip();
}

ToolType ViewerOverlayLink::CurrentToolType() const {
    WITH_VIEWER(ToolType::None);
    return viewer->Tools().GetCurrentToolType();
}

bool ViewerOverlayLink::HasToolOfType(ToolType type) const {
    WITH_VIEWER(false);
    return viewer->Tools().GetToolOfType(type) != nullptr;
}

void ViewerOverlayLink::SelectTool(ToolType type) {
    WITH_VIEWER();
    // Comes before the checks so that the comparison with the current type sees the state after
    // the temporary tool has ended. It also takes effect when the method then returns without
    // selecting anything.
    viewer->EndTemporaryTool();
    // The tool's position is its place in this table: a type found in the third entry is selected
    // as position 2. A type missing from it must return below, or the table's length would be
    // passed on as a position.
    const auto* at = std::find(std::begin(ToolPosition::kTypeAt), std::end(ToolPosition::kTypeAt), type);
    if (at == std::end(ToolPosition::kTypeAt) || viewer->Tools().GetCurrentToolType() == type) {
        return;
    }
    // Forced and notified: the tool state tells the viewer, which tells the chrome.
    viewer->Tools().SetCurrentTool(static_cast<std::uint32_t>(at - std::begin(ToolPosition::kTypeAt)), true,
                                   true);
    viewer->RequestRedraw();
}

void ViewerOverlayLink::SetTemporaryTool(ToolType type) {
    WITH_VIEWER();
    viewer->SetTemporaryToolOfType(type);
    viewer->RefreshToolIcons();
}

bool ViewerOverlayLink::IsBrushToolInUse() const {
    WITH_VIEWER(false);
    return viewer->Tools().IsBrushToolInUse();
}

void ViewerOverlayLink::AdjustTipRadius(float delta) {
    WITH_VIEWER();
    viewer->AdjustTipRadius(delta);
}

void ViewerOverlayLink::AdjustTipFeather(float delta) {
    WITH_VIEWER();
    viewer->AdjustTipFeather(delta);
}

bool ViewerOverlayLink::IsPenKnown() const {
    WITH_VIEWER(false);
    return viewer->IsPenKnown();
}

bool ViewerOverlayLink::UseIndependentTouchTool() const {
    WITH_VIEWER(false);
    return viewer->Tools().UseIndependentTouchTool();
}

std::shared_ptr<platform::PopupMenuOperation> ViewerOverlayLink::ShowPopupMenu(
    const platform::PopupMenuEntries& entries, const DoublePoint& at, platform::PopupMenuHandler handler) {
    WITH_VIEWER(nullptr);
    // The handler is moved on to the viewer. When the viewer has gone the caller gets null and the
    // handler is destroyed without being called.
    return viewer->ShowPopupMenu(entries, at, std::move(handler));
}

std::optional<FingerToolMark> ViewerOverlayLink::FingerMark() const {
    WITH_VIEWER(std::nullopt);
    const ToolStateBroker& tools = viewer->Tools();
    const std::shared_ptr<ImageTool> finger = tools.FingerTool();
    // A separate mark makes sense only while finger and pen can both paint with different tools
    // and a pen has been seen. If one condition fails there is no mark at all, which differs from
    // a mark without a colour.
    if (!tools.TouchCanPaint() || !tools.StylusCanPaint() || !tools.UseIndependentTouchTool() || !finger ||
        !viewer->IsPenKnown()) {
        return std::nullopt;
    }
    FingerToolMark mark;
    mark.tool = finger->GetToolType();
    // Eraser and blender lay down no colour of their own, so their mark keeps the colour member as
    // it was created.
    if (mark.tool != ToolType::Eraser && mark.tool != ToolType::Blender) {
        // Its own colour when it took the preset and colour, else the palette's.
        mark.color = tools.FingerUseFunction() == 2 ? std::optional<TRGBColor>(tools.FingerUseColor())
                                                    : viewer->CurrentColor();
    }
    return mark;
}

std::string ViewerOverlayLink::ToolIconFile(ToolType type) const {
    WITH_VIEWER({});
    // The brush tools carry their icons; one file serves every resolution.
    const auto tool = std::dynamic_pointer_cast<BaseBrushTool>(viewer->Tools().GetToolOfType(type));
    // The cast gives null both when no such tool exists and when the tool is not a brush tool, so
    // an empty string covers either case.
    return tool ? platform::Utf16ToUtf8(tool->LowResolutionIconPath()) : std::string();
}

void ViewerOverlayLink::HandleAppBarMenuCommand(std::int32_t id) {
    WITH_VIEWER();
    viewer->HandleAppBarMenuCommand(id);
}

void ViewerInputLink::HandlePointerEntered(const PointerSample& sample) {
    WITH_VIEWER();
    viewer->HandlePointerEntered(sample);
}

void ViewerInputLink::StampActivity() {
    WITH_VIEWER();
    viewer->StampActivity();
}

void ViewerInputLink::ClearStuckInteractions() {
    WITH_VIEWER();
    viewer->ClearStuckInteractions();
}

void ViewerInputLink::HandlePointerLeft(PointerEventKind kind, bool touch) {
    WITH_VIEWER();
    viewer->HandlePointerLeft(kind, touch);
}

void ViewerInputLink::HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel) {
    WITH_VIEWER();
    viewer->HandlePointerWheelChanged(wheel);
}

void ViewerInputLink::NotifyDialOfPointerEvent() {
    WITH_VIEWER();
    viewer->NotifyDialOfPointerEvent();
}

bool ViewerInputLink::StartupResourcesSettled() const {
    WITH_VIEWER(false);
    return viewer->StartupResourcesSettled();
}

void ViewerInputLink::MakeJournalsReady() {
    WITH_VIEWER();
    // Runs the same pass as the forwarder's method, then asks for the two stroke preparations.
    // They are requested at every call, so it is up to them to decide whether anything is left to
    // do.
    viewer->MakeJournalsReady();
    // The timer's passes start the stroke warm-up once start-up has settled.
    viewer->ScheduleStrokeWarmUp();
    viewer->ScheduleStrokeTexturePrepare();
}

void ViewerInputLink::TickViewGestures() {
    WITH_VIEWER();
    viewer->TickViewGestures();
    // The tool tip's delay and the opened page's load check run on the same housekeeping ticks.
    viewer->TickToolTip();
    viewer->CheckOpenedPageLoaded();
}

void ViewerInputLink::AutoSaveJournals() {
    WITH_VIEWER();
    viewer->AutoSaveJournals();
}

void ViewerInputLink::ReleasePagesLeftBehind() {
    WITH_VIEWER();
    viewer->ReleasePagesLeftBehind();
}

DialMenuSet ViewerInputLink::DialMenus() const {
    WITH_VIEWER({});
    return viewer->DialMenus();
}

void ViewerInputLink::SetDialContactPlace(const DoublePoint& position, const DoubleRect& bounds) {
    WITH_VIEWER();
    viewer->SetDialContactPlace(position, bounds);
}

void ViewerInputLink::HandleDialScreenContactStarted() {
    WITH_VIEWER();
    viewer->HandleDialScreenContactStarted();
}

void ViewerInputLink::HandleDialControlAcquired(bool contact, const DoublePoint& contactDelta) {
    WITH_VIEWER();
    viewer->HandleDialControlAcquired(contact, contactDelta);
}

void ViewerInputLink::HandleDialButtonClicked(bool contact, const DoublePoint& contactDelta) {
    WITH_VIEWER();
    viewer->HandleDialButtonClicked(contact, contactDelta);
}

void ViewerInputLink::HandleDialContactEnded() {
    WITH_VIEWER();
    viewer->HandleDialContactEnded();
}

void ViewerInputLink::HandleDialRotationChanged(double degrees, const DoublePoint& contactDelta, bool contact,
                                                bool buttonPressed) {
    WITH_VIEWER();
    viewer->HandleDialRotationChanged(degrees, contactDelta, contact, buttonPressed);
}

void JournalViewerForwarder::ThreadSafeUndoStateDidChange() {
    // Captures a copy of the weak pointer instead of this, so the link and the viewer may both go
    // before the work runs. It is posted even from the interface thread, unlike
    // UpdatePaletteIconStates, which updates the icons directly on the calling thread.
    PostToInterfaceThread([weak = viewer_] {
        if (const auto viewer = weak.lock()) {
            viewer->UpdatePaletteIconStates();
        }
    });
}

std::shared_ptr<JournalViewerLink> JournalViewer::ViewerLink() const {
    // The caller shares ownership of the forwarder, not of the viewer, which the forwarder refers
    // to weakly. A holder may thus outlive the viewer and then gets the fallback answers.
    return links_->forwarder;
}

// ---- ViewerGraphicsLink ----

float ViewerGraphicsLink::RasterDpi() const {
    // 96 is the logical resolution of an unscaled Windows display, and CreateJournal starts from
    // the same value. With a viewer present the display is asked at every call, so the result is
    // not cached here.
    WITH_VIEWER(96.0f);
    return viewer->Hub()->Display().LogicalDpi();
}

void ViewerGraphicsLink::RequestRedraw() {
    WITH_VIEWER();
    viewer->RequestRedraw();
}

#undef WITH_VIEWER

}  // namespace tamborelle
