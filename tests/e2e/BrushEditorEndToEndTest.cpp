// The brush editor as a person reaches it, under an X server of its own: the
// stroke preview's brush settings icon opens it at the window's right edge,
// its diameter slider dragged and the bracket keys widen the next stroke, a
// paper picked from its list reaches the preset, and Revert brings the
// saved brush back. The wider brush is kept through a close and the next start.
// Its preview style list gives the stroke preview another ground, and keeps it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace brush_editor_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Band;
using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// A slow left-button drag, so the slider follows the pointer's every step.
void SlowDrag(int x0, int y0, int x1, int y1) {
    std::string moves;
    for (int i = 1; i <= 12; ++i) {
        moves += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 12) + " " +
                 std::to_string(y0 + (y1 - y0) * i / 12) + " sleep 0.03";
    }
    Shell("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1 sleep 0.1" +
          moves + " sleep 0.1 mouseup 1 2>/dev/null");
    test::PointerAway();
}

// How many rows of column x between y - reach and y + reach hold paint.
int PaintedRows(const Screen& s, int x, int y, int reach) {
    int rows = 0;
    for (int row = y - reach; row <= y + reach; ++row) {
        rows += test::Painted(s.At(x, row)) ? 1 : 0;
    }
    return rows;
}

bool PreviewGrey(const std::array<int, 3>& c) {
    return test::Near(c, {224, 224, 224}, 4);
}
// The stroke preview's dark ground (mid grey).
bool PreviewMidGrey(const std::array<int, 3>& c) {
    return test::Near(c, {128, 128, 128}, 4);
}
bool Dark(const std::array<int, 3>& c) {
    return c[0] < 90 && c[1] < 90 && c[2] < 90;
}
// A slider's filled track: the style's accent blue.
bool Accent(const std::array<int, 3>& c) {
    return c[2] > c[0] + 100;
}
// A button's face in the popup's palette.
constexpr std::array<int, 3> kButtonFace = {217, 217, 217};
bool ButtonFace(const std::array<int, 3>& c) {
    return test::Near(c, kButtonFace, 6);
}

