// A layer row over a page of layers in memory: an opacity drag sets the
// layer at each step and records one undo step at its end (also when the drag
// ends without a release), the flyout's box sets the opacity without one,
// blend modes by list position, the eye and the switch, renaming through
// either box, and a model shown again doing nothing.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "FakeLayersEngine.h"
#include "pages/PagesTestApp.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/layers/LayerItemViewer.h"

namespace tamborelle::pages::test {
namespace {

// The tests work a row's controls through their user calls, then read the result in the page's
// layer, in the row's model and in the matching control of the other panel. A user's change goes
// through the engine to the layer and is then shown by the model and the sibling control; that
// second control is moved by code and must not send the change to the engine again. The counters
// for sets, undo steps and host updates reveal such an echo. The host only answers whether the
// layout is expanded and counts requests to update the command states.
class Host final : public LayerRowHost {
  public:
    bool IsExpanded() const override { return expanded; }
    void UpdateCommandStates() override { ++updates; }
    bool expanded = true;
    int updates = 0;
};

// A loaded row that shows the top layer of its page. The row keeps working on the same page,
// engine and list the test reads.
struct Row {
    // The comma expression runs TestCoreApp before the page is made. As page is the first member,
    // the application exists before any other member is built.
    explicit Row(std::vector<FakeLayer> layers, bool wide = true)
        : page((TestCoreApp(), std::make_shared<FakePage>(std::move(layers)))), engine(page), list(page) {
        // The layout is chosen before the row is loaded and given its model, as both wide and
        // narrow rows are laid out from the host's answer.
        host.expanded = wide;
        row.NotifyLoaded();
        row.SetDefaultLayerModel(Model());
    }
    LayerDataModel* Model() const { return list.LayersPalette().At(0); }
    // The stack is bottom first, so its last layer is the one Model() finds at list position 0.
    FakeLayer& Layer() { return page->layers_.back(); }

