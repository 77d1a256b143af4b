// The hub's construction, display figures, frame timing, deferred work, image-texture
// cache and the release of device-bound objects.
#include "gpu/GPUResources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>
#include <utility>

#include "core/files/TamborelleExceptions.h"
#include "core/image/ImageDecoding.h"
#include "core/image/TContiguousImage.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUMachineFigures.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLSwapChain.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/threading/ThreadIdentity.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

// Carries the hub's work at run time, between threads that ask for frames, a render loop that runs
// queued GPU work, and a device that can go away. Frame requests reach the renderer at once or,
// under a hold on the interface thread, when the last hold ends. Queued work is popped item by
// item and run under the GPU mutex, with the renderer mutex added when the render loop drains it.
// Image textures are decoded once into a cache that outlives the device: a loss drops their GPU
// copies, and a restore makes them again from the cached entries.
GPUResources::GPUResources() : resourceLoader_(&platform::LocalizedStrings::Default()) {
    ResetFormatSupport();
    ReadProcessorFigures();
    capabilities_.SetSystemMemory(ReadSystemMemoryBytes());
    // Derived from the memory figure stored by the call before, so the two keep this order.
    capabilities_.SetLayersPerCompositingPass(LayersPerPassForSystemMemory(capabilities_.SystemMemory()));
    // Frame holds apply only to the thread recorded here, so the hub has to be constructed on the
    // interface thread.
    interfaceThreadId_ = platform::CurrentThreadId();
}

GPUResources::~GPUResources() = default;

void GPUResources::RequestRedraw() {
    if (frameRequestHolds_ > 0 && IsInterfaceThread()) {
        // A flag, not a count: ten requests during a hold go out as one frame.
        heldRedraw_ = true;
        return;
    }
    // The slot can be cleared by another thread, so one loaded reference serves both the test and
    // the call. Without a renderer the request is dropped.
    if (const std::shared_ptr<GPURendererLink> renderer = renderer_.Load()) {
        renderer->NeedsRedraw().exchange(1);
    }
}

void GPUResources::RequestPartialRedraw() {
    if (frameRequestHolds_ > 0 && IsInterfaceThread()) {
        heldPartialRedraw_ = true;
        return;
    }
    if (const std::shared_ptr<GPURendererLink> renderer = renderer_.Load()) {
        renderer->RequestPartialRedraw();
    }
}

void GPUResources::ReleaseFrameRequests() {
    // Holds nest: with two open, the first release takes the count from 2 to 1 and returns, the
    // second reaches 0 and sends what was held. A release without a hold returns before the
    // decrement, which keeps the count from going negative.
    if (frameRequestHolds_ == 0 || --frameRequestHolds_ > 0) {
        return;
    }
    // A whole frame covers the partial one (asked first, the partial flag
    // could start a partial frame just before the whole one).
    const bool redraw = std::exchange(heldRedraw_, false);
    // Cleared even when the whole frame wins; a flag left set would send a stale partial request
    // at the end of the next hold.
    const bool partial = std::exchange(heldPartialRedraw_, false);
    if (redraw) {
        RequestRedraw();
    } else if (partial) {
        RequestPartialRedraw();
    }
}

void GPUResources::WaitForVBlankAndTick() {
    // Without an output there is no blank to wait for, and the clock still ticks.
    if (const std::shared_ptr<platform::GLSwapChain>& output = device_.Output()) {
        output->WaitForVerticalBlank();
    }
    clock_.Tick();
}

void GPUResources::RunDeferredItem(platform::CallableQueue::Callable& item) {
    if (!item) {
        throw std::bad_function_call();
    }
    item();
}

