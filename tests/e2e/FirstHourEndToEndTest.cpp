// What a new user meets in the first hour, with the mouse, under an X server
// of its own: the colour well, the paper pot and the tool chosen come back
// after a restart (the next stroke has the well's colour), the finest
// factory pen lays a line that shows, and an open layers editor's thumbnail
// shows the paint just laid; a tutorial without an address says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "support/x/AppBarHalosLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/SocketQueries.h"

namespace tamborelle::first_hour_e2e {
namespace {

using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;
using Halos = test::AppBarHalosLayout;

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// The most painted pixel within 4 rows of y at x: the least sum of channels.
std::array<int, 3> DarkestAround(const Screen& s, int x, int y) {
    std::array<int, 3> best{255, 255, 255};
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const std::array<int, 3> c = s.At(x + dx, y + dy);
            if (c[0] + c[1] + c[2] < best[0] + best[1] + best[2]) {
                best = c;
            }
        }
    }
    return best;
}

// The stroke along row y from x0 to x1 is reddish (the red well's colour,
// not black or grey) at each of its sample points; what is wrong, or "".
std::string RedAlong(const Screen& s, int x0, int x1, int y) {
    for (int x = x0 + 20; x <= x1 - 20; x += 40) {
        const std::array<int, 3> c = DarkestAround(s, x, y);
        if (!(c[0] - c[2] > 30 && c[0] - c[1] > 20)) {
            return "not the red well's colour at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                   std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
        }
    }
    return {};
}

class FirstHourEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    FirstHourEndToEndTest() : OwnHomeEndToEndTest("firsthour") {}

    // Starts the program in a 1200 x 800 window (the halos beside the app
    // bar) and waits for the page, blank when it is new.
    std::optional<std::string> Start(Program& program, const std::string& name, PageRect& page, Geometry& g,
                                     bool blank) {
        const std::optional<std::string> window = program.Window();
        if (!window) {
            return std::nullopt;
        }
        Shell("xdotool windowsize --sync " + *window + " 1200 800 2>/dev/null");
        g = test::WindowGeometry(*window);
        int probes = 0;
        if (test::WaitForPage(g, Png(name), probes, &page) != "") {
            return std::nullopt;
        }
        if (blank ? test::WaitUntilAllPaper(Png(name + "-ready"), page) != ""
                  : test::WaitUntilNoSpinner(Png(name + "-ready"), page) != "") {
            return std::nullopt;
        }
        return window;
    }

    // Presses a tool's key until the program says that tool is current.
    std::string PickTool(test::TestSocketClient& socket, const std::string& window, const std::string& key,
                         const std::string& position) {
        for (int press = 0; press < 4 && socket.Send("query CurrentTool") != position; ++press) {
            // A key that comes while a stroke still ends is dropped.
            test::AskUntil(socket, "query ToolBusy", "false");
            Key(window, key);
            test::AskUntil(socket, "query CurrentTool", position, std::chrono::seconds(3));
        }
        return socket.Send("query CurrentTool");
    }
};

// The red well (the third), the pencil and the third paper pot are chosen and
// a stroke is red; Ctrl+Q-like close; after the start the pencil is current,
// the third pot carries the marker ring and the first does not, and the next
// stroke is red again. Then, with the black well, the hairline pen dragged by
// the mouse lays a dark line along its whole length.
TEST_F(FirstHourEndToEndTest, TheChosenWellPaperAndToolComeBackAndTheFinestPenShowsByMouse) {
    Halos halos{{}};
    Screen before;
    const auto ringAt = [&](int k) { return halos.paperX[k] + Halos::Round(Halos::kCell / 2.0) + 2; };
    const auto marked = [&](const Screen& s, int k) {
        const std::array<int, 3> ring = s.At(ringAt(k), halos.y);
        const std::array<int, 3> plain = before.At(ringAt(k), halos.y);
        return std::abs(ring[0] - plain[0]) + std::abs(ring[1] - plain[1]) + std::abs(ring[2] - plain[2]) >
               120;
    };
    // The third pot carries the ring (the first not), and a drag along row y is red.
    const auto thirdPotAndRedStroke = [&](const std::string& name, const PageRect& page, int y) {
        EXPECT_EQ(PollScreen(Png(name + "-pot"),
                             [&](const Screen& s) {
                                 return marked(s, 2) && !marked(s, 0)
                                            ? std::string()
                                            : std::string("the third pot is not marked");
                             }),
                  "");
        const int x0 = page.left + page.Width() / 4;
        const int x1 = page.left + page.Width() * 3 / 4;
        test::MouseDrag(x0, x1, y);
        EXPECT_EQ(PollScreen(Png(name + "-stroke"), [&](const Screen& s) { return RedAlong(s, x0, x1, y); }),
                  "");
    };
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        PageRect page;
        Geometry g;
        const std::optional<std::string> window = Start(program, "start", page, g, true);
        ASSERT_TRUE(window.has_value());
        halos = Halos(g);
        before = test::SettledScreenshot(Png("halos"), page);
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        Click(halos.wellX[2], halos.y);
        ASSERT_EQ(PickTool(socket, *window, "o", "3"), "3") << "the pencil";
        Click(halos.paperX[2], halos.y);
        thirdPotAndRedStroke("first", page, page.top + page.Height() / 3);
        test::AskUntil(socket, "query ToolBusy", "false");
        ASSERT_TRUE(test::SendCloseRequest(*window));
        ASSERT_EQ(program.WaitForExit(), std::optional<int>(0));
    }
    Program program(TAMBORELLE_PROGRAM, Options());
    PageRect page;
    Geometry g;
    const std::optional<std::string> window = Start(program, "restart", page, g, false);
    ASSERT_TRUE(window.has_value());
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    EXPECT_EQ(test::AskUntil(socket, "query CurrentTool", "3"), "3") << "the pencil is not current";
    thirdPotAndRedStroke("restart", page, page.top + page.Height() / 2);
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() * 3 / 4;

    // The black well and the pen (its first preset, the hairline): dark at
    // every sample point of the drag, not a faint grey thread.
    Click(halos.wellX[0], halos.y);
    ASSERT_EQ(PickTool(socket, *window, "p", "5"), "5") << "the pen";
    const int penY = page.top + page.Height() * 2 / 3;
    test::MouseDrag(x0, x1, penY);
    EXPECT_EQ(PollScreen(Png("pen-stroke"),
                         [&](const Screen& s) {
                             for (int x = x0 + 20; x <= x1 - 20; x += 20) {
                                 const std::array<int, 3> c = DarkestAround(s, x, penY);
                                 if (c[0] + c[1] + c[2] > 3 * 110) {
                                     return "the pen's line is faint at " + std::to_string(x) + ": " +
                                            std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                                            std::to_string(c[2]);
                                 }
                             }
                             return std::string();
                         }),
              "");
    test::SettledScreenshot(Png("pen-settled"), page);
    ASSERT_TRUE(test::SendCloseRequest(*window));
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

