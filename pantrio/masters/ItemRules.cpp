/*
 * Holds the item rules that need no widgets: numbering a new row, checking a row before it is
 * stored, copying one and naming one. New numbers come from ControlNumbers, which is given the
 * table and columns of the item counters. The rules work on the caller's dataset and never post
 * it, so storing stays with the caller. checkItemRow() reports by throwing at the first failed
 * check, while costsChanged() compares with the database and therefore has to run before the row
 * is posted.
 */
#include "pantrio/masters/ItemRules.h"

#include "pantrio/masters/ControlNumbers.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio::ItemRules {

namespace {
    // Free functions have no QObject::tr(), so the context is fixed here. Translations are found
    // under "ItemRules"; with another context Qt would show the source texts.
    QString tr(const char* text) { return QCoreApplication::translate("ItemRules", text); }
}

namespace {
    const ControlNumbers::Counters& itemCounters()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid.
        static const ControlNumbers::Counters counters { QStringLiteral("ItemCtl"),
            QStringLiteral("NextItemNo"), QStringLiteral("NextItemID") };
        return counters;
    }

    ItemNumber toItemNumber(const ControlNumbers::Taken& taken)
    {
        return { taken.number, taken.id };
    }
} // namespace

ItemNumber takeItemNumber(db::Database& db)
{
    return toItemNumber(ControlNumbers::take(db, itemCounters()));
}

ItemNumber allocateItemNumber(db::Database& db)
{
    return toItemNumber(ControlNumbers::allocate(db, itemCounters()));
}

void startNewItem(db::Database& db, db::Dataset& item)
{
    const ItemNumber n = allocateItemNumber(db);
    // Number and identifier are set together or not at all. Without a number the row still starts,
    // and checkItemRow() refuses it for its empty ItemNo.
    if (!n.itemNo.isEmpty()) {
        item.field(QStringLiteral("ItemNo")).setAsString(n.itemNo);
        item.field(QStringLiteral("ItemID")).setAsInteger(n.itemID);
    }
    item.field(QStringLiteral("Suspended")).setAsBoolean(false);
}

bool costsChanged(db::Database& db, db::Dataset& item)
{
    const auto q
        = [&db](const char* name) { return db.dialect().quoteIdentifier(QLatin1String(name)); };
    db::Query stored(db);
    stored.setSql(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :ItemID")
                      .arg(q("WgtAvgCost"), q("StandardCost"), q("Item"), q("ItemID")));
    stored.param(QStringLiteral("ItemID")).setAsInteger(item.asInteger(QStringLiteral("ItemID")));
    stored.open();
    // A new item has no stored row, so its costs are compared with an empty amount: a StandardCost
    // of 2.50 then counts as changed.
    const bool found = !stored.isEmpty();
    bool changed = false;
    for (const QString& field : { QStringLiteral("WgtAvgCost"), QStringLiteral("StandardCost") }) {
        const db::Currency was = found ? stored.asCurrency(field) : db::Currency();
        if (item.asCurrency(field) != was)
            changed = true;
    }
    stored.close();
    return changed;
}

// The checks on the row's own values come first and need no database access; the type and the
// number are looked up only once those pass.
void checkItemRow(db::Database& db, db::Dataset& item, db::Table& itemTypes)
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
    // The lookup asks for the same column it searches by, so a null result can only mean that no
    // such type was found.
    if (itemTypes.lookup({ QStringLiteral("ItemTypeID") }, { typeID }, QStringLiteral("ItemTypeID"))
            .isNull())
        throw ui::FieldError(tr("Item Type no longer exists"), &item, QStringLiteral("ItemTypeID"));
    // The host synchronisation links its items by number: one number, one item.
    const QVariant key = item.field(QStringLiteral("ItemID")).value();
    // The row's own ItemID goes along so that storing an existing item under its unchanged number
    // is not taken for a duplicate.
    if (ControlNumbers::isTakenByAnother(db, QStringLiteral("Item"), QStringLiteral("ItemNo"),
            item.asString(QStringLiteral("ItemNo")), QStringLiteral("ItemID"), key))
        throw ui::FieldError(duplicateNumberMessage(), &item, QStringLiteral("ItemNo"));
}

QString duplicateNumberMessage() { return tr("Item no. already exists"); }

void copyItem(db::Dataset& from, db::Dataset& to)
{
    // ItemNo and ItemID are not in the list, so the new row keeps the number startNewItem() gave
    // it. Empty fields are cleared explicitly, which also removes a value the new row already
    // held.
    for (const char* name : { "ItemDescription", "TaxCodes", "UnitPrice", "Notes", "ItemTypeID" }) {
        const QString field = QLatin1String(name);
        db::Field& source = from.field(field);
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
