// The journal: construction, properties, modification tracking, the page list,
// busy tests and waits.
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

// ---- Construction ----

Journal::Journal(Passkey, std::u16string journalName, std::int32_t pageWidth, std::int32_t pageHeight,
                 std::int64_t created, platform::StorageFolder journalFolder,
                 std::shared_ptr<GPUResources> hub, JournalClock journalClock)
    : creationTime_(created),
      modificationTime_(created),
      width_(pageWidth),
      height_(pageHeight),
      name_(std::move(journalName)),
      gpuResources_(std::move(hub)),
      folder_(std::move(journalFolder)),
      clock_(std::move(journalClock)) {
    // Without GPU resources the profile stays null, and GPUMutex(), which dereferences them, must
    // not be called; neither must anything that takes an EditLock.
    if (gpuResources_) {
        colorProfile_ = gpuResources_->ColorProfiles().SRGBProfile;
    }
    // Both ticks start at the present monotonic time, so intervals measured from them begin at
    // construction and not at the clock's zero.
    const std::int64_t now = clock_.monotonicSeconds();
    lastSaveCheck_ = now;
    lastModificationTick_ = now;
}

Journal::~Journal() = default;

std::shared_ptr<Journal> Journal::Create(std::u16string name, std::int32_t width, std::int32_t height,
                                         std::int64_t creationTime, platform::StorageFolder folder,
                                         std::shared_ptr<GPUResources> gpuResources, JournalClock clock) {
    // make_shared needs a public constructor; the private Passkey keeps callers outside the class
    // from using it, so a journal made here always has the shared owner that
    // enable_shared_from_this relies on.
    return std::make_shared<Journal>(Passkey{}, std::move(name), width, height, creationTime,
                                     std::move(folder), std::move(gpuResources), std::move(clock));
}

std::shared_ptr<Journal> Journal::Create(platform::StorageFolder folder,
                                         std::shared_ptr<GPUResources> gpuResources, JournalClock clock) {
    return Create(u"", 0, 0, 0, std::move(folder), std::move(gpuResources), std::move(clock));
}

GPUDeviceMutex& Journal::GPUMutex() {
    return gpuResources_->Device().GPUMutex();
}

Journal::EditLock::EditLock(Journal& journal) : locks_(journal.GPUMutex(), journal.Mutex()) {}

bool Journal::TryLockForEdit() {
    GPUDeviceMutex& gpu = GPUMutex();
    if (!gpu.try_lock()) {
        return false;
    }
    if (!journalLock_.try_lock()) {
        gpu.unlock();
        return false;
    }
    return true;
}

// To be called only after TryLockForEdit returned true, on the same thread; the locks go in the
// reverse order of taking.
void Journal::UnlockAfterEdit() {
    journalLock_.unlock();
    GPUMutex().unlock();
}

// ---- Identity and properties ----

std::u16string Journal::GetFolderName() const {
    return folder_.empty() ? u"" : folder_.filename().u16string();
}

std::string Journal::GetFolderNameUtf8() const {
    return folder_.empty() ? "" : folder_.filename().string();
}

void Journal::SetProperties(const std::u16string& newName, std::int32_t newCover, const PaperParams* paper) {
    bool changed = false;
    {
        // MarkModified and SetCoverIndexLocked run inside this lock: the journal lock is
        // recursive, so CurrentPage can take it again, and the save mutex is then taken after it,
        // as the lock order asks. One call can raise the change counter several times, so its
        // steps do not count user actions.
        std::lock_guard lock(journalLock_);
        if (newName != name_) {
            name_ = newName;
            changed = true;
        }
        if (newCover != coverIndex_) {
            SetCoverIndexLocked(newCover);
            changed = true;
        }
        if (paper && !(*paper == defaultPaper_)) {
            defaultPaper_ = *paper;
            MarkModified();
        }
        if (changed) {
            MarkModified();
        }
    }
}

void Journal::SetCoverIndexLocked(std::int32_t index) {
    coverIndex_ = index >= 2 && index <= 13 ? index : 1;
    MarkChanged();
}

void Journal::SetDpi(std::int32_t newDpi) {
    std::lock_guard lock(journalLock_);
    if (newDpi != dpi_) {
        dpi_ = newDpi;
        MarkModified();
    }
}

PaperParams Journal::GetDefaultPaperParams() const {
    std::lock_guard lock(journalLock_);
    return defaultPaper_;
}

