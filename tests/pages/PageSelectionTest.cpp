// The page strip without QML, over a journal and picture maker of the test's
// own: the list filled page after page, its titles and ids, a failure or a
// closing journal during the loading, the item's two phases, a click and a
// reordering drop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "markup/ElementStates.h"
#include "pages/PagesTestApp.h"
#include "pages/journal/PageSelection.h"

namespace tamborelle::pages {
namespace {

// Drives the page view model, the item and the bar through a link whose callbacks all end in the
// fixture's own fields. A picture request only queues its completion callback, so a test decides
// when the loading goes on and with what result. The fake journal is shared by fixture and link,
// and a test changes it between two answers to play events during the loading. Jumps, reorderings
// and redraws are recorded, then compared. Page numbers start at 1 and list indexes at 0, while a
// page id depends on neither.
struct Page {
    std::uint32_t id;
    std::u16string title;
};

class FakeJournal final : public JournalHandle {
  public:
    JournalFacts Facts() const override { return {}; }
    std::uint32_t PageCount() const override { return static_cast<std::uint32_t>(pages.size()); }
    std::uint32_t PageIdAtNumber(std::uint32_t number) const override {
        return number >= 1 && number <= pages.size() ? pages[number - 1].id : 0;
    }
    std::uint32_t PageNumber(std::uint32_t pageId) const override {
        const auto found =
            std::find_if(pages.begin(), pages.end(), [&](const Page& p) { return p.id == pageId; });
        return found == pages.end() ? 0 : static_cast<std::uint32_t>(found - pages.begin() + 1);
    }
    std::uint32_t CurrentPageId() const override { return current; }
    std::u16string PageTitle(std::uint32_t number) const override {
        // Closing empties the titles only: count, ids and numbers still answer, so a list being
        // loaded goes on with blank titles.
        return closing || number < 1 || number > pages.size() ? std::u16string() : pages[number - 1].title;
    }
    void ReorderPages(const std::vector<std::uint32_t>& ids) override {
        reorders.push_back(ids);
        // PageNumber searches the old order, so the new list is built apart and assigned after the
        // loop. With pages 7, 3, 9 the order {9, 7, 3} takes the old indexes 2, 0, 1.
        std::vector<Page> next;
        for (const std::uint32_t id : ids) {
            next.push_back(pages[PageNumber(id) - 1]);
        }
        pages = next;
    }

    std::vector<Page> pages;
    std::uint32_t current = 0;
    bool closing = false;
    std::vector<std::vector<std::uint32_t>> reorders;
};

class PageSelectionTest : public ::testing::Test {
  protected:
    PageSelectionTest() {
        TestCoreApp();
        // The ids are neither sorted nor equal to the page numbers, so a mix-up of id, number and
        // index shows. The last two titles differ only in the case of one letter, for the item's
        // test.
        journal->pages = {{7, u"Sketch"}, {3, u"untitled"}, {9, u"Untitled"}};
        journal->current = 3;
        // Reads the member at each call, so a test that sets journal to null changes what an
        // already built link returns.
        link_->currentJournal = [this]() -> std::shared_ptr<JournalHandle> { return journal; };
        link_->pagePicture = [this](std::uint32_t number, std::function<void(PagePicturePng)> done) {
            asked.push_back(number);
            // Nothing is called back here: the loading stands still until Answer runs the
            // callback.
            pending.push_back(std::move(done));
        };
        link_->jumpToPage = [this](std::uint32_t number) { jumps.push_back(number); };
        link_->windowWidth = [] { return 1280.0; };
        link_->requestRedraw = [this] { ++redraws; };
    }
    std::shared_ptr<const JournalPagesLink> Link() const { return link_; }
    // Answers the oldest request with a picture (or, failed, with none).
    void Answer(bool made = true) {
        // The assertion leaves only this helper, not the test that called it.
        ASSERT_FALSE(pending.empty());
        // Taken off the queue before it runs, because the model asks for the next picture from
        // inside this call and pushes onto the same deque.
        auto done = std::move(pending.front());
        pending.pop_front();
        done(made ? std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P'})
                  : nullptr);
    }
    void AnswerAll() {
        // Also answers the requests that the answers themselves bring in, so one call loads the
        // whole list. It ends when the model asks for no further picture.
        while (!pending.empty()) {
            Answer();
        }
    }
    static std::vector<std::uint32_t> Ids(const PageViewModel& model) {
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < model.Pages().Size(); ++i) {
            ids.push_back(model.At(i)->PageId());
        }
        return ids;
    }

