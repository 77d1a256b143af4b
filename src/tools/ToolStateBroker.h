// The tool state: owns every tool, knows the current one and the last paint
// and selection tools, chooses the tool of a new contact, holds the tools and
// captured paint parameters of the pen's eraser end and of touch, keeps its
// settings in the preferences document and moves presets in and out of the
// brush tools.
//
// Everything runs on the interface thread except the render loop's reads of
// the current and the temporary tool, which go through published references
// (RenderTools, GetCursorCircle).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "brushes/BrushPresetStore.h"
#include "core/system/PublishedPointer.h"
#include "tools/BaseBrushTool.h"

namespace tamborelle {

class GPUResources;
class OneShotViewerLink;

// The links a tool maker gets (any may be empty).
struct ToolMakerLinks {
    std::shared_ptr<ToolViewerLink> viewer;
    std::shared_ptr<ToolGraphicsLink> graphics;
    std::shared_ptr<OneShotViewerLink> oneShot;
    std::shared_ptr<GPUResources> gpu;
};
// Makes the tool of a type whose class lives in a folder this one cannot see
// (the selection tools); null for the types it does not make.
using ToolMaker = std::function<std::shared_ptr<ImageTool>(ToolType, const ToolMakerLinks&)>;

class ToolStateBroker {
  public:
    // Installed once at start-up, before any tool state makes its tools; with
    // the one-shot link and the hub, CreateDefaultTools asks it first for every
    // type that would otherwise stand in.
    static void RegisterToolMaker(ToolMaker maker);

    ToolStateBroker() { Initialize(); }
    ToolStateBroker(const ToolStateBroker&) = delete;
    ToolStateBroker& operator=(const ToolStateBroker&) = delete;

    // Every field to its initial value; the tools are dropped.
    void Initialize();
    // Builds the 22-entry tool list; builder makes the brush strokes. With the
    // viewer's one-shot link and the hub, the dropper, the bucket and the magic
    // eraser are the real tools; without them they stand in.
    bool CreateDefaultTools(std::shared_ptr<ToolViewerLink> viewer,
                            std::shared_ptr<ToolGraphicsLink> graphics,
                            std::shared_ptr<BrushStrokeBuilder> builder = {},
                            std::shared_ptr<OneShotViewerLink> oneShot = {},
                            std::shared_ptr<GPUResources> gpu = {});

    ToolType GetCurrentToolType() const;
    std::shared_ptr<ImageTool> GetCurrentPaintTool() const;
    std::shared_ptr<ImageTool> GetCurrentTool() const { return ToolAt(currentTool_); }
    std::shared_ptr<PaperTexture> GetCurrentToolPaperTexture() const;
    // position 0..21 or 23; above 23 selects the Eraser.
    void SetCurrentTool(std::uint32_t position, bool force, bool notify);
    bool CancelCurrentTool();
    bool CreateConsumerForTouchContact(const ToolContact& contact, PointerEventConsumerRef& out,
                                       bool penDigitizerPresent);
    // The consumer of the tool assigned to the pen's eraser end, painting as
    // EraserFunction says; false when no tool is assigned to it.
    bool CreateConsumerForEraserContact(const ToolContact& contact, PointerEventConsumerRef& out) const;
    bool IsBrushToolInUse() const;
    bool IsEditingToolInUse() const;
    bool IsNavigationToolInUse() const;
    std::shared_ptr<ImageTool> GetToolOfType(ToolType type) const;
    std::shared_ptr<ImageTool> ToolAt(std::uint32_t position) const;
    std::size_t ToolCount() const { return tools_.size(); }
    void SetTemporaryTool(std::shared_ptr<ImageTool> tool);
    void ClearTemporaryTool();
    std::shared_ptr<ImageTool> TemporaryTool() const { return temporaryTool_; }
    std::shared_ptr<ImageTool> SelectToolForContact(const PointerSample& sample, bool penAndTouchDevice,
                                                    bool penDigitizerPresent) const;
    void SetStylusEraserButtonTool(const IFWColor& color, bool useTemporaryTool);
    void SetFingerTool(const IFWColor& color, bool useTemporaryTool);
    void SetStylusEraserPresetFrom(const std::shared_ptr<PaintSpec>& spec);
    void SetFingerPresetFrom(const std::shared_ptr<PaintSpec>& spec);

    // Safe on any thread: the temporary tool (or, without one, the current
    // tool) as last published by the interface thread.
    void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius, float scale) const;
    struct RenderToolPair {
        std::shared_ptr<ImageTool> current;
        std::shared_ptr<ImageTool> temporary;
    };
    RenderToolPair RenderTools() const { return {renderCurrent_.load(), renderTemporary_.load()}; }

    // Persistence: the "ToolStateBroker" element of the preferences document.
    void SaveToXML(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) const;
    // Reads every key; a missing or unusable key keeps its value and makes the
    // answer XML_ERROR_PARSING_ELEMENT.
    tinyxml2::XMLError LoadFromXML(const tinyxml2::XMLElement* element);

    // Preset exchange.
    std::shared_ptr<PaintSpecPresets> CollectAllToolPresets() const;
    void SaveAllToolPresets(BrushPresetStore& store) const;
    struct PresetExport {
        std::shared_ptr<PaintSpecPresets> presets;
        std::u16string suggestedName;
    };
    PresetExport CollectPresetsForExport(bool currentToolOnly, bool currentPresetOnly) const;
    void ExportToolPresets(bool currentToolOnly, bool currentPresetOnly, BrushPresetStore& store) const;
    // Applies the oldest queued import; toasts reports a failure.
    bool ImportPendingPresets(BrushPresetToasts* toasts);
    void InstallPresets(const PaintSpecPresets& presets, bool skipTouchAndEraser);
    // Installs the packaged default presets through the store's installer.
    void RestoreDefaultPresets(BrushPresetStore& store);

