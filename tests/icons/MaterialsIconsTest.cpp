// The materials icons and palette over a recording viewer: undo and redo
// drawn disabled exactly while nothing can be undone or redone (read at each
// notice), their taps, the toggles' on states, the materials column's
// elements and its place below the on-screen dial's dock, opposite the
// editing bar.
#include "icons/MaterialsIcons.h"

#include <gtest/gtest.h>

#include <memory>

#include "gpu/GPUResources.h"
#include "gpu/TextureTestHub.h"
#include "overlays/dockable/DockableColorWellsTwo.h"
#include "overlays/dockable/DockablePaperSwatch.h"
#include "support/ContactScript.h"
#include "support/DockableClick.h"
#include "support/PaletteOnScreen.h"
#include "support/RecordingMaterialsViewer.h"

namespace tamborelle {
namespace {

using test::RecordingMaterialsViewer;

class MaterialsIconsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 700.0, 900.0});
    }
    std::shared_ptr<MaterialsOverlay> MakePalette() {
        auto palette = MaterialsOverlay::Make(nullptr, hub, viewer, [this] { return barEdge; });
        palette->HandleDpiChanged();
        palette->Layout();
        palette->SetVisible(true);
        return palette;
    }
    // A mouse click on the element's centre through the palette.
    static void Click(DockableIconPaletteOverlay& palette, const DockableUIElement& element) {
        test::ClickThroughPalette(palette, element.GetCenter());
    }
    template <typename Element>
    static Element& Find(const DockableIconPaletteOverlay& palette) {
        for (const auto& e : palette.Elements()) {
            if (auto* found = dynamic_cast<Element*>(e.get())) {
                return *found;
            }
        }
        throw std::runtime_error("no such element");
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingMaterialsViewer> viewer = std::make_shared<RecordingMaterialsViewer>();
    int barEdge = 2;  // the editing bar's edge
};

TEST_F(MaterialsIconsTest, UndoAndRedoAreDisabledExactlyWhileThereIsNothingToUndoOrRedo) {
    const auto palette = MakePalette();
    auto& undo = Find<DockableUndoIcon>(*palette);
    auto& redo = Find<DockableRedoIcon>(*palette);
    EXPECT_TRUE(undo.IsDisabled());
    EXPECT_TRUE(redo.IsDisabled());
    // A tap with nothing to undo does nothing: no history change, no tick.
    Click(*palette, undo);
    EXPECT_TRUE(viewer->calls.empty());
    EXPECT_EQ(viewer->haptics, 0);
    // A stroke: the viewer's undo notice reaches the icons.
    viewer->canUndo = true;
    palette->IconStatesDidChange();
    EXPECT_FALSE(undo.IsDisabled());
    EXPECT_TRUE(redo.IsDisabled());
    Click(*palette, undo);
    EXPECT_EQ(viewer->calls, std::vector<std::string>{"undo"});
    EXPECT_EQ(viewer->haptics, 1);
    // After the undo the redo icon is enabled without any other input.
    viewer->canUndo = false;
    viewer->canRedo = true;
    palette->IconStatesDidChange();
    EXPECT_TRUE(undo.IsDisabled());
    EXPECT_FALSE(redo.IsDisabled());
    Click(*palette, redo);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"undo", "redo"}));
    // A page that cannot be edited yet takes no redo.
    viewer->editable = false;
    Click(*palette, redo);
    EXPECT_EQ(viewer->calls.size(), 2u);
}