DoubleRect Journal::PageRect() const {
    return DoubleRect{0.0, 0.0, double(width_), double(height_)};
}

void Journal::SetSelectionChangedParticipant(LayerStackSelectionObserver* observer) {
    std::lock_guard lock(journalLock_);
    // Kept as well as passed on: the loop reaches the pages present now, while MakePage and the
    // insert methods hand the stored observer to pages that join later.
    selectionObserver_ = observer;
    for (const PagePtr& page : pages_) {
        page->SetSelectionObserver(observer);
    }
}

void Journal::AppendLoadProblem(const std::u16string& text) {
    std::lock_guard lock(journalLock_);
    if (loadProblemText_.empty()) {
        loadProblemText_ = text;
    } else {
        loadProblemText_ += u"\n" + text;
    }
}

void Journal::AppendDamageReport(const std::u16string& text) {
    std::lock_guard lock(journalLock_);
    damageReports_.push_back(text);
}

void Journal::SetMetaDataWriter(std::shared_ptr<JournalMetaDataWriter> writer) {
    std::lock_guard lock(saveMutex_);
    metaDataWriter_ = std::move(writer);
}

// ---- Modification tracking ----

void Journal::MarkModified() {
    // Two clocks: the wall time is what the journal and its page record as modification time, the
    // monotonic tick is for measuring how long ago the change was.
    const std::int64_t now = clock_.unixSeconds();
    modificationTime_ = now;
    lastModificationTick_ = clock_.monotonicSeconds();
    // CurrentPage takes the journal lock, so a caller must not come here holding only the save
    // mutex. With no current page just the journal's own times change.
    if (const PagePtr page = CurrentPage()) {
        page->SetModificationTime(now);
        // The user changed the page: its files are written again from now on.
        page->ReleaseFileHold();
    }
    MarkChanged();
}

void Journal::MarkChanged() {
    // Flag and counter change under one mutex. The counter rises even when the flag is already
    // false, so that a change made while a save is running can be told from the state that save
    // wrote.
    std::lock_guard lock(saveMutex_);
    saved_ = false;
    changeCounter_.fetch_add(1);
}

bool Journal::IsSaved() {
    std::lock_guard lock(saveMutex_);
    return saved_;
}

// ---- Page list ----

Journal::PagePtr Journal::MakePage(std::shared_ptr<ColorProfile> profile) {
    // fetch_add gives the old value, hence the + 1: a counter at 0 yields id 1, one at 7 yields id
    // 8. New pages therefore do not get id 0, which GetPageIdAtNumber returns for no page.
    const auto id = static_cast<std::uint32_t>(pageIdCounter_.fetch_add(1) + 1);
    PagePtr page = TamborelleDocument::CreateBlank(
        id, static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_),
        GPUPixelFormatOneChannel(GPUPixelFormat::RGBA8), clock_.unixSeconds(), false,
        profile ? profile : colorProfile_, folder_, gpuResources_);
    {
        std::lock_guard pageLock(page->Mutex());
        page->SetFirstPaperLocked(defaultPaper_);
    }
    page->SetSelectionObserver(selectionObserver_);
    return page;
}

std::size_t Journal::GivePaperToBlankPages(const PaperParams& paper) {
    std::size_t changed = 0;
    // The journal lock is let go between pages, so the count is read anew on each pass. If the
    // list shrinks in between, the number may yield id 0 and the pass is skipped when no page is
    // found.
    for (std::uint32_t number = 1; number <= PageCount(); ++number) {
        PagePtr page;
        {
            // Held over both lookups, so the number cannot come to mean another page between
            // finding the id and finding the page.
            std::lock_guard lock(Mutex());
            page = GetPageById(GetPageIdAtNumber(number));
        }
        if (!page || !page->IsUntouchedBlank()) {
            continue;
        }
        std::lock_guard lock(Mutex());
        std::lock_guard pageLock(page->Mutex());
        // A page that already has this paper is neither written nor counted, so giving the same
        // paper twice does not mark the journal modified the second time.
        if (!page->GetPaperParams().empty() && !(page->GetPaperParams().front() == paper)) {
            page->SetFirstPaperLocked(paper);
            ++changed;
        }
    }
    // After the loop, when no page lock is held, because MarkModified must not run under one; it
    // also makes one modification out of any number of changed pages.
    if (changed > 0) {
        MarkModified();
    }
    return changed;
}

