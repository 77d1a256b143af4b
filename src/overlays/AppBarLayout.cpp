/*
 * Turns tool types, window measures and key presses into button indices, rectangles and bar
 * commands, without keeping any state. The layout first sizes the frame in DIPs, places it in the
 * window and scales it to pixels. It then lays out the buttons in pixels from the frame's own
 * corner and converts the cells back to DIPs. The key mapping tests its special combinations
 * before a table of plain letters.
 */
#include "overlays/AppBarLayout.h"

#include <algorithm>

namespace tamborelle {

namespace {

namespace VK = platform::VirtualKey;

// In button order, with the blender's key last. A shorter list would still compile and leave null
// pointers at its end.
constexpr std::array<const char*, kAppBarButtonCount> kToolTipKeys = {
    "EraserTooltip_Cpp", "BrushTooltip_Cpp",  "AirbrushTooltip_Cpp",
    "PencilTooltip_Cpp", "MarkerTooltip_Cpp", "PenTooltip_Cpp",
    "kNibTooltip_Cpp",   "ChalkTooltip_Cpp",  "TortillonTooltip_Cpp"};

constexpr double kInchesPerMillimetre = 0.03937008;

}  // namespace

// Tools without a button also give 8, so Lasso looks like the blender here; IsAppBarTool tells
// them apart.
std::size_t AppBarIndexOfTool(ToolType type) {
    const std::uint32_t value = ToIndex(type);
    return value <= ToIndex(ToolType::Chalk) ? value : kAppBarButtonCount - 1;
}

ToolType AppBarToolAt(std::size_t index) {
    if (index < kAppBarButtonCount - 1) {
        return static_cast<ToolType>(index);
    }
    return index == kAppBarButtonCount - 1 ? ToolType::Blender : ToolType::Eraser;
}

bool IsAppBarTool(ToolType type) {
    return IsBrushToolType(type);
}

const char* AppBarToolTipKey(std::size_t index) {
    return index < kAppBarButtonCount ? kToolTipKeys[index] : "";
}

AppBarGeometry LayoutAppBar(const AppBarLayoutInput& in) {
    const double dpi = in.dpi > 0.0 ? in.dpi : 96.0;
    const double uiScale = dpi / 96.0;
    const auto mm = [&](double millimetres) {
        // Below 96 DPI the pixel size stops shrinking. At 96 DPI and scale 1, 6 mm gives about
        // 22.7 pixels.
        return in.userScale * millimetres * kInchesPerMillimetre * std::max(dpi, 96.0);
    };
    const auto dips = [&](double pixels) { return pixels * 96.0 / dpi; };
    const double button = dips(mm(6.0));
    const double gap = dips(mm(2.0));
    const double stripHeight = gap + button + gap;
    const double raise = dpi * 0.21653543;  // 5.5 mm, whatever the user's scale
    const double frameHeight = stripHeight + dips(raise);

    // At 96 DPI and scale 1 the strip is about 37.8 DIPs high, the raise adds 20.8 for a frame of
    // 58.6, and the nine buttons with ten gaps are about 279.7 wide.
    AppBarGeometry g;
    g.raisePixels = raise;
    const double width = static_cast<double>(kAppBarButtonCount) * (gap + button) + gap;
    // A window narrower than the bar gives a negative margin: the buttons keep their size.
    const double margin = (in.windowWidth - width) * 0.5;
    // A reveal of 0.25 moves the frame down by three quarters of its height; values outside 0 to 1
    // are clamped.
    const double slide = (1.0 - std::clamp(in.revealFraction, 0.0, 1.0)) * frameHeight;
    const double bottom = in.windowHeight - (in.onBottomPalette ? stripHeight : 0.0);
    g.frameDips = {margin, bottom - frameHeight + slide, in.windowWidth - margin, bottom + slide};
    g.framePixels = {g.frameDips.left * uiScale, g.frameDips.top * uiScale, g.frameDips.right * uiScale,
                     g.frameDips.bottom * uiScale};
    g.barPixels = g.framePixels;
    g.barPixels.top = g.barPixels.bottom - uiScale * stripHeight;

    // One 6 mm button plus one 2 mm gap. It must agree with the gap and button used for the frame
    // width, or the cells drift out of the frame.
    const double pitch = mm(8.0);
    const double cellTop = uiScale * (frameHeight - stripHeight);
    const double cellBottom = uiScale * frameHeight;
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        const double left = mm(2.0) + static_cast<double>(i) * pitch;
        const DoubleRect cell{left, cellTop, left + mm(6.0), cellBottom};
        g.cellPixels[i] = cell;
        g.buttonDips[i] = {dips(cell.left), dips(cell.top), dips(cell.right), dips(cell.bottom)};
        // The lower half reaches below the frame. Raising the current icon brings its top to 0,
        // the frame's upper edge, because the room above the strip equals the raise.
        DoubleRect icon{cell.left, cell.top, cell.right, cell.top + 2.0 * cell.Height()};
        if (i == in.currentIndex) {
            icon.top -= raise;
            icon.bottom -= raise;
        }
        g.iconPixels[i] = icon;
        g.hitPixels[i] = {icon.left, 0.0, icon.right, g.framePixels.Height()};
    }
    // The bar must take up less than 30% of the window: at 279.7 DIPs wide, a window of 1000
    // qualifies and one of 900 doesn't.
    g.palettesShown = in.windowWidth * 0.3 > g.frameDips.Width();
    return g;
}

