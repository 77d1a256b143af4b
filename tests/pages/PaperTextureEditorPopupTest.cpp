// The paper texture editor over a real texture palette and preset, without
// QML: the four value pairs' conversions, an emptied box, the slot the title
// names, slot 0 mirrored into the preset with its revert copy made once, the
// canvas slots leaving the preset alone, the switches, a pick from the list
// and the question asked before a deletion.
#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TexturePalette.h"
#include "brushes/TextureRegistry.h"
#include "gpu/GPUCPUTexture2D.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "pages/brush/TexturePreviews.h"

namespace tamborelle::pages {
namespace {

// Plays the user at the popup's controls and checks where each change lands: in the palette's
// slot, in the preset and in the counters behind the link. Slot 0 is the brush paper, which the
// preset mirrors, while slots 1 and 2 are canvas papers. The paper registry and the previews
// outlive a test, so the fixture clears them before and after each one. The papers must be
// registered before the palette is rebuilt, and the link set before the popup is shown. The link's
// callbacks read the fixture's members when called, so a test can swap the preset at any time.
Uuid IdOf(std::uint8_t first) {
    Uuid id{};
    id.data[0] = first;
    return id;
}

void AddPaper(const Uuid& id, std::u16string name) {
    // One byte per pixel, all equal to the id's first byte, so the two papers differ in content as
    // well as in name. The 32 x 32 size comes back in the text of the deletion question.
    std::vector<std::uint8_t> pixels(32 * 32, id.data[0]);
    auto paper = TextureBuilder::MakePaper(std::move(pixels), 32, 32, std::move(name), id);
    PaperRegistry().Insert(id, RegisteredTexture::Of(paper));
}

class PaperTextureEditorPopupTest : public ::testing::Test {
  protected:
    PaperTextureEditorPopupTest() {
        TestCoreApp();
        PaperRegistry().ResetForTests();
        ForgetTexturePreviewsForTests();
        // The built-in papers do not add to the popup's list: the pick test finds just the two
        // papers registered below.
        PaperTexture::FillBuiltInPaperList();
        AddPaper(IdOf(1), u"Cold Press");
        AddPaper(IdOf(2), u"Laid");
        // The palette member was created before this body ran, thus before the registry was
        // cleared and filled, so its textures are built anew.
        palette->RebuildTextures();
        PaperLink();
    }
    ~PaperTextureEditorPopupTest() override {
        PaperRegistry().ResetForTests();
        ForgetTexturePreviewsForTests();
    }
    void PaperLink() {
        PaperEditorLink link;
        link.currentPreset = [this] { return preset; };
        link.palette = [this] { return palette; };
        link.reselectPreset = [this] { ++reselections; };
        link.brushParamsChanged = [this] { ++brushNotices; };
        link.paperParamsChanged = [this] {
            ++paperNotices;
            // A test may have set the preset to null. The flag, once true, stays true: it records
            // that a revert copy already existed when some paper notice arrived.
            if (preset) {
                revertCopyAtNotice = revertCopyAtNotice || preset->Original() != nullptr;
            }
        };
        link.paperOverlayVisible = [this] { return overlayShown; };
        link.showPaperOverlay = [this](bool on) { overlayShown = on; };
        link.redraw = [this] { ++redraws; };
        link.confirm = [this](const QString& question, std::function<void()> yes) {
            questions.push_back(question);
            // Only keeps the answer. A test plays the user's yes by calling pendingYes, so it can
            // look at the state before that.
            pendingYes = std::move(yes);
        };
        link.deletePaper = [this](const Uuid& id) { deleted.push_back(id); };
        popup.SetLink(link);
    }
    void Show(int slot) {
        // The slot is set before the load, so the popup opens on it.
        popup.SetTextureType(slot);
        popup.NotifyLoaded();
    }
    void Type(markup::NumberBoxState* box, const QString& text) { box->userSetText(text); }
    const PaperParams& Slot(std::size_t slot) const { return palette->Records()[slot]; }

