// The start-up's watch thread and the line it writes for a start that shows nothing.
#include "app/StartupWatch.h"

#include <string_view>

namespace tamborelle {
namespace {

// A plain integer fits in an atomic. The clock's epoch is arbitrary, so only the difference
// between two such values means anything.
std::int64_t SteadyNanoseconds(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

std::string_view EngineText(EngineStartStage stage) {
    switch (stage) {
        case EngineStartStage::NotAsked:
            return "not asked for (the canvas's first sync has not reached the interface thread)";
        case EngineStartStage::Starting:
            return "being made on the interface thread";
        case EngineStartStage::Failed:
            return "refused (the hardware notice shows)";
        case EngineStartStage::Made:
            return "made";
    }
    return "unknown";
}

std::string_view LoopText(RenderLoopState state) {
    switch (state) {
        case RenderLoopState::Stopped:
            return "not started";
        case RenderLoopState::Running:
            return "running";
        case RenderLoopState::Paused:
            return "paused";
        case RenderLoopState::Ended:
            return "ended on an error";
    }
    return "unknown";
}

}  // namespace

std::string StartupStallText(const StartupProgress& p, std::chrono::seconds sinceShown) {
    // A swap alone can be a window without any engine picture. With 3 swaps, no frames drawn and
    // the engine made, the line is written; with 1 frame drawn, or the engine failed, the text is
    // empty and the watch ends.
    if (p.swapped > 0 && (p.framesDrawn > 0 || p.engine == EngineStartStage::Failed)) {
        return {};
    }
    std::string text = "tamborelle: no engine frame shown " + std::to_string(sinceShown.count()) +
                       " s after the window was shown: the scene graph synced " + std::to_string(p.synced) +
                       ", rendered " + std::to_string(p.rendered) + " and swapped " +
                       std::to_string(p.swapped) + " frames; the engine is " +
                       std::string(EngineText(p.engine));
    // Without a renderer the loop fields hold only their defaults, which would read as a loop that
    // was never started.
    if (p.haveRenderer) {
        text += "; its render loop is " + std::string(LoopText(p.loop)) +
                (p.loopThread ? " (a thread runs)" : " (no thread runs)") + ", drew " +
                std::to_string(p.framesDrawn) + " frames, slept idle " + std::to_string(p.idleSleeps) +
                " times, redraw " + (p.redrawWanted ? "wanted" : "not wanted") + ", deferred work " +
                (p.deferredWork ? "queued" : "none") + ", pauses " + std::to_string(p.pauses);
    }
    text += p.interfaceAnswered
                ? "; the interface thread answered in " + std::to_string(p.interfaceWait.count()) + " ms"
                : "; the interface thread has not answered for " + std::to_string(p.interfaceWait.count()) +
                      " ms";
    return text + "\n";
}

// Kept as a weak pointer, so the milestones do not prolong the renderer's life. The mutex is
// needed because Read locks the same weak pointer from the watch's thread.
void StartupMilestones::SetRenderer(const std::shared_ptr<TamborelleRenderer>& renderer) {
    std::lock_guard lock(mutex_);
    renderer_ = renderer;
}

// Each counter is loaded on its own, so the figures can be a moment apart; they describe progress
// and are not one consistent snapshot.
StartupProgress StartupMilestones::Read(std::chrono::steady_clock::time_point now) const {
    StartupProgress p;
    p.synced = synced.load();
    p.rendered = rendered.load();
    p.swapped = swapped.load();
    p.engine = engine.load();
    std::shared_ptr<TamborelleRenderer> renderer;
    {
        // The lock covers only taking the shared pointer. That pointer keeps the renderer alive
        // for the reads below, which then run without holding up SetRenderer.
        std::lock_guard lock(mutex_);
        renderer = renderer_.lock();
    }
    if (renderer) {
        // Atomics only: a loop stuck under any of the renderer's locks cannot hold this look.
        p.haveRenderer = true;
        p.loop = renderer->LoopState();
        p.loopThread = renderer->LoopRunning();
        p.framesDrawn = renderer->FramesDrawn();
        p.idleSleeps = renderer->IdleSleeps();
        p.redrawWanted = renderer->NeedsRedraw().load() != 0;
        p.deferredWork = renderer->DeferredWorkPending().load() != 0;
        p.pauses = renderer->PauseCount();
    }
    const std::int64_t posted = pingPosted.load();
    const std::int64_t answered = pingAnswered.load();
    // Before the first ping there is no age to report, and the defaults stand: answered, 0 ms.
    if (posted != 0) {
        // Posted at 5,000,000,000 ns and answered at 5,020,000,000 gives answered in 20 ms. With
        // the answer still 0 and now at 8,000,000,000, it gives not answered for 3000 ms.
        p.interfaceAnswered = answered >= posted;
        p.interfaceWait = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(
            p.interfaceAnswered ? answered - posted : SteadyNanoseconds(now) - posted));
    }
    return p;
}

StartupWatch::StartupWatch(std::shared_ptr<StartupMilestones> milestones, std::chrono::milliseconds period,
                           int mostLooks, Poster post, Writer write)
    : milestones_(std::move(milestones)),
      post_(std::move(post)),
      write_(std::move(write)),
      shown_(std::chrono::steady_clock::now()) {
    // Sent before the thread exists, so the first look already has a call to measure and the two
    // threads never ping at the same time.
    Ping();
    thread_ = std::thread([this, period, mostLooks] { Run(period, mostLooks); });
}

StartupWatch::~StartupWatch() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so Run cannot miss it between testing the flag and going to sleep.
        stopping_ = true;
    }
    stop_.notify_all();
    // A line being written or a call being posted is finished first, since both use members of
    // this object.
    thread_.join();
}

void StartupWatch::Ping() {
    // A call the interface thread has not run yet is not posted again: its age is the answer.
    if (milestones_->pingAnswered.load() < milestones_->pingPosted.load()) {
        return;
    }
    // Stored before the call is posted: the call may run at once, and its answer must not carry an
    // earlier time than this.
    milestones_->pingPosted.store(SteadyNanoseconds(std::chrono::steady_clock::now()));
    // The call shares the milestones and does not capture this, because it may run after the watch
    // is gone.
    post_([milestones = milestones_] {
        milestones->pingAnswered.store(SteadyNanoseconds(std::chrono::steady_clock::now()));
    });
}

void StartupWatch::Run(std::chrono::milliseconds period, int mostLooks) {
    for (int look = 1; look <= mostLooks; ++look) {
        {
            std::unique_lock lock(mutex_);
            // Deadlines count from when the window was shown, not from the last look, so a slow
            // write does not shift them: a period of 2 s gives looks due at 2, 4 and 6 s. The wait
            // returns true only when stopping, and then no look is taken.
            if (stop_.wait_until(lock, shown_ + look * period, [this] { return stopping_; })) {
                break;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        const std::string text = StartupStallText(
            milestones_->Read(now), std::chrono::duration_cast<std::chrono::seconds>(now - shown_));
        if (text.empty()) {
            break;
        }
        write_(text);
        // Asked again after the look, so the next one measures a fresh call, unless the last is
        // still unanswered.
        Ping();
    }
    ended_.store(true);
}

}  // namespace tamborelle
