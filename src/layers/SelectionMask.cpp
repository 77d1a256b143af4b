// Selection masks: creation from records, bounds, residency, saves, deletion
// and the lost-pixels check.
#include "layers/SelectionMask.h"

#include "core/color/TARGBColor.h"
#include "core/files/StorageOperations.h"
#include "core/files/UTF16Text.h"
#include "layers/CoroutineContextBase.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"

namespace tamborelle {
namespace {

using Image = VirtualCPUGPUImage;

bool MaskLoadingSavingOrUploading(const Image& image) {
    return image.Work().LoadingSavingOrUploading();
}

}  // namespace

SelectionMask::SelectionMask(Passkey, std::uint32_t page, std::int32_t maskWidth, std::int32_t maskHeight,
                             GPUPixelFormat format, const SelectionMaskRecord& record,
                             platform::StorageFolder folder, std::shared_ptr<GPUResources> resources)
    : width(maskWidth),
      height(maskHeight),
      pageId(page),
      maskId(record.maskId),
      pixelFormat(format),
      creationTime(record.creationTime),
      modificationTime(record.modificationTime),
      fillOpacity(record.fillOpacity),
      visibleBounds(record.visibleBounds),
      maskFolder(std::move(folder)),
      gpuResources(std::move(resources)),
      softEdges(record.softEdges),
      boundsState(record.boundsState) {
    editStatistics.Clear();
}

std::shared_ptr<SelectionMask> SelectionMask::Create(std::uint32_t pageId, std::int32_t width,
                                                     std::int32_t height, GPUPixelFormat format,
                                                     const SelectionMaskRecord& record,
                                                     platform::StorageFolder folder,
                                                     std::shared_ptr<GPUResources> gpuResources) {
    auto mask = std::make_shared<SelectionMask>(Passkey{}, pageId, width, height, format, record,
                                                std::move(folder), std::move(gpuResources));
    mask->MakeImage(true, record.isFull);
    return mask;
}

std::shared_ptr<SelectionMask> SelectionMask::CreateOrLoad(std::uint32_t pageId, std::int32_t width,
                                                           std::int32_t height, GPUPixelFormat format,
                                                           const SelectionMaskRecord& record,
                                                           platform::StorageFolder folder,
                                                           std::shared_ptr<GPUResources> gpuResources) {
    auto mask = std::make_shared<SelectionMask>(Passkey{}, pageId, width, height, format, record,
                                                std::move(folder), std::move(gpuResources));
    mask->MakeImage(record.isBlank, record.isFull);
    return mask;
}

void SelectionMask::MakeImage(bool startBlank, bool isFull) {
    // The image gets the mask image level (above this mask's lock) before anyone
    // locks it, so it is made before this mask's lock is taken.
    auto image = VirtualCPUGPUImage::Create(width, height, startBlank, true, false, pixelFormat,
                                            RGBColorSpace{}, TARGBColor(fillOpacity, 0.0f, 0.0f, 0.0f),
                                            maskFolder, MakeFileName(pageId, maskId), gpuResources);
    SetLockLevel(image->Mutex(), platform::LockLevel::MaskImage);  // found through the mutex type
    std::lock_guard lock(mutex);
    maskImage = std::move(image);
    std::lock_guard imageLock(maskImage->Mutex());
    maskImage->SetIsOpaque(isFull);
}

std::u16string SelectionMask::MakeFileName(std::uint32_t pageId, std::uint64_t maskId) {
    return UTF8ToUTF16(std::to_string(pageId) + "_" + std::to_string(maskId) + ".msk");
}

void SelectionMask::AdviseWillWriteOnGPU(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    if (maskImage && !maskImage->IsResidentOnGPU()) {
        maskImage->AdviseWillWriteOnGPUAsync(context);
    }
}

bool SelectionMask::IsReadyOnGPU() {
    std::lock_guard lock(mutex);
    return active && maskImage && !MaskLoadingSavingOrUploading(*maskImage) && maskImage->IsResidentOnGPU();
}

bool SelectionMask::ImageBusyForBounds() const {
    return !active || !maskImage || MaskLoadingSavingOrUploading(*maskImage);
}

void SelectionMask::GetBounds(LongRect& out, const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    bool recompute = true;
    if (boundsState == kBoundsUnknown) {
        out = LongRect{0, 0, width, height};
    } else if (boundsState == kBoundsKnown) {
        out = visibleBounds;
        recompute = false;
    } else if (boundsState == kBoundsStale) {
        out = visibleBounds;
    }
    if (recompute && !ImageBusyForBounds()) {
        LongRect measured = visibleBounds;
        maskImage->CalculateVisibleBounds(measured, context);
        visibleBounds = measured;
        boundsState = kBoundsKnown;
        out = visibleBounds;
    }
    if (inverted && !out.IsEmpty()) {
        out = LongRect{0, 0, width, height};
    }
}

LongRect SelectionMask::CalculateVisibleBounds() {
    std::lock_guard lock(mutex);
    if (ImageBusyForBounds()) {
        return LongRect{};
    }
    std::lock_guard imageLock(maskImage->Mutex());
    maskImage->InternalSpinTilNotBusy(VirtualCPUGPUImage::kBusyWaitSeconds);
    if (maskImage->IsBusy() || !maskImage->IsResidentOnCPU()) {
        return LongRect{};
    }
    LongRect bounds;
    if (!maskImage->CPUImage()->ContentBounds(bounds)) {
        bounds = LongRect{};
    }
    visibleBounds = bounds;
    boundsState = kBoundsKnown;
    return bounds;
}

bool SelectionMask::CheckForLostPixels() {
    std::lock_guard lock(mutex);
    if (!maskImage) {
        return false;
    }
    std::lock_guard imageLock(maskImage->Mutex());
    if (maskImage->LoadError() == 0) {
        return true;
    }
    if (maskImage->IsBlank()) {
        maskImage->ResetToBlankAfterLoadFailure();
        return true;
    }
    return false;
}

void SelectionMask::AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions,
                                          bool wait, bool force, const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    if (!maskImage) {
        return;
    }
    if (!force && (!active || maskImage->IsBusy())) {
        return;
    }
    if (!maskImage->NeedsBackingstoreSave(true)) {
        return;
    }
    if (force && wait) {
        // The awaited load or save needs the image mutex only, which the wait lets go.
        maskImage->WaitUntilIdle(VirtualCPUGPUImage::kNoDeadline);
    }
    std::vector<std::function<void()>> readBacks;
    maskImage->AppendNecessaryGPUReadBacksForSaves(readBacks, context, false);
    for (const auto& readBack : readBacks) {
        readBack();
    }
    std::lock_guard imageLock(maskImage->Mutex());
    maskImage->AppendWriteRawImageContext(actions, false);
}

