// The renderer's set-up, its link for the hub, and the render loop.
#include "engine/TamborelleRenderer.h"

#include <chrono>
#include <exception>

#include "engine/RendererInputLink.h"
#include "gpu/GPUResources.h"
#include "input/PointerEventRouter.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/diagnostics/StageTrace.h"
#include "platform/gl/GLSwapChain.h"
#include "platform/threading/ThreadIdentity.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

// What the hub reaches the renderer through.
class TamborelleRenderer::Link final : public GPURendererLink {
  public:
    explicit Link(TamborelleRenderer& renderer) : renderer_(renderer) {}
    RenderLoopFlag& NeedsRedraw() noexcept override { return renderer_.redraw_; }
    void RequestPartialRedraw() override { renderer_.partialRedraw_.exchange(1); }
    RenderLoopFlag& DeferredWorkPending() noexcept override { return renderer_.deferredWork_; }
    RendererLockType& RendererLock() noexcept override { return renderer_.RendererMutex(); }
    bool RenderIfDirty() override { return renderer_.RenderIfDirty(); }
    void Present() override { renderer_.Present(); }
    bool RenderLoopStarted() const override { return renderer_.LoopState() != RenderLoopState::Stopped; }
    void RequestFrameStartNotice() override { renderer_.RequestFrameStartNotice(); }
    std::shared_ptr<JournalViewerLink> JournalViewer() const override {
        const std::shared_ptr<FrameComposer> composer = renderer_.Composer();
        return composer ? composer->ViewerLink() : nullptr;
    }

  private:
    TamborelleRenderer& renderer_;
};

std::shared_ptr<TamborelleRenderer> TamborelleRenderer::Create(DeviceFactory deviceFactory,
                                                               SwapChainFactory swapChainFactory) {
    return std::shared_ptr<TamborelleRenderer>(
        new TamborelleRenderer(std::move(deviceFactory), std::move(swapChainFactory)));
}

TamborelleRenderer::TamborelleRenderer(DeviceFactory deviceFactory, SwapChainFactory swapChainFactory)
    : DirectXBase(std::move(deviceFactory), std::move(swapChainFactory)),
      link_(std::make_shared<Link>(*this)) {}

TamborelleRenderer::~TamborelleRenderer() {
    // Close normally ran; a loop still running must not outlive its renderer.
    try {
        StopRenderLoop();
    } catch (const std::exception& failure) {
        platform::DebugOutput::Printf("Stopping the render loop at its end failed: %s\n", failure.what());
    }
    JoinEndedLoops();
}

void TamborelleRenderer::Initialize(const DoubleRect& windowBounds, float dpi) {
    if (Resources()) {
        // The hub keeps the renderer alive until Close.
        Resources()->Renderer() = std::shared_ptr<GPURendererLink>(shared_from_this(), link_.get());
    }
    dispatcher_ = platform::Dispatcher::Interface();
    DirectXBase::Initialize(windowBounds, dpi);
    SetDeviceLost(false);
    deferredWork_.exchange(0);
}

void TamborelleRenderer::CreateWindowSizeDependentResources() {
    DirectXBase::CreateWindowSizeDependentResources();
    RequestRedraw();
}

void TamborelleRenderer::Close() {
    StopRenderLoop();
    JoinEndedLoops();
    if (Resources()) {
        Resources()->Renderer().reset();
    }
}

void TamborelleRenderer::SetComposer(std::shared_ptr<FrameComposer> composer) {
    {
        std::lock_guard lock(composerMutex_);
        composer_ = std::move(composer);
    }
    RequestRedraw();
}

std::shared_ptr<FrameComposer> TamborelleRenderer::Composer() const {
    std::lock_guard lock(composerMutex_);
    return composer_;
}

// ---------------------------------------------------------------------------
// The state machine

RenderLoopState TamborelleRenderer::LoopState() const {
    if (!loopStarted_.load()) {
        return RenderLoopState::Stopped;
    }
    const std::shared_ptr<LoopAction> action = action_.load();
    if (!action || action->status.load() != LoopActionStatus::Started) {
        return RenderLoopState::Ended;
    }
    return pauseCount_.load() > 0 ? RenderLoopState::Paused : RenderLoopState::Running;
}

bool TamborelleRenderer::LoopRunning() const {
    const std::shared_ptr<LoopAction> action = action_.load();
    return action && action->status.load() == LoopActionStatus::Started;
}

void TamborelleRenderer::StartRenderLoop() {
    {
        std::lock_guard frame(frameLock_);
        StartLoopLocked();
    }
    JoinEndedLoops();
}

