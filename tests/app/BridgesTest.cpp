// Every bridge and every Gopher forwarder in three columns: without a Gopher
// and with a Gopher that has no viewer, each answers its row of the bridge
// table (or does nothing, dereferencing nothing); with the engine (below),
// each reaches the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CurrentLayerState.h"
#include "TransformPress.h"
#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/ViewerOverlayMakers.h"
#include "app/bridges/BridgeTable.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/DrawingAidBridges.h"
#include "app/bridges/FileBridges.h"
#include "app/bridges/LayerBridges.h"
#include "app/bridges/PaperBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "app/bridges/PresetBridges.h"
#include "app/bridges/SwatchBridges.h"
#include "app/bridges/ToolOptionBridges.h"
#include "app/bridges/TransformBridges.h"
#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureFiles.h"
#include "brushes/TexturePalette.h"
#include "brushes/TextureRegistry.h"
#include "core/SymmetryParams.h"
#include "core/color/ColorConversions.h"
#include "core/color/THSLColor.h"
#include "engine/GradientPicture.h"
#include "engine/RecordingPens.h"
#include "engine/ViewerOverlayLists.h"
#include "engine/ViewerPageFixture.h"
#include "engine/ViewerTransform.h"
#include "gpu/GPUResources.h"
#include "input/StylusHapticsGopher.h"
#include "io/ColorSwatchPalette.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "modes/selection/SelectionTools.h"
#include "modes/transform/TransformTool.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "overlays/transform/TransformModel.h"
#include "pages/settings/SelectionControlsPopup.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/TestDispatcher.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedClipboard.h"
#include "tools/BaseBrushTool.h"
#include "tools/ImageTool.h"
#include "tools/SeedFillTools.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"
#include "view/CanvasOverlaySlots.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

using bridges::BridgeRow;
using bridges::Guard;

// Calls one bridge; its answer as a number, nothing for a void bridge.
using Call = std::function<std::optional<double>()>;

// Wraps a bridge whose result is not compared. The callable is captured by value, so a temporary
// lambda handed in here stays alive inside the static table. The empty optional it returns tells
// the table test that there is no answer to check: for such a bridge, coming back from the call
// and posting nothing is the whole check.
template <class F>
Call Void(F f) {
    return [f] {
        f();
        return std::optional<double>();
    };
}

// Wraps a bridge that answers and turns that answer into a double, so flags, integers, enumerators
// and floats can be compared with the one numeric column of a table row. A bool becomes 0 or 1. As
// in Void(), the callable is copied into the closure and called anew each time the entry is used.
template <class F>
Call Value(F f) {
    return [f] { return std::optional<double>(static_cast<double>(f())); };
}

// The calls of the viewerless test, keyed by the bridge's name as the table spells it. The test
// walks the table and looks names up here, so a row without an entry fails, and a misspelt key
// shows up as the row it should have served. The map is built on first use and lives until the
// program ends, so references to it stay valid.
const std::map<std::string, Call>& BridgeCalls() {
    static const std::map<std::string, Call> calls = {
        {"GetWindowWidth", Value(GetWindowWidth)},
        {"GetWindowHeight", Value(GetWindowHeight)},
        {"IsLeftHanded", Value(IsLeftHanded)},
        {"GetCurrentViewMode", Value(GetCurrentViewMode)},
        {"GetTouchCanPaintSetting", Value(GetTouchCanPaintSetting)},
        {"GetStylusCanPaintSetting", Value(GetStylusCanPaintSetting)},
        {"SetTouchCanPaintSetting", Void([] { SetTouchCanPaintSetting(false); })},
        {"EnableStylusPainting", Void(EnableStylusPainting)},
        {"SetRightClickEyeDropperSetting", Void([] { SetRightClickEyeDropperSetting(true); })},
        {"SetSingleFingerPanningSetting", Void([] { SetSingleFingerPanningSetting(true); })},
        {"SetDisplayToolTipsSetting", Void([] { SetDisplayToolTipsSetting(false); })},
        {"SetBrushCursorVisibleSetting", Void([] { SetBrushCursorVisibleSetting(false); })},
        {"SetBrushCursorVisibleWhilePaintingSetting",
         Void([] { SetBrushCursorVisibleWhilePaintingSetting(true); })},
        {"SetBrushCursorVisibleForIntegratedStylusSetting",
         Void([] { SetBrushCursorVisibleForIntegratedStylusSetting(false); })},
        {"SetStrokeProximityHidesUiSetting", Void([] { SetStrokeProximityHidesUiSetting(false); })},
        {"SetCanvasRotationSnappingAngleSetting", Void([] { SetCanvasRotationSnappingAngleSetting(15.0); })},
        {"GetRGBZeroToTwoFiftyFiveSetting", Value(GetRGBZeroToTwoFiftyFiveSetting)},
        {"SetRGBZeroToTwoFiftyFiveSetting", Void([] { SetRGBZeroToTwoFiftyFiveSetting(true); })},
        {"SetHapticsActiveTypeSetting", Void([] { SetHapticsActiveTypeSetting(3); })},
        {"GetRecognizeSpeechSetting", Value(GetRecognizeSpeechSetting)},
        {"GetRecognizeSpeechPreserveBatterySetting", Value(GetRecognizeSpeechPreserveBatterySetting)},
        {"GetDisableSpeechSetting", Value(GetDisableSpeechSetting)},
        {"SetRecognizeSpeechSetting", Void([] { SetRecognizeSpeechSetting(true); })},
        {"SetRecognizeSpeechPreserveBatterySetting",
         Void([] { SetRecognizeSpeechPreserveBatterySetting(false); })},
        {"SetDisableSpeechSetting", Void([] { SetDisableSpeechSetting(false); })},
        {"GetHoverHapticsEnabledSetting", Value(GetHoverHapticsEnabledSetting)},
        {"SetLanguageSettingsIndexSetting", Void([] { SetLanguageSettingsIndexSetting(4); })},
        {"SetWasFullScreenSetting", Void([] { SetWasFullScreenSetting(true); })},
        {"SetDialFullScreenSetting", Void([] { SetDialFullScreenSetting(false); })},
        {"SetTransformInterpolationFilterSetting", Void([] { SetTransformInterpolationFilterSetting(0); })},
        {"SetDisplayInterpolationFilterSetting", Void([] { SetDisplayInterpolationFilterSetting(9); })},
        {"SetInterfaceOptionFlags", Void([] { SetInterfaceOptionFlags(std::vector<bool>(12, true)); })},
        {"IsLayersPaletteVerbose", Value(IsLayersPaletteVerbose)},
        {"SetLayersPaletteVerboseSetting", Void([] { SetLayersPaletteVerboseSetting(true); })},
        {"SetSelectionOperation", Void([] { SetSelectionOperation(5); })},
        {"JournalViewerHasSelection", Value(JournalViewerHasSelection)},
        {"SetSmoothingSettings", Void([] { SetSmoothingSettings(SmoothingSettings{}); })},
        {"TurnStrokeSmoothingOn", Void(TurnStrokeSmoothingOn)},
        {"TurnStrokeSmoothingOff", Void(TurnStrokeSmoothingOff)},
        {"SetLeashLength", Void([] { SetLeashLength(30.0f); })},
        {"SetControlsOverlayColor", Void([] { SetControlsOverlayColor(TRGBColor(0.5f, 0.5f, 0.5f)); })},
        {"SetTouchButtonSize", Void([] { SetTouchButtonSize(1.5f); })},
        {"GetTouchButtonSize", Value(GetTouchButtonSize)},
        {"SetCurrentTool", Void([] { SetCurrentTool(1); })},
        {"GetCurrentPaintToolType", Value(GetCurrentPaintToolType)},
        {"GetStrokePreviewMode", Value(GetStrokePreviewMode)},
        {"SetStrokePreviewMode", Void([] { SetStrokePreviewMode(2); })},
        {"GetMagicEraserColorTolerance", Value(GetMagicEraserColorTolerance)},
        {"SetMagicEraserColorTolerance", Void([] { SetMagicEraserColorTolerance(0.3f); })},
        {"GetMagicEraserAlphaTolerance", Value(GetMagicEraserAlphaTolerance)},
        {"SetMagicEraserAlphaTolerance", Void([] { SetMagicEraserAlphaTolerance(0.3f); })},
        {"GetMagicEraserFillAmount", Value(GetMagicEraserFillAmount)},
        {"SetMagicEraserFillAmount", Void([] { SetMagicEraserFillAmount(0.3f); })},
        {"GetMagicEraserSmoothEdges", Value(GetMagicEraserSmoothEdges)},
        {"SetMagicEraserSmoothEdges", Void([] { SetMagicEraserSmoothEdges(false); })},
        {"GetMagicEraserSampleAllLayers", Value(GetMagicEraserSampleAllLayers)},
        {"SetMagicEraserSampleAllLayers", Void([] { SetMagicEraserSampleAllLayers(true); })},
        {"GetMagicWandColorTolerance", Value(GetMagicWandColorTolerance)},
        {"SetMagicWandColorTolerance", Void([] { SetMagicWandColorTolerance(0.3f); })},
        {"GetMagicWandAlphaTolerance", Value(GetMagicWandAlphaTolerance)},
        {"SetMagicWandAlphaTolerance", Void([] { SetMagicWandAlphaTolerance(0.3f); })},
        {"GetMagicWandSmoothEdges", Value(GetMagicWandSmoothEdges)},
        {"SetMagicWandSmoothEdges", Void([] { SetMagicWandSmoothEdges(false); })},
        {"GetMagicWandSampleAllLayers", Value(GetMagicWandSampleAllLayers)},
        {"SetMagicWandSampleAllLayers", Void([] { SetMagicWandSampleAllLayers(true); })},
        {"GetBucketColorTolerance", Value(GetBucketColorTolerance)},
        {"SetBucketColorTolerance", Void([] { SetBucketColorTolerance(0.3f); })},
        {"GetBucketAlphaTolerance", Value(GetBucketAlphaTolerance)},
        {"SetBucketAlphaTolerance", Void([] { SetBucketAlphaTolerance(0.3f); })},
        {"GetBucketFillAmount", Value(GetBucketFillAmount)},
        {"SetBucketFillAmount", Void([] { SetBucketFillAmount(0.3f); })},
        {"SetBucketSmoothEdges", Void([] { SetBucketSmoothEdges(false); })},
        {"SetBucketSampleAllLayers", Void([] { SetBucketSampleAllLayers(true); })},
        {"RequestLayerMergeDown", Value([] {
             // The layer operations get a null page here, and a null journal where they take one,
             // so the bridge has to answer before it touches either. The id and the position are
             // local variables because the bridge is given variables it can write to; what they
             // hold afterwards is not looked at.
             std::uint64_t id = 1, position = 0;
             return RequestLayerMergeDown(nullptr, id, position);
         })},
        {"RequestLayerMergeUp", Value([] {
             std::uint64_t id = 1, position = 0;
             return RequestLayerMergeUp(nullptr, id, position);
         })},
        {"RequestLayerCombine", Value([] {
             std::uint64_t id = 1, position = 0;
             return RequestLayerCombine(nullptr, id, position);
         })},
        {"DeleteLayer", Value([] {
             std::uint64_t position = 0;
             return DeleteLayer(1, nullptr, nullptr, position);
         })},
        {"DuplicateLayer", Value([] {
             // The id is both input and output: the layer to copy goes in and, when the copy
             // succeeds, the new layer's id comes back, as the engine row of this bridge checks.
             // Here there is nothing to copy, so only the returned answer matters.
             std::uint64_t id = 1, position = 0;
             return DuplicateLayer(nullptr, nullptr, id, position);
         })},
        {"ReorderLayers", Value([] {
             return ReorderLayers({2, 1}, nullptr, nullptr);
         })},
        {"SetLayerOpacityWithUndo", Void([] { SetLayerOpacityWithUndo(1, 1.0f, 0.4f, nullptr, nullptr); })},
        {"SetLayerVisibilityWithUndo", Void([] { SetLayerVisibilityWithUndo(1, false, nullptr, nullptr); })},
        {"SelectLayer", Void([] { SelectLayer(nullptr, nullptr, 1); })},
        {"SetCurrentColorHSL", Void([] { SetCurrentColorHSL(THSLColor(0.0f, 1.0f, 0.5f)); })},
        // Nothing is written into the colour without a viewer.
        {"GetCurrentColorWellColor", Value([] {
             // Folds two checks into one number. If the colour still holds its three starting
             // channels, the answer is the bridge's own flag, 0 or 1. If any channel was written,
             // the answer is -1, which neither flag value can match, so a row expecting 0 fails
             // even when the bridge returned false. The channels differ from each other so that a
             // swap would also show.
             TRGBColor color(0.25f, 0.5f, 0.75f);
             const bool written = GetCurrentColorWellColor(color);
             return color == TRGBColor(0.25f, 0.5f, 0.75f) ? written : -1.0;
         })},
        {"IsGPUReady", Value(IsGPUReady)},
        {"CanAddLayerNow", Value(CanAddLayerNow)},
        {"RequestRedraw", Void(RequestRedraw)},
        {"NotifyBrushParamsChanged", Void(NotifyBrushParamsChanged)},
        {"NotifyPaperParamsChanged", Void([] {
             // The bridge takes the main page as an argument, so a freshly built one is passed.
             // Nothing has been opened or set on it, and it is const: the bridge gets read access
             // only.
             const MainPage page;
             NotifyPaperParamsChanged(page);
         })},
        {"RequestHideColorSwatchOverlay", Void(RequestHideColorSwatchOverlay)},
        {"RequestAppBarUpdate", Void(RequestAppBarUpdate)},
        {"NotifyPageEdited", Void(NotifyPageEdited)},
        {"NotifyOverlaysOfLayerChange", Void(NotifyOverlaysOfLayerChange)},
        {"RefreshIconPaletteState", Void(RefreshIconPaletteState)},
        {"DeleteSelectionContents", Void(DeleteSelectionContents)},
        {"PlayHapticsPreview", Void([] { PlayHapticsPreview(7, 0.5f); })},
        {"StopPenHapticsPreview", Void([] { StopPenHapticsPreview(7); })},
        {"AddColorSwatch", Value([] { return AddColorSwatch(THSLColor(0.5f, 1.0f, 0.5f)); })},
        {"DeleteColorSwatch", Value([] { return DeleteColorSwatch(0); })},
        {"DeleteAllColorSwatches", Value(DeleteAllColorSwatches)},
        {"ImportColorSwatchesCommand", Void(ImportColorSwatchesCommand)},
        // Both factors answer the row.
        {"GetTransformScale", Value([] {
             // The pair is reduced to one number for the table: equal factors give that factor,
             // unequal ones give -1. An answer of (1, 1) is compared as 1, while (1, 2) becomes -1
             // and fails against a row that expects 1, so a wrong second factor cannot hide behind
             // a right first one.
             const auto [x, y] = GetTransformScale();
             return x == y ? x : -1.0;
         })},
        {"GetTransformRotation", Value(GetTransformRotation)},
        {"SetTransformScale", Void([] { SetTransformScale(2.0, 0.5); })},
        {"SetTransformRotation", Void([] { SetTransformRotation(45.0); })},
        {"RefreshTransformOverlays", Void(RefreshTransformOverlays)},
        {"NotifyStencilSettingsChanged", Void(NotifyStencilSettingsChanged)},
        {"RefreshStencilControlsOverlay", Void(RefreshStencilControlsOverlay)},
        {"ToggleStencilLock", Void(ToggleStencilLock)},
        {"NotifyMaskSettingsChanged", Void(NotifyMaskSettingsChanged)},
        {"RefreshMaskControlsOverlay", Void(RefreshMaskControlsOverlay)},
        {"ToggleMaskLock", Void(ToggleMaskLock)},
        {"NotifySymmetrySettingsChanged", Void(NotifySymmetrySettingsChanged)},
        {"RefreshSymmetryControlsOverlay", Void(RefreshSymmetryControlsOverlay)},
        {"GetSymmetryType", Value(GetSymmetryType)},
        {"SetSymmetryType", Void([] { SetSymmetryType(2); })},
        {"ToggleSymmetryLock", Void(ToggleSymmetryLock)},
        {"ToggleSymmetryClip", Void(ToggleSymmetryClip)},
        {"RefreshIconPalette", Void(RefreshIconPalette)},
        {"SetIconPaletteDockingSide", Void([] { SetIconPaletteDockingSide(3); })},
        {"ExportCurrentItem", Void(ExportCurrentItem)},
        {"ImportImageFile", Void(ImportImageFile)},
        {"ImportImageTipsCommand", Void(ImportImageTipsCommand)},
        {"ExportImageTipsCommand", Void(ExportImageTipsCommand)},
        {"CopyPageToClipboard", Void([] { CopyPageToClipboard(true); })},
        {"PasteFromClipboard", Void(PasteFromClipboard)},
        {"RefreshHandPreference", Void(RefreshHandPreference)},
        {"HandleImportBrushPresetsCommand", Void([] {
             const MainPage page;
             HandleImportBrushPresetsCommand(page, 1);
         })},
        {"HandleExportBrushPresetsCommand", Void([] {
             const MainPage page;
             HandleExportBrushPresetsCommand(page, 3);
         })},
        {"ImportPapersCommand", Void(ImportPapersCommand)},
        {"ExportPapersCommand", Void(ExportPapersCommand)},
        {"DeletePaperTexture", Void([] { DeletePaperTexture(kNilUuid); })},
    };
    return calls;
}

using ForwarderCall = std::function<std::optional<double>(JournalViewerGopher&)>;

// The counterpart of Void() for a method of the Gopher. The object is a parameter of the stored
// call rather than a capture, so one static table can serve whichever Gopher a test has created,
// and no Gopher is kept alive by the table.
template <class F>
ForwarderCall VoidOn(F f) {
    return [f](JournalViewerGopher& g) {
        f(g);
        return std::optional<double>();
    };
}

// Like Value(), but the Gopher arrives when the entry is called. Pointers cannot be turned into a
// double, so the entries for GetCurrentJournal and GetCurrentTool compare with nullptr first, and
// the caption of HandleDragEnter is reduced to whether it has any text.
template <class F>
ForwarderCall ValueOn(F f) {
    return [f](JournalViewerGopher& g) { return std::optional<double>(static_cast<double>(f(g))); };
}

