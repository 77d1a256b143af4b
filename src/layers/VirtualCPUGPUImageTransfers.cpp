// Moving a page image's pixels out of it or drawing others into it: row export,
// straight and turned CPU block moves, read-back of a GPU master, compositing and
// affine draws into the GPU copy, and the masked and premultiplied clones.
#include <exception>

#include "core/files/DataWriter.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

// The CPU copy is brought up to date first and then streamed as it lies in memory. The result is
// false when no current CPU copy could be had and the caller did not ask for zeros; in that case
// nothing has been written.
bool VirtualCPUGPUImage::WriteRGBAPixels(DataWriter& writer, const std::shared_ptr<GPUContext>& context,
                                         bool zerosWhenNoCPUCopy) {
    return Guarded("WriteRGBAPixels", [&] {
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        if (!IsResidentOnCPU()) {
            // A copy that failed to load holds nothing worth exporting: either the
            // zeros asked for, or nothing, so that the caller fails the stream.
            if (!zerosWhenNoCPUCopy) {
                return false;
            }
            // Both factors are widened to 64 bits before they are multiplied, because a large page
            // overflows 32 bits: 80,000 bytes per row times 60,000 rows is 4,800,000,000 bytes.
            writer.WriteZeros(
                static_cast<std::size_t>(std::uint64_t{RowBytes()} * static_cast<std::uint64_t>(m_height)));
            return true;
        }
        return m_cpuTexture->WriteToStream(&writer);
    });
}

// The pixels come from one of three places: the fill colour of a blank image, the CPU copy exactly
// as it stands, or the CPU copy after it has been made current. The result is false, with the
// target untouched, when neither form of the CPU copy can be had.
bool VirtualCPUGPUImage::MemMovePixelsTo(TContiguousWriteableImage& target, LongPoint point,
                                         const LongRect& targetRect,
                                         const std::shared_ptr<GPUContext>& context, bool useCPUCopyAsIs,
                                         BlitStores stores) {
    return Guarded("MemMovePixelsTo", [&] {
        // A blank image is answered before any residency work, so it costs no read-back or load.
        // The source point plays no part, since the fill is the same everywhere.
        if (IsBlank()) {
            target.FillRect(m_fillColor, m_fillColor.alpha, targetRect);
            return true;
        }
        // This path skips the residency step, so the pixels may be older than those on the GPU.
        // That is what makes a copy written by RestoreCPUCopyFrom readable: it is marked stale,
        // and the other branch insists on a current one.
        if (useCPUCopyAsIs) {
            if (!m_cpuTexture) {
                FillCPUCopy();
            }
        } else {
            InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
            if (!IsResidentOnCPU()) {
                return false;
            }
        }
        // FillCPUCopy reports nothing here, so the pointer itself is tested before it is
        // dereferenced below.
        if (!m_cpuTexture) {
            return false;
        }
        target.CopyRectFrom(*m_cpuTexture, point, targetRect, stores);
        return true;
    });
}

// Shared body of the two quarter turns. It settles the blank case and the residency, and calls
// copy only with a current CPU copy, so the callers need no checks of their own.
template <typename Copy>
bool VirtualCPUGPUImage::MemMoveRotated(const char* name, TContiguousWriteableImage& target,
                                        const LongRect& targetRect,
                                        const std::shared_ptr<GPUContext>& context, Copy&& copy) {
    return Guarded(
        name,
        [&] {
            if (IsBlank()) {
                // One uniform colour looks the same after a turn, so targetRect is filled directly
                // and copy is never called.
                target.FillRect(m_fillColor, m_fillColor.alpha, targetRect);
                return true;
            }
            InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
            if (!IsResidentOnCPU()) {
                return false;
            }
            copy(*m_cpuTexture);
            return true;
        },
        "MemMovePixelsTo");
}

// Only the copy step differs from the 270 degree version; targetRect is in the target's
// coordinates, that is, after the turn.
bool VirtualCPUGPUImage::MemMovePixels90To(TContiguousWriteableImage& target, LongPoint point,
                                           const LongRect& targetRect,
                                           const std::shared_ptr<GPUContext>& context) {
    return MemMoveRotated(
        "MemMovePixels90To", target, targetRect, context,
        [&](const TContiguousImage& source) { target.CopyRotated90From(source, point, targetRect); });
}

bool VirtualCPUGPUImage::MemMovePixels270To(TContiguousWriteableImage& target, LongPoint point,
                                            const LongRect& targetRect,
                                            const std::shared_ptr<GPUContext>& context) {
    return MemMoveRotated(
        "MemMovePixels270To", target, targetRect, context,
        [&](const TContiguousImage& source) { target.CopyRotated270From(source, point, targetRect); });
}

