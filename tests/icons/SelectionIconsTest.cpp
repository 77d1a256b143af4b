// The selection's icons over a recording viewer: the editing bar's selection
// icon (its picture by tool, the first tap that brings back the selection tool
// used last and opens the options palette, later taps that close and reopen
// it, a tap not recognised at the release), the options palette's four tool
// icons in order, and the magic wand icon whose second tap asks for its
// options beside the palette.
#include "icons/SelectionIcons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "icons/EditingBarIcons.h"
#include "icons/QuietEditingBarViewer.h"

namespace tamborelle::selection_icons {
namespace {

class RecordingSelectionViewer final : public SelectionIconViewer {
  public:
    ToolType CurrentToolType() const override { return current; }
    ToolType TemporaryToolType() const override { return ToolType::None; }
    void SelectTool(ToolType type) override {
        calls.push_back("select " + std::to_string(ToIndex(type)));
        // The tool state hands the polygon lasso's contacts to the lasso.
        current = type == ToolType::PolyLasso ? ToolType::Lasso : type;
        if (IsSelectionToolType(current)) {
            lastSelection = current;
        } else if (const auto palette = options.lock(); palette && palette->Visible()) {
            palette->SetVisible(false);
        }
    }
    void SetTemporaryTool(ToolType) override {}
    void EndTemporaryTool() override {}
    void HideAllSubPalettes() override {
        calls.emplace_back("hide all");
        if (const auto palette = options.lock()) {
            palette->SetVisible(false);
        }
    }
    void PlayIconTapHaptic(std::uint32_t) override { calls.emplace_back("haptic"); }
    bool IsSelectionToolCurrent() const override { return IsSelectionToolType(current); }
    ToolType ActiveSelectionToolType() const override {
        return IsSelectionToolType(current) ? current : lastSelection;
    }
    void ToggleSelectionToolOptions() override {
        calls.emplace_back("toggle");
        if (const auto palette = options.lock()) {
            palette->SetVisible(!palette->Visible());
        }
    }
    void UpdateSelectionControlsPopup() override { calls.emplace_back("popup"); }
    void ShowMagicWandOptions(float x, float y) override {
        calls.emplace_back("wand options");
        wandOptionsAt = {x, y};
    }

    ToolType current = ToolType::Brush;
    ToolType lastSelection = ToolType::Lasso;
    // Weak: the palette's icons hold the viewer.
    std::weak_ptr<DockableIconPaletteOverlay> options;
    DoublePoint wandOptionsAt{-1.0, -1.0};
    std::vector<std::string> calls;
};

using test::QuietEditingBarViewer;

class SelectionIconsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 900.0});
        EditingBarExtraIcons extras;
        extras.Set(EditingBarPlace::Selection,
                   [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
                       return std::shared_ptr<DockableUIElement>(
                           CreateEditingIcon<DockableSelectionIcon>(owner, h, viewer));
                   });
        bar = EditingBarOverlay::Make(nullptr, hub, std::make_shared<QuietEditingBarViewer>(),
                                      std::move(extras));
        icon = std::dynamic_pointer_cast<DockableSelectionIcon>(bar->Remembered(EditingBarIcon::Selection));
        ASSERT_NE(icon, nullptr);
        options = SelectionToolOptionsOverlay::Make(nullptr, hub, viewer, bar, icon);
        ASSERT_NE(options, nullptr);
        viewer->options = options;
        bar->SetVisible(true);
        bar->Layout();
    }

    std::shared_ptr<DockableSelectionToolIcon> ToolIcon(ToolType type) const {
        for (const auto& element : options->Elements()) {
            const auto tool = std::dynamic_pointer_cast<DockableSelectionToolIcon>(element);
            if (tool && tool->GetToolType() == type) {
                return tool;
            }
        }
        return nullptr;
    }
    std::string Calls() {
        std::string joined;
        for (const std::string& call : viewer->calls) {
            joined += (joined.empty() ? "" : ", ") + call;
        }
        viewer->calls.clear();
        return joined;
    }
    // The tool state's change reaches every icon, as the viewer's notice does.
    void ToolNotice() {
        bar->CurrentToolDidChange();
        options->CurrentToolDidChange();
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingSelectionViewer> viewer = std::make_shared<RecordingSelectionViewer>();
    std::shared_ptr<EditingBarOverlay> bar;
    std::shared_ptr<DockableSelectionIcon> icon;
    std::shared_ptr<SelectionToolOptionsOverlay> options;
};

