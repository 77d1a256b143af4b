// Residency of a page raster surface: which copies hold the current pixels, the
// moves between CPU, GPU and file, the busy rule, write marks, fills and device loss.
#include "layers/VirtualCPUGPUImage.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>

#include "core/files/ErrorCodes.h"
#include "core/files/PlatformError.h"
#include "core/image/TAlpha8Image.h"
#include "core/image/TGray16Image.h"
#include "core/image/TRGBA32Image.h"
#include "core/image/TRGBA64Image.h"
#include "core/image/TRGBAf16Image.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

// Alpha8 and R8 share one image class. A format without a CPU class gives null, which is why the
// fills and the read back test m_cpuTexture after creating it.
std::unique_ptr<TContiguousWriteableImage> CreateImageForFormat(GPUPixelFormat format, std::int32_t width,
                                                                std::int32_t height) {
    const LongRect bounds{0, 0, width, height};
    switch (format) {
        case GPUPixelFormat::RGBA8:
            return std::make_unique<TRGBA32Image>(bounds);
        case GPUPixelFormat::RGBA16:
            return std::make_unique<TRGBA64Image>(bounds);
        case GPUPixelFormat::RGBAHalf:
            return std::make_unique<TRGBAf16Image>(bounds);
        case GPUPixelFormat::Alpha8:
        case GPUPixelFormat::R8:
            return std::make_unique<TAlpha8Image>(bounds);
        case GPUPixelFormat::R16:
            return std::make_unique<TGray16Image>(bounds);
        default:
            return nullptr;
    }
}

// No pixel memory is allocated here; the CPU and GPU copies are made when a fill, a write or a
// transfer first needs them.
VirtualCPUGPUImage::VirtualCPUGPUImage(Passkey, std::int32_t width, std::int32_t height, bool useMipmaps,
                                       bool uploadFlag, GPUPixelFormat format,
                                       const RGBColorSpace& colorSpace, const TARGBColor& fillColor,
                                       platform::StorageFolder folder, std::u16string fileName,
                                       std::shared_ptr<GPUResources> gpuResources)
    : m_width(width),
      m_height(height),
      m_gpuResources(std::move(gpuResources)),
      m_folder(std::move(folder)),
      m_fileName(std::move(fileName)),
      m_uploadFlag(uploadFlag),
      m_useMipmaps(useMipmaps),
      m_fillColor(fillColor),
      m_format(format),
      m_colorSpace(colorSpace) {}

VirtualCPUGPUImage::~VirtualCPUGPUImage() = default;

std::shared_ptr<VirtualCPUGPUImage> VirtualCPUGPUImage::Create(
    std::int32_t width, std::int32_t height, bool startBlank, bool useMipmaps, bool uploadFlag,
    GPUPixelFormat format, const RGBColorSpace& colorSpace, const TARGBColor& fillColor,
    platform::StorageFolder folder, std::u16string fileName, std::shared_ptr<GPUResources> gpuResources) {
    // The image has to be owned by a shared_ptr, since Self() takes a further reference from it
    // for background work.
    auto image = std::make_shared<VirtualCPUGPUImage>(Passkey{}, width, height, useMipmaps, uploadFlag,
                                                      format, colorSpace, fillColor, std::move(folder),
                                                      std::move(fileName), std::move(gpuResources));
    if (startBlank) {
        {
            // The residency and the modification count change together under the counter mutex, as
            // they do in MarkWrite. Without startBlank the image begins with neither a blank mark
            // nor a first count.
            std::lock_guard counter(image->m_counterMutex);
            image->Move(residency::kStartBlank);
            ++image->m_modificationCount;
        }
    }
    return image;
}

std::shared_ptr<VirtualCPUGPUImage> VirtualCPUGPUImage::CreateForComposite(
    std::int32_t width, std::int32_t height, bool, bool, bool, GPUPixelFormat format,
    const RGBColorSpace& colorSpace, const TARGBColor& fillColor, platform::StorageFolder folder,
    std::u16string fileName, std::shared_ptr<GPUResources> gpuResources) {
    // The three flags passed in are ignored: a composite does not start blank, has mipmaps and
    // sets the upload flag. It therefore has no picture to show until something is written or
    // loaded into it.
    return Create(width, height, false, true, true, format, colorSpace, fillColor, std::move(folder),
                  std::move(fileName), std::move(gpuResources));
}

// Background work holds this reference, so the image outlives a caller that lets go of it in the
// meantime.
std::shared_ptr<VirtualCPUGPUImage> VirtualCPUGPUImage::Self() {
    return std::static_pointer_cast<VirtualCPUGPUImage>(shared_from_this());
}

void VirtualCPUGPUImage::Print(const char* text) const {
    if (m_verbose) {
        platform::DebugOutput::Write(text);
    }
}

std::uint32_t VirtualCPUGPUImage::RowBytes() const {
    return static_cast<std::uint32_t>(AllocatedRowBytes(m_width, GPUPixelFormatBitsPerPixel(m_format)));
}

