/*
 * Finds the items that have run down to their reorder point and works out what to buy. lowStock
 * reads the balance, unposted usage and unposted receipts per item and location, keeps the rows
 * isLow accepts and sizes them with quantityToOrder. orderList takes those rows, adds vendor
 * details and last costs from two further queries, and regroups them by vendor, while lowCounts
 * only counts them per location. Both lean on the order lowStock sorts into: the first to keep
 * locations and items in order within a vendor, the second to count in a single pass.
 */
#include "pantrio/stock/Reorder.h"

#include "pantrio/reports/figures/FigureSql.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace pantrio::Reorder {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("Reorder", text); }

    using FigureSql::Names;

    /** Quantities are compared and rounded after the noise of binary fractions is gone. */
    constexpr double Noise = 1e-7;

    // Keeps NULL apart from 0: a par level of 0 is a level in its own right, while a missing one
    // makes quantityToOrder fall back to the reorder point.
    std::optional<double> optionalAt(const db::Rows& q, int column)
    {
        if (FigureSql::isNullAt(q, column))
            return std::nullopt;
        return FigureSql::floatAt(q, column);
    }

    /** The unposted quantities of one kind of document per item and location. */
    QString unposted(const Names& n, const db::Dialect& d, const char* header, const char* lines,
        const char* key, const char* quantity)
    {
        // A NULL in Posted counts as not posted. The grouping leaves at most one row per item and
        // location, so joining this to the stock levels in lowStock cannot multiply their rows.
        // The first arg call fills %1 to %9, the second the remaining %10.
        return QStringLiteral("SELECT %1, %2, SUM(%3) AS %4 FROM %5 L INNER JOIN %6 H ON %7 = %8 "
                              "WHERE (%9 = %10 OR %9 IS NULL) GROUP BY %1, %2")
            .arg(n.col("L", "ItemID"), n.col("H", "WarehouseID"), n.col("L", quantity),
                n.table("Qty"), n.table(lines), n.table(header), n.col("H", key),
                n.col("L", key), n.col("H", "Posted"))
            .arg(d.booleanLiteral(false));
    }

    // The WarehouseID is compared right after the name, so two locations that share a name do not
    // mix their rows; lowCounts needs the rows of a location side by side. The item ID at the end
    // settles equal item numbers, so the order does not vary between runs.
    bool locationOrder(const Row& a, const Row& b)
    {
        if (const int c = FigureSql::compareText(a.warehouseName, b.warehouseName))
            return c < 0;
        if (a.warehouseID != b.warehouseID)
            return a.warehouseID < b.warehouseID;
        if (const int c = FigureSql::compareText(a.itemNo, b.itemNo))
            return c < 0;
        return a.itemID < b.itemID;
    }

    struct Vendor {
        QString no;
        QString name;
        bool suspended = false;
        QString address;
        QString phone;
        QString currencyName;
    };

    // Reads the whole vendor table once, so orderList can look up each row without a query of its
    // own. Suspended vendors are kept, with their flag, and the left join keeps a vendor that has
    // no currency.
    QHash<int, Vendor> vendors(db::Database& db)
    {
        const Names n(db.dialect());
        // Each template is filled before the two are joined, so numbering starts again at %1 in
        // the second, but the column positions read below run on: Country is 9, Phone 10,
        // CurrencyName 11.
        const QString sql
            = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                  .arg(n.col("V", "VendorID"), n.col("V", "VendorNo"), n.col("V", "VendorName"),
                      n.col("V", "Suspended"), n.col("V", "AddressLine1"),
                      n.col("V", "AddressLine2"), n.col("V", "City"), n.col("V", "StateProv"),
                      n.col("V", "ZipCode"))
            + QStringLiteral("%1, %2, %3 FROM %4 V LEFT JOIN %5 C ON %6 = %7")
                  .arg(n.col("V", "Country"), n.col("V", "Phone"), n.col("C", "CurrencyName"),
                      n.table("Vendor"), n.table("Currency"), n.col("C", "CurrencyID"),
                      n.col("V", "CurrencyID"));
        QHash<int, Vendor> byID;
        FigureSql::forEachRow(db, sql, {}, [&byID](db::Rows& q) {
            Vendor v;
            v.no = FigureSql::textAt(q, 1);
            v.name = FigureSql::textAt(q, 2);
            v.suspended = q.value(3).toBool();
            // Blank parts are dropped, so the address has no empty lines or doubled spaces between
            // parts. With AddressLine2, StateProv and Country blank, two lines remain:
            // AddressLine1, then the city and the zip code with a space between.
            QStringList lines;
            for (int column : { 4, 5 })
                if (!FigureSql::textAt(q, column).trimmed().isEmpty())
                    lines << FigureSql::textAt(q, column).trimmed();
            QStringList cityLine;
            for (int column : { 6, 7, 8 })
                if (!FigureSql::textAt(q, column).trimmed().isEmpty())
                    cityLine << FigureSql::textAt(q, column).trimmed();
            if (!cityLine.isEmpty())
                lines << cityLine.join(QLatin1Char(' '));
            if (!FigureSql::textAt(q, 9).trimmed().isEmpty())
                lines << FigureSql::textAt(q, 9).trimmed();
            v.address = lines.join(QLatin1Char('\n'));
            v.phone = FigureSql::textAt(q, 10);
            v.currencyName = FigureSql::textAt(q, 11);
            byID.insert(FigureSql::intAt(q, 0), v);
        });
        return byID;
    }

    /** The unit cost of each item on the latest posted receipt from its preferred vendor. */
    QHash<int, db::Currency> lastCosts(db::Database& db)
    {
        const Names n(db.dialect());
        // The join to PantrioItemOrder matches item and vendor together, which leaves out receipts
        // from any vendor but the item's preferred one. Rows come newest first by receipt date,
        // then by ReceiptID and Seq for receipts of the same day and repeated lines; the loop
        // below depends on that order.
        const QString sql
            = QStringLiteral("SELECT %1, %2 FROM %3 L INNER JOIN %4 H ON %5 = %6 "
                             "INNER JOIN %7 O ON %8 = %1 AND %9 = %10 ")
                  .arg(n.col("L", "ItemID"), n.col("L", "UnitCost"), n.table("IRecDet"),
                      n.table("IReceipt"), n.col("H", "ReceiptID"), n.col("L", "ReceiptID"),
                      n.table("PantrioItemOrder"), n.col("O", "ItemID"), n.col("O", "VendorID"))
                  .arg(n.col("H", "VendorID"))
            + QStringLiteral("WHERE %1 = %2 ORDER BY %3 DESC, %4 DESC, %5 DESC")
                  .arg(n.col("H", "Posted"), db.dialect().booleanLiteral(true),
                      n.col("H", "ReceiptDate"), n.col("H", "ReceiptID"), n.col("L", "Seq"));
        QHash<int, db::Currency> costs;
        FigureSql::forEachRow(db, sql, {}, [&costs](db::Rows& q) {
            const int item = FigureSql::intAt(q, 0);
            // The first cost met for an item is the latest, so older ones are passed over. A NULL
            // cost does not take the place: NULL, 4.20, 3.90 from newest to oldest gives 4.20.
            if (!costs.contains(item) && !FigureSql::isNullAt(q, 1))
                costs.insert(item, db::Currency::fromDouble(FigureSql::floatAt(q, 1)));
        });
        return costs;
    }

} // namespace

