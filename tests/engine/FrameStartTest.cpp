// The frame start on the headless device: it starts the background shader
// load on a full launch only; a launch that only takes a share keeps drawing
// the loading frame and loads nothing more.
#include "engine/FrameStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "platform/threading/TwoLock.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

class FrameStartTest : public test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        renderer_ = TamborelleRenderer::Create([] { return test::HeadlessGLDevice(); });
        renderer_->Initialize({0, 0, 64, 48}, 96.0f);
    }
    void TearDown() override {
        // The background load must not outlive the device, nor hold the hub after it.
        GPUResources& hub = *renderer_->Resources();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::weak_ptr<GPUResources> held = renderer_->Resources();
        renderer_->Close();
        renderer_.reset();
        const auto released = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!held.expired() && std::chrono::steady_clock::now() < released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(held.expired()) << "something still holds the test's GPU hub";
        GLTest::TearDown();
    }

    // One frame start as the loop makes it; whether the background load began.
    bool StartFrameAndSeeTheLoadBegin() {
        GPUResources& hub = *renderer_->Resources();
        bool drawAgain = false;
        {
            platform::TwoLock locks(renderer_->RendererMutex(), hub.Device().GPUMutex());
            EXPECT_FALSE(BeginFrame(hub, TRGBColor(0.2f, 0.3f, 0.1f), drawAgain))
                << "no compositing shaders yet";
        }
        EXPECT_TRUE(drawAgain) << "the loading frame asks for the next one";
        return hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress) ||
               hub.Readiness().Is(GPUReadyFlag::DeferredStartDone);
    }

    std::shared_ptr<TamborelleRenderer> renderer_;
};

TEST_F(FrameStartTest, TheBackgroundShaderLoadStartsOnAFullLaunchOnly) {
    GPUResources& hub = *renderer_->Resources();
    ASSERT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    ASSERT_TRUE(hub.IsFullLaunch()) << "a start of its own is a full launch";
    hub.SetIsFullLaunch(false);
    EXPECT_FALSE(StartFrameAndSeeTheLoadBegin());
    EXPECT_FALSE(StartFrameAndSeeTheLoadBegin()) << "nor at the next frame";
    hub.SetIsFullLaunch(true);
    EXPECT_TRUE(StartFrameAndSeeTheLoadBegin());
}

}  // namespace
}  // namespace tamborelle