void GPUResources::DrainDeferredGPUWork(std::int64_t budgetMicroseconds) {
    // The local reference keeps the renderer, and with it the mutex locked below, alive for the
    // whole drain. Without a renderer the items stay queued.
    const std::shared_ptr<GPURendererLink> renderer = renderer_;
    if (!renderer) {
        return;
    }
    // Queued work runs even when the flag was cleared meanwhile (another painter may
    // clear it while this one's items wait); the flag alone keeps the loop polling.
    auto flagSet = [&renderer] { return renderer->DeferredWorkPending().load() != 0; };
    auto workLeft = [&] { return flagSet() || !clock_.DeferredGPUWork().Empty(); };
    while (workLeft()) {
        // The budget is checked between items and never interrupts one. With a budget of 8000, an
        // item started at 7900 that takes 500 ends at 8400, and the drain then returns. A budget
        // already spent on entry runs nothing.
        if (MicrosecondsSinceVBlank() >= budgetMicroseconds) {
            return;
        }
        std::optional<platform::CallableQueue::Callable> item = clock_.DeferredGPUWork().TryPop();
        if (!item) {
            // The flag is set but the queue is empty, so the loop polls until an item arrives, the
            // flag clears or the budget ends. No lock is held during the sleep.
            std::this_thread::sleep_for(GPUFrameClock::kDeferredWorkPoll);
            continue;
        }
        while (item) {
            platform::TwoLock locks(renderer->RendererLock(), device_.GPUMutex());
            RunDeferredItem(*item);
            const bool goOn = workLeft() && MicrosecondsSinceVBlank() < budgetMicroseconds;
            // Unlocked after each item so that other threads can take the renderer and GPU mutexes
            // between two items of a long queue.
            locks.Unlock();
            if (!goOn) {
                return;
            }
            // May find nothing while the flag is still set; the inner loop then ends and the outer
            // one goes back to polling.
            item = clock_.DeferredGPUWork().TryPop();
        }
    }
}

// Unlike the budgeted drain, this ignores the renderer's flag, takes no renderer mutex and never
// waits for more work. Items queued by a running item are run too, since the queue is popped until
// empty.
void GPUResources::RunAllDeferredGPUWork() {
    bool ran = false;
    while (std::optional<platform::CallableQueue::Callable> item = clock_.DeferredGPUWork().TryPop()) {
        std::lock_guard lock(device_.GPUMutex());
        RunDeferredItem(*item);
        ran = true;
    }
    // One flush serves the whole batch, and none is sent when nothing ran. The mutex is taken
    // again because each item's lock ended with its pass.
    if (ran) {
        std::lock_guard lock(device_.GPUMutex());
        if (device_.D3DContext()) {
            device_.D3DContext()->Flush();
        }
    }
}

void GPUResources::LimitFrameLatency() {
    // The swap chains present with one frame in flight at most; nothing to ask of GL.
    clock_.SetMaxFrameLatency(1);
}

std::shared_ptr<GPUCPUTexture2D> GPUResources::GetImageTexture(const std::string& fileName,
                                                               bool loadIfMissing, bool makeGPUResident) {
    {
        // Scoped to this block: both locks must be free before LoadImageTexture takes them itself.
        platform::TwoLock locks(textureCache_.TextureCacheMutex(), device_.GPUMutex());
        if (std::shared_ptr<GPUCPUTexture2D> found = textureCache_.Find(fileName)) {
            if (makeGPUResident && device_.ImmediateContext()) {
                found->CreateGPUTextureOn(*device_.ImmediateContext(), shared_from_this());
            }
            return found;
        }
        if (!loadIfMissing) {
            return nullptr;
        }
    }
    LoadImageTexture(fileName);
    // The second lookup passes false for loadIfMissing, so the recursion ends after one step. It
    // gives null if the entry left the cache in between.
    return GetImageTexture(fileName, false, makeGPUResident);
}

void GPUResources::LoadImageTexture(const std::string& fileName) {
    platform::TwoLock locks(textureCache_.TextureCacheMutex(), device_.GPUMutex());
    // Another thread may have loaded the file after the caller's lookup released the locks; its
    // texture is kept and nothing is decoded twice. Both locks stay held through the decoding
    // below.
    if (textureCache_.Contains(fileName)) {
        return;
    }
    const std::filesystem::path path = std::filesystem::path(fileName).is_absolute()
                                           ? std::filesystem::path(fileName)
                                           : platform::PackageFile(fileName);
    std::unique_ptr<DecodedImageBuffer> decoded =
        DecodeImageFile(path, {2, 4, 2}, {2, 4, 2}, colorProfiles_.SRGBProfile);
    // A failed decode, a missing image and an image of another type all end as null here and raise
    // the same exception.
    auto* contiguous = decoded ? dynamic_cast<TContiguousImage*>(decoded->image.get()) : nullptr;
    if (contiguous == nullptr) {
        throw TamborelleException(kResultGPUFail, "no image in " + fileName);
    }
    GPUCPUTexture2D::Image image(contiguous);
    // Gives up ownership without deleting, because the texture goes on using the image. The
    // decoded buffer itself must live on, as its profile is read below.
    decoded->image.release();
    std::shared_ptr<GPUCPUTexture2D> texture =
        device_.ImmediateContext()
            ? GPUCPUTexture2D::MakeFromImageWithGPUTexture(image, decoded->profile,
                                                           *device_.ImmediateContext(), shared_from_this())
            : GPUCPUTexture2D::MakeFromImage(image, decoded->profile);
    // Raised before the cache is touched, so a failed load leaves no entry and a later request
    // tries again.
    if (!texture) {
        throw TamborelleException(kResultGPUFail, "unsupported image format in " + fileName);
    }
    textureCache_.Put(fileName, std::move(texture));
}