bool isLow(double projected, const std::optional<double>& reorderPoint)
{
    // The margin keeps an item low when only binary rounding puts it above the point: 0.1 + 0.2
    // comes out slightly over 0.3, yet counts as at 0.3.
    return reorderPoint && projected <= *reorderPoint + Noise;
}

double quantityToOrder(double projected, const std::optional<double>& reorderPoint,
    const std::optional<double>& parLevel, const std::optional<double>& multiple)
{
    // A par level wins even when it lies below the reorder point. Projected 8, reorder point 10
    // and par level 6 make an item that is low, but its need is -2, so nothing is ordered.
    const std::optional<double> target = parLevel ? parLevel : reorderPoint;
    if (!target)
        return 0;
    const double need = *target - projected;
    if (need <= Noise)
        return 0;
    // Without a usable multiple the bare need is ordered; the test also keeps a zero out of the
    // division below.
    if (!multiple || *multiple <= 0)
        return FigureSql::cleanQuantity(need);
    // The margin comes off before rounding up, so a quotient a hair over a whole number does not
    // add a case: 2.00000001 stays 2. A need of 17 in multiples of 6 is 2.83, so 3 cases and 18 to
    // order.
    const double cases = std::ceil(need / *multiple - Noise);
    return FigureSql::cleanQuantity(cases * *multiple);
}

