// OverlayViewerLink: what the on-canvas overlays call of the journal viewer.
// The engine implements it (the viewer's own link object) and hands it to the
// overlay makers registered at start-up; the overlays library never sees the
// viewer itself. Interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include <optional>
#include <string>

#include "core/color/TRGBColor.h"
#include "paint/ToolType.h"
#include "platform/input/PopupMenu.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// The tool the finger paints with, when it has one of its own and a pen is
// known, for the app bar's fingerprint mark: the colour it paints with, none
// for the eraser and the blender (the mark then takes the icons' inverse).
struct FingerToolMark {
    ToolType tool = ToolType::None;
    std::optional<TRGBColor> color;
};

class OverlayViewerLink : public ViewOverlayHost {
  public:
    // A tool interaction is in progress: chrome overlays dim and decline.
    virtual bool IsToolBusy() const = 0;
    // The user's hand preference is left-handed: palettes mirror their layout.
    virtual bool LeftHanded() const = 0;
    // The editing bar lies as a row along the window's bottom edge: the app
    // bar sits on it.
    virtual bool PaletteAlongBottomEdge() const { return false; }
    // Fades the on-canvas chrome out or back in (page editing, no tool busy).
    virtual void ToggleChrome() = 0;
    // The chrome is shown, or sliding in (the chrome tab's chevron points down).
    virtual bool ChromeShown() const { return true; }
    // The tool tip on screen goes (an overlay that starts an interaction).
    virtual void HideToolTip() = 0;

    // The tool state as the app bar sees it.
    virtual ToolType CurrentToolType() const = 0;
    virtual bool HasToolOfType(ToolType type) const = 0;
    // Ends a temporary tool and makes type the current tool (forced and
    // notified: the chrome hears of the change through CurrentToolDidChange).
    virtual void SelectTool(ToolType type) = 0;
    // A tool that lasts until the next tool change (pan, zoom, rotate, dropper).
    virtual void SetTemporaryTool(ToolType type) = 0;
    // A brush tool is the current tool (its sizes step finely).
    virtual bool IsBrushToolInUse() const = 0;
    // The current brush's tip radius (pixels) and feather moved by delta.
    virtual void AdjustTipRadius(float delta) = 0;
    virtual void AdjustTipFeather(float delta) = 0;

    // The system has a pen (its finger then gets tools of its own).
    virtual bool IsPenKnown() const = 0;
    // The finger paints with a tool of its own.
    virtual bool UseIndependentTouchTool() const = 0;
    // Shows a popup menu at the point (window DIPs); the chosen id goes to the
    // handler. Null when no menu can be shown.
    virtual std::shared_ptr<platform::PopupMenuOperation> ShowPopupMenu(
        const platform::PopupMenuEntries& entries, const DoublePoint& at,
        platform::PopupMenuHandler handler) = 0;
    // The finger's own tool (none unless the finger and the pen both paint,
    // a pen is known and the finger has a tool of its own).
    virtual std::optional<FingerToolMark> FingerMark() const = 0;
    // A command of the app bar's tool-assignment menu (ToolAssignmentCommand).
    virtual void HandleAppBarMenuCommand(std::int32_t id) = 0;
    // The package image of the tool of that type (its icon on the app bar);
    // empty when the viewer has no such tool or it has no icon.
    virtual std::string ToolIconFile(ToolType type) const = 0;
};

}  // namespace tamborelle
