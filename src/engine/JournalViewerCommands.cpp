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
    return journal.IsAlive() && journal.ImportState() == 0 && journal.ExportState() == 0 &&
           journal.SavingFlag() == 0;
}

enum class UndoQuery { CanUndo, CanRedo, HasHistory };

bool AskUndo(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
             UndoQuery query) {
    if (!journal || !page) {
        return false;
    }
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
            return undo->RecordCount() > 0;
    }
    return false;
}

}  // namespace

// ---- Undo and redo ----

bool JournalViewer::CanUndo() {
    return AskUndo(currentJournal_, currentPage_, UndoQuery::CanUndo);
}

bool JournalViewer::CanRedo() {
    return AskUndo(currentJournal_, currentPage_, UndoQuery::CanRedo);
}

bool JournalViewer::HasUndoHistory() {
    return AskUndo(currentJournal_, currentPage_, UndoQuery::HasHistory);
}

bool JournalViewer::GetUndoRedoCounts(std::uint32_t& undoable, std::uint32_t& redoable) {
    if (!currentJournal_ || !currentPage_) {
        return false;
    }
    std::lock_guard journalLock(currentJournal_->Mutex());
    if (!currentJournal_->IsAlive() || currentJournal_->WaitWhilePageBusy(currentPage_)) {
        return false;
    }
    std::lock_guard pageLock(currentPage_->Mutex());
    const std::shared_ptr<UndoSupervisor>& undo = currentPage_->GetUndoSupervisor();
    if (!undo) {
        return false;
    }
    const std::uint64_t count = undo->RecordCount();
    const std::uint64_t undone = undo->UndoneCount();
    undoable = static_cast<std::uint32_t>(count - std::min(undone, count));
    redoable = static_cast<std::uint32_t>(undone);
    return true;
}

void JournalViewer::Undo() {
    if (!currentJournal_ || !currentPage_ || IsToolBusy()) {
        return;
    }
    CancelToolLeavingTransform();
    ReplayUndoStep(false);
}

void JournalViewer::Redo() {
    if (!currentJournal_ || !currentPage_ || IsToolBusy()) {
        return;
    }
    if (const auto tool = tools_->GetCurrentTool()) {
        tool->Abandon();
    }
    ReplayUndoStep(true);
}

void JournalViewer::ReplayUndoStep(bool redo) {
    const std::shared_ptr<Journal> journal = currentJournal_;
    const std::shared_ptr<TamborelleDocument> page = currentPage_;
    {
        // The GPU mutex and the journal lock together, then the page lock.
        Journal::EditLock locks(*journal);
        if (journal->IsAlive() && !journal->WaitWhilePageBusy(page) && page->IsReadyForEditing()) {
            bool replayed = false;
            {
                std::lock_guard pageLock(page->Mutex());
                if (page->GetUndoSupervisor()) {
                    replayed = redo ? page->GetUndoSupervisor()->Redo(hub_->Device().ImmediateContext())
                                    : page->GetUndoSupervisor()->Undo(hub_->Device().ImmediateContext());
                    if (replayed) {
                        page->IncrementStatisticsCounter(redo ? EditStatistics::kRedoCounter
                                                              : EditStatistics::kUndoCounter);
                    }
                    if (page->GetLayerStack()) {
                        page->GetLayerStack()->NotifySelectionChanged();
                    }
                    RequestRedraw();
                }
            }
            // The journal's save state has its own lock, taken outside the page's.
            if (page->GetUndoSupervisor()) {
                journal->MarkChanged();
            }
            if (replayed) {
                journal->MarkModified();
            }
        }
    }
    UpdatePaletteIconStates();
    for (const auto& overlay : chromeOverlays_) {
        overlay->Refresh();
    }
}

void JournalViewer::MarkCurrentJournalModified() {
    UpdatePaletteIconStates();
    if (currentJournal_) {
        std::lock_guard lock(currentJournal_->Mutex());
        currentJournal_->MarkModified();
    }
}

void JournalViewer::UpdatePaletteIconStates() {
    // The undo and redo icons live in the chrome overlays; each is told.
    for (const auto& overlay : chromeOverlays_) {
        overlay->Refresh();
    }
}

bool JournalViewer::IsCurrentPageEditable() {
    // Until the start-up loads have settled the painting shaders, papers, tips
    // or presets an edit would use may be missing: no edit rather than a wrong one.
    if (!currentPage_ || !currentJournal_ || !StartupResourcesSettled()) {
        return false;
    }
    bool editable = false;
    {
        std::lock_guard lock(currentJournal_->Mutex());
        editable = currentJournal_->ImportState() == 0 && currentJournal_->ExportState() == 0 &&
                   currentPage_->IsReadyForEditing();
    }
    if (!editable) {
        if (currentJournal_->ImportState() == 0 && currentJournal_->ExportState() == 0) {
            currentJournal_->PreparePageForEditing(currentPage_, hub_->Device().ImmediateContext());
        }
        return false;
    }
    if (palettesNeedRefresh_) {
        for (const auto& overlay : chromeOverlays_) {
            overlay->Refresh();
        }
        UpdatePaletteIconStates();
        palettesNeedRefresh_ = false;
    }
    return true;
}

