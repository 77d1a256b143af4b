// The cover chooser: the 13 covers with picture and name; a click picks one
// and closes the chooser. One chooser serves the new-journal popup and the
// journal information: the main page opens it over the asking popup and
// turns the pick into engine calls. Cover number = selected place + 1.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/journal/CoverTable.h"
#include "pages/journal/JournalPagesLink.h"

namespace tamborelle::pages {

class SelectCoverPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(SelectCoverPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* SelectCoverPopupBorder READ SelectCoverPopupBorder NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* CoverListView READ CoverListView NOTIFY elementsChanged)
    Q_PROPERTY(quint32 GetCover READ GetCover)
    Q_PROPERTY(tamborelle::pages::CoverDataViewModel* GetCoverDataViewModel READ GetCoverDataViewModel)

  public:
    enum Connection { kSelectCoverPopupBorder = 2, kCoverListView };

    explicit SelectCoverPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const JournalPagesLink> link) { link_ = std::move(link); }

    markup::ContainerState* SelectCoverPopupBorder() const {
        return Named<markup::ContainerState>(kSelectCoverPopupBorder);
    }
    markup::ListState* CoverListView() const { return Named<markup::ListState>(kCoverListView); }

    CoverDataViewModel* GetCoverDataViewModel() const { return viewModel_.get(); }
    QUrl GetFirstCoverImage() const;
    QString GetFirstCoverTitle() const;
    // The remembered journal's cover (the engine's current journal when none
    // is remembered yet); a stored 0 is cover 1, as the navigator draws it; a
    // number outside 0 to 13 gives empty values.
    QUrl GetJournalCoverImage();
    QString GetJournalCoverTitle();
    // Selected place + 1; 0 when nothing is selected.
    quint32 GetCover() const;
    // Refills the list and selects the current journal's cover (the first
    // without a journal, or for a number outside 1 to 13).
    void LoadJournalCover();
    // Refills the list and selects the first cover.
    void ResetCovers();
    void SetPopupSize(quint32 height, quint32 width);
    void ClosePopup();

  protected:
    void OnLoaded() override;

  private:
    void Refill();
    void RememberCurrentJournal();
    // The remembered journal's cover model, or null.
    CoverDataModel* JournalCover();
    void CoverListView_ItemClick(int index);

    std::shared_ptr<const JournalPagesLink> link_;
    std::unique_ptr<CoverDataViewModel> viewModel_;
    std::shared_ptr<JournalHandle> journal_;
};

}  // namespace tamborelle::pages
