// One parameter of the current brush preset, edited by a slider and a number
// box in step, with the parameter's minimum, jitter and jitter smoothing and
// a few values of its own, the inputs that make it vary during a stroke, and
// its jitter options. The mode names the parameter (BrushParameterMode); the
// brush editor gives each of its controls one mode at every set-up.
//
// Every set by the control's own code is quiet: a user's change writes the
// preset once, through the preset's own update operations, refreshes the
// partner control and sends one notice. The control keeps no copy of the
// preset: it writes the one the link hands it at SetMode.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

#include "brushes/ResponseCurve.h"
#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/brush/BrushControlLink.h"

namespace tamborelle {
// A forward declaration is enough here because this header only names PaintSpec inside a
// shared_ptr. The deleter is stored when the first shared_ptr takes the object, so the control can
// hold, copy and release the preset without the full type. Code that reads or writes the preset's
// members must include the definition itself.
class PaintSpec;
}

namespace tamborelle::pages {

// The parameter a brush control edits; there is no 8.
enum class BrushParameterMode : int {
    // Zero is a real parameter, not an empty state: it is also the value mode_ starts with. Mode()
    // returning 0 therefore does not prove that SetMode has run.
    Diameter = 0,
    Roundness = 1,
    Feather = 2,
    Angle = 3,
    Spacing = 4,
    Scatter = 5,
    Accumulation = 6,
    Flow = 7,
    // The number is written out because the sequence skips one here. Without the explicit 9 this
    // entry would become 8, and Bleed and Resaturation would each slide down by one, so callers
    // that pass plain ints to SetMode would land on the wrong parameter.
    Penetration = 9,
    Bleed = 10,
    Resaturation = 11,
};

// Not final: QML's registration derives from a page type with a default constructor.
class BrushControl : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrushControl)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* RootBorder READ RootBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* OuterPanel READ OuterPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* InnerPanel READ InnerPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ValueGrid READ ValueGrid NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ParameterTitle READ ParameterTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ValueSlider READ ValueSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ValueNumberBox READ ValueNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* OptionsPanel READ OptionsPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* AngleGroup READ AngleGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* StylusGroup READ StylusGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* FingerGroup READ FingerGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* MouseGroup READ MouseGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* BleedGroup READ BleedGroup NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* PaperValue2Group READ PaperValue2Group NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* PaperValue1Group READ PaperValue1Group NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PaperModeGroup READ PaperModeGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* RangeModeGroup READ RangeModeGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SwitchesGrid READ SwitchesGrid NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* VariantGrid READ VariantGrid NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SmoothingGroup READ SmoothingGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* JitterGroup READ JitterGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* TiltScaleGroup READ TiltScaleGroup NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* MinSpacingGroup READ MinSpacingGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* MinimumGroup READ MinimumGroup NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* AngleLabel READ AngleLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* AngleTwistButton READ AngleTwistButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* AngleTiltButton READ AngleTiltButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* AngleDirectionButton READ AngleDirectionButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* AngleFirstButton READ AngleFirstButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* AngleFirstIcon READ AngleFirstIcon NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* AngleDirectionIcon READ AngleDirectionIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* AngleTiltIcon READ AngleTiltIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* AngleTwistIcon READ AngleTwistIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StylusLabel READ StylusLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* StylusSpeedButton READ StylusSpeedButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* StylusSlownessButton READ StylusSlownessButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* StylusOffButton READ StylusOffButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* PressureButton READ PressureButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* TiltButton READ TiltButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TiltIcon READ TiltIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PressureIcon READ PressureIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StylusOffIcon READ StylusOffIcon NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* StylusSlownessIcon READ StylusSlownessIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* StylusSpeedIcon READ StylusSpeedIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FingerLabel READ FingerLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* FingerSpeedButton READ FingerSpeedButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* FingerSlownessButton READ FingerSlownessButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* FingerOffButton READ FingerOffButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FingerOffIcon READ FingerOffIcon NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* FingerSlownessIcon READ FingerSlownessIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FingerSpeedIcon READ FingerSpeedIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MouseLabel READ MouseLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* MouseSpeedButton READ MouseSpeedButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* MouseSlownessButton READ MouseSlownessButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* MouseOffButton READ MouseOffButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MouseOffIcon READ MouseOffIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MouseSlownessIcon READ MouseSlownessIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MouseSpeedIcon READ MouseSpeedIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VariantLabel READ VariantLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* VariantList READ VariantList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperValue2Label READ PaperValue2Label NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* PaperValue2Slider READ PaperValue2Slider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperValue2NumberBox READ PaperValue2NumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperValue1Label READ PaperValue1Label NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* PaperValue1Slider READ PaperValue1Slider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperValue1NumberBox READ PaperValue1NumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperModeLabel READ PaperModeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* PaperModeList READ PaperModeList NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ToggleSwitchState* BothAxesSwitch READ BothAxesSwitch NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* DriftSwitch READ DriftSwitch NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* RangeModeLabel READ RangeModeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* RangeModeList READ RangeModeList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SmoothingLabel READ SmoothingLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* SmoothingSlider READ SmoothingSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* SmoothingNumberBox READ SmoothingNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* JitterLabel READ JitterLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* JitterSlider READ JitterSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* JitterNumberBox READ JitterNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TiltScaleLabel READ TiltScaleLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* TiltScaleSlider READ TiltScaleSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* TiltScaleNumberBox READ TiltScaleNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MinSpacingLabel READ MinSpacingLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* MinSpacingSlider READ MinSpacingSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* MinSpacingNumberBox READ MinSpacingNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MinimumLabel READ MinimumLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* MinimumSlider READ MinimumSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* MinimumNumberBox READ MinimumNumberBox NOTIFY elementsChanged)

  public:
    // Element ids, used as the lookup key in Named. An element added here needs three entries in
    // step: the id, the typed accessor below, and the Q_PROPERTY whose READ names that accessor.
    // The enum is unscoped so that an id converts to int without a cast, as PairElements and
    // OnButton expect. The first id is 2, so an id is not an index into a list that starts at
    // zero.
    enum Connection {
        kRootBorder = 2,
        kOuterPanel = 3,
        kInnerPanel = 4,
        kValueGrid = 5,
        // The parameter's own title, slider and box have ids 6 to 8, apart from the other slider
        // and box pairs, which start at 65. They have no entry in Pair, so they go through their
        // own refreshers and handlers.
        kParameterTitle = 6,
        kValueSlider = 7,
        kValueNumberBox = 8,
        kOptionsPanel = 9,
        kAngleGroup = 10,
        kStylusGroup = 11,
        kFingerGroup = 12,
        kMouseGroup = 13,
        kBleedGroup = 14,
        // PaperValue2 comes before PaperValue1, here (15 and 16) as well as among the elements
        // below (64 to 66, then 67 to 69). The digit in the name does not follow the id order, so
        // take the id by name and not by counting.
        kPaperValue2Group = 15,
        kPaperValue1Group = 16,
        kPaperModeGroup = 17,
        kRangeModeGroup = 18,
        kSwitchesGrid = 19,
        kVariantGrid = 20,
        kSmoothingGroup = 21,
        kJitterGroup = 22,
        kTiltScaleGroup = 23,
        kMinSpacingGroup = 24,
        kMinimumGroup = 25,
        kAngleLabel = 26,
        kAngleTwistButton = 27,
        kAngleTiltButton = 28,
        kAngleDirectionButton = 29,
        kAngleFirstButton = 30,
        // The angle icons run in the reverse order of their buttons. The buttons are twist 27,
        // tilt 28, direction 29 and first 30, while the icons are first 31, direction 32, tilt 33
        // and twist 34. A button and its icon add up to 61, so no fixed offset leads from one to
        // the other: 27 + 4 gives the first icon, not the twist icon.
        kAngleFirstIcon = 31,
        kAngleDirectionIcon = 32,
        kAngleTiltIcon = 33,
        kAngleTwistIcon = 34,
        kStylusLabel = 35,
        kStylusSpeedButton = 36,
        kStylusSlownessButton = 37,
        kStylusOffButton = 38,
        kPressureButton = 39,
        kTiltButton = 40,
        // Mirrored in the same way as the angle row: a stylus button and its icon add up to 81, as
        // with tilt 40 and 41, or speed 36 and 45. Only the innermost two are neighbours.
        kTiltIcon = 41,
        kPressureIcon = 42,
        kStylusOffIcon = 43,
        kStylusSlownessIcon = 44,
        kStylusSpeedIcon = 45,
        kFingerLabel = 46,
        kFingerSpeedButton = 47,
        kFingerSlownessButton = 48,
        kFingerOffButton = 49,
        // The finger buttons and icons add up to 99 (off 49 and 50, speed 47 and 52), and the
        // mouse ones further down add up to 113 (off 56 and 57, speed 54 and 59). The sum differs
        // for each row, so pair them by name.
        kFingerOffIcon = 50,
        kFingerSlownessIcon = 51,
        kFingerSpeedIcon = 52,
        kMouseLabel = 53,
        kMouseSpeedButton = 54,
        kMouseSlownessButton = 55,
        kMouseOffButton = 56,
        kMouseOffIcon = 57,
        kMouseSlownessIcon = 58,
        kMouseSpeedIcon = 59,
        kVariantLabel = 60,
        kVariantList = 61,
        // The ids have gaps: 62 and 63, 72 to 80, and 85 to 88 name nothing in this enum. A loop
        // from the first id to the last would ask for elements that have no accessor here, so any
        // walk over the elements needs an explicit list.
        kPaperValue2Label = 64,
        kPaperValue2Slider = 65,
        kPaperValue2NumberBox = 66,
        kPaperValue1Label = 67,
        kPaperValue1Slider = 68,
        kPaperValue1NumberBox = 69,
        kPaperModeLabel = 70,
        kPaperModeList = 71,
        kBothAxesSwitch = 81,
        kDriftSwitch = 82,
        kRangeModeLabel = 83,
        kRangeModeList = 84,
        // From here on the ids come in threes: label, slider, box. Smoothing is 89, 90, 91 and
        // jitter is 92, 93, 94. The groups that share these names are numbered separately, from 21
        // to 25.
        kSmoothingLabel = 89,
        kSmoothingSlider = 90,
        kSmoothingNumberBox = 91,
        kJitterLabel = 92,
        kJitterSlider = 93,
        kJitterNumberBox = 94,
        kTiltScaleLabel = 95,
        kTiltScaleSlider = 96,
        kTiltScaleNumberBox = 97,
        kMinSpacingLabel = 98,
        kMinSpacingSlider = 99,
        kMinSpacingNumberBox = 100,
        kMinimumLabel = 101,
        kMinimumSlider = 102,
        kMinimumNumberBox = 103,
    };
    // The value pairs besides the parameter's own.
    enum class Pair { Minimum, Jitter, Smoothing, TiltScale, MinSpacing, PaperValue1, PaperValue2 };

    // With its default argument this is also the default constructor that the QML registration
    // needs. It takes no link, so a control made this way gets one through SetLink, which has to
    // come before the SetMode call that asks the link for the preset. The explicit keyword stops a
    // bare QObject pointer from turning into a control.
    explicit BrushControl(QObject* parent = nullptr);
    // The control asks link for the preset and sends its notices through it.
    explicit BrushControl(BrushControlLink link, QObject* parent = nullptr);

    // Takes the link by value and moves it in, so a caller can pass a temporary without an extra
    // copy. Only the member changes: preset_, mode_ and the elements stay as the previous link
    // left them until SetMode is called again.
    void SetLink(BrushControlLink link) { link_ = std::move(link); }

    // Binds the control to the current preset and sets it up for mode (a
    // BrushParameterMode value; any other number shows no parameter).
    void SetMode(int mode);
    // A plain int and not a BrushParameterMode, since SetMode also accepts numbers that name no
    // parameter. Check the value against the enum before casting it.
    int Mode() const { return mode_; }
    // Returns a reference to the member, not a new owner. It is empty until a preset has been
    // bound, and a later SetMode can make the same reference point at another preset. Copy the
    // shared_ptr if the preset has to outlive that.
    const std::shared_ptr<PaintSpec>& Preset() const { return preset_; }

    // This and the refreshers below it can be called from outside to bring one element up to date.
    // They take no value, so what they show has to come from what the control already holds. The
    // set is uneven: the main value and jitter have a slider and a box version, while minimum,
    // smoothing and tilt scale have only the box. A caller outside the class cannot refresh the
    // minimum slider alone.
    void RefreshMainSlider();
    void RefreshSmoothingNumberBox();
    void RefreshMainNumberBox();
    void RefreshMinimumNumberBox();
    void RefreshJitterNumberBox();
    void RefreshJitterSlider();
    void RefreshTiltScaleNumberBox();
    // Of the three combo box lists only this one can be refreshed from outside; the paper mode and
    // variant lists have private refreshers.
    void RefreshRangeModeList();

    // The indicators (input flags and angle options) as last copied from the preset.
    struct Indicators {
        // Every flag starts false, so a control that has not yet copied a preset reports no input.
        // The off buttons have no flag of their own: for the mouse, off can only be read as
        // mouseSpeed and mouseSlowness both being false, and the same goes for finger and stylus.
        bool mouseSpeed = false, mouseSlowness = false, fingerSpeed = false, fingerSlowness = false;
        // There is one tilt flag but two tilt buttons, AngleTiltButton (28) and TiltButton (40),
        // so the flag alone does not tell which of the two rows it belongs to.
        bool stylusSpeed = false, stylusSlowness = false, tilt = false, pressure = false;
        bool twist = false, direction = false, firstVariation = false;
    };
    // Gives a reference to the stored snapshot, so it costs nothing to call but can lag behind the
    // preset: a change made to the preset elsewhere shows up only after the flags are copied
    // again. The reference stays valid as long as the control does.
    const Indicators& IndicatorFlags() const { return indicators_; }

    // The accessors from here on hold no pointers of their own. Each looks its element up by id at
    // the moment of the call, and QML reads them through the properties above. The template type
    // must agree with both the kind of element behind the id and the type of the property. All the
    // properties share one notify signal, so a single emission makes every QML binding to them
    // read again.
    markup::ContainerState* RootBorder() const { return Named<markup::ContainerState>(kRootBorder); }
    markup::ContainerState* OuterPanel() const { return Named<markup::ContainerState>(kOuterPanel); }
    markup::ContainerState* InnerPanel() const { return Named<markup::ContainerState>(kInnerPanel); }
    markup::ContainerState* ValueGrid() const { return Named<markup::ContainerState>(kValueGrid); }
    markup::TextState* ParameterTitle() const { return Named<markup::TextState>(kParameterTitle); }
    markup::SliderState* ValueSlider() const { return Named<markup::SliderState>(kValueSlider); }
    markup::NumberBoxState* ValueNumberBox() const { return Named<markup::NumberBoxState>(kValueNumberBox); }
    markup::ContainerState* OptionsPanel() const { return Named<markup::ContainerState>(kOptionsPanel); }
    markup::ContainerState* AngleGroup() const { return Named<markup::ContainerState>(kAngleGroup); }
    markup::ContainerState* StylusGroup() const { return Named<markup::ContainerState>(kStylusGroup); }
    markup::ContainerState* FingerGroup() const { return Named<markup::ContainerState>(kFingerGroup); }
    markup::ContainerState* MouseGroup() const { return Named<markup::ContainerState>(kMouseGroup); }
    markup::ContainerState* BleedGroup() const { return Named<markup::ContainerState>(kBleedGroup); }
    markup::ContainerState* PaperValue2Group() const {
        return Named<markup::ContainerState>(kPaperValue2Group);
    }
    markup::ContainerState* PaperValue1Group() const {
        return Named<markup::ContainerState>(kPaperValue1Group);
    }
    markup::ContainerState* PaperModeGroup() const { return Named<markup::ContainerState>(kPaperModeGroup); }
    markup::ContainerState* RangeModeGroup() const { return Named<markup::ContainerState>(kRangeModeGroup); }
    markup::ContainerState* SwitchesGrid() const { return Named<markup::ContainerState>(kSwitchesGrid); }
    markup::ContainerState* VariantGrid() const { return Named<markup::ContainerState>(kVariantGrid); }
    markup::ContainerState* SmoothingGroup() const { return Named<markup::ContainerState>(kSmoothingGroup); }
    markup::ContainerState* JitterGroup() const { return Named<markup::ContainerState>(kJitterGroup); }
    markup::ContainerState* TiltScaleGroup() const { return Named<markup::ContainerState>(kTiltScaleGroup); }
    markup::ContainerState* MinSpacingGroup() const {
        return Named<markup::ContainerState>(kMinSpacingGroup);
    }
    markup::ContainerState* MinimumGroup() const { return Named<markup::ContainerState>(kMinimumGroup); }
    markup::TextState* AngleLabel() const { return Named<markup::TextState>(kAngleLabel); }
    markup::ButtonState* AngleTwistButton() const { return Named<markup::ButtonState>(kAngleTwistButton); }
    markup::ButtonState* AngleTiltButton() const { return Named<markup::ButtonState>(kAngleTiltButton); }
    markup::ButtonState* AngleDirectionButton() const {
        return Named<markup::ButtonState>(kAngleDirectionButton);
    }
    markup::ButtonState* AngleFirstButton() const { return Named<markup::ButtonState>(kAngleFirstButton); }
    // The icons are text elements separate from their buttons, so a change to a button's state
    // does not by itself reach its icon; code that marks an input as active has to address both.
    markup::TextState* AngleFirstIcon() const { return Named<markup::TextState>(kAngleFirstIcon); }
    markup::TextState* AngleDirectionIcon() const { return Named<markup::TextState>(kAngleDirectionIcon); }
    markup::TextState* AngleTiltIcon() const { return Named<markup::TextState>(kAngleTiltIcon); }
    markup::TextState* AngleTwistIcon() const { return Named<markup::TextState>(kAngleTwistIcon); }
    markup::TextState* StylusLabel() const { return Named<markup::TextState>(kStylusLabel); }
    markup::ButtonState* StylusSpeedButton() const { return Named<markup::ButtonState>(kStylusSpeedButton); }
    markup::ButtonState* StylusSlownessButton() const {
        return Named<markup::ButtonState>(kStylusSlownessButton);
    }
    markup::ButtonState* StylusOffButton() const { return Named<markup::ButtonState>(kStylusOffButton); }
    markup::ButtonState* PressureButton() const { return Named<markup::ButtonState>(kPressureButton); }
    markup::ButtonState* TiltButton() const { return Named<markup::ButtonState>(kTiltButton); }
    markup::TextState* TiltIcon() const { return Named<markup::TextState>(kTiltIcon); }
    markup::TextState* PressureIcon() const { return Named<markup::TextState>(kPressureIcon); }
    markup::TextState* StylusOffIcon() const { return Named<markup::TextState>(kStylusOffIcon); }
    markup::TextState* StylusSlownessIcon() const { return Named<markup::TextState>(kStylusSlownessIcon); }
    markup::TextState* StylusSpeedIcon() const { return Named<markup::TextState>(kStylusSpeedIcon); }
    markup::TextState* FingerLabel() const { return Named<markup::TextState>(kFingerLabel); }
    markup::ButtonState* FingerSpeedButton() const { return Named<markup::ButtonState>(kFingerSpeedButton); }
    markup::ButtonState* FingerSlownessButton() const {
        return Named<markup::ButtonState>(kFingerSlownessButton);
    }
    markup::ButtonState* FingerOffButton() const { return Named<markup::ButtonState>(kFingerOffButton); }
    markup::TextState* FingerOffIcon() const { return Named<markup::TextState>(kFingerOffIcon); }
    markup::TextState* FingerSlownessIcon() const { return Named<markup::TextState>(kFingerSlownessIcon); }
    markup::TextState* FingerSpeedIcon() const { return Named<markup::TextState>(kFingerSpeedIcon); }
    markup::TextState* MouseLabel() const { return Named<markup::TextState>(kMouseLabel); }
    markup::ButtonState* MouseSpeedButton() const { return Named<markup::ButtonState>(kMouseSpeedButton); }
    markup::ButtonState* MouseSlownessButton() const {
        return Named<markup::ButtonState>(kMouseSlownessButton);
    }
    markup::ButtonState* MouseOffButton() const { return Named<markup::ButtonState>(kMouseOffButton); }
    markup::TextState* MouseOffIcon() const { return Named<markup::TextState>(kMouseOffIcon); }
    markup::TextState* MouseSlownessIcon() const { return Named<markup::TextState>(kMouseSlownessIcon); }
    markup::TextState* MouseSpeedIcon() const { return Named<markup::TextState>(kMouseSpeedIcon); }
    markup::TextState* VariantLabel() const { return Named<markup::TextState>(kVariantLabel); }
    markup::ComboBoxState* VariantList() const { return Named<markup::ComboBoxState>(kVariantList); }
    markup::TextState* PaperValue2Label() const { return Named<markup::TextState>(kPaperValue2Label); }
    markup::SliderState* PaperValue2Slider() const { return Named<markup::SliderState>(kPaperValue2Slider); }
    markup::NumberBoxState* PaperValue2NumberBox() const {
        return Named<markup::NumberBoxState>(kPaperValue2NumberBox);
    }
    markup::TextState* PaperValue1Label() const { return Named<markup::TextState>(kPaperValue1Label); }
    markup::SliderState* PaperValue1Slider() const { return Named<markup::SliderState>(kPaperValue1Slider); }
    markup::NumberBoxState* PaperValue1NumberBox() const {
        return Named<markup::NumberBoxState>(kPaperValue1NumberBox);
    }
    markup::TextState* PaperModeLabel() const { return Named<markup::TextState>(kPaperModeLabel); }
    markup::ComboBoxState* PaperModeList() const { return Named<markup::ComboBoxState>(kPaperModeList); }
    // The switches and combo boxes stand alone: unlike a slider with its number box, they have no
    // partner to keep in step, and each has its own handler with a bool or an index.
    markup::ToggleSwitchState* BothAxesSwitch() const {
        return Named<markup::ToggleSwitchState>(kBothAxesSwitch);
    }
    markup::ToggleSwitchState* DriftSwitch() const { return Named<markup::ToggleSwitchState>(kDriftSwitch); }
    markup::TextState* RangeModeLabel() const { return Named<markup::TextState>(kRangeModeLabel); }
    markup::ComboBoxState* RangeModeList() const { return Named<markup::ComboBoxState>(kRangeModeList); }
    markup::TextState* SmoothingLabel() const { return Named<markup::TextState>(kSmoothingLabel); }
    markup::SliderState* SmoothingSlider() const { return Named<markup::SliderState>(kSmoothingSlider); }
    markup::NumberBoxState* SmoothingNumberBox() const {
        return Named<markup::NumberBoxState>(kSmoothingNumberBox);
    }
    markup::TextState* JitterLabel() const { return Named<markup::TextState>(kJitterLabel); }
    markup::SliderState* JitterSlider() const { return Named<markup::SliderState>(kJitterSlider); }
    markup::NumberBoxState* JitterNumberBox() const {
        return Named<markup::NumberBoxState>(kJitterNumberBox);
    }
    markup::TextState* TiltScaleLabel() const { return Named<markup::TextState>(kTiltScaleLabel); }
    markup::SliderState* TiltScaleSlider() const { return Named<markup::SliderState>(kTiltScaleSlider); }
    markup::NumberBoxState* TiltScaleNumberBox() const {
        return Named<markup::NumberBoxState>(kTiltScaleNumberBox);
    }
    markup::TextState* MinSpacingLabel() const { return Named<markup::TextState>(kMinSpacingLabel); }
    markup::SliderState* MinSpacingSlider() const { return Named<markup::SliderState>(kMinSpacingSlider); }
    markup::NumberBoxState* MinSpacingNumberBox() const {
        return Named<markup::NumberBoxState>(kMinSpacingNumberBox);
    }
    markup::TextState* MinimumLabel() const { return Named<markup::TextState>(kMinimumLabel); }
    markup::SliderState* MinimumSlider() const { return Named<markup::SliderState>(kMinimumSlider); }
    markup::NumberBoxState* MinimumNumberBox() const {
        return Named<markup::NumberBoxState>(kMinimumNumberBox);
    }

  private:
    // Holds Connection ids as ints, not element pointers. Neither field has a default, so a
    // PairElements declared without braces holds indeterminate numbers until both are filled.
    struct PairElements {
        int slider;
        int box;
    };
    // Static because the ids depend only on the pair and not on the control's state. The order of
    // Pair does not follow the ids: Minimum is first but its slider is 102, Jitter is second with
    // 93, and Smoothing is third with 90. The ids therefore cannot be computed from the enum
    // value, and a new Pair entry needs its own ids here.
    static PairElements ElementsOf(Pair pair);

    void Declare();
    bool Usable() const;
    void RefreshAll();
    void RefreshCurve();
    // The flag picks one side of the pair. Refreshing a single side matters after a user's change,
    // when the element being dragged or typed in should be left alone and only the other one
    // updated.
    void RefreshPair(Pair pair, bool slider);
    // Covers what Pair can name, and that leaves out the parameter's own value. A full refresh
    // needs the main slider and main number box as well.
    void RefreshPairs();
    void RefreshPaperModeList();
    void RefreshVariantList();
    void RefreshIndicators();
    void Highlight();
    void ApplyModeVisibility();
    void ApplyRanges();

    // The slider and the box show the same value, so each one's change has to update the other. If
    // that update were not quiet, moving the slider would change the box, the box's handler would
    // run in turn, and a single drag step would write the preset and send the notice twice.
    void OnValueSliderChanged(double value);
    void OnValueNumberBoxChanged(double value);
    // One handler serves both sides of all seven pairs. The flag says which side the value belongs
    // to: for Jitter the slider is 93 and the box 94, so a change to either has the other as its
    // partner.
    void OnPairChanged(Pair pair, bool slider, double value);
    // Gets the Connection id of the button. The button ids fall into four runs, 27 to 30, 36 to
    // 40, 47 to 49 and 54 to 56, with labels and icons in between, so a single range test from 27
    // to 56 would also accept elements that are not buttons.
    void OnButton(int id);
    void OnDriftToggled(bool on);
    void OnBothAxesToggled(bool on);
    // Only the position in the list arrives here, not the entry's text. The order of the entries
    // therefore carries meaning, and reordering a list changes what its handler receives; the two
    // handlers below work on the same terms.
    void OnRangeModeChanged(int index);
    void OnPaperModeChanged(int index);
    void OnVariantChanged(int index);
    // Has no parameters, so anything it passes on can come only from the control's own state. Call
    // it after the preset has been written, or a receiver that reads the preset in response sees
    // the old value, and once per change, not once per element touched.
    void Notify();

    // Declared before preset_ and so destroyed after it: the control gives up its share of the
    // preset while the link still exists.
    BrushControlLink link_;
    // Shared ownership keeps the preset alive while the control is bound to it, even if its other
    // owners let go. It starts empty, so an event that arrives before the first SetMode finds no
    // preset to write.
    std::shared_ptr<PaintSpec> preset_;
    // A single flag for the whole control, with no nesting depth. An inner scope that simply
    // cleared it would also clear it for the scope around it, so nested use has to put back the
    // earlier value.
    bool busy_ = false;
    int mode_ = 0;
    // Held by value, and for that reason the header includes the full ResponseCurve definition
    // where PaintSpec gets by with a forward declaration. Like indicators_, it is state of the
    // control's own beside the shared preset, so it has to be refreshed when another preset or
    // mode is bound.
    ResponseCurve curve_;
    Indicators indicators_;
};

}  // namespace tamborelle::pages
