// Pixel layers: creation, records, attributes, residency, saves, the backing
// file's copy-in and deletion, thumbnails and the lost-pixels check.
#include "layers/PixelLayer.h"
#include "gpu/TextureDrawState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/color/TARGB32Color.h"
#include "core/files/StorageOperations.h"
#include "core/files/UTF16Text.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/MatteDrawInputs.h"
#include "layers/CoroutineContextBase.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {
namespace {

// Whole seconds of the wall clock: 12.9 s after the epoch gives 12. The system clock can be set
// back, so a later call may return a smaller number.
std::int64_t NowInSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool HasFileWorkOrTransfer(const VirtualCPUGPUImage& image) {
    return image.IsBusy();
}

bool LoadingSavingOrUploading(const VirtualCPUGPUImage& image) {
    return image.Work().LoadingSavingOrUploading();
}

RGBColorSpace SRGBColorSpace() {
    RGBColorSpace space;
    space.kind = RGBColorSpace::kSRGB;
    space.SetTransferCurvePreset();
    return space;
}

}  // namespace

// ---- Creation ----

PixelLayer::PixelLayer(Passkey, std::int32_t pageId, std::int32_t width, std::int32_t height,
                       GPUPixelFormat format, const LayerRecord& record, platform::StorageFolder folder,
                       std::shared_ptr<GPUResources> gpuResources)
    : Width(width),
      Height(height),
      PageId(pageId),
      LayerId(record.LayerId),
      PixelFormat(format),
      createdTime_(record.CreatedTime),
      modifiedTime_(record.ModifiedTime),
      blendMode_(record.BlendMode),
      opacity_(record.Opacity),
      labelColor_(record.LabelColor),
      fillColor_(record.FillColor),
      fillAlpha_(record.FillAlpha),
      bounds_(record.Bounds),
      name_(record.Name),
      isVisible_(record.IsVisible),
      folder_(std::move(folder)),
      hub_(std::move(gpuResources)) {
    // The record's fields fill the attributes above but no edit counters, so a layer starts with
    // cleared statistics, a duplicate included.
    statistics_.Clear();
}

PixelLayer::~PixelLayer() = default;

std::shared_ptr<PixelLayer> PixelLayer::Create(std::int32_t pageId, std::int32_t width, std::int32_t height,
                                               GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                               const LayerRecord& record, platform::StorageFolder folder,
                                               std::shared_ptr<GPUResources> gpuResources) {
    auto layer = std::make_shared<PixelLayer>(Passkey{}, pageId, width, height, format, record,
                                              std::move(folder), std::move(gpuResources));
    // The lock is held because MakeImage writes image_, which the layer mutex guards. The record's
    // IsBlank is not read here: a layer made this way starts blank whatever it says.
    std::lock_guard lock(layer->layerMutex_);
    layer->MakeImage(true, colorSpace, record.IsOpaque);
    return layer;
}

std::shared_ptr<PixelLayer> PixelLayer::CreateFromRecord(std::int32_t pageId, std::int32_t width,
                                                         std::int32_t height, GPUPixelFormat format,
                                                         const RGBColorSpace& colorSpace,
                                                         const LayerRecord& record,
                                                         platform::StorageFolder folder,
                                                         std::shared_ptr<GPUResources> gpuResources) {
    auto layer = std::make_shared<PixelLayer>(Passkey{}, pageId, width, height, format, record,
                                              std::move(folder), std::move(gpuResources));
    std::lock_guard lock(layer->layerMutex_);
    layer->MakeImage(record.IsBlank, colorSpace, record.IsOpaque);
    return layer;
}

