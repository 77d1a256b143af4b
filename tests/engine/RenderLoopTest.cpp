// The render loop's state machine, driven pass by pass through a vertical blank
// that the test releases, on the headless device.
#include "engine/TamborelleRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gpu/GPUResources.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLFailure.h"
#include "platform/gl/GLSwapChain.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

using namespace std::chrono_literals;

// A swap chain whose vertical blank comes only when the test releases it.
class FakeVBlankSwapChain final : public platform::GLSwapChain {
  public:
    FakeVBlankSwapChain(std::shared_ptr<platform::GLDevice> device, std::int32_t width, std::int32_t height)
        : device_(std::move(device)), width_(width), height_(height) {
        Resize(width, height);
    }
    std::shared_ptr<platform::GLTexture> BackBuffer() const override { return back_; }
    std::int32_t Width() const noexcept override { return width_; }
    std::int32_t Height() const noexcept override { return height_; }
    std::int32_t Format() const noexcept override { return 0; }
    void Resize(std::int32_t width, std::int32_t height) override {
        if (std::exchange(loseDeviceOnNextResize_, false)) {
            // Only the chain says so: the headless device is shared by the whole program.
            throw platform::GLFailure(platform::GLFailureCode::DeviceLost, "the device went away");
        }
        platform::GLTextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.bind = {true, true};
        back_ = device_->CreateTexture(desc);
    }
    platform::GLPresentResult Present(std::uint32_t) override {
        std::lock_guard lock(mutex_);
        ++presents_;
        return platform::GLPresentResult::Ok;
    }
    void WaitForVerticalBlank() override {
        std::unique_lock lock(mutex_);
        ++waits_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ > 0 || freeRunning_; });
        if (released_ > 0) {
            --released_;
        }
        if (throwOnNextBlank_) {
            throwOnNextBlank_ = false;
            throw std::runtime_error("the output went away");
        }
    }
    double RefreshRateHz() const noexcept override { return 60.0; }
    std::uint64_t VerticalBlankCount() const noexcept override { return 0; }

    // Lets the loop leave its current wait.
    void Release() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    void SetFreeRunning(bool on = true) {
        std::lock_guard lock(mutex_);
        freeRunning_ = on;
        changed_.notify_all();
    }
    // The next resize finds the device lost (and says so).
    void LoseDeviceOnNextResize() { loseDeviceOnNextResize_ = true; }
    // The device the chain makes its buffers on: a rebuilt device's chain follows it.
    void SetDevice(std::shared_ptr<platform::GLDevice> device) { device_ = std::move(device); }
    void ThrowOnNextBlank() {
        std::lock_guard lock(mutex_);
        throwOnNextBlank_ = true;
    }
    // Blocks until the loop has entered its wait-th wait; false after 10 s.
    bool WaitForWaits(int waits) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return waits_ >= waits; });
    }
    int Waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }
    int Presents() {
        std::lock_guard lock(mutex_);
        return presents_;
    }

  private:
    std::shared_ptr<platform::GLDevice> device_;
    std::int32_t width_;
    std::int32_t height_;
    std::shared_ptr<platform::GLTexture> back_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int waits_ = 0;
    int released_ = 0;
    int presents_ = 0;
    bool freeRunning_ = false;
    bool throwOnNextBlank_ = false;
    bool loseDeviceOnNextResize_ = false;
};

class CountingComposer final : public FrameComposer {
  public:
    bool Render() override {
        ++renders;
        return false;
    }
    void StepAnimations() override { ++steps; }
    bool Animating() const override { return animating.load(); }
    std::shared_ptr<JournalViewerLink> ViewerLink() const override { return nullptr; }
    std::atomic<int> renders{0};
    std::atomic<int> steps{0};
    std::atomic<bool> animating{true};
};

class RenderLoopTest : public test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        renderer_ = TamborelleRenderer::Create(
            [] { return test::HeadlessGLDevice(); },
            [this](const std::shared_ptr<platform::GLDevice>& device, std::int32_t width, std::int32_t height,
                   GPUPixelFormat) {
                // One chain for the fixture's life, also across a device rebuild.
                if (!chain_) {
                    chain_ = std::make_shared<FakeVBlankSwapChain>(device, width, height);
                } else {
                    chain_->SetDevice(device);
                    chain_->Resize(width, height);
                }
                return chain_;
            });
        renderer_->Initialize({0, 0, 64, 48}, 96.0f);
        ASSERT_NE(chain_, nullptr);
        renderer_->SetComposer(composer_);
        renderer_->NeedsRedraw().exchange(0);
    }
    void TearDown() override {
        if (chain_) {
            chain_->SetFreeRunning();
        }
        renderer_->Close();
        renderer_.reset();
        GLTest::TearDown();
    }

    std::shared_ptr<TamborelleRenderer> renderer_;
    std::shared_ptr<FakeVBlankSwapChain> chain_;
    std::shared_ptr<CountingComposer> composer_ = std::make_shared<CountingComposer>();
};

