// Numbers as the pages show them: rounded to an increment (0.01 by default,
// halves away from zero), then written with a fixed count of fraction digits
// in the interface's locale. Dates and times in the locale's short forms.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace tamborelle::markup {

class DecimalFormatter {
  public:
    explicit DecimalFormatter(int fractionDigits = 2, double increment = 0.01, QLocale locale = QLocale());

    double Round(double value) const;
    // NaN gives an empty text.
    QString Format(double value) const;
    // The number in the text, in this locale (or, failing that, the C locale);
    // NaN for an empty or unreadable text.
    double Parse(const QString& text) const;

  private:
    int digits_;
    double increment_;
    QLocale locale_;
};

QString ShortDate(const QDate& date, const QLocale& locale = QLocale());
QString ShortTime(const QTime& time, const QLocale& locale = QLocale());

}  // namespace tamborelle::markup
