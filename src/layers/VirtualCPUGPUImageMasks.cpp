// Selection mask edits of an image: marquee shapes and lasso fills rendered into a
// one-channel mask on the GPU, alone or merged with the mask as it was before.
#include <algorithm>

#include "gpu/GPUConstantPreparation.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUPolyCurve.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/canvas2d/Canvas2DTypes.h"

namespace tamborelle {

namespace {

constexpr GPUPixelFormat kR8Format = 10;
constexpr std::int32_t kPolygonCurve = 4;

}  // namespace

bool VirtualCPUGPUImage::IsAMatteFormat(GPUPixelFormat format) {
    return format == 10 || format == 11 || format == 13 || format == 14 || format == 15;
}

bool VirtualCPUGPUImage::DrawMaskEdit(const char* name, const std::shared_ptr<GPUPixelShader>& shader,
                                      const std::shared_ptr<GPUTexture2D>& source,
                                      const std::shared_ptr<GPUTexture2D>& previous,
                                      const std::shared_ptr<GPUTexture2D>& preview,
                                      const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                      float value, bool shapeFlag, bool previousInverted, bool storeInverted,
                                      const std::shared_ptr<GPUContext>& context) {
    return Guarded(name, [&] {
        if (!shader || !shapeConstants) {
            return false;
        }
        InternalBlockingMakeResidentOnGPUWithStatusSetting(context);
        if (!IsResidentOnGPU() || !m_gpuTexture->HasRenderTargetView()) {
            return false;
        }
        GPUContext& gc = ContextOrImmediate(context);
        platform::GLDeviceContext& dc = gc.GetDeviceContext();
        GPUDeviceResources& objects = DrawObjects(*m_gpuResources);
        {
            RenderTargetStateSaver saved(gc);
            BlendStateScope noBlending(gc);
            if (preview && preview->HasRenderTargetView()) {
                preview->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, gc);
                gc.SetTwoRenderTargets(m_gpuTexture->GetTexture(), preview->GetTexture());
            } else {
                gc.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
            }
            BindVertexIdentity(*m_gpuResources, gc);
            const auto maskConstants = PrepareMaskConstants(*m_gpuResources, value, {0.0, 0.0}, {0.0, 0.0},
                                                            shapeFlag, previousInverted, storeInverted, gc);
            dc.SetPixelShaderConstantBuffer(0, maskConstants->GetBuffer());
            dc.SetPixelShaderConstantBuffer(1, shapeConstants->GetBuffer());
            // The lasso's coverage comes first; the old mask follows it.
            std::uint32_t slot = 0;
            for (const auto& texture : {source, previous}) {
                if (texture) {
                    dc.SetPixelShaderResource(slot, texture->GetTexture());
                    BindSampler(gc, slot, objects.PointClampSampler);
                    ++slot;
                }
            }
            dc.SetPixelShader(shader->GetShader());
            const DoubleRect whole{0.0, 0.0, static_cast<double>(m_width), static_cast<double>(m_height)};
            m_gpuResources->DrawQuad(whole, whole, m_gpuTexture->GetSize(), m_gpuTexture->GetSize(), gc,
                                     nullptr);
            UnbindPixelStage(gc, 2, 2);
            gc.ClearPixelShaderSamplers(4);
            gc.UnbindRenderTargets();
        }
        DidWriteOnGPU(false);
        return true;
    });
}

namespace {

std::shared_ptr<GPUShaderConstantBuffer> ShapeConstants(GPUResources& hub, std::int32_t kind,
                                                        const LongRect& rect, std::int32_t width,
                                                        std::int32_t height, float edgeValue,
                                                        bool rectangleFlag, GPUContext& context) {
    const DoublePoint corner1{static_cast<double>(rect.left), static_cast<double>(rect.top)};
    const DoublePoint corner2{static_cast<double>(rect.right), static_cast<double>(rect.bottom)};
    const DoublePoint centre{(corner1.x + corner2.x) * 0.5, (corner1.y + corner2.y) * 0.5};
    return PrepareShapeMaskConstants(hub, kind, centre, corner1, corner2,
                                     {static_cast<double>(width), static_cast<double>(height)}, {0.0, 0.0},
                                     1.0f, edgeValue, 0.0f, rectangleFlag, context);
}

// The curve filled into a page-size coverage texture; null when it cannot be made.
std::shared_ptr<GPUTexture2D> FillLasso(std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                        std::int32_t width, std::int32_t height, LongRect& rect,
                                        const std::shared_ptr<GPUResources>& hub, GPUContext& context) {
    const std::shared_ptr<GPUPolyCurve> curve = curveKind == kPolygonCurve
                                                    ? GPUPolyCurve::MakeFromPolyline(points, true)
                                                    : GPUPolyCurve::MakeSmoothClosed(points);
    platform::Canvas2DPixelBuffer coverage =
        platform::Canvas2DPixelBuffer::Make(width, height, platform::Canvas2DPixelFormat::A8);
    if (!curve || coverage.pixels.empty()) {
        return nullptr;
    }
    curve->FillIntoTexture(coverage, rect);
    auto texture =
        GPUTexture2D::MakeForImage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                   kR8Format, false, RGBColorSpace{}, hub);
    const platform::GLBox box{0, 0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              1};
    context.GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, coverage.pixels.data(),
                                                 static_cast<std::uint64_t>(coverage.stride), 0);
    return texture;
}

}  // namespace