// One step of a case and what holds after it.
enum class Op { Start, Stop, Pause, Resume, Redraw, Pass, EndByException };
struct Step {
    Op op;
    RenderLoopState state;
    int renders;     // composer frames so far
    int steps = -1;  // animation steps so far (-1: not checked)
    bool stopResult = false;
};
struct LoopCase {
    std::string name;
    std::vector<Step> steps;
};

using S = RenderLoopState;

const std::vector<LoopCase> kCases = {
    {"a start draws one frame; an idle pass steps animations and waits for the blank",
     {{Op::Start, S::Running, 1, 0}, {Op::Pass, S::Running, 1, 1}, {Op::Pass, S::Running, 1, 2}}},
    {"a second start neither runs a second loop nor asks for a frame",
     {{Op::Start, S::Running, 1}, {Op::Start, S::Running, 1}, {Op::Pass, S::Running, 1, 1}}},
    {"a redraw draws on the next pass only",
     {{Op::Start, S::Running, 1},
      {Op::Redraw, S::Running, 1},
      {Op::Pass, S::Running, 2, 0},
      {Op::Pass, S::Running, 2, 1}}},
    {"a stop without a start answers false", {{Op::Stop, S::Stopped, 0, -1, false}}},
    {"a stop answers true once, then false",
     {{Op::Start, S::Running, 1}, {Op::Stop, S::Stopped, 1, -1, true}, {Op::Stop, S::Stopped, 1, -1, false}}},
    {"a resume after a stop while paused does not start a loop",
     {{Op::Start, S::Running, 1},
      {Op::Pause, S::Paused, 1},
      {Op::Stop, S::Stopped, 1, -1, true},
      {Op::Resume, S::Stopped, 1},
      {Op::Start, S::Running, 2}}},
    {"a resume without a start does not start a loop",
     {{Op::Pause, S::Stopped, 0}, {Op::Resume, S::Stopped, 0}}},
    {"a stray resume does not undo the next pause",
     {{Op::Start, S::Running, 1}, {Op::Resume, S::Running, 1}, {Op::Pause, S::Paused, 1}}},
    {"nested pauses need as many resumes",
     {{Op::Start, S::Running, 1},
      {Op::Pause, S::Paused, 1},
      {Op::Pause, S::Paused, 1},
      {Op::Resume, S::Paused, 1},
      {Op::Resume, S::Running, 1},
      {Op::Redraw, S::Running, 1},
      {Op::Pass, S::Running, 2}}},
    {"a loop ended by an exception is restarted by the resume that ends a pause",
     {{Op::Start, S::Running, 1},
      {Op::EndByException, S::Ended, 1},
      {Op::Pause, S::Ended, 1},
      {Op::Resume, S::Running, 2}}},
    {"a loop ended by an exception is restarted by a start",
     {{Op::Start, S::Running, 1}, {Op::EndByException, S::Ended, 1}, {Op::Start, S::Running, 2}}},
    {"a stop after an exception ended the loop answers true",
     {{Op::Start, S::Running, 1}, {Op::EndByException, S::Ended, 1}, {Op::Stop, S::Stopped, 1, -1, true}}},
};

TEST_F(RenderLoopTest, StateMachineTable) {
    for (const LoopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh renderer per case.
        TearDown();
        composer_ = std::make_shared<CountingComposer>();
        chain_.reset();
        SetUp();
        int waits = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            const bool wasRunning =
                renderer_->LoopState() == S::Running || renderer_->LoopState() == S::Paused;
            switch (step.op) {
                case Op::Start:
                case Op::Resume: {
                    step.op == Op::Start ? renderer_->StartRenderLoop() : renderer_->ResumeRendering();
                    if (!wasRunning && step.state == S::Running) {
                        // A new loop's first pass ends in its wait.
                        ASSERT_TRUE(chain_->WaitForWaits(++waits));
                    }
                    break;
                }
                case Op::Stop: {
                    // The loop leaves its waits to see the cancellation.
                    chain_->SetFreeRunning(true);
                    EXPECT_EQ(renderer_->StopRenderLoop(), step.stopResult);
                    chain_->SetFreeRunning(false);
                    waits = chain_->Waits();
                    break;
                }
                case Op::Pause:
                    renderer_->PauseRendering();
                    break;
                case Op::Redraw:
                    renderer_->RequestRedraw();
                    break;
                case Op::Pass:
                    chain_->Release();
                    ASSERT_TRUE(chain_->WaitForWaits(++waits));
                    break;
                case Op::EndByException: {
                    chain_->ThrowOnNextBlank();
                    chain_->Release();
                    const auto until = std::chrono::steady_clock::now() + 10s;
                    while (renderer_->LoopState() != S::Ended && std::chrono::steady_clock::now() < until) {
                        std::this_thread::sleep_for(1ms);
                    }
                    break;
                }
            }
            EXPECT_EQ(renderer_->LoopState(), step.state);
            EXPECT_EQ(renderer_->LoopStarted(), step.state != S::Stopped);
            EXPECT_EQ(renderer_->LoopRunning(), step.state == S::Running || step.state == S::Paused);
            EXPECT_EQ(composer_->renders.load(), step.renders);
            if (step.steps >= 0) {
                EXPECT_EQ(composer_->steps.load(), step.steps);
            }
            EXPECT_EQ(chain_->Presents(), step.renders);
        }
    }
}

