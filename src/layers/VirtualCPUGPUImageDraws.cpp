// Drawing a page image's GPU copy into the caller's bound render target: plain
// and blended rectangles and quadrilaterals, and the draws over a background.
#include <exception>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

// Runs one draw of this image under its mutex, after making sure the GPU copy can be read. The
// public methods below all go through it: each passes a callback that picks the matching
// GPUTexture2D draw, and returns the gate's answer unchanged. False means the callback was not
// run, so this image put nothing on the target; true means only that the draw call returned, not
// that any pixel changed. The callback runs before this returns, which is why the callers' lambdas
// may capture their parameters by reference.
template <typename Draw>
bool VirtualCPUGPUImage::DrawGated(const std::shared_ptr<GPUContext>& context, Draw&& draw) {
    // Held until after the draw, so code that takes this mutex cannot change the GPU copy between
    // the check and its use. The mutex can be taken again by the thread that holds it:
    // ScheduleBackingstoreSave relies on this when it calls NeedsBackingstoreSave.
    std::lock_guard lock(m_mutex);
    try {
        // Must come before m_gpuTexture is dereferenced below, since the texture may not exist
        // until this call has made it.
        if (!EnsureGPUReadable(context)) {
            return false;
        }
    } catch (const std::exception&) {
        // No texture could be made for a blank image: nothing to draw.
        return false;
    }
    // Outside the try block on purpose of the result: an exception thrown by the draw itself
    // reaches the caller, with the mutex released on the way, and is not turned into false.
    draw(*m_gpuTexture, ContextOrImmediate(context));
    return true;
}

namespace {

// Source rectangle covering the full texture, taken from the texture's own size rather than the
// image's fields. A texture of 800 by 600 gives {0, 0, 800, 600}.
DoubleRect WholeOf(const GPUTexture2D& texture) {
    return {0.0, 0.0, static_cast<double>(texture.Width()), static_cast<double>(texture.Height())};
}

}  // namespace

bool VirtualCPUGPUImage::DrawWholeToRect(const DoubleRect& destination, const TargetSize& targetSize,
                                         const std::shared_ptr<GPUContext>& context, bool dimmed,
                                         bool filter) {
    // The whole-image rectangle is worked out inside the callback because the texture is known
    // only once the gate has passed.
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawToRect(WholeOf(texture), destination, targetSize, gc, dimmed, filter);
    });
}

bool VirtualCPUGPUImage::DrawToRect(const DoubleRect& source, const DoubleRect& destination,
                                    const TargetSize& targetSize, const std::shared_ptr<GPUContext>& context,
                                    bool dimmed, bool filter) {
    // The source rectangle is forwarded as given; no clamping to the texture's bounds happens at
    // this level.
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawToRect(source, destination, targetSize, gc, dimmed, filter);
    });
}

// Takes no dimmed flag: a fixed false goes where DrawPerspectiveBlended passes its own, so a
// dimmed quadrilateral is available only through the blended version.
bool VirtualCPUGPUImage::DrawPerspective(const DoublePoint& sourceTopLeft,
                                         const DoublePoint& sourceBottomRight, const DoubleQuad& destination,
                                         const TargetSize& targetSize,
                                         const std::shared_ptr<GPUContext>& context, bool filter) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawPerspective(sourceTopLeft, sourceBottomRight, destination, targetSize, gc, false, filter);
    });
}

bool VirtualCPUGPUImage::DrawWholeToRectBlended(const DoubleRect& destination, const TargetSize& targetSize,
                                                const std::shared_ptr<GPUContext>& context, bool dimmed,
                                                bool filter) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        // No source rectangle and no blend calls here, unlike DrawToRectBlended: the texture's
        // method is given the destination alone and takes care of the rest.
        texture.DrawWholeToRectBlended(destination, targetSize, gc, dimmed, filter);
    });
}

bool VirtualCPUGPUImage::DrawToRectBlended(const DoubleRect& source, const DoubleRect& destination,
                                           const TargetSize& targetSize,
                                           const std::shared_ptr<GPUContext>& context, bool dimmed,
                                           bool filter) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        // Blend state belongs to the context and stays until changed, so it has to be set before
        // the draw. With premultiplied colour, half-transparent red is stored as (0.5, 0, 0, 0.5);
        // over white it gives 0.5 + 1 * (1 - 0.5) = 1 for red and 0.5 for green and blue.
        gc.SetPremultipliedAlphaBlending();
        texture.DrawToRect(source, destination, targetSize, gc, dimmed, filter);
        // Without this, later plain draws on the same context would blend as well.
        ResetBlending(gc);
    });
}

