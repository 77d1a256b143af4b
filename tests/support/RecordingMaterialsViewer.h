// A MaterialsViewer double over real colour and texture palettes: it records
// what the wells, the paper swatch and the materials icons ask of the viewer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brushes/TexturePalette.h"
#include "core/color/ColorPalette.h"
#include "overlays/dockable/MaterialsViewer.h"

namespace tamborelle::test {

// Answers state queries from public fields that a test sets beforehand, and logs requested actions
// as short strings in calls, in order of arrival, so one comparison checks both what was asked and
// in which sequence. The stroke preview and colour picker toggles flip their field instead and
// leave no entry. Undo and redo are logged whatever canUndo and canRedo say.
class RecordingMaterialsViewer final : public MaterialsViewer {
  public:
    std::shared_ptr<ColorPalette> Colors() const override { return colors; }
    std::shared_ptr<TexturePalette> Papers() const override { return papers; }
    bool IsToolBusy() const override { return busy; }
    bool IsToolHoldingInput() const override { return false; }
    void WellSelected() override { calls.push_back("selected"); }
    void FillCurrentLayerWithCurrentColor() override { calls.push_back("fill"); }
    void ShowColorEditor(const DoublePoint& at) override {
        calls.push_back("editor");
        // Shared by the three editor requests, so it holds the position of the latest one only;
        // the last editor entry in calls tells which that was.
        shownAt = at;
    }
    std::optional<bool> CurrentToolUsesPaper() const override { return toolUsesPaper; }
    void ShowToolPaperEditor(const DoublePoint& at) override {
        calls.push_back("tool paper");
        shownAt = at;
    }
    void ShowPagePaperEditor(int type, const DoublePoint& at) override {
        // The type becomes part of the entry: type 2 is logged as "page paper 2".
        calls.push_back("page paper " + std::to_string(type));
        shownAt = at;
    }
    // The argument is dropped, so a test can check how many taps were played but not their values.
    void PlayTapHaptic(std::uint32_t) override { ++haptics; }
    bool CanUndo() const override { return canUndo; }
    bool CanRedo() const override { return canRedo; }
    bool EditingBarHiddenInPageEditing() const override { return editingBarHidden; }
    bool IsCurrentPageEditable() const override { return editable; }
    void Undo() override { calls.push_back("undo"); }
    void Redo() override { calls.push_back("redo"); }
    bool StrokePreviewShown() const override { return strokePreview; }
    void ToggleStrokePreview() override { strokePreview = !strokePreview; }
    bool ColorSwatchPopupShown() const override { return false; }
    // Logged rather than flipped: ColorSwatchPopupShown stays false, and a second toggle adds a
    // second "swatches".
    void ToggleColorSwatchPopup() override { calls.push_back("swatches"); }
    bool ColorPickerShown() const override { return picker; }
    void ToggleColorPicker() override { picker = !picker; }

    // Colors() hands out this same object, so changes made through the field reach the code under
    // test.
    std::shared_ptr<ColorPalette> colors = ColorPalette::Create();
    std::shared_ptr<TexturePalette> papers = TexturePalette::Create();
    bool busy = false;
    std::optional<bool> toolUsesPaper = true;
    bool canUndo = false;
    bool canRedo = false;
    bool editingBarHidden = false;
    bool editable = true;
    bool strokePreview = false;
    bool picker = false;
    std::vector<std::string> calls;
    DoublePoint shownAt;
    int haptics = 0;
};

}  // namespace tamborelle::test
