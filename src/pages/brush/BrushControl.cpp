/*
 * Shows and edits one brush parameter at a time. SetMode takes a mode number, fetches the current
 * preset through the link and fills the sliders, number boxes, lists, switches and option dots
 * from it. The row that BrushModeRowOf returns for the mode tells which preset fields it has, so
 * the same elements can serve several modes. An edit runs the other way: a handler writes the
 * preset, refreshes the elements that show the same value and calls paramsChanged. busy_ and the
 * quiet set policy keep a refresh from coming back as an edit. Until SetMode has found a preset
 * with a shape and a known mode, the handlers do nothing.
 */
#include "pages/brush/BrushControl.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "brushes/PaintSpec.h"
#include "markup/Texts.h"
#include "pages/brush/BrushControlFields.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

// Decides in Declare which state class an element gets and which of its signals is hooked.
// Containers and texts have no signal hooked.
enum class Kind { Container, Text, Slider, NumberBox, Button, ComboBox, ToggleSwitch };

// One element to create: its id, the name it is declared under and its kind.
struct ElementRow {
    int id;
    const char* name;
    Kind kind;
};

// Declare walks this table once, so an element missing here is not created. The kind has to fit
// the later uses of the id: the icons, sliders and number boxes are cast to their state types and
// used without a null test, so a wrong kind would end in a null pointer.
constexpr ElementRow kElements[] = {
    {BrushControl::kRootBorder, "RootBorder", Kind::Container},
    {BrushControl::kOuterPanel, "OuterPanel", Kind::Container},
    {BrushControl::kInnerPanel, "InnerPanel", Kind::Container},
    {BrushControl::kValueGrid, "ValueGrid", Kind::Container},
    {BrushControl::kParameterTitle, "ParameterTitle", Kind::Text},
    {BrushControl::kValueSlider, "ValueSlider", Kind::Slider},
    {BrushControl::kValueNumberBox, "ValueNumberBox", Kind::NumberBox},
    {BrushControl::kOptionsPanel, "OptionsPanel", Kind::Container},
    {BrushControl::kAngleGroup, "AngleGroup", Kind::Container},
    {BrushControl::kStylusGroup, "StylusGroup", Kind::Container},
    {BrushControl::kFingerGroup, "FingerGroup", Kind::Container},
    {BrushControl::kMouseGroup, "MouseGroup", Kind::Container},
    {BrushControl::kBleedGroup, "BleedGroup", Kind::Container},
    {BrushControl::kPaperValue2Group, "PaperValue2Group", Kind::Container},
    {BrushControl::kPaperValue1Group, "PaperValue1Group", Kind::Container},
    {BrushControl::kPaperModeGroup, "PaperModeGroup", Kind::Container},
    {BrushControl::kRangeModeGroup, "RangeModeGroup", Kind::Container},
    {BrushControl::kSwitchesGrid, "SwitchesGrid", Kind::Container},
    {BrushControl::kVariantGrid, "VariantGrid", Kind::Container},
    {BrushControl::kSmoothingGroup, "SmoothingGroup", Kind::Container},
    {BrushControl::kJitterGroup, "JitterGroup", Kind::Container},
    {BrushControl::kTiltScaleGroup, "TiltScaleGroup", Kind::Container},
    {BrushControl::kMinSpacingGroup, "MinSpacingGroup", Kind::Container},
    {BrushControl::kMinimumGroup, "MinimumGroup", Kind::Container},
    {BrushControl::kAngleLabel, "AngleLabel", Kind::Text},
    {BrushControl::kAngleTwistButton, "AngleTwistButton", Kind::Button},
    {BrushControl::kAngleTiltButton, "AngleTiltButton", Kind::Button},
    {BrushControl::kAngleDirectionButton, "AngleDirectionButton", Kind::Button},
    {BrushControl::kAngleFirstButton, "AngleFirstButton", Kind::Button},
    {BrushControl::kAngleFirstIcon, "AngleFirstIcon", Kind::Text},
    {BrushControl::kAngleDirectionIcon, "AngleDirectionIcon", Kind::Text},
    {BrushControl::kAngleTiltIcon, "AngleTiltIcon", Kind::Text},
    {BrushControl::kAngleTwistIcon, "AngleTwistIcon", Kind::Text},
    {BrushControl::kStylusLabel, "StylusLabel", Kind::Text},
    {BrushControl::kStylusSpeedButton, "StylusSpeedButton", Kind::Button},
    {BrushControl::kStylusSlownessButton, "StylusSlownessButton", Kind::Button},
    {BrushControl::kStylusOffButton, "StylusOffButton", Kind::Button},
    {BrushControl::kPressureButton, "PressureButton", Kind::Button},
    {BrushControl::kTiltButton, "TiltButton", Kind::Button},
    {BrushControl::kTiltIcon, "TiltIcon", Kind::Text},
    {BrushControl::kPressureIcon, "PressureIcon", Kind::Text},
    {BrushControl::kStylusOffIcon, "StylusOffIcon", Kind::Text},
    {BrushControl::kStylusSlownessIcon, "StylusSlownessIcon", Kind::Text},
    {BrushControl::kStylusSpeedIcon, "StylusSpeedIcon", Kind::Text},
    {BrushControl::kFingerLabel, "FingerLabel", Kind::Text},
    {BrushControl::kFingerSpeedButton, "FingerSpeedButton", Kind::Button},
    {BrushControl::kFingerSlownessButton, "FingerSlownessButton", Kind::Button},
    {BrushControl::kFingerOffButton, "FingerOffButton", Kind::Button},
    {BrushControl::kFingerOffIcon, "FingerOffIcon", Kind::Text},
    {BrushControl::kFingerSlownessIcon, "FingerSlownessIcon", Kind::Text},
    {BrushControl::kFingerSpeedIcon, "FingerSpeedIcon", Kind::Text},
    {BrushControl::kMouseLabel, "MouseLabel", Kind::Text},
    {BrushControl::kMouseSpeedButton, "MouseSpeedButton", Kind::Button},
    {BrushControl::kMouseSlownessButton, "MouseSlownessButton", Kind::Button},
    {BrushControl::kMouseOffButton, "MouseOffButton", Kind::Button},
    {BrushControl::kMouseOffIcon, "MouseOffIcon", Kind::Text},
    {BrushControl::kMouseSlownessIcon, "MouseSlownessIcon", Kind::Text},
    {BrushControl::kMouseSpeedIcon, "MouseSpeedIcon", Kind::Text},
    {BrushControl::kVariantLabel, "VariantLabel", Kind::Text},
    {BrushControl::kVariantList, "VariantList", Kind::ComboBox},
    {BrushControl::kPaperValue2Label, "PaperValue2Label", Kind::Text},
    {BrushControl::kPaperValue2Slider, "PaperValue2Slider", Kind::Slider},
    {BrushControl::kPaperValue2NumberBox, "PaperValue2NumberBox", Kind::NumberBox},
    {BrushControl::kPaperValue1Label, "PaperValue1Label", Kind::Text},
    {BrushControl::kPaperValue1Slider, "PaperValue1Slider", Kind::Slider},
    {BrushControl::kPaperValue1NumberBox, "PaperValue1NumberBox", Kind::NumberBox},
    {BrushControl::kPaperModeLabel, "PaperModeLabel", Kind::Text},
    {BrushControl::kPaperModeList, "PaperModeList", Kind::ComboBox},
    {BrushControl::kBothAxesSwitch, "BothAxesSwitch", Kind::ToggleSwitch},
    {BrushControl::kDriftSwitch, "DriftSwitch", Kind::ToggleSwitch},
    {BrushControl::kRangeModeLabel, "RangeModeLabel", Kind::Text},
    {BrushControl::kRangeModeList, "RangeModeList", Kind::ComboBox},
    {BrushControl::kSmoothingLabel, "SmoothingLabel", Kind::Text},
    {BrushControl::kSmoothingSlider, "SmoothingSlider", Kind::Slider},
    {BrushControl::kSmoothingNumberBox, "SmoothingNumberBox", Kind::NumberBox},
    {BrushControl::kJitterLabel, "JitterLabel", Kind::Text},
    {BrushControl::kJitterSlider, "JitterSlider", Kind::Slider},
    {BrushControl::kJitterNumberBox, "JitterNumberBox", Kind::NumberBox},
    {BrushControl::kTiltScaleLabel, "TiltScaleLabel", Kind::Text},
    {BrushControl::kTiltScaleSlider, "TiltScaleSlider", Kind::Slider},
    {BrushControl::kTiltScaleNumberBox, "TiltScaleNumberBox", Kind::NumberBox},
    {BrushControl::kMinSpacingLabel, "MinSpacingLabel", Kind::Text},
    {BrushControl::kMinSpacingSlider, "MinSpacingSlider", Kind::Slider},
    {BrushControl::kMinSpacingNumberBox, "MinSpacingNumberBox", Kind::NumberBox},
    {BrushControl::kMinimumLabel, "MinimumLabel", Kind::Text},
    {BrushControl::kMinimumSlider, "MinimumSlider", Kind::Slider},
    {BrushControl::kMinimumNumberBox, "MinimumNumberBox", Kind::NumberBox},
};

