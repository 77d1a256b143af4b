// The paper texture editor as a person reaches it, under an X server of its
// own: the main menu's canvas paper entry makes canvas paper 1 the paper
// painted with and opens its editor; a stroke shows that paper's grain; the
// scale typed up to 400 % makes the next stroke's grain four times as coarse.
// A damaged paper file in the user's paper folder never reaches the list.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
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
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace paper_editor_e2e {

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

std::string WaitFor(test::TestSocketClient& socket, const std::string& query, const std::string& answer) {
    std::string got;
    for (int i = 0; i < 100 && (got = socket.Send(query)) != answer; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    return got;
}

// The middle of a shown item, on the screen; nothing when it does not show.
std::optional<std::array<int, 2>> MiddleOf(test::TestSocketClient& socket, const Geometry& g,
                                           const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        int x = 0, y = 0, w = 0, h = 0;
        if (answer >> x >> y >> w >> h && w > 0 && h > 0) {
            return std::array<int, 2>{g.x + x + w / 2, g.y + y + h / 2};
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// The grain along a stroke: over the painted part of rows y - 4 to y + 4 of
// [left, right), how often the brightness crosses its own mean (fine grain
// crosses often, coarse grain seldom), per 100 painted pixels; and how many
// pixels were painted.
struct Grain {
    double crossings = 0.0;
    int painted = 0;
};
Grain GrainOf(const Screen& s, int left, int right, int y) {
    Grain grain;
    int crossings = 0;
    for (int row = y - 4; row <= y + 4; ++row) {
        double sum = 0.0;
        int count = 0;
        for (int x = left; x < right; ++x) {
            if (test::Painted(s.At(x, row))) {
                const auto c = s.At(x, row);
                sum += c[0] + c[1] + c[2];
                ++count;
            }
        }
        if (count == 0) {
            continue;
        }
        const double mean = sum / count;
        int last = 0;
        for (int x = left; x < right; ++x) {
            const auto c = s.At(x, row);
            if (!test::Painted(c)) {
                continue;
            }
            const int side = c[0] + c[1] + c[2] > mean ? 1 : -1;
            crossings += last != 0 && side != last ? 1 : 0;
            last = side;
        }
        grain.painted += count;
    }
    grain.crossings = grain.painted > 0 ? 100.0 * crossings / grain.painted : 0.0;
    return grain;
}

class PaperEditorEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A program that goes away mid-question fails the case, not the test program.
        std::signal(SIGPIPE, SIG_IGN);
        folder_ = fs::temp_directory_path() / ("tamborelle-paper-e2e-" + std::to_string(::getpid()));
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
    fs::path Data() const { return folder_ / "home" / ".local" / "share" / "tamborelle"; }
    ProgramOptions Options() const {
        ProgramOptions options = test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }
    bool WaitForLog(Program& program, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (ReadText(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return ReadText(Log()).find(text) != std::string::npos;
    }
    // The menu's canvas paper 1 entry: the editor opens titled for that slot.
    void OpenCanvasPaperOne(test::TestSocketClient& socket, const std::string& window, const Geometry& g) {
        Key(window, "Menu");
        ASSERT_EQ(WaitFor(socket, "query open MainMenu", "true"), "true");
        const auto entry = MiddleOf(socket, g, "CanvasPaperOneMenuItem");
        ASSERT_TRUE(entry.has_value()) << "no canvas paper entry in the menu";
        ClickAt((*entry)[0], (*entry)[1]);
        ASSERT_EQ(WaitFor(socket, "query open PaperTextureEditorPopupHost", "true"), "true")
            << ReadText(Log());
        EXPECT_EQ(socket.Send("query text TitleTextBlock"), "Canvas Paper 1");
    }
    // A pen stroke at full pressure along row y of the page's left half, once
    // it shows; its grain.
    Grain Stroke(test::TestSocketClient& socket, const Geometry& g, const PageRect& page, int y,
                 const std::string& name) {
        const int x0 = page.left + page.Width() / 10;
        const int x1 = page.left + page.Width() / 2;
        const auto at = [&](int x) { return std::to_string(x - g.x) + " " + std::to_string(y - g.y); };
        EXPECT_EQ(socket.Send("pen press " + at(x0) + " 1"), "ok");
        for (int x = x0 + 4; x <= x1; x += 4) {
            EXPECT_EQ(socket.Send("pen move " + at(x) + " 1"), "ok");
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(socket.Send("pen release " + at(x1)), "ok");
        const Screen shown = test::SettledScreenshot(Png(name), page);
        const Grain grain = GrainOf(shown, x0 + 30, x1 - 30, y);
        EXPECT_GT(grain.painted, 200) << name << ": the stroke is missing";
        return grain;
    }

    fs::path folder_;
};

// A new user with a damaged paper file among their papers opens canvas
// paper 1 from the menu: the editor lists the forty papers of the package
// (the damaged file is reported and left out). A stroke shows the paper's
// grain; the scale typed up to 400 % makes the next stroke's grain coarser.
TEST_F(PaperEditorEndToEndTest, TheCanvasPapersScaleRaisedInTheEditorCoarsensThePagesGrain) {
    fs::create_directories(Data() / "PaperTextures");
    std::ofstream(Data() / "PaperTextures" / "0badf00d_0000_4000_8000_000000000000", std::ios::binary)
        << "not a paper";
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(Log());
    const Geometry g = test::WindowGeometry(*window);
    PageRect page;
    int probes = 0;
    ASSERT_EQ(test::WaitForPage(g, Png("paper-start"), probes, &page), "") << ReadText(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("paper-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    // The chalk (the app bar's eighth button), whose presets show the paper's grain.
    const double mm = 96.0 / 25.4;
    const double barLeft = g.x + (g.width - 74.0 * mm) / 2.0;
    ClickAt(static_cast<int>(std::lround(barLeft + (5.0 + 8.0 * 7) * mm)), g.y + g.height - 19);
    ASSERT_EQ(WaitFor(socket, "query CurrentTool", "7"), "7");

    OpenCanvasPaperOne(socket, *window, g);
    EXPECT_TRUE(WaitForLog(program, "paper editor: slot 1, 40 papers")) << ReadText(Log());
    test::SettledScreenshot(Png("paper-editor"), page);
    const auto scaleBox = MiddleOf(socket, g, "ScaleNumberBox");
    ASSERT_TRUE(scaleBox.has_value());
    EXPECT_EQ(socket.Send("query text ScaleNumberBox").substr(0, 3), "100");
    Key(*window, "Escape");
    ASSERT_EQ(WaitFor(socket, "query open PaperTextureEditorPopupHost", "false"), "false");

    const Grain fine = Stroke(socket, g, page, page.top + page.Height() / 4, "paper-fine");

    OpenCanvasPaperOne(socket, *window, g);
    ClickAt((*scaleBox)[0], (*scaleBox)[1]);
    Key(*window, "ctrl+a");
    Shell("xdotool type --delay 50 400 2>/dev/null");
    Key(*window, "Return");
    ASSERT_TRUE(program.Running()) << ReadText(Log());
    ASSERT_EQ(WaitFor(socket, "query text ScaleNumberBox", "400.00"), "400.00") << ReadText(Log());
    test::SettledScreenshot(Png("paper-scaled"), page);
    Key(*window, "Escape");
    ASSERT_EQ(WaitFor(socket, "query open PaperTextureEditorPopupHost", "false"), "false");

    const Grain coarse = Stroke(socket, g, page, page.top + page.Height() * 3 / 4, "paper-coarse");
    EXPECT_GT(fine.crossings, 0.0);
    EXPECT_LT(coarse.crossings, fine.crossings * 0.7)
        << "fine " << fine.crossings << " coarse " << coarse.crossings;
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace paper_editor_e2e
}  // namespace
}  // namespace tamborelle
