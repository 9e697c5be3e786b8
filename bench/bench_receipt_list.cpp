// The receipt list's first page: the list screen made and shown (its cursor in PeriodDateDESC
// order, the period and posted columns worked out, vendor and location names looked up) and
// the twelve rows it shows read through its grid, at 1k and 100k receipts, against the bare
// SELECT ... ORDER BY ... LIMIT with the two joins that shows the same page. The list should
// stay as flat as the bare query from 1k to 100k.
//
//   build/bench/bench_receipt_list           (SQLite)
//   PANTRIO_BENCH_BACKEND=postgres ...       (a server as scripts/pg-cluster.sh starts one)

#include "bench/BenchSupport.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "platform/db/Dialect.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Bounds both grid reads and the LIMIT of the bare query, so every way fetches the same number of
// rows.
constexpr int ShownRows = 12;

// Creates the tables and derives each row from a counter x, so both sizes hold the same mix of
// values. Receipt 1234, for example, gets number 2234, period 11 of 2004, PO70, vendor 35,
// location 15, and is not posted because 1234 % 3 is 1.
void fill(db::Database& db, int receipts)
{
    for (const db::TableDef* def : pantrio::Tables::all())
        def->create(db);
    // PostgreSQL adds whole days to a date directly, while SQLite needs a modifier string passed
    // to date(). The result is pasted into the receipt INSERT as an SQL expression, not bound as a
    // value.
    const QString date = bench::onPostgres()
        ? QStringLiteral("DATE '2000-01-01' + (x % 3650)")
        : QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')");
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO \"Vendor\" (\"VendorID\", \"VendorNo\", \"VendorName\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
        "SELECT x, 'V' || x, 'Vendor ' || x FROM c"));
    db.exec(QStringLiteral(
        "INSERT INTO \"Warehse\" (\"WarehouseID\", \"WarehouseName\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20) "
        "SELECT x, 'Location ' || x FROM c"));
    // Vendor and location numbers wrap at 200 and 20, the row counts inserted above, so both joins
    // find a match for every receipt. The space after each modulo sign matters: without it
    // QString::arg would take the sign and its number for a place marker.
    db.exec(QStringLiteral(
        "INSERT INTO \"IReceipt\" (\"ReceiptID\", \"ReceiptNo\", \"GLYear\", "
        "\"GLPeriod\", \"ReceiptDate\", \"PurchaseOrderNo\", \"VendorID\", "
        "\"WarehouseID\", \"Posted\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x, CAST(1000 + x AS VARCHAR(10)), 2000 + (x % 10), 1 + (x % 12), %2, "
        "'PO' || (x % 97), 1 + (x % 200), 1 + (x % 20), %3 FROM c")
                .arg(receipts)
                .arg(date,
                    bench::onPostgres() ? QStringLiteral("(x % 3 = 0)")
                                        : QStringLiteral("(x % 3 = 0)")));
    txn.commit();
    // PostgreSQL refuses VACUUM inside a transaction, so this has to follow the commit. It also
    // gives the planner statistics for the rows just loaded.
    if (bench::onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    return bench::inEventLoop([&] {
        const int runs = 15;
        std::printf("bench_receipt_list: the receipt list made, shown and its first %d rows read "
                    "(median of %d runs, %s)\n",
            ShownRows, runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
        double firstList = 0;
        double firstReread = 0;
        double firstBare = 0;
        // The small size has to come first, because its timings are the base for the growth
        // factors printed after the large one.
        for (int receipts : { 1000, 100000 }) {
            // Each size gets its own database. It is declared before the owner, the lookups and
            // the forms that use it, so it is destroyed after them.
            bench::FreshDatabase f;
            fill(*f.db, receipts);
            ui::Application owner;
            TdmLookUpsInv lookups(*f.db);
            QString checksum;
            // Every run builds, shows, reads and deletes a new form, so the cost of tearing it
            // down is part of this figure.
            const double list = bench::medianMicros(runs, [&] {
                auto* l = new TfrmInvReceipts(*f.db, lookups, &owner);
                l->bringUp();
                const QAbstractItemModel* model = l->grid()->model();
                // Asking for each cell's text makes the model produce the values a user would see.
                // The row count check covers a list shorter than twelve rows.
                for (int r = 0; r < ShownRows && r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c)
                        checksum = model->index(r, c).data().toString();
                delete l;
            });
            // The list kept open, read again (F5, the main window's action) and its page read.
            auto* kept = new TfrmInvReceipts(*f.db, lookups, &owner);
            // Opening the kept form happens outside the timer, so the next figure covers only the
            // refresh, the move to the first row and the cell reads.
            kept->bringUp();
            const double reread = bench::medianMicros(runs, [&] {
                kept->mnuRefreshClick();
                kept->table().first();
                const QAbstractItemModel* model = kept->grid()->model();
                for (int r = 0; r < ShownRows && r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c)
                        checksum = model->index(r, c).data().toString();
            });
            delete kept;
            const db::Dialect& d = f.db->dialect();
            QStringList order;
            // The R. prefix ties each sort key to the receipt table, since two more tables are
            // joined in.
            for (const char* c : { "GLYear", "GLPeriod", "ReceiptDate", "ReceiptNo" })
                order << d.orderTerm(
                    QStringLiteral("R.") + d.quoteIdentifier(QLatin1String(c)), true);
            // Left joins keep a receipt in the page even when its vendor or location has no row.
            const QString sql = QStringLiteral(
                "SELECT R.*, V.\"VendorName\", W.\"WarehouseName\" FROM \"IReceipt\" R "
                "LEFT JOIN \"Vendor\" V ON V.\"VendorID\" = R.\"VendorID\" "
                "LEFT JOIN \"Warehse\" W ON W.\"WarehouseID\" = R.\"WarehouseID\" ORDER BY %1 "
                "LIMIT %2")
                                    .arg(order.join(QStringLiteral(", ")))
                                    .arg(ShownRows);
            const double bare = bench::medianMicros(runs, [&] {
                QSqlQuery q(f.db->sql());
                // Rows are read once from start to end, so the driver need not keep earlier ones
                // for scrolling back.
                q.setForwardOnly(true);
                q.exec(sql);
                while (q.next())
                    for (int c = 0; c < 11; ++c)
                        checksum = q.value(c).toString();
            });
            if (receipts == 1000) {
                firstList = list;
                firstReread = reread;
                firstBare = bare;
            }
            std::printf(
                "  receipts=%7d  made and shown=%9.1f us  read again=%8.1f us  bare SQL=%8.1f us"
                "  ratios to bare: %6.2f and %5.2f  (last cell %s)\n",
                receipts, list, reread, bare, list / bare, reread / bare, qPrintable(checksum));
            // Growth is the large timing over the small one: 2000 us at 1k and 2400 us at 100k
            // print as x1.20.
            if (receipts == 100000)
                std::printf(
                    "  from 1k to 100k: made and shown x%.2f, read again x%.2f, bare SQL x%.2f\n",
                    list / firstList, reread / firstReread, bare / firstBare);
        }
        return 0;
    });
}
