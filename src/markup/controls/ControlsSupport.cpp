/*
 * Holds a number box's value inside its range, converts colours between QColor, HSV and hex text,
 * and creates QML controls from C++. Typed text and spins are rounded, clamped and passed through
 * TakeEdit to Take, while setValue and range changes clamp and go straight to Take, so edited
 * stays a sign of user action. DecimalFormatter does the reading, rounding and writing of numbers.
 * MakeControl depends on SetControlsEngine having been called with an engine that is still alive.
 */
#include "markup/controls/ControlsSupport.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "core/color/ColorConversions.h"
#include "markup/controls/DecimalFormatter.h"

// The module's registration, generated from the types marked QML_NAMED_ELEMENT.
void qml_register_types_Tamborelle_Controls();

namespace tamborelle::markup {

// --- NumberBoxBase ---

NumberBoxBase::NumberBoxBase(QQuickItem* parent) : QQuickItem(parent) {}

QString NumberBoxBase::text() const {
    return DecimalFormatter(digits_, increment_).Format(value_);
}

double NumberBoxBase::Clamp(double value) const {
    // std::clamp is undefined when the upper bound is below the lower one, so the minimum wins:
    // with minimum 10 and maximum 5, every number becomes 10.
    return std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void NumberBoxBase::Take(double value) {
    const double old = value_;
    if (value == old) {
        // The text is announced even without a change, so that the field drops what was typed: at
        // value 10 with maximum 10, typing 25 clamps to 10 and must show 10 again.
        emit textUpdated();
        return;
    }
    value_ = value;
    emit valueUpdated();
    emit textUpdated();
    emit valueChanged(old, value_);
}

void NumberBoxBase::setValue(double value) {
    if (std::isnan(value)) {
        emit textUpdated();
        return;
    }
    // A set value is clamped but not rounded: 1.234 is stored whole while text() shows it rounded.
    Take(Clamp(value));
}

void NumberBoxBase::setMinimum(double minimum) {
    if (minimum == minimum_) {
        return;
    }
    minimum_ = minimum;
    emit rangeUpdated();
    // Clamp reads the stored bounds, so the new bound must be written before this call.
    Take(Clamp(value_));
}

void NumberBoxBase::setMaximum(double maximum) {
    if (maximum == maximum_) {
        return;
    }
    maximum_ = maximum;
    emit rangeUpdated();
    Take(Clamp(value_));
}

void NumberBoxBase::setSmallChange(double step) {
    if (step != smallChange_) {
        smallChange_ = step;
        emit formatUpdated();
    }
}

void NumberBoxBase::setIncrement(double increment) {
    if (increment != increment_) {
        increment_ = increment;
        emit formatUpdated();
        emit textUpdated();
    }
}

void NumberBoxBase::setFractionDigits(int digits) {
    if (digits != digits_) {
        digits_ = digits;
        emit formatUpdated();
        emit textUpdated();
    }
}

void NumberBoxBase::setSpinButtonPlacement(int placement) {
    if (placement != placement_) {
        placement_ = placement;
        emit formatUpdated();
    }
}

void NumberBoxBase::commitText(const QString& typed) {
    const DecimalFormatter formatter(digits_, increment_);
    const double parsed = formatter.Parse(typed);
    if (std::isnan(parsed)) {
        // Nothing is written: the box shows its value again and tells of the empty text.
        emit textUpdated();
        emit valueChanged(value_, parsed);
        emit edited(value_, parsed);
        return;
    }
    // Rounding comes before clamping, or it could leave the range: with increment 0.5 and maximum
    // 1.3, typing 1.4 rounds to 1.5 and clamps to 1.3.
    TakeEdit(Clamp(formatter.Round(parsed)));
}

void NumberBoxBase::spin(int steps) {
    // The sum is rounded too, so from 1.00 a smallChange of 0.004 with increment 0.01 falls back
    // to 1.00 and nothing changes.
    TakeEdit(Clamp(DecimalFormatter(digits_, increment_).Round(value_ + steps * smallChange_)));
}

void NumberBoxBase::TakeEdit(double value) {
    const double old = value_;
    Take(value);
    if (value_ != old) {
        emit edited(old, value_);
    }
}

// --- ColorMath ---

QColor ColorMath::fromHsv(double hue, double saturation, double value, double alpha) const {
    const TRGBColor rgb =
        ConvertHSVToRGB(static_cast<float>(hue), static_cast<float>(saturation), static_cast<float>(value));
    return QColor(RoundedByte(rgb.red), RoundedByte(rgb.green), RoundedByte(rgb.blue),
                  RoundedByte(static_cast<float>(alpha)));
}

QList<double> ColorMath::toHsv(const QColor& color, double hueOfGray) const {
    const THSVColor hsv = RGBToHSV(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                                   static_cast<float>(color.blueF()));
    // A negative hue marks a colour without one; the caller's hue replaces it.
    return {hsv.hue < 0.0f ? hueOfGray : static_cast<double>(hsv.hue), static_cast<double>(hsv.saturation),
            static_cast<double>(hsv.value)};
}

QString ColorMath::toHex(const QColor& color, bool withAlpha) const {
    return color.name(withAlpha ? QColor::HexArgb : QColor::HexRgb).toUpper();
}

QColor ColorMath::fromHex(const QString& text) const {
    // The pattern refuses other forms that QColor would accept, such as "red" or "#f80". Eight
    // digits are read alpha first.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const auto match = hex.match(text.trimmed());
    if (!match.hasMatch()) {
        return {};
    }
    return QColor(u'#' + match.captured(1));
}

void RegisterControlTypes() {
    // Once, before any QML imports the module (a module that already holds a
    // type registered by hand would not take its generated types at the import).
    static const bool registered = (qml_register_types_Tamborelle_Controls(), true);
    (void)registered;
}

namespace {

// The QPointer turns null when the engine is destroyed, which MakeControl then reports as null.
QPointer<QQmlEngine>& ControlsEngine() {
    static QPointer<QQmlEngine> engine;
    return engine;
}

}  // namespace

void SetControlsEngine(QQmlEngine* engine) {
    ControlsEngine() = engine;
}

QObject* MakeControl(QStringView qmlName) {
    QQmlEngine* engine = ControlsEngine().data();
    if (engine == nullptr) {
        return nullptr;
    }
    QQmlComponent component(engine);
    component.setData(QStringLiteral("import Tamborelle.Controls\n%1 {}\n").arg(qmlName).toUtf8(), QUrl());
    QObject* made = component.create();
    if (made != nullptr) {
        // With C++ ownership the QML garbage collector leaves the control alone, so the caller
        // must delete it or give it a parent.
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    }
    return made;
}

}  // namespace tamborelle::markup
