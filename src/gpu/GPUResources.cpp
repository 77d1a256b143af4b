// The hub's construction, display figures, frame timing, deferred work, image-texture
// cache and the release of device-bound objects.
#include "gpu/GPUResources.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "gpu/GPUContext.h"
#include "gpu/GPUMachineFigures.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLSwapChain.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

GPUResources::GPUResources() : ResourceLoader(&platform::LocalizedStrings::Default()) {
    FrameTimer.Reset();
    lastVBlankCount_.store(FrameTimer.lastVerticalBlankCount);
    ResetFormatSupport();
    ReadProcessorFigures();
    SystemMemory = ReadSystemMemoryBytes();
    LayersPerCompositingPass = LayersPerPassForSystemMemory(SystemMemory);
    InterfaceThreadId = std::this_thread::get_id();
}

GPUResources::~GPUResources() = default;

double GPUResources::ConvertDipsToPixels(double dips) const {
    return std::floor(static_cast<double>(LogicalDpi) * dips / 96.0 + 0.5);
}

float GPUResources::ConvertDipsToPixels(float dips) const {
    return std::floor(dips * LogicalDpi / 96.0f + 0.5f);
}

DoublePoint GPUResources::ConvertDipsToMillimetres(DoublePoint dips) const {
    const double mmPerInch = static_cast<double>(25.4f);
    const auto dpi = static_cast<double>(LogicalDpi);
    return {ConvertDipsToPixels(dips.x) / dpi * mmPerInch, ConvertDipsToPixels(dips.y) / dpi * mmPerInch};
}

DoubleRect GPUResources::ClipRectToOutput(const DoubleRect& rect) const {
    const auto width = static_cast<double>(OutputSize[0]);
    const auto height = static_cast<double>(OutputSize[1]);
    if (width <= 0.0 || height <= 0.0) {
        return {0.0, 0.0, width, height};
    }
    if (rect.IsEmpty()) {
        return {};
    }
    const DoubleRect clipped{std::max(rect.left, 0.0), std::max(rect.top, 0.0), std::min(rect.right, width),
                             std::min(rect.bottom, height)};
    return clipped.IsEmpty() ? DoubleRect{} : clipped;
}

// The fixed point of window positions is the window's top-left corner.
DoublePoint GPUResources::OffsetPointByWindowBounds(DoublePoint point) const {
    return {point.x + WindowBounds.left, point.y + WindowBounds.top};
}

DoublePoint GPUResources::RemoveWindowBoundsOffset(DoublePoint point) const {
    return {point.x - WindowBounds.left, point.y - WindowBounds.top};
}

void GPUResources::SetPhysicalDpi(double x, double y) {
    double dpi = std::min(x, y);
    if (!(dpi > 0.0)) {
        dpi = 96.0;
    }
    PhysicalDpi = {dpi, dpi};
    const DoublePoint size = ConvertDipsToMillimetres({WindowBounds.Width(), WindowBounds.Height()});
    WindowSizeMillimetres = {size.x, size.y};
}

void GPUResources::RequestRedraw() {
    if (Renderer) {
        Renderer->NeedsRedraw().exchange(1);
    }
}

void GPUResources::WaitForVBlankAndTick() {
    if (Output) {
        Output->WaitForVerticalBlank();
    }
    if (FrameTimer.running) {
        const std::int64_t now = ::tamborelle::FrameTimer::ReadCounter();
        FrameTimer.lastVerticalBlankCount = now;
        FrameTimer.lastTickCount = now;
        lastVBlankCount_.store(now);
    }
}

void GPUResources::StartFrameTimer() {
    FrameTimer.Reset();
    FrameTimer.running = true;
    lastVBlankCount_.store(FrameTimer.lastVerticalBlankCount);
}

std::int64_t GPUResources::MicrosecondsSinceVBlank() const {
    const std::int64_t elapsed = ::tamborelle::FrameTimer::ReadCounter() - lastVBlankCount_.load();
    return elapsed <= 0 ? 0
                        : ::tamborelle::FrameTimer::CountsToMicroseconds(elapsed, FrameTimer.ticksPerSecond);
}

void GPUResources::SetRefreshRate(double hz) {
    RefreshRate = static_cast<float>(std::clamp(hz, 60.0, 120.0));
    FramePeriodMicroseconds = static_cast<std::int64_t>(1'000'000.0f / RefreshRate);
    DeferredWorkBudgetMicroseconds = FramePeriodMicroseconds - 5000;
}

void GPUResources::RunDeferredItem(platform::CallableQueue::Callable& item) {
    if (!item) {
        throw std::bad_function_call();
    }
    item();
}