// The texts of the labels the control never changes, and the glyphs of the option icons.
constexpr std::pair<int, const char*> kLabelKeys[] = {
    {BrushControl::kAngleLabel, "BrushAngleOptions_Cpp"},
    {BrushControl::kStylusLabel, "BrushStylusInputs_Cpp"},
    {BrushControl::kFingerLabel, "BrushFingerInputs_Cpp"},
    {BrushControl::kMouseLabel, "BrushMouseInputs_Cpp"},
    {BrushControl::kVariantLabel, "BrushVariant_Cpp"},
    {BrushControl::kPaperValue2Label, "BrushPaperValue2_Cpp"},
    {BrushControl::kPaperValue1Label, "BrushPaperValue1_Cpp"},
    {BrushControl::kPaperModeLabel, "BrushPaperMode_Cpp"},
    {BrushControl::kRangeModeLabel, "BrushRangeMode_Cpp"},
    {BrushControl::kSmoothingLabel, "BrushJitterSmoothing_Cpp"},
    {BrushControl::kJitterLabel, "BrushJitter_Cpp"},
    {BrushControl::kTiltScaleLabel, "BrushTiltScale_Cpp"},
    {BrushControl::kMinSpacingLabel, "BrushMinSpacing_Cpp"},
    {BrushControl::kMinimumLabel, "BrushMinimum_Cpp"},
    {BrushControl::kAngleTwistButton, "BrushAngleTwist_Cpp"},
    {BrushControl::kAngleTiltButton, "BrushAngleTilt_Cpp"},
    {BrushControl::kAngleDirectionButton, "BrushAngleDirection_Cpp"},
    {BrushControl::kAngleFirstButton, "BrushAngleFirst_Cpp"},
    {BrushControl::kStylusSpeedButton, "BrushSpeed_Cpp"},
    {BrushControl::kStylusSlownessButton, "BrushSlowness_Cpp"},
    {BrushControl::kStylusOffButton, "BrushOff_Cpp"},
    {BrushControl::kPressureButton, "BrushPressure_Cpp"},
    {BrushControl::kTiltButton, "BrushTilt_Cpp"},
    {BrushControl::kFingerSpeedButton, "BrushSpeed_Cpp"},
    {BrushControl::kFingerSlownessButton, "BrushSlowness_Cpp"},
    {BrushControl::kFingerOffButton, "BrushOff_Cpp"},
    {BrushControl::kMouseSpeedButton, "BrushSpeed_Cpp"},
    {BrushControl::kMouseSlownessButton, "BrushSlowness_Cpp"},
    {BrushControl::kMouseOffButton, "BrushOff_Cpp"},
};

