// Device start-up on a headless GL 4.5 context, the figures it derives, size and DPI
// changes, and device loss with its rebuild through the GL layer's loss hook.
#include "gpu/DirectXBase.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/color/BuiltInColorProfiles.h"
#include "core/system/AppLaunchState.h"
#include "core/system/DialogRequestQueue.h"
#include "gpu/DeferredStartScope.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "gpu/ShaderCatalogueTable.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLFormatTable.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLSwapChain.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

// Every test's base is made on the heap: ThreadSanitizer forgets a mutex only
// when its memory is freed (std::mutex ends without telling it), so the bases
// of two tests at one stack address would look like one set of locks taken in
// two orders.
//
// Counts the hooks the rebuild calls; every device is a new one so that a simulated
// loss never reaches another test's device.
class CountingBase final : public DirectXBase {
  public:
    // The default factory makes a fresh device on each call, so a rebuild after a loss gets a
    // different device from the one lost. Tests that never simulate a loss pass
    // test::HeadlessGLDevice() instead; a test that calls SimulateDeviceLoss has to keep this
    // default.
    explicit CountingBase(DeviceFactory factory = [] { return platform::GLDevice::CreateHeadless(); })
        : DirectXBase(std::move(factory)) {}
    void OnDeviceRestored() override { ++restored; }
    // Counts only the calls made for a reload, so the creation during a first start-up leaves the
    // count at zero and one rebuild brings it to one.
    void CreateDeferredDeviceResources(bool reloading) override { deferredReloads += reloading ? 1 : 0; }
    int restored = 0;
    int deferredReloads = 0;
};

class DirectXBaseTest : public test::GLTest {};

