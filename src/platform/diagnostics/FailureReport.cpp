/*
 * Turns a caught exception into one debug-output line and then, if the caller supplied one, a user
 * notice. The line is written first, so a failing notice cannot lose it.
 */
#include "platform/diagnostics/FailureReport.h"

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::platform {

std::string DescribeFailure(std::exception_ptr error) noexcept {
    try {
        // Copying what() can itself throw, and a handler's sibling catch would not see that, hence
        // the outer try. The error must not be null.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "(not a standard exception)";
        }
    } catch (...) {
        // Only the copy of the text can fail here.
        return {};
    }
}

void ReportUnhandledException(std::string_view context, std::exception_ptr error,
                              const FailureNotice& notice) noexcept {
    try {
        std::string text(context);
        text += ": unhandled exception: ";
        text += DescribeFailure(error);
        text += "\n";
        DebugOutput::Write(text);
    } catch (...) {
        // A literal needs no allocation, so it can still be written when building the text failed.
        DebugOutput::Write("unhandled exception (report failed)\n");
    }
    if (!notice.show) {
        return;
    }
    try {
        notice.show(notice.firstLine, notice.secondLine);
    } catch (...) {
        DebugOutput::Write("unhandled exception: its notice could not be shown\n");
    }
}

}  // namespace tamborelle::platform
