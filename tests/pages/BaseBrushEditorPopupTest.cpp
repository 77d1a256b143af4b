// The brush editor over a real preset, shape, paper and texture palette,
// without QML: what each opening takes and shows for which tool, the keys,
// the editor's own value pairs, switches and lists with their conversions,
// the paper controls and pickers, and the preset row. Nothing is written
// while the editor fills itself, and every user change is one notice.
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <vector>

#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TexturePalette.h"
#include "brushes/TextureRegistry.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "pages/brush/TexturePreviews.h"

namespace tamborelle::pages {
namespace {

using P = PaintSpecParameters;
using Editor = BaseBrushEditorPopup;

// Runs the brush editor against a real preset and palette and checks both what it shows and what
// it writes. The link's callbacks read the fixture's members at each call, so a test replaces the
// preset, the tool or the palette and then calls Open() to make the editor take them. User actions
// go through the controls, results are read back from the preset, and the notice counter tells how
// many changes were announced. Open() resets that counter, so the counts start at the last
// opening.
class BaseBrushEditorPopupTest : public ::testing::Test {
  protected:
    BaseBrushEditorPopupTest() {
        TestCoreApp();
        // Fixes the two numbers later tests calculate with: the bracket keys stop at the maximum
        // of 500, and reverting goes back to a diameter of 100.
        preset->Shape()->UpdateParams([](BrushShapeParameters& s) {
            s.MaxDiameter = 500.0f;
            s.Diameter = 100.0f;
        });
        BrushEditorLink link;
        // Returns whatever the member holds at the call, including null, which is how a test swaps
        // or removes the preset under an open editor.
        link.control.currentPreset = [this] { return preset; };
        link.control.paramsChanged = [this] { ++notices; };
        link.toolType = [this] { return tool; };
        link.texturePalette = [this] { return palette; };
        link.paperParamsChanged = [this] { ++paperNotices; };
        link.previewStyle = [this] { return style; };
        link.setPreviewStyle = [this](int s) { style = s; };
        // The list is full at 36 presets, and the last remaining one cannot be deleted, so
        // deleting needs at least 2.
        link.canAddPreset = [this] { return presetCount < 36; };
        link.canDeletePreset = [this] { return presetCount >= 2; };
        link.addPreset = [this] { ++presetCount; };
        link.deletePreset = [this] { --presetCount; };
        link.exportPresets = [this](bool toolOnly, bool one) { exports.push_back({toolOnly, one}); };
        link.importPresets = [this](int kind) { imports.push_back(kind); };
        link.windowHeight = [] { return 900.0; };
        // The editor takes its link at construction, so it is created only after the callbacks are
        // set.
        editor = std::make_unique<Editor>(link);
    }
    // Closes and reopens the editor. The counter is cleared between the two, so a notice from the
    // closing is not blamed on the opening. A failed assertion here leaves only this function; the
    // calling test goes on.
    void Open() {
        editor->NotifyUnloaded();
        notices = 0;
        editor->NotifyLoaded();
        ASSERT_EQ(notices, 0) << "the opening wrote back";
    }
    // Writes the number as a user of the current locale would, with that locale's decimal
    // separator and two decimals, so 45 becomes 45.00 or 45,00.
    static void Type(markup::NumberBoxState* box, double value) {
        box->userSetText(QLocale().toString(value, 'f', 2));
    }
    // Reads through the current preset, so it follows a replacement at once and must not be called
    // while the preset is null.
    const P& Params() const { return preset->Params(); }
    const BrushShapeParameters& Shape() const { return preset->Shape()->Params(); }

