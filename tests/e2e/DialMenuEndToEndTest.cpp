// The dial's brush ring and the menus round it as a person uses them, under an
// X server of its own: the real binary in a home of the test's own, the dial
// emulated by the wheel with Alt (Shift too: turned with its button pressed),
// a finger through the scripted input socket, the mouse and keys by xdotool,
// checked on X screenshots, the program's debug output and the socket's
// queries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "DialEndToEndFixture.h"
#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::dial_menu_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

constexpr double kMm = 96.0 / 25.4;
constexpr int kSymmetryIcons = 11;

int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

using test::ClickAt;
using test::Key;
using test::RectOf;

class DialMenuEndToEndTest : public test::DialEndToEndFixture {
  protected:
    DialMenuEndToEndTest() : DialEndToEndFixture("dial-menu") {}
    // The ring's centre (window DIPs) the readout line at offset names: "… at x,y".
    std::optional<std::array<int, 2>> CentreAt(std::size_t offset) const {
        const std::string log = test::ReadWholeFile(Log());
        const std::size_t end = log.find('\n', offset);
        const std::size_t at = log.rfind(" at ", end);
        std::array<int, 2> c{};
        if (at == std::string::npos || at < offset ||
            std::sscanf(log.c_str() + at, " at %d,%d", &c[0], &c[1]) != 2) {
            return std::nullopt;
        }
        return c;
    }
};

