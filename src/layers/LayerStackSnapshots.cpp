// The layer list taken and put back as a whole (undo and redo of insertions
// and deletions), the selection dropped and announced, and the records and
// thumbnails of the layers panel.
#include "core/color/TARGBColor.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"

namespace tamborelle {

void LayerStack::CopyLayerList(std::vector<std::shared_ptr<PixelLayer>>& list) {
    std::lock_guard lock(mutex);
    list.clear();
    list.assign(layers.begin(), layers.end());
}

void LayerStack::ReplaceLayerList(const std::vector<std::shared_ptr<PixelLayer>>& list) {
    std::lock_guard lock(mutex);
    // The replay that puts a list back sets the current layer and the caches itself.
    layers.clear();
    layers.insert(layers.end(), list.begin(), list.end());
}

void LayerStack::ClearSelectionMask() {
    selectionMask.reset();
}

void LayerStack::NotifySelectionChanged() {
    std::lock_guard lock(mutex);
    if (selectionObserver == nullptr) {
        return;
    }
    LongRect bounds{0, 0, 0, 0};
    if (selectionMask) {
        std::lock_guard maskLock(selectionMask->Mutex());
        bounds = selectionMask->VisibleBounds();
    }
    selectionObserver->SelectionChanged(selectionMask != nullptr, false, bounds);
}

bool LayerStack::RequestLayerThumbnails(std::vector<LayerRecord>& records,
                                        std::vector<std::shared_ptr<const LayerThumbnail>>& thumbnails,
                                        const std::shared_ptr<GPUContext>& gpuContext, std::int32_t boxWidth,
                                        std::int32_t boxHeight, const TRGB24Color& background) {
    std::lock_guard lock(mutex);
    if (IsLoadingOrSavingLocked()) {
        return false;
    }
    TARGBColor thumbnailBackground;
    background.ToARGB(thumbnailBackground);
    try {
        // The panel lists the top layer first.
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            LayerRecord record(0, 0);
            (*layer)->GetLayerRecord(record);
            records.push_back(std::move(record));
            std::shared_ptr<const LayerThumbnail> thumbnail =
                (*layer)->GetThumbnail(boxWidth, boxHeight, thumbnailBackground, gpuContext);
            if (!thumbnail) {
                records.clear();
                thumbnails.clear();
                return false;
            }
            thumbnails.push_back(std::move(thumbnail));
        }
    } catch (...) {
        // The panel asks again later; a half-filled list would misplace the rows.
        records.clear();
        thumbnails.clear();
        return false;
    }
    return true;
}

}  // namespace tamborelle
