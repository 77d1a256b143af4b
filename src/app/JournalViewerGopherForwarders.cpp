// The Gopher's forwarders: no marshalling, each acts on the viewer at once.
#include <memory>
#include <mutex>
#include <string_view>

#include "app/JournalViewerGopher.h"
#include "app/bridges/BridgeCall.h"
#include "engine/ViewerOverlayLists.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

namespace {

// body(JournalViewer&) -> R; without a viewer the row's answer.
template <class R, class Body>
R Forward(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row, Body&& body) {
    // The body is skipped when there is no viewer, and the row's withoutViewer entry supplies the
    // result. Void forwarders simply do nothing.
    if (!viewer) {
        return bridges::RowValue<R>(row.withoutViewer);
    }
    // The body is called before this returns, which is what makes the by-reference captures in the
    // forwarders below valid.
    return std::forward<Body>(body)(*viewer);
}

// The temporary tool of that type, then the icons follow.
void UseTemporaryTool(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row,
                      ToolType type) {
    Forward<void>(viewer, row, [type](JournalViewer& v) {
        // The tool is looked up in the same broker that then receives it, so the forwarders need
        // to name only a type and never hold a tool themselves.
        v.Tools().SetTemporaryTool(v.Tools().GetToolOfType(type));
        // This must follow the switch: refreshed earlier, the icons would be read while the
        // previous tool was still current.
        v.RefreshToolIcons();
    });
}

// body(CanvasView&) on the main canvas view, when there is one.
template <class Body>
void OnMainView(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row, Body&& body) {
    Forward<void>(viewer, row, [&](JournalViewer& v) {
        // With a viewer but no main view, the body is skipped and nothing is reported; the row
        // covers only the missing viewer.
        if (const auto view = v.MainCanvasView()) {
            body(*view);
        }
    });
}

}  // namespace

void JournalViewerGopher::ShowJournalsView() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ShowJournalsView");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.ShowJournalsView(); });
}

// body(JournalNavigatorView&) when the viewer has a navigator.
template <class Body>
void OnNavigator(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row, Body&& body) {
    Forward<void>(viewer, row, [&](JournalViewer& v) {
        // The same rule as OnMainView, applied to the navigator: none means the request is
        // dropped.
        if (const auto navigator = v.Navigator()) {
            body(*navigator);
        }
    });
}

void JournalViewerGopher::ShowPageTurning() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ShowPageTurning");
    OnNavigator(viewer_, row, [](JournalNavigatorView& n) { n.ShowPageTurning(true); });
}

void JournalViewerGopher::ShowJournalPicking() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ShowJournalPicking");
    OnNavigator(viewer_, row, [](JournalNavigatorView& n) { n.ShowJournalPicking(); });
}

// The navigator enters page editing one way only; the flag is not used.
void JournalViewerGopher::EnterPageEditing(bool) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("EnterPageEditing");
    OnNavigator(viewer_, row, [](JournalNavigatorView& n) { n.EnterPageEditing(); });
}

void JournalViewerGopher::EnterPageEditingLocked() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("EnterPageEditingLocked");
    Forward<void>(viewer_, row, [](JournalViewer& v) {
        if (const auto navigator = v.Navigator()) {
            // Holds the GPU mutex for the whole navigator call and frees it at the end of this
            // block. EnterPageEditing makes the same call without taking the mutex, so the two
            // differ in locking only. The lock comes after the navigator test, so nothing is
            // locked when there is nothing to do.
            std::lock_guard gpu(v.Hub()->Device().GPUMutex());
            navigator->EnterPageEditing();
        }
    });
}

// The engine's page turn takes its own pace; the gesture's values are not used.
bool JournalViewerGopher::TurnToNextPage(float, double) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("TurnToNextPage");
    return Forward<bool>(viewer_, row, [](JournalViewer& v) { return v.TurnToNextPage(); });
}

bool JournalViewerGopher::TurnToPreviousPage(double) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("TurnToPreviousPage");
    return Forward<bool>(viewer_, row, [](JournalViewer& v) { return v.TurnToPreviousPage(); });
}

std::uint32_t JournalViewerGopher::GetViewMode() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("GetViewMode");
    // The enum leaves as a bare number, so its numeric values are part of what callers depend on;
    // reordering the enumerators would change the answers.
    return Forward<std::uint32_t>(
        viewer_, row, [](JournalViewer& v) { return static_cast<std::uint32_t>(v.CurrentViewMode()); });
}

