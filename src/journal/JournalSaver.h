// The saves of one journal: the metadata save action and when a save is due,
// a page's save, the automatic, complete and save-all saves, each run as one
// save transaction of the journal's folder (the pages' files written
// Journal::kSaveLanes at a time, the metadata last), and the report of a failed
// save. The journal owns its saver and offers each save under the same name.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "journal/CoroutineContextList.h"
#include "journal/TamborelleDocument.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class GPUContext;
class Journal;
class VirtualCPUGPUImage;

class JournalSaver {
  public:
    using PagePtr = std::shared_ptr<TamborelleDocument>;

    explicit JournalSaver(Journal& journal) : journal_(journal) {}
    JournalSaver(const JournalSaver&) = delete;
    JournalSaver& operator=(const JournalSaver&) = delete;

    // Queues the metadata save when one is needed. With waitForRunningSave a save
    // already running is first waited for (at most Journal::kRunningSaveWaitSeconds); the
    // caller must not hold the journal lock then.
    void AddMetadataSaveAction(CoroutineContextList& actions, bool waitForRunningSave);
    bool IsAutoSaveDue();
    // Saves the page's images and history, then the metadata, in the background.
    void SavePage(const PagePtr& page, bool inPlace, bool option, const std::shared_ptr<GPUContext>& context);
    // Waits at most kRunningSaveWaitSeconds for the running saves of the
    // journal's files (SavingFlag) to commit; true when none runs. No lock held.
    bool WaitForRunningSaves();
    // True once no metadata save is running (false after the bounded wait). No lock held.
    bool WaitForRunningMetadataSave();

    // Saves every page that needs it, including images whose pixels must first
    // come back from the GPU (retried for at most Journal::kReadBackWaitSeconds), then
    // the metadata; waits for the writes. Nothing for a deleted or unready
    // journal or one without folder.
    platform::Task<void> SaveAsync(bool flag, std::shared_ptr<GPUContext> context);
    void SaveFireForget(std::shared_ptr<GPUContext> context);
    // The periodic save: nothing while pages have pending work or a save runs.
    // The current page (of the current journal) keeps its memory; the others
    // give theirs back once their files are written (their neighbours keep the
    // composite in the page-turning view, mode 2).
    void AutoSaveFireForget(bool isCurrentJournal, std::int32_t viewerMode,
                            std::shared_ptr<GPUContext> context);
    // Saves and unloads every page but the current one, which is prepared for editing.
    void SaveOtherPagesFireForget(std::shared_ptr<GPUContext> context);
    // Runs the pages' save actions (Journal::kSaveLanes at a time), then the commit
    // list (the metadata save), and clears the saving flag afterwards.
    platform::Task<void> RunSaveContextsAsync(CoroutineContextList pageActions, CoroutineContextList commit);
    // The page actions, then the commit list, as one save transaction of the
    // folder (platform::FolderSaveTransaction): their renames are made together.
    platform::Task<void> RunInOneTransactionAsync(CoroutineContextList pageActions,
                                                  CoroutineContextList commit);
    // Saves the journals one after another; a failing one does not stop the others.
    static platform::Task<void> SaveAllJournalsAsync(std::vector<std::shared_ptr<Journal>> journals,
                                                     std::shared_ptr<GPUContext> context);
    // After a save list ran: a failed save is reported at once, by the
    // journal's title and what was not written (PostJournalToast), and not
    // again until a save succeeds.
    void NoteSaveOutcome();

    // Save lists that failed one after another, and whether that was shown.
    std::int32_t FailedSaves() const { return failedSaves_.load(); }
    bool SaveFailureShown() const { return saveFailureShown_.load(); }
    // The last failed save as one line ("\"<name>\" could not be saved: …").
    std::u16string LastSaveFailure() const { return lastFailure_.Get(); }

  private:
    // Plans the saves of images waiting for a GPU read-back, trying again for
    // at most Journal::kReadBackWaitSeconds; what is still waiting afterwards
    // stays in waiting.
    void RetryReadBacks(CoroutineContextList& actions,
                        std::vector<std::shared_ptr<VirtualCPUGPUImage>>& waiting,
                        const std::shared_ptr<GPUContext>& context, bool inPlace);

    // The storage code of the first file that failed (the pages' in order,
    // then the metadata's, written last) and what it was ("page 2"); 0 when none failed.
    std::int32_t FirstFileError(std::u16string& what);

    // A line set by one save and read by the interface thread.
    class SharedLine {
      public:
        void Set(std::u16string line) {
            std::lock_guard lock(mutex_);
            line_ = std::move(line);
        }
        std::u16string Get() const {
            std::lock_guard lock(mutex_);
            return line_;
        }

      private:
        mutable platform::LeafMutex mutex_;
        std::u16string line_;
    };

    Journal& journal_;
    std::atomic<std::int32_t> failedSaves_{0};
    std::atomic<bool> saveFailureShown_{false};
    // The last transaction's renames were cut short (the record rolls them forward).
    std::atomic<bool> notFinished_{false};
    // Why the last transaction's record could not be written (its renames went on unprotected).
    std::atomic<std::uint32_t> recordError_{0};
    SharedLine lastFailure_;
};

}  // namespace tamborelle