// The calls for the Gopher's own methods, again keyed by the table's spelling. Several names, such
// as RefreshTransformOverlays, occur here and in BridgeCalls(); the two maps are separate because
// the free function and the method are two rows of two tables.
const std::map<std::string, ForwarderCall>& ForwarderCalls() {
    using G = JournalViewerGopher;
    static const std::map<std::string, ForwarderCall> calls = {
        {"ShowJournalsView", VoidOn([](G& g) { g.ShowJournalsView(); })},
        {"ShowPageTurning", VoidOn([](G& g) { g.ShowPageTurning(); })},
        {"ShowJournalPicking", VoidOn([](G& g) { g.ShowJournalPicking(); })},
        {"EnterPageEditing", VoidOn([](G& g) { g.EnterPageEditing(true); })},
        {"EnterPageEditingLocked", VoidOn([](G& g) { g.EnterPageEditingLocked(); })},
        {"TurnToNextPage", ValueOn([](G& g) { return g.TurnToNextPage(1.0f, 0.3); })},
        {"TurnToPreviousPage", ValueOn([](G& g) { return g.TurnToPreviousPage(0.3); })},
        {"JumpToPage", VoidOn([](G& g) { g.JumpToPage(2); })},
        {"GetViewMode", ValueOn([](G& g) { return g.GetViewMode(); })},
        {"GetCurrentJournal", ValueOn([](G& g) { return g.GetCurrentJournal() != nullptr; })},
        {"AddPageInPagesView", VoidOn([](G& g) { g.AddPageInPagesView(); })},
        {"RequestNewJournal", VoidOn([](G& g) { g.RequestNewJournal(); })},
        {"HandlePageInfoChanged", VoidOn([](G& g) { g.HandlePageInfoChanged(u"Page"); })},
        {"HandleJournalInfoChanged", VoidOn([](G& g) { g.HandleJournalInfoChanged(u"Journal", 5); })},
        {"CreateNewJournal", VoidOn([](G& g) { g.CreateNewJournal(u"Journal", 23, 5); })},
        {"SaveCurrentPageState", VoidOn([](G& g) { g.SaveCurrentPageState(); })},
        {"ShowChrome", VoidOn([](G& g) { g.ShowChrome(); })},
        {"HideChrome", VoidOn([](G& g) { g.HideChrome(); })},
        {"DismissTransientUI", VoidOn([](G& g) { g.DismissTransientUI(); })},
        {"ZoomCanvasBy", VoidOn([](G& g) { g.ZoomCanvasBy(2.0f, 10.0, 10.0); })},
        {"SetCanvasZoom", VoidOn([](G& g) { g.SetCanvasZoom(2.0f); })},
        {"FitCanvasToScreen", VoidOn([](G& g) { g.FitCanvasToScreen(); })},
        {"ToggleMirrorView", VoidOn([](G& g) { g.ToggleMirrorView(); })},
        {"UseZoomTool", VoidOn([](G& g) { g.UseZoomTool(); })},
        {"UsePanTool", VoidOn([](G& g) { g.UsePanTool(); })},
        {"UseDropperTool", VoidOn([](G& g) { g.UseDropperTool(); })},
        {"UseCanvasRotateTool", VoidOn([](G& g) { g.UseCanvasRotateTool(); })},
        {"GetCurrentTool", ValueOn([](G& g) { return g.GetCurrentTool() != nullptr; })},
        {"CancelCurrentToolIfPageReady", ValueOn([](G& g) { return g.CancelCurrentToolIfPageReady(); })},
        {"ShowStrokePreviewPopup", VoidOn([](G& g) { g.ShowStrokePreviewPopup(); })},
        {"SetTransformRotationAngle", VoidOn([](G& g) { g.SetTransformRotationAngle(30.0); })},
        {"CanUndo", ValueOn([](G& g) { return g.CanUndo(); })},
        {"CanRedo", ValueOn([](G& g) { return g.CanRedo(); })},
        {"Undo", VoidOn([](G& g) { g.Undo(); })},
        {"Redo", VoidOn([](G& g) { g.Redo(); })},
        {"ClearCurrentLayer", VoidOn([](G& g) { g.ClearCurrentLayer(); })},
        {"ShowNextJournal", VoidOn([](G& g) { g.ShowNextJournal(); })},
        {"ShowPreviousJournal", VoidOn([](G& g) { g.ShowPreviousJournal(); })},
        {"IsAppBarVisible", ValueOn([](G& g) { return g.IsAppBarVisible(); })},
        {"RefreshEditingBar", VoidOn([](G& g) { g.RefreshEditingBar(); })},
        {"RefreshTransformControls", VoidOn([](G& g) { g.RefreshTransformControls(); })},
        {"RefreshViewFilters", VoidOn([](G& g) { g.RefreshViewFilters(); })},
        {"RefreshUserGridControls", VoidOn([](G& g) { g.RefreshUserGridControls(); })},
        {"RefreshSymmetryControls", VoidOn([](G& g) { g.RefreshSymmetryControls(); })},
        {"RefreshFrisketControls", VoidOn([](G& g) { g.RefreshFrisketControls(); })},
        {"RefreshStencilControls", VoidOn([](G& g) { g.RefreshStencilControls(); })},
        {"ShowTransformControls", VoidOn([](G& g) { g.ShowTransformControls(); })},
        {"ToggleXRayVision", VoidOn([](G& g) { g.ToggleXRayVision(); })},
        {"ToggleTonalFilter", VoidOn([](G& g) { g.ToggleTonalFilter(); })},
        {"SetRecognizeSpeech", VoidOn([](G& g) { g.SetRecognizeSpeech(true); })},
        {"ToggleColorPicker", VoidOn([](G& g) { g.ToggleColorPicker(); })},
        {"AdjustTipRadius", VoidOn([](G& g) { g.AdjustTipRadius(2.0f); })},
        {"AdjustTipFeather", VoidOn([](G& g) { g.AdjustTipFeather(0.1f); })},
        {"FillCurrentLayer", VoidOn([](G& g) { g.FillCurrentLayer(); })},
        {"SelectAll", VoidOn([](G& g) { g.SelectAll(); })},
        {"Deselect", VoidOn([](G& g) { g.Deselect(); })},
        {"InvertSelection", VoidOn([](G& g) { g.InvertSelection(); })},
        {"RefreshTransformOverlays", VoidOn([](G& g) { g.RefreshTransformOverlays(); })},
        {"GetTransformFlipVertical", ValueOn([](G& g) { return g.GetTransformFlipVertical(); })},
        {"SetTransformFlipVertical", VoidOn([](G& g) { g.SetTransformFlipVertical(true); })},
        {"GetTransformFlipHorizontal", ValueOn([](G& g) { return g.GetTransformFlipHorizontal(); })},
        {"SetTransformFlipHorizontal", VoidOn([](G& g) { g.SetTransformFlipHorizontal(true); })},
        {"MoveTransformUp", VoidOn([](G& g) { g.MoveTransformUp(10.0f); })},
        {"MoveTransformDown", VoidOn([](G& g) { g.MoveTransformDown(10.0f); })},
        {"MoveTransformLeft", VoidOn([](G& g) { g.MoveTransformLeft(10.0f); })},
        {"MoveTransformRight", VoidOn([](G& g) { g.MoveTransformRight(10.0f); })},
        {"GetTransformRotationAngle", ValueOn([](G& g) { return g.GetTransformRotationAngle(); })},
        {"IsSymmetryOverlayVisible", ValueOn([](G& g) { return g.IsSymmetryOverlayVisible(); })},
        {"IsStencilOverlayVisible", ValueOn([](G& g) { return g.IsStencilOverlayVisible(); })},
        {"IsFrisketOverlayVisible", ValueOn([](G& g) { return g.IsFrisketOverlayVisible(); })},
        {"ShowSymmetryOverlay", VoidOn([](G& g) { g.ShowSymmetryOverlay(true); })},
        {"SetStencilVisible", VoidOn([](G& g) { g.SetStencilVisible(true); })},
        {"SetFrisketVisible", VoidOn([](G& g) { g.SetFrisketVisible(true); })},
        {"SetStencilShape", VoidOn([](G& g) { g.SetStencilShape(1); })},
        {"SetFrisketShape", VoidOn([](G& g) { g.SetFrisketShape(1); })},
        {"IsUserGridVisible", ValueOn([](G& g) { return g.IsUserGridVisible(); })},
        {"SetUserGridVisible", VoidOn([](G& g) { g.SetUserGridVisible(true); })},
        {"RefreshDialMenus", VoidOn([](G& g) { g.RefreshDialMenus(); })},
        {"HandleDrop", VoidOn([](G& g) { g.HandleDrop({"picture.png"}, 10.0, 10.0); })},
        // A caption is an answer: none without a viewer.
        {"HandleDragEnter", ValueOn([](G& g) { return !g.HandleDragEnter({"picture.png"}).empty(); })},
        {"HandleShareDataRequested", VoidOn([](G& g) { g.HandleShareDataRequested(); })},
        {"IsLayersEditorPopupOpen", ValueOn([](G& g) { return g.IsLayersEditorPopupOpen(); })},
        {"IsSelectionControlsPopupOpen", ValueOn([](G& g) { return g.IsSelectionControlsPopupOpen(); })},
        {"RefreshSelectionControlsPopup", VoidOn([](G& g) { g.RefreshSelectionControlsPopup(); })},
    };
    return calls;
}

// Fixture of the columns without a viewer. It builds no window, viewer or renderer: a hub and a
// dispatcher are all that JournalViewerGopher::Create() is given besides null pointers. A test
// publishes its Gopher itself, because whether one is published is what these tests vary.
class BridgesTest : public ::testing::Test {
  protected:
    // The swatch list is the process's: empty, the deletions answer their rows.
    void SetUp() override { ColorSwatchPalette::ClearSwatches(); }
    // The published Gopher is global to the process. Withdrawing it after each test keeps a later
    // test, which may expect none, from finding this one's, and it is also done when a test ended
    // early on a failed assertion.
    void TearDown() override { SetJournalViewerGopher(nullptr); }

    // Work posted through this dispatcher waits until a test runs it. These tests never do, so the
    // pending count adds up whatever the bridges posted. It is shared because each Gopher made
    // here is given the same one.
    std::shared_ptr<platform::TestDispatcher> dispatcher_ = std::make_shared<platform::TestDispatcher>();
    std::shared_ptr<GPUResources> hub_ = std::make_shared<GPUResources>();
};

// Without a Gopher a guarded bridge answers its no-Gopher value and an
// unguarded one its no-viewer value; with a Gopher but no viewer, every
// bridge answers its no-viewer value.
TEST_F(BridgesTest, EveryBridgeAnswersItsRowWithoutAGopherAndWithoutAViewer) {
    // The round without a Gopher comes first and the viewerless one second, over the same rows.
    // Each round publishes its own state before the loop, so the second does not depend on what
    // the first left behind.
    for (const bool withGopher : {false, true}) {
        SetJournalViewerGopher(
            withGopher ? JournalViewerGopher::Create(nullptr, nullptr, hub_, dispatcher_, false) : nullptr);
        // Confirms that publishing, or withdrawing, took effect before any answer is judged.
        // Otherwise all rows of the round would be compared with the wrong column, and the
        // failures would point at the bridges.
        ASSERT_EQ(GetJournalViewerGopher() != nullptr, withGopher);
        for (const BridgeRow& row : bridges::BridgeRows()) {
            SCOPED_TRACE(std::string(row.name) + (withGopher ? ", Gopher without viewer" : ", no Gopher"));
            const auto call = BridgeCalls().find(std::string(row.name));
            ASSERT_NE(call, BridgeCalls().end()) << "the bridge is not called by this test";
            const std::optional<double> answer = call->second();
            // An entry made by Void() has no answer and is done once the call has returned. Only
            // the entries made by Value() go on to the comparison.
            if (answer) {
                // The column without a Gopher applies only to a guarded row in the first round. A
                // guarded row with the values 0 and 0.1 is expected to give 0 in the first round
                // and 0.1 in the second; an unguarded row is held to its viewerless value in both.
                const double expected =
                    !withGopher && row.guard == Guard::Guarded ? row.withoutGopher : row.withoutViewer;
                EXPECT_FLOAT_EQ(*answer, expected);
            }
        }
        // Checked once per round, after all its rows, because nothing is run in between: one
        // posted item from any bridge would still be pending here. The message therefore cannot
        // name the bridge that posted it.
        EXPECT_EQ(dispatcher_->PendingCount(), 0u) << "a bridge posted work without a viewer";
    }
}

// A forwarder is a method, so it needs an object and there is no column without a Gopher. The
// Gopher is called directly and is not published, which keeps the free bridge functions out of
// this test.
TEST_F(BridgesTest, EveryForwarderAnswersItsRowWithoutAViewer) {
    const auto gopher = JournalViewerGopher::Create(nullptr, nullptr, hub_, dispatcher_, false);
    for (const BridgeRow& row : bridges::ForwarderRows()) {
        SCOPED_TRACE(std::string(row.name));
        const auto call = ForwarderCalls().find(std::string(row.name));
        ASSERT_NE(call, ForwarderCalls().end()) << "the forwarder is not called by this test";
        if (const std::optional<double> answer = call->second(*gopher)) {
            EXPECT_FLOAT_EQ(*answer, row.withoutViewer);
        }
    }
}

// The fill tools' fallbacks the popups show: bucket colour tolerance 0
// without a Gopher, 0.1 without a viewer; the magic wand's 0.5 and 0.
TEST_F(BridgesTest, TheFillToolFallbacksDifferByWhatIsMissing) {
    // One getter with its two fallbacks. All the getters listed share the signature float(), so a
    // plain function pointer is enough and the cases need no wrapper.
    struct Case {
        float (*get)();
        float withoutGopher, withoutViewer;
    };
    // These numbers are written out here instead of being read from the bridge table, so a change
    // to the table and the bridge together is still noticed. The bucket's fill amount is the case
    // where both states agree; the other three tell a missing Gopher from a missing viewer.
    const Case cases[] = {{GetBucketColorTolerance, 0.0f, 0.1f},
                          {GetBucketFillAmount, 1.0f, 1.0f},
                          {GetMagicWandColorTolerance, 0.5f, 0.0f},
                          {GetMagicEraserAlphaTolerance, 0.0f, 1.0f}};
    // Each case goes through both states in turn, withdrawing the Gopher first, because the case
    // before it has left one published.
    for (const Case& c : cases) {
        SetJournalViewerGopher(nullptr);
        EXPECT_FLOAT_EQ(c.get(), c.withoutGopher);
        SetJournalViewerGopher(JournalViewerGopher::Create(nullptr, nullptr, hub_, dispatcher_, false));
        EXPECT_FLOAT_EQ(c.get(), c.withoutViewer);
    }
}

