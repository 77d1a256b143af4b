// The app bar's tool-assignment menu: what a hold or a right tap on the bar
// offers for the current tool (clear the layer for the eraser; give the tool,
// its preset, or its preset and colour to the finger or to the pen's eraser
// end; take the finger's own tool away). Pure functions: the bar shows the
// entries through the popup-menu service and hands the chosen id to the
// viewer (the engine's HandleInputAssignmentCommand).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "paint/ToolType.h"
#include "platform/input/PopupMenu.h"

namespace tamborelle {

namespace ToolAssignmentCommand {
inline constexpr std::int32_t kClearLayer = 1;
inline constexpr std::int32_t kTouchTool = 2;
inline constexpr std::int32_t kTouchPreset = 3;
inline constexpr std::int32_t kTouchPresetAndColor = 4;
inline constexpr std::int32_t kEraserEndTool = 5;
inline constexpr std::int32_t kEraserEndPreset = 6;
inline constexpr std::int32_t kEraserEndPresetAndColor = 7;
inline constexpr std::int32_t kRemoveTouchTool = 10;
}  // namespace ToolAssignmentCommand

// The string keys naming the current tool for the finger and for the eraser
// end; both empty for a tool without a pair (the selection tools, the fills).
struct ToolAssignmentKeys {
    std::string_view touch;
    std::string_view eraserEnd;
};
ToolAssignmentKeys ToolAssignmentKeysOf(ToolType type);

struct ToolAssignmentMenuInput {
    ToolType current = ToolType::Brush;
    bool touchPress = false;   // the press was a finger's
    bool eraserPress = false;  // the press was the pen's eraser end
    bool penKnown = false;     // the system has a pen
    bool independentTouchTool = false;
};

// The menu opens only when it would offer something for this press.
bool IsToolAssignmentMenuAllowed(const ToolAssignmentMenuInput& input);

// The entries, labels looked up by key each time (a missing key gives an
// empty label, as the lookup answers).
platform::PopupMenuEntries BuildToolAssignmentMenu(
    const ToolAssignmentMenuInput& input, const std::function<std::u16string(std::string_view)>& label);

}  // namespace tamborelle
