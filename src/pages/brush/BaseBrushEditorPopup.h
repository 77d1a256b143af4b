// The brush editor: the current brush tool's preset edited live, with no OK
// or Cancel. Each change is written into the preset through its own update
// operations and told at once, so the next dab uses it; Revert goes back to
// the preset's saved original. It hosts eleven brush parameter controls (one
// per parameter of the tip and the wet media), its own value pairs, switches
// and lists (opacity, colour jitter, input strengths, tilt, blend mode, flips,
// the stroke preview's style), the shape, tip and paper pickers with the
// paper's own values, and the preset row (name, add, delete, revert, export,
// import). Which sections show depends on the tool and on the preset.
//
// Every opening takes the preset, the palette and the tool anew. The editor's
// own sets are quiet: filling it from the preset writes nothing back, and a
// user's change refreshes the partner control without a second write.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/ResponseCurve.h"
#include "core/system/Uuid.h"
#include "markup/ElementStates.h"
#include "markup/ObservableVector.h"
#include "markup/PageBase.h"
#include "pages/brush/BrushControl.h"
#include "pages/brush/BrushEditorLink.h"
#include "pages/brush/BrushShapeList.h"
#include "pages/brush/ImageTipList.h"
#include "pages/brush/PaperTextureList.h"

namespace tamborelle {
// PaintSpec, PaperTexture and TexturePalette appear here only inside shared_ptr, which may be
// declared, copied and destroyed while its class is incomplete, so naming them is enough.
// BrushControl and ResponseCurve are held by value, and the view models sit in unique_ptr, whose
// default deleter needs the whole class where it destroys one; those types cannot be reduced to a
// forward declaration in the same way.
class PaintSpec;
class PaperTexture;
class TexturePalette;
}  // namespace tamborelle