std::shared_ptr<platform::GLTexture> VirtualCPUGPUImage::GetShaderResourceView() const {
    // Nothing is made resident here. A texture that exists but does not hold the current pixels
    // gives null, just like a missing one.
    auto texture = m_gpuTexture;
    return texture && Holds(Residency::GPU) ? texture->GetTexture() : nullptr;
}

// ---- Waiting ----

void VirtualCPUGPUImage::InternalSpinTilNotBusy(double seconds) {
    // The callers hold m_mutex. A timeout is only printed, not returned, so they have to test
    // IsBusy() again before going on.
    const auto deadline = ImageMutex::Clock::now() + std::chrono::duration_cast<ImageMutex::Clock::duration>(
                                                         std::chrono::duration<double>(seconds));
    if (!m_mutex.WaitUntil(deadline, [this] { return !IsBusy(); })) {
        Print("VirtualCPUGPUImage::InternalSpinTilNotBusy timed out\n");
    }
}

// Residency changes in these methods go through here. A move that is not legal from the present
// state leaves the state as it is, is reported and returns false; most callers don't look at the
// result and judge by the residency afterwards.
bool VirtualCPUGPUImage::Move(const ResidencyMove& move) {
    bool legal = true;
    Residency from = Residency::None;
    residency_.Update([&](Residency state) {
        // Both outer variables are assigned on every run of the function, so they would describe
        // the last run if Update had to repeat it.
        from = state;
        const std::optional<Residency> after = ResidencyAfter(state, move);
        legal = after.has_value();
        return after.value_or(state);
    });
    if (!legal) {
        platform::DebugOutput::Printf("VirtualCPUGPUImage: move %s refused from residency 0x%02x\n",
                                      move.name, static_cast<unsigned>(from));
    }
    return legal;
}

// Only waits: it starts no transfer. False means that the deadline passed before the requested
// bits were held.
bool VirtualCPUGPUImage::WaitUntilHolds(Residency bits, ImageMutex::Clock::time_point deadline) {
    std::lock_guard lock(m_mutex);
    return m_mutex.WaitUntil(deadline, [this, bits] { return Holds(bits); });
}

bool VirtualCPUGPUImage::WaitUntilIdle(ImageMutex::Clock::time_point deadline) {
    std::lock_guard lock(m_mutex);
    return m_mutex.WaitUntil(deadline, [this] { return !IsBusy(); });
}

// The lock is returned still held, so no new transfer can be started under the mutex between the
// end of the wait and the caller's own change.
std::unique_lock<ImageMutex> VirtualCPUGPUImage::LockWhenIdle() {
    std::unique_lock lock(m_mutex);
    m_mutex.WaitUntil(kNoDeadline, [this] { return !IsBusy(); });
    return lock;
}

void VirtualCPUGPUImage::ReportFailure(const char* where, const std::exception& failure) const {
    platform::DebugOutput::Printf("VirtualCPUGPUImage::%s failed: %s\n", where, failure.what());
}

// ---- Copies ----

void VirtualCPUGPUImage::CreateCPUTexture() {
    m_cpuTexture = CreateImageForFormat(m_format, m_width, m_height);
}

// Fills memory only. The caller has to make the residency move afterwards, otherwise the filled
// copy does not count as current.
void VirtualCPUGPUImage::FillCPUCopy() {
    if (!m_cpuTexture) {
        CreateCPUTexture();
    }
    if (m_cpuTexture) {
        m_cpuTexture->FillRect(m_fillColor, m_fillColor.alpha, LongRect{0, 0, m_width, m_height});
    }
}

void VirtualCPUGPUImage::MakeBlankGPUCopy() {
    // An existing texture is kept together with its old pixels, so the callers follow with
    // ClearGPUCopy or leave the clear marked as pending.
    if (!m_gpuTexture) {
        m_gpuTexture = GPUTexture2D::MakeForImage(static_cast<std::uint32_t>(m_width),
                                                  static_cast<std::uint32_t>(m_height), m_format,
                                                  m_useMipmaps, m_colorSpace, m_gpuResources);
    }
}

void VirtualCPUGPUImage::ClearGPUCopy(GPUContext& context) {
    if (m_gpuTexture && m_gpuTexture->HasRenderTargetView()) {
        m_gpuTexture->Clear(TRGBColor(m_fillColor.red, m_fillColor.green, m_fillColor.blue),
                            m_fillColor.alpha, context);
    }
}

GPUContext& VirtualCPUGPUImage::ContextOrImmediate(const std::shared_ptr<GPUContext>& context) const {
    // A null context means the device's immediate context. AdviseWillWriteOnGPUAsync without a
    // context shows the rule that goes with it: the GPU mutex is held along with m_mutex.
    return context ? *context : *m_gpuResources->Device().ImmediateContext();
}

void VirtualCPUGPUImage::Upload(const std::shared_ptr<GPUContext>& context) {
    // The old texture is let go before the new one is made, so this image does not keep two in GPU
    // memory. The CPU image must exist; both callers test IsResidentOnCPU() first. If the creation
    // throws, no texture is left and the callers make no kUploaded move.
    m_gpuTexture.reset();
    m_gpuTexture = GPUTexture2D::MakeFromImageOnContext(*m_cpuTexture, m_useMipmaps, true, m_format,
                                                        m_colorSpace, m_uploadFlag, m_uploadFlag,
                                                        ContextOrImmediate(context), m_gpuResources);
}

