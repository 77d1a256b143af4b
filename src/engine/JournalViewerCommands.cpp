// The journal viewer's commands on the current page (undo and redo, their
// queries, filling the current layer, choosing and adding layers), its import
// entry points and the saves it starts on its own.
#include "core/color/ColorPalette.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Task.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Open, loaded, and neither saving, exporting nor importing.
bool JournalIdle(const Journal& journal) {
    // AskUndo calls this with the journal's mutex held, so the four reads describe one moment.
    return journal.IsAlive() && journal.ImportState() == 0 && journal.ExportState() == 0 &&
           journal.SavingFlag() == 0;
}

// Lets the three public queries share one path of locks and checks in AskUndo and differ only in
// the last question put to the undo supervisor.
enum class UndoQuery { CanUndo, CanRedo, HasHistory };

// Answers false whenever the question can't be put right now: no journal or page, a journal in the
// middle of a save, export or import, a busy page, or no supervisor. It doesn't wait for a busy
// page, unlike GetUndoRedoCounts, so false can mean "not now" as well as "nothing to undo".
bool AskUndo(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
             UndoQuery query) {
    if (!journal || !page) {
        return false;
    }
    // The journal's mutex comes before the page's here and in the other methods that take both;
    // taking them the other way round could deadlock against those.
    std::lock_guard journalLock(journal->Mutex());
    if (!JournalIdle(*journal) || page->IsBusy()) {
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    const std::shared_ptr<UndoSupervisor>& undo = page->GetUndoSupervisor();
    if (!undo) {
        return false;
    }
    switch (query) {
        case UndoQuery::CanUndo:
            return undo->CanUndo();
        case UndoQuery::CanRedo:
            return undo->CanRedo();
        case UndoQuery::HasHistory:
            // The count includes records already undone (GetUndoRedoCounts subtracts them), so a
            // page with everything undone still has a history.
            return undo->RecordCount() > 0;
    }
    // Each enumerator returns inside the switch; this only closes the path for a value outside the
    // enum.
    return false;
}

}  // namespace

// ---- Undo and redo ----

bool JournalViewer::CanUndo() {
    return AskUndo(session_.CurrentJournal(), session_.CurrentPage(), UndoQuery::CanUndo);
}

bool JournalViewer::CanRedo() {
    return AskUndo(session_.CurrentJournal(), session_.CurrentPage(), UndoQuery::CanRedo);
}

bool JournalViewer::HasUndoHistory() {
    return AskUndo(session_.CurrentJournal(), session_.CurrentPage(), UndoQuery::HasHistory);
}

// The two outputs are written only when the result is true; on false they keep whatever the caller
// put there, so the result must be checked first.
bool JournalViewer::GetUndoRedoCounts(std::uint32_t& undoable, std::uint32_t& redoable) {
    if (!session_.CurrentJournal() || !session_.CurrentPage()) {
        return false;
    }
    std::lock_guard journalLock(session_.CurrentJournal()->Mutex());
    // A true result from the wait counts as a refusal, here as in ReplayUndoStep and SelectLayer.
    // It is asked before the page's mutex is taken.
    if (!session_.CurrentJournal()->IsAlive() ||
        session_.CurrentJournal()->WaitWhilePageBusy(session_.CurrentPage())) {
        return false;
    }
    std::lock_guard pageLock(session_.CurrentPage()->Mutex());
    const std::shared_ptr<UndoSupervisor>& undo = session_.CurrentPage()->GetUndoSupervisor();
    if (!undo) {
        return false;
    }
    const std::uint64_t count = undo->RecordCount();
    const std::uint64_t undone = undo->UndoneCount();
    // The subtraction is unsigned, so the undone count is capped first: 5 records with 2 undone
    // give 3 undoable, and an undone count above 5 would give 0 rather than wrap to a huge number.
    undoable = static_cast<std::uint32_t>(count - std::min(undone, count));
    redoable = static_cast<std::uint32_t>(undone);
    return true;
}