TEST_F(DirectXBaseTest, StartUpFillsTheHub) {
    const auto owned = std::make_unique<CountingBase>([] { return test::HeadlessGLDevice(); });
    CountingBase& base = *owned;
    base.Initialize({10, 20, 330, 220}, 144.0f);
    // The reference stays valid because the base holds its own share of the hub; it must not be
    // used once the base is gone.
    const GPUResources& hub = *base.Resources();

    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeviceReady));
    EXPECT_TRUE(hub.IsFullLaunch());
    // The GL 4.5 context is presented in Direct3D terms, as feature level 11_0 with shader model
    // 5.
    EXPECT_EQ(hub.Capabilities().FeatureLevel(), GPUFeatureLevel::Level11_0);
    EXPECT_EQ(hub.Capabilities().ShaderModel(), 5u);
    EXPECT_TRUE(hub.Capabilities().ComputeShadersPlusRawAndStructuredBuffers());
    // llvmpipe has no memory query: its video memory is the system memory it shares.
    EXPECT_TRUE(hub.Capabilities().UnifiedMemoryArchitecture());
    EXPECT_GT(hub.Capabilities().VideoMemory(), 500'000'000u);
    EXPECT_TRUE(GPUCapable(hub));
    // With unified memory half of the total is held back. The expectation subtracts the half
    // instead of dividing, so an odd total rounds the same way as in the code: 7 gives 7 - 3 = 4.
    EXPECT_EQ(hub.Capabilities().UsableVideoMemory(),
              hub.Capabilities().VideoMemory() - hub.Capabilities().VideoMemory() / 2);
    // The expected limit is derived again from the figures the hub publishes, because memory sizes
    // differ between machines. This checks that start-up fed exactly these five figures into the
    // derivation, not that the limit has a certain value.
    EXPECT_EQ(hub.Capabilities().MaxPageDimension(),
              DeriveDeviceLimits({hub.Capabilities().FeatureLevel(),
                                  hub.Capabilities().AdapterDescription().VendorId,
                                  hub.Capabilities().VideoMemory(), hub.Capabilities().VideoMemoryBudget(),
                                  hub.Capabilities().SystemMemory()})
                  .MaxPageDimension);
    EXPECT_FALSE(hub.Capabilities().AdapterDescription().Description.empty());
    // An assertion that ends the test, since the next two lines dereference both contexts.
    ASSERT_TRUE(hub.Device().ImmediateContext() && hub.Device().DeferredContext());
    EXPECT_FALSE(hub.Device().ImmediateContext()->IsDeferred());
    EXPECT_TRUE(hub.Device().DeferredContext()->IsDeferred());

    EXPECT_EQ(hub.Display().LogicalDpi(), 144.0f);
    EXPECT_TRUE(hub.Display().DpiApplied());
    // The bounds are left, top, right and bottom, so the window is 330 - 10 = 320 wide and 220 -
    // 20 = 200 high. At 144 DPI the scale is 144 / 96 = 1.5, which gives 480 by 300 pixels.
    EXPECT_EQ(hub.Display().OutputSize()[0], 480.0f);
    EXPECT_EQ(hub.Display().OutputSize()[1], 300.0f);
    ASSERT_TRUE(hub.Device().SwapChain());
    EXPECT_EQ(hub.Device().SwapChain()->Width(), 480);
    EXPECT_EQ(hub.Device().SwapChain()->Height(), 300);
    // The target view is the swap chain's own back buffer and not a copy, so whatever replaces the
    // buffer has to replace this pointer too.
    EXPECT_EQ(hub.Device().BackBufferTargetView(), hub.Device().SwapChain()->BackBuffer());
    EXPECT_EQ(hub.Device().ScreenViewport().width, 480.0f);
    EXPECT_EQ(hub.Clock().RefreshRate(), 60.0f);
    // A frame at 60 Hz lasts 16,666 microseconds; the budget for deferred work leaves 5,000 of
    // them free.
    EXPECT_EQ(hub.Clock().DeferredWorkBudgetMicroseconds(), 11666);
    EXPECT_EQ(hub.Display().DisplayRotation(), static_cast<std::uint32_t>(ModeRotation::Identity));

    // The support table is indexed by pixel format number, the same number that GLFormatTable
    // takes.
    EXPECT_EQ(hub.Capabilities().FormatSupport()[2].texture2D, 1);
    EXPECT_EQ(hub.Capabilities().FormatSupport()[2].renderable, 1);
    EXPECT_EQ(hub.Capabilities().FormatSupport()[2].cpuReadable, 1);
    EXPECT_EQ(hub.Capabilities().FormatSupport()[7].renderable, 1);
    // Holds for every format whatever the driver offers: the flags are 0 or 1, so less-or-equal
    // means that automatic mip generation is never claimed for a format without mip levels.
    for (const GPUFormatSupport& support : hub.Capabilities().FormatSupport()) {
        EXPECT_LE(support.automaticMipGeneration, support.mipLevels);
    }
    EXPECT_TRUE(base.Present());
}

