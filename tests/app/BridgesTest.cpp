// Every bridge and every Gopher forwarder without a Gopher and with a Gopher
// that has no viewer: each answers its row of the bridge table (or does
// nothing, dereferencing nothing). The engine's column is in
// JournalViewerTest (BridgesReachTheEngine).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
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
#include "core/color/THSLColor.h"
#include "gpu/GPUResources.h"
#include "io/ColorSwatchPalette.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

using bridges::BridgeRow;
using bridges::Guard;

// Calls one bridge; its answer as a number, nothing for a void bridge.
using Call = std::function<std::optional<double>()>;

template <class F>
Call Void(F f) {
    return [f] {
        f();
        return std::optional<double>();
    };
}

template <class F>
Call Value(F f) {
    return [f] { return std::optional<double>(static_cast<double>(f())); };
}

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
             TRGBColor color(0.25f, 0.5f, 0.75f);
             const bool written = GetCurrentColorWellColor(color);
             return color == TRGBColor(0.25f, 0.5f, 0.75f) ? written : -1.0;
         })},
        {"IsGPUReady", Value(IsGPUReady)},
        {"CanAddLayerNow", Value(CanAddLayerNow)},
        {"RequestRedraw", Void(RequestRedraw)},
        {"NotifyBrushParamsChanged", Void(NotifyBrushParamsChanged)},
        {"NotifyPaperParamsChanged", Void([] {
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

template <class F>
ForwarderCall VoidOn(F f) {
    return [f](JournalViewerGopher& g) {
        f(g);
        return std::optional<double>();
    };
}

template <class F>
ForwarderCall ValueOn(F f) {
    return [f](JournalViewerGopher& g) { return std::optional<double>(static_cast<double>(f(g))); };
}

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

class BridgesTest : public ::testing::Test {
  protected:
    // The swatch list is the process's: empty, the deletions answer their rows.
    void SetUp() override { ColorSwatchPalette::ClearSwatches(); }
    void TearDown() override { SetJournalViewerGopher(nullptr); }

    std::shared_ptr<platform::TestDispatcher> dispatcher_ = std::make_shared<platform::TestDispatcher>();
    std::shared_ptr<GPUResources> hub_ = std::make_shared<GPUResources>();
};

// Without a Gopher a guarded bridge answers its no-Gopher value and an
// unguarded one its no-viewer value; with a Gopher but no viewer, every
// bridge answers its no-viewer value.
TEST_F(BridgesTest, EveryBridgeAnswersItsRowWithoutAGopherAndWithoutAViewer) {
    for (const bool withGopher : {false, true}) {
        SetJournalViewerGopher(
            withGopher ? JournalViewerGopher::Create(nullptr, nullptr, hub_, dispatcher_, false) : nullptr);
        ASSERT_EQ(GetJournalViewerGopher() != nullptr, withGopher);
        for (const BridgeRow& row : bridges::BridgeRows()) {
            SCOPED_TRACE(std::string(row.name) + (withGopher ? ", Gopher without viewer" : ", no Gopher"));
            const auto call = BridgeCalls().find(std::string(row.name));
            ASSERT_NE(call, BridgeCalls().end()) << "the bridge is not called by this test";
            const std::optional<double> answer = call->second();
            if (answer) {
                const double expected =
                    !withGopher && row.guard == Guard::Guarded ? row.withoutGopher : row.withoutViewer;
                EXPECT_FLOAT_EQ(*answer, expected);
            }
        }
        EXPECT_EQ(dispatcher_->PendingCount(), 0u) << "a bridge posted work without a viewer";
    }
}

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
    struct Case {
        float (*get)();
        float withoutGopher, withoutViewer;
    };
    const Case cases[] = {{GetBucketColorTolerance, 0.0f, 0.1f},
                          {GetBucketFillAmount, 1.0f, 1.0f},
                          {GetMagicWandColorTolerance, 0.5f, 0.0f},
                          {GetMagicEraserAlphaTolerance, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SetJournalViewerGopher(nullptr);
        EXPECT_FLOAT_EQ(c.get(), c.withoutGopher);
        SetJournalViewerGopher(JournalViewerGopher::Create(nullptr, nullptr, hub_, dispatcher_, false));
        EXPECT_FLOAT_EQ(c.get(), c.withoutViewer);
    }
}

TEST(PageStateSave, PageImagesStayInMemoryUpToSixBillionBytes) {
    EXPECT_TRUE(JournalViewerGopher::KeepsPageImages(6'000'000'000ULL));
    EXPECT_TRUE(JournalViewerGopher::KeepsPageImages(4'000'000'000ULL));
    EXPECT_FALSE(JournalViewerGopher::KeepsPageImages(6'000'000'001ULL));
}

}  // namespace
}  // namespace tamborelle
