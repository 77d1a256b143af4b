// Running the history's save actions, and handing back a save that never ran.
#include "undo/UndoSupSaveFileActionsContext.h"

#include <iterator>

#include "undo/UndoSupervisor.h"

namespace tamborelle {

// Collects save actions and hands them to the supervisor for at most one run, or gives the
// scheduled saves back on destruction.
UndoSupSaveFileActionsContext::UndoSupSaveFileActionsContext(std::shared_ptr<UndoSupervisor> held)
    : supervisor_(std::move(held)) {}

UndoSupSaveFileActionsContext::~UndoSupSaveFileActionsContext() {
    if (ran_ || !supervisor_) {
        return;
    }
    supervisor_->HandBackUnrunSave(storeSaveScheduled_, imageSavesScheduled_);
}

void UndoSupSaveFileActionsContext::Add(std::shared_ptr<CoroutineContextBase> action) {
    saveActions.push_back(std::move(action));
}

void UndoSupSaveFileActionsContext::Add(std::vector<std::shared_ptr<CoroutineContextBase>> actions) {
    saveActions.insert(saveActions.end(), std::make_move_iterator(actions.begin()),
                       std::make_move_iterator(actions.end()));
}

platform::Task<void> UndoSupSaveFileActionsContext::Run() {
    // An empty action list leaves ran_ false, so saves marked as scheduled still go back when the
    // context is destroyed.
    if (ran_ || !supervisor_ || saveActions.empty()) {
        co_return;
    }
    // Set before the await, so the destructor does not hand back a run that failed partway.
    ran_ = true;
    co_await UndoSupervisor::RunStoreSaveActionsAsync(supervisor_, saveActions);
}

}  // namespace tamborelle
