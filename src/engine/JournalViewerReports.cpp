// The reports of a journal or page that did not load as stored, or of a page
// too large for the GPU: asked from any thread, shown by the shell on the
// interface thread (a call from elsewhere is posted there at high priority).
#include "engine/JournalViewer.h"
#include "engine/JournalViewerPost.h"
#include "journal/Journal.h"

namespace tamborelle {

void JournalViewer::ThreadSafeReportJournalPageExceedsGPUResourcesFireForget() {
    if (!OnInterfaceThread()) {
        PostToInterface(
            [](JournalViewer& viewer) { viewer.ThreadSafeReportJournalPageExceedsGPUResourcesFireForget(); });
        return;
    }
    shell_->ReportPageExceedsGPUResources();
}

void JournalViewer::ThreadSafeReportJournalPageLoadingErrorsFireForget() {
    if (!OnInterfaceThread()) {
        PostToInterface(
            [](JournalViewer& viewer) { viewer.ThreadSafeReportJournalPageLoadingErrorsFireForget(); });
        return;
    }
    shell_->ReportPageLoadingErrors();
}

void JournalViewer::ThreadSafeShowCurrentJournalPageHasTooManyLayersFireForget(std::int32_t excess) {
    if (!OnInterfaceThread()) {
        PostToInterface([excess](JournalViewer& viewer) {
            viewer.ThreadSafeShowCurrentJournalPageHasTooManyLayersFireForget(excess);
        });
        return;
    }
    shell_->ShowTooManyLayersWarning(excess);
}

bool JournalViewer::RepairCurrentPageAndEdit() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    if (journal) {
        journal->RepairPage(session_.CurrentPage());
    }
    EnterPageEditing();
    return CurrentViewMode() == ViewMode::PageEditing;
}

}  // namespace tamborelle
