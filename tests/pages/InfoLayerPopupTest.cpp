// The layer information over a page of layers in memory: an opening shows the
// current layer's blend mode and opacity and stores nothing; each change goes
// to the current layer with one undo step (a drag one at its end); an emptied
// number puts the stored opacity back; a busy page takes nothing; the
// commands and the preserve-transparency switch reach the engine.
#include <gtest/gtest.h>

#include "FakeLayersEngine.h"
#include "pages/PagesTestApp.h"
#include "pages/layers/BlendModeList.h"
#include "pages/layers/InfoLayerPopup.h"

namespace tamborelle::pages::test {
namespace {

struct Info {
    explicit Info(std::vector<FakeLayer> layers)
        : page((TestCoreApp(), std::make_shared<FakePage>(std::move(layers)))), engine(page) {}
    void Open() { popup.NotifyLoaded(); }
    FakeLayer& Current() { return page->layers_[page->current_]; }

    std::shared_ptr<FakePage> page;
    FakeLayersEngine engine;
    InfoLayerPopup popup{engine};
};

std::vector<FakeLayer> TwoLayers(float topOpacity, std::uint32_t topBlend) {
    auto layers = Layers({1, 2});
    layers[1].opacity = topOpacity;
    layers[1].blendMode = topBlend;
    return layers;
}

TEST(InfoLayerPopupTest, OpeningShowsTheCurrentLayerAndStoresNothing) {
    Info info(TwoLayers(0.375f, 65));
    info.Open();
    EXPECT_DOUBLE_EQ(info.popup.OpacitySlider()->value(), 37.5);
    EXPECT_EQ(info.popup.OpacityNumberBox()->text(), QStringLiteral("37.50"));
    EXPECT_EQ(info.popup.BlendModeComboBox()->selectedIndex(), 5);
    EXPECT_EQ(info.page->opacitySets_, 0);
    EXPECT_TRUE(info.page->undo_.empty());
    // The other layer becomes current: the next opening shows it.
    info.popup.NotifyUnloaded();
    info.page->current_ = 0;
    info.Open();
    EXPECT_DOUBLE_EQ(info.popup.OpacitySlider()->value(), 100.0);
    EXPECT_EQ(info.popup.BlendModeComboBox()->selectedIndex(), 0);
}

TEST(InfoLayerPopupTest, ABlendModeNotInTheListShowsAsTheFirstPosition) {
    Info info(TwoLayers(1.0f, 12));
    info.Open();
    EXPECT_EQ(info.popup.BlendModeComboBox()->selectedIndex(), 0);
}

TEST(InfoLayerPopupTest, EachChangeGoesToTheCurrentLayerWithOneUndoStep) {
    Info info(TwoLayers(1.0f, 0));
    info.Open();
    info.popup.BlendModeComboBox()->userSelect(5);
    EXPECT_EQ(info.Current().blendMode, 65u);
    ASSERT_EQ(info.page->undo_.size(), 1u);
    EXPECT_EQ(info.page->undo_[0].kind, "blend");
    EXPECT_EQ(info.page->undo_[0].layerId, 2u);

    info.popup.OpacityNumberBox()->userSetText(QStringLiteral("25"));
    EXPECT_FLOAT_EQ(info.Current().opacity, 0.25f);
    EXPECT_DOUBLE_EQ(info.popup.OpacitySlider()->value(), 25.0);
    ASSERT_EQ(info.page->undo_.size(), 2u);
    EXPECT_EQ(info.page->undo_[1].kind, "opacity");
    EXPECT_FLOAT_EQ(info.page->undo_[1].from, 1.0f);
    EXPECT_FLOAT_EQ(info.page->undo_[1].to, 0.25f);

    // A drag sets each step and records one step at its end.
    info.popup.OpacitySlider()->userManipulationStarting();
    for (const double percent : {40.0, 60.0, 80.0}) {
        info.popup.OpacitySlider()->userSetValue(percent);
        EXPECT_FLOAT_EQ(info.Current().opacity, static_cast<float>(percent / 100.0));
        EXPECT_NEAR(info.popup.OpacityNumberBox()->value(), percent, 1e-4);
    }
    EXPECT_EQ(info.page->undo_.size(), 2u) << "a step recorded before the drag ended";
    info.popup.OpacitySlider()->userManipulationCompleted();
    ASSERT_EQ(info.page->undo_.size(), 3u);
    EXPECT_FLOAT_EQ(info.page->undo_[2].from, 0.25f);
    EXPECT_FLOAT_EQ(info.page->undo_[2].to, 0.8f);
    EXPECT_EQ(info.page->layers_[0].opacity, 1.0f) << "the layer below changed";
}

TEST(InfoLayerPopupTest, AnEmptiedNumberPutsTheStoredOpacityBack) {
    Info info(TwoLayers(0.6f, 0));
    info.Open();
    info.popup.OpacityNumberBox()->userSetText(QString());
    EXPECT_FLOAT_EQ(info.Current().opacity, 0.6f);
    EXPECT_EQ(info.popup.OpacityNumberBox()->text(), QStringLiteral("60.00"));
    EXPECT_TRUE(info.page->undo_.empty());
}

TEST(InfoLayerPopupTest, ABusyPageOrAClosedPopupTakesNothing) {
    Info info(TwoLayers(0.5f, 0));
    info.Open();
    info.page->busy_ = true;
    info.popup.OpacitySlider()->userSetValue(10.0);
    info.popup.BlendModeComboBox()->userSelect(3);
    info.page->busy_ = false;
    EXPECT_FLOAT_EQ(info.Current().opacity, 0.5f);
    EXPECT_EQ(info.Current().blendMode, 0u);
    info.popup.NotifyUnloaded();
    info.popup.OpacitySlider()->userSetValue(20.0);
    EXPECT_FLOAT_EQ(info.Current().opacity, 0.5f);
    EXPECT_TRUE(info.page->undo_.empty());
}

TEST(InfoLayerPopupTest, TheCommandsAndTheTransparencySwitchReachTheEngine) {
    Info info(TwoLayers(1.0f, 0));
    info.Open();
    EXPECT_FALSE(info.popup.PreserveTransparencyIcon()->highlight());
    info.popup.ClearLayerButton()->userClick();
    info.popup.FillLayerButton()->userClick();
    EXPECT_EQ(info.engine.clears_, 1);
    EXPECT_EQ(info.engine.fills_, 1);
    info.popup.PreserveTransparencyButton()->userClick();
    EXPECT_TRUE(info.engine.preserveTransparency_);
    EXPECT_TRUE(info.popup.PreserveTransparencyIcon()->highlight());
    info.popup.PreserveTransparencyButton()->userClick();
    EXPECT_FALSE(info.engine.preserveTransparency_);
    EXPECT_FALSE(info.popup.PreserveTransparencyIcon()->highlight());
    // The switch is the viewer's: a new opening shows what it holds.
    info.engine.preserveTransparency_ = true;
    info.popup.NotifyUnloaded();
    info.Open();
    EXPECT_TRUE(info.popup.PreserveTransparencyIcon()->highlight());
}

}  // namespace
}  // namespace tamborelle::pages::test
