// The page's questions to its undo supervisor, kept in one place: whether its
// store work is running or queued, whether its history is in memory and
// whether its store holds everything.
#pragma once

#include <memory>

#include "undo/UndoSupervisor.h"

namespace tamborelle::pageparts {

// Loading or saving the store (the page counts as busy).
inline bool UndoStoreLoadingOrSaving(const UndoSupervisor& undo) {
    return undo.StoreBusy();
}
// Writing the store.
inline bool UndoStoreSaving(const UndoSupervisor& undo) {
    return undo.StoreState() == UndoStoreState::Saving;
}
// Any store work: loading, saving or a save queued.
inline bool UndoStoreWorking(const UndoSupervisor& undo) {
    return undo.StoreState() != UndoStoreState::Idle;
}
// The history has been read from the store (or never had one to read).
inline bool UndoHistoryLoaded(const UndoSupervisor& undo) {
    return undo.HistoryInMemory();
}
// Nothing of the history is waiting to be written.
inline bool UndoStoreCurrent(const UndoSupervisor& undo) {
    return undo.StoreIsCurrent();
}

// No supervisor, or one with no store work running or queued.
inline bool UndoIdle(const std::shared_ptr<UndoSupervisor>& undo) {
    return !undo || !UndoStoreWorking(*undo);
}

}  // namespace tamborelle::pageparts
