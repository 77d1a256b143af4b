// The five selection tools: the marquee (rectangles), the elliptical marquee,
// the lasso (free-hand polygons), the polygon lasso (a tool type kept for it;
// choosing it makes the lasso current) and the magic wand (areas of similar
// colour). The marquees and the lasso bind a gesture consumer that queues the
// selection edits; the wand does its whole work at the press, under the GPU
// mutex, and swallows the rest of the contact. The tool state gets them from
// the maker RegisterSelectionTools installs at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/geometry/LongRect.h"
#include "modes/selection/SelectionGestureConsumers.h"
#include "tools/ImageTool.h"
#include "tools/OneShotToolLinks.h"

namespace tamborelle {

class GPUResources;
class SelectionMask;

// What every selection tool keeps: the links its gestures need.
class SelectionTool : public ImageTool {
  public:
    SelectionTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                  std::shared_ptr<OneShotViewerLink> oneShot, std::shared_ptr<GPUResources> gpu);

    bool IsEditingTool() const override { return true; }
    bool IsSelectionTool() const override { return true; }
    void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                         float scale) const override;

  protected:
    // The checks before a marquee or lasso gesture: false declines the contact;
    // true with out set to a swallowing consumer when no selection may start
    // (no viewer, the page or layer not editable); true with out empty when the
    // gesture may start.
    bool CheckContact(const ToolContact& contact, PointerEventConsumerRef& out);
    // A marquee or lasso contact: the checks, then the gesture's consumer, bound
    // and handed the press.
    using GestureMaker = std::function<std::shared_ptr<SelectionGestureConsumer>(SelectionGestureLinks,
                                                                                 const PointerSample& press)>;
    bool StartGesture(const ToolContact& contact, PointerEventConsumerRef& out, const GestureMaker& make);

    std::shared_ptr<OneShotViewerLink> oneShot_;
    std::shared_ptr<GPUResources> gpu_;
};

class MarqueeTool : public SelectionTool {
  public:
    using SelectionTool::SelectionTool;
    ToolType GetToolType() const override { return ToolType::Marquee; }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;

  protected:
    virtual std::int32_t Shape() const { return 0; }
};

class EllipticalMarqueeTool final : public MarqueeTool {
  public:
    using MarqueeTool::MarqueeTool;
    ToolType GetToolType() const override { return ToolType::EllipticalMarquee; }

  protected:
    std::int32_t Shape() const override { return 2; }
};

class LassoTool final : public SelectionTool {
  public:
    using SelectionTool::SelectionTool;
    ToolType GetToolType() const override { return ToolType::Lasso; }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
};

// Never current (the tool state makes the lasso current for it): it swallows
// any contact it is still asked for.
class PolyLassoTool final : public SelectionTool {
  public:
    using SelectionTool::SelectionTool;
    ToolType GetToolType() const override { return ToolType::PolyLasso; }
    bool CanDeactivate() const override { return true; }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
};

// How a wand press went.
enum class MagicWandOutcome { NotTaken, Swallowed, Selected };

class MagicWandTool final : public SelectionTool {
  public:
    using SelectionTool::SelectionTool;
    ToolType GetToolType() const override { return ToolType::MagicWand; }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
    void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                         float scale) const override;
    bool TracksHover(const PointerSample& sample) const override;

    // The press with its outcome.
    MagicWandOutcome Press(const ToolContact& contact, PointerEventConsumerRef& out);

    // The rectangle the undo step of a wand edit keeps, by operation (0 replace
    // ... 5 exclusive or): replace the fill; combine, exclusive or, outside and
    // intersect the union of the fill and the selection (either alone when the
    // other is empty); subtract the selection.
    static LongRect ChangedRect(std::int32_t operation, const LongRect& fill, const LongRect& selection);

    float colorTolerance() const { return colorTolerance_; }
    void SetColorTolerance(float value) { colorTolerance_ = value; }
    float alphaTolerance() const { return alphaTolerance_; }
    void SetAlphaTolerance(float value) { alphaTolerance_ = value; }
    bool smoothEdges() const { return smoothEdges_; }
    void SetSmoothEdges(bool value) { smoothEdges_ = value; }
    bool sampleAllLayers() const { return sampleAllLayers_; }
    void SetSampleAllLayers(bool value) { sampleAllLayers_ = value; }

  private:
    MagicWandOutcome Select(const ToolContact& contact);

    float colorTolerance_ = 0.2f;
    float alphaTolerance_ = 0.9f;
    float mergeStrength_ = 1.0f;
    bool smoothEdges_ = true;
    bool sampleAllLayers_ = false;
};

struct ToolMakerLinks;

// One of the five tools by its type; null for any other type.
std::shared_ptr<ImageTool> MakeSelectionTool(ToolType type, const ToolMakerLinks& links);

// Installs the maker of the five tools in the tool state (start-up, before the
// viewer makes its tools).
void RegisterSelectionTools();

}  // namespace tamborelle
