// A page's part of a save, its memory release and the deletion of its files.
#include "journal/PageFileActions.h"

#include <mutex>

#include "journal/PageParts.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/FileCalls.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

// The check and the release share one hold of the page's mutex, so no change made under that mutex
// can come between them. Releasing after a stale answer could drop pixels that exist only in
// memory.
void ReleaseWhenFilesCurrent(TamborelleDocument& page, bool keepComposite) {
    std::lock_guard lock(page.Mutex());
    // A file that failed to be written still needs the memory it would
    // have been read back from.
    if (page.FilesCurrent()) {
        page.ReleaseMemory(keepComposite);
    }
}

}  // namespace

platform::Task<void> TamborelleDocSaveFileActionsContext::Run() {
    // The list is copied, because SavePageFilesAsync moves its own away; actions_ stays filled
    // afterwards.
    co_await SavePageFilesAsync(actions_, page_, releaseMemory_ && !releaseLater_, keepComposite_);
}

void TamborelleDocSaveFileActionsContext::ReleaseIfSaved() {
    // A context made for the current page has releaseMemory_ false, so this does nothing for it.
    if (releaseMemory_ && page_) {
        ReleaseWhenFilesCurrent(*page_, keepComposite_);
    }
}

// The list and the page are taken by value, so the coroutine's frame owns them across its
// suspension.
platform::Task<void> SavePageFilesAsync(CoroutineContextList actions,
                                        std::shared_ptr<TamborelleDocument> page, bool releaseMemory,
                                        bool keepComposite) {
    if (!actions.empty()) {
        co_await RunContextsAsync(std::move(actions));  // drops every failure itself
    }
    // Since failures are dropped above, finishing the actions proves nothing; FilesCurrent decides
    // whether the memory may go.
    if (releaseMemory && page) {
        ReleaseWhenFilesCurrent(*page, keepComposite);
    }
}

platform::Task<void> TamborelleDocumentDeleteFileActionsContext::Run() {
    // With nothing to delete, the coroutine ends without a hop to the pool.
    if (actions_.empty() && !undo_ && paths_.empty()) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    co_await RunContextsAsync(actions_);
    if (undo_) {
        try {
            co_await undo_->DeleteUndoStoreAsync();
        } catch (...) {
            platform::ReportUnhandledException("TamborelleDocument delete", std::current_exception());
        }
    }
    for (const std::filesystem::path& path : paths_) {
        platform::DeleteFileAt(path);  // a failure leaves that file; the others are still tried
    }
}

// ---- The page's side ----

bool TamborelleDocument::FilesCurrent() {
    // AppendSaveFileActions calls this with pageLock_ already held, so the lock must allow the
    // same thread in again.
    std::lock_guard lock(pageLock_);
    if (undoSupervisor_) {
        // A history with no records has nothing the store could lose.
        const UndoSupervisor& undo = *undoSupervisor_;
        // A save error counts even for an empty history: error code 5 with 0 records gives false,
        // while no error, an outdated store and 0 records passes.
        if (undo.SaveErrorCode() != 0 || (!pageparts::UndoStoreCurrent(undo) && undo.RecordCount() != 0)) {
            return false;
        }
    }
    // A page without a stack has no layer files to wait for and counts as current.
    return !layerStack_ || (!layerStack_->NeedsSave() && layerStack_->HasNoFileErrors());
}

void TamborelleDocument::ForgetSavesNotKept() {
    std::shared_ptr<LayerStack> stack;
    std::shared_ptr<UndoSupervisor> undo;
    {
        // Only the pointers are copied under the lock. The calls below run without it, and the
        // copies keep both objects alive if DeleteFilesFireForget resets the members meanwhile.
        std::lock_guard lock(pageLock_);
        stack = layerStack_;
        undo = undoSupervisor_;
    }
    if (stack) {
        stack->ForgetSavesNotKept();
    }
    if (undo) {
        undo->ForgetStoreSaveNotKept();
    }
}

void TamborelleDocument::ReleaseMemory(bool keepComposite) {
    // Nothing is checked here: callers ask FilesCurrent first, because what is unloaded must be
    // readable from the files again.
    std::lock_guard lock(pageLock_);
    if (undoSupervisor_) {
        undoSupervisor_->UnloadHistory();
    }
    if (layerStack_) {
        layerStack_->FreeResources(keepComposite);
    }
}

namespace {

// Appends the page's actions into the context's list; false when the page is
// busy and contributed nothing.
bool CollectPageSaves(TamborelleDocument& page, CoroutineContextList& list, bool inPlace,
                      const std::shared_ptr<GPUContext>& context) {
    // Callers hold pageLock_ throughout. The null tests come before the calls that use the stack
    // and the history, so their order matters. All tests precede the first append, so a refusal
    // leaves the list untouched.
    if (page.FilesHeld() || !page.GetLayerStack() || !page.GetUndoSupervisor() ||
        !pageparts::UndoIdle(page.GetUndoSupervisor()) || page.GetLayerStack()->IsBusy()) {
        return false;
    }
    page.GetLayerStack()->AppendSaveFileActions(list, inPlace, context);
    // Images still waiting for a GPU read-back are saved by a later save.
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> deferred;
    page.GetUndoSupervisor()->AppendSaveFileActions(list, deferred, context, inPlace, false);
    // True does not mean that the list has entries: a page with nothing to write also ends here.
    return true;
}

}  // namespace