    std::shared_ptr<TexturePalette> palette = TexturePalette::Create();
    std::shared_ptr<PaintSpec> preset = std::make_shared<PaintSpec>();
    std::optional<bool> overlayShown = false;
    int reselections = 0;
    int brushNotices = 0;
    int paperNotices = 0;
    int redraws = 0;
    bool revertCopyAtNotice = false;
    std::vector<QString> questions;
    std::function<void()> pendingYes;
    std::vector<Uuid> deleted;
    // Declared last and so destroyed first, while the palette, the preset and the counters its
    // link refers to still exist.
    PaperTextureEditorPopup popup;
};

TEST_F(PaperTextureEditorPopupTest, EachPairStoresWhatItsControlShowsAndBothControlsSettleOnIt) {
    struct Case {
        const char* what;
        std::function<void(PaperTextureEditorPopup&)> act;
        float PaperParams::*field;
        float stored;
        // Plain function pointers, which the lambdas below can become because they capture
        // nothing. The act member is a std::function since some of its lambdas capture.
        markup::RangeState* (*slider)(PaperTextureEditorPopup&);
        markup::RangeState* (*box)(PaperTextureEditorPopup&);
        double shown;
    };
    // The return type is spelled out in each of these lambdas: sliders and number boxes have types
    // of their own, and the pointers in Case need the common base.
    const auto intensitySlider = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.IntensitySlider();
    };
    const auto intensityBox = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.IntensityNumberBox();
    };
    const auto balanceSlider = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.BalanceSlider();
    };
    const auto balanceBox = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.BalanceNumberBox();
    };
    const auto scaleSlider = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.ScaleSlider();
    };
    const auto scaleBox = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.ScaleNumberBox();
    };
    const auto angleSlider = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.AngleSlider();
    };
    const auto angleBox = [](PaperTextureEditorPopup& p) -> markup::RangeState* {
        return p.AngleNumberBox();
    };
    const QLocale locale;
    // Intensity, balance and scale are shown in percent and stored as a fraction, so 400 becomes
    // 4.0 and 250 becomes 2.5. A scale of 10 is raised to 25 and stored as 0.25. The angle is
    // stored as shown, except that 360 turns into 0, on both controls too.
    const Case cases[] = {
        {"intensity 400 typed", [&](auto& p) { Type(p.IntensityNumberBox(), locale.toString(400)); },
         &PaperParams::Intensity, 4.0f, intensitySlider, intensityBox, 400.0},
        {"balance 100 typed", [&](auto& p) { Type(p.BalanceNumberBox(), locale.toString(100)); },
         &PaperParams::Level, 1.0f, balanceSlider, balanceBox, 100.0},
        {"scale slider below 25", [](auto& p) { p.ScaleSlider()->userSetValue(10.0); }, &PaperParams::Scale,
         0.25f, scaleSlider, scaleBox, 25.0},
        {"scale 250 typed", [&](auto& p) { Type(p.ScaleNumberBox(), locale.toString(250)); },
         &PaperParams::Scale, 2.5f, scaleSlider, scaleBox, 250.0},
        {"angle slider at 360", [](auto& p) { p.AngleSlider()->userSetValue(360.0); }, &PaperParams::Rotation,
         0.0f, angleSlider, angleBox, 0.0},
        {"angle 90 typed", [&](auto& p) { Type(p.AngleNumberBox(), locale.toString(90)); },
         &PaperParams::Rotation, 90.0f, angleSlider, angleBox, 90.0},
    };
    Show(1);
    // The cases share one popup and one slot, so each starts from the values the earlier ones
    // left. Scale, for one, goes from 0.25 to 2.5.
    for (const Case& c : cases) {
        const int before = paperNotices;
        c.act(popup);
        // The value has to arrive twice: in the palette's record and in the texture being edited.
        EXPECT_FLOAT_EQ(Slot(1).*c.field, c.stored) << c.what;
        EXPECT_FLOAT_EQ(popup.EditedPaper()->GetPaperParams().*c.field, c.stored) << c.what;
        EXPECT_DOUBLE_EQ(c.slider(popup)->value(), c.shown) << c.what;
        EXPECT_DOUBLE_EQ(c.box(popup)->value(), c.shown) << c.what;
        // Exactly one notice per action: moving the other control into step must not store the
        // value a second time.
        EXPECT_EQ(paperNotices, before + 1) << c.what;
    }
}

TEST_F(PaperTextureEditorPopupTest, AnEmptiedScaleBoxShowsTheScaleAgainAndStoresNothing) {
    // Changed before the popup opens, so the load itself must turn 1.5 into the 150 shown.
    palette->Textures()[2]->UpdateParams([](PaperParams& p) { p.Scale = 1.5f; });
    Show(2);
    ASSERT_DOUBLE_EQ(popup.ScaleNumberBox()->value(), 150.0);
    Type(popup.ScaleNumberBox(), QString());
    EXPECT_DOUBLE_EQ(popup.ScaleNumberBox()->value(), 150.0);
    EXPECT_FLOAT_EQ(popup.EditedPaper()->GetPaperParams().Scale, 1.5f);
    EXPECT_EQ(paperNotices, 0);
    EXPECT_EQ(brushNotices, 0);
}

