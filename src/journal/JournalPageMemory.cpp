// The memory of the pages a journal is not showing: freed once their files
// are current, and counted.
#include <malloc.h>

#include <mutex>

#include "journal/Journal.h"
#include "journal/PageParts.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

void Journal::ReleasePagesLeftBehind(bool keepAroundCurrent, const std::shared_ptr<GPUContext>& context) {
    // Never waits: the render loop or a stroke holding either lock keeps the
    // pages as they are until the next call.
    if (!TryLockForEdit()) {
        return;
    }
    bool released = false;
    {
        struct Unlock {
            Journal& journal;
            ~Unlock() { journal.UnlockAfterEdit(); }
        } unlock{*this};
        released = ReleasePagesLeftBehindLocked(keepAroundCurrent, context);
    }
    // The freed page images leave holes in the allocator's heap that it would
    // otherwise keep: they go back to the system.
    if (released) {
        ::malloc_trim(0);
    }
}

bool Journal::ReleasePagesLeftBehindLocked(bool keepAroundCurrent,
                                           const std::shared_ptr<GPUContext>& context) {
    if (deleted_.load() || !ready_.load() || !StatesIdle() || SavingFlag() != 0) {
        return false;
    }
    bool released = false;
    const auto at = pageNumbers_.find(CurrentPageId());
    const std::uint64_t current = at == pageNumbers_.end() ? 0 : at->second;
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        const std::uint64_t number = index + 1;
        if (keepAroundCurrent && current != 0 && number + 1 >= current && number <= current + 1) {
            continue;  // shown, or turned to next (PrepareAdjacentPages keeps them on the GPU)
        }
        const PagePtr& page = pages_[index];
        if (page->FilesHeld()) {
            continue;
        }
        std::lock_guard pageLock(page->Mutex());
        if (!pageparts::UndoIdle(page->GetUndoSupervisor()) ||
            (page->GetLayerStack() && page->GetLayerStack()->IsBusy())) {
            continue;
        }
        if (!page->HoldsMemory()) {
            continue;
        }
        if (page->FilesCurrent()) {
            page->ReleaseMemory(false);
            released = true;
        } else if (context) {
            // Painting not yet in its files stays in memory for the next save.
            // What only the GPU holds (a composite the pages view drew) is
            // read back now, on this thread under both locks as a page's own
            // save reads it, so that the periodic save, which writes only CPU
            // copies, can write it and free the page. A busy image is left
            // for a later call: waiting here would hold the GPU mutex.
            if (page->GetLayerStack()) {
                page->GetLayerStack()->ReadBackGPUOnlyImages(context);
            }
        }
    }
    return released;
}

std::uint32_t Journal::PagesHoldingMemory() {
    std::uint32_t holding = 0;
    for (const PagePtr& page : PagesSnapshot()) {
        holding += page->HoldsMemory() ? 1 : 0;
    }
    return holding;
}

bool TamborelleDocument::HoldsMemory() {
    std::lock_guard lock(pageLock_);
    return (layerStack_ && layerStack_->HoldsImageMemory()) ||
           (undoSupervisor_ && undoSupervisor_->HoldsTilePool());
}

}  // namespace tamborelle
