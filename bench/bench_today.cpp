// The Today window on 10,000 stocked items at 3 locations with a 1,000,000-row history of ten
// years: made, its figures read (documents waiting, low items, today's value, the value at the
// end of each of the last twelve periods) and shown, against the bare SQL of the same figures
// (one statement for each, read without the program's rules). The window is to open in under
// half a second; the figure printed is the median of the runs.
#include "bench/BenchSupport.h"
#include "pantrio/data/Tables.h"
#include "pantrio/stock/Reorder.h"
#include "pantrio/transactions/TodayForm.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Together with Locations this gives 30,000 item and location pairs, each with one balance and one
// reorder level. The history reaches all of them, since 10,000 and 3 share no factor: about 33
// rows per pair.
constexpr int Items = 10000;
constexpr int Locations = 3;
constexpr int HistoryRows = 1000000;
constexpr int Documents = 200; // unposted of each kind, 5 lines each
// The date is fixed so that every run sees the same data. It has to stay in step with fill(),
// whose history ends in December 2009 and whose waiting documents are dated from the 1st to the
// 14th of that month.
const QDate Today(2009, 12, 15);

// Quotes a table or column name in the way of the connected database, so that one INSERT template
// serves both backends.
QString n(db::Database& db, const char* name)
{
    return db.dialect().quoteIdentifier(QLatin1String(name));
}

// Opening of an INSERT ... SELECT that yields the numbers 1 to count as column x of c; the caller
// appends a SELECT that reads from c. The first row is not tested against the limit, so a count of
// 0 would still give one row.
QString series(int count)
{
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                          "x < %1) ")
        .arg(count);
}

