// Region and selection work of a page image: the CPU seed fill that finds a region, its
// composite into a layer on the GPU, and the merges of masks, marquee shapes and lasso
// paths into a matte (the selection mask's image).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "core/image/TAlpha8Image.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUConstantPreparation.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUPolyCurve.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/TextureDrawState.h"
#include "layers/MaskOperationBlocks.h"
#include "layers/SmoothColorMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle {

namespace {

// Finds a seed-filled region on the CPU copy, composites it into the image on the GPU, and draws
// or merges masks, shapes and paths into single-channel images. A fill takes two calls:
// CreateMaskFromSeedFill yields the mask, its bounds and seedWasTransparent, and
// CompositeSeedFillMask takes them in. The matte operations refuse other formats first and then
// run inside Guarded, so their drawing helpers rely on the image mutex being held and the image
// being idle. A draw into the image needs its GPU copy resident, covers the whole image with one
// quad, unbinds what it bound and then reports the write through DidWriteOnGPU.
std::shared_ptr<GPUTextureSampler> PointSampler(const GPUResources& hub) {
    return hub.Device().DeviceObjects() ? hub.Device().DeviceObjects()->PointClampSampler : nullptr;
}

DoubleRect WholeRect(double width, double height) {
    return DoubleRect{0.0, 0.0, width, height};
}

// Moves all four sides outward without clipping to the image: {0, 0, 20, 10} grown by 2 becomes
// {-2, -2, 22, 12}.
LongRect Grown(const LongRect& rect, std::int32_t by) {
    return LongRect{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// An empty pointer is turned into a null binding here, so callers need not test the texture first.
void BindTexture(GPUContext& context, std::uint32_t slot, const std::shared_ptr<GPUTexture2D>& texture) {
    BindPixelTexture(context, slot, texture ? texture->GetTexture() : nullptr);
}

void BindConstants(GPUContext& context, std::uint32_t slot,
                   const std::shared_ptr<GPUShaderConstantBuffer>& constants) {
    BindPixelConstants(context, slot, constants);
}

// The coverage of a filled path as an 8-bit mask of the image's size, scaled by value.
std::unique_ptr<TAlpha8Image> FillPathCoverage(std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                               float value, std::int32_t width, std::int32_t height,
                                               LongRect& covered) {
    // Kind 4 takes the points as a polyline; any other kind value falls through to the smooth
    // closed curve.
    const std::shared_ptr<GPUPolyCurve> curve = curveKind == 4 ? GPUPolyCurve::MakeFromPolyline(points, true)
                                                               : GPUPolyCurve::MakeSmoothClosed(points);
    platform::Canvas2DPixelBuffer pixels =
        platform::Canvas2DPixelBuffer::Make(width, height, platform::Canvas2DPixelFormat::A8);
    // The fill also reports the covered rectangle, which travels back through DrawMaskPath to the
    // caller's rect.
    curve->FillIntoTexture(pixels, covered);
    auto coverage = std::make_unique<TAlpha8Image>(LongRect{0, 0, width, height});
    // The clamp keeps the scaled coverage within a byte. With value 0.5 a full pixel of 255
    // becomes 127.5, which lround takes to 128; with value 3 the scale is 1 and 255 stays 255.
    const float scale = std::clamp(value, 0.0f, 1.0f);
    for (std::int32_t y = 0; y < height; ++y) {
        // Both images are addressed row by row, so their strides may differ.
        const std::uint8_t* from = pixels.Row(y);
        std::uint8_t* to = coverage->MutablePixelAddress(0, y);
        for (std::int32_t x = 0; x < width; ++x) {
            to[x] = static_cast<std::uint8_t>(std::lround(static_cast<float>(from[x]) * scale));
        }
    }
    return coverage;
}

}  // namespace

// The accepted formats all have a single channel. The matte branches depend on that, since they
// feed mask shaders instead of colour blending.
bool VirtualCPUGPUImage::IsAMatteFormat(GPUPixelFormat format) {
    using enum GPUPixelFormat;
    return format == R8 || format == R16 || format == R32UInt || format == RHalf || format == RFloat;
}

// The result is inverted with respect to IsAMatte: true means the caller must stop. Callers test
// it before Guarded, so a wrong format is refused without taking the image mutex or waiting for a
// busy image.
bool VirtualCPUGPUImage::RefuseUnlessMatte(const char* name) const {
    if (IsAMatte()) {
        return false;
    }
    if (m_verbose) {
        Print(("VirtualCPUGPUImage::" + std::string(name) + " did not execute due ! IsAMatte() == true\n")
                  .c_str());
    }
    return true;
}

// ---- Seed fill ----

namespace {

// Scratch textures of the device, for work on the immediate context only: a
// deferred context's commands run later, after the texture may have been taken
// up again. Making a page-sized texture afresh costs a fill of all its memory.
GPUTransientTextures* TransientTexturesFor(GPUResources& hub, const GPUContext& context) {
    // Null tells the caller to make its own texture instead. That happens on a deferred context
    // and also when the device has no device objects.
    return hub.Device().DeviceObjects() && !context.IsDeferred()
               ? &hub.Device().DeviceObjects()->TransientTextures
               : nullptr;
}

}  // namespace

// Returns true when the fill found a non-empty region. If the image stays busy past the deadline,
// mask, bounds and seedWasTransparent are left as they came in; after that point they are
// overwritten even when the result is false.
bool VirtualCPUGPUImage::CreateMaskFromSeedFill(std::unique_ptr<TAlpha8Image>& mask, LongPoint seed,
                                                const LongRect& limit, LongRect& bounds,
                                                bool& seedWasTransparent, float colorTolerance,
                                                float alphaTolerance, bool refuseTransparentSeed,
                                                const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::SeedFill \n");
    // The CPU copy may have to be read back from the GPU, so the GPU mutex is held with the
    // image mutex while it is made resident. The wait for a busy image holds neither: the
    // read-back or load it waits for needs both.
    std::unique_lock<GPUDeviceMutex> gpu;
    // Without GPU resources the lock object keeps a null mutex, which the loop below tests to
    // decide whether one or two mutexes are to be taken.
    if (m_gpuResources) {
        gpu = std::unique_lock(m_gpuResources->Device().GPUMutex(), std::defer_lock);
    }
    std::unique_lock lock(m_mutex, std::defer_lock);
    // The deadline is fixed once, outside the loop, so repeated rounds share one time limit
    // instead of starting a new wait each time.
    const auto deadline = BusyWaitDeadline();
    for (;;) {
        {
            // This guard lasts for the wait alone. Its scope must end before the two locks are
            // taken together below, or this thread would already hold the image mutex while asking
            // for the GPU mutex.
            std::lock_guard waiting(m_mutex);
            if (!m_mutex.WaitUntil(deadline, [this] { return !IsBusy(); })) {
                Print("VirtualCPUGPUImage::CreateMaskFromSeedFill did not execute due to IsBusy == true\n");
                return false;
            }
        }
        if (gpu.mutex() != nullptr) {
            // std::lock takes both mutexes without a fixed order and backs off when one is held,
            // so it cannot deadlock with a thread that takes them the other way round.
            std::lock(gpu, lock);
        } else {
            lock.lock();
        }
        // The image was idle when the wait ended, but its mutex was free for a moment before the
        // locks were taken, so background work may have started again. The state counts only when
        // read under the lock.
        if (!IsBusy()) {
            break;
        }
        // Busy again between the wait and the locks: wait once more.
        lock.unlock();
        if (gpu.owns_lock()) {
            gpu.unlock();
        }
    }
    // The mask is the size of the whole image, not of limit, so mask and image share coordinates.
    // It is zeroed before the fill marks any pixel, and stays blank if the CPU copy turns out not
    // to be resident.
    mask = std::make_unique<TAlpha8Image>(LongRect{0, 0, m_width, m_height});
    std::memset(mask->Buffer().Data(), 0, mask->Buffer().ByteSize());
    InternalBlockingMakeResidentOnCPUWithStatusSetting(context);
    // The fill itself works on the CPU copy, so the GPU mutex is given back before this long step.
    // The image mutex stays held until return, because m_cpuTexture is read throughout the fill.
    if (gpu.owns_lock()) {
        gpu.unlock();
    }
    // Both results are reset before the residency test, so a refusal there leaves empty bounds
    // rather than those of an earlier fill.
    bounds = LongRect{};
    seedWasTransparent = false;
    // An open edit keeps the picture from before it in the CPU copy: no fill from that.
    if (!IsResidentOnCPU()) {
        return false;
    }
    // An empty region, such as one from a seed the fill refuses, leaves bounds empty and so makes
    // the method return false.
    m_cpuTexture->SeedFillMask(*mask, seed, limit, bounds, seedWasTransparent, colorTolerance, alphaTolerance,
                               refuseTransparentSeed, m_uploadFlag);
    return !bounds.IsEmpty();
}

// Draws the region found by CreateMaskFromSeedFill into the image. A matte takes the coverage
// directly through a mask shader; a colour image first gets a texture holding the fill colour in
// the shape of the coverage, which is then blended with a copy of the image. The bounds are
// enlarged in place to take in antialiasing and spread.
bool VirtualCPUGPUImage::CompositeSeedFillMask(const TAlpha8Image& mask, const TARGBColor& fillColor,
                                               LongRect& bounds, float weight, std::int32_t spread,
                                               bool antiAlias, bool paintAtop, bool seedWasTransparent,
                                               bool erase, const std::shared_ptr<GPUContext>& context) {
    Print("VirtualCPUGPUImage::SeedFill \n");
    std::lock_guard lock(m_mutex);
    InternalSpinTilNotBusy(kBusyWaitSeconds);
    if (IsBusy()) {
        Print("VirtualCPUGPUImage::CompositeSeedFillMask did not execute due to IsBusy == true\n");
        return false;
    }
    GPUResources& hub = *m_gpuResources;
    GPUContext& ctx = ContextOrImmediate(context);
    const bool matte = IsAMatte();
    GPUTransientTextures* const scratch = TransientTexturesFor(hub, ctx);
    const char* shaderFile = "BlendColorOverDX10.cso";
    // A transparent seed without erase keeps the plain over blend, even when paintAtop is set.
    // Otherwise paintAtop wins over erase: with both true, BlendSrcAtopDX10.cso is chosen, not the
    // erasing shader.
    if (!seedWasTransparent || erase) {
        shaderFile = paintAtop ? "BlendSrcAtopDX10.cso"
                     : erase   ? "EraseAlphaDX10.cso"
                               : "BlendColorOverDX10.cso";
    }
    // For a matte the file name chosen above is not used; mask shader mode 1 does the merge.
    const std::shared_ptr<GPUPixelShader> shader =
        matte ? hub.MaskFromMatteShader(1) : hub.BasicPixelShader(shaderFile);
    // Without its shader nothing can be drawn: refuse rather than report a fill that did not happen.
    if (!shader) {
        Print("VirtualCPUGPUImage::CompositeSeedFillMask shader not loaded\n");
        return false;
    }
    const double width = m_width;
    const double height = m_height;
    const DoubleRect whole = WholeRect(width, height);

    // The mask shaders read coverage from the red channel, the colour draw from alpha.
    const std::shared_ptr<GPUTexture2D> coverage =
        matte ? GPUTexture2D::MakeGrayFromImage(mask, false, m_colorSpace, ctx, m_gpuResources)
              : GPUTexture2D::MakeAlphaFromImage(mask, m_colorSpace, ctx, m_gpuResources);

    // Stays empty for a matte, and the smoothing step below relies on that to skip mattes.
    std::shared_ptr<GPUTexture2D> colorMask;
    if (!matte) {
        const auto width32 = static_cast<std::uint32_t>(m_width);
        const auto height32 = static_cast<std::uint32_t>(m_height);
        colorMask = scratch ? scratch->Acquire(width32, height32, m_format, 1, m_colorSpace, m_gpuResources)
                            : GPUTexture2D::MakeRenderable(width32, height32, m_format, 1, m_colorSpace,
                                                           m_gpuResources);
        // A scratch texture can still hold the pixels of an earlier use, so it is cleared to
        // transparent before the coverage is drawn. Without this, old paint would show up outside
        // the region.
        colorMask->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, ctx);
        ctx.SetRenderTarget(colorMask->GetTexture(), m_width, m_height);
        BindVertexIdentity(hub.Device(), ctx);
        const DoubleRect maskRect = WholeRect(coverage->Width(), coverage->Height());
        // Only the red, green and blue of the fill colour go in here; the strength of the fill
        // comes later, from weight in the composite block.
        coverage->DrawWithSubstitutedColor(maskRect, maskRect, {width, height},
                                           TRGBColor(fillColor.red, fillColor.green, fillColor.blue), ctx,
                                           false);
        // The colour mask is a render target up to here and a shader input next. Direct3D does not
        // allow a texture to be both at once, so it is unbound in between.
        ctx.UnbindRenderTargets();
        ResetBlending(ctx);
    }
    if (antiAlias) {
        // Smoothing can colour pixels just outside the region, so the bounds grow with it.
        // Together with a spread of 3, {10, 10, 20, 20} becomes {8, 8, 22, 22} and then {5, 5, 25,
        // 25}.
        bounds = Grown(bounds, 2);
        if (colorMask) {
            // An empty result means no smoothed version could be had; the unsmoothed colour mask
            // is then kept and the fill goes on.
            if (std::shared_ptr<GPUTexture2D> smoothed =
                    tamborelle::SmoothColorMask(*coverage, colorMask, ctx, m_gpuResources)) {
                colorMask = std::move(smoothed);
            }
        }
    }
    if (spread >= 1) {
        bounds = Grown(bounds, spread);
    }

    // The GPU copy must hold the current pixels before it is cloned and drawn over, as the quad
    // rewrites the whole image and not just the region.
    InternalBlockingMakeResidentOnGPU(context);
    if (!IsResidentOnGPU()) {
        return false;
    }
    ResetBlending(ctx);
    ctx.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
    BindVertexIdentity(hub.Device(), ctx);
    // The shader mixes the new paint with the existing pixels, but the image is the render target
    // and cannot be read in the same draw. The clone supplies those pixels.
    const std::shared_ptr<GPUTexture2D> clone = scratch
                                                    ? scratch->AcquireCopy(m_gpuTexture, ctx, 0)
                                                    : GPUTexture2D::MakeRenderableCopy(m_gpuTexture, ctx, 0);
    std::shared_ptr<GPUShaderConstantBuffer> constants;
    if (matte) {
        constants =
            PrepareMaskConstants(hub.Device(), weight, {0.0, 0.0}, {0.0, 0.0}, false, false, false, ctx);
        BindTexture(ctx, 0, coverage);
        BindTexture(ctx, 1, clone);
    } else {
        // With a transparent seed and no erase, the new colour goes behind the existing paint, so
        // the two inputs change places and the weight has to move with the colour. For a weight of
        // 0.5 the block gets 1.0 and 0.5; in the normal order it gets 0.5 and 1.0.
        const bool behind = seedWasTransparent && !erase;
        const SeedFillCompositeBlock block =
            MakeSeedFillCompositeBlock(m_width, m_height, behind ? 1.0f : weight, behind ? weight : 1.0f,
                                       static_cast<float>(std::rand()) / 32767.0f);
        constants = GPUShaderConstantBuffer::CreateImmutable(sizeof block, &block, hub.Device());
        // Behind: the existing paint (source) lies over the new colour (backdrop).
        BindTexture(ctx, 0, behind ? colorMask : clone);
        BindTexture(ctx, 1, behind ? clone : colorMask);
    }
    BindSampler(ctx, 0, PointSampler(hub));
    BindSampler(ctx, 1, PointSampler(hub));
    BindConstants(ctx, 0, constants);
    BindPixelShader(ctx, *shader);
    hub.DrawQuad(whole, whole, {width, height}, {width, height}, ctx, &coverage->QuadVertexBuffer());
    // The clone and the coverage are released from the shader stage, and the image from the
    // target, so that later draws can bind them in other roles.
    UnbindPixelStage(ctx, 4, 1);
    ctx.ClearPixelShaderSamplers(4);
    ctx.UnbindRenderTargets();
    ResetBlending(ctx);
    // The write is reported after the draw has been issued; the refusals above return without
    // reporting one.
    DidWriteOnGPU(false);
    return true;
}

// ---- Mask merges ----

bool VirtualCPUGPUImage::MergeCPUMask(const TAlpha8Image& mask, float value, bool flagB, bool flagC,
                                      std::int32_t mode, const std::shared_ptr<GPUContext>& context) {
    // The format is tested here as well as in MergeGPUMask, so a colour image is refused before
    // the mask is uploaded.
    if (RefuseUnlessMatte("MergeCPUMask")) {
        return false;
    }
    // MergeGPUMask enters Guarded again on the same thread while this call holds m_mutex, so the
    // mutex has to be re-entrant. The outer guard keeps the image idle between the upload and the
    // merge.
    return Guarded("MergeCPUMask", [&] {
        const std::shared_ptr<GPUTexture2D> texture = GPUTexture2D::MakeGrayFromImage(
            mask, false, m_colorSpace, ContextOrImmediate(context), m_gpuResources);
        return MergeGPUMask(texture, value, flagB, flagC, mode, context);
    });
}

// Mode picks the shader that combines the mask with the image's current matte; mode 0 replaces the
// matte. Returns false, with no write reported, for a colour image, a busy image, an empty mask, a
// shader that is not there, or a GPU copy that cannot be made resident.
bool VirtualCPUGPUImage::MergeGPUMask(const std::shared_ptr<GPUTexture2D>& mask, float value, bool flagB,
                                      bool flagC, std::int32_t mode,
                                      const std::shared_ptr<GPUContext>& context) {
    if (RefuseUnlessMatte("MergeGPUMask")) {
        return false;
    }
    return Guarded("MergeGPUMask", [&] {
        GPUResources& hub = *m_gpuResources;
        const std::shared_ptr<GPUPixelShader> shader = hub.MaskFromMatteShader(mode);
        // Tested before the image is made resident, so a merge that cannot run costs no upload.
        if (!shader || !mask) {
            return false;
        }
        GPUContext& ctx = ContextOrImmediate(context);
        InternalBlockingMakeResidentOnGPU(context);
        if (!IsResidentOnGPU()) {
            return false;
        }
        {
            // The scope bounds the saver's lifetime: the caller's render target state comes back
            // when the block ends, after this draw has unbound its own.
            RenderTargetStateSaver saved(ctx);
            ResetBlending(ctx);
            ctx.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
            BindConstants(
                ctx, 0,
                PrepareMaskConstants(hub.Device(), value, {0.0, 0.0}, {0.0, 0.0}, false, flagB, flagC, ctx));
            BindPixelShader(ctx, *shader);
            BindTexture(ctx, 0, mask);
            BindSampler(ctx, 0, PointSampler(hub));
            BindVertexIdentity(hub.Device(), ctx);
            // Every mode but replace reads the mask as it was.
            std::shared_ptr<GPUTexture2D> clone;
            // The clone is declared outside this branch so that it lives until the quad has been
            // drawn. Mode 0 skips the copy, which would be the size of the whole image.
            if (mode != 0) {
                clone = GPUTexture2D::MakeRenderableCopy(m_gpuTexture, ctx, 0);
                BindTexture(ctx, 1, clone);
                BindSampler(ctx, 1, PointSampler(hub));
            }
            const DoubleRect whole = WholeRect(m_width, m_height);
            hub.DrawQuad(whole, whole, mask->GetSize(), {double(m_width), double(m_height)}, ctx,
                         &mask->QuadVertexBuffer());
            UnbindPixelStage(ctx, 2, 1);
            ctx.ClearPixelShaderSamplers(4);
            ctx.UnbindRenderTargets();
        }
        DidWriteOnGPU(false);
        return true;
    });
}

// ---- Marquee shapes ----

bool VirtualCPUGPUImage::RenderShapeToGPUMask(std::int32_t shapeKind, const LongRect& shapeRect, float value,
                                              float edgeValue, bool flagC, bool rectangleFlag,
                                              const std::shared_ptr<GPUContext>& context) {
    // Rendering is a merge with nothing to merge: DrawMaskShape gets no previous mask, mode 0 and
    // merge false, so the shape replaces the matte.
    if (RefuseUnlessMatte("RenderShapeToGPUMask")) {
        return false;
    }
    return Guarded("RenderShapeToGPUMask", [&] {
        return DrawMaskShape(nullptr, nullptr, shapeKind, shapeRect, value, edgeValue, false, false, flagC,
                             rectangleFlag, 0, false, context);
    });
}

bool VirtualCPUGPUImage::MergeShapeToGPUMask(const std::shared_ptr<GPUTexture2D>& previousMask,
                                             const std::shared_ptr<GPUTexture2D>& secondTarget,
                                             std::int32_t shapeKind, const LongRect& shapeRect, float value,
                                             float edgeValue, bool flagA, bool flagB, bool flagC,
                                             bool rectangleFlag, std::int32_t mode,
                                             const std::shared_ptr<GPUContext>& context) {
    if (RefuseUnlessMatte("MergeShapeToGPUMask")) {
        return false;
    }
    // The previous matte comes from the caller as a texture, so unlike MergeGPUMask this path
    // makes no clone of the image.
    return Guarded("MergeShapeToGPUMask", [&] {
        return DrawMaskShape(previousMask, secondTarget, shapeKind, shapeRect, value, edgeValue, flagA, flagB,
                             flagC, rectangleFlag, mode, true, context);
    });
}

// Shared by rendering and merging a marquee shape. The shader works the shape out from its
// rectangle and kind, so no coverage image is made on the CPU. Call it under Guarded and on a
// matte; it tests neither itself.
bool VirtualCPUGPUImage::DrawMaskShape(const std::shared_ptr<GPUTexture2D>& previousMask,
                                       const std::shared_ptr<GPUTexture2D>& secondTarget,
                                       std::int32_t shapeKind, const LongRect& shapeRect, float value,
                                       float edgeValue, bool flagA, bool flagB, bool flagC,
                                       bool rectangleFlag, std::int32_t mode, bool merge,
                                       const std::shared_ptr<GPUContext>& context) {
    GPUResources& hub = *m_gpuResources;
    const std::shared_ptr<GPUPixelShader> shader = hub.ShapeIntoMaskShader(merge ? mode : 0);
    // A merge samples previousMask and uses its vertex buffer below, so it is refused without one.
    // A plain render never touches it.
    if (!shader || (merge && !previousMask)) {
        return false;
    }
    GPUContext& ctx = ContextOrImmediate(context);
    // The second target is optional and takes part when it can be rendered to. It is cleared
    // first, so nothing from an earlier merge remains in it.
    if (merge && secondTarget && secondTarget->HasRenderTargetView()) {
        secondTarget->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, ctx);
    }
    InternalBlockingMakeResidentOnGPU(context);
    if (!IsResidentOnGPU()) {
        return false;
    }
    {
        RenderTargetStateSaver saved(ctx);
        ResetBlending(ctx);
        // A second texture without a render target view is passed over, and the shape goes into
        // the image alone.
        const bool twoTargets = merge && secondTarget && secondTarget->HasRenderTargetView();
        if (twoTargets) {
            ctx.SetTwoRenderTargets(m_gpuTexture->GetTexture(), secondTarget->GetTexture());
        } else {
            ctx.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
        }
        // flagA and flagB count for a merge only; for a render they are forced to false, while
        // flagC is passed in both cases.
        BindConstants(ctx, 0,
                      PrepareMaskConstants(hub.Device(), value, {0.0, 0.0}, {0.0, 0.0}, merge && flagA,
                                           merge && flagB, flagC, ctx));
        // Dividing by 2.0 keeps half pixels: left 10 and right 21 give a centre of 15.5, where
        // integer division would shift the shape to 15.
        const DoublePoint centre{(shapeRect.left + shapeRect.right) / 2.0,
                                 (shapeRect.top + shapeRect.bottom) / 2.0};
        BindConstants(ctx, 1,
                      PrepareShapeMaskConstants(hub.Device(),
                                                {shapeKind,
                                                 centre,
                                                 {double(shapeRect.left), double(shapeRect.top)},
                                                 {double(shapeRect.right), double(shapeRect.bottom)},
                                                 {double(m_width), double(m_height)},
                                                 {0.0, 0.0},
                                                 1.0f,
                                                 edgeValue,
                                                 0.0f,
                                                 rectangleFlag},
                                                ctx));
        BindPixelShader(ctx, *shader);
        // The previous matte goes into slot 0 because the shape itself needs no texture. In
        // DrawMaskPath slot 0 holds the path's coverage and the previous matte moves to slot 1.
        if (merge) {
            BindTexture(ctx, 0, previousMask);
            BindSampler(ctx, 0, PointSampler(hub));
        }
        BindVertexIdentity(hub.Device(), ctx);
        const DoubleRect whole = WholeRect(m_width, m_height);
        const GPUTexture2D::Size size{double(m_width), double(m_height)};
        hub.DrawQuad(whole, whole, size, size, ctx, merge ? &previousMask->QuadVertexBuffer() : nullptr);
        // The counts follow what was bound above: one texture for a merge or none for a render,
        // and two constant blocks.
        UnbindPixelStage(ctx, merge ? 1 : 0, 2);
        if (merge) {
            ctx.ClearPixelShaderSamplers(4);
        }
        ctx.UnbindRenderTargets();
    }
    DidWriteOnGPU(false);
    return true;
}

