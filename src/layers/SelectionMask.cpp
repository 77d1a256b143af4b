// Selection masks: creation from records, bounds, residency, saves, deletion
// and the lost-pixels check.
#include "layers/SelectionMask.h"

#include <filesystem>

#include "core/color/TARGBColor.h"
#include "core/files/StorageOperations.h"
#include "core/files/UTF16Text.h"
#include "core/image/PixelBuffer.h"
#include "layers/CoroutineContextBase.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/threading/FireAndForget.h"

namespace tamborelle {
namespace {

using Image = VirtualCPUGPUImage;

bool MaskLoadingSavingOrUploading(const Image& image) {
    return image.Work().LoadingSavingOrUploading();
}

}  // namespace

// Leaves maskImage null, so MakeImage has to run before the mask can be used; both factories do
// that right after make_shared. The constructor is public because make_shared needs it to be, and
// the private Passkey type keeps outside code from naming its first argument. The record's
// storedInverted isn't taken over here: a new mask starts active and not inverted, whatever the
// record tells.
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

// Always starts blank, even when record.isBlank is false, so the pixels of an existing backing
// file are not asked for. The ids, times, bounds and flags still come from the record.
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
    // A record that says blank makes the image without its file; otherwise the pixels are expected
    // from the file named by page and mask id.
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
    // The image's lock is taken while the mask's is held. The other methods here that need both
    // use this order too, and taking them the other way round could deadlock.
    std::lock_guard imageLock(maskImage->Mutex());
    maskImage->SetIsOpaque(isFull);
}

SelectionMaskRecord SelectionMask::RecordForOpening(const SelectionMaskRecord& record,
                                                    const platform::StorageFolder& folder,
                                                    std::uint32_t pageId, std::int32_t width,
                                                    std::int32_t height, GPUPixelFormat format) {
    // Works on a copy in which backingFileCurrent is the one field that can change. A record
    // without a mask, a blank one or one already marked current needs no look at the disk, and
    // without a folder or a positive size there is nothing to compare.
    SelectionMaskRecord opened = record;
    if (!record.HasMask() || record.isBlank || record.backingFileCurrent || folder.empty() || width <= 0 ||
        height <= 0) {
        return opened;
    }
    // The size is the test for a complete file: with rows of 1024 allocated bytes and a height of
    // 768, 786432 bytes are expected and a file one byte shorter is not taken as current. The cast
    // keeps the product in 64 bits.
    const std::uint64_t expected =
        AllocatedRowBytes(width, GPUPixelFormatBitsPerPixel(format)) * static_cast<std::uint64_t>(height);
    const std::filesystem::path file = folder / std::filesystem::path(MakeFileName(pageId, record.maskId));
    for (const std::filesystem::path& candidate : {file, platform::TemporaryPathFor(file)}) {
        std::error_code error;
        // The overload with an error code doesn't throw, so a missing final file just moves the
        // loop on to the temporary name. With neither there, the copy goes back with its flag
        // still false.
        const std::uintmax_t size = std::filesystem::file_size(candidate, error);
        if (!error) {
            // The load reads the final name, and the temporary one only when the
            // final one is missing: that file decides.
            opened.backingFileCurrent = size == expected;
            return opened;
        }
    }
    return opened;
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

// Takes no lock itself: GetBounds and CalculateVisibleBounds call it with the mask's mutex held.
// An inactive mask or one without an image counts as busy, so callers may use maskImage without a
// null test once this returns false.
bool SelectionMask::ImageBusyForBounds() const {
    return !active || !maskImage || MaskLoadingSavingOrUploading(*maskImage);
}

// Answers at once with the best bounds at hand and measures only when the image is free. If it is
// busy, the state stays unknown or stale, so a later call tries again; until then the caller gets
// the whole mask or the old bounds.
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
    // visibleBounds keeps the bounds of the set pixels, and inversion is applied only to the
    // answer. Toggling inverted therefore needs no new measurement.
    out = SelectedBounds(out);
}

LongRect SelectionMask::SelectedBounds(const LongRect& maskBounds) const {
    // GetBounds arrives here with the mutex already held, which works because the mutex is
    // recursive.
    std::lock_guard lock(mutex);
    // In an 800 x 600 mask with set pixels in 10, 10, 50, 50, the plain answer is that rectangle
    // and the inverted one is 0, 0, 800, 600. The inverted answer doesn't depend on maskBounds at
    // all.
    if (!inverted) {
        return maskBounds;
    }
    // Inverted, every pixel outside the set ones is selected: with no set pixel
    // that is the whole page; only a mask set everywhere selects nothing.
    const bool full = maskImage && maskImage->IsOpaque();
    return full ? LongRect{} : LongRect{0, 0, width, height};
}