// ---- GPU residency ----

bool VirtualCPUGPUImage::EnsureGPUReadable(const std::shared_ptr<GPUContext>& context) {
    // The readiness test for drawing neither waits nor uploads nor loads. A current GPU copy is
    // accepted, a blank image gets its texture on the spot, and anything else returns false so
    // that the caller can ask for a transfer instead.
    if (TransferState() == ImageTransfer::MakingGPUResident) {
        return false;
    }
    if (IsResidentOnGPU()) {
        return true;
    }
    if (!IsBlank()) {
        return false;
    }
    m_gpuTexture =
        GPUTexture2D::MakeForImage(static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height),
                                   m_format, m_useMipmaps, m_colorSpace, m_gpuResources);
    ClearGPUCopy(ContextOrImmediate(context));
    return Move(residency::kGPUClearedToBlank);
}

// Readies the GPU copy for drawing along one of three routes: a blank image gets a cleared
// texture, other pixels are brought over from the CPU or the file, and a texture already resident
// only has an owed clear carried out. The writer has to call DidWriteOnGPU after drawing, since
// nothing here marks the other copies as out of date.
bool VirtualCPUGPUImage::BlockingWillWriteOnGPU(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(m_mutex);
    Print("VirtualCPUGPUImage::BlockingWillWriteOnGPU \n");
    InternalSpinTilNotBusy(kBusyWaitSeconds);
    if (IsBusy()) {
        Print("VirtualCPUGPUImage::BlockingWillWriteOnGPU did not execute due to IsBusy == true\n");
        return false;
    }
    if (!IsResidentOnGPU()) {
        if (IsBlank()) {
            // The transfer mark makes the image busy while its texture is made. The exception is
            // caught inside, so the mark is taken off below on failure too and later waiters are
            // not held up.
            Transition({.transfer = ImageTransfer::MakingGPUResident});
            try {
                MakeBlankGPUCopy();
                ClearGPUCopy(ContextOrImmediate(context));
                Move(residency::kGPUClearedToBlank);
            } catch (const std::exception& failure) {
                ReportFailure("BlockingWillWriteOnGPU", failure);
            }
            Transition({.transfer = ImageTransfer::None});
        } else {
            InternalBlockingMakeResidentOnGPUWithStatusSetting(context);
        }
    } else if (Holds(Residency::GPUClearPending)) {
        // The clear was left owing by a path that had no context to draw with. It is carried out
        // now, before the caller draws, so that it cannot wipe the new drawing later.
        if (IsBlank()) {
            ClearGPUCopy(ContextOrImmediate(context));
        }
        Move(residency::kPendingClearDone);
    }
    // The result is read from the residency rather than from the route taken, so a failed
    // creation, load or upload comes out as false.
    return Holds(Residency::GPU);
}

std::shared_ptr<GPUTexture2D> VirtualCPUGPUImage::GetGPUTextureForWriting(
    const std::shared_ptr<GPUContext>& context) {
    // BlockingWillWriteOnGPU takes the same mutex again, so it has to be one that its owner can
    // lock repeatedly. Holding it out here keeps the residency from changing under the mutex
    // between the preparation and the return.
    std::lock_guard lock(m_mutex);
    // A refused write hands out nothing: a texture that is stale or not yet
    // current must not be drawn into.
    if (!BlockingWillWriteOnGPU(context) || !IsResidentOnGPU()) {
        return nullptr;
    }
    return m_gpuTexture;
}

void VirtualCPUGPUImage::InternalBlockingMakeResidentOnGPUWithStatusSetting(
    const std::shared_ptr<GPUContext>& context) {
    if (IsResidentOnGPU()) {
        return;
    }
    // The work marks follow the source the pixels will come from. The file route marks loading,
    // the GPU transfer and the CPU copy at once, because the pixels pass through the CPU copy on
    // their way up.
    if (IsResidentOnCPU()) {
        Transition(imagework::kBeginUploadFromCPU);
    } else if (IsBackingFileCurrent()) {
        Transition({.io = ImageIO::Loading,
                    .transfer = ImageTransfer::MakingGPUResident,
                    .cpu = CPUCopyUse::BeingWritten});
    } else {
        Transition({.transfer = ImageTransfer::MakingGPUResident});
    }
    InternalBlockingMakeResidentOnGPU(context);
    // Everything is set to idle whatever the inner call achieved, so this may only be entered when
    // no other work is in progress on the image.
    Transition(imagework::kIdle);
}