std::uint32_t Journal::AddPage() {
    // A new page's images are made on the GPU.
    EditLock lock(*this);
    // The result alone does not show a refusal: adding to 24 pages and being refused at 25 both
    // return 25.
    if (pages_.size() >= kMaxPages || !IsAlive()) {
        return static_cast<std::uint32_t>(pages_.size());
    }
    PagePtr page = MakePage(nullptr);
    pages_.push_back(page);
    RebuildPageNumberMap();
    // The journal takes over the new page's time. MarkChanged is used and not MarkModified, which
    // would also touch the current page's time and release its file hold.
    modificationTime_ = page->ModificationTime();
    MarkChanged();
    return static_cast<std::uint32_t>(pages_.size());
}

bool Journal::CanAddPage() const {
    std::lock_guard lock(journalLock_);
    return pages_.size() < kMaxPages && IsAlive();
}

Journal::PagePtr Journal::InsertNewPageAfter(std::uint32_t pageId, std::shared_ptr<ColorProfile> profile) {
    EditLock lock(*this);
    if (pages_.size() >= kMaxPages || !IsAlive()) {
        return nullptr;
    }
    PagePtr page = MakePage(std::move(profile));
    InsertPageAfter(page, pageId, page->ModificationTime(), false);
    return page;
}

// force skips the page limit for a page that was only taken out to be moved. In a journal read
// with 30 pages, removing one leaves 29, still over 25, and an unforced insert would drop the page
// from the list.
void Journal::InsertPageAfter(const PagePtr& page, std::uint32_t pageId, std::int64_t time, bool force) {
    if (!force && (pages_.size() >= kMaxPages || !IsAlive())) {
        return;
    }
    page->SetSelectionObserver(selectionObserver_);
    auto at = std::find_if(pages_.begin(), pages_.end(),
                           [pageId](const PagePtr& p) { return p->PageId() == pageId; });
    // end() is tested first because stepping past it is undefined; an unknown id thus appends.
    pages_.insert(at == pages_.end() ? pages_.end() : at + 1, page);
    RebuildPageNumberMap();
    modificationTime_ = time;
    MarkChanged();
}

void Journal::InsertPageAtFront(const PagePtr& page, std::int64_t time) {
    pages_.insert(pages_.begin(), page);
    RebuildPageNumberMap();
    page->SetSelectionObserver(selectionObserver_);
    modificationTime_ = time;
    MarkChanged();
}

void Journal::DeletePage(std::uint32_t pageId) {
    if (!ready_.load() || pages_.empty()) {
        return;
    }
    auto at = std::find_if(pages_.begin(), pages_.end(),
                           [pageId](const PagePtr& p) { return p->PageId() == pageId; });
    if (at != pages_.end()) {
        // A copy of the pointer, since erase invalidates the iterator and may release the list's
        // reference while the page is still needed for deleting its files.
        PagePtr page = *at;
        pages_.erase(at);
        RebuildPageNumberMap();
        modificationTime_ = clock_.unixSeconds();
        // The delete action keeps the page alive until its files are gone.
        page->DeleteFilesFireForget();
    }
    MarkChanged();
}

// Unlike DeletePage this leaves the page's files alone, so the page can be put back, as
// ReorderPages does. The caller holds the journal lock.
void Journal::RemovePageFromList(std::uint32_t pageId) {
    auto at = std::find_if(pages_.begin(), pages_.end(),
                           [pageId](const PagePtr& p) { return p->PageId() == pageId; });
    if (at != pages_.end()) {
        pages_.erase(at);
        RebuildPageNumberMap();
        modificationTime_ = clock_.unixSeconds();
    }
    MarkChanged();
}

// Each listed page is moved to its index in pageIds, and pages not listed drift behind. With pages
// 1, 2, 3, 4 and ids 4, 2: moving 4 to the front gives 4, 1, 2, 3, then 2 goes behind 4, giving 4,
// 2, 1, 3. An id already in place costs nothing.
void Journal::ReorderPages(const std::vector<std::uint32_t>& pageIds) {
    std::lock_guard lock(journalLock_);
    for (std::size_t i = 0; i < pageIds.size(); ++i) {
        const std::uint32_t id = pageIds[i];
        if (i < pages_.size() && pages_[i]->PageId() == id) {
            continue;
        }
        PagePtr page = GetPageById(id);
        if (!page) {
            continue;  // not a page of this journal
        }
        // RemovePageFromList sets the modification time to now; handing the earlier time to the
        // insert restores it, so reordering marks the journal changed without making it look newly
        // edited.
        const std::int64_t time = modificationTime_.load();
        RemovePageFromList(id);
        if (i == 0) {
            InsertPageAtFront(page, time);
        } else {
            InsertPageAfter(page, pages_[std::min(i, pages_.size()) - 1]->PageId(), time, true);
        }
    }
    RebuildPageNumberMap();
    MarkChanged();
}

