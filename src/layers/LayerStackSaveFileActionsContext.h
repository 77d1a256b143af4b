// The save action of one page's layer stack: the background saves of its
// layer, mask and composite images, run one after another.
#pragma once

#include <memory>
#include <vector>

#include "layers/CoroutineContextBase.h"

namespace tamborelle {

class LayerStackSaveFileActionsContext final : public CoroutineContextBase {
  public:
    LayerStackSaveFileActionsContext() = default;
    // The saves to run, in their order.
    explicit LayerStackSaveFileActionsContext(std::vector<std::shared_ptr<CoroutineContextBase>> actions);

    // Runs every collected save in order on the thread pool; a failing save is
    // ignored (the image keeps its own save error) and the next one runs. With
    // nothing collected it completes at once on the calling thread. A second
    // run does nothing.
    platform::Task<void> Run() override;

  private:
    std::vector<std::shared_ptr<CoroutineContextBase>> saveActions;
    bool ran_ = false;
};

}  // namespace tamborelle
