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

    // The record to open a stored mask from. A record taken while the mask's save
    // was still pending says its file is not current, though the same save then
    // wrote it: a file of exactly row bytes x height (the final name, else the
    // "temp" one) is taken as current.
    static SelectionMaskRecord RecordForOpening(const SelectionMaskRecord& record,
                                                const platform::StorageFolder& folder, std::uint32_t pageId,
                                                std::int32_t width, std::int32_t height,
                                                GPUPixelFormat format);
    // Page 3, mask 12: "3_12.msk".
    static std::u16string MakeFileName(std::uint32_t pageId, std::uint64_t maskId);

    // Starts the upload when the mask image is not on the GPU.
    void AdviseWillWriteOnGPU(const std::shared_ptr<GPUContext>& context);
    // Active, the image idle and not loading, and resident on the GPU.
    bool IsReadyOnGPU();
    // The selected area (state 0: the whole mask, then measured on the GPU; 1:
    // the kept bounds; 2: kept, then measured again), through SelectedBounds.
    void GetBounds(LongRect& out, const std::shared_ptr<GPUContext>& context);
    // What the selection covers given the bounds of the mask's set pixels: those
    // bounds, or inverted the whole mask (nothing when every pixel is set).
    LongRect SelectedBounds(const LongRect& maskBounds) const;
    // Measures the selected pixels of the CPU copy (waits 0.4 s for a busy
    // image); the empty rectangle when it cannot.
    LongRect CalculateVisibleBounds();
    // True when the pixels are intact or the mask was blank and is reset.
    bool CheckForLostPixels();
    // Appends the mask image's write when it needs saving (forced: even when
    // inactive or busy, waiting for it with wait, at most 0.4 s and without
    // holding the mask's lock). False when that wait ran out and nothing was
    // appended.
    bool AppendSaveFileActions(std::vector<std::shared_ptr<CoroutineContextBase>>& actions, bool wait,
                               bool force, const std::shared_ptr<GPUContext>& context);
    platform::Task<void> DeleteBackingFileAsync();
    // Starts the deletion without waiting; failures are dropped.
    void DeleteBackingFiles();
    void ResetCachedObject();
    void GetRecord(SelectionMaskRecord& out);

    platform::LeveledRecursiveMutex<platform::LockLevel::SelectionMask>& Mutex() { return mutex; }

    const std::int32_t width;
    const std::int32_t height;
    const std::uint32_t pageId;
    const std::uint64_t maskId;
    const GPUPixelFormat pixelFormat;

    // The rest is read and written with Mutex() held.
    std::int64_t CreationTime() const { return creationTime; }
    void SetCreationTime(std::int64_t time) { creationTime = time; }
    std::int64_t ModificationTime() const { return modificationTime; }
    void SetModificationTime(std::int64_t time) { modificationTime = time; }
    const std::shared_ptr<VirtualCPUGPUImage>& MaskImage() const { return maskImage; }
    // What the mask's users keep with it (rebuilt from the pixels when needed).
    const std::shared_ptr<void>& CachedObject() const { return cachedObject; }
    void SetCachedObject(std::shared_ptr<void> object) { cachedObject = std::move(object); }
    float FillOpacity() const { return fillOpacity; }
    void SetFillOpacity(float opacity) { fillOpacity = opacity; }
    // Kept with boundsState: what GetBounds answers without measuring.
    const LongRect& VisibleBounds() const { return visibleBounds; }
    void SetVisibleBounds(const LongRect& bounds) { visibleBounds = bounds; }
    std::int32_t BoundsState() const { return boundsState; }
    void SetBoundsState(std::int32_t state) { boundsState = state; }
    const platform::StorageFolder& MaskFolder() const { return maskFolder; }
    const std::shared_ptr<GPUResources>& Hub() const { return gpuResources; }
    const EditStatistics& Statistics() const { return editStatistics; }
    void SetEditCounters(const decltype(EditStatistics::counters)& counters) {
        editStatistics.counters = counters;
    }
    bool IsActive() const { return active; }
    void SetActive(bool on) { active = on; }
    bool IsInverted() const { return inverted; }
    void SetInverted(bool on) { inverted = on; }
    // Kept in the record; a replacing shape clears it.
    bool SoftEdges() const { return softEdges; }
    void SetSoftEdges(bool soft) { softEdges = soft; }

  private:
    void MakeImage(bool startBlank, bool isFull);
    bool ImageBusyForBounds() const;

    // The members keep the names of the mask's description; the accessors
    // above are their PascalCase forms.
    std::int64_t creationTime = 0;
    std::int64_t modificationTime = 0;
    std::shared_ptr<VirtualCPUGPUImage> maskImage;
    std::shared_ptr<void> cachedObject;
    float fillOpacity = 0.0f;
    LongRect visibleBounds;
    platform::StorageFolder maskFolder;
    std::shared_ptr<GPUResources> gpuResources;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::SelectionMask> mutex;
    EditStatistics editStatistics;
    bool active = true;
    bool inverted = false;
    bool softEdges = false;
    std::int32_t boundsState = kBoundsUnknown;
};

}  // namespace tamborelle
