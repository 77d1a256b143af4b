// The stroke and tool option popups as a person uses them, under an X server
// of the test's own: the magic wand's options opened from its icon change what
// it selects on a test picture; the selection controls follow a marquee; the
// smoothing popup opened from the stroke preview's row steadies a zig-zag pen
// stroke; the magic eraser's and the transform's settings show and store
// their values. Checked on X screenshots and the test socket's answers.
#include <gtest/gtest.h>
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

#include "support/BmpFile.h"
#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::tooloptions_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::AskUntil;
using test::AskUntilNot;
using test::EditingBarLayout;
using test::Geometry;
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

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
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

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
};

std::optional<Rect> ParseRect(const std::string& text) {
    std::istringstream in(text);
    Rect r;
    if (!(in >> r.left >> r.top >> r.right >> r.bottom)) {
        return std::nullopt;
    }
    return r;
}

// "x y width height" of a shown item, as the socket answers it: its centre.
std::optional<std::pair<int, int>> ItemCentre(test::TestSocketClient& socket, const Geometry& g,
                                              const std::string& name) {
    const std::string answer = AskUntilNot(socket, "query rect " + name, "none", 20s);
    std::istringstream in(answer);
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h)) {
        return std::nullopt;
    }
    return std::pair{g.x + x + w / 2, g.y + y + h / 2};
}

// Types a number into the shown number box of that name and takes it with Enter.
void TypeInto(test::TestSocketClient& socket, const std::string& name, const std::pair<int, int>& at,
              const std::string& number) {
    EXPECT_TRUE(test::TypeIntoField(socket, at.first, at.second, name, number)) << name << " took no focus";
}

// The bounding box of the page's pixels near black.
std::optional<Rect> DarkBox(const Screen& s, const PageRect& page) {
    Rect r{page.right, page.bottom, page.left, page.top};
    int n = 0;
    for (int y = page.top; y < page.bottom; ++y) {
        for (int x = page.left; x < page.right; ++x) {
            const std::array<int, 3> c = s.At(x, y);
            if (c[0] < 16 && c[1] < 16 && c[2] < 16 && !page.UnderControls(x, y)) {
                r.left = std::min(r.left, x);
                r.right = std::max(r.right, x + 1);
                r.top = std::min(r.top, y);
                r.bottom = std::max(r.bottom, y + 1);
                ++n;
            }
        }
    }
    return n > 400 ? std::optional<Rect>(r) : std::nullopt;
}

// The painted line's length between columns x0 and x1 within the rows
// [y0, y1): column by column, the middle of the painted pixels, joined.
double PathLength(const Screen& s, int x0, int x1, int y0, int y1) {
    double length = 0.0;
    std::optional<double> last;
    for (int x = x0; x < x1; ++x) {
        int n = 0;
        double sum = 0.0;
        for (int y = y0; y < y1; ++y) {
            if (test::Painted(s.At(x, y))) {
                sum += y;
                ++n;
            }
        }
        if (n == 0) {
            continue;
        }
        const double middle = sum / n;
        if (last) {
            length += std::hypot(1.0, middle - *last);
        }
        last = middle;
    }
    return length;
}

class ToolOptionsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per case, kept short (the input socket's path must fit
        // its 108 bytes): a kept case's screenshots outlive the next case.
        static int cases = 0;
        folder_ = fs::temp_directory_path() /
                  ("tamborelle-options-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++cases));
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
    fs::path Socket() const { return folder_ / "run" / "input"; }
    fs::path Data() const { return folder_ / "home" / ".local" / "share" / "tamborelle"; }
    ProgramOptions Options() const {
        return test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
    }

    // The program started, its page found and all paper; the page right of the bar.
    struct Started {
        std::string window;
        Geometry g;
        PageRect page;
    };
    std::optional<Started> Start(Program& program) {
        const std::optional<std::string> window = program.Window();
        if (!window) {
            ADD_FAILURE() << "no window; stderr: " << ReadText(Log());
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int probes = 0;
        if (const std::string problem = test::WaitForPage(started.g, Png("start"), probes, &started.page);
            !problem.empty()) {
            ADD_FAILURE() << problem << ReadText(Log());
            return std::nullopt;
        }
        started.page.left = std::max(started.page.left, static_cast<int>(started.g.x + 35.0 * kMm));
        return started;
    }

    fs::path folder_;
};

// A picture of three bands (black, a dark grey 70 of 255, white) waits in the
// import folder and becomes a layer. The wand picked from the selection
// icon's palette selects the black band at its 20 % colour tolerance; the
// selection controls open over the page. The wand's icon tapped again opens
// its options beside the palette; 35 % typed there reaches the wand, whose
// next selection takes the grey band too.
TEST_F(ToolOptionsEndToEndTest, TheWandsOptionsChangeWhatItSelectsAndTheSelectionControlsFollow) {
    fs::create_directories(Data() / "FilesToImport");
    test::WriteBmp24(Data() / "FilesToImport" / "bands.bmp", 300, 160, [](int x, int) {
        const std::uint8_t v = x < 100 ? 0 : x < 200 ? 70 : 255;
        return std::array<std::uint8_t, 3>{v, v, v};
    });
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = Start(program);
    ASSERT_TRUE(started);
    const Geometry& g = started->g;
    const PageRect& page = started->page;
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(AskUntil(socket, "query LayerCount", "2"), "2") << ReadText(Log());
    std::optional<Rect> black;
    ASSERT_EQ(PollScreen(Png("wand-picture"),
                         [&](const Screen& s) {
                             black = DarkBox(s, page);
                             return black ? std::string() : std::string("no black band on the page");
                         }),
              "")
        << ReadText(Log());
    const int blackX = (black->left + black->right) / 2;
    const int blackY = (black->top + black->bottom) / 2;

    const EditingBarLayout bar(g);
    const double iconY = bar.MiddleYExact(EditingBarLayout::kSelection);
    const int wandX = bar.SubX(), wandY = bar.SubY(iconY, 1.5);
    Click(bar.X(), bar.MiddleY(EditingBarLayout::kSelection));
    ASSERT_EQ(
        PollScreen(Png("wand-palette"),
                   [&](const Screen& s) { return test::IconShown(s, wandX, wandY, "the wand", false); }),
        "");
    Click(wandX, wandY);
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "19"), "19");
    EXPECT_EQ(socket.Send("query MagicWandColorTolerance"), "0.200000");

    Click(blackX, blackY);
    const std::optional<Rect> narrow = ParseRect(AskUntilNot(socket, "query Selection", "none"));
    ASSERT_TRUE(narrow) << "the wand selected nothing";
    EXPECT_EQ(AskUntil(socket, "query open SelectionControlsPopupHost", "true"), "true")
        << "the selection controls did not follow the wand's selection";

    // The wand's icon again: its options beside the palette, 20 % shown.
    Click(wandX, wandY);
    ASSERT_EQ(AskUntil(socket, "query open MagicWandToolPopupHost", "true"), "true") << ReadText(Log());
    EXPECT_EQ(AskUntil(socket, "query text ColorToleranceNumberBox", "20.00"), "20.00");
    const std::optional<std::pair<int, int>> box = ItemCentre(socket, g, "ColorToleranceNumberBox");
    ASSERT_TRUE(box);
    EXPECT_GT(box->first, wandX) << "the options open right of the palette";
    test::SettledScreenshot(Png("wand-options"), page);
    TypeInto(socket, "ColorToleranceNumberBox", *box, "35");
    EXPECT_EQ(AskUntil(socket, "query MagicWandColorTolerance", "0.350000"), "0.350000");
    Key(started->window, "Escape");
    ASSERT_EQ(AskUntil(socket, "query open MagicWandToolPopupHost", "false"), "false");

    Click(blackX, blackY);
    // The new selection replaces the old one: asked until its width changed.
    std::optional<Rect> wide;
    for (const auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(200ms)) {
        wide = ParseRect(socket.Send("query Selection"));
        if (wide && wide->Width() != narrow->Width()) {
            break;
        }
    }
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->Width(), narrow->Width() * 3 / 2)
        << "35 % should take the grey band: " << narrow->Width() << " then " << wide->Width();
    test::SettledScreenshot(Png("wand-wide"), page);
}

