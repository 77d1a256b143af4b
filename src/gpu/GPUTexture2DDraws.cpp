// Copies between textures (direct or through a shader, clipped to both) and the
// plain draws of a texture into the bound target: rectangles, quadrilaterals with
// or without perspective, dimmed or with a substituted colour.
#include <algorithm>
#include <array>
#include <optional>

#include "core/files/TamborelleExceptions.h"
#include "core/geometry/ProjectiveMap.h"
#include "core/image/ImageFormatTables.h"
#include "gpu/GPUConstantPreparation.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/TextureDrawState.h"
#include "platform/gl/GLDeviceContext.h"

namespace tamborelle {
namespace {

// Moves the source rect into the source texture and the destination point with it,
// then cuts both to the destination texture. False when nothing is left.
bool ClipRegion(std::int64_t sourceWidth, std::int64_t sourceHeight, std::int64_t width, std::int64_t height,
                LongPoint& point, LongRect& source) {
    if (source.IsEmpty()) {
        return false;
    }
    const bool inside = source.left >= 0 && source.right - 1 < sourceWidth && source.top >= 0 &&
                        source.bottom - 1 < sourceHeight;
    if (!inside) {
        const LongRect before = source;
        source.left = std::max<std::int32_t>(source.left, 0);
        source.top = std::max<std::int32_t>(source.top, 0);
        source.right = static_cast<std::int32_t>(std::min<std::int64_t>(source.right, sourceWidth));
        source.bottom = static_cast<std::int32_t>(std::min<std::int64_t>(source.bottom, sourceHeight));
        if (source.IsEmpty()) {
            return false;
        }
        point.x += source.left - before.left;
        point.y += source.top - before.top;
    }
    const std::int64_t dx = std::int64_t{point.x} - source.left;
    const std::int64_t dy = std::int64_t{point.y} - source.top;
    std::int64_t left = point.x;
    std::int64_t top = point.y;
    std::int64_t right = left + source.Width();
    std::int64_t bottom = top + source.Height();
    if (left < 0 || top < 0 || right > width || bottom > height) {
        left = std::max<std::int64_t>(left, 0);
        top = std::max<std::int64_t>(top, 0);
        right = std::min(right, width);
        bottom = std::min(bottom, height);
        if (left >= right || top >= bottom) {
            return false;
        }
        source = {static_cast<std::int32_t>(left - dx), static_cast<std::int32_t>(top - dy),
                  static_cast<std::int32_t>(right - dx), static_cast<std::int32_t>(bottom - dy)};
        point = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)};
    }
    return !source.IsEmpty();
}

// The copy-constant block converting from one colour space's curve into another's.
std::shared_ptr<GPUShaderConstantBuffer> CopyConstants(GPUResources& hub, const RGBColorSpace& source,
                                                       const RGBColorSpace& destination,
                                                       GPUContext& context) {
    return PrepareTextureCopyConstants(
        hub.Device(), source, static_cast<std::uint32_t>(ShaderCurveModeForTransferKind(source.kind)),
        destination, static_cast<std::uint32_t>(ShaderCurveModeForTransferKind(destination.kind)), context);
}

// The interpolation-kind block of CopyAffine: 0 for kind 0, the kind's own for 2, 5, 7
// and 9, 1 for every other kind.
const std::shared_ptr<GPUShaderConstantBuffer>& SelectorConstants(const GPUDeviceResources& r,
                                                                  std::int32_t kind) {
    switch (kind) {
        case 0:
            return r.SelectorConstants0;
        case 2:
            return r.SelectorConstants2;
        case 5:
            return r.SelectorConstants5;
        case 7:
            return r.SelectorConstants7;
        case 9:
            return r.SelectorConstants9;
        default:
            return r.SelectorConstants1;
    }
}

// Flip swaps the source rectangle's left and right, or top and bottom.
std::array<DoublePoint, 2> FlippedCorners(const DoubleRect& source, bool flipHorizontally,
                                          bool flipVertically) {
    DoublePoint p0{source.left, source.top};
    DoublePoint p1{source.right, source.bottom};
    if (flipHorizontally) {
        std::swap(p0.x, p1.x);
    }
    if (flipVertically) {
        std::swap(p0.y, p1.y);
    }
    return {p0, p1};
}