    std::shared_ptr<PaintSpec> preset = std::make_shared<PaintSpec>();
    std::shared_ptr<TexturePalette> palette = TexturePalette::Create();
    int tool = 1;
    int style = 0;
    int notices = 0;
    // Counts the separate paper callback. Open() does not reset this one.
    int paperNotices = 0;
    // Between the two limits, so adding and deleting are both possible unless a test changes the
    // count.
    int presetCount = 5;
    std::vector<std::pair<bool, bool>> exports;
    std::vector<int> imports;
    // Declared last and so destroyed first, while the members its link refers to still exist.
    std::unique_ptr<Editor> editor;
};

TEST_F(BaseBrushEditorPopupTest, TheSectionsFollowTheToolAndTheApplyPaperSwitch) {
    // Columns of the layout table: the marker never shows the paper, whatever the preset holds.
    struct Case {
        int tool;
        // The value applyRow stands for three elements at once, the switch's row and both paper
        // panels, because the preset's switch is on throughout the loop.
        bool g, h, i, j, applyRow, blend;
    };
    const Case cases[] = {
        {0, true, false, false, true, true, false},  {1, true, true, true, true, false, true},
        {2, true, false, false, true, false, true},  {3, false, false, false, true, true, true},
        {4, false, false, false, true, false, true}, {5, true, false, false, true, false, false},
        {6, false, false, false, true, true, false}, {7, false, true, true, true, true, true},
        {13, false, true, false, false, true, true},
    };
    // Turned on for all nine tools, so that a hidden paper panel can only come from the tool.
    // Tools 1, 2, 4 and 5 must hide the panels in spite of it.
    preset->UpdateParams([](P& p) { p.ApplyPaperTexture = true; });
    for (const Case& c : cases) {
        tool = c.tool;
        Open();
        EXPECT_TRUE(editor->ToolSectionA()->visible());
        EXPECT_TRUE(editor->ToolSectionF()->visible());
        EXPECT_EQ(editor->ToolSectionG()->visible(), c.g) << c.tool;
        EXPECT_EQ(editor->ToolSectionH()->visible(), c.h) << c.tool;
        EXPECT_EQ(editor->ToolSectionI()->visible(), c.i) << c.tool;
        EXPECT_EQ(editor->ToolSectionJ()->visible(), c.j) << c.tool;
        EXPECT_EQ(editor->ApplyPaperRow()->visible(), c.applyRow) << c.tool;
        EXPECT_EQ(editor->PaperPanelA()->visible(), c.applyRow) << c.tool;
        EXPECT_EQ(editor->PaperPanelB()->visible(), c.applyRow) << c.tool;
        EXPECT_EQ(editor->BlendModePanel()->visible(), c.blend) << c.tool;
        EXPECT_EQ(editor->LoadedToolType(), c.tool);
    }

    // The pencil without paper: the switch turned on shows both panels, off hides them.
    preset->UpdateParams([](P& p) { p.ApplyPaperTexture = false; });
    // Tool 3 does show the switch's row, so from here the panels depend on the switch alone.
    tool = 3;
    Open();
    EXPECT_FALSE(editor->PaperPanelA()->visible());
    editor->ApplyPaperSwitch()->userSetChecked(true);
    EXPECT_TRUE(Params().ApplyPaperTexture);
    EXPECT_TRUE(editor->PaperPanelA()->visible());
    EXPECT_TRUE(editor->PaperPanelB()->visible());
    editor->ApplyPaperSwitch()->userSetChecked(false);
    EXPECT_FALSE(editor->PaperPanelA()->visible());
    EXPECT_FALSE(editor->PaperPanelB()->visible());
    // One notice for each flip of the switch; showing and hiding the panels adds none.
    EXPECT_EQ(notices, 2);
}

TEST_F(BaseBrushEditorPopupTest, EachOpeningTakesThePresetOfThatMomentAndGivesTheControlsTheirModes) {
    preset->SetName(u"First");
    Open();
    EXPECT_EQ(editor->PresetNameBox()->text(), QStringLiteral("First"));
    EXPECT_EQ(editor->EditedPreset(), preset);
    auto second = std::make_shared<PaintSpec>();
    second->SetName(u"Second");
    second->UpdateParams([](P& p) { p.StrokeOpacity = 0.5f; });
    preset = second;
    Open();
    EXPECT_EQ(editor->EditedPreset(), second);
    EXPECT_EQ(editor->PresetNameBox()->text(), QStringLiteral("Second"));
    // The preset stores a fraction and the box shows a percentage: 0.5 reads as 50.
    EXPECT_NEAR(editor->OpacityNumberBox()->value(), 50.0, 1e-4);
    // Every slot must carry its own mode and the new preset. A slot left on the first preset would
    // go on editing a brush that is no longer shown.
    for (int slot = 0; slot < Editor::kControlCount; ++slot) {
        BrushControl& control = editor->Control(static_cast<Editor::ControlSlot>(slot));
        EXPECT_EQ(control.Mode(), Editor::kModeOfSlot[slot]);
        EXPECT_EQ(control.Preset(), second);
    }
    // The lists are made anew at each opening and go when it closes.
    const BrushShapeViewModel* shapes = editor->DefaultBrushShapeViewModel();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(editor->ShapeList()->model()->rowCount(), 5);
    Open();
    EXPECT_NE(editor->DefaultBrushShapeViewModel(), shapes);
    // Closing lets go of the preset, the list models and the pictures, so a closed editor keeps
    // nothing of the brush it showed.
    editor->NotifyUnloaded();
    EXPECT_EQ(editor->EditedPreset(), nullptr);
    EXPECT_EQ(editor->ShapeList()->model(), nullptr);
    EXPECT_EQ(editor->PaperList()->model(), nullptr);
    EXPECT_EQ(editor->DefaultImageTipViewModel(), nullptr);
    EXPECT_TRUE(editor->ShapeImage()->source().isEmpty());
    EXPECT_EQ(notices, 0);
}

// Reload takes the current preset without a close and reopen, and like an opening it must write
// nothing while it fills the controls.
TEST_F(BaseBrushEditorPopupTest, AReloadShowsThePresetTheStrokePreviewMadeCurrentAndAClosedEditorStaysEmpty) {
    Open();
    auto next = std::make_shared<PaintSpec>();
    next->SetName(u"Next");
    preset = next;
    editor->Reload();
    EXPECT_EQ(editor->EditedPreset(), next);
    EXPECT_EQ(editor->PresetNameBox()->text(), QStringLiteral("Next"));
    EXPECT_EQ(editor->Control(Editor::kFlowSlot).Preset(), next);
    EXPECT_EQ(notices, 0);
    editor->NotifyUnloaded();
    // After closing, Reload must do nothing. Taking the preset here would leave a closed editor
    // holding it.
    editor->Reload();
    EXPECT_EQ(editor->EditedPreset(), nullptr);
}

TEST_F(BaseBrushEditorPopupTest, TheBracketKeysStepTheDiameterAndWithShiftTheFeatherWithinTheirBounds) {
    Open();
    // More presses than the way from 100 to 500 needs, so the result shows the upper bound and not
    // one particular step.
    for (int i = 0; i < 60; ++i) {
        editor->HandleKey({Editor::kCloseBracket});
    }
    EXPECT_FLOAT_EQ(Shape().Diameter, 500.0f);
    EXPECT_NEAR(editor->Control(Editor::kDiameterSlot).ValueNumberBox()->value(), 500.0, 1e-3);
    for (int i = 0; i < 60; ++i) {
        editor->HandleKey({Editor::kOpenBracket});
    }
    EXPECT_FLOAT_EQ(Shape().Diameter, 0.1f);
    // Each of the 120 presses gives one notice.
    EXPECT_EQ(notices, 120);

    // A feather step is 0.05, so stepping down from 0.03 would go below zero and stops at 0.0005
    // instead. The box shows that as 0.05 percent, and one step up then gives 0.0505.
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) { s.Feather = 0.03f; });
    editor->HandleKey({Editor::kOpenBracket, false, false, true});
    EXPECT_NEAR(Shape().Feather, 0.0005f, 1e-7);
    EXPECT_NEAR(editor->Control(Editor::kFeatherSlot).ValueNumberBox()->value(), 0.05, 1e-4);
    editor->HandleKey({Editor::kCloseBracket, false, false, true});
    EXPECT_NEAR(Shape().Feather, 0.0505f, 1e-6);

