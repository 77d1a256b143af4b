/*
 * Shows the current journal and lets the user rename it, ask for another cover and pick a paper.
 * The constructor declares the elements and hooks their events, and the handlers call out through
 * the link's callbacks. OnLoaded takes the journal and builds a fresh paper list, which
 * OnPaperClicked uses until OnUnloaded drops both.
 */
#include "pages/journal/InfoJournalPopup.h"

#include <algorithm>

#include "markup/Texts.h"
#include "pages/CloseHostPopup.h"
#include "pages/journal/JournalPageTexts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

InfoJournalPopup::InfoJournalPopup(QObject* parent) : PageBase(QStringLiteral("InfoJournalPopup"), parent) {
    // Typing renames the journal at once; the page's own fill does not.
    Declare<markup::TextBoxState>(
        kJournalNameTextBox, QStringLiteral("JournalNameTextBox"), [this](markup::TextBoxState& box) {
            // Hooks are made before SetLink can run, so the link and its callback are tested at
            // each event. The new text is not passed along; GetName gives it.
            Hook(box, &markup::TextBoxState::textChanged, HandlerKind::Value, [this](const QString&) {
                if (link_ && link_->commitJournalInfo) {
                    link_->commitJournalInfo();
                }
            });
        });
    Declare<markup::ImageState>(kCoverImage, QStringLiteral("CoverImage"));
    Declare<markup::TextState>(kCoverTitleTextBlock, QStringLiteral("CoverTitleTextBlock"));
    Declare<markup::ButtonState>(kChangeCoverButton, QStringLiteral("ChangeCoverButton"),
                                 [this](markup::ButtonState& b) {
                                     Hook(b, &markup::ButtonState::click, HandlerKind::Action, [this] {
                                         if (link_ && link_->showSelectCoverForJournalInfo) {
                                             link_->showSelectCoverForJournalInfo();
                                         }
                                     });
                                 })
        ->setContent(markup::Text("ChangeCover_Cpp"));
    Declare<markup::TextState>(kCanvasSizeTextBlock, QStringLiteral("CanvasSizeTextBlock"));
    Declare<markup::TextState>(kResolutionTextBlock, QStringLiteral("ResolutionTextBlock"));
    Declare<markup::ContainerState>(kCreatedRow, QStringLiteral("CreatedRow"));
    Declare<markup::TextState>(kCreatedTextBlock, QStringLiteral("CreatedTextBlock"));
    Declare<markup::ContainerState>(kModifiedRow, QStringLiteral("ModifiedRow"));
    Declare<markup::TextState>(kModifiedTextBlock, QStringLiteral("ModifiedTextBlock"));
    Declare<markup::ListState>(kPaperListView, QStringLiteral("PaperListView"),
                               [this](markup::ListState& list) {
                                   Hook(list, &markup::ListState::itemClick, HandlerKind::Action,
                                        [this](int index) { OnPaperClicked(index); });
                               })
        ->SetPolicy(markup::ProgrammaticSets::Quiet);
}

void InfoJournalPopup::SetCoverImage(const QUrl& image) {
    CoverImage()->setSource(image);
}

void InfoJournalPopup::SetCoverTitle(const QString& title) {
    CoverTitleTextBlock()->setText(title);
}

QString InfoJournalPopup::GetName() const {
    return JournalNameTextBox()->text();
}

void InfoJournalPopup::ClosePopup() {
    CloseHostPopup(*this);
}

void InfoJournalPopup::OnPaperClicked(int index) {
    // A negative index is refused before the cast, which would turn -1 into a huge size_t. After
    // closing, papers_ is null and no paper is found.
    const PaperTextureDataModel* item =
        index >= 0 && papers_ ? papers_->At(static_cast<std::size_t>(index)) : nullptr;
    if (item != nullptr && static_cast<std::size_t>(item->Position()) < papers_->PaperTextureData()->Size()) {
        // Selection follows the item's own position, not the clicked index.
        SelectPaperAt(static_cast<int>(item->Position()));
        // journal_ was obtained through link_, so testing it stands for the link as well, provided
        // the link is not cleared while the popup is open. Without a journal the selection still
        // moves but no paper is given out.
        if (journal_ && link_->givePaperToBlankPages) {
            link_->givePaperToBlankPages(item->PaperTextureGUID());
        }
    }
    // Sent after the paper has been handed out, and also when the click found no paper.
    if (link_ && link_->paperParamsChanged) {
        link_->paperParamsChanged();
    }
}

void InfoJournalPopup::SelectPaperAt(int position) {
    PaperListView()->setSelectedIndex(position);
}

void InfoJournalPopup::OnLoaded() {
    journal_ = link_ && link_->currentJournal ? link_->currentJournal() : nullptr;
    // The list lets go of the old papers before they go; without a selected
    // paper it is empty and nothing is selected.
    auto fresh = MakePaperTextureViewModel(link_ && link_->selectedPaper ? link_->selectedPaper() : nullptr);
    PaperListView()->setModel(fresh->PaperTextureData());
    papers_ = std::move(fresh);
    // An empty list selects -1, meaning none. Otherwise a negative current position falls back to
    // the first paper: with 5 papers, -1 selects 0 and 3 selects 3.
    SelectPaperAt(papers_->PaperTextureData()->Size() > 0 ? std::max(papers_->CurrentPosition(), 0) : -1);
    // The papers are shown even without a journal; the fields below are then not written.
    if (!journal_) {
        return;
    }
    const JournalFacts facts = journal_->Facts();
    JournalNameTextBox()->setText(QString::fromStdU16String(facts.name));
    CanvasSizeTextBlock()->setText(CanvasSizeName(facts.width, facts.height, facts.dpi));
    ResolutionTextBlock()->setText(QString::number(facts.dpi));
    ShowTimeRow(*CreatedTextBlock(), *CreatedRow(), facts.created);
    ShowTimeRow(*ModifiedTextBlock(), *ModifiedRow(), facts.modified);
}

void InfoJournalPopup::OnUnloaded() {
    // The list must drop its model first, because that model belongs to papers_ and goes away with
    // it.
    PaperListView()->setModel(nullptr);
    papers_.reset();
    journal_.reset();
}

}  // namespace tamborelle::pages