// The program's own start-up, nothing added: every shared object of the device, the
// basic shaders and the built-in colour profiles exist afterwards.
TEST_F(DirectXBaseTest, StartUpMakesEveryDeviceObjectShaderAndProfile) {
    // Uses the plain base with its default device factory, so no override of the test class can
    // supply or hide anything.
    const auto owned = std::make_unique<DirectXBase>();
    DirectXBase& base = *owned;
    base.Initialize({0, 0, 64, 48}, 96.0f);
    const GPUResources& hub = *base.Resources();
    ASSERT_TRUE(GPUCapable(hub));

    EXPECT_TRUE(hub.Device().PremultipliedOverBlendState() && hub.Device().NoColorWriteBlendState());
    EXPECT_TRUE(hub.Device().DefaultRasterizerState() && hub.Device().ScissorRasterizerState());
    // The default rasterizer state must be bound on the context as well as created, as drawing
    // code may rely on it without setting it first.
    EXPECT_EQ(hub.Device().D3DContext()->GetRasterizerState(), hub.Device().DefaultRasterizerState());
    for (int i = 0; i < GPUQuadVertexRing::kSize; ++i) {
        EXPECT_TRUE(hub.Device().QuadVertexBufferRing().Buffer(i)) << i;
    }
    EXPECT_TRUE(hub.Device().StaticQuadVertexBuffer() && hub.Device().PerspectiveQuadVertexBuffer());
    ASSERT_TRUE(hub.Device().AffineQuadVertexShader() && hub.Device().PerspectiveQuadVertexShader());
    EXPECT_TRUE(hub.Device().AffineQuadVertexShader()->IsLoaded());
    EXPECT_TRUE(hub.Device().PerspectiveQuadVertexShader()->IsLoaded());
    // Walks the catalogue table itself, so a shader added there is checked here without a change
    // to the test. The file name is printed to show which one is absent.
    for (const BasicShaderEntry& entry : kBasicPixelShaders) {
        EXPECT_TRUE(hub.BasicPixelShader(entry.file)) << entry.file;
    }
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    EXPECT_EQ(AppLaunchState::Instance().GPUReady.load(), 1);

    ASSERT_TRUE(hub.Device().DeviceObjects());
    const GPUDeviceResources& objects = *hub.Device().DeviceObjects();
    // The lists hold addresses of the members, so the loop looks at the hub's own objects and
    // copies no shared pointers.
    for (const auto* sampler : {&objects.PointClampSampler, &objects.LinearClampSampler,
                                &objects.LinearWrapSampler, &objects.LinearBorderSampler,
                                &objects.LinearMipPointClampSampler, &objects.SecondLinearClampSampler}) {
        EXPECT_TRUE(*sampler);
    }
    // The five profile tables: 256 texels of one 8-bit channel, each with its view.
    for (const auto* table : {&objects.ProfileTextureA, &objects.ProfileTextureB, &objects.ProfileTextureC,
                              &objects.ProfileTextureD, &objects.ProfileTextureE}) {
        ASSERT_TRUE(*table);
        EXPECT_EQ((*table)->Width(), 256);
        EXPECT_EQ((*table)->Format(), GPUPixelFormat::R8);
        EXPECT_TRUE((*table)->GetShaderResourceView());
    }
    for (const auto* table : {&objects.SMAAAreaTexture, &objects.SMAASearchTexture}) {
        EXPECT_TRUE(*table);
    }
    // Pointers to members: each entry names a field and is applied to the objects with .* in the
    // loop below. The list is written by hand, so a new constant buffer is only checked once it is
    // added here.
    const std::shared_ptr<GPUShaderConstantBuffer> GPUDeviceResources::*buffers[] = {
        &GPUDeviceResources::IdentityMatrixConstants, &GPUDeviceResources::ViewMatrixConstants,
        &GPUDeviceResources::ConstantBuffer64A,       &GPUDeviceResources::RoundRectConstants,
        &GPUDeviceResources::ConstantBuffer64B,       &GPUDeviceResources::MatteOverCheckConstants,
        &GPUDeviceResources::MatteOverColorConstants, &GPUDeviceResources::TextureCopyConstants,
        &GPUDeviceResources::MaskConstants,           &GPUDeviceResources::ConstantBuffer192,
        &GPUDeviceResources::ConstantBuffer64C,       &GPUDeviceResources::GreenColorConstants,
        &GPUDeviceResources::BlueColorConstants,      &GPUDeviceResources::WhiteColorConstants,
        &GPUDeviceResources::BlackColorConstants,     &GPUDeviceResources::ColorConstants,
        &GPUDeviceResources::SelectorConstants0,      &GPUDeviceResources::SelectorConstants1,
        &GPUDeviceResources::SelectorConstants2,      &GPUDeviceResources::SelectorConstants7,
        &GPUDeviceResources::SelectorConstants9,      &GPUDeviceResources::SelectorConstants5,
        &GPUDeviceResources::PairConstants00,         &GPUDeviceResources::PairConstants10,
        &GPUDeviceResources::PairConstants11,         &GPUDeviceResources::ConstantBuffer64D,
        &GPUDeviceResources::StripeConstants,         &GPUDeviceResources::ShapeMaskConstants};
    for (const auto member : buffers) {
        EXPECT_TRUE(objects.*member);
    }

    const BuiltInColorProfiles& profiles = hub.ColorProfiles();
    for (const auto* profile : {&profiles.AdobeRGBProfile, &profiles.AppleRGBProfile, &profiles.SRGBProfile,
                                &profiles.ROMMRGBProfile}) {
        ASSERT_TRUE(*profile);
        EXPECT_TRUE((*profile)->IsValid());
    }
    // With nothing else chosen, the display profile after start-up is the sRGB one.
    EXPECT_EQ(profiles.DisplayColorProfile, profiles.SRGBProfile);
}