void VirtualCPUGPUImage::InternalBlockingMakeResidentOnGPU(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(m_mutex);
    Print("VirtualCPUGPUImage::InternalBlockingMakeResidentOnGPU entered \n");
    try {
        if (!IsResidentOnGPU()) {
            if (IsBlank()) {
                MakeBlankGPUCopy();
                ClearGPUCopy(ContextOrImmediate(context));
                Move(residency::kGPUClearedToBlank);
                return;
            }
            // The file is not read straight into the GPU. It is loaded into the CPU copy first,
            // and the test below uploads that copy. If the load fails, the second test is false
            // and the image simply stays off the GPU.
            if (!IsResidentOnCPU() && HasBackingFile()) {
                Print("VirtualCPUGPUImage::InternalBlockingMakeResidentOnGPU HasBackingFile \n");
                InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
            }
            if (IsResidentOnCPU()) {
                // The upload's own transition; a caller's making of the GPU copy stays.
                const ImageTransfer transfer = TransferState();
                Transition(imagework::kBeginUploadFromCPU);
                Upload(context);
                Transition({.transfer =
                                transfer == ImageTransfer::MakingGPUResident ? transfer : ImageTransfer::None,
                            .cpu = CPUCopyUse::None});
                // The move comes after the upload has returned. An exception in Upload skips it,
                // so a texture that was never filled is not taken for current.
                Move(residency::kUploaded);
                Print("VirtualCPUGPUImage::InternalBlockingMakeResidentOnGPU GPU made resident \n");
            }
        } else if (Holds(Residency::GPUClearPending)) {
            ClearGPUCopy(ContextOrImmediate(context));
            Move(residency::kPendingClearDone);
        }
    } catch (const std::exception& failure) {
        // A failed upload leaves the GPU copy not current; the request is refused.
        ReportFailure("InternalBlockingMakeResidentOnGPU", failure);
    }
}

// Used by the advice that is given no context. It takes no lock and sets no work marks: the caller
// holds the GPU mutex and m_mutex, and has already marked the transfer.
void VirtualCPUGPUImage::InternalBlockingMakeResidentOnGPUWithoutContext() {
    if (IsResidentOnGPU()) {
        return;
    }
    try {
        if (IsBlank()) {
            MakeBlankGPUCopy();
            // The new texture is not cleared here but marked as owing a clear, which
            // BlockingWillWriteOnGPU and InternalBlockingMakeResidentOnGPU carry out once they are
            // called.
            Move(residency::kGPUToBeClearedToBlank);
            return;
        }
        if (!IsResidentOnCPU() && HasBackingFile()) {
            InternalBlockingMakeResidentOnCPU();
        }
        if (IsResidentOnCPU()) {
            Upload(nullptr);
            Move(residency::kUploaded);
        }
    } catch (const std::exception& failure) {
        ReportFailure("InternalBlockingMakeResidentOnGPU", failure);
    }
}

void VirtualCPUGPUImage::AdviseWillWriteOnGPUAsync() {
    // The immediate context is used, so the GPU mutex is taken with the image's.
    platform::TwoLock both(m_gpuResources->Device().GPUMutex(), m_mutex);
    Print("VirtualCPUGPUImage::AdviseWillWriteOnGPUAsync \n");
    // This is only advice: when the image is busy the request is dropped rather than queued, and a
    // later blocking call does the work.
    if (IsBusy() || IsResidentOnGPU()) {
        return;
    }
    if (IsBlank() || IsResidentOnCPU()) {
        Transition(IsBlank() ? ImageWorkChange{.transfer = ImageTransfer::MakingGPUResident}
                             : imagework::kBeginUploadFromCPU);
        InternalBlockingMakeResidentOnGPUWithoutContext();
        Transition(imagework::kEndTransfer);
    } else if (IsBackingFileCurrent()) {
        // The load is marked while the locks are still held, so in the gap before the pool thread
        // takes m_mutex the image already counts as busy and no second load is started. Only the
        // CPU copy is filled this way; the upload is left to a later call.
        Transition(imagework::kBeginLoad);
        both.Unlock();
        LoadFromBackingFileInBackground();
    }
}

void VirtualCPUGPUImage::AdviseWillWriteOnGPUAsync(const std::shared_ptr<GPUContext>& context) {
    std::unique_lock lock(m_mutex);
    Print("VirtualCPUGPUImage::AdviseWillWriteOnGPUAsync \n");
    if (IsBusy() || IsResidentOnGPU()) {
        return;
    }
    if (IsBlank()) {
        // With a context at hand the blank texture is cleared at once, so no clear is left
        // pending. No work mark is set, because m_mutex is held from the test to the move.
        try {
            MakeBlankGPUCopy();
            ClearGPUCopy(ContextOrImmediate(context));
            Move(residency::kGPUClearedToBlank);
        } catch (const std::exception& failure) {
            ReportFailure("AdviseWillWriteOnGPUAsync", failure);
        }
    } else if (IsResidentOnCPU()) {
        Transition(imagework::kBeginUploadFromCPU);
        InternalBlockingMakeResidentOnGPU(context);
        Transition(imagework::kEndTransfer);
    } else if (CanLoadFromBackingFile()) {
        // Marked before the unlock for the same reason as in the overload without a context. The
        // background load locks m_mutex itself, so it could not proceed while this thread kept it.
        Transition(imagework::kBeginLoad);
        lock.unlock();
        LoadFromBackingFileInBackground();
    }
}

void VirtualCPUGPUImage::MakeResidentOnGPUAsync(const std::shared_ptr<GPUContext>& context) {
    AdviseWillWriteOnGPUAsync(context);
}

// ---- CPU residency ----