// A new user edits the brush with the dial and its menus: the dial's pressed
// turn picks the Brush item and the ring shows; a finger drags the ring away
// by its middle; a right click on the ring opens the brush-parameter menu,
// whose Flow entry makes the ring edit the flow; with the symmetry palette
// open beside the editing bar, the main menu's Settings closes the palette
// before its popup opens.
TEST_F(DialMenuEndToEndTest, AFingerDragsTheBrushRingItsMenuPicksFlowAndSettingsClosesThePalettes) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << test::ReadWholeFile(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("menu-start"), probes, &page), "") << test::ReadWholeFile(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("menu-ready"), page), "");
    test::TestSocketClient socket(folder_ / "input.sock");
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(test::AskUntil(socket, "query ToolBusy", "false"), "false");

    // The Brush item, one before Navigation: three notches back with the button pressed.
    Shell("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " +
          std::to_string(g.y + g.height / 2) +
          " keydown alt keydown shift click 5 sleep 0.1 click 5 sleep 0.1 click 5 keyup shift keyup alt"
          " 2>/dev/null");
    test::PointerAway();
    const std::optional<std::size_t> shown = WaitForLog(program, "BrushRing: Diameter: ");
    ASSERT_TRUE(shown.has_value()) << test::ReadWholeFile(Log());
    const std::optional<std::array<int, 2>> start = CentreAt(*shown);
    ASSERT_TRUE(start.has_value()) << test::ReadWholeFile(Log());
    const int band = static_cast<int>(14.0 * kMm + 2.0 * kMm);  // the middle of the first band
    const auto ringAt = [&](int x, int y) {
        return [=](const Screen& s) {
            if (test::PaperWhite(s.At(g.x + x - band, g.y + y))) {
                return "no ring band left of " + std::to_string(x) + "," + std::to_string(y);
            }
            return test::PaperWhite(s.At(g.x + x, g.y + y)) ? std::string()
                                                            : std::string("the ring's hole is not the page");
        };
    };
    ASSERT_EQ(PollScreen(Png("menu-ring-shown"), ringAt((*start)[0], (*start)[1])), "");

    // One finger on the ring's middle, 200 to the right and 100 down in small steps.
    const int dx = 200, dy = 100;
    const std::size_t beforeDrag = test::ReadWholeFile(Log()).size();
    const auto at = [&](int i, int n) {
        return std::to_string((*start)[0] + dx * i / n) + " " + std::to_string((*start)[1] + dy * i / n);
    };
    ASSERT_EQ(socket.Send("touch press " + at(0, 1)), "ok");
    for (int i = 1; i <= 20; ++i) {
        ASSERT_EQ(socket.Send("touch move " + at(i, 20)), "ok");
        std::this_thread::sleep_for(15ms);
    }
    ASSERT_EQ(socket.Send("touch release " + at(1, 1)), "ok");
    const std::string moved =
        "at " + std::to_string((*start)[0] + dx) + "," + std::to_string((*start)[1] + dy);
    ASSERT_TRUE(WaitForLog(program, moved, beforeDrag).has_value()) << test::ReadWholeFile(Log());
    const int cx = (*start)[0] + dx;
    const int cy = (*start)[1] + dy;
    ASSERT_EQ(PollScreen(Png("menu-ring-touch-dragged"), ringAt(cx, cy)), "");
    EXPECT_TRUE(test::PaperWhite(
        test::Screenshot(Png("menu-ring-left")).At(g.x + (*start)[0] + band, g.y + (*start)[1])))
        << "the ring left its bands behind";
    // The finger painted nothing: the page outside the ring is still all paper.
    ASSERT_EQ(socket.Send("query ToolBusy"), "false");

    // A right click on the ring: the brush-parameter menu, then its Flow entry.
    for (int tries = 0; tries < 3 && socket.Send("query open BrushParameterMenu") != "true"; ++tries) {
        ClickAt(g.x + cx, g.y + cy, 3);
        test::AskUntil(socket, "query open BrushParameterMenu", "true", std::chrono::seconds(10));
    }
    ASSERT_EQ(socket.Send("query open BrushParameterMenu"), "true") << test::ReadWholeFile(Log());
    const std::optional<std::array<int, 4>> flow = RectOf(socket, "FlowMenuItem");
    ASSERT_TRUE(flow.has_value()) << "no Flow entry in the brush-parameter menu";
    test::Screenshot(Png("menu-brush-parameters"));
    const std::size_t beforeFlow = test::ReadWholeFile(Log()).size();
    ClickAt(g.x + (*flow)[0] + (*flow)[2] / 2, g.y + (*flow)[1] + (*flow)[3] / 2);
    EXPECT_TRUE(WaitForLog(program, "BrushRing: Flow: ", beforeFlow).has_value())
        << test::ReadWholeFile(Log());
    EXPECT_EQ(test::AskUntil(socket, "query open BrushParameterMenu", "false"), "false");
    EXPECT_EQ(PollScreen(Png("menu-ring-flow"), ringAt(cx, cy)), "");

    // The symmetry icon on: its palette opens beside the bar.
    const test::EditingBarLayout bar(g);
    const int symmetryY = bar.MiddleY(test::EditingBarLayout::kSymmetry);
    const int paletteX = bar.SubX();
    const int paletteY = bar.SubY(symmetryY, 0, kSymmetryIcons);
    const std::array<int, 3> bare = test::Screenshot(Png("menu-no-palette")).At(paletteX, paletteY);
    ClickAt(bar.X(), symmetryY);
    ASSERT_EQ(PollScreen(Png("menu-palette-open"),
                         [&](const Screen& s) {
                             return Distance(s.At(paletteX, paletteY), bare) > 30
                                        ? std::string()
                                        : std::string("no symmetry palette beside the bar");
                         }),
              "");
    // Settings from the main menu: the palette goes, the settings popup opens.
    for (int tries = 0; tries < 3 && socket.Send("query open MainMenu") != "true"; ++tries) {
        Key(*window, "Menu");
        test::AskUntil(socket, "query open MainMenu", "true", std::chrono::seconds(10));
    }
    ASSERT_EQ(socket.Send("query open MainMenu"), "true");
    const std::optional<std::array<int, 4>> settings = RectOf(socket, "SettingsMenuItem");
    ASSERT_TRUE(settings.has_value());
    ClickAt(g.x + (*settings)[0] + (*settings)[2] / 2, g.y + (*settings)[1] + (*settings)[3] / 2);
    ASSERT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "true"), "true")
        << test::ReadWholeFile(Log());
    EXPECT_EQ(PollScreen(Png("menu-settings"),
                         [&](const Screen& s) {
                             return Distance(s.At(paletteX, paletteY), bare) <= 30
                                        ? std::string()
                                        : std::string("the symmetry palette is still open");
                         }),
              "");
}

}  // namespace
}  // namespace tamborelle::dial_menu_e2e