void TamborelleRenderer::StartLoopLocked() {
    if (!Resources()) {
        return;
    }
    loopStarted_.exchange(true);
    const std::shared_ptr<LoopAction> current = action_.load();
    if (current && current->status.load() == LoopActionStatus::Started) {
        return;
    }
    if (current) {
        ended_.push_back(current);
    }
    RequestRedraw();
    auto action = std::make_shared<LoopAction>();
    // The renderer outlives its loops: Close and the destructor stop and join them.
    action->thread = std::thread([this, action] { RenderLoop(action); });
    action_.store(action);
}

bool TamborelleRenderer::StopRenderLoop() {
    std::shared_ptr<LoopAction> action;
    {
        std::lock_guard frame(frameLock_);
        if (!loopStarted_.load()) {
            return false;
        }
        pauseCount_.fetch_add(1);
        action = action_.load();
        if (action) {
            LoopActionStatus started = LoopActionStatus::Started;
            action->status.compare_exchange_strong(started, LoopActionStatus::Canceled);
        }
    }
    pauseChanged_.notify_all();
    wake_.Notify();
    {
        // The loop has left (its last drain included) once this lock is free.
        std::lock_guard loop(renderLoopLock_);
        std::lock_guard frame(frameLock_);
        pauseCount_.fetch_sub(1);
        loopStarted_.exchange(false);
    }
    if (action && action->thread.joinable() && action->thread.get_id() != platform::CurrentThreadId()) {
        action->thread.join();
    }
    JoinEndedLoops();
    return true;
}

void TamborelleRenderer::PauseRendering() {
    {
        std::lock_guard frame(frameLock_);
        pauseCount_.fetch_add(1);
    }
    wake_.Notify();
}

void TamborelleRenderer::RecoverFromDeviceLoss() {
    // The resize calls this holding the GPU lock, under which drawing cannot be
    // paused: the loop, taking its locks in their order, rebuilds the device on
    // its next pass and draws the whole window.
    SetDeviceLost(true);
    RequestRedraw();
}

void TamborelleRenderer::ResumeRendering() {
    {
        std::lock_guard frame(frameLock_);
        std::int32_t count = pauseCount_.load();
        // A resume without its pause must not push the count below zero, where
        // the next pause would no longer stop drawing.
        if (count == 0) {
            return;
        }
        pauseCount_.store(--count);
        if (count == 0 && loopStarted_.load()) {
            StartLoopLocked();
        }
    }
    pauseChanged_.notify_all();
    wake_.Notify();
    JoinEndedLoops();
}

void TamborelleRenderer::JoinEndedLoops() {
    std::vector<std::shared_ptr<LoopAction>> ended;
    {
        std::lock_guard frame(frameLock_);
        ended.swap(ended_);
    }
    for (const std::shared_ptr<LoopAction>& action : ended) {
        if (action->thread.joinable() && action->thread.get_id() != platform::CurrentThreadId()) {
            action->thread.join();
        }
    }
}

// ---------------------------------------------------------------------------
// The loop

void TamborelleRenderer::RenderLoop(const std::shared_ptr<LoopAction>& action) {
    std::lock_guard loop(renderLoopLock_);
    GPUResources& hub = *Resources();
    LoopActionStatus end = LoopActionStatus::Completed;
    try {
        hub.LimitFrameLatency();
        RunPasses(*action);
    } catch (const std::exception& failure) {
        platform::DebugOutput::Printf("The render loop ended: %s\n", failure.what());
        end = LoopActionStatus::Error;
    } catch (...) {
        end = LoopActionStatus::Error;
    }
    // Whatever ended the loop, queued GPU work runs: painters wait for it.
    try {
        hub.RunAllDeferredGPUWork();
    } catch (const std::exception& failure) {
        platform::DebugOutput::Printf("Deferred GPU work failed at the loop's end: %s\n", failure.what());
    }
    LoopActionStatus started = LoopActionStatus::Started;
    action->status.compare_exchange_strong(started, end);
}