// ---- Lasso paths ----

bool VirtualCPUGPUImage::RenderShapeToGPUMask(std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                              LongRect& rect, float value, bool flagC,
                                              const std::shared_ptr<GPUContext>& context) {
    if (RefuseUnlessMatte("RenderShapeToGPUMask")) {
        return false;
    }
    // Same scheme as the marquee version: no previous mask, mode 0 and merge false. Here rect is a
    // result, filled with the area the path covers.
    return Guarded("RenderShapeToGPUMask", [&] {
        return DrawMaskPath(nullptr, nullptr, curveKind, points, rect, value, false, false, flagC, 0, false,
                            context);
    });
}

bool VirtualCPUGPUImage::MergeShapeToGPUMask(const std::shared_ptr<GPUTexture2D>& previousMask,
                                             const std::shared_ptr<GPUTexture2D>& secondTarget,
                                             std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                             LongRect& rect, float value, bool flagA, bool flagB, bool flagC,
                                             std::int32_t mode, const std::shared_ptr<GPUContext>& context) {
    if (RefuseUnlessMatte("MergeShapeToGPUMask")) {
        return false;
    }
    return Guarded("MergeShapeToGPUMask", [&] {
        return DrawMaskPath(previousMask, secondTarget, curveKind, points, rect, value, flagA, flagB, flagC,
                            mode, true, context);
    });
}

