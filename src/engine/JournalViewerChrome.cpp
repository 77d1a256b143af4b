// The journal viewer's chrome near strokes and its small show-and-hide
// commands. The sliding bars, the control overlays, the colour picker and the
// stroke preview are overlays the engine does not build yet; until they exist
// ChromeNearStrokes is handed none of them and a stroke leaves the (absent)
// chrome alone, and the toggles of overlays that do not exist do nothing.
#include "engine/ChromeNearStrokes.h"
#include "engine/JournalViewer.h"
#include "engine/ViewerDialMenu.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "overlays/CustomAppBar.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "platform/threading/Dispatcher.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalAnimator.h"
#include "view/JournalNavigatorLinks.h"

namespace tamborelle {

namespace {

// The chrome of the moment: the GPU mutex the render loop draws under, and no
// bars, control overlays or popups yet.
ChromeNearStrokes CurrentChrome(GPUResources& hub) {
    ChromeNearStrokesParts parts;
    parts.gpuMutex = &hub.Device().GPUMutex();
    parts.requestRedraw = [&hub] { hub.RequestRedraw(); };
    return ChromeNearStrokes(std::move(parts));
}

CustomAppBar* AppBarIn(const JournalViewer& viewer) {
    return dynamic_cast<CustomAppBar*>(viewer.OverlayOf(ViewerOverlayKind::AppBar).get());
}

// The editing bar slides in and out with the app bar.
void SlideEditingBar(const JournalViewer& viewer, float fraction) {
    // The materials column slides out of its edge with the editing bar.
    if (auto* materials =
            dynamic_cast<DockableIconPaletteOverlay*>(viewer.OverlayOf(ViewerOverlayKind::Materials).get())) {
        materials->SetRevealFraction(fraction);
    }
    if (auto* bar = dynamic_cast<DockableIconPaletteOverlay*>(
            viewer.OverlayOf(ViewerOverlayKind::EditingBar).get())) {
        bar->SetRevealFraction(fraction);
    }
}

}  // namespace

void JournalViewer::ToggleChrome() {
    if (CurrentViewMode() != ViewMode::PageEditing || !AreJournalsReady() || IsToolBusy()) {
        return;
    }
    CustomAppBar* bar = AppBarIn(*this);
    const std::shared_ptr<JournalAnimatorViewerLink> animatorLink = AnimatorLink();
    if (!bar || !animatorLink) {
        // No bar to slide: the chrome comes and goes at once.
        chromeShown_ = !chromeShown_;
        for (const auto& overlay : overlayLists_.Chrome()) {
            overlay->SetVisible(chromeShown_);
        }
        NotifyOverlays(&ViewOverlay::ChromeVisibilityDidChange, false);
        RequestRedraw();
        return;
    }
    const float r = bar->RevealFraction();
    // In when hidden, or when part way out and not already coming back.
    const bool show = r == 0.0f || (r < 1.0f && !(bar->Sliding() && bar->SlidingIn()));
    if (!show) {
        DismissTransientUI();
    }
    bar->SetSliding(true);
    chromeShown_ = show;
    const std::shared_ptr<ToolBarSlider> slider =
        MakeToolBarSlider(animatorLink, show, r, FrameTimerClock(hub_->Clock().Timer()));
    const double factor = show ? 1.0 - static_cast<double>(r) : static_cast<double>(r);
    const double duration = factor * slider->Duration();
    slider->SetDuration(duration > 0.0 ? duration : 1e-4);
    chromeAnimator_ = slider;
    chromeSliding_.store(true);
    RequestRedraw();
}

void JournalViewer::StepChromeSlide() {
    chromeStepPosted_.store(false);
    if (!chromeAnimator_) {
        chromeSliding_.store(false);
        return;
    }
    // The step may hand back a follower or nothing.
    std::shared_ptr<JournalAnimator> keep = chromeAnimator_;
    keep->Step(keep);
    chromeAnimator_ = std::move(keep);
    chromeSliding_.store(chromeAnimator_ != nullptr);
    RequestRedraw();
}

void JournalViewer::ShowChrome() {
    CustomAppBar* bar = AppBarIn(*this);
    if (!bar) {
        return;
    }
    chromeAnimator_.reset();
    chromeSliding_.store(false);
    chromeShown_ = true;
    bar->SetSliding(false);
    bar->SetVisible(true);
    bar->SetRevealFraction(1.0f, true, true);
    SlideEditingBar(*this, 1.0f);
    NotifyOverlays(&ViewOverlay::ChromeVisibilityDidChange, false);
    RequestRedraw();
}

void JournalViewer::HideChrome() {
    if (!AppBarIn(*this)) {
        return;
    }
    chromeAnimator_.reset();
    chromeSliding_.store(false);
    SetChromeFadeFraction(0.0f, false, true);
}

void JournalViewer::HideUIForStroke(const PointerSample& sample) {
    if (CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    DimCanvasOverlaysForStroke(true);
    if (!prefs_.strokeProximityHidesUi) {
        return;
    }
    CurrentChrome(*hub_).HideForStrokeSample(sample.Data.Position);
    if (const auto& dial = frames_.DialMenus()[0]) {
        dial->HideRingsUnderStroke(sample.Data.Position);
    }
}

bool JournalViewer::DismissDialRings() {
    const auto& dial = frames_.DialMenus()[0];
    return CurrentViewMode() == ViewMode::PageEditing && dial && dial->DismissShownRings();
}

void JournalViewer::RestoreUIAfterStroke() {
    DimCanvasOverlaysForStroke(false);
    if (CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    CurrentChrome(*hub_).RestoreAfterStroke();
    if (const auto& dial = frames_.DialMenus()[0]) {
        dial->RestoreRingsAfterStroke();
    }
}

void JournalViewer::SetChromeFadeFraction(float fraction, bool fadingIn, bool finished) {
    CustomAppBar* bar = AppBarIn(*this);
    if (bar) {
        bar->SetSliding(true);
        bar->SetRevealFraction(fraction, fadingIn, finished);
    }
    SlideEditingBar(*this, fraction);
    CurrentChrome(*hub_).SetChromeFadeFraction(fraction, fadingIn, finished);
    if (finished) {
        if (bar) {
            bar->SetSliding(false);
        }
        chromeShown_ = fraction != 0.0f;
        NotifyOverlays(&ViewOverlay::ChromeVisibilityDidChange, false);
    }
    RequestRedraw();
}

void JournalViewer::ToggleMirrorView() {
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->SetMirrored(!view->Transform().Mirrored());
        }
    }
    if (const auto& editing = frames_.DialMenus()[0]) {
        editing->OnMirrorViewChanged();
    }
    UpdatePaletteIconStates();
    RequestRedraw();
}

void JournalViewer::ToggleTonalFilter() {
    FlipTonalFilter();
    UpdatePaletteIconStates();
    RequestRedraw();
}

void JournalViewer::ToggleXRayVision() {
    xRayVision_.store(!xRayVision_.load());
    UpdatePaletteIconStates();
    // The x-ray icon lives in the view-filters palette, beside the chrome.
    NotifyOverlays(&ViewOverlay::IconStatesDidChange, false);
    RequestRedraw();
}

bool JournalViewer::HasVisibleLayerAboveCurrent() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !page) {
        return false;
    }
    std::lock_guard journalLock(journal->Mutex());
    std::lock_guard pageLock(page->Mutex());
    const std::shared_ptr<LayerStack>& stack = page->GetLayerStack();
    return stack && stack->HasVisibleLayerAboveCurrent();
}

