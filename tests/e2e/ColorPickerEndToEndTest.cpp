// The colour picker on the canvas as a person uses it with the mouse, under an
// X server of its own and a German locale (decimal commas in the C library):
// opened from the colour toggle beside the app bar's wells, a drag on the ring
// to blue and out to the disc's right edge, a stroke painted in blue and the
// current well blue, the RGB sliders chosen by their icon beside the picker and
// red dragged up, the triangle chosen and a Shift-drag on it that changes only
// the lightness, the grabber dragged (picker and icons move together, the
// icons on an arc round it), a wheel notch that moves it, two
// fingers spreading and pinching it, the touch settings' icons beside it (touch
// painting off: a finger pans; the rotation lock: two fingers no longer turn
// the canvas; palm rejection: its message once, then a finger does nothing),
// the quick icons hidden in a small window, and a restart that finds the
// picker where it was, in its mode, and the touch settings as left; F6 hides it.
#include <gtest/gtest.h>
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

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::color_picker_e2e {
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
// The app bar and its halo's cells at 96 DPI (as the materials case has them).
constexpr double kCell = 6.0 * kMm;
constexpr double kGap = 2.0 * kMm;
constexpr double kBarWidth = 74.0 * kMm;
constexpr double kBarHeight = 15.5 * kMm;
// The ring is 5.6 mm wide.
constexpr double kRing = 5.6 * kMm;

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// An icon's DIP frame under the picker ("query ColorPickerIcon k").
struct IconFrame {
    double left = 0, top = 0, right = 0, bottom = 0;
    double X() const { return (left + right) / 2.0; }
    double Y() const { return (top + bottom) / 2.0; }
};

std::optional<IconFrame> Icon(test::TestSocketClient& socket, int k) {
    std::istringstream answer(socket.Send("query ColorPickerIcon " + std::to_string(k)));
    IconFrame f;
    if (!(answer >> f.left >> f.top >> f.right >> f.bottom) || f.right <= f.left) {
        return std::nullopt;
    }
    return f;
}

// What "query ColorPicker" answers.
struct PickerState {
    bool shown = false;
    int mode = -1;
    double x = 0, y = 0, radius = 0;
    double hue = 0, saturation = 0, lightness = 0;
};

std::optional<PickerState> Query(test::TestSocketClient& socket) {
    std::istringstream answer(socket.Send("query ColorPicker"));
    PickerState s;
    int shown = 0;
    if (!(answer >> shown >> s.mode >> s.x >> s.y >> s.radius >> s.hue >> s.saturation >> s.lightness)) {
        return std::nullopt;
    }
    s.shown = shown != 0;
    return s;
}

// Asks (ask(socket): a state or none) until done(state) holds, for up to
// fifteen seconds; the last state.
template <typename Ask, typename Done>
auto AskUntilDone(test::TestSocketClient& socket, Ask ask, Done done) {
    auto s = ask(socket);
    for (int i = 0; i < 150 && !(s && done(*s)); ++i) {
        std::this_thread::sleep_for(100ms);
        s = ask(socket);
    }
    return s;
}

template <typename Done>
std::optional<PickerState> WaitFor(test::TestSocketClient& socket, Done done) {
    return AskUntilDone(socket, Query, done);
}

void Drag(int x0, int y0, int x1, int y1, const std::string& key = "") {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0);
    if (!key.empty()) {
        drag += " keydown " + key;
    }
    drag += " mousedown 1";
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        drag += " mousemove " + std::to_string(x0 + (x1 - x0) * i / kSteps) + " " +
                std::to_string(y0 + (y1 - y0) * i / kSteps) + " sleep 0.02";
    }
    drag += " mouseup 1";
    if (!key.empty()) {
        drag += " keyup " + key;
    }
    Shell(drag + " 2>/dev/null");
    test::PointerAway();
}

// What "query TouchInput" answers.
struct TouchInput {
    bool penAndTouch = false, palmRejection = false, touchPaints = false, rotationLocked = false;
    double rotation = 0, originX = 0, originY = 0;
};

std::optional<TouchInput> QueryTouch(test::TestSocketClient& socket) {
    std::istringstream answer(socket.Send("query TouchInput"));
    int flags[4] = {};
    TouchInput t;
    if (!(answer >> flags[0] >> flags[1] >> flags[2] >> flags[3] >> t.rotation >> t.originX >> t.originY)) {
        return std::nullopt;
    }
    t.penAndTouch = flags[0] != 0;
    t.palmRejection = flags[1] != 0;
    t.touchPaints = flags[2] != 0;
    t.rotationLocked = flags[3] != 0;
    return t;
}

