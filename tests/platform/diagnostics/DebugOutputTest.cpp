// The debugger-output sink: stderr switch, captures and observers.
#include "platform/diagnostics/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/diagnostics/DebugOutputCapture.h"

namespace tamborelle::platform {
namespace {

// Writes text through the process-wide debug output and checks who receives it: stderr when its
// switch is on, and the captures alive at that moment. The switch is shared by the whole process,
// so the fixture remembers it before each test and puts it back afterwards, which lets a test set
// it freely. Captures register for their own lifetime, so scope decides what they see.
class DebugOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { wasEnabled_ = DebugOutput::IsStderrEnabled(); }
    void TearDown() override { DebugOutput::SetStderrEnabled(wasEnabled_); }

  private:
    bool wasEnabled_ = false;
};

TEST_F(DebugOutputTest, EnvironmentValueRule) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // Null stands for an unset variable. "yes" shows that the value is not read as a number.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(DebugOutput::IsEnabledValue(c.value), c.enabled) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(DebugOutputTest, StderrReceivesTextOnlyWhenEnabled) {
    DebugOutput::SetStderrEnabled(true);
    ::testing::internal::CaptureStderr();
    // The space before the line end has to arrive too: text is passed on unchanged.
    DebugOutput::Write("entering Thing::Do \n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "entering Thing::Do \n");

    DebugOutput::SetStderrEnabled(false);
    ::testing::internal::CaptureStderr();
    DebugOutput::Write("hidden\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(DebugOutputTest, NestedCapturesSeeWritesWhileAlive) {
    DebugOutput::SetStderrEnabled(false);
    DebugOutputCapture outer;
    DebugOutput::Write("one\n");
    {
        DebugOutputCapture inner;
        DebugOutput::Write("two\n");
        EXPECT_EQ(inner.Lines(), std::vector<std::string>{"two\n"});
    }
    DebugOutput::Write("three\n");
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"one\n", "two\n", "three\n"}));
    // Contains matches part of a line, as the stored text is "two\n".
    EXPECT_TRUE(outer.Contains("two"));
    EXPECT_FALSE(outer.Contains("four"));
    outer.Clear();
    EXPECT_EQ(outer.Count(), 0u);
}

TEST_F(DebugOutputTest, PrintfFormatsShortAndLongText) {
    DebugOutput::SetStderrEnabled(false);
    DebugOutputCapture capture;
    DebugOutput::Printf("entering %s %d\n", "Thing::Do", 42);
    // Long enough to outgrow a small formatting buffer; the closing bar would be missing if the
    // text were cut.
    const std::string longText(2000, 'x');
    DebugOutput::Printf("%s|", longText.c_str());
    // Stops here on a wrong count, since the lines are indexed below. One call gives one entry,
    // with or without a line end.
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Lines()[0], "entering Thing::Do 42\n");
    EXPECT_EQ(capture.Lines()[1], longText + "|");
}

TEST_F(DebugOutputTest, ObserverMayWriteAgainWithoutDeadlock) {
    DebugOutput::SetStderrEnabled(false);
    int calls = 0;
    DebugOutputCapture capture([&](std::string_view text) {
        ++calls;
        // The nested write reaches this observer again with other text, so the recursion ends
        // after the second call.
        if (text == "first\n") {
            DebugOutput::Write("from observer\n");
        }
    });
    // Would hang if a non-recursive lock were held while observers run. The count is read right
    // after, so the observer must have finished by the time Write returns.
    DebugOutput::Write("first\n");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(DebugOutputTest, ConcurrentWritersAreAllCaptured) {
    DebugOutput::SetStderrEnabled(false);
    DebugOutputCapture capture;
    constexpr int kThreads = 4;
    constexpr int kWrites = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kWrites; ++i) {
                DebugOutput::Write("line\n");
            }
        });
    }
    for (std::thread& thread : threads) {
        // The writers must have ended before the count is read: 4 threads with 200 writes each
        // give 800.
        thread.join();
    }
    EXPECT_EQ(capture.Count(), static_cast<std::size_t>(kThreads * kWrites));
}

}  // namespace
}  // namespace tamborelle::platform
