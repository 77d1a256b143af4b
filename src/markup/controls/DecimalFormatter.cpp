/*
 * Rounds numbers to an increment and converts them to and from locale text; Format rounds before
 * writing, while Parse leaves rounding to its caller.
 */
#include "markup/controls/DecimalFormatter.h"

#include <cmath>
#include <limits>

namespace tamborelle::markup {

DecimalFormatter::DecimalFormatter(int fractionDigits, double increment, QLocale locale)
    : digits_(fractionDigits), increment_(increment), locale_(std::move(locale)) {
    // Written numbers carry no thousands separators, so 1234.5 does not become "1,234.50".
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

double DecimalFormatter::Round(double value) const {
    // An increment of zero or less turns rounding off.
    if (!std::isfinite(value) || increment_ <= 0.0) {
        return value;
    }
    const double steps = value / increment_;
    // 0.005 / 0.01 lands a hair under one half in binary: a decimal half rounds up.
    const double nudged = steps + std::copysign(1e-9 * std::max(1.0, std::abs(steps)), steps);
    // With increment 0.25, 0.4 is 1.6 steps, which rounds to 2 and gives 0.5.
    return std::round(nudged) * increment_;
}

QString DecimalFormatter::Format(double value) const {
    if (std::isnan(value)) {
        return {};
    }
    return locale_.toString(Round(value), 'f', digits_);
}

double DecimalFormatter::Parse(const QString& text) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    bool ok = false;
    double value = locale_.toDouble(trimmed, &ok);
    if (!ok) {
        // The second try accepts a decimal point where the locale writes a comma.
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    // Infinity counts as unreadable.
    return ok && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

QString ShortDate(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QLocale::ShortFormat);
}

QString ShortTime(const QTime& time, const QLocale& locale) {
    return locale.toString(time, QLocale::ShortFormat);
}

}  // namespace tamborelle::markup
