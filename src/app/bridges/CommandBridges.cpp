/*
 * Turns free functions called by the pages into calls on the current viewer, or on the Gopher that
 * owns the way to it. A function fetches its table row once, then passes a lambda to CallBridge or
 * CallOnViewer, which runs it at once if both objects exist and otherwise returns the row's
 * answer. The lambdas run before the helper returns, so capturing parameters by reference is
 * sound; one stored for later would need copies.
 */
#include "app/bridges/CommandBridges.h"

#include <algorithm>
#include <cstdint>

#include "app/MainPage.h"
#include "app/bridges/BridgeCall.h"
#include "engine/ViewerOverlayLists.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;
using bridges::CallOnViewer;

void SetCurrentColorHSL(const THSLColor& color) {
    // The static is initialised on the first call, thread-safely, and later calls skip the search
    // by name.
    static const auto& row = BridgeRowOf("SetCurrentColorHSL");
    CallBridge<void>(
        row, [&color](JournalViewerGopher&, JournalViewer& viewer) { viewer.SetCurrentColorHSL(color); });
}

bool GetCurrentColorWellColor(TRGBColor& color) {
    static const auto& row = BridgeRowOf("GetCurrentColorWellColor");
    return CallBridge<bool>(row, [&color](JournalViewerGopher&, JournalViewer& viewer) {
        const std::optional<TRGBColor> current = viewer.CurrentColor();
        if (current) {
            color = *current;
        }
        // An empty optional gives false here, the same answer the row gives without a Gopher or a
        // viewer, so callers need not tell the cases apart.
        return current.has_value();
    });
}

bool IsGPUReady() {
    static const auto& row = BridgeRowOf("IsGPUReady");
    return CallBridge<bool>(row,
                            [](JournalViewerGopher&, JournalViewer& viewer) { return viewer.GPUCapable(); });
}

bool CanAddLayerNow() {
    static const auto& row = BridgeRowOf("CanAddLayerNow");
    return CallBridge<bool>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        const auto journal = viewer.CurrentJournal();
        const auto page = viewer.CurrentPage();
        // The order matters: the journal and page pointers are tested before they are dereferenced
        // further right, and && stops at the first false. With a journal but no page the result is
        // false and CanAddLayer is not called.
        return viewer.CurrentViewMode() == ViewMode::PageEditing && journal && page &&
               viewer.AreJournalsReady() && journal->CanAddLayer(page) && page->IsReadyForEditing();
    });
}

void RequestRedraw() {
    static const auto& row = BridgeRowOf("RequestRedraw");
    CallBridge<void>(row, [](JournalViewerGopher& gopher, JournalViewer&) {
        // A Gopher with a viewer may still have no resources, in which case the request is
        // dropped.
        if (gopher.Resources()) {
            gopher.Resources()->RequestRedraw();
        }
    });
}

void NotifyBrushParamsChanged() {
    static const auto& row = BridgeRowOf("NotifyBrushParamsChanged");
    CallBridge<void>(row,
                     [](JournalViewerGopher& gopher, JournalViewer&) { gopher.HandleBrushParamsChanged(); });
}

void NotifyPaperParamsChanged(const MainPage& page) {
    static const auto& row = BridgeRowOf("NotifyPaperParamsChanged");
    CallBridge<void>(row, [&page](JournalViewerGopher& gopher, JournalViewer&) {
        if (page.HostState(Host::InfoJournal).isOpen()) {
            gopher.HandleDefaultPaperParamsChanged();
        } else {
            gopher.HandlePaperParamsChanged();
        }
    });
}

void RequestHideColorSwatchOverlay() {
    static const auto& row = BridgeRowOf("RequestHideColorSwatchOverlay");
    CallBridge<void>(row,
                     [](JournalViewerGopher& gopher, JournalViewer&) { gopher.HideColorSwatchOverlay(); });
}

void RequestAppBarUpdate() {
    static const auto& row = BridgeRowOf("RequestAppBarUpdate");
    CallBridge<void>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        // Without an app bar the layout is skipped, but the redraw below is still requested.
        if (const std::shared_ptr<ViewOverlay>& bar = viewer.OverlayOf(ViewerOverlayKind::AppBar)) {
            bar->Layout();
        }
        // Asked for after the layout, so that the request follows the new button positions.
        viewer.RequestRedraw();
    });
}

void NotifyPageEdited() {
    static const auto& row = BridgeRowOf("NotifyPageEdited");
    CallBridge<void>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.MarkCurrentJournalModified(); });
}

void NotifyOverlaysOfLayerChange() {
    static const auto& row = BridgeRowOf("NotifyOverlaysOfLayerChange");
    CallOnViewer(row, [](JournalViewer& viewer) { viewer.NotifyOverlaysOfLayerChange(); });
}

void RefreshIconPaletteState() {
    static const auto& row = BridgeRowOf("RefreshIconPaletteState");
    CallOnViewer(row, [](JournalViewer& viewer) { viewer.UpdatePaletteIconStates(); });
}

void DeleteSelectionContents() {
    static const auto& row = BridgeRowOf("DeleteSelectionContents");
    CallBridge<void>(row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.ClearCurrentLayer(); });
}

namespace {
constexpr std::uint16_t kHapticsPreviewKind = 10;
}  // namespace

void PlayHapticsPreview(int pointerId, float strength) {
    static const auto& row = BridgeRowOf("PlayHapticsPreview");
    CallBridge<void>(row, [pointerId, strength](JournalViewerGopher&, JournalViewer& viewer) {
        // Strengths outside the range are pulled to its ends: 1.7 is sent as 1.0 and -0.2 as 0.0.
        // The id changes from signed to unsigned, so a negative one turns into a very large
        // number.
        viewer.PointerDevices().PlayHaptics(static_cast<std::uint32_t>(pointerId), kHapticsPreviewKind,
                                            std::clamp(strength, 0.0f, 1.0f));
    });
}

void StopPenHapticsPreview(int pointerId) {
    static const auto& row = BridgeRowOf("StopPenHapticsPreview");
    CallBridge<void>(row, [pointerId](JournalViewerGopher&, JournalViewer& viewer) {
        // Uses the same conversion of the id as the preview's start, so both calls name the same
        // pointer.
        viewer.StopPenHaptics(static_cast<std::uint32_t>(pointerId));
    });
}

}  // namespace tamborelle
