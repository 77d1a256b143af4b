/*
 * Carries out commands by passing them to the viewer's gopher, the viewer, the main page or the
 * bridge functions, and answers questions about the current state. Gopher, viewer, journal and
 * page are looked up again on each use; without them, commands that need them are dropped and
 * questions get a fallback such as false or an empty optional. Layer commands go through the
 * layers editor when it is ready and otherwise straight to the journal's layers. The page's
 * overlay records and size are reached through one helper that requires both a journal and a page.
 */
#include "app/SpeechCommandTarget.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "app/JournalViewerGopher.h"
#include "app/LayersEngineLink.h"
#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/DrawingAidBridges.h"
#include "app/bridges/FileBridges.h"
#include "app/bridges/LayerBridges.h"
#include "app/bridges/ToolOptionBridges.h"
#include "app/bridges/TransformBridges.h"
#include "core/color/ColorPalette.h"
#include "core/color/ColorWell.h"
#include "core/color/TRGBColor.h"
#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "engine/ViewerTransform.h"
#include "icons/JournalViewerMaterialsLink.h"
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "overlays/transform/TransformModel.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/layers/LayersEditorPopup.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// A copy of what the layer decisions need, so they can be made after the edit that guards the
// stack has ended.
struct LayerLine {
    std::uint64_t id = 0;
    bool visible = true;
};

// The current page's layers, top first; false while the page is busy, loading or saving.
bool LayersTopFirst(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                    std::vector<LayerLine>& out) {
    // Cleared first, so a false answer leaves no layers from an earlier call.
    out.clear();
    if (!journal || !page) {
        return false;
    }
    // The edit tests false when it could not be had, so the stack is asked for only after that
    // check. It lives until the return, which covers the whole walk below.
    PageEdit edit(*journal, page, PageEdit::Locks::Journal, PageEdit::Require::NotBusy);
    LayerStack* stack = edit ? edit.LockStack() : nullptr;
    if (stack == nullptr || stack->IsLoadingOrSavingLocked()) {
        return false;
    }
    // The stack keeps its bottom layer first, so it is walked backwards: layers 1, 2, 3 come out
    // as 3, 2, 1. Index 0 is therefore the top layer, and the callers count on that when they
    // compare positions.
    for (auto layer = stack->Layers().rbegin(); layer != stack->Layers().rend(); ++layer) {
        out.push_back({(*layer)->LayerId, (*layer)->IsVisible()});
    }
    return true;
}

}  // namespace

// editor may be null and feedback may be empty; both are tested where they are used.
SpeechCommandTarget::SpeechCommandTarget(MainPage& page, pages::LayersEditorPopup* editor,
                                         std::function<void(const std::u16string&)> feedback)
    : page_(page), editor_(editor), feedback_(std::move(feedback)) {}

// Asked for on each use and not stored, so a command reaches the gopher there is at that moment,
// or none. The shared pointer keeps it alive while the caller works with it.
std::shared_ptr<JournalViewerGopher> SpeechCommandTarget::Gopher() const {
    return GetJournalViewerGopher();
}

// Runs body with the gopher, or not at all. The caller is not told which, so commands that must
// report a result look the gopher up themselves or set a flag in the body.
template <class Body>
void SpeechCommandTarget::OnGopher(Body&& body) {
    if (const auto gopher = Gopher()) {
        body(*gopher);
    }
}

// As OnGopher, but the gopher must also have a viewer; body gets the viewer.
template <class Body>
void SpeechCommandTarget::WithViewer(Body&& body) {
    const auto gopher = Gopher();
    if (gopher && gopher->Viewer()) {
        body(*gopher->Viewer());
    }
}

std::uint32_t SpeechCommandTarget::GetViewMode() {
    const auto gopher = Gopher();
    // Without a viewer no group applies (1 selects none).
    return gopher && gopher->Viewer() ? gopher->GetViewMode() : 1;
}

// Without a feedback function the text is dropped.
void SpeechCommandTarget::UpdateVisualAudioFeedbackString(const std::u16string& text) {
    if (feedback_) {
        feedback_(text);
    }
}

// ---- Journals and pages views ----