AppBarKeyAction AppBarActionForKey(const platform::AcceleratorKeyRecord& key) {
    using C = AppBarKeyCommand;
    const std::uint32_t vk = key.virtualKey;
    if (vk == VK::kOpenBracket || vk == VK::kCloseBracket) {
        const int step = vk == VK::kOpenBracket ? -1 : 1;
        if (key.NoModifier()) {
            return {C::TipRadius, ToolType::None, step};
        }
        // Other modifiers, such as Ctrl with a bracket, give the empty action, whose command is
        // None. The type is spelled out because a conditional expression can't take bare braces.
        return key.ShiftOnly() ? AppBarKeyAction{C::TipFeather, ToolType::None, step} : AppBarKeyAction{};
    }
    if (vk == VK::kTab) {
        if (key.NoModifier()) {
            return {C::NextTool};
        }
        return key.ShiftOnly() ? AppBarKeyAction{C::PreviousTool} : AppBarKeyAction{};
    }
    if (key.NoModifier() && vk == VK::kEscape) {
        return {C::Dismiss};
    }
    if (key.NoModifier() && vk == VK::Function(5)) {
        return {C::StrokePreview};
    }
    // Has to come before the next test, which turns away every key with a modifier.
    if (key.ShiftOnly() && vk == VK::Letter('M')) {
        return {C::SelectTool, ToolType::EllipticalMarquee};
    }
    if (!key.NoModifier() || vk < VK::Letter('A') || vk > VK::Letter('Z')) {
        return {};
    }
    struct Row {
        char letter;
        AppBarKeyCommand command;
        ToolType tool;
    };
    static constexpr Row kLetters[] = {
        {'A', C::SelectTool, ToolType::Airbrush},   {'B', C::SelectTool, ToolType::Brush},
        {'C', C::SelectTool, ToolType::Chalk},      {'E', C::SelectTool, ToolType::Eraser},
        {'F', C::SelectTool, ToolType::Blender},    {'H', C::TemporaryTool, ToolType::Pan},
        {'I', C::TemporaryTool, ToolType::Dropper}, {'K', C::SelectTool, ToolType::Marker},
        {'L', C::SelectTool, ToolType::Lasso},      {'M', C::SelectTool, ToolType::Marquee},
        {'N', C::SelectTool, ToolType::Nib},        {'O', C::SelectTool, ToolType::Pencil},
        {'P', C::SelectTool, ToolType::Pen},        {'R', C::TemporaryTool, ToolType::CanvasRotate},
        {'W', C::SelectTool, ToolType::MagicWand},  {'Z', C::TemporaryTool, ToolType::Zoom},
    };
    // Letters without a row, such as D or T, fall through to the empty action.
    for (const Row& row : kLetters) {
        if (vk == VK::Letter(row.letter)) {
            return {row.command, row.tool};
        }
    }
    return {};
}

}  // namespace tamborelle
