// The program following its window and the machine, under an X server of its
// own: the real binary in a home of the test's own and a stand-in login
// manager on a bus of its own (as the system bus), painted with the mouse, its
// window taken away and brought back (unmapped and mapped, as a window manager
// minimises and restores a window), put to sleep and woken, killed while
// asleep, started again, put into full screen and back with F11, and ended by
// SIGHUP (a closed terminal); checked on X screenshots and in the login
// manager's record of its locks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::window_events_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// The stand-in login manager (tamborelle_test_fake_logind) for the test's
// life: its bus's address, its commands and its log.
class FakeLogind {
  public:
    explicit FakeLogind(const fs::path& folder) : folder_(folder) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(TAMBORELLE_FAKE_LOGIND, TAMBORELLE_FAKE_LOGIND, folder.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!fs::exists(folder_ / "logind.address") && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
        }
        std::string address = ReadFile(folder_ / "logind.address");
        while (!address.empty() && address.back() == '\n') {
            address.pop_back();
        }
        address_ = address;
    }
    ~FakeLogind() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Address() const { return address_; }
    void Send(const std::string& command) const { std::ofstream(folder_ / "logind.cmd") << command << "\n"; }
    std::string Log() const { return ReadFile(folder_ / "logind.log"); }
    // Waits until its log holds the line that many times.
    bool WaitFor(const std::string& line, std::size_t times) const {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (Count(Log(), line) < times && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
        }
        return Count(Log(), line) >= times;
    }

  private:
    fs::path folder_;
    pid_t pid_ = -1;
    std::string address_;
};

class WindowEventsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-window-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Data() const { return folder_ / "home" / ".local" / "share" / "tamborelle"; }
    // A new user's start, the stand-in login manager's bus as the system bus.
    ProgramOptions Options(const FakeLogind& logind) const {
        ProgramOptions options =
            test::NewUserOptions(folder_ / "home", folder_ / "run", folder_ / "pen.sock", Log());
        options.set.emplace_back("DBUS_SYSTEM_BUS_ADDRESS", logind.Address());
        // "busy frame: …" when a frame first shows the busy screen ("Saving" during a save).
        options.set.emplace_back("TAMBORELLE_REPORT_BUSY_FRAME", "1");
        return options;
    }
    // Waits until the log holds the line the given number of times (the program
    // writes it as the event reaches it), or the program ended, or the limit passed.
    bool WaitForLog(Program& program, const std::string& line, std::size_t times = 1) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (Count(ReadFile(Log()), line) < times && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return Count(ReadFile(Log()), line) >= times;
    }

    fs::path folder_;
};

// A stroke across the page at a fraction of its height, and a check that it is there.
int StrokeRow(const PageRect& page, double fraction) {
    return page.top + static_cast<int>(page.Height() * fraction);
}
void PaintAcross(const PageRect& page, double fraction) {
    test::MouseDrag(page.left + page.Width() / 4, page.right - page.Width() / 4, StrokeRow(page, fraction));
}
std::string StrokeMissing(const Screen& s, const PageRect& page, double fraction) {
    const int y = StrokeRow(page, fraction);
    std::string missing;
    for (int x = page.left + page.Width() / 4 + 20; x <= page.right - page.Width() / 4 - 20; x += 40) {
        if (!test::PaintedNear(s, x, y)) {
            missing += "no paint at " + std::to_string(x) + ", " + std::to_string(y) + "; ";
        }
    }
    return missing;
}

// Paint; the window goes away (its timers stop) and comes back (redrawn as it
// was, with one render loop); paint again. The machine goes to sleep: the
// program saves while it holds the login manager's delay lock and lets it go;
// it wakes: a new lock, and the page takes a third stroke (the loop runs
// again). Each save shows the busy screen's "Saving" first. Asleep a second time, the program is killed (the
// battery ran out): the next start shows all three strokes where they were. There F11 puts the window into
// full screen, F11 again takes it back, a third F11 puts it into full screen again, and SIGHUP saves (the
// full-screen state with the preferences and the placement) and exits 0.
// The X server's pointer map set as a left-handed (buttons 1 and 3 swapped)
// or a right-handed user leaves it, then the input focus moved off the window
// and back, as when the user returns from the desktop's mouse settings.
void SetHandAndComeBack(bool left, const std::string& window) {
    static const char* const kScript = R"(
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
n = x.XGetPointerMapping(d, None, 0)
m = (ctypes.c_ubyte * n)(*range(1, n + 1))
if sys.argv[1] == "1":
    m[0], m[2] = 3, 1
while x.XSetPointerMapping(d, m, n) == 1:  # a button is held
    time.sleep(0.1)
x.XSetInputFocus(d, ctypes.c_ulong(1), 1, 0)
x.XSync(d, 0)
time.sleep(0.5)
x.XSetInputFocus(d, ctypes.c_ulong(int(sys.argv[2])), 1, 0)
x.XSync(d, 0)
x.XCloseDisplay(d)
)";
    Shell("/usr/bin/python3 -c " + test::ShellQuote(kScript) + " " + (left ? "1" : "0") + " " + window);
}

