// The C++ halves of the controls of module Tamborelle.Controls: the number
// box's rules (NumberBoxBase, the root of NumberBox.qml) and the colour
// arithmetic the colour picker shows (ColorMath, over the core colour types).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringView>

namespace tamborelle::markup {

// The enumerations of the controls' properties, by the names the markup knows
// them by. QML reads them unscoped (ControlEnums.Up) and stores them in int properties.
namespace ControlEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(ControlEnums)
// Where an expander's content opens: below or above its header.
enum class ExpandDirection : int { Down = 0, Up = 1 };
Q_ENUM_NS(ExpandDirection)
enum class ColorSpectrumShape : int { Box = 0, Ring = 1 };
Q_ENUM_NS(ColorSpectrumShape)
enum class NumberBoxValidationMode : int { InvalidInputOverwritten = 0, Disabled = 1 };
Q_ENUM_NS(NumberBoxValidationMode)
// Which two components the colour spectrum spans (the third is the slider's).
enum class ColorSpectrumComponents : int {
    HueValue = 0,
    ValueHue = 1,
    HueSaturation = 2,
    SaturationHue = 3,
    SaturationValue = 4,
    ValueSaturation = 5
};
Q_ENUM_NS(ColorSpectrumComponents)
enum class ControlsResourcesVersion : int { Version1 = 1, Version2 = 2 };
Q_ENUM_NS(ControlsResourcesVersion)
// A number box's spin buttons: none, stacked at the right, or minus and plus beside the field.
enum class NumberBoxSpinButtonPlacementMode : int { Hidden = 0, Compact = 1, Inline = 2 };
Q_ENUM_NS(NumberBoxSpinButtonPlacementMode)
}  // namespace ControlEnums

// A decimal number box. What is typed is read in the interface's locale,
// rounded once to the increment and clamped into the range at once (the box
// keeps the clamped value itself, so no partner control overwrites it later).
// An emptied or unreadable box raises valueChanged(old, NaN), keeps its value
// and shows it again.
class NumberBoxBase : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NumberBoxBase)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueUpdated)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY rangeUpdated)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY rangeUpdated)
    Q_PROPERTY(double smallChange READ smallChange WRITE setSmallChange NOTIFY formatUpdated)
    Q_PROPERTY(double increment READ increment WRITE setIncrement NOTIFY formatUpdated)
    Q_PROPERTY(int fractionDigits READ fractionDigits WRITE setFractionDigits NOTIFY formatUpdated)
    // A ControlEnums::NumberBoxSpinButtonPlacementMode.
    Q_PROPERTY(
        int spinButtonPlacement READ spinButtonPlacement WRITE setSpinButtonPlacement NOTIFY formatUpdated)
    Q_PROPERTY(QString text READ text NOTIFY textUpdated)

  public:
    explicit NumberBoxBase(QQuickItem* parent = nullptr);

    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double smallChange() const { return smallChange_; }
    double increment() const { return increment_; }
    int fractionDigits() const { return digits_; }
    int spinButtonPlacement() const { return placement_; }
    QString text() const;

    // NaN keeps the value (and shows it again).
    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setSmallChange(double step);
    void setIncrement(double increment);
    void setFractionDigits(int digits);
    void setSpinButtonPlacement(int placement);

    // The text the user typed, on Enter or when the box loses the focus.
    Q_INVOKABLE void commitText(const QString& typed);
    // Steps of smallChange up (positive) or down.
    Q_INVOKABLE void spin(int steps);

  signals:
    void valueChanged(double oldValue, double newValue);
    // The user's typing or spin changed the value (or emptied the box: NaN);
    // never raised by a set or a range that moves the value.
    void edited(double oldValue, double newValue);
    void valueUpdated();
    void rangeUpdated();
    void formatUpdated();
    void textUpdated();

  private:
    void Take(double value);
    // Take, then edited when the value changed.
    void TakeEdit(double value);
    double Clamp(double value) const;

    double value_ = 0.0;
    double minimum_ = -1.0e9;
    double maximum_ = 1.0e9;
    double smallChange_ = 1.0;
    double increment_ = 0.01;
    int digits_ = 2;
    int placement_ = static_cast<int>(ControlEnums::NumberBoxSpinButtonPlacementMode::Hidden);
};

// Colour arithmetic for the colour picker: hue, saturation and value in 0 to 1
// (the core colour types' conventions), hex text "#RRGGBB" or "#AARRGGBB".
class ColorMath : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorMath)
    QML_SINGLETON
  public:
    explicit ColorMath(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QColor fromHsv(double hue, double saturation, double value, double alpha = 1.0) const;
    // [hue, saturation, value]; a gray keeps the given hue.
    Q_INVOKABLE QList<double> toHsv(const QColor& color, double hueOfGray = 0.0) const;
    Q_INVOKABLE QString toHex(const QColor& color, bool withAlpha) const;
    // An invalid colour for text that is not hex.
    Q_INVOKABLE QColor fromHex(const QString& text) const;
};

// Registers module Tamborelle.Controls (once per process).
void RegisterControlTypes();
// The engine the controls are made with (RegisterQmlTypes sets it; held weakly).
void SetControlsEngine(class QQmlEngine* engine);
// A new control of module Tamborelle.Controls by its QML name, owned by the
// caller; null before an engine is set or for an unknown name.
QObject* MakeControl(QStringView qmlName);

}  // namespace tamborelle::markup
