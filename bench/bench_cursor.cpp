// Opening a cursor on IHist in PERIODDATEDESC order and reading its first 50 rows, against the
// bare SELECT ... ORDER BY ... LIMIT 50 that shows the same rows, at 10k, 100k and 1M rows.
#include "bench/BenchSupport.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

void fill(db::Database& db, int rows)
{
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO IHist (ItemID, WarehouseID, GLYear, GLPeriod, TransType, TransDate, "
        "Quantity, UnitCost, TransDescription) "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x % 500, 1, 2000 + (x % 10), 1 + (x % 12), 3, "
        "date('2000-01-01', '+' || (x % 3650) || ' days'), x * 0.5, 1.25, 'Receipt ' || x FROM c")
                .arg(rows));
    txn.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = 25;
    std::printf(
        "bench_cursor: open IHist in PERIODDATEDESC order and read 50 rows (median of %d runs)\n",
        runs);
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
            q.exec(QStringLiteral(
                "SELECT * FROM IHist ORDER BY GLYear DESC, GLPeriod DESC, TransDate DESC, "
                "IHistID DESC LIMIT 50"));
            while (q.next()) {
                checksum += q.value(0).toInt() + q.value(7).toDouble();
                checksum += QDate::fromString(q.value(6).toString(), Qt::ISODate).day()
                    + q.value(9).toString().size();
            }
        });
        std::printf("  rows=%7d  engine=%8.1f us  bare SQL=%8.1f us  ratio engine/bare=%5.2f  "
                    "(checksum %.0f)\n",
            rows, engine, bare, engine / bare, checksum);
    }
    return 0;
}
