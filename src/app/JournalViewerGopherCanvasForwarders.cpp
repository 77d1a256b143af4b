// The Gopher's forwarders of the canvas: journals, palettes, view filters,
// the open transform and the page's drawing aids. No marshalling; each acts
// on the viewer at once and answers its row without one.
#include <cmath>
#include <memory>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/bridges/BridgeCall.h"
#include "engine/ViewerOverlayLists.h"
#include "engine/ViewerTransform.h"
#include "gpu/GPUResources.h"
#include "icons/JournalViewerMaterialsLink.h"
#include "overlays/transform/TransformModel.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasOverlaySlots.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

using bridges::ForwarderRowOf;

// body(JournalViewer&) -> R; without a viewer the row's answer.
template <class R, class Body>
R ViewerOr(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row, Body&& body) {
    // The body never runs without a viewer; the row's withoutViewer entry is turned into R
    // instead, so what a caller gets in that case is set by the bridge row and not by each
    // forwarder.
    if (!viewer) {
        return bridges::RowValue<R>(row.withoutViewer);
    }
    // The body runs synchronously here, before the forwarder returns. That is why the lambdas in
    // this file may capture arguments and locals by reference.
    return std::forward<Body>(body)(*viewer);
}

// The first palette of these kinds the viewer has (the editing bar last)
// re-reads its icons' states; then a frame.
void RefreshFirstPalette(JournalViewer& viewer, std::initializer_list<ViewerOverlayKind> kinds) {
    // The order of the list is the order of preference, and the loop stops at the first kind whose
    // slot is filled. With {TransformControls, EditingBar} and both present, only the transform
    // controls are told; the editing bar is told only when the viewer has no transform controls.
    // Presence is what counts: Visible() is not asked, so a hidden palette still wins over the
    // bar.
    for (const ViewerOverlayKind kind : kinds) {
        if (const std::shared_ptr<ViewOverlay>& palette = viewer.OverlayOf(kind)) {
            palette->IconStatesDidChange();
            break;
        }
    }
    // This stands outside the loop, so a frame is requested even when none of the kinds was found.
    viewer.RequestRedraw();
}

// For forwarders that have nothing to do but refresh one palette. Those with an extra step first,
// such as RefreshViewFilters, open the viewer themselves and call RefreshFirstPalette inside their
// own body.
void RefreshPaletteOrBar(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row,
                         std::initializer_list<ViewerOverlayKind> kinds) {
    ViewerOr<void>(viewer, row, [&](JournalViewer& v) { RefreshFirstPalette(v, kinds); });
}

// body(TransformModel&) -> R on the open transform; without one the row's object answer.
template <class R, class Body>
R OnTransform(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row, Body&& body) {
    // Two different gaps have two different answers: no viewer gives the row's withoutViewer
    // value, while a viewer with no open transform gives its withoutObject value. The body
    // therefore never has to test for a missing model.
    return ViewerOr<R>(viewer, row, [&](JournalViewer& v) {
        // The local shared_ptr keeps the model alive until the body is done, even if the body's
        // work makes the viewer let go of it.
        const std::shared_ptr<TransformModel> model = OpenTransformModel(v);
        // Both branches must have type R, including R = void, where RowValue<void> yields no value
        // and merely lets the expression compile.
        return model ? body(*model) : bridges::RowValue<R>(row.withoutObject);
    });
}

// Moved by page pixels, only while the transform tool is current.
void MoveTransform(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row, double dx,
                   double dy) {
    // The row serves only the case of a missing viewer here. A wrong tool or a missing transform
    // ends the move quietly, without consulting withoutObject as OnTransform would.
    ViewerOr<void>(viewer, row, [&](JournalViewer& v) {
        // Tested before the model is looked up, so a transform that is still open under another
        // current tool does not move.
        if (v.Tools().GetCurrentToolType() != ToolType::Transform) {
            return;
        }
        if (const std::shared_ptr<TransformModel> model = OpenTransformModel(v)) {
            model->TranslateBy({dx, dy});
        }
    });
}

