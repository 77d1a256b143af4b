// The journal viewer's view modes: the switches between the journals, the
// pages and page editing, what each mode shows, what is saved when a page is
// left, and the checks and preparation before a page can be edited.
#include "brushes/TexturePalette.h"
#include "core/color/ColorPalette.h"
#include "engine/JournalViewer.h"
#include "engine/PageModeParameters.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// Hands the session a factory rather than an object. The two callbacks built in it hold the viewer
// weakly, so the parameters do not keep it alive: once it is gone, the first gives an empty
// CurrentJournalPage and the second does nothing. weak_from_this needs a viewer already owned by a
// shared_ptr; without one both callbacks would act as if the viewer were gone.
PageModeParameters& JournalViewer::PageModes() {
    return session_.PageModes([this] {
        std::weak_ptr<JournalViewer> weak = weak_from_this();
        return std::make_shared<PageModeParameters>(
            [weak] {
                const auto viewer = weak.lock();
                return viewer ? CurrentJournalPage{viewer->CurrentJournal(), viewer->CurrentPage()}
                              : CurrentJournalPage{};
            },
            [weak] {
                if (const auto viewer = weak.lock()) {
                    viewer->StampActivity();
                }
            });
    });
}

// ---- Mode changes ----

void JournalViewer::ApplyViewModeChange(ViewMode previous) {
    // The caller must have set the new mode before this runs: previous is the mode left and
    // CurrentViewMode() the one entered. PageEditing to Pages gives true, Pages to PageEditing
    // false. Called before SetViewMode, both would be equal and nothing would be hidden or closed.
    const bool leftEditing = previous == ViewMode::PageEditing && CurrentViewMode() != ViewMode::PageEditing;
    if (leftEditing) {
        HideEditingOverlays();
    }
    if (previous != CurrentViewMode()) {
        shell_->ClosePopupsOfViewMode(static_cast<std::uint32_t>(previous));
    }
    // The radial menus are installed again only when Apply asks for it by returning true; it is
    // also told whether a main view exists.
    if (modes_.Apply(previous, mainView_ != nullptr)) {
        InstallRadialMenus();
    }
}

void JournalViewer::HideEditingOverlays() {
    for (const auto& palette : Palettes()) {
        palette->CloseAttachedOverlays();
    }
    // The views' stencil, mask-shape, symmetry and paper overlays live in the
    // views' overlay lists and leave with the editing flag.
    modes_.EndEditing();
    HideColorSwatchPopup();
}

// Must run while the mode is still the one being left. Both the tool commit here and the stored
// view state test for PageEditing, so after SetViewMode they would be skipped. The tool is
// committed first so that its result is part of what is saved.
void JournalViewer::CommitToolAndSavePage() {
    if (CurrentViewMode() == ViewMode::PageEditing) {
        CommitBusyMultiStepTool();
    }
    SaveCurrentPageState(true, true);
}

void JournalViewer::SaveCurrentPageState(bool first, bool second) {
    // Comes before SavePage because it may change the page's record and mark the journal modified.
    StoreCurrentPageViewState();
    if (session_.CurrentJournal() && session_.CurrentPage()) {
        session_.CurrentJournal()->SavePage(session_.CurrentPage(), first, second,
                                            hub_->Device().ImmediateContext());
    }
}

void JournalViewer::StoreCurrentPageViewState() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !page) {
        return;
    }
    // Outside page editing nothing is stored, so placement and palette colours kept from an
    // earlier visit are not overwritten from a view that isn't showing the page.
    if (CurrentViewMode() == ViewMode::PageEditing && mainView_) {
        // The page keeps its placement in the view for the next visit.
        const ViewTransform& transform = mainView_->Transform();
        PageViewState state;
        state.rotation = transform.Rotation();
        state.zoom = transform.Zoom();
        state.panX = transform.Pan().x;
        state.panY = transform.Pan().y;
        state.viewWidth = mainView_->ViewRect().Width();
        state.viewHeight = mainView_->ViewRect().Height();
        // The journal is marked only when the call reports true. The journal mutex is taken just
        // for the mark, after SetPageViewState has returned.
        if (journal->SetPageViewState(page, state)) {
            std::lock_guard lock(journal->Mutex());
            journal->MarkModified();
        }
        // Independent of the placement above: changed colours mark the journal even when the view
        // did not move. Here the mutex covers both the store and the mark.
        if (colorPalette_) {
            std::lock_guard lock(journal->Mutex());
            if (page->StoreColorsFromPalette(*colorPalette_)) {
                journal->MarkModified();
            }
        }
    }
}

void JournalViewer::ShowJournalsView() {
    const ViewMode previous = CurrentViewMode();
    if (previous == ViewMode::Journals) {
        return;
    }
    // The multi-step tool is committed before the busy test, so a tool that this can finish does
    // not block the switch. If a tool is still busy afterwards, the switch is dropped with the
    // mode unchanged.
    if (previous == ViewMode::PageEditing) {
        CommitBusyMultiStepTool();
    }
    if (IsToolBusy()) {
        return;
    }
    CommitToolAndSavePage();
    // Saving comes before this line and ApplyViewModeChange after it: the first needs the old mode
    // to be current, the second the new one.
    SetViewMode(ViewMode::Journals);
    ApplyViewModeChange(previous);
    ShowCoversOnNavigator();
    RequestRedraw();
}

