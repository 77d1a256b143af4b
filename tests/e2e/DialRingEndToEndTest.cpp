// The dial's brush ring as a person uses it, under an X server of its own: the
// real binary in a home of the test's own, the dial emulated by the wheel with
// Alt (Shift too: turned with its button pressed) and Alt with the middle
// button (its click), strokes drawn with the mouse, everything checked on X
// screenshots and in the program's debug output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "DialEndToEndFixture.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle::dial_ring_e2e {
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

bool Dark(const std::array<int, 3>& c) {
    return c[0] < 140 && c[1] < 140 && c[2] < 140;
}
// A horizontal mouse stroke from x0 to x1 along y.
void Stroke(int x0, int x1, int y) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    for (int i = 1; i <= 20; ++i) {
        drag +=
            " mousemove " + std::to_string(x0 + (x1 - x0) * i / 20) + " " + std::to_string(y) + " sleep 0.02";
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
}

// The first and last painted columns of the row y between x0 and x1.
std::optional<std::pair<int, int>> PaintedSpan(const Screen& s, int x0, int x1, int y) {
    std::optional<std::pair<int, int>> span;
    for (int x = x0; x <= x1; ++x) {
        if (test::Painted(s.At(x, y))) {
            span = span ? std::make_pair(span->first, x) : std::make_pair(x, x);
        }
    }
    return span;
}

// How many rows of the column at x around y the stroke painted.
int StrokeWidth(const Screen& s, int x, int y) {
    int width = 0;
    for (int dy = -80; dy <= 80; ++dy) {
        width += test::Painted(s.At(x, y + dy)) ? 1 : 0;
    }
    return width;
}

class DialRingEndToEndTest : public test::DialEndToEndFixture {
  protected:
    DialRingEndToEndTest() : DialEndToEndFixture("dial-ring") {}
    // The number after text at the offset (the diameter a readout line names).
    double NumberAt(std::size_t offset) const {
        return std::atof(test::ReadWholeFile(Log()).c_str() + offset);
    }
};

