// The selection as a person uses it, under an X server of its own: the real
// binary in a home of the test's own, the editing bar's selection icon and its
// options palette clicked with the mouse, selections drawn and painted across
// with the mouse, checked on X screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

namespace tamborelle::selection_e2e {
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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// A key that makes a tool current, sent twice: the program drops keys while a
// tool is still busy (a stroke's end can lag on a loaded machine).
void ToolKey(const std::string& window, const std::string& key) {
    Key(window, key);
    std::this_thread::sleep_for(400ms);
    Key(window, key);
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// A left-button drag in 24 steps, then the pointer away.
void Drag(int x0, int y0, int x1, int y1) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1";
    for (int i = 1; i <= 24; ++i) {
        drag += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 24) + " " +
                std::to_string(y0 + (y1 - y0) * i / 24) + " sleep 0.02";
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
}

bool NoIcon(const Screen& s, int x, int y) {
    const test::IconPixels p = test::IconAt(s, x, y);
    return p.white <= 10 && p.highlight <= 10;
}

// The selection's striped outline (black for 8 of every 16 pixels along it)
// within 3 pixels of the column x, in the 16 rows from y.
bool OutlineNear(const Screen& s, int x, int y) {
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const std::array<int, 3> c = s.At(x + dx, y + dy);
            if (c[0] < 60 && c[1] < 60 && c[2] < 60) {
                return true;
            }
        }
    }
    return false;
}

// Pixels between columns x0 and x1 within 8 rows of y that are paint in the
// reference and white here: the outline's white stripes along a stroke's edge.
int WhitenedPaint(const Screen& s, const Screen& reference, int x0, int x1, int y) {
    int n = 0;
    for (int yy = y - 8; yy <= y + 8; ++yy) {
        for (int x = x0; x <= x1; ++x) {
            const std::array<int, 3> r = reference.At(x, yy);
            const std::array<int, 3> c = s.At(x, yy);
            n += r[0] < 60 && r[1] < 60 && r[2] < 60 && c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
        }
    }
    return n;
}

// Along row y: what is wrong when paint is not exactly between x0 and x1
// (margin pixels at each end let pass: the selection's edge, a stroke's round end).
std::string PaintOnlyBetween(const Screen& s, const PageRect& page, int x0, int x1, int y, int margin = 4) {
    std::string p;
    for (int x = page.left + 2; x < page.right - 2 && p.size() < 300; ++x) {
        const bool inside = x > x0 + margin && x < x1 - margin;
        const bool outside = x < x0 - margin || x > x1 + margin;
        const bool paint = test::PaintedNear(s, x, y);
        if (inside && !paint) {
            p += "no paint at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        } else if (outside && paint && !page.UnderControls(x, y)) {
            p += "paint outside the selection at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        }
    }
    return p;
}

class SelectionEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-selection-e2e-" + std::to_string(::getpid()));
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
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    ProgramOptions Options() const {
        return test::NewUserOptions(folder_ / "home", folder_ / "run", folder_ / "run" / "input", Log());
    }

    fs::path folder_;
};

