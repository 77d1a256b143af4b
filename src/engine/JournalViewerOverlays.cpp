// The canvas views' drawing aids as the journal viewer sets them up (the
// overlays library's factory),
// and what the viewer's frame draws above the page: the views' cursors and,
// while a navigation gesture runs, their zoom and rotation label; the
// page-editing overlays in their drawing order, and the search of those that
// want another frame; the overlays and dial menus of the other view modes.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/JournalViewer.h"

#include <mutex>

#include "engine/JournalViewerLinks.h"
#include "engine/ViewerFrisketController.h"
#include "engine/ViewerPaperController.h"
#include "engine/ViewerStencilController.h"
#include "engine/ViewerSymmetryController.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "overlays/DrawingAidOverlayFactory.h"
#include "tools/ImageTool.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// The kinds shown once made; the rest start hidden until their owner shows them.
bool ShownWhenMade(ViewerOverlayKind kind) {
    // A kind added to the enum starts hidden unless it is listed here. MakeOverlays applies the
    // answer just before installing the overlay.
    return kind == ViewerOverlayKind::JournalCommands || kind == ViewerOverlayKind::ChromeTab ||
           kind == ViewerOverlayKind::PageSelection || kind == ViewerOverlayKind::AppBar ||
           kind == ViewerOverlayKind::EditingBar || kind == ViewerOverlayKind::Materials;
}

}  // namespace

void JournalViewer::MakeOverlays() {
    // Everything is emptied before the makers are looked at, so calling this without makers leaves
    // the viewer with no overlays, and calling it again does not mix old overlays with new ones.
    overlayLists_.Clear();
    modes_.SetOverlays({});
    for (std::size_t i = 0; i < kEditingOverlayCount; ++i) {
        editingOverlays_.Set(static_cast<EditingOverlay>(i), nullptr);
    }
    if (!overlayMakers_) {
        return;
    }
    const ViewerOverlayMakerContext context{links_->overlays, hub_, this};
    for (std::size_t i = 0; i < kViewerOverlayKindCount; ++i) {
        const auto kind = static_cast<ViewerOverlayKind>(i);
        const ViewerOverlayMaker& maker = overlayMakers_->For(kind);
        // A kind with no maker, or whose maker returns null, is skipped and its place stays empty.
        std::shared_ptr<ViewOverlay> overlay = maker ? maker(context) : nullptr;
        if (!overlay) {
            continue;
        }
        // The order matters: resources first, the device ones under the GPU mutex, then scale and
        // layout, then visibility. Installing comes last, so the lists do not hold a half-prepared
        // overlay.
        overlay->CreateDeviceIndependentResources();
        {
            std::lock_guard gpu(hub_->Device().GPUMutex());
            overlay->CreateDeviceResources();
        }
        overlay->HandleDpiChanged();
        overlay->Layout();
        overlay->SetVisible(ShownWhenMade(kind));
        InstallOverlay(kind, std::move(overlay));
    }
}

void JournalViewer::InstallOverlay(ViewerOverlayKind kind, std::shared_ptr<ViewOverlay> overlay) {
    if (const std::optional<EditingOverlay> slot = EditingSlotOf(kind)) {
        // Passed as a copy, because the pointer is moved into the lists on the line after this
        // block.
        editingOverlays_.Set(*slot, overlay);
    }
    overlayLists_.Put(kind, std::move(overlay));
    // Editing kinds have a slot and are done by now. For the others the mode overlays are rebuilt
    // from the lists, which must therefore already hold the new overlay.
    if (!EditingSlotOf(kind)) {
        modes_.SetOverlays(ModeOverlaysOf(overlayLists_));
    }
    RequestRedraw();
}

// Calls one parameterless ViewOverlay method on each overlay. With chromeOnly, the other overlays
// and the first dial menu's rings are left out.
void JournalViewer::NotifyOverlays(void (ViewOverlay::*notice)(), bool chromeOnly) {
    // A copy: an overlay a notice answers may change the lists.
    const std::vector<std::shared_ptr<ViewOverlay>> overlays =
        chromeOnly ? overlayLists_.Chrome() : overlayLists_.All();
    for (const auto& overlay : overlays) {
        ((*overlay).*notice)();
    }
    if (const auto& dial = frames_.DialMenus()[0]; dial && !chromeOnly) {
        dial->NotifyRings(notice);
    }
}

void JournalViewer::SetEditingOverlay(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay) {
    InstallOverlay(KindOfSlot(slot), std::move(overlay));
}

// Each call replaces one kind and rebuilds the mode overlays from the lists, so the set passes
// through four partly updated states before it is complete. Members left null are passed on as
// null.
void JournalViewer::SetModeOverlays(ModeOverlays overlays) {
    InstallOverlay(ViewerOverlayKind::JournalCommands, std::move(overlays.journalCovers));
    InstallOverlay(ViewerOverlayKind::PageTurningControls, std::move(overlays.pageTurningControls));
    InstallOverlay(ViewerOverlayKind::PageSelection, std::move(overlays.pageSelectionButton));
    InstallOverlay(ViewerOverlayKind::PreviousPage, std::move(overlays.previousPage));
    InstallOverlay(ViewerOverlayKind::NextPage, std::move(overlays.nextPage));
}

