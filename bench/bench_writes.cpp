// Posting-shaped writes: per document line, insert a history row, update-or-insert the
// balance row of the item and location, update the item; one transaction per document. The
// engine's cursors (record locks included) against the same statements through bare prepared
// QSqlQuery, on a history table that already holds 100k and then 1M rows.
//
//   bench_writes [--rounds N] [--history ROWS[,ROWS...]] [--only engine|bare|locked]
//
// Three ways are timed, alternating, each on the same database (the balances and item costs
// are put back before every run, the history keeps what each run added):
// - engine: cursors as an edit screen uses them, a record lock per edited row;
// - locked: the same with IBalance and Item locked first, as a posting run locks them;
// - bare: prepared INSERT/UPDATE statements and nothing else.
// --only runs one of them alone (for a profile); under callgrind only that run is counted.
#include "bench/BenchSupport.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// seedItems() makes the ids 1 to Items, and lineOf() must stay within them, since an engine run
// passes over an item it does not find.
constexpr int Items = 200;
constexpr int Warehouses = 3;
constexpr int LinesPerDocument = 20;
constexpr int Documents = 100;

void seedItems(db::Database& db)
{
    db::Transaction txn(db);
    for (int i = 1; i <= Items; ++i)
        db.exec(
            QStringLiteral(
                "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"WgtAvgCost\") VALUES (?, ?, 1.0)"),
            { i, QString::number(i) });
    txn.commit();
}

/** Puts balances and item costs back, so that every run does the same work. */
void resetBalances(db::Database& db)
{
    // With the balances gone, each run begins with inserts and goes on with updates. The lines go
    // through all 200 x 3 = 600 pairs before one repeats, so of 2,000 lines the first 600 insert a
    // balance and the other 1,400 update one.
    db::Transaction txn(db);
    db.exec(QStringLiteral("DELETE FROM \"IBalance\""));
    db.exec(QStringLiteral("UPDATE \"Item\" SET \"WgtAvgCost\" = 1.0"));
    txn.commit();
}

struct Line {
    int item, warehouse;
    double qty, cost;
};

quint64 lastRunTrips = 0; // round trips of the last engine run

Line lineOf(int doc, int n)
{
    const int k = doc * LinesPerDocument + n;
    return Line { 1 + (k * 7) % Items, 1 + k % Warehouses, 1.0 + k % 5, 2.0 + (k % 11) * 0.25 };
}

// Returns the microseconds of one pass over all documents, and leaves its round trips in
// lastRunTrips. Opening the cursors and locking the tables happen before the clock starts, so
// neither counts towards the time per line.
double engineRun(db::Database& db, bool lockTables)
{
    db::Table hist(db, QStringLiteral("IHist"));
    db::Table bal(db, QStringLiteral("IBalance"));
    db::Table item(db, QStringLiteral("Item"));
    hist.open();
    bal.open();
    item.open();
    if (lockTables) {
        bal.lockTable();
        item.lockTable();
    }
    bench::Profile profile;
    const quint64 tripsBefore = bench::roundTrips(db);
    // One pass only, as the median is taken in main() over the rounds; repeating here would find
    // the balances already filled.
    const double micros = bench::medianMicros(1, [&] {
        for (int doc = 0; doc < Documents; ++doc) {
            db::Transaction txn(db);
            for (int n = 0; n < LinesPerDocument; ++n) {
                const Line l = lineOf(doc, n);
                hist.append();
                hist[QStringLiteral("ItemID")].setAsInteger(l.item);
                hist[QStringLiteral("WarehouseID")].setAsInteger(l.warehouse);
                hist[QStringLiteral("GLYear")].setAsInteger(2024);
                hist[QStringLiteral("GLPeriod")].setAsInteger(3);
                hist[QStringLiteral("TransType")].setAsInteger(3);
                hist[QStringLiteral("TransDate")].setAsDate(QDate(2024, 3, 1));
                hist[QStringLiteral("Quantity")].setAsFloat(l.qty);
                hist[QStringLiteral("UnitCost")].setAsCurrency(db::Currency::fromDouble(l.cost));
                hist[QStringLiteral("ReceiptID")].setAsInteger(doc);
                hist.post();
                // The values follow the order of the key, item and then warehouse. A hit leaves
                // the cursor on the row that edit() then changes; a miss leads to a new row. Both
                // branches end in the same post().
                if (bal.findKey({ l.item, l.warehouse })) {
                    bal.edit();
                    // The old quantity is read after edit(), on the row being edited, and written
                    // back with the line added. The bare way leaves this sum to the database in a
                    // single UPDATE.
                    bal[QStringLiteral("QtyOnHand")].setAsFloat(
                        bal[QStringLiteral("QtyOnHand")].asFloat() + l.qty);
                } else {
                    bal.append();
                    bal[QStringLiteral("ItemID")].setAsInteger(l.item);
                    bal[QStringLiteral("WarehouseID")].setAsInteger(l.warehouse);
                    bal[QStringLiteral("QtyOnHand")].setAsFloat(l.qty);
                }
                bal.post();
                if (item.findKey({ l.item })) {
                    item.edit();
                    item[QStringLiteral("WgtAvgCost")].setAsCurrency(
                        db::Currency::fromDouble(l.cost));
                    item.post();
                }
            }
            txn.commit();
        }
    });
    // Taken as a difference, because the counter runs on for the whole connection. It covers the
    // commits as well as the lines.
    lastRunTrips = bench::roundTrips(db) - tripsBefore;
    return micros;
}

