// The application settings popup without a display, over a link that keeps
// the values as the program would: showing it writes nothing whatever it
// cannot show; each control stores its own value (the hide-cursor boxes the
// inverse, the lists the value their entry stands for); the presets move the
// sliders; the dial items toggle one bit of the copy; the language list
// offers the languages that have texts and stores the chosen one.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pages/PagesTestApp.h"
#include "pages/settings/AppSettingsPopup.h"

namespace tamborelle::pages {
namespace {

// Drives the settings popup through its controls' user actions and compares what reaches the link
// with what the test expects. The fixture's link reads from one struct, which a test fills before
// calling Show(), and its setters only record, so a stored change does not come back at the next
// showing unless the test puts it into the struct. Single-value writes share one ordered list,
// while dial bits, languages and redraws are recorded separately. Most tests therefore follow one
// order: fill the values, show, clear the records where needed, act, compare.
struct Write {
    std::string what;
    float value;
    // The float is compared exactly, which works because an expected literal such as 0.4f and a
    // slider's 0.4 narrowed to float round to the same value.
    bool operator==(const Write&) const = default;
};

// GoogleTest picks this operator up when it prints a failed comparison, so a differing list reads
// as flag or number names with their values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Write& write) {
    return out << write.what << "=" << write.value;
}

class AppSettingsPopupTest : public ::testing::Test {
  protected:
    // Fills the link before handing it to the popup. The lambdas capture this, so they see the
    // fixture's members as they are at the time of each call.
    AppSettingsPopupTest() {
        TestCoreApp();
        // Twelve bits, with bit 0 on. The dial test relies on bit 1 being on and bit 11 being off,
        // so changing this row changes what its clicks are expected to produce.
        values.speedDial = {true, true, true, true, false, true, false, true, false, false, false, false};
        values.windowHeight = 700.0;
        // The lambda returns a copy of the struct as it stands at the call, so a test can change a
        // value and show the popup again without touching the link.
        link->read = [this] { return values; };
        link->setFlag = [this](SettingFlag flag, bool on) {
            // The key is built from the enumerator's number, not from a written name. Flag()
            // builds the same key, so renumbering the enum breaks no test, but the two spellings
            // must stay alike.
            writes.push_back({"flag" + std::to_string(static_cast<int>(flag)), on ? 1.0f : 0.0f});
        };
        link->setNumber = [this](SettingNumber number, float value) {
            writes.push_back({"number" + std::to_string(static_cast<int>(number)), value});
        };
        link->setCanvasBackgroundGrey = [this](float grey) { writes.push_back({"canvas", grey}); };
        link->setControlsOverlayGrey = [this](float grey) { writes.push_back({"controls", grey}); };
        // The write list takes only the hue, because a Write holds one float. The whole colour
        // goes to a member of its own, where a test can check that the other two components
        // survived.
        link->setAccent = [this](const SettingsColor& hsl) {
            writes.push_back({"hue", hsl[0]});
            accent = hsl;
        };
        link->setTouchCanPaint = [this](bool on) { writes.push_back({"touchPaints", on ? 1.0f : 0.0f}); };
        // Packs three arguments into one float, a decimal digit each, so a single Write compares
        // them all. The + 1 keeps a recognize of -1 from going negative: (false, false, -1) gives
        // 0 and (false, true, 1) gives 0 + 10 + 2 = 12.
        link->setSpeech = [this](bool disable, bool battery, int recognize) {
            writes.push_back({"speech", static_cast<float>(disable * 100 + battery * 10 + (recognize + 1))});
        };
        link->setSpeedDial = [this](const std::vector<bool>& bits) { dials.push_back(bits); };
        link->changeLanguage = [this](int index, const QString& tag) {
            languages.emplace_back(index, tag.toStdString());
        };
        // Decides which languages the popup may offer, by looking the tag up in the set below. A
        // test could change that set before showing the popup.
        link->hasStrings = [this](const QString& tag) { return withStrings.contains(tag.toStdString()); };
        link->restoreDefaultBrushPresets = [this] { writes.push_back({"resetBrushes", 1}); };
        link->restoreDefaultColorWells = [this] { writes.push_back({"resetWells", 1}); };
        link->resetColorSwatches = [this] { writes.push_back({"resetSwatches", 1}); };
        // Redraws are counted apart from the writes, so the tests see how many were asked for but
        // not whether one came before or after a write.
        link->requestRedraw = [this] { ++redraws; };
        // The pointer's number becomes part of the key, so a preview on the wrong pointer fails
        // the comparison even when its strength is right.
        link->previewHaptics = [this](std::uint32_t pointer, float strength) {
            writes.push_back({"preview" + std::to_string(pointer), strength});
        };
        popup.SetLink(link);
    }
    // Unloads first so that a repeated call is a real close and reopen. On the first call the
    // popup has not been loaded yet, so unloading must also be harmless then.
    void Show() {
        popup.NotifyUnloaded();
        popup.NotifyLoaded();
    }
    // Builds the Write that the fixture's setFlag callback would record, with on as 1 and off as
    // 0.
    static Write Flag(SettingFlag flag, bool on) {
        return {"flag" + std::to_string(static_cast<int>(flag)), on ? 1.0f : 0.0f};
    }
    // The counterpart for setNumber. Its key prefix has to match the one in the constructor, or
    // every expected number write stops matching.
    static Write Number(SettingNumber number, float value) {
        return {"number" + std::to_string(static_cast<int>(number)), value};
    }