bool VirtualCPUGPUImage::RenderShapeToGPUMask(std::int32_t shapeKind, const LongRect& rect, float value,
                                              float edgeValue, bool storeInverted, bool rectangleFlag,
                                              const std::shared_ptr<GPUContext>& context) {
    if (!IsAMatteFormat(m_format) || !m_gpuResources) {
        return false;
    }
    GPUContext& gc = ContextOrImmediate(context);
    return DrawMaskEdit(
        "RenderShapeToGPUMask", m_gpuResources->ShapeIntoMaskShader(0), nullptr, nullptr, nullptr,
        ShapeConstants(*m_gpuResources, shapeKind, rect, m_width, m_height, edgeValue, rectangleFlag, gc),
        value, false, false, storeInverted, context);
}

bool VirtualCPUGPUImage::MergeShapeToGPUMask(const std::shared_ptr<GPUTexture2D>& previous,
                                             const std::shared_ptr<GPUTexture2D>& preview,
                                             std::int32_t shapeKind, const LongRect& rect, float value,
                                             float edgeValue, bool shapeFlag, bool previousInverted,
                                             bool storeInverted, bool rectangleFlag, std::int32_t mode,
                                             const std::shared_ptr<GPUContext>& context) {
    if (!IsAMatteFormat(m_format) || !m_gpuResources || !previous) {
        return false;
    }
    GPUContext& gc = ContextOrImmediate(context);
    return DrawMaskEdit(
        "MergeShapeToGPUMask", m_gpuResources->ShapeIntoMaskShader(mode), nullptr, previous, preview,
        ShapeConstants(*m_gpuResources, shapeKind, rect, m_width, m_height, edgeValue, rectangleFlag, gc),
        value, shapeFlag, previousInverted, storeInverted, context);
}

bool VirtualCPUGPUImage::RenderShapeToGPUMask(std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                              LongRect& rect, float value, bool storeInverted,
                                              const std::shared_ptr<GPUContext>& context) {
    if (!IsAMatteFormat(m_format) || !m_gpuResources) {
        return false;
    }
    GPUContext& gc = ContextOrImmediate(context);
    const auto coverage = FillLasso(curveKind, points, m_width, m_height, rect, m_gpuResources, gc);
    if (!coverage) {
        return false;
    }
    return DrawMaskEdit("RenderShapeToGPUMask", m_gpuResources->MaskFromAlphaShader(0), coverage, nullptr,
                        nullptr, ShapeConstants(*m_gpuResources, 0, rect, m_width, m_height, 0.0f, false, gc),
                        value, false, false, storeInverted, context);
}

bool VirtualCPUGPUImage::MergeShapeToGPUMask(const std::shared_ptr<GPUTexture2D>& previous,
                                             const std::shared_ptr<GPUTexture2D>& preview,
                                             std::int32_t curveKind, const std::vector<DoublePoint>& points,
                                             LongRect& rect, float value, bool shapeFlag,
                                             bool previousInverted, bool storeInverted, std::int32_t mode,
                                             const std::shared_ptr<GPUContext>& context) {
    if (!IsAMatteFormat(m_format) || !m_gpuResources || !previous) {
        return false;
    }
    GPUContext& gc = ContextOrImmediate(context);
    const auto coverage = FillLasso(curveKind, points, m_width, m_height, rect, m_gpuResources, gc);
    if (!coverage) {
        return false;
    }
    return DrawMaskEdit("MergeShapeToGPUMask", m_gpuResources->MaskFromAlphaShader(mode), coverage, previous,
                        preview, ShapeConstants(*m_gpuResources, 0, rect, m_width, m_height, 0.0f, false, gc),
                        value, shapeFlag, previousInverted, storeInverted, context);
}

}  // namespace tamborelle