// A new user edits the brush with the dial: Alt with Shift and the wheel picks
// the dial's Brush item, and the brush ring shows with "Diameter" and its
// readout box; ten notches with Alt make the next stroke wider; a click (Alt
// and the middle button) moves the ring on to the next parameter; the ring is
// dragged by its middle; a stroke begun on it hides it until the stroke ends;
// the on-screen dial set on the canvas takes the ring round it.
TEST_F(DialRingEndToEndTest, TheBrushRingChangesTheBrushMovesHidesForAStrokeAndFollowsTheDial) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << test::ReadWholeFile(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("ring-start"), probes, &page), "") << test::ReadWholeFile(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ring-ready"), page), "");
    const auto dial = [&](const std::string& keys) {
        Shell("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " +
              std::to_string(g.y + g.height / 2) + " " + keys + " 2>/dev/null");
        test::PointerAway();
    };

    // A stroke with the brush as it starts, low on the page, right of the middle.
    const int strokeX0 = g.x + g.width / 2 + 60;
    const int strokeX1 = strokeX0 + 160;
    const int midX = (strokeX0 + strokeX1) / 2;
    const int firstY = g.y + g.height * 3 / 5;
    Stroke(strokeX0, strokeX1, firstY);
    const Screen first = test::SettledScreenshot(Png("ring-first-stroke"), page);
    const int firstWidth = StrokeWidth(first, midX, firstY);
    ASSERT_GT(firstWidth, 0) << "the first stroke painted nothing";

    // The Brush item, one before Navigation: three notches back with the button pressed.
    dial("keydown alt keydown shift click 5 sleep 0.1 click 5 sleep 0.1 click 5 keyup shift keyup alt");
    const std::optional<std::size_t> shown = WaitForLog(program, "BrushRing: Diameter: ");
    ASSERT_TRUE(shown.has_value()) << test::ReadWholeFile(Log());
    const double diameterBefore = NumberAt(*shown);
    const int cx = g.x + static_cast<int>(std::lround(g.width * 0.23));
    const int cy = g.y + static_cast<int>(std::lround(g.height * 0.30));
    const double hole = 14.0 * kMm;
    const double band = 4.0 * kMm;
    // Bands left of the centre, the page in the hole, the readout box right of the ring.
    const auto ringAt = [&](int x, int y) {
        return [=](const Screen& s) {
            if (test::PaperWhite(s.At(x - static_cast<int>(hole + band / 2), y)) ||
                test::PaperWhite(s.At(x - static_cast<int>(hole + band * 3.5), y))) {
                return std::string("no ring bands left of ") + std::to_string(x) + "," + std::to_string(y);
            }
            if (!test::PaperWhite(s.At(x, y))) {
                return std::string("the ring's hole is not the page");
            }
            const int boxX = x + static_cast<int>(hole + band * 4 + 20.0 * 0.7 * kMm * 0.3) + 4;
            return Dark(s.At(boxX, y - 12)) ? std::string() : std::string("no readout box right of the ring");
        };
    };
    ASSERT_EQ(PollScreen(Png("ring-shown"), ringAt(cx, cy)), "") << test::ReadWholeFile(Log());

    // Ten notches forward with Alt: ten steps of the diameter.
    const std::size_t beforeTurn = test::ReadWholeFile(Log()).size();
    std::string notches = "keydown alt";
    for (int i = 0; i < 10; ++i) {
        notches += " click 4 sleep 0.05";
    }
    dial(notches + " keyup alt");
    ASSERT_TRUE(WaitForLog(program, "BrushRing: Diameter: ", beforeTurn).has_value())
        << test::ReadWholeFile(Log());
    // The last readout once the ten have landed (a second without a new one).
    std::size_t lastSize = 0;
    for (int i = 0; i < 60 && test::ReadWholeFile(Log()).size() != lastSize; ++i) {
        lastSize = test::ReadWholeFile(Log()).size();
        std::this_thread::sleep_for(1s);
    }
    const std::string turnedLog = test::ReadWholeFile(Log());
    const std::size_t turned = turnedLog.rfind("BrushRing: Diameter: ");
    ASSERT_GT(turned, beforeTurn);
    const double diameterAfter = NumberAt(turned + std::string("BrushRing: Diameter: ").size());
    EXPECT_GT(diameterAfter, diameterBefore + 2.0) << test::ReadWholeFile(Log());
    // The ring and its readout after the turn (drawn over the last frame, or whole).
    ASSERT_EQ(PollScreen(Png("ring-turned"), ringAt(cx, cy)), "") << test::ReadWholeFile(Log());
    const int secondY = firstY + 90;
    Stroke(strokeX0, strokeX1, secondY);
    const Screen second = test::SettledScreenshot(Png("ring-wider-stroke"), page);
    const int secondWidth = StrokeWidth(second, midX, secondY);
    // The stroke grows with the diameter (at the page's zoom, which the first stroke gives).
    const double expected = firstWidth * diameterAfter / diameterBefore;
    EXPECT_NEAR(secondWidth, expected, 2.0 + expected * 0.15)
        << "diameter " << diameterBefore << " -> " << diameterAfter << ", stroke " << firstWidth << " -> "
        << secondWidth;

    // The dial's click: the readout names the next parameter.
    const std::size_t beforeClick = test::ReadWholeFile(Log()).size();
    dial("keydown alt click 2 keyup alt");
    const std::optional<std::size_t> next = WaitForLog(program, "BrushRing: Tip Opacity: ", beforeClick);
    EXPECT_TRUE(next.has_value()) << test::ReadWholeFile(Log());
    test::SettledScreenshot(Png("ring-tip-opacity"), page);

    // Clicked on to the stroke's opacity (a click at a time until its readout
    // shows), then ninety notches back: the next stroke is as much paler than
    // the first as the readout says.
    const auto clickOnTo = [&](const std::string& name) {
        std::optional<std::size_t> at;
        for (int i = 0; i < 14 && !at; ++i) {
            const std::size_t from = test::ReadWholeFile(Log()).size();
            dial("keydown alt click 2 keyup alt");
            at = WaitForLog(program, "BrushRing: " + name + ": ", from, 3s);
        }
        return at;
    };
    // The readout's last value of that parameter once the notches have landed.
    const auto turnAndRead = [&](const std::string& name, int count, int button) {
        std::string turn = "keydown alt";
        for (int i = 0; i < count; ++i) {
            turn += " click " + std::to_string(button) + " sleep 0.02";
        }
        dial(turn + " keyup alt");
        std::size_t size = 0;
        for (int i = 0; i < 60 && test::ReadWholeFile(Log()).size() != size; ++i) {
            size = test::ReadWholeFile(Log()).size();
            std::this_thread::sleep_for(1s);
        }
        const std::string log = test::ReadWholeFile(Log());
        const std::string line = "BrushRing: " + name + ": ";
        const std::size_t at = log.rfind(line);
        return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + line.size());
    };
    const std::optional<std::size_t> opacityShown = clickOnTo("Stroke Opacity");
    ASSERT_TRUE(opacityShown.has_value()) << test::ReadWholeFile(Log());
    const double opacityBefore = NumberAt(*opacityShown);
    const double opacity = turnAndRead("Stroke Opacity", 90, 5);
    EXPECT_LT(opacity, opacityBefore - 30.0) << test::ReadWholeFile(Log());
    // Above the first stroke, clear of the ring and its readout.
    const int paleY = firstY - 90;
    Stroke(strokeX0, strokeX1, paleY);
    const Screen pale = test::SettledScreenshot(Png("ring-paler-stroke"), page);
    // The darkest pixel of the stroke across the column, as darkness 0..255.
    const auto darkness = [](const Screen& shot, int x, int y) {
        int most = 0;
        for (int dy = -40; dy <= 40; ++dy) {
            const std::array<int, 3> c = shot.At(x, y + dy);
            most = std::max(most, 255 - (c[0] + c[1] + c[2]) / 3);
        }
        return most;
    };
    const int firstDark = darkness(first, midX, firstY);
    const int paleDark = darkness(pale, midX, paleY);
    ASSERT_GT(firstDark, 60) << "the first stroke is too light to compare";
    EXPECT_NEAR(static_cast<double>(paleDark) / firstDark, opacity / opacityBefore, 0.12)
        << "darkness " << firstDark << " -> " << paleDark << ", opacity " << opacityBefore << "% -> "
        << opacity << "%";

    // The brush's bleed: twenty notches forward raise it.
    const std::optional<std::size_t> bleedShown = clickOnTo("Bleed");
    ASSERT_TRUE(bleedShown.has_value()) << test::ReadWholeFile(Log());
    const double bleedBefore = NumberAt(*bleedShown);
    EXPECT_GT(turnAndRead("Bleed", 20, 4), bleedBefore + 1.0) << test::ReadWholeFile(Log());

    // Dragged by its middle 240 to the right and 120 down: the ring follows.
    const int dx = 240, dy = 120;
    std::string drag = "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " mousedown 1";
    for (int i = 1; i <= 12; ++i) {
        drag += " mousemove " + std::to_string(cx + dx * i / 12) + " " + std::to_string(cy + dy * i / 12) +
                " sleep 0.03";
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
    ASSERT_EQ(PollScreen(Png("ring-dragged"), ringAt(cx + dx, cy + dy)), "") << test::ReadWholeFile(Log());
    const Screen dragged = test::Screenshot(Png("ring-dragged-check"));
    EXPECT_TRUE(test::PaperWhite(dragged.At(cx + static_cast<int>(hole + band / 2), cy)))
        << "the ring left its bands behind";

    // A stroke begun just below the ring (a press on the ring itself would
    // drag it) hides the ring; it comes back when the stroke ends.
    const std::size_t beforeHide = test::ReadWholeFile(Log()).size();
    const int belowY = cy + dy + static_cast<int>(hole + band * 4) + 12;
    Stroke(cx + dx - 60, cx + dx + 60, belowY);
    EXPECT_TRUE(WaitForLog(program, "a ring hidden by a stroke", beforeHide).has_value())
        << test::ReadWholeFile(Log());
    EXPECT_TRUE(WaitForLog(program, "a ring back after a stroke", beforeHide).has_value())
        << test::ReadWholeFile(Log());
    EXPECT_EQ(PollScreen(Png("ring-back"), ringAt(cx + dx, cy + dy)), "");

    // Focused on the pen (the default), the Navigation item zooms about the
    // pointer: one notch out with the pointer on the second stroke's left end
    // leaves that end where it is and draws the right end towards it. (About
    // the page's centre, the left end would move by a fifth of its distance.)
    // The next item (notch 4) or the one before (notch 5), a notch at a time
    // with the button pressed until the log shows its ring's line.
    const auto stepItem = [&](int notch, const std::string& shows) {
        const std::size_t from = test::ReadWholeFile(Log()).size();
        std::optional<std::size_t> at;
        for (int i = 0; i < 6 && !at; ++i) {
            dial("keydown alt keydown shift click " + std::to_string(notch) + " keyup shift keyup alt");
            at = WaitForLog(program, shows, from, 2s);
        }
        return at;
    };
    const std::optional<std::size_t> navigation = stepItem(4, "NavigationRing: zoom ");
    ASSERT_TRUE(navigation.has_value()) << test::ReadWholeFile(Log());
    const double zoomBefore = NumberAt(*navigation);
    const Screen unzoomed = test::SettledScreenshot(Png("focus-before"), page);
    const std::optional<std::pair<int, int>> spanBefore =
        PaintedSpan(unzoomed, strokeX0 - 60, strokeX1 + 60, secondY);
    ASSERT_TRUE(spanBefore.has_value()) << "no second stroke on its row";
    const int pivotX = strokeX0;
    const std::size_t beforeZoom = test::ReadWholeFile(Log()).size();
    Shell("xdotool mousemove " + std::to_string(pivotX) + " " + std::to_string(secondY) +
          " sleep 0.2 keydown alt click 5 keyup alt 2>/dev/null");
    test::PointerAway();
    const std::optional<std::size_t> zoomed = WaitForLog(program, "NavigationRing: zoom ", beforeZoom);
    ASSERT_TRUE(zoomed.has_value()) << test::ReadWholeFile(Log());
    const double k = NumberAt(*zoomed) / zoomBefore;
    ASSERT_LT(k, 0.95) << test::ReadWholeFile(Log());
    const Screen afterZoom = test::SettledScreenshot(Png("focus-zoomed-about-the-pointer"), page);
    const std::optional<std::pair<int, int>> spanAfter =
        PaintedSpan(afterZoom, strokeX0 - 60, strokeX1 + 60, secondY);
    ASSERT_TRUE(spanAfter.has_value()) << "the stroke left its row: the zoom moved the pointer's point";
    EXPECT_NEAR(spanAfter->first, pivotX + (spanBefore->first - pivotX) * k, 3.0);
    EXPECT_NEAR(spanAfter->second, pivotX + (spanBefore->second - pivotX) * k, 3.0);
    // One notch in about the same point puts the page back as it was.
    const std::size_t beforeBack = test::ReadWholeFile(Log()).size();
    Shell("xdotool mousemove " + std::to_string(pivotX) + " " + std::to_string(secondY) +
          " sleep 0.2 keydown alt click 4 keyup alt 2>/dev/null");
    test::PointerAway();
    ASSERT_TRUE(WaitForLog(program, "NavigationRing: zoom ", beforeBack).has_value())
        << test::ReadWholeFile(Log());
    // Back to the Brush item for the on-screen dial.
    ASSERT_TRUE(stepItem(5, "BrushRing: ").has_value()) << test::ReadWholeFile(Log());

    // The on-screen dial dragged from its dock onto the canvas: the ring sits round it.
    const int dockX = g.x + g.width - 16 - 48;
    const int dockY = g.y + g.height / 4;
    const int px = g.x + g.width / 2 - 200;
    const int py = g.y + g.height / 2 + 60;
    const std::size_t beforeDial = test::ReadWholeFile(Log()).size();
    std::string put =
        "xdotool mousemove " + std::to_string(dockX) + " " + std::to_string(dockY) + " mousedown 1";
    for (int i = 1; i <= 10; ++i) {
        put += " sleep 0.03 mousemove " + std::to_string(dockX + (px - dockX) * i / 10) + " " +
               std::to_string(dockY + (py - dockY) * i / 10);
    }
    Shell(put + " mouseup 1 2>/dev/null");
    test::PointerAway();
    const std::optional<std::size_t> round = WaitForLog(program, " round the dial", beforeDial);
    ASSERT_TRUE(round.has_value()) << test::ReadWholeFile(Log());
    EXPECT_EQ(PollScreen(Png("ring-round-the-dial"),
                         [&](const Screen& s) {
                             // The anchored ring's bands lie beyond the dial's own disc.
                             int dark = 0;
                             for (int r = 40; r < 140; r += 4) {
                                 dark += test::PaperWhite(s.At(px - r, py)) ? 0 : 1;
                             }
                             return dark >= 6 ? std::string() : std::string("no ring round the dial");
                         }),
              "")
        << test::ReadWholeFile(Log());
}

}  // namespace
}  // namespace tamborelle::dial_ring_e2e
