// The first window on screens smaller than its default size, as a small laptop
// or a large screen at a high scale factor gives them (each case's X server
// has the screen its registration names): the window fits the screen, its
// bottom bar is on it, and strokes land under the pointer, from the mouse and
// from the scripted pen, whose positions are the window's device-independent
// pixels whatever the scale factor.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace screen_fit_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Places every 10 pixels along row y from x0 to x1 that show no paint.
int UnpaintedPixels(const Screen& s, int x0, int x1, int y) {
    int missing = 0;
    for (int x = x0; x <= x1; x += 10) {
        if (!test::PaintedNear(s, x, y)) {
            ++missing;
        }
    }
    return missing;
}

// What along row y of the page (past the editing bar's column) is not paper.
std::string PaintedAcross(const Screen& s, const PageRect& page, int y) {
    for (int x = std::max(page.left, page.columnRight) + 4; x < page.right - 4; x += 10) {
        if (!test::Near(s.At(x, y), test::kPaper)) {
            return "row " + std::to_string(y) + " is not paper at " + std::to_string(x) + "; ";
        }
    }
    return {};
}

class ScreenFitEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    ScreenFitEndToEndTest() : OwnHomeEndToEndTest("screen-fit") {}
    fs::path Log() const { return folder_ / "stderr.txt"; }

    // Starts at the scale factor, checks that the window and its bottom bar
    // lie on the screen, then paints a mouse stroke and a scripted pen stroke
    // and finds each where it was drawn on the screen.
    void FitsAndPaintsUnderThePointer(double scale) {
        std::signal(SIGPIPE, SIG_IGN);
        const Screen root = test::CaptureScreen();
        ASSERT_GT(root.width, 0);
        ProgramOptions options = Options();
        if (scale != 1.0) {
            options.set.emplace_back("QT_SCALE_FACTOR", std::to_string(scale));
        }
        Program program(TAMBORELLE_PROGRAM, options);
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << ReadText(Log());
        test::PointerAway();
        // The page shown, centred in the window (the suite's page check measures
        // the bars at no scale factor, so this one looks at the paper alone).
        Geometry g;
        PageRect page;
        const std::string shown = PollScreen(
            Png("started"),
            [&](const Screen& s) {
                g = test::WindowGeometry(*window);
                const std::optional<PageRect> found = test::FindPage(s, g);
                if (!found) {
                    return std::string("no page");
                }
                page = *found;
                const int dx = (page.left + page.right) - (2 * g.x + g.width);
                if (std::abs(dx) > 4 || page.left < g.x || page.right > g.x + g.width || page.Width() < 200) {
                    return std::string("the page is not centred in the window");
                }
                const int y = page.top + page.Height() / 4;
                return PaintedAcross(s, page, y) + PaintedAcross(s, page, page.top + page.Height() / 2);
            },
            test::kStartupLimit);
        ASSERT_EQ(shown, "") << ReadText(Log());
        // The whole window on the screen: the bottom bar (undo, tools, colours) too.
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        EXPECT_LE(g.x + g.width, root.width);
        EXPECT_LE(g.y + g.height, root.height);
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        EXPECT_EQ(test::AskUntil(socket, "query ToolBusy", "false"), "false");

        // The mouse, a quarter of the way down the page.
        const int x0 = page.left + page.Width() / 4;
        const int x1 = page.right - page.Width() / 4;
        const int mouseY = page.top + page.Height() / 4;
        test::MouseDrag(x0, x1, mouseY);
        EXPECT_EQ(PollScreen(Png("mouse"),
                             [&](const Screen& s) {
                                 return UnpaintedPixels(s, x0 + 10, x1 - 10, mouseY) == 0
                                            ? std::string()
                                            : std::string("the mouse stroke is not under the pointer");
                             }),
                  "")
            << ReadText(Log());
        EXPECT_EQ(test::AskUntil(socket, "query ToolBusy", "false"), "false");

        // The scripted pen, halfway down, given in the window's device-independent pixels.
        const int penY = page.top + page.Height() / 2;
        const auto at = [&](int screenX) {
            const double dipX = (screenX - g.x) / scale;
            const double dipY = (penY - g.y) / scale;
            return std::to_string(dipX) + " " + std::to_string(dipY);
        };
        EXPECT_EQ(socket.Send("pen press " + at(x0) + " 1"), "ok");
        for (int x = x0 + 4; x <= x1; x += 4) {
            EXPECT_EQ(socket.Send("pen move " + at(x) + " 1"), "ok");
            std::this_thread::sleep_for(4ms);
        }
        EXPECT_EQ(socket.Send("pen release " + at(x1)), "ok");
        EXPECT_EQ(PollScreen(Png("pen"),
                             [&](const Screen& s) {
                                 return UnpaintedPixels(s, x0 + 10, x1 - 10, penY) == 0
                                            ? std::string()
                                            : std::string("the pen stroke is not where the script put it");
                             }),
                  "")
            << ReadText(Log());
        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadText(Log());
    }
};

// A 1366 x 768 screen, at no scale factor.
TEST_F(ScreenFitEndToEndTest, TheFirstWindowFitsASmallLaptopsScreen) {
    FitsAndPaintsUnderThePointer(1.0);
}

// 1920 x 1080 at 150 %: 1280 x 720 device-independent pixels.
TEST_F(ScreenFitEndToEndTest, TheFirstWindowFitsAScreenAtOneAndAHalfTimes) {
    FitsAndPaintsUnderThePointer(1.5);
}

// 2560 x 1440 at 200 %.
TEST_F(ScreenFitEndToEndTest, TheFirstWindowFitsAScreenAtTwiceTheScale) {
    FitsAndPaintsUnderThePointer(2.0);
}

}  // namespace screen_fit_e2e
}  // namespace
}  // namespace tamborelle
