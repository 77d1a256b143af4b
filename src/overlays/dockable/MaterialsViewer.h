// MaterialsViewer: what the colour wells, the paper swatch and the materials
// icons (undo, redo, the popup toggles) ask of and do to the journal viewer.
// The engine's JournalViewerMaterialsLink implements it; tests record
// through a double. Interface thread, except CanUndo, CanRedo and the shown
// states, which the render thread reads while a palette is painted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class ColorPalette;
class TexturePalette;

class MaterialsViewer {
  public:
    virtual ~MaterialsViewer() = default;

    virtual std::shared_ptr<ColorPalette> Colors() const = 0;
    virtual std::shared_ptr<TexturePalette> Papers() const = 0;

    // A tool interaction is in progress, or a tool holds the input.
    virtual bool IsToolBusy() const = 0;
    virtual bool IsToolHoldingInput() const = 0;
    // A well became current: the journal is marked modified and, with the
    // eraser current and no tool busy, the last paint tool comes back.
    virtual void WellSelected() = 0;
    virtual void FillCurrentLayerWithCurrentColor() = 0;
    // The colour editor popup at a window point (DIPs).
    virtual void ShowColorEditor(const DoublePoint& at) = 0;
    // The current tool's answer whether its preset paints with the paper;
    // none without a current tool.
    virtual std::optional<bool> CurrentToolUsesPaper() const = 0;
    // The paper editor for the tool's own paper (when the tool paints with
    // one) or for page paper 1 or 2, at a window point (DIPs).
    virtual void ShowToolPaperEditor(const DoublePoint& at) = 0;
    virtual void ShowPagePaperEditor(int textureType, const DoublePoint& at) = 0;
    // The tap's haptic tick (when the preference allows it) and the pen's stop.
    virtual void PlayTapHaptic(std::uint32_t pointerId) = 0;

    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual bool IsCurrentPageEditable() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Page editing with its editing bar hidden and not sliding.
    virtual bool EditingBarHiddenInPageEditing() const = 0;

    virtual bool StrokePreviewShown() const = 0;
    // Hides the stroke preview when it is up, else shows it.
    virtual void ToggleStrokePreview() = 0;
    virtual bool ColorSwatchPopupShown() const = 0;
    virtual void ToggleColorSwatchPopup() = 0;
    virtual bool ColorPickerShown() const = 0;
    virtual void ToggleColorPicker() = 0;
};

}  // namespace tamborelle
