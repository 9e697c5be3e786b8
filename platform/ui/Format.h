#pragma once

#include "platform/text/NumberFormat.h"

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

/** The one number formatter, shared with the printed reports. */
using text::formatNumber;

/** Formats a date with a picture: d dd ddd dddd (day, two digits, short and long day name),
 *  m mm mmm mmmm (month likewise), yy yyyy (year), '/' a slash, quoted text and any other
 *  character copied. Names are English. An invalid date gives the empty text. */
QString formatDate(const QDate& date, const QString& pattern);

/** The one number reader of the boxes and cells (text::parseNumber: the user's locale). */
using text::parseNumber;

} // namespace ui
