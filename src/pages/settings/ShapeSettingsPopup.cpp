/*
 * Runs the settings popup of a drawing aid that has a shape, editing a working copy of the page's
 * record held by a PageRecordSession. LoadSettings takes the page and fills the controls; after
 * that a change travels from control to working copy, then to the paired control, then into the
 * page by Store. Field is the one place that maps a Value to its float, and ShownSize and
 * StoredSize convert lengths between record and controls. Values the page itself puts into
 * controls are set under a Filling guard. Without a page the edit handlers return early and the
 * controls keep what they show.
 */
#include "pages/settings/ShapeSettingsPopup.h"

#include <algorithm>
#include <cmath>

#include "markup/Texts.h"
#include "pages/CloseHostPopup.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

// The kind numbers as the record holds them. RefreshShapeControls accepts the range from
// kInfiniteLine to kRectangle, so these two must remain the lowest and the highest.
constexpr std::int32_t kInfiniteLine = 0;
constexpr std::int32_t kLine = 1;
constexpr std::int32_t kCurve = 2;
constexpr std::int32_t kSquare = 3;
constexpr std::int32_t kTriangle = 4;
constexpr std::int32_t kCircle = 5;
constexpr std::int32_t kEllipse = 6;
constexpr std::int32_t kRectangle = 7;

}  // namespace

// Both line kinds share one button and one icon, and their size is shown as a full length where
// other shapes show a radius.
bool IsLineKind(std::int32_t kind) {
    return kind == kInfiniteLine || kind == kLine;
}

bool HasHeightRow(std::int32_t kind) {
    return kind == kEllipse || kind == kRectangle;
}

// The limit in shown units: on a page 800 wide a line may be 800 long, while a circle's radius
// stops at 400.
double SizeMaximum(std::int32_t kind, std::uint32_t pageWidth) {
    return IsLineKind(kind) ? static_cast<double>(pageWidth) : static_cast<double>(pageWidth) * 0.5;
}

// The record keeps half a line's length, so a stored 150 is shown as 300 for a line and as 150 for
// a circle.
double ShownSize(std::int32_t kind, float stored) {
    return IsLineKind(kind) ? static_cast<double>(stored) * 2.0 : static_cast<double>(stored);
}

// The inverse of ShownSize: 300 typed for a line is stored as 150. The two must change together,
// or a value would drift each time it is shown and stored.
float StoredSize(std::int32_t kind, double shown) {
    const auto value = static_cast<float>(shown);
    return IsLineKind(kind) ? value * 0.5f : value;
}

// Allows the page's height or half its width, whichever is larger: 800 by 300 gives 400, 800 by
// 600 gives 600.
double HeightMaximum(std::uint32_t pageWidth, std::uint32_t pageHeight) {
    return std::max(static_cast<double>(pageHeight), static_cast<double>(pageWidth) * 0.5);
}

