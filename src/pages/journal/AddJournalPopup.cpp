/*
 * Runs the new-journal form: it fills the size list, holds the proposed name and hands the result
 * to the link. The combo box shows only the sizes within the page limit, so its item numbers
 * differ from the size indexes, and offered_ translates between them. SetMaximumPageSize rebuilds
 * both together, and the size methods all go through offered_. Create reads the form, calls the
 * link and closes the popup.
 */
#include "pages/journal/AddJournalPopup.h"

#include <QStringList>
#include <algorithm>

#include "markup/Texts.h"
#include "pages/CloseHostPopup.h"
#include "pages/journal/JournalPageTexts.h"

namespace tamborelle::pages {

using markup::ButtonState;
using markup::HandlerKind;

AddJournalPopup::AddJournalPopup(QObject* parent) : PageBase(QStringLiteral("AddJournalPopup"), parent) {
    Declare<markup::TextBoxState>(kJournalNameTextBox, QStringLiteral("JournalNameTextBox"));
    Declare<markup::ComboBoxState>(kJournalSizeComboBox, QStringLiteral("JournalSizeComboBox"));
    Declare<markup::ImageState>(kCoverImage, QStringLiteral("CoverImage"));
    Declare<markup::TextState>(kCoverTitleText, QStringLiteral("CoverTitleText"));
    Declare<ButtonState>(kCreateJournalButton, QStringLiteral("CreateJournalButton"), [this](ButtonState& b) {
        Hook(b, &ButtonState::click, HandlerKind::Action, [this] { CreateJournalButton_Click(); });
    })->setContent(markup::Text("CreateJournal_Cpp"));
    Declare<ButtonState>(kCancelButton, QStringLiteral("CancelButton"), [this](ButtonState& b) {
        Hook(b, &ButtonState::click, HandlerKind::Action, [this] { ClosePopup(); });
    })->setContent(markup::Text("Cancel_Cpp"));
    Declare<ButtonState>(kSelectCoverButton, QStringLiteral("SelectCoverButton"), [this](ButtonState& b) {
        Hook(b, &ButtonState::click, HandlerKind::Action, [this] {
            if (link_ && link_->showSelectCoverForNewJournal) {
                link_->showSelectCoverForNewJournal();
            }
        });
    })->setContent(markup::Text("ChangeCover_Cpp"));
    // Needs the combo box declared above. Until the real limit is given, only sizes with threshold
    // 0 are offered.
    SetMaximumPageSize(0);
}

void AddJournalPopup::SetMaximumPageSize(int limit) {
    offered_.clear();
    QStringList captions;
    for (std::size_t i = 0; i < kNewJournalSizes.size(); ++i) {
        const std::uint32_t threshold = kNewJournalSizes[i].threshold;
        // The sign is tested before the cast, as -1 would turn into 4294967295 and reach every
        // threshold. A limit equal to the threshold is enough: 4096 admits a size with threshold
        // 4096.
        if (threshold == 0 || (limit >= 0 && static_cast<std::uint32_t>(limit) >= threshold)) {
            offered_.push_back(i);
            captions.push_back(NewJournalSizeCaption(i));
        }
    }
    // The items go in before the selection, which refers to them. Each call drops the user's
    // earlier choice.
    JournalSizeComboBox()->setItems(captions);
    JournalSizeComboBox()->setSelectedIndex(0);
}

void AddJournalPopup::SetDefaultJournalName(const QString& name) {
    if (name != placeholder_) {
        placeholder_ = name;
        emit placeholderTextChanged();
    }
}

void AddJournalPopup::SetCoverImage(const QUrl& image) {
    CoverImage()->setSource(image);
}

void AddJournalPopup::SetCoverTitle(const QString& title) {
    CoverTitleText()->setText(title);
}

void AddJournalPopup::ClosePopup() {
    CloseHostPopup(*this);
}

// Only a truly empty box falls back to the proposed name; a typed space counts as a name.
QString AddJournalPopup::GetJournalName() const {
    const QString typed = JournalNameTextBox()->text();
    return typed.isEmpty() ? placeholder_ : typed;
}

// Translates the item into a size index: with offered_ = {0, 1, 4}, item 2 gives 4. No selection,
// or an item outside the list, gives size 0.
int AddJournalPopup::SelectedSizeIndex() const {
    const int item = JournalSizeComboBox()->selectedIndex();
    return item >= 0 && static_cast<std::size_t>(item) < offered_.size()
               ? static_cast<int>(offered_[static_cast<std::size_t>(item)])
               : 0;
}

bool AddJournalPopup::IsSizeOffered(std::size_t sizeIndex) const {
    return std::find(offered_.begin(), offered_.end(), sizeIndex) != offered_.end();
}

// The reverse of SelectedSizeIndex: with offered_ = {0, 1, 4}, size 4 selects item 2. For a size
// not offered the selection stays as it was.
bool AddJournalPopup::SelectSize(std::size_t sizeIndex) {
    const auto found = std::find(offered_.begin(), offered_.end(), sizeIndex);
    if (found == offered_.end()) {
        return false;
    }
    JournalSizeComboBox()->setSelectedIndex(static_cast<int>(found - offered_.begin()));
    return true;
}

// Name and size are read before the popup closes. It closes even when there is no link to create
// the journal.
void AddJournalPopup::CreateJournalButton_Click() {
    const int size = SelectedSizeIndex();
    const QString name = GetJournalName();
    if (link_ && link_->createJournal) {
        link_->createJournal(name, size);
    }
    ClosePopup();
}

}  // namespace tamborelle::pages
