// Saving a journal: the saver (the metadata save action, what a save needs and
// when one is due, a page's save, the automatic saves, the complete save,
// save-all, the save-failure notice), the journal's notices, and the removal of
// a journal's files.
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "core/files/ErrorCodes.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "journal/PageFileActions.h"
#include "journal/PageParts.h"
#include "layers/LayerStack.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Resume.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

platform::LeafMutex& ToastMutex() {
    static platform::LeafMutex mutex;
    return mutex;
}

std::shared_ptr<ToastPoster>& ToastSlot() {
    static std::shared_ptr<ToastPoster> poster;
    return poster;
}

std::shared_ptr<ToastPoster> CurrentToastPoster() {
    std::lock_guard lock(ToastMutex());
    return ToastSlot();
}

// The storage code of the first failed file of the page, 0 when none failed.
// Lowers the count of running page saves when the save ends, whichever way.
class PageSaveCount {
  public:
    explicit PageSaveCount(platform::SignalledAtomic<std::int32_t>& count) : count_(count) {}
    ~PageSaveCount() { count_.fetch_add(-1); }
    PageSaveCount(const PageSaveCount&) = delete;
    PageSaveCount& operator=(const PageSaveCount&) = delete;

  private:
    platform::SignalledAtomic<std::int32_t>& count_;
};

std::int32_t PageSaveError(const Journal::PagePtr& page) {
    std::lock_guard lock(page->Mutex());
    if (page->GetUndoSupervisor() && page->GetUndoSupervisor()->SaveErrorCode() != 0) {
        return page->GetUndoSupervisor()->SaveErrorCode();
    }
    return page->GetLayerStack() ? page->GetLayerStack()->FirstSaveError() : 0;
}

}  // namespace

void SetJournalToastPoster(std::shared_ptr<ToastPoster> poster) {
    std::lock_guard lock(ToastMutex());
    ToastSlot() = std::move(poster);
}

void PostJournalToast(const std::u16string& firstLine, const std::u16string& secondLine) {
    if (const std::shared_ptr<ToastPoster> poster = CurrentToastPoster()) {
        poster->ThreadSafeDisplayToast(firstLine, secondLine);
        return;
    }
    const std::string text = "tamborelle: " + UTF16ToUTF8(firstLine) +
                             (secondLine.empty() ? std::string() : ": " + UTF16ToUTF8(secondLine)) + "\n";
    std::fputs(text.c_str(), stderr);
}

std::int32_t JournalSaver::FirstFileError(std::u16string& what) {
    std::uint32_t number = 0;
    for (const PagePtr& page : journal_.PagesSnapshot()) {
        ++number;
        if (const std::int32_t code = PageSaveError(page); code != 0) {
            what = u"page " + UTF8ToUTF16(std::to_string(number));
            return code;
        }
    }
    what = u"its list of pages";
    return journal_.metadataWriteStatus_.load();
}

void JournalSaver::NoteSaveOutcome() {
    std::u16string part;
    const std::int32_t code = FirstFileError(part);
    const std::uint32_t recordError = recordError_.exchange(0);
    std::u16string journalName;
    {
        std::lock_guard lock(journal_.journalLock_);
        journalName = journal_.name_;
    }
    if (code == 0) {
        failedSaves_.exchange(0);
        saveFailureShown_.exchange(false);
        if (recordError != 0) {
            // Saved whole, but a crash during the renames could have left it part old, part new.
            PostJournalToast(
                u"\"" + journalName + u"\" was saved without its crash protection",
                u"its save record could not be written: " + IOErrorText(IOErrorCodeFromHRESULT(recordError)));
        }
        return;
    }
    failedSaves_.fetch_add(1);
    const std::u16string detail =
        notFinished_.exchange(false)
            ? u"its files were written, but not all were put in place; that is finished at the next save or "
              u"start: "
            : part +
                  u" could not be written, so nothing of this save was kept (the journal is as it was "
                  u"last saved): ";
    lastFailure_.Set(u"\"" + journalName + u"\" could not be saved: " + detail + IOErrorText(code));
    if (saveFailureShown_.exchange(true)) {
        return;
    }
    PostJournalToast(u"\"" + journalName + u"\" could not be saved", detail + IOErrorText(code));
}

