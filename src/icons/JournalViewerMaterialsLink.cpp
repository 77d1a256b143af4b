/*
 * Turns the questions and commands of the colour wells, the paper swatch and the materials icons
 * into calls on the journal viewer, mostly one to one. The stroke preview and the colour picker
 * are toggled from their overlay's own visibility, so no second flag has to be kept in step, and
 * each toggle that takes effect asks for a redraw. Picking a well does more than its name says,
 * since it can also change the current tool.
 */
#include "icons/JournalViewerMaterialsLink.h"

#include "engine/JournalViewer.h"
#include "icons/JournalPaletteIcons.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

std::shared_ptr<ColorPalette> JournalViewerMaterialsLink::Colors() const {
    return viewer_.Colors();
}

std::shared_ptr<TexturePalette> JournalViewerMaterialsLink::Papers() const {
    return viewer_.Papers();
}

bool JournalViewerMaterialsLink::IsToolBusy() const {
    return viewer_.IsToolBusy();
}

// A busy tool is the one that holds the input here.
bool JournalViewerMaterialsLink::IsToolHoldingInput() const {
    return viewer_.IsToolBusy();
}

// Marks the journal as modified whatever tool is current, then leaves the eraser for the last
// paint tool, so that the picked well can be painted with at once. Other tools stay current.
void JournalViewerMaterialsLink::WellSelected() {
    viewer_.MarkCurrentJournalModified();
    ToolStateBroker& tools = viewer_.Tools();
    const auto tool = tools.GetCurrentTool();
    // A busy eraser stays current, so the tool is not swapped in the middle of its work.
    if (tool && tool->GetToolType() == ToolType::Eraser && !viewer_.IsToolBusy()) {
        tools.SetCurrentTool(tools.LastPaintTool(), true, true);
    }
}

void JournalViewerMaterialsLink::FillCurrentLayerWithCurrentColor() {
    viewer_.FillCurrentLayerWithCurrentColor();
}

void JournalViewerMaterialsLink::ShowColorEditor(const DoublePoint& at) {
    if (viewer_.Shell()) {
        viewer_.Shell()->ShowColorEditorPopup(static_cast<float>(at.x), static_cast<float>(at.y));
    }
}

// Three answers: empty without a current tool, true for a paint tool that uses the paper texture,
// false for any other tool.
std::optional<bool> JournalViewerMaterialsLink::CurrentToolUsesPaper() const {
    const auto tool = viewer_.Tools().GetCurrentTool();
    if (!tool) {
        return std::nullopt;
    }
    return tool->IsPaintTool() && tool->UsesPaperTexture();
}

void JournalViewerMaterialsLink::ShowToolPaperEditor(const DoublePoint& at) {
    viewer_.ShowPaperEditorForTool(static_cast<float>(at.x), static_cast<float>(at.y));
}

void JournalViewerMaterialsLink::ShowPagePaperEditor(int textureType, const DoublePoint& at) {
    viewer_.ShowPaperEditor(textureType, static_cast<float>(at.x), static_cast<float>(at.y));
}

void JournalViewerMaterialsLink::PlayTapHaptic(std::uint32_t pointerId) {
    PlayIconTapHaptic(palettes_, pointerId);
}

bool JournalViewerMaterialsLink::EditingBarHiddenInPageEditing() const {
    // The editing bar comes and goes with the chrome.
    return viewer_.CurrentViewMode() == ViewMode::PageEditing && !viewer_.ChromeShown() &&
           !viewer_.ChromeSliding();
}

bool JournalViewerMaterialsLink::CanUndo() const {
    return viewer_.CanUndo();
}

bool JournalViewerMaterialsLink::CanRedo() const {
    return viewer_.CanRedo();
}

bool JournalViewerMaterialsLink::IsCurrentPageEditable() const {
    return viewer_.IsCurrentPageEditable();
}

void JournalViewerMaterialsLink::Undo() {
    viewer_.Undo();
}

void JournalViewerMaterialsLink::Redo() {
    viewer_.Redo();
}

bool JournalViewerMaterialsLink::StrokePreviewShown() const {
    const auto& popup = viewer_.OverlayOf(ViewerOverlayKind::StrokePreview);
    return popup && popup->Visible();
}

void JournalViewerMaterialsLink::ToggleStrokePreview() {
    // Null when the preview has not been made or is of another type; then nothing changes and no
    // redraw is asked for.
    auto* popup =
        dynamic_cast<StrokePreviewPopup*>(viewer_.OverlayOf(ViewerOverlayKind::StrokePreview).get());
    if (popup == nullptr) {
        return;
    }
    if (popup->Visible()) {
        popup->SetVisible(false);
    } else {
        // Opening goes through the popup's own Show(), while closing just clears its visibility.
        popup->Show();
    }
    viewer_.RequestRedraw();
}

// The colour-swatch page comes with the colour pages; until then the viewer's
// toggle (which writes nothing) is all there is.
void JournalViewerMaterialsLink::ToggleColorSwatchPopup() {
    viewer_.ToggleColorSwatchPopup();
}

bool JournalViewerMaterialsLink::ColorPickerShown() const {
    const auto& picker = viewer_.OverlayOf(ViewerOverlayKind::ColorPicker);
    return picker && picker->Visible();
}

void JournalViewerMaterialsLink::ToggleColorPicker() {
    const auto& picker = viewer_.OverlayOf(ViewerOverlayKind::ColorPicker);
    if (!picker) {
        // A missing picker leaves a line in the debug output instead of failing silently.
        platform::DebugOutput::Printf("the on-canvas colour picker is not built yet\n");
        return;
    }
    picker->SetVisible(!picker->Visible());
    viewer_.RequestRedraw();
}

}  // namespace tamborelle
