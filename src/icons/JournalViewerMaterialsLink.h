// JournalViewerMaterialsLink: the colour wells', paper swatch's and materials
// icons' MaterialsViewer over the running journal viewer. The colour picker
// and the colour-swatch page are shown and hidden through the overlays and
// popups that exist; the tap haptic goes through the palettes' link.
#pragma once

#include "icons/JournalViewerPaletteLink.h"
#include "overlays/dockable/MaterialsViewer.h"

namespace tamborelle {

class JournalViewer;

class JournalViewerMaterialsLink final : public MaterialsViewer {
  public:
    // The viewer outlives its palettes, and so this link.
    explicit JournalViewerMaterialsLink(JournalViewer& viewer) : viewer_(viewer), palettes_(viewer) {}

    std::shared_ptr<ColorPalette> Colors() const override;
    std::shared_ptr<TexturePalette> Papers() const override;
    bool IsToolBusy() const override;
    bool IsToolHoldingInput() const override;
    void WellSelected() override;
    void FillCurrentLayerWithCurrentColor() override;
    void ShowColorEditor(const DoublePoint& at) override;
    std::optional<bool> CurrentToolUsesPaper() const override;
    void ShowToolPaperEditor(const DoublePoint& at) override;
    void ShowPagePaperEditor(int textureType, const DoublePoint& at) override;
    void PlayTapHaptic(std::uint32_t pointerId) override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool IsCurrentPageEditable() const override;
    void Undo() override;
    void Redo() override;
    bool EditingBarHiddenInPageEditing() const override;
    bool StrokePreviewShown() const override;
    void ToggleStrokePreview() override;
    bool ColorSwatchPopupShown() const override { return false; }
    void ToggleColorSwatchPopup() override;
    bool ColorPickerShown() const override;
    void ToggleColorPicker() override;

  private:
    JournalViewer& viewer_;
    mutable JournalViewerPaletteLink palettes_;
};

}  // namespace tamborelle