Journal::PagePtr Journal::GetPageById(std::uint32_t id) const {
    if (!ready_.load()) {
        return nullptr;
    }
    for (const PagePtr& page : pages_) {
        if (page->PageId() == id) {
            return page;
        }
    }
    return nullptr;
}

Journal::PagePtr Journal::GetNextPage(std::uint32_t id) const {
    if (!ready_.load()) {
        return nullptr;
    }
    // Stops one short of the end, so the last page and an unknown id both give null; the form i +
    // 1 < size also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < pages_.size(); ++i) {
        if (pages_[i]->PageId() == id) {
            return pages_[i + 1];
        }
    }
    return nullptr;
}

Journal::PagePtr Journal::GetPreviousPage(std::uint32_t id) const {
    for (std::size_t i = 1; i < pages_.size(); ++i) {
        if (pages_[i]->PageId() == id) {
            return pages_[i - 1];
        }
    }
    return nullptr;
}

std::uint32_t Journal::GetPageNumber(std::uint32_t id) {
    std::lock_guard lock(journalLock_);
    // Page numbers start at 1, which leaves 0 to mean that the id is not in the journal.
    const auto at = pageNumbers_.find(id);
    return at == pageNumbers_.end() ? 0 : static_cast<std::uint32_t>(at->second);
}

std::uint32_t Journal::GetPageIdAtNumber(std::uint32_t number) {
    std::lock_guard lock(journalLock_);
    if (number < 1 || number > pages_.size() || !ready_.load()) {
        return 0;
    }
    return pages_[number - 1]->PageId();
}

// Ids 5, 2, 9 in list order map to 1, 2, 3. Whoever changes pages_ calls this under the same hold
// of the journal lock; otherwise GetPageNumber answers from the old order.
void Journal::RebuildPageNumberMap() {
    pageNumbers_.clear();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pageNumbers_[pages_[i]->PageId()] = i + 1;
    }
}

std::size_t Journal::PageCount() {
    std::lock_guard lock(journalLock_);
    return pages_.size();
}

std::vector<Journal::PagePtr> Journal::PagesSnapshot() {
    std::lock_guard lock(journalLock_);
    // Copies the pointers, so the caller can walk the pages without the journal lock and each
    // stays alive meanwhile; pages added or removed later do not show in the copy.
    return pages_;
}

Journal::PagePtr Journal::CurrentPage() const {
    std::lock_guard lock(journalLock_);
    // Loaded once, so the whole search looks for the same id even if another thread switches
    // pages. Readiness is not tested here, unlike in GetPageById.
    const std::uint32_t id = currentPageId_.load();
    for (const PagePtr& page : pages_) {
        if (page->PageId() == id) {
            return page;
        }
    }
    return nullptr;
}

// ---- Busy tests and waits ----

bool Journal::StatesIdle() const {
    return metadataState_.load() == 0 && importState_.load() == 0 && exportState_.load() == 0;
}

bool Journal::IsBusy() {
    // Narrower than StatesIdle: only these values count as busy, while any non-zero state is not
    // idle. The pages are then asked from a snapshot, without this method holding the journal
    // lock.
    const std::int32_t meta = metadataState_.load();
    if (meta == 1 || meta == 2 || importState_.load() == 1 || exportState_.load() == 2) {
        return true;
    }
    for (const PagePtr& page : PagesSnapshot()) {
        if (page->IsBusy()) {
            return true;
        }
    }
    return false;
}

// The caller holds the journal lock because pages_ is walked directly; each page lock is taken
// after it and released before the next page's.
bool Journal::HasPendingPageWorkLocked() {
    if (!StatesIdle()) {
        return true;
    }
    for (const PagePtr& page : pages_) {
        std::lock_guard pageLock(page->Mutex());
        if (!pageparts::UndoIdle(page->GetUndoSupervisor()) ||
            (page->GetLayerStack() && page->GetLayerStack()->IsBusy())) {
            return true;
        }
    }
    return false;
}

bool Journal::HasPendingPageWork() {
    std::lock_guard lock(journalLock_);
    return HasPendingPageWorkLocked();
}

