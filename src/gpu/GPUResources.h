// The GPU resource hub: the one shared object through which the engine reaches the
// GPU. Its state lives in owned parts reached through accessors: the device
// (Device(): device, contexts, GPU mutex, states, quad buffers, device objects), the
// display figures (Display()), the frame clock with the queue of deferred GPU work the
// render loop drains within each frame (Clock()), the capability and memory figures
// (Capabilities()), the readiness flags (Readiness()), the image-texture cache
// (TextureCache()) and the interface colours (Interface()).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "core/color/BuiltInColorProfiles.h"
#include "core/color/TARGBColor.h"
#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"
#include "core/files/ShaderFileLoader.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/image/GPUPixelFormat.h"
#include "core/system/FrameTimer.h"
#include "gpu/GPUCapabilities.h"
#include "gpu/GPUCapabilityFigures.h"
#include "gpu/GPUDeferredStartListeners.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUDeviceListeners.h"
#include "gpu/GPUDisplayMetrics.h"
#include "gpu/GPUFrameClock.h"
#include "gpu/GPUInformationTexts.h"
#include "gpu/GPUInterfaceState.h"
#include "gpu/GPUReadiness.h"
#include "gpu/GPURendererLink.h"
#include "gpu/GPUTextureCache.h"
#include "platform/threading/CallableQueue.h"
#include "platform/threading/Task.h"
#include "platform/threading/ThreadIdentity.h"

namespace tamborelle::platform {
class LocalizedStrings;
}  // namespace tamborelle::platform

namespace tamborelle {

// The device's classes are declared by gpu/GPUDevice.h.
class GPUCPUTexture2D;
class GPUPixelShader;
class GPUShaderConstantBuffer;
class GPUTextureSampler;
class ShaderCatalogue;

class GPUResources : public std::enable_shared_from_this<GPUResources> {
  public:
    // Records the calling thread as the interface thread.
    GPUResources();
    virtual ~GPUResources();
    GPUResources(const GPUResources&) = delete;
    GPUResources& operator=(const GPUResources&) = delete;

    // The owned parts.
    GPUDisplayMetrics& Display() { return display_; }
    const GPUDisplayMetrics& Display() const { return display_; }
    GPUFrameClock& Clock() { return clock_; }
    const GPUFrameClock& Clock() const { return clock_; }

    // floor(LogicalDpi x dips / 96 + 0.5).
    virtual double ConvertDipsToPixels(double dips) const { return display_.ConvertDipsToPixels(dips); }
    virtual float ConvertDipsToPixels(float dips) const { return display_.ConvertDipsToPixels(dips); }
    virtual DoublePoint ConvertDipsToMillimetres(DoublePoint dips) const {
        return display_.ConvertDipsToMillimetres(dips);
    }

    DoubleRect ClipRectToOutput(const DoubleRect& rect) const { return display_.ClipRectToOutput(rect); }
    DoublePoint OffsetPointByWindowBounds(DoublePoint point) const {
        return display_.OffsetPointByWindowBounds(point);
    }
    DoublePoint RemoveWindowBoundsOffset(DoublePoint point) const {
        return display_.RemoveWindowBoundsOffset(point);
    }
    void SetPhysicalDpi(double x, double y) { display_.SetPhysicalDpi(x, y); }

    // Frame timing and the deferred work of painting.
    void RequestRedraw();
    // A frame where only what the composer bounds changed (GPURendererLink).
    void RequestPartialRedraw();
    // While held, the interface thread's frame requests wait and go out
    // together when the last hold ends, so that a step changing several
    // parts (a value, then the ring showing it) starts no frame half-way.
    // Interface thread only; the render thread's requests are never held.
    void HoldFrameRequests() { ++frameRequestHolds_; }
    void ReleaseFrameRequests();
    void WaitForVBlankAndTick();
    // Runs queued work while any is queued or the renderer's deferred-work flag is set, and the budget
    // since the last vertical blank lasts; each item under the renderer mutex and the
    // GPU mutex together.
    void DrainDeferredGPUWork(std::int64_t budgetMicroseconds);
    // Runs every queued item, each under the GPU mutex, then flushes.
    void RunAllDeferredGPUWork();
    void LimitFrameLatency();
    // Microseconds since the last vertical blank (0 if the clock went back).
    std::int64_t MicrosecondsSinceVBlank() const { return clock_.MicrosecondsSinceVBlank(); }
    // Resets the frame timer and starts it.
    void StartFrameTimer() { clock_.Start(); }
    void SetRefreshRate(double hz) { clock_.SetRefreshRate(hz); }

    // The image-texture cache.
    std::shared_ptr<GPUCPUTexture2D> GetImageTexture(const std::string& fileName, bool loadIfMissing,
                                                     bool makeGPUResident);
    // Decodes the file (relative to the package folder when not absolute) with the
    // sRGB profile for images that carry none; decoding failures raise.
    void LoadImageTexture(const std::string& fileName);
    void ReleaseCachedTextureGPUCopies();
    void RestoreCachedTextureGPUCopies();

