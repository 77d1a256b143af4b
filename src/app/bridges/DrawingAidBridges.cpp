/*
 * Passes changes of the stencil, mask and symmetry settings to the viewer, which stores them or
 * refreshes what is drawn. The functions that write the symmetry kind or clipping first check for
 * a journal and page, then store, then refresh the overlays. Palette refreshes share one helper
 * that updates the icons before asking for a frame.
 */
#include "app/bridges/DrawingAidBridges.h"

#include "app/bridges/BridgeCall.h"
#include "engine/PageModeParameters.h"
#include "engine/ViewerOverlayLists.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;
using bridges::CallOnViewer;

namespace {

// Both are required: a viewer with a journal but no current page counts as having none. Test this
// before touching the page's symmetry record.
bool HasAidPage(const JournalViewer& viewer) {
    return viewer.CurrentJournal() && viewer.CurrentPage();
}

// The palette of that kind re-reads its icons' states, then a frame.
void RefreshAidPalette(JournalViewer& viewer, ViewerOverlayKind kind) {
    // The palette of that kind may not exist; then only the redraw happens.
    if (const std::shared_ptr<ViewOverlay>& palette = viewer.OverlayOf(kind)) {
        palette->IconStatesDidChange();
    }
    viewer.RequestRedraw();
}

}  // namespace

void NotifyStencilSettingsChanged() {
    static const auto& row = BridgeRowOf("NotifyStencilSettingsChanged");
    CallOnViewer(row, [](JournalViewer& v) { v.RefreshStencilOverlays(); });
}

void RefreshStencilControlsOverlay() {
    static const auto& row = BridgeRowOf("RefreshStencilControlsOverlay");
    CallOnViewer(row, [](JournalViewer& v) {
        // The stencil's icons are notified first, then the control palette re-reads its states and
        // one frame is requested.
        v.NotifyStencilIcons();
        RefreshAidPalette(v, ViewerOverlayKind::StencilControls);
    });
}

void ToggleStencilLock() {
    static const auto& row = BridgeRowOf("ToggleStencilLock");
    CallOnViewer(row, [](JournalViewer& v) { v.ToggleStencilLock(); });
}

void NotifyMaskSettingsChanged() {
    static const auto& row = BridgeRowOf("NotifyMaskSettingsChanged");
    CallOnViewer(row, [](JournalViewer& v) {
        // Stored again as it is: the mask overlays and the strokes' mask read it.
        PageModeParameters& modes = v.PageModes();
        // Storing the unchanged parameters is the point: the setter is what makes the readers take
        // them up again, so this must not be dropped as a no-op.
        modes.SetFrisketParams(modes.GetFrisketParams(), nullptr);
    });
}

void RefreshMaskControlsOverlay() {
    static const auto& row = BridgeRowOf("RefreshMaskControlsOverlay");
    CallOnViewer(row, [](JournalViewer& v) { v.NotifyFrisketIcons(); });
}

void ToggleMaskLock() {
    static const auto& row = BridgeRowOf("ToggleMaskLock");
    CallOnViewer(row, [](JournalViewer& v) { v.ToggleFrisketEditing(); });
}

void NotifySymmetrySettingsChanged() {
    static const auto& row = BridgeRowOf("NotifySymmetrySettingsChanged");
    CallOnViewer(row, [](JournalViewer& v) { v.RefreshSymmetryOverlays(); });
}

void RefreshSymmetryControlsOverlay() {
    static const auto& row = BridgeRowOf("RefreshSymmetryControlsOverlay");
    CallOnViewer(row, [](JournalViewer& v) { RefreshAidPalette(v, ViewerOverlayKind::SymmetryControls); });
}

std::int32_t GetSymmetryType() {
    static const auto& row = BridgeRowOf("GetSymmetryType");
    return CallBridge<std::int32_t>(row, [](JournalViewerGopher&, JournalViewer& v) {
        // The row is a static, so the lambda reads it without capturing it. Without a page its
        // third number, 0, becomes the int32 result.
        return HasAidPage(v) ? v.CurrentSymmetryParams().kind
                             : bridges::RowValue<std::int32_t>(row.withoutObject);
    });
}

void SetSymmetryType(std::int32_t type) {
    static const auto& row = BridgeRowOf("SetSymmetryType");
    CallOnViewer(row, [type](JournalViewer& v) {
        if (HasAidPage(v)) {
            // Stored before the refresh, so that the overlays read the new kind. The value is
            // passed on without a range check here.
            v.SetSymmetryKind(type);
            v.RefreshSymmetryOverlays();
        }
    });
}

void ToggleSymmetryLock() {
    static const auto& row = BridgeRowOf("ToggleSymmetryLock");
    CallOnViewer(row, [](JournalViewer& v) { v.ToggleSymmetryGestures(); });
}

void ToggleSymmetryClip() {
    static const auto& row = BridgeRowOf("ToggleSymmetryClip");
    CallOnViewer(row, [](JournalViewer& v) {
        // Without a page neither the flip nor the refresh runs, so a later page does not inherit a
        // half-made change.
        if (HasAidPage(v)) {
            v.ToggleSymmetryClip();
            v.RefreshSymmetryOverlays();
        }
    });
}

void RefreshIconPalette() {
    static const auto& row = BridgeRowOf("RefreshIconPalette");
    CallOnViewer(row, [](JournalViewer& v) { RefreshAidPalette(v, ViewerOverlayKind::EditingBar); });
}

void SetIconPaletteDockingSide(int side) {
    static const auto& row = BridgeRowOf("SetIconPaletteDockingSide");
    CallOnViewer(row, [side](JournalViewer& v) { v.SetEditingBarEdge(side); });
}

}  // namespace tamborelle
