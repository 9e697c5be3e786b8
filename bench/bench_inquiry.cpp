// The "Inventory History" screen over IHist at 10k, 100k and 1M rows, against the bare SQL that
// shows the same rows: opening on its first page (the screen made, shown and its first 30 rows
// with their names read as the grid shows them), jumping to the end (Ctrl+End: the last 30
// rows, counted there), and filtering to one item at one location (its first 30 rows). Also the
// most rows the screen's cursor held at once. The bare SQL joins the names the screen looks up;
// "end" and "filter" also open the screen, and their bare SQL also reads the first page.
// COUNT(*) is the bare count of the table, which the end needs (the first page shows an
// estimate). "A cursor's open and close" is a cursor over the table opened and closed without
// a screen: the screen's figure less that one is what the screen adds to the cursor's opening.
// On PostgreSQL the round trips of each are given too.
#include "bench/BenchSupport.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/inquiry/InvHistoryForm.h"
#include "platform/db/Dialect.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <optional>

namespace {

constexpr int PageRows = 30;
constexpr int Items = 500;

QString n(db::Database& db, const char* name)
{
    return db.dialect().quoteIdentifier(QLatin1String(name));
}

void fill(db::Database& db, int rows)
{
    const QString date = bench::onPostgres()
        ? QStringLiteral("DATE '2000-01-01' + (x % 3650)")
        : QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')");
    db::Transaction txn(db);
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) WITH RECURSIVE c(x) AS (SELECT 1 UNION "
                           "ALL SELECT x + 1 FROM c WHERE x < %5) SELECT x, 'N' || x, 'Item ' || x "
                           "FROM c")
                .arg(n(db, "Item"), n(db, "ItemID"), n(db, "ItemNo"), n(db, "ItemDescription"))
                .arg(Items));
    for (int w = 1; w <= 3; ++w)
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                    .arg(n(db, "Warehse"), n(db, "WarehouseID"), n(db, "WarehouseName")),
            { w, QStringLiteral("Location %1").arg(w) });
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) "
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                           "x < %11) SELECT x % %12 + 1, x % 3 + 1, 2000 + (x % 10), 1 + (x % 12), "
                           "1 + 2 * (x % 3), %13, x * 0.5, 1.25, 'Receipt: ' || x FROM c")
                .arg(n(db, "IHist"), n(db, "ItemID"), n(db, "WarehouseID"), n(db, "GLYear"),
                    n(db, "GLPeriod"), n(db, "TransType"), n(db, "TransDate"), n(db, "Quantity"),
                    n(db, "UnitCost"))
                .arg(n(db, "TransDescription"))
                .arg(rows)
                .arg(Items)
                .arg(date));
    txn.commit();
    if (bench::onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE"));
}