TEST_F(DirectXBaseTest, ConstantCacheInvalidationMakesTheNextColourWrite) {
    const auto owned = std::make_unique<DirectXBase>([] { return test::HeadlessGLDevice(); });
    DirectXBase& base = *owned;
    base.Initialize({0, 0, 64, 64}, 96.0f);
    GPUResources& hub = *base.Resources();
    // The test uses the immediate context directly and therefore holds the GPU mutex to its end.
    // The lock is declared after the base, so it is released before the base and the hub that owns
    // the mutex are destroyed.
    std::lock_guard lock(hub.Device().GPUMutex());
    // Alpha comes first in the constructor: this is red at half opacity, which is why the cached
    // red below is 1.0 and not 0.5.
    const TARGBColor red(0.5f, 1.0f, 0.0f, 0.0f);
    hub.GetColorConstantBuffer(red, *hub.Device().ImmediateContext());
    EXPECT_EQ(hub.Device().DeviceObjects()->Caches.LastColor.red, 1.0f);
    hub.InvalidateConstantCaches();
    // Invalidation stores -10000 in the cached values. No real colour component or target size
    // equals it, so the next comparison with the cache must fail and the constants are written
    // again, even for the same colour as before.
    EXPECT_EQ(hub.Device().DeviceObjects()->Caches.LastColor.red, -10000.0f);
    EXPECT_EQ(hub.Device().DeviceObjects()->Caches.LastShapeMaskBlock.targetSize[0], -10000.0f);
    // The same colour as the first call. Had the sentinel stayed in the cache, LastColor would
    // still read -10000.
    hub.GetColorConstantBuffer(red, *hub.Device().ImmediateContext());
    EXPECT_EQ(hub.Device().DeviceObjects()->Caches.LastColor.red, 1.0f);
}

TEST_F(DirectXBaseTest, InterfaceColourReachesTheBrushOnlyWhenItChanged) {
    const auto owned = std::make_unique<DirectXBase>([] { return test::HeadlessGLDevice(); });
    DirectXBase& base = *owned;
    base.Initialize({0, 0, 64, 64}, 96.0f);
    GPUResources& hub = *base.Resources();
    platform::Canvas2DBrush& brush = hub.Device().DeviceObjects()->InterfaceColorBrush;
    brush.SetOpacity(0.8f);  // as the journal viewer makes it
    // Makes the last applied colour equal to the current one, so that the following call has
    // nothing to apply. The opacity of 0.8 acts as the marker: it survives only if the brush was
    // left alone.
    hub.Interface().SetLastInterfaceColor(hub.Interface().InterfaceColor());
    hub.ApplyInterfaceColor();
    EXPECT_EQ(brush.Opacity(), 0.8f);

    hub.Interface().SetInterfaceColor(TRGBColor(0.2f, 0.4f, 0.6f));
    hub.ApplyInterfaceColor();
    // A changed colour resets the brush completely: opacity and alpha both return to 1, and the
    // colour is recorded as the last one applied so that a repeated call does nothing.
    EXPECT_EQ(brush.Opacity(), 1.0f);
    EXPECT_EQ(brush.Color().r, 0.2f);
    EXPECT_EQ(brush.Color().g, 0.4f);
    EXPECT_EQ(brush.Color().b, 0.6f);
    EXPECT_EQ(brush.Color().a, 1.0f);
    EXPECT_EQ(hub.Interface().LastInterfaceColor().blue, 0.6f);
}

