// The live transform as a person uses it, under an X server of its own: the
// built program in a home folder of the test's own, driven through XTest
// (xdotool), checked on X-level screenshots.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace transform_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// A drag with the left button in 24 steps, then the pointer away.
void Drag(int x0, int y0, int x1, int y1) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1";
    for (int i = 1; i <= 24; ++i) {
        drag += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 24) + " " +
                std::to_string(y0 + (y1 - y0) * i / 24) + " sleep 0.02";
    }
    drag += " mouseup 1";
    Shell(drag);
    test::PointerAway();
}

class TransformEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    // TAMBORELLE_E2E_KEEP=1 keeps a passing test's screenshots too.
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    fs::path Home() const { return folder_ / "home"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    ProgramOptions Options() const {
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", Home().string()},
                       {"XDG_DATA_HOME", (Home() / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                       {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
                       // The transform's steps are waited for in its debug lines.
                       {"TAMBORELLE_DEBUG_OUTPUT", "1"},
                       {"TAMBORELLE_TEST_INPUT", (folder_ / "input.sock").string()}};
        options.stderrFile = Log();
        return options;
    }
    // The log holds text n times (or the program ended, or the start-up limit passed).
    bool WaitForLog(Program& program, const std::string& text, int times = 1) {
        const auto count = [&] {
            const std::string log = ReadText(Log());
            int n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
                ++n;
            }
            return n;
        };
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (count() < times && program.Running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return count() >= times;
    }
    // The window and the page's place once the page shows.
    std::optional<std::pair<std::string, PageRect>> StartAndWaitForPage(Program& program,
                                                                        const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadText(Log());
        if (!window) {
            return std::nullopt;
        }
        int probes = 0;
        PageRect page;
        const std::string problems =
            test::WaitForPage(test::WindowGeometry(*window), Png(name), probes, &page);
        EXPECT_EQ(problems, "") << "stderr: " << ReadText(Log());
        if (!problems.empty()) {
            return std::nullopt;
        }
        return std::make_pair(*window, page);
    }

    fs::path folder_;
};

// Paint between rows top and bottom of the box [x0, x1): what is wrong along its middle row.
std::string PaintedBox(const Screen& s, int x0, int x1, int y, bool painted) {
    std::string p;
    for (int x = x0 + 6; x < x1 - 6; x += 8) {
        if (test::PaintedNear(s, x, y) != painted) {
            p += std::string(painted ? "no paint" : "paint") + " at " + std::to_string(x) + "," +
                 std::to_string(y) + "; ";
        }
    }
    return p;
}

// The frame's grey outline crosses the column x somewhere between rows y0 and y1.
bool FrameCrosses(const Screen& s, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        const auto c = s.At(x, y);
        // Neutral grey: the 1.5-pixel line lies over two rows, each partly covered.
        if (c[0] >= 96 && c[0] <= 210 && std::abs(c[0] - c[1]) < 6 && std::abs(c[1] - c[2]) < 6) {
            return true;
        }
    }
    return false;
}

// A new user paints a band of three strokes, selects its left half with the
// marquee (M) and takes the transform tool (Control+T): the frame shows around
// the selection. A mouse drag inside it moves the half down while the button
// is held; the brush key (B) commits it. Control+Z brings the band back as it
// was, pixel for pixel; Control+Shift+Z moves it again; Control+S in a later
// transform commits and saves it and gives the brush back; the page is kept as
// moved through a close and the next start.
TEST_F(TransformEndToEndTest, AMovedSelectionIsCommittedUndoneRedoneAndKept) {
    Screen moved;
    PageRect page;
    int x0 = 0, x1 = 0, mid = 0, top = 0, bottom = 0, shift = 0;
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const auto started = StartAndWaitForPage(program, "transform-start");
        ASSERT_TRUE(started.has_value());
        const std::string window = started->first;
        page = started->second;
        ASSERT_EQ(test::WaitUntilAllPaper(Png("transform-ready"), page), "");
        x0 = page.left + page.Width() / 4;
        x1 = page.right - page.Width() / 4;
        mid = (x0 + x1) / 2;
        top = page.top + page.Height() / 5;
        bottom = top + 40;
        shift = page.Height() / 3;

        Key(window, "b");
        for (int y = top + 5; y <= bottom - 5; y += 15) {
            test::MouseDrag(x0, x1, y);
        }
        const int row = top + 20;
        ASSERT_EQ(PollScreen(Png("transform-painted"),
                             [&](const Screen& s) { return PaintedBox(s, x0, x1, row, true); }),
                  "");
        Key(window, "m");
        Drag(x0 - 20, top - 20, mid, bottom + 20);
        // The marquee's outline is on the screen before the page is taken as it
        // was (a busy program can hold it back for longer than a settled screen waits).
        test::TestSocketClient socket(folder_ / "input.sock");
        ASSERT_TRUE(socket.Connected());
        ASSERT_NE(test::AskUntilNot(socket, "query Selection", "none"), "none");
        ASSERT_EQ(PollScreen(Png("transform-outlined"),
                             [&](const Screen& s) {
                                 for (int y = top - 20; y <= bottom + 20; ++y) {
                                     for (int x = x0 - 21; x <= x0 - 19; ++x) {
                                         if (test::Painted(s.At(x, y))) {
                                             return std::string();
                                         }
                                     }
                                 }
                                 return std::string("no outline along the selection's left edge");
                             }),
                  "");
        const Screen selected = test::SettledScreenshot(Png("transform-selected"), page);

        Key(window, "ctrl+t");
        ASSERT_TRUE(WaitForLog(program, "transform: opened on page")) << ReadText(Log());
        EXPECT_EQ(PollScreen(Png("transform-frame"),
                             [&](const Screen& s) {
                                 return FrameCrosses(s, (x0 + mid) / 2, top - 24, top - 16)
                                            ? std::string()
                                            : std::string("no frame along the selection's top");
                             }),
                  "");

        // Held down halfway: the preview already shows the half below.
        const int grabX = (x0 + mid) / 2;
        std::string held =
            "xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(row) + " mousedown 1";
        for (int i = 1; i <= 24; ++i) {
            held += " mousemove " + std::to_string(grabX) + " " + std::to_string(row + shift * i / 24) +
                    " sleep 0.02";
        }
        Shell(held);
        EXPECT_EQ(
            PollScreen(Png("transform-dragging"),
                       [&](const Screen& s) { return PaintedBox(s, x0 + 6, mid - 6, row + shift, true); }),
            "");
        Shell("xdotool mouseup 1");
        test::PointerAway();

        Key(window, "b");
        ASSERT_TRUE(WaitForLog(program, "transform: committed")) << ReadText(Log());
        moved = test::SettledScreenshot(Png("transform-committed"), page);
        EXPECT_EQ(PaintedBox(moved, x0 + 6, mid - 6, row + shift, true), "");
        EXPECT_EQ(PaintedBox(moved, x0 + 6, mid - 6, row, false), "") << "the half was not cut out";
        EXPECT_EQ(PaintedBox(moved, mid + 6, x1, row, true), "") << "the right half moved too";
        EXPECT_FALSE(FrameCrosses(moved, (x0 + mid) / 2, top - 24, top - 16)) << "the frame stayed";

        Key(window, "ctrl+z");
        EXPECT_EQ(PollScreen(Png("transform-undone"),
                             [&](const Screen& s) { return test::PageDiffers(s, selected, page); }),
                  "");
        Key(window, "ctrl+shift+z");
        EXPECT_EQ(PollScreen(Png("transform-redone"),
                             [&](const Screen& s) { return test::PageDiffers(s, moved, page); }),
                  "");

        // Control+T again, with its palette beside the editing bar: its flip
        // mirrors the moved half within the selection's box (the strokes,
        // which began at x0 and were cut at mid, now begin at x0 - 20 and end
        // at mid - 20); its accept keeps that.
        test::SettledScreenshot(Png("transform-before-palette"), page);
        Key(window, "ctrl+t");
        ASSERT_TRUE(WaitForLog(program, "transform: opened on page", 2)) << ReadText(Log());
        std::optional<std::pair<int, int>> accept, dismiss;
        PollScreen(Png("transform-palette"), [&](const Screen& s) {
            accept = test::FindTint(s, page.left, true);
            dismiss = test::FindTint(s, page.left, false);
            return accept && dismiss ? std::string() : std::string("no palette");
        });
        ASSERT_TRUE(accept && dismiss) << "the palette's accept and dismiss icons were not found";
        const int pitch = (dismiss->second - accept->second) / 9;
        ASSERT_GT(pitch, 10);
        const int flipRow = accept->second + 4 * pitch;
        Shell("xdotool mousemove " + std::to_string(accept->first) + " " + std::to_string(flipRow) +
              " click 1");
        test::PointerAway();
        const int movedRow = row + shift;
        EXPECT_EQ(PollScreen(Png("transform-flipped"),
                             [&](const Screen& s) {
                                 std::string p;
                                 if (!test::PaintedNear(s, x0 - 12, movedRow)) {
                                     p += "no paint at the flipped start; ";
                                 }
                                 if (test::PaintedNear(s, mid - 8, movedRow)) {
                                     p += "paint left at the old cut; ";
                                 }
                                 return p;
                             }),
                  "");
        Shell("xdotool mousemove " + std::to_string(accept->first) + " " + std::to_string(accept->second) +
              " click 1");
        test::PointerAway();
        ASSERT_TRUE(WaitForLog(program, "transform: committed", 2)) << ReadText(Log());
        const Screen flipped = test::SettledScreenshot(Png("transform-accepted"), page);
        EXPECT_TRUE(test::PaintedNear(flipped, x0 - 12, movedRow));
        EXPECT_FALSE(test::PaintedNear(flipped, mid - 8, movedRow));
        EXPECT_FALSE(test::FindTint(flipped, page.left, true).has_value())
            << "the palette stayed after accept";

        // A tool key in the middle of a drag commits what the drag had reached;
        // the drag's end changes nothing afterwards.
        Key(window, "ctrl+t");
        ASSERT_TRUE(WaitForLog(program, "transform: opened on page", 3)) << ReadText(Log());
        std::string held2 =
            "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(movedRow) + " mousedown 1";
        for (int i = 1; i <= 12; ++i) {
            held2 +=
                " mousemove " + std::to_string(x0) + " " + std::to_string(movedRow + 6 * i) + " sleep 0.02";
        }
        Shell(held2);
        Key(window, "b");
        ASSERT_TRUE(WaitForLog(program, "transform: committed", 3)) << ReadText(Log());
        Shell("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(movedRow + 150) +
              " mouseup 1");
        test::PointerAway();
        moved = test::SettledScreenshot(Png("transform-key-committed"), page);
        EXPECT_TRUE(program.Running());
        EXPECT_TRUE(test::PaintedNear(moved, x0 - 12, movedRow + 72)) << "the drag's move was not kept";
        EXPECT_FALSE(test::PaintedNear(moved, x0 - 12, movedRow + 150))
            << "the drag went on after the commit";

        // Control+S with the transform open commits it and saves; the brush is current again.
        Key(window, "ctrl+t");
        ASSERT_TRUE(WaitForLog(program, "transform: opened on page", 4)) << ReadText(Log());
        ASSERT_EQ(test::AskUntil(socket, "query CurrentTool", "12"), "12");
        Key(window, "ctrl+s");
        ASSERT_TRUE(WaitForLog(program, "transform: committed", 4)) << ReadText(Log());
        EXPECT_EQ(test::AskUntil(socket, "query CurrentTool", "1"), "1")
            << "the transform tool stayed current";
        moved = test::SettledScreenshot(Png("transform-saved"), page);

        ASSERT_TRUE(test::SendCloseRequest(window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadText(Log());
    }
    Program again(TAMBORELLE_PROGRAM, Options());
    const auto restarted = StartAndWaitForPage(again, "transform-restart");
    ASSERT_TRUE(restarted.has_value());
    EXPECT_EQ(PollScreen(Png("transform-restarted"),
                         [&](const Screen& s) { return test::PageDiffers(s, moved, page); }),
              "");
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace transform_e2e
}  // namespace
}  // namespace tamborelle
