// The symmetry and user-grid icons of the editing bar and their palettes over a
// recording viewer: the palettes' icons in order with their tips, pictures and
// tints, built again without doubling; the entry icons turning their mode on
// and opening or closing their palette; the kind, clip, lock, accept and
// dismiss taps; the on and disabled rules.
#include "icons/ModeIcons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SymmetryParams.h"
#include "gpu/GPUResources.h"
#include "icons/EditingBarIcons.h"
#include "icons/EditingBarOverlay.h"
#include "platform/strings/Utf8.h"
#include "support/DockableClick.h"

namespace tamborelle {
namespace {
namespace mode_icons {

class RecordingModeViewer final : public ModeIconViewer {
  public:
    bool HasCurrentPage() const override { return hasPage; }
    bool IsTransformToolCurrent() const override { return transform; }
    void PlayIconTapHaptic(std::uint32_t) override { calls.emplace_back("haptic"); }
    void RefreshIconStates() override {
        for (const auto& palette : palettes) {
            if (const auto p = palette.lock()) {
                p->IconStatesDidChange();
            }
        }
    }
    bool IsSymmetryOn() const override { return symmetryOn; }
    void ShowSymmetry(bool on) override {
        calls.push_back(on ? "symmetry on" : "symmetry off");
        symmetryOn = on;
        axesShown = axesShown || on;
    }
    std::int32_t SymmetryKind() const override { return kind; }
    void SetSymmetryKind(std::int32_t k) override { kind = k; }
    bool IsSymmetryClipOn() const override { return clip; }
    void ToggleSymmetryClip() override { clip = !clip; }
    bool SymmetryAxesShown() const override { return axesShown; }
    void ToggleSymmetryAxes() override { axesShown = !axesShown; }
    bool SymmetryAxesLocked() const override { return locked; }
    void ToggleSymmetryLock() override { locked = !locked; }
    void ShowSymmetrySettings() override { calls.emplace_back("symmetry settings"); }
    bool IsUserGridVisible() const override { return grid; }
    void SetUserGridVisible(bool visible) override {
        calls.push_back(visible ? "grid on" : "grid off");
        grid = visible;
    }
    void ShowGridSettings(const DoublePoint& at) override {
        calls.emplace_back("grid settings");
        settingsAt = at;
    }

