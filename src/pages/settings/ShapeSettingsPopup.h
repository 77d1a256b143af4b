// What the mask shape's and the stencil's settings popups share: the eight
// shape kinds with their rows, size label and ranges, the angle, centre, size
// and height as slider and number box pairs, the shape buttons, the infinite
// line check box, centring, revert-and-close and the visibility and lock
// buttons. Each popup gives its record's fields and its aid's switches.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <cstdint>
#include <optional>

#include "pages/settings/AidSettingsPage.h"
#include "pages/settings/PageRecordPopup.h"

namespace tamborelle::pages {

// The shape fields the two records share.
struct ShapeFields {
    float& angle;
    float& centreX;
    float& centreY;
    float& width;
    float& height;
    std::int32_t& kind;
};
inline ShapeFields ShapeFieldsOf(FrisketParams& p) {
    return {p.angle, p.centreX, p.centreY, p.width, p.height, p.kind};
}
inline ShapeFields ShapeFieldsOf(StencilParams& p) {
    return {p.Angle, p.CentreX, p.CentreY, p.Width, p.Height, p.Kind};
}

// The kind table: the two line kinds show their size as a length (twice the
// stored half-length) up to the page width; the others as a radius up to half
// of it; the curve has no size row; the ellipse and the rectangle a height.
bool IsLineKind(std::int32_t kind);
bool HasHeightRow(std::int32_t kind);
double SizeMaximum(std::int32_t kind, std::uint32_t pageWidth);
double ShownSize(std::int32_t kind, float stored);
float StoredSize(std::int32_t kind, double shown);
double HeightMaximum(std::uint32_t pageWidth, std::uint32_t pageHeight);

class ShapeSettingsPopup : public tamborelle::pages::AidSettingsPage {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShapeSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* LineOptionsRow READ LineOptionsRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SizeRow READ SizeRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* HeightRow READ HeightRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::CheckBoxState* InfiniteLineCheckBox READ InfiniteLineCheckBox NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SizeLabel READ SizeLabel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AngleSlider READ AngleSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* AngleNumberBox READ AngleNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CenterXSlider READ CenterXSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* CenterXNumberBox READ CenterXNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CenterYSlider READ CenterYSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* CenterYNumberBox READ CenterYNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* SizeSlider READ SizeSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* SizeNumberBox READ SizeNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* HeightSlider READ HeightSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* HeightNumberBox READ HeightNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* LineButton READ LineButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CurveButton READ CurveButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SquareButton READ SquareButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* TriangleButton READ TriangleButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CircleButton READ CircleButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* EllipseButton READ EllipseButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* RectangleButton READ RectangleButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LineIcon READ LineIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* CurveIcon READ CurveIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SquareIcon READ SquareIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TriangleIcon READ TriangleIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* CircleIcon READ CircleIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* EllipseIcon READ EllipseIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* RectangleIcon READ RectangleIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* VisibilityButton READ VisibilityButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VisibilityIcon READ VisibilityIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* LockButton READ LockButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LockIcon READ LockIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CenterButton READ CenterButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* RevertCloseButton READ RevertCloseButton NOTIFY elementsChanged)
    Q_PROPERTY(QString HeightCaption READ HeightCaption CONSTANT)

  public:
    enum Connection {
        kLineOptionsRow = kFirstPageConnection,
        kSizeRow,
        kHeightRow,
        kInfiniteLineCheckBox,
        kSizeLabel,
        kAngleSlider,
        kAngleNumberBox,
        kCenterXSlider,
        kCenterXNumberBox,
        kCenterYSlider,
        kCenterYNumberBox,
        kSizeSlider,
        kSizeNumberBox,
        kHeightSlider,
        kHeightNumberBox,
        kLineButton,
        kCurveButton,
        kSquareButton,
        kTriangleButton,
        kCircleButton,
        kEllipseButton,
        kRectangleButton,
        kLineIcon,
        kCurveIcon,
        kSquareIcon,
        kTriangleIcon,
        kCircleIcon,
        kEllipseIcon,
        kRectangleIcon,
        kVisibilityButton,
        kVisibilityIcon,
        kLockButton,
        kLockIcon,
        kCenterButton,
        kRevertCloseButton,
        // A popup's own elements come after.
        kFirstOwnConnection,
    };

    // The values shown as a slider and a number box.
    enum class Value { Angle, CenterX, CenterY, Size, Height, Feather };