void JournalViewer::Undo() {
    if (!session_.CurrentJournal() || !session_.CurrentPage() || IsToolBusy()) {
        return;
    }
    // Ends the tool's work and, if the transform tool is current, goes back to the last paint
    // tool. The GPU mutex it takes is released on return, before ReplayUndoStep takes its own
    // locks.
    CancelToolLeavingTransform();
    ReplayUndoStep(false);
}

void JournalViewer::Redo() {
    if (!session_.CurrentJournal() || !session_.CurrentPage() || IsToolBusy()) {
        return;
    }
    // Redo abandons the tool's work instead of calling Cancel(true) as Undo does, and leaves the
    // same tool selected.
    if (const auto tool = tools_->GetCurrentTool()) {
        tool->Abandon();
    }
    ReplayUndoStep(true);
}

// The shared body of Undo and Redo. Both have checked that there is a current journal and page,
// which this relies on when it dereferences them. The local shared pointers keep the same pair
// alive for the whole step, even if the session moves to another page.
void JournalViewer::ReplayUndoStep(bool redo) {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    {
        // The GPU mutex and the journal lock together, then the page lock.
        Journal::EditLock locks(*journal);
        if (journal->IsAlive() && !journal->WaitWhilePageBusy(page) && page->IsReadyForEditing()) {
            bool replayed = false;
            {
                std::lock_guard pageLock(page->Mutex());
                if (page->GetUndoSupervisor()) {
                    // The step is replayed through the immediate context, which is why the GPU
                    // mutex is held along with the journal and page locks.
                    replayed = redo ? page->GetUndoSupervisor()->Redo(hub_->Device().ImmediateContext())
                                    : page->GetUndoSupervisor()->Undo(hub_->Device().ImmediateContext());
                    if (replayed) {
                        page->IncrementStatisticsCounter(redo ? EditStatistics::kRedoCounter
                                                              : EditStatistics::kUndoCounter);
                    }
                    // Runs whether or not a step was replayed; only the statistics counter above
                    // depends on a real replay.
                    if (page->GetLayerStack()) {
                        page->GetLayerStack()->NotifySelectionChanged();
                    }
                    RequestRedraw();
                }
            }
            // The journal's save state has its own lock, taken outside the page's.
            if (page->GetUndoSupervisor()) {
                // Done whenever the page has a supervisor, even if there was nothing to replay;
                // MarkModified below needs a step that was really replayed.
                journal->MarkChanged();
            }
            if (replayed) {
                journal->MarkModified();
            }
        }
    }
    // The locks were released with the block above, so an overlay that asks CanUndo or CanRedo
    // while refreshing can take them itself. This part also runs when the step was refused.
    UpdatePaletteIconStates();
    for (const auto& overlay : overlayLists_.Chrome()) {
        overlay->Refresh();
    }
    NotifyOverlays(&ViewOverlay::LayersDidChange, true);
}

// Takes the journal's mutex itself, and only after the icons are updated. The fill and clear
// commands call it once their change is made, without holding that mutex.
void JournalViewer::MarkCurrentJournalModified() {
    UpdatePaletteIconStates();
    if (session_.CurrentJournal()) {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        session_.CurrentJournal()->MarkModified();
    }
}

void JournalViewer::UpdatePaletteIconStates() {
    // The undo and redo icons live in the chrome overlays; each is told.
    for (const auto& overlay : overlayLists_.Chrome()) {
        overlay->Refresh();
    }
    // Overlays beyond the chrome list hear of the change through this notification, and the first
    // dial menu, which may be absent, is told separately.
    NotifyOverlays(&ViewOverlay::IconStatesDidChange, true);
    if (const auto& dial = frames_.DialMenus()[0]) {
        dial->OnIconStatesChanged();
    }
}

void JournalViewer::NotifyOverlaysOfLayerChange() {
    NotifyOverlays(&ViewOverlay::LayersDidChange, false);
}