// A dot per icon: the theme's highlight brush marks the options that are on.
constexpr int kIcons[] = {
    BrushControl::kAngleFirstIcon, BrushControl::kAngleDirectionIcon, BrushControl::kAngleTiltIcon,
    BrushControl::kAngleTwistIcon, BrushControl::kTiltIcon,           BrushControl::kPressureIcon,
    BrushControl::kStylusOffIcon,  BrushControl::kStylusSlownessIcon, BrushControl::kStylusSpeedIcon,
    BrushControl::kFingerOffIcon,  BrushControl::kFingerSlownessIcon, BrushControl::kFingerSpeedIcon,
    BrushControl::kMouseOffIcon,   BrushControl::kMouseSlownessIcon,  BrushControl::kMouseSpeedIcon,
};

// A linear search, good enough for lists of a dozen modes at most.
bool In(int mode, std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The modes without input flags, range mode or the stylus, finger and mouse buttons.
bool WithoutInputs(int mode) {
    return In(mode, {3, 4, 5});
}

// Picks a pair's field description from the mode's row. The result refers into the row and lives
// as long as it does. PaperValue2 leaves the switch and is returned at the end, which gives every
// path a return value while the switch still names each pair.
const PairField& PairOf(const BrushModeRow& row, BrushControl::Pair pair) {
    switch (pair) {
        case BrushControl::Pair::Minimum:
            return row.minimum;
        case BrushControl::Pair::Jitter:
            return row.jitter;
        case BrushControl::Pair::Smoothing:
            return row.smoothing;
        case BrushControl::Pair::TiltScale:
            return row.tiltScale;
        case BrushControl::Pair::MinSpacing:
            return row.minSpacing;
        case BrushControl::Pair::PaperValue1:
            return row.paperValue1;
        case BrushControl::Pair::PaperValue2:
            break;
    }
    return row.paperValue2;
}

// The pair shows the value unchanged (minimum spacing) or as a percentage.
double ScaleOf(BrushControl::Pair pair) {
    return pair == BrushControl::Pair::MinSpacing ? 1.0 : 100.0;
}

// The mode a pair belongs to alone, or -1 for a pair of several modes.
int OwnModeOf(BrushControl::Pair pair) {
    switch (pair) {
        case BrushControl::Pair::TiltScale:
            return 0;
        case BrushControl::Pair::MinSpacing:
            return 4;
        case BrushControl::Pair::PaperValue1:
        case BrushControl::Pair::PaperValue2:
            return 9;
        default:
            return -1;
    }
}

// The pairs that Declare searches by element id and ApplyRanges walks. A pair left out here would
// get neither a change handler nor its limits.
constexpr BrushControl::Pair kPairs[] = {BrushControl::Pair::Minimum,     BrushControl::Pair::Jitter,
                                         BrushControl::Pair::Smoothing,   BrushControl::Pair::TiltScale,
                                         BrushControl::Pair::PaperValue1, BrushControl::Pair::PaperValue2,
                                         BrushControl::Pair::MinSpacing};

}  // namespace

// With an empty link there is no currentPreset to call, so SetMode leaves the preset null and the
// control stays inert.
BrushControl::BrushControl(QObject* parent) : BrushControl(BrushControlLink{}, parent) {}

// The elements exist and are hooked once the constructor ends, but they hold no preset values
// until the first SetMode.
BrushControl::BrushControl(BrushControlLink link, QObject* parent)
    : PageBase(QStringLiteral("BrushControl"), parent), link_(std::move(link)) {
    Declare();
}

// Maps a pair to its two element ids. Declare uses it backwards, to find the pair of an id, so no
// id may belong to two pairs.
BrushControl::PairElements BrushControl::ElementsOf(Pair pair) {
    switch (pair) {
        case Pair::Minimum:
            return {kMinimumSlider, kMinimumNumberBox};
        case Pair::Jitter:
            return {kJitterSlider, kJitterNumberBox};
        case Pair::Smoothing:
            return {kSmoothingSlider, kSmoothingNumberBox};
        case Pair::TiltScale:
            return {kTiltScaleSlider, kTiltScaleNumberBox};
        case Pair::MinSpacing:
            return {kMinSpacingSlider, kMinSpacingNumberBox};
        case Pair::PaperValue1:
            return {kPaperValue1Slider, kPaperValue1NumberBox};
        case Pair::PaperValue2:
            break;
    }
    return {kPaperValue2Slider, kPaperValue2NumberBox};
}