// Only binds the record and calls nothing on it; the engine and the session have to stay alive for
// as long as the page uses them. No Feather pair is declared here, which is why code that goes
// through SliderOf and NumberBoxOf checks for null.
ShapeSettingsPopup::ShapeSettingsPopup(const QString& pageName, DrawingAidsEngine& engine, DrawingAid aid,
                                       PageRecordSession& record, AidSwitch visible, AidSwitch locked,
                                       QObject* parent)
    : AidSettingsPage(pageName, engine, parent),
      aid_(aid),
      record_(record),
      visibleSwitch_(visible),
      lockedSwitch_(locked) {
    Declare<markup::ContainerState>(kLineOptionsRow, QStringLiteral("LineOptionsRow"));
    Declare<markup::ContainerState>(kSizeRow, QStringLiteral("SizeRow"));
    Declare<markup::ContainerState>(kHeightRow, QStringLiteral("HeightRow"));
    Declare<markup::CheckBoxState>(kInfiniteLineCheckBox, QStringLiteral("InfiniteLineCheckBox"),
                                   [this](markup::CheckBoxState& c) {
                                       Hook(c, &markup::CheckBoxState::toggled, HandlerKind::Value,
                                            [this](bool checked) { OnInfiniteLineToggled(checked); });
                                   })
        ->setContent(markup::Text("AidInfiniteLine_Cpp"));
    Declare<markup::TextState>(kSizeLabel, QStringLiteral("SizeLabel"));
    DeclarePair(Value::Angle, kAngleSlider, "AngleSlider", kAngleNumberBox, "AngleNumberBox");
    DeclarePair(Value::CenterX, kCenterXSlider, "CenterXSlider", kCenterXNumberBox, "CenterXNumberBox");
    DeclarePair(Value::CenterY, kCenterYSlider, "CenterYSlider", kCenterYNumberBox, "CenterYNumberBox");
    DeclarePair(Value::Size, kSizeSlider, "SizeSlider", kSizeNumberBox, "SizeNumberBox");
    DeclarePair(Value::Height, kHeightSlider, "HeightSlider", kHeightNumberBox, "HeightNumberBox");
    // An angle's range does not depend on the page, so it is set once here; the maxima of centre,
    // size and height wait for RefreshRanges.
    for (auto* angle : std::initializer_list<markup::RangeState*>{AngleSlider(), AngleNumberBox()}) {
        angle->setMaximum(360.0);
    }
    // The kind is optional because the line button stands for two kinds, 0 and 1; it passes
    // nullopt and OnShapeChosen picks between them.
    const auto shape = [this](int id, const char* name, const char* key, std::optional<std::int32_t> kind) {
        DeclareButton(id, name, markup::Text(key), [this, kind] { OnShapeChosen(kind); });
    };
    shape(kLineButton, "LineButton", "AidShapeLine_Cpp", std::nullopt);
    shape(kCurveButton, "CurveButton", "AidShapeCurve_Cpp", kCurve);
    shape(kSquareButton, "SquareButton", "AidShapeSquare_Cpp", kSquare);
    shape(kTriangleButton, "TriangleButton", "AidShapeTriangle_Cpp", kTriangle);
    shape(kCircleButton, "CircleButton", "AidShapeCircle_Cpp", kCircle);
    shape(kEllipseButton, "EllipseButton", "AidShapeEllipse_Cpp", kEllipse);
    shape(kRectangleButton, "RectangleButton", "AidShapeRectangle_Cpp", kRectangle);
    DeclareIcon(kLineIcon, "LineIcon", "\u2571");
    DeclareIcon(kCurveIcon, "CurveIcon", "\u223f");
    DeclareIcon(kSquareIcon, "SquareIcon", "\u25a1");
    DeclareIcon(kTriangleIcon, "TriangleIcon", "\u25b3");
    DeclareIcon(kCircleIcon, "CircleIcon", "\u25cb");
    DeclareIcon(kEllipseIcon, "EllipseIcon", "\u25ef");
    DeclareIcon(kRectangleIcon, "RectangleIcon", "\u25ad");
    DeclareButton(kVisibilityButton, "VisibilityButton", markup::Text("AidVisibility_Cpp"),
                  [this] { OnVisibilityClicked(); });
    DeclareIcon(kVisibilityIcon, "VisibilityIcon", "\u25c9");
    DeclareButton(kLockButton, "LockButton", markup::Text("AidLock_Cpp"), [this] { OnLockClicked(); });
    DeclareIcon(kLockIcon, "LockIcon", "\u25a3");
    DeclareButton(kCenterButton, "CenterButton", markup::Text("AidCentre_Cpp"),
                  [this] { OnCenterClicked(); });
    DeclareButton(kRevertCloseButton, "RevertCloseButton", markup::Text("AidRevertClose_Cpp"),
                  [this] { OnRevertCloseClicked(); });
}

QString ShapeSettingsPopup::HeightCaption() const {
    return markup::Text("AidHeight_Cpp");
}