// More than a query: a page that isn't ready is sent for preparation and the answer is still
// false, so a caller has to ask again later. The first true answer after palettesNeedRefresh_ was
// set also refreshes the palettes.
bool JournalViewer::IsCurrentPageEditable() {
    // Until the start-up loads have settled the painting shaders, papers, tips
    // or presets an edit would use may be missing: no edit rather than a wrong one.
    if (!session_.CurrentPage() || !session_.CurrentJournal() || !StartupResourcesSettled()) {
        return false;
    }
    // The answer is carried out of the locked block so that preparing the page and refreshing the
    // overlays happen without this lock held.
    bool editable = false;
    {
        std::lock_guard lock(session_.CurrentJournal()->Mutex());
        editable = session_.CurrentJournal()->ImportState() == 0 &&
                   session_.CurrentJournal()->ExportState() == 0 &&
                   session_.CurrentPage()->IsReadyForEditing();
    }
    if (!editable) {
        // Preparation is for a page that is merely not ready; while its journal is importing or
        // exporting it is left alone.
        if (session_.CurrentJournal()->ImportState() == 0 && session_.CurrentJournal()->ExportState() == 0) {
            session_.CurrentJournal()->PreparePageForEditing(session_.CurrentPage(),
                                                             hub_->Device().ImmediateContext());
        }
        return false;
    }
    // The flag is cleared after the refresh, so this runs once per request and not at each edit.
    if (palettesNeedRefresh_) {
        for (const auto& overlay : overlayLists_.Chrome()) {
            overlay->Refresh();
        }
        UpdatePaletteIconStates();
        palettesNeedRefresh_ = false;
    }
    return true;
}

// Looks the two tools up by position, so the answer doesn't depend on which tool is current. The
// saves use it to hold back, and CommitBusyMultiStepTool to decide whether there is anything to
// end.
bool JournalViewer::TransformOrPolyLassoPending() const {
    const auto transform = tools_->ToolAt(ToolPosition::kTransform);
    const auto polyLasso = tools_->ToolAt(ToolPosition::kPolyLasso);
    return (transform && transform->HasPendingWork()) || (polyLasso && polyLasso->HasPendingWork());
}

bool JournalViewer::IsToolBusy() const {
    // The qualified name reaches the free function; inside the class a bare GPUCapable would find
    // the member. Without a capable GPU no tool counts as busy.
    if (!tamborelle::GPUCapable(*hub_)) {
        return false;
    }
    if (tools_->IsNavigationToolInUse() || tools_->IsEditingToolInUse() || tools_->PresetImportInProgress()) {
        return true;
    }
    // The dropper is asked separately, since its interaction is tested on the tool itself and not
    // through the broker's in-use queries.
    const auto dropper = tools_->GetToolOfType(ToolType::Dropper);
    return dropper && dropper->IsInteracting();
}

void JournalViewer::FillCurrentLayerWithCurrentColor() {
    // With no current colour nothing is filled, and only the redraw is requested.
    if (const auto color = CurrentColor()) {
        FillCurrentLayer(*color, 1.0f);
    }
    RequestRedraw();
}

// The colour goes in at the given opacity; ClearCurrentLayer makes the same journal call with
// opacity 0.
void JournalViewer::FillCurrentLayer(const TRGBColor& color, float opacity) {
    if (!session_.CurrentJournal() || !session_.CurrentPage() || !IsCurrentPageEditable()) {
        return;
    }
    // Comes after the editable check, so a refused fill leaves a pending transform or lasso as it
    // was, and before the fill, so that pending work is settled first.
    CommitBusyMultiStepTool();
    session_.CurrentJournal()->FillCurrentLayer(color, opacity, session_.CurrentPage(),
                                                PreserveTransparency(), hub_->Device().ImmediateContext());
    MarkCurrentJournalModified();
    RequestRedraw();
}

void JournalViewer::CommitBusyMultiStepTool() {
    if (TransformOrPolyLassoPending()) {
        CancelToolLeavingTransform();
    }
}

// Takes the GPU mutex, so it has to run before any journal or page lock: ReplayUndoStep takes the
// GPU mutex ahead of the page's, and the callers here all call this before locking.
void JournalViewer::CancelToolLeavingTransform() {
    std::lock_guard gpu(hub_->Device().GPUMutex());
    if (const auto tool = tools_->GetCurrentTool()) {
        tool->Cancel(true);
    }
    // Read after the cancel, so a tool switch made by the cancel itself is respected.
    if (tools_->CurrentPosition() == ToolPosition::kTransform) {
        tools_->SetCurrentTool(tools_->LastPaintTool(), true, true);
    }
}

