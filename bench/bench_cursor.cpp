// Opening a cursor on IHist in PERIODDATEDESC order and reading its first 50 rows, against the
// bare SELECT ... ORDER BY ... LIMIT 50 that shows the same rows, at 10k, 100k and 1M rows.
#include "bench/BenchSupport.h"
#include "platform/db/Dialect.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

void fill(db::Database& db, int rows)
{
    // Identifiers quoted: PostgreSQL folds unquoted names to lower case.
    const QString date = bench::onPostgres()
        ? QStringLiteral("DATE '2000-01-01' + (x % 3650)")
        : QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')");
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO \"IHist\" (\"ItemID\", \"WarehouseID\", \"GLYear\", \"GLPeriod\", "
        "\"TransType\", \"TransDate\", \"Quantity\", \"UnitCost\", \"TransDescription\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x % 500, 1, 2000 + (x % 10), 1 + (x % 12), 3, "
        "%2, x * 0.5, 1.25, 'Receipt ' || x FROM c")
                .arg(rows)
                .arg(date));
    txn.commit();
    // A server's tables are vacuumed and analysed by autovacuum as they grow; do it at once here
    // so that the figures show a table as it stands in use, not one just bulk-loaded.
    if (bench::onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE \"IHist\""));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = 25;
    std::printf(
        "bench_cursor: open IHist in PERIODDATEDESC order and read 50 rows (median of %d runs, %s)\n",
        runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
    for (int rows : { 10000, 100000, 1000000 }) {
        bench::FreshDatabase f;
        sample::ihist().create(*f.db);
        fill(*f.db, rows);
        double checksum = 0;
        const double engine = bench::medianMicros(runs, [&] {
            db::Table t(*f.db, QStringLiteral("IHist"));
            t.setIndexName(QStringLiteral("PeriodDateDesc"));
            t.open();
            for (int i = 0; i < 50 && !t.eof(); ++i, t.next()) {
                checksum += t[QStringLiteral("IHistID")].asInteger()
                    + t[QStringLiteral("Quantity")].asFloat();
                checksum += t[QStringLiteral("TransDate")].asDate().day()
                    + t[QStringLiteral("TransDescription")].asString().size();
            }
        });
        const double bare = bench::medianMicros(runs, [&] {
            QSqlQuery q(f.db->sql());
            q.setForwardOnly(true);
            // The same order as the index, empty values included (see Dialect::orderTerm).
            const db::Dialect& d = f.db->dialect();
            QStringList order;
            for (const char* c : { "GLYear", "GLPeriod", "TransDate", "IHistID" })
                order << d.orderTerm(d.quoteIdentifier(QLatin1String(c)), true);
            q.exec(QStringLiteral("SELECT * FROM \"IHist\" ORDER BY %1 LIMIT 50")
                       .arg(order.join(QLatin1String(", "))));
            while (q.next()) {
                checksum += q.value(0).toInt() + q.value(7).toDouble();
                checksum += QDate::fromString(q.value(6).toString(), Qt::ISODate).day()
                    + q.value(9).toString().size();
            }
        });
        std::printf("  rows=%7d  engine=%8.1f us  bare SQL=%8.1f us  ratio engine/bare=%5.2f  "
                    "(checksum %.0f)\n",
            rows, engine, bare, engine / bare, checksum);

        // Posting into the same order: a row of the newest period appended through the open
        // cursor (which then stands on it) against the bare INSERT of the same row.
        db::Table t(*f.db, QStringLiteral("IHist"));
        t.setIndexName(QStringLiteral("PeriodDateDesc"));
        t.open();
        int serial = 0;
        const double append = bench::medianMicros(runs, [&] {
            t.append();
            t[QStringLiteral("ItemID")].setAsInteger(++serial);
            t[QStringLiteral("GLYear")].setAsInteger(2010);
            t[QStringLiteral("GLPeriod")].setAsInteger(1);
            t[QStringLiteral("TransDate")].setAsDate(QDate(2010, 1, 15));
            t[QStringLiteral("Quantity")].setAsFloat(1.0);
            t.post();
        });
        const int cursorRow = t.recNo();
        t.close();
        QSqlQuery ins(f.db->sql());
        ins.prepare(QStringLiteral("INSERT INTO \"IHist\" (\"ItemID\", \"GLYear\", \"GLPeriod\", "
                                   "\"TransDate\", \"Quantity\") VALUES (?, 2010, 1, '2010-01-15', 1.0)"));
        const double bareInsert = bench::medianMicros(runs, [&] {
            ins.addBindValue(++serial);
            ins.exec();
        });
        std::printf("  rows=%7d  append+post through the cursor=%8.1f us  bare INSERT=%8.1f us  "
                    "ratio=%5.2f  (cursor on row %d)\n",
            rows, append, bareInsert, append / bareInsert, cursorRow);
    }
    return 0;
}
