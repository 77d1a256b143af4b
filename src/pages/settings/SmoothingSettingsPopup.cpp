/*
 * Builds the stroke smoothing popup's elements and keeps them in step with one working
 * SmoothingSettings record. OnLoaded reads that record through the link; a handler then changes
 * one field, sends the whole record back through HandBack and refreshes the controls that depend
 * on it. The numeric parameters share one table, kRows, and the pair Shown and StoreShown, which
 * convert between the units on screen and the stored ones. SetLink has to come before loading,
 * because OnLoaded falls back to a default record when it finds no link or no viewer.
 */
#include "pages/settings/SmoothingSettingsPopup.h"

#include <algorithm>
#include <cmath>

#include "markup/Texts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

using Parameter = SmoothingSettingsPopup::Parameter;

// One parameter's elements, caption, range and what the screen shows of it.
struct ParameterRow {
    // The stem of the element names: "Dampening" gives DampeningText, and the same stem goes to
    // DeclareValuePair for the slider and the box.
    const char* name;
    // These ids share one number space with the popup's Connection enum, so a new id must be free
    // in both places.
    int textId, sliderId, boxId;
    const char* captionKey;
    // In shown units, not stored ones: Taubin's 0 to 1000 in steps of 10 is stored as 0 to 10 in
    // steps of 0.1.
    double minimum, maximum, step;
};

// By Parameter.
constexpr ParameterRow kRows[SmoothingSettingsPopup::kParameterCount] = {
    {"Dampening", 55, 56, 57, "SmoothingStrength_Cpp", 0.0, 100.0, 1.0},
    {"SpeedFactor", 45, 46, 47, "SmoothingSpeedFactor_Cpp", 0.0, 100.0, 1.0},
    {"Taubin", 48, 49, 50, "SmoothingTaubinDistance_Cpp", 0.0, 1000.0, 10.0},
    {"Mass", 42, 43, 44, "SmoothingMass_Cpp", 0.01, 5.0, 0.01},
    {"Drag", 39, 40, 41, "SmoothingDrag_Cpp", 0.0, 1.0, 0.01},
    {"Distance", 70, 33, 34, "SmoothingWindowDistance_Cpp", 0.0, 50.0, 0.5},
    {"Count", 71, 31, 32, "SmoothingWindowCount_Cpp", 1.0, 100.0, 1.0},
    {"Duration", 72, 29, 30, "SmoothingWindowDuration_Cpp", 0.0, 1.0, 0.01},
};

// The enumerator's number is the index, so the table's rows must stay in the order of Parameter.
// There is no range check.
const ParameterRow& RowOf(Parameter p) {
    return kRows[static_cast<int>(p)];
}

// The order in which the parameters are declared and filled. It differs from the enum (Taubin
// comes before SpeedFactor), which RowOf does not mind. A parameter left out here would get no
// elements, and looking them up would find nothing declared.
constexpr Parameter kParameters[] = {Parameter::Dampening, Parameter::Taubin,  Parameter::SpeedFactor,
                                     Parameter::Mass,      Parameter::Drag,    Parameter::Distance,
                                     Parameter::Count,     Parameter::Duration};

constexpr double kMicrosecondsPerSecond = 1'000'000.0;

}  // namespace

// The entry is the position in kStabilizerKinds: kind 0 stands third and gives 2, while kind 1 is
// not in the list and gives -1.
int StabilizerEntry(std::int32_t kind) {
    const auto* at = std::find(kStabilizerKinds.begin(), kStabilizerKinds.end(), kind);
    return at == kStabilizerKinds.end() ? -1 : static_cast<int>(at - kStabilizerKinds.begin());
}

