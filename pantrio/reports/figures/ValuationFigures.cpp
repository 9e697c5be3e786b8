/*
 * Values the stock on hand: compute() reads one row per item, or per item and location, chooses
 * the unit cost by costing method and works out the value in cents. computeGroups() runs it per
 * location and hands the lines to groupValues(), which totals them by item type and by location.
 * The two sets of totals are rounded at different levels, so their sums can differ by some cents.
 */
#include "pantrio/reports/figures/ValuationFigures.h"

#include "pantrio/data/Tables.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QMap>
#include <algorithm>

namespace pantrio::Valuation {

namespace {

    using namespace FigureSql;

    // Both forms of the SELECT below supply these 11 columns in this order.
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
    // Any method other than Standard, an unknown one included, is valued at the weighted average.
    return costingMethod == CostingMethod::Standard ? standardCost : wgtAvgCost;
}

qint64 valueCents(double quantity, db::Currency unitCost)
{
    // The multiplication is done in floating point and only the product becomes whole cents: 2.5
    // at 1.20 is 300.
    return cents(quantity, unitCost.toDouble());
}

std::vector<Line> compute(db::Database& db, const Request& request)
{
    db.connect();
    const Names n(db.dialect());
    const bool perLocation = request.perLocation;
    const ReportSelection& selection = request.selection;
    // These seven columns must stay in the order of cItemNo to cCostingMethod, as they are
    // inserted as one block.
    const QString itemColumns = QStringList { n.col("I", "ItemNo"), n.col("I", "ItemDescription"),
        n.col("I", "ItemTypeID"), n.col("I", "StandardCost"), n.col("I", "WgtAvgCost"),
        n.col("T", "TypeName"), n.col("T", "CostingMethod") }
                                    .join(QStringLiteral(", "));
    // The balances of an item are summed before its row is joined: grouping on the item alone
    // (on "+ 0", reading the rows in place rather than through the key) costs a fraction of
    // grouping on every column of the join.
    Condition balances;
    // Kept apart from the item condition because, for per-item lines, the location has to be
    // tested inside the subquery, before the sum, while the type is known only after the join.
    if (selection.hasLocation())
        balances.add(n.col("B", "WarehouseID") + QStringLiteral(" = ?"), { selection.warehouseID });
    Condition items;
    if (selection.hasItemType())
        items.add(n.col("I", "ItemTypeID") + QStringLiteral(" = ?"), { selection.itemTypeID });
    QStringList sql;
    if (perLocation) {
        sql << QStringLiteral("SELECT %1, %2, %3, %4, %5")
                   .arg(n.col("B", "ItemID"), n.col("B", "WarehouseID"), n.col("B", "QtyOnHand"),
                       itemColumns, n.col("W", "WarehouseName"));
        sql << QStringLiteral("FROM %1 B").arg(n.table("IBalance"));
    } else {
        // The constants 0 and '' hold the places of the location's key and name, so the column
        // positions are the same in both forms.
        sql << QStringLiteral("SELECT %1, 0, %2, %3, ''")
                   .arg(n.col("B", "ItemID"), n.col("B", "QtyOnHand"), itemColumns);
        // The subquery is named B again and its columns keep their table names, so the joins and
        // the ordering below work unchanged on either form.
        sql << QStringLiteral(
            "FROM (SELECT %1 + 0 AS %2, SUM(%3) AS %4 FROM %5 B %6 GROUP BY %1 + 0) B")
                   .arg(n.col("B", "ItemID"), n.table("ItemID"), n.col("B", "QtyOnHand"),
                       n.table("QtyOnHand"), n.table("IBalance"), balances.where());
    }
    sql << QStringLiteral("LEFT OUTER JOIN %1 I ON %2 = %3")
               .arg(n.table("Item"), n.col("B", "ItemID"), n.col("I", "ItemID"));
    sql << QStringLiteral("LEFT OUTER JOIN %1 T ON %2 = %3")
               .arg(n.table("ItemType"), n.col("I", "ItemTypeID"), n.col("T", "ItemTypeID"));
    QVariantList params = balances.params;
    if (perLocation) {
        sql << QStringLiteral("LEFT OUTER JOIN %1 W ON %2 = %3")
                   .arg(n.table("Warehse"), n.col("B", "WarehouseID"), n.col("W", "WarehouseID"));
        // Without a subquery both restrictions share one WHERE clause. Terms and parameters are
        // appended in the same order, location before type, to keep each value with its
        // placeholder.
        Condition all = balances;
        all.terms << items.terms;
        all.params << items.params;
        sql << all.where();
        params = all.params;
    } else {
        sql << items.where();
        // The location's parameter, already in the list, belongs to the subquery and thus comes
        // first in the text as well.
        params << items.params;
    }
    // In report order where the database's collation gives it; sortLines() checks and mends.
    const db::Dialect& d = db.dialect();
    QStringList order;
    if (request.byType)
        order << d.orderTerm(n.col("T", "TypeName"), false) << n.col("I", "ItemTypeID");
    // The keys after the names settle ties, so two items with the same number do not mix their
    // lines.
    order << d.orderTerm(n.col("I", "ItemNo"), false) << n.col("B", "ItemID");
    if (perLocation)
        order << d.orderTerm(n.col("W", "WarehouseName"), false) << n.col("B", "WarehouseID");
    sql << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
    sql.removeAll(QString());

    std::vector<Line> lines;
    forEachRow(db, sql.join(QLatin1Char('\n')), params, [&](db::Rows& q) {
        Line l;
        l.itemID = intAt(q, cItemID);
        if (perLocation) {
            l.warehouseID = intAt(q, cWarehouseID);
            l.warehouseName = textAt(q, cWarehouseName);
        }
        l.quantity = cleanQuantity(floatAt(q, cQuantity));
        l.itemNo = textAt(q, cItemNo);
        l.itemDescription = textAt(q, cItemDescription);
        l.itemTypeID = intAt(q, cItemTypeID);
        // Filled only for reports by type; groupValues() takes its type names from here and so
        // needs lines computed with byType.
        if (request.byType)
            l.typeName = textAt(q, cTypeName);
        l.costingMethod = intAt(q, cCostingMethod);
        l.unitCost = unitCost(l.costingMethod, db::Currency::fromDouble(floatAt(q, cStandardCost)),
            db::Currency::fromDouble(floatAt(q, cWgtAvgCost)));
        l.valueCents = valueCents(l.quantity, l.unitCost);
        lines.push_back(std::move(l));
    });

    const bool byType = request.byType;
    sortLines(lines, byType);
    if (perLocation)
        markItemRuns(lines);
    return lines;
}

// Expects per-location lines. Locations add up line values, whereas types value each item's whole
// quantity once: two locations holding 0.5 at a cost of 0.01 have half a cent each to round, while
// the item's 1.0 is exactly one cent.
ValueGroups groupValues(const std::vector<Line>& perLocationLines)
{
    QMap<int, GroupValue> types;
    QMap<int, GroupValue> locations;
    struct ItemTotal {
        int itemTypeID = 0;
        double quantity = 0;
        db::Currency unitCost;
    };
    QMap<int, ItemTotal> items;
    for (const Line& l : perLocationLines) {
        GroupValue& location = locations[l.warehouseID];
        location.id = l.warehouseID;
        location.name = l.warehouseName;
        location.valueCents += l.valueCents;
        GroupValue& type = types[l.itemTypeID];
        type.id = l.itemTypeID;
        type.name = l.typeName;
        ItemTotal& item = items[l.itemID];
        item.itemTypeID = l.itemTypeID;
        item.quantity += l.quantity;
        // Overwritten by each line of the item, which is harmless because the cost comes from the
        // item and its type, not from the location.
        item.unitCost = l.unitCost;
    }
    // A separate pass, since an item's quantity is complete only when all lines have been read.
    // The type entries, with their names, exist by then.
    for (const ItemTotal& item : std::as_const(items))
        types[item.itemTypeID].valueCents
            += valueCents(cleanQuantity(item.quantity), item.unitCost);

    // The maps are ordered by key; this puts the groups in name order, with the key deciding
    // between equal names.
    auto inNameOrder = [](const QMap<int, GroupValue>& groups) {
        std::vector<GroupValue> out(groups.cbegin(), groups.cend());
        std::stable_sort(out.begin(), out.end(), [](const GroupValue& a, const GroupValue& b) {
            if (const int c = compareText(a.name, b.name))
                return c < 0;
            return a.id < b.id;
        });
        return out;
    };
    return ValueGroups { inNameOrder(types), inNameOrder(locations) };
}

ValueGroups computeGroups(db::Database& db, const ReportSelection& selection)
{
    Request request;
    request.selection = selection;
    // Both flags are needed: this one yields a line with key and name for each location, the next
    // one fills in the type names.
    request.perLocation = true;
    request.byType = true;
    return groupValues(compute(db, request));
}

} // namespace pantrio::Valuation