    // Other keys and modifiers do nothing.
    notices = 0;
    editor->HandleKey({Editor::kCloseBracket, false, true, false});
    editor->HandleKey({Editor::kCloseBracket, true, false, false});
    editor->HandleKey({65});
    EXPECT_FLOAT_EQ(Shape().Diameter, 0.1f);
    EXPECT_EQ(notices, 0);
}

// Each value has a slider and a number box, and moving one must move the other. The tilt is stored
// as typed, while the others are stored as fractions of 100.
TEST_F(BaseBrushEditorPopupTest, TheOwnPairsStoreTheirConversionsAndMoveThePartner) {
    Open();
    Type(editor->TiltThresholdNumberBox(), 45);
    EXPECT_FLOAT_EQ(Params().TiltThreshold, 45.0f);
    EXPECT_DOUBLE_EQ(editor->TiltThresholdSlider()->value(), 45.0);
    Type(editor->PurityShiftNumberBox(), 30);
    EXPECT_FLOAT_EQ(Params().PurityShift, 0.3f);
    EXPECT_NEAR(editor->PurityShiftSlider()->value(), 30.0, 1e-4);
    // The opacity slider is not linear: position 1 stores 0.0199, which is 1 - 0.99 * 0.99, and
    // the box shows it as 1.99. Typing 1 into the box stores a plain 0.01.
    editor->OpacitySlider()->userSetValue(1.0);
    EXPECT_NEAR(Params().StrokeOpacity, 0.0199f, 1e-6);
    EXPECT_NEAR(editor->OpacityNumberBox()->value(), 1.99, 1e-4);
    Type(editor->OpacityNumberBox(), 1);
    EXPECT_NEAR(Params().StrokeOpacity, 0.01f, 1e-7);
    // The curve's position 0 is below the slider's range, which starts at 1.
    EXPECT_NEAR(editor->OpacitySlider()->value(), 1.0, 1e-4);
    editor->MouseVelocitySlider()->userSetValue(40.0);
    EXPECT_NEAR(Params().MouseVelocityStrength, 0.4f, 1e-6);
    // Five changes and five notices, so the partner that moves along does not announce the change
    // a second time.
    EXPECT_EQ(notices, 5);

    // An emptied box shows the stored value again and writes nothing.
    editor->HueJitterNumberBox()->userSetText(QString());
    EXPECT_NEAR(editor->HueJitterNumberBox()->value(), 0.0, 1e-6);
    EXPECT_EQ(notices, 5);
}