DoubleRect ToDouble(const LongRect& r) {
    return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
            static_cast<double>(r.bottom)};
}

}  // namespace

void GPUTexture2D::CopyRegionFrom(const std::shared_ptr<GPUTexture2D>& source, LongPoint destination,
                                  LongRect sourceRect, GPUContext& context) {
    if (!source || !ClipRegion(source->width_, source->height_, width_, height_, destination, sourceRect)) {
        return;
    }
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    // A staging texture cannot be drawn into, and read-back needs its bytes as they are.
    if (source->dxgiFormat_ == dxgiFormat_ && source->format_ == format_ &&
        (TransferCurvesEqual(source->colorSpace_, colorSpace_) || texture_->IsStaging())) {
        const platform::GLBox box{
            static_cast<std::uint32_t>(sourceRect.left),  static_cast<std::uint32_t>(sourceRect.top),    0,
            static_cast<std::uint32_t>(sourceRect.right), static_cast<std::uint32_t>(sourceRect.bottom), 1};
        dc.CopySubresourceRegion(texture_, 0, static_cast<std::uint32_t>(destination.x),
                                 static_cast<std::uint32_t>(destination.y), source->texture_, 0, &box);
        if (hasMips_ != 0) {
            dc.GenerateMips(texture_);
            mipsStale_ = 0;
        }
        return;
    }
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    const std::shared_ptr<GPUPixelShader> shader = hub_->BasicPixelShader("SimpleCopyPS.cso");
    if (!shader || !renderView_) {
        return;
    }
    RenderTargetStateSaver saved(context);
    // A copy replaces pixels: whatever blending the caller had bound is set aside.
    BlendStateScope noBlending(context);
    context.SetRenderTarget(texture_, static_cast<int>(width_), static_cast<int>(height_));
    BindVertexIdentity(hub_->Device(), context);
    BindSampler(context, 0, objects.PointClampSampler);
    dc.SetPixelShaderResource(0, source->texture_);
    dc.SetPixelShader(shader->GetShader());
    const DoubleRect to{static_cast<double>(destination.x), static_cast<double>(destination.y),
                        static_cast<double>(destination.x) + static_cast<double>(sourceRect.Width()),
                        static_cast<double>(destination.y) + static_cast<double>(sourceRect.Height())};
    hub_->DrawQuad(ToDouble(sourceRect), to, source->GetSize(), GetSize(), context, &quadVertexBuffer_);
    if (hasMips_ != 0) {
        dc.GenerateMips(texture_);
        mipsStale_ = 0;
    }
    UnbindPixelStage(context, 4, 0);
}

void GPUTexture2D::ShaderRegionCopy(ShaderCopy kind, const std::shared_ptr<GPUTexture2D>& source,
                                    const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch,
                                    LongPoint destination, LongRect sourceRect, GPUContext& context) {
    if (!source || !ClipRegion(source->width_, source->height_, width_, height_, destination, sourceRect)) {
        return;
    }
    const char* file = kind == ShaderCopy::Premultiply ? "PremultipliedCopyDX10.cso"
                       : kind == ShaderCopy::EraseMask ? "EraseSelectionMaskFromStraightDX10.cso"
                                                       : "MultiplyUnweightedRGBAWithMaskDX10PS.cso";
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    const std::shared_ptr<GPUPixelShader> shader = hub_->BasicPixelShader(file);
    if (!shader || !renderView_) {
        return;
    }
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    RenderTargetStateSaver saved(context);
    BlendStateScope noBlending(context);
    context.SetRenderTarget(texture_, static_cast<int>(width_), static_cast<int>(height_));
    BindVertexIdentity(hub_->Device(), context);
    BindSampler(context, 0, objects.PointClampSampler);
    dc.SetPixelShaderResource(0, source->texture_);
    if (kind != ShaderCopy::Premultiply) {
        if (mask) {
            dc.SetPixelShaderResource(4, mask->texture_);
        }
        BindSampler(context, 4, objects.PointClampSampler);
        const bool eleven = kind == ShaderCopy::EraseMask ? !maskSwitch : maskSwitch;
        dc.SetPixelShaderConstantBuffer(
            4, (eleven ? objects.PairConstants11 : objects.PairConstants10)->GetBuffer());
    }
    dc.SetPixelShader(shader->GetShader());
    dc.SetPixelShaderConstantBuffer(
        3, CopyConstants(*hub_, source->colorSpace_, colorSpace_, context)->GetBuffer());
    const DoubleRect to{static_cast<double>(destination.x), static_cast<double>(destination.y),
                        static_cast<double>(destination.x) + static_cast<double>(sourceRect.Width()),
                        static_cast<double>(destination.y) + static_cast<double>(sourceRect.Height())};
    hub_->DrawQuad(ToDouble(sourceRect), to, source->GetSize(), GetSize(), context, &quadVertexBuffer_);
    if (hasMips_ != 0) {
        mipsStale_ = 1;
        RefreshMips(context);
    }
    if (kind == ShaderCopy::Premultiply) {
        premultiplied_ = true;
    }
    UnbindPixelStage(context, kind == ShaderCopy::Premultiply ? 4 : 5,
                     kind == ShaderCopy::Premultiply ? 4 : 5);
}