// A new user clicks the editing bar's selection icon: the lasso (the selection
// tool of a first start) becomes current and the options palette opens beside
// the bar with the marquee, ellipse, lasso and magic wand. The palette's
// marquee and a drag select a rectangle; the brush key closes the palette and a
// stroke across the page paints only inside the rectangle. The bar's icon
// brings the marquee back with the palette; the palette's wand, clicked on the
// stroke, selects the stroke; Shift+F7 inverts it; the marquee's tap on the page
// deselects. Three undos bring the rectangle back as it was after the stroke,
// and the next start shows it so and holds a new stroke inside it.
TEST_F(SelectionEndToEndTest, TheSelectionIconsPaletteSelectsPaintsInsideUndoesAndIsKept) {
    PageRect page;
    Screen painted;
    int left = 0, right = 0, top = 0, bottom = 0;
    const auto strokeAcross = [&](int y) { test::MouseDrag(page.left + 20, page.right - 20, y); };
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << ReadText(Log());
        const test::Geometry g = test::WindowGeometry(*window);
        int probes = 0;
        PageRect found;
        ASSERT_EQ(test::WaitForPage(g, Png("selection-start"), probes, &found), "") << ReadText(Log());
        ASSERT_EQ(test::WaitUntilAllPaper(Png("selection-ready"), found), "");
        // The page right of the bar and its palettes.
        page = found;
        page.left = std::max(page.left, static_cast<int>(g.x + 35.0 * kMm));
        left = page.left + page.Width() / 4;
        right = page.right - page.Width() / 4;
        top = page.top + page.Height() / 5;
        bottom = page.top + page.Height() / 2;

        // The bar at 96 DPI: 8 mm cells, the selection icon the second of the
        // middle group of nine centred on the bar; its palette beside it, 8 mm
        // apart and centred on it.
        const int barX = static_cast<int>(std::lround(g.x + 5.0 * kMm));
        const int paletteX = static_cast<int>(std::lround(g.x + 15.0 * kMm));
        const double iconY = test::EditingBarLayout(g).MiddleYExact(test::EditingBarLayout::kSelection);
        const auto at = [&](double slot) { return static_cast<int>(std::lround(iconY + slot * 8.0 * kMm)); };
        const int selectionY = at(0);
        const int marqueeY = at(-1.5), ellipseY = at(-0.5), lassoY = at(0.5), wandY = at(1.5);

        Click(barX, selectionY);
        ASSERT_EQ(PollScreen(Png("selection-palette"),
                             [&](const Screen& s) {
                                 return test::IconShown(s, barX, selectionY, "the bar's selection icon",
                                                        true) +
                                        test::IconShown(s, paletteX, marqueeY, "the marquee", false) +
                                        test::IconShown(s, paletteX, ellipseY, "the ellipse", false) +
                                        test::IconShown(s, paletteX, lassoY, "the lasso", true) +
                                        test::IconShown(s, paletteX, wandY, "the wand", false);
                             }),
                  "");
        Click(paletteX, marqueeY);
        ASSERT_EQ(PollScreen(Png("selection-marquee"),
                             [&](const Screen& s) {
                                 return test::IconShown(s, paletteX, marqueeY, "the marquee", true) +
                                        test::IconShown(s, paletteX, lassoY, "the lasso", false);
                             }),
                  "");
        Drag(left, top, right, bottom);
        // Below the stroke to come: the rectangle's left and right edges.
        const int edgeRow = top + 3 * (bottom - top) / 4;
        const auto rectangleShown = [&](const Screen& s) {
            return OutlineNear(s, left, edgeRow) && OutlineNear(s, right, edgeRow);
        };
        EXPECT_EQ(PollScreen(Png("selection-rectangle"),
                             [&](const Screen& s) {
                                 return rectangleShown(s) ? std::string()
                                                          : std::string("no outline along the rectangle");
                             }),
                  "");

        ToolKey(*window, "b");
        EXPECT_EQ(PollScreen(Png("selection-brush"),
                             [&](const Screen& s) {
                                 return NoIcon(s, paletteX, marqueeY) && NoIcon(s, paletteX, wandY)
                                            ? test::IconShown(s, barX, selectionY, "the bar's selection icon",
                                                              false)
                                            : std::string("the palette stayed open with the brush");
                             }),
                  "");
        const int row1 = top + (bottom - top) / 3;
        strokeAcross(row1);
        EXPECT_EQ(PollScreen(Png("selection-painted"),
                             [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, row1); }),
                  "");
        painted = test::SettledScreenshot(Png("selection-painted-settled"), page);

        // The bar's icon brings back the marquee, the tool used last, with the palette.
        Click(barX, selectionY);
        ASSERT_EQ(PollScreen(Png("selection-back"),
                             [&](const Screen& s) {
                                 return test::IconShown(s, barX, selectionY, "the bar's selection icon",
                                                        true) +
                                        test::IconShown(s, paletteX, marqueeY, "the marquee", true);
                             }),
                  "");
        Click(paletteX, wandY);
        ASSERT_EQ(PollScreen(Png("selection-wand"),
                             [&](const Screen& s) {
                                 return test::IconShown(s, paletteX, wandY, "the wand", true) +
                                        test::IconShown(s, paletteX, marqueeY, "the marquee", false);
                             }),
                  "");
        // The wand on the stroke: the outline runs along the stroke, the rectangle's is gone.
        Click((left + right) / 2, row1);
        EXPECT_EQ(PollScreen(Png("selection-wand-stroke"),
                             [&](const Screen& s) {
                                 std::string p;
                                 if (rectangleShown(s)) {
                                     p += "the rectangle is still outlined; ";
                                 }
                                 if (WhitenedPaint(s, painted, left + 20, right - 20, row1) < 20) {
                                     p += "no outline along the stroke; ";
                                 }
                                 return p;
                             }),
                  "");
        const Screen wand = test::SettledScreenshot(Png("selection-wand-settled"), page);
        // Inverted, the outline is the same; the undo below counts the step.
        Key(*window, "shift+F7");
        test::SettledScreenshot(Png("selection-inverted"), page);
        Click(paletteX, marqueeY);
        Click(page.left + 30, page.bottom - 60);
        EXPECT_EQ(PollScreen(Png("selection-deselected"),
                             [&](const Screen& s) {
                                 return test::PageDiffers(s, wand, page).empty()
                                            ? std::string("still selected")
                                            : std::string();
                             }),
                  "");
        const Screen deselected = test::SettledScreenshot(Png("selection-deselected-settled"), page);
        EXPECT_EQ(WhitenedPaint(deselected, painted, left + 20, right - 20, row1), 0)
            << "the tap did not deselect";
        EXPECT_FALSE(rectangleShown(deselected));

        Key(*window, "ctrl+z");
        Key(*window, "ctrl+z");
        Key(*window, "ctrl+z");
        EXPECT_EQ(PollScreen(Png("selection-undone"),
                             [&](const Screen& s) { return test::PageDiffers(s, painted, page); }),
                  "");

        ASSERT_TRUE(test::SendCloseRequest(*window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadText(Log());
    }
    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = again.Window();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(test::WaitUntilNoSpinner(Png("selection-restart"), page), "");
    EXPECT_EQ(PollScreen(Png("selection-restarted"),
                         [&](const Screen& s) { return test::PageDiffers(s, painted, page); }),
              "");
    ToolKey(*window, "b");
    const int row2 = top + 2 * (bottom - top) / 3;
    strokeAcross(row2);
    EXPECT_EQ(PollScreen(Png("selection-kept"),
                         [&](const Screen& s) { return PaintOnlyBetween(s, page, left, right, row2); }),
              "");
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle::selection_e2e
