/*
 * Carries requests from engine threads to the main page and the viewer. A popup, dialog or viewer
 * request is packed into a closure with copies of its arguments; Marshal runs it at once on the
 * interface thread or posts it, and OnPage drops it if no main page exists by then. Questions
 * cannot wait for a posted action, so they are answered on the calling thread from the page, the
 * viewer or an atomic copy. The link methods and the placement functions mostly start from the
 * published pointer, loaded afresh for the call, and fall back to doing nothing or to a fixed
 * answer while it is empty.
 */
#include "app/JournalViewerGopher.h"

#include <chrono>

#include <utility>

#include "app/MainPage.h"
#include "app/bridges/BridgeCall.h"
#include "core/system/PublishedPointer.h"
#include "engine/JournalViewer.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalSaveSupport.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/quick/QtClipboard.h"
#include "platform/storage/FileCalls.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/Dispatcher.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

// The published Gopher. Written on the interface thread at start-up and
// teardown, read on any thread.
PublishedPointer<JournalViewerGopher>& Published() {
    // A function-local static is built on the first call, and the language lets only one thread
    // build it. Code that runs early therefore does not depend on the order in which globals are
    // initialised.
    static PublishedPointer<JournalViewerGopher> gopher;
    return gopher;
}

}  // namespace

// The caller receives its own strong reference, so a teardown that clears the published pointer in
// the middle of a call cannot destroy the Gopher under it. Keep the result in a local for as long
// as the Gopher is used.
std::shared_ptr<JournalViewerGopher> GetJournalViewerGopher() {
    return Published().load();
}

// Null covers two cases, no Gopher and a Gopher made without a viewer, so callers test one
// pointer. The viewer comes back as a copy of the shared pointer and outlives the local Gopher
// reference.
std::shared_ptr<JournalViewer> ViewerNow() {
    const auto gopher = GetJournalViewerGopher();
    return gopher ? gopher->Viewer() : nullptr;
}

std::shared_ptr<ImageTool> BrushToolNow() {
    const auto viewer = ViewerNow();
    return viewer ? viewer->Tools().GetCurrentPaintTool() : nullptr;
}

// Null passes the test below and clears the pointer, so replacing a Gopher takes two calls: null
// first, then the new one. The test and the store are separate steps, which is enough only while
// the interface thread does all the publishing.
void SetJournalViewerGopher(std::shared_ptr<JournalViewerGopher> gopher) {
    // Published once: a second Gopher while one is published is refused.
    if (gopher && Published().load()) {
        return;
    }
    Published().store(std::move(gopher));
}

// The constructor is private, so std::make_shared could not reach it. The object must be owned by
// a shared_ptr from the start, because Marshal calls shared_from_this.
std::shared_ptr<JournalViewerGopher> JournalViewerGopher::Create(
    std::shared_ptr<JournalViewer> viewer, std::shared_ptr<TamborelleRenderer> renderer,
    std::shared_ptr<GPUResources> gpu, std::shared_ptr<platform::Dispatcher> dispatcher, bool fullScreen) {
    return std::shared_ptr<JournalViewerGopher>(new JournalViewerGopher(
        std::move(viewer), std::move(renderer), std::move(gpu), std::move(dispatcher), fullScreen));
}

// The full-screen state given here is what IsFullScreen answers until a reader is installed and
// the interface thread asks.
JournalViewerGopher::JournalViewerGopher(std::shared_ptr<JournalViewer> viewer,
                                         std::shared_ptr<TamborelleRenderer> renderer,
                                         std::shared_ptr<GPUResources> gpu,
                                         std::shared_ptr<platform::Dispatcher> dispatcher, bool fullScreen)
    : viewer_(std::move(viewer)),
      renderer_(std::move(renderer)),
      gpu_(std::move(gpu)),
      dispatcher_(std::move(dispatcher)),
      fullScreen_(fullScreen) {}

// Without a hub no thread counts as the interface thread. Marshal then posts even when it is
// called there, and ToggleFullScreen does nothing.
bool JournalViewerGopher::IsInterfaceThread() const {
    return gpu_ && gpu_->IsInterfaceThread();
}