// A marquee drawn on the page opens the selection controls over it, its new
// selection shown as the one in force; Deselect clears the selection and,
// with the marquee still current, leaves them open; the brush key then
// closes them (nothing selects, nothing is selected).
TEST_F(ToolOptionsEndToEndTest, TheSelectionControlsFollowAMarqueeSelection) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = Start(program);
    ASSERT_TRUE(started);
    const Geometry& g = started->g;
    const PageRect& page = started->page;
    ASSERT_EQ(test::WaitUntilAllPaper(Png("marquee-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const EditingBarLayout bar(g);
    const double iconY = bar.MiddleYExact(EditingBarLayout::kSelection);
    const int marqueeX = bar.SubX(), marqueeY = bar.SubY(iconY, -1.5);
    Click(bar.X(), bar.MiddleY(EditingBarLayout::kSelection));
    ASSERT_EQ(PollScreen(Png("marquee-palette"),
                         [&](const Screen& s) {
                             return test::IconShown(s, marqueeX, marqueeY, "the marquee", false);
                         }),
              "");
    Click(marqueeX, marqueeY);
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "20"), "20");
    EXPECT_EQ(socket.Send("query open SelectionControlsPopupHost"), "false");

    const int left = page.left + page.Width() / 4, right = page.right - page.Width() / 4;
    const int top = page.top + page.Height() / 4, bottom = page.top + page.Height() / 2;
    Drag(left, top, right, bottom);
    ASSERT_NE(AskUntilNot(socket, "query Selection", "none"), "none");
    ASSERT_EQ(AskUntil(socket, "query open SelectionControlsPopupHost", "true"), "true") << ReadText(Log());
    const std::optional<std::pair<int, int>> deselect = ItemCentre(socket, g, "DeselectButton");
    ASSERT_TRUE(deselect);
    EXPECT_LT(deselect->second, page.top + page.Height() / 4) << "the controls stand above the selection";
    test::SettledScreenshot(Png("marquee-controls"), page);

    Click(deselect->first, deselect->second);
    EXPECT_EQ(AskUntil(socket, "query Selection", "none"), "none");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(socket.Send("query open SelectionControlsPopupHost"), "true")
        << "the marquee is still current: the controls stay";
    test::Screenshot(Png("marquee-deselected"));

    Key(started->window, "b");
    EXPECT_EQ(AskUntil(socket, "query open SelectionControlsPopupHost", "false"), "false");
    test::Screenshot(Png("marquee-brush"));
}

