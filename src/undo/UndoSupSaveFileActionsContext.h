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

    // Appends save actions; they run in the order they were added.
    void Add(std::shared_ptr<CoroutineContextBase> action);
    void Add(std::vector<std::shared_ptr<CoroutineContextBase>> actions);
    const std::vector<std::shared_ptr<CoroutineContextBase>>& SaveActions() const { return saveActions; }

    // What this context holds back until it has run: the history's store save,
    // and its images' saves. A context dropped unrun hands both back.
    void MarkStoreSaveScheduled() { storeSaveScheduled_ = true; }
    void MarkImageSavesScheduled() { imageSavesScheduled_ = true; }

  private:
    std::shared_ptr<UndoSupervisor> supervisor_;
    std::vector<std::shared_ptr<CoroutineContextBase>> saveActions;
    bool storeSaveScheduled_ = false;
    bool imageSavesScheduled_ = false;
    bool ran_ = false;
};

}  // namespace tamborelle
