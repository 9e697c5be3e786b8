#pragma once

#include "pantrio/masters/DeleteChecksInv.h"

#include <QList>
#include <QString>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

/** What items do that is not about widgets: numbering new items from ItemCtl, the checks
 *  before an item is stored, what Copy carries over, and the deletion rule. */
namespace pantrio::ItemRules {

/** Attempts at taking a number before a new item is left without one. */
constexpr int NumberAttempts = 150;
constexpr int FirstItemNo = 1001;
constexpr int LastItemNo = 10000000;
constexpr int FirstItemID = 10000;

struct ItemNumber {
    QString itemNo; // empty when no number could be taken
    int itemID = 0;
};

/** One attempt: opens ItemCtl exclusively and, inside one transaction, takes NextItemNo
 *  (restarted at 1001 when below 1001 or above 10000000) and NextItemID (10000 when 0) and
 *  stores both increased by one. A missing counter row is created. Throws on any failure,
 *  and then nothing was taken. */
ItemNumber takeItemNumber(db::Database& db);

/** Up to NumberAttempts attempts, without pause, each failure swallowed (the counter table is
 *  typically open on another workstation); an empty number when all of them fail, which the
 *  number check then reports when the item is stored. */
ItemNumber allocateItemNumber(db::Database& db);

/** Starting a new item (new-record step of the item edit screen): its ItemNo and ItemID from
 *  allocateItemNumber(), Suspended false. */
void startNewItem(db::Database& db, db::Dataset& item);

/** The checks when an item is stored, in order; each throws ui::FieldError naming its field:
 *  ItemNo empty, ItemDescription empty, ItemTypeID 0 or empty, ItemTypeID not among the item
 *  types (the lookup cursor, read again first). */
void checkItemRow(db::Dataset& item, db::Table& itemTypes);

/** Copy: ItemDescription, TaxCodes, UnitPrice, Notes and ItemTypeID of `from` into the new row
 *  `to` (costs and accounts are not copied). */
void copyItem(db::Dataset& from, db::Dataset& to);

/** "<ItemNo>: <ItemDescription>", the item in delete messages. */
QString recordText(db::Dataset& item);

/** Before an item is deleted: no usage line may use it. */
QList<IntegrityCheck> integrityChecks();

} // namespace pantrio::ItemRules
