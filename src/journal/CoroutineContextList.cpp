// The list runner: strictly one action in flight, failures dropped.
#include "journal/CoroutineContextList.h"

#include <exception>

#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

platform::Task<void> RunContextsAsync(CoroutineContextList list) {
    if (list.empty()) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    for (const std::shared_ptr<CoroutineContextBase>& action : list) {
        if (!action) {
            continue;
        }
        try {
            co_await action->Run();
        } catch (...) {
            // Save and delete actions never report: the objects they write keep
            // their own error codes, and the next action must still run.
            platform::ReportUnhandledException("RunContextsAsync", std::current_exception());
        }
    }
    // The list, and with it the last references to its actions, goes with the frame.
}

void RunContextsFireForget(CoroutineContextList list) {
    if (list.empty()) {
        return;
    }
    platform::FireForget(RunContextsAsync(std::move(list)), "RunContextsFireForget");
}

}  // namespace tamborelle
