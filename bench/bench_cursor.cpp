// A history cursor at 10k, 100k and 1M rows, each figure against the bare SQL that does the
// same work in the same run:
// - opening IHist in PERIODDATEDESC order and reading its first 50 rows, against the bare
//   SELECT ... ORDER BY ... LIMIT 50 that shows the same rows;
// - appending a row through the open cursor (which then stands on it), against the bare INSERT;
// - locate (by IHistID) and findKey (the whole index key) of the row at position 10 and of the
//   row at 90 % of the table, against the bare SELECT of that row by its primary key;
// - SQLite: connecting, which checks the file first, against a bare open of it.
//
//   bench_cursor [--runs N] [--rows ROWS[,ROWS...]]
#include "bench/BenchSupport.h"
#include "platform/db/Dialect.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

namespace {

const QStringList periodDateDesc { QStringLiteral("GLYear"), QStringLiteral("GLPeriod"),
    QStringLiteral("TransDate"), QStringLiteral("IHistID") };

QString orderByPeriodDateDesc(db::Database& db)
{
    // The same order as the index, empty values included (see Dialect::orderTerm).
    const db::Dialect& d = db.dialect();
    QStringList order;
    for (const QString& c : periodDateDesc)
        order << d.orderTerm(d.quoteIdentifier(c), true);
    return order.join(QLatin1String(", "));
}

/** The key (index fields) and the IHistID of the row at `position` in PERIODDATEDESC order. */
QVariantList keyAt(db::Database& db, int position)
{
    QSqlQuery q(db.sql());
    q.exec(QStringLiteral("SELECT \"GLYear\", \"GLPeriod\", \"TransDate\", \"IHistID\" FROM "
                          "\"IHist\" ORDER BY %1 LIMIT 1 OFFSET %2")
               .arg(orderByPeriodDateDesc(db))
               .arg(position));
    if (!q.next())
        return {};
    return { q.value(0).toInt(), q.value(1).toInt(),
        QDate::fromString(q.value(2).toString().left(10), Qt::ISODate), q.value(3).toInt() };
}

void openAndRead(db::Database& db, int runs, int rows, double& checksum)
{
    const quint64 tripsBefore = bench::roundTrips(db);
    const double engine = bench::medianMicros(runs, [&] {
        db::Table t(db, QStringLiteral("IHist"));
        t.setIndexName(QStringLiteral("PeriodDateDesc"));
        t.open();
        for (int i = 0; i < 50 && !t.eof(); ++i, t.next()) {
            checksum += t[QStringLiteral("IHistID")].asInteger()
                + t[QStringLiteral("Quantity")].asFloat();
            checksum += t[QStringLiteral("TransDate")].asDate().day()
                + t[QStringLiteral("TransDescription")].asString().size();
        }
    });
    const double trips = double(bench::roundTrips(db) - tripsBefore) / runs;
    const QString order = orderByPeriodDateDesc(db);
    const double bare = bench::medianMicros(runs, [&] {
        QSqlQuery q(db.sql());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM \"IHist\" ORDER BY %1 LIMIT 50").arg(order));
        while (q.next()) {
            checksum += q.value(0).toInt() + q.value(7).toDouble();
            checksum += QDate::fromString(q.value(6).toString(), Qt::ISODate).day()
                + q.value(9).toString().size();
        }
    });
    std::printf("  rows=%7d  open+50 rows: engine=%8.1f us  bare SQL=%8.1f us  ratio=%5.2f", rows,
        engine, bare, engine / bare);
    if (bench::onPostgres())
        std::printf("  round trips %.1f (with the close) against 1", trips);
    std::printf("\n");
}