// One flag in the preset stands behind all three drift switches, so flipping any of them has to
// move the other two as well.
TEST_F(BaseBrushEditorPopupTest, TheDriftSwitchesMoveTogetherAndTheListsStoreTheirModes) {
    Open();
    editor->SaturationDriftSwitch()->userSetChecked(true);
    EXPECT_TRUE(Params().ColorJitterDrift);
    EXPECT_TRUE(editor->HueDriftSwitch()->isOn());
    EXPECT_TRUE(editor->ValueDriftSwitch()->isOn());
    editor->ValueDriftSwitch()->userSetChecked(false);
    EXPECT_FALSE(Params().ColorJitterDrift);
    EXPECT_FALSE(editor->HueDriftSwitch()->isOn());
    EXPECT_FALSE(editor->SaturationDriftSwitch()->isOn());

    editor->ValueRangeList()->userSelect(2);
    EXPECT_EQ(Params().ValueJitterMode, 2u);
    editor->SaturationRangeList()->userSelect(1);
    EXPECT_EQ(Params().SaturationJitterMode, 1u);
    editor->RandomFlipHorizontalCheckBox()->userSetChecked(true);
    EXPECT_TRUE(Params().RandomFlipHorizontal);
    EXPECT_FALSE(Params().RandomFlipVertical);
    // The preview style goes to the link and not into the preset, yet it is announced like the
    // other changes and is the sixth notice below.
    editor->PreviewStyleList()->userSelect(3);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(notices, 6);
}

// Items and blend modes are numbered differently, for example item 37 is mode 48, so the list
// needs both directions of the mapping. Item 61 has no mode of its own and gives 0.
TEST_F(BaseBrushEditorPopupTest, TheBlendListMapsItsItemsAndKeepsAModeWithoutAnItem) {
    EXPECT_EQ(Editor::BlendModeOfItem(37), 48);
    EXPECT_EQ(Editor::BlendModeOfItem(47), 24);
    EXPECT_EQ(Editor::BlendModeOfItem(60), 70);
    EXPECT_EQ(Editor::BlendModeOfItem(61), 0);
    EXPECT_EQ(Editor::ItemOfBlendMode(28), 1);
    // These modes have no item, so the list shows item 0 for them.
    for (int mode : {4, 5, 8, 26, 27, 29, 42, 43, 46, 47}) {
        EXPECT_EQ(Editor::ItemOfBlendMode(mode), 0) << mode;
    }
    preset->UpdateParams([](P& p) { p.Mode = 5; });
    Open();
    EXPECT_EQ(editor->BlendModeList()->selectedIndex(), 0);
    // Showing item 0 for mode 5 must not store mode 0; the preset keeps 5 until the user picks
    // something.
    EXPECT_EQ(Params().Mode, 5u);
    editor->BlendModeList()->userSelect(37);
    EXPECT_EQ(Params().Mode, 48u);
    editor->BlendModeList()->userSelect(47);
    EXPECT_EQ(Params().Mode, 24u);
    EXPECT_EQ(notices, 2);
}