// On the interface thread the action has finished when this returns, so it also runs ahead of
// actions that other threads posted earlier and that still wait in the queue. Elsewhere the action
// is queued and the caller goes on; with no dispatcher the request is dropped. An action must
// therefore own whatever it needs and may not refer to the caller's locals.
void JournalViewerGopher::Marshal(std::function<void(JournalViewerGopher&)> action) {
    if (IsInterfaceThread()) {
        action(*this);
        return;
    }
    if (!dispatcher_) {
        return;
    }
    // The strong reference keeps the Gopher, and through it the viewer, alive until the action has
    // run, even if the published pointer is cleared in the meantime.
    dispatcher_->Post(platform::DispatchPriority::High,
                      [self = shared_from_this(), action = std::move(action)] { action(*self); });
}

namespace {

// The main page's operation, when there is a main page (the Gopher is made
// after it, so there always is one in the program).
template <typename Fn>
void OnPage(Fn&& fn) {
    // The page is looked up when the action runs, not when it was asked for, so a posted request
    // that outlives the page does nothing. The function is called before OnPage returns, which is
    // why callers may capture by reference in the lambda they hand over.
    if (MainPage* page = MainPage::Current()) {
        fn(*page);
    }
}

}  // namespace

// The flag is set before the request is marshalled, so another thread that asks IsXAMLPopupOpen
// straight afterwards hears true although the posted show has not run yet. The position is not
// used.
void JournalViewerGopher::ShowBaseBrushEditorPopup(float, float, bool flag) {
    popupOpen_.store(true, std::memory_order_release);
    // The outer lambda copies its values because it may run after the caller has returned. The
    // inner one can borrow them by reference, since it runs inside the outer one's call. The popup
    // methods below that take arguments follow the same pattern.
    Marshal([flag](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowBaseBrushEditorPopup(flag); }); });
}

void JournalViewerGopher::UpdateBaseBrushEditorPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.UpdateBaseBrushEditorPopup(); }); });
}

void JournalViewerGopher::HideBaseBrushEditorPopup() {
    // Cleared before the hide is marshalled, mirroring the show. A show followed by a hide from
    // one engine thread leaves the cache false at once, while the two posted actions still run in
    // that order.
    popupOpen_.store(false, std::memory_order_release);
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.HideBaseBrushEditorPopup(); }); });
}

void JournalViewerGopher::ShowLayersEditorPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowLayersEditorPopup(); }); });
}

void JournalViewerGopher::ShowTransformSettingsPopup(float x, float y) {
    Marshal(
        [x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowTransformSettingsPopup(x, y); }); });
}

void JournalViewerGopher::ShowInfoLayerPopup(float x, float y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowInfoLayerPopup(x, y); }); });
}

void JournalViewerGopher::ShowGridSettingsPopup(float x, float y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowGridSettingsPopup(x, y); }); });
}

void JournalViewerGopher::ShowMagicEraserToolPopup(float x, float y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowMagicEraserToolPopup(x, y); }); });
}

void JournalViewerGopher::ShowBucketToolPopup(float x, float y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowBucketToolPopup(x, y); }); });
}

void JournalViewerGopher::ShowMagicWandToolPopup(float x, float y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowMagicWandToolPopup(x, y); }); });
}

void JournalViewerGopher::ShowColorEditorPopup(float, float) {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowColorEditorPopup(); }); });
}

void JournalViewerGopher::ShowPaperTextureEditorPopup(std::int32_t type, float x, float y) {
    Marshal([type, x, y](JournalViewerGopher&) {
        OnPage([&](MainPage& p) { p.ShowPaperTextureEditorPopup(type, x, y); });
    });
}

void JournalViewerGopher::ShowColorSwatchPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowColorSwatchPopup(); }); });
}

void JournalViewerGopher::HideColorSwatchPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.HideColorSwatchPopup(); }); });
}

void JournalViewerGopher::ShowSymmetrySettingsPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowSymmetrySettingsPopup(); }); });
}

void JournalViewerGopher::ShowStencilSettingsPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowStencilSettingsPopup(); }); });
}

void JournalViewerGopher::ShowFrisketSettingsPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowFrisketSettingsPopup(); }); });
}

void JournalViewerGopher::ShowLeashSettingsPopup(float x, float y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowLeashSettingsPopup(x, y); }); });
}

void JournalViewerGopher::ShowSmoothingSettingsPopup(float x, float y) {
    Marshal(
        [x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowSmoothingSettingsPopup(x, y); }); });
}

void JournalViewerGopher::ShowInfoPagePopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowInfoPagePopup(); }); });
}