void TamborelleRenderer::RunPasses(const LoopAction& action) {
    GPUResources& hub = *Resources();
    for (;;) {
        if (action.status.load() != LoopActionStatus::Started) {
            return;
        }
        // Read before the flags are: whatever is raised from here on ends the idle sleep below.
        const std::uint64_t seen = wake_.Count();
        if (deferredWork_.load() != 0) {
            platform::StageTrace::Scope traced(platform::StageTrace::Stage::DeferredDrain);
            hub.DrainDeferredGPUWork(hub.Clock().DeferredWorkBudgetMicroseconds());
        }
        if (DeviceLost()) {
            if (!RecoverIfDeviceLost()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kDeviceLostSleepMilliseconds));
                continue;
            }
        }
        std::unique_lock frame(frameLock_);
        if (pauseCount_.load() != 0 || DeviceLost()) {
            // Paused: wait for the resume (or the stop) for a frame period at most,
            // so that queued deferred work still drains meanwhile.
            pauseChanged_.wait_for(
                frame, std::chrono::microseconds(hub.Clock().FramePeriodMicroseconds()),
                [&] { return pauseCount_.load() == 0 || action.status.load() != LoopActionStatus::Started; });
            // No vertical blank is waited for while paused: the wait stands in for
            // one, so that the deferred-work budget runs from it.
            hub.Clock().Tick();
            continue;
        }
        if (redraw_.load() != 0 || partialRedraw_.load() != 0) {
            platform::TwoLock locks(RendererMutex(), hub.Device().GPUMutex());
            bool drawn = false;
            {
                platform::StageTrace::Scope traced(platform::StageTrace::Stage::FrameDraw);
                drawn = RenderIfDirty();
            }
            if (drawn) {
                platform::StageTrace::Scope traced(platform::StageTrace::Stage::FramePresent);
                Present();
                framesDrawn_.fetch_add(1);
            }
        } else {
            // Stepping animations only reads published state: an idle pass leaves the
            // GPU mutex (and with it the GL context) alone.
            std::lock_guard renderer(RendererMutex());
            StepAnimations();
        }
        if (NothingToDo(action)) {
            // Nothing will change on screen until somebody raises a flag: sleep
            // until then, holding no lock, rather than waking every blank.
            frame.unlock();
            idleSleeps_.fetch_add(1);
            wake_.WaitPast(seen);
            // The deferred-work budget runs from the wake-up.
            hub.Clock().Tick();
            PostFrameStartNotice();
            continue;
        }
        // The vertical-blank wait keeps device changes (the renderer's mutex) out,
        // but lets other threads use the GPU, and holds no frame lock: pause,
        // resume and stop never wait for a vertical blank.
        {
            std::lock_guard renderer(RendererMutex());
            frame.unlock();
            platform::StageTrace::Scope traced(platform::StageTrace::Stage::BlankWait);
            hub.WaitForVBlankAndTick();
        }
        PostFrameStartNotice();
    }
}

void TamborelleRenderer::PostFrameStartNotice() {
    if (frameStartNotice_.exchange(0) == 0) {
        return;
    }
    if (!dispatcher_) {
        return;
    }
    dispatcher_->Post(platform::DispatchPriority::High, [weak = weak_from_this()] {
        if (const std::shared_ptr<TamborelleRenderer> renderer = weak.lock()) {
            renderer->OnFrameStarted();
        }
    });
}

bool TamborelleRenderer::NothingToDo(const LoopAction& action) const {
    if (redraw_.load() != 0 || partialRedraw_.load() != 0 || deferredWork_.load() != 0 ||
        frameStartNotice_.load() != 0 || pauseCount_.load() != 0 || DeviceLost() ||
        action.status.load() != LoopActionStatus::Started) {
        return false;
    }
    const std::shared_ptr<FrameComposer> composer = Composer();
    return !composer || !composer->Animating();
}

bool TamborelleRenderer::RenderIfDirty() {
    try {
        if (redraw_.load() != 0) {
            return RenderFrame();
        }
        if (partialRedraw_.load() != 0) {
            return RenderChangedPart();
        }
    } catch (const std::exception& failure) {
        platform::DebugOutput::Printf("Drawing a frame failed: %s\n", failure.what());
        return true;
    }
    return StepAnimations();
}

bool TamborelleRenderer::StepAnimations() {
    try {
        if (Resources()) {
            if (const std::shared_ptr<FrameComposer> composer = Composer()) {
                composer->StepAnimations();
            }
        }
        return false;
    } catch (const std::exception& failure) {
        platform::DebugOutput::Printf("Stepping animations failed: %s\n", failure.what());
        return true;
    }
}

bool TamborelleRenderer::RenderFrame() {
    const std::shared_ptr<FrameComposer> composer = Composer();
    if (!Resources() || !composer) {
        return false;
    }
    redraw_.exchange(0);
    partialRedraw_.exchange(0);
    if (composer->Render()) {
        redraw_.exchange(1);
    }
    return true;
}

bool TamborelleRenderer::RenderChangedPart() {
    const std::shared_ptr<FrameComposer> composer = Composer();
    if (!Resources() || !composer) {
        return false;
    }
    partialRedraw_.exchange(0);
    bool drawAgain = false;
    if (!composer->RenderChangedPart(drawAgain)) {
        redraw_.exchange(0);
        drawAgain = composer->Render();
    } else {
        partFrames_.fetch_add(1);
    }
    if (drawAgain) {
        redraw_.exchange(1);
    }
    return true;
}

bool TamborelleRenderer::Present() {
    const bool presented = DirectXBase::Present();
    GPUResources& hub = *Resources();
    std::lock_guard gpu(hub.Device().GPUMutex());
    if (hub.Device().SwapChain()) {
        hub.Device().SetBackBufferTargetView(hub.Device().SwapChain()->BackBuffer());
    }
    return presented;
}

}  // namespace tamborelle
