/*
 * Builds a date's text in one pass over the picture: each turn of the loop takes either a quoted
 * stretch or a run of one repeated character, appends its text and moves the index past it.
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
    // Fixes the language of the names, whatever the user's locale.
    const QLocale c = QLocale::c();
    QString out;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            // Without a closing quote the rest of the picture is copied; the other kind of quote
            // inside counts as plain text.
            const int end = pattern.indexOf(ch, i + 1);
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = ch.toLower();
        // Case is ignored, so MMM and mmm are the same run. For 5 March 2024, dd mmm yy splits
        // into dd, a space, mmm, a space and yy, giving 05 Mar 24.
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
            // A single y also gives two digits: 2007 % 100 is 7, padded to 07. Three or more give
            // 2007.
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

} // namespace ui
