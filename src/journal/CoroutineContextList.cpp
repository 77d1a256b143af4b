// The list runners: one action in flight, or a few lanes for independent
// actions; failures dropped.
#include "journal/CoroutineContextList.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// Runs one action of a list (nothing for an empty slot). Save and delete
// actions never report: the objects they write keep their own error codes, and
// the next action must still run.
platform::Task<void> RunDroppingFailure(const std::shared_ptr<CoroutineContextBase>& action,
                                        const char* runner) {
    if (!action) {
        co_return;
    }
    try {
        co_await action->Run();
    } catch (...) {
        platform::ReportUnhandledException(runner, std::current_exception());
    }
}

struct LaneWork {
    CoroutineContextList list;
    std::atomic<std::size_t> next{0};
};

platform::Task<void> RunLane(std::shared_ptr<LaneWork> work) {
    co_await platform::ResumeOnPool();
    for (std::size_t index = work->next.fetch_add(1); index < work->list.size();
         index = work->next.fetch_add(1)) {
        co_await RunDroppingFailure(work->list[index], "RunContextsConcurrentlyAsync");
    }
}

}  // namespace

platform::Task<void> RunContextsAsync(CoroutineContextList list) {
    if (list.empty()) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    for (const std::shared_ptr<CoroutineContextBase>& action : list) {
        co_await RunDroppingFailure(action, "RunContextsAsync");
    }
    // The list, and with it the last references to its actions, goes with the frame.
}

platform::Task<void> RunContextsConcurrentlyAsync(CoroutineContextList list, std::size_t lanes) {
    if (lanes <= 1 || list.size() <= 1) {
        co_await RunContextsAsync(std::move(list));
        co_return;
    }
    auto work = std::make_shared<LaneWork>();
    work->list = std::move(list);
    std::vector<platform::Task<void>> running;
    const std::size_t count = std::min(lanes, work->list.size());
    running.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        running.push_back(RunLane(work));
    }
    // A lane never fails: each action's failure was dropped inside it.
    for (const platform::Task<void>& lane : running) {
        co_await lane;
    }
}

void RunContextsFireForget(CoroutineContextList list) {
    if (list.empty()) {
        return;
    }
    platform::FireForget(RunContextsAsync(std::move(list)), "RunContextsFireForget");
}

}  // namespace tamborelle