// Declares the elements with their fixed texts, list items and ranges; the current values come
// later, in OnLoaded.
SmoothingSettingsPopup::SmoothingSettingsPopup(QObject* parent)
    : PageBase(QStringLiteral("SmoothingSettingsPopup"), parent) {
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(kWidth, kHeight);
    Declare<markup::TextState>(kTitleText, QStringLiteral("TitleText"))
        ->setText(markup::Text("StrokeStabilizationSettings_Cpp"));
    auto* apply = Declare<markup::ToggleSwitchState>(
        kApplySmoothingToggle, QStringLiteral("ApplySmoothingToggle"), [this](markup::ToggleSwitchState& t) {
            Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value,
                 [this](bool on) { OnApplySmoothingToggled(on); });
        });
    apply->setContents(markup::Text("SmoothingOn_Cpp"), markup::Text("SmoothingOff_Cpp"));
    const auto panel = [this](int id, const char* name) {
        Declare<markup::ContainerState>(id, QString::fromLatin1(name));
    };
    panel(kSmoothingOptionsPanel, "SmoothingOptionsPanel");
    panel(kStrengthPanel, "StrengthPanel");
    panel(kSpeedPanel, "SpeedPanel");
    panel(kPressurePanel, "PressurePanel");
    panel(kAveragingPanel, "AveragingPanel");
    panel(kTaubinPanel, "TaubinPanel");
    panel(kMassPanel, "MassPanel");
    panel(kDragPanel, "DragPanel");
    panel(kDistanceRow, "DistanceRow");
    panel(kCountRow, "CountRow");
    panel(kDurationRow, "DurationRow");
    Declare<markup::TextState>(kKindText, QStringLiteral("KindText"))
        ->setText(markup::Text("SmoothingKind_Cpp"));
    // The items must stay in the order of kStabilizerKinds, since the handler uses the selected
    // index to look up the kind there. Picking the first item, one-euro, stores 5.
    Declare<markup::ComboBoxState>(kSmoothingKindComboBox, QStringLiteral("SmoothingKindComboBox"),
                                   [this](markup::ComboBoxState& c) {
                                       Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                                            [this](int) { OnKindSelectionChanged(); });
                                   })
        ->setItems({markup::Text("StabilizerOneEuro_Cpp"), markup::Text("StabilizerTaubin_Cpp"),
                    markup::Text("StabilizerDampening_Cpp"), markup::Text("StabilizerMean_Cpp"),
                    markup::Text("StabilizerTent_Cpp"), markup::Text("StabilizerDynadraw_Cpp"),
                    markup::Text("StabilizerTwoEuro_Cpp"), markup::Text("StabilizerDoubleExponential_Cpp")});
    auto* pressure = Declare<markup::ToggleSwitchState>(
        kPressureToggle, QStringLiteral("PressureToggle"), [this](markup::ToggleSwitchState& t) {
            Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value,
                 [this](bool on) { OnPressureToggled(on); });
        });
    pressure->setContents(markup::Text("Pressure_Cpp"), markup::Text("Pressure_Cpp"));
    // Here the index itself is the stored WindowKind: 0 for samples, 1 for time, 2 for distance.
    // Reordering the items would change the meaning of stored records and break ShowWindowPanels.
    Declare<markup::ComboBoxState>(kAveragingWindowComboBox, QStringLiteral("AveragingWindowComboBox"),
                                   [this](markup::ComboBoxState& c) {
                                       Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                                            [this](int) { OnAveragingSelectionChanged(); });
                                   })
        ->setItems({markup::Text("AveragingBySamples_Cpp"), markup::Text("AveragingByTime_Cpp"),
                    markup::Text("AveragingByDistance_Cpp")});
    // The action is copied into the hook callback, because the callback may outlive this helper's
    // arguments.
    const auto button = [this](int id, const char* name, const char* key, auto action) {
        Declare<markup::ButtonState>(id, QString::fromLatin1(name), [this, action](markup::ButtonState& b) {
            Hook(b, &markup::ButtonState::click, HandlerKind::Action, action);
        })->setContent(markup::Text(key));
    };
    button(kSlowButton, "SlowButton", "SmoothingSlow_Cpp", [this] { OnSlowClicked(); });
    button(kFastButton, "FastButton", "SmoothingFast_Cpp", [this] { OnFastClicked(); });
    Declare<markup::ImageState>(kSlowImage, QStringLiteral("SlowImage"));
    Declare<markup::ImageState>(kFastImage, QStringLiteral("FastImage"));
    // Each handler captures its own p by value, so one pair of member functions can serve all
    // eight parameters.
    for (const Parameter p : kParameters) {
        const ParameterRow& row = RowOf(p);
        const QString base = QString::fromLatin1(row.name);
        Declare<markup::TextState>(row.textId, base + QStringLiteral("Text"))
            ->setText(markup::Text(row.captionKey));
        DeclareValuePair(
            row.sliderId, row.boxId, base, {row.minimum, row.maximum, row.step, std::nullopt},
            [this, p](double v) { OnSliderChanged(p, v); },
            [this, p](double v) { OnNumberBoxChanged(p, v); });
    }
}

