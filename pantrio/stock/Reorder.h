#pragma once

#include "platform/db/Currency.h"

#include <QCoreApplication>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Database;
}

/** What is running low and what to order. An item is low at a location when its projected
 *  stock there (on-hand, less the usage not yet posted, plus the receipts not yet posted) is at
 *  or below its reorder point; only stocked, unsuspended items with a reorder point count. The
 *  quantity to order brings the projected stock up to the par level (to the reorder point
 *  when no par level is kept), rounded up to the item's order multiple; an item already at that
 *  level is low but needs nothing. */
namespace pantrio::Reorder {

/** True when a reorder point is kept and `projected` is at or below it. */
bool isLow(double projected, const std::optional<double>& reorderPoint);

/** The quantity that brings `projected` up to the par level (the reorder point without one),
 *  rounded up to a whole number of `multiple`s; 0 when the stock is there already. */
double quantityToOrder(double projected, const std::optional<double>& reorderPoint,
    const std::optional<double>& parLevel, const std::optional<double>& multiple);

/** One low item at one location, with what the order list adds. */
struct Row {
    int itemID = 0;
    QString itemNo;
    QString itemDescription;
    int warehouseID = 0;
    QString warehouseName;
    double onHand = 0;
    double unpostedUsage = 0;
    double unpostedReceipts = 0;
    double projected = 0; // onHand - unpostedUsage + unpostedReceipts
    double reorderPoint = 0;
    std::optional<double> parLevel;
    std::optional<double> orderMultiple;
    double toOrder = 0;
    // The preferred vendor; 0 for none (or one that no longer exists).
    int vendorID = 0;
    QString vendorNo;
    QString vendorName;
    bool vendorSuspended = false;
    QString vendorAddress; // its address lines, city line and country, one per line
    QString vendorPhone;
    QString currencyName;
    /** The unit cost of the item on the latest posted receipt from the preferred vendor. */
    std::optional<db::Currency> lastUnitCost;
};

/** The low items at location `warehouseID` (0: every location), in location name and item
 *  number order. Read by one statement, so a posting meanwhile cannot make the figures
 *  disagree. EngineError from the database reaches the caller. */
std::vector<Row> lowStock(db::Database& db, int warehouseID);

/** The low items grouped by preferred vendor (vendor name order, the items without one last),
 *  then location and item number, with the vendor's details and the last unit cost filled. */
std::vector<Row> orderList(db::Database& db, int warehouseID);

/** The heading of a vendor's group: "V10: Fresh Farms", or "No preferred vendor". */
QString vendorHeading(const Row& row);

/** The number of low items at each location, by WarehouseID. */
struct LowCount {
    int warehouseID = 0;
    int items = 0;
};
std::vector<LowCount> lowCounts(db::Database& db);

} // namespace pantrio::Reorder
