// The main page's popups without a display: the hosts and their pages, the
// placement each show member applies, the toggles and guards, the fixes
// (re-placing the layers editor without closing it, placing before opening),
// the popup groups and the key routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PopupKeyPage.h"
#include "app/LayersEngineLink.h"
#include "app/MainPage.h"
#include "app/ViewerShortcuts.h"
#include "engine/UserPreferences.h"
#include "pages/journal/AddJournalPopup.h"
#include "pages/journal/CoverTable.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/SelectCoverPopup.h"
#include "platform/diagnostics/DebugOutputCapture.h"

namespace tamborelle {
namespace {

using platform::AcceleratorKeyRecord;

using KeyPage = test::PopupKeyPage;

// Fills in the key code alone, so the record's other fields keep their defaults; a test that needs
// Ctrl or Shift sets them on the returned record, as the undo and redo test does.
AcceleratorKeyRecord Key(std::uint32_t virtualKey) {
    AcceleratorKeyRecord key;
    key.virtualKey = virtualKey;
    return key;
}

// Windows virtual-key codes; a letter's code is that of its capital, so 65 is A with or without
// Shift.
constexpr std::uint32_t kF7 = 118;
constexpr std::uint32_t kA = 65;

// Gives a MainPage a window, a palette edge and a view mode that a test can change halfway
// through, and puts a key-recording page into every host. Tests either call the Show members,
// which apply placement and guards, or open a host directly through H, which bypasses both.
class MainPageTest : public ::testing::Test {
  protected:
    MainPageTest() {
        PlacementReadings readings;
        // The readings capture this, not the values, so a test that assigns width, height,
        // barOnRight or viewMode is seen by the page at its next reading. The palette width is the
        // one fixed value, 80 for every test.
        readings.windowWidth = [this] { return width; };
        readings.windowHeight = [this] { return height; };
        // 3 leads to the left-handed placements in the table of Show members below and 2 to the
        // right-handed ones.
        readings.paletteEdge = [this] { return barOnRight ? 3 : 2; };
        readings.viewMode = [this] { return viewMode; };
        readings.paletteWidth = [] { return 80.0f; };
        page.SetPlacementReadings(readings);
        // A Show member refuses to open a host without a page, so all hosts get one here. A host's
        // page sits at its id less kFirstHost, so the array must have exactly as many elements as
        // there are ids from kFirstHost to kLastHost.
        for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
            page.InstallPage(static_cast<Host>(id),
                             &pages[static_cast<std::size_t>(id - MainPage::kFirstHost)]);
        }
    }
    markup::PopupHostState& H(Host host) { return page.HostState(host); }
    // Uses the same index as the constructor, so this is the page the host was given, unless a
    // test has since installed another one there.
    KeyPage& PageIn(Host host) {
        return pages[static_cast<std::size_t>(static_cast<int>(host) - MainPage::kFirstHost)];
    }

    // The expected offsets in the tests are worked out from 1280 × 800; changing either default
    // changes nearly all of them.
    float width = 1280.0f;
    float height = 800.0f;
    bool barOnRight = false;  // as for a left-handed user
    std::uint32_t viewMode = 4;
    std::array<KeyPage, 28> pages;
    // Declared last so that it is destroyed first: the page holds pointers into pages, and its
    // readings refer to the members above.
    MainPage page;
};

// Runs without the fixture, since it needs the hosts as the page itself builds them, with no page
// installed and nothing opened.
TEST(MainPageHostsTest, HostPHoldsTheControlOfId67MinusP) {
    MainPage page;
    std::set<std::string> names;
    for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
        const HostedPage& hosted = MainPage::PageOf(static_cast<Host>(id));
        // Host ids and control ids run in opposite directions: each step up in the host's id is
        // one step down in its control's, and the two always add up to 67.
        EXPECT_EQ(hosted.controlId, 67 - id) << id;
        names.insert(hosted.name);
        auto* host = qobject_cast<markup::PopupHostState*>(page.element(id));
        ASSERT_NE(host, nullptr) << id;
        EXPECT_EQ(host->objectName().toStdString(), std::string(hosted.name) + "Host");
        EXPECT_FALSE(host->isOpen());
    }
    // The set drops duplicates, so 28 entries mean both that there are 28 hosts and that no two
    // share a name.
    EXPECT_EQ(names.size(), 28u);
    EXPECT_STREQ(MainPage::PageOf(Host::BusyScreen).name, "BusyScreenUserControl");
    EXPECT_STREQ(MainPage::PageOf(Host::LayersEditor).name, "LayersEditorPopup");
    EXPECT_STREQ(MainPage::PageOf(Host::ColorSwatches).name, "ColorSwatchPaletteView");
    EXPECT_EQ(MainPage::Current(), &page);
}

