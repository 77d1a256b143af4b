// The layers editor over a page of layers in memory: the command table (each
// row ends with the list equal to the stack), the keys, the availability of
// the buttons and menus, the two layouts and their sizes, and what opening
// and closing the editor tells the program.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "LayersEditorFixture.h"
#include "pages/layers/LayerItemViewer.h"

namespace tamborelle::pages::test {
namespace {

// The tests open the editor over a page in memory and reach its commands in three ways: by button,
// by key and by direct call. Each way has to respect availability on its own, since a disabled
// button does not stop a key or a call. The page changes without telling the editor, so a test
// that alters its limit either calls UpdateCommandStates or checks that a command did so. Loading
// builds the list and shows the states, unloading closes what is open. Tests that need special
// page or engine state before loading build the popup themselves instead of using the Editor
// fixture.
constexpr std::uint32_t kE = 69;
constexpr std::uint32_t kJ = 74;
constexpr std::uint32_t kN = 78;

// Layers bottom first 1, 2, 3 (list: 3, 2, 1), with the given list position
// selected and the top one hidden when asked.
std::vector<FakeLayer> ThreeLayers(bool topHidden = false) {
    auto layers = Layers({1, 2, 3});
    // Index 2 is the top layer, list position 0.
    layers[2].visible = !topHidden;
    return layers;
}

// A case selects a row, acts, and makes its own checks. The loop then adds what holds after any of
// these commands: the list equals the stack and the editor has not been closed.
TEST(LayersEditorPopupTest, CommandTable) {
    struct Case {
        const char* name;
        std::vector<FakeLayer> layers;
        int selected;
        std::function<void(Editor&)> act;
        std::function<void(Editor&)> check;
    };
    const Case cases[] = {
        {"merge up is unavailable under a hidden layer; merge down is available", ThreeLayers(true), 1,
         [](Editor& e) {
             e.popup.ExpandedLayerMenu()->setIsOpen(true);
             e.popup.MergeMenuButton()->userClick();
         },
         [](Editor& e) {
             EXPECT_FALSE(e.popup.CanMergeLayerUp());
             EXPECT_TRUE(e.popup.CanMergeLayerDown());
             // An unavailable merge is disabled in the expanded menu but hidden among the other
             // menu's items.
             EXPECT_FALSE(e.popup.ExpandedMergeUpMenuItem()->enabled());
             EXPECT_TRUE(e.popup.ExpandedMergeDownMenuItem()->enabled());
             EXPECT_FALSE(e.popup.MergeUpMenuItem()->visible());
             EXPECT_TRUE(e.popup.MergeDownMenuItem()->visible());
             // The three flags after the key stand for Alt, Ctrl and Shift, in that order. Shift+E
             // asks for a merge up, which must be turned down here although no button is involved.
             e.popup.HandleKeyDown({kE, false, false, true});
             EXPECT_EQ(e.Listed().size(), 3u) << "Shift+E merged up";
         }},
        {"merge down from the top", ThreeLayers(), 0, [](Editor& e) { e.popup.MergeLayerDown(); },
         [](Editor& e) {
             EXPECT_FALSE(e.popup.CanMergeLayerUp());
             // Layer 3 went into layer 2, and the layer merged into keeps its id. It is now the
             // top one, so merging up is no longer available.
             ASSERT_EQ(e.Listed(), (std::vector<std::uint64_t>{2, 1}));
             EXPECT_EQ(e.popup.SelectedIndex(), 0);
             EXPECT_TRUE(e.Entry(0)->Image().isValid());
             // The merged entry needs the picture of the merged layer. Layer 2 is at index 1 of
             // the stack, which is bottom first.
             EXPECT_EQ(e.Entry(0)->Image(),
                       e.popup.DefaultLayersViewModel()->ImageFor(2, e.page->layers_[1].thumbnail));
         }},
        {"add to two layers: \"Layer 3\" where the engine put it, selected", Layers({1, 2}), 1,
         [](Editor& e) { e.popup.AddLayerButton()->userClick(); },
         [](Editor& e) {
             ASSERT_EQ(e.Listed().size(), 3u);
             // List position 1 was layer 1, the bottom. The new layer takes that position and
             // pushes layer 1 down to 2.
             EXPECT_EQ(e.Listed()[1], 3u) << "the new layer goes above the selected bottom layer";
             EXPECT_EQ(e.Entry(1)->Title(), QStringLiteral("Layer 3"));
             EXPECT_EQ(e.page->layers_[1].name, u"Layer 3");
             EXPECT_EQ(e.popup.SelectedIndex(), 1);
             // This is the colour of a default layer model. Entries filled from the page have
             // QColor(0, 0, 0, 0), so the entry was made by the command and survived bringing the
             // list in line.
             EXPECT_EQ(e.Entry(1)->ColorIdentifier(), QColor(1, 1, 1, 255));
         }},
        {"at the layer limit add, duplicate and their keys do nothing", Layers({1, 2}), 0,
         [](Editor& e) {
             // The page already holds two layers, so this puts it at its limit. The buttons learn
             // of it only through the call that follows.
             e.page->limit_ = 2;
             e.popup.UpdateCommandStates();
             e.popup.HandleKeyDown({kN, false, true, true});
             e.popup.HandleKeyDown({kJ, false, true, false});
         },
         [](Editor& e) {
             EXPECT_FALSE(e.popup.AddLayerButton()->enabled());
             EXPECT_FALSE(e.popup.DuplicateLayerButton()->enabled());
             EXPECT_EQ(e.Listed().size(), 2u);
             EXPECT_TRUE(e.page->undo_.empty());
         }},
        {"below the limit the keys add and duplicate", Layers({1, 2}), 0,
         [](Editor& e) {
             e.popup.HandleKeyDown({kN, false, true, true});
             e.popup.HandleKeyDown({kJ, false, true, false});
         },
         [](Editor& e) {
             // Two layers become three by the add and four by the duplicate, with one undo step
             // each, in the order of the keys.
             ASSERT_EQ(e.page->undo_.size(), 2u);
             EXPECT_EQ(e.page->undo_[0].kind, "add");
             EXPECT_EQ(e.page->undo_[1].kind, "duplicate");
             EXPECT_EQ(e.Listed().size(), 4u);
         }},
        {"delete with one layer is unavailable", Layers({1}), 0, [](Editor& e) { e.popup.DeleteLayer(); },
         [](Editor& e) {
             // DeleteLayer was called directly, past the disabled button, so the method has to
             // check for the last layer itself.
             EXPECT_FALSE(e.popup.CanDeleteLayer());
             EXPECT_FALSE(e.popup.DeleteLayerButton()->enabled());
             EXPECT_EQ(e.Listed().size(), 1u);
         }},
        {"delete removes exactly the selected entry", ThreeLayers(), 1,
         [](Editor& e) { e.popup.DeleteLayer(); },
         [](Editor& e) {
             EXPECT_EQ(e.Listed(), (std::vector<std::uint64_t>{3, 1}));
             // After a delete the page decides which layer is current, and the selection follows
             // it.
             EXPECT_EQ(e.popup.SelectedIndex(), static_cast<int>(e.page->CurrentLayerListIndex()));
         }},
        {"Ctrl+Alt+E does nothing", ThreeLayers(), 1,
         [](Editor& e) {
             // With Alt held as well, the key must not be taken for one of the merges on E.
             e.popup.HandleKeyDown({kE, true, true, false});
         },
         [](Editor& e) { EXPECT_TRUE(e.page->undo_.empty()); }},
        {"Shift+E merges up into the visible layer above", ThreeLayers(), 1,
         [](Editor& e) {
             e.popup.HandleKeyDown({kE, false, false, true});
         },
         [](Editor& e) {
             // Layer 2 went up into layer 3. Here too the layer merged into keeps its id, and the
             // selection moves to it at position 0.
             EXPECT_EQ(e.Listed(), (std::vector<std::uint64_t>{3, 1}));
             EXPECT_EQ(e.popup.SelectedIndex(), 0);
         }},
        {"Ctrl+Shift+E merges the visible layers", ThreeLayers(), 0,
         [](Editor& e) {
             // All three layers are visible and become one, which keeps the bottom layer's id, 1.
             e.popup.HandleKeyDown({kE, false, true, true});
         },
         [](Editor& e) { EXPECT_EQ(e.Listed(), (std::vector<std::uint64_t>{1})); }},
        {"a refused merge leaves the list and refreshes the states", ThreeLayers(), 0,
         [](Editor& e) {
             e.page->refuseMerges_ = true;
             // The page is put at its limit without telling the editor. The add button can then be
             // disabled only if the refused merge still updates the states.
             e.page->limit_ = 3;
             e.popup.MergeLayerDown();
         },
         [](Editor& e) {
             EXPECT_EQ(e.Listed(), (std::vector<std::uint64_t>{3, 2, 1}));
             EXPECT_FALSE(e.popup.AddLayerButton()->enabled()) << "the states were not refreshed";
         }},
        {"a layer added behind the editor's back, then a delete", ThreeLayers(), 2,
         [](Editor& e) {
             // The stack becomes 1, 4, 2, 3 from the bottom, while the list still shows 3, 2, 1
             // with layer 1 selected at position 2. In the new stack position 2 belongs to layer
             // 4, so a delete by the old position would take the wrong layer. Layer 1 must go and
             // 4 must appear.
             e.page->AddAt(1);
             e.popup.DeleteLayer();
         },
         [](Editor& e) {
             EXPECT_EQ(e.Listed(), (std::vector<std::uint64_t>{3, 2, 4}));
         }},
        {"a layer added behind the editor's back, then merge down", ThreeLayers(), 0,
         [](Editor& e) {
             // Layer 4 now lies directly under layer 3, so the merge goes into a layer the list
             // has no entry for. The list must gain that entry and select it.
             e.page->AddAt(2);
             e.popup.MergeLayerDown();
         },
         [](Editor& e) {
             EXPECT_EQ(e.Listed(), (std::vector<std::uint64_t>{4, 2, 1}));
             EXPECT_EQ(e.Entry(e.popup.SelectedIndex())->LayerID(), 4u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.layers);
        e.Select(c.selected);
        // Checks the starting row, as a case that acts on another layer would test something else.
        ASSERT_EQ(e.popup.SelectedIndex(), c.selected);
        c.act(e);
        c.check(e);
        EXPECT_EQ(e.Listed(), e.page->IdsTopFirst()) << "the list differs from the stack";
        EXPECT_EQ(e.engine.closes_, 0);
    }
}

TEST(LayersEditorPopupTest, SelectingARowMakesItsLayerCurrent) {
    Editor e(ThreeLayers());
    EXPECT_EQ(e.popup.SelectedIndex(), 0) << "opens on the current layer";
    e.Select(2);
    // The page counts its current layer from the bottom, so list position 2 is index 0.
    EXPECT_EQ(e.page->current_, 0u);
    // The four keys below, all with Alt, go in turn to the top, one down, the bottom and one up:
    // positions 0, 1, 2, 1.
    e.popup.HandleKeyDown({190, true, false, false});
    EXPECT_EQ(e.popup.SelectedIndex(), 0);
    e.popup.HandleKeyDown({219, true, false, false});
    EXPECT_EQ(e.popup.SelectedIndex(), 1);
    e.popup.HandleKeyDown({188, true, false, false});
    EXPECT_EQ(e.popup.SelectedIndex(), 2);
    e.popup.HandleKeyDown({221, true, false, false});
    EXPECT_EQ(e.popup.SelectedIndex(), 1);
    // In a stack of three the middle layer has the same index from either end.
    EXPECT_EQ(e.page->current_, 1u);
}

TEST(LayersEditorPopupTest, LayoutsSizeTheBorderAndTheList) {
    TestCoreApp();
    FakeLayersEngine engine(std::make_shared<FakePage>(Layers({1})));
    LayersEditorPopup popup(engine);
    // The popup has no size until a layout is applied, and this test applies it without loading
    // the popup.
    EXPECT_EQ(popup.PopupWidth(), 0.0);
    EXPECT_EQ(popup.PopupHeight(), 0.0);
    struct Case {
        bool verbose;
        double width, height, row;
    };
    // The list's row is 236 lower than the popup in both layouts: 920 - 684 and 700 - 464.
    for (const Case c : {Case{true, 280, 920, 684}, Case{false, 120, 700, 464}}) {
        // The layout is read from the engine's preference when it is applied; changing the
        // preference alone does not resize anything.
        engine.verbose_ = c.verbose;
        popup.ApplyLayoutMode();
        EXPECT_EQ(popup.PopupWidth(), c.width);
        EXPECT_EQ(popup.PopupHeight(), c.height);
        EXPECT_EQ(popup.LayersListRow()->height(), c.row);
        EXPECT_EQ(popup.ExpandedPanelA()->visible(), c.verbose);
        EXPECT_EQ(popup.CompactPanelA()->visible(), !c.verbose);
        // The page colour's visibility has one control per layout: a button in the expanded one, a
        // switch in the narrow one.
        EXPECT_EQ(popup.PageColorVisibilityButton()->visible(), c.verbose);
        EXPECT_EQ(popup.PageColorVisibilityToggle()->visible(), !c.verbose);
    }
}

TEST(LayersEditorPopupTest, ThePageColourShowsAsBytesAndOpeningStoresNothing) {
    TestCoreApp();
    auto page = std::make_shared<FakePage>(Layers({1}));
    // The colour is set before the popup loads, since loading is what shows it in the picker.
    page->pageColor_[0] = 0.5f;
    page->pageColor_[1] = 0.25f;
    page->pageColor_[2] = 1.0f;
    page->pageColorVisible_ = false;
    FakeLayersEngine engine(page);
    LayersEditorPopup popup(engine);
    popup.NotifyLoaded();
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.25 gives 63.75 and so
    // 64, 1.0 gives 255.
    EXPECT_EQ(popup.PageColorPicker()->color(), QColor(128, 64, 255));
    EXPECT_EQ(popup.PageColorShown(), QColor(128, 64, 255));
    EXPECT_FALSE(popup.PageColorVisibilityButton()->highlight());
    // Loading sets the picker by code, and that must not be taken for a user's choice and written
    // back.
    EXPECT_EQ(page->pageColorWrites_, 0) << "opening the editor stored the page colour";

    const int redraws = engine.redraws_;
    // The alpha of 40 is there to be dropped: the colour shown afterwards is opaque.
    popup.PageColorPicker()->userSetColor(QColor(10, 20, 30, 40));
    EXPECT_FLOAT_EQ(page->pageColor_[0], 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(page->pageColor_[2], 30.0f / 255.0f);
    EXPECT_EQ(popup.PageColorShown(), QColor(10, 20, 30)) << "alpha is not the page's";
    EXPECT_GT(engine.redraws_, redraws);

    // Wide: the button flips the flag and shows it; narrow: the flyout's switch.
    popup.PageColorVisibilityButton()->userClick();
    EXPECT_TRUE(page->pageColorVisible_);
    EXPECT_TRUE(popup.PageColorVisibilityButton()->highlight());
    popup.PageColorVisibilityButton()->userClick();
    EXPECT_FALSE(page->pageColorVisible_);
    EXPECT_FALSE(popup.PageColorVisibilityButton()->highlight());
    engine.verbose_ = false;
    popup.ApplyLayoutMode();
    // Changed directly on the page, so the popup cannot know it yet. Opening the flyout has to
    // read the flag again for the switch to be on.
    page->pageColorVisible_ = true;
    // Taken after the flag was changed above, so that a write made by opening the flyout stands
    // out.
    const int writes = page->pageColorWrites_;
    popup.PageColorSwatch()->userClick();
    EXPECT_TRUE(popup.PageColorFlyout()->isOpen());
    EXPECT_TRUE(popup.PageColorVisibilityToggle()->isOn());
    EXPECT_EQ(page->pageColorWrites_, writes) << "opening the flyout stored the flag";
    popup.PageColorVisibilityToggle()->userSetChecked(false);
    EXPECT_FALSE(page->pageColorVisible_);
}

TEST(LayersEditorPopupTest, SwitchingTheLayoutWritesThePreferenceAndPlacesTheHostAgain) {
    Editor e(Layers({1, 2}));
    ASSERT_TRUE(e.popup.IsExpanded());
    e.popup.CollapseButton()->userClick();
    EXPECT_FALSE(e.popup.IsExpanded());
    EXPECT_FALSE(e.engine.verbose_);
    EXPECT_EQ(e.popup.PopupWidth(), 120.0);
    e.popup.ExpandButton()->userClick();
    EXPECT_TRUE(e.popup.IsExpanded());
    // Two clicks, two writes and two placements: each switch stores the preference and places the
    // host once, because the popup's size has changed.
    EXPECT_EQ(e.engine.verboseWrites_, 2);
    EXPECT_EQ(e.engine.repositions_, 2);
    // The narrow layout's own buttons follow the states there.
    e.popup.CollapseButton()->userClick();
    e.page->limit_ = 2;
    e.popup.UpdateCommandStates();
    // The limit was set while the narrow layout was showing, so that layout's own add button has
    // to follow the update.
    EXPECT_FALSE(e.popup.CompactAddLayerButton()->enabled());
}

TEST(LayersEditorPopupTest, OpeningRebuildsTheListAndTellsTheProgramWhileShown) {
    Editor e(Layers({1, 2}));
    EXPECT_TRUE(e.engine.shown_);
    LayerDataViewModel* first = e.popup.DefaultLayersViewModel();
    e.popup.NotifyUnloaded();
    EXPECT_FALSE(e.engine.shown_);
    // The page gains a layer while the editor is closed; the list made at the next opening has to
    // include it.
    e.page->AddAt(2);
    e.popup.NotifyLoaded();
    // Opening again makes a new view model, so a pointer to one must not be kept across a closing.
    EXPECT_NE(e.popup.DefaultLayersViewModel(), first);
    EXPECT_EQ(e.Listed(), e.page->IdsTopFirst());
    EXPECT_TRUE(e.engine.shown_);
}

// A row's options open as the editor closes close with it (they would stay
// over the canvas), ending a drag in them with its step.
TEST(LayersEditorPopupTest, ClosingTheEditorClosesARowsOptions) {
    Editor e(Layers({1, 2}));
    // The list makes its rows on demand. Acquiring one and showing it at position 0 stands in for
    // the view scrolling it into sight, after which RowAt can find it.
    QObject* shown = e.popup.LayersListView()->acquireRow();
    e.popup.LayersListView()->showRow(shown, 0);
    LayerItemViewer* row = e.popup.RowAt(0);
    ASSERT_NE(row, nullptr);
    row->NotifyLoaded();
    row->OptionsButton()->userClick();
    ASSERT_TRUE(row->LayerOptionsFlyout()->isOpen());
    // The drag is left without a completion on purpose: closing the editor closes the flyout, and
    // that has to end the drag and record its step.
    row->FlyoutOpacitySlider()->userManipulationStarting();
    row->FlyoutOpacitySlider()->userSetValue(30.0);
    e.popup.NotifyUnloaded();
    EXPECT_FALSE(row->LayerOptionsFlyout()->isOpen());
    ASSERT_EQ(e.page->undo_.size(), 1u);
    // The slider's 30 percent arrives as 0.3, in the single step of the unfinished drag.
    EXPECT_FLOAT_EQ(e.page->undo_[0].to, 0.3f);
}

TEST(LayersEditorPopupTest, APageBusyAtOpeningFillsTheListWhenReady) {
    TestCoreApp();
    auto page = std::make_shared<FakePage>(Layers({1, 2}));
    // Busy before loading, so the list starts empty and the editor has to try again later by
    // itself.
    page->busy_ = true;
    FakeLayersEngine engine(page);
    LayersEditorPopup popup(engine);
    popup.NotifyLoaded();
    EXPECT_EQ(popup.DefaultLayersViewModel()->LayersPalette().Size(), 0u);
    // Runs the pending events while the page is still busy; an attempt made now must not be the
    // last one.
    QCoreApplication::processEvents();
    page->busy_ = false;
    QElapsedTimer waited;
    waited.start();
    // The filling comes through the event loop, so events are run until entries appear. The limit
    // of 5000 ms, checked between turns, ends the wait if events keep coming without filling the
    // list.
    while (popup.DefaultLayersViewModel()->LayersPalette().Size() == 0 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(popup.DefaultLayersViewModel()->LayersPalette().Size(), 2u);
    // A late filling must also do what an opening does: select the current layer and update the
    // buttons.
    EXPECT_EQ(popup.SelectedIndex(), 0);
    EXPECT_TRUE(popup.DeleteLayerButton()->enabled());
}

TEST(LayersEditorPopupTest, WithoutAPageNothingIsAvailable) {
    TestCoreApp();
    // An engine made without a page. The editor still loads, with an empty list and its commands
    // unavailable.
    FakeLayersEngine engine;
    LayersEditorPopup popup(engine);
    popup.NotifyLoaded();
    EXPECT_FALSE(popup.CanAddLayer());
    EXPECT_FALSE(popup.CanDeleteLayer());
    EXPECT_FALSE(popup.CanMergeVisibleLayers());
    // Called directly and then by key, so the add has to find out for itself that there is no
    // page.
    popup.AddLayer();
    popup.HandleKeyDown({kN, false, true, true});
    EXPECT_EQ(popup.DefaultLayersViewModel()->LayersPalette().Size(), 0u);
    EXPECT_EQ(engine.pageEdits_, 0);
    // Black is shown when there is no page to take a colour from.
    EXPECT_EQ(popup.PageColorShown(), QColor(Qt::black));
    popup.PageColorPicker()->userSetColor(Qt::red);
    popup.PageColorVisibilityButton()->userClick();
    // Neither the picked colour nor the visibility button may cause a redraw, as there is no page
    // to change.
    EXPECT_EQ(engine.redraws_, 0);
}

}  // namespace
}  // namespace tamborelle::pages::test
