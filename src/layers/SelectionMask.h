// The selection of one page: a one-channel mask image of the page's size, its
// bookkeeping (ids, times, bounds, flags, edit counters) and its ".msk" backing
// file in the page's folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "layers/EditStatistics.h"
#include "layers/SelectionMaskRecord.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class CoroutineContextBase;
class GPUContext;
class GPUResources;
class VirtualCPUGPUImage;

class SelectionMask : public std::enable_shared_from_this<SelectionMask> {
    struct Passkey {};

  public:
    // boundsState values.
    static constexpr std::int32_t kBoundsUnknown = 0;
    static constexpr std::int32_t kBoundsKnown = 1;
    static constexpr std::int32_t kBoundsStale = 2;

    // From the record, with a blank mask image.
    static std::shared_ptr<SelectionMask> Create(std::uint32_t pageId, std::int32_t width,
                                                 std::int32_t height, GPUPixelFormat format,
                                                 const SelectionMaskRecord& record,
                                                 platform::StorageFolder folder,
                                                 std::shared_ptr<GPUResources> gpuResources);
    // The same, but attached to the existing ".msk" file unless the record says blank.
    static std::shared_ptr<SelectionMask> CreateOrLoad(std::uint32_t pageId, std::int32_t width,
                                                       std::int32_t height, GPUPixelFormat format,
                                                       const SelectionMaskRecord& record,
                                                       platform::StorageFolder folder,
                                                       std::shared_ptr<GPUResources> gpuResources);
    SelectionMask(Passkey, std::uint32_t pageId, std::int32_t width, std::int32_t height,
                  GPUPixelFormat format, const SelectionMaskRecord& record, platform::StorageFolder folder,
                  std::shared_ptr<GPUResources> gpuResources);
    SelectionMask(const SelectionMask&) = delete;
    SelectionMask& operator=(const SelectionMask&) = delete;

    // Page 3, mask 12: "3_12.msk".
    static std::u16string MakeFileName(std::uint32_t pageId, std::uint64_t maskId);

    // Starts the upload when the mask image is not on the GPU.
    void AdviseWillWriteOnGPU(const std::shared_ptr<GPUContext>& context);
    // Active, the image idle and not loading, and resident on the GPU.
    bool IsReadyOnGPU();
    // The selected area (state 0: the whole mask, then measured on the GPU; 1: the
    // kept bounds; 2: kept, then measured again). Inverted non-empty bounds give
    // the whole mask.
    void GetBounds(LongRect& out, const std::shared_ptr<GPUContext>& context);
    // Measures the selected pixels of the CPU copy (waits 0.4 s for a busy
    // image); the empty rectangle when it cannot.
    LongRect CalculateVisibleBounds();
    // True when the pixels are intact or the mask was blank and is reset.
    bool CheckForLostPixels();
    // Appends the mask image's write when it needs saving (forced: even when
    // inactive or busy, waiting for it with wait).
    void AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions, bool wait,
                               bool force, const std::shared_ptr<GPUContext>& context);
    platform::Task<void> DeleteBackingFileAsync();
    // Starts the deletion without waiting; failures are dropped.
    void DeleteBackingFiles();
    void ResetCachedObject();
    void GetRecord(SelectionMaskRecord& out);

    platform::LeveledRecursiveMutex<platform::LockLevel::SelectionMask>& Mutex() { return mutex; }

    // Guarded by mutex.
    std::int64_t creationTime = 0;
    std::int64_t modificationTime = 0;
    std::shared_ptr<VirtualCPUGPUImage> maskImage;
    // What the mask's users keep with it (rebuilt from the pixels when needed).
    std::shared_ptr<void> cachedObject;
    const std::int32_t width;
    const std::int32_t height;
    const std::uint32_t pageId;
    const std::uint64_t maskId;
    float fillOpacity = 0.0f;
    LongRect visibleBounds;
    platform::StorageFolder maskFolder;
    std::shared_ptr<GPUResources> gpuResources;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::SelectionMask> mutex;
    EditStatistics editStatistics;
    bool active = true;
    bool inverted = false;
    // Kept in the record; a replacing shape clears it.
    bool softEdges = false;
    const GPUPixelFormat pixelFormat;
    std::int32_t boundsState = kBoundsUnknown;

  private:
    void MakeImage(bool startBlank, bool isFull);
    bool ImageBusyForBounds() const;
};

}  // namespace tamborelle