void SpeechCommandTarget::ShowPageTurning() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowPageTurning(); });
}
void SpeechCommandTarget::SelectNextJournal() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowNextJournal(); });
}
void SpeechCommandTarget::SelectPreviousJournal() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowPreviousJournal(); });
}
void SpeechCommandTarget::RequestNewJournal() {
    OnGopher([&](JournalViewerGopher& g) { g.RequestNewJournal(); });
}
void SpeechCommandTarget::ShowDeleteMessageDialog() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowDeleteMessageDialog(); });
}
void SpeechCommandTarget::ShowInfoJournalPopup() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowInfoJournalPopUp(); });
}
void SpeechCommandTarget::ShowInfoPagePopup() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowInfoPagePopup(); });
}
void SpeechCommandTarget::EnterPageEditing() {
    OnGopher([&](JournalViewerGopher& g) { g.EnterPageEditing(true); });
}
void SpeechCommandTarget::EnterPageEditingLocked() {
    OnGopher([&](JournalViewerGopher& g) { g.EnterPageEditingLocked(); });
}
void SpeechCommandTarget::ShowJournalPicking() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowJournalPicking(); });
}
void SpeechCommandTarget::TurnToNextPage() {
    OnGopher([&](JournalViewerGopher& g) { g.TurnToNextPage(0.0f, 0.0); });
}
void SpeechCommandTarget::TurnToPreviousPage() {
    OnGopher([&](JournalViewerGopher& g) { g.TurnToPreviousPage(0.0); });
}
void SpeechCommandTarget::AddPageInPagesView() {
    OnGopher([&](JournalViewerGopher& g) { g.AddPageInPagesView(); });
}
void SpeechCommandTarget::ShowJournalsView() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowJournalsView(); });
}
// Also false when there is no gopher, so a caller cannot tell a hidden bar from a missing one.
bool SpeechCommandTarget::IsAppBarVisible() {
    const auto gopher = Gopher();
    return gopher && gopher->IsAppBarVisible();
}
void SpeechCommandTarget::ShowChrome() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowChrome(); });
}
// The main page's own interface is hidden even when there is no gopher to hide the rest.
void SpeechCommandTarget::HideChrome() {
    page_.HideXAMLUI();
    OnGopher([&](JournalViewerGopher& g) { g.HideChrome(); });
}

// ---- Common ----

void SpeechCommandTarget::ShowHelpPopup() {
    page_.ShowHelpPopup(true);
}
void SpeechCommandTarget::RequestExportCurrentItem() {
    tamborelle::ExportCurrentItem();
}
void SpeechCommandTarget::RequestImportImageAsLayer() {
    ImportImageFile();
}
void SpeechCommandTarget::CopyPageToClipboard() {
    tamborelle::CopyPageToClipboard(false);
}
// The namespace is spelled out here and in other methods that share a bridge function's name.
// Unqualified, the name would find this member first, and here it would call itself without end.
void SpeechCommandTarget::PasteFromClipboard() {
    tamborelle::PasteFromClipboard();
}
bool SpeechCommandTarget::CopySelectionToClipboard() {
    // The current layer through the selection; a cut clears only what this copied.
    bool copied = false;
    // copied keeps its false when there is no viewer, so the caller sees that nothing reached the
    // clipboard.
    WithViewer([&copied](JournalViewer& v) { copied = v.CopyPageToClipboard(true); });
    return copied;
}
void SpeechCommandTarget::DeleteSelectionContents() {
    tamborelle::DeleteSelectionContents();
}
bool SpeechCommandTarget::IsSelectionControlsPopupOpen() {
    return page_.IsSelectionControlsPopupOpen();
}
void SpeechCommandTarget::UpdateSelectionButtonStates() {
    WithViewer([](JournalViewer& v) { v.UpdateSelectionControlsPopup(); });
}
void SpeechCommandTarget::ShowSystemShareUI() {
    WithViewer([](JournalViewer& v) { v.ShowShareUI(); });
}

// ---- Colour, layers and tools ----

void SpeechCommandTarget::ToggleColorPicker() {
    OnGopher([&](JournalViewerGopher& g) { g.ToggleColorPicker(); });
}
void SpeechCommandTarget::ToggleColorSwatchPopup() {
    WithViewer([](JournalViewer& v) { v.ToggleColorSwatchPopup(); });
}

// The editor counts only once it is ready. When this gives null, the layer commands work on the
// journal without it.
pages::LayersEditorPopup* SpeechCommandTarget::ShownEditor() const {
    return editor_ != nullptr && editor_->IsReady() ? editor_ : nullptr;
}