void GPUResources::ReleaseCachedTextureGPUCopies() {
    std::lock_guard lock(textureCache_.TextureCacheMutex());
    textureCache_.ForEach([](GPUCPUTexture2D& texture) { texture.ReleaseGPUTexture(); });
}

void GPUResources::RestoreCachedTextureGPUCopies() {
    platform::TwoLock locks(textureCache_.TextureCacheMutex(), device_.GPUMutex());
    // Without a context the entries stay as they are; a later GetImageTexture with makeGPUResident
    // can still create a GPU copy.
    if (!device_.ImmediateContext()) {
        return;
    }
    const std::shared_ptr<GPUResources> self = shared_from_this();
    GPUContext& context = *device_.ImmediateContext();
    textureCache_.ForEach([&](GPUCPUTexture2D& texture) { texture.CreateGPUTextureOn(context, self); });
}

void GPUResources::ReleaseDeviceResources() {
    device_.ReleaseDeviceObjects();
    // What was remembered of the constant buffers' contents goes with the buffers, as
    // do the samplers, lookup tables, both quad vertex shaders and every catalogue shader.
    InvalidateConstantCaches();
    ReleaseDeviceDependentResources(*this);
    device_.SetPerspectiveDrawTextureSize({-1.0, -1.0});
    ReleaseCachedTextureGPUCopies();
    ResetFormatSupport();
    // Told last, when the hub has already dropped its own device objects and cached GPU copies.
    deviceListeners_.NotifyDeviceLost();
}

void GPUResources::NotifyDeviceRestored() {
    // The listeners are told under the GPU mutex, as they are of a loss: a
    // listener takes it to rebuild its objects, and the list's own mutex must
    // always come after it.
    std::lock_guard gpu(device_.GPUMutex());
    deviceListeners_.NotifyDeviceRestored();
}

void GPUResources::InvalidateConstantCaches() {
    if (device_.DeviceObjects()) {
        device_.DeviceObjects()->Caches.Invalidate();
    }
}

// The free function is called by its qualified name, since the plain name would find this member
// and call it again.
void GPUResources::CreateDeviceDependentResources(bool reloading) {
    ::tamborelle::CreateDeviceDependentResources(*this, reloading);
}

void GPUResources::LoadBuiltInColorProfiles() {
    colorProfiles_.LoadBuiltInColorProfiles();
}

void GPUResources::ApplyInterfaceColor() {
    const TRGBColor color = interface_.InterfaceColor();
    const TRGBColor last = interface_.LastInterfaceColor();
    // Compares the three channels exactly, so an unchanged colour leaves the brush alone.
    if (color.red == last.red && color.green == last.green && color.blue == last.blue) {
        return;
    }
    if (const std::shared_ptr<GPUDeviceResources>& objects = device_.DeviceObjects()) {
        objects->InterfaceColorBrush.SetColor({color.red, color.green, color.blue, 1.0f});
        objects->InterfaceColorBrush.SetOpacity(1.0f);
    }
    interface_.SetLastInterfaceColor(color);
}

bool GPUCapable(const GPUResources& hub) {
    // The first test guards the other two, whose figures count only once the capabilities were
    // read. The memory limit is strict: 500,000,000 bytes fails, 536,870,912 passes.
    return hub.Capabilities().CapabilitiesRead() && hub.Capabilities().ShaderModel() >= 4 &&
           hub.Capabilities().VideoMemory() > 500'000'000;
}

}  // namespace tamborelle