platform::Task<void> JournalSaver::RunInOneTransactionAsync(CoroutineContextList pageActions,
                                                            CoroutineContextList commit) {
    // The page files and the metadata that describes them replace the old
    // ones together: a crash anywhere leaves the last save or this one.
    std::vector<std::shared_ptr<TamborelleDocSaveFileActionsContext>> pageSaves;
    for (const std::shared_ptr<CoroutineContextBase>& action : pageActions) {
        if (auto save = std::dynamic_pointer_cast<TamborelleDocSaveFileActionsContext>(action)) {
            save->ReleaseLater();
            pageSaves.push_back(std::move(save));
        }
    }
    std::uint32_t renamed = 0;
    bool abandoned = false;
    {
        platform::FolderSaveTransaction transaction(journal_.folder_);
        co_await RunContextsConcurrentlyAsync(std::move(pageActions), Journal::kSaveLanes);
        co_await RunContextsAsync(std::move(commit));
        // A file that could not be written gives up the whole save: the folder
        // keeps the last save whole rather than a mix of old and new files.
        std::u16string part;
        abandoned = FirstFileError(part) != 0;
        if (abandoned) {
            transaction.Abandon();
        }
        renamed = transaction.Finish();
        recordError_.exchange(transaction.RecordError());
    }
    if (abandoned) {
        // What memory holds is written again by the next save; the pages keep it.
        for (const PagePtr& page : journal_.PagesSnapshot()) {
            page->ForgetSavesNotKept();
        }
        journal_.MarkChanged();
        co_return;
    }
    if (renamed != 0) {
        // Files written but not all renamed into place: the folder's record of
        // the renames stays for the next load or save to finish, yet this save
        // failed. It is told, the journal stays modified for the next save,
        // and the pages keep the memory their files would be read back from.
        journal_.metadataWriteStatus_.exchange(IOErrorCodeFromHRESULT(renamed));
        notFinished_.exchange(true);
        journal_.MarkChanged();
        co_return;
    }
    for (const auto& save : pageSaves) {
        save->ReleaseIfSaved();
    }
}

platform::Task<void> JournalSaver::RunSaveContextsAsync(CoroutineContextList pageActions,
                                                        CoroutineContextList commit) {
    std::shared_ptr<Journal> self = journal_.shared_from_this();
    // On the pool from here: begun on the interface thread, the save would
    // resume there after each wait, and its commit would wait behind whatever
    // blocks that thread (the save at the close waiting for this one).
    co_await platform::ResumeOnPool();
    co_await RunInOneTransactionAsync(std::move(pageActions), std::move(commit));
    NoteSaveOutcome();
    journal_.savingFlag_.exchange(0);
}

