#include "platform/ui/Format.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace ui {

namespace {

    /** One section of a number picture, split around its digit placeholders. */
    struct NumberSection {
        QString prefix; // literal text before the first placeholder
        QString suffix; // literal text after the last placeholder
        int intZeros = 0; // '0' placeholders before the decimal point
        bool thousands = false;
        int minDecimals = 0; // '0' after the point
        int maxDecimals = 0; // '0' and '#' after the point
        bool hasPlaceholder = false;
    };

    QStringList splitSections(const QString& pattern)
    {
        QStringList sections;
        QString current;
        QChar quote;
        for (QChar c : pattern) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                current += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                current += c;
            } else if (c == QLatin1Char(';')) {
                sections.append(current);
                current.clear();
            } else {
                current += c;
            }
        }
        sections.append(current);
        return sections;
    }

    NumberSection parseSection(const QString& s)
    {
        NumberSection sec;
        bool afterPoint = false;
        bool inDigits = false; // between the first and last placeholder
        QChar quote;
        QString literal;
        for (QChar c : s) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    literal += c;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                continue;
            }
            const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
            const bool structural = placeholder
                || (inDigits && (c == QLatin1Char(',') || c == QLatin1Char('.')))
                || (!sec.hasPlaceholder && c == QLatin1Char('.'));
            if (structural) {
                if (!sec.hasPlaceholder) {
                    sec.prefix = literal;
                    literal.clear();
                } else if (!literal.isEmpty()) {
                    // literal text between placeholders: kept at the end (rare in pictures)
                    sec.suffix += literal;
                    literal.clear();
                }
                sec.hasPlaceholder = sec.hasPlaceholder || placeholder || c == QLatin1Char('.');
                inDigits = true;
                if (c == QLatin1Char('.')) {
                    afterPoint = true;
                } else if (c == QLatin1Char(',')) {
                    if (!afterPoint)
                        sec.thousands = true;
                } else if (afterPoint) {
                    ++sec.maxDecimals;
                    if (c == QLatin1Char('0'))
                        sec.minDecimals = sec.maxDecimals;
                } else if (c == QLatin1Char('0')) {
                    ++sec.intZeros;
                }
            } else {
                literal += c;
            }
        }
        if (sec.hasPlaceholder)
            sec.suffix += literal;
        else
            sec.prefix = literal;
        return sec;
    }

    /** The absolute value rounded half away from zero to `decimals`, as integer digits and
     *  fraction digits (exactly `decimals` of them). */
    void roundDecimal(double value, int decimals, QString* intPart, QString* fracPart)
    {
        // 15 significant digits in scientific form: d.dddddddddddddde±x
        const QString sci = QString::number(std::fabs(value), 'e', 14);
        const int ePos = sci.indexOf(QLatin1Char('e'));
        QString digits = sci.left(ePos);
        digits.remove(QLatin1Char('.'));
        const int exponent = sci.mid(ePos + 1).toInt();
        // value = 0.digits × 10^(exponent+1)
        int pointPos = exponent + 1; // digits before the decimal point
        if (pointPos < 0) {
            digits = QString(-pointPos, QLatin1Char('0')) + digits;
            pointPos = 0;
        }
        const int keep = pointPos + decimals;
        if (keep < digits.size()) {
            const bool up = digits.at(keep) >= QLatin1Char('5');
            digits.truncate(keep);
            if (up) {
                int i = keep - 1;
                for (; i >= 0; --i) {
                    if (digits.at(i) == QLatin1Char('9')) {
                        digits[i] = QLatin1Char('0');
                    } else {
                        digits[i] = QChar(digits.at(i).unicode() + 1);
                        break;
                    }
                }
                if (i < 0) {
                    digits.prepend(QLatin1Char('1'));
                    ++pointPos;
                }
            }
        } else {
            digits += QString(keep - digits.size(), QLatin1Char('0'));
        }
        *intPart = digits.left(pointPos);
        *fracPart = digits.mid(pointPos, decimals);
    }

    bool isZeroText(const QString& i, const QString& f)
    {
        for (QChar c : i + f)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }

    QString render(const NumberSection& sec, const QString& intDigitsIn, const QString& fracIn)
    {
        if (!sec.hasPlaceholder)
            return sec.prefix;
        QString intDigits = intDigitsIn;
        while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
            intDigits.remove(0, 1);
        if (intDigits == QLatin1String("0"))
            intDigits.clear();
        if (intDigits.size() < sec.intZeros)
            intDigits = QString(sec.intZeros - intDigits.size(), QLatin1Char('0')) + intDigits;
        if (sec.thousands && intDigits.size() > 3) {
            QString grouped;
            const int n = intDigits.size();
            for (int i = 0; i < n; ++i) {
                if (i > 0 && (n - i) % 3 == 0)
                    grouped += QLatin1Char(',');
                grouped += intDigits.at(i);
            }
            intDigits = grouped;
        }
        QString frac = fracIn;
        while (frac.size() > sec.minDecimals && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        QString out = sec.prefix + intDigits;
        if (!frac.isEmpty())
            out += QLatin1Char('.') + frac;
        return out + sec.suffix;
    }

    QString shortestText(double value) { return QString::number(value, 'g', 15); }

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return shortestText(value);
    const QStringList sections = splitSections(pattern);
    const NumberSection positive = parseSection(sections.at(0));
    const bool negative = value < 0;
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();

    NumberSection sec = negative && hasNegative ? parseSection(sections.at(1)) : positive;
    QString intPart, fracPart;
    roundDecimal(value, sec.maxDecimals, &intPart, &fracPart);
    if (isZeroText(intPart, fracPart)) {
        sec = hasZero ? parseSection(sections.at(2)) : positive;
        roundDecimal(0.0, sec.maxDecimals, &intPart, &fracPart);
        return render(sec, intPart, fracPart);
    }
    QString text = render(sec, intPart, fracPart);
    if (negative && !hasNegative)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid())
        return QString();
    const QLocale c = QLocale::c();
    QString out;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int end = pattern.indexOf(ch, i + 1);
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = ch.toLower();
        int run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == lower)
            ++run;
        if (lower == QLatin1Char('d')) {
            switch (std::min(run, 4)) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
                break;
            case 3:
                out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
                break;
            default:
                out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
                break;
            }
        } else if (lower == QLatin1Char('m')) {
            switch (std::min(run, 4)) {
            case 1:
                out += QString::number(date.month());
                break;
            case 2:
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
                break;
            case 3:
                out += c.monthName(date.month(), QLocale::ShortFormat);
                break;
            default:
                out += c.monthName(date.month(), QLocale::LongFormat);
                break;
            }
        } else if (lower == QLatin1Char('y')) {
            if (run <= 2)
                out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else {
            out += QString(run, ch);
        }
        i += run;
    }
    return out;
}

bool parseNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || (negative && v < 0))
        return false;
    *value = negative ? -v : v;
    return true;
}

} // namespace ui