std::shared_ptr<PixelLayer> PixelLayer::CreateFromFileCopy(
    std::int32_t pageId, std::int32_t width, std::int32_t height, GPUPixelFormat format,
    const RGBColorSpace& colorSpace, const LayerRecord& record, platform::StorageFolder folder,
    std::shared_ptr<GPUResources> gpuResources, std::u16string sourceFileName) {
    auto layer = std::make_shared<PixelLayer>(Passkey{}, pageId, width, height, format, record,
                                              std::move(folder), std::move(gpuResources));
    // Not ready from here until the copy has ended, on whichever thread it ends.
    layer->isReady_ = false;
    // The flag is lowered before the copy is launched. In the other order a fast copy could set it
    // first, and the layer would then stay unready for good.
    platform::FireForget(
        layer->CopyBackingFileFromAsync(std::move(sourceFileName), colorSpace, record.IsOpaque),
        "PixelLayer::CopyBackingFileFromAsync");
    return layer;
}

std::shared_ptr<PixelLayer> PixelLayer::CreateDuplicate(std::int32_t pageId, std::uint64_t newLayerId,
                                                        std::int64_t time,
                                                        const std::shared_ptr<PixelLayer>& source,
                                                        platform::StorageFolder folder,
                                                        const std::shared_ptr<GPUContext>& context,
                                                        std::shared_ptr<GPUResources> gpuResources) {
    LayerRecord record(newLayerId, time);
    source->GetLayerRecord(record);
    // GetLayerRecord has just overwritten the id and both times with the source's, so they are set
    // again here. Without this the duplicate would take the source's id and share its file name.
    record.LayerId = newLayerId;
    record.CreatedTime = time;
    record.ModifiedTime = time;
    auto layer =
        std::make_shared<PixelLayer>(Passkey{}, pageId, source->Width, source->Height, source->PixelFormat,
                                     record, std::move(folder), std::move(gpuResources));
    // The new layer is nobody else's yet; the pair declaration lets it be held while
    // the source is read.
    platform::TwoLock both(layer->layerMutex_, source->layerMutex_);
    layer->CopyImageFrom(source, context);
    return layer;
}

// The name is derived from the two ids each time and stored nowhere, so creating, copying and
// deleting must all come through here to reach the same file. The page id is printed as unsigned:
// page -1, layer 12 gives "4294967295_12.raw".
std::u16string PixelLayer::MakeLayerFileName(std::int32_t pageId, std::uint64_t layerId) {
    return UTF8ToUTF16(std::to_string(static_cast<std::uint32_t>(pageId)) + "_" + std::to_string(layerId) +
                       ".raw");
}

// Adding 0.5 before the cast rounds alpha to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128,
// stored as 128/255, about 0.502. The cast does no clamping, so fillAlpha is expected within 0 to
// 1.
TARGBColor PixelLayer::MakeLayerFillColor(const TRGBColor& fillColor, float fillAlpha) {
    TARGB32Color bytes(fillColor);
    const auto alphaByte = static_cast<std::int32_t>(fillAlpha * 255.0f + 0.5f);
    return TARGBColor(static_cast<float>(alphaByte) / 255.0f, static_cast<float>(bytes.red) / 255.0f,
                      static_cast<float>(bytes.green) / 255.0f, static_cast<float>(bytes.blue) / 255.0f);
}

// Replaces image_ with a new image tied to the layer's own file name. The caller holds the layer
// mutex, as each caller in this class does.
void PixelLayer::MakeImage(bool startBlank, const RGBColorSpace& colorSpace, bool isOpaque) {
    image_ = VirtualCPUGPUImage::Create(Width, Height, startBlank, false, false, PixelFormat, colorSpace,
                                        MakeLayerFillColor(fillColor_, fillAlpha_), folder_,
                                        MakeLayerFileName(PageId, LayerId), hub_);
    image_->SetIsOpaque(isOpaque);
}

// Runs with both layers' mutexes held by CreateDuplicate; locking the source again is fine because
// the mutex is recursive. The thumbnail can be shared by pointer since it is const: a later edit
// of either layer drops only that layer's pointer. A source without an image leaves this layer
// blank, in a default colour space.
void PixelLayer::CopyImageFrom(const std::shared_ptr<PixelLayer>& source,
                               const std::shared_ptr<GPUContext>& context) {
    std::shared_ptr<VirtualCPUGPUImage> sourceImage;
    RGBColorSpace colorSpace;
    {
        std::lock_guard sourceLock(source->layerMutex_);
        sourceImage = source->image_;
        thumbnail_ = source->thumbnail_;
    }
    if (sourceImage) {
        colorSpace = sourceImage->ColorSpace();
    }
    MakeImage(true, colorSpace, false);
    if (sourceImage) {
        image_->CopyPixelsFrom(sourceImage, context);
    }
}