double bareRun(db::Database& db)
{
    // A QSqlDatabase is a handle, so this copy uses the same connection as the engine.
    QSqlDatabase sql = db.sql();
    QSqlQuery ins(sql), upd(sql), insBal(sql), updItem(sql);
    // The four statements are prepared once, before the timing. The fixed year, period, type and
    // date are the same as those engineRun() sets, so both add the same history rows.
    ins.prepare(QStringLiteral(
        "INSERT INTO \"IHist\" (\"ItemID\", \"WarehouseID\", \"GLYear\", \"GLPeriod\", "
        "\"TransType\", \"TransDate\", \"Quantity\", \"UnitCost\", \"ReceiptID\") "
        "VALUES (?, ?, 2024, 3, 3, '2024-03-01', ?, ?, ?)"));
    upd.prepare(QStringLiteral(
        "UPDATE \"IBalance\" SET \"QtyOnHand\" = \"QtyOnHand\" + ? WHERE \"ItemID\" = ? "
        "AND \"WarehouseID\" = ?"));
    insBal.prepare(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\", \"QtyOnHand\") "
                       "VALUES (?, ?, ?)"));
    updItem.prepare(QStringLiteral("UPDATE \"Item\" SET \"WgtAvgCost\" = ? WHERE \"ItemID\" = ?"));
    bench::Profile profile;
    return bench::medianMicros(1, [&] {
        for (int doc = 0; doc < Documents; ++doc) {
            // On SQLite, IMMEDIATE takes the write lock at the start of the document and not at
            // its first insert.
            QSqlQuery(sql).exec(
                bench::onPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
            for (int n = 0; n < LinesPerDocument; ++n) {
                const Line l = lineOf(doc, n);
                // Values are bound by position, so the order of these calls must follow the
                // question marks; after exec() the next call starts again at the first one. In the
                // balance update the quantity comes before the two keys.
                ins.addBindValue(l.item);
                ins.addBindValue(l.warehouse);
                ins.addBindValue(l.qty);
                ins.addBindValue(l.cost);
                ins.addBindValue(doc);
                ins.exec();
                upd.addBindValue(l.qty);
                upd.addBindValue(l.item);
                upd.addBindValue(l.warehouse);
                upd.exec();
                // No row changed means that this item and warehouse have no balance yet, so one is
                // inserted. This saves a lookup on each line that does find its row.
                if (upd.numRowsAffected() == 0) {
                    insBal.addBindValue(l.item);
                    insBal.addBindValue(l.warehouse);
                    insBal.addBindValue(l.qty);
                    insBal.exec();
                }
                updItem.addBindValue(l.cost);
                updItem.addBindValue(l.item);
                updItem.exec();
            }
            QSqlQuery(sql).exec(QStringLiteral("COMMIT"));
        }
    });
}

// The values also index the times and trips in main(), which have three slots each; a further way
// needs another slot there and a name below.
enum class Way { Engine, Locked, Bare };

