// The GPU device and its swap chain: creates them in a fixed order at start-up,
// rebuilds the size-dependent part on window and DPI changes, presents frames, and
// tears everything down and builds it again when the device is lost. Every object
// it makes goes into the GPUResources hub; the renderer derives from it and fills
// the empty steps.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/geometry/DoubleRect.h"
#include "core/image/GPUPixelFormat.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle::platform {
class GLDevice;
class GLSwapChain;
}  // namespace tamborelle::platform

namespace tamborelle {

class GPUResources;

// Display orientations (bit values) and the rotations of the back buffer.
enum class DisplayOrientation : std::uint32_t {
    None = 0,
    Landscape = 1,
    Portrait = 2,
    LandscapeFlipped = 4,
    PortraitFlipped = 8
};
enum class ModeRotation : std::uint32_t {
    Unspecified = 0,
    Identity = 1,
    Rotate90 = 2,
    Rotate180 = 3,
    Rotate270 = 4
};

ModeRotation DisplayRotationFor(DisplayOrientation native, DisplayOrientation current);

// What the display tells about itself; a headless run has none.
struct GPUDisplayInformation {
    float LogicalDpi = 96.0f;
    float RawDpiX = 96.0f;
    float RawDpiY = 96.0f;
    float RawPixelsPerViewPixel = 1.0f;
    DisplayOrientation NativeOrientation = DisplayOrientation::Landscape;
    DisplayOrientation CurrentOrientation = DisplayOrientation::Landscape;
};

class DirectXBase {
  public:
    using DeviceFactory = std::function<std::shared_ptr<platform::GLDevice>()>;
    using SwapChainFactory = std::function<std::shared_ptr<platform::GLSwapChain>(
        const std::shared_ptr<platform::GLDevice>& device, std::int32_t width, std::int32_t height,
        GPUPixelFormat format)>;

    // Creates the hub on the calling (interface) thread. Without factories the device
    // is a headless EGL one and the swap chain an off-screen back buffer.
    explicit DirectXBase(DeviceFactory deviceFactory = {}, SwapChainFactory swapChainFactory = {});
    virtual ~DirectXBase();
    DirectXBase(const DirectXBase&) = delete;
    DirectXBase& operator=(const DirectXBase&) = delete;

    virtual void Initialize(const DoubleRect& windowBounds, float dpi);
    virtual void PauseRendering() {}
    virtual void ResumeRendering() {}
    virtual void SetDisplayInformation() {}
    virtual void HandleDeviceLost();
    virtual void RecoverFromDeviceLoss() {}
    virtual void CreateDeviceIndependentResources();
    virtual void OnDeviceRestored() {}
    virtual void CreateDeviceResources(bool reloading);
    virtual void CreateDeferredDeviceResources(bool /*reloading*/) {}
    virtual void SetDpi(float dpi);
    // The window now has these bounds (device-independent pixels).
    virtual void UpdateForWindowSizeChange(const DoubleRect& windowBounds);
    virtual void CreateWindowSizeDependentResources();
    virtual void OnDeviceResourcesCreated() {}
    virtual void Render() {}
    virtual bool Present();
    virtual void ReleaseDeviceResources(bool reloading);
    virtual void OnSwapChainResized(bool /*resized*/) {}

    // The display's figures; none in the base (headless).
    virtual std::optional<GPUDisplayInformation> DisplayInformation() const { return std::nullopt; }

    // Rebuilds the device when it reports a loss.
    void ValidateDevice();
    // Rebuilds a lost device: called by the render loop on every pass while
    // DeviceLost is set, so a loss found by Present or left pending while the deferred
    // start ran is recovered as soon as a rebuild can happen. True when the device runs.
    bool RecoverIfDeviceLost();
    void Trim();
    void UpdateRefreshRate();

    // True while the device is lost or being rebuilt.
    bool DeviceLost() const { return deviceLost_.load(); }
    void SetDeviceLost(bool value) { deviceLost_.exchange(value); }
    platform::LeveledRecursiveMutex<platform::LockLevel::Renderer>& RendererMutex() const {
        return rendererMutex_;
    }
    // The hub, made with the base and kept for its life.
    const std::shared_ptr<GPUResources>& Resources() const { return resources_; }
    // The panel's composition scale (1 without one).
    const std::array<float, 2>& PanelCompositionScale() const { return panelCompositionScale_; }

    // Whether the hub's DeviceReady is set within the timeout (set by CreateDeviceResources
    // on any thread).
    bool WaitForDeviceReady(std::chrono::milliseconds timeout);

  private:
    void SetDeviceReady();

    std::atomic<bool> deviceLost_{false};
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::Renderer> rendererMutex_;
    std::shared_ptr<GPUResources> resources_;
    std::array<float, 2> panelCompositionScale_{1.0f, 1.0f};

    std::mutex deviceReadyMutex_;
    std::condition_variable deviceReadyChanged_;
    DeviceFactory deviceFactory_;
    SwapChainFactory swapChainFactory_;
};

}  // namespace tamborelle
