// Turning through a long journal and back under an X server of its own: the
// real binary in a home of the test's own, two strokes on the first page, the
// pages view's next-page button clicked until the journal has 25 pages, then
// its previous-page button back to the first; the pages left behind give
// their memory back (the program's own count of pages holding memory comes
// down to the shown page and its two neighbours), the strokes are still there,
// an undo takes the second away, and after a restart the first is shown and
// can still be undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::page_memory_e2e {
namespace {

using namespace std::chrono_literals;
using test::AskUntil;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;
using test::TestSocketClient;

constexpr double kMm = 96.0 / 25.4;
constexpr int kPages = 25;
// The shown page and the two it may be turned to next.
constexpr int kPagesHoldingMemory = 3;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// The program's "<holding> <pages>" answer once it holds at most bound pages
// of the journal's pages (or the last answer after two minutes: the periodic
// save writes what a page's own save left, at most 15 s later).
std::string HoldingAtMost(TestSocketClient& socket, int bound, int pages) {
    const auto until = std::chrono::steady_clock::now() + 120s;
    for (;;) {
        const std::string answer = socket.Send("query PagesHoldingMemory");
        std::istringstream in(answer);
        int holding = 0;
        int count = 0;
        if ((in >> holding >> count && count == pages && holding <= bound) ||
            std::chrono::steady_clock::now() > until) {
            return answer;
        }
        std::this_thread::sleep_for(250ms);
    }
}

// The answer once it starts with prefix (or the last after a minute).
std::string AskUntilStarting(TestSocketClient& socket, const std::string& line, const std::string& prefix) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    std::string answer = socket.Send(line);
    while (!answer.starts_with(prefix) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(200ms);
        answer = socket.Send(line);
    }
    return answer;
}

// Ctrl+Z until the undo steps go from before to after: an undo the page
// refuses while its images are still busy (just loaded, or saving) changes
// nothing, as a second press after it would once the step is undone. The
// last answer.
std::string UndoOnce(TestSocketClient& socket, const std::string& window, const std::string& before,
                     const std::string& after) {
    std::string answer = socket.Send("query UndoSteps");
    for (int press = 0; press < 6 && answer == before; ++press) {
        AskUntil(socket, "query ToolBusy", "false");
        Key(window, "ctrl+z");
        answer = AskUntil(socket, "query UndoSteps", after, 20s);
    }
    return answer;
}

class PageMemoryEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    PageMemoryEndToEndTest() : OwnHomeEndToEndTest("page-memory") {}
    std::string Log() const { return ReadText(folder_ / "stderr.txt"); }

    // Clicks the button until the page position is want (a click during the
    // turn before it may go nowhere).
    std::string TurnWith(TestSocketClient& socket, int x, int y, const std::string& want) {
        std::string position;
        for (int click = 0; click < 4 && position != want; ++click) {
            Click(x, y);
            position = AskUntil(socket, "query PagePosition", want, 20s);
        }
        return position;
    }
};