// Both controls of a pair are tied to the same Value, captured by copy, so one pair of handlers
// serves all the values.
void ShapeSettingsPopup::DeclarePair(Value value, int sliderId, const char* sliderName, int boxId,
                                     const char* boxName) {
    DeclareValuePair(
        static_cast<int>(value), sliderId, sliderName, boxId, boxName, 2,
        [this, value](double v) { OnSliderChanged(value, v); },
        [this, value](double v) { OnNumberBoxChanged(value, v); });
}

markup::SliderState* ShapeSettingsPopup::SliderOf(Value value) const {
    return PairSlider(static_cast<int>(value));
}

markup::NumberBoxState* ShapeSettingsPopup::NumberBoxOf(Value value) const {
    return PairNumberBox(static_cast<int>(value));
}

// Returns a pointer that is used after the local shape has gone, so the members of ShapeFields
// must refer to the working copy itself. For Feather the result may be null, and callers treat
// that as a value this aid does not have.
float* ShapeSettingsPopup::Field(Value value) {
    ShapeFields shape = Shape();
    switch (value) {
        case Value::Angle:
            return &shape.angle;
        case Value::CenterX:
            return &shape.centreX;
        case Value::CenterY:
            return &shape.centreY;
        case Value::Size:
            return &shape.width;
        case Value::Height:
            return &shape.height;
        case Value::Feather:
            return Feather();
    }
    return nullptr;
}

// Converts only Size, since the other values are shown as stored. A missing field reads as 0.
double ShapeSettingsPopup::ShownValue(Value value) {
    const float* field = Field(value);
    if (field == nullptr) {
        return 0.0;
    }
    return value == Value::Size ? ShownSize(Shape().kind, *field) : static_cast<double>(*field);
}

// Changes the working copy alone; the caller has to call Store for the page to receive it. The
// kind decides the conversion of Size, so it must be right before this is called.
void ShapeSettingsPopup::SetField(Value value, double shown) {
    if (float* field = Field(value)) {
        *field = value == Value::Size ? StoredSize(Shape().kind, shown) : static_cast<float>(shown);
    }
}

// Does nothing when the pair was not declared or there is no page, so callers can pass values that
// a given popup lacks.
void ShapeSettingsPopup::ShowInNumberBox(Value value) {
    markup::NumberBoxState* box = NumberBoxOf(value);
    if (box == nullptr || !record_.HasPage()) {
        return;
    }
    const Filling quiet(*this);
    box->setValue(ShownValue(value));
}

void ShapeSettingsPopup::ShowInSlider(Value value) {
    markup::SliderState* slider = SliderOf(value);
    if (slider == nullptr || !record_.HasPage()) {
        return;
    }
    const Filling quiet(*this);
    slider->setValue(ShownValue(value));
}

// The order matters: Load takes the current page that all later steps read, and RefreshRanges
// fills the controls from its record. The shape's rows and highlights follow the kind just read,
// and EnableValueControls comes last. The outer guard covers the whole fill, including
// LoadOwnSettings.
void ShapeSettingsPopup::LoadSettings() {
    const Filling loading(*this);
    record_.Load();
    FitToWindow();
    RefreshRanges();
    RefreshVisibilityIcon();
    RefreshLockIcons();
    LoadOwnSettings();
    RefreshShapeControls();
    EnableValueControls();
}