TEST_F(BaseBrushEditorPopupTest, TheBlendListShowsTheDensityModesOnlyToTheDryMediaEachOpeningAfresh) {
    // Mode, then whether its item shows for the brush, the chalk and the blender.
    struct Case {
        int mode;
        bool brush, chalk, blender;
    };
    const Case cases[] = {
        {0, true, true, true},  {30, false, false, true}, {31, false, true, false}, {28, true, true, false},
        {2, true, true, false}, {25, true, true, false},  {48, true, true, true},   {24, true, true, true},
    };
    // The blender first: what it collapses comes back for the brush opened after it.
    for (const int opened : {13, 1, 7, 13, 1}) {
        tool = opened;
        Open();
        int hidden = 0;
        for (int item = 0; item < Editor::kBlendItems; ++item) {
            hidden += editor->BlendModeList()->itemVisible(item) ? 0 : 1;
        }
        // Together with the table this pins the exact set: the blender hides modes 31, 28, 2 and
        // 25, the chalk only 30, and the brush 30 and 31. The count catches any further item that
        // is hidden.
        EXPECT_EQ(hidden, opened == 13 ? 4 : opened == 7 ? 1 : 2) << "tool " << opened;
        for (const Case& c : cases) {
            const bool shown = opened == 1 ? c.brush : opened == 7 ? c.chalk : c.blender;
            EXPECT_EQ(editor->BlendModeList()->itemVisible(Editor::ItemOfBlendMode(c.mode)), shown)
                << "tool " << opened << ", mode " << c.mode;
        }
    }
}

TEST_F(BaseBrushEditorPopupTest, ThePaperValuesWrapClampAndReachThePresetAndThePalettesFirstRecord) {
    tool = 3;
    preset->UpdateParams([](P& p) { p.ApplyPaperTexture = true; });
    Open();
    ASSERT_NE(editor->EditedPaper(), nullptr);
    // Angles wrap into one turn and do not clamp: 500 - 360 = 140, and further down -30 + 360 =
    // 330. The box and the slider then show the wrapped angle.
    Type(editor->PaperAngleNumberBox(), 500);
    EXPECT_FLOAT_EQ(preset->Paper()->GetPaperParams().Rotation, 140.0f);
    // A paper value has to reach the palette's record as well as the preset's own paper, or the
    // two would disagree about the same brush.
    EXPECT_FLOAT_EQ(palette->Records().front().Rotation, 140.0f);
    EXPECT_NEAR(editor->PaperAngleNumberBox()->value(), 140.0, 1e-4);
    EXPECT_NEAR(editor->PaperAngleSlider()->value(), 140.0, 1e-4);
    Type(editor->PaperAngleNumberBox(), -30);
    EXPECT_FLOAT_EQ(preset->Paper()->GetPaperParams().Rotation, 330.0f);
    // Slider and box use different scales here: slider position 10 stores 0.25, which the box
    // shows as 25.
    editor->PaperScaleSlider()->userSetValue(10.0);
    EXPECT_FLOAT_EQ(preset->Paper()->GetPaperParams().Scale, 0.25f);
    EXPECT_NEAR(editor->PaperScaleNumberBox()->value(), 25.0, 1e-4);
    // The intensity clamps where the angle wraps, so 450 percent is stored as 4.0.
    Type(editor->PaperIntensityNumberBox(), 450);
    EXPECT_FLOAT_EQ(preset->Paper()->GetPaperParams().Intensity, 4.0f);
    EXPECT_FLOAT_EQ(palette->Records().front().Intensity, 4.0f);
    editor->InvertPaperSwitch()->userSetChecked(true);
    EXPECT_TRUE(preset->Paper()->GetPaperParams().Invert);
    EXPECT_TRUE(palette->Records().front().Invert);
    EXPECT_TRUE(palette->Textures().front()->GetPaperParams().Invert);
    // The jitter belongs to the brush parameters and not to the paper, so it is looked up there.
    Type(editor->PaperJitterNumberBox(), 20);
    EXPECT_FLOAT_EQ(Params().PaperJitter, 0.2f);
    EXPECT_EQ(palette->SelectedIndex(), 0u);
    EXPECT_EQ(notices, 6);

    // Without a palette the paper controls do nothing.
    palette = nullptr;
    Open();
    Type(editor->PaperScaleNumberBox(), 200);
    EXPECT_FLOAT_EQ(preset->Paper()->GetPaperParams().Scale, 0.25f);
    EXPECT_EQ(notices, 0);
}