void TamborelleDocument::HoldFilesUntilChanged(std::vector<std::uint8_t> recordBytes) {
    // Bytes and flag change under one lock, so HeldRecordBytes cannot pair the flag with another
    // hold's bytes. While the flag is set, CollectPageSaves refuses the page.
    std::lock_guard lock(pageLock_);
    heldRecordBytes_ = std::move(recordBytes);
    filesHeld_.store(true);
}

void TamborelleDocument::ReleaseFileHold() {
    // The flag is atomic, so the case of no hold returns without taking the page lock.
    if (!filesHeld_.load()) {
        return;
    }
    std::lock_guard lock(pageLock_);
    heldRecordBytes_.clear();
    filesHeld_.store(false);
}

std::vector<std::uint8_t> TamborelleDocument::HeldRecordBytes() const {
    std::lock_guard lock(pageLock_);
    return filesHeld_.load() ? heldRecordBytes_ : std::vector<std::uint8_t>{};
}

void TamborelleDocument::AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions,
                                               bool keepComposite,
                                               const std::shared_ptr<GPUContext>& context) {
    // True asks for the memory to be released after the save; AppendCurrentPageSaveFileActions
    // passes false, so its page stays loaded.
    auto save =
        std::make_shared<TamborelleDocSaveFileActionsContext>(shared_from_this(), true, keepComposite);
    {
        std::lock_guard lock(pageLock_);
        if (!CollectPageSaves(*this, save->Actions(), true, context)) {
            return;
        }
        // No action means no Run that could release the memory later, so it is done here. If
        // FilesCurrent says no, the memory stays and no context is added.
        if (save->Actions().empty()) {
            if (FilesCurrent()) {
                ReleaseMemory(keepComposite);
            }
            return;
        }
    }
    actions.push_back(std::move(save));
}

void TamborelleDocument::AppendCurrentPageSaveFileActions(
    std::vector<std::shared_ptr<CoroutineContextBase>>& actions, const std::shared_ptr<GPUContext>& context,
    bool lowMemory) {
    auto save = std::make_shared<TamborelleDocSaveFileActionsContext>(shared_from_this(), false, true);
    {
        std::lock_guard lock(pageLock_);
        // lowMemory is passed on as inPlace, which AppendSaveFileActions sets to true in every
        // case. Here an empty list just ends the call, as this page's memory is not released.
        if (!CollectPageSaves(*this, save->Actions(), lowMemory, context) || save->Actions().empty()) {
            return;
        }
    }
    actions.push_back(std::move(save));
}

void TamborelleDocument::AppendNecessaryGPUReadBacks(std::vector<std::function<void()>>& readBacks,
                                                     const std::shared_ptr<GPUContext>& context) {
    // Locks nest from the page to the stack to one layer or the mask. The inner block ends before
    // the history is asked, so the stack lock is gone by then while the page lock remains.
    std::lock_guard lock(pageLock_);
    if (!layerStack_ || !undoSupervisor_) {
        return;
    }
    {
        std::lock_guard stackLock(layerStack_->Mutex());
        for (const std::shared_ptr<PixelLayer>& layer : layerStack_->Layers()) {
            std::lock_guard layerLock(layer->Mutex());
            if (layer->Image()) {
                layer->Image()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, true);
            }
        }
        if (const std::shared_ptr<SelectionMask>& mask = layerStack_->GetSelectionMask()) {
            std::lock_guard maskLock(mask->Mutex());
            if (mask->MaskImage()) {
                mask->MaskImage()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, true);
            }
        }
        if (layerStack_->Composite()) {
            layerStack_->Composite()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, true);
        }
    }
    undoSupervisor_->AppendNecessaryGPUReadBacksForSaves(readBacks, context);
}

void TamborelleDocument::DeleteFilesFireForget() {
    platform::DebugOutput::Write("TamborelleDocument::DeleteFiles()\n");
    std::shared_ptr<TamborelleDocumentDeleteFileActionsContext> deletion;
    {
        std::lock_guard lock(pageLock_);
        // The folder doubles as the mark of a page not yet deleted: it is cleared below, so a
        // second call returns here.
        if (folder_.empty()) {
            return;
        }
        deletion = std::make_shared<TamborelleDocumentDeleteFileActionsContext>(undoSupervisor_);
        const std::string id = std::to_string(pageId_);
        // Without a loaded history, nothing else would delete its store, so the file is named by
        // path: page 7 gives "7.udo" in the folder.
        if (!undoSupervisor_) {
            deletion->FilePaths().push_back(folder_ / (id + ".udo"));
        }
        if (!layerStack_) {
            deletion->FilePaths().push_back(folder_ / (id + ".raw"));
        } else {
            layerStack_->AppendDeleteFileActions(deletion->Actions());
        }
        // The page lets go of everything under the lock, while the deletion context keeps the
        // history alive until its store is gone. The work starts only after the lock is released.
        folder_.clear();
        layerStack_.reset();
        undoSupervisor_.reset();
    }
    CoroutineContextList list{deletion};
    RunContextsFireForget(std::move(list));
}

}  // namespace tamborelle
