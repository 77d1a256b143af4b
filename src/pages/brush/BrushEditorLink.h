// What the brush editor needs of the program, read anew at every use: the
// current brush tool's preset and type, the viewer's texture palette, the
// stroke preview's style, the tool's preset list and the preset files. An
// empty member is a part of the program that is not there: the editor
// disables what would call it. Interface thread.
#pragma once

#include <functional>
#include <memory>

#include "pages/brush/BrushControlLink.h"

namespace tamborelle {
class TexturePalette;
}

namespace tamborelle::pages {

struct BrushEditorLink {
    // The edited preset and the notice after a change (the hosted controls share it).
    BrushControlLink control;
    // The current paint tool's type number (0 eraser ... 7 chalk, 13 blender).
    std::function<int()> toolType;
    // The viewer's texture palette; slot 0 holds the current preset's paper.
    std::function<std::shared_ptr<TexturePalette>()> texturePalette;
    // After a pick from the paper list.
    std::function<void()> paperParamsChanged;
    // The stroke preview's background style, 0 to 3.
    std::function<int()> previewStyle;
    std::function<void(int)> setPreviewStyle;
    // The current tool's preset list.
    std::function<bool()> canAddPreset;
    std::function<bool()> canDeletePreset;
    std::function<void()> addPreset;
    std::function<void()> deletePreset;
    // Writes presets to a file the user picks: the current preset, the tool's or every tool's.
    std::function<void(bool currentToolOnly, bool currentPresetOnly)> exportPresets;
    // Reads a preset archive the user picks; kind 1 appends, kind 2 replaces.
    std::function<void(int kind)> importPresets;
    // The window's height in the editor's units.
    std::function<double()> windowHeight;
};

}  // namespace tamborelle::pages
