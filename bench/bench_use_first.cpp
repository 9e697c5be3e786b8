// The use-first list (LotBook::useFirst: what is left of each posted receipt line, the lots due
// within three days or past, with their names) over 10,000 items at 3 locations, 120,000 dated
// receipt lines and a history of 1,000,000 rows, against one bare SQL query of the same lots:
// the dated posted receipt lines due by then, with their receipts, read to the end.
//
//   bench_use_first [--items N] [--lines N] [--history N] [--runs N]
#include "bench/BenchSupport.h"
#include "pantrio/data/LotTables.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/LotBook.h"
#include "platform/db/Backend.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int Locations = 3;
// Also the highest Seq in a receipt, on which the spread of the best-before dates in fill()
// depends.
constexpr int LinesPerReceipt = 20;
// Four days after the newest receipt, since fill() spreads the receipts over 350 days from
// 2024-01-01, up to 16 December.
const QDate Today(2024, 12, 20);

/** Runs a statement with "DAYS(date, n)" written in the backend's way. */
void execWithDates(db::Database& db, QString sql)
{
    // The date may hold no comma and the day count no closing parenthesis, or the match ends too
    // early. On SQLite, DAYS(R."ReceiptDate", 7) becomes date(R."ReceiptDate", '+' || (7) || '
    // days'); the plus sign is fixed there, so the count must not be negative.
    static const QRegularExpression days(QStringLiteral("DAYS\\(([^,]+), ([^)]+)\\)"));
    sql.replace(days,
        bench::onPostgres() ? QStringLiteral("(\\1 + (\\2))")
                            : QStringLiteral("date(\\1, '+' || (\\2) || ' days')"));
    db.exec(sql);
}

