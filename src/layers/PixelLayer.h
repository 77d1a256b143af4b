// One raster layer of a page: the live attributes of its layer record, its
// whole-layer image backed by "<page>_<layer>.raw" in the page's folder, a cached
// thumbnail and its edit counters, all guarded by the layer's recursive mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/color/TARGBColor.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "layers/EditStatistics.h"
#include "layers/LayerRecord.h"
#include "layers/LayerThumbnail.h"
#include "layers/WaitableFlag.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class CoroutineContextBase;
class GPUContext;
class GPUResources;
class VirtualCPUGPUImage;

class PixelLayer : public std::enable_shared_from_this<PixelLayer> {
    struct Passkey {};

  public:
    using ContextList = std::vector<std::shared_ptr<CoroutineContextBase>>;
    using ImageList = std::vector<std::shared_ptr<VirtualCPUGPUImage>>;

    // ---- Creation ----
    // A blank image.
    static std::shared_ptr<PixelLayer> Create(std::int32_t pageId, std::int32_t width, std::int32_t height,
                                              GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                              const LayerRecord& record, platform::StorageFolder folder,
                                              std::shared_ptr<GPUResources> gpuResources);
    // Blank when the record says so, else the pixels load from the layer's file on demand.
    static std::shared_ptr<PixelLayer> CreateFromRecord(std::int32_t pageId, std::int32_t width,
                                                        std::int32_t height, GPUPixelFormat format,
                                                        const RGBColorSpace& colorSpace,
                                                        const LayerRecord& record,
                                                        platform::StorageFolder folder,
                                                        std::shared_ptr<GPUResources> gpuResources);
    // Backed by its own file, which a background copy of sourceFileName (in the
    // folder) makes first; the layer is not ready until the copy has ended.
    static std::shared_ptr<PixelLayer> CreateFromFileCopy(
        std::int32_t pageId, std::int32_t width, std::int32_t height, GPUPixelFormat format,
        const RGBColorSpace& colorSpace, const LayerRecord& record, platform::StorageFolder folder,
        std::shared_ptr<GPUResources> gpuResources, std::u16string sourceFileName);
    // The source's attributes under a new id and time, its pixels copied on the
    // GPU, its thumbnail shared.
    static std::shared_ptr<PixelLayer> CreateDuplicate(std::int32_t pageId, std::uint64_t newLayerId,
                                                       std::int64_t time,
                                                       const std::shared_ptr<PixelLayer>& source,
                                                       platform::StorageFolder folder,
                                                       const std::shared_ptr<GPUContext>& context,
                                                       std::shared_ptr<GPUResources> gpuResources);

    PixelLayer(Passkey, std::int32_t pageId, std::int32_t width, std::int32_t height, GPUPixelFormat format,
               const LayerRecord& record, platform::StorageFolder folder,
               std::shared_ptr<GPUResources> gpuResources);
    ~PixelLayer();
    PixelLayer(const PixelLayer&) = delete;
    PixelLayer& operator=(const PixelLayer&) = delete;

    // Page 7, layer 12: "7_12.raw".
    static std::u16string MakeLayerFileName(std::int32_t pageId, std::uint64_t layerId);
    // The fill colour on the 1/255 grid.
    static TARGBColor MakeLayerFillColor(const TRGBColor& fillColor, float fillAlpha);

    // ---- Attributes and state ----
    void GetLayerRecord(LayerRecord& out);
    // Now, in whole seconds; drops the thumbnail. The caller holds the layer mutex.
    void TouchModifiedTime();
    void SetName(std::u16string name);
    // Exchanges both with the layer's (the caller gets the old ones back).
    void SwapOpacityAndBlendMode(float& opacity, std::uint32_t& blendMode);
    void SetEditStatistics(const EditStatistics& statistics);
    void InvalidateThumbnail();
    bool IsImageBlank();
    bool IsGPUResident();
    // Waits until the layer is ready and its image idle, or until the deadline;
    // true when it is. The caller must not hold the layer mutex: the copy-in that
    // makes the layer ready takes it.
    bool WaitUntilIdle(WaitableFlag::Clock::time_point deadline);
    bool IsReadyForCompositing();
    // Leaves out untouched when the layer or its image is not available.
    void CalculateVisibleBounds(LongRect& out, const std::shared_ptr<GPUContext>& context);

    // ---- Residency and saving ----
    void AdviseWillWriteOnGPUAsync();
    void AdviseWillWriteOnGPUAsync(const std::shared_ptr<GPUContext>& context);
    // Appends the image's raw write (carrying writeInPlace) when it needs saving;
    // the GPU read-backs it needs run first. Without wait a busy layer is skipped;
    // with wait the call polls every millisecond until the layer is idle.
    void SaveImageIfNeeded(ContextList& actions, bool writeInPlace, bool wait,
                           const std::shared_ptr<GPUContext>& context);
    void ScheduleImageSave(ContextList& actions, ImageList& deferred,
                           const std::shared_ptr<GPUContext>& context, bool inPlace);

