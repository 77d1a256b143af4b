// The matte draws: a texture composited in one pass over a colour or a
// checkerboard, optionally through a shape mask, with mask outlines and x-ray,
// mirrored, greyscale or with magnified pixels; and the perspective variant.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/geometry/ProjectiveMap.h"
#include "core/image/ImageFormatTables.h"
#include "gpu/GPUConstantPreparation.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/TextureDrawState.h"
#include "platform/gl/GLDeviceContext.h"

namespace tamborelle {
namespace {

// lean: no outline is drawn and the colour needs no curve conversion, so the plain
// matte may use its variant without either; cubic: that variant samples with a
// cubic filter (the others sample through the bound sampler).
std::string MatteShaderFile(bool checkerboard, bool shape, bool xray, bool magnified, bool lean, bool cubic) {
    // The name grows from left to right: prefix, background, then one suffix. A checkerboard draw
    // with a shape and no x-ray gives SrcAgainstCheckWithShapePS.cso, and the magnified form of
    // the same draw gives FatBitsSrcAgainstCheckWithShapePS.cso.
    std::string name = magnified ? "FatBitsSrcAgainst" : "SrcAgainst";
    name += checkerboard ? "Check" : "Color";
    // Lean is honoured only for the bare matte. With a shape, an x-ray or magnified pixels the
    // choice falls through to the suffixes below, where lean and cubic have no effect.
    if (lean && !shape && !xray && !magnified) {
        name += cubic ? "LeanCubicPS" : "LeanPS";
    } else if (shape && xray) {
        // The combined case has to be tested before the single ones, or a draw with both would
        // take the shape-only name and lose its x-ray.
        name += "WShapeWXRayPS";
    } else if (shape) {
        name += "WithShapePS";
    } else if (xray) {
        name += "WXRayPS";
    } else {
        name += "PS";
    }
    return name + ".cso";
}

// The shared inputs of the matte blocks; the texture's colour space converts to itself.
MatteInputs Inputs(const MatteDrawInputs& inputs, const MatteOutline& outline,
                   const std::array<double, 2>& textureSize, const std::array<double, 2>& targetSize,
                   const std::array<DoublePoint, 4>& pairs, std::uint32_t valueRange,
                   const RGBColorSpace& colorSpace, const MatteXRay& xray, bool premultiplied) {
    MatteInputs in;
    in.sourceStraight = !premultiplied;
    in.textureSize = {textureSize[0], textureSize[1]};
    in.targetSize = {targetSize[0], targetSize[1]};
    // The meaning of these four points depends on the caller: a rectangle draw passes the packed
    // values of MatteRectanglePairs, a quad draw passes its four corners. Their order is part of
    // the contract with the constant block.
    in.g1 = pairs[0];
    in.g2 = pairs[1];
    in.g3 = pairs[2];
    in.g4 = pairs[3];
    in.display = inputs.display;
    // These fields are filled for draws without x-ray too; the callers then pass a default
    // MatteXRay.
    in.xRay.point = xray.point;
    in.xRay.a = xray.first;
    in.xRay.b = xray.second;
    in.outline.color = outline.color;
    in.outline.flags = outline.flags;
    in.valueRange = valueRange;
    in.greyscale = inputs.greyscale;
    // One colour space fills both sides, so the curve mode is worked out once and copied to the
    // destination. DrawMatte later compares these two spaces when it decides whether the lean
    // shader will do.
    in.source = colorSpace;
    in.sourceCurveMode = static_cast<std::uint32_t>(ShaderCurveModeForTransferKind(colorSpace.kind));
    in.destination = colorSpace;
    in.destinationCurveMode = in.sourceCurveMode;
    in.magnificationMode = inputs.magnification;
    return in;
}

// The prepared matte block for the background: checker cells of 10 target pixels, or
// the opaque colour.
std::shared_ptr<GPUShaderConstantBuffer> PrepareMatte(GPUResources& hub, const MatteBackground& background,
                                                      const MatteInputs& inputs, GPUContext& context) {
    if (background.checkerboard) {
        return PrepareMatteOverCheckConstants(hub.Device(), DoublePoint{10.0, 10.0}, inputs, context);
    }
    // The alpha is fixed at 1 and each channel is divided by 255, so a red of 51 becomes 0.2.
    const TARGBColor color(1.0f, static_cast<float>(background.color.red) / 255.0f,
                           static_cast<float>(background.color.green) / 255.0f,
                           static_cast<float>(background.color.blue) / 255.0f);
    return PrepareMatteOverColorConstants(hub.Device(), color, inputs, context);
}

// Whether the draw shows the source larger than its pixels along both axes (a
// cubic filter only sharpens an enlargement; a reduction is sampled linearly).
bool Enlarges(const DoubleRect& source, const DoubleRect* destinationRect,
              const DoubleQuad* destinationQuad) {
    // Absolute differences let a rectangle with swapped edges count by its size.
    const double w = std::abs(source.right - source.left);
    const double h = std::abs(source.bottom - source.top);
    // An empty source has no scale to compare, so the cubic variant is not asked for.
    if (w <= 0.0 || h <= 0.0) {
        return false;
    }
    if (destinationRect != nullptr) {
        // Both comparisons are strict: a 100 by 100 source drawn at 200 by 100 does not count as
        // enlarged, because its height stays the same.
        return std::abs(destinationRect->right - destinationRect->left) > w &&
               std::abs(destinationRect->bottom - destinationRect->top) > h;
    }
    // Without a rectangle the quad is dereferenced unchecked, so the caller must pass one of the
    // two.
    const DoubleQuad& q = *destinationQuad;
    const auto length = [](const DoublePoint& a, const DoublePoint& b) {
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    // The corners run top-left, top-right, bottom-right, bottom-left, and the shorter of two
    // opposite edges decides. A source 100 wide whose top edge becomes 150 and bottom edge 90
    // gives 90, so it is not an enlargement.
    return std::min(length(q[0], q[1]), length(q[3], q[2])) > w &&
           std::min(length(q[0], q[3]), length(q[1], q[2])) > h;
}

}  // namespace

// Filter numbers without a case of their own, negative ones included, fall back to linear, so no
// input fails. DrawMatte tests the resulting constants to choose the sampler and the cubic shader.
std::uint32_t MatteMagnificationForFilter(std::int32_t filter) {
    switch (filter) {
        case 5:
            return kMatteNearest;
        case 2:
        case 7:
            return kMatteCubic;
        case 9:
            return kMatteSharpCubic;
        default:
            return kMatteLinear;
    }
}

// Packs a rectangle into the four points of the matte block: centre, the fixed pair (0, 1), half
// the size, and the bottom-right corner. Left 10, top 20, right 110, bottom 60 gives (60, 40), (0,
// 1), (50, 20), (110, 60). The signs of the half size follow the edges, as nothing is normalised
// here.
std::array<DoublePoint, 4> MatteRectanglePairs(const DoubleRect& d) {
    return {DoublePoint{(d.left + d.right) * 0.5, (d.top + d.bottom) * 0.5}, DoublePoint{0.0, 1.0},
            DoublePoint{(d.right - d.left) * 0.5, (d.bottom - d.top) * 0.5}, DoublePoint{d.right, d.bottom}};
}

// The rectangle and affine draws below all end here. Exactly one of destinationRect and
// destinationQuad is expected: the rectangle is tested first, and the quad is used unchecked when
// it is null. A null shapeConstants, xray or xrayTexture means the draw goes without that feature.
// Resources are bound first, then the matte block is filled, the shader chosen, the quad drawn and
// the pixel stage unbound.
void GPUTexture2D::DrawMatte(const MatteDrawInputs& inputs, const DoubleRect& source,
                             const DoubleRect* destinationRect, const DoubleQuad* destinationQuad,
                             const Size& targetSize,
                             const std::shared_ptr<GPUShaderConstantBuffer>* shapeConstants,
                             const MatteXRay* xray, const std::shared_ptr<GPUTexture2D>* xrayTexture,
                             GPUContext& context) {
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    RefreshMips(context);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    // Nearest filtering comes from the point sampler itself. The cubic modes bind the linear
    // sampler like the rest, since their filter is part of the shader.
    BindSampler(
        context, 0,
        inputs.magnification == kMatteNearest ? objects.PointClampSampler : objects.LinearClampSampler);
    BindSampler(context, 1, objects.LinearClampSampler);
    BindSampler(context, 2, objects.LinearBorderSampler);
    BindSampler(context, 3, objects.LinearBorderSampler);
    // Slots are fixed by role, so an absent input never shifts the others. Textures: 0 source, 1
    // x-ray, 2 and 3 the outlines. Constant buffers: 0 matte block, 2 shape, 4 stripes.
    dc.SetPixelShaderResource(0, texture_);
    if (xrayTexture != nullptr && *xrayTexture) {
        dc.SetPixelShaderResource(1, (*xrayTexture)->texture_);
    }
    if (shapeConstants != nullptr && *shapeConstants) {
        dc.SetPixelShaderConstantBuffer(2, (*shapeConstants)->GetBuffer());
    }
    MatteOutline outline;
    // A second outline is looked at only when there is a first. Without either, the block keeps
    // the default outline.
    if (inputs.firstOutline) {
        outline = inputs.outline;
        dc.SetPixelShaderResource(2, inputs.firstOutline->texture_);
        dc.SetPixelShaderConstantBuffer(4, PrepareStripeConstants(*hub_, context)->GetBuffer());
        if (inputs.secondOutline) {
            dc.SetPixelShaderResource(3, inputs.secondOutline->texture_);
            // The flags are changed on the local copy, so the caller's inputs stay as they were
            // and can serve another draw.
            outline.flags[1] = 1;
            outline.flags[3] = 1;
        }
    }

    const bool checkerboard = inputs.background.checkerboard;
    std::array<DoublePoint, 4> pairs{};
    if (destinationRect != nullptr) {
        // A rectangle is sent in packed form, while a quad sends its corners as they are; the two
        // forms share the same four fields of the block.
        pairs = MatteRectanglePairs(*destinationRect);
    } else {
        pairs = *destinationQuad;
    }
    // A named default gives the conditional below an object of the same type to refer to when
    // there is no x-ray.
    const MatteXRay none;
    const MatteInputs block =
        Inputs(inputs, outline, GetSize(), targetSize, pairs, GPUPixelFormatValueRange(format_), colorSpace_,
               xray != nullptr ? *xray : none, premultiplied_);
    dc.SetPixelShaderConstantBuffer(0, PrepareMatte(*hub_, inputs.background, block, context)->GetBuffer());

    const bool shape = shapeConstants != nullptr;
    // A magnification of 1 or less selects the magnified shader names, which also rules out the
    // lean ones. Cubic needs both a cubic mode and a real enlargement; a cubic request that
    // shrinks the image gets the ordinary lean shader and the linear sampler.
    const std::shared_ptr<GPUPixelShader> shader = hub_->BasicPixelShader(
        MatteShaderFile(checkerboard, shape, xrayTexture != nullptr, inputs.magnification <= 1,
                        !inputs.firstOutline && TransferCurvesEqual(block.source, block.destination),
                        (inputs.magnification == kMatteCubic || inputs.magnification == kMatteSharpCubic) &&
                            Enlarges(source, destinationRect, destinationQuad)));
    // Without a shader nothing is drawn, yet the unbinding and the blend reset after this block
    // still run.
    if (shader) {
        dc.SetPixelShader(shader->GetShader());
        context.SetPremultipliedAlphaBlending();
        if (destinationRect != nullptr) {
            if (inputs.mirrored) {
                // Mirroring swaps left and right in the source corners and leaves the destination
                // alone. With a source from 0 to 100, the left edge of the destination shows x =
                // 100.
                const DoubleQuad mirrored{
                    DoublePoint{source.right, source.top}, DoublePoint{source.left, source.top},
                    DoublePoint{source.left, source.bottom}, DoublePoint{source.right, source.bottom}};
                hub_->DrawQuadFromSourceQuadrilateral(mirrored, *destinationRect, GetSize(), targetSize,
                                                      context, &quadVertexBuffer_);
            } else {
                hub_->DrawQuad(source, *destinationRect, GetSize(), targetSize, context, &quadVertexBuffer_);
            }
        } else {
            DoublePoint p0{source.left, source.top};
            DoublePoint p1{source.right, source.bottom};
            if (inputs.mirrored) {
                // Two opposite corners describe the source here, so exchanging their x values
                // alone gives the same mirroring as the four swapped corners above.
                std::swap(p0.x, p1.x);
            }
            hub_->DrawQuadFromRectToQuadrilateral(p0, p1, *destinationQuad, GetSize(), targetSize, context,
                                                  &quadVertexBuffer_);
        }
    }
    UnbindPixelStage(context, 5, 5);
    // Undoes the premultiplied blending set for the draw, so that it does not carry over into
    // whatever is drawn next.
    ResetBlending(context);
}

// The null quad selects the rectangle path, and the three null options give a shader name without
// shape or x-ray.
void GPUTexture2D::DrawOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                                      const DoubleRect& destination, const Size& targetSize,
                                      GPUContext& context) {
    DrawMatte(inputs, source, &destination, nullptr, targetSize, nullptr, nullptr, nullptr, context);
}

// Passing the address of the shape constants is what selects the shape shader in DrawMatte; the
// buffer itself goes to constant slot 2.
void GPUTexture2D::DrawOverBackgroundWithShape(const MatteDrawInputs& inputs, const DoubleRect& source,
                                               const DoubleRect& destination, const Size& targetSize,
                                               const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                               GPUContext& context) {
    DrawMatte(inputs, source, &destination, nullptr, targetSize, &shapeConstants, nullptr, nullptr, context);
}

// The x-ray values and the x-ray texture travel together: the values go into the matte block, the
// texture goes to slot 1, and the texture argument selects the shader name.
void GPUTexture2D::DrawOverBackgroundXRay(const MatteDrawInputs& inputs, const DoubleRect& source,
                                          const DoubleRect& destination, const Size& targetSize,
                                          const MatteXRay& xray,
                                          const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                          GPUContext& context) {
    DrawMatte(inputs, source, &destination, nullptr, targetSize, nullptr, &xray, &xrayTexture, context);
}

// With both sets of arguments present, the shader name takes the combined shape and x-ray suffix.
void GPUTexture2D::DrawOverBackgroundWithShapeXRay(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleRect& destination,
    const Size& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture, GPUContext& context) {
    DrawMatte(inputs, source, &destination, nullptr, targetSize, &shapeConstants, &xray, &xrayTexture,
              context);
}

// The destination corners must come in the order top-left, top-right, bottom-right, bottom-left,
// since the edge lengths in Enlarges are measured in that order.
void GPUTexture2D::DrawAffineOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                                            const DoubleQuad& destination, const Size& targetSize,
                                            GPUContext& context) {
    DrawMatte(inputs, source, nullptr, &destination, targetSize, nullptr, nullptr, nullptr, context);
}