platform::Task<void> PixelLayer::CopyBackingFileFromAsync(std::u16string sourceFileName,
                                                          RGBColorSpace colorSpace, bool isOpaque) {
    // Keeps the layer alive while the coroutine is suspended, since the creator may drop its last
    // reference before the copy ends. It is declared outside the try block so that it still holds
    // when the ready flag is set.
    std::shared_ptr<PixelLayer> self = shared_from_this();
    try {
        std::filesystem::path source;
        std::filesystem::path target;
        {
            // The paths are taken under the lock because DeleteBackingFileAsync can clear folder_
            // meanwhile. The scope ends before the co_await: the coroutine resumes on another
            // thread, and a mutex must be unlocked by the thread that locked it. With no folder
            // both paths stay empty and the copy is skipped.
            std::lock_guard lock(layerMutex_);
            MakeImage(false, colorSpace, isOpaque);
            if (!folder_.empty()) {
                source = folder_ / UTF16ToUTF8(sourceFileName);
                target = folder_ / UTF16ToUTF8(MakeLayerFileName(PageId, LayerId));
            }
        }
        if (!source.empty()) {
            co_await platform::ResumeOnPool();
            // Fails when the target exists, as a copy that must not replace a file.
            std::error_code error;
            // Runs without the layer mutex, so a long copy does not block the layer's other
            // methods. The error_code overload reports a failure through error instead of
            // throwing, and control goes on to the resolve step either way.
            std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error);
            std::lock_guard lock(layerMutex_);
            // Checked again because DeleteBackingFileAsync may have released the image while the
            // copy ran unlocked.
            if (image_) {
                image_->BlockingResolveBackingFile();
            }
        }
    } catch (...) {
        // A failed copy shows later as the image's failed load or as lost pixels;
        // what failed goes to the debug output.
        platform::ReportUnhandledException("PixelLayer copy of the backing file", std::current_exception());
    }
    // Reached on each path: no folder, a finished copy or a caught exception. Were it skipped,
    // WaitUntilIdle without a deadline would never return. The mutex is free by now, so a woken
    // waiter can take it at once.
    self->isReady_ = true;
}

// ---- Attributes and state ----

void PixelLayer::GetLayerRecord(LayerRecord& out) {
    std::lock_guard lock(layerMutex_);
    out.Bounds = bounds_;
    out.LayerId = LayerId;
    out.CreatedTime = createdTime_;
    out.ModifiedTime = modifiedTime_;
    out.BlendMode = blendMode_;
    out.Opacity = opacity_;
    out.FillAlpha = fillAlpha_;
    out.FillColor = fillColor_;
    out.LabelColor = labelColor_;
    out.Name = name_;
    out.IsVisible = isVisible_;
    // Without an image, as after DeleteBackingFileAsync, IsBlank, IsSaved and IsOpaque all come
    // out false.
    out.IsBlank = image_ && image_->IsBlank();
    // A layer whose latest pixels are not written yet (its page was busy, or
    // the write failed) keeps the whole file of its last save: the record
    // names it, so a load shows that picture rather than a blank layer.
    out.IsSaved = image_ && (image_->HasBackingFile() || !image_->NeedsBackingstoreSave(true));
    out.IsOpaque = image_ && image_->IsOpaque();
}

// modifiedTime_ is atomic and can be read without the lock, but thumbnail_ is a plain pointer,
// which is why the caller needs the mutex. Dropping it makes the next GetThumbnail build a new
// one.
void PixelLayer::TouchModifiedTime() {
    modifiedTime_.exchange(NowInSeconds());
    thumbnail_.reset();
}

