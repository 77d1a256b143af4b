// The journal: construction, properties, modification tracking, the page list,
// busy tests, waits and the saving support.
#include "journal/Journal.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "gpu/GPUResources.h"
#include "journal/PageParts.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"

namespace tamborelle {

// ---- The metadata save action ----

platform::Task<void> JournalMetaDataSaveFileContext::Run() {
    if (journal_) {
        co_await journal_->SaveMetaDataAsync();
    }
}

// ---- Construction ----

Journal::Journal(Passkey, std::u16string journalName, std::int32_t pageWidth, std::int32_t pageHeight,
                 std::int64_t created, platform::StorageFolder journalFolder,
                 std::shared_ptr<GPUResources> hub, JournalClock journalClock)
    : creationTime(created),
      modificationTime(created),
      width(pageWidth),
      height(pageHeight),
      name(std::move(journalName)),
      gpuResources(std::move(hub)),
      folder(std::move(journalFolder)),
      clock(std::move(journalClock)) {
    if (gpuResources) {
        colorProfile = gpuResources->ColorProfiles().SRGBProfile;
    }
    const std::int64_t now = clock.monotonicSeconds();
    lastSaveCheck = now;
    lastModificationTick = now;
}

Journal::~Journal() = default;

std::shared_ptr<Journal> Journal::Create(std::u16string name, std::int32_t width, std::int32_t height,
                                         std::int64_t creationTime, platform::StorageFolder folder,
                                         std::shared_ptr<GPUResources> gpuResources, JournalClock clock) {
    return std::make_shared<Journal>(Passkey{}, std::move(name), width, height, creationTime,
                                     std::move(folder), std::move(gpuResources), std::move(clock));
}

std::shared_ptr<Journal> Journal::Create(platform::StorageFolder folder,
                                         std::shared_ptr<GPUResources> gpuResources, JournalClock clock) {
    return Create(u"", 0, 0, 0, std::move(folder), std::move(gpuResources), std::move(clock));
}

GPUDeviceMutex& Journal::GPUMutex() {
    return gpuResources->Device().GPUMutex();
}

Journal::EditLock::EditLock(Journal& journal) : locks_(journal.GPUMutex(), journal.journalLock) {}

bool Journal::TryLockForEdit() {
    GPUDeviceMutex& gpu = GPUMutex();
    if (!gpu.try_lock()) {
        return false;
    }
    if (!journalLock.try_lock()) {
        gpu.unlock();
        return false;
    }
    return true;
}

void Journal::UnlockAfterEdit() {
    journalLock.unlock();
    GPUMutex().unlock();
}

// ---- Identity and properties ----

std::u16string Journal::GetFolderName() const {
    return folder.empty() ? u"" : folder.filename().u16string();
}

std::string Journal::GetFolderNameUtf8() const {
    return folder.empty() ? "" : folder.filename().string();
}

void Journal::SetProperties(const std::u16string& newName, std::int32_t newCover, const PaperParams* paper) {
    bool changed = false;
    {
        std::lock_guard lock(journalLock);
        if (newName != name) {
            name = newName;
            changed = true;
        }
        if (newCover != coverIndex) {
            SetCoverIndexLocked(newCover);
            changed = true;
        }
        if (paper && !(*paper == defaultPaper)) {
            defaultPaper = *paper;
            MarkModified();
        }
        if (changed) {
            MarkModified();
        }
    }
}

void Journal::SetCoverIndexLocked(std::int32_t index) {
    coverIndex = index >= 2 && index <= 13 ? index : 1;
    MarkChanged();
}

void Journal::SetDpi(std::int32_t newDpi) {
    std::lock_guard lock(journalLock);
    if (newDpi != dpi) {
        dpi = newDpi;
        MarkModified();
    }
}

PaperParams Journal::GetDefaultPaperParams() const {
    std::lock_guard lock(journalLock);
    return defaultPaper;
}

DoubleRect Journal::PageRect() const {
    return DoubleRect{0.0, 0.0, double(width), double(height)};
}

void Journal::SetSelectionChangedParticipant(LayerStackSelectionObserver* observer) {
    std::lock_guard lock(journalLock);
    selectionObserver = observer;
    for (const PagePtr& page : pages) {
        page->SetSelectionObserver(observer);
    }
}

void Journal::AppendLoadProblem(const std::u16string& text) {
    std::lock_guard lock(journalLock);
    if (loadProblemText.empty()) {
        loadProblemText = text;
    } else {
        loadProblemText += u"\n" + text;
    }
}

void Journal::SetMetaDataWriter(std::shared_ptr<JournalMetaDataWriter> writer) {
    std::lock_guard lock(saveMutex);
    metaDataWriter_ = std::move(writer);
}

// ---- Modification tracking ----

void Journal::MarkModified() {
    const std::int64_t now = clock.unixSeconds();
    modificationTime = now;
    lastModificationTick = clock.monotonicSeconds();
    if (const PagePtr page = CurrentPage()) {
        page->modificationTime = now;
    }
    MarkChanged();
}

void Journal::MarkChanged() {
    std::lock_guard lock(saveMutex);
    saved = false;
    changeCounter.fetch_add(1);
}

bool Journal::IsSaved() {
    std::lock_guard lock(saveMutex);
    return saved;
}

// ---- Page list ----

Journal::PagePtr Journal::MakePage(std::shared_ptr<ColorProfile> profile) {
    const auto id = static_cast<std::uint32_t>(pageIdCounter.fetch_add(1) + 1);
    PagePtr page = TamborelleDocument::CreateBlank(
        id, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
        GPUPixelFormatOneChannel(GPUPixelFormat::RGBA8), clock.unixSeconds(), false,
        profile ? profile : colorProfile, folder, gpuResources);
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->paperParams.empty() && !(page->paperParams.front() == defaultPaper)) {
            page->paperParams.front() = defaultPaper;
        }
    }
    page->SetSelectionObserver(selectionObserver);
    return page;
}

