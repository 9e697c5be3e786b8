/*
 * Numbers new items directly from the counter table and holds the checks, the copying and the
 * texts for item rows. startNewItem() calls allocateItemNumber(), which repeats takeItemNumber()
 * until one attempt gets through. A row left without a number is caught later by checkItemRow(),
 * so numbering itself reports nothing to the user. The item rows belong to the caller and are not
 * posted here; only the counter row is.
 */
#include "pantrio/masters/ItemRulesInv.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio::ItemRules {

namespace {
    QString tr(const char* text) { return QCoreApplication::translate("ItemRules", text); }
}

ItemNumber takeItemNumber(db::Database& db)
{
    db::Table ctl(db, QStringLiteral("ItemCtl"));
    // Must be set before open(). It keeps two workstations from reading the same counters; while
    // another one holds the table, the attempt fails and allocateItemNumber() tries again.
    ctl.setExclusive(true);
    ctl.open();
    ItemNumber taken;
    {
        // The block ends the transaction before the table is flushed and closed. An exception
        // inside it skips the commit.
        db::Transaction transaction(db);
        ctl.first();
        ctl.edit(); // appends the counter row when there is none
        int nextNo = ctl.asInteger(QStringLiteral("NextItemNo"));
        // An empty counter reads as 0 and starts at 1001. The number 10000000 is still handed out
        // and 10000001 stored, so the following call starts again at 1001.
        if (nextNo < FirstItemNo || nextNo > LastItemNo)
            nextNo = FirstItemNo;
        int nextID = ctl.asInteger(QStringLiteral("NextItemID"));
        // Only 0 counts as unset: the first item then gets 10000, and 10001 is stored for the next
        // one.
        if (nextID == 0)
            nextID = FirstItemID;
        ctl.field(QStringLiteral("NextItemNo")).setAsInteger(nextNo + 1);
        ctl.field(QStringLiteral("NextItemID")).setAsInteger(nextID + 1);
        ctl.post();
        transaction.commit();
        // Handed out only once the counters are stored, so a failed attempt takes nothing.
        taken.itemNo = QString::number(nextNo);
        taken.itemID = nextID;
    }
    ctl.flushBuffers();
    // Gives up the exclusive hold, so that the next attempt can open the table.
    ctl.close();
    return taken;
}

ItemNumber allocateItemNumber(db::Database& db)
{
    // The first number obtained ends the loop. Its counters are already stored by then, so a new
    // row that is abandoned afterwards leaves a gap in the numbers.
    for (int attempt = 0; attempt < NumberAttempts; ++attempt) {
        try {
            ItemNumber n = takeItemNumber(db);
            if (!n.itemNo.isEmpty())
                return n;
        } catch (...) {
            // The counter table is busy (or failed): try again; the number check reports it
            // when every attempt failed.
        }
    }
    return {};
}

void startNewItem(db::Database& db, db::Dataset& item)
{
    const ItemNumber n = allocateItemNumber(db);
    if (!n.itemNo.isEmpty()) {
        item.field(QStringLiteral("ItemNo")).setAsString(n.itemNo);
        item.field(QStringLiteral("ItemID")).setAsInteger(n.itemID);
    }
    item.field(QStringLiteral("Suspended")).setAsBoolean(false);
}

// Stops at the first failure, so the user sees one message at a time. An empty ItemNo is also what
// remains when every attempt at a number failed.
void checkItemRow(db::Dataset& item, db::Table& itemTypes)
{
    if (item.asString(QStringLiteral("ItemNo")).isEmpty())
        throw ui::FieldError(
            tr("Field 'Item no.' must have a value"), &item, QStringLiteral("ItemNo"));
    if (item.asString(QStringLiteral("ItemDescription")).isEmpty())
        throw ui::FieldError(
            tr("Field 'Description' must have a value"), &item, QStringLiteral("ItemDescription"));
    const int typeID = item.asInteger(QStringLiteral("ItemTypeID"));
    if (typeID == 0)
        throw ui::FieldError(
            tr("Field 'Item Type' must have a value"), &item, QStringLiteral("ItemTypeID"));
    // Read the types again: one deleted on another workstation must not be taken as existing.
    if (!itemTypes.isActive())
        itemTypes.open();
    else
        itemTypes.refresh();
    // Searches and returns the same column, so null means that the type was not found in the rows
    // just read.
    if (itemTypes.lookup({ QStringLiteral("ItemTypeID") }, { typeID }, QStringLiteral("ItemTypeID"))
            .isNull())
        throw ui::FieldError(tr("Item Type no longer exists"), &item, QStringLiteral("ItemTypeID"));
}

void copyItem(db::Dataset& from, db::Dataset& to)
{
    for (const char* name : { "ItemDescription", "TaxCodes", "UnitPrice", "Notes", "ItemTypeID" }) {
        const QString field = QLatin1String(name);
        db::Field& source = from.field(field);
        // An empty source field clears the target instead of being skipped, so no earlier value of
        // the new row survives the copy.
        if (source.isNull())
            to.field(field).clear();
        else
            to.field(field).setValue(source.value());
    }
}

QString recordText(db::Dataset& item)
{
    return item.asString(QStringLiteral("ItemNo")) + QStringLiteral(": ")
        + item.asString(QStringLiteral("ItemDescription"));
}

QList<IntegrityCheck> integrityChecks()
{
    return { { QStringLiteral("IUsageDet"), QStringLiteral("ItemID"),
        tr("Invoice(s) exist for this item") } };
}

} // namespace pantrio::ItemRules