void VirtualCPUGPUImage::LoadFromBackingFileInBackground() {
    auto self = Self();
    // The image is handed over as a parameter and not captured. Parameters are moved into the
    // coroutine's frame and live until it ends, while captures would die with the temporary lambda
    // once the coroutine first suspends.
    [](std::shared_ptr<VirtualCPUGPUImage> image) -> platform::FireAndForget {
        co_await platform::ResumeOnPool();
        image->InternalBlockingMakeResidentOnCPU();
    }(std::move(self));
}

void VirtualCPUGPUImage::MakeCPUBlankInBackground(CPUCopyUse after) {
    auto self = Self();
    [](std::shared_ptr<VirtualCPUGPUImage> image, CPUCopyUse use) -> platform::FireAndForget {
        co_await platform::ResumeOnPool();
        // If the image stopped being blank before the pool thread got here, nothing is filled. The
        // transition that follows still takes off the mark set by the advice, so the image does
        // not stay busy.
        image->InternalMakeCPUBlank(use);
        // The advice set the CPU copy's use; the fill is its end.
        image->Transition({.cpu = CPUCopyUse::None});
    }(std::move(self), after);
}

void VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPU() {
    std::lock_guard lock(m_mutex);
    // Tested again under the lock, because the background path gets here some time after the
    // request and the pixels may have arrived or been replaced meanwhile.
    if (!IsResidentOnCPU() && IsBackingFileCurrent()) {
        Transition(imagework::kBeginLoad);
        Print(
            "VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPU m_hasBackingFile readback from File to "
            "CPU\n");
        LoadBackingFile();
    }
    // Runs even when nothing was loaded or the load failed, since the requester had already marked
    // the load and the image would otherwise stay busy.
    Transition(imagework::kEndFileWork);
}

void VirtualCPUGPUImage::LoadBackingFile() {
    try {
        ReadRawImageFromBackingFile();
    } catch (const PlatformError&) {
        // The reader has recorded the failure in m_loadError; the image stays unloaded.
        Print("VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPU m_hasBackingFile file load failed\n");
    } catch (const std::bad_alloc& failure) {
        // The reader has not recorded this failure itself. Without a code here
        // ResetToBlankAfterLoadFailure would see 0 and do nothing.
        m_loadError = IOErrorCodeFromHRESULT(platform::SystemError::kNotEnoughMemory);
        ReportFailure("ReadRawImageFromBackingFile", failure);
    }
}

void VirtualCPUGPUImage::InternalMakeCPUBlank(CPUCopyUse after) {
    std::lock_guard lock(m_mutex);
    // Callers may have released the mutex before coming here, so both conditions are tested again:
    // filling an image that has been written since would destroy its picture.
    if (IsBlank() && !Holds(Residency::CPU)) {
        FillCPUCopy();
        Move(residency::kCPUFilledBlank);
        Transition({.cpu = after});
        Print("VirtualCPUGPUImage::InternalMakeCPUBlank cleared cpu texture!\n");
    }
}

void VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPUWithStatusSetting(
    const std::shared_ptr<GPUContext>& context) {
    if (IsResidentOnCPU()) {
        return;
    }
    // The sources are tried in a fixed order: the GPU copy, then the file, then the fill colour. A
    // blank image is kept out of the first two, since its pixels follow from the fill colour
    // without a transfer.
    if (!IsBlank() && IsResidentOnGPU()) {
        Transition(imagework::kBeginReadBack);
        BlockingReadBackFromGPUToCPU(context, CPUCopyUse::BeingWritten);
    } else if (!IsBlank() && HasBackingFile()) {
        // The load's own transition; a caller's load stays.
        const ImageIO io = IOState();
        Transition(imagework::kBeginLoad);
        LoadBackingFile();
        // A load that a caller had already marked, as the GPU path does for file-backed pixels,
        // stays marked until that caller ends it. Otherwise the image would look idle halfway
        // through.
        Transition({.io = io == ImageIO::Loading ? io : ImageIO::Idle});
    } else if (IsBlank()) {
        Transition({.cpu = CPUCopyUse::BeingWritten});
        FillCPUCopy();
        Move(residency::kCPUFilledBlank);
    }
    // Success is not returned: the callers test IsResidentOnCPU() afterwards.
    Transition({.cpu = CPUCopyUse::None});
}

void VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPUWithNoContextRefAndCriticalSectionLock(
    const std::shared_ptr<GPUContext>& context, CPUCopyUse after) {
    // The caller must have let go of m_mutex, so that the two mutexes are taken together here. Its
    // read back mark keeps the image busy in the gap, and the residency is tested again once both
    // are held.
    platform::TwoLock both(m_gpuResources->Device().GPUMutex(), m_mutex);
    if (!Holds(Residency::CPU) && IsResidentOnGPU()) {
        BlockingReadBackFromGPUToCPU(context, after);
    }
    // Repeats the end of the transfer, so that the mark is also removed when the test above found
    // nothing to read.
    Transition({.transfer = ImageTransfer::None, .cpu = after});
}