namespace tamborelle::pages {

// A key pressed while the editor is open; the modifiers as held.
struct BrushEditorKey {
    // A virtual key code to be compared with kOpenBracket and kCloseBracket, not a character: '['
    // arrives as 219, not as its ASCII value 91. The default 0 equals neither constant.
    std::uint32_t virtualKey = 0;
    // The struct is an aggregate, so a caller may fill it in braces in the order virtualKey, alt,
    // control, shift. The three flags have the same type, so swapping two of them compiles without
    // a word; {219, false, false, true} is '[' with Shift.
    bool alt = false;
    bool control = false;
    bool shift = false;
};

// Ties a visible element to the page through three matching entries: an id in Connection, an
// accessor that looks the id up with Named, and a Q_PROPERTY through which QML reads the accessor.
// A new element needs the three of them with the same state type, besides being declared under its
// id. The hosted parameter controls do not use this table: they live in controls_ and reach QML as
// CONSTANT properties. User changes come in through the private On... handlers, which work on the
// fields at the end of the class.
class BaseBrushEditorPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(
        tamborelle::pages::BrushShapeViewModel* DefaultBrushShapeViewModel READ DefaultBrushShapeViewModel)
    Q_PROPERTY(tamborelle::pages::ImageTipViewModel* DefaultImageTipViewModel READ DefaultImageTipViewModel)
    Q_PROPERTY(tamborelle::pages::PaperTextureViewModel* DefaultPaperTextureViewModel READ
                   DefaultPaperTextureViewModel)
    QML_NAMED_ELEMENT(BaseBrushEditorPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(QObject* DiameterControl READ DiameterControlObject CONSTANT)
    Q_PROPERTY(QObject* RoundnessControl READ RoundnessControlObject CONSTANT)
    Q_PROPERTY(QObject* FeatherControl READ FeatherControlObject CONSTANT)
    Q_PROPERTY(QObject* AngleControl READ AngleControlObject CONSTANT)
    Q_PROPERTY(QObject* SpacingControl READ SpacingControlObject CONSTANT)
    Q_PROPERTY(QObject* AccumulationControl READ AccumulationControlObject CONSTANT)
    Q_PROPERTY(QObject* ScatterControl READ ScatterControlObject CONSTANT)
    Q_PROPERTY(QObject* FlowControl READ FlowControlObject CONSTANT)
    Q_PROPERTY(QObject* PenetrationControl READ PenetrationControlObject CONSTANT)
    Q_PROPERTY(QObject* BleedControl READ BleedControlObject CONSTANT)
    Q_PROPERTY(QObject* ResaturationControl READ ResaturationControlObject CONSTANT)
    Q_PROPERTY(tamborelle::markup::ContainerState* RootBorder READ RootBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ContentPanel READ ContentPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionA READ ToolSectionA NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionB READ ToolSectionB NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionC READ ToolSectionC NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionD READ ToolSectionD NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionE READ ToolSectionE NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionF READ ToolSectionF NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionG READ ToolSectionG NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionH READ ToolSectionH NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionI READ ToolSectionI NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ToolSectionJ READ ToolSectionJ NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ProceduralTipPanelA READ ProceduralTipPanelA NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ProceduralTipPanelB READ ProceduralTipPanelB NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ShapeListPanel READ ShapeListPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* TipListPanel READ TipListPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ApplyPaperRow READ ApplyPaperRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PaperPanelA READ PaperPanelA NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PaperPanelB READ PaperPanelB NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* BlendModePanel READ BlendModePanel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* PresetEditPanel READ PresetEditPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ColorJitterTitle READ ColorJitterTitle NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* InputStrengthTitle READ InputStrengthTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TiltTitle READ TiltTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FlipTitle READ FlipTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ShapeTitle READ ShapeTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TipTitle READ TipTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperTitle READ PaperTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PresetTitle READ PresetTitle NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* RevertHint READ RevertHint NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* OpacityLabel READ OpacityLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* OpacitySlider READ OpacitySlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* OpacityNumberBox READ OpacityNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* HueJitterLabel READ HueJitterLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* HueJitterSlider READ HueJitterSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* HueJitterNumberBox READ HueJitterNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* HueSmoothingLabel READ HueSmoothingLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* HueSmoothingSlider READ HueSmoothingSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* HueSmoothingNumberBox READ HueSmoothingNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SaturationJitterLabel READ SaturationJitterLabel NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* SaturationJitterSlider READ SaturationJitterSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* SaturationJitterNumberBox READ SaturationJitterNumberBox
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SaturationSmoothingLabel READ SaturationSmoothingLabel NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* SaturationSmoothingSlider READ SaturationSmoothingSlider
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* SaturationSmoothingNumberBox READ
                   SaturationSmoothingNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ValueJitterLabel READ ValueJitterLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* ValueJitterSlider READ ValueJitterSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ValueJitterNumberBox READ ValueJitterNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ValueSmoothingLabel READ ValueSmoothingLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* ValueSmoothingSlider READ ValueSmoothingSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ValueSmoothingNumberBox READ ValueSmoothingNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PurityShiftLabel READ PurityShiftLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* PurityShiftSlider READ PurityShiftSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PurityShiftNumberBox READ PurityShiftNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* StylusPressureLabel READ StylusPressureLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* StylusPressureSlider READ StylusPressureSlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* StylusPressureNumberBox READ StylusPressureNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* StylusVelocityLabel READ StylusVelocityLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* StylusVelocitySlider READ StylusVelocitySlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* StylusVelocityNumberBox READ StylusVelocityNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* FingerVelocityLabel READ FingerVelocityLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* FingerVelocitySlider READ FingerVelocitySlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* FingerVelocityNumberBox READ FingerVelocityNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* MouseVelocityLabel READ MouseVelocityLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* MouseVelocitySlider READ MouseVelocitySlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* MouseVelocityNumberBox READ MouseVelocityNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* TiltThresholdLabel READ TiltThresholdLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* TiltThresholdSlider READ TiltThresholdSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* TiltThresholdNumberBox READ TiltThresholdNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TiltRangeLabel READ TiltRangeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* TiltRangeSlider READ TiltRangeSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* TiltRangeNumberBox READ TiltRangeNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperAngleLabel READ PaperAngleLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* PaperAngleSlider READ PaperAngleSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperAngleNumberBox READ PaperAngleNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperScaleLabel READ PaperScaleLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* PaperScaleSlider READ PaperScaleSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperScaleNumberBox READ PaperScaleNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperBalanceLabel READ PaperBalanceLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* PaperBalanceSlider READ PaperBalanceSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperBalanceNumberBox READ PaperBalanceNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* PaperIntensityLabel READ PaperIntensityLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* PaperIntensitySlider READ PaperIntensitySlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperIntensityNumberBox READ PaperIntensityNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperJitterLabel READ PaperJitterLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::SliderState* PaperJitterSlider READ PaperJitterSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperJitterNumberBox READ PaperJitterNumberBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PaperJitterSmoothingLabel READ PaperJitterSmoothingLabel NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* PaperJitterSmoothingSlider READ PaperJitterSmoothingSlider
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* PaperJitterSmoothingNumberBox READ
                   PaperJitterSmoothingNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ToggleSwitchState* HueDriftSwitch READ HueDriftSwitch NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* SaturationDriftSwitch READ SaturationDriftSwitch NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ToggleSwitchState* ValueDriftSwitch READ ValueDriftSwitch NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ToggleSwitchState* ApplyPaperSwitch READ ApplyPaperSwitch NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ToggleSwitchState* PaperDriftSwitch READ PaperDriftSwitch NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* InvertPaperSwitch READ InvertPaperSwitch NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* SaturationRangeLabel READ SaturationRangeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* SaturationRangeList READ SaturationRangeList NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ValueRangeLabel READ ValueRangeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* ValueRangeList READ ValueRangeList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* BlendModeLabel READ BlendModeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ComboBoxState* BlendModeList READ BlendModeList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* PreviewStyleLabel READ PreviewStyleLabel NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* PreviewStyleList READ PreviewStyleList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* RandomFlipHorizontalCheckBox READ
                   RandomFlipHorizontalCheckBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* RandomFlipVerticalCheckBox READ RandomFlipVerticalCheckBox
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* ShapeList READ ShapeList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* ShapeImage READ ShapeImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* TipList READ TipList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* TipImage READ TipImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* PaperList READ PaperList NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* PaperImage READ PaperImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextBoxState* PresetNameBox READ PresetNameBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* RevertButton READ RevertButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* AddPresetButton READ AddPresetButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ImportMenuButton READ ImportMenuButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ExportMenuButton READ ExportMenuButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* DeletePresetButton READ DeletePresetButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* ExportMenu READ ExportMenu NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* ImportMenu READ ImportMenu NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* ExportPresetItem READ ExportPresetItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExportToolPresetsItem READ ExportToolPresetsItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExportAllPresetsItem READ ExportAllPresetsItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* ImportPresetsItem READ ImportPresetsItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ImportPresetsSecondItem READ ImportPresetsSecondItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ScrollPanel READ ScrollPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PresetRow READ PresetRow NOTIFY elementsChanged)

  public:
    // Ids of the page's elements, running without a gap from 2 to 128. The values are written out,
    // so a name put in the middle does not renumber those after it, but a value used twice would
    // still compile and make two accessors look up the same element. The enum is unscoped, so an
    // id converts to the plain int that OnRangeChanged and OnFlipChanged take.
    enum Connection {
        // Numbering begins at 2, so an id left at 0 or 1 names no element of this page.
        kRootBorder = 2,
        kContentPanel = 3,
        // The ten tool sections hold consecutive ids in the order of their letters, so a section
        // can be reached by its offset: E is four after A, 4 + 4 = 8. Code that steps through them
        // this way relies on the run from 4 to 13 staying unbroken.
        kToolSectionA = 4,
        kToolSectionB = 5,
        kToolSectionC = 6,
        kToolSectionD = 7,
        kToolSectionE = 8,
        kToolSectionF = 9,
        kToolSectionG = 10,
        kToolSectionH = 11,
        kToolSectionI = 12,
        kToolSectionJ = 13,
        // The procedural tip's controls are split over two panels with an id and a state each, so
        // showing or hiding one leaves the other as it was; the paper panels 19 and 20 are split
        // in the same way. A change meant for the whole group has to reach both halves.
        kProceduralTipPanelA = 14,
        kProceduralTipPanelB = 15,
        kShapeListPanel = 16,
        kTipListPanel = 17,
        kApplyPaperRow = 18,
        kPaperPanelA = 19,
        kPaperPanelB = 20,
        kBlendModePanel = 21,
        kPresetEditPanel = 22,
        kColorJitterTitle = 23,
        kInputStrengthTitle = 24,
        kTiltTitle = 25,
        kFlipTitle = 26,
        kShapeTitle = 27,
        kTipTitle = 28,
        kPaperTitle = 29,
        kPresetTitle = 30,
        kRevertHint = 31,
        // From here to 91 come twenty value pairs, laid out as label, slider, number box. The
        // slider is one above its label and the number box two above, and pair k, counted from 0,
        // starts at 32 + 3k: paper scale is pair 15, so its label is 77, its slider 78 and its
        // number box 79. A pair put in here has to keep that order for the arithmetic to hold.
        kOpacityLabel = 32,
        kOpacitySlider = 33,
        kOpacityNumberBox = 34,
        kHueJitterLabel = 35,
        kHueJitterSlider = 36,
        kHueJitterNumberBox = 37,
        kHueSmoothingLabel = 38,
        kHueSmoothingSlider = 39,
        kHueSmoothingNumberBox = 40,
        kSaturationJitterLabel = 41,
        kSaturationJitterSlider = 42,
        kSaturationJitterNumberBox = 43,
        kSaturationSmoothingLabel = 44,
        kSaturationSmoothingSlider = 45,
        kSaturationSmoothingNumberBox = 46,
        kValueJitterLabel = 47,
        kValueJitterSlider = 48,
        kValueJitterNumberBox = 49,
        kValueSmoothingLabel = 50,
        kValueSmoothingSlider = 51,
        kValueSmoothingNumberBox = 52,
        kPurityShiftLabel = 53,
        kPurityShiftSlider = 54,
        kPurityShiftNumberBox = 55,
        kStylusPressureLabel = 56,
        kStylusPressureSlider = 57,
        kStylusPressureNumberBox = 58,
        kStylusVelocityLabel = 59,
        kStylusVelocitySlider = 60,
        kStylusVelocityNumberBox = 61,
        kFingerVelocityLabel = 62,
        kFingerVelocitySlider = 63,
        kFingerVelocityNumberBox = 64,
        kMouseVelocityLabel = 65,
        kMouseVelocitySlider = 66,
        kMouseVelocityNumberBox = 67,
        kTiltThresholdLabel = 68,
        kTiltThresholdSlider = 69,
        kTiltThresholdNumberBox = 70,
        kTiltRangeLabel = 71,
        kTiltRangeSlider = 72,
        kTiltRangeNumberBox = 73,
        kPaperAngleLabel = 74,
        kPaperAngleSlider = 75,
        kPaperAngleNumberBox = 76,
        kPaperScaleLabel = 77,
        kPaperScaleSlider = 78,
        kPaperScaleNumberBox = 79,
        kPaperBalanceLabel = 80,
        kPaperBalanceSlider = 81,
        kPaperBalanceNumberBox = 82,
        kPaperIntensityLabel = 83,
        kPaperIntensitySlider = 84,
        kPaperIntensityNumberBox = 85,
        kPaperJitterLabel = 86,
        kPaperJitterSlider = 87,
        kPaperJitterNumberBox = 88,
        kPaperJitterSmoothingLabel = 89,
        kPaperJitterSmoothingSlider = 90,
        kPaperJitterSmoothingNumberBox = 91,
        // Ids 92 to 97 are the on/off switches. The three colour drifts come first and the three
        // paper switches after them; the paper ones have a handler each, while OnDriftToggled has
        // no id to tell colour drifts apart.
        kHueDriftSwitch = 92,
        kSaturationDriftSwitch = 93,
        kValueDriftSwitch = 94,
        kApplyPaperSwitch = 95,
        kPaperDriftSwitch = 96,
        kInvertPaperSwitch = 97,
        // For the four drop-down lists the label comes first and its list is one above it, as in
        // 98 and 99. There is no third id as in the value pairs, so the step from one list to the
        // next is 2 here and not 3.
        kSaturationRangeLabel = 98,
        kSaturationRangeList = 99,
        kValueRangeLabel = 100,
        kValueRangeList = 101,
        kBlendModeLabel = 102,
        kBlendModeList = 103,
        kPreviewStyleLabel = 104,
        kPreviewStyleList = 105,
        // The two flip boxes report to one handler, OnFlipChanged, which tells them apart by this
        // id (106) and the next (107).
        kRandomFlipHorizontalCheckBox = 106,
        kRandomFlipVerticalCheckBox = 107,
        // In the three pickers the list comes first and the image one above it: shape 108 and 109,
        // tip 110 and 111, paper 112 and 113.
        kShapeList = 108,
        kShapeImage = 109,
        kTipList = 110,
        kTipImage = 111,
        kPaperList = 112,
        kPaperImage = 113,
        kPresetNameBox = 114,
        kRevertButton = 115,
        kAddPresetButton = 116,
        kImportMenuButton = 117,
        kExportMenuButton = 118,
        kDeletePresetButton = 119,
        // The flyouts have ids apart from the buttons that carry a similar name: ExportMenuButton
        // is 118 while ExportMenu is 120. Looking up the button's id as a flyout would ask for the
        // wrong kind of state.
        kExportMenu = 120,
        kImportMenu = 121,
        // Three export items lead to the single handler OnExport, which separates them by its two
        // flags rather than by id; the two import items lead to OnImport, which separates them by
        // its kind.
        kExportPresetItem = 122,
        kExportToolPresetsItem = 123,
        kExportAllPresetsItem = 124,
        kImportPresetsItem = 125,
        kImportPresetsSecondItem = 126,
        // The scrolling sections above the preset row, which stays in view below them.
        kScrollPanel = 127,
        // This row and the scroll panel divide the page between them and yet have the highest ids,
        // so the size of an id says nothing about where an element lies or what encloses it.
        kPresetRow = 128,
    };
    // The hosted controls, in the order the editor gives them their modes.
    enum ControlSlot {
        // The slots count from 0 and serve as the index into both controls_ and kModeOfSlot.
        // Moving a name here without moving its entry in kModeOfSlot would give a control the mode
        // of another parameter.
        kDiameterSlot,
        kRoundnessSlot,
        kFeatherSlot,
        kAngleSlot,
        kSpacingSlot,
        // Accumulation and scatter are the one place where slots and modes cross: accumulation is
        // slot 5 with mode 6, scatter is slot 6 with mode 5.
        kAccumulationSlot,
        kScatterSlot,
        kFlowSlot,
        kPenetrationSlot,
        kBleedSlot,
        kResaturationSlot,
        // Not a control but the number of them, 11, since the enumerators before it count from 0.
        // It sizes controls_ and kModeOfSlot, so a new slot has to be put before it.
        kControlCount
    };
    // Turns a slot into the mode its BrushControl is given; a slot number must not be passed as a
    // mode. Up to slot 4 the two agree, 5 and 6 are swapped, 7 agrees again, and from slot 8 on
    // the mode is one higher because mode 8 is not used: bleed is slot 9 and mode 10. If a slot is
    // added without an entry here, the compiler fills the gap with 0, so the new control would
    // quietly take the diameter's mode; one entry too many fails to compile.
    static constexpr int kModeOfSlot[kControlCount] = {0, 1, 2, 3, 4, 6, 5, 7, 9, 10, 11};
    // The length of the blend list, so its items are numbered 0 to 60. It counts items and not
    // modes: several items may paint with the same mode.
    static constexpr int kBlendItems = 61;
    // Windows virtual key codes of the bracket keys on a US keyboard, to be held against
    // BrushEditorKey::virtualKey. On another layout the same codes can belong to keys with other
    // characters printed on them.
    static constexpr std::uint32_t kOpenBracket = 219;
    // Code 220 lies between the two brackets and belongs to a different key, so they have to be
    // tested one by one and not as the range 219 to 221.
    static constexpr std::uint32_t kCloseBracket = 221;
    // The preset row's height below the scrolling sections.
    static constexpr double kPresetRowHeight = 176.0;
    // One of the editor's own value pairs (its table is the editor's).
    struct PairRow;

    // Without an argument the page starts with a default-constructed link, which SetLink can
    // replace afterwards; BrushEditorLink therefore has to stay default-constructible. Being
    // explicit keeps a link from turning into a page by an implicit conversion.
    explicit BaseBrushEditorPopup(BrushEditorLink link = {}, QObject* parent = nullptr);
    // Members go in reverse order of declaration after the destructor's body: first the three
    // picture lists, then the references to paper, palette and preset, then the hosted controls,
    // and the link last. A control being destroyed can therefore no longer count on preset_ or the
    // lists, while link_ still exists.
    ~BaseBrushEditorPopup() override;
    // Takes the link by value, so the caller gives up a copy or moves its own in, and later
    // changes to the caller's object do not reach the page by themselves.
    void SetLink(BrushEditorLink link);

    // '[' and ']' step the diameter by 10 pixels (within 0.1 and the tip's
    // largest), with Shift the feather by 5 points (within 0.05 and 100).
    void HandleKey(const BrushEditorKey& key);
    // Closes the popup host the editor is shown in.
    void Close();
    // An open editor takes the current preset again and shows it.
    void Reload();

    // Hands out the control itself, so what the caller sets on it acts on the live editor. The
    // index is not checked: slot has to be below kControlCount, which has the type ControlSlot and
    // would compile as an argument but lies one past the last element.
    BrushControl& Control(ControlSlot slot) { return controls_[slot]; }
    // The reference is to the member and not to a copy, so it shows another preset once the editor
    // has taken one; a caller that wants to hold on to the present one should copy the shared_ptr.
    // Before the first preset is taken it is null.
    const std::shared_ptr<PaintSpec>& EditedPreset() const { return preset_; }
    // A reference to the member as with EditedPreset, with the same care about keeping it. It can
    // be null, which is its state in a new page.
    const std::shared_ptr<PaperTexture>& EditedPaper() const { return paper_; }
    // Reads 1 before a tool has been taken, because that is the field's initial value, so the
    // number alone does not show that the editor was opened.
    int LoadedToolType() const { return toolType_; }
    // The open editor's picture lists (null while it is closed).
    BrushShapeViewModel* DefaultBrushShapeViewModel() const { return shapeModel_.get(); }
    // A borrowed pointer: the page owns the list through tipModel_ and replaces it at each
    // opening. A caller must not delete it or keep it past the closing, when it would point to a
    // destroyed object.
    ImageTipViewModel* DefaultImageTipViewModel() const { return tipModel_.get(); }
    PaperTextureViewModel* DefaultPaperTextureViewModel() const { return paperModel_.get(); }

    // The blend list's item i paints with mode BlendModeOfItem(i) (0 outside
    // the list); a mode shows as the first item that paints with it, else item 0.
    static int BlendModeOfItem(int item);
    // Not a full inverse of BlendModeOfItem, since modes can repeat in the list. If items 3 and 9
    // both painted with mode 5, mode 5 would show as item 3, so choosing item 9 and reading it
    // back gives 3. A mode that no item paints with shows as item 0, and turning that back yields
    // item 0's mode, not the one put in; a refresh must therefore not write the shown item back
    // into the preset.
    static int ItemOfBlendMode(int mode);

    // This and the ten accessors below give the address of an element inside the page. The array
    // never moves while the page lives, which is what allows the properties to be CONSTANT: QML
    // may read the pointer once and keep it. The control is part of the page and must not be
    // deleted through this pointer. An invokable method in place of the property would let the QML
    // engine claim a returned object that has no parent.
    QObject* DiameterControlObject() { return &controls_[kDiameterSlot]; }
    QObject* RoundnessControlObject() { return &controls_[kRoundnessSlot]; }
    QObject* FeatherControlObject() { return &controls_[kFeatherSlot]; }
    QObject* AngleControlObject() { return &controls_[kAngleSlot]; }
    QObject* SpacingControlObject() { return &controls_[kSpacingSlot]; }
    QObject* AccumulationControlObject() { return &controls_[kAccumulationSlot]; }
    QObject* ScatterControlObject() { return &controls_[kScatterSlot]; }
    QObject* FlowControlObject() { return &controls_[kFlowSlot]; }
    QObject* PenetrationControlObject() { return &controls_[kPenetrationSlot]; }
    QObject* BleedControlObject() { return &controls_[kBleedSlot]; }
    QObject* ResaturationControlObject() { return &controls_[kResaturationSlot]; }
    // From here on the accessors look an element up by id and store nothing themselves. Their
    // properties share the one signal elementsChanged, which this class inherits, so a single
    // emission makes QML read the element bindings again. The template argument has to be the
    // state type the element was declared with under that id, and has to match the type in the
    // Q_PROPERTY.
    markup::ContainerState* RootBorder() const { return Named<markup::ContainerState>(kRootBorder); }
    markup::ContainerState* ContentPanel() const { return Named<markup::ContainerState>(kContentPanel); }
    // The sections have letters and not subjects because which of them show is decided by tool and
    // preset; that choice belongs to ApplyToolLayout, and QML reads the outcome from these states.
    markup::ContainerState* ToolSectionA() const { return Named<markup::ContainerState>(kToolSectionA); }
    markup::ContainerState* ToolSectionB() const { return Named<markup::ContainerState>(kToolSectionB); }
    markup::ContainerState* ToolSectionC() const { return Named<markup::ContainerState>(kToolSectionC); }
    markup::ContainerState* ToolSectionD() const { return Named<markup::ContainerState>(kToolSectionD); }
    markup::ContainerState* ToolSectionE() const { return Named<markup::ContainerState>(kToolSectionE); }
    markup::ContainerState* ToolSectionF() const { return Named<markup::ContainerState>(kToolSectionF); }
    markup::ContainerState* ToolSectionG() const { return Named<markup::ContainerState>(kToolSectionG); }
    markup::ContainerState* ToolSectionH() const { return Named<markup::ContainerState>(kToolSectionH); }
    markup::ContainerState* ToolSectionI() const { return Named<markup::ContainerState>(kToolSectionI); }
    markup::ContainerState* ToolSectionJ() const { return Named<markup::ContainerState>(kToolSectionJ); }
    // Visibility of the procedural panels goes with the kind of tip the preset uses, which can
    // change while the editor is open, so a caller should read the state anew and not remember it.
    markup::ContainerState* ProceduralTipPanelA() const {
        return Named<markup::ContainerState>(kProceduralTipPanelA);
    }
    markup::ContainerState* ProceduralTipPanelB() const {
        return Named<markup::ContainerState>(kProceduralTipPanelB);
    }
    // The panel around the picker is an element of its own beside ShapeList and ShapeImage, so the
    // whole picker can be hidden without touching the list's selection or its picture.
    markup::ContainerState* ShapeListPanel() const { return Named<markup::ContainerState>(kShapeListPanel); }
    markup::ContainerState* TipListPanel() const { return Named<markup::ContainerState>(kTipListPanel); }
    // The row that holds the paper switch is separate from the two paper panels, so the switch can
    // stay in view to turn the paper on again while the paper's values are hidden.
    markup::ContainerState* ApplyPaperRow() const { return Named<markup::ContainerState>(kApplyPaperRow); }
    markup::ContainerState* PaperPanelA() const { return Named<markup::ContainerState>(kPaperPanelA); }
    markup::ContainerState* PaperPanelB() const { return Named<markup::ContainerState>(kPaperPanelB); }
    markup::ContainerState* BlendModePanel() const { return Named<markup::ContainerState>(kBlendModePanel); }
    markup::ContainerState* PresetEditPanel() const {
        return Named<markup::ContainerState>(kPresetEditPanel);
    }
    markup::TextState* ColorJitterTitle() const { return Named<markup::TextState>(kColorJitterTitle); }
    markup::TextState* InputStrengthTitle() const { return Named<markup::TextState>(kInputStrengthTitle); }
    markup::TextState* TiltTitle() const { return Named<markup::TextState>(kTiltTitle); }
    markup::TextState* FlipTitle() const { return Named<markup::TextState>(kFlipTitle); }
    markup::TextState* ShapeTitle() const { return Named<markup::TextState>(kShapeTitle); }
    markup::TextState* TipTitle() const { return Named<markup::TextState>(kTipTitle); }
    markup::TextState* PaperTitle() const { return Named<markup::TextState>(kPaperTitle); }
    markup::TextState* PresetTitle() const { return Named<markup::TextState>(kPresetTitle); }
    markup::TextState* RevertHint() const { return Named<markup::TextState>(kRevertHint); }
    // The accessors of a value pair come as label, slider and number box. The slider and the
    // number box are two views of one value in the preset: setting one of them by hand leaves the
    // other showing the old number until RefreshPair brings it along.
    markup::TextState* OpacityLabel() const { return Named<markup::TextState>(kOpacityLabel); }
    markup::SliderState* OpacitySlider() const { return Named<markup::SliderState>(kOpacitySlider); }
    markup::NumberBoxState* OpacityNumberBox() const {
        return Named<markup::NumberBoxState>(kOpacityNumberBox);
    }
    markup::TextState* HueJitterLabel() const { return Named<markup::TextState>(kHueJitterLabel); }
    markup::SliderState* HueJitterSlider() const { return Named<markup::SliderState>(kHueJitterSlider); }
    markup::NumberBoxState* HueJitterNumberBox() const {
        return Named<markup::NumberBoxState>(kHueJitterNumberBox);
    }
    markup::TextState* HueSmoothingLabel() const { return Named<markup::TextState>(kHueSmoothingLabel); }
    markup::SliderState* HueSmoothingSlider() const {
        return Named<markup::SliderState>(kHueSmoothingSlider);
    }
    markup::NumberBoxState* HueSmoothingNumberBox() const {
        return Named<markup::NumberBoxState>(kHueSmoothingNumberBox);
    }
    markup::TextState* SaturationJitterLabel() const {
        return Named<markup::TextState>(kSaturationJitterLabel);
    }
    markup::SliderState* SaturationJitterSlider() const {
        return Named<markup::SliderState>(kSaturationJitterSlider);
    }
    markup::NumberBoxState* SaturationJitterNumberBox() const {
        return Named<markup::NumberBoxState>(kSaturationJitterNumberBox);
    }
    markup::TextState* SaturationSmoothingLabel() const {
        return Named<markup::TextState>(kSaturationSmoothingLabel);
    }
    markup::SliderState* SaturationSmoothingSlider() const {
        return Named<markup::SliderState>(kSaturationSmoothingSlider);
    }
    markup::NumberBoxState* SaturationSmoothingNumberBox() const {
        return Named<markup::NumberBoxState>(kSaturationSmoothingNumberBox);
    }
    markup::TextState* ValueJitterLabel() const { return Named<markup::TextState>(kValueJitterLabel); }
    markup::SliderState* ValueJitterSlider() const { return Named<markup::SliderState>(kValueJitterSlider); }
    markup::NumberBoxState* ValueJitterNumberBox() const {
        return Named<markup::NumberBoxState>(kValueJitterNumberBox);
    }
    markup::TextState* ValueSmoothingLabel() const { return Named<markup::TextState>(kValueSmoothingLabel); }
    markup::SliderState* ValueSmoothingSlider() const {
        return Named<markup::SliderState>(kValueSmoothingSlider);
    }
    markup::NumberBoxState* ValueSmoothingNumberBox() const {
        return Named<markup::NumberBoxState>(kValueSmoothingNumberBox);
    }
    markup::TextState* PurityShiftLabel() const { return Named<markup::TextState>(kPurityShiftLabel); }
    markup::SliderState* PurityShiftSlider() const { return Named<markup::SliderState>(kPurityShiftSlider); }
    markup::NumberBoxState* PurityShiftNumberBox() const {
        return Named<markup::NumberBoxState>(kPurityShiftNumberBox);
    }
    // The input strengths keep stylus, finger and mouse apart: pressure is offered for the stylus
    // alone, while velocity has a pair for each of the three. A change to one device's velocity is
    // therefore no change to the others.
    markup::TextState* StylusPressureLabel() const { return Named<markup::TextState>(kStylusPressureLabel); }
    markup::SliderState* StylusPressureSlider() const {
        return Named<markup::SliderState>(kStylusPressureSlider);
    }
    markup::NumberBoxState* StylusPressureNumberBox() const {
        return Named<markup::NumberBoxState>(kStylusPressureNumberBox);
    }
    markup::TextState* StylusVelocityLabel() const { return Named<markup::TextState>(kStylusVelocityLabel); }
    markup::SliderState* StylusVelocitySlider() const {
        return Named<markup::SliderState>(kStylusVelocitySlider);
    }
    markup::NumberBoxState* StylusVelocityNumberBox() const {
        return Named<markup::NumberBoxState>(kStylusVelocityNumberBox);
    }
    markup::TextState* FingerVelocityLabel() const { return Named<markup::TextState>(kFingerVelocityLabel); }
    markup::SliderState* FingerVelocitySlider() const {
        return Named<markup::SliderState>(kFingerVelocitySlider);
    }
    markup::NumberBoxState* FingerVelocityNumberBox() const {
        return Named<markup::NumberBoxState>(kFingerVelocityNumberBox);
    }
    markup::TextState* MouseVelocityLabel() const { return Named<markup::TextState>(kMouseVelocityLabel); }
    markup::SliderState* MouseVelocitySlider() const {
        return Named<markup::SliderState>(kMouseVelocitySlider);
    }
    markup::NumberBoxState* MouseVelocityNumberBox() const {
        return Named<markup::NumberBoxState>(kMouseVelocityNumberBox);
    }
    markup::TextState* TiltThresholdLabel() const { return Named<markup::TextState>(kTiltThresholdLabel); }
    markup::SliderState* TiltThresholdSlider() const {
        return Named<markup::SliderState>(kTiltThresholdSlider);
    }
    markup::NumberBoxState* TiltThresholdNumberBox() const {
        return Named<markup::NumberBoxState>(kTiltThresholdNumberBox);
    }
    markup::TextState* TiltRangeLabel() const { return Named<markup::TextState>(kTiltRangeLabel); }
    markup::SliderState* TiltRangeSlider() const { return Named<markup::SliderState>(kTiltRangeSlider); }
    markup::NumberBoxState* TiltRangeNumberBox() const {
        return Named<markup::NumberBoxState>(kTiltRangeNumberBox);
    }
    // The six paper pairs from here to jitter smoothing show values of the paper and not of the
    // tip, so they belong with paper_ and with PaperPanelA and PaperPanelB.
    markup::TextState* PaperAngleLabel() const { return Named<markup::TextState>(kPaperAngleLabel); }
    markup::SliderState* PaperAngleSlider() const { return Named<markup::SliderState>(kPaperAngleSlider); }
    markup::NumberBoxState* PaperAngleNumberBox() const {
        return Named<markup::NumberBoxState>(kPaperAngleNumberBox);
    }
    markup::TextState* PaperScaleLabel() const { return Named<markup::TextState>(kPaperScaleLabel); }
    markup::SliderState* PaperScaleSlider() const { return Named<markup::SliderState>(kPaperScaleSlider); }
    markup::NumberBoxState* PaperScaleNumberBox() const {
        return Named<markup::NumberBoxState>(kPaperScaleNumberBox);
    }
    markup::TextState* PaperBalanceLabel() const { return Named<markup::TextState>(kPaperBalanceLabel); }
    markup::SliderState* PaperBalanceSlider() const {
        return Named<markup::SliderState>(kPaperBalanceSlider);
    }
    markup::NumberBoxState* PaperBalanceNumberBox() const {
        return Named<markup::NumberBoxState>(kPaperBalanceNumberBox);
    }
    markup::TextState* PaperIntensityLabel() const { return Named<markup::TextState>(kPaperIntensityLabel); }
    markup::SliderState* PaperIntensitySlider() const {
        return Named<markup::SliderState>(kPaperIntensitySlider);
    }
    markup::NumberBoxState* PaperIntensityNumberBox() const {
        return Named<markup::NumberBoxState>(kPaperIntensityNumberBox);
    }
    markup::TextState* PaperJitterLabel() const { return Named<markup::TextState>(kPaperJitterLabel); }
    markup::SliderState* PaperJitterSlider() const { return Named<markup::SliderState>(kPaperJitterSlider); }
    markup::NumberBoxState* PaperJitterNumberBox() const {
        return Named<markup::NumberBoxState>(kPaperJitterNumberBox);
    }
    markup::TextState* PaperJitterSmoothingLabel() const {
        return Named<markup::TextState>(kPaperJitterSmoothingLabel);
    }
    markup::SliderState* PaperJitterSmoothingSlider() const {
        return Named<markup::SliderState>(kPaperJitterSmoothingSlider);
    }
    markup::NumberBoxState* PaperJitterSmoothingNumberBox() const {
        return Named<markup::NumberBoxState>(kPaperJitterSmoothingNumberBox);
    }
    // The drift switches stand beside the jitter pairs of the same colour component, but they are
    // plain on/off states and take no part in the handling of slider and number box through
    // PairRow.
    markup::ToggleSwitchState* HueDriftSwitch() const {
        return Named<markup::ToggleSwitchState>(kHueDriftSwitch);
    }
    markup::ToggleSwitchState* SaturationDriftSwitch() const {
        return Named<markup::ToggleSwitchState>(kSaturationDriftSwitch);
    }
    markup::ToggleSwitchState* ValueDriftSwitch() const {
        return Named<markup::ToggleSwitchState>(kValueDriftSwitch);
    }
    // Turns the paper as a whole on or off, unlike the two switches after it, which change how a
    // paper in use behaves.
    markup::ToggleSwitchState* ApplyPaperSwitch() const {
        return Named<markup::ToggleSwitchState>(kApplyPaperSwitch);
    }
    markup::ToggleSwitchState* PaperDriftSwitch() const {
        return Named<markup::ToggleSwitchState>(kPaperDriftSwitch);
    }
    markup::ToggleSwitchState* InvertPaperSwitch() const {
        return Named<markup::ToggleSwitchState>(kInvertPaperSwitch);
    }
    // A range list reports a position in its list, so its order is part of its meaning: moving or
    // inserting items changes what an index stands for in OnRangeChanged.
    markup::TextState* SaturationRangeLabel() const {
        return Named<markup::TextState>(kSaturationRangeLabel);
    }
    markup::ComboBoxState* SaturationRangeList() const {
        return Named<markup::ComboBoxState>(kSaturationRangeList);
    }
    markup::TextState* ValueRangeLabel() const { return Named<markup::TextState>(kValueRangeLabel); }
    markup::ComboBoxState* ValueRangeList() const { return Named<markup::ComboBoxState>(kValueRangeList); }
    markup::TextState* BlendModeLabel() const { return Named<markup::TextState>(kBlendModeLabel); }
    // The selected index here is an item from 0 to 60 and not a blend mode. It goes through
    // BlendModeOfItem on the way to the preset and through ItemOfBlendMode on the way back.
    markup::ComboBoxState* BlendModeList() const { return Named<markup::ComboBoxState>(kBlendModeList); }
    markup::TextState* PreviewStyleLabel() const { return Named<markup::TextState>(kPreviewStyleLabel); }
    markup::ComboBoxState* PreviewStyleList() const {
        return Named<markup::ComboBoxState>(kPreviewStyleList);
    }
    // Horizontal and vertical are independent boxes, so the four combinations of the two are
    // possible; a handler must change the one flag it was told of and leave the other alone.
    markup::CheckBoxState* RandomFlipHorizontalCheckBox() const {
        return Named<markup::CheckBoxState>(kRandomFlipHorizontalCheckBox);
    }
    markup::CheckBoxState* RandomFlipVerticalCheckBox() const {
        return Named<markup::CheckBoxState>(kRandomFlipVerticalCheckBox);
    }
    // The list state deals with rows and selection, while the pictures come from the view model of
    // the same opening. The two have to be filled and dropped together, or an index in the list
    // would point at a row the model does not have.
    markup::ListState* ShapeList() const { return Named<markup::ListState>(kShapeList); }
    markup::ImageState* ShapeImage() const { return Named<markup::ImageState>(kShapeImage); }
    markup::ListState* TipList() const { return Named<markup::ListState>(kTipList); }
    markup::ImageState* TipImage() const { return Named<markup::ImageState>(kTipImage); }
    markup::ListState* PaperList() const { return Named<markup::ListState>(kPaperList); }
    markup::ImageState* PaperImage() const { return Named<markup::ImageState>(kPaperImage); }
    // The name is both typed by the user and set when a preset is shown. Only the first is an
    // edit, so filling the box must not be taken for a renaming.
    markup::TextBoxState* PresetNameBox() const { return Named<markup::TextBoxState>(kPresetNameBox); }
    // Whether this and the other preset buttons can be used follows the state of the preset, which
    // changes with edits, adding and deleting; RefreshPresetButtons is the place that settles it.
    markup::ButtonState* RevertButton() const { return Named<markup::ButtonState>(kRevertButton); }
    markup::ButtonState* AddPresetButton() const { return Named<markup::ButtonState>(kAddPresetButton); }
    markup::ButtonState* ImportMenuButton() const { return Named<markup::ButtonState>(kImportMenuButton); }
    markup::ButtonState* ExportMenuButton() const { return Named<markup::ButtonState>(kExportMenuButton); }
    markup::ButtonState* DeletePresetButton() const {
        return Named<markup::ButtonState>(kDeletePresetButton);
    }
    markup::FlyoutState* ExportMenu() const { return Named<markup::FlyoutState>(kExportMenu); }
    markup::FlyoutState* ImportMenu() const { return Named<markup::FlyoutState>(kImportMenu); }
    markup::MenuItemState* ExportPresetItem() const {
        return Named<markup::MenuItemState>(kExportPresetItem);
    }
    markup::MenuItemState* ExportToolPresetsItem() const {
        return Named<markup::MenuItemState>(kExportToolPresetsItem);
    }
    markup::MenuItemState* ExportAllPresetsItem() const {
        return Named<markup::MenuItemState>(kExportAllPresetsItem);
    }
    markup::MenuItemState* ImportPresetsItem() const {
        return Named<markup::MenuItemState>(kImportPresetsItem);
    }
    markup::MenuItemState* ImportPresetsSecondItem() const {
        return Named<markup::MenuItemState>(kImportPresetsSecondItem);
    }
    // Holds the sections that scroll. Its height and the row's fixed kPresetRowHeight share the
    // page: in a page 800 high, 800 - 176 = 624 remain for this panel.
    markup::ContainerState* ScrollPanel() const { return Named<markup::ContainerState>(kScrollPanel); }
    markup::ContainerState* PresetRow() const { return Named<markup::ContainerState>(kPresetRow); }

  protected:
    // The start of an opening. Preset, palette and tool have to be in their fields before the
    // layout and refresh methods run, because those take no arguments and work from the fields.
    void OnLoaded() override;
    // The end of an opening, after which the picture lists read as null. Pointers handed out by
    // the Default...ViewModel accessors are not valid beyond this point.
    void OnUnloaded() override;

  private:
    // Creates what the Named accessors find, so it has to come before code that fills, shows or
    // hides an element through them.
    void DeclareElements();
    void ApplyRanges();
    void FillLists();
    // The counterpart of FillLists. The unique_ptrs own the lists outright, so releasing them here
    // destroys them at once, and whatever still shows their rows has to be detached beforehand.
    void DropLists();
    // Brings the whole page in line with preset_, for the cases where more than one value may have
    // changed, as on opening and after a revert. It goes from preset to controls only; a write in
    // the other direction would mark an untouched preset as edited.
    void RefreshFromPreset();
    // Works on one half of a pair, picked by the flag. When the user drags the slider only the
    // number box has to be brought up to date; setting the slider too would interfere with the
    // control in the user's hand.
    void RefreshPair(const PairRow& row, bool slider);
    // Depends on the tool, unlike the tip, paper and blend methods after it, which are separate so
    // that choosing another tip or turning the paper on can update its own part without laying out
    // the page again.
    void ApplyToolLayout();
    void ApplyTipPanels();
    void ApplyPaperPanels();
    void ApplyBlendItems();
    void RefreshPresetButtons();
    // Kept apart from the layout: a lock decides whether a shown control may be used, not whether
    // it is shown, so it has to be looked at again after the sections have changed.
    void ApplyLockState();
    // A const question without side effects. Asking it in one place keeps the handlers and the
    // panels from coming to different answers about whether the paper's values are being edited.
    bool EditsPaper() const;
    // Works from paper_ and palette_, both of which can be null, since neither is set in a new
    // page. The palette shares ownership with other holders, so what is handed over outlives this
    // editor.
    void HandPaperToPalette();
    // Carries no value, so the receiver can only look at the preset itself. It must therefore come
    // after the write: told earlier, the next dab would still be drawn with the old value.
    void Notify();

    // One handler serves the twenty pairs: row says which value is meant, slider which half it
    // came from, and value is the new number. Dragging the paper scale slider, for instance,
    // arrives with that pair's row and slider true; the preset is written once, and the number box
    // then follows through RefreshPair with no second write.
    void OnPairChanged(const PairRow& row, bool slider, double value);
    // Receives the new state but not which switch it came from, in contrast to OnFlipChanged and
    // OnRangeChanged. Telling the drift switches apart by the sender would need another parameter.
    void OnDriftToggled(bool on);
    // The id selects between the saturation list (99) and the value list (101), and index is the
    // position within that list.
    void OnRangeChanged(int id, int index);
    // Switching the paper affects more than one value: the paper panels depend on it, so they have
    // to be settled again along with the preset.
    void OnApplyPaperToggled(bool on);
    void OnFlipChanged(int id, bool on);
    // Gets a list item, not a mode. For an index outside 0 to 60, such as -1 for no selection,
    // BlendModeOfItem gives mode 0.
    void OnBlendModeChanged(int index);
    void OnPreviewStyleChanged(int index);
    void OnPaperDriftToggled(bool on);
    void OnInvertPaperToggled(bool on);
    // The index counts rows of the list made for this opening, so it means nothing once that list
    // has been replaced. The same goes for the tip and paper clicks below.
    void OnShapeClicked(int index);
    void OnTipClicked(int index);
    // Picks another paper, so paper_ and the values shown in the paper pairs change together;
    // refreshing only the picture would leave the sliders with the former paper's numbers.
    void OnPaperClicked(int index);
    // Comes with the text while it is being typed, so half-finished and empty names pass through
    // here; OnNameLeft is told separately when the user is done.
    void OnNameChanged(const QString& text);
    // Takes no text, so what was typed has to be read from the box or from what OnNameChanged
    // kept.
    void OnNameLeft();
    // Can change many values in one step, so refreshing a single pair is not enough: the page has
    // to be filled from the preset again, and its sections may differ as well.
    void OnRevert();
    void OnAddPreset();
    // preset_ shares ownership, so the deleted preset stays in memory until the field is replaced.
    // A valid pointer is therefore no sign that the preset is still in the palette.
    void OnDeletePreset();
    // Both flags narrow the export: with both false nothing is left out, currentToolOnly keeps to
    // the tool's presets and currentPresetOnly to the single preset. They are neighbouring bools,
    // so swapping them at a call compiles and exports the wrong set.
    void OnExport(bool currentToolOnly, bool currentPresetOnly);
    void OnImport(int kind);

    // Declared first, so it is constructed before the controls and the other fields and destroyed
    // after them.
    BrushEditorLink link_;
    // The controls are built in place as part of the page. They are QObjects, which can be neither
    // copied nor moved, so an element cannot be exchanged; a new opening has to set the same
    // eleven objects up again.
    std::array<BrushControl, kControlCount> controls_;
    // Shared with the other holders of the preset and not a working copy: a write through this
    // pointer is seen by them at once, and that is why the editor has nothing to cancel.
    std::shared_ptr<PaintSpec> preset_;
    std::shared_ptr<TexturePalette> palette_;
    // Kept beside preset_ and palette_ because the paper is an object with values of its own; it
    // has to be replaced whenever the preset or its paper changes, or edits would go to the former
    // paper.
    std::shared_ptr<PaperTexture> paper_;
    // Starts as 1 and is taken anew with the preset. The layout depends on the two together, so
    // updating only one of them would show sections for a mixture of old and new.
    int toolType_ = 1;
    bool hadPreset_ = false;
    // Held by value, so the curve is the page's own and lives as long as the page, independent of
    // which preset is being edited.
    ResponseCurve opacityCurve_;
    // The grids' picture lists, made anew at each opening.
    std::unique_ptr<BrushShapeViewModel> shapeModel_;
    // As with the other two lists, replacing the pointer destroys the former list immediately, so
    // the page has to stop showing it before a new one is put in.
    std::unique_ptr<ImageTipViewModel> tipModel_;
    std::unique_ptr<PaperTextureViewModel> paperModel_;
};

}  // namespace tamborelle::pages
