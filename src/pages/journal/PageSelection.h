// The page strip: the current journal's pages as thumbnails with their
// titles. A click turns the canvas to that page; a page dragged onto another
// place reorders the journal's pages. The main page hosts one bar in its
// page-selection popup; every opening builds the list anew, one page after
// the other as the engine makes each picture.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/ObservableVector.h"
#include "markup/PageBase.h"
#include "pages/journal/JournalPagesLink.h"

namespace tamborelle::pages {

// One page of the strip. A put raises its change (and PropertyChanged with
// the property's name) only when the value differs.
class PageModelBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QUrl Image READ Image CONSTANT)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(quint32 PageId READ PageId WRITE SetPageId NOTIFY PageIdChanged)

  public:
    explicit PageModelBase(QObject* parent = nullptr) : QObject(parent) {}
    PageModelBase(const QUrl& image, QObject* parent) : QObject(parent), image_(image) {}

    QUrl Image() const { return image_; }
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    quint32 PageId() const { return pageId_; }
    void SetPageId(quint32 pageId);

  signals:
    void PropertyChanged(const QString& name);
    void TitleChanged();
    void PageIdChanged();

  private:
    QUrl image_;
    QString title_;
    quint32 pageId_ = 0;
};

class PageDataModel : public PageModelBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageDataModel)
    QML_UNCREATABLE("pages are listed by their view model")

  public:
    using PageModelBase::PageModelBase;
};

// The same under the selection's own name; registered for the pages' markup,
// never made by the program.
class PageSelectionDataModel : public PageModelBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageSelectionDataModel)
    QML_UNCREATABLE("registered for the markup only")

  public:
    using PageModelBase::PageModelBase;
};

// The pages of the journal current when it was made, in page order. The
// loading starts at construction: each page's picture is asked for when the
// one before it has come, and the page joins the list with its title and id
// read at that moment. The page count is read once; a picture that cannot be
// made ends the loading (the pages listed so far stay). A view model nobody
// shows any more loads on into its own list.
class PageViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* PageList READ PageListModel CONSTANT)

  public:
    using Collection = markup::ObservableVector<QObject*>;

    explicit PageViewModel(std::shared_ptr<const JournalPagesLink> link, QObject* parent = nullptr);
    ~PageViewModel() override;

    Collection* PageList() { return &list_; }
    QAbstractItemModel* PageListModel() { return &list_; }
    const Collection& Pages() const { return list_; }
    PageDataModel* At(std::size_t index) const;
    // The loading reached its end (every page, a failure, or no journal).
    bool Loaded() const { return loaded_; }

  signals:
    void loadingEnded();

  private:
    void LoadPagesFireForget();
    void LoadPage(std::uint32_t number);
    void Append(std::uint32_t number, const PagePicturePng& png);
    void EndLoading();

    std::shared_ptr<const JournalPagesLink> link_;
    std::shared_ptr<JournalHandle> journal_;
    Collection list_;
    std::vector<std::unique_ptr<PageDataModel>> models_;
    std::uint32_t count_ = 0;
    bool loaded_ = false;
};

// One item of the strip: the page's picture over its title.
class PageSelectionItemViewer : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(tamborelle::pages::PageDataModel* DefaultPageDataModel READ DefaultPageDataModel)
    QML_NAMED_ELEMENT(PageSelectionItemViewer)
    QML_UNCREATABLE("items are made by the page selection bar")
    Q_PROPERTY(tamborelle::markup::TextState* PageTitleText READ PageTitleText NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ImageState* PageThumbnailImage READ PageThumbnailImage NOTIFY elementsChanged)

  public:
    enum Connection { kPageTitleText = 2, kPageThumbnailImage };

    explicit PageSelectionItemViewer(QObject* parent = nullptr);

    markup::TextState* PageTitleText() const { return Named<markup::TextState>(kPageTitleText); }
    markup::ImageState* PageThumbnailImage() const { return Named<markup::ImageState>(kPageThumbnailImage); }

    PageDataModel* DefaultPageDataModel() const { return model_; }
    // Forgets the model and the picture (the item is being recycled).
    void ClearContent();
    // Keeps the item's page (anything else is refused with false) and hides
    // title and picture until the next phase.
    bool ShowPlaceholder(QObject* item);
    // The model's title ("untitled" shows as nothing), then shown.
    void ShowTitle();
    // The model's picture, then shown.
    void ShowImage();

  private:
    QPointer<PageDataModel> model_;
};

class PageSelectionAppBar : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(tamborelle::pages::PageViewModel* DefaultPageViewModel READ DefaultPageViewModel NOTIFY
                   DefaultPageViewModelChanged)
    QML_NAMED_ELEMENT(PageSelectionAppBar)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ListState* PageSelectionListView READ PageSelectionListView NOTIFY
                   elementsChanged)

  public:
    enum Connection { kPageSelectionListView = 2 };

    explicit PageSelectionAppBar(QObject* parent = nullptr);
    ~PageSelectionAppBar() override;

    // Takes the link and makes the first view model over the journal current now.
    void SetLink(std::shared_ptr<const JournalPagesLink> link);
    markup::ListState* PageSelectionListView() const {
        return Named<markup::ListState>(kPageSelectionListView);
    }
    PageViewModel* DefaultPageViewModel() const { return viewModel_.get(); }
    // The selected item's place + 1; 0 when nothing is selected.
    int GetSelectedPageNumber() const;

  signals:
    void DefaultPageViewModelChanged();

  protected:
    void OnLoaded() override;

  private:
    void PageSelectionListView_ItemClick(int index);
    void PageSelectionListView_Drop(int from, int to);
    void SelectCurrentPage();
    QObject* AcquireItem();
    void ShowItem(QObject* item, int index);
    void ReleaseItem(QObject* item);

    std::shared_ptr<const JournalPagesLink> link_;
    std::shared_ptr<JournalHandle> journal_;
    std::unique_ptr<PageViewModel> viewModel_;
    // View models replaced while loading: they finish into their own lists.
    std::vector<std::unique_ptr<PageViewModel>> retired_;
    std::vector<std::unique_ptr<PageSelectionItemViewer>> items_;
    std::vector<PageSelectionItemViewer*> freeItems_;
    bool listBuilt_ = false;
};

}  // namespace tamborelle::pages