platform::Task<void> SelectionMask::DeleteBackingFileAsync() {
    std::shared_ptr<SelectionMask> self = shared_from_this();
    platform::StorageFolder folder;
    {
        std::lock_guard lock(mutex);
        folder = maskFolder;
    }
    if (!folder.empty()) {
        co_await TamborelleIO::DeleteFileInFolderAsync(folder, MakeFileName(pageId, maskId));
    }
}

void SelectionMask::DeleteBackingFiles() {
    platform::FireForget(
        [](std::shared_ptr<SelectionMask> mask) -> platform::Task<void> {
            try {
                co_await mask->DeleteBackingFileAsync();
            } catch (...) {
                // A file that is gone or cannot be removed leaves nothing to do
                // but saying so on the debug output.
                platform::ReportUnhandledException("SelectionMask::DeleteBackingFiles",
                                                   std::current_exception());
            }
        }(shared_from_this()),
        "SelectionMask::DeleteBackingFiles");
}

void SelectionMask::ResetCachedObject() {
    std::lock_guard lock(mutex);
    cachedObject.reset();
}

void SelectionMask::GetRecord(SelectionMaskRecord& out) {
    std::lock_guard lock(mutex);
    out.maskId = maskId;
    out.creationTime = creationTime;
    out.modificationTime = modificationTime;
    out.visibleBounds = visibleBounds;
    out.fillOpacity = fillOpacity;
    out.softEdges = softEdges;
    out.boundsState = boundsState;
    if (maskImage) {
        out.isBlank = maskImage->IsBlank();
        const bool fileOnly = !maskImage->IsResidentOnCPU() && !maskImage->IsResidentOnGPU();
        out.backingFileCurrent =
            (fileOnly && maskImage->IsBackingFileCurrent()) || !maskImage->NeedsBackingstoreSave(true);
        out.isFull = maskImage->IsOpaque();
    } else {
        out.isBlank = false;
        out.backingFileCurrent = false;
        out.isFull = false;
    }
}

}  // namespace tamborelle