void JournalViewerGopher::ShowPageSelectionPopup() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowPageSelectionPopup(); }); });
}

void JournalViewerGopher::ShowInfoJournalPopUp() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowInfoJournalPopup(); }); });
}

void JournalViewerGopher::HideXAMLUI() {
    // Tested on the calling thread; the posted handler does not test again.
    // The page pointer is only compared here, never followed off the interface thread.
    if (!gpu_ || MainPage::Current() == nullptr) {
        return;
    }
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.HideXAMLUI(); }); });
}

// The host may be read only on the interface thread, so other threads get the cached flag. An
// interface-thread call also corrects the cache: if the editor was closed without
// HideBaseBrushEditorPopup, the flag stays true until such a call reads the host and stores false.
bool JournalViewerGopher::IsXAMLPopupOpen() {
    if (!IsInterfaceThread()) {
        return popupOpen_.load(std::memory_order_acquire);
    }
    const MainPage* page = MainPage::Current();
    // Only the brush editor's host counts here. Another popup of the page may be open while this
    // answers false, and a missing page counts as closed.
    const bool open = page != nullptr && page->HostState(Host::BrushEditor).isOpen();
    popupOpen_.store(open, std::memory_order_release);
    return open;
}

bool JournalViewerGopher::IsFullScreen() {
    // The thread is tested first, so other threads do not touch the reader, which is a plain
    // std::function without a lock. They receive the state stored by the last interface-thread
    // call, or the creation value if there was none.
    if (IsInterfaceThread() && fullScreenReader_) {
        fullScreen_.store(fullScreenReader_(), std::memory_order_release);
    }
    return fullScreen_.load(std::memory_order_acquire);
}

// Call this on the interface thread, where IsFullScreen reads the same member. An empty function
// stops the refreshing and leaves the last stored state as the answer.
void JournalViewerGopher::SetFullScreenReader(std::function<bool()> reader) {
    fullScreenReader_ = std::move(reader);
}

// Unlike the popup requests this is not marshalled: a call from another thread, or one made before
// a toggler is set, is ignored and not queued for later.
void JournalViewerGopher::ToggleFullScreen() {
    if (IsInterfaceThread() && fullScreenToggler_) {
        fullScreenToggler_();
    }
}

void JournalViewerGopher::SetFullScreenToggler(std::function<void()> toggler) {
    fullScreenToggler_ = std::move(toggler);
}

void JournalViewerGopher::ShowBusyScreen(bool show, BusyType type) {
    // Numbered here, on the asking thread: the order the requests were made in decides.
    const std::uint64_t request = MainPage::NextBusyScreenRequest();
    // This is the moment of asking, not the moment the action runs: a request that waits 200 ms in
    // the queue arrives with a time 200 ms old. The steady clock does not jump when the system
    // time is changed.
    const std::int64_t askedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
    // Actions can run in another order than they were asked for. If an engine thread asks to show
    // as request 7 and the interface thread then asks to hide as request 8, number 8 runs first
    // and 7 arrives later from the queue; the numbers let the page tell which one is newer.
    Marshal([show, type, request, askedAt](JournalViewerGopher&) {
        OnPage([&](MainPage& p) { p.SetBusyScreenVisibility(show, type, request, askedAt); });
    });
}

void JournalViewerGopher::ShowMainMenuAt(double x, double y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowMainMenuAt(x, y); }); });
}

void JournalViewerGopher::ShowBrushParameterMenuAt(double x, double y) {
    Marshal([x, y](JournalViewerGopher&) { OnPage([&](MainPage& p) { p.ShowBrushParameterMenuAt(x, y); }); });
}

// The number is taken before posting, as in ShowBusyScreen, so this hide keeps its place among the
// other busy screen requests. The given busy type is ignored.
void JournalViewerGopher::ShowToastAndStopBusyScreen(const std::u16string& firstLine,
                                                     const std::u16string& secondLine, BusyType) {
    const std::uint64_t request = MainPage::NextBusyScreenRequest();
    // The toast and the hide share one action, so no other posted action can run between them. The
    // toast is posted outside OnPage and therefore does not depend on a main page.
    Marshal([firstLine, secondLine, request](JournalViewerGopher&) {
        PostJournalToast(firstLine, secondLine);
        OnPage([request](MainPage& p) { p.SetBusyScreenVisibility(false, BusyType::Importing, request); });
    });
}