std::shared_ptr<Journal> JournalViewerGopher::GetCurrentJournal() {
    // No bridge row is involved: without a viewer the answer is a null pointer, which callers have
    // to test for.
    return viewer_ ? viewer_->CurrentJournal() : nullptr;
}

void JournalViewerGopher::AddPageInPagesView() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("AddPageInPagesView");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.AddPageInPagesView(); });
}

void JournalViewerGopher::RequestNewJournal() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("RequestNewJournal");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.RequestNewJournal(); });
}

void JournalViewerGopher::HandlePageInfoChanged(const std::u16string& title) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("HandlePageInfoChanged");
    // The title is captured by reference and so not copied by the lambda; this holds because
    // Forward runs the body before the caller's string can go away.
    Forward<void>(viewer_, row, [&](JournalViewer& v) { v.HandlePageInfoChanged(title); });
}

void JournalViewerGopher::JumpToPage(std::uint32_t number) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("JumpToPage");
    // The number is passed on with no offset, so callers must count pages the way the viewer's
    // JumpToPage does.
    Forward<void>(viewer_, row, [&](JournalViewer& v) { v.JumpToPage(number); });
}

void JournalViewerGopher::HandleJournalInfoChanged(const std::u16string& name, int cover) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("HandleJournalInfoChanged");
    Forward<void>(viewer_, row, [&](JournalViewer& v) { v.HandleJournalInfoChanged(name, cover); });
}

void JournalViewerGopher::CreateNewJournal(const std::u16string& name, std::uint32_t sizeIndex, int cover) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("CreateNewJournal");
    Forward<void>(viewer_, row, [&](JournalViewer& v) { v.CreateJournal(name, sizeIndex, cover); });
}

void JournalViewerGopher::SaveCurrentPageState() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("SaveCurrentPageState");
    Forward<void>(viewer_, row, [](JournalViewer& v) {
        // The first argument is worked out from the machine's system memory on each call, so the
        // same request may treat page images differently on different machines. The second is
        // false for every save made through this forwarder.
        v.SaveCurrentPageState(KeepsPageImages(v.Hub()->Capabilities().SystemMemory()), false);
    });
}

void JournalViewerGopher::ShowChrome() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ShowChrome");
    Forward<void>(viewer_, row, [](JournalViewer& v) {
        // The viewer's call is a toggle, so it is made only when the chrome is hidden; calling
        // ShowChrome twice leaves it shown.
        if (!v.ChromeShown()) {
            v.ToggleChrome();
        }
    });
}

void JournalViewerGopher::HideChrome() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("HideChrome");
    Forward<void>(viewer_, row, [](JournalViewer& v) {
        // The mirror of the test in ShowChrome: toggling with the chrome already hidden would
        // bring it back.
        if (v.ChromeShown()) {
            v.ToggleChrome();
        }
    });
}

void JournalViewerGopher::DismissTransientUI() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("DismissTransientUI");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.DismissTransientUI(); });
}

void JournalViewerGopher::ZoomCanvasBy(float factor, double x, double y) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ZoomCanvasBy");
    // The point is packed as given, without conversion, so x and y must already be in the
    // coordinates that the view's zoom expects.
    OnMainView(viewer_, row, [&](CanvasView& view) { view.ZoomByAroundPoint(factor, DoublePoint{x, y}); });
}

void JournalViewerGopher::SetCanvasZoom(float zoom) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("SetCanvasZoom");
    OnMainView(viewer_, row, [&](CanvasView& view) { view.PostUserZoom(zoom); });
}

void JournalViewerGopher::FitCanvasToScreen() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("FitCanvasToScreen");
    OnMainView(viewer_, row, [](CanvasView& view) { view.FitToScreen(); });
}

void JournalViewerGopher::ToggleMirrorView() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ToggleMirrorView");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.ToggleMirrorView(); });
}

void JournalViewerGopher::UseZoomTool() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("UseZoomTool");
    // This and the three forwarders after it differ only in the tool type; the switch and the icon
    // refresh are shared in UseTemporaryTool.
    UseTemporaryTool(viewer_, row, ToolType::Zoom);
}