// The main canvas view's overlay in that role is shown, on a GPU that draws the aids.
bool MainViewShows(const std::shared_ptr<JournalViewer>& viewer, const bridges::BridgeRow& row,
                   CanvasOverlayRole role) {
    // Only a missing viewer takes its answer from the row. With a viewer, a missing view, overlay
    // or hub gives plain false.
    return ViewerOr<bool>(viewer, row, [&](JournalViewer& v) {
        const std::shared_ptr<CanvasView> view = v.MainCanvasView();
        // A null view becomes a null overlay, so the final test covers both cases at once.
        const std::shared_ptr<ViewOverlay> overlay = view ? view->OverlayIn(role) : nullptr;
        // The scoped enum is cast on both sides to compare the levels as numbers, with Level10_0
        // itself passing. A viewer without a hub counts as unable to draw, and the hub is tested
        // first because its capabilities are read through it.
        const bool drawable = v.Hub() && static_cast<std::uint32_t>(v.Hub()->Capabilities().FeatureLevel()) >=
                                             static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0);
        // The overlay pointer must stay ahead of Visible(): the short circuit is what keeps a null
        // overlay from being dereferenced.
        return overlay && overlay->Visible() && drawable;
    });
}

}  // namespace

// The static reference is bound on the first call only, so later calls skip the lookup by name;
// C++ makes that first binding thread-safe. The other forwarders here repeat the pattern, and each
// string has to match the row meant for that method, as the compiler cannot check it.
void JournalViewerGopher::ShowNextJournal() {
    static const bridges::BridgeRow& row = ForwarderRowOf("ShowNextJournal");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) {
        // A viewer may have no navigator; the request is then dropped without an answer of its
        // own.
        if (const auto navigator = v.Navigator()) {
            navigator->SelectNextJournal();
        }
    });
}

void JournalViewerGopher::ShowPreviousJournal() {
    static const bridges::BridgeRow& row = ForwarderRowOf("ShowPreviousJournal");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) {
        if (const auto navigator = v.Navigator()) {
            navigator->SelectPreviousJournal();
        }
    });
}

// The app bar shows with the chrome.
bool JournalViewerGopher::IsAppBarVisible() {
    static const bridges::BridgeRow& row = ForwarderRowOf("IsAppBarVisible");
    return ViewerOr<bool>(viewer_, row, [](JournalViewer& v) {
        // Both parts are needed: a viewer whose chrome is shown but which has no app bar overlay
        // answers false, and so does one whose app bar exists while the chrome is hidden. The
        // overlay's own Visible() is not consulted.
        return v.OverlayOf(ViewerOverlayKind::AppBar) != nullptr && v.ChromeShown();
    });
}

void JournalViewerGopher::RefreshEditingBar() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshEditingBar");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) {
        // The tool icons are refreshed through the viewer and not through RefreshFirstPalette, so
        // the frame has to be requested separately, after the icons have changed.
        v.RefreshToolIcons();
        v.RequestRedraw();
    });
}

void JournalViewerGopher::RefreshTransformControls() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshTransformControls");
    RefreshPaletteOrBar(viewer_, row, {ViewerOverlayKind::TransformControls, ViewerOverlayKind::EditingBar});
}

void JournalViewerGopher::RefreshViewFilters() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshViewFilters");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) {
        // The filter icons also show in the chrome's palettes.
        v.UpdatePaletteIconStates();
        // No frame is requested between the two steps, because this call ends with one that covers
        // both.
        RefreshFirstPalette(v, {ViewerOverlayKind::CanvasFilters, ViewerOverlayKind::EditingBar});
    });
}