// Takes a snapshot for a delete confirmation. Without a viewer the folder and the page keep the
// defaults of DeleteTarget; with a viewer but no current journal only the folder does.
DeleteTarget JournalViewerGopher::CurrentDeleteTarget() {
    DeleteTarget target;
    target.viewMode = GetViewMode();
    if (viewer_) {
        if (const std::shared_ptr<Journal> journal = viewer_->CurrentJournal()) {
            target.journalFolder = journal->GetFolderName();
        }
        target.pageId = viewer_->CurrentPageId();
    }
    return target;
}

void JournalViewerGopher::ShowDeleteMessageDialog() {
    // What the dialog is about is read when it is asked for, on the interface thread.
    Marshal([](JournalViewerGopher& g) {
        // The target is captured by value, so the dialog is given the journal and page that were
        // current when this action ran. A confirmation can then name them to the
        // HandleDeleteJournal and HandleDeletePage overloads that take an argument, even if the
        // view has moved on.
        OnPage([target = g.CurrentDeleteTarget()](MainPage& p) { p.ShowDeleteMessageDialog(target); });
    });
}

void JournalViewerGopher::ShowPalmRejectionMessageDialog() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.ShowPalmRejectionMessageDialog(); }); });
}

// Here and in the handlers below the viewer is reached through g, which the posted action keeps
// alive, so it needs no capture of its own. It is tested when the action runs, and without a
// viewer the request has no effect.
void JournalViewerGopher::HandleBrushParamsChanged() {
    Marshal([](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->RefreshBrushOverlays();
        }
    });
}

void JournalViewerGopher::HandlePaperParamsChanged() {
    Marshal([](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->HandlePaperParamsChanged();
        }
    });
}

void JournalViewerGopher::HandleDefaultPaperParamsChanged() {
    Marshal([](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->HandleDefaultPaperParamsChanged();
        }
    });
}

// Deletes whatever journal is current when the action runs. For a posted call that may differ from
// the one current at the time of asking; use the overload with a folder when the journal has
// already been chosen.
void JournalViewerGopher::HandleDeleteJournal() {
    Marshal([](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->DeleteCurrentJournal();
        }
    });
}

void JournalViewerGopher::HandleDeleteJournal(const std::u16string& journalFolder) {
    Marshal([journalFolder](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->HandleDeleteJournal(journalFolder);
        }
    });
}

// The page is fixed when this is called, whereas the overload without an argument takes the
// current page at the time the action runs.
void JournalViewerGopher::HandleDeletePage(std::uint32_t pageId) {
    Marshal([pageId](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->HandleDeletePage(pageId);
        }
    });
}

void JournalViewerGopher::HandleDeletePage() {
    Marshal([](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->DeleteCurrentPage();
        }
    });
}

void JournalViewerGopher::HandleDrop(const std::vector<std::filesystem::path>& files, double, double) {
    // Where the files fell does not matter: a picture lands fitted and centred.
    Marshal([files](JournalViewerGopher& g) {
        if (g.viewer_) {
            g.viewer_->ImportDroppedItemsFireForget(files);
        }
    });
}

// The caller needs the caption as a return value, so the viewer is asked directly and not through
// Marshal. Without a viewer the answer is the empty string, the same as for refused files.
std::u16string JournalViewerGopher::HandleDragEnter(const std::vector<std::filesystem::path>& files) const {
    return viewer_ ? viewer_->UpdateDragFeedback(files) : std::u16string();
}

void JournalViewerGopher::HandleShareDataRequested() {
    if (viewer_) {
        viewer_->ShareCurrentItem();
    }
}

void JournalViewerGopher::HideColorSwatchOverlay() {
    // The viewer's swatch overlay comes with the overlays; its popup is the main page's.
    HideColorSwatchPopup();
}

void JournalViewerGopher::ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                                  std::uint32_t maximumSide) {
    Marshal([freeBytes, forNewJournal, maximumSide](JournalViewerGopher&) {
        OnPage([&](MainPage& p) { p.ShowStorageWarningPopup(freeBytes, forNewJournal, maximumSide); });
    });
}

void JournalViewerGopher::ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) {
    Marshal([maximumSide, proposedName](JournalViewerGopher&) {
        OnPage([&](MainPage& p) { p.ShowAddJournalPopup(maximumSide, proposedName); });
    });
}

