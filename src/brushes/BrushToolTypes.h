// The tool types that preset lists are grouped by.
#pragma once

#include <cstdint>

namespace tamborelle::BrushToolType {

inline constexpr std::uint32_t kEraser = 0;
inline constexpr std::uint32_t kPaintBrush = 1;
inline constexpr std::uint32_t kAirbrush = 2;
inline constexpr std::uint32_t kPencil = 3;
inline constexpr std::uint32_t kMarker = 4;
inline constexpr std::uint32_t kPen = 5;
inline constexpr std::uint32_t kNib = 6;
inline constexpr std::uint32_t kChalk = 7;
inline constexpr std::uint32_t kBlender = 13;
// The preset used for touch painting and that of the pen's eraser button.
inline constexpr std::uint32_t kTouch = 99;
inline constexpr std::uint32_t kEraserButton = 100;

// The brush tools that take imported presets.
inline constexpr bool IsBrushTool(std::uint32_t type) {
    return type <= kChalk || type == kBlender;
}

}  // namespace tamborelle::BrushToolType
