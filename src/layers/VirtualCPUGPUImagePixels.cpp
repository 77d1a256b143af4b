// Direct pixel work on a page image: probes, copies, swaps, mask erasing and
// bounds on the CPU copy, replacement and clones on the GPU copy.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

// Reads and changes pixels of an image held as a CPU copy, a GPU copy or both. Operations on the
// CPU copy first bring it up to date, then work on m_cpuTexture, and those that change it report
// the write so that the residency state follows. Whole-image replacement and cloning use the GPU
// copy instead. Most methods run inside Guarded and return false when the image stays busy, while
// the image-to-image copy waits without a deadline and locks both images.
bool VirtualCPUGPUImage::GetColorAt(double x, double y, TARGBColor& out,
                                    const std::shared_ptr<GPUContext>& context) {
    return Guarded("GetColorAt", [&] {
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        // While an open edit keeps the CPU copy as the picture before it, that copy
        // is not what the image shows: no colour rather than a stale one.
        if (!IsResidentOnCPU()) {
            return false;
        }
        // Positions outside the image give the nearest edge pixel. For a width of 100, x = 250.7
        // becomes 99 and x = -3.2 becomes 0.
        const auto px = static_cast<std::int32_t>(std::clamp(std::trunc(x), 0.0, double(m_width - 1)));
        const auto py = static_cast<std::int32_t>(std::clamp(std::trunc(y), 0.0, double(m_height - 1)));
        m_cpuTexture->GetARGB(LongPoint{px, py}, out);
        return true;
    });
}

bool VirtualCPUGPUImage::CopyPixelsFrom(const TContiguousImage& source, LongPoint sourcePoint,
                                        const LongRect& destination,
                                        const std::shared_ptr<GPUContext>& context) {
    return Guarded("CopyPixelsFrom", [&] {
        // The copy may cover just part of the image, so the pixels around the destination must be
        // current before the CPU copy is marked as written.
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        if (!m_cpuTexture) {
            return false;
        }
        m_cpuTexture->CopyRectFrom(source, sourcePoint, destination);
        DidWriteOnCPU(false);
        // The new pixels are not examined for transparency, so the image can no longer be claimed
        // opaque.
        m_isOpaque = false;
        return true;
    });
}

void VirtualCPUGPUImage::CopyPixelsFrom(const std::shared_ptr<VirtualCPUGPUImage>& source,
                                        const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::CopyPixelsFrom \n");
    // Copying an image onto itself would have both locks below ask for the same mutex, so it ends
    // here.
    if (!source || source.get() == this) {
        return;
    }
    // Both idle: each wait lets go of its image's mutex, so that background work can end.
    for (;;) {
        WaitUntilIdle(kNoDeadline);
        source->WaitUntilIdle(kNoDeadline);
        platform::TwoLock both(m_mutex, source->m_mutex);
        // Either image may have become busy between its wait and the double lock. Going round
        // again releases both mutexes, so the work being waited for can finish.
        if (IsBusy() || source->IsBusy()) {
            continue;
        }
        // A blank source has no pixels worth moving; filling with its colour gives the same
        // picture without making either of its copies resident.
        if (source->IsBlank()) {
            const TARGBColor& fill = source->m_fillColor;
            InternalFillWithColor(TRGBColor(fill.red, fill.green, fill.blue), fill.alpha, context);
        } else {
            // Noted before the CPU step, which may change the source's residency. It decides
            // whether this image gets a GPU copy too.
            const bool onGPU = source->IsResidentOnGPU();
            source->InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
            if (!m_cpuTexture) {
                CreateCPUTexture();
            }
            if (m_cpuTexture && source->m_cpuTexture) {
                m_cpuTexture->CopyRectFrom(*source->m_cpuTexture, LongPoint{0, 0},
                                           LongRect{0, 0, m_width, m_height});
            }
            if (onGPU) {
                source->InternalBlockingMakeResidentOnGPUWithStatusSetting(context);
                MakeBlankGPUCopy();
                m_gpuTexture->CopyRegionFrom(source->m_gpuTexture, LongPoint{0, 0},
                                             LongRect{0, 0, m_width, m_height}, ContextOrImmediate(context));
                DidWriteOnCPUAndGPU(false);
            } else {
                DidWriteOnCPU(false);
            }
        }
        // Set last and for both branches, so the source's value stands whatever the fill or the
        // write reports did to the flag.
        m_isOpaque = source->m_isOpaque.load();
        return;
    }
}