// Only stores the two pointers; controls already filled keep what they show until the next
// OnLoaded.
void SmoothingSettingsPopup::SetLink(std::shared_ptr<const StrokeAidsLink> link,
                                     std::shared_ptr<const OptionPagesContext> context) {
    link_ = std::move(link);
    context_ = std::move(context);
}

markup::TextState* SmoothingSettingsPopup::TextOf(Parameter p) const {
    return Named<markup::TextState>(RowOf(p).textId);
}

markup::SliderState* SmoothingSettingsPopup::SliderOf(Parameter p) const {
    return Named<markup::SliderState>(RowOf(p).sliderId);
}

markup::NumberBoxState* SmoothingSettingsPopup::BoxOf(Parameter p) const {
    return Named<markup::NumberBoxState>(RowOf(p).boxId);
}

// Converts the stored field to screen units. The two dampening factors and the Taubin deviation
// are multiplied by 100, so a stored 0.35 shows as 35; the duration goes from microseconds to
// seconds, so 250,000 shows as 0.25.
double SmoothingSettingsPopup::Shown(Parameter p) const {
    switch (p) {
        case Parameter::Dampening:
            return double{working_.DampeningFactor} * 100.0;
        case Parameter::SpeedFactor:
            return double{working_.DampeningSpeedFactor} * 100.0;
        case Parameter::Taubin:
            return double{working_.TaubinMaxDeviation} * 100.0;
        case Parameter::Mass:
            return working_.DynadrawMass;
        case Parameter::Drag:
            return working_.DynadrawDrag;
        case Parameter::Distance:
            return working_.WindowDistance;
        case Parameter::Count:
            return working_.WindowCount;
        case Parameter::Duration:
            return static_cast<double>(working_.WindowDuration) / kMicrosecondsPerSecond;
    }
    return 0.0;
}

// The inverse of Shown. The value must not be NaN: it would pass through std::max below and has no
// integer equivalent, which is why OnNumberBoxChanged stops it first.
void SmoothingSettingsPopup::StoreShown(Parameter p, double shown) {
    switch (p) {
        case Parameter::Dampening:
            working_.DampeningFactor = static_cast<float>(shown / 100.0);
            return;
        case Parameter::SpeedFactor:
            working_.DampeningSpeedFactor = static_cast<float>(shown / 100.0);
            return;
        case Parameter::Taubin:
            working_.TaubinMaxDeviation = static_cast<float>(shown / 100.0);
            return;
        case Parameter::Mass:
            working_.DynadrawMass = static_cast<float>(shown);
            return;
        case Parameter::Drag:
            working_.DynadrawDrag = static_cast<float>(shown);
            return;
        case Parameter::Distance:
            working_.WindowDistance = static_cast<float>(shown);
            return;
        case Parameter::Count:
            // 7.9 samples are 7.
            working_.WindowCount = static_cast<std::int32_t>(std::trunc(std::max(shown, 0.0)));
            return;
        // The lower bound of 0 matters because the field is unsigned: a negative number of
        // microseconds would wrap to an enormous duration.
        case Parameter::Duration:
            // To the nearest microsecond: 0.57 s is 570,000 µs, not the 569,999 a
            // truncation of the double's product gives.
            working_.WindowDuration =
                static_cast<std::uint64_t>(std::llround(std::max(shown, 0.0) * kMicrosecondsPerSecond));
            return;
    }
}

// Both controls are written from the stored value rather than from the user's input, so they show
// what rounding or truncation left. The guard covers both writes, as they display a value and do
// not edit it.
void SmoothingSettingsPopup::ShowParameter(Parameter p) {
    const Filling quiet(*this);
    SliderOf(p)->setValue(Shown(p));
    BoxOf(p)->setValue(Shown(p));
}

