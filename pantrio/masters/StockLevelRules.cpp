/*
 * Reads, checks and writes the stock levels of items by warehouse and the ordering data of items,
 * held in the tables PantrioStockLevel and PantrioItemOrder. The store functions check their whole
 * input first, then replace rows inside one transaction by deleting and inserting. A value that is
 * not set is kept as null, apart from zero, and an empty level or order leaves no row at all. The
 * delete functions clear up what refers to an item, warehouse or vendor that goes.
 */
#include "pantrio/masters/StockLevelRules.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/Errors.h"

namespace pantrio::StockLevelRules {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("StockLevelRules", text); }

    // Null must not turn into 0: a reorder point of 0 is a valid level, while null means that none
    // is set.
    std::optional<double> optionalFloat(const db::Field& field)
    {
        if (field.isNull())
            return std::nullopt;
        return field.asFloat();
    }

    // The way back from optionalFloat: a missing number becomes an empty QVariant instead of 0.
    QVariant value(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

    /** The quoted names of the program's own statements. */
    struct Names {
        // Only a reference to the dialect is kept, so a Names object must not outlive its
        // database.
        explicit Names(db::Database& db)
            : d(db.dialect())
        {
        }
        QString operator()(const char* name) const
        {
            return d.quoteIdentifier(QLatin1String(name));
        }
        const db::Dialect& d;
    };

    // Expects an open connection and, so that the delete and the insert stand together, the
    // caller's transaction.
    void writeLevel(db::Database& db, int itemID, const Level& level)
    {
        const Names n(db);
        // Deleting first lets one path serve new and changed levels, and keeps a single row for
        // each item and warehouse written here.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                    .arg(n("PantrioStockLevel"), n("ItemID"), n("WarehouseID")),
            { itemID, level.warehouseID });
        if (level.isEmpty())
            return;
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                    .arg(n("PantrioStockLevel"), n("ItemID"), n("WarehouseID"), n("ReorderPoint"),
                        n("ParLevel")),
            { itemID, level.warehouseID, value(level.reorderPoint), value(level.parLevel) });
    }

    // Connects first, so the delete functions can be called before anything else has used the
    // database.
    void execFor(db::Database& db, const QString& sql, const QVariant& key)
    {
        db.connect();
        db.exec(sql, { key });
    }

} // namespace

// Returns an entry for each warehouse, including those where the item has no level; their reorder
// point and par level are then unset.
QList<LocationLevel> levelsOfItem(db::Database& db, int itemID)
{
    db.connect();
    const Names n(db);
    db::Query q(db);
    // The item is matched in the join, not in a WHERE clause, which would drop the warehouses
    // without a level for it. Names sort without regard to case, and the identifier settles the
    // order of equal names.
    q.setSql({ QStringLiteral("SELECT w.%1, w.%2, s.%3, s.%4 FROM %5 w")
                   .arg(n("WarehouseID"), n("WarehouseName"), n("ReorderPoint"), n("ParLevel"),
                       n("Warehse")),
        QStringLiteral("LEFT JOIN %1 s ON s.%2 = w.%2 AND s.%3 = :ItemID")
            .arg(n("PantrioStockLevel"), n("WarehouseID"), n("ItemID")),
        QStringLiteral("ORDER BY %1, w.%2")
            .arg(db.dialect().caseInsensitive(QStringLiteral("w.") + n("WarehouseName")),
                n("WarehouseID")) });
    q.param(QStringLiteral("ItemID")).setAsInteger(itemID);
    q.open();
    QList<LocationLevel> levels;
    for (q.first(); !q.eof(); q.next()) {
        LocationLevel l;
        l.warehouseName = q.asString(QStringLiteral("WarehouseName"));
        l.level.warehouseID = q.asInteger(QStringLiteral("WarehouseID"));
        l.level.reorderPoint = optionalFloat(q.field(QStringLiteral("ReorderPoint")));
        l.level.parLevel = optionalFloat(q.field(QStringLiteral("ParLevel")));
        levels << l;
    }
    q.close();
    return levels;
}

ItemOrder itemOrder(db::Database& db, int itemID)
{
    db.connect();
    const Names n(db);
    db::Query q(db);
    q.setSql({ QStringLiteral("SELECT %1, %2 FROM %3")
                   .arg(n("VendorID"), n("OrderMultiple"), n("PantrioItemOrder")),
        QStringLiteral("WHERE %1 = :ItemID").arg(n("ItemID")) });
    q.param(QStringLiteral("ItemID")).setAsInteger(itemID);
    q.open();
    // An item without a row gets this default order, so the caller cannot tell it from an error
    // and need not treat it as one.
    ItemOrder order;
    if (!q.isEmpty()) {
        // Kept as a QVariant because the vendor may be null while an order multiple is still
        // stored.
        order.vendorID = q.field(QStringLiteral("VendorID")).value();
        order.orderMultiple = optionalFloat(q.field(QStringLiteral("OrderMultiple")));
    }
    q.close();
    return order;
}

