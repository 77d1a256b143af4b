// What spoken commands act on in the running program: the published Gopher's
// forwarders and its viewer, the main page's popups, the bridges, the layers of
// the viewer's current page and its overlay records. Interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "speech/SpokenCommandTarget.h"

namespace tamborelle {

class MainPage;
class JournalViewer;
class JournalViewerGopher;
namespace pages {
class LayersEditorPopup;
}

class SpeechCommandTarget final : public SpokenCommandTarget {
  public:
    // editor: the layers editor of the main page's host (may be null); feedback: where confirmations go.
    SpeechCommandTarget(MainPage& page, pages::LayersEditorPopup* editor,
                        std::function<void(const std::u16string&)> feedback);

    std::uint32_t GetViewMode() override;
    void UpdateVisualAudioFeedbackString(const std::u16string& text) override;

    void ShowPageTurning() override;
    void SelectNextJournal() override;
    void SelectPreviousJournal() override;
    void RequestNewJournal() override;
    void ShowDeleteMessageDialog() override;
    void ShowInfoJournalPopup() override;
    void ShowInfoPagePopup() override;
    void EnterPageEditing() override;
    void EnterPageEditingLocked() override;
    void ShowJournalPicking() override;
    void TurnToNextPage() override;
    void TurnToPreviousPage() override;
    void AddPageInPagesView() override;
    void ShowJournalsView() override;
    bool IsAppBarVisible() override;
    void ShowChrome() override;
    void HideChrome() override;

    void ShowHelpPopup() override;
    void RequestExportCurrentItem() override;
    void RequestImportImageAsLayer() override;
    void CopyPageToClipboard() override;
    void PasteFromClipboard() override;
    bool CopySelectionToClipboard() override;
    void DeleteSelectionContents() override;
    bool IsSelectionControlsPopupOpen() override;
    void UpdateSelectionButtonStates() override;
    void ShowSystemShareUI() override;

    void ToggleColorPicker() override;
    void ToggleColorSwatchPopup() override;
    bool CanAddLayer() override;
    void AddLayer() override;
    void DuplicateLayer() override;
    bool CanDeleteLayer() override;
    void DeleteLayer() override;
    bool CanMergeLayerUp() override;
    void MergeLayerUp() override;
    bool CanMergeLayerDown() override;
    void MergeLayerDown() override;
    bool CanMergeAllVisibleLayers() override;
    void MergeAllVisibleLayers() override;
    void IncrementSelectedLayer() override;
    void DecrementSelectedLayer() override;
    void SelectTopLayer() override;
    void SelectBottomLayer() override;
    std::optional<std::uint32_t> GetCurrentToolType() override;
    void SetCurrentTool(std::uint32_t toolType) override;
    void ShowTransformControls() override;
    void ShowSelectionControlsPopup() override;
    void RefreshEditingBar() override;
    void SetCurrentColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;

    bool IsTransformFlippedVertically() override;
    void SetTransformFlipVertical(bool flipped) override;
    bool IsTransformFlippedHorizontally() override;
    void SetTransformFlipHorizontal(bool flipped) override;
    double GetTransformRotationAngle() override;
    void SetTransformRotationAngle(double degrees) override;
    void MoveTransformBy(float dx, float dy) override;
    void ApplyTransformOverlays() override;
    void RefreshTransformControls() override;