TEST_F(PageMemoryEndToEndTest, PagesLeftBehindGiveTheirMemoryBackAndTheStrokesAndTheirUndoStay) {
    std::optional<PageRect> page;
    std::string depth;
    int firstRow = 0;
    int secondRow = 0;
    int x0 = 0;
    int x1 = 0;
    const auto paintedAt = [&](int row, bool painted) {
        return [&, row, painted](const Screen& s) {
            int hits = 0;
            for (int x = x0 + 20; x < x1 - 20; x += 20) {
                hits += test::PaintedNear(s, x, row) ? 1 : 0;
            }
            return (hits > 3) == painted
                       ? std::string()
                       : std::string(painted ? "no stroke" : "a stroke") + " at row " + std::to_string(row);
        };
    };
    const auto both = [&](bool first, bool second) {
        return [&, first, second](const Screen& s) {
            return paintedAt(firstRow, first)(s) + paintedAt(secondRow, second)(s);
        };
    };
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << Log();
        const test::Geometry g = test::WindowGeometry(*window);
        int probes = 0;
        PageRect shown;
        ASSERT_EQ(test::WaitForPage(g, Png("memory-start"), probes, &shown), "") << Log();
        ASSERT_EQ(test::WaitUntilAllPaper(Png("memory-ready"), shown), "");
        page = shown;
        firstRow = shown.top + shown.Height() / 3;
        secondRow = shown.top + shown.Height() * 2 / 3;
        x0 = shown.left + shown.Width() / 4;
        x1 = shown.left + shown.Width() * 3 / 4;
        TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        test::MouseDrag(x0, x1, firstRow);
        ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");
        test::MouseDrag(x0, x1, secondRow);
        ASSERT_EQ(PollScreen(Png("memory-strokes"), both(true, true)), "");
        ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");

        // Escape twice: the chrome goes, then the pages view.
        Key(*window, "Escape");
        std::this_thread::sleep_for(500ms);
        Key(*window, "Escape");
        ASSERT_EQ(AskUntil(socket, "query PagePosition", "2 1/10"), "2 1/10");
        // The turning buttons at the middle of the window's sides; past the
        // last page the next-page button adds one.
        const int buttonOffset = static_cast<int>(std::lround(8.125 * kMm));
        const int buttonY = g.y + g.height / 2;
        for (int number = 2; number <= kPages; ++number) {
            const std::string want =
                "2 " + std::to_string(number) + "/" + std::to_string(std::max(number, 10));
            ASSERT_EQ(TurnWith(socket, g.x + g.width - buttonOffset, buttonY, want), want) << Log();
        }
        test::Screenshot(Png("memory-last-page"));
        // On the last page and on the first, only one page is a neighbour.
        const std::string atTheEnd = std::to_string(kPagesHoldingMemory - 1) + " " + std::to_string(kPages);
        EXPECT_EQ(HoldingAtMost(socket, kPagesHoldingMemory - 1, kPages), atTheEnd) << "on the last page";
        for (int number = kPages - 1; number >= 1; --number) {
            const std::string want = "2 " + std::to_string(number) + "/" + std::to_string(kPages);
            ASSERT_EQ(TurnWith(socket, g.x + buttonOffset, buttonY, want), want) << Log();
        }
        EXPECT_EQ(HoldingAtMost(socket, kPagesHoldingMemory - 1, kPages), atTheEnd)
            << "back on the first page";

        // Back into editing (a click on the page): both strokes, then an undo takes the second away.
        const std::string editing = "4 1/" + std::to_string(kPages);
        ASSERT_EQ(TurnWith(socket, g.x + g.width / 2, g.y + g.height / 2, editing), editing);
        EXPECT_EQ(PollScreen(Png("memory-back"), both(true, true)), "");
        std::istringstream steps(AskUntilStarting(socket, "query UndoSteps", "2 0 "));
        int undoable = 0;
        int redoable = 0;
        ASSERT_TRUE(steps >> undoable >> redoable >> depth);
        ASSERT_EQ(UndoOnce(socket, *window, "2 0 " + depth, "1 1 " + depth), "1 1 " + depth);
        EXPECT_EQ(PollScreen(Png("memory-undone"), both(true, false)), "");
        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << Log();
    }

    // Started again: the journal's 25 pages, the first stroke alone, and its undo.
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << Log();
    ASSERT_EQ(test::WaitUntilNoSpinner(Png("memory-again"), *page), "") << Log();
    TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const std::string editing = "4 1/" + std::to_string(kPages);
    ASSERT_EQ(AskUntil(socket, "query PagePosition", editing), editing);
    EXPECT_EQ(PollScreen(Png("memory-restarted"), both(true, false)), "");
    // The history came back from its store: the first stroke to undo, the second to redo.
    ASSERT_EQ(AskUntil(socket, "query UndoSteps", "1 1 " + depth), "1 1 " + depth);
    ASSERT_EQ(UndoOnce(socket, *window, "1 1 " + depth, "0 2 " + depth), "0 2 " + depth);
    EXPECT_EQ(PollScreen(Png("memory-restarted-undone"), both(false, false)), "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << Log();
}

}  // namespace
}  // namespace tamborelle::page_memory_e2e