// Callers pass false when the notice must wait or is not sent: the slider and number box handlers
// notify themselves once the controls are up to date, and the slow and fast buttons send none.
void SmoothingSettingsPopup::HandBack(bool notify) {
    if (link_ && link_->setSmoothing) {
        link_->setSmoothing(working_);
    }
    if (notify && context_) {
        context_->NotifyBrushParamsChanged();
    }
}

void SmoothingSettingsPopup::OnLoaded() {
    // Each function in the link is tested before it is called. A true result also proves link_
    // non-null, which the next two lines rely on.
    const bool viewer = link_ && link_->hasViewer && link_->hasViewer();
    // Without a viewer the popup works on a default record, so fields from an earlier opening do
    // not linger.
    working_ = viewer && link_->smoothing ? link_->smoothing() : SmoothingSettings{};
    const bool on = viewer && link_->applyStrokeSmoothing && link_->applyStrokeSmoothing();
    ApplySmoothingToggle()->setIsOn(on);
    SmoothingOptionsPanel()->setVisible(on);
    // A kind or a window the lists do not offer shows no entry and stays stored.
    SmoothingKindComboBox()->setSelectedIndex(StabilizerEntry(working_.InputSmoothingType));
    // A stored window of 5, for example, gives -1; the selection handler ignores negative entries,
    // so the 5 survives.
    AveragingWindowComboBox()->setSelectedIndex(
        working_.WindowKind >= 0 && working_.WindowKind <= 2 ? working_.WindowKind : -1);
    PressureToggle()->setIsOn(working_.SmoothPressure != 0);
    for (const Parameter p : kParameters) {
        ShowParameter(p);
    }
    // Called directly because the selection handlers return early when there is no main page or no
    // entry, and the panels must match the record even then.
    ShowKindPanels();
    ShowWindowPanels();
    ShowSpeedType();
}

// Kinds 0, 5, 7 and 8 show strength, speed and pressure; 2 and 3 show averaging and pressure; 6
// shows Taubin and pressure; 4 shows mass and drag without pressure. Another kind, such as 1,
// hides all seven panels.
void SmoothingSettingsPopup::ShowKindPanels() {
    const std::int32_t kind = working_.InputSmoothingType;
    const bool dampening = kind == 0 || kind == 5 || kind == 7 || kind == 8;
    const bool averaging = kind == 2 || kind == 3;
    StrengthPanel()->setVisible(dampening);
    SpeedPanel()->setVisible(dampening);
    PressurePanel()->setVisible(dampening || averaging || kind == 6);
    AveragingPanel()->setVisible(averaging);
    TaubinPanel()->setVisible(kind == 6);
    MassPanel()->setVisible(kind == 4);
    DragPanel()->setVisible(kind == 4);
}

// Goes by the window alone, not by the stabilizer. A window outside 0 to 2 hides all three rows.
void SmoothingSettingsPopup::ShowWindowPanels() {
    const std::int32_t window = working_.WindowKind;
    CountRow()->setVisible(window == 0);
    DurationRow()->setVisible(window == 1);
    DistanceRow()->setVisible(window == 2);
}

void SmoothingSettingsPopup::ShowSpeedType() {
    const auto enableSpeedFactor = [this](bool on) {
        SpeedFactorSlider()->setEnabled(on);
        SpeedFactorNumberBox()->setEnabled(on);
    };
    // For the one-euro kind the speed factor is usable whatever the speed type, so the type is not
    // consulted.
    if (working_.InputSmoothingType == 5) {
        enableSpeedFactor(true);
        return;
    }
    const std::int32_t type = working_.DampenMovementsSpeedType;
    if (type < 0 || type > 2) {
        return;
    }
    // Without a context or a picture function the image gets an empty URL.
    const auto picture = [this](const char* relative) {
        return context_ && context_->packagePicture ? context_->packagePicture(relative) : QUrl();
    };
    // The type encodes two choices in one number: 0 is slow alone, 1 is fast alone, 2 is both.
    const bool slow = type == 0 || type == 2;
    const bool fast = type == 1 || type == 2;
    SlowImage()->setSource(picture(slow ? "imageassets/SlowOn.png" : "imageassets/SlowOff.png"));
    FastImage()->setSource(picture(fast ? "imageassets/FastOn.png" : "imageassets/FastOff.png"));
    SlowButton()->setHighlight(slow);
    FastButton()->setHighlight(fast);
    // With both speeds chosen the speed factor is disabled.
    enableSpeedFactor(type != 2);
}

