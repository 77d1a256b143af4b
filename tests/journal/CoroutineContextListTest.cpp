// The action list runner: order, failures dropped, nesting, and the empty list.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "journal/CoroutineContextList.h"
#include "platform/threading/Resume.h"

namespace tamborelle {
namespace {

struct Log {
    std::mutex mutex;
    std::vector<std::string> entries;
    std::vector<std::thread::id> threads;
    void Add(const std::string& entry) {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
        threads.push_back(std::this_thread::get_id());
    }
};

// How an action behaves when run.
enum class Behaviour { Succeed, ThrowFromRun, FailAsync, RunInner };

class RecordingAction final : public CoroutineContextBase {
  public:
    RecordingAction(std::string name, Behaviour behaviour, std::shared_ptr<Log> log,
                    CoroutineContextList inner = {})
        : name_(std::move(name)), behaviour_(behaviour), log_(std::move(log)), inner_(std::move(inner)) {}

    platform::Task<void> Run() override {
        if (behaviour_ == Behaviour::ThrowFromRun) {
            log_->Add(name_ + " threw");
            throw std::runtime_error("cannot start");
        }
        return Body();
    }

  private:
    platform::Task<void> Body() {
        // Goes through the pool so that a runner that did not await would let the
        // next action start first.
        co_await platform::ResumeOnPool();
        log_->Add(name_ + " started");
        if (behaviour_ == Behaviour::RunInner) {
            co_await RunContextsAsync(inner_);
        }
        log_->Add(name_ + " ended");
        if (behaviour_ == Behaviour::FailAsync) {
            throw std::runtime_error("write failed");
        }
    }

    std::string name_;
    Behaviour behaviour_;
    std::shared_ptr<Log> log_;
    CoroutineContextList inner_;
};

struct Step {
    std::string name;
    Behaviour behaviour;
    std::vector<Step> inner;
};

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
        auto log = std::make_shared<Log>();
        platform::Task<void> run = RunContextsAsync(MakeList(c.steps, log));
        EXPECT_NO_THROW(run.Get()) << c.what;
        EXPECT_EQ(run.Status(), platform::TaskStatus::Completed) << c.what;
        EXPECT_EQ(log->entries, c.expected) << c.what;
        for (const std::thread::id thread : log->threads) {
            EXPECT_NE(thread, std::this_thread::get_id())
                << c.what << ": file work ran on the caller's thread";
        }
    }
}

TEST(CoroutineContextListTest, AnEmptyListCompletesAtOnceOnTheCallingThread) {
    platform::Task<void> run = RunContextsAsync({});
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(run.Status(), platform::TaskStatus::Completed);
}

TEST(CoroutineContextListTest, FireForgetRunsTheListWithoutTheCaller) {
    auto log = std::make_shared<Log>();
    CoroutineContextList list =
        MakeList({{"a", Behaviour::FailAsync, {}}, {"b", Behaviour::Succeed, {}}}, log);
    std::weak_ptr<CoroutineContextBase> last = list.back();
    RunContextsFireForget(std::move(list));
    // The runner holds the last reference until the list has been tried.
    for (int i = 0; i < 10000 && !last.expired(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(last.expired());
    std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a started", "a ended", "b started", "b ended"}));
}

}  // namespace
}  // namespace tamborelle
