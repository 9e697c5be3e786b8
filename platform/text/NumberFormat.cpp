/*
 * Turns a double into display text, working on decimal digits rather than binary arithmetic.
 * formatNumber() splits the pattern, parses its parts into Section records, picks one by the sign
 * of the value, and lets toDecimal() round to that section's decimals before formatSection() lays
 * out the digits. The section is picked before rounding because sections may differ in decimals,
 * and picked again when the rounded digits are all zero. The functions share no state.
 */
#include "platform/text/NumberFormat.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

namespace text {

namespace {

    /** A non-negative decimal number as significant digits: digits[0] stands at 10^exponent. */
    struct Decimal {
        QString digits;
        int exponent = 0;

        bool isZero() const
        {
            for (QChar c : digits)
                if (c != QLatin1Char('0'))
                    return false;
            return true;
        }
        // Powers outside the stored digits read as '0', which gives callers their padding. For
        // 12.5 the digits start "125" with exponent 1: power -1 is index 2, '5', and power 2 is
        // index -1, so '0'.
        QChar digitAt(int power) const // the digit standing at 10^power
        {
            const int i = exponent - power;
            return i >= 0 && i < digits.size() ? digits.at(i) : QLatin1Char('0');
        }
    };

    /** |value| to 15 significant digits, then rounded half away from zero to `decimals`. */
    Decimal toDecimal(double value, int decimals)
    {
        char buf[64];
        // One digit before the point and 14 after it make the 15 significant digits. The double
        // nearest 2.675 lies slightly below it; as text it reads 2.67500000000000, so the digit
        // after "267" is a '5' and rounds up.
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
        const QString text = QString::fromLatin1(buf);
        const int e = text.indexOf(QLatin1Char('e'));
        Decimal d;
        d.digits = text.left(e).remove(QLatin1Char('.'));
        d.exponent = text.mid(e + 1).toInt();
        if (d.isZero()) {
            d.digits = QStringLiteral("0");
            d.exponent = 0;
            return d;
        }
        const int keep = d.exponent + 1 + decimals; // digits left of the rounding point
        if (keep >= d.digits.size())
            return d;
        // The value is below a tenth of the last unit shown, so it cannot round up: 0.004 with one
        // decimal has exponent -3 and keep -1.
        if (keep < 0) {
            d.digits = QStringLiteral("0");
            d.exponent = 0;
            return d;
        }
        const bool up = d.digits.at(keep) >= QLatin1Char('5');
        QString kept = d.digits.left(keep);
        if (up) {
            int i = kept.size() - 1;
            // The carry runs left through nines, and past the front it adds a leading '1' and
            // raises the exponent: 9.995 with two decimals keeps "999", which becomes "1000" at
            // exponent 1. When keep is 0 nothing is kept, and 0.6 without decimals becomes "1" at
            // exponent 0.
            while (i >= 0 && kept.at(i) == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
                --i;
            }
            if (i >= 0) {
                kept[i] = QChar(kept.at(i).unicode() + 1);
            } else {
                kept.prepend(QLatin1Char('1'));
                ++d.exponent;
            }
        }
        if (kept.isEmpty()) {
            d.digits = QStringLiteral("0");
            d.exponent = 0;
        } else {
            d.digits = kept;
        }
        return d;
    }

    struct Section {
        QString prefix;
        QString suffix;
        int minIntDigits = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool grouping = false;
        bool hasDigits = false;
        bool hasPoint = false;
    };

