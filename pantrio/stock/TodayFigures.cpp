/*
 * Gathers unposted documents, low items and stock value per location, then works the total value
 * back to earlier period ends. compute passes one Locations collection through a series of
 * queries, each adding its part to the entry of a WarehouseID. The names from Warehse come first,
 * so locations with nothing waiting are listed too. The rows are sorted only once all parts are
 * in, because the index refers to them by position.
 */
#include "pantrio/stock/TodayFigures.h"

#include "pantrio/data/Tables.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "pantrio/reports/figures/PerpetualFigures.h"
#include "pantrio/reports/figures/ValuationFigures.h"
#include "pantrio/stock/Reorder.h"
#include "pantrio/transactions/core/DocumentRules.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace pantrio::TodayFigures {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("TodayFigures", text); }

    using FigureSql::Names;

    // The index holds positions rather than pointers, since adding a row can move the others in
    // memory. For the same reason a reference from at() holds only until a call that adds a
    // location.
    struct Locations {
        std::vector<Location> rows;
        QHash<int, size_t> index;

        Location& at(int warehouseID)
        {
            const auto i = index.constFind(warehouseID);
            if (i != index.constEnd())
                return rows[*i];
            // An ID not met before gets a placeholder name. compute overwrites it for the
            // locations in Warehse, so it remains only for IDs found elsewhere, such as on
            // documents.
            Location l;
            l.warehouseID = warehouseID;
            l.name = tr("(Location %1)").arg(warehouseID);
            index.insert(warehouseID, rows.size());
            rows.push_back(l);
            return rows.back();
        }
    };

    // The member pointer `kind` picks which Waiting of the location is filled, so one query serves
    // all three document tables. Locations without unposted documents return no row and keep a
    // count of 0 and a null date.
    void readWaiting(db::Database& db, Locations& locations, const char* table,
        const char* dateField, Waiting Location::*kind)
    {
        const Names n(db.dialect());
        const QString sql
            = QStringLiteral("SELECT %1, COUNT(*), MIN(%2) FROM %3 D WHERE %4 = %5 OR %4 IS NULL "
                             "GROUP BY %1")
                  .arg(n.col("D", "WarehouseID"), n.col("D", dateField), n.table(table),
                      n.col("D", "Posted"), db.dialect().booleanLiteral(false));
        FigureSql::forEachRow(db, sql, {}, [&](db::Rows& q) {
            Waiting& w = locations.at(FigureSql::intAt(q, 0)).*kind;
            w.count = FigureSql::intAt(q, 1);
            w.oldest = FigureSql::dateAt(db, q, 2);
        });
    }

    /** The value that the movements of each period from `from` on put into stock, at today's
     *  unit costs, by period (year × 100 + period). */
    QHash<int, double> movementValues(db::Database& db, const FiscalPeriod& from)
    {
        const Names n(db.dialect());
        // Sales and usage take stock out, so their quantity is negated: a usage of 5 counts as -5.
        // Other types count with the sign they are stored with.
        const QString effect
            = QStringLiteral("CASE WHEN COALESCE(%1, 0) IN (%2, %3) THEN -COALESCE(%4, 0) "
                             "ELSE COALESCE(%4, 0) END")
                  .arg(n.col("H", "TransType"))
                  .arg(TransType::Sale)
                  .arg(TransType::Usage)
                  .arg(n.col("H", "Quantity"));
        // Anything but standard costing is valued at the weighted average, including an item whose
        // type is missing. A movement whose item is gone finds no cost at all and adds 0.
        const QString cost
            = QStringLiteral("CASE WHEN %1 = %2 THEN COALESCE(%3, 0) ELSE COALESCE(%4, 0) END")
                  .arg(n.col("T", "CostingMethod"))
                  .arg(CostingMethod::Standard)
                  .arg(n.col("I", "StandardCost"), n.col("I", "WgtAvgCost"));
        // Year and period are compared as a pair: from period 11 of 2024, period 1 of 2025 is
        // included although 1 is less than 11. The year is therefore bound twice.
        const QString sql
            = QStringLiteral("SELECT %1, %2, SUM((%3) * (%4)) FROM %5 H ")
                  .arg(n.col("H", "GLYear"), n.col("H", "GLPeriod"), effect, cost,
                      n.table("IHist"))
            + QStringLiteral("LEFT JOIN %1 I ON %2 = %3 LEFT JOIN %4 T ON %5 = %6 ")
                  .arg(n.table("Item"), n.col("I", "ItemID"), n.col("H", "ItemID"),
                      n.table("ItemType"), n.col("T", "ItemTypeID"), n.col("I", "ItemTypeID"))
            + QStringLiteral("WHERE %1 >= ? AND (%1 > ? OR %2 >= ?) GROUP BY %1, %2")
                  .arg(n.col("H", "GLYear"), n.col("H", "GLPeriod"));
        QHash<int, double> values;
        FigureSql::forEachRow(db, sql, { from.year, from.year, from.period }, [&](db::Rows& q) {
            // Period 3 of 2024 becomes 202403, which sorts in time order; compute compares it with
            // FiscalPeriod::value(), so the two must number periods alike.
            values.insert(FigureSql::intAt(q, 0) * 100 + FigureSql::intAt(q, 1),
                FigureSql::floatAt(q, 2));
        });
        return values;
    }

} // namespace