// Reads the page's record again, which discards changes in the working copy that were not stored,
// so callers must store first.
void ShapeSettingsPopup::RefreshRanges() {
    record_.ReadBack();
    const Filling quiet(*this);
    const std::int32_t kind = Shape().kind;
    // The maxima need only the journal's page size, and they are set before the values so that
    // each value meets the range of the present page and kind.
    if (record_.HasJournal()) {
        const AidPageSize size = record_.Size();
        CenterXSlider()->setMaximum(size.width);
        CenterXNumberBox()->setMaximum(size.width);
        CenterYSlider()->setMaximum(size.height);
        CenterYNumberBox()->setMaximum(size.height);
        SizeSlider()->setMaximum(SizeMaximum(kind, size.width));
        SizeNumberBox()->setMaximum(SizeMaximum(kind, size.width));
        if (HasHeightRow(kind)) {
            HeightSlider()->setMaximum(HeightMaximum(size.width, size.height));
            HeightNumberBox()->setMaximum(HeightMaximum(size.width, size.height));
        }
    }
    for (const Value value : {Value::Feather, Value::Angle, Value::CenterX, Value::CenterY, Value::Size}) {
        ShowInSlider(value);
        ShowInNumberBox(value);
    }
    infiniteLine_ = kind == kInfiniteLine;
    // The check box shows the line kind remembered.
    InfiniteLineCheckBox()->setChecked(infiniteLine_);
    if (HasHeightRow(kind)) {
        ShowInSlider(Value::Height);
        ShowInNumberBox(Value::Height);
    }
    // Taken after the read, so the revert button returns to the angle and centre just shown.
    // OnShapeChosen also comes through here and so renews the snapshot.
    record_.TakeSnapshot();
}

// Fits the rows, the size label and the highlights to the kind in the working copy. A kind outside
// 0 to 7 is reported to the debug output and leaves the controls as they were.
void ShapeSettingsPopup::RefreshShapeControls() {
    const std::int32_t kind = Shape().kind;
    if (kind < kInfiniteLine || kind > kRectangle) {
        platform::DebugOutput::Printf("%s: no shape of kind %d\n", PageName().toUtf8().constData(), kind);
        return;
    }
    const Filling quiet(*this);
    SizeLabel()->setText(markup::Text(IsLineKind(kind) ? "Length_Cpp" : "Radius_Cpp"));
    // The limit depends on the kind as well as on the page, so it is worked out again here: going
    // from circle to line on a page 800 wide raises it from 400 to 800.
    if (record_.HasJournal()) {
        const double maximum = SizeMaximum(kind, record_.Size().width);
        SizeSlider()->setMaximum(maximum);
        SizeNumberBox()->setMaximum(maximum);
    }
    // The same stored size reads differently after a change of kind: 200 shows as 200 for a circle
    // and as 400 for a line.
    ShowInSlider(Value::Size);
    ShowInNumberBox(Value::Size);
    const std::pair<markup::TextState*, bool> icons[] = {
        {LineIcon(), IsLineKind(kind)},        {CurveIcon(), kind == kCurve},
        {SquareIcon(), kind == kSquare},       {TriangleIcon(), kind == kTriangle},
        {CircleIcon(), kind == kCircle},       {EllipseIcon(), kind == kEllipse},
        {RectangleIcon(), kind == kRectangle},
    };
    for (const auto& [icon, on] : icons) {
        Highlight(icon, on);
    }
    // An infinite line keeps its size row visible but locked, whereas a curve has the row hidden
    // below.
    const bool sizeEditable = kind != kInfiniteLine && record_.HasPage();
    SizeSlider()->setEnabled(sizeEditable);
    SizeNumberBox()->setEnabled(sizeEditable);
    LineOptionsRow()->setVisible(IsLineKind(kind));
    SizeRow()->setVisible(kind != kCurve);
    HeightRow()->setVisible(HasHeightRow(kind));
}

// Size is left out on purpose: its controls also depend on the kind, and RefreshShapeControls sets
// them. Adding it here would unlock the length of an infinite line.
void ShapeSettingsPopup::EnableValueControls() {
    const bool on = record_.HasPage();
    for (const Value value : {Value::Angle, Value::CenterX, Value::CenterY, Value::Height, Value::Feather}) {
        if (markup::SliderState* slider = SliderOf(value)) {
            slider->setEnabled(on);
        }
        if (markup::NumberBoxState* box = NumberBoxOf(value)) {
            box->setEnabled(on);
        }
    }
    for (markup::ElementState* element : std::initializer_list<markup::ElementState*>{
             InfiniteLineCheckBox(), LineButton(), CurveButton(), SquareButton(), TriangleButton(),
             CircleButton(), EllipseButton(), RectangleButton(), CenterButton()}) {
        element->setEnabled(on);
    }
}