void JournalViewerGopher::UsePanTool() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("UsePanTool");
    UseTemporaryTool(viewer_, row, ToolType::Pan);
}

void JournalViewerGopher::UseDropperTool() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("UseDropperTool");
    UseTemporaryTool(viewer_, row, ToolType::Dropper);
}

void JournalViewerGopher::UseCanvasRotateTool() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("UseCanvasRotateTool");
    UseTemporaryTool(viewer_, row, ToolType::CanvasRotate);
}

std::shared_ptr<ImageTool> JournalViewerGopher::GetCurrentTool() {
    // The caller receives a shared_ptr and so shares ownership of the tool for as long as it is
    // kept. Without a viewer the answer is null, with no row consulted.
    return viewer_ ? viewer_->Tools().GetCurrentTool() : nullptr;
}

bool JournalViewerGopher::CancelCurrentToolIfPageReady() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("CancelCurrentToolIfPageReady");
    return Forward<bool>(viewer_, row, [](JournalViewer& v) {
        // The journal and page are held in local shared_ptrs, so both outlive the checks and the
        // journal's lock below, even if the viewer moves to another page meanwhile.
        const std::shared_ptr<Journal> journal = v.CurrentJournal();
        const std::shared_ptr<TamborelleDocument> page = v.CurrentPage();
        // Any missing piece answers false with the tool untouched. This false is fixed here; only
        // a missing viewer uses the row's answer.
        if (!v.OverlayOf(ViewerOverlayKind::AppBar) || !journal || !page) {
            return false;
        }
        // Declared outside the inner block so that the result survives it while the journal's lock
        // does not.
        bool ready = false;
        {
            // One lock covers all the readings, so they describe the same moment. It is released
            // at the closing brace, before the GPU mutex is taken, so this method never holds
            // both; merging the scopes would introduce a lock order between them.
            std::lock_guard lock(journal->Mutex());
            // The journal must be idle in all three respects: an export state of 1, for example,
            // makes this false even with saving and import at 0. The page is asked last, and only
            // when the journal is idle.
            ready = journal->SavingFlag() == 0 && journal->ExportState() == 0 &&
                    journal->ImportState() == 0 && page->IsReadyForEditing();
        }
        if (!ready) {
            return false;
        }
        // Reached only after the checks pass, so a refused cancel does not count as activity.
        v.StampActivity();
        std::lock_guard gpu(v.Hub()->Device().GPUMutex());
        // The broker's answer is passed back, so false can also mean that the checks passed but
        // the broker reported no cancel. The cancel runs under the GPU mutex, which is released
        // after the result is formed.
        return v.Tools().CancelCurrentTool();
    });
}

void JournalViewerGopher::ShowStrokePreviewPopup() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ShowStrokePreviewPopup");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.ShowStrokePreviewPopup(1); });
}

void JournalViewerGopher::SetTransformRotationAngle(double degrees) {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("SetTransformRotationAngle");
    // The angle goes to the viewer as given, without the tidying that GetTransformRotationAngle
    // does on reading: 725 is handed over as 725, while a model rotation of 725 reads back as 5.
    Forward<void>(viewer_, row, [degrees](JournalViewer& v) { v.SetTransformRotationAngle(degrees); });
}

bool JournalViewerGopher::CanUndo() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("CanUndo");
    // A query only. Undo does not ask it first, so callers that want to enable or disable a
    // control have to call it themselves.
    return Forward<bool>(viewer_, row, [](JournalViewer& v) { return v.CanUndo(); });
}

bool JournalViewerGopher::CanRedo() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("CanRedo");
    return Forward<bool>(viewer_, row, [](JournalViewer& v) { return v.CanRedo(); });
}

void JournalViewerGopher::Undo() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("Undo");
    // No check of the history is made at this level; what happens with nothing to undo is decided
    // by the viewer.
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.Undo(); });
}

void JournalViewerGopher::Redo() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("Redo");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.Redo(); });
}

void JournalViewerGopher::ClearCurrentLayer() {
    static const bridges::BridgeRow& row = bridges::ForwarderRowOf("ClearCurrentLayer");
    Forward<void>(viewer_, row, [](JournalViewer& v) { v.ClearCurrentLayer(); });
}

}  // namespace tamborelle