// Builds the elements in three passes: create and hook them, set the fixed texts and dots, fill
// the lists. The later passes look elements up by id and so depend on the first. This method hides
// the base class template of the same name, hence the PageBase:: before each inner call.
void BrushControl::Declare() {
    // Finds the pair an element belongs to and tells whether it is the slider half. The main
    // slider and number box belong to no pair and give nullopt; slider is then left untouched.
    const auto pairOf = [](int id, bool& slider) -> std::optional<Pair> {
        for (Pair pair : kPairs) {
            const PairElements e = ElementsOf(pair);
            if (e.slider == id || e.box == id) {
                slider = e.slider == id;
                return pair;
            }
        }
        return std::nullopt;
    };
    for (const ElementRow& row : kElements) {
        const QString name = QString::fromLatin1(row.name);
        const int id = row.id;
        markup::ElementState* made = nullptr;
        switch (row.kind) {
            case Kind::Container:
                made = PageBase::Declare<markup::ContainerState>(id, name);
                break;
            case Kind::Text:
                made = PageBase::Declare<markup::TextState>(id, name);
                break;
            case Kind::Slider:
            case Kind::NumberBox: {
                bool slider = false;
                const std::optional<Pair> pair = pairOf(id, slider);
                // Everything but this is captured by value, because the loop's locals are gone by
                // the time a signal fires. The main slider and box are told apart by id, the
                // others by the pair found above.
                auto handler = [this, id, pair, slider](double v) {
                    if (id == kValueSlider) {
                        OnValueSliderChanged(v);
                    } else if (id == kValueNumberBox) {
                        OnValueNumberBoxChanged(v);
                    } else if (pair) {
                        OnPairChanged(*pair, slider, v);
                    }
                };
                if (row.kind == Kind::Slider) {
                    made = PageBase::Declare<markup::SliderState>(
                        id, name, [this, handler](markup::SliderState& s) {
                            // The signal carries two doubles; the first is dropped and the second
                            // goes to the handler as the new value.
                            Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value,
                                 [handler](double, double v) { handler(v); });
                        });
                } else {
                    made = PageBase::Declare<markup::NumberBoxState>(
                        id, name, [this, handler](markup::NumberBoxState& b) {
                            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                                 [handler](double, double v) { handler(v); });
                        });
                }
                break;
            }
            case Kind::Button:
                made = PageBase::Declare<markup::ButtonState>(id, name, [this, id](markup::ButtonState& b) {
                    Hook(b, &markup::ButtonState::click, HandlerKind::Action, [this, id] { OnButton(id); });
                });
                break;
            case Kind::ComboBox:
                made =
                    PageBase::Declare<markup::ComboBoxState>(id, name, [this, id](markup::ComboBoxState& c) {
                        Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                             [this, id](int index) {
                                 // The variant list is what remains after the two tests. A fourth
                                 // combo box in the table would land in OnVariantChanged unless it
                                 // gets a branch of its own here.
                                 if (id == kRangeModeList) {
                                     OnRangeModeChanged(index);
                                 } else if (id == kPaperModeList) {
                                     OnPaperModeChanged(index);
                                 } else {
                                     OnVariantChanged(index);
                                 }
                             });
                    });
                break;
            case Kind::ToggleSwitch:
                made = PageBase::Declare<markup::ToggleSwitchState>(
                    id, name, [this, id](markup::ToggleSwitchState& t) {
                        Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value, [this, id](bool on) {
                            // The table has two switches, so whatever is not the drift switch is
                            // taken as the both-axes switch.
                            if (id == kDriftSwitch) {
                                OnDriftToggled(on);
                            } else {
                                OnBothAxesToggled(on);
                            }
                        });
                    });
                break;
        }
        // The control's own sets never raise the elements' events: a refresh writes nothing back.
        if (made != nullptr) {
            made->SetPolicy(markup::ProgrammaticSets::Quiet);
        }
    }
    // One table serves labels and buttons: the id is tried as a text first, then as a button, and
    // an id of another kind is skipped.
    for (const auto& [id, key] : kLabelKeys) {
        if (auto* text = Named<markup::TextState>(id)) {
            text->setText(markup::Text(key));
        } else if (auto* button = Named<markup::ButtonState>(id)) {
            button->setContent(markup::Text(key));
        }
    }
    for (int id : kIcons) {
        Named<markup::TextState>(id)->setText(QStringLiteral("\u25cf"));
    }
    // The order of the items is part of the stored meaning: item 0 stands for shader variant 0 and
    // item 1 for variant 5, as RefreshVariantList and OnVariantChanged translate them.
    VariantList()->setItems(
        {markup::Text("BrushVariantStandard_Cpp"), markup::Text("BrushVariantAlternative_Cpp")});
    QStringList paperModes;
    // Nine items, numbered 0 to 8, so that an item's index equals the PaperShaderMode it stores.
    for (int i = 0; i < 9; ++i) {
        paperModes << markup::Text("BrushPaperModeItem_Cpp").arg(i);
    }
    PaperModeList()->setItems(paperModes);
    // Four items to match the indices 0 to 3 that RefreshRangeModeList and OnRangeModeChanged
    // accept. A further mode needs both limits raised as well.
    RangeModeList()->setItems({markup::Text("BrushRangeMode0_Cpp"), markup::Text("BrushRangeMode1_Cpp"),
                               markup::Text("BrushRangeMode2_Cpp"), markup::Text("BrushRangeMode3_Cpp")});
}

// The gate for nearly every refresh and handler. Once it is true, preset_ and the row of mode_ may
// be dereferenced without another test, and the code below does so.
bool BrushControl::Usable() const {
    return preset_ && preset_->Shape() && BrushModeRowOf(mode_) != nullptr;
}

// Switches the control to a mode and reloads everything from the preset, also when the mode is
// unchanged. busy_ is set before mode_ and preset_ change, so no handler acts on a half-switched
// state, and is cleared at the very end. A return added in between would leave it set, and the
// handlers would drop all later edits.
void BrushControl::SetMode(int mode) {
    busy_ = true;
    const PageBase::Filling filling(*this);
    mode_ = mode;
    // The preset is fetched anew on each call, so a change of the current preset reaches the
    // control through another SetMode.
    preset_ = link_.currentPreset ? link_.currentPreset() : nullptr;
    // RefreshIndicators writes just the flags the new mode has. Without this reset, a twist flag
    // read in mode 3 would still light its dot in mode 0.
    indicators_ = {};
    // A button or switch that disabled itself in an earlier mode may serve this one.
    for (auto* element : findChildren<markup::ButtonState*>(QString(), Qt::FindDirectChildrenOnly)) {
        element->setEnabled(true);
    }
    DriftSwitch()->setEnabled(true);
    // An unknown mode keeps the previous title and ranges, and RefreshAll then returns at once. A
    // known mode without a preset gets its title and ranges but no values and no change of
    // visibility.
    if (const BrushModeRow* row = BrushModeRowOf(mode_)) {
        ParameterTitle()->setText(markup::Text(row->titleKey));
        ApplyRanges();
    }
    // Comes after the blanket enabling above, because it disables again what does not apply, such
    // as the stylus off button when no stylus input is on. It also comes after ApplyRanges, so the
    // values are set against the new mode's limits.
    RefreshAll();
    busy_ = false;
}