// Starts from PantrioStockLevel, so an item without a level row at a location is not considered
// there. Item, ItemType and Warehse must exist for the row to survive; the balance, the unposted
// sums and the order details are left joined, since an item lacking them can still be low.
std::vector<Row> lowStock(db::Database& db, int warehouseID)
{
    db.connect();
    const db::Dialect& d = db.dialect();
    const Names n(d);
    FigureSql::Condition where;
    where.add(n.col("S", "ReorderPoint") + QStringLiteral(" IS NOT NULL"), {});
    where.add(n.col("T", "Inventory") + QStringLiteral(" = ") + d.booleanLiteral(true), {});
    where.add(QStringLiteral("(%1 = %2 OR %1 IS NULL)")
                  .arg(n.col("I", "Suspended"), d.booleanLiteral(false)),
        {});
    // This is the one condition with a parameter, matching the single ? in the statement; with 0
    // or less there is neither.
    if (warehouseID > 0)
        where.add(n.col("S", "WarehouseID") + QStringLiteral(" = ?"), { warehouseID });

    // The lambda below reads by position: the first piece supplies columns 0 to 8, the second 9 to
    // 11. A column added in between shifts every later index.
    const QString sql
        = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
              .arg(n.col("S", "ItemID"), n.col("S", "WarehouseID"), n.col("S", "ReorderPoint"),
                  n.col("S", "ParLevel"), n.col("I", "ItemNo"), n.col("I", "ItemDescription"),
                  n.col("W", "WarehouseName"), n.col("B", "QtyOnHand"), n.col("U", "Qty"))
        + QStringLiteral("%1, %2, %3 FROM %4 S ")
              .arg(n.col("R", "Qty"), n.col("O", "VendorID"), n.col("O", "OrderMultiple"),
                  n.table("PantrioStockLevel"))
        + QStringLiteral("INNER JOIN %1 I ON %2 = %3 INNER JOIN %4 T ON %5 = %6 ")
              .arg(n.table("Item"), n.col("I", "ItemID"), n.col("S", "ItemID"),
                  n.table("ItemType"), n.col("T", "ItemTypeID"), n.col("I", "ItemTypeID"))
        + QStringLiteral("INNER JOIN %1 W ON %2 = %3 ")
              .arg(n.table("Warehse"), n.col("W", "WarehouseID"), n.col("S", "WarehouseID"))
        + QStringLiteral("LEFT JOIN %1 B ON %2 = %3 AND %4 = %5 ")
              .arg(n.table("IBalance"), n.col("B", "ItemID"), n.col("S", "ItemID"),
                  n.col("B", "WarehouseID"), n.col("S", "WarehouseID"))
        + QStringLiteral("LEFT JOIN (%1) U ON %2 = %3 AND %4 = %5 ")
              .arg(unposted(n, d, "IUsage", "IUsageDet", "UsageID", "Quantity"),
                  n.col("U", "ItemID"), n.col("S", "ItemID"), n.col("U", "WarehouseID"),
                  n.col("S", "WarehouseID"))
        + QStringLiteral("LEFT JOIN (%1) R ON %2 = %3 AND %4 = %5 ")
              .arg(unposted(n, d, "IReceipt", "IRecDet", "ReceiptID", "QtyReceived"),
                  n.col("R", "ItemID"), n.col("S", "ItemID"), n.col("R", "WarehouseID"),
                  n.col("S", "WarehouseID"))
        + QStringLiteral("LEFT JOIN %1 O ON %2 = %3 ")
              .arg(n.table("PantrioItemOrder"), n.col("O", "ItemID"), n.col("S", "ItemID"))
        + where.where();

    std::vector<Row> rows;
    FigureSql::forEachRow(db, sql, where.params, [&rows](db::Rows& q) {
        Row r;
        r.onHand = FigureSql::floatAt(q, 7);
        r.unpostedUsage = FigureSql::floatAt(q, 8);
        r.unpostedReceipts = FigureSql::floatAt(q, 9);
        // On hand 10, unposted usage 4 and unposted receipts 2 project to 8. Counting receipts
        // before they are posted keeps goods already on one from being ordered again.
        r.projected = FigureSql::cleanQuantity(r.onHand - r.unpostedUsage + r.unpostedReceipts);
        const std::optional<double> reorderPoint = optionalAt(q, 2);
        // Passing this test also means the reorder point has a value, which the dereference below
        // relies on.
        if (!isLow(r.projected, reorderPoint))
            return;
        r.itemID = FigureSql::intAt(q, 0);
        r.warehouseID = FigureSql::intAt(q, 1);
        r.reorderPoint = *reorderPoint;
        r.parLevel = optionalAt(q, 3);
        r.itemNo = FigureSql::textAt(q, 4);
        r.itemDescription = FigureSql::textAt(q, 5);
        r.warehouseName = FigureSql::textAt(q, 6);
        r.vendorID = FigureSql::intAt(q, 10);
        r.orderMultiple = optionalAt(q, 11);
        r.toOrder = quantityToOrder(r.projected, reorderPoint, r.parLevel, r.orderMultiple);
        rows.push_back(std::move(r));
    });
    std::sort(rows.begin(), rows.end(), locationOrder);
    return rows;
}

