// The start-up's watch: a thread of its own that looks, a period after the
// window was shown and again each period after, whether the window has shown
// a frame of the engine yet. While it has not, it writes one line naming how
// far each side got: the scene graph (its syncs, renders and swaps), the
// engine (asked for, starting, failed, made) and its render loop (state,
// frames drawn, idle sleeps, the flags it would wake for), and whether the
// interface thread still answers. It reads only counters and atomic flags, so
// a start stuck in any of those threads cannot stop it; it writes nothing on
// a start that shows its frames, and ends with the first such look.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/TamborelleRenderer.h"

namespace tamborelle {

// How far the engine's start-up got (written by the interface thread).
enum class EngineStartStage : std::uint8_t {
    NotAsked,  // the scene graph's first sync has not asked for the engine
    Starting,  // the interface thread is making the device, the renderer and the viewer
    Failed,    // the insufficient-hardware notice shows instead
    Made,      // made, and its render loop asked to run while the window shows
};

// One look at the start-up.
struct StartupProgress {
    std::uint64_t synced = 0;    // scene-graph syncs begun
    std::uint64_t rendered = 0;  // scene-graph renders finished
    std::uint64_t swapped = 0;   // frames the scene graph swapped
    EngineStartStage engine = EngineStartStage::NotAsked;
    bool haveRenderer = false;
    RenderLoopState loop = RenderLoopState::Stopped;
    bool loopThread = false;  // a loop thread runs
    std::uint64_t framesDrawn = 0;
    std::uint64_t idleSleeps = 0;
    bool redrawWanted = false;
    bool deferredWork = false;
    std::int32_t pauses = 0;
    // The interface thread: whether it ran the last call the watch posted, and how long
    // that took or has been waiting.
    bool interfaceAnswered = true;
    std::chrono::milliseconds interfaceWait{0};
};

// The line for a start that has not shown an engine frame after the given time, or
// empty once it has (or once the hardware notice shows in a swapped frame).
std::string StartupStallText(const StartupProgress& progress, std::chrono::seconds sinceShown);

// What the interface thread and the scene graph's thread record for the watch.
class StartupMilestones {
  public:
    std::atomic<std::uint64_t> synced{0};
    std::atomic<std::uint64_t> rendered{0};
    std::atomic<std::uint64_t> swapped{0};
    std::atomic<EngineStartStage> engine{EngineStartStage::NotAsked};
    // Steady-clock nanoseconds of the watch's last call posted to the interface thread, and
    // of that thread running it (0: none yet).
    std::atomic<std::int64_t> pingPosted{0};
    std::atomic<std::int64_t> pingAnswered{0};

    void SetRenderer(const std::shared_ptr<TamborelleRenderer>& renderer);
    // Everything above, with the renderer's loop read through its atomics.
    StartupProgress Read(std::chrono::steady_clock::time_point now) const;

  private:
    mutable std::mutex mutex_;
    std::weak_ptr<TamborelleRenderer> renderer_;
};

class StartupWatch {
  public:
    // Posts a call to the interface thread (the watch's liveness probe).
    using Poster = std::function<void(std::function<void()>)>;
    using Writer = std::function<void(const std::string&)>;

    // Starts the thread: the first look a period from now, at most mostLooks in all.
    StartupWatch(std::shared_ptr<StartupMilestones> milestones, std::chrono::milliseconds period,
                 int mostLooks, Poster post, Writer write);
    // Stops and joins the thread.
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;

    // Whether the thread has ended (a frame seen, or every look taken).
    bool Ended() const { return ended_.load(); }

  private:
    void Run(std::chrono::milliseconds period, int mostLooks);
    void Ping();

    std::shared_ptr<StartupMilestones> milestones_;
    Poster post_;
    Writer write_;
    std::chrono::steady_clock::time_point shown_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace tamborelle