void appendThroughCursor(db::Database& db, int runs, int rows, int& serial)
{
    // Posting into the same order: a row of the newest period appended through the open
    // cursor (which then stands on it) against the bare INSERT of the same row.
    db::Table t(db, QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PeriodDateDesc"));
    t.open();
    const quint64 tripsBefore = bench::roundTrips(db);
    const double append = bench::medianMicros(runs, [&] {
        t.append();
        t[QStringLiteral("ItemID")].setAsInteger(++serial);
        t[QStringLiteral("GLYear")].setAsInteger(2010);
        t[QStringLiteral("GLPeriod")].setAsInteger(1);
        t[QStringLiteral("TransDate")].setAsDate(QDate(2010, 1, 15));
        t[QStringLiteral("Quantity")].setAsFloat(1.0);
        t.post();
    });
    const double trips = double(bench::roundTrips(db) - tripsBefore) / runs;
    const bool onRow = t[QStringLiteral("ItemID")].asInteger() == serial;
    t.close();
    QSqlQuery ins(db.sql());
    ins.prepare(
        QStringLiteral("INSERT INTO \"IHist\" (\"ItemID\", \"GLYear\", \"GLPeriod\", "
                       "\"TransDate\", \"Quantity\") VALUES (?, 2010, 1, '2010-01-15', 1.0)"));
    const double bareInsert = bench::medianMicros(runs, [&] {
        ins.addBindValue(++serial);
        ins.exec();
    });
    std::printf("  rows=%7d  append+post through the cursor=%8.1f us  bare INSERT=%8.1f us  "
                "ratio=%5.2f%s",
        rows, append, bareInsert, append / bareInsert, onRow ? "" : "  (NOT on the appended row)");
    if (bench::onPostgres())
        std::printf("  round trips %.1f against 1", trips);
    std::printf("\n");
}

void searches(db::Database& db, int runs, int rows)
{
    db::Table t(db, QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PeriodDateDesc"));
    t.open();
    QSqlQuery bare(db.sql());
    bare.prepare(QStringLiteral("SELECT * FROM \"IHist\" WHERE \"IHistID\" = ?"));
    double cost[2][3] = {};
    const int positions[2] = { 10, rows / 10 * 9 };
    for (int p = 0; p < 2; ++p) {
        const QVariantList key = keyAt(db, positions[p]);
        const int id = key.value(3).toInt();
        bool found = true;
        // Each search starts on the first row with nothing else read, as after a refresh.
        const auto fresh = [&] {
            t.refresh();
            t.first();
        };
        cost[p][0] = bench::medianMicros(
            runs, [&] { found = t.locate(QStringLiteral("IHistID"), id) && found; }, fresh);
        cost[p][1] = bench::medianMicros(
            runs, [&] { found = t.findKey(key) && found; }, fresh);
        cost[p][2] = bench::medianMicros(runs, [&] {
            bare.addBindValue(id);
            bare.exec();
            found = bare.next() && found;
        });
        if (!found)
            std::printf("  (row %d NOT found)\n", positions[p]);
    }
    for (int p = 0; p < 2; ++p)
        std::printf("  rows=%7d  row %7d: locate=%7.1f us  findKey=%7.1f us  bare SELECT=%7.1f us  "
                    "ratios %5.2f %5.2f\n",
            rows, positions[p], cost[p][0], cost[p][1], cost[p][2], cost[p][0] / cost[p][2],
            cost[p][1] / cost[p][2]);
    std::printf("  rows=%7d  far row against near row: locate %.2f  findKey %.2f\n", rows,
        cost[1][0] / cost[0][0], cost[1][1] / cost[0][1]);
}

/** SQLite: connecting checks the pages the start writes and marks the session (the whole file
 *  only after an unclean end, or in the background once a day); its cost, with the clean
 *  end's removal of the mark, against a bare open of the same file that reads one row. */
void connectCost(db::Database& db, int runs, int rows)
{
    if (bench::onPostgres())
        return;
    const QString path = db.filePath();
    const double engine = bench::medianMicros(runs, [&] {
        db::Session session;
        db::Database other(session, QStringLiteral("Brovane"));
        other.setFolder(db.folder());
        other.connect();
    });
    const double bare = bench::medianMicros(runs, [&] {
        {
            QSqlDatabase c
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
            c.setDatabaseName(path);
            c.open();
            QSqlQuery q(c);
            q.exec(QStringLiteral("SELECT * FROM \"IHist\" LIMIT 1"));
            q.next();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    });
    std::printf("  rows=%7d  connect with the file check=%9.1f us  bare open=%8.1f us  "
                "(the check: %.1f ms)\n",
        rows, engine, bare, (engine - bare) / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const int runs = args.intValue(QStringLiteral("--runs"), 25);
    const QList<int> sizes = args.intList(QStringLiteral("--rows"), { 10000, 100000, 1000000 });
    std::printf("bench_cursor: IHist in PERIODDATEDESC order (median of %d runs, %s)\n", runs,
        bench::onPostgres() ? "PostgreSQL" : "SQLite");
    return bench::inEventLoop([&] {
        double checksum = 0;
        int serial = 0;
        for (int rows : sizes) {
            bench::FreshDatabase f;
            sample::ihist().create(*f.db);
            bench::fillHistory(*f.db, rows);
            bench::Profile profile;
            openAndRead(*f.db, runs, rows, checksum);
            appendThroughCursor(*f.db, runs, rows, serial);
            searches(*f.db, runs, rows);
            connectCost(*f.db, qMin(runs, 5), rows);
        }
        std::printf("  (checksum %.0f)\n", checksum);
        return 0;
    });
}