void JournalViewerGopher::ShowDeleteJournalDialog(const std::u16string& journalFolder) {
    Marshal([journalFolder](JournalViewerGopher& g) {
        // The viewer asked about this journal: a journal's confirmation, whatever the view shows.
        DeleteTarget target = g.CurrentDeleteTarget();
        // Mode 0 is the journals view. Setting it makes the dialog ask about a journal even when
        // the request comes while a page is open. The page id stays that of the current page.
        target.viewMode = 0;
        target.journalFolder = journalFolder;
        OnPage([&](MainPage& p) { p.ShowDeleteMessageDialog(target); });
    });
}

void JournalViewerGopher::ShowDeletePageDialog(std::uint32_t pageId) {
    Marshal([pageId](JournalViewerGopher& g) {
        DeleteTarget target = g.CurrentDeleteTarget();
        // The counterpart of the 0 in ShowDeleteJournalDialog: the mode is fixed so that the kind
        // of confirmation does not follow the view. The journal folder is still the one current
        // when this action runs.
        target.viewMode = 2;
        target.pageId = pageId;
        OnPage([&](MainPage& p) { p.ShowDeleteMessageDialog(target); });
    });
}

bool JournalViewerGopher::IsPageAddBlockingPopupOpen() const {
    // The page strip lists the pages: no page is added behind it.
    const MainPage* page = MainPage::Current();
    return page != nullptr && page->PageStripOpen();
}

bool JournalViewerGopher::IsLayersEditorPopupOpen() const {
    // An atomic flag of the page: safe to read from the engine's threads.
    const MainPage* page = MainPage::Current();
    return page != nullptr && page->LayersPageOpened();
}

void JournalViewerGopher::FocusOnCanvas() {
    if (!gpu_ || MainPage::Current() == nullptr) {
        return;
    }
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.FocusOnCanvas(); }); });
}

void JournalViewerGopher::StartToolTipTimer() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.StartToolTipTimer(); }); });
}

void JournalViewerGopher::StopToolTipTimer() {
    Marshal([](JournalViewerGopher&) { OnPage([](MainPage& p) { p.StopToolTipTimer(); }); });
}

// Applies Marshal's rule by hand, because the action needs only the sink. A queued cursor change
// does not keep the Gopher alive, so the sink must not rely on the Gopher still existing. It also
// uses the sink as it was when asked for, even if another is installed before it runs.
void JournalViewerGopher::SetSystemCursor(SystemCursor cursor) {
    if (IsInterfaceThread()) {
        if (cursorSink_) {
            cursorSink_(cursor);
        }
        return;
    }
    if (!dispatcher_) {
        return;
    }
    // This handler holds the cursor's sink, not the Gopher.
    dispatcher_->Post(platform::DispatchPriority::High, [sink = cursorSink_, cursor] {
        if (sink) {
            sink(cursor);
        }
    });
}

// SetSystemCursor copies this member on whichever thread asks, and there is no lock around it, so
// the sink has to be in place before engine threads start to request cursors.
void JournalViewerGopher::SetCursorSink(std::function<void(SystemCursor)> sink) {
    cursorSink_ = std::move(sink);
}

// The optional always holds a value here, since SetLeftHandedPreference turns an unknown
// preference into false before storing it.
std::optional<bool> JournalViewerGopher::LeftHandedPreference() const {
    // Read on the interface thread at each activation of the window; any thread asks the copy.
    return leftHanded_.load();
}

bool JournalViewerGopher::PopupHostOpen() const {
    // The interface declares this question const, but IsXAMLPopupOpen may write the cached flag.
    // The cast is valid because Create makes the Gopher as a non-const object.
    return const_cast<JournalViewerGopher*>(this)->IsXAMLPopupOpen();
}

void JournalViewerGopher::ReportPageExceedsGPUResources() {
    if (MainPage* page = MainPage::Current()) {
        // The second argument is a count that belongs to the kind of report. This kind has none
        // and passes 0, whereas ShowTooManyLayersWarning passes the excess.
        page->ShowPageReport(PageReport::ExceedsGPUResources, 0);
    }
}

void JournalViewerGopher::ReportPageLoadingErrors() {
    if (MainPage* page = MainPage::Current()) {
        page->ShowPageReport(PageReport::LoadingErrors, 0);
    }
}