void JournalViewer::ShowPagesView() {
    const ViewMode previous = CurrentViewMode();
    // Unlike the journals view, this one needs a live current journal; a missing page is allowed
    // and only skips the residency request below.
    if (previous == ViewMode::Pages || !session_.CurrentJournal() || !session_.CurrentJournal()->IsAlive()) {
        return;
    }
    if (previous == ViewMode::PageEditing) {
        CommitBusyMultiStepTool();
    }
    if (IsToolBusy()) {
        return;
    }
    // Done whatever mode is being left. ApplyViewModeChange closes these overlays only when page
    // editing is left.
    for (const auto& palette : Palettes()) {
        palette->CloseAttachedOverlays();
    }
    CommitToolAndSavePage();
    SetViewMode(ViewMode::Pages);
    ApplyViewModeChange(previous);
    if (session_.CurrentPage()) {
        session_.CurrentJournal()->RequestPageGPUResidency(session_.CurrentPage(),
                                                           hub_->Device().ImmediateContext());
    }
    ShowOpenBookOnNavigator();
    if (const auto controls = modes_.Overlays().pageTurningControls) {
        controls->Refresh();
    }
    RequestRedraw();
}

// ---- Page editing ----

void JournalViewer::EnterPageEditing() {
    const ViewMode previous = CurrentViewMode();
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (previous == ViewMode::PageEditing || !journal || !page || !journal->IsAlive()) {
        return;
    }
    // Filled in by FitsGPUBudget. A page can fit and still leave a positive excess: it is then
    // opened, with a warning about its layers. Without a layer stack fits stays false and the page
    // is refused.
    std::int32_t excess = 0;
    bool fits = false;
    {
        // Lock order is journal, then page. Both locks are released at the end of this block,
        // before PreparePageForEditing is called.
        std::lock_guard journalLock(journal->Mutex());
        std::lock_guard pageLock(page->Mutex());
        fits = page->GetLayerStack() && page->GetLayerStack()->FitsGPUBudget(excess);
    }
    if (!fits) {
        ThreadSafeReportJournalPageExceedsGPUResourcesFireForget();
        return;
    }
    journal->PreparePageForEditing(page, hub_->Device().ImmediateContext());
    bool prepared = false;
    {
        std::lock_guard journalLock(journal->Mutex());
        // A failed save is not a failed load: its pixels are in memory and the next save tries again.
        prepared = page->GetLayerStack() && page->GetLayerStack()->HasNoLoadErrors();
    }
    if (!prepared) {
        ThreadSafeReportJournalPageLoadingErrorsFireForget();
        return;
    }
    if (excess > 0) {
        ThreadSafeShowCurrentJournalPageHasTooManyLayersFireForget(excess);
    }
    // With no stored preference the devices keep the hand they are set to.
    if (const std::optional<bool> left = shell_->LeftHandedPreference()) {
        devices_.SetLeftHanded(*left);
    }
    // All refusals lie above this point, so a page that cannot be opened leaves the mode and the
    // saved state untouched.
    SaveJournalsBeforeEditing();
    SetViewMode(ViewMode::PageEditing);
    ApplyViewModeChange(previous);

    // The mask shape and the stencil start centred on the page, upright; the
    // stencil's centre is the origin of dial zooms and turns.
    const double centreX = static_cast<double>(page->Width()) * 0.5;
    const double centreY = static_cast<double>(page->Height()) * 0.5;
    PageModeParameters& modes = PageModes();
    // Starts from the page's stored parameters and replaces only angle and centre, so the other
    // stored settings carry over. The stencil below is treated the same way.
    FrisketParams frisket = journal->GetPageFrisketParams(page);
    frisket.angle = 0.0f;
    frisket.centreX = static_cast<float>(centreX);
    frisket.centreY = static_cast<float>(centreY);
    modes.SetFrisketParams(frisket, nullptr);
    CopyPagePapersAndColors(page);
    page->InvalidateRect({0.0, 0.0, static_cast<double>(page->Width()), static_cast<double>(page->Height())});
    StencilParams stencil = journal->GetPageStencilParams(page);
    stencil.Angle = 0.0f;
    stencil.CentreX = static_cast<float>(centreX);
    stencil.CentreY = static_cast<float>(centreY);
    session_.SetUserPlacedOrigin({centreX, centreY});
    modes.SetStencilParams(stencil, [this] { RefreshStencilOverlays(); });

    // A page that is not ready yet is still shown; the pending flag records that its loading has
    // to be looked at again, which CheckOpenedPageLoaded does.
    session_.SetPageCheckPending(!journal->WaitForPageReady(page, false));
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->SetJournalAndPage(journal, page);
            // The page where its saved view left it, the drawing aids laid out over it.
            view->ResetView();
            view->SetVisible(true);
        }
    }
    // The chrome a last Escape slid away comes back with the page.
    ShowChrome();
    CurrentToolDidChange();
    for (const auto& overlay : overlayLists_.Chrome()) {
        overlay->Refresh();
    }
    RequestRedraw();
}

void JournalViewer::CheckOpenedPageLoaded() {
    if (CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    // A page that is ready needs no further look. Past this test it is not ready, which means
    // either still loading or failed; the layer stack's load errors tell the two apart.
    if (!journal || !page || !journal->IsAlive() || journal->WaitForPageReady(page, false)) {
        return;
    }
    bool loaded = false;
    {
        std::lock_guard journalLock(journal->Mutex());
        loaded = page->GetLayerStack() && page->GetLayerStack()->HasNoLoadErrors();
    }
    if (loaded) {
        // Still loading.
        return;
    }
    // Cleared before the page is closed, since the outcome is now known and the check need not run
    // again for it.
    session_.SetPageCheckPending(false);
    platform::DebugOutput::Write(
        "tamborelle: the page opened for editing failed to load; it is closed again\n");
    ShowPagesView();
    ThreadSafeReportJournalPageLoadingErrorsFireForget();
}

}  // namespace tamborelle