void PixelLayer::SetName(std::u16string name) {
    std::lock_guard lock(layerMutex_);
    name_ = std::move(name);
    TouchModifiedTime();
}

// Since the old values come back in the arguments, a second call with the same variables undoes
// the first: a layer at 1.0 given 0.5 takes 0.5 and returns 1.0. The comparison has to come before
// the swaps. Passing the current values leaves time and thumbnail alone.
void PixelLayer::SwapOpacityAndBlendMode(float& opacity, std::uint32_t& blendMode) {
    std::lock_guard lock(layerMutex_);
    // A NaN opacity never compares equal, so it always counts as a change.
    const bool changed = !(opacity == opacity_) || blendMode != blendMode_;
    std::swap(opacity, opacity_);
    std::swap(blendMode, blendMode_);
    if (changed) {
        TouchModifiedTime();
    }
}

void PixelLayer::SetEditStatistics(const EditStatistics& statistics) {
    std::lock_guard lock(layerMutex_);
    statistics_ = statistics;
    TouchModifiedTime();
}

// Drops the picture without moving the modified time, unlike TouchModifiedTime.
void PixelLayer::InvalidateThumbnail() {
    std::lock_guard lock(layerMutex_);
    thumbnail_.reset();
}

bool PixelLayer::IsImageBlank() {
    std::lock_guard lock(layerMutex_);
    return image_ && image_->IsBlank();
}

// Waits first for readiness, then for the image, with the mutex released during both waits. The
// deadline is a point in time, so going round the loop again does not extend it.
bool PixelLayer::WaitUntilIdle(WaitableFlag::Clock::time_point deadline) {
    for (;;) {
        if (!isReady_.WaitUntilSet(deadline)) {
            return false;
        }
        // The shared pointer keeps this image alive during the wait, even if the layer releases or
        // replaces its own meanwhile.
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard lock(layerMutex_);
            image = image_;
        }
        if (image && !image->WaitUntilIdle(deadline)) {
            return false;
        }
        // Both conditions are tested again together under the lock, since new work may have begun
        // or the image been swapped after the waits returned. A layer without an image counts as
        // idle.
        std::lock_guard lock(layerMutex_);
        if (isReady_ && (!image_ || !HasFileWorkOrTransfer(*image_))) {
            return true;
        }
    }
}

bool PixelLayer::IsGPUResident() {
    std::lock_guard lock(layerMutex_);
    return isReady_ && image_ && !LoadingSavingOrUploading(*image_) && image_->IsResidentOnGPU();
}

// A blank image counts as ready without being on the GPU. Unlike IsGPUResident, this does not
// refuse an image that is being saved, so a resident layer can still be drawn during its save.
bool PixelLayer::IsReadyForCompositing() {
    std::lock_guard lock(layerMutex_);
    if (!image_ || image_->TransferState() == ImageTransfer::MakingGPUResident) {
        return false;
    }
    return image_->IsBlank() || image_->IsResidentOnGPU();
}

// A missing image counts as busy, so a false result also tells the caller that image_ may be
// dereferenced. The caller holds the layer mutex, and must keep it for as long as it relies on the
// answer.
bool PixelLayer::ImageBusyWithFileOrUpload() const {
    return !image_ || !isReady_ || LoadingSavingOrUploading(*image_);
}

void PixelLayer::CalculateVisibleBounds(LongRect& out, const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(layerMutex_);
    if (!ImageBusyWithFileOrUpload()) {
        image_->CalculateVisibleBounds(out, context);
    }
}

// ---- Residency and saving ----

void PixelLayer::AdviseWillWriteOnGPUAsync() {
    std::lock_guard lock(layerMutex_);
    if (image_ && !image_->IsResidentOnGPU()) {
        image_->AdviseWillWriteOnGPUAsync();
    }
}

void PixelLayer::AdviseWillWriteOnGPUAsync(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(layerMutex_);
    if (image_ && !image_->IsResidentOnGPU()) {
        image_->AdviseWillWriteOnGPUAsync(context);
    }
}