void JournalViewerGopher::ShowTooManyLayersWarning(std::int32_t excess) {
    if (MainPage* page = MainPage::Current()) {
        page->ShowPageReport(PageReport::TooManyLayers, excess);
    }
}

// An empty file path is how a failed share is signalled; it produces a warning and leaves the
// clipboard as it was.
void JournalViewerGopher::CompleteShare(const SharedPageImage& shared) {
    const platform::LocalizedStrings& strings = platform::LocalizedStrings::Default();
    if (shared.file.empty()) {
        PostJournalToast(strings.Get(u"Warning_Cpp"), strings.Get(u"ShareFailed_Cpp"));
        return;
    }
    platform::ClipboardContent offer;
    offer.files.push_back(shared.file);
    // The bound is 2^31, or 2,147,483,648 bytes (2 GiB). The shift is done on a 64-bit unsigned
    // value because that result does not fit a 32-bit signed int.
    const platform::WholeFileResult png = platform::ReadBoundedFile(shared.file, std::uint64_t{1} << 31);
    offer.picture = png.bytes;
    platform::QtClipboard clipboard;
    if (!clipboard.Write(offer)) {
        platform::DebugOutput::Write("main page: the shared page could not be put on the clipboard\n");
    }
    PostJournalToast(strings.Get(u"ShareReady_Cpp"), platform::Utf8ToUtf16(shared.file.string()));
}

void JournalViewerGopher::ReportPageImagesLost(std::size_t count) {
    platform::DebugOutput::Printf("main page: %zu layer images lost; the notice comes with the notices\n",
                                  count);
}

// ---- The published link ----

namespace {

// For questions that return a value. The local pointer keeps the Gopher alive while fn runs. Both
// returns must deduce to the same type, so the fallback has to be passed as exactly the type that
// fn returns.
template <typename Fn, typename Fallback>
auto WithGopher(Fn&& fn, Fallback fallback) {
    if (const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher()) {
        return fn(*gopher);
    }
    return fallback;
}

}  // namespace

// The pointer is loaded once, then tested and used through g. Loading it a second time for the
// call could give null if teardown came in between. The other forwarding methods follow this form.
void PublishedGopherLink::ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                                  std::uint32_t maximumSide) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowStorageWarningPopup(freeBytes, forNewJournal, maximumSide);
    }
}

void PublishedGopherLink::ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowAddJournalPopup(maximumSide, proposedName);
    }
}

void PublishedGopherLink::ShowInfoJournalPopUp() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowInfoJournalPopUp();
    }
}

void PublishedGopherLink::ShowInfoPagePopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowInfoPagePopup();
    }
}

void PublishedGopherLink::ShowPageSelectionPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowPageSelectionPopup();
    }
}

void PublishedGopherLink::ShowBrushEditorPopup(double x, double y) {
    if (const auto g = GetJournalViewerGopher()) {
        // The position is narrowed to fit the signature, though the Gopher does not use it. The
        // true is the flag that travels on to the main page.
        g->ShowBaseBrushEditorPopup(static_cast<float>(x), static_cast<float>(y), true);
    }
}

void PublishedGopherLink::UpdateBrushEditorPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->UpdateBaseBrushEditorPopup();
    }
}

void PublishedGopherLink::ShowColorEditorPopup(float x, float y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowColorEditorPopup(x, y);
    }
}

void PublishedGopherLink::ShowLayersEditorPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowLayersEditorPopup();
    }
}

void PublishedGopherLink::ShowSymmetrySettingsPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowSymmetrySettingsPopup();
    }
}

void PublishedGopherLink::ShowGridSettingsPopup(float x, float y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowGridSettingsPopup(x, y);
    }
}

void PublishedGopherLink::ShowInfoLayerPopup(float x, float y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowInfoLayerPopup(x, y);
    }
}

void PublishedGopherLink::ShowDeleteJournalDialog(const std::u16string& journalFolder) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowDeleteJournalDialog(journalFolder);
    }
}

void PublishedGopherLink::ShowDeletePageDialog(std::uint32_t pageId) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowDeletePageDialog(pageId);
    }
}

// Without a Gopher no popup can be reported, so adding a page is not held back.
bool PublishedGopherLink::IsPageAddBlockingPopupOpen() const {
    return WithGopher([](JournalViewerGopher& g) { return g.IsPageAddBlockingPopupOpen(); }, false);
}

