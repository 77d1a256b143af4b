// The journal viewer's journals: readiness at start-up, the current journal
// and page, deleting the current journal, page turning and page management.
#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "brushes/TexturePalette.h"
#include "core/color/ColorPalette.h"
#include "core/files/PlatformError.h"
#include "core/files/StorageOperations.h"
#include "core/system/AppLaunchState.h"
#include "engine/JournalSizePresets.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerPost.h"
#include "engine/PageModeParameters.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStackSelectionObserver.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/LeveledMutex.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Serialises the readiness state machine; recursive because the paths it
// calls may ask for it again.
platform::LeveledRecursiveMutex<platform::LockLevel::JournalsReadiness>& ReadinessMutex() {
    static platform::LeveledRecursiveMutex<platform::LockLevel::JournalsReadiness> mutex;
    return mutex;
}

bool ArchiveTransferIdle(const Journal& journal) {
    return journal.ImportState() == 0 && journal.ExportState() == 0;
}

// The name the first journal gets when the local folder holds none.
constexpr char16_t kFirstJournalName[] = u"Journal 1";
// Its cover, and the page size of a journal made without a size preset.
constexpr std::int32_t kDefaultCover = 1;

}  // namespace

// ---- Journals readiness ----

bool JournalViewer::StartupResourcesSettled() const {
    // Papers, tips and presets loaded, the basic and compositing shaders ready,
    // the installs done and the background shader groups loaded. A group that
    // failed to compile has been reported to the user; page editing goes on
    // with the shaders there are rather than never starting.
    const GPUResources& hub = *hub_;
    const AppLaunchState& launch = AppLaunchState::Instance();
    return hub.AreStartupResourcesLoaded() ||
           (launch.PapersLoaded.load() != 0 && launch.PresetsLoaded.load() != 0 &&
            launch.TipsLoaded.load() != 0 && hub.Readiness().Is(GPUReadyFlag::BasicShadersReady) &&
            hub.Readiness().Is(GPUReadyFlag::CompositingShadersReady) &&
            hub.Readiness().Is(GPUReadyFlag::StartupInstallsDone) &&
            hub.Readiness().Is(GPUReadyFlag::DeferredReportDone));
}

bool JournalViewer::PageFrameResourcesReady() const {
    const GPUReadiness& readiness = hub_->Readiness();
    return (GPUCapable() && readiness.Is(GPUReadyFlag::BasicShadersReady) &&
            readiness.Is(GPUReadyFlag::CompositingShadersReady)) ||
           StartupResourcesSettled();
}

void JournalViewer::ThreadSafeMakeJournalsReady() {
    if (journalsPending_.load() == 0 || !journals_->JournalsReady()) {
        return;
    }
    if (OnInterfaceThread()) {
        MakeJournalsReady();
        return;
    }
    PostToInterface([](JournalViewer& viewer) { viewer.ThreadSafeMakeJournalsReady(); });
}

void JournalViewer::ThreadSafeUpdateSelectJournal() {
    journalsPending_.store(1);
    ThreadSafeMakeJournalsReady();
}

