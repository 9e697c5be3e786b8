#pragma once

#include <QDate>
#include <QString>

namespace ui {

/** Display formats used across the screens and reports. */
namespace Formats {
    inline const QString Money = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
    inline const QString UnitCost = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");
    inline const QString MoneyEdit = QStringLiteral("0.00#");
    inline const QString HistoryDate = QStringLiteral("dd mmm yy");
} // namespace Formats

/** Formats a number with a picture of up to three sections "positive;negative;zero":
 *  '0' a digit always shown, '#' a digit shown when significant, '.' the decimal point (the
 *  first one counts), ',' anywhere in the integer part groups thousands, text in quotes and
 *  any other character is copied. A negative value uses the second section without a minus
 *  sign when there is one (so "(#,##0.00)" shows parentheses); a value that rounds to zero
 *  uses the third section when given, else the first. Rounding is half away from zero on the
 *  value's 15 significant digits. An empty picture gives the shortest plain text. */
QString formatNumber(double value, const QString& pattern);

/** Formats a date with a picture: d dd ddd dddd (day, two digits, short and long day name),
 *  m mm mmm mmmm (month likewise), yy yyyy (year), '/' a slash, quoted text and any other
 *  character copied. Names are English. An invalid date gives the empty text. */
QString formatDate(const QDate& date, const QString& pattern);

/** Reads a number typed in a formatted box: thousands separators are ignored and a value in
 *  parentheses or with a leading minus is negative. False on anything else. */
bool parseNumber(const QString& text, double* value);

} // namespace ui
