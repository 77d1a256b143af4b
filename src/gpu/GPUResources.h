// The GPU resource hub: the one shared object through which the engine reaches the
// GPU. It holds the device and its contexts, the display figures, the capability and
// memory figures, the image-texture cache, the readiness flags, the GPU mutex and the
// queue of deferred GPU work the render loop drains within each frame.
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

#include "core/color/BuiltInColorProfiles.h"
#include "core/color/TARGBColor.h"
#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"
#include "core/files/ShaderFileLoader.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/image/GPUPixelFormat.h"
#include "core/system/FrameTimer.h"
#include "gpu/DeviceWorkGate.h"
#include "gpu/GPUCapabilities.h"
#include "gpu/GPUDeviceListeners.h"
#include "gpu/GPUDeviceMutex.h"
#include "gpu/GPUDisplayMetrics.h"
#include "gpu/GPUFrameClock.h"
#include "gpu/GPUInformationTexts.h"
#include "gpu/GPURendererLink.h"
#include "platform/gl/GLDescriptors.h"
#include "platform/threading/CallableQueue.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle::platform {
class GLBlendState;
class GLDevice;
class GLImmediateContext;
class GLRasterizerState;
class GLSwapChain;
class GLTexture;
class LocalizedStrings;
}  // namespace tamborelle::platform

namespace tamborelle {

class GPUContext;
class GPUCPUTexture2D;
struct GPUDeviceResources;
class GPUPixelShader;
class GPUShaderConstantBuffer;
class GPUTextureSampler;
class GPUVertexBuffer;
class ShaderCatalogue;
class GPUVertexShader;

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
    // per device) and the loader it awaits, which continues on a pool thread.
    void LoadDeferredShadersFireForget();
    platform::AsyncAction LoadDeferredShadersAsync();
    // The start-up content installs, once: on a pool thread, the tip load and then
    // the preset load (viewer and skipPresets are passed on to it); sets
    // StartupInstallsDone whether they succeed or not.
    void InstallStartupContentFireForget(std::shared_ptr<void> viewer, bool skipPresets);

    // The start-up loads of the content that lives above the hub (tips, papers,
    // presets). The program's start-up sets them; an empty one is skipped.
    struct StartupContentLoads {
        std::function<void()> FillBuiltInPaperList;
        std::function<platform::AsyncAction(std::shared_ptr<GPUResources>)> LoadPapers;
        std::function<platform::AsyncAction(std::shared_ptr<GPUResources>)> LoadTips;
        std::function<platform::AsyncAction(std::shared_ptr<GPUResources>, std::shared_ptr<void>, bool)>
            LoadPresets;
    };
    StartupContentLoads StartupLoads;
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
    std::shared_ptr<GPUVertexBuffer> NextQuadVertexBuffer();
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
    bool IsInterfaceThread() const { return std::this_thread::get_id() == InterfaceThreadId; }

    // ---- Device objects (replaced on device loss) ----
    std::shared_ptr<platform::GLDevice> D3DDevice;
    std::shared_ptr<platform::GLImmediateContext> D3DContext;
    std::shared_ptr<platform::GLSwapChain> SwapChain;
    std::shared_ptr<platform::GLTexture> BackBufferTargetView;
    platform::GLViewport ScreenViewport;
    std::shared_ptr<GPUContext> ImmediateContext;
    std::shared_ptr<GPUContext> DeferredContext;
    // What vertical-blank waits go to: the swap chain while one exists.
    std::shared_ptr<platform::GLSwapChain> Output;

    bool CapabilitiesRead = false;
    GPUFeatureLevel FeatureLevel = GPUFeatureLevel::Level10_0;
    ::tamborelle::ShaderFileLoader ShaderFileLoader;

    // Around every use of the immediate context and the hub's shared GPU objects.
    GPUDeviceMutex GPUMutex;
    std::shared_ptr<platform::GLBlendState> PremultipliedOverBlendState;
    std::shared_ptr<platform::GLBlendState> NoColorWriteBlendState;
    platform::LeveledRecursiveMutex<platform::LockLevel::TextureCache> TextureCacheMutex;
    std::map<std::string, std::shared_ptr<GPUCPUTexture2D>> TextureCache;
    std::array<TRGBColor, 3> InterfaceColors{TRGBColor(1.0f, 1.0f, 1.0f), TRGBColor(0.0f, 0.478f, 1.0f),
                                             TRGBColor(0.7f, 0.7f, 0.7f)};
    THSLColor InterfaceHSLColor{0.57f, 0.76f, 0.69f};
    TRGBColor InterfaceColor{0.09f, 0.09f, 0.09f};
    // The InterfaceColor the canvas interface brush was last brought to.
    TRGBColor LastInterfaceColor{1.0f, 1.0f, 1.0f};
    GPURendererSlot Renderer;
    // The localised texts; the process's default tables unless a test sets its own.
    const platform::LocalizedStrings* ResourceLoader = nullptr;

