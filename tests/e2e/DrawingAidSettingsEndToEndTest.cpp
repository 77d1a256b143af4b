// The drawing aids' settings popups as a person uses them, under an X server
// of the test's own: the mask shape's popup (Control+Shift+K) sets a circle by
// numbers and a stroke across it paints inside only; the symmetry palette's
// settings icon opens the symmetry's popup, whose snowflake of three arms
// turns one stroke into six; the grid palette's settings icon opens the grid's
// popup, where a cell of 10 mm makes the page's grid five times as fine as the
// 50 mm it starts with; the stencil palette's settings icon opens the
// stencil's popup, whose rectangle shows on the page. Every value is typed or clicked in the popups (their
// items found through the test socket); the screen is checked.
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
#include <vector>

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::drawing_aid_settings_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

constexpr double kPi = 3.14159265358979323846;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a shown item lies on the screen, once it is shown and its popup has
// laid itself out (two answers in a row agree).
std::optional<Rect> RectOf(test::TestSocketClient& socket, const Geometry& g, const std::string& name) {
    std::string last;
    for (int i = 0; i < 100; ++i) {
        const std::string got = socket.Send("query rect " + name);
        std::istringstream answer(got);
        Rect r;
        if (got == last && answer >> r.x >> r.y >> r.width >> r.height && r.width > 0 && r.height > 0) {
            r.x += g.x;
            r.y += g.y;
            return r;
        }
        last = got;
        std::this_thread::sleep_for(150ms);
    }
    return std::nullopt;
}

// Clicks the middle of a shown item; false when it is not shown.
bool ClickItem(test::TestSocketClient& socket, const Geometry& g, const std::string& name) {
    const std::optional<Rect> r = RectOf(socket, g, name);
    if (r) {
        ClickAt(r->x + r->width / 2, r->y + r->height / 2);
    }
    return r.has_value();
}

// Types a number into a shown number box and confirms it with Return.
bool TypeInto(test::TestSocketClient& socket, const Geometry& g, const std::string& name,
              const std::string& number) {
    const std::optional<Rect> r = RectOf(socket, g, name);
    if (!r) {
        return false;
    }
    if (!test::TypeIntoField(socket, r->x + r->width / 3, r->y + r->height / 2, name, number)) {
        return false;
    }
    std::this_thread::sleep_for(200ms);
    return true;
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

std::string PaintAt(const Screen& before, const Screen& now, int x, int y, bool wanted,
                    const std::string& what) {
    const bool painted = ChangedAround(before, now, x, y) >= 8;
    if (painted == wanted) {
        return {};
    }
    return std::string(wanted ? "no paint" : "paint") + " at " + what + " (" + std::to_string(x) + "," +
           std::to_string(y) + "); ";
}

// The red columns of the grid's cell lines along row y, from x0 to x1: the
// middle of each run of red pixels.
std::vector<int> RedColumns(const Screen& s, int x0, int x1, int y) {
    std::vector<int> columns;
    int runStart = -1;
    for (int x = x0; x <= x1; ++x) {
        const auto c = s.At(x, y);
        const bool red = x < x1 && c[0] - c[1] > 50 && c[0] - c[2] > 50;
        if (red && runStart < 0) {
            runStart = x;
        } else if (!red && runStart >= 0) {
            columns.push_back((runStart + x - 1) / 2);
            runStart = -1;
        }
    }
    return columns;
}

// The median gap between neighbouring columns (0 with fewer than three).
double MedianGap(const std::vector<int>& columns) {
    if (columns.size() < 3) {
        return 0.0;
    }
    std::vector<int> gaps;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        gaps.push_back(columns[i] - columns[i - 1]);
    }
    std::sort(gaps.begin(), gaps.end());
    return gaps[gaps.size() / 2];
}

class DrawingAidSettingsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-aid-settings-e2e-" + std::to_string(::getpid()));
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
    fs::path Socket() const { return folder_ / "run" / "input.sock"; }
    ProgramOptions Options() const {
        return test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
    }

    fs::path folder_;
};

