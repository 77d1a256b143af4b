// The viewer's popup menus: showing them through the window's service, the
// zoom-level menu, and the handlers of the canvas menus' and the app bar's
// commands.
#include <cstdio>
#include <exception>

#include "engine/CanvasMenus.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "view/CanvasView.h"

namespace tamborelle {

std::shared_ptr<platform::PopupMenuOperation> JournalViewer::ShowPopupMenu(
    const platform::PopupMenuEntries& entries, const DoublePoint& at, platform::PopupMenuHandler handler) {
    if (!popupMenus_ || entries.empty()) {
        return nullptr;
    }
    try {
        return popupMenus_->Show(entries, static_cast<float>(at.x), static_cast<float>(at.y),
                                 std::move(handler));
    } catch (const std::exception& error) {
        // No menu, no change: the press that asked for it is over.
        std::fprintf(stderr, "popup menu: %s\n", error.what());
        return nullptr;
    }
}

std::shared_ptr<platform::PopupMenuOperation> JournalViewer::MakeZoomLevelMenu(const DoublePoint& at) {
    const std::weak_ptr<JournalViewer> self = weak_from_this();
    return ShowPopupMenu(ZoomLevelMenuEntries(), at, [self](std::int32_t id) {
        if (const auto viewer = self.lock()) {
            viewer->HandleZoomLevelCommand(id);
        }
    });
}

void JournalViewer::HandleZoomLevelCommand(std::int32_t id) {
    const std::optional<float> zoom = ZoomForLevelCommand(id);
    if (zoom && mainView_) {
        mainView_->PostUserZoom(*zoom);
        RequestRedraw();
    }
}

void JournalViewer::HandleCanvasRotationCommand(std::int32_t id) {
    const std::optional<float> degrees = RotationForCommand(id);
    if (degrees && mainView_) {
        mainView_->PostCanvasRotation(*degrees);
        RequestRedraw();
    }
}

void JournalViewer::HandleColorPickerSizeCommand(std::int32_t id) {
    const std::optional<float> size =
        ColorPickerSizeForCommand(id, hub_ ? static_cast<double>(hub_->Display().LogicalDpi()) : 96.0);
    if (!size) {
        return;
    }
    // The on-canvas colour picker reads it when it lays itself out.
    colorPickerSizeMm_ = *size;
    RequestRedraw();
}

void JournalViewer::HandleAppBarMenuCommand(std::int32_t id) {
    HandleInputAssignmentCommand(id);
}

bool JournalViewer::IsPenKnown() {
    return pointerDevices_->HasIntegratedPen() || pointerDevices_->HasExternalPen() ||
           pointerDevices_->IsPenPresent();
}

}  // namespace tamborelle