void JournalViewer::MakeJournalsReady() {
    std::lock_guard lock(ReadinessMutex());
    bool selectedThisPass = false;
    // A saved session that ended in the journals view, with the journal it
    // showed still there, opens there again.
    bool reopenJournalsView = false;
    if (journalsPending_.load() != 0) {
        if (!journals_->JournalsReady()) {
            return;
        }
        std::shared_ptr<Journal> made = std::exchange(createdJournal_, {}).lock();
        if (made && !made->IsAlive()) {
            made.reset();
        }
        // A pass with journals and none current selects one, also after the
        // first pass found the folder empty and a journal was made since.
        if (journals_->CountJournals() != 0 &&
            (journalSelectedOnce_.load() == 0 || !session_.CurrentJournal())) {
            std::shared_ptr<Journal> journal = journals_->GetJournalAt(0);
            if (!prefs_.currentJournalFolder.empty()) {
                if (auto remembered = journals_->FindJournalByFolderName(prefs_.currentJournalFolder);
                    remembered && remembered->IsAlive()) {
                    journal = std::move(remembered);
                    reopenJournalsView = journalSelectedOnce_.load() == 0 &&
                                         prefs_.viewMode == static_cast<std::uint32_t>(ViewMode::Journals);
                }
            }
            journalSelectedOnce_.store(1);
            SetCurrentJournal(journal);
            selectedThisPass = true;
        } else if (made && made != session_.CurrentJournal()) {
            SetCurrentJournal(made);
            selectedThisPass = true;
        } else if (journals_->CountJournals() == 0 && !firstJournalRequested_) {
            // A painting program opens on a page: the first start makes a
            // journal (of ten pages, as every new journal) and selects it when it exists.
            firstJournalRequested_ = true;
            CreateJournal(kFirstJournalName, 0, kDefaultCover);
        }
        journalSelectedOnce_.store(1);
        if (!session_.CurrentPage()) {
            SetViewMode(ViewMode::Journals);
            session_.SetPageId(0);
            if (!firstJournalRequested_ || journals_->CountJournals() != 0) {
                journalsPending_.store(0);
            }
            InstallRadialMenus();
        } else if (reopenJournalsView) {
            const ViewMode previous = CurrentViewMode();
            SetViewMode(ViewMode::Journals);
            ApplyViewModeChange(previous);
            ShowCoversOnNavigator();
            // Laid out around the journal's page: the covers come at the picking zoom.
            if (navigator_) {
                navigator_->ShowJournalPicking();
            }
            journalsPending_.store(0);
            InstallRadialMenus();
            RequestRedraw();
        } else if (session_.CurrentJournal() && ArchiveTransferIdle(*session_.CurrentJournal())) {
            if (session_.TakePagePreparation(selectedThisPass)) {
                session_.CurrentJournal()->PreparePageForEditing(session_.CurrentPage(),
                                                                 hub_->Device().ImmediateContext());
            }
            // Page editing is the start mode: the journals stay pending until
            // the page's frame can be drawn and it can be entered (strokes
            // wait for the rest of the start-up loads).
            if (PageFrameResourcesReady()) {
                EnterPageEditing();
                RequestRedraw();
                journalsPending_.store(0);
            }
        }
    } else if (!session_.CurrentJournal() && journals_->CountJournals() != 0) {
        SetCurrentJournal(journals_->GetJournalAt(0));
        RequestRedraw();
    }
    if (session_.CurrentPage() && session_.CurrentJournal() &&
        (CurrentViewMode() == ViewMode::Transition || CurrentViewMode() == ViewMode::Pages)) {
        JumpToLastPageIfAsked();
        session_.CurrentJournal()->RequestPageGPUResidency(session_.CurrentPage(),
                                                           hub_->Device().ImmediateContext());
        session_.CurrentJournal()->PrepareAdjacentPages(hub_->Device().ImmediateContext());
    }
    DrainDeferredImports();
    if (frames_.FirstFrameDrawn() && !clipboardCheckStarted_ && StartupResourcesSettled()) {
        try {
            StartClipboardCheck();
        } catch (...) {
            platform::ReportUnhandledException("JournalViewer::StartClipboardCheck",
                                               std::current_exception());
        }
        clipboardCheckStarted_ = true;
    }
    // The papers loaded: the paper pots show their images from now on.
    if (!papersSettledTold_ && StartupResourcesSettled()) {
        papersSettledTold_ = true;
        texturePalette_->NotifyListeners();
    }
    // Every pass in page editing keeps the current page prepared: a layer
    // loaded from its file reaches the CPU only, and is uploaded when asked
    // again, so without this the page never becomes editable. A page that is
    // ready is left alone: preparing takes the GPU (its context moves to this
    // thread), which an idle housekeeping tick must not do.
    if (session_.CurrentJournal() && session_.CurrentPage() && frames_.FirstFrameDrawn() &&
        CurrentViewMode() == ViewMode::PageEditing && PageFrameResourcesReady() &&
        !session_.CurrentPage()->IsReadyForEditing()) {
        session_.CurrentJournal()->PreparePageForEditing(session_.CurrentPage(),
                                                         hub_->Device().ImmediateContext());
    }
}

void JournalViewer::CopyPagePapersAndColors(const std::shared_ptr<TamborelleDocument>& page) {
    if (!session_.CurrentJournal() || !page) {
        return;
    }
    std::vector<PaperParams> papers;
    std::vector<TRGBColor> colors;
    {
        std::lock_guard journalLock(session_.CurrentJournal()->Mutex());
        std::lock_guard pageLock(page->Mutex());
        papers = page->GetPaperParams();
        colors = page->WellColors();
    }
    copyingPagePapers_ = true;
    texturePalette_->SetPaperParams(papers);
    copyingPagePapers_ = false;
    session_.CurrentJournal()->CopyPagePaletteTo(page, colorPalette_);
}