bool PublishedGopherLink::IsLayersEditorPopupOpen() const {
    return WithGopher([](JournalViewerGopher& g) { return g.IsLayersEditorPopupOpen(); }, false);
}

void PublishedGopherLink::StartToolTipTimer() {
    if (const auto g = GetJournalViewerGopher()) {
        g->StartToolTipTimer();
    }
}

void PublishedGopherLink::StopToolTipTimer() {
    if (const auto g = GetJournalViewerGopher()) {
        g->StopToolTipTimer();
    }
}

void PublishedGopherLink::FocusOnCanvas() {
    if (const auto g = GetJournalViewerGopher()) {
        g->FocusOnCanvas();
    }
}

void PublishedGopherLink::SetSystemCursor(SystemCursor cursor) {
    if (const auto g = GetJournalViewerGopher()) {
        g->SetSystemCursor(cursor);
    }
}

std::optional<bool> PublishedGopherLink::LeftHandedPreference() const {
    return WithGopher([](JournalViewerGopher& g) { return g.LeftHandedPreference(); },
                      std::optional<bool>(false));
}

bool PublishedGopherLink::PopupHostOpen() const {
    return WithGopher([](JournalViewerGopher& g) { return g.PopupHostOpen(); }, false);
}

bool PublishedGopherLink::WindowIsFullScreen() const {
    return WithGopher([](JournalViewerGopher& g) { return g.IsFullScreen(); }, false);
}

void PublishedGopherLink::ToggleWindowFullScreen() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ToggleFullScreen();
    }
}

void PublishedGopherLink::ReportPageExceedsGPUResources() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ReportPageExceedsGPUResources();
    }
}

void PublishedGopherLink::ReportPageLoadingErrors() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ReportPageLoadingErrors();
    }
}

void PublishedGopherLink::ShowTooManyLayersWarning(std::int32_t excess) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowTooManyLayersWarning(excess);
    }
}

void PublishedGopherLink::ReportPageImagesLost(std::size_t count) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ReportPageImagesLost(count);
    }
}

void PublishedGopherLink::CompleteShare(const SharedPageImage& shared) {
    if (const auto g = GetJournalViewerGopher()) {
        g->CompleteShare(shared);
    }
}

void PublishedGopherLink::ShowPalmRejectionMessageDialog() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowPalmRejectionMessageDialog();
    }
}

void PublishedGopherLink::ShowBusyScreen(bool show, BusyType type) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowBusyScreen(show, type);
    }
}

void PublishedGopherLink::ShowToastAndStopBusyScreen(const std::u16string& firstLine,
                                                     const std::u16string& secondLine, BusyType type) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowToastAndStopBusyScreen(firstLine, secondLine, type);
    } else {
        // While there is no Gopher this request is not simply dropped like its neighbours: it goes
        // to the base class. The call is qualified because an unqualified one would come back to
        // this override and recurse.
        NullViewerShellLink::ShowToastAndStopBusyScreen(firstLine, secondLine, type);
    }
}

void PublishedGopherLink::ShowMainMenuAt(double x, double y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowMainMenuAt(x, y);
    }
}

void PublishedGopherLink::ShowStencilSettingsPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowStencilSettingsPopup();
    }
}

void PublishedGopherLink::ShowFrisketSettingsPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowFrisketSettingsPopup();
    }
}

void PublishedGopherLink::ShowPaperTextureEditorPopup(int textureType, float x, float y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowPaperTextureEditorPopup(textureType, x, y);
    }
}

void PublishedGopherLink::ToggleColorSwatchPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        // The main page's swatch popup closes when it is open.
        g->ShowColorSwatchPopup();
    }
}

// Closing must go to the hide request. The show request that ToggleColorSwatchPopup uses would
// open the popup if it were already closed.
void PublishedGopherLink::CloseColorSwatchPopup() {
    if (const auto g = GetJournalViewerGopher()) {
        g->HideColorSwatchPopup();
    }
}

void PublishedGopherLink::ShowColorEditor() {
    if (const auto g = GetJournalViewerGopher()) {
        // The zeros only fill the signature: ShowColorEditorPopup passes no position to the page.
        g->ShowColorEditorPopup(0.0f, 0.0f);
    }
}

void PublishedGopherLink::ShowBucketOptionsPopup(float x, float y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowBucketToolPopup(x, y);
    }
}

