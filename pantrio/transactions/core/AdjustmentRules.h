#pragma once

#include "pantrio/transactions/core/DocumentReversal.h"
#include "pantrio/transactions/core/DocumentRules.h"

#include <QDate>
#include <QString>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

namespace pantrio {
class DocumentLines;
}

/** What adjustments do that is not about widgets: the key from ItemCtl (adjustments have no
 *  number of their own), a new adjustment's defaults, the checks before a header or a line is
 *  stored, and the adjustment's texts. */
namespace pantrio::AdjustmentRules {

/** ItemCtl's NextInvAdjustmentID; the row is made when the table has none. */
DocumentRules::Numbering numbering();

/** The new-record step of an adjustment header: AdjustmentID from ItemCtl, AdjDate := today,
 *  Posted := false, the default period; location and description stay empty. Throws
 *  db::EngineError when ItemCtl cannot be had. */
void startNewAdjustment(db::Database& db, db::Dataset& adjustment, const QDate& today);

/** The checks when a header is stored, in order (each a base::FieldError naming its field, or the
 *  lines for the last), made while it is not posted: the period checks (which may put the period to
 * `ask`), the location gone from `locations` or not chosen ("Location no longer exists"), no stored
 * lines
 *  ("Quantities have not been entered"); then the required date, period, year, description and
 *  location. */
void checkHeader(db::Database& db, db::Dataset& adjustment, db::Table& locations,
    const DocumentLines& lines, const PeriodAsk& ask);

/** The checks when a line is stored: no item, an item gone from `items` (a base::FieldError on
 *  ItemID). The quantity may stay empty; posting counts it as 0. */
void checkLine(db::Dataset& line, db::Table& items);

/** "New Inventory Adjustment" while a new adjustment has no description; otherwise the
 *  description itself. */
QString caption(db::Dataset& adjustment);

QString postedChangeMessage();
/** "AdjustmentID already exists", the key violation on OK. */
QString duplicateMessage();
QString deleteConfirmation(const QString& description);
QString deleteRefusal(const QString& description);

/** An adjustment's reversal: the location again, the lines' items with the opposite
 *  quantities, a new key from ItemCtl, the description "Reversal of adjustment '<original>'". */
ReversalKind reversal();

} // namespace pantrio::AdjustmentRules
