// The save and delete actions of one page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "journal/CoroutineContextList.h"
#include "journal/TamborelleDocument.h"

namespace tamborelle {

class UndoSupervisor;

// One page's files in one save: its own actions, then (for a page that is not
// being edited) the release of its memory, but only when every file was written.
class TamborelleDocSaveFileActionsContext final : public CoroutineContextBase {
  public:
    TamborelleDocSaveFileActionsContext(std::shared_ptr<TamborelleDocument> page, bool releaseMemoryAfterSave,
                                        bool keepComposite)
        : page_(std::move(page)), releaseMemory_(releaseMemoryAfterSave), keepComposite_(keepComposite) {}
    platform::Task<void> Run() override;
    CoroutineContextList& Actions() { return actions_; }
    // Inside a save transaction the files are renamed only when it ends, and
    // until then the page would be read back from its old files: Run leaves
    // the memory, and the saver calls ReleaseIfSaved after the renames.
    void ReleaseLater() { releaseLater_ = true; }
    void ReleaseIfSaved();

  private:
    std::shared_ptr<TamborelleDocument> page_;
    CoroutineContextList actions_;
    bool releaseMemory_;
    bool keepComposite_;
    bool releaseLater_ = false;
};

// Runs the page's actions (failures dropped: the next save asks again), then
// releases its memory when asked to and when nothing would be lost by it.
platform::Task<void> SavePageFilesAsync(CoroutineContextList actions,
                                        std::shared_ptr<TamborelleDocument> page, bool releaseMemory,
                                        bool keepComposite);

// The files of a deleted page: the stack's delete actions, the history's
// store, and files named by path; each failure is dropped and the rest tried.
class TamborelleDocumentDeleteFileActionsContext final : public CoroutineContextBase {
  public:
    explicit TamborelleDocumentDeleteFileActionsContext(std::shared_ptr<UndoSupervisor> undo)
        : undo_(std::move(undo)) {}
    platform::Task<void> Run() override;
    CoroutineContextList& Actions() { return actions_; }
    std::vector<std::filesystem::path>& FilePaths() { return paths_; }

  private:
    std::shared_ptr<UndoSupervisor> undo_;
    std::vector<std::filesystem::path> paths_;
    CoroutineContextList actions_;
};

}  // namespace tamborelle
