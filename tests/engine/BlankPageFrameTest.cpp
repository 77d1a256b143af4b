// The page frame on the headless device: the page's paper where the canvas
// view's placement puts it, the canvas colour around it, also after the window
// changed size (which rebuilds the back buffer and clears the device state);
// and the frame start's background shader load, on a full launch only.
#include "engine/BlankPageFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FrameStart.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"
#include "platform/threading/TwoLock.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

// A renderer over the headless device, closed once the background shader
// load that a frame starts has ended and let go of the hub.
class FrameRendererTest : public test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        renderer_ = TamborelleRenderer::Create([] { return test::HeadlessGLDevice(); });
        renderer_->Initialize({0, 0, 320, 240}, 96.0f);
    }
    void TearDown() override {
        // A frame starts the background shader load; it must not outlive the device.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (renderer_->Resources()->Readiness().Is(GPUReadyFlag::DeferredStartInProgress) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The load lets go of the hub just after it clears that flag, on its
        // own thread: the hub (and the GL objects it holds) must be gone before
        // the device is checked and the next test uses it.
        const std::weak_ptr<GPUResources> hub = renderer_->Resources();
        renderer_->SetComposer(nullptr);
        ReleaseComposer();
        renderer_->Close();
        renderer_.reset();
        const auto released = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!hub.expired() && std::chrono::steady_clock::now() < released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(hub.expired()) << "something still holds the test's GPU hub";
        GLTest::TearDown();
    }
    virtual void ReleaseComposer() {}

    std::shared_ptr<TamborelleRenderer> renderer_;
};

class BlankPageFrameTest : public FrameRendererTest {
  protected:
    void SetUp() override {
        FrameRendererTest::SetUp();
        platform::SyncWait(renderer_->Resources()->LoadDeferredShadersAsync());
        settings_.width = 200;
        settings_.height = 100;
        settings_.paper = TRGBColor(0.8f, 0.6f, 0.4f);
        settings_.background = TRGBColor(0.2f, 0.3f, 0.1f);
        page_ = std::make_shared<BlankPageFrame>(renderer_->Resources(), settings_);
        renderer_->SetComposer(page_);
    }
    void ReleaseComposer() override { page_.reset(); }

    // Draws one frame as a pass of the loop does and reads it back.
    std::vector<std::uint8_t> DrawFrame() {
        GPUResources& hub = *renderer_->Resources();
        renderer_->RequestRedraw();
        platform::TwoLock locks(renderer_->RendererMutex(), hub.Device().GPUMutex());
        EXPECT_TRUE(renderer_->RenderIfDirty());
        return ReadPixels(hub.Device().BackBufferTargetView());
    }

    // Each pixel of the frame against the page rectangle the placement gives.
    void ExpectPageAt(const std::vector<std::uint8_t>& pixels, int width, int height) {
        const ViewTransform view =
            BlankPageFrame::PlacementFor(width, height, 1.0f, settings_.width, settings_.height);
        DoubleRect page{0.0, 0.0, static_cast<double>(settings_.width),
                        static_cast<double>(settings_.height)};
        view.PageToDevice().TransformRectBounds(page);
        const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        const std::array<int, 3> paper = {byte(settings_.paper.red), byte(settings_.paper.green),
                                          byte(settings_.paper.blue)};
        const std::array<int, 3> canvas = {byte(settings_.background.red), byte(settings_.background.green),
                                           byte(settings_.background.blue)};
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height * 4);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                // Pixels the page edge crosses may blend.
                const bool nearEdge = std::abs(cx - page.left) < 1.0 || std::abs(cx - page.right) < 1.0 ||
                                      std::abs(cy - page.top) < 1.0 || std::abs(cy - page.bottom) < 1.0;
                if (nearEdge) {
                    continue;
                }
                const bool inside = cx > page.left && cx < page.right && cy > page.top && cy < page.bottom;
                const std::array<int, 3>& want = inside ? paper : canvas;
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                bool ok = true;
                for (int c = 0; c < 3; ++c) {
                    // Format 0 keeps blue first in memory.
                    const int got = p[2 - c];
                    ok = ok && std::abs(got - want[c]) <= 2;
                }
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") "
                                  << (inside ? "on the page" : "on the canvas") << " is " << int{p[2]} << ","
                                  << int{p[1]} << "," << int{p[0]};
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    BlankPageSettings settings_;
    std::shared_ptr<BlankPageFrame> page_;
};

TEST_F(BlankPageFrameTest, PageLiesWhereThePlacementPutsItBeforeAndAfterAResize) {
    ExpectPageAt(DrawFrame(), 320, 240);
    EXPECT_TRUE(page_->FirstFrameDrawn());
    renderer_->UpdateForWindowSizeChange({0, 0, 150, 90});
    ExpectPageAt(DrawFrame(), 150, 90);
}

// The frame start begins the background shader load on a full launch only; a
// launch that only takes a share keeps drawing the loading frame.
class FrameStartTest : public FrameRendererTest {
  protected:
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
