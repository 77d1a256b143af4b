// Reporting of failures nobody waits for.
#include "platform/threading/FireAndForget.h"

#include <string>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::platform {

// Turns a captured exception into one line of debug output by rethrowing it and catching it by
// type. The error must be non-null, as std::rethrow_exception requires.
void ReportUnhandledException(std::string_view context, std::exception_ptr error) noexcept {
    try {
        std::string text(context);
        text += ": unhandled exception: ";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text += e.what();
        } catch (...) {
            text += "(not a standard exception)";
        }
        text += "\n";
        DebugOutput::Write(text);
    } catch (...) {
        // Reached when, for example, building the text runs out of memory; a literal needs no
        // string to be assembled.
        DebugOutput::Write("unhandled exception (report failed)\n");
    }
}

}  // namespace tamborelle::platform