    // Quotes stay in the parts because parseSection() has to see them again. A semicolon inside
    // quotes does not split, and empty parts are returned too, so the later ones keep their
    // positions.
    QStringList splitSections(const QString& pattern)
    {
        QStringList parts;
        QString current;
        QChar quote;
        for (QChar c : pattern) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                current += c;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                current += c;
            } else if (c == QLatin1Char(';')) {
                parts.append(current);
                current.clear();
            } else {
                current += c;
            }
        }
        parts.append(current);
        return parts;
    }

    // Literal text goes to the prefix until the first placeholder or point, then to the suffix.
    // "#,##0.00#" gives minIntDigits 1, grouping on, minDecimals 2 and maxDecimals 3.
    Section parseSection(const QString& text)
    {
        Section s;
        bool afterPoint = false;
        bool seenIntZero = false;
        int decimalsSeen = 0;
        QChar quote;
        QString* literal = &s.prefix;
        for (QChar c : text) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    *literal += c;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                continue;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                s.hasDigits = true;
                literal = &s.suffix;
                s.suffix.clear(); // text between placeholders is not kept
                if (afterPoint) {
                    ++decimalsSeen;
                    s.maxDecimals = decimalsSeen;
                    if (c == QLatin1Char('0'))
                        s.minDecimals = decimalsSeen;
                } else if (c == QLatin1Char('0') || seenIntZero) {
                    // After the first '0' a '#' also counts as a required digit, so "0#" asks for
                    // two.
                    seenIntZero = true;
                    ++s.minIntDigits;
                }
            } else if (c == QLatin1Char('.') && !afterPoint) {
                afterPoint = true;
                s.hasPoint = true;
                literal = &s.suffix;
                s.suffix.clear();
            } else if (c == QLatin1Char(',') && s.hasDigits && !afterPoint) {
                s.grouping = true;
            } else {
                *literal += c;
            }
        }
        return s;
    }

    QString formatSection(const Decimal& d, const Section& s)
    {
        QString intPart;
        // Below 1 the exponent is negative and this loop adds nothing. The padding further down
        // supplies the required zeros: 0.5 gives "0.50" under "0.00" but ".50" under "#.00".
        for (int p = d.exponent; p >= 0; --p)
            intPart += d.digitAt(p);
        while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
            intPart.remove(0, 1);
        if (intPart == QLatin1String("0") && s.minIntDigits == 0)
            intPart.clear();
        while (intPart.size() < s.minIntDigits)
            intPart.prepend(QLatin1Char('0'));
        if (s.grouping) {
            // Going from the right keeps the remaining insertion points valid: "1234567" takes a
            // comma at 4, then at 1. Padding zeros are grouped too.
            for (int i = intPart.size() - 3; i > 0; i -= 3)
                intPart.insert(i, QLatin1Char(','));
        }
        QString frac;
        for (int i = 1; i <= s.maxDecimals; ++i)
            frac += d.digitAt(-i);
        while (frac.size() > s.minDecimals && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        QString number = intPart;
        if (!frac.isEmpty())
            number += QLatin1Char('.') + frac;
        return s.prefix + number + s.suffix;
    }

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return formatGeneral(value);
    const QStringList texts = splitSections(pattern);
    QList<Section> sections;
    for (const QString& t : texts)
        sections.append(parseSection(t));

    const bool negative = value < 0;
    int chosen = 0;
    // An empty section counts as absent: -5 under "0.00;;0" uses the first section and comes out
    // as "-5.00".
    if (negative && sections.size() >= 2 && !texts.at(1).isEmpty())
        chosen = 1;
    else if (value == 0 && sections.size() >= 3 && !texts.at(2).isEmpty())
        chosen = 2;

    Decimal d = toDecimal(value, sections.at(chosen).maxDecimals);
    // -0.004 under "0.00;(0.00)" first picks the brackets, rounds to zero and ends as "0.00".
    if (d.isZero() && chosen != 2) {
        // Rounded to nothing: shown without a sign, by the zero section when there is one.
        chosen = sections.size() >= 3 && !texts.at(2).isEmpty() ? 2 : 0;
        d = toDecimal(0.0, sections.at(chosen).maxDecimals);
        return formatSection(d, sections.at(chosen));
    }
    if (!sections.at(chosen).hasDigits)
        return sections.at(chosen).prefix;
    QString text = formatSection(d, sections.at(chosen));
    // The sign goes before the prefix, so -5 under "$0.00" gives "-$5.00".
    if (negative && chosen == 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatGeneral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buf[64];
    // At this precision %g writes "1e+15" and "1e-05"; toInt() below drops the plus sign and
    // leading zeros, giving "1E15" and "1E-5".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString text = QString::fromLatin1(buf);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

} // namespace text