// Uses a bare MainPage because the fixture would install the pages whose absence is tested. The
// Show members must leave the host closed and name the absent page in the debug output.
TEST(MainPageHostsTest, AHostWhosePageIsNotBuiltStaysClosedAndSaysSo) {
    MainPage page;
    platform::DebugOutputCapture capture;
    page.ShowFrisketSettingsPopup();
    page.ShowLayersEditorPopup();
    EXPECT_FALSE(page.HostState(Host::FrisketSettings).isOpen());
    EXPECT_FALSE(page.HostState(Host::LayersEditor).isOpen());
    EXPECT_TRUE(capture.Contains("ShowFrisketSettingsPopup: the FrisketSettingsPopup page is not built yet"));
    EXPECT_TRUE(capture.Contains("the LayersEditorPopup page is not built yet"));
}

TEST_F(MainPageTest, ShowMembersPlaceTheirHostsByThePagesDeclaredSizes) {
    struct Row {
        const char* name;
        // True for a bar on the right edge, the left-handed layout; it is copied into barOnRight
        // before the row is shown.
        bool left;
        std::function<void()> show;
        Host host;
        double x;
        double y;
    };
    // The grid page is centred on the given y: 400 - 480 / 2 = 160. Right-handed it starts 5 past
    // the given x, 905; left-handed its width, the palette and 5 come off, 900 - 420 - 80 - 5 =
    // 395. Smoothing and leash end at the given x, 600 - 320 = 280, and are kept inside the
    // window: y 10 - 210 becomes 0, 790 - 85 = 705 becomes 800 - 170 = 630, and x 100 - 320
    // becomes 0.
    const std::vector<Row> rows = {
        // Grid page 420 × 480, palette 80.
        {"grid, left-handed", true, [&] { page.ShowGridSettingsPopup(900, 400); }, Host::GridSettings, 395,
         160},
        {"grid, right-handed", false, [&] { page.ShowGridSettingsPopup(900, 400); }, Host::GridSettings, 905,
         160},
        // Smoothing page 320 × 420, leash 300 × 170; without a Gopher the palette is left out.
        {"smoothing at the top", false, [&] { page.ShowSmoothingSettingsPopup(600, 10); },
         Host::SmoothingSettings, 280, 0},
        {"leash near the bottom", true, [&] { page.ShowLeashSettingsPopup(600, 790); }, Host::LeashSettings,
         300, 630},
        {"smoothing at the left edge", false, [&] { page.ShowSmoothingSettingsPopup(100, 400); },
         Host::SmoothingSettings, 0, 190},
        // The magic eraser's options 300 × 270: 5 right of the palette's edge,
        // for a left-handed user left of it by their width, the palette and 5.
        {"magic eraser", false, [&] { page.ShowMagicEraserToolPopup(900, 400); }, Host::MagicEraserTool, 905,
         265},
        {"magic eraser, left-handed", true, [&] { page.ShowMagicEraserToolPopup(900, 400); },
         Host::MagicEraserTool, 515, 265},
        {"swatches", false, [&] { page.ShowColorSwatchPopup(); }, Host::ColorSwatches, 980, 250},
        {"swatches, left-handed", true, [&] { page.ShowColorSwatchPopup(); }, Host::ColorSwatches, 0, 250},
        {"layers editor", false, [&] { page.ShowLayersEditorPopup(); }, Host::LayersEditor, 960, 100},
        {"layers editor, left-handed", true, [&] { page.ShowLayersEditorPopup(); }, Host::LayersEditor, 0,
         100},
        {"journal information", false, [&] { page.ShowInfoJournalPopup(); }, Host::InfoJournal, 817.5, 100},
        {"new journal", false, [&] { page.ShowAddJournalPopup(4096, u"Journal 3"); }, Host::AddJournal, 440,
         100},
        {"brush editor", false, [&] { page.ShowBaseBrushEditorPopup(false); }, Host::BrushEditor, 860, 0},
        // No app bar yet: over the bottom edge, centred on x.
        {"paper editor, type 3", false, [&] { page.ShowPaperTextureEditorPopup(3, 640, 500); },
         Host::PaperTextureEditor, 430, 75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed between rows: the swatches toggle, so the second swatches row would close the
        // popup left open by the first instead of placing it. The handedness has to be set before
        // the show, which reads it while placing.
        page.CloseAllPopups();
        barOnRight = row.left;
        row.show();
        EXPECT_TRUE(H(row.host).isOpen());
        EXPECT_DOUBLE_EQ(H(row.host).horizontalOffset(), row.x);
        EXPECT_DOUBLE_EQ(H(row.host).verticalOffset(), row.y);
    }
}

// The swatches are 300 wide and end at the window's right edge: 1280 - 300 = 980 at first, 900 -
// 300 = 600 at the end. In between, the width of 1000 would give 700, and the offset must not take
// that value while the popup is closed or closing.
TEST_F(MainPageTest, TheSwatchesToggleAndFollowTheWindow) {
    page.ShowColorSwatchPopup();
    ASSERT_TRUE(H(Host::ColorSwatches).isOpen());
    width = 1000.0f;
    page.ShowColorSwatchPopup();
    EXPECT_FALSE(H(Host::ColorSwatches).isOpen());
    EXPECT_DOUBLE_EQ(H(Host::ColorSwatches).horizontalOffset(), 980.0) << "a closing show re-placed it";
    page.OnWindowSizeChanged();
    EXPECT_DOUBLE_EQ(H(Host::ColorSwatches).horizontalOffset(), 980.0)
        << "a closed popup followed the window";
    // This third call opens the popup again, so that the next size change meets an open popup and
    // has to move it.
    page.ShowColorSwatchPopup();
    width = 900.0f;
    page.OnWindowSizeChanged();
    EXPECT_TRUE(H(Host::ColorSwatches).isOpen());
    EXPECT_DOUBLE_EQ(H(Host::ColorSwatches).horizontalOffset(), 600.0);
}

// Showing and recentring are separate: a show while the bar is open neither moves nor reopens it,
// and recentring moves it without opening it. Both do nothing outside view mode 4.
TEST_F(MainPageTest, TheSelectionControlsOpenOnlyInPageEditingAndNotTwice) {
    viewMode = 2;
    page.ShowSelectionControlsPopup();
    EXPECT_FALSE(H(Host::SelectionControls).isOpen());
    viewMode = 4;
    page.ShowSelectionControlsPopup();
    ASSERT_TRUE(H(Host::SelectionControls).isOpen());
    // The bar is 800 wide: centred in 1280, then in 1000.
    EXPECT_DOUBLE_EQ(H(Host::SelectionControls).horizontalOffset(), 240.0);
    int opened = 0;
    // Connected after the first opening, so the count covers later ones alone and has to stay 0.
    QObject::connect(&H(Host::SelectionControls), &markup::PopupHostState::opened, [&] { ++opened; });
    width = 1000.0f;
    page.ShowSelectionControlsPopup();
    EXPECT_DOUBLE_EQ(H(Host::SelectionControls).horizontalOffset(), 240.0);
    page.RecenterSelectionControlsPopup();
    EXPECT_DOUBLE_EQ(H(Host::SelectionControls).horizontalOffset(), 100.0);
    EXPECT_EQ(opened, 0);
    // At 1280 a recentring would bring the offset back to 240; staying at 100 shows that the view
    // mode was checked before the window was measured into a new place.
    viewMode = 0;
    width = 1280.0f;
    page.RecenterSelectionControlsPopup();
    EXPECT_DOUBLE_EQ(H(Host::SelectionControls).horizontalOffset(), 100.0);
}

// The transform settings' filter is the viewer's (the save-all writes it into
// the document): without an engine nothing holds it, the document is left alone.
TEST_F(MainPageTest, TheTransformFilterIsNoSecondCopyInTheDocument) {
    const auto document = std::make_shared<UserPreferences>();
    page.SetPreferencesDocument(document);
    page.SetTransformInterpolationFilter(5);
    // 7 is what the new document already holds, so finding it after asking for 5 shows that the
    // request was not written there.
    EXPECT_EQ(document->General().TransformInterpolationFilter, 7);
}

TEST_F(MainPageTest, TheLayersEditorIsRePlacedWithoutClosing) {
    page.ShowLayersEditorPopup();
    int closed = 0;
    // Counting the signal catches a close followed by a reopening, which the check of isOpen at
    // the end would not notice.
    QObject::connect(&H(Host::LayersEditor), &markup::PopupHostState::closed, [&] { ++closed; });
    page.SetLayersEditorVerbose(true);
    width = 1000.0f;
    page.RepositionLayersEditorPopup();
    EXPECT_EQ(closed, 0) << "closing would unload the page";
    EXPECT_TRUE(H(Host::LayersEditor).isOpen());
    // The recording page keeps its declared width of 320, so x is 1000 - 320 = 680. The verbose
    // layout starts at the top, where the first show had put the editor at 100.
    EXPECT_DOUBLE_EQ(H(Host::LayersEditor).horizontalOffset(), 680.0);
    EXPECT_DOUBLE_EQ(H(Host::LayersEditor).verticalOffset(), 0.0);
}

// The new journal's popup opens with the first cover, the display's size and
// the proposed name; the chooser opens over it, and its pick shows in the
// popup that asked (the new journal's, else the journal information's).
TEST_F(MainPageTest, TheCoverChooserServesThePopupThatAsked) {
    const pages::CoverDataViewModel covers;
    page.ShowAddJournalPopup(2047, u"Journal 3");
    pages::AddJournalPopup& add = page.AddJournal();
    ASSERT_TRUE(H(Host::AddJournal).isOpen());
    EXPECT_EQ(add.PlaceholderText(), QStringLiteral("Journal 3"));
    EXPECT_EQ(add.SelectedSizeIndex(), 0);
    // The first argument of the show limits the sizes on offer: with 2047, size 6 is left out.
    EXPECT_FALSE(add.IsSizeOffered(6));
    EXPECT_EQ(add.CoverTitleText()->text(), covers.At(0)->Title());
    // Covers count from 1 here, while the cover table and the list count from 0: item 4 of the
    // list is cover 5 further down.
    EXPECT_EQ(page.SelectCover().GetCover(), 1u);

    add.SelectCoverButton()->userClick();
    ASSERT_TRUE(H(Host::SelectCover).isOpen());
    EXPECT_DOUBLE_EQ(H(Host::SelectCover).horizontalOffset(), H(Host::AddJournal).horizontalOffset());
    EXPECT_DOUBLE_EQ(H(Host::SelectCover).verticalOffset(), H(Host::AddJournal).verticalOffset());
    // The chooser takes both the place and the size of the popup that asked, so it covers it
    // exactly.
    EXPECT_DOUBLE_EQ(page.SelectCover().SelectCoverPopupBorder()->width(),
                     MainPage::PageOf(Host::AddJournal).width);
    EXPECT_DOUBLE_EQ(page.SelectCover().SelectCoverPopupBorder()->height(),
                     MainPage::PageOf(Host::AddJournal).height);
    page.SelectCover().CoverListView()->userClickItem(4);
    EXPECT_FALSE(H(Host::SelectCover).isOpen());
    EXPECT_EQ(add.CoverTitleText()->text(), covers.At(4)->Title());
    EXPECT_EQ(add.CoverImage()->source(), covers.At(4)->Image());
    EXPECT_EQ(page.SelectCover().GetCover(), 5u);

    // Reopening starts again from the first cover and the display's size.
    ASSERT_TRUE(add.SelectSize(3));
    page.ShowAddJournalPopup(4096, u"Journal 3");
    EXPECT_EQ(add.SelectedSizeIndex(), 0);
    EXPECT_EQ(add.CoverTitleText()->text(), covers.At(0)->Title());
    EXPECT_EQ(page.SelectCover().GetCover(), 1u);

    // With only the journal information open, the pick goes there.
    page.CloseAllPopups();
    page.ShowInfoJournalPopup();
    ASSERT_TRUE(H(Host::InfoJournal).isOpen());
    page.InfoJournal().ChangeCoverButton()->userClick();
    ASSERT_TRUE(H(Host::SelectCover).isOpen());
    EXPECT_DOUBLE_EQ(H(Host::SelectCover).horizontalOffset(), H(Host::InfoJournal).horizontalOffset());
    page.SelectCover().CoverListView()->userClickItem(9);
    EXPECT_EQ(page.InfoJournal().CoverTitleTextBlock()->text(), covers.At(9)->Title());
    // The new journal's popup still shows the first cover, so the pick went to one popup and not
    // to both.
    EXPECT_EQ(add.CoverTitleText()->text(), covers.At(0)->Title());
}

TEST_F(MainPageTest, PopupsOpenAtTheirNewPlace) {
    // Each host's offsets at the moment it opens.
    for (const auto& [host, show] : std::vector<std::pair<Host, std::function<void()>>>{
             {Host::AddJournal, [&] { page.ShowAddJournalPopup(4096, u"Journal"); }},
             {Host::InfoDevice, [&] { page.ShowInfoDevicePopup(); }}}) {
        // A stale place to start from: if a show opened its host before placing it, the handler
        // would read 5. The -1 below stays if the host never opens, so that failure can be told
        // from the other.
        H(host).setOffsets(5.0, 5.0);
        double atOpen = -1.0;
        QObject::connect(&H(host), &markup::PopupHostState::opened,
                         [&, host = host] { atOpen = H(host).horizontalOffset(); });
        show();
        EXPECT_DOUBLE_EQ(atOpen, 0.5 * 1280.0 - 0.5 * MainPage::PageOf(host).width)
            << MainPage::PageOf(host).name;
    }
}

// Checks every host, not just the listed ones: a listed host must end up closed and any other must
// stay as it was, open or closed.
TEST_F(MainPageTest, HideXAMLUILeavesTheBrushEditorAndSettingsOpen) {
    const std::vector<Host> transient = {Host::AddJournal,      Host::LayersEditor, Host::PaperTextureEditor,
                                         Host::InfoPage,        Host::SelectCover,  Host::InfoLayer,
                                         Host::SymmetrySettings};
    // Every host opened (of the tools' settings only the last stays, see below).
    std::vector<bool> openBefore;
    for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
        H(static_cast<Host>(id)).setIsOpen(true);
    }
    // A second pass, since opening a later settings popup closes an earlier one; a state noted in
    // the first loop could be out of date by its end.
    for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
        openBefore.push_back(H(static_cast<Host>(id)).isOpen());
    }
    // Without this the brush editor could pass the comparison below by having been closed all
    // along.
    EXPECT_TRUE(H(Host::BrushEditor).isOpen());
    int focus = 0;
    QObject::connect(&page, &MainPage::focusCanvasRequested, [&] { ++focus; });
    page.HideXAMLUI();
    for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
        const auto host = static_cast<Host>(id);
        const bool isTransient = std::find(transient.begin(), transient.end(), host) != transient.end();
        EXPECT_EQ(H(host).isOpen(),
                  openBefore[static_cast<std::size_t>(id - MainPage::kFirstHost)] && !isTransient)
            << MainPage::PageOf(host).name;
    }
    // The canvas is asked to take the focus once for the whole call, however many popups it
    // closed.
    EXPECT_EQ(focus, 1);
}

