// The program as a person uses it, under an X server of its own: the built
// binary (the one tools/run.sh starts) with a home folder of the test's own,
// driven through XTest (xdotool) for the mouse and the keyboard and through the
// program's scripted input socket for a pen with pressure and for fingers, checked on X-level
// screenshots against what the strokes must leave on the paper.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/BmpFile.h"
#include "support/x/AppBarHalosLayout.h"
#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::MouseDrag;
using test::Near;
using test::PageDiffers;
using test::PageRect;
using test::Painted;
using test::PaintedNear;
using test::PaintOutside;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Screenshot;
using test::SettledScreenshot;
using test::Shell;
using test::WaitUntilAllPaper;
using test::WriteSolidBmp;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The vertical extent of paint in a column around row y (0 when the pixel at y is paper).
int PaintedHeight(const Screen& s, int x, int y, int reach) {
    if (!Painted(s.At(x, y))) {
        return 0;
    }
    int top = y;
    int bottom = y;
    while (top > y - reach && Painted(s.At(x, top - 1))) {
        --top;
    }
    while (bottom < y + reach && Painted(s.At(x, bottom + 1))) {
        ++bottom;
    }
    return bottom - top + 1;
}

// The client end of the program's scripted pen and touch socket.
using InputScript = test::TestSocketClient;

std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The points of row y from x0 to x1, 20 pixels in from each end, that are not painted.
std::string UnpaintedAlong(const Screen& s, int x0, int x1, int y) {
    std::string p;
    for (int x = x0 + 20; x <= x1 - 20; x += 30) {
        if (!PaintedNear(s, x, y)) {
            p += "no paint at " + std::to_string(x) + "; ";
        }
    }
    return p;
}

void WriteBytes(const fs::path& path, const std::string& bytes);

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(Home());
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    // TAMBORELLE_E2E_KEEP=1 keeps a passing test's screenshots too, to look at.
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && !HasSkip() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    bool HasSkip() const { return ::testing::Test::IsSkipped(); }

    fs::path Home() const { return folder_ / "home"; }
    // Where the program keeps its data under that home.
    fs::path Data() const { return Home() / ".local" / "share" / "tamborelle"; }
    fs::path PenSocket() const { return folder_ / "pen.sock"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    // Waits until the log holds text (or the program ended, or the start-up limit passed).
    bool WaitForLog(Program& program, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (ReadFile(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(500ms);
        }
        return ReadFile(Log()).find(text) != std::string::npos;
    }

    // The sample page (TAMBORELLE_SAMPLE_PAGE) shown in the program's window:
    // its pane at the host's place; the window's geometry.
    void WaitForSamplePage(Program& program, Geometry& g) {
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
        g = test::WindowGeometry(*window);
        constexpr std::array<int, 3> kPane = {239, 239, 239};
        ASSERT_EQ(PollScreen(Png("sample-shown"),
                             [&](const Screen& s) {
                                 return Near(s.At(g.x + 45, g.y + 45), kPane, 6)
                                            ? std::string()
                                            : std::string("the sample page is not shown");
                             }),
                  "");
    }

    // A new user's environment: a home and XDG folders of the test's own, the
    // package folder as the test run gives it, and the scripted pen socket.
    ProgramOptions Options() const {
        return test::NewUserOptions(Home(), folder_ / "run", PenSocket(), Log());
    }

    // Starts the program and waits for its page; the window and the page's place.
    struct Started {
        std::string window;
        Geometry geometry;
        PageRect page;
    };
    std::optional<Started> StartAndWaitForPage(Program& program, const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
        if (!window) {
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int backgroundProbes = 0;
        const std::string problems =
            test::WaitForPage(started.geometry, Png(name), backgroundProbes, &started.page);
        if (!problems.empty()) {
            const std::string hung = program.HungStartReport(*window, folder_ / (name + "-stacks.txt"));
            ADD_FAILURE() << problems << "\n" << hung << "\nstderr: " << ReadFile(Log());
            return std::nullopt;
        }
        return started;
    }

    // The next start over the same home shows the page where it was, pixel for
    // pixel as in the screenshot painted, and ends with 0 on SIGTERM.
    void RestartAndExpect(const Screen& painted, const PageRect& page, const std::string& name) {
        Program again(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> restarted = StartAndWaitForPage(again, name);
        ASSERT_TRUE(restarted.has_value());
        EXPECT_EQ(restarted->page.left, page.left);
        EXPECT_EQ(restarted->page.top, page.top);
        EXPECT_EQ(
            PollScreen(Png(name + "-page"), [&](const Screen& s) { return PageDiffers(s, painted, page); }),
            "");
        const std::optional<int> code = again.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }

    // A first start in a new home, ended; its preferences then say the user
    // had left the program in the journals view.
    void LeaveInTheJournalsView(const std::string& name) {
        {
            Program first(TAMBORELLE_PROGRAM, Options());
            ASSERT_TRUE(StartAndWaitForPage(first, name).has_value());
            const std::optional<int> code = first.SignalAndWait(SIGTERM);
            ASSERT_TRUE(code.has_value());
            ASSERT_EQ(*code, 0);
        }
        const fs::path preferences = Data() / "PersistentUserPreferences.xml";
        std::string saved = ReadFile(preferences);
        const std::string editing = "<CurrentJPVstate>4</CurrentJPVstate>";
        const std::size_t at = saved.find(editing);
        ASSERT_NE(at, std::string::npos) << saved;
        saved.replace(at, editing.size(), "<CurrentJPVstate>0</CurrentJPVstate>");
        WriteBytes(preferences, saved);
    }

    fs::path folder_;
};

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// Pressure along the pen stroke: rising from 0.1 to 1 over the first half, falling back over the second.
double PenPressure(double t) {
    return 0.1 + 0.9 * (1.0 - std::abs(2.0 * t - 1.0));
}

// One session of a new user: a mouse stroke and a pen stroke with rising and
// falling pressure land where they were drawn and nowhere else, the pen's is
// wider where it pressed harder; Ctrl+Z takes them back one at a time,
// Ctrl+Shift+Z brings back the same pixels; the window's close button saves
// the journal to disk and ends the program; the next start over the same home
// shows the same page, pixel for pixel.
TEST_F(EndToEndTest, PaintUndoRedoCloseAndRestart) {
    Screen painted;
    PageRect page;
    Geometry geometry;
    const auto strokeStart = fs::file_time_type::clock::now();
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "first-start");
        ASSERT_TRUE(started.has_value());
        page = started->page;
        geometry = started->geometry;
        const int mouseY = page.top + page.Height() / 4;
        const int penY = page.top + page.Height() / 2;
        const int x0 = page.left + page.Width() / 5;
        const int x1 = page.right - page.Width() / 5;

        ASSERT_EQ(WaitUntilAllPaper(Png("ready"), page), "");
        MouseDrag(x0, x1, mouseY);
        const std::string mouseProblems = PollScreen(Png("mouse"), [&](const Screen& s) {
            return UnpaintedAlong(s, x0, x1, mouseY) + PaintOutside(s, page, {{mouseY - 30, mouseY + 30}});
        });
        EXPECT_EQ(mouseProblems, "");

        InputScript pen(PenSocket());
        ASSERT_TRUE(pen.Connected()) << "the program's scripted pen socket did not open";
        constexpr int kSamples = 200;
        for (int i = 0; i <= kSamples; ++i) {
            const double t = static_cast<double>(i) / kSamples;
            const double x = x0 + t * (x1 - x0) - geometry.x;
            const std::string verb = i == 0 ? "press" : "move";
            ASSERT_EQ(pen.Send("pen " + verb + " " + Number(x) + " " + Number(penY - geometry.y) + " " +
                               Number(PenPressure(t))),
                      "ok");
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(pen.Send("pen release " + Number(x1 - geometry.x) + " " + Number(penY - geometry.y)), "ok");
        const int lightX = x0 + (x1 - x0) / 10;  // pressure 0.28
        const int heavyX = x0 + (x1 - x0) / 2;   // pressure 1
        int light = 0;
        int heavy = 0;
        const std::string penProblems = PollScreen(Png("pen"), [&](const Screen& s) {
            std::string p;
            light = PaintedHeight(s, lightX, penY, 60);
            heavy = PaintedHeight(s, heavyX, penY, 60);
            if (light == 0 || heavy == 0) {
                p += "the pen stroke is missing at " + std::to_string(light == 0 ? lightX : heavyX) + "; ";
            } else if (heavy < light + 3) {
                p += "the pen stroke is " + std::to_string(light) + " px wide at low and " +
                     std::to_string(heavy) + " px at full pressure; ";
            }
            if (!PaintedNear(s, x0 + 20, mouseY)) {
                p += "the mouse stroke went; ";
            }
            return p + PaintOutside(s, page, {{mouseY - 30, mouseY + 30}, {penY - 40, penY + 40}});
        });
        EXPECT_EQ(penProblems, "");
        painted = test::SettledScreenshot(Png("painted"), page);

        Key(started->window, "ctrl+z");
        EXPECT_EQ(PollScreen(Png("undo-pen"),
                             [&](const Screen& s) {
                                 std::string p =
                                     PaintedNear(s, x0 + 20, mouseY) ? "" : "the mouse stroke went; ";
                                 return p + PaintOutside(s, page, {{mouseY - 30, mouseY + 30}});
                             }),
                  "");
        Key(started->window, "ctrl+z");
        EXPECT_EQ(PollScreen(Png("undo-both"), [&](const Screen& s) { return PaintOutside(s, page, {}); }),
                  "");
        Key(started->window, "ctrl+shift+z");
        Key(started->window, "ctrl+shift+z");
        EXPECT_EQ(PollScreen(Png("redo"), [&](const Screen& s) { return PageDiffers(s, painted, page); }),
                  "");

        ASSERT_TRUE(test::SendCloseRequest(started->window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value()) << "the program did not exit after the close request";
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    }

    // The journal is on disk, written after the strokes were drawn.
    const test::SavedJournals saved = test::JournalsIn(Data() / "Journals", strokeStart);
    ASSERT_EQ(saved.count, 1u);
    EXPECT_GT(saved.bytes, 0u);
    EXPECT_TRUE(saved.writtenSince) << "no journal file was written after the strokes";

    RestartAndExpect(painted, page, "restart");
}

// The text with the first occurrence of from replaced (from must be there).
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The main menu's settings popup open, and the named item of it scrolled into
// the window (the wheel over the popup's margin); where it lies, once shown.
std::optional<Geometry> ShowSettingsItem(InputScript& socket, const std::string& window, const Geometry& g,
                                         const std::string& name) {
    if (socket.Send("query open AppSettingsPopupHost") != "true") {
        Key(window, "Menu");
        if (test::AskUntil(socket, "query open MainMenu", "true") != "true") {
            return std::nullopt;
        }
        const std::optional<Geometry> entry = test::ShownItemRect(socket, g, "SettingsMenuItem");
        if (!entry) {
            return std::nullopt;
        }
        Shell("xdotool mousemove " + std::to_string(entry->x + entry->width / 2) + " " +
              std::to_string(entry->y + entry->height / 2) + " click 1");
        if (test::AskUntil(socket, "query open AppSettingsPopupHost", "true") != "true") {
            return std::nullopt;
        }
    }
    std::optional<Geometry> item = test::ShownItemRect(socket, g, name);
    for (int i = 0; i < 40 && item && item->y + item->height > g.y + g.height - 20; ++i) {
        Shell("xdotool mousemove " + std::to_string(g.x + g.width - 12) + " " +
              std::to_string(g.y + g.height / 2) + " click --repeat 3 --delay 20 5 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        item = test::ShownItemRect(socket, g, name);
    }
    // The scroll's last steps settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return test::ShownItemRect(socket, g, name);
}

// The main menu as the Menu key opens it: a column per group at the
// window's top left (16 px in, 8 px padding, 190 px wide columns 8 px apart,
// a 28 px heading, 32 px entries); the view column first, then help.
struct MainMenuOnScreen {
    explicit MainMenuOnScreen(const Geometry& window) : g(window) {}
    // Entry row of a column's nth entry (both from 0).
    void Click(int column, int entry) const {
        const int x = g.x + 16 + 8 + column * (190 + 8) + 95;
        const int y = g.y + 16 + 8 + 28 + entry * 32 + 16;
        Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
        test::PointerAway();
    }
    Geometry g;
};

// The painted run along row y through x (0 when x is paper).
int PaintedWidth(const Screen& s, int x, int y, int left, int right) {
    if (!PaintedNear(s, x, y)) {
        return 0;
    }
    int a = x;
    int b = x;
    while (a > left && Painted(s.At(a - 1, y))) {
        --a;
    }
    while (b < right - 1 && Painted(s.At(b + 1, y))) {
        ++b;
    }
    return b - a + 1;
}

// A mouse stroke 80 px long through the window's middle, until it shows ("" then).
std::string StrokeThroughTheMiddle(const Geometry& g, const fs::path& png) {
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    MouseDrag(cx - 40, cx + 40, cy);
    return PollScreen(png, [&](const Screen& s) {
        return PaintedWidth(s, cx, cy, g.x, g.x + g.width) >= 60 ? "" : "the stroke is missing";
    });
}

// Whether column x from y0 to y1 shows magnified pixels as blocks: the colour
// changes at least twice (the column crosses an edge), and between its first and
// last change it keeps each colour for at least minRun screen pixels (a smoothing
// filter changes it from one pixel to the next across an edge).
std::string BlockyColumn(const Screen& s, int x, int y0, int y1, int minRun) {
    std::vector<int> changes;
    std::array<int, 3> run = s.At(x, y0);
    for (int y = y0 + 1; y < y1; ++y) {
        const std::array<int, 3> c = s.At(x, y);
        if (!Near(c, run, 3)) {
            changes.push_back(y);
            run = c;
        }
    }
    if (changes.size() < 2) {
        return "no edge in the column";
    }
    for (std::size_t i = 1; i < changes.size(); ++i) {
        if (changes[i] - changes[i - 1] < minRun) {
            return "a run of " + std::to_string(changes[i] - changes[i - 1]) + " px at y " +
                   std::to_string(changes[i - 1]);
        }
    }
    return "";
}

// The user's settings outlive the program. A new user's first session draws a
// stroke, picks the bucket with its key (G), chooses the last display filter
// (5, the nearest pixel) and unticks "dial full screen" in the settings popup;
// at 800 % the stroke's edges show as blocks of eight screen pixels at once
// (the default cubic would blend them); the stroke is undone and the view
// fitted again. The session ends with the
// window's close button: the data folder then holds the preferences document,
// with the bucket as the current tool, the leash off, the filter and the
// dial's setting, and the tools' presets. The leash is switched on by editing
// the document between the runs, since no settings page changes it in the
// window yet. The next start has the bucket: one click in the page's middle
// fills the whole page, where the brush would leave a dot; its settings popup
// shows the dial's box unticked. Its close writes all of it back as it read
// it (a start that had not read them would write the built-in values).
TEST_F(EndToEndTest, TheToolAndThePreferencesSurviveARestart) {
    const fs::path preferences = Data() / "PersistentUserPreferences.xml";
    const fs::path presets = Data() / "Brushes.azb";
    const std::string bucketCurrent = "<CurrentTool>14</CurrentTool>";
    const std::string filterNearest = "<DisplayInterpolationFilter>5</DisplayInterpolationFilter>";
    const std::string dialWindowed = "<DialFullScreen>false</DialFullScreen>";
    const auto closeAndWait = [&](Program& program, const Started& started) {
        ASSERT_TRUE(test::SendCloseRequest(started.window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value()) << "the program did not exit after the close request";
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    };
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "settings-start");
        ASSERT_TRUE(started.has_value());
        ASSERT_EQ(WaitUntilAllPaper(Png("settings-ready"), started->page), "");
        const Geometry& g = started->geometry;
        const int cx = g.x + g.width / 2;
        const int cy = g.y + g.height / 2;
        ASSERT_EQ(StrokeThroughTheMiddle(g, Png("settings-stroke")), "");
        Key(started->window, "g");
        InputScript socket(PenSocket());
        ASSERT_TRUE(socket.Connected());
        // The filter list: Down twice from the third entry (7, the default) picks the last. The
        // list is opened until it shows, and the keys pressed again while the choice is not made.
        const std::optional<Geometry> filters =
            ShowSettingsItem(socket, started->window, started->geometry, "InterpolationFilterComboBox");
        ASSERT_TRUE(filters.has_value());
        const std::string combo = "query combo InterpolationFilterComboBox";
        ASSERT_EQ(socket.Send(combo), "2 closed");
        for (int i = 0; i < 5 && socket.Send(combo) != "4 closed"; ++i) {
            const std::string state = socket.Send(combo);
            // Where the list is now (the popup's scroll may still have been settling).
            const std::optional<Geometry> shown =
                test::ShownItemRect(socket, started->geometry, "InterpolationFilterComboBox");
            const Geometry at = shown ? *shown : *filters;
            if (state.ends_with(" closed")) {
                Shell("xdotool mousemove " + std::to_string(at.x + at.width / 2) + " " +
                      std::to_string(at.y + at.height / 2) + " click 1");
                test::AskUntil(socket, combo, state.substr(0, 1) + " open", std::chrono::seconds(3));
            }
            const std::string open = socket.Send(combo);
            if (open.ends_with(" open") && open[0] >= '0' && open[0] <= '4') {
                std::string keys;
                for (int k = open[0] - '0'; k < 4; ++k) {
                    keys += "Down ";
                }
                Key(started->window, keys + "Return");
            }
            test::AskUntil(socket, combo, "4 closed", std::chrono::seconds(3));
        }
        test::Screenshot(Png("settings-filter"));
        ASSERT_EQ(socket.Send(combo), "4 closed");
        const std::optional<Geometry> dial =
            ShowSettingsItem(socket, started->window, started->geometry, "DialFullScreenCheckBox");
        ASSERT_TRUE(dial.has_value());
        ASSERT_EQ(socket.Send("query checked DialFullScreenCheckBox"), "true");
        for (int i = 0; i < 3 && socket.Send("query checked DialFullScreenCheckBox") != "false"; ++i) {
            Shell("xdotool mousemove " + std::to_string(dial->x + 14) + " " +
                  std::to_string(dial->y + dial->height / 2) + " click 1");
            test::AskUntil(socket, "query checked DialFullScreenCheckBox", "false", std::chrono::seconds(3));
        }
        EXPECT_EQ(socket.Send("query checked DialFullScreenCheckBox"), "false");
        test::Screenshot(Png("settings-changed"));
        Key(started->window, "Escape");
        EXPECT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "false"), "false");
        // 800 % from the main menu's view column: each page pixel is an 8 x 8 block.
        const MainMenuOnScreen menu(g);
        for (int i = 0; i < 3 && socket.Send("query open MainMenu") != "true"; ++i) {
            Key(started->window, "Menu");
            test::AskUntil(socket, "query open MainMenu", "true", std::chrono::seconds(3));
        }
        ASSERT_EQ(socket.Send("query open MainMenu"), "true");
        menu.Click(0, 7);
        EXPECT_EQ(test::AskUntil(socket, "query open MainMenu", "false"), "false");
        EXPECT_EQ(PollScreen(Png("settings-nearest-800"),
                             [&](const Screen& s) { return BlockyColumn(s, cx, cy - 200, cy + 200, 7); }),
                  "");
        // Undone (pressed again while the stroke still shows), then fitted again.
        Key(started->window, "ctrl+z");
        if (WaitUntilAllPaper(Png("settings-undone"), started->page) != "") {
            Key(started->window, "ctrl+z");
        }
        EXPECT_EQ(WaitUntilAllPaper(Png("settings-undone"), started->page), "");
        Key(started->window, "ctrl+0");
        closeAndWait(program, *started);
    }
    ASSERT_TRUE(fs::exists(preferences)) << "no preferences document was written";
    ASSERT_TRUE(fs::exists(presets)) << "the tools' presets were not saved";
    EXPECT_GT(fs::file_size(presets), 0u);
    const std::string written = ReadFile(preferences);
    ASSERT_NE(written.find(bucketCurrent), std::string::npos)
        << "the G key did not pick the bucket: " << written;
    EXPECT_NE(written.find(filterNearest), std::string::npos) << "the filter was not kept: " << written;
    EXPECT_NE(written.find(dialWindowed), std::string::npos) << "the dial's box was not kept: " << written;
    {
        std::ofstream out(preferences, std::ios::binary | std::ios::trunc);
        out << Replaced(written, "<LeashInUse>false</LeashInUse>", "<LeashInUse>true</LeashInUse>");
    }

    const auto secondStart = fs::file_time_type::clock::now();
    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(again, "settings-restart");
    ASSERT_TRUE(started.has_value());
    const PageRect& page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("settings-restart-ready"), page), "");
    Shell("xdotool mousemove " + std::to_string(page.left + page.Width() / 2) + " " +
          std::to_string(page.top + page.Height() / 2) + " click 1");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("settings-filled"),
                         [&](const Screen& s) {
                             std::string p;
                             for (const auto& [x, y] :
                                  std::vector<std::pair<int, int>>{{page.left + 10, page.top + 10},
                                                                   {page.right - 11, page.top + 10},
                                                                   {page.left + 10, page.bottom - 11},
                                                                   {page.right - 11, page.bottom - 11}}) {
                                 if (!Painted(s.At(x, y))) {
                                     p += "paper at " + std::to_string(x) + ", " + std::to_string(y) + "; ";
                                 }
                             }
                             return p;
                         }),
              "")
        << "the click did not fill the page: the bucket is not the current tool";
    {
        InputScript socket(PenSocket());
        ASSERT_TRUE(socket.Connected());
        ASSERT_TRUE(ShowSettingsItem(socket, started->window, started->geometry, "DialFullScreenCheckBox"));
        EXPECT_EQ(socket.Send("query checked DialFullScreenCheckBox"), "false");
        test::Screenshot(Png("settings-restart-popup"));
        Key(started->window, "Escape");
        EXPECT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "false"), "false");
    }
    closeAndWait(again, *started);
    EXPECT_GE(fs::last_write_time(presets), secondStart)
        << "the second session did not save the tools' presets";
    const std::string rewritten = ReadFile(preferences);
    EXPECT_NE(rewritten.find(bucketCurrent), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("<LeashInUse>true</LeashInUse>"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find(filterNearest), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find(dialWindowed), std::string::npos) << rewritten;
}

// The saved page of a journal folder as the independent reader of the
// metadata file finds it: its size, its row stride and its layer files.
struct SavedPage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    std::vector<fs::path> layerFiles;
};

std::optional<SavedPage> ReadSavedPage(const fs::path& journal) {
    const std::string printed =
        Shell("python3 " +
              test::ShellQuote(std::string(TAMBORELLE_SOURCE_DIR) + "/tools/read-journal-metadata.py") + " " +
              test::ShellQuote((journal / "JournalMetaData.mta").string()) +
              " | python3 -c 'import json, sys; p = json.load(sys.stdin)[\"pages\"][0]; "
              "print(p[\"id\"], p[\"width\"], p[\"height\"], p[\"rowStride\"], "
              "*[l[\"id\"] for l in p[\"layers\"]])' 2>/dev/null");
    std::istringstream in(printed);
    int pageId = 0;
    SavedPage page;
    if (!(in >> pageId >> page.width >> page.height >> page.rowStride)) {
        return std::nullopt;
    }
    for (long long layerId = 0; in >> layerId;) {
        page.layerFiles.push_back(journal /
                                  (std::to_string(pageId) + "_" + std::to_string(layerId) + ".raw"));
    }
    return page;
}

// The one journal folder under the data folder (empty when there is none or more).
fs::path OnlyJournal(const fs::path& data) {
    fs::path found;
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "Journals", error)) {
        if (entry.is_directory()) {
            found = entry.path();
            ++count;
        }
    }
    return count == 1 ? found : fs::path();
}

// Whether the layer file holds paint (alpha above 40) within 6 rows of the
// page row and across the middle third of the page, as a drag there leaves it.
bool LayerFileHasStrokeAt(const fs::path& file, const SavedPage& page, int row) {
    const std::string bytes = ReadFile(file);
    if (bytes.size() != static_cast<std::size_t>(page.rowStride) * static_cast<std::size_t>(page.height)) {
        return false;
    }
    for (int y = std::max(0, row - 6); y <= std::min(page.height - 1, row + 6); ++y) {
        int painted = 0;
        for (int x = page.width * 2 / 5; x < page.width * 3 / 5; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * page.rowStride + static_cast<std::size_t>(x) * 4 + 3;
            painted += static_cast<unsigned char>(bytes[at]) > 40 ? 1 : 0;
        }
        if (painted > page.width / 10) {
            return true;
        }
    }
    return false;
}

// How a session of the program ends.
enum class Ending { kCloseButton, kSigterm };

// What the sessions of a test do: the strokes each paints (fractions of the
// page's height), whether the periodic save writes the first before the
// second is painted, how each session ends, and after which session the page
// gets a second, blank layer that becomes its current one. Every session
// first checks that the strokes of the sessions before are on the screen.
struct SessionPlan {
    std::vector<std::vector<double>> strokes;
    bool periodicSaveBetween = false;
    Ending ending = Ending::kCloseButton;
    std::optional<std::size_t> layerAddedAfter = std::nullopt;
    // The session whose strokes end with the current layer merged into the
    // one below it (as the layers editor's merge-down does).
    std::optional<std::size_t> mergedDownIn = std::nullopt;
};

// A stroke painted: its place (a fraction of the page's height) and its layer.
struct PaintedStroke {
    double fraction = 0;
    std::size_t layer = 0;
};

class KeepingStrokesTest : public EndToEndTest {
  protected:
    // Runs the sessions, then one more that shows every stroke, and checks
    // that every stroke is in the file of its layer and in no other.
    void Run(const SessionPlan& plan) {
        std::vector<PaintedStroke> painted;
        std::size_t layers = 1;
        PageRect page;
        for (std::size_t session = 0; session <= plan.strokes.size(); ++session) {
            SCOPED_TRACE("session " + std::to_string(session + 1));
            const std::string name = "session-" + std::to_string(session + 1);
            Program program(TAMBORELLE_PROGRAM, Options());
            const std::optional<Started> started = StartAndWaitForPage(program, name);
            ASSERT_TRUE(started.has_value());
            page = started->page;
            const int x0 = page.left + page.Width() / 5;
            const int x1 = page.right - page.Width() / 5;
            const auto rowOf = [&](double fraction) {
                return page.top + static_cast<int>(fraction * page.Height());
            };
            const auto shows = [&](const std::vector<PaintedStroke>& strokes) {
                return [&, strokes](const Screen& s) {
                    std::string p;
                    std::vector<std::pair<int, int>> rows;
                    for (const PaintedStroke& stroke : strokes) {
                        const int y = rowOf(stroke.fraction);
                        for (int x = x0 + 20; x <= x1 - 20; x += 30) {
                            if (!PaintedNear(s, x, y)) {
                                p += "no paint at " + std::to_string(x) + ", " + std::to_string(y) + "; ";
                                break;
                            }
                        }
                        rows.emplace_back(y - 30, y + 30);
                    }
                    return p + PaintOutside(s, page, rows);
                };
            };
            EXPECT_EQ(PollScreen(Png(name + "-shown"), shows(painted)), "") << "stderr: " << ReadFile(Log());
            if (session == plan.strokes.size()) {
                const std::optional<int> code = program.SignalAndWait(SIGTERM);
                ASSERT_TRUE(code.has_value());
                EXPECT_EQ(*code, 0);
                break;
            }
            // The busy spinner counts as paint off the strokes: once the page
            // showed only the earlier strokes it takes new ones.
            if (painted.empty()) {
                ASSERT_EQ(WaitUntilAllPaper(Png(name + "-ready"), page), "") << "the page was not ready";
            }
            for (std::size_t i = 0; i < plan.strokes[session].size(); ++i) {
                if (i > 0 && plan.periodicSaveBetween) {
                    WaitForStrokesInTheLayerFiles(painted, layers);
                }
                const double fraction = plan.strokes[session][i];
                MouseDrag(x0, x1, rowOf(fraction));
                painted.push_back({fraction, layers - 1});
                ASSERT_EQ(PollScreen(Png(name + "-stroke-" + std::to_string(i)), shows(painted)), "");
            }
            if (plan.mergedDownIn == session) {
                InputScript script(PenSocket());
                ASSERT_TRUE(script.Connected());
                ASSERT_EQ(script.Send("bridge RequestLayerMergeDown"), "true") << ReadFile(Log());
                --layers;
                for (PaintedStroke& stroke : painted) {
                    stroke.layer = std::min(stroke.layer, layers - 1);
                }
                ASSERT_EQ(PollScreen(Png(name + "-merged"), shows(painted)), "");
            }
            if (plan.ending == Ending::kSigterm) {
                const std::optional<int> code = program.SignalAndWait(SIGTERM);
                ASSERT_TRUE(code.has_value()) << "the program did not end on SIGTERM";
                EXPECT_EQ(*code, 0) << ReadFile(Log());
            } else {
                ASSERT_TRUE(test::SendCloseRequest(started->window));
                const std::optional<int> code = program.WaitForExit();
                ASSERT_TRUE(code.has_value()) << "the program did not exit after the close request";
                EXPECT_EQ(*code, 0) << ReadFile(Log());
            }
            if (plan.layerAddedAfter == session) {
                const fs::path journal = OnlyJournal(Data());
                ASSERT_FALSE(journal.empty());
                ASSERT_EQ(Shell("python3 " +
                                test::ShellQuote(std::string(TAMBORELLE_SOURCE_DIR) +
                                                 "/tests/e2e/add_blank_layer.py") +
                                " " + test::ShellQuote(journal.string()) + " && echo added"),
                          "added\n");
                ++layers;
            }
        }
        EXPECT_EQ(LayerFilesDiffer(painted, layers), "");
    }

    // How the journal's layer files differ from the strokes (fractions of the
    // page's height on the screen, by layer): a stroke missing from its
    // layer's file or found in another's, as text.
    std::string LayerFilesDiffer(const std::vector<PaintedStroke>& strokes, std::size_t layers) {
        const fs::path journal = OnlyJournal(Data());
        const std::optional<SavedPage> saved = journal.empty() ? std::nullopt : ReadSavedPage(journal);
        if (!saved || saved->layerFiles.size() != layers) {
            return "no journal with " + std::to_string(layers) + " layers was saved";
        }
        std::string differ;
        for (const PaintedStroke& stroke : strokes) {
            const int row = static_cast<int>(stroke.fraction * saved->height);
            for (std::size_t layer = 0; layer < layers; ++layer) {
                const fs::path& file = saved->layerFiles[layer];
                if (LayerFileHasStrokeAt(file, *saved, row) != (layer == stroke.layer)) {
                    differ += "the stroke at page row " + std::to_string(row) +
                              (layer == stroke.layer ? " is not in " : " is in ") + file.filename().string() +
                              "; ";
                }
            }
        }
        return differ;
    }

