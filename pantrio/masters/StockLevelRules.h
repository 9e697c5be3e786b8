#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

/** The levels kept for ordering (PantrioStockLevel, PantrioItemOrder) that are not about
 *  widgets: reading them for an item or for every item, their refusals, and storing them all
 *  or nothing. Shared by the item screen's "Stock Levels" page and the grid of many items. */
namespace pantrio::StockLevelRules {

/** The levels of one item at one location; an empty level is not set. */
struct Level {
    int warehouseID = 0;
    std::optional<double> reorderPoint;
    std::optional<double> parLevel;
    bool isEmpty() const { return !reorderPoint && !parLevel; }
    bool operator==(const Level&) const = default;
};

/** A location's row of the "Stock Levels" page: every location, set or not. */
struct LocationLevel {
    QString warehouseName;
    Level level;
};

/** How an item is ordered; both may be empty. */
struct ItemOrder {
    QVariant vendorID; // the preferred vendor; null for none
    std::optional<double> orderMultiple;
    bool isEmpty() const { return vendorID.isNull() && !orderMultiple; }
};

/** Every location in name order with the item's levels there (empty where none are kept). */
QList<LocationLevel> levelsOfItem(db::Database& db, int itemID);
/** The item's preferred vendor and order multiple (empty when none are kept). */
ItemOrder itemOrder(db::Database& db, int itemID);

/** Every level kept, by (ItemID, WarehouseID). */
QHash<QPair<int, int>, Level> allLevels(db::Database& db);

/** The refusals of one location's levels (ui::UserError naming the location): a negative
 *  reorder point or par level, a par level below the reorder point. */
void checkLevel(const Level& level, const QString& warehouseName);
/** The refusal of an order multiple of 0 or below (ui::UserError). */
void checkOrder(const ItemOrder& order);

/** Checks every level and the order, then in one transaction replaces what is kept for the
 *  item: rows with both levels empty are removed, the others written. A refusal (naming the
 *  location) or an engine error leaves everything as it was. */
void storeItem(db::Database& db, int itemID, const QList<LocationLevel>& levels,
    const ItemOrder& order);

/** A level of one item, as the grid of many items changes them. */
struct ItemLevel {
    int itemID = 0;
    QString itemText; // "A100: Apples", for the messages
    QString warehouseName;
    Level level;
};
/** Checks every level, then stores them all in one transaction (an empty level removes the
 *  row). A refusal names the item and the location and stores nothing. */
void storeLevels(db::Database& db, const QList<ItemLevel>& levels);

/** What goes with an item that is deleted: its levels and its order row. */
void deleteItemDependents(db::Database& db, const QVariant& itemID);
/** What goes with a location that is deleted: the levels kept there. */
void deleteLocationDependents(db::Database& db, const QVariant& warehouseID);
/** A deleted vendor is nobody's preferred vendor any more. */
void deleteVendorDependents(db::Database& db, const QVariant& vendorID);

} // namespace pantrio::StockLevelRules