TEST_F(SelectionIconsTest, ThePaletteHoldsFourToolsAndTheBarIconShowsTheToolInUse) {
    std::vector<ToolType> types;
    std::vector<std::string> pictures;
    for (const auto& element : options->Elements()) {
        const auto tool = std::dynamic_pointer_cast<DockableSelectionToolIcon>(element);
        ASSERT_NE(tool, nullptr);
        types.push_back(tool->GetToolType());
        pictures.push_back(tool->ImageFileFor(96.0));
    }
    EXPECT_EQ(types, (std::vector<ToolType>{ToolType::Marquee, ToolType::EllipticalMarquee, ToolType::Lasso,
                                            ToolType::MagicWand}));
    EXPECT_EQ(pictures, (std::vector<std::string>{"imageassets/ZD_Icons/ZD_SelectionRectangle.png",
                                                  "imageassets/ZD_Icons/ZD_SelectionEllipse.png",
                                                  "imageassets/ZD_Icons/ZD_SelectionLasso.png",
                                                  "imageassets/ZD_Icons/ZD_MagicWand.png"}));
    EXPECT_FALSE(options->Visible()) << "the palette is made hidden";
    EXPECT_EQ(icon->SubPalette(), options);

    // The bar's picture follows the active selection tool, the last one used
    // while another tool is current; the icon is on only while selecting.
    struct Case {
        ToolType current;
        ToolType last;
        int variety;
        bool on;
    };
    const Case cases[] = {
        {ToolType::Lasso, ToolType::Marquee, 2, true},
        {ToolType::PolyLasso, ToolType::Marquee, 3, true},
        {ToolType::MagicWand, ToolType::Lasso, 4, true},
        {ToolType::Marquee, ToolType::Lasso, 0, true},
        {ToolType::EllipticalMarquee, ToolType::Lasso, 1, true},
        {ToolType::Brush, ToolType::EllipticalMarquee, 1, false},
        {ToolType::Eraser, ToolType::MagicWand, 4, false},
    };
    for (const Case& c : cases) {
        viewer->current = c.current;
        viewer->lastSelection = c.last;
        ToolNotice();
        EXPECT_EQ(icon->Variety(), c.variety) << ToIndex(c.current);
        EXPECT_EQ(icon->IsOn(), c.on) << ToIndex(c.current);
    }
}

TEST_F(SelectionIconsTest, BarIconBringsBackTheLastSelectionToolThenTogglesThePalette) {
    viewer->lastSelection = ToolType::EllipticalMarquee;
    // A tap recognised elsewhere than at the release does nothing, not even the tick.
    icon->OnTap(1, icon->GetCenter(), false);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(options->Visible());

    icon->OnTap(1, icon->GetCenter(), true);
    EXPECT_EQ(Calls(), "select 21, hide all, popup, haptic");
    EXPECT_EQ(viewer->current, ToolType::EllipticalMarquee);
    EXPECT_TRUE(options->Visible());
    // The palette, hidden while the tool changed, shows the new tool on.
    EXPECT_TRUE(ToolIcon(ToolType::EllipticalMarquee)->IsOn());
    EXPECT_FALSE(ToolIcon(ToolType::Lasso)->IsOn());
    EXPECT_EQ(icon->Variety(), 1);
    EXPECT_TRUE(icon->IsOn());
    // Beside the bar, level with the selection icon.
    EXPECT_GE(options->GetFrameDips().left, bar->GetFrameDips().right - 1.0);
    const double iconMiddle = (icon->DipFrame().top + icon->DipFrame().bottom) / 2.0;
    EXPECT_LT(options->GetFrameDips().top, iconMiddle);
    EXPECT_GT(options->GetFrameDips().bottom, iconMiddle);

    // While selecting, each tap hides and shows the palette again.
    for (const bool shown : {false, true, false}) {
        icon->OnTap(1, icon->GetCenter(), true);
        EXPECT_EQ(Calls(), "toggle, haptic");
        EXPECT_EQ(options->Visible(), shown);
        EXPECT_EQ(viewer->current, ToolType::EllipticalMarquee);
    }
    // The bar hiding its sub-palettes closes it too.
    icon->OnTap(1, icon->GetCenter(), true);
    ASSERT_TRUE(options->Visible());
    bar->HideSubPalettes(nullptr);
    EXPECT_FALSE(options->Visible());
}

TEST_F(SelectionIconsTest, ToolIconsSelectTheirToolAndTheWandOpensItsOptionsOnlyWhenCurrent) {
    icon->OnTap(1, icon->GetCenter(), true);
    ASSERT_TRUE(options->Visible());
    Calls();

    const auto marquee = ToolIcon(ToolType::Marquee);
    marquee->OnTap(1, marquee->GetCenter(), true);
    EXPECT_EQ(viewer->current, ToolType::Marquee);
    EXPECT_EQ(Calls(), "select 20, select 20, popup, haptic");
    EXPECT_TRUE(options->Visible()) << "choosing a tool keeps the palette open";
    ToolNotice();
    EXPECT_TRUE(marquee->IsOn());
    EXPECT_FALSE(ToolIcon(ToolType::Lasso)->IsOn());
    EXPECT_EQ(icon->Variety(), 0);

    // A first tap on the wand selects it, without the tick and without its options.
    const auto wand = ToolIcon(ToolType::MagicWand);
    wand->OnTap(1, wand->GetCenter(), true);
    EXPECT_EQ(viewer->current, ToolType::MagicWand);
    EXPECT_EQ(Calls(), "select 19, popup");
    EXPECT_TRUE(wand->IsOn());
    EXPECT_TRUE(options->Visible());
    // The second opens them at the palette's right edge, level with the icon.
    wand->OnTap(1, wand->GetCenter(), true);
    EXPECT_EQ(Calls(), "wand options");
    EXPECT_DOUBLE_EQ(viewer->wandOptionsAt.x, static_cast<float>(options->GetFrameDips().right));
    EXPECT_DOUBLE_EQ(viewer->wandOptionsAt.y,
                     static_cast<float>((wand->DipFrame().top + wand->DipFrame().bottom) / 2.0));
    // A hold or right tap on the current wand does the same.
    wand->OnContextAction(1, wand->GetCenter());
    EXPECT_EQ(Calls(), "wand options");

    // Held while another tool is current: every sub-palette closes and the wand is selected.
    viewer->current = ToolType::Lasso;
    wand->OnContextAction(1, wand->GetCenter());
    EXPECT_EQ(Calls(), "hide all, select 19, popup");
    EXPECT_EQ(viewer->current, ToolType::MagicWand);
    EXPECT_FALSE(options->Visible());
}

}  // namespace
}  // namespace tamborelle::selection_icons
