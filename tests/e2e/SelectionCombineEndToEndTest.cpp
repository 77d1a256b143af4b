// Combining selections as a person does it, under an X server of the test's
// own: a rectangle from the selection icon's marquee, the selection controls'
// Combine, an ellipse from the palette beside it, and a stroke across the page
// that paints inside both shapes and nowhere else. Checked on X screenshots
// and the test socket's answers.
#include <gtest/gtest.h>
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

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::selectioncombine_e2e {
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

// Along row y: what is wrong when paint is not exactly inside the spans
// (margin pixels at each span's ends let pass: the selection's edge).
std::string PaintOnlyIn(const Screen& s, const PageRect& page, const std::vector<std::pair<int, int>>& spans,
                        int y, int margin = 6) {
    std::string p;
    for (int x = page.left + 2; x < page.right - 2 && p.size() < 300; x += 2) {
        bool inside = false, near = false;
        for (const auto& [a, b] : spans) {
            inside = inside || (x > a + margin && x < b - margin);
            near = near || (x >= a - margin && x <= b + margin);
        }
        const bool paint = test::PaintedNear(s, x, y);
        if (inside && !paint) {
            p += "no paint at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        } else if (!near && paint && !page.UnderControls(x, y)) {
            p += "paint outside the selection at " + std::to_string(x) + "," + std::to_string(y) + "; ";
        }
    }
    return p;
}

// "x y width height" of a shown item, as the socket answers it: its centre on the screen.
std::optional<std::pair<int, int>> ItemCentre(test::TestSocketClient& socket, const Geometry& g,
                                              const std::string& name) {
    std::istringstream in(AskUntilNot(socket, "query rect " + name, "none", 20s));
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h)) {
        return std::nullopt;
    }
    return std::pair{g.x + x + w / 2, g.y + y + h / 2};
}

class SelectionCombineEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-combine-e2e-" + std::to_string(::getpid()));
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
        return test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
    }

    fs::path folder_;
};

// A new user clicks the selection icon and its palette's marquee and drags a
// rectangle on the left of the page; the selection controls open. Their
// Combine, then the palette's ellipse dragged on the right, adds the ellipse:
// a stroke across the page paints inside the rectangle and inside the
// ellipse, not in the gap between them nor beyond.
TEST_F(SelectionCombineEndToEndTest, TheControlsCombineAddsAnEllipseBesideTheRectangle) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(Log());
    const Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("combine-start"), probes, &page), "") << ReadText(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("combine-ready"), page), "");
    page.left = std::max(page.left, static_cast<int>(g.x + 35.0 * kMm));
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const EditingBarLayout bar(g);
    const double iconY = bar.MiddleYExact(EditingBarLayout::kSelection);
    const int paletteX = bar.SubX(), marqueeY = bar.SubY(iconY, -1.5), ellipseY = bar.SubY(iconY, -0.5);

    Click(bar.X(), bar.MiddleY(EditingBarLayout::kSelection));
    ASSERT_EQ(PollScreen(Png("combine-palette"),
                         [&](const Screen& s) {
                             return test::IconShown(s, paletteX, marqueeY, "the marquee", false);
                         }),
              "");
    Click(paletteX, marqueeY);
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "20"), "20");

    const int w = page.Width() / 5;
    const int a0 = page.left + w / 2, a1 = a0 + w;
    const int e0 = a1 + w / 2, e1 = e0 + w;
    const int top = page.top + page.Height() / 3, bottom = top + page.Height() / 4;
    const int row = (top + bottom) / 2;
    Drag(a0, top, a1, bottom);
    ASSERT_NE(AskUntilNot(socket, "query Selection", "none"), "none");
    ASSERT_EQ(AskUntil(socket, "query open SelectionControlsPopupHost", "true"), "true") << ReadText(Log());
    const std::optional<std::pair<int, int>> combine = ItemCentre(socket, g, "CombineButton");
    ASSERT_TRUE(combine);
    Click(combine->first, combine->second);
    test::SettledScreenshot(Png("combine-chosen"), page);

    Click(paletteX, ellipseY);
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "21"), "21");
    const std::string rectangle = socket.Send("query Selection");
    Drag(e0, top, e1, bottom);
    // The selection's bounds reach over both shapes once the ellipse is added.
    ASSERT_NE(AskUntilNot(socket, "query Selection", rectangle), rectangle);
    test::SettledScreenshot(Png("combine-added"), page);

    Key(*window, "b");
    ASSERT_EQ(AskUntil(socket, "query CurrentTool", "1"), "1");
    test::MouseDrag(page.left + 20, page.right - 20, row);
    EXPECT_EQ(PollScreen(Png("combine-painted"),
                         [&](const Screen& s) {
                             return PaintOnlyIn(s, page, {{a0, a1}, {e0, e1}}, row);
                         }),
              "");
    // A tenth of the height below the top: the rectangle holds paint across
    // its width, the ellipse only across its narrower middle.
    const int high = top + (bottom - top) / 10;
    test::MouseDrag(page.left + 20, page.right - 20, high);
    EXPECT_EQ(PollScreen(Png("combine-corners"),
                         [&](const Screen& s) {
                             // There the ellipse is 0.6 of its width across.
                             return PaintOnlyIn(s, page, {{a0, a1}, {e0 + w / 5, e1 - w / 5}}, high, 8);
                         }),
              "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadText(Log());
}

}  // namespace
}  // namespace tamborelle::selectioncombine_e2e
