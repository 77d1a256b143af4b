// The app bar's geometry and its tables: where the strip, the cells and the
// icons lie at 96 and 144 DPI, the narrow window, the slide; the buttons'
// tools; what each key asks of the bar.
#include "overlays/AppBarLayout.h"

#include <gtest/gtest.h>

namespace tamborelle {
namespace {

namespace VK = platform::VirtualKey;

// Compares edge by edge with a tolerance of 1e-6, since the tables below give their lengths to six
// decimals. Each edge has its own expectation, so a failure names the edge that is off.
void ExpectRect(const DoubleRect& got, double l, double t, double r, double b) {
    EXPECT_NEAR(got.left, l, 1e-6);
    EXPECT_NEAR(got.top, t, 1e-6);
    EXPECT_NEAR(got.right, r, 1e-6);
    EXPECT_NEAR(got.bottom, b, 1e-6);
}

TEST(AppBarLayoutTest, StripCellsAndRaiseAtEachDpi) {
    // Mixes two units. The frame is in window DIPs, while the cell edges and the raise are in
    // pixels measured from the frame's top left corner. Between the 96 and the 144 DPI rows the
    // frame therefore stays the same and the cell numbers grow by 1.5, for example 7.559055 to
    // 11.338583.
    struct Case {
        double dpi;
        double windowWidth;
        double reveal;
        // Centred in the window: (1000 - 279.685) / 2 = 360.157 on the left. At 200 wide the same
        // sum gives -39.843.
        DoubleRect frameDips;
        // The cell's top equals the raise and its bottom equals the frame's height, so the room
        // above the strip is just what a raised icon needs.
        double cellLeft0, cellRight0, cellLeft8, cellTop, cellBottom, raise;
        bool palettes;
        // Defaults to false, so a row names it only when the bar stands on the editing bar's row.
        bool onBottomPalette = false;
    };
    // 10 mm strip plus 5.5 mm raise = 58.58 DIPs high; 74 mm = 279.69 DIPs wide.
    const Case cases[] = {
        {96.0,
         1000.0,
         1.0,
         {360.157476, 641.417322, 639.842524, 700.0},
         7.559055,
         30.236221,
         249.448827,
         20.787401,
         58.582678,
         20.787401,
         true},
        {144.0,
         1000.0,
         1.0,
         {360.157476, 641.417322, 639.842524, 700.0},
         11.338583,
         45.354332,
         374.173240,
         31.181102,
         87.874017,
         31.181102,
         true},
        // Narrower than the bar: a negative margin, the buttons keep their size.
        {96.0,
         200.0,
         1.0,
         {-39.842524, 641.417322, 239.842524, 700.0},
         7.559055,
         30.236221,
         249.448827,
         20.787401,
         58.582678,
         20.787401,
         false},
        // Halfway through the slide: half the frame height lower.
        {96.0,
         1000.0,
         0.5,
         {360.157476, 670.708661, 639.842524, 729.291339},
         7.559055,
         30.236221,
         249.448827,
         20.787401,
         58.582678,
         20.787401,
         true},
        // Slid out: the frame's top on the window bottom.
        {96.0,
         1000.0,
         0.0,
         {360.157476, 700.0, 639.842524, 758.582678},
         7.559055,
         30.236221,
         249.448827,
         20.787401,
         58.582678,
         20.787401,
         true},
        // On the editing bar's row along the bottom: one strip (10 mm) higher.
        {96.0,
         1000.0,
         1.0,
         {360.157476, 641.417322 - 37.795277, 639.842524, 700.0 - 37.795277},
         7.559055,
         30.236221,
         249.448827,
         20.787401,
         58.582678,
         20.787401,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dpi << " dpi, width " << c.windowWidth << ", reveal " << c.reveal);
        AppBarLayoutInput in;
        in.dpi = c.dpi;
        in.windowWidth = c.windowWidth;
        // One height for all rows: a fully revealed bar without the offset for the bottom row ends
        // at 700.
        in.windowHeight = 700.0;
        in.revealFraction = c.reveal;
        // Button 3 is the current one, which makes icon 3 the raised icon and icon 4 its plain
        // neighbour in the checks below.
        in.currentIndex = 3;
        in.onBottomPalette = c.onBottomPalette;
        const AppBarGeometry g = LayoutAppBar(in);
        const DoubleRect& f = c.frameDips;
        // The slide moves the frame without shrinking it. At reveal 0.5 the top is 641.417 +
        // 58.583 / 2 = 670.709, and the bottom passes the window's 700.
        ExpectRect(g.frameDips, f.left, f.top, f.right, f.bottom);
        // Pixels per DIP: 1 at 96 DPI, 1.5 at 144.
        const double s = c.dpi / 96.0;
        ExpectRect(g.framePixels, f.left * s, f.top * s, f.right * s, f.bottom * s);
        // The strip is the frame's lower 10 mm.
        ExpectRect(g.barPixels, f.left * s, f.bottom * s - 37.795277 * s, f.right * s, f.bottom * s);
        // Cells are relative to the frame, so their numbers do not change with the window's width,
        // the slide or the bottom row.
        ExpectRect(g.cellPixels[0], c.cellLeft0, c.cellTop, c.cellRight0, c.cellBottom);
        // Checks the pitch over the whole bar: eight steps of 30.236 after the first 7.559 give
        // 249.449 at 96 DPI. An error in the pitch would show eight times enlarged here.
        EXPECT_NEAR(g.cellPixels[8].left, c.cellLeft8, 1e-6);
        EXPECT_NEAR(g.raisePixels, c.raise, 1e-6);
        const double cellHeight = c.cellBottom - c.cellTop;
        // The icons stand on their cells, twice as high; the current one is raised.
        ExpectRect(g.iconPixels[0], c.cellLeft0, c.cellTop, c.cellRight0, c.cellTop + 2 * cellHeight);
        // The cell's top less the raise is 0, so the raised icon starts at the frame's top edge.
        EXPECT_NEAR(g.iconPixels[3].top, c.cellTop - c.raise, 1e-6);
        EXPECT_NEAR(g.iconPixels[4].top, c.cellTop, 1e-6);
        // A button is hit over its icon's columns from the frame's top to its bottom.
        ExpectRect(g.hitPixels[8], c.cellLeft8, 0.0, c.cellLeft8 + (c.cellRight0 - c.cellLeft0),
                   g.framePixels.Height());
        // The same cell in DIPs, still counted from the frame's corner and not from the window's.
        ExpectRect(g.buttonDips[0], c.cellLeft0 / s, c.cellTop / s, c.cellRight0 / s, c.cellBottom / s);
        EXPECT_EQ(g.palettesShown, c.palettes);
    }
}

TEST(AppBarLayoutTest, ButtonsMapToToolsBothWays) {
    // Listed in the order of the buttons from left to right; the position in this array is the
    // button's index.
    const ToolType bar[] = {ToolType::Eraser, ToolType::Brush,  ToolType::Airbrush,
                            ToolType::Pencil, ToolType::Marker, ToolType::Pen,
                            ToolType::Nib,    ToolType::Chalk,  ToolType::Blender};
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        EXPECT_EQ(AppBarToolAt(i), bar[i]);
        EXPECT_EQ(AppBarIndexOfTool(bar[i]), i);
        EXPECT_TRUE(IsAppBarTool(bar[i]));
    }
    // Any other tool falls on the blender's button; an index off the bar is the eraser.
    EXPECT_EQ(AppBarIndexOfTool(ToolType::Bucket), 8u);
    // Zoom and the blender share index 8, so the index alone cannot tell whether a tool is on the
    // bar. IsAppBarTool answers that.
    EXPECT_EQ(AppBarIndexOfTool(ToolType::Zoom), 8u);
    EXPECT_FALSE(IsAppBarTool(ToolType::Zoom));
    // 9 is the first index past the nine buttons.
    EXPECT_EQ(AppBarToolAt(9), ToolType::Eraser);
    // STREQ compares the characters; EQ on C strings would compare the pointers.
    EXPECT_STREQ(AppBarToolTipKey(6), "kNibTooltip_Cpp");
    EXPECT_STREQ(AppBarToolTipKey(8), "TortillonTooltip_Cpp");
}

TEST(AppBarLayoutTest, KeysAskForTheirCommands) {
    using C = AppBarKeyCommand;
    // The tool stays None unless the command selects one, and the step stays 0 except for the
    // brackets.
    struct Case {
        std::uint32_t key;
        bool shift, control;
        C command;
        ToolType tool;
        int step;
    };
    // Letters count without modifiers, with Shift+M as the one exception in the table. The rows
    // with Control yield None even for keys that do something alone, so such combinations are left
    // to others.
    const Case cases[] = {
        {VK::Letter('A'), false, false, C::SelectTool, ToolType::Airbrush, 0},
        {VK::Letter('B'), false, false, C::SelectTool, ToolType::Brush, 0},
        {VK::Letter('C'), false, false, C::SelectTool, ToolType::Chalk, 0},
        {VK::Letter('E'), false, false, C::SelectTool, ToolType::Eraser, 0},
        {VK::Letter('F'), false, false, C::SelectTool, ToolType::Blender, 0},
        {VK::Letter('H'), false, false, C::TemporaryTool, ToolType::Pan, 0},
        {VK::Letter('I'), false, false, C::TemporaryTool, ToolType::Dropper, 0},
        {VK::Letter('K'), false, false, C::SelectTool, ToolType::Marker, 0},
        {VK::Letter('L'), false, false, C::SelectTool, ToolType::Lasso, 0},
        {VK::Letter('M'), false, false, C::SelectTool, ToolType::Marquee, 0},
        {VK::Letter('M'), true, false, C::SelectTool, ToolType::EllipticalMarquee, 0},
        {VK::Letter('N'), false, false, C::SelectTool, ToolType::Nib, 0},
        {VK::Letter('O'), false, false, C::SelectTool, ToolType::Pencil, 0},
        {VK::Letter('P'), false, false, C::SelectTool, ToolType::Pen, 0},
        {VK::Letter('R'), false, false, C::TemporaryTool, ToolType::CanvasRotate, 0},
        {VK::Letter('W'), false, false, C::SelectTool, ToolType::MagicWand, 0},
        {VK::Letter('Z'), false, false, C::TemporaryTool, ToolType::Zoom, 0},
        {VK::Letter('D'), false, false, C::None, ToolType::None, 0},
        {VK::Letter('B'), true, false, C::None, ToolType::None, 0},
        {VK::Letter('B'), false, true, C::None, ToolType::None, 0},
        {VK::kTab, false, false, C::NextTool, ToolType::None, 0},
        {VK::kTab, true, false, C::PreviousTool, ToolType::None, 0},
        {VK::kTab, false, true, C::None, ToolType::None, 0},
        {VK::kEscape, false, false, C::Dismiss, ToolType::None, 0},
        {VK::Function(5), false, false, C::StrokePreview, ToolType::None, 0},
        {VK::kOpenBracket, false, false, C::TipRadius, ToolType::None, -1},
        {VK::kCloseBracket, false, false, C::TipRadius, ToolType::None, 1},
        {VK::kOpenBracket, true, false, C::TipFeather, ToolType::None, -1},
        {VK::kCloseBracket, true, false, C::TipFeather, ToolType::None, 1},
        {VK::kCloseBracket, false, true, C::None, ToolType::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.key << (c.shift ? " shift" : "") << (c.control ? " control" : ""));
        platform::AcceleratorKeyRecord key;
        key.virtualKey = c.key;
        key.shift = c.shift;
        key.control = c.control;
        // The function only translates the key into a request. Carrying it out, and the size of a
        // tip step, belong to the bar and are tested with it.
        const AppBarKeyAction action = AppBarActionForKey(key);
        EXPECT_EQ(action.command, c.command);
        EXPECT_EQ(action.tool, c.tool);
        // Checked for every row, so a tool key that carried a stray step would fail too.
        EXPECT_EQ(action.step, c.step);
    }
}

}  // namespace
}  // namespace tamborelle