    // Waits, touching nothing, until the periodic save has written the strokes.
    void WaitForStrokesInTheLayerFiles(const std::vector<PaintedStroke>& strokes, std::size_t layers) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        std::string differ = LayerFilesDiffer(strokes, layers);
        while (!differ.empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1s);
            differ = LayerFilesDiffer(strokes, layers);
        }
        EXPECT_EQ(differ, "") << "the periodic save did not write the strokes";
    }
};

// Paint, close, start, paint again, close, start: both strokes are on the
// screen and in the layer file (a stroke after the layer's first save once
// reached only the composite and the history).
TEST_F(KeepingStrokesTest, EachSessionsStrokeIsKeptAfterTheClose) {
    Run({.strokes = {{0.25}, {0.5}}, .ending = Ending::kCloseButton});
}

// The same, each session ended by SIGTERM.
TEST_F(KeepingStrokesTest, EachSessionsStrokeIsKeptAfterSIGTERM) {
    Run({.strokes = {{0.25}, {0.5}}, .ending = Ending::kSigterm});
}

// The periodic save writes the first stroke; the second, painted after it,
// is on the screen and in the layer file at the next start.
TEST_F(KeepingStrokesTest, AStrokeAfterThePeriodicSaveIsKept) {
    Run({.strokes = {{0.25, 0.5}}, .periodicSaveBetween = true, .ending = Ending::kCloseButton});
}

// A page of two layers: a stroke on the first, then, on the second added
// above it, one stroke in each of two sessions; every stroke is on the
// screen and in its own layer's file only.
TEST_F(KeepingStrokesTest, StrokesOnTwoLayersAreKeptEachInItsLayer) {
    Run({.strokes = {{0.2}, {0.45}, {0.7}}, .ending = Ending::kCloseButton, .layerAddedAfter = 0});
}

// A stroke on the first layer, one on a second added above it, then the
// second merged down: both strokes stay on the screen and the saved page
// holds one layer with both.
TEST_F(KeepingStrokesTest, TwoLayersMergedDownKeepBothStrokesInOneLayer) {
    Run({.strokes = {{0.3}, {0.6}}, .ending = Ending::kCloseButton, .layerAddedAfter = 0, .mergedDownIn = 1});
}

// Where the two-finger pan is expected to take the page, in screen pixels, and
// how far from there it may land.
constexpr int kPanX = 90;
constexpr int kPanY = 60;
constexpr int kPanTolerance = 3;

// After a stroke, two fingers on a touch screen dragged together by (kPanX,
// kPanY) pan the view: the page and the stroke on it move with the fingers,
// within kPanTolerance, the page keeps its size, and nothing is painted where
// the fingers went. Then one finger dragged across the page paints along its
// path, as a pen would, and the page stays where it is.
TEST_F(EndToEndTest, TouchPansWithTwoFingersAndPaintsWithOne) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "touch-start");
    ASSERT_TRUE(started.has_value());
    const PageRect page = started->page;
    const Geometry g = started->geometry;
    // Window positions of a screen pixel, as the socket takes them.
    const auto at = [&](int x, int y) { return Number(x - g.x) + " " + Number(y - g.y); };
    const int y = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.right - page.Width() / 4;
    ASSERT_EQ(WaitUntilAllPaper(Png("touch-ready"), page), "");
    MouseDrag(x0, x1, y);
    const auto strokeAt = [&](const Screen& s, const PageRect& on, int dx, int dy) {
        std::string p;
        for (int x = x0 + 20; x <= x1 - 20; x += 30) {
            if (!PaintedNear(s, x + dx, y + dy)) {
                p += "no paint at " + std::to_string(x + dx) + ", " + std::to_string(y + dy) + "; ";
            }
        }
        return p + PaintOutside(s, on, {{y + dy - 30, y + dy + 30}});
    };
    ASSERT_EQ(PollScreen(Png("stroke"), [&](const Screen& s) { return strokeAt(s, page, 0, 0); }), "");

    InputScript fingers(PenSocket());
    ASSERT_TRUE(fingers.Connected()) << "the program's scripted input socket did not open";
    // Two fingers side by side below the stroke, moved together in small steps,
    // held still before they lift (so no inertia carries the view on).
    const int fx = page.left + page.Width() / 2;
    const int fy = page.top + page.Height() * 3 / 5;
    constexpr int kSteps = 30;
    const auto both = [&](int dx, int dy) {
        return at(fx - 50 + dx, fy + dy) + " " + at(fx + 50 + dx, fy + dy);
    };
    ASSERT_EQ(fingers.Send("touch press " + both(0, 0)), "ok");
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_EQ(fingers.Send("touch move " + both(kPanX * i / kSteps, kPanY * i / kSteps)), "ok");
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(fingers.Send("touch release " + both(kPanX, kPanY)), "ok");
    std::string where;
    std::optional<PageRect> moved;
    EXPECT_EQ(PollScreen(Png("two-finger-pan"),
                         [&](const Screen& s) {
                             moved = test::FindPage(s, g);
                             if (!moved) {
                                 return std::string("no page");
                             }
                             where = "the page's left, top and width went from " + std::to_string(page.left) +
                                     ", " + std::to_string(page.top) + ", " + std::to_string(page.Width()) +
                                     " to " + std::to_string(moved->left) + ", " +
                                     std::to_string(moved->top) + ", " + std::to_string(moved->Width());
                             const int dx = moved->left - page.left;
                             const int dy = moved->top - page.top;
                             // Its right edge may have gone past the window's.
                             const bool clipped = moved->right >= g.x + g.width;
                             if (std::abs(dx - kPanX) > kPanTolerance ||
                                 std::abs(dy - kPanY) > kPanTolerance ||
                                 (!clipped && std::abs(moved->Width() - page.Width()) > 1)) {
                                 return where;
                             }
                             return strokeAt(s, *moved, dx, dy);
                         }),
              "")
        << where;
    ASSERT_TRUE(moved.has_value());
    const int panX = moved->left - page.left;
    const int panY = moved->top - page.top;

    // One finger, across the lower part of the moved page and inside the window.
    const int paintY = moved->top + moved->Height() * 4 / 5;
    const int p0 = std::max(moved->left, g.x) + 40;
    const int p1 = std::min(moved->right, g.x + g.width) - 40;
    ASSERT_LT(p0 + 100, p1);
    ASSERT_EQ(fingers.Send("touch press " + at(p0, paintY)), "ok");
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_EQ(fingers.Send("touch move " + at(p0 + (p1 - p0) * i / kSteps, paintY)), "ok");
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(fingers.Send("touch release " + at(p1, paintY)), "ok");
    EXPECT_EQ(
        PollScreen(Png("one-finger-stroke"),
                   [&](const Screen& s) {
                       const std::optional<PageRect> now = test::FindPage(s, g);
                       if (!now || now->left != moved->left || now->top != moved->top) {
                           return std::string("the page moved under one finger");
                       }
                       std::string p;
                       for (int x = p0 + 20; x <= p1 - 20; x += 30) {
                           if (!PaintedNear(s, x, paintY)) {
                               p += "no paint at " + std::to_string(x) + ", " + std::to_string(paintY) + "; ";
                           }
                       }
                       if (!PaintedNear(s, x0 + 20 + panX, y + panY)) {
                           p += "the mouse stroke went; ";
                       }
                       return p + PaintOutside(s, *now,
                                               {{y + panY - 30, y + panY + 30}, {paintY - 30, paintY + 30}});
                   }),
        "");
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A second start on the same home while the first runs: the second hands
// over to the first and ends with 0 without a window of its own; the first
// keeps painting. Ctrl+Q then saves and ends the first with 0, and the next
// start shows both strokes, the one before the second start and the one after.
TEST_F(EndToEndTest, ASecondStartLeavesTheFirstPaintingAndCtrlQSavesAndQuits) {
    Screen painted;
    PageRect page;
    const auto strokeStart = fs::file_time_type::clock::now();
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "first-copy");
        ASSERT_TRUE(started.has_value());
        page = started->page;
        const int x0 = page.left + page.Width() / 5;
        const int x1 = page.right - page.Width() / 5;
        const int y1 = page.top + page.Height() / 4;
        const int y2 = page.top + page.Height() * 3 / 4;
        ASSERT_EQ(WaitUntilAllPaper(Png("first-copy-ready"), page), "");
        MouseDrag(x0, x1, y1);
        ASSERT_EQ(
            PollScreen(Png("first-stroke"),
                       [&](const Screen& s) { return PaintedNear(s, (x0 + x1) / 2, y1) ? "" : "no paint"; }),
            "");

        ProgramOptions secondOptions = Options();
        secondOptions.stderrFile = folder_ / "second-stderr.txt";
        Program second(TAMBORELLE_PROGRAM, secondOptions);
        const std::optional<int> secondCode = second.WaitForExit(std::chrono::seconds{60});
        ASSERT_TRUE(secondCode.has_value()) << "the second copy did not end";
        EXPECT_EQ(*secondCode, 0) << ReadFile(secondOptions.stderrFile);
        EXPECT_NE(ReadFile(secondOptions.stderrFile).find("already runs on " + Data().string()),
                  std::string::npos)
            << ReadFile(secondOptions.stderrFile);
        EXPECT_NE(ReadFile(Log()).find("another start on this data folder"), std::string::npos)
            << ReadFile(Log());
        ASSERT_TRUE(program.Running()) << ReadFile(Log());

        MouseDrag(x0, x1, y2);
        EXPECT_EQ(PollScreen(Png("after-second-start"),
                             [&](const Screen& s) {
                                 std::string p;
                                 for (const int y : {y1, y2}) {
                                     for (int x = x0 + 20; x <= x1 - 20; x += 60) {
                                         if (!PaintedNear(s, x, y)) {
                                             p += "no paint at " + std::to_string(x) + ", " +
                                                  std::to_string(y) + "; ";
                                         }
                                     }
                                 }
                                 return p + PaintOutside(s, page, {{y1 - 30, y1 + 30}, {y2 - 30, y2 + 30}});
                             }),
                  "");
        painted = test::SettledScreenshot(Png("before-ctrl-q"), page);

        Key(started->window, "ctrl+q");
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value()) << "Ctrl+Q did not end the program; stderr: " << ReadFile(Log());
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    }
    EXPECT_TRUE(test::JournalsIn(Data() / "Journals", strokeStart).writtenSince);

    RestartAndExpect(painted, page, "after-ctrl-q");
}

// Where the page lies now, as text when it is not within 2 pixels of want.
std::string PageAt(const Screen& s, const Geometry& g, const PageRect& want, PageRect* found = nullptr) {
    const std::optional<PageRect> now = test::FindPage(s, g);
    if (!now) {
        return "no page";
    }
    if (found != nullptr) {
        *found = *now;
    }
    if (std::abs(now->left - want.left) > 2 || std::abs(now->top - want.top) > 2 ||
        std::abs(now->right - want.right) > 2 || std::abs(now->bottom - want.bottom) > 2) {
        return "the page is at " + std::to_string(now->left) + ", " + std::to_string(now->top) + " to " +
               std::to_string(now->right) + ", " + std::to_string(now->bottom) + ", not " +
               std::to_string(want.left) + ", " + std::to_string(want.top) + " to " +
               std::to_string(want.right) + ", " + std::to_string(want.bottom);
    }
    return {};
}