std::uint32_t Journal::AddPage() {
    // A new page's images are made on the GPU.
    EditLock lock(*this);
    if (pages.size() >= kMaxPages || !IsAlive()) {
        return static_cast<std::uint32_t>(pages.size());
    }
    PagePtr page = MakePage(nullptr);
    pages.push_back(page);
    RebuildPageNumberMap();
    modificationTime = page->modificationTime.load();
    MarkChanged();
    return static_cast<std::uint32_t>(pages.size());
}

bool Journal::CanAddPage() const {
    std::lock_guard lock(journalLock);
    return pages.size() < kMaxPages && IsAlive();
}

Journal::PagePtr Journal::InsertNewPageAfter(std::uint32_t pageId, std::shared_ptr<ColorProfile> profile) {
    EditLock lock(*this);
    if (pages.size() >= kMaxPages || !IsAlive()) {
        return nullptr;
    }
    PagePtr page = MakePage(std::move(profile));
    InsertPageAfter(page, pageId, page->modificationTime.load(), false);
    return page;
}

void Journal::InsertPageAfter(const PagePtr& page, std::uint32_t pageId, std::int64_t time, bool force) {
    if (!force && (pages.size() >= kMaxPages || !IsAlive())) {
        return;
    }
    page->SetSelectionObserver(selectionObserver);
    auto at =
        std::find_if(pages.begin(), pages.end(), [pageId](const PagePtr& p) { return p->pageId == pageId; });
    pages.insert(at == pages.end() ? pages.end() : at + 1, page);
    RebuildPageNumberMap();
    modificationTime = time;
    MarkChanged();
}

void Journal::InsertPageAtFront(const PagePtr& page, std::int64_t time) {
    pages.insert(pages.begin(), page);
    RebuildPageNumberMap();
    page->SetSelectionObserver(selectionObserver);
    modificationTime = time;
    MarkChanged();
}