// The limit itself is included: 6,000,000,000 bytes still keeps the images and one byte more does
// not. The numbers lie beyond 32 bits, so a size narrowed on the way would wrap to a smaller one
// and give the wrong answer for the last line.
TEST(PageStateSave, PageImagesStayInMemoryUpToSixBillionBytes) {
    EXPECT_TRUE(JournalViewerGopher::KeepsPageImages(6'000'000'000ULL));
    EXPECT_TRUE(JournalViewerGopher::KeepsPageImages(4'000'000'000ULL));
    EXPECT_FALSE(JournalViewerGopher::KeepsPageImages(6'000'000'001ULL));
}

// ---- The engine column ----
//
// Every bridge and forwarder again, now with the Gopher the program publishes
// over a viewer as the program makes it, on the headless device, with the
// program's tools: each row calls it and checks what it did to the engine (the
// value read back, the operation's result, a frame asked for, the page or
// view changed). Where the collaborator is an interface element the viewer
// does not build here (the palettes, the app bar, the colour picker), a
// recording overlay stands in and counts what it was asked.
//
// A row is one entry of BridgeEngineRows() or ForwarderEngineRows(): the state
// it starts from and its check. It leaves that state as it found it (checked
// after each row), and the rows run in an order shuffled by the test
// program's seed, so none may lean on another. An edge case of a bridge is an
// entry of its own, named "<bridge>: <case>".
namespace bridge_engine_column {

// Counts what the viewer asks of a palette it has no real one of.
class RecordingPalette final : public ViewOverlay {
  public:
    // The base is built with a null argument, as for the speech box below: the palette draws
    // nothing of its own. Its visibility is the base class's and works as usual, which the rows
    // that show and hide a palette rely on.
    RecordingPalette() : ViewOverlay(nullptr) {}
    // The overrides do nothing but count, so a call by the viewer leaves a trace without any
    // interface work. The counters are never reset; a row reads one before the call and compares
    // afterwards, which keeps it independent of what earlier rows caused.
    void Layout() override { ++layouts; }
    void IconStatesDidChange() override { ++iconRefreshes; }
    // Kept apart from the general icon refresh because the viewer asks for the two separately:
    // choosing a temporary tool and RefreshEditingBar() are checked by this count, and the control
    // palettes by the other.
    void RefreshToolIcons() override { ++toolIconRefreshes; }
    void LayersDidChange() override { ++layerNotices; }
    int layouts = 0;
    int layerNotices = 0;
    int iconRefreshes = 0;
    int toolIconRefreshes = 0;
};

// The overlay kinds for which SetUp() registers a recording palette. A row may pass just these to
// Palette(); another kind fails there. To let a row watch a further overlay, add its kind here.
constexpr ViewerOverlayKind kRecordedKinds[] = {
    ViewerOverlayKind::AppBar,
    ViewerOverlayKind::EditingBar,
    ViewerOverlayKind::ColorPicker,
    ViewerOverlayKind::CanvasFilters,
    ViewerOverlayKind::TransformControls,
    ViewerOverlayKind::StencilControls,
    ViewerOverlayKind::SymmetryControls,
    ViewerOverlayKind::UserGridControls,
};

// The state a row starts from and leaves: editing the first page, or the
// journals view over two journals.
enum class Start { PageEditing, JournalsView };

// Declared ahead because a row's check takes the fixture while the fixture's static tables are
// made of rows.
class BridgesEngineTest;
// One entry of the engine tables. The start decides which of the two tests at the end runs the
// row, and the check receives the live fixture, so the rows can be static data although each test
// has its own viewer.
struct EngineRow {
    Start start;
    std::function<void(BridgesEngineTest&)> check;
};

// Fixture of the engine column. The base supplies the viewer, renderer, journal, shell and
// dispatcher; this class adds the recording palettes, clipboard and pens, a published Gopher, and
// helpers the rows share. The tables are static members so that their lambdas can reach the
// protected helpers, and public so that the completeness test can read them without building a
// viewer.
class BridgesEngineTest : public test::ViewerPageTest {
  public:
    static const std::map<std::string, EngineRow>& BridgeEngineRows();
    static const std::map<std::string, EngineRow>& ForwarderEngineRows();

  protected:
    void SetUp() override {
        // The tools, the papers, the overlay makers, the clipboard and the pens are all put in
        // place before the base's SetUp() runs, since the viewer is there once that returns. What
        // is registered later would not be what the viewer was made with.
        RegisterModeTools();
        // As the program's start does when its deferred start begins.
        PaperTexture::FillBuiltInPaperList();
        auto makers = std::make_shared<ViewerOverlayMakers>();
        for (const ViewerOverlayKind kind : kRecordedKinds) {
            // The kind is captured by value because the loop variable is gone when the viewer
            // calls the maker. The fixture is captured by pointer, as the maker stores into
            // palettes_, so the makers must not be used after the fixture ends.
            makers->Register(kind, [this, kind](const ViewerOverlayMakerContext&) {
                auto palette = std::make_shared<RecordingPalette>();
                // The same object goes to the viewer and into the map, which is how a row can read
                // counts the viewer causes. If a kind were made twice, the newer palette would
                // replace the older one here.
                palettes_[kind] = palette;
                return palette;
            });
        }
        // The program's own stroke preview: it needs nothing the test lacks.
        makers->Register(ViewerOverlayKind::StrokePreview,
                         ProgramViewerOverlayMakers()->For(ViewerOverlayKind::StrokePreview));
        // The speech feedback box, shown and hidden by the speech settings.
        makers->Register(ViewerOverlayKind::SpeechVisualizer, [](const ViewerOverlayMakerContext&) {
            // A plain overlay is enough, because the speech rows look only at whether the box is
            // visible.
            return std::make_shared<ViewOverlay>(nullptr);
        });
        overlayMakers_ = makers;
        clipboard_ = recordedClipboard_;
        penHaptics_ = pens_;
        ViewerPageTest::SetUp();
        // The rows marked PageEditing rely on this starting point. A fatal failure here makes
        // GoogleTest skip the test body, while TearDown() still runs; it copes, since resetting an
        // empty pointer does nothing.
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        // A first frame is drawn and the page becomes editable before any row runs, because page
        // edits are applied in frames and the layer rows need a page that accepts them.
        DrawPageFrame();
        WaitUntilEditable();
        page_ = std::make_unique<MainPage>();
        // Created and published last, when viewer, page and tools are ready, so no bridge can
        // reach a half-built setup. gopher_ keeps the pointer as well, so a row can call the
        // methods directly and Now() can tell whether the same one is still published.
        gopher_ = JournalViewerGopher::Create(viewer_, renderer_, HubReference(), dispatcher_, false);
        SetJournalViewerGopher(gopher_);
    }
    void TearDown() override {
        // Taken apart from the outside in: the Gopher is unpublished before it is released, then
        // the page goes, then the base takes down its part. The tool maker is global and is
        // replaced by an empty one after that. The swatches are global to the process too and
        // would otherwise reach the next test.
        SetJournalViewerGopher(nullptr);
        gopher_.reset();
        page_.reset();
        ColorSwatchPalette::ClearSwatches();
        ViewerPageTest::TearDown();
        ToolStateBroker::RegisterToolMaker({});
    }

    // What every row must leave as it found it.
    struct State {
        // The journal and the page below are compared by pointer, so a row has to return to the
        // same objects, not to equal ones. Contents are not part of the state: a title, a
        // preference or a colour changed by a row must be put back by the row, because nothing
        // here would notice it.
        ViewMode mode;
        std::shared_ptr<Journal> journal;
        std::shared_ptr<TamborelleDocument> page;
        std::size_t layers;
        ToolType tool;
        bool transformOpen;
        bool temporaryTool;
        bool chrome;
        bool published;
        // Compares member by member, so a field added to the struct takes part in the check by
        // itself. Describe() has to be extended by hand, or a difference in the new field fails
        // without being named.
        bool operator==(const State&) const = default;
        std::string Describe() const {
            // Builds the text of a failure. A missing journal or page is printed as "none" or 0
            // rather than followed, and a flag appears only when set, so the two descriptions in a
            // message differ exactly where a printed field does.
            return "mode " + std::to_string(static_cast<int>(mode)) + ", journal " +
                   (journal ? UTF16ToUTF8(journal->Name()) : "none") + ", page " +
                   std::to_string(page ? page->PageId() : 0) + ", layers " + std::to_string(layers) +
                   ", tool " + std::to_string(static_cast<int>(tool)) + (transformOpen ? ", transform" : "") +
                   (temporaryTool ? ", temporary tool" : "") + (chrome ? ", chrome" : "") +
                   (published ? ", published" : "");
        }
    };
    State Now() {
        // The values are listed in the order the struct declares them, which positional
        // initialisation requires. The three flags at the end and the one for the transform are
        // all bool, so a swapped pair would compile and merely mislabel the description.
        return {viewer_->CurrentViewMode(),
                viewer_->CurrentJournal(),
                viewer_->CurrentPage(),
                LayerCount(),
                viewer_->Tools().GetCurrentToolType(),
                OpenTransformModel(*viewer_) != nullptr,
                viewer_->Tools().TemporaryTool() != nullptr,
                viewer_->ChromeShown(),
                GetJournalViewerGopher() == gopher_};
    }

    // Every row of both tables that starts from `start`, in the program's shuffled order.
    void RunRows(Start start) {
        // Collects pointers into the two static maps, which outlive the run. The prefix keeps
        // apart names that occur in both tables, such as SetTransformFlipVertical's neighbour
        // RefreshTransformOverlays, when a failure is reported.
        std::vector<std::pair<std::string, const EngineRow*>> rows;
        for (const auto& [name, row] : BridgeEngineRows()) {
            if (row.start == start) {
                rows.emplace_back("bridge " + name, &row);
            }
        }
        for (const auto& [name, row] : ForwarderEngineRows()) {
            if (row.start == start) {
                rows.emplace_back("forwarder " + name, &row);
            }
        }
        // The order depends only on the seed and on the sorted order in which the maps are walked,
        // so the same build run with the same seed repeats it. The seed is put in the trace
        // because a failure caused by the order can be found again only with it.
        const unsigned seed = static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed());
        std::shuffle(rows.begin(), rows.end(), std::mt19937(seed));
        SCOPED_TRACE("rows shuffled by seed " + std::to_string(seed));
        for (const auto& [name, row] : rows) {
            SCOPED_TRACE(name);
            // The row before may have left a save or a page edit under way. Waiting first means
            // the snapshot describes a settled viewer and the row does not start on a page that
            // refuses edits.
            WaitUntilEditableOrIdle();
            const State before = Now();
            // An ASSERT that fails inside a check leaves just that lambda. The comparison below
            // still runs and so do the remaining rows, though the row may then have skipped its
            // own clean-up and be reported for that as well.
            row->check(*this);
            // Work the row posted is run before the second snapshot. Some rows end with a
            // notification that is still queued, such as the last one of NotifyPaperParamsChanged,
            // and it belongs to this row and not to the next.
            dispatcher_->RunPending();
            const State after = Now();
            // Does not stop the loop. The next row takes a fresh snapshot, so a state that one row
            // fails to restore is reported once and not again by each row that follows, although
            // those rows then run from the changed state.
            EXPECT_TRUE(after == before)
                << "the row did not leave the viewer as it found it: " << after.Describe() << " after "
                << before.Describe();
        }
    }

    // Page editing: until the page may be edited; elsewhere until the journal is idle.
    void WaitUntilEditableOrIdle() {
        // The view decides what to wait for: outside page editing no page would become editable,
        // so the test's journal must have no page work pending and no save running instead.
        if (viewer_->CurrentViewMode() == ViewMode::PageEditing) {
            WaitUntilEditable();
        } else {
            ASSERT_TRUE(
                PassUntil([&] { return !journal_->HasPendingPageWork() && journal_->SavingFlag() == 0; }));
        }
    }

    RecordingPalette& Palette(ViewerOverlayKind kind) {
        // A kind that was not recorded fails the test but still returns an object, so callers can
        // use the reference without a check. The shared fallback is known to no viewer; its counts
        // stay where they are, and a row expecting an increase fails too.
        const auto found = palettes_.find(kind);
        EXPECT_NE(found, palettes_.end()) << "the viewer made no recording palette of that kind";
        static RecordingPalette none;
        return found == palettes_.end() ? none : *found->second;
    }

    // Whether the call asked for a frame.
    bool AsksForAFrame(const std::function<void()>& call) {
        // The request flag is cleared first, so one left from earlier work cannot be taken for the
        // effect of this call. Only a request made before the call returns is seen; work that the
        // call posts to the dispatcher has not run yet.
        renderer_->NeedsRedraw().exchange(0);
        call();
        return renderer_->NeedsRedraw().load() != 0;
    }

    // The palette's icon refreshes (kind) during the call, and that a frame was asked for.
    void ExpectIconRefreshAndFrame(ViewerOverlayKind kind, const std::function<void()>& call) {
        // Asks for more refreshes than before and not for an exact number, since the viewer may
        // refresh a palette more than once for one change. Both must happen: new icons without a
        // frame would not reach the screen.
        const int before = Palette(kind).iconRefreshes;
        EXPECT_TRUE(AsksForAFrame(call));
        EXPECT_GT(Palette(kind).iconRefreshes, before);
    }

    // Sets `changed` through the bridge, reads it back from the engine, and
    // sets what was there before again.
    template <class Value, class Read>
    static void ExpectReaches(void (*set)(Value), Read read, Value changed) {
        // The reader is called anew for each comparison, so it must fetch the value from the
        // engine and not return a copy taken earlier. The setter's parameter and the changed value
        // share one template type: a float setter needs 12.0f, and 12.0 would not compile.
        const auto before = read();
        // If the engine already held the value, a bridge that did nothing would pass. Rows whose
        // starting value is open therefore choose by it, for example 3, or 2 when 3 is already
        // set.
        ASSERT_NE(before, static_cast<decltype(before)>(changed))
            << "the row's value is the engine's already";
        set(changed);
        // The expected value is converted to the type the reader returns, since setter and engine
        // may store different ones, such as an int handed in and a std::int32_t kept. Setting the
        // old value goes through the bridge again, so a setter that works only once fails on the
        // last line.
        EXPECT_EQ(read(), static_cast<decltype(before)>(changed));
        set(static_cast<Value>(before));
        EXPECT_EQ(read(), before);
    }

    // The flag, flipped in the engine, reads back through the bridge; then as it was.
    static void ExpectFlagRead(bool (*get)(), bool& flag) {
        // The flag is the engine's own variable, passed by reference and written without the
        // setter. A getter that answered from a copy of its own would still give the old value.
        // The second half shows the answer following back and leaves the flag as it was.
        const bool before = flag;
        flag = !before;
        EXPECT_EQ(get(), !before);
        flag = before;
        EXPECT_EQ(get(), before);
    }

    // Answers 0 when there is no page or no layer stack, so Now() can be used in any view. The
    // list is counted under the stack's mutex, as it is wherever this fixture reads the layers.
    std::size_t LayerCount() {
        const auto page = viewer_->CurrentPage();
        if (!page || !page->GetLayerStack()) {
            return 0;
        }
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        return page->GetLayerStack()->Layers().size();
    }
    // The ids from the bottom layer up: rows take front() as the layer that was there first and
    // find an added one after it. Unlike LayerCount() this needs a current page. The ids are
    // copied out, so the caller can go on to delete or reorder without holding the mutex.
    std::vector<std::uint64_t> LayerIds() {
        std::vector<std::uint64_t> ids;
        const auto page = viewer_->CurrentPage();
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        for (const auto& layer : page->GetLayerStack()->Layers()) {
            ids.push_back(layer->LayerId);
        }
        return ids;
    }
    // A second layer over the first; it becomes the current one.
    std::uint64_t AddLayer() {
        // Goes through the viewer and not through a bridge, so the layer rows have a second layer
        // even when the bridge under test fails. The wait afterwards matters, since the caller's
        // next step is another edit of the same page.
        std::uint64_t added = 0;
        EXPECT_TRUE(viewer_->AddNamedLayer(viewer_->CurrentJournal(), viewer_->CurrentPage(), added,
                                           u"Second", false, false));
        WaitUntilEditable();
        return added;
    }
    void DeleteAddedLayer(std::uint64_t id) {
        // Clean-up for the layer rows, made on the journal directly and by id, so it finds the
        // layer wherever a reorder has put it. The wait comes first because the row's own edit may
        // still be in progress.
        WaitUntilEditable();
        std::uint64_t position = 0;
        EXPECT_TRUE(viewer_->CurrentJournal()->DeleteLayer(id, viewer_->CurrentPage(), position,
                                                           Hub().Device().ImmediateContext()));
    }
    // A frame drawn (the page's edits are applied in frames), then until the page may be edited.
    void Settle() {
        // The order matters: without the frame an edit such as a fill may still be waiting to be
        // applied, and the page could look editable before the edit has even begun.
        DrawFrame();
        WaitUntilEditable();
    }
    // The frame's pixel at the view's centre, on the page, as red, green, blue
    // (the back buffer holds blue, green, red, alpha).
    std::array<int, 3> CentrePixel() {
        // Draws a fresh frame each time, so the pixel shows the page as it is now. The bytes per
        // pixel come from the buffer's size; with 4 of them, a frame of 320 by 240 puts the centre
        // at (120 * 320 + 160) * 4 = byte 154,240.
        const std::vector<std::uint8_t> pixels = DrawFrame();
        const std::size_t stride = pixels.size() / (std::size_t{kOutputWidth} * kOutputHeight);
        const std::size_t at =
            (std::size_t{kOutputHeight / 2} * kOutputWidth + std::size_t{kOutputWidth / 2}) * stride;
        return {pixels[at + 2], pixels[at + 1], pixels[at]};
    }
    // The current layer painted over, then cleared by the call: the page shows as it did blank.
    void ExpectTheLayerCleared(const std::function<void()>& clear) {
        // Measures what a blank layer looks like on this page first, since the paper decides that
        // colour, and compares with it at the end. The layer is left blank when the check passes.
        viewer_->ClearCurrentLayer();
        Settle();
        const std::array<int, 3> blank = CentrePixel();
        viewer_->FillCurrentLayer(TRGBColor{0.9f, 0.1f, 0.1f}, 1.0f);
        Settle();
        // Without this a fill that never showed would make the final comparison succeed for a call
        // that cleared nothing.
        ASSERT_NE(CentrePixel(), blank) << "the paint does not show";
        // The call under test is the only thing between the painted and the cleared picture.
        // DeleteSelectionContents is checked here with nothing selected, where it clears the whole
        // layer like ClearCurrentLayer.
        clear();
        Settle();
        const std::array<int, 3> cleared = CentrePixel();
        for (std::size_t c = 0; c < 3; ++c) {
            // Two steps of 255 are allowed per channel, for rounding between the two drawings. The
            // paint differs from a blank page by far more than that.
            EXPECT_NEAR(cleared[c], blank[c], 2) << "channel " << c;
        }
    }
    std::uint32_t UndoCount() {
        // The viewer fills both counts in one call; the second is needed as an argument and not
        // used. Rows compare the count before and after an action, so steps left by earlier rows
        // do not matter.
        std::uint32_t undoable = 0;
        std::uint32_t redoable = 0;
        EXPECT_TRUE(viewer_->GetUndoRedoCounts(undoable, redoable));
        return undoable;
    }

    // The current layer painted, the transform tool made current and a press
    // on the paint: the transform opens over it.
    std::shared_ptr<TransformModel> OpenTransform() {
        // The whole layer is filled so that the press is sure to land on paint. The fill and the
        // transform each change the layer, which the state check does not cover, so the rows that
        // need a blank page clear it themselves.
        viewer_->FillCurrentLayer(TRGBColor{0.2f, 0.6f, 0.3f}, 1.0f);
        DrawPageFrame();
        WaitUntilEditable();
        // The returned pointer is null when nothing opened, so callers assert on it before use. It
        // also keeps the model alive after the transform is closed, which ExpectTransformMove()
        // makes use of.
        const std::shared_ptr<TransformModel> model = test::PressWithTheTransformTool(*viewer_);
        EXPECT_NE(model, nullptr) << "no transform opened";
        return model;
    }
    // The brush lays the open transform down.
    void LayDownTransform() {
        // Changing to another tool is what ends the transform, so this both closes it and restores
        // the brush that the state check expects. The wait is for the page edit that laying the
        // picture down causes.
        viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
        WaitUntilEditable();
    }

    // Back to editing the first page, from any view.
    void EditFirstPage() {
        // The view is changed before the page, since the current page is compared once editing.
        // JumpToPage() counts from 1 while Page() counts from 0, so JumpToPage(1) belongs to
        // Page(0). If both are right already, just the wait remains.
        if (viewer_->CurrentViewMode() != ViewMode::PageEditing) {
            viewer_->EnterPageEditing();
        }
        if (viewer_->CurrentPageId() != Page(0)->PageId()) {
            viewer_->JumpToPage(1);
        }
        // View, page and editability must hold in the same pass. A page turn may still be running
        // when the call returns, and checking the conditions one after another could accept a
        // moment in which an earlier one no longer holds.
        ASSERT_TRUE(PassUntil([&] {
            return viewer_->CurrentViewMode() == ViewMode::PageEditing &&
                   viewer_->CurrentPageId() == Page(0)->PageId() && viewer_->IsCurrentPageEditable();
        }));
    }

    // The journals view over the test's journal and a second one after it.
    void ShowJournalsOfTwo() {
        // The folder has to exist before the journal is made in it, and the journal gets a page so
        // that it can be shown. It is appended, so it stands directly after the test's journal,
        // which the rows for the next and the previous journal count on.
        std::filesystem::create_directories(folder_ / "other");
        other_ = Journal::Create(u"other journal", kPageWidth, kPageHeight, 1'700'000'000, folder_ / "other",
                                 HubReference());
        other_->AddPage();
        list_->AppendJournal(other_);
        viewer_->ShowJournalsView();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::Journals);
        // Appending a journal and changing the view must not have changed the current one. The
        // rows of this start assume that they begin on the test's journal.
        ASSERT_TRUE(viewer_->CurrentJournal() == journal_);
    }

    // The file picker opened by the call (at once or from the pool), under
    // that title when one is given, then cancelled.
    void ExpectAPickerOpens(const std::function<void()>& call, std::u16string_view title = {}) {
        // The count is read before the call, so the check works for a picker shown during the call
        // and for one shown later by background work. Exactly one more is required.
        const std::size_t before = filePicker_->Count();
        call();
        ASSERT_TRUE(PassUntil([&] { return filePicker_->Count() == before + 1; }))
            << "no file picker was shown";
        if (!title.empty()) {
            EXPECT_EQ(filePicker_->Last().title, title);
        }
        // The picker is cancelled so that the command ends without a file and no dialog stays open
        // for the next row; what the cancelling posted is run as well. The request can still be
        // read through Last() afterwards, as the row for ExportCurrentItem does.
        filePicker_->Cancel();
        dispatcher_->RunPending();
    }

    // Used for the magic eraser and the bucket, which share SeedFillTool's options. A tool that is
    // absent or of another class gives null and a failure with a clear text instead of a bad cast.
    std::shared_ptr<SeedFillTool> Fill(ToolType type) {
        auto tool = std::dynamic_pointer_cast<SeedFillTool>(viewer_->Tools().GetToolOfType(type));
        EXPECT_NE(tool, nullptr) << "the viewer has no fill tool of that type";
        return tool;
    }
    // The magic wand is fetched as its own class, so its rows call its methods directly and cannot
    // use the two fill helpers below, which take pointers to members of SeedFillTool.
    std::shared_ptr<MagicWandTool> Wand() {
        auto tool =
            std::dynamic_pointer_cast<MagicWandTool>(viewer_->Tools().GetToolOfType(ToolType::MagicWand));
        EXPECT_NE(tool, nullptr) << "the viewer has no magic wand";
        return tool;
    }
    // The fill tool's option, set on the tool, is what the bridge reads.
    void ExpectFillOptionRead(ToolType type, float (*get)(), void (SeedFillTool::*set)(float)) {
        // The tool is written directly and read through the bridge. The old value is taken through
        // the bridge too and put back on the tool, so the last comparison shows that both name the
        // same option. The member pointer lets one helper serve colour tolerance, alpha tolerance
        // and opacity.
        const std::shared_ptr<SeedFillTool> tool = Fill(type);
        ASSERT_NE(tool, nullptr);
        const float before = get();
        ((*tool).*set)(0.42f);
        EXPECT_FLOAT_EQ(get(), 0.42f);
        ((*tool).*set)(before);
        EXPECT_FLOAT_EQ(get(), before);
    }
    void ExpectFillFlagRead(ToolType type, bool (*get)(), bool (SeedFillTool::*read)() const,
                            void (SeedFillTool::*set)(bool)) {
        // Here the starting value comes from the tool itself by way of the second member pointer.
        // Flipping it makes sure the bridge is asked for a value it did not give before.
        const std::shared_ptr<SeedFillTool> tool = Fill(type);
        ASSERT_NE(tool, nullptr);
        const bool before = ((*tool).*read)();
        ((*tool).*set)(!before);
        EXPECT_EQ(get(), !before);
        ((*tool).*set)(before);
        EXPECT_EQ(get(), before);
    }

    // The temporary tool of that type, its icons refreshed; then none again.
    void ExpectTemporaryTool(void (JournalViewerGopher::*use)(), ToolType type) {
        // The tool must be in place when the call returns, since nothing is run in between. It is
        // cleared at the end because the state compared after each row records whether a temporary
        // tool is set.
        const int icons = Palette(ViewerOverlayKind::EditingBar).toolIconRefreshes;
        ((*gopher_).*use)();
        ASSERT_NE(viewer_->Tools().TemporaryTool(), nullptr);
        EXPECT_EQ(viewer_->Tools().TemporaryTool()->GetToolType(), type);
        EXPECT_GT(Palette(ViewerOverlayKind::EditingBar).toolIconRefreshes, icons);
        viewer_->Tools().ClearTemporaryTool();
    }

    // The open transform moves by (dx, dy) with the transform tool current, and not with the brush.
    void ExpectTransformMove(void (JournalViewerGopher::*move)(float), double dx, double dy) {
        // Each of the four moves gets the same positive 10, so the sign in the expected change is
        // the method's own doing: up is (0, -10) and left is (-10, 0), with y growing downwards.
        const std::shared_ptr<TransformModel> model = OpenTransform();
        ASSERT_NE(model, nullptr);
        const TransformParameters before = model->Composed();
        ((*gopher_).*move)(10.0f);
        EXPECT_DOUBLE_EQ(model->Composed().centreX - before.centreX, dx);
        EXPECT_DOUBLE_EQ(model->Composed().centreY - before.centreY, dy);
        // The model pointer outlives the open transform, so its position can be read once the
        // brush is current. The second call must then change nothing at all, hence the exact
        // comparison in place of the tolerant one above.
        LayDownTransform();
        const TransformParameters laid = model->Composed();
        ((*gopher_).*move)(10.0f);
        EXPECT_EQ(model->Composed().centreX, laid.centreX);
        EXPECT_EQ(model->Composed().centreY, laid.centreY);
    }

    const BrushShapeParameters& BrushShape() {
        // Looks up the tool and its current preset on every call, so a row sees the shape the last
        // adjustment left. What comes back refers to the preset's own parameters, which is why
        // rows copy the number they want to keep.
        const std::shared_ptr<ImageTool> tool = viewer_->Tools().GetCurrentPaintTool();
        return tool->GetPreset(tool->GetCurrentPresetIndex())->Shape()->Params();
    }

    bool MainViewOverlayShown(CanvasOverlayRole role) {
        // An overlay the main view does not have counts as not shown. This looks at the canvas
        // itself and gives the visibility rows a second source besides the Gopher's answer.
        const std::shared_ptr<ViewOverlay> overlay = viewer_->MainCanvasView()->OverlayIn(role);
        return overlay && overlay->Visible();
    }

    // A user's paper that the brush and the eraser paint with: deleting it
    // moves both tools to the default paper before the registry drops it and
    // its file. A paper of the package is never deleted.
    void ExpectPaperDeletion() {
        // Starting from the nil id, two bytes are set so that the paper has an id of its own. All
        // that matters is that it differs from the nil id and from the papers of the package.
        Uuid userPaper = kNilUuid;
        userPaper.data[0] = 0xe7;
        userPaper.data[15] = 0x11;
        RegisteredTexture entry = TextureFiles::WithPaperCopies(
            TextureBuilder::MakePaper(std::vector<std::uint8_t>(16 * 16, 90), 16, 16, u"Mine", userPaper));
        // The path is filled in before the entry is inserted, so the registry knows which file
        // belongs to the paper. The file's content is never read as a picture here; the check is
        // only that the file disappears.
        entry.Path = folder_ / "mine-paper.raw";
        std::ofstream(entry.Path) << "paper";
        const std::filesystem::path paperFile = entry.Path;
        ASSERT_TRUE(PaperRegistry().Insert(userPaper, entry));
        PaperParams mine;
        PaperParams::InitDefault(mine);
        // The default paper's id is taken from freshly initialised parameters before it is
        // overwritten with the user's paper. It is the id both tools are expected to fall back to.
        const Uuid defaultPaper = mine.PaperId;
        mine.PaperId = userPaper;
        ToolStateBroker& tools = viewer_->Tools();
        // Brush and eraser both paint with a paper, and both are given the user's. With one of
        // them alone, a deletion that updated only the current tool would pass.
        const ToolType painting[] = {ToolType::Brush, ToolType::Eraser};
        for (const ToolType type : painting) {
            tools.GetToolOfType(type)->SetPaperParams(mine);
        }
        Uuid builtIn;
        PaperTexture::GetBuiltInPaperId(3, builtIn);
        // The package's paper, as the start-up installs it when the test's start-up did not.
        const bool installed = PaperRegistry().Find(builtIn).Texture == nullptr;
        if (installed) {
            ASSERT_TRUE(PaperRegistry().Insert(
                builtIn, TextureFiles::WithPaperCopies(TextureBuilder::MakePaper(
                             std::vector<std::uint8_t>(16 * 16, 120), 16, 16, u"Package", builtIn))));
        }
        // The refusal is checked first, while the user's paper is still registered. The built-in
        // paper must still have its texture after the call.
        DeletePaperTexture(builtIn);
        EXPECT_TRUE(PaperRegistry().Find(builtIn).Texture);
        if (installed) {
            PaperRegistry().Remove(builtIn);
        }
        // Part of the deletion may be queued, so the dispatcher is run before the registry, the
        // file and the tools are looked at.
        DeletePaperTexture(userPaper);
        dispatcher_->RunPending();
        EXPECT_FALSE(PaperRegistry().Find(userPaper).Texture);
        EXPECT_FALSE(std::filesystem::exists(paperFile));
        for (const ToolType type : painting) {
            SCOPED_TRACE(static_cast<int>(type));
            const auto tool = tools.GetToolOfType(type);
            // Two places are checked for each tool: the paint settings it works with now and the
            // preset they came from. If the preset still named the deleted paper, selecting it
            // again would bring the missing id back.
            EXPECT_EQ(tool->GetPaintSpec()->Paper()->GetPaperId(), defaultPaper);
            const std::size_t index = tool->GetCurrentPresetIndex();
            EXPECT_EQ(tool->GetPreset(index)->Paper()->GetPaperId(), defaultPaper);
        }
    }

    using LayerState = test::CurrentLayerState;
    // Reads the current layer from the journal and page directly. ExpectOneUndoStep() takes one
    // such reading before the change, one after it and one after the undo.
    LayerState CurrentLayer() { return test::ReadCurrentLayer(*journal_, viewer_->CurrentPage()); }
    // The change is one undo step that marks the journal changed, and the
    // viewer's undo takes it back.
    void ExpectOneUndoStep(const std::function<void(std::uint64_t layerId)>& change,
                           const std::function<void(const LayerState&)>& changed,
                           const std::function<void(const LayerState&)>& undone) {
        // Takes the layer's id from the first reading and hands it to the change, so the row need
        // not know it. Exactly one new step is demanded: with none the viewer could not undo the
        // change, and with two a single undo would take back only part of it.
        WaitUntilEditable();
        const LayerState before = CurrentLayer();
        change(before.id);
        const LayerState after = CurrentLayer();
        EXPECT_EQ(after.steps, before.steps + 1);
        EXPECT_NE(after.changes, before.changes) << "the journal is not marked changed";
        changed(after);
        // The undo goes through the viewer, as the user's would, and not through the bridge. It
        // also restores the layer for the following rows, since the state check does not see
        // opacity or visibility.
        viewer_->Undo();
        WaitUntilEditable();
        undone(CurrentLayer());
    }

    // A pen with an actuator for every pointer: what the haptics bridges play.
    std::shared_ptr<test::RecordingPens> pens_ = std::make_shared<test::RecordingPens>();
    // The same object as the base's clipboard_, kept under its own type so that rows can empty it,
    // count the reads and look at what was offered.
    std::shared_ptr<test::ScriptedClipboard> recordedClipboard_ = std::make_shared<test::ScriptedClipboard>();
    // Filled by the makers registered in SetUp() when the viewer builds its overlays. Rows go
    // through Palette(), which also covers a kind that is not there.
    std::map<ViewerOverlayKind, std::shared_ptr<RecordingPalette>> palettes_;
    std::unique_ptr<MainPage> page_;
    std::shared_ptr<JournalViewerGopher> gopher_;
    // Set by ShowJournalsOfTwo() and empty otherwise, so only rows that start from the journals
    // view may use it.
    std::shared_ptr<Journal> other_;
};

using E = BridgesEngineTest;
constexpr Start kPage = Start::PageEditing;
constexpr Start kJournals = Start::JournalsView;

std::vector<SingleColorSwatch> Swatches(int count) {
    // The red channel is 0.2 times the index, so each swatch can be recognised after others are
    // deleted: five of them have 0, 0.2, 0.4, 0.6 and 0.8. From the sixth on the channel would no
    // longer lie below 1.
    std::vector<SingleColorSwatch> swatches;
    for (int i = 0; i < count; ++i) {
        swatches.emplace_back(TRGBColor(0.2f * static_cast<float>(i), 0.0f, 0.0f), u"s");
    }
    return swatches;
}

const std::map<std::string, EngineRow>& BridgesEngineTest::BridgeEngineRows() {
    using P = ViewerPreferenceValues;
    // Returns a reference, so a row can write a preference as well as read it. The rows capture
    // this lambda and the helpers' arguments by value: the map is static and outlives the call
    // that builds it, so a reference to one of these locals would dangle.
    const auto prefs = [](E& e) -> P& { return e.viewer_->Preferences(); };
    // A flag of the viewer's preferences set through the bridge (and back), or read through it.
    const auto setsFlag = [](void (*set)(bool), bool P::*field) {
        // Builds a complete row from a setter and a pointer to the preference it should change.
        // The reference to the flag is bound when the row runs, so each read sees the current
        // value, while the value to set is worked out once, before the first call.
        return EngineRow{kPage, [set, field](E& e) {
                             const bool& flag = e.viewer_->Preferences().*field;
                             ExpectReaches(
                                 set, [&] { return flag; }, !flag);
                         }};
    };
    // The same for a getter. The flag is passed on by reference, so ExpectFlagRead() flips the
    // preference itself.
    const auto readsFlag = [](bool (*get)(), bool P::*field) {
        return EngineRow{kPage, [get, field](E& e) { ExpectFlagRead(get, e.viewer_->Preferences().*field); }};
    };
    // A bridge named here must have the same spelling as in the bridge table, which the
    // completeness test at the end checks in both directions. Each entry gives the view it starts
    // from and its check.
    static const std::map<std::string, EngineRow> rows = {
        {"IsLeftHanded",
         {kPage,
          [](E& e) {
              // The shell holds the preference and the viewer takes it over when told to refresh.
              // The row sets the source, refreshes and asks both the bridge and the viewer, then
              // does the same with false, which is also how it leaves things.
              e.shell_->leftHanded = true;
              RefreshHandPreference();
              EXPECT_TRUE(IsLeftHanded());
              EXPECT_TRUE(e.viewer_->LeftHanded());
              e.shell_->leftHanded = false;
              RefreshHandPreference();
              EXPECT_FALSE(IsLeftHanded());
          }}},
        {"GetTouchCanPaintSetting",
         {kPage,
          [](E& e) {
              ToolStateBroker& tools = e.viewer_->Tools();
              const bool before = tools.TouchCanPaint();
              tools.SetTouchCanPaint(!before);
              EXPECT_EQ(GetTouchCanPaintSetting(), !before);
              tools.SetTouchCanPaint(before);
              EXPECT_EQ(GetTouchCanPaintSetting(), before);
          }}},
        {"GetStylusCanPaintSetting",
         {kPage,
          [](E& e) {
              ToolStateBroker& tools = e.viewer_->Tools();
              const bool before = tools.StylusCanPaint();
              tools.SetStylusCanPaint(!before);
              EXPECT_EQ(GetStylusCanPaintSetting(), !before);
              tools.SetStylusCanPaint(before);
              EXPECT_EQ(GetStylusCanPaintSetting(), before);
          }}},
        {"SetTouchCanPaintSetting",
         {kPage,
          [](E& e) {
              // The app bar is laid out again for the touch icon.
              const int layouts = e.Palette(ViewerOverlayKind::AppBar).layouts;
              // The changed value is fixed as false, so the row needs touch painting to be on at
              // the start; ExpectReaches() fails with its own message if it is not.
              ExpectReaches(
                  SetTouchCanPaintSetting, [&] { return e.viewer_->Tools().TouchCanPaint(); }, false);
              EXPECT_FALSE(GetTouchCanPaintSetting() != e.viewer_->Tools().TouchCanPaint());
              // The value was set twice, once changed and once back, and each time the bar must
              // have been laid out, so the count rises by two or more.
              EXPECT_GE(e.Palette(ViewerOverlayKind::AppBar).layouts, layouts + 2);
          }}},
        {"EnableStylusPainting",
         {kPage,
          [](E& e) {
              ToolStateBroker& tools = e.viewer_->Tools();
              const bool before = tools.StylusCanPaint();
              // The bridge can only switch painting on, so the row first switches it off to make
              // the effect visible, and restores the earlier value on the tools themselves.
              tools.SetStylusCanPaint(false);
              const int layouts = e.Palette(ViewerOverlayKind::AppBar).layouts;
              EnableStylusPainting();
              EXPECT_TRUE(tools.StylusCanPaint());
              EXPECT_GT(e.Palette(ViewerOverlayKind::AppBar).layouts, layouts);
              tools.SetStylusCanPaint(before);
          }}},
        {"SetRightClickEyeDropperSetting",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetRightClickEyeDropperSetting, [&] { return e.viewer_->Tools().RightClickEyeDropper(); },
                  !e.viewer_->Tools().RightClickEyeDropper());
          }}},
        {"SetSingleFingerPanningSetting",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetSingleFingerPanningSetting, [&] { return e.viewer_->Tools().SingleFingerPanning(); },
                  !e.viewer_->Tools().SingleFingerPanning());
          }}},
        {"SetDisplayToolTipsSetting", setsFlag(SetDisplayToolTipsSetting, &P::displayToolTips)},
        {"SetBrushCursorVisibleSetting", setsFlag(SetBrushCursorVisibleSetting, &P::brushCursorVisible)},
        {"SetBrushCursorVisibleWhilePaintingSetting",
         {kPage,
          [prefs](E& e) {
              ExpectReaches(
                  SetBrushCursorVisibleWhilePaintingSetting,
                  [&] { return prefs(e).brushCursorVisibleWhilePainting; },
                  !prefs(e).brushCursorVisibleWhilePainting);
          }}},
        {"SetBrushCursorVisibleForIntegratedStylusSetting",
         {kPage,
          [prefs](E& e) {
              ExpectReaches(
                  SetBrushCursorVisibleForIntegratedStylusSetting,
                  [&] { return prefs(e).brushCursorVisibleForIntegratedStylus; },
                  !prefs(e).brushCursorVisibleForIntegratedStylus);
          }}},
        {"SetStrokeProximityHidesUiSetting", setsFlag(SetStrokeProximityHidesUiSetting, &P::strokeProximityHidesUi)},
        {"SetCanvasRotationSnappingAngleSetting",
         {kPage,
          [prefs](E& e) {
              // 22.5 can be held exactly by float and by double, so the value read back is equal
              // to the one set whichever of the two the engine keeps, and the comparison needs no
              // tolerance.
              ExpectReaches(
                  SetCanvasRotationSnappingAngleSetting,
                  [&] { return static_cast<double>(prefs(e).canvasRotationSnappingAngle); }, 22.5);
          }}},
        {"GetRGBZeroToTwoFiftyFiveSetting", readsFlag(GetRGBZeroToTwoFiftyFiveSetting, &P::rgbZeroToTwoFiftyFive)},
        {"SetRGBZeroToTwoFiftyFiveSetting", setsFlag(SetRGBZeroToTwoFiftyFiveSetting, &P::rgbZeroToTwoFiftyFive)},
        {"SetHapticsActiveTypeSetting",
         {kPage,
          [prefs](E& e) {
              // Picks 3, or 2 when 3 is already active, so the value always differs from the
              // current one.
              ExpectReaches(
                  SetHapticsActiveTypeSetting, [&] { return prefs(e).haptics.activeType; },
                  prefs(e).haptics.activeType == 3 ? 2 : 3);
          }}},
        {"SetSelectionOperation",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetSelectionOperation, [&] { return e.viewer_->SelectionOperation(); },
                  e.viewer_->SelectionOperation() == 5 ? 4 : 5);
          }}},
        {"JournalViewerHasSelection",
         {kPage,
          [](E& e) {
              // A selection is applied when a frame is drawn, so a frame follows both the
              // selecting and the deselecting before the bridge is asked. The last step also
              // leaves the page without a selection for the next row.
              e.viewer_->SelectAll();
              e.DrawFrame();
              EXPECT_TRUE(JournalViewerHasSelection());
              e.viewer_->Deselect();
              e.DrawFrame();
              EXPECT_FALSE(JournalViewerHasSelection());
          }}},
        {"SetSmoothingSettings",
         {kPage,
          [prefs](E& e) {
              // The whole struct is copied, so restoring it brings back every field and not just
              // the two changed. 0.25 is exact in binary and can be compared with plain equality.
              const SmoothingSettings before = prefs(e).smoothing;
              SmoothingSettings changed = before;
              changed.SmoothPressure = before.SmoothPressure == 0 ? 1 : 0;
              changed.DampeningFactor = 0.25f;
              SetSmoothingSettings(changed);
              EXPECT_EQ(prefs(e).smoothing.SmoothPressure, changed.SmoothPressure);
              EXPECT_EQ(prefs(e).smoothing.DampeningFactor, 0.25f);
              SetSmoothingSettings(before);
              EXPECT_EQ(prefs(e).smoothing.DampeningFactor, before.DampeningFactor);
          }}},
        {"TurnStrokeSmoothingOn",
         {kPage,
          [prefs](E& e) {
              // Cleared first, because smoothing that was already on would hide a bridge that does
              // nothing. The old value is written straight back, since the bridge takes no
              // argument to do it with.
              const bool before = prefs(e).applyStrokeSmoothing;
              prefs(e).applyStrokeSmoothing = false;
              TurnStrokeSmoothingOn();
              EXPECT_TRUE(prefs(e).applyStrokeSmoothing);
              prefs(e).applyStrokeSmoothing = before;
          }}},
        {"TurnStrokeSmoothingOff",
         {kPage,
          [prefs](E& e) {
              const bool before = prefs(e).applyStrokeSmoothing;
              prefs(e).applyStrokeSmoothing = true;
              // Checks the frame as well as the flag. The flag is forced on beforehand so that
              // there is something to turn off.
              EXPECT_TRUE(e.AsksForAFrame(TurnStrokeSmoothingOff));
              EXPECT_FALSE(prefs(e).applyStrokeSmoothing);
              prefs(e).applyStrokeSmoothing = before;
          }}},
        {"SetLeashLength",
         {kPage,
          [prefs](E& e) {
              ExpectReaches(
                  SetLeashLength, [&] { return prefs(e).leashLengthInMM; }, 12.0f);
          }}},
        {"SetControlsOverlayColor",
         {kPage,
          [](E& e) {
              // Reads the colour under the device's GPU mutex and lets go of it before returning.
              // The bridge is then called without the lock held, so it is free to take it itself.
              const auto colour = [&] {
                  std::lock_guard gpu(e.Hub().Device().GPUMutex());
                  return e.Hub().Interface().InterfaceColor();
              };
              const TRGBColor before = colour();
              const int layouts = e.Palette(ViewerOverlayKind::EditingBar).layouts;
              // The three channels are exact in binary, so the colour read back can be compared
              // for equality. The layout count is read before the call because earlier rows have
              // raised it.
              EXPECT_TRUE(e.AsksForAFrame([] { SetControlsOverlayColor(TRGBColor(0.25f, 0.5f, 0.75f)); }));
              EXPECT_EQ(colour(), TRGBColor(0.25f, 0.5f, 0.75f));
              EXPECT_GT(e.Palette(ViewerOverlayKind::EditingBar).layouts, layouts)
                  << "the overlays lay out again";
              SetControlsOverlayColor(before);
              EXPECT_EQ(colour(), before);
          }}},
        {"SetTouchButtonSize",
         {kPage,
          [](E& e) {
              // The hub keeps the size as a double while the bridge takes a float. 1.75 is exact
              // in both; the old size goes back through float as well, so the last comparison
              // holds when that size is one a float can represent.
              const double before = e.Hub().Interface().TouchButtonSize();
              const int layouts = e.Palette(ViewerOverlayKind::EditingBar).layouts;
              EXPECT_TRUE(e.AsksForAFrame([] { SetTouchButtonSize(1.75f); }));
              EXPECT_EQ(e.Hub().Interface().TouchButtonSize(), 1.75);
              EXPECT_GT(e.Palette(ViewerOverlayKind::EditingBar).layouts, layouts);
              // The same size again changes nothing and lays nothing out.
              const int after = e.Palette(ViewerOverlayKind::EditingBar).layouts;
              // Repeats the current size. The layout count must be exactly what it was, unlike
              // above, where any increase will do.
              SetTouchButtonSize(1.75f);
              EXPECT_EQ(e.Palette(ViewerOverlayKind::EditingBar).layouts, after);
              SetTouchButtonSize(static_cast<float>(before));
              EXPECT_EQ(e.Hub().Interface().TouchButtonSize(), before);
          }}},
        {"SetCurrentTool",
         {kPage,
          [](E& e) {
              // The argument is a tool position and the result is checked as a tool type. After
              // the eraser, -1 has to leave the eraser current; had the brush been current, a fall
              // back to it would have gone unnoticed. The brush is chosen last, as the state check
              // requires.
              SetCurrentTool(static_cast<int>(ToolPosition::kEraser));
              EXPECT_EQ(e.viewer_->Tools().GetCurrentToolType(), ToolType::Eraser);
              SetCurrentTool(-1);
              EXPECT_EQ(e.viewer_->Tools().GetCurrentToolType(), ToolType::Eraser)
                  << "no position: no change";
              SetCurrentTool(static_cast<int>(ToolPosition::kBrush));
              EXPECT_EQ(GetCurrentPaintToolType(), ToolType::Brush);
          }}},
        {"GetCurrentPaintToolType",
         {kPage,
          [](E& e) {
              // First compares with the viewer's own paint tool, whichever it is, then with a
              // known one after switching to the eraser.
              EXPECT_EQ(GetCurrentPaintToolType(), e.viewer_->Tools().GetCurrentPaintTool()->GetToolType());
              e.viewer_->Tools().SetCurrentTool(ToolPosition::kEraser, true, true);
              EXPECT_EQ(GetCurrentPaintToolType(), ToolType::Eraser);
              e.viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
          }}},
        {"GetMagicEraserColorTolerance",
         {kPage,
          [](E& e) {
              e.ExpectFillOptionRead(ToolType::MagicEraser, GetMagicEraserColorTolerance,
                                     &SeedFillTool::SetColorTolerance);
          }}},
        {"SetMagicEraserColorTolerance",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicEraserColorTolerance,
                  [&] { return e.Fill(ToolType::MagicEraser)->colorTolerance(); }, 0.35f);
          }}},
        {"GetMagicEraserAlphaTolerance",
         {kPage,
          [](E& e) {
              e.ExpectFillOptionRead(ToolType::MagicEraser, GetMagicEraserAlphaTolerance,
                                     &SeedFillTool::SetAlphaTolerance);
          }}},
        {"SetMagicEraserAlphaTolerance",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicEraserAlphaTolerance,
                  [&] { return e.Fill(ToolType::MagicEraser)->alphaTolerance(); }, 0.35f);
          }}},
        {"GetMagicEraserFillAmount",
         {kPage,
          [](E& e) {
              e.ExpectFillOptionRead(ToolType::MagicEraser, GetMagicEraserFillAmount,
                                     &SeedFillTool::SetOpacity);
          }}},
        {"SetMagicEraserFillAmount",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicEraserFillAmount, [&] { return e.Fill(ToolType::MagicEraser)->opacity(); }, 0.4f);
              // ExpectReaches() has already put the old amount back, so 0.4 is set once more to
              // read it through the getter bridge. That ties setter and getter to the same option;
              // the amount is then left at 1.
              SetMagicEraserFillAmount(0.4f);
              EXPECT_EQ(GetMagicEraserFillAmount(), 0.4f);
              SetMagicEraserFillAmount(1.0f);
          }}},
        {"GetMagicEraserSmoothEdges",
         {kPage,
          [](E& e) {
              e.ExpectFillFlagRead(ToolType::MagicEraser, GetMagicEraserSmoothEdges,
                                   &SeedFillTool::smoothEdges, &SeedFillTool::SetSmoothEdges);
          }}},
        {"SetMagicEraserSmoothEdges",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicEraserSmoothEdges, [&] { return e.Fill(ToolType::MagicEraser)->smoothEdges(); },
                  !e.Fill(ToolType::MagicEraser)->smoothEdges());
          }}},
        {"GetMagicEraserSampleAllLayers",
         {kPage,
          [](E& e) {
              e.ExpectFillFlagRead(ToolType::MagicEraser, GetMagicEraserSampleAllLayers,
                                   &SeedFillTool::sampleAllLayers, &SeedFillTool::SetSampleAllLayers);
          }}},
        {"SetMagicEraserSampleAllLayers",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicEraserSampleAllLayers,
                  [&] { return e.Fill(ToolType::MagicEraser)->sampleAllLayers(); },
                  !e.Fill(ToolType::MagicEraser)->sampleAllLayers());
          }}},
        {"GetMagicWandColorTolerance",
         {kPage,
          [](E& e) {
              // Keeps the tool pointer for the whole row, sets the wand directly and reads through
              // the bridge. The wand is restored here because its options are not part of the
              // compared state.
              const auto wand = e.Wand();
              const float before = wand->colorTolerance();
              wand->SetColorTolerance(0.42f);
              EXPECT_FLOAT_EQ(GetMagicWandColorTolerance(), 0.42f);
              wand->SetColorTolerance(before);
          }}},
        {"SetMagicWandColorTolerance",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicWandColorTolerance, [&] { return e.Wand()->colorTolerance(); }, 0.35f);
          }}},
        {"GetMagicWandAlphaTolerance",
         {kPage,
          [](E& e) {
              const auto wand = e.Wand();
              const float before = wand->alphaTolerance();
              wand->SetAlphaTolerance(0.42f);
              EXPECT_FLOAT_EQ(GetMagicWandAlphaTolerance(), 0.42f);
              wand->SetAlphaTolerance(before);
          }}},
        {"SetMagicWandAlphaTolerance",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicWandAlphaTolerance, [&] { return e.Wand()->alphaTolerance(); }, 0.35f);
          }}},
        {"GetMagicWandSmoothEdges",
         {kPage,
          [](E& e) {
              const auto wand = e.Wand();
              const bool before = wand->smoothEdges();
              wand->SetSmoothEdges(!before);
              EXPECT_EQ(GetMagicWandSmoothEdges(), !before);
              wand->SetSmoothEdges(before);
          }}},
        {"SetMagicWandSmoothEdges",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicWandSmoothEdges, [&] { return e.Wand()->smoothEdges(); }, !e.Wand()->smoothEdges());
          }}},
        {"GetMagicWandSampleAllLayers",
         {kPage,
          [](E& e) {
              const auto wand = e.Wand();
              const bool before = wand->sampleAllLayers();
              wand->SetSampleAllLayers(!before);
              EXPECT_EQ(GetMagicWandSampleAllLayers(), !before);
              wand->SetSampleAllLayers(before);
          }}},
        {"SetMagicWandSampleAllLayers",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetMagicWandSampleAllLayers, [&] { return e.Wand()->sampleAllLayers(); },
                  !e.Wand()->sampleAllLayers());
          }}},
        {"GetBucketColorTolerance",
         {kPage,
          [](E& e) {
              e.ExpectFillOptionRead(ToolType::Bucket, GetBucketColorTolerance,
                                     &SeedFillTool::SetColorTolerance);
          }}},
        {"SetBucketColorTolerance",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetBucketColorTolerance, [&] { return e.Fill(ToolType::Bucket)->colorTolerance(); }, 0.35f);
              SetBucketColorTolerance(0.35f);
              EXPECT_EQ(GetBucketColorTolerance(), 0.35f);
              SetBucketColorTolerance(0.2f);
          }}},
        {"GetBucketAlphaTolerance",
         {kPage,
          [](E& e) {
              e.ExpectFillOptionRead(ToolType::Bucket, GetBucketAlphaTolerance,
                                     &SeedFillTool::SetAlphaTolerance);
          }}},
        {"SetBucketAlphaTolerance",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetBucketAlphaTolerance, [&] { return e.Fill(ToolType::Bucket)->alphaTolerance(); }, 0.35f);
          }}},
        {"GetBucketFillAmount",
         {kPage,
          [](E& e) {
              e.ExpectFillOptionRead(ToolType::Bucket, GetBucketFillAmount, &SeedFillTool::SetOpacity);
          }}},
        {"SetBucketFillAmount",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetBucketFillAmount, [&] { return e.Fill(ToolType::Bucket)->opacity(); }, 0.35f);
          }}},
        {"SetBucketSmoothEdges",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetBucketSmoothEdges, [&] { return e.Fill(ToolType::Bucket)->smoothEdges(); },
                  !e.Fill(ToolType::Bucket)->smoothEdges());
          }}},
        {"SetBucketSampleAllLayers",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetBucketSampleAllLayers, [&] { return e.Fill(ToolType::Bucket)->sampleAllLayers(); },
                  !e.Fill(ToolType::Bucket)->sampleAllLayers());
          }}},
        {"RequestLayerMergeDown",
         {kPage,
          [](E& e) {
              // The added layer lies on top, so it is the one that has a layer below it to merge
              // into. Two layers become one, which is also the count the row started with, so no
              // clean-up is needed.
              std::uint64_t merged = e.AddLayer();
              std::uint64_t position = 0;
              ASSERT_EQ(e.LayerCount(), 2u);
              EXPECT_TRUE(RequestLayerMergeDown(e.viewer_->CurrentPage(), merged, position));
              EXPECT_EQ(e.LayerCount(), 1u);
          }}},
        {"RequestLayerMergeUp",
         {kPage,
          [](E& e) {
              // The bottom layer's id is taken before the second layer is added, while it is the
              // only one. It is the layer with something above it, as merging up requires.
              const std::uint64_t bottom = e.LayerIds().front();
              e.AddLayer();
              std::uint64_t merged = bottom;
              std::uint64_t position = 0;
              EXPECT_TRUE(RequestLayerMergeUp(e.viewer_->CurrentPage(), merged, position));
              EXPECT_EQ(e.LayerCount(), 1u);
          }}},
        {"RequestLayerCombine",
         {kPage,
          [](E& e) {
              std::uint64_t combined = e.AddLayer();
              std::uint64_t position = 0;
              EXPECT_TRUE(RequestLayerCombine(e.viewer_->CurrentPage(), combined, position));
              EXPECT_EQ(e.LayerCount(), 1u);
          }}},
        {"DeleteLayer",
         {kPage,
          [](E& e) {
              const std::uint64_t added = e.AddLayer();
              const auto page = e.viewer_->CurrentPage();
              std::uint64_t position = 0;
              // The refusal is tried first, with the layer still there: a null journal gives false
              // and two layers remain. The same id is then deleted with the journal, which shows
              // that the id and the page were right all along.
              EXPECT_FALSE(DeleteLayer(added, nullptr, page, position)) << "no journal: nothing deleted";
              EXPECT_EQ(e.LayerCount(), 2u);
              EXPECT_TRUE(DeleteLayer(added, e.viewer_->CurrentJournal(), page, position));
              EXPECT_EQ(e.LayerCount(), 1u);
          }}},
        {"DuplicateLayer",
         {kPage,
          [](E& e) {
              const std::uint64_t added = e.AddLayer();
              const auto journal = e.viewer_->CurrentJournal();
              const auto page = e.viewer_->CurrentPage();
              // Goes in as the id of the layer to copy and comes out as the copy's id, which is
              // why it is a separate variable and is compared with the original below. Both layers
              // are deleted again, with a wait in between because the copy is still an edit of the
              // page.
              std::uint64_t copy = added;
              std::uint64_t position = 0;
              ASSERT_TRUE(DuplicateLayer(journal, page, copy, position));
              EXPECT_EQ(e.LayerCount(), 3u);
              EXPECT_NE(copy, added);
              e.WaitUntilEditable();
              EXPECT_TRUE(DeleteLayer(copy, journal, page, position));
              e.DeleteAddedLayer(added);
          }}},
        {"ReorderLayers",
         {kPage,
          [](E& e) {
              // With two layers the new order is the old one swapped, and the list read back must
              // match it exactly. The ids stay the same, so the added layer can still be deleted
              // by its id although it now lies at the bottom.
              const std::uint64_t added = e.AddLayer();
              const std::vector<std::uint64_t> ids = e.LayerIds();
              const std::vector<std::uint64_t> swapped = {ids[1], ids[0]};
              EXPECT_TRUE(ReorderLayers(swapped, e.viewer_->CurrentJournal(), e.viewer_->CurrentPage()));
              EXPECT_EQ(e.LayerIds(), swapped);
              e.DeleteAddedLayer(added);
          }}},
        {"SelectLayer",
         {kPage,
          [](E& e) {
              const std::uint64_t bottom = e.LayerIds().front();
              const std::uint64_t added = e.AddLayer();
              const auto journal = e.viewer_->CurrentJournal();
              const auto page = e.viewer_->CurrentPage();
              // A new layer becomes the current one, so selecting the bottom layer is a real
              // change. The journal reports the current id as a signed number, hence the casts of
              // the unsigned ids.
              ASSERT_EQ(journal->GetCurrentLayerId(page), static_cast<std::int64_t>(added));
              SelectLayer(journal, page, bottom);
              EXPECT_EQ(journal->GetCurrentLayerId(page), static_cast<std::int64_t>(bottom));
              e.DeleteAddedLayer(added);
          }}},
        {"SetCurrentColorHSL",
         {kPage,
          [](E& e) {
              const TRGBColor before = *e.viewer_->CurrentColor();
              // Hue 0 with full saturation and a lightness of one half is pure red. The bounds of
              // 0.9 and 0.1 leave room for the conversion between HSL and RGB. The earlier colour
              // is converted back the same way.
              SetCurrentColorHSL(THSLColor(0.0f, 1.0f, 0.5f));
              const std::optional<TRGBColor> now = e.viewer_->CurrentColor();
              ASSERT_TRUE(now);
              EXPECT_GT(now->red, 0.9f);
              EXPECT_LT(now->blue, 0.1f);
              e.viewer_->SetCurrentColorHSL(RGBToHSL(before.red, before.green, before.blue));
          }}},
        {"IsGPUReady",
         {kPage,
          [](E& e) {
              EXPECT_TRUE(IsGPUReady());
              EXPECT_EQ(IsGPUReady(), e.viewer_->GPUCapable());
          }}},
        {"CanAddLayerNow",
         {kPage,
          [](E& e) {
              EXPECT_TRUE(CanAddLayerNow());
              // The second half needs a view in which no page is edited. EditFirstPage() then
              // returns to the first page and waits, as the state check expects.
              e.viewer_->ShowPagesView();
              EXPECT_FALSE(CanAddLayerNow()) << "only while a page is edited";
              e.EditFirstPage();
          }}},
        {"RequestRedraw", {kPage, [](E& e) { EXPECT_TRUE(e.AsksForAFrame(RequestRedraw)); }}},
        {"NotifyBrushParamsChanged",
         {kPage,
          [](E& e) {
              // The open stroke preview takes the brush's preset again: one it had
              // not shown yet gets the unchanged copy the preview keeps.
              const auto tool = e.viewer_->Tools().GetCurrentPaintTool();
              ASSERT_GE(tool->GetPresetCount(), 2u);
              const std::size_t before = tool->GetCurrentPresetIndex();
              const std::size_t other = before == 0 ? 1 : 0;
              // The preview is shown with the first preset before the other one is selected behind
              // it. Clearing the other preset's original then gives a mark: it can be set again
              // only if the preview, told through the bridge, takes that preset.
              e.viewer_->ShowStrokePreviewPopup(1);
              const std::shared_ptr<ViewOverlay>& preview =
                  e.viewer_->OverlayOf(ViewerOverlayKind::StrokePreview);
              ASSERT_TRUE(preview && preview->Visible());
              tool->SelectPreset(other);
              const std::shared_ptr<PaintSpec> preset = tool->GetPreset(other);
              const std::shared_ptr<PaintSpec> original = preset->Original();
              preset->SetOriginal(nullptr);
              NotifyBrushParamsChanged();
              e.dispatcher_->RunPending();
              EXPECT_NE(preset->Original(), nullptr) << "the preview did not take the preset again";
              // Put back in reverse: the preset's original, then the selection, then the preview
              // is hidden. The next row gets the same brush and no open preview.
              preset->SetOriginal(original);
              tool->SelectPreset(before);
              preview->SetVisible(false);
          }}},
        {"NotifyPaperParamsChanged",
         {kPage,
          [](E& e) {
              // The journal information closed: the page takes the palette's papers.
              const std::shared_ptr<TexturePalette>& palette = e.viewer_->PaperPalette();
              ASSERT_TRUE(palette && palette->Textures().size() >= 2);
              const std::shared_ptr<PaperTexture> canvas = palette->Textures()[1];
              // The full parameters are kept so that the paper can be restored exactly. The
              // changed scale of 1.75 is exact in float, which lets the page's copies be searched
              // with plain equality.
              const PaperParams before = canvas->GetPaperParams();
              PaperParams changed = before;
              changed.Scale = 1.75f;
              canvas->SetParams(changed);
              // The paper is put back into the palette after its parameters change, so that the
              // palette holds the new ones when the page takes them. The bridge posts its work, so
              // the page is read after the dispatcher has run.
              palette->Replace(1, canvas);
              NotifyPaperParamsChanged(*e.page_);
              e.dispatcher_->RunPending();
              const std::vector<PaperParams> pages = e.viewer_->CurrentPage()->GetPaperParams();
              EXPECT_TRUE(std::any_of(pages.begin(), pages.end(),
                                      [](const PaperParams& p) { return p.Scale == 1.75f; }));
              // Undoes the change along the same path, through palette and notification. The last
              // notification is still queued when the row returns; RunRows() runs it before it
              // compares the state.
              canvas->SetParams(before);
              palette->Replace(1, canvas);
              NotifyPaperParamsChanged(*e.page_);
          }}},
        {"RequestHideColorSwatchOverlay",
         {kPage,
          [](E& e) {
              // Opened by hand on the main page, so that closing it is visible. The bridge only
              // asks; the popup closes when the dispatcher runs.
              e.page_->HostState(Host::ColorSwatches).setIsOpen(true);
              RequestHideColorSwatchOverlay();
              e.dispatcher_->RunPending();
              EXPECT_FALSE(e.page_->HostState(Host::ColorSwatches).isOpen());
          }}},
        {"RequestAppBarUpdate",
         {kPage,
          [](E& e) {
              const int layouts = e.Palette(ViewerOverlayKind::AppBar).layouts;
              EXPECT_TRUE(e.AsksForAFrame(RequestAppBarUpdate));
              EXPECT_EQ(e.Palette(ViewerOverlayKind::AppBar).layouts, layouts + 1);
          }}},
        {"NotifyPageEdited",
         {kPage,
          [](E& e) {
              // The journal has to count as saved first, otherwise being unsaved afterwards would
              // prove nothing. The wait covers the saving itself, which goes on after the call
              // returns.
              ASSERT_TRUE(e.viewer_->SaveAllJournals());
              ASSERT_TRUE(
                  e.PassUntil([&] { return e.journal_->IsSaved() && e.journal_->SavingFlag() == 0; }));
              NotifyPageEdited();
              EXPECT_FALSE(e.journal_->IsSaved());
          }}},
        {"DeleteSelectionContents", {kPage, [](E& e) { e.ExpectTheLayerCleared(DeleteSelectionContents); }}},
        {"AddColorSwatch",
         {kPage,
          [](E&) {
              ColorSwatchPalette::ReplaceSwatches(Swatches(1));
              // Begins with one swatch, so the result of two shows that the new one was added to
              // the list and did not replace it.
              EXPECT_TRUE(AddColorSwatch(THSLColor(0.0f, 1.0f, 0.5f)));
              EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 2u);
              ColorSwatchPalette::ClearSwatches();
          }}},
        {"DeleteColorSwatch",
         {kPage,
          [](E&) {
              const std::vector<SingleColorSwatch> three = Swatches(3);
              ColorSwatchPalette::ReplaceSwatches(three);
              // With three swatches the valid indices are 0 to 2. Both 3 and -1 are refused and
              // the count stays. Deleting index 0 then moves the second colour to the front, which
              // the comparison with three[1] checks.
              EXPECT_FALSE(DeleteColorSwatch(3));
              EXPECT_FALSE(DeleteColorSwatch(-1));
              EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 3u);
              EXPECT_TRUE(DeleteColorSwatch(0));
              ASSERT_EQ(ColorSwatchPalette::SwatchCount(), 2u);
              EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches()[0].color, three[1].color);
              ColorSwatchPalette::ClearSwatches();
          }}},
        // Five deleted at once leave the fifth, named by the current index;
        // the one left is refused.
        {"DeleteAllColorSwatches",
         {kPage,
          [](E&) {
              const std::vector<SingleColorSwatch> five = Swatches(5);
              ColorSwatchPalette::ReplaceSwatches(five);
              // The current index lies inside the list and not at an end. What remains must be the
              // swatch with a red of 0.8, the last of the five, and the index must have moved to
              // 0, the one position still valid.
              ColorSwatchPalette::SetCurrentIndex(3);
              EXPECT_TRUE(DeleteAllColorSwatches());
              ASSERT_EQ(ColorSwatchPalette::SwatchCount(), 1u);
              EXPECT_EQ(ColorSwatchPalette::SnapshotSwatches()[0].color, five[4].color);
              EXPECT_EQ(ColorSwatchPalette::CurrentIndex(), 0u);
              EXPECT_FALSE(DeleteColorSwatch(0));
              EXPECT_EQ(ColorSwatchPalette::SwatchCount(), 1u);
              ColorSwatchPalette::ClearSwatches();
          }}},
        {"ImportColorSwatchesCommand",
         {kPage, [](E& e) { e.ExpectAPickerOpens(ImportColorSwatchesCommand); }}},
        {"GetTransformScale",
         {kPage,
          [](E& e) {
              // Without a transform the settings read an unscaled one, whatever is set.
              SetTransformScale(2.0, 3.0);
              // The set before it had no transform to act on, so the factors read are 1 and 1.
              // With a transform open the model is scaled directly by two different factors, so a
              // bridge that swapped them would be caught.
              EXPECT_EQ(GetTransformScale(), (std::pair{1.0, 1.0}));
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              model->SetScale({2.0, 3.0});
              EXPECT_EQ(GetTransformScale(), (std::pair{2.0, 3.0}));
              // The scale is taken back before the transform is laid down, so the paint goes back
              // at its own size.
              model->SetScale({1.0, 1.0});
              e.LayDownTransform();
          }}},
        {"GetTransformRotation",
         {kPage,
          [](E& e) {
              EXPECT_EQ(GetTransformRotation(), 0.0);
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              model->SetRotation(30.0);
              EXPECT_DOUBLE_EQ(GetTransformRotation(), 30.0);
              model->SetRotation(0.0);
              e.LayDownTransform();
          }}},
        {"SetTransformScale",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              // The other direction: set through the bridge and read from the model, again with
              // unequal factors.
              SetTransformScale(2.0, 0.5);
              EXPECT_EQ(model->Scale().x, 2.0);
              EXPECT_EQ(model->Scale().y, 0.5);
              SetTransformScale(1.0, 1.0);
              e.LayDownTransform();
          }}},
        {"SetTransformRotation",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              SetTransformRotation(45.0);
              EXPECT_DOUBLE_EQ(model->Rotation(), 45.0);
              SetTransformRotation(0.0);
              e.LayDownTransform();
          }}},
        {"RefreshTransformOverlays",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              EXPECT_TRUE(e.AsksForAFrame(RefreshTransformOverlays));
              e.LayDownTransform();
          }}},
        {"NotifyStencilSettingsChanged",
         {kPage,
          [](E& e) {
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::StencilControls, NotifyStencilSettingsChanged);
          }}},
        {"RefreshStencilControlsOverlay",
         {kPage,
          [](E& e) {
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::StencilControls, RefreshStencilControlsOverlay);
          }}},
        {"ToggleStencilLock",
         {kPage,
          [](E& e) {
              // Toggled twice: the first call must change the state and the second must restore
              // it, which shows that the bridge follows the current value and leaves nothing
              // behind.
              const bool before = e.viewer_->StencilLocked();
              ToggleStencilLock();
              EXPECT_NE(e.viewer_->StencilLocked(), before);
              ToggleStencilLock();
              EXPECT_EQ(e.viewer_->StencilLocked(), before);
          }}},
        {"NotifyMaskSettingsChanged",
         {kPage,
          [](E& e) {
              // The page's mask, changed behind the viewer's back, is stored again as the
              // viewer keeps masks: within the page.
              const auto page = e.viewer_->CurrentPage();
              // The oversized mask is written to the journal directly, so the viewer has not seen
              // it yet. A width of 1,000,000 must come back as the page's width once the bridge
              // has told the viewer; the row then stores the old mask again.
              const FrisketParams before = e.journal_->GetPageFrisketParams(page);
              FrisketParams wide = before;
              wide.width = 1.0e6f;
              e.journal_->SetPageFrisketParams(page, wide);
              NotifyMaskSettingsChanged();
              EXPECT_EQ(e.journal_->GetPageFrisketParams(page).width, static_cast<float>(kPageWidth));
              e.journal_->SetPageFrisketParams(page, before);
          }}},
        {"RefreshMaskControlsOverlay",
         {kPage,
          [](E& e) {
              // The mask has no recorded palette of its own; its refresh is seen on the editing
              // bar, where its state is shown.
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::EditingBar, RefreshMaskControlsOverlay);
          }}},
        {"ToggleMaskLock",
         {kPage,
          [](E& e) {
              const bool before = e.viewer_->FrisketEditingEnabled();
              ToggleMaskLock();
              EXPECT_NE(e.viewer_->FrisketEditingEnabled(), before);
              ToggleMaskLock();
              EXPECT_EQ(e.viewer_->FrisketEditingEnabled(), before);
          }}},
        {"NotifySymmetrySettingsChanged",
         {kPage,
          [](E& e) {
              // Checks the icons alone. That a frame is asked for as well is checked by the row
              // for RefreshSymmetryControlsOverlay.
              const int before = e.Palette(ViewerOverlayKind::SymmetryControls).iconRefreshes;
              NotifySymmetrySettingsChanged();
              EXPECT_GT(e.Palette(ViewerOverlayKind::SymmetryControls).iconRefreshes, before);
          }}},
        {"RefreshSymmetryControlsOverlay",
         {kPage,
          [](E& e) {
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::SymmetryControls,
                                          RefreshSymmetryControlsOverlay);
          }}},
        {"GetSymmetryType",
         {kPage,
          [](E& e) {
              const std::int32_t before = e.viewer_->CurrentSymmetryParams().kind;
              e.viewer_->SetSymmetryKind(SymmetryParams::kSnowflake);
              EXPECT_EQ(GetSymmetryType(), SymmetryParams::kSnowflake);
              e.viewer_->SetSymmetryKind(before);
              EXPECT_EQ(GetSymmetryType(), before);
          }}},
        {"SetSymmetryType",
         {kPage,
          [](E& e) {
              ExpectReaches(
                  SetSymmetryType, [&] { return e.viewer_->CurrentSymmetryParams().kind; },
                  SymmetryParams::kSnowflake);
          }}},
        {"ToggleSymmetryLock",
         {kPage,
          [](E& e) {
              const bool before = e.viewer_->SymmetryEditingEnabled();
              ToggleSymmetryLock();
              EXPECT_NE(e.viewer_->SymmetryEditingEnabled(), before);
              ToggleSymmetryLock();
              EXPECT_EQ(e.viewer_->SymmetryEditingEnabled(), before);
          }}},
        {"ToggleSymmetryClip",
         {kPage,
          [](E& e) {
              const std::int32_t before = e.viewer_->CurrentSymmetryParams().limitToSector;
              ToggleSymmetryClip();
              EXPECT_NE(e.viewer_->CurrentSymmetryParams().limitToSector, before);
              ToggleSymmetryClip();
              EXPECT_EQ(e.viewer_->CurrentSymmetryParams().limitToSector, before);
          }}},
        {"RefreshIconPalette",
         {kPage,
          [](E& e) { e.ExpectIconRefreshAndFrame(ViewerOverlayKind::EditingBar, RefreshIconPalette); }}},
        {"SetIconPaletteDockingSide",
         {kPage,
          [](E& e) {
              // The edge is a number; 3 is used unless the bar is already there, then 2, so the
              // bar really moves.
              const int before = e.viewer_->EditingBarEdge();
              const int other = before == 3 ? 2 : 3;
              SetIconPaletteDockingSide(other);
              EXPECT_EQ(e.viewer_->EditingBarEdge(), other);
              SetIconPaletteDockingSide(before);
              EXPECT_EQ(e.viewer_->EditingBarEdge(), before);
          }}},
        // In page editing the page's picture is exported through a save picker.
        {"ExportCurrentItem",
         {kPage,
          [](E& e) {
              e.ExpectAPickerOpens(ExportCurrentItem);
              // Read after the helper has cancelled the picker; the last request stays readable.
              // The mode tells this command from the import commands, which also open a picker.
              EXPECT_EQ(e.filePicker_->Last().mode, platform::FilePickerMode::Save);
          }}},
        {"ImportImageFile", {kPage, [](E& e) { e.ExpectAPickerOpens(ImportImageFile); }}},
        {"ImportImageTipsCommand", {kPage, [](E& e) { e.ExpectAPickerOpens(ImportImageTipsCommand); }}},
        {"ExportImageTipsCommand", {kPage, [](E& e) { e.ExpectAPickerOpens(ExportImageTipsCommand); }}},
        {"CopyPageToClipboard",
         {kPage,
          [](E& e) {
              const std::size_t before = e.recordedClipboard_->offers.size();
              CopyPageToClipboard(false);
              // The picture may be offered after the bridge has returned, so the row waits for one
              // more offer than before.
              EXPECT_TRUE(e.PassUntil([&] { return e.recordedClipboard_->offers.size() == before + 1; }))
                  << "nothing was offered to the clipboard";
              // Makes sure there is an offer before the last one is read. The picture only has to
              // hold some bytes; its content is not compared.
              ASSERT_GT(e.recordedClipboard_->offers.size(), before);
              EXPECT_FALSE(e.recordedClipboard_->offers.back().picture.empty());
          }}},
        {"PasteFromClipboard",
         {kPage,
          [](E& e) {
              // An empty clipboard is read and nothing is placed.
              e.recordedClipboard_->TakeOver({});
              const int reads = e.recordedClipboard_->reads;
              // The read happens during the call and is counted exactly once. The layer count
              // shows that an empty clipboard adds nothing to the page.
              PasteFromClipboard();
              EXPECT_EQ(e.recordedClipboard_->reads, reads + 1);
              EXPECT_EQ(e.LayerCount(), 1u);
          }}},
        {"RefreshHandPreference",
         {kPage,
          [](E& e) {
              e.shell_->leftHanded = true;
              RefreshHandPreference();
              EXPECT_TRUE(e.viewer_->LeftHanded());
              e.shell_->leftHanded = false;
              RefreshHandPreference();
              EXPECT_FALSE(e.viewer_->LeftHanded());
          }}},
        {"HandleImportBrushPresetsCommand",
         {kPage,
          [](E& e) {
              std::vector<int> imported;
              // The command is replaced by a lambda that records the kind. It refers to a local
              // vector, so the commands have to be cleared before the row returns; otherwise the
              // page would keep a reference to a vector that is gone.
              e.page_->SetPresetFileCommands({[&imported](int kind) { imported.push_back(kind); }, nullptr});
              e.page_->HostState(Host::BrushEditor).setIsOpen(true);
              for (const int kind : {1, 2, 3}) {
                  HandleImportBrushPresetsCommand(*e.page_, kind);
              }
              e.dispatcher_->RunPending();
              // Kinds 1 and 2 reach the command in the order they were sent, and 3 is ignored. The
              // editor was opened first, so its closing is an effect of the call.
              EXPECT_EQ(imported, (std::vector<int>{1, 2}));
              EXPECT_FALSE(e.page_->HostState(Host::BrushEditor).isOpen()) << "the brush editor closes";
              e.page_->SetPresetFileCommands({});
          }}},
        {"HandleExportBrushPresetsCommand",
         {kPage,
          [](E& e) {
              std::vector<std::pair<bool, bool>> exported;
              e.page_->SetPresetFileCommands(
                  {nullptr, [&exported](bool tool, bool preset) { exported.emplace_back(tool, preset); }});
              // Four kinds go in and three commands come out: 1 gives (true, true), 2 gives (true,
              // false), 3 gives (false, false) and 4 gives nothing. The comparison covers the
              // order too, so no call can be missing or repeated.
              for (const int kind : {1, 2, 3, 4}) {
                  HandleExportBrushPresetsCommand(*e.page_, kind);
              }
              EXPECT_EQ(exported,
                        (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, false}}));
              e.page_->SetPresetFileCommands({});
          }}},
        {"ImportPapersCommand",
         {kPage, [](E& e) { e.ExpectAPickerOpens(ImportPapersCommand, u"Import papers"); }}},
        {"ExportPapersCommand",
         {kPage, [](E& e) { e.ExpectAPickerOpens(ExportPapersCommand, u"Export papers"); }}},
        // The popups' placement: the window's sides, from the hub's window bounds.
        {"GetWindowWidth", {kPage, [](E&) { EXPECT_EQ(GetWindowWidth(), static_cast<float>(E::kOutputWidth)); }}},
        {"GetWindowHeight",
         {kPage, [](E&) { EXPECT_EQ(GetWindowHeight(), static_cast<float>(E::kOutputHeight)); }}},
        {"GetCurrentViewMode",
         {kPage, [](E&) { EXPECT_EQ(GetCurrentViewMode(), static_cast<std::uint32_t>(ViewMode::PageEditing)); }}},
        {"GetCurrentViewMode: the journals view",
         {kJournals, [](E&) { EXPECT_EQ(GetCurrentViewMode(), static_cast<std::uint32_t>(ViewMode::Journals)); }}},
        {"GetRecognizeSpeechSetting", readsFlag(GetRecognizeSpeechSetting, &P::recognizeSpeech)},
        {"GetRecognizeSpeechPreserveBatterySetting", readsFlag(GetRecognizeSpeechPreserveBatterySetting, &P::recognizeSpeechPreserveBattery)},
        {"GetDisableSpeechSetting", readsFlag(GetDisableSpeechSetting, &P::disableSpeech)},
        // The feedback box follows the switch, whatever the other two settings say.
        {"SetRecognizeSpeechSetting",
         {kPage,
          [prefs](E& e) {
              const std::shared_ptr<ViewOverlay> box = e.viewer_->OverlayOf(ViewerOverlayKind::SpeechVisualizer);
              ASSERT_NE(box, nullptr);
              const bool disabled = prefs(e).disableSpeech;
              // Speech is marked as disabled while the box is watched, which is the combination
              // that would keep it hidden if that setting counted. The old value is written back
              // at the end.
              prefs(e).disableSpeech = true;
              SetRecognizeSpeechSetting(true);
              EXPECT_TRUE(prefs(e).recognizeSpeech);
              EXPECT_TRUE(box->Visible());
              SetRecognizeSpeechSetting(false);
              EXPECT_FALSE(prefs(e).recognizeSpeech);
              EXPECT_FALSE(box->Visible());
              prefs(e).disableSpeech = disabled;
          }}},
        {"SetRecognizeSpeechPreserveBatterySetting", setsFlag(SetRecognizeSpeechPreserveBatterySetting, &P::recognizeSpeechPreserveBattery)},
        {"SetDisableSpeechSetting", setsFlag(SetDisableSpeechSetting, &P::disableSpeech)},
        {"GetHoverHapticsEnabledSetting",
         {kPage,
          [prefs](E& e) { ExpectFlagRead(GetHoverHapticsEnabledSetting, prefs(e).haptics.hoverEnabled); }}},
        {"SetLanguageSettingsIndexSetting",
         {kPage,
          [prefs](E& e) {
              ExpectReaches(
                  SetLanguageSettingsIndexSetting, [&] { return prefs(e).languageSettingsIndex; },
                  prefs(e).languageSettingsIndex == 4 ? 3 : 4);
          }}},
        {"SetWasFullScreenSetting", setsFlag(SetWasFullScreenSetting, &P::wasFullScreen)},
        {"SetDialFullScreenSetting", setsFlag(SetDialFullScreenSetting, &P::dialFullScreen)},
        // An open transform stays open and resamples by the new filter.
        {"SetTransformInterpolationFilterSetting",
         {kPage,
          [prefs](E& e) {
              const std::shared_ptr<TransformModel> model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              const std::int32_t before = prefs(e).transformInterpolationFilter;
              // The row switches to filter 0, so the starting filter must be another one for the
              // change to mean anything.
              ASSERT_NE(before, 0);
              SetTransformInterpolationFilterSetting(0);
              EXPECT_EQ(prefs(e).transformInterpolationFilter, 0);
              // Compares the model's pointer: the transform must be the very same one, not a
              // second one opened in its place.
              EXPECT_EQ(OpenTransformModel(*e.viewer_), model) << "the transform was closed";
              SetTransformInterpolationFilterSetting(before);
              EXPECT_EQ(prefs(e).transformInterpolationFilter, before);
              e.LayDownTransform();
              // The transform was opened over a filled layer, so the paint is removed again and
              // the clearing applied before the next row.
              e.viewer_->ClearCurrentLayer();
              e.Settle();
          }}},
        {"SetDisplayInterpolationFilterSetting",
         {kPage,
          [prefs](E& e) {
              const std::int32_t before = prefs(e).displayInterpolationFilter;
              const std::int32_t changed = before == 9 ? 1 : 9;
              EXPECT_TRUE(e.AsksForAFrame([&] { SetDisplayInterpolationFilterSetting(changed); }));
              EXPECT_EQ(prefs(e).displayInterpolationFilter, changed);
              SetDisplayInterpolationFilterSetting(before);
              EXPECT_EQ(prefs(e).displayInterpolationFilter, before);
          }}},
        // The viewer's own set handed back keeps it.
        {"SetInterfaceOptionFlags",
         {kPage,
          [prefs](E& e) {
              const std::vector<bool> before = prefs(e).speedDialOptions;
              const std::vector<bool> bits = {true, false, true};
              SetInterfaceOptionFlags(bits);
              EXPECT_EQ(prefs(e).speedDialOptions, bits);
              // The argument is the stored set itself, so source and destination can be the same
              // vector. A setter that emptied its set before reading the argument would lose the
              // three bits here.
              SetInterfaceOptionFlags(prefs(e).speedDialOptions);
              EXPECT_EQ(prefs(e).speedDialOptions, bits);
              SetInterfaceOptionFlags(before);
              EXPECT_EQ(prefs(e).speedDialOptions, before);
          }}},
        {"IsLayersPaletteVerbose", readsFlag(IsLayersPaletteVerbose, &P::layersPaletteIsVerbose)},
        {"SetLayersPaletteVerboseSetting", setsFlag(SetLayersPaletteVerboseSetting, &P::layersPaletteIsVerbose)},
        {"GetTouchButtonSize",
         {kPage,
          [](E& e) {
              const double before = GetTouchButtonSize();
              e.Hub().Interface().SetTouchButtonSize(1.75);
              EXPECT_DOUBLE_EQ(GetTouchButtonSize(), 1.75);
              e.Hub().Interface().SetTouchButtonSize(before);
              EXPECT_DOUBLE_EQ(GetTouchButtonSize(), before);
          }}},
        // Dark (2) for the preview and the brush's own; a mode outside 0..3 is automatic (0).
        {"SetStrokePreviewMode",
         {kPage,
          [](E& e) {
              const auto brush =
                  std::dynamic_pointer_cast<BaseBrushTool>(e.viewer_->Tools().GetToolOfType(ToolType::Brush));
              ASSERT_NE(brush, nullptr);
              const int before = GetStrokePreviewMode();
              // One call must reach two places, the preview's own mode and the brush's. A later 7
              // reads back as 0, and the mode found at the start is set last.
              SetStrokePreviewMode(2);
              EXPECT_EQ(GetStrokePreviewMode(), 2);
              EXPECT_EQ(brush->StrokePreviewBackgroundMode(), 2);
              SetStrokePreviewMode(7);
              EXPECT_EQ(GetStrokePreviewMode(), 0);
              SetStrokePreviewMode(before);
              EXPECT_EQ(GetStrokePreviewMode(), before);
          }}},
        // The mode the preview itself was given.
        {"GetStrokePreviewMode",
         {kPage,
          [](E& e) {
              // The preview's mode is set on the overlay itself, without the setter bridge, so
              // this row does not depend on that one. The value is 3, or 1 if the preview already
              // has 3.
              auto* preview =
                  dynamic_cast<StrokePreviewPopup*>(e.viewer_->OverlayOf(ViewerOverlayKind::StrokePreview).get());
              ASSERT_NE(preview, nullptr);
              const int before = preview->GetPreviewMode();
              preview->SetPreviewMode(before == 3 ? 1 : 3);
              EXPECT_EQ(GetStrokePreviewMode(), before == 3 ? 1 : 3);
              preview->SetPreviewMode(before);
              EXPECT_EQ(GetStrokePreviewMode(), before);
          }}},
        // The layers editor's opacity drag from 1 to 0.4, then Ctrl+Z.
        {"SetLayerOpacityWithUndo",
         {kPage,
          [](E& e) {
              // Opacity is stored from a float: 0.4f is about 0.400000006, which lies within the
              // 1e-6 allowed. The 1.0 after the undo is exact and compared as such.
              e.ExpectOneUndoStep(
                  [&](std::uint64_t id) {
                      SetLayerOpacityWithUndo(id, 1.0f, 0.4f, e.journal_, e.viewer_->CurrentPage());
                  },
                  [](const LayerState& s) { EXPECT_NEAR(s.opacity, 0.4, 1e-6); },
                  [](const LayerState& s) { EXPECT_DOUBLE_EQ(s.opacity, 1.0); });
          }}},
        // The eye, then Ctrl+Z.
        {"SetLayerVisibilityWithUndo",
         {kPage,
          [](E& e) {
              // The same one-step rule for hiding a layer. The id comes from the helper's first
              // reading, and the undo makes the layer visible again for the rows that follow.
              e.ExpectOneUndoStep(
                  [&](std::uint64_t id) {
                      SetLayerVisibilityWithUndo(id, false, e.journal_, e.viewer_->CurrentPage());
                  },
                  [](const LayerState& s) { EXPECT_FALSE(s.visible); },
                  [](const LayerState& s) { EXPECT_TRUE(s.visible); });
          }}},
        {"GetCurrentColorWellColor",
         {kPage,
          [](E& e) {
              const std::optional<TRGBColor> before = e.viewer_->CurrentColor();
              ASSERT_TRUE(before);
              e.viewer_->SetCurrentColorHSL(THSLColor(0.0f, 1.0f, 0.5f));
              // Starts as blue and the viewer's colour is red, so the channels read afterwards can
              // only have come from the bridge.
              TRGBColor color(0.0f, 0.0f, 1.0f);
              EXPECT_TRUE(GetCurrentColorWellColor(color));
              EXPECT_GT(color.red, 0.9f);
              EXPECT_LT(color.blue, 0.1f);
              e.viewer_->SetCurrentColorHSL(RGBToHSL(before->red, before->green, before->blue));
          }}},
        // Every overlay hears of the layers: the chrome's app bar and the symmetry controls over the canvas.
        {"NotifyOverlaysOfLayerChange",
         {kPage,
          [](E& e) {
              RecordingPalette& chrome = e.Palette(ViewerOverlayKind::AppBar);
              RecordingPalette& canvas = e.Palette(ViewerOverlayKind::SymmetryControls);
              const int chromeBefore = chrome.layerNotices;
              const int canvasBefore = canvas.layerNotices;
              NotifyOverlaysOfLayerChange();
              // Each overlay hears of the change exactly once. One overlay belongs to the chrome
              // and one to the canvas, so a notice that reached only one of the two groups would
              // fail.
              EXPECT_EQ(chrome.layerNotices, chromeBefore + 1);
              EXPECT_EQ(canvas.layerNotices, canvasBefore + 1);
          }}},
        // The chrome's icons only.
        {"RefreshIconPaletteState",
         {kPage,
          [](E& e) {
              RecordingPalette& chrome = e.Palette(ViewerOverlayKind::AppBar);
              RecordingPalette& canvas = e.Palette(ViewerOverlayKind::SymmetryControls);
              const int chromeBefore = chrome.iconRefreshes;
              const int canvasBefore = canvas.iconRefreshes;
              RefreshIconPaletteState();
              EXPECT_GT(chrome.iconRefreshes, chromeBefore);
              // The canvas overlay's count must stand still, which separates this bridge from a
              // refresh of all overlays.
              EXPECT_EQ(canvas.iconRefreshes, canvasBefore);
          }}},
        // A tick at strength 2 plays at 1; the same again is not sent while it
        // runs; after the stop it plays again.
        {"PlayHapticsPreview",
         {kPage,
          [](E& e) {
              std::vector<std::string>& sent = e.pens_->pen->sent;
              // The list is shared by all rows, so it is emptied before the preview is played. The
              // two identical calls must leave one entry, built from the waveform's id, an @ and
              // the strength in percent: 2.0 is limited to 1 and appears as 100.
              sent.clear();
              PlayHapticsPreview(7, 2.0f);
              PlayHapticsPreview(7, 2.0f);
              const std::string tick =
                  std::to_string(TamborelleHaptics::StylusHapticsGopher::WaveformIds()[10]) + "@100";
              EXPECT_EQ(sent, std::vector<std::string>{tick});
              // Ends the running preview. If it were left on, a later row that plays the same one
              // could find its first call held back as a repeat.
              StopPenHapticsPreview(7);
          }}},
        {"StopPenHapticsPreview",
         {kPage,
          [](E& e) {
              std::vector<std::string>& sent = e.pens_->pen->sent;
              sent.clear();
              PlayHapticsPreview(7, 0.5f);
              StopPenHapticsPreview(7);
              PlayHapticsPreview(7, 0.5f);
              StopPenHapticsPreview(7);
              // Two entries from two equal plays: the stop between them is what lets the second
              // through, since a repeat without it is not sent, as the row above shows. The last
              // stop leaves nothing running.
              EXPECT_EQ(sent.size(), 2u) << "the stop lets the same preview play again";
          }}},
        {"DeletePaperTexture", {kPage, [](E& e) { e.ExpectPaperDeletion(); }}},
    };
    return rows;
}

