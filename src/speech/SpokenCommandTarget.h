// What the spoken commands act on: the viewer (through the Gopher's
// forwarders), the main page's popups, the bridges, the layers of the current
// page and its overlay records. The program's implementation lives with the
// main page; the tests record the calls. Every member runs on the interface
// thread; none needs a viewer to exist (without one it does nothing and a
// query answers false, 0 or nothing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/StencilParams.h"
#include "core/SymmetryParams.h"
#include "layers/FrisketParams.h"

namespace tamborelle {

class SpokenCommandTarget {
  public:
    virtual ~SpokenCommandTarget() = default;

    // The viewer's view mode: 0 journals, 1 zooming between them, 2 pages, 4 page editing.
    virtual std::uint32_t GetViewMode() = 0;
    // The confirmation shown for a command.
    virtual void UpdateVisualAudioFeedbackString(const std::u16string& text) = 0;

    // ---- Journals and pages views ----
    // Completes a running animation first.
    virtual void ShowPageTurning() = 0;
    virtual void SelectNextJournal() = 0;
    virtual void SelectPreviousJournal() = 0;
    virtual void RequestNewJournal() = 0;
    // The delete confirmation for the current journal or page (by the view mode when asked).
    virtual void ShowDeleteMessageDialog() = 0;
    virtual void ShowInfoJournalPopup() = 0;
    virtual void ShowInfoPagePopup() = 0;
    virtual void EnterPageEditing() = 0;
    virtual void EnterPageEditingLocked() = 0;
    virtual void ShowJournalPicking() = 0;
    virtual void TurnToNextPage() = 0;
    virtual void TurnToPreviousPage() = 0;
    virtual void AddPageInPagesView() = 0;
    virtual void ShowJournalsView() = 0;
    virtual bool IsAppBarVisible() = 0;
    virtual void ShowChrome() = 0;
    virtual void HideChrome() = 0;

    // ---- Common ----
    virtual void ShowHelpPopup() = 0;
    virtual void RequestExportCurrentItem() = 0;
    virtual void RequestImportImageAsLayer() = 0;
    virtual void CopyPageToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
    // The selected area of the current layer on the clipboard; false when nothing was copied.
    virtual bool CopySelectionToClipboard() = 0;
    virtual void DeleteSelectionContents() = 0;
    virtual bool IsSelectionControlsPopupOpen() = 0;
    virtual void UpdateSelectionButtonStates() = 0;
    virtual void ShowSystemShareUI() = 0;

    // ---- Colour, layers and tools ----
    virtual void ToggleColorPicker() = 0;
    virtual void ToggleColorSwatchPopup() = 0;
    // The layers of the current page, whether or not the layers editor was ever shown.
    virtual bool CanAddLayer() = 0;
    virtual void AddLayer() = 0;
    virtual void DuplicateLayer() = 0;
    virtual bool CanDeleteLayer() = 0;
    virtual void DeleteLayer() = 0;
    virtual bool CanMergeLayerUp() = 0;
    virtual void MergeLayerUp() = 0;
    virtual bool CanMergeLayerDown() = 0;
    virtual void MergeLayerDown() = 0;
    virtual bool CanMergeAllVisibleLayers() = 0;
    virtual void MergeAllVisibleLayers() = 0;
    virtual void IncrementSelectedLayer() = 0;
    virtual void DecrementSelectedLayer() = 0;
    virtual void SelectTopLayer() = 0;
    virtual void SelectBottomLayer() = 0;
    // The current tool's ToolType; nothing without a tool.
    virtual std::optional<std::uint32_t> GetCurrentToolType() = 0;
    virtual void SetCurrentTool(std::uint32_t toolType) = 0;
    virtual void ShowTransformControls() = 0;
    virtual void ShowSelectionControlsPopup() = 0;
    virtual void RefreshEditingBar() = 0;
    // The colour picker takes the colour and with it the current colour changes.
    virtual void SetCurrentColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;

    // ---- Transform (of the current transform tool) ----
    virtual bool IsTransformFlippedVertically() = 0;
    virtual void SetTransformFlipVertical(bool flipped) = 0;
    virtual bool IsTransformFlippedHorizontally() = 0;
    virtual void SetTransformFlipHorizontal(bool flipped) = 0;
    virtual double GetTransformRotationAngle() = 0;
    // Normalised to [0, 360).
    virtual void SetTransformRotationAngle(double degrees) = 0;
    // Page pixels; up and left subtract, down and right add.
    virtual void MoveTransformBy(float dx, float dy) = 0;
    virtual void ApplyTransformOverlays() = 0;
    virtual void RefreshTransformControls() = 0;