// Unlike GetBounds, this reads the CPU copy and returns the bounds of the set pixels without
// applying inversion. When it can't measure, it leaves visibleBounds and boundsState as they were,
// so an empty result alone doesn't tell an empty mask from a failed attempt.
LongRect SelectionMask::CalculateVisibleBounds() {
    std::lock_guard lock(mutex);
    if (ImageBusyForBounds()) {
        return LongRect{};
    }
    std::lock_guard imageLock(maskImage->Mutex());
    maskImage->InternalSpinTilNotBusy(VirtualCPUGPUImage::kBusyWaitSeconds);
    // The wait is limited, so the image can still be busy after it, and an idle image may have its
    // pixels only on the GPU or in the file. CPUImage is used only once both are ruled out.
    if (maskImage->IsBusy() || !maskImage->IsResidentOnCPU()) {
        return LongRect{};
    }
    LongRect bounds;
    if (!maskImage->CPUImage()->ContentBounds(bounds)) {
        // No content is a valid measurement: the empty rectangle is stored as known, and GetBounds
        // then doesn't measure again.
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
    // A failed load loses nothing when the image was blank, since its content can be made again by
    // the reset. For any other image the pixels are gone and the caller gets false.
    if (maskImage->IsBlank()) {
        maskImage->ResetToBlankAfterLoadFailure();
        return true;
    }
    return false;
}

// Works in three steps: decide under the lock, wait and read back without it, then append under
// both locks. True also covers the case where nothing needed saving, so it doesn't mean that an
// action was added.
bool SelectionMask::AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions,
                                          bool wait, bool force, const std::shared_ptr<GPUContext>& context) {
    std::shared_ptr<VirtualCPUGPUImage> image;
    {
        std::lock_guard lock(mutex);
        // Without force, an inactive or busy mask is passed over and still reported as true. With
        // force those two tests are skipped, but an image that needs no save is left alone all the
        // same.
        if (!maskImage || (!force && (!active || maskImage->IsBusy())) ||
            !maskImage->NeedsBackingstoreSave(true)) {
            return true;
        }
        // This copy keeps the image alive once the lock is released, and the later steps use it
        // rather than maskImage, so they all act on the same image.
        image = maskImage;
    }
    // The wait holds no lock of the mask: the load or save it waits for may need
    // the render loop, which takes the mask's lock to draw it.
    if (force && wait && !image->WaitUntilIdle(VirtualCPUGPUImage::BusyWaitDeadline())) {
        return false;
    }
    std::vector<std::function<void()>> readBacks;
    // The read-backs are run right here, before the write is appended, so that pixels changed on
    // the GPU are fetched ahead of the write that needs them.
    image->AppendNecessaryGPUReadBacksForSaves(readBacks, context, false);
    for (const auto& readBack : readBacks) {
        readBack();
    }
    std::lock_guard lock(mutex);
    std::lock_guard imageLock(image->Mutex());
    image->AppendWriteRawImageContext(actions, false);
    return true;
}

platform::Task<void> SelectionMask::DeleteBackingFileAsync() {
    // Held in the coroutine's frame, so the mask outlives the suspension even if its last outside
    // owner lets go meanwhile.
    std::shared_ptr<SelectionMask> self = shared_from_this();
    platform::StorageFolder folder;
    {
        std::lock_guard lock(mutex);
        // Copied so that the lock ends before co_await: the coroutine may resume on another
        // thread, and a mutex must be released by the thread that locked it.
        folder = maskFolder;
    }
    if (!folder.empty()) {
        co_await TamborelleIO::DeleteFileInFolderAsync(folder, MakeFileName(pageId, maskId));
    }
}

void SelectionMask::DeleteBackingFiles() {
    // The mask is passed as a parameter because parameters are copied into the coroutine's frame.
    // A capture would live in the temporary lambda, which is destroyed while the deletion may
    // still be suspended.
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

// Fills the caller's record in place and doesn't touch fourthFlag or storedInverted, which keep
// the values the caller had in them.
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
        // With the pixels in neither memory, the file is the only copy, and its own current flag
        // is enough. Otherwise the file counts as current only when the image needs no save.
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