// Adding, duplicating and deleting are the journal's to decide. The merges are worked out here
// from a copy of the layer list, and a list that cannot be read, as on a busy page, means no.
bool SpeechCommandTarget::CanDoLayerStep(LayerStep step) {
    const auto gopher = Gopher();
    const auto viewer = gopher ? gopher->Viewer() : nullptr;
    if (!viewer) {
        return false;
    }
    const auto journal = viewer->CurrentJournal();
    const auto page = viewer->CurrentPage();
    if (!journal || !page) {
        return false;
    }
    switch (step) {
        case LayerStep::Add:
        case LayerStep::Duplicate:
            return journal->CanAddLayer(page);
        case LayerStep::Delete:
            return journal->CanDeleteLayer(page);
        default:
            break;
    }
    std::vector<LayerLine> layers;
    if (!LayersTopFirst(journal, page, layers)) {
        return false;
    }
    // A negative id means no current layer. It is tested before each cast, because -1 as an
    // unsigned number would be a huge id.
    const std::int64_t current = journal->GetCurrentLayerId(page);
    // One past the end stands for "not found".
    std::size_t at = layers.size();
    std::size_t visible = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        visible += layers[i].visible ? 1 : 0;
        if (current >= 0 && layers[i].id == static_cast<std::uint64_t>(current)) {
            at = i;
        }
    }
    // Does not depend on the current layer: with three layers and one hidden, visible is 2 and the
    // merge is allowed; with two hidden it is 1 and there is nothing to merge with.
    if (step == LayerStep::MergeVisible) {
        return visible > 1;
    }
    // The up and down merges start from the current layer, which must be in the list and visible
    // itself.
    if (at == layers.size() || !layers[at].visible) {
        return false;
    }
    // A visible layer above (towards the front of the list) or below.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Hidden layers in between do not matter. With a visible layer at 0, a hidden one at 1 and
        // the current one at 2, MergeUp finds index 0 and answers true, while MergeDown has
        // nothing beyond 2 and answers false.
        if (layers[i].visible &&
            ((step == LayerStep::MergeUp && i < at) || (step == LayerStep::MergeDown && i > at))) {
            return true;
        }
    }
    return false;
}

// Does the step through the ready editor or through a session on the current page, not both. It
// does not ask CanDoLayerStep first; on the session way a refused step shows as a false result and
// nothing is refreshed.
void SpeechCommandTarget::DoLayerStep(LayerStep step) {
    if (pages::LayersEditorPopup* editor = ShownEditor()) {
        switch (step) {
            case LayerStep::Add:
                editor->AddLayer();
                break;
            case LayerStep::Duplicate:
                editor->DuplicateLayer();
                break;
            case LayerStep::Delete:
                editor->DeleteLayer();
                break;
            case LayerStep::MergeUp:
                editor->MergeLayerUp();
                break;
            case LayerStep::MergeDown:
                editor->MergeLayerDown();
                break;
            case LayerStep::MergeVisible:
                editor->MergeVisibleLayers();
                break;
        }
        // The editor has taken the step, so the session work and refreshes below are left out;
        // going on would do the step a second time.
        return;
    }
    const auto gopher = Gopher();
    const auto viewer = gopher ? gopher->Viewer() : nullptr;
    if (!viewer) {
        return;
    }
    const auto journal = viewer->CurrentJournal();
    const auto page = viewer->CurrentPage();
    const auto session = LayersEngineLink::SessionOf(journal, page);
    // Checked before the journal is asked for its current layer.
    if (!session->HasPage()) {
        return;
    }
    const std::int64_t current = journal->GetCurrentLayerId(page);
    // Zero stands in when there is no current layer, since the id is unsigned.
    std::uint64_t id = current >= 0 ? static_cast<std::uint64_t>(current) : 0;
    // The session's calls take a position and a thumbnail for a caller that displays them. Nothing
    // here reads them afterwards.
    std::uint64_t position = 0;
    pages::ThumbnailPng thumbnail;
    bool done = false;
    switch (step) {
        case LayerStep::Add: {
            // Named as the editor names a new layer: after the layers there are.
            std::vector<std::uint64_t> ids;
            // Only the number of ids is used: with three layers the title is made from 3.
            session->LayerIdsTopFirst(ids);
            done = session->AddLayer(pages::LayerDataViewModel::NewLayerTitle(ids.size()).toStdU16String(),
                                     id, position, thumbnail);
            break;
        }
        case LayerStep::Duplicate:
            done = session->DuplicateLayer(id, id, position);
            break;
        case LayerStep::Delete:
            done = session->DeleteLayer(id, position);
            break;
        case LayerStep::MergeUp:
            done = session->MergeLayer(pages::LayerMergeKind::Up, id, position, thumbnail);
            break;
        case LayerStep::MergeDown:
            done = session->MergeLayer(pages::LayerMergeKind::Down, id, position, thumbnail);
            break;
        case LayerStep::MergeVisible:
            done = session->MergeLayer(pages::LayerMergeKind::Visible, id, position, thumbnail);
            break;
    }
    // Only a step that changed the page marks it as edited, redraws it and brings the palette
    // icons up to date.
    if (done) {
        NotifyPageEdited();
        RequestRedraw();
        viewer->UpdatePaletteIconStates();
    }
}