void VirtualCPUGPUImage::EnsureCPUCopyFromGPUMaster(const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(m_mutex);
    // The wait lets go of the mutex while it sleeps, so the awaited work can end.
    InternalSpinTilNotBusy(kBusyWaitSeconds);
    // A transfer or save still in flight owns the CPU copy and the states: reading
    // back over it now would clobber both.
    if (IsBusy() || IsResidentOnCPU() || IsBackingFileCurrent() || !IsResidentOnGPU() || IsBlank()) {
        // Apart from the busy case, these are the states in which a read-back gains nothing: the
        // CPU copy or the backing file is already current, there is no current GPU copy to read,
        // or the fill colour alone describes the image.
        return;
    }
    // The state change comes first, so that the image is already marked as reading back when the
    // blocking copy begins.
    Transition(imagework::kBeginReadBack);
    BlockingReadBackFromGPUToCPU(context, CPUCopyUse::None);
}

// ---- Drawing into the GPU copy ----

template <typename Draw>
void VirtualCPUGPUImage::DrawIntoGPUCopy(const std::shared_ptr<GPUContext>& context, Draw&& draw) {
    // One context is resolved here and used for the saving, the binding and the draw; mixing two
    // would put the target on one and the draw on another. Callers must have checked
    // IsResidentOnGPU, because m_gpuTexture is dereferenced without a test.
    GPUContext& gc = ContextOrImmediate(context);
    // Must be constructed before SetRenderTarget, so that it captures the caller's target. It
    // lives until the function returns, after draw has run.
    RenderTargetStateSaver saved(gc);
    gc.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
    BindVertexIdentity(m_gpuResources->Device(), gc);
    draw(gc);
}

namespace {

// Texture bounds in texels with the origin at zero: a 640 by 480 texture gives 0, 0, 640, 480.
DoubleRect WholeTexture(const GPUTexture2D& texture) {
    return {0.0, 0.0, static_cast<double>(texture.Width()), static_cast<double>(texture.Height())};
}

}  // namespace

bool VirtualCPUGPUImage::CompositeImage(const std::shared_ptr<GPUTexture2D>& source,
                                        const std::shared_ptr<GPUContext>& context,
                                        const DoubleRect& destination) {
    return Guarded("CompositeImage", [&] {
        // The current pixels have to be on the GPU before the draw, because blending reads them
        // and whatever lies outside destination must survive.
        InternalBlockingMakeResidentOnGPUWithStatusSetting(context);
        if (!source || !IsResidentOnGPU()) {
            return false;
        }
        DrawIntoGPUCopy(context, [&](GPUContext& gc) {
            // DrawToRect blends premultiplied-over; a linear filter.
            source->DrawToRect(WholeTexture(*source), destination, m_gpuTexture->GetSize(), gc, false, true);
        });
        // Recorded only after the draw. The failure return above leaves before this point, so a
        // refused composite is not booked as a write.
        DidWriteOnGPU(false);
        return true;
    });
}

// Takes the same steps as CompositeImage, but places sourceRect onto a free quadrilateral, with
// optional flips. The filter code is passed on as a number, whereas CompositeAffineImage reduces
// it to on or off.
bool VirtualCPUGPUImage::CopyAffineImage(const std::shared_ptr<GPUTexture2D>& source,
                                         const DoubleRect& sourceRect, const DoubleQuad& corners,
                                         const std::shared_ptr<GPUContext>& context, bool flipHorizontally,
                                         bool flipVertically, std::int32_t filterCode,
                                         bool removePremultiplication) {
    return Guarded("CopyAffineImage", [&] {
        InternalBlockingMakeResidentOnGPUWithStatusSetting(context);
        if (!source || !IsResidentOnGPU()) {
            return false;
        }
        DrawIntoGPUCopy(context, [&](GPUContext& gc) {
            source->CopyAffine(sourceRect, corners, m_gpuTexture->GetSize(), gc, m_colorSpace,
                               flipHorizontally, flipVertically, removePremultiplication, filterCode);
        });
        DidWriteOnGPU(false);
        return true;
    });
}

bool VirtualCPUGPUImage::CompositeAffineImage(const std::shared_ptr<GPUTexture2D>& source,
                                              const std::shared_ptr<GPUTexture2D>& below,
                                              const DoubleRect& sourceRect, const DoubleQuad& corners,
                                              const std::shared_ptr<GPUContext>& context,
                                              bool flipHorizontally, bool flipVertically,
                                              std::int32_t filterCode) {
    return Guarded("CompositeAffineImage", [&] {
        InternalBlockingMakeResidentOnGPUWithStatusSetting(context);
        // The picture beneath is handed in as a texture of its own, so it is required just as
        // source is.
        if (!source || !below || !IsResidentOnGPU()) {
            return false;
        }
        // Any filter code other than 0 turns filtering on here: 0 gives false, while 1 and 2 both
        // give true.
        DrawIntoGPUCopy(context, [&](GPUContext& gc) {
            source->CompositeAffineOverStraight(below, sourceRect, corners, m_gpuTexture->GetSize(), gc,
                                                m_colorSpace, flipHorizontally, flipVertically,
                                                filterCode != 0);
        });
        DidWriteOnGPU(false);
        return true;
    });
}