void GPUResources::DrainDeferredGPUWork(std::int64_t budgetMicroseconds) {
    const std::shared_ptr<GPURendererLink> renderer = Renderer;
    if (!renderer) {
        return;
    }
    // Queued work runs even when the flag was cleared meanwhile (another painter may
    // clear it while this one's items wait); the flag alone keeps the loop polling.
    auto flagSet = [&renderer] { return renderer->DeferredWorkPending().load() != 0; };
    auto workLeft = [&] { return flagSet() || !DeferredGPUWork.Empty(); };
    while (workLeft()) {
        if (MicrosecondsSinceVBlank() >= budgetMicroseconds) {
            return;
        }
        std::optional<platform::CallableQueue::Callable> item = DeferredGPUWork.TryPop();
        if (!item) {
            std::this_thread::yield();
            continue;
        }
        while (item) {
            platform::TwoLock locks(renderer->RendererLock(), GPUMutex);
            RunDeferredItem(*item);
            const bool goOn = workLeft() && MicrosecondsSinceVBlank() < budgetMicroseconds;
            locks.Unlock();
            if (!goOn) {
                return;
            }
            item = DeferredGPUWork.TryPop();
        }
    }
}

void GPUResources::RunAllDeferredGPUWork() {
    bool ran = false;
    while (std::optional<platform::CallableQueue::Callable> item = DeferredGPUWork.TryPop()) {
        std::lock_guard lock(GPUMutex);
        RunDeferredItem(*item);
        ran = true;
    }
    if (ran) {
        std::lock_guard lock(GPUMutex);
        if (D3DContext) {
            D3DContext->Flush();
        }
    }
}

void GPUResources::LimitFrameLatency() {
    // The swap chains present with one frame in flight at most; nothing to ask of GL.
    MaxFrameLatency = 1;
}

std::shared_ptr<GPUCachedTexture> GPUResources::GetImageTexture(const std::string& fileName,
                                                                bool loadIfMissing, bool makeGPUResident) {
    std::shared_ptr<GPUCachedTexture> texture;
    {
        platform::TwoLock locks(TextureCacheMutex, GPUMutex);
        const auto found = TextureCache.find(fileName);
        if (found != TextureCache.end()) {
            texture = found->second;
            if (makeGPUResident && ImmediateContext) {
                texture->CreateGPUTextureOn(*ImmediateContext, *this);
            }
            return texture;
        }
        if (!loadIfMissing) {
            return nullptr;
        }
    }
    LoadImageTexture(fileName);
    return GetImageTexture(fileName, false, makeGPUResident);
}

void GPUResources::LoadImageTexture(const std::string& fileName) {
    platform::TwoLock locks(TextureCacheMutex, GPUMutex);
    if (TextureCache.contains(fileName) || !Hooks.LoadImageFile) {
        return;
    }
    std::shared_ptr<GPUCachedTexture> texture = Hooks.LoadImageFile(*this, fileName);
    if (texture) {
        TextureCache.emplace(fileName, std::move(texture));
    }
}

void GPUResources::ReleaseCachedTextureGPUCopies() {
    std::lock_guard lock(TextureCacheMutex);
    for (auto& [name, texture] : TextureCache) {
        texture->ReleaseGPUTexture();
    }
}

void GPUResources::RestoreCachedTextureGPUCopies() {
    platform::TwoLock locks(TextureCacheMutex, GPUMutex);
    if (!ImmediateContext) {
        return;
    }
    for (auto& [name, texture] : TextureCache) {
        texture->CreateGPUTextureOn(*ImmediateContext, *this);
    }
}

void GPUResources::ReleaseDeviceResources() {
    {
        std::lock_guard lock(QuadVertexBufferRing.Mutex);
        QuadVertexBufferRing.Buffers.fill(nullptr);
        QuadVertexBufferRing.Index = 0;
    }
    StaticQuadVertexBuffer.reset();
    PerspectiveQuadVertexBuffer.reset();
    AffineQuadVertexShader.reset();
    PerspectiveQuadVertexShader.reset();
    PremultipliedOverBlendState.reset();
    NoColorWriteBlendState.reset();
    DefaultRasterizerState.reset();
    ScissorRasterizerState.reset();
    if (Hooks.ReleaseCatalogue) {
        Hooks.ReleaseCatalogue(*this);
    }
    // The samplers and constant buffers of the device go with it, and so does what
    // was remembered of their contents.
    DeviceObjects.reset();
    PerspectiveDrawTextureSize = {-1.0, -1.0};
    InvalidateConstantCaches();
    ReleaseCachedTextureGPUCopies();
    if (Hooks.ReleaseTipRegistryGPUTextures) {
        Hooks.ReleaseTipRegistryGPUTextures();
    }
    if (Hooks.ReleasePaperRegistryGPUTextures) {
        Hooks.ReleasePaperRegistryGPUTextures();
    }
    ResetFormatSupport();
    if (PaintBrushRenderCache) {
        PaintBrushRenderCache->ReleaseGPUObjects();
    }
    if (PreviewBrushRenderCache) {
        PreviewBrushRenderCache->ReleaseGPUObjects();
    }
}

void GPUResources::InvalidateConstantCaches() {
    if (Hooks.InvalidateConstantCaches) {
        Hooks.InvalidateConstantCaches(*this);
    }
}

void GPUResources::CreateDeviceDependentResources(bool reloading) {
    if (Hooks.CreateDeviceDependentResources) {
        Hooks.CreateDeviceDependentResources(*this, reloading);
    }
}

bool GPUCapable(const GPUResources& hub) {
    return hub.CapabilitiesRead && hub.ShaderModel >= 4 && hub.VideoMemory > 500'000'000;
}

}  // namespace tamborelle
