// The Gopher's marshalling: on the interface thread a member has acted when it
// returns; from another thread it returns at once and acts on a later
// dispatcher turn, in the order posted. The brush editor's cached open state,
// and the members that post nothing before the main page exists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "gpu/GPUResources.h"
#include "journal/JournalSaveSupport.h"
#include "markup/ElementStates.h"
#include "platform/threading/TestDispatcher.h"
#include "support/RecordingToasts.h"

namespace tamborelle {
namespace {

// Joins before returning, so everything the function posts is already queued when the test goes
// on, and captured locals can be read without a lock. The interface thread is blocked meanwhile: a
// member that waited for it would hang here.
void OnAnotherThread(const std::function<void()>& fn) {
    std::thread thread(fn);
    thread.join();
}

struct Parts {
    std::shared_ptr<platform::TestDispatcher> dispatcher = std::make_shared<platform::TestDispatcher>();
    // Made here: this thread is the interface thread.
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    // Declared last because its initializer uses the hub and the dispatcher, and members are
    // initialized in the order they are declared. The dispatcher runs posted work only when a test
    // calls RunOne or RunPending.
    std::shared_ptr<JournalViewerGopher> gopher =
        JournalViewerGopher::Create(nullptr, nullptr, hub, dispatcher, false);
};

// The page is declared after the hosted page it is given a pointer to, so it is destroyed first
// and that pointer stays valid for the page's whole life.
class JournalViewerGopherTest : public ::testing::Test {
  protected:
    JournalViewerGopherTest() {
        PlacementReadings readings;
        readings.windowWidth = [] { return 1280.0f; };
        readings.windowHeight = [] { return 800.0f; };
        page.SetPlacementReadings(readings);
        // One hosted page serves all three hosts, since the tests look only at whether a host is
        // open. The busy screen's host is left out and installed by the test that needs it.
        for (const Host host : {Host::LayersEditor, Host::BrushEditor, Host::ColorSwatches}) {
            page.InstallPage(host, &hosted);
        }
    }
    bool Open(Host host) { return page.HostState(host).isOpen(); }

