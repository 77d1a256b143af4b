// The layer fill limited by the selection and the mask shape: one full-image
// draw of a fill shader over a copy of the GPU copy, or the whole-image fill
// when nothing limits it or the GPU copy is not current.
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
#include "layers/FrisketParams.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

namespace {

enum class FillWay { Atop, Over, Erase };

// Rows: atop, over, erase; columns: with the mask shape, with a selection only, neither.
constexpr const char* kFillShaders[3][3] = {
    {"FillShapeMaskAtopDX10.cso", "FillSelectionMaskAtopDX10.cso", "SolidColorAtopDX10.cso"},
    {"FillShapeMaskDX10.cso", "FillSelectionMaskDX10.cso", nullptr},
    {"EraseShapeMaskDX10.cso", "EraseSelectionMaskFromStraightDX10.cso", nullptr},
};

// Empties the pixel-stage slots the fill used, also when a GPU call throws.
struct FillSlotsCleared {
    GPUContext& context;
    ~FillSlotsCleared() {
        UnbindPixelStage(context, 5, 5);
        context.ClearPixelShaderSamplers(5);
    }
};

}  // namespace

bool VirtualCPUGPUImage::FillWithColorMasked(const TRGBColor& color, float alpha, bool useShape,
                                             bool preserveTransparency,
                                             const std::shared_ptr<SelectionMask>& selectionMask,
                                             const FrisketParams& frisketParams,
                                             const StencilParams& stencilParams,
                                             const std::shared_ptr<GPUContext>& context) {
    const bool gpuCurrent = m_gpuTexture != nullptr && Holds(Residency::GPU);
    const bool atop = preserveTransparency && !m_isOpaque;
    if (atop && !gpuCurrent) {
        return false;  // the alpha to keep is not where the draw could read it
    }
    if (!atop && !(gpuCurrent && (useShape || selectionMask))) {
        InternalFillWithColor(color, alpha, context);
        return true;
    }
    const FillWay way = atop ? FillWay::Atop : alpha != 0.0f ? FillWay::Over : FillWay::Erase;
    const int column = useShape ? 0 : selectionMask ? 1 : 2;
    const std::shared_ptr<GPUPixelShader> shader =
        m_gpuResources->BasicPixelShader(kFillShaders[static_cast<int>(way)][column]);
    if (!shader) {
        return false;  // shaders still loading: the caller's fill has no effect
    }
    GPUContext& gc = ContextOrImmediate(context);
    const TARGBColor premultiplied(alpha, color.red * alpha, color.green * alpha, color.blue * alpha);

    std::shared_ptr<GPUShaderConstantBuffer> shapeConstants;
    if (useShape) {
        FrisketShapeGeometry blocks[3];
        for (FrisketShapeGeometry& block : blocks) {
            block.Clear();
        }
        bool changed = false;
        if (!frisketParams.BuildShapeConstants(stencilParams, blocks[0], blocks[1],
                                               {static_cast<double>(m_width), static_cast<double>(m_height)},
                                               premultiplied, changed)) {
            // No active shape to limit the fill: filling the whole layer instead would
            // paint where the user did not ask, so nothing is filled.
            return false;
        }
        shapeConstants = GPUShaderConstantBuffer::CreateImmutable(FrisketShapeGeometry::kBytes, &blocks[0],
                                                                  m_gpuResources->Device());
    }

    std::shared_ptr<GPUTexture2D> maskTexture;
    bool maskInverted = false;
    if (selectionMask) {
        std::shared_ptr<VirtualCPUGPUImage> maskImage;
        {
            std::lock_guard maskLock(selectionMask->Mutex());
            maskImage = selectionMask->MaskImage();
            maskInverted = selectionMask->IsInverted();
        }
        if (maskImage && maskImage->BlockingWillWriteOnGPU(context)) {
            maskTexture = maskImage->GPUTexture();
        }
        if (!maskTexture) {
            return false;  // an unbound mask would read as no selection and fill everywhere
        }
    }

    const std::shared_ptr<GPUTexture2D> copy = GPUTexture2D::MakeRenderable(
        static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height), m_format, 1, m_colorSpace,
        m_gpuResources);
    copy->CopyRegionFrom(m_gpuTexture, LongPoint{0, 0}, LongRect{0, 0, m_width, m_height}, gc);

    GPUDeviceResources& objects = DrawObjects(m_gpuResources->Device());
    {
        RenderTargetStateSaver saved(gc);
        BlendStateScope noBlending(gc);
        FillSlotsCleared cleared{gc};
        gc.SetRenderTarget(m_gpuTexture->GetTexture(), m_width, m_height);
        BindVertexIdentity(m_gpuResources->Device(), gc);
        BindPixelTexture(gc, 0, *copy);
        BindSampler(gc, 0, objects.PointClampSampler);
        const auto curve = static_cast<std::uint32_t>(ShaderCurveModeForTransferKind(m_colorSpace.kind));
        BindPixelConstants(gc, 3,
                           PrepareTextureCopyConstants(m_gpuResources->Device(), m_colorSpace, curve,
                                                       m_colorSpace, curve, gc));
        // Block at slot 4: {has selection, inverted}.
        BindPixelConstants(gc, 4,
                           !maskTexture   ? objects.PairConstants00
                           : maskInverted ? objects.PairConstants11
                                          : objects.PairConstants10);
        if (maskTexture) {
            BindPixelTexture(gc, 4, *maskTexture);
            BindSampler(gc, 4, objects.PointClampSampler);
        }
        if (shapeConstants) {
            BindPixelConstants(gc, 2, shapeConstants);
        } else {
            BindPixelConstants(gc, 0, m_gpuResources->GetColorConstantBuffer(premultiplied, gc));
        }
        BindPixelShader(gc, *shader);
        const DoubleRect whole{0.0, 0.0, static_cast<double>(m_width), static_cast<double>(m_height)};
        m_gpuResources->DrawQuad(whole, whole, m_gpuTexture->GetSize(), m_gpuTexture->GetSize(), gc);
    }
    if (way == FillWay::Erase) {
        m_isOpaque = false;  // an opaque layer has holes now
    }
    DidWriteOnGPU(false);
    return true;
}

}  // namespace tamborelle