// Fills the tables by set-based inserts where the volume is large and by bound rows where it is
// small. All of it is arithmetic on x or on loop counters, with no random numbers, so the data is
// the same each time.
void fill(db::Database& db)
{
    const bool pg = bench::onPostgres();
    // The offset runs from 0 to 3649 days, so the dates go from 2000-01-01 to 2009-12-28. SQLite
    // needs the offset as a text modifier, where PostgreSQL adds the integer to the date.
    const QString date = pg ? QStringLiteral("DATE '2000-01-01' + (x % 3650)")
                            : QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')");
    // Still a template here: the %1 is the day of the month, filled in for each document further
    // down.
    const QString today = pg ? QStringLiteral("DATE '2009-12-%1'") : QStringLiteral("'2009-12-%1'");
    const QString t = pg ? QStringLiteral("TRUE") : QStringLiteral("1");
    const QString f = pg ? QStringLiteral("FALSE") : QStringLiteral("0");
    db::Transaction txn(db);
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, 'Food', %6, 1)")
                .arg(n(db, "ItemType"), n(db, "ItemTypeID"), n(db, "TypeName"), n(db, "Inventory"),
                    n(db, "CostingMethod"), t));
    // Sets the fiscal year 2009 and default period 12, the same period the waiting documents below
    // are entered in.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, 2009, 2009, 12)")
                .arg(n(db, "Company"), n(db, "CompanyNo"), n(db, "FiscalYear"),
                    n(db, "DefaultPeriodYYYY"), n(db, "DefaultPeriodPP")));
    for (int w = 1; w <= Locations; ++w)
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                    .arg(n(db, "Warehse"), n(db, "WarehouseID"), n(db, "WarehouseName")),
            { w, QStringLiteral("Location %1").arg(w) });
    for (int v = 1; v <= 5; ++v)
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(n(db, "Vendor"), n(db, "VendorID"), n(db, "VendorNo"), n(db, "VendorName")),
            { v, QStringLiteral("V%1").arg(v), QStringLiteral("Vendor %1").arg(v) });
    // The last arg() belongs to the SELECT text alone, because a member call binds tighter than +.
    // So its %1 is the Suspended value and has nothing to do with the %1 of the INSERT head. Costs
    // run from 1.25 to 7.25.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) ")
                .arg(n(db, "Item"), n(db, "ItemID"), n(db, "ItemNo"), n(db, "ItemDescription"),
                    n(db, "ItemTypeID"), n(db, "WgtAvgCost"), n(db, "Suspended"))
        + series(Items)
        + QStringLiteral("SELECT x, 'N' || x, 'Item ' || x, 1, 1.25 + (x % 7), %1 FROM c").arg(f));
    // The vendor is 1 + x % 5, which stays within the five vendors inserted above, and the order
    // multiple runs from 1 to 4.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) ")
                .arg(n(db, "PantrioItemOrder"), n(db, "ItemID"), n(db, "VendorID"),
                    n(db, "OrderMultiple"))
        + series(Items) + QStringLiteral("SELECT x, 1 + x % 5, 1 + x % 4 FROM c"));
    for (int w = 1; w <= Locations; ++w) {
        // On hand runs from 5 to 44, against a reorder point of 10. At location 1, item 1 gets 5 +
        // 8 % 40 = 13 and is above it, while item 40 gets 5 + 281 % 40 = 6 and is low.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) ")
                    .arg(n(db, "IBalance"), n(db, "ItemID"), n(db, "WarehouseID"),
                        n(db, "QtyOnHand"))
            + series(Items) + QStringLiteral("SELECT x, %1, 5 + (x * 7 + %1) % 40 FROM c").arg(w));
        // About one in eight is low.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) ")
                    .arg(n(db, "PantrioStockLevel"), n(db, "ItemID"), n(db, "WarehouseID"),
                        n(db, "ReorderPoint"), n(db, "ParLevel"))
            + series(Items) + QStringLiteral("SELECT x, %1, 10, 40 FROM c").arg(w));
    }
    // Year and period come from the same offset as the date, by integer division over years of 365
    // days. An offset of 400 gives year 2000 + 1 and period 1 + 35 / 31 = 2; the largest day in a
    // year, 364, gives period 12, so no period 13 arises. The first arg() call fills eight places
    // and the second the ninth.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) ")
                .arg(n(db, "IHist"), n(db, "ItemID"), n(db, "WarehouseID"), n(db, "GLYear"),
                    n(db, "GLPeriod"), n(db, "TransType"), n(db, "TransDate"), n(db, "Quantity"))
            .arg(n(db, "UnitCost"))
        + series(HistoryRows)
        + QStringLiteral("SELECT 1 + x % %1, 1 + x % %2, 2000 + (x % 3650) / 365, "
                         "1 + ((x % 3650) % 365) / 31, 3 + 2 * (x % 2), %3, 1 + x % 5, 1.25 FROM c")
              .arg(Items)
              .arg(Locations)
              .arg(date));
    // Unposted documents at each location.
    for (int d = 1; d <= Documents; ++d) {
        // Goes round the locations: document 1 goes to location 2, document 2 to location 3,
        // document 3 to location 1.
        const int w = 1 + d % Locations;
        // Days 01 to 14, padded to two digits because SQLite holds the date as text and compares
        // it as such. Each waiting document is therefore dated before Today.
        const QString day = today.arg(1 + d % 14, 2, 10, QLatin1Char('0'));
        // The first arg() call fills %1 to %9 with names and the second takes the two that are
        // left, the date and the Posted flag. Both are SQL literals, so only the id, the number
        // and the location are bound.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, "
                               "2009, 12, %10, 1, ?, %11)")
                    .arg(n(db, "IReceipt"), n(db, "ReceiptID"), n(db, "ReceiptNo"), n(db, "GLYear"),
                        n(db, "GLPeriod"), n(db, "ReceiptDate"), n(db, "VendorID"),
                        n(db, "WarehouseID"), n(db, "Posted"))
                    .arg(day, f),
            { d, QString::number(1000 + d), w });
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, "
                               "%9, 2009, 12, %10)")
                    .arg(n(db, "IUsage"), n(db, "UsageID"), n(db, "UsageNo"), n(db, "WarehouseID"),
                        n(db, "InventoryDate"), n(db, "GLYear"), n(db, "GLPeriod"), n(db, "Posted"))
                    .arg(day, f),
            { d, QString::number(5000 + d), w });
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, %8, 2009, 12, %9)")
                    .arg(n(db, "IAdjust"), n(db, "AdjustmentID"), n(db, "WarehouseID"),
                        n(db, "AdjDate"), n(db, "GLYear"), n(db, "GLPeriod"), n(db, "Posted"))
                    .arg(day, f),
            { d, w });
        for (int s = 1; s <= 5; ++s) {
            // Steps of 11 give five different items within a document; document 1 starts with 1 +
            // 48 = 49. The receipt and the usage of the same d share items and location, so each
            // such pair changes the expected stock by 3 - 2 = +1. Adjustments get a header only.
            const int item = 1 + (d * 37 + s * 11) % Items;
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, 3, 1.5)")
                        .arg(n(db, "IRecDet"), n(db, "ReceiptID"), n(db, "Seq"), n(db, "ItemID"),
                            n(db, "QtyReceived"), n(db, "UnitCost")),
                { d, s, item });
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, 2)")
                        .arg(n(db, "IUsageDet"), n(db, "UsageID"), n(db, "Seq"), n(db, "ItemID"),
                            n(db, "Quantity")),
                { d, s, item });
        }
    }
    txn.commit();
    // PostgreSQL refuses VACUUM inside a transaction, so this has to follow the commit. It also
    // gives the planner statistics on the new rows before anything is timed.
    if (pg)
        db.exec(QStringLiteral("VACUUM ANALYZE"));
}

