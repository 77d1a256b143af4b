// How the on-canvas interface follows the current tool: the one place that
// tells the palette, the selection options, the main page's selection
// controls, the editing bar, the icon palettes and the dial menus that the tool
// changed, in a fixed order; the small questions about the current tool; the
// tool popups the on-canvas icons open; and the touch and eraser-end
// assignments of the app bar's menu.
//
// Interface thread only. JournalViewer::CurrentToolDidChange marshals a change
// reported from another thread before it comes here.
#pragma once

#include <memory>

#include "engine/ViewerToolHost.h"

namespace tamborelle {

namespace ToolChangeHandling {

// The tool changed: the steps in their order.
void CurrentToolDidChange(ViewerToolHost& host);

// The current tool is one of the five selection tools.
bool IsSelectionToolCurrent(const ToolStateBroker& tools);
// The current tool when it selects, else the last selection tool used; empty
// with no tools.
std::shared_ptr<ImageTool> GetActiveSelectionTool(const ToolStateBroker& tools);
// The temporary tool decides while one is set, else the current tool.
bool IsPaintToolInEffect(const ToolStateBroker& tools);

// Drops the temporary tool; the icons follow when there was one.
void EndTemporaryTool(ViewerToolHost& host);
void RefreshToolIcons(ViewerToolHost& host);
// A copy of the tool's paper becomes the palette's first entry.
void ApplyToolPaperToPalette(ViewerToolHost& host, const std::shared_ptr<PaperTexture>& paper);

// The current paint tool's options (mode 0 or 1) at half the view's width and
// three quarters of its height, anchored at the app bar's popup anchor (raster
// pixels, taken to 96 per inch); the tool decides whether it has a popup to
// show. False when no paint tool is current.
bool ShowStrokePreviewPopup(ViewerToolHost& host, int mode, const DoublePoint& viewSize,
                            const DoublePoint& appBarAnchor, float rasterDpi);
// The layers editor for the current page. Without the editing bar (page
// editing), a current page or a ready page nothing happens: the current tool
// is left only when the editor opens. False when it did not open.
bool ShowLayersEditor(ViewerToolHost& host);
// The page popups of the magic-eraser and bucket icons; false when there is
// no main page.
bool ShowMagicEraserOptions(ViewerToolHost& host, const DoublePoint& at);
bool ShowBucketOptions(ViewerToolHost& host, const DoublePoint& at);

// The app bar's touch and eraser-end menu, commands 1 to 10; others do nothing.
void HandleInputAssignmentCommand(ViewerToolHost& host, int command);

}  // namespace ToolChangeHandling

}  // namespace tamborelle