    bool hasPage = true;
    bool transform = false;
    bool symmetryOn = false;
    bool axesShown = true;
    std::int32_t kind = SymmetryParams::kHorizontal;
    bool clip = false;
    bool locked = false;
    bool grid = false;
    DoublePoint settingsAt;
    std::vector<std::weak_ptr<DockableIconPaletteOverlay>> palettes;
    std::vector<std::string> calls;
};

// The bar's own icons need a viewer of their own; none of them is tapped here.
class IdleEditingViewer final : public EditingBarViewer {
  public:
    ToolType CurrentToolType() const override { return ToolType::Brush; }
    ToolType TemporaryToolType() const override { return ToolType::None; }
    void SelectTool(ToolType) override {}
    void SetTemporaryTool(ToolType) override {}
    void EndTemporaryTool() override {}
    void HideAllSubPalettes() override {}
    void PlayIconTapHaptic(std::uint32_t) override {}
    bool LeftHanded() const override { return false; }
    bool SpeechAvailable() const override { return false; }
    bool IsFullScreen() const override { return false; }
    void ToggleFullScreen() override {}
    bool IsMirrored() const override { return false; }
    void ToggleMirrorView() override {}
    bool IsTonalFilterOn() const override { return false; }
    void ToggleTonalFilter() override {}
    bool IsXRayVisionOn() const override { return false; }
    void ToggleXRayVision() override {}
    bool HasVisibleLayerAboveCurrent() override { return false; }
    void ShowPageTurning() override {}
    void ShowHamburgerMenu(const DoublePoint&) override {}
    void ShowBucketOptions(const DoublePoint&) override {}
    void ShowMagicEraserOptions(const DoublePoint&) override {}
    void ShowLayerInfo(const DoublePoint&) override {}
    void ShowLayersEditor() override {}
    void ShowZoomLevelMenu(const DoublePoint&) override {}
    void ToggleTransformOverlay() override {}
    PointerEventConsumerRef PressDropper(const PointerSample&) override { return nullptr; }
};

class ModeIconsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 900.0});
        EditingBarExtraIcons extras;
        extras.Set(EditingBarPlace::Symmetry,
                   [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
                       return CreateEditingIcon<DockableSymmetryIcon>(std::move(owner), std::move(h), viewer);
                   });
        extras.Set(EditingBarPlace::UserGrid,
                   [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
                       return CreateEditingIcon<DockableUserGridIcon>(std::move(owner), std::move(h), viewer);
                   });
        bar = EditingBarOverlay::Make(nullptr, hub, std::make_shared<IdleEditingViewer>(), std::move(extras));
        symmetry = SymmetryControlsOverlay::Make(nullptr, hub, viewer, bar);
        grid = UserGridControlsOverlay::Make(nullptr, hub, viewer, bar);
        viewer->palettes = {bar, symmetry, grid};
        for (const std::shared_ptr<DockableIconPaletteOverlay>& p :
             {std::static_pointer_cast<DockableIconPaletteOverlay>(bar),
              std::static_pointer_cast<DockableIconPaletteOverlay>(symmetry),
              std::static_pointer_cast<DockableIconPaletteOverlay>(grid)}) {
            p->CreateDeviceResources();
            p->HandleDpiChanged();
        }
        bar->SetVisible(true);
    }
    DockableSymmetryIcon& SymmetryIcon() {
        return dynamic_cast<DockableSymmetryIcon&>(*bar->Remembered(EditingBarIcon::Symmetry));
    }
    DockableUserGridIcon& GridIcon() {
        return dynamic_cast<DockableUserGridIcon&>(*bar->Remembered(EditingBarIcon::UserGrid));
    }
    ModeIcon& SymmetryAt(std::size_t i) { return dynamic_cast<ModeIcon&>(*symmetry->Elements().at(i)); }
    ModeIcon& GridAt(std::size_t i) { return dynamic_cast<ModeIcon&>(*grid->Elements().at(i)); }
    std::string Tip(const char* key) const { return platform::Utf16ToUtf8(EditingIconToolTip(hub, key)); }
    static void Click(DockableUIElement& element) { test::ClickElement(element); }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingModeViewer> viewer = std::make_shared<RecordingModeViewer>();
    std::shared_ptr<EditingBarOverlay> bar;
    std::shared_ptr<SymmetryControlsOverlay> symmetry;
    std::shared_ptr<UserGridControlsOverlay> grid;
};

