// The dropper as a person uses it, under an X server of its own: the real
// binary in a home of the test's own, the dropper dragged with the mouse out
// of the colour halo beside the app bar over a stroke, and the colour it
// picked checked on the next stroke in X screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/x/AppBarHalosLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle::dropper_e2e {
namespace {

using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The darkest pixel of the column at x within 6 rows of y: a stroke's middle.
std::array<int, 3> ColourAcross(const Screen& s, int x, int y) {
    std::array<int, 3> best{255, 255, 255};
    for (int dy = -6; dy <= 6; ++dy) {
        const std::array<int, 3> c = s.At(x, y + dy);
        if (c[0] + c[1] + c[2] < best[0] + best[1] + best[2]) {
            best = c;
        }
    }
    return best;
}

class DropperEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    DropperEndToEndTest() : OwnHomeEndToEndTest("dropper") {}
};

// A user paints a red stroke with the red well, takes the black well again
// (a short stroke is black), then drags the dropper out of the colour halo and lets it go over the red
// stroke: the next stroke is red.
TEST_F(DropperEndToEndTest, TheDropperDraggedOutOfItsPaletteOverARedStrokeMakesTheColourRed) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    const test::Geometry g = test::WindowGeometry(*window);
    ASSERT_GT(g.width * 0.3, test::AppBarHalosLayout::kBarWidth) << "a window wide enough for the halos";
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("dropper-start"), probes, &page), "");
    ASSERT_EQ(test::WaitUntilAllPaper(Png("dropper-ready"), page), "");
    const test::AppBarHalosLayout h(g);
    const Screen start = test::SettledScreenshot(Png("dropper-halos"), page);
    const std::array<int, 3> black = start.At(h.wellX[0], h.y);
    const std::array<int, 3> red = start.At(h.wellX[2], h.y);
    ASSERT_GT(red[0] - red[1], 60) << "the third well is red";
    ASSERT_GT(Distance(red, black), 150) << "the first well is not red";

    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() * 3 / 4;
    const int mid = (x0 + x1) / 2;
    const int redRow = page.top + page.Height() / 3;
    const int nextRow = page.top + page.Height() / 2;
    Click(h.wellX[2], h.y);
    test::MouseDrag(x0, x1, redRow);
    ASSERT_EQ(PollScreen(Png("dropper-red-stroke"),
                         [&](const Screen& s) {
                             return Distance(ColourAcross(s, mid, redRow), red) < 60
                                        ? std::string()
                                        : std::string("no red stroke");
                         }),
              "");
    // The black well again: a short stroke is black.
    WaitUntilNoToolAtWork();
    Click(h.wellX[0], h.y);
    const int blackRow = page.top + page.Height() * 2 / 3;
    test::MouseDrag(x0, mid + 20, blackRow);
    ASSERT_EQ(PollScreen(Png("dropper-black"),
                         [&](const Screen& s) {
                             return Distance(ColourAcross(s, mid, blackRow), black) < 60
                                        ? std::string()
                                        : std::string("no black stroke");
                         }),
              "");

    // Out of the halo, over the red stroke, let go there.
    WaitUntilNoToolAtWork();
    test::MouseDragTo(h.dropperX, h.y, mid, redRow);
    test::SettledScreenshot(Png("dropper-dropped"), page);
    test::MouseDrag(x0, x1, nextRow);
    EXPECT_EQ(PollScreen(Png("dropper-next-stroke"),
                         [&](const Screen& s) {
                             const std::array<int, 3> c = ColourAcross(s, mid, nextRow);
                             if (Distance(c, black) < 60) {
                                 return std::string("the next stroke is black");
                             }
                             return Distance(c, red) < 60 ? std::string() : std::string("no red next stroke");
                         }),
              "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle::dropper_e2e
