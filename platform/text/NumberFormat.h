#pragma once

#include <QString>

namespace text {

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
 *  two decimals shows 2.68. The separators are always '.' and ','. An empty pattern gives
 *  formatGeneral(). */
QString formatNumber(double value, const QString& pattern);

/** The shortest text that gives the value to 15 significant digits: "12.5", "-3", "0.0001";
 *  scientific notation ("1E15", "1.5E-5") for magnitudes of 1E15 and more or below 1E-4. */
QString formatGeneral(double value);

} // namespace text
