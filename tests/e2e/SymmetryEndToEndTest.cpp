// Symmetric painting and the page's grid as a person uses them, under an X
// server of the test's own: the editing bar's symmetry icon and its palette,
// the axes on the canvas and their centre dragged by the mouse, strokes and
// their copies on the screen, the grid icon and its palette, and what a
// restart keeps (the grid, the strokes; not symmetry, which a page does not
// store).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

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

namespace tamborelle {
namespace {
namespace symmetry_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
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

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    test::PointerAway();
}

// A left-button drag from one screen point to another in small steps.
void MouseDragTo(int x0, int y0, int x1, int y1) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1";
    for (int i = 1; i <= 24; ++i) {
        drag += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 24) + " " +
                std::to_string(y0 + (y1 - y0) * i / 24) + " sleep 0.02";
    }
    Shell(drag + " mouseup 1");
    test::PointerAway();
}

using Bar = test::EditingBarLayout;
constexpr int kSymmetryIcon = test::EditingBarLayout::kSymmetry;
constexpr int kGridIcon = test::EditingBarLayout::kGrid;
constexpr int kSymmetryIcons = 11;
constexpr int kRotational = 5;
constexpr int kMirrorBoth = 3;
constexpr int kDismissSymmetry = 10;
constexpr int kGridIcons = 3;
constexpr int kAcceptGrid = 0;
constexpr int kDismissGrid = 2;

// Light blue strokes of an on icon (its 21 x 21 pixels).
bool IconOn(const Screen& s, int x, int y) {
    int highlight = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const std::array<int, 3> c = s.At(x + dx, y + dy);
            highlight += c[2] > 150 && c[2] - c[0] > 60 ? 1 : 0;
        }
    }
    return highlight >= 15;
}

// A grey pixel of the axes' dashed hairline (a hairline between two pixel
// columns greys both half as much).
bool AxisGrey(const std::array<int, 3>& c) {
    return c[0] > 90 && c[0] < 215 && std::abs(c[0] - c[1]) < 12 && std::abs(c[1] - c[2]) < 12;
}

// The share of points along the segment (every 2 pixels) with an axis pixel
// within one pixel of them.
double AxisAlong(const Screen& s, int x0, int y0, int x1, int y1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 2;
    int hits = 0;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
        const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
        bool hit = false;
        for (int dy = -1; dy <= 1 && !hit; ++dy) {
            for (int dx = -1; dx <= 1 && !hit; ++dx) {
                hit = AxisGrey(s.At(x + dx, y + dy));
            }
        }
        hits += hit ? 1 : 0;
    }
    return static_cast<double>(hits) / (steps + 1);
}

// Where a vertical and a horizontal axis cross in the window: the column and
// the row with the most axis pixels (at least a third of the window's height
// or width dashed).
std::optional<std::array<int, 2>> AxesCrossing(const Screen& s, const Geometry& g) {
    int bestX = -1;
    int bestColumn = 0;
    for (int x = g.x + 100; x < g.x + g.width; ++x) {
        int n = 0;
        for (int y = g.y; y < g.y + g.height; y += 2) {
            n += AxisGrey(s.At(x, y)) ? 1 : 0;
        }
        if (n > bestColumn) {
            bestColumn = n;
            bestX = x;
        }
    }
    int bestY = -1;
    int bestRow = 0;
    for (int y = g.y; y < g.y + g.height; ++y) {
        int n = 0;
        for (int x = g.x + 100; x < g.x + g.width; x += 2) {
            n += AxisGrey(s.At(x, y)) ? 1 : 0;
        }
        if (n > bestRow) {
            bestRow = n;
            bestY = y;
        }
    }
    if (bestColumn < g.height / 6 || bestRow < (g.width - 100) / 6) {
        return std::nullopt;
    }
    return std::array<int, 2>{bestX, bestY};
}

// What is wrong when the four spokes of rotational symmetry about (cx, cy) are
// not drawn: up, right, down and left, from 15 to 70 pixels out.
std::string SpokesAbout(const Screen& s, int cx, int cy) {
    std::string p;
    const std::array<std::array<int, 2>, 4> directions{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    for (const auto& d : directions) {
        const double share = AxisAlong(s, cx + d[0] * 15, cy + d[1] * 15, cx + d[0] * 70, cy + d[1] * 70);
        if (share < 0.4) {
            p += "no spoke towards " + std::to_string(d[0]) + "," + std::to_string(d[1]) + " from " +
                 std::to_string(cx) + "," + std::to_string(cy) + " (" + std::to_string(share) + "); ";
        }
    }
    return p;
}

// Pixels of the square of half size 4 about (x, y) that differ from before.
int ChangedAround(const Screen& before, const Screen& now, int x, int y) {
    int changed = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const auto a = before.At(x + dx, y + dy);
            const auto b = now.At(x + dx, y + dy);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
        }
    }
    return changed;
}

std::string PaintAt(const Screen& before, const Screen& now, int x, int y, bool wanted, const char* what) {
    const bool painted = ChangedAround(before, now, x, y) >= 8;
    if (painted == wanted) {
        return {};
    }
    return std::string(wanted ? "no paint" : "paint") + " at " + what + " (" + std::to_string(x) + "," +
           std::to_string(y) + "); ";
}