bool SpeechCommandTarget::CanAddLayer() {
    return CanDoLayerStep(LayerStep::Add);
}
void SpeechCommandTarget::AddLayer() {
    DoLayerStep(LayerStep::Add);
}
void SpeechCommandTarget::DuplicateLayer() {
    DoLayerStep(LayerStep::Duplicate);
}
bool SpeechCommandTarget::CanDeleteLayer() {
    return CanDoLayerStep(LayerStep::Delete);
}
void SpeechCommandTarget::DeleteLayer() {
    DoLayerStep(LayerStep::Delete);
}
bool SpeechCommandTarget::CanMergeLayerUp() {
    return CanDoLayerStep(LayerStep::MergeUp);
}
void SpeechCommandTarget::MergeLayerUp() {
    DoLayerStep(LayerStep::MergeUp);
}
bool SpeechCommandTarget::CanMergeLayerDown() {
    return CanDoLayerStep(LayerStep::MergeDown);
}
void SpeechCommandTarget::MergeLayerDown() {
    DoLayerStep(LayerStep::MergeDown);
}
bool SpeechCommandTarget::CanMergeAllVisibleLayers() {
    return CanDoLayerStep(LayerStep::MergeVisible);
}
void SpeechCommandTarget::MergeAllVisibleLayers() {
    DoLayerStep(LayerStep::MergeVisible);
}

// Moves the selection to a visible layer. The list is top first, so step -1 goes up and +1 goes
// down, passing hidden layers. With a visible layer at 0, a hidden one at 1 and the current one at
// 2, step -1 passes 1 and selects 0. When no visible layer lies that way, the selection stays as
// it is.
void SpeechCommandTarget::SelectVisibleLayer(int step, bool fromEnd) {
    if (pages::LayersEditorPopup* editor = ShownEditor()) {
        if (fromEnd) {
            step < 0 ? editor->SelectTopVisibleLayer() : editor->SelectBottomVisibleLayer();
        } else {
            step < 0 ? editor->SelectNextVisibleLayerAbove() : editor->SelectNextVisibleLayerBelow();
        }
        return;
    }
    const auto gopher = Gopher();
    const auto viewer = gopher ? gopher->Viewer() : nullptr;
    if (!viewer) {
        return;
    }
    const auto journal = viewer->CurrentJournal();
    const auto page = viewer->CurrentPage();
    std::vector<LayerLine> layers;
    if (!LayersTopFirst(journal, page, layers) || layers.empty()) {
        return;
    }
    // Signed, because the walk below may step to -1 before it stops; an unsigned index would wrap
    // round.
    const auto count = static_cast<std::ptrdiff_t>(layers.size());
    const std::int64_t current = journal->GetCurrentLayerId(page);
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (current >= 0 && layers[static_cast<std::size_t>(i)].id == static_cast<std::uint64_t>(current)) {
            at = i;
        }
    }
    // From the end opposite the step (the top for "bottom", the bottom for "top") when asked.
    std::ptrdiff_t i = fromEnd ? (step < 0 ? count : -1) : at;
    // A relative step needs a current layer to start from; -1 means none was found.
    if (i < 0 && !fromEnd) {
        return;
    }
    // The step is added before the first test, so the starting layer itself is never chosen again.
    for (i += step; i >= 0 && i < count; i += step) {
        if (layers[static_cast<std::size_t>(i)].visible) {
            tamborelle::SelectLayer(journal, page, layers[static_cast<std::size_t>(i)].id);
            viewer->UpdatePaletteIconStates();
            return;
        }
    }
}

