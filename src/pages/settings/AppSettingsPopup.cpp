/*
 * Builds the settings popup from one table of elements, fills it from the program's settings and
 * hands each change back through AppSettingsLink. The constructor declares the rows and
 * HookElement ties them to handlers by connection id; OnLoaded then reads one AppSettingsValues
 * and sets the controls from it. A user's change runs from the control through a handler such as
 * OnSliderValue or OnComboSelection to a link function, with a redraw where the canvas shows the
 * result. The popup keeps its own copies of the colours and the speed dial's flags, because the
 * accent and the dial are handed back whole although one control changes only a part.
 */
#include "pages/settings/AppSettingsPopup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

using SettingsKind = AppSettingsConnection::Kind;

// Each row is connection id, element name, kind, owning combo box and place in that combo box; the
// last two matter only for Item rows. For example, row 85 is entry 1 of combo box 83. The name is
// also the stem of the element's text key, so renaming a row changes the text it looks up. Item
// rows must stand in entry order, since FillComboItems appends their texts in table order.
constexpr AppSettingsConnection kConnections[] = {
    {2, "SettingsBorder", SettingsKind::Container, 0, 0},
    {3, "SettingsPanel", SettingsKind::Container, 0, 0},
    {4, "SettingsSectionA", SettingsKind::Container, 0, 0},
    {5, "SettingsSectionB", SettingsKind::Container, 0, 0},
    {6, "ResetPanel", SettingsKind::Container, 0, 0},
    {7, "DialPanel", SettingsKind::Container, 0, 0},
    {8, "PalettePanel", SettingsKind::Container, 0, 0},
    {9, "LanguagePanel", SettingsKind::Container, 0, 0},
    {10, "HapticsPanel", SettingsKind::Container, 0, 0},
    {11, "ResetBrushesButton", SettingsKind::Button, 0, 0},
    {12, "ResetColorWellsButton", SettingsKind::Button, 0, 0},
    {13, "ResetSwatchesButton", SettingsKind::Button, 0, 0},
    {14, "ResetBrushesFlyout", SettingsKind::Flyout, 0, 0},
    {15, "ResetBrushesCancelButton", SettingsKind::Button, 0, 0},
    {16, "ResetBrushesConfirmButton", SettingsKind::Button, 0, 0},
    {17, "ResetColorWellsFlyout", SettingsKind::Flyout, 0, 0},
    {18, "ResetColorWellsCancelButton", SettingsKind::Button, 0, 0},
    {19, "ResetColorWellsConfirmButton", SettingsKind::Button, 0, 0},
    {20, "ResetSwatchesFlyout", SettingsKind::Flyout, 0, 0},
    {21, "ResetSwatchesCancelButton", SettingsKind::Button, 0, 0},
    {22, "ResetSwatchesConfirmButton", SettingsKind::Button, 0, 0},
    {23, "PalettePositionComboBox", SettingsKind::ComboBox, 0, 0},
    {24, "PaletteLeftItem", SettingsKind::Item, 23, 0},
    {25, "PaletteRightItem", SettingsKind::Item, 23, 1},
    {26, "PaletteTopItem", SettingsKind::Item, 23, 2},
    {27, "PaletteBottomItem", SettingsKind::Item, 23, 3},
    {28, "SpeedDialButton", SettingsKind::Button, 0, 0},
    {29, "DialFullScreenCheckBox", SettingsKind::CheckBox, 0, 0},
    {30, "SpeedDialMenuFlyout", SettingsKind::Flyout, 0, 0},
    {31, "StrokeOpacityDialItem", SettingsKind::MenuItem, 0, 0},
    {32, "TipOpacityDialItem", SettingsKind::MenuItem, 0, 0},
    {33, "TipAngleDialItem", SettingsKind::MenuItem, 0, 0},
    {34, "TipRoundnessDialItem", SettingsKind::MenuItem, 0, 0},
    {35, "FlowDialItem", SettingsKind::MenuItem, 0, 0},
    {36, "FeatherDialItem", SettingsKind::MenuItem, 0, 0},
    {37, "PenetrationDialItem", SettingsKind::MenuItem, 0, 0},
    {38, "SpacingDialItem", SettingsKind::MenuItem, 0, 0},
    {39, "ScatteringDialItem", SettingsKind::MenuItem, 0, 0},
    {40, "BleedDialItem", SettingsKind::MenuItem, 0, 0},
    {41, "ResaturationDialItem", SettingsKind::MenuItem, 0, 0},
    {42, "ColorsPanel", SettingsKind::Container, 0, 0},
    {43, "ColorPresetsPanel", SettingsKind::Container, 0, 0},
    {44, "AccentPanel", SettingsKind::Container, 0, 0},
    {45, "ControlsColorPanel", SettingsKind::Container, 0, 0},
    {46, "CanvasColorPanel", SettingsKind::Container, 0, 0},
    {47, "DarkPresetButton", SettingsKind::Button, 0, 0},
    {48, "LightPresetButton", SettingsKind::Button, 0, 0},
    {49, "AccentHueSlider", SettingsKind::Slider, 0, 0},
    {50, "ControlsColorSlider", SettingsKind::Slider, 0, 0},
    {51, "CanvasBackgroundSlider", SettingsKind::Slider, 0, 0},
    {52, "TouchButtonSizeSlider", SettingsKind::Slider, 0, 0},
    {53, "TouchButtonPanel", SettingsKind::Container, 0, 0},
    {54, "GesturesPanel", SettingsKind::Container, 0, 0},
    {55, "ScaleWellPanel", SettingsKind::Container, 0, 0},
    {56, "RotationWellPanel", SettingsKind::Container, 0, 0},
    {57, "SnappingPanel", SettingsKind::Container, 0, 0},
    {58, "TouchPanel", SettingsKind::Container, 0, 0},
    {59, "CursorPanel", SettingsKind::Container, 0, 0},
    {60, "ToolTipsPanel", SettingsKind::Container, 0, 0},
    {61, "ColorReadoutPanel", SettingsKind::Container, 0, 0},
    {62, "FilterPanel", SettingsKind::Container, 0, 0},
    {63, "SpeechPanel", SettingsKind::Container, 0, 0},
    {64, "SingleFingerPanningCheckBox", SettingsKind::CheckBox, 0, 0},
    {65, "ScaleWellSlider", SettingsKind::Slider, 0, 0},
    {66, "RotationWellSlider", SettingsKind::Slider, 0, 0},
    {67, "RotationSnappingComboBox", SettingsKind::ComboBox, 0, 0},
    {68, "Snapping15Item", SettingsKind::Item, 67, 0},
    {69, "Snapping45Item", SettingsKind::Item, 67, 1},
    {70, "Snapping90Item", SettingsKind::Item, 67, 2},
    {71, "CursorOptionsPanel", SettingsKind::Container, 0, 0},
    {72, "StylusPanel", SettingsKind::Container, 0, 0},
    {73, "HideCursorWhilePaintingCheckBox", SettingsKind::CheckBox, 0, 0},
    {74, "HideCursorForIntegratedStylusCheckBox", SettingsKind::CheckBox, 0, 0},
    {75, "BrushCursorCheckBox", SettingsKind::CheckBox, 0, 0},
    {76, "InputPanel", SettingsKind::Container, 0, 0},
    {77, "EyeDropperPanel", SettingsKind::Container, 0, 0},
    {78, "ProximityPanel", SettingsKind::Container, 0, 0},
    {79, "RightClickEyeDropperCheckBox", SettingsKind::CheckBox, 0, 0},
    {80, "RGBZeroToTwoFiftyFiveCheckBox", SettingsKind::CheckBox, 0, 0},
    {81, "StrokeProximityHidesUiCheckBox", SettingsKind::CheckBox, 0, 0},
    {82, "DisplayToolTipsCheckBox", SettingsKind::CheckBox, 0, 0},
    {83, "InterpolationFilterComboBox", SettingsKind::ComboBox, 0, 0},
    {84, "FilterLinearItem", SettingsKind::Item, 83, 0},
    {85, "FilterCubicItem", SettingsKind::Item, 83, 1},
    {86, "FilterHighQualityItem", SettingsKind::Item, 83, 2},
    {87, "FilterSharpItem", SettingsKind::Item, 83, 3},
    {88, "FilterNearestItem", SettingsKind::Item, 83, 4},
    {89, "SpeechModeComboBox", SettingsKind::ComboBox, 0, 0},
    {90, "SpeechOffItem", SettingsKind::Item, 89, 0},
    {91, "SpeechBatteryItem", SettingsKind::Item, 89, 1},
    {92, "SpeechOnItem", SettingsKind::Item, 89, 2},
    {93, "LanguageComboBox", SettingsKind::ComboBox, 0, 0},
    {94, "LanguageSystemItem", SettingsKind::Item, 93, 0},
    {95, "LanguageArabicItem", SettingsKind::Item, 93, 1},
    {96, "LanguageChineseItem", SettingsKind::Item, 93, 2},
    {97, "LanguageEnglishItem", SettingsKind::Item, 93, 3},
    {98, "LanguageFrenchItem", SettingsKind::Item, 93, 4},
    {99, "LanguageGermanItem", SettingsKind::Item, 93, 5},
    {100, "LanguageItalianItem", SettingsKind::Item, 93, 6},
    {101, "LanguageKoreanItem", SettingsKind::Item, 93, 7},
    {102, "LanguageRussianItem", SettingsKind::Item, 93, 8},
    {103, "LanguageSpanishItem", SettingsKind::Item, 93, 9},
    {104, "TouchModeComboBox", SettingsKind::ComboBox, 0, 0},
    {105, "TouchPaintsItem", SettingsKind::Item, 104, 0},
    {106, "TouchDoesNotPaintItem", SettingsKind::Item, 104, 1},
    {107, "HoverHapticsSlider", SettingsKind::Slider, 0, 0},
    {108, "HoverHapticsToggle", SettingsKind::ToggleSwitch, 0, 0},
    {109, "CanvasHapticsSlider", SettingsKind::Slider, 0, 0},
    {110, "ControlsHapticsSlider", SettingsKind::Slider, 0, 0},
    {111, "HapticsTypeComboBox", SettingsKind::ComboBox, 0, 0},
    {112, "HapticsEverywhereItem", SettingsKind::Item, 111, 0},
    {113, "HapticsCanvasItem", SettingsKind::Item, 111, 1},
    {114, "HapticsControlsItem", SettingsKind::Item, 111, 2},
    {115, "HapticsNoneItem", SettingsKind::Item, 111, 3},
    {116, "LanguageNoteTextBlock", SettingsKind::Text, 0, 0},
};
// Ids run from 2 to 116 without a gap, which makes 115 rows. Adding or dropping a row stops the
// build here until the count is changed too.
static_assert(std::size(kConnections) == 115);

// Ids the handlers name.
enum : int {
    // These repeat ids of the table by hand, and the row count above does not compare them. When a
    // row is renumbered, its constant here must follow, as must the bare numbers in HookElement's
    // button cases.
    kSettingsBorder = 2,
    kSettingsPanel = 3,
    kSettingsSectionA = 4,
    kSettingsSectionB = 5,
    kHapticsPanel = 10,
    kResetBrushesFlyout = 14,
    kResetColorWellsFlyout = 17,
    kResetSwatchesFlyout = 20,
    kPalettePosition = 23,
    kSpeedDialButton = 28,
    kDialFullScreen = 29,
    kSpeedDialMenu = 30,
    kFirstDialItem = 31,
    kLastDialItem = 41,
    kDarkPreset = 47,
    kLightPreset = 48,
    kAccentHue = 49,
    kControlsColor = 50,
    kCanvasBackground = 51,
    kTouchButtonSize = 52,
    kSingleFingerPanning = 64,
    kScaleWell = 65,
    kRotationWell = 66,
    kRotationSnapping = 67,
    kHideWhilePainting = 73,
    kHideForIntegratedStylus = 74,
    kBrushCursor = 75,
    kRightClickEyeDropper = 79,
    kRGBZeroToTwoFiftyFive = 80,
    kStrokeProximityHidesUi = 81,
    kDisplayToolTips = 82,
    kInterpolationFilter = 83,
    kSpeechMode = 89,
    kLanguage = 93,
    kTouchMode = 104,
    kHoverHaptics = 107,
    kHoverHapticsToggle = 108,
    kCanvasHaptics = 109,
    kControlsHaptics = 110,
    kHapticsType = 111,
};

// The speed-dial bit of dial items 31 to 41.
constexpr int kDialItemBits[] = {6, 1, 3, 2, 4, 5, 7, 8, 9, 10, 11};
// The values the lists' entries stand for.
constexpr int kPaletteEdges[] = {2, 3, 0, 1};
// In the order of rows 68 to 70: entry 1 stores 45 degrees. ShowLists relies on the same order
// when it turns a stored angle into an entry.
constexpr float kSnappingAngles[] = {15.0f, 45.0f, 90.0f};
// In the order of rows 84 to 88. The program keeps these numbers, not the entry: choosing entry 2
// stores 7, and a stored 7 selects entry 2 again.
constexpr int kDisplayFilters[] = {1, 2, 7, 9, 5};
// The engine keeps 3 for no haptics (its reader takes 0 to 3), so the fourth entry stores 3.
constexpr int kHapticsTypes[] = {0, 1, 2, 3};

// The entry of value in values; fallback when none stands for it.
template <typename T, std::size_t N>
int EntryOf(const T (&values)[N], T value, int fallback) {
    // Gives the first match's position: in kPaletteEdges {2, 3, 0, 1}, edge 0 is found at entry 2.
    // The caller picks the fallback, so it can tell "not found" (-1) from a default entry (0).
    const auto* found = std::find(std::begin(values), std::end(values), value);
    return found == std::end(values) ? fallback : static_cast<int>(found - std::begin(values));
}

// The reverse of EntryOf. A combo box without a selection gives -1; that or an entry past the end
// answers false and leaves value as the caller set it, which the haptics type case uses for its
// default.
template <typename T, std::size_t N>
bool ValueOf(const T (&values)[N], int entry, T& value) {
    if (entry < 0 || entry >= static_cast<int>(N)) {
        return false;
    }
    value = values[entry];
    return true;
}

// Clamps as a double and narrows afterwards, so a value slightly outside the range from a slider
// ends at exactly 0 or 1.
float Clamp01(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// "FlowDialItem" becomes the key "FlowDialItem_Cpp". The joined string is a temporary that lives
// until the end of the full expression, so the pointer from c_str must be used within this one
// statement.
QString TextOf(const char* name) {
    return markup::Text((std::string(name) + "_Cpp").c_str());
}

// The range of one slider. Each Slider row of the table has an entry in the list below; a new one
// needs its own, or the constructor leaves its range untouched.
struct SliderRange {
    int id;
    double minimum;
    double maximum;
    double step;
};
constexpr SliderRange kSliderRanges[] = {
    {kAccentHue, 0.0, 1.0, 0.01},       {kControlsColor, 0.0, 1.0, 0.01}, {kCanvasBackground, 0.0, 1.0, 0.01},
    {kTouchButtonSize, 1.0, 2.0, 0.05}, {kScaleWell, 0.0, 1.0, 0.05},     {kRotationWell, 0.0, 1.0, 0.05},
    {kHoverHaptics, 0.0, 1.0, 0.05},    {kCanvasHaptics, 0.0, 1.0, 0.05}, {kControlsHaptics, 0.0, 1.0, 0.05},
};

}  // namespace

// Captions have keys of their own, apart from the element names: the key "Accent" looks up
// "SettingsAccent_Cpp".
QString AppSettingsPopup::Caption(const char* key) {
    return markup::Text((std::string("Settings") + key + "_Cpp").c_str());
}

// The span points at the constant table, which lasts as long as the program, so callers may keep
// it.
std::span<const AppSettingsConnection> AppSettingsPopup::Connections() {
    return kConnections;
}

// Turns a menu item's id into its place in the speed dial's flags: id 31 gives 6 and id 33 gives
// 3. The items are not in flag order, so the id's offset alone is not the flag. No item stands for
// flag 0. An id outside 31 to 41 gives -1, which must be tested before it is used as an index.
int AppSettingsPopup::SpeedDialBitOf(int connectionId) {
    if (connectionId < kFirstDialItem || connectionId > kLastDialItem) {
        return -1;
    }
    return kDialItemBits[connectionId - kFirstDialItem];
}

// Declares the elements first and sets slider ranges and combo box texts afterwards, because both
// look the finished elements up by id. Nothing is read from the link here; the values come in
// OnLoaded, and the language list is filled by its own loaded event.
AppSettingsPopup::AppSettingsPopup(QObject* parent) : PageBase(QStringLiteral("AppSettingsPopup"), parent) {
    for (const AppSettingsConnection& row : kConnections) {
        const QString name = QString::fromLatin1(row.name);
        const int id = row.id;
        // Captures the id by value: the lambda may run after this pass of the loop has ended, and
        // HookElement needs the id of its own row.
        const auto hook = [this, id](auto& element) { HookElement(id, element); };
        switch (row.kind) {
            case SettingsKind::Container:
                Declare<markup::ContainerState>(id, name);
                break;
            case SettingsKind::Button:
                Declare<markup::ButtonState>(id, name, hook)->setContent(TextOf(row.name));
                break;
            case SettingsKind::Flyout:
                Declare<markup::FlyoutState>(id, name, hook);
                break;
            case SettingsKind::CheckBox:
                Declare<markup::CheckBoxState>(id, name, hook)->setContent(TextOf(row.name));
                break;
            case SettingsKind::ComboBox:
                Declare<markup::ComboBoxState>(id, name, hook);
                break;
            case SettingsKind::MenuItem: {
                auto* item = Declare<markup::MenuItemState>(id, name, hook);
                item->setCheckable(true);
                item->setText(TextOf(row.name));
                break;
            }
            case SettingsKind::Slider:
                Declare<markup::SliderState>(id, name, hook);
                break;
            case SettingsKind::Text:
                Declare<markup::TextState>(id, name)->setText(TextOf(row.name));
                break;
            case SettingsKind::ToggleSwitch:
                Declare<markup::ToggleSwitchState>(id, name, hook);
                break;
            // An entry is no element of its own. Its text goes into the owning combo box in
            // FillComboItems, or in OnLanguageListLoaded for the languages.
            case SettingsKind::Item:
                break;
        }
    }
    for (const SliderRange& range : kSliderRanges) {
        auto* slider = Named<markup::SliderState>(range.id);
        slider->setMinimum(range.minimum);
        slider->setMaximum(range.maximum);
        slider->setStepFrequency(range.step);
    }
    HoverHapticsToggle()->setContents(markup::Text("On_Cpp"), markup::Text("Off_Cpp"));
    FillComboItems();
}

// Collects the texts for each combo box in one pass over the table, then sets each list once. The
// map's key is the combo box's connection id, so every id named by an Item row must belong to a
// ComboBox row.
void AppSettingsPopup::FillComboItems() {
    std::map<int, QStringList> items;
    for (const AppSettingsConnection& row : kConnections) {
        // The language list is left out because its entries depend on which string tables
        // hasStrings reports; OnLanguageListLoaded fills it.
        if (row.kind == SettingsKind::Item && row.combo != kLanguage) {
            items[row.combo].append(TextOf(row.name));
        }
    }
    for (auto& [combo, texts] : items) {
        Named<markup::ComboBoxState>(combo)->setItems(texts);
    }
}

// Finds the element's type by cast and then its action by id. An id that has no case gets no
// handler, so a new button or check box must be added here as well as in the table; sliders and
// combo boxes are hooked in any case and sorted out by id when they change.
void AppSettingsPopup::HookElement(int id, QObject& element) {
    using markup::HandlerKind;
    if (auto* button = qobject_cast<markup::ButtonState*>(&element)) {
        const auto hide = [this](int flyout) { Named<markup::FlyoutState>(flyout)->setIsOpen(false); };
        const auto open = [this](int flyout) { Named<markup::FlyoutState>(flyout)->userOpen(); };
        // Takes the link's function as a member pointer, so the three reset actions share the
        // tests for a missing link and an unset function. Both are looked up at the click, not
        // when the handler is hooked.
        const auto call = [this](std::function<void()> AppSettingsLink::*member) {
            if (link_ && link_.get()->*member) {
                (link_.get()->*member)();
            }
        };
        std::function<void()> click;
        switch (id) {
            case 11:
                click = [open] { open(kResetBrushesFlyout); };
                break;
            case 12:
                click = [open] { open(kResetColorWellsFlyout); };
                break;
            case 13:
                click = [open] { open(kResetSwatchesFlyout); };
                break;
            case 15:
                click = [hide] { hide(kResetBrushesFlyout); };
                break;
            case 16:
                // Runs the reset before closing the flyout. With no link function set, the click
                // just closes it. The two other confirm buttons work the same way.
                click = [hide, call] {
                    call(&AppSettingsLink::restoreDefaultBrushPresets);
                    hide(kResetBrushesFlyout);
                };
                break;
            case 18:
                click = [hide] { hide(kResetColorWellsFlyout); };
                break;
            case 19:
                click = [hide, call] {
                    call(&AppSettingsLink::restoreDefaultColorWells);
                    hide(kResetColorWellsFlyout);
                };
                break;
            case 21:
                click = [hide] { hide(kResetSwatchesFlyout); };
                break;
            case 22:
                click = [hide, call] {
                    call(&AppSettingsLink::resetColorSwatches);
                    hide(kResetSwatchesFlyout);
                };
                break;
            case kSpeedDialButton:
                click = [open] { open(kSpeedDialMenu); };
                break;
            case kDarkPreset:
                // The arguments are canvas grey, controls grey and accent hue. The accent's
                // saturation and lightness are not part of a preset and stay as they were.
                click = [this] { ApplyPreset(0.27f, 0.09f, 0.58f); };
                break;
            case kLightPreset:
                click = [this] { ApplyPreset(0.7f, 0.5f, 0.63f); };
                break;
            default:
                // Leaves before the Hook call below, so an empty function is never hooked to a
                // button.
                return;
        }
        Hook(*button, &markup::ButtonState::click, HandlerKind::Action, click);
        return;
    }
    if (auto* flyout = qobject_cast<markup::FlyoutState*>(&element)) {
        // Only the speed dial's menu has ticks to refresh as it opens; the three reset flyouts
        // need no handler.
        if (id == kSpeedDialMenu) {
            Hook(*flyout, &markup::FlyoutState::opening, HandlerKind::Action,
                 [this] { OnSpeedDialMenuOpened(); });
        }
        return;
    }
    if (auto* item = qobject_cast<markup::MenuItemState*>(&element)) {
        Hook(*item, &markup::MenuItemState::click, HandlerKind::Action,
             [this, id] { OnSpeedDialItemClicked(id); });
        return;
    }
    if (auto* box = qobject_cast<markup::CheckBoxState*>(&element)) {
        switch (id) {
            case kDialFullScreen:
                HookFlag(*box, SettingFlag::DialFullScreen, false, false);
                break;
            case kSingleFingerPanning:
                HookFlag(*box, SettingFlag::SingleFingerPanning, false, false);
                break;
            case kHideWhilePainting:
                // The box asks to hide the cursor while the setting says it is visible, hence
                // inverted: ticking it stores false. ShowFlags has to turn the same two settings
                // round when it fills the boxes.
                HookFlag(*box, SettingFlag::BrushCursorVisibleWhilePainting, true, false);
                break;
            case kHideForIntegratedStylus:
                HookFlag(*box, SettingFlag::BrushCursorVisibleForIntegratedStylus, true, false);
                break;
            case kBrushCursor:
                HookFlag(*box, SettingFlag::BrushCursorVisible, false, true);
                break;
            case kRightClickEyeDropper:
                HookFlag(*box, SettingFlag::RightClickEyeDropper, false, false);
                break;
            case kRGBZeroToTwoFiftyFive:
                HookFlag(*box, SettingFlag::RGBZeroToTwoFiftyFive, false, false);
                break;
            case kStrokeProximityHidesUi:
                HookFlag(*box, SettingFlag::StrokeProximityHidesUi, false, true);
                break;
            case kDisplayToolTips:
                HookFlag(*box, SettingFlag::DisplayToolTips, false, false);
                break;
            default:
                break;
        }
        return;
    }
    if (auto* slider = qobject_cast<markup::SliderState*>(&element)) {
        HookSlider(id, *slider);
        return;
    }
    if (auto* toggle = qobject_cast<markup::ToggleSwitchState*>(&element)) {
        // No id is tested, since the table has a single toggle switch. Besides storing the flag,
        // it enables the strength slider only while hover haptics are on.
        Hook(*toggle, &markup::ToggleSwitchState::toggled, HandlerKind::Value, [this](bool on) {
            SetFlag(SettingFlag::HoverHapticsEnabled, on);
            HoverHapticsSlider()->setEnabled(on);
        });
        return;
    }
    if (auto* combo = qobject_cast<markup::ComboBoxState*>(&element)) {
        HookCombo(id, *combo);
    }
}

// The flags are copied into the lambda, which outlives this call. With inverted set, a tick stores
// false and a cleared box true; redraw is for settings whose effect shows on the canvas, and it
// comes after the store so that the new value is drawn.
void AppSettingsPopup::HookFlag(markup::CheckBoxState& box, SettingFlag flag, bool inverted, bool redraw) {
    Hook(box, &markup::CheckBoxState::toggled, markup::HandlerKind::Value,
         [this, flag, inverted, redraw](bool on) {
             SetFlag(flag, inverted ? !on : on);
             if (redraw) {
                 Redraw();
             }
         });
}

void AppSettingsPopup::HookSlider(int id, markup::SliderState& slider) {
    Hook(slider, &markup::SliderState::valueChanged, markup::HandlerKind::Value,
         [this, id](double, double value) { OnSliderValue(id, value); });
    // These three sliders play a preview on every change, so they also need an end to it; the
    // other sliders only store.
    if (id == kHoverHaptics || id == kCanvasHaptics || id == kControlsHaptics) {
        // The wrapper knows no pointer of its own: a drag's end stops the preview
        // on the pointer the last entry recorded.
        Hook(slider, &markup::SliderState::manipulationCompleted, markup::HandlerKind::Action,
             [this] { OnHapticsSliderPointerExited(); });
    }
}

void AppSettingsPopup::HookCombo(int id, markup::ComboBoxState& combo) {
    // The language is handed over when the drop-down closes, not at each selection, because
    // changeLanguage also tells the user to restart. Stepping through the open list therefore
    // changes nothing yet. This box gets no selectionChanged handler, so OnComboSelection has no
    // case for it.
    if (id == kLanguage) {
        Hook(combo, &markup::ComboBoxState::loaded, markup::HandlerKind::Action,
             [this] { OnLanguageListLoaded(); });
        Hook(combo, &markup::ComboBoxState::dropDownClosed, markup::HandlerKind::Action,
             [this] { ChangeDisplayLanguage(); });
        return;
    }
    Hook(combo, &markup::ComboBoxState::selectionChanged, markup::HandlerKind::Value,
         [this, id](int index) { OnComboSelection(id, index); });
}

// Does nothing without a link or with the function unset, so the popup also works over a partly
// filled link. SetNumber and Redraw follow the same rule.
void AppSettingsPopup::SetFlag(SettingFlag flag, bool on) const {
    if (link_ && link_->setFlag) {
        link_->setFlag(flag, on);
    }
}

void AppSettingsPopup::SetNumber(SettingNumber number, float value) const {
    if (link_ && link_->setNumber) {
        link_->setNumber(number, value);
    }
}

void AppSettingsPopup::Redraw() const {
    if (link_ && link_->requestRedraw) {
        link_->requestRedraw();
    }
}

// Each case updates the popup's copy where there is one, then calls the setter, and asks for the
// redraw last so that the canvas is drawn with the new value. The haptics strengths and the
// gesture wells change nothing on the canvas and ask for none.
void AppSettingsPopup::OnSliderValue(int id, double value) {
    const auto v = static_cast<float>(value);
    switch (id) {
        case kScaleWell:
            SetNumber(SettingNumber::ScaleGestureGravityWellStrength, Clamp01(value));
            return;
        case kRotationWell:
            SetNumber(SettingNumber::RotationGestureGravityWellStrength, Clamp01(value));
            return;
        case kCanvasBackground:
            // All three channels take the slider's value. A loaded background that was not grey
            // becomes grey at the first move: {0.2, 0.3, 0.4} moved to 0.25 is stored as {0.25,
            // 0.25, 0.25}.
            canvas_ = {v, v, v};
            if (link_ && link_->setCanvasBackgroundGrey) {
                link_->setCanvasBackgroundGrey(v);
            }
            Redraw();
            return;
        case kControlsColor:
            controls_ = {v, v, v};
            if (link_ && link_->setControlsOverlayGrey) {
                link_->setControlsOverlayGrey(v);
            }
            Redraw();
            return;
        case kAccentHue:
            // Only the hue comes from the slider. The saturation and lightness read in OnLoaded
            // stay in accent_ and are sent along, because setAccent takes the whole colour.
            accent_[0] = v;
            if (link_ && link_->setAccent) {
                link_->setAccent(accent_);
            }
            Redraw();
            return;
        case kTouchButtonSize:
            SetNumber(SettingNumber::TouchButtonSize, v);
            Redraw();
            return;
        case kHoverHaptics:
        case kCanvasHaptics:
        case kControlsHaptics:
            SetNumber(id == kHoverHaptics    ? SettingNumber::HoverHapticsStrength
                      : id == kCanvasHaptics ? SettingNumber::CanvasHapticsStrength
                                             : SettingNumber::ControlsHapticsStrength,
                      v);
            // Uses the same pointer that OnHapticsSliderPointerExited hands to stopHaptics, so
            // that the stop reaches the preview started here.
            if (link_ && link_->previewHaptics) {
                link_->previewHaptics(hoverPointer_, Clamp01(value));
            }
            return;
        default:
            return;
    }
}

// Turns a chosen entry into the number the program keeps. The palette, snapping and filter lists
// store nothing for an index outside the list, such as the -1 of no selection; the haptics type
// list stores 0 in that case.
void AppSettingsPopup::OnComboSelection(int id, int index) {
    switch (id) {
        case kPalettePosition:
            if (int edge = 0; ValueOf(kPaletteEdges, index, edge)) {
                SetNumber(SettingNumber::IconPaletteDockEdge, static_cast<float>(edge));
            }
            return;
        case kRotationSnapping:
            if (float angle = 0.0f; ValueOf(kSnappingAngles, index, angle)) {
                SetNumber(SettingNumber::CanvasRotationSnappingAngle, angle);
            }
            return;
        case kInterpolationFilter:
            if (int filter = 0; ValueOf(kDisplayFilters, index, filter)) {
                SetNumber(SettingNumber::DisplayInterpolationFilter, static_cast<float>(filter));
            }
            return;
        case kHapticsType: {
            // No selection is the first entry's value.
            int type = 0;
            ValueOf(kHapticsTypes, index, type);
            SetNumber(SettingNumber::HapticsActiveType, static_cast<float>(type));
            return;
        }
        case kSpeechMode:
            // Entry 0 hands over (true, false, 0), entry 1 (false, true, 1) and entry 2 (false,
            // false, -1). Without this test an index of -1 would be taken for entry 2 by the
            // conditions below.
            if (index < 0 || index > 2) {
                return;
            }
            if (link_ && link_->setSpeech) {
                // Entry 2 keeps recognition as it is.
                link_->setSpeech(index == 0, index == 1, index == 0 ? 0 : index == 1 ? 1 : -1);
            }
            Redraw();
            return;
        case kTouchMode:
            // The index is tested first because index == 0 alone would read "no selection" as
            // touch that does not paint, and would store that.
            if (index < 0 || index > 1) {
                return;
            }
            if (link_ && link_->setTouchCanPaint) {
                link_->setTouchCanPaint(index == 0);
            }
            Redraw();
            // Panning with one finger can only be chosen while touch does not paint. ShowFlags
            // sets the same state at loading, when this handler does not run.
            SingleFingerPanningCheckBox()->setEnabled(index == 1);
            return;
        default:
            return;
    }
}

// Sets the copies first and then the sliders, whose handlers write the same numbers again and call
// the link. Hence this must not run under a Filling guard: the sliders would move, but the program
// would not get the preset. Each slider that changes asks for its own redraw.
void AppSettingsPopup::ApplyPreset(float canvas, float controls, float hue) {
    canvas_ = {canvas, canvas, canvas};
    controls_ = {controls, controls, controls};
    accent_[0] = hue;
    // The engine changes only through the sliders' own handlers: a slider
    // already at the preset raises nothing.
    CanvasBackgroundSlider()->setValue(canvas);
    ControlsColorSlider()->setValue(controls);
    AccentHueSlider()->setValue(hue);
}

// Goes through the table instead of naming the flyouts, so a flyout row added later is closed as
// well and does not stay open after its popup is gone.
void AppSettingsPopup::OnUnloaded() {
    for (const AppSettingsConnection& row : kConnections) {
        if (row.kind == SettingsKind::Flyout) {
            Named<markup::FlyoutState>(row.id)->setIsOpen(false);
        }
    }
}

// Fills the popup from one reading, so all the controls it sets show the same moment. The value
// handlers are silent meanwhile; anything they would do besides storing, such as enabling the
// hover strength slider, has to be done here by hand. Without a link the defaults of
// AppSettingsValues are shown.
void AppSettingsPopup::OnLoaded() {
    const AppSettingsValues v = link_ && link_->read ? link_->read() : AppSettingsValues{};
    TouchButtonSizeSlider()->setValue(v.touchButtonSize);
    // Must be filled before the dial menu is used: OnSpeedDialItemClicked changes one flag of this
    // copy and sends all of them back.
    speedDial_ = v.speedDial;
    SettingsBorder()->setSize(SettingsBorder()->width(), v.windowHeight);
    SettingsPanel()->setMinHeight(v.windowHeight);
    // A stored type outside 0 to 3 shows the first entry; this alone stores nothing.
    HapticsTypeComboBox()->setSelectedIndex(EntryOf(kHapticsTypes, static_cast<int>(v.hapticsType), 0));
    ControlsHapticsSlider()->setValue(v.controlsHaptics);
    CanvasHapticsSlider()->setValue(v.canvasHaptics);
    HoverHapticsSlider()->setValue(v.hoverHaptics);
    HoverHapticsToggle()->setIsOn(v.hoverHapticsEnabled);
    // The toggle's handler does this when the user switches it, but not during loading, so the
    // slider's state is set here too.
    HoverHapticsSlider()->setEnabled(v.hoverHapticsEnabled);
    // No pen haptics on this platform: the rows are hidden, not shown dead.
    Named<markup::ContainerState>(kHapticsPanel)->setVisible(v.hapticsSupported);
    // Without stylus painting the list keeps what it showed.
    if (v.stylusCanPaint) {
        TouchModeComboBox()->setSelectedIndex(v.touchCanPaint ? 0 : 1);
    }
    // Disabled speech wins over the battery flag: with both set, entry 0 is shown. Entry 2 means
    // neither is set. This mirrors what OnComboSelection hands to setSpeech.
    SpeechModeComboBox()->setSelectedIndex(v.disableSpeech ? 0 : v.preserveBattery ? 1 : 2);
    ShowFlags(v);
    SettingsSectionA()->setVisible(true);
    SettingsSectionB()->setVisible(true);
    ShowLists(v);
    // The whole colour is kept although the slider shows only its first channel. Merely opening
    // the popup therefore leaves a coloured background or overlay as it is.
    canvas_ = v.canvasBackground;
    CanvasBackgroundSlider()->setValue(canvas_[0]);
    controls_ = v.controlsOverlay;
    ControlsColorSlider()->setValue(controls_[0]);
    // All three parts must be kept here: a later move of the hue slider sends back the saturation
    // and lightness from this copy.
    accent_ = v.accent;
    AccentHueSlider()->setValue(accent_[0]);
    TouchButtonSizeSlider()->setValue(v.touchButtonSize);
}

// Sets the boxes without storing anything. The two that hide the cursor show the opposite of their
// setting, matching the inverted flag given to HookFlag.
void AppSettingsPopup::ShowFlags(const AppSettingsValues& v) {
    BrushCursorCheckBox()->setIsChecked(v.brushCursorVisible);
    DisplayToolTipsCheckBox()->setIsChecked(v.displayToolTips);
    StrokeProximityHidesUiCheckBox()->setIsChecked(v.strokeProximityHidesUi);
    RGBZeroToTwoFiftyFiveCheckBox()->setIsChecked(v.rgbZeroToTwoFiftyFive);
    RightClickEyeDropperCheckBox()->setIsChecked(v.rightClickEyeDropper);
    DialFullScreenCheckBox()->setIsChecked(v.dialFullScreen);
    HideCursorForIntegratedStylusCheckBox()->setIsChecked(!v.brushCursorVisibleForIntegratedStylus);
    HideCursorWhilePaintingCheckBox()->setIsChecked(!v.brushCursorVisibleWhilePainting);
    // Stricter than the touch list's handler: the box is also disabled when the stylus does not
    // paint, the case in which OnLoaded leaves the touch list alone.
    SingleFingerPanningCheckBox()->setEnabled(!v.touchCanPaint && v.stylusCanPaint);
    SingleFingerPanningCheckBox()->setIsChecked(v.singleFingerPanning);
}

// Turns stored numbers back into entries. An unknown filter falls back to the first entry, but an
// unknown palette edge leaves that list untouched: -1 is not in kPaletteEdges, so no edge is
// claimed, while edge 1 selects entry 3.
void AppSettingsPopup::ShowLists(const AppSettingsValues& v) {
    InterpolationFilterComboBox()->setSelectedIndex(
        EntryOf(kDisplayFilters, static_cast<int>(v.displayFilter), 0));
    // Any stored angle gets an entry: 15 or less shows 15, 90 or more shows 90, and anything
    // between, such as 30, shows 45. The stored angle itself stays until the user chooses.
    const int snapping = v.snappingAngle <= 15.0f ? 0 : v.snappingAngle >= 90.0f ? 2 : 1;
    RotationSnappingComboBox()->setSelectedIndex(snapping);
    RotationWellSlider()->setValue(v.rotationWell);
    ScaleWellSlider()->setValue(v.scaleWell);
    // The edge the palette is docked at, where the program can tell.
    if (const int entry = EntryOf(kPaletteEdges, static_cast<int>(v.paletteEdge), -1); entry >= 0) {
        PalettePositionComboBox()->setSelectedIndex(entry);
    }
}

// Sets the ticks anew at each opening from the popup's copy. A flag beyond the end of the copy
// counts as off, so before any loading all the items are clear.
void AppSettingsPopup::OnSpeedDialMenuOpened() {
    for (int id = kFirstDialItem; id <= kLastDialItem; ++id) {
        // The loop stays within 31 to 41, so SpeedDialBitOf never gives -1 here and the cast to an
        // unsigned index holds.
        const auto bit = static_cast<std::size_t>(SpeedDialBitOf(id));
        Named<markup::MenuItemState>(id)->setIsChecked(bit < speedDial_.size() && speedDial_[bit]);
    }
}

void AppSettingsPopup::OnSpeedDialItemClicked(int connectionId) {
    const int bit = SpeedDialBitOf(connectionId);
    // A copy too short for the bit (before any showing) changes nothing.
    if (bit < 0 || static_cast<std::size_t>(bit) >= speedDial_.size()) {
        return;
    }
    // Takes the item's tick as the new flag. Id 35, for example, sets flag 4 and leaves the rest,
    // including flag 0, which has no item, as they were read.
    speedDial_[static_cast<std::size_t>(bit)] = Named<markup::MenuItemState>(connectionId)->isChecked();
    if (link_ && link_->setSpeedDial) {
        link_->setSpeedDial(speedDial_);
    }
}

// Builds the list from the languages that have texts and remembers in languageRows_ which table
// entry each row stands for. If only English and German have them, the rows are {0, 3, 5}: a
// stored index of 5 selects row 2. A stored language that is not offered shows row 0.
void AppSettingsPopup::OnLanguageListLoaded() {
    // Cleared first because the list may load more than once; rows left from before would no
    // longer match the new texts.
    languageRows_.clear();
    QStringList texts;
    for (const AppSettingsConnection& row : kConnections) {
        if (row.kind != SettingsKind::Item || row.combo != kLanguage) {
            continue;
        }
        // The table's entry numbers index the tags directly, so the language rows and
        // kDisplayLanguageTags must keep the same order.
        const char* tag = kDisplayLanguageTags[row.entry];
        // Only the languages the package has texts for (and the desktop's own).
        if (row.entry == 0 || (link_ && link_->hasStrings && link_->hasStrings(QString::fromLatin1(tag)))) {
            languageRows_.push_back(row.entry);
            texts.append(TextOf(row.name));
        }
    }
    LanguageComboBox()->setItems(texts);
    // Reads the settings again, because this runs on the list's own loaded event and OnLoaded
    // keeps no copy of the language index.
    const int stored = link_ && link_->read ? link_->read().languageIndex : 0;
    const auto found = std::find(languageRows_.begin(), languageRows_.end(), stored);
    LanguageComboBox()->setSelectedIndex(
        found == languageRows_.end() ? 0 : static_cast<int>(found - languageRows_.begin()));
}

// Checks the selection against the rows actually offered. No selection, or a drop-down closed
// before the list was filled, ends here without a call.
void AppSettingsPopup::ChangeDisplayLanguage() {
    const int selected = LanguageComboBox()->selectedIndex();
    if (selected < 0 || selected >= static_cast<int>(languageRows_.size()) || !link_ ||
        !link_->changeLanguage) {
        return;
    }
    // The row shown is not the stored index: with rows {0, 3, 5}, row 1 stands for entry 3. Both
    // the index and the tag handed over come from the entry.
    const int entry = languageRows_[static_cast<std::size_t>(selected)];
    // Entry 0 follows the desktop: no language of our own is kept.
    link_->changeLanguage(entry, QString::fromLatin1(kDisplayLanguageTags[entry]));
}

// Stops the preview on the recorded pointer and stores nothing; the strength was already stored at
// each change of the slider.
void AppSettingsPopup::OnHapticsSliderPointerExited() {
    if (link_ && link_->stopHaptics) {
        link_->stopHaptics(hoverPointer_);
    }
}

}  // namespace tamborelle::pages