TEST_F(DrawingAidSettingsEndToEndTest, ThePopupsSetTheMaskTheSymmetryAndTheGridByNumbers) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect started;
    ASSERT_EQ(test::WaitForPage(g, Png("aids-start"), probes, &started), "") << ReadFile(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("aids-ready"), started), "");
    test::TestSocketClient socket(Socket());
    // At 100 % a page pixel is a screen pixel.
    Key(*window, "ctrl+1");
    test::SettledScreenshot(Png("aids-100"), started);
    const std::optional<PageRect> found = test::FindPage(test::Screenshot(Png("aids-page")), g);
    ASSERT_TRUE(found.has_value());
    const PageRect page = *found;
    const auto screenX = [&](double x) { return page.left + static_cast<int>(std::lround(x)); };
    const auto screenY = [&](double y) { return page.top + static_cast<int>(std::lround(y)); };
    Key(*window, "b");

    // ---- The mask shape: a circle of radius 200 in the page's middle, set in its popup ----
    Key(*window, "ctrl+k");
    Key(*window, "ctrl+shift+k");
    ASSERT_EQ(test::AskUntil(socket, "query open FrisketSettingsPopupHost", "true"), "true")
        << ReadFile(Log());
    ASSERT_TRUE(ClickItem(socket, g, "CircleButton"));
    ASSERT_TRUE(TypeInto(socket, g, "SizeNumberBox", "200"));
    // The page is larger than the window at 100 %; its middle is the view's.
    ASSERT_TRUE(ClickItem(socket, g, "CenterButton"));
    std::this_thread::sleep_for(300ms);
    test::Screenshot(Png("aids-mask-popup"));
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open FrisketSettingsPopupHost", "false"), "false");
    const double cx = (page.right - page.left) / 2.0;
    const double cy = (page.bottom - page.top) / 2.0;
    {
        const int y = screenY(cy + 60);
        // The half chord of the circle along that row.
        const double half = std::sqrt(200.0 * 200.0 - 60.0 * 60.0);
        const Screen before = test::SettledScreenshot(Png("aids-mask-before"), page);
        test::MouseDrag(screenX(cx - 330), screenX(cx + 330), y);
        test::SettledScreenshot(Png("aids-mask-settling"), page);
        EXPECT_EQ(PollScreen(Png("aids-mask-stroke"),
                             [&](const Screen& s) {
                                 std::string p;
                                 for (const double dx : {-150.0, -60.0, 0.0, 60.0, 150.0}) {
                                     p += PaintAt(before, s, screenX(cx + dx), y, true, "inside the circle");
                                 }
                                 for (const double dx : {-300.0, -half - 30.0, half + 30.0, 300.0}) {
                                     p +=
                                         PaintAt(before, s, screenX(cx + dx), y, false, "outside the circle");
                                 }
                                 return p;
                             }),
                  "");
    }
    Key(*window, "ctrl+k");

    // ---- The symmetry: on from the bar, three snowflake arms set in its popup ----
    const test::EditingBarLayout bar(g);
    const int barX = bar.X();
    const int subX = bar.SubX();
    const auto subY = [&](int ownerY, int i, int n) { return bar.SubY(ownerY, i, n); };
    const int symmetryY = bar.MiddleY(test::EditingBarLayout::kSymmetry);
    ClickAt(barX, symmetryY);
    std::this_thread::sleep_for(500ms);
    // The palette's settings icon, the tenth of eleven.
    ClickAt(subX, subY(symmetryY, 9, 11));
    ASSERT_EQ(test::AskUntil(socket, "query open SymmetrySettingsPopupHost", "true"), "true")
        << ReadFile(Log());
    ASSERT_TRUE(ClickItem(socket, g, "SnowflakeButton"));
    ASSERT_TRUE(TypeInto(socket, g, "CountNumberBox", "3"));
    // The centre in the page's middle, the axes upright.
    ASSERT_TRUE(ClickItem(socket, g, "SymmetryResetButton"));
    std::this_thread::sleep_for(300ms);
    test::Screenshot(Png("aids-symmetry-popup"));
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open SymmetrySettingsPopupHost", "false"), "false");
    {
        // One short stroke off the axis; its copies are its turns by a third
        // and two thirds and the mirror images of all three.
        const double px = 40.0;
        const double py = -150.0;
        const Screen before = test::SettledScreenshot(Png("aids-symmetry-before"), page);
        test::MouseDrag(screenX(cx + px - 15), screenX(cx + px + 15), screenY(cy + py));
        test::SettledScreenshot(Png("aids-symmetry-settling"), page);
        EXPECT_EQ(PollScreen(Png("aids-symmetry-stroke"),
                             [&](const Screen& s) {
                                 std::string p;
                                 for (const double turn : {0.0, 120.0, 240.0}) {
                                     const double t = turn * kPi / 180.0;
                                     const double x = px * std::cos(t) - py * std::sin(t);
                                     const double y = px * std::sin(t) + py * std::cos(t);
                                     const std::string name = std::to_string(static_cast<int>(turn));
                                     p += PaintAt(before, s, screenX(cx + x), screenY(cy + y), true,
                                                  "the turn by " + name);
                                     p += PaintAt(before, s, screenX(cx - x), screenY(cy + y), true,
                                                  "the mirror of the turn by " + name);
                                 }
                                 // A sixth turn belongs to no snowflake of three arms.
                                 const double t = 60.0 * kPi / 180.0;
                                 p += PaintAt(before, s, screenX(cx + px * std::cos(t) - py * std::sin(t)),
                                              screenY(cy + px * std::sin(t) + py * std::cos(t)), false,
                                              "a turn by 60");
                                 return p;
                             }),
                  "");
    }
    // Symmetry off again (the palette's dismiss, the last icon).
    ClickAt(subX, subY(symmetryY, 10, 11));

    // ---- The grid: shown from the bar, its cell made 10 mm in its popup ----
    const int gridY = bar.MiddleY(test::EditingBarLayout::kGrid);
    ClickAt(barX, gridY);
    const int row = screenY(30);
    const int x0 = std::max(page.left, subX + 60);
    const int x1 = page.right - 2;
    double coarse = 0.0;
    ASSERT_EQ(PollScreen(Png("aids-grid-50mm"),
                         [&](const Screen& s) {
                             coarse = MedianGap(RedColumns(s, x0, x1, row));
                             return coarse > 0.0 ? std::string() : std::string("no grid lines");
                         }),
              "");
    // The palette's settings icon, the second of three.
    ClickAt(subX, subY(gridY, 1, 3));
    ASSERT_EQ(test::AskUntil(socket, "query open GridSettingsPopupHost", "true"), "true") << ReadFile(Log());
    ASSERT_TRUE(TypeInto(socket, g, "GridCellSizeBox", "10"));
    test::Screenshot(Png("aids-grid-popup"));
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open GridSettingsPopupHost", "false"), "false");
    EXPECT_EQ(PollScreen(Png("aids-grid-10mm"),
                         [&](const Screen& s) {
                             const double fine = MedianGap(RedColumns(s, x0, x1, row));
                             return std::abs(fine * 5.0 - coarse) <= 0.06 * coarse
                                        ? std::string()
                                        : "cells of " + std::to_string(fine) + " pixels after " +
                                              std::to_string(coarse);
                         }),
              "");

    // ---- The stencil: its palette's settings icon, the rectangle chosen in its popup ----
    Key(*window, "ctrl+g");
    const int stencilY = bar.MiddleY(test::EditingBarLayout::kStencil);
    ClickAt(barX, stencilY);
    std::this_thread::sleep_for(500ms);
    const Screen line = test::SettledScreenshot(Png("aids-stencil-line"), page);
    // The controls' settings icon, the seventh of eight.
    ClickAt(subX, subY(stencilY, 6, 8));
    ASSERT_EQ(test::AskUntil(socket, "query open StencilSettingsPopupHost", "true"), "true")
        << ReadFile(Log());
    ASSERT_TRUE(ClickItem(socket, g, "RectangleButton"));
    std::this_thread::sleep_for(300ms);
    test::Screenshot(Png("aids-stencil-popup"));
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open StencilSettingsPopupHost", "false"), "false");
    // The rectangle's sides stand 100 pixels either side of the page's middle.
    EXPECT_EQ(PollScreen(Png("aids-stencil-rectangle"),
                         [&](const Screen& s) {
                             return PaintAt(line, s, screenX(cx - 100), screenY(cy), true, "its left side") +
                                    PaintAt(line, s, screenX(cx + 100), screenY(cy), true, "its right side");
                         }),
              "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle::drawing_aid_settings_e2e