void JournalViewer::SetCurrentJournal(std::shared_ptr<Journal> journal) {
    const std::shared_ptr<Journal> old = session_.SetJournal(journal);
    WatchSelectionOf(journal);
    if (old && old != journal) {
        old->SaveFireForget(hub_->Device().ImmediateContext());
    }
    if (!journal) {
        if (mainView_) {
            mainView_->SetJournalAndPage(nullptr, nullptr);
        }
        ShowCurrentOnNavigator();
        return;
    }
    if (journal->PageCount() == 0) {
        journal->AddPage();
    }
    std::shared_ptr<TamborelleDocument> page;
    {
        std::lock_guard journalLock(journal->Mutex());
        session_.SetPageId(journal->CurrentPageId());
        page = journal->GetPageById(session_.PageId());
        if (!page) {
            const auto pages = journal->PagesSnapshot();
            session_.SetPageId(journal->IsAlive() && !pages.empty() ? pages.front()->PageId() : 0);
            page = journal->GetPageById(session_.PageId());
        }
    }
    session_.SetPage(page);
    prefs_.currentJournalFolder = journal->GetFolderName();
    CopyPagePapersAndColors(page);
    // Before any view or overlay reads it: a damaged symmetry record is held to range.
    PageModes().ClampCurrentSymmetry();
    if (mainView_) {
        mainView_->SetJournalAndPage(journal, page);
    }
    if (magnifierView_) {
        magnifierView_->SetJournalAndPage(journal, page);
    }
    UpdatePaletteIconStates();
    for (const auto& overlay : overlayLists_.Chrome()) {
        overlay->Refresh();
    }
    NotifyOverlays(&ViewOverlay::CurrentPageDidChange, true);
    NotifyOverlays(&ViewOverlay::LayersDidChange, true);
    RefreshStencilOverlays();
    if (page && hub_->Capabilities().SystemMemory() > 5'000'000'000ULL && ArchiveTransferIdle(*journal)) {
        journal->PreparePageForEditing(page, hub_->Device().ImmediateContext());
    }
    journal->PrepareAdjacentPages(hub_->Device().ImmediateContext());
    palettesNeedRefresh_ = true;
    ShowCurrentOnNavigator();
}

void JournalViewer::SwitchToPage(std::shared_ptr<TamborelleDocument> page) {
    session_.SetPage(page);
    if (page && session_.CurrentJournal()) {
        session_.SetPageId(session_.CurrentJournal()->IsAlive() ? page->PageId() : 0);
        session_.CurrentJournal()->SetCurrentPageId(session_.PageId());
        session_.ReadSelectionOf(page);
        CopyPagePapersAndColors(page);
        PageModes().ClampCurrentSymmetry();
    }
    MarkCurrentJournalModified();
    if (mainView_) {
        mainView_->SetJournalAndPage(session_.CurrentJournal(), page);
    }
    if (magnifierView_) {
        magnifierView_->SetJournalAndPage(session_.CurrentJournal(), page);
    }
    const CurrentPageSession::Selection selection = session_.CurrentSelection();
    ThreadSafeSelectionHasChanged(selection.hasSelection, selection.second, selection.bounds);
    ShowCurrentOnNavigator();
}

namespace {

// Hears every page's selection change (the journals keep a plain pointer to
// it, so it outlives every viewer) and tells the viewer of the moment on the
// interface thread; a change after the viewer went does nothing.
class SelectionChangeRelay final : public LayerStackSelectionObserver {
  public:
    static SelectionChangeRelay& Instance() {
        static auto* relay = new SelectionChangeRelay();
        return *relay;
    }
    void SetViewer(std::weak_ptr<JournalViewer> viewer) {
        std::lock_guard lock(mutex_);
        viewer_ = std::move(viewer);
    }
    // Under the page's layer-stack lock, on any thread.
    void SelectionChanged(bool, bool, const LongRect&) override {
        std::weak_ptr<JournalViewer> viewer;
        {
            std::lock_guard lock(mutex_);
            viewer = viewer_;
        }
        const auto dispatcher = platform::Dispatcher::Interface();
        if (!dispatcher) {
            return;
        }
        dispatcher->Post(platform::DispatchPriority::High, [viewer] {
            if (const auto v = viewer.lock()) {
                v->CurrentSelectionDidChange();
            }
        });
    }

  private:
    platform::LeafMutex mutex_;
    std::weak_ptr<JournalViewer> viewer_;
};

}  // namespace