TEST_F(BaseBrushEditorPopupTest, PickingAShapeATipOrAPaperWritesThePresetAndNotifies) {
    Open();
    // The shape already chosen still tells the engine.
    const int profile = Shape().TipProfile;
    editor->ShapeList()->userClickItem(profile);
    EXPECT_EQ(notices, 1);
    editor->ShapeList()->userClickItem(0);
    EXPECT_EQ(Shape().TipProfile, 0);
    EXPECT_EQ(editor->ShapeList()->selectedIndex(), 0);
    EXPECT_EQ(notices, 2);
    // The circle tip (the list's first) keeps the procedural panels.
    ASSERT_GE(editor->TipList()->model()->rowCount(), 1);
    editor->TipList()->userClickItem(0);
    // The circle tip is stored as a nil identifier, which is what keeps the procedural panels and
    // the shape list in view.
    EXPECT_TRUE(IsNilUuid(preset->Shape()->GetTipId()));
    EXPECT_TRUE(editor->ProceduralTipPanelA()->visible());
    EXPECT_TRUE(editor->ShapeListPanel()->visible());
    EXPECT_EQ(notices, 3);
    // A paper click with no papers registered still selects the palette's slot and tells of the paper.
    palette->Select(1);
    editor->PaperList()->userClickItem(0);
    EXPECT_EQ(palette->SelectedIndex(), 0u);
    EXPECT_EQ(paperNotices, 1);
}

// Unpacks the list item that the model hands out as an object in a variant. The result is null for
// a row that does not exist or holds another type.
const PictureListItem* ItemAt(const QAbstractItemModel& model, int row) {
    return qobject_cast<const PictureListItem*>(
        qvariant_cast<QObject*>(model.data(model.index(row, 0), Qt::DisplayRole)));
}

