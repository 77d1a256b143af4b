// The write of a page's undo store as one save action.
#pragma once

#include <memory>

#include "layers/CoroutineContextBase.h"

namespace tamborelle {

class UndoSupervisor;

class UndoSupInnerCoreSaveContext final : public CoroutineContextBase {
  public:
    UndoSupInnerCoreSaveContext(std::shared_ptr<UndoSupervisor> held, bool heldOption)
        : supervisor(std::move(held)), option(heldOption) {}

    // Writes the store when a save is scheduled; its failures end in the supervisor's save error.
    platform::Task<void> Run() override;

    std::shared_ptr<UndoSupervisor> supervisor;
    // The save entry point's option, carried along.
    bool option = false;
};

}  // namespace tamborelle
