/*
 * Writes doubles as text, by a pattern or in a general form, and reads typed numbers back, with
 * the separators of a locale. formatNumber() splits the pattern into sections, picks one by the
 * value's sign, rounds the value in decimal digits and lays those out. parseNumber() goes the
 * other way and checks the text piece by piece before converting it. Separators::of() serves both,
 * so grouping is written and checked by the same rules.
 */
#include "platform/text/NumberFormat.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdio>

namespace text {

Separators Separators::of(const QLocale& locale)
{
    // Qt keeps where a locale's groups stand to itself: read it from how the locale writes
    // numbers long enough to show every kind of group. Worked out once per locale and thread.
    thread_local QHash<QString, Separators> known;
    const QString key = locale.bcp47Name() + QString::number(int(locale.numberOptions()));
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    Separators s;
    s.decimalPoint = locale.decimalPoint();
    s.groupSeparator = locale.groupSeparator();
    // The caller's locale may be set to leave out group separators, which would hide the grouping,
    // so the probe uses the default options.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString digits = QStringLiteral("1234567890123456");
    const QString shown = plain.toString(digits.toLongLong());
    if (!s.groupSeparator.isEmpty()) {
        QList<int> groups; // digits per group from the right
        const QStringList parts = shown.split(s.groupSeparator);
        // The leftmost part may be incomplete and is left out. Sizes 3, 2, 2 from the right give a
        // first group of 3 and higher groups of 2.
        for (qsizetype i = parts.size() - 1; i > 0; --i)
            groups.append(int(parts.at(i).size()));
        if (!groups.isEmpty()) {
            s.firstGroup = groups.at(0);
            s.higherGroups = groups.size() > 1 ? groups.at(1) : groups.at(0);
        }
        // Some locales leave a number of one group and one digit more ungrouped.
        s.minimumGrouped = s.firstGroup + 1;
        // With groups of three the probe starts at 1234. A locale that writes 1234 plain but
        // groups 12345 ends with a minimum of 5.
        while (s.minimumGrouped < digits.size()
            && !plain.toString(digits.left(s.minimumGrouped).toLongLong())
                    .contains(s.groupSeparator))
            ++s.minimumGrouped;
    }
    known.insert(key, s);
    return s;
}

namespace {

    /** A non-negative decimal number as significant digits: digits[0] stands at 10^exponent. */
    struct Decimal {
        // "125" with exponent 1 is 12.5: the 1 stands at 10^1, the 2 at 10^0 and the 5 at 10^-1.
        QString digits;
        int exponent = 0;

        bool isZero() const
        {
            for (QChar c : digits)
                if (c != QLatin1Char('0'))
                    return false;
            return true;
        }
        QChar digitAt(int power) const // the digit standing at 10^power
        {
            const int i = exponent - power;
            return i >= 0 && i < digits.size() ? digits.at(i) : QLatin1Char('0');
        }
    };

