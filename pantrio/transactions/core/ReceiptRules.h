#pragma once

#include "pantrio/transactions/core/DocumentReversal.h"
#include "pantrio/transactions/core/DocumentRules.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

namespace pantrio {
class DocumentLines;
}

/** What receipts do that is not about widgets: the key and number from ItemCtl, a new
 *  receipt's defaults, the vendor chosen by number or from the list, the checks before a
 *  header or a line is stored, and the receipt's texts. */
namespace pantrio::ReceiptRules {

/** ItemCtl's NextInvReceiptID and NextInvReceiptNo (restarting at 1001); the row is made
 *  when the table has none. */
DocumentRules::Numbering numbering();

/** The new-record step of a receipt header: ReceiptID and ReceiptNo from ItemCtl, ReceiptDate
 *  := today, Posted := false, the default period; vendor and location stay empty. Throws
 *  db::EngineError when ItemCtl cannot be had (no receipt is started). */
void startNewReceipt(db::Database& db, db::Dataset& receipt, const QDate& today);

/** The vendor whose VendorNo is exactly `number` (case counts) in the lookup `vendors`.
 *  Throws base::UserError "Vendor no. '<number>' not found" or "... has been suspended". */
int vendorByNumber(db::Table& vendors, const QString& number);
/** The VendorNo of a vendor in the lookup (empty when none). */
QString vendorNumber(db::Table& vendors, const QVariant& vendorID);
/** The check whenever VendorID is set: a suspended vendor is refused with
 *  "Vendor '<VendorNo>: <VendorName>' has been suspended" (base::UserError). */
void checkVendorChoice(db::Table& vendors, const QVariant& vendorID);

/** The checks when a header is stored, in order (each a base::FieldError naming its field, or the
 *  lines for the last): no vendor; then, while not posted, the period checks
 *  (DocumentRules::checkPeriod, which may put the period to `ask`), the vendor gone from `vendors`
 * ("Vendor no longer exists"), the location gone from `locations` ("Warehouse no longer exists"),
 * no stored lines ("Quantities have not been entered"); then the required receipt number, year,
 *  period and date. */
void checkHeader(db::Database& db, db::Dataset& receipt, db::Table& vendors, db::Table& locations,
    const DocumentLines& lines, const PeriodAsk& ask);

/** The checks when a line is stored, in order, each a base::FieldError on its field (which names
 *  the column to focus): no quantity, no item, an item gone from `items`, no unit cost, a unit
 *  cost below zero. */
void checkLine(db::Dataset& line, db::Table& items);

/** "New Inventory Receipt" while a new receipt has no number or no vendor; otherwise "Receipt "
 *  and its number. */
QString caption(db::Dataset& receipt);

/** The information box shown when a posted receipt is to be changed. */
QString postedChangeMessage();
/** "Receipt no. already exists", the key violation on OK. */
QString duplicateMessage();
/** "Delete receipt '<no>'?" and its refusal once posted. */
QString deleteConfirmation(const QString& receiptNo);
QString deleteRefusal(const QString& receiptNo);
/** "Receipt '<text>' not found", the find dialog's refusal. */
QString notFoundMessage(const QString& text);

/** A receipt's reversal: the vendor, location and order number again, the lines' items and
 *  unit costs with the opposite quantities, a new number from ItemCtl. Receipts have no
 *  description: the entry screen names the original instead. */
ReversalKind reversal();

} // namespace pantrio::ReceiptRules
