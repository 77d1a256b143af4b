// The layer stack's work on its page's files as a whole: the check and repair
// of pixels lost to failed loads, the layer pixels of the journal archive, the
// collection of every image's save into one action, the write-everything of
// an archive import, and the delete action of a deleted page.
#include <chrono>

#include "core/files/DataWriter.h"
#include "core/files/ErrorCodes.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "layers/LayerStack.h"
#include "layers/LayerStackDeleteFileActionsContext.h"
#include "layers/LayerStackSaveFileActionsContext.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

// Waits, holding the mask's mutex only to take its image, until that image is idle.
void WaitForMaskImage(SelectionMask& mask) {
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard lock(mask.Mutex());
        image = mask.MaskImage();
    }
    if (image) {
        image->WaitUntilIdle(VirtualCPUGPUImage::kNoDeadline);
    }
}

void SaveNowAndFree(VirtualCPUGPUImage& image, SpareCPUImages* spares) {
    image.SaveToFileWithoutGPUReadback();
    image.FreeFileBackedGPUCPUResources(spares);
}

}  // namespace

bool LayerStack::CheckForLostPixels() {
    std::lock_guard lock(mutex);
    if (composite) {
        // A composite is recomposited from the layers, so its own loss is no
        // loss of the page; a blank one is only set right.
        std::lock_guard imageLock(composite->Mutex());
        if (composite->LoadError() != 0 && composite->IsBlank()) {
            composite->ResetToBlankAfterLoadFailure();
        }
    }
    // Every layer and the mask are asked, even after an intact composite: a
    // layer that failed to load never becomes ready, and only this check lets
    // the page offer its repair. Each is asked even after a loss is found, so
    // that every blank image with a failed load is set right.
    bool intact = true;
    for (const auto& layer : layers) {
        intact = layer->CheckForLostPixels() && intact;
    }
    if (selectionMask) {
        intact = selectionMask->CheckForLostPixels() && intact;
    }
    return intact;
}

void LayerStack::RepairLostPixels() {
    std::lock_guard lock(mutex);
    if (composite && composite->LoadError() != 0) {
        composite->ResetToBlankAfterLoadFailure();
    }
    for (const auto& layer : layers) {
        std::lock_guard layerLock(layer->Mutex());
        if (layer->Image()) {
            layer->Image()->ResetToBlankAfterLoadFailure();
        }
    }
    if (selectionMask) {
        bool lost = false;
        {
            std::lock_guard maskLock(selectionMask->Mutex());
            lost = selectionMask->MaskImage() && selectionMask->MaskImage()->LoadError() != 0;
        }
        if (lost) {
            selectionMask.reset();
        }
    }
    MarkWholePageDirty();
}

void LayerStack::WriteLayerRGBAPixels(std::uint32_t index, DataWriter& writer,
                                      const std::shared_ptr<GPUContext>& gpuContext) {
    std::lock_guard lock(mutex);
    if (index >= layers.size()) {
        return;
    }
    const std::shared_ptr<PixelLayer> layer = LayerAtLocked(index);
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard layerLock(layer->Mutex());
        image = layer->Image();
    }
    // The archive's page record promises a full layer at this place: a short
    // block would shift everything after it, so a layer that cannot be written
    // whole fails the export instead.
    if (!image) {
        throw TamborelleIOException(StorageError::kFileNotPresent);
    }
    const auto exportDeadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(exportWaitSeconds_));
    if (!layer->WaitUntilIdle(exportDeadline)) {
        throw TamborelleIOException(StorageError::kFileInUse);
    }
    const bool wasResident = image->IsResidentOnCPU();
    const std::uint64_t before = writer.UnstoredBufferLength();
    const bool written = image->WriteRGBAPixels(writer, gpuContext, false);
    const std::int32_t loadError = image->LoadError();
    if (!wasResident) {
        image->FreeFileBackedGPUCPUResources();
    }
    const std::uint64_t expected =
        std::uint64_t{image->RowBytes()} * static_cast<std::uint64_t>(image->Height());
    if (loadError != 0) {
        // Rows of a failed load are not the layer's pixels.
        throw TamborelleIOException(loadError);
    }
    if (!written || writer.UnstoredBufferLength() - before != expected) {
        throw TamborelleIOException(image->IsBusy() ? StorageError::kFileInUse : StorageError::kUnknown);
    }
}