void JournalViewerGopher::RefreshUserGridControls() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshUserGridControls");
    // Three steps of preference: the grid's own controls, then the frisket mask selection, then
    // the editing bar. Changing the order changes which one is told when several are present.
    RefreshPaletteOrBar(viewer_, row,
                        {ViewerOverlayKind::UserGridControls, ViewerOverlayKind::FrisketMaskSelection,
                         ViewerOverlayKind::EditingBar});
}

void JournalViewerGopher::RefreshSymmetryControls() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshSymmetryControls");
    // The viewer does the whole refresh; unlike the palette forwarders, this one makes no redraw
    // request of its own.
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.RefreshSymmetryOverlays(); });
}

void JournalViewerGopher::RefreshFrisketControls() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshFrisketControls");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.NotifyFrisketIcons(); });
}

void JournalViewerGopher::RefreshStencilControls() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshStencilControls");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) {
        // The stencil notice goes out whichever palette is present; the call after it then picks a
        // single palette or the bar and asks for the frame.
        v.NotifyStencilIcons();
        RefreshFirstPalette(v, {ViewerOverlayKind::StencilControls, ViewerOverlayKind::EditingBar});
    });
}

void JournalViewerGopher::ShowTransformControls() {
    static const bridges::BridgeRow& row = ForwarderRowOf("ShowTransformControls");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) {
        const std::shared_ptr<ViewOverlay>& palette = v.OverlayOf(ViewerOverlayKind::TransformControls);
        // The viewer call used here is a toggle, so it may run only while the palette is hidden.
        // Without this test a second ShowTransformControls would hide what the first one showed.
        // With no palette at all, nothing is toggled.
        if (palette && !palette->Visible()) {
            v.ToggleTransformOverlay();
        }
    });
}

void JournalViewerGopher::ToggleXRayVision() {
    static const bridges::BridgeRow& row = ForwarderRowOf("ToggleXRayVision");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.ToggleXRayVision(); });
}

void JournalViewerGopher::ToggleTonalFilter() {
    static const bridges::BridgeRow& row = ForwarderRowOf("ToggleTonalFilter");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.FlipTonalFilter(); });
}

void JournalViewerGopher::SetRecognizeSpeech(bool on) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetRecognizeSpeech");
    // The viewer is not used by the body, but without one the setting still does not reach the
    // page. The page itself is looked up at call time and may be null, in which case the value is
    // dropped and not kept for later.
    ViewerOr<void>(viewer_, row, [on](JournalViewer&) {
        if (MainPage* page = MainPage::Current()) {
            page->SetRecognizeSpeech(on);
        }
    });
}

void JournalViewerGopher::RefreshDialMenus() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshDialMenus");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.RefreshDialMenus(); });
}

void JournalViewerGopher::ToggleColorPicker() {
    static const bridges::BridgeRow& row = ForwarderRowOf("ToggleColorPicker");
    // The link is a temporary built around the viewer for this one call and destroyed at the end
    // of the statement, so it must not be relied on to hold state between toggles.
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { JournalViewerMaterialsLink(v).ToggleColorPicker(); });
}

void JournalViewerGopher::AdjustTipRadius(float delta) {
    static const bridges::BridgeRow& row = ForwarderRowOf("AdjustTipRadius");
    // The delta is a change and not a new radius, and it is handed on as given; no limit is
    // applied at this level.
    ViewerOr<void>(viewer_, row, [delta](JournalViewer& v) { v.AdjustTipRadius(delta); });
}

void JournalViewerGopher::AdjustTipFeather(float delta) {
    static const bridges::BridgeRow& row = ForwarderRowOf("AdjustTipFeather");
    ViewerOr<void>(viewer_, row, [delta](JournalViewer& v) { v.AdjustTipFeather(delta); });
}

void JournalViewerGopher::FillCurrentLayer() {
    static const bridges::BridgeRow& row = ForwarderRowOf("FillCurrentLayer");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.FillCurrentLayerWithCurrentColor(); });
}

void JournalViewerGopher::SelectAll() {
    static const bridges::BridgeRow& row = ForwarderRowOf("SelectAll");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.SelectAll(); });
}