    // Device loss: drops every device-bound object the hub keeps and tells the device
    // listeners, which drop theirs.
    void ReleaseDeviceResources();
    // Tells the device listeners that a new device and its shared objects exist.
    void NotifyDeviceRestored();
    GPUDeviceListenerList& DeviceListeners() { return deviceListeners_; }
    // What the folders above the hub do with each device's background start.
    GPUDeferredStartListeners& DeferredStartListeners() { return deferredStartListeners_; }
    void InvalidateConstantCaches();
    // Pipeline states, quad buffers, basic shaders, samplers, lookup tables and constant
    // buffers of the current device.
    void CreateDeviceDependentResources(bool reloading);
    // The four shipped profiles, the display one a second reference to the sRGB one.
    void LoadBuiltInColorProfiles();
    const BuiltInColorProfiles& ColorProfiles() const { return colorProfiles_; }
    // The renderer replaces the display profile with the display's own.
    void SetDisplayColorProfile(std::shared_ptr<ColorProfile> profile) {
        colorProfiles_.DisplayColorProfile = std::move(profile);
    }
    // Brings the canvas interface brush to InterfaceColor when that changed since the
    // last call: opaque from then on.
    void ApplyInterfaceColor();

    // Capabilities, memory figures and budgets.
    void ReadProcessorFigures();
    void ReadDeviceCapabilities();
    void ReadMemoryFigures();
    void DeriveDeviceLimits();
    GPUFormatSupport ReadFormatSupport(GPUPixelFormat format) const;
    std::uint64_t UndoDepthForImage(std::uint32_t width, std::uint32_t height, GPUPixelFormat format) const;
    std::uint64_t LayerLimitsForImage(std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                                      std::uint32_t& residentLimit) const;

    // Texts, reports and readiness.
    std::string GetGPUDebuggingInformation() const;
    std::string FeatureLevelText() const;
    std::string GPUMemoryText() const;
    // Each lists the group's failed shaders in a dialog request and sets its flag.
    void ReportBasicShaderFailures(std::span<const ShaderReportEntry> group);
    void ReportCompositingShaderFailures(std::span<const ShaderReportEntry> group);
    void ReportDeferredShaderFailures(std::span<const ShaderReportEntry> group);
    bool AreStartupResourcesLoaded() const;
    bool IsManyCoreCPU() const;
    void ResetFormatSupport();
    std::string GetResourceString(std::string_view key) const;

    // Background shader loading: the starter (called every frame, starts the load once
    // per device) and the loader it awaits, which continues on a pool thread. The
    // starter runs the deferred-start listeners' actions first and awaits their
    // continuations after the load.
    void LoadDeferredShadersFireForget();
    platform::AsyncAction LoadDeferredShadersAsync();
    // The start-up content installs, once: on a pool thread, the install steps the
    // folders above registered (the tip load, then the preset load), each given
    // viewer and skipPresets; sets StartupInstallsDone whether they succeed or not.
    void InstallStartupContentFireForget(std::shared_ptr<void> viewer, bool skipPresets);

    // Quad drawing (the caller has bound target, pixel shader and its resources).
    // Sizes are (width, height) in pixels; a slot is the drawn texture's own vertex
    // buffer, and without one the next buffer of the shared ring is used.
    void DrawQuad(const DoubleRect& source, const DoubleRect& destination,
                  const std::array<double, 2>& textureSize, const std::array<double, 2>& targetSize,
                  GPUContext& context, std::shared_ptr<GPUVertexBuffer>* slot = nullptr);
    void DrawQuadFromSourceQuadrilateral(const DoubleQuad& source, const DoubleRect& destination,
                                         const std::array<double, 2>& textureSize,
                                         const std::array<double, 2>& targetSize, GPUContext& context,
                                         std::shared_ptr<GPUVertexBuffer>* slot = nullptr);
    void DrawQuadrilateral(const DoubleQuad& source, const DoubleQuad& destination,
                           const std::array<double, 2>& textureSize, const std::array<double, 2>& targetSize,
                           GPUContext& context, std::shared_ptr<GPUVertexBuffer>* slot = nullptr);
    void DrawQuadFromRectToQuadrilateral(const DoublePoint& sourceTopLeft,
                                         const DoublePoint& sourceBottomRight, const DoubleQuad& destination,
                                         const std::array<double, 2>& textureSize,
                                         const std::array<double, 2>& targetSize, GPUContext& context,
                                         std::shared_ptr<GPUVertexBuffer>* slot = nullptr);
    // Texture coordinates (u, v) and weights q are used as given.
    void DrawPerspectiveQuad(const std::array<DoublePoint, 4>& textureCoordinates,
                             const std::array<double, 4>& q, const DoubleQuad& destination,
                             const std::array<double, 2>& targetSize, GPUContext& context);
    // Fills the polygon by the non-zero rule, each covered pixel once.
    void DrawPolygonFan(std::span<const DoublePoint> points, const std::array<double, 2>& targetSize,
                        GPUContext& context);
    std::shared_ptr<GPUPixelShader> MaskFromMatteShader(std::int32_t operation) const;
    std::shared_ptr<GPUPixelShader> MaskFromAlphaShader(std::int32_t operation) const;
    std::shared_ptr<GPUPixelShader> ShapeIntoMaskShader(std::int32_t operation) const;
    // The shader catalogue's basic or deferred shader of that file; null when there is
    // no such loaded shader.
    std::shared_ptr<GPUPixelShader> BasicPixelShader(std::string_view fileName) const;
    // The device objects' colour constant block for the colour (GetColorConstantBuffer
    // of the constant preparation).
    std::shared_ptr<GPUShaderConstantBuffer> GetColorConstantBuffer(const TARGBColor& color,
                                                                    GPUContext& context);

