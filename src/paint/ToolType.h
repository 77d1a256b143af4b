// The numbering of tool kinds, and the positions of the tool state's list.
#pragma once

#include <cstdint>

namespace tamborelle {

// The range checks below rely on this order: a value placed between Lasso and EllipticalMarquee
// becomes a selection tool, and one up to Chalk a brush tool.
enum class ToolType : std::uint32_t {
    Eraser = 0,
    Brush = 1,
    Airbrush = 2,
    Pencil = 3,
    Marker = 4,
    Pen = 5,
    Nib = 6,
    Chalk = 7,
    // 8 is reported by no tool.
    Pan = 9,
    Zoom = 10,
    Dropper = 11,
    Transform = 12,
    Blender = 13,
    Bucket = 14,
    CanvasRotate = 15,
    MagicEraser = 16,
    Lasso = 17,
    PolyLasso = 18,
    MagicWand = 19,
    Marquee = 20,
    EllipticalMarquee = 21,
    // Lies outside the ranges tested below, so it is neither a brush, a selection nor a navigation
    // tool.
    None = 88,  // the tool state holds no tools
};

constexpr std::uint32_t ToIndex(ToolType type) {
    return static_cast<std::uint32_t>(type);
}

// Covers 0 to 7 and 13. The index is unsigned, so no lower bound is needed, and the eraser counts
// as a brush tool.
constexpr bool IsBrushToolType(ToolType type) {
    return ToIndex(type) <= ToIndex(ToolType::Chalk) || type == ToolType::Blender;
}

// Covers 17 to 21; MagicEraser, at 16, stays out.
constexpr bool IsSelectionToolType(ToolType type) {
    return ToIndex(type) >= ToIndex(ToolType::Lasso) && ToIndex(type) <= ToIndex(ToolType::EllipticalMarquee);
}

// Compared one by one because the values 9, 10 and 15 are not contiguous.
constexpr bool IsNavigationToolType(ToolType type) {
    return type == ToolType::Pan || type == ToolType::Zoom || type == ToolType::CanvasRotate;
}

// The tool state's list: positions equal the types except at 8 to 10, which
// hold pan, zoom and the dropper; 11 holds the dropper again.
namespace ToolPosition {
inline constexpr std::uint32_t kEraser = 0;
inline constexpr std::uint32_t kBrush = 1;
// One less than the type's own value, 9, so a position must go through kTypeAt and not be cast to
// a ToolType.
inline constexpr std::uint32_t kPan = 8;
inline constexpr std::uint32_t kZoom = 9;
inline constexpr std::uint32_t kDropper = 10;
inline constexpr std::uint32_t kDropperAgain = 11;
inline constexpr std::uint32_t kTransform = 12;
inline constexpr std::uint32_t kBlender = 13;
inline constexpr std::uint32_t kBucket = 14;
inline constexpr std::uint32_t kCanvasRotate = 15;
inline constexpr std::uint32_t kMagicEraser = 16;
inline constexpr std::uint32_t kLasso = 17;
inline constexpr std::uint32_t kPolyLasso = 18;
inline constexpr std::uint32_t kMagicWand = 19;
inline constexpr std::uint32_t kMarquee = 20;
inline constexpr std::uint32_t kEllipticalMarquee = 21;
inline constexpr std::uint32_t kCount = 22;

// Must stay in step with the constants above: position 9 gives Zoom, whose type is 10, and
// positions 10 and 11 both give Dropper. An entry too many does not compile, but a missing one
// would silently become value 0, Eraser.
inline constexpr ToolType kTypeAt[kCount] = {ToolType::Eraser,      ToolType::Brush,
                                             ToolType::Airbrush,    ToolType::Pencil,
                                             ToolType::Marker,      ToolType::Pen,
                                             ToolType::Nib,         ToolType::Chalk,
                                             ToolType::Pan,         ToolType::Zoom,
                                             ToolType::Dropper,     ToolType::Dropper,
                                             ToolType::Transform,   ToolType::Blender,
                                             ToolType::Bucket,      ToolType::CanvasRotate,
                                             ToolType::MagicEraser, ToolType::Lasso,
                                             ToolType::PolyLasso,   ToolType::MagicWand,
                                             ToolType::Marquee,     ToolType::EllipticalMarquee};

// True for positions 0 to 7 and 13. The bound is tested first, so a position of 22 or more gives
// false without reading past the table.
constexpr bool IsPaintPosition(std::uint32_t position) {
    return position < kCount && IsBrushToolType(kTypeAt[position]);
}
// True for positions 17 to 21, with the same bound test before the lookup.
constexpr bool IsSelectionPosition(std::uint32_t position) {
    return position < kCount && IsSelectionToolType(kTypeAt[position]);
}
}  // namespace ToolPosition

}  // namespace tamborelle
