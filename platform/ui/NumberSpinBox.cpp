#include "platform/ui/NumberSpinBox.h"

#include "platform/text/NumberFormat.h"

#include <QLineEdit>
#include <cmath>

namespace ui {

namespace {

    /** Text that a few more keys could make a number: nothing yet, a sign, digits and
     *  separators ending in a separator or a group still being typed. */
    bool mayBecomeNumber(const QString& text, const QLocale& locale)
    {
        const text::Separators sep = text::Separators::of(locale);
        int points = 0;
        for (QChar c : text) {
            const QString s(c);
            if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+')
                || s == locale.negativeSign() || s == sep.groupSeparator
                || (c.isSpace() && sep.groupSeparator.size() == 1
                    && sep.groupSeparator.at(0).isSpace()))
                continue;
            if (s == sep.decimalPoint && ++points == 1)
                continue;
            return false;
        }
        return true;
    }

} // namespace

bool NumberSpinBox::isTypedNumber() const
{
    const QString text = cleanText().trimmed();
    if (text.isEmpty())
        return true;
    double v = 0;
    return text::parseNumber(text, &v, locale()) && v >= minimum() && v <= maximum();
}

QValidator::State NumberSpinBox::validate(QString& input, int&) const
{
    QString text = input;
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    text = text.trimmed();
    if (text.isEmpty())
        return QValidator::Intermediate;
    double v = 0;
    if (text::parseNumber(text, &v, locale())) {
        const qsizetype point = text.indexOf(text::Separators::of(locale()).decimalPoint);
        if (point >= 0 && text.size() - point - 1 > decimals())
            return QValidator::Invalid; // more decimals than the box keeps
        if (v >= minimum() && v <= maximum())
            return QValidator::Acceptable;
        // Past the range in size: more digits only make it larger.
        const double largest = std::max(std::fabs(minimum()), std::fabs(maximum()));
        return std::fabs(v) > largest ? QValidator::Invalid : QValidator::Intermediate;
    }
    return mayBecomeNumber(text, locale()) ? QValidator::Intermediate : QValidator::Invalid;
}

double NumberSpinBox::valueFromText(const QString& text) const
{
    double v = 0;
    if (!text::parseNumber(text, &v, locale()))
        return value();
    return v;
}

QString NumberSpinBox::textFromValue(double value) const
{
    // Written as the reader reads it back: the locale's point, no grouping.
    QString pattern = QStringLiteral("0");
    if (decimals() > 0)
        pattern += QLatin1Char('.') + QString(decimals(), QLatin1Char('#'));
    return text::formatNumber(value, pattern, locale());
}

} // namespace ui
