// The x-ray view as a person reaches it, under an X server of its own: the
// editing bar's layers icon opens the layers editor, whose add button gives the
// page a second layer; a stroke on it, then the first layer made current in the
// editor's list. The view-filters palette's x-ray icon then leaves the layer
// above out of the page round the pointer (the stroke shows everywhere else);
// Alt+X turns it off and the stroke shows under the pointer again.
#include <unistd.h>

#include <algorithm>
#include <array>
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

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace xray_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;
using Bar = test::EditingBarLayout;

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

// The pointer to (x, y) in two steps, so that the program hears a hover move there.
void HoverAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x - 6) + " " + std::to_string(y) + " sleep 0.1 mousemove " +
          std::to_string(x) + " " + std::to_string(y) + " 2>/dev/null");
}

std::string WaitFor(test::TestSocketClient& socket, const std::string& query, const std::string& answer) {
    std::string got;
    for (int i = 0; i < 100 && (got = socket.Send(query)) != answer; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    return got;
}

bool Near(const std::array<int, 3>& c, const std::array<int, 3>& want, int tolerance) {
    return std::abs(c[0] - want[0]) <= tolerance && std::abs(c[1] - want[1]) <= tolerance &&
           std::abs(c[2] - want[2]) <= tolerance;
}

class XRayEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        folder_ = fs::temp_directory_path() / ("tamborelle-xray-e2e-" + std::to_string(::getpid()));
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
        return test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
    }

    fs::path folder_;
};

TEST_F(XRayEndToEndTest, TheXRayIconSeesThroughTheLayerAboveRoundThePointer) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("xray-start"), probes, &page), "") << ReadText(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("xray-ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(socket.Send("query LayerCount"), "1");
    const Bar bar(g);

    // The layers icon opens the narrow editor at the right edge: 120 wide, 0.7
    // of the window high, centred.
    const int left = g.x + g.width - 120;
    const int top = g.y + g.height / 2 - static_cast<int>(0.35 * g.height);
    constexpr std::array<int, 3> kPane = {239, 239, 239};
    const auto editorShown = [&](const Screen& s) {
        return Near(s.At(left + 4, top + 300), kPane, 6) && Near(s.At(left + 116, top + 300), kPane, 6)
                   ? std::string()
                   : std::string("the layers editor is not at the right edge");
    };
    const auto editorGone = [&](const Screen& s) {
        return editorShown(s).empty() ? std::string("the layers editor still shows") : std::string();
    };
    ClickAt(bar.X(), bar.MiddleY(Bar::kLayers));
    ASSERT_EQ(PollScreen(Png("xray-editor"), editorShown), "") << ReadText(Log());
    // Its add button: a second layer, above the first and current.
    ClickAt(left + 20, top + 20);
    ASSERT_EQ(WaitFor(socket, "query LayerCount", "2"), "2") << ReadText(Log());

    // A stroke on the new layer (the editor closed first: a press on the page
    // would close it unpainted), then the editor again and the first layer
    // (the list's second row) made current.
    ASSERT_EQ(WaitFor(socket, "query ToolBusy", "false"), "false");
    Key(*window, "Escape");
    ASSERT_EQ(PollScreen(Png("xray-editor-escaped"), editorGone), "");
    const int y = page.top + page.Height() / 3;
    const int x0 = std::max(page.left + page.Width() / 10, bar.SubX() + 60);
    const int x1 = std::min(page.right - page.Width() / 10, left - 60);
    const int xm = (x0 + x1) / 2;
    ASSERT_GT(x1 - x0, 200);
    test::MouseDrag(x0, x1, y);
    const auto strokeAlong = [&](const Screen& s) {
        std::string wrong;
        for (const int x : {x0 + 20, xm - 60, xm + 60, x1 - 20}) {
            if (!test::PaintedNear(s, x, y)) {
                wrong += "no stroke at " + std::to_string(x) + "; ";
            }
        }
        return wrong;
    };
    ASSERT_EQ(PollScreen(Png("xray-stroke"), strokeAlong), "");
    ASSERT_EQ(WaitFor(socket, "query ToolBusy", "false"), "false");
    Key(*window, "F7");
    ASSERT_EQ(PollScreen(Png("xray-editor-again"), editorShown), "");
    // The row's selection shows in its light blue.
    const int rowY = top + 51 + 46 + 18;
    const auto secondRowPicked = [&](const Screen& s) {
        const std::array<int, 3> c = s.At(left + 100, rowY - 14);
        return c[2] > 230 && c[2] - c[0] > 15 ? std::string()
                                              : std::string("the first layer's row is not picked");
    };
    // A click that came while the program was busy is dropped: clicked again.
    bool picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
        ClickAt(left + 40 + 16, rowY);
        picked = PollScreen(Png("xray-row-picked"), secondRowPicked, 20s).empty();
    }
    ASSERT_TRUE(picked) << "the first layer's row is not picked";
    Key(*window, "F7");
    ASSERT_EQ(PollScreen(Png("xray-editor-closed"), editorGone), "");

    // The view filters' middle icon is the x-ray's; the pointer then hovers on the stroke.
    const int filtersY = bar.MiddleY(Bar::kViewFilters);
    const int xRayY = bar.SubY(filtersY, 1, 3);
    const auto seeThrough = [&](const Screen& s) {
        std::string wrong = strokeAlong(s);
        if (test::PaintedNear(s, xm, y)) {
            wrong += "the stroke still shows under the pointer; ";
        }
        return wrong;
    };
    const auto plain = [&](const Screen& s) {
        return test::PaintedNear(s, xm, y) ? std::string()
                                           : std::string("the stroke is gone under the pointer");
    };
    bool tapped = false;
    for (int attempt = 0; attempt < 3 && !tapped; ++attempt) {
        ClickAt(bar.X(), filtersY);
        ASSERT_EQ(PollScreen(Png("xray-filters"),
                             [&](const Screen& s) {
                                 return test::IconAt(s, bar.SubX(), bar.SubY(filtersY, 0, 3)).white > 20
                                            ? std::string()
                                            : std::string("no view-filters palette");
                             }),
                  "");
        ClickAt(bar.SubX(), xRayY);
        HoverAt(xm, y);
        tapped = PollScreen(Png("xray-on"), seeThrough, 20s).empty();
    }
    ASSERT_TRUE(tapped) << PollScreen(Png("xray-on"), seeThrough, 1s);
    EXPECT_EQ(PollScreen(Png("xray-icons-on"),
                         [&](const Screen& s) {
                             return test::IconShown(s, bar.SubX(), xRayY, "the x-ray icon", true) +
                                    test::IconShown(s, bar.X(), filtersY, "the view-filters icon", true);
                         }),
              "");

    // Alt+X turns the x-ray view off: the stroke shows under the pointer again.
    Key(*window, "alt+x");
    HoverAt(xm + 2, y);
    EXPECT_EQ(PollScreen(Png("xray-off"),
                         [&](const Screen& s) {
                             return plain(s) +
                                    test::IconShown(s, bar.SubX(), xRayY, "the x-ray icon", false) +
                                    test::IconShown(s, bar.X(), filtersY, "the view-filters icon", false);
                         }),
              "");

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadText(Log());
}

}  // namespace xray_e2e
}  // namespace
}  // namespace tamborelle
