// The one tool class behind every painting tool (Eraser, Brush, Airbrush,
// Pencil, Marker, Pen, Nib, Chalk, Blender): its current paint parameters, its
// list of at most 36 presets, the contact start that builds the stroke's
// applicator and consumer, the brush cursor and the speed-dial answers.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/system/PublishedPointer.h"
#include "platform/threading/LeveledMutex.h"
#include "tools/HeldStroke.h"
#include "tools/ImageTool.h"

namespace tamborelle {

class BaseBrushTool : public ImageTool {
    struct Token {};

  public:
    static constexpr std::size_t kMaxPresets = BrushPresetArchive::kMaxPresetsPerGroup;

    // The first preset (when there is one) is cloned as the current parameters.
    BaseBrushTool(Token, std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                  const std::vector<std::shared_ptr<PaintSpec>>& presets, bool eraser);

    // The tool of type with a copy of the preset list. builder makes the
    // strokes; without one every stroke is swallowed.
    static std::shared_ptr<BaseBrushTool> Make(std::shared_ptr<ToolViewerLink> viewer,
                                               std::shared_ptr<ToolGraphicsLink> graphics,
                                               const std::vector<std::shared_ptr<PaintSpec>>& presets,
                                               ToolType type, bool eraser,
                                               std::shared_ptr<BrushStrokeBuilder> builder = {});

    void SetIconPaths(std::u16string low, std::u16string high);
    const std::u16string& LowResolutionIconPath() const { return lowIconPath_; }
    bool IsEraser() const { return eraser_; }
    // The stroke preview's background: 0 automatic, 1 light, 2 dark, 3 colour circles.
    int StrokePreviewBackgroundMode() const { return backgroundMode_; }
    void SetStrokePreviewBackgroundMode(int mode) { backgroundMode_ = mode >= 0 && mode <= 3 ? mode : 0; }
    void SetSizeVariationsOff(bool off) { sizeVariationsOff_ = off; }
    void SetOpacityVariationsOff(bool off) { opacityVariationsOff_ = off; }
    bool SizeVariationsOff() const { return sizeVariationsOff_; }
    bool OpacityVariationsOff() const { return opacityVariationsOff_; }

    void Retain() override;
    void Release() override;
    bool SupportsSnapping() const override { return true; }
    bool IsEditingTool() const override { return true; }
    bool IsPaintTool() const override { return true; }
    bool SupportsSpeedDialItem(int kind) const override;
    bool IsSpeedDialItemEnabled(int kind) const override;
    bool UsesPaperTexture() const override;
    bool CreatePointerEventConsumerWithColor(const ToolContact& contact, const TRGBColor& color,
                                             PointerEventConsumerRef& out) override;
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
    bool ShowToolOptions(const DoublePoint& anchor, const DoublePoint& point, bool ignored,
                         int mode) override;
    ToolType GetToolType() const override { return toolType_; }
    void SetInteracting(bool value) override;
    void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                         float scale) const override;
    bool TracksHover(const PointerSample&) const override { return true; }
    void UpdateCursor(const PointerSample& sample) override;
    void ShowBrushSizePreview(bool integratedPen) override;

    bool CanAddPreset() const override;
    void AddPreset() override;
    bool CanDeleteCurrentPreset() const override;
    void DeleteCurrentPreset() override;
    std::shared_ptr<PaintSpec> GetPaintSpec() const override { return paint_.load(); }
    void SetPaintSpec(std::shared_ptr<PaintSpec> spec) override;
    void ExportPresets(PaintSpecPresets& presets, bool withCurrent) const override;
    void ExportCurrentPreset(PaintSpecPresets& presets) const override;
    void ImportPresets(const std::vector<std::shared_ptr<PaintSpec>>& presets, bool append) override;
    void SetPresets(std::vector<std::shared_ptr<PaintSpec>> presets) override;
    void SelectPreset(std::size_t index) override;
    void RestorePresets(const ToolPresetList& list) override;
    std::size_t GetPresetCount() const override;
    std::size_t GetCurrentPresetIndex() const override { return presetIndex_.load(); }
    std::shared_ptr<PaintSpec> GetPreset(std::size_t index) const override;
    void SetPaperParams(const PaperParams& params) override;
    void ForgetPaper(const Uuid& paper) override;

    virtual bool SupportsSmoothing() const { return true; }
    // The stroke's applicator; empty without a stroke builder.
    virtual std::shared_ptr<StrokeApplicatorLink> CreatePaintApplicator(std::shared_ptr<PaintSpec> paint,
                                                                        bool snapping);

    // The consumer kind for a contact of this device (the choice of the
    // contact start, steps 10 and 11).
    BrushConsumerKind ChooseConsumerKind(PointerDeviceKind device, bool hasStabilizer, bool hasSnapper) const;
    static int HapticKind(ToolType type);
    // Half the effective tip size: a procedural tip grows with its feather.
    static float CursorRadius(const BaseBrushShape& shape);

  private:
    // Makes the stroke's applicator and consumer and hands it the press; false
    // when none could be made.
    bool BeginStroke(const ToolContact& contact, const TRGBColor& color, PointerEventConsumerRef& out);
    // The press kept for a stroke painted once its page has loaded.
    std::shared_ptr<HeldStroke> HoldStroke(const ToolContact& contact, const TRGBColor& color);
    // The cursor record of the current parameters at a position.
    BrushCursorRecord CursorRecord(const DoublePoint& position) const;
    // The colour a preset is loaded or a stroke painted with.
    TRGBColor ToolColor() const;
    void LoadPreset(std::size_t index);
    void HandOverTip(const std::shared_ptr<PaintSpec>& current, const std::shared_ptr<PaintSpec>& next);
    void CopyIntoCurrent(const std::shared_ptr<PaintSpec>& source);
    void AppendWithOriginal(const std::shared_ptr<PaintSpec>& preset);

    mutable platform::LeafRecursiveMutex presetMutex_;
    // Swapped on the interface thread, read by the render loop's cursor circle.
    PublishedPointer<PaintSpec> paint_;
    std::u16string lowIconPath_;
    std::u16string highIconPath_;
    std::vector<std::shared_ptr<PaintSpec>> presets_;
    bool eraser_;
    bool sizeVariationsOff_ = false;
    bool opacityVariationsOff_ = false;
    int backgroundMode_;
    std::atomic<std::size_t> presetIndex_{0};
    ToolType toolType_ = ToolType::Brush;
    int holdCount_ = 0;
    std::shared_ptr<BrushStrokeBuilder> builder_;
    // One for the tool's life, handed to every stroke, so that each stroke's
    // jitter goes on where the last one's ended rather than repeating it.
    std::shared_ptr<JitterProvider> jitter_;
};

}  // namespace tamborelle