TEST_F(DirectXBaseTest, ThreeDimensionalAndShaderLoadSupportAreAskedOfTheDriver) {
    // A format that the driver samples in 2D only, and one it reads in 3D as well.
    platform::GLFormatCapabilities flat = test::HeadlessGLDevice()->FormatCapabilities(7);
    // Starts from the driver's real answer for format 7 and changes only two flags, so a
    // difference in the results below can come from nothing else.
    flat.texture3D = false;
    flat.fragmentTexture = false;
    platform::GLFormatCapabilities deep = flat;
    deep.texture3D = true;
    deep.fragmentTexture = true;
    // The overrides are set inside the factory because the capabilities are read during
    // Initialize; setting them afterwards would come too late. The lambda captures flat and deep
    // by reference, and both are declared before the base, so they outlive it.
    const auto owned = std::make_unique<CountingBase>([&] {
        std::shared_ptr<platform::GLDevice> device = test::HeadlessGLDevice();
        platform::GLFigureOverrides overrides;
        overrides.formatCapabilities = {{7, flat}, {14, deep}};
        device->SetFigureOverrides(overrides);
        return device;
    });
    CountingBase& base = *owned;
    base.Initialize({0, 0, 64, 64}, 96.0f);
    const GPUResources& hub = *base.Resources();
    // Taken by value, so these figures stay as they were read while the overrides are cleared.
    const GPUFormatSupport seven = hub.Capabilities().FormatSupport()[7];
    const GPUFormatSupport fourteen = hub.Capabilities().FormatSupport()[14];
    // The headless device is shared with other tests, so the overrides are removed before anything
    // is checked.
    test::HeadlessGLDevice()->SetFigureOverrides({});
    EXPECT_EQ(seven.texture2D, 1);
    EXPECT_EQ(seven.texture3D, 0);
    // Shader load support follows the fragmentTexture answer and 3D support the texture3D answer.
    // Format 7 still reports 2D support, so a missing 3D answer does not rule out the format as a
    // whole.
    EXPECT_EQ(seven.shaderLoad, 0);
    EXPECT_EQ(fourteen.texture3D, 1);
    EXPECT_EQ(fourteen.shaderLoad, 1);
}

TEST(GLFormatQueryTest, ThreeDimensionalAndFragmentSupportComeFromTheirOwnQueries) {
    const std::shared_ptr<platform::GLDevice> device = test::HeadlessGLDevice();
    // The raw GL calls and the table's own query use the same context, so its mutex is held over
    // the whole loop.
    std::lock_guard lock(device->ContextMutex());
    for (std::int32_t format = 0; format < kGPUPixelFormatCount; ++format) {
        const GLenum internal = platform::GLFormatTable::Info(format).internalFormat;
        // Both answers start as unsupported, so a query that writes nothing counts as no support.
        GLint threeD = GL_FALSE;
        glGetInternalformativ(GL_TEXTURE_3D, internal, GL_INTERNALFORMAT_SUPPORTED, 1, &threeD);
        GLint fragment = GL_NONE;
        glGetInternalformativ(GL_TEXTURE_2D, internal, GL_FRAGMENT_TEXTURE, 1, &fragment);
        const platform::GLFormatCapabilities caps = platform::GLFormatTable::Query(format);
        EXPECT_EQ(caps.texture3D, threeD == GL_TRUE) << format;
        // GL answers this query with full support, support with a caveat, or none. Anything but
        // none counts as usable, whereas the 3D query is a plain true or false.
        EXPECT_EQ(caps.fragmentTexture, fragment != GL_NONE) << format;
    }
}