// A pen line across the page, a marquee over its left half: the selection
// controls' Cut puts the layer on the clipboard and clears the selected part
// only (the right half stays); their Paste then places the cut part as a
// layer of its own in the middle of the page.
TEST_F(ToolOptionsEndToEndTest, TheSelectionControlsCutClearsTheSelectedPartAfterCopyingIt) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = Start(program);
    ASSERT_TRUE(started);
    const Geometry& g = started->g;
    const PageRect& page = started->page;
    ASSERT_EQ(test::WaitUntilAllPaper(Png("cut-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());

    const int x0 = page.left + page.Width() / 5, x1 = page.right - page.Width() / 5;
    const int middle = (x0 + x1) / 2;
    const int lineY = page.top + page.Height() / 3;
    const auto at = [&](int x) { return std::to_string(x - g.x) + " " + std::to_string(lineY - g.y); };
    ASSERT_EQ(socket.Send("pen press " + at(x0) + " 0.8"), "ok");
    for (int i = 1; i <= 60; ++i) {
        std::this_thread::sleep_for(10ms);
        socket.Send("pen move " + at(x0 + (x1 - x0) * i / 60) + " 0.8");
    }
    ASSERT_EQ(socket.Send("pen release " + at(x1)), "ok");
    ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");
    // Painted pixels in the columns [a, b) about the line.
    const auto paintedIn = [&](const Screen& s, int a, int b) {
        int n = 0;
        for (int y = lineY - 30; y < lineY + 30; ++y) {
            for (int x = a; x < b; ++x) {
                n += test::Painted(s.At(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    const int quarter = (x1 - x0) / 4;
    const int leftA = x0 + quarter / 2, leftB = middle - quarter / 2;
    const int rightA = middle + quarter / 2, rightB = x1 - quarter / 2;
    ASSERT_EQ(PollScreen(Png("cut-line"),
                         [&](const Screen& s) {
                             return paintedIn(s, leftA, leftB) > 100 && paintedIn(s, rightA, rightB) > 100
                                        ? std::string()
                                        : std::string("no line");
                         }),
              "");

    const EditingBarLayout bar(g);
    const double iconY = bar.MiddleYExact(EditingBarLayout::kSelection);
    const int marqueeX = bar.SubX(), marqueeY = bar.SubY(iconY, -1.5);
    Click(bar.X(), bar.MiddleY(EditingBarLayout::kSelection));
    ASSERT_EQ(PollScreen(Png("cut-palette"),
                         [&](const Screen& s) {
                             return test::IconShown(s, marqueeX, marqueeY, "the marquee", false);
                         }),
              "");
    Click(marqueeX, marqueeY);
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "20"), "20");
    Drag(page.left + 10, lineY - 80, middle, lineY + 80);
    ASSERT_NE(AskUntilNot(socket, "query Selection", "none"), "none");
    ASSERT_EQ(AskUntil(socket, "query open SelectionControlsPopupHost", "true"), "true") << ReadText(Log());
    const std::optional<std::pair<int, int>> cut = ItemCentre(socket, g, "CutButton");
    ASSERT_TRUE(cut);
    Click(cut->first, cut->second);
    EXPECT_EQ(PollScreen(Png("cut-done"),
                         [&](const Screen& s) {
                             const int left = paintedIn(s, leftA, leftB),
                                       right = paintedIn(s, rightA, rightB);
                             return left == 0 && right > 100 ? std::string()
                                                             : "painted left " + std::to_string(left) +
                                                                   ", right " + std::to_string(right);
                         }),
              "");
    EXPECT_EQ(socket.Send("query LayerCount"), "1");

    // The clipboard holds the selected part: pasted, it stands in the middle
    // of the page, about half the line's length.
    // The controls' Paste, enabled once the copy is on the clipboard.
    const std::optional<std::pair<int, int>> paste = ItemCentre(socket, g, "PasteButton");
    ASSERT_TRUE(paste);
    Click(paste->first, paste->second);
    EXPECT_EQ(AskUntil(socket, "query LayerCount", "2"), "2") << ReadText(Log());
    const int centreY = page.top + page.Height() / 2;
    EXPECT_EQ(PollScreen(Png("cut-pasted"),
                         [&](const Screen& s) {
                             int columns = 0;
                             for (int x = page.left; x < page.right; ++x) {
                                 bool painted = false;
                                 for (int y = centreY - 20; y < centreY + 20 && !painted; ++y) {
                                     painted = test::Painted(s.At(x, y));
                                 }
                                 columns += painted ? 1 : 0;
                             }
                             const double share = double(columns) / double(x1 - x0);
                             return share > 0.35 && share < 0.75
                                        ? std::string()
                                        : "the pasted part is " + std::to_string(columns) + " columns wide";
                         }),
              "");
}

// Two zig-zag pen strokes, the first with smoothing off; then the stroke
// preview (F5) and the smoothing icon of its row open the smoothing popup,
// where the switch turns smoothing on with the one-euro stabilizer and its
// speed dependence is typed to 0. The second stroke's painted line is much
// shorter than the first's: the zig-zag is steadied.
TEST_F(ToolOptionsEndToEndTest, SmoothingFromThePreviewsRowSteadiesAZigZagPenStroke) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = Start(program);
    ASSERT_TRUE(started);
    const Geometry& g = started->g;
    const PageRect& page = started->page;
    ASSERT_EQ(test::WaitUntilAllPaper(Png("smoothing-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    EXPECT_EQ(socket.Send("query StrokeSmoothing"), "off 5");

    const int x0 = page.left + page.Width() / 5, x1 = page.right - page.Width() / 5;
    const int amplitude = 14;
    // 10 zig-zags a second for about three seconds, one sample each 10 ms.
    const auto zigzag = [&](int y) {
        const int steps = 300;
        const auto at = [&](int i) {
            const int x = x0 + (x1 - x0) * i / steps;
            const int phase = i % 10;
            const int dy = phase < 5 ? -amplitude + phase * 2 * amplitude / 5
                                     : amplitude - (phase - 5) * 2 * amplitude / 5;
            return std::to_string(x - g.x) + " " + std::to_string(y + dy - g.y);
        };
        ASSERT_EQ(socket.Send("pen press " + at(0) + " 0.6"), "ok");
        for (int i = 1; i <= steps; ++i) {
            std::this_thread::sleep_for(10ms);
            socket.Send("pen move " + at(i) + " 0.6");
        }
        ASSERT_EQ(socket.Send("pen release " + at(steps)), "ok");
    };
    const int rawY = page.top + page.Height() / 4;
    const int smoothY = page.top + page.Height() / 2;
    zigzag(rawY);
    double raw = 0.0;
    ASSERT_EQ(PollScreen(Png("smoothing-raw"),
                         [&](const Screen& s) {
                             raw = PathLength(s, x0, x1, rawY - 40, rawY + 40);
                             return raw > (x1 - x0) * 1.5
                                        ? std::string()
                                        : "the raw stroke is " + std::to_string(raw) + " long";
                         }),
              "")
        << ReadText(Log());

    Key(started->window, "F5");
    // The row under the preview: its nine icons, the smoothing's the second.
    const std::string rowRect = AskUntilNot(socket, "query halo", "none", 30s);
    std::istringstream in(rowRect);
    int rx = 0, ry = 0, rw = 0, rh = 0;
    ASSERT_TRUE(in >> rx >> ry >> rw >> rh) << "no row under the preview: " << rowRect;
    test::Screenshot(Png("smoothing-preview"));
    Click(g.x + rx + rw * 3 / 18, g.y + ry + rh / 2);
    ASSERT_EQ(AskUntil(socket, "query open SmoothingSettingsPopupHost", "true"), "true") << ReadText(Log());
    const std::optional<std::pair<int, int>> toggle = ItemCentre(socket, g, "ApplySmoothingToggle");
    ASSERT_TRUE(toggle);
    Click(toggle->first, toggle->second);
    ASSERT_EQ(AskUntil(socket, "query StrokeSmoothing", "on 5"), "on 5");
    const std::optional<std::pair<int, int>> speed = ItemCentre(socket, g, "SpeedFactorNumberBox");
    ASSERT_TRUE(speed);
    TypeInto(socket, "SpeedFactorNumberBox", *speed, "0");
    EXPECT_EQ(AskUntil(socket, "query text SpeedFactorNumberBox", "0.00"), "0.00");
    test::Screenshot(Png("smoothing-popup"));
    Key(started->window, "Escape");
    ASSERT_EQ(AskUntil(socket, "query open SmoothingSettingsPopupHost", "false"), "false");

    zigzag(smoothY);
    double smooth = 0.0;
    EXPECT_EQ(PollScreen(Png("smoothing-steadied"),
                         [&](const Screen& s) {
                             smooth = PathLength(s, x0, x1, smoothY - 40, smoothY + 40);
                             return smooth > (x1 - x0) * 0.8 && smooth < raw * 0.8
                                        ? std::string()
                                        : "smoothed " + std::to_string(smooth) + " against " +
                                              std::to_string(raw);
                         }),
              "");
}

// The magic eraser's icon tapped twice opens its options with the tool's
// 20, 100 and 90 %; 35 typed reaches the eraser. The stroke preview's first
// icon opens the leash's settings: its switch puts the leash in use, 22.5 mm
// typed shows as 22.50. With a stroke on the page, Control+T and the
// transform palette's settings icon open the transform settings, where a turn
// of 370 degrees is kept as 10.
TEST_F(ToolOptionsEndToEndTest, TheEraserLeashAndTransformSettingsOpenFromTheirIconsAndStore) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = Start(program);
    ASSERT_TRUE(started);
    const Geometry& g = started->g;
    const PageRect& page = started->page;
    ASSERT_EQ(test::WaitUntilAllPaper(Png("options-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const EditingBarLayout bar(g);

    const int eraserY = bar.MiddleY(EditingBarLayout::kMagicEraser);
    Click(bar.X(), eraserY);
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "16"), "16");
    Click(bar.X(), eraserY);
    ASSERT_EQ(AskUntil(socket, "query open MagicEraserPopupHost", "true"), "true") << ReadText(Log());
    const std::optional<std::pair<int, int>> tolerance = ItemCentre(socket, g, "ColorToleranceNumberBox");
    ASSERT_TRUE(tolerance);
    EXPECT_GT(tolerance->first, bar.X()) << "the options open right of the bar";
    test::SettledScreenshot(Png("options-eraser"), page);
    TypeInto(socket, "ColorToleranceNumberBox", *tolerance, "35");
    EXPECT_EQ(AskUntil(socket, "query MagicEraserColorTolerance", "0.350000"), "0.350000");
    Key(started->window, "Escape");
    ASSERT_EQ(AskUntil(socket, "query open MagicEraserPopupHost", "false"), "false");

    Key(started->window, "b");
    ASSERT_EQ(AskUntilNot(socket, "query CurrentTool", "16"), "1");
    Key(started->window, "F5");
    const std::string rowRect = AskUntilNot(socket, "query halo", "none", 30s);
    std::istringstream in(rowRect);
    int rx = 0, ry = 0, rw = 0, rh = 0;
    ASSERT_TRUE(in >> rx >> ry >> rw >> rh) << "no row under the preview: " << rowRect;
    Click(g.x + rx + rw / 18, g.y + ry + rh / 2);
    ASSERT_EQ(AskUntil(socket, "query open LeashSettingsPopupHost", "true"), "true") << ReadText(Log());
    EXPECT_EQ(socket.Send("query LeashInUse"), "false");
    const std::optional<std::pair<int, int>> leash = ItemCentre(socket, g, "LeashToggle");
    ASSERT_TRUE(leash);
    Click(leash->first, leash->second);
    EXPECT_EQ(AskUntil(socket, "query LeashInUse", "true"), "true");
    const std::optional<std::pair<int, int>> length = ItemCentre(socket, g, "LeashLengthNumberBox");
    ASSERT_TRUE(length);
    TypeInto(socket, "LeashLengthNumberBox", *length, "22.5");
    EXPECT_EQ(AskUntil(socket, "query text LeashLengthNumberBox", "22.50"), "22.50");
    test::Screenshot(Png("options-leash"));
    Key(started->window, "Escape");
    ASSERT_EQ(AskUntil(socket, "query open LeashSettingsPopupHost", "false"), "false");
    Key(started->window, "F5");

    test::MouseDrag(page.left + page.Width() / 3, page.right - page.Width() / 3,
                    page.top + page.Height() / 3);
    Key(started->window, "ctrl+t");
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "12"), "12");
    std::optional<std::pair<int, int>> accept, dismiss;
    ASSERT_EQ(PollScreen(Png("options-transform"),
                         [&](const Screen& s) {
                             accept = test::FindTint(s, page.left, true);
                             dismiss = test::FindTint(s, page.left, false);
                             return accept && dismiss ? std::string() : std::string("no transform palette");
                         }),
              "");
    // Ten icons from accept to dismiss; the settings icon is the ninth.
    const int pitch = (dismiss->second - accept->second) / 9;
    ASSERT_GT(pitch, 10);
    Click(accept->first, accept->second + 8 * pitch);
    ASSERT_EQ(AskUntil(socket, "query open TransformSettingsPopupHost", "true"), "true") << ReadText(Log());
    EXPECT_EQ(AskUntil(socket, "query text ScaleXNumberBox", "1.00"), "1.00");
    const std::optional<std::pair<int, int>> turn = ItemCentre(socket, g, "RotationNumberBox");
    ASSERT_TRUE(turn);
    TypeInto(socket, "RotationNumberBox", *turn, "370");
    EXPECT_EQ(AskUntil(socket, "query text RotationNumberBox", "10.00"), "10.00");
    test::Screenshot(Png("options-transform-turned"));
}

}  // namespace
}  // namespace tamborelle::tooloptions_e2e
