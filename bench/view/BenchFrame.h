// One bench frame on a hub's back buffer: cleared with the vertex identity bound,
// and ended by a one-pixel read-back so that the GPU has finished drawing it.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "core/color/TARGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

// The one headless device of the bench process, shared by every scene.
inline std::shared_ptr<platform::GLDevice> BenchDevice() {
    static const std::shared_ptr<platform::GLDevice>* device =
        new std::shared_ptr<platform::GLDevice>(platform::GLDevice::CreateHeadless());
    return *device;
}

class BenchFrame {
  public:
    BenchFrame(GPUResources& hub, int width, int height) : hub_(hub), width_(width), height_(height) {
        platform::GLTextureDesc desc;
        desc.width = 1;
        desc.height = 1;
        desc.format = hub.Device().BackBufferTargetView()->Format();
        desc.usage = platform::GLUsage::Staging;
        desc.cpuRead = true;
        desc.bind = {false, false};
        staging_ = hub.Device().D3DDevice()->CreateTexture(desc);
    }

    // The caller holds the GPU mutex.
    void Begin(const TARGBColor& clear) {
        GPUContext& context = *hub_.Device().ImmediateContext();
        context.SetRenderTargetAndClear(hub_.Device().BackBufferTargetView(), width_, height_, clear);
        context.GetDeviceContext().SetVertexShaderConstantBuffer(
            0, hub_.Device().DeviceObjects()->IdentityMatrixConstants->GetBuffer());
    }
    void WaitForGPU() {
        const platform::GLBox box{0, 0, 0, 1, 1, 1};
        hub_.Device().D3DContext()->CopySubresourceRegion(staging_, 0, 0, 0,
                                                          hub_.Device().BackBufferTargetView(), 0, &box);
        benchmark::DoNotOptimize(hub_.Device().D3DContext()->Map(staging_, platform::GLMapMode::Read).data);
        hub_.Device().D3DContext()->Unmap(staging_);
    }

  private:
    GPUResources& hub_;
    int width_;
    int height_;
    std::shared_ptr<platform::GLTexture> staging_;
};

}  // namespace tamborelle