    markup::ContainerState* LineOptionsRow() const { return Named<markup::ContainerState>(kLineOptionsRow); }
    markup::ContainerState* SizeRow() const { return Named<markup::ContainerState>(kSizeRow); }
    markup::ContainerState* HeightRow() const { return Named<markup::ContainerState>(kHeightRow); }
    markup::CheckBoxState* InfiniteLineCheckBox() const {
        return Named<markup::CheckBoxState>(kInfiniteLineCheckBox);
    }
    markup::TextState* SizeLabel() const { return Named<markup::TextState>(kSizeLabel); }
    markup::SliderState* AngleSlider() const { return Named<markup::SliderState>(kAngleSlider); }
    markup::NumberBoxState* AngleNumberBox() const { return Named<markup::NumberBoxState>(kAngleNumberBox); }
    markup::SliderState* CenterXSlider() const { return Named<markup::SliderState>(kCenterXSlider); }
    markup::NumberBoxState* CenterXNumberBox() const {
        return Named<markup::NumberBoxState>(kCenterXNumberBox);
    }
    markup::SliderState* CenterYSlider() const { return Named<markup::SliderState>(kCenterYSlider); }
    markup::NumberBoxState* CenterYNumberBox() const {
        return Named<markup::NumberBoxState>(kCenterYNumberBox);
    }
    markup::SliderState* SizeSlider() const { return Named<markup::SliderState>(kSizeSlider); }
    markup::NumberBoxState* SizeNumberBox() const { return Named<markup::NumberBoxState>(kSizeNumberBox); }
    markup::SliderState* HeightSlider() const { return Named<markup::SliderState>(kHeightSlider); }
    markup::NumberBoxState* HeightNumberBox() const {
        return Named<markup::NumberBoxState>(kHeightNumberBox);
    }
    markup::ButtonState* LineButton() const { return Named<markup::ButtonState>(kLineButton); }
    markup::ButtonState* CurveButton() const { return Named<markup::ButtonState>(kCurveButton); }
    markup::ButtonState* SquareButton() const { return Named<markup::ButtonState>(kSquareButton); }
    markup::ButtonState* TriangleButton() const { return Named<markup::ButtonState>(kTriangleButton); }
    markup::ButtonState* CircleButton() const { return Named<markup::ButtonState>(kCircleButton); }
    markup::ButtonState* EllipseButton() const { return Named<markup::ButtonState>(kEllipseButton); }
    markup::ButtonState* RectangleButton() const { return Named<markup::ButtonState>(kRectangleButton); }
    markup::TextState* LineIcon() const { return Named<markup::TextState>(kLineIcon); }
    markup::TextState* CurveIcon() const { return Named<markup::TextState>(kCurveIcon); }
    markup::TextState* SquareIcon() const { return Named<markup::TextState>(kSquareIcon); }
    markup::TextState* TriangleIcon() const { return Named<markup::TextState>(kTriangleIcon); }
    markup::TextState* CircleIcon() const { return Named<markup::TextState>(kCircleIcon); }
    markup::TextState* EllipseIcon() const { return Named<markup::TextState>(kEllipseIcon); }
    markup::TextState* RectangleIcon() const { return Named<markup::TextState>(kRectangleIcon); }
    markup::ButtonState* VisibilityButton() const { return Named<markup::ButtonState>(kVisibilityButton); }
    markup::TextState* VisibilityIcon() const { return Named<markup::TextState>(kVisibilityIcon); }
    markup::ButtonState* LockButton() const { return Named<markup::ButtonState>(kLockButton); }
    markup::TextState* LockIcon() const { return Named<markup::TextState>(kLockIcon); }
    markup::ButtonState* CenterButton() const { return Named<markup::ButtonState>(kCenterButton); }
    markup::ButtonState* RevertCloseButton() const { return Named<markup::ButtonState>(kRevertCloseButton); }
    QString HeightCaption() const;

    // The opening (Loaded): journal, page and record taken, every control filled.
    void LoadSettings();
    // The maxima from the journal's page, the record read again, every value
    // shown, the line variant remembered, the snapshot taken.
    void RefreshRanges();
    // The size label and range, the rows, the enabling and the kind's highlight.
    void RefreshShapeControls();
    void ShowInNumberBox(Value value);
    void ShowInSlider(Value value);
    virtual void RefreshVisibilityIcon();
    virtual void RefreshLockIcons();

    // The handlers (public for the tests' sake; the elements call them).
    void OnSliderChanged(Value value, double newValue);
    void OnNumberBoxChanged(Value value, double newValue);
    // kind: a shape button's kind; none for the line button (the line kind last seen).
    void OnShapeChosen(std::optional<std::int32_t> kind);
    void OnInfiniteLineToggled(bool checked);
    void OnCenterClicked();
    void OnRevertCloseClicked();
    void OnVisibilityClicked();
    void OnLockClicked();

  protected:
    ShapeSettingsPopup(const QString& pageName, DrawingAidsEngine& engine, DrawingAid aid,
                       PageRecordSession& record, AidSwitch visible, AidSwitch locked,
                       QObject* parent = nullptr);

    void OnLoaded() override { LoadSettings(); }
    // A closed popup holds nothing of the journal and page.
    void OnUnloaded() override { record_.Release(); }

    // The shape fields of the working copy.
    virtual ShapeFields Shape() = 0;
    // The feather of the working copy, where the record has one.
    virtual float* Feather() { return nullptr; }
    // The popup's own part of the opening, after the shared controls are filled.
    virtual void LoadOwnSettings() {}

    // The pair of a value: slider, number box (null where the popup has none).
    markup::SliderState* SliderOf(Value value) const;
    markup::NumberBoxState* NumberBoxOf(Value value) const;
    // Declares a slider and number box pair whose handlers edit value (the
    // shared pairs are declared by this class; a popup declares its feather).
    void DeclarePair(Value value, int sliderId, const char* sliderName, int boxId, const char* boxName);
    // The value controls enabled only with a page to store into.
    void EnableValueControls();
    void Highlight(markup::ElementState* icon, bool on) const;

    DrawingAid aid_;
    PageRecordSession& record_;

  private:
    double ShownValue(Value value);
    // The working copy's field of a value (the size as stored).
    float* Field(Value value);
    void SetField(Value value, double shown);

    AidSwitch visibleSwitch_;
    AidSwitch lockedSwitch_;
    bool infiniteLine_ = false;
};

}  // namespace tamborelle::pages