// Gives the words that --only is compared with, letter for letter.
const char* nameOf(Way w)
{
    switch (w) {
    case Way::Engine:
        return "engine";
    case Way::Locked:
        return "locked";
    case Way::Bare:
        return "bare";
    }
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::inEventLoop([&] {
        const bench::Args args(app.arguments());
        const int rounds = args.intValue(QStringLiteral("--rounds"), 5);
        const QList<int> sizes = args.intList(QStringLiteral("--history"), { 100000, 1000000 });
        std::vector<Way> ways { Way::Engine, Way::Locked, Way::Bare };
        const QString only = args.value(QStringLiteral("--only"));
        if (!only.isEmpty()) {
            // A word that matches no way removes all three. Nothing is then run, and the medians
            // below print as 0.0.
            ways.erase(std::remove_if(ways.begin(), ways.end(),
                           [&](Way w) { return only != QLatin1String(nameOf(w)); }),
                ways.end());
        }
        std::printf(
            "bench_writes: %d documents x %d lines (history insert, balance update-or-insert, "
            "item update), one transaction per document, %s, median of %d alternating "
            "rounds\n",
            Documents, LinesPerDocument,
            bench::onPostgres() ? "PostgreSQL (server without fsync: a test cluster)"
                                : "SQLite WAL synchronous=FULL",
            rounds);
        const int lines = Documents * LinesPerDocument;
        QList<double> perLine; // engine us/line per history size
        // Each size gets its own database, so the rows added at one size do not weigh on the next.
        // Within a size the history does grow: five rounds of three ways add 30,000 rows.
        for (int size : sizes) {
            bench::FreshDatabase f;
            sample::ihist().create(*f.db);
            sample::ibalance().create(*f.db);
            sample::item().create(*f.db);
            seedItems(*f.db);
            bench::fillHistory(*f.db, size);
            std::vector<std::vector<double>> times(3);
            std::vector<quint64> trips(3);
            for (int round = 0; round < rounds; ++round) {
                // The ways take turns within a round, so that the growing history and any drift of
                // the machine fall on all of them alike. The reset is done outside the timed part.
                for (Way w : ways) {
                    resetBalances(*f.db);
                    times[int(w)].push_back(
                        w == Way::Bare ? bareRun(*f.db) : engineRun(*f.db, w == Way::Locked));
                    // bareRun() does not set lastRunTrips, so after it the value would still be
                    // that of an earlier engine run. Each round overwrites the entry, and the last
                    // one is printed.
                    if (w != Way::Bare)
                        trips[int(w)] = lastRunTrips;
                }
            }
            // Takes a copy, so sorting leaves the stored times in order. With an even count it
            // picks the upper of the two middle values, as index 2 of 4; a way that did not run
            // gives 0.
            auto median = [](std::vector<double> v) {
                if (v.empty())
                    return 0.0;
                std::sort(v.begin(), v.end());
                return v[v.size() / 2];
            };
            const double engine = median(times[int(Way::Engine)]);
            const double locked = median(times[int(Way::Locked)]);
            const double bare = median(times[int(Way::Bare)]);
            // The times are for a whole run and are divided by its 2,000 lines. The ratios fall
            // back to 0 when the bare way was left out, which avoids a division by zero.
            std::printf("  history=%7d  engine=%7.1f us/line  locked=%7.1f us/line  bare SQL=%7.1f "
                        "us/line  ratio engine/bare=%5.2f  locked/bare=%5.2f\n",
                size, engine / lines, locked / lines, bare / lines, bare > 0 ? engine / bare : 0.0,
                bare > 0 ? locked / bare : 0.0);
            perLine << engine / lines;
            // Only PostgreSQL has a server to make trips to; SQLite runs inside the process.
            if (bench::onPostgres())
                std::printf("  round trips per line: engine=%.2f  locked=%.2f  (bare SQL: 3, and "
                            "BEGIN and COMMIT per %d lines)\n",
                    double(trips[int(Way::Engine)]) / lines,
                    double(trips[int(Way::Locked)]) / lines, LinesPerDocument);
        }
        // Needs two sizes and an engine time to divide by. A result near 1 means that the cost of
        // a line does not grow with the history.
        if (perLine.size() > 1 && perLine.first() > 0)
            std::printf("  engine cost per line at %d rows against %d rows: %.2f\n", sizes.last(),
                sizes.first(), perLine.last() / perLine.first());
        return 0;
    });
}
