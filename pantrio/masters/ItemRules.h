#pragma once

#include "pantrio/browse/DeleteChecks.h"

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

struct ItemNumber {
    QString itemNo; // empty when no number could be taken
    int itemID = 0;
};

/** One attempt at NextItemNo and NextItemID of ItemCtl (ControlNumbers::take). */
ItemNumber takeItemNumber(db::Database& db);

/** Up to 150 attempts (ControlNumbers::allocate); an empty number when all of them fail. */
ItemNumber allocateItemNumber(db::Database& db);

/** Starting a new item (new-record step of the item edit screen): its ItemNo and ItemID from
 *  allocateItemNumber(), Suspended false. */
void startNewItem(db::Database& db, db::Dataset& item);

/** The checks when an item is stored, in order; each throws ui::FieldError naming its field:
 *  ItemNo empty, ItemDescription empty, ItemTypeID 0 or empty, ItemTypeID not among the item
 *  types (the lookup cursor, read again first), ItemNo held by another item ("Item no. already
 *  exists": the host synchronisation links items by their number). */
void checkItemRow(db::Database& db, db::Dataset& item, db::Table& itemTypes);

/** True when the item row about to be stored holds other costs (WgtAvgCost, StandardCost) than
 *  the stored row of its ItemID; for a new item, costs other than none. */
bool costsChanged(db::Database& db, db::Dataset& item);

/** "Item no. already exists". */
QString duplicateNumberMessage();

/** Copy: ItemDescription, TaxCodes, UnitPrice, Notes and ItemTypeID of `from` into the new row
 *  `to` (costs and accounts are not copied). */
void copyItem(db::Dataset& from, db::Dataset& to);

/** "<ItemNo>: <ItemDescription>", the item in delete messages. */
QString recordText(db::Dataset& item);

/** Before an item is deleted: no usage line may use it. */
QList<IntegrityCheck> integrityChecks();

} // namespace pantrio::ItemRules