// Undo and redo of the materials column stay in any window; asked to follow
// the compact-window rule (as the colour picker's halo asks) they give way in
// a window under 508 DIPs both ways unless page editing's editing bar is
// hidden.
TEST_F(MaterialsIconsTest, UndoAndRedoGiveWayInACompactWindowOnlyWhenAsked) {
    struct Case {
        double width;
        double height;
        bool barHidden;
        bool shown;
    };
    const Case cases[] = {
        {507.0, 507.0, false, false}, {508.0, 300.0, false, true},  {300.0, 508.0, false, true},
        {400.0, 400.0, true, true},   {1200.0, 800.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << (c.barHidden ? ", bar hidden" : ""));
        EXPECT_EQ(CompactWindowIconShown(c.barHidden, {0.0, 0.0, c.width, c.height}), c.shown);
    }

    hub->Display().SetWindowBounds({0.0, 0.0, 400.0, 450.0});
    const auto palette = MakePalette();
    auto& undo = Find<DockableUndoIcon>(*palette);
    auto& redo = Find<DockableRedoIcon>(*palette);
    palette->WindowBoundsDidChange();
    EXPECT_TRUE(undo.Visible()) << "unasked, undo stays";
    undo.SetCompactWindowFlag(true);
    redo.SetCompactWindowFlag(true);
    EXPECT_FALSE(undo.Visible());
    EXPECT_FALSE(redo.Visible());
    // The editing bar hidden in page editing brings them back, as a larger window does.
    viewer->editingBarHidden = true;
    palette->ChromeVisibilityDidChange();
    EXPECT_TRUE(undo.Visible());
    viewer->editingBarHidden = false;
    palette->ChromeVisibilityDidChange();
    EXPECT_FALSE(redo.Visible());
    hub->Display().SetWindowBounds({0.0, 0.0, 400.0, 900.0});
    palette->WindowBoundsDidChange();
    EXPECT_TRUE(undo.Visible());
    EXPECT_TRUE(redo.Visible());
}

TEST_F(MaterialsIconsTest, TheTogglesShowWhatTheyOpen) {
    const auto palette = MakePalette();
    auto& preview = Find<DockableStrokePreviewToggleIcon>(*palette);
    auto& picker = Find<DockableColorPickerToggleIcon>(*palette);
    EXPECT_FALSE(preview.IsOn());
    Click(*palette, preview);
    EXPECT_TRUE(viewer->strokePreview);
    EXPECT_TRUE(preview.IsOn());
    Click(*palette, preview);
    EXPECT_FALSE(viewer->strokePreview) << "a second tap closes it";
    Click(*palette, picker);
    EXPECT_TRUE(picker.IsOn());
    Click(*palette, Find<DockableColorSwatchIcon>(*palette));
    EXPECT_EQ(viewer->calls, std::vector<std::string>{"swatches"});
}

