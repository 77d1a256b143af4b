// The mask shape as a person uses it from the editing bar, under an X server
// of its own: the real binary in a home of the test's own, the bar's mask
// icon and its palettes clicked with the mouse, the shape dragged by its
// handles, and mouse strokes checked on X screenshots against where the shape
// lies.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/x/EditingBarLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle::mask_e2e {
namespace {

using test::EditingBarLayout;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;
using test::TintedDiscOnPage;

constexpr double kMm = 96.0 / 25.4;

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// A palette's column at x from y0 to y1: its dark backdrop on both sides of
// the icons (11 to 15 pixels from the middle), where the page's paper is light.
bool PaletteAt(const Screen& s, int x, int y0, int y1) {
    int dark = 0;
    int all = 0;
    for (int y = y0; y <= y1; ++y) {
        for (const int dx : {-15, -13, -11, 11, 13, 15}) {
            const auto c = s.At(x + dx, y);
            dark += c[0] < 120 && c[1] < 120 && c[2] < 120 ? 1 : 0;
            ++all;
        }
    }
    return dark * 10 > all * 9;
}

class MaskEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    MaskEndToEndTest() : OwnHomeEndToEndTest("mask") {}
    // Clicks (x, y), once no tool is at work, until check passes: a press the
    // busy program dropped is pressed again once the screen has shown no
    // change for the whole redraw limit.
    std::string ClickUntil(int x, int y, const std::string& name,
                           const std::function<std::string(const Screen&)>& check) {
        std::string problems;
        for (int press = 0; press < 2 && (press == 0 || !problems.empty()); ++press) {
            WaitUntilNoToolAtWork();
            Click(x, y);
            problems = PollScreen(Png(name), check);
        }
        return problems;
    }
};

