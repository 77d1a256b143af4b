// The colour wells, the paper pots and undo and redo beside the app bar, as a
// person uses them with the mouse, under an X server of their own: the real
// binary in a home of the test's own, strokes painted with the wells picked,
// a well held to fill the layer, a paper pot picked, the halo's undo and redo,
// the window narrowed until the materials column opposite the editing bar
// takes the wells, and a restart that keeps the page's papers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/x/AppBarHalosLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle::materials_e2e {
namespace {

namespace fs = std::filesystem;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

using Halos = test::AppBarHalosLayout;
constexpr double kCell = Halos::kCell;
constexpr double kBarWidth = Halos::kBarWidth;
constexpr double kColumn = Halos::kColumn;

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

void Hold(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
          " mousedown 1 sleep 1.5 mouseup 1 2>/dev/null");
    test::PointerAway();
}

int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The darkest pixel of row y between x0 and x1: the middle of a stroke.
std::array<int, 3> StrokeColour(const Screen& s, int x0, int x1, int y) {
    std::array<int, 3> best{255, 255, 255};
    for (int dy = -3; dy <= 3; ++dy) {
        for (int x = x0; x <= x1; ++x) {
            const std::array<int, 3> c = s.At(x, y + dy);
            if (c[0] + c[1] + c[2] < best[0] + best[1] + best[2]) {
                best = c;
            }
        }
    }
    return best;
}

// The pixels of a pot's disc (its middle 9 x 9), for comparing two screenshots.
std::string PotDiffers(const Screen& a, const Screen& b, int x, int y) {
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            if (Distance(a.At(x + dx, y + dy), b.At(x + dx, y + dy)) > 12) {
                return "the pot at " + std::to_string(x) + "," + std::to_string(y) + " changed";
            }
        }
    }
    return {};
}

class MaterialsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-materials-e2e-" + std::to_string(::getpid()));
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
    ProgramOptions Options() const {
        const fs::path home = folder_ / "home";
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", home.string()},
                       {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (home / ".config").string()},
                       {"XDG_CACHE_HOME", (home / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()}};
        options.stderrFile = folder_ / "stderr.txt";
        return options;
    }

    fs::path folder_;
};

