#pragma once

#include "pantrio/reports/figures/ReportSelection.h"
#include "platform/db/Currency.h"

#include <QString>
#include <vector>

namespace db {
class Database;
}

/** The figures of the valuation reports: today's quantity on hand of each item (or item and
 *  location) times its unit cost, the unit cost chosen by the item type's costing method
 *  (standard cost for method 2, weighted average cost otherwise, also for an item whose type
 *  is missing), each value rounded to cents. Values are held in cents, so that group and
 *  report totals are the exact sums of the printed lines. */
namespace pantrio::Valuation {

struct Request {
    ReportSelection selection;
    bool perLocation = false;
    /** Ordered by item type name first. */
    bool byType = false;
};

struct Line : ItemLine {
    int costingMethod = 0; // 0 when the item's type does not exist
    double quantity = 0;
    db::Currency unitCost;
    qint64 valueCents = 0;
};

/** The unit cost by costing method. */
db::Currency unitCost(int costingMethod, db::Currency standardCost, db::Currency wgtAvgCost);
/** RoundIt(quantity × unit cost × 100): the value in cents. */
qint64 valueCents(double quantity, db::Currency unitCost);

/** Works the figures out in one statement. EngineError from the database reaches the caller. */
std::vector<Line> compute(db::Database& db, const Request& request);

/** The stock value of one item type or one location. */
struct GroupValue {
    int id = 0; // ItemTypeID or WarehouseID
    QString name; // empty when the type or location no longer exists
    qint64 valueCents = 0;
};

/** Today's stock value by item type and by location, both in name order. */
struct ValueGroups {
    std::vector<GroupValue> byType;
    std::vector<GroupValue> byLocation;
};

/** Sums the lines of compute() made per location and by type: each location's value is the sum
 *  of its lines, as the per-location reports print them; each type's value the sum of its items'
 *  values, each item valued on its quantity over the locations, as "Inventory Value by Type"
 *  prints them. So every bar agrees to the cent with a report. */
ValueGroups groupValues(const std::vector<Line>& perLocationLines);

/** groupValues() over the balances the selection lets through, read by one statement. */
ValueGroups computeGroups(db::Database& db, const ReportSelection& selection);

} // namespace pantrio::Valuation
