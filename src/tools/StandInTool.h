// A tool of a kind whose own class is not built yet (navigation, transform,
// selection, fill, dropper): it answers the kind tests of its type, shows the
// fill cursor circle where that type has one and leaves every contact to
// others. The tool state holds one for each such type.
#pragma once

#include "tools/ImageTool.h"

namespace tamborelle {

class StandInTool final : public ImageTool {
  public:
    StandInTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics,
                ToolType type)
        : ImageTool(std::move(viewer), std::move(graphics)), type_(type) {}

    ToolType GetToolType() const override { return type_; }
    bool IsEditingTool() const override;
    bool IsPanTool() const override { return type_ == ToolType::Pan; }
    bool IsCanvasRotateTool() const override { return type_ == ToolType::CanvasRotate; }
    bool IsTransformTool() const override { return type_ == ToolType::Transform; }
    bool IsNavigationTool() const override { return IsNavigationToolType(type_); }
    bool IsSelectionTool() const override { return IsSelectionToolType(type_); }
    bool CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) override;
    void GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                         float scale) const override;

  private:
    ToolType type_;
};

}  // namespace tamborelle