    // Whether the calling thread is the one that made the hub.
    bool IsInterfaceThread() const { return platform::CurrentThreadId() == interfaceThreadId_; }

    // The owned parts.
    GPUDevice& Device() { return device_; }
    const GPUDevice& Device() const { return device_; }
    GPUCapabilityFigures& Capabilities() { return capabilities_; }
    const GPUCapabilityFigures& Capabilities() const { return capabilities_; }
    GPUReadiness& Readiness() { return readiness_; }
    const GPUReadiness& Readiness() const { return readiness_; }
    GPUTextureCache& TextureCache() { return textureCache_; }
    const GPUTextureCache& TextureCache() const { return textureCache_; }
    GPUInterfaceState& Interface() { return interface_; }
    const GPUInterfaceState& Interface() const { return interface_; }

    // The renderer's link back (absent until the renderer starts and after it stops).
    GPURendererSlot& Renderer() { return renderer_; }
    const GPURendererSlot& Renderer() const { return renderer_; }

    // The loaded shaders (replaced with the device).
    const std::shared_ptr<ShaderCatalogue>& Shaders() const { return shaders_; }
    void SetShaders(std::shared_ptr<ShaderCatalogue> value) { shaders_ = std::move(value); }
    const ::tamborelle::ShaderFileLoader& ShaderFileLoader() const { return shaderFileLoader_; }
    void SetShaderFileLoader(::tamborelle::ShaderFileLoader value) { shaderFileLoader_ = std::move(value); }
    // The localised texts; the process's default tables unless a test sets its own.
    const platform::LocalizedStrings* ResourceLoader() const { return resourceLoader_; }
    void SetResourceLoader(const platform::LocalizedStrings* value) { resourceLoader_ = value; }
    // False for a launch that shares a running program's start (the cold-share launch).
    bool IsFullLaunch() const { return isFullLaunch_; }
    void SetIsFullLaunch(bool value) { isFullLaunch_ = value; }

  private:
    void RunDeferredItem(platform::CallableQueue::Callable& item);
    void ApplyShaderReport(std::span<const ShaderReportEntry> group, GPUReadyFlag flag);

    GPUDevice device_;
    GPUDisplayMetrics display_;
    GPUFrameClock clock_;
    GPUCapabilityFigures capabilities_;
    GPUReadiness readiness_;
    GPUTextureCache textureCache_;
    GPUInterfaceState interface_;
    GPUDeviceListenerList deviceListeners_;
    GPUDeferredStartListeners deferredStartListeners_;
    BuiltInColorProfiles colorProfiles_;
    GPURendererSlot renderer_;
    int frameRequestHolds_ = 0;
    bool heldRedraw_ = false;
    bool heldPartialRedraw_ = false;
    std::shared_ptr<ShaderCatalogue> shaders_;
    ::tamborelle::ShaderFileLoader shaderFileLoader_;
    const platform::LocalizedStrings* resourceLoader_ = nullptr;
    bool isFullLaunch_ = true;
    std::thread::id interfaceThreadId_;
};

// The hub's device part, sharing the hub's ownership (what device contexts keep a weak
// reference to).
inline std::shared_ptr<GPUDevice> SharedDevice(const std::shared_ptr<GPUResources>& hub) {
    return hub ? std::shared_ptr<GPUDevice>(hub, &hub->Device()) : nullptr;
}

// The capability gate of shader drawing: capabilities read, shader model 4 or more and
// more than 500,000,000 bytes of video memory.
bool GPUCapable(const GPUResources& hub);

// Holds the hub's frame requests for a scope (GPUResources::HoldFrameRequests).
class FrameRequestHold {
  public:
    explicit FrameRequestHold(std::shared_ptr<GPUResources> hub) : hub_(std::move(hub)) {
        if (hub_) {
            hub_->HoldFrameRequests();
        }
    }
    ~FrameRequestHold() {
        if (hub_) {
            hub_->ReleaseFrameRequests();
        }
    }
    FrameRequestHold(const FrameRequestHold&) = delete;
    FrameRequestHold& operator=(const FrameRequestHold&) = delete;

  private:
    std::shared_ptr<GPUResources> hub_;
};

}  // namespace tamborelle