// With wait set, the caller must not hold the layer mutex. It is recursive, so the unlock in the
// loop would release only this method's own hold, and the copy-in being awaited could never take
// it.
void PixelLayer::SaveImageIfNeeded(ContextList& actions, bool writeInPlace, bool wait,
                                   const std::shared_ptr<GPUContext>& context) {
    std::unique_lock lock(layerMutex_);
    if (!image_) {
        return;
    }
    if (!wait && (!isReady_ || HasFileWorkOrTransfer(*image_))) {
        return;
    }
    if (!image_->NeedsBackingstoreSave(true)) {
        return;
    }
    if (wait) {
        // The copy-in awaited here takes the layer mutex, the load or save the
        // image's: the wait keeps neither.
        while (!isReady_ || HasFileWorkOrTransfer(*image_)) {
            lock.unlock();
            WaitUntilIdle(WaitableFlag::Clock::time_point::max());
            lock.lock();
            // The image may have been released while the lock was open, so it is checked before
            // the loop condition dereferences it again.
            if (!image_) {
                return;
            }
        }
    }
    // The read-backs are collected, then run at once, before the write is appended, because the
    // write needs their pixels. They run before this method takes the image's mutex.
    std::vector<std::function<void()>> readBacks;
    image_->AppendNecessaryGPUReadBacksForSaves(readBacks, context, false);
    for (const auto& readBack : readBacks) {
        readBack();
    }
    // The image's mutex is taken inside the layer's, the same order as in CheckForLostPixels.
    // Taking them the other way round elsewhere could deadlock.
    std::lock_guard imageLock(image_->Mutex());
    image_->AppendWriteRawImageContext(actions, writeInPlace);
}

// Unlike SaveImageIfNeeded, this neither waits nor tests whether the layer is ready or busy; it
// hands both lists to the image.
void PixelLayer::ScheduleImageSave(ContextList& actions, ImageList& deferred,
                                   const std::shared_ptr<GPUContext>& context, bool inPlace) {
    std::lock_guard lock(layerMutex_);
    if (image_) {
        image_->ScheduleBackingstoreSave(actions, deferred, context, true, inPlace);
    }
}

// ---- Files and thumbnail ----

platform::Task<void> PixelLayer::DeleteBackingFileAsync() {
    platform::StorageFolder folder;
    std::u16string name;
    {
        std::lock_guard lock(layerMutex_);
        // Released even when there is no folder, and before the file is deleted. Others holding
        // the shared pointer still keep the image alive.
        image_.reset();
        if (folder_.empty()) {
            co_return;
        }
        folder = folder_;
        name = MakeLayerFileName(PageId, LayerId);
    }
    // Declared before the second lock, so it is destroyed after it: the mutex is unlocked before
    // the last reference to the layer can go. No lock is held across the co_await.
    std::shared_ptr<PixelLayer> self = shared_from_this();
    co_await TamborelleIO::DeleteFileInFolderAsync(folder, name);
    std::lock_guard lock(layerMutex_);
    // With the folder cleared, a later call releases the image and returns without trying to
    // delete again.
    folder_.clear();
}

void PixelLayer::DeleteBackingFile() {
    platform::FireForget(DeleteBackingFileAsync(), "PixelLayer::DeleteBackingFile");
}

