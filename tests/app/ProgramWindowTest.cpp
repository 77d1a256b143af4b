// The built program in a real X window (this test runs under its own Xvfb):
// the first start makes a journal and shows its page centred in the canvas,
// seen through an X screenshot of the screen; a mouse drag on the canvas paints
// a stroke with the current brush; the wheel with Control zooms, with Alt it is
// the dial's; SIGTERM, SIGHUP and the window's close
// button save and exit 0; the next start restores the saved window placement,
// lays the page out for it and shows the strokes saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/WindowPlacement.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::FindPage;
using test::Geometry;
using test::kBackground;
using test::kPaper;
using test::MouseDrag;
using test::Near;
using test::PageDiffers;
using test::PageRect;
using test::PaintedNear;
using test::PaintOutside;
using test::PollScreen;
using test::Screen;
using test::Screenshot;
using test::SendCloseRequest;
using test::Shell;
using test::WaitForPage;
using test::WaitUntilAllPaper;
using test::WindowGeometry;
using test::WithDataDir;

// The program as built, with the data folder given directly.
class Program : public test::Program {
  public:
    explicit Program(const fs::path& dataDir) : test::Program(TAMBORELLE_PROGRAM, WithDataDir(dataDir)) {}
};

class ProgramWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-window-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data");
    }
    void TearDown() override {
        if (!HasFailure()) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots kept in %s\n", folder_.c_str());
        }
    }
    fs::path Data() const { return folder_ / "data"; }

    fs::path folder_;
};

TEST_F(ProgramWindowTest, ShowsThePageWhereTheViewPutsIt) {
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    const Geometry g = WindowGeometry(*window);
    ASSERT_GT(g.width, 0);
    int backgroundProbes = 0;
    EXPECT_EQ(WaitForPage(g, folder_ / "first.png", backgroundProbes), "");
    // The page keeps a margin of canvas around it: at least two edges show it.
    EXPECT_GE(backgroundProbes, 2);
    EXPECT_TRUE(program.Running());
    // The first start made one journal in the data folder.
    std::size_t journals = 0;
    for (const auto& entry : fs::directory_iterator(Data() / "Journals")) {
        journals += entry.is_directory() ? 1 : 0;
    }
    EXPECT_EQ(journals, 1u);
}

// A mouse drag across the page paints with the current brush: the pixels along
// the drag leave the paper (by more than 40 levels in some channel), those 40
// pixels above and below it stay paper.
TEST_F(ProgramWindowTest, AMouseDragOnTheCanvasPaintsAStroke) {
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    const Geometry g = WindowGeometry(*window);
    int backgroundProbes = 0;
    PageRect page;
    ASSERT_EQ(WaitForPage(g, folder_ / "before.png", backgroundProbes, &page), "");
    const int y = page.top + (page.bottom - page.top) / 4;
    const int x0 = page.left + (page.right - page.left) / 4;
    const int x1 = page.right - (page.right - page.left) / 4;
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    for (int x = x0; x <= x1; x += 10) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.02";
    }
    drag += " mouseup 1";
    // While the page cannot take strokes yet the busy spinner turns in its
    // middle: the one drag is made once the page is all paper, and paints.
    Shell("xdotool mousemove " + std::to_string(g.x + g.width + 5) + " " +
          std::to_string(g.y + g.height + 5));
    const auto allPaper = [&](const Screen& screen) {
        for (int py = page.top + 2; py < page.bottom - 2; py += 2) {
            for (int px = page.left + 2; px < page.right - 2; px += 2) {
                if (!page.UnderControls(px, py) && !Near(screen.At(px, py), kPaper)) {
                    return false;
                }
            }
        }
        return true;
    };
    bool ready = false;
    const auto readyUntil = std::chrono::steady_clock::now() + 90s;
    while (!ready && std::chrono::steady_clock::now() < readyUntil) {
        const Screen screen = Screenshot(folder_ / "ready.png");
        ready = screen.width != 0 && allPaper(screen);
        if (!ready) {
            std::this_thread::sleep_for(500ms);
        }
    }
    ASSERT_TRUE(ready) << "the page never showed all paper";
    Shell(drag);
    std::string problems;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        const Screen screen = Screenshot(folder_ / "stroke.png");
        problems.clear();
        if (screen.width == 0) {
            problems = "no screenshot";
        }
        for (int x = x0 + 20; screen.width != 0 && x <= x1 - 20; x += 40) {
            const std::array<int, 3> on = screen.At(x, y);
            const bool painted = std::abs(on[0] - kPaper[0]) > 40 || std::abs(on[1] - kPaper[1]) > 40 ||
                                 std::abs(on[2] - kPaper[2]) > 40;
            if (!painted) {
                problems += "no paint at " + std::to_string(x) + "; ";
            }
            if (!Near(screen.At(x, y - 40), kPaper) || !Near(screen.At(x, y + 40), kPaper)) {
                problems += "paint beside the stroke at " + std::to_string(x) + "; ";
            }
        }
        if (problems.empty()) {
            break;
        }
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(problems, "");
    EXPECT_TRUE(program.Running());
}

