// A small model of what the spoken commands act on: it answers the queries
// from its fields, records every action (with its arguments) in order, and
// keeps the state an action changes, so that saying a command twice can be checked.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "speech/SpokenCommandTarget.h"

namespace tamborelle::test {

// Commands under test call this object as their target, and a test reads the outcome from its
// public fields. A query returns a field directly and leaves no trace in calls; an action goes
// through Record, which appends one line of text. Actions with modelled state then write the very
// field the matching query reads, so a second command meets the result of the first. The other
// actions leave text alone, and the flags around them stay as the test set them. Nothing here
// locks, so calls and checks must not overlap across threads.
class RecordingSpokenTarget final : public SpokenCommandTarget {
  public:
    // ---- What the queries answer ----
    std::uint32_t viewMode = 4;
    bool appBarVisible = true;
    bool selectionCopies = true;
    // ShowSelectionControlsPopup only records and does not set this, so a test that needs the
    // popup open sets the flag itself.
    bool selectionControlsOpen = false;
    // These five answers stay fixed until the test writes them: adding, deleting or merging layers
    // changes none of them. To exercise a refusal, clear the flag before giving the command.
    bool canAddLayer = true;
    bool canDeleteLayer = true;
    bool canMergeUp = true;
    bool canMergeDown = true;
    bool canMergeAll = true;
    // Empty stands for no current tool, a state only the test can set, since SetCurrentTool always
    // stores a value.
    std::optional<std::uint32_t> toolType = 1;
    bool flippedVertically = false;
    bool flippedHorizontally = false;
    // Degrees, kept in [0, 360) by SetTransformRotationAngle. A value the test writes here
    // directly is returned as it is, without normalising.
    double rotation = 0.0;
    float windowWidth = 1200.0f;
    float windowHeight = 800.0f;
    // No query returns this; it is for the test to read after ZoomBy and ZoomTo.
    float scale = 1.0f;
    // Undo and Redo leave both flags alone, so repeated commands keep getting the same answer.
    bool canUndo = true;
    bool canRedo = true;
    bool layersPopupOpen = false;
    bool layersEditorReady = true;
    bool maskActive = false;
    bool stencilActive = false;
    bool symmetryActive = false;
    bool gridVisible = false;
    // No page: the records are neither read nor stored.
    bool hasPage = true;
    // Handed out only while hasPage is true; changing the size does not touch the three records
    // below.
    std::pair<std::uint32_t, std::uint32_t> pageSize{2000, 1500};
    FrisketParams frisket;
    StencilParams stencil;
    SymmetryParams symmetry;

    // ---- What happened ----
    std::vector<std::string> calls;
    // Kept apart from calls, so the order of a feedback text relative to an action cannot be
    // checked from these two lists.
    std::vector<std::u16string> feedback;

    std::uint32_t GetViewMode() override { return viewMode; }
    // Stores the text whole and adds nothing to calls, so an exact comparison of calls is not
    // disturbed by feedback.
    void UpdateVisualAudioFeedbackString(const std::u16string& text) override { feedback.push_back(text); }

