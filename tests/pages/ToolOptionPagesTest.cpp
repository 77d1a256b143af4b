// The stroke and tool option pages over links that keep the values as the
// program does: opening shows the engine's values and writes nothing; a
// control stores its value (percent as fractions, seconds as microseconds,
// list entries as the numbers they stand for); an emptied box shows the
// stored value again; the rows and buttons follow what is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "markup/ElementStates.h"
#include "pages/PagesTestApp.h"
#include "pages/settings/FillToolOptionsPopup.h"
#include "pages/settings/LeashSettingsPopup.h"
#include "pages/settings/SelectionControlsPopup.h"
#include "pages/settings/SmoothingSettingsPopup.h"
#include "pages/settings/TransformSettingsPopup.h"

namespace tamborelle::pages {
namespace {

// The program around the pages: a main page, a journal or none, the notices counted.
struct Context {
    // Each function points back to this object and reads its members when called. Tests therefore
    // declare the Context before the page that uses it, and may switch journal on or off at any
    // time.
    Context() {
        TestCoreApp();
        context->mainPageExists = [this] { return mainPage; };
        context->hasCurrentJournal = [this] { return journal; };
        context->requestRedraw = [this] { ++redraws; };
        context->notifyBrushParamsChanged = [this] { ++notices; };
        // Keeps the relative path at the end of the address, so a test can tell which picture is
        // shown by its file name.
        context->packagePicture = [](const char* relative) {
            return QUrl(QStringLiteral("package:///") + QString::fromLatin1(relative));
        };
    }
    bool mainPage = true;
    bool journal = true;
    // Storing a fill tool's option asks for a redraw, while stroke settings raise the brush
    // notice. The two are counted apart so a test can tell which one a control caused.
    int redraws = 0;
    int notices = 0;
    std::shared_ptr<OptionPagesContext> context = std::make_shared<OptionPagesContext>();
};

// Unloading first makes each call a new showing, at which the page reads its link again.
void Show(markup::PageBase& page) {
    page.NotifyUnloaded();
    page.NotifyLoaded();
}

// ---- The fill tools' options ----

// A seed-fill tool's options with its defaults; every store counted.
struct FillTool {
    // Kept as fractions, as the tool keeps them; the pages show them times 100, so 0.2 appears as
    // 20.00.
    float color = 0.2f, amount = 1.0f, alpha = 0.9f;
    bool smooth = true, sampleAll = false;
    // One counter for all five options: if it has not moved, no option was written, whichever
    // control was touched.
    int stores = 0;
    std::shared_ptr<FillToolOptionsLink> Link(bool withAmount) {
        auto link = std::make_shared<FillToolOptionsLink>();
        link->colorTolerance = [this] { return color; };
        link->setColorTolerance = [this](float v) { color = v, ++stores; };
        link->alphaTolerance = [this] { return alpha; };
        link->setAlphaTolerance = [this](float v) { alpha = v, ++stores; };
        // The wand has no amount, so its link leaves both functions unset and its popup builds no
        // amount slider.
        if (withAmount) {
            link->amount = [this] { return amount; };
            link->setAmount = [this](float v) { amount = v, ++stores; };
        }
        link->smoothEdges = [this] { return smooth; };
        link->setSmoothEdges = [this](bool on) { smooth = on, ++stores; };
        link->sampleAllLayers = [this] { return sampleAll; };
        link->setSampleAllLayers = [this](bool on) { sampleAll = on, ++stores; };
        return link;
    }
};

TEST(FillToolOptionsTest, AFreshMagicEraserShowsItsDefaultsAndOpeningStoresNothing) {
    Context c;
    FillTool tool;
    MagicEraserPopup popup;
    popup.SetLink(tool.Link(true), c.context);
    Show(popup);
    // The float 0.2 widened to double lies slightly above 0.2, so the expected value is computed
    // the same way and not written as 20. The box hides the difference by showing two decimals.
    EXPECT_DOUBLE_EQ(popup.ColorToleranceSlider()->value(), double{0.2f} * 100.0);
    EXPECT_EQ(popup.ColorToleranceNumberBox()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(popup.AmountNumberBox()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(popup.AlphaToleranceNumberBox()->text(), QStringLiteral("90.00"));
    EXPECT_TRUE(popup.SmoothEdgesCheckBox()->isChecked());
    EXPECT_FALSE(popup.SampleAllLayersCheckBox()->isChecked());
    // The tool's other flags shown: the boxes' events raise nothing back.
    tool.smooth = false;
    tool.sampleAll = true;
    Show(popup);
    EXPECT_FALSE(popup.SmoothEdgesCheckBox()->isChecked());
    EXPECT_TRUE(popup.SampleAllLayersCheckBox()->isChecked());
    // Covers both showings. The second one flipped two check boxes, and had their events been
    // handled as a user's, they would have been counted here.
    EXPECT_EQ(tool.stores, 0);
    EXPECT_EQ(c.redraws, 0);
}

TEST(FillToolOptionsTest, ABoxOrASliderStoresAFractionAndTheTwinFollows) {
    Context c;
    FillTool tool;
    MagicEraserPopup popup;
    popup.SetLink(tool.Link(true), c.context);
    Show(popup);
    popup.ColorToleranceNumberBox()->userSetValue(35.0);
    EXPECT_EQ(tool.color, 0.35f);
    // The slider is filled from the stored float, which lies a little under 0.35; times 100 it is
    // close to 35 but not equal to it.
    EXPECT_NEAR(popup.ColorToleranceSlider()->value(), 35.0, 1e-4);
    popup.AmountSlider()->userSetValue(60.0);
    EXPECT_EQ(tool.amount, 0.6f);
    EXPECT_EQ(popup.AmountNumberBox()->text(), QStringLiteral("60.00"));
    // An emptied box shows the tool's value again and stores nothing.
    const int stores = tool.stores;
    popup.AlphaToleranceNumberBox()->userSetText(QString());
    EXPECT_EQ(popup.AlphaToleranceNumberBox()->text(), QStringLiteral("90.00"));
    EXPECT_EQ(tool.stores, stores);
    popup.SmoothEdgesCheckBox()->userSetChecked(false);
    popup.SampleAllLayersCheckBox()->userSetChecked(true);
    EXPECT_FALSE(tool.smooth);
    EXPECT_TRUE(tool.sampleAll);
    // One redraw for each value stored: colour tolerance, amount and the two check boxes. The
    // emptied box adds none.
    EXPECT_EQ(c.redraws, 4);
}

// A tool's value needs no journal: without one the slider and the box store alike.
TEST(FillToolOptionsTest, TheWandsSliderAndBoxStoreWithoutAJournalToo) {
    Context c;
    c.journal = false;
    FillTool tool;
    MagicWandToolPopup popup;
    popup.SetLink(tool.Link(false), c.context);
    Show(popup);
    // The page for the wand has no such control at all, so code shared by the fill pages must
    // allow for a null slider.
    EXPECT_EQ(popup.AmountSlider(), nullptr);
    EXPECT_EQ(popup.ColorToleranceNumberBox()->text(), QStringLiteral("20.00"));
    popup.ColorToleranceSlider()->userSetValue(35.0);
    EXPECT_EQ(tool.color, 0.35f);
    EXPECT_EQ(popup.ColorToleranceNumberBox()->text(), QStringLiteral("35.00"));
    popup.AlphaToleranceNumberBox()->userSetValue(50.0);
    EXPECT_EQ(tool.alpha, 0.5f);
    // Without the tool the page shows 100 and stores nothing.
    MagicWandToolPopup bare;
    // An AboutLink-like object with no function set stands for a missing tool, so the page has to
    // test each function before calling it.
    bare.SetLink(std::make_shared<FillToolOptionsLink>(), c.context);
    Show(bare);
    EXPECT_EQ(bare.AlphaToleranceNumberBox()->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(bare.SmoothEdgesCheckBox()->isChecked());
    bare.AlphaToleranceSlider()->userSetValue(20.0);
    // The slider was moved to 20, but with nothing to store into, the box falls back to the 100 it
    // shows without a tool.
    EXPECT_EQ(bare.AlphaToleranceNumberBox()->text(), QStringLiteral("100.00"));
}

// ---- Smoothing and leash ----

struct StrokeAids {
    // The stored record, handed to the page as a copy. A change therefore reaches it through
    // setSmoothing alone, which also adds the whole record to handedBack.
    SmoothingSettings record;
    bool apply = true;
    bool leash = false;
    float length = 30.0f;
    bool viewer = true;
    // These lists keep each write in order, so a test can tell "not written" from "written with
    // the same value", which the stored value alone would not show.
    std::vector<SmoothingSettings> handedBack;
    std::vector<bool> applied;
    std::vector<bool> leashSets;
    std::vector<float> lengths;
    std::shared_ptr<StrokeAidsLink> Link() {
        auto link = std::make_shared<StrokeAidsLink>();
        link->hasViewer = [this] { return viewer; };
        link->smoothing = [this] { return record; };
        link->setSmoothing = [this](const SmoothingSettings& s) {
            record = s;
            handedBack.push_back(s);
        };
        link->applyStrokeSmoothing = [this] { return apply; };
        link->setApplyStrokeSmoothing = [this](bool on) {
            apply = on;
            applied.push_back(on);
        };
        link->leashInUse = [this] { return leash; };
        link->setLeashInUse = [this](bool on) {
            leash = on;
            leashSets.push_back(on);
        };
        link->leashLength = [this] { return length; };
        link->setLeashLength = [this](float mm) {
            length = mm;
            lengths.push_back(mm);
        };
        return link;
    }
};

struct Smoothing {
    // Runs when all members exist, whatever their order. The link points into aids, so an object
    // of this type has to stay in place.
    Smoothing() { popup.SetLink(aids.Link(), c.context); }
    void Open() { Show(popup); }
    Context c;
    StrokeAids aids;
    // Declared after the context and the aids, and so destroyed before them.
    SmoothingSettingsPopup popup;
};

TEST(SmoothingSettingsTest, TheDampeningKindSelectsTheThirdEntryAndShowsItsRows) {
    Smoothing s;
    s.aids.record.InputSmoothingType = 0;
    s.aids.record.DampeningFactor = 0.65f;
    s.Open();
    // Kind 0 stands at index 2 of the list: the stored kind and the position in the list are
    // different numbers and have to be translated in both directions.
    EXPECT_EQ(s.popup.SmoothingKindComboBox()->selectedIndex(), 2);
    EXPECT_TRUE(s.popup.StrengthPanel()->visible());
    EXPECT_TRUE(s.popup.SpeedPanel()->visible());
    EXPECT_TRUE(s.popup.PressurePanel()->visible());
    EXPECT_FALSE(s.popup.AveragingPanel()->visible());
    EXPECT_FALSE(s.popup.TaubinPanel()->visible());
    EXPECT_FALSE(s.popup.MassPanel()->visible());
    EXPECT_EQ(s.popup.DampeningNumberBox()->text(), QStringLiteral("65.00"));
    // Filling the controls changes the selected entry and the boxes, and none of these changes may
    // be taken for the user's.
    EXPECT_TRUE(s.aids.handedBack.empty()) << "opening wrote the record back";
    EXPECT_TRUE(s.aids.applied.empty());
}

TEST(SmoothingSettingsTest, EachEntryStoresItsKindAndShowsItsRows) {
    struct Case {
        int entry;
        std::int32_t kind;
        bool strength, averaging, taubin, springs;
    };
    // Each row gives the entry, the kind it stores and the rows it shows. Entry 1, for example,
    // stores 6 and shows the Taubin row alone of the four; entry 5 stores 4 and shows the spring
    // rows. No entry stores kind 1.
    const Case cases[] = {{0, 5, true, false, false, false}, {1, 6, false, false, true, false},
                          {2, 0, true, false, false, false}, {3, 2, false, true, false, false},
                          {4, 3, false, true, false, false}, {5, 4, false, false, false, true},
                          {6, 7, true, false, false, false}, {7, 8, true, false, false, false}};
    Smoothing s;
    // Kind 8 belongs to the last entry, so picking entry 0 first is already a change, and so is
    // each pick after it.
    s.aids.record.InputSmoothingType = 8;
    s.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        s.popup.SmoothingKindComboBox()->userSelect(c.entry);
        EXPECT_EQ(s.aids.record.InputSmoothingType, c.kind);
        EXPECT_EQ(s.popup.StrengthPanel()->visible(), c.strength);
        EXPECT_EQ(s.popup.AveragingPanel()->visible(), c.averaging);
        EXPECT_EQ(s.popup.TaubinPanel()->visible(), c.taubin);
        EXPECT_EQ(s.popup.DragPanel()->visible(), c.springs);
        // The pressure row is shown for each kind in the table except 4, the one with the springs.
        EXPECT_EQ(s.popup.PressurePanel()->visible(), c.kind != 4);
    }
    // Eight picks, one notice each; opening the page added none.
    EXPECT_EQ(s.c.notices, 8);
}

// A kind or a window the lists do not offer shows no entry and stays stored.
TEST(SmoothingSettingsTest, AStoredKindTheListLacksShowsNoEntryAndIsKept) {
    // 1 is the gap among the kinds the list offers, while 9 and -1 lie outside them.
    for (const std::int32_t kind : {1, 9, -1}) {
        Smoothing s;
        s.aids.record.InputSmoothingType = kind;
        s.aids.record.WindowKind = 3;
        s.Open();
        EXPECT_EQ(s.popup.SmoothingKindComboBox()->selectedIndex(), -1) << kind;
        EXPECT_EQ(s.popup.AveragingWindowComboBox()->selectedIndex(), -1);
        // Stands for the event of a list that has no entry selected. Storing it would overwrite
        // the kind the list cannot show.
        s.popup.SmoothingKindComboBox()->userSelect(-1);
        s.popup.AveragingWindowComboBox()->userSelect(-1);
        EXPECT_TRUE(s.aids.handedBack.empty());
        EXPECT_EQ(s.aids.record.InputSmoothingType, kind);
    }
}

TEST(SmoothingSettingsTest, SlowAndFastKeepOneChoiceOnAndBothDisableTheSpeedFactor) {
    struct Case {
        std::int32_t before;
        bool slow;
        std::int32_t after;
    };
    // 0 means slow alone, 1 fast alone, 2 both. From 0, fast gives 2, as slow stays on; from 2,
    // fast gives 0, as it is switched off again. Pressing the one button that is on changes
    // nothing, so at least one stays on.
    const Case cases[] = {{0, true, 0},  {0, false, 2}, {2, false, 0},
                          {1, false, 1}, {1, true, 2},  {2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.slow ? " slow" : " fast"));
        Smoothing s;
        s.aids.record.InputSmoothingType = 0;
        s.aids.record.DampenMovementsSpeedType = c.before;
        s.Open();
        c.slow ? s.popup.SlowButton()->userClick() : s.popup.FastButton()->userClick();
        EXPECT_EQ(s.aids.record.DampenMovementsSpeedType, c.after);
        // A press that leaves the choice as it was must not hand the record back either.
        EXPECT_EQ(s.aids.handedBack.size(), c.before == c.after ? 0u : 1u);
        // With both speeds chosen the factor has nothing to tell apart, so its slider is off for
        // value 2.
        EXPECT_EQ(s.popup.SpeedFactorSlider()->enabled(), c.after != 2);
        // The pictures mirror the choice: slow is off just for 1, fast just for 0, and for 2 both
        // are on.
        EXPECT_EQ(s.popup.SlowImage()->source().toString().endsWith(
                      c.after == 1 ? QStringLiteral("SlowOff.png") : QStringLiteral("SlowOn.png")),
                  true);
        EXPECT_EQ(s.popup.FastImage()->source().toString().endsWith(
                      c.after == 0 ? QStringLiteral("FastOff.png") : QStringLiteral("FastOn.png")),
                  true);
        EXPECT_EQ(s.c.notices, 0) << "the speed buttons notify nothing";
    }
    // The one-euro stabilizer keeps its speed factor whatever the choice.
    Smoothing s;
    // Kind 5 with both speeds chosen: the same stored choice that disabled the slider for kind 0
    // leaves it enabled here.
    s.aids.record.InputSmoothingType = 5;
    s.aids.record.DampenMovementsSpeedType = 2;
    s.Open();
    EXPECT_TRUE(s.popup.SpeedFactorSlider()->enabled());
}

TEST(SmoothingSettingsTest, ShownValuesAreStoredInTheRecordsUnits) {
    Smoothing s;
    s.aids.record.InputSmoothingType = 2;
    s.Open();
    s.popup.DurationNumberBox()->userSetValue(0.25);
    // The box shows seconds and the record keeps whole microseconds: 0.25 times 1,000,000 is
    // 250000.
    EXPECT_EQ(s.aids.record.WindowDuration, 250000u);
    EXPECT_DOUBLE_EQ(s.popup.DurationSlider()->value(), 0.25);
    // 0.57 has no exact binary form, so its product may fall just below 570000; cutting off the
    // fraction could then store 569999.
    s.popup.DurationNumberBox()->userSetValue(0.57);
    EXPECT_EQ(s.aids.record.WindowDuration, 570000u) << "microseconds rounded, not truncated";
    s.popup.CountSlider()->userSetValue(7.9);
    // The count drops its fraction, unlike the duration: 7.9 becomes 7 and not 8.
    EXPECT_EQ(s.aids.record.WindowCount, 7);
    s.popup.DampeningSlider()->userSetValue(65.0);
    EXPECT_EQ(s.aids.record.DampeningFactor, 0.65f);
    EXPECT_EQ(s.popup.DampeningNumberBox()->text(), QStringLiteral("65.00"));
    // An emptied box shows the stored value times 100 and stores nothing.
    const std::size_t writes = s.aids.handedBack.size();
    s.popup.DampeningNumberBox()->userSetText(QString());
    EXPECT_EQ(s.popup.DampeningNumberBox()->text(), QStringLiteral("65.00"));
    // Compared with the number of writes and not with the value, since writing 0.65 back would
    // leave the value the same.
    EXPECT_EQ(s.aids.handedBack.size(), writes);
    s.popup.PressureToggle()->userSetChecked(true);
    EXPECT_EQ(s.aids.record.SmoothPressure, 1);
    // Two durations, the count, the dampening and the pressure switch make five; the emptied box
    // raises no notice.
    EXPECT_EQ(s.c.notices, 5);
}

TEST(SmoothingSettingsTest, TheWindowTypeShowsItsRowAndTheSwitchHidesTheRest) {
    Smoothing s;
    s.aids.record.InputSmoothingType = 3;
    // Window kind 1 measures by duration, so that row is the one shown; entry 2 below switches to
    // the distance row.
    s.aids.record.WindowKind = 1;
    s.Open();
    EXPECT_TRUE(s.popup.DurationRow()->visible());
    EXPECT_FALSE(s.popup.DistanceRow()->visible());
    s.popup.AveragingWindowComboBox()->userSelect(2);
    EXPECT_EQ(s.aids.record.WindowKind, 2);
    EXPECT_TRUE(s.popup.DistanceRow()->visible());
    EXPECT_FALSE(s.popup.DurationRow()->visible());
    EXPECT_FALSE(s.popup.CountRow()->visible());
    // A copy made before the switch is used, to show that turning smoothing off hides the options
    // but keeps what was chosen in them.
    const SmoothingSettings before = s.aids.record;
    s.popup.ApplySmoothingToggle()->userSetChecked(false);
    // The switch is stored through its own function, once, and not as a field of the record.
    EXPECT_EQ(s.aids.applied, std::vector<bool>{false});
    EXPECT_FALSE(s.popup.SmoothingOptionsPanel()->visible());
    EXPECT_EQ(s.aids.record.InputSmoothingType, before.InputSmoothingType);
    EXPECT_EQ(s.aids.record.WindowKind, before.WindowKind);
    // Opened again switched off: only the switch shows.
    s.Open();
    EXPECT_FALSE(s.popup.ApplySmoothingToggle()->isOn());
    EXPECT_FALSE(s.popup.SmoothingOptionsPanel()->visible());
}

TEST(LeashSettingsTest, OpeningShowsTheViewersLengthOr15WithoutOne) {
    Context c;
    StrokeAids aids;
    // Without a viewer there is no length to read, so the page must show its own default and not
    // the 30 held by the aids.
    aids.viewer = false;
    LeashSettingsPopup popup;
    popup.SetLink(aids.Link(), c.context);
    {
        // While this object lives, changes to the controls are not treated as the user's. The
        // switch can so be set on beforehand without a store, and the block ends that state before
        // the page is shown.
        const markup::PageBase::Filling quiet(popup);
        popup.LeashToggle()->setIsOn(true);
    }
    Show(popup);
    EXPECT_DOUBLE_EQ(popup.LeashLengthSlider()->value(), 15.0);
    EXPECT_TRUE(popup.LeashToggle()->isOn()) << "no viewer: the switch is left as it was";
    aids.viewer = true;
    // The switch still stands on from above, so finding it off after the showing proves that it
    // was read from the viewer.
    aids.leash = false;
    Show(popup);
    EXPECT_EQ(popup.LeashLengthNumberBox()->text(), QStringLiteral("30.00"));
    EXPECT_FALSE(popup.LeashToggle()->isOn());
    EXPECT_TRUE(aids.lengths.empty());
    EXPECT_TRUE(aids.leashSets.empty());
}

TEST(LeashSettingsTest, TheSliderAndTheBoxStoreTheLengthWithOrWithoutAJournal) {
    Context c;
    c.journal = false;
    StrokeAids aids;
    LeashSettingsPopup popup;
    popup.SetLink(aids.Link(), c.context);
    Show(popup);
    popup.LeashLengthSlider()->userSetValue(22.5);
    // The length is kept in the unit shown, with no factor of 100 as for the percent values: 22.5
    // is stored as 22.5.
    EXPECT_EQ(aids.length, 22.5f);
    EXPECT_EQ(popup.LeashLengthNumberBox()->text(), QStringLiteral("22.50"));
    popup.LeashLengthNumberBox()->userSetValue(40.0);
    EXPECT_EQ(aids.length, 40.0f);
    EXPECT_DOUBLE_EQ(popup.LeashLengthSlider()->value(), 40.0);
    popup.LeashLengthNumberBox()->userSetText(QString());
    EXPECT_EQ(popup.LeashLengthNumberBox()->text(), QStringLiteral("40.00"));
    // The slider and the box stored once each. Had either one's update of its twin been stored as
    // well, there would be more than two.
    EXPECT_EQ(aids.lengths.size(), 2u);
    // Checked before the switch is used, so the two notices belong to the two lengths.
    EXPECT_EQ(c.notices, 2);
    popup.LeashToggle()->userSetChecked(true);
    popup.LeashToggle()->userSetChecked(false);
    EXPECT_EQ(aids.leashSets, (std::vector<bool>{true, false}));
}

// ---- Transform settings ----

struct Transform {
    Transform() {
        auto link = std::make_shared<TransformSettingsLink>();
        link->scale = [this] { return std::pair{x, y}; };
        // Takes both factors at once, so a page that changes one axis has to pass the other along
        // unchanged.
        link->setScale = [this](double nx, double ny) { x = nx, y = ny, ++writes; };
        link->rotation = [this] { return rotation; };
        // As the engine keeps a turn: within [0, 360).
        link->setRotation = [this](double r) {
            // fmod keeps the sign of its first argument, so 360 is added and the remainder taken
            // again. -30 stays -30, becomes 330 and stays 330; 370 becomes 10, then 370, then 10.
            rotation = std::fmod(std::fmod(r, 360.0) + 360.0, 360.0), ++writes;
        };
        link->hasViewer = [] { return true; };
        link->filter = [this] { return filter; };
        link->setFilter = [this](std::int32_t f) { filter = f, ++writes; };
        link->refreshOverlays = [this] { ++refreshes; };
        popup.SetLink(link, c.context);
    }
    Context c;
    double x = 1.5, y = 0.5, rotation = 45.0;
    // 7 is the number stored by entry 2, so the first showing has a known entry to select.
    std::int32_t filter = 7;
    int writes = 0, refreshes = 0;
    TransformSettingsPopup popup;
};

TEST(TransformSettingsTest, OpeningShowsTheTransformAndTheFiltersEntry) {
    Transform t;
    Show(t.popup);
    EXPECT_EQ(t.popup.ScaleXNumberBox()->text(), QStringLiteral("1.50"));
    EXPECT_EQ(t.popup.RotationNumberBox()->text(), QStringLiteral("45.00"));
    EXPECT_EQ(t.popup.FilterComboBox()->selectedIndex(), 2);
    // No entry stores 3. The list then shows entry 0, whose number is 1, and that choice made for
    // display must not be written back.
    t.filter = 3;
    Show(t.popup);
    EXPECT_EQ(t.popup.FilterComboBox()->selectedIndex(), 0);
    EXPECT_EQ(t.filter, 3) << "an unknown filter stays stored until an entry is picked";
    EXPECT_EQ(t.writes, 0);
}

TEST(TransformSettingsTest, TheFilterEntriesStoreTheirNumbers) {
    Transform t;
    Show(t.popup);
    // Indexed by entry: entry 0 stores 1, entry 3 stores 9. The numbers do not follow the order of
    // the list, so the index cannot be stored directly.
    const std::int32_t expected[] = {1, 2, 7, 9, 5};
    // The page opens at entry 2, so that one is picked last; in this order each pick differs from
    // the entry before it.
    for (int entry : {4, 3, 0, 1, 2}) {
        t.popup.FilterComboBox()->userSelect(entry);
        EXPECT_EQ(t.filter, expected[entry]) << entry;
    }
    // Each pick refreshes the overlays once, and opening the page does not.
    EXPECT_EQ(t.refreshes, 5);
}

TEST(TransformSettingsTest, TurnsWrapAndScalesKeepTheOtherAxis) {
    Transform t;
    Show(t.popup);
    t.popup.RotationNumberBox()->userSetValue(370.0);
    EXPECT_DOUBLE_EQ(t.rotation, 10.0);
    // After storing, the page shows what the engine kept and not what was typed: 370 went in, and
    // both controls read 10.
    EXPECT_DOUBLE_EQ(t.popup.RotationSlider()->value(), 10.0);
    EXPECT_EQ(t.popup.RotationNumberBox()->text(), QStringLiteral("10.00"));
    t.popup.RotationNumberBox()->userSetValue(-30.0);
    EXPECT_DOUBLE_EQ(t.rotation, 330.0);
    // The check on y shows that the page read the current pair and changed one half of it; a
    // default of 1 in its place would lose the 0.5.
    t.popup.ScaleXSlider()->userSetValue(2.0);
    EXPECT_DOUBLE_EQ(t.x, 2.0);
    EXPECT_DOUBLE_EQ(t.y, 0.5);
    EXPECT_EQ(t.popup.ScaleXNumberBox()->text(), QStringLiteral("2.00"));
    // An emptied box shows the engine's factor and changes nothing.
    const int writes = t.writes;
    t.popup.ScaleYNumberBox()->userSetText(QString());
    EXPECT_EQ(t.popup.ScaleYNumberBox()->text(), QStringLiteral("0.50"));
    // Showing the factor again must not come back as a new scale.
    EXPECT_EQ(t.writes, writes);
}

// The transform lives on a page: without a journal neither control writes.
TEST(TransformSettingsTest, WithoutAJournalTheSlidersAndBoxesWriteNothing) {
    Transform t;
    t.c.journal = false;
    Show(t.popup);
    // One slider and one box are tried, as either kind of control has to ask for the journal by
    // itself before it writes.
    t.popup.ScaleXSlider()->userSetValue(3.0);
    t.popup.RotationNumberBox()->userSetValue(90.0);
    EXPECT_EQ(t.writes, 0);
    // Entry 1 stores 2, in the same state in which the scale and the turn were refused.
    t.popup.FilterComboBox()->userSelect(1);
    EXPECT_EQ(t.filter, 2) << "the filter is a preference: it needs no journal";
}

// ---- Selection controls ----

struct Selection {
    Selection() {
        auto link = std::make_shared<SelectionControlsLink>();
        link->selectionToolCurrent = [this] { return selecting; };
        link->transformToolCurrent = [this] { return transforming; };
        link->hasSelection = [this] { return selection; };
        link->operation = [this] { return operation; };
        link->setOperation = [this](std::int32_t op) { operation = op; };
        link->makeSelectionToolCurrent = [this] { selecting = true, ++toolChanges; };
        link->deselect = [this] { selection = false; };
        // Idle needs both the selection tool and the selection to be gone; the transform tool does
        // not count here. Deselecting asks this to decide whether the popup closes.
        link->idle = [this] { return !selecting && !selection; };
        link->canPaste = [this] { return pasteReady; };
        // The popup gets its host when it is made and is set as the host's page below; this struct
        // keeps a pointer to it and does not delete it.
        popup = new SelectionControlsPopup(&host);
        popup->SetLink(link, c.context);
        host.setPage(popup);
    }
    // Gives the six operations by number first, then invert, deselect, cut, copy and paste, so an
    // expected list has eleven places in that order.
    std::vector<bool> Enabled() const {
        std::vector<bool> on;
        for (std::int32_t op = 0; op < 6; ++op) {
            on.push_back(popup->OperationButton(op)->enabled());
        }
        for (auto* b : {popup->InvertSelectionButton(), popup->DeselectButton(), popup->CutButton(),
                        popup->CopyButton(), popup->PasteButton()}) {
            on.push_back(b->enabled());
        }
        return on;
    }
    // Returns the lowest operation that is highlighted, or -1 if there is none.
    std::int32_t Highlighted() const {
        for (std::int32_t op = 0; op < 6; ++op) {
            if (popup->OperationButton(op)->highlight()) {
                return op;
            }
        }
        return -1;
    }
    Context c;
    markup::PopupHostState host{QStringLiteral("SelectionControlsPopupHost")};
    SelectionControlsPopup* popup = nullptr;
    bool selecting = false, transforming = false, selection = false, pasteReady = false;
    std::int32_t operation = 0;
    int toolChanges = 0;
};

TEST(SelectionControlsTest, AnOperationWithTheBrushMakesTheSelectionToolCurrent) {
    Selection s;
    Show(*s.popup);
    EXPECT_EQ(s.Highlighted(), -1) << "no selection tool: nothing highlighted";
    // Add (never disabled) without a selection: the tool, then 1 stored, and
    // replace shown, as a new selection replaces when there is none.
    s.popup->CombineButton()->userClick();
    EXPECT_EQ(s.toolChanges, 1);
    EXPECT_EQ(s.operation, 1);
    EXPECT_EQ(s.Highlighted(), 0);
    // With a selection and the brush current again: the fifth button stores 3.
    s.selecting = false;
    // The test changes the program's state behind the page, which learns of it through Refresh.
    s.selection = true;
    s.popup->Refresh();
    // The element numbers run against the order of the operations: subtract stores 3 and is
    // element 8, outside stores 4 and is element 7. Exchanging them would store the wrong
    // operation.
    EXPECT_EQ(s.popup->SubtractButton(), s.popup->Element(8));
    EXPECT_EQ(s.popup->OutsideButton(), s.popup->Element(7));
    s.popup->SubtractButton()->userClick();
    EXPECT_EQ(s.toolChanges, 2);
    EXPECT_EQ(s.operation, 3);
    // With a selection present, the stored operation itself is highlighted, unlike the add above
    // that was shown as replace.
    EXPECT_EQ(s.Highlighted(), 3);
    s.popup->OutsideButton()->userClick();
    EXPECT_EQ(s.operation, 4);
    EXPECT_EQ(s.Highlighted(), 4);
    // The selection tool was already current at this click, so it is not chosen a second time.
    EXPECT_EQ(s.toolChanges, 2);
}

TEST(SelectionControlsTest, TheEnabledButtonsFollowTheSelectionTheToolAndTheClipboard) {
    Selection s;
    // With the tool but no selection, new and add are the two buttons that can be used; the other
    // operations need something to work on.
    s.selecting = true;
    Show(*s.popup);
    // New, add, intersect, subtract, outside, exclude; invert, deselect, cut, copy, paste.
    EXPECT_EQ(s.Enabled(),
              (std::vector<bool>{true, true, false, false, false, false, false, false, false, false, false}));
    s.selection = true;
    // The transform tool takes invert away though there is a selection. It is the one button left
    // off in the list below, and comes back when the tool is no longer current.
    s.transforming = true;
    s.pasteReady = true;
    s.popup->Refresh();
    EXPECT_EQ(s.Enabled(),
              (std::vector<bool>{true, true, true, true, true, true, false, true, true, true, true}));
    s.transforming = false;
    s.popup->Refresh();
    EXPECT_TRUE(s.popup->InvertSelectionButton()->enabled());
}

TEST(SelectionControlsTest, DeselectClosesThePopupOnlyOnceIdle) {
    Selection s;
    s.selecting = true;
    s.selection = true;
    s.host.setIsOpen(true);
    Show(*s.popup);
    // The click removes the selection, but the selection tool remains, so idle is still false and
    // the popup has to stay.
    s.popup->DeselectButton()->userClick();
    EXPECT_TRUE(s.host.isOpen()) << "a selection tool is still current";
    s.selecting = false;
    // Put back so that the second click again has a selection to remove. Once it is gone, neither
    // tool nor selection is left, and the popup closes its host.
    s.selection = true;
    s.popup->DeselectButton()->userClick();
    EXPECT_FALSE(s.host.isOpen());
}

}  // namespace
}  // namespace tamborelle::pages
