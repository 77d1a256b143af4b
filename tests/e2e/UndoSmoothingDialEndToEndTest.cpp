// Undo and smoothing by the dial and the canvas menus as a person uses them,
// under an X server of its own: the real binary in a home of the test's own,
// the dial emulated by the wheel with Alt (Shift too: turned with its button
// pressed), Alt with the middle button (its click) and the , and . keys (one
// degree back and forward), strokes drawn with the mouse, the menus opened by
// a finger's hold and right clicks, everything checked on X screenshots, the
// program's debug output and its test socket.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::undo_smoothing_dial_e2e {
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
// The app bar and its halo's cells at 96 DPI (as the picker's case has them).
constexpr double kCell = 6.0 * kMm;
constexpr double kGap = 2.0 * kMm;
constexpr double kBarWidth = 74.0 * kMm;
constexpr double kBarHeight = 15.5 * kMm;

std::string ReadAll(const fs::path& file) {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(f);
    }
    return text;
}

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// A horizontal mouse stroke from x0 to x1 along y.
void Stroke(int x0, int x1, int y) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    for (int i = 1; i <= 16; ++i) {
        drag +=
            " mousemove " + std::to_string(x0 + (x1 - x0) * i / 16) + " " + std::to_string(y) + " sleep 0.02";
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
}

// Where the screen changed (a menu that opened), within the window.
std::optional<PageRect> ChangedRect(const Screen& before, const Screen& now, const test::Geometry& g) {
    PageRect r{g.x + g.width, g.y + g.height, g.x, g.y};
    bool any = false;
    for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) {
            const auto a = before.At(x, y);
            const auto b = now.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 72) {
                any = true;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
    }
    return any ? std::optional<PageRect>(r) : std::nullopt;
}

// The colour picker's state as "query ColorPicker" answers it: shown, radius.
std::pair<bool, double> Picker(test::TestSocketClient& socket) {
    std::istringstream answer(socket.Send("query ColorPicker"));
    int shown = 0;
    int mode = 0;
    double x = 0, y = 0, radius = 0;
    answer >> shown >> mode >> x >> y >> radius;
    return {shown != 0, radius};
}

class UndoSmoothingDialEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-undo-dial-e2e-" + std::to_string(::getpid()));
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
        ProgramOptions options = test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }
    // Waits for the debug output to hold text after the first `after` bytes;
    // the offset just past it, or nothing.
    std::optional<std::size_t> WaitForLog(const std::string& text, std::size_t after = 0,
                                          std::chrono::seconds limit = test::kRedrawLimit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            const std::string log = ReadAll(Log());
            const std::size_t at = log.find(text, std::min(after, log.size()));
            if (at != std::string::npos) {
                return at + text.size();
            }
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    }
    // The number the last line starting with prefix gives.
    double LastNumber(const std::string& prefix) const {
        const std::string log = ReadAll(Log());
        const std::size_t at = log.rfind(prefix);
        return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + prefix.size());
    }
    std::size_t LogSize() const { return ReadAll(Log()).size(); }

    fs::path folder_;
};

