// The brush editor's paper list as a person reaches it, under an X server of
// its own: the chalk paints its pen stroke with the grain of the paper it
// starts with, the same stroke again the same grain; a paper picked from the
// editor's list (the stroke preview's brush settings icon opens the editor)
// gives the same stroke another grain.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace brush_paper_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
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

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// An item's rectangle in the window ("query rect"), once it shows.
std::optional<std::array<int, 4>> RectOf(test::TestSocketClient& socket, const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        std::array<int, 4> r{};
        if (answer >> r[0] >> r[1] >> r[2] >> r[3] && r[2] > 0 && r[3] > 0) {
            return r;
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// How dark each pixel of the stroke's band is (0 paper white, 255 black).
struct Band {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
std::vector<int> Darkness(const Screen& s, const Band& b) {
    std::vector<int> out;
    for (int y = b.top; y < b.bottom; ++y) {
        for (int x = b.left; x < b.right; ++x) {
            const std::array<int, 3> c = s.At(x, y);
            out.push_back(255 - (c[0] + c[1] + c[2]) / 3);
        }
    }
    return out;
}
int Painted(const std::vector<int>& d) {
    return static_cast<int>(
        std::count_if(d.begin(), d.end(), [](int v) { return v > test::kPaintThreshold; }));
}
// The mean difference of two bands' darkness, pixel by pixel.
double Unlike(const std::vector<int>& a, const std::vector<int>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return a.empty() ? 0.0 : sum / static_cast<double>(a.size());
}

class BrushPaperEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A program that goes away mid-question fails the case, not the test program.
        std::signal(SIGPIPE, SIG_IGN);
        folder_ = fs::temp_directory_path() / ("tamborelle-brush-paper-e2e-" + std::to_string(::getpid()));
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
    // The last log line that begins with prefix, from the prefix on; empty when none.
    std::string LastLine(const std::string& prefix) const {
        const std::string log = ReadText(Log());
        const std::size_t at = log.rfind(prefix);
        if (at == std::string::npos) {
            return {};
        }
        return log.substr(at, log.find('\n', at) - at);
    }
    std::string WaitForLine(Program& program, const std::string& prefix, const std::string& before,
                            std::chrono::seconds limit = test::kStartupLimit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::string line;
        while (((line = LastLine(prefix)).empty() || line == before) && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return line == before ? std::string() : line;
    }
    // The same pen stroke each time along row y of the page's left half; the
    // band it paints once the screen settles.
    std::vector<int> Stroke(test::TestSocketClient& socket, const Geometry& g, const PageRect& page,
                            const std::string& name) {
        const int y = page.top + page.Height() / 3;
        const int x0 = page.left + page.Width() / 10;
        const int x1 = page.left + page.Width() / 2;
        band_ = {x0 + 30, x1 - 30, y - 6, y + 6};
        WaitUntilIdle(socket);
        const auto at = [&](int x) { return std::to_string(x - g.x) + " " + std::to_string(y - g.y); };
        EXPECT_EQ(socket.Send("pen press " + at(x0) + " 0.6"), "ok");
        for (int x = x0 + 3; x <= x1; x += 3) {
            EXPECT_EQ(socket.Send("pen move " + at(x) + " 0.6"), "ok");
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(socket.Send("pen release " + at(x1)), "ok");
        std::vector<int> shown;
        EXPECT_EQ(PollScreen(Png(name),
                             [&](const Screen& s) {
                                 shown = Darkness(s, band_);
                                 return Painted(shown) > static_cast<int>(shown.size()) / 20
                                            ? std::string()
                                            : std::string("no stroke along the band");
                             }),
                  "");
        return Darkness(test::SettledScreenshot(Png(name + "-settled"), page), band_);
    }
    // Ctrl+Z until the band is paper again.
    void Undo(test::TestSocketClient& socket, const std::string& window, const PageRect& page,
              const std::string& name) {
        WaitUntilIdle(socket);
        std::string problems;
        for (int tries = 0; tries < 3; ++tries) {
            Key(window, "ctrl+z");
            problems = PollScreen(
                Png(name),
                [&](const Screen& s) {
                    return Painted(Darkness(s, band_)) == 0 ? std::string() : std::string("the stroke stays");
                },
                15s);
            if (problems.empty()) {
                break;
            }
        }
        ASSERT_EQ(problems, "");
        test::SettledScreenshot(Png(name + "-settled"), page);
    }
    static void WaitUntilIdle(test::TestSocketClient& socket) {
        EXPECT_EQ(test::AskUntil(socket, "query ToolBusy", "false"), "false");
    }

    // The window, its page ready for strokes, the socket and the chalk current.
    bool StartWithTheChalk(Program& program) {
        window_ = program.Window();
        EXPECT_TRUE(window_.has_value()) << ReadText(Log());
        if (!window_) {
            return false;
        }
        g_ = test::WindowGeometry(*window_);
        int probes = 0;
        EXPECT_EQ(test::WaitForPage(g_, Png("start"), probes, &page_), "") << ReadText(Log());
        EXPECT_EQ(test::WaitUntilAllPaper(Png("ready"), page_), "");
        socket_ = std::make_unique<test::TestSocketClient>(Socket());
        EXPECT_TRUE(socket_->Connected());
        // The chalk: the app bar's eighth button.
        const double mm = 96.0 / 25.4;
        const double barLeft = g_.x + (g_.width - 74.0 * mm) / 2.0;
        for (int tries = 0; tries < 3 && socket_->Send("query CurrentTool") != "7"; ++tries) {
            ClickAt(static_cast<int>(std::lround(barLeft + (5.0 + 8.0 * 7) * mm)), g_.y + g_.height - 19);
            test::AskUntil(*socket_, "query CurrentTool", "7");
        }
        EXPECT_EQ(socket_->Send("query CurrentTool"), "7");
        return !HasFailure();
    }
    // The stroke, undone, painted again and undone: the first one's band and
    // how much the second differs from it (what the same paper varies by).
    bool TheSameStrokeTwice(std::vector<int>& first, double& same) {
        first = Stroke(*socket_, g_, page_, "first");
        Undo(*socket_, *window_, page_, "first-undone");
        const std::vector<int> again = Stroke(*socket_, g_, page_, "again");
        Undo(*socket_, *window_, page_, "again-undone");
        same = Unlike(first, again);
        return !HasFailure();
    }
    // The same stroke once more: its grain differs from the first's well beyond
    // what the same paper varies by.
    void ExpectAnotherGrain(const std::vector<int>& first, double same, const std::string& what) {
        const std::vector<int> later = Stroke(*socket_, g_, page_, "later");
        const double other = Unlike(first, later);
        EXPECT_GT(Painted(later), static_cast<int>(later.size()) / 20);
        EXPECT_GT(other, 3.0 * same + 4.0)
            << "the same paper twice differs by " << same << ", " << what << " by " << other;
    }

    // The wheel over the brush editor scrolls its sections until the named item
    // is in view above the preset row; the column glides on after a notch, so
    // each look waits until it rests. Where the item then lies in the window.
    std::optional<std::array<int, 4>> ScrollIntoView(const std::string& name) {
        const auto rest = [&] {
            std::optional<std::array<int, 4>> last = RectOf(*socket_, name);
            for (int i = 0; i < 50 && last; ++i) {
                std::this_thread::sleep_for(300ms);
                const std::optional<std::array<int, 4>> now = RectOf(*socket_, name);
                if (now == last) {
                    break;
                }
                last = now;
            }
            return last;
        };
        const std::optional<std::array<int, 4>> editor = RectOf(*socket_, "BaseBrushEditorPopup");
        std::optional<std::array<int, 4>> r = rest();
        if (!editor || !r) {
            return std::nullopt;
        }
        // Right of the number boxes, over the scrolling column itself.
        const int wheelX = g_.x + (*editor)[0] + (*editor)[2] - 30;
        const int highest = (*editor)[1] + 20;
        const int lowest = g_.height - 90;  // above the preset row
        for (int i = 0; i < 200 && r && ((*r)[1] + (*r)[3] > lowest || (*r)[1] < highest); ++i) {
            // Down while the item is below, up when the glide took it past the top.
            const bool down = (*r)[1] + (*r)[3] > lowest;
            const int notches = down && (*r)[1] > lowest + 600 ? 6 : 1;
            Shell("xdotool mousemove " + std::to_string(wheelX) + " " + std::to_string(g_.y + g_.height / 2) +
                  " click --repeat " + std::to_string(notches) + " --delay 15 " + (down ? "5" : "4") +
                  " 2>/dev/null");
            r = rest();
        }
        test::PointerAway();
        return r;
    }

    std::unique_ptr<test::TestSocketClient> socket_;
    std::optional<std::string> window_;
    Geometry g_;
    PageRect page_;
    Band band_;
    fs::path folder_;
};

// A new user takes the chalk and paints a stroke; undone and painted again
// it lays the same grain. In the brush editor (F5, then the stroke
// preview's last icon, the brush settings) they scroll to the paper list and
// pick another paper: the same stroke now lays another grain.
TEST_F(BrushPaperEndToEndTest, APaperPickedInTheBrushEditorGivesTheNextStrokeItsGrain) {
    Program program(TAMBORELLE_PROGRAM, Options());
    ASSERT_TRUE(StartWithTheChalk(program));
    test::TestSocketClient& socket = *socket_;
    const Geometry g = g_;
    const PageRect page = page_;
    const std::optional<std::string> window = window_;
    double same = 0.0;
    std::vector<int> first;
    ASSERT_TRUE(TheSameStrokeTwice(first, same));

    // The editor, from the stroke preview's ninth icon.
    for (int tries = 0; tries < 3 && socket.Send("query open BaseBrushEditorPopupHost") != "true"; ++tries) {
        if (socket.Send("query halo") == "none") {
            Key(*window, "F5");
        }
        std::string halo;
        for (int i = 0; i < 100 && (halo = socket.Send("query halo")) == "none"; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        std::istringstream in(halo);
        int hx = 0, hy = 0, hw = 0, hh = 0;
        ASSERT_TRUE(in >> hx >> hy >> hw >> hh) << "no icons under the stroke preview: " << halo;
        ClickAt(g.x + hx + hw * 17 / 18, g.y + hy + hh / 2);
        test::AskUntil(socket, "query open BaseBrushEditorPopupHost", "true");
    }
    ASSERT_EQ(socket.Send("query open BaseBrushEditorPopupHost"), "true") << ReadText(Log());
    const std::string opened = WaitForLine(program, "brush editor: opened", "");
    ASSERT_NE(opened, "") << ReadText(Log());
    test::SettledScreenshot(Png("editor-open"), page);

    // The shape list first, with its five profiles' pictures (looked at), then the paper list.
    std::optional<std::array<int, 4>> r = ScrollIntoView("ShapeList");
    ASSERT_TRUE(r.has_value()) << "no shape list in the editor";
    test::SettledScreenshot(Png("editor-shapes"), page);
    r = ScrollIntoView("PaperList");
    ASSERT_TRUE(r.has_value()) << "no paper list in the editor";
    const int highest = (*RectOf(socket, "BaseBrushEditorPopup"))[1] + 20;
    const int lowest = g.height - 90;
    const std::string where = "the paper list at " + std::to_string((*r)[0]) + " " + std::to_string((*r)[1]) +
                              " " + std::to_string((*r)[2]) + " " + std::to_string((*r)[3]);
    ASSERT_LE((*r)[1] + (*r)[3], lowest) << where;
    ASSERT_GE((*r)[1], highest) << where;
    test::SettledScreenshot(Png("editor-papers"), page);

    // The list's top row, else (when that is the paper in use) its bottom row.
    std::string picked;
    for (const int rowY : {(*r)[1] + 14, (*r)[1] + (*r)[3] - 14}) {
        const std::string before = LastLine("brush editor: paper ");
        for (int tries = 0; tries < 3 && picked.empty(); ++tries) {
            ClickAt(g.x + (*r)[0] + (*r)[2] / 2, g.y + rowY);
            picked = WaitForLine(program, "brush editor: paper ", before, 10s);
        }
        ASSERT_NE(picked, "") << "the click reached no paper row; " << where;
        // Both lines end in the paper's title.
        if (picked.substr(picked.find('(')) != opened.substr(opened.find('('))) {
            break;
        }
        picked.clear();
    }
    ASSERT_NE(picked, "") << "both rows hold the paper in use: " << opened;
    test::SettledScreenshot(Png("editor-picked"), page);
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open BaseBrushEditorPopupHost", "false"), "false");
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query halo", "none"), "none");

    ExpectAnotherGrain(first, same, "the picked paper (" + picked + ")");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A new user takes the chalk and chooses "Canvas Paper 1..." in the main
// menu: the strokes now lay canvas paper 1's grain, the same each time. Its
// scale typed up to 400 % in the paper editor, the same stroke lays the
// grain four times as coarse.
TEST_F(BrushPaperEndToEndTest, ACanvasPapersScaleRaisedInThePaperEditorCoarsensTheGrainOnThePage) {
    Program program(TAMBORELLE_PROGRAM, Options());
    ASSERT_TRUE(StartWithTheChalk(program));
    test::TestSocketClient& socket = *socket_;
    const auto openCanvasPaperOne = [&] {
        for (int tries = 0; tries < 3 && socket.Send("query open MainMenu") != "true"; ++tries) {
            Key(*window_, "Menu");
            test::AskUntil(socket, "query open MainMenu", "true");
        }
        ASSERT_EQ(socket.Send("query open MainMenu"), "true");
        const std::optional<std::array<int, 4>> entry = RectOf(socket, "CanvasPaperOneMenuItem");
        ASSERT_TRUE(entry.has_value()) << "no canvas paper entry in the menu";
        ClickAt(g_.x + (*entry)[0] + (*entry)[2] / 2, g_.y + (*entry)[1] + (*entry)[3] / 2);
        ASSERT_EQ(test::AskUntil(socket, "query open PaperTextureEditorPopupHost", "true"), "true")
            << ReadText(Log());
        EXPECT_EQ(socket.Send("query text TitleTextBlock"), "Canvas Paper 1");
    };
    const auto closeEditor = [&] {
        Key(*window_, "Escape");
        ASSERT_EQ(test::AskUntil(socket, "query open PaperTextureEditorPopupHost", "false"), "false");
    };
    openCanvasPaperOne();
    closeEditor();
    double same = 0.0;
    std::vector<int> first;
    ASSERT_TRUE(TheSameStrokeTwice(first, same));

    openCanvasPaperOne();
    const std::optional<std::array<int, 4>> box = RectOf(socket, "ScaleNumberBox");
    ASSERT_TRUE(box.has_value());
    ClickAt(g_.x + (*box)[0] + (*box)[2] / 2, g_.y + (*box)[1] + (*box)[3] / 2);
    Key(*window_, "ctrl+a");
    Shell("xdotool type --delay 50 400 2>/dev/null");
    Key(*window_, "Return");
    ASSERT_EQ(test::AskUntil(socket, "query text ScaleNumberBox", "400.00"), "400.00") << ReadText(Log());
    test::SettledScreenshot(Png("scaled"), page_);
    closeEditor();
    ExpectAnotherGrain(first, same, "the paper at 400 %");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace brush_paper_e2e
}  // namespace
}  // namespace tamborelle
