// The base of every tool: kind tests, the interacting flag, activation, the
// hover cursor, the cursor circle and, for the brush tools, presets. A tool
// answers a contact with the pointer-event consumer of the gesture.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "brushes/PaintSpecPresets.h"
#include "brushes/PaperParams.h"
#include "tools/ToolLinks.h"

namespace tamborelle {

class ImageTool : public std::enable_shared_from_this<ImageTool> {
  public:
    // Either link may be empty; what needs it then does nothing.
    ImageTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics);
    virtual ~ImageTool() = default;
    ImageTool(const ImageTool&) = delete;
    ImageTool& operator=(const ImageTool&) = delete;

    virtual void Retain() {}
    virtual void Release() {}
    virtual void Deselected() {}
    virtual void CreateDeviceResources() {}
    virtual void ReleaseDeviceResources() {}
    virtual bool IsAvailable() const { return true; }
    virtual bool SupportsSnapping() const { return false; }
    virtual bool IsInteracting() const { return interacting_.load(); }
    virtual bool IsEditingTool() const { return false; }
    virtual bool IsPaintTool() const { return false; }
    virtual bool IsPanTool() const { return false; }
    virtual bool IsCanvasRotateTool() const { return false; }
    virtual bool IsTransformTool() const { return false; }
    virtual bool IsNavigationTool() const { return false; }
    virtual bool IsSelectionTool() const { return false; }
    virtual bool SupportsSpeedDialItem(int kind) const {
        (void)kind;
        return false;
    }
    virtual bool IsSpeedDialItemEnabled(int kind) const {
        (void)kind;
        return false;
    }
    virtual bool HasPendingWork() const { return false; }
    virtual bool UsesPaperTexture() const { return false; }
    virtual bool CanDeactivate() const { return !IsInteracting(); }
    virtual void Deactivate(bool commit) { (void)commit; }
    virtual void DeactivateLocked(bool commit) { (void)commit; }
    virtual void PrepareForLayerEdit(bool filling) { (void)filling; }
    virtual void Cancel(bool value) { (void)value; }
    virtual void Abandon() {}
    virtual bool Activate() { return true; }

    // Contact start with an explicit colour; the base ignores the colour.
    virtual bool CreatePointerEventConsumerWithColor(const ToolContact& contact, const TRGBColor& color,
                                                     PointerEventConsumerRef& out);
    // True with out set when the tool takes the contact; false leaves out as it was.
    virtual bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) = 0;

    virtual bool ShowToolOptions(const DoublePoint& anchor, const DoublePoint& point, bool ignored, int mode);

    // Deactivates (with commit) the process-wide active tool, makes this tool
    // the active one and activates it.
    void MakeActiveTool();

    virtual ToolType GetToolType() const = 0;
    virtual void SetInteracting(bool value);
    // The circle drawn around the pointer in page editing; centre (-10000,
    // -10000) and radius 0 for none. Called on the render loop.
    virtual void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                 float scale) const;
    virtual bool TracksHover(const PointerSample& sample) const {
        (void)sample;
        return false;
    }

    // Presets: the brush tools override these.
    virtual bool CanAddPreset() const { return false; }
    virtual void AddPreset() {}
    virtual bool CanDeleteCurrentPreset() const { return false; }
    virtual void DeleteCurrentPreset() {}
    virtual std::shared_ptr<PaintSpec> GetPaintSpec() const { return {}; }
    virtual void SetPaintSpec(std::shared_ptr<PaintSpec> spec) { (void)spec; }
    virtual void ExportPresets(PaintSpecPresets& presets, bool withCurrent) const {
        (void)presets;
        (void)withCurrent;
    }
    virtual void ExportCurrentPreset(PaintSpecPresets& presets) const { (void)presets; }
    virtual void ImportPresets(const std::vector<std::shared_ptr<PaintSpec>>& presets, bool append) {
        (void)presets;
        (void)append;
    }
    virtual void SetPresets(std::vector<std::shared_ptr<PaintSpec>> presets) { (void)presets; }
    virtual void SelectPreset(std::size_t index) { (void)index; }
    // The list's preset at index was edited in place (a dial step): the tool
    // takes it again. Unlike SelectPreset it hands the papers palette the
    // preset's paper only when the paper differs from the one in use.
    virtual void ReloadEditedPreset(std::size_t index) { SelectPreset(index); }
    virtual void RestorePresets(const ToolPresetList& list) { (void)list; }
    virtual std::size_t GetPresetCount() const { return 0; }
    virtual std::size_t GetCurrentPresetIndex() const { return 0; }
    virtual std::shared_ptr<PaintSpec> GetPreset(std::size_t index) const {
        (void)index;
        return {};
    }
    virtual void SetPaperParams(const PaperParams& params) { (void)params; }
    // The paper is about to be deleted: the current parameters and every
    // preset (with its original) that use it take the default paper instead.
    virtual void ForgetPaper(const Uuid& paper) { (void)paper; }
    virtual void UpdateCursor(const PointerSample& sample);
    virtual void ShowBrushSizePreview(bool integratedPen) { (void)integratedPen; }

    // The process-wide active tool; empty when none or when it was destroyed.
    static std::shared_ptr<ImageTool> ActiveTool();

  protected:
    // The interacting flag's exchange and the redraw request, without checks.
    void StoreInteracting(bool value);
    void RequestRedraw() const;
    float RasterDpi() const;

    std::shared_ptr<ToolViewerLink> viewer_;
    std::shared_ptr<ToolGraphicsLink> graphics_;

  private:
    std::atomic<bool> interacting_{false};
};

// Answers the fill and selection tools' cursor circle: 60 device-independent
// pixels, centred on the pointer in raster pixels.
void FillToolCursorCircle(float rasterDpi, const DoublePoint& point, DoublePoint& centre, float& radius);

// Clears a one-shot tool's interacting flag when the scope ends.
class ClearToolInteractingOnExit {
  public:
    explicit ClearToolInteractingOnExit(ImageTool* tool) : tool_(tool) {}
    ~ClearToolInteractingOnExit() {
        if (tool_ != nullptr) {
            tool_->SetInteracting(false);
        }
    }
    ClearToolInteractingOnExit(const ClearToolInteractingOnExit&) = delete;
    ClearToolInteractingOnExit& operator=(const ClearToolInteractingOnExit&) = delete;
    void Dismiss() { tool_ = nullptr; }

  private:
    ImageTool* tool_;
};

}  // namespace tamborelle
