// The main page's menus without a display: the main menu's shown and enabled
// rules by view mode against the add-layer and GPU tests, the entries hidden
// where nothing here can run them, the zoom, view and paper entries, help without a
// connection, the brush-parameter menu against the tool's parameters, and the
// busy screen's requests (types, no Gopher, the order they were asked in).
#include <gtest/gtest.h>

#include <QUrl>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DialogService.h"
#include "app/MainPage.h"
#include "markup/ElementStates.h"
#include "pages/about/BusyScreenUserControl.h"

namespace tamborelle {
namespace {

// Answers every dialog with its first button at once and keeps what it showed.
class AnsweringDialogs final : public DialogService {
  public:
    void Show(DialogSpec spec, Continuation done) override {
        shown.push_back(spec);
        if (done) {
            done(DialogAnswer::First);
        }
    }
    std::vector<DialogSpec> shown;
};

class MainPageMenusTest : public ::testing::Test {
  protected:
    MainPageMenusTest() {
        PlacementReadings readings;
        readings.windowWidth = [] { return 1280.0f; };
        readings.windowHeight = [] { return 800.0f; };
        page.SetPlacementReadings(readings);
        MenuLink link;
        link.viewMode = [this] { return viewMode; };
        link.canAddLayer = [this] { return canAddLayer; };
        link.gpuReady = [this] { return gpuReady; };
        link.hasSelection = [this] { return hasSelection; };
        link.cameraAvailable = [this] { return camera; };
        link.toolSupports = [this](int item) { return supported.contains(item); };
        link.selectRingItem = [this](int item) { ringItems.push_back(item); };
        link.engineCommand = [this](int id) { engine.push_back(id); };
        link.canvasCommand = [this](CanvasCommand c, float zoom) { canvas.emplace_back(c, zoom); };
        link.internetAvailable = [this] { return online; };
        link.editPaper = [this](int slot, float x, float y) { papers.push_back({slot, x, y}); };
        link.closeSubPalettes = [this] {
            subPalettesClosedWithSettingsOpen.push_back(page.HostState(Host::AppSettings).isOpen());
        };
        page.SetMenuLink(std::move(link));
        page.SetDialogService(&dialogs);
        page.SetUriLauncher([this](const QUrl& url) {
            launched.push_back(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }
    markup::ElementState& E(int id) { return *qobject_cast<markup::ElementState*>(page.element(id)); }
    markup::FlyoutState& Menu(int id) { return *qobject_cast<markup::FlyoutState*>(page.element(id)); }
    void Click(int id) { qobject_cast<markup::MenuItemState*>(page.element(id))->userClick(); }
    void OpenMainMenu() {
        Menu(MainPage::kMainMenu).setIsOpen(false);
        page.ShowMainMenu();
    }

    MainPage page;
    AnsweringDialogs dialogs;
    std::uint32_t viewMode = 4;
    bool canAddLayer = true;
    bool gpuReady = true;
    bool hasSelection = false;
    bool camera = true;
    bool online = true;
    std::set<int> supported;
    std::vector<int> ringItems;
    std::vector<bool> subPalettesClosedWithSettingsOpen;
    std::vector<int> engine;
    std::vector<std::pair<CanvasCommand, float>> canvas;
    std::vector<QString> launched;
    struct PaperAsked {
        int slot;
        float x, y;
        bool operator==(const PaperAsked&) const = default;
    };
    std::vector<PaperAsked> papers;
};

// Each opening applies every rule anew: the journals view shows the journal
// import and export and hides the page-editing entries; a full page shows the
// camera, paste and picture import disabled; paste waits for the GPU objects.
TEST_F(MainPageMenusTest, TheMainMenuFollowsTheViewModeTheLayerRoomAndTheGpu) {
    const int shownIds[] = {89, 91, 92, 93, 96, 97, 98, 100, 102, 105, 106, 108, 109};
    const int enabledIds[] = {91, 93, 98};
    struct Case {
        const char* name;
        std::uint32_t mode;
        bool canAdd;
        bool gpu;
        std::set<int> shown;
        std::set<int> enabled;
    };
    const std::set<int> editing = {89, 91, 92, 93, 98, 100, 102, 106, 108, 109};
    const Case cases[] = {
        {"journals view", 0, false, true, {96, 105}, {}},
        {"pages view", 2, false, true, {97, 106}, {}},
        {"page editing with room", 4, true, true, editing, {91, 93, 98}},
        {"page editing, the page full", 4, false, true, editing, {}},
        {"page editing without the GPU objects", 4, true, false, editing, {91, 98}},
    };
    // Every case after every other: nothing of an earlier opening stays.
    for (const Case& before : cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(before.name) + " then " + c.name);
            viewMode = before.mode;
            canAddLayer = before.canAdd;
            gpuReady = before.gpu;
            OpenMainMenu();
            viewMode = c.mode;
            canAddLayer = c.canAdd;
            gpuReady = c.gpu;
            OpenMainMenu();
            for (const int id : shownIds) {
                EXPECT_EQ(E(id).visible(), c.shown.contains(id)) << id;
            }
            for (const int id : enabledIds) {
                EXPECT_EQ(E(id).enabled(), c.enabled.contains(id)) << id;
            }
            EXPECT_TRUE(E(90).visible());
        }
    }
}

TEST_F(MainPageMenusTest, EntriesWithNothingBehindThemAreHiddenAndTheSelectionGroupFollowsTheSelection) {
    E(83).setVisible(true);
    camera = false;
    OpenMainMenu();
    EXPECT_FALSE(E(83).visible()) << "never shown, whatever the markup says";
    EXPECT_FALSE(E(91).visible()) << "no camera here";
    EXPECT_TRUE(E(76).visible()) << "the tutorial page is built with the main page";
    EXPECT_FALSE(E(82).visible()) << "no privacy address";
    EXPECT_FALSE(E(84).visible()) << "no support address";
    EXPECT_FALSE(E(79).enabled());

    hasSelection = true;
    page.SetAddresses({{"PrivacyPolicy", QStringLiteral("https://example.org/privacy")},
                       {"SupportMail", QStringLiteral("help@example.org")}});
    OpenMainMenu();
    EXPECT_TRUE(E(82).visible());
    EXPECT_TRUE(E(84).visible());
    EXPECT_TRUE(E(79).enabled());
    Click(84);
    Click(82);
    EXPECT_EQ(launched,
              (std::vector<QString>{QStringLiteral("mailto:help@example.org?subject=Report%20a%20Problem"),
                                    QStringLiteral("https://example.org/privacy")}));
    EXPECT_FALSE(Menu(MainPage::kMainMenu).isOpen()) << "a chosen entry closes the menu";
}

TEST_F(MainPageMenusTest, TheViewEntriesRunOnTheCanvasAndTheOthersReachTheirCommands) {
    for (int id = 117; id <= 125; ++id) {
        OpenMainMenu();
        Click(id);
    }
    using C = CanvasCommand;
    const std::vector<std::pair<C, float>> expected = {
        {C::Center, 1.0f}, {C::FitToScreen, 1.0f}, {C::FillScreen, 1.0f}, {C::Zoom, 0.5f}, {C::Zoom, 1.0f},
        {C::Zoom, 2.0f},   {C::Zoom, 4.0f},        {C::Zoom, 8.0f},       {C::Zoom, 16.0f}};
    EXPECT_EQ(canvas, expected);
    EXPECT_TRUE(engine.empty());

    for (const int id : {87, 88, 89, 96, 105, 106, 113}) {
        Click(id);
    }
    EXPECT_EQ(engine, (std::vector<int>{87, 88, 89, 96, 105, 106, 113}));
    // The preset files: imports added (1) or in place (2); exports of the
    // current preset, the current tool's presets and every tool's.
    std::vector<std::string> presetCalls;
    page.SetPresetFileCommands({[&](int kind) { presetCalls.push_back("import " + std::to_string(kind)); },
                                [&](bool toolOnly, bool presetOnly) {
                                    presetCalls.push_back(std::string("export ") +
                                                          (toolOnly ? "tool" : "all") +
                                                          (presetOnly ? " preset" : ""));
                                }});
    for (const int id : {103, 104, 110, 111, 112}) {
        Click(id);
    }
    EXPECT_EQ(presetCalls, (std::vector<std::string>{"import 1", "import 2", "export tool preset",
                                                     "export tool", "export all"}));
    EXPECT_EQ(engine, (std::vector<int>{87, 88, 89, 96, 105, 106, 113}))
        << "the preset entries are no engine command";
    // The popups of the menu: about, shortcuts, device information.
    for (const auto& [id, host] : {std::pair{81, Host::About}, std::pair{85, Host::KeyboardShortcuts},
                                   std::pair{86, Host::InfoDevice}}) {
        Click(id);
        EXPECT_TRUE(page.HostState(host).isOpen()) << id;
        page.HostState(host).setIsOpen(false);
    }
}

// Settings closes every sub-palette first, then opens its popup over the page.
TEST_F(MainPageMenusTest, TheSettingsEntryClosesTheSubPalettesBeforeItsPopupOpens) {
    OpenMainMenu();
    Click(75);
    EXPECT_EQ(subPalettesClosedWithSettingsOpen, std::vector<bool>{false});
    EXPECT_TRUE(page.HostState(Host::AppSettings).isOpen());
    EXPECT_FALSE(Menu(MainPage::kMainMenu).isOpen());
}

// The paper entries show in page editing only; each asks for its slot's
// editor above the window's middle and closes the menu.
TEST_F(MainPageMenusTest, ThePaperEntriesOpenTheirSlotsEditorInPageEditing) {
    for (const std::uint32_t mode : {0u, 2u, 4u}) {
        viewMode = mode;
        OpenMainMenu();
        EXPECT_EQ(E(MainPage::kPaperMenuGroup).visible(), mode == 4) << mode;
    }
    for (int slot = 0; slot < 3; ++slot) {
        OpenMainMenu();
        Click(MainPage::kFirstPaperMenuEntry + slot);
        EXPECT_FALSE(Menu(MainPage::kMainMenu).isOpen());
    }
    EXPECT_EQ(papers,
              (std::vector<PaperAsked>{{0, 640.0f, 400.0f}, {1, 640.0f, 400.0f}, {2, 640.0f, 400.0f}}));
    EXPECT_EQ(qobject_cast<markup::MenuItemState*>(page.element(MainPage::kFirstPaperMenuEntry + 1))->text(),
              QStringLiteral("Canvas Paper 1…"));
}

TEST_F(MainPageMenusTest, HelpWithoutAConnectionShowsTheNoticeAndLeavesTheTutorialClosed) {
    markup::PageBase tutorial(QStringLiteral("Tutorial"));
    page.InstallPage(Host::Tutorial, &tutorial);
    online = false;
    Click(76);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("No Internet Connection"));
    EXPECT_FALSE(page.HostState(Host::Tutorial).isOpen());
}

// The pen offers neither Bleed nor Resaturation; no entry offers Diameter;
// an entry selects its own ring item.
TEST_F(MainPageMenusTest, TheBrushParameterMenuOffersWhatTheToolSupports) {
    supported = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    page.ShowBrushParameterMenuAt(200, 300);
    std::set<int> shown;
    for (int id = 63; id <= 73; ++id) {
        if (E(id).visible()) {
            shown.insert(id);
        }
        EXPECT_NE(MainPage::RingItemOf(id), 0) << id;
    }
    EXPECT_EQ(shown, (std::set<int>{63, 64, 65, 66, 67, 68, 69, 70, 71}));
    EXPECT_EQ(page.BrushMenuAt(), QPointF(200, 300));
    const std::pair<int, int> entries[] = {{63, 6}, {64, 1}, {65, 3}, {66, 2}, {70, 8}, {73, 11}};
    for (const auto& [id, item] : entries) {
        Click(id);
    }
    EXPECT_EQ(ringItems, (std::vector<int>{6, 1, 3, 2, 8, 11}));
    EXPECT_FALSE(Menu(MainPage::kBrushParameterMenu).isOpen());
}

class BusyScreenTest : public MainPageMenusTest {
  protected:
    bool Open() { return page.HostState(Host::BusyScreen).isOpen(); }
    QString Shown() { return page.BusyScreen().BusyTextBlock()->text(); }
};

TEST_F(BusyScreenTest, WithoutAGopherAHideClosesAndAShowDoesNothing) {
    page.HostState(Host::BusyScreen).setIsOpen(true);
    page.SetBusyScreenVisibility(false, BusyType::Exporting);
    EXPECT_FALSE(Open());
    page.SetBusyScreenVisibility(true, BusyType::Exporting);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Shown().isEmpty()) << "the text is not set without the Gopher";
}

// Numbered as the Gopher numbers them: types 0 to 2 set the text, any other
// keeps it; a request older than one applied changes nothing (a show posted
// from a pool thread that arrives after a later hide would leave the screen up).
TEST_F(BusyScreenTest, TheTypeSetsTheTextAndTheLatestRequestWins) {
    const auto request = [this](bool show, int type) {
        page.SetBusyScreenVisibility(show, static_cast<BusyType>(type), MainPage::NextBusyScreenRequest());
    };
    request(true, 2);
    EXPECT_TRUE(Open());
    const QString exporting = Shown();
    EXPECT_FALSE(exporting.isEmpty());
    request(true, 7);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Shown(), exporting) << "type 7 keeps the text";
    request(true, 0);
    EXPECT_NE(Shown(), exporting);
    EXPECT_EQ(page.HostState(Host::BusyScreen).horizontalOffset(), (1280.0 - 360.0) / 2);
    EXPECT_EQ(page.HostState(Host::BusyScreen).verticalOffset(), (800.0 - 160.0) / 2);

    const std::uint64_t earlierShow = MainPage::NextBusyScreenRequest();
    request(false, 1);
    EXPECT_FALSE(Open());
    page.SetBusyScreenVisibility(true, BusyType::Importing, earlierShow);
    EXPECT_FALSE(Open()) << "the show asked before the hide came late and was dropped";
}

}  // namespace
}  // namespace tamborelle