bool VirtualCPUGPUImage::DrawPerspectiveBlended(const DoublePoint& sourceTopLeft,
                                                const DoublePoint& sourceBottomRight,
                                                const DoubleQuad& destination, const TargetSize& targetSize,
                                                const std::shared_ptr<GPUContext>& context, bool dimmed,
                                                bool filter) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawPerspectiveBlended(sourceTopLeft, sourceBottomRight, destination, targetSize, gc, dimmed,
                                       filter);
    });
}

// ---- Over a background ----

bool VirtualCPUGPUImage::DrawWholeOverBackground(const MatteDrawInputs& inputs, const DoubleRect& destination,
                                                 const TargetSize& targetSize,
                                                 const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawOverBackground(inputs, WholeOf(texture), destination, targetSize, gc);
    });
}

bool VirtualCPUGPUImage::DrawOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                                            const DoubleRect& destination, const TargetSize& targetSize,
                                            const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawOverBackground(inputs, source, destination, targetSize, gc);
    });
}

// Uses the texture's affine draw, whereas DrawRectToPoints sends the same kinds of source and
// destination to the perspective one. An affine map keeps parallel sides parallel, so the two are
// not interchangeable for an arbitrary quadrilateral.
bool VirtualCPUGPUImage::DrawQuadOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                                                const DoubleQuad& destination, const TargetSize& targetSize,
                                                const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawAffineOverBackground(inputs, source, destination, targetSize, gc);
    });
}

// Takes a MatteBackground as its last parameter, not the MatteDrawInputs that lead the other draws
// over a background.
bool VirtualCPUGPUImage::DrawRectToPoints(const DoubleRect& source, const DoubleQuad& destination,
                                          const TargetSize& targetSize,
                                          const std::shared_ptr<GPUContext>& context,
                                          const MatteBackground& background) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawPerspectiveOverBackground(source, destination, targetSize, gc, background);
    });
}

bool VirtualCPUGPUImage::DrawWholeOverBackgroundWithConstants(
    const MatteDrawInputs& inputs, const DoubleRect& destination, const TargetSize& targetSize,
    const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        // The shape constants are passed on untested, a null pointer included.
        texture.DrawOverBackgroundWithShape(inputs, WholeOf(texture), destination, targetSize, shapeConstants,
                                            gc);
    });
}

bool VirtualCPUGPUImage::DrawQuadOverBackgroundWithConstants(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleQuad& destination,
    const TargetSize& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawAffineOverBackgroundWithShape(inputs, source, destination, targetSize, shapeConstants,
                                                  gc);
    });
}

// The lock and the readiness check cover this image's own GPU copy only. The second texture
// arrives as a plain GPUTexture2D, so having its pixels ready is up to the caller.
bool VirtualCPUGPUImage::DrawOverBackgroundWithTexture(const MatteDrawInputs& inputs,
                                                       const DoubleRect& source,
                                                       const DoubleRect& destination,
                                                       const TargetSize& targetSize, const MatteXRay& xray,
                                                       const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                                       const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawOverBackgroundXRay(inputs, source, destination, targetSize, xray, xrayTexture, gc);
    });
}

bool VirtualCPUGPUImage::DrawQuadOverBackgroundWithTexture(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleQuad& destination,
    const TargetSize& targetSize, const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture,
    const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawAffineOverBackgroundXRay(inputs, source, destination, targetSize, xray, xrayTexture, gc);
    });
}

// Shape constants and second texture go into a single draw. Calling the two separate variants in
// turn would not be equal, as each draws the picture onto the target once.
bool VirtualCPUGPUImage::DrawOverBackgroundWithConstantsAndTexture(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleRect& destination,
    const TargetSize& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture,
    const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        texture.DrawOverBackgroundWithShapeXRay(inputs, source, destination, targetSize, shapeConstants, xray,
                                                xrayTexture, gc);
    });
}

bool VirtualCPUGPUImage::DrawQuadOverBackgroundWithConstantsAndTexture(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleQuad& destination,
    const TargetSize& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture,
    const std::shared_ptr<GPUContext>& context) {
    return DrawGated(context, [&](GPUTexture2D& texture, GPUContext& gc) {
        // Same order of arguments as the rectangle version: shape constants first, then the xray
        // pair, then the context.
        texture.DrawAffineOverBackgroundWithShapeXRay(inputs, source, destination, targetSize, shapeConstants,
                                                      xray, xrayTexture, gc);
    });
}

}  // namespace tamborelle