// Differs from the rectangle form only in the destination; the shape constants are handled the
// same way.
void GPUTexture2D::DrawAffineOverBackgroundWithShape(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleQuad& destination,
    const Size& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    GPUContext& context) {
    DrawMatte(inputs, source, nullptr, &destination, targetSize, &shapeConstants, nullptr, nullptr, context);
}

// The x-ray arguments act as in the rectangle form, but the block carries the quad's corners
// instead of packed rectangle values.
void GPUTexture2D::DrawAffineOverBackgroundXRay(const MatteDrawInputs& inputs, const DoubleRect& source,
                                                const DoubleQuad& destination, const Size& targetSize,
                                                const MatteXRay& xray,
                                                const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                                GPUContext& context) {
    DrawMatte(inputs, source, nullptr, &destination, targetSize, nullptr, &xray, &xrayTexture, context);
}

// The fullest quad form: each optional argument of DrawMatte is given except the rectangle.
void GPUTexture2D::DrawAffineOverBackgroundWithShapeXRay(
    const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleQuad& destination,
    const Size& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
    const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture, GPUContext& context) {
    DrawMatte(inputs, source, nullptr, &destination, targetSize, &shapeConstants, &xray, &xrayTexture,
              context);
}

// Finds the projective map that takes target positions to texture coordinates, evaluates it at the
// four destination corners, and draws with the results. It goes its own way instead of through
// DrawMatte, so shapes, x-ray, outlines and mirroring do not apply.
void GPUTexture2D::DrawPerspectiveOverBackground(const DoubleRect& source, const DoubleQuad& destination,
                                                 const Size& targetSize, GPUContext& context,
                                                 const MatteBackground& background) {
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    RefreshMips(context);
    BindSampler(context, 0, objects.LinearClampSampler);
    BindSampler(context, 1, objects.LinearClampSampler);
    const double w = width_;
    const double h = height_;
    TexturedQuad quad;
    // Source positions become fractions of the texture, so x = 50 in a texture 200 wide is 0.25.
    // The vertices go top-left, bottom-left, bottom-right, top-right, which is why the destination
    // indices run 0, 3, 2, 1; each source corner must stay paired with its own destination corner.
    quad.vertices[0] = {source.left / w, source.top / h, destination[0].x, destination[0].y};
    quad.vertices[1] = {source.left / w, source.bottom / h, destination[3].x, destination[3].y};
    quad.vertices[2] = {source.right / w, source.bottom / h, destination[2].x, destination[2].y};
    quad.vertices[3] = {source.right / w, source.top / h, destination[1].x, destination[1].y};
    ProjectiveMap map;
    // A map that could not be built has no meaning to draw with.
    if (TexturedQuadMap(quad, map) == ProjectiveMapKind::Bad) {
        return;
    }
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderResource(0, texture_);
    const std::shared_ptr<GPUPixelShader> shader = hub_->BasicPixelShader(
        background.checkerboard ? "PerspectiveSrcAgainstCheckPS.cso" : "PerspectiveSrcAgainstColorPS.cso");
    std::array<DoublePoint, 4> uv{};
    std::array<double, 4> q{};
    for (std::size_t i = 0; i < 4; ++i) {
        const DoublePoint& p = destination[i];
        // The point is multiplied as a row vector (x, y, 1), so the translation sits in the third
        // row of M. The coordinates are left undivided, with q beside them: dividing at the
        // corners would make the interpolation affine and lose the perspective.
        uv[i] = {p.x * map.M[0][0] + p.y * map.M[1][0] + map.M[2][0],
                 p.x * map.M[0][1] + p.y * map.M[1][1] + map.M[2][1]};
        q[i] = p.x * map.M[0][2] + p.y * map.M[1][2] + map.M[2][2];
    }
    // The perspective matte shaders read the background from the matte block, as
    // the other matte shaders do.
    MatteDrawInputs inputs;
    // Only the background is set; the other inputs keep their defaults.
    inputs.background = background;
    const MatteInputs block =
        Inputs(inputs, MatteOutline{}, GetSize(), targetSize, destination, GPUPixelFormatValueRange(format_),
               colorSpace_, MatteXRay{}, premultiplied_);
    dc.SetPixelShaderConstantBuffer(0, PrepareMatte(*hub_, background, block, context)->GetBuffer());
    if (!background.checkerboard) {
        // The device remembers the size last written to the shared buffer, so repeated draws of
        // equally large textures skip the write. Other code that writes this buffer must keep the
        // remembered size in step.
        if (hub_->Device().PerspectiveDrawTextureSize()[0] != w ||
            hub_->Device().PerspectiveDrawTextureSize()[1] != h) {
            // The whole 64-byte block: the width and height, then zeros.
            const std::array<float, 16> size{static_cast<float>(w), static_cast<float>(h)};
            objects.ConstantBuffer64D->SetContents(size.data(), sizeof size, context);
            // Recorded after the write, so a write that throws leaves the old size in place and
            // the next draw tries again.
            hub_->Device().SetPerspectiveDrawTextureSize({w, h});
        }
        dc.SetPixelShaderConstantBuffer(1, objects.ConstantBuffer64D->GetBuffer());
    }
    if (shader) {
        dc.SetPixelShader(shader->GetShader());
        hub_->DrawPerspectiveQuad(uv, q, destination, targetSize, context);
    }
    UnbindPixelStage(context, 4, 2);
}

}  // namespace tamborelle
