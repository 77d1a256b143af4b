// The page information: the current page's title (renamed as it is typed),
// its creation and modification times and sixteen of its edit counters, read
// anew at every opening.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <array>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/journal/JournalPagesLink.h"

namespace tamborelle::pages {

// Holds the page handle only between OnLoaded and OnUnloaded, while the link stays across
// openings. The counter properties are named after slots, not places, so their numbers jump from 7
// to 9 and from 15 to 29. When a counter is added or removed, the slot table, the properties and
// the accessors have to change together.
class InfoPagePopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(InfoPagePopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(
        tamborelle::markup::TextBoxState* PageTitleTextBox READ PageTitleTextBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* CreationTimeText READ CreationTimeText NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* CreationTimePanel READ CreationTimePanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ModificationTimeText READ ModificationTimeText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ModificationTimePanel READ ModificationTimePanel NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText0 READ StatisticText0 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText1 READ StatisticText1 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText2 READ StatisticText2 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText3 READ StatisticText3 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText4 READ StatisticText4 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText5 READ StatisticText5 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText6 READ StatisticText6 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText7 READ StatisticText7 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText9 READ StatisticText9 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText12 READ StatisticText12 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText13 READ StatisticText13 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText14 READ StatisticText14 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText15 READ StatisticText15 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText29 READ StatisticText29 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText31 READ StatisticText31 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StatisticText34 READ StatisticText34 NOTIFY elementsChanged)

  public:
    // The counters shown, by their slot in the page's edit counters.
    static constexpr std::array<std::size_t, 16> kStatisticSlots = {0, 1,  2,  3,  4,  5,  6,  7,
                                                                    9, 12, 13, 14, 15, 29, 31, 34};
    // Element ids, consecutive from 2. The five named ones come first, since the counters take the
    // ids after them: 7 for the first up to 7 + 15 = 22 for the sixteenth.
    enum Connection {
        kPageTitleTextBox = 2,
        kCreationTimeText,
        kCreationTimePanel,
        kModificationTimeText,
        kModificationTimePanel,
        // Must stay last: an id placed after it would collide with the second counter's, 7 + 1 =
        // 8.
        kFirstStatistic
    };

    explicit InfoPagePopup(QObject* parent = nullptr);
    // Does not refill an open popup; the page is fetched through the link at the next OnLoaded,
    // while title edits use the new link at once.
    void SetLink(std::shared_ptr<const JournalPagesLink> link) { link_ = std::move(link); }

    // The type asked for here has to be the one the constructor declares under the same id; this
    // holds for the accessors below too.
    markup::TextBoxState* PageTitleTextBox() const { return Named<markup::TextBoxState>(kPageTitleTextBox); }
    markup::TextState* CreationTimeText() const { return Named<markup::TextState>(kCreationTimeText); }
    markup::ContainerState* CreationTimePanel() const {
        return Named<markup::ContainerState>(kCreationTimePanel);
    }
    markup::TextState* ModificationTimeText() const {
        return Named<markup::TextState>(kModificationTimeText);
    }
    markup::ContainerState* ModificationTimePanel() const {
        return Named<markup::ContainerState>(kModificationTimePanel);
    }
    // The text of the counter at that place of kStatisticSlots.
    markup::TextState* StatisticText(std::size_t place) const {
        // There is no range check here: place must be below 16, as larger ones lead to ids the
        // constructor never declares.
        return Named<markup::TextState>(kFirstStatistic + static_cast<int>(place));
    }
    markup::TextState* StatisticText0() const { return StatisticText(0); }
    markup::TextState* StatisticText1() const { return StatisticText(1); }
    markup::TextState* StatisticText2() const { return StatisticText(2); }
    markup::TextState* StatisticText3() const { return StatisticText(3); }
    markup::TextState* StatisticText4() const { return StatisticText(4); }
    markup::TextState* StatisticText5() const { return StatisticText(5); }
    markup::TextState* StatisticText6() const { return StatisticText(6); }
    markup::TextState* StatisticText7() const { return StatisticText(7); }
    // Slot 8 is not shown, so from here on the place falls behind the slot: kStatisticSlots[8] is
    // 9.
    markup::TextState* StatisticText9() const { return StatisticText(8); }
    markup::TextState* StatisticText12() const { return StatisticText(9); }
    markup::TextState* StatisticText13() const { return StatisticText(10); }
    markup::TextState* StatisticText14() const { return StatisticText(11); }
    markup::TextState* StatisticText15() const { return StatisticText(12); }
    // The slots between 15 and 29 are skipped, so place 13 holds slot 29.
    markup::TextState* StatisticText29() const { return StatisticText(13); }
    markup::TextState* StatisticText31() const { return StatisticText(14); }
    markup::TextState* StatisticText34() const { return StatisticText(15); }

    void ClosePopup();

  protected:
    // Writes to no element when there is no current page.
    void OnLoaded() override;
    // Releases this popup's share of the page, after which title changes are no longer sent.
    void OnUnloaded() override;

  private:
    void PageTitleTextBox_TextChanged(const QString& text);

    // May be null, and its callbacks may be empty, so each use tests both.
    std::shared_ptr<const JournalPagesLink> link_;
    // Null while closed and also when the link gives no current page.
    std::shared_ptr<PageHandle> page_;
};

}  // namespace tamborelle::pages