    std::shared_ptr<FakeJournal> journal = std::make_shared<FakeJournal>();
    std::vector<std::uint32_t> asked;
    std::deque<std::function<void(PagePicturePng)>> pending;
    std::vector<std::uint32_t> jumps;
    int redraws = 0;

  private:
    std::shared_ptr<JournalPagesLink> link_ = std::make_shared<JournalPagesLink>();
};

TEST_F(PageSelectionTest, PagesJoinTheListOneAfterTheOtherWithTheirTitlesAndIds) {
    PageViewModel model(Link());
    // One picture at a time: the second is asked for only once the first came.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{1}));
    // A page joins the list with its picture, not with the request for it.
    EXPECT_EQ(model.Pages().Size(), 0u);
    Answer();
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(Ids(model), (std::vector<std::uint32_t>{7}));
    AnswerAll();
    EXPECT_TRUE(model.Loaded());
    EXPECT_EQ(Ids(model), (std::vector<std::uint32_t>{7, 3, 9}));
    EXPECT_EQ(model.At(0)->Title(), QStringLiteral("Sketch"));
    EXPECT_EQ(model.At(1)->Title(), QStringLiteral("untitled"));
    // The address carries the page id 7, not the page number 1. Only the start is compared, as the
    // value after gen= is not fixed here.
    EXPECT_TRUE(model.At(0)->Image().toString().startsWith(QStringLiteral("image://engine/page/7?gen=")));
    EXPECT_NE(model.At(0)->Image(), model.At(1)->Image());
}

TEST_F(PageSelectionTest, NoJournalAFailedPictureAndAClosingJournalEndTheLoadingAsTheyMust) {
    // A fourth page makes the stop visible: after the failure at page 3 it must not be asked for.
    journal->pages.push_back({11, u"Fourth"});
    {
        PageViewModel model(Link());
        Answer();
        journal->closing = true;  // closed while the list loads: the rest get empty titles
        Answer();
        EXPECT_EQ(model.At(1)->Title(), QString());
        Answer(false);  // no picture for page 3: the loading ends, two pages stay
        EXPECT_TRUE(model.Loaded());
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(Ids(model), (std::vector<std::uint32_t>{7, 3}));
        EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2, 3}));
    }
    asked.clear();
    // Keeps the fake alive while the member is null.
    std::shared_ptr<FakeJournal> kept = journal;
    journal = nullptr;
    PageViewModel empty(Link());
    // Without a journal the model counts as loaded at once, with no picture asked for.
    EXPECT_TRUE(empty.Loaded());
    EXPECT_EQ(empty.Pages().Size(), 0u);
    EXPECT_TRUE(asked.empty());
}

TEST_F(PageSelectionTest, AModelAnnouncesOnlyRealChanges) {
    PageDataModel model(QUrl(QStringLiteral("image://engine/page/1?gen=1")), nullptr);
    QSignalSpy changes(&model, &PageModelBase::PropertyChanged);
    model.SetTitle(QStringLiteral("A"));
    model.SetTitle(QStringLiteral("A"));
    model.SetPageId(4);
    model.SetPageId(4);
    // Four calls, two signals: setting the same value again is silent. This must hold before the
    // signals are read by index.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("Title"));
    EXPECT_EQ(changes.at(1).at(0).toString(), QStringLiteral("PageId"));
}