// The layers editor open at the window's right edge (its narrow form), a new
// layer added there and painted red with the brush: the new layer's row (the
// first) shows red in its thumbnail while the editor stays open. Then a
// tutorial picked in help, with no address for it here, says so.
TEST_F(FirstHourEndToEndTest, ALayersThumbnailShowsThePaintJustLaidAndATutorialWithoutAnAddressSaysSo) {
    Program program(TAMBORELLE_PROGRAM, Options());
    PageRect page;
    Geometry g;
    const std::optional<std::string> window = Start(program, "start", page, g, true);
    ASSERT_TRUE(window.has_value());
    const Halos halos(g);
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(socket.Send("gopher ShowLayersEditorPopup"), "ok");
    const int left = g.x + g.width - 120;
    const int top = g.y + g.height / 2 - static_cast<int>(0.35 * g.height);
    Click(left + 20, top + 20);
    ASSERT_EQ(test::AskUntil(socket, "query LayerCount", "2"), "2");
    // The strokes with the editor closed (a press on the page would close it
    // unpainted), then the editor again.
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open LayersEditorPopupHost", "false"), "false");
    Click(halos.wellX[2], halos.y);
    ASSERT_EQ(PickTool(socket, *window, "b", "1"), "1") << "the brush";
    for (int k = 0; k < 6; ++k) {
        test::MouseDrag(page.left + 40, left - 40, page.top + page.Height() / 4 + k * 16);
    }
    test::AskUntil(socket, "query ToolBusy", "false");
    Key(*window, "F7");
    ASSERT_EQ(test::AskUntil(socket, "query open LayersEditorPopupHost", "true"), "true");
    // The first row's thumbnail, 38 pixels square beside the row's eye.
    const auto redThumbnail = [&](const Screen& s) {
        for (int y = top + 50; y < top + 88; ++y) {
            for (int x = left + 38; x < left + 76; ++x) {
                // The red well's colour (194, 59, 33), not the dial's orange behind the editor.
                const std::array<int, 3> c = s.At(x, y);
                if (c[0] > 150 && c[1] < 110 && c[2] < 90) {
                    return std::string();
                }
            }
        }
        return std::string("no red in the new layer's thumbnail");
    };
    EXPECT_EQ(PollScreen(Png("thumbnail"), redThumbnail), "");

    // Help's tutorials in an installation that has no address for them: a
    // pick says so in the window instead of doing nothing.
    test::AskUntil(socket, "query ToolBusy", "false");
    Key(*window, "F7");
    ASSERT_EQ(test::AskUntil(socket, "query open LayersEditorPopupHost", "false"), "false");
    Key(*window, "Menu");
    ASSERT_EQ(test::AskUntil(socket, "query open MainMenu", "true"), "true");
    const std::optional<Geometry> help = test::ShownItemRect(socket, g, "HelpMenuItem");
    ASSERT_TRUE(help.has_value());
    Click(help->x + help->width / 2, help->y + help->height / 2);
    ASSERT_EQ(test::AskUntil(socket, "query open TutorialGridHost", "true"), "true");
    const std::optional<Geometry> list = test::ShownItemRect(socket, g, "TutorialListView");
    ASSERT_TRUE(list.has_value());
    Click(list->x + 60, list->y + 20);
    EXPECT_EQ(test::AskUntilNot(socket, "query dialog", "none"),
              "|This installation has no address for it: there is nothing to open.");
    test::Screenshot(Png("tutorial-notice"));
    ASSERT_TRUE(test::SendCloseRequest(*window));
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace tamborelle::first_hour_e2e
