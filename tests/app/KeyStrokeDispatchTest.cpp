// The window's key dispatch over a main page of the test's own: F11 first
// (the transient popups close, full screen toggles, the engine never sees it),
// then Escape and the popups' routing, then the engine; and the gate that
// leaves every key alone before the start-up shaders and in a cold share launch.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "PopupKeyPage.h"
#include "app/MainPage.h"
#include "app/ViewerShortcuts.h"
#include "core/system/AppLaunchState.h"
#include "pages/FakeLayersEngine.h"
#include "pages/layers/InfoLayerPopup.h"

namespace tamborelle {
namespace {

using platform::AcceleratorKeyRecord;
namespace VK = platform::VirtualKey;

using KeyPage = test::PopupKeyPage;

// Control and shift keep the defaults of KeyStroke; the undo test sets them itself after this
// call.
KeyStroke Stroke(std::uint32_t key) {
    KeyStroke stroke;
    stroke.virtualKey = key;
    return stroke;
}

// Runs DispatchKeyStroke against a real MainPage whose hosts hold recording pages, with a counter
// in place of the full screen toggle and a list in place of the engine. Each test gets a new
// fixture, so the counter and the list start empty.
class KeyStrokeDispatchTest : public ::testing::Test {
  protected:
    KeyStrokeDispatchTest() {
        // Constants answer the placement questions, so the page needs no real window.
        PlacementReadings readings;
        readings.windowWidth = [] { return 1280.0f; };
        readings.windowHeight = [] { return 800.0f; };
        readings.paletteEdge = [] { return 2; };
        readings.viewMode = [] { return 4u; };
        readings.paletteWidth = [] { return 80.0f; };
        page.SetPlacementReadings(readings);
        // Host ids run from kFirstHost to kLastHost inclusive, and a page's index is its id less
        // kFirstHost: the first host gets pages[0]. PageIn must use the same offset.
        for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
            page.InstallPage(static_cast<Host>(id),
                             &pages[static_cast<std::size_t>(id - MainPage::kFirstHost)]);
        }
    }
    markup::PopupHostState& H(Host host) { return page.HostState(host); }
    KeyPage& PageIn(Host host) {
        return pages[static_cast<std::size_t>(static_cast<int>(host) - MainPage::kFirstHost)];
    }
    bool Dispatch(std::uint32_t key, bool engineAnswer = true) {
        return DispatchKeyStroke(
            &page, Stroke(key), [this] { ++toggles; },
            [this, engineAnswer](const KeyStroke& k) {
                // Recorded before answering, so a key the engine declines still counts as having
                // reached it.
                engineKeys.push_back(k.virtualKey);
                return engineAnswer;
            });
    }