// Makes the rows in order of dependence: the lots read the receipt lines and receipt dates already
// inserted, and the balances are taken from the same two tables.
void fill(db::Database& db, int items, int lines, int history)
{
    const QString yes = db.dialect().booleanLiteral(true);
    const QString start = bench::onPostgres() ? QStringLiteral("DATE '2024-01-01'")
                                              : QStringLiteral("'2024-01-01'");
    // Rounds up, so that a last, partly filled receipt still has its header: 120,000 lines give
    // 6,000 receipts, and 30 lines would give 2. The receipt dates rise with the id, from the
    // first day of the year to day offset 350.
    const int receipts = (lines + LinesPerReceipt - 1) / LinesPerReceipt;
    // Kept as a template, because arg() returns a new string and leaves this one unchanged for the
    // next count.
    const QString series = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ");
    db::Transaction txn(db);
    db.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", "
                           "\"ItemTypeID\") ")
        + series.arg(items) + QStringLiteral("SELECT x, 'N' || x, 'Item ' || x, 1 FROM c"));
    for (int w = 1; w <= Locations; ++w)
        db.exec(QStringLiteral("INSERT INTO \"Warehse\" (\"WarehouseID\", \"WarehouseName\") "
                               "VALUES (?, ?)"),
            { w, QStringLiteral("Location %1").arg(w) });
    for (int v = 1; v <= 5; ++v)
        db.exec(QStringLiteral("INSERT INTO \"Vendor\" (\"VendorID\", \"VendorNo\", "
                               "\"VendorName\") VALUES (?, ?, ?)"),
            { v, QString::number(v), QStringLiteral("Vendor %1").arg(v) });
    // Receipts spread over the year, each to one location; lines of every item in turn.
    execWithDates(db,
        QStringLiteral("INSERT INTO \"IReceipt\" (\"ReceiptID\", \"ReceiptNo\", \"GLYear\", "
                       "\"GLPeriod\", \"ReceiptDate\", \"VendorID\", \"WarehouseID\", \"Posted\") ")
            + series.arg(receipts)
            + QStringLiteral("SELECT x, CAST(1000 + x AS VARCHAR(10)), 2024, 1 + x %% 12, "
                             "DAYS(%1, x * 350 / %2), 1 + x %% 5, 1 + x %% %3, %4 FROM c")
                  .arg(start)
                  .arg(receipts)
                  .arg(Locations)
                  .arg(yes)
                  .replace(QLatin1String("%%"), QLatin1String("%")));
    db.exec(QStringLiteral("INSERT INTO \"IRecDet\" (\"ReceiptID\", \"Seq\", \"ItemID\", "
                           "\"QtyReceived\", \"UnitCost\") ")
        + series.arg(lines)
        + QStringLiteral("SELECT 1 + (x - 1) / %1, 1 + (x - 1) %% %1, 1 + (x * 7) %% %2, 10, 1.5 "
                         "FROM c")
              .arg(LinesPerReceipt)
              .arg(items)
              .replace(QLatin1String("%%"), QLatin1String("%")));
    // With Seq from 1 to 20 the lots last 8 to 27 days from receipt. The newest receipt, of 16
    // December, therefore has its first lot due on the 24th.
    execWithDates(db,
        QStringLiteral("INSERT INTO \"PantrioLot\" (\"ReceiptID\", \"Seq\", \"BestBefore\") "
                       "SELECT D.\"ReceiptID\", D.\"Seq\", DAYS(R.\"ReceiptDate\", 7 + D.\"Seq\" "
                       "%% 24) FROM \"IRecDet\" D JOIN \"IReceipt\" R ON (R.\"ReceiptID\" = "
                       "D.\"ReceiptID\")")
            .replace(QLatin1String("%%"), QLatin1String("%")));
    // On hand: a little more than the newest delivery, so each walk takes two lines.
    db.exec(QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\", "
                           "\"QtyOnHand\") SELECT DISTINCT D.\"ItemID\", R.\"WarehouseID\", 12 "
                           "FROM \"IRecDet\" D JOIN \"IReceipt\" R ON (R.\"ReceiptID\" = "
                           "D.\"ReceiptID\")"));
    // These rows give the history its size. They do not add up to the balances, which are set to a
    // fixed 12 above, and the bare query in main() does not read them.
    execWithDates(db,
        QStringLiteral("INSERT INTO \"IHist\" (\"ItemID\", \"WarehouseID\", \"GLYear\", "
                       "\"GLPeriod\", \"TransType\", \"TransDate\", \"Quantity\", \"UnitCost\", "
                       "\"TransDescription\") ")
            + series.arg(history)
            + QStringLiteral("SELECT 1 + x %% %1, 1 + x %% %2, 2024, 1 + x %% 12, 5, "
                             "DAYS(%3, x %% 350), 1, 1.5, 'Usage ' || x FROM c")
                  .arg(items)
                  .arg(Locations)
                  .arg(start)
                  .replace(QLatin1String("%%"), QLatin1String("%")));
    txn.commit();
    // Has to wait for the commit, as PostgreSQL does not allow VACUUM in a transaction.
    if (bench::onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const int items = args.intValue(QStringLiteral("--items"), 10000);
    const int lines = args.intValue(QStringLiteral("--lines"), 120000);
    const int history = args.intValue(QStringLiteral("--history"), 1000000);
    const int runs = args.intValue(QStringLiteral("--runs"), 5);
    std::printf("bench_use_first: %d items x %d locations, %d dated receipt lines, %d history "
                "rows (median of %d runs, %s)\n",
        items, Locations, lines, history, runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
    bench::FreshDatabase f;
    db::Database& db = *f.db;
    namespace T = pantrio::Tables;
    // Just the tables this benchmark needs. fill() puts nothing into ItemType or the two shelf
    // life tables, so the best-before dates come from PantrioLot alone.
    for (const db::TableDef* def : { &T::Item(), &T::ItemType(), &T::Warehse(), &T::Vendor(),
             &T::IReceipt(), &T::IRecDet(), &T::IBalance(), &T::IHist(), &T::PantrioLot(),
             &T::PantrioItemShelfLife(), &T::PantrioItemTypeShelfLife() })
        def->create(db);
    fill(db, items, lines, history);

    // Last day that still counts as due. The bare query compares with <=, and it has to use the
    // same DefaultDays as the useFirst() call for the two times to be comparable.
    const QDate upTo = Today.addDays(pantrio::LotBook::DefaultDays);
    const db::Backend& backend = db.backend();
    // The %1 takes an optional location condition. It stands after the other two conditions, so
    // the parameters keep the positions 0 for posted, 1 for the date and 2 for the location.
    const QString bareSql = QStringLiteral(
        "SELECT L.\"ReceiptID\", L.\"Seq\", L.\"BestBefore\", D.\"ItemID\", D.\"QtyReceived\", "
        "R.\"ReceiptNo\", R.\"ReceiptDate\", R.\"WarehouseID\", R.\"VendorID\" FROM "
        "\"PantrioLot\" L JOIN \"IRecDet\" D ON (D.\"ReceiptID\" = L.\"ReceiptID\" AND D.\"Seq\" "
        "= L.\"Seq\") JOIN \"IReceipt\" R ON (R.\"ReceiptID\" = L.\"ReceiptID\") WHERE "
        "R.\"Posted\" = ? AND L.\"BestBefore\" <= ?%1 ORDER BY L.\"BestBefore\"");

    // Location 0 stands for all locations, and 1 is a real one.
    for (const int location : { 0, 1 }) {
        int listed = 0;
        int bareRows = 0;
        QSqlQuery bare(db.sql());
        // Set before the statement is prepared, so that the driver need not keep rows for moving
        // backwards.
        bare.setForwardOnly(true);
        bare.prepare(
            bareSql.arg(location == 0 ? QString() : QStringLiteral(" AND R.\"WarehouseID\" = ?")));
        bench::Profile profile;
        // A new LotBook is made for each run, so its construction is part of the time and no
        // object is carried over from one run to the next.
        const double routine = bench::medianMicros(runs, [&] {
            listed = int(pantrio::LotBook(db)
                             .useFirst(location, Today, pantrio::LotBook::DefaultDays)
                             .size());
        });
        const double sql = bench::medianMicros(runs, [&] {
            // Releases the previous result, so the statement prepared once can be bound and
            // executed again.
            bare.finish();
            bare.bindValue(0, backend.toParameter(true));
            bare.bindValue(1, backend.toParameter(upTo));
            // The third placeholder exists only when the location condition was added, so it is
            // bound under the same test.
            if (location != 0)
                bare.bindValue(2, location);
            if (!bare.exec())
                qFatal("%s", qPrintable(bare.lastError().text()));
            bareRows = 0;
            // Fetches all nine selected columns of each row, so that the bare side also pays for
            // reading its values. It counts every due line, including those whose goods are used
            // up, so this number can be higher than that of the list.
            while (bare.next()) {
                for (int c = 0; c < 9; ++c)
                    bare.value(c);
                ++bareRows;
            }
        });
        // Both times are in microseconds and are divided down to milliseconds. The limit is
        // printed for the reader; nothing here acts on it.
        std::printf("  %-14s use-first list %9.1f ms (%d lots left due)   bare SQL %9.1f ms (%d "
                    "lots due)   ratio %.2f (limit 2.00)\n",
            location == 0 ? "all locations" : "one location", routine / 1000.0, listed,
            sql / 1000.0, bareRows, routine / sql);
    }
    return 0;
}