void ShapeSettingsPopup::Highlight(markup::ElementState* icon, bool on) const {
    if (icon != nullptr) {
        icon->setHighlight(on);
    }
}

// Asks the engine for the switch instead of keeping a flag, so the icon also follows a change made
// elsewhere once this is called.
void ShapeSettingsPopup::RefreshVisibilityIcon() {
    Highlight(VisibilityIcon(), engine_.IsOn(visibleSwitch_));
}

void ShapeSettingsPopup::RefreshLockIcons() {
    Highlight(LockIcon(), engine_.IsOn(lockedSwitch_));
}

// The box is updated from the working copy, so it shows the value after the conversion to float
// and, for a line's size, after halving and doubling.
void ShapeSettingsPopup::OnSliderChanged(Value value, double newValue) {
    if (!record_.HasPage()) {
        return;
    }
    SetField(value, newValue);
    ShowInNumberBox(value);
    record_.Store();
}

void ShapeSettingsPopup::OnNumberBoxChanged(Value value, double newValue) {
    if (!record_.HasPage()) {
        return;
    }
    // Checked before SetField, so that NaN never reaches the working copy or the page.
    if (std::isnan(newValue)) {
        // An emptied box shows the stored value again.
        ShowInNumberBox(value);
        return;
    }
    SetField(value, newValue);
    ShowInSlider(value);
    // The box shows what was stored (a value beyond the slider's range stays as typed).
    ShowInNumberBox(value);
    record_.Store();
}

void ShapeSettingsPopup::OnShapeChosen(std::optional<std::int32_t> kind) {
    if (!record_.HasPage()) {
        return;
    }
    // The line button goes back to the line kind last seen.
    Shape().kind = kind.value_or(infiniteLine_ ? kInfiniteLine : kLine);
    // Has to precede RefreshRanges, whose ReadBack would otherwise replace the new kind with the
    // one still in the page. The notice is held back until the controls are up to date.
    record_.StoreWithoutNotice();
    engine_.RefreshControls(aid_);
    RefreshShapeControls();
    RefreshRanges();
    // The canvas reads the record once the popup shows it.
    engine_.NotifySettingsChanged(aid_);
}

// Unlike a shape choice, this sends the notice with the store and leaves ranges and snapshot
// alone; RefreshShapeControls is enough to renew the length's limit and lock or unlock it.
void ShapeSettingsPopup::OnInfiniteLineToggled(bool checked) {
    if (!record_.HasPage()) {
        return;
    }
    infiniteLine_ = checked;
    Shape().kind = checked ? kInfiniteLine : kLine;
    record_.Store();
    engine_.RefreshControls(aid_);
    RefreshShapeControls();
}

// Centre stores, notifies and reads back by itself, so only the display is left to do. On an 800
// by 600 page the result is angle 0 and centre 400, 300, unless the page clamps it; kind and size
// are kept.
void ShapeSettingsPopup::OnCenterClicked() {
    record_.Centre();
    for (const Value value :
         {Value::Feather, Value::Angle, Value::CenterX, Value::CenterY, Value::Size, Value::Height}) {
        ShowInSlider(value);
        ShowInNumberBox(value);
    }
}

// Only the angle and centre go back; kind, size, height and feather keep their latest values.
// Without a page Store does nothing, but the popup still closes.
void ShapeSettingsPopup::OnRevertCloseClicked() {
    record_.RestorePosition();
    record_.Store();
    CloseHostPopup(*this);
}

void ShapeSettingsPopup::OnVisibilityClicked() {
    engine_.Toggle(visibleSwitch_);
    // The viewer flipped the shown flag in the page's record: the working copy
    // follows, so that the next change does not write the old flag back.
    record_.ReadBack();
    RefreshVisibilityIcon();
    engine_.RefreshControls(aid_);
}

void ShapeSettingsPopup::OnLockClicked() {
    engine_.Toggle(lockedSwitch_);
    RefreshLockIcons();
    engine_.RefreshControls(aid_);
}

}  // namespace tamborelle::pages