// Ctrl+1 shows the page at 100 % (larger than the window that the start fits
// it into), Ctrl+0 fits it back exactly; a drag with the space key held pans
// the page by the drag and paints nothing, and once the key is up a drag
// paints again where the page now is.
TEST_F(EndToEndTest, CtrlOneCtrlZeroAndHeldSpaceChangeTheView) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "view-start");
    ASSERT_TRUE(started.has_value());
    const PageRect fitted = started->page;
    const Geometry g = started->geometry;
    ASSERT_EQ(WaitUntilAllPaper(Png("view-ready"), fitted), "");

    Key(started->window, "ctrl+1");
    EXPECT_EQ(PollScreen(Png("ctrl-1"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> now = test::FindPage(s, g);
                             // Paper at least 10 % wider than fitted, or reaching both sides of the window.
                             if (!now || (now->Width() * 10 < fitted.Width() * 11 &&
                                          !(now->left <= g.x + 1 && now->right >= g.x + g.width - 1))) {
                                 return std::string("the page did not grow");
                             }
                             return std::string();
                         }),
              "");
    Key(started->window, "ctrl+0");
    EXPECT_EQ(PollScreen(Png("ctrl-0"), [&](const Screen& s) { return PageAt(s, g, fitted); }), "");

    constexpr int kPan = 120;
    const int y = fitted.top + fitted.Height() / 2;
    const int x0 = fitted.left + fitted.Width() / 4;
    // Held still before the button goes up, so the pan ends where the drag did.
    std::string drag = "xdotool windowfocus --sync " + started->window + " keydown space mousemove " +
                       std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    for (int x = x0; x <= x0 + kPan; x += 8) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.02";
    }
    Shell(drag + " mousemove " + std::to_string(x0 + kPan) + " " + std::to_string(y) +
          " sleep 0.5 mouseup 1 keyup space 2>/dev/null");
    test::PointerAway();
    PageRect panned = fitted;
    panned.left += kPan;
    panned.right = std::min(panned.right + kPan, g.x + g.width);
    PageRect moved;
    EXPECT_EQ(PollScreen(Png("space-pan"),
                         [&](const Screen& s) {
                             const std::string where = PageAt(s, g, panned, &moved);
                             return where.empty() ? PaintOutside(s, moved, {}) : where;
                         }),
              "");

    const int x1 = moved.left + moved.Width() / 4;
    const int x2 = moved.left + moved.Width() / 2;
    MouseDrag(x1, x2, y);
    EXPECT_EQ(
        PollScreen(Png("after-space"),
                   [&](const Screen& s) { return PageAt(s, g, panned) + UnpaintedAlong(s, x1, x2, y); }),
        "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// The ink along row y from xa to xb, 10 pixels in from each end, rows y ± half:
// how many columns hold a pixel darker than dark, and the ink in all
// (the sum of 255 − the mean channel).
struct InkBand {
    int columns = 0;
    int dark = 0;
    double ink = 0.0;
    std::string Describe() const {
        return std::to_string(dark) + " of " + std::to_string(columns) + " columns dark, ink " +
               std::to_string(static_cast<long>(ink));
    }
};
InkBand InkAlong(const Screen& s, int xa, int xb, int y, int half, int darkBelow) {
    InkBand band;
    for (int x = xa + 10; x <= xb - 10; ++x) {
        int darkest = 255;
        for (int yy = y - half; yy <= y + half; ++yy) {
            const std::array<int, 3> c = s.At(x, yy);
            darkest = std::min({darkest, c[0], c[1], c[2]});
            band.ink += 255.0 - (c[0] + c[1] + c[2]) / 3.0;
        }
        ++band.columns;
        band.dark += darkest < darkBelow ? 1 : 0;
    }
    return band;
}

// The app bar at the bottom centre of page editing: a click on a button
// raises that tool's icon and the tool paints; letter keys and Tab pick
// others; resting the pointer on a button shows its tool tip above it.
// The app bar as the screen shows it at 96 DPI: 74 mm wide at the window's
// bottom centre, a button every 8 mm from 2 mm in, 6 mm wide.
struct AppBarOnScreen {
    static constexpr double kMm = 96.0 / 25.4;
    explicit AppBarOnScreen(const Geometry& g)
        : left(g.x + (g.width - 74.0 * kMm) / 2.0), stripRow(g.y + g.height - 19) {}
    int ButtonX(int i) const { return static_cast<int>(std::lround(left + (5.0 + 8.0 * i) * kMm)); }
    // Between the second and the third button: the strip alone.
    int BetweenX() const { return static_cast<int>(left + 9.0 * kMm); }
    void Click(int i, int button = 1) const {
        Shell("xdotool mousemove " + std::to_string(ButtonX(i)) + " " + std::to_string(stripRow) + " click " +
              std::to_string(button) + " 2>/dev/null");
        test::PointerAway();
    }
    double left;
    int stripRow;
};

// Where now differs from before within the window (a popup that opened); none
// when nothing changed.
std::optional<PageRect> ChangedRect(const Screen& before, const Screen& now, const Geometry& g) {
    PageRect r{g.x + g.width, g.y + g.height, g.x, g.y};
    bool any = false;
    for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) {
            if (!Near(before.At(x, y), now.At(x, y), 24)) {
                any = true;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
    }
    return any ? std::optional<PageRect>(r) : std::nullopt;
}

TEST_F(EndToEndTest, TheAppBarPicksToolsByClickKeyAndTabAndShowsTheirToolTips) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "bar-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("bar-ready"), page), "");

    const AppBarOnScreen bar(g);
    const auto buttonX = [&](int i) { return bar.ButtonX(i); };
    const int stripRow = bar.stripRow;
    // Near the strip's bottom a resting icon's white body shows; a raised one has left it.
    const int lowRow = g.y + g.height - 6;
    const auto white = [](const std::array<int, 3>& c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; };
    const auto raisedOnly = [&](int raised) {
        return [&, raised](const Screen& s) {
            std::string p;
            for (int i = 0; i < 9; ++i) {
                const bool up = !white(s.At(buttonX(i), lowRow));
                if (up != (i == raised)) {
                    p += "button " + std::to_string(i) + (up ? " is raised; " : " is not raised; ");
                }
            }
            // Between two buttons the strip's grey.
            const std::array<int, 3> between = s.At(bar.BetweenX(), lowRow);
            if (white(between) || between[0] < 40) {
                p += "no strip between the buttons; ";
            }
            return p;
        };
    };

    const auto clickButton = [&](int i) { bar.Click(i); };
    const int y = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() / 2;
    // A click on the pencil's button raises it, and the pencil lays a dark
    // line along most of its way; one on the brush's raises that, and the
    // brush paints.
    clickButton(3);
    EXPECT_EQ(PollScreen(Png("bar-pencil"), raisedOnly(3)), "");
    const int pencilY = page.top + page.Height() / 5;
    MouseDrag(x0, x1, pencilY);
    EXPECT_EQ(PollScreen(Png("bar-pencil-stroke"),
                         [&](const Screen& s) {
                             const InkBand line = InkAlong(s, x0, x1, pencilY, 3, 200);
                             return line.dark >= line.columns * 4 / 5
                                        ? std::string()
                                        : "the pencil lays no dark line: " + line.Describe();
                         }),
              "");
    clickButton(1);
    EXPECT_EQ(PollScreen(Png("bar-brush"), raisedOnly(1)), "");
    MouseDrag(x0, x1, y);
    EXPECT_EQ(
        PollScreen(Png("bar-brush-stroke"), [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, y); }),
        "");

    // ] three times: the brush's next stroke is wider.
    const Screen thin = test::SettledScreenshot(Png("bar-thin"), page);
    const int mid = (x0 + x1) / 2;
    const int thinHeight = PaintedHeight(thin, mid, y, 80);
    Key(started->window, "bracketright bracketright bracketright");
    const int y2 = page.top + page.Height() / 2;
    MouseDrag(x0, x1, y2);
    EXPECT_EQ(PollScreen(Png("bar-wider-stroke"),
                         [&](const Screen& s) {
                             const int wide = PaintedHeight(s, mid, y2, 80);
                             return wide >= thinHeight + 2
                                        ? std::string()
                                        : "the stroke after ] is " + std::to_string(wide) +
                                              " pixels high, the one before " + std::to_string(thinHeight);
                         }),
              "");

    // The eraser's button: the middle of the first brush stroke goes back to paper.
    clickButton(0);
    EXPECT_EQ(PollScreen(Png("bar-eraser"), raisedOnly(0)), "");
    const int eraseFrom = x0 + (x1 - x0) / 3;
    const int eraseTo = x0 + (x1 - x0) * 2 / 3;
    MouseDrag(eraseFrom, eraseTo, y);
    EXPECT_EQ(PollScreen(Png("bar-erased"),
                         [&](const Screen& s) {
                             const InkBand left =
                                 InkAlong(s, eraseFrom + 20, eraseTo - 20, y, 2, 255 - test::kPaintThreshold);
                             return left.dark == 0 ? std::string() : "the eraser left " + left.Describe();
                         }),
              "");

    // O picks the pencil, Tab the next button (the marker), Shift+Tab back.
    Key(started->window, "o");
    EXPECT_EQ(PollScreen(Png("bar-key-o"), raisedOnly(3)), "");
    Key(started->window, "Tab");
    EXPECT_EQ(PollScreen(Png("bar-tab"), raisedOnly(4)), "");
    Key(started->window, "shift+Tab");
    EXPECT_EQ(PollScreen(Png("bar-shift-tab"), raisedOnly(3)), "");

    // Resting on the eraser's button: the tool tip's light grey box, with dark
    // text, above the pointer.
    const int tx = buttonX(0);
    Shell("xdotool mousemove " + std::to_string(tx) + " " + std::to_string(stripRow) +
          " sleep 0.2 mousemove " + std::to_string(tx + 1) + " " + std::to_string(stripRow) + " 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("bar-tooltip"),
                         [&](const Screen& s) {
                             int box = 0;
                             int dark = 0;
                             for (int yy = stripRow - 45; yy <= stripRow - 5; ++yy) {
                                 for (int xx = std::max(g.x, tx - 60); xx <= tx + 60; ++xx) {
                                     const std::array<int, 3> c = s.At(xx, yy);
                                     box += Near(c, {242, 242, 242}, 3) ? 1 : 0;
                                     dark += c[0] < 80 && c[1] < 80 && c[2] < 80 ? 1 : 0;
                                 }
                             }
                             return box > 400 && dark > 20
                                        ? std::string()
                                        : "no tool tip above the eraser (" + std::to_string(box) + " box, " +
                                              std::to_string(dark) + " text pixels)";
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// The popup menus: a finger held on the current tool's button offers the tool
// to the finger, and once taken a touch stroke paints with it while the
// eraser is the pen's and the mouse's tool; with the zoom tool (Z) a right
// click on the canvas offers the zoom levels, and 50 % then 100 % show the
// page twice as large; Escape closes an open menu alone, then slides the bar
// away, and a second one leaves page editing for the pages view.
TEST_F(EndToEndTest, TheMenusAssignTheFingerAndZoomTheCanvasAndEscapeLeavesTheBar) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "menus-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("menus-ready"), page), "");
    const AppBarOnScreen bar(g);
    InputScript input(PenSocket());
    ASSERT_TRUE(input.Connected()) << "the program's scripted input socket did not open";
    const auto at = [&](int x, int y) { return Number(x - g.x) + " " + Number(y - g.y); };
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() / 2;

    // A pen stroke with the brush: the program now knows a pen.
    const int penY = page.top + page.Height() / 4;
    ASSERT_EQ(input.Send("pen press " + at(x0, penY) + " 0.8"), "ok");
    for (int x = x0 + 4; x <= x1; x += 4) {
        ASSERT_EQ(input.Send("pen move " + at(x, penY) + " 0.8"), "ok");
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(input.Send("pen release " + at(x1, penY)), "ok");
    ASSERT_EQ(PollScreen(Png("menus-pen"), [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, penY); }),
              "");

    // Waits for a menu of n equal items to open over what before showed; its
    // rectangle.
    const auto menuOver = [&](const Screen& before, const std::string& name, int items) {
        std::optional<PageRect> menu;
        EXPECT_EQ(PollScreen(Png(name),
                             [&](const Screen& s) {
                                 menu = ChangedRect(before, s, g);
                                 return menu && menu->Width() >= 100 && menu->Height() >= items * 20
                                            ? std::string()
                                            : std::string("no menu opened");
                             }),
                  "");
        return menu;
    };
    const auto choose = [&](const PageRect& menu, int items, int item) {
        const int itemHeight = menu.Height() / items;
        Shell("xdotool mousemove " + std::to_string((menu.left + menu.right) / 2) + " " +
              std::to_string(menu.top + itemHeight * item + itemHeight / 2) +
              " sleep 0.3 click 1 2>/dev/null");
        test::PointerAway();
    };

    // A finger held on the brush's button: "Set Touch to Oil Brush", the
    // preset, the preset and colour.
    test::PointerAway();
    const Screen beforeHold = SettledScreenshot(Png("menus-before-hold"), page);
    ASSERT_EQ(input.Send("touch press " + at(bar.ButtonX(1), bar.stripRow)), "ok");
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(input.Send("touch release " + at(bar.ButtonX(1), bar.stripRow)), "ok");
    const std::optional<PageRect> assign = menuOver(beforeHold, "menus-assign", 3);
    ASSERT_TRUE(assign.has_value());
    choose(*assign, 3, 0);
    // The brush's button carries the finger's mark, the fingerprint's ridges
    // in the finger's colour (the palette's black) on the strip's bottom edge.
    const int markY = g.y + g.height - 12;
    EXPECT_EQ(PollScreen(Png("menus-fingerprint"),
                         [&](const Screen& s) {
                             for (int dy = -1; dy <= 1; ++dy) {
                                 for (int dx = -1; dx <= 1; ++dx) {
                                     const std::array<int, 3> c = s.At(bar.ButtonX(1) + dx, markY + dy);
                                     if (c[0] < 40 && c[1] < 40 && c[2] < 40) {
                                         return std::string();
                                     }
                                 }
                             }
                             return std::string("no fingerprint mark on the brush's button");
                         }),
              "");
    // The eraser for the pen and the mouse; the finger keeps the brush.
    bar.Click(0);
    const int touchY = page.top + page.Height() / 2;
    ASSERT_EQ(input.Send("touch press " + at(x0, touchY)), "ok");
    for (int x = x0 + 4; x <= x1; x += 4) {
        ASSERT_EQ(input.Send("touch move " + at(x, touchY)), "ok");
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(input.Send("touch release " + at(x1, touchY)), "ok");
    EXPECT_EQ(PollScreen(Png("menus-finger-stroke"),
                         [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, touchY); }),
              "");

    // Z, then a right click on the canvas: the six zoom levels.
    Key(started->window, "z");
    const int cx = page.left + page.Width() / 2;
    const int cy = page.top + page.Height() * 3 / 4;
    const auto zoomTo = [&](int item, const std::string& name) {
        Shell("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " 2>/dev/null");
        std::this_thread::sleep_for(500ms);
        const Screen before = Screenshot(Png(name + "-before"));
        Shell("xdotool click 3 2>/dev/null");
        const std::optional<PageRect> menu = menuOver(before, name + "-menu", 6);
        if (menu) {
            choose(*menu, 6, item);
        }
    };
    const auto pageWidthSettles = [&](const std::string& name, const std::function<std::string(int)>& check) {
        return PollScreen(Png(name), [&](const Screen& s) {
            const std::optional<PageRect> now = test::FindPage(s, g);
            return now ? check(now->Width()) : std::string("no page");
        });
    };
    zoomTo(0, "menus-50");
    int half = 0;
    EXPECT_EQ(pageWidthSettles("menus-50-page",
                               [&](int w) {
                                   half = w;
                                   return w < page.Width()
                                              ? std::string()
                                              : "the page is " + std::to_string(w) + " wide at 50 %";
                               }),
              "");
    zoomTo(1, "menus-100");
    EXPECT_EQ(pageWidthSettles("menus-100-page",
                               [&](int w) {
                                   return std::abs(w - 2 * half) <= 2
                                              ? std::string()
                                              : "the page is " + std::to_string(w) + " wide at 100 %, " +
                                                    std::to_string(half) + " at 50 %";
                               }),
              "");

    const auto barShown = [&](const Screen& s) {
        return Near(s.At(bar.BetweenX(), bar.stripRow), {64, 64, 64}, 40);
    };
    // Escape with a menu open closes the menu alone: the bar stays.
    Shell("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " 2>/dev/null");
    std::this_thread::sleep_for(500ms);
    const Screen beforeMenu = Screenshot(Png("menus-escape-menu-before"));
    Shell("xdotool click 3 2>/dev/null");
    ASSERT_TRUE(menuOver(beforeMenu, "menus-escape-menu", 6).has_value());
    Key(started->window, "Escape");
    EXPECT_EQ(PollScreen(Png("menus-escape-menu-closed"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> left = ChangedRect(beforeMenu, s, g);
                             if (left && left->Width() > 40) {
                                 return std::string("the menu is still open");
                             }
                             return barShown(s) ? std::string() : std::string("the bar went with the menu");
                         }),
              "");
    test::PointerAway();

    // Escape slides the bar away (the strip's grey goes), a second one shows the pages.
    Key(started->window, "Escape");
    EXPECT_EQ(PollScreen(Png("menus-escape-bar"),
                         [&](const Screen& s) {
                             return barShown(s) ? std::string("the bar is still there") : std::string();
                         }),
              "");
    Key(started->window, "Escape");
    // The pages view shows the page small in the middle: where the edited
    // page's top was, the canvas shows.
    const int topX = page.left + page.Width() / 2;
    const int topY = std::max(page.top, g.y) + 10;
    EXPECT_EQ(PollScreen(Png("menus-escape-pages"),
                         [&](const Screen& s) {
                             return Painted(s.At(topX, topY)) ? std::string()
                                                              : std::string("the page is still edited");
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// Each brush tool by mouse and by pen at 100 %, one row each (the mouse on
// the left, the pen on the right), kept as screenshots for people to look
// at; the brush's mouse stroke is as wide as its pen stroke at full pressure;
// the pencil and the nib lay a dark line by mouse and by pen, the pencil a
// lighter one under light pressure; by pen the nib is as wide and the marker
// as strong as by mouse; the eraser takes the brush's paint.
TEST_F(EndToEndTest, EachBrushToolPaintsByMouseAndPenAndTheBrushKeepsItsWidth) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "tools-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    ASSERT_EQ(WaitUntilAllPaper(Png("tools-ready"), started->page), "");
    // At 100 % the page fills the window: what is drawn is page pixels.
    Key(started->window, "ctrl+1");
    PageRect area;
    area.left = g.x + 40;
    area.top = g.y + 60;
    area.right = g.x + g.width - 40;
    area.bottom = g.y + g.height - 120;
    ASSERT_EQ(PollScreen(Png("tools-100"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> now = test::FindPage(s, g);
                             return now && now->left <= area.left && now->right >= area.right &&
                                            now->top <= area.top && now->bottom >= area.bottom
                                        ? std::string()
                                        : std::string("the page does not fill the window at 100 %");
                         }),
              "");
    InputScript pen(PenSocket());
    ASSERT_TRUE(pen.Connected()) << "the program's scripted pen socket did not open";

    const int mouseFrom = area.left + area.Width() / 10;
    const int mouseTo = area.left + area.Width() * 9 / 20;
    const int penFrom = area.left + area.Width() * 11 / 20;
    const int penTo = area.right - area.Width() / 10;
    const auto row = [&](int i) { return area.top + area.Height() * (i + 1) / 10; };
    const auto penStroke = [&](int y, double pressure) {
        const auto send = [&](const std::string& verb, int x) {
            const std::string p = verb == "release" ? "" : " " + Number(pressure);
            return pen.Send("pen " + verb + " " + Number(x - g.x) + " " + Number(y - g.y) + p);
        };
        // The mouse's stroke before may still be being finished: the press waits for it.
        ASSERT_EQ(send("press", penFrom), "ok");
        for (int x = penFrom + 2; x <= penTo; x += 2) {
            ASSERT_EQ(send("move", x), "ok");
            std::this_thread::sleep_for(4ms);
        }
        ASSERT_EQ(send("release", penTo), "ok");
    };
    // A tool key is dropped while the last stroke still paints: wait for it
    // to land, then send the key twice.
    // A tool's key, pressed again until the program says that tool is
    // current (a key pressed just after a stroke may arrive before its end).
    const auto pick = [&](const std::string& key, const std::string& name, int type) {
        SettledScreenshot(Png("tools-before-" + name), area);
        const std::string want = std::to_string(type);
        for (int press = 0; press < 4 && pen.Send("query CurrentTool") != want; ++press) {
            Key(started->window, key);
            for (int i = 0; i < 15 && pen.Send("query CurrentTool") != want; ++i) {
                std::this_thread::sleep_for(100ms);
            }
        }
        EXPECT_EQ(pen.Send("query CurrentTool"), want) << "the " << name << " is not the current tool";
    };

    // Row 0 the brush, row 1 the pencil and row 2 the pencil under light pressure.
    pick("b", "brush", 1);
    MouseDrag(mouseFrom, mouseTo, row(0));
    penStroke(row(0), 1.0);
    pick("o", "pencil", 3);
    MouseDrag(mouseFrom, mouseTo, row(1));
    penStroke(row(1), 1.0);
    SettledScreenshot(Png("tools-pencil"), area);
    penStroke(row(2), 0.3);
    const struct {
        const char* key;
        const char* name;
        int type;
    } others[] = {
        {"a", "airbrush", 2}, {"k", "marker", 4}, {"p", "pen", 5}, {"n", "nib", 6}, {"c", "chalk", 7}};
    for (std::size_t i = 0; i < std::size(others); ++i) {
        pick(others[i].key, others[i].name, others[i].type);
        MouseDrag(mouseFrom, mouseTo, row(static_cast<int>(i) + 3));
        penStroke(row(static_cast<int>(i) + 3), 1.0);
    }
    // The eraser across the middle of the brush's mouse stroke.
    pick("e", "eraser", 0);
    const int eraseFrom = mouseFrom + (mouseTo - mouseFrom) / 3;
    const int eraseTo = mouseFrom + (mouseTo - mouseFrom) * 2 / 3;
    MouseDrag(eraseFrom, eraseTo, row(0));

    const Screen s = SettledScreenshot(Png("tools-painted"), area);
    std::string wrong;
    // The brush, 22 pixels, as wide by mouse as by the pen at full pressure.
    const int brushByMouse = PaintedHeight(s, mouseFrom + (eraseFrom - mouseFrom) / 2, row(0), 80);
    const int brushByPen = PaintedHeight(s, (penFrom + penTo) / 2, row(0), 80);
    if (brushByPen < 18 || brushByMouse < brushByPen - 2) {
        wrong += "the brush is " + std::to_string(brushByMouse) + " pixels high by mouse, " +
                 std::to_string(brushByPen) + " by pen; ";
    }
    // Erased: the brush's row is paper between the eraser's ends.
    const InkBand erased = InkAlong(s, eraseFrom + 20, eraseTo - 20, row(0), 2, 255 - test::kPaintThreshold);
    if (erased.dark != 0) {
        wrong += "the eraser left " + erased.Describe() + "; ";
    }
    // The pencil and the nib by mouse and under the pen at full pressure lay
    // a dark line along most of their way (grainy: the pencil takes the
    // paper); the pencil's pen stroke under light pressure a lighter one (the
    // density their dabs add was once thinned wherever a layer was clear, so
    // both showed a faint grey trace).
    const InkBand pencilByMouse = InkAlong(s, mouseFrom, mouseTo, row(1), 3, 200);
    const InkBand pencil = InkAlong(s, penFrom, penTo, row(1), 3, 200);
    const InkBand nibByMouse = InkAlong(s, mouseFrom, mouseTo, row(6), 3, 200);
    const InkBand nibByPen = InkAlong(s, penFrom, penTo, row(6), 3, 200);
    for (const auto& [band, what] :
         {std::pair{pencilByMouse, "pencil by mouse"}, std::pair{pencil, "pencil by pen"},
          std::pair{nibByMouse, "nib by mouse"}, std::pair{nibByPen, "nib by pen"}}) {
        if (band.dark < band.columns * 4 / 5) {
            wrong += std::string("the ") + what + " lays no dark line: " + band.Describe() + "; ";
        }
    }
    const InkBand lightPencil = InkAlong(s, penFrom, penTo, row(2), 3, 240);
    if (!(lightPencil.ink > 0.0 && lightPencil.ink < pencil.ink / 2.0)) {
        wrong += "the pencil under light pressure is not a lighter line: " + lightPencil.Describe() +
                 " against " + pencil.Describe() + "; ";
    }
    // At an ordinary pen speed the nib keeps its width and the marker its
    // opacity: a pen stroke once read as full speed, so the nib's size and the
    // marker's opacity, which give way to speed, sat at their minimum (a thin
    // grey line, next to nothing). The nib's height is the median of nine
    // columns along each stroke.
    const auto medianHeight = [&](int xa, int xb, int y) {
        std::vector<int> heights;
        for (int k = 1; k <= 9; ++k) {
            heights.push_back(PaintedHeight(s, xa + (xb - xa) * k / 10, y, 40));
        }
        std::nth_element(heights.begin(), heights.begin() + 4, heights.end());
        return heights[4];
    };
    const int nibHighByMouse = medianHeight(mouseFrom, mouseTo, row(6));
    const int nibHighByPen = medianHeight(penFrom, penTo, row(6));
    if (nibHighByMouse < 8 || nibHighByPen < nibHighByMouse * 4 / 5) {
        wrong += "the nib is " + std::to_string(nibHighByPen) + " pixels high by pen, " +
                 std::to_string(nibHighByMouse) + " by mouse; ";
    }
    const InkBand markerByMouse = InkAlong(s, mouseFrom, mouseTo, row(4), 3, 240);
    const InkBand markerByPen = InkAlong(s, penFrom, penTo, row(4), 3, 240);
    if (markerByPen.dark < markerByPen.columns * 4 / 5 || markerByPen.ink < markerByMouse.ink * 0.6) {
        wrong += "the marker by pen is faint: " + markerByPen.Describe() + " against " +
                 markerByMouse.Describe() + " by mouse; ";
    }
    // By mouse the airbrush, the marker, the pen and the chalk lay a line
    // along their whole way, as at the pen's full pressure (the mouse's speed
    // once held the airbrush's flow at its minimum).
    for (std::size_t i : {0u, 1u, 2u, 4u}) {
        const InkBand byMouse = InkAlong(s, mouseFrom, mouseTo, row(static_cast<int>(i) + 3), 3, 240);
        if (byMouse.dark < byMouse.columns * 4 / 5) {
            wrong += std::string("the ") + others[i].name +
                     " by mouse leaves almost nothing: " + byMouse.Describe() + "; ";
        }
    }
    EXPECT_EQ(wrong, "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// The canvas takes what no overlay of the viewer lies under: a mouse stroke
// paints, a hover shows the brush cursor at the pointer (and leaves with it),
// and wheel turns over the page move the view, the stroke with it.
TEST_F(EndToEndTest, PaintHoverAndWheelReachTheCanvasPastTheOverlays) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "canvas-start");
    ASSERT_TRUE(started.has_value());
    const PageRect page = started->page;
    const Geometry g = started->geometry;
    ASSERT_EQ(WaitUntilAllPaper(Png("canvas-ready"), page), "");

    const int y = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() / 2;
    MouseDrag(x0, x1, y);
    EXPECT_EQ(PollScreen(Png("canvas-painted"),
                         [&](const Screen& s) {
                             return UnpaintedAlong(s, x0, x1, y) + PaintOutside(s, page, {{y - 30, y + 30}});
                         }),
              "");

    // Something of the cursor within 30 pixels of the hover point, on paper that was bare.
    const int hx = page.left + page.Width() / 2;
    const int hy = page.top + (page.Height() * 2) / 3;
    const auto cursorNear = [&](const Screen& s) {
        for (int dy = -30; dy <= 30; ++dy) {
            for (int dx = -30; dx <= 30; ++dx) {
                if (Painted(s.At(hx + dx, hy + dy))) {
                    return true;
                }
            }
        }
        return false;
    };
    Shell("xdotool mousemove " + std::to_string(hx) + " " + std::to_string(hy) + " sleep 0.2 mousemove " +
          std::to_string(hx + 2) + " " + std::to_string(hy) + " 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("canvas-hover"),
                         [&](const Screen& s) {
                             return cursorNear(s) ? std::string()
                                                  : std::string("no cursor at the hover point");
                         }),
              "");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("canvas-hover-gone"),
                         [&](const Screen& s) {
                             return cursorNear(s) ? std::string("the cursor stayed") : std::string();
                         }),
              "");

    // Wheel turns over the page: the page and its stroke move.
    Shell("xdotool mousemove " + std::to_string(hx) + " " + std::to_string(hy) +
          " click --repeat 4 --delay 80 5 sleep 0.5 2>/dev/null");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("canvas-wheel"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> now = test::FindPage(s, g);
                             if (!now) {
                                 return std::string("no page after the wheel");
                             }
                             if (now->left == page.left && now->top == page.top && now->right == page.right &&
                                 now->bottom == page.bottom) {
                                 return std::string("the page did not move");
                             }
                             // The stroke keeps its place on the page.
                             const int sy = now->top + (y - page.top) * now->Height() / page.Height();
                             const int sx =
                                 now->left + (x0 + x1 - 2 * page.left) / 2 * now->Width() / page.Width();
                             return PaintedNear(s, sx, sy) ? std::string()
                                                           : std::string("the stroke did not move with it");
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// Without a display server the program says so in one line and ends with 1,
// before the window toolkit would abort with its own text.
TEST_F(EndToEndTest, WithoutADisplayItSaysSoInOneLine) {
    ProgramOptions options = Options();
    options.unset.insert(options.unset.end(), {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<int> code = program.WaitForExit(std::chrono::seconds{30});
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(ReadFile(Log()),
              "tamborelle: Tamborelle needs a graphical session: neither DISPLAY (X11) nor WAYLAND_DISPLAY "
              "(Wayland) is set; start it from a desktop session\n");
}

// Resident memory of a process in KiB (VmRSS), 0 when it cannot be read.
long ResidentKiB(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// A painted page in a window hidden for a minute (unmapped, as a minimised
// window is): the program's resident memory stays where it was, and the window
// shown again shows the page as it was, pixel for pixel.
TEST_F(EndToEndTest, AWindowHiddenForAMinuteKeepsItsMemoryAndItsPage) {
    // How much the resident memory may wander while the window is hidden.
    constexpr long kSlackKiB = 8 * 1024;
    constexpr long kLaterSlackKiB = 1024;
    // The program's heap in ordinary pages: on huge pages (the test run's
    // malloc setting) one small allocation raises the resident size by 2 MiB.
    ProgramOptions options = Options();
    options.set.emplace_back("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "start");
    ASSERT_TRUE(started.has_value());
    const PageRect& page = started->page;
    const int y = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.right - page.Width() / 4;
    ASSERT_EQ(WaitUntilAllPaper(Png("ready"), page), "");
    MouseDrag(x0, x1, y);
    ASSERT_EQ(PollScreen(Png("painted-poll"),
                         [&](const Screen& s) {
                             return PaintedNear(s, (x0 + x1) / 2, y) ? std::string() : "no stroke yet";
                         }),
              "");
    const Screen painted = test::SettledScreenshot(Png("painted"), page);
    std::this_thread::sleep_for(5s);  // the stroke's save and the start-up's last loads
    const long before = ResidentKiB(program.Pid());
    ASSERT_GT(before, 0);

    Shell("xdotool windowunmap --sync " + started->window + " 2>/dev/null");
    const Screen hidden = Screenshot(Png("hidden"));
    ASSERT_GT(hidden.width, 0);
    EXPECT_FALSE(Near(hidden.At((page.left + page.right) / 2, page.bottom - 10), test::kPaper))
        << "the window is still shown";
    // Every 5 s; the second half must not climb (as a leak a frame or a timer
    // would), the whole minute not beyond the slack.
    std::string samples;
    std::vector<long> resident;
    for (int second = 5; second <= 60; second += 5) {
        std::this_thread::sleep_for(5s);
        resident.push_back(ResidentKiB(program.Pid()));
        samples += " " + std::to_string(resident.back() / 1024);
    }
    const auto later = resident.begin() + static_cast<std::ptrdiff_t>(resident.size() / 2);
    const long most = *std::max_element(resident.begin(), resident.end());
    EXPECT_LE(most - before, kSlackKiB)
        << "resident MiB before " << before / 1024 << ", while hidden" << samples;
    EXPECT_LE(*std::max_element(later, resident.end()) - *(later - 1), kLaterSlackKiB)
        << "resident MiB while hidden" << samples;
    const long after = resident.back();

    Shell("xdotool windowmap --sync " + started->window + " 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("shown-again"), [&](const Screen& s) { return PageDiffers(s, painted, page); }),
              "");
    std::printf("resident MiB before hiding %ld, while hidden%s, after %ld\n", before / 1024, samples.c_str(),
                after / 1024);
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// Without OpenGL 4.5 the window shows the insufficient-hardware message in
// place of the canvas, and the program still ends cleanly.
TEST_F(EndToEndTest, WithoutOpenGL45TheHardwareMessageShows) {
    ProgramOptions options = Options();
    options.set.emplace_back("MESA_GL_VERSION_OVERRIDE", "3.3");
    options.set.emplace_back("MESA_GLSL_VERSION_OVERRIDE", "330");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    // The message's panel colour, near the window's corners (the text sits in the middle).
    constexpr std::array<int, 3> kPanel = {32, 32, 32};
    EXPECT_EQ(PollScreen(Png("no-gl45"),
                         [&](const Screen& s) {
                             std::string p;
                             for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                                      {g.x + 10, g.y + 10}, {g.x + g.width - 10, g.y + g.height - 10}}) {
                                 if (!Near(s.At(x, y), kPanel)) {
                                     p += "no message panel at " + std::to_string(x) + ", " +
                                          std::to_string(y) + "; ";
                                 }
                             }
                             return p;
                         }),
              "");
    EXPECT_NE(ReadFile(Log()).find("This device's graphics hardware cannot run Tamborelle."),
              std::string::npos)
        << ReadFile(Log());
    EXPECT_NE(
        ReadFile(Log()).find("needs a graphics driver that offers OpenGL 4.5 through EGL, such as Mesa's"),
        std::string::npos)
        << ReadFile(Log());
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A journal whose metadata is damaged is reported by its folder in the
// "Journal Errors" message; the program keeps running, and the damaged files
// are left exactly as they were.
TEST_F(EndToEndTest, ADamagedJournalIsReported) {
    const fs::path damaged = Data() / "Journals" / "damaged-journal";
    fs::create_directories(damaged);
    const std::string garbage = "JMTA\x01\x02 not a journal at all \xff\xfe";
    { std::ofstream(damaged / "JournalMetaData.mta", std::ios::binary) << garbage; }
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const std::string expected =
        "tamborelle: Journal Errors: The journal in \"damaged-journal\" could not be opened";
    EXPECT_TRUE(WaitForLog(program, expected)) << ReadFile(Log());
    Screenshot(Png("damaged"));
    ASSERT_TRUE(program.Running()) << "the program ended; stderr: " << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(ReadFile(damaged / "JournalMetaData.mta"), garbage);
}

// A preferences document that is not well-formed is reported, the program
// starts with the defaults, and the file is kept aside byte for byte; the
// close writes a whole document again.
TEST_F(EndToEndTest, ADamagedPreferencesFileIsReportedAndKept) {
    fs::create_directories(Data());
    const std::string garbage = "<TamborelleSettings><UserPrefeences><WasFull";
    { std::ofstream(Data() / "PersistentUserPreferences.xml", std::ios::binary) << garbage; }
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "damaged-preferences");
    ASSERT_TRUE(started.has_value());
    const std::string expected =
        "tamborelle: Preferences: Your preferences could not be read, so the default "
        "settings are used. The damaged file was kept as "
        "\"PersistentUserPreferences.damaged.xml\".";
    // The window shows the notice at its next housekeeping tick.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (ReadFile(Log()).find(expected) == std::string::npos && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_NE(ReadFile(Log()).find(expected), std::string::npos) << ReadFile(Log());
    Screenshot(Png("damaged-preferences-notice"));
    EXPECT_EQ(ReadFile(Data() / "PersistentUserPreferences.damaged.xml"), garbage);
    ASSERT_TRUE(test::SendCloseRequest(started->window));
    const std::optional<int> code = program.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
    EXPECT_NE(ReadFile(Data() / "PersistentUserPreferences.xml").find("</TamborelleSettings>"),
              std::string::npos);
}

// The files of one folder, by path relative to it.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (it->is_regular_file()) {
            files[it->path().lexically_relative(folder).string()] = ReadFile(it->path());
        }
    }
    return files;
}

// The data folder and its journals folder are two small tmpfs of the
// program's own (a user and mount namespace, no root needed) that both fill up
// after a first stroke was saved: the auto-saves of a second stroke fail, the
// window's notice says so and the files saved before stay as they were. Then
// the journals' disk has room again while the data folder's stays full: the
// close saves the journal, cannot replace the user's swatch file (it is of the
// older layout, which the program never writes) nor the rest of the settings,
// says so and exits 1 rather than crashing or claiming success. The next start
// shows both strokes and reads the swatch file kept as it was.
TEST_F(EndToEndTest, AFullDiskDuringTheSaveIsReported) {
    fs::create_directories(Data());
    // Red and blue in a version 1 section only.
    const std::string swatches{0, 1, 0, 2, 0, 0, '\xff', '\xff', 0,      0,      0, 0,
                               0, 0, 0, 0, 0, 0, 0,      0,      '\xff', '\xff', 0, 0};
    const fs::path seed = Data().string() + ".seed";
    fs::create_directories(seed);
    std::ofstream(seed / "colorSwatches.aco", std::ios::binary) << swatches;
    const fs::path probe = folder_ / "mount-probe";
    fs::create_directories(probe);
    if (Shell("unshare -rm sh -c 'mount -t tmpfs -o size=1m tmpfs " + test::ShellQuote(probe.string()) +
              " && echo mounted' 2>/dev/null") != "mounted\n") {
        GTEST_SKIP() << "a tmpfs cannot be mounted in a user namespace here (unshare -rm mount failed)";
    }
    ProgramOptions options = Options();
    // The shell stays in the namespace after the program ends and copies out what the disk held.
    options.wrapper = {
        "unshare",
        "-rm",
        "sh",
        "-c",
        "mount -t tmpfs -o size=40m tmpfs \"$0\" || exit 97; cp -a \"$0.seed/.\" \"$0\"; "
        "mkdir \"$0/Journals\" && mount -t tmpfs -o size=40m tmpfs \"$0/Journals\" || exit 97; "
        "\"$@\"; code=$?; "
        "rm -f \"$0/filler\" \"$0/Journals/filler\"; cp -a \"$0/.\" \"$0.after\"; exit $code",
        Data().string()};
    options.windowName = "Tamborelle";
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "tmpfs-start");
    ASSERT_TRUE(started.has_value());
    // The program's view of its data folder.
    const fs::path disk = fs::path("/proc") / std::to_string(program.Pid()) / "root" / Data().relative_path();
    const PageRect& page = started->page;
    const int x0 = page.left + page.Width() / 5;
    const int x1 = page.right - page.Width() / 5;
    const auto firstStroke = fs::file_time_type::clock::now();
    const int firstY = page.top + page.Height() / 4;
    ASSERT_EQ(WaitUntilAllPaper(Png("tmpfs-ready"), page), "");
    MouseDrag(x0, x1, firstY);
    ASSERT_EQ(
        PollScreen(Png("tmpfs-stroke"),
                   [&](const Screen& s) { return PaintedNear(s, (x0 + x1) / 2, firstY) ? "" : "no paint"; }),
        "");

    // The idle auto-save writes the first stroke's page.
    std::map<std::string, std::string> saved;
    const auto until = std::chrono::steady_clock::now() + test::kRedrawLimit;
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1s);
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(disk / "Journals", error);
             !error && it != fs::end(it); it.increment(error)) {
            written = written || (it->is_regular_file() && it->last_write_time() >= firstStroke);
        }
    }
    ASSERT_TRUE(written) << "the first stroke was never saved";
    std::this_thread::sleep_for(3s);
    saved = FilesIn(disk / "Journals");

    for (const fs::path& full : {disk, disk / "Journals"}) {
        Shell("dd if=/dev/zero of=" + test::ShellQuote((full / "filler").string()) + " bs=64k 2>/dev/null");
        // Full: less than the filler's last block is left.
        struct statvfs space {};
        ASSERT_EQ(::statvfs(full.c_str(), &space), 0);
        EXPECT_LT(static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize, 64u << 10)
            << full << " did not fill";
    }
    const int secondY = page.top + page.Height() / 2;
    MouseDrag(x0, x1, secondY);
    // The auto-saves that fail now are told in the window's notice, at its foot.
    const std::string saveFailure = "could not be saved";
    const int noticeY = started->geometry.y + started->geometry.height - 24 - 6;
    const int noticeX = started->geometry.x + started->geometry.width / 2;
    constexpr std::array<int, 3> kNotice = {30, 58, 95};
    EXPECT_EQ(PollScreen(
                  Png("full-disk-notice"),
                  [&](const Screen& s) {
                      std::string p;
                      if (ReadFile(Log()).find(saveFailure) == std::string::npos) {
                          p += "no save failure on stderr; ";
                      }
                      for (const int x : {noticeX - 100, noticeX, noticeX + 100}) {
                          if (!Near(s.At(x, noticeY), kNotice)) {
                              p +=
                                  "no notice at " + std::to_string(x) + ", " + std::to_string(noticeY) + "; ";
                          }
                      }
                      return p;
                  },
                  std::chrono::seconds{180}),
              "")
        << ReadFile(Log());
    // What the failed saves left: every file saved before, as it was.
    for (const auto& [name, bytes] : saved) {
        const fs::path file = disk / "Journals" / name;
        if (!fs::exists(file)) {
            ADD_FAILURE() << name << " saved before the disk filled is gone";
        } else {
            EXPECT_TRUE(ReadFile(file) == bytes) << name << " saved before the disk filled was changed";
        }
    }

    // Room for the journals again; the swatch file's disk stays full. The
    // close saves the journals, and the window stays to say what it could not
    // save; closing without saving ends with exit code 1.
    fs::remove(disk / "Journals" / "filler");
    ASSERT_TRUE(test::SendCloseRequest(started->window));
    test::TestSocketClient socket(PenSocket());
    const std::string asked = test::AskUntilNot(socket, "query dialog", "none", std::chrono::seconds{120});
    EXPECT_EQ(
        asked,
        "|Not everything could be saved, so Tamborelle stays open.\\n\\nThe brush presets could not be "
        "saved.\\nThe colour swatches could not be saved.\\nThe preferences could not be saved: storage is "
        "Full\\nThe window's size and place could not be saved: storage is Full\\n\\nMake room or check "
        "the storage, then try again. Closing without saving loses what was not saved.")
        << ReadFile(Log());
    const std::optional<Geometry> closeWithout =
        test::ShownItemRect(socket, started->geometry, "messageDialogSecond");
    ASSERT_TRUE(closeWithout.has_value());
    Shell("xdotool mousemove " + std::to_string(closeWithout->x + closeWithout->width / 2) + " " +
          std::to_string(closeWithout->y + closeWithout->height / 2) + " click 1");
    const std::optional<int> code = program.WaitForExit(std::chrono::seconds{120});
    ASSERT_TRUE(code.has_value()) << "the program did not exit";
    EXPECT_EQ(*code, 1) << "a failed save must end with exit code 1; stderr: " << ReadFile(Log());
    EXPECT_NE(ReadFile(Log()).find("the swatches were not saved"), std::string::npos) << ReadFile(Log());
    EXPECT_EQ(ReadFile(Log()).find("tamborelle: a journal could not be saved"), std::string::npos)
        << ReadFile(Log());
    const fs::path after = Data().string() + ".after";
    EXPECT_TRUE(ReadFile(after / "colorSwatches.aco") == swatches)
        << "the swatch file of the user's was not kept as it was";

    // The next start, from what the disks held: both strokes, and the swatch
    // file read as it was (not set aside as damaged, not rewritten).
    fs::copy(after, Data(), fs::copy_options::recursive);
    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> restarted = StartAndWaitForPage(again, "tmpfs-restart");
    ASSERT_TRUE(restarted.has_value());
    const PageRect& shown = restarted->page;
    EXPECT_EQ(PollScreen(Png("tmpfs-restart-strokes"),
                         [&](const Screen& s) {
                             std::string p;
                             const int x = (shown.left + shown.right) / 2;
                             if (!PaintedNear(s, x, shown.top + shown.Height() / 4)) {
                                 p += "the stroke saved before the disk filled is gone; ";
                             }
                             if (!PaintedNear(s, x, shown.top + shown.Height() / 2)) {
                                 p += "the stroke the close saved is gone; ";
                             }
                             return p;
                         }),
              "")
        << ReadFile(Log());
    EXPECT_TRUE(ReadFile(Data() / "colorSwatches.aco") == swatches);
    EXPECT_EQ(ReadFile(Log()).find("kept aside"), std::string::npos) << ReadFile(Log());
    const std::optional<int> ended = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, 0);
}

