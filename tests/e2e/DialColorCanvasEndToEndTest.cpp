// The dial's colour and navigation items as a person uses them, under an X
// server of its own: the real binary in a home of the test's own (the dial's
// origin marker switched on in its saved preferences), the dial emulated by
// the wheel with Alt (Shift too: turned with its button pressed) and Alt with
// the middle button (its click), strokes drawn with the mouse, everything
// checked on X screenshots and in the program's debug output.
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

namespace tamborelle::dial_color_canvas_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PageRect;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

// The most saturated colour the stroke left in the column at x around y.
std::array<int, 3> StrokeColour(const Screen& s, int x, int y) {
    std::array<int, 3> best{255, 255, 255};
    int bestSpread = -1;
    for (int dy = -20; dy <= 20; ++dy) {
        const std::array<int, 3> c = s.At(x, y + dy);
        const int spread = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
        if (spread > bestSpread) {
            bestSpread = spread;
            best = c;
        }
    }
    return best;
}

bool White(const std::array<int, 3>& c) {
    return c[0] > 235 && c[1] > 235 && c[2] > 235;
}

// The paper's extent along a row and a column a little below and right of
// the window's middle, clear of the rings (top left) and the window's
// controls; the page must lie inside the window.
std::optional<PageRect> PaperExtent(const Screen& s, const test::Geometry& g) {
    const int y = g.y + g.height / 2 + 60;
    const int x = g.x + g.width / 2 + 60;
    PageRect r;
    r.left = -1;
    r.top = -1;
    for (int i = g.x + 60; i < g.x + g.width - 5; ++i) {
        if (White(s.At(i, y))) {
            r.left = r.left < 0 ? i : r.left;
            r.right = i + 1;
        }
    }
    for (int j = g.y + 5; j < g.y + g.height - 90; ++j) {
        if (White(s.At(x, j))) {
            r.top = r.top < 0 ? j : r.top;
            r.bottom = j + 1;
        }
    }
    if (r.left < 0 || r.top < 0) {
        return std::nullopt;
    }
    return r;
}

class DialColorCanvasEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-dial-colour-e2e-" + std::to_string(::getpid()));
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
    // The packaged preferences with the dial's origin shown and "FocusOnPen" off.
    void SavePreferences() const {
        std::string xml = ReadAll(fs::path(TAMBORELLE_SOURCE_DIR) / "assets" / "UserPreferencesXML" /
                                  "DefaultUserPreferences.xml");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"<FocusOnPen>true</FocusOnPen>",
                                                                           "<FocusOnPen>false</FocusOnPen>"},
                                       {"<ShowDialTransformOrigin>false</ShowDialTransformOrigin>",
                                        "<ShowDialTransformOrigin>true</ShowDialTransformOrigin>"}}) {
            const std::size_t at = xml.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            xml.replace(at, from.size(), to);
        }
        const fs::path saved =
            folder_ / "home" / ".local" / "share" / "tamborelle" / "PersistentUserPreferences.xml";
        fs::create_directories(saved.parent_path());
        std::ofstream(saved) << xml;
    }
    ProgramOptions Options() const {
        ProgramOptions options =
            test::NewUserOptions(folder_ / "home", folder_ / "run", folder_ / "input.sock", Log());
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }
    // Waits for the debug output to hold text after the first `after` bytes;
    // the offset just past it, or nothing.
    std::optional<std::size_t> WaitForLog(Program& program, const std::string& text, std::size_t after = 0,
                                          std::chrono::seconds limit = test::kRedrawLimit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (program.Running() && std::chrono::steady_clock::now() < until) {
            const std::string log = ReadAll(Log());
            const std::size_t at = log.find(text, std::min(after, log.size()));
            if (at != std::string::npos) {
                return at + text.size();
            }
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    }
    // The rest of the last line starting with prefix, once a second passed without new output.
    std::string LastLine(const std::string& prefix) const {
        std::size_t lastSize = 0;
        for (int i = 0; i < 60 && ReadAll(Log()).size() != lastSize; ++i) {
            lastSize = ReadAll(Log()).size();
            std::this_thread::sleep_for(1s);
        }
        const std::string log = ReadAll(Log());
        const std::size_t at = log.rfind(prefix);
        if (at == std::string::npos) {
            return {};
        }
        const std::size_t from = at + prefix.size();
        return log.substr(from, log.find('\n', from) - from);
    }
    std::size_t LogSize() const { return ReadAll(Log()).size(); }

    fs::path folder_;
};

