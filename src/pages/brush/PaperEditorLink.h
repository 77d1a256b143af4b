// What the paper texture editor needs of the program: the current brush
// preset, the viewer's texture palette, the current tool taking its preset
// again, the brush and paper notices, the on-canvas paper overlay's
// visibility, the paper commands (import, export, delete) and the question
// asked before a deletion. Interface thread; an empty member is a missing
// part of the program, and what needs it is skipped.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/system/Uuid.h"

namespace tamborelle {
class PaintSpec;
class TexturePalette;
}  // namespace tamborelle

namespace tamborelle::pages {

struct PaperEditorLink {
    // The current brush tool's current preset (the one the stroke preview shows); null without one.
    std::function<std::shared_ptr<PaintSpec>()> currentPreset;
    std::function<std::shared_ptr<TexturePalette>()> palette;
    // The current tool takes its current preset again (after the preset's paper changed).
    std::function<void()> reselectPreset;
    std::function<void()> brushParamsChanged;
    std::function<void()> paperParamsChanged;
    // The first canvas view's paper overlay shown; empty without one.
    std::function<std::optional<bool>()> paperOverlayVisible;
    std::function<void(bool visible)> showPaperOverlay;
    std::function<void()> redraw;
    std::function<void()> importPapers;
    std::function<void()> exportPapers;
    // Asks the question with a Delete and a Cancel answer; yes runs on Delete.
    std::function<void(const QString& question, std::function<void()> yes)> confirm;
    // Deletes a paper the user imported (the palette's entries that use it go back to the default).
    std::function<void(const Uuid& paper)> deletePaper;
};

}  // namespace tamborelle::pages