TEST_F(PaperTextureEditorPopupTest, TheSlotEditedIsTheOneTheTitleNames) {
    // The palette's own selection is slot 0 while the popup edits slot 1, so an edit that followed
    // the selection would land in the wrong slot.
    ASSERT_EQ(palette->SelectedIndex(), 0u);
    Show(1);
    EXPECT_EQ(popup.TitleTextBlock()->text(), QStringLiteral("Canvas Paper 1"));
    EXPECT_EQ(popup.EditedPaper(), palette->Textures()[1]);
    popup.ScaleSlider()->userSetValue(300.0);
    EXPECT_FLOAT_EQ(Slot(1).Scale, 3.0f);
    EXPECT_FLOAT_EQ(Slot(0).Scale, 1.0f);
    popup.NotifyUnloaded();
    // Unloading lets go of the edited paper; the next load finds it again from the slot.
    EXPECT_EQ(popup.EditedPaper(), nullptr);

    // Another value keeps the slot and the title.
    popup.SetTextureType(7);
    popup.NotifyLoaded();
    EXPECT_EQ(popup.TitleTextBlock()->text(), QStringLiteral("Canvas Paper 1"));
    EXPECT_EQ(popup.EditedPaper(), palette->Textures()[1]);
}

TEST_F(PaperTextureEditorPopupTest, ThePresetSlotChangesThePaletteAndThePresetAlikeAndCopiesThePresetOnce) {
    Show(0);
    EXPECT_EQ(popup.TitleTextBlock()->text(), QStringLiteral("Brush Paper"));
    EXPECT_EQ(preset->Original(), nullptr);  // opening changes nothing
    popup.IntensitySlider()->userSetValue(250.0);
    // Held so that the check after three more changes can tell the same copy from a new one.
    const std::shared_ptr<PaintSpec> original = preset->Original();
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(revertCopyAtNotice);
    // The copy holds the value from before the first change, 1.0, not the 2.5 that the slider's
    // 250 stores.
    EXPECT_FLOAT_EQ(original->Paper()->GetPaperParams().Intensity, 1.0f);
    popup.InvertToggleSwitch()->userSetChecked(true);
    popup.RandomizeToggleSwitch()->userSetChecked(true);
    popup.AngleSlider()->userSetValue(45.0);
    EXPECT_EQ(preset->Original(), original);
    // The palette's slot and the preset's paper must agree on all four changes. The randomize
    // switch shows up as ConstantFlag 1.
    for (const PaperParams& p : {Slot(0), preset->Paper()->GetPaperParams()}) {
        EXPECT_FLOAT_EQ(p.Intensity, 2.5f);
        EXPECT_TRUE(p.Invert);
        EXPECT_EQ(p.ConstantFlag, 1);
        EXPECT_FLOAT_EQ(p.Rotation, 45.0f);
    }
    // Four changes, and each gives one reselection, one brush notice and one paper notice.
    EXPECT_EQ(reselections, 4);
    EXPECT_EQ(brushNotices, 4);
    EXPECT_EQ(paperNotices, 4);
}

TEST_F(PaperTextureEditorPopupTest, ACanvasSlotNeverTouchesThePresetButTheBrushNoticeStillGoes) {
    // A copy of the values, to be compared after the edits.
    const PaperParams before = preset->Paper()->GetPaperParams();
    Show(2);
    popup.BalanceSlider()->userSetValue(20.0);
    popup.InvertToggleSwitch()->userSetChecked(true);
    popup.PaperTextureGridView()->userClickItem(1);
    EXPECT_TRUE(preset->Paper()->GetPaperParams() == before);
    EXPECT_EQ(preset->Original(), nullptr);
    EXPECT_EQ(reselections, 0);
    // Balance, invert and the pick give one brush notice each, although no reselection of the
    // preset takes place.
    EXPECT_EQ(brushNotices, 3);
    EXPECT_FLOAT_EQ(Slot(2).Level, 0.2f);
    EXPECT_TRUE(Slot(2).Invert);
    EXPECT_EQ(Slot(2).PaperId, IdOf(2));
}

