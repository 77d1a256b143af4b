// The start-up's watch: the line it writes for a start that shows no engine
// frame (and none for one that does), and its thread's looks: written while
// nothing shows, ended by the first look that finds a frame, the interface
// thread reported when it stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/StartupWatch.h"

namespace tamborelle {
namespace {

using namespace std::chrono_literals;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(StartupWatchTest, TheLineNamesHowFarEachSideGotUntilAnEngineFrameIsSwapped) {
    struct Case {
        const char* what;
        StartupProgress progress;
        std::vector<std::string> says;  // empty: no line at all
    };
    // The snapshots build on one another: each copies an earlier one as it stands at that line and
    // changes a few fields. Moving an assignment above or below a copy changes the cases that
    // follow.
    StartupProgress nothing;
    StartupProgress sceneOnly;
    sceneOnly.synced = 1;
    sceneOnly.rendered = 1;
    sceneOnly.engine = EngineStartStage::Starting;
    StartupProgress loopIdle = sceneOnly;
    // A frame was swapped here but the engine drew none, so this start still gets a line: a swap
    // alone does not count as an engine frame.
    loopIdle.swapped = 1;
    loopIdle.engine = EngineStartStage::Made;
    loopIdle.haveRenderer = true;
    loopIdle.loop = RenderLoopState::Running;
    loopIdle.loopThread = true;
    loopIdle.idleSleeps = 7;
    loopIdle.redrawWanted = true;
    StartupProgress shown = loopIdle;
    shown.framesDrawn = 1;
    StartupProgress drawnNotSwapped = shown;
    drawnNotSwapped.swapped = 0;
    StartupProgress refused = sceneOnly;
    refused.engine = EngineStartStage::Failed;
    // With the engine at Failed, swapped frames are enough to end the reporting, though there is
    // no renderer and no frame drawn: what they show is the hardware notice.
    StartupProgress refusedShown = refused;
    refusedShown.swapped = 2;
    StartupProgress stuckInterface = nothing;
    stuckInterface.interfaceAnswered = false;
    stuckInterface.interfaceWait = 5000ms;
    const Case cases[] = {
        {"nothing at all",
         nothing,
         {"no engine frame shown 30 s after the window was shown",
          "synced 0, rendered 0 and swapped 0 frames", "not asked for",
          "the interface thread answered in 0 ms"}},
        {"the scene graph rendered, the engine is being made",
         sceneOnly,
         {"synced 1, rendered 1 and swapped 0", "being made"}},
        {"a loop that sleeps with a redraw wanted",
         loopIdle,
         {"render loop is running (a thread runs), drew 0 frames, slept idle 7 times, redraw wanted",
          "deferred work none, pauses 0"}},
        {"an engine frame swapped", shown, {}},
        {"an engine frame drawn, none swapped", drawnNotSwapped, {"drew 1 frames", "swapped 0 frames"}},
        {"the hardware notice not swapped yet", refused, {"refused"}},
        {"the hardware notice swapped", refusedShown, {}},
        {"the interface thread stuck", stuckInterface, {"has not answered for 5000 ms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = StartupStallText(c.progress, 30s);
        // An empty list asks for exactly no text. The loop moves on here because the checks below
        // look at the first and last characters of a line.
        if (c.says.empty()) {
            EXPECT_EQ(text, "");
            continue;
        }
        // rfind with position 0 can match only at the very start, so this tests the prefix.
        EXPECT_EQ(text.rfind("tamborelle: ", 0), 0u) << text;
        EXPECT_EQ(text.back(), '\n');
        for (const std::string& part : c.says) {
            EXPECT_TRUE(Has(text, part)) << "missing \"" << part << "\" in: " << text;
        }
        // The render loop part must be there exactly when a renderer exists, so the rows without
        // one also check that it is left out.
        EXPECT_EQ(Has(text, "render loop"), c.progress.haveRenderer) << text;
    }
}

// What the watch wrote and the calls it posted, held for the test.
struct WatchRecord {
    // Guards both lists, since the watch's thread fills them while the test's thread reads them.
    // Poster() and Writer() capture this object's address, so a record must be declared before its
    // watch and so outlive it.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::function<void()>> posted;

    StartupWatch::Poster Poster() {
        return [this](std::function<void()> call) {
            std::lock_guard lock(mutex);
            posted.push_back(std::move(call));
        };
    }
    StartupWatch::Writer Writer() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    // Returns a copy made under the lock, so the test can go through it while the watch keeps
    // writing.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::size_t Posted() {
        std::lock_guard lock(mutex);
        return posted.size();
    }
    // Plays the interface thread answering. The calls run with the mutex held, so none of them may
    // post or write through this record. Clearing the list afterwards makes Posted() count only
    // calls that came later.
    void RunPosted() {
        std::lock_guard lock(mutex);
        for (const std::function<void()>& call : posted) {
            call();
        }
        posted.clear();
    }
};

// Looks every 5 ms for up to 10 seconds. The condition is asked once more at the end, so one that
// comes true at the deadline still counts.
bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

TEST(StartupWatchTest, AStartThatShowsNothingIsReportedAtEveryLookUpToTheLastOne) {
    auto milestones = std::make_shared<StartupMilestones>();
    WatchRecord record;
    // A look every 10 ms and three at most, with nothing ever shown: three looks give the three
    // lines expected below.
    StartupWatch watch(milestones, 10ms, 3, record.Poster(), record.Writer());
    // The interface thread never runs the watch's call: one call is posted and no more.
    ASSERT_TRUE(WaitUntil([&] { return watch.Ended(); }));
    const std::vector<std::string> lines = record.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(Has(line, "swapped 0 frames")) << line;
        EXPECT_TRUE(Has(line, "the interface thread has not answered for")) << line;
    }
    // The call is never run, and while it stays unanswered the later looks post no further one.
    EXPECT_EQ(record.Posted(), 1u);
}

TEST(StartupWatchTest, TheFirstLookThatFindsAFrameEndsTheWatchWithoutALine) {
    auto milestones = std::make_shared<StartupMilestones>();
    WatchRecord record;
    // A thousand looks 10 ms apart take about ten seconds, which leaves ample room for the frame
    // to end the watch first.
    StartupWatch watch(milestones, 10ms, 1000, record.Poster(), record.Writer());
    ASSERT_TRUE(WaitUntil([&] { return !record.Lines().empty(); }));
    // Answers the waiting call and empties the list, so a call found there afterwards is a new
    // one.
    record.RunPosted();
    ASSERT_TRUE(WaitUntil([&] { return record.Posted() > 0; })) << "no call posted after the answer";
    // A hardware notice in a swapped frame is what this start shows.
    milestones->engine.store(EngineStartStage::Failed);
    // Both values are needed: a swapped frame ends the watch here only because the engine stands
    // at Failed, as no engine frame was drawn.
    milestones->swapped.store(1);
    ASSERT_TRUE(WaitUntil([&] { return watch.Ended(); }));
    const std::vector<std::string> lines = record.Lines();
    // Ended by the frame, long before its last look.
    EXPECT_LT(lines.size(), 500u);
    // Searches all the lines, since those written before the call was answered do not report an
    // answer and their number depends on timing.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return Has(line, "the interface thread answered in");
    })) << "the answered call was not reported";
}

}  // namespace
}  // namespace tamborelle