bool Journal::WaitForState(const std::function<bool()>& holds, double seconds) {
    // The deadline comes from the same clock that WaitFor reads, so a replaced clock governs the
    // whole wait. The cast turns fractional seconds into clock ticks: 0.3 becomes 300 ms.
    const auto deadline =
        clock_.steadyNow() + std::chrono::duration_cast<JournalClock::SteadyClock::duration>(
                                 std::chrono::duration<double>(seconds));
    return platform::WaitFor(stateSignal_, holds, deadline, clock_.steadyNow, clock_.sleepUntilChange);
}

bool Journal::WaitWhilePageBusy(const PagePtr& page) {
    const auto exclusive = [this] {
        return metadataState_.load() == 1 || importState_.load() == 1 || exportState_.load() == 2;
    };
    // Reading, importing or this export state makes the caller give up at once instead of spending
    // the wait. A metadata save, state 2, is worth waiting for and is left to the test below.
    if (exclusive()) {
        return true;
    }
    // The page's busy states are its images' and undo store's, which notify
    // the page work signal the wait sleeps on.
    const auto free = [&] { return metadataState_.load() != 2 && (!page || !page->IsBusy()); };
    // WaitForState is true once the page is free, so the negation reports a page still busy at the
    // deadline. With a null page only the metadata save is waited for.
    return !WaitForState(free, kPageBusyWaitSeconds);
}

bool Journal::WaitForPageReady(const PagePtr& page, bool wait) {
    if (!page) {
        return false;
    }
    const auto readyNow = [&] {
        std::lock_guard lock(journalLock_);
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
    std::lock_guard lock(journalLock_);
    std::lock_guard pageLock(page->Mutex());
    // A page without an undo supervisor passes this test; one without a layer stack is refused by
    // the next.
    if (page->GetUndoSupervisor() && pageparts::UndoStoreLoadingOrSaving(*page->GetUndoSupervisor())) {
        return false;
    }
    if (!page->GetLayerStack() || page->GetLayerStack()->IsLoadingOrSaving()) {
        return false;
    }
    LayerStack& stack = *page->GetLayerStack();
    std::lock_guard stackLock(stack.Mutex());
    // The stack lock is already held, hence the Locked form. Emptiness and index are checked under
    // that same hold, so they describe the same layer list.
    return !stack.IsBusyLocked() && !stack.Layers().empty() &&
           stack.CurrentLayerIndex() < stack.Layers().size();
}

// The outcome of the wait is not returned: at the deadline it simply ends, so a caller has to test
// again whether the page can be edited.
void Journal::WaitWhileSaving(const PagePtr& page, const std::function<bool()>& editable) {
    if (!page) {
        return;
    }
    // The undo store is written after the page's images: until it has no
    // work queued the save is not done with the page, even while it looks
    // editable in between.
    const auto undoState = [&](bool queuedToo) {
        // Held for this one test and gone before editable() is called, so editable() can take the
        // journal lock first and the page lock after it, in the usual order.
        std::lock_guard pageLock(page->Mutex());
        const std::shared_ptr<UndoSupervisor>& undo = page->GetUndoSupervisor();
        return undo && (queuedToo ? pageparts::UndoStoreWorking(*undo) : pageparts::UndoStoreSaving(*undo));
    };
    // Only a store being written counts as saving here; queued undo work alone does not start a
    // wait, but once one runs it must be finished too before editable() can end it early.
    const auto saving = [&] { return SavingFlag() != 0 || undoState(false); };
    // The undo store's states and editable() are the page's, which notify the
    // page work signal the wait sleeps on.
    WaitForState([&] { return !saving() || (editable() && !undoState(true)); }, kSaveEndWaitSeconds);
}

bool Journal::IsReadyForTransfer() {
    std::lock_guard lock(journalLock_);
    return ready_.load();
}

bool Journal::IsPageReadyForTransfer(const PagePtr& page) {
    std::lock_guard lock(journalLock_);
    return ready_.load() && page && page->IsIdle();
}

bool Journal::NeedsMetadataSave() {
    std::lock_guard lock(journalLock_);
    const std::int32_t meta = metadataState_.load();
    // Taken after the journal lock, as the lock order requires. With state 2 a metadata save is
    // already queued or running, so no further one is asked for even though saved_ is still false.
    std::lock_guard saveLock(saveMutex_);
    return !saved_ && meta != 2 && meta != 3;
}

}  // namespace tamborelle