TEST_F(PaperTextureEditorPopupTest, TheCanvasSwitchShowsTheOverlayAndSendsNoPaperNotice) {
    Show(1);
    EXPECT_FALSE(popup.VisibleOnCanvasToggleSwitch()->isOn());
    const PaperParams before = Slot(1);
    popup.VisibleOnCanvasToggleSwitch()->userSetChecked(true);
    EXPECT_EQ(overlayShown, std::optional<bool>(true));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(paperNotices, 0);
    EXPECT_EQ(brushNotices, 0);
    // The overlay is not one of the paper's parameters, so the slot's record stays as it was.
    EXPECT_TRUE(Slot(1) == before);
    popup.NotifyUnloaded();
    popup.NotifyLoaded();
    // After a reopening the switch must agree with the overlay state kept behind the link.
    EXPECT_TRUE(popup.VisibleOnCanvasToggleSwitch()->isOn());
}

TEST_F(PaperTextureEditorPopupTest, APickFollowsInTheListAndPreviewWithOrWithoutAPreset) {
    Show(0);
    ASSERT_EQ(popup.DefaultPaperTextureViewModel()->PaperTextureData()->Size(), 2u);
    // Row 0 is the paper with id 1, row 1 the one with id 2.
    popup.PaperTextureGridView()->userClickItem(1);
    EXPECT_EQ(Slot(0).PaperId, IdOf(2));
    EXPECT_EQ(preset->Paper()->GetPaperId(), IdOf(2));
    EXPECT_EQ(popup.PaperTextureGridView()->selectedIndex(), 1);
    EXPECT_EQ(popup.PaperPreviewImage()->source(), popup.DefaultPaperTextureViewModel()->At(1)->Image());
    popup.NotifyUnloaded();

    // No preset: the brush paper takes nothing and the page says why; the
    // list, the preview and the paper notice still follow.
    preset = nullptr;
    Show(0);
    const int notices = paperNotices;
    popup.PaperTextureGridView()->userClickItem(0);
    // The slot keeps the paper of the earlier pick, id 2, while the list and the preview move on
    // to row 0.
    EXPECT_EQ(Slot(0).PaperId, IdOf(2));
    EXPECT_TRUE(popup.NoticeTextBlock()->visible());
    EXPECT_EQ(popup.PaperTextureGridView()->selectedIndex(), 0);
    EXPECT_EQ(popup.PaperPreviewImage()->source(), popup.DefaultPaperTextureViewModel()->At(0)->Image());
    EXPECT_EQ(paperNotices, notices + 1);
    popup.NotifyUnloaded();

    // A canvas paper needs no preset.
    Show(1);
    // The preset is still null here, so the notice depends on the slot as well as on the preset.
    EXPECT_FALSE(popup.NoticeTextBlock()->visible());
    popup.PaperTextureGridView()->userClickItem(0);
    EXPECT_EQ(Slot(1).PaperId, IdOf(1));
}

TEST_F(PaperTextureEditorPopupTest, DeleteAsksFirstNamingTheSlotsPaperNotTheListsSelection) {
    palette->Textures()[1]->SetPaperId(IdOf(1));
    Show(1);
    // Set from code and not by a click, so it moves the highlight to Laid while the slot keeps
    // Cold Press. A question built from the list's selection would name the wrong paper.
    popup.PaperTextureGridView()->setSelectedIndex(1);
    popup.DeletePaperButton()->userClick();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Cold Press - 32 px x 32 px")))
        << questions[0].toStdString();
    EXPECT_TRUE(deleted.empty());
    // The deletion reaches the link only through this call, and with the id of the slot's paper.
    pendingYes();
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], IdOf(1));

    // A paper of the package is never offered for deletion.
    Uuid builtIn;
    PaperTexture::GetBuiltInPaperId(4, builtIn);
    palette->Textures()[2]->SetPaperId(builtIn);
    // Closed first, so that the popup opens afresh on slot 2 with the paper just set.
    popup.NotifyUnloaded();
    Show(2);
    const int notices = brushNotices;
    popup.DeletePaperButton()->userClick();
    EXPECT_EQ(questions.size(), 1u);
    // The click still sends its brush notice, though it asks nothing and deletes nothing.
    EXPECT_EQ(brushNotices, notices + 1);
}

}  // namespace
}  // namespace tamborelle::pages
