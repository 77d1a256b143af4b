// Opens the transform over the current layer's paint as a user does: the
// transform tool made current and a mouse press on the page.
#pragma once

#include <memory>

#include "engine/JournalViewer.h"
#include "engine/ViewerTransform.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerSample.h"
#include "overlays/transform/TransformModel.h"
#include "paint/ToolType.h"
#include "tools/ImageTool.h"
#include "tools/ToolLinks.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle::test {

// The open transform, or null when the press opened none.
inline std::shared_ptr<TransformModel> PressWithTheTransformTool(JournalViewer& viewer) {
    viewer.Tools().SetCurrentTool(ToolPosition::kTransform, true, true);
    PointerSample press;
    press.Data.Position = {20, 20};
    press.Data.PointerId = 1;
    press.Data.DeviceKind = PointerDeviceKind::Mouse;
    press.Data.EventKind = PointerEventKind::Pressed;
    press.Data.IsInContact = true;
    press.Data.IsLeftButtonPressed = true;
    ToolContact contact;
    contact.sample = press;
    PointerEventConsumerRef consumer;
    viewer.Tools().ToolAt(ToolPosition::kTransform)->CreatePointerEventConsumer(contact, consumer);
    return OpenTransformModel(viewer);
}

}  // namespace tamborelle::test
