// Two GL contexts of one display used at once from two threads, each by its
// own thread only: one draws many textured quads scene after scene, the other
// uploads into a texture of its own, with freed memory poisoned so that a read
// of it shows. On the software rasterizer the upload walks the other context's
// scenes while its thread frees them, unless the driver gate keeps the two
// apart.
#include "platform/gl/GLDriverGate.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QuadKit.h"
#include "platform/gl/EGLContextProvider.h"
#include "platform/gl/GLImmediateContext.h"

namespace tamborelle::test {
namespace {

using namespace platform;

using GLDriverGateTest = GLTest;

std::shared_ptr<GLTexture> MakeTexture(GLDevice& device, std::int32_t side) {
    GLTextureDesc desc;
    desc.width = side;
    desc.height = side;
    desc.format = 2;
    desc.bind = {true, true};
    return device.CreateTexture(desc);
}

TEST_F(GLDriverGateTest, AnUploadBesideAnotherContextsScenesReadsNothingFreed) {
    ASSERT_TRUE(GLDriverGate::Closed()) << "the tests run on llvmpipe, where the gate closes";
    const std::shared_ptr<GLDevice> other = GLDevice::Create(EGLContextProvider::CreateSurfaceless());
    QuadKit kit(*this, *other);
    std::vector<std::shared_ptr<GLTexture>> sources;
    for (int i = 0; i < 64; ++i) {
        sources.push_back(MakeTexture(*other, 16));
    }
    const std::shared_ptr<GLTexture> target = MakeTexture(*other, 1024);
    const std::shared_ptr<GLBuffer> quad = kit.MakeQuadBuffer();
    const std::shared_ptr<GLTexture> uploaded = MakeTexture(Device(), 16);
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 7);

    mallopt(M_PERTURB, 170);
    std::atomic<bool> stop{false};
    std::atomic<int> scenes{0};
    std::thread drawer([&] {
        while (!stop.load()) {
            std::lock_guard lock(other->ContextMutex());
            GLImmediateContext& context = *other->ImmediateContext();
            const std::shared_ptr<GLTexture> targets[] = {target};
            context.SetRenderTargets(targets);
            const GLViewport viewport{0, 0, 1024, 1024, 0, 1};
            context.SetViewports({&viewport, 1});
            context.SetInputLayout(kit.layout);
            context.SetVertexShader(kit.vertexShader);
            context.SetPixelShader(kit.copyShader);
            context.SetVertexShaderConstantBuffer(0, kit.identity);
            context.SetPixelShaderSampler(0, kit.pointClamp);
            context.SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
            for (int i = 0; i < 64; ++i) {
                const float x = static_cast<float>((i * 97) % 900);
                const float y = static_cast<float>((i * 53) % 900);
                const auto vertices = QuadKit::Rect(x, y, x + 100, y + 100, 1024, 1024);
                GLMappedSubresource mapped = context.Map(quad, GLMapMode::WriteDiscard);
                std::memcpy(mapped.data, vertices.data(), sizeof vertices);
                context.Unmap(quad);
                context.SetVertexBuffer(0, quad, sizeof(QuadVertex), 0);
                context.SetPixelShaderResource(0, sources[static_cast<std::size_t>(i)]);
                context.Draw(4, 0);
            }
            context.Flush();
            scenes.fetch_add(1);
        }
    });
    int uploads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until || scenes.load() < 20) {
        std::lock_guard lock(Device().ContextMutex());
        Immediate()->UpdateSubresource(uploaded, 0, nullptr, pixels.data(), 16 * 4, 0);
        ++uploads;
    }
    stop.store(true);
    drawer.join();
    mallopt(M_PERTURB, 0);
    EXPECT_GT(uploads, 0);
    EXPECT_GE(scenes.load(), 20);
}

}  // namespace
}  // namespace tamborelle::test