TEST_F(RenderLoopTest, PausedLoopDrainsDeferredWorkWithoutDrawingOrWaiting) {
    renderer_->StartRenderLoop();
    ASSERT_TRUE(chain_->WaitForWaits(1));
    renderer_->PauseRendering();
    renderer_->RequestRedraw();
    chain_->Release();
    std::atomic<int> ran{0};
    renderer_->Resources()->Clock().DeferredGPUWork().Push([&] { ++ran; });
    renderer_->DeferredWorkPending().exchange(1);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (ran.load() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(ran.load(), 1);
    renderer_->DeferredWorkPending().exchange(0);
    EXPECT_EQ(composer_->renders.load(), 1);
    EXPECT_EQ(chain_->Waits(), 1);
    // The resume lets the waiting redraw through.
    renderer_->ResumeRendering();
    ASSERT_TRUE(chain_->WaitForWaits(2));
    EXPECT_EQ(composer_->renders.load(), 2);
}

TEST_F(RenderLoopTest, DrainKeepsTheBudgetAndStopRunsWhatIsLeft) {
    renderer_->StartRenderLoop();
    ASSERT_TRUE(chain_->WaitForWaits(1));
    GPUResources& hub = *renderer_->Resources();
    const std::int64_t budget = hub.Clock().DeferredWorkBudgetMicroseconds();
    constexpr int kItems = 100;
    std::mutex endsMutex;
    // Each item's own clock reading as it ends.
    std::vector<std::int64_t> ends;
    for (int i = 0; i < kItems; ++i) {
        hub.Clock().DeferredGPUWork().Push([&] {
            std::this_thread::sleep_for(1ms);
            std::lock_guard lock(endsMutex);
            ends.push_back(hub.MicrosecondsSinceVBlank());
        });
    }
    renderer_->DeferredWorkPending().exchange(1);
    chain_->Release();
    ASSERT_TRUE(chain_->WaitForWaits(2));
    {
        std::lock_guard lock(endsMutex);
        // 100 items of at least 1 ms each cannot fit in one budget.
        ASSERT_GT(ends.size(), 0u);
        EXPECT_LT(ends.size(), static_cast<std::size_t>(kItems));
        // The loop starts another item only when its clock, read after the
        // item before ended, shows time left; that item's own last reading
        // came earlier still, so it lies within the budget however long the
        // thread waited between the two (a loaded machine, a sanitizer build).
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            EXPECT_LT(ends[i], budget) << "item " << i + 1 << " started after the budget was spent";
        }
    }
    chain_->SetFreeRunning();
    EXPECT_TRUE(renderer_->StopRenderLoop());
    std::lock_guard lock(endsMutex);
    EXPECT_EQ(ends.size(), static_cast<std::size_t>(kItems));
    EXPECT_TRUE(hub.Clock().DeferredGPUWork().Empty());
}