// A user with the dial's origin marker on edits the colour and the view with
// the dial: the HSB item, chosen by turning with the button pressed, shows the
// colour ring; turns raise the saturation and the lightness of the black well
// (clicks step the channel) and then the hue, and the strokes drawn between
// take each colour; the Navigation item zooms the page about its centre (the
// origin), a click then turns it to a right angle; the origin marker dragged
// to another point makes the next zoom keep that point still.
TEST_F(DialColorCanvasEndToEndTest, TheDialEditsTheColourAndZoomsAndTurnsThePageAboutItsOrigin) {
    SavePreferences();
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadAll(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "") << ReadAll(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
    const std::string mid = std::to_string(g.x + g.width / 2) + " " + std::to_string(g.y + g.height / 2);
    // The dial's keys and wheel with the pointer over the window, then away
    // (its brush cursor is not to show in the screenshots).
    const auto keys = [&](const std::string& k) {
        Shell("xdotool mousemove " + mid + " " + k + " 2>/dev/null");
        test::PointerAway();
    };
    // Notches with Alt, each its own event.
    const auto turn = [&](int notches) {
        std::string k = "keydown alt";
        for (int i = 0; i < std::abs(notches); ++i) {
            k += notches > 0 ? " click 4 sleep 0.03" : " click 5 sleep 0.03";
        }
        keys(k + " keyup alt");
    };
    const auto click = [&] { keys("keydown alt click 2 keyup alt"); };
    // Turns with the button pressed one notch at a time until the log names the item.
    const auto choose = [&](int direction, const std::string& shown) {
        const std::size_t before = LogSize();
        keys("keydown alt keydown shift");
        bool found = false;
        for (int i = 0; i < 14 && !found; ++i) {
            keys(direction > 0 ? "click 4" : "click 5");
            found = WaitForLog(program, shown, before, 2s).has_value();
        }
        keys("keyup shift keyup alt");
        test::PointerAway();
        return found;
    };

    // The HSB item: back past Brush and RGB.
    ASSERT_TRUE(choose(-1, "ColorRing: H: 0.0")) << ReadAll(Log());
    EXPECT_EQ(test::PollScreen(Png("colour-ring"),
                               [&](const Screen& s) {
                                   // The ring's bands left of its centre, 23 % across and 30 % down.
                                   const int cx = g.x + static_cast<int>(g.width * 0.23);
                                   const int cy = g.y + static_cast<int>(g.height * 0.30);
                                   const auto c = s.At(cx - 60, cy);
                                   return c[0] > 235 && c[1] > 235 && c[2] > 235
                                              ? std::string("no ring bands")
                                              : std::string();
                               }),
              "");
    // A full turn of hue comes back to the start (black keeps its hue 0).
    turn(36);
    EXPECT_EQ(LastLine("ColorRing: ").substr(0, 10), "H: 0.0\u00b0 S");
    // Saturation to 1 (a click moves from hue on), then lightness to one half: red.
    click();
    turn(36);
    click();
    turn(18);
    const std::string redLine = "H: 0.0\u00b0 S: 100.0% B: 50.0%";
    EXPECT_EQ(LastLine("ColorRing: ").substr(0, redLine.size()), redLine) << ReadAll(Log());
    const int strokeX0 = g.x + g.width / 2 + 40;
    const int strokeX1 = strokeX0 + 160;
    const int midX = (strokeX0 + strokeX1) / 2;
    const int y1 = g.y + g.height * 3 / 5;
    Stroke(strokeX0, strokeX1, y1);
    // Then the hue a third of the way round: green.
    click();
    turn(12);
    EXPECT_EQ(LastLine("ColorRing: ").substr(0, 10), "H: 120.0\u00b0");
    const int y2 = y1 + 60;
    Stroke(strokeX0, strokeX1, y2);
    const Screen strokes = test::SettledScreenshot(Png("red-and-green-strokes"), page);
    const std::array<int, 3> red = StrokeColour(strokes, midX, y1);
    const std::array<int, 3> green = StrokeColour(strokes, midX, y2);
    EXPECT_TRUE(red[0] > 150 && red[1] < 90 && red[2] < 90) << red[0] << " " << red[1] << " " << red[2];
    EXPECT_TRUE(green[1] > 150 && green[0] < 90 && green[2] < 90)
        << green[0] << " " << green[1] << " " << green[2];
    // A click and a turn back: saturation halved.
    click();
    turn(-18);
    const std::string halved = LastLine("ColorRing: ");
    const std::size_t s = halved.find("S: ");
    ASSERT_NE(s, std::string::npos) << halved;
    // Eighteen steps of a 36th taken off in floats: 49.9 or 50.0, truncated.
    EXPECT_NEAR(std::atof(halved.c_str() + s + 3), 50.0, 0.15) << halved;

    // The Navigation item: forward past RGB and Brush.
    ASSERT_TRUE(choose(1, "NavigationRing: zoom")) << ReadAll(Log());
    test::SettledScreenshot(Png("navigation-ring"), page);
    const double zoom0 = std::atof(LastLine("NavigationRing: zoom ").c_str());
    // One notch out (the page stays inside the window).
    turn(-1);
    const double zoom1 = std::atof(LastLine("NavigationRing: zoom ").c_str());
    EXPECT_NEAR(zoom1, zoom0 - 20.0, 0.11) << ReadAll(Log());
    const Screen zoomed = test::SettledScreenshot(Png("zoomed"), page);
    const std::optional<PageRect> r1 = PaperExtent(zoomed, g);
    ASSERT_TRUE(r1.has_value());
    const double k = zoom1 / zoom0;
    // About the page's centre, where the origin starts.
    EXPECT_NEAR(r1->left + r1->right, page.left + page.right, 4);
    EXPECT_NEAR(r1->top + r1->bottom, page.top + page.bottom, 4);
    EXPECT_NEAR(r1->Width(), page.Width() * k, 4);
    // The origin's marker stands at the page's centre.
    const int ox = (r1->left + r1->right) / 2;
    const int oy = (r1->top + r1->bottom) / 2;
    int marker = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            marker += White(zoomed.At(ox + dx, oy + dy)) ? 0 : 1;
        }
    }
    EXPECT_GT(marker, 20) << "no origin marker at the page's centre";

    // Rotation after a click: nine notches, a right angle; the page stands on its side.
    click();
    turn(9);
    EXPECT_NE(LastLine("NavigationRing: rotate ").find("90.0\u00b0"), std::string::npos) << ReadAll(Log());
    const Screen turned = test::SettledScreenshot(Png("turned"), page);
    const std::optional<PageRect> r2 = PaperExtent(turned, g);
    ASSERT_TRUE(r2.has_value());
    // (A turned page is drawn a pixel or four larger on each side.)
    EXPECT_NEAR(r2->Width(), r1->Height(), 12);
    EXPECT_NEAR(r2->Height(), r1->Width(), 12);

    // The origin marker, still at the page's centre, dragged 120 left and 80 up.
    const int nx = ox - 120, ny = oy - 80;
    std::string drag = "xdotool mousemove " + std::to_string(ox) + " " + std::to_string(oy) + " mousedown 1";
    for (int i = 1; i <= 10; ++i) {
        drag += " mousemove " + std::to_string(ox + (nx - ox) * i / 10) + " " +
                std::to_string(oy + (ny - oy) * i / 10) + " sleep 0.03";
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
    // Back to zoom and one notch out again: the new origin stays where it is.
    click();
    turn(-1);
    const double zoom2 = std::atof(LastLine("NavigationRing: zoom ").c_str());
    const double k2 = zoom2 / zoom1;
    EXPECT_LT(k2, 1.0);
    const Screen moved = test::SettledScreenshot(Png("zoomed-about-the-marker"), page);
    const std::optional<PageRect> r3 = PaperExtent(moved, g);
    ASSERT_TRUE(r3.has_value());
    EXPECT_NEAR(r3->left, nx + (r2->left - nx) * k2, 4);
    EXPECT_NEAR(r3->top, ny + (r2->top - ny) * k2, 4);
    EXPECT_NEAR(r3->right, nx + (r2->right - nx) * k2, 4);
}

}  // namespace
}  // namespace tamborelle::dial_color_canvas_e2e