void JournalSaver::AutoSaveFireForget(bool isCurrentJournal, std::int32_t viewerMode,
                                      std::shared_ptr<GPUContext> context) {
    CoroutineContextList actions;
    CoroutineContextList commit;
    {
        std::lock_guard lock(journal_.journalLock_);
        if (journal_.HasPendingPageWorkLocked() || journal_.SavingFlag() != 0) {
            return;
        }
        const auto at = journal_.pageNumbers_.find(journal_.CurrentPageId());
        const std::uint64_t m = at == journal_.pageNumbers_.end() ? 0 : at->second;
        const std::uint64_t previous = m == 1 ? 1 : m - 1;
        const std::int64_t now = journal_.Clock().monotonicSeconds();
        journal_.lastSaveCheck_ = now;
        const bool lowMemory =
            journal_.gpuResources_ &&
            journal_.gpuResources_->Capabilities().SystemMemory() <= Journal::kLowMemoryBytes;
        for (std::size_t index = 0; index < journal_.pages_.size(); ++index) {
            const std::uint64_t i = index + 1;
            const PagePtr& page = journal_.pages_[index];
            if (!isCurrentJournal) {
                page->AppendSaveFileActions(actions, false, context);
                journal_.lastSaveCheck_ = now;
            } else if (i == m) {
                page->AppendCurrentPageSaveFileActions(actions, context, lowMemory);
                journal_.lastSaveCheck_ = now;
            } else {
                const bool keep = viewerMode == 2 && previous <= i && i <= m + 1;
                page->AppendSaveFileActions(actions, keep, context);
            }
        }
        // The metadata goes last: it describes the files written before it.
        AddMetadataSaveAction(commit, false);
        if (actions.empty() && commit.empty()) {
            return;
        }
        journal_.savingFlag_.exchange(1);
    }
    platform::FireForget(RunSaveContextsAsync(std::move(actions), std::move(commit)), "Journal::AutoSave");
}

void JournalSaver::SaveOtherPagesFireForget(std::shared_ptr<GPUContext> context) {
    CoroutineContextList actions;
    CoroutineContextList commit;
    {
        std::lock_guard lock(journal_.journalLock_);
        if (journal_.HasPendingPageWorkLocked() || journal_.SavingFlag() != 0) {
            return;
        }
        const std::uint32_t current = journal_.CurrentPageId();
        for (const PagePtr& page : journal_.pages_) {
            if (page->PageId() == current) {
                page->PrepareForEditing(context);
            } else {
                page->AppendSaveFileActions(actions, false, context);
            }
        }
        AddMetadataSaveAction(commit, false);
        if (actions.empty() && commit.empty()) {
            return;
        }
        journal_.savingFlag_.exchange(1);
    }
    platform::FireForget(RunSaveContextsAsync(std::move(actions), std::move(commit)),
                         "Journal::SaveOtherPages");
}

platform::Task<void> JournalSaver::SaveAsync(bool flag, std::shared_ptr<GPUContext> context) {
    std::shared_ptr<Journal> self = journal_.shared_from_this();
    // A running save may have marked a file current that it has not committed
    // yet (it is a temporary file until its transaction ends), and a running
    // metadata save wrote a snapshot that may miss the latest changes: wait
    // for both (holding no lock, they take none of ours) before reading what
    // is current. So the save at the close never ends before the save of the
    // page left just before it.
    WaitForRunningSaves();
    WaitForRunningMetadataSave();
    CoroutineContextList actions;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> waiting;
    {
        Journal::EditLock locks(journal_);
        if (journal_.deleted_.load() || !journal_.ready_.load() || journal_.folder_.empty()) {
            co_return;
        }
        for (const PagePtr& page : journal_.pages_) {
            // A page's own actions keep their order; pages write files of their own.
            CoroutineContextList pageActions;
            if (page->FilesHeld()) {
                continue;  // damaged files stay as found until the user changes the page
            }
            std::lock_guard pageLock(page->Mutex());
            if (page->GetLayerStack()) {
                page->GetLayerStack()->ScheduleBackingstoreSave(pageActions, waiting, context, flag);
            }
            if (page->GetUndoSupervisor()) {
                page->GetUndoSupervisor()->AppendSaveFileActions(pageActions, waiting, context, flag, false);
            }
            if (!pageActions.empty()) {
                actions.push_back(std::make_shared<ContextSequence>(std::move(pageActions)));
            }
        }
    }
    // Images whose pixels must first come back from the GPU.
    RetryReadBacks(actions, waiting, context, flag);
    // The metadata goes last: it is the commit point of the files before it.
    CoroutineContextList commit;
    AddMetadataSaveAction(commit, false);
    if (actions.empty() && commit.empty()) {
        co_return;
    }
    co_await RunInOneTransactionAsync(std::move(actions), std::move(commit));
    NoteSaveOutcome();
}

