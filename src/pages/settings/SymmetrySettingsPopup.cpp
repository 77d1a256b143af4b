/*
 * Lets the user edit a page's symmetry record through paired sliders and number boxes, kind
 * buttons and three switches. The constructor declares the controls and their callbacks;
 * LoadSettings fills them from the record on opening. A slider or box edit goes into the working
 * copy through SetField, is echoed in the partner control and then stored. Kind and clip clicks go
 * the other way round: the engine changes first and the working copy is read back from it. Values
 * that the code itself puts into the controls are written inside a Filling guard.
 */
#include "pages/settings/SymmetrySettingsPopup.h"

#include <cmath>
#include <initializer_list>

#include "markup/Texts.h"
#include "pages/CloseHostPopup.h"

namespace tamborelle::pages {

namespace {

// Rotational and snowflake kinds keep separate counts with separate ceilings; ShowCountRow puts
// the matching ceiling on the controls.
constexpr double kRotationalCountMaximum = 10.0;
constexpr double kSnowflakeCountMaximum = 5.0;
constexpr double kCountMinimum = 2.0;

}  // namespace

SymmetrySettingsPopup::SymmetrySettingsPopup(DrawingAidsEngine& engine, QObject* parent)
    : AidSettingsPage(QStringLiteral("SymmetrySettingsPopup"), engine, parent),
      symmetry_(engine, DrawingAid::Symmetry) {
    // These helpers end with the constructor, so the stored callbacks capture this and plain
    // values by copy, never a reference to a helper or a parameter.
    const auto button = [this](int id, const char* name, const QString& content,
                               std::function<void()> action) {
        DeclareButton(id, name, content, std::move(action));
    };
    const auto icon = [this](int id, const char* name, const char* glyph) { DeclareIcon(id, name, glyph); };
    const auto kind = [&](int id, const char* name, const char* key, std::int32_t k) {
        button(id, name, markup::Text(key), [this, k] { OnKindChosen(k); });
    };
    kind(kHorizontalButton, "HorizontalButton", "AidMirrorHorizontal_Cpp", SymmetryParams::kHorizontal);
    kind(kVerticalButton, "VerticalButton", "AidMirrorVertical_Cpp", SymmetryParams::kVertical);
    kind(kMirrorBothButton, "MirrorBothButton", "AidMirrorBoth_Cpp", SymmetryParams::kMirrorBoth);
    kind(kRotationalButton, "RotationalButton", "AidRotational_Cpp", SymmetryParams::kRotational);
    kind(kSnowflakeButton, "SnowflakeButton", "AidSnowflake_Cpp", SymmetryParams::kSnowflake);
    icon(kHorizontalIcon, "HorizontalIcon", "\u21c6");
    icon(kVerticalIcon, "VerticalIcon", "\u21c5");
    icon(kMirrorBothIcon, "MirrorBothIcon", "\u271a");
    icon(kRotationalIcon, "RotationalIcon", "\u27f3");
    icon(kSnowflakeIcon, "SnowflakeIcon", "\u2744");
    button(kVisibilityButton, "VisibilityButton", markup::Text("AidVisibility_Cpp"),
           [this] { OnVisibilityClicked(); });
    icon(kVisibilityIcon, "VisibilityIcon", "\u25c9");
    button(kLockButton, "LockButton", markup::Text("AidLock_Cpp"), [this] { OnLockClicked(); });
    icon(kLockIcon, "LockIcon", "\u25a3");
    button(kClipButton, "ClipButton", markup::Text("AidClip_Cpp"), [this] { OnClipClicked(); });
    icon(kClipIcon, "ClipIcon", "\u2702");
    const auto pair = [this](Value value, int sliderId, const char* sliderName, int boxId,
                             const char* boxName, int fractionDigits) {
        // The enum value cast to int is the pair's key; SliderOf and NumberBoxOf have to use the
        // same cast to find the controls again.
        DeclareValuePair(
            static_cast<int>(value), sliderId, sliderName, boxId, boxName, fractionDigits,
            [this, value](double v) { OnSliderChanged(value, v); },
            [this, value](double v) { OnNumberBoxChanged(value, v); });
    };
    pair(Value::Angle, kAngleSlider, "AngleSlider", kAngleNumberBox, "AngleNumberBox", 2);
    pair(Value::CenterX, kCenterXSlider, "CenterXSlider", kCenterXNumberBox, "CenterXNumberBox", 2);
    pair(Value::CenterY, kCenterYSlider, "CenterYSlider", kCenterYNumberBox, "CenterYNumberBox", 2);
    Declare<markup::ContainerState>(kSymmetryCountRow, QStringLiteral("SymmetryCountRow"));
    pair(Value::Count, kCountSlider, "CountSlider", kCountNumberBox, "CountNumberBox", 0);
    // The ranges can be set only after the pairs are declared. The centre's maxima wait for
    // LoadSettings, because they depend on the page size.
    AngleSlider()->setMaximum(360.0);
    AngleNumberBox()->setMaximum(360.0);
    for (auto* count : std::initializer_list<markup::RangeState*>{CountSlider(), CountNumberBox()}) {
        // Two is the floor for both counted kinds, so it is set once here. The ceiling of 10 is a
        // starting value and drops to 5 when ShowCountRow meets a snowflake.
        count->setMinimum(kCountMinimum);
        count->setMaximum(kRotationalCountMaximum);
    }
    button(kSymmetryResetButton, "SymmetryResetButton", markup::Text("AidCentre_Cpp"),
           [this] { OnResetClicked(); });
    button(kSymmetryRestoreButton, "SymmetryRestoreButton", markup::Text("AidRevertClose_Cpp"),
           [this] { OnRestoreClicked(); });
}

QString SymmetrySettingsPopup::TitleCaption() const {
    return markup::Text("AidSymmetryTitle_Cpp");
}
QString SymmetrySettingsPopup::CountCaption() const {
    return markup::Text("AidCount_Cpp");
}

markup::SliderState* SymmetrySettingsPopup::SliderOf(Value value) const {
    return PairSlider(static_cast<int>(value));
}

markup::NumberBoxState* SymmetrySettingsPopup::NumberBoxOf(Value value) const {
    return PairNumberBox(static_cast<int>(value));
}

// The count depends on the kind: with rotationalCopyCount 8 and snowflakeCount 3, it reads 3 for a
// snowflake and 8 for the other kinds, mirrors included.
double SymmetrySettingsPopup::ShownValue(Value value) const {
    const SymmetryParams& p = symmetry_.Working();
    switch (value) {
        case Value::Angle:
            return p.angle;
        case Value::CenterX:
            return p.centerX;
        case Value::CenterY:
            return p.centerY;
        case Value::Count:
            break;
    }
    return p.kind == SymmetryParams::kSnowflake ? p.snowflakeCount : p.rotationalCopyCount;
}

void SymmetrySettingsPopup::SetField(Value value, double newValue) {
    SymmetryParams& p = symmetry_.Working();
    switch (value) {
        case Value::Angle:
            p.angle = static_cast<float>(newValue);
            return;
        case Value::CenterX:
            p.centerX = static_cast<float>(newValue);
            return;
        case Value::CenterY:
            p.centerY = static_cast<float>(newValue);
            return;
        case Value::Count:
            break;
    }
    // NaN must not get this far, since converting it to an integer is undefined in C++;
    // OnNumberBoxChanged filters it out.
    const auto count = static_cast<std::int32_t>(std::trunc(newValue));
    // A mirror kind has no count of its own, so a count that arrives then changes no field.
    if (p.kind == SymmetryParams::kRotational) {
        p.rotationalCopyCount = count;
    } else if (p.kind == SymmetryParams::kSnowflake) {
        p.snowflakeCount = count;
    }
}

void SymmetrySettingsPopup::ShowInNumberBox(Value value) {
    if (!symmetry_.HasPage()) {
        return;
    }
    // The guard needs a name: an unnamed temporary would be destroyed at the semicolon, before
    // setValue runs.
    const Filling quiet(*this);
    NumberBoxOf(value)->setValue(ShownValue(value));
}

void SymmetrySettingsPopup::ShowInSlider(Value value) {
    if (!symmetry_.HasPage()) {
        return;
    }
    const Filling quiet(*this);
    SliderOf(value)->setValue(ShownValue(value));
}

void SymmetrySettingsPopup::LoadSettings() {
    // Held for the whole load, while ShowInSlider, ShowInNumberBox and ShowCountRow open guards of
    // their own inside it, so Filling has to allow nesting.
    const Filling loading(*this);
    symmetry_.Load();
    FitToWindow();
    // Without a journal the centre controls keep the maxima they had. The maxima come before the
    // values, so that a centre of 900 on a page 1000 wide is not set against an older, smaller
    // limit.
    if (symmetry_.HasJournal()) {
        const AidPageSize size = symmetry_.Size();
        CenterXSlider()->setMaximum(size.width);
        CenterXNumberBox()->setMaximum(size.width);
        CenterYSlider()->setMaximum(size.height);
        CenterYNumberBox()->setMaximum(size.height);
    }
    // The count is left out because RefreshTypeIcons fills it through ShowCountRow, which first
    // sets the range for the kind.
    for (const Value value : {Value::Angle, Value::CenterX, Value::CenterY}) {
        ShowInSlider(value);
        ShowInNumberBox(value);
    }
    // Taken after Load and before the user can edit, so it captures the record as the popup
    // opened.
    symmetry_.TakeSnapshot();
    RefreshTypeIcons();
    RefreshClipIcon();
    RefreshLockIcon();
    RefreshVisibilityIcon();
    // Without a page nothing would be stored: the values are not offered.
    const bool on = symmetry_.HasPage();
    for (const Value value : {Value::Angle, Value::CenterX, Value::CenterY, Value::Count}) {
        SliderOf(value)->setEnabled(on);
        NumberBoxOf(value)->setEnabled(on);
    }
    SymmetryResetButton()->setEnabled(on);
}

void SymmetrySettingsPopup::RefreshTypeIcons() {
    const std::int32_t kind = symmetry_.Working().kind;
    const std::pair<markup::TextState*, std::int32_t> icons[] = {
        {HorizontalIcon(), SymmetryParams::kHorizontal}, {VerticalIcon(), SymmetryParams::kVertical},
        {MirrorBothIcon(), SymmetryParams::kMirrorBoth}, {RotationalIcon(), SymmetryParams::kRotational},
        {SnowflakeIcon(), SymmetryParams::kSnowflake},
    };
    for (const auto& [icon, k] : icons) {
        // Without a page no kind is marked, even if OnKindChosen has put one into the working
        // copy.
        icon->setHighlight(symmetry_.HasPage() && kind == k);
    }
    ShowCountRow();
}

void SymmetrySettingsPopup::ShowCountRow() {
    // Without a page the row keeps whatever visibility and range it last had.
    if (!symmetry_.HasPage()) {
        return;
    }
    const std::int32_t kind = symmetry_.Working().kind;
    const bool counted = kind == SymmetryParams::kRotational || kind == SymmetryParams::kSnowflake;
    SymmetryCountRow()->setVisible(counted);
    if (!counted) {
        return;
    }
    const Filling quiet(*this);
    const double maximum =
        kind == SymmetryParams::kRotational ? kRotationalCountMaximum : kSnowflakeCountMaximum;
    // The maximum goes before the value: on a change from snowflake to rotational with 8 copies,
    // the value would otherwise meet the old maximum of 5.
    CountSlider()->setMaximum(maximum);
    CountNumberBox()->setMaximum(maximum);
    CountSlider()->setValue(ShownValue(Value::Count));
    CountNumberBox()->setValue(ShownValue(Value::Count));
}

void SymmetrySettingsPopup::RefreshClipIcon() {
    ClipIcon()->setHighlight(engine_.IsOn(AidSwitch::SymmetryClip));
}

void SymmetrySettingsPopup::RefreshLockIcon() {
    LockIcon()->setHighlight(engine_.IsOn(AidSwitch::SymmetryLocked));
}

void SymmetrySettingsPopup::RefreshVisibilityIcon() {
    VisibilityIcon()->setHighlight(engine_.IsOn(AidSwitch::SymmetryVisible));
}

void SymmetrySettingsPopup::OnSliderChanged(Value value, double newValue) {
    if (!symmetry_.HasPage()) {
        return;
    }
    SetField(value, newValue);
    // The box is filled from the record, not from newValue, so a slider at 3.7 copies shows 3
    // beside it; the slider itself is not rewritten.
    ShowInNumberBox(value);
    symmetry_.Store();
}

void SymmetrySettingsPopup::OnNumberBoxChanged(Value value, double newValue) {
    if (!symmetry_.HasPage()) {
        return;
    }
    // NaN skips the record, the slider and the store; only the box is refilled.
    if (!std::isnan(newValue)) {
        SetField(value, newValue);
        ShowInSlider(value);
        symmetry_.Store();
    }
    // The box shows what is stored: an emptied box its old value, 3.9 copies as 3.
    ShowInNumberBox(value);
}

void SymmetrySettingsPopup::OnKindChosen(std::int32_t kind) {
    // Calls that arrive while controls are being filled stop here, before they reach the engine.
    if (IsLoading()) {
        return;
    }
    engine_.SetSymmetryKind(kind);
    // The viewer wrote the kind into the page; the working copy follows it.
    symmetry_.ReadBack();
    // No page holds the kind in this case, so the choice is kept in the working copy alone.
    if (!symmetry_.HasPage()) {
        symmetry_.Working().kind = kind;
    }
    RefreshTypeIcons();
    AfterSwitch();
}

void SymmetrySettingsPopup::AfterSwitch() {
    engine_.RefreshControls(DrawingAid::Symmetry);
    engine_.NotifySettingsChanged(DrawingAid::Symmetry);
}

void SymmetrySettingsPopup::OnClipClicked() {
    engine_.Toggle(AidSwitch::SymmetryClip);
    // The viewer flipped the page's clip flag: the working copy follows, so
    // that the next change does not write the old flag back.
    symmetry_.ReadBack();
    RefreshClipIcon();
    AfterSwitch();
}

void SymmetrySettingsPopup::OnLockClicked() {
    // The icon reads the engine's switch, so unlike the clip handler this one leaves the working
    // copy alone.
    engine_.Toggle(AidSwitch::SymmetryLocked);
    RefreshLockIcon();
    AfterSwitch();
}

void SymmetrySettingsPopup::OnVisibilityClicked() {
    engine_.Toggle(AidSwitch::SymmetryVisible);
    RefreshVisibilityIcon();
    AfterSwitch();
}

void SymmetrySettingsPopup::OnResetClicked() {
    symmetry_.Centre();
    // The angle and centre are shown again from the changed record; the count row is not touched.
    for (const Value value : {Value::Angle, Value::CenterX, Value::CenterY}) {
        ShowInSlider(value);
        ShowInNumberBox(value);
    }
}

void SymmetrySettingsPopup::OnRestoreClicked() {
    symmetry_.RestorePosition();
    // The store comes before the close, because unloading the popup releases the record.
    symmetry_.Store();
    CloseHostPopup(*this);
}

}  // namespace tamborelle::pages