// Up in the stack means a smaller index in the top-first list, hence the negative step.
void SpeechCommandTarget::IncrementSelectedLayer() {
    SelectVisibleLayer(-1, false);
}
void SpeechCommandTarget::DecrementSelectedLayer() {
    SelectVisibleLayer(1, false);
}
void SpeechCommandTarget::SelectTopLayer() {
    SelectVisibleLayer(1, true);
}
void SpeechCommandTarget::SelectBottomLayer() {
    SelectVisibleLayer(-1, true);
}

// Empty when there is no gopher or no current tool, which keeps "no tool" apart from the tool type
// with index 0.
std::optional<std::uint32_t> SpeechCommandTarget::GetCurrentToolType() {
    const auto gopher = Gopher();
    const auto tool = gopher ? gopher->GetCurrentTool() : nullptr;
    if (!tool) {
        return std::nullopt;
    }
    return ToIndex(tool->GetToolType());
}
void SpeechCommandTarget::SetCurrentTool(std::uint32_t toolType) {
    // The tool state's positions equal the tool types of every spoken tool.
    tamborelle::SetCurrentTool(static_cast<int>(toolType));
}
void SpeechCommandTarget::ShowTransformControls() {
    // The palette shown, never toggled away: the tool was just made current.
    OnGopher([&](JournalViewerGopher& g) { g.ShowTransformControls(); });
}
void SpeechCommandTarget::ShowSelectionControlsPopup() {
    page_.ShowSelectionControlsPopup();
}
void SpeechCommandTarget::RefreshEditingBar() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshEditingBar(); });
}
// The colour is stored as hue, saturation and lightness, so the three channels are converted
// first.
void SpeechCommandTarget::SetCurrentColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    THSLColor hsl;
    TRGBColor(red, green, blue).ToHSL(hsl);
    SetCurrentColorHSL(hsl);
}

// ---- Transform: the open transform (nothing without one) ----

bool SpeechCommandTarget::IsTransformFlippedVertically() {
    const auto gopher = Gopher();
    return gopher && gopher->GetTransformFlipVertical();
}
void SpeechCommandTarget::SetTransformFlipVertical(bool flipped) {
    OnGopher([&](JournalViewerGopher& g) { g.SetTransformFlipVertical(flipped); });
}
bool SpeechCommandTarget::IsTransformFlippedHorizontally() {
    const auto gopher = Gopher();
    return gopher && gopher->GetTransformFlipHorizontal();
}
void SpeechCommandTarget::SetTransformFlipHorizontal(bool flipped) {
    OnGopher([&](JournalViewerGopher& g) { g.SetTransformFlipHorizontal(flipped); });
}
// Without a gopher the angle reads as 0, so a caller that adds to it starts from an unturned
// transform.
double SpeechCommandTarget::GetTransformRotationAngle() {
    const auto gopher = Gopher();
    return gopher ? gopher->GetTransformRotationAngle() : 0.0;
}
void SpeechCommandTarget::SetTransformRotationAngle(double degrees) {
    OnGopher([&](JournalViewerGopher& g) { g.SetTransformRotationAngle(degrees); });
}
// The axes are moved separately and a zero distance makes no call: dx 0 and dy -5 give only
// MoveTransformDown(-5).
void SpeechCommandTarget::MoveTransformBy(float dx, float dy) {
    OnGopher([&](JournalViewerGopher& g) {
        if (dx != 0.0f) {
            g.MoveTransformRight(dx);
        }
        if (dy != 0.0f) {
            g.MoveTransformDown(dy);
        }
    });
}
void SpeechCommandTarget::ApplyTransformOverlays() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshTransformOverlays(); });
}
void SpeechCommandTarget::RefreshTransformControls() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshTransformControls(); });
}

// ---- View, temporary tools, selection ----