void Journal::DeletePage(std::uint32_t pageId) {
    if (!ready.load() || pages.empty()) {
        return;
    }
    auto at =
        std::find_if(pages.begin(), pages.end(), [pageId](const PagePtr& p) { return p->pageId == pageId; });
    if (at != pages.end()) {
        PagePtr page = *at;
        pages.erase(at);
        RebuildPageNumberMap();
        modificationTime = clock.unixSeconds();
        // The delete action keeps the page alive until its files are gone.
        page->DeleteFilesFireForget();
    }
    MarkChanged();
}

void Journal::RemovePageFromList(std::uint32_t pageId) {
    auto at =
        std::find_if(pages.begin(), pages.end(), [pageId](const PagePtr& p) { return p->pageId == pageId; });
    if (at != pages.end()) {
        pages.erase(at);
        RebuildPageNumberMap();
        modificationTime = clock.unixSeconds();
    }
    MarkChanged();
}

void Journal::ReorderPages(const std::vector<std::uint32_t>& pageIds) {
    std::lock_guard lock(journalLock);
    for (std::size_t i = 0; i < pageIds.size(); ++i) {
        const std::uint32_t id = pageIds[i];
        if (i < pages.size() && pages[i]->pageId == id) {
            continue;
        }
        PagePtr page = GetPageById(id);
        if (!page) {
            continue;  // not a page of this journal
        }
        const std::int64_t time = modificationTime.load();
        RemovePageFromList(id);
        if (i == 0) {
            InsertPageAtFront(page, time);
        } else {
            InsertPageAfter(page, pages[std::min(i, pages.size()) - 1]->pageId, time, true);
        }
    }
    RebuildPageNumberMap();
    MarkChanged();
}

Journal::PagePtr Journal::GetPageById(std::uint32_t id) const {
    if (!ready.load()) {
        return nullptr;
    }
    for (const PagePtr& page : pages) {
        if (page->pageId == id) {
            return page;
        }
    }
    return nullptr;
}

Journal::PagePtr Journal::GetNextPage(std::uint32_t id) const {
    if (!ready.load()) {
        return nullptr;
    }
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        if (pages[i]->pageId == id) {
            return pages[i + 1];
        }
    }
    return nullptr;
}

Journal::PagePtr Journal::GetPreviousPage(std::uint32_t id) const {
    for (std::size_t i = 1; i < pages.size(); ++i) {
        if (pages[i]->pageId == id) {
            return pages[i - 1];
        }
    }
    return nullptr;
}

std::uint32_t Journal::GetPageNumber(std::uint32_t id) {
    std::lock_guard lock(journalLock);
    const auto at = pageNumbers.find(id);
    return at == pageNumbers.end() ? 0 : static_cast<std::uint32_t>(at->second);
}

std::uint32_t Journal::GetPageIdAtNumber(std::uint32_t number) {
    std::lock_guard lock(journalLock);
    if (number < 1 || number > pages.size() || !ready.load()) {
        return 0;
    }
    return pages[number - 1]->pageId;
}

void Journal::RebuildPageNumberMap() {
    pageNumbers.clear();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pageNumbers[pages[i]->pageId] = i + 1;
    }
}

std::size_t Journal::PageCount() {
    std::lock_guard lock(journalLock);
    return pages.size();
}

std::vector<Journal::PagePtr> Journal::PagesSnapshot() {
    std::lock_guard lock(journalLock);
    return pages;
}

Journal::PagePtr Journal::CurrentPage() const {
    std::lock_guard lock(journalLock);
    const std::uint32_t id = currentPageId.load();
    for (const PagePtr& page : pages) {
        if (page->pageId == id) {
            return page;
        }
    }
    return nullptr;
}

// ---- Busy tests and waits ----

bool Journal::StatesIdle() const {
    return metadataState.load() == 0 && importState.load() == 0 && exportState.load() == 0;
}

bool Journal::IsBusy() {
    const std::int32_t meta = metadataState.load();
    if (meta == 1 || meta == 2 || importState.load() == 1 || exportState.load() == 2) {
        return true;
    }
    for (const PagePtr& page : PagesSnapshot()) {
        if (page->IsBusy()) {
            return true;
        }
    }
    return false;
}