// Pixels of a band that differ from before: the grid's lines.
int ChangedInBand(const Screen& before, const Screen& now, int x0, int x1, int y0, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const auto a = before.At(x, y);
            const auto b = now.At(x, y);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
        }
    }
    return changed;
}

class SymmetryEndToEndTest : public ::testing::Test {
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
        const fs::path home = folder_ / "home";
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", home.string()},
                       {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (home / ".config").string()},
                       {"XDG_CACHE_HOME", (home / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()}};
        options.stderrFile = Log();
        return options;
    }
    struct Started {
        std::string window;
        Geometry geometry;
        PageRect page;
    };
    // Starts and waits for the page, shown as it was left (fitted in a new home).
    std::optional<Started> StartAndFindPage(Program& program, const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
        if (!window) {
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int probes = 0;
        const std::string problems = test::WaitForPage(started.geometry, Png(name), probes, &started.page);
        EXPECT_EQ(problems, "") << "stderr: " << ReadFile(Log());
        if (!problems.empty()) {
            return std::nullopt;
        }
        test::SettledScreenshot(Png(name + "-settled"), started.page);
        return started;
    }

    fs::path folder_;
};

// A new user turns symmetry on from the editing bar and picks rotational: four
// spokes about the page's symmetry centre; dragging the centre moves them; one
// stroke above the new centre shows with its three turned copies about it.
// Mirror both: a stroke shows with its three mirror images. Dismissed, a
// stroke paints once. The grid icon shows the grid and its palette's dismiss
// hides it; shown again and accepted it stays, and after a restart the grid
// and every stroke are there while symmetry is off.
TEST_F(SymmetryEndToEndTest, SymmetryPaintsCopiesAboutTheDraggedCentreAndTheGridOutlivesARestart) {
    Screen gridShown;
    PageRect page;
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndFindPage(program, "sym-start");
        ASSERT_TRUE(started.has_value());
        const std::string& window = started->window;
        page = started->page;
        const Bar bar(started->geometry);
        const int symmetryY = bar.MiddleY(kSymmetryIcon);

        // On, and rotational: the spokes about the record's centre, (100, 100) of the page.
        Click(bar.X(), symmetryY);
        ASSERT_EQ(PollScreen(Png("sym-on"),
                             [&](const Screen& s) {
                                 return IconOn(s, bar.X(), symmetryY)
                                            ? std::string()
                                            : std::string("the symmetry icon is not on");
                             }),
                  "")
            << ReadFile(Log());
        Click(bar.SubX(), bar.SubY(symmetryY, kRotational, kSymmetryIcons));
        // The record's centre, (100, 100) of the page, may lie off the view at
        // 100 %: Shift+Y puts it in the page's middle, where the four spokes
        // then cross.
        Key(window, "shift+y");
        int cx = 0;
        int cy = 0;
        ASSERT_EQ(PollScreen(Png("sym-centred"),
                             [&](const Screen& s) {
                                 const std::optional<std::array<int, 2>> c =
                                     AxesCrossing(s, started->geometry);
                                 if (!c) {
                                     return std::string("no axes cross on the screen");
                                 }
                                 cx = (*c)[0];
                                 cy = (*c)[1];
                                 return SpokesAbout(s, cx, cy);
                             }),
                  "");

        // The centre dragged up and to the left.
        const int ncx = cx - 150;
        const int ncy = cy - 100;
        MouseDragTo(cx, cy, ncx, ncy);
        ASSERT_EQ(PollScreen(Png("sym-moved"),
                             [&](const Screen& s) {
                                 return SpokesAbout(s, ncx, ncy) +
                                        (AxisAlong(s, cx + 20, cy, cx + 70, cy) > 0.3
                                             ? std::string("a spoke is still at the old centre; ")
                                             : std::string());
                             }),
                  "");

        // One stroke above the centre: its copies turned a quarter, a half and
        // three quarters about it.
        Key(window, "b");
        const Screen beforeRotational = test::SettledScreenshot(Png("sym-before-rotational"), page);
        test::MouseDrag(ncx - 40, ncx + 40, ncy - 80);
        test::SettledScreenshot(Png("sym-rotational-settling"), page);
        EXPECT_EQ(
            PollScreen(Png("sym-rotational-stroke"),
                       [&](const Screen& s) {
                           return PaintAt(beforeRotational, s, ncx - 25, ncy - 80, true, "the stroke") +
                                  PaintAt(beforeRotational, s, ncx + 80, ncy - 25, true, "the quarter turn") +
                                  PaintAt(beforeRotational, s, ncx + 25, ncy + 80, true, "the half turn") +
                                  PaintAt(beforeRotational, s, ncx - 80, ncy + 25, true,
                                          "the three quarters") +
                                  PaintAt(beforeRotational, s, ncx + 60, ncy - 60, false, "a diagonal");
                       }),
            "");

        // Mirror both: a stroke right of and below the centre and its three images.
        Click(bar.SubX(), bar.SubY(symmetryY, kMirrorBoth, kSymmetryIcons));
        const Screen beforeMirror = test::SettledScreenshot(Png("sym-before-mirror"), page);
        test::MouseDrag(ncx + 110, ncx + 170, ncy + 60);
        test::SettledScreenshot(Png("sym-mirror-settling"), page);
        EXPECT_EQ(
            PollScreen(Png("sym-mirror-stroke"),
                       [&](const Screen& s) {
                           return PaintAt(beforeMirror, s, ncx + 140, ncy + 60, true, "the stroke") +
                                  PaintAt(beforeMirror, s, ncx - 140, ncy + 60, true, "the left image") +
                                  PaintAt(beforeMirror, s, ncx + 140, ncy - 60, true, "the upper image") +
                                  PaintAt(beforeMirror, s, ncx - 140, ncy - 60, true, "the point image") +
                                  PaintAt(beforeMirror, s, ncx + 60, ncy + 140, false, "a turned copy");
                       }),
            "");

        // Dismissed: the axes go and a stroke paints once.
        Click(bar.SubX(), bar.SubY(symmetryY, kDismissSymmetry, kSymmetryIcons));
        ASSERT_EQ(PollScreen(Png("sym-dismissed"),
                             [&](const Screen& s) {
                                 return AxisAlong(s, ncx, ncy - 140, ncx, ncy - 100) > 0.3
                                            ? std::string("the axes still show")
                                            : std::string();
                             }),
                  "");
        const Screen beforeOnce = test::SettledScreenshot(Png("sym-before-once"), page);
        test::MouseDrag(ncx - 40, ncx + 40, ncy - 150);
        test::SettledScreenshot(Png("sym-once-settling"), page);
        EXPECT_EQ(PollScreen(Png("sym-once"),
                             [&](const Screen& s) {
                                 return PaintAt(beforeOnce, s, ncx, ncy - 150, true, "the stroke") +
                                        PaintAt(beforeOnce, s, ncx, ncy + 150, false, "its mirror image") +
                                        PaintAt(beforeOnce, s, ncx + 150, ncy, false, "its turned copy");
                             }),
                  "");

        // The grid: shown by its icon, hidden by its palette's dismiss, shown
        // again and kept by accept. A band of the page's upper part without
        // strokes shows its lines.
        const int gridY = bar.MiddleY(kGridIcon);
        const int bandX0 = std::max(page.left, started->geometry.x + 120);
        const int bandX1 = std::min(page.right, bandX0 + 500);
        const int bandY0 = std::max(page.top, ncy - 260);
        const int bandY1 = ncy - 180;
        const Screen noGrid = test::SettledScreenshot(Png("sym-no-grid"), page);
        const auto gridLines = [&](const Screen& s) {
            return ChangedInBand(noGrid, s, bandX0, bandX1, bandY0, bandY1);
        };
        Click(bar.X(), gridY);
        ASSERT_EQ(PollScreen(Png("sym-grid"),
                             [&](const Screen& s) {
                                 return gridLines(s) > 200
                                            ? std::string()
                                            : "the grid shows " + std::to_string(gridLines(s)) +
                                                  " changed pixels";
                             }),
                  "");
        Click(bar.SubX(), bar.SubY(gridY, kDismissGrid, kGridIcons));
        ASSERT_EQ(PollScreen(Png("sym-grid-dismissed"),
                             [&](const Screen& s) {
                                 return gridLines(s) < 20
                                            ? std::string()
                                            : "the grid still shows " + std::to_string(gridLines(s));
                             }),
                  "");
        Click(bar.X(), gridY);
        ASSERT_EQ(PollScreen(Png("sym-grid-again"),
                             [&](const Screen& s) { return gridLines(s) > 200 ? std::string() : "no grid"; }),
                  "");
        Click(bar.SubX(), bar.SubY(gridY, kAcceptGrid, kGridIcons));
        gridShown = test::SettledScreenshot(Png("sym-grid-accepted"), page);
        EXPECT_GT(gridLines(gridShown), 200) << "accept keeps the grid";
        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }

    // Next start over the same home: the page as left, grid and strokes, and
    // symmetry off.
    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> restarted = StartAndFindPage(again, "sym-restart");
    ASSERT_TRUE(restarted.has_value());
    // Compared over the first session's page rectangle: a page placed anywhere
    // else differs (the grid's line along the page's edge moves the edge the
    // page search finds by a pixel).
    EXPECT_EQ(PollScreen(Png("sym-restart-page"),
                         [&](const Screen& s) { return test::PageDiffers(s, gridShown, page); }),
              "");
    const Bar bar(restarted->geometry);
    const Screen shown = test::Screenshot(Png("sym-restart-bar"));
    EXPECT_FALSE(IconOn(shown, bar.X(), bar.MiddleY(kSymmetryIcon))) << "symmetry is not kept";
    EXPECT_TRUE(IconOn(shown, bar.X(), bar.MiddleY(kGridIcon))) << "the grid is kept";
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace symmetry_e2e
}  // namespace
}  // namespace tamborelle