// Needs a known mode, since the row is dereferenced untested; SetMode checks that first. The main
// slider starts at 0 in all modes, while the number box has a minimum of its own.
void BrushControl::ApplyRanges() {
    const BrushModeRow& row = *BrushModeRowOf(mode_);
    double boxMaximum = row.boxMaximum;
    if (mode_ == 0 && preset_ && preset_->Shape()) {
        // A diameter typed above the shape's largest is taken as the largest at once.
        boxMaximum = std::clamp(static_cast<double>(preset_->Shape()->Params().MaxDiameter), row.boxMinimum,
                                row.boxMaximum);
    }
    ValueNumberBox()->setMaximum(boxMaximum);
    ValueNumberBox()->setMinimum(row.boxMinimum);
    ValueSlider()->setMaximum(row.sliderMaximum);
    ValueSlider()->setMinimum(0.0);
    ValueSlider()->setStepFrequency(row.sliderStep);
    for (Pair pair : kPairs) {
        const PairField& field = PairOf(row, pair);
        // A pair the mode lacks keeps its earlier limits; RefreshPair disables it, or leaves it
        // alone if it belongs to another mode.
        if (!field.field.Exists()) {
            continue;
        }
        const PairElements e = ElementsOf(pair);
        // Slider and box get the same limits. These are in shown units, so for a percentage pair
        // they are 100 times the stored value.
        for (int id : {e.slider, e.box}) {
            auto* element = qobject_cast<markup::RangeState*>(Element(id));
            element->setMaximum(field.maximum);
            element->setMinimum(field.minimum);
        }
    }
}

// Rereads every element from the preset. The order matters in two places: the curve must be built
// before the main slider is placed with it, and the pairs must be refreshed before
// RefreshIndicators, whose Highlight has the last word on whether the tilt scale is enabled.
void BrushControl::RefreshAll() {
    if (!Usable()) {
        return;
    }
    RefreshCurve();
    RefreshPaperModeList();
    RefreshRangeModeList();
    DriftSwitch()->setContents(markup::Text("Drift_Cpp"), markup::Text("Drift_Cpp"));
    BothAxesSwitch()->setContents(markup::Text("BothAxes_Cpp"), markup::Text("BothAxes_Cpp"));
    RefreshMainSlider();
    RefreshMainNumberBox();
    RefreshPairs();
    RefreshVariantList();
    const BrushModeRow& row = *BrushModeRowOf(mode_);
    if (row.drift.Exists()) {
        DriftSwitch()->setIsOn(row.drift.Get(*preset_));
    }
    // The switch shows the opposite of the stored flag: ScatterPerpend false means on.
    // OnBothAxesToggled inverts it again when writing.
    if (mode_ == 5) {
        BothAxesSwitch()->setIsOn(!preset_->Params().ScatterPerpend);
    }
    RefreshIndicators();
    ApplyModeVisibility();
}

// Rebuilds the curve between the stored value and the slider position. It is cleared first, so a
// mode with a negative curveKind does not keep the curve of the mode before. Needs a usable
// preset, which RefreshAll has checked.
void BrushControl::RefreshCurve() {
    curve_.Clear();
    const BrushModeRow& row = *BrushModeRowOf(mode_);
    if (row.curveKind >= 0) {
        preset_->MakeSliderCurve(row.curveKind, curve_, 100.0f);
    }
}

// Places the slider through the curve: a stored value that the curve maps to 0.4 puts it at 40.
// Mode 3 has no curve in between and shows the stored value as it is.
void BrushControl::RefreshMainSlider() {
    if (!Usable()) {
        return;
    }
    const float value = BrushModeRowOf(mode_)->value.Get(*preset_);
    ValueSlider()->setValue(mode_ == 3 ? static_cast<double>(value)
                                       : static_cast<double>(curve_.Evaluate(value)) * 100.0);
}

void BrushControl::RefreshMainNumberBox() {
    if (!Usable()) {
        return;
    }
    const auto value = static_cast<double>(BrushModeRowOf(mode_)->value.Get(*preset_));
    // Modes 0 and 3 show the stored number itself, the others a percentage: 0.35 appears as 35.
    // OnValueNumberBoxChanged tests the same two modes, and the two places have to change
    // together.
    ValueNumberBox()->setValue(mode_ == 0 || mode_ == 3 ? value : value * 100.0);
}

// Sets one half of a pair from the preset. Each half reads the stored value rather than the other
// half, so the two cannot drift apart.
void BrushControl::RefreshPair(Pair pair, bool slider) {
    if (!Usable()) {
        return;
    }
    const int own = OwnModeOf(pair);
    // The pair belongs to another mode, where ApplyModeVisibility shows its group, so its element
    // is left as it is.
    if (own >= 0 && own != mode_) {
        return;
    }
    const PairField& field = PairOf(*BrushModeRowOf(mode_), pair);
    const PairElements e = ElementsOf(pair);
    auto* element = qobject_cast<markup::RangeState*>(Element(slider ? e.slider : e.box));
    // The pair is shared between modes but this one has no such field: the element is disabled and
    // keeps its old number.
    if (!field.field.Exists()) {
        element->setEnabled(false);
        return;
    }
    if (pair != Pair::TiltScale) {
        // The tilt scale's pair follows the tilt flag (Highlight).
        element->setEnabled(true);
    }
    // A stored 0.25 is shown as 25, while a minimum spacing of 3 stays 3. OnPairChanged divides by
    // the same scale.
    element->setValue(static_cast<double>(field.field.Get(*preset_)) * ScaleOf(pair));
}

