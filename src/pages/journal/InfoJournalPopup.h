// The journal information: the current journal's name (renamed as it is
// typed), its cover (changed in the cover chooser), canvas size with its
// name, resolution and the creation and modification times, and the papers:
// a paper clicked becomes the journal's default and the paper of each of its
// pages still blank. Every opening reads the journal and the papers anew; the
// cover's picture and name are set by the main page.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/brush/PaperTextureList.h"
#include "pages/journal/JournalPagesLink.h"

namespace tamborelle::pages {

class InfoJournalPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(QString GetName READ GetName)
    Q_PROPERTY(tamborelle::pages::PaperTextureViewModel* DefaultPaperTextureViewModel READ
                   DefaultPaperTextureViewModel)
    QML_NAMED_ELEMENT(InfoJournalPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(
        tamborelle::markup::TextBoxState* JournalNameTextBox READ JournalNameTextBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* CoverImage READ CoverImage NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* CoverTitleTextBlock READ CoverTitleTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ChangeCoverButton READ ChangeCoverButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* CanvasSizeTextBlock READ CanvasSizeTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ResolutionTextBlock READ ResolutionTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* CreatedRow READ CreatedRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* CreatedTextBlock READ CreatedTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ModifiedRow READ ModifiedRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ModifiedTextBlock READ ModifiedTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* PaperListView READ PaperListView NOTIFY elementsChanged)

  public:
    enum Connection {
        kJournalNameTextBox = 2,
        kCoverImage,
        kCoverTitleTextBlock,
        kChangeCoverButton,
        kCanvasSizeTextBlock,
        kResolutionTextBlock,
        kCreatedRow,
        kCreatedTextBlock,
        kModifiedRow,
        kModifiedTextBlock,
        kPaperListView
    };

    explicit InfoJournalPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const JournalPagesLink> link) { link_ = std::move(link); }

    markup::TextBoxState* JournalNameTextBox() const {
        return Named<markup::TextBoxState>(kJournalNameTextBox);
    }
    markup::ImageState* CoverImage() const { return Named<markup::ImageState>(kCoverImage); }
    markup::TextState* CoverTitleTextBlock() const { return Named<markup::TextState>(kCoverTitleTextBlock); }
    markup::ButtonState* ChangeCoverButton() const { return Named<markup::ButtonState>(kChangeCoverButton); }
    markup::TextState* CanvasSizeTextBlock() const { return Named<markup::TextState>(kCanvasSizeTextBlock); }
    markup::TextState* ResolutionTextBlock() const { return Named<markup::TextState>(kResolutionTextBlock); }
    markup::ContainerState* CreatedRow() const { return Named<markup::ContainerState>(kCreatedRow); }
    markup::TextState* CreatedTextBlock() const { return Named<markup::TextState>(kCreatedTextBlock); }
    markup::ContainerState* ModifiedRow() const { return Named<markup::ContainerState>(kModifiedRow); }
    markup::TextState* ModifiedTextBlock() const { return Named<markup::TextState>(kModifiedTextBlock); }
    markup::ListState* PaperListView() const { return Named<markup::ListState>(kPaperListView); }

    void SetCoverImage(const QUrl& image);
    void SetCoverTitle(const QString& title);
    QString GetName() const;
    void ClosePopup();
    // The papers of this opening; null once it has closed.
    PaperTextureViewModel* DefaultPaperTextureViewModel() const { return papers_.get(); }
    // A click on the paper at `index` of the list.
    void OnPaperClicked(int index);

  protected:
    void OnLoaded() override;
    void OnUnloaded() override;

  private:
    void SelectPaperAt(int position);

    std::shared_ptr<const JournalPagesLink> link_;
    std::shared_ptr<JournalHandle> journal_;
    std::unique_ptr<PaperTextureViewModel> papers_;
};

}  // namespace tamborelle::pages