    // Must hold at least kLastHost - kFirstHost + 1 pages. Declared before page because members
    // are destroyed in reverse order: the pages outlive the MainPage that was given their
    // addresses.
    std::array<KeyPage, 28> pages;
    MainPage page;
    int toggles = 0;
    std::vector<std::uint32_t> engineKeys;
};

TEST_F(KeyStrokeDispatchTest, F11ClosesTheTransientPopupsAndTogglesFullScreenAheadOfEverything) {
    // A key-receiving popup (the layers editor, transient) and a setting popup
    // (the brush editor, which HideXAMLUI leaves) are open.
    H(Host::LayersEditor).setIsOpen(true);
    H(Host::BrushEditor).setIsOpen(true);
    EXPECT_TRUE(Dispatch(VK::Function(11)));
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(engineKeys.empty());
    EXPECT_FALSE(H(Host::LayersEditor).isOpen());
    EXPECT_TRUE(H(Host::BrushEditor).isOpen());
    EXPECT_TRUE(PageIn(Host::BrushEditor).keys.empty()) << "F11 was routed to the popup too";
    // Without a main page F11 still toggles.
    EXPECT_TRUE(DispatchKeyStroke(
        nullptr, Stroke(VK::Function(11)), [this] { ++toggles; }, [](const KeyStroke&) { return false; }));
    // The counter carries on from the first dispatch, so 2 means one toggle from each call.
    EXPECT_EQ(toggles, 2);
}

TEST_F(KeyStrokeDispatchTest, EscapeAndThePopupsKeepKeysFromTheEngine) {
    struct Row {
        const char* name;
        std::vector<Host> open;
        std::uint32_t key;
        bool engineAnswer;
        bool handled;
        bool reachesEngine;
        bool routedToBrushEditor;
    };
    // Engine answers are chosen to differ from the expected result where the engine must not be
    // asked. In the first row it would say false yet Escape is handled; in the brush editor row it
    // would say true yet the key stays unhandled.
    const std::vector<Row> rows = {
        {"Escape with a popup open closes them all", {Host::About}, VK::kEscape, false, true, false, false},
        {"Escape with none reaches the engine", {}, VK::kEscape, true, true, true, false},
        {"the engine's answer stands: not handled", {}, VK::Letter('B'), false, false, true, false},
        {"a key popup gets the key, left unhandled",
         {Host::BrushEditor},
         VK::Letter('B'),
         true,
         false,
         false,
         true},
        {"another popup: nothing, unhandled", {Host::About}, VK::Letter('B'), true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one page and its recorders, so popups and key lists left by the row
        // before are cleared first.
        page.CloseAllPopups();
        engineKeys.clear();
        PageIn(Host::BrushEditor).keys.clear();
        for (const Host host : row.open) {
            H(host).setIsOpen(true);
        }
        EXPECT_EQ(Dispatch(row.key, row.engineAnswer), row.handled);
        EXPECT_EQ(!engineKeys.empty(), row.reachesEngine);
        EXPECT_EQ(!PageIn(Host::BrushEditor).keys.empty(), row.routedToBrushEditor);
        // Never reset between rows: no key in the table may toggle full screen.
        EXPECT_EQ(toggles, 0);
        if (row.key == VK::kEscape && !row.open.empty()) {
            EXPECT_FALSE(page.IsAnyPopupOpen());
        }
    }
}

// Undo and redo with the layer information the only popup open are the
// page's: the engine has them, the popup stays open and shows the layer as
// the step left it. A plain Z, or another popup open beside it, keeps them
// from the engine as before.
TEST_F(KeyStrokeDispatchTest, UndoWithTheLayerInformationOpenIsThePagesAndThePopupFollows) {
    // The test keeps its own handle, so it can change the layer behind the popup's back.
    auto layerPage = std::make_shared<pages::test::FakePage>(pages::test::Layers({1}));
    pages::test::FakeLayersEngine engine(layerPage);
    pages::InfoLayerPopup info(engine);
    // Takes the place of the fixture's recording page, so the dispatch meets a real layer popup.
    page.InstallPage(Host::InfoLayer, &info);
    int focus = 0;
    QObject::connect(&page, &MainPage::focusCanvasRequested, [&] { ++focus; });
    struct Row {
        const char* name;
        bool control, shift;
        std::vector<Host> alsoOpen;
        bool reachesEngine;
    };
    const std::vector<Row> rows = {
        {"Ctrl+Z", true, false, {}, true},
        {"Ctrl+Shift+Z", true, true, {}, true},
        {"Z alone", false, false, {}, false},
        {"Ctrl+Z with the page information open too", true, false, {Host::InfoPage}, false},
        {"Ctrl+Z with another popup open", true, false, {Host::About}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.CloseAllPopups();
        for (const Host host : row.alsoOpen) {
            H(host).setIsOpen(true);
        }
        H(Host::InfoLayer).setIsOpen(true);
        // Set before NotifyLoaded so that the slider starts at 25 in each row, whatever the row
        // before left. 0.25 and 0.75 are exact in binary, so the float opacity survives the
        // comparison with doubles.
        layerPage->layers_[0].opacity = 0.25f;
        info.NotifyLoaded();
        // Fatal on failure, since without a known start of 25 the check after the dispatch would
        // prove nothing.
        ASSERT_DOUBLE_EQ(info.OpacitySlider()->value(), 25.0);
        KeyStroke z = Stroke(VK::Letter('Z'));
        z.control = row.control;
        z.shift = row.shift;
        bool reached = false;
        focus = 0;
        DispatchKeyStroke(
            &page, z, [] {},
            [&](const KeyStroke&) {
                reached = true;
                // Only the data changes here and the test sends no notice of it. A slider at 75
                // afterwards therefore shows that the dispatch made the popup read the layer again
                // once the engine had run.
                layerPage->layers_[0].opacity = 0.75f;  // the step undone
                return true;
            });
        EXPECT_EQ(reached, row.reachesEngine);
        EXPECT_EQ(focus, row.reachesEngine ? 1 : 0) << "the canvas takes the focus from the popup's buttons";
        EXPECT_TRUE(H(Host::InfoLayer).isOpen());
        EXPECT_DOUBLE_EQ(info.OpacitySlider()->value(), row.reachesEngine ? 75.0 : 25.0);
        // Pairs with the NotifyLoaded of this row, before the next row loads the popup again.
        info.NotifyUnloaded();
    }
}

TEST(KeysMayActTest, OnlyOnceTheStartupShadersAreLoadedAndNeverInAColdShare) {
    AppLaunchState& state = AppLaunchState::Instance();
    // The launch state is one instance for the whole process, so the ready flag is kept to be put
    // back for other tests.
    const std::uint8_t ready = state.GPUReady.load();
    struct Row {
        std::uint8_t shadersLoaded, coldShare;
        bool act;
    };
    // All four combinations of the two flags; only shaders loaded with no cold share, 1 and 0,
    // lets keys act.
    for (const Row row : {Row{0, 0, false}, Row{1, 0, true}, Row{1, 1, false}, Row{0, 1, false}}) {
        state.GPUReady.store(row.shadersLoaded);
        state.ColdShareLaunch.store(row.coldShare);
        // The casts make the flags print as numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(KeysMayAct(), row.act) << int(row.shadersLoaded) << " " << int(row.coldShare);
    }
    state.GPUReady.store(ready);
    state.ColdShareLaunch.store(0);
}

}  // namespace
}  // namespace tamborelle