// Fetches the levels of all items in one query, for callers that would otherwise ask item by item.
// A pair of item and warehouse missing from the hash has no stored level.
QHash<QPair<int, int>, Level> allLevels(db::Database& db)
{
    db.connect();
    const Names n(db);
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                 .arg(n("ItemID"), n("WarehouseID"), n("ReorderPoint"), n("ParLevel"),
                     n("PantrioStockLevel")));
    q.open();
    QHash<QPair<int, int>, Level> levels;
    for (q.first(); !q.eof(); q.next()) {
        Level l;
        l.warehouseID = q.asInteger(QStringLiteral("WarehouseID"));
        l.reorderPoint = optionalFloat(q.field(QStringLiteral("ReorderPoint")));
        l.parLevel = optionalFloat(q.field(QStringLiteral("ParLevel")));
        levels.insert({ q.asInteger(QStringLiteral("ItemID")), l.warehouseID }, l);
    }
    q.close();
    return levels;
}

// Unset values pass. With a reorder point of 10, a par level of 10 is accepted and one of 8 is
// refused; with only one of the two set, they are not compared.
void checkLevel(const Level& level, const QString& warehouseName)
{
    if (level.reorderPoint && *level.reorderPoint < 0)
        throw ui::UserError(tr("The reorder point at '%1' must not be less than zero.")
                                .arg(warehouseName));
    if (level.parLevel && *level.parLevel < 0)
        throw ui::UserError(
            tr("The par level at '%1' must not be less than zero.").arg(warehouseName));
    if (level.reorderPoint && level.parLevel && *level.parLevel < *level.reorderPoint)
        throw ui::UserError(tr("The par level at '%1' must not be below its reorder point.")
                                .arg(warehouseName));
}

// Zero is refused here, unlike in the levels; 0.5 passes, and so does an order with no multiple.
void checkOrder(const ItemOrder& order)
{
    if (order.orderMultiple && *order.orderMultiple <= 0)
        throw ui::UserError(tr("The order multiple must be greater than zero."));
}

void storeItem(
    db::Database& db, int itemID, const QList<LocationLevel>& levels, const ItemOrder& order)
{
    // All checks come before the first delete, so refused input leaves the stored rows as they
    // were.
    for (const LocationLevel& l : levels)
        checkLevel(l.level, l.warehouseName);
    checkOrder(order);
    db.connect();
    const Names n(db);
    db::Transaction transaction(db);
    // Only the warehouses in the list are rewritten; levels stored for others stay.
    for (const LocationLevel& l : levels)
        writeLevel(db, itemID, l.level);
    // The old order row goes even when the new order is empty, which is how ordering data is
    // removed.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n("PantrioItemOrder"), n("ItemID")),
        { itemID });
    if (!order.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(n("PantrioItemOrder"), n("ItemID"), n("VendorID"), n("OrderMultiple")),
            { itemID, order.vendorID, value(order.orderMultiple) });
    transaction.commit();
}

// Stores levels of many items at once and leaves their ordering data alone. If the list names an
// item and warehouse twice, the later entry wins, since writeLevel deletes the earlier row.
void storeLevels(db::Database& db, const QList<ItemLevel>& levels)
{
    for (const ItemLevel& l : levels) {
        try {
            checkLevel(l.level, l.warehouseName);
        } catch (const ui::UserError& e) {
            // The warehouse alone would not tell which entry is wrong, so the item is put in
            // front, as in "Item 'Flour': The par level at 'Main' must not be below its reorder
            // point."
            throw ui::UserError(tr("Item '%1': %2").arg(l.itemText, e.message()));
        }
    }
    if (levels.isEmpty())
        return;
    db.connect();
    db::Transaction transaction(db);
    for (const ItemLevel& l : levels)
        writeLevel(db, l.itemID, l.level);
    transaction.commit();
}

void deleteItemDependents(db::Database& db, const QVariant& itemID)
{
    const Names n(db);
    // Both tables key their rows by ItemID, so one statement serves for each.
    for (const char* table : { "PantrioStockLevel", "PantrioItemOrder" })
        execFor(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(table), n("ItemID")),
            itemID);
}

// Ordering data is held by item, not by warehouse, so only the levels need clearing.
void deleteLocationDependents(db::Database& db, const QVariant& warehouseID)
{
    const Names n(db);
    execFor(db,
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n("PantrioStockLevel"), n("WarehouseID")),
        warehouseID);
}

void deleteVendorDependents(db::Database& db, const QVariant& vendorID)
{
    const Names n(db);
    // The row is kept and only its vendor cleared, so the order multiple survives: vendor 3 with a
    // multiple of 12 becomes no vendor with 12.
    execFor(db,
        QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?").arg(n("PantrioItemOrder"), n("VendorID")),
        vendorID);
}

} // namespace pantrio::StockLevelRules