void BrushControl::RefreshPairs() {
    for (Pair pair : {Pair::Minimum, Pair::Jitter, Pair::Smoothing, Pair::TiltScale}) {
        RefreshPair(pair, true);
        RefreshPair(pair, false);
    }
    for (Pair pair : {Pair::PaperValue1, Pair::PaperValue2, Pair::MinSpacing}) {
        RefreshPair(pair, false);
        RefreshPair(pair, true);
    }
}

void BrushControl::RefreshSmoothingNumberBox() {
    RefreshPair(Pair::Smoothing, false);
}

void BrushControl::RefreshMinimumNumberBox() {
    RefreshPair(Pair::Minimum, false);
}

void BrushControl::RefreshJitterNumberBox() {
    RefreshPair(Pair::Jitter, false);
}

void BrushControl::RefreshJitterSlider() {
    RefreshPair(Pair::Jitter, true);
}

void BrushControl::RefreshTiltScaleNumberBox() {
    RefreshPair(Pair::TiltScale, false);
}

// Modes without a range mode show the disabled list at its first item. The set is quiet, so this
// does not store 0 in the preset.
void BrushControl::RefreshRangeModeList() {
    if (!Usable()) {
        return;
    }
    const ModeField& field = BrushModeRowOf(mode_)->rangeMode;
    if (WithoutInputs(mode_) || !field.Exists()) {
        RangeModeList()->setEnabled(false);
        RangeModeList()->setSelectedIndex(0);
        return;
    }
    RangeModeList()->setEnabled(true);
    // A stored value outside 0 to 3 has no item, and the selection then stays as it was.
    if (const int value = field.Get(*preset_); value >= 0 && value <= 3) {
        RangeModeList()->setSelectedIndex(value);
    }
}

// Outside mode 9 this returns before it touches the preset. In mode 9 it reads preset_ untested,
// so the caller must have checked Usable, as RefreshAll does.
void BrushControl::RefreshPaperModeList() {
    if (mode_ != 9) {
        PaperModeList()->setEnabled(false);
        return;
    }
    PaperModeList()->setEnabled(true);
    if (const auto value = preset_->Params().PaperShaderMode; value <= 8) {
        PaperModeList()->setSelectedIndex(static_cast<int>(value));
    }
}

// Translates the stored variant to an item: 0 to item 0, 5 to item 1. Any other variant leaves the
// selection alone. Like the paper mode list, it relies on the caller for a valid preset.
void BrushControl::RefreshVariantList() {
    const auto variant = preset_->Params().ShaderVariant;
    if (variant == 0) {
        VariantList()->setSelectedIndex(0);
    } else if (variant == 5) {
        VariantList()->setSelectedIndex(1);
    }
}

// Copies the mode's flags from the preset into indicators_ and has Highlight draw them. The row
// holds pointers to members, one for each input, so the same code reads different flags in each
// mode. Mode 3 takes the angle flags directly. A mode with neither keeps what SetMode cleared.
void BrushControl::RefreshIndicators() {
    const BrushModeRow& row = *BrushModeRowOf(mode_);
    const PaintSpecParameters& p = preset_->Params();
    if (row.inputs) {
        const InputFlags& f = *row.inputs;
        indicators_.pressure = p.*f[kPressure];
        indicators_.stylusSpeed = p.*f[kStylusSpeed];
        indicators_.stylusSlowness = p.*f[kStylusSlowness];
        indicators_.fingerSpeed = p.*f[kFingerSpeed];
        indicators_.fingerSlowness = p.*f[kFingerSlowness];
        indicators_.mouseSpeed = p.*f[kMouseSpeed];
        indicators_.mouseSlowness = p.*f[kMouseSlowness];
        // Tilt is kept apart from the input flags because a mode may have inputs but no tilt flag;
        // the pointer is then null.
        if (row.tilt != nullptr) {
            indicators_.tilt = p.*row.tilt;
        }
    } else if (mode_ == 3) {
        indicators_.twist = p.AngleVariesWithTwist;
        indicators_.direction = p.AngleVariesWithDirection;
        indicators_.firstVariation = p.AngleUseFirstVariation;
        indicators_.tilt = p.AngleVariesWithTilt;
    }
    Highlight();
}

// Draws the dots from indicators_ alone, without reading the preset, so RefreshIndicators has to
// run after a flag changes. The off dots are derived: with speed and slowness both off, the mouse
// off dot lights up.
void BrushControl::Highlight() {
    const Indicators& i = indicators_;
    const auto mark = [this](int id, bool on) { Named<markup::TextState>(id)->setHighlight(on); };
    mark(kMouseSpeedIcon, i.mouseSpeed);
    mark(kMouseSlownessIcon, i.mouseSlowness);
    mark(kMouseOffIcon, !i.mouseSpeed && !i.mouseSlowness);
    mark(kFingerSpeedIcon, i.fingerSpeed);
    mark(kFingerSlownessIcon, i.fingerSlowness);
    mark(kFingerOffIcon, !i.fingerSpeed && !i.fingerSlowness);
    mark(kPressureIcon, i.pressure);
    mark(kStylusSpeedIcon, i.stylusSpeed);
    mark(kStylusSlownessIcon, i.stylusSlowness);
    mark(kTiltIcon, i.tilt);
    // Tilt counts as a stylus input here. With tilt as the one flag on, the stylus off dot stays
    // dark and its button stays enabled, so that tilt can be cleared with it.
    const bool anyStylus = i.pressure || i.stylusSpeed || i.stylusSlowness || i.tilt;
    mark(kStylusOffIcon, !anyStylus);
    StylusOffButton()->setEnabled(anyStylus);
    mark(kAngleTiltIcon, i.tilt);
    // This is why RefreshPair does not enable the tilt scale: the scale can be edited just while
    // tilt is on.
    TiltScaleSlider()->setEnabled(i.tilt);
    TiltScaleNumberBox()->setEnabled(i.tilt);
    mark(kAngleTwistIcon, i.twist);
    mark(kAngleDirectionIcon, i.direction);
    mark(kAngleFirstIcon, i.firstVariation);
}

