// The hub the overlay benchmarks draw with: the headless GL device (llvmpipe
// in the tests) with every shader of the package loaded, at 96 DPI in a
// window of the given size, and a render target of that size.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <epoxy/gl.h>

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "input/PointerSample.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"
#include "view/ViewOverlay.h"
#include "view/ViewTransform.h"

namespace tamborelle::bench {

// A mouse sample at a point (DIPs), the left button down until the release.
inline PointerSample MouseSampleAt(const DoublePoint& at, PointerEventKind kind) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = 1;
    s.Data.DeviceKind = PointerDeviceKind::Mouse;
    s.Data.EventKind = kind;
    s.Data.IsInContact = kind != PointerEventKind::Released;
    s.Data.IsLeftButtonPressed = kind != PointerEventKind::Released;
    return s;
}

struct HeadlessOverlayHub {
    HeadlessOverlayHub(double windowWidth, double windowHeight) : width(windowWidth), height(windowHeight) {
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

    // A page of the window's size shown at its own size over the whole window.
    ViewTransform PageAtOwnSizeView() const {
        ViewPlacement placement;
        placement.pageSize = {width, height};
        placement.viewRect = {0.0, 0.0, width, height};
        placement.viewRectPixels = placement.viewRect;
        placement.viewSizePixels = {width, height};
        ViewTransform view;
        view.Setup({}, placement);
        return view;
    }
    // One frame of an overlay into the target: its state taken, drawn, and the
    // GPU work waited for. With the GPU mutex held.
    void Frame(ViewOverlay& overlay) {
        GPUContext& context = *base->Resources()->Device().ImmediateContext();
        context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                                static_cast<int>(target->Height()));
        overlay.Update();
        overlay.Render(context);
        glFinish();
    }

    double width;
    double height;
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<GPUTexture2D> target;
};

}  // namespace tamborelle::bench