/** The bare SQL of the same figures: the waiting documents, the levels with their balances and
 *  unposted quantities, today's value per location, and the history by period of the last
 *  twelve periods. Returns a checksum. */
double bareFigures(db::Database& db)
{
    const QString f = bench::onPostgres() ? QStringLiteral("FALSE") : QStringLiteral("0");
    // In the fourth statement the waiting usage and receipt lines are summed per item and location
    // before they are joined. Joined line by line, an item with several of both would be counted
    // more than once. A missing balance or sum counts as 0: 13 on hand, less 2, plus 3 is 14,
    // which is above 10 and not low.
    QStringList statements;
    statements << QStringLiteral("SELECT \"WarehouseID\", COUNT(*), MIN(\"ReceiptDate\") FROM "
                                 "\"IReceipt\" WHERE \"Posted\" = %1 GROUP BY \"WarehouseID\"")
                      .arg(f)
               << QStringLiteral("SELECT \"WarehouseID\", COUNT(*), MIN(\"AdjDate\") FROM "
                                 "\"IAdjust\" WHERE \"Posted\" = %1 GROUP BY \"WarehouseID\"")
                      .arg(f)
               << QStringLiteral("SELECT \"WarehouseID\", COUNT(*), MIN(\"InventoryDate\") FROM "
                                 "\"IUsage\" WHERE \"Posted\" = %1 GROUP BY \"WarehouseID\"")
                      .arg(f)
               << QStringLiteral(
                      "SELECT S.\"WarehouseID\", COUNT(*) FROM \"PantrioStockLevel\" S JOIN \"Item\" I "
                      "ON I.\"ItemID\" = S.\"ItemID\" LEFT JOIN \"IBalance\" B ON B.\"ItemID\" = "
                      "S.\"ItemID\" AND B.\"WarehouseID\" = S.\"WarehouseID\" LEFT JOIN (SELECT "
                      "L.\"ItemID\", H.\"WarehouseID\", SUM(L.\"Quantity\") AS Q FROM \"IUsageDet\" L "
                      "JOIN \"IUsage\" H ON H.\"UsageID\" = L.\"UsageID\" WHERE H.\"Posted\" = %1 "
                      "GROUP BY L.\"ItemID\", H.\"WarehouseID\") U ON U.\"ItemID\" = S.\"ItemID\" AND "
                      "U.\"WarehouseID\" = S.\"WarehouseID\" LEFT JOIN (SELECT L.\"ItemID\", "
                      "H.\"WarehouseID\", SUM(L.\"QtyReceived\") AS Q FROM \"IRecDet\" L JOIN "
                      "\"IReceipt\" H ON H.\"ReceiptID\" = L.\"ReceiptID\" WHERE H.\"Posted\" = %1 "
                      "GROUP BY L.\"ItemID\", H.\"WarehouseID\") R ON R.\"ItemID\" = S.\"ItemID\" AND "
                      "R.\"WarehouseID\" = S.\"WarehouseID\" WHERE COALESCE(B.\"QtyOnHand\", 0) - "
                      "COALESCE(U.Q, 0) + COALESCE(R.Q, 0) <= S.\"ReorderPoint\" GROUP BY "
                      "S.\"WarehouseID\"")
                      .arg(f)
               << QStringLiteral("SELECT B.\"WarehouseID\", SUM(B.\"QtyOnHand\" * I.\"WgtAvgCost\") "
                                 "FROM \"IBalance\" B JOIN \"Item\" I ON I.\"ItemID\" = B.\"ItemID\" "
                                 "GROUP BY B.\"WarehouseID\"")
               << QStringLiteral("SELECT H.\"GLYear\", H.\"GLPeriod\", SUM(H.\"Quantity\" * "
                                 "I.\"WgtAvgCost\") FROM \"IHist\" H JOIN \"Item\" I ON I.\"ItemID\" "
                                 "= H.\"ItemID\" WHERE H.\"GLYear\" >= 2009 GROUP BY H.\"GLYear\", "
                                 "H.\"GLPeriod\"");
    double sum = 0;
    // Each result is read to its last row, so the time includes fetching and not only execution. A
    // statement that fails ends the program, as a time without it would mean nothing.
    for (const QString& s : statements) {
        QSqlQuery q(db.sql());
        if (!q.exec(s))
            qFatal("bare statement failed");
        while (q.next())
            sum += q.value(1).toDouble();
    }
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication is made, which picks its platform plugin then. With the
    // offscreen plugin the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const int runs = args.intValue(QStringLiteral("--runs"), 5);
    bench::FreshDatabase f;
    for (const db::TableDef* def : pantrio::Tables::all())
        def->create(*f.db);
    QElapsedTimer filling;
    filling.start();
    fill(*f.db);
    std::printf("bench_today (%s): %d items x %d locations, %d history rows (filled in %.1f s)\n",
        bench::onPostgres() ? "postgres" : "sqlite", Items, Locations, HistoryRows,
        filling.elapsed() / 1000.0);
    // Declared outside the timed code, so that it outlives each TodayForm that is given its
    // address.
    ui::Application owner;
    double checksum = 0;
    int low = 0;
    // Each run builds a new window and destroys it at the end of the lambda. Processing the events
    // after show() lets the pending layout and paint work fall within the measured time.
    const double open = bench::medianMicros(runs, [&] {
        TodayForm today(*f.db, false, &owner);
        today.setToday(Today);
        today.refresh();
        today.show();
        QApplication::processEvents();
        for (const auto& l : today.figures().locations)
            low += l.lowItems;
        checksum += double(today.figures().valueCents);
    });
    // The same figures with no window around them; the gap between this time and the one above is
    // the cost of the form itself.
    const double figures = bench::medianMicros(
        runs, [&] { checksum += double(pantrio::TodayFigures::compute(*f.db, Today).valueCents); });
    const double bare = bench::medianMicros(runs, [&] { checksum += bareFigures(*f.db); });
    // The low items were added up over the runs, so they are divided by runs again, which relies
    // on the lambda having been called exactly that many times. Going over the limit prints OVER
    // and leaves the exit code at 0.
    std::printf("  open Today %7.0f us (limit 500000 us: %s)  of which figures %7.0f us  bare SQL "
                "%7.0f us (x%4.1f)  low items %d  (checksum %.0f)\n",
        open, open < 500000 ? "under" : "OVER", figures, bare, open / bare, low / runs, checksum);
    return 0;
}