// Shows each group in the modes that use it. Mode 4 is left with the minimum spacing alone, and
// mode 8 is in none of the lists, so it hides everything handled here. A new mode has to be added
// to each list it needs.
void BrushControl::ApplyModeVisibility() {
    const int m = mode_;
    const auto show = [this](int id, bool on) {
        qobject_cast<markup::ElementState*>(Element(id))->setVisible(on);
    };
    const bool withInputs = In(m, {0, 1, 2, 6, 7, 9, 10, 11});
    show(kMinimumGroup, withInputs);
    show(kJitterGroup, In(m, {0, 1, 2, 3, 6, 7, 9, 10, 11}));
    show(kSmoothingGroup, In(m, {0, 1, 2, 3, 5, 6, 7, 9, 10, 11}));
    show(kTiltScaleGroup, m == 0);
    show(kMinSpacingGroup, m == 4);
    show(kPaperValue1Group, m == 9);
    show(kPaperValue2Group, m == 9);
    show(kPaperModeGroup, m == 9);
    show(kRangeModeGroup, withInputs);
    show(kDriftSwitch, In(m, {0, 2, 3, 5, 6, 7, 9, 10, 11}));
    show(kBothAxesSwitch, m == 5);
    show(kStylusGroup, withInputs);
    show(kFingerGroup, withInputs);
    show(kMouseGroup, withInputs);
    show(kTiltButton, In(m, {0, 2, 6, 7, 9, 10, 11}));
    show(kAngleGroup, m == 3);
    show(kBleedGroup, m == 10);
}

// --- value changes ---

void BrushControl::Notify() {
    if (link_.paramsChanged) {
        link_.paramsChanged();
    }
}

// The inverse of RefreshMainSlider: position 40 becomes 0.4, and the curve's inverse gives the
// value to store. Mode 3 stores the position itself.
void BrushControl::OnValueSliderChanged(double value) {
    if (!Usable() || busy_) {
        return;
    }
    const double stored =
        mode_ == 3 ? value : static_cast<double>(curve_.EvaluateInverse(static_cast<float>(value * 0.01)));
    BrushModeRowOf(mode_)->value.Set(*preset_, static_cast<float>(stored));
    // Just the box is refreshed. The slider is not set again from the stored value, so it stays
    // where the user put it.
    RefreshMainNumberBox();
    Notify();
}

void BrushControl::OnValueNumberBoxChanged(double value) {
    if (!Usable() || busy_) {
        return;
    }
    // NaN means the box holds no number. Nothing is stored or reported, and the box goes back to
    // the preset's value.
    if (std::isnan(value)) {
        RefreshMainNumberBox();
        return;
    }
    // Typing 35 stores 35 in modes 0 and 3 and 0.35 in the others.
    const double stored = mode_ == 0 || mode_ == 3 ? value : value * 0.01;
    BrushModeRowOf(mode_)->value.Set(*preset_, static_cast<float>(stored));
    RefreshMainSlider();
    Notify();
}

// Handles both halves of all pairs; slider tells which half the value came from. It stores the
// value in preset units and then brings the other half in line.
void BrushControl::OnPairChanged(Pair pair, bool slider, double value) {
    if (!Usable() || busy_) {
        return;
    }
    if (!slider && std::isnan(value)) {
        RefreshPair(pair, false);
        return;
    }
    const PairField& field = PairOf(*BrushModeRowOf(mode_), pair);
    const int own = OwnModeOf(pair);
    // The field has to exist in this mode's row, and a pair with a mode of its own must also be in
    // that mode.
    const bool has = field.field.Exists() && (own < 0 || own == mode_);
    if (has) {
        field.field.Set(*preset_, static_cast<float>(value / ScaleOf(pair)));
        // The negation picks the other half: an edit of the slider refreshes the box, and the
        // reverse.
        RefreshPair(pair, !slider);
    } else {
        // An edit with no field behind it stores and reports nothing. The edited half disables
        // itself, except for the minimum and minimum spacing pairs, which stay enabled.
        if (pair != Pair::Minimum && pair != Pair::MinSpacing) {
            const PairElements e = ElementsOf(pair);
            qobject_cast<markup::ElementState*>(Element(slider ? e.slider : e.box))->setEnabled(false);
        }
        return;
    }
    Notify();
}

// --- options ---