    // ---- View, temporary tools, selection ----
    virtual void ToggleFullScreenMode() = 0;
    virtual void UsePanTool() = 0;
    virtual void UseZoomTool() = 0;
    virtual void UseCanvasRotateTool() = 0;
    virtual void UseDropperTool() = 0;
    virtual float GetWindowWidth() = 0;
    virtual float GetWindowHeight() = 0;
    // The main canvas view's scale times factor about (x, y) in window DIPs.
    virtual void ZoomBy(float factor, double x, double y) = 0;
    virtual void ZoomTo(float scale) = 0;
    virtual void FitToScreen() = 0;
    virtual void SelectAll() = 0;
    virtual void Deselect() = 0;
    virtual void InvertSelection() = 0;
    virtual void FillCurrentLayer() = 0;
    virtual void ClearCurrentLayer() = 0;
    virtual void ToggleMirrorView() = 0;
    virtual void ToggleXRay() = 0;
    virtual void ToggleGrayscale() = 0;
    virtual void RefreshViewFilterControls() = 0;
    // The RecognizeSpeech preference off, then the recognition stopped.
    virtual void StopListening() = 0;
    virtual void ShowKeyboardShortcutsPopup() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool IsLayersPopupOpen() = 0;
    virtual void CloseLayersPopup() = 0;
    virtual void SaveCurrentPage() = 0;
    virtual bool PrepareForLayersEditor() = 0;
    virtual void ShowLayersEditorPopup() = 0;
    virtual void HideXAMLUI() = 0;
    virtual void DismissTransientUI() = 0;
    virtual void ShowStrokePreviewPopup() = 0;
    virtual void AdjustTipRadius(float delta) = 0;
    virtual void AdjustTipFeather(float delta) = 0;

    // ---- Overlays of page editing ----
    virtual bool IsMaskActive() = 0;
    virtual bool IsStencilActive() = 0;
    virtual bool IsSymmetryActive() = 0;
    virtual bool IsUserGridVisible() = 0;
    virtual void ShowMaskOverlay(bool shown) = 0;
    virtual void ShowStencilOverlay(bool shown) = 0;
    virtual void ShowSymmetryOverlay(bool shown) = 0;
    virtual void SetUserGridVisible(bool visible) = 0;
    virtual void SetMaskShape(std::int32_t kind) = 0;
    virtual void SetStencilShape(std::int32_t kind) = 0;
    virtual void RefreshMaskControls() = 0;
    virtual void RefreshStencilControls() = 0;
    virtual void RefreshSymmetryControls() = 0;
    virtual void RefreshGridControls() = 0;
    virtual void ToggleMaskLock() = 0;
    virtual void ToggleStencilLock() = 0;
    virtual void ToggleSymmetryLock() = 0;
    virtual void ToggleSymmetryClip() = 0;
    virtual void RefreshMaskControlsOverlay() = 0;
    virtual void NotifyMaskSettingsChanged() = 0;
    virtual void NotifyStencilSettingsChanged() = 0;
    virtual void NotifySymmetrySettingsChanged() = 0;

    // ---- The current page's records (nothing, and no store, without a current page) ----
    // Width and height in pixels of the current journal's pages.
    virtual std::optional<std::pair<std::uint32_t, std::uint32_t>> GetPageSize() = 0;
    virtual std::optional<FrisketParams> GetPageFrisketParams() = 0;
    virtual void SetPageFrisketParams(const FrisketParams& params) = 0;
    virtual std::optional<StencilParams> GetPageStencilParams() = 0;
    virtual void SetPageStencilParams(const StencilParams& params) = 0;
    virtual std::optional<SymmetryParams> GetPageSymmetryParams() = 0;
    virtual void SetPageSymmetryParams(const SymmetryParams& params) = 0;
    // The blend mode of the current page's current layer (on a ready, idle page).
    virtual void SetCurrentLayerBlendMode(std::uint32_t mode) = 0;
};

}  // namespace tamborelle