// Wide window: two strokes with wells 2 and 5 differ as the wells do; a hold
// on well 3 fills the layer with it; the halo's undo brings the page back
// exactly and its redo the fill; the second paper pot, tapped, takes the
// marker and a stroke paints. Narrowed below the bar's rule, the window shows
// the wells in the materials column instead; a restart shows the same papers.
TEST_F(MaterialsEndToEndTest, WellsPaintFillAndUndoBesideTheBarAndThePapersAreKept) {
    Screen papersBefore;
    Halos wide{{}};
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value());
        Shell("xdotool windowsize --sync " + *window + " 1200 800 2>/dev/null");
        const test::Geometry g = test::WindowGeometry(*window);
        ASSERT_GT(g.width * 0.3, kBarWidth) << "a wide window";
        int probes = 0;
        PageRect page;
        ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "");
        ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
        wide = Halos(g);
        const Halos& h = wide;
        const Screen start = test::SettledScreenshot(Png("halos"), page);
        // The six wells show six colours, none of them the canvas or the bar.
        std::array<std::array<int, 3>, 6> wells{};
        for (int k = 0; k < 6; ++k) {
            wells[k] = start.At(h.wellX[k], h.y);
        }
        EXPECT_GT(Distance(wells[1], wells[4]), 120) << "wells 2 and 5 differ";

        const int y1 = page.top + page.Height() / 3;
        const int y2 = page.top + page.Height() / 2;
        const int x0 = page.left + page.Width() / 4;
        const int x1 = page.left + page.Width() * 3 / 4;
        Click(h.wellX[1], h.y);
        test::MouseDrag(x0, x1, y1);
        Click(h.wellX[4], h.y);
        test::MouseDrag(x0, x1, y2);
        Screen painted;
        ASSERT_EQ(PollScreen(Png("painted"),
                             [&](const Screen& s) {
                                 painted = s;
                                 return test::PaintedNear(s, (x0 + x1) / 2, y1) &&
                                                test::PaintedNear(s, (x0 + x1) / 2, y2)
                                            ? std::string()
                                            : std::string("two strokes");
                             }),
                  "");
        painted = test::SettledScreenshot(Png("painted-settled"), page);
        const std::array<int, 3> first = StrokeColour(painted, x0 + 20, x1 - 20, y1);
        const std::array<int, 3> second = StrokeColour(painted, x0 + 20, x1 - 20, y2);
        EXPECT_LT(Distance(first, wells[1]), Distance(first, wells[4]))
            << "the first stroke has well 2's colour";
        EXPECT_LT(Distance(second, wells[4]), Distance(second, wells[1])) << "the second has well 5's";

        // A hold on well 3 fills the layer with its colour.
        Hold(h.wellX[2], h.y);
        const int cornerX = page.left + 60;
        const int cornerY = page.top + 20;
        ASSERT_EQ(PollScreen(Png("filled"),
                             [&](const Screen& s) {
                                 return Distance(s.At(cornerX, cornerY), wells[2]) < 30
                                            ? std::string()
                                            : std::string("the page is not well 3's colour");
                             }),
                  "");
        const Screen filled = test::SettledScreenshot(Png("filled-settled"), page);

        // Undo and redo by the halo's buttons.
        Click(h.undoX, h.y);
        ASSERT_EQ(
            PollScreen(Png("undone"), [&](const Screen& s) { return test::PageDiffers(s, painted, page); }),
            "");
        Click(h.redoX, h.y);
        ASSERT_EQ(
            PollScreen(Png("redone"), [&](const Screen& s) { return test::PageDiffers(s, filled, page); }),
            "");
        Click(h.undoX, h.y);
        ASSERT_EQ(PollScreen(Png("undone-again"),
                             [&](const Screen& s) { return test::PageDiffers(s, painted, page); }),
                  "");

        // The chalk paints with the paper: its selected pot, the first, is
        // marked (a ring outside the disc); a tap on the second moves the marker.
        Shell("xdotool windowfocus --sync " + *window + " key --clearmodifiers c 2>/dev/null");
        const auto ringAt = [&](int k) { return h.paperX[k] + Round(kCell / 2.0) + 2; };
        const auto marked = [&](const Screen& s, int k) {
            return Distance(s.At(ringAt(k), h.y), start.At(ringAt(k), h.y)) > 120;
        };
        ASSERT_EQ(PollScreen(Png("chalk"),
                             [&](const Screen& s) {
                                 return marked(s, 0) ? std::string()
                                                     : std::string("the first paper pot is not marked");
                             }),
                  "");
        Click(h.paperX[1], h.y);
        ASSERT_EQ(PollScreen(Png("paper"),
                             [&](const Screen& s) {
                                 return marked(s, 1) && !marked(s, 0)
                                            ? std::string()
                                            : std::string("the marker is not on the second paper pot");
                             }),
                  "");
        test::MouseDrag(x0, x1, page.top + page.Height() * 2 / 3);
        papersBefore = test::SettledScreenshot(Png("papers"), page);
        EXPECT_TRUE(test::PaintedNear(papersBefore, (x0 + x1) / 2, page.top + page.Height() * 2 / 3));

        // Narrowed below the rule, the wells leave the bar's side for the column.
        Shell("xdotool windowsize --sync " + *window + " 800 800 2>/dev/null");
        const test::Geometry narrow = test::WindowGeometry(*window);
        ASSERT_LT(narrow.width * 0.3, kBarWidth);
        const int columnX = Round(narrow.x + narrow.width - kColumn / 2.0);
        ASSERT_EQ(PollScreen(Png("narrow"),
                             [&](const Screen& s) {
                                 // Some pot in the column shows well 3's colour.
                                 for (int y = narrow.y + narrow.height / 4 + 60; y < narrow.y + narrow.height;
                                      ++y) {
                                     if (Distance(s.At(columnX, y), wells[2]) < 30) {
                                         return std::string();
                                     }
                                 }
                                 return std::string("no well in the materials column");
                             }),
                  "");
        Shell("xdotool windowsize --sync " + *window + " 1200 800 2>/dev/null");
        ASSERT_TRUE(test::SendCloseRequest(*window));
        ASSERT_EQ(program.WaitForExit(), std::optional<int>(0));
    }
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value());
        const test::Geometry g = test::WindowGeometry(*window);
        ASSERT_EQ(g.width, 1200);
        ASSERT_EQ(
            PollScreen(Png("restarted"),
                       [&](const Screen& s) {
                           for (int k = 0; k < 3; ++k) {
                               if (const std::string d = PotDiffers(s, papersBefore, wide.paperX[k], wide.y);
                                   !d.empty()) {
                                   return d;
                               }
                           }
                           return std::string();
                       }),
            "");
    }
}

}  // namespace
}  // namespace tamborelle::materials_e2e
