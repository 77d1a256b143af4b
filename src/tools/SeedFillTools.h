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
    float colorTolerance = 0.2f;
    float alphaTolerance = 0.9f;
    float opacity = 1.0f;
    std::int32_t grow = 0;
    bool smoothEdges = true;
    bool sampleAllLayers = false;

  private:
    SeedFillOutcome Fill(const ToolContact& contact);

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