TEST_F(PageSelectionTest, AnItemShowsAPlaceholderThenTitleAndPictureAndHidesOnlyTheLowerCaseUntitled) {
    PageViewModel model(Link());
    AnswerAll();
    PageSelectionItemViewer item;
    struct Case {
        std::size_t index;
        QString shown;
    } cases[] = {{0, QStringLiteral("Sketch")}, {1, QString()}, {2, QStringLiteral("Untitled")}};
    for (const Case& c : cases) {
        // One item serves all the cases, so from the second on the placeholder must hide the title
        // and picture the case before left visible.
        ASSERT_TRUE(item.ShowPlaceholder(model.At(c.index)));
        EXPECT_FALSE(item.PageTitleText()->visible());
        EXPECT_FALSE(item.PageThumbnailImage()->visible());
        item.ShowTitle();
        item.ShowImage();
        EXPECT_EQ(item.PageTitleText()->text(), c.shown);
        // The text element is shown even for the hidden title; only its text is empty.
        EXPECT_TRUE(item.PageTitleText()->visible());
        EXPECT_EQ(item.PageThumbnailImage()->source(), model.At(c.index)->Image());
    }
    QObject stranger;
    // An object that is not a page model is refused.
    EXPECT_FALSE(item.ShowPlaceholder(&stranger));
    item.ClearContent();
    EXPECT_EQ(item.DefaultPageDataModel(), nullptr);
    EXPECT_TRUE(item.PageThumbnailImage()->source().isEmpty());
}

TEST_F(PageSelectionTest, TheBarSelectsTheCurrentPageJumpsOnAClickAndReordersOnADrop) {
    PageSelectionAppBar bar0;
    PageSelectionAppBar* bar = &bar0;
    bar->SetLink(Link());
    AnswerAll();  // the view model made with the bar
    // No journal at the opening: the list stays as it was.
    std::shared_ptr<FakeJournal> kept = journal;
    journal = nullptr;
    bar->NotifyLoaded();
    EXPECT_EQ(bar->PageSelectionListView()->model(), nullptr);
    journal = kept;
    // Unloading and loading again repeats the opening, this time with a journal.
    bar->NotifyUnloaded();
    bar->NotifyLoaded();
    AnswerAll();
    PageViewModel* model = bar->DefaultPageViewModel();
    ASSERT_EQ(Ids(*model), (std::vector<std::uint32_t>{7, 3, 9}));
    EXPECT_EQ(bar->GetSelectedPageNumber(), 2);  // page id 3 is current
    EXPECT_EQ(bar->PageSelectionListView()->width(), 1280.0);

    // Row 2 is page number 3, id 9. The fake only records the jump, so its current page stays id
    // 3, which matters for the drop below.
    bar->PageSelectionListView()->userClickItem(2);
    EXPECT_EQ(jumps, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(bar->GetSelectedPageNumber(), 3);

    // The last page dragged to the front: the journal gets the new order, the
    // selection follows the current page (id 3) to its new place.
    bar->PageSelectionListView()->userDrop(2, 0);
    ASSERT_EQ(journal->reorders.size(), 1u);
    EXPECT_EQ(journal->reorders[0], (std::vector<std::uint32_t>{9, 7, 3}));
    EXPECT_EQ(Ids(*model), (std::vector<std::uint32_t>{9, 7, 3}));
    // The same number as before the drop but another page: 3 was id 9 after the click, and is id 3
    // in the new order.
    EXPECT_EQ(bar->GetSelectedPageNumber(), 3);
    EXPECT_EQ(redraws, 1);
    // A drop on its own place or outside the rows changes nothing.
    bar->PageSelectionListView()->userDrop(1, 1);
    bar->PageSelectionListView()->userDrop(0, 5);
    EXPECT_EQ(journal->reorders.size(), 1u);
    EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace tamborelle::pages