bool JournalViewer::IsFullScreen() const {
    return shell_->WindowIsFullScreen();
}

void JournalViewer::ToggleFullScreen() {
    shell_->ToggleWindowFullScreen();
}

// The selection tool options beside the editing bar: shown when hidden
// (laid out beside where the bar is now), hidden when shown.
void JournalViewer::ToggleSelectionToolOptions() {
    const std::shared_ptr<ViewOverlay>& palette = OverlayOf(ViewerOverlayKind::SelectionToolOptions);
    if (!palette) {
        return;
    }
    if (palette->Visible()) {
        palette->SetVisible(false);
    } else {
        palette->IconStatesDidChange();
        palette->Layout();
        palette->SetVisible(true);
    }
    RequestRedraw();
}

// The mask controls overlay is not built yet.

// The transform palette shows while the transform tool is current: a call
// shows it then (its switches read again) or hides it; otherwise it hides.
void JournalViewer::ToggleTransformOverlay() {
    const std::shared_ptr<ViewOverlay>& palette = OverlayOf(ViewerOverlayKind::TransformControls);
    if (!palette) {
        return;
    }
    if (tools_->CurrentPosition() == ToolPosition::kTransform && !palette->Visible()) {
        palette->IconStatesDidChange();
        palette->Layout();
        palette->SetVisible(true);
    } else {
        palette->SetVisible(false);
    }
    RequestRedraw();
}

void JournalViewer::HideColorSwatchPopup() {
    shell_->CloseColorSwatchPopup();
    RequestRedraw();
}

void JournalViewer::ToggleColorSwatchPopup() {
    if (CurrentViewMode() == ViewMode::PageEditing) {
        shell_->ToggleColorSwatchPopup();
    }
    StampActivity();
}

void JournalViewer::ShowColorEditor() {
    shell_->ShowColorEditor();
    StampActivity();
}

// The magic wand's options popup belongs to the main page.
void JournalViewer::ShowMagicWandOptions(float x, float y) {
    shell_->ShowMagicWandToolPopup(x, y);
    StampActivity();
}

bool JournalViewer::IsSelectionControlsPopupOpen() const {
    return shell_->IsSelectionControlsPopupOpen();
}

void JournalViewer::UpdateSelectionControlsPopup() {
    if (shell_->IsSelectionControlsPopupOpen()) {
        shell_->RefreshSelectionControlsPopup();
    }
}

void JournalViewer::ClearCurrentLayer() {
    if (!session_.CurrentJournal() || !session_.CurrentPage() ||
        !session_.CurrentJournal()->IsCurrentLayerEditable(session_.CurrentPage())) {
        return;
    }
    // A pending transform or polygon lasso is finished before the layer changes under it.
    CommitBusyMultiStepTool();
    // Black of alpha 0 clears the layer.
    session_.CurrentJournal()->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, session_.CurrentPage(),
                                                PreserveTransparency(), hub_->Device().ImmediateContext());
    MarkCurrentJournalModified();
    RequestRedraw();
}

}  // namespace tamborelle