bool VirtualCPUGPUImage::ReplacePixelsWith(const std::shared_ptr<GPUTexture2D>& source,
                                           const std::shared_ptr<GPUContext>& context) {
    if (!source) {
        return false;
    }
    return Guarded("ReplacePixelsWith", [&] {
        // The old GPU pixels need not be loaded first, because the copy covers the full image
        // rectangle.
        MakeBlankGPUCopy();
        m_gpuTexture->CopyRegionFrom(source, LongPoint{0, 0}, LongRect{0, 0, m_width, m_height},
                                     ContextOrImmediate(context));
        DidWriteOnGPU(false);
        return true;
    });
}

// Takes raw rows that must already be in the image's pixel format. The caller vouches for opaque;
// the pixels are not checked. A spare CPU image is reused when one fits, which saves an
// allocation.
bool VirtualCPUGPUImage::CopyPixels(const std::uint8_t* source, std::uint32_t sourceRowBytes, bool opaque,
                                    SpareCPUImages* spares) {
    return Guarded("CopyPixels", [&] {
        if (!m_cpuTexture && spares) {
            // Only a spare whose rows the copy overwrites whole, padding too.
            m_cpuTexture = spares->Take(m_format, m_width, m_height);
            if (m_cpuTexture && m_cpuTexture->RowBytes() != sourceRowBytes) {
                // A spare with another stride goes back to the pool. The reset makes the pointer
                // empty for certain, so the next test creates a fresh texture.
                spares->Give(m_format, m_width, m_height, std::move(m_cpuTexture));
                m_cpuTexture.reset();
            }
        }
        if (!m_cpuTexture) {
            CreateCPUTexture();
        }
        if (!m_cpuTexture) {
            return false;
        }
        // Rows of the image's own layout; one block when the strides agree.
        std::uint8_t* rows = m_cpuTexture->MutablePixelAddress(0, 0);
        const std::uint64_t rowBytes = m_cpuTexture->RowBytes();
        // With equal strides the padding is copied too, so source must hold the full stride for
        // every row, the last included. The 64-bit product matters for large images: 160000 bytes
        // by 30000 rows is 4.8 billion, beyond 32 bits.
        if (sourceRowBytes == rowBytes) {
            std::memcpy(rows, source, rowBytes * static_cast<std::uint64_t>(m_height));
        } else {
            // Copies no more than a row of pixels and no more than the source row has. At 10
            // pixels of 4 bytes, a source stride of 48 copies 40 bytes and steps over 8 of
            // padding.
            const std::uint64_t used =
                std::min<std::uint64_t>(sourceRowBytes, std::uint64_t{m_cpuTexture->BytesPerPixel()} *
                                                            static_cast<std::uint64_t>(m_width));
            for (std::int32_t y = 0; y < m_height; ++y) {
                std::memcpy(rows + rowBytes * static_cast<std::uint64_t>(y),
                            source + std::uint64_t{sourceRowBytes} * static_cast<std::uint64_t>(y), used);
            }
        }
        DidWriteOnCPU(false);
        m_isOpaque = opaque;
        return true;
    });
}

bool VirtualCPUGPUImage::CopyChannel(std::int32_t channel, std::uint8_t* out,
                                     const std::shared_ptr<GPUContext>& context) {
    return Guarded("CopyChannel", [&] {
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        if (!IsResidentOnCPU()) {
            return false;
        }
        m_cpuTexture->ExtractChannel(channel, out);
        return true;
    });
}

