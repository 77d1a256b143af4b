// Coroutines whose caller does not wait (the ...FireForget methods). No
// exception ever escapes one: a failure is written to the debug output.
#pragma once

#include <coroutine>
#include <exception>
#include <string>
#include <string_view>

#include "platform/diagnostics/FailureReport.h"
#include "platform/threading/Task.h"

namespace tamborelle::platform {

// Return type of a coroutine that runs detached.
struct FireAndForget {
    struct promise_type {
        FireAndForget get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            ReportUnhandledException("FireAndForget", std::current_exception());
        }
    };
};

// Lets task run on without a waiter; its failure (cancellation included) is
// reported with context and dropped.
template <typename T>
void FireForget(Task<T> task, std::string_view context = "FireForget") {
    task.OnCompleted([task, context = std::string(context)]() mutable {
        try {
            task.Get();
        } catch (...) {
            ReportUnhandledException(context, std::current_exception());
        }
    });
}

}  // namespace tamborelle::platform
