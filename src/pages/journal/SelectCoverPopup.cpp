/*
 * Shows the covers in a list, translates between cover numbers and list places, and passes a
 * clicked cover's title and image to the link. Refill replaces the whole view model and clears the
 * selection, so the methods that preselect a cover call it first and select afterwards. The
 * remembered journal is shared by LoadJournalCover, which renews it, and the journal cover
 * getters, which look one up when none is held.
 */
#include "pages/journal/SelectCoverPopup.h"

#include "pages/CloseHostPopup.h"

namespace tamborelle::pages {

using markup::HandlerKind;
using markup::ListState;

SelectCoverPopup::SelectCoverPopup(QObject* parent)
    : PageBase(QStringLiteral("SelectCoverPopup"), parent),
      viewModel_(std::make_unique<CoverDataViewModel>()) {
    Declare<markup::ContainerState>(kSelectCoverPopupBorder, QStringLiteral("SelectCoverPopupBorder"));
    Declare<ListState>(kCoverListView, QStringLiteral("CoverListView"), [this](ListState& list) {
        Hook(list, &ListState::itemClick, HandlerKind::Action,
             [this](int index) { CoverListView_ItemClick(index); });
    });
    CoverListView()->setModel(viewModel_->GetCoverDataCollection());
}

void SelectCoverPopup::Refill() {
    // The list lets go of the old collection before it goes.
    auto fresh = std::make_unique<CoverDataViewModel>();
    // The selection is cleared along with the change of list, so GetCover answers 0 until a caller
    // or a click selects again.
    CoverListView()->setModel(fresh->GetCoverDataCollection());
    CoverListView()->setSelectedIndex(-1);
    viewModel_ = std::move(fresh);
}

void SelectCoverPopup::OnLoaded() {
    Refill();
}

QUrl SelectCoverPopup::GetFirstCoverImage() const {
    const CoverDataModel* first = viewModel_ ? viewModel_->At(0) : nullptr;
    return first != nullptr ? first->Image() : QUrl();
}

QString SelectCoverPopup::GetFirstCoverTitle() const {
    const CoverDataModel* first = viewModel_ ? viewModel_->At(0) : nullptr;
    return first != nullptr ? first->Title() : QString();
}

void SelectCoverPopup::RememberCurrentJournal() {
    journal_ = link_ && link_->currentJournal ? link_->currentJournal() : nullptr;
}

// Stays with the journal remembered earlier even if another has become current since;
// LoadJournalCover switches it. Its facts are read anew, so a changed cover shows. Cover 5 gives
// place 4, and both 0 and 1 give place 0.
CoverDataModel* SelectCoverPopup::JournalCover() {
    if (!journal_) {
        RememberCurrentJournal();
    }
    if (!viewModel_) {
        return nullptr;
    }
    if (!journal_) {
        return viewModel_->At(0);
    }
    const std::int32_t cover = journal_->Facts().cover;
    if (cover < 0 || cover > static_cast<std::int32_t>(kCoverCount)) {
        return nullptr;
    }
    return viewModel_->At(cover == 0 ? 0 : static_cast<std::size_t>(cover - 1));
}

QUrl SelectCoverPopup::GetJournalCoverImage() {
    const CoverDataModel* cover = JournalCover();
    return cover != nullptr ? cover->Image() : QUrl();
}

QString SelectCoverPopup::GetJournalCoverTitle() {
    const CoverDataModel* cover = JournalCover();
    return cover != nullptr ? cover->Title() : QString();
}

quint32 SelectCoverPopup::GetCover() const {
    const int selected = CoverListView()->selectedIndex();
    return selected >= 0 ? static_cast<quint32>(selected + 1) : 0;
}

// Unlike JournalCover, which returns null for a number out of range, this falls back to place 0 so
// that a cover is selected. Cover 4 selects place 3.
void SelectCoverPopup::LoadJournalCover() {
    Refill();
    RememberCurrentJournal();
    int place = 0;
    if (journal_) {
        const std::int32_t cover = journal_->Facts().cover;
        if (cover >= 1 && cover <= static_cast<std::int32_t>(kCoverCount)) {
            place = cover - 1;
        }
    }
    CoverListView()->setSelectedIndex(place);
}

void SelectCoverPopup::ResetCovers() {
    Refill();
    CoverListView()->setSelectedIndex(0);
}

// Height comes first here, while setSize takes the width first.
void SelectCoverPopup::SetPopupSize(quint32 height, quint32 width) {
    SelectCoverPopupBorder()->setSize(static_cast<double>(width), static_cast<double>(height));
    CoverListView()->setSize(static_cast<double>(width), static_cast<double>(height));
}

void SelectCoverPopup::ClosePopup() {
    CloseHostPopup(*this);
}

void SelectCoverPopup::CoverListView_ItemClick(int index) {
    const CoverDataModel* cover =
        index >= 0 && viewModel_ ? viewModel_->At(static_cast<std::size_t>(index)) : nullptr;
    if (cover == nullptr) {
        return;
    }
    // Selected before the link is called, so GetCover already answers for the new pick during that
    // call.
    CoverListView()->setSelectedIndex(static_cast<int>(cover->Position()));
    // Image and title are copied out first: the call below runs the host's code, and a refill
    // there would destroy the model `cover` points to.
    const QUrl image = cover->Image();
    const QString title = cover->Title();
    if (link_ && link_->applySelectedCover) {
        link_->applySelectedCover(title, image);
    }
    ClosePopup();
}

}  // namespace tamborelle::pages
