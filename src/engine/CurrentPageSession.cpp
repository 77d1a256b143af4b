/*
 * Holds the current journal and page with the state tied to editing them. Replacing the journal
 * drops the page, so a page never outlives its journal here unless SetPage puts one in.
 */
#include "engine/CurrentPageSession.h"

#include "engine/PageModeParameters.h"
#include "journal/Journal.h"

namespace tamborelle {

std::shared_ptr<Journal> CurrentPageSession::SetJournal(std::shared_ptr<Journal> journal) {
    std::shared_ptr<Journal> old = std::move(journal_);
    journal_ = std::move(journal);
    page_.reset();
    return old;
}

void CurrentPageSession::Clear() {
    page_.reset();
    journal_.reset();
}

CurrentPageSession::Selection CurrentPageSession::CurrentSelection() const {
    std::lock_guard lock(selectionMutex_);
    return selection_;
}

void CurrentPageSession::SetSelection(const Selection& selection) {
    std::lock_guard lock(selectionMutex_);
    selection_ = selection;
}

// Needs a current journal. The journal is asked before the selection mutex is taken, so the lock
// covers just the copy.
void CurrentPageSession::ReadSelectionOf(const std::shared_ptr<TamborelleDocument>& page) {
    Selection selection;
    journal_->GetSelectionBounds(page, selection.hasSelection, selection.second, selection.bounds);
    SetSelection(selection);
}

PageModeParameters& CurrentPageSession::PageModes(
    const std::function<std::shared_ptr<PageModeParameters>()>& make) {
    // make must return an object, as the result is dereferenced.
    if (!pageModes_) {
        pageModes_ = make();
    }
    return *pageModes_;
}

// A first call with true makes all calls return false; a first call with false returns true once.
bool CurrentPageSession::TakePagePreparation(bool selectedThisPass) {
    if (!pagePrepareDecided_) {
        pagePrepareDecided_ = true;
        pagePrepared_ = selectedThisPass;
    }
    if (pagePrepared_) {
        return false;
    }
    pagePrepared_ = true;
    return true;
}

}  // namespace tamborelle
