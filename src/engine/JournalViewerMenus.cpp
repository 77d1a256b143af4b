// The viewer's popup menus: showing them through the window's service, the
// zoom-level menu, and the handlers of the canvas menus' and the app bar's
// commands.
#include <cstdio>
#include <exception>

#include "engine/CanvasMenus.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"
#include "view/CanvasView.h"

namespace tamborelle {

// Turns a choice in one of the canvas popup menus into a change to the main view, the preferences
// or the picker size. Each Show or Make method builds its entries and passes them through
// ShowPopupMenu with a callback that holds the viewer weakly, so a choice made after the viewer is
// gone does nothing. The callback hands the chosen id to the matching Handle method, which changes
// the state and asks for a redraw. Callers must accept a null operation: it comes back when there
// is no menu service, when the entry list is empty, or when showing the menu throws a standard
// exception.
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

// The weak pointer comes from weak_from_this, so the viewer must already be owned by a shared_ptr
// when a menu is opened; otherwise the lock in the callback fails and the choice is dropped.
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
    // An id that maps to no zoom level leaves the view alone and asks for no redraw.
    if (zoom && mainView_) {
        mainView_->PostUserZoom(*zoom);
        RequestRedraw();
    }
}

void JournalViewer::HandleCanvasRotationCommand(std::int32_t id) {
    const std::optional<float> degrees = RotationForCommand(id);
    // This tests whether the optional holds a value, not the angle itself, so a command for 0
    // degrees is still posted to the view.
    if (degrees && mainView_) {
        platform::DebugOutput::Printf("CanvasMenu: rotation %.0f\n", static_cast<double>(*degrees));
        mainView_->PostCanvasRotation(*degrees);
        RequestRedraw();
    }
}

namespace {

// A menu label by its string key; the key itself when the package lacks it.
std::function<std::u16string(const char*)> MenuLabels(const std::shared_ptr<GPUResources>& hub) {
    // The returned function keeps its own shared reference to the hub, so it stays usable apart
    // from the viewer. With no hub, each label is its key converted to UTF-16.
    return [hub](const char* key) {
        const std::string text = hub ? hub->GetResourceString(key) : std::string();
        return platform::Utf8ToUtf16(text.empty() ? std::string(key) : text);
    };
}

}  // namespace

std::shared_ptr<platform::PopupMenuOperation> JournalViewer::ShowCanvasRotationMenuAsync(
    const DoublePoint& at) {
    const std::weak_ptr<JournalViewer> self = weak_from_this();
    return ShowPopupMenu(CanvasRotationMenuEntries(), at, [self](std::int32_t id) {
        if (const auto viewer = self.lock()) {
            viewer->HandleCanvasRotationCommand(id);
        }
    });
}

std::shared_ptr<platform::PopupMenuOperation> JournalViewer::ShowCanvasFitMenuAsync(const DoublePoint& at) {
    const std::weak_ptr<JournalViewer> self = weak_from_this();
    return ShowPopupMenu(CanvasFitMenuEntries(MenuLabels(hub_)), at, [self](std::int32_t id) {
        if (const auto viewer = self.lock()) {
            viewer->HandleCanvasFitCommand(id);
        }
    });
}

std::shared_ptr<platform::PopupMenuOperation> JournalViewer::ShowColorPickerSizeMenuAsync(
    const DoublePoint& at, std::function<void()> applied) {
    const std::weak_ptr<JournalViewer> self = weak_from_this();
    return ShowPopupMenu(ColorPickerSizeMenuEntries(MenuLabels(hub_)), at,
                         [self, applied = std::move(applied)](std::int32_t id) {
                             const auto viewer = self.lock();
                             // The size found here is discarded; the lookup only tells whether the
                             // id gives one, so 96 serves as a plain dpi. The handler below looks
                             // the size up again with the display's own dpi.
                             if (!viewer || !ColorPickerSizeForCommand(id, 96.0)) {
                                 return;
                             }
                             viewer->HandleColorPickerSizeCommand(id);
                             // The caller's callback runs after the handler, so it can read the
                             // new size. It may be empty, and it is not called for an id that
                             // gives no size.
                             if (applied) {
                                 applied();
                             }
                         });
}

