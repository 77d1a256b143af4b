// The bucket fill and the magic eraser: one press fills (or erases) the region
// around the tapped pixel of the current layer. The region is a seed-fill mask
// built on the CPU from the sampled image, its stair steps optionally smoothed,
// limited to the page's selection, composited into the layer on the GPU and
// recorded as one undo step. The rest of the gesture is swallowed.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry/LongRect.h"
#include "core/image/LongPoint.h"
#include "layers/UndoRecorder.h"
#include "tools/ImageTool.h"
#include "tools/OneShotToolLinks.h"

namespace tamborelle {

class GPUResources;

// What tells the twins apart.
struct SeedFillToolKind {
    ToolType type;
    bool erase;             // the composite erases instead of painting
    bool smoothComposite;   // the composite smooths again when the smooth-edges flag is on
    std::int32_t editKind;  // counted on the page and the layer
    UndoRecordKind undoKind;
};

// How a press went; the tests and the tool's callers read it.
enum class SeedFillOutcome {
    NotTaken,   // the contact was left to others
    Swallowed,  // taken, nothing changed (no page, not editable, seed outside, busy image)
    Filled,     // the layer changed and the undo step was recorded
};

class SeedFillTool : public ImageTool {
  public:
    SeedFillTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                 std::shared_ptr<OneShotViewerLink> oneShot, std::shared_ptr<GPUResources> gpu,
                 const SeedFillToolKind& kind);

    ToolType GetToolType() const override { return kind_.type; }
    bool IsEditingTool() const override { return true; }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
    void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                         float scale) const override;
    bool TracksHover(const PointerSample& sample) const override;

    // The press itself: what CreatePointerEventConsumer does, with its outcome.
    SeedFillOutcome Press(const ToolContact& contact, PointerEventConsumerRef& out);

    // The page pixel of a view point, or false when it lies outside the page
    // (a point left of or above the page is not pulled onto its first column).
    static bool SeedPixel(const DoublePoint& pagePoint, std::int32_t width, std::int32_t height,
                          LongPoint& seed);

    // The options the popups set (sliders / 100).
    float colorTolerance() const { return colorTolerance_; }
    void SetColorTolerance(float value) { colorTolerance_ = value; }
    float alphaTolerance() const { return alphaTolerance_; }
    void SetAlphaTolerance(float value) { alphaTolerance_ = value; }
    float opacity() const { return opacity_; }
    void SetOpacity(float value) { opacity_ = value; }
    std::int32_t grow() const { return grow_; }
    void SetGrow(std::int32_t value) { grow_ = value; }
    bool smoothEdges() const { return smoothEdges_; }
    void SetSmoothEdges(bool value) { smoothEdges_ = value; }
    bool sampleAllLayers() const { return sampleAllLayers_; }
    void SetSampleAllLayers(bool value) { sampleAllLayers_ = value; }

  private:
    SeedFillOutcome Fill(const ToolContact& contact);

    float colorTolerance_ = 0.2f;
    float alphaTolerance_ = 0.9f;
    float opacity_ = 1.0f;
    std::int32_t grow_ = 0;
    bool smoothEdges_ = true;
    bool sampleAllLayers_ = false;

    std::shared_ptr<OneShotViewerLink> oneShot_;
    std::shared_ptr<GPUResources> gpu_;
    SeedFillToolKind kind_;
};

class BucketTool final : public SeedFillTool {
  public:
    static constexpr SeedFillToolKind kKind{ToolType::Bucket, false, false, 14, UndoRecordKind::kBucketFill};
    static std::shared_ptr<BucketTool> Make(std::shared_ptr<ToolViewerLink> viewer,
                                            std::shared_ptr<ToolGraphicsLink> graphics,
                                            std::shared_ptr<OneShotViewerLink> oneShot,
                                            std::shared_ptr<GPUResources> gpu);
    using SeedFillTool::SeedFillTool;
};

class MagicEraserTool final : public SeedFillTool {
  public:
    static constexpr SeedFillToolKind kKind{ToolType::MagicEraser, true, true, 16,
                                            UndoRecordKind::kLayerPixels};
    static std::shared_ptr<MagicEraserTool> Make(std::shared_ptr<ToolViewerLink> viewer,
                                                 std::shared_ptr<ToolGraphicsLink> graphics,
                                                 std::shared_ptr<OneShotViewerLink> oneShot,
                                                 std::shared_ptr<GPUResources> gpu);
    using SeedFillTool::SeedFillTool;
};

}  // namespace tamborelle
