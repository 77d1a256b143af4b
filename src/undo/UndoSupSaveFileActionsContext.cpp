// Running the history's save actions, and handing back a save that never ran.
#include "undo/UndoSupSaveFileActionsContext.h"

#include "undo/UndoSupervisor.h"

namespace tamborelle {

UndoSupSaveFileActionsContext::UndoSupSaveFileActionsContext(std::shared_ptr<UndoSupervisor> held)
    : supervisor(std::move(held)) {}

UndoSupSaveFileActionsContext::~UndoSupSaveFileActionsContext() {
    if (ran_ || !supervisor) {
        return;
    }
    supervisor->HandBackUnrunSave(scheduledStoreSave, scheduledImageSaves);
}

platform::Task<void> UndoSupSaveFileActionsContext::Run() {
    if (ran_ || !supervisor || saveActions.empty()) {
        co_return;
    }
    ran_ = true;
    co_await UndoSupervisor::RunStoreSaveActionsAsync(supervisor, saveActions);
}

}  // namespace tamborelle
