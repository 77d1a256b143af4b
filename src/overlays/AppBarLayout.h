// The app bar's geometry and tables: which tool each of its nine buttons
// stands for, the tool-tip key and letter of each, where the strip, the
// buttons and their icons lie for a window size, DPI and reveal, and what a
// key press on the bar does. Pure functions, any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/geometry/DoubleRect.h"
#include "paint/ToolType.h"
#include "platform/input/AcceleratorKey.h"

namespace tamborelle {

inline constexpr std::size_t kAppBarButtonCount = 9;

// The button of a tool type: 0..7 are themselves, every other type the blender's 8.
std::size_t AppBarIndexOfTool(ToolType type);
// The tool of a button: 0..7 themselves, 8 the blender, anything else the eraser.
ToolType AppBarToolAt(std::size_t index);
// True for the nine tools the bar has buttons for.
bool IsAppBarTool(ToolType type);
// The string key of a button's tool tip.
const char* AppBarToolTipKey(std::size_t index);

struct AppBarLayoutInput {
    double dpi = 96.0;
    double userScale = 1.0;
    double windowWidth = 0.0;  // DIPs
    double windowHeight = 0.0;
    // 1 shown, 0 slid below the window bottom.
    double revealFraction = 1.0;
    // The raised button; none when the current tool has no button.
    std::size_t currentIndex = kAppBarButtonCount;
    // A palette as thick as the strip lies along the window's bottom edge
    // (the editing bar as a row): the bar sits on it.
    bool onBottomPalette = false;
};

struct AppBarGeometry {
    DoubleRect frameDips;    // relative to the window's top-left corner
    DoubleRect framePixels;  // frameDips at the DPI
    DoubleRect barPixels;    // the strip: the frame's lower stripHeight
    double raisePixels = 0.0;
    // Per button, pixels relative to the frame's pixel origin: the cell on the
    // strip, the icon (twice the cell height, its upper half on the strip, the
    // current one raised) and the hit area (the icon's columns, the frame's height).
    std::array<DoubleRect, kAppBarButtonCount> cellPixels{};
    std::array<DoubleRect, kAppBarButtonCount> iconPixels{};
    std::array<DoubleRect, kAppBarButtonCount> hitPixels{};
    // The cells in DIPs relative to the frame's top-left corner.
    std::array<DoubleRect, kAppBarButtonCount> buttonDips{};
    // The window is wide enough for the halo palettes beside the bar.
    bool palettesShown = false;
};

AppBarGeometry LayoutAppBar(const AppBarLayoutInput& input);

// What a key press asks of the bar.
enum class AppBarKeyCommand : std::uint8_t {
    None,
    SelectTool,     // tool
    TemporaryTool,  // tool, until the next tool change
    NextTool,       // Tab
    PreviousTool,   // Shift+Tab
    Dismiss,        // Escape
    StrokePreview,  // F5
    TipRadius,      // [ and ]: step by the amount (brush sizes by 1, others by 10)
    TipFeather,     // Shift with [ and ]
};
struct AppBarKeyAction {
    AppBarKeyCommand command = AppBarKeyCommand::None;
    ToolType tool = ToolType::None;
    int step = 0;  // -1 or +1 for the size and feather steps
};
AppBarKeyAction AppBarActionForKey(const platform::AcceleratorKeyRecord& key);

}  // namespace tamborelle
