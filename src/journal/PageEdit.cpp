/*
 * Puts the guard's locking into steps: the constructor takes the first locks and settles allowed_
 * once, under them. LockPage and LockStack then add the inner locks as the caller asks, so the
 * guard is tested before Page() is used.
 */
#include "journal/PageEdit.h"

#include "gpu/GPUResources.h"
#include "layers/LayerStack.h"

namespace tamborelle {

PageEdit::PageEdit(Journal& journal, const Journal::PagePtr& page, Locks locks, Require require)
    : journal_(journal), page_(page.get()) {
    // With page_ null and allowed_ false, LockPage and LockStack later do nothing too.
    if (!page_) {
        return;
    }
    if (locks == Locks::GPUAndJournal) {
        editLock_.emplace(journal);
    } else {
        journalLock_ = std::unique_lock(journal.Mutex());
    }
    switch (require) {
        case Require::Nothing:
            allowed_ = true;
            break;
        case Require::Ready:
            allowed_ = journal.IsReady();
            break;
        case Require::Alive:
            allowed_ = journal.IsAlive();
            break;
        case Require::AliveIdle:
            allowed_ = journal.IsAlive() && !page_->IsBusy();
            break;
        case Require::NotBusy:
            allowed_ = !journal.WaitWhilePageBusy(page);
            break;
        case Require::AliveNotBusy:
            // The && stops at a dead journal, so no wait is spent on it.
            allowed_ = journal.IsAlive() && !journal.WaitWhilePageBusy(page);
            break;
        case Require::Editable:
            allowed_ = journal.IsAlive() && !journal.WaitWhilePageBusy(page) && page_->IsReadyForEditing();
            break;
    }
}

void PageEdit::LockPage() {
    if (page_ && !pageLock_.owns_lock()) {
        pageLock_ = std::unique_lock(page_->Mutex());
    }
}

LayerStack* PageEdit::LockStack() {
    LayerStack* stack = page_ ? page_->GetLayerStack().get() : nullptr;
    if (stack && !stackLock_.owns_lock()) {
        stackLock_ = std::unique_lock(stack->Mutex());
    }
    // The stack is returned even when its lock was already held, so repeated calls are fine.
    return stack;
}

void PageEdit::UnlockPage() {
    if (stackLock_.owns_lock()) {
        stackLock_.unlock();
    }
    // Once released, owns_lock() is false, so LockPage can take the page again.
    if (pageLock_.owns_lock()) {
        pageLock_.unlock();
    }
}

void PageEdit::RequestRedraw() const {
    if (journal_.Hub()) {
        journal_.Hub()->RequestRedraw();
    }
}

}  // namespace tamborelle