bool Journal::HasPendingPageWorkLocked() {
    if (!StatesIdle()) {
        return true;
    }
    for (const PagePtr& page : pages) {
        std::lock_guard pageLock(page->Mutex());
        if (!pageparts::UndoIdle(page->undoSupervisor) || (page->layerStack && page->layerStack->IsBusy())) {
            return true;
        }
    }
    return false;
}

bool Journal::HasPendingPageWork() {
    std::lock_guard lock(journalLock);
    return HasPendingPageWorkLocked();
}

bool Journal::WaitForState(const std::function<bool()>& holds, double seconds) {
    const auto deadline = clock.steadyNow() + std::chrono::duration_cast<JournalClock::SteadyClock::duration>(
                                                  std::chrono::duration<double>(seconds));
    return platform::WaitFor(stateSignal, holds, deadline, clock.steadyNow, clock.sleepUntilChange);
}

bool Journal::WaitWhilePageBusy(const PagePtr& page) {
    const auto exclusive = [this] {
        return metadataState.load() == 1 || importState.load() == 1 || exportState.load() == 2;
    };
    if (exclusive()) {
        return true;
    }
    // The page's busy states are its images' and undo store's, which notify
    // the page work signal the wait sleeps on.
    const auto free = [&] { return metadataState.load() != 2 && (!page || !page->IsBusy()); };
    return !WaitForState(free, kPageBusyWaitSeconds);
}

bool Journal::WaitForPageReady(const PagePtr& page, bool wait) {
    if (!page) {
        return false;
    }
    const auto readyNow = [&] {
        std::lock_guard lock(journalLock);
        return StatesIdle() && page->IsReadyForEditing();
    };
    if (readyNow()) {
        return true;
    }
    if (!wait) {
        return false;
    }
    // The journal lock is taken for each test only: the render thread needs it
    // to bring the page's layers onto the GPU, which is what readiness waits for.
    return WaitForState(readyNow, kPageReadyWaitSeconds);
}

bool Journal::IsCurrentLayerEditable(const PagePtr& page) {
    if (!page) {
        return false;
    }
    std::lock_guard lock(journalLock);
    std::lock_guard pageLock(page->Mutex());
    if (page->undoSupervisor && pageparts::UndoStoreLoadingOrSaving(*page->undoSupervisor)) {
        return false;
    }
    if (!page->layerStack || page->layerStack->IsLoadingOrSaving()) {
        return false;
    }
    LayerStack& stack = *page->layerStack;
    std::lock_guard stackLock(stack.Mutex());
    return !stack.IsBusyLocked() && !stack.Layers().empty() &&
           stack.CurrentLayerIndex() < stack.Layers().size();
}

void Journal::WaitWhileSaving(const PagePtr& page, const std::function<bool()>& editable) {
    if (!page) {
        return;
    }
    // The undo store is written after the page's images: until it has no
    // work queued the save is not done with the page, even while it looks
    // editable in between.
    const auto undoState = [&](bool queuedToo) {
        std::lock_guard pageLock(page->Mutex());
        const std::shared_ptr<UndoSupervisor>& undo = page->undoSupervisor;
        return undo && (queuedToo ? pageparts::UndoStoreWorking(*undo) : pageparts::UndoStoreSaving(*undo));
    };
    const auto saving = [&] { return savingFlag.load() != 0 || undoState(false); };
    // The undo store's states and editable() are the page's, which notify the
    // page work signal the wait sleeps on.
    WaitForState([&] { return !saving() || (editable() && !undoState(true)); }, kSaveEndWaitSeconds);
}

bool Journal::IsReadyForTransfer() {
    std::lock_guard lock(journalLock);
    return ready.load();
}

bool Journal::IsPageReadyForTransfer(const PagePtr& page) {
    std::lock_guard lock(journalLock);
    return ready.load() && page && page->IsIdle();
}

bool Journal::NeedsMetadataSave() {
    std::lock_guard lock(journalLock);
    const std::int32_t meta = metadataState.load();
    std::lock_guard saveLock(saveMutex);
    return !saved && meta != 2 && meta != 3;
}

// ---- Saving support ----

