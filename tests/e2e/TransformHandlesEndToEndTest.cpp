// The live transform's handles as a person uses them, under an X server of
// the test's own: the editing bar's transform icon floats a selection in its
// frame, a corner handle stretches it, a rotation handle turns it, the
// palette's accept keeps it, an undo gives the page back as it was, and
// leaving page editing with a transform open commits it on its page. Checked
// on X screenshots and the test socket's answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::transformhandles_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::AskUntil;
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

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// A left-button drag through the given points, 12 steps between each two.
void DragThrough(const std::vector<std::pair<double, double>>& points) {
    const auto at = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
    std::string drag =
        "xdotool mousemove " + at(points[0].first) + " " + at(points[0].second) + " mousedown 1";
    for (std::size_t k = 1; k < points.size(); ++k) {
        const auto [ax, ay] = points[k - 1];
        const auto [bx, by] = points[k];
        for (int i = 1; i <= 12; ++i) {
            drag += " mousemove " + at(ax + (bx - ax) * i / 12) + " " + at(ay + (by - ay) * i / 12) +
                    " sleep 0.02";
        }
    }
    Shell(drag + " mouseup 1 2>/dev/null");
    test::PointerAway();
}

// Paint expected (or not) at each point: what is wrong, or nothing.
std::string PaintAt(const Screen& s, const std::vector<std::pair<int, int>>& points, bool painted) {
    std::string p;
    for (const auto& [x, y] : points) {
        if (test::PaintedNear(s, x, y) != painted) {
            p += std::string(painted ? "no paint" : "paint") + " at " + std::to_string(x) + "," +
                 std::to_string(y) + "; ";
        }
    }
    return p;
}

class TransformHandlesEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-handles-e2e-" + std::to_string(::getpid()));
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
    ProgramOptions Options() const {
        ProgramOptions options = test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
        // The transform's openings and commits are waited for in its debug lines.
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }
    // The log holds text n times (or the program ended, or the limit passed).
    bool WaitForLog(Program& program, const std::string& text, int times) {
        const auto count = [&] {
            const std::string log = ReadText(Log());
            int n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
                ++n;
            }
            return n;
        };
        const auto until = std::chrono::steady_clock::now() + test::kRedrawLimit;
        while (count() < times && program.Running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return count() >= times;
    }

    fs::path folder_;
};