void VirtualCPUGPUImage::BlockingReadBackFromGPUToCPU(const std::shared_ptr<GPUContext>& context,
                                                      CPUCopyUse after) {
    std::lock_guard lock(m_mutex);
    if (EditIsOpen()) {
        // The CPU copy is the picture before the open edit, which its capture
        // still needs: it stays as it is and is not current.
        Transition({.transfer = ImageTransfer::None, .cpu = after});
        return;
    }
    Print("VirtualCPUGPUImage::BlockingReadBackFromGPUToCPU m_GPUHasMaster read back from GPU to CPU\n");
    try {
        if (!m_cpuTexture) {
            CreateCPUTexture();
        }
        if (m_gpuTexture && m_cpuTexture) {
            // The rows are laid out with the CPU image's own stride, because the pixels go
            // straight into its memory.
            m_gpuTexture->ReadPixels(ContextOrImmediate(context), m_cpuTexture->MutablePixelAddress(0, 0),
                                     m_cpuTexture->RowBytes());
        }
    } catch (const std::exception& failure) {
        // The CPU copy keeps what it held.
        ReportFailure("BlockingReadBackFromGPUToCPU", failure);
    }
    Transition({.transfer = ImageTransfer::None, .cpu = after});
    Move(residency::kReadBack);
}

void VirtualCPUGPUImage::AdviseWillReadOnCPUAsync() {
    std::unique_lock lock(m_mutex);
    Print("VirtualCPUGPUImage::AdviseWillReadOnCPUAsync \n");
    if (IsBusy()) {
        Print("VirtualCPUGPUImage::AdviseWillReadOnCPUAsync did not execute due to IsBusy == true\n");
        return;
    }
    if (IsResidentOnCPU()) {
        return;
    }
    if (!IsBlank() && HasBackingFile()) {
        Transition(imagework::kBeginLoad);
        lock.unlock();
        LoadFromBackingFileInBackground();
    } else {
        // Without a context there is no read back. If the pixels are only on the GPU this branch
        // is taken too, but the background fill then finds the image not blank and only takes the
        // mark off again.
        Transition({.cpu = CPUCopyUse::BeingWritten});
        lock.unlock();
        MakeCPUBlankInBackground(CPUCopyUse::None);
    }
}

void VirtualCPUGPUImage::AdviseWillReadOnCPUAsync(const std::shared_ptr<GPUContext>& context) {
    std::unique_lock lock(m_mutex);
    if (IsBusy() || IsResidentOnCPU()) {
        return;
    }
    // Despite the name, the work is done on the calling thread before this returns. Each branch
    // unlocks first because the method it calls takes the mutex itself; the read back also needs
    // the GPU mutex taken together with it.
    if (IsBlank()) {
        lock.unlock();
        InternalMakeCPUBlank(CPUCopyUse::None);
    } else if (IsResidentOnGPU()) {
        Transition({.transfer = ImageTransfer::ReadBack});
        lock.unlock();
        InternalBlockingMakeResidentOnCPUWithNoContextRefAndCriticalSectionLock(context, CPUCopyUse::None);
    } else if (HasBackingFile()) {
        Transition({.io = ImageIO::Loading});
        lock.unlock();
        InternalBlockingMakeResidentOnCPUFromFile();
    }
}

void VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPUFromFile() {
    std::lock_guard lock(m_mutex);
    // The caller has marked the load already, so only its end is set here, whether or not a file
    // was read.
    if (!IsResidentOnCPU() && HasBackingFile()) {
        LoadBackingFile();
    }
    Transition(imagework::kEndFileWork);
}

bool VirtualCPUGPUImage::BlockingMakeCPUResidentFromGPUResidency(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(m_mutex);
    if (!IsResidentOnCPU()) {
        // Waiting is limited to kBusyWaitSeconds. If other work is still running then, nothing is
        // transferred and the return value is false, so a caller must not read the CPU copy
        // without looking at it.
        InternalSpinTilNotBusy(kBusyWaitSeconds);
        if (!IsBusy()) {
            InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        } else {
            Print(
                "VirtualCPUGPUImage::BlockingMakeCPUResidentFromGPUResidency m_GPUHasMaster failed due to "
                "IsBusy "
                "== true \n");
        }
    }
    return IsResidentOnCPU();
}

// ---- Undoable edits ----

bool VirtualCPUGPUImage::OpenEdit(const std::shared_ptr<GPUContext>& context) {
    // Opening an edit twice is harmless. The first call brings the CPU copy up to date, because it
    // serves as the picture from before the edit: while the edit is open,
    // BlockingReadBackFromGPUToCPU refuses to overwrite it.
    std::lock_guard lock(m_mutex);
    if (EditIsOpen()) {
        return true;
    }
    InternalSpinTilNotBusy(kBusyWaitSeconds);
    if (IsBusy()) {
        return false;
    }
    InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
    if (!IsResidentOnCPU()) {
        return false;
    }
    return Move(residency::kOpenEdit);
}

void VirtualCPUGPUImage::CloseEdit(bool cpuMatchesGPU) {
    std::lock_guard lock(m_mutex);
    // The caller's word that the CPU copy matches counts only if a CPU image exists; otherwise the
    // edit closes with the CPU copy stale.
    Move(cpuMatchesGPU && m_cpuTexture != nullptr ? residency::kCloseEditCPUCurrent
                                                  : residency::kCloseEditCPUStale);
}

