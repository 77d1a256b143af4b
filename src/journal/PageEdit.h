// One edit or read of a page in the journal's lock order: the journal lock
// (or the GPU mutex and the journal lock together, one step), the checks that
// the journal and the page may be touched now, then, on request, the page lock
// and the layer-stack lock. Nothing is taken for a null page. Every lock goes
// with the guard, the innermost first; UnlockPage lets the page and the stack
// go early (the journal is marked modified after the page lock, never under it).
#pragma once

#include <mutex>
#include <optional>

#include "journal/Journal.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class LayerStack;

class PageEdit {
  public:
    enum class Locks { Journal, GPUAndJournal };
    // What must hold, tested in this order under the first locks.
    enum class Require {
        Nothing,
        Ready,         // the journal is ready (it may be deleted)
        Alive,         // the journal is neither deleted nor unready
        AliveIdle,     // alive, and the page has no file work now (no wait)
        NotBusy,       // the page's file work ends within the journal's wait
        AliveNotBusy,  // alive, then NotBusy
        Editable,      // alive, NotBusy, and the page ready for editing
    };

    PageEdit(Journal& journal, const Journal::PagePtr& page, Locks locks, Require require);
    PageEdit(const PageEdit&) = delete;
    PageEdit& operator=(const PageEdit&) = delete;

    // The page is there and what was required holds.
    explicit operator bool() const { return allowed_; }
    TamborelleDocument& Page() const { return *page_; }
    // Takes the page lock (nothing when held already).
    void LockPage();
    // Takes the layer-stack lock (nothing when held already); null, taking
    // nothing, when the page has no stack.
    LayerStack* LockStack();
    // Lets go of the stack and the page; the first locks stay.
    void UnlockPage();
    // Asks the journal's GPU resources for a new frame (after a visible change).
    void RequestRedraw() const;

  private:
    using StackMutex = platform::LeveledRecursiveMutex<platform::LockLevel::LayerStack>;

    Journal& journal_;
    TamborelleDocument* page_;
    // Declared outermost first: destroyed innermost first.
    std::unique_lock<Journal::JournalMutex> journalLock_;
    std::optional<Journal::EditLock> editLock_;
    std::unique_lock<TamborelleDocument::PageMutex> pageLock_;
    std::unique_lock<StackMutex> stackLock_;
    bool allowed_ = false;
};

}  // namespace tamborelle