std::shared_ptr<const LayerThumbnail> MakeThumbnailOfTexture(GPUTexture2D& image, double boxWidth,
                                                             double boxHeight,
                                                             const MatteBackground& background,
                                                             const std::shared_ptr<GPUResources>& resources,
                                                             GPUContext& gpu) {
    const RGBColorSpace sRGB = SRGBColorSpace();
    const double w = image.Width();
    const double h = image.Height();
    if (!(w >= 1.0 && h >= 1.0) || !resources) {
        return nullptr;
    }
    // The factor 1.0 prevents enlarging. A 1000 x 333 image in a 100 x 100 box gets min(0.300,
    // 0.1, 1.0) = 0.1, so the target is 100 wide and ceil(33.3) = 34 high. A box side of zero
    // gives a target of zero and a null result.
    const double scale = std::min({boxHeight / h, boxWidth / w, 1.0});
    const double targetWidth = std::ceil(scale * w);
    const double targetHeight = std::ceil(scale * h);
    if (!(targetWidth >= 1.0 && targetHeight >= 1.0)) {
        return nullptr;
    }
    // Scaled from premultiplied pixels (a page composite already is).
    std::shared_ptr<GPUTexture2D> premultipliedCopy;
    // Points at the caller's texture or at the copy, which premultipliedCopy keeps alive until the
    // function returns.
    GPUTexture2D* premultiplied = &image;
    if (!image.PixelsPremultiplied()) {
        premultipliedCopy = image.MakePremultipliedCopyOfRegion(
            false, false, sRGB, LongRect{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)},
            gpu);
        if (!premultipliedCopy) {
            return nullptr;
        }
        premultiplied = premultipliedCopy.get();
    }
    const auto pixelsWide = static_cast<std::uint32_t>(targetWidth);
    const auto pixelsHigh = static_cast<std::uint32_t>(targetHeight);
    std::shared_ptr<GPUTexture2D> target =
        GPUTexture2D::MakeRenderable(pixelsWide, pixelsHigh, GPUPixelFormat::RGBA8, 1, sRGB, resources);
    {
        // The inner scope destroys the saver before the target is encoded below.
        RenderTargetStateSaver saver(gpu);
        gpu.SetRenderTarget(target->GetTexture(), static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh));
        if (resources->Device().DeviceObjects()) {
            BindVertexIdentity(resources->Device(), gpu);
        }
        MatteDrawInputs inputs;
        inputs.background = background;
        inputs.magnification = 5;
        // Draws to the unrounded size, so in the example above the image covers 33.3 of the 34
        // rows.
        premultiplied->DrawOverBackground(inputs, DoubleRect{0.0, 0.0, w, h},
                                          DoubleRect{0.0, 0.0, scale * w, scale * h}, target->GetSize(), gpu);
    }
    auto thumbnail = std::make_shared<LayerThumbnail>();
    thumbnail->png = target->EncodeToPNG(*resources->Device().ImmediateContext(), 96.0, 96.0);
    thumbnail->width = pixelsWide;
    thumbnail->height = pixelsHigh;
    return thumbnail;
}

std::shared_ptr<const LayerThumbnail> PixelLayer::GetThumbnail(double boxWidth, double boxHeight,
                                                               const TARGBColor& background,
                                                               const std::shared_ptr<GPUContext>& context) {
    (void)background;  // carried for the layers page; the checkerboard shows instead
    std::lock_guard lock(layerMutex_);
    // A cached thumbnail is returned whatever box is asked for; a different size needs
    // InvalidateThumbnail first. The lock is held through the build, so no edit made under it can
    // slip in between reading the pixels and caching the picture.
    if (!image_ || thumbnail_ || !context || !hub_) {
        return thumbnail_;
    }
    std::shared_ptr<GPUTexture2D> clone = image_->GetCloneOfGPUTexture(context);
    if (!clone) {
        return thumbnail_;
    }
    MatteBackground checkerboard;
    checkerboard.checkerboard = true;
    // A failed build stores null, which reads as not cached, so the next call tries again.
    thumbnail_ = MakeThumbnailOfTexture(*clone, boxWidth, boxHeight, checkerboard, hub_, *context);
    return thumbnail_;
}

bool PixelLayer::CheckForLostPixels() {
    std::lock_guard lock(layerMutex_);
    if (!image_) {
        return false;
    }
    std::lock_guard imageLock(image_->Mutex());
    // Without a load error the pixels count as intact. With one, only a blank image can be
    // recovered, as it has no pixels to lose; for any other the result is false, as it is for a
    // missing image.
    if (image_->LoadError() == 0) {
        return true;
    }
    if (image_->IsBlank()) {
        image_->ResetToBlankAfterLoadFailure();
        return true;
    }
    return false;
}

}  // namespace tamborelle
