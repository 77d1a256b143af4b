/*
 * Holds two constant tables of fallback answers, one for the free bridge functions and one for the
 * Gopher's forwarders, and finds rows in them by name. A bridge looks up its row on its first call
 * and keeps the reference; the call helpers then read the answer from it when the Gopher or the
 * viewer is absent. The name is the sole link between a function and its row, so the two strings
 * must stay identical. Both tables are compile-time constants, so lookups need no lock and work
 * even during static initialisation.
 */
#include "app/bridges/BridgeTable.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "paint/ToolType.h"

namespace tamborelle::bridges {

namespace {

// With this kind CallOnGopher answers from the first number when no Gopher is published, and
// CallBridge from the second when the Gopher has no viewer. The two may differ: IsLeftHanded has 0
// and 1, so as a bool it is false without a Gopher and true without a viewer. Swapping the columns
// of such a row changes behaviour without any compile error.
constexpr Guard G = Guard::Guarded;
constexpr Guard U = Guard::Unguarded;
// Rows store their answers as double whatever the bridge returns, so the enumerator is cast here
// once and RowValue casts it back to the result type. Small whole numbers survive that round trip
// exactly. GetCurrentPaintToolType uses it in its three columns, so a caller gets the same "no
// tool" answer whichever part is missing. Rows that leave out the last number get 0 for it from
// the default in BridgeRow.
constexpr double kNoTool = static_cast<double>(ToolType::None);

// name, kind, without Gopher, without viewer, without the object read.
constexpr std::array kBridgeRows = {
    // Queries of the popups' placement (the window's sides: 0 without a hub).
    BridgeRow{"GetWindowWidth", U, 0, 0, 0},
    BridgeRow{"GetWindowHeight", U, 0, 0, 0},
    BridgeRow{"IsLeftHanded", G, 0, 1},
    BridgeRow{"GetCurrentViewMode", G, 0, 0},
    // Preferences and tool-state flags.
    BridgeRow{"GetTouchCanPaintSetting", U, 1, 1},
    BridgeRow{"GetStylusCanPaintSetting", U, 1, 1},
    BridgeRow{"SetTouchCanPaintSetting", G, 0, 0},
    BridgeRow{"EnableStylusPainting", G, 0, 0},
    BridgeRow{"SetRightClickEyeDropperSetting", U, 0, 0},
    BridgeRow{"SetSingleFingerPanningSetting", G, 0, 0},
    BridgeRow{"SetDisplayToolTipsSetting", G, 0, 0},
    BridgeRow{"SetBrushCursorVisibleSetting", G, 0, 0},
    BridgeRow{"SetBrushCursorVisibleWhilePaintingSetting", G, 0, 0},
    BridgeRow{"SetBrushCursorVisibleForIntegratedStylusSetting", G, 0, 0},
    BridgeRow{"SetStrokeProximityHidesUiSetting", G, 0, 0},
    BridgeRow{"SetCanvasRotationSnappingAngleSetting", G, 0, 0},
    BridgeRow{"GetRGBZeroToTwoFiftyFiveSetting", U, 0, 0},
    BridgeRow{"SetRGBZeroToTwoFiftyFiveSetting", U, 0, 0},
    BridgeRow{"SetHapticsActiveTypeSetting", U, 0, 0},
    // Speech: not listening, paused on battery and switched off without a viewer.
    BridgeRow{"GetRecognizeSpeechSetting", U, 0, 0},
    BridgeRow{"GetRecognizeSpeechPreserveBatterySetting", U, 1, 1},
    BridgeRow{"GetDisableSpeechSetting", U, 1, 1},
    BridgeRow{"SetRecognizeSpeechSetting", U, 0, 0},
    BridgeRow{"SetRecognizeSpeechPreserveBatterySetting", U, 0, 0},
    BridgeRow{"SetDisableSpeechSetting", U, 0, 0},
    BridgeRow{"GetHoverHapticsEnabledSetting", U, 0, 0},
    BridgeRow{"SetLanguageSettingsIndexSetting", G, 0, 0},
    BridgeRow{"SetWasFullScreenSetting", G, 0, 0},
    BridgeRow{"SetDialFullScreenSetting", U, 0, 0},
    BridgeRow{"SetTransformInterpolationFilterSetting", U, 0, 0},
    BridgeRow{"SetDisplayInterpolationFilterSetting", U, 0, 0},
    BridgeRow{"SetInterfaceOptionFlags", U, 0, 0},
    BridgeRow{"IsLayersPaletteVerbose", G, 0, 0},
    BridgeRow{"SetLayersPaletteVerboseSetting", G, 0, 0},
    BridgeRow{"SetSelectionOperation", U, 0, 0},
    BridgeRow{"JournalViewerHasSelection", U, 0, 0},
    BridgeRow{"SetSmoothingSettings", G, 0, 0},
    BridgeRow{"TurnStrokeSmoothingOn", G, 0, 0},
    BridgeRow{"TurnStrokeSmoothingOff", G, 0, 0},
    BridgeRow{"SetLeashLength", G, 0, 0},
    BridgeRow{"SetControlsOverlayColor", G, 0, 0},
    BridgeRow{"SetTouchButtonSize", G, 0, 0},
    // The hub's initial scale without a hub.
    BridgeRow{"GetTouchButtonSize", U, 1.25, 1.25, 1.25},
    // Tools and the fill tools' options.
    BridgeRow{"SetCurrentTool", G, 0, 0},
    BridgeRow{"GetCurrentPaintToolType", U, kNoTool, kNoTool, kNoTool},
    BridgeRow{"GetStrokePreviewMode", G, 0, 0, 0},
    BridgeRow{"SetStrokePreviewMode", G, 0, 0},
    BridgeRow{"GetMagicEraserColorTolerance", G, 0, 1.0, 1.0},
    BridgeRow{"SetMagicEraserColorTolerance", G, 0, 0},
    BridgeRow{"GetMagicEraserAlphaTolerance", G, 0, 1.0, 1.0},
    BridgeRow{"SetMagicEraserAlphaTolerance", G, 0, 0},
    BridgeRow{"GetMagicEraserFillAmount", G, 1.0, 1.0, 1.0},
    BridgeRow{"SetMagicEraserFillAmount", G, 0, 0},
    BridgeRow{"GetMagicEraserSmoothEdges", G, 1, 1, 1},
    BridgeRow{"SetMagicEraserSmoothEdges", G, 0, 0},
    BridgeRow{"GetMagicEraserSampleAllLayers", G, 0, 0, 0},
    BridgeRow{"SetMagicEraserSampleAllLayers", G, 0, 0},
    BridgeRow{"GetMagicWandColorTolerance", G, 0.5, 0, 1.0},
    BridgeRow{"SetMagicWandColorTolerance", G, 0, 0},
    BridgeRow{"GetMagicWandAlphaTolerance", G, 0, 0, 1.0},
    BridgeRow{"SetMagicWandAlphaTolerance", G, 0, 0},
    BridgeRow{"GetMagicWandSmoothEdges", G, 1, 1, 1},
    BridgeRow{"SetMagicWandSmoothEdges", G, 0, 0},
    BridgeRow{"GetMagicWandSampleAllLayers", G, 0, 0, 0},
    BridgeRow{"SetMagicWandSampleAllLayers", G, 0, 0},
    BridgeRow{"GetBucketColorTolerance", G, 0, 0.1, 1.0},
    BridgeRow{"SetBucketColorTolerance", G, 0, 0},
    BridgeRow{"GetBucketAlphaTolerance", G, 0, 1.0, 1.0},
    BridgeRow{"SetBucketAlphaTolerance", G, 0, 0},
    BridgeRow{"GetBucketFillAmount", G, 1.0, 1.0, 1.0},
    BridgeRow{"SetBucketFillAmount", G, 0, 0},
    BridgeRow{"SetBucketSmoothEdges", G, 0, 0},
    BridgeRow{"SetBucketSampleAllLayers", G, 0, 0},
    // Layer operations (without a journal: false).
    BridgeRow{"RequestLayerMergeDown", U, 0, 0, 0},
    BridgeRow{"RequestLayerMergeUp", U, 0, 0, 0},
    BridgeRow{"RequestLayerCombine", U, 0, 0, 0},
    BridgeRow{"DeleteLayer", G, 0, 0, 0},
    BridgeRow{"DuplicateLayer", G, 0, 0, 0},
    BridgeRow{"ReorderLayers", G, 0, 0, 0},
    BridgeRow{"SetLayerOpacityWithUndo", G, 0, 0},
    BridgeRow{"SetLayerVisibilityWithUndo", G, 0, 0},
    BridgeRow{"SelectLayer", U, 0, 0},
    // Queries and commands.
    BridgeRow{"SetCurrentColorHSL", G, 0, 0},
    BridgeRow{"GetCurrentColorWellColor", G, 0, 0, 0},
    BridgeRow{"IsGPUReady", G, 0, 0},
    BridgeRow{"CanAddLayerNow", G, 0, 0},
    BridgeRow{"RequestRedraw", G, 0, 0},
    BridgeRow{"NotifyBrushParamsChanged", G, 0, 0},
    BridgeRow{"NotifyPaperParamsChanged", G, 0, 0},
    BridgeRow{"RequestHideColorSwatchOverlay", G, 0, 0},
    BridgeRow{"RequestAppBarUpdate", G, 0, 0},
    BridgeRow{"NotifyPageEdited", G, 0, 0},
    BridgeRow{"NotifyOverlaysOfLayerChange", G, 0, 0},
    BridgeRow{"RefreshIconPaletteState", U, 0, 0},
    BridgeRow{"DeleteSelectionContents", G, 0, 0},
    BridgeRow{"PlayHapticsPreview", U, 0, 0},
    BridgeRow{"StopPenHapticsPreview", U, 0, 0},
    // The swatch list (false: nothing changed). The deletions act on the
    // process's list without a Gopher or a viewer: with the empty list false.
    BridgeRow{"AddColorSwatch", G, 0, 0},
    BridgeRow{"DeleteColorSwatch", U, 0, 0},
    BridgeRow{"DeleteAllColorSwatches", U, 0, 0},
    BridgeRow{"ImportColorSwatchesCommand", G, 0, 0},
    // The open transform (without one: scale 1, rotation 0).
    BridgeRow{"GetTransformScale", G, 1, 1, 1},
    BridgeRow{"GetTransformRotation", G, 0, 0, 0},
    BridgeRow{"SetTransformScale", G, 0, 0},
    BridgeRow{"SetTransformRotation", G, 0, 0},
    BridgeRow{"RefreshTransformOverlays", G, 0, 0},
    // The page's drawing aids (without a journal and page: symmetry type 0).
    BridgeRow{"NotifyStencilSettingsChanged", G, 0, 0},
    BridgeRow{"RefreshStencilControlsOverlay", G, 0, 0},
    BridgeRow{"ToggleStencilLock", G, 0, 0},
    BridgeRow{"NotifyMaskSettingsChanged", G, 0, 0},
    BridgeRow{"RefreshMaskControlsOverlay", G, 0, 0},
    BridgeRow{"ToggleMaskLock", G, 0, 0},
    BridgeRow{"NotifySymmetrySettingsChanged", G, 0, 0},
    BridgeRow{"RefreshSymmetryControlsOverlay", G, 0, 0},
    BridgeRow{"GetSymmetryType", G, 0, 0, 0},
    BridgeRow{"SetSymmetryType", G, 0, 0},
    BridgeRow{"ToggleSymmetryLock", G, 0, 0},
    BridgeRow{"ToggleSymmetryClip", G, 0, 0},
    BridgeRow{"RefreshIconPalette", G, 0, 0},
    BridgeRow{"SetIconPaletteDockingSide", G, 0, 0},
    // Files and the clipboard.
    BridgeRow{"ExportCurrentItem", G, 0, 0},
    BridgeRow{"ImportImageFile", G, 0, 0},
    BridgeRow{"ImportImageTipsCommand", G, 0, 0},
    BridgeRow{"ExportImageTipsCommand", G, 0, 0},
    BridgeRow{"CopyPageToClipboard", G, 0, 0},
    BridgeRow{"PasteFromClipboard", G, 0, 0},
    BridgeRow{"RefreshHandPreference", G, 0, 0},
    // Brush-preset files.
    BridgeRow{"HandleImportBrushPresetsCommand", U, 0, 0},
    BridgeRow{"HandleExportBrushPresetsCommand", U, 0, 0},
    // Papers.
    BridgeRow{"ImportPapersCommand", G, 0, 0},
    BridgeRow{"ExportPapersCommand", G, 0, 0},
    BridgeRow{"DeletePaperTexture", G, 0, 0},
};

// name, kind (unused), unused, without viewer, without the object read.
constexpr std::array kForwarderRows = {
    BridgeRow{"ShowJournalsView", G, 0, 0},
    BridgeRow{"ShowPageTurning", G, 0, 0},
    BridgeRow{"ShowJournalPicking", G, 0, 0},
    BridgeRow{"EnterPageEditing", G, 0, 0},
    BridgeRow{"EnterPageEditingLocked", G, 0, 0},
    BridgeRow{"TurnToNextPage", G, 0, 0},
    BridgeRow{"TurnToPreviousPage", G, 0, 0},
    BridgeRow{"JumpToPage", G, 0, 0},
    BridgeRow{"GetViewMode", G, 0, 0},
    BridgeRow{"GetCurrentJournal", G, 0, 0},
    BridgeRow{"AddPageInPagesView", G, 0, 0},
    BridgeRow{"RequestNewJournal", G, 0, 0},
    BridgeRow{"HandlePageInfoChanged", G, 0, 0},
    BridgeRow{"HandleJournalInfoChanged", G, 0, 0},
    BridgeRow{"CreateNewJournal", G, 0, 0},
    BridgeRow{"SaveCurrentPageState", G, 0, 0},
    BridgeRow{"ShowChrome", G, 0, 0},
    BridgeRow{"HideChrome", G, 0, 0},
    BridgeRow{"DismissTransientUI", G, 0, 0},
    BridgeRow{"ZoomCanvasBy", G, 0, 0},
    BridgeRow{"SetCanvasZoom", G, 0, 0},
    BridgeRow{"FitCanvasToScreen", G, 0, 0},
    BridgeRow{"ToggleMirrorView", G, 0, 0},
    BridgeRow{"UseZoomTool", G, 0, 0},
    BridgeRow{"UsePanTool", G, 0, 0},
    BridgeRow{"UseDropperTool", G, 0, 0},
    BridgeRow{"UseCanvasRotateTool", G, 0, 0},
    BridgeRow{"GetCurrentTool", G, 0, 0},
    BridgeRow{"CancelCurrentToolIfPageReady", G, 0, 0},
    BridgeRow{"ShowStrokePreviewPopup", G, 0, 0},
    BridgeRow{"SetTransformRotationAngle", G, 0, 0},
    BridgeRow{"CanUndo", G, 0, 0},
    BridgeRow{"CanRedo", G, 0, 0},
    BridgeRow{"Undo", G, 0, 0},
    BridgeRow{"Redo", G, 0, 0},
    BridgeRow{"ClearCurrentLayer", G, 0, 0},
    BridgeRow{"ShowNextJournal", G, 0, 0},
    BridgeRow{"ShowPreviousJournal", G, 0, 0},
    BridgeRow{"IsAppBarVisible", G, 0, 0},
    BridgeRow{"RefreshEditingBar", G, 0, 0},
    BridgeRow{"RefreshTransformControls", G, 0, 0},
    BridgeRow{"RefreshViewFilters", G, 0, 0},
    BridgeRow{"RefreshUserGridControls", G, 0, 0},
    BridgeRow{"RefreshSymmetryControls", G, 0, 0},
    BridgeRow{"RefreshFrisketControls", G, 0, 0},
    BridgeRow{"RefreshStencilControls", G, 0, 0},
    BridgeRow{"ShowTransformControls", G, 0, 0},
    BridgeRow{"ToggleXRayVision", G, 0, 0},
    BridgeRow{"ToggleTonalFilter", G, 0, 0},
    BridgeRow{"SetRecognizeSpeech", G, 0, 0},
    BridgeRow{"ToggleColorPicker", G, 0, 0},
    BridgeRow{"AdjustTipRadius", G, 0, 0},
    BridgeRow{"AdjustTipFeather", G, 0, 0},
    BridgeRow{"FillCurrentLayer", G, 0, 0},
    BridgeRow{"SelectAll", G, 0, 0},
    BridgeRow{"Deselect", G, 0, 0},
    BridgeRow{"InvertSelection", G, 0, 0},
    // The open transform (without one: no flips, angle 0).
    BridgeRow{"RefreshTransformOverlays", G, 0, 0},
    BridgeRow{"GetTransformFlipVertical", G, 0, 0, 0},
    BridgeRow{"SetTransformFlipVertical", G, 0, 0},
    BridgeRow{"GetTransformFlipHorizontal", G, 0, 0, 0},
    BridgeRow{"SetTransformFlipHorizontal", G, 0, 0},
    BridgeRow{"MoveTransformUp", G, 0, 0},
    BridgeRow{"MoveTransformDown", G, 0, 0},
    BridgeRow{"MoveTransformLeft", G, 0, 0},
    BridgeRow{"MoveTransformRight", G, 0, 0},
    BridgeRow{"GetTransformRotationAngle", G, 0, 0, 0},
    // The page's drawing aids on the main canvas view.
    BridgeRow{"IsSymmetryOverlayVisible", G, 0, 0},
    BridgeRow{"IsStencilOverlayVisible", G, 0, 0},
    BridgeRow{"IsFrisketOverlayVisible", G, 0, 0},
    BridgeRow{"ShowSymmetryOverlay", G, 0, 0},
    BridgeRow{"SetStencilVisible", G, 0, 0},
    BridgeRow{"SetFrisketVisible", G, 0, 0},
    BridgeRow{"SetStencilShape", G, 0, 0},
    BridgeRow{"SetFrisketShape", G, 0, 0},
    BridgeRow{"IsUserGridVisible", G, 0, 0},
    BridgeRow{"SetUserGridVisible", G, 0, 0},
    BridgeRow{"RefreshDialMenus", G, 0, 0},
    // Drag and drop, and share (without a viewer: no caption, nothing imported or shared).
    BridgeRow{"HandleDrop", G, 0, 0},
    BridgeRow{"HandleDragEnter", G, 0, 0},
    BridgeRow{"HandleShareDataRequested", G, 0, 0},
    // The main page's popups (read from the main page; closed without one).
    BridgeRow{"IsLayersEditorPopupOpen", G, 0, 0},
    BridgeRow{"IsSelectionControlsPopupOpen", G, 0, 0},
    BridgeRow{"RefreshSelectionControlsPopup", G, 0, 0},
};

// Scans from the front and returns the first match, so a second row with the same name in one
// table would never be reached. The result refers to the element inside the table, not to a copy;
// callers keep it in function-local statics, which is sound because both tables live as long as
// the program. Do not pass rows that live in a temporary container. The cost grows with the table,
// but a bridge that caches its row pays it once.
const BridgeRow& Find(std::span<const BridgeRow> rows, std::string_view name) {
    // The loop variable must stay a reference: with a copy, the return below would hand out a
    // reference to a local that is gone once the function ends.
    for (const BridgeRow& row : rows) {
        // Whole names are compared, with case. "GetTransformRotation" therefore does not match the
        // forwarder row "GetTransformRotationAngle", although it is a prefix of it.
        if (row.name == name) {
            return row;
        }
    }
    // A string_view need not end in a null character, so the length is passed as the precision of
    // %.*s, which takes an int; hence the cast.
    std::fprintf(stderr, "no bridge row for %.*s\n", static_cast<int>(name.size()), name.data());
    // The function returns a reference and has no "not found" value to give, so it ends the
    // process instead. Because bridges look their row up on the first call, a misspelt or
    // forgotten row shows up when that bridge first runs, not at start-up and not at compile time.
    // An empty name ends here too, as no row has one.
    std::abort();
}

}  // namespace

// Gives a view over the whole bridge table without copying it. The span and the names in its rows
// stay valid for the whole run, since the names are string literals. The size follows from the
// initialiser list, so a new row is included without a count to update.
std::span<const BridgeRow> BridgeRows() {
    return kBridgeRows;
}
// The same kind of view over the forwarder table. Its rows are all marked guarded, but the mark
// and the first number carry no meaning here, so read the second and third numbers only.
std::span<const BridgeRow> ForwarderRows() {
    return kForwarderRows;
}
// Searches the bridge table alone; a name found just among the forwarders, such as "Undo", aborts.
// The returned reference may be kept for the whole run, which is why bridges can store it in a
// static and search once. For "GetMagicWandColorTolerance" the row gives 0.5 without a Gopher, 0
// without a viewer and 1.0 when the viewer is there but the object read is not.
const BridgeRow& BridgeRowOf(std::string_view name) {
    return Find(kBridgeRows, name);
}
// Searches the forwarder table alone. "RefreshTransformOverlays" is in both tables, so the choice
// of lookup function decides which row is returned; the two hold equal values now, but a change to
// one does not reach the other.
const BridgeRow& ForwarderRowOf(std::string_view name) {
    return Find(kForwarderRows, name);
}

}  // namespace tamborelle::bridges