// A new user paints a band of three strokes, selects around it with the
// marquee and clicks the editing bar's transform icon: the frame lies on the
// selection. The lower right corner dragged right by half the frame's width
// stretches the band past its old end; the rotation handle beyond that corner
// dragged a quarter round the centre stands the band upright. The palette's
// accept keeps it; Control+Z gives back the band's pixels exactly. Control+T
// again, Shift+Right three times moves the band 30 pixels, and Escape twice
// (leaving page editing for the pages view) commits it on its own page: back
// in editing, the band shows moved. A transform open at the close is
// committed before the save.
TEST_F(TransformHandlesEndToEndTest, TheBarsIconsFrameScalesTurnsAcceptsUndoesAndCommitsOnLeaving) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(Log());
    const Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("handles-start"), probes, &page), "") << ReadText(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("handles-ready"), page), "");
    page.left = std::max(page.left, static_cast<int>(g.x + 35.0 * kMm));
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const EditingBarLayout bar(g);

    // The band: three strokes 15 pixels apart; the selection 20 pixels around it.
    const int w = page.Width() / 4;
    const int x0 = page.left + page.Width() / 3, x1 = x0 + w;
    const int top = page.top + page.Height() / 3, bottom = top + 40;
    const int row = top + 20;
    Key(*window, "b");
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "1"), "1");
    for (int y = top + 5; y <= bottom - 5; y += 15) {
        test::MouseDrag(x0, x1, y);
    }
    ASSERT_EQ(PollScreen(Png("handles-painted"),
                         [&](const Screen& s) {
                             return PaintAt(s, {{x0 + 10, row}, {x1 - 10, row}}, true);
                         }),
              "");
    ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");
    Key(*window, "m");
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "20"), "20");
    const double left = x0 - 20, right = x1 + 20, upper = top - 20, lower = bottom + 20;
    DragThrough({{left, upper}, {right, lower}});
    ASSERT_NE(test::AskUntilNot(socket, "query Selection", "none"), "none");
    const Screen selected = test::SettledScreenshot(Png("handles-selected"), page);
    // Inside the selection, away from its outline: what the undo must give back.
    PageRect inner = page;
    inner.left = x0 - 10;
    inner.right = x1 + 10;
    inner.top = top - 10;
    inner.bottom = bottom + 10;

    Click(bar.X(), bar.MiddleY(EditingBarLayout::kTransform));
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "12"), "12");
    ASSERT_TRUE(WaitForLog(program, "transform: opened on page", 1)) << ReadText(Log());
    test::SettledScreenshot(Png("handles-frame"), page);

    // The corner: right by half the frame's width; the band ends past x1 + w / 4.
    const double stretch = (right - left) / 2.0;
    DragThrough({{right, lower}, {right + stretch, lower}});
    const int beyond = x1 + w / 4;
    EXPECT_EQ(PollScreen(Png("handles-stretched"),
                         [&](const Screen& s) {
                             return PaintAt(s, {{beyond, row}}, true);
                         }),
              "")
        << ReadText(Log());
    ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");

    // The rotation handle lies beyond the corner along the diagonal, four
    // handle half-sizes (1 mm each) out; a quarter turn round the centre.
    const double cx = (left + right + stretch) / 2.0, cy = (upper + lower) / 2.0;
    const double dx = right + stretch - cx, dy = lower - cy;
    const double d = std::hypot(dx, dy);
    const double out = (d + 4.0 * kMm) / d;
    const double hx = cx + dx * out, hy = cy + dy * out;
    const auto turned = [&](double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        return std::pair{cx + (hx - cx) * std::cos(a) - (hy - cy) * std::sin(a),
                         cy + (hx - cx) * std::sin(a) + (hy - cy) * std::cos(a)};
    };
    DragThrough({{hx, hy}, turned(30), turned(60), turned(90)});
    // Upright round the centre: the middle stroke runs down the centre's column.
    const int centreX = static_cast<int>(std::lround(cx));
    const int below = static_cast<int>(std::lround(cy + 0.4 * (right - left + stretch) * 0.8));
    const auto upright = [&](const Screen& s) {
        return PaintAt(s, {{centreX, below}}, true) + PaintAt(s, {{beyond, row}}, false);
    };
    EXPECT_EQ(PollScreen(Png("handles-turned"), upright), "") << ReadText(Log());

    std::optional<std::pair<int, int>> accept;
    ASSERT_EQ(PollScreen(Png("handles-palette"),
                         [&](const Screen& s) {
                             accept = test::FindTint(s, page.left, true);
                             return accept ? std::string() : std::string("no palette");
                         }),
              "");
    Click(accept->first, accept->second);
    ASSERT_TRUE(WaitForLog(program, "transform: committed", 1)) << ReadText(Log());
    const Screen accepted = test::SettledScreenshot(Png("handles-accepted"), page);
    EXPECT_EQ(upright(accepted), "");

    ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");
    Key(*window, "ctrl+z");
    EXPECT_EQ(PollScreen(Png("handles-undone"),
                         [&](const Screen& s) { return test::PageDiffers(s, selected, inner); }),
              "");

    // Moved 30 pixels, then page editing left with the transform open.
    ASSERT_EQ(AskUntil(socket, "query ToolBusy", "false"), "false");
    Key(*window, "ctrl+t");
    ASSERT_TRUE(WaitForLog(program, "transform: opened on page", 2)) << ReadText(Log());
    Key(*window, "shift+Right shift+Right shift+Right");
    const auto moved = [&](const Screen& s) {
        return PaintAt(s, {{x1 + 22, row}}, true) + PaintAt(s, {{x0 + 4, row}}, false);
    };
    EXPECT_EQ(PollScreen(Png("handles-nudged"), moved), "");
    Key(*window, "Escape");
    std::this_thread::sleep_for(500ms);
    Key(*window, "Escape");
    EXPECT_EQ(AskUntil(socket, "query PagePosition", "2 1/10"), "2 1/10");
    ASSERT_TRUE(WaitForLog(program, "transform: committed", 2)) << ReadText(Log());
    test::Screenshot(Png("handles-pages"));
    // Back into editing (a click on the page), where the band stays moved.
    std::string position;
    for (int click = 0; click < 3 && position != "4 1/10"; ++click) {
        Click(g.x + g.width / 2, g.y + g.height / 2);
        position = AskUntil(socket, "query PagePosition", "4 1/10", 20s);
    }
    ASSERT_EQ(position, "4 1/10");
    EXPECT_EQ(PollScreen(Png("handles-back"), moved), "");

    // A transform open at the close is committed before the save.
    Key(*window, "ctrl+t");
    ASSERT_TRUE(WaitForLog(program, "transform: opened on page", 3)) << ReadText(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadText(Log());
    EXPECT_TRUE(WaitForLog(program, "transform: committed", 3)) << ReadText(Log());
}

}  // namespace
}  // namespace tamborelle::transformhandles_e2e