void JournalViewer::SelectLayer(const std::shared_ptr<Journal>& journal,
                                const std::shared_ptr<TamborelleDocument>& page, std::uint64_t layerId) {
    CommitBusyMultiStepTool();
    if (!journal || !page) {
        return;
    }
    {
        std::lock_guard journalLock(journal->Mutex());
        // The wait happens under the journal's lock but before the page's.
        if (journal->WaitWhilePageBusy(page) || !page->IsReadyForEditing()) {
            return;
        }
        {
            std::lock_guard pageLock(page->Mutex());
            // Busy states are checked again now that the page is locked, because the stack must
            // not change hands in the middle of other work.
            if (!page->GetLayerStack() || page->GetLayerStack()->IsBusy() || page->IsBusy()) {
                return;
            }
            // The selection is itself an undoable step, stamped with the journal's clock in whole
            // seconds.
            page->GetLayerStack()->SetCurrentLayer_CaptureUndo(
                static_cast<std::int64_t>(layerId), page->GetUndoSupervisor(),
                static_cast<std::uint64_t>(journal->Clock().unixSeconds()));
        }
        // The page's lock is already released and the journal's still held, the same nesting as in
        // ReplayUndoStep.
        journal->MarkModified();
    }
    // The layers above the new current one decide what the x-ray view sees
    // through (its icon is in the view-filters palette, beside the chrome).
    NotifyOverlays(&ViewOverlay::LayersDidChange, false);
}

// The two unnamed flags have no effect, and the position handed on starts at 0. Only the journal
// is checked for null here; the page goes to AddLayer as given.
bool JournalViewer::AddNamedLayer(const std::shared_ptr<Journal>& journal,
                                  const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerId,
                                  const std::u16string& name, bool, bool) {
    CommitBusyMultiStepTool();
    if (!journal) {
        return false;
    }
    std::uint64_t position = 0;
    return journal->AddLayer(page, layerId, name, position, nullptr, hub_->Device().ImmediateContext());
}

// ---- Imports ----

bool JournalViewer::IsReadyForImports() const {
    // All three must hold: no journals still pending, a first frame drawn, and the start-up
    // resources settled.
    return journalsPending_.load() == 0 && frames_.FirstFrameDrawn() && StartupResourcesSettled();
}

void JournalViewer::AddDeferredImport(platform::StorageFile item, bool flag) {
    imports_.AddArchive(std::move(item), flag);
}

// ---- Saves ----

void JournalViewer::SaveJournalsBeforeEditing() {
    // Background saves stay out of the way of loading, of a tool in use and of an open transform
    // or lasso. A refused call does nothing and isn't queued for later.
    if (!GPUCapable() || journalsPending_.load() != 0 || !frames_.FirstFrameDrawn() || IsToolBusy() ||
        TransformOrPolyLassoPending()) {
        return;
    }
    for (std::size_t i = 0, n = journals_->CountJournals(); i < n; ++i) {
        const std::shared_ptr<Journal> journal = journals_->GetJournalAt(i);
        if (!journal || HasPendingPageWork(journal)) {
            continue;
        }
        // The current journal gets a full save, the others an auto-save flagged as not current.
        if (journal == session_.CurrentJournal()) {
            journal->SaveFireForget(hub_->Device().ImmediateContext());
        } else {
            journal->AutoSaveFireForget(false, static_cast<std::int32_t>(ViewMode::PageEditing),
                                        hub_->Device().ImmediateContext());
        }
    }
}