// ---- Clones ----

std::unique_lock<ImageMutex> VirtualCPUGPUImage::LockForClone(const std::shared_ptr<GPUContext>& context) {
    // The lock is taken once the image is idle and is passed to the caller on success, so the GPU
    // copy cannot change hands between this check and the caller's copy.
    std::unique_lock lock = LockWhenIdle();
    if (!BlockingWillWriteOnGPU(context) || !IsResidentOnGPU()) {
        // An empty lock is the failure signal, which callers read through owns_lock(). The lock
        // held by the local variable is released on the way out.
        return {};
    }
    return lock;
}

// Builds a texture of the size of rect, filled with the blank image's colour. The position of rect
// does not matter. The callers hold m_mutex and have found the image blank.
std::shared_ptr<GPUTexture2D> VirtualCPUGPUImage::MakeClearedCloneOfRect(
    const LongRect& rect, GPUPixelFormat format, bool mipMapped, const RGBColorSpace& colorSpace,
    const std::shared_ptr<GPUContext>& context) {
    auto clone = GPUTexture2D::MakeForImage(static_cast<std::uint32_t>(rect.Width()),
                                            static_cast<std::uint32_t>(rect.Height()), format, mipMapped,
                                            colorSpace, m_gpuResources);
    if (clone->HasRenderTargetView()) {
        const float a = m_fillColor.alpha;
        // The colour is written multiplied by its alpha: a fill of red 0.8, green 0.4, blue 0 with
        // alpha 0.5 is cleared to 0.4, 0.2, 0 and 0.5.
        clone->Clear(TRGBColor(m_fillColor.red * a, m_fillColor.green * a, m_fillColor.blue * a), a,
                     ContextOrImmediate(context));
    }
    return clone;
}

namespace {

// The GPU copy of a mask image for sampling; null when a mask was given but could
// not be made current (a clone through no mask would hand out unmasked pixels).
bool MaskTexture(const std::shared_ptr<VirtualCPUGPUImage>& mask, const std::shared_ptr<GPUContext>& context,
                 std::shared_ptr<GPUTexture2D>& out) {
    // Having no mask counts as success with a null texture, so callers must test the returned bool
    // and not the pointer.
    if (!mask) {
        out = nullptr;
        return true;
    }
    out = mask->GetGPUTextureForWriting(context);
    return out != nullptr;
}

}  // namespace

// Returns a new texture with the mask applied to the region, or null when rect is empty or when
// the image or its mask cannot be made current on the GPU.
std::shared_ptr<GPUTexture2D> VirtualCPUGPUImage::GetMaskedCloneOfGPUTexture(
    const std::shared_ptr<VirtualCPUGPUImage>& mask, bool maskInverted, const LongRect& rect,
    const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::GetMaskedCloneOfGPUTexture \n");
    if (rect.IsEmpty()) {
        return nullptr;
    }
    {
        // This lock ends with the block, because LockForClone below takes its own.
        std::lock_guard lock(m_mutex);
        // A blank image is answered from its fill colour, unless a mask would cut
        // visible fill pixels: then it goes through the mask like any other image.
        if (IsBlank() && (!mask || m_fillColor.alpha == 0.0f)) {
            return MakeClearedCloneOfRect(rect, m_format, false, m_colorSpace, context);
        }
    }
    auto lock = LockForClone(context);
    std::shared_ptr<GPUTexture2D> maskTexture;
    // The lock is tested first, so the mask is not brought to the GPU for an image that has
    // already failed. It stays held until the copy below has been made.
    if (!lock.owns_lock() || !MaskTexture(mask, context, maskTexture)) {
        return nullptr;
    }
    return m_gpuTexture->MakeMaskErasedCopyOfRegion(maskTexture, maskInverted, m_colorSpace, rect,
                                                    ContextOrImmediate(context));
}

// With no mask involved, every blank image can be answered from its fill colour, whatever its
// alpha. Other images are premultiplied on the GPU while the lock is held.
std::shared_ptr<GPUTexture2D> VirtualCPUGPUImage::GetPremultipliedCloneOfGPUTexture(
    bool mipMapped, bool allow16BitTexels, const LongRect& rect, const RGBColorSpace& colorSpace,
    const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::GetPremultipliedCloneOfGPUTexture \n");
    if (rect.IsEmpty()) {
        return nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        if (IsBlank()) {
            auto clone = MakeClearedCloneOfRect(rect, m_format, mipMapped, colorSpace, context);
            // The clear has already multiplied the colour by alpha; this only records the fact on
            // the texture.
            clone->SetPixelsPremultiplied(true);
            return clone;
        }
    }
    auto lock = LockForClone(context);
    if (!lock.owns_lock()) {
        return nullptr;
    }
    return m_gpuTexture->MakePremultipliedCopyOfRegion(allow16BitTexels, mipMapped, colorSpace, rect,
                                                       ContextOrImmediate(context));
}

