// The one report of a swallowed failure: its debug line, and the user's notice
// only where the caller gave one somewhere to go.
#include "platform/diagnostics/FailureReport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/diagnostics/DebugOutputCapture.h"

namespace tamborelle::platform {
namespace {

// Hands exceptions to ReportUnhandledException and checks both ways out of it: the line written to
// the debug output, read through a capture, and the user's notice, read through its show callback.
// Thrown throws and catches a value on the spot to get the exception_ptr that a real catch block
// would pass on.
std::exception_ptr Thrown(const auto& value) {
    try {
        throw value;
    } catch (...) {
        return std::current_exception();
    }
}

// Has no std::exception base, so there is no what() to take a message from.
struct NotStandard {};

TEST(FailureReportTest, TheDebugLineNamesTheWorkAndTheFailure) {
    struct Case {
        std::exception_ptr error;
        const char* line;
    };
    const Case cases[] = {
        {Thrown(std::runtime_error("disk went away")),
         "Loading the tips: unhandled exception: disk went away\n"},
        {Thrown(NotStandard{}), "Loading the tips: unhandled exception: (not a standard exception)\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that its lines hold this report alone.
        DebugOutputCapture capture;
        ReportUnhandledException("Loading the tips", c.error);
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{c.line});
    }
}

TEST(FailureReportTest, TheNoticeCarriesItsLinesAndAnEmptyOneTellsNoOne) {
    std::vector<std::pair<std::u16string, std::u16string>> shown;
    FailureNotice notice{
        [&](const std::u16string& first, const std::u16string& second) { shown.emplace_back(first, second); },
        u"Warning", u"Tool Presets Failed to import"};
    DebugOutputCapture capture;
    // The name of the work goes to the debug line only; the notice shows its own two texts.
    ReportUnhandledException("import", Thrown(NotStandard{}), notice);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, u"Warning");
    EXPECT_EQ(shown[0].second, u"Tool Presets Failed to import");

    // The texts stay set, so the missing callback alone is what silences the notice.
    notice.show = nullptr;
    ReportUnhandledException("import", Thrown(NotStandard{}), notice);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(capture.Count(), 2u) << "the debug line is written either way";
}

// The report is noexcept: a notice that throws must not end the process.
TEST(FailureReportTest, ANoticeThatThrowsIsReportedAndGoesNoFurther) {
    const FailureNotice notice{[](const std::u16string&, const std::u16string&) { throw NotStandard{}; },
                               u"Import Failed", u""};
    DebugOutputCapture capture;
    ReportUnhandledException("export", Thrown(std::runtime_error("full")), notice);
    // The original failure and the failed notice leave one line each, so the second does not hide
    // the first.
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Contains("export: unhandled exception: full"));
    EXPECT_TRUE(capture.Contains("its notice could not be shown"));
}

}  // namespace
}  // namespace tamborelle::platform