void VirtualCPUGPUImage::AbandonEdit() {
    std::lock_guard lock(m_mutex);
    if (!EditIsOpen()) {
        return;
    }
    // The move depends on whether the picture from before the edit is still in memory. Without an
    // open edit this is never reached, so the call can be made unconditionally during clean-up.
    Move(m_cpuTexture ? residency::kAbandonEdit : residency::kDropEdit);
}

// ---- Write marks ----

void VirtualCPUGPUImage::MarkWrite(bool cpuCurrent, bool gpuCurrent, bool isBlank) {
    {
        // A write into the CPU copy makes it the picture that counts (the edit closes).
        std::lock_guard counter(m_counterMutex);
        // The residency and the count change under one mutex, so a reader that takes it sees both
        // from the same write. The count goes up for a blank write too.
        Move(residency::Written(cpuCurrent, gpuCurrent, isBlank));
        ++m_modificationCount;
    }
    // The smaller levels still show the pixels from before the write, whichever
    // copy it went to: the next draw that samples them regenerates the chain.
    if (m_useMipmaps) {
        if (auto texture = m_gpuTexture) {
            texture->MarkMipsStale();
        }
    }
}

void VirtualCPUGPUImage::DidWriteOnGPU(bool isBlank) {
    // To be called after the drawing: it makes the GPU copy the only current one, so the next CPU
    // reader has to fetch the pixels back.
    MarkWrite(false, true, isBlank);
}

void VirtualCPUGPUImage::DidWriteOnCPU(bool isBlank) {
    MarkWrite(true, false, isBlank);
}

void VirtualCPUGPUImage::DidWriteOnCPUAndGPU(bool isBlank) {
    MarkWrite(true, true, isBlank);
}

// ---- Fills ----

bool VirtualCPUGPUImage::BlankFillMatches(const TRGBColor& color, float alpha) const {
    // The comparison is exact on purpose: a colour that is merely close is not the fill colour,
    // and an image wrongly kept as blank would later be rebuilt with the wrong pixels.
    return alpha == m_fillColor.alpha && color.red == m_fillColor.red && color.green == m_fillColor.green &&
           color.blue == m_fillColor.blue;
}

void VirtualCPUGPUImage::InternalFillWithColor(const TRGBColor& color, float alpha,
                                               const std::shared_ptr<GPUContext>& context) {
    const bool hasGPU = m_gpuTexture != nullptr;
    if (!m_cpuTexture) {
        CreateCPUTexture();
    }
    TRGBColor gpuColor = color;
    float gpuAlpha = alpha;
    if (m_cpuTexture) {
        m_cpuTexture->FillRect(color, alpha, LongRect{0, 0, m_width, m_height});
        if (m_format == GPUPixelFormat::RGBA8) {
            // The GPU rounds a colour exactly half-way between two steps its own way;
            // clearing it to the CPU's bytes keeps the two copies equal.
            const std::uint8_t* p = m_cpuTexture->PixelAddress(0, 0);
            // One pixel is enough, since the whole image was just filled alike. For 0.5 the exact
            // value is 127.5; if the CPU stored 128, the clear uses 128 / 255, about 0.502, which
            // lands on 128 again.
            gpuColor = TRGBColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
            gpuAlpha = p[3] / 255.0f;
        }
    }
    if (hasGPU) {
        m_gpuTexture->Clear(gpuColor, gpuAlpha, ContextOrImmediate(context));
    }
    // A clear still owed to the texture is dropped, because it now holds the requested colour.
    Move(residency::kPendingClearDone);
    m_isOpaque = alpha == 1.0f;
    // Worked out before the write mark, which changes the blank state it reads. The image stays
    // blank only if it was blank and is filled with its own fill colour; the colour asked for is
    // compared, not the rounded one.
    const bool blank = IsBlank() && BlankFillMatches(color, alpha);
    if (hasGPU) {
        DidWriteOnCPUAndGPU(blank);
    } else {
        DidWriteOnCPU(blank);
    }
}

void VirtualCPUGPUImage::FillWithColor(const TRGBColor& color, float alpha,
                                       const std::shared_ptr<GPUContext>& context) {
    // Unlike the writes and reads, a fill waits without a time limit, so it is never dropped
    // because the image is busy.
    auto lock = LockWhenIdle();
    InternalFillWithColor(color, alpha, context);
}

void VirtualCPUGPUImage::FillGPUWithColor(const TRGBColor& color, float alpha,
                                          const std::shared_ptr<GPUContext>& context) {
    auto lock = LockWhenIdle();
    // Without a texture nothing changes, not even the opacity or the count; no texture is created
    // for the fill.
    if (!m_gpuTexture) {
        return;
    }
    m_gpuTexture->Clear(color, alpha, ContextOrImmediate(context));
    Move(residency::kPendingClearDone);
    m_isOpaque = alpha == 1.0f;
    // Only the GPU copy receives the colour, so an existing CPU copy no longer counts as current.
    DidWriteOnGPU(IsBlank() && BlankFillMatches(color, alpha));
}