// The same scheme for the Gopher's methods. The rows call gopher_ directly and judge the result on
// the viewer, the page or the journal, using the viewer's own methods to prepare and restore.
// Nothing has to be captured here, so the lambdas are free of outside state.
const std::map<std::string, EngineRow>& BridgesEngineTest::ForwarderEngineRows() {
    static const std::map<std::string, EngineRow> rows = {
        {"ShowJournalsView",
         {kPage,
          [](E& e) {
              e.gopher_->ShowJournalsView();
              EXPECT_EQ(e.viewer_->CurrentViewMode(), ViewMode::Journals);
              e.EditFirstPage();
          }}},
        {"ShowPageTurning",
         {kPage,
          [](E& e) {
              e.gopher_->ShowPageTurning();
              // The view is not expected to have changed when the call returns, so the row waits
              // for it, unlike the row above, which checks at once.
              EXPECT_TRUE(e.PassUntil([&] { return e.viewer_->CurrentViewMode() == ViewMode::Pages; }));
              e.EditFirstPage();
          }}},
        {"ShowJournalPicking",
         {kJournals,
          [](E& e) {
              // Zoomed in a little (between journals and pages), the journals view
              // zooms back out to its picking zoom.
              const auto navigator = e.viewer_->Navigator();
              ASSERT_NE(navigator, nullptr);
              const float picking = navigator->State().levels.pickingZoom;
              const float turning = navigator->State().levels.turningZoom;
              // Moves a tenth of the way from the picking zoom to the turning zoom: with levels of
              // 1 and 3, for example, the zoom would be 1.2. That is far enough to be away from
              // the level and still in the journals view.
              navigator->SetZoomAboutPoint(picking + (turning - picking) * 0.1f, {160.0, 120.0});
              ASSERT_NE(navigator->State().zoom, picking);
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->ShowJournalPicking(); }));
              EXPECT_TRUE(e.PassUntil([&] {
                  // The zoom moves as frames are drawn, so each pass of the wait draws one. It
                  // must end exactly on the level, and the comparison is therefore without
                  // tolerance.
                  e.DrawFrame();
                  return navigator->State().zoom == picking &&
                         e.viewer_->CurrentViewMode() == ViewMode::Journals;
              }));
          }}},
        {"EnterPageEditing",
         {kJournals,
          [](E& e) {
              e.gopher_->EnterPageEditing(true);
              EXPECT_EQ(e.viewer_->CurrentViewMode(), ViewMode::PageEditing);
              // Rows of this start have to end in the journals view. Entering a page is immediate
              // here, and so is the way back.
              e.viewer_->ShowJournalsView();
          }}},
        {"EnterPageEditingLocked",
         {kJournals,
          [](E& e) {
              e.gopher_->EnterPageEditingLocked();
              EXPECT_EQ(e.viewer_->CurrentViewMode(), ViewMode::PageEditing);
              e.viewer_->ShowJournalsView();
          }}},
        {"TurnToNextPage",
         {kPage,
          [](E& e) {
              EXPECT_TRUE(e.gopher_->TurnToNextPage(1.0f, 0.3));
              // The turn is accepted at once, but the page changes later, so the answer and the
              // arrival are checked apart.
              EXPECT_TRUE(e.PassUntil([&] { return e.viewer_->CurrentPageId() == e.Page(1)->PageId(); }));
              e.EditFirstPage();
          }}},
        {"TurnToPreviousPage",
         {kPage,
          [](E& e) {
              // On the first page the call still answers true while the page stays the same, so
              // the answer alone does not say that a page was turned. The row then goes to the
              // second page and turns back for the real case.
              EXPECT_TRUE(e.gopher_->TurnToPreviousPage(0.3));
              EXPECT_EQ(e.viewer_->CurrentPageId(), e.Page(0)->PageId())
                  << "the first page has none before it";
              e.viewer_->JumpToPage(2);
              e.WaitUntilEditable();
              EXPECT_TRUE(e.gopher_->TurnToPreviousPage(0.3));
              EXPECT_TRUE(e.PassUntil([&] { return e.viewer_->CurrentPageId() == e.Page(0)->PageId(); }));
              e.EditFirstPage();
          }}},
        {"JumpToPage",
         {kPage,
          [](E& e) {
              e.gopher_->JumpToPage(2);
              // JumpToPage() counts pages from 1 and Page() from 0, so 2 and 1 name the same page.
              EXPECT_EQ(e.viewer_->CurrentPageId(), e.Page(1)->PageId());
              e.EditFirstPage();
          }}},
        {"GetViewMode",
         {kPage,
          [](E& e) {
              // Pins the number that callers outside the viewer get for page editing; the second
              // line ties it to the viewer's enumerator. Renumbering the enumeration would fail
              // the first.
              EXPECT_EQ(e.gopher_->GetViewMode(), 4u);
              EXPECT_EQ(e.gopher_->GetViewMode(), static_cast<std::uint32_t>(e.viewer_->CurrentViewMode()));
          }}},
        {"GetCurrentJournal",
         {kPage,
          [](E& e) {
              EXPECT_EQ(e.gopher_->GetCurrentJournal(), e.viewer_->CurrentJournal());
              EXPECT_EQ(e.gopher_->GetCurrentJournal(), e.journal_);
          }}},
        {"AddPageInPagesView",
         {kPage,
          [](E& e) {
              const std::size_t pages = e.journal_->PageCount();
              e.gopher_->AddPageInPagesView();
              // In page editing the request is ignored. The check comes before the change of view,
              // so the count is still the one read above.
              EXPECT_EQ(e.journal_->PageCount(), pages) << "only in the pages view";
              e.viewer_->ShowPagesView();
              // Leaving page editing saved the page; the page is added once that is over.
              e.WaitUntilEditableOrIdle();
              platform::StorageFaults plenty;
              // The free space is simulated as 100 GiB, so the result does not depend on the disk
              // of the machine that runs the test. The inner block ends the simulation right after
              // the call.
              plenty.freeBytes = 100 * JournalViewer::kGiB;
              {
                  platform::ScopedStorageFaults faults(plenty);
                  e.gopher_->AddPageInPagesView();
              }
              // The page is added in the background, so the count is waited for. It stays in the
              // journal after the row: pages are not part of the compared state, and this row
              // counts from whatever number it finds.
              EXPECT_TRUE(e.PassUntil([&] { return e.journal_->PageCount() == pages + 1; }));
              e.EditFirstPage();
          }}},
        {"RequestNewJournal",
         {kJournals,
          [](E& e) {
              e.shell_->log.clear();
              platform::StorageFaults plenty;
              plenty.freeBytes = 100 * JournalViewer::kGiB;
              platform::ScopedStorageFaults faults(plenty);
              e.gopher_->RequestNewJournal();
              // The request ends at the shell, whose log is emptied first so that an entry of an
              // earlier row cannot satisfy the search. The simulated free space lasts until the
              // row returns.
              EXPECT_NE(e.shell_->log.find("(add journal"), std::string::npos) << e.shell_->log;
              e.shell_->log.clear();
          }}},
        {"CreateNewJournal",
         {kJournals,
          [](E& e) {
              const std::size_t journals = e.list_->CountJournals();
              e.gopher_->CreateNewJournal(u"Made", 4, 1);
              ASSERT_TRUE(e.PassUntil([&] { return e.list_->CountJournals() == journals + 1; }));
              // A new journal is added at the end, so the old count is its index. Being last, it
              // also leaves the second journal directly after the test's, which the row for
              // ShowNextJournal needs if it runs later.
              const auto made = e.list_->GetJournalAt(journals);
              EXPECT_EQ(made->Name(), u"Made");
              EXPECT_EQ(made->Width(), 1366);
              ASSERT_TRUE(e.PassUntil([&] { return e.viewer_->CurrentJournal() == made; }));
              // Back to the test's journal in the journals view.
              ASSERT_TRUE(
                  e.PassUntil([&] { return !made->HasPendingPageWork() && made->SavingFlag() == 0; }));
              e.viewer_->ShowJournalsView();
              e.viewer_->SetCurrentJournal(e.journal_);
              ASSERT_TRUE(e.PassUntil([&] {
                  return e.viewer_->CurrentViewMode() == ViewMode::Journals &&
                         e.viewer_->CurrentJournal() == e.journal_;
              }));
          }}},
        {"HandlePageInfoChanged",
         {kPage,
          [](E& e) {
              const auto page = e.viewer_->CurrentPage();
              const std::u16string before = page->Title();
              // The frame is needed because the title is shown on the page. The old title is set
              // through the same call, as the state check does not cover it.
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->HandlePageInfoChanged(u"Renamed page"); }));
              EXPECT_EQ(page->Title(), u"Renamed page");
              e.gopher_->HandlePageInfoChanged(before);
          }}},
        {"HandleJournalInfoChanged",
         {kPage,
          [](E& e) {
              const std::u16string before = e.journal_->Name();
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->HandleJournalInfoChanged(u"Renamed", 5); }));
              EXPECT_EQ(e.journal_->Name(), u"Renamed");
              e.gopher_->HandleJournalInfoChanged(before, 0);
              EXPECT_EQ(e.journal_->Name(), before);
          }}},
        {"SaveCurrentPageState",
         {kPage,
          [](E& e) {
              // A painted page: its files are written again.
              e.viewer_->FillCurrentLayer(TRGBColor{0.9f, 0.1f, 0.1f}, 1.0f);
              e.Settle();
              // A snapshot of all files below the journal's folder with their write times.
              // Comparing two of them finds a rewritten file as well as one that was added or
              // removed.
              const auto files = [&] {
                  std::map<std::filesystem::path, std::filesystem::file_time_type> written;
                  for (const auto& entry :
                       std::filesystem::recursive_directory_iterator(e.folder_ / "journal")) {
                      if (entry.is_regular_file()) {
                          written[entry.path()] = entry.last_write_time();
                      }
                  }
                  return written;
              };
              const auto before = files();
              // Write times have a limited resolution, and a file saved again at once could get
              // the same time as before. The pause makes a new write tell itself apart.
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              e.gopher_->SaveCurrentPageState();
              EXPECT_TRUE(e.PassUntil([&] { return e.journal_->SavingFlag() == 0 && files() != before; }))
                  << "the page was not saved";
          }}},
        {"ShowChrome",
         {kPage,
          [](E& e) {
              e.viewer_->HideChrome();
              // The chrome is hidden first, so the first call has an effect; the second shows that
              // the method sets a state and does not switch it.
              e.gopher_->ShowChrome();
              EXPECT_TRUE(e.viewer_->ChromeShown());
              e.gopher_->ShowChrome();
              EXPECT_TRUE(e.viewer_->ChromeShown()) << "shown, never toggled away";
          }}},
        {"HideChrome",
         {kPage,
          [](E& e) {
              e.gopher_->HideChrome();
              EXPECT_FALSE(e.viewer_->ChromeShown());
              e.gopher_->HideChrome();
              EXPECT_FALSE(e.viewer_->ChromeShown());
              e.gopher_->ShowChrome();
          }}},
        // The docked stroke preview closes; one the user placed, and the main
        // page's popups, stay.
        {"DismissTransientUI",
         {kPage,
          [](E& e) {
              const auto preview = std::dynamic_pointer_cast<StrokePreviewPopup>(
                  e.viewer_->OverlayOf(ViewerOverlayKind::StrokePreview));
              ASSERT_NE(preview, nullptr);
              e.viewer_->ShowStrokePreviewPopup(0);
              // Makes sure the preview is up before it is dismissed. It is then shown again with
              // true, which marks it as placed by the user, and must survive the same call. The
              // row hides it itself at the end.
              ASSERT_TRUE(preview->Visible());
              e.gopher_->DismissTransientUI();
              EXPECT_FALSE(preview->Visible()) << "the docked preview stayed up";
              preview->Show(true);
              e.gopher_->DismissTransientUI();
              EXPECT_TRUE(preview->Visible()) << "a preview the user placed went";
              preview->SetVisible(false);
          }}},
        {"ZoomCanvasBy",
         {kPage,
          [](E& e) {
              const auto view = e.viewer_->MainCanvasView();
              const float before = view->CanvasZoom();
              e.gopher_->ZoomCanvasBy(0.5f, 160.0, 120.0);
              // Halving can fall below the smallest zoom the view allows, so the expected value is
              // the larger of the two: from 1.0 with a minimum of 0.8 the result is 0.8, not 0.5.
              EXPECT_FLOAT_EQ(view->CanvasZoom(), std::max(before * 0.5f, view->CanvasMinimumZoom()));
              e.gopher_->FitCanvasToScreen();
          }}},
        {"SetCanvasZoom",
         {kPage,
          [](E& e) {
              const auto view = e.viewer_->MainCanvasView();
              e.gopher_->SetCanvasZoom(2.0f);
              // The zoom is set by posted work, so the dispatcher is run before it is read.
              e.dispatcher_->RunPending();
              EXPECT_FLOAT_EQ(view->CanvasZoom(), 2.0f);
              e.gopher_->FitCanvasToScreen();
          }}},
        {"FitCanvasToScreen",
         {kPage,
          [](E& e) {
              const auto view = e.viewer_->MainCanvasView();
              // The fitting zoom depends on window and page, so it is measured first. The row
              // moves away from it, makes sure that it did, and expects the same number after the
              // second call.
              e.gopher_->FitCanvasToScreen();
              const float fit = view->CanvasZoom();
              e.gopher_->SetCanvasZoom(fit * 0.5f);
              e.dispatcher_->RunPending();
              ASSERT_NE(view->CanvasZoom(), fit);
              e.gopher_->FitCanvasToScreen();
              EXPECT_FLOAT_EQ(view->CanvasZoom(), fit);
          }}},
        {"ToggleMirrorView",
         {kPage,
          [](E& e) {
              const auto view = e.viewer_->MainCanvasView();
              const bool before = view->Transform().Mirrored();
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->ToggleMirrorView(); }));
              EXPECT_NE(view->Transform().Mirrored(), before);
              e.gopher_->ToggleMirrorView();
              EXPECT_EQ(view->Transform().Mirrored(), before);
          }}},
        {"UseZoomTool",
         {kPage, [](E& e) { e.ExpectTemporaryTool(&JournalViewerGopher::UseZoomTool, ToolType::Zoom); }}},
        {"UsePanTool",
         {kPage, [](E& e) { e.ExpectTemporaryTool(&JournalViewerGopher::UsePanTool, ToolType::Pan); }}},
        {"UseDropperTool",
         {kPage,
          [](E& e) { e.ExpectTemporaryTool(&JournalViewerGopher::UseDropperTool, ToolType::Dropper); }}},
        {"UseCanvasRotateTool",
         {kPage,
          [](E& e) {
              e.ExpectTemporaryTool(&JournalViewerGopher::UseCanvasRotateTool, ToolType::CanvasRotate);
          }}},
        {"GetCurrentTool",
         {kPage,
          [](E& e) {
              // The same object as the viewer's, and the brush, because the state before each row
              // has the brush as its tool.
              EXPECT_EQ(e.gopher_->GetCurrentTool(), e.viewer_->Tools().GetCurrentTool());
              EXPECT_EQ(e.gopher_->GetCurrentTool()->GetToolType(), ToolType::Brush);
          }}},
        {"ShowStrokePreviewPopup",
         {kPage,
          [](E& e) {
              const std::shared_ptr<ViewOverlay>& preview =
                  e.viewer_->OverlayOf(ViewerOverlayKind::StrokePreview);
              ASSERT_NE(preview, nullptr);
              // Hidden first, whatever an earlier row left, so that being visible afterwards is
              // the work of the call.
              preview->SetVisible(false);
              e.gopher_->ShowStrokePreviewPopup();
              EXPECT_TRUE(preview->Visible()) << "the brush's stroke preview shows";
              preview->SetVisible(false);
          }}},
        {"SetTransformRotationAngle",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              e.gopher_->SetTransformRotationAngle(30.0);
              EXPECT_DOUBLE_EQ(model->Rotation(), 30.0);
              e.gopher_->SetTransformRotationAngle(0.0);
              e.LayDownTransform();
          }}},
        {"CanUndo",
         {kPage,
          [](E& e) {
              // A fill is one undoable edit, so there is something to undo even if this is the
              // first row to run. The frame has to be drawn before the viewer counts it.
              e.viewer_->FillCurrentLayer(TRGBColor{0.1f, 0.1f, 0.9f}, 1.0f);
              e.Settle();
              EXPECT_TRUE(e.gopher_->CanUndo());
              EXPECT_EQ(e.gopher_->CanUndo(), e.viewer_->CanUndo());
          }}},
        {"CanRedo",
         {kPage,
          [](E& e) {
              e.viewer_->FillCurrentLayer(TRGBColor{0.1f, 0.1f, 0.9f}, 1.0f);
              e.Settle();
              // A new edit discards what could be redone, so the answer is false right after the
              // fill, whichever rows ran before. After the undo it is true, and the redo at the
              // end puts the step back.
              EXPECT_FALSE(e.gopher_->CanRedo());
              e.viewer_->Undo();
              e.Settle();
              EXPECT_TRUE(e.gopher_->CanRedo());
              e.viewer_->Redo();
              e.Settle();
          }}},
        {"Undo",
         {kPage,
          [](E& e) {
              e.viewer_->FillCurrentLayer(TRGBColor{0.1f, 0.1f, 0.9f}, 1.0f);
              e.Settle();
              // The number of steps is open, because earlier rows may have left some, so only the
              // difference of one is checked. Each action needs a frame and a wait before the
              // count is right.
              const std::uint32_t undoable = e.UndoCount();
              e.gopher_->Undo();
              e.Settle();
              EXPECT_EQ(e.UndoCount(), undoable - 1);
              e.viewer_->Redo();
              e.Settle();
          }}},
        {"Redo",
         {kPage,
          [](E& e) {
              e.viewer_->FillCurrentLayer(TRGBColor{0.1f, 0.1f, 0.9f}, 1.0f);
              e.Settle();
              const std::uint32_t undoable = e.UndoCount();
              // The undo goes through the viewer, so that just the redo is under test. Afterwards
              // the count is back and nothing is left to redo.
              e.viewer_->Undo();
              e.Settle();
              e.gopher_->Redo();
              e.Settle();
              EXPECT_EQ(e.UndoCount(), undoable);
              EXPECT_FALSE(e.viewer_->CanRedo());
          }}},
        {"ClearCurrentLayer",
         {kPage, [](E& e) { e.ExpectTheLayerCleared([&] { e.gopher_->ClearCurrentLayer(); }); }}},
        {"ShowNextJournal",
         {kJournals,
          [](E& e) {
              e.gopher_->ShowNextJournal();
              EXPECT_TRUE(e.viewer_->CurrentJournal() == e.other_);
              e.viewer_->SetCurrentJournal(e.journal_);
          }}},
        {"ShowPreviousJournal",
         {kJournals,
          [](E& e) {
              // Starts from the second journal, since the first has none before it, and ends on
              // the test's journal without further clean-up.
              e.viewer_->SetCurrentJournal(e.other_);
              e.gopher_->ShowPreviousJournal();
              EXPECT_TRUE(e.viewer_->CurrentJournal() == e.journal_);
          }}},
        {"IsAppBarVisible",
         {kPage,
          [](E& e) {
              EXPECT_TRUE(e.gopher_->IsAppBarVisible());
              e.viewer_->ToggleChrome();
              EXPECT_FALSE(e.gopher_->IsAppBarVisible());
              e.viewer_->ToggleChrome();
              EXPECT_TRUE(e.gopher_->IsAppBarVisible());
          }}},
        {"RefreshEditingBar",
         {kPage,
          [](E& e) {
              const int before = e.Palette(ViewerOverlayKind::EditingBar).toolIconRefreshes;
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->RefreshEditingBar(); }));
              EXPECT_GT(e.Palette(ViewerOverlayKind::EditingBar).toolIconRefreshes, before);
          }}},
        {"RefreshTransformControls",
         {kPage,
          [](E& e) {
              const int bar = e.Palette(ViewerOverlayKind::EditingBar).iconRefreshes;
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::TransformControls,
                                          [&] { e.gopher_->RefreshTransformControls(); });
              // The editing bar must stay as it was, so a method that refreshed every palette
              // would fail here.
              EXPECT_EQ(e.Palette(ViewerOverlayKind::EditingBar).iconRefreshes, bar)
                  << "the palette, not the bar";
          }}},
        {"RefreshViewFilters",
         {kPage,
          [](E& e) {
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::CanvasFilters,
                                          [&] { e.gopher_->RefreshViewFilters(); });
          }}},
        {"RefreshUserGridControls",
         {kPage,
          [](E& e) {
              const int bar = e.Palette(ViewerOverlayKind::EditingBar).iconRefreshes;
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::UserGridControls,
                                          [&] { e.gopher_->RefreshUserGridControls(); });
              EXPECT_EQ(e.Palette(ViewerOverlayKind::EditingBar).iconRefreshes, bar);
          }}},
        {"RefreshSymmetryControls",
         {kPage,
          [](E& e) {
              const int before = e.Palette(ViewerOverlayKind::SymmetryControls).iconRefreshes;
              e.gopher_->RefreshSymmetryControls();
              EXPECT_GT(e.Palette(ViewerOverlayKind::SymmetryControls).iconRefreshes, before);
          }}},
        {"RefreshFrisketControls",
         {kPage,
          [](E& e) {
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::EditingBar,
                                          [&] { e.gopher_->RefreshFrisketControls(); });
          }}},
        {"RefreshStencilControls",
         {kPage,
          [](E& e) {
              e.ExpectIconRefreshAndFrame(ViewerOverlayKind::StencilControls,
                                          [&] { e.gopher_->RefreshStencilControls(); });
          }}},
        {"ShowTransformControls",
         {kPage,
          [](E& e) {
              // The transform tool's palette, hidden: shown; shown again: it stays.
              ViewOverlay& palette = e.Palette(ViewerOverlayKind::TransformControls);
              // The palette belongs to the transform tool, so that tool is made current first. The
              // palette is then hidden by hand; the first call must show it and the second must
              // not hide it again.
              e.viewer_->Tools().SetCurrentTool(ToolPosition::kTransform, true, true);
              palette.SetVisible(false);
              e.gopher_->ShowTransformControls();
              EXPECT_TRUE(palette.Visible());
              e.gopher_->ShowTransformControls();
              EXPECT_TRUE(palette.Visible()) << "shown, never toggled away";
              e.LayDownTransform();
          }}},
        {"ToggleXRayVision",
         {kPage,
          [](E& e) {
              const bool before = e.viewer_->XRayVisionOn();
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->ToggleXRayVision(); }));
              EXPECT_NE(e.viewer_->XRayVisionOn(), before);
              e.gopher_->ToggleXRayVision();
              EXPECT_EQ(e.viewer_->XRayVisionOn(), before);
          }}},
        {"ToggleTonalFilter",
         {kPage,
          [](E& e) {
              const bool before = e.viewer_->TonalFilterOn();
              // The opposite of the X-ray row: here no frame may be asked for. The flag changes
              // all the same, and the second call restores it.
              EXPECT_FALSE(e.AsksForAFrame([&] { e.gopher_->ToggleTonalFilter(); })) << "the flag only";
              EXPECT_NE(e.viewer_->TonalFilterOn(), before);
              e.gopher_->ToggleTonalFilter();
              EXPECT_EQ(e.viewer_->TonalFilterOn(), before);
          }}},
        {"SetRecognizeSpeech",
         {kPage,
          [](E& e) {
              const std::shared_ptr<ViewOverlay> box =
                  e.viewer_->OverlayOf(ViewerOverlayKind::SpeechVisualizer);
              ASSERT_NE(box, nullptr);
              // One call has to reach three places: the preference, the page's speech switch and
              // the feedback box. The row ends with speech off in all three.
              e.gopher_->SetRecognizeSpeech(true);
              EXPECT_TRUE(e.viewer_->Preferences().recognizeSpeech);
              EXPECT_TRUE(e.page_->SpeechOn());
              EXPECT_TRUE(box->Visible());
              e.gopher_->SetRecognizeSpeech(false);
              EXPECT_FALSE(e.viewer_->Preferences().recognizeSpeech);
              EXPECT_FALSE(e.page_->SpeechOn());
              EXPECT_FALSE(box->Visible());
          }}},
        {"ToggleColorPicker",
         {kPage,
          [](E& e) {
              ViewOverlay& picker = e.Palette(ViewerOverlayKind::ColorPicker);
              const bool before = picker.Visible();
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->ToggleColorPicker(); }));
              EXPECT_NE(picker.Visible(), before);
              e.gopher_->ToggleColorPicker();
              EXPECT_EQ(picker.Visible(), before);
          }}},
        {"AdjustTipRadius",
         {kPage,
          [](E& e) {
              const float before = e.BrushShape().Diameter;
              e.gopher_->AdjustTipRadius(-2.0f);
              // A change of the radius by -2 takes 4 off the diameter: a tip of 20 becomes 16.
              // Shrinking comes first and growing after it, so the tip ends at its old size.
              EXPECT_FLOAT_EQ(e.BrushShape().Diameter, before - 4.0f) << "the radius, half the diameter";
              e.gopher_->AdjustTipRadius(2.0f);
              EXPECT_FLOAT_EQ(e.BrushShape().Diameter, before);
          }}},
        {"AdjustTipFeather",
         {kPage,
          [](E& e) {
              const float before = e.BrushShape().Feather;
              // The direction depends on the start so that a feather between 0 and 1 stays there:
              // 0.75 goes down to 0.5 and 0.25 goes up to 0.5. At a limit the change might be cut
              // short and could not be taken back exactly.
              const float delta = before > 0.5f ? -0.25f : 0.25f;
              e.gopher_->AdjustTipFeather(delta);
              EXPECT_FLOAT_EQ(e.BrushShape().Feather, before + delta);
              e.gopher_->AdjustTipFeather(-delta);
              EXPECT_FLOAT_EQ(e.BrushShape().Feather, before);
          }}},
        {"FillCurrentLayer",
         {kPage,
          [](E& e) {
              // With the current colour, red here.
              const TRGBColor before = *e.viewer_->CurrentColor();
              // Red is set as the current colour so that the fill can be recognised on the screen.
              // The bounds of 200 and 60 leave room for the paper's effect on the paint.
              e.viewer_->SetCurrentColorHSL(THSLColor(0.0f, 1.0f, 0.5f));
              e.gopher_->FillCurrentLayer();
              e.Settle();
              const std::array<int, 3> filled = e.CentrePixel();
              EXPECT_GT(filled[0], 200);
              EXPECT_LT(filled[1], 60);
              EXPECT_LT(filled[2], 60);
              // The colour and the layer are both put back; neither is part of the state that is
              // compared.
              e.viewer_->SetCurrentColorHSL(RGBToHSL(before.red, before.green, before.blue));
              e.viewer_->ClearCurrentLayer();
              e.Settle();
          }}},
        {"SelectAll",
         {kPage,
          [](E& e) {
              e.gopher_->SelectAll();
              e.DrawFrame();
              EXPECT_TRUE(e.viewer_->HasSelection());
              // The whole page must be selected, so the selection's width is checked against the
              // page's and not just its existence.
              EXPECT_EQ(e.viewer_->SelectionBounds().Width(), kPageWidth);
              e.viewer_->Deselect();
              e.DrawFrame();
          }}},
        {"Deselect",
         {kPage,
          [](E& e) {
              e.viewer_->SelectAll();
              e.DrawFrame();
              ASSERT_TRUE(e.viewer_->HasSelection());
              e.gopher_->Deselect();
              e.DrawFrame();
              EXPECT_FALSE(e.viewer_->HasSelection());
          }}},
        {"InvertSelection",
         {kPage,
          [](E& e) {
              // Nothing selected: nothing to invert; everything selected: inverted, one step.
              const auto mask = [&] {
                  // Fetches the selection mask under the layer stack's mutex. It gives an empty
                  // result when nothing is selected, which the row uses to see that inverting
                  // nothing creates no mask.
                  const auto page = e.viewer_->CurrentPage();
                  std::lock_guard lock(page->GetLayerStack()->Mutex());
                  return page->GetLayerStack()->GetSelectionMask();
              };
              e.gopher_->InvertSelection();
              e.DrawFrame();
              EXPECT_FALSE(mask());
              e.viewer_->SelectAll();
              e.Settle();
              // Read after the selection has settled, so that its own step is already counted and
              // the difference below belongs to the inversion alone.
              const std::uint64_t newest = e.CurrentLayer().steps;
              e.gopher_->InvertSelection();
              e.DrawFrame();
              ASSERT_TRUE(mask());
              EXPECT_TRUE(mask()->IsInverted());
              EXPECT_EQ(e.CurrentLayer().steps, newest + 1);
              // The inversion is an edit of the page, so the row waits before it deselects, and
              // draws a frame so that the next row finds no selection.
              e.WaitUntilEditable();
              e.viewer_->Deselect();
              e.DrawFrame();
          }}},
        {"RefreshTransformOverlays",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->RefreshTransformOverlays(); }));
              e.LayDownTransform();
          }}},
        {"GetTransformFlipVertical",
         {kPage,
          [](E& e) {
              // Without a transform the answer is false. The model is then flipped directly, so
              // the getter is checked without its setter, and flipped back before it is laid down.
              EXPECT_FALSE(e.gopher_->GetTransformFlipVertical());
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              model->ToggleFlipVertical();
              EXPECT_TRUE(e.gopher_->GetTransformFlipVertical());
              model->ToggleFlipVertical();
              e.LayDownTransform();
          }}},
        {"SetTransformFlipVertical",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              e.gopher_->SetTransformFlipVertical(true);
              EXPECT_TRUE(model->FlipVertical());
              // Given true a second time the flip must stay. A method that simply toggled the
              // model would pass the first check and fail this one.
              e.gopher_->SetTransformFlipVertical(true);
              EXPECT_TRUE(model->FlipVertical()) << "set, not toggled";
              e.gopher_->SetTransformFlipVertical(false);
              EXPECT_FALSE(model->FlipVertical());
              e.LayDownTransform();
          }}},
        {"GetTransformFlipHorizontal",
         {kPage,
          [](E& e) {
              EXPECT_FALSE(e.gopher_->GetTransformFlipHorizontal());
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              model->ToggleFlipHorizontal();
              EXPECT_TRUE(e.gopher_->GetTransformFlipHorizontal());
              model->ToggleFlipHorizontal();
              e.LayDownTransform();
          }}},
        {"SetTransformFlipHorizontal",
         {kPage,
          [](E& e) {
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              e.gopher_->SetTransformFlipHorizontal(true);
              EXPECT_TRUE(model->FlipHorizontal());
              e.gopher_->SetTransformFlipHorizontal(true);
              EXPECT_TRUE(model->FlipHorizontal()) << "set, not toggled";
              e.gopher_->SetTransformFlipHorizontal(false);
              EXPECT_FALSE(model->FlipHorizontal());
              e.LayDownTransform();
          }}},
        {"MoveTransformUp",
         {kPage, [](E& e) { e.ExpectTransformMove(&JournalViewerGopher::MoveTransformUp, 0.0, -10.0); }}},
        {"MoveTransformDown",
         {kPage, [](E& e) { e.ExpectTransformMove(&JournalViewerGopher::MoveTransformDown, 0.0, 10.0); }}},
        {"MoveTransformLeft",
         {kPage, [](E& e) { e.ExpectTransformMove(&JournalViewerGopher::MoveTransformLeft, -10.0, 0.0); }}},
        {"MoveTransformRight",
         {kPage, [](E& e) { e.ExpectTransformMove(&JournalViewerGopher::MoveTransformRight, 10.0, 0.0); }}},
        {"GetTransformRotationAngle",
         {kPage,
          [](E& e) {
              EXPECT_EQ(e.gopher_->GetTransformRotationAngle(), 0.0);
              const auto model = e.OpenTransform();
              ASSERT_NE(model, nullptr);
              model->SetRotation(-30.0);
              // The Gopher gives the angle within a full turn: -30 and 330 degrees are the same
              // direction, since -30 + 360 = 330. The model itself takes the negative number.
              EXPECT_DOUBLE_EQ(e.gopher_->GetTransformRotationAngle(), 330.0);
              model->SetRotation(0.0);
              e.LayDownTransform();
          }}},
        {"IsSymmetryOverlayVisible",
         {kPage,
          [](E& e) {
              e.viewer_->ShowSymmetryOverlay(true);
              // Compares the answer with the overlay on the canvas. The two would also agree if
              // both were false, so the next line asks for true separately.
              EXPECT_EQ(e.gopher_->IsSymmetryOverlayVisible(),
                        e.MainViewOverlayShown(CanvasOverlayRole::Symmetry));
              EXPECT_TRUE(e.gopher_->IsSymmetryOverlayVisible());
              e.viewer_->ShowSymmetryOverlay(false);
              EXPECT_FALSE(e.gopher_->IsSymmetryOverlayVisible());
          }}},
        {"IsStencilOverlayVisible",
         {kPage,
          [](E& e) {
              e.viewer_->ShowStencil(true);
              EXPECT_EQ(e.gopher_->IsStencilOverlayVisible(),
                        e.MainViewOverlayShown(CanvasOverlayRole::Stencil));
              EXPECT_TRUE(e.gopher_->IsStencilOverlayVisible());
              e.viewer_->ShowStencil(false);
              EXPECT_FALSE(e.gopher_->IsStencilOverlayVisible());
          }}},
        {"IsFrisketOverlayVisible",
         {kPage,
          [](E& e) {
              e.gopher_->SetFrisketVisible(true);
              EXPECT_EQ(e.gopher_->IsFrisketOverlayVisible(),
                        e.MainViewOverlayShown(CanvasOverlayRole::Frisket));
              EXPECT_TRUE(e.gopher_->IsFrisketOverlayVisible());
              e.gopher_->SetFrisketVisible(false);
              EXPECT_FALSE(e.gopher_->IsFrisketOverlayVisible());
          }}},
        {"ShowSymmetryOverlay",
         {kPage,
          [](E& e) {
              e.gopher_->ShowSymmetryOverlay(true);
              // The parameter is a number and not a bool, so it is compared with 1 and 0. This row
              // looks at the stored setting; the one for IsSymmetryOverlayVisible looks at the
              // canvas.
              EXPECT_EQ(e.viewer_->CurrentSymmetryParams().enabled, 1);
              e.gopher_->ShowSymmetryOverlay(false);
              EXPECT_EQ(e.viewer_->CurrentSymmetryParams().enabled, 0);
          }}},
        {"SetStencilVisible",
         {kPage,
          [](E& e) {
              e.gopher_->SetStencilVisible(true);
              EXPECT_TRUE(e.viewer_->IsStencilVisible());
              e.gopher_->SetStencilVisible(false);
              EXPECT_FALSE(e.viewer_->IsStencilVisible());
          }}},
        {"SetFrisketVisible",
         {kPage,
          [](E& e) {
              e.gopher_->SetFrisketVisible(true);
              EXPECT_TRUE(e.viewer_->IsFrisketVisible());
              // Two things are asked about the mask: that it is set visible and that it is shown
              // on the canvas.
              EXPECT_TRUE(e.viewer_->FrisketShownOnCanvas());
              e.gopher_->SetFrisketVisible(false);
              EXPECT_FALSE(e.viewer_->IsFrisketVisible());
          }}},
        {"SetStencilShape",
         {kPage,
          [](E& e) {
              const std::int32_t before = e.viewer_->ReadStencilParams().Kind;
              // Chooses shape 2, or 3 if 2 is already set, so the call has something to change and
              // the shape can be put back.
              const std::int32_t other = before == 2 ? 3 : 2;
              e.gopher_->SetStencilShape(other);
              EXPECT_EQ(e.viewer_->ReadStencilParams().Kind, other);
              e.gopher_->SetStencilShape(before);
              EXPECT_EQ(e.viewer_->ReadStencilParams().Kind, before);
          }}},
        {"SetFrisketShape",
         {kPage,
          [](E& e) {
              const std::int32_t before = e.viewer_->GetFrisketShape();
              const std::int32_t other = before == 2 ? 3 : 2;
              e.gopher_->SetFrisketShape(other);
              EXPECT_EQ(e.viewer_->GetFrisketShape(), other);
              e.gopher_->SetFrisketShape(before);
              EXPECT_EQ(e.viewer_->GetFrisketShape(), before);
          }}},
        {"IsUserGridVisible",
         {kPage,
          [](E& e) {
              const bool before = e.viewer_->IsUserGridVisible();
              e.viewer_->SetUserGridVisible(!before);
              EXPECT_EQ(e.gopher_->IsUserGridVisible(), !before);
              e.viewer_->SetUserGridVisible(before);
              EXPECT_EQ(e.gopher_->IsUserGridVisible(), before);
          }}},
        {"SetUserGridVisible",
         {kPage,
          [](E& e) {
              const bool before = e.viewer_->IsUserGridVisible();
              EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->SetUserGridVisible(!before); }));
              EXPECT_EQ(e.viewer_->IsUserGridVisible(), !before);
              e.gopher_->SetUserGridVisible(before);
              EXPECT_EQ(e.viewer_->IsUserGridVisible(), before);
          }}},
        // Ready: the transform ends and the brush is back. Busy (the journal
        // exporting): refused, the transform tool kept.
        {"CancelCurrentToolIfPageReady",
         {kPage,
          [](E& e) {
              ASSERT_NE(e.OpenTransform(), nullptr);
              EXPECT_TRUE(e.gopher_->CancelCurrentToolIfPageReady());
              EXPECT_EQ(e.viewer_->Tools().GetCurrentToolType(), ToolType::Brush);
              // Both effects of the successful call are checked: the brush is current again and no
              // transform is open. An answer of true alone would not show either.
              EXPECT_EQ(OpenTransformModel(*e.viewer_), nullptr);
              e.viewer_->Tools().SetCurrentTool(ToolPosition::kTransform, true, true);
              // Marks the journal as busy with an export. The refusal must leave the tool position
              // alone. The mark is taken off before the transform is laid down, because that step
              // waits for an editable page.
              e.journal_->SetExportState(2);
              EXPECT_FALSE(e.gopher_->CancelCurrentToolIfPageReady());
              EXPECT_EQ(e.viewer_->Tools().CurrentPosition(), ToolPosition::kTransform);
              e.journal_->SetExportState(0);
              e.LayDownTransform();
              e.viewer_->ClearCurrentLayer();
              e.Settle();
          }}},
        {"RefreshDialMenus",
         {kPage, [](E& e) { EXPECT_TRUE(e.AsksForAFrame([&] { e.gopher_->RefreshDialMenus(); })); }}},
        // A picture becomes a new layer; a text file is refused.
        {"HandleDragEnter",
         {kPage,
          [](E& e) {
              // Both files are really written, so the decision can rest on the file and not only
              // on its name. An empty caption is the refusal.
              test::Gradient::Write(e.folder_ / "dragged.bmp");
              std::ofstream(e.folder_ / "notes.txt") << "notes";
              EXPECT_EQ(e.gopher_->HandleDragEnter({e.folder_ / "dragged.bmp"}), u"Create new Layer");
              EXPECT_TRUE(e.gopher_->HandleDragEnter({e.folder_ / "notes.txt"}).empty());
          }}},
        // The dropped picture becomes a layer of the page (deleted again), placed with the transform.
        {"HandleDrop",
         {kPage,
          [](E& e) {
              // The ids are noted before the drop, because the new layer's id is not returned and
              // has to be found by comparison afterwards.
              const std::vector<std::uint64_t> before = e.LayerIds();
              test::Gradient::Write(e.folder_ / "dropped.bmp");
              e.gopher_->HandleDrop({e.folder_ / "dropped.bmp"}, 10.0, 10.0);
              ASSERT_TRUE(e.PassUntil([&] { return e.LayerCount() == before.size() + 1; }))
                  << "the picture did not become a layer";
              // The picture comes in under the transform, which the brush lays down.
              EXPECT_TRUE(e.PassUntil([&] { return OpenTransformModel(*e.viewer_) != nullptr; }));
              // The transform has to be laid down before the layer under it is deleted, and it
              // restores the brush. The wait before it makes sure that it has opened.
              e.LayDownTransform();
              // Walks a copy of the ids, so deleting a layer inside the loop does not disturb it.
              // Whatever id was not there before the drop is the dropped picture.
              for (const std::uint64_t id : e.LayerIds()) {
                  if (std::find(before.begin(), before.end(), id) == before.end()) {
                      e.DeleteAddedLayer(id);
                  }
              }
              e.WaitUntilEditable();
          }}},
        {"HandleShareDataRequested",
         {kPage,
          [](E& e) {
              const std::filesystem::path data = platform::TemporaryFolder() / "bridge-engine-share-data";
              // Redirects the data folder for the length of this row, so that the files made for
              // sharing land in a temporary place. The variable gets its old value back when the
              // row returns.
              const test::ScopedEnvironment folder{"TAMBORELLE_DATA_DIR", data.string()};
              const std::size_t before = e.shell_->shares.size();
              ASSERT_TRUE(e.PassUntil([&] { return !e.journal_->HasPendingPageWork(); }));
              e.gopher_->HandleShareDataRequested();
              EXPECT_TRUE(e.PassUntil([&] { return e.shell_->shares.size() == before + 1; }))
                  << "the page was not shared";
              e.dispatcher_->RunPending();
              std::error_code ignored;
              // The overload with an error code does not throw, so a file that cannot be removed
              // does not fail the row.
              std::filesystem::remove_all(data, ignored);
          }}},
        // The page's flag, which the engine's threads read.
        {"IsLayersEditorPopupOpen",
         {kPage,
          [](E& e) {
              EXPECT_FALSE(e.gopher_->IsLayersEditorPopupOpen());
              // The flag is set on the page directly, without opening the popup. The first check
              // makes sure no earlier row left it on.
              e.page_->SetLayersPageOpened(true);
              EXPECT_TRUE(e.gopher_->IsLayersEditorPopupOpen());
              e.page_->SetLayersPageOpened(false);
              EXPECT_FALSE(e.gopher_->IsLayersEditorPopupOpen());
          }}},
        {"IsSelectionControlsPopupOpen",
         {kPage,
          [](E& e) {
              EXPECT_FALSE(e.gopher_->IsSelectionControlsPopupOpen());
              e.page_->HostState(Host::SelectionControls).setIsOpen(true);
              EXPECT_TRUE(e.gopher_->IsSelectionControlsPopupOpen());
              e.page_->HostState(Host::SelectionControls).setIsOpen(false);
              EXPECT_FALSE(e.gopher_->IsSelectionControlsPopupOpen());
          }}},
        // The popup's deselect button reads the viewer's selection again.
        {"RefreshSelectionControlsPopup",
         {kPage,
          [](E& e) {
              auto* deselect = e.page_->SelectionControls().DeselectButton();
              e.viewer_->SelectAll();
              e.DrawFrame();
              // The button is disabled by hand although something is selected, so it can only be
              // enabled again by the refresh. The second half goes the other way after
              // deselecting. The refresh is posted, hence the runs of the dispatcher.
              deselect->setEnabled(false);
              e.gopher_->RefreshSelectionControlsPopup();
              e.dispatcher_->RunPending();
              EXPECT_TRUE(deselect->enabled());
              e.viewer_->Deselect();
              e.DrawFrame();
              e.gopher_->RefreshSelectionControlsPopup();
              e.dispatcher_->RunPending();
              EXPECT_FALSE(deselect->enabled());
          }}},
    };
    return rows;
}