void GPUTexture2D::CopyRegionPremultiplied(const std::shared_ptr<GPUTexture2D>& source, LongPoint destination,
                                           LongRect sourceRect, GPUContext& context) {
    ShaderRegionCopy(ShaderCopy::Premultiply, source, nullptr, false, destination, sourceRect, context);
}

void GPUTexture2D::CopyRegionErasingMask(const std::shared_ptr<GPUTexture2D>& source,
                                         const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch,
                                         LongPoint destination, LongRect sourceRect, GPUContext& context) {
    ShaderRegionCopy(ShaderCopy::EraseMask, source, mask, maskSwitch, destination, sourceRect, context);
}

void GPUTexture2D::CopyRegionMultiplyingMask(const std::shared_ptr<GPUTexture2D>& source,
                                             const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch,
                                             LongPoint destination, LongRect sourceRect,
                                             GPUContext& context) {
    ShaderRegionCopy(ShaderCopy::MultiplyMask, source, mask, maskSwitch, destination, sourceRect, context);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakePremultipliedCopyOfRegion(bool promote, bool mipMapped,
                                                                          const RGBColorSpace& colorSpace,
                                                                          const LongRect& region,
                                                                          GPUContext& context) {
    GPUPixelFormat format = format_;
    if (promote && hub_->Capabilities().UseUnorm16PaintTextures() && IsEightBitColorFormat(format)) {
        format = GPUPixelFormat::RGBA16;
    }
    std::shared_ptr<GPUTexture2D> copy =
        MakeForImage(static_cast<std::uint32_t>(std::max<std::int64_t>(region.Width(), 0)),
                     static_cast<std::uint32_t>(std::max<std::int64_t>(region.Height(), 0)), format,
                     mipMapped, colorSpace, hub_);
    copy->CopyRegionPremultiplied(shared_from_this(), {0, 0}, region, context);
    return copy;
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeMaskErasedCopyOfRegion(
    const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch, const RGBColorSpace& colorSpace,
    const LongRect& region, GPUContext& context) {
    std::shared_ptr<GPUTexture2D> copy =
        MakeForImage(static_cast<std::uint32_t>(std::max<std::int64_t>(region.Width(), 0)),
                     static_cast<std::uint32_t>(std::max<std::int64_t>(region.Height(), 0)), format_, false,
                     colorSpace, hub_);
    copy->CopyRegionErasingMask(shared_from_this(), mask, maskSwitch, {0, 0}, region, context);
    return copy;
}

void GPUTexture2D::DrawToRect(const DoubleRect& source, const DoubleRect& destination, const Size& targetSize,
                              GPUContext& context, bool dimmed, bool filter) {
    const std::shared_ptr<GPUTexture2D> self = shared_from_this();
    const std::shared_ptr<GPUPixelShader> shader =
        hub_->BasicPixelShader(dimmed ? "SimpleAlphaDimmingCopy.cso" : "SimpleCopyPS.cso");
    RefreshMips(context);
    BindSampler(context, 0,
                filter ? DrawObjects(hub_->Device()).LinearBorderSampler
                       : DrawObjects(hub_->Device()).PointClampSampler);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderResource(0, self->texture_);
    if (shader) {
        dc.SetPixelShader(shader->GetShader());
        context.SetPremultipliedAlphaBlending();
        hub_->DrawQuad(source, destination, GetSize(), targetSize, context, &quadVertexBuffer_);
    }
    UnbindPixelStage(context, 4, 0);
    ResetBlending(context);
}

void GPUTexture2D::DrawWholeToRectBlended(const DoubleRect& destination, const Size& targetSize,
                                          GPUContext& context, bool dimmed, bool filter) {
    DrawToRect({0.0, 0.0, static_cast<double>(width_), static_cast<double>(height_)}, destination, targetSize,
               context, dimmed, filter);
}

void GPUTexture2D::DrawPerspective(const DoublePoint& p0, const DoublePoint& p1,
                                   const DoubleQuad& destination, const Size& targetSize, GPUContext& context,
                                   bool dimmed, bool filter) {
    RefreshMips(context);
    BindSampler(context, 0,
                filter ? DrawObjects(hub_->Device()).LinearBorderSampler
                       : DrawObjects(hub_->Device()).PointClampSampler);
    const double w = width_;
    const double h = height_;
    ProjectiveMap map;
    ProjectiveMapKind kind = ProjectiveMapKind::Affine;
    if (!dimmed) {
        TexturedQuad quad;
        quad.vertices[0] = {p0.x / w, p0.y / h, destination[0].x, destination[0].y};
        quad.vertices[1] = {p0.x / w, p1.y / h, destination[3].x, destination[3].y};
        quad.vertices[2] = {p1.x / w, p1.y / h, destination[2].x, destination[2].y};
        quad.vertices[3] = {p1.x / w, p0.y / h, destination[1].x, destination[1].y};
        kind = TexturedQuadMap(quad, map);
    }
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderResource(0, texture_);
    if (kind == ProjectiveMapKind::Projective) {
        if (const auto shader = hub_->BasicPixelShader("SimplePerspectiveCopy.cso")) {
            dc.SetPixelShader(shader->GetShader());
            std::array<DoublePoint, 4> uv{};
            std::array<double, 4> q{};
            for (std::size_t i = 0; i < 4; ++i) {
                const DoublePoint& p = destination[i];
                uv[i] = {p.x * map.M[0][0] + p.y * map.M[1][0] + map.M[2][0],
                         p.x * map.M[0][1] + p.y * map.M[1][1] + map.M[2][1]};
                q[i] = p.x * map.M[0][2] + p.y * map.M[1][2] + map.M[2][2];
            }
            hub_->DrawPerspectiveQuad(uv, q, destination, targetSize, context);
        }
    } else if (const auto shader =
                   hub_->BasicPixelShader(dimmed ? "SimpleAlphaDimmingCopy.cso" : "SimpleCopyPS.cso")) {
        dc.SetPixelShader(shader->GetShader());
        hub_->DrawQuadFromRectToQuadrilateral(p0, p1, destination, GetSize(), targetSize, context,
                                              &quadVertexBuffer_);
    }
    UnbindPixelStage(context, 4, 0);
}

void GPUTexture2D::DrawPerspectiveBlended(const DoublePoint& p0, const DoublePoint& p1,
                                          const DoubleQuad& destination, const Size& targetSize,
                                          GPUContext& context, bool dimmed, bool filter) {
    context.SetPremultipliedAlphaBlending();
    DrawPerspective(p0, p1, destination, targetSize, context, dimmed, filter);
    ResetBlending(context);
}

void GPUTexture2D::DrawWithSubstitutedColor(const DoubleRect& source, const DoubleRect& destination,
                                            const Size& targetSize, const TRGBColor& color,
                                            GPUContext& context, bool filter) {
    const std::shared_ptr<GPUTexture2D> self = shared_from_this();
    RefreshMips(context);
    context.SetPremultipliedAlphaBlending();
    BindSampler(context, 0,
                filter ? DrawObjects(hub_->Device()).LinearBorderSampler
                       : DrawObjects(hub_->Device()).PointClampSampler);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderResource(0, self->texture_);
    dc.SetPixelShaderConstantBuffer(
        0, hub_->GetColorConstantBuffer(TARGBColor(1.0f, color.red, color.green, color.blue), context)
               ->GetBuffer());
    if (const auto shader = hub_->BasicPixelShader("SubstituteColorCopyDX10.cso")) {
        dc.SetPixelShader(shader->GetShader());
        hub_->DrawQuad(source, destination, GetSize(), targetSize, context, &quadVertexBuffer_);
    }
    UnbindPixelStage(context, 4, 1);
    ResetBlending(context);
}

void GPUTexture2D::DrawAffineWithSubstitutedColor(const DoubleRect& source, const DoubleQuad& destination,
                                                  const Size& targetSize, const TRGBColor& color,
                                                  GPUContext& context) {
    RefreshMips(context);
    context.SetPremultipliedAlphaBlending();
    BindSampler(context, 0, DrawObjects(hub_->Device()).LinearBorderSampler);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderResource(0, texture_);
    dc.SetPixelShaderConstantBuffer(
        0, hub_->GetColorConstantBuffer(TARGBColor(1.0f, color.red, color.green, color.blue), context)
               ->GetBuffer());
    if (const auto shader = hub_->BasicPixelShader("SubstituteColorCopyDX10.cso")) {
        dc.SetPixelShader(shader->GetShader());
        hub_->DrawQuadFromRectToQuadrilateral({source.left, source.top}, {source.right, source.bottom},
                                              destination, GetSize(), targetSize, context,
                                              &quadVertexBuffer_);
    }
    UnbindPixelStage(context, 4, 1);
    ResetBlending(context);
}

void GPUTexture2D::CopyAffine(const DoubleRect& source, const DoubleQuad& destination, const Size& targetSize,
                              GPUContext& context, const RGBColorSpace& destinationColorSpace,
                              bool flipHorizontally, bool flipVertically, bool removePremultiplication,
                              std::int32_t interpolationKind) {
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    RefreshMips(context);
    const auto [p0, p1] = FlippedCorners(source, flipHorizontally, flipVertically);
    BindSampler(context, 0, interpolationKind == 0 ? objects.PointClampSampler : objects.LinearBorderSampler);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderConstantBuffer(1, SelectorConstants(objects, interpolationKind)->GetBuffer());
    dc.SetPixelShaderResource(0, texture_);
    dc.SetPixelShaderConstantBuffer(
        3, CopyConstants(*hub_, colorSpace_, destinationColorSpace, context)->GetBuffer());
    if (const auto shader = hub_->BasicPixelShader(removePremultiplication ? "RemovePreMulCopyDX10.cso"
                                                                           : "InterpolatedCopyDX10.cso")) {
        dc.SetPixelShader(shader->GetShader());
        hub_->DrawQuadFromRectToQuadrilateral(p0, p1, destination, GetSize(), targetSize, context,
                                              &quadVertexBuffer_);
    }
    UnbindPixelStage(context, 4, 4);
    BindSampler(context, 0, objects.PointClampSampler);
}

void GPUTexture2D::CompositeAffineOverStraight(const std::shared_ptr<GPUTexture2D>& straight,
                                               const DoubleRect& source, const DoubleQuad& destination,
                                               const Size& targetSize, GPUContext& context,
                                               const RGBColorSpace& destinationColorSpace,
                                               bool flipHorizontally, bool flipVertically, bool filter) {
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    RefreshMips(context);
    BindSampler(context, 0, filter ? objects.LinearBorderSampler : objects.PointClampSampler);
    BindSampler(context, 1, objects.PointClampSampler);
    const auto [p0, p1] = FlippedCorners(source, flipHorizontally, flipVertically);
    platform::GLDeviceContext& dc = context.GetDeviceContext();
    dc.SetPixelShaderResource(0, texture_);
    dc.SetPixelShaderResource(1, straight ? straight->texture_ : nullptr);
    dc.SetPixelShaderConstantBuffer(
        3, CopyConstants(*hub_, colorSpace_, destinationColorSpace, context)->GetBuffer());
    if (const auto shader = hub_->BasicPixelShader("CompositePremulOverStraight.cso")) {
        dc.SetPixelShader(shader->GetShader());
        hub_->DrawQuadFromRectToQuadrilateral(p0, p1, destination, GetSize(), targetSize, context,
                                              &quadVertexBuffer_);
    }
    UnbindPixelStage(context, 4, 4);
    BindSampler(context, 0, objects.PointClampSampler);
}

}  // namespace tamborelle
