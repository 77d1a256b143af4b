// The action list runners: order, failures dropped, nesting, the empty list,
// and the lanes of the concurrent runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "journal/CoroutineContextList.h"
#include "platform/threading/Resume.h"
#include "platform/threading/ThreadIdentity.h"

namespace tamborelle {
namespace {

// Actions add to the log from pool threads, hence the mutex. Both vectors grow together, so
// threads[i] is the thread that wrote entries[i].
struct Log {
    std::mutex mutex;
    std::vector<std::string> entries;
    std::vector<std::thread::id> threads;
    void Add(const std::string& entry) {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
        threads.push_back(platform::CurrentThreadId());
    }
};

// How an action behaves when run.
enum class Behaviour { Succeed, ThrowFromRun, FailAsync, RunInner };

class RecordingAction final : public CoroutineContextBase {
  public:
    RecordingAction(std::string name, Behaviour behaviour, std::shared_ptr<Log> log,
                    CoroutineContextList inner = {})
        : name_(std::move(name)), behaviour_(behaviour), log_(std::move(log)), inner_(std::move(inner)) {}

    // Deliberately not a coroutine: an exception thrown here leaves the call itself, before there
    // is a task to hold it. A runner must therefore guard the call to Run as well as the await on
    // its task.
    platform::Task<void> Run() override {
        if (behaviour_ == Behaviour::ThrowFromRun) {
            log_->Add(name_ + " threw");
            throw std::runtime_error("cannot start");
        }
        return Body();
    }

  private:
    // As a coroutine member this uses the action's fields after each suspension, so the runner has
    // to keep the action alive until the task ends. An exception from here is stored in the task
    // and appears when it is awaited.
    platform::Task<void> Body() {
        // Goes through the pool so that a runner that did not await would let the
        // next action start first.
        co_await platform::ResumeOnPool();
        log_->Add(name_ + " started");
        if (behaviour_ == Behaviour::RunInner) {
            // Awaiting the inner list puts all of its entries between this action's "started" and
            // "ended".
            co_await RunContextsAsync(inner_);
        }
        log_->Add(name_ + " ended");
        // Thrown after "ended" is logged, so a failed action leaves the same two entries as a
        // successful one, and the expected lists differ only for ThrowFromRun.
        if (behaviour_ == Behaviour::FailAsync) {
            throw std::runtime_error("write failed");
        }
    }

    std::string name_;
    Behaviour behaviour_;
    std::shared_ptr<Log> log_;
    // Run by RunInner alone; the other behaviours ignore it.
    CoroutineContextList inner_;
};

// A plain description of an action and its nested actions, which lets the test cases be written as
// a table. MakeList turns it into real actions.
struct Step {
    std::string name;
    Behaviour behaviour;
    std::vector<Step> inner;
};

// Calls itself for the nested steps and ends where a step has none. The same log goes to every
// level, so outer and inner entries form one sequence.
CoroutineContextList MakeList(const std::vector<Step>& steps, const std::shared_ptr<Log>& log) {
    CoroutineContextList list;
    for (const Step& step : steps) {
        list.push_back(
            std::make_shared<RecordingAction>(step.name, step.behaviour, log, MakeList(step.inner, log)));
    }
    return list;
}

TEST(CoroutineContextListTest, RunsEachActionToItsEndBeforeTheNextAndDropsFailures) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"in order",
         {{"a", Behaviour::Succeed, {}}, {"b", Behaviour::Succeed, {}}, {"c", Behaviour::Succeed, {}}},
         {"a started", "a ended", "b started", "b ended", "c started", "c ended"}},
        {"first throws from Run",
         {{"a", Behaviour::ThrowFromRun, {}}, {"b", Behaviour::Succeed, {}}},
         {"a threw", "b started", "b ended"}},
        {"asynchronous failure in the middle",
         {{"a", Behaviour::Succeed, {}}, {"b", Behaviour::FailAsync, {}}, {"c", Behaviour::Succeed, {}}},
         {"a started", "a ended", "b started", "b ended", "c started", "c ended"}},
        {"nested list ends before the outer one goes on",
         {{"a", Behaviour::RunInner, {{"a1", Behaviour::Succeed, {}}, {"a2", Behaviour::FailAsync, {}}}},
          {"b", Behaviour::Succeed, {}}},
         {"a started", "a1 started", "a1 ended", "a2 started", "a2 ended", "a ended", "b started",
          "b ended"}},
    };
    for (const Case& c : cases) {
        // A fresh log per case, as the whole sequence is compared.
        auto log = std::make_shared<Log>();
        platform::Task<void> run = RunContextsAsync(MakeList(c.steps, log));
        // Get waits for the run and would rethrow its failure. No exception, together with the
        // status Completed, shows that the actions' failures were dropped.
        EXPECT_NO_THROW(run.Get()) << c.what;
        EXPECT_EQ(run.Status(), platform::TaskStatus::Completed) << c.what;
        EXPECT_EQ(log->entries, c.expected) << c.what;
        // ThrowFromRun logs from inside Run, before any switch to the pool by the action. The
        // runner itself must therefore have left the caller's thread before it calls Run.
        for (const std::thread::id thread : log->threads) {
            EXPECT_NE(thread, platform::CurrentThreadId())
                << c.what << ": file work ran on the caller's thread";
        }
    }
}