void JournalSaver::SaveFireForget(std::shared_ptr<GPUContext> context) {
    platform::FireForget(SaveAsync(true, std::move(context)), "Journal::SaveFireForget");
}

platform::Task<void> JournalSaver::SaveAllJournalsAsync(std::vector<std::shared_ptr<Journal>> journals,
                                                        std::shared_ptr<GPUContext> context) {
    std::erase(journals, nullptr);
    if (journals.empty()) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    for (const std::shared_ptr<Journal>& journal : journals) {
        try {
            co_await journal->SaveAsync(true, context);
        } catch (...) {
            platform::ReportUnhandledException("Journal::SaveAllJournalsAsync", std::current_exception());
        }
    }
}

// ---- Removing a journal's files ----

platform::StorageFolder Journal::DetachForDeletion() {
    std::lock_guard lock(journalLock_);
    ownCoverTexture_.reset();
    pages_.clear();
    pageNumbers_.clear();
    deleted_.exchange(true);
    platform::StorageFolder taken = std::move(folder_);
    folder_.clear();
    return taken;
}

platform::Task<void> Journal::DeleteJournalFolderAsync() {
    std::shared_ptr<Journal> self = shared_from_this();
    const platform::StorageFolder taken = DetachForDeletion();
    if (taken.empty()) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    std::error_code error;
    std::filesystem::remove_all(taken, error);
    if (error) {
        throw TamborelleIOException(IOErrorCodeFromHRESULT(
            platform::SystemErrorFromErrno(error.value(), platform::FileAccess::Write)));
    }
}

void Journal::DeleteFilesFireForget() {
    std::shared_ptr<Journal> self = shared_from_this();
    const platform::StorageFolder taken = DetachForDeletion();
    if (taken.empty()) {
        return;
    }
    platform::FireForget(
        [](std::shared_ptr<Journal> journal, platform::StorageFolder path) -> platform::Task<void> {
            co_await platform::ResumeOnPool();
            // A save still writing into the folder would leave part of it behind.
            journal->WaitForState(
                [&journal] { return journal->SavingFlag() == 0 && journal->MetadataState() != 2; },
                kDeleteWaitSeconds);
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }(std::move(self), taken),
        "Journal::DeleteFiles");
}

// ---- The metadata save action ----

platform::Task<void> JournalMetaDataSaveFileContext::Run() {
    if (journal_) {
        co_await journal_->SaveMetaDataAsync();
    }
}

// ---- Saving support ----

bool JournalSaver::WaitForRunningSaves() {
    return journal_.WaitForState([this] { return journal_.SavingFlag() == 0; },
                                 Journal::kRunningSaveWaitSeconds);
}

bool JournalSaver::WaitForRunningMetadataSave() {
    return journal_.WaitForState([this] { return journal_.metadataState_.load() == 0; },
                                 Journal::kRunningSaveWaitSeconds);
}

void JournalSaver::AddMetadataSaveAction(CoroutineContextList& actions, bool waitForRunningSave) {
    if (journal_.folder_.empty() || !journal_.ready_.load()) {
        return;
    }
    // Throws std::bad_weak_ptr for a journal not owned by a shared_ptr.
    std::shared_ptr<Journal> self = journal_.shared_from_this();
    if (waitForRunningSave) {
        // A running save wrote a snapshot that may miss the latest changes: wait
        // for it (without the journal lock, which it never takes) and test again.
        WaitForRunningMetadataSave();
    }
    std::lock_guard lock(journal_.journalLock_);
    if (!journal_.NeedsMetadataSave() || !journal_.StatesIdle()) {
        return;
    }
    std::int32_t idle = 0;
    if (!journal_.metadataState_.compare_exchange_strong(idle, 2)) {
        return;
    }
    actions.push_back(std::make_shared<JournalMetaDataSaveFileContext>(std::move(self)));
}