void JournalViewerGopher::Deselect() {
    static const bridges::BridgeRow& row = ForwarderRowOf("Deselect");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.Deselect(); });
}

void JournalViewerGopher::InvertSelection() {
    static const bridges::BridgeRow& row = ForwarderRowOf("InvertSelection");
    ViewerOr<void>(viewer_, row, [](JournalViewer& v) { v.InvertSelection(); });
}

// ---- The open transform ----

void JournalViewerGopher::RefreshTransformOverlays() {
    static const bridges::BridgeRow& row = ForwarderRowOf("RefreshTransformOverlays");
    // Does nothing to the canvas when no transform is open, since the body is reached only with a
    // model.
    OnTransform<void>(viewer_, row, [](TransformModel& model) { model.Apply(true); });
}

bool JournalViewerGopher::GetTransformFlipVertical() {
    static const bridges::BridgeRow& row = ForwarderRowOf("GetTransformFlipVertical");
    // With no open transform, the result is the row's withoutObject value and says nothing about a
    // flip.
    return OnTransform<bool>(viewer_, row, [](TransformModel& model) { return model.FlipVertical(); });
}

void JournalViewerGopher::SetTransformFlipVertical(bool flipped) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetTransformFlipVertical");
    OnTransform<void>(viewer_, row, [flipped](TransformModel& model) {
        // The model offers a toggle, so the wanted state is compared first. Asking for true when
        // the model is already flipped leaves it alone; an unconditional toggle would undo the
        // flip.
        if (model.FlipVertical() != flipped) {
            model.ToggleFlipVertical();
        }
    });
}

bool JournalViewerGopher::GetTransformFlipHorizontal() {
    static const bridges::BridgeRow& row = ForwarderRowOf("GetTransformFlipHorizontal");
    return OnTransform<bool>(viewer_, row, [](TransformModel& model) { return model.FlipHorizontal(); });
}

void JournalViewerGopher::SetTransformFlipHorizontal(bool flipped) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetTransformFlipHorizontal");
    OnTransform<void>(viewer_, row, [flipped](TransformModel& model) {
        // The same compare-then-toggle as for the vertical flip, on the other axis; the two states
        // are set independently.
        if (model.FlipHorizontal() != flipped) {
            model.ToggleFlipHorizontal();
        }
    });
}

void JournalViewerGopher::MoveTransformUp(float distance) {
    static const bridges::BridgeRow& row = ForwarderRowOf("MoveTransformUp");
    // Page y grows downwards, so up is negative: a distance of 5 becomes a move of (0, -5). A
    // negative distance is not refused and moves the other way.
    MoveTransform(viewer_, row, 0.0, -static_cast<double>(distance));
}

void JournalViewerGopher::MoveTransformDown(float distance) {
    static const bridges::BridgeRow& row = ForwarderRowOf("MoveTransformDown");
    MoveTransform(viewer_, row, 0.0, static_cast<double>(distance));
}

void JournalViewerGopher::MoveTransformLeft(float distance) {
    static const bridges::BridgeRow& row = ForwarderRowOf("MoveTransformLeft");
    // Left is negative x, so 5 becomes (-5, 0). MoveTransform applies the tool check for all four
    // directions.
    MoveTransform(viewer_, row, -static_cast<double>(distance), 0.0);
}

void JournalViewerGopher::MoveTransformRight(float distance) {
    static const bridges::BridgeRow& row = ForwarderRowOf("MoveTransformRight");
    MoveTransform(viewer_, row, static_cast<double>(distance), 0.0);
}

double JournalViewerGopher::GetTransformRotationAngle() {
    static const bridges::BridgeRow& row = ForwarderRowOf("GetTransformRotationAngle");
    return OnTransform<double>(viewer_, row, [](TransformModel& model) {
        // fmod keeps the sign of its first operand, so whole turns are removed but a negative
        // angle stays negative: 725 becomes 5, and -450 becomes -90.
        const double degrees = std::fmod(model.Rotation(), 360.0);
        // Negative remainders are shifted by one turn, so -90 is reported as 270. A rotation of
        // exactly -360 leaves negative zero, which is not below 0.0 and compares equal to 0.
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    });
}

