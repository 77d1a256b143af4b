// The stencil as a person uses it, under an X server of its own: the real
// binary in a home of the test's own, the editing bar's stencil icon tapped
// with the mouse, shapes picked by key, strokes drawn with the mouse near the
// stencil and checked on X screenshots against where the stencil lies.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle::stencil_e2e {
namespace {

namespace fs = std::filesystem;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMm = 96.0 / 25.4;

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// A left-button mouse drag through the screen points at(i) for i in [0, steps].
void MouseDragThrough(int steps, const std::function<std::array<int, 2>(int)>& at) {
    const std::array<int, 2> first = at(0);
    std::string drag =
        "xdotool mousemove " + std::to_string(first[0]) + " " + std::to_string(first[1]) + " mousedown 1";
    for (int i = 1; i <= steps; ++i) {
        const std::array<int, 2> p = at(i);
        drag += " mousemove " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " sleep 0.02";
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
}

bool Changed(const Screen& before, const Screen& after, int x, int y) {
    const auto a = before.At(x, y);
    const auto b = after.At(x, y);
    for (std::size_t k = 0; k < 3; ++k) {
        if (std::abs(a[k] - b[k]) > test::kPaintThreshold) {
            return true;
        }
    }
    return false;
}

// What changed on the page between two screenshots, away from the bars: its
// bounding circle (centre and radius from the box), or nothing.
struct Ring {
    int x = 0, y = 0, radius = 0;
};
std::optional<Ring> ChangedRing(const Screen& before, const Screen& after, const PageRect& page) {
    int left = page.right, right = page.left, top = page.bottom, bottom = page.top;
    for (int y = page.top; y < page.bottom; ++y) {
        for (int x = page.left; x < page.right; ++x) {
            if (!page.UnderControls(x, y) && Changed(before, after, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (left > right) {
        return std::nullopt;
    }
    return Ring{(left + right) / 2, (top + bottom) / 2, (right - left + bottom - top) / 4};
}

// What is wrong with the paint a stroke left (before to after) on the side of
// the circle at ring that side picks: every changed pixel there lies within
// band of the circle of radius, and that circle is painted at every angle of
// [from, to] degrees.
std::string PaintOnTheCircle(const Screen& before, const Screen& after, const PageRect& page,
                             const Ring& ring, int radius, int band, int from, int to,
                             const std::function<bool(int)>& side) {
    std::string p;
    int off = 0;
    for (int y = page.top; y < page.bottom; ++y) {
        for (int x = page.left; x < page.right; ++x) {
            if (page.UnderControls(x, y) || !side(x) || !Changed(before, after, x, y)) {
                continue;
            }
            const double d = std::hypot(x - ring.x, y - ring.y);
            if (std::abs(d - radius) > band && ++off <= 5) {
                p += "paint at " + std::to_string(x) + "," + std::to_string(y) + " is " +
                     std::to_string(static_cast<int>(d)) + " from the centre; ";
            }
        }
    }
    for (int a = from; a <= to; a += 10) {
        const double t = a * kPi / 180.0;
        bool painted = false;
        for (int r = radius - 3; r <= radius + 3 && !painted; ++r) {
            const int x = ring.x + static_cast<int>(std::lround(r * std::cos(t)));
            const int y = ring.y + static_cast<int>(std::lround(r * std::sin(t)));
            painted = Changed(before, after, x, y);
        }
        if (!painted) {
            p += "no paint on the circle at " + std::to_string(a) + " degrees; ";
        }
    }
    return p;
}

// A wobbly stroke around the circle at ring: from angle from to to degrees,
// starting on radius and swinging swing pixels in and out of it.
void WobblyStroke(const Ring& ring, int radius, int swing, double from, double to) {
    MouseDragThrough(60, [&](int i) {
        const double t = (from + (to - from) * i / 60.0) * kPi / 180.0;
        const double r = radius + swing * std::sin(i * 0.5);
        return std::array<int, 2>{ring.x + static_cast<int>(std::lround(r * std::cos(t))),
                                  ring.y + static_cast<int>(std::lround(r * std::sin(t)))};
    });
}

// Whether more than 10 pixels of the 21 x 21 around (x, y) are of a colour:
// an icon drawn in the highlight's blue (on), plain white (enabled, off), or
// the check icon's green (the controls palette is open).
bool IconColourNear(const Screen& s, int x, int y,
                    const std::function<bool(const std::array<int, 3>&)>& colour) {
    int count = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            count += colour(s.At(x + dx, y + dy)) ? 1 : 0;
        }
    }
    return count > 10;
}
bool HighlightNear(const Screen& s, int x, int y) {
    return IconColourNear(s, x, y, [](const auto& c) { return c[2] > 150 && c[2] - c[0] > 60; });
}
bool WhiteNear(const Screen& s, int x, int y) {
    return IconColourNear(s, x, y, [](const auto& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; });
}
bool GreenNear(const Screen& s, int x, int y) {
    return IconColourNear(s, x, y,
                          [](const auto& c) { return c[1] > 180 && c[1] - c[0] > 80 && c[1] - c[2] > 80; });
}

class StencilEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-stencil-e2e-" + std::to_string(::getpid()));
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

// A new user lays a ruler on the page: a tap on the editing bar's stencil icon
// shows the stencil (a line at first) and opens its controls; the shape palette
// makes it a circle; a wobbly mouse stroke along its right side paints on the
// circle and nowhere off it; the snapping palette's parallel choice makes a
// wobbly stroke begun outside the circle paint on a circle through its start;
// with the mask shape shown the match icon links the stencil to it, and the
// mask put away unlinks it; the visibility icon hides the stencil and a stroke across it paints along its
// own path; dismissing closes the controls and puts the stencil away.
TEST_F(StencilEndToEndTest, AStrokeNearTheCircleStencilPaintsOnTheCircle) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect started;
    ASSERT_EQ(test::WaitForPage(g, Png("stencil-start"), probes, &started), "");
    ASSERT_EQ(test::WaitUntilAllPaper(Png("stencil-ready"), started), "");
    // At 100 % a page pixel is a screen pixel: the stencil's radius is 100.
    Key(*window, "ctrl+1");
    test::SettledScreenshot(Png("stencil-100"), started);
    const std::optional<PageRect> found = test::FindPage(test::Screenshot(Png("stencil-page")), g);
    ASSERT_TRUE(found.has_value());
    // The page right of the bar and its palettes.
    PageRect page = *found;
    page.left = std::max(page.left, static_cast<int>(g.x + 35.0 * kMm));
    const Screen paper = test::SettledScreenshot(Png("stencil-paper"), page);

    // The stencil's icon, the eighth of the bar's middle group of nine; its
    // controls beside it, 8 mm apart and centred on it, and the palettes they
    // open beside them, centred on their owner icon.
    const int barX = static_cast<int>(std::lround(g.x + 5.0 * kMm));
    const int controlsX = static_cast<int>(std::lround(g.x + 15.0 * kMm));
    const int choicesX = static_cast<int>(std::lround(g.x + 25.0 * kMm));
    const double stencilY = test::EditingBarLayout(g).MiddleYExact(test::EditingBarLayout::kStencil);
    const auto at = [](double owner, double slot) {
        return static_cast<int>(std::lround(owner + slot * 8.0 * kMm));
    };
    const double shapeY = stencilY - 2.5 * 8.0 * kMm;
    const double snapY = stencilY - 0.5 * 8.0 * kMm;

    Click(barX, at(stencilY, 0));
    ASSERT_EQ(PollScreen(Png("stencil-shown"),
                         [&](const Screen& s) {
                             // A line 200 pixels long (and its handles) upright through the page's middle.
                             const std::optional<Ring> r = ChangedRing(paper, s, page);
                             if (!r || r->radius < 40 || r->radius > 90 ||
                                 std::abs(r->x - (found->left + found->right) / 2) > 10) {
                                 return "no stencil line on the page (box radius " +
                                        std::to_string(r ? r->radius : 0) + ")";
                             }
                             return GreenNear(s, controlsX, at(stencilY, -3.5)) ? std::string()
                                                                                : std::string("no controls");
                         }),
              "");
    // The shape palette's circle: the fifth of eight.
    Click(controlsX, at(shapeY, 0));
    Click(choicesX, at(shapeY, 0.5));
    Ring ring;
    ASSERT_EQ(PollScreen(Png("stencil-circle"),
                         [&](const Screen& s) {
                             const std::optional<Ring> r = ChangedRing(paper, s, page);
                             if (!r || std::abs(r->radius - 100) > 6) {
                                 return "the stencil's circle has radius " +
                                        std::to_string(r ? r->radius : 0);
                             }
                             ring = *r;
                             return std::string();
                         }),
              "");
    const int visibilityY = at(stencilY, 0.5);
    const auto hideAndCheck = [&](const std::string& name,
                                  const std::function<std::string(const Screen&)>& check) {
        test::SettledScreenshot(Png(name + "-settling"), page);
        // Hidden on the canvas, the stencil leaves only the paint on the screen.
        Click(controlsX, visibilityY);
        const std::string problems = PollScreen(Png(name), check);
        Click(controlsX, visibilityY);
        return problems;
    };

    // Onto the circle: around its right side, 25 pixels in and out of it.
    WobblyStroke(ring, 100, 25, -60.0, 60.0);
    EXPECT_EQ(hideAndCheck("stencil-onto",
                           [&](const Screen& s) {
                               return PaintOnTheCircle(paper, s, page, ring, 100, 16, -50, 50,
                                                       [&](int x) { return x > ring.x + 20; });
                           }),
              "");

    // Parallel: begun 40 pixels outside on the left, the stroke keeps that distance.
    Click(controlsX, at(snapY, 0));
    Click(choicesX, at(snapY, 0.5));
    WobblyStroke(ring, 140, 20, 150.0, 210.0);
    EXPECT_EQ(hideAndCheck("stencil-parallel",
                           [&](const Screen& s) {
                               return PaintOnTheCircle(paper, s, page, ring, 140, 16, 160, 200,
                                                       [&](int x) { return x < ring.x - 20; });
                           }),
              "");

    // Linked to the mask shape (Ctrl+K shows it), the stencil takes its place:
    // the match icon is on; the mask put away again takes the link with it.
    const int matchY = at(stencilY, -1.5);
    Key(*window, "ctrl+k");
    EXPECT_EQ(PollScreen(Png("stencil-mask-shown"),
                         [&](const Screen& s) {
                             return WhiteNear(s, controlsX, matchY)
                                        ? std::string()
                                        : std::string("the match icon stays disabled");
                         }),
              "");
    Click(controlsX, matchY);
    EXPECT_EQ(PollScreen(Png("stencil-linked"),
                         [&](const Screen& s) {
                             return HighlightNear(s, controlsX, matchY)
                                        ? std::string()
                                        : std::string("the match icon is not on");
                         }),
              "");
    Key(*window, "ctrl+k");
    EXPECT_EQ(PollScreen(Png("stencil-unlinked"),
                         [&](const Screen& s) {
                             return HighlightNear(s, controlsX, matchY)
                                        ? std::string("the match icon stays on")
                                        : std::string();
                         }),
              "");

    // Hidden, the stencil snaps nothing: a straight stroke below the circle paints straight.
    Click(controlsX, visibilityY);
    const Screen before = test::SettledScreenshot(Png("stencil-free-before"), page);
    const int y = ring.y + 60;
    const int x0 = ring.x - 80;
    const int x1 = ring.x + 80;
    test::MouseDrag(x0, x1, y);
    EXPECT_EQ(PollScreen(Png("stencil-free"),
                         [&](const Screen& s) {
                             std::string p;
                             for (int x = x0 + 15; x <= x1 - 15; x += 15) {
                                 bool painted = false;
                                 for (int dy = -3; dy <= 3 && !painted; ++dy) {
                                     painted = Changed(before, s, x, y + dy);
                                 }
                                 if (!painted) {
                                     p += "no paint at " + std::to_string(x) + "; ";
                                 }
                             }
                             return p;
                         }),
              "");

    // Dismissed: the controls close.
    Click(controlsX, at(stencilY, 3.5));
    EXPECT_EQ(PollScreen(Png("stencil-dismissed"),
                         [&](const Screen& s) {
                             return GreenNear(s, controlsX, at(stencilY, -3.5))
                                        ? std::string("the controls stay")
                                        : std::string();
                         }),
              "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle::stencil_e2e