bool JournalSaver::IsAutoSaveDue() {
    if (!journal_.ready_.load()) {
        return false;
    }
    const std::int64_t now = journal_.Clock().monotonicSeconds();
    if (now - journal_.lastModificationTick_.load() <= Journal::kAutoSaveAfterChangeSeconds ||
        now - journal_.lastSaveCheck_.load() <= Journal::kAutoSaveAfterCheckSeconds ||
        !journal_.StatesIdle()) {
        return false;
    }
    std::lock_guard lock(journal_.journalLock_);
    if (journal_.NeedsMetadataSave()) {
        return true;
    }
    const PagePtr page = journal_.CurrentPage();
    if (!page) {
        journal_.lastSaveCheck_ = now;
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    if (const std::shared_ptr<UndoSupervisor>& undo = page->GetUndoSupervisor()) {
        const UndoStoreState state = undo->StoreState();
        if (state != UndoStoreState::Saving && static_cast<std::int32_t>(state) != 3 &&
            !pageparts::UndoStoreCurrent(*undo)) {
            return true;
        }
    }
    if (page->GetLayerStack() && page->GetLayerStack()->NeedsSave()) {
        return true;
    }
    journal_.lastSaveCheck_ = now;
    return false;
}

void JournalSaver::RetryReadBacks(CoroutineContextList& actions,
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
        Journal::EditLock locks(journal_);
        std::vector<std::shared_ptr<VirtualCPUGPUImage>> still;
        for (const std::shared_ptr<VirtualCPUGPUImage>& image : waiting) {
            image->ScheduleBackingstoreSave(actions, still, context, true, inPlace);
        }
        waiting = std::move(still);
        return waiting.empty();
    };
    journal_.WaitForState(retry, Journal::kReadBackWaitSeconds);
}

void JournalSaver::SavePage(const PagePtr& page, bool inPlace, bool option,
                            const std::shared_ptr<GPUContext>& context) {
    if (!page || page->FilesHeld()) {
        return;
    }
    CoroutineContextList actions;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> waiting;
    {
        PageEdit edit(journal_, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
        if (!edit || journal_.folder_.empty()) {
            return;
        }
        edit.LockPage();
        if (page->GetLayerStack()) {
            page->GetLayerStack()->ScheduleBackingstoreSave(actions, waiting, context, inPlace);
        }
        if (page->GetUndoSupervisor()) {
            page->GetUndoSupervisor()->AppendSaveFileActions(actions, waiting, context, inPlace, option);
        }
    }
    RetryReadBacks(actions, waiting, context, inPlace);
    // The metadata goes last: it describes the files written before it.
    WaitForRunningMetadataSave();
    CoroutineContextList commit;
    AddMetadataSaveAction(commit, false);
    if (actions.empty() && commit.empty()) {
        return;
    }
    // The page's actions keep their order (its composite after its layers).
    CoroutineContextList pageActions;
    if (!actions.empty()) {
        pageActions.push_back(std::make_shared<ContextSequence>(std::move(actions)));
    }
    // Counted as a running save until its transaction has committed, so that
    // the waits for running saves (the save at the close, a deletion, the
    // periodic save's turn) see it.
    journal_.pageSaves_.fetch_add(1);
    platform::FireForget(
        [](std::shared_ptr<Journal> journal, CoroutineContextList files,
           CoroutineContextList metadata) -> platform::Task<void> {
            const PageSaveCount counted(journal->pageSaves_);
            // On the pool, as the periodic save (RunSaveContextsAsync).
            co_await platform::ResumeOnPool();
            co_await journal->RunInOneTransactionAsync(std::move(files), std::move(metadata));
            journal->NoteSaveOutcome();
        }(journal_.shared_from_this(), std::move(pageActions), std::move(commit)),
        "Journal::SavePage");
}

}  // namespace tamborelle