    // From here on, actions without arguments are recorded with empty parentheses, as in
    // "ShowPageTurning()". The text comes from the literal and not from the method, so after a
    // rename the literal and the expected strings in tests must be changed by hand.
    void ShowPageTurning() override { Record("ShowPageTurning"); }
    void SelectNextJournal() override { Record("SelectNextJournal"); }
    void SelectPreviousJournal() override { Record("SelectPreviousJournal"); }
    void RequestNewJournal() override { Record("RequestNewJournal"); }
    void ShowDeleteMessageDialog() override { Record("ShowDeleteMessageDialog"); }
    void ShowInfoJournalPopup() override { Record("ShowInfoJournalPopup"); }
    void ShowInfoPagePopup() override { Record("ShowInfoPagePopup"); }
    void EnterPageEditing() override { Record("EnterPageEditing"); }
    void EnterPageEditingLocked() override { Record("EnterPageEditingLocked"); }
    void ShowJournalPicking() override { Record("ShowJournalPicking"); }
    void TurnToNextPage() override { Record("TurnToNextPage"); }
    void TurnToPreviousPage() override { Record("TurnToPreviousPage"); }
    void AddPageInPagesView() override { Record("AddPageInPagesView"); }
    void ShowJournalsView() override { Record("ShowJournalsView"); }
    void ShowHelpPopup() override { Record("ShowHelpPopup"); }
    void RequestExportCurrentItem() override { Record("RequestExportCurrentItem"); }
    void RequestImportImageAsLayer() override { Record("RequestImportImageAsLayer"); }
    void CopyPageToClipboard() override { Record("CopyPageToClipboard"); }
    void PasteFromClipboard() override { Record("PasteFromClipboard"); }
    void DeleteSelectionContents() override { Record("DeleteSelectionContents"); }
    void UpdateSelectionButtonStates() override { Record("UpdateSelectionButtonStates"); }
    void ShowSystemShareUI() override { Record("ShowSystemShareUI"); }
    void ToggleColorPicker() override { Record("ToggleColorPicker"); }
    void ToggleColorSwatchPopup() override { Record("ToggleColorSwatchPopup"); }
    void AddLayer() override { Record("AddLayer"); }
    void DuplicateLayer() override { Record("DuplicateLayer"); }
    void DeleteLayer() override { Record("DeleteLayer"); }
    void MergeLayerUp() override { Record("MergeLayerUp"); }
    void MergeLayerDown() override { Record("MergeLayerDown"); }
    void MergeAllVisibleLayers() override { Record("MergeAllVisibleLayers"); }
    void IncrementSelectedLayer() override { Record("IncrementSelectedLayer"); }
    void DecrementSelectedLayer() override { Record("DecrementSelectedLayer"); }
    void SelectTopLayer() override { Record("SelectTopLayer"); }
    void SelectBottomLayer() override { Record("SelectBottomLayer"); }
    void ShowTransformControls() override { Record("ShowTransformControls"); }
    void ShowSelectionControlsPopup() override { Record("ShowSelectionControlsPopup"); }
    void RefreshEditingBar() override { Record("RefreshEditingBar"); }
    void ApplyTransformOverlays() override { Record("ApplyTransformOverlays"); }
    void RefreshTransformControls() override { Record("RefreshTransformControls"); }
    void ToggleFullScreenMode() override { Record("ToggleFullScreenMode"); }
    void UsePanTool() override { Record("UsePanTool"); }
    void UseZoomTool() override { Record("UseZoomTool"); }
    void UseCanvasRotateTool() override { Record("UseCanvasRotateTool"); }
    void UseDropperTool() override { Record("UseDropperTool"); }
    void FitToScreen() override { Record("FitToScreen"); }
    void SelectAll() override { Record("SelectAll"); }
    void Deselect() override { Record("Deselect"); }
    void InvertSelection() override { Record("InvertSelection"); }
    void FillCurrentLayer() override { Record("FillCurrentLayer"); }
    void ClearCurrentLayer() override { Record("ClearCurrentLayer"); }
    void ToggleMirrorView() override { Record("ToggleMirrorView"); }
    void ToggleXRay() override { Record("ToggleXRay"); }
    void ToggleGrayscale() override { Record("ToggleGrayscale"); }
    void RefreshViewFilterControls() override { Record("RefreshViewFilterControls"); }
    void StopListening() override { Record("StopListening"); }
    void ShowKeyboardShortcutsPopup() override { Record("ShowKeyboardShortcutsPopup"); }
    // Recorded even when canUndo is false: the target refuses nothing, so a missing guard in a
    // command shows up as an extra entry in calls.
    void Undo() override { Record("Undo"); }
    void Redo() override { Record("Redo"); }
    void SaveCurrentPage() override { Record("SaveCurrentPage"); }
    void ShowLayersEditorPopup() override { Record("ShowLayersEditorPopup"); }
    void HideXAMLUI() override { Record("HideXAMLUI"); }
    void DismissTransientUI() override { Record("DismissTransientUI"); }
    void ShowStrokePreviewPopup() override { Record("ShowStrokePreviewPopup"); }
    void RefreshMaskControls() override { Record("RefreshMaskControls"); }
    void RefreshStencilControls() override { Record("RefreshStencilControls"); }
    void RefreshSymmetryControls() override { Record("RefreshSymmetryControls"); }
    void RefreshGridControls() override { Record("RefreshGridControls"); }
    // The lock and clip toggles change neither the parameter records nor the active flags; saying
    // one twice just gives two equal entries.
    void ToggleMaskLock() override { Record("ToggleMaskLock"); }
    void ToggleStencilLock() override { Record("ToggleStencilLock"); }
    void ToggleSymmetryLock() override { Record("ToggleSymmetryLock"); }
    void ToggleSymmetryClip() override { Record("ToggleSymmetryClip"); }
    void RefreshMaskControlsOverlay() override { Record("RefreshMaskControlsOverlay"); }
    void NotifyMaskSettingsChanged() override { Record("NotifyMaskSettingsChanged"); }
    void NotifyStencilSettingsChanged() override { Record("NotifyStencilSettingsChanged"); }
    void NotifySymmetrySettingsChanged() override { Record("NotifySymmetrySettingsChanged"); }