bool LayerStack::CopyPixelsToLayer(std::uint32_t index, const std::uint8_t* buffer, std::int32_t byteCount,
                                   bool isOpaque, SpareCPUImages* spares) {
    std::lock_guard lock(mutex);
    if (index >= layers.size() || buffer == nullptr || byteCount <= 0) {
        return false;
    }
    const std::shared_ptr<PixelLayer> layer = LayerAtLocked(index);
    std::lock_guard layerLock(layer->Mutex());
    if (!layer->Image()) {
        return false;
    }
    // The block holds the layer's rows one after another: its size fixes their
    // stride, which must hold a whole row of pixels. Anything else is not this
    // layer's block and would be read past its end.
    const auto rows = static_cast<std::uint64_t>(layer->Image()->Height());
    const auto bytes = static_cast<std::uint64_t>(byteCount);
    const std::uint64_t pixelBytes = std::uint64_t{GPUPixelFormatBitsPerPixel(layer->Image()->Format())} / 8 *
                                     static_cast<std::uint64_t>(layer->Image()->Width());
    if (rows == 0 || bytes % rows != 0 || bytes / rows < pixelBytes) {
        return false;
    }
    return layer->Image()->CopyPixels(buffer, static_cast<std::uint32_t>(bytes / rows), isOpaque, spares);
}

void LayerStack::ScheduleBackingstoreSave(std::vector<std::shared_ptr<CoroutineContextBase>>& saveActions,
                                          std::vector<std::shared_ptr<VirtualCPUGPUImage>>& deferredReadBacks,
                                          const std::shared_ptr<GPUContext>& gpuContext, bool inPlace) {
    std::lock_guard lock(mutex);
    for (const auto& layer : layers) {
        layer->ScheduleImageSave(saveActions, deferredReadBacks, gpuContext, inPlace);
    }
    if (selectionMask) {
        // The mask is saved whether or not it is active.
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->MaskImage()) {
            selectionMask->MaskImage()->ScheduleBackingstoreSave(saveActions, deferredReadBacks, gpuContext,
                                                                 true, inPlace);
        }
    }
    if (composite) {
        composite->ScheduleBackingstoreSave(saveActions, deferredReadBacks, gpuContext, true, inPlace);
    }
}

void LayerStack::AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions,
                                       bool inPlace, const std::shared_ptr<GPUContext>& gpuContext) {
    const std::shared_ptr<LayerStack> self = shared_from_this();
    std::vector<std::shared_ptr<CoroutineContextBase>> saves;
    {
        std::lock_guard lock(mutex);
        if (!IsBusyLocked()) {
            for (const auto& layer : layers) {
                std::lock_guard layerLock(layer->Mutex());
                if (layer->IsReady() && layer->Image() && !layer->Image()->IsBusy()) {
                    layer->Image()->SaveToFileAsync(saves, inPlace, gpuContext);
                }
            }
            if (selectionMask) {
                std::lock_guard maskLock(selectionMask->Mutex());
                const auto& image = selectionMask->MaskImage();
                if (selectionMask->IsActive() && image && !image->IsBusy() &&
                    image->NeedsBackingstoreSave(true)) {
                    image->SaveToFileAsync(saves, inPlace, gpuContext);
                }
            }
            if (composite) {
                composite->SaveToFileAsync(saves, inPlace, gpuContext);
            }
        }
    }
    if (!saves.empty()) {
        actions.push_back(std::make_shared<LayerStackSaveFileActionsContext>(std::move(saves)));
    }
}

void LayerStack::SaveToFilesAndFree(SpareCPUImages* spares) {
    std::lock_guard lock(mutex);
    // The images' background work needs neither the stack's nor a layer's
    // mutex, so it finishes while this waits.
    while (IsBusyLocked()) {
        if (composite) {
            composite->WaitUntilIdle(VirtualCPUGPUImage::kNoDeadline);
        }
        for (const auto& layer : layers) {
            layer->WaitUntilIdle(VirtualCPUGPUImage::kNoDeadline);
        }
        if (selectionMask) {
            WaitForMaskImage(*selectionMask);
        }
    }
    for (const auto& layer : layers) {
        layer->WaitUntilIdle(VirtualCPUGPUImage::kNoDeadline);
        std::lock_guard layerLock(layer->Mutex());
        if (layer->Image()) {
            SaveNowAndFree(*layer->Image(), spares);
        }
    }
    if (selectionMask) {
        WaitForMaskImage(*selectionMask);
        std::lock_guard maskLock(selectionMask->Mutex());
        if (selectionMask->MaskImage()) {
            SaveNowAndFree(*selectionMask->MaskImage(), spares);
        }
    }
    if (composite) {
        SaveNowAndFree(*composite, spares);
    }
}

void LayerStack::AppendDeleteFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions) {
    const std::shared_ptr<LayerStack> self = shared_from_this();
    auto context = std::make_shared<LayerStackDeleteFileActionsContext>();
    {
        std::lock_guard lock(mutex);
        if (!folder.empty()) {
            if (composite) {
                context->DeleteImage(composite);
            } else {
                context->DeletePath(
                    UTF8ToUTF16((folder / UTF16ToUTF8(MakeCompositeFileName(pageValue))).string()));
            }
            context->DeleteLayers({layers.begin(), layers.end()});
            if (selectionMask) {
                context->DeleteMask(selectionMask);
            }
        }
        folder.clear();
        composite.reset();
        layers.clear();
    }
    actions.push_back(std::move(context));
}

}  // namespace tamborelle