// The wheel over the page: turned with Alt it is the dial's, whose
// navigation item (the page-editing menu's first) zooms the view, here out,
// about the pointer's place on the page (a new user's "focus on pen");
// turned with Control it zooms the page about the pointer, which makes the
// paper larger.
TEST_F(ProgramWindowTest, TheWheelZoomsThePageAndWithAltTurnsTheDialInstead) {
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    const Geometry g = WindowGeometry(*window);
    int backgroundProbes = 0;
    PageRect fitted;
    ASSERT_EQ(WaitForPage(g, folder_ / "before.png", backgroundProbes, &fitted), "");
    ASSERT_EQ(WaitUntilAllPaper(folder_ / "ready.png", fitted), "");
    const std::string centre = std::to_string((fitted.left + fitted.right) / 2) + " " +
                               std::to_string((fitted.top + fitted.bottom) / 2);
    const auto pageNow = [&](const Screen& screen) {
        const std::optional<PageRect> now = FindPage(screen, g);
        return now.value_or(PageRect{});
    };
    const auto describe = [](const PageRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
               std::to_string(r.Height());
    };
    // Off the page's middle, towards its top left corner: the dial's zoom
    // keeps the page's point under the pointer where it was, a zoom about the
    // view's middle would not. The ring shows at the dial's left, so the
    // page's top and bottom tell (its left edge may lie under the ring).
    const int asideY = fitted.top + fitted.Height() / 6;
    const std::string aside = std::to_string(fitted.left + fitted.Width() / 6) + " " + std::to_string(asideY);
    // The program is held stopped while the pointer moves there and the
    // wheel turns, as a busy program is: it then reads the move and the
    // wheel in one batch, and the dial's zoom must still know where the
    // pointer went.
    ::kill(program.Pid(), SIGSTOP);
    Shell("xdotool mousemove " + aside + " keydown alt click 5 keyup alt");
    ::kill(program.Pid(), SIGCONT);
    const PageRect page = [&] {
        PageRect now;
        PollScreen(folder_ / "dial.png", [&](const Screen& screen) -> std::string {
            now = pageNow(screen);
            return now.Height() < fitted.Height() * 19 / 20 ? "" : "not zoomed out";
        });
        return now;
    }();
    EXPECT_LT(page.Height(), fitted.Height() * 19 / 20) << "the dial did not zoom out: " << describe(page);
    // The pointer's height on the page, as a share of the page's, is what it was.
    const double before = static_cast<double>(asideY - fitted.top) / fitted.Height();
    EXPECT_NEAR(page.top + before * page.Height(), asideY, 3)
        << "the dial's zoom moved the page under the pointer: " << describe(page) << ", was "
        << describe(fitted);
    Shell("xdotool mousemove " + centre + " keydown ctrl click --repeat 3 --delay 80 4 keyup ctrl");
    const std::string zoomed = PollScreen(folder_ / "zoomed.png", [&](const Screen& screen) -> std::string {
        const PageRect now = pageNow(screen);
        // The page may already fill the window's height: its width tells.
        if (now.Width() > page.Width() * 11 / 10) {
            return "";
        }
        return "the page is " + describe(now) + ", was " + describe(page);
    });
    EXPECT_EQ(zoomed, "");
    EXPECT_TRUE(program.Running());
}