// Gives the keyboard focus to the X window of that (decimal) id, or, for "1",
// to the window under the pointer, as when another program's window takes it.
void FocusTo(const std::string& window) {
    static const char* const kScript = R"(
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
x.XSetInputFocus(d, ctypes.c_ulong(int(sys.argv[1])), 1, 0)
x.XSync(d, 0)
x.XCloseDisplay(d)
)";
    Shell("/usr/bin/python3 -c " + test::ShellQuote(kScript) + " " + window);
}

// The mouse along row y from x0 to x1 in 8-pixel steps, pressed first or
// released last when asked.
void MouseAlong(int x0, int x1, int y, bool press, bool release) {
    std::string moves = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y);
    moves += press ? " mousedown 1" : "";
    for (int x = x0; x <= x1; x += 8) {
        moves += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.01";
    }
    moves += release ? " mouseup 1" : "";
    Shell(moves);
}

TEST_F(WindowEventsEndToEndTest, AHiddenWindowComesBackRedrawnAndSleepAndSIGHUPKeepEveryStroke) {
    FakeLogind logind(folder_);
    ASSERT_FALSE(logind.Address().empty()) << "the stand-in login manager did not start";
    Screen painted;
    PageRect page;
    {
        Program program(TAMBORELLE_PROGRAM, Options(logind));
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << ReadFile(Log());
        const test::Geometry g = test::WindowGeometry(*window);
        int probes = 0;
        ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "") << ReadFile(Log());
        ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
        ASSERT_TRUE(WaitForLog(program, "tamborelle: the window is shown")) << ReadFile(Log());
        ASSERT_TRUE(logind.WaitFor("inhibit shutdown:sleep delay", 1)) << logind.Log();

        PaintAcross(page, 0.25);
        ASSERT_EQ(
            PollScreen(Png("first-stroke"), [&](const Screen& s) { return StrokeMissing(s, page, 0.25); }),
            "");
        const Screen before = test::SettledScreenshot(Png("before-hiding"), page);

        Shell("xdotool windowunmap --sync " + *window + " 2>/dev/null");
        ASSERT_TRUE(WaitForLog(program, "tamborelle: the window is hidden")) << ReadFile(Log());
        const Screen hidden = test::Screenshot(Png("hidden"));
        EXPECT_FALSE(
            test::Near(hidden.At((page.left + page.right) / 2, (page.top + page.bottom) / 2), test::kPaper))
            << "the window is still on the screen";

        Shell("xdotool windowmap --sync " + *window + " 2>/dev/null");
        ASSERT_TRUE(WaitForLog(program, "tamborelle: the window is shown", 2)) << ReadFile(Log());
        EXPECT_EQ(PollScreen(Png("shown-again"),
                             [&](const Screen& s) { return test::PageDiffers(s, before, page); }),
                  "");
        PaintAcross(page, 0.5);
        ASSERT_EQ(PollScreen(Png("second-stroke"),
                             [&](const Screen& s) {
                                 return StrokeMissing(s, page, 0.25) + StrokeMissing(s, page, 0.5);
                             }),
                  "");

        // Another program's window takes the keyboard focus halfway through a
        // stroke, the mouse button still down: the stroke goes on to the
        // button's release (the pointer stays with it). A loss of focus that
        // reached the program late, after a press, once cut the stroke down to
        // its first dab.
        test::TestSocketClient socket(folder_ / "pen.sock");
        ASSERT_TRUE(socket.Connected());
        FocusTo(*window);
        ASSERT_EQ(test::AskUntil(socket, "query WindowActive", "true"), "true");
        const int focusRow = StrokeRow(page, 0.6);
        const int middle = (page.left + page.right) / 2;
        MouseAlong(page.left + page.Width() / 4, middle, focusRow, true, false);
        FocusTo("1");
        EXPECT_EQ(test::AskUntil(socket, "query WindowActive", "false"), "false");
        MouseAlong(middle, page.right - page.Width() / 4, focusRow, false, true);
        test::PointerAway();
        ASSERT_EQ(PollScreen(Png("stroke-through-a-focus-change"),
                             [&](const Screen& s) { return StrokeMissing(s, page, 0.6); }),
                  "");

        logind.Send("sleep");
        ASSERT_TRUE(WaitForLog(program, "tamborelle: saved for the sleep")) << ReadFile(Log());
        EXPECT_EQ(Count(ReadFile(Log()), "busy frame: "), 1u)
            << "no \"Saving\" on the screen: " << ReadFile(Log());
        EXPECT_TRUE(logind.WaitFor("released", 1))
            << "the delay lock was kept through the sleep: " << logind.Log();
        logind.Send("wake");
        ASSERT_TRUE(WaitForLog(program, "tamborelle: woken")) << ReadFile(Log());
        EXPECT_TRUE(logind.WaitFor("inhibit shutdown:sleep delay", 2))
            << "no new lock after the wake: " << logind.Log();
        PaintAcross(page, 0.7);
        ASSERT_EQ(PollScreen(Png("third-stroke"),
                             [&](const Screen& s) {
                                 return StrokeMissing(s, page, 0.25) + StrokeMissing(s, page, 0.5) +
                                        StrokeMissing(s, page, 0.6) + StrokeMissing(s, page, 0.7);
                             }),
                  "")
            << "the page took no stroke after the wake";
        painted = test::SettledScreenshot(Png("painted"), page);

        logind.Send("sleep");
        ASSERT_TRUE(WaitForLog(program, "tamborelle: saved for the sleep", 2)) << ReadFile(Log());
        EXPECT_TRUE(logind.WaitFor("released", 2)) << logind.Log();
        ASSERT_TRUE(program.Running());
        program.SignalAndWait(SIGKILL);
    }

    Program again(TAMBORELLE_PROGRAM, Options(logind));
    const std::optional<std::string> window = again.Window();
    ASSERT_TRUE(window.has_value()) << ReadFile(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect restarted;
    ASSERT_EQ(test::WaitForPage(g, Png("restart"), probes, &restarted), "") << ReadFile(Log());
    EXPECT_EQ(restarted.left, page.left);
    EXPECT_EQ(restarted.top, page.top);
    EXPECT_EQ(
        PollScreen(Png("restart-page"), [&](const Screen& s) { return test::PageDiffers(s, painted, page); }),
        "")
        << "a stroke saved before the sleep is missing";

    // The desktop's hand preference changed while the window was away: the
    // next activation docks the editing bar at the window's right edge, and
    // at its left again once the preference is back.
    const test::EditingBarLayout bar(g);
    const int rightX = static_cast<int>(std::lround(g.x + g.width - 5.0 * test::EditingBarLayout::kMm));
    const auto barAt = [&](int x) {
        return [&, x](const Screen& s) {
            return test::IconAt(s, x, bar.TopY(0)).white >= 15
                       ? std::string()
                       : "no editing bar icon at x " + std::to_string(x);
        };
    };
    EXPECT_EQ(PollScreen(Png("bar-right-handed"), barAt(bar.X())), "");
    SetHandAndComeBack(true, *window);
    EXPECT_TRUE(WaitForLog(again, "tamborelle: the hand preference is now left")) << ReadFile(Log());
    EXPECT_EQ(PollScreen(Png("bar-left-handed"), barAt(rightX)), "");
    SetHandAndComeBack(false, *window);
    EXPECT_TRUE(WaitForLog(again, "tamborelle: the hand preference is now right")) << ReadFile(Log());
    EXPECT_EQ(PollScreen(Png("bar-right-handed-again"), barAt(bar.X())), "");

    // Under an X server without a window manager the window asks for full
    // screen (the state Qt keeps and the program saves) but keeps its frame:
    // the state is read from the program's own report and its saved files.
    const auto f11 = [&] {
        Shell("xdotool windowfocus --sync " + *window + " key --clearmodifiers F11 2>/dev/null");
    };
    f11();
    EXPECT_TRUE(WaitForLog(again, "tamborelle: the window is full screen")) << ReadFile(Log());
    test::Screenshot(Png("full-screen"));
    f11();
    EXPECT_TRUE(WaitForLog(again, "tamborelle: the window is windowed")) << ReadFile(Log());
    test::Screenshot(Png("windowed-again"));
    f11();
    EXPECT_TRUE(WaitForLog(again, "tamborelle: the window is full screen", 2)) << ReadFile(Log());
    EXPECT_EQ(Count(ReadFile(Log()), "tamborelle: the window is windowed"), 1u) << ReadFile(Log());

    // A second signal right behind the first (a session closing its terminal,
    // then ending): one save, and the exit it asked for.
    ::kill(again.Pid(), SIGHUP);
    ::kill(again.Pid(), SIGTERM);
    const std::optional<int> code = again.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the program did not end on SIGHUP and SIGTERM";
    EXPECT_EQ(*code, 0) << ReadFile(Log());
    // SIGHUP saved the preferences and the placement as the last F11 left them.
    const std::string preferences = ReadFile(Data() / "PersistentUserPreferences.xml");
    EXPECT_NE(preferences.find("<WasFullScreen>true</WasFullScreen>"), std::string::npos) << preferences;
    const std::string placement = ReadFile(Data() / "WindowPlacement.xml");
    EXPECT_NE(placement.find("FullScreen=\"true\""), std::string::npos) << placement;
}

}  // namespace
}  // namespace tamborelle::window_events_e2e