// Two papers and a tip registered: every grid entry has its picture and the
// picture beside each grid is the chosen entry's; a pick writes that entry's
// identifier and moves the picture.
TEST_F(BaseBrushEditorPopupTest, TheGridsShowTheirPicturesAndAPickWritesThePickedEntry) {
    // The registries and the preview store are shared by the whole test program, so they are
    // emptied at both ends. Entries from another test would change the row counts expected here.
    const auto resetRegistries = [] {
        TipRegistry().ResetForTests();
        PaperRegistry().ResetForTests();
        ForgetTexturePreviewsForTests();
    };
    resetRegistries();
    Uuid first{};
    first.data[0] = 0x31;
    Uuid second{};
    second.data[0] = 0x32;
    Uuid tipId{};
    tipId.data[0] = 0x41;
    // Registers two papers whose patterns differ by their identifier. The bytes wrap at 256: with
    // 0x31, which is 49, pixel 0 is 49 and pixel 42 is 210 + 49 - 256 = 3.
    for (const Uuid& id : {first, second}) {
        std::vector<std::uint8_t> grain(32 * 32);
        for (std::size_t i = 0; i < grain.size(); ++i) {
            grain[i] = static_cast<std::uint8_t>(i * 5 + id.data[0]);
        }
        ASSERT_TRUE(PaperRegistry().Insert(
            id, RegisteredTexture::Of(TextureBuilder::MakePaper(std::move(grain), 32, 32, u"Grain", id))));
    }
    PaperRegistry().SetLoaded();
    // The tip is 8 by 6 pixels of one value. It becomes the second row of the tip list, after the
    // circle.
    ASSERT_TRUE(
        TipRegistry().Insert(tipId, RegisteredTexture::Of(TextureBuilder::MakeTip(
                                        std::vector<std::uint8_t>(8 * 6, 200), 8, 6, u"Tip", tipId))));
    TipRegistry().SetLoaded();
    // The brush's slot of the palette holds the second paper.
    palette->RebuildTextures();
    auto slotPaper = PaperTexture::Create();
    slotPaper->UpdateParams([&](PaperParams& p) { p.PaperId = second; });
    // Puts the second paper into slot 0, the slot this brush uses. Preset and palette then agree,
    // and the paper list should open on row 1.
    palette->Replace(0, slotPaper);
    ASSERT_EQ(palette->Records().front().PaperId, second);
    preset->Paper()->UpdateParams([&](PaperParams& p) { p.PaperId = second; });
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) { s.TipProfile = 2; });
    Open();

    // The expected state of one list: how many rows it has, which one is chosen, and the image
    // element that must show that row's picture.
    struct Grid {
        const char* name;
        markup::ListState* list;
        markup::ImageState* picture;
        int rows;
        int chosen;
    };
    const Grid grids[] = {
        {"shapes", editor->ShapeList(), editor->ShapeImage(), 5, 2},
        {"tips", editor->TipList(), editor->TipImage(), 2, 0},  // the circle tip, then the registered one
        {"papers", editor->PaperList(), editor->PaperImage(), 2, 1},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        const QAbstractItemModel* model = g.list->model();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->rowCount(), g.rows);
        for (int row = 0; row < g.rows; ++row) {
            const auto* item = ItemAt(*model, row);
            ASSERT_NE(item, nullptr) << row;
            EXPECT_FALSE(item->Image().isEmpty()) << row;
            EXPECT_FALSE(item->Title().isEmpty()) << row;
        }
        EXPECT_EQ(g.list->selectedIndex(), g.chosen);
        const auto* chosen = ItemAt(*model, g.chosen);
        // The image beside the list must have the very source of the chosen row, not just any
        // picture.
        EXPECT_EQ(g.picture->source(), chosen->Image());
    }
    // Different sources, so an editor that put one list's picture beside the other would fail.
    EXPECT_NE(editor->PaperImage()->source(), editor->TipImage()->source());

    // Row 0 holds the first paper while the second is in use, so this pick is a change and has to
    // reach the preset, the palette's record and the picture.
    editor->PaperList()->userClickItem(0);
    EXPECT_EQ(preset->Paper()->GetPaperParams().PaperId, first);
    EXPECT_EQ(palette->Records().front().PaperId, first);
    EXPECT_EQ(editor->PaperImage()->source(), editor->DefaultPaperTextureViewModel()->At(0)->Image());
    editor->TipList()->userClickItem(1);
    EXPECT_EQ(preset->Shape()->GetTipId(), tipId);
    EXPECT_EQ(editor->TipImage()->source(), editor->DefaultImageTipViewModel()->At(1)->Image());
    EXPECT_FALSE(editor->ShapeListPanel()->visible());
    editor->ShapeList()->userClickItem(4);
    EXPECT_EQ(editor->ShapeImage()->source(), editor->DefaultBrushShapeViewModel()->At(4)->Image());
    EXPECT_EQ(notices, 3);
    // Closes the editor before the registries are emptied, so its lists are gone by the time their
    // entries are.
    editor->NotifyUnloaded();
    resetRegistries();
}

TEST_F(BaseBrushEditorPopupTest, AnImageTipHidesTheProceduralPanels) {
    Uuid id{};
    id.data[0] = 7;
    // This identifier is not registered anywhere in the test. A tip that is not nil is enough to
    // hide the procedural panels.
    preset->Shape()->SetTipId(id);
    Open();
    EXPECT_FALSE(editor->ProceduralTipPanelA()->visible());
    EXPECT_FALSE(editor->ProceduralTipPanelB()->visible());
    EXPECT_FALSE(editor->ShapeListPanel()->visible());
}

