// The three edge-smoothing passes over a fill's colour mask.
#include "layers/SmoothColorMask.h"

#include <array>

#include "core/color/RGBColorSpace.h"
#include "core/color/TRGBColor.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/TextureDrawState.h"

namespace tamborelle {

namespace {

// An intermediate of the passes: the colour mask's size and format, linear, cleared to
// opaque black (pixels without an edge keep it; only red and green are read).
std::shared_ptr<GPUTexture2D> Intermediate(const GPUTexture2D& like, GPUContext& context,
                                           const std::shared_ptr<GPUResources>& hub) {
    auto texture =
        GPUTexture2D::MakeRenderable(like.Width(), like.Height(), like.Format(), 1, RGBColorSpace{}, hub);
    texture->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 1.0f, context);
    return texture;
}

}  // namespace

std::shared_ptr<GPUTexture2D> SmoothColorMask(const GPUTexture2D& alphaMask,
                                              const std::shared_ptr<GPUTexture2D>& colorMask,
                                              GPUContext& context, const std::shared_ptr<GPUResources>& hub) {
    // The tests run left to right, so hub is known to be set before its device is asked for, and
    // the device objects are known to exist before they are dereferenced below.
    if (!colorMask || !hub || !hub->Device().DeviceObjects()) {
        return nullptr;
    }
    GPUDeviceResources& objects = *hub->Device().DeviceObjects();
    const auto edgeShader = hub->BasicPixelShader("SMAAMatteEdgeDetectionDX10PS.cso");
    const auto weightShader = hub->BasicPixelShader("SMAABlendingWeightCalculationDX10PS.cso");
    const auto blendShader = hub->BasicPixelShader("SMAANeighborBlendingDX10PS.cso");
    // Everything the passes need is checked before a texture is made or the context is touched, so
    // a null return leaves the caller's drawing state as it was.
    if (!edgeShader || !weightShader || !blendShader || !objects.SMAAAreaTexture ||
        !objects.SMAASearchTexture || !objects.LinearClampSampler || !objects.PointClampSampler) {
        return nullptr;
    }
    const std::uint32_t width = colorMask->Width();
    const std::uint32_t height = colorMask->Height();
    const GPUTexture2D::Size size = colorMask->GetSize();
    // The same rectangle serves as source and destination in all three passes, so one texel maps
    // to one pixel. It comes from the colour mask alone, which is why alphaMask has to have the
    // same size.
    const DoubleRect whole{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};

    const auto edges = Intermediate(*colorMask, context, hub);
    const auto weights = Intermediate(*colorMask, context, hub);
    auto smoothed =
        GPUTexture2D::MakeForImage(width, height, colorMask->Format(), false, colorMask->ColorSpace(), hub);

    const SMAAMetricsBlock metrics = MakeSMAAMetricsBlock(width, height);
    const auto metricsBuffer = GPUShaderConstantBuffer::Create(sizeof metrics, hub->Device());
    metricsBuffer->WriteContents(&metrics, sizeof metrics, context);

    // Both objects act through their lifetime: they must exist before the first pass changes the
    // target, and they put the caller's state back when the function is left, by an exception too.
    RenderTargetStateSaver savedTargets(context);
    BlendStateScope noBlending(context);
    BindVertexIdentity(hub->Device(), context);
    BindPixelConstants(context, 0, metricsBuffer);
    std::shared_ptr<GPUVertexBuffer> vertices;
    // Sets the target, then the shader, then draws the full quad. Textures and samplers are
    // whatever is bound at the call, so each pass binds its inputs first.
    const auto pass = [&](const GPUTexture2D& target, const GPUPixelShader& shader) {
        context.SetRenderTarget(target.GetTexture(), static_cast<int>(width), static_cast<int>(height));
        BindPixelShader(context, shader);
        hub->DrawQuad(whole, whole, size, size, context, &vertices);
    };

    // Each slot is sampled through the sampler of the same number, so the slots that the
    // passes read between texels get the linear sampler.
    BindPixelTexture(context, 0, alphaMask);
    BindSampler(context, 0, objects.PointClampSampler);
    pass(*edges, *edgeShader);

    // The edges turn from output into input. By the time the quad is drawn, pass has made weights
    // the target, so the texture being sampled is not the one being written.
    BindPixelTexture(context, 0, *edges);
    BindPixelTexture(context, 1, objects.SMAASearchTexture);
    BindPixelTexture(context, 2, objects.SMAAAreaTexture);
    // This also replaces the point sampler that the edge pass left on slot 0.
    for (std::uint32_t slot = 0; slot < 3; ++slot) {
        BindSampler(context, slot, objects.LinearClampSampler);
    }
    pass(*weights, *weightShader);

    // The last pass reads two textures only, so the area texture is taken off slot 2. Slot 0 keeps
    // the linear sampler from the loop, while slot 1 goes back to point sampling for the weights.
    BindPixelTexture(context, 2, nullptr);
    BindPixelTexture(context, 0, *colorMask);
    BindPixelTexture(context, 1, *weights);
    BindSampler(context, 1, objects.PointClampSampler);
    pass(*smoothed, *blendShader);

    // The intermediates are released on return, so the pixel stage is cleared before that.
    UnbindPixelStage(context, 4, 1);
    context.ClearPixelShaderSamplers(4);
    return smoothed;
}

}  // namespace tamborelle