// The sample page (TAMBORELLE_SAMPLE_PAGE) in the window: its slider dragged
// with the mouse and a number typed into its number box each reach the page's
// controller, which keeps the other control in step.
TEST_F(EndToEndTest, TheSamplePageTakesADraggedSliderAndATypedNumber) {
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_SAMPLE_PAGE", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    Geometry g;
    ASSERT_NO_FATAL_FAILURE(WaitForSamplePage(program, g));
    // The page's place in the window: the host at (40, 40), the page's padding
    // 20, the slider 400 x 40 and, 12 below it, the number box 200 x 40.
    const int left = g.x + 60;
    const int sliderY = g.y + 80;
    const int boxY = g.y + 132;  // the number box's middle
    // The handle starts in the middle (50 of 0 to 100); dragged to three quarters.
    MouseDrag(left + 200, left + 300, sliderY);
    Shell("xdotool mousemove " + std::to_string(left + 190) + " " + std::to_string(boxY) +
          " click 1 sleep 0.2 key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace BackSpace "
          "BackSpace "
          "type 42.5");
    Shell("xdotool key --clearmodifiers Return");
    std::string log;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until &&
           (log = ReadFile(Log())).find("sample page: ValueBox 42.50") == std::string::npos) {
        std::this_thread::sleep_for(200ms);
    }
    const std::size_t slider = log.rfind("sample page: ValueSlider ");
    ASSERT_NE(slider, std::string::npos) << log;
    const double dragged = std::stod(log.substr(slider + std::strlen("sample page: ValueSlider ")));
    EXPECT_GT(dragged, 65.0) << log;
    EXPECT_LT(dragged, 85.0) << log;
    EXPECT_NE(log.find("sample page: ValueBox 42.50"), std::string::npos) << log;
    // The slider followed the box: the track is filled (blue) up to 42.5 % of
    // its 400 pixels, where the handle sits, and plain grey beyond; the page's
    // list shows the stored values. A screen from before the box's value
    // showed (the handle at 50 or where the drag left it) fails.
    EXPECT_EQ(PollScreen(Png("sample-typed"),
                         [&](const Screen& s) {
                             const auto blue = [&](int x) {
                                 const std::array<int, 3> c = s.At(x, sliderY);
                                 return c[2] >= c[0] + 100;
                             };
                             const std::array<int, 3> empty = s.At(left + 240, sliderY);
                             std::string p;
                             if (!blue(left + 120)) {
                                 p += "the track is not filled at 30 %; ";
                             }
                             if (blue(left + 175)) {
                                 p += "the track is filled at 44 %; ";
                             }
                             if (std::abs(empty[2] - empty[0]) > 10) {
                                 p += "the track is filled at 60 %; ";
                             }
                             // The list's rows, 80 below the box's middle and down.
                             int dark = 0;
                             for (int y = boxY + 80; y < boxY + 200; ++y) {
                                 for (int x = left; x < left + 300; ++x) {
                                     const std::array<int, 3> c = s.At(x, y);
                                     dark += c[0] < 100 && c[1] < 100 && c[2] < 100 ? 1 : 0;
                                 }
                             }
                             if (dark < 20) {
                                 p += "the list shows no stored value; ";
                             }
                             return p;
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A slow stroke shows while the pen is down: with the pen still pressed
// halfway across the page, the screen shows the stroke's first half (and
// nothing beyond where the pen has been); the release adds the second half.
// The mouse's held button shows its stroke the same way.
TEST_F(EndToEndTest, ASlowStrokeShowsBeforeThePenIsLifted) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "live-start");
    ASSERT_TRUE(started.has_value());
    const PageRect page = started->page;
    const Geometry g = started->geometry;
    const int x0 = page.left + page.Width() / 5;
    const int x1 = page.right - page.Width() / 5;
    const int middle = (x0 + x1) / 2;
    ASSERT_EQ(WaitUntilAllPaper(Png("live-ready"), page), "");
    // Paint along row y from x0 to the middle, and none past the middle.
    const auto firstHalf = [&](int y) {
        return [&, y](const Screen& s) {
            std::string p;
            for (int x = x0 + 20; x <= middle - 30; x += 30) {
                if (!PaintedNear(s, x, y)) {
                    p += "no paint at " + std::to_string(x) + " while the pen is down; ";
                }
            }
            for (int x = middle + 40; x < x1; x += 30) {
                if (PaintedNear(s, x, y)) {
                    p += "paint at " + std::to_string(x) + " where the pen has not been; ";
                }
            }
            return p;
        };
    };
    const auto whole = [&](int y) {
        return [&, y](const Screen& s) {
            std::string p;
            for (int x = x0 + 20; x <= x1 - 20; x += 30) {
                if (!PaintedNear(s, x, y)) {
                    p += "no paint at " + std::to_string(x) + " after the release; ";
                }
            }
            return p;
        };
    };

    const int penY = page.top + page.Height() / 3;
    InputScript pen(PenSocket());
    ASSERT_TRUE(pen.Connected()) << "the program's scripted pen socket did not open";
    const auto penAt = [&](const std::string& verb, int x) {
        const std::string pressure = verb == "release" ? "" : " 0.8";
        return pen.Send("pen " + verb + " " + Number(x - g.x) + " " + Number(penY - g.y) + pressure);
    };
    // About 2 px every 10 ms: a slow stroke.
    ASSERT_EQ(penAt("press", x0), "ok");
    for (int x = x0 + 2; x <= middle; x += 2) {
        ASSERT_EQ(penAt("move", x), "ok");
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(PollScreen(Png("pen-down"), firstHalf(penY)), "");
    for (int x = middle + 2; x <= x1; x += 2) {
        ASSERT_EQ(penAt("move", x), "ok");
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(penAt("release", x1), "ok");
    EXPECT_EQ(PollScreen(Png("pen-up"), whole(penY)), "");

    const int mouseY = page.top + page.Height() * 2 / 3;
    std::string drag =
        "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(mouseY) + " mousedown 1";
    for (int x = x0 + 4; x <= middle; x += 4) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(mouseY) + " sleep 0.02";
    }
    Shell(drag);
    EXPECT_EQ(PollScreen(Png("button-down"), firstHalf(mouseY)), "");
    drag.clear();
    for (int x = middle + 4; x <= x1; x += 4) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(mouseY) + " sleep 0.01";
    }
    Shell("xdotool" + drag + " mouseup 1");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("button-up"), whole(mouseY)), "");
    EXPECT_EQ(PollScreen(Png("both"), whole(penY)), "") << "the pen stroke went";
    // Settled, the page draws no more frames until something changes: two
    // readings of the frame count a second apart agree.
    ASSERT_EQ(test::AskUntil(pen, "query ToolBusy", "false"), "false");
    bool still = false;
    std::string counts = pen.Send("query FrameCounts");
    for (int tries = 0; !still && tries < 10; ++tries) {
        std::this_thread::sleep_for(1s);
        const std::string next = pen.Send("query FrameCounts");
        still = next == counts;
        counts = next;
    }
    EXPECT_TRUE(still) << "the idle page kept drawing frames (" << counts << ")";
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// The sample page's number box is our NumberBox: a number beyond the range is
// clamped in the box at once (and stored so), and the Down key spins it one
// step; the slider follows both.
TEST_F(EndToEndTest, TheSamplePageNumberBoxClampsATypedNumberAndSpinsWithTheKeys) {
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_SAMPLE_PAGE", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    Geometry g;
    ASSERT_NO_FATAL_FAILURE(WaitForSamplePage(program, g));
    const int left = g.x + 60;
    const int sliderY = g.y + 80;
    const int boxY = g.y + 132;
    const auto waitForLog = [&](const std::string& line) {
        std::string log;
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until &&
               (log = ReadFile(Log())).find(line) == std::string::npos) {
            std::this_thread::sleep_for(200ms);
        }
        return log.find(line) != std::string::npos;
    };
    Shell("xdotool mousemove " + std::to_string(left + 100) + " " + std::to_string(boxY) +
          " click 1 sleep 0.2 key --clearmodifiers ctrl+a BackSpace type 250");
    Shell("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(waitForLog("sample page: ValueBox 100.00")) << ReadFile(Log());
    Shell("xdotool key --clearmodifiers Down");
    EXPECT_TRUE(waitForLog("sample page: ValueBox 99.00")) << ReadFile(Log());
    // The slider followed: its track is filled nearly to its end.
    EXPECT_EQ(PollScreen(Png("box-spun"),
                         [&](const Screen& s) {
                             const std::array<int, 3> filled = s.At(left + 360, sliderY);
                             return filled[2] >= filled[0] + 100
                                        ? std::string()
                                        : std::string("the track is not filled at 90 %");
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// What a name in a journal folder is, for comparing folders before and after:
// a regular file by its bytes, anything else by its kind (and a link by its target).
std::map<std::string, std::string> EntriesIn(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            entries[name] = "link to " + fs::read_symlink(it->path()).string();
        } else if (fs::is_regular_file(status)) {
            // A huge (sparse) file by its size: its bytes are not read into memory.
            const std::uintmax_t size = fs::file_size(it->path());
            entries[name] = size > (64u << 20) ? "size " + std::to_string(size) : ReadFile(it->path());
        } else {
            entries[name] = "kind " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return entries;
}

// The journal title field of a metadata file (version 10: length, then a
// 4096-byte UTF-16LE field at offset 12) set to an ASCII title.
void SetTitle(std::string& metadata, const std::string& title) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(title.size() * 2);
    for (int i = 0; i < 4; ++i) {
        metadata.at(12 + static_cast<std::size_t>(i)) = static_cast<char>(bytes >> (8 * i));
    }
    std::fill(metadata.begin() + 16, metadata.begin() + 16 + 4096, '\0');
    for (std::size_t i = 0; i < title.size(); ++i) {
        metadata.at(16 + 2 * i) = title[i];
    }
}

// The journal's creation time (int64) in a version 10 metadata file: after the
// title field and seven 32-bit header fields.
constexpr std::size_t kCreatedOffset = 16 + 4096 + 7 * 4;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// CPU time the process has used, in seconds.
double CpuSeconds(pid_t pid) {
    std::istringstream stat(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
    std::string field;
    // The name in parentheses holds no spaces here ("tamborelle").
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class JournalFilesEndToEndTest : public EndToEndTest {
  protected:
    // Where the first session's strokes crossed the page, on the screen: one
    // in the top eighth, one in the bottom eighth of the page.
    int strokeX_ = 0;
    int upperY_ = 0;
    int lowerY_ = 0;

    // A first session: two mouse strokes on the first page, then the close
    // button. The journal folder it saved.
    fs::path PaintAndClose(const std::string& name) {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, name + "-start");
        if (!started) {
            return {};
        }
        const PageRect& page = started->page;
        strokeX_ = (page.left + page.right) / 2;
        upperY_ = page.top + page.Height() / 8;
        lowerY_ = page.top + 7 * page.Height() / 8;
        EXPECT_EQ(WaitUntilAllPaper(Png(name + "-ready"), page), "");
        for (const int y : {upperY_, lowerY_}) {
            MouseDrag(page.left + page.Width() / 5, page.right - page.Width() / 5, y);
        }
        EXPECT_EQ(PollScreen(Png(name + "-strokes"),
                             [&](const Screen& s) {
                                 return PaintedNear(s, strokeX_, upperY_) && PaintedNear(s, strokeX_, lowerY_)
                                            ? ""
                                            : "no paint";
                             }),
                  "");
        EXPECT_TRUE(test::SendCloseRequest(started->window));
        const std::optional<int> code = program.WaitForExit();
        EXPECT_TRUE(code.has_value() && *code == 0) << ReadFile(Log());
        std::vector<fs::path> journals;
        for (const fs::directory_entry& entry : fs::directory_iterator(Data() / "Journals")) {
            journals.push_back(entry.path());
        }
        EXPECT_EQ(journals.size(), 1u);
        return journals.size() == 1 ? journals.front() : fs::path();
    }
};

// A painted journal copied into one journal per kind of damage, each with a
// title of its own, beside an intact copy: every journal is started from in
// one start-up (a FIFO among them blocks nothing), the "Journal Errors"
// message names each damaged journal by its title with the cause in words,
// the intact one is not named, the shown journal's page (the one whose layer
// file is half its size) comes up and no core stays busy afterwards, SIGTERM ends
// the program at once, and every file is as it was.
TEST_F(JournalFilesEndToEndTest, DamagedJournalsOpenWithWhatCanBeReadAndStayAsFound) {
    const fs::path source = PaintAndClose("paint");
    ASSERT_FALSE(source.empty());
    const fs::path journals = source.parent_path();
    // The next start opens the journal the preferences name as the last one
    // open; without them it opens the oldest, which the damaged "half" copy is made.
    fs::remove(journals.parent_path() / "PersistentUserPreferences.xml");
    // The painted layer's file: "<page>_<layer>.raw", the only one (the other pages are blank).
    std::vector<std::string> layerFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.find('_') != std::string::npos && name.ends_with(".raw") && !name.starts_with("temp")) {
            layerFiles.push_back(name);
        }
    }
    ASSERT_EQ(layerFiles.size(), 1u) << "one painted layer expected";
    const std::string layer = layerFiles.front();
    const std::uint64_t size = fs::file_size(source / layer);
    const std::string metadata = ReadFile(source / "JournalMetaData.mta");
    ASSERT_GT(metadata.size(), 4236u + 5288u);
    const fs::path outside = folder_ / "outside";
    WriteBytes(outside, "not a journal's file");
    // 6553600 as "6,553,600".
    const auto grouped = [](std::uint64_t v) {
        const std::string digits = std::to_string(v);
        std::string text;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) {
                text += ',';
            }
            text += digits[i];
        }
        return text;
    };
    const std::string opened = "\" was opened with what could be read: ";

    const struct Case {
        std::string name;
        std::function<void(const fs::path&)> damage;
        std::string expected;  // after the title
    } cases[] = {
        {"missing", [&](const fs::path& f) { fs::remove(f / layer); },
         opened + "the layer file of page 1 is missing"},
        {"empty", [&](const fs::path& f) { fs::resize_file(f / layer, 0); },
         opened + "the layer file of page 1 is empty: its record needs " + grouped(size) + " bytes"},
        {"a byte short", [&](const fs::path& f) { fs::resize_file(f / layer, size - 1); },
         opened + "the layer file of page 1 is shorter than its record: " + grouped(size - 1) + " of " +
             grouped(size) + " bytes"},
        {"half", [&](const fs::path& f) { fs::resize_file(f / layer, size / 2); },
         opened + "the layer file of page 1 is shorter than its record: " + grouped(size / 2) + " of " +
             grouped(size) + " bytes"},
        {"long", [&](const fs::path& f) { fs::resize_file(f / layer, size + 4096); },
         opened + "the layer file of page 1 is longer than its record: " + grouped(size + 4096) + " of " +
             grouped(size) + " bytes"},
        {"a folder",
         [&](const fs::path& f) {
             fs::remove(f / layer);
             fs::create_directory(f / layer);
         },
         opened + "the layer file of page 1 is a folder, not a file"},
        {"a FIFO",
         [&](const fs::path& f) {
             fs::remove(f / layer);
             ASSERT_EQ(::mkfifo((f / layer).c_str(), 0644), 0);
         },
         opened + "the layer file of page 1 is a pipe (FIFO), not a file"},
        {"a link",
         [&](const fs::path& f) {
             fs::remove(f / layer);
             fs::create_symlink(outside, f / layer);
         },
         opened + "the layer file of page 1 is a symbolic link, which is not followed"},
        {"no layers",
         [&](const fs::path& f) {
             // Page 1's layer count (offset 4852 of its record at 4236) set to
             // 0 and its one layer entry (4,652 bytes after the fixed part) cut out.
             std::string bytes = ReadFile(f / "JournalMetaData.mta");
             std::fill(bytes.begin() + 4236 + 4852, bytes.begin() + 4236 + 4856, '\0');
             bytes.erase(4236 + 5288, 4652);
             WriteBytes(f / "JournalMetaData.mta", bytes);
         },
         opened + "page 1 has no layers in its record, but its folder holds 1 layer file: it is shown as its "
                  "layer"},
        {"metadata FIFO",
         [&](const fs::path& f) {
             fs::remove(f / "JournalMetaData.mta");
             ASSERT_EQ(::mkfifo((f / "JournalMetaData.mta").c_str(), 0644), 0);
         },
         "\" could not be opened: its metadata file \"JournalMetaData.mta\" is not a regular file"},
        {"metadata link",
         [&](const fs::path& f) {
             fs::rename(f / "JournalMetaData.mta", folder_ / "outside-metadata");
             fs::create_symlink(folder_ / "outside-metadata", f / "JournalMetaData.mta");
         },
         "\" could not be opened: its metadata file \"JournalMetaData.mta\" is a symbolic link"},
        {"metadata of 3 GB",
         [&](const fs::path& f) { fs::resize_file(f / "JournalMetaData.mta", 3'000'000'000ull); },
         "\" could not be opened: its metadata file \"JournalMetaData.mta\" is larger than a journal's "
         "metadata can be"},
    };
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const fs::path copy = journals / ("damaged-" + std::to_string(i));
        fs::copy(source, copy, fs::copy_options::recursive);
        std::string titled = metadata;
        SetTitle(titled, "Damage " + c.name);
        if (c.name == "half") {
            // The oldest journal is the one shown: its page reads what its short layer holds.
            std::int64_t created = 0;
            std::memcpy(&created, titled.data() + kCreatedOffset, sizeof created);
            created -= 1000;
            std::memcpy(titled.data() + kCreatedOffset, &created, sizeof created);
        }
        WriteBytes(copy / "JournalMetaData.mta", titled);
        c.damage(copy);
        // A journal whose metadata cannot be read is named by its folder.
        const bool refused = c.expected.starts_with("\" could not");
        expected.push_back(refused ? "The journal in \"" + copy.filename().string() + c.expected
                                   : "The journal \"Damage " + c.name + c.expected);
    }
    // A journal folder that is a link is refused as well, and nothing is read through it.
    fs::copy(source, folder_ / "linked-journal", fs::copy_options::recursive);
    fs::create_symlink(folder_ / "linked-journal", journals / "linked");
    expected.push_back("The journal in \"linked\" could not be opened: its folder is a symbolic link");
    expected.push_back("The damaged files are kept as they are until you change their page.");
    std::string intact = metadata;
    SetTitle(intact, "Intact");
    WriteBytes(source / "JournalMetaData.mta", intact);
    const std::map<std::string, std::string> before = EntriesIn(journals);
    const std::map<std::string, std::string> linkedBefore = EntriesIn(folder_ / "linked-journal");

    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "damaged-start");
    ASSERT_TRUE(started.has_value());
    ASSERT_TRUE(WaitForLog(program, "tamborelle: Journal Errors: ")) << ReadFile(Log());
    std::this_thread::sleep_for(2s);
    Screenshot(Png("damaged-message"));
    const std::string log = ReadFile(Log());
    for (const std::string& sentence : expected) {
        EXPECT_NE(log.find(sentence), std::string::npos) << "not in the message: " << sentence << "\n" << log;
    }
    EXPECT_EQ(log.find("\"Intact\""), std::string::npos) << log;

    // Idle afterwards: no thread spins on a page that cannot load.
    const double cpuBefore = CpuSeconds(program.Pid());
    std::this_thread::sleep_for(5s);
    const double cores = (CpuSeconds(program.Pid()) - cpuBefore) / 5.0;
    EXPECT_LT(cores, 0.9) << "the program kept " << cores << " cores busy";

    // The page shown is the one whose layer file holds only the top half of its
    // rows: the upper stroke (above the message) is there, the lower one went
    // with the missing rows, and nothing else is drawn in their place.
    EXPECT_EQ(PollScreen(Png("damaged-page"),
                         [&](const Screen& s) {
                             std::string p = PaintedNear(s, strokeX_, upperY_) ? "" : "no upper stroke; ";
                             return p +
                                    (PaintedNear(s, strokeX_, lowerY_) ? "the lower stroke is there" : "");
                         }),
              "");

    const auto signalled = std::chrono::steady_clock::now();
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value()) << "SIGTERM did not end the program";
    EXPECT_EQ(*code, 0) << ReadFile(Log());
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 60s);
    const std::map<std::string, std::string> after = EntriesIn(journals);
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name << " was changed";
    }
    for (const auto& [name, bytes] : after) {
        EXPECT_TRUE(before.count(name) == 1) << name << " was added";
    }
    EXPECT_EQ(EntriesIn(folder_ / "linked-journal"), linkedBefore);
    EXPECT_EQ(ReadFile(outside), "not a journal's file");
}

// Links planted at the temporary names a save writes (the page's layer and
// composite, the metadata's, the window placement's) point outside the data
// folder: a session that paints and closes writes its files in their place and
// leaves every outside file as it was.
TEST_F(JournalFilesEndToEndTest, LinksAtTemporaryNamesLeaveOutsideFilesUntouched) {
    const fs::path journal = PaintAndClose("first");
    ASSERT_FALSE(journal.empty());
    std::vector<fs::path> temporaryNames = {journal / "JournalMetaDataTemp.mta",
                                            Data() / "tempWindowPlacement.xml", Data() / "BrushesB.azb"};
    for (const fs::directory_entry& entry : fs::directory_iterator(journal)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".raw") || name.ends_with(".udo")) {
            temporaryNames.push_back(journal / ("temp" + name));
        }
    }
    ASSERT_GE(temporaryNames.size(), 5u) << "the first session saved no page files";
    std::vector<fs::path> outsides;
    for (std::size_t i = 0; i < temporaryNames.size(); ++i) {
        outsides.push_back(folder_ / ("outside-" + std::to_string(i)));
        WriteBytes(outsides.back(), "outside " + std::to_string(i));
        fs::create_symlink(outsides.back(), temporaryNames[i]);
    }
    const auto secondStart = fs::file_time_type::clock::now();
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "second-start");
        ASSERT_TRUE(started.has_value());
        const PageRect& page = started->page;
        ASSERT_EQ(test::WaitUntilNoSpinner(Png("second-ready"), page), "");
        const int y = page.top + page.Height() / 2;
        MouseDrag(page.left + page.Width() / 5, page.right - page.Width() / 5, y);
        EXPECT_EQ(PollScreen(Png("second-stroke"),
                             [&](const Screen& s) {
                                 return PaintedNear(s, (page.left + page.right) / 2, y) ? "" : "no paint";
                             }),
                  "");
        ASSERT_TRUE(test::SendCloseRequest(started->window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    }
    for (std::size_t i = 0; i < outsides.size(); ++i) {
        EXPECT_EQ(ReadFile(outsides[i]), "outside " + std::to_string(i)) << temporaryNames[i];
    }
    // The files the save wrote are files of the data folder, never links.
    bool written = false;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Data())) {
        if (entry.is_regular_file() && !fs::is_symlink(entry.symlink_status()) &&
            entry.last_write_time() >= secondStart) {
            written = true;
        }
    }
    EXPECT_TRUE(written) << "the second session saved nothing";
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(journal / "JournalMetaData.mta")));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Data() / "WindowPlacement.xml")));
}

// A window placement saved as 32768 x 32768 (inside the accepted range) opens
// a window that fits the screen, and the program runs and ends cleanly.
TEST_F(EndToEndTest, AHugeSavedWindowPlacementIsClampedToTheScreen) {
    fs::create_directories(Data());
    WriteBytes(Data() / "WindowPlacement.xml",
               "<?xml version=\"1.0\"?>\n<WindowPlacement X=\"0\" Y=\"0\" Width=\"32768\" Height=\"32768\" "
               "FullScreen=\"false\"/>\n");
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "clamped");
    ASSERT_TRUE(started.has_value());
    // The X server's screen (xvfb-run's 1600 x 1000).
    EXPECT_LE(started->geometry.width, 1600);
    EXPECT_LE(started->geometry.height, 1000);
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// A page opened through the Gopher from a pool thread, as an import's work
// asks for the busy screen or a popup: the test's page in the layers editor's
// host (320 x 600 declared) appears at the window's right edge, centred
// vertically; it follows the window when it is resized, and Escape closes it.
TEST_F(EndToEndTest, APoolThreadsPopupFollowsTheWindowAndEscape) {
    const fs::path pageQml = folder_ / "TestPopupPage.qml";
    WriteBytes(pageQml,
               "import QtQuick\nRectangle { required property QtObject page; width: 320; height: 600; "
               "color: \"#20c040\" }\n");
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_TEST_POPUP_PAGE", pageQml.string());
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "popup-before");
    ASSERT_TRUE(started.has_value());
    constexpr std::array<int, 3> kGreen = {32, 192, 64};
    // The popup's columns: green just inside its left edge, none just outside it.
    const auto placedAt = [&](const Geometry& g) {
        return [&, g](const Screen& s) {
            const int left = g.x + g.width - 320;
            const int middle = g.y + g.height / 2;
            std::string p;
            if (!Near(s.At(left + 4, middle), kGreen, 8) ||
                !Near(s.At(g.x + g.width - 4, middle), kGreen, 8)) {
                p += "the page is not at W - w; ";
            }
            if (Near(s.At(left - 4, middle), kGreen, 8)) {
                p += "green left of W - w; ";
            }
            if (!Near(s.At(left + 4, g.y + g.height / 2 - 296), kGreen, 8) ||
                Near(s.At(left + 4, g.y + g.height / 2 - 304), kGreen, 8)) {
                p += "the page is not centred vertically; ";
            }
            return p;
        };
    };
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    EXPECT_EQ(script.Send("gopher ShowLayersEditorPopup"), "ok");
    EXPECT_EQ(PollScreen(Png("popup-open"), placedAt(started->geometry)), "") << ReadFile(Log());

    Shell("xdotool windowsize --sync " + started->window + " 1000 760");
    const Geometry resized = test::WindowGeometry(started->window);
    ASSERT_EQ(resized.width, 1000);
    EXPECT_EQ(PollScreen(Png("popup-resized"), placedAt(resized)), "") << ReadFile(Log());

    Key(started->window, "Escape");
    EXPECT_EQ(PollScreen(Png("popup-closed"),
                         [&](const Screen& s) {
                             return Near(
                                        s.At(resized.x + resized.width - 160, resized.y + resized.height / 2),
                                        kGreen, 8)
                                        ? std::string("the popup is still open")
                                        : std::string();
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// The layers editor in the running program: asked for from a pool thread (as
// the layers icon will), it opens narrow at the window's right edge over the
// one layer of a new journal; its add button adds a layer, a stroke lands on
// it, its row's eye hides the stroke, Ctrl+Z shows it again (closing the
// editor), the eye hides it and shows it again, Ctrl+E merges it
// down into one layer, F7 closes the editor and Ctrl+Z takes the merge back;
// opened again, and again, its rows work each time.
TEST_F(EndToEndTest, TheLayersEditorAddsHidesAndMergesDownALayer) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "layers-start");
    ASSERT_TRUE(started.has_value());
    const Geometry& g = started->geometry;
    const PageRect& page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("layers-ready"), page), "");
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    const auto layerCount = [&] { return script.Send("query LayerCount"); };
    // A click or key while the stroke is still being finished goes nowhere:
    // each waits until the program says no tool is at work.
    const auto idle = [&] { return test::AskUntil(script, "query ToolBusy", "false") == "false"; };
    ASSERT_EQ(layerCount(), "1");

    // The narrow editor: 120 wide at the right edge, 0.7 of the window high, centred.
    const int left = g.x + g.width - 120;
    const int top = g.y + g.height / 2 - static_cast<int>(0.35 * g.height);
    const auto click = [](int x, int y) {
        Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    };
    // The editor's pane below its rows, just inside its left edge and not outside it.
    constexpr std::array<int, 3> kPane = {239, 239, 239};
    const auto paneAt = [&](const Screen& s, int x) { return Near(s.At(x, top + 300), kPane, 6); };
    const auto editorShown = [&](const Screen& s) {
        return paneAt(s, left + 4) && paneAt(s, left + 116) && !paneAt(s, left - 6)
                   ? std::string()
                   : std::string("the editor is not at the right edge");
    };
    EXPECT_EQ(script.Send("gopher ShowLayersEditorPopup"), "ok");
    ASSERT_EQ(PollScreen(Png("layers-open"), editorShown), "") << ReadFile(Log());

    click(left + 20, top + 20);  // the narrow add button, first in the command panel
    for (int i = 0; i < 50 && layerCount() != "2"; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(layerCount(), "2") << ReadFile(Log());

    // A press on the page would close the editor unpainted: Escape closes it,
    // the stroke lands on the new layer, F7 opens the editor again.
    ASSERT_TRUE(idle());
    Key(started->window, "Escape");
    ASSERT_EQ(test::AskUntil(script, "query open LayersEditorPopupHost", "false"), "false");
    const int strokeY = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 10;
    const int x1 = std::min(page.right - page.Width() / 10, left - 60);
    MouseDrag(x0, x1, strokeY);
    const auto strokeShown = [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, strokeY); };
    const auto strokeGone = [&](const Screen& s) {
        return PaintedNear(s, (x0 + x1) / 2, strokeY) ? std::string("the stroke still shows") : std::string();
    };
    ASSERT_EQ(PollScreen(Png("layers-stroke"), strokeShown), "");
    ASSERT_TRUE(idle());
    Key(started->window, "F7");
    ASSERT_EQ(PollScreen(Png("layers-reopened"), editorShown), "") << ReadFile(Log());

    // The new layer is the list's first row; its eye is the row's first button.
    const int eyeX = left + 17;
    const int eyeY = top + 62;
    ASSERT_TRUE(idle());
    click(eyeX, eyeY);
    EXPECT_EQ(PollScreen(Png("layers-hidden"), strokeGone), "");
    // Ctrl+Z takes the hiding back: the editor closes, the stroke shows, and
    // the editor opened again shows the layer visible (its eye hides it anew).
    ASSERT_TRUE(idle());
    Key(started->window, "ctrl+z");
    EXPECT_EQ(PollScreen(Png("layers-hiding-undone"),
                         [&](const Screen& s) {
                             const std::string shown = strokeShown(s);
                             return !shown.empty()         ? shown
                                    : paneAt(s, left + 60) ? std::string("the editor is still open")
                                                           : std::string();
                         }),
              "");
    EXPECT_EQ(layerCount(), "2");
    ASSERT_TRUE(idle());
    Key(started->window, "F7");
    ASSERT_EQ(PollScreen(Png("layers-after-undo"), editorShown), "") << ReadFile(Log());
    ASSERT_TRUE(idle());
    click(eyeX, eyeY);
    EXPECT_EQ(PollScreen(Png("layers-hidden-again"), strokeGone), "");
    ASSERT_TRUE(idle());
    click(eyeX, eyeY);
    EXPECT_EQ(PollScreen(Png("layers-shown-again"), strokeShown), "");

    // The row's options: its opacity slider pressed and let go leaves the
    // stroke paler, Ctrl+Z (closing the editor) makes it whole again.
    // How dark the stroke is: the mean over its length of each column's
    // darkest pixel, as the distance from the paper.
    const auto depth = [&](const Screen& s) {
        int sum = 0, columns = 0;
        for (int x = x0 + 20; x <= x1 - 20; x += 15, ++columns) {
            int most = 0;
            for (int dy = -3; dy <= 3; ++dy) {
                const std::array<int, 3> c = s.At(x, strokeY + dy);
                most = std::max(most, (3 * 255 - c[0] - c[1] - c[2]) / 3);
            }
            sum += most;
        }
        return columns > 0 ? sum / columns : 0;
    };
    const int whole = depth(SettledScreenshot(Png("layers-opacity-before"), page));
    ASSERT_GT(whole, 100) << "the stroke is too pale to see its opacity";
    const auto depthWithin = [&](double low, double high) {
        return [&, low, high](const Screen& s) {
            const int d = depth(s);
            return d >= low * whole && d <= high * whole
                       ? std::string()
                       : "the stroke's depth is " + std::to_string(d) + " of " + std::to_string(whole);
        };
    };
    ASSERT_TRUE(idle());
    const std::optional<Geometry> options = test::ShownItemRect(script, g, "OptionsButton");
    ASSERT_TRUE(options.has_value());
    click(options->x + options->width / 2, options->y + options->height / 2);
    const std::optional<Geometry> slider = test::ShownItemRect(script, g, "FlyoutOpacitySlider");
    ASSERT_TRUE(slider.has_value()) << "the row's options did not open";
    // The flyout opens rightwards from the narrow row and the window's edge
    // cuts it: the press lands at 40% or, short of it, just inside the edge.
    click(std::min(slider->x + slider->width * 2 / 5, g.x + g.width - 8), slider->y + slider->height / 2);
    EXPECT_EQ(PollScreen(Png("layers-opacity-lowered"), depthWithin(0.0, 0.75)), "");
    ASSERT_TRUE(idle());
    Key(started->window, "ctrl+z");
    EXPECT_EQ(test::AskUntil(script, "query open LayersEditorPopupHost", "false"), "false");
    EXPECT_EQ(PollScreen(Png("layers-opacity-undone"), depthWithin(0.9, 1.1)), "");
    ASSERT_TRUE(idle());
    Key(started->window, "F7");
    ASSERT_EQ(PollScreen(Png("layers-after-opacity"), editorShown), "") << ReadFile(Log());

    ASSERT_TRUE(idle());
    Key(started->window, "ctrl+e");
    for (int i = 0; i < 50 && layerCount() != "1"; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(layerCount(), "1") << "Ctrl+E did not merge down";
    EXPECT_EQ(PollScreen(Png("layers-merged"), strokeShown), "");

    ASSERT_TRUE(idle());
    Key(started->window, "F7");
    EXPECT_EQ(PollScreen(Png("layers-closed"),
                         [&](const Screen& s) {
                             return paneAt(s, left + 60) ? std::string("the editor is still open")
                                                         : std::string();
                         }),
              "");
    ASSERT_TRUE(idle());
    Key(started->window, "ctrl+z");
    for (int i = 0; i < 50 && layerCount() != "2"; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(layerCount(), "2") << "Ctrl+Z did not take the merge back";
    EXPECT_EQ(PollScreen(Png("layers-unmerged"), strokeShown), "");

    // Opened again by F7 (twice), the editor lists its rows and works: the
    // top row's eye hides the stroke's layer and shows it, the add button adds.
    for (int opening = 2; opening <= 3; ++opening) {
        const std::string name = "layers-reopened-" + std::to_string(opening);
        ASSERT_TRUE(idle());
        Key(started->window, "F7");
        ASSERT_EQ(PollScreen(Png(name), editorShown), "") << ReadFile(Log());
        ASSERT_TRUE(idle());
        click(eyeX, eyeY);
        EXPECT_EQ(PollScreen(Png(name + "-hidden"), strokeGone), "");
        ASSERT_TRUE(idle());
        click(eyeX, eyeY);
        EXPECT_EQ(PollScreen(Png(name + "-shown"), strokeShown), "");
        ASSERT_TRUE(idle());
        Key(started->window, "F7");
        EXPECT_EQ(PollScreen(Png(name + "-closed"),
                             [&](const Screen& s) {
                                 return paneAt(s, left + 60) ? std::string("the editor is still open")
                                                             : std::string();
                             }),
                  "");
    }
    ASSERT_TRUE(idle());
    Key(started->window, "F7");
    ASSERT_EQ(PollScreen(Png("layers-reopened-4"), editorShown), "");
    click(left + 20, top + 20);
    for (int i = 0; i < 50 && layerCount() != "3"; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(layerCount(), "3") << "the reopened editor's add button added nothing";
    EXPECT_EQ(ReadFile(Log()).find("Cannot read property"), std::string::npos) << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// Every journal's header as the independent metadata reader finds it: name,
// width, height, DPI, cover and its first page's paper, one journal a line.
std::string SavedJournalHeaders(const fs::path& data) {
    std::string all;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "Journals", error)) {
        if (entry.is_directory()) {
            all += Shell(
                "python3 " +
                test::ShellQuote(std::string(TAMBORELLE_SOURCE_DIR) + "/tools/read-journal-metadata.py") +
                " " + test::ShellQuote((entry.path() / "JournalMetaData.mta").string()) +
                " | python3 -c 'import json, sys; j = json.load(sys.stdin); "
                "print(j[\"name\"], j[\"width\"], j[\"height\"], j[\"dpi\"], j[\"cover\"], "
                "j[\"pages\"][0][\"papers\"][0] if j[\"pages\"] else \"\", sep=\"|\")' "
                "2>/dev/null");
        }
    }
    return all;
}

// A click, then the pointer out of the window (no hover left behind).
void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    test::PointerAway();
}

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
          " sleep 0.2 click 1 sleep 0.3");
}