template <typename Done>
std::optional<TouchInput> WaitForTouch(test::TestSocketClient& socket, Done done) {
    return AskUntilDone(socket, QueryTouch, done);
}

std::string At(double x, double y) {
    return std::to_string(static_cast<int>(std::lround(x))) + " " +
           std::to_string(static_cast<int>(std::lround(y)));
}

// One finger dragged from (x, y) by dx (window DIPs), through the test socket.
bool FingerDrag(test::TestSocketClient& socket, double x, double y, double dx) {
    if (socket.Send("touch press " + At(x, y)) != "ok") {
        return false;
    }
    constexpr int kSteps = 15;
    for (int i = 1; i <= kSteps; ++i) {
        socket.Send("touch move " + At(x + dx * i / kSteps, y));
        std::this_thread::sleep_for(15ms);
    }
    std::this_thread::sleep_for(200ms);
    return socket.Send("touch release " + At(x + dx, y)) == "ok";
}

// Two fingers 60 DIPs either side of (x, y), turned together by degrees.
bool TwoFingerTurn(test::TestSocketClient& socket, double x, double y, double degrees) {
    const auto both = [&](double a) {
        const double r = a * 3.14159265358979 / 180.0;
        return At(x - 60.0 * std::cos(r), y - 60.0 * std::sin(r)) + " " +
               At(x + 60.0 * std::cos(r), y + 60.0 * std::sin(r));
    };
    if (socket.Send("touch press " + both(0.0)) != "ok") {
        return false;
    }
    constexpr int kSteps = 24;
    for (int i = 1; i <= kSteps; ++i) {
        socket.Send("touch move " + both(degrees * i / kSteps));
        std::this_thread::sleep_for(15ms);
    }
    std::this_thread::sleep_for(300ms);
    return socket.Send("touch release " + both(degrees)) == "ok";
}

// Clicks the k-th icon round the picker until changed() (which waits) says it
// took; three tries.
template <typename Changed>
bool ClickIconUntil(test::TestSocketClient& socket, const test::Geometry& g, int k, Changed changed) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<IconFrame> icon = Icon(socket, k);
        if (!icon) {
            return false;
        }
        Shell("xdotool mousemove " + std::to_string(Round(g.x + icon->X())) + " " +
              std::to_string(Round(g.y + icon->Y())) + " click 1 2>/dev/null");
        test::PointerAway();
        if (changed()) {
            return true;
        }
    }
    return false;
}

bool Blue(const std::array<int, 3>& c) {
    return c[2] > 150 && c[0] < 90 && c[1] < 90;
}

class ColorPickerEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-picker-e2e-" + std::to_string(::getpid()));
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
    fs::path Socket() const { return folder_ / "run" / "input.sock"; }
    ProgramOptions Options() const {
        ProgramOptions options =
            test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), folder_ / "stderr.txt");
        options.set.emplace_back("LC_ALL", "de_DE.UTF-8");
        return options;
    }

    fs::path folder_;
};