    // Fields of the state, read by the viewer and the canvas views.
    std::uint32_t CurrentPosition() const { return currentTool_; }
    std::uint32_t LastPaintTool() const { return lastPaintTool_; }
    std::uint32_t LastNonEraserPaintTool() const { return lastNonEraserPaintTool_; }
    std::uint32_t LastSelectionTool() const { return lastSelectionTool_; }
    std::shared_ptr<ImageTool> StylusEraserTool() const { return stylusEraserTool_; }
    std::shared_ptr<ImageTool> FingerTool() const { return fingerTool_; }
    std::shared_ptr<PaintSpec> StylusEraserPaintSpec() const { return stylusEraserPaintSpec_; }
    std::shared_ptr<PaintSpec> FingerUsePaintSpec() const { return fingerUsePaintSpec_; }
    const TRGBColor& StylusEraserColor() const { return stylusEraserColor_; }
    const TRGBColor& FingerUseColor() const { return fingerUseColor_; }
    std::uint32_t EraserToolFunction2() const { return eraserToolFunction2_; }
    std::uint32_t FingerUseToolFunction2() const { return fingerUseToolFunction2_; }

    // The settings the preferences document keeps. The eraser-end and touch
    // functions say how their tools paint: 0 with the tool's own preset, 1
    // with the captured preset, 2 with the captured preset and colour.
    std::int32_t EraserFunction() const { return eraserFunction_; }
    void SetEraserFunction(std::int32_t function) { eraserFunction_ = function; }
    std::int32_t FingerUseFunction() const { return fingerUseFunction_; }
    void SetFingerUseFunction(std::int32_t function) { fingerUseFunction_ = function; }
    bool RightClickEyeDropper() const { return rightClickEyeDropper_; }
    void SetRightClickEyeDropper(bool on) { rightClickEyeDropper_ = on; }
    bool StylusCanPaint() const { return stylusCanPaint_; }
    void SetStylusCanPaint(bool on) { stylusCanPaint_ = on; }
    bool TouchCanPaint() const { return touchCanPaint_; }
    void SetTouchCanPaint(bool on) { touchCanPaint_ = on; }
    bool UseIndependentTouchTool() const { return useIndependentTouchTool_; }
    void SetUseIndependentTouchTool(bool on) { useIndependentTouchTool_ = on; }
    bool PalmRejection() const { return palmRejection_; }
    void SetPalmRejection(bool on) { palmRejection_ = on; }
    bool SingleFingerPanning() const { return singleFingerPanning_; }
    // The colour well and the paper pot last chosen, kept with the tool: the
    // viewer hands them over before the preferences are saved and takes them
    // back once they are read.
    std::uint32_t ChosenColorWell() const { return chosenColorWell_; }
    std::uint32_t ChosenPaperPot() const { return chosenPaperPot_; }
    void SetChosenMaterials(std::uint32_t well, std::uint32_t pot) {
        chosenColorWell_ = well;
        chosenPaperPot_ = pot;
    }
    void SetSingleFingerPanning(bool on) { singleFingerPanning_ = on; }
    // True while an import applies queued presets to the tools; it counts as
    // an interaction in progress.
    bool PresetImportInProgress() const { return presetImportInProgress_; }
    void SetPresetImportInProgress(bool on) { presetImportInProgress_ = on; }

  private:
    void PublishRenderTools();
    // Any navigation, editing or dropper gesture, or a preset import.
    bool InteractionInProgress() const;
    bool AnyGestureInProgress() const;
    bool AskTool(const std::shared_ptr<ImageTool>& tool, std::int32_t function,
                 const std::shared_ptr<PaintSpec>& captured, const TRGBColor& color,
                 const ToolContact& contact, PointerEventConsumerRef& out) const;

    std::vector<std::shared_ptr<ImageTool>> tools_;
    std::shared_ptr<ImageTool> temporaryTool_;
    std::map<ToolType, std::shared_ptr<ImageTool>> toolsByType_;
    std::shared_ptr<ImageTool> fingerTool_;
    std::shared_ptr<ImageTool> stylusEraserTool_;
    std::shared_ptr<PaintSpec> stylusEraserPaintSpec_;
    std::shared_ptr<PaintSpec> fingerUsePaintSpec_;
    std::shared_ptr<ToolViewerLink> viewer_;
    std::uint32_t currentTool_ = 1;
    std::uint32_t lastPaintTool_ = 1;
    std::uint32_t lastNonEraserPaintTool_ = 1;
    std::uint32_t lastSelectionTool_ = 17;
    TRGBColor stylusEraserColor_{1.0f, 1.0f, 1.0f};
    std::uint32_t eraserToolFunction2_ = 0;
    TRGBColor fingerUseColor_{1.0f, 1.0f, 1.0f};
    std::uint32_t fingerUseToolFunction2_ = 13;
    std::int32_t eraserFunction_ = 0;
    std::int32_t fingerUseFunction_ = 0;
    bool rightClickEyeDropper_ = true;
    bool stylusCanPaint_ = true;
    bool touchCanPaint_ = true;
    bool useIndependentTouchTool_ = false;
    bool presetImportInProgress_ = false;
    bool palmRejection_ = false;
    bool singleFingerPanning_ = true;
    std::uint32_t chosenColorWell_ = 0;
    std::uint32_t chosenPaperPot_ = 0;

    // What the render loop reads; written only on the interface thread.
    PublishedPointer<ImageTool> renderCurrent_;
    PublishedPointer<ImageTool> renderTemporary_;
};

}  // namespace tamborelle