// Shared by rendering and merging a lasso path. The path becomes a coverage image on the CPU, is
// uploaded, and is then combined on the GPU like any other mask. It relies on its callers for the
// guard and the matte test.
bool VirtualCPUGPUImage::DrawMaskPath(const std::shared_ptr<GPUTexture2D>& previousMask,
                                      const std::shared_ptr<GPUTexture2D>& secondTarget,
                                      std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                      LongRect& rect, float value, bool flagA, bool flagB, bool flagC,
                                      std::int32_t mode, bool merge,
                                      const std::shared_ptr<GPUContext>& context) {
    GPUResources& hub = *m_gpuResources;
    const std::shared_ptr<GPUPixelShader> shader = hub.MaskFromAlphaShader(merge ? mode : 0);
    if (!shader || (merge && !previousMask)) {
        return false;
    }
    GPUContext& ctx = ContextOrImmediate(context);
    // Residency comes before the path is filled, so a refusal costs no CPU fill and leaves rect
    // unchanged.
    InternalBlockingMakeResidentOnGPU(context);
    if (!IsResidentOnGPU()) {
        return false;
    }
    // The path is filled on the CPU (antialiased, non-zero rule) and read by the shader
    // from the alpha of an A8 texture.
    const std::unique_ptr<TAlpha8Image> coverage =
        FillPathCoverage(curveKind, points, value, m_width, m_height, rect);
    // The coverage has the image's own size, so the quad maps it pixel for pixel and point
    // sampling loses nothing of its antialiased edge.
    const std::shared_ptr<GPUTexture2D> shape =
        GPUTexture2D::MakeAlphaFromImage(*coverage, RGBColorSpace{}, ctx, m_gpuResources);
    {
        RenderTargetStateSaver saved(ctx);
        BindConstants(ctx, 0,
                      PrepareMaskConstants(hub.Device(), value, {0.0, 0.0}, {0.0, 0.0}, merge && flagA,
                                           merge && flagB, flagC, ctx));
        ResetBlending(ctx);
        if (merge && secondTarget && secondTarget->HasRenderTargetView()) {
            ctx.SetTwoRenderTargets(m_gpuTexture->GetTexture(), secondTarget->GetTexture());
        } else {
            ctx.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
        }
        BindTexture(ctx, 0, shape);
        BindSampler(ctx, 0, PointSampler(hub));
        // A render binds nothing in slot 1, since mode 0 replaces the matte without reading the
        // old one.
        if (merge) {
            BindTexture(ctx, 1, previousMask);
            BindSampler(ctx, 1, PointSampler(hub));
        }
        BindPixelShader(ctx, *shader);
        BindVertexIdentity(hub.Device(), ctx);
        const DoubleRect whole = WholeRect(m_width, m_height);
        hub.DrawQuad(whole, whole, shape->GetSize(), {double(m_width), double(m_height)}, ctx,
                     &shape->QuadVertexBuffer());
        UnbindPixelStage(ctx, 2, 1);
        ctx.ClearPixelShaderSamplers(4);
        ctx.UnbindRenderTargets();
        // Blending is reset while the saver is still alive, before the caller's target state
        // returns.
        ResetBlending(ctx);
    }
    DidWriteOnGPU(false);
    return true;
}

}  // namespace tamborelle