// The switch has its own call in the link and does not go through HandBack, since it is kept apart
// from the record.
void SmoothingSettingsPopup::OnApplySmoothingToggled(bool on) {
    if (link_ && link_->setApplyStrokeSmoothing) {
        link_->setApplyStrokeSmoothing(on);
    }
    // The record is not touched: switched on again, the same settings return.
    SmoothingOptionsPanel()->setVisible(on);
}

void SmoothingSettingsPopup::OnPressureToggled(bool on) {
    working_.SmoothPressure = on ? 1 : 0;
    HandBack(true);
}

void SmoothingSettingsPopup::OnKindSelectionChanged() {
    const int entry = SmoothingKindComboBox()->selectedIndex();
    // No entry selected: nothing changes.
    if (!MainPageExists() || entry < 0 || entry >= static_cast<int>(kStabilizerKinds.size())) {
        return;
    }
    working_.InputSmoothingType = kStabilizerKinds[static_cast<std::size_t>(entry)];
    HandBack(true);
    ShowKindPanels();
    // Needed after a change of kind too: leaving one-euro for dampening while the speed type is 2
    // must disable the speed factor again.
    ShowSpeedType();
}

void SmoothingSettingsPopup::OnAveragingSelectionChanged() {
    const int entry = AveragingWindowComboBox()->selectedIndex();
    if (!MainPageExists() || entry < 0 || entry > 2) {
        return;
    }
    working_.WindowKind = entry;
    HandBack(true);
    ShowWindowPanels();
}

void SmoothingSettingsPopup::OnSlowClicked() {
    std::int32_t& type = working_.DampenMovementsSpeedType;
    // At least one of slow and fast stays chosen.
    if (!MainPageExists() || (type != 1 && type != 2)) {
        return;
    }
    // From fast alone (1) a click adds slow and gives 2; from both (2) it removes slow and leaves
    // 1. type refers into working_, so the record is already changed when HandBack sends it.
    type = type == 1 ? 2 : 1;
    HandBack(false);
    ShowSpeedType();
}

void SmoothingSettingsPopup::OnFastClicked() {
    std::int32_t& type = working_.DampenMovementsSpeedType;
    if (!MainPageExists() || (type != 0 && type != 2)) {
        return;
    }
    // The mirror of the slow button: 0 becomes 2 and 2 becomes 0, while fast alone (1) has
    // returned above.
    type = type == 0 ? 2 : 0;
    HandBack(false);
    ShowSpeedType();
}

void SmoothingSettingsPopup::OnSliderChanged(Parameter p, double shown) {
    if (!MainPageExists()) {
        return;
    }
    StoreShown(p, shown);
    HandBack(false);
    {
        // Only the box is written, as the slider is the source of the change. The guard ends with
        // this block, before the notice goes out.
        const Filling quiet(*this);
        BoxOf(p)->setValue(Shown(p));
    }
    // context_ needs no test here: MainPageExists was true above, which requires it.
    context_->NotifyBrushParamsChanged();
}

void SmoothingSettingsPopup::OnNumberBoxChanged(Parameter p, double shown) {
    if (!MainPageExists()) {
        return;
    }
    if (std::isnan(shown)) {
        // An emptied box shows the stored value again; nothing is written.
        ShowParameter(p);
        return;
    }
    StoreShown(p, shown);
    HandBack(false);
    // The box is rewritten along with the slider because the stored value can differ from the
    // typed one: 7.9 typed as a count comes back as 7.
    ShowParameter(p);
    context_->NotifyBrushParamsChanged();
}

}  // namespace tamborelle::pages