    // ---- Files and thumbnail ----
    // Releases the image at once, then deletes the layer's file and lets the folder go.
    platform::Task<void> DeleteBackingFileAsync();
    void DeleteBackingFile();
    // The cached thumbnail, built first when none is cached: the layer scaled
    // (never enlarged) to fit the box, over a checkerboard. Null when the image
    // cannot give its pixels on the GPU or the layer or box has no area.
    std::shared_ptr<const LayerThumbnail> GetThumbnail(double boxWidth, double boxHeight,
                                                       const TARGBColor& background,
                                                       const std::shared_ptr<GPUContext>& context);
    // True when the pixels are intact or a blank image could be reset.
    bool CheckForLostPixels();

    platform::LeveledRecursiveMutex<platform::LockLevel::Layer>& Mutex() { return layerMutex_; }
    std::int64_t GetModifiedTime() const { return modifiedTime_.load(); }

    // ---- Attributes (guarded by LayerMutex: the caller holds it for a consistent set) ----
    std::int64_t CreatedTime() const { return createdTime_; }
    std::int64_t ModifiedTime() const { return modifiedTime_.load(); }
    void SetModifiedTime(std::int64_t time) { modifiedTime_.store(time); }
    const std::shared_ptr<VirtualCPUGPUImage>& Image() const { return image_; }
    void SetImage(std::shared_ptr<VirtualCPUGPUImage> image) { image_ = std::move(image); }
    const std::shared_ptr<const LayerThumbnail>& Thumbnail() const { return thumbnail_; }
    void SetThumbnail(std::shared_ptr<const LayerThumbnail> thumbnail) { thumbnail_ = std::move(thumbnail); }
    std::uint32_t BlendMode() const { return blendMode_; }
    void SetBlendMode(std::uint32_t blendMode) { blendMode_ = blendMode; }
    float Opacity() const { return opacity_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    const TRGBColor& LabelColor() const { return labelColor_; }
    void SetLabelColor(const TRGBColor& color) { labelColor_ = color; }
    const TRGBColor& FillColor() const { return fillColor_; }
    float FillAlpha() const { return fillAlpha_; }
    const LongRect& Bounds() const { return bounds_; }
    void SetBounds(const LongRect& bounds) { bounds_ = bounds; }
    const std::u16string& Name() const { return name_; }
    const EditStatistics& Statistics() const { return statistics_; }
    // Adds one to the counter of an edit kind.
    void CountEdit(std::uint32_t kind) { statistics_.Increment(kind); }
    void SetEditCounters(const decltype(EditStatistics::counters)& counters) {
        statistics_.counters = counters;
    }
    bool IsVisible() const { return isVisible_; }
    void SetIsVisible(bool visible) { isVisible_ = visible; }
    // False while a copy-in makes the layer's file; waits see it set.
    bool IsReady() const { return isReady_.load(); }
    void SetIsReady(bool ready) { isReady_ = ready; }
    platform::LeveledRecursiveMutex<platform::LockLevel::Layer>& LayerMutex() const { return layerMutex_; }

    // Fixed at creation.
    const std::int32_t Width;
    const std::int32_t Height;
    const std::int32_t PageId;
    const std::uint64_t LayerId;
    const GPUPixelFormat PixelFormat;

  private:
    void MakeImage(bool startBlank, const RGBColorSpace& colorSpace, bool isOpaque);
    void CopyImageFrom(const std::shared_ptr<PixelLayer>& source, const std::shared_ptr<GPUContext>& context);
    platform::Task<void> CopyBackingFileFromAsync(std::u16string sourceFileName, RGBColorSpace colorSpace,
                                                  bool isOpaque);
    bool ImageBusyWithFileOrUpload() const;

    std::int64_t createdTime_;
    std::atomic<std::int64_t> modifiedTime_;
    std::shared_ptr<VirtualCPUGPUImage> image_;
    std::shared_ptr<const LayerThumbnail> thumbnail_;
    std::uint32_t blendMode_;
    float opacity_;
    TRGBColor labelColor_;
    TRGBColor fillColor_;
    float fillAlpha_;
    LongRect bounds_;
    std::u16string name_;
    EditStatistics statistics_;
    bool isVisible_;
    WaitableFlag isReady_{true};
    platform::StorageFolder folder_;
    std::shared_ptr<GPUResources> hub_;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::Layer> layerMutex_;
};

}  // namespace tamborelle
