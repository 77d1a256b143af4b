// Deletes a deleted page's files: layers, masks, images, then loose paths.
#include "layers/LayerStackDeleteFileActionsContext.h"

#include "core/files/StorageOperations.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// Awaits deleteOne for every item in turn. A file that is missing or locked
// must not keep the page's other files, so each failure is reported and passed over.
template <typename Item, typename Delete>
platform::Task<void> DeleteEach(std::vector<Item> items, Delete deleteOne) {
    for (const Item& item : items) {
        try {
            co_await deleteOne(item);
        } catch (...) {
            platform::ReportUnhandledException("LayerStackDeleteFileActionsContext",
                                               std::current_exception());
        }
    }
}

platform::Task<void> DeleteImageFile(const std::shared_ptr<VirtualCPUGPUImage>& image) {
    return image->DeleteBackingFileAsync();
}

}  // namespace

platform::Task<void> LayerStackDeleteFileActionsContext::Run() {
    if (ran_ || HasNothingToDelete()) {
        co_return;
    }
    ran_ = true;
    // The frames hold their own references: the page may drop this context while the deletions run.
    auto layers = layersToDelete;
    auto masks = masksToDelete;
    auto images = imagesToDelete;
    auto paths = pathsToDelete;
    co_await platform::ResumeOnPool();
    co_await DeleteEach(std::move(layers), [](const std::shared_ptr<PixelLayer>& layer) {
        return layer->DeleteBackingFileAsync();
    });
    co_await DeleteEach(std::move(masks), [](const std::shared_ptr<SelectionMask>& mask) {
        return mask->DeleteBackingFileAsync();
    });
    co_await DeleteEach(std::move(images), DeleteImageFile);
    co_await DeleteEach(std::move(paths), TamborelleIO::DeleteFileAtPathAsync);
}

}  // namespace tamborelle