void JournalViewer::HandleCanvasFitCommand(std::int32_t id) {
    if (mainView_) {
        switch (id) {
            case CanvasFit::kCenter:
                mainView_->Center();
                break;
            case CanvasFit::kFitToScreen:
                mainView_->FitToScreen();
                break;
            case CanvasFit::kFillScreen:
                mainView_->FillScreen();
                break;
            default:
                break;
        }
    }
    platform::DebugOutput::Printf("CanvasMenu: fit %d\n", static_cast<int>(id));
    RequestRedraw();
}

std::shared_ptr<platform::PopupMenuOperation> JournalViewer::ShowCanvasOriginMenuAsync(
    const DoublePoint& at) {
    const std::weak_ptr<JournalViewer> self = weak_from_this();
    const platform::PopupMenuEntries entries =
        CanvasOriginMenuEntries(prefs_.focusOnPen, prefs_.showDialTransformOrigin, MenuLabels(hub_));
    return ShowPopupMenu(entries, at, [self](std::int32_t id) {
        if (const auto viewer = self.lock()) {
            viewer->HandleCanvasOriginCommand(id);
        }
    });
}

void JournalViewer::HandleCanvasOriginCommand(std::int32_t id) {
    // The command works on a copy of the focus settings. When the notice is None the method
    // returns before anything is written back, so preferences, origin and dial menu stay as they
    // were.
    CanvasFocusState state{prefs_.focusOnPen, prefs_.showDialTransformOrigin, UserPlacedOrigin()};
    const DialOriginNotice notice = ApplyCanvasFocusCommand(state, id, session_.CurrentJournal().get());
    if (notice == DialOriginNotice::None) {
        return;
    }
    prefs_.focusOnPen = state.focusOnPen;
    prefs_.showDialTransformOrigin = state.showDialTransformOrigin;
    SetUserPlacedOrigin(state.dialTransformOrigin);
    platform::DebugOutput::Printf("CanvasMenu: origin %d (focus on %s, marker %s)\n", static_cast<int>(id),
                                  state.focusOnPen ? "the pen" : "the origin",
                                  state.showDialTransformOrigin ? "shown" : "hidden");
    const auto& editing = frames_.DialMenus()[0];
    // The dial menu slot may be empty. A notice of InEveryViewMode refreshes the origin whatever
    // the mode; any other notice that gets this far does so only in page editing.
    if (editing &&
        (notice == DialOriginNotice::InEveryViewMode || CurrentViewMode() == ViewMode::PageEditing)) {
        editing->UpdateTransformOrigin();
    }
    RequestRedraw();
}

void JournalViewer::HandleColorPickerSizeCommand(std::int32_t id) {
    // Without a hub there is no display to ask, so 96 dpi stands in. The result is kept in
    // millimetres.
    const std::optional<float> size =
        ColorPickerSizeForCommand(id, hub_ ? static_cast<double>(hub_->Display().LogicalDpi()) : 96.0);
    if (!size) {
        return;
    }
    colorPickerSizeMm_ = *size;
    platform::DebugOutput::Printf("CanvasMenu: picker size %.2f mm\n", static_cast<double>(*size));
    RequestRedraw();
}

void JournalViewer::HandleAppBarMenuCommand(std::int32_t id) {
    HandleInputAssignmentCommand(id);
}

bool JournalViewer::IsPenKnown() {
    // One positive answer is enough, and the later questions are not asked once an earlier one is
    // true.
    return pointerDevices_->HasIntegratedPen() || pointerDevices_->HasExternalPen() ||
           pointerDevices_->IsPenPresent();
}

}  // namespace tamborelle