class BrushEditorEndToEndTest : public ::testing::Test {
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
    // TAMBORELLE_E2E_KEEP=1 keeps a passing test's screenshots too.
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    fs::path Home() const { return folder_ / "home"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Socket() const { return folder_ / "run" / "input.sock"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    ProgramOptions Options() const {
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", Home().string()},
                       {"XDG_DATA_HOME", (Home() / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                       {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
                       {"TAMBORELLE_TEST_INPUT", Socket().string()},
                       {"TAMBORELLE_DEBUG_OUTPUT", "1"}};
        options.stderrFile = Log();
        return options;
    }
    bool WaitForLog(Program& program, const std::string& text, int times = 1) {
        const auto count = [&] {
            const std::string log = ReadText(Log());
            int n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
                ++n;
            }
            return n;
        };
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (count() < times && program.Running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return count() >= times;
    }
    struct Started {
        std::string window;
        Geometry geometry;
        PageRect page;
    };
    std::optional<Started> StartAndWaitForPage(Program& program, const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadText(Log());
        if (!window) {
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int probes = 0;
        const std::string problems = test::WaitForPage(started.geometry, Png(name), probes, &started.page);
        EXPECT_EQ(problems, "") << "stderr: " << ReadText(Log());
        if (!problems.empty()) {
            return std::nullopt;
        }
        return started;
    }
    // A stroke along row y of the page's left half; how many rows it covers at its middle.
    int StrokeRows(const PageRect& page, int y, const std::string& name) {
        const int x0 = page.left + page.Width() / 8;
        const int x1 = page.left + page.Width() / 2;
        test::MouseDrag(x0, x1, y);
        int rows = 0;
        const std::string problems = PollScreen(Png(name), [&](const Screen& s) {
            rows = PaintedRows(s, (x0 + x1) / 2, y, 90);
            return rows > 0 ? std::string() : std::string("no stroke at row ") + std::to_string(y);
        });
        EXPECT_EQ(problems, "");
        // The stroke shows while it is drawn: its width is read once its last dabs have landed.
        if (rows > 0) {
            rows = PaintedRows(test::SettledScreenshot(Png(name + "-settled"), page), (x0 + x1) / 2, y, 90);
        }
        return rows;
    }

    fs::path folder_;
};

// Opens the stroke preview (F5) and clicks its last icon, the brush settings;
// the editor is up once its diameter slider shows. The slider's filled track,
// or nothing (problems says why). halo: the preview's row of icons, found
// here when empty; when given, the preview is up there already (a wide
// brush's sample stroke hides the preview's own grey).
std::optional<PageRect> OpenEditor(const std::string& window, const Geometry& g, const fs::path& png,
                                   std::string& problems, std::optional<PageRect>& halo) {
    if (!halo) {
        Key(window, "F5");
    }
    std::optional<PageRect> preview;
    problems = halo ? std::string() : PollScreen(png, [&](const Screen& s) {
        preview = Band(s, g.x, g.x + g.width, g.y + g.height - 300, g.y + g.height - 25, 60, PreviewGrey);
        if (!preview || preview->Height() < 60) {
            return std::string("no stroke preview above the bar");
        }
        halo = Band(s, preview->left, preview->right, preview->bottom, preview->bottom + 40, 80, Dark);
        return halo && halo->Height() > 10 ? std::string() : std::string("no icons under the preview");
    });
    if (!problems.empty()) {
        return std::nullopt;
    }
    // The brush settings icon: the last of the seven.
    Click(halo->left + halo->Width() * 13 / 14, (halo->top + halo->bottom) / 2);
    // At the window's right edge: the preset row's Revert at its bottom, and in
    // its left half the first filled track (a run longer than an option's dot),
    // the diameter's slider, when the diameter fills a run.
    const int popupLeft = g.x + g.width - 420;
    const int bottom = g.y + g.height - 12;
    std::optional<PageRect> track;
    problems = PollScreen(png, [&](const Screen& s) {
        const auto revert = Band(s, popupLeft + 12, popupLeft + 120, bottom - 60, bottom, 40, ButtonFace);
        track = Band(s, popupLeft, popupLeft + 200, g.y, g.y + 160, 14, Accent);
        return revert && revert->Height() > 12 ? std::string() : std::string("no editor at the right edge");
    });
    if (problems.empty() && !track) {
        problems = "no diameter slider at the top";
    }
    return track;
}

// A new user opens the brush editor, drags the diameter to the slider's
// middle (about 100 pixels) and presses ']' five times (50 more): the next stroke is
// some seven times as wide as the first. Reopened, Revert in its bottom row
// brings the saved diameter back: the stroke after it is thin.
TEST_F(BrushEditorEndToEndTest, TheEditorsDiameterAndKeysWidenTheStrokeAndRevertBringsTheBrushBack) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "editor-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->geometry;
    const PageRect page = started->page;
    ASSERT_EQ(test::WaitUntilAllPaper(Png("editor-ready"), page), "");
    const int thin = StrokeRows(page, page.top + page.Height() / 8, "editor-thin");
    ASSERT_GT(thin, 0);
    ASSERT_LT(thin, 30);

    std::string problems;
    std::optional<PageRect> halo;
    const std::optional<PageRect> track = OpenEditor(started->window, g, Png("editor-open"), problems, halo);
    ASSERT_TRUE(track.has_value()) << problems << ReadText(Log());
    const int trackY = (track->top + track->bottom) / 2;
    SlowDrag(track->right + 4, trackY, track->left + 115, trackY);
    ASSERT_TRUE(WaitForLog(program, "brush control: parameters changed")) << ReadText(Log());
    const int popupLeft = g.x + g.width - 420;
    const auto filledWidth = [&](const Screen& s) {
        const auto filled = Band(s, popupLeft, popupLeft + 260, trackY, trackY + 1, 14, Accent);
        return filled ? filled->Width() : 0;
    };
    int dragged = 0;
    ASSERT_EQ(PollScreen(Png("editor-dragged"),
                         [&](const Screen& s) {
                             dragged = filledWidth(s);
                             return dragged > 80 ? std::string() : std::string("the track is not filled");
                         }),
              "");
    // Each ']' is 10 pixels more: 50 more on the curve's third quarter is some 20 slider pixels.
    for (int i = 0; i < 5; ++i) {
        Key(started->window, "bracketright");
    }
    EXPECT_EQ(PollScreen(Png("editor-keys"),
                         [&](const Screen& s) {
                             return filledWidth(s) > dragged + 12 ? std::string()
                                                                  : std::string("the track did not grow");
                         }),
              "");
    Key(started->window, "Escape");
    const int wide = StrokeRows(page, page.top + page.Height() * 3 / 8, "editor-wide");
    EXPECT_GT(wide, thin * 5) << "thin " << thin;

    // A canvas stroke closes the docked stroke preview; F5 (again when the
    // busy program dropped it) brings it back where it stood. A wide brush's
    // sample stroke hides the preview's grey: its row of icons tells it.
    const auto haloShows = [&](const Screen& s) {
        const auto band = Band(s, halo->left, halo->right, halo->top, halo->bottom, 80, Dark);
        return band && band->Height() > 10;
    };
    const auto reopenPreview = [&](const std::string& name) {
        EXPECT_EQ(PollScreen(Png(name + "-dismissed"),
                             [&](const Screen& s) {
                                 return haloShows(s) ? std::string("the canvas stroke left the preview up")
                                                     : std::string();
                             }),
                  "");
        std::string shown = "not pressed";
        for (int attempt = 0; attempt < 3 && !shown.empty(); ++attempt) {
            Key(started->window, "F5");
            shown = PollScreen(
                Png(name + "-reopened"),
                [&](const Screen& s) {
                    return haloShows(s) ? std::string() : std::string("F5 did not reopen it");
                },
                std::chrono::seconds{8});
        }
        return shown;
    };
    ASSERT_EQ(reopenPreview("editor-wide"), "");

    // Reopened, the editor's preset row stays in view below its scrolling
    // sections; Revert is its last row's button.
    ASSERT_TRUE(OpenEditor(started->window, g, Png("editor-reopen"), problems, halo).has_value()) << problems;
    std::optional<PageRect> revert;
    const int bottom = g.y + g.height - 12;
    ASSERT_EQ(PollScreen(Png("editor-bottom"),
                         [&](const Screen& s) {
                             revert = Band(s, popupLeft + 12, popupLeft + 120, bottom - 60, bottom, 40,
                                           ButtonFace);
                             return revert && revert->Height() > 12 ? std::string()
                                                                    : std::string("no Revert at the bottom");
                         }),
              "");
    const std::string changed = "brush control: parameters changed";
    int changes = 0;
    const std::string log = ReadText(Log());
    for (std::size_t at = log.find(changed); at != std::string::npos; at = log.find(changed, at + 1)) {
        ++changes;
    }
    Click(revert->left + 20, (revert->top + revert->bottom) / 2);
    ASSERT_TRUE(WaitForLog(program, changed, changes + 1)) << ReadText(Log());
    Key(started->window, "Escape");
    // Clear of the app bar's band along the bottom, whose wells and pots reach
    // the stroke's middle.
    const int back = StrokeRows(page, page.top + page.Height() * 5 / 8, "editor-reverted");
    EXPECT_NEAR(back, thin, 4);
    ASSERT_EQ(reopenPreview("editor-reverted"), "");

    // The preview style "Dark" from the editor's list (below its fold: the
    // wheel over the editor brings it up): the stroke preview above the icons
    // turns mid grey. Reopened, the list still shows Dark.
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    ASSERT_TRUE(OpenEditor(started->window, g, Png("editor-style-open"), problems, halo).has_value())
        << problems;
    const auto midGreyAboveIcons = [&](const Screen& s) {
        int count = 0;
        for (int y = halo->top - 160; y < halo->top - 4; ++y) {
            for (int x = halo->left; x < halo->right; x += 2) {
                count += PreviewMidGrey(s.At(x, y)) ? 1 : 0;
            }
        }
        return count;
    };
    // The preview's own controls hold a few such greys.
    EXPECT_LT(midGreyAboveIcons(test::Screenshot(Png("editor-style-light"))), 1500);
    // The sections scroll above the preset row.
    const std::optional<Geometry> presetRow = test::ShownItemRect(socket, g, "PresetRow");
    ASSERT_TRUE(presetRow.has_value());
    const int scrollBottom = presetRow->y - 8;
    std::optional<Geometry> list = test::ShownItemRect(socket, g, "PreviewStyleList");
    for (int i = 0; i < 40 && list && list->y + list->height > scrollBottom; ++i) {
        Shell("xdotool mousemove " + std::to_string(popupLeft + 404) + " " +
              std::to_string(g.y + g.height / 2) + " click --repeat 3 --delay 20 5 2>/dev/null");
        std::this_thread::sleep_for(100ms);
        list = test::ShownItemRect(socket, g, "PreviewStyleList");
    }
    // The wheel flicks the sections: a press while they move only stops them,
    // so the list is pressed once it rests (the same place twice running).
    const auto resting = [&] {
        std::optional<Geometry> last = test::ShownItemRect(socket, g, "PreviewStyleList");
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(150ms);
            const std::optional<Geometry> now = test::ShownItemRect(socket, g, "PreviewStyleList");
            if (now && last && now->y == last->y) {
                return now;
            }
            last = now;
        }
        return last;
    };
    list = resting();
    ASSERT_TRUE(list.has_value());
    ASSERT_LT(list->y + list->height, scrollBottom);
    test::Screenshot(Png("editor-style-list"));
    EXPECT_EQ(socket.Send("query selected PreviewStyleList"), "0");
    // Its entries: Automatic, Light, Dark, Colour circles. A press the busy
    // program dropped is pressed again.
    for (int attempt = 0; attempt < 3 && list && socket.Send("query selected PreviewStyleList") != "2";
         ++attempt, list = resting()) {
        Click(list->x + list->width / 2, list->y + list->height / 2);
        std::this_thread::sleep_for(400ms);
        Key(started->window, "Down Down Return");
        test::AskUntil(socket, "query selected PreviewStyleList", "2", std::chrono::seconds{5});
    }
    ASSERT_EQ(socket.Send("query selected PreviewStyleList"), "2");
    EXPECT_EQ(PollScreen(Png("editor-style-dark"),
                         [&](const Screen& s) {
                             return midGreyAboveIcons(s) > 6000 ? std::string()
                                                                : std::string("the preview is not mid grey");
                         }),
              "");
    Key(started->window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query selected PreviewStyleList", "none"), "none");
    ASSERT_TRUE(OpenEditor(started->window, g, Png("editor-style-reopen"), problems, halo).has_value())
        << problems;
    EXPECT_EQ(test::AskUntil(socket, "query selected PreviewStyleList", "2"), "2");
    EXPECT_GT(midGreyAboveIcons(test::Screenshot(Png("editor-style-kept"))), 6000);
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A new user paints a thin stroke, opens the stroke preview (F5) and its brush
// settings icon, the last under the preview: the brush editor shows the
// diameter's slider first. Dragged to its middle (a diameter of 100), the next
// stroke is about 100 pixels wide; after a close and a new start the brush
// still paints that wide.
TEST_F(BrushEditorEndToEndTest, TheDiameterSliderWidensTheNextStrokeAndTheBrushIsKept) {
    int wide = 0;
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "brush-start");
        ASSERT_TRUE(started.has_value());
        const Geometry g = started->geometry;
        const PageRect page = started->page;
        ASSERT_EQ(test::WaitUntilAllPaper(Png("brush-ready"), page), "");
        const int thin = StrokeRows(page, page.top + page.Height() / 6, "brush-thin");
        ASSERT_GT(thin, 0);
        ASSERT_LT(thin, 40);

        std::string problems;
        std::optional<PageRect> halo;
        const std::optional<PageRect> track =
            OpenEditor(started->window, g, Png("brush-popup"), problems, halo);
        ASSERT_TRUE(track.has_value()) << problems << ReadText(Log());
        const int popupLeft = g.x + g.width - 420;
        // The track's middle row; the slider is 230 wide from the filled part's left end.
        const int trackY = (track->top + track->bottom) / 2;
        const int trackLeft = track->left;
        SlowDrag(track->right + 4, trackY, trackLeft + 115, trackY);
        ASSERT_TRUE(WaitForLog(program, "brush control: parameters changed")) << ReadText(Log());
        EXPECT_EQ(PollScreen(Png("brush-dragged"),
                             [&](const Screen& s) {
                                 const auto filled =
                                     Band(s, popupLeft, popupLeft + 260, trackY, trackY + 1, 14, Accent);
                                 return filled && filled->Width() > 80
                                            ? std::string()
                                            : std::string("the track is not filled");
                             }),
                  "");
        Key(started->window, "Escape");
        wide = StrokeRows(page, page.top + page.Height() / 2, "brush-wide");
        // From a diameter of about 20 to one of about 100: some four times as wide.
        EXPECT_GT(wide, thin * 3) << "thin " << thin;
        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "brush-restart");
    ASSERT_TRUE(started.has_value());
    ASSERT_EQ(test::WaitUntilNoSpinner(Png("brush-restart-ready"), started->page), "");
    const PageRect page = started->page;
    const int kept = StrokeRows(page, page.top + page.Height() * 5 / 6, "brush-kept");
    EXPECT_NEAR(kept, wide, 6);
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace brush_editor_e2e
}  // namespace
}  // namespace tamborelle
