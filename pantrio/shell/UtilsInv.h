#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace pantrio {

/** x rounded to a whole number, halves away from zero, after cleaning x to seven decimals (so
 *  2.4999999999, a half spoiled by floating point, still rounds up). Amounts go to cents as
 *  RoundIt(a * 100) / 100. Never fails. */
long double RoundIt(long double x);

/** The user's short date format as Date2000 reads it: the order of day, month and year (from
 *  the format's first letter) and the separator. */
struct ShortDateSettings {
    QString format; // for example "M/d/yy", "dd/MM/yyyy", "yyyy-MM-dd"
    QChar separator;
};
/** The settings in force: the system locale's unless set (tests set them). */
ShortDateSettings Date2000Settings();
void SetDate2000Settings(const ShortDateSettings& settings);
void ResetDate2000Settings();

/** The date typed as text under the user's short date format, with the century rule: years
 *  1900-1949 move up and years from 2051 down by a century; a two-digit year yy reads as
 *  2000 + yy first. Throws base::UserError "'<text>' is not a valid date" for text that is not
 *  a date. */
QDate Date2000(const QString& text);

/** The identifier inside the square brackets at the end of a list entry's text, trimmed
 *  ("Main Kitchen   [12345]" gives "12345"); for a text without "[", its first four
 *  characters trimmed. The caller converts it (and decides about non-numbers). */
QString ExtractIDFromString(const QString& text);

/** The largest keyField of table plus one (within the rows whose whereField equals whereValue,
 *  when given), or 1 when there is none. Table and field names are the program's own
 *  identifiers; the value is bound as a parameter. */
int NextLargestPlusOne(db::Database& db, const QString& table, const QString& keyField,
    const QString& whereField = QString(), const QVariant& whereValue = {});

/** The first document number of receipts and items, and the last number before numbering
 *  starts again at the first. */
inline constexpr int FirstDocumentNo = 1001;
inline constexpr int LastDocumentNo = 10000000;

/** The largest whole number among the texts of numberField in table, plus one; FirstDocumentNo
 *  when there is none or that is outside FirstDocumentNo..LastDocumentNo. Texts that are not
 *  numbers count as 0. Table and field names are the program's own identifiers. */
int NextDocumentNo(db::Database& db, const QString& table, const QString& numberField);

/** Makes the single row of the control table ItemCtl when it has none, each counter starting
 *  where its own table ends: NextItemID after the largest ItemID, NextInvReceiptID and
 *  NextInvAdjustmentID after the largest receipt and adjustment keys, NextItemNo and
 *  NextInvReceiptNo after the largest number in use but never below FirstDocumentNo. The host
 *  seeds the row; this stands in when it did not, so that no counter starts again at 0 (or
 *  all of them at the items' end). Works under the exclusive open and inside one transaction,
 *  so two workstations never make two rows. Throws db::EngineError as the engine does. */
void EnsureItemCtlRow(db::Database& db);

} // namespace pantrio