void JournalViewer::AutoSaveJournals() {
    if (!GPUCapable() || journalsPending_.load() != 0 || !frames_.FirstFrameDrawn() || IsToolBusy() ||
        TransformOrPolyLassoPending() || shell_->IsLayersEditorPopupOpen()) {
        return;
    }
    const auto mode = static_cast<std::int32_t>(CurrentViewMode());
    for (std::size_t i = 0, n = journals_->CountJournals(); i < n; ++i) {
        const std::shared_ptr<Journal> journal = journals_->GetJournalAt(i);
        if (!journal) {
            continue;
        }
        const bool isCurrent = journal == session_.CurrentJournal();
        // Only the current journal in page editing has to pass the tests below; any other journal
        // is handed to the auto-save on each call.
        if (isCurrent && CurrentViewMode() == ViewMode::PageEditing) {
            // The comparison includes equality: idle time exactly at the limit still waits, and
            // activity stamped meanwhile starts the count again.
            if (HasPendingPageWork(journal) ||
                hub_->Clock().NowSeconds() - lastActivity_ <= kAutoSaveIdleSeconds ||
                !journal->IsAutoSaveDue()) {
                continue;
            }
        }
        // Nothing waits for the result, so a failure isn't seen here; SaveAllJournals is the path
        // that reports failures.
        journal->AutoSaveFireForget(isCurrent, mode, hub_->Device().ImmediateContext());
    }
}

void JournalViewer::ReleasePagesLeftBehind() {
    // The same gates as the saves except for a pending transform or lasso, which doesn't hold this
    // back.
    if (!GPUCapable() || journalsPending_.load() != 0 || !frames_.FirstFrameDrawn() || IsToolBusy()) {
        return;
    }
    for (std::size_t i = 0, n = journals_->CountJournals(); i < n; ++i) {
        if (const std::shared_ptr<Journal> journal = journals_->GetJournalAt(i)) {
            journal->ReleasePagesLeftBehind(journal == session_.CurrentJournal(),
                                            hub_->Device().ImmediateContext());
        }
    }
}

// Blocks until the saves are done and returns true only if none failed. The failures list is
// optional; lines are appended to it and earlier contents are kept.
bool JournalViewer::SaveAllJournals(std::vector<std::u16string>* failures) {
    // A transform or polygon lasso still open is ended first (the transform
    // commits as one undo step), so the page is saved as it shows, with
    // nothing left afloat.
    if (GPUCapable()) {
        CommitBusyMultiStepTool();
    }
    // Every page of a journal, the current one with them, is saved below in
    // one transaction of its folder: a page saved on its own here first would
    // commit its files apart from the others'.
    StoreCurrentPageViewState();
    // This local list keeps the journals alive and in a fixed order, so index i means the same
    // journal in failedBefore and in the loop after the save.
    std::vector<std::shared_ptr<Journal>> journals = journals_->Journals();
    if (journals.empty()) {
        return true;
    }
    // A journal's count of failed saves in a row starts again at a success:
    // compared journal by journal, one whose earlier saves failed and whose
    // save now succeeded is saved, one whose count grew failed again.
    std::vector<std::int32_t> failedBefore;
    failedBefore.reserve(journals.size());
    for (const auto& journal : journals) {
        failedBefore.push_back(journal->FailedSaves());
    }
    // Waiting here is what makes the comparison below valid: the failure counts are read only once
    // the saves have ended.
    platform::SyncWait(Journal::SaveAllJournalsAsync(journals, hub_->Device().ImmediateContext()));
    bool failed = false;
    for (std::size_t i = 0; i < journals.size(); ++i) {
        // With 2 failures before, a success resets the count to 0 and 0 > 2 is false, while
        // another failure makes it 3 and 3 > 2 is true. The second test catches a live journal
        // that is still unsaved though its count didn't grow.
        const bool failedNow = journals[i]->FailedSaves() > failedBefore[i] ||
                               (journals[i]->IsAlive() && !journals[i]->IsSaved());
        if (failedNow && failures != nullptr) {
            const std::u16string line = journals[i]->LastSaveFailure();
            // A journal that recorded no reason still gets a line, built from its name.
            failures->push_back(line.empty() ? u"\"" + journals[i]->Name() + u"\" could not be saved" : line);
        }
        // The loop goes on after a failure, so each failed journal gets its own line.
        failed = failed || failedNow;
    }
    return !failed;
}

}  // namespace tamborelle