TEST_F(BaseBrushEditorPopupTest, ThePresetRowFollowsTheToolsListAndTheLock) {
    // At the limit neither adding nor importing is possible, as both would need room for another
    // preset.
    presetCount = 36;
    Open();
    EXPECT_FALSE(editor->AddPresetButton()->enabled());
    EXPECT_FALSE(editor->ImportMenuButton()->enabled());
    EXPECT_TRUE(editor->DeletePresetButton()->enabled());
    // The count drops to 35, and the row has to update at once, without a new opening.
    editor->DeletePresetButton()->userClick();
    EXPECT_EQ(presetCount, 35);
    EXPECT_TRUE(editor->AddPresetButton()->enabled());
    EXPECT_TRUE(editor->ImportMenuButton()->enabled());

    presetCount = 1;
    Open();
    EXPECT_FALSE(editor->DeletePresetButton()->enabled());
    editor->AddPresetButton()->userClick();
    EXPECT_EQ(presetCount, 2);
    EXPECT_TRUE(editor->DeletePresetButton()->enabled());

    // There are two presets now, so the count alone would allow deleting; the lock is what
    // disables it.
    preset->UpdateParams([](P& p) { p.Locked = true; });
    Open();
    EXPECT_FALSE(editor->PresetNameBox()->enabled());
    EXPECT_FALSE(editor->DeletePresetButton()->enabled());
    EXPECT_FALSE(editor->RevertButton()->visible());
    EXPECT_FALSE(editor->PresetEditPanel()->visible());
    preset->UpdateParams([](P& p) { p.Locked = false; });
    Open();
    EXPECT_TRUE(editor->PresetNameBox()->enabled());
    EXPECT_TRUE(editor->DeletePresetButton()->enabled());
    EXPECT_TRUE(editor->RevertButton()->visible());

    editor->ExportMenuButton()->userClick();
    EXPECT_TRUE(editor->ExportMenu()->isOpen());
    editor->ExportToolPresetsItem()->userClick();
    editor->ExportPresetItem()->userClick();
    editor->ExportAllPresetsItem()->userClick();
    // The pairs are tool only and single preset: all of this tool's presets, then just the current
    // one, then the presets of all tools.
    EXPECT_EQ(exports, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, false}}));
    editor->ImportPresetsSecondItem()->userClick();
    editor->ImportPresetsItem()->userClick();
    EXPECT_EQ(imports, (std::vector<int>{2, 1}));
}

TEST_F(BaseBrushEditorPopupTest, RenamingKeepsTheLastNameForAnEmptyBoxAndRevertBringsBackTheOriginal) {
    preset->SetName(u"Soft");
    auto original = std::make_shared<PaintSpec>();
    // Taken before any edit, so the original holds the name Soft and the diameter 100 that
    // reverting must bring back.
    original->CopyFrom(preset, false);
    preset->SetOriginal(original);
    Open();
    editor->PresetNameBox()->userSetText(QStringLiteral("Soft round"));
    EXPECT_EQ(preset->Name(), u"Soft round");
    // An empty name is not stored, but the box may stay empty while the user is typing. Only
    // losing the focus puts the stored name back, so the single notice below is the first rename.
    editor->PresetNameBox()->userSetText(QString());
    EXPECT_EQ(preset->Name(), u"Soft round");
    editor->PresetNameBox()->userLostFocus();
    EXPECT_EQ(editor->PresetNameBox()->text(), QStringLiteral("Soft round"));
    EXPECT_EQ(notices, 1);

    // Position 75 of the slider gives 250, half of the maximum of 500, so this slider is not
    // linear either.
    editor->Control(Editor::kDiameterSlot).ValueSlider()->userSetValue(75.0);
    EXPECT_FLOAT_EQ(Shape().Diameter, 250.0f);
    // Reverting must restore both the shape and the name and then refresh the controls, which
    // would otherwise still show the edited values.
    editor->RevertButton()->userClick();
    EXPECT_FLOAT_EQ(Shape().Diameter, 100.0f);
    EXPECT_EQ(preset->Name(), u"Soft");
    EXPECT_NEAR(editor->Control(Editor::kDiameterSlot).ValueNumberBox()->value(), 100.0, 1e-3);
    EXPECT_EQ(editor->PresetNameBox()->text(), QStringLiteral("Soft"));
}

TEST_F(BaseBrushEditorPopupTest, WithoutAPresetTheControlsWriteNothingAndWithoutALinkTheRowIsDisabled) {
    // With no preset the editor still opens, and each action below has to find nothing to write to
    // and raise no notice.
    preset = nullptr;
    Open();
    Type(editor->PurityShiftNumberBox(), 30);
    editor->HueDriftSwitch()->userSetChecked(true);
    editor->HandleKey({Editor::kCloseBracket});
    editor->PresetNameBox()->userSetText(QStringLiteral("x"));
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(editor->DeletePresetButton()->enabled());

    // An editor without a link cannot ask whether adding, deleting or exporting is possible, so
    // all four buttons of the row must be disabled.
    Editor bare;
    bare.NotifyLoaded();
    EXPECT_FALSE(bare.AddPresetButton()->enabled());
    EXPECT_FALSE(bare.ImportMenuButton()->enabled());
    EXPECT_FALSE(bare.DeletePresetButton()->enabled());
    EXPECT_FALSE(bare.ExportMenuButton()->enabled());
    bare.NotifyUnloaded();
}

}  // namespace
}  // namespace tamborelle::pages
