/*
 * Drives the brush editor: it shows the current preset, its tip and its paper, and writes each
 * change straight back. Tables describe the elements, value pairs and tool sections;
 * DeclareElements builds and hooks the controls from them once, and OnLoaded fetches preset,
 * palette and tool type afresh at each showing. A handler typically updates the preset, then calls
 * Notify so the engine hears of it. Paper edits also put a new copy into slot 0 of the palette,
 * which paper_ follows. OnUnloaded drops all of these, so handlers that test preset_ do nothing on
 * a closed page.
 */
#include "pages/brush/BaseBrushEditorPopup.h"

#include <algorithm>
#include <cmath>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"
#include "markup/Texts.h"
#include "pages/CloseHostPopup.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::pages {

using markup::HandlerKind;
using P = PaintSpecParameters;

namespace {

// Picks the element state class and the handlers that DeclareElements gives a row.
enum class EditorKind {
    Container,
    Text,
    Slider,
    NumberBox,
    ToggleSwitch,
    ComboBox,
    CheckBox,
    List,
    Image,
    Button,
    TextBox,
    Flyout,
    MenuItem
};

// The id is the connection number that the accessors look up, so id and name must belong to the
// same element.
struct EditorElementRow {
    int id;
    const char* name;
    EditorKind kind;
};

// Each Slider or NumberBox row here needs a matching row in kEditorPairs: DeclareElements hands
// the handler a pointer to that row and the handler uses it unchecked. A wrong kind is just as
// harmful, as the accessors ask for the element by its state class.
constexpr EditorElementRow kEditorElements[] = {
    {BaseBrushEditorPopup::kRootBorder, "RootBorder", EditorKind::Container},
    {BaseBrushEditorPopup::kContentPanel, "ContentPanel", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionA, "ToolSectionA", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionB, "ToolSectionB", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionC, "ToolSectionC", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionD, "ToolSectionD", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionE, "ToolSectionE", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionF, "ToolSectionF", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionG, "ToolSectionG", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionH, "ToolSectionH", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionI, "ToolSectionI", EditorKind::Container},
    {BaseBrushEditorPopup::kToolSectionJ, "ToolSectionJ", EditorKind::Container},
    {BaseBrushEditorPopup::kProceduralTipPanelA, "ProceduralTipPanelA", EditorKind::Container},
    {BaseBrushEditorPopup::kProceduralTipPanelB, "ProceduralTipPanelB", EditorKind::Container},
    {BaseBrushEditorPopup::kShapeListPanel, "ShapeListPanel", EditorKind::Container},
    {BaseBrushEditorPopup::kTipListPanel, "TipListPanel", EditorKind::Container},
    {BaseBrushEditorPopup::kApplyPaperRow, "ApplyPaperRow", EditorKind::Container},
    {BaseBrushEditorPopup::kPaperPanelA, "PaperPanelA", EditorKind::Container},
    {BaseBrushEditorPopup::kPaperPanelB, "PaperPanelB", EditorKind::Container},
    {BaseBrushEditorPopup::kBlendModePanel, "BlendModePanel", EditorKind::Container},
    {BaseBrushEditorPopup::kPresetEditPanel, "PresetEditPanel", EditorKind::Container},
    {BaseBrushEditorPopup::kColorJitterTitle, "ColorJitterTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kInputStrengthTitle, "InputStrengthTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kTiltTitle, "TiltTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kFlipTitle, "FlipTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kShapeTitle, "ShapeTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kTipTitle, "TipTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperTitle, "PaperTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kPresetTitle, "PresetTitle", EditorKind::Text},
    {BaseBrushEditorPopup::kRevertHint, "RevertHint", EditorKind::Text},
    {BaseBrushEditorPopup::kOpacityLabel, "OpacityLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kOpacitySlider, "OpacitySlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kOpacityNumberBox, "OpacityNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kHueJitterLabel, "HueJitterLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kHueJitterSlider, "HueJitterSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kHueJitterNumberBox, "HueJitterNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kHueSmoothingLabel, "HueSmoothingLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kHueSmoothingSlider, "HueSmoothingSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kHueSmoothingNumberBox, "HueSmoothingNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kSaturationJitterLabel, "SaturationJitterLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kSaturationJitterSlider, "SaturationJitterSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kSaturationJitterNumberBox, "SaturationJitterNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kSaturationSmoothingLabel, "SaturationSmoothingLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kSaturationSmoothingSlider, "SaturationSmoothingSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kSaturationSmoothingNumberBox, "SaturationSmoothingNumberBox",
     EditorKind::NumberBox},
    {BaseBrushEditorPopup::kValueJitterLabel, "ValueJitterLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kValueJitterSlider, "ValueJitterSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kValueJitterNumberBox, "ValueJitterNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kValueSmoothingLabel, "ValueSmoothingLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kValueSmoothingSlider, "ValueSmoothingSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kValueSmoothingNumberBox, "ValueSmoothingNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPurityShiftLabel, "PurityShiftLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPurityShiftSlider, "PurityShiftSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPurityShiftNumberBox, "PurityShiftNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kStylusPressureLabel, "StylusPressureLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kStylusPressureSlider, "StylusPressureSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kStylusPressureNumberBox, "StylusPressureNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kStylusVelocityLabel, "StylusVelocityLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kStylusVelocitySlider, "StylusVelocitySlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kStylusVelocityNumberBox, "StylusVelocityNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kFingerVelocityLabel, "FingerVelocityLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kFingerVelocitySlider, "FingerVelocitySlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kFingerVelocityNumberBox, "FingerVelocityNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kMouseVelocityLabel, "MouseVelocityLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kMouseVelocitySlider, "MouseVelocitySlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kMouseVelocityNumberBox, "MouseVelocityNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kTiltThresholdLabel, "TiltThresholdLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kTiltThresholdSlider, "TiltThresholdSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kTiltThresholdNumberBox, "TiltThresholdNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kTiltRangeLabel, "TiltRangeLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kTiltRangeSlider, "TiltRangeSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kTiltRangeNumberBox, "TiltRangeNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPaperAngleLabel, "PaperAngleLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperAngleSlider, "PaperAngleSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPaperAngleNumberBox, "PaperAngleNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPaperScaleLabel, "PaperScaleLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperScaleSlider, "PaperScaleSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPaperScaleNumberBox, "PaperScaleNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPaperBalanceLabel, "PaperBalanceLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperBalanceSlider, "PaperBalanceSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPaperBalanceNumberBox, "PaperBalanceNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPaperIntensityLabel, "PaperIntensityLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperIntensitySlider, "PaperIntensitySlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPaperIntensityNumberBox, "PaperIntensityNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPaperJitterLabel, "PaperJitterLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperJitterSlider, "PaperJitterSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPaperJitterNumberBox, "PaperJitterNumberBox", EditorKind::NumberBox},
    {BaseBrushEditorPopup::kPaperJitterSmoothingLabel, "PaperJitterSmoothingLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPaperJitterSmoothingSlider, "PaperJitterSmoothingSlider", EditorKind::Slider},
    {BaseBrushEditorPopup::kPaperJitterSmoothingNumberBox, "PaperJitterSmoothingNumberBox",
     EditorKind::NumberBox},
    {BaseBrushEditorPopup::kHueDriftSwitch, "HueDriftSwitch", EditorKind::ToggleSwitch},
    {BaseBrushEditorPopup::kSaturationDriftSwitch, "SaturationDriftSwitch", EditorKind::ToggleSwitch},
    {BaseBrushEditorPopup::kValueDriftSwitch, "ValueDriftSwitch", EditorKind::ToggleSwitch},
    {BaseBrushEditorPopup::kApplyPaperSwitch, "ApplyPaperSwitch", EditorKind::ToggleSwitch},
    {BaseBrushEditorPopup::kPaperDriftSwitch, "PaperDriftSwitch", EditorKind::ToggleSwitch},
    {BaseBrushEditorPopup::kInvertPaperSwitch, "InvertPaperSwitch", EditorKind::ToggleSwitch},
    {BaseBrushEditorPopup::kSaturationRangeLabel, "SaturationRangeLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kSaturationRangeList, "SaturationRangeList", EditorKind::ComboBox},
    {BaseBrushEditorPopup::kValueRangeLabel, "ValueRangeLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kValueRangeList, "ValueRangeList", EditorKind::ComboBox},
    {BaseBrushEditorPopup::kBlendModeLabel, "BlendModeLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kBlendModeList, "BlendModeList", EditorKind::ComboBox},
    {BaseBrushEditorPopup::kPreviewStyleLabel, "PreviewStyleLabel", EditorKind::Text},
    {BaseBrushEditorPopup::kPreviewStyleList, "PreviewStyleList", EditorKind::ComboBox},
    {BaseBrushEditorPopup::kRandomFlipHorizontalCheckBox, "RandomFlipHorizontalCheckBox",
     EditorKind::CheckBox},
    {BaseBrushEditorPopup::kRandomFlipVerticalCheckBox, "RandomFlipVerticalCheckBox", EditorKind::CheckBox},
    {BaseBrushEditorPopup::kShapeList, "ShapeList", EditorKind::List},
    {BaseBrushEditorPopup::kShapeImage, "ShapeImage", EditorKind::Image},
    {BaseBrushEditorPopup::kTipList, "TipList", EditorKind::List},
    {BaseBrushEditorPopup::kTipImage, "TipImage", EditorKind::Image},
    {BaseBrushEditorPopup::kPaperList, "PaperList", EditorKind::List},
    {BaseBrushEditorPopup::kPaperImage, "PaperImage", EditorKind::Image},
    {BaseBrushEditorPopup::kPresetNameBox, "PresetNameBox", EditorKind::TextBox},
    {BaseBrushEditorPopup::kRevertButton, "RevertButton", EditorKind::Button},
    {BaseBrushEditorPopup::kAddPresetButton, "AddPresetButton", EditorKind::Button},
    {BaseBrushEditorPopup::kImportMenuButton, "ImportMenuButton", EditorKind::Button},
    {BaseBrushEditorPopup::kExportMenuButton, "ExportMenuButton", EditorKind::Button},
    {BaseBrushEditorPopup::kDeletePresetButton, "DeletePresetButton", EditorKind::Button},
    {BaseBrushEditorPopup::kExportMenu, "ExportMenu", EditorKind::Flyout},
    {BaseBrushEditorPopup::kImportMenu, "ImportMenu", EditorKind::Flyout},
    {BaseBrushEditorPopup::kExportPresetItem, "ExportPresetItem", EditorKind::MenuItem},
    {BaseBrushEditorPopup::kExportToolPresetsItem, "ExportToolPresetsItem", EditorKind::MenuItem},
    {BaseBrushEditorPopup::kExportAllPresetsItem, "ExportAllPresetsItem", EditorKind::MenuItem},
    {BaseBrushEditorPopup::kImportPresetsItem, "ImportPresetsItem", EditorKind::MenuItem},
    {BaseBrushEditorPopup::kImportPresetsSecondItem, "ImportPresetsSecondItem", EditorKind::MenuItem},
    {BaseBrushEditorPopup::kScrollPanel, "ScrollPanel", EditorKind::Container},
    {BaseBrushEditorPopup::kPresetRow, "PresetRow", EditorKind::Container},
};

// Item i of the blend list paints with mode kEditorBlendModes[i].
constexpr int kEditorBlendModes[BaseBrushEditorPopup::kBlendItems] = {
    0,  28, 40, 41, 30, 2,  3,  15, 17, 37, 45, 25, 1,  10, 14, 16, 36, 44, 39, 31, 11,
    12, 13, 19, 18, 20, 21, 23, 22, 7,  9,  6,  38, 32, 33, 34, 35, 48, 49, 50, 51, 52,
    53, 54, 55, 56, 57, 24, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};

// Texts of the labels and buttons the editor never changes.
constexpr std::pair<int, const char*> kEditorTextKeys[] = {
    {BaseBrushEditorPopup::kColorJitterTitle, "BrushEditorColorJitter_Cpp"},
    {BaseBrushEditorPopup::kInputStrengthTitle, "BrushEditorInputStrength_Cpp"},
    {BaseBrushEditorPopup::kTiltTitle, "BrushEditorTilt_Cpp"},
    {BaseBrushEditorPopup::kFlipTitle, "BrushEditorFlips_Cpp"},
    {BaseBrushEditorPopup::kShapeTitle, "BrushEditorShape_Cpp"},
    {BaseBrushEditorPopup::kTipTitle, "BrushEditorTip_Cpp"},
    {BaseBrushEditorPopup::kPaperTitle, "BrushEditorPaper_Cpp"},
    {BaseBrushEditorPopup::kPresetTitle, "BrushEditorPreset_Cpp"},
    {BaseBrushEditorPopup::kRevertHint, "BrushEditorRevertHint_Cpp"},
    {BaseBrushEditorPopup::kSaturationRangeLabel, "BrushEditorSaturationRange_Cpp"},
    {BaseBrushEditorPopup::kValueRangeLabel, "BrushEditorValueRange_Cpp"},
    {BaseBrushEditorPopup::kBlendModeLabel, "BrushEditorBlendMode_Cpp"},
    {BaseBrushEditorPopup::kPreviewStyleLabel, "BrushEditorPreviewStyle_Cpp"},
    {BaseBrushEditorPopup::kRevertButton, "BrushEditorRevert_Cpp"},
    {BaseBrushEditorPopup::kAddPresetButton, "BrushEditorAdd_Cpp"},
    {BaseBrushEditorPopup::kDeletePresetButton, "BrushEditorDelete_Cpp"},
    {BaseBrushEditorPopup::kImportMenuButton, "BrushEditorImport_Cpp"},
    {BaseBrushEditorPopup::kExportMenuButton, "BrushEditorExport_Cpp"},
    {BaseBrushEditorPopup::kExportPresetItem, "BrushEditorExportPreset_Cpp"},
    {BaseBrushEditorPopup::kExportToolPresetsItem, "BrushEditorExportTool_Cpp"},
    {BaseBrushEditorPopup::kExportAllPresetsItem, "BrushEditorExportAll_Cpp"},
    {BaseBrushEditorPopup::kImportPresetsItem, "BrushEditorImportAdd_Cpp"},
    {BaseBrushEditorPopup::kImportPresetsSecondItem, "BrushEditorImportReplace_Cpp"},
    {BaseBrushEditorPopup::kRandomFlipHorizontalCheckBox, "BrushEditorFlipHorizontal_Cpp"},
    {BaseBrushEditorPopup::kRandomFlipVerticalCheckBox, "BrushEditorFlipVertical_Cpp"},
};

}  // namespace

// What a value pair edits: a float of the preset, the preset's paper jitter
// (which also needs the paper), or a value of the paper (a member's type of
// the popup's rows, so not file-local).
enum class EditorPairKind { Preset, PaperJitter, Paper };

// One label, slider and number box that show the same float. The kind decides which member pointer
// is read: Paper rows set paper and leave preset null, the other two kinds do the reverse, and
// neither pointer is tested before use.
struct BaseBrushEditorPopup::PairRow {
    int label;
    int slider;
    int box;
    const char* labelKey;
    EditorPairKind kind;
    float P::*preset;
    float PaperParams::*paper;
    double minimum;
    double maximum;
    // Shown as the stored value times this.
    double scale;
    // The paper value's own bounds (stored units).
    double low;
    // The bounds matter for Paper rows alone, where OnPairChanged clamps the value before it is
    // stored; the other rows leave both at 0 and rely on the control's own minimum and maximum.
    double high;
};

namespace {

using EditorRow = BaseBrushEditorPopup;
// Expands to the first three fields of a row: Opacity gives kOpacityLabel, kOpacitySlider and
// kOpacityNumberBox. It is undefined again right after the table.
#define TAMBORELLE_EDITOR_PAIR(name) \
    EditorRow::k##name##Label, EditorRow::k##name##Slider, EditorRow::k##name##NumberBox

const BaseBrushEditorPopup::PairRow kEditorPairs[] = {
    {TAMBORELLE_EDITOR_PAIR(Opacity), "BrushEditorOpacity_Cpp", EditorPairKind::Preset, &P::StrokeOpacity,
     nullptr, 1, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(HueJitter), "BrushEditorHueJitter_Cpp", EditorPairKind::Preset, &P::HueJitter,
     nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(HueSmoothing), "BrushEditorHueSmoothing_Cpp", EditorPairKind::Preset,
     &P::HueJitterSmoothing, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(SaturationJitter), "BrushEditorSaturationJitter_Cpp", EditorPairKind::Preset,
     &P::SaturationJitter, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(SaturationSmoothing), "BrushEditorSaturationSmoothing_Cpp",
     EditorPairKind::Preset, &P::SaturationJitterSmoothing, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(ValueJitter), "BrushEditorValueJitter_Cpp", EditorPairKind::Preset,
     &P::ValueJitter, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(ValueSmoothing), "BrushEditorValueSmoothing_Cpp", EditorPairKind::Preset,
     &P::ValueJitterSmoothing, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(PurityShift), "BrushEditorPurityShift_Cpp", EditorPairKind::Preset,
     &P::PurityShift, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(StylusPressure), "BrushEditorStylusPressure_Cpp", EditorPairKind::Preset,
     &P::StylusPressureStrength, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(StylusVelocity), "BrushEditorStylusVelocity_Cpp", EditorPairKind::Preset,
     &P::StylusVelocityStrength, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(FingerVelocity), "BrushEditorFingerVelocity_Cpp", EditorPairKind::Preset,
     &P::FingerVelocityStrength, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(MouseVelocity), "BrushEditorMouseVelocity_Cpp", EditorPairKind::Preset,
     &P::MouseVelocityStrength, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(TiltThreshold), "BrushEditorTiltThreshold_Cpp", EditorPairKind::Preset,
     &P::TiltThreshold, nullptr, 0, 90, 1, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(TiltRange), "BrushEditorTiltRange_Cpp", EditorPairKind::Preset,
     &P::TiltFullEffect, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(PaperAngle), "BrushEditorPaperAngle_Cpp", EditorPairKind::Paper, nullptr,
     &PaperParams::Rotation, 0, 360, 1, 0, 360},
    {TAMBORELLE_EDITOR_PAIR(PaperScale), "BrushEditorPaperScale_Cpp", EditorPairKind::Paper, nullptr,
     &PaperParams::Scale, 0, 400, 100, 0.25, 4},
    {TAMBORELLE_EDITOR_PAIR(PaperBalance), "BrushEditorPaperBalance_Cpp", EditorPairKind::Paper, nullptr,
     &PaperParams::Level, 0, 100, 100, 0, 1},
    {TAMBORELLE_EDITOR_PAIR(PaperIntensity), "BrushEditorPaperIntensity_Cpp", EditorPairKind::Paper, nullptr,
     &PaperParams::Intensity, 0, 400, 100, 0, 4},
    {TAMBORELLE_EDITOR_PAIR(PaperJitter), "BrushEditorPaperJitter_Cpp", EditorPairKind::PaperJitter,
     &P::PaperJitter, nullptr, 0, 100, 100, 0, 0},
    {TAMBORELLE_EDITOR_PAIR(PaperJitterSmoothing), "BrushEditorPaperJitterSmoothing_Cpp",
     EditorPairKind::PaperJitter, &P::PaperJitterSmoothing, nullptr, 0, 100, 100, 0, 0},
};

#undef TAMBORELLE_EDITOR_PAIR

// The angle a paper takes for any number of degrees: into [0, 360).
float WrapEditorDegrees(double degrees) {
    // 370 gives 10 and -30 gives 360 - 30 = 330. A negative multiple such as -720 gives 360 - 0 =
    // 360, which the next line turns into 0 so that the upper end stays excluded.
    const double wrapped = degrees >= 0.0 ? std::fmod(degrees, 360.0) : 360.0 - std::fmod(-degrees, 360.0);
    return static_cast<float>(wrapped >= 360.0 ? 0.0 : wrapped);
}

// The tool types whose table column shows a section (bit n: tool type n).
constexpr unsigned ToolBits(std::initializer_list<int> types) {
    // Types 1, 7 and 13 set bits 1, 7 and 13: 2 + 128 + 8192 = 8322. A type must lie within 0 to
    // 31 to have a bit in the mask.
    unsigned bits = 0;
    for (int t : types) {
        bits |= 1u << t;
    }
    return bits;
}
// Tool types missing from this list, 8 to 12 for example, see none of the sections that use it.
constexpr unsigned kAllBrushTools = ToolBits({0, 1, 2, 3, 4, 5, 6, 7, 13});

// Ties a container to the tool types that show it; ApplyToolLayout sets the visibility of each
// container listed.
struct EditorSectionRule {
    int id;
    unsigned shownFor;
};

// Containers not listed here keep the visibility other code gives them. The tip and paper panels
// are decided separately, because they depend on the preset's tip and on the paper switch.
constexpr EditorSectionRule kEditorSections[] = {
    {BaseBrushEditorPopup::kToolSectionA, kAllBrushTools},
    {BaseBrushEditorPopup::kToolSectionB, kAllBrushTools},
    {BaseBrushEditorPopup::kToolSectionC, kAllBrushTools},
    {BaseBrushEditorPopup::kToolSectionD, kAllBrushTools},
    {BaseBrushEditorPopup::kToolSectionE, kAllBrushTools},
    {BaseBrushEditorPopup::kToolSectionF, kAllBrushTools},
    {BaseBrushEditorPopup::kToolSectionG, ToolBits({0, 1, 2, 5})},
    {BaseBrushEditorPopup::kToolSectionH, ToolBits({1, 7, 13})},
    {BaseBrushEditorPopup::kToolSectionI, ToolBits({1, 7})},
    {BaseBrushEditorPopup::kToolSectionJ, ToolBits({0, 1, 2, 3, 4, 5, 6, 7})},
    {BaseBrushEditorPopup::kApplyPaperRow, ToolBits({0, 3, 6, 7, 13})},
    {BaseBrushEditorPopup::kBlendModePanel, ToolBits({1, 2, 3, 4, 7, 13})},
};

// The range test comes first because shifting by a negative count or by 32 and more is undefined.
// Tool 13 against a rule for types 0 to 7 tests 8192 against 255 and gives false.
bool ShownForTool(unsigned rule, int toolType) {
    return toolType >= 0 && toolType < 32 && (rule & (1u << toolType)) != 0;
}

}  // namespace

// The hosted controls get their link from link_, as the parameter has already been moved from by
// the time the body runs. Nothing is read from the program yet: preset, palette and paper stay
// unset until OnLoaded.
BaseBrushEditorPopup::BaseBrushEditorPopup(BrushEditorLink link, QObject* parent)
    : PageBase(QStringLiteral("BaseBrushEditorPopup"), parent), link_(std::move(link)) {
    for (BrushControl& control : controls_) {
        control.SetLink(link_.control);
    }
    // Slider positions 0..1 give opacities 0.01..1 in one straight segment.
    opacityCurve_.AddSegment(0.0f, 1.0f, 0.01f, 1.0f, 0.99f / 100.0f);
    DeclareElements();
}

BaseBrushEditorPopup::~BaseBrushEditorPopup() {
    // The controls go before the editor's tree, which shows theirs: their trees go first.
    for (BrushControl& control : controls_) {
        delete control.Content();
    }
}

// Takes effect for callbacks at once, but the preset, palette and tool type already fetched stay
// in use until the next OnLoaded or a Reload.
void BaseBrushEditorPopup::SetLink(BrushEditorLink link) {
    link_ = std::move(link);
    for (BrushControl& control : controls_) {
        control.SetLink(link_.control);
    }
}

// Turns a list position into the stored mode number: item 1 is mode 28. A position outside the
// list, the -1 of no selection included, gives mode 0.
int BaseBrushEditorPopup::BlendModeOfItem(int item) {
    return item >= 0 && item < kBlendItems ? kEditorBlendModes[item] : 0;
}

// The way back: mode 28 gives item 1. A mode the list does not offer, such as 4, falls back to
// item 0, so the list shows mode 0 while the preset keeps its own number until an item is picked.
int BaseBrushEditorPopup::ItemOfBlendMode(int mode) {
    const auto* found = std::find(std::begin(kEditorBlendModes), std::end(kEditorBlendModes), mode);
    return found == std::end(kEditorBlendModes) ? 0 : static_cast<int>(found - std::begin(kEditorBlendModes));
}

// Runs once, from the constructor. It declares each element with its handlers, then fills the
// texts and the fixed lists, which needs the elements to exist. The handlers capture ids and table
// rows, not element pointers, and the tables are static, so the captures stay valid for the page's
// life.
void BaseBrushEditorPopup::DeclareElements() {
    // Finds the pair a control belongs to and reports through the second argument whether it is
    // the slider or the box of that pair. The handler passes that flag on so OnPairChanged knows
    // which of the two moved and which has to follow.
    const auto pairOf = [](int id, bool& slider) -> const PairRow* {
        for (const PairRow& row : kEditorPairs) {
            if (row.slider == id || row.box == id) {
                slider = row.slider == id;
                return &row;
            }
        }
        return nullptr;
    };
    for (const EditorElementRow& row : kEditorElements) {
        const QString name = QString::fromLatin1(row.name);
        const int id = row.id;
        markup::ElementState* made = nullptr;
        switch (row.kind) {
            case EditorKind::Container:
                made = Declare<markup::ContainerState>(id, name);
                break;
            case EditorKind::Text:
                made = Declare<markup::TextState>(id, name);
                break;
            case EditorKind::Image:
                made = Declare<markup::ImageState>(id, name);
                break;
            case EditorKind::Slider:
            case EditorKind::NumberBox: {
                bool slider = false;
                const PairRow* pair = pairOf(id, slider);
                // The first argument of the signal is not needed; the row and the flag say what
                // was edited.
                auto handler = [this, pair, slider](double, double value) {
                    OnPairChanged(*pair, slider, value);
                };
                if (row.kind == EditorKind::Slider) {
                    made = Declare<markup::SliderState>(id, name, [this, handler](markup::SliderState& s) {
                        Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value, handler);
                    });
                } else {
                    made =
                        Declare<markup::NumberBoxState>(id, name, [this, handler](markup::NumberBoxState& b) {
                            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value, handler);
                        });
                }
                break;
            }
            case EditorKind::ToggleSwitch:
                made = Declare<markup::ToggleSwitchState>(id, name, [this, id](markup::ToggleSwitchState& t) {
                    Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value, [this, id](bool on) {
                        // The last branch takes whatever switch is not named above, today the hue,
                        // saturation and value drift switches. A new switch needs its own branch,
                        // or it would change the colour drift.
                        if (id == kApplyPaperSwitch) {
                            OnApplyPaperToggled(on);
                        } else if (id == kPaperDriftSwitch) {
                            OnPaperDriftToggled(on);
                        } else if (id == kInvertPaperSwitch) {
                            OnInvertPaperToggled(on);
                        } else {
                            OnDriftToggled(on);
                        }
                    });
                });
                break;
            case EditorKind::ComboBox:
                made = Declare<markup::ComboBoxState>(id, name, [this, id](markup::ComboBoxState& c) {
                    Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                         [this, id](int index) {
                             // Here too the last branch is a catch-all: both range lists land in
                             // it and OnRangeChanged tells them apart by id.
                             if (id == kBlendModeList) {
                                 OnBlendModeChanged(index);
                             } else if (id == kPreviewStyleList) {
                                 OnPreviewStyleChanged(index);
                             } else {
                                 OnRangeChanged(id, index);
                             }
                         });
                });
                break;
            case EditorKind::CheckBox:
                made = Declare<markup::CheckBoxState>(id, name, [this, id](markup::CheckBoxState& c) {
                    Hook(c, &markup::CheckBoxState::toggled, HandlerKind::Value,
                         [this, id](bool on) { OnFlipChanged(id, on); });
                });
                break;
            case EditorKind::List:
                made = Declare<markup::ListState>(id, name, [this, id](markup::ListState& l) {
                    // A pick is an action: a click on the shape already chosen still tells the engine.
                    Hook(l, &markup::ListState::itemClick, HandlerKind::Action, [this, id](int index) {
                        // These lists report a clicked position rather than a changed selection,
                        // so the three handlers set the selected index themselves.
                        if (id == kShapeList) {
                            OnShapeClicked(index);
                        } else if (id == kTipList) {
                            OnTipClicked(index);
                        } else {
                            OnPaperClicked(index);
                        }
                    });
                });
                break;
            case EditorKind::TextBox:
                made = Declare<markup::TextBoxState>(id, name, [this](markup::TextBoxState& t) {
                    Hook(t, &markup::TextBoxState::textChanged, HandlerKind::Value,
                         [this](const QString& text) { OnNameChanged(text); });
                    // Typing and leaving are handled apart: OnNameChanged skips an empty text, and
                    // OnNameLeft puts the kept name back once the box loses the focus.
                    Hook(t, &markup::TextBoxState::lostFocus, HandlerKind::Action, [this] { OnNameLeft(); });
                });
                break;
            case EditorKind::Button:
                made = Declare<markup::ButtonState>(id, name, [this, id](markup::ButtonState& b) {
                    Hook(b, &markup::ButtonState::click, HandlerKind::Action, [this, id] {
                        switch (id) {
                            case kRevertButton:
                                OnRevert();
                                break;
                            case kAddPresetButton:
                                OnAddPreset();
                                break;
                            case kDeletePresetButton:
                                OnDeletePreset();
                                break;
                            case kExportMenuButton:
                                // Whether presets can be added or deleted may have changed since
                                // the page opened, so the buttons are worked out again before a
                                // menu opens.
                                RefreshPresetButtons();
                                ExportMenu()->setIsOpen(true);
                                break;
                            case kImportMenuButton:
                                RefreshPresetButtons();
                                ImportMenu()->setIsOpen(true);
                                break;
                            default:
                                break;
                        }
                    });
                });
                break;
            case EditorKind::Flyout:
                made = Declare<markup::FlyoutState>(id, name);
                break;
            case EditorKind::MenuItem:
                made = Declare<markup::MenuItemState>(id, name, [this, id](markup::MenuItemState& m) {
                    Hook(m, &markup::MenuItemState::click, HandlerKind::Action, [this, id] {
                        switch (id) {
                            case kExportPresetItem:
                                OnExport(true, true);
                                break;
                            case kExportToolPresetsItem:
                                OnExport(true, false);
                                break;
                            case kExportAllPresetsItem:
                                OnExport(false, false);
                                break;
                            case kImportPresetsItem:
                                OnImport(1);
                                break;
                            // The second import item arrives here, and so would any menu item
                            // added without a case of its own.
                            default:
                                OnImport(2);
                                break;
                        }
                    });
                });
                break;
        }
        // The editor's own sets raise no event: filling it writes nothing back.
        if (made != nullptr) {
            made->SetPolicy(markup::ProgrammaticSets::Quiet);
        }
    }
    // The table mixes element classes, so each id is tried as a text, a button, a menu item and a
    // check box in turn. An id of any other class matches none of the casts and is passed over
    // without a message.
    for (const auto& [id, key] : kEditorTextKeys) {
        QObject* element = Element(id);
        if (auto* text = qobject_cast<markup::TextState*>(element)) {
            text->setText(markup::Text(key));
        } else if (auto* button = qobject_cast<markup::ButtonState*>(element)) {
            button->setContent(markup::Text(key));
        } else if (auto* item = qobject_cast<markup::MenuItemState*>(element)) {
            item->setText(markup::Text(key));
        } else if (auto* box = qobject_cast<markup::CheckBoxState*>(element)) {
            box->setContent(markup::Text(key));
        }
    }
    // Pair labels take their text keys from the pair table, which is why they are absent from
    // kEditorTextKeys.
    for (const PairRow& row : kEditorPairs) {
        Named<markup::TextState>(row.label)->setText(markup::Text(row.labelKey));
    }
    // The position in this list is the jitter mode stored in the preset, 0 to 2, so the order of
    // the three texts must not change.
    const QStringList ranges = {markup::Text("BrushEditorRange0_Cpp"), markup::Text("BrushEditorRange1_Cpp"),
                                markup::Text("BrushEditorRange2_Cpp")};
    SaturationRangeList()->setItems(ranges);
    ValueRangeList()->setItems(ranges);
    // Blend items are named by a shared word and the mode number, in table order, so the item
    // index and kEditorBlendModes agree.
    QStringList blends;
    for (int item = 0; item < kBlendItems; ++item) {
        blends << QStringLiteral("%1 %2")
                      .arg(markup::Text("BrushEditorBlendItem_Cpp"))
                      .arg(kEditorBlendModes[item]);
    }
    BlendModeList()->setItems(blends);
    PreviewStyleList()->setItems(
        {markup::Text("BrushEditorPreviewAutomatic_Cpp"), markup::Text("BrushEditorPreviewLight_Cpp"),
         markup::Text("BrushEditorPreviewDark_Cpp"), markup::Text("BrushEditorPreviewCircles_Cpp")});
}

// Later steps lean on earlier ones: the lists need the preset and the paper, the layout needs the
// tool type, and the hosted controls are set last. It runs for each showing and from Reload, so it
// must not depend on what an earlier showing left behind. A missing callback in the link gives a
// default: no preset, no palette, tool type 1 or a height of 720.
void BaseBrushEditorPopup::OnLoaded() {
    // 1. The preset, the palette and its paper of this moment.
    preset_ = link_.control.currentPreset ? link_.control.currentPreset() : nullptr;
    palette_ = link_.texturePalette ? link_.texturePalette() : nullptr;
    paper_ = nullptr;
    if (palette_) {
        // The textures are rebuilt before the first one is read, so paper_ points at the texture
        // the palette holds now. Slot 0 is the preset's paper; the tests for emptiness are needed
        // because front on an empty container is undefined.
        palette_->RebuildTextures();
        if (!palette_->Records().empty() && !palette_->Textures().empty()) {
            paper_ = palette_->Textures().front();
        }
    }
    // 2.
    hadPreset_ = preset_ != nullptr;
    // 3.-5. Number formats, ranges and the switches' texts.
    ApplyRanges();
    // Both states get the same text, so the wording stays put when a switch is flipped.
    const QString drift = markup::Text("Drift_Cpp");
    for (auto* s : {HueDriftSwitch(), SaturationDriftSwitch(), ValueDriftSwitch(), PaperDriftSwitch()}) {
        s->setContents(drift, drift);
    }
    InvertPaperSwitch()->setContents(markup::Text("Invert_Cpp"), markup::Text("Invert_Cpp"));
    // 6.-8. Fresh lists, with the preset's choices selected.
    FillLists();
    // 9.
    toolType_ = link_.toolType ? link_.toolType() : 1;
    // 10. As tall as the window; the content scrolls inside.
    const double height = link_.windowHeight ? std::max(200.0, link_.windowHeight()) : 720.0;
    // A window 900 high gives a border of 876, and the 200 floor gives at least 176. Without the
    // callback the height is 720 and the border 696.
    RootBorder()->setSize(396.0, height - 24.0);
    // What remains after the preset row and an 8 unit gap goes to the scrolling part, but not less
    // than 100, so the content stays reachable in a very low window.
    const double scroll = std::max(100.0, height - 24.0 - kPresetRowHeight - 8.0);
    ScrollPanel()->setSize(396.0, scroll);
    ContentPanel()->setMinHeight(scroll);
    PresetRow()->setSize(396.0, kPresetRowHeight);
    // 11.
    RefreshPresetButtons();
    ApplyLockState();
    // A style outside 0 to 3 has no item in the list; the selection then stays as it was.
    if (const int style = link_.previewStyle ? link_.previewStyle() : 0; style >= 0 && style <= 3) {
        PreviewStyleList()->setSelectedIndex(style);
    }
    if (preset_) {
        RefreshFromPreset();
    } else {
        // Without a preset there are no values to show, but the sections must still match the
        // tool.
        ApplyToolLayout();
    }
    // 13. The hosted controls, each bound to the same preset in its mode.
    for (int slot = 0; slot < kControlCount; ++slot) {
        // Setting the mode on each showing makes the hosted controls take up the preset of this
        // moment. Slot numbers are fixed: HandleKey relies on them to find the diameter and
        // feather controls.
        controls_[static_cast<std::size_t>(slot)].SetMode(kModeOfSlot[slot]);
    }
}

// Lets go of the program's objects so that a closed page does not keep them alive, and leaves
// preset_ null for handlers that may still run. The link, the tool type and hadPreset_ stay.
void BaseBrushEditorPopup::OnUnloaded() {
    preset_ = nullptr;
    paper_ = nullptr;
    palette_ = nullptr;
    DropLists();
}

void BaseBrushEditorPopup::ApplyRanges() {
    for (const PairRow& row : kEditorPairs) {
        for (int id : {row.slider, row.box}) {
            // The cast is used unchecked, so both ids of a row must be declared as range elements,
            // as sliders and number boxes are.
            auto* element = qobject_cast<markup::RangeState*>(Element(id));
            element->setMaximum(row.maximum);
            element->setMinimum(row.minimum);
            element->setStepFrequency(id == row.slider ? 1.0 : 0.01);
        }
        auto* box = Named<markup::NumberBoxState>(row.box);
        box->SetFractionDigits(2);
        box->SetIncrement(0.01);
    }
    // Any number of degrees may be typed: the paper's angle wraps it.
    PaperAngleNumberBox()->setMaximum(3600.0);
    // These wider bounds apply to the box alone and must follow the loop, which has just set it to
    // 0 to 360. A typed 370 reaches the handler as it is and becomes 10.
    PaperAngleNumberBox()->setMinimum(-3600.0);
}

void BaseBrushEditorPopup::DropLists() {
    // The grids let go of the lists before they go.
    ShapeList()->setModel(nullptr);
    TipList()->setModel(nullptr);
    PaperList()->setModel(nullptr);
    ShapeImage()->setSource(QUrl());
    TipImage()->setSource(QUrl());
    PaperImage()->setSource(QUrl());
    // By now no grid holds a model and the images are cleared, so the view models can be
    // destroyed.
    shapeModel_.reset();
    tipModel_.reset();
    paperModel_.reset();
}

// Builds new view models instead of updating the old ones, so tips or papers added since the last
// showing appear. It needs preset_ and paper_ set first: the tip and paper view models take them
// and report the current position. Both may be null.
void BaseBrushEditorPopup::FillLists() {
    const PageBase::Filling filling(*this);
    DropLists();
    // The five procedural profiles, the tips and the papers as the registries hold them now.
    shapeModel_ = std::make_unique<BrushShapeViewModel>();
    tipModel_ = std::make_unique<ImageTipViewModel>(preset_);
    paperModel_ = MakePaperTextureViewModel(paper_);
    ShapeList()->setModel(shapeModel_->BrushShapeData());
    TipList()->setModel(tipModel_->ImageTipData());
    PaperList()->setModel(paperModel_->PaperTextureData());

    const int profile = preset_ ? preset_->Shape()->Params().TipProfile : 0;
    // A profile number outside the built-in shapes falls back to the first one. That also keeps
    // the At call below within range, whose result is used without a null test.
    const int shape = profile >= 0 && profile < static_cast<int>(kBrushShapeCount) ? profile : 0;
    ShapeList()->setSelectedIndex(shape);
    ShapeImage()->setSource(shapeModel_->At(static_cast<std::size_t>(shape))->Image());

    const ImageTipModel* tip = tipModel_->At(static_cast<std::size_t>(tipModel_->CurrentPosition()));
    // A tip that is not in the list leaves nothing selected and an empty image, rather than
    // pointing at a wrong entry. The paper below is treated the same way.
    TipList()->setSelectedIndex(tip != nullptr ? tipModel_->CurrentPosition() : -1);
    TipImage()->setSource(tip != nullptr ? tip->Image() : QUrl());

    const PaperTextureDataModel* paper =
        paperModel_->At(static_cast<std::size_t>(paperModel_->CurrentPosition()));
    PaperList()->setSelectedIndex(paper != nullptr ? paperModel_->CurrentPosition() : -1);
    PaperImage()->setSource(paper != nullptr ? paper->Image() : QUrl());
    platform::DebugOutput::Printf("brush editor: opened, %zu tips, %zu papers, paper %d (%s)\n",
                                  tipModel_->ImageTipData()->Size(), paperModel_->PaperTextureData()->Size(),
                                  PaperList()->selectedIndex(),
                                  paper != nullptr ? paper->Title().toUtf8().constData() : "");
}

// Writes the stored value to one control of a pair: the slider when the flag is true, otherwise
// the box. If the object that holds the value is absent, the control keeps what it showed. A paper
// scale of 1.5 shows as 1.5 * 100 = 150.
void BaseBrushEditorPopup::RefreshPair(const PairRow& row, bool slider) {
    double shown = 0.0;
    if (row.kind == EditorPairKind::Paper) {
        if (!paper_) {
            return;
        }
        shown = static_cast<double>(paper_->GetPaperParams().*row.paper) * row.scale;
    } else {
        if (!preset_) {
            return;
        }
        const float stored = preset_->Params().*row.preset;
        shown = static_cast<double>(stored) * row.scale;
        if (slider && row.slider == kOpacitySlider) {
            shown = static_cast<double>(opacityCurve_.Evaluate(stored)) * 100.0;
        }
    }
    Named<markup::RangeState>(slider ? row.slider : row.box)->setValue(shown);
}

// Copies the preset into the controls without writing anything back. The caller must make sure
// that preset_ is set. The list selections for shape, tip and paper are not touched here;
// FillLists sets them.
void BaseBrushEditorPopup::RefreshFromPreset() {
    const PageBase::Filling filling(*this);
    const PaintSpecParameters& p = preset_->Params();
    // 1.
    PresetNameBox()->setText(QString::fromStdU16String(preset_->Name()));
    RandomFlipVerticalCheckBox()->setIsChecked(p.RandomFlipVertical);
    RandomFlipHorizontalCheckBox()->setIsChecked(p.RandomFlipHorizontal);
    // 2.
    for (const PairRow& row : kEditorPairs) {
        // Slider and box are filled separately because both read the stored value; neither is
        // derived from what the other shows.
        RefreshPair(row, true);
        RefreshPair(row, false);
    }
    // The list has items for modes 0 to 2 alone; any other stored mode leaves the selection as it
    // was. The value range below follows the same rule.
    if (p.SaturationJitterMode <= 2) {
        SaturationRangeList()->setSelectedIndex(static_cast<int>(p.SaturationJitterMode));
    }
    if (p.ValueJitterMode <= 2) {
        ValueRangeList()->setSelectedIndex(static_cast<int>(p.ValueJitterMode));
    }
    // The preset holds one drift flag for all three colour channels, so the three switches move
    // together.
    for (auto* s : {HueDriftSwitch(), SaturationDriftSwitch(), ValueDriftSwitch()}) {
        s->setIsOn(p.ColorJitterDrift);
    }
    // The invert flag belongs to the paper, not the preset, so it can be shown only when a paper
    // was found.
    if (paper_) {
        InvertPaperSwitch()->setIsOn(paper_->GetPaperParams().Invert);
    }
    PaperDriftSwitch()->setIsOn(p.PaperJitterDrift);
    // 3.
    ToolSectionJ()->setVisible(true);
    ApplyPaperSwitch()->setIsOn(p.ApplyPaperTexture);
    // 4.-5.
    ApplyToolLayout();
}

// Makes the page fit the tool type, with or without a preset. The section loop has to come first,
// since ApplyPaperPanels reads the visibility it gives to the apply-paper row; the paper switch
// must also hold its value by then, which is why RefreshFromPreset calls this last.
void BaseBrushEditorPopup::ApplyToolLayout() {
    for (const EditorSectionRule& rule : kEditorSections) {
        Named<markup::ContainerState>(rule.id)->setVisible(ShownForTool(rule.shownFor, toolType_));
    }
    ApplyTipPanels();
    ApplyPaperPanels();
    ApplyBlendItems();
    // Tool 0 has no blend panel in the section table, so its list is left alone.
    if (preset_ && toolType_ != 0) {
        const PageBase::Filling filling(*this);
        BlendModeList()->setSelectedIndex(ItemOfBlendMode(static_cast<int>(preset_->Params().Mode)));
    }
}

void BaseBrushEditorPopup::ApplyBlendItems() {
    // The two density modes belong to the dry media: the chalk offers density normal, the
    // blender density lighten and normal painting but not reflect, screen or divide. Each
    // opening works the list out for its tool afresh, so no tool keeps another's choice.
    constexpr int kDensityLighten = 30;
    constexpr int kDensityNormal = 31;
    constexpr int kChalkTool = 7;
    constexpr int kBlenderTool = 13;
    for (int item = 0; item < kBlendItems; ++item) {
        const int mode = BlendModeOfItem(item);
        // Items are hidden, not removed, so the positions go on matching kEditorBlendModes. The
        // start value hides both density modes, and the tool branches below then make their
        // exceptions.
        bool shown = mode != kDensityLighten && mode != kDensityNormal;
        if (toolType_ == kChalkTool) {
            shown = shown || mode == kDensityNormal;
        } else if (toolType_ == kBlenderTool) {
            // For the blender, density lighten is added, and modes 28, 2 and 25 are taken out.
            // Density normal stays hidden because the start value already excluded it.
            shown = (shown || mode == kDensityLighten || mode == 0) && mode != 28 && mode != 2 && mode != 25;
        }
        BlendModeList()->setItemVisible(item, shown);
    }
}

// A nil tip id means the tip is computed from a profile rather than taken from an image, so the
// shape list and the procedural settings make sense only then. With no preset they are shown as
// well.
void BaseBrushEditorPopup::ApplyTipPanels() {
    const bool procedural = !preset_ || IsNilUuid(preset_->Shape()->GetTipId());
    for (auto* panel : {ProceduralTipPanelA(), ProceduralTipPanelB(), ShapeListPanel()}) {
        panel->setVisible(procedural);
    }
}

void BaseBrushEditorPopup::ApplyPaperPanels() {
    // A tool without the apply-paper row shows no paper panels either.
    const bool row = ApplyPaperRow()->visible();
    const bool on = row && ApplyPaperSwitch()->isOn();
    PaperPanelA()->setVisible(on);
    PaperPanelB()->setVisible(on);
}

// A button is enabled when the program allows the action and has also supplied the function for
// it; a missing permission callback counts as no. Importing follows the permission to add, and
// exporting needs just its callback.
void BaseBrushEditorPopup::RefreshPresetButtons() {
    const bool canAdd = link_.canAddPreset && link_.canAddPreset();
    AddPresetButton()->setEnabled(canAdd && static_cast<bool>(link_.addPreset));
    ImportMenuButton()->setEnabled(canAdd && static_cast<bool>(link_.importPresets));
    const bool canDelete =
        preset_ && !preset_->Params().Locked && link_.canDeletePreset && link_.canDeletePreset();
    DeletePresetButton()->setEnabled(canDelete && static_cast<bool>(link_.deletePreset));
    ExportMenuButton()->setEnabled(static_cast<bool>(link_.exportPresets));
}

// A locked preset can be looked at but not renamed, deleted or reverted. This switches the delete
// button off and does not switch it on again; enabling it is left to RefreshPresetButtons, which
// tests the lock too, so the order of the two calls does not matter.
void BaseBrushEditorPopup::ApplyLockState() {
    const bool locked = preset_ && preset_->Params().Locked;
    PresetNameBox()->setEnabled(!locked);
    if (locked) {
        DeletePresetButton()->setEnabled(false);
    }
    PresetEditPanel()->setVisible(!locked);
    RevertButton()->setVisible(!locked);
}

// Paper edits need all three objects at once: the preset whose paper changes, the palette that
// receives the copy, and a known slot 0. Requiring paper_ also means the palette had a texture
// when the page loaded.
bool BaseBrushEditorPopup::EditsPaper() const {
    return preset_ && paper_ && palette_ && !IsLoading();
}

// Comes after the change is stored, since the engine reacts to the call by reading the parameters.
// Calling it earlier would report the old values.
void BaseBrushEditorPopup::Notify() {
    if (link_.control.paramsChanged) {
        link_.control.paramsChanged();
    }
    // The engine may have handed the palette a new copy of the preset's paper.
    if (palette_ && paper_ && !palette_->Textures().empty()) {
        paper_ = palette_->Textures().front();
    }
}

// Needs preset_ and palette_ set and a palette that has a slot 0; callers check this. The preset's
// own paper must already hold the new value, because the copy is taken here and does not follow
// later changes.
void BaseBrushEditorPopup::HandPaperToPalette() {
    // Slot 0 takes a fresh copy of the preset's paper: a paper already handed out is never written.
    auto fresh = PaperTexture::Create();
    fresh->CopyFrom(preset_->Paper());
    // paper_ is set before the pointer is moved into the palette, so both share the same fresh
    // object and RefreshPair reads the value just stored.
    paper_ = fresh;
    palette_->Replace(0, std::move(fresh));
}

// Takes a move of either control of a pair, stores the value and makes the other control follow.
// The kind picks the route: paper values go into the paper and on to the palette, the others into
// the preset. The value arrives in shown units and is divided by the row's scale.
void BaseBrushEditorPopup::OnPairChanged(const PairRow& row, bool slider, double value) {
    if (!preset_ || IsLoading()) {
        return;
    }
    if (row.kind != EditorPairKind::Preset && !EditsPaper()) {
        return;
    }
    // The test must precede the arithmetic: clamp and fmod both let a NaN through, which would
    // then be stored.
    if (std::isnan(value)) {
        // An emptied box shows the stored value again; nothing is written.
        RefreshPair(row, slider);
        return;
    }
    if (row.kind == EditorPairKind::Paper) {
        palette_->Select(0);
        float stored = 0.0f;
        if (row.paper == &PaperParams::Rotation) {
            stored = WrapEditorDegrees(value);
        } else {
            // Typing 1000 for the paper scale gives 1000 / 100 = 10, which is clamped to 4; typing
            // 10 gives 0.1 and is raised to 0.25.
            stored = static_cast<float>(std::clamp(value / row.scale, row.low, row.high));
        }
        // The preset's own paper takes the value, and slot 0 of the palette a copy of it.
        preset_->Paper()->UpdateParams([&](PaperParams& p) { p.*row.paper = stored; });
        HandPaperToPalette();
        RefreshPair(row, !slider);
        // The stored value may differ from the entered one, so a box is refreshed too: 1000 typed
        // as the scale turns into 400. A slider under the hand stays put, so one dragged to 10
        // remains there while the box shows 25. The angle is refreshed on both, as wrapping can
        // move it from 360 to 0.
        if (row.paper == &PaperParams::Rotation || !slider) {
            RefreshPair(row, slider);
        }
        Notify();
        return;
    }
    // Jitter is kept in the preset, so the palette needs no new copy; only slot 0 is selected.
    if (row.kind == EditorPairKind::PaperJitter) {
        palette_->Select(0);
    }
    float stored = static_cast<float>(value / row.scale);
    if (slider && row.slider == kOpacitySlider) {
        stored = opacityCurve_.EvaluateInverse(static_cast<float>(value * 0.01));
    }
    preset_->UpdateParams([&](PaintSpecParameters& p) { p.*row.preset = stored; });
    RefreshPair(row, !slider);
    Notify();
}

// Any of the three switches lands here and sets the shared flag. The other two are then set to
// match; being quiet, those sets do not bring the handler back.
void BaseBrushEditorPopup::OnDriftToggled(bool on) {
    if (!preset_) {
        return;
    }
    preset_->UpdateParams([on](PaintSpecParameters& p) { p.ColorJitterDrift = on; });
    for (auto* s : {HueDriftSwitch(), SaturationDriftSwitch(), ValueDriftSwitch()}) {
        s->setIsOn(on);
    }
    Notify();
}

// The list position is the stored mode. The -1 of a list without a selection is ignored, so the
// preset keeps its mode.
void BaseBrushEditorPopup::OnRangeChanged(int id, int index) {
    if (!preset_ || index < 0 || index > 2) {
        return;
    }
    const auto mode = static_cast<std::uint32_t>(index);
    preset_->UpdateParams([&](PaintSpecParameters& p) {
        (id == kValueRangeList ? p.ValueJitterMode : p.SaturationJitterMode) = mode;
    });
    Notify();
}

// The panels are updated after the switch has changed, because ApplyPaperPanels reads the switch
// and not the preset.
void BaseBrushEditorPopup::OnApplyPaperToggled(bool on) {
    if (!preset_) {
        return;
    }
    preset_->UpdateParams([on](PaintSpecParameters& p) { p.ApplyPaperTexture = on; });
    ApplyPaperPanels();
    Notify();
}

// Both check boxes share this handler; an id other than the horizontal one is taken as the
// vertical.
void BaseBrushEditorPopup::OnFlipChanged(int id, bool on) {
    if (!preset_) {
        return;
    }
    preset_->UpdateParams([&](PaintSpecParameters& p) {
        (id == kRandomFlipHorizontalCheckBox ? p.RandomFlipHorizontal : p.RandomFlipVertical) = on;
    });
    Notify();
}

// The preset stores the mode number, not the list position: picking item 1 stores 28.
void BaseBrushEditorPopup::OnBlendModeChanged(int index) {
    if (!preset_) {
        return;
    }
    const auto mode = static_cast<std::uint32_t>(BlendModeOfItem(index));
    preset_->UpdateParams([mode](PaintSpecParameters& p) { p.Mode = mode; });
    Notify();
}

// The style belongs to the program and not to the preset, so it can be changed without one. Notify
// follows so that the preview is drawn anew.
void BaseBrushEditorPopup::OnPreviewStyleChanged(int index) {
    if (index < 0 || index > 3 || !link_.setPreviewStyle) {
        return;
    }
    link_.setPreviewStyle(index);
    Notify();
}

// The flag lives in the preset, but it needs a paper to act on, hence the stricter test than for
// the colour drift.
void BaseBrushEditorPopup::OnPaperDriftToggled(bool on) {
    if (!EditsPaper()) {
        return;
    }
    palette_->Select(0);
    preset_->UpdateParams([on](PaintSpecParameters& p) { p.PaperJitterDrift = on; });
    Notify();
}

// The flag is set on the preset's own paper first and copied to the palette second; the other way
// round the palette would keep the old look.
void BaseBrushEditorPopup::OnInvertPaperToggled(bool on) {
    if (!EditsPaper()) {
        return;
    }
    palette_->Select(0);
    preset_->Paper()->UpdateParams([on](PaperParams& p) { p.Invert = on; });
    HandPaperToPalette();
    Notify();
}

void BaseBrushEditorPopup::OnShapeClicked(int index) {
    // A click can arrive after the lists were dropped, so the view model is tested before the
    // index. The condition groups as both tests together choosing between At and null.
    if (const BrushShapeModel* shape =
            shapeModel_ && index >= 0 ? shapeModel_->At(static_cast<std::size_t>(index)) : nullptr) {
        ShapeList()->setSelectedIndex(index);
        ShapeImage()->setSource(shape->Image());
        if (preset_) {
            preset_->Shape()->UpdateParams([index](BrushShapeParameters& s) { s.TipProfile = index; });
        }
    }
    // Stands outside the block, so the engine is told even when the position names no shape.
    Notify();
}

void BaseBrushEditorPopup::OnTipClicked(int index) {
    const ImageTipModel* tip =
        tipModel_ && index >= 0 ? tipModel_->At(static_cast<std::size_t>(index)) : nullptr;
    // Unlike a shape click, a position without a tip ends here and the engine is not told.
    if (tip == nullptr) {
        return;
    }
    TipList()->setSelectedIndex(index);
    TipImage()->setSource(tip->Image());
    if (!preset_) {
        return;
    }
    // Replaces the tip id, which also decides between image and procedural tip; ApplyTipPanels
    // below therefore shows or hides the procedural settings anew.
    preset_->Shape()->SetTipId(tip->ImageBrushTipGUID());
    Notify();
    ApplyTipPanels();
}

// The list and the picture follow the click even without a preset. With one, the chosen id goes
// into the preset's paper and a copy into slot 0.
void BaseBrushEditorPopup::OnPaperClicked(int index) {
    if (IsLoading()) {
        return;
    }
    if (palette_) {
        palette_->Select(0);
    }
    if (const PaperTextureDataModel* paper =
            paperModel_ && index >= 0 ? paperModel_->At(static_cast<std::size_t>(index)) : nullptr) {
        PaperList()->setSelectedIndex(index);
        PaperImage()->setSource(paper->Image());
        if (preset_ && paper_ && palette_) {
            // The paper id is replaced on the existing paper object, so the copy taken by
            // HandPaperToPalette carries the new texture together with that object's other
            // settings. An empty palette has no slot to replace, and then only the preset changes.
            preset_->Paper()->SetPaperId(paper->PaperTextureGUID());
            if (!palette_->Textures().empty()) {
                HandPaperToPalette();
            }
        }
        platform::DebugOutput::Printf("brush editor: paper %d picked (%s)\n", index,
                                      paper->Title().toUtf8().constData());
    }
    // This asks whether there was a preset when the page was opened, while the paper callback
    // below is made in either case.
    if (hadPreset_) {
        Notify();
    }
    if (link_.paperParamsChanged) {
        link_.paperParamsChanged();
    }
}

void BaseBrushEditorPopup::OnNameChanged(const QString& text) {
    if (!preset_) {
        return;
    }
    // An emptied box keeps the last name until a new one is typed.
    if (text.isEmpty()) {
        return;
    }
    // Each typed character writes the name, so the preset holds whatever stands in the box, short
    // of an empty text.
    preset_->SetName(text.toStdU16String());
    Notify();
}

void BaseBrushEditorPopup::OnNameLeft() {
    // A box left empty shows the name the preset kept.
    if (preset_ && PresetNameBox()->text().isEmpty()) {
        PresetNameBox()->setText(QString::fromStdU16String(preset_->Name()));
    }
}

// A locked preset is refused here as well, although its button is hidden. After the revert the
// engine is told first: Notify also takes up the palette's current paper, and RefreshFromPreset
// then shows that paper's values instead of those of the one before.
void BaseBrushEditorPopup::OnRevert() {
    if (!preset_ || preset_->Params().Locked) {
        return;
    }
    preset_->RevertToOriginal();
    Notify();
    // The controls show the original's values at once.
    RefreshFromPreset();
    for (int slot = 0; slot < kControlCount; ++slot) {
        controls_[static_cast<std::size_t>(slot)].SetMode(kModeOfSlot[slot]);
    }
}

void BaseBrushEditorPopup::OnAddPreset() {
    if (!link_.addPreset) {
        return;
    }
    // Adding may use up the room for presets or change what can be deleted, so the buttons are
    // asked about again afterwards.
    link_.addPreset();
    RefreshPresetButtons();
}

void BaseBrushEditorPopup::OnDeletePreset() {
    if (!link_.deletePreset) {
        return;
    }
    link_.deletePreset();
    RefreshPresetButtons();
}

// The flags narrow the export: true and true is the current preset, true and false the current
// tool's presets, false and false all of them. The menu closes before the export starts.
void BaseBrushEditorPopup::OnExport(bool currentToolOnly, bool currentPresetOnly) {
    ExportMenu()->setIsOpen(false);
    if (link_.exportPresets) {
        link_.exportPresets(currentToolOnly, currentPresetOnly);
    }
}

void BaseBrushEditorPopup::OnImport(int kind) {
    ImportMenu()->setIsOpen(false);
    // The import replaces the tools' presets: the editor closes first.
    Close();
    // The link is not among the things OnUnloaded clears, so the callback can still be reached
    // once the editor has closed.
    if (link_.importPresets) {
        link_.importPresets(kind);
    }
}

// Square brackets change the brush size, and with shift the feather; the closing bracket raises
// and the opening one lowers. Other keys, and any combination with control or alt, return without
// a notice. The change goes to the preset's shape, and the hosted control of that slot is then
// told to show it.
void BaseBrushEditorPopup::HandleKey(const BrushEditorKey& key) {
    if (!preset_ || (key.virtualKey != kOpenBracket && key.virtualKey != kCloseBracket)) {
        return;
    }
    const bool up = key.virtualKey == kCloseBracket;
    const bool noModifier = !key.alt && !key.control && !key.shift;
    const bool shiftOnly = key.shift && !key.alt && !key.control;
    if (noModifier) {
        preset_->Shape()->UpdateParams([up](BrushShapeParameters& s) {
            // A diameter of 5 lowered by 10 would be -5 and becomes 0.1; raised again it is 10.1.
            // The inner max keeps the upper bound from falling below the lower one, for which
            // clamp is undefined.
            s.Diameter = std::clamp(s.Diameter + (up ? 10.0f : -10.0f), 0.1f, std::max(0.1f, s.MaxDiameter));
        });
        controls_[kDiameterSlot].RefreshMainNumberBox();
        controls_[kDiameterSlot].RefreshMainSlider();
    } else if (shiftOnly) {
        preset_->Shape()->UpdateParams([up](BrushShapeParameters& s) {
            // The step is taken in percent and scaled back: 0.5 becomes 50 + 5 = 55 and is stored
            // as 0.55, while 0.02 lowered gives -3, is held at 0.05 and stored as 0.0005.
            s.Feather = std::clamp(s.Feather * 100.0f + (up ? 5.0f : -5.0f), 0.05f, 100.0f) / 100.0f;
        });
        controls_[kFeatherSlot].RefreshMainNumberBox();
        controls_[kFeatherSlot].RefreshMainSlider();
    } else {
        return;
    }
    if (!IsLoading()) {
        Notify();
    }
}

// Fetches everything again while the page stays open, for instance after the current preset was
// swapped. A page that is not shown needs nothing, since its next OnLoaded reads afresh. Unloading
// comes first so that nothing of the old preset or its lists remains if the new state is empty.
void BaseBrushEditorPopup::Reload() {
    if (!IsShown()) {
        return;
    }
    const PageBase::Filling filling(*this);
    OnUnloaded();
    OnLoaded();
}

void BaseBrushEditorPopup::Close() {
    CloseHostPopup(*this);
}

}  // namespace tamborelle::pages
