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

    // What the run deletes, collected before it starts.
    void DeleteLayers(std::vector<std::shared_ptr<PixelLayer>> layers) { layersToDelete = std::move(layers); }
    void DeleteMask(std::shared_ptr<SelectionMask> mask) { masksToDelete.push_back(std::move(mask)); }
    void DeleteImage(std::shared_ptr<VirtualCPUGPUImage> image) {
        imagesToDelete.push_back(std::move(image));
    }
    // A full path of a file that no image owns.
    void DeletePath(std::u16string path) { pathsToDelete.push_back(std::move(path)); }
    bool HasNothingToDelete() const {
        return layersToDelete.empty() && masksToDelete.empty() && imagesToDelete.empty() &&
               pathsToDelete.empty();
    }
    const std::vector<std::shared_ptr<PixelLayer>>& LayersToDelete() const { return layersToDelete; }
    const std::vector<std::u16string>& PathsToDelete() const { return pathsToDelete; }

  private:
    std::vector<std::shared_ptr<PixelLayer>> layersToDelete;
    std::vector<std::shared_ptr<SelectionMask>> masksToDelete;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> imagesToDelete;
    std::vector<std::u16string> pathsToDelete;
    bool ran_ = false;
};

}  // namespace tamborelle
