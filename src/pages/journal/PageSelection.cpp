/*
 * Loads a journal's pages into a list one picture at a time, shows them through recycled item
 * viewers, and turns clicks and drops into calls on the journal and the link. The view model
 * drives itself: each picture that arrives appends an item and asks for the next page. The bar
 * lends that model's list to its list state, which fetches, fills and returns viewers through
 * three callbacks. List places count from 0 and page numbers from 1, so selection converts between
 * them. SetLink has to come before OnLoaded, which without a link finds no journal and leaves the
 * list alone.
 */
#include "pages/journal/PageSelection.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "markup/SetIfChanged.h"
#include "pages/layers/LayerThumbnails.h"

namespace tamborelle::pages {
void PageModelBase::SetTitle(const QString& title) {
    if (markup::setIfChanged(title_, title)) {
        emit TitleChanged();
        emit PropertyChanged(QStringLiteral("Title"));
    }
}

void PageModelBase::SetPageId(quint32 pageId) {
    if (markup::setIfChanged(pageId_, pageId)) {
        emit PageIdChanged();
        emit PropertyChanged(QStringLiteral("PageId"));
    }
}

// ---- PageViewModel ----

PageViewModel::PageViewModel(std::shared_ptr<const JournalPagesLink> link, QObject* parent)
    : QObject(parent), link_(std::move(link)) {
    // The journal is kept from here on, so count, ids and titles come from the same journal even
    // when another becomes current during the loading.
    journal_ = link_ && link_->currentJournal ? link_->currentJournal() : nullptr;
    LoadPagesFireForget();
}

// Members are destroyed in reverse order of declaration, so models_ goes before list_, which holds
// plain pointers to the same objects.
PageViewModel::~PageViewModel() {
    // The views let go of the list before its items go.
    list_.Clear();
}

PageDataModel* PageViewModel::At(std::size_t index) const {
    return index < list_.Size() ? qobject_cast<PageDataModel*>(list_.At(index)) : nullptr;
}

void PageViewModel::LoadPagesFireForget() {
    // With nothing to load, loadingEnded is raised inside the constructor, before a caller can
    // connect to it. Whoever waits for the end must therefore ask Loaded() first.
    if (!journal_ || !link_ || !link_->pagePicture) {
        EndLoading();
        return;
    }
    count_ = journal_->PageCount();
    LoadPage(1);
}

// Runs as a chain with Append, with one picture request out at a time. For a count of 3 it asks
// for pages 1, 2 and 3, then the call with 4 ends the loading; a count of 0 ends it at page 1.
void PageViewModel::LoadPage(std::uint32_t number) {
    if (number > count_) {
        EndLoading();
        return;
    }
    // The picture may come after this model is destroyed; the guarded pointer then reads null and
    // the answer is dropped.
    QPointer<PageViewModel> self(this);
    link_->pagePicture(number, [self, number](PagePicturePng png) {
        PageViewModel* model = self.data();
        if (model == nullptr) {
            return;
        }
        model->Append(number, png);
    });
}

void PageViewModel::Append(std::uint32_t number, const PagePicturePng& png) {
    const std::shared_ptr<JournalHandle> journal = journal_;
    if (!journal || !png || png->empty()) {
        // No picture for this page: the loading ends here, the pages listed so far stay.
        EndLoading();
        return;
    }
    const std::uint32_t pageId = journal->PageIdAtNumber(number);
    // Made without a parent because models_ owns it; a QObject parent would be a second owner.
    auto model = std::make_unique<PageDataModel>(
        LayerThumbnails::PublishPage(static_cast<std::uint32_t>(pageId), png), nullptr);
    // Title and id are set before the item joins the list, so a view reading it on insertion finds
    // both.
    model->SetTitle(QString::fromStdU16String(journal->PageTitle(number)));
    model->SetPageId(pageId);
    list_.Append(model.get());
    // Moving the unique_ptr, or a later growth of the vector, does not move the model itself, so
    // the pointer in list_ stays valid.
    models_.push_back(std::move(model));
    LoadPage(number + 1);
}

// The flag is set before the signal, so a slot that asks Loaded() gets true, and a second call
// raises nothing.
void PageViewModel::EndLoading() {
    if (!loaded_) {
        loaded_ = true;
        emit loadingEnded();
    }
}

// ---- PageSelectionItemViewer ----

PageSelectionItemViewer::PageSelectionItemViewer(QObject* parent)
    : PageBase(QStringLiteral("PageSelectionItemViewer"), parent) {
    Declare<markup::TextState>(kPageTitleText, QStringLiteral("PageTitleText"));
    Declare<markup::ImageState>(kPageThumbnailImage, QStringLiteral("PageThumbnailImage"));
}

// Dropping the model also disarms a second phase still waiting from ShowItem: it finds no model
// and sets neither text nor picture.
void PageSelectionItemViewer::ClearContent() {
    model_ = nullptr;
    PageThumbnailImage()->setSource(QUrl());
}

bool PageSelectionItemViewer::ShowPlaceholder(QObject* item) {
    auto* model = qobject_cast<PageDataModel*>(item);
    if (model == nullptr) {
        return false;
    }
    model_ = model;
    PageTitleText()->setVisible(false);
    PageThumbnailImage()->setVisible(false);
    return true;
}

void PageSelectionItemViewer::ShowTitle() {
    // The page can be destroyed between the two phases; the guarded pointer is then null and the
    // old text is left as it is.
    if (const PageDataModel* model = model_.data(); model != nullptr) {
        const QString title = model->Title();
        PageTitleText()->setText(title == QStringLiteral("untitled") ? QString() : title);
    }
    PageTitleText()->setVisible(true);
}

void PageSelectionItemViewer::ShowImage() {
    if (const PageDataModel* model = model_.data(); model != nullptr) {
        PageThumbnailImage()->setSource(model->Image());
    }
    PageThumbnailImage()->setVisible(true);
}

// ---- PageSelectionAppBar ----

PageSelectionAppBar::PageSelectionAppBar(QObject* parent)
    : PageBase(QStringLiteral("PageSelectionAppBar"), parent) {
    auto* list = Declare<markup::ListState>(
        kPageSelectionListView, QStringLiteral("PageSelectionListView"), [this](markup::ListState& l) {
            Hook(l, &markup::ListState::itemClick, markup::HandlerKind::Action,
                 [this](int index) { PageSelectionListView_ItemClick(index); });
            Hook(l, &markup::ListState::itemDropped, markup::HandlerKind::Value,
                 [this](int from, int to) { PageSelectionListView_Drop(from, to); });
        });
    list->SetPolicy(markup::ProgrammaticSets::Quiet);
    list->setReorderable(true);
    list->SetRowPages({[this] { return AcquireItem(); },
                       [this](QObject* item, int index) { ShowItem(item, index); },
                       [this](QObject* item) { ReleaseItem(item); }});
}

// The view model is a member of this class and goes before the base part does, so the list state
// must let go of its list first.
PageSelectionAppBar::~PageSelectionAppBar() {
    PageSelectionListView()->setModel(nullptr);
}

// The new model starts loading at once, but its list is not given to the list state here; OnLoaded
// makes another model for that.
void PageSelectionAppBar::SetLink(std::shared_ptr<const JournalPagesLink> link) {
    link_ = std::move(link);
    viewModel_ = std::make_unique<PageViewModel>(link_);
    emit DefaultPageViewModelChanged();
}

void PageSelectionAppBar::OnLoaded() {
    journal_ = link_ && link_->currentJournal ? link_->currentJournal() : nullptr;
    if (!journal_) {
        return;
    }
    if (link_->windowWidth) {
        PageSelectionListView()->setSize(link_->windowWidth(), PageSelectionListView()->height());
    }
    // Items are filled from this load on.
    listBuilt_ = true;
    auto fresh = std::make_unique<PageViewModel>(link_);
    PageSelectionListView()->setModel(fresh->PageList());
    // A model still loading is parked in retired_ until it ends. One that has ended would not
    // signal again and so would never leave retired_; it is destroyed by the assignment below
    // instead, after the list state has moved to the fresh list.
    if (viewModel_ && !viewModel_->Loaded()) {
        PageViewModel* old = viewModel_.get();
        retired_.push_back(std::move(viewModel_));
        connect(old, &PageViewModel::loadingEnded, this, [this, old] {
            // Not from inside its own signal: the model goes on the next turn.
            QTimer::singleShot(0, this, [this, old] {
                std::erase_if(retired_,
                              [old](const std::unique_ptr<PageViewModel>& m) { return m.get() == old; });
            });
        });
    }
    viewModel_ = std::move(fresh);
    emit DefaultPageViewModelChanged();
    SelectCurrentPage();
}

void PageSelectionAppBar::SelectCurrentPage() {
    if (!journal_) {
        return;
    }
    // An id the journal does not hold gives number 0 and so index -1, which counts as no
    // selection; page 3 gives index 2.
    const std::uint32_t number = journal_->PageNumber(journal_->CurrentPageId());
    PageSelectionListView()->setSelectedIndex(static_cast<int>(number) - 1);
}

int PageSelectionAppBar::GetSelectedPageNumber() const {
    const int selected = PageSelectionListView()->selectedIndex();
    return selected >= 0 ? selected + 1 : 0;
}

void PageSelectionAppBar::PageSelectionListView_ItemClick(int index) {
    PageDataModel* page =
        viewModel_ && index >= 0 ? viewModel_->At(static_cast<std::size_t>(index)) : nullptr;
    if (page == nullptr || !journal_) {
        return;
    }
    // The number is looked up by page id, not taken from the clicked place, so the journal's
    // present order decides. A page it no longer holds gives 0, the selection becomes -1 and no
    // jump follows.
    const std::uint32_t number = journal_->PageNumber(page->PageId());
    PageSelectionListView()->setSelectedIndex(static_cast<int>(number) - 1);
    const int selected = GetSelectedPageNumber();
    if (selected > 0 && link_->jumpToPage) {
        link_->jumpToPage(static_cast<std::uint32_t>(selected));
    }
}

void PageSelectionAppBar::PageSelectionListView_Drop(int from, int to) {
    if (!viewModel_ || !journal_) {
        return;
    }
    PageViewModel::Collection& list = *viewModel_->PageList();
    const int n = static_cast<int>(list.Size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) {
        return;
    }
    // The place `to` is meant in the finished order. With A B C D, from 0 and to 2, removal leaves
    // B C D and the insertion gives B C A D, so A ends at place 2. The list holds plain pointers,
    // so removing an item does not delete it.
    QObject* moved = list.At(static_cast<std::size_t>(from));
    list.RemoveAt(static_cast<std::size_t>(from));
    list.InsertAt(static_cast<std::size_t>(to), moved);
    std::vector<std::uint32_t> ids;
    ids.reserve(list.Size());
    for (QObject* item : list.Items()) {
        if (auto* page = qobject_cast<PageDataModel*>(item)) {
            ids.push_back(page->PageId());
        }
    }
    journal_->ReorderPages(ids);
    // Comes after the reordering, because the current page's number may have changed with it.
    SelectCurrentPage();
    if (link_->requestRedraw) {
        link_->requestRedraw();
    }
}

// items_ owns the viewers and freeItems_ only points at idle ones. The viewer released last is
// reused first, and a new one is made when none is idle, so items_ grows to the largest number in
// use at once.
QObject* PageSelectionAppBar::AcquireItem() {
    if (!freeItems_.empty()) {
        PageSelectionItemViewer* item = freeItems_.back();
        freeItems_.pop_back();
        return item;
    }
    items_.push_back(std::make_unique<PageSelectionItemViewer>());
    return items_.back().get();
}

// Rows asked for before the first load, or outside the list, are left unfilled.
void PageSelectionAppBar::ShowItem(QObject* item, int index) {
    auto* viewer = qobject_cast<PageSelectionItemViewer*>(item);
    if (viewer == nullptr || !listBuilt_ || !viewModel_ || index < 0 ||
        index >= static_cast<int>(viewModel_->Pages().Size())) {
        return;
    }
    // Phase 0 now, phase 1 (title, picture) on the next turn.
    if (!viewer->ShowPlaceholder(viewModel_->Pages().At(static_cast<std::size_t>(index)))) {
        return;
    }
    // The viewer may have been given to another row by the next turn. The lambda therefore carries
    // no index or page; it shows whatever page the viewer holds by then.
    QPointer<PageSelectionItemViewer> later(viewer);
    QTimer::singleShot(0, this, [later] {
        if (later) {
            later->ShowTitle();
            later->ShowImage();
        }
    });
}

// The content is cleared before the viewer becomes available again, so the next row does not start
// with this page's picture.
void PageSelectionAppBar::ReleaseItem(QObject* item) {
    auto* viewer = qobject_cast<PageSelectionItemViewer*>(item);
    if (viewer == nullptr) {
        return;
    }
    viewer->ClearContent();
    freeItems_.push_back(viewer);
}

}  // namespace tamborelle::pages