// SIGTERM and SIGHUP each save and exit 0: a stroke drawn before the signal is
// in the journal files, written after it was drawn, and the next start
// restores the moved window and shows the same page, pixel for pixel.
TEST_F(ProgramWindowTest, ShutdownSignalsSaveAndTheNextStartRestoresThePlacementAndThePage) {
    struct Case {
        int signal;
        Geometry moved;
    };
    // Sizes whose page leaves canvas showing on different sides.
    const std::vector<Case> cases = {{SIGTERM, {60, 40, 1000, 640}}, {SIGHUP, {130, 90, 700, 900}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        fs::remove_all(Data());
        fs::create_directories(Data());
        PageRect page;
        Screen painted;
        const auto strokeStart = fs::file_time_type::clock::now();
        {
            Program program(Data());
            const std::optional<std::string> window = program.Window();
            ASSERT_TRUE(window.has_value()) << "no window appeared";
            Shell("xdotool windowsize " + *window + " " + std::to_string(c.moved.width) + " " +
                  std::to_string(c.moved.height) + " windowmove " + *window + " " +
                  std::to_string(c.moved.x) + " " + std::to_string(c.moved.y));
            int backgroundProbes = 0;
            // The program has taken the new size in once it draws the page for it.
            ASSERT_EQ(WaitForPage(c.moved, folder_ / "moved.png", backgroundProbes, &page), "");
            ASSERT_EQ(WaitUntilAllPaper(folder_ / "ready.png", page), "");
            const int y = page.top + page.Height() / 3;
            const int x0 = page.left + page.Width() / 4;
            const int x1 = page.right - page.Width() / 4;
            MouseDrag(x0, x1, y);
            ASSERT_EQ(
                PollScreen(folder_ / "stroke.png",
                           [&](const Screen& s) {
                               std::string p;
                               for (int x = x0 + 20; x <= x1 - 20; x += 40) {
                                   p += PaintedNear(s, x, y) ? "" : "no paint at " + std::to_string(x) + "; ";
                               }
                               return p + PaintOutside(s, page, {{y - 30, y + 30}});
                           }),
                "");
            painted = test::SettledScreenshot(folder_ / "painted.png", page);
            const std::optional<int> code = program.SignalAndWait(c.signal);
            ASSERT_TRUE(code.has_value()) << "the program did not exit";
            EXPECT_EQ(*code, 0);
        }
        ASSERT_TRUE(fs::exists(Data() / "WindowPlacement.xml"));
        const test::SavedJournals saved = test::JournalsIn(Data() / "Journals", strokeStart);
        EXPECT_EQ(saved.count, 1u);
        EXPECT_TRUE(saved.writtenSince) << "no journal file was written after the stroke";
        Program again(Data());
        const std::optional<std::string> window = again.Window();
        ASSERT_TRUE(window.has_value()) << "no window appeared after the restart";
        const Geometry g = WindowGeometry(*window);
        EXPECT_EQ(g.x, c.moved.x);
        EXPECT_EQ(g.y, c.moved.y);
        EXPECT_EQ(g.width, c.moved.width);
        EXPECT_EQ(g.height, c.moved.height);
        int backgroundProbes = 0;
        PageRect restarted;
        EXPECT_EQ(WaitForPage(c.moved, folder_ / "restarted.png", backgroundProbes, &restarted), "");
        EXPECT_GE(backgroundProbes, 2);
        EXPECT_EQ(restarted.left, page.left);
        EXPECT_EQ(restarted.top, page.top);
        test::PointerAway();
        EXPECT_EQ(PollScreen(folder_ / "restarted-page.png",
                             [&](const Screen& s) { return PageDiffers(s, painted, page); }),
                  "");
        const std::optional<int> code = again.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }
}

TEST_F(ProgramWindowTest, TheCloseButtonSavesAndExits) {
    const Geometry moved{90, 70, 900, 700};
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    Shell("xdotool windowsize " + *window + " " + std::to_string(moved.width) + " " +
          std::to_string(moved.height) + " windowmove " + *window + " " + std::to_string(moved.x) + " " +
          std::to_string(moved.y));
    int backgroundProbes = 0;
    ASSERT_EQ(WaitForPage(moved, folder_ / "moved.png", backgroundProbes), "");
    ASSERT_FALSE(fs::exists(Data() / "WindowPlacement.xml"));

    ASSERT_TRUE(SendCloseRequest(*window));
    const std::optional<int> code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the program did not exit";
    EXPECT_EQ(*code, 0);
    const std::optional<WindowPlacement> saved = LoadWindowPlacement(Data() / "WindowPlacement.xml");
    ASSERT_TRUE(saved.has_value()) << "no window placement was saved";
    EXPECT_EQ(saved->x, moved.x);
    EXPECT_EQ(saved->y, moved.y);
    EXPECT_EQ(saved->width, moved.width);
    EXPECT_EQ(saved->height, moved.height);
}

// Maximised and restored 20 times in one session (without a window manager a
// maximise is the window resized to the whole screen), three of those rounds
// maximise, restore and maximise again before the program has drawn a frame
// at the new size: the program keeps running and showing the page at each
// size, the strokes painted between the rounds all stay on it, and SIGTERM
// still saves and exits 0.
TEST_F(ProgramWindowTest, ResizesMaximisesAndRestoresWithoutACrashOrALostStroke) {
    const Geometry restored{100, 80, 1000, 700};
    const Geometry full{0, 0, 1920, 1080};
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    const auto resize = [&](const Geometry& to) {
        Shell("xdotool windowsize " + *window + " " + std::to_string(to.width) + " " +
              std::to_string(to.height) + " windowmove " + *window + " " + std::to_string(to.x) + " " +
              std::to_string(to.y));
    };
    resize(restored);
    int backgroundProbes = 0;
    PageRect page;
    ASSERT_EQ(WaitForPage(restored, folder_ / "restored.png", backgroundProbes, &page), "");
    ASSERT_EQ(WaitUntilAllPaper(folder_ / "ready.png", page), "");

    std::vector<int> rows;
    const auto strokesShow = [&](const Screen& s, const PageRect& on) {
        std::string p;
        for (const int y : rows) {
            for (int x = on.left + on.Width() / 4 + 20; x <= on.right - on.Width() / 4 - 20; x += 40) {
                if (!PaintedNear(s, x, on.top + y)) {
                    p += "no paint at " + std::to_string(x) + ", " + std::to_string(on.top + y) + "; ";
                }
            }
        }
        return p;
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        resize(full);
        if (round % 7 == 0) {
            // Restored and maximised again at once: new textures before the first are shown.
            resize(restored);
            resize(full);
        }
        int probes = 0;
        PageRect big;
        ASSERT_EQ(WaitForPage(full, folder_ / "maximised.png", probes, &big), "");
        ASSERT_TRUE(program.Running()) << "the program ended after a maximise";
        resize(restored);
        PageRect now;
        ASSERT_EQ(WaitForPage(restored, folder_ / "restored.png", probes, &now), "");
        ASSERT_TRUE(program.Running()) << "the program ended after a restore";
        EXPECT_EQ(PollScreen(folder_ / "kept.png", [&](const Screen& s) { return strokesShow(s, now); }), "");
        if (round % 4 == 3) {
            // Rows a sixth of the page apart, relative to its top.
            const int y = now.Height() * static_cast<int>(rows.size() + 1) / 6;
            MouseDrag(now.left + now.Width() / 4, now.right - now.Width() / 4, now.top + y);
            rows.push_back(y);
            ASSERT_EQ(
                PollScreen(folder_ / "stroke.png", [&](const Screen& s) { return strokesShow(s, now); }), "");
        }
    }
    ASSERT_EQ(rows.size(), 5u);
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value()) << "the program did not exit after SIGTERM";
    EXPECT_EQ(program.TerminatingSignal(), 0);
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle
