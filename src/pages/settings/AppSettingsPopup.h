// The application settings popup: the program-wide preferences that belong
// to no tool (touch and pen, the brush cursor, tool tips, colour readouts, the
// interface colours and touch-button size, gravity wells and rotation
// snapping, the display filter, speech, pen haptics, the dial, the palette's
// edge, the dial's brush parameters, the language) and three resets. Every
// change takes effect at once; opening the popup only shows the values (its
// fill runs with the value handlers held back, so nothing is written).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/AppSettingsLink.h"

namespace tamborelle::pages {

// One row of the popup's connection table: ids 2 to 116. An entry of a combo
// box (Item) is no element of its own: it is the entry of index `entry` of
// the combo box of id `combo`.
struct AppSettingsConnection {
    // Says which state type an element has, and so which type its accessor below must ask for:
    // Container goes with ContainerState, Slider with SliderState, and so on down the list. Item
    // is the exception, as an entry is reached through its combo box and has no state type of its
    // own.
    enum class Kind {
        Container,
        Button,
        Flyout,
        CheckBox,
        ComboBox,
        Item,
        MenuItem,
        Slider,
        Text,
        ToggleSwitch
    };
    // The same number is used by the accessors, the hooks and the handlers, so it has to be unique
    // and stay fixed. Renumbering a row means changing the matching Named call and any handler
    // that chooses by id.
    int id;
    // A bare pointer that owns nothing, so the text has to outlive the row; a string literal does.
    const char* name;
    Kind kind;
    // Has a meaning for Item rows, where it must be the id of a combo box: 23, 67, 83, 89, 93, 104
    // or 111, the ids whose accessors below return a ComboBoxState.
    int combo;
    int entry;
};

// The ten display languages in list order (index 0: the desktop's own); the
// index is what the preferences keep.
inline constexpr const char* kDisplayLanguageTags[] = {"",   "ar", "zh-Hans", "en-US", "fr",
                                                       "de", "it", "ko",      "ru",    "es"};

// Holds the popup's elements by connection id and joins them to the settings behind the link.
// Values travel two ways: ShowFlags and ShowLists put stored values on the elements, while the
// hooks carry a user's change to a handler, which can write it with SetFlag or SetNumber. Captions
// are CONSTANT properties, so a QML binding reads them once and a language change does not refresh
// them. Element properties notify through elementsChanged, a signal inherited from the base, so
// bindings read them again when it is emitted.
class AppSettingsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    // The captions of the sliders, lists and headings (texts "Settings<name>_Cpp").
    Q_PROPERTY(QString AccentHueCaption READ AccentHueCaption CONSTANT)
    Q_PROPERTY(QString CanvasBackgroundCaption READ CanvasBackgroundCaption CONSTANT)
    Q_PROPERTY(QString CanvasHapticsCaption READ CanvasHapticsCaption CONSTANT)
    Q_PROPERTY(QString ColorsCaption READ ColorsCaption CONSTANT)
    Q_PROPERTY(QString ControlsColorCaption READ ControlsColorCaption CONSTANT)
    Q_PROPERTY(QString ControlsHapticsCaption READ ControlsHapticsCaption CONSTANT)
    Q_PROPERTY(QString DisplayFilterCaption READ DisplayFilterCaption CONSTANT)
    Q_PROPERTY(QString GesturesCaption READ GesturesCaption CONSTANT)
    Q_PROPERTY(QString HapticsTypeCaption READ HapticsTypeCaption CONSTANT)
    Q_PROPERTY(QString HoverHapticsCaption READ HoverHapticsCaption CONSTANT)
    Q_PROPERTY(QString LanguageCaption READ LanguageCaption CONSTANT)
    Q_PROPERTY(QString PalettePositionCaption READ PalettePositionCaption CONSTANT)
    Q_PROPERTY(QString ResetBrushesQuestionCaption READ ResetBrushesQuestionCaption CONSTANT)
    Q_PROPERTY(QString ResetColorWellsQuestionCaption READ ResetColorWellsQuestionCaption CONSTANT)
    Q_PROPERTY(QString ResetSwatchesQuestionCaption READ ResetSwatchesQuestionCaption CONSTANT)
    Q_PROPERTY(QString ResetsCaption READ ResetsCaption CONSTANT)
    Q_PROPERTY(QString RotationSnappingCaption READ RotationSnappingCaption CONSTANT)
    Q_PROPERTY(QString RotationWellCaption READ RotationWellCaption CONSTANT)
    Q_PROPERTY(QString ScaleWellCaption READ ScaleWellCaption CONSTANT)
    Q_PROPERTY(QString SpeechCaption READ SpeechCaption CONSTANT)
    Q_PROPERTY(QString TitleCaption READ TitleCaption CONSTANT)
    Q_PROPERTY(QString TouchButtonSizeCaption READ TouchButtonSizeCaption CONSTANT)
    Q_PROPERTY(QString TouchModeCaption READ TouchModeCaption CONSTANT)
    Q_PROPERTY(tamborelle::markup::ContainerState* SettingsBorder READ SettingsBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SettingsPanel READ SettingsPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* SettingsSectionA READ SettingsSectionA NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* SettingsSectionB READ SettingsSectionB NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ResetPanel READ ResetPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* DialPanel READ DialPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PalettePanel READ PalettePanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* LanguagePanel READ LanguagePanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* HapticsPanel READ HapticsPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ResetBrushesButton READ ResetBrushesButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetColorWellsButton READ ResetColorWellsButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ResetSwatchesButton READ ResetSwatchesButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::FlyoutState* ResetBrushesFlyout READ ResetBrushesFlyout NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetBrushesCancelButton READ ResetBrushesCancelButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetBrushesConfirmButton READ ResetBrushesConfirmButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* ResetColorWellsFlyout READ ResetColorWellsFlyout NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetColorWellsCancelButton READ ResetColorWellsCancelButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetColorWellsConfirmButton READ ResetColorWellsConfirmButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::FlyoutState* ResetSwatchesFlyout READ ResetSwatchesFlyout NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetSwatchesCancelButton READ ResetSwatchesCancelButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetSwatchesConfirmButton READ ResetSwatchesConfirmButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* PalettePositionComboBox READ PalettePositionComboBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SpeedDialButton READ SpeedDialButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* DialFullScreenCheckBox READ DialFullScreenCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::FlyoutState* SpeedDialMenuFlyout READ SpeedDialMenuFlyout NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* StrokeOpacityDialItem READ StrokeOpacityDialItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* TipOpacityDialItem READ TipOpacityDialItem NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* TipAngleDialItem READ TipAngleDialItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* TipRoundnessDialItem READ TipRoundnessDialItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* FlowDialItem READ FlowDialItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* FeatherDialItem READ FeatherDialItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* PenetrationDialItem READ PenetrationDialItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* SpacingDialItem READ SpacingDialItem NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* ScatteringDialItem READ ScatteringDialItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* BleedDialItem READ BleedDialItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ResaturationDialItem READ ResaturationDialItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ColorsPanel READ ColorsPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* ColorPresetsPanel READ ColorPresetsPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* AccentPanel READ AccentPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* ControlsColorPanel READ ControlsColorPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* CanvasColorPanel READ CanvasColorPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* DarkPresetButton READ DarkPresetButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* LightPresetButton READ LightPresetButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AccentHueSlider READ AccentHueSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* ControlsColorSlider READ ControlsColorSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CanvasBackgroundSlider READ CanvasBackgroundSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* TouchButtonSizeSlider READ TouchButtonSizeSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* TouchButtonPanel READ TouchButtonPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* GesturesPanel READ GesturesPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ScaleWellPanel READ ScaleWellPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* RotationWellPanel READ RotationWellPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SnappingPanel READ SnappingPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* TouchPanel READ TouchPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* CursorPanel READ CursorPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolTipsPanel READ ToolTipsPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* ColorReadoutPanel READ ColorReadoutPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* FilterPanel READ FilterPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SpeechPanel READ SpeechPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* SingleFingerPanningCheckBox READ SingleFingerPanningCheckBox
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ScaleWellSlider READ ScaleWellSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* RotationWellSlider READ RotationWellSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* RotationSnappingComboBox READ RotationSnappingComboBox
                   NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* CursorOptionsPanel READ CursorOptionsPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* StylusPanel READ StylusPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* HideCursorWhilePaintingCheckBox READ
                   HideCursorWhilePaintingCheckBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* HideCursorForIntegratedStylusCheckBox READ
                   HideCursorForIntegratedStylusCheckBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* BrushCursorCheckBox READ BrushCursorCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* InputPanel READ InputPanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* EyeDropperPanel READ EyeDropperPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ProximityPanel READ ProximityPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* RightClickEyeDropperCheckBox READ
                   RightClickEyeDropperCheckBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* RGBZeroToTwoFiftyFiveCheckBox READ
                   RGBZeroToTwoFiftyFiveCheckBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* StrokeProximityHidesUiCheckBox READ
                   StrokeProximityHidesUiCheckBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* DisplayToolTipsCheckBox READ DisplayToolTipsCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* InterpolationFilterComboBox READ InterpolationFilterComboBox
                   NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* SpeechModeComboBox READ SpeechModeComboBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* LanguageComboBox READ LanguageComboBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* TouchModeComboBox READ TouchModeComboBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* HoverHapticsSlider READ HoverHapticsSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* HoverHapticsToggle READ HoverHapticsToggle NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* CanvasHapticsSlider READ CanvasHapticsSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ControlsHapticsSlider READ ControlsHapticsSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* HapticsTypeComboBox READ HapticsTypeComboBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LanguageNoteTextBlock READ LanguageNoteTextBlock NOTIFY
                   elementsChanged)

  public:
    using Kind = AppSettingsConnection::Kind;
    // Static, so the table can be read without a popup. A span only views its rows, so the table
    // behind it must outlive whoever keeps the result.
    static std::span<const AppSettingsConnection> Connections();
    // The speed-dial bit of each dial item, ids 31 to 41.
    static int SpeedDialBitOf(int connectionId);

    // Explicit, so a plain QObject pointer is never turned into a popup by an implicit conversion.
    explicit AppSettingsPopup(QObject* parent = nullptr);
    // Shares ownership of the link, which therefore lives at least as long as the popup holds it.
    // It just replaces the pointer: no element is filled or hooked here, so values already shown
    // do not follow a new link. Passing null leaves the popup without a link again.
    void SetLink(std::shared_ptr<const AppSettingsLink> link) { link_ = std::move(link); }
    // In these getters the key is the getter's name without its "Caption" ending, and Caption
    // makes the text name from it: "AccentHue" gives "SettingsAccentHue_Cpp". A new caption needs
    // three things that agree: the property, the getter and a text under that name. The key is a
    // plain string, so the compiler does not notice a misspelt one.
    QString AccentHueCaption() const { return Caption("AccentHue"); }
    QString CanvasBackgroundCaption() const { return Caption("CanvasBackground"); }
    QString CanvasHapticsCaption() const { return Caption("CanvasHaptics"); }
    QString ColorsCaption() const { return Caption("Colors"); }
    QString ControlsColorCaption() const { return Caption("ControlsColor"); }
    QString ControlsHapticsCaption() const { return Caption("ControlsHaptics"); }
    QString DisplayFilterCaption() const { return Caption("DisplayFilter"); }
    QString GesturesCaption() const { return Caption("Gestures"); }
    QString HapticsTypeCaption() const { return Caption("HapticsType"); }
    QString HoverHapticsCaption() const { return Caption("HoverHaptics"); }
    QString LanguageCaption() const { return Caption("Language"); }
    QString PalettePositionCaption() const { return Caption("PalettePosition"); }
    // The resets for brushes, colour wells and swatches each have a question text like this one
    // beside their flyout and its two buttons, so a further reset needs a caption of its own as
    // well.
    QString ResetBrushesQuestionCaption() const { return Caption("ResetBrushesQuestion"); }
    QString ResetColorWellsQuestionCaption() const { return Caption("ResetColorWellsQuestion"); }
    QString ResetSwatchesQuestionCaption() const { return Caption("ResetSwatchesQuestion"); }
    QString ResetsCaption() const { return Caption("Resets"); }
    QString RotationSnappingCaption() const { return Caption("RotationSnapping"); }
    QString RotationWellCaption() const { return Caption("RotationWell"); }
    QString ScaleWellCaption() const { return Caption("ScaleWell"); }
    QString SpeechCaption() const { return Caption("Speech"); }
    QString TitleCaption() const { return Caption("Title"); }
    QString TouchButtonSizeCaption() const { return Caption("TouchButtonSize"); }
    QString TouchModeCaption() const { return Caption("TouchMode"); }
    // The caption text of a key ("Title": "SettingsTitle_Cpp").
    static QString Caption(const char* key);

    // The number must be the id of this element's row in the connection table, and the type must
    // fit that row's Kind. The compiler checks neither against the table, so a wrong id compiles
    // and fails at run time. The method name is also the READ name of its property above, so the
    // two must be renamed together. Although these accessors are const, they hand out pointers
    // through which the element can be changed.
    markup::ContainerState* SettingsBorder() const { return Named<markup::ContainerState>(2); }
    markup::ContainerState* SettingsPanel() const { return Named<markup::ContainerState>(3); }
    markup::ContainerState* SettingsSectionA() const { return Named<markup::ContainerState>(4); }
    markup::ContainerState* SettingsSectionB() const { return Named<markup::ContainerState>(5); }
    markup::ContainerState* ResetPanel() const { return Named<markup::ContainerState>(6); }
    markup::ContainerState* DialPanel() const { return Named<markup::ContainerState>(7); }
    markup::ContainerState* PalettePanel() const { return Named<markup::ContainerState>(8); }
    markup::ContainerState* LanguagePanel() const { return Named<markup::ContainerState>(9); }
    markup::ContainerState* HapticsPanel() const { return Named<markup::ContainerState>(10); }
    markup::ButtonState* ResetBrushesButton() const { return Named<markup::ButtonState>(11); }
    markup::ButtonState* ResetColorWellsButton() const { return Named<markup::ButtonState>(12); }
    markup::ButtonState* ResetSwatchesButton() const { return Named<markup::ButtonState>(13); }
    // The three resets follow one pattern of consecutive ids, flyout, cancel button, confirm
    // button: 14, 15, 16 for brushes, 17, 18, 19 for colour wells and 20, 21, 22 for swatches. The
    // buttons that belong to the page itself are 11, 12 and 13.
    markup::FlyoutState* ResetBrushesFlyout() const { return Named<markup::FlyoutState>(14); }
    markup::ButtonState* ResetBrushesCancelButton() const { return Named<markup::ButtonState>(15); }
    markup::ButtonState* ResetBrushesConfirmButton() const { return Named<markup::ButtonState>(16); }
    markup::FlyoutState* ResetColorWellsFlyout() const { return Named<markup::FlyoutState>(17); }
    markup::ButtonState* ResetColorWellsCancelButton() const { return Named<markup::ButtonState>(18); }
    markup::ButtonState* ResetColorWellsConfirmButton() const { return Named<markup::ButtonState>(19); }
    markup::FlyoutState* ResetSwatchesFlyout() const { return Named<markup::FlyoutState>(20); }
    markup::ButtonState* ResetSwatchesCancelButton() const { return Named<markup::ButtonState>(21); }
    markup::ButtonState* ResetSwatchesConfirmButton() const { return Named<markup::ButtonState>(22); }
    // The next accessor jumps to 28. Ids 24 to 27 have none because the entries of a combo box
    // take up ids in the table without being elements; the same jump follows the other combo
    // boxes.
    markup::ComboBoxState* PalettePositionComboBox() const { return Named<markup::ComboBoxState>(23); }
    markup::ButtonState* SpeedDialButton() const { return Named<markup::ButtonState>(28); }
    markup::CheckBoxState* DialFullScreenCheckBox() const { return Named<markup::CheckBoxState>(29); }
    markup::FlyoutState* SpeedDialMenuFlyout() const { return Named<markup::FlyoutState>(30); }
    // First of the eleven dial items, ids 31 to 41 without a gap. SpeedDialBitOf and
    // OnSpeedDialItemClicked both work with these ids, so an item added outside the range, or
    // moved within it, has to be carried through to both.
    markup::MenuItemState* StrokeOpacityDialItem() const { return Named<markup::MenuItemState>(31); }
    markup::MenuItemState* TipOpacityDialItem() const { return Named<markup::MenuItemState>(32); }
    markup::MenuItemState* TipAngleDialItem() const { return Named<markup::MenuItemState>(33); }
    markup::MenuItemState* TipRoundnessDialItem() const { return Named<markup::MenuItemState>(34); }
    markup::MenuItemState* FlowDialItem() const { return Named<markup::MenuItemState>(35); }
    markup::MenuItemState* FeatherDialItem() const { return Named<markup::MenuItemState>(36); }
    markup::MenuItemState* PenetrationDialItem() const { return Named<markup::MenuItemState>(37); }
    markup::MenuItemState* SpacingDialItem() const { return Named<markup::MenuItemState>(38); }
    markup::MenuItemState* ScatteringDialItem() const { return Named<markup::MenuItemState>(39); }
    markup::MenuItemState* BleedDialItem() const { return Named<markup::MenuItemState>(40); }
    markup::MenuItemState* ResaturationDialItem() const { return Named<markup::MenuItemState>(41); }
    markup::ContainerState* ColorsPanel() const { return Named<markup::ContainerState>(42); }
    markup::ContainerState* ColorPresetsPanel() const { return Named<markup::ContainerState>(43); }
    markup::ContainerState* AccentPanel() const { return Named<markup::ContainerState>(44); }
    markup::ContainerState* ControlsColorPanel() const { return Named<markup::ContainerState>(45); }
    markup::ContainerState* CanvasColorPanel() const { return Named<markup::ContainerState>(46); }
    markup::ButtonState* DarkPresetButton() const { return Named<markup::ButtonState>(47); }
    markup::ButtonState* LightPresetButton() const { return Named<markup::ButtonState>(48); }
    // The sliders report through one handler, OnSliderValue, which tells them apart by id. The
    // three colour sliders run hue 49, controls 50, canvas 51, the reverse of ApplyPreset's
    // parameters.
    markup::SliderState* AccentHueSlider() const { return Named<markup::SliderState>(49); }
    markup::SliderState* ControlsColorSlider() const { return Named<markup::SliderState>(50); }
    markup::SliderState* CanvasBackgroundSlider() const { return Named<markup::SliderState>(51); }
    markup::SliderState* TouchButtonSizeSlider() const { return Named<markup::SliderState>(52); }
    markup::ContainerState* TouchButtonPanel() const { return Named<markup::ContainerState>(53); }
    markup::ContainerState* GesturesPanel() const { return Named<markup::ContainerState>(54); }
    markup::ContainerState* ScaleWellPanel() const { return Named<markup::ContainerState>(55); }
    markup::ContainerState* RotationWellPanel() const { return Named<markup::ContainerState>(56); }
    markup::ContainerState* SnappingPanel() const { return Named<markup::ContainerState>(57); }
    markup::ContainerState* TouchPanel() const { return Named<markup::ContainerState>(58); }
    markup::ContainerState* CursorPanel() const { return Named<markup::ContainerState>(59); }
    markup::ContainerState* ToolTipsPanel() const { return Named<markup::ContainerState>(60); }
    markup::ContainerState* ColorReadoutPanel() const { return Named<markup::ContainerState>(61); }
    markup::ContainerState* FilterPanel() const { return Named<markup::ContainerState>(62); }
    markup::ContainerState* SpeechPanel() const { return Named<markup::ContainerState>(63); }
    markup::CheckBoxState* SingleFingerPanningCheckBox() const { return Named<markup::CheckBoxState>(64); }
    markup::SliderState* ScaleWellSlider() const { return Named<markup::SliderState>(65); }
    markup::SliderState* RotationWellSlider() const { return Named<markup::SliderState>(66); }
    // Ids 68 to 70 follow as entries, so the next accessor starts at 71.
    markup::ComboBoxState* RotationSnappingComboBox() const { return Named<markup::ComboBoxState>(67); }
    markup::ContainerState* CursorOptionsPanel() const { return Named<markup::ContainerState>(71); }
    markup::ContainerState* StylusPanel() const { return Named<markup::ContainerState>(72); }
    markup::CheckBoxState* HideCursorWhilePaintingCheckBox() const {
        return Named<markup::CheckBoxState>(73);
    }
    markup::CheckBoxState* HideCursorForIntegratedStylusCheckBox() const {
        return Named<markup::CheckBoxState>(74);
    }
    markup::CheckBoxState* BrushCursorCheckBox() const { return Named<markup::CheckBoxState>(75); }
    markup::ContainerState* InputPanel() const { return Named<markup::ContainerState>(76); }
    markup::ContainerState* EyeDropperPanel() const { return Named<markup::ContainerState>(77); }
    markup::ContainerState* ProximityPanel() const { return Named<markup::ContainerState>(78); }
    markup::CheckBoxState* RightClickEyeDropperCheckBox() const { return Named<markup::CheckBoxState>(79); }
    markup::CheckBoxState* RGBZeroToTwoFiftyFiveCheckBox() const { return Named<markup::CheckBoxState>(80); }
    markup::CheckBoxState* StrokeProximityHidesUiCheckBox() const { return Named<markup::CheckBoxState>(81); }
    markup::CheckBoxState* DisplayToolTipsCheckBox() const { return Named<markup::CheckBoxState>(82); }
    // Ids 84 to 88 follow without accessors, and 90 to 92 do so after the speech list.
    markup::ComboBoxState* InterpolationFilterComboBox() const { return Named<markup::ComboBoxState>(83); }
    markup::ComboBoxState* SpeechModeComboBox() const { return Named<markup::ComboBoxState>(89); }
    // Ten ids without accessors follow, 94 to 103, as many as kDisplayLanguageTags has entries.
    // The list itself may show fewer rows, so a selected row has to be translated through
    // LanguageRows before it is used as a language index.
    markup::ComboBoxState* LanguageComboBox() const { return Named<markup::ComboBoxState>(93); }
    markup::ComboBoxState* TouchModeComboBox() const { return Named<markup::ComboBoxState>(104); }
    // One of three haptics sliders, with 109 and 110. The pointer handlers below receive no slider
    // id, so they cannot tell which of the three is meant.
    markup::SliderState* HoverHapticsSlider() const { return Named<markup::SliderState>(107); }
    // The page's one toggle switch. None of the three typed hooks names ToggleSwitchState, whereas
    // HookElement takes a plain QObject.
    markup::ToggleSwitchState* HoverHapticsToggle() const { return Named<markup::ToggleSwitchState>(108); }
    markup::SliderState* CanvasHapticsSlider() const { return Named<markup::SliderState>(109); }
    markup::SliderState* ControlsHapticsSlider() const { return Named<markup::SliderState>(110); }
    markup::ComboBoxState* HapticsTypeComboBox() const { return Named<markup::ComboBoxState>(111); }
    // The last id of the table. It is the one text element with an accessor; the captions are
    // plain strings and have no ids.
    markup::TextState* LanguageNoteTextBlock() const { return Named<markup::TextState>(116); }

    // The language list's entries: the index into kDisplayLanguageTags of each
    // row shown (only languages with string tables, and the desktop's).
    const std::vector<int>& LanguageRows() const { return languageRows_; }
    // Returns a reference to the popup's own vector and makes no copy in spite of the name. The
    // caller sees later changes and must not keep the reference beyond the popup's life; to
    // compare before and after, copy the vector first.
    const std::vector<bool>& SpeedDialCopy() const { return speedDial_; }
    // Gives 0 until a pointer has entered a haptics slider, and after that whatever the enter and
    // exit handlers left in the field.
    std::uint32_t HoverPointerId() const { return hoverPointer_; }

    // The handlers of the page's own (the markup's events reach them).
    void OnSpeedDialMenuOpened();
    // Takes the connection id, not the position of the bit: a click on the flow item arrives as
    // 35. SpeedDialBitOf supplies the matching place in speedDial_.
    void OnSpeedDialItemClicked(int connectionId);
    void OnLanguageListLoaded();
    // Stores the chosen language and shows the restart notice; nothing
    // without a selection.
    void ChangeDisplayLanguage();
    // The latest pointer wins, with no check of the one before: if pointer 3 enters and then
    // pointer 7, the field holds 7 and 3 is forgotten. Nothing else happens here; the id is merely
    // kept for later use.
    void OnHapticsSliderPointerEntered(std::uint32_t pointer) { hoverPointer_ = pointer; }
    // Is given no pointer id, so the value stored on entering is the popup's sole record of which
    // pointer was over the slider. An enter event therefore has to come first for that record to
    // mean anything.
    void OnHapticsSliderPointerExited();

  protected:
    // Protected, so code that merely holds a popup cannot call it from outside; it is reached
    // through the base class. The override keyword makes a changed signature in the base a compile
    // error instead of a silently unused method.
    void OnLoaded() override;
    // Its flyouts close with it: none is left over the canvas.
    void OnUnloaded() override;

  private:
    // Takes a reference, so the caller must already have a real element: a failed lookup has to be
    // dealt with before the call. Container, flyout and toggle elements have no typed hook below,
    // so this general form is the one whose parameter admits them.
    void HookElement(int id, QObject& element);
    // The two bools stand side by side and are matched by position, so swapping them compiles
    // without a word: (true, false) means inverted without a redraw, (false, true) means straight
    // with one. A box hooked as inverted shows the opposite of its stored flag, so a checked box
    // stands for false, and ShowFlags must turn the value round in the same way or the popup opens
    // with the wrong mark.
    void HookFlag(markup::CheckBoxState& box, SettingFlag flag, bool inverted, bool redraw);
    // The id comes along with the state because OnSliderValue serves all the sliders and has
    // nothing else to tell them apart by. The two arguments must name the same element, or one
    // slider's movement is stored as another's setting.
    void HookSlider(int id, markup::SliderState& slider);
    // As with the sliders, id and state must belong together, since OnComboSelection chooses the
    // setting by id alone.
    void HookCombo(int id, markup::ComboBoxState& combo);
    // The index is a row of the list as shown. For most lists that can serve as the entry number,
    // but for the language box, id 93, it counts the rows of languageRows_ and is no index into
    // the tags. A cleared selection is usually reported as -1 in Qt, so the index needs a check
    // before it is used to look anything up.
    void OnComboSelection(int id, int index);
    // The slider speaks in double while SetNumber takes float, so precision is lost on the way. A
    // stored 0.27 read back as float is not equal to the double 0.27, and an exact comparison
    // between the two would report a change where there is none.
    void OnSliderValue(int id, double value);
    // Three floats in a row, canvas, controls, hue, so a mixed-up order is not caught by the
    // compiler. A preset changes the same three values as sliders 51, 50 and 49, so sliders, the
    // three colour fields and stored settings must all end up agreeing.
    void ApplyPreset(float canvas, float controls, float hue);
    // Setting a check box from code can raise the same change event as a click. This therefore
    // belongs inside the stretch where the handlers are held back; outside it, merely showing a
    // value could write it again.
    void ShowFlags(const AppSettingsValues& v);
    // Entries must exist before one can be selected, so the lists have to be filled first. The
    // stored language is an index into the tags and must be searched for in languageRows_: with
    // rows {0, 3, 5}, a stored 5 is shown by selecting row 2. A stored language that has no row
    // has nothing to select.
    void ShowLists(const AppSettingsValues& v);
    // Const, as are SetNumber and Redraw, so it cannot alter speedDial_, the three colours or any
    // other field of the popup. A caller that needs those copies to follow a written setting must
    // update them itself.
    void SetFlag(SettingFlag flag, bool on) const;
    void SetNumber(SettingNumber number, float value) const;
    // Kept apart from the two setters, so several settings can be written first and the redraw
    // asked for once at the end. A setting that shows on the canvas needs this call as well as the
    // write.
    void Redraw() const;
    // Row order matters for the language list: its entries and languageRows_ must be built from
    // the same languages in the same order, or a selection picks a different language from the one
    // shown.
    void FillComboItems();

    // Null until SetLink has been called, so code that can run earlier must test it before use. It
    // points to const, so the popup can call just the link's const members. As a shared owner it
    // keeps the link alive; a link that in turn owned the popup through a shared pointer would
    // keep both from being freed.
    std::shared_ptr<const AppSettingsLink> link_;
    // Empty at first, so its size has to be checked, or the vector filled, before it is indexed by
    // the bit from SpeedDialBitOf. A vector<bool> packs its elements, so no bool& or bool* to one
    // of them can be taken.
    std::vector<bool> speedDial_;
    // Kept as three parts, although ApplyPreset takes the canvas as a single float, so that one
    // number has to be spread over the parts. The starting colour has 0.27 in each of them, which
    // one number can describe in full. It is a starting value until a real one takes its place.
    SettingsColor canvas_{0.27f, 0.27f, 0.27f};
    SettingsColor controls_{0.09f, 0.09f, 0.09f};
    // Its parts are unequal, unlike those of the two colours above, and ApplyPreset passes it as a
    // hue, so the conversion is not the plain spreading that suits a grey. Read as red, green and
    // blue, (1, 0, 0) is pure red, which is hue 0.
    SettingsColor accent_{1.0f, 0.0f, 0.0f};
    // One field for all three haptics sliders, so it can remember a single pointer at a time.
    std::uint32_t hoverPointer_ = 0;
    // Position is the row shown, value is the index into kDisplayLanguageTags, 0 to 9. With {0, 3,
    // 5}, choosing row 2 gives 5, which is "de"; using the row itself would give 2, "zh-Hans". It
    // starts empty, so a row has to be checked against its size before the lookup.
    std::vector<int> languageRows_;
};

}  // namespace tamborelle::pages