// Both palettes made hidden with their icons in order (tip, picture, tint);
// building again gives the same icons, not twice as many.
TEST_F(ModeIconsTest, ThePalettesHoldTheirIconsInOrderAndBuildAgainWithoutDoubling) {
    struct Row {
        const char* key;
        const char* picture;
        bool green;
        bool red;
    };
    const std::vector<Row> symmetryRows = {
        {"AcceptSymmetrySettings_Cpp", "Check", true, false},
        {"MirrorHorizonal_Cpp", "FlipVertical", false, false},
        {"MirrorVertical_Cpp", "FlipHorizonal", false, false},
        {"MirrorTwoAxis_Cpp", "MirrorTwoAxis", false, false},
        {"SnowflakeSymmetry_Cpp", "Snowflake", false, false},
        {"RotationalSymmetry_Cpp", "Pinwheel", false, false},
        {"ClipSymmetry_Cpp", "Sissors", false, false},
        {"SymmetryVisibility_Cpp", "Visibility", false, false},
        {"SymmetryGestures_Cpp", "LockTransform", false, false},
        {"SymmetrySettings_Cpp", "Settings", false, false},
        {"DismissSymmetry_Cpp", "X", false, true},
    };
    // The grid's settings icon carries the mask settings key.
    const std::vector<Row> gridRows = {
        {"AcceptUserGrid_Cpp", "Check", true, false},
        {"FrisketSettings_Cpp", "Settings", false, false},
        {"DismissUserGrid_Cpp", "X", false, true},
    };
    const auto check = [&](DockableIconPaletteOverlay& palette, const std::vector<Row>& rows) {
        SCOPED_TRACE(palette.Name());
        EXPECT_FALSE(palette.Visible());
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(palette.Elements().size(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(rows[i].key);
                const auto& icon = dynamic_cast<const ModeIcon&>(*palette.Elements()[i]);
                EXPECT_FALSE(Tip(rows[i].key).empty());
                EXPECT_EQ(platform::Utf16ToUtf8(icon.ToolTipText()), Tip(rows[i].key));
                EXPECT_EQ(icon.ImageFileFor(96.0),
                          std::string("imageassets/ZD_Icons/ZD_") + rows[i].picture + ".png");
                ASSERT_EQ(icon.Tint().has_value(), rows[i].green || rows[i].red);
                if (icon.Tint()) {
                    EXPECT_FLOAT_EQ(icon.Tint()->r, rows[i].red ? 1.0f : 0.3f);
                    EXPECT_FLOAT_EQ(icon.Tint()->g, rows[i].green ? 1.0f : 0.3f);
                    EXPECT_FLOAT_EQ(icon.Tint()->b, 0.3f);
                }
            }
            palette.Build();
        }
    };
    check(*symmetry, symmetryRows);
    check(*grid, gridRows);
    EXPECT_NE(Tip("UserGrid_Cpp"), Tip("FrisketSettings_Cpp"));
}

// Two taps open and close the palette; symmetry is turned on by the first and
// stays on. With the transform tool current the icon is disabled and a tap
// does nothing, not even its haptic.
TEST_F(ModeIconsTest, TheSymmetryIconTurnsSymmetryOnAndOpensAndClosesItsPalette) {
    EXPECT_FALSE(SymmetryIcon().IsOn());
    Click(SymmetryIcon());
    EXPECT_TRUE(viewer->symmetryOn);
    EXPECT_TRUE(symmetry->Visible());
    EXPECT_TRUE(SymmetryIcon().IsOn());
    const DoubleRect palette = symmetry->GetFrameDips();
    EXPECT_NEAR(palette.left, bar->GetFrameDips().right, 1e-6);
    Click(SymmetryIcon());
    EXPECT_FALSE(symmetry->Visible());
    EXPECT_TRUE(viewer->symmetryOn);
    // On already with its axes shown: the second tap turned nothing on again.
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"symmetry on", "haptic", "haptic"}));

    viewer->calls.clear();
    viewer->transform = true;
    SymmetryIcon().IconStatesDidChange();
    EXPECT_TRUE(SymmetryIcon().IsDisabled());
    Click(SymmetryIcon());
    EXPECT_FALSE(symmetry->Visible());
    EXPECT_TRUE(viewer->calls.empty());
}

