/*
 * Answers from the type given at construction alone: it decides the editing test and the cursor
 * circle, while a contact is refused with out left untouched.
 */
#include "tools/StandInTool.h"

namespace tamborelle {

bool StandInTool::IsEditingTool() const {
    return IsSelectionToolType(type_) || type_ == ToolType::Bucket || type_ == ToolType::MagicEraser ||
           type_ == ToolType::Transform;
}

bool StandInTool::CreatePointerEventConsumer(const ToolContact& contact, PointerEventConsumerRef& out) {
    (void)contact;
    (void)out;
    return false;
}

void StandInTool::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                  float scale) const {
    // The selection tools and the fills (sampling the current layer) show it.
    if (IsSelectionToolType(type_) || type_ == ToolType::Bucket || type_ == ToolType::MagicEraser) {
        FillToolCursorCircle(RasterDpi(), point, centre, radius);
        return;
    }
    // Transform lands here although it counts as an editing tool; only this path uses scale.
    ImageTool::GetCursorCircle(point, centre, radius, scale);
}

}  // namespace tamborelle