    void ToggleFullScreenMode() override;
    void UsePanTool() override;
    void UseZoomTool() override;
    void UseCanvasRotateTool() override;
    void UseDropperTool() override;
    float GetWindowWidth() override;
    float GetWindowHeight() override;
    void ZoomBy(float factor, double x, double y) override;
    void ZoomTo(float scale) override;
    void FitToScreen() override;
    void SelectAll() override;
    void Deselect() override;
    void InvertSelection() override;
    void FillCurrentLayer() override;
    void ClearCurrentLayer() override;
    void ToggleMirrorView() override;
    void ToggleXRay() override;
    void ToggleGrayscale() override;
    void RefreshViewFilterControls() override;
    void StopListening() override;
    void ShowKeyboardShortcutsPopup() override;
    bool CanUndo() override;
    bool CanRedo() override;
    void Undo() override;
    void Redo() override;
    bool IsLayersPopupOpen() override;
    void CloseLayersPopup() override;
    void SaveCurrentPage() override;
    bool PrepareForLayersEditor() override;
    void ShowLayersEditorPopup() override;
    void HideXAMLUI() override;
    void DismissTransientUI() override;
    void ShowStrokePreviewPopup() override;
    void AdjustTipRadius(float delta) override;
    void AdjustTipFeather(float delta) override;

    bool IsMaskActive() override;
    bool IsStencilActive() override;
    bool IsSymmetryActive() override;
    bool IsUserGridVisible() override;
    void ShowMaskOverlay(bool shown) override;
    void ShowStencilOverlay(bool shown) override;
    void ShowSymmetryOverlay(bool shown) override;
    void SetUserGridVisible(bool visible) override;
    void SetMaskShape(std::int32_t kind) override;
    void SetStencilShape(std::int32_t kind) override;
    void RefreshMaskControls() override;
    void RefreshStencilControls() override;
    void RefreshSymmetryControls() override;
    void RefreshGridControls() override;
    void ToggleMaskLock() override;
    void ToggleStencilLock() override;
    void ToggleSymmetryLock() override;
    void ToggleSymmetryClip() override;
    void RefreshMaskControlsOverlay() override;
    void NotifyMaskSettingsChanged() override;
    void NotifyStencilSettingsChanged() override;
    void NotifySymmetrySettingsChanged() override;

    std::optional<std::pair<std::uint32_t, std::uint32_t>> GetPageSize() override;
    std::optional<FrisketParams> GetPageFrisketParams() override;
    void SetPageFrisketParams(const FrisketParams& params) override;
    std::optional<StencilParams> GetPageStencilParams() override;
    void SetPageStencilParams(const StencilParams& params) override;
    std::optional<SymmetryParams> GetPageSymmetryParams() override;
    void SetPageSymmetryParams(const SymmetryParams& params) override;
    void SetCurrentLayerBlendMode(std::uint32_t mode) override;

  private:
    std::shared_ptr<JournalViewerGopher> Gopher() const;
    // body(JournalViewerGopher&) when there is a published Gopher.
    template <class Body>
    void OnGopher(Body&& body);
    // body(JournalViewer&) when there is a viewer.
    template <class Body>
    void WithViewer(Body&& body);
    // The layers editor while it shows (its list must follow what the command does).
    pages::LayersEditorPopup* ShownEditor() const;
    // A layer command on the current page without the editor.
    enum class LayerStep { Add, Duplicate, Delete, MergeUp, MergeDown, MergeVisible };
    bool CanDoLayerStep(LayerStep step);
    void DoLayerStep(LayerStep step);
    // The next visible layer from the current one (step -1: towards the top), or the end one (from the other
    // end).
    void SelectVisibleLayer(int step, bool fromEnd);

    MainPage& page_;
    pages::LayersEditorPopup* editor_;
    std::function<void(const std::u16string&)> feedback_;
};

}  // namespace tamborelle

namespace tamborelle {

class ShellState;

// The main page's spoken commands act on the program; their confirmations
// show in the window's notice strip and on stderr ("spoken: <text>").
void InstallSpokenCommands(MainPage& page, pages::LayersEditorPopup* editor, ShellState& shell);

// The test socket's "speech <confidence> KEY=value;KEY..." line: the result
// interpreted at once on the interface thread. "ok <key that acted>", "ok none",
// or "error <reason>"; nothing for another line.
std::optional<std::string> AnswerSpeechTestLine(std::string_view line);

}  // namespace tamborelle
