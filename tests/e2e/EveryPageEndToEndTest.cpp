// Every page the running program hosts, opened one after another in one
// start, under an X server of its own (the start-up screen first): each
// through the member the program calls for it, seen open by the program,
// drawn over the canvas on a screenshot of its own, and closed before the next.
#include <gtest/gtest.h>
#include <csignal>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::everypage_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Program;
using test::Screen;

// The start-up screen's colour.
constexpr std::array<int, 3> kSplashRed{0x8a, 0x12, 0x12};

// The pages of the main page's hosts, in the hosts' order.
constexpr const char* kPages[] = {
    "BusyScreenUserControl",
    "TutorialGrid",
    "ColorEditorPopup",
    "PageSelectionAppBar",
    "BaseBrushEditorPopup",
    "InfoPagePopup",
    "InfoDevicePopup",
    "PaperTextureEditorPopup",
    "SymmetrySettingsPopup",
    "StencilSettingsPopup",
    "FrisketSettingsPopup",
    "SmoothingSettingsPopup",
    "LeashSettingsPopup",
    "GridSettingsPopup",
    "InfoJournalPopup",
    "AddJournalPopup",
    "SelectCoverPopup",
    "LayersEditorPopup",
    "TransformSettingsPopup",
    "InfoLayerPopup",
    "MagicWandToolPopup",
    "BucketToolPopup",
    "MagicEraserPopup",
    "AppSettingsPopup",
    "AboutPopup",
    "KeyboardShortcutsPopup",
    "SelectionControlsPopup",
    "ColorSwatchPaletteView",
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's resident memory in kB (0 when it cannot be read).
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// Where a shown item of that name lies in the window (x y width height), if one does.
std::optional<std::array<int, 4>> RectOf(test::TestSocketClient& socket, const std::string& name) {
    std::istringstream answer(socket.Send("query rect " + name));
    std::array<int, 4> r{};
    if (answer >> r[0] >> r[1] >> r[2] >> r[3] && r[2] > 0 && r[3] > 0) {
        return r;
    }
    return std::nullopt;
}

// How much of the box differs from the screen with nothing open.
struct Drawn {
    int changed = 0;
    int pixels = 0;
    std::size_t colours = 0;
};
Drawn DrawnIn(const Screen& now, const Screen& before, const test::Geometry& g, const std::array<int, 4>& r) {
    int changed = 0;
    int pixels = 0;
    std::set<int> colours;
    for (int y = g.y + r[1]; y < g.y + r[1] + r[3] && y < now.height; y += 2) {
        for (int x = g.x + r[0]; x < g.x + r[0] + r[2] && x < now.width; x += 2) {
            ++pixels;
            const auto c = now.At(x, y);
            if (!test::Near(c, before.At(x, y), 8)) {
                ++changed;
                colours.insert((c[0] << 16) | (c[1] << 8) | c[2]);
            }
        }
    }
    return {changed, pixels, colours.size()};
}

// What is wrong with the page's box on the screen: it must differ from the
// canvas as it was with nothing open, in more than one colour.
std::string PageProblems(const Screen& now, const Screen& before, const test::Geometry& g,
                         const std::array<int, 4>& r) {
    const Drawn d = DrawnIn(now, before, g, r);
    if (d.pixels == 0) {
        return "the box lies off the screen";
    }
    // A page may draw only the top of its box (a collapsed section below): a tenth of
    // the box, or 1500 samples (6000 pixels) of it.
    if (d.changed < std::min(d.pixels / 10, 1500) || d.colours < 2) {
        return std::to_string(d.changed) + " of " + std::to_string(d.pixels) + " pixels drawn, in " +
               std::to_string(d.colours) + " colours";
    }
    return {};
}

// What is left of a closed page in its box: the screen there must be as it
// was with nothing open (all but a hundredth of it), so that the next page's
// box shows that page and not the last one's leftovers.
std::string LeftOver(const Screen& now, const Screen& before, const test::Geometry& g,
                     const std::array<int, 4>& r) {
    const Drawn d = DrawnIn(now, before, g, r);
    return d.changed * 100 <= d.pixels
               ? std::string()
               : std::to_string(d.changed) + " of " + std::to_string(d.pixels) + " pixels still drawn";
}

// Screens taken one after another, 50 ms apart, until check (what is wrong)
// answers nothing or the limit passes; the last answer, and the last screen in
// shown.
std::string Watch(const std::function<std::string(const Screen&)>& check, Screen& shown,
                  std::chrono::seconds limit = 30s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string problems;
    do {
        shown = test::CaptureScreen();
        problems = shown.width == 0 ? "no screenshot" : check(shown);
        if (problems.empty()) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return problems;
}

class EveryPageEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    EveryPageEndToEndTest() : OwnHomeEndToEndTest("everypage") {}
    void SetUp() override {
        // A program that goes away mid-question fails the case, not the test program.
        std::signal(SIGPIPE, SIG_IGN);
        OwnHomeEndToEndTest::SetUp();
    }
    fs::path Log() const { return folder_ / "stderr.txt"; }
};

// A new user's program shows its start-up screen (screenshot "splash"), then
// opens each of its 28 hosted pages in turn, as its own callers do: each host
// says it is open, its page draws a box over the canvas (screenshot
// "page-<name>"), and it closes before the next opens.
TEST_F(EveryPageEndToEndTest, EachHostedPageOpensShowsAndClosesInOneStart) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    // The start-up screen covers the window until the canvas's first frame:
    // its red beside the window's corner (screenshot "splash").
    Screen splash;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Watch(
                  [&](const Screen& s) {
                      return test::Near(s.At(g.x + 8, g.y + 8), kSplashRed, 12) &&
                                     test::Near(s.At(g.x + g.width - 8, g.y + g.height - 8), kSplashRed, 12)
                                 ? std::string()
                                 : std::string("no start-up screen");
                  },
                  splash, 10s),
              "");
    test::KeepScreenshot(Png("splash"), splash);
    std::printf("start-up screen seen %lld ms after the window\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
    int probes = 0;
    test::PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "") << ReadText(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(test::AskUntil(socket, "query ToolBusy", "false"), "false");
    const Screen before = test::Screenshot(Png("nothing-open"));

    for (const std::string name : kPages) {
        SCOPED_TRACE(name);
        const std::string host = "query open " + name + "Host";
        const long residentBefore = ResidentKb(program.Pid());
        ASSERT_EQ(socket.Send(host), "false") << "open before it was asked for";
        // A request the program drops while it is busy is asked for again.
        for (int tries = 0; tries < 3 && socket.Send(host) != "true"; ++tries) {
            ASSERT_EQ(socket.Send("show " + name), "ok");
            test::AskUntil(socket, host, "true", 10s);
        }
        ASSERT_EQ(socket.Send(host), "true") << ReadText(Log());
        std::optional<std::array<int, 4>> box;
        const auto opened = std::chrono::steady_clock::now();
        while (!box && std::chrono::steady_clock::now() - opened < 10s) {
            box = RectOf(socket, name);
            if (!box) {
                std::this_thread::sleep_for(50ms);
            }
        }
        ASSERT_TRUE(box.has_value()) << "no item of the page's name shows";
        // The box as the page has laid itself out by each look.
        Screen shown;
        EXPECT_EQ(Watch(
                      [&](const Screen& s) {
                          if (const auto now = RectOf(socket, name)) {
                              box = now;
                          }
                          return PageProblems(s, before, g, *box);
                      },
                      shown),
                  "");
        test::KeepScreenshot(Png("page-" + name), shown);
        // Figures, not checks: the first frame that showed the page, and what the open page holds.
        std::string firstFrame = socket.Send("query FirstFrame " + name);
        for (int i = 0; i < 50 && firstFrame == "none"; ++i) {
            std::this_thread::sleep_for(20ms);
            firstFrame = socket.Send("query FirstFrame " + name);
        }
        std::printf("page %-24s at %4d %4d, %4d x %4d: first frame %s ms, +%ld kB resident\n", name.c_str(),
                    (*box)[0], (*box)[1], (*box)[2], (*box)[3], firstFrame.c_str(),
                    ResidentKb(program.Pid()) - residentBefore);
        ASSERT_EQ(socket.Send("hide " + name), "ok");
        ASSERT_EQ(test::AskUntil(socket, host, "false", 10s), "false");
        ASSERT_EQ(test::AskUntil(socket, "query rect " + name, "none", 10s), "none")
            << "the page still shows after its host closed";
        Screen closed;
        const std::string left = Watch([&](const Screen& s) { return LeftOver(s, before, g, *box); }, closed);
        if (!left.empty()) {
            test::KeepScreenshot(Png("closed-" + name), closed);
        }
        ASSERT_EQ(left, "");
    }
    EXPECT_EQ(socket.Send("show NoSuchPage"), "none");
    EXPECT_TRUE(program.Running()) << ReadText(Log());
}

}  // namespace
}  // namespace tamborelle::everypage_e2e
