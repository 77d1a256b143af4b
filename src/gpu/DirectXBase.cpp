// Device start-up, size changes, presentation, and release and rebuild on device loss.
#include "gpu/DirectXBase.h"

#include <chrono>
#include <cmath>

#include "core/files/TamborelleExceptions.h"
#include "core/system/AppLaunchState.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLOffscreenSwapChain.h"

namespace tamborelle {

using platform::DebugOutput;
using platform::GLFailure;

// Starts the GPU device, sizes its swap chain to the window, presents frames, and rebuilds the
// device after a loss. Initialize creates the device and then applies the DPI, which builds the
// swap chain through CreateWindowSizeDependentResources; later size changes come back to that
// method. Present, ValidateDevice and RecoverIfDeviceLost notice a loss, and HandleDeviceLost
// repairs it. The state lives in the shared GPUResources hub, with RendererMutex around start-up
// and rebuild and the GPU mutex around work on the device.
ModeRotation DisplayRotationFor(DisplayOrientation native, DisplayOrientation current) {
    // Both tables are indexed by the current orientation: landscape, portrait, landscape flipped,
    // portrait flipped. A landscape-native display now in portrait gives Rotate90; a
    // portrait-native one now in landscape gives Rotate270.
    constexpr ModeRotation kLandscapeNative[] = {ModeRotation::Identity, ModeRotation::Rotate90,
                                                 ModeRotation::Rotate180, ModeRotation::Rotate270};
    constexpr ModeRotation kPortraitNative[] = {ModeRotation::Rotate270, ModeRotation::Identity,
                                                ModeRotation::Rotate90, ModeRotation::Rotate180};
    int column = -1;
    switch (current) {
        case DisplayOrientation::None:
        case DisplayOrientation::Landscape:
            column = 0;
            break;
        case DisplayOrientation::Portrait:
            column = 1;
            break;
        case DisplayOrientation::LandscapeFlipped:
            column = 2;
            break;
        case DisplayOrientation::PortraitFlipped:
            column = 3;
            break;
    }
    // A value outside the enumeration leaves the column at -1, which must not reach the tables.
    if (column < 0) {
        return ModeRotation::Unspecified;
    }
    if (native == DisplayOrientation::Landscape) {
        return kLandscapeNative[column];
    }
    if (native == DisplayOrientation::Portrait) {
        return kPortraitNative[column];
    }
    // A native orientation that is neither landscape nor portrait has no table.
    // CreateWindowSizeDependentResources throws on the unspecified result.
    return ModeRotation::Unspecified;
}

namespace {

// The 2D orientation transform (a, b, c, d, dx, dy) and the 3D one (row-major) of a
// rotation, for a window of width w and height h.
struct OrientationTransforms {
    std::array<double, 6> twoD;
    std::array<float, 16> threeD;
};

// The 2D part maps a window point by x' = a*x + c*y + dx and y' = b*x + d*y + dy. For Rotate90 and
// a window of 800 by 600, (0, 0) goes to (600, 0) and (800, 600) to (0, 800), which fills a target
// of 600 by 800. The 3D matrices turn about the origin and so carry no offset.
std::optional<OrientationTransforms> TransformsFor(ModeRotation rotation, double w, double h) {
    switch (rotation) {
        case ModeRotation::Identity:
            return OrientationTransforms{{1, 0, 0, 1, 0, 0},
                                         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        case ModeRotation::Rotate90:
            return OrientationTransforms{{0, 1, -1, 0, h, 0},
                                         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        case ModeRotation::Rotate180:
            return OrientationTransforms{{-1, 0, 0, -1, w, h},
                                         {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        case ModeRotation::Rotate270:
            return OrientationTransforms{{0, -1, 1, 0, 0, w},
                                         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        default:
            return std::nullopt;
    }
}

// Keeps the failure's text and maps its code to a result code, so callers meet one exception type
// for device and swap chain creation.
TamborelleException AsResultError(const GLFailure& failure) {
    return TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
}

// A failure the device code carries on after: one line of debug output.
void ReportFailure(const char* step, const std::exception& failure) {
    DebugOutput::Printf("%s failed: %s\n", step, failure.what());
}

// How long start-up waits for a device that was not ready after its first creation.
constexpr std::chrono::milliseconds kDeviceReadyWait{2};

}  // namespace

DirectXBase::DirectXBase(DeviceFactory deviceFactory, SwapChainFactory swapChainFactory)
    : resources_(std::make_shared<GPUResources>()),
      deviceFactory_(std::move(deviceFactory)),
      swapChainFactory_(std::move(swapChainFactory)) {
    if (!deviceFactory_) {
        deviceFactory_ = [] { return platform::GLDevice::CreateHeadless(); };
    }
    if (!swapChainFactory_) {
        swapChainFactory_ = [](const std::shared_ptr<platform::GLDevice>& device, std::int32_t width,
                               std::int32_t height, GPUPixelFormat format) {
            return std::make_shared<platform::GLOffscreenSwapChain>(device, width, height,
                                                                    GPUPixelFormatCode(format));
        };
    }
    // The DPI starts as not applied, so the first SetDpi goes through even when it asks for 96,
    // the value stored here.
    Resources()->Display().SetLogicalDpi(96.0f);
    Resources()->Display().SetDpiApplied(false);
}

DirectXBase::~DirectXBase() {
    // An exception leaving a destructor would end the program, so a failed release is only
    // reported.
    try {
        std::lock_guard lock(RendererMutex());
        ReleaseDeviceResources(false);
    } catch (const std::exception& failure) {
        ReportFailure("Releasing the device at its end", failure);
    }
}

void DirectXBase::Initialize(const DoubleRect& windowBounds, float dpi) {
    // SetDpi takes this mutex again further down on the same thread, so it has to be re-entrant.
    std::lock_guard lock(RendererMutex());
    GPUResources& hub = *Resources();
    hub.SetIsFullLaunch(AppLaunchState::Instance().ColdShareLaunch.load() == 0);
    hub.StartFrameTimer();
    hub.ReadProcessorFigures();
    hub.Display().SetWindowBounds(windowBounds);
    if (const std::optional<GPUDisplayInformation> display = DisplayInformation()) {
        hub.Display().SetRawPixelsPerViewPixel(display->RawPixelsPerViewPixel);
        hub.Display().SetPhysicalDpiValues(
            {static_cast<double>(display->RawDpiX), static_cast<double>(display->RawDpiY)});
    } else {
        hub.Display().SetPhysicalDpiValues({96.0, 96.0});
    }
    CreateDeviceIndependentResources();
    CreateDeviceResources(false);
    OnDeviceResourcesCreated();
    // CreateDeviceResources raises the ready flag itself, so the wait returns at once while the
    // flag is up. Otherwise creation is tried one more time, and an exception from it reaches the
    // caller.
    if (!WaitForDeviceReady(kDeviceReadyWait)) {
        CreateDeviceResources(false);
    }
    // Comes last because SetDpi builds the swap chain only for a ready device, from the window
    // bounds stored above. It reports a failure instead of throwing, so Initialize can return
    // without a swap chain.
    SetDpi(dpi);
}

void DirectXBase::CreateDeviceIndependentResources() {
    // The 2D drawing, text and imaging layers need no factories here.
    Resources()->LoadBuiltInColorProfiles();
    SetDisplayInformation();
}

void DirectXBase::CreateDeviceResources(bool reloading) {
    GPUResources& hub = *Resources();
    // Lowered before the factory runs, so a creation that throws leaves the device marked as not
    // ready.
    hub.Readiness().Exchange(GPUReadyFlag::DeviceReady, false);
    std::shared_ptr<platform::GLDevice> device;
    try {
        device = deviceFactory_();
    } catch (const GLFailure& failure) {
        throw AsResultError(failure);
    }
    if (!device) {
        throw TamborelleException(kResultGPUFail, "no GPU device");
    }
    std::lock_guard gpuLock(hub.Device().GPUMutex());
    // The mutex carries the device's context, so the device is attached before the calls below use
    // it.
    hub.Device().GPUMutex().AttachDevice(device);
    const platform::GLMachineFigures figures = device->Figures();
    hub.Capabilities().SetFeatureLevel(FeatureLevelForGLVersion(figures.majorVersion, figures.minorVersion));
    hub.Device().SetD3DDevice(device);
    hub.Device().SetD3DContext(device->ImmediateContext());
    hub.Device().SetImmediateContext(GPUContext::Make(SharedDevice(Resources()), hub.Device().D3DContext()));
    hub.ReadDeviceCapabilities();
    // The feature level must have been set above before this test. Below level 10.0 no deferred
    // context is created.
    if (static_cast<std::uint32_t>(hub.Capabilities().FeatureLevel()) >=
        static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0)) {
        hub.Device().SetDeferredContext(
            GPUContext::Make(SharedDevice(Resources()), device->CreateDeferredContext()));
    }
    hub.ReadMemoryFigures();
    hub.DeriveDeviceLimits();
    try {
        hub.CreateDeviceDependentResources(reloading);
    } catch (const std::exception& failure) {
        // A device without its pipeline states still presents; the readiness flags
        // tell the rest of the engine what it may draw.
        ReportFailure("Creating the device's shared objects", failure);
    }
    SetDeviceReady();
}

void DirectXBase::SetDpi(float dpi) {
    GPUResources& hub = *Resources();
    // Equal DPI alone is not enough to skip: after construction or a release the stored 96 is only
    // a default that has not been applied.
    if (dpi == hub.Display().LogicalDpi() && hub.Display().DpiApplied()) {
        return;
    }
    try {
        std::lock_guard lock(RendererMutex());
        hub.Display().SetLogicalDpi(dpi);
        hub.Display().SetDpiApplied(true);
        hub.Device().SetBackBufferTargetView(nullptr);
        // Before the device is ready the DPI is only stored.
        if (hub.Readiness().Is(GPUReadyFlag::DeviceReady)) {
            CreateWindowSizeDependentResources();
        }
    } catch (const std::exception& failure) {
        // A DPI change that cannot be applied keeps the previous back buffer.
        ReportFailure("Applying a DPI change", failure);
    }
}

void DirectXBase::UpdateForWindowSizeChange(const DoubleRect& windowBounds) {
    GPUResources& hub = *Resources();
    if (const std::optional<GPUDisplayInformation> display = DisplayInformation()) {
        // The smaller raw DPI counts, but never less than the logical one: logical 144 with raw
        // 120 and 122 gives 144, and raw values of 0 also fall back to the logical DPI.
        const double physical = std::max(static_cast<double>(display->LogicalDpi),
                                         static_cast<double>(std::min(display->RawDpiX, display->RawDpiY)));
        hub.SetPhysicalDpi(physical, physical);
        if (display->LogicalDpi != hub.Display().LogicalDpi() || !hub.Display().DpiApplied()) {
            hub.Display().SetLogicalDpi(display->LogicalDpi);
            hub.Display().SetDpiApplied(true);
        }
    } else {
        hub.SetPhysicalDpi(96.0, 96.0);
        hub.Display().SetRawPixelsPerViewPixel(1.0f);
    }
    // Only size and composition scale are compared, so a window that merely moved causes no
    // rebuild.
    if (windowBounds.Width() == hub.Display().WindowBounds().Width() &&
        windowBounds.Height() == hub.Display().WindowBounds().Height() &&
        PanelCompositionScale() == hub.Display().CompositionScale()) {
        return;
    }
    // Stored before the rebuild, which computes the output size from these bounds.
    hub.Display().SetWindowBounds(windowBounds);
    PauseRendering();
    try {
        if (hub.Device().D3DContext()) {
            std::lock_guard gpuLock(hub.Device().GPUMutex());
            // Targets are unbound, the view dropped and pending commands flushed before the
            // resize, so that nothing still refers to buffers of the old size.
            if (hub.Device().ImmediateContext()) {
                hub.Device().ImmediateContext()->UnbindRenderTargets();
            }
            hub.Device().SetBackBufferTargetView(nullptr);
            hub.Device().D3DContext()->Flush();
            hub.Device().D3DContext()->ClearState();
            CreateWindowSizeDependentResources();
        }
    } catch (...) {
        // Rendering is resumed on the failing path too; otherwise the pause would outlast the
        // exception.
        ResumeRendering();
        throw;
    }
    ResumeRendering();
}

void DirectXBase::CreateWindowSizeDependentResources() {
    GPUResources& hub = *Resources();
    if (!hub.Readiness().Is(GPUReadyFlag::DeviceReady)) {
        return;
    }
    // UpdateForWindowSizeChange already holds this mutex when it calls here, so it too must allow
    // a second lock by the same thread.
    std::lock_guard gpuLock(hub.Device().GPUMutex());
    hub.Display().SetOutputSize(
        {static_cast<float>(hub.ConvertDipsToPixels(hub.Display().WindowBounds().Width())),
         static_cast<float>(hub.ConvertDipsToPixels(hub.Display().WindowBounds().Height()))});
    // Without display information both stay landscape, which yields the identity rotation.
    DisplayOrientation native = DisplayOrientation::Landscape;
    DisplayOrientation current = DisplayOrientation::Landscape;
    if (const std::optional<GPUDisplayInformation> display = DisplayInformation()) {
        native = display->NativeOrientation;
        current = display->CurrentOrientation;
        hub.Display().SetCurrentOrientation(static_cast<std::uint32_t>(current));
    }
    // UpdateForWindowSizeChange compares against this value to detect a changed scale.
    hub.Display().SetCompositionScale(PanelCompositionScale());
    const ModeRotation rotation = DisplayRotationFor(native, current);
    hub.Display().SetDisplayRotation(static_cast<std::uint32_t>(rotation));
    std::array<float, 2> targetSize = hub.Display().OutputSize();
    // A quarter turn exchanges the sides of the target: an output of 1200 by 900 gets a target of
    // 900 by 1200. The stored output size stays unrotated.
    if (rotation == ModeRotation::Rotate90 || rotation == ModeRotation::Rotate270) {
        std::swap(targetSize[0], targetSize[1]);
    }
    hub.Display().SetRenderTargetSize(targetSize);
    const auto width = static_cast<std::int32_t>(hub.Display().RenderTargetSize()[0]);
    const auto height = static_cast<std::int32_t>(hub.Display().RenderTargetSize()[1]);

    // An existing swap chain is kept and resized; one is created only on the first pass or after a
    // release.
    if (hub.Device().SwapChain()) {
        DebugOutput::Write("Before resizeBuffers\n");
        try {
            hub.Device().SwapChain()->Resize(width, height);
        } catch (const GLFailure& failure) {
            if (failure.Code() == platform::GLFailureCode::DeviceLost) {
                // A loss found while resizing goes to recovery, and the rest of this pass is
                // abandoned because its device is gone.
                RecoverFromDeviceLoss();
                return;
            }
            throw AsResultError(failure);
        }
        DebugOutput::Write("after resizeBuffers\n");
    } else {
        if (hub.Device().ImmediateContext()) {
            hub.Device().ImmediateContext()->UnbindRenderTargets();
        }
        hub.Device().SetBackBufferTargetView(nullptr);
        hub.Device().D3DContext()->Flush();
        DebugOutput::Write("before create Swap Chain\n");
        try {
            hub.Device().SetSwapChain(swapChainFactory_(
                hub.Device().D3DDevice(), width, height,
                hub.Device()
                    .SwapChainFormats()[static_cast<std::size_t>(hub.Device().SwapChainFormatIndex())]));
        } catch (const GLFailure& failure) {
            throw AsResultError(failure);
        }
        DebugOutput::Write("After create Swap Chain\n");
        // The swap chain doubles as the output, which supplies the refresh rate and tells
        // HandleDeviceLost whether the rebuild got this far.
        hub.Device().SetOutput(hub.Device().SwapChain());
        DebugOutput::Write("After set Swap Chain\n");
    }
    UpdateRefreshRate();
    hub.LimitFrameLatency();

    // Takes the window's own width and height, not the swapped target size, since the offsets are
    // expressed in unrotated sides.
    const std::optional<OrientationTransforms> transforms =
        TransformsFor(rotation, hub.Display().WindowBounds().Width(), hub.Display().WindowBounds().Height());
    if (!transforms) {
        throw TamborelleException(kResultGPUFail, "unspecified display rotation");
    }
    hub.Display().SetOrientationTransforms(transforms->twoD, transforms->threeD);

    // Fetched anew because the earlier view was dropped before the resize or creation.
    hub.Device().SetBackBufferTargetView(hub.Device().SwapChain()->BackBuffer());
    hub.Device().SetScreenViewport(platform::GLViewport{0.0f, 0.0f, hub.Display().RenderTargetSize()[0],
                                                        hub.Display().RenderTargetSize()[1], 0.0f, 1.0f});
    hub.Device().D3DContext()->SetViewport(hub.Device().ScreenViewport());
    OnSwapChainResized(true);
}

void DirectXBase::UpdateRefreshRate() {
    GPUResources& hub = *Resources();
    // Used as long as no output exists.
    double rate = 60.0;
    if (hub.Device().Output()) {
        rate = hub.Device().Output()->RefreshRateHz();
    }
    hub.SetRefreshRate(rate);
}

// The result tells whether a present was attempted. A loss discovered by this call sets the flag
// and still returns true; the next call returns false until recovery clears the flag.
bool DirectXBase::Present() {
    if (DeviceLost()) {
        return false;
    }
    GPUResources& hub = *Resources();
    std::lock_guard gpuLock(hub.Device().GPUMutex());
    if (!hub.Device().SwapChain()) {
        return false;
    }
    if (hub.Device().SwapChain()->Present(1) == platform::GLPresentResult::DeviceLost) {
        SetDeviceLost(true);
    }
    return true;
}

void DirectXBase::HandleDeviceLost() {
    std::lock_guard lock(RendererMutex());
    GPUResources& hub = *Resources();
    SetDeviceLost(true);
    // A deferred start is still using the device, so the rebuild is put off. The lost flag stays
    // set, and a later RecoverIfDeviceLost comes back here.
    if (hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress)) {
        return;
    }
    // Saved now because the release resets the DPI to 96 and marks it as not applied. That reset
    // also keeps the SetDpi below from returning early.
    const float dpi = hub.Display().LogicalDpi();
    const bool dpiApplied = hub.Display().DpiApplied();
    const DoubleRect bounds = hub.Display().WindowBounds();
    hub.Display().SetLogicalDpi(96.0f);
    hub.Display().SetDpiApplied(false);
    ReleaseDeviceResources(true);
    // The release forgets the window's size; the rebuilt swap chain needs it again.
    hub.Display().SetWindowBounds(bounds);
    CreateDeviceResources(true);
    hub.NotifyDeviceRestored();
    CreateDeferredDeviceResources(true);
    if (dpiApplied) {
        SetDpi(dpi);
    }
    // SetDpi swallows its failures, so a missing output is the sign that no swap chain was built.
    // The device then stays marked as lost and Present keeps refusing.
    if (!hub.Device().Output()) {
        return;
    }
    SetDeviceLost(false);
    OnDeviceRestored();
}

void DirectXBase::ReleaseDeviceResources(bool /*reloading*/) {
    GPUResources& hub = *Resources();
    // Background compiles leave the device first. They take the device's context, which the
    // GPU mutex carries, so a holder of that mutex only closes the gate.
    hub.Device().DeviceWork().Close(!hub.Device().GPUMutex().IsHeldByCurrentThread());
    // Taken after the gate is closed: waiting for the compiles while holding this mutex could
    // block for good, as they need it to finish.
    std::lock_guard gpuLock(hub.Device().GPUMutex());
    hub.ReleaseDeviceResources();
    hub.Display().SetWindowBounds(DoubleRect{});
    if (hub.Device().ImmediateContext()) {
        hub.Device().ImmediateContext()->UnbindRenderTargets();
    }
    hub.Device().SetBackBufferTargetView(nullptr);
    if (hub.Device().D3DContext()) {
        try {
            hub.Device().D3DContext()->Flush();
        } catch (const GLFailure& failure) {
            // A lost device may refuse the flush; it is being dropped anyway.
            ReportFailure("Flushing a device being released", failure);
        }
    }
    // The contexts and the swap chain are let go before the device they belong to, and the mutex
    // is detached last because it carries the context used above.
    hub.Device().SetOutput(nullptr);
    hub.Device().SetImmediateContext(nullptr);
    hub.Device().SetDeferredContext(nullptr);
    hub.Device().SetD3DContext(nullptr);
    hub.Device().SetSwapChain(nullptr);
    hub.Device().SetD3DDevice(nullptr);
    hub.Device().GPUMutex().AttachDevice(nullptr);
    hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, false);
    hub.Capabilities().SetCapabilitiesRead(false);
    hub.Capabilities().SetMaxPageDimension(2096);
    // These flags describe the released device. Clearing DeferredStartDone also lets
    // DeferredStartScope::TryBegin accept a run for the next one.
    for (const GPUReadyFlag flag : {GPUReadyFlag::BasicShadersReady, GPUReadyFlag::CompositingStageDone,
                                    GPUReadyFlag::CompositingShadersReady,
                                    GPUReadyFlag::CompositingReportDone, GPUReadyFlag::DeferredStartDone,
                                    GPUReadyFlag::DeferredShadersReady, GPUReadyFlag::DeferredReportDone}) {
        hub.Readiness().Exchange(flag, false);
    }
    hub.Display().SetLogicalDpi(96.0f);
    hub.Display().SetDpiApplied(false);
    {
        std::lock_guard readyLock(deviceReadyMutex_);
        hub.Readiness().Exchange(GPUReadyFlag::DeviceReady, false);
    }
}

void DirectXBase::SetDeviceReady() {
    {
        // Changing the flag under the mutex keeps a waiter from missing the notification between
        // testing the flag and going to sleep.
        std::lock_guard lock(deviceReadyMutex_);
        Resources()->Readiness().Exchange(GPUReadyFlag::DeviceReady, true);
    }
    deviceReadyChanged_.notify_all();
}

// Returns at once when the flag is already up, and false when the time runs out. The predicate
// also covers spurious wake-ups.
bool DirectXBase::WaitForDeviceReady(std::chrono::milliseconds timeout) {
    std::unique_lock lock(deviceReadyMutex_);
    return deviceReadyChanged_.wait_for(
        lock, timeout, [this] { return Resources()->Readiness().Is(GPUReadyFlag::DeviceReady); });
}

// A missing device counts as lost here, so this also retries after a rebuild that failed before
// creating one.
void DirectXBase::ValidateDevice() {
    try {
        // The inner scope gives up the GPU mutex before HandleDeviceLost. If this thread still
        // held it, the release would close the work gate without waiting for the compiles inside.
        bool lost = false;
        {
            GPUResources& hub = *Resources();
            std::lock_guard gpuLock(hub.Device().GPUMutex());
            lost = !hub.Device().D3DDevice() || hub.Device().D3DDevice()->IsLost();
        }
        if (lost) {
            HandleDeviceLost();
        }
    } catch (const std::exception& failure) {
        // The next pass of the render loop tries again.
        ReportFailure("Validating the device", failure);
    }
}

// Returns whether the device is usable afterwards. Unlike in ValidateDevice, exceptions from the
// rebuild reach the caller.
bool DirectXBase::RecoverIfDeviceLost() {
    GPUResources& hub = *Resources();
    bool lost = DeviceLost();
    if (!lost) {
        std::lock_guard gpuLock(hub.Device().GPUMutex());
        // With no device and no recorded loss there is nothing to recover, for example before
        // Initialize.
        if (!hub.Device().D3DDevice()) {
            return false;
        }
        lost = hub.Device().D3DDevice()->IsLost();
    }
    if (lost) {
        HandleDeviceLost();
    }
    return !DeviceLost();
}

// Only flushes pending commands; the device and its resources stay. Without a context it does
// nothing.
void DirectXBase::Trim() {
    GPUResources& hub = *Resources();
    std::lock_guard gpuLock(hub.Device().GPUMutex());
    if (hub.Device().D3DContext()) {
        hub.Device().D3DContext()->Flush();
    }
}

}  // namespace tamborelle