bool VirtualCPUGPUImage::SwapPixelsFrom(TContiguousWriteableImage& other, LongPoint point,
                                        const LongRect& rect, const std::shared_ptr<GPUContext>& context) {
    return Guarded("SwapPixelsFrom", [&] {
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        if (!IsResidentOnCPU()) {
            return false;
        }
        // The exchange goes both ways: other receives this image's old pixels, so a second
        // identical call restores them.
        m_cpuTexture->SwapRectWith(other, point, rect);
        m_isOpaque = false;
        DidWriteOnCPU(false);
        return true;
    });
}

// This image serves as the mask and target is what changes, so no write is reported here. The
// result of the mask operation is passed on, so false can come from it as well as from a busy or
// stale image.
bool VirtualCPUGPUImage::ErasePixelsTo(TContiguousWriteableImage& target, LongPoint point,
                                       const LongRect& rect, bool erase,
                                       const std::shared_ptr<GPUContext>& context) {
    return Guarded("ErasePixelsTo", [&] {
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        if (!IsResidentOnCPU()) {
            return false;
        }
        return erase ? target.SubtractMask(*m_cpuTexture, point, rect)
                     : target.IntersectMask(*m_cpuTexture, point, rect);
    });
}

bool VirtualCPUGPUImage::CopyPixelsToCPUAndMarkCPUResident(const TContiguousImage& source,
                                                           LongPoint sourcePoint,
                                                           const LongRect& destination) {
    return Guarded("CopyPixelsToCPUAndMarkCPUResident", [&] {
        // A blank image without a CPU copy has its colour only as a value. It is painted into the
        // copy first, so that pixels outside destination show that colour.
        if (IsBlank() && !Holds(Residency::CPU)) {
            FillCPUCopy();
            Move(residency::kCPUFilledBlank);
            Print("VirtualCPUGPUImage::InternalBlockingMakeResidentOnCPU cleared cpu texture!\n");
        } else if (!m_cpuTexture) {
            CreateCPUTexture();
        }
        if (!m_cpuTexture) {
            return false;
        }
        m_cpuTexture->CopyRectFrom(source, sourcePoint, destination);
        Move(residency::kCPUCopiedInto);
        return true;
    });
}

void VirtualCPUGPUImage::CalculateVisibleBounds(LongRect& out, const std::shared_ptr<GPUContext>& context) {
    // The guard's result is dropped, so a caller cannot tell a busy image from an answer except by
    // out keeping its old value.
    Guarded("CalculateVisibleBounds", [&] {
        InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
        // A stale CPU copy (an open edit) gives no bounds: out stays as it was.
        if (!IsResidentOnCPU()) {
            return false;
        }
        // An image without visible content gives a zero rectangle, which differs from leaving out
        // untouched.
        if (!m_cpuTexture->ContentBounds(out)) {
            out = LongRect{0, 0, 0, 0};
        }
        return true;
    });
}

std::shared_ptr<GPUTexture2D> VirtualCPUGPUImage::GetCloneOfGPUTexture(
    const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::GetCloneOfGPUTexture \n");
    if (IsBlank()) {
        std::lock_guard lock(m_mutex);
        // A blank image has no GPU pixels to copy, so its clone is a new texture cleared to the
        // fill colour.
        auto clone = GPUTexture2D::MakeForImage(static_cast<std::uint32_t>(m_width),
                                                static_cast<std::uint32_t>(m_height), m_format, m_useMipmaps,
                                                m_colorSpace, m_gpuResources);
        if (clone->HasRenderTargetView()) {
            clone->Clear(TRGBColor(m_fillColor.red, m_fillColor.green, m_fillColor.blue), m_fillColor.alpha,
                         ContextOrImmediate(context));
        }
        return clone;
    }
    // The lock is held until the copy has been issued, so the GPU copy cannot be replaced
    // meanwhile. Callers must expect null when it cannot be made resident.
    auto lock = LockWhenIdle();
    if (!BlockingWillWriteOnGPU(context) || !IsResidentOnGPU()) {
        return nullptr;
    }
    return GPUTexture2D::MakeRenderableCopy(m_gpuTexture, ContextOrImmediate(context), 1);
}

}  // namespace tamborelle