bool Journal::WaitForRunningMetadataSave() {
    return WaitForState([this] { return metadataState.load() == 0; }, kRunningSaveWaitSeconds);
}

void Journal::AddMetadataSaveAction(CoroutineContextList& actions, bool waitForRunningSave) {
    if (folder.empty() || !ready.load()) {
        return;
    }
    // Throws std::bad_weak_ptr for a journal not owned by a shared_ptr.
    std::shared_ptr<Journal> self = shared_from_this();
    if (waitForRunningSave) {
        // A running save wrote a snapshot that may miss the latest changes: wait
        // for it (without the journal lock, which it never takes) and test again.
        WaitForRunningMetadataSave();
    }
    std::lock_guard lock(journalLock);
    if (!NeedsMetadataSave() || !StatesIdle()) {
        return;
    }
    std::int32_t idle = 0;
    if (!metadataState.compare_exchange_strong(idle, 2)) {
        return;
    }
    actions.push_back(std::make_shared<JournalMetaDataSaveFileContext>(std::move(self)));
}

bool Journal::IsAutoSaveDue() {
    if (!ready.load()) {
        return false;
    }
    const std::int64_t now = clock.monotonicSeconds();
    if (now - lastModificationTick.load() <= kAutoSaveAfterChangeSeconds ||
        now - lastSaveCheck.load() <= kAutoSaveAfterCheckSeconds || !StatesIdle()) {
        return false;
    }
    std::lock_guard lock(journalLock);
    if (NeedsMetadataSave()) {
        return true;
    }
    const PagePtr page = CurrentPage();
    if (!page) {
        lastSaveCheck = now;
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    if (const std::shared_ptr<UndoSupervisor>& undo = page->undoSupervisor) {
        const UndoStoreState state = undo->StoreState();
        if (state != UndoStoreState::Saving && static_cast<std::int32_t>(state) != 3 &&
            !pageparts::UndoStoreCurrent(*undo)) {
            return true;
        }
    }
    if (page->layerStack && page->layerStack->NeedsSave()) {
        return true;
    }
    lastSaveCheck = now;
    return false;
}

void Journal::RetryReadBacks(CoroutineContextList& actions,
                             std::vector<std::shared_ptr<VirtualCPUGPUImage>>& waiting,
                             const std::shared_ptr<GPUContext>& context, bool inPlace) {
    // Retried with both locks released in between, so that the render loop can
    // finish its GPU work. The tries are bounded: an image that never becomes
    // ready is left for the next save instead of hanging this one. A try waits
    // for the two locks; between tries the wait sleeps until an image's
    // transfer state changes (each change notifies the page work signal).
    if (waiting.empty()) {
        return;
    }
    const auto retry = [&] {
        EditLock locks(*this);
        std::vector<std::shared_ptr<VirtualCPUGPUImage>> still;
        for (const std::shared_ptr<VirtualCPUGPUImage>& image : waiting) {
            image->ScheduleBackingstoreSave(actions, still, context, true, inPlace);
        }
        waiting = std::move(still);
        return waiting.empty();
    };
    WaitForState(retry, kReadBackWaitSeconds);
}

void Journal::SavePage(const PagePtr& page, bool inPlace, bool option,
                       const std::shared_ptr<GPUContext>& context) {
    if (!page) {
        return;
    }
    CoroutineContextList actions;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> waiting;
    {
        EditLock locks(*this);
        if (deleted.load() || !ready.load() || folder.empty()) {
            return;
        }
        std::lock_guard pageLock(page->Mutex());
        if (page->layerStack) {
            page->layerStack->ScheduleBackingstoreSave(actions, waiting, context, inPlace);
        }
        if (page->undoSupervisor) {
            page->undoSupervisor->AppendSaveFileActions(actions, waiting, context, inPlace, option);
        }
    }
    RetryReadBacks(actions, waiting, context, inPlace);
    // The metadata goes last: it describes the files written before it.
    WaitForRunningMetadataSave();
    AddMetadataSaveAction(actions, false);
    RunContextsFireForget(std::move(actions));
}

}  // namespace tamborelle