TEST_F(ColorPickerEndToEndTest, OpenedFromTheWellsItPaintsBlueSlidesScrubsMovesAndIsKept) {
    PickerState placed;
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value());
        Shell("xdotool windowsize --sync " + *window + " 1200 800 2>/dev/null");
        const test::Geometry g = test::WindowGeometry(*window);
        int probes = 0;
        PageRect page;
        ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "");
        ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        ASSERT_TRUE(Query(socket).has_value()) << "the picker exists: " << socket.Send("query ColorPicker");
        EXPECT_FALSE(Query(socket)->shown) << "hidden at first";

        // The toggle is the cell after the six wells right of the app bar.
        const double barRight = g.x + (g.width + kBarWidth) / 2.0;
        const double wellsLength = 6.0 * kCell + 5.0 * kGap;
        const int toggleX = Round(barRight + kGap + wellsLength + kGap + kCell / 2.0);
        const int rowY = Round(g.y + g.height - kBarHeight / 2.0);
        std::optional<PickerState> shown;
        for (int attempt = 0; attempt < 3 && !(shown && shown->shown); ++attempt) {
            Shell("xdotool mousemove " + std::to_string(toggleX) + " " + std::to_string(rowY) +
                  " click 1 2>/dev/null");
            test::PointerAway();
            shown = WaitFor(socket, [](const PickerState& s) { return s.shown; });
        }
        ASSERT_TRUE(shown && shown->shown) << "the toggle at " << toggleX << "," << rowY << " opened nothing";
        ASSERT_EQ(shown->mode, 1) << "the package's default: the disc";
        const double cx = g.x + shown->x;
        const double cy = g.y + shown->y;
        const double outer = shown->radius;
        const double middle = outer - kRing / 2.0;
        const double inner = outer - kRing;
        ASSERT_EQ(PollScreen(Png("opened"),
                             [&](const Screen& s) {
                                 // Yellow at the ring's top, blue at its bottom.
                                 const auto top = s.At(Round(cx), Round(cy - middle));
                                 const auto bottom = s.At(Round(cx), Round(cy + middle));
                                 return top[0] > 200 && top[1] > 200 && top[2] < 60 && Blue(bottom)
                                            ? std::string()
                                            : std::string("the ring does not show");
                             }),
                  "");

        // Down the ring to blue, then from the disc's middle out past its right edge (snapped onto it).
        Drag(Round(cx - middle), Round(cy), Round(cx), Round(cy + middle));
        ASSERT_TRUE(WaitFor(socket, [](const PickerState& s) { return std::abs(s.hue - 2.0 / 3.0) < 0.01; }))
            << "the hue did not turn to blue";
        Drag(Round(cx), Round(cy), Round(cx + inner + 40.0), Round(cy));
        const std::optional<PickerState> blue = WaitFor(socket, [](const PickerState& s) {
            return std::abs(s.hue - 2.0 / 3.0) < 0.01 && s.saturation > 0.97 &&
                   std::abs(s.lightness - 0.5) < 0.02;
        });
        ASSERT_TRUE(blue && blue->saturation > 0.97) << "not pure blue: " << (blue ? blue->saturation : -1.0);

        // A stroke left of the picker paints blue; a well beside the bar is blue.
        const int y = page.top + page.Height() / 2;
        const int x0 = page.left + 40;
        const int x1 = std::min(page.left + page.Width() / 3, Round(cx - outer) - 20);
        ASSERT_GT(x1, x0 + 60);
        test::MouseDrag(x0, x1, y);
        ASSERT_EQ(PollScreen(Png("painted"),
                             [&](const Screen& s) {
                                 for (int x = x0 + 20; x < x1 - 10; ++x) {
                                     for (int dy = -3; dy <= 3; ++dy) {
                                         if (Blue(s.At(x, y + dy))) {
                                             return std::string();
                                         }
                                     }
                                 }
                                 return std::string("no blue stroke");
                             }),
                  "");
        const Screen painted = test::SettledScreenshot(Png("painted-settled"), page);
        bool blueWell = false;
        for (int x = Round(barRight + kGap); x < Round(barRight + kGap + wellsLength); ++x) {
            blueWell = blueWell || Blue(painted.At(x, Round(g.y + g.height - kBarHeight / 2.0 + 0.5)));
        }
        EXPECT_TRUE(blueWell) << "the current well shows blue";

        // The RGB icon under the picker: three sliders; red dragged to its end gives magenta.
        const auto click = [&](int k, int mode) {
            return ClickIconUntil(socket, g, k, [&] {
                const std::optional<PickerState> s =
                    WaitFor(socket, [&](const PickerState& state) { return state.mode == mode; });
                return s && s->mode == mode;
            });
        };
        ASSERT_TRUE(click(2, 2)) << "the RGB icon did not switch the picker: "
                                 << socket.Send("query ColorPickerIcon 2") << " / "
                                 << socket.Send("query ColorPickerIcon 0") << " / "
                                 << socket.Send("query ColorPicker");
        (void)test::SettledScreenshot(Png("sliders"), page);
        // The top slider runs 1.31 inner radii across the middle, 0.36 inner radii above it.
        const double sliderY = cy - 0.36 * inner;
        Drag(Round(cx), Round(sliderY), Round(cx + inner), Round(sliderY));
        const std::optional<PickerState> magenta = WaitFor(socket, [](const PickerState& s) {
            return std::abs(s.hue - 5.0 / 6.0) < 0.01 && s.saturation > 0.97;
        });
        ASSERT_TRUE(magenta && std::abs(magenta->hue - 5.0 / 6.0) < 0.01) << "red did not go up";
        EXPECT_NEAR(magenta->lightness, 0.5, 0.02);

        // The triangle, and a Shift-drag up on it: only the lightness changes (60 DIPs: +0.2).
        ASSERT_TRUE(click(3, 0)) << "the triangle icon did not switch the picker";
        Drag(Round(cx), Round(cy), Round(cx), Round(cy - 60.0), "shift");
        const std::optional<PickerState> lighter =
            WaitFor(socket, [](const PickerState& s) { return s.lightness > 0.65; });
        ASSERT_TRUE(lighter);
        EXPECT_NEAR(lighter->lightness, 0.7, 0.02);
        EXPECT_NEAR(lighter->hue, magenta->hue, 1e-3);
        EXPECT_NEAR(lighter->saturation, magenta->saturation, 1e-3);
        (void)test::SettledScreenshot(Png("scrubbed"), page);

        // The grabber drags the picker and its icons together.
        const std::optional<IconFrame> grabber = Icon(socket, 0);
        const std::optional<IconFrame> disc = Icon(socket, 4);
        ASSERT_TRUE(grabber && disc);
        Drag(Round(g.x + grabber->X()), Round(g.y + grabber->Y()), Round(g.x + grabber->X()) - 250,
             Round(g.y + grabber->Y()) + 150);
        std::optional<PickerState> moved =
            WaitFor(socket, [&](const PickerState& s) { return std::abs(g.x + s.x - (cx - 250.0)) < 3.0; });
        ASSERT_TRUE(moved && std::abs(g.x + moved->x - (cx - 250.0)) < 3.0) << "the grabber did not move it";
        EXPECT_NEAR(g.y + moved->y, cy + 150.0, 3.0);
        EXPECT_NEAR(moved->lightness, lighter->lightness, 1e-3) << "a move changes no colour";
        const std::optional<IconFrame> discMoved = Icon(socket, 4);
        ASSERT_TRUE(discMoved);
        EXPECT_NEAR(discMoved->X() - disc->X(), moved->x - shown->x, 1.5) << "the icons move with it";
        EXPECT_NEAR(discMoved->Y() - disc->Y(), moved->y - shown->y, 1.5);
        // The icons lie on an arc outside the ring, clockwise from just right of straight up.
        double lastAngle = 0.0;
        for (int k = 0; k < 5; ++k) {
            const std::optional<IconFrame> at = Icon(socket, k);
            ASSERT_TRUE(at) << "icon " << k;
            const double dx = at->X() - moved->x;
            const double dy = at->Y() - moved->y;
            EXPECT_NEAR(std::hypot(dx, dy), moved->radius + 1.0 * kMm + 5.0 * kMm / 2.0 + kGap, 1.5)
                << "icon " << k << " off the arc";
            const double angle = std::atan2(dx, -dy) * 180.0 / 3.14159265358979;
            EXPECT_GT(angle, lastAngle) << "icon " << k << " not clockwise of the one before";
            lastAngle = angle;
        }
        // A wheel notch over the picker moves it 48 DIPs up or down and changes no colour.
        for (int attempt = 0; attempt < 3; ++attempt) {
            Shell("xdotool mousemove " + std::to_string(Round(g.x + moved->x)) + " " +
                  std::to_string(Round(g.y + moved->y)) + " click 5 2>/dev/null");
            const std::optional<PickerState> rolled = WaitFor(socket, [&](const PickerState& s) {
                return std::abs(std::abs(s.y - moved->y) - 48.0) < 1.0;
            });
            if (rolled && std::abs(std::abs(rolled->y - moved->y) - 48.0) < 1.0) {
                EXPECT_NEAR(rolled->x, moved->x, 0.5);
                EXPECT_NEAR(rolled->lightness, moved->lightness, 1e-3);
                moved = rolled;
                break;
            }
            ASSERT_LT(attempt, 2) << "the wheel did not move the picker";
        }
        test::PointerAway();
        placed = *moved;
        ASSERT_EQ(PollScreen(Png("moved"),
                             [&](const Screen& s) {
                                 return Blue(s.At(Round(g.x + placed.x), Round(g.y + placed.y + middle)))
                                            ? std::string()
                                            : std::string("the ring is not at its new place");
                             }),
                  "");
        // Two fingers on the triangle spread apart enlarge the picker; pinched back it shrinks again.
        const auto pinch = [&](double from, double to) {
            const auto both = [&](double half) {
                const auto at = [](double px, double py) {
                    return std::to_string(Round(px)) + " " + std::to_string(Round(py));
                };
                return at(placed.x - half, placed.y) + " " + at(placed.x + half, placed.y);
            };
            if (socket.Send("touch press " + both(from)) != "ok") {
                return false;
            }
            constexpr int kSteps = 20;
            for (int i = 1; i <= kSteps; ++i) {
                socket.Send("touch move " + both(from + (to - from) * i / kSteps));
                std::this_thread::sleep_for(15ms);
            }
            std::this_thread::sleep_for(300ms);
            return socket.Send("touch release " + both(to)) == "ok";
        };
        ASSERT_TRUE(pinch(15.0, 45.0));
        const std::optional<PickerState> bigger =
            WaitFor(socket, [&](const PickerState& s) { return s.radius > 1.8 * placed.radius; });
        ASSERT_TRUE(bigger && bigger->radius > 1.8 * placed.radius)
            << "spread fingers did not enlarge the picker: " << (bigger ? bigger->radius : -1.0);
        (void)test::SettledScreenshot(Png("pinched-larger"), page);
        ASSERT_TRUE(pinch(45.0, 15.0));
        const std::optional<PickerState> smaller =
            WaitFor(socket, [&](const PickerState& s) { return s.radius < 1.2 * placed.radius; });
        ASSERT_TRUE(smaller && smaller->radius < 1.2 * placed.radius) << "pinching back did not shrink it";
        EXPECT_NEAR(smaller->lightness, placed.lightness, 1e-3) << "a pinch changes no colour";

        // The touch settings' icons follow the dropper: the scripted pen and touch screen are both there.
        const std::optional<TouchInput> touch0 = QueryTouch(socket);
        ASSERT_TRUE(touch0 && touch0->penAndTouch) << socket.Send("query TouchInput");
        ASSERT_FALSE(touch0->palmRejection);
        ASSERT_TRUE(touch0->touchPaints);
        ASSERT_FALSE(touch0->rotationLocked);
        for (int k = 6; k <= 8; ++k) {
            ASSERT_TRUE(Icon(socket, k).has_value()) << "touch setting icon " << k << " shows";
        }
        (void)test::SettledScreenshot(Png("touch-icons"), page);
        const auto tapUntil = [&](int k, auto done) {
            return ClickIconUntil(socket, g, k, [&] {
                const std::optional<TouchInput> t = WaitForTouch(socket, done);
                return t && done(*t);
            });
        };
        // The picker out of the way, right of the page's middle with room for its arc; fingers on the
        // page's left (window DIPs).
        {
            const std::optional<IconFrame> grab = Icon(socket, 0);
            ASSERT_TRUE(grab);
            const double toX = g.width - smaller->radius - 160.0;
            const double toY = g.height * 0.35;
            Drag(Round(g.x + grab->X()), Round(g.y + grab->Y()), Round(g.x + grab->X() + toX - smaller->x),
                 Round(g.y + grab->Y() + toY - smaller->y));
            ASSERT_TRUE(WaitFor(socket, [&](const PickerState& s) { return std::abs(s.x - toX) < 5.0; }))
                << "the picker did not move aside";
        }
        const double fingerX = page.left - g.x + 30.0;
        const double fingerY = page.top - g.y + page.Height() * 0.3;
        // Touch painting on: a finger paints and the page stays.
        ASSERT_TRUE(FingerDrag(socket, fingerX, fingerY, 120.0));
        ASSERT_EQ(PollScreen(Png("finger-painted"),
                             [&](const Screen& s) {
                                 for (int x = Round(g.x + fingerX + 20); x < Round(g.x + fingerX + 100);
                                      ++x) {
                                     for (int dy = -4; dy <= 4; ++dy) {
                                         const auto c = s.At(x, Round(g.y + fingerY) + dy);
                                         if (c[0] > 180 && c[2] > 180 && c[1] < c[0] - 40) {
                                             return std::string();
                                         }
                                     }
                                 }
                                 return std::string("the finger painted nothing");
                             }),
                  "");
        const std::optional<TouchInput> painted1 = QueryTouch(socket);
        ASSERT_TRUE(painted1);
        EXPECT_NEAR(painted1->originX, touch0->originX, 0.5) << "a painting finger does not pan";
        // Off: the finger pans the page instead.
        ASSERT_TRUE(tapUntil(7, [](const TouchInput& t) { return !t.touchPaints; }))
            << "the touch-paint icon did not switch touch painting off";
        ASSERT_TRUE(FingerDrag(socket, fingerX, fingerY + 60.0, 120.0));
        const std::optional<TouchInput> panned =
            WaitForTouch(socket, [&](const TouchInput& t) { return t.originX > painted1->originX + 60.0; });
        ASSERT_TRUE(panned && panned->originX > painted1->originX + 60.0)
            << "a finger did not pan with touch painting off: " << (panned ? panned->originX : -1.0)
            << " from " << painted1->originX;
        // Two fingers turn the canvas; with the rotation lock they no longer do.
        std::optional<TouchInput> turned;
        for (int attempt = 0; attempt < 3 && !(turned && std::abs(turned->rotation) > 30.0); ++attempt) {
            ASSERT_TRUE(TwoFingerTurn(socket, fingerX + 180.0, fingerY + 200.0, 90.0));
            turned = WaitForTouch(socket, [](const TouchInput& t) { return std::abs(t.rotation) > 30.0; });
        }
        ASSERT_TRUE(turned && std::abs(turned->rotation) > 30.0) << "two fingers did not turn the canvas";
        ASSERT_TRUE(tapUntil(8, [](const TouchInput& t) { return t.rotationLocked; }))
            << "the rotation-lock icon did not lock";
        ASSERT_TRUE(TwoFingerTurn(socket, fingerX + 180.0, fingerY + 200.0, 90.0));
        std::this_thread::sleep_for(500ms);
        const std::optional<TouchInput> locked = QueryTouch(socket);
        ASSERT_TRUE(locked);
        EXPECT_NEAR(locked->rotation, turned->rotation, 0.5) << "the locked canvas turned";
        (void)test::SettledScreenshot(Png("rotation-locked"), page);
        // Palm rejection: its message the first time, then a finger neither paints nor pans.
        ASSERT_TRUE(tapUntil(6, [](const TouchInput& t) { return t.palmRejection; }))
            << "the palm-rejection icon did not switch it on";
        const std::string message =
            test::AskUntilNot(socket, "query dialog", "none", std::chrono::seconds(15));
        EXPECT_NE(message.find("Palm rejection"), std::string::npos) << message;
        (void)test::Screenshot(Png("palm-message"));
        for (int attempt = 0; attempt < 3 && socket.Send("query dialog") != "none"; ++attempt) {
            Shell("xdotool windowfocus --sync " + *window + " key --clearmodifiers Escape 2>/dev/null");
            test::AskUntil(socket, "query dialog", "none", std::chrono::seconds(5));
        }
        ASSERT_EQ(socket.Send("query dialog"), "none");
        ASSERT_TRUE(FingerDrag(socket, fingerX + 120.0, fingerY + 200.0, 120.0));
        std::this_thread::sleep_for(500ms);
        const std::optional<TouchInput> rejected = QueryTouch(socket);
        ASSERT_TRUE(rejected);
        EXPECT_NEAR(rejected->originX, locked->originX, 0.5) << "a rejected finger moved the page";
        EXPECT_NEAR(rejected->originY, locked->originY, 0.5);

        // A small window with the editing bar keeps only the picker's own icons; a large one all.
        ASSERT_TRUE(Icon(socket, 5).has_value()) << "the dropper follows the picker's icons";
        const auto quickIconShown = [&](bool wanted) {
            for (int i = 0; i < 150; ++i) {
                if (Icon(socket, 5).has_value() == wanted && Icon(socket, 4).has_value()) {
                    return true;
                }
                std::this_thread::sleep_for(100ms);
            }
            return false;
        };
        Shell("xdotool windowsize --sync " + *window + " 500 480 2>/dev/null");
        EXPECT_TRUE(quickIconShown(false)) << "the quick icons hide in a small window";
        (void)test::Screenshot(Png("small"));
        Shell("xdotool windowsize --sync " + *window + " 1200 800 2>/dev/null");
        EXPECT_TRUE(quickIconShown(true)) << "and come back in a large one";
        const std::optional<PickerState> kept = WaitFor(socket, [](const PickerState& s) { return s.shown; });
        ASSERT_TRUE(kept);
        placed = *kept;
        ASSERT_TRUE(test::SendCloseRequest(*window));
        ASSERT_EQ(program.WaitForExit(), std::optional<int>(0));
    }
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value());
        const test::Geometry g = test::WindowGeometry(*window);
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        const std::optional<PickerState> again =
            WaitFor(socket, [](const PickerState& s) { return s.shown; });
        ASSERT_TRUE(again && again->shown) << "shown again after the restart";
        EXPECT_EQ(again->mode, 0) << "the triangle, as left";
        EXPECT_NEAR(again->x, placed.x, 0.5);
        EXPECT_NEAR(again->y, placed.y, 0.5);
        EXPECT_NEAR(again->radius, placed.radius, 0.01);
        EXPECT_TRUE(Icon(socket, 3).has_value()) << "its icons show with it";
        const std::optional<TouchInput> keptTouch = QueryTouch(socket);
        ASSERT_TRUE(keptTouch);
        EXPECT_TRUE(keptTouch->palmRejection) << "palm rejection is kept";
        EXPECT_FALSE(keptTouch->touchPaints) << "touch painting stays off";
        EXPECT_TRUE(keptTouch->rotationLocked) << "the rotation lock is kept";
        for (const bool on : {false, true}) {
            ASSERT_TRUE(ClickIconUntil(socket, g, 6, [&] {
                const auto t =
                    WaitForTouch(socket, [&](const TouchInput& s) { return s.palmRejection == on; });
                return t && t->palmRejection == on;
            })) << "palm rejection did not switch";
        }
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(socket.Send("query dialog"), "none") << "the palm-rejection message comes only once";
        const double middle = again->radius - kRing / 2.0;
        ASSERT_EQ(PollScreen(Png("restarted"),
                             [&](const Screen& s) {
                                 return Blue(s.At(Round(g.x + again->x), Round(g.y + again->y + middle)))
                                            ? std::string()
                                            : std::string("the picker is not drawn where it was");
                             }),
                  "");
        // F6 hides it.
        std::optional<PickerState> hidden;
        for (int attempt = 0; attempt < 3 && !(hidden && !hidden->shown); ++attempt) {
            Shell("xdotool windowfocus --sync " + *window + " key --clearmodifiers F6 2>/dev/null");
            hidden = WaitFor(socket, [](const PickerState& s) { return !s.shown; });
        }
        EXPECT_TRUE(hidden && !hidden->shown) << "F6 did not hide the picker";
    }
}