void VirtualCPUGPUImage::MakeBlank() {
    {
        std::lock_guard lock(m_mutex);
        // The image turns blank at once, before the wait for running work. After the wait the
        // copies are filled and marked again, so pixels that such work delivers in between do not
        // remain.
        Move(residency::kBlankAgain);
    }
    auto lock = LockWhenIdle();
    FillCPUCopy();
    m_isOpaque = m_fillColor.alpha == 1.0f;
    if (m_gpuTexture) {
        // There is no context to clear with, so the texture is first marked as written and then
        // given a pending clear. In the opposite order the write mark would come on top of the
        // pending state.
        DidWriteOnCPUAndGPU(true);
        // The GPU copy is cleared to the fill colour at its next use.
        Move(residency::kGPUToBeClearedToBlank);
    } else {
        DidWriteOnCPU(true);
    }
}

void SpareCPUImages::Give(GPUPixelFormat format, std::int32_t width, std::int32_t height,
                          std::unique_ptr<TContiguousWriteableImage> image) {
    if (image) {
        spares_.push_back(Spare{format, width, height, std::move(image)});
    }
}

std::unique_ptr<TContiguousWriteableImage> SpareCPUImages::Take(GPUPixelFormat format, std::int32_t width,
                                                                std::int32_t height) {
    // Format and both dimensions must match exactly. The image still carries its former owner's
    // pixels, so the taker has to overwrite it.
    const auto at = std::find_if(spares_.begin(), spares_.end(), [&](const Spare& s) {
        return s.format == format && s.width == width && s.height == height;
    });
    if (at == spares_.end()) {
        return nullptr;
    }
    // Moved out before the erase, which would destroy the image along with its entry.
    std::unique_ptr<TContiguousWriteableImage> image = std::move(at->image);
    spares_.erase(at);
    return image;
}

void VirtualCPUGPUImage::FreeFileBackedGPUCPUResources(SpareCPUImages* spares) {
    std::lock_guard lock(m_mutex);
    Print("VirtualCPUGPUImage::FreeFileBackedGPUCPUResources \n");
    InternalSpinTilNotBusy(kBusyWaitSeconds);
    if (IsBusy()) {
        Print("VirtualCPUGPUImage::FreeFileBackedGPUCPUResources did not execute due to IsBusy == true\n");
        return;
    }
    // The copies are given up only if the picture can be had again, from the fill colour or from a
    // current file. Otherwise they may be the only pixels and are kept.
    if (IsBlank() || IsBackingFileCurrent()) {
        Print("VirtualCPUGPUImage::FreeFileBackedGPUCPUResources freeing m_gpuTexture m_cpuTexture\n");
        // The residency goes first, so a test such as the one in GetShaderResourceView fails
        // before the texture is released.
        Move(residency::kFreed);
        m_gpuTexture.reset();
        m_stagingTexture.reset();
        if (spares) {
            spares->Give(m_format, m_width, m_height, std::move(m_cpuTexture));
        }
        m_cpuTexture.reset();
    }
}

bool VirtualCPUGPUImage::HoldsPixelCopies() const {
    std::lock_guard lock(m_mutex);
    // This asks about memory, not about content: a stale copy counts as well.
    return m_cpuTexture != nullptr || m_gpuTexture != nullptr || m_stagingTexture != nullptr;
}

void VirtualCPUGPUImage::ResetToBlankAfterLoadFailure() {
    std::lock_guard lock(m_mutex);
    // Acts only on a recorded load error and then removes it, so a second call changes nothing.
    if (m_loadError == 0) {
        return;
    }
    m_loadError = 0;
    m_isOpaque = false;
    // The fill colour itself is replaced, so copies rebuilt later from the blank state come out
    // transparent as well, whatever colour the image was created with.
    m_fillColor = TARGBColor(0, 0, 0, 0);
    Move(residency::kResetToBlank);
    ++m_modificationCount;
}

bool VirtualCPUGPUImage::HandleGPUDeviceLost() {
    std::lock_guard lock(m_mutex);
    Print("VirtualCPUGPUImage::HandleGPUDeviceLost \n");
    // True when the current picture also exists outside the GPU copy, so that losing the device
    // costs no pixels.
    const bool safe = IsBlank() || IsResidentOnCPU() || IsBackingFileCurrent();
    if (IsResidentOnGPU() && !safe) {
        Print("VirtualCPUGPUImage::HandleGPUDeviceLost reading back texture\n");
        m_gpuTexture.reset();
        // The newest pixels went with the device, so an earlier picture takes their place: the CPU
        // copy if there is one, then the file, and the plain fill colour as the last resort.
        if (m_cpuTexture) {
            Move(residency::kGPULostKeepingCPU);
        } else if (HasBackingFile()) {
            std::lock_guard counter(m_counterMutex);
            Move(residency::kGPULostKeepingFile);
        } else {
            Move(residency::kGPULost);
            FillCPUCopy();
            m_isOpaque = m_fillColor.alpha == 1.0f;
            DidWriteOnCPU(true);
        }
    }
    // Made on every path, including the ones above that have already moved, so the GPU copy cannot
    // be left marked as current once its texture is released.
    Move(residency::kGPULost);
    m_gpuTexture.reset();
    m_stagingTexture.reset();
    return false;
}

}  // namespace tamborelle