std::vector<Row> orderList(db::Database& db, int warehouseID)
{
    std::vector<Row> rows = lowStock(db, warehouseID);
    const QHash<int, Vendor> byID = vendors(db);
    const QHash<int, db::Currency> costs = lastCosts(db);
    for (Row& r : rows) {
        // A vendor ID with no vendor behind it is set to 0, so the row joins the group without a
        // preferred vendor, and it gets no last cost either.
        const auto v = byID.constFind(r.vendorID);
        if (v == byID.constEnd()) {
            r.vendorID = 0;
            continue;
        }
        r.vendorNo = v->no;
        r.vendorName = v->name;
        r.vendorSuspended = v->suspended;
        r.vendorAddress = v->address;
        r.vendorPhone = v->phone;
        r.currencyName = v->currencyName;
        if (const auto cost = costs.constFind(r.itemID); cost != costs.constEnd())
            r.lastUnitCost = *cost;
    }
    // The comparison stops at the vendor, so the sort has to be stable: rows of one vendor then
    // keep the location and item order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // When just one of the two rows has a vendor, that row goes first, whatever the names; the
        // ID at the end keeps two vendors of the same name in separate groups.
        if ((a.vendorID == 0) != (b.vendorID == 0))
            return b.vendorID == 0;
        if (const int c = FigureSql::compareText(a.vendorName, b.vendorName))
            return c < 0;
        return a.vendorID < b.vendorID;
    });
    return rows;
}

// Expects a row from orderList: lowStock sets the vendor ID but not the number or name, which
// would leave only the colon.
QString vendorHeading(const Row& row)
{
    if (row.vendorID == 0)
        return tr("No preferred vendor");
    return row.vendorNo + QStringLiteral(": ") + row.vendorName;
}

// Starts a new count whenever the location changes, which works because lowStock returns each
// location's rows together: locations 3, 3, 7 give 2 for 3 and 1 for 7. A location with nothing
// low has no entry.
std::vector<LowCount> lowCounts(db::Database& db)
{
    std::vector<LowCount> counts;
    for (const Row& r : lowStock(db, 0)) {
        if (counts.empty() || counts.back().warehouseID != r.warehouseID)
            counts.push_back({ r.warehouseID, 0 });
        ++counts.back().items;
    }
    return counts;
}

} // namespace pantrio::Reorder