// The mean colour of a square of the screen.
std::array<int, 3> MeanColour(const Screen& s, int cx, int cy, int half) {
    std::array<long, 3> sum{};
    long n = 0;
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) {
            const std::array<int, 3> c = s.At(x, y);
            for (int i = 0; i < 3; ++i) {
                sum[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)];
            }
            ++n;
        }
    }
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// From the journals view: the new-journal command opens the popup; a typed
// name, the A4 portrait size and the fifth cover make the journal, which the
// navigator then shows with that cover; F8 opens its information, where a
// typed name renames it. The saved journal holds all of it.
TEST_F(EndToEndTest, ANewJournalFromTheJournalsViewIsMadeAsChosenAndRenamed) {
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "new-journal-start");
    ASSERT_TRUE(started.has_value());
    const Geometry& g = started->geometry;
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    EXPECT_EQ(script.Send("gopher ShowJournalsView"), "ok");
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(script.Send("gopher RequestNewJournal"), "ok");
    // The popup (400 x 600) centred in the window.
    const int px = g.x + g.width / 2 - 200;
    const int py = g.y + g.height / 2 - 300;
    constexpr std::array<int, 3> kPane = {239, 239, 239};
    ASSERT_EQ(PollScreen(Png("new-journal-open"),
                         [&](const Screen& s) {
                             return Near(s.At(px + 6, py + 300), kPane, 6) &&
                                            Near(s.At(px + 394, py + 594), kPane, 6)
                                        ? std::string()
                                        : std::string("the new-journal popup is not shown");
                         }),
              "")
        << ReadFile(Log());
    // The name box (its middle 118 below the popup's top), the size box (206),
    // the cover button (322, right of the cover's picture), Create (468).
    ClickAt(px + 200, py + 118);
    Shell("xdotool type --delay 40 'Harbour sketches'");
    // Tab to the size box; each Down there takes the next size: A4 portrait is the 23rd.
    std::string keys = "Tab";
    for (int i = 0; i < 23; ++i) {
        keys += " Down";
    }
    Shell("xdotool key --delay 80 " + keys);
    ClickAt(px + 232, py + 322);
    // The chooser covers the popup; its rows are 60 pixels high from 29 below its
    // top: the fifth cover's row.
    ASSERT_EQ(PollScreen(Png("new-journal-chooser"),
                         [&](const Screen& s) {
                             return Near(s.At(px + 300, py + 468), kPane, 6)
                                        ? std::string()
                                        : std::string("the chooser does not cover the Create button");
                         }),
              "");
    ClickAt(px + 150, py + 29 + 4 * 60);
    std::this_thread::sleep_for(500ms);
    test::Screenshot(Png("new-journal-chosen"));
    // Create (the chooser has closed, the popup shows the fifth cover).
    ClickAt(px + 80, py + 468);
    // The new journal is the current one and opens on its first page; back in
    // the journals view the navigator shows its book in the middle, in the
    // fifth cover's leather (a darker, redder brown than the first cover's),
    // with the first journal's book left of it.
    std::this_thread::sleep_for(4s);
    EXPECT_EQ(script.Send("gopher ShowJournalsView"), "ok");
    const int bookX = g.x + 640;
    const int firstX = g.x + 236;
    const int bookY = g.y + 400;
    constexpr std::array<int, 3> kFirstCover = {110, 68, 40};
    constexpr std::array<int, 3> kFifthCover = {90, 50, 36};
    const auto distance = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    EXPECT_EQ(PollScreen(Png("new-journal-navigator"),
                         [&](const Screen& s) {
                             const std::array<int, 3> book = MeanColour(s, bookX, bookY, 60);
                             const std::array<int, 3> first = MeanColour(s, firstX, bookY, 60);
                             return distance(book, kFifthCover) < 20 && distance(first, kFirstCover) < 20
                                        ? std::string()
                                        : "the new book's cover " + std::to_string(book[0]) + "," +
                                              std::to_string(book[1]) + "," + std::to_string(book[2]) +
                                              " beside " + std::to_string(first[0]) + "," +
                                              std::to_string(first[1]) + "," + std::to_string(first[2]);
                         }),
              "");
    // F8 shows the current (the new) journal's information, where a typed
    // name renames it.
    Key(started->window, "F8");
    const int ix = g.x + 817;
    const int iy = g.y + 100;
    ASSERT_EQ(PollScreen(Png("new-journal-info"),
                         [&](const Screen& s) {
                             return Near(s.At(ix + 6, iy + 590), kPane, 6)
                                        ? std::string()
                                        : std::string("no journal information");
                         }),
              "");
    ClickAt(ix + 200, iy + 82);
    Shell("xdotool key --clearmodifiers ctrl+a sleep 0.2 type --delay 40 'Harbour book'");
    std::this_thread::sleep_for(1s);
    test::Screenshot(Png("new-journal-renamed"));
    // The first paper of its list becomes the paper of the journal's blank
    // page (the first journal's keeps the paper both started with).
    const std::optional<test::Geometry> papers = test::ShownItemRect(script, g, "PaperListView");
    ASSERT_TRUE(papers.has_value());
    ClickAt(papers->x + papers->width / 2, papers->y + 16);
    EXPECT_TRUE(WaitForLog(program, "journal information: the paper went to 10 of 10 page(s)"))
        << ReadFile(Log());
    test::Screenshot(Png("new-journal-paper"));
    // Escape closes it; a tap on the book opens it, and there F8 shows the
    // page's information (400 x 300, centred).
    Key(started->window, "Escape");
    std::this_thread::sleep_for(1s);
    // A busy program drops the tap (the renamed journal is still being
    // written, under load for seconds): tap again until the pages view shows.
    std::string position;
    for (int tap = 0; tap < 3 && position.rfind("2 ", 0) != 0; ++tap) {
        ClickAt(g.x + g.width / 2, bookY);
        for (int i = 0; i < 80 && position.rfind("2 ", 0) != 0; ++i) {
            std::this_thread::sleep_for(250ms);
            position = script.Send("query PagePosition");
        }
    }
    ASSERT_EQ(position.rfind("2 ", 0), 0u) << position;
    const auto pageInfo = [&](const Screen& s) {
        const int left = g.x + g.width / 2 - 200;
        const int top = g.y + g.height / 2 - 150;
        return Near(s.At(left + 6, top + 290), kPane, 6) && !Near(s.At(left - 6, top + 290), kPane, 6)
                   ? std::string()
                   : std::string("no page information");
    };
    // F8 comes again only when the first press showed nothing for a while
    // (a second press while the popup shows would close it).
    std::string shown;
    for (int press = 0; press < 2; ++press) {
        Key(started->window, "F8");
        shown = PollScreen(Png("new-journal-page-info"), pageInfo, 20s);
        if (shown.empty()) {
            break;
        }
    }
    EXPECT_EQ(shown, "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value()) << "ended by signal " << program.TerminatingSignal() << "; "
                                  << ReadFile(Log());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
    // name|width|height|DPI|cover of each saved journal.
    const std::string saved = SavedJournalHeaders(Data());
    const std::size_t made = saved.find("Harbour book|2480|3508|300|5|");
    ASSERT_NE(made, std::string::npos) << saved;
    EXPECT_EQ(saved.find("Harbour sketches"), std::string::npos) << saved;
    // name|...|cover|paper: the paper is the last field of each line.
    std::vector<std::string> pagePapers;
    std::istringstream lines(saved);
    for (std::string line; std::getline(lines, line);) {
        pagePapers.push_back(line.substr(line.rfind('|') + 1));
    }
    ASSERT_EQ(pagePapers.size(), 2u) << saved;
    EXPECT_NE(pagePapers[0], pagePapers[1]) << "the chosen paper is the new journal's page's: " << saved;
}

// A device whose figures fail the GPU check (feature level 9.3, exactly
// 500,000,000 bytes of video memory: the check wants more) shows the
// insufficient-hardware notice with both values instead of the canvas, and
// leaves the picture waiting in "FilesToImport" where it is.
TEST_F(EndToEndTest, TheGPUGateShowsTheHardwareNoticeWithBothValues) {
    // A picture waiting to be imported stays where it is: only a passed gate imports.
    fs::create_directories(Data() / "FilesToImport");
    WriteSolidBmp(Data() / "FilesToImport" / "waiting.bmp", 40, 30, {200, 30, 30});
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_TEST_GPU", "0x9300 500000000");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    constexpr std::array<int, 3> kPanel = {32, 32, 32};
    constexpr std::array<int, 3> kPane = {255, 255, 255};
    EXPECT_EQ(PollScreen(Png("gpu-notice"),
                         [&](const Screen& s) {
                             std::string p;
                             if (!Near(s.At(g.x + 10, g.y + 10), kPanel)) {
                                 p += "no dark panel; ";
                             }
                             // The notice page's pane, 720 x 420 in the middle, left of its text.
                             if (!Near(s.At(g.x + g.width / 2 - 352, g.y + g.height / 2 + 200), kPane, 6)) {
                                 p += "no notice page; ";
                             }
                             return p;
                         }),
              "");
    EXPECT_NE(ReadFile(Log()).find("feature level 9.3, video memory 477 MB"), std::string::npos)
        << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(fs::exists(Data() / "FilesToImport" / "waiting.bmp"));
}

// The palettes of the journals and pages views, from a start in the journals
// view (where the last session ended): the journal palette's information and
// export icons answer, a click on the cover opens the journal in the pages
// view, whose palette adds a page (saved: the journal then has eleven), goes
// back to the covers, and after the journal is opened again enters page
// editing; hovering each icon shows its tool tip above it.
TEST_F(EndToEndTest, TheJournalAndPagePalettesLeadFromTheCoversToAPageAndIntoEditing) {
    ASSERT_NO_FATAL_FAILURE(LeaveInTheJournalsView("palettes-first"));

    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);

    // At 96 DPI: cells of 6 mm with 2 mm gaps, the row centred across the window.
    constexpr double kMm = 96.0 / 25.4;
    const double pitch = 8.0 * kMm;
    const double gap = 2.0 * kMm;
    const auto iconX = [&](int count, int i) {
        const double left = g.x + g.width / 2.0 - (count * pitch + gap) / 2.0;
        return static_cast<int>(std::lround(left + gap + 3.0 * kMm + i * pitch));
    };
    const auto white = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    // A row of count icons centred on row y: white strokes in every cell on
    // a dark backdrop between them.
    const auto paletteAt = [&](int count, int y) {
        return [&, count, y](const Screen& s) {
            std::string problems;
            for (int i = 0; i < count; ++i) {
                int strokes = 0;
                for (int dy = -10; dy <= 10; ++dy) {
                    for (int dx = -10; dx <= 10; ++dx) {
                        strokes += white(s.At(iconX(count, i) + dx, y + dy)) ? 1 : 0;
                    }
                }
                if (strokes < 15) {
                    problems +=
                        "icon " + std::to_string(i) + " shows " + std::to_string(strokes) + " white pixels; ";
                }
            }
            const std::array<int, 3> between = s.At(static_cast<int>(iconX(count, 0) + pitch / 2.0), y);
            if (between[0] > 45 || between[1] > 45 || between[2] > 45) {
                problems += "no dark backdrop between the first icons; ";
            }
            return problems;
        };
    };
    const int journalRow = static_cast<int>(std::lround(g.y + 0.75 * g.height + 100.0));
    // The journal's cover (brown leather) in the middle, the palette below it.
    ASSERT_EQ(PollScreen(
                  Png("palettes-journals"),
                  [&](const Screen& s) {
                      const std::array<int, 3> c = s.At(g.x + g.width / 2, g.y + g.height / 2);
                      return c[0] > c[2] + 30 ? paletteAt(5, journalRow)(s) : std::string("no cover");
                  },
                  test::kStartupLimit),
              "")
        << ReadFile(Log());

    // Resting on an icon: the tool tip's light grey box with dark text above it.
    const auto toolTipAbove = [&](int x, int y, const std::string& name) {
        Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 mousemove " +
              std::to_string(x + 1) + " " + std::to_string(y) + " 2>/dev/null");
        const std::string problems = PollScreen(Png("palettes-tip-" + name), [&](const Screen& s) {
            int box = 0;
            int dark = 0;
            for (int yy = y - 50; yy <= y - 8; ++yy) {
                for (int xx = x - 80; xx <= x + 80; ++xx) {
                    const std::array<int, 3> c = s.At(xx, yy);
                    box += Near(c, {242, 242, 242}, 3) ? 1 : 0;
                    dark += c[0] < 80 && c[1] < 80 && c[2] < 80 ? 1 : 0;
                }
            }
            return box > 300 && dark > 20 ? std::string()
                                          : "no tool tip (" + std::to_string(box) + " box, " +
                                                std::to_string(dark) + " dark pixels)";
        });
        test::PointerAway();
        return problems;
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(toolTipAbove(iconX(5, i), journalRow, "journal-" + std::to_string(i)), "") << "icon " << i;
    }
    // Information shows the journal's information popup at the window's
    // right (Escape closes it); export opens the save dialog, which Escape
    // closes with nothing written.
    Click(iconX(5, 1), journalRow);
    constexpr std::array<int, 3> kPane = {239, 239, 239};
    EXPECT_EQ(PollScreen(Png("palettes-journal-info"),
                         [&](const Screen& s) {
                             return Near(s.At(g.x + 823, g.y + 690), kPane, 6)
                                        ? std::string()
                                        : std::string("no journal information");
                         }),
              "");
    Key(*window, "Escape");
    std::this_thread::sleep_for(1s);
    Click(iconX(5, 4), journalRow);
    EXPECT_TRUE(WaitForLog(program, "QtFilePicker: the file dialog is open"));
    Key(*window, "Escape");
    EXPECT_TRUE(WaitForLog(program, "QtFilePicker: nothing was picked"));

    // The page palette sits midway between the open page's bottom and the
    // window's: the page is the white run down the window's middle.
    const auto pageRow = [&](const Screen& s) -> std::optional<int> {
        const int x = g.x + g.width / 2;
        int y = g.y + g.height / 2;
        if (!white(s.At(x, y))) {
            return std::nullopt;
        }
        while (y < g.y + g.height - 1 && white(s.At(x, y))) {
            ++y;
        }
        return (y + g.y + g.height) / 2;
    };
    int pagesRow = 0;
    const auto openJournal = [&](const std::string& name) {
        Click(g.x + g.width / 2, g.y + g.height / 2);
        return PollScreen(Png(name), [&](const Screen& s) {
            const std::optional<int> row = pageRow(s);
            if (!row) {
                return std::string("no open page in the window's middle");
            }
            pagesRow = *row;
            return paletteAt(9, *row)(s);
        });
    };
    ASSERT_EQ(openJournal("palettes-pages"), "");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(toolTipAbove(iconX(9, i), pagesRow, "page-" + std::to_string(i)), "") << "icon " << i;
    }
    // A new page, then back to the covers.
    Click(iconX(9, 0), pagesRow);
    std::this_thread::sleep_for(2s);
    Click(iconX(9, 7), pagesRow);
    EXPECT_EQ(PollScreen(Png("palettes-back"), paletteAt(5, journalRow)), "");
    // Into the journal again, and into page editing with the last icon: the
    // app bar's strip at the window's bottom (4 mm right of the centre, in the
    // gap between the marker's and the pen's buttons), the page palette gone.
    ASSERT_EQ(openJournal("palettes-pages-again"), "");
    Click(iconX(9, 8), pagesRow);
    EXPECT_EQ(PollScreen(Png("palettes-editing"),
                         [&](const Screen& s) {
                             const std::array<int, 3> strip =
                                 s.At(g.x + g.width / 2 + static_cast<int>(4.0 * kMm), g.y + g.height - 6);
                             std::string problems;
                             if (white(strip) || strip[0] < 60 || strip[0] > 140) {
                                 problems += "no app bar strip; ";
                             }
                             if (paletteAt(9, pagesRow)(s).empty()) {
                                 problems += "the page palette still shows; ";
                             }
                             return problems;
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    // The added page was saved with the journal.
    std::string metadata;
    for (const fs::directory_entry& entry : fs::directory_iterator(Data() / "Journals")) {
        metadata = (entry.path() / "JournalMetaData.mta").string();
    }
    const std::string read = Shell("python3 " + std::string(TAMBORELLE_SOURCE_DIR) +
                                   "/tools/read-journal-metadata.py " + test::ShellQuote(metadata));
    EXPECT_NE(read.find("\"pageCount\": 11"), std::string::npos) << read;
}

// A notice posted from a pool thread, with no notification server on the
// desktop (no session bus at all): the window's strip at its foot shows it
// for a few seconds and it goes again; stderr has both lines as written.
TEST_F(EndToEndTest, WithoutANotificationServerANoticeShowsInTheWindowsStrip) {
    ProgramOptions options = Options();
    options.unset.push_back("DBUS_SESSION_BUS_ADDRESS");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "toast-before");
    ASSERT_TRUE(started.has_value());
    const Geometry& g = started->geometry;
    const int stripY = g.y + g.height - 24 - 6;
    const int stripX = g.x + g.width / 2;
    constexpr std::array<int, 3> kStrip = {30, 58, 95};
    const auto stripShown = [&](const Screen& s) {
        std::string p;
        for (const int x : {stripX - 100, stripX, stripX + 100}) {
            if (!Near(s.At(x, stripY), kStrip)) {
                p += "no strip at " + std::to_string(x) + "; ";
            }
        }
        return p;
    };
    ASSERT_NE(stripShown(Screenshot(Png("toast-none"))), "") << "a strip shows before any notice";
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    EXPECT_EQ(script.Send("toast Success|Tom & Jerry <1>.png imported"), "ok");
    EXPECT_EQ(PollScreen(Png("toast-strip"), stripShown), "") << ReadFile(Log());
    EXPECT_NE(ReadFile(Log()).find("tamborelle: Success: Tom & Jerry <1>.png imported"), std::string::npos)
        << ReadFile(Log());
    EXPECT_EQ(PollScreen(Png("toast-gone"),
                         [&](const Screen& s) {
                             return stripShown(s).empty() ? std::string("the strip is still there")
                                                          : std::string();
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// The journals on disk, by folder name.
std::vector<std::string> JournalFolders(const fs::path& data) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(data / "Journals", error); !error && it != fs::end(it);
         it.increment(error)) {
        if (it->is_directory()) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The viewer asks to delete the current journal: the modal confirmation
// dims the page behind it, its Delete button held back until the tick is set
// with the mouse; Escape closes it and deletes nothing; asked again, the tick
// is unset again (a click on Delete does nothing) until it is set; then
// Delete deletes the journal. (The dialog's controls are
// found by their place from the window's centre, as this machine's fonts lay
// them out; the screenshots show them.)
TEST_F(EndToEndTest, DeletingAJournalAsksWithTheTick) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "delete-before");
    ASSERT_TRUE(started.has_value());
    const PageRect& page = started->page;
    // Wait for the first save, so the journal is on disk.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (JournalFolders(Data()).empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(500ms);
    }
    const std::vector<std::string> before = JournalFolders(Data());
    ASSERT_EQ(before.size(), 1u) << ReadFile(Log());
    // A corner of the page: paper while nothing is open, dimmed under the modal dialog.
    const int px = page.left + 12;
    const int py = page.top + 12;
    const auto dimmed = [&](const Screen& s) {
        return Near(s.At(px, py), test::kPaper) ? std::string("the page is not dimmed: no dialog")
                                                : std::string();
    };
    const auto clear = [&](const Screen& s) {
        return Near(s.At(px, py), test::kPaper) ? std::string() : std::string("the page is still dimmed");
    };
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    // The dialog's controls, from the window's centre.
    const int cx = started->geometry.x + started->geometry.width / 2;
    const int cy = started->geometry.y + started->geometry.height / 2;
    const auto click = [](int x, int y) {
        Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    };
    // Delete's label: dark when the button takes a press, grey while it is held back.
    const auto deleteEnabled = [&](const Screen& s) {
        for (int y = cy + 56; y <= cy + 70; ++y) {
            for (int x = cx - 130; x <= cx - 88; ++x) {
                const auto c = s.At(x, y);
                if (c[0] < 90 && c[1] < 90 && c[2] < 90) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_EQ(script.Send("viewer RequestDeleteCurrentJournal"), "ok");
    ASSERT_EQ(PollScreen(Png("delete-dialog"), dimmed), "") << ReadFile(Log());
    EXPECT_FALSE(deleteEnabled(Screenshot(Png("delete-held-back"))));
    click(cx - 183, cy);
    EXPECT_EQ(
        PollScreen(Png("delete-first-tick"),
                   [&](const Screen& s) { return deleteEnabled(s) ? "" : "the tick did not free Delete"; }),
        "");
    // Escape with the tick set deletes nothing.
    Key(started->window, "Escape");
    ASSERT_EQ(PollScreen(Png("delete-escaped"), clear), "");
    EXPECT_EQ(JournalFolders(Data()), before);

    EXPECT_EQ(script.Send("viewer RequestDeleteCurrentJournal"), "ok");
    ASSERT_EQ(PollScreen(Png("delete-again"), dimmed), "");
    // The tick from before was not kept: Delete is held back, a click on it does nothing.
    click(cx - 109, cy + 63);
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(dimmed(Screenshot(Png("delete-refused"))), "") << "Delete acted without the tick";
    EXPECT_EQ(JournalFolders(Data()), before);
    click(cx - 183, cy);
    EXPECT_EQ(
        PollScreen(Png("delete-ticked"),
                   [&](const Screen& s) { return deleteEnabled(s) ? "" : "Delete is still held back"; }),
        "");
    click(cx - 109, cy + 63);
    // The dialog's white body is gone (and with the journal its page).
    ASSERT_EQ(PollScreen(
                  Png("delete-done"),
                  [&](const Screen& s) {
                      return Near(s.At(cx + 150, cy - 40), {255, 255, 255}) ? "the dialog is still open" : "";
                  }),
              "")
        << ReadFile(Log());
    const auto gone = std::chrono::steady_clock::now() + 60s;
    while (JournalFolders(Data()) == before && std::chrono::steady_clock::now() < gone) {
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_NE(JournalFolders(Data()), before) << "the confirmed journal was not deleted; " << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// "WasFullScreen" set at the last exit: the window asks the window system
// for full screen before it is first mapped (its _NET_WM_STATE; with no
// window manager under the test's X server nobody resizes it) and shows the
// page; the save at the end keeps the normal geometry in WindowPlacement.xml
// and the preference as it was. Without the preference the state stays empty.
TEST_F(EndToEndTest, AWindowLeftFullScreenAsksForFullScreenAgain) {
    const auto start = [&](bool wasFullScreen, const std::string& name) {
        fs::create_directories(Data());
        WriteBytes(
            Data() / "WindowPlacement.xml",
            "<?xml version=\"1.0\"?>\n<WindowPlacement X=\"40\" Y=\"30\" Width=\"1100\" Height=\"700\" "
            "FullScreen=\"false\"/>\n");
        WriteBytes(Data() / "PersistentUserPreferences.xml",
                   std::string("<TamborelleSettings><UserPrefeences><WasFullScreen>") +
                       (wasFullScreen ? "true" : "false") +
                       "</WasFullScreen></UserPrefeences></TamborelleSettings>\n");
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, name);
        ASSERT_TRUE(started.has_value());
        const std::string state = Shell("xprop -id " + started->window + " _NET_WM_STATE");
        EXPECT_EQ(state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos, wasFullScreen) << state;
        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadFile(Log());
        const std::string placement = ReadFile(Data() / "WindowPlacement.xml");
        EXPECT_NE(placement.find("Width=\"1100\""), std::string::npos) << placement;
        EXPECT_NE(placement.find("Height=\"700\""), std::string::npos) << placement;
        const std::string saved = ReadFile(Data() / "PersistentUserPreferences.xml");
        EXPECT_NE(saved.find(std::string("<WasFullScreen>") + (wasFullScreen ? "true" : "false")),
                  std::string::npos)
            << saved;
    };
    start(true, "full-screen");
    start(false, "windowed");
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

using test::MouseDragTo;

// A key that makes a tool current. The program drops keys while a tool is
// still busy (a stroke's end can lag on a loaded machine): it is sent again
// after a moment, which changes nothing when the first one took.
void ToolKey(const std::string& window, const std::string& key) {
    Key(window, key);
    std::this_thread::sleep_for(400ms);
    Key(window, key);
}

// Along row y: what is wrong when paint is not exactly between x0 and x1 (margin
// pixels at each end are let pass: the selection's soft edge, or the round end
// of a stroke).
std::string PaintOnlyBetween(const Screen& s, const PageRect& page, int x0, int x1, int y, int margin = 3) {
    std::string p;
    for (int x = page.left + 2; x < page.right - 2; ++x) {
        const bool inside = x > x0 + margin && x < x1 - margin;
        const bool outside = x < x0 - margin || x > x1 + margin;
        const bool paint = test::PaintedNear(s, x, y);
        if (inside && !paint) {
            p += "no paint at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        } else if (outside && paint && !page.UnderControls(x, y)) {
            p += "paint outside the selection at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        }
        if (p.size() > 300) {
            break;
        }
    }
    return p;
}

// The rows of the first and of the undone stroke inside the rectangle.
int row1Of(int top, int bottom) {
    return top + (bottom - top) / 3;
}
int row4Of(int top, int bottom) {
    return top + (bottom - top) / 2;
}

// A new user selects a rectangle with the marquee (key M, a drag), paints
// across it with the brush (key B): the paint stays inside. The selection
// outlives a restart: the next session's stroke across it stays inside too.
// A tap with the marquee deselects: a stroke then crosses the whole page;
// Ctrl+Z brings the rectangle back, and the next stroke is held in it again.
// Shift+F7 inverts it: a stroke then paints only outside. The wand (key W)
// selects an area the bucket filled: paint stays in it.
TEST_F(EndToEndTest, AMarqueeSelectionHoldsThePaintAndOutlivesARestart) {
    PageRect page;
    int left = 0, right = 0, top = 0, bottom = 0;
    const auto strokeAcross = [&](int y) { MouseDrag(page.left + 20, page.right - 20, y); };
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "select-start");
        ASSERT_TRUE(started.has_value());
        page = started->page;
        ASSERT_EQ(WaitUntilAllPaper(Png("select-ready"), page), "");
        left = page.left + page.Width() / 3;
        right = page.right - page.Width() / 3;
        top = page.top + page.Height() / 5;
        bottom = page.top + page.Height() / 2;

        ToolKey(started->window, "m");
        MouseDragTo(left, top, right, bottom);
        ToolKey(started->window, "b");
        const int row1 = row1Of(top, bottom);
        strokeAcross(row1);
        EXPECT_EQ(PollScreen(Png("select-painted"),
                             [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, row1); }),
                  "");

        ASSERT_TRUE(test::SendCloseRequest(started->window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    }
    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> restarted = StartAndWaitForPage(again, "select-restart");
    ASSERT_TRUE(restarted.has_value());
    // A key or a press while a stroke is still being finished goes nowhere:
    // each waits until the program says no tool is at work.
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    const auto idle = [&] { return test::AskUntil(script, "query ToolBusy", "false") == "false"; };
    const int row2 = top + 2 * (bottom - top) / 3;
    // The restarted program may still be loading the page's layers (its busy
    // ring shows) when the page first shows: a stroke drawn then is held and
    // painted once they are in, never dropped, so it is drawn once.
    ASSERT_TRUE(idle());
    ToolKey(restarted->window, "b");
    ASSERT_TRUE(idle());
    strokeAcross(row2);
    EXPECT_EQ(PollScreen(Png("select-restarted"),
                         [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, row2); }),
              "");

    // A tap deselects: the stroke crosses the page.
    ASSERT_TRUE(idle());
    ToolKey(restarted->window, "m");
    Click(page.left + 30, page.bottom - 60);
    ASSERT_TRUE(idle());
    ToolKey(restarted->window, "b");
    const int row3 = bottom + (page.bottom - bottom) / 3;
    strokeAcross(row3);
    EXPECT_EQ(PollScreen(Png("select-deselected"),
                         [&](const Screen& s) {
                             return PaintOnlyBetween(s, page, page.left + 20, page.right - 20, row3, 12);
                         }),
              "");
    // Undo the stroke and the deselect: the rectangle holds the paint again.
    // Keys wait until the stroke has ended (the program drops them while a tool is busy).
    test::SettledScreenshot(Png("select-before-undo"), page);
    ASSERT_TRUE(idle());
    Key(restarted->window, "ctrl+z");
    ASSERT_TRUE(idle());
    Key(restarted->window, "ctrl+z");
    ASSERT_TRUE(idle());
    const int row4 = row4Of(top, bottom);
    strokeAcross(row4);
    EXPECT_EQ(PollScreen(Png("select-undone"),
                         [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, row4); }),
              "");

    // Shift+F7 inverts: a stroke across the page now paints only outside the rectangle.
    test::SettledScreenshot(Png("select-before-invert"), page);
    ASSERT_TRUE(idle());
    Key(restarted->window, "shift+F7");
    ASSERT_TRUE(idle());
    const int row5 = top + (bottom - top) / 6;
    strokeAcross(row5);
    EXPECT_EQ(PollScreen(Png("select-inverted"),
                         [&](const Screen& s) {
                             std::string p;
                             for (int x = left + 4; x < right - 4; ++x) {
                                 if (test::PaintedNear(s, x, row5)) {
                                     p += "paint inside the rectangle at " + std::to_string(x) + "; ";
                                     break;
                                 }
                             }
                             for (const int x : {page.left + 40, left - 10, right + 10, page.right - 40}) {
                                 if (!test::PaintedNear(s, x, row5)) {
                                     p += "no paint outside the rectangle at " + std::to_string(x) + "; ";
                                 }
                             }
                             return p;
                         }),
              "");
    test::SettledScreenshot(Png("select-inverted-settled"), page);
    ASSERT_TRUE(idle());
    Key(restarted->window, "shift+F7");
    ASSERT_TRUE(idle());

    // The bucket fills the band between the first two strokes inside the
    // rectangle; after a deselecting tap, the wand selects that band, and a
    // stroke across the page leaves the paper beside it white.
    const int band = (row1Of(top, bottom) + row4Of(top, bottom)) / 2;
    ToolKey(restarted->window, "g");
    Click((left + right) / 2, band);
    EXPECT_EQ(PollScreen(Png("select-filled"),
                         [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, band); }),
              "");
    ASSERT_TRUE(idle());
    ToolKey(restarted->window, "m");
    Click(page.left + 30, page.bottom - 60);
    EXPECT_EQ(test::AskUntil(script, "query Selection", "none"), "none");
    ASSERT_TRUE(idle());
    ToolKey(restarted->window, "w");
    Click((left + right) / 2, band);
    EXPECT_NE(test::AskUntilNot(script, "query Selection", "none"), "none");
    ASSERT_TRUE(idle());
    ToolKey(restarted->window, "b");
    const int inBand = band + 3;
    strokeAcross(inBand);
    const Screen wand = test::SettledScreenshot(Png("select-wand"), page);
    EXPECT_EQ(PaintOnlyBetween(wand, page, left, right, inBand), "");

    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A mouse path through the points with the left button down, in steps of
// about 8 pixels, then the pointer away.
void MousePath(const std::vector<std::pair<int, int>>& points) {
    std::string path = "xdotool mousemove " + std::to_string(points.front().first) + " " +
                       std::to_string(points.front().second) + " mousedown 1";
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 8);
        for (int k = 1; k <= steps; ++k) {
            path += " mousemove " + std::to_string(x0 + (x1 - x0) * k / steps) + " " +
                    std::to_string(y0 + (y1 - y0) * k / steps) + " sleep 0.01";
        }
    }
    path += " mouseup 1";
    Shell(path);
    test::PointerAway();
}

// The ellipse (Shift+M) and the lasso (L) select as the marquee does: a stroke
// across the ellipse's middle paints its width only, and one across the
// lasso's rectangle its width only; each new shape replaces the last.
TEST_F(EndToEndTest, TheEllipseAndTheLassoHoldThePaintInTheirShapes) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "shapes-start");
    ASSERT_TRUE(started.has_value());
    const PageRect page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("shapes-ready"), page), "");
    const auto strokeAcross = [&](int y) { MouseDrag(page.left + 20, page.right - 20, y); };

    const int left = page.left + page.Width() / 4;
    const int right = page.right - page.Width() / 4;
    const int top = page.top + page.Height() / 8;
    const int bottom = page.top + page.Height() / 3;
    ToolKey(started->window, "shift+m");
    MouseDragTo(left, top, right, bottom);
    ToolKey(started->window, "b");
    const int middle = (top + bottom) / 2;
    strokeAcross(middle);
    EXPECT_EQ(PollScreen(Png("shapes-ellipse"),
                         [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, middle, 6); }),
              "");
    // Near the ellipse's top the chord is narrower than its box. A busy
    // machine can hold the stroke's drawing back for longer than a settled
    // screen waits: the paint at the top's middle is waited for first.
    const int nearTop = top + (bottom - top) / 8;
    strokeAcross(nearTop);
    EXPECT_EQ(PollScreen(Png("shapes-ellipse-top-middle"),
                         [&](const Screen& s) {
                             return test::PaintedNear(s, (left + right) / 2, nearTop)
                                        ? std::string()
                                        : std::string("the ellipse's top took none");
                         }),
              "");
    const Screen ellipse = test::SettledScreenshot(Png("shapes-ellipse-top"), page);
    EXPECT_FALSE(test::PaintedNear(ellipse, left + 4, nearTop)) << "the ellipse's corner took paint";

    // The lasso: a rectangle drawn by hand below the ellipse.
    const int lassoLeft = page.left + page.Width() / 3;
    const int lassoRight = page.right - page.Width() / 3;
    const int lassoTop = page.top + page.Height() / 2;
    const int lassoBottom = page.top + 3 * page.Height() / 4;
    ToolKey(started->window, "l");
    MousePath({{lassoLeft, lassoTop},
               {lassoRight, lassoTop},
               {lassoRight, lassoBottom},
               {lassoLeft, lassoBottom},
               {lassoLeft, lassoTop + 2}});
    ToolKey(started->window, "b");
    const int lassoRow = (lassoTop + lassoBottom) / 2;
    strokeAcross(lassoRow);
    EXPECT_EQ(PollScreen(Png("shapes-lasso"),
                         [&](const Screen& s) {
                             return PaintOnlyBetween(s, page, lassoLeft, lassoRight, lassoRow, 6);
                         }),
              "");
    // The lasso replaced the ellipse: its middle row takes no paint any more.
    const int ellipseRow = middle + 12;
    strokeAcross(ellipseRow);
    const Screen replaced = test::SettledScreenshot(Png("shapes-replaced"), page);
    EXPECT_FALSE(test::PaintedNear(replaced, (left + right) / 2, ellipseRow))
        << "the ellipse still took paint after the lasso";
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