// One tool's settings at a time: opening another closes the one shown, and
// no other popup; leaving a view mode closes what belongs to it.
TEST_F(MainPageTest, SettingsPopupsGiveWayAndAModeLeftTakesItsPopupsAlong) {
    // Opened directly on the hosts, so the rule that one settings popup closes another belongs to
    // opening itself and not to the Show members.
    H(Host::LayersEditor).setIsOpen(true);
    H(Host::SmoothingSettings).setIsOpen(true);
    H(Host::LeashSettings).setIsOpen(true);
    EXPECT_FALSE(H(Host::SmoothingSettings).isOpen());
    EXPECT_TRUE(H(Host::LeashSettings).isOpen());
    EXPECT_TRUE(H(Host::LayersEditor).isOpen());
    struct Case {
        // The view mode being left, not a side: 4 is page editing, 0 the journals, 2 the pages.
        // Mode 1 has no popups of its own, so leaving it closes none of those listed.
        std::uint32_t left;
        std::vector<Host> closes;
        std::vector<Host> stays;
    };
    const Case cases[] = {
        {4,
         {Host::LayersEditor, Host::LeashSettings, Host::SelectionControls, Host::InfoLayer,
          Host::BrushEditor},
         {Host::AddJournal, Host::PageSelection, Host::About}},
        {0,
         {Host::AddJournal, Host::InfoJournal, Host::SelectCover},
         {Host::PageSelection, Host::LayersEditor}},
        {2, {Host::PageSelection, Host::InfoPage}, {Host::InfoJournal, Host::About}},
        {1, {}, {Host::PageSelection, Host::InfoJournal, Host::LayersEditor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        for (const auto& group : {c.closes, c.stays}) {
            for (const Host host : group) {
                // Hosts to be closed and hosts to stay are all opened before the call, so a host
                // can pass as staying only if the call left it alone. A row may name at most one
                // tool's settings popup, as a second would close the first here.
                H(host).setIsOpen(true);
            }
        }
        page.ClosePopupsOfViewMode(c.left);
        for (const Host host : c.closes) {
            EXPECT_FALSE(H(host).isOpen()) << MainPage::PageOf(host).name;
        }
        for (const Host host : c.stays) {
            EXPECT_TRUE(H(host).isOpen()) << MainPage::PageOf(host).name;
        }
        page.CloseAllPopups();
    }
}

// Ungrouped popups are invisible to the three queries and to Escape: with nothing else open the
// key goes to the engine although three hosts are showing.
TEST_F(MainPageTest, TheThreeUngroupedPopupsCountAsNoPopup) {
    for (const Host host : {Host::BusyScreen, Host::SelectCover, Host::SelectionControls}) {
        H(host).setIsOpen(true);
    }
    EXPECT_FALSE(page.IsAnyPopupOpen());
    EXPECT_FALSE(page.IsKeyPopupOpen());
    EXPECT_FALSE(page.IsOtherPopupOpen());
    EXPECT_EQ(RoutePopupKey(page, Key(platform::VirtualKey::kEscape)), PopupKeyRoute::ToEngine);
    H(Host::KeyboardShortcuts).setIsOpen(true);
    // The shortcuts popup counts as another popup but not as one that takes keys, so the two
    // queries differ here.
    EXPECT_TRUE(page.IsOtherPopupOpen());
    EXPECT_FALSE(page.IsKeyPopupOpen());
    // Escape closes the grouped popup opened last, one at a time, and no ungrouped one.
    H(Host::InfoLayer).setIsOpen(true);
    // Listed in the reverse of the order they were opened in, which is the order Escape has to
    // close them.
    for (const Host closes : {Host::InfoLayer, Host::KeyboardShortcuts}) {
        EXPECT_EQ(RoutePopupKey(page, Key(platform::VirtualKey::kEscape)), PopupKeyRoute::Handled);
        EXPECT_FALSE(H(closes).isOpen()) << MainPage::PageOf(closes).name;
        for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
            const auto host = static_cast<Host>(id);
            // The three ungrouped hosts are expected open after both presses, the shortcuts popup
            // after the first press only, when the layer information has just closed.
            const bool open = host == Host::BusyScreen || host == Host::SelectCover ||
                              host == Host::SelectionControls ||
                              (closes == Host::InfoLayer && host == Host::KeyboardShortcuts);
            EXPECT_EQ(H(host).isOpen(), open) << MainPage::PageOf(host).name;
        }
    }
    // The grouped popups are used up, so Escape passes to the engine again, with the three
    // ungrouped hosts still open.
    EXPECT_EQ(RoutePopupKey(page, Key(platform::VirtualKey::kEscape)), PopupKeyRoute::ToEngine);
}

TEST_F(MainPageTest, KeysAreRoutedToTheOpenPopups) {
    struct Row {
        const char* name;
        std::vector<Host> open;
        std::uint32_t key;
        // ToEngine is expected when no popup is there to take the key, Handled when Escape has
        // closed one, and Unhandled in the other rows, even where an editor has received the key.
        PopupKeyRoute route;
        // The codes each editor's page must have recorded, in order. F7 expects none: it closes
        // the layers editor and is not passed on to it.
        std::vector<std::uint32_t> layersKeys;
        std::vector<std::uint32_t> brushKeys;
        bool layersOpenAfter;
    };
    const std::vector<Row> rows = {
        {"F7 closes the layers editor", {Host::LayersEditor}, kF7, PopupKeyRoute::Unhandled, {}, {}, false},
        {"a key goes to the layers editor, then the brush editor",
         {Host::LayersEditor, Host::BrushEditor},
         kA,
         PopupKeyRoute::Unhandled,
         {kA},
         {kA},
         true},
        {"a key with only the brush editor open",
         {Host::BrushEditor},
         kA,
         PopupKeyRoute::Unhandled,
         {},
         {kA},
         false},
        {"a key with only another popup open", {Host::About}, kA, PopupKeyRoute::Unhandled, {}, {}, false},
        {"a key with the new journal open reaches neither editor",
         {Host::AddJournal},
         kA,
         PopupKeyRoute::Unhandled,
         {},
         {},
         false},
        {"no popup: the engine's", {}, kA, PopupKeyRoute::ToEngine, {}, {}, false},
        {"Escape closes the one opened last",
         {Host::LayersEditor, Host::BrushEditor, Host::About},
         platform::VirtualKey::kEscape,
         PopupKeyRoute::Handled,
         {},
         {},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.CloseAllPopups();
        // The recording pages live as long as the fixture, so keys from the row before would
        // otherwise be counted in this one.
        PageIn(Host::LayersEditor).keys.clear();
        PageIn(Host::BrushEditor).keys.clear();
        // Opened in the order listed; Escape depends on it, as it closes the last.
        for (const Host host : row.open) {
            H(host).setIsOpen(true);
        }
        EXPECT_EQ(RoutePopupKey(page, Key(row.key)), row.route);
        EXPECT_EQ(PageIn(Host::LayersEditor).keys, row.layersKeys);
        EXPECT_EQ(PageIn(Host::BrushEditor).keys, row.brushKeys);
        EXPECT_EQ(H(Host::LayersEditor).isOpen(), row.layersOpenAfter);
        // Besides choosing the row these checks were written for, the condition keeps back() away
        // from the row with no open popups, where calling it on an empty vector would be
        // undefined. A further Escape row needs the brush editor open and not last.
        if (row.key == platform::VirtualKey::kEscape) {
            EXPECT_FALSE(H(row.open.back()).isOpen());
            EXPECT_TRUE(H(Host::BrushEditor).isOpen());
        }
    }
}

// Undo and redo with the layers editor open: the editor closes (its rows
// would show the layers as they were) and the key goes on, to the engine or
// to the brush editor still open; a plain Z is the layers editor's.
TEST_F(MainPageTest, UndoAndRedoCloseTheLayersEditorAndGoOn) {
    struct Case {
        const char* name;
        bool control, shift, brushEditorOpen;
        PopupKeyRoute route;
        std::vector<std::uint32_t> layersKeys, brushKeys;
        bool layersOpenAfter;
    };
    constexpr std::uint32_t kZ = 90;
    const Case cases[] = {
        {"Ctrl+Z", true, false, false, PopupKeyRoute::ToEngine, {}, {}, false},
        {"Ctrl+Shift+Z", true, true, false, PopupKeyRoute::ToEngine, {}, {}, false},
        {"Ctrl+Z with the brush editor open", true, false, true, PopupKeyRoute::Unhandled, {}, {kZ}, false},
        {"Z", false, false, false, PopupKeyRoute::Unhandled, {kZ}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.CloseAllPopups();
        PageIn(Host::LayersEditor).keys.clear();
        PageIn(Host::BrushEditor).keys.clear();
        H(Host::LayersEditor).setIsOpen(true);
        H(Host::BrushEditor).setIsOpen(c.brushEditorOpen);
        // The modifiers travel in the record beside the key code; the code is 90 in all four
        // cases, so they alone make it undo, redo or a plain letter.
        AcceleratorKeyRecord key = Key(kZ);
        key.control = c.control;
        key.shift = c.shift;
        EXPECT_EQ(RoutePopupKey(page, key), c.route);
        EXPECT_EQ(PageIn(Host::LayersEditor).keys, c.layersKeys);
        EXPECT_EQ(PageIn(Host::BrushEditor).keys, c.brushKeys);
        EXPECT_EQ(H(Host::LayersEditor).isOpen(), c.layersOpenAfter);
    }
}

// The layers editor lays itself out before it is placed: narrow, 120 wide and
// 0.7 of the window high, centred at the right edge; wide, 280 wide from the
// top, the window's height less the icon palette's. While it is shown the
// viewer's autosave is told so, and no longer once it is hidden.
TEST_F(MainPageTest, TheLayersEditorIsPlacedByTheSizeItsLayoutTook) {
    // Declared before the editor, which works through it, so that it is destroyed after it.
    LayersEngineLink link(page);
    LayersEditorHost editor(link);
    // Replaces the recording page the fixture installed. That page has a fixed declared size of
    // 320 wide, while this one works out its size when laid out, and the offsets below depend on
    // that.
    page.InstallPage(Host::LayersEditor, &editor);
    height = 1000.0f;
    page.ShowLayersEditorPopup();
    ASSERT_TRUE(H(Host::LayersEditor).isOpen());
    // Narrow, the editor is 120 wide and 0.7 × 1000 = 700 high, so it starts at x 1160 and at y
    // 500 - 350 = 150. A placement made before the layout would have used another size.
    EXPECT_EQ(H(Host::LayersEditor).horizontalOffset(), 1280.0 - 120.0);
    EXPECT_EQ(H(Host::LayersEditor).verticalOffset(), 500.0 - 350.0);
    page.SetLayersEditorVerbose(true);
    page.RepositionLayersEditorPopup();
    EXPECT_EQ(H(Host::LayersEditor).horizontalOffset(), 1280.0 - 280.0);
    EXPECT_EQ(H(Host::LayersEditor).verticalOffset(), 0.0);
    // 1000 less the palette's 80.
    EXPECT_EQ(editor.PopupHeight(), 920.0);
    barOnRight = true;
    page.RepositionLayersEditorPopup();
    EXPECT_EQ(H(Host::LayersEditor).horizontalOffset(), 0.0);

    // The host has been open since the first show, yet the flag is still false: it follows the
    // page's loaded and unloaded notices, which the test sends by hand, and not the host's state.
    EXPECT_FALSE(page.LayersPageOpened());
    editor.NotifyLoaded();
    EXPECT_TRUE(page.LayersPageOpened());
    page.RouteKeyToPopups(Key(kF7));
    EXPECT_FALSE(H(Host::LayersEditor).isOpen());
    // F7 has closed the host already; the flag is cleared by this notice.
    editor.NotifyUnloaded();
    EXPECT_FALSE(page.LayersPageOpened());
}

}  // namespace
}  // namespace tamborelle