TEST_F(DirectXBaseTest, DpiAndWindowChangesRebuildTheBackBuffer) {
    const auto owned = std::make_unique<CountingBase>([] { return test::HeadlessGLDevice(); });
    CountingBase& base = *owned;
    base.Initialize({0, 0, 200, 100}, 96.0f);
    GPUResources& hub = *base.Resources();
    // Keeping shared pointers to the old objects also keeps them alive. A new back buffer
    // therefore cannot land at the old address, and the comparisons of pointers below are
    // reliable.
    const std::shared_ptr<platform::GLSwapChain> swapChain = hub.Device().SwapChain();
    const std::shared_ptr<platform::GLTexture> backBuffer = hub.Device().BackBufferTargetView();

    base.SetDpi(96.0f);  // already applied: nothing happens
    EXPECT_EQ(hub.Device().BackBufferTargetView(), backBuffer);

    // From 96 to 192 DPI the scale goes from 1 to 2, so the width of 200 becomes 400 pixels. The
    // swap chain object is kept and resized; only its back buffer is replaced.
    base.SetDpi(192.0f);
    EXPECT_EQ(hub.Device().SwapChain(), swapChain);
    EXPECT_EQ(hub.Device().SwapChain()->Width(), 400);
    EXPECT_NE(hub.Device().BackBufferTargetView(), backBuffer);

    // The new size is scaled with the DPI already in force: 50 by 30 at a scale of 2 gives 100 by
    // 60 pixels. The window bounds themselves stay unscaled, hence 50.0 for the right edge.
    base.UpdateForWindowSizeChange({0, 0, 50, 30});
    EXPECT_EQ(hub.Device().SwapChain()->Width(), 100);
    EXPECT_EQ(hub.Device().SwapChain()->Height(), 60);
    EXPECT_EQ(hub.Display().WindowBounds().right, 50.0);
}

TEST_F(DirectXBaseTest, MachineFigureOverridesForceTheBudgets) {
    // Forces a small machine with separate video memory, so the budgets below are fixed numbers
    // that do not depend on where the test runs.
    const auto owned = std::make_unique<CountingBase>([] {
        std::shared_ptr<platform::GLDevice> device = test::HeadlessGLDevice();
        platform::GLFigureOverrides overrides;
        overrides.unifiedMemory = false;
        overrides.videoMemoryBytes = 400'000'000;
        overrides.systemMemoryBytes = 2'000'000'000;
        device->SetFigureOverrides(overrides);
        return device;
    });
    CountingBase& base = *owned;
    base.Initialize({0, 0, 64, 64}, 96.0f);
    const GPUResources& hub = *base.Resources();
    // Clearing the overrides now does not disturb the checks: the hub works from the figures it
    // stored during Initialize and does not ask the device again.
    test::HeadlessGLDevice()->SetFigureOverrides({});

    EXPECT_EQ(hub.Capabilities().VideoMemory(), 400'000'000u);
    // Without unified memory the part held back here is 150,000,000 bytes and not half:
    // 400,000,000 - 150,000,000 = 250,000,000.
    EXPECT_EQ(hub.Capabilities().UsableVideoMemory(), 250'000'000u);
    EXPECT_FALSE(GPUCapable(hub));
    EXPECT_EQ(hub.Capabilities().LayersPerCompositingPass(), 4u);  // 390,625 KiB
    EXPECT_EQ(hub.Capabilities().MaxPageDimension(), 2048u);
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled));
    std::uint32_t resident = 0;
    EXPECT_EQ(hub.LayerLimitsForImage(1000, 1000, GPUPixelFormat::RGBA8, resident),
              8u);  // 2 GB of system memory
    EXPECT_EQ(hub.UndoDepthForImage(1000, 1000, GPUPixelFormat::RGBA8), 4u);
    // The text counts in units of 1,048,576 bytes and drops the fraction: 400,000,000 bytes are
    // 381.47 units.
    EXPECT_EQ(hub.GPUMemoryText(), "381 MB");
}