    Parts parts;
    markup::PageBase hosted{QStringLiteral("Hosted")};
    MainPage page;
};

TEST_F(JournalViewerGopherTest, AMemberActsAtOnceOnTheInterfaceThreadAndLaterFromAnother) {
    // One member with the check that shows it has acted. A null check stands for the focus
    // request, which opens nothing and is recognized by the page's signal instead.
    struct Row {
        const char* name;
        std::function<void(JournalViewerGopher&)> call;
        std::function<bool()> acted;
    };
    const std::vector<Row> rows = {
        {"layers editor", [](JournalViewerGopher& g) { g.ShowLayersEditorPopup(); },
         [&] { return Open(Host::LayersEditor); }},
        {"swatches", [](JournalViewerGopher& g) { g.ShowColorSwatchPopup(); },
         [&] { return Open(Host::ColorSwatches); }},
        {"brush editor", [](JournalViewerGopher& g) { g.ShowBaseBrushEditorPopup(10, 20, false); },
         [&] { return Open(Host::BrushEditor); }},
        {"focus", [](JournalViewerGopher& g) { g.FocusOnCanvas(); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int focused = 0;
        const auto connection = QObject::connect(&page, &MainPage::focusCanvasRequested, [&] { ++focused; });
        const auto acted = [&] { return row.acted ? row.acted() : focused > 0; };
        // Every row starts with its popup closed. This matters most for the swatches, whose member
        // toggles: called on an open popup it would close it, and the check would fail.
        page.CloseAllPopups();
        row.call(*parts.gopher);
        EXPECT_TRUE(acted()) << "on the interface thread";
        EXPECT_EQ(parts.dispatcher->PendingCount(), 0u);

        page.CloseAllPopups();
        // The direct call above has already raised the count to 1, so without this reset the focus
        // row would seem to have acted before the dispatcher ran.
        focused = 0;
        OnAnotherThread([&] { row.call(*parts.gopher); });
        EXPECT_FALSE(acted()) << "acted on the caller's thread";
        EXPECT_EQ(parts.dispatcher->PendingCount(), 1u);
        parts.dispatcher->RunPending();
        EXPECT_TRUE(acted());
        // The connected lambda refers to this row's counter, which ends with the iteration; left
        // connected, the next row's focus signal would write to a dead variable.
        QObject::disconnect(connection);
    }
}

// The two batches put the hide on opposite sides of a show. In the first, show then hide leaves
// the layers editor closed, and the swatches toggle open, closed, open. In the second, hide then
// show leaves the editor open. Running posts in reverse or merging the toggles would break one of
// these results.
TEST_F(JournalViewerGopherTest, PostsFromOneThreadRunInTheirOrder) {
    OnAnotherThread([&] {
        parts.gopher->ShowLayersEditorPopup();
        parts.gopher->HideXAMLUI();
        parts.gopher->ShowColorSwatchPopup();
        parts.gopher->ShowColorSwatchPopup();
        parts.gopher->ShowColorSwatchPopup();
    });
    parts.dispatcher->RunPending();
    EXPECT_FALSE(Open(Host::LayersEditor)) << "the hide ran before the show";
    EXPECT_TRUE(Open(Host::ColorSwatches)) << "three toggles end open";

    OnAnotherThread([&] {
        parts.gopher->HideXAMLUI();
        parts.gopher->ShowLayersEditorPopup();
    });
    parts.dispatcher->RunPending();
    EXPECT_TRUE(Open(Host::LayersEditor));
}

TEST_F(JournalViewerGopherTest, TheToastStopsTheBusyScreenAsAnImportsWhateverTypeItIsGiven) {
    auto toasts = std::make_shared<test::RecordingToasts>();
    SetJournalToastPoster(toasts);
    page.InstallPage(Host::BusyScreen, &hosted);
    OnAnotherThread([&] {
        parts.gopher->ShowBusyScreen(true, BusyType::Exporting);
        parts.gopher->ShowToastAndStopBusyScreen(u"Export", u"done", BusyType::Exporting);
    });
    EXPECT_FALSE(Open(Host::BusyScreen)) << "shown on the caller's thread";
    // Runs one post at a time, so the state between the show and the toast can be checked: the
    // busy screen is open as Exporting and no toast has been posted yet.
    ASSERT_TRUE(parts.dispatcher->RunOne());
    EXPECT_TRUE(Open(Host::BusyScreen));
    EXPECT_EQ(page.CurrentBusyType(), BusyType::Exporting);
    EXPECT_TRUE(toasts->Lines().empty());
    ASSERT_TRUE(parts.dispatcher->RunOne());
    EXPECT_FALSE(Open(Host::BusyScreen));
    // The toast was given Exporting, yet stopping the screen leaves Importing as the page's type.
    EXPECT_EQ(page.CurrentBusyType(), BusyType::Importing);
    EXPECT_EQ(toasts->Lines(), std::vector<std::u16string>{u"Export|done"});
    // The poster is set for the whole process, so it is taken out again before the next test.
    SetJournalToastPoster(nullptr);
}

// The viewer's menu requests (the app bar's menu and brush icons) open the
// page's menus at their points; a hide asked on the interface thread after a
// show posted from another thread is not undone when the show runs.
TEST_F(JournalViewerGopherTest, MenusOpenAtTheirPointsAndALaterBusyHideWins) {
    OnAnotherThread([&] {
        parts.gopher->ShowMainMenuAt(40, 60);
        parts.gopher->ShowBrushParameterMenuAt(300, 200);
        parts.gopher->ShowBusyScreen(true, BusyType::Exporting);
    });
    const auto open = [&](int id) { return qobject_cast<markup::FlyoutState*>(page.element(id))->isOpen(); };
    EXPECT_FALSE(open(MainPage::kMainMenu));
    // Called on the interface thread, so it acts at once while the three posts still wait. The
    // busy show then runs after the hide although it was asked first, and must leave the screen
    // closed.
    parts.gopher->ShowBusyScreen(false, BusyType::Exporting);
    parts.dispatcher->RunPending();
    EXPECT_TRUE(open(MainPage::kMainMenu));
    EXPECT_TRUE(open(MainPage::kBrushParameterMenu));
    EXPECT_EQ(page.MainMenuAt(), QPointF(40, 60));
    EXPECT_EQ(page.BrushMenuAt(), QPointF(300, 200));
    EXPECT_FALSE(Open(Host::BusyScreen)) << "the show was asked before the hide";
}

TEST_F(JournalViewerGopherTest, TheFullScreenStateIsReadOnTheInterfaceThreadAndKeptForOthers) {
    bool full = true;
    parts.gopher->SetFullScreenReader([&] { return full; });
    // Starts as true so that the false expected next can only come from the call on the other
    // thread.
    bool seen = true;
    OnAnotherThread([&] { seen = parts.gopher->IsFullScreen(); });
    EXPECT_FALSE(seen) << "the state at creation";
    EXPECT_TRUE(parts.gopher->IsFullScreen());
    // The reader now answers false, but no interface thread call has read it since, so the other
    // thread still gets the true kept by the call before.
    full = false;
    OnAnotherThread([&] { seen = parts.gopher->IsFullScreen(); });
    EXPECT_TRUE(seen) << "other threads see the last state the interface thread read";
}

TEST_F(JournalViewerGopherTest, ThePostedHandlerKeepsTheGopher) {
    OnAnotherThread([&] { parts.gopher->ShowLayersEditorPopup(); });
    // After the reset the queued handler holds the only remaining reference. The Gopher therefore
    // lives until the handler has run and been dropped, which the last check confirms.
    std::weak_ptr<JournalViewerGopher> weak = parts.gopher;
    parts.gopher.reset();
    EXPECT_FALSE(weak.expired());
    parts.dispatcher->RunPending();
    EXPECT_TRUE(Open(Host::LayersEditor));
    EXPECT_TRUE(weak.expired()) << "the handler let the Gopher go once it ran";
}

TEST_F(JournalViewerGopherTest, TheBrushEditorsOpenStateIsCachedForOtherThreads) {
    bool seen = false;
    OnAnotherThread([&] {
        // The cached state changes in the call itself, before the post runs, so the same thread
        // reads its own request back at once while the host is still closed. The hide below works
        // the same way.
        parts.gopher->ShowBaseBrushEditorPopup(0, 0, false);
        seen = parts.gopher->IsXAMLPopupOpen();
    });
    EXPECT_TRUE(seen) << "asked before the popup opened";
    EXPECT_FALSE(Open(Host::BrushEditor));
    OnAnotherThread([&] {
        parts.gopher->HideBaseBrushEditorPopup();
        seen = parts.gopher->IsXAMLPopupOpen();
    });
    EXPECT_FALSE(seen);
    parts.dispatcher->RunPending();

    // Closed some other way: other threads see it open until the interface thread reads it.
    parts.gopher->ShowBaseBrushEditorPopup(0, 0, false);
    ASSERT_TRUE(Open(Host::BrushEditor));
    // Closes the host without going through the Gopher, so the cached state stays open. The
    // interface thread's own question reads the real state and corrects the cache for the other
    // threads.
    page.HostState(Host::BrushEditor).userClose();
    OnAnotherThread([&] { seen = parts.gopher->IsXAMLPopupOpen(); });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(parts.gopher->IsXAMLPopupOpen());
    OnAnotherThread([&] { seen = parts.gopher->IsXAMLPopupOpen(); });
    EXPECT_FALSE(seen);
}

// Uses no fixture, because the fixture would create a main page and these members look for one
// before they post.
TEST(JournalViewerGopherWithoutPageTest, HideAndFocusPostNothingBeforeTheMainPageExists) {
    Parts parts;
    ASSERT_EQ(MainPage::Current(), nullptr);
    OnAnotherThread([&] {
        parts.gopher->HideXAMLUI();
        parts.gopher->FocusOnCanvas();
    });
    EXPECT_EQ(parts.dispatcher->PendingCount(), 0u);
    // Without a hub there is no interface thread to reach either.
    auto noHub = JournalViewerGopher::Create(nullptr, nullptr, nullptr, parts.dispatcher, false);
    // With a page now in place, the absent hub is the only reason left for nothing to be posted.
    MainPage page;
    noHub->HideXAMLUI();
    noHub->FocusOnCanvas();
    EXPECT_EQ(parts.dispatcher->PendingCount(), 0u);
}

// The published Gopher is shared by the whole process, so the test expects none at the start and
// clears it at the end; otherwise it would outlive these parts and spoil a repeated run.
TEST(JournalViewerGopherWithoutPageTest, ThePublishedGopherAndWhatPlacementReadsFromIt) {
    EXPECT_EQ(GetJournalViewerGopher(), nullptr);
    PublishedGopherLink link;
    // Nothing published: the link does nothing and answers as with no main page.
    link.ShowAddJournalPopup(4096, u"Journal");
    EXPECT_FALSE(link.PopupHostOpen());
    EXPECT_EQ(GetWindowWidth(), 0.0f);
    EXPECT_FALSE(IsLeftHanded());
    EXPECT_EQ(GetIconPaletteWidth(), 0.0f);

    Parts parts;
    // The window size is answered from the hub's display: bounds of 1024 by 700 come back as that
    // width and height, where 0 was the answer before publishing.
    parts.hub->Display().SetWindowBounds({0.0, 0.0, 1024.0, 700.0});
    SetJournalViewerGopher(parts.gopher);
    // Published once: a second Gopher replaces nothing.
    SetJournalViewerGopher(JournalViewerGopher::Create(nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(GetJournalViewerGopher(), parts.gopher);
    EXPECT_EQ(GetWindowWidth(), 1024.0f);
    EXPECT_EQ(GetWindowHeight(), 700.0f);
    // A Gopher without its viewer answers left-handed.
    EXPECT_TRUE(IsLeftHanded());
    EXPECT_EQ(GetCurrentViewMode(), 0u);
    SetJournalViewerGopher(nullptr);
    EXPECT_EQ(GetJournalViewerGopher(), nullptr);
}

}  // namespace
}  // namespace tamborelle