void SpeechCommandTarget::ToggleFullScreenMode() {
    WithViewer([](JournalViewer& v) { v.ToggleFullScreen(); });
}
void SpeechCommandTarget::UsePanTool() {
    OnGopher([&](JournalViewerGopher& g) { g.UsePanTool(); });
}
void SpeechCommandTarget::UseZoomTool() {
    OnGopher([&](JournalViewerGopher& g) { g.UseZoomTool(); });
}
void SpeechCommandTarget::UseCanvasRotateTool() {
    OnGopher([&](JournalViewerGopher& g) { g.UseCanvasRotateTool(); });
}
void SpeechCommandTarget::UseDropperTool() {
    OnGopher([&](JournalViewerGopher& g) { g.UseDropperTool(); });
}
// Taken from the bridge function of the same name, so it needs neither a gopher nor a viewer.
float SpeechCommandTarget::GetWindowWidth() {
    return tamborelle::GetWindowWidth();
}
float SpeechCommandTarget::GetWindowHeight() {
    return tamborelle::GetWindowHeight();
}
void SpeechCommandTarget::ZoomBy(float factor, double x, double y) {
    OnGopher([&](JournalViewerGopher& g) { g.ZoomCanvasBy(factor, x, y); });
}
void SpeechCommandTarget::ZoomTo(float scale) {
    OnGopher([&](JournalViewerGopher& g) { g.SetCanvasZoom(scale); });
}
void SpeechCommandTarget::FitToScreen() {
    OnGopher([&](JournalViewerGopher& g) { g.FitCanvasToScreen(); });
}
void SpeechCommandTarget::SelectAll() {
    OnGopher([&](JournalViewerGopher& g) { g.SelectAll(); });
}
void SpeechCommandTarget::Deselect() {
    OnGopher([&](JournalViewerGopher& g) { g.Deselect(); });
}
void SpeechCommandTarget::InvertSelection() {
    OnGopher([&](JournalViewerGopher& g) { g.InvertSelection(); });
}
void SpeechCommandTarget::FillCurrentLayer() {
    OnGopher([&](JournalViewerGopher& g) { g.FillCurrentLayer(); });
}
void SpeechCommandTarget::ClearCurrentLayer() {
    OnGopher([&](JournalViewerGopher& g) { g.ClearCurrentLayer(); });
}
void SpeechCommandTarget::ToggleMirrorView() {
    OnGopher([&](JournalViewerGopher& g) { g.ToggleMirrorView(); });
}
void SpeechCommandTarget::ToggleXRay() {
    OnGopher([&](JournalViewerGopher& g) { g.ToggleXRayVision(); });
}
void SpeechCommandTarget::ToggleGrayscale() {
    OnGopher([&](JournalViewerGopher& g) { g.ToggleTonalFilter(); });
}
void SpeechCommandTarget::RefreshViewFilterControls() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshViewFilters(); });
}
// Without a viewer the main page does the whole stop. With one, the gopher's setting is switched
// off and recognition stopped before the editing bar is refreshed, so the bar is refreshed from
// the new state.
void SpeechCommandTarget::StopListening() {
    const auto gopher = Gopher();
    if (!gopher || !gopher->Viewer()) {
        page_.StopListening();
        return;
    }
    gopher->SetRecognizeSpeech(false);
    page_.StopSpeechRecognition();
    gopher->RefreshEditingBar();
}
void SpeechCommandTarget::ShowKeyboardShortcutsPopup() {
    page_.ShowKeyboardShortcutsPopup();
}
// False without a gopher, so undo is not offered when there is nothing to carry it out.
bool SpeechCommandTarget::CanUndo() {
    const auto gopher = Gopher();
    return gopher && gopher->CanUndo();
}
bool SpeechCommandTarget::CanRedo() {
    const auto gopher = Gopher();
    return gopher && gopher->CanRedo();
}
void SpeechCommandTarget::Undo() {
    OnGopher([&](JournalViewerGopher& g) { g.Undo(); });
}
void SpeechCommandTarget::Redo() {
    OnGopher([&](JournalViewerGopher& g) { g.Redo(); });
}
// Asks the main page and not the editor, so the answer does not depend on an editor having been
// given to this object.
bool SpeechCommandTarget::IsLayersPopupOpen() {
    return page_.LayersPageOpened();
}
// Closes the editor without asking whether it is ready, unlike the layer commands, which go
// through ShownEditor.
void SpeechCommandTarget::CloseLayersPopup() {
    if (editor_ != nullptr) {
        editor_->Close();
    }
}
void SpeechCommandTarget::SaveCurrentPage() {
    OnGopher([&](JournalViewerGopher& g) { g.SaveCurrentPageState(); });
}
// Changes nothing: it answers whether there is a current page whose layers could be shown. Saving
// and opening are separate calls.
bool SpeechCommandTarget::PrepareForLayersEditor() {
    const auto gopher = Gopher();
    return gopher && gopher->Viewer() && gopher->Viewer()->CurrentPage() != nullptr;
}
void SpeechCommandTarget::ShowLayersEditorPopup() {
    WithViewer([](JournalViewer& v) { v.ShowLayersEditor(); });
}
void SpeechCommandTarget::HideXAMLUI() {
    page_.HideXAMLUI();
}
void SpeechCommandTarget::DismissTransientUI() {
    OnGopher([&](JournalViewerGopher& g) { g.DismissTransientUI(); });
}
void SpeechCommandTarget::ShowStrokePreviewPopup() {
    OnGopher([&](JournalViewerGopher& g) { g.ShowStrokePreviewPopup(); });
}
void SpeechCommandTarget::AdjustTipRadius(float delta) {
    OnGopher([&](JournalViewerGopher& g) { g.AdjustTipRadius(delta); });
}
void SpeechCommandTarget::AdjustTipFeather(float delta) {
    OnGopher([&](JournalViewerGopher& g) { g.AdjustTipFeather(delta); });
}

