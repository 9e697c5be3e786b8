/*
 * Writes dates as text from a picture and reads typed numbers back. formatDate() consumes its
 * picture one run of equal letters at a time, while parseNumber() strips parentheses and commas
 * before converting the rest. Both go through the C locale, so the user's regional settings change
 * neither result.
 */
#include "platform/ui/Format.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace ui {

QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid())
        return QString();
    const QLocale c = QLocale::c();
    QString out;
    const int n = pattern.size();
    // The header has no increment: each branch moves i past what it consumed.
    for (int i = 0; i < n;) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int end = pattern.indexOf(ch, i + 1);
            // An unclosed quote copies the rest of the picture and ends the loop, as i becomes n +
            // 1.
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Runs ignore case. "dd mmm yy" splits into runs of 2, 1, 3, 1 and 2, so 5 March 2024
        // becomes "05 Mar 24".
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
            // One y acts like two: 2007 gives "07", and three or more give "2007".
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

// Writes *value only on success. "(1,234.50)" loses its parentheses, then its comma, is read as
// 1234.5 and stored as -1234.5. A minus inside parentheses, as in "(-5)", fails.
bool parseNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // Commas go wherever they stand: "12,34" reads as 1234.
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // QLocale reads "nan" and "inf" too; neither is an amount or a quantity, and one that
    // reached a field would spoil every total it enters.
    if (!ok || !std::isfinite(v) || (negative && v < 0))
        return false;
    *value = negative ? -v : v;
    return true;
}

} // namespace ui
