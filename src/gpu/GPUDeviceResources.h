// The shared device objects every drawing path uses beside the shaders: the samplers,
// the hub's constant buffers and the 256-entry lookup tables, remade with every device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gpu/GPUConstantPreparation.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture1D.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/GPUTransientTextures.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/gl/GLDescriptors.h"
#include "platform/gl/GLTexture.h"

namespace tamborelle {

class GPUResources;

struct GPUDeviceResources {
    std::shared_ptr<GPUTextureSampler> PointClampSampler, LinearClampSampler, LinearWrapSampler,
        LinearBorderSampler, LinearMipPointClampSampler, SecondLinearClampSampler;

    // 256 texels of one 8-bit channel each, falling from full to 0.
    std::shared_ptr<GPUTexture1D> ProfileTextureA, ProfileTextureB, ProfileTextureC, ProfileTextureD,
        ProfileTextureE;
    std::array<double, 2> ProfileTextureBSizeAndScale{256.0, 1.0};
    std::array<double, 2> ProfileTextureESizeAndScale{256.0, 1.0};

    // The antialiasing passes' lookup tables: area (160 x 560, two 8-bit channels) and
    // search (64 x 16, one 8-bit channel).
    std::shared_ptr<platform::GLTexture> SMAAAreaTexture, SMAASearchTexture;

    std::shared_ptr<GPUShaderConstantBuffer> IdentityMatrixConstants, ViewMatrixConstants, ConstantBuffer64A,
        RoundRectConstants, ConstantBuffer64B, MatteOverCheckConstants, MatteOverColorConstants,
        TextureCopyConstants, MaskConstants, ConstantBuffer192, ConstantBuffer64C, GreenColorConstants,
        BlueColorConstants, WhiteColorConstants, BlackColorConstants, ColorConstants, SelectorConstants0,
        SelectorConstants1, SelectorConstants2, SelectorConstants7, SelectorConstants9, SelectorConstants5,
        PairConstants00, PairConstants10, PairConstants11, ConstantBuffer64D, StripeConstants,
        ShapeMaskConstants;

    // The last blocks written into the dynamic buffers above.
    GPUConstantCaches Caches;

    // Solid brushes of the 2D layer (made on every device, capable or not).
    platform::Canvas2DBrush BlackBrush = platform::Canvas2DBrush::Solid({0.0f, 0.0f, 0.0f, 1.0f});
    platform::Canvas2DBrush WhiteBrush = platform::Canvas2DBrush::Solid({1.0f, 1.0f, 1.0f, 1.0f});
    platform::Canvas2DBrush GreyBrush =
        platform::Canvas2DBrush::Solid({169.0f / 255.0f, 169.0f / 255.0f, 169.0f / 255.0f, 1.0f});
    platform::Canvas2DBrush TranslucentGreyBrush = GreyBrush;
    platform::Canvas2DBrush InterfaceColorBrush;

    // Page-sized scratch textures reused across edits (dropped with the device).
    GPUTransientTextures TransientTextures;
};

// The five lookup tables' bytes (A to C are the package's look; D is 255 - i; E is
// sampled from its 1024-entry curve).
std::array<std::uint8_t, 256> ProfileTableBytes(char table);
// The table a brush shape's profile number (0 Linear, 1 Pointy, 2 Gaussian,
// 3 Dull, 4 Medium) draws with; any other number draws like 2.
char ProfileTableOf(std::int32_t profile);
// The curve behind table E: 1.0 at entry 0 falling to 0.0 at entry 1023.
float ProfileCurveE(std::size_t entry);

// Premultiplied "over": one for the source, one minus its alpha for what is there.
platform::GLBlendDesc PremultipliedOverBlendDesc();
// Each channel keeps the larger of source and target ("max" on colour and alpha).
platform::GLBlendDesc LargerValueBlendDesc();

// Pipeline states, quad buffers, the basic shaders, samplers, lookup tables and constant
// buffers of a new device, into the hub; on a device that cannot draw with shaders only
// the launch state's GPU-ready flag is cleared.
void CreateDeviceDependentResources(GPUResources& hub, bool reloading);
// Drops the objects above and every loaded shader.
void ReleaseDeviceDependentResources(GPUResources& hub);

}  // namespace tamborelle