void PublishedGopherLink::ShowBrushParameterMenuAt(double x, double y) {
    if (const auto g = GetJournalViewerGopher()) {
        g->ShowBrushParameterMenuAt(x, y);
    }
}

// ---- What placement reads ----

namespace {

// The window bounds the hub keeps; the row's answer without a Gopher or a hub.
template <class Side>
float PublishedWindowSide(const bridges::BridgeRow& row, Side side) {
    return bridges::CallOnGopher<float>(row, [&](JournalViewerGopher& g) {
        // The row answers here for a missing hub, because the Gopher can exist without one. Both
        // branches are cast to float so that the expression has a single type whatever the bounds
        // and the row store.
        return g.Resources() ? static_cast<float>(side(g.Resources()->Display().WindowBounds()))
                             : static_cast<float>(row.withoutObject);
    });
}

}  // namespace

float GetWindowWidth() {
    // The row is looked up by name on the first call and the reference is kept for later ones, so
    // the string must match the row's name and the row must stay in place for the life of the
    // program.
    static const bridges::BridgeRow& row = bridges::BridgeRowOf("GetWindowWidth");
    return PublishedWindowSide(row, [](const auto& bounds) { return bounds.Width(); });
}

float GetWindowHeight() {
    static const bridges::BridgeRow& row = bridges::BridgeRowOf("GetWindowHeight");
    return PublishedWindowSide(row, [](const auto& bounds) { return bounds.Height(); });
}

bool IsLeftHanded() {
    static const bridges::BridgeRow& row = bridges::BridgeRowOf("IsLeftHanded");
    // The lambda needs both a Gopher and a viewer; the row supplies the answer when either is
    // missing, and the two cases can differ.
    return bridges::CallBridge<bool>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { return viewer.LeftHanded(); });
}

std::uint32_t GetCurrentViewMode() {
    static const bridges::BridgeRow& row = bridges::BridgeRowOf("GetCurrentViewMode");
    return bridges::CallBridge<std::uint32_t>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        return static_cast<std::uint32_t>(viewer.CurrentViewMode());
    });
}

// The local g keeps the Gopher, and with it the viewer, alive through both calls, since Viewer()
// returns a reference to the Gopher's own member.
int GetIconPaletteEdge() {
    const auto g = GetJournalViewerGopher();
    if (g && g->Viewer()) {
        return g->Viewer()->EditingBarEdge();
    }
    // Without a Gopher IsLeftHanded gives false and the edge is 2, left. With a Gopher but no
    // viewer its row gives true and the edge is 3, right.
    return IsLeftHanded() ? 3 : 2;
}

float GetIconPaletteWidth() {
    // The editing bar's thickness (DIPs) while it shows; popups placed beside it keep clear of it.
    const auto g = GetJournalViewerGopher();
    const std::shared_ptr<JournalViewer> viewer = g ? g->Viewer() : nullptr;
    const std::shared_ptr<ViewOverlay> bar =
        viewer ? viewer->OverlayOf(ViewerOverlayKind::EditingBar) : nullptr;
    // A hidden bar counts the same as a missing one: it takes no room, so popups need not keep
    // clear of it.
    if (!bar || !bar->Visible()) {
        return 0.0f;
    }
    const DoubleRect& frame = bar->GetFrameDips();
    // Edges 0 and 1 are top and bottom, where the bar lies flat and its thickness is the height;
    // at 2 and 3 it stands upright and the width counts. A bar 64 wide and 700 high at edge 2
    // gives 64, and one 700 wide and 64 high at edge 0 also gives 64.
    return static_cast<float>(viewer->EditingBarEdge() < 2 ? frame.Height() : frame.Width());
}

// The speech icon reaches the main page's session (MainPageSpeech.cpp).
bool PublishedGopherLink::SpeechOn() const {
    const MainPage* page = MainPage::Current();
    return page != nullptr && page->SpeechOn();
}

// A missing page counts as disabled, while SpeechOn answers off for it, so the two agree. The
// speech methods ask the page directly and do not depend on a published Gopher.
bool PublishedGopherLink::SpeechDisabled() const {
    const MainPage* page = MainPage::Current();
    return page == nullptr || page->SpeechDisabled();
}

void PublishedGopherLink::ToggleSpeech() {
    if (MainPage* page = MainPage::Current()) {
        page->ToggleSpeechRecognition();
    }
}

}  // namespace tamborelle