bool JournalViewer::TransformOrPolyLassoPending() const {
    const auto transform = tools_->ToolAt(ToolPosition::kTransform);
    const auto polyLasso = tools_->ToolAt(ToolPosition::kPolyLasso);
    return (transform && transform->HasPendingWork()) || (polyLasso && polyLasso->HasPendingWork());
}

bool JournalViewer::IsToolBusy() const {
    if (!tamborelle::GPUCapable(*hub_)) {
        return false;
    }
    if (tools_->IsNavigationToolInUse() || tools_->IsEditingToolInUse() || tools_->PresetImportInProgress()) {
        return true;
    }
    const auto dropper = tools_->GetToolOfType(ToolType::Dropper);
    return dropper && dropper->IsInteracting();
}

void JournalViewer::FillCurrentLayerWithCurrentColor() {
    if (const auto color = CurrentColor()) {
        FillCurrentLayer(*color, 1.0f);
    }
    RequestRedraw();
}

void JournalViewer::FillCurrentLayer(const TRGBColor& color, float opacity) {
    if (!currentJournal_ || !currentPage_ || !IsCurrentPageEditable()) {
        return;
    }
    CommitBusyMultiStepTool();
    currentJournal_->FillCurrentLayer(color, opacity, currentPage_, hub_->Device().ImmediateContext());
    MarkCurrentJournalModified();
    RequestRedraw();
}

void JournalViewer::CommitBusyMultiStepTool() {
    if (TransformOrPolyLassoPending()) {
        CancelToolLeavingTransform();
    }
}

void JournalViewer::CancelToolLeavingTransform() {
    std::lock_guard gpu(hub_->Device().GPUMutex());
    if (const auto tool = tools_->GetCurrentTool()) {
        tool->Cancel(true);
    }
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
    std::lock_guard journalLock(journal->Mutex());
    if (journal->WaitWhilePageBusy(page) || !page->IsReadyForEditing()) {
        return;
    }
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack() || page->GetLayerStack()->IsBusy() || page->IsBusy()) {
            return;
        }
        page->GetLayerStack()->SetCurrentLayer_CaptureUndo(
            static_cast<std::int64_t>(layerId), page->GetUndoSupervisor(),
            static_cast<std::uint64_t>(journal->Clock().unixSeconds()));
    }
    journal->MarkModified();
}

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
    return journalsPending_.load() == 0 && firstFrameDrawn_.load() && StartupResourcesSettled();
}

void JournalViewer::AddDeferredImport(platform::StorageFile item, bool flag) {
    imports_.AddArchive(std::move(item), flag);
}

// ---- Saves ----

void JournalViewer::SaveJournalsBeforeEditing() {
    if (!GPUCapable() || journalsPending_.load() != 0 || !firstFrameDrawn_.load() || IsToolBusy() ||
        TransformOrPolyLassoPending()) {
        return;
    }
    for (std::size_t i = 0, n = journals_->CountJournals(); i < n; ++i) {
        const std::shared_ptr<Journal> journal = journals_->GetJournalAt(i);
        if (!journal || HasPendingPageWork(journal)) {
            continue;
        }
        if (journal == currentJournal_) {
            journal->SaveFireForget(hub_->Device().ImmediateContext());
        } else {
            journal->AutoSaveFireForget(false, static_cast<std::int32_t>(ViewMode::PageEditing),
                                        hub_->Device().ImmediateContext());
        }
    }
}

void JournalViewer::AutoSaveJournals() {
    if (!GPUCapable() || journalsPending_.load() != 0 || !firstFrameDrawn_.load() || IsToolBusy() ||
        TransformOrPolyLassoPending() || shell_->LayersPageOpen()) {
        return;
    }
    const auto mode = static_cast<std::int32_t>(CurrentViewMode());
    for (std::size_t i = 0, n = journals_->CountJournals(); i < n; ++i) {
        const std::shared_ptr<Journal> journal = journals_->GetJournalAt(i);
        if (!journal) {
            continue;
        }
        const bool isCurrent = journal == currentJournal_;
        if (isCurrent && CurrentViewMode() == ViewMode::PageEditing) {
            if (HasPendingPageWork(journal) ||
                hub_->Clock().NowSeconds() - lastActivity_ <= kAutoSaveIdleSeconds ||
                !journal->IsAutoSaveDue()) {
                continue;
            }
        }
        journal->AutoSaveFireForget(isCurrent, mode, hub_->Device().ImmediateContext());
    }
}

bool JournalViewer::SaveAllJournals() {
    // Every page of a journal, the current one with them, is saved below in
    // one transaction of its folder: a page saved on its own here first would
    // commit its files apart from the others'.
    StoreCurrentPageViewState();
    std::vector<std::shared_ptr<Journal>> journals = journals_->Journals();
    if (journals.empty()) {
        return true;
    }
    std::uint64_t failedBefore = 0;
    for (const auto& journal : journals) {
        failedBefore += static_cast<std::uint64_t>(journal->FailedSaves());
    }
    platform::SyncWait(Journal::SaveAllJournalsAsync(journals, hub_->Device().ImmediateContext()));
    std::uint64_t failedAfter = 0;
    bool unsaved = false;
    for (const auto& journal : journals) {
        failedAfter += static_cast<std::uint64_t>(journal->FailedSaves());
        unsaved = unsaved || (journal->IsAlive() && !journal->IsSaved());
    }
    return failedAfter == failedBefore && !unsaved;
}

}  // namespace tamborelle
