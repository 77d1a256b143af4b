// The layer information popup's fill as a person uses it, under an X server of
// its own: a black stroke on the page, red picked from the user's swatches,
// the popup opened from the editing bar, "Preserve transparency" switched on
// and Fill pressed: the stroke turns red and the paper round it stays paper.
// Control+Z, with the popup still open, gives the stroke its black back. The
// layers editor's add button then gives a new, empty layer whose row shows the
// checkerboard at once (not white until the page is opened again).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/x/EditingBarLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::subsystem_gaps_e2e {
namespace {

namespace fs = std::filesystem;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;
using Bar = test::EditingBarLayout;
using Rgb = std::array<int, 3>;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

void ClickMiddleOf(const test::Geometry& r) {
    Click(r.x + r.width / 2, r.y + r.height / 2);
}

// A swatch file of one red swatch (version 2, an RGB record with an empty name).
void WriteRedSwatch(const fs::path& file) {
    const std::uint8_t bytes[] = {0, 2, 0, 1, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool Red(const Rgb& c) {
    return c[0] > 150 && c[0] - c[1] > 80 && c[0] - c[2] > 80;
}
bool Dark(const Rgb& c) {
    return c[0] < 110 && c[1] < 110 && c[2] < 110;
}

class SubsystemGapsEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    SubsystemGapsEndToEndTest() : OwnHomeEndToEndTest("gaps") {}
    fs::path Local() const { return folder_ / "home" / ".local" / "share" / "tamborelle"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
};

TEST_F(SubsystemGapsEndToEndTest, AFillThatPreservesTransparencyColoursOnlyThePaintAndUndoes) {
    fs::create_directories(Local());
    WriteRedSwatch(Local() / "colorSwatches.aco");
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "") << ReadText(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const Bar bar(g);

    // A stroke in the default black across the page's upper third, clear of the bar.
    const int y = page.top + page.Height() / 3;
    const int x0 = std::max(page.left, bar.SubX(2)) + 20;
    const int x1 = page.right - page.Width() / 4;
    ASSERT_GT(x1 - x0, 200);
    test::MouseDrag(x0, x1, y);
    ASSERT_EQ(
        PollScreen(Png("stroke"), [&](const Screen& s) { return test::StrokeProblems(s, x0, x1, y, Dark); }),
        "");

    // Red from the swatches (Control+F6): the popup at the window's right edge, its first tile.
    Key(*window, "ctrl+F6");
    const int tileX = g.x + g.width - 300 + 8 + 23;
    const int tileY = g.y + g.height / 2 - 150 + 42 + 23;
    ASSERT_EQ(PollScreen(Png("swatches"),
                         [&](const Screen& s) {
                             return Red(s.At(tileX, tileY)) ? std::string() : std::string("no red swatch");
                         }),
              "");
    Click(tileX, tileY);
    Key(*window, "Escape");

    // The layer information from its icon; "Preserve transparency" on, then Fill.
    std::string open = "false";
    for (int attempt = 0; attempt < 3 && open != "true"; ++attempt) {
        Click(bar.X(), bar.MiddleY(Bar::kLayerInfo));
        open = test::AskUntil(socket, "query open InfoLayerPopupHost", "true", std::chrono::seconds{10});
    }
    ASSERT_EQ(open, "true");
    const std::optional<test::Geometry> preserve =
        test::ShownItemRect(socket, g, "PreserveTransparencyButton");
    const std::optional<test::Geometry> fill = test::ShownItemRect(socket, g, "FillLayerButton");
    ASSERT_TRUE(preserve.has_value() && fill.has_value());
    ClickMiddleOf(*preserve);
    ClickMiddleOf(*fill);

    // Paper away from the stroke, above and below it and past its end, right of the popup.
    const std::vector<std::array<int, 2>> paper = {
        {(x0 + x1) / 2, y - 60}, {(x0 + x1) / 2, page.top + page.Height() * 3 / 4}, {x1 + 60, y}};
    const auto paperStays = [&](const Screen& s) {
        std::string wrong;
        for (const auto& [px, py] : paper) {
            if (test::PaintedNear(s, px, py)) {
                wrong += "paint at " + std::to_string(px) + "," + std::to_string(py) + "; ";
            }
        }
        return wrong;
    };
    EXPECT_EQ(
        PollScreen(Png("filled"),
                   [&](const Screen& s) { return test::StrokeProblems(s, x0, x1, y, Red) + paperStays(s); }),
        "")
        << ReadText(Log());

    // Undo from the keyboard while the popup is still open.
    ASSERT_EQ(socket.Send("query open InfoLayerPopupHost"), "true");
    Key(*window, "ctrl+z");
    EXPECT_EQ(
        PollScreen(Png("undone"),
                   [&](const Screen& s) { return test::StrokeProblems(s, x0, x1, y, Dark) + paperStays(s); }),
        "");
    EXPECT_EQ(socket.Send("query open InfoLayerPopupHost"), "true");

    // The layers editor's add button: the new, empty layer's row shows it as a
    // checkerboard (two greys), not as white paper.
    Key(*window, "Escape");
    ASSERT_EQ(test::AskUntil(socket, "query open InfoLayerPopupHost", "false"), "false");
    Click(bar.X(), bar.MiddleY(Bar::kLayers));
    ASSERT_EQ(test::AskUntil(socket, "query open LayersEditorPopupHost", "true"), "true");
    const std::optional<test::Geometry> add = test::ShownItemRect(socket, g, "CompactAddLayerButton");
    ASSERT_TRUE(add.has_value());
    ClickMiddleOf(*add);
    ASSERT_EQ(test::AskUntil(socket, "query LayerCount", "2"), "2");
    const std::optional<test::Geometry> thumbnail = test::ShownItemRect(socket, g, "LayerThumbnailBrush");
    const std::optional<test::Geometry> row = test::ShownItemRect(socket, g, "LayerItemBorder");
    ASSERT_TRUE(thumbnail.has_value() && row.has_value());
    // The new layer is the current one, its row the highlighted one: its lines (found by the
    // highlight at the row's right end, within two rows of the first row found) hold the
    // checkerboard's grey in the thumbnail column, never a line of white across it, and
    // none of the stroke's black (that row is the first layer's, still current).
    const auto newLayersThumbnail = [&](const Screen& s) {
        bool highlighted = false;
        bool grey = false;
        bool dark = false;
        for (int line = row->y - 2 * row->height; line < row->y + 2 * row->height; ++line) {
            if (!test::Near(s.At(row->x + row->width - 3, line), {208, 232, 255}, 12)) {
                continue;
            }
            highlighted = true;
            int whiteRun = 0;
            for (int x = thumbnail->x + 2; x < thumbnail->x + thumbnail->width - 2; ++x) {
                const Rgb c = s.At(x, line);
                whiteRun = c == Rgb{255, 255, 255} ? whiteRun + 1 : 0;
                if (whiteRun > 25) {
                    return "the new layer's thumbnail is white at row " + std::to_string(line);
                }
                grey = grey || test::Near(c, {191, 191, 191}, 8);
                dark = dark || (c[0] < 100 && c[1] < 100 && c[2] < 100);
            }
        }
        return !highlighted ? std::string("no highlighted row")
               : dark       ? std::string("the highlighted row is still the stroke's layer")
               : grey       ? std::string()
                            : std::string("no checkerboard in the new layer's row");
    };
    EXPECT_EQ(PollScreen(Png("new-layer"), newLayersThumbnail), "");
}

}  // namespace
}  // namespace tamborelle::subsystem_gaps_e2e
