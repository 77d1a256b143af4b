// The store write action.
#include "undo/UndoSupInnerCoreSaveContext.h"

#include "undo/UndoSupervisor.h"

namespace tamborelle {

// A local reference keeps the supervisor alive until the store write finishes; without a
// supervisor the action completes at once.
platform::Task<void> UndoSupInnerCoreSaveContext::Run() {
    if (const std::shared_ptr<UndoSupervisor> held = supervisor) {
        co_await UndoSupervisor::SaveUndoStoreAsync(held);
    }
}

}  // namespace tamborelle