    // ---- Capability and memory figures ----
    GPUAdapterDescription AdapterDescription;
    bool Float16PaintCapable = false;
    bool Unorm16PaintCapable = false;
    bool UseFloat16PaintTextures = false;
    bool UseUnorm16PaintTextures = false;
    // Set by the background shader load while the render thread composites.
    std::atomic<bool> MultiLayerCompositingEnabled{false};
    std::atomic<bool> ShortStackCompositingLoaded{false};
    std::atomic<bool> FullStackCompositingLoaded{false};
    bool IntegratedIntelGPU = true;
    std::uint32_t MaxPageDimension = 0;
    std::uint32_t ShaderModel = 0;
    std::uint32_t LayersPerCompositingPass = 8;
    std::uint64_t UsableVideoMemory = 0;
    std::uint64_t SystemMemory = 0;
    std::uint64_t VideoMemory = 0;
    std::uint64_t VideoMemoryBudget = 0;
    std::uint32_t LogicalProcessorCount = 1;
    std::uint32_t LastCoreIndex = 1;
    bool ProcessorCountDiffers = true;
    bool FullNonPow2TextureSupport = false;
    bool ComputeShadersPlusRawAndStructuredBuffers = false;
    bool UnifiedMemoryArchitecture = false;

    std::shared_ptr<platform::GLRasterizerState> DefaultRasterizerState;
    std::shared_ptr<platform::GLRasterizerState> ScissorRasterizerState;
    // Back-buffer formats: 8-bit BGRA, then 16-bit float.
    std::array<GPUPixelFormat, 2> SwapChainFormats{GPUPixelFormat::BGRA8, GPUPixelFormat::RGBAHalf};
    int SwapChainFormatIndex = 0;
    bool IsFullLaunch = true;
    std::shared_ptr<GPUVertexShader> AffineQuadVertexShader;
    std::uint32_t UserInteractionMode = 0;

    // ---- Readiness flags (single bytes written by exchange) ----
    std::atomic<bool> BasicShadersReady{false};
    std::atomic<bool> StartupInstallsDone{false};
    std::atomic<bool> DeferredStartInProgress{false};
    std::atomic<bool> DeferredShaderLoadRunning{false};
    // The deferred shader compiles pass this gate; releasing the device closes it.
    DeviceWorkGate DeviceWork;
    std::atomic<bool> CompositingStageDone{false};
    std::atomic<bool> CompositingShadersReady{false};
    std::atomic<bool> CompositingReportDone{false};
    std::atomic<bool> DeviceReady{false};
    std::atomic<bool> DeferredStartDone{false};
    std::atomic<bool> DeferredShadersReady{false};
    std::atomic<bool> DeferredReportDone{false};

    std::thread::id InterfaceThreadId;
    std::array<GPUFormatSupport, kGPUPixelFormatCount> FormatSupport{};

    struct VertexBufferRing {
        std::array<std::shared_ptr<GPUVertexBuffer>, 30> Buffers{};
        platform::LeveledMutex<platform::LockLevel::QuadVertexRing> Mutex;
        int Index = 0;
    };
    VertexBufferRing QuadVertexBufferRing;
    std::shared_ptr<GPUVertexBuffer> StaticQuadVertexBuffer;
    std::shared_ptr<GPUVertexBuffer> PerspectiveQuadVertexBuffer;
    std::shared_ptr<GPUVertexShader> PerspectiveQuadVertexShader;

    // The texture size the perspective matte draws last wrote into the device
    // objects' ConstantBuffer64D (forgotten with the device).
    std::array<double, 2> PerspectiveDrawTextureSize{-1.0, -1.0};

    // The loaded shaders and the shared samplers, lookup tables and constant buffers.
    std::shared_ptr<ShaderCatalogue> Shaders;
    std::shared_ptr<GPUDeviceResources> DeviceObjects;

  private:
    void RunDeferredItem(platform::CallableQueue::Callable& item);
    void ApplyShaderReport(std::span<const ShaderReportEntry> group, std::atomic<bool>& flag);

    GPUDisplayMetrics display_;
    GPUFrameClock clock_;
    GPUDeviceListenerList deviceListeners_;
    BuiltInColorProfiles colorProfiles_;
};

// The capability gate of shader drawing: capabilities read, shader model 4 or more and
// more than 500,000,000 bytes of video memory.
bool GPUCapable(const GPUResources& hub);

}  // namespace tamborelle