Figures compute(db::Database& db, const QDate& today)
{
    db.connect();
    Figures f;
    f.currentPeriod = DefaultFiscalPeriod(DocumentRules::companySettings(db), today);

    Locations locations;
    {
        const Names n(db.dialect());
        FigureSql::forEachRow(db,
            QStringLiteral("SELECT %1, %2 FROM %3 W")
                .arg(n.col("W", "WarehouseID"), n.col("W", "WarehouseName"), n.table("Warehse")),
            {}, [&](db::Rows& q) {
                Location& l = locations.at(FigureSql::intAt(q, 0));
                l.name = FigureSql::textAt(q, 1);
            });
    }
    readWaiting(db, locations, "IReceipt", "ReceiptDate", &Location::receipts);
    readWaiting(db, locations, "IAdjust", "AdjDate", &Location::adjustments);
    readWaiting(db, locations, "IUsage", "InventoryDate", &Location::usage);
    for (const Reorder::LowCount& c : Reorder::lowCounts(db))
        locations.at(c.warehouseID).lowItems = c.items;
    const Valuation::ValueGroups groups = Valuation::computeGroups(db, ReportSelection());
    for (const Valuation::GroupValue& g : groups.byLocation) {
        // A zero value does not bring in a location nothing else has mentioned, while any other
        // value does, so the total stays the sum of the rows.
        if (!locations.index.contains(g.id) && g.valueCents == 0)
            continue;
        locations.at(g.id).valueCents = g.valueCents;
        f.valueCents += g.valueCents;
    }

    f.locations = std::move(locations.rows);
    std::sort(f.locations.begin(), f.locations.end(), [](const Location& a, const Location& b) {
        if (const int c = FigureSql::compareText(a.name, b.name))
            return c < 0;
        return a.warehouseID < b.warehouseID;
    });

    // The value at the end of a period: today's, less what every later period put in.
    const FiscalPeriod first = Perpetual::shiftedPeriod(f.currentPeriod, -(ValuePeriods - 1));
    // The oldest period shown lies eleven before the current one. Its own movements are part of
    // its closing value, so history is read from the period after it.
    const QHash<int, double> moved
        = movementValues(db, Perpetual::shiftedPeriod(first, 1));
    for (int k = 0; k < ValuePeriods; ++k) {
        const FiscalPeriod p = Perpetual::shiftedPeriod(first, k);
        // With 1000.00 today and later periods that moved +200.00 and -50.00, `later` is 150.00
        // and the period closed at 850.00. Movements dated past the current period are taken off
        // too, so its value can differ from today's.
        double later = 0;
        for (auto i = moved.constBegin(); i != moved.constEnd(); ++i)
            if (i.key() > p.value())
                later += i.value();
        f.valueByPeriod.push_back({ p, f.valueCents - qint64(std::llround(later * 100.0)) });
    }
    return f;
}

} // namespace pantrio::TodayFigures
