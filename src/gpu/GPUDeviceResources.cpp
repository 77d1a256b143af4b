// Making the shared device objects: states, quad buffers, shaders, samplers, lookup
// tables and constant buffers, in the order drawing code relies on.
#include "gpu/GPUDeviceResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "core/system/AppLaunchState.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/SMAALookupTables.h"
#include "gpu/ShaderCatalogue.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"

namespace tamborelle {

namespace {

// Tables A to C fall through these values at indices 0, 16, 32, 64, 96, 128, 160, 192,
// 224, 240 and 255, and linearly between them.
constexpr std::array<int, 11> kTellingIndices{0, 16, 32, 64, 96, 128, 160, 192, 224, 240, 255};
// Tables A to C hold one value for each entry of kTellingIndices, in the same order, so the arrays
// must change together. At index 128, the sixth entry, A has 157, B has 80 and C has 150.
constexpr std::array<int, 11> kTableA{255, 251, 241, 217, 189, 157, 121, 83, 43, 21, 0};
constexpr std::array<int, 11> kTableB{252, 233, 213, 165, 121, 80, 46, 21, 5, 2, 0};
constexpr std::array<int, 11> kTableC{255, 251, 246, 228, 195, 150, 100, 51, 14, 4, 0};

// The curve behind table E runs through these (entry, value) points, linearly between.
constexpr std::array<std::pair<int, float>, 11> kCurveE{{{0, 1.0f},
                                                         {64, 248.0f / 255.0f},
                                                         {128, 230.0f / 255.0f},
                                                         {256, 0.674662f},
                                                         {384, 106.0f / 255.0f},
                                                         {512, 0.209613f},
                                                         {640, 22.0f / 255.0f},
                                                         {768, 0.029877f},
                                                         {896, 2.0f / 255.0f},
                                                         {960, 1.0f / 255.0f},
                                                         {1023, 0.0f}}};

// Fills all 256 bytes segment by segment. Neighbouring segments share an end point, which is
// written twice with the same value. In table A, index 8 lies halfway between 0 and 16, so it
// becomes 255 + 0.5 * (251 - 255) = 253. The indices must rise strictly, or the division by i1 -
// i0 would fail, and must run from 0 to 255 to leave no gaps.
std::array<std::uint8_t, 256> Interpolated(const std::array<int, 11>& values) {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t k = 0; k + 1 < kTellingIndices.size(); ++k) {
        const int i0 = kTellingIndices[k], i1 = kTellingIndices[k + 1];
        for (int i = i0; i <= i1; ++i) {
            const double t = static_cast<double>(i - i0) / (i1 - i0);
            bytes[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(std::lround(values[k] + t * (values[k + 1] - values[k])));
        }
    }
    return bytes;
}

std::shared_ptr<GPUTexture1D> LookupTable(GPUResources& hub, const std::array<std::uint8_t, 256>& bytes) {
    std::shared_ptr<GPUTexture1D> table = GPUTexture1D::MakeDefault();
    table->CreateLookupTable256(hub.Device(), bytes.data());
    return table;
}

// Makes a single-level texture whose contents are given at creation, since an immutable texture
// cannot be filled later. The bytes must cover rowPitch times height, where rowPitch is the length
// of one row in bytes, not in texels.
std::shared_ptr<platform::GLTexture> LookupTable2D(GPUResources& hub, const std::vector<std::uint8_t>& bytes,
                                                   std::int32_t width, std::int32_t height,
                                                   std::int32_t format, std::int32_t rowPitch) {
    platform::GLTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.usage = platform::GLUsage::Immutable;
    const auto pitch = static_cast<std::uint64_t>(rowPitch);
    const platform::GLSubresourceData level{bytes.data(), pitch, pitch * static_cast<std::uint64_t>(height)};
    return hub.Device().D3DDevice()->CreateTexture(desc, std::span(&level, 1));
}

// One filter serves both minification and magnification, and one address mode all three axes. The
// border colour matters only in Border mode, where reads outside the texture give transparent
// black.
platform::GLSamplerDesc Sampler(platform::GLFilter minMag, platform::GLFilter mip,
                                platform::GLAddressMode mode) {
    platform::GLSamplerDesc d;
    d.minFilter = d.magFilter = minMag;
    d.mipFilter = mip;
    d.addressU = d.addressV = d.addressW = mode;
    d.maxAnisotropy = 0;
    d.comparison = platform::GLComparison::Never;
    d.borderColor = {0, 0, 0, 0};
    d.minLod = 0.0f;
    // No upper limit on the mip level, so a texture's whole chain can be used.
    d.maxLod = std::numeric_limits<float>::max();
    return d;
}

// Copies the values to the front of a zeroed 64-byte block, so a four-float colour fills 16 bytes
// and the other 48 stay 0. The array must not exceed 64 bytes, because the copy is not bounded by
// the block.
template <typename T, std::size_t N>
std::shared_ptr<GPUShaderConstantBuffer> Immutable64(GPUResources& hub, const std::array<T, N>& values) {
    std::array<std::uint8_t, 64> bytes{};
    std::memcpy(bytes.data(), values.data(), sizeof(T) * N);
    return GPUShaderConstantBuffer::CreateImmutable(64, bytes.data(), hub.Device());
}

// Fills the constant-buffer fields of r. Fixed values go into immutable buffers, and those
// rewritten while drawing are dynamic. Sizes are in bytes and multiples of 16, the size of one
// four-component shader constant.
void CreateConstantBuffers(GPUResources& hub, GPUDeviceResources& r) {
    auto dynamic = [&hub](std::int32_t size) { return GPUShaderConstantBuffer::Create(size, hub.Device()); };
    r.IdentityMatrixConstants =
        Immutable64(hub, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    r.ViewMatrixConstants = dynamic(64);
    {
        // Binding goes through the context, which is current on this thread only while the GPU
        // mutex is held. The identity matrix becomes the initial content of vertex slot 0.
        std::lock_guard lock(hub.Device().GPUMutex());
        hub.Device().D3DContext()->SetVertexShaderConstantBuffer(0, r.IdentityMatrixConstants->GetBuffer());
    }
    r.ConstantBuffer64A = dynamic(64);
    r.RoundRectConstants = dynamic(64);
    r.ConstantBuffer64B = dynamic(64);
    r.MatteOverCheckConstants = dynamic(320);
    r.MatteOverColorConstants = dynamic(320);
    r.TextureCopyConstants = dynamic(64);
    r.MaskConstants = dynamic(64);
    r.ConstantBuffer192 = dynamic(192);
    r.ConstantBuffer64C = dynamic(64);
    r.GreenColorConstants = Immutable64(hub, std::array<float, 4>{0, 1, 0, 1});
    r.BlueColorConstants = Immutable64(hub, std::array<float, 4>{0, 0, 1, 1});
    r.WhiteColorConstants = Immutable64(hub, std::array<float, 4>{1, 1, 1, 1});
    r.BlackColorConstants = Immutable64(hub, std::array<float, 4>{0, 0, 0, 1});
    r.ColorConstants = dynamic(64);
    // Gives the dynamic colour buffer a known start, opaque black in the first four floats and
    // zeros after, and records the same colour in the cache. Buffer and cache have to change
    // together, or a later comparison with LastColor could skip a write that is needed.
    if (hub.Device().ImmediateContext()) {
        const std::array<float, 16> black{0, 0, 0, 1};
        std::lock_guard lock(hub.Device().GPUMutex());
        r.ColorConstants->SetContents(black.data(), sizeof(black), *hub.Device().ImmediateContext());
        // The cache holds what the buffer holds, alpha included, so that a request for
        // transparent black is not answered with this opaque black.
        r.Caches.LastColor = TARGBColor(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Each selector block carries its number in the first integer and zeros in the rest. Being
    // immutable, they can be switched by binding another buffer instead of rewriting one.
    r.SelectorConstants0 = Immutable64(hub, std::array<std::int32_t, 4>{0, 0, 0, 0});
    r.SelectorConstants1 = Immutable64(hub, std::array<std::int32_t, 4>{1, 0, 0, 0});
    r.SelectorConstants2 = Immutable64(hub, std::array<std::int32_t, 4>{2, 0, 0, 0});
    r.SelectorConstants7 = Immutable64(hub, std::array<std::int32_t, 4>{7, 0, 0, 0});
    r.SelectorConstants9 = Immutable64(hub, std::array<std::int32_t, 4>{9, 0, 0, 0});
    r.SelectorConstants5 = Immutable64(hub, std::array<std::int32_t, 4>{5, 0, 0, 0});
    // The pair blocks use the first two integers, so PairConstants10 holds 1 then 0.
    r.PairConstants00 = Immutable64(hub, std::array<std::int32_t, 4>{0, 0, 0, 0});
    r.PairConstants10 = Immutable64(hub, std::array<std::int32_t, 4>{1, 0, 0, 0});
    r.PairConstants11 = Immutable64(hub, std::array<std::int32_t, 4>{1, 1, 0, 0});
    r.ConstantBuffer64D = dynamic(64);
    r.StripeConstants = dynamic(128);
    r.ShapeMaskConstants = dynamic(128);
}

}  // namespace

// Finds the first segment whose end is at or past the entry and interpolates within it. Entry 32
// lies halfway between 0 and 64, giving 1 + 0.5 * (248/255 - 1), about 0.986. An entry on a shared
// point ends the earlier segment at t = 1, which yields that point's value.
float ProfileCurveE(std::size_t entry) {
    for (std::size_t k = 0; k + 1 < kCurveE.size(); ++k) {
        const auto [e0, v0] = kCurveE[k];
        const auto [e1, v1] = kCurveE[k + 1];
        if (static_cast<int>(entry) <= e1) {
            const float t = static_cast<float>(static_cast<int>(entry) - e0) / static_cast<float>(e1 - e0);
            return v0 + t * (v1 - v0);
        }
    }
    // Reached for entries beyond 1023, where the curve has already come down to 0.
    return 0.0f;
}

// Profile numbers and table letters do not run in step: 2 has no case of its own and takes E
// through the default, while 3 and 4 take C and D.
char ProfileTableOf(std::int32_t profile) {
    switch (profile) {
        case 0:
            return 'A';
        case 1:
            return 'B';
        case 3:
            return 'C';
        case 4:
            return 'D';
        default:
            return 'E';
    }
}

// Builds the bytes on the CPU, without needing a device. Any letter other than A to D gives table
// E.
std::array<std::uint8_t, 256> ProfileTableBytes(char table) {
    switch (table) {
        case 'A':
            return Interpolated(kTableA);
        case 'B':
            return Interpolated(kTableB);
        case 'C':
            return Interpolated(kTableC);
        case 'D': {
            std::array<std::uint8_t, 256> bytes{};
            for (int i = 0; i < 256; ++i) {
                bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
            }
            return bytes;
        }
        default: {
            std::array<std::uint8_t, 256> bytes{};
            for (std::size_t i = 0; i < 256; ++i) {
                // Takes every fourth entry of the curve, so the last sample is entry 1020, not
                // 1023, and still rounds to 0. Index 16 reads entry 64 and gives 248; index 32
                // reads entry 128 and gives 230.
                bytes[i] = static_cast<std::uint8_t>(std::floor(ProfileCurveE(4 * i) * 255.0f + 0.5f));
            }
            return bytes;
        }
    }
}

// The result is source + target * (1 - source alpha), for colour and alpha alike. Half-transparent
// red, stored as (0.5, 0, 0, 0.5), over opaque white gives (1, 0.5, 0.5, 1). Colours not yet
// multiplied by their alpha would come out too bright.
platform::GLBlendDesc PremultipliedOverBlendDesc() {
    platform::GLBlendDesc over;
    over.renderTarget[0] = {true,
                            platform::GLBlendFactor::One,
                            platform::GLBlendFactor::InvSrcAlpha,
                            platform::GLBlendOp::Add,
                            platform::GLBlendFactor::One,
                            platform::GLBlendFactor::InvSrcAlpha,
                            platform::GLBlendOp::Add,
                            platform::kGLColorWriteAll};
    return over;
}

// Overlapping draws do not build up: 0.3 drawn over 0.7 leaves 0.7. The One factors have no
// effect, since the Max operation ignores blend factors.
platform::GLBlendDesc LargerValueBlendDesc() {
    platform::GLBlendDesc larger;
    larger.renderTarget[0] = {true,
                              platform::GLBlendFactor::One,
                              platform::GLBlendFactor::One,
                              platform::GLBlendOp::Max,
                              platform::GLBlendFactor::One,
                              platform::GLBlendFactor::One,
                              platform::GLBlendOp::Max,
                              platform::kGLColorWriteAll};
    return larger;
}

// Gathers samplers, tables, constants and brushes in a new block and hands it to the hub's device
// near the end, while states, quad buffers and shaders are set on the hub as they are made. The
// capability test comes before the device is dereferenced, so nothing above it may assume a
// device.
void CreateDeviceDependentResources(GPUResources& hub, bool /*reloading*/) {
    // A release clears the format records but may keep the device. Without them every
    // texture made from here on would lack its render-target view, and every draw into
    // it would be dropped: read them again for the device that is still there.
    if (hub.Device().D3DDevice() &&
        std::ranges::all_of(hub.Capabilities().FormatSupport(),
                            [](const GPUFormatSupport& support) { return support.texture2D == 0; })) {
        // Runs only when no format reports any 2D texture support, so records that were already
        // read are left alone.
        for (const GPUPixelFormat format : kAllGPUPixelFormats) {
            hub.Capabilities().UpdateFormatSupport([&](auto& changed) {
                changed[static_cast<std::size_t>(format)] = hub.ReadFormatSupport(format);
            });
        }
    }
    auto r = std::make_shared<GPUDeviceResources>();
    r->TranslucentGreyBrush.SetOpacity(0.8f);
    r->InterfaceColorBrush = platform::Canvas2DBrush::Solid({hub.Interface().InterfaceColor().red,
                                                             hub.Interface().InterfaceColor().green,
                                                             hub.Interface().InterfaceColor().blue, 1.0f});
    // The block is still handed over here, because the 2D layer needs its brushes. Its samplers,
    // textures and constant buffers stay null, so shader drawing must not use them.
    if (!GPUCapable(hub)) {
        AppLaunchState::Instance().GPUReady.exchange(0);
        hub.Device().SetDeviceObjects(std::move(r));
        return;
    }
    platform::GLDevice& device = *hub.Device().D3DDevice();

    // Premultiplied "over", and a state that writes no colour at all.
    hub.Device().SetPremultipliedOverBlendState(device.CreateBlendState(PremultipliedOverBlendDesc()));
    platform::GLBlendDesc noWrite;
    // With independent blending each target follows its own entry, which is why the loop below
    // clears the write mask of every one and not just the first.
    noWrite.independentBlend = true;
    noWrite.renderTarget[0].blendEnable = true;
    for (auto& target : noWrite.renderTarget) {
        target.writeMask = 0;
    }
    hub.Device().SetNoColorWriteBlendState(device.CreateBlendState(noWrite));

    platform::GLRasterizerDesc raster;
    // Without culling a quad is drawn whichever way its corners wind, so a mirroring transform
    // does not make it vanish. With depth clipping off, depth outside the near and far range does
    // not cut it away.
    raster.cullMode = platform::GLCullMode::None;
    raster.frontCounterClockwise = true;
    raster.depthClipEnable = false;
    hub.Device().SetDefaultRasterizerState(device.CreateRasterizerState(raster));
    // Reuses the description above, so the two rasterizer states differ only in the scissor test.
    raster.scissorEnable = true;
    hub.Device().SetScissorRasterizerState(device.CreateRasterizerState(raster));
    {
        // The state without a scissor test is bound first, so drawing starts unclipped by any
        // scissor rectangle.
        std::lock_guard lock(hub.Device().GPUMutex());
        hub.Device().D3DContext()->SetRasterizerState(hub.Device().DefaultRasterizerState());
    }

    // The buffers are made before the ring's mutex is taken: making one takes the GPU
    // context, and the release takes the context before the ring.
    GPUQuadVertexRing::Buffers ring{};
    for (auto& slot : ring) {
        slot = GPUVertexBuffer::MakeUnitQuad(hub.Device(), false);
    }
    hub.Device().QuadVertexBufferRing().Reset(std::move(ring));
    hub.Device().SetStaticQuadVertexBuffer(GPUVertexBuffer::MakeUnitQuad(hub.Device(), true));
    hub.Device().SetPerspectiveQuadVertexBuffer(GPUVertexBuffer::MakePerspectiveQuad(hub.Device()));

    CatalogueOf(hub).LoadBasicShaders(hub);

    using F = platform::GLFilter;
    using A = platform::GLAddressMode;
    r->PointClampSampler = GPUTextureSampler::Make(hub.Device(), Sampler(F::Point, F::Point, A::Clamp));
    r->LinearClampSampler = GPUTextureSampler::Make(hub.Device(), Sampler(F::Linear, F::Linear, A::Clamp));
    r->LinearWrapSampler = GPUTextureSampler::Make(hub.Device(), Sampler(F::Linear, F::Linear, A::Wrap));
    r->LinearBorderSampler = GPUTextureSampler::Make(hub.Device(), Sampler(F::Linear, F::Linear, A::Border));
    // Smooths within a mip level but picks the nearest level instead of blending two.
    r->LinearMipPointClampSampler =
        GPUTextureSampler::Make(hub.Device(), Sampler(F::Linear, F::Point, A::Clamp));
    // A separate sampler object with the same settings as LinearClampSampler.
    r->SecondLinearClampSampler =
        GPUTextureSampler::Make(hub.Device(), Sampler(F::Linear, F::Linear, A::Clamp));

    r->ProfileTextureA = LookupTable(hub, ProfileTableBytes('A'));
    r->ProfileTextureB = LookupTable(hub, ProfileTableBytes('B'));
    r->ProfileTextureC = LookupTable(hub, ProfileTableBytes('C'));
    r->ProfileTextureD = LookupTable(hub, ProfileTableBytes('D'));
    r->ProfileTextureE = LookupTable(hub, ProfileTableBytes('E'));
    r->SMAAAreaTexture =
        LookupTable2D(hub, MakeSMAAAreaTable(), kSMAAAreaWidth, kSMAAAreaHeight, 16, kSMAAAreaPitch);
    // The width serves as the row pitch too, because each texel is one byte.
    r->SMAASearchTexture =
        LookupTable2D(hub, MakeSMAASearchTable(), kSMAASearchWidth, kSMAASearchHeight, 10, kSMAASearchWidth);
    CreateConstantBuffers(hub, *r);
    // The block is complete before it is handed over, so users of the device objects do not meet
    // it half filled. r is empty after the move and must not be used below.
    hub.Device().SetDeviceObjects(std::move(r));
    // Images the cache held before a device loss get their GPU copies back.
    hub.RestoreCachedTextureGPUCopies();
}

void ReleaseDeviceDependentResources(GPUResources& hub) {
    CatalogueOf(hub).Release();
    // The constant caches live in the same block as the buffers they describe, so both leave the
    // hub together and the next block starts with fresh caches.
    hub.Device().SetDeviceObjects(nullptr);
    // The hub's device holds these two shaders in slots of its own, so they are cleared beside the
    // catalogue.
    hub.Device().SetAffineQuadVertexShader(nullptr);
    hub.Device().SetPerspectiveQuadVertexShader(nullptr);
}

}  // namespace tamborelle