// Works in two GPU passes: the whole image is premultiplied into a temporary texture, then rect is
// copied from it through the mask into the clone. A blank image skips both unless a mask would cut
// visible fill.
std::shared_ptr<GPUTexture2D> VirtualCPUGPUImage::GetMaskedPremultipliedCloneOfGPUTexture(
    const std::shared_ptr<VirtualCPUGPUImage>& mask, bool maskInverted, bool mipMapped, bool allow16BitTexels,
    const RGBColorSpace& colorSpace, const LongRect& rect, const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::GetMaskedPremultipliedCloneOfGPUTexture \n");
    if (rect.IsEmpty()) {
        return nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        if (IsBlank() && (!mask || m_fillColor.alpha == 0.0f)) {
            GPUPixelFormat format = m_format;
            // The wider format needs all three conditions: the caller allows it, the device uses
            // such textures for painting, and the image has eight bits per channel. Otherwise the
            // clone keeps the image's own format.
            if (allow16BitTexels && m_gpuResources->Capabilities().UseUnorm16PaintTextures() &&
                IsEightBitColorFormat(format)) {
                format = GPUPixelFormat::RGBA16;
            }
            auto clone = MakeClearedCloneOfRect(rect, format, mipMapped, colorSpace, context);
            clone->SetPixelsPremultiplied(true);
            return clone;
        }
    }
    auto lock = LockForClone(context);
    std::shared_ptr<GPUTexture2D> maskTexture;
    if (!lock.owns_lock() || !MaskTexture(mask, context, maskTexture)) {
        return nullptr;
    }
    // The mask multiplies all four channels as they stand, so the straight pixels
    // are premultiplied first (the whole image, so that the mask lines up).
    GPUContext& gc = ContextOrImmediate(context);
    // Straight red 0.8 with alpha 0.5 becomes 0.4 and 0.5; a mask value of 0.5 then gives 0.2 and
    // 0.25, which is still red 0.8 when divided by alpha. Without this pass, the mask would darken
    // the colour as well as thin it.
    const std::shared_ptr<GPUTexture2D> premultiplied = m_gpuTexture->MakePremultipliedCopyOfRegion(
        false, false, colorSpace, LongRect{0, 0, m_width, m_height}, gc);
    if (!premultiplied) {
        return nullptr;
    }
    auto clone = GPUTexture2D::MakeForImage(static_cast<std::uint32_t>(rect.Width()),
                                            static_cast<std::uint32_t>(rect.Height()), m_gpuTexture->Format(),
                                            mipMapped, colorSpace, m_gpuResources);
    // The clone is only as large as rect, so the region lands at its origin: for a rect starting
    // at 100, 50, that pixel goes to 0, 0.
    clone->CopyRegionMultiplyingMask(premultiplied, maskTexture, maskInverted, LongPoint{0, 0}, rect, gc);
    clone->SetPixelsPremultiplied(true);
    return clone;
}

// ---- The CPU copy as the picture before an edit ----

bool VirtualCPUGPUImage::RestoreCPUCopyFrom(const std::shared_ptr<GPUTexture2D>& texture,
                                            const std::shared_ptr<GPUContext>& context) {
    // Size and format must match exactly, because the pixels are read straight into the CPU buffer
    // with no scaling or conversion. A texture one pixel narrower is refused.
    if (!texture || texture->Width() != static_cast<std::uint32_t>(m_width) ||
        texture->Height() != static_cast<std::uint32_t>(m_height) || texture->Format() != m_format) {
        return false;
    }
    return Guarded("RestoreCPUCopyFrom", [&] {
        if (!IsResidentOnGPU()) {
            return false;  // the CPU copy is the only one: it must stay the picture
        }
        if (!m_cpuTexture) {
            CreateCPUTexture();
        }
        if (!m_cpuTexture) {
            return false;
        }
        // The CPU copy's own row length is passed along, so the rows land where that buffer
        // expects them.
        texture->ReadPixels(ContextOrImmediate(context), m_cpuTexture->MutablePixelAddress(0, 0),
                            m_cpuTexture->RowBytes());
        // The CPU copy now deliberately differs from the picture, which stays on the GPU. Marking
        // it stale keeps the ordinary paths from taking it as current.
        Move(residency::kCPUStale);
        return true;
    });
}

}  // namespace tamborelle
