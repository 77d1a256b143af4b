// The undo history's part of a page save: the store write first (when one was
// scheduled), then the saves of the images that only the history keeps alive.
#pragma once

#include <memory>
#include <vector>

#include "layers/CoroutineContextBase.h"

namespace tamborelle {

class UndoSupervisor;

class UndoSupSaveFileActionsContext final : public CoroutineContextBase {
  public:
    explicit UndoSupSaveFileActionsContext(std::shared_ptr<UndoSupervisor> supervisor);
    // A context dropped without running hands back what it scheduled, so the
    // history can be saved by a later pass.
    ~UndoSupSaveFileActionsContext() override;
    UndoSupSaveFileActionsContext(const UndoSupSaveFileActionsContext&) = delete;
    UndoSupSaveFileActionsContext& operator=(const UndoSupSaveFileActionsContext&) = delete;

    // Runs the actions in order; the first failure reaches the awaiter. A second run does nothing.
    platform::Task<void> Run() override;

    std::shared_ptr<UndoSupervisor> supervisor;
    std::vector<std::shared_ptr<CoroutineContextBase>> saveActions;
    // What this context holds back until it has run.
    bool scheduledStoreSave = false;
    bool scheduledImageSaves = false;

  private:
    bool ran_ = false;
};

}  // namespace tamborelle