// Every row of the bridge table has its engine check, and no check (nor edge
// case, "<bridge>: <case>") names a row that is not there.
TEST(BridgeEngineColumn, EveryRowOfTheTableHasAnEngineCheck) {
    // Compares a table with its checks in both directions and names what does not match, so a
    // failure tells which entry to add or rename. It is a plain test and builds no viewer, so a
    // gap shows up even when the engine tests cannot run.
    const auto complete = [](std::span<const BridgeRow> table,
                             const std::map<std::string, EngineRow>& checks) {
        std::set<std::string> names;
        for (const BridgeRow& row : table) {
            names.insert(std::string(row.name));
            EXPECT_TRUE(checks.count(std::string(row.name))) << row.name << " has no engine check";
        }
        for (const auto& [name, check] : checks) {
            // Cuts the name at the first colon followed by a blank: "GetCurrentViewMode: the
            // journals view" gives "GetCurrentViewMode". Without one, find() returns npos and
            // substr() keeps the whole name, so ordinary entries pass through unchanged.
            const std::string row = name.substr(0, name.find(": "));
            EXPECT_TRUE(names.count(row)) << name << " is checked but " << row << " is no row of the table";
        }
    };
    complete(bridges::BridgeRows(), BridgesEngineTest::BridgeEngineRows());
    complete(bridges::ForwarderRows(), BridgesEngineTest::ForwarderEngineRows());
}

TEST_F(BridgesEngineTest, EveryRowReachesTheEngineFromPageEditing) {
    // All rows of this start share one fixture and one viewer, which is why each must restore the
    // state. It saves building the engine again for every row.
    RunRows(Start::PageEditing);
}

TEST_F(BridgesEngineTest, EveryRowReachesTheEngineFromTheJournalsView) {
    // The second journal and the change of view come before the rows, as their first snapshot is
    // already taken in the journals view.
    ShowJournalsOfTwo();
    RunRows(Start::JournalsView);
}

}  // namespace bridge_engine_column
}  // namespace
}  // namespace tamborelle