void JournalViewer::WatchSelectionOf(const std::shared_ptr<Journal>& journal) {
    SelectionChangeRelay::Instance().SetViewer(weak_from_this());
    if (journal) {
        journal->SetSelectionChangedParticipant(&SelectionChangeRelay::Instance());
    }
}

void JournalViewer::CurrentSelectionDidChange() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !page) {
        return;
    }
    session_.ReadSelectionOf(page);
    const CurrentPageSession::Selection selection = session_.CurrentSelection();
    ThreadSafeSelectionHasChanged(selection.hasSelection, selection.second, selection.bounds);
}

void JournalViewer::ThreadSafeSelectionHasChanged(bool hasSelection, bool second, const LongRect& bounds) {
    session_.SetSelection({hasSelection, second, bounds});
    if (!OnInterfaceThread()) {
        PostToInterface([](JournalViewer& viewer) { viewer.FollowSelectionWithControls(); });
        return;
    }
    FollowSelectionWithControls();
}

// The selection controls open when the edited page gains a selection; while
// open they close once idle and show the new state otherwise.
void JournalViewer::FollowSelectionWithControls() {
    if (CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    if (!shell_->IsSelectionControlsPopupOpen()) {
        if (HasSelection()) {
            shell_->ShowSelectionControlsPopup();
        }
    } else if (shell_->SelectionControlsAreIdle()) {
        shell_->CloseSelectionControlsPopup();
    } else {
        shell_->RefreshSelectionControlsPopup();
    }
}

void JournalViewer::StopViewAnimations(bool complete) {
    std::lock_guard gpu(hub_->Device().GPUMutex());
    if (mainView_) {
        mainView_->StopAnimation(complete);
    }
    if (magnifierView_) {
        magnifierView_->StopAnimation(complete);
    }
}

void JournalViewer::RestoreCurrentPageResidency() {
    if (!session_.CurrentJournal() || !session_.CurrentPage()) {
        return;
    }
    const ViewMode mode = CurrentViewMode();
    if (mode == ViewMode::Transition || mode == ViewMode::Pages) {
        session_.CurrentJournal()->RequestPageGPUResidency(session_.CurrentPage(),
                                                           hub_->Device().ImmediateContext());
    } else if (mode == ViewMode::PageEditing) {
        session_.CurrentJournal()->PreparePageForEditing(session_.CurrentPage(),
                                                         hub_->Device().ImmediateContext());
    }
    session_.CurrentJournal()->PrepareAdjacentPages(hub_->Device().ImmediateContext());
}

void JournalViewer::RequestDeleteCurrentJournal() {
    if (session_.CurrentJournal() && !HasPendingPageWork(session_.CurrentJournal())) {
        // The answer names the journal asked about, not whichever is current then.
        shell_->ShowDeleteJournalDialog(session_.CurrentJournal()->GetFolderName());
    }
}

void JournalViewer::HandleDeleteJournal(const std::u16string& journalFolder) {
    if (!session_.CurrentJournal() || session_.CurrentJournal()->GetFolderName() != journalFolder) {
        return;
    }
    DeleteCurrentJournal();
}

void JournalViewer::DeleteCurrentJournal() {
    if (journalsPending_.load() != 0 || !session_.CurrentJournal() ||
        HasPendingPageWork(session_.CurrentJournal()) || IsToolBusy()) {
        return;
    }
    StopViewAnimations(true);
    std::shared_ptr<Journal> neighbour = journals_->GetNeighbourJournal(session_.CurrentJournal());
    if (!journals_->RemoveJournal(session_.CurrentJournal())) {
        return;
    }
    session_.Clear();
    if (neighbour && !neighbour->IsAlive()) {
        neighbour.reset();
    }
    SetCurrentJournal(neighbour);
    if (!session_.CurrentJournal()) {
        SetViewMode(ViewMode::Journals);
    }
    RequestRedraw();
}

bool JournalViewer::HasPendingPageWork(const std::shared_ptr<Journal>& journal) const {
    if (!journal) {
        return false;
    }
    std::lock_guard lock(journal->Mutex());
    return journal->HasPendingPageWorkLocked();
}

// ---- Page turning and page management ----

void JournalViewer::SwitchToPageAndShow(const std::shared_ptr<TamborelleDocument>& page) {
    // A transform open on the page being left is committed there first.
    CommitBusyMultiStepTool();
    SaveCurrentPageState(true, true);
    if (page) {
        SwitchToPage(page);
        if (CurrentViewMode() == ViewMode::PageEditing) {
            session_.CurrentJournal()->PreparePageForEditing(page, hub_->Device().ImmediateContext());
        }
    }
    if (session_.CurrentJournal()) {
        session_.CurrentJournal()->PrepareAdjacentPages(hub_->Device().ImmediateContext());
    }
    RequestRedraw();
}

bool JournalViewer::ConstrainedDevice() const {
    return hub_->Capabilities().IntegratedIntelGPU() && hub_->Capabilities().LogicalProcessorCount() == 4 &&
           hub_->Capabilities().LastCoreIndex() == 4;
}

std::uint64_t JournalViewer::FreeBytes() const {
    // A volume that cannot be measured counts as full: nothing is added to it.
    try {
        return GetLocalFolderFreeSpace();
    } catch (const PlatformError&) {
        return 0;
    }
}

bool JournalViewer::TurnToNextPage() {
    if (!session_.CurrentJournal()) {
        return false;
    }
    std::shared_ptr<TamborelleDocument> next;
    {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        next = session_.CurrentJournal()->GetNextPage(session_.PageId());
    }
    if (next || session_.CurrentJournal()->PageCount() >= kMaxPagesPerJournal ||
        !session_.CurrentJournal()->IsAlive()) {
        SwitchToPageAndShow(next);
        return true;
    }
    const std::uint64_t bytes = FreeBytes();
    const double units = static_cast<double>(bytes) / kFreeSpaceUnit;
    const double limit = ConstrainedDevice() ? kPageAddUnitsConstrained : kPageAddUnits;
    if (limit > units) {
        // The warning is given bytes by both of its callers.
        shell_->ShowStorageWarningPopup(bytes, false, 0);
        return false;
    }
    if (HasPendingPageWork(session_.CurrentJournal()) || IsToolBusy()) {
        return false;
    }
    if (!shell_->IsPageAddBlockingPopupOpen()) {
        session_.CurrentJournal()->AddPage();
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        next = session_.CurrentJournal()->GetNextPage(session_.PageId());
    }
    SwitchToPageAndShow(next);
    return true;
}

bool JournalViewer::TurnToPreviousPage() {
    if (!session_.CurrentJournal()) {
        return true;
    }
    std::shared_ptr<TamborelleDocument> previous;
    {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        previous = session_.CurrentJournal()->GetPreviousPage(session_.PageId());
    }
    if (previous) {
        SwitchToPageAndShow(previous);
    }
    return true;
}

void JournalViewer::JumpToPage(std::uint32_t number) {
    if (!session_.CurrentJournal() || number == 0) {
        return;
    }
    std::shared_ptr<TamborelleDocument> page;
    {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        if (number > session_.CurrentJournal()->PageCount()) {
            return;
        }
        page = session_.CurrentJournal()->GetPageById(session_.CurrentJournal()->GetPageIdAtNumber(number));
    }
    if (page) {
        SwitchToPageAndShow(page);
    }
}

void JournalViewer::InsertPageAfterCurrent() {
    if (journalsPending_.load() != 0 || !session_.CurrentJournal() ||
        HasPendingPageWork(session_.CurrentJournal()) || IsToolBusy()) {
        return;
    }
    std::shared_ptr<TamborelleDocument> page = session_.CurrentJournal()->InsertNewPageAfter(
        session_.PageId(), session_.CurrentJournal()->GetColorProfile());
    if (page) {
        SwitchToPageAndShow(page);
    }
}

void JournalViewer::AddPageInPagesView() {
    if (CurrentViewMode() == ViewMode::Pages && session_.CurrentJournal() &&
        !HasPendingPageWork(session_.CurrentJournal())) {
        InsertPageAfterCurrent();
    }
}

void JournalViewer::RequestNewJournal() {
    if (CurrentViewMode() != ViewMode::Journals) {
        return;
    }
    StopViewAnimations(true);
    const std::uint64_t bytes = FreeBytes();
    const double freeGiB = static_cast<double>(bytes) / static_cast<double>(kGiB);
    const bool constrained = ConstrainedDevice();
    std::uint32_t maximumSide = hub_->Capabilities().MaxPageDimension();
    if (constrained) {
        maximumSide = std::min(maximumSide, kConstrainedMaximumSide);
    }
    if (freeGiB > (constrained ? kNewJournalGiBConstrained : kNewJournalGiB)) {
        const std::string number = std::to_string(journals_->CountJournals() + 1);
        shell_->ShowAddJournalPopup(maximumSide, u"Journal " + std::u16string(number.begin(), number.end()));
    } else {
        // The warning is given bytes by both of its callers.
        shell_->ShowStorageWarningPopup(bytes, true, maximumSide);
    }
}

void JournalViewer::RequestDeleteCurrentPage() {
    if (session_.CurrentJournal() && session_.CurrentPage() &&
        !HasPendingPageWork(session_.CurrentJournal())) {
        shell_->ShowDeletePageDialog(session_.PageId());
    }
}

void JournalViewer::HandleDeletePage(std::uint32_t pageId) {
    // The confirmation acts on the page it was asked about.
    if (!session_.CurrentJournal() || pageId == 0 || pageId != session_.PageId()) {
        return;
    }
    DeleteCurrentPage();
}

void JournalViewer::DeleteCurrentPage() {
    if (journalsPending_.load() != 0 || !session_.CurrentJournal() ||
        HasPendingPageWork(session_.CurrentJournal()) || IsToolBusy()) {
        return;
    }
    std::shared_ptr<TamborelleDocument> previous;
    std::shared_ptr<TamborelleDocument> next;
    std::shared_ptr<TamborelleDocument> still;
    {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        previous = session_.CurrentJournal()->GetPreviousPage(session_.PageId());
        next = session_.CurrentJournal()->GetNextPage(session_.PageId());
    }
    session_.CurrentJournal()->DeletePage(session_.PageId());
    {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        still = session_.CurrentJournal()->GetPageById(session_.PageId());
    }
    if (still) {
        return;
    }
    std::shared_ptr<TamborelleDocument> show = previous ? previous : next;
    if (!show) {
        session_.CurrentJournal()->AddPage();
        const auto pages = session_.CurrentJournal()->PagesSnapshot();
        show = pages.empty() ? nullptr : pages.front();
    }
    // The deleted page's state is not saved.
    SwitchToPage(show);
    if (show && CurrentViewMode() == ViewMode::PageEditing) {
        session_.CurrentJournal()->PreparePageForEditing(show, hub_->Device().ImmediateContext());
    }
    session_.CurrentJournal()->PrepareAdjacentPages(hub_->Device().ImmediateContext());
    RequestRedraw();
}

void JournalViewer::HandlePageInfoChanged(const std::u16string& title) {
    std::lock_guard gpu(hub_->Device().GPUMutex());
    if (session_.CurrentJournal() && session_.CurrentPage()) {
        session_.CurrentJournal()->SetPageName(session_.CurrentPage(), title);
    }
    RequestRedraw();
}

void JournalViewer::CreateJournal(const std::u16string& name, std::uint32_t sizePreset, int cover) {
    StopViewAnimations(true);
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t dpi = 96;
    std::weak_ptr<JournalViewer> weak = LockedSelf();
    platform::Task<std::shared_ptr<Journal>> creation =
        sizePreset != 0 && GetJournalSizePreset(sizePreset, width, height, dpi)
            ? journals_->CreateJournalAsync(name, width, height, dpi, cover, hub_)
            : journals_->CreateJournalWithDisplaySizeAsync(name, cover, hub_);
    SelectWhenCreated(std::move(weak), std::move(creation));
    RequestRedraw();
}

// The journal the user made becomes the current one: the readiness pass the
// creation ends with selects it (on the interface thread, where the awaited
// creation resumes) instead of going back to the journal shown before.
platform::FireAndForget JournalViewer::SelectWhenCreated(std::weak_ptr<JournalViewer> weak,
                                                         platform::Task<std::shared_ptr<Journal>> creation) {
    std::shared_ptr<Journal> journal;
    try {
        journal = co_await creation;
    } catch (...) {
        platform::ReportUnhandledException("journal creation", std::current_exception());
    }
    if (const auto viewer = weak.lock()) {
        viewer->PostToInterface([made = std::weak_ptr<Journal>(journal)](JournalViewer& v) {
            v.createdJournal_ = made;
            v.ThreadSafeUpdateSelectJournal();
        });
    }
}

bool JournalViewer::GetJournalSizePreset(std::uint32_t preset, std::int32_t& width, std::int32_t& height,
                                         std::int32_t& dpi) const {
    tamborelle::GetJournalSizePreset(preset, width, height, dpi);
    return preset >= kFirstJournalSizePreset && preset <= kLastJournalSizePreset;
}

void JournalViewer::ShowBusyScreen(bool show, BusyType busyType) {
    if (shell_) {
        shell_->ShowBusyScreen(show, busyType);
    }
}

void JournalViewer::StartClipboardCheck() {}

}  // namespace tamborelle