// ---- Overlays of page editing: the mask, the stencil, the symmetry and the grid ----

bool SpeechCommandTarget::IsMaskActive() {
    const auto gopher = Gopher();
    return gopher && gopher->IsFrisketOverlayVisible();
}
bool SpeechCommandTarget::IsStencilActive() {
    const auto gopher = Gopher();
    return gopher && gopher->IsStencilOverlayVisible();
}
bool SpeechCommandTarget::IsSymmetryActive() {
    const auto gopher = Gopher();
    return gopher && gopher->IsSymmetryOverlayVisible();
}
bool SpeechCommandTarget::IsUserGridVisible() {
    const auto gopher = Gopher();
    return gopher && gopher->IsUserGridVisible();
}
void SpeechCommandTarget::ShowMaskOverlay(bool shown) {
    OnGopher([&](JournalViewerGopher& g) { g.SetFrisketVisible(shown); });
}
void SpeechCommandTarget::ShowStencilOverlay(bool shown) {
    OnGopher([&](JournalViewerGopher& g) { g.SetStencilVisible(shown); });
}
void SpeechCommandTarget::ShowSymmetryOverlay(bool shown) {
    OnGopher([&](JournalViewerGopher& g) { g.ShowSymmetryOverlay(shown); });
}
void SpeechCommandTarget::SetUserGridVisible(bool visible) {
    OnGopher([&](JournalViewerGopher& g) { g.SetUserGridVisible(visible); });
}
void SpeechCommandTarget::SetMaskShape(std::int32_t kind) {
    OnGopher([&](JournalViewerGopher& g) { g.SetFrisketShape(kind); });
}
void SpeechCommandTarget::SetStencilShape(std::int32_t kind) {
    OnGopher([&](JournalViewerGopher& g) { g.SetStencilShape(kind); });
}
void SpeechCommandTarget::RefreshMaskControls() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshFrisketControls(); });
}
void SpeechCommandTarget::RefreshStencilControls() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshStencilControls(); });
}
void SpeechCommandTarget::RefreshSymmetryControls() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshSymmetryControls(); });
}
void SpeechCommandTarget::RefreshGridControls() {
    OnGopher([&](JournalViewerGopher& g) { g.RefreshUserGridControls(); });
}
void SpeechCommandTarget::ToggleMaskLock() {
    // Locked: the mask's handles do not answer on the canvas.
    tamborelle::ToggleMaskLock();
}
void SpeechCommandTarget::ToggleStencilLock() {
    tamborelle::ToggleStencilLock();
}
void SpeechCommandTarget::ToggleSymmetryLock() {
    tamborelle::ToggleSymmetryLock();
}
void SpeechCommandTarget::ToggleSymmetryClip() {
    tamborelle::ToggleSymmetryClip();
}
void SpeechCommandTarget::RefreshMaskControlsOverlay() {
    tamborelle::RefreshMaskControlsOverlay();
}
// The notification is followed by a redraw request, so the canvas shows the new settings without
// waiting for other input.
void SpeechCommandTarget::NotifyMaskSettingsChanged() {
    tamborelle::NotifyMaskSettingsChanged();
    RequestRedraw();
}
void SpeechCommandTarget::NotifyStencilSettingsChanged() {
    // Every view's stencil overlay reads the record the command stored.
    tamborelle::NotifyStencilSettingsChanged();
}
void SpeechCommandTarget::NotifySymmetrySettingsChanged() {
    tamborelle::NotifySymmetrySettingsChanged();
    RequestRedraw();
}

// ---- The current page's records ----