    // The order of these members matters: engine and list are built from page, and row from engine
    // and host. Destruction runs backwards, so the row goes before what it refers to.
    std::shared_ptr<FakePage> page;
    FakeLayersEngine engine;
    LayerDataViewModel list;
    Host host;
    LayerItemViewer row{engine, host};
};

// The controls count in percent and the layer from 0 to 1: the last step, 40, must arrive as 0.4.
TEST(LayerItemViewerTest, ADragSetsEachStepAndRecordsOneUndoStep) {
    Row r(Layers({1}));
    EXPECT_EQ(r.row.OpacitySlider()->value(), 100.0);
    r.row.OpacitySlider()->userManipulationStarting();
    for (const double percent : {90.0, 70.0, 40.0}) {
        r.row.OpacitySlider()->userSetValue(percent);
        EXPECT_FLOAT_EQ(r.Layer().opacity, static_cast<float>(percent) / 100.0f);
        EXPECT_EQ(r.row.FlyoutOpacityNumberBox()->value(), percent);
    }
    EXPECT_EQ(r.page->opacitySets_, 3);
    // At least one redraw for each of the three steps; more are allowed.
    EXPECT_GE(r.engine.redraws_, 3);
    EXPECT_TRUE(r.page->undo_.empty()) << "a step recorded before the drag ended";
    r.row.OpacitySlider()->userManipulationCompleted();
    ASSERT_EQ(r.page->undo_.size(), 1u);
    EXPECT_EQ(r.page->undo_[0].kind, "opacity");
    // The step starts from the opacity before the drag, 1.0, not from the previous step's 0.7, so
    // one undo takes back the whole drag.
    EXPECT_FLOAT_EQ(r.page->undo_[0].from, 1.0f);
    EXPECT_FLOAT_EQ(r.page->undo_[0].to, 0.4f);
    EXPECT_FLOAT_EQ(r.Model()->LayerOpacity(), 0.4f);
}

TEST(LayerItemViewerTest, ADragEndingWithoutAReleaseStillRecordsItsStep) {
    // Ways to leave a drag in which the slider never reports its completion.
    const std::pair<const char*, std::function<void(Row&)>> endings[] = {
        {"the row recycled", [](Row& r) { r.row.ClearContent(); }},
        {"the editor closed", [](Row& r) { r.row.NotifyUnloaded(); }},
        {"the flyout closed", [](Row& r) { r.row.LayerOptionsFlyout()->userClose(); }},
        {"another model shown", [](Row& r) { r.row.SetDefaultLayerModel(r.list.LayersPalette().At(1)); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        // Two layers, because the last ending needs a second model to show.
        Row r(Layers({1, 2}));
        // The flyout has to be open, or closing it would not be an ending.
        r.row.OptionsButton()->userClick();
        ASSERT_TRUE(r.row.LayerOptionsFlyout()->isOpen());
        r.row.FlyoutOpacitySlider()->userManipulationStarting();
        r.row.FlyoutOpacitySlider()->userSetValue(60.0);
        end(r);
        ASSERT_EQ(r.page->undo_.size(), 1u);
        // The step belongs to layer 2, where the drag was made, even when the row already shows
        // layer 1.
        EXPECT_EQ(r.page->undo_[0].layerId, 2u);
        EXPECT_FLOAT_EQ(r.page->undo_[0].to, 0.6f);
        // A release arriving afterwards records nothing more.
        r.row.FlyoutOpacitySlider()->userManipulationCompleted();
        EXPECT_EQ(r.page->undo_.size(), 1u);
    }
}

TEST(LayerItemViewerTest, TheFlyoutBoxSetsTheOpacityWithoutAnUndoStep) {
    Row r(Layers({1}), false);
    // Written with the locale's own format, so the box can read it wherever the test runs.
    r.row.FlyoutOpacityNumberBox()->userSetText(QLocale().toString(40.0));
    EXPECT_FLOAT_EQ(r.Layer().opacity, 0.4f);
    EXPECT_EQ(r.row.FlyoutOpacitySlider()->value(), 40.0);
    // Setting the box moves the slider to 40 by code. One set means that move was not taken for a
    // second edit.
    EXPECT_EQ(r.page->opacitySets_, 1) << "the slider's own handler set the layer again";
    EXPECT_TRUE(r.page->undo_.empty());
    // The box writes its text again with two decimals, in the locale's format.
    EXPECT_EQ(r.row.FlyoutOpacityNumberBox()->text(), QLocale().toString(40.0, 'f', 2));
    // Empty text is no number: the box goes back to its last value and the layer is not touched.
    r.row.FlyoutOpacityNumberBox()->userSetText(QString());
    EXPECT_EQ(r.row.FlyoutOpacityNumberBox()->value(), 40.0);
    EXPECT_FLOAT_EQ(r.Layer().opacity, 0.4f);
}

TEST(LayerItemViewerTest, BlendModesShowAndSetByListPosition) {
    // A blend mode number and the list position it is shown at. The two do not run in step: 65 is
    // at position 5 while 39 is at 20.
    struct Case {
        std::uint32_t mode;
        int shown;
    };
    // Modes 12 and 999 have no place in the list and show as position 0, the same as mode 0.
    for (const Case c : {Case{65, 5}, Case{39, 20}, Case{0, 0}, Case{12, 0}, Case{999, 0}}) {
        SCOPED_TRACE(c.mode);
        auto layers = Layers({1});
        layers[0].blendMode = c.mode;
        Row r(layers);
        EXPECT_EQ(r.row.BlendModeComboBox()->selectedIndex(), c.shown);
        EXPECT_EQ(r.row.FlyoutBlendModeComboBox()->selectedIndex(), c.shown);
        EXPECT_EQ(r.row.BlendModeComboBox()->items().size(), 38);
        EXPECT_TRUE(r.page->undo_.empty()) << "showing the row set the mode";
    }
    Row narrow(Layers({1}), false);
    // In a narrow row the flyout's box is the one that counts; its position 1 stands for mode 37.
    narrow.row.FlyoutBlendModeComboBox()->userSelect(1);
    EXPECT_EQ(narrow.Layer().blendMode, 37u);
    EXPECT_EQ(narrow.Model()->LayerBlendMode(), 37u);
    ASSERT_EQ(narrow.page->undo_.size(), 1u);
    Row wide(Layers({1}), true);
    // The same choice in a wide row leaves the layer's mode at 0. Only the row's own box, used
    // next, sets it: position 2 gives 31.
    wide.row.FlyoutBlendModeComboBox()->userSelect(1);
    EXPECT_EQ(wide.Layer().blendMode, 0u) << "a wide row reads its own box";
    wide.row.BlendModeComboBox()->userSelect(2);
    EXPECT_EQ(wide.Layer().blendMode, 31u);
}

TEST(LayerItemViewerTest, TheEyeAndTheSwitchHideAndShowWithOneStepEach) {
    Row r(Layers({1}));
    EXPECT_TRUE(r.row.VisibilityButton()->highlight());
    r.row.VisibilityButton()->userClick();
    EXPECT_FALSE(r.Layer().visible);
    EXPECT_FALSE(r.Model()->Visible());
    EXPECT_FALSE(r.row.VisibilityButton()->highlight());
    EXPECT_FALSE(r.row.FlyoutVisibilityToggle()->isOn());
    // The click also turns the switch off by code. A second step here would mean the switch's
    // handler took that for a user's act.
    EXPECT_EQ(r.page->undo_.size(), 1u) << "the switch following the eye called the engine again";
    EXPECT_EQ(r.host.updates, 1);
    r.row.FlyoutVisibilityToggle()->userSetChecked(true);
    EXPECT_TRUE(r.Layer().visible);
    EXPECT_TRUE(r.row.VisibilityButton()->highlight());
    r.row.FlyoutVisibilityToggle()->userSetChecked(false);
    EXPECT_FALSE(r.Model()->Visible());
    r.row.VisibilityButton()->userClick();
    EXPECT_TRUE(r.Layer().visible);
    // One step for each of the four acts: eye off, switch on, switch off, eye on.
    EXPECT_EQ(r.page->undo_.size(), 4u);
}

TEST(LayerItemViewerTest, RenamingThroughEitherBoxShowsAtOnce) {
    for (const bool flyout : {false, true}) {
        SCOPED_TRACE(flyout);
        Row r(Layers({1}));
        markup::TextBoxState* box = flyout ? r.row.FlyoutTitleTextBox() : r.row.LayerTitleTextBox();
        // Typing alone does not rename; the name is taken when the box loses the focus.
        box->userSetText(QStringLiteral("Shadows"));
        EXPECT_TRUE(r.page->renamed_.empty()) << "renamed before the box lost the focus";
        box->userLostFocus();
        EXPECT_EQ(r.row.LayerTitleTextBlock()->text(), QStringLiteral("Shadows"));
        EXPECT_EQ(r.Model()->Title(), QStringLiteral("Shadows"));
        EXPECT_EQ(r.Layer().name, u"Shadows");
        // The box that was not typed in must show the new name too.
        EXPECT_EQ((flyout ? r.row.LayerTitleTextBox() : r.row.FlyoutTitleTextBox())->text(),
                  QStringLiteral("Shadows"));
        EXPECT_TRUE(r.page->undo_.empty());
    }
}

TEST(LayerItemViewerTest, ShowingTheModelAgainDoesNothing) {
    Row r(Layers({1}));
    r.row.ShowImage();
    QSignalSpy changed(r.row.OpacitySlider(), &markup::SliderState::changed);
    // The model now says 0.3 while the slider still stands at 100. If the same model were applied
    // again, the slider would move to 30 and send its signal.
    r.Model()->SetLayerOpacity(0.3f);
    r.row.SetDefaultLayerModel(r.Model());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(r.row.OpacitySlider()->value(), 100.0);
    EXPECT_EQ(r.page->opacitySets_, 0);
    // Applying a model hides the thumbnail until ShowImage, so a picture still visible also shows
    // that nothing was applied.
    EXPECT_TRUE(r.row.LayerThumbnailImage()->visible());
    // Clearing is what drops the picture and the model, leaving the row empty.
    r.row.ClearContent();
    EXPECT_TRUE(r.row.LayerThumbnailImage()->source().isEmpty());
    EXPECT_EQ(r.row.DefaultLayerModel(), nullptr);
}

// The panels exclude each other: a wide row shows the wide one at 280, a narrow row the compact
// one at 120.
TEST(LayerItemViewerTest, RowsFollowTheEditorsLayout) {
    for (const bool wide : {true, false}) {
        Row r(Layers({1}), wide);
        EXPECT_EQ(r.row.LayerItemBorder()->width(), wide ? 280.0 : 120.0);
        EXPECT_EQ(r.row.WidePanel()->visible(), wide);
        EXPECT_EQ(r.row.CompactPanel()->visible(), !wide);
        EXPECT_FALSE(r.row.LayerThumbnailImage()->visible()) << "phase 0 hides the thumbnail";
    }
}

}  // namespace
}  // namespace tamborelle::pages::test