TEST_F(DirectXBaseTest, LossFoundByPresentIsRebuiltByTheRecovery) {
    const auto owned = std::make_unique<CountingBase>();
    CountingBase& base = *owned;
    base.Initialize({0, 0, 120, 80}, 120.0f);
    GPUResources& hub = *base.Resources();
    // Holding the first device keeps its address taken, so the later inequality proves that a
    // different device was made.
    const std::shared_ptr<platform::GLDevice> first = hub.Device().D3DDevice();
    // Without a loss the recovery reports success and keeps the device, so it can be called at any
    // time.
    EXPECT_TRUE(base.RecoverIfDeviceLost());
    EXPECT_EQ(hub.Device().D3DDevice(), first);

    first->SimulateDeviceLoss();
    // The Present that discovers the loss still returns true and only marks the device as lost.
    // From then on Present returns false until RecoverIfDeviceLost has rebuilt the device, so a
    // caller cannot rely on the first result to notice a loss.
    EXPECT_TRUE(base.Present());
    EXPECT_TRUE(base.DeviceLost());
    EXPECT_FALSE(base.Present());

    EXPECT_TRUE(base.RecoverIfDeviceLost());
    EXPECT_FALSE(base.DeviceLost());
    EXPECT_NE(hub.Device().D3DDevice(), first);
    EXPECT_FALSE(hub.Device().D3DDevice()->IsLost());
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeviceReady) && hub.Capabilities().CapabilitiesRead());
    // DPI and window size belong to the display and not to the device, so they outlive the loss.
    // The new swap chain is sized from them: 120 * 120 / 96 = 150 pixels wide.
    EXPECT_EQ(hub.Display().LogicalDpi(), 120.0f);
    ASSERT_TRUE(hub.Device().SwapChain());
    EXPECT_EQ(hub.Device().SwapChain()->Width(), 150);
    // One loss gives exactly one restore call and one deferred creation with the reloading flag
    // set.
    EXPECT_EQ(base.restored, 1);
    EXPECT_EQ(base.deferredReloads, 1);
    EXPECT_TRUE(base.Present());
    EXPECT_EQ(hub.Device().D3DDevice()->DebugErrorCount(), 0u);
}