TEST_F(MaterialsIconsTest, TheColumnHoldsTheWellsAndPapersBelowTheDialsDock) {
    const auto palette = MakePalette();
    ASSERT_EQ(palette->Elements().size(), 7u);
    EXPECT_NE(dynamic_cast<DockableColorWellsTwo*>(palette->Elements()[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<DockablePaperSwatch*>(palette->Elements()[4].get()), nullptr);
    EXPECT_EQ(palette->DockPosition(), 3);
    const DoubleRect frame = palette->GetFrameDips();
    EXPECT_NEAR(frame.right, 700.0, 1e-9) << "at the right edge";
    // The dial's dock ends 900 / 4 + 48 + 6 DIPs down.
    EXPECT_GE(frame.top, 225.0 + 54.0);
    EXPECT_LE(frame.bottom, 900.0);
    // The wells' pots lie one above the other in the column.
    const auto& wells = Find<DockableColorWellsTwo>(*palette);
    const PotStripLayout pots = wells.CurrentLayout();
    EXPECT_FALSE(pots.horizontal);
    // A short window shrinks the column into the room below the dock.
    hub->Display().SetWindowBounds({0.0, 0.0, 700.0, 500.0});
    palette->Layout();
    EXPECT_GE(palette->GetFrameDips().top, 125.0 + 54.0);
    EXPECT_LE(palette->GetFrameDips().bottom, 500.0 + 1e-9);
}

TEST_F(MaterialsIconsTest, ABarOnTheRightDocksTheColumnAtTheLeftEdge) {
    barEdge = 3;
    const auto palette = MakePalette();
    palette->CurrentPageDidChange();
    EXPECT_EQ(palette->DockPosition(), 2);
    EXPECT_NEAR(palette->GetFrameDips().left, 0.0, 1e-9);
}

// A bar along the bottom edge: the column, still at the right, ends above its
// row (as thick as a full-size cell and two gaps); along the top it keeps
// below the dial's dock as before.
TEST_F(MaterialsIconsTest, ABarAlongTheBottomKeepsTheColumnAboveItsRow) {
    const auto palette = MakePalette();
    const DoubleRect beside = palette->GetFrameDips();
    barEdge = 1;
    palette->HandPreferenceDidChange();
    palette->Layout();
    EXPECT_EQ(palette->DockPosition(), 3);
    const IconPaletteSizes sizes = IconPaletteCellSizes(96.0, 1.0, false);
    const double strip = sizes.cellDips + 2.0 * sizes.gapDips;
    const DoubleRect above = palette->GetFrameDips();
    EXPECT_NEAR(above.right, 700.0, 1e-9);
    EXPECT_LE(above.bottom, 900.0 - strip + 1e-9);
    EXPECT_NEAR(above.top, beside.top - strip / 2.0, 1e-6) << "centred in the room left";
    barEdge = 0;
    palette->HandPreferenceDidChange();
    palette->Layout();
    EXPECT_EQ(palette->DockPosition(), 3);
    EXPECT_NEAR(palette->GetFrameDips().top, beside.top, 1e-6);
}

TEST_F(MaterialsIconsTest, BelowTheDialsDockStartsAGapUnderIt) {
    const DoubleRect area = BelowDialDock({0.0, 0.0, 800.0, 1000.0});
    EXPECT_DOUBLE_EQ(area.top, 250.0 + 48.0 + 6.0 + 8.0);
    EXPECT_DOUBLE_EQ(area.bottom, 1000.0);
    EXPECT_DOUBLE_EQ(area.right, 800.0);
}

class MaterialsDrawTest : public test::TextureHubTest {};

// The column drawn on headless GL is its CPU picture, pots and icons, and each
// colour well's pot shows its well's colour at its centre.
TEST_F(MaterialsDrawTest, TheColumnOnScreenIsItsPictureAndTheWellsShowTheirColours) {
    constexpr int kWidth = 700;
    constexpr int kHeight = 900;
    GPUResources& hub = Hub();
    hub.Display().SetLogicalDpi(96.0f);
    hub.Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
    hub.Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    const auto viewer = std::make_shared<RecordingMaterialsViewer>();
    const auto palette = MaterialsOverlay::Make(nullptr, HubReference(), viewer, [] { return 2; });
    palette->CreateDeviceResources();
    palette->HandleDpiChanged();
    palette->Layout();
    palette->SetVisible(true);
    // The wells paint their pots once their refresh has run.
    for (const auto& e : palette->Elements()) {
        if (auto* strip = dynamic_cast<DockablePotStrip*>(e.get())) {
            strip->Refresh();
        }
    }
    palette->UpdateRenderState();
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    palette->Render(Context());
    const std::vector<std::uint8_t> pixels = Read(*target);

    int covered = 0;
    EXPECT_EQ(test::PaletteMismatches(pixels, kWidth, kHeight, palette->PendingState(), 3, covered), 0);
    EXPECT_GT(covered, 5000) << "the column shows";
    // Drawn, it wants no further frame.
    palette->UpdateRenderState();
    palette->Render(Context());
    EXPECT_FALSE(palette->NeedsRedraw());

    std::vector<TRGBColor> colours;
    viewer->colors->GetWellColorsRGB(colours);
    const DockableColorWellsTwo* wells = nullptr;
    for (const auto& e : palette->Elements()) {
        wells = wells ? wells : dynamic_cast<const DockableColorWellsTwo*>(e.get());
    }
    ASSERT_NE(wells, nullptr);
    const PotStripLayout pots = wells->CurrentLayout();
    ASSERT_EQ(pots.centres.size(), 6u);
    for (std::size_t i = 0; i < pots.centres.size(); ++i) {
        const auto got = test::PixelAt(pixels, kWidth, static_cast<std::uint32_t>(pots.centres[i].x),
                                       static_cast<std::uint32_t>(pots.centres[i].y));
        const std::array<float, 3> want{colours[i].red, colours[i].green, colours[i].blue};
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[c], std::lround(want[c] * 255.0f), 3) << "well " << i << " channel " << c;
        }
        EXPECT_EQ(got[3], 255) << "well " << i;
    }
}

}  // namespace
}  // namespace tamborelle