    AppSettingsValues values;
    std::shared_ptr<AppSettingsLink> link = std::make_shared<AppSettingsLink>();
    std::vector<Write> writes;
    std::vector<std::vector<bool>> dials;
    std::vector<std::pair<int, std::string>> languages;
    std::set<std::string> withStrings = {"en-US", "fr", "zh-Hans"};
    // Holds the last colour given to setAccent, and stays all zero until a hue is stored.
    SettingsColor accent{};
    int redraws = 0;
    // Declared last and so destroyed first, while the records that the link's callbacks refer to
    // still exist.
    AppSettingsPopup popup;
};

// Filling a control changes its selection or value just as a user would, so the refresh must keep
// those changes from reaching the link. The stored values here are ones the controls cannot
// represent exactly, where a write-back would silently replace the user's setting.
TEST_F(AppSettingsPopupTest, ShowingValuesItCannotShowWritesNothingBack) {
    // Not a grey, while the control is a grey slider. It shows the first component, 0.2, and the
    // other two must not be flattened to it.
    values.canvasBackground = {0.2f, 0.4f, 0.6f};
    values.controlsOverlay = {0.2f, 0.4f, 0.6f};
    values.snappingAngle = 30.0f;
    values.displayFilter = 3;
    values.hapticsType = 5;
    values.touchButtonSize = 1.33f;
    values.touchCanPaint = true;
    values.disableSpeech = false;
    values.preserveBattery = false;
    values.hoverHapticsEnabled = false;
    Show();
    // The second showing refreshes controls that already hold values, a different starting point
    // from the first one, and it must be just as silent.
    Show();
    popup.NotifyUnloaded();
    EXPECT_EQ(writes, std::vector<Write>{});
    EXPECT_TRUE(dials.empty());
    EXPECT_TRUE(languages.empty());
    // What it shows: the nearest entry, the first for values no entry stands for.
    EXPECT_EQ(popup.RotationSnappingComboBox()->selectedIndex(), 1);
    EXPECT_EQ(popup.InterpolationFilterComboBox()->selectedIndex(), 0);
    EXPECT_EQ(popup.HapticsTypeComboBox()->selectedIndex(), 0);
    EXPECT_EQ(popup.TouchModeComboBox()->selectedIndex(), 0);
    EXPECT_EQ(popup.SpeechModeComboBox()->selectedIndex(), 2);
    EXPECT_FLOAT_EQ(popup.CanvasBackgroundSlider()->value(), 0.2f);
    // The slider follows the hover switch, which is off in the values above.
    EXPECT_FALSE(popup.HoverHapticsSlider()->enabled());
    EXPECT_FALSE(popup.HapticsPanel()->visible()) << "no pen haptics here: the rows are hidden";
    // The height comes from the window height the link reports, set to 700 by the fixture.
    EXPECT_EQ(popup.SettingsBorder()->height(), 700.0);
}

// Covers the reading direction, from stored value to selected entry. The filter's entries 0 to 4
// stand for 1, 2, 7, 9 and 5, so the entry cannot be taken from the numeric order.
TEST_F(AppSettingsPopupTest, TheListsShowTheNearestEntryOfTheStoredValue) {
    struct Case {
        float snapping;
        int snappingEntry;
        int filter;
        int filterEntry;
        int haptics;
        int hapticsEntry;
        int edge;
        int edgeEntry;
    };
    // The angle 89 still shows entry 1, the 45 degree one, and 120 shows entry 2, the 90 degree
    // one. Haptics type 4 has no entry and falls back to 0. For the dock edge the entry equals
    // (edge + 2) % 4: edge 3 gives 5 % 4 = 1.
    for (const Case& c :
         {Case{10, 0, 1, 0, 0, 0, 2, 0}, Case{15, 0, 2, 1, 1, 1, 3, 1}, Case{45, 1, 7, 2, 2, 2, 0, 2},
          Case{120, 2, 9, 3, 3, 3, 1, 3}, Case{89, 1, 5, 4, 4, 0, 1, 3}}) {
        values.snappingAngle = c.snapping;
        values.displayFilter = c.filter;
        values.hapticsType = c.haptics;
        values.paletteEdge = c.edge;
        Show();
        EXPECT_EQ(popup.RotationSnappingComboBox()->selectedIndex(), c.snappingEntry) << c.snapping;
        EXPECT_EQ(popup.InterpolationFilterComboBox()->selectedIndex(), c.filterEntry) << c.filter;
        EXPECT_EQ(popup.HapticsTypeComboBox()->selectedIndex(), c.hapticsEntry) << c.haptics;
        EXPECT_EQ(popup.PalettePositionComboBox()->selectedIndex(), c.edgeEntry) << "docked at " << c.edge;
    }
    // Checked once after the loop, since the list is not cleared in between; a write during any of
    // the five showings would still be here.
    EXPECT_EQ(writes, std::vector<Write>{});
}

TEST_F(AppSettingsPopupTest, EachCheckBoxStoresItsSettingAndTheHideCursorBoxesTheInverse) {
    struct Case {
        markup::CheckBoxState* box;
        SettingFlag flag;
        bool inverted;
        // Whether a change of the box must also ask for a redraw.
        bool redraws;
    };
    Show();
    const Case cases[] = {
        {popup.DialFullScreenCheckBox(), SettingFlag::DialFullScreen, false, false},
        {popup.SingleFingerPanningCheckBox(), SettingFlag::SingleFingerPanning, false, false},
        {popup.HideCursorWhilePaintingCheckBox(), SettingFlag::BrushCursorVisibleWhilePainting, true, false},
        {popup.HideCursorForIntegratedStylusCheckBox(), SettingFlag::BrushCursorVisibleForIntegratedStylus,
         true, false},
        {popup.BrushCursorCheckBox(), SettingFlag::BrushCursorVisible, false, true},
        {popup.RightClickEyeDropperCheckBox(), SettingFlag::RightClickEyeDropper, false, false},
        {popup.RGBZeroToTwoFiftyFiveCheckBox(), SettingFlag::RGBZeroToTwoFiftyFive, false, false},
        {popup.StrokeProximityHidesUiCheckBox(), SettingFlag::StrokeProximityHidesUi, false, true},
        {popup.DisplayToolTipsCheckBox(), SettingFlag::DisplayToolTips, false, false},
    };
    for (const Case& c : cases) {
        for (const bool on : {true, false}) {
            writes.clear();
            redraws = 0;
            // Moves the box to the opposite state first, so that the next call is a change
            // whatever the refresh left there. The records are then cleared, because this
            // preparation may store a value and redraw as well.
            c.box->userSetChecked(!on);
            writes.clear();
            redraws = 0;
            c.box->userSetChecked(on);
            // An inverted row expects the opposite flag: checking the box that hides the cursor
            // while painting must store its visibility as 0. Comparing the whole list also catches
            // a second, unwanted write.
            EXPECT_EQ(writes, std::vector<Write>{Flag(c.flag, c.inverted ? !on : on)})
                << c.box->objectName().toStdString() << " " << on;
            EXPECT_EQ(redraws, c.redraws ? 1 : 0) << c.box->objectName().toStdString();
        }
    }
}

// Covers the storing direction, from chosen entry to stored value, with the same pairs that the
// reading test uses.
TEST_F(AppSettingsPopupTest, EachListEntryStoresTheValueItStandsFor) {
    struct Case {
        markup::ComboBoxState* list;
        int entry;
        std::vector<Write> stored;
    };
    // Starts the haptics list on entry 1, so that picking entry 0 in the table below is a change.
    values.hapticsType = 1;
    // Matches none of the edges 2, 3, 0 and 1 that the list's entries store.
    values.paletteEdge = -1;
    Show();
    // Away from what the refresh selected, so that each selection is a change.
    popup.RotationSnappingComboBox()->setSelectedIndex(-1);
    popup.InterpolationFilterComboBox()->setSelectedIndex(-1);
    // The rows run in order on one popup, so each row of a list must name another entry than the
    // row before it. An empty stored list means that clearing the selection writes nothing.
    const std::vector<Case> cases = {
        {popup.RotationSnappingComboBox(), 0, {Number(SettingNumber::CanvasRotationSnappingAngle, 15)}},
        {popup.RotationSnappingComboBox(), 1, {Number(SettingNumber::CanvasRotationSnappingAngle, 45)}},
        {popup.RotationSnappingComboBox(), 2, {Number(SettingNumber::CanvasRotationSnappingAngle, 90)}},
        {popup.RotationSnappingComboBox(), -1, {}},
        {popup.InterpolationFilterComboBox(), 0, {Number(SettingNumber::DisplayInterpolationFilter, 1)}},
        {popup.InterpolationFilterComboBox(), 1, {Number(SettingNumber::DisplayInterpolationFilter, 2)}},
        {popup.InterpolationFilterComboBox(), 2, {Number(SettingNumber::DisplayInterpolationFilter, 7)}},
        {popup.InterpolationFilterComboBox(), 3, {Number(SettingNumber::DisplayInterpolationFilter, 9)}},
        {popup.InterpolationFilterComboBox(), 4, {Number(SettingNumber::DisplayInterpolationFilter, 5)}},
        {popup.InterpolationFilterComboBox(), -1, {}},
        {popup.HapticsTypeComboBox(), 0, {Number(SettingNumber::HapticsActiveType, 0)}},
        {popup.HapticsTypeComboBox(), 2, {Number(SettingNumber::HapticsActiveType, 2)}},
        {popup.HapticsTypeComboBox(), 3, {Number(SettingNumber::HapticsActiveType, 3)}},
        // No selection is the first entry's value.
        {popup.HapticsTypeComboBox(), -1, {Number(SettingNumber::HapticsActiveType, 0)}},
        {popup.PalettePositionComboBox(), 0, {Number(SettingNumber::IconPaletteDockEdge, 2)}},
        {popup.PalettePositionComboBox(), 1, {Number(SettingNumber::IconPaletteDockEdge, 3)}},
        {popup.PalettePositionComboBox(), 2, {Number(SettingNumber::IconPaletteDockEdge, 0)}},
        {popup.PalettePositionComboBox(), 3, {Number(SettingNumber::IconPaletteDockEdge, 1)}},
        {popup.PalettePositionComboBox(), -1, {}},
    };
    for (const Case& c : cases) {
        writes.clear();
        c.list->userSelect(c.entry);
        EXPECT_EQ(writes, c.stored) << c.list->objectName().toStdString() << " entry " << c.entry;
    }
}

TEST_F(AppSettingsPopupTest, TheSpeechEntriesSetTheThreeFlagsAndTheThirdKeepsRecognition) {
    // With speech disabled the list starts on the entry for that state. The picks 2, 1, 0 then
    // each move to a different entry.
    values.disableSpeech = true;
    Show();
    // As the fake records it: disable * 100 + battery * 10 + (recognize + 1), recognize -1 keeping it.
    const std::pair<int, float> cases[] = {{2, 0.0f}, {1, 12.0f}, {0, 101.0f}};
    // Entry 1 records 12, battery saving with recognition on, and entry 0 records 101, speech
    // disabled with recognition off. Entry 2 records 0: both flags cleared and recognition left as
    // it was.
    for (const auto& [entry, stored] : cases) {
        writes.clear();
        redraws = 0;
        popup.SpeechModeComboBox()->userSelect(entry);
        EXPECT_EQ(writes, (std::vector<Write>{{"speech", stored}})) << "entry " << entry;
        EXPECT_EQ(redraws, 1);
    }
}

// Ties two controls together: single-finger panning can be chosen only while touch does not paint,
// because a finger cannot do both.
TEST_F(AppSettingsPopupTest, TouchInputFollowsStylusPaintingAndSetsSingleFingerPanning) {
    values.stylusCanPaint = false;
    values.touchCanPaint = false;
    Show();
    EXPECT_EQ(popup.TouchModeComboBox()->selectedIndex(), -1)
        << "without stylus painting the list keeps its entry";
    EXPECT_FALSE(popup.SingleFingerPanningCheckBox()->enabled());
    // Entry 1 means touch does not paint, so it stores 0 and frees the panning box at once,
    // without another showing.
    popup.TouchModeComboBox()->userSelect(1);
    EXPECT_EQ(writes, (std::vector<Write>{{"touchPaints", 0}}));
    EXPECT_TRUE(popup.SingleFingerPanningCheckBox()->enabled());
    writes.clear();
    popup.TouchModeComboBox()->userSelect(0);
    EXPECT_EQ(writes, (std::vector<Write>{{"touchPaints", 1}}));
    EXPECT_FALSE(popup.SingleFingerPanningCheckBox()->enabled());
    // The picks above were only recorded, so the state for the second half is set by hand. With
    // stylus painting on, the refresh does select an entry.
    values.stylusCanPaint = true;
    values.touchCanPaint = false;
    writes.clear();
    Show();
    EXPECT_EQ(popup.TouchModeComboBox()->selectedIndex(), 1);
    EXPECT_TRUE(popup.SingleFingerPanningCheckBox()->enabled());
    EXPECT_EQ(writes, std::vector<Write>{}) << "the refresh's selection writes nothing";
}

TEST_F(AppSettingsPopupTest, TheSlidersStoreGreysTheHueAndSizesAndRedraw) {
    values.accent = {0.3f, 0.76f, 0.69f};
    Show();
    popup.CanvasBackgroundSlider()->userSetValue(0.5);
    popup.ControlsColorSlider()->userSetValue(0.25);
    popup.AccentHueSlider()->userSetValue(0.75);
    popup.TouchButtonSizeSlider()->userSetValue(1.5);
    popup.RotationWellSlider()->userSetValue(0.4);
    popup.ScaleWellSlider()->userSetValue(0.6);
    // The order of the list is the order of the moves, one write for each slider.
    EXPECT_EQ(writes, (std::vector<Write>{{"canvas", 0.5f},
                                          {"controls", 0.25f},
                                          {"hue", 0.75f},
                                          Number(SettingNumber::TouchButtonSize, 1.5f),
                                          Number(SettingNumber::RotationGestureGravityWellStrength, 0.4f),
                                          Number(SettingNumber::ScaleGestureGravityWellStrength, 0.6f)}));
    // The setter receives a complete colour, so the popup has to join the new hue with the two
    // components it read when shown.
    EXPECT_EQ(accent, (SettingsColor{0.75f, 0.76f, 0.69f})) << "saturation and lightness kept";
    // Four of the six moves ask for a redraw. The count alone does not tell which ones.
    EXPECT_EQ(redraws, 4);
}

// A preset works by moving the sliders, so each slider stores its own change and one that does not
// move stores nothing.
TEST_F(AppSettingsPopupTest, APresetMovesTheSlidersAndOneAlreadyThereChangesNothing) {
    values.canvasBackground = {0.27f, 0.5f, 0.5f};
    values.controlsOverlay = {0.3f, 0.3f, 0.3f};
    values.accent = {0.1f, 0.76f, 0.69f};
    Show();
    popup.DarkPresetButton()->userClick();
    EXPECT_EQ(writes, (std::vector<Write>{{"controls", 0.09f}, {"hue", 0.58f}}))
        << "the background slider already stood at 0.27";
    writes.clear();
    popup.LightPresetButton()->userClick();
    // All three sliders stand at the dark values now, 0.27, 0.09 and 0.58, so each of them moves
    // and writes.
    EXPECT_EQ(writes, (std::vector<Write>{{"canvas", 0.7f}, {"controls", 0.5f}, {"hue", 0.63f}}));
    EXPECT_FLOAT_EQ(popup.CanvasBackgroundSlider()->value(), 0.7f);
}

TEST_F(AppSettingsPopupTest, ADialItemTogglesItsOwnBitOnly) {
    // Before any showing the copy is empty: an item changes nothing.
    popup.ResaturationDialItem()->userClick();
    EXPECT_TRUE(dials.empty());
    Show();
    // Opening the menu shows each item's check mark from its bit, which is why bit 1 reads as
    // checked and bit 11 as unchecked below.
    popup.SpeedDialButton()->userClick();
    EXPECT_TRUE(popup.SpeedDialMenuFlyout()->isOpen());
    EXPECT_TRUE(popup.TipOpacityDialItem()->isChecked());
    EXPECT_FALSE(popup.StrokeOpacityDialItem()->isChecked());
    EXPECT_TRUE(popup.PenetrationDialItem()->isChecked());
    EXPECT_FALSE(popup.ResaturationDialItem()->isChecked());
    popup.ResaturationDialItem()->userClick();
    // Starts from the bits the popup read, so the comparison covers the eleven bits that must not
    // change as well as the one that must.
    std::vector<bool> expected = values.speedDial;
    expected[11] = true;
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0], expected);
    // The link's values still have bit 11 off, so reading them again for this click would lose the
    // first one. The popup must toggle its own copy.
    popup.TipOpacityDialItem()->userClick();
    expected[1] = false;
    ASSERT_EQ(dials.size(), 2u);
    EXPECT_EQ(dials[1], expected) << "the copy keeps the earlier click; the radius bit stays";
    // Every item, one bit each, and never bit 0.
    std::set<int> bits;
    for (int id = 31; id <= 41; ++id) {
        bits.insert(AppSettingsPopup::SpeedDialBitOf(id));
    }
    // Eleven identifiers give eleven different bits, so no two items can share one.
    EXPECT_EQ(bits, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(AppSettingsPopup::SpeedDialBitOf(41), 11);
    // The popup closed with its menu open: the menu closes too, and stays closed at the next showing.
    popup.NotifyUnloaded();
    EXPECT_FALSE(popup.SpeedDialMenuFlyout()->isOpen());
    popup.NotifyLoaded();
    EXPECT_FALSE(popup.SpeedDialMenuFlyout()->isOpen());
}

// Turning hover haptics off stores the flag alone; its strength stays on the disabled slider so
// that it is still there when the switch goes back on.
TEST_F(AppSettingsPopupTest, HoverHapticsOffDisablesItsSliderAndKeepsTheValue) {
    values.hoverHapticsEnabled = true;
    values.hoverHaptics = 0.35f;
    Show();
    popup.HoverHapticsToggle()->userSetChecked(false);
    EXPECT_EQ(writes, std::vector<Write>{Flag(SettingFlag::HoverHapticsEnabled, false)});
    EXPECT_FALSE(popup.HoverHapticsSlider()->enabled());
    EXPECT_FLOAT_EQ(popup.HoverHapticsSlider()->value(), 0.35f);
    writes.clear();
    // A strength moved before any pointer entered previews on pointer 0.
    popup.CanvasHapticsSlider()->userSetValue(0.5);
    EXPECT_EQ(writes,
              (std::vector<Write>{Number(SettingNumber::CanvasHapticsStrength, 0.5f), {"preview0", 0.5f}}));
}

TEST_F(AppSettingsPopupTest, TheLanguageListOffersLanguagesWithTextsAndStoresTheChosenOne) {
    // This is a row of the language table, not a position in the list. With rows 0, 2, 3 and 4
    // offered, row 4 stands at position 3.
    values.languageIndex = 4;
    Show();
    // The desktop's own, then the languages with texts in the table's order.
    EXPECT_EQ(popup.LanguageRows(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(popup.LanguageComboBox()->selectedIndex(), 3) << "French, as stored";
    // Closing the list is what stores the language, not selecting in it, so two closings without a
    // new choice give two records.
    popup.LanguageComboBox()->userCloseDropDown();
    popup.LanguageComboBox()->userCloseDropDown();
    // Position 1 maps through the offered rows to table row 2, which is recorded with its tag
    // zh-Hans.
    popup.LanguageComboBox()->userSelect(1);
    popup.LanguageComboBox()->userCloseDropDown();
    popup.LanguageComboBox()->userSelect(0);
    popup.LanguageComboBox()->userCloseDropDown();
    const std::vector<std::pair<int, std::string>> expected = {{4, "fr"}, {4, "fr"}, {2, "zh-Hans"}, {0, ""}};
    EXPECT_EQ(languages, expected) << "the same language again is stored again; the desktop's keeps no tag";
    languages.clear();
    popup.LanguageComboBox()->setSelectedIndex(-1);
    popup.LanguageComboBox()->userCloseDropDown();
    EXPECT_TRUE(languages.empty()) << "no selection does nothing";
    EXPECT_EQ(writes, std::vector<Write>{});
}

// Row 7 is not among the offered rows, so the list falls back to position 0. Its four entries stay
// the same, with none added for the stored language.
TEST_F(AppSettingsPopupTest, AStoredLanguageWithoutTextsShowsTheDesktopsEntry) {
    values.languageIndex = 7;
    Show();
    EXPECT_EQ(popup.LanguageComboBox()->selectedIndex(), 0);
    EXPECT_EQ(popup.LanguageComboBox()->items().size(), 4);
}

TEST_F(AppSettingsPopupTest, AResetAsksFirstAndOnlyTheConfirmationResets) {
    Show();
    struct Case {
        markup::ButtonState* open;
        markup::FlyoutState* flyout;
        markup::ButtonState* cancel;
        markup::ButtonState* confirm;
        const char* reset;
    };
    const Case cases[] = {
        {popup.ResetBrushesButton(), popup.ResetBrushesFlyout(), popup.ResetBrushesCancelButton(),
         popup.ResetBrushesConfirmButton(), "resetBrushes"},
        {popup.ResetColorWellsButton(), popup.ResetColorWellsFlyout(), popup.ResetColorWellsCancelButton(),
         popup.ResetColorWellsConfirmButton(), "resetWells"},
        {popup.ResetSwatchesButton(), popup.ResetSwatchesFlyout(), popup.ResetSwatchesCancelButton(),
         popup.ResetSwatchesConfirmButton(), "resetSwatches"},
    };
    // Cancels first and then opens the same flyout again, which shows that a cancelled question
    // can still be asked and confirmed later.
    for (const Case& c : cases) {
        writes.clear();
        c.open->userClick();
        EXPECT_TRUE(c.flyout->isOpen());
        c.cancel->userClick();
        EXPECT_FALSE(c.flyout->isOpen());
        EXPECT_EQ(writes, std::vector<Write>{});
        c.open->userClick();
        c.confirm->userClick();
        EXPECT_FALSE(c.flyout->isOpen());
        EXPECT_EQ(writes, (std::vector<Write>{{c.reset, 1}}));
    }
}

// A popup that was never given a link must still open, take user input and close its flyouts. Each
// action here leads to a callback that does not exist.
TEST_F(AppSettingsPopupTest, WithoutALinkItShowsTheDefaultsAndStoresNothing) {
    AppSettingsPopup bare;
    bare.NotifyLoaded();
    bare.CanvasBackgroundSlider()->userSetValue(0.9);
    bare.LanguageComboBox()->userCloseDropDown();
    bare.ResetSwatchesButton()->userClick();
    bare.ResetSwatchesConfirmButton()->userClick();
    EXPECT_FLOAT_EQ(bare.TouchButtonSizeSlider()->value(), 1.25f);
    // With nothing to ask about texts, only the desktop's own entry is offered.
    EXPECT_EQ(bare.LanguageRows(), std::vector<int>{0});
    EXPECT_FALSE(bare.ResetSwatchesFlyout()->isOpen());
}

TEST(AppSettingsConnectionsTest, IdsTwoTo116EachNameAnElementOrAnEntryOfItsList) {
    // This test does not use the fixture, so it has to set up the application object itself before
    // creating the popup.
    TestCoreApp();
    AppSettingsPopup popup;
    int expected = 2;
    std::set<std::string> names;
    // The table must be sorted and free of gaps, since each row is compared with a counter that
    // starts at 2. A list entry is looked up through its list and another row directly by its
    // identifier.
    for (const AppSettingsConnection& row : AppSettingsPopup::Connections()) {
        EXPECT_EQ(row.id, expected++);
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        if (row.kind == AppSettingsConnection::Kind::Item) {
            // The cast gives null both for an unknown identifier and for an element that is not a
            // list, so the assertion below covers both.
            const auto* list = qobject_cast<markup::ComboBoxState*>(popup.Element(row.combo));
            ASSERT_NE(list, nullptr) << row.name;
            // The language list is filled when it is shown.
            if (row.combo != 93) {
                EXPECT_LT(row.entry, list->items().size()) << row.name;
            }
        } else {
            ASSERT_NE(popup.Element(row.id), nullptr) << row.name;
            EXPECT_EQ(popup.Element(row.id)->objectName().toStdString(), row.name);
        }
    }
    // The counter stands one past the last identifier, 116. Without this line a table cut short at
    // its end would pass.
    EXPECT_EQ(expected, 117);
}

}  // namespace
}  // namespace tamborelle::pages