// ---- The page's drawing aids ----

bool JournalViewerGopher::IsSymmetryOverlayVisible() {
    static const bridges::BridgeRow& row = ForwarderRowOf("IsSymmetryOverlayVisible");
    // This reports what can be seen and not just what is switched on: a visible overlay on a GPU
    // below Level10_0 still answers false. The stencil and frisket queries follow the same rule.
    return MainViewShows(viewer_, row, CanvasOverlayRole::Symmetry);
}

bool JournalViewerGopher::IsStencilOverlayVisible() {
    static const bridges::BridgeRow& row = ForwarderRowOf("IsStencilOverlayVisible");
    return MainViewShows(viewer_, row, CanvasOverlayRole::Stencil);
}

bool JournalViewerGopher::IsFrisketOverlayVisible() {
    static const bridges::BridgeRow& row = ForwarderRowOf("IsFrisketOverlayVisible");
    return MainViewShows(viewer_, row, CanvasOverlayRole::Frisket);
}

void JournalViewerGopher::ShowSymmetryOverlay(bool shown) {
    static const bridges::BridgeRow& row = ForwarderRowOf("ShowSymmetryOverlay");
    ViewerOr<void>(viewer_, row, [shown](JournalViewer& v) { v.ShowSymmetryOverlay(shown); });
}

void JournalViewerGopher::SetStencilVisible(bool shown) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetStencilVisible");
    ViewerOr<void>(viewer_, row, [shown](JournalViewer& v) { v.ShowStencil(shown); });
}

// Shown: on, and drawn on the canvas; hidden: off (the next showing draws it on the canvas again).
void JournalViewerGopher::SetFrisketVisible(bool shown) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetFrisketVisible");
    ViewerOr<void>(viewer_, row, [shown](JournalViewer& v) {
        // Hiding leaves early, so neither of the toggles below can run and switch the frisket back
        // on.
        if (!shown) {
            v.DismissFrisket();
            return;
        }
        // Being on and being drawn on the canvas are two separate states, each changed by a
        // toggle, so each is read before it is flipped. If the frisket is on but not drawn, only
        // the second toggle runs; if both already hold, the call changes nothing.
        if (!v.IsFrisketVisible()) {
            v.ToggleFrisketVisibility();
        }
        // Read after the first toggle, so it sees any effect that switching the frisket on had on
        // this state.
        if (!v.FrisketShownOnCanvas()) {
            v.ToggleFrisketShownOnCanvas();
        }
    });
}

void JournalViewerGopher::SetStencilShape(std::int32_t shape) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetStencilShape");
    // The shape number goes to the viewer unchanged; this level neither maps it nor checks its
    // range.
    ViewerOr<void>(viewer_, row, [shape](JournalViewer& v) { v.SetStencilShape(shape); });
}

void JournalViewerGopher::SetFrisketShape(std::int32_t shape) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetFrisketShape");
    ViewerOr<void>(viewer_, row, [shape](JournalViewer& v) { v.SetFrisketShape(shape); });
}

bool JournalViewerGopher::IsUserGridVisible() {
    static const bridges::BridgeRow& row = ForwarderRowOf("IsUserGridVisible");
    return ViewerOr<bool>(viewer_, row, [](JournalViewer& v) { return v.IsUserGridVisible(); });
}

void JournalViewerGopher::SetUserGridVisible(bool visible) {
    static const bridges::BridgeRow& row = ForwarderRowOf("SetUserGridVisible");
    ViewerOr<void>(viewer_, row, [visible](JournalViewer& v) { v.SetUserGridVisible(visible); });
}

}  // namespace tamborelle