    /** |value| to 15 significant digits, then rounded half away from zero to `decimals`. */
    Decimal toDecimal(double value, int decimals)
    {
        // Rounding works on decimal digits, not on the binary value. The double for 1.005 lies
        // slightly below it, but its 15 digits are 100500000000000, so two decimals give 1.01 and
        // not 1.00.
        char buf[64];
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
        // For 9.996 to two decimals, exponent 0 keeps three digits, 999, and the next digit, 6,
        // rounds them up.
        const int keep = d.exponent + 1 + decimals; // digits left of the rounding point
        if (keep >= d.digits.size())
            return d;
        // The value is below a tenth of the last place and cannot round up to it: 0.0004 to two
        // decimals gives a keep of -1.
        if (keep < 0) {
            d.digits = QStringLiteral("0");
            d.exponent = 0;
            return d;
        }
        const bool up = d.digits.at(keep) >= QLatin1Char('5');
        QString kept = d.digits.left(keep);
        if (up) {
            int i = kept.size() - 1;
            // Carries over nines: 999 becomes 000, then a leading 1 makes it 1000 and the exponent
            // grows by one, which reads as 10.00.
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
        // Here keep was 0 and the first digit below 5, as for 0.004 to two decimals. For 0.005 the
        // carry has already put a 1 in place, giving 0.01.
        if (kept.isEmpty()) {
            d.digits = QStringLiteral("0");
            d.exponent = 0;
        } else {
            d.digits = kept;
        }
        return d;
    }

    // One parsed part of a pattern: the literal text around the number, the least number of
    // integer digits, and the range of decimals to show.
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

    // Splits at semicolons outside quotes. The quotes stay in the parts because parseSection()
    // needs them to tell literal text from placeholders. Even an empty pattern gives one part.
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

    // "#,##0.00" gives grouping, at least one integer digit and exactly two decimals; "0.0#" gives
    // one or two decimals. Literal text goes to the prefix until the first placeholder or point,
    // and to the suffix from there on.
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
                    // A # after the first integer 0 counts like a 0, so "0##" asks for three
                    // digits.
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

    QString formatSection(const Decimal& d, const Section& s, const Separators& sep)
    {
        QString intPart;
        // A value below 1 has a negative exponent, so this loop adds nothing and the padding below
        // supplies the zero: 0.5 is 0.50 with "0.00" but .5 with "#.##".
        for (int p = d.exponent; p >= 0; --p)
            intPart += d.digitAt(p);
        while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
            intPart.remove(0, 1);
        if (intPart == QLatin1String("0") && s.minIntDigits == 0)
            intPart.clear();
        while (intPart.size() < s.minIntDigits)
            intPart.prepend(QLatin1Char('0'));
        if (s.grouping && !sep.groupSeparator.isEmpty() && intPart.size() >= sep.minimumGrouped) {
            // Working from the right keeps the remaining positions valid. 1234567 is split at 4
            // and 1 with groups of 3 (1,234,567), and at 4 and 2 with higher groups of 2
            // (12,34,567).
            for (qsizetype i = intPart.size() - sep.firstGroup; i > 0; i -= sep.higherGroups)
                intPart.insert(i, sep.groupSeparator);
        }
        QString frac;
        for (int i = 1; i <= s.maxDecimals; ++i)
            frac += d.digitAt(-i);
        while (frac.size() > s.minDecimals && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        QString number = intPart;
        // The point appears only with decimals: 3 with "0.##" is 3, without a trailing point.
        if (!frac.isEmpty())
            number += sep.decimalPoint + frac;
        return s.prefix + number + s.suffix;
    }

} // namespace

QString formatNumber(double value, const QString& pattern, const QLocale& locale)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return formatGeneral(value, locale);
    const Separators sep = Separators::of(locale);
    const QStringList texts = splitSections(pattern);
    QList<Section> sections;
    for (const QString& t : texts)
        sections.append(parseSection(t));

    // The second section is for negative values and the third for zero; where that one is missing
    // or empty, the first is used.
    const bool negative = value < 0;
    int chosen = 0;
    if (negative && sections.size() >= 2 && !texts.at(1).isEmpty())
        chosen = 1;
    else if (value == 0 && sections.size() >= 3 && !texts.at(2).isEmpty())
        chosen = 2;

    // The sign is chosen before rounding, so a small value can still turn into zero below: -0.004
    // with "0.00" prints as 0.00, not -0.00.
    Decimal d = toDecimal(value, sections.at(chosen).maxDecimals);
    if (d.isZero() && chosen != 2) {
        // Rounded to nothing: shown without a sign, by the zero section when there is one.
        chosen = sections.size() >= 3 && !texts.at(2).isEmpty() ? 2 : 0;
        d = toDecimal(0.0, sections.at(chosen).maxDecimals);
        return formatSection(d, sections.at(chosen), sep);
    }
    // A section without placeholders shows its text in place of the number.
    if (!sections.at(chosen).hasDigits)
        return sections.at(chosen).prefix;
    QString text = formatSection(d, sections.at(chosen), sep);
    // A negative section brings its own sign: -5 with "0.00;(0.00)" is (5.00). The first section
    // gets a minus before its prefix: -5 with "$0.00" is -$5.00.
    if (negative && chosen == 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Writes up to 15 significant digits without grouping, which hides binary noise: 0.1 + 0.2 shows
// as 0.3.
QString formatGeneral(double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString text = QString::fromLatin1(buf);
    const QString point = locale.decimalPoint();
    const int e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text == QLatin1String("-0") ? QStringLiteral("0")
                                           : text.replace(QLatin1Char('.'), point);
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    // Writing the exponent anew as a number drops its plus sign and leading zeros: 1e+20 becomes
    // 1E20 and 1e-07 becomes 1E-7.
    return mantissa.replace(QLatin1Char('.'), point) + QLatin1Char('E')
        + QString::number(exponent);
}

namespace {

    bool isSpaceLike(const QString& separator)
    {
        return separator.size() == 1 && separator.at(0).isSpace();
    }

    /** The digits of an integer part written with group separators; empty when a separator
     *  stands where the grouping puts none. */
    QString ungrouped(const QString& integer, const Separators& sep)
    {
        if (sep.groupSeparator.isEmpty() || !integer.contains(sep.groupSeparator))
            return integer;
        const QStringList groups = integer.split(sep.groupSeparator);
        int digits = 0;
        for (qsizetype i = groups.size() - 1; i >= 0; --i) {
            const int size = int(groups.at(i).size());
            const int wanted = i == groups.size() - 1 ? sep.firstGroup : sep.higherGroups;
            // Only the leftmost group may be short. With groups of 3, "1,234" passes, while
            // "12,34" and "1234,567" do not.
            if (i == 0 ? (size < 1 || size > wanted) : size != wanted)
                return QString();
            digits += size;
        }
        // Separators in a number too short for the locale to group are refused too.
        if (digits < sep.minimumGrouped)
            return QString();
        return groups.join(QString());
    }

} // namespace

// The result is written only on success. Parentheses mean a negative number, so "(5)" reads as -5,
// and a minus inside them is refused.
bool parseNumber(const QString& text, double* value, const QLocale& locale)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    const Separators sep = Separators::of(locale);
    // A space-like group separator may be typed as any space.
    if (isSpaceLike(sep.groupSeparator))
        for (QChar& c : t)
            if (c.isSpace())
                c = sep.groupSeparator.at(0);
    bool minus = false;
    if (t.startsWith(locale.negativeSign()) || t.startsWith(QLatin1Char('-'))) {
        minus = true;
        t.remove(0, t.startsWith(locale.negativeSign()) ? locale.negativeSign().size() : 1);
    } else if (t.startsWith(locale.positiveSign()) || t.startsWith(QLatin1Char('+'))) {
        t.remove(0, t.startsWith(locale.positiveSign()) ? locale.positiveSign().size() : 1);
    }
    if (t.isEmpty() || (negative && minus))
        return false;
    // The integer part (grouped or not), the decimal point once, the decimals and an
    // exponent; then read as plain C text, where nothing else can hide.
    qsizetype end = t.size();
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E')) {
            end = i;
            break;
        }
    const QString exponent = t.mid(end);
    const QString mantissa = t.left(end);
    // Only the first point splits the text; a second one stays in the decimals and fails the digit
    // check.
    const qsizetype point = mantissa.indexOf(sep.decimalPoint);
    const QString integer = point < 0 ? mantissa : mantissa.left(point);
    const QString decimals = point < 0 ? QString() : mantissa.mid(point + sep.decimalPoint.size());
    const QString digits = ungrouped(integer, sep);
    // An empty result for a non-empty integer part means a misplaced separator. An integer part
    // that was empty from the start, as in ".5", is allowed.
    if (digits.isEmpty() && !integer.isEmpty())
        return false;
    if (digits.isEmpty() && decimals.isEmpty())
        return false;
    // Only the digits 0 to 9 pass, so a stray sign, space or letter is refused here.
    const auto allDigits = [](const QString& part) {
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if (!allDigits(digits) || !allDigits(decimals))
        return false;
    if (!exponent.isEmpty()) {
        QString e = exponent.mid(1);
        if (e.startsWith(QLatin1Char('-')) || e.startsWith(QLatin1Char('+')))
            e.remove(0, 1);
        if (e.isEmpty() || !allDigits(e))
            return false;
    }
    // In a locale that groups with points and has a decimal comma, "1.234,5" arrives here as 1234
    // and 5 and is read as 1234.5.
    QString plain = digits.isEmpty() ? QStringLiteral("0") : digits;
    if (!decimals.isEmpty())
        plain += QLatin1Char('.') + decimals;
    plain += exponent;
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    // Too large for a double reads as no number.
    if (!ok || !std::isfinite(v))
        return false;
    *value = (negative || minus) ? -v : v;
    return true;
}

} // namespace text
