#pragma once

#include <QLocale>
#include <QString>

namespace text {

/** The separators a locale writes numbers with: its decimal point, its group separator and
 *  where groups stand (the digits of the lowest group, of every higher one, and how many
 *  digits a number needs before it is grouped at all). */
struct Separators {
    QString decimalPoint;
    QString groupSeparator;
    int firstGroup = 3;
    int higherGroups = 3;
    int minimumGrouped = 4; // integer digits from which grouping starts

    static Separators of(const QLocale& locale);
};

/** Formats a number by a display pattern such as "#,###,##0.00#;(#,###,##0.00#)".
 *
 *  The pattern has up to three sections separated by ';': positive, negative and zero. The
 *  negative section formats the absolute value (so its own brackets or sign show the sign);
 *  without one, negative numbers get a leading '-'. A value that rounds to zero at the
 *  pattern's decimals is formatted by the zero section, or else by the first.
 *
 *  In a section: '0' is a digit always shown, '#' a digit shown when significant, '.' the
 *  decimal point (the digits after it give the most decimals shown, the last '0' after it the
 *  fewest), ',' among the integer digits turns on thousands grouping; text in single or
 *  double quotes, and any other character, is copied as it stands before or after the number.
 *  Rounding is half away from zero on the value's 15 significant decimal digits, so 2.675 with
 *  two decimals shows 2.68. The number is written with the locale's decimal point and its
 *  group separator where its grouping puts them (so that what is shown reads back through
 *  parseNumber); the default locale unless given. An empty pattern gives formatGeneral(). */
QString formatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());

/** The shortest text that gives the value to 15 significant digits: "12.5", "-3", "0.0001";
 *  scientific notation ("1E15", "1.5E-5") for magnitudes of 1E15 and more or below 1E-4. The
 *  decimal point is the locale's. */
QString formatGeneral(double value, const QLocale& locale = QLocale());

/** Reads a number typed as the screens show them, in the locale's own way (the default
 *  locale unless given): its decimal point, and its group separator only where its grouping
 *  puts it ("1,250.00" is 1250 in an English locale, "12,50" and "1.2.3" are no numbers; in a
 *  decimal-comma locale "12,50" is 12.5 and "1.250,00" 1250). A value in parentheses or with
 *  a leading minus is negative. False on anything else: empty text, both signs, "nan" and
 *  "inf", a value too large for a double. */
bool parseNumber(const QString& text, double* value, const QLocale& locale = QLocale());

} // namespace text