/** Reads the rows from `first` on as the grid shows them; returns a checksum. */
double readPage(TfrmInvHistory& screen, int first)
{
    const QAbstractItemModel* m = screen.grid()->model();
    double sum = 0;
    for (int r = first; r < first + PageRows && r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            sum += m->index(r, c).data().toString().size();
    return sum;
}

/** The bare SQL for the same rows: the history joined with the names, in the screen's order
 *  (descending; `ascending` for the end), optionally narrowed. */
double bareQuery(db::Database& db, bool ascending, const QString& where)
{
    const db::Dialect& d = db.dialect();
    QStringList order;
    for (const char* c : { "GLYear", "GLPeriod", "TransDate", "IHistID" })
        order << d.orderTerm(
            QStringLiteral("H.") + d.quoteIdentifier(QLatin1String(c)), !ascending);
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    q.exec(
        QStringLiteral("SELECT H.*, I.%1, I.%2, W.%3 FROM %4 H LEFT JOIN %5 I ON I.%6 = H.%6 "
                       "LEFT JOIN %7 W ON W.%8 = H.%8 %9 ORDER BY %10 LIMIT %11")
            .arg(n(db, "ItemNo"), n(db, "ItemDescription"), n(db, "WarehouseName"), n(db, "IHist"),
                n(db, "Item"), n(db, "ItemID"), n(db, "Warehse"), n(db, "WarehouseID"), where)
            .arg(order.join(QLatin1String(", ")))
            .arg(PageRows));
    double sum = 0;
    // The record once: on PostgreSQL Qt asks the server for its columns' tables each time.
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            sum += q.value(c).toString().size();
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::inEventLoop([&] {
        const int runs = 9;
        std::printf(
            "bench_inquiry: the Inventory History screen against bare SQL (median of %d runs, "
            "%s; %d rows a page)\n",
            runs, bench::onPostgres() ? "PostgreSQL" : "SQLite", PageRows);
        // The sizes may be given on the command line: bench_inquiry 1000000. With --profile only
        // the screen's opening is counted under callgrind (valgrind --tool=callgrind
        // --collect-atstart=no).
        QList<int> sizes;
        bool profileOpen = false;
        for (int i = 1; i < argc; ++i) {
            if (QByteArray(argv[i]) == "--profile")
                profileOpen = true;
            else if (const int rows = QByteArray(argv[i]).toInt(); rows > 0)
                sizes << rows;
        }
        if (sizes.isEmpty())
            sizes = { 10000, 100000, 1000000 };
        for (int rows : sizes) {
            bench::FreshDatabase f;
            for (const db::TableDef* def : pantrio::Tables::all())
                def->create(*f.db);
            fill(*f.db, rows);
            TdmLookUpsInv lookups(*f.db);
            ui::Application owner;
            const QString where = QStringLiteral("WHERE H.%1 = 7 AND H.%2 = 1")
                                      .arg(n(*f.db, "ItemID"), n(*f.db, "WarehouseID"));
            double checksum = 0;
            int held = 0;
            quint64 trips = 0;
            const auto measure = [&](const std::function<void(TfrmInvHistory&)>& then) {
                const quint64 tripsBefore = bench::roundTrips(*f.db);
                const double t = bench::medianMicros(runs, [&] {
                    TfrmInvHistory screen(*f.db, lookups, &owner);
                    screen.openUnfiltered();
                    checksum += readPage(screen, 0);
                    then(screen);
                    held = std::max(held, screen.table().peakCachedRowCount());
                });
                trips = (bench::roundTrips(*f.db) - tripsBefore) / runs;
                return t;
            };
            std::optional<bench::Profile> profile;
            if (profileOpen) {
                measure([](TfrmInvHistory&) {}); // the first screen's one-time work (fonts, styles)
                profile.emplace();
            }
            const double open = measure([](TfrmInvHistory&) {});
            profile.reset();
            const quint64 openTrips = trips;
            int endRows = 0;
            const double end = measure([&](TfrmInvHistory& s) {
                // Ctrl+End: the cursor goes to the last row, the grid counts the rows and shows
                // the last page.
                s.table().last();
                endRows = s.grid()->model()->rowCount();
                checksum += readPage(s, endRows - PageRows);
            });
            const quint64 endTrips = trips;
            const double filter = measure([&](TfrmInvHistory& s) {
                s.setFilterExpression(QStringLiteral("(ItemID = 7) AND (WarehouseID = 1)"));
                s.setFiltered(true);
                checksum += readPage(s, 0);
            });
            const quint64 filterTrips = trips;
            // Shown again: the program keeps a screen once made (View History opens the same
            // one each time), so every opening after the first is the kept screen closed and
            // opened again, its rows read afresh as it shows.
            double again = 0;
            quint64 againTrips = 0;
            {
                TfrmInvHistory kept(*f.db, lookups, &owner);
                kept.openUnfiltered();
                checksum += readPage(kept, 0);
                const quint64 tripsBefore = bench::roundTrips(*f.db);
                again = bench::medianMicros(runs, [&] {
                    kept.close();
                    kept.openUnfiltered();
                    checksum += readPage(kept, 0);
                });
                againTrips = (bench::roundTrips(*f.db) - tripsBefore) / runs;
            }
            const double bareOpen = bench::medianMicros(
                runs, [&] { checksum += bareQuery(*f.db, false, QString()); });
            const double bareEnd = bench::medianMicros(runs, [&] {
                checksum += bareQuery(*f.db, false, QString()) + bareQuery(*f.db, true, QString());
            });
            const double bareFilter = bench::medianMicros(runs, [&] {
                checksum += bareQuery(*f.db, false, QString()) + bareQuery(*f.db, false, where);
            });
            // A bare cursor's open and close on the same table in the same order, no rows read: the
            // part of "open" that belongs to the cursor's opening rather than to the screen.
            quint64 cursorTrips = bench::roundTrips(*f.db);
            const double cursorOpen = bench::medianMicros(runs, [&] {
                db::Table t(*f.db, QStringLiteral("IHist"));
                t.setReadOnly(true);
                t.setIndexName(QStringLiteral("PERIODDATEDESC"));
                t.open();
                t.close();
            });
            cursorTrips = (bench::roundTrips(*f.db) - cursorTrips) / runs;
            // The one figure that grows with the table: the row count the grid's scroll bar needs.
            const double count = bench::medianMicros(runs, [&] {
                QSqlQuery q(f.db->sql());
                q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n(*f.db, "IHist")));
                checksum += q.next() ? q.value(0).toDouble() : 0;
            });
            const bool endRight = endRows == rows;
            std::printf(
                "  rows=%7d  open %7.0f us (bare %5.0f, x%5.1f)  end %7.0f us (bare %5.0f, "
                "x%5.1f)  filter %7.0f us (bare %5.0f, x%5.1f)  of which COUNT(*) %6.0f us  "
                "rows held <= %d  (checksum %.0f)\n"
                "             a cursor's open and close alone %6.0f us; open less that x%5.1f%s\n"
                "             shown again (the kept screen) %6.0f us (bare %5.0f, x%5.1f)\n",
                rows, open, bareOpen, open / bareOpen, end, bareEnd, end / bareEnd, filter,
                bareFilter, filter / bareFilter, count, held, checksum, cursorOpen,
                (open - cursorOpen) / bareOpen, endRight ? "" : "  (END NOT THE LAST ROW)", again,
                bareOpen, again / bareOpen);
            if (bench::onPostgres())
                std::printf("             round trips: open %llu, end %llu, filter %llu, shown "
                            "again %llu (bare 1, 2, 2, 1); a cursor's open and close %llu\n",
                    (unsigned long long)openTrips, (unsigned long long)endTrips,
                    (unsigned long long)filterTrips, (unsigned long long)againTrips,
                    (unsigned long long)cursorTrips);
            std::fflush(stdout);
        }
        return 0;
    });
}
