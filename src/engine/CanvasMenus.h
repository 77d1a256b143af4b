// The canvas menus' contents and what their commands mean: the zoom-level
// menu, the canvas rotations, the colour picker's three sizes. Pure functions;
// JournalViewer shows the menus and carries the commands out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/input/PopupMenu.h"

namespace tamborelle {

// "50%" to "1600%", ids 1 to 6.
platform::PopupMenuEntries ZoomLevelMenuEntries();
// The view's zoom for a zoom-level id: 0.5, 1, 2, 4 … 128 for the ids 1 to 9
// (the menu offers the first six); none for any other id.
std::optional<float> ZoomForLevelCommand(std::int32_t id);
// Degrees for the rotation ids 1 to 4 (0, 90, 180, 270); none otherwise.
std::optional<float> RotationForCommand(std::int32_t id);
// "0°", "90°", "180°", "270°", ids 1 to 4.
platform::PopupMenuEntries CanvasRotationMenuEntries();

// The hand's fit menu: the page at its own size in the middle, fitted into
// the view, or filling it.
namespace CanvasFit {
inline constexpr std::int32_t kCenter = 1;
inline constexpr std::int32_t kFitToScreen = 2;
inline constexpr std::int32_t kFillScreen = 3;
}  // namespace CanvasFit

// "Center_Cpp", "FitToScreen_Cpp", "FillScreen_Cpp" with their ids, labels by lookup.
platform::PopupMenuEntries CanvasFitMenuEntries(const std::function<std::u16string(const char*)>& label);
// "MaximumSize_Cpp", "DefaultSize_Cpp", "MinimumSize_Cpp" (ids 1, 2, 3), the sizes' order.
platform::PopupMenuEntries ColorPickerSizeMenuEntries(
    const std::function<std::u16string(const char*)>& label);

namespace ColorPickerSize {
inline constexpr std::int32_t kMaximum = 1;
inline constexpr std::int32_t kDefault = 2;
inline constexpr std::int32_t kMinimum = 3;
inline constexpr float kDefaultMm = 26.0f;
inline constexpr float kMaximumMm = 101.5f;
}  // namespace ColorPickerSize

// The canvas-origin menu: whether the dial zooms and turns the page about the
// pen or about the user-placed origin, the origin back to the page's centre,
// and its marker shown or hidden. Labels by lookup.
namespace CanvasOrigin {
inline constexpr std::int32_t kFocusOnPen = 1;
inline constexpr std::int32_t kFocusOnUserPlacedOrigin = 2;
inline constexpr std::int32_t kResetUserPlacedOrigin = 3;
inline constexpr std::int32_t kShowUserPlacedOrigin = 4;
inline constexpr std::int32_t kHideUserPlacedOrigin = 5;
}  // namespace CanvasOrigin

// Focused on the pen: only "FocusOnUserPlacedOrigin_Cpp". Otherwise
// "FocusOnStylus_Cpp", "ResetUserPlacedOrigin_Cpp" and, as the marker shows
// now, "HideUserPlacedOrigin_Cpp" or "ShowUserPlacedOrigin_Cpp".
platform::PopupMenuEntries CanvasOriginMenuEntries(bool focusOnPen, bool originShown,
                                                   const std::function<std::u16string(const char*)>& label);

// The colour picker's size in millimetres for a size id at the display's
// logical DPI: the maximum is 900 pixels (at most 101.5 mm), the default
// 26 mm, the minimum 200 pixels but never more than half the default, so the
// three stay in size order at any DPI. None for any other id.
std::optional<float> ColorPickerSizeForCommand(std::int32_t id, double dpi);

}  // namespace tamborelle