TEST_F(DirectXBaseTest, LossDuringTheDeferredStartIsRebuiltOnceTheStartEnds) {
    const auto owned = std::make_unique<CountingBase>();
    CountingBase& base = *owned;
    base.Initialize({0, 0, 64, 64}, 96.0f);
    GPUResources& hub = *base.Resources();
    const std::shared_ptr<platform::GLDevice> first = hub.Device().D3DDevice();
    first->SimulateDeviceLoss();
    try {
        // While this scope exists the hub counts as being in its deferred start. It lives inside
        // the try block so that the exception destroys it.
        std::optional<DeferredStartScope> start = DeferredStartScope::TryBegin(hub);
        ASSERT_TRUE(start);
        // Validation notices the loss and marks it, but the rebuild has to wait: replacing the
        // device now would pull it away from the running start.
        base.ValidateDevice();
        EXPECT_TRUE(base.DeviceLost());
        EXPECT_EQ(hub.Device().D3DDevice(), first);  // nothing else changed
        // The recovery refuses while the start is in progress, and its false result tells the
        // caller to try again later.
        EXPECT_FALSE(base.RecoverIfDeviceLost());
        // Leaves the start by an exception to show that the scope's destructor ends it on failure
        // too. A flag left set would block the recovery for good.
        throw std::runtime_error("the deferred load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress));
    // The mark made during the start was kept, so the loss is handled now without being detected a
    // second time.
    EXPECT_TRUE(base.RecoverIfDeviceLost());
    EXPECT_NE(hub.Device().D3DDevice(), first);
    EXPECT_EQ(base.restored, 1);
}

// The program closing while the background shader load runs: the release waits for the
// compile in progress, the rest of the load stops without reporting its shaders as
// failed, and the next device's load is not blocked by it.
TEST_F(DirectXBaseTest, ReleasingTheDeviceDuringTheShaderLoadEndsTheLoadQuietly) {
    // Polls every millisecond for at most 60 seconds. The condition is asked once more after the
    // loop, so one that became true right at the deadline still counts, and a hang ends in a
    // failed assertion.
    auto waitFor = [](auto done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // Empties the dialog queue first, because a request left over from earlier would look like a
    // shader failure at the end of this test.
    while (TryPopDialogRequest()) {
    }
    auto base = std::make_unique<CountingBase>();
    base->Initialize({0, 0, 64, 64}, 96.0f);
    // A share of its own keeps the hub alive after the base is destroyed, so that its flags can
    // still be read.
    const std::shared_ptr<GPUResources> hub = base->Resources();
    ASSERT_TRUE(hub->Readiness().Is(GPUReadyFlag::BasicShadersReady));
    hub->LoadDeferredShadersFireForget();
    // Waits until the load is really running; otherwise the base could be gone before the load
    // began, and the interruption would not be tested.
    ASSERT_TRUE(waitFor([&] { return hub->Readiness().Is(GPUReadyFlag::DeferredShaderLoadRunning); }));
    base.reset();
    // The load ends on its own thread, so the flags are only read after the start is no longer
    // marked as in progress.
    ASSERT_TRUE(waitFor([&] { return !hub->Readiness().Is(GPUReadyFlag::DeferredStartInProgress); }));

    // An interrupted load counts neither as done nor as ready.
    EXPECT_FALSE(hub->Readiness().Is(GPUReadyFlag::DeferredStartDone));
    EXPECT_FALSE(hub->Readiness().Is(GPUReadyFlag::DeferredShaderLoadRunning));
    EXPECT_FALSE(hub->Readiness().Is(GPUReadyFlag::DeferredShadersReady));
    EXPECT_FALSE(TryPopDialogRequest().has_value()) << "a shader failure was reported at the close";
}

TEST_F(DirectXBaseTest, ReleaseClearsTheDeviceFigures) {
    const auto owned = std::make_unique<CountingBase>([] { return test::HeadlessGLDevice(); });
    CountingBase& base = *owned;
    base.Initialize({0, 0, 64, 64}, 96.0f);
    GPUResources& hub = *base.Resources();
    // The flags are raised by hand so that finding them cleared after the release proves
    // something, even if start-up had not set them.
    hub.Readiness().Set(GPUReadyFlag::BasicShadersReady, true);
    hub.Readiness().Set(GPUReadyFlag::DeferredStartDone, true);
    hub.Readiness().Set(GPUReadyFlag::StartupInstallsDone, true);
    base.ReleaseDeviceResources(false);
    // The page dimension goes back to 2096 and not to zero, so this number alone does not tell
    // whether a device has been read; CapabilitiesRead does.
    EXPECT_EQ(hub.Capabilities().MaxPageDimension(), 2096u);
    EXPECT_FALSE(hub.Capabilities().CapabilitiesRead() || hub.Readiness().Is(GPUReadyFlag::DeviceReady) ||
                 hub.Readiness().Is(GPUReadyFlag::BasicShadersReady) ||
                 hub.Readiness().Is(GPUReadyFlag::DeferredStartDone));
    // This flag records work that does not depend on a device, so it must survive the release.
    // Clearing it would let that work look undone after a rebuild.
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::StartupInstallsDone));
    EXPECT_FALSE(hub.Device().D3DDevice() || hub.Device().SwapChain() || hub.Device().ImmediateContext());
    // Without a device or swap chain Present returns false and does nothing harmful, so it may be
    // called after a release.
    EXPECT_FALSE(base.Present());
}

TEST(DisplayRotationTest, RotationByOrientation) {
    using O = DisplayOrientation;
    using R = ModeRotation;
    // Counting Landscape, Portrait, LandscapeFlipped and PortraitFlipped as 0 to 3 quarter turns,
    // the rotation is current minus native, modulo 4. Native Portrait with current Landscape gives
    // 0 - 1 = -1, which wraps to 3 and so to Rotate270. None is handled apart: an unknown current
    // orientation gives Identity for a landscape display, and an unknown native one gives
    // Unspecified.
    const struct {
        O native, current;
        R rotation;
    } cases[] = {{O::Landscape, O::None, R::Identity},
                 {O::Landscape, O::Portrait, R::Rotate90},
                 {O::Landscape, O::LandscapeFlipped, R::Rotate180},
                 {O::Landscape, O::PortraitFlipped, R::Rotate270},
                 {O::Portrait, O::Landscape, R::Rotate270},
                 {O::Portrait, O::Portrait, R::Identity},
                 {O::Portrait, O::PortraitFlipped, R::Rotate180},
                 {O::None, O::Landscape, R::Unspecified}};
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayRotationFor(c.native, c.current), c.rotation);
    }
}

}  // namespace
}  // namespace tamborelle
