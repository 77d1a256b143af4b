// The presets every brush tool starts with: 35 presets in nine families, one
// family a brush tool type, built fresh on each call.
#pragma once

#include <memory>
#include <vector>

#include "brushes/PaintSpecPresets.h"
#include "paint/ToolType.h"

namespace tamborelle {

// The family's presets in order; empty for a type that is not a brush tool.
std::vector<std::shared_ptr<PaintSpec>> BuildBuiltInPresets(ToolType family);

// The factory preset set: one list a family in tool-list order (index 0, no
// working preset), then the touch and eraser-button lists, each holding the
// first Eraser preset as a fresh start does. Packaged as the default preset
// archive.
std::shared_ptr<PaintSpecPresets> BuildBuiltInPresetSet();

// The brush tool types in tool-list order.
inline constexpr ToolType kBrushFamilies[] = {ToolType::Eraser, ToolType::Brush,  ToolType::Airbrush,
                                              ToolType::Pencil, ToolType::Marker, ToolType::Pen,
                                              ToolType::Nib,    ToolType::Chalk,  ToolType::Blender};

}  // namespace tamborelle
