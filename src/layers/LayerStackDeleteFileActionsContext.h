// The delete action of a page being deleted: removes the backing files of its
// layers, its selection mask and its composite. It holds what it deletes, so
// the page's stack can be emptied at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layers/CoroutineContextBase.h"

namespace tamborelle {

class PixelLayer;
class SelectionMask;
class VirtualCPUGPUImage;

class LayerStackDeleteFileActionsContext final : public CoroutineContextBase {
  public:
    // Deletes the layers' files, then the masks', the images' and the files named
    // by path, on the thread pool. A failing deletion is ignored and the next one
    // runs. With nothing to delete it completes at once on the calling thread. A
    // second run does nothing.
    platform::Task<void> Run() override;

    std::vector<std::shared_ptr<PixelLayer>> layersToDelete;
    std::vector<std::shared_ptr<SelectionMask>> masksToDelete;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> imagesToDelete;
    // Full paths of files that no image owns.
    std::vector<std::u16string> pathsToDelete;

  private:
    bool ran_ = false;
};

}  // namespace tamborelle
