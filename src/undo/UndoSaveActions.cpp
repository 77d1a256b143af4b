/*
 * Runs a list of saves as one detached coroutine on the thread pool, where an exception from one
 * save is reported and the loop goes on to the next.
 */
#include "undo/UndoSaveActions.h"

#include <exception>
#include <string>

#include "layers/CoroutineContextBase.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// The parameters are taken by value so that the coroutine owns them: StartSaveActions may have
// returned, and the text behind its string_view may be gone, before the last save ends.
platform::Task<void> RunInOrder(std::vector<std::shared_ptr<CoroutineContextBase>> actions,
                                std::string context, std::shared_ptr<std::atomic<bool>> running) {
    co_await platform::ResumeOnPool();
    for (const auto& action : actions) {
        try {
            co_await action->Run();
        } catch (...) {
            platform::ReportUnhandledException(context, std::current_exception());
        }
    }
    if (running) {
        *running = false;
    }
}

}  // namespace

void StartSaveActions(std::vector<std::shared_ptr<CoroutineContextBase>> actions, std::string_view context,
                      std::shared_ptr<std::atomic<bool>> running) {
    if (actions.empty()) {
        return;
    }
    platform::FireForget(RunInOrder(std::move(actions), std::string(context), std::move(running)), context);
}

}  // namespace tamborelle