// A new user masks part of the page from the editing bar: the mask icon shows
// the shape and opens its controls (the green accept shows); the shape
// palette makes it a circle of radius 100; its centre handle dragged 150 to
// the right moves it and its top handle dragged 40 up makes it larger; a brush
// stroke across it paints only inside; the clipping palette's outside keeps
// the outside instead (the middle clears) and the next stroke paints only
// outside; the visibility icon hides the tint and shows it again; the dismiss
// icon closes the controls and puts the mask away, so a stroke through its
// middle paints across the whole row.
TEST_F(MaskEndToEndTest, TheMaskIconsPaletteShapesKeepsPaintInsideThenOutsideAndDismisses) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect started;
    ASSERT_EQ(test::WaitForPage(g, Png("mask-start"), probes, &started), "");
    ASSERT_EQ(test::WaitUntilAllPaper(Png("mask-ready"), started), "");
    // At 100 % a page pixel is a screen pixel.
    Key(*window, "ctrl+1");
    test::SettledScreenshot(Png("mask-100"), started);
    const std::optional<PageRect> found = test::FindPage(test::Screenshot(Png("mask-page")), g);
    ASSERT_TRUE(found.has_value());
    // The page right of the bar and its palettes (the dismiss icon is red too).
    PageRect page = *found;
    page.left = std::max(page.left, static_cast<int>(g.x + 35.0 * kMm));

    const EditingBarLayout bar(g);
    const double maskY = bar.MiddleYExact(EditingBarLayout::kMask);
    // The controls: accept, shape, clipping, visibility, symmetry, lock, settings, dismiss.
    const auto control = [&](int i) { return bar.SubY(maskY, i, 8); };
    const double shapeY = control(1);
    const double clipY = control(2);
    const int controlsX = bar.SubX(1);
    const int choicesX = bar.SubX(2);

    TintedDiscOnPage disc;
    const auto discIs = [&](const std::function<std::string(const TintedDiscOnPage&)>& check) {
        return [&, check](const Screen& s) {
            const std::optional<TintedDiscOnPage> d = test::TintedDisc(s, page);
            if (!d) {
                return std::string("no tint on the page");
            }
            disc = *d;
            return check(*d);
        };
    };
    const auto accept = [&](const Screen& s) { return test::FindTint(s, choicesX - 8, true); };
    ASSERT_EQ(ClickUntil(bar.X(), static_cast<int>(std::lround(maskY)), "mask-on",
                         [&](const Screen& s) {
                             return accept(s) ? std::string()
                                              : std::string("no mask controls beside the bar");
                         }),
              "");
    // The shape palette's circle: the fifth of eight, centred on the shape icon.
    ASSERT_EQ(ClickUntil(controlsX, static_cast<int>(std::lround(shapeY)), "mask-shapes",
                         [&](const Screen& s) {
                             return PaletteAt(s, choicesX, bar.SubY(shapeY, 0, 8), bar.SubY(shapeY, 7, 8))
                                        ? std::string()
                                        : std::string("no shape palette");
                         }),
              "");
    ASSERT_EQ(
        ClickUntil(choicesX, bar.SubY(shapeY, 4, 8), "mask-circle", discIs([](const TintedDiscOnPage& d) {
                       return std::abs(d.radius - 100) <= 8
                                  ? std::string()
                                  : "the disc's radius is " + std::to_string(d.radius);
                   })),
        "");
    const TintedDiscOnPage first = disc;

    test::MouseDragTo(first.x, first.y, first.x + 150, first.y);
    ASSERT_EQ(PollScreen(Png("mask-moved"), discIs([&](const TintedDiscOnPage& d) {
                             return std::abs(d.x - (first.x + 150)) <= 3 && std::abs(d.y - first.y) <= 3
                                        ? std::string()
                                        : "the disc is at " + std::to_string(d.x) + "," + std::to_string(d.y);
                         })),
              "");
    const int cx = first.x + 150;
    const int cy = first.y;
    test::MouseDragTo(cx, cy - first.radius, cx, cy - first.radius - 40);
    ASSERT_EQ(PollScreen(Png("mask-larger"), discIs([&](const TintedDiscOnPage& d) {
                             return std::abs(d.radius - first.radius - 40) <= 4
                                        ? std::string()
                                        : "the disc's radius is " + std::to_string(d.radius);
                         })),
              "");
    const int radius = disc.radius;
    const auto halfChord = [&](int dy) { return std::sqrt(static_cast<double>(radius * radius - dy * dy)); };
    const int x0 = std::max(page.left + 20, cx - radius - 120);
    const int x1 = std::min(page.right - 20, cx + radius + 120);
    const auto strokeAndCheck = [&](const std::string& name, int y, const std::function<bool(int)>& paint) {
        const Screen before = test::SettledScreenshot(Png(name + "-before"), page);
        test::MouseDrag(x0, x1, y);
        test::SettledScreenshot(Png(name + "-settling"), page);
        return PollScreen(Png(name), [&](const Screen& s) {
            return test::PaintedWhere(before, s, x0 + 12, x1 - 12, y, paint, 14);
        });
    };

    Key(*window, "b");
    const int insideRow = cy + 50;
    EXPECT_EQ(strokeAndCheck("mask-inside", insideRow,
                             [&](int x) { return std::abs(x - cx) < halfChord(insideRow - cy); }),
              "");

    // The clipping palette's outside, the second of two: the middle clears.
    ASSERT_EQ(ClickUntil(controlsX, static_cast<int>(std::lround(clipY)), "mask-clipping",
                         [&](const Screen& s) {
                             return PaletteAt(s, choicesX, bar.SubY(clipY, 0, 2), bar.SubY(clipY, 1, 2))
                                        ? std::string()
                                        : std::string("no clipping palette");
                         }),
              "");
    EXPECT_EQ(ClickUntil(choicesX, bar.SubY(clipY, 1, 2), "mask-outside-shown",
                         [&](const Screen& s) {
                             return test::Tinted(s.At(cx, cy - 60))
                                        ? std::string("the inside is still tinted")
                                        : std::string();
                         }),
              "");
    const int outsideRow = cy - 50;
    EXPECT_EQ(strokeAndCheck("mask-outside", outsideRow,
                             [&](int x) { return std::abs(x - cx) > halfChord(outsideRow - cy); }),
              "");

    // The visibility icon hides the tint, and shows it again.
    EXPECT_EQ(ClickUntil(controlsX, control(3), "mask-hidden",
                         [&](const Screen& s) {
                             return test::TintedDisc(s, page) ? std::string("the tint is still shown")
                                                              : std::string();
                         }),
              "");
    EXPECT_EQ(ClickUntil(controlsX, control(3), "mask-shown-again",
                         [&](const Screen& s) {
                             return test::TintedDisc(s, page) ? std::string()
                                                              : std::string("no tint after showing");
                         }),
              "");

    // Dismissed: the controls close, and a stroke through the middle paints the whole row.
    EXPECT_EQ(ClickUntil(controlsX, control(7), "mask-dismissed",
                         [&](const Screen& s) {
                             if (accept(s)) {
                                 return std::string("the controls stay");
                             }
                             return test::TintedDisc(s, page) ? std::string("the tint stays") : std::string();
                         }),
              "");
    EXPECT_EQ(strokeAndCheck("mask-everywhere", cy, [](int) { return true; }), "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle::mask_e2e
