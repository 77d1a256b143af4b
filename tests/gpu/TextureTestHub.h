// A started hub with its device objects (samplers, constant buffers, the two quad
// vertex shaders and their buffers) and every pixel shader of the package, the
// background ones loaded as the renderer has them loaded, plus CPU images and
// read-back helpers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/image/TContiguousImage.h"
#include "core/image/TGray8Image.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTestHub.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "platform/threading/Task.h"

namespace tamborelle::test {

class TextureHubTest : public GPUHubTest {
  protected:
    void SetUp() override {
        GPUHubTest::SetUp();
        GPUResources& hub = Hub();
        ASSERT_TRUE(hub.Device().DeviceObjects());
        ASSERT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
        // What the renderer starts once the first frames are drawn: every other shader
        // of the package, loaded in the background.
        platform::SyncWait(hub.LoadDeferredShadersAsync());
        // The test thread draws on the immediate context throughout.
        gpuLock_ = std::unique_lock(hub.Device().GPUMutex());
    }
    void TearDown() override {
        // The device outlives the test: leave its immediate context as found.
        if (Hub().Device().D3DContext()) {
            Hub().Device().D3DContext()->ClearState();
        }
        if (gpuLock_.owns_lock()) {
            gpuLock_.unlock();
        }
        GPUHubTest::TearDown();
    }

    GPUContext& Context() { return *Hub().Device().ImmediateContext(); }

    // An RGBA image whose pixel (x, y) is pixel(x, y).
    template <typename F>
    static std::unique_ptr<TRGBA32Image> RGBAImage(std::int32_t width, std::int32_t height, F pixel) {
        auto image = std::make_unique<TRGBA32Image>(LongRect{0, 0, width, height});
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::array<std::uint8_t, 4> p = pixel(x, y);
                std::memcpy(image->Buffer().Data() + std::uint64_t{image->RowBytes()} * y + 4u * x, p.data(),
                            4);
            }
        }
        return image;
    }

    // Level 0 as packed rows.
    std::vector<std::uint8_t> Read(GPUTexture2D& texture) {
        const std::uint64_t rowBytes =
            std::uint64_t{texture.Width()} * GPUPixelFormatBitsPerPixel(texture.Format()) / 8;
        std::vector<std::uint8_t> pixels(rowBytes * texture.Height());
        texture.ReadPixels(Context(), pixels.data(), rowBytes);
        return pixels;
    }

    std::shared_ptr<GPUTexture2D> Target(std::uint32_t width, std::uint32_t height,
                                         GPUPixelFormat format = GPUPixelFormat::RGBA8) {
        std::shared_ptr<GPUTexture2D> target =
            GPUTexture2D::MakeRenderable(width, height, format, 1, RGBColorSpace{}, HubReference());
        target->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, Context());
        return target;
    }

    // Binds the target with its viewport for the draws that expect a bound target.
    void Bind(GPUTexture2D& target) {
        Context().SetRenderTarget(target.GetTexture(), static_cast<int>(target.Width()),
                                  static_cast<int>(target.Height()));
    }

  private:
    std::unique_lock<GPUDeviceMutex> gpuLock_;
};

// Pixel (x, y) of packed RGBA8 rows.
inline std::array<int, 4> PixelAt(const std::vector<std::uint8_t>& rows, std::uint32_t width, std::uint32_t x,
                                  std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {rows[i], rows[i + 1], rows[i + 2], rows[i + 3]};
}

}  // namespace tamborelle::test
