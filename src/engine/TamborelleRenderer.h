// The engine's owner of the screen: the GPU device and swap chain (DirectXBase),
// the flags every engine object raises through the hub, and the render loop, the
// engine's only drawing thread. Each pass drains queued deferred GPU work within
// the frame budget, draws a frame only when the redraw flag asks for one,
// presents it and waits for the next vertical blank; a pass with nothing to draw
// lets the composer step its animations. A pass that finds nothing at all to do
// (no frame wanted, no deferred work, no animation running, not paused) sleeps
// until a flag is raised or the loop's state changes, instead of waking every
// vertical blank: an idle program costs no processor time.
//
// Start, pause, resume and stop are one state machine (RenderLoopState):
// StartRenderLoop makes the loop wanted and runs it; StopRenderLoop makes it
// unwanted and waits until it has left, with every queued deferred item run;
// the pause count suspends drawing without ending the thread; ResumeRendering
// that brings the count to 0 starts a new loop only while the loop is wanted and
// none runs (after an exception ended the previous one).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/FrameComposer.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPURendererLink.h"
#include "gpu/RenderLoopFlag.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

enum class RenderLoopState : std::uint8_t {
    Stopped,  // not wanted (never started, or stopped)
    Running,  // wanted, running, drawing when asked
    Paused,   // wanted and running, pause count above 0: drains deferred work, draws nothing
    Ended,    // wanted, but the loop ended on an exception; the next resume or start runs one
};

// The status of one running loop (the loop action).
enum class LoopActionStatus : std::uint8_t { Started, Canceled, Completed, Error };

class TamborelleRenderer : public DirectXBase, public std::enable_shared_from_this<TamborelleRenderer> {
  public:
    // Construct with Create: the hub holds the renderer through its weak self-reference.
    static std::shared_ptr<TamborelleRenderer> Create(DeviceFactory deviceFactory = {},
                                                      SwapChainFactory swapChainFactory = {});
    ~TamborelleRenderer() override;

    // Gives the hub its reference back to the renderer, keeps the interface
    // dispatcher, then starts the device (DirectXBase::Initialize).
    void Initialize(const DoubleRect& windowBounds, float dpi) override;
    // Stops the loop and drops the hub's reference to the renderer, so both can go.
    void Close();
    // The base version, then a redraw: the new back buffers hold nothing yet.
    void CreateWindowSizeDependentResources() override;

    void SetComposer(std::shared_ptr<FrameComposer> composer);
    std::shared_ptr<FrameComposer> Composer() const;

    void StartRenderLoop();
    // Whether a wanted loop was stopped; afterwards the loop has left and every
    // queued deferred item has run.
    bool StopRenderLoop();
    void PauseRendering() override;
    void ResumeRendering() override;
    RenderLoopState LoopState() const;
    // Whether a loop thread runs (also one that nothing wants any more).
    bool LoopRunning() const;
    std::int32_t PauseCount() const { return pauseCount_.load(); }
    bool LoopStarted() const { return loopStarted_.load(); }

    // Draws when the redraw flag is set, otherwise steps animations; true when a
    // frame was drawn and must be presented (also when drawing failed, so that
    // the back buffer is shown as it is).
    bool RenderIfDirty();
    // One frame through the composer; false without a hub or a composer.
    bool RenderFrame();
    // Presents and points the hub at the swap chain's next back buffer.
    bool Present() override;

    void RequestRedraw() { redraw_.exchange(1); }
    RenderLoopFlag& NeedsRedraw() noexcept { return redraw_; }
    RenderLoopFlag& DeferredWorkPending() noexcept { return deferredWork_; }
    // The interface thread's dispatcher (every ThreadSafe operation posts through it).
    std::shared_ptr<platform::Dispatcher> InterfaceDispatcher() const { return dispatcher_; }
    // Frames drawn so far (passes whose RenderIfDirty answered true).
    std::uint64_t FramesDrawn() const { return framesDrawn_.load(); }
    // Times the loop went to sleep for want of work.
    std::uint64_t IdleSleeps() const { return idleSleeps_.load(); }

    // The sleep of a pass while the device is lost.
    static constexpr int kDeviceLostSleepMilliseconds = 50;

  protected:
    TamborelleRenderer(DeviceFactory deviceFactory, SwapChainFactory swapChainFactory);

  private:
    class Link;
    struct LoopAction {
        std::atomic<LoopActionStatus> status{LoopActionStatus::Started};
        std::thread thread;
    };

    void StartLoopLocked();
    void RenderLoop(const std::shared_ptr<LoopAction>& action);
    void RunPasses(const LoopAction& action);
    void JoinEndedLoops();
    // The composer's animation step; true when it failed (the frame is shown as it is).
    bool StepAnimations();
    // Whether a pass could sleep now: nothing wanted, queued or animating.
    bool NothingToDo(const LoopAction& action) const;

    std::shared_ptr<Link> link_;
    std::shared_ptr<platform::Dispatcher> dispatcher_;
    mutable std::mutex composerMutex_;
    std::shared_ptr<FrameComposer> composer_;

    // Held by the loop from its first to its last instruction.
    platform::LeveledMutex<platform::LockLevel::RenderLoop> renderLoopLock_;
    // Held by the loop for each pass up to its vertical-blank wait; taken briefly
    // by pause, resume and stop.
    platform::LeveledMutex<platform::LockLevel::Frame> frameLock_;
    // Wakes a paused pass when the count changes or the loop is cancelled.
    std::condition_variable_any pauseChanged_;
    std::atomic<std::int32_t> pauseCount_{0};
    // Declared before the flags that notify it.
    RenderLoopWake wake_;
    RenderLoopFlag redraw_{&wake_};
    RenderLoopFlag deferredWork_{&wake_};
    std::atomic<bool> loopStarted_{false};
    std::atomic<std::uint64_t> framesDrawn_{0};
    std::atomic<std::uint64_t> idleSleeps_{0};
    // Replaced under the frame lock; read from any thread.
    std::atomic<std::shared_ptr<LoopAction>> action_;
    // Loops that ended, joined outside the frame lock.
    std::vector<std::shared_ptr<LoopAction>> ended_;
};

}  // namespace tamborelle
