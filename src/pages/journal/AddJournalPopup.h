// The new-journal popup: a name (the proposed one when the box is left
// empty), one of the 49 sizes the GPU can hold, and a cover picked in the
// cover chooser. Create hands name and size to the main page, which takes the
// chooser's cover and asks the engine for the journal.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/journal/JournalPagesLink.h"

namespace tamborelle::pages {

class AddJournalPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(AddJournalPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(
        tamborelle::markup::TextBoxState* JournalNameTextBox READ JournalNameTextBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* JournalSizeComboBox READ JournalSizeComboBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* CoverImage READ CoverImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* CoverTitleText READ CoverTitleText NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* CreateJournalButton READ CreateJournalButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CancelButton READ CancelButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* SelectCoverButton READ SelectCoverButton NOTIFY elementsChanged)
    Q_PROPERTY(QString placeholderText READ PlaceholderText NOTIFY placeholderTextChanged)

  public:
    enum Connection {
        kJournalNameTextBox = 2,
        kJournalSizeComboBox,
        kCoverImage,
        kCoverTitleText,
        kCreateJournalButton,
        kCancelButton,
        kSelectCoverButton
    };

    explicit AddJournalPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const JournalPagesLink> link) { link_ = std::move(link); }

    markup::TextBoxState* JournalNameTextBox() const {
        return Named<markup::TextBoxState>(kJournalNameTextBox);
    }
    markup::ComboBoxState* JournalSizeComboBox() const {
        return Named<markup::ComboBoxState>(kJournalSizeComboBox);
    }
    markup::ImageState* CoverImage() const { return Named<markup::ImageState>(kCoverImage); }
    markup::TextState* CoverTitleText() const { return Named<markup::TextState>(kCoverTitleText); }
    markup::ButtonState* CreateJournalButton() const {
        return Named<markup::ButtonState>(kCreateJournalButton);
    }
    markup::ButtonState* CancelButton() const { return Named<markup::ButtonState>(kCancelButton); }
    markup::ButtonState* SelectCoverButton() const { return Named<markup::ButtonState>(kSelectCoverButton); }

    // Offers the sizes whose threshold the limit reaches and selects size 0.
    void SetMaximumPageSize(int limit);
    void SetDefaultJournalName(const QString& name);
    void SetCoverImage(const QUrl& image);
    void SetCoverTitle(const QString& title);
    void ClosePopup();

    QString PlaceholderText() const { return placeholder_; }
    // The typed name, or the proposed one when nothing is typed.
    QString GetJournalName() const;
    // The size index of the selected item.
    int SelectedSizeIndex() const;
    bool IsSizeOffered(std::size_t sizeIndex) const;
    // Selects the item of that size index when it is offered.
    bool SelectSize(std::size_t sizeIndex);

  signals:
    void placeholderTextChanged();

  private:
    void CreateJournalButton_Click();

    std::shared_ptr<const JournalPagesLink> link_;
    QString placeholder_;
    // The size index of each item the combo box offers, in order.
    std::vector<std::size_t> offered_;
};

}  // namespace tamborelle::pages