// Polls until done() holds; false after 10 s.
template <typename Done>
bool Eventually(Done done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// With nothing animating the loop sleeps between raised flags. The blanks run
// free here, so a loop that kept passing would wait for thousands of them.
TEST_F(RenderLoopTest, AnIdleLoopSleepsUntilAFlagIsRaised) {
    composer_->animating = false;
    chain_->SetFreeRunning();
    renderer_->StartRenderLoop();
    ASSERT_TRUE(Eventually([&] { return composer_->renders.load() == 1 && renderer_->IdleSleeps() == 1; }));
    const int waits = chain_->Waits();
    const int steps = composer_->steps.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(chain_->Waits(), waits);
    EXPECT_EQ(composer_->steps.load(), steps);
    EXPECT_EQ(renderer_->IdleSleeps(), 1u);

    // Raised the way the engine's objects raise it, through the hub's link.
    GPUResources& hub = *renderer_->Resources();
    hub.Renderer()->NeedsRedraw().exchange(1);
    EXPECT_TRUE(Eventually([&] { return composer_->renders.load() == 2 && renderer_->IdleSleeps() == 2; }));

    std::atomic<int> ran{0};
    hub.Clock().DeferredGPUWork().Push([&] { ++ran; });
    hub.Renderer()->DeferredWorkPending().exchange(1);
    EXPECT_TRUE(Eventually([&] { return ran.load() == 1; }));
    hub.Renderer()->DeferredWorkPending().exchange(0);
    EXPECT_TRUE(Eventually([&] { return renderer_->IdleSleeps() == 3; }));
    EXPECT_EQ(composer_->renders.load(), 2);

    // A composer that starts animating is stepped again once anything wakes the loop.
    composer_->animating = true;
    renderer_->RequestRedraw();
    EXPECT_TRUE(Eventually([&] { return composer_->steps.load() > 10; }));
    EXPECT_EQ(renderer_->IdleSleeps(), 3u);

    // A sleeping loop stops at once.
    composer_->animating = false;
    ASSERT_TRUE(Eventually([&] { return renderer_->IdleSleeps() == 4; }));
    EXPECT_TRUE(renderer_->StopRenderLoop());
    EXPECT_EQ(renderer_->LoopState(), RenderLoopState::Stopped);
}

// A stroke that holds paint back asks for a frame-start notice through the
// hub's link: the request wakes a sleeping loop, whose wake-up starts the
// frame, and the loop sleeps again once the notice is given: no request keeps
// it awake, and nothing is drawn for it.
TEST_F(RenderLoopTest, AFrameStartNoticeWakesAnIdleLoopOnce) {
    composer_->animating = false;
    renderer_->StartRenderLoop();
    ASSERT_TRUE(Eventually([&] { return renderer_->IdleSleeps() == 1; }));
    const int waits = chain_->Waits();
    const int renders = composer_->renders.load();

    renderer_->Resources()->Renderer()->RequestFrameStartNotice();
    EXPECT_TRUE(Eventually([&] { return renderer_->IdleSleeps() == 2; }))
        << "the request did not wake the loop";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(renderer_->IdleSleeps(), 2u) << "the loop kept passing after the notice";
    EXPECT_EQ(chain_->Waits(), waits);
    EXPECT_EQ(composer_->renders.load(), renders);
    EXPECT_TRUE(renderer_->StopRenderLoop());
}

TEST_F(RenderLoopTest, LoopEndedByAnExceptionStillRunsQueuedWork) {
    renderer_->StartRenderLoop();
    ASSERT_TRUE(chain_->WaitForWaits(1));
    std::atomic<int> ran{0};
    renderer_->Resources()->Clock().DeferredGPUWork().Push([&] { ++ran; });
    chain_->ThrowOnNextBlank();
    chain_->Release();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (renderer_->LoopState() != RenderLoopState::Ended && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(renderer_->LoopState(), RenderLoopState::Ended);
    EXPECT_EQ(ran.load(), 1);
}

TEST_F(RenderLoopTest, LostDeviceSleepsWithoutDrawingUntilItIsRebuilt) {
    renderer_->StartRenderLoop();
    ASSERT_TRUE(chain_->WaitForWaits(1));
    GPUResources& hub = *renderer_->Resources();
    // While the background start runs the rebuild waits, so the device stays lost.
    hub.Readiness().Exchange(GPUReadyFlag::DeferredStartInProgress, true);
    renderer_->SetDeviceLost(true);
    renderer_->RequestRedraw();
    chain_->Release();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(composer_->renders.load(), 1);
    EXPECT_EQ(chain_->Waits(), 1);
    EXPECT_EQ(renderer_->LoopState(), RenderLoopState::Running);
    hub.Readiness().Exchange(GPUReadyFlag::DeferredStartInProgress, false);
    ASSERT_TRUE(chain_->WaitForWaits(2));
    EXPECT_FALSE(renderer_->DeviceLost());
    EXPECT_EQ(composer_->renders.load(), 2);
}

// A resize that finds the device lost: the running loop rebuilds the device
// before its next frame and draws that frame, and goes on running.
TEST_F(RenderLoopTest, AResizeThatFindsTheDeviceLostHasTheLoopRebuildItAndDraw) {
    renderer_->StartRenderLoop();
    ASSERT_TRUE(chain_->WaitForWaits(1));
    const int rendersBefore = composer_->renders.load();
    chain_->LoseDeviceOnNextResize();
    renderer_->UpdateForWindowSizeChange({0, 0, 80, 60});
    EXPECT_TRUE(renderer_->DeviceLost());
    chain_->Release();
    ASSERT_TRUE(chain_->WaitForWaits(2));
    EXPECT_FALSE(renderer_->DeviceLost());
    EXPECT_EQ(composer_->renders.load(), rendersBefore + 1);
    EXPECT_EQ(renderer_->LoopState(), RenderLoopState::Running);
}

}  // namespace
}  // namespace tamborelle
