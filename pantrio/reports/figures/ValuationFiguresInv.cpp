/*
 * Turns the stock balances a selection lets through into valued report lines. compute() builds one
 * SELECT from the request, reads each row by fixed column position, and passes it through
 * unitCost() and valueCents(), so rounding to cents happens on the line and not on a later total.
 * The lines are sorted in memory once all rows are in, and only then marked for runs of the same
 * item.
 */
#include "pantrio/reports/figures/ValuationFiguresInv.h"

#include "pantrio/data/TablesInv.h"
#include "pantrio/reports/figures/FigureSqlInv.h"
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace pantrio::Valuation {

namespace {

    using namespace FigureSql;

    // Positions in the SELECT list of compute(), in the same order. Both shapes of the statement
    // return these eleven columns, so a column added or moved there has to be added or moved here
    // too.
    enum Column {
        cItemID,
        cWarehouseID,
        cQuantity,
        cItemNo,
        cItemDescription,
        cItemTypeID,
        cStandardCost,
        cWgtAvgCost,
        cTypeName,
        cCostingMethod,
        cWarehouseName,
    };

} // namespace

db::Currency unitCost(int costingMethod, db::Currency standardCost, db::Currency wgtAvgCost)
{
    // Whatever is not the standard method falls to the average cost, including the 0 of an item
    // without a type.
    return costingMethod == CostingMethod::Standard ? standardCost : wgtAvgCost;
}

qint64 valueCents(double quantity, db::Currency unitCost)
{
    // For example, a quantity of 3 at a unit cost of 1.25 gives 375.
    return cents(quantity, unitCost.toDouble());
}

std::vector<Line> compute(db::Database& db, const Request& request)
{
    db.connect();
    const Names n(db.dialect());
    const bool perLocation = request.perLocation;
    const Condition where = balanceCondition(n, request.selection);
    const QString itemColumns = QStringList { n.col("I", "ItemNo"), n.col("I", "ItemDescription"),
        n.col("I", "ItemTypeID"), n.col("I", "StandardCost"), n.col("I", "WgtAvgCost"),
        n.col("T", "TypeName"), n.col("T", "CostingMethod") }
                                    .join(QStringLiteral(", "));
    QStringList sql;
    // Without locations, constants take the places of the location's ID and name, so that the row
    // reader finds every other column at the same position in both shapes.
    sql << QStringLiteral("SELECT %1, %2, %3, %4, %5")
               .arg(n.col("B", "ItemID"),
                   perLocation ? n.col("B", "WarehouseID") : QStringLiteral("0"),
                   perLocation ? n.col("B", "QtyOnHand")
                               : QStringLiteral("SUM(%1)").arg(n.col("B", "QtyOnHand")),
                   itemColumns, perLocation ? n.col("W", "WarehouseName") : QStringLiteral("''"));
    // Outer joins keep a balance whose item, type or location row is gone; an inner join would
    // silently drop its quantity from the report.
    sql << QStringLiteral("FROM %1 B LEFT OUTER JOIN %2 I ON %3 = %4")
               .arg(n.table("IBalance"), n.table("Item"), n.col("B", "ItemID"),
                   n.col("I", "ItemID"));
    sql << QStringLiteral("LEFT OUTER JOIN %1 T ON %2 = %3")
               .arg(n.table("ItemType"), n.col("I", "ItemTypeID"), n.col("T", "ItemTypeID"));
    if (perLocation)
        sql << QStringLiteral("LEFT OUTER JOIN %1 W ON %2 = %3")
                   .arg(n.table("Warehse"), n.col("B", "WarehouseID"), n.col("W", "WarehouseID"));
    sql << where.where();
    // The item and type columns are selected without an aggregate, so SQL wants them in the GROUP
    // BY as well. Balances of 4 and 6 in two locations become one line of 10, which is rounded
    // once.
    if (!perLocation)
        sql << QStringLiteral("GROUP BY %1, %2").arg(n.col("B", "ItemID"), itemColumns);
    sql.removeAll(QString());

    std::vector<Line> lines;
    forEachRow(db, sql.join(QLatin1Char('\n')), where.params, [&](QSqlQuery& q) {
        Line l;
        l.itemID = intAt(q, cItemID);
        l.warehouseID = intAt(q, cWarehouseID);
        l.quantity = cleanQuantity(floatAt(q, cQuantity));
        l.itemNo = textAt(q, cItemNo);
        l.itemDescription = textAt(q, cItemDescription);
        l.itemTypeID = intAt(q, cItemTypeID);
        l.typeName = textAt(q, cTypeName);
        l.costingMethod = intAt(q, cCostingMethod);
        l.warehouseName = textAt(q, cWarehouseName);
        l.unitCost = unitCost(l.costingMethod, db::Currency::fromDouble(floatAt(q, cStandardCost)),
            db::Currency::fromDouble(floatAt(q, cWgtAvgCost)));
        // Worked out from the cleaned quantity held in the line, not from the raw column, so that
        // quantity, cost and value agree.
        l.valueCents = valueCents(l.quantity, l.unitCost);
        lines.push_back(std::move(l));
    });

    const bool byType = request.byType;
    std::sort(lines.begin(), lines.end(),
        [byType](const Line& a, const Line& b) { return reportOrder(a, b, byType); });
    // This follows the sort because it needs the lines in their final order. Without locations the
    // balances are already summed by item.
    if (perLocation)
        markItemRuns(lines);
    return lines;
}

} // namespace pantrio::Valuation