// The narrow layers editor's rows, from its left and top edges: the inside of
// the first row's thumbnail and the distance from one row to the next.
constexpr int kThumbX = 40;
constexpr int kThumbWidth = 32;
constexpr int kFirstRowThumbY = 51;
constexpr int kThumbHeight = 36;
constexpr int kRowPitch = 46;

// Reordering in the layers editor: a stroke on a layer added over the first,
// then the first layer's row (the list's second) dragged above the other;
// the rows (told apart by their thumbnails, the stroke showing in one) change
// places and the stroke stays. Then the page colour beneath the layers is set and hidden.
TEST_F(EndToEndTest, TheLayersEditorReordersLayersByDraggingARow) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "reorder-start");
    ASSERT_TRUE(started.has_value());
    const Geometry& g = started->geometry;
    const PageRect& page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("reorder-ready"), page), "");
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    const auto waitForLayers = [&](const std::string& count) {
        for (int i = 0; i < 50 && script.Send("query LayerCount") != count; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        return script.Send("query LayerCount");
    };
    // The narrow editor at the right edge (as in the case above).
    const int left = g.x + g.width - 120;
    const int top = g.y + g.height / 2 - static_cast<int>(0.35 * g.height);
    EXPECT_EQ(script.Send("gopher ShowLayersEditorPopup"), "ok");
    ASSERT_EQ(PollScreen(Png("reorder-open"),
                         [&](const Screen& s) {
                             return Near(s.At(left + 60, top + 300), {239, 239, 239}, 6)
                                        ? std::string()
                                        : std::string("the editor is not open");
                         }),
              "")
        << ReadFile(Log());
    Click(left + 20, top + 20);  // add
    ASSERT_EQ(waitForLayers("2"), "2") << ReadFile(Log());

    // The stroke with the editor closed (a press on the page would close it
    // unpainted), then the editor again.
    ASSERT_EQ(test::AskUntil(script, "query ToolBusy", "false"), "false");
    Key(started->window, "Escape");
    ASSERT_EQ(test::AskUntil(script, "query open LayersEditorPopupHost", "false"), "false");
    const int strokeY = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 10;
    const int x1 = std::min(page.right - page.Width() / 10, left - 60);
    MouseDrag(x0, x1, strokeY);
    ASSERT_EQ(PollScreen(Png("reorder-stroke"),
                         [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, strokeY); }),
              "");
    ASSERT_EQ(test::AskUntil(script, "query ToolBusy", "false"), "false");
    Key(started->window, "F7");
    ASSERT_EQ(test::AskUntil(script, "query open LayersEditorPopupHost", "true"), "true");

    // The rows' thumbnails, both over the checker of transparency: the new
    // layer's (the first row) shows the stroke, the first layer's (the
    // second row) nothing more.
    const int thumbLeft = left + kThumbX;
    const auto rowThumbTop = [&](int row) { return top + kFirstRowThumbY + row * kRowPitch; };
    // The stroked layer's thumbnail holds the stroke's dark pixels, the empty
    // one none (both show the checker of transparency once drawn afresh).
    const auto darkIn = [&](const Screen& s, int row) {
        int dark = 0;
        for (int y = rowThumbTop(row); y < rowThumbTop(row) + kThumbHeight; ++y) {
            for (int x = thumbLeft; x < thumbLeft + kThumbWidth; ++x) {
                const auto c = s.At(x, y);
                dark += c[0] < 80 && c[1] < 80 && c[2] < 80 ? 1 : 0;
            }
        }
        return dark;
    };
    const auto emptyRowIs = [&](int empty) {
        return [&, empty](const Screen& s) {
            const int first = darkIn(s, 0);
            const int second = darkIn(s, 1);
            const bool ok = empty == 1 ? first > 5 && second == 0 : first == 0 && second > 5;
            return ok ? std::string()
                      : "dark pixels in the thumbnails: " + std::to_string(first) + ", " +
                            std::to_string(second);
        };
    };
    ASSERT_EQ(PollScreen(Png("reorder-before"), emptyRowIs(1)), "");

    // The second row's thumbnail dragged onto the first row.
    MouseDragTo(thumbLeft + kThumbWidth / 2, rowThumbTop(1) + kThumbHeight / 2, thumbLeft + kThumbWidth / 2,
                rowThumbTop(0) + kThumbHeight / 2);
    EXPECT_EQ(PollScreen(Png("reorder-after"), emptyRowIs(0)), "") << ReadFile(Log());
    EXPECT_EQ(script.Send("query LayerCount"), "2");

    EXPECT_EQ(PollScreen(Png("reorder-stroke-kept"),
                         [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, strokeY); }),
              "");

    // The page colour beneath the layers: the swatch below the list opens its
    // picker; the value dragged to 0 turns the page black, and the switch
    // beside it hides the colour again.
    const int blankX = page.left + page.Width() / 2;
    const int blankY = page.top + 2 * page.Height() / 3;
    Click(left + 20, top + 396);
    ASSERT_EQ(PollScreen(Png("page-colour-open"),
                         [&](const Screen& s) {
                             // The value slider's filled track, in the accent colour.
                             return Near(s.At(left - 60, top + 280), {239, 239, 239}, 40)
                                        ? std::string("the page colour's picker is not open")
                                        : std::string();
                         }),
              "");
    MouseDragTo(left + 42, top + 280, left - 132, top + 280);
    EXPECT_EQ(PollScreen(Png("page-colour-black"),
                         [&](const Screen& s) {
                             return Near(s.At(blankX, blankY), {0, 0, 0}, 12)
                                        ? std::string()
                                        : std::string("the page did not turn black");
                         }),
              "")
        << ReadFile(Log());
    Click(left - 110, top + 326);
    EXPECT_EQ(PollScreen(Png("page-colour-hidden"),
                         [&](const Screen& s) {
                             return Near(s.At(blankX, blankY), {0, 0, 0}, 12)
                                        ? std::string("the hidden page colour still shows")
                                        : std::string();
                         }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// Spoken commands reach the running program as the recogniser's results
// would (the test socket's "speech" line): "New Layer" adds a layer without
// the layers editor ever shown, "Brush Tool" and "Color Red" make
// the next pen stroke red, with each command's confirmation in the window;
// "Undo" takes the stroke away; a Low-confidence "Clear Layer" leaves a second
// stroke on the page, a High one clears it; "Merge Down" merges the new layer
// into the first, and has nothing to merge the second time. "Cut" takes a
// stroke off and "Paste" brings it back; "Gray Scale" shows it grey and back;
// "Mask" lays the mask's circle and takes it away; a flip waits for the
// transform tool, which the pasted stroke comes in with: it flips and moves
// up, and "Transform Tool" lays it down.
TEST_F(EndToEndTest, SpokenCommandsPickTheBrushAndColourUndoAndIgnoreAnUnclearClear) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "spoken-start");
    ASSERT_TRUE(started.has_value());
    const PageRect page = started->page;
    const Geometry g = started->geometry;
    ASSERT_EQ(WaitUntilAllPaper(Png("spoken-ready"), page), "");
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected()) << "the program's scripted pen socket did not open";

    // The pen's stroke across the page's middle row, in window coordinates.
    const int y = page.top + page.Height() / 2;
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.right - page.Width() / 4;
    auto stroke = [&] {
        constexpr int kSamples = 80;
        for (int i = 0; i <= kSamples; ++i) {
            const double x = x0 + (x1 - x0) * static_cast<double>(i) / kSamples - g.x;
            ASSERT_EQ(script.Send(std::string("pen ") + (i == 0 ? "press " : "move ") + Number(x) + " " +
                                  Number(y - g.y) + " 0.8"),
                      "ok");
        }
        ASSERT_EQ(script.Send("pen release " + Number(x1 - g.x) + " " + Number(y - g.y)), "ok");
    };
    // Red along the stroke's row: red well above green and blue, at every sample point.
    auto notRedAlong = [&](const Screen& s) {
        std::string p;
        for (int x = x0 + 20; x <= x1 - 20; x += 40) {
            const auto c = s.At(x, y);
            if (!(c[0] > 150 && c[1] < 100 && c[2] < 100)) {
                p += "not red at " + std::to_string(x) + " (" + std::to_string(c[0]) + "," +
                     std::to_string(c[1]) + "," + std::to_string(c[2]) + "); ";
            }
        }
        return p;
    };
    auto paintAlong = [&](const Screen& s) {
        std::string p;
        for (int x = x0 + 20; x <= x1 - 20; x += 40) {
            if (PaintedNear(s, x, y)) {
                p += "paint at " + std::to_string(x) + "; ";
            }
        }
        return p;
    };

    // A layer is added, and one asked for without High confidence is not deleted,
    // though the layers editor was never shown.
    ASSERT_EQ(script.Send("query LayerCount"), "1");
    EXPECT_EQ(script.Send("speech Medium KEY_NEWLAYER"), "ok KEY_NEWLAYER");
    EXPECT_EQ(script.Send("query LayerCount"), "2");
    EXPECT_EQ(script.Send("speech Medium KEY_DELETELAYER"), "ok none");
    EXPECT_EQ(script.Send("query LayerCount"), "2");

    EXPECT_EQ(script.Send("speech High KEY_EDITINGTOOLS=Brush Tool"), "ok KEY_EDITINGTOOLS");
    EXPECT_TRUE(WaitForLog(program, "spoken: Brush Tool"));
    EXPECT_EQ(script.Send("speech Medium KEY_COLOR=Color Red;KEY_HELP=..."), "ok KEY_COLOR");
    EXPECT_TRUE(WaitForLog(program, "spoken: Color Red"));
    // The confirmation shows in the window's notice strip, at its foot.
    EXPECT_EQ(PollScreen(Png("spoken-confirmation"),
                         [&](const Screen& s) {
                             const auto c = s.At(g.x + g.width / 2 + 140, g.y + g.height - 30);
                             return Near(c, {30, 58, 95}, 6) ? std::string() : std::string("no notice strip");
                         }),
              "");
    stroke();
    EXPECT_EQ(PollScreen(Png("spoken-red-stroke"), notRedAlong), "");

    EXPECT_EQ(script.Send("speech High KEY_UNDO"), "ok KEY_UNDO");
    EXPECT_TRUE(WaitForLog(program, "spoken: Undo"));
    EXPECT_EQ(PollScreen(Png("spoken-undone"), paintAlong), "");

    stroke();
    EXPECT_EQ(PollScreen(Png("spoken-second-stroke"), notRedAlong), "");
    const Screen before = test::SettledScreenshot(Png("spoken-before-low"), page);
    EXPECT_EQ(script.Send("speech Low KEY_CLEARLAYER"), "ok none");
    // A Medium result is not enough for a destructive command either.
    EXPECT_EQ(script.Send("speech Medium KEY_CLEARLAYER"), "ok none");
    // Both leave the stroke as it was (the page above the notice strip, which may time out meanwhile).
    PageRect above = page;
    above.bottom = page.top + page.Height() * 3 / 4;
    EXPECT_EQ(test::PageDiffers(test::SettledScreenshot(Png("spoken-after-low"), page), before, above), "");
    EXPECT_EQ(script.Send("speech High KEY_CLEARLAYER"), "ok KEY_CLEARLAYER");
    EXPECT_TRUE(WaitForLog(program, "spoken: Clear Layer"));
    EXPECT_EQ(PollScreen(Png("spoken-cleared"), paintAlong), "");
    // The new layer goes down into the first.
    EXPECT_EQ(script.Send("speech High KEY_MERGEDOWN"), "ok KEY_MERGEDOWN");
    EXPECT_EQ(script.Send("query LayerCount"), "1");
    // With one layer left the command finds nothing to merge, and says nothing.
    EXPECT_EQ(script.Send("speech High KEY_MERGEDOWN"), "ok KEY_MERGEDOWN");
    EXPECT_EQ(script.Send("query LayerCount"), "1");
    const std::string log = ReadFile(Log());
    ASSERT_NE(log.find("spoken: Merge Down"), std::string::npos);
    EXPECT_EQ(log.find("spoken: Merge Down"), log.rfind("spoken: Merge Down"));

    // "Mask" lays the mask's tinted circle over the page; "Lock Mask" finds it
    // active; "Mask" once more takes it away.
    EXPECT_EQ(script.Send("speech High KEY_MASK"), "ok KEY_MASK");
    EXPECT_EQ(PollScreen(Png("spoken-mask"),
                         [&](const Screen& s) {
                             return test::TintedDisc(s, page) ? std::string() : std::string("no mask");
                         }),
              "");
    EXPECT_EQ(script.Send("speech High KEY_MASKLOCK"), "ok KEY_MASKLOCK");
    EXPECT_TRUE(WaitForLog(program, "spoken: Lock Mask")) << ReadFile(Log());
    EXPECT_EQ(script.Send("speech High KEY_MASK"), "ok KEY_MASK");
    EXPECT_EQ(PollScreen(Png("spoken-mask-gone"),
                         [&](const Screen& s) {
                             return test::TintedDisc(s, page) ? std::string("the mask still shows")
                                                              : std::string();
                         }),
              "");

    // A flip needs the transform tool.
    EXPECT_EQ(script.Send("speech High KEY_FLIPHORIZONTAL"), "ok KEY_FLIPHORIZONTAL");
    EXPECT_TRUE(WaitForLog(program, "spoken: Transform is not Active"));

    // "Cut" takes the stroke off the layer, and "Paste" brings what it copied
    // back as a layer of its own.
    stroke();
    EXPECT_EQ(PollScreen(Png("spoken-before-cut"), notRedAlong), "");
    EXPECT_EQ(script.Send("speech High KEY_CUT"), "ok KEY_CUT");
    EXPECT_TRUE(WaitForLog(program, "spoken: Cut")) << ReadFile(Log());
    EXPECT_EQ(PollScreen(Png("spoken-cut"), paintAlong), "");
    EXPECT_EQ(script.Send("speech High KEY_PASTE"), "ok KEY_PASTE");
    EXPECT_TRUE(WaitForLog(program, "spoken: Paste"));
    EXPECT_EQ(PollScreen(Png("spoken-pasted"), notRedAlong), "");
    EXPECT_EQ(script.Send("query LayerCount"), "2");

    // "Gray Scale" shows the page in greys, and again in its colours.
    const auto notGreyAlong = [&](const Screen& s) {
        std::string p;
        for (int x = x0 + 20; x <= x1 - 20; x += 40) {
            const auto c = s.At(x, y);
            if (std::abs(c[0] - c[1]) > 12 || std::abs(c[1] - c[2]) > 12 || c[0] > 200) {
                p += "not dark grey at " + std::to_string(x) + "; ";
            }
        }
        return p;
    };
    EXPECT_EQ(script.Send("speech High KEY_GRAYSCALE"), "ok KEY_GRAYSCALE");
    EXPECT_EQ(PollScreen(Png("spoken-greys"), notGreyAlong), "");
    EXPECT_EQ(script.Send("speech High KEY_GRAYSCALE"), "ok KEY_GRAYSCALE");
    EXPECT_EQ(PollScreen(Png("spoken-colours-again"), notRedAlong), "");

    // The pasted picture is placed with the transform tool: it flips and moves
    // up, off the stroke's row; the transform tool said again lays it down
    // and gives the brush back.
    const auto waitForTool = [&](const std::string& tool) {
        std::string got;
        for (int i = 0; i < 100 && (got = script.Send("query CurrentTool")) != tool; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        return got;
    };
    EXPECT_EQ(waitForTool("12"), "12");
    EXPECT_EQ(script.Send("speech High KEY_FLIPHORIZONTAL"), "ok KEY_FLIPHORIZONTAL");
    EXPECT_TRUE(WaitForLog(program, "spoken: Flip Horisontal"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(script.Send("speech High KEY_MOVEUP"), "ok KEY_MOVEUP");
    }
    EXPECT_EQ(PollScreen(Png("spoken-moved-up"), paintAlong), "");
    EXPECT_EQ(script.Send("speech High KEY_EDITINGTOOLS=Transform Tool"), "ok KEY_EDITINGTOOLS");
    EXPECT_EQ(waitForTool("1"), "1");
    EXPECT_EQ(PollScreen(Png("spoken-laid-down"), paintAlong), "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

using test::PaintedWhere;
using test::Tinted;
using test::TintedDisc;
using Disc = test::TintedDiscOnPage;

// A new user lays the mask over the page by key: Ctrl+K shows the circle,
// tinted; dragging its centre handle moves it and dragging its top handle
// makes it larger; a brush stroke across it paints only inside; Ctrl+Alt+K
// keeps the outside instead and the next stroke paints only outside; Ctrl+K
// hides it (the tint goes) and shows it again; Ctrl+K once more dismisses it,
// and a stroke across the page paints everywhere.
TEST_F(EndToEndTest, TheMaskShapeKeepsPaintInsideOrOutsideUntilDismissed) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "mask-start");
    ASSERT_TRUE(started.has_value());
    const std::string& window = started->window;
    ASSERT_EQ(WaitUntilAllPaper(Png("mask-ready"), started->page), "");
    // At 100 % a page pixel is a screen pixel: the circle's default radius is 100.
    Key(window, "ctrl+1");
    test::SettledScreenshot(Png("mask-100"), started->page);
    const std::optional<PageRect> found =
        test::FindPage(test::Screenshot(Png("mask-page")), started->geometry);
    ASSERT_TRUE(found.has_value());
    const PageRect page = *found;

    Disc disc;
    const auto waitForDisc = [&](const std::string& name,
                                 const std::function<std::string(const Disc&)>& check) {
        return PollScreen(Png(name), [&](const Screen& s) {
            const std::optional<Disc> d = TintedDisc(s, page);
            if (!d) {
                return std::string("no tint on the page");
            }
            disc = *d;
            return check(*d);
        });
    };
    Key(window, "ctrl+k");
    ASSERT_EQ(waitForDisc("mask-shown",
                          [](const Disc& d) {
                              return std::abs(d.radius - 100) <= 8
                                         ? std::string()
                                         : "the disc's radius is " + std::to_string(d.radius);
                          }),
              "");
    const Disc first = disc;

    // The centre handle, 150 pixels to the left; then the top handle 40 up.
    MouseDragTo(first.x, first.y, first.x - 150, first.y);
    ASSERT_EQ(waitForDisc("mask-moved",
                          [&](const Disc& d) {
                              return std::abs(d.x - (first.x - 150)) <= 3 && std::abs(d.y - first.y) <= 3
                                         ? std::string()
                                         : "the disc is at " + std::to_string(d.x) + "," +
                                               std::to_string(d.y);
                          }),
              "");
    const int cx = first.x - 150;
    const int cy = first.y;
    MouseDragTo(cx, cy - 100, cx, cy - 140);
    ASSERT_EQ(waitForDisc("mask-larger",
                          [&](const Disc& d) {
                              return std::abs(d.radius - first.radius - 40) <= 4
                                         ? std::string()
                                         : "the disc's radius is " + std::to_string(d.radius);
                          }),
              "");
    constexpr int kRadius = 140;
    // The half chord of the circle along a row dy from its centre.
    const auto halfChord = [](int dy) { return std::sqrt(static_cast<double>(kRadius * kRadius - dy * dy)); };
    const int x0 = std::max(page.left + 20, cx - 260);
    const int x1 = std::min(page.right - 20, cx + 260);
    // Strokes across the circle, and what each should paint.
    const auto strokeAndCheck = [&](const std::string& name, int y, const std::function<bool(int)>& paint) {
        const Screen before = test::SettledScreenshot(Png(name + "-before"), page);
        MouseDrag(x0, x1, y);
        test::SettledScreenshot(Png(name + "-settling"), page);
        return PollScreen(Png(name), [&](const Screen& s) {
            return PaintedWhere(before, s, x0 + 12, x1 - 12, y, paint, 14);
        });
    };

    ToolKey(window, "b");
    const int insideRow = cy + 50;
    EXPECT_EQ(strokeAndCheck("mask-inside", insideRow,
                             [&](int x) { return std::abs(x - cx) < halfChord(insideRow - cy); }),
              "");

    Key(window, "ctrl+alt+k");
    // Outside clipping tints only a band beyond the edge: the middle clears.
    EXPECT_EQ(PollScreen(Png("mask-outside-shown"),
                         [&](const Screen& s) {
                             return Tinted(s.At(cx, cy - 60)) ? std::string("the inside is still tinted")
                                                              : std::string();
                         }),
              "");
    const int outsideRow = cy - 50;
    EXPECT_EQ(strokeAndCheck("mask-outside", outsideRow,
                             [&](int x) { return std::abs(x - cx) > halfChord(outsideRow - cy); }),
              "");

    // Hidden the tint goes; shown it comes back.
    Key(window, "ctrl+k");
    EXPECT_EQ(PollScreen(Png("mask-hidden"),
                         [&](const Screen& s) {
                             return TintedDisc(s, page) ? std::string("the tint is still shown")
                                                        : std::string();
                         }),
              "");
    Key(window, "ctrl+k");
    EXPECT_EQ(PollScreen(Png("mask-shown-again"),
                         [&](const Screen& s) {
                             return TintedDisc(s, page) ? std::string()
                                                        : std::string("no tint after showing");
                         }),
              "");
    // Dismissed, a stroke through the middle paints across the whole row.
    Key(window, "ctrl+k");
    EXPECT_EQ(strokeAndCheck("mask-dismissed", cy, [](int) { return true; }), "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

// One session: the Menu key opens the main menu, whose 100 % and 200 % entries
// zoom the page about the view's centre (a stroke through it twice as long at
// 200 %); About shows the build's version and, on its button, the licence;
// the shortcuts popup lists F11 among the key map's keys; the busy screen
// asked for from a pool thread (as an archive export asks) shows "Exporting"
// in the window's middle and goes when asked; F11 takes the window to full
// screen and back, as does the spoken command.
TEST_F(EndToEndTest, TheMenuKeyZoomsAndOpensAboutTheShortcutsAndTheBusyScreen) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "menu-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect fitted = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("menu-ready"), fitted), "");
    InputScript socket(PenSocket());
    ASSERT_TRUE(socket.Connected());
    const auto waitFor = [&](const std::string& query, const std::string& answer) {
        std::string got;
        for (int i = 0; i < 100 && (got = socket.Send(query)) != answer; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        return got;
    };
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    ASSERT_EQ(StrokeThroughTheMiddle(g, Png("menu-stroke")), "");
    const MainMenuOnScreen menu(g);
    // The stroke's length once the zoom has settled (the same in two screenshots in a row).
    const auto settledWidth = [&](const std::string& name) {
        int last = -1;
        int width = 0;
        PollScreen(Png(name), [&](const Screen& s) {
            width = PaintedWidth(s, cx, cy, g.x, g.x + g.width);
            const bool settled = width > 0 && width == last;
            last = width;
            return settled ? std::string() : std::string("still zooming");
        });
        return width;
    };

    Key(started->window, "Menu");
    ASSERT_EQ(waitFor("query open MainMenu", "true"), "true");
    // The view column's pane over the dark ground left of the page.
    EXPECT_EQ(PollScreen(Png("main-menu"),
                         [&](const Screen& s) {
                             return Near(s.At(g.x + 100, g.y + 300), {255, 255, 255}, 8)
                                        ? ""
                                        : "the main menu is not shown";
                         }),
              "");
    menu.Click(0, 4);  // 100 %
    EXPECT_EQ(waitFor("query open MainMenu", "false"), "false");
    const int at100 = settledWidth("zoom-100");
    Key(started->window, "Menu");
    ASSERT_EQ(waitFor("query open MainMenu", "true"), "true");
    menu.Click(0, 5);  // 200 %
    const int at200 = settledWidth("zoom-200");
    EXPECT_GT(at100, 0);
    EXPECT_NEAR(static_cast<double>(at200) / std::max(at100, 1), 2.0, 0.2)
        << "at 100 %: " << at100 << " px, at 200 %: " << at200 << " px";

    Key(started->window, "Menu");
    ASSERT_EQ(waitFor("query open MainMenu", "true"), "true");
    menu.Click(1, 0);  // About
    ASSERT_EQ(waitFor("query open AboutPopupHost", "true"), "true");
    EXPECT_EQ(socket.Send("query text VersionTextBlock"), "Version: 0.1.0.0");
    // The licence button: 20 px in, under the 48 px heading and the 32 px version line.
    Shell("xdotool mousemove " + std::to_string(g.x + g.width - 420 + 100) + " " + std::to_string(g.y + 136) +
          " click 1 2>/dev/null");
    test::PointerAway();
    std::string licence;
    for (int i = 0; i < 100 && (licence = socket.Send("query text LicenseTextBlock")).empty(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(licence.find("# Tamborelle"), std::string::npos) << licence;
    test::Screenshot(Png("about"));
    Key(started->window, "Escape");
    EXPECT_EQ(waitFor("query open AboutPopupHost", "false"), "false");

    Key(started->window, "Menu");
    ASSERT_EQ(waitFor("query open MainMenu", "true"), "true");
    menu.Click(1, 1);  // Keyboard shortcuts
    ASSERT_EQ(waitFor("query open KeyboardShortcutsPopupHost", "true"), "true");
    const std::string keys = socket.Send("query shortcuts");
    EXPECT_NE(("," + keys + ",").find(",F11,"), std::string::npos) << keys;
    EXPECT_NE(("," + keys + ",").find(",Ctrl+Z,"), std::string::npos) << keys;
    test::Screenshot(Png("shortcuts"));
    Key(started->window, "Escape");
    EXPECT_EQ(waitFor("query open KeyboardShortcutsPopupHost", "false"), "false");

    ASSERT_EQ(socket.Send("busy 1 2"), "ok");
    EXPECT_EQ(waitFor("query open BusyScreenUserControlHost", "true"), "true");
    EXPECT_EQ(socket.Send("query text BusyTextBlock"), "Exporting…");
    // The busy screen's pane over the window's middle.
    constexpr std::array<int, 3> kPane = {239, 239, 239};
    EXPECT_EQ(PollScreen(Png("busy"),
                         [&](const Screen& s) {
                             return Near(s.At(cx - 160, cy - 60), kPane, 8) ? ""
                                                                            : "no busy screen in the middle";
                         }),
              "");
    ASSERT_EQ(socket.Send("busy 0 2"), "ok");
    EXPECT_EQ(waitFor("query open BusyScreenUserControlHost", "false"), "false");

    // F11, as the list says: full screen, and back (the window's state: Xvfb
    // has no window manager to follow a change after the window is shown).
    Key(started->window, "F11");
    EXPECT_EQ(waitFor("query fullscreen", "true"), "true");
    Key(started->window, "F11");
    EXPECT_EQ(waitFor("query fullscreen", "false"), "false");
    // The spoken command takes the same way, and F11 then comes back from it.
    EXPECT_EQ(socket.Send("speech High KEY_FULLSCREENMODE"), "ok KEY_FULLSCREENMODE");
    EXPECT_EQ(waitFor("query fullscreen", "true"), "true");
    Key(started->window, "F11");
    EXPECT_EQ(waitFor("query fullscreen", "false"), "false");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

// The preview's light grey (0.88) where no paint lies.
bool PreviewGrey(const std::array<int, 3>& c) {
    return test::Near(c, {224, 224, 224}, 4);
}

// The box of the rows of area that hold at least rowCount matching pixels,
// narrowed to the columns that hold at least columnCount of them in those
// rows (a stray edge of another picture does not count).
std::optional<PageRect> MostlyMatching(const Screen& s, const PageRect& area,
                                       const std::function<bool(const std::array<int, 3>&)>& match,
                                       int rowCount, int columnCount) {
    PageRect r{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        int row = 0;
        for (int x = area.left; x < area.right; ++x) {
            row += match(s.At(x, y)) ? 1 : 0;
        }
        if (row >= rowCount) {
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    for (int x = area.left; r.bottom > r.top && x < area.right; ++x) {
        int column = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            column += match(s.At(x, y)) ? 1 : 0;
        }
        if (column >= columnCount) {
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x + 1);
        }
    }
    return r.right > r.left ? std::optional<PageRect>(r) : std::nullopt;
}

// The popup's rectangle: the part of the window from top to bottom that is
// mostly the preview grey.
std::optional<PageRect> FindPreview(const Screen& s, const Geometry& g, int top, int bottom) {
    const PageRect area{g.x, std::max(g.y, top), g.x + g.width, std::min(g.y + g.height, bottom)};
    const std::optional<PageRect> r = MostlyMatching(s, area, PreviewGrey, 60, 30);
    return r && r->Height() >= 60 && r->Width() >= 100 ? r : std::nullopt;
}

// The tallest run of dark stroke pixels in the popup's middle half.
int StrokeHeight(const Screen& s, const PageRect& p) {
    int best = 0;
    for (int x = p.left + p.Width() / 4; x < p.right - p.Width() / 4; x += 3) {
        int run = 0;
        for (int y = p.top + p.Height() / 4; y < p.bottom - p.Height() / 8; ++y) {
            const std::array<int, 3> c = s.At(x, y);
            run = c[0] < 120 && c[1] < 120 && c[2] < 120 ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

void MouseDragBetween(int x0, int y0, int x1, int y1) {
    std::string moves;
    for (int i = 1; i <= 8; ++i) {
        moves += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 8) + " " +
                 std::to_string(y0 + (y1 - y0) * i / 8) + " sleep 0.03";
    }
    Shell("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1 sleep 0.1" +
          moves + " sleep 0.1 mouseup 1 2>/dev/null");
    test::PointerAway();
}

// The stroke preview: a pen held on the current tool's button opens it above
// the app bar with the brush's sample stroke; its size slider widens that
// stroke and the brush's next canvas stroke; two fingers spread on it widen
// it again; Tab shows the next preset's stroke; with the preset locked by its
// icon the slider changes nothing; the strip drags the popup away, its close
// box closes it; the preferences then hold its "StrokePreview" element written
// with dots in a German locale, and the next start opens it docked again with
// F5, where Shift+Tab back to the first preset shows the size the slider and
// the fingers gave it before the window manager's close.
TEST_F(EndToEndTest, TheStrokePreviewOpensChangesTheBrushStepsMovesClosesAndIsSaved) {
    constexpr double kMm = AppBarOnScreen::kMm;
    // A German locale: the C library writes decimal commas.
    ProgramOptions options = Options();
    options.set.emplace_back("LC_ALL", "de_DE.UTF-8");
    const fs::path preferences = Data() / "PersistentUserPreferences.xml";
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "preview-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("preview-ready"), page), "");
    const AppBarOnScreen bar(g);
    const int brushX = bar.ButtonX(1);
    const int stripRow = bar.stripRow;
    bar.Click(1);

    // A canvas stroke before: its height.
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() / 2;
    const int y1 = page.top + page.Height() / 5;
    test::MouseDrag(x0, x1, y1);
    const int mid = (x0 + x1) / 2;
    int before = 0;
    ASSERT_EQ(PollScreen(Png("preview-thin"),
                         [&](const Screen& s) {
                             before = 0;
                             for (int y = y1 - 60; y <= y1 + 60; ++y) {
                                 before += test::Painted(s.At(mid, y)) ? 1 : 0;
                             }
                             return before > 0 ? std::string() : std::string("no canvas stroke");
                         }),
              "");

    // A pen held on the current tool's button opens the preview above the bar.
    InputScript pen(PenSocket());
    ASSERT_TRUE(pen.Connected()) << "the program's scripted input socket did not open";
    const std::string at = std::to_string(brushX - g.x) + " " + std::to_string(stripRow - g.y);
    ASSERT_EQ(pen.Send("pen press " + at + " 0.6"), "ok");
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(pen.Send("pen release " + at), "ok");
    std::optional<PageRect> popup;
    int thinStroke = 0;
    ASSERT_EQ(PollScreen(Png("preview-open"),
                         [&](const Screen& s) {
                             popup = FindPreview(s, g, g.y + g.height - 260, g.y + g.height - 25);
                             thinStroke = popup ? StrokeHeight(s, *popup) : 0;
                             return popup && thinStroke >= 2
                                        ? std::string()
                                        : std::string("no preview with a stroke above the bar");
                         }),
              "")
        << ReadFile(Log());
    const PageRect p = *popup;
    EXPECT_NEAR(p.Width(), 74.0 * kMm, 6.0);
    EXPECT_NEAR(p.Height(), 74.0 * kMm / 2.125, 6.0);

    // The size slider along the top, dragged right: the sample stroke widens.
    const int sliderY = p.top + p.Height() / 6;
    MouseDragBetween(p.left + p.Width() * 22 / 100, sliderY, p.left + p.Width() * 33 / 100, sliderY);
    int wideStroke = 0;
    EXPECT_EQ(PollScreen(Png("preview-wider"),
                         [&](const Screen& s) {
                             wideStroke = StrokeHeight(s, p);
                             return wideStroke >= thinStroke + 6
                                        ? std::string()
                                        : "the preview's stroke is " + std::to_string(wideStroke) +
                                              " high, before " + std::to_string(thinStroke);
                         }),
              "");
    // And so is the brush's next stroke on the canvas.
    const int y2 = page.top + page.Height() / 3;
    test::MouseDrag(x0, x1, y2);
    EXPECT_EQ(PollScreen(Png("preview-canvas-wider"),
                         [&](const Screen& s) {
                             int after = 0;
                             for (int y = y2 - 80; y <= y2 + 80; ++y) {
                                 after += test::Painted(s.At(mid, y)) ? 1 : 0;
                             }
                             return after >= before + 6 ? std::string()
                                                        : "the canvas stroke is " + std::to_string(after) +
                                                              " high, before " + std::to_string(before);
                         }),
              "");
    // The canvas stroke closed the docked preview; F5 (pressed again when the
    // busy program dropped it) opens it where it stood.
    EXPECT_EQ(PollScreen(Png("preview-dismissed"),
                         [&](const Screen& s) {
                             return FindPreview(s, g, g.y, g.y + g.height - 25)
                                        ? std::string("the canvas stroke left the docked preview up")
                                        : std::string();
                         }),
              "");
    std::string reopened = "not pressed";
    for (int attempt = 0; attempt < 3 && !reopened.empty(); ++attempt) {
        Key(started->window, "F5");
        reopened = PollScreen(
            Png("preview-reopened"),
            [&](const Screen& s) {
                const std::optional<PageRect> shown =
                    FindPreview(s, g, g.y + g.height - 260, g.y + g.height - 25);
                return shown && std::abs(shown->left - p.left) <= 3 && std::abs(shown->top - p.top) <= 3
                           ? std::string()
                           : std::string("F5 did not open the preview again");
            },
            std::chrono::seconds{8});
    }
    ASSERT_EQ(reopened, "");

    // Two fingers spread apart on its body pinch the tip larger: the stroke widens again.
    const auto twoFingers = [&](double half) {
        const int cx = p.left + p.Width() * 45 / 100 - g.x;
        const int cy = (p.top + p.bottom) / 2 - g.y;
        return std::to_string(cx - static_cast<int>(half)) + " " + std::to_string(cy) + " " +
               std::to_string(cx + static_cast<int>(half)) + " " + std::to_string(cy);
    };
    int pinchedStroke = 0;
    for (int attempt = 0; attempt < 2 && pinchedStroke < wideStroke + 4; ++attempt) {
        ASSERT_EQ(pen.Send("touch press " + twoFingers(15.0)), "ok");
        for (int i = 1; i <= 15; ++i) {
            pen.Send("touch move " + twoFingers(15.0 + i));
            std::this_thread::sleep_for(15ms);
        }
        ASSERT_EQ(pen.Send("touch release " + twoFingers(30.0)), "ok");
        (void)PollScreen(Png("preview-pinched"), [&](const Screen& s) {
            pinchedStroke = StrokeHeight(s, p);
            return pinchedStroke >= wideStroke + 4 ? std::string() : std::string("not pinched yet");
        });
    }
    EXPECT_GE(pinchedStroke, wideStroke + 4) << "two spread fingers did not widen the preview's stroke";

    // Tab: the next preset's stroke.
    // Settled: the pinch's last sizes may still be drawing.
    const Screen first = SettledScreenshot(Png("preview-first-preset"), p);
    const int firstPresetStroke = StrokeHeight(first, p);
    Key(started->window, "Tab");
    EXPECT_EQ(PollScreen(Png("preview-tab"),
                         [&](const Screen& s) {
                             int changed = 0;
                             for (int y = p.top + p.Height() / 4; y < p.bottom - p.Height() / 4; ++y) {
                                 for (int x = p.left + p.Width() / 8; x < p.right - p.Width() / 8; ++x) {
                                     changed += test::Near(s.At(x, y), first.At(x, y), 24) ? 0 : 1;
                                 }
                             }
                             return changed > 200 ? std::string()
                                                  : std::string("Tab did not change the stroke");
                         }),
              "");

    // The lock icon under the popup locks the preset: the size slider then
    // leaves its stroke as it is.
    std::optional<PageRect> halo;
    const auto dark = [](const std::array<int, 3>& c) { return c[0] < 90 && c[1] < 90 && c[2] < 90; };
    ASSERT_EQ(
        PollScreen(Png("preview-halo"),
                   [&](const Screen& s) {
                       // Its band: the rows under the popup that are mostly its dark backdrop.
                       halo = MostlyMatching(s, {p.left, p.bottom, p.right, p.bottom + 40}, dark, 80, 8);
                       return halo && halo->Width() > 60 && halo->Height() > 10
                                  ? std::string()
                                  : std::string("no icons under the preview");
                   }),
        "");
    // The lock: the sixth of the row's ten icons, which sit centred in the row
    // 7 mm apart (closer, 72 mm in all, under a narrower popup).
    const double pitch = std::min(7.0 * kMm, halo->Width() * 7.0 / 72.0);
    const int lockX = static_cast<int>(std::lround((halo->left + halo->right) / 2.0 + 0.5 * pitch));
    ClickAt(lockX, (halo->top + halo->bottom) / 2);
    test::PointerAway();
    // The lock is drawn on: the highlight's blue.
    EXPECT_EQ(PollScreen(Png("preview-lock-on"),
                         [&](const Screen& s) {
                             for (int y = halo->top; y < halo->bottom; ++y) {
                                 for (int x = lockX - 8; x <= lockX + 8; ++x) {
                                     const std::array<int, 3> c = s.At(x, y);
                                     if (c[2] > c[0] + 60) {
                                         return std::string();
                                     }
                                 }
                             }
                             return std::string("the lock icon is not drawn on");
                         }),
              "");
    const Screen locked = SettledScreenshot(Png("preview-locked"), p);
    const int lockedStroke = StrokeHeight(locked, p);
    MouseDragBetween(p.left + p.Width() * 22 / 100, sliderY, p.left + p.Width() * 60 / 100, sliderY);
    const Screen afterLockedDrag = SettledScreenshot(Png("preview-locked-drag"), p);
    EXPECT_EQ(StrokeHeight(afterLockedDrag, p), lockedStroke) << "a locked preset's size changed";

    // The strip drags it up and left; its close box then closes it.
    const int dx = -200;
    const int dy = -150;
    MouseDragBetween(p.left + p.Width() / 4, p.top + 4, p.left + p.Width() / 4 + dx, p.top + 4 + dy);
    std::optional<PageRect> moved;
    EXPECT_EQ(PollScreen(Png("preview-dragged"),
                         [&](const Screen& s) {
                             moved = FindPreview(s, g, g.y, g.y + g.height - 25);
                             return moved && std::abs(moved->left - (p.left + dx)) <= 3 &&
                                            std::abs(moved->top - (p.top + dy)) <= 3
                                        ? std::string()
                                        : std::string("the preview did not follow the drag");
                         }),
              "");
    ASSERT_TRUE(moved.has_value());
    // The preview's toggle beside the app bar is lit while it shows, and goes
    // dark when its close box closes it.
    const test::AppBarHalosLayout halos(g);
    const int toggleX = test::AppBarHalosLayout::Round(g.x + test::AppBarHalosLayout::kColumn +
                                                       7.0 * test::AppBarHalosLayout::kPitch +
                                                       test::AppBarHalosLayout::kCell / 2.0);
    EXPECT_EQ(PollScreen(Png("preview-toggle-lit"),
                         [&](const Screen& s) {
                             return test::IconShown(s, toggleX, halos.y, "stroke preview", true);
                         }),
              "");
    const int closeX = moved->right - static_cast<int>(1.5 * kMm) - 1;
    const int closeY = moved->top + static_cast<int>(2.0 * kMm);
    Shell("xdotool mousemove " + std::to_string(closeX) + " " + std::to_string(closeY) +
          " click 1 2>/dev/null");
    test::PointerAway();
    Screen closedScreen;
    EXPECT_EQ(PollScreen(Png("preview-closed"),
                         [&](const Screen& s) {
                             closedScreen = s;
                             return FindPreview(s, g, g.y, g.y + g.height - 25)
                                        ? std::string("the preview is still up")
                                        : test::IconShown(s, toggleX, halos.y, "stroke preview", false);
                         }),
              "");
    ASSERT_TRUE(test::SendCloseRequest(started->window));
    const std::optional<int> closed = program.WaitForExit();
    ASSERT_TRUE(closed.has_value()) << "the program did not exit after the close request";
    EXPECT_EQ(*closed, 0) << ReadFile(Log());

    // The element, its numbers with dots in a German locale.
    const std::string saved = ReadFile(preferences);
    const std::size_t element = saved.find("<StrokePreview>");
    ASSERT_NE(element, std::string::npos) << saved;
    const std::string part = saved.substr(element, saved.find("</StrokePreview>") - element);
    EXPECT_NE(part.find("<IsUserPlaced>false</IsUserPlaced>"), std::string::npos) << part;
    EXPECT_NE(part.find("<IsVisible>false</IsVisible>"), std::string::npos) << part;
    const std::size_t left = part.find("fLeft=\"");
    ASSERT_NE(left, std::string::npos) << part;
    const std::string number = part.substr(left + 7, part.find('"', left + 7) - left - 7);
    EXPECT_EQ(number.find(','), std::string::npos) << part;
    EXPECT_NEAR(std::stod(number), (p.left - g.x), 3.0) << part;  // docked again after the close

    // The next start opens it docked with F5, where it first stood.
    Program again(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> restarted = StartAndWaitForPage(again, "preview-restart");
    ASSERT_TRUE(restarted.has_value());
    // The key once the page shows its strokes as they were at the close (a
    // key pressed while the start-up still loads the page is not taken).
    ASSERT_EQ(PollScreen(Png("preview-restart-page"),
                         [&](const Screen& s) { return PageDiffers(s, closedScreen, page); }),
              "");
    Key(restarted->window, "F5");
    EXPECT_EQ(PollScreen(Png("preview-f5"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> shown =
                                 FindPreview(s, g, g.y + g.height - 260, g.y + g.height - 25);
                             return shown && std::abs(shown->left - p.left) <= 3 &&
                                            std::abs(shown->top - p.top) <= 3
                                        ? std::string()
                                        : std::string("F5 did not open the preview docked");
                         }),
              "");
    // The first preset kept its new size (the next one's stroke was lockedStroke high).
    EXPECT_GE(firstPresetStroke, thinStroke + 6);
    Key(restarted->window, "shift+Tab");
    EXPECT_EQ(PollScreen(Png("preview-kept-size"),
                         [&](const Screen& s) {
                             const int kept = StrokeHeight(s, p);
                             return std::abs(kept - firstPresetStroke) <= 2
                                        ? std::string()
                                        : "the first preset's stroke is " + std::to_string(kept) + " high, " +
                                              std::to_string(firstPresetStroke) +
                                              " before the close (the next preset's " +
                                              std::to_string(lockedStroke) + ")";
                         }),
              "");
    // Escape closes it and leaves the bar where it is.
    Key(restarted->window, "Escape");
    EXPECT_EQ(PollScreen(Png("preview-escape"),
                         [&](const Screen& s) {
                             if (FindPreview(s, g, g.y, g.y + g.height - 25)) {
                                 return std::string("Escape left the preview up");
                             }
                             const std::array<int, 3> strip = s.At(bar.BetweenX(), stripRow);
                             return strip[0] < 140 ? std::string() : std::string("Escape took the bar away");
                         }),
              "");
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

// How many times the log holds text.
std::size_t Occurrences(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// The rotary dial from the program's own start-up: the wheel with Alt turns
// the pages of the pages view, one per 20 degrees (two notches); Alt with the
// middle button clicks the dial, which edits the page; back in the journals
// view the dial's button key opens the chosen journal; the on-screen dial,
// dragged from its dock onto the canvas and turned along its rim, turns pages;
// held, it shows the dial's menu with the mode's one item.
TEST_F(EndToEndTest, TheDialTurnsPagesEditsAndOpensJournalsAndItsMenuShowsOnHolding) {
    ASSERT_NO_FATAL_FAILURE(LeaveInTheJournalsView("dial-first"));

    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    const auto white = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    const auto cover = [&](const Screen& s) {
        const std::array<int, 3> c = s.At(cx, cy);
        return c[0] > c[2] + 30 ? std::string() : std::string("no journal cover in the middle");
    };
    const auto openPage = [&](const Screen& s) {
        return white(s.At(cx, cy)) ? std::string() : std::string("no open page in the middle");
    };
    const std::string turned = "PageTurningDialMenu: page ";
    const auto turns = [&] { return Occurrences(ReadFile(Log()), turned); };
    const auto waitForTurns = [&](std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (turns() < count && program.Running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return turns();
    };
    ASSERT_EQ(PollScreen(Png("dial-journals"), cover, test::kStartupLimit), "") << ReadFile(Log());
    // The click once the journals view has settled (the start-up's last loads).
    test::SettledScreenshot(Png("dial-journals-settled"), {g.x, g.y, g.x + g.width, g.y + g.height});

    // In the journals view the dial's click (Alt and the middle button) opens the journal.
    Shell("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(g.y + 80) +
          " keydown alt click 2 keyup alt 2>/dev/null");
    ASSERT_EQ(PollScreen(Png("dial-pages"), openPage), "") << ReadFile(Log());
    std::this_thread::sleep_for(1s);  // the opening animation ends

    // Four notches of 10 degrees with Alt held: two pages, each 20 degrees.
    Shell("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(g.y + 80) +
          " keydown alt click 4 sleep 0.1 click 4 sleep 0.1 click 4 sleep 0.1 click 4 keyup alt 2>/dev/null");
    EXPECT_EQ(waitForTurns(2), 2u) << ReadFile(Log());
    const std::string log = ReadFile(Log());
    EXPECT_NE(log.find(turned + "2 of"), std::string::npos) << log;
    EXPECT_NE(log.find(turned + "3 of"), std::string::npos) << log;

    // The on-screen dial, in its dock at the window's right, dragged by its
    // middle onto the canvas, then turned 70 degrees along its rim: three pages.
    const int dockX = g.x + g.width - 16 - 48;
    const int dockY = g.y + g.height / 4;
    const int px = cx + 250;
    std::string drag =
        "xdotool mousemove " + std::to_string(dockX) + " " + std::to_string(dockY) + " mousedown 1";
    for (int step = 1; step <= 10; ++step) {
        drag += " sleep 0.03 mousemove " + std::to_string(dockX + (px - dockX) * step / 10) + " " +
                std::to_string(dockY + (cy - dockY) * step / 10);
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    std::string rim =
        "xdotool mousemove " + std::to_string(px) + " " + std::to_string(cy - 40) + " mousedown 1";
    for (int degrees = 10; degrees <= 70; degrees += 10) {
        const double a = degrees * M_PI / 180.0;
        rim += " sleep 0.03 mousemove " +
               std::to_string(px + static_cast<int>(std::lround(40 * std::sin(a)))) + " " +
               std::to_string(cy - static_cast<int>(std::lround(40 * std::cos(a))));
    }
    Shell(rim + " mouseup 1 2>/dev/null");
    EXPECT_EQ(waitForTurns(5), 5u) << ReadFile(Log());
    EXPECT_NE(ReadFile(Log()).find(turned + "6 of"), std::string::npos) << ReadFile(Log());

    // Held still: the dial's menu shows the pages view's one item, "Page",
    // marked as chosen (amber) on the dial; a tap on it closes the menu.
    const auto amberAt = [](const Screen& s, int x, int y) {
        const std::array<int, 3> c = s.At(x, y);
        return c[0] > 220 && c[1] > 150 && c[1] < 200 && c[2] < 60;
    };
    Shell("xdotool mousemove " + std::to_string(px) + " " + std::to_string(cy) +
          " mousedown 1 sleep 0.9 mouseup 1 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("dial-menu"),
                         [&](const Screen& s) {
                             return amberAt(s, px - 30, cy - 30) && amberAt(s, px + 30, cy - 30)
                                        ? std::string()
                                        : std::string("no dial menu item over the dial");
                         }),
              "");
    Shell("xdotool mousemove " + std::to_string(px) + " " + std::to_string(cy - 30) + " click 1 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("dial-menu-closed"),
                         [&](const Screen& s) {
                             return amberAt(s, px - 30, cy - 30) ? std::string("the dial menu still shows")
                                                                 : std::string();
                         }),
              "");
    test::PointerAway();

    // The dial's click with Alt and the middle button edits the page: the app
    // bar's strip shows, and the page reaches the window's top.
    Shell("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(g.y + 80) +
          " keydown alt click 2 keyup alt 2>/dev/null");
    test::PointerAway();
    constexpr double kMm = 96.0 / 25.4;
    EXPECT_EQ(PollScreen(Png("dial-editing"),
                         [&](const Screen& s) {
                             const std::array<int, 3> strip =
                                 s.At(cx + static_cast<int>(4.0 * kMm), g.y + g.height - 6);
                             if (white(strip) || strip[0] < 60 || strip[0] > 140) {
                                 return std::string("no app bar strip");
                             }
                             return white(s.At(cx, g.y + 40)) ? std::string()
                                                              : std::string("no page at the top");
                         }),
              "");

    // Back in the journals view, the dial's button key opens the chosen journal.
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    EXPECT_EQ(script.Send("gopher ShowJournalsView"), "ok");
    ASSERT_EQ(PollScreen(Png("dial-journals-again"), cover), "") << ReadFile(Log());
    Key(*window, "slash");
    EXPECT_EQ(PollScreen(Png("dial-pages-again"), openPage), "") << ReadFile(Log());

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// A user who keeps the brush cursor while painting picks a tool by its key and
// at once paints with the pen, then with the mouse: the cursor follows the
// pointer through each stroke and both strokes land (the cursor's hover from inside
// the stroke never takes the journals' readiness lock under the stroke's).
TEST_F(EndToEndTest, WithTheBrushCursorShownWhilePaintingAToolKeyAndAStrokePaint) {
    fs::create_directories(Data());
    WriteBytes(Data() / "PersistentUserPreferences.xml",
               "<TamborelleSettings><UserPrefeences><BrushCursorVisibleWhilePainting>true"
               "</BrushCursorVisibleWhilePainting></UserPrefeences></TamborelleSettings>\n");
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "cursor-start");
    ASSERT_TRUE(started.has_value());
    const Geometry& g = started->geometry;
    const PageRect& page = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("cursor-ready"), page), "");
    InputScript pen(PenSocket());
    ASSERT_TRUE(pen.Connected());
    const int x0 = page.left + page.Width() / 5;
    const int x1 = page.right - page.Width() / 5;
    const int penY = page.top + page.Height() / 3;
    const int mouseY = page.top + page.Height() * 2 / 3;
    const auto at = [&](int x, int y) { return " " + Number(x - g.x) + " " + Number(y - g.y); };

    Key(started->window, "b");
    ASSERT_EQ(pen.Send("pen press" + at(x0, penY) + " 1"), "ok");
    for (int x = x0 + 3; x <= x1; x += 3) {
        ASSERT_EQ(pen.Send("pen move" + at(x, penY) + " 1"), "ok");
        std::this_thread::sleep_for(4ms);
    }
    ASSERT_EQ(pen.Send("pen release" + at(x1, penY)), "ok");
    // Once the pen's stroke has landed, a mouse stroke with the same brush.
    SettledScreenshot(Png("cursor-pen"), page);
    MouseDrag(x0, x1, mouseY);

    EXPECT_EQ(PollScreen(Png("cursor-painted"),
                         [&](const Screen& s) {
                             return UnpaintedAlong(s, x0, x1, penY) + UnpaintedAlong(s, x0, x1, mouseY);
                         }),
              "")
        << ReadFile(Log());
    ASSERT_TRUE(program.Running()) << ReadFile(Log());
    EXPECT_EQ(ReadFile(Log()).find("lock order violation"), std::string::npos) << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// The pages of a saved journal, as a second reader finds them in its metadata; -1 when unreadable.
int SavedPageCount(const fs::path& journal) {
    const fs::path reader = fs::path(TAMBORELLE_SOURCE_DIR) / "tools" / "read-journal-metadata.py";
    std::string command = "python3 " + test::ShellQuote(reader.string());
    command += " " + test::ShellQuote((journal / "JournalMetaData.mta").string());
    command += " | python3 -c 'import json, sys; print(len(json.load(sys.stdin)[\"pages\"]))' 2>/dev/null";
    const std::string printed = Shell(command);
    try {
        return std::stoi(printed);
    } catch (const std::exception&) {
        return -1;
    }
}

// Files in and out through the desktop's own dialogs (Qt's, as a desktop
// without a portal shows them): the journals view's export icon names a file
// in the save dialog, the journal is deleted, the import icon picks the file
// and the journal comes back with its pages (the busy screen shown while it
// went out, held there by holding the program's writes); in the pages view the import icon makes pages of two
// pictures; the main menu sends every tool's presets to a file and takes them back.
TEST_F(EndToEndTest, AJournalGoesOutAndBackThroughTheFileDialogsAndPicturesBecomePages) {
    fs::create_directories(Home() / "Documents");
    fs::create_directories(Home() / "Pictures");
    // Two pictures of one colour each, a wide blue and a tall green.
    WriteSolidBmp(Home() / "Pictures" / "Harbour.bmp", 600, 400, {40, 70, 200});
    WriteSolidBmp(Home() / "Pictures" / "Meadow.bmp", 300, 500, {40, 160, 60});
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    options.set.emplace_back("TAMBORELLE_OWN_FILE_DIALOG", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "files-start");
    ASSERT_TRUE(started.has_value());
    const Geometry& g = started->geometry;
    // The first save puts the journal on disk.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (JournalFolders(Data()).size() != 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(500ms);
    }
    ASSERT_EQ(JournalFolders(Data()).size(), 1u) << ReadFile(Log());
    const int pagesBefore = SavedPageCount(Data() / "Journals" / JournalFolders(Data()).front());
    ASSERT_GT(pagesBefore, 0);

    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    ASSERT_EQ(script.Send("gopher ShowJournalsView"), "ok");
    // The journal palette's icons: cells of 6 mm with 2 mm gaps, the row centred
    // across the window, 100 px below three quarters of its height.
    constexpr double kMm = 96.0 / 25.4;
    const auto iconX = [&](int count, int i) {
        const double left = g.x + g.width / 2.0 - (count * 8.0 * kMm + 2.0 * kMm) / 2.0;
        return static_cast<int>(std::lround(left + 2.0 * kMm + 3.0 * kMm + i * 8.0 * kMm));
    };
    const int journalRow = static_cast<int>(std::lround(g.y + 0.75 * g.height + 100.0));
    ASSERT_EQ(PollScreen(Png("files-journals"),
                         [&](const Screen& s) {
                             const std::array<int, 3> c = s.At(g.x + g.width / 2, g.y + g.height / 2);
                             return c[0] > c[2] + 30 ? std::string() : std::string("no cover");
                         }),
              "");
    // The dialog, centred in the window: its file name field and its
    // accepting button (Qt's own dialog), and its first file's row.
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    const auto dialogShown = [&](const Screen& s) {
        // The dialog's light body where the canvas was dark.
        return Near(s.At(cx, cy - 180), {245, 245, 245}, 12) ? std::string() : std::string("no dialog");
    };
    const auto dialogGone = [&](const Screen& s) {
        return Near(s.At(cx, cy - 180), {245, 245, 245}, 12) ? std::string("the dialog is still open")
                                                             : std::string();
    };
    // Each dialog's "open" and "picked" lines, counted.
    const auto logCount = [&](const std::string& text) {
        const std::string log = ReadFile(Log());
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    const auto waitForLogCount = [&](const std::string& text, int n) {
        const auto limit = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (logCount(text) < n && program.Running() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(250ms);
        }
        return logCount(text) >= n;
    };
    const std::string opened = "QtFilePicker: the file dialog is open";
    const std::string picked = "QtFilePicker: picked 1 file(s)";

    // The count-th dialog, a save dialog: the name typed over the one offered,
    // its button, then the file (it appears under its name only once it is
    // whole: written beside it, then renamed).
    const auto saveAs = [&](int count, const std::string& png, const std::string& name, const fs::path& file,
                            const std::function<void()>& whileWriting = {}) {
        EXPECT_TRUE(waitForLogCount(opened, count)) << ReadFile(Log());
        EXPECT_EQ(PollScreen(Png(png), dialogShown), "");
        ClickAt(cx - 78, cy + 127);
        Key(started->window, "ctrl+a");
        Shell("xdotool type --delay 30 " + name + " 2>/dev/null");
        Screenshot(Png(png + "-typed"));
        ClickAt(cx + 116, cy + 172);
        EXPECT_TRUE(waitForLogCount(picked, count)) << ReadFile(Log());
        if (whileWriting) {
            whileWriting();
        }
        const auto written = std::chrono::steady_clock::now() + 120s;
        while (!fs::exists(file) && std::chrono::steady_clock::now() < written) {
            std::this_thread::sleep_for(250ms);
        }
        return fs::exists(file);
    };
    // Export: the save dialog offers the journal's name; the user types another.
    // The program's file writes are held meanwhile: the export stalls at its
    // first write with its busy screen up, "Exporting" over the window's
    // middle, and goes on once they are let go.
    Click(iconX(5, 4), journalRow);
    const fs::path exported = Home() / "Documents" / "Exported.vqj";
    ASSERT_EQ(script.Send("storage hold"), "ok");
    const auto whileExporting = [&] {
        std::string open;
        for (int i = 0; i < 600 && (open = script.Send("query open BusyScreenUserControlHost")) != "true";
             ++i) {
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_EQ(open, "true") << ReadFile(Log());
        EXPECT_EQ(script.Send("query text BusyTextBlock"), "Exporting…");
        EXPECT_EQ(PollScreen(Png("files-exporting"),
                             [&](const Screen& s) {
                                 return Near(s.At(cx - 160, cy - 60), {239, 239, 239}, 8) &&
                                                !dialogShown(s).empty()
                                            ? std::string()
                                            : std::string("no busy screen in the middle");
                             }),
                  "");
        EXPECT_FALSE(fs::exists(exported)) << "the archive was whole while its writes were held";
        EXPECT_EQ(script.Send("storage release"), "ok");
    };
    const bool exportWritten = saveAs(1, "files-save-dialog", "Exported", exported, whileExporting);
    script.Send("storage release");  // however the checks above went
    ASSERT_TRUE(exportWritten) << ReadFile(Log());
    EXPECT_EQ(PollScreen(Png("files-exported"), dialogGone), "");
    // The busy screen showed "Exporting" while the archive was written, and went.
    EXPECT_TRUE(waitForLogCount("busy screen: hidden (type 2)", 1)) << ReadFile(Log());
    {
        const std::string log = ReadFile(Log());
        const std::size_t shown = log.find("busy screen: shown (type 2)");
        ASSERT_NE(shown, std::string::npos) << log;
        EXPECT_LT(shown, log.find("busy screen: hidden (type 2)"));
        EXPECT_EQ(script.Send("query open BusyScreenUserControlHost"), "false");
    }

    // Delete the journal (the dialog's tick, then Delete).
    ASSERT_EQ(script.Send("viewer RequestDeleteCurrentJournal"), "ok");
    std::this_thread::sleep_for(1s);
    ClickAt(cx - 183, cy);
    ClickAt(cx - 109, cy + 63);
    const auto deleted = std::chrono::steady_clock::now() + 60s;
    while (!JournalFolders(Data()).empty() && std::chrono::steady_clock::now() < deleted) {
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(JournalFolders(Data()).empty()) << ReadFile(Log());
    Screenshot(Png("files-deleted"));

    // Import: the open dialog starts in the documents folder; a click on the
    // archive's row, then the dialog's button.
    // The dialog fills its list after it shows and keeps the last pick chosen,
    // so the row is clicked until it shows chosen (light blue), and only then
    // the dialog's button.
    const auto pick = [&](int row, int count, const std::string& name) {
        EXPECT_TRUE(waitForLogCount(opened, count)) << ReadFile(Log());
        EXPECT_EQ(PollScreen(Png(name), dialogShown), "");
        const int rowY = cy - 72 + 39 * row;
        const int otherY = cy - 72 + 39 * (1 - row);
        const auto chosen = [](const std::array<int, 3>& c) { return c[2] > c[0] + 20 && c[0] > 150; };
        std::string shown = "not clicked";
        for (int attempt = 0; attempt < 5 && !shown.empty(); ++attempt) {
            ClickAt(cx, rowY);
            shown = PollScreen(
                Png(name + "-chosen"),
                [&](const Screen& s) {
                    return chosen(s.At(cx + 150, rowY)) && !chosen(s.At(cx + 150, otherY))
                               ? std::string()
                               : std::string("the row is not the chosen one");
                },
                std::chrono::seconds(8));
        }
        EXPECT_EQ(shown, "");
        ClickAt(cx + 116, cy + 172);
        EXPECT_TRUE(waitForLogCount(picked, count)) << ReadFile(Log());
    };
    Click(iconX(5, 3), journalRow);
    pick(0, 2, "files-open-dialog");
    const auto imported = std::chrono::steady_clock::now() + 120s;
    // The archive is read into a folder of its own ("…-IMPORT") that takes the journal's name once whole.
    const auto importedWhole = [&] {
        const auto folders = JournalFolders(Data());
        return folders.size() == 1 && !folders.front().ends_with("-IMPORT");
    };
    while (!importedWhole() && std::chrono::steady_clock::now() < imported) {
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(importedWhole()) << ReadFile(Log());
    // The busy screen was up while the archive was read; the import's toast
    // tells the outcome, and the busy screen is gone with it.
    EXPECT_TRUE(waitForLogCount("busy screen: hidden (type 1)", 1)) << ReadFile(Log());
    {
        const std::string log = ReadFile(Log());
        const std::size_t shown = log.find("busy screen: shown (type 1)");
        const std::size_t toast = log.find("tamborelle: Success: The journal was imported");
        ASSERT_NE(shown, std::string::npos) << log;
        ASSERT_NE(toast, std::string::npos) << log;
        EXPECT_LT(shown, toast);
        EXPECT_LT(toast, log.find("busy screen: hidden (type 1)"));
        EXPECT_EQ(script.Send("query open BusyScreenUserControlHost"), "false");
    }
    // With no notification server on the desktop the toast is the window's strip at its foot.
    EXPECT_EQ(PollScreen(Png("files-import-toast"),
                         [&](const Screen& s) {
                             return Near(s.At(cx, g.y + g.height - 30), {30, 58, 95}, 6)
                                        ? std::string()
                                        : std::string("no notice strip");
                         }),
              "");
    const fs::path back = Data() / "Journals" / JournalFolders(Data()).front();
    EXPECT_EQ(SavedPageCount(back), pagesBefore);
    EXPECT_TRUE(fs::exists(exported)) << "the import keeps the user's file";
    // The imported journal becomes the current one and opens on its page.
    EXPECT_EQ(
        PollScreen(
            Png("files-imported"),
            [&](const Screen& s) {
                return Near(s.At(cx, cy), {255, 255, 255}, 8) ? std::string() : std::string("no open page");
            }),
        "");
    ASSERT_EQ(script.Send("gopher ShowJournalsView"), "ok");
    ASSERT_EQ(PollScreen(Png("files-imported-cover"),
                         [&](const Screen& s) {
                             const std::array<int, 3> c = s.At(cx, cy);
                             return c[0] > c[2] + 30 ? std::string() : std::string("no cover");
                         }),
              "");
    std::this_thread::sleep_for(1s);

    // Into the journal: the pages view's palette sits midway between the open
    // page's bottom and the window's; its import icon takes pictures, one a go.
    Click(cx, cy);
    int pagesRow = 0;
    ASSERT_EQ(PollScreen(Png("files-pages"),
                         [&](const Screen& s) {
                             int y = cy;
                             const auto white = [&](int yy) {
                                 const auto c = s.At(cx, yy);
                                 return c[0] > 200 && c[1] > 200 && c[2] > 200;
                             };
                             if (!white(y)) {
                                 return std::string("no open page");
                             }
                             while (y < g.y + g.height - 1 && white(y)) {
                                 ++y;
                             }
                             pagesRow = (y + g.y + g.height) / 2;
                             return std::string();
                         }),
              "");
    // Each new page is shown as it is made: the picture in the open page's middle.
    const auto centreShows = [&](std::array<int, 3> colour) {
        return [&, colour](const Screen& s) {
            return Near(s.At(cx, cy), colour, 12) ? std::string()
                                                  : std::string("the picture's page is not shown");
        };
    };
    std::this_thread::sleep_for(1s);
    Click(iconX(9, 3), pagesRow);
    pick(0, 3, "files-pictures-dialog");
    ASSERT_EQ(PollScreen(Png("files-picture-one"), centreShows({40, 70, 200})), "");
    Click(iconX(9, 3), pagesRow);
    pick(1, 4, "files-pictures-second");
    // Picked while the journal still finishes the first picture's page: it
    // waits for that work and then comes in.
    EXPECT_EQ(PollScreen(Png("files-picture-two"), centreShows({40, 160, 60})), "");
    Screenshot(Png("files-pictures-made"));

    // The main menu's presets (shown in page editing): every tool's go out to
    // the file the save dialog names, and come back in, added, through the open dialog.
    ASSERT_EQ(script.Send("speech High KEY_EDIT"), "ok KEY_EDIT");
    std::string position;
    for (int i = 0; i < 100 && !(position = script.Send("query PagePosition")).starts_with("4 "); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(position.starts_with("4 ")) << position;
    const auto chooseMenuEntry = [&](const std::string& name) {
        std::string rect = "none";
        for (int attempt = 0; attempt < 3 && rect == "none"; ++attempt) {
            Key(started->window, "Menu");
            for (int i = 0; i < 50 && (rect = script.Send("query rect " + name)) == "none"; ++i) {
                std::this_thread::sleep_for(100ms);
            }
        }
        std::istringstream in(rect);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(in >> x >> y >> w >> h) << name << ": " << rect;
        ClickAt(g.x + x + w / 2, g.y + y + h / 2);
    };
    chooseMenuEntry("ExportAllPresetsMenuItem");
    const fs::path presets = Home() / "Documents" / "Presets.azb";
    ASSERT_TRUE(saveAs(5, "files-presets-save", "Presets", presets)) << ReadFile(Log());
    EXPECT_GT(fs::file_size(presets), 0u);
    EXPECT_TRUE(waitForLogCount("Presets.azb successful", 1)) << ReadFile(Log());
    chooseMenuEntry("ImportPresetsMenuItem");
    pick(0, 6, "files-presets-open");
    EXPECT_TRUE(waitForLogCount("Brush presets imported", 1)) << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(SavedPageCount(back), pagesBefore + 2) << ReadFile(Log());
}

}  // namespace
}  // namespace tamborelle

namespace tamborelle {
namespace {

// The editing bar at 96 DPI: a column of 6 mm cells with 2 mm gaps along the
// window's left edge; the menu, full-screen and page-turning icons from its
// top (group A), the icons of group B (transform, selection, canvas
// navigation, view filters, bucket, magic eraser, dropper, stencil, layer
// information) centred in the column; a
// sub-palette opens beside it, centred on its owner icon.
struct EditingBarOnScreen {
    static constexpr double kMm = 96.0 / 25.4;
    explicit EditingBarOnScreen(const Geometry& g) : g_(g) {}
    int X() const { return static_cast<int>(std::lround(g_.x + 5.0 * kMm)); }
    int TopY(int i) const { return static_cast<int>(std::lround(g_.y + (5.0 + 8.0 * i) * kMm)); }
    int MiddleY(int j) const { return test::EditingBarLayout(g_).MiddleY(j); }
    int SubX() const { return static_cast<int>(std::lround(g_.x + 15.0 * kMm)); }
    int SubY(int ownerY, double offset) const { return static_cast<int>(std::lround(ownerY + offset * kMm)); }
    Geometry g_;
};

using test::IconAt;
using test::IconShown;

// One user's way through page editing's bar: the view filters mirror the page
// and back; the canvas navigation palette's hand pans the page (its icon on
// while it is the temporary tool, which its one drag uses up), its zoom ends
// when tapped again and zooms on a drag; the bucket fills the page; full
// screen on and off; the way back to page turning and into editing again;
// the chrome tab slides the bars out and in, its chevron turning; Escape
// hides the chrome, then leaves for the pages view, where the right side
// button turns to the last page and beyond it adds one, and a right press on
// it is swallowed.
TEST_F(EndToEndTest, TheEditingBarsIconsNavigateFilterFillAndLeaveEditing) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "editbar-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect fitted = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("editbar-ready"), fitted), "");
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    const EditingBarOnScreen bar(g);
    const int optionsY = bar.MiddleY(2);
    const int filtersY = bar.MiddleY(3);
    const auto barShown = [&](const Screen& s) {
        return IconShown(s, bar.X(), bar.TopY(0), "the menu icon", false) +
               IconShown(s, bar.X(), bar.MiddleY(3), "the view-filters icon", false);
    };
    ASSERT_EQ(PollScreen(Png("editbar-bar"), barShown), "") << ReadFile(Log());

    // A stroke across the left third of the page; mirrored, it shows on the right.
    const int y = fitted.top + fitted.Height() / 3;
    const int x0 = fitted.left + fitted.Width() / 8;
    const int x1 = fitted.left + fitted.Width() / 3;
    MouseDrag(x0, x1, y);
    ASSERT_EQ(
        PollScreen(Png("editbar-stroke"), [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, y); }), "");
    const int mirrorX0 = fitted.left + fitted.right - x1;
    const int mirrorX1 = fitted.left + fitted.right - x0;
    Click(bar.X(), filtersY);
    // The first of the palette's three icons (mirror, x-ray, tonal filter).
    const int mirrorY = bar.SubY(filtersY, -8.0);
    EXPECT_EQ(PollScreen(Png("editbar-filters"),
                         [&](const Screen& s) {
                             return IconShown(s, bar.SubX(), mirrorY, "the mirror icon", false);
                         }),
              "");
    Click(bar.SubX(), mirrorY);
    EXPECT_EQ(PollScreen(Png("editbar-mirrored"),
                         [&](const Screen& s) {
                             return UnpaintedAlong(s, mirrorX0 + 4, mirrorX1 - 4, y) +
                                    (test::PaintedNear(s, (x0 + x1) / 2, y)
                                         ? "the stroke is still on the left; "
                                         : "") +
                                    IconShown(s, bar.X(), filtersY, "the view-filters icon", true);
                         }),
              "");
    Click(bar.SubX(), mirrorY);
    EXPECT_EQ(PollScreen(Png("editbar-unmirrored"),
                         [&](const Screen& s) {
                             return UnpaintedAlong(s, x0 + 4, x1 - 4, y) +
                                    IconShown(s, bar.X(), filtersY, "the view-filters icon", false);
                         }),
              "");

    // The canvas navigation palette: the hand, on while it is the temporary tool, pans.
    Click(bar.X(), optionsY);
    const int handY = bar.SubY(optionsY, -8.0);
    const int zoomY = optionsY;
    EXPECT_EQ(PollScreen(Png("editbar-navigation"),
                         [&](const Screen& s) {
                             return IconShown(s, bar.SubX(), handY, "the hand", false) +
                                    IconShown(s, bar.SubX(), zoomY, "the zoom", false);
                         }),
              "");
    Click(bar.SubX(), handY);
    EXPECT_EQ(PollScreen(Png("editbar-hand-on"),
                         [&](const Screen& s) { return IconShown(s, bar.SubX(), handY, "the hand", true); }),
              "");
    constexpr int kPan = 100;
    const int panY = fitted.top + fitted.Height() * 2 / 3;
    const int panX = fitted.left + fitted.Width() / 2;
    std::string drag =
        "xdotool mousemove " + std::to_string(panX) + " " + std::to_string(panY) + " mousedown 1";
    for (int x = panX; x <= panX + kPan; x += 8) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(panY) + " sleep 0.02";
    }
    Shell(drag + " mousemove " + std::to_string(panX + kPan) + " " + std::to_string(panY) +
          " sleep 0.5 mouseup 1 2>/dev/null");
    test::PointerAway();
    PageRect panned = fitted;
    panned.left += kPan;
    panned.right = std::min(panned.right + kPan, g.x + g.width);
    EXPECT_EQ(PollScreen(Png("editbar-panned"), [&](const Screen& s) { return PageAt(s, g, panned); }), "");
    // The hand served that drag and is over: its icon is plain again.
    EXPECT_EQ(PollScreen(Png("editbar-hand-off"),
                         [&](const Screen& s) { return IconShown(s, bar.SubX(), handY, "the hand", false); }),
              "");

    // The zoom: tapped twice it ends untouched; tapped again a drag zooms the page.
    Click(bar.SubX(), zoomY);
    EXPECT_EQ(PollScreen(Png("editbar-zoom-on"),
                         [&](const Screen& s) { return IconShown(s, bar.SubX(), zoomY, "the zoom", true); }),
              "");
    Click(bar.SubX(), zoomY);
    EXPECT_EQ(PollScreen(Png("editbar-zoom-ended"),
                         [&](const Screen& s) { return IconShown(s, bar.SubX(), zoomY, "the zoom", false); }),
              "");
    Click(bar.SubX(), zoomY);
    EXPECT_EQ(PollScreen(Png("editbar-zoom-again"),
                         [&](const Screen& s) { return IconShown(s, bar.SubX(), zoomY, "the zoom", true); }),
              "");
    MouseDragTo(panX, panY, panX + 150, panY - 150);
    EXPECT_EQ(PollScreen(Png("editbar-zoomed"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> now = test::FindPage(s, g);
                             const bool changed = !now || now->Width() * 10 >= panned.Width() * 11 ||
                                                  now->Width() * 10 <= panned.Width() * 9;
                             return (changed ? std::string() : std::string("the page kept its size; ")) +
                                    IconShown(s, bar.SubX(), zoomY, "the zoom", false);
                         }),
              "");
    Key(started->window, "ctrl+0");
    EXPECT_EQ(PollScreen(Png("editbar-fitted"), [&](const Screen& s) { return PageAt(s, g, fitted); }), "");

    // The bucket: one tap picks it (its icon on) and the palette beside the bar closes; a click fills the
    // page.
    Click(bar.X(), bar.MiddleY(4));
    EXPECT_EQ(PollScreen(Png("editbar-bucket"),
                         [&](const Screen& s) {
                             return IconShown(s, bar.X(), bar.MiddleY(4), "the bucket", true) +
                                    (IconAt(s, bar.SubX(), handY).white > 5
                                         ? "the navigation palette is open; "
                                         : "");
                         }),
              "");
    const int fillX = fitted.left + fitted.Width() * 3 / 4;
    const int fillY = fitted.top + fitted.Height() * 3 / 4;
    Click(fillX, fillY);
    EXPECT_EQ(PollScreen(Png("editbar-filled"),
                         [&](const Screen& s) {
                             return test::PaintedNear(s, fillX, fillY) &&
                                            test::PaintedNear(s, fitted.left + 20, fillY)
                                        ? std::string()
                                        : std::string("the page is not filled");
                         }),
              "");

    constexpr int kLayerInfoIcon = test::EditingBarLayout::kLayerInfo;
    // The layer information (the last icon of group B): its icon opens the popup beside the bar, level
    // with the icon; its Clear empties the filled layer; Escape closes it.
    const auto paneBesideTheBar = [&](const Screen& s) {
        int pane = 0;
        for (int py = bar.MiddleY(kLayerInfoIcon) - 30; py <= bar.MiddleY(kLayerInfoIcon) + 30; py += 3) {
            for (int px = bar.SubX(); px < bar.SubX() + 240; px += 3) {
                pane += Near(s.At(px, py), {239, 239, 239}, 8) ? 1 : 0;
            }
        }
        return pane;
    };
    Click(bar.X(), bar.MiddleY(kLayerInfoIcon));
    EXPECT_EQ(PollScreen(Png("editbar-layer-info"),
                         [&](const Screen& s) {
                             return paneBesideTheBar(s) > 400
                                        ? std::string()
                                        : std::string("no layer information beside the bar");
                         }),
              "");
    Click(bar.X() + 81, bar.MiddleY(kLayerInfoIcon) - 27);  // Clear
    EXPECT_EQ(PollScreen(Png("editbar-layer-cleared"),
                         [&](const Screen& s) {
                             return test::PaintedNear(s, fillX, fillY)
                                        ? std::string("the layer is not cleared")
                                        : std::string();
                         }),
              "");
    Key(started->window, "Escape");
    EXPECT_EQ(PollScreen(Png("editbar-layer-info-closed"),
                         [&](const Screen& s) {
                             return paneBesideTheBar(s) < 20
                                        ? std::string()
                                        : std::string("the layer information stays open");
                         }),
              "");

    // Full screen and back: the icon shows the way out (its corners turned in)
    // while the window is full screen, the way in once it is not.
    const auto fullScreenIcon = [&](bool full) {
        return [&, full](const Screen& s) {
            int corner = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::array<int, 3> c = s.At(bar.X() - 7 + dx, bar.TopY(1) - 7 + dy);
                    corner += c[0] > 150 ? 1 : 0;
                }
            }
            return (corner > 0) != full ? std::string()
                                        : std::string(full ? "the icon still shows the way in"
                                                           : "the icon still shows the way out");
        };
    };
    EXPECT_EQ(PollScreen(Png("editbar-windowed-icon"), fullScreenIcon(false)), "");
    Click(bar.X(), bar.TopY(1));
    EXPECT_EQ(PollScreen(Png("editbar-full-screen"), fullScreenIcon(true)), "");
    Click(bar.X(), bar.TopY(1));
    EXPECT_EQ(PollScreen(Png("editbar-windowed"), fullScreenIcon(false)), "");
    ASSERT_EQ(PollScreen(Png("editbar-bar-again"), barShown), "");

    // Back to page turning, and into editing again by the pages view's edit icon.
    Click(bar.X(), bar.TopY(2));
    const auto position = [&] { return script.Send("query PagePosition"); };
    // The program's answer once it starts with the prefix (or after 15 s).
    const auto positionStartingWith = [&](const std::string& prefix) {
        std::string now = position();
        for (int i = 0; i < 60 && now.rfind(prefix, 0) != 0; ++i) {
            std::this_thread::sleep_for(250ms);
            now = position();
        }
        return now;
    };
    positionStartingWith("2 ");
    const std::string first = position();
    ASSERT_EQ(first.rfind("2 ", 0), 0u) << first;
    const std::string onPage = first.substr(2);
    // The pages view's edit icon, the last of the nine in the row under the
    // open page: the row is where both its ends show their icons.
    const double pitch = 8.0 * EditingBarOnScreen::kMm;
    const auto rowIconX = [&](int i) {
        return static_cast<int>(std::lround(g.x + g.width / 2.0 -
                                            (9 * pitch + 2.0 * EditingBarOnScreen::kMm) / 2.0 +
                                            5.0 * EditingBarOnScreen::kMm + i * pitch));
    };
    int rowY = 0;
    ASSERT_EQ(PollScreen(Png("editbar-pages"),
                         [&](const Screen& s) {
                             if (IconAt(s, bar.X(), bar.TopY(0)).white > 5) {
                                 return std::string("the editing bar still shows");
                             }
                             int top = 0;
                             int last = 0;
                             for (int yy = g.y + g.height / 2; yy < g.y + g.height - 12; ++yy) {
                                 if (IconAt(s, rowIconX(0), yy).white >= 15 &&
                                     IconAt(s, rowIconX(8), yy).white >= 15) {
                                     top = top == 0 ? yy : top;
                                     last = yy;
                                 }
                             }
                             rowY = (top + last) / 2;
                             return top != 0 ? std::string() : std::string("no page palette under the page");
                         }),
              "");
    Click(rowIconX(8), rowY);
    positionStartingWith("4 ");
    ASSERT_EQ(position(), "4 " + onPage);
    ASSERT_EQ(PollScreen(Png("editbar-editing-again"), barShown), "");

    // The chrome tab in the lower right corner (11.25 mm square) slides the
    // bars out, its chevron turned up, and in again, the chevron down.
    const int tabX = g.x + g.width - 21;
    const int tabY = g.y + g.height - 21;
    const auto chevron = [&](const Screen& s, bool down) {
        int count = 0;
        double sumY = 0.0;
        for (int yy = tabY - 20; yy <= tabY + 20; ++yy) {
            for (int xx = tabX - 20; xx <= tabX + 20; ++xx) {
                if (s.At(xx, yy)[0] > 150 && s.At(xx, yy)[0] < 245) {
                    ++count;
                    sumY += yy;
                }
            }
        }
        if (count < 10) {
            return std::string("no chevron on the tab; ");
        }
        const double middle = sumY / count - (g.y + g.height - 42.52 / 2.0);
        return (down ? middle > 1.0 : middle < -1.0) ? std::string()
                                                     : std::string(down ? "the chevron does not point down; "
                                                                        : "the chevron does not point up; ");
    };
    EXPECT_EQ(PollScreen(Png("editbar-chevron-down"), [&](const Screen& s) { return chevron(s, true); }), "");
    Click(tabX, tabY);
    EXPECT_EQ(PollScreen(Png("editbar-chrome-hidden"),
                         [&](const Screen& s) {
                             return (IconAt(s, bar.X(), bar.TopY(0)).white > 5
                                         ? std::string("the bar still shows; ")
                                         : std::string()) +
                                    chevron(s, false);
                         }),
              "");
    Click(tabX, tabY);
    EXPECT_EQ(PollScreen(Png("editbar-chrome-shown"),
                         [&](const Screen& s) { return barShown(s) + chevron(s, true); }),
              "");
    // Escape: the chrome goes; again: the pages view.
    Key(started->window, "Escape");
    EXPECT_EQ(PollScreen(Png("editbar-escape"),
                         [&](const Screen& s) {
                             return IconAt(s, bar.X(), bar.TopY(0)).white > 5
                                        ? std::string("the bar still shows")
                                        : std::string();
                         }),
              "");
    Key(started->window, "Escape");
    positionStartingWith("2 ");
    ASSERT_EQ(position(), "2 " + onPage);

    // The right side button: each click a page on, past the last a new page.
    const int nextX = static_cast<int>(std::lround(g.x + g.width - 8.125 * EditingBarOnScreen::kMm));
    const int nextY = g.y + g.height / 2;
    Screenshot(Png("editbar-pages-buttons"));
    ASSERT_EQ(onPage, "1/10") << "a new journal opens on the first of its ten pages";
    for (int page = 2; page <= 11; ++page) {
        const std::string before = position();
        const std::string want = "2 " + std::to_string(page) + "/" + (page == 11 ? "11" : "10");
        // A click past the last page while the journal still has work on the
        // page just turned to adds nothing (the button acts at once or not at
        // all): the user clicks again once nothing changed for five seconds.
        std::string now = before;
        for (int attempt = 0; attempt < 4 && now == before; ++attempt) {
            Click(nextX, nextY);
            for (int i = 0; i < 20 && now == before; ++i) {
                std::this_thread::sleep_for(250ms);
                now = position();
            }
        }
        ASSERT_EQ(now, want);
    }
    Screenshot(Png("editbar-new-last-page"));
    // A right press on it is swallowed: no page is added, and the left button
    // then goes back from the eleventh of eleven.
    Shell("xdotool mousemove " + std::to_string(nextX) + " " + std::to_string(nextY) + " click 3");
    Click(g.x + g.width - nextX + g.x, nextY);
    positionStartingWith("2 10/");
    EXPECT_EQ(position(), "2 10/11");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// The page strip along the window's bottom: each page's picture over its
// title, 204 pixels a page and 6 between them.
struct PageStripOnScreen {
    static constexpr int kHeight = 180;
    static constexpr int kPitch = 210;
    explicit PageStripOnScreen(const Geometry& g) : g_(g) {}
    int Top() const { return g_.y + g_.height - kHeight; }
    int ItemX(int i) const { return g_.x + 2 + i * kPitch; }
    int CentreX(int i) const { return ItemX(i) + 100; }
    int CentreY() const { return Top() + 2 + 73; }
    // Inside the picture of item i: how many pixels are paper and how many ink.
    // Paper is white; the strip's own ground (239 grey) where no item shows yet
    // is not.
    std::pair<int, int> PaperAndInk(const Screen& s, int i) const {
        int paper = 0;
        int ink = 0;
        for (int y = Top() + 32; y < Top() + 112; y += 2) {
            for (int x = ItemX(i) + 20; x < ItemX(i) + 180; x += 2) {
                const std::array<int, 3> c = s.At(x, y);
                paper += c[0] > 247 && c[1] > 247 && c[2] > 247 ? 1 : 0;
                ink += c[0] < 120 && c[1] < 120 && c[2] < 120 ? 1 : 0;
            }
        }
        return {paper, ink};
    }
    // Each item's picture shows, item `inked` with the stroke and the others blank.
    std::string Shows(const Screen& s, int count, int inked) const {
        std::string problems;
        for (int i = 0; i < count; ++i) {
            const auto [paper, ink] = PaperAndInk(s, i);
            if (paper < 2000) {
                problems += "no page picture at item " + std::to_string(i) + "; ";
            } else if ((i == inked) != (ink >= 8)) {
                problems += "item " + std::to_string(i) + (i == inked ? " lacks" : " has") + " the stroke (" +
                            std::to_string(ink) + " ink pixels); ";
            }
        }
        return problems;
    }
    Geometry g_;
};

TEST_F(EndToEndTest, ThePageStripTurnsToAClickedPageAndMovesADraggedOne) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "strip-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect fitted = started->page;
    ASSERT_EQ(WaitUntilAllPaper(Png("strip-ready"), fitted), "");
    InputScript script(PenSocket());
    ASSERT_TRUE(script.Connected());
    // A stroke on the first page, so its picture tells it from the others.
    const int y = fitted.top + fitted.Height() / 3;
    const int x0 = fitted.left + fitted.Width() / 6;
    const int x1 = fitted.left + fitted.Width() * 5 / 6;
    MouseDrag(x0, x1, y);
    ASSERT_EQ(PollScreen(Png("strip-stroke"), [&](const Screen& s) { return UnpaintedAlong(s, x0, x1, y); }),
              "");
    const auto position = [&] { return script.Send("query PagePosition"); };
    const auto positionIs = [&](const std::string& want) {
        std::string now = position();
        for (int i = 0; i < 60 && now != want; ++i) {
            std::this_thread::sleep_for(250ms);
            now = position();
        }
        return now;
    };
    // Escape twice: the chrome goes, then the pages view.
    Key(started->window, "Escape");
    std::this_thread::sleep_for(500ms);
    Key(started->window, "Escape");
    ASSERT_EQ(positionIs("2 1/10"), "2 1/10");

    // The button in the upper right corner opens the strip: ten pages, the first with the stroke.
    constexpr double kMm = 96.0 / 25.4;
    const int buttonX = static_cast<int>(std::lround(g.x + g.width - 8.125 * kMm));
    const int buttonY = static_cast<int>(std::lround(g.y + 8.125 * kMm));
    Click(buttonX, buttonY);
    const PageStripOnScreen strip(g);
    ASSERT_EQ(PollScreen(Png("strip-open"), [&](const Screen& s) { return strip.Shows(s, 5, 0); }), "")
        << ReadFile(Log());

    // A click on the third page turns to it.
    Click(strip.CentreX(2), strip.CentreY());
    EXPECT_EQ(positionIs("2 3/10"), "2 3/10");
    // The third page dragged onto the first place: it becomes page 1 (and
    // stays current); the page with the stroke moves to the second place.
    MouseDragTo(strip.CentreX(2), strip.CentreY(), strip.CentreX(0), strip.CentreY());
    EXPECT_EQ(positionIs("2 1/10"), "2 1/10");
    EXPECT_EQ(PollScreen(Png("strip-moved"), [&](const Screen& s) { return strip.Shows(s, 5, 1); }), "");

    // Opened again, the strip is built anew in the new order.
    Key(started->window, "Escape");
    std::this_thread::sleep_for(500ms);
    Click(buttonX, buttonY);
    EXPECT_EQ(PollScreen(Png("strip-again"), [&](const Screen& s) { return strip.Shows(s, 5, 1); }), "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

}  // namespace
}  // namespace tamborelle