// Five strokes, then the dial's Undo item: one degree at a time back (the ,
// key) the strokes go one by one, newest first, while the ring's label falls
// to 0.0%; forward (the . key) they come back, the page as it was. The
// navigator's smoothing icon switches to the smoothing ring: four notches
// raise the dampening by 0.01, a click turns to the sensitivity, two notches
// back lower it by 0.005, and the settings read back so; the close icon puts
// the rings away. Before that, the navigator's navigation icon opens the
// canvas-origin menu (the origin's marker shown by it) and its brush icon the
// brush-parameter menu. Then the canvas menus: a finger held on the hand offers the
// page's fit, a right click on the rotation icon the right angles (90 degrees
// turns the page), a right click on the colour picker's grabber its sizes
// (the maximum, then the default).
TEST_F(UndoSmoothingDialEndToEndTest, TheDialUndoesAndSmoothsAndTheCanvasMenusFitTurnAndSizeThePicker) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadAll(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("undo-start"), probes, &page), "") << ReadAll(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("undo-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const auto idle = [&] { test::AskUntil(socket, "query ToolBusy", "false"); };
    const auto dial = [&](const std::string& keys) {
        idle();
        Shell("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " +
              std::to_string(g.y + g.height / 2) + " " + keys + " 2>/dev/null");
        test::PointerAway();
    };
    const auto key = [&](const std::string& name, int times) {
        idle();
        std::string keys = "xdotool windowfocus --sync " + *window;
        for (int i = 0; i < times; ++i) {
            keys += " key " + name + " sleep 0.03";
        }
        Shell(keys + " 2>/dev/null");
    };

    // Five strokes down the right half of the page.
    const int x0 = page.left + page.Width() / 2 + 20;
    const int x1 = page.right - 30;
    std::array<int, 5> rows{};
    for (int i = 0; i < 5; ++i) {
        rows[static_cast<std::size_t>(i)] = page.top + page.Height() * (i + 2) / 8;
    }
    const auto shown = [&](int count) {
        return [&, count](const Screen& s) {
            std::string wrong;
            for (int i = 0; i < 5; ++i) {
                const bool painted = test::PaintedNear(s, (x0 + x1) / 2, rows[static_cast<std::size_t>(i)]);
                if (painted != (i < count)) {
                    wrong += "stroke " + std::to_string(i) + (painted ? " shows; " : " is missing; ");
                }
            }
            return wrong;
        };
    };
    for (int i = 0; i < 5; ++i) {
        idle();
        Stroke(x0, x1, rows[static_cast<std::size_t>(i)]);
        ASSERT_EQ(PollScreen(Png("undo-stroke-" + std::to_string(i)), shown(i + 1)), "");
    }
    const Screen five = test::SettledScreenshot(Png("undo-five"), page);
    const PageRect strokes{x0 - 10, rows[0] - 20, x1 + 10, rows[4] + 20};

    // The Undo item, one after Navigation: three notches forward with the button pressed.
    dial("keydown alt keydown shift click 4 sleep 0.1 click 4 sleep 0.1 click 4 keyup shift keyup alt");
    ASSERT_TRUE(WaitForLog("UndoRing: 100.0%").has_value()) << ReadAll(Log());
    EXPECT_EQ(PollScreen(Png("undo-ring"),
                         [&](const Screen& s) {
                             // The free ring's band left of its centre, 23 % across and 30 % down.
                             const int cx = g.x + Round(g.width * 0.23);
                             const int cy = g.y + Round(g.height * 0.30);
                             const auto c = s.At(cx - Round(16.5 * kMm), cy);
                             return c[0] < 200 ? std::string() : std::string("no undo ring");
                         }),
              "");

    // Back one degree at a time: five strokes of history are 5 degrees a
    // step, the first undo on the sixth degree, each next on the fifth.
    double label = 100.0;
    for (int undone = 1; undone <= 5; ++undone) {
        key("comma", undone == 1 ? 6 : 5);
        std::string wrong = PollScreen(Png("undo-back-" + std::to_string(undone)), shown(5 - undone), 10s);
        // A key the busy program dropped: one degree more.
        for (int extra = 0; extra < 3 && !wrong.empty(); ++extra) {
            key("comma", 1);
            wrong = PollScreen(Png("undo-back-" + std::to_string(undone)), shown(5 - undone), 10s);
        }
        ASSERT_EQ(wrong, "") << "after undo " << undone;
        const double now = LastNumber("UndoRing: ");
        EXPECT_LT(now, label) << "the label does not fall at undo " << undone;
        label = now;
    }
    EXPECT_EQ(label, 0.0);
    // Forward again: nothing built up at the oldest end, so the sixth degree redoes.
    for (int redone = 1; redone <= 5; ++redone) {
        key("period", redone == 1 ? 6 : 5);
        std::string wrong = PollScreen(Png("undo-forward-" + std::to_string(redone)), shown(redone), 10s);
        for (int extra = 0; extra < 3 && !wrong.empty(); ++extra) {
            key("period", 1);
            wrong = PollScreen(Png("undo-forward-" + std::to_string(redone)), shown(redone), 10s);
        }
        ASSERT_EQ(wrong, "") << "after redo " << redone;
    }
    const Screen back = test::SettledScreenshot(Png("undo-redone"), page);
    EXPECT_EQ(test::PageDiffers(back, five, strokes), "") << "the strokes did not come back exactly";
    EXPECT_EQ(LastNumber("UndoRing: "), 100.0);

    // The navigator beside the ring: its smoothing icon switches to the smoothing ring.
    const auto navigatorIcon = [&](int k) -> std::optional<std::pair<int, int>> {
        std::istringstream frame(socket.Send("query DialNavigatorIcon " + std::to_string(k)));
        double left = 0, top = 0, right = 0, bottom = 0;
        if (!(frame >> left >> top >> right >> bottom)) {
            return std::nullopt;
        }
        return std::pair{g.x + Round((left + right) / 2.0), g.y + Round((top + bottom) / 2.0)};
    };
    const auto clickIcon = [&](int k, const std::string& logText) {
        std::size_t from = LogSize();
        std::optional<std::size_t> seen;
        for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
            const std::optional<std::pair<int, int>> at = navigatorIcon(k);
            if (!at) {
                break;
            }
            idle();
            Shell("xdotool mousemove " + std::to_string(at->first) + " " + std::to_string(at->second) +
                  " sleep 0.2 click 1 2>/dev/null");
            test::PointerAway();
            seen = WaitForLog(logText, from, 10s);
        }
        return seen.has_value();
    };
    EXPECT_EQ(socket.Send("query DialNavigatorIcon 6").find("none"), std::string::npos)
        << "the close icon shows while the dial is off the screen";
    ASSERT_TRUE(clickIcon(5, "SmoothingRing: Dampening:80.0% Sensitivity: 70.0% (dampening)"))
        << ReadAll(Log());
    std::size_t mark = LogSize();
    test::SettledScreenshot(Png("smoothing-ring"), page);
    mark = LogSize();
    dial("keydown alt click 4 sleep 0.05 click 4 sleep 0.05 click 4 sleep 0.05 click 4 keyup alt");
    std::optional<std::size_t> raised = WaitForLog("SmoothingRing: Dampening:81.0%", mark, 15s);
    for (int extra = 0; extra < 3 && !raised; ++extra) {
        const double now = LastNumber("SmoothingRing: Dampening:");
        if (now >= 81.0 || now < 80.0) {
            break;
        }
        dial("keydown alt click 4 keyup alt");
        raised = WaitForLog("SmoothingRing: Dampening:81.0%", mark, 10s);
    }
    ASSERT_TRUE(raised.has_value()) << ReadAll(Log());
    mark = LogSize();
    dial("keydown alt click 2 keyup alt");
    ASSERT_TRUE(WaitForLog("Sensitivity: 70.0% (sensitivity)", mark).has_value()) << ReadAll(Log());
    mark = LogSize();
    dial("keydown alt click 5 sleep 0.05 click 5 keyup alt");
    EXPECT_TRUE(WaitForLog("Dampening:81.0% Sensitivity: 69.5% (sensitivity)", mark).has_value())
        << ReadAll(Log());
    // The settings read back: four steps of 0.0025 up, two down.
    const std::string readBack = socket.Send("query SmoothingAmounts");
    std::istringstream smoothing(readBack);
    double dampening = 0, sensitivity = 0;
    ASSERT_TRUE(smoothing >> dampening >> sensitivity) << readBack;
    EXPECT_NEAR(dampening, 0.81, 1e-4);
    EXPECT_NEAR(sensitivity, 0.695, 1e-4);
    const Screen turned = test::SettledScreenshot(Png("smoothing-turned"), page);

    const auto menuOver = [&](const Screen& before, const std::string& name, int items) {
        std::optional<PageRect> menu;
        EXPECT_EQ(PollScreen(Png(name),
                             [&](const Screen& s) {
                                 menu = ChangedRect(before, s, g);
                                 return menu && menu->Width() >= 60 && menu->Height() >= items * 18
                                            ? std::string()
                                            : std::string("no menu opened");
                             }),
                  "");
        return menu;
    };
    const auto choose = [&](const PageRect& menu, int items, int item) {
        const int itemHeight = menu.Height() / items;
        Shell("xdotool mousemove " + std::to_string((menu.left + menu.right) / 2) + " " +
              std::to_string(menu.top + itemHeight * item + itemHeight / 2) +
              " sleep 0.3 click 1 2>/dev/null");
        test::PointerAway();
    };

    // A right click on the navigator's navigation icon: the canvas-origin menu.
    // Focused on the pen (the default) it offers the user-placed origin alone;
    // then the pen, the origin's reset and its marker.
    const auto rightClickIcon = [&](int k, const std::string& name, int items) -> std::optional<PageRect> {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::optional<std::pair<int, int>> at = navigatorIcon(k);
            if (!at) {
                return std::nullopt;
            }
            idle();
            const Screen before = test::SettledScreenshot(Png(name + "-before"), page);
            Shell("xdotool mousemove " + std::to_string(at->first) + " " + std::to_string(at->second) +
                  " click 3 2>/dev/null");
            std::optional<PageRect> menu;
            if (PollScreen(
                    Png(name),
                    [&](const Screen& now) {
                        menu = ChangedRect(before, now, g);
                        return menu && menu->Width() >= 60 && menu->Height() >= items * 18
                                   ? std::string()
                                   : std::string("no menu opened");
                    },
                    10s) == "") {
                return menu;
            }
        }
        return std::nullopt;
    };
    // The navigation ring first (a tap), so that only the menu changes the screen.
    ASSERT_TRUE(clickIcon(3, "NavigationRing: ")) << ReadAll(Log());
    mark = LogSize();
    std::optional<PageRect> origin = rightClickIcon(3, "origin-menu-pen", 1);
    ASSERT_TRUE(origin.has_value()) << ReadAll(Log());
    choose(*origin, 1, 0);
    ASSERT_TRUE(WaitForLog("CanvasMenu: origin 2 (focus on the origin, marker hidden)", mark).has_value())
        << ReadAll(Log());
    mark = LogSize();
    origin = rightClickIcon(3, "origin-menu-origin", 3);
    ASSERT_TRUE(origin.has_value()) << ReadAll(Log());
    choose(*origin, 3, 2);
    ASSERT_TRUE(WaitForLog("CanvasMenu: origin 4 (focus on the origin, marker shown)", mark).has_value())
        << ReadAll(Log());
    EXPECT_TRUE(WaitForLog("CanvasOrigin: shown", mark).has_value()) << ReadAll(Log());
    test::SettledScreenshot(Png("origin-marker"), page);
    // A right click on the brush icon: the brush ring and the brush-parameter menu; its Flow entry.
    mark = LogSize();
    for (int attempt = 0; attempt < 3 && socket.Send("query open BrushParameterMenu") != "true"; ++attempt) {
        const std::optional<std::pair<int, int>> at = navigatorIcon(2);
        ASSERT_TRUE(at.has_value());
        idle();
        Shell("xdotool mousemove " + std::to_string(at->first) + " " + std::to_string(at->second) +
              " sleep 0.2 click 3 2>/dev/null");
        test::AskUntil(socket, "query open BrushParameterMenu", "true", 10s);
    }
    ASSERT_EQ(socket.Send("query open BrushParameterMenu"), "true") << ReadAll(Log());
    test::Screenshot(Png("brush-flyout"));
    std::optional<std::array<int, 4>> flow;
    for (int i = 0; i < 100 && !flow; ++i) {
        std::istringstream answer(socket.Send("query rect FlowMenuItem"));
        std::array<int, 4> r{};
        if (answer >> r[0] >> r[1] >> r[2] >> r[3] && r[2] > 0 && r[3] > 0) {
            flow = r;
        } else {
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_TRUE(flow.has_value()) << "no Flow entry in the brush-parameter menu";
    Shell("xdotool mousemove " + std::to_string(g.x + (*flow)[0] + (*flow)[2] / 2) + " " +
          std::to_string(g.y + (*flow)[1] + (*flow)[3] / 2) + " sleep 0.2 click 1 2>/dev/null");
    test::PointerAway();
    EXPECT_TRUE(WaitForLog("BrushRing: Flow: ", mark).has_value()) << ReadAll(Log());
    EXPECT_EQ(test::AskUntil(socket, "query open BrushParameterMenu", "false"), "false");
    // The close icon puts the rings away; the page shows where the ring was.
    const std::optional<std::pair<int, int>> close = navigatorIcon(6);
    ASSERT_TRUE(close.has_value());
    idle();
    Shell("xdotool mousemove " + std::to_string(close->first) + " " + std::to_string(close->second) +
          " sleep 0.2 click 1 2>/dev/null");
    test::PointerAway();
    ASSERT_EQ(test::AskUntil(socket, "query DialNavigatorIcon 0", "none"), "none");
    const int ringX = g.x + Round(g.width * 0.23) - Round(16.5 * kMm);
    const int ringY = g.y + Round(g.height * 0.30);
    // Where the ring's band was, the screen is as it was before any ring showed.
    const auto bare = five.At(ringX, ringY);
    const auto near = [&](const std::array<int, 3>& c) {
        return std::abs(c[0] - bare[0]) + std::abs(c[1] - bare[1]) + std::abs(c[2] - bare[2]) < 24;
    };
    EXPECT_FALSE(near(turned.At(ringX, ringY))) << "no ring before the close icon";
    EXPECT_EQ(PollScreen(Png("rings-closed"),
                         [&](const Screen& s) {
                             return near(s.At(ringX, ringY)) ? std::string()
                                                             : std::string("the ring still shows");
                         }),
              "");

    // The canvas navigation palette beside the bar: hand, zoom, rotation.
    const test::EditingBarLayout bar(g);
    const int ownerY = bar.MiddleY(test::EditingBarLayout::kMove);
    idle();
    Shell("xdotool mousemove " + std::to_string(bar.X()) + " " + std::to_string(ownerY) +
          " click 1 2>/dev/null");
    test::PointerAway();
    const int handY = bar.SubY(ownerY, 0, 3);
    const int rotationY = bar.SubY(ownerY, 2, 3);
    ASSERT_EQ(
        PollScreen(Png("menus-palette"),
                   [&](const Screen& s) { return test::IconShown(s, bar.SubX(), handY, "the hand", false); }),
        "");
    // A finger held on the hand: Actual Size, Fit to Window, Fill Window; the fit.
    const Screen beforeHold = test::SettledScreenshot(Png("menus-before-hold"), page);
    const std::string at = std::to_string(bar.SubX() - g.x) + " " + std::to_string(handY - g.y);
    mark = LogSize();
    ASSERT_EQ(socket.Send("touch press " + at), "ok");
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(socket.Send("touch release " + at), "ok");
    const std::optional<PageRect> fit = menuOver(beforeHold, "menus-fit", 3);
    ASSERT_TRUE(fit.has_value()) << ReadAll(Log());
    choose(*fit, 3, 1);
    EXPECT_TRUE(WaitForLog("CanvasMenu: fit 2", mark).has_value()) << ReadAll(Log());

    // A right click on the rotation icon: 0, 90, 180, 270 degrees; 90 turns the page upright.
    idle();
    const Screen beforeRotation = test::SettledScreenshot(Png("menus-before-rotation"), page);
    mark = LogSize();
    Shell("xdotool mousemove " + std::to_string(bar.SubX()) + " " + std::to_string(rotationY) +
          " click 3 2>/dev/null");
    const std::optional<PageRect> angles = menuOver(beforeRotation, "menus-rotation", 4);
    ASSERT_TRUE(angles.has_value()) << ReadAll(Log());
    choose(*angles, 4, 1);
    EXPECT_TRUE(WaitForLog("CanvasMenu: rotation 90", mark).has_value()) << ReadAll(Log());
    // The strokes drawn across the page now run down it: a column crosses one for far longer than a stroke is
    // wide.
    EXPECT_EQ(PollScreen(Png("menus-turned"),
                         [&](const Screen& s) {
                             for (int x = g.x + 60; x < g.x + g.width - 60; x += 2) {
                                 int run = 0;
                                 for (int y = g.y + g.height / 4; y < g.y + g.height * 3 / 4; ++y) {
                                     run += test::Painted(s.At(x, y)) ? 1 : 0;
                                 }
                                 if (run > g.height / 4) {
                                     return std::string();
                                 }
                             }
                             return std::string("no stroke runs down the page");
                         }),
              "");

    // The colour picker from its toggle after the app bar's wells; a right
    // click on its grabber offers the sizes in size order.
    const double barRight = g.x + (g.width + kBarWidth) / 2.0;
    const int toggleX = Round(barRight + kGap + 6.0 * kCell + 5.0 * kGap + kGap + kCell / 2.0);
    const int rowY = Round(g.y + g.height - kBarHeight / 2.0);
    for (int attempt = 0; attempt < 3 && !Picker(socket).first; ++attempt) {
        idle();
        Shell("xdotool mousemove " + std::to_string(toggleX) + " " + std::to_string(rowY) +
              " click 1 2>/dev/null");
        test::PointerAway();
        for (int i = 0; i < 50 && !Picker(socket).first; ++i) {
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_TRUE(Picker(socket).first) << "the toggle opened no picker";
    const double radius = Picker(socket).second;
    // A right press on the picker's hue ring (its outer band, a few pixels
    // inside its edge at any size), left of its middle: the menu then opens
    // over the picker's colours, where the screen shows it changed.
    const auto sizeMenu = [&](const std::string& name, int item) {
        std::istringstream state(socket.Send("query ColorPicker"));
        int visible = 0, mode = 0;
        double cx = 0, cy = 0, outer = 0;
        ASSERT_TRUE(state >> visible >> mode >> cx >> cy >> outer) << "no picker";
        idle();
        const Screen before = test::SettledScreenshot(Png(name + "-before"), page);
        Shell("xdotool mousemove " + std::to_string(g.x + Round(cx - outer + 7.0)) + " " +
              std::to_string(g.y + Round(cy)) + " click 3 2>/dev/null");
        const std::optional<PageRect> sizes = menuOver(before, name, 3);
        ASSERT_TRUE(sizes.has_value()) << ReadAll(Log());
        choose(*sizes, 3, item);
    };
    mark = LogSize();
    sizeMenu("menus-size-maximum", 0);
    ASSERT_TRUE(WaitForLog("CanvasMenu: picker size 101.50 mm", mark).has_value()) << ReadAll(Log());
    for (int i = 0; i < 50 && Picker(socket).second <= radius * 1.5; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    const double larger = Picker(socket).second;
    EXPECT_GT(larger, radius * 1.5) << "the picker did not grow";
    test::SettledScreenshot(Png("menus-size-large"), page);
    mark = LogSize();
    sizeMenu("menus-size-default", 1);
    ASSERT_TRUE(WaitForLog("CanvasMenu: picker size 26.00 mm", mark).has_value()) << ReadAll(Log());
    for (int i = 0; i < 50 && Picker(socket).second >= larger - 1.0; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NEAR(Picker(socket).second, radius, 1.0) << "the default size is not the first";
    test::SettledScreenshot(Png("menus-size-default-shown"), page);
}

}  // namespace
}  // namespace tamborelle::undo_smoothing_dial_e2e
