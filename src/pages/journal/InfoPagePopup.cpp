/*
 * Shows the current page's title, times and edit counters, and sends title edits back through the
 * link. OnLoaded fetches the page and fills the elements, the text hook forwards edits while the
 * page is held, and OnUnloaded lets it go.
 */
#include "pages/journal/InfoPagePopup.h"

#include "pages/CloseHostPopup.h"
#include "pages/journal/JournalPageTexts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

InfoPagePopup::InfoPagePopup(QObject* parent) : PageBase(QStringLiteral("InfoPagePopup"), parent) {
    Declare<markup::TextBoxState>(
        kPageTitleTextBox, QStringLiteral("PageTitleTextBox"), [this](markup::TextBoxState& box) {
            Hook(box, &markup::TextBoxState::textChanged, HandlerKind::Value,
                 [this](const QString& text) { PageTitleTextBox_TextChanged(text); });
        });
    Declare<markup::TextState>(kCreationTimeText, QStringLiteral("CreationTimeText"));
    Declare<markup::ContainerState>(kCreationTimePanel, QStringLiteral("CreationTimePanel"));
    Declare<markup::TextState>(kModificationTimeText, QStringLiteral("ModificationTimeText"));
    Declare<markup::ContainerState>(kModificationTimePanel, QStringLiteral("ModificationTimePanel"));
    for (std::size_t i = 0; i < kStatisticSlots.size(); ++i) {
        // The id counts places while the name carries the slot: i = 8 gives id 7 + 8 = 15 and the
        // name StatisticText9.
        Declare<markup::TextState>(kFirstStatistic + static_cast<int>(i),
                                   QStringLiteral("StatisticText%1").arg(kStatisticSlots[i]));
    }
}

void InfoPagePopup::ClosePopup() {
    CloseHostPopup(*this);
}

void InfoPagePopup::OnLoaded() {
    page_ = link_ && link_->currentPage ? link_->currentPage() : nullptr;
    if (!page_) {
        return;
    }
    const PageFacts facts = page_->Facts();
    PageTitleTextBox()->setText(QString::fromStdU16String(facts.title));
    ShowTimeRow(*CreationTimeText(), *CreationTimePanel(), facts.created);
    ShowTimeRow(*ModificationTimeText(), *ModificationTimePanel(), facts.modified);
    // The last slot is 34, so facts.statistics must have at least 35 entries.
    for (std::size_t i = 0; i < kStatisticSlots.size(); ++i) {
        // Signed decimal, as the counters are stored.
        StatisticText(i)->setText(QString::number(static_cast<qint64>(facts.statistics[kStatisticSlots[i]])));
    }
}

void InfoPagePopup::OnUnloaded() {
    page_.reset();
}

// Only the text goes out, not page_, which here just tells that a page is loaded; edits outside an
// opening are dropped.
void InfoPagePopup::PageTitleTextBox_TextChanged(const QString& text) {
    if (page_ && link_ && link_->renamePage) {
        link_->renamePage(text.toStdU16String());
    }
}

}  // namespace tamborelle::pages