namespace {

// body(Journal&, page) with the viewer's current journal and page, when both exist.
template <class R, class Body>
std::optional<R> OnCurrentPage(const std::shared_ptr<JournalViewerGopher>& gopher, Body&& body) {
    // Each step passes null on, so one test covers a missing gopher, viewer, journal or page. The
    // shared pointers are held until body returns, so neither the journal nor the page can go away
    // under it.
    const auto viewer = gopher ? gopher->Viewer() : nullptr;
    const auto journal = viewer ? viewer->CurrentJournal() : nullptr;
    const auto page = viewer ? viewer->CurrentPage() : nullptr;
    if (!journal || !page) {
        return std::nullopt;
    }
    return body(*journal, page);
}

// One of the page's overlay records, read or stored through the journal.
template <class P>
std::optional<P> ReadRecord(const std::shared_ptr<JournalViewerGopher>& gopher,
                            P (Journal::*get)(const Journal::PagePtr&)) {
    // The getter comes as a member pointer, and the record type P follows from it, so each
    // record's reader is one line. Empty means there was no page to read, not that the record is
    // at its defaults.
    return OnCurrentPage<P>(gopher,
                            [get](Journal& journal, const auto& page) { return (journal.*get)(page); });
}
template <class P>
void WriteRecord(const std::shared_ptr<JournalViewerGopher>& gopher,
                 void (Journal::*set)(const Journal::PagePtr&, const P&), const P& params) {
    // The bool is there only because the helper must return some value; it is ignored. Without a
    // current page the record is dropped silently. A write does not notify or redraw: that is left
    // to the Notify and Refresh calls.
    OnCurrentPage<bool>(gopher, [&](Journal& journal, const auto& page) {
        (journal.*set)(page, params);
        return true;
    });
}

}  // namespace

// Empty without a current page. The size is the journal's, so the page passed to the body is not
// used.
std::optional<std::pair<std::uint32_t, std::uint32_t>> SpeechCommandTarget::GetPageSize() {
    return OnCurrentPage<std::pair<std::uint32_t, std::uint32_t>>(
        Gopher(), [](Journal& journal, const auto&) {
            // Held over both reads, so width and height belong to the same state of the journal.
            std::lock_guard lock(journal.Mutex());
            // Raised to at least 0 before the cast: -1 would otherwise turn into 4294967295.
            return std::pair{static_cast<std::uint32_t>(std::max(journal.Width(), 0)),
                             static_cast<std::uint32_t>(std::max(journal.Height(), 0))};
        });
}
std::optional<FrisketParams> SpeechCommandTarget::GetPageFrisketParams() {
    return ReadRecord(Gopher(), &Journal::GetPageFrisketParams);
}
// Stores the whole record, so a caller that changes one field reads the record first and writes
// all of it back.
void SpeechCommandTarget::SetPageFrisketParams(const FrisketParams& params) {
    WriteRecord(Gopher(), &Journal::SetPageFrisketParams, params);
}
std::optional<StencilParams> SpeechCommandTarget::GetPageStencilParams() {
    return ReadRecord(Gopher(), &Journal::GetPageStencilParams);
}
void SpeechCommandTarget::SetPageStencilParams(const StencilParams& params) {
    WriteRecord(Gopher(), &Journal::SetPageStencilParams, params);
}
std::optional<SymmetryParams> SpeechCommandTarget::GetPageSymmetryParams() {
    return ReadRecord(Gopher(), &Journal::GetPageSymmetryParams);
}
void SpeechCommandTarget::SetPageSymmetryParams(const SymmetryParams& params) {
    WriteRecord(Gopher(), &Journal::SetPageSymmetryParams, params);
}
// Sets the mode through the journal call that also captures an undo step. The mode is passed on as
// given, with no range check here.
void SpeechCommandTarget::SetCurrentLayerBlendMode(std::uint32_t mode) {
    // Two failures end up as false: no current page gives an empty optional, which value_or turns
    // into false, and a page without a current layer returns false from the body.
    const bool set = OnCurrentPage<bool>(Gopher(), [&](Journal& journal, const auto& page) {
                         const std::int64_t layer = journal.GetCurrentLayerId(page);
                         if (layer < 0) {
                             return false;
                         }
                         journal.SetLayerBlendModeCaptureUndo(static_cast<std::uint64_t>(layer), mode, page);
                         return true;
                     }).value_or(false);
    // Runs after the helper has returned, and only when the mode was handed to the journal, so a
    // dropped command does not mark the page as edited.
    if (set) {
        NotifyPageEdited();
        RequestRedraw();
    }
}

}  // namespace tamborelle