JournalViewer::EditingOverlaySet JournalViewer::EditingOverlays() const {
    return editingOverlays_.Snapshot();
}

void JournalViewer::RenderModeOverlays(GPUContext& context) {
    const ViewMode mode = CurrentViewMode();
    std::vector<std::shared_ptr<ViewOverlay>> drawn;
    std::shared_ptr<ViewerDialMenu> menu;
    // No navigator, or none with a drawn journal, counts as the journals view, matching the covers
    // that RenderNavigator draws in that case. Transition and page editing with a journal leave
    // both drawn and menu empty.
    if (mode == ViewMode::Journals || !navigator_ || !navigator_->DrawnState().journal) {
        drawn = modes_.DrawnOverlays(true);
        menu = frames_.RenderDialMenu(1);
    } else if (mode == ViewMode::Pages) {
        drawn = modes_.DrawnOverlays(false);
        menu = frames_.RenderDialMenu(2);
    }
    for (const auto& overlay : drawn) {
        if (overlay && overlay->Visible() && overlay->ReadyToDraw()) {
            overlay->Render(context);
        }
    }
    // Drawn after the overlays so that the menu lies on top of them.
    if (menu) {
        menu->Render(context);
    }
}

void JournalViewer::SetUpViewOverlays(CanvasView& view) {
    // Each view's stencil and mask overlays follow the page's records through
    // controllers of their own over this viewer.
    std::weak_ptr<JournalViewer> self = weak_from_this();
    // The factory callbacks ignore the view they are given and make a new controller on each call.
    // They hold the viewer weakly, so a view that keeps its factory does not keep the viewer
    // alive.
    auto factory = std::make_shared<DrawingAidOverlayFactory>(
        [self](CanvasView&) -> std::shared_ptr<StencilOverlayController> {
            return std::make_shared<ViewerStencilController>(self);
        },
        [self](CanvasView&) -> std::shared_ptr<FrisketOverlayController> {
            return std::make_shared<ViewerFrisketController>(self);
        });
    factory->SetSymmetryController([self](CanvasView&) -> std::shared_ptr<SymmetryOverlayController> {
        return std::make_shared<ViewerSymmetryController>(self);
    });
    factory->SetPaperController([self](CanvasView&) -> std::shared_ptr<PaperOverlayController> {
        return std::make_shared<ViewerPaperController>(self);
    });
    // The factory is moved away here, so its controllers have to be set above this line.
    view.SetOverlayFactory(std::move(factory));
    AddUserGridOverlay(view);
}

namespace {

std::shared_ptr<ViewOverlay> FirstPaperOverlay(const std::shared_ptr<CanvasView>& main,
                                               const std::shared_ptr<CanvasView>& magnifier) {
    // The main view is asked first; the magnifier's overlay is used only when the main view is
    // missing or has none.
    for (const auto& view : {main, magnifier}) {
        if (view && view->OverlayIn(CanvasOverlayRole::PaperTexture)) {
            return view->OverlayIn(CanvasOverlayRole::PaperTexture);
        }
    }
    return nullptr;
}

}  // namespace

// Three answers: no value when neither view has a paper overlay, otherwise whether the first one
// found is visible. An empty result is therefore not the same as hidden.
std::optional<bool> JournalViewer::PaperOverlayShown() const {
    const auto overlay = FirstPaperOverlay(mainView_, magnifierView_);
    return overlay ? std::optional<bool>(overlay->Visible()) : std::nullopt;
}

// Acts on the same overlay that PaperOverlayShown reports. If both views have one, the magnifier's
// is left as it is.
void JournalViewer::ShowPaperOverlay(bool visible) {
    if (const auto overlay = FirstPaperOverlay(mainView_, magnifierView_)) {
        overlay->SetVisible(visible);
    }
}

bool JournalViewer::DrawViewCursors(GPUContext& context) {
    bool drawn = false;
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            // DrawCursors stands on the left of the || on purpose: with drawn first, a cursor
            // drawn in the main view would short-circuit the test and the magnifier's cursors
            // would be skipped. True from the main view and false from the magnifier still gives
            // true.
            drawn = view->DrawCursors(context) || drawn;
        }
    }
    return drawn;
}

void JournalViewer::DrawViewValueLabels(GPUContext& context) {
    for (const auto& view : {mainView_, magnifierView_}) {
        // ShowValueLabel decides for each view separately, so one view can show its label while
        // the other does not.
        if (view && view->ShowValueLabel()) {
            view->DrawValueLabel(context);
        }
    }
}

}  // namespace tamborelle