void BrushControl::OnButton(int id) {
    if (!Usable() || busy_) {
        return;
    }
    const BrushModeRow& row = *BrushModeRowOf(mode_);
    auto* button = Named<markup::ButtonState>(id);
    const auto flip = [this](bool PaintSpecParameters::*member) {
        preset_->UpdateParams([member](PaintSpecParameters& p) { p.*member = !(p.*member); });
    };
    const auto clear = [this](std::initializer_list<bool PaintSpecParameters::*> members) {
        // The captured list refers to the caller's temporary array and does not copy it, so the
        // update has to run before the call to clear ends.
        preset_->UpdateParams([members](PaintSpecParameters& p) {
            for (auto member : members) {
                p.*member = false;
            }
        });
    };
    // The speed and slowness of one input are never on together.
    const auto speed = [&](Input fast, Input slow, bool toFast) {
        const InputFlags& f = *row.inputs;
        preset_->UpdateParams([&](PaintSpecParameters& p) {
            // The pressed flag is read before either is written. With slowness on, pressing speed
            // turns speed on and slowness off; pressing speed again finds it on and turns both
            // off. The slowness button works the same way with the roles swapped.
            const bool on = !(p.*f[toFast ? fast : slow]);
            p.*f[fast] = toFast && on;
            p.*f[slow] = !toFast && on;
        });
    };
    bool angleButton = false;
    switch (id) {
        case kAngleTwistButton:
        case kAngleDirectionButton:
        case kAngleFirstButton:
            angleButton = true;
            break;
        default:
            break;
    }
    if (angleButton) {
        // The angle flags apply to mode 3 alone. In another mode the press is ignored, and the
        // button is not disabled.
        if (mode_ != 3) {
            return;
        }
        flip(id == kAngleTwistButton       ? &PaintSpecParameters::AngleVariesWithTwist
             : id == kAngleDirectionButton ? &PaintSpecParameters::AngleVariesWithDirection
                                           : &PaintSpecParameters::AngleUseFirstVariation);
    } else if (id == kTiltButton || id == kAngleTiltButton) {
        // Both tilt buttons work on the flag of the current mode: the angle's tilt flag in mode 3,
        // otherwise the row's own. A mode without one disables the pressed button until the next
        // SetMode.
        if (mode_ == 3) {
            flip(&PaintSpecParameters::AngleVariesWithTilt);
        } else if (row.tilt != nullptr) {
            flip(row.tilt);
        } else {
            button->setEnabled(false);
            return;
        }
    } else if (!row.inputs) {
        // The stylus, finger and mouse buttons in a mode without input flags.
        button->setEnabled(false);
        return;
    } else {
        const InputFlags& f = *row.inputs;
        switch (id) {
            case kStylusSpeedButton:
                speed(kStylusSpeed, kStylusSlowness, true);
                break;
            case kStylusSlownessButton:
                speed(kStylusSpeed, kStylusSlowness, false);
                break;
            case kFingerSpeedButton:
                speed(kFingerSpeed, kFingerSlowness, true);
                break;
            case kFingerSlownessButton:
                speed(kFingerSpeed, kFingerSlowness, false);
                break;
            case kMouseSpeedButton:
                speed(kMouseSpeed, kMouseSlowness, true);
                break;
            case kMouseSlownessButton:
                speed(kMouseSpeed, kMouseSlowness, false);
                break;
            case kPressureButton:
                flip(f[kPressure]);
                break;
            case kFingerOffButton:
                clear({f[kFingerSpeed], f[kFingerSlowness]});
                break;
            case kMouseOffButton:
                clear({f[kMouseSpeed], f[kMouseSlowness]});
                break;
            case kStylusOffButton:
                // The mode's tilt flag is not among the input flags, so it takes a second update.
                // Without it the stylus off dot would stay dark after the press, since Highlight
                // counts tilt.
                clear({f[kPressure], f[kStylusSpeed], f[kStylusSlowness]});
                if (row.tilt != nullptr) {
                    clear({row.tilt});
                }
                break;
            // An id with no action here leaves before the refresh, so no change is reported.
            default:
                return;
        }
    }
    // The flags are read back from the preset rather than set by hand, so the dots show what was
    // stored, including a partner flag that was cleared.
    RefreshIndicators();
    Notify();
}

void BrushControl::OnDriftToggled(bool on) {
    if (!Usable() || busy_) {
        return;
    }
    const FlagField& drift = BrushModeRowOf(mode_)->drift;
    // A mode without a drift field disables the switch and stores nothing; SetMode enables it
    // again.
    if (!drift.Exists()) {
        DriftSwitch()->setEnabled(false);
        return;
    }
    drift.Set(*preset_, on);
    Notify();
}

void BrushControl::OnBothAxesToggled(bool on) {
    if (!Usable() || busy_ || mode_ != 5) {
        return;
    }
    // Scatter along both axes is scatter not held to the stroke's perpendicular.
    preset_->UpdateParams([on](PaintSpecParameters& p) { p.ScatterPerpend = !on; });
    Notify();
}

// Applies the same test as RefreshRangeModeList, so the list writes just where it was filled from
// a field. An index outside 0 to 3, such as -1 for no selection, is dropped before it can reach
// the preset.
void BrushControl::OnRangeModeChanged(int index) {
    if (!Usable() || busy_) {
        return;
    }
    const ModeField& field = BrushModeRowOf(mode_)->rangeMode;
    if (WithoutInputs(mode_) || !field.Exists()) {
        RangeModeList()->setEnabled(false);
        return;
    }
    if (index < 0 || index > 3) {
        return;
    }
    field.Set(*preset_, index);
    Notify();
}

void BrushControl::OnPaperModeChanged(int index) {
    if (!Usable() || busy_) {
        return;
    }
    if (mode_ != 9) {
        PaperModeList()->setEnabled(false);
        return;
    }
    // Indices 1 to 8 are stored as they are and anything else becomes 0, so an index of -1 is
    // stored as mode 0 and reported as a change.
    const auto stored = static_cast<std::uint32_t>(index >= 1 && index <= 8 ? index : 0);
    preset_->UpdateParams([stored](PaintSpecParameters& p) { p.PaperShaderMode = stored; });
    Notify();
}

void BrushControl::OnVariantChanged(int index) {
    if (!Usable() || busy_ || (index != 0 && index != 1)) {
        return;
    }
    // Item 1 stores 5, not 1; RefreshVariantList has the matching translation back. Other indices
    // were turned away above.
    const std::uint32_t variant = index == 0 ? 0u : 5u;
    preset_->UpdateParams([variant](PaintSpecParameters& p) { p.ShaderVariant = variant; });
    Notify();
}

}  // namespace tamborelle::pages
