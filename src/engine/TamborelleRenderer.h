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
//
// The renderer's handlers are also the entry of all pointer, wheel and dial
// input into the engine, and its timer entries run the controller's periodic
// work (TamborelleRendererInput.cpp); all of them run on the interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "engine/FrameComposer.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPURendererLink.h"
#include "gpu/RenderLoopFlag.h"
#include "input/PointerSample.h"
#include "platform/input/PlatformDial.h"
#include "platform/input/PlatformPointer.h"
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

class PointerEventRouter;
class RendererInputLink;

// Where the dial last touched the screen (written only by UpdateDialContact).
struct DialContactState {
    bool active = false;
    DoublePoint previousWindowPoint;  // the contact plus the window's origin
    DoublePoint position;             // as the dial reports it
    DoubleRect bounds;
};

class TamborelleRenderer : public DirectXBase,
                           public std::enable_shared_from_this<TamborelleRenderer>,
                           public platform::PlatformPointerSink,
                           public platform::PlatformDialSink {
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
    // A resize that found the device gone: the loop rebuilds it before its next
    // frame, which draws the whole window.
    void RecoverFromDeviceLoss() override;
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
    // Only the changed part of the frame when the composer can bound it, else
    // the whole frame; false without a hub or a composer.
    bool RenderChangedPart();
    // Presents and points the hub at the swap chain's next back buffer.
    bool Present() override;

    void RequestRedraw() { redraw_.exchange(1); }
    RenderLoopFlag& NeedsRedraw() noexcept { return redraw_; }
    RenderLoopFlag& DeferredWorkPending() noexcept { return deferredWork_; }
    // The interface thread's dispatcher (every ThreadSafe operation posts through it).
    std::shared_ptr<platform::Dispatcher> InterfaceDispatcher() const { return dispatcher_; }
    // Frames drawn so far (passes whose RenderIfDirty answered true).
    std::uint64_t FramesDrawn() const { return framesDrawn_.load(); }
    // Of those, the frames that redrew only a changed part over the last one.
    std::uint64_t PartFramesDrawn() const { return partFrames_.load(); }
    // Times the loop went to sleep for want of work.
    std::uint64_t IdleSleeps() const { return idleSleeps_.load(); }

    // ---- Pointer, dial and timer hook-up (interface thread) ----
    // The controller the handlers serve; without one they do nothing.
    void SetInputLink(std::shared_ptr<RendererInputLink> link);
    // The platform's events, each to its handler below.
    void OnPointerEvent(const platform::PlatformPointerEvent& event) override;
    void OnWheelEvent(const platform::PlatformWheelEvent& wheel) override;
    void OnDialEvent(const platform::PlatformDialEvent& event) override;
    // Each answers whether the event is marked handled.
    bool OnPointerPressed(const platform::PlatformPointerEvent& event);
    bool OnPointerReleased(const platform::PlatformPointerEvent& event);
    bool OnPointerMoved(const platform::PlatformPointerEvent& event);
    bool OnPointerCanceled(const platform::PlatformPointerEvent& event);
    bool OnPointerCaptureLost(const platform::PlatformPointerEvent& event);
    bool OnPointerEntered(const platform::PlatformPointerEvent& event);
    bool OnPointerExited(const platform::PlatformPointerEvent& event);
    void OnPointerWheelChanged(const platform::PlatformWheelEvent& wheel);
    void OnDialControlAcquired(const platform::PlatformDialEvent& event);
    void OnDialControlLost(const platform::PlatformDialEvent& event);
    void OnDialScreenContactStarted(const platform::PlatformDialEvent& event);
    void OnDialScreenContactContinued(const platform::PlatformDialEvent& event);
    void OnDialScreenContactEnded(const platform::PlatformDialEvent& event);
    void OnDialRotationChanged(const platform::PlatformDialEvent& event);
    void OnDialButtonClicked(const platform::PlatformDialEvent& event);
    void OnDialButtonHolding(const platform::PlatformDialEvent& event);
    // The contact state from a dial event's contact (none: the dial left the
    // screen); delta: the contact's movement since the last contact, in window
    // coordinates, (0, 0) for the first contact.
    void UpdateDialContact(const std::optional<platform::PlatformDialContact>& contact, DoublePoint& delta);
    const DialContactState& DialContact() const { return dialContact_; }
    // The window's two 0.5 s timers: the consumers' ticks and readiness; the
    // second also auto-saves.
    void OnTimerTick();
    void OnSaveTimerTick();
    // A stroke holds work back: the next frame's start is told to the brush
    // consumers on the interface thread (any thread).
    void RequestFrameStartNotice() { frameStartNotice_.exchange(1); }
    // The notice on the interface thread: every bound consumer is told.
    void OnFrameStarted();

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
    // Posts the frame-start notice to the interface thread when one is wanted.
    void PostFrameStartNotice();

    // The GPU gates of the input handlers: a device passing the capability
    // test; ready: and its first shader group loaded.
    bool InputGPUCapable() const;
    bool InputGPUReady() const;
    bool HandlePointerEnd(const platform::PlatformPointerEvent& event, PointerEventKind kind);
    void TimerTick(bool save);
    // The dial event to the current mode's menu, and the contact state to every menu.
    template <typename Call>
    void SweepDialMenus(Call&& call, bool contactState);

    std::shared_ptr<Link> link_;
    std::shared_ptr<RendererInputLink> input_;
    std::unique_ptr<PointerEventRouter> router_;
    DialContactState dialContact_;
    std::shared_ptr<platform::Dispatcher> dispatcher_;
    mutable platform::LeafMutex composerMutex_;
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
    // Only what the composer can bound changed (a whole-frame request wins).
    RenderLoopFlag partialRedraw_{&wake_};
    RenderLoopFlag deferredWork_{&wake_};
    // A frame-start notice is wanted; the loop posts it after its next vertical blank.
    RenderLoopFlag frameStartNotice_{&wake_};
    std::atomic<bool> loopStarted_{false};
    std::atomic<std::uint64_t> framesDrawn_{0};
    std::atomic<std::uint64_t> partFrames_{0};
    std::atomic<std::uint64_t> idleSleeps_{0};
    // Replaced under the frame lock; read from any thread.
    std::atomic<std::shared_ptr<LoopAction>> action_;
    // Loops that ended, joined outside the frame lock.
    std::vector<std::shared_ptr<LoopAction>> ended_;
};

}  // namespace tamborelle