// Each kind icon stores its kind and is then the only kind icon on; without a
// page the horizontal one is on. Clip twice leaves the flag as it was; the
// lock icon is on while the axes are locked; accept closes the palette and
// keeps symmetry, dismiss turns it off.
TEST_F(ModeIconsTest, TheSymmetryPaletteChoosesTheKindAndClosesWithAcceptOrDismiss) {
    Click(SymmetryIcon());
    const std::vector<std::pair<std::size_t, std::int32_t>> kinds = {
        {1, SymmetryParams::kVertical},  {2, SymmetryParams::kHorizontal}, {3, SymmetryParams::kMirrorBoth},
        {4, SymmetryParams::kSnowflake}, {5, SymmetryParams::kRotational},
    };
    for (const auto& [index, kind] : kinds) {
        SCOPED_TRACE(kind);
        Click(SymmetryAt(index));
        EXPECT_EQ(viewer->kind, kind);
        for (const auto& [other, otherKind] : kinds) {
            EXPECT_EQ(SymmetryAt(other).IsOn(), other == index) << "icon " << other;
        }
    }
    viewer->hasPage = false;
    symmetry->IconStatesDidChange();
    for (const auto& [index, kind] : kinds) {
        EXPECT_EQ(SymmetryAt(index).IsOn(), kind == SymmetryParams::kHorizontal) << "icon " << index;
    }
    Click(SymmetryAt(5));
    EXPECT_EQ(viewer->kind, SymmetryParams::kRotational) << "no page: nothing stored";
    viewer->hasPage = true;

    Click(SymmetryAt(6));
    EXPECT_TRUE(viewer->clip);
    EXPECT_TRUE(SymmetryAt(6).IsOn());
    Click(SymmetryAt(6));
    EXPECT_FALSE(viewer->clip);
    Click(SymmetryAt(8));
    EXPECT_TRUE(viewer->locked);
    EXPECT_TRUE(SymmetryAt(8).IsOn());
    EXPECT_TRUE(SymmetryAt(7).IsOn());
    Click(SymmetryAt(7));
    EXPECT_FALSE(viewer->axesShown);
    EXPECT_FALSE(SymmetryAt(7).IsOn());
    EXPECT_TRUE(symmetry->Visible());

    Click(SymmetryAt(0));
    EXPECT_FALSE(symmetry->Visible());
    EXPECT_TRUE(viewer->symmetryOn);
    Click(SymmetryIcon());
    EXPECT_TRUE(viewer->axesShown) << "the entry icon shows hidden axes again";
    ASSERT_TRUE(symmetry->Visible());
    Click(SymmetryAt(10));
    EXPECT_FALSE(symmetry->Visible());
    EXPECT_FALSE(viewer->symmetryOn);
    EXPECT_FALSE(SymmetryIcon().IsOn());
}

// A tap shows a hidden grid and opens the palette; a second closes the palette
// and leaves the grid shown. With the transform tool current the icon is drawn
// disabled but acts all the same. Settings open at the palette's right edge
// level with the icon; dismiss hides the grid, accept keeps it.
TEST_F(ModeIconsTest, TheGridIconShowsTheGridAndItsPaletteAcceptsOrDismisses) {
    Click(GridIcon());
    EXPECT_TRUE(viewer->grid);
    EXPECT_TRUE(grid->Visible());
    EXPECT_TRUE(GridIcon().IsOn());
    Click(GridIcon());
    EXPECT_FALSE(grid->Visible());
    EXPECT_TRUE(viewer->grid);

    viewer->transform = true;
    GridIcon().IconStatesDidChange();
    EXPECT_TRUE(GridIcon().IsDisabled());
    Click(GridIcon());
    EXPECT_TRUE(grid->Visible());
    Click(GridAt(1));
    EXPECT_NEAR(viewer->settingsAt.x, grid->GetFrameDips().right, 1e-6);
    EXPECT_NEAR(viewer->settingsAt.y, GridAt(1).GetCenter().y, 1e-6);
    Click(GridAt(0));
    EXPECT_FALSE(grid->Visible());
    EXPECT_TRUE(viewer->grid);
    Click(GridIcon());
    ASSERT_TRUE(grid->Visible());
    Click(GridAt(2));
    EXPECT_FALSE(grid->Visible());
    EXPECT_FALSE(viewer->grid);
    EXPECT_FALSE(GridIcon().IsOn());

    // Opening one mode's palette closes the other's.
    viewer->transform = false;
    Click(GridIcon());
    Click(SymmetryIcon());
    EXPECT_TRUE(symmetry->Visible());
    EXPECT_FALSE(grid->Visible());
}

}  // namespace mode_icons
}  // namespace
}  // namespace tamborelle