// A saved "HSVPicker" element without its mode (and with a radius that is no
// number) is read as far as it goes: the picker keeps its defaults, the debug
// output names what was missing once, and the program runs and closes as usual.
TEST_F(ColorPickerEndToEndTest, ADamagedSavedPickerKeepsItsDefaultsAndSaysSoOnce) {
    std::ifstream packaged(fs::path(TAMBORELLE_SOURCE_DIR) / "assets" / "UserPreferencesXML" /
                           "DefaultUserPreferences.xml");
    std::stringstream text;
    text << packaged.rdbuf();
    std::string xml = text.str();
    const std::size_t from = xml.find("<HSVPicker>");
    const std::size_t to = xml.find("</HSVPicker>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    xml.replace(from, to + 12 - from, "<HSVPicker><RadiusInMM>wide</RadiusInMM></HSVPicker>");
    const fs::path saved =
        folder_ / "home" / ".local" / "share" / "tamborelle" / "PersistentUserPreferences.xml";
    fs::create_directories(saved.parent_path());
    std::ofstream(saved) << xml;

    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const std::optional<PickerState> state = WaitFor(socket, [](const PickerState&) { return true; });
    ASSERT_TRUE(state.has_value()) << socket.Send("query ColorPicker");
    EXPECT_FALSE(state->shown);
    EXPECT_EQ(state->mode, 0) << "the constructed mode, as the element has none";
    EXPECT_NEAR(state->radius, 100.0, 0.01) << "26 mm, raised to the 200-pixel floor";
    std::ifstream log(folder_ / "stderr.txt");
    std::stringstream logText;
    logText << log.rdbuf();
    const std::string all = logText.str();
    const std::string line = "the saved colour picker lacks \"ColorPickerMode\"";
    const std::size_t first = all.find(line);
    EXPECT_NE(first, std::string::npos) << all;
    EXPECT_EQ(all.find(line, first + 1), std::string::npos) << "said once";
    ASSERT_TRUE(test::SendCloseRequest(*window));
    ASSERT_EQ(program.WaitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace tamborelle::color_picker_e2e
