// The one report of a failure that must not leave the thread it happened on
// (a posted call, a detached coroutine, a pool job, a load nobody waits for):
// a line in the debug output and, where a user started the work, a notice in
// the window. The notice is handed in by the caller, so this folder knows
// nothing of who shows it.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace tamborelle::platform {

// What the user is told when work they started fails: two lines for the
// window's notice (a title and what went wrong) and where they go. An empty
// show tells no one.
struct FailureNotice {
    std::function<void(const std::u16string& firstLine, const std::u16string& secondLine)> show;
    std::u16string firstLine;
    std::u16string secondLine;
};

// The failure's own words: what() of a standard exception, else
// "(not a standard exception)". Never throws.
std::string DescribeFailure(std::exception_ptr error) noexcept;

// Writes "<context>: unhandled exception: <what>\n" to the debug output, then
// shows the notice when it has somewhere to go. Never throws: a notice that
// throws is reported in the debug output as well.
void ReportUnhandledException(std::string_view context, std::exception_ptr error,
                              const FailureNotice& notice = {}) noexcept;

}  // namespace tamborelle::platform