    bool IsAppBarVisible() override { return appBarVisible; }
    void ShowChrome() override {
        Record("ShowChrome");
        appBarVisible = true;
    }
    void HideChrome() override {
        Record("HideChrome");
        appBarVisible = false;
    }
    // The attempt is recorded whether or not it succeeds; selectionCopies only decides the result
    // the command sees.
    bool CopySelectionToClipboard() override {
        Record("CopySelectionToClipboard");
        return selectionCopies;
    }
    bool IsSelectionControlsPopupOpen() override { return selectionControlsOpen; }
    bool CanAddLayer() override { return canAddLayer; }
    bool CanDeleteLayer() override { return canDeleteLayer; }
    bool CanMergeLayerUp() override { return canMergeUp; }
    bool CanMergeLayerDown() override { return canMergeDown; }
    bool CanMergeAllVisibleLayers() override { return canMergeAll; }
    std::optional<std::uint32_t> GetCurrentToolType() override { return toolType; }
    // The number is recorded and becomes the answer of GetCurrentToolType, so a command that
    // compares tools sees the change at once.
    void SetCurrentTool(std::uint32_t type) override {
        Record("SetCurrentTool", type);
        toolType = type;
    }
    // The casts to int matter: a stream prints std::uint8_t as a character, so red 65 would appear
    // as "A". With them, 255, 128, 0 gives "SetCurrentColor(255, 128, 0)".
    void SetCurrentColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        Record("SetCurrentColor", int{red}, int{green}, int{blue});
    }
    bool IsTransformFlippedVertically() override { return flippedVertically; }
    void SetTransformFlipVertical(bool flipped) override {
        Record("SetTransformFlipVertical", flipped);
        flippedVertically = flipped;
    }
    bool IsTransformFlippedHorizontally() override { return flippedHorizontally; }
    void SetTransformFlipHorizontal(bool flipped) override {
        Record("SetTransformFlipHorizontal", flipped);
        flippedHorizontally = flipped;
    }
    double GetTransformRotationAngle() override { return rotation; }
    // As the transform does: normalised to [0, 360).
    void SetTransformRotationAngle(double degrees) override {
        // The angle is recorded as received, before normalising, so calls shows what the command
        // asked for and rotation what came of it.
        Record("SetTransformRotationAngle", degrees);
        // The inner fmod keeps the sign of its argument, hence the added turn and the second fmod.
        // For -90: -90, then 270, then 270. For 450: 90, then 450, then 90. For -360 the sum is
        // exactly 360, which the outer fmod brings back to 0.
        rotation = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    }
    // No position is kept; the offsets can be checked only through the recorded text.
    void MoveTransformBy(float dx, float dy) override { Record("MoveTransformBy", dx, dy); }
    float GetWindowWidth() override { return windowWidth; }
    float GetWindowHeight() override { return windowHeight; }
    // Factors multiply: from 1, two calls with 1.25 leave scale at 1.5625. The point x, y is
    // recorded but moves nothing, and the scale is not limited.
    void ZoomBy(float factor, double x, double y) override {
        Record("ZoomBy", factor, x, y);
        scale *= factor;
    }
    // Replaces the scale instead of multiplying it, so repeating the same call leaves the same
    // value.
    void ZoomTo(float to) override {
        Record("ZoomTo", to);
        scale = to;
    }
    bool CanUndo() override { return canUndo; }
    bool CanRedo() override { return canRedo; }
    bool IsLayersPopupOpen() override { return layersPopupOpen; }
    // Clears the flag so that the next IsLayersPopupOpen answers false.
    void CloseLayersPopup() override {
        Record("CloseLayersPopup");
        layersPopupOpen = false;
    }
    // Answers from the field and, unlike the actions, leaves no entry in calls.
    bool PrepareForLayersEditor() override { return layersEditorReady; }
    void AdjustTipRadius(float delta) override { Record("AdjustTipRadius", delta); }
    void AdjustTipFeather(float delta) override { Record("AdjustTipFeather", delta); }
    bool IsMaskActive() override { return maskActive; }
    bool IsStencilActive() override { return stencilActive; }
    bool IsSymmetryActive() override { return symmetryActive; }
    bool IsUserGridVisible() override { return gridVisible; }
    // Showing and hiding share this entry and differ by argument, as in "ShowMaskOverlay(true)".
    // The flag follows the argument, so a repeated call does not flip it back.
    void ShowMaskOverlay(bool shown) override {
        Record("ShowMaskOverlay", shown);
        maskActive = shown;
    }
    void ShowStencilOverlay(bool shown) override {
        Record("ShowStencilOverlay", shown);
        stencilActive = shown;
    }
    void ShowSymmetryOverlay(bool shown) override {
        Record("ShowSymmetryOverlay", shown);
        symmetryActive = shown;
    }
    void SetUserGridVisible(bool visible) override {
        Record("SetUserGridVisible", visible);
        gridVisible = visible;
    }
    // Writes the same record that GetPageFrisketParams returns, so a later read, change and store
    // of the whole record keeps this kind.
    void SetMaskShape(std::int32_t kind) override {
        Record("SetMaskShape", kind);
        frisket.kind = kind;
    }
    void SetStencilShape(std::int32_t kind) override {
        Record("SetStencilShape", kind);
        stencil.Kind = kind;
    }
    // The pair is returned as a copy, or as an empty optional when hasPage is false, which callers
    // must test before use.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> GetPageSize() override {
        return hasPage ? std::optional(pageSize) : std::nullopt;
    }
    std::optional<FrisketParams> GetPageFrisketParams() override {
        return hasPage ? std::optional(frisket) : std::nullopt;
    }
    // Only the name is recorded; the values are checked through frisket. The whole record is
    // replaced, so a caller that means to change one member must start from the copy it got. The
    // setter does not consult hasPage, so a store attempted without a page is visible in calls.
    void SetPageFrisketParams(const FrisketParams& params) override {
        Record("SetPageFrisketParams");
        frisket = params;
    }
    std::optional<StencilParams> GetPageStencilParams() override {
        return hasPage ? std::optional(stencil) : std::nullopt;
    }
    void SetPageStencilParams(const StencilParams& params) override {
        Record("SetPageStencilParams");
        stencil = params;
    }
    std::optional<SymmetryParams> GetPageSymmetryParams() override {
        return hasPage ? std::optional(symmetry) : std::nullopt;
    }
    void SetPageSymmetryParams(const SymmetryParams& params) override {
        Record("SetPageSymmetryParams");
        symmetry = params;
    }
    void SetCurrentLayerBlendMode(std::uint32_t mode) override { Record("SetCurrentLayerBlendMode", mode); }

  private:
    // Arguments must be streamable, which is why the setters of whole parameter records pass just
    // a name. Numbers use the stream's default format, so 600.0 is written as "600" and long
    // fractions are cut to six significant digits; expected strings must match that.
    template <class... Args>
    void Record(const char* name, const Args&... args) {
        std::ostringstream text;
        text << name << '(';
        // Empty before the first argument and ", " after it, so no separator leads or trails. With
        // no arguments the fold below expands to nothing and this variable goes unused, hence the
        // attribute.
        [[maybe_unused]] const char* separator = "";
        ((text << separator << std::boolalpha << args, separator = ", "), ...);
        text << ')';
        calls.push_back(text.str());
    }
};

}  // namespace tamborelle::test
