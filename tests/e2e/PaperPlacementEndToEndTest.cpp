// Placing the paper under the page with two fingers, under an X server of its
// own: the paper editor's "visible on canvas" switch shows the paper's grain
// over the page; two fingers spread apart and turned then scale and turn the
// paper (the editor shows the new scale and angle) while the page itself stays
// where it was; hidden again, the page shows no grain, and a stroke paints.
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

#include "e2e/PaperEditorSession.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace paper_placement_e2e {

using namespace paper_editor_session;
using PaperPlacementEndToEndTest = PaperEditorSession;

// Page pixels in the middle half of the page that the paper's tint reddens
// (red above green by more than 12), and the green channel there, row by row.
struct Tint {
    int reddened = 0;
    std::vector<int> green;
};

Tint TintOf(const Screen& s, const PageRect& page) {
    Tint t;
    for (int y = page.top + page.Height() / 4; y < page.top + page.Height() * 3 / 4; y += 3) {
        for (int x = page.left + page.Width() / 4; x < page.left + page.Width() * 3 / 4; x += 3) {
            const auto c = s.At(x, y);
            t.reddened += c[0] - c[1] > 12 ? 1 : 0;
            t.green.push_back(c[1]);
        }
    }
    return t;
}

// How many samples of the two tints differ by more than 10 in green.
int GreenChanges(const Tint& a, const Tint& b) {
    int changed = 0;
    for (std::size_t i = 0; i < std::min(a.green.size(), b.green.size()); ++i) {
        changed += std::abs(a.green[i] - b.green[i]) > 10 ? 1 : 0;
    }
    return changed;
}

double Number(const std::string& text) {
    try {
        return std::stod(text);
    } catch (...) {
        return -1.0;
    }
}

TEST_F(PaperPlacementEndToEndTest, TwoFingersScaleAndTurnThePaperUnderThePageAndAStrokePaints) {
    Program program(TAMBORELLE_PROGRAM, Options());
    test::TestSocketClient* socket = nullptr;
    const std::optional<Started> started = Start(program, socket, "placement-start");
    ASSERT_TRUE(started.has_value() && socket != nullptr);
    const Geometry g = started->geometry;
    const PageRect page = started->page;
    const Tint plain = TintOf(test::Screenshot(Png("placement-plain")), page);
    ASSERT_LT(plain.reddened, 20) << "the page is tinted before the paper shows";

    // A paper of the package picked for canvas paper 1, then the editor's
    // switch shows it over the page.
    OpenCanvasPaperOne(*socket, started->window, g);
    EXPECT_EQ(socket->Send("query text ScaleNumberBox"), "100.00");
    const auto list = MiddleOf(*socket, g, "PaperTextureGridView");
    ASSERT_TRUE(list.has_value());
    {
        std::istringstream rect(socket->Send("query rect PaperTextureGridView"));
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(rect >> x >> y >> w >> h);
        ClickAt(g.x + x + 40, g.y + y + 22);
    }
    EXPECT_EQ(socket->Send("query checked VisibleOnCanvasToggleSwitch"), "false");
    const auto toggle = MiddleOf(*socket, g, "VisibleOnCanvasToggleSwitch");
    ASSERT_TRUE(toggle.has_value());
    ClickAt((*toggle)[0], (*toggle)[1]);
    ASSERT_EQ(test::AskUntil(*socket, "query checked VisibleOnCanvasToggleSwitch", "true"), "true");
    Key(started->window, "Escape");
    ASSERT_EQ(test::AskUntil(*socket, "query open PaperTextureEditorPopupHost", "false"), "false");
    Tint shown;
    ASSERT_EQ(PollScreen(Png("placement-shown"),
                         [&](const Screen& s) {
                             shown = TintOf(s, page);
                             return shown.reddened > 200 ? std::string()
                                                         : "the paper's tint covers only " +
                                                               std::to_string(shown.reddened) + " samples";
                         }),
              "");

    // Two fingers 120 pixels apart spread to 240 and turned 30 degrees clockwise,
    // in small steps, held still before they lift.
    const auto at = [&](double x, double y) {
        return std::to_string(static_cast<int>(std::lround(x)) - g.x) + " " +
               std::to_string(static_cast<int>(std::lround(y)) - g.y);
    };
    const double cx = page.left + page.Width() / 2.0;
    const double cy = page.top + page.Height() / 2.0;
    const auto fingers = [&](double half, double degrees) {
        const double r = degrees * 3.14159265358979 / 180.0;
        const double dx = half * std::cos(r);
        const double dy = half * std::sin(r);
        return at(cx - dx, cy - dy) + " " + at(cx + dx, cy + dy);
    };
    test::TestSocketClient& touch = *socket;
    constexpr int kSteps = 30;
    ASSERT_EQ(touch.Send("touch press " + fingers(60, 0)), "ok");
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_EQ(touch.Send("touch move " + fingers(60.0 + 60.0 * i / kSteps, 30.0 * i / kSteps)), "ok");
        std::this_thread::sleep_for(15ms);
    }
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(touch.Send("touch release " + fingers(120, 30)), "ok");
    EXPECT_EQ(PollScreen(Png("placement-moved"),
                         [&](const Screen& s) {
                             const Tint now = TintOf(s, page);
                             const int changed = GreenChanges(shown, now);
                             return now.reddened > 200 && changed > 200
                                        ? std::string()
                                        : "the grain changed at " + std::to_string(changed) + " samples";
                         }),
              "");

    // The editor shows the new placement: twice the scale, turned back 30 degrees.
    OpenCanvasPaperOne(*socket, started->window, g);
    const double scale = Number(socket->Send("query text ScaleNumberBox"));
    const double angle = Number(socket->Send("query text AngleNumberBox"));
    EXPECT_NEAR(scale, 200.0, 12.0);
    EXPECT_NEAR(angle, 330.0, 4.0);
    EXPECT_EQ(socket->Send("query checked VisibleOnCanvasToggleSwitch"), "true");
    const auto again = MiddleOf(*socket, g, "VisibleOnCanvasToggleSwitch");
    ASSERT_TRUE(again.has_value());
    ClickAt((*again)[0], (*again)[1]);
    ASSERT_EQ(test::AskUntil(*socket, "query checked VisibleOnCanvasToggleSwitch", "false"), "false");
    Key(started->window, "Escape");
    ASSERT_EQ(test::AskUntil(*socket, "query open PaperTextureEditorPopupHost", "false"), "false");

    // The fingers moved the paper, not the page: it lies where it was, untinted.
    EXPECT_EQ(PollScreen(Png("placement-hidden"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> now = test::FindPage(s, g);
                             if (!now) {
                                 return std::string("no page");
                             }
                             if (std::abs(now->left - page.left) > 1 || std::abs(now->top - page.top) > 1 ||
                                 std::abs(now->Width() - page.Width()) > 1) {
                                 return "the page moved to " + std::to_string(now->left) + ", " +
                                        std::to_string(now->top) + " width " + std::to_string(now->Width());
                             }
                             const int reddened = TintOf(s, page).reddened;
                             return reddened < 20
                                        ? std::string()
                                        : "still tinted at " + std::to_string(reddened) + " samples";
                         }),
              "");
    // The chalk paints with the placed paper.
    EXPECT_EQ(Stroke(*socket, g, page, page.top + page.Height() / 3, "placement-stroke"), "");
}

}  // namespace paper_placement_e2e
}  // namespace
}  // namespace tamborelle
