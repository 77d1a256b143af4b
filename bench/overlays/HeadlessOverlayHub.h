// The hub the overlay benchmarks draw with: the headless GL device (llvmpipe
// in the tests) with every shader of the package loaded, at 96 DPI in a
// window of the given size, and a render target of that size.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "gpu/DirectXBase.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace tamborelle::bench {

struct HeadlessOverlayHub {
    HeadlessOverlayHub(double width, double height) {
        setenv("TAMBORELLE_PACKAGE_DIR", TAMBORELLE_BENCH_ASSETS, 0);
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        platform::SyncWait(base->Resources()->LoadDeferredShadersAsync());
        GPUResources& hub = *base->Resources();
        hub.Display().SetLogicalDpi(96.0f);
        hub.Display().SetWindowBounds({0.0, 0.0, width, height});
        hub.Display().SetRenderTargetSize({static_cast<float>(width), static_cast<float>(height)});
        std::lock_guard lock(hub.Device().GPUMutex());
        target = GPUTexture2D::MakeRenderable(static_cast<std::uint32_t>(width),
                                              static_cast<std::uint32_t>(height), GPUPixelFormat::RGBA8, 1,
                                              RGBColorSpace{}, base->Resources());
    }
    std::shared_ptr<GPUResources> Resources() const { return base->Resources(); }

    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<GPUTexture2D> target;
};

}  // namespace tamborelle::bench