// Counts how many actions run at once. Each one waits (bounded) until the
// lanes are full or every action has started, so a runner that runs fewer at
// once, or more, shows it.
struct LaneCounts {
    std::mutex mutex;
    std::condition_variable changed;
    // Actions now between entry and the end of their wait. This falls again, unlike started, which
    // only grows.
    int inFlight = 0;
    // The highest value inFlight has reached.
    int most = 0;
    int started = 0;
    // One counter per action index. It must have its full size before the first action runs,
    // because Run indexes it directly.
    std::vector<int> runs;
};

class LaneAction final : public CoroutineContextBase {
  public:
    LaneAction(int index, int lanes, int total, bool fails, std::shared_ptr<LaneCounts> state)
        : index_(index), lanes_(lanes), total_(total), fails_(fails), state_(std::move(state)) {}
    // The wait blocks its thread and does not suspend the coroutine, so three actions at once need
    // three threads. The inner scope releases the mutex before the action fails or returns.
    platform::Task<void> Run() override {
        {
            std::unique_lock lock(state_->mutex);
            ++state_->runs[static_cast<std::size_t>(index_)];
            ++state_->started;
            // Counting in and updating the maximum happen under one lock, so no peak can be missed
            // between them.
            state_->most = std::max(state_->most, ++state_->inFlight);
            state_->changed.notify_all();
            // With 3 lanes and 7 actions, the third arrival fills the lanes and goes on; those
            // still waiting need a later arrival to fill them again. The last ones get no such
            // arrival, so started == total_ lets them go. The ten seconds turn a runner with too
            // few lanes into a failed check instead of a hang.
            state_->changed.wait_for(lock, std::chrono::seconds(10), [this] {
                return state_->inFlight >= lanes_ || state_->started == total_;
            });
            --state_->inFlight;
            state_->changed.notify_all();
        }
        // The action has already been counted out, so failing ones do not disturb the final
        // inFlight of 0.
        if (fails_) {
            throw std::runtime_error("write failed");
        }
        co_return;
    }

  private:
    int index_, lanes_, total_;
    bool fails_;
    std::shared_ptr<LaneCounts> state_;
};

TEST(CoroutineContextListTest, TheConcurrentRunnerKeepsItsLanesFullAndRunsEveryActionOnce) {
    constexpr int kLanes = 3;
    constexpr int kTotal = 7;
    auto state = std::make_shared<LaneCounts>();
    state->runs.assign(kTotal, 0);
    CoroutineContextList list;
    for (int i = 0; i < kTotal; ++i) {
        // Actions 1 and 4 fail, with others still to start after each of them.
        list.push_back(std::make_shared<LaneAction>(i, kLanes, kTotal, i == 1 || i == 4, state));
    }
    // The list now has eight slots but still seven actions, so kTotal remains right for the waits.
    list.insert(list.begin() + 2, nullptr);  // an empty slot is skipped
    platform::Task<void> run = RunContextsConcurrentlyAsync(std::move(list), kLanes);
    EXPECT_NO_THROW(run.Get());
    std::lock_guard lock(state->mutex);
    // Equality checks both sides: fewer would mean an idle lane, more would mean the limit was
    // exceeded.
    EXPECT_EQ(state->most, kLanes);
    EXPECT_EQ(state->runs, std::vector<int>(kTotal, 1)) << "failures stop no other action";
    EXPECT_EQ(state->inFlight, 0) << "the runner completed before its actions ended";
}

TEST(CoroutineContextListTest, AnEmptyListCompletesAtOnceOnTheCallingThread) {
    platform::Task<void> run = RunContextsAsync({});
    // Checked directly after the call without waiting, so a detour through the pool for an empty
    // list could fail here.
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(run.Status(), platform::TaskStatus::Completed);
}

TEST(CoroutineContextListTest, FireForgetRunsTheListWithoutTheCaller) {
    auto log = std::make_shared<Log>();
    CoroutineContextList list =
        MakeList({{"a", Behaviour::FailAsync, {}}, {"b", Behaviour::Succeed, {}}}, log);
    // Taken before the list is moved away, and weak, because a shared pointer would keep the
    // action alive and the loop below could not see it released.
    std::weak_ptr<CoroutineContextBase> last = list.back();
    RunContextsFireForget(std::move(list));
    // The runner holds the last reference until the list has been tried.
    for (int i = 0; i < 10000 && !last.expired(); ++i) {
        // At most 10000 sleeps of a millisecond, so a runner that never lets go fails after ten
        // seconds or somewhat more.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops the test if the actions may still be running, since the log would then be incomplete.
    ASSERT_TRUE(last.expired());
    std::lock_guard lock(log->mutex);
    // The failure of the first action does not keep the second from running here either.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a started", "a ended", "b started", "b ended"}));
}

}  // namespace
}  // namespace tamborelle
