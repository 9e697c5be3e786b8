// The lookup of a scanned code, as the document lines and the count screen do it for every
// scan, with 1,000 to 1,000,000 codes stored, against the bare indexed SELECT of the code's
// row. Each timing is a batch of lookups of codes spread over the table (and some unknown ones).
//
//   bench_barcode [--codes 1000,100000,1000000] [--lookups N] [--runs N]
#include "bench/BenchSupport.h"
#include "pantrio/data/BarcodeTables.h"
#include "pantrio/transactions/core/Barcodes.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

QString codeOf(qint64 n) { return QStringLiteral("20%1").arg(n, 11, 10, QLatin1Char('0')); }

/** Adds codes up to `total` in one statement: code "20" + eleven digits, item n % 5000. */
void fillCodes(db::Database& db, int from, int total)
{
    if (total <= from)
        return;
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO \"PantrioBarcode\" (\"Barcode\", \"ItemID\", \"Quantity\") "
        "WITH RECURSIVE c(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM c WHERE x < %2) "
        "SELECT '20' || SUBSTR('00000000000' || CAST(x AS VARCHAR(20)), -11), 1 + x %% 5000, "
        "CASE WHEN x %% 3 = 0 THEN 12 ELSE 1 END FROM c")
                .arg(from + 1)
                .arg(total)
                .replace(QLatin1String("%%"), QLatin1String("%"))
                .replace(QLatin1String("SUBSTR('00000000000' || CAST(x AS VARCHAR(20)), -11)"),
                    bench::onPostgres()
                        ? QStringLiteral("LPAD(CAST(x AS VARCHAR(20)), 11, '0')")
                        : QStringLiteral("SUBSTR('00000000000' || CAST(x AS VARCHAR(20)), -11)")));
    txn.commit();
    if (bench::onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE \"PantrioBarcode\""));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const QList<int> sizes
        = args.intList(QStringLiteral("--codes"), { 1000, 10000, 100000, 1000000 });
    const int lookups = args.intValue(QStringLiteral("--lookups"), 2000);
    const int runs = args.intValue(QStringLiteral("--runs"), 7);
    std::printf(
        "bench_barcode: lookup of a scanned code, %d lookups a run (median of %d runs, %s)\n",
        lookups, runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
    bench::FreshDatabase f;
    pantrio::Tables::PantrioBarcode().create(*f.db);
    pantrio::Barcodes barcodes(*f.db);
    QSqlQuery bare(f.db->sql());
    bare.prepare(QStringLiteral(
        "SELECT \"ItemID\", \"Quantity\" FROM \"PantrioBarcode\" WHERE \"Barcode\" = ?"));

    int stored = 0;
    for (const int size : sizes) {
        fillCodes(*f.db, stored, size);
        stored = std::max(stored, size);
        // Codes spread over the table; every tenth one is not stored.
        QStringList codes;
        for (int i = 0; i < lookups; ++i)
            codes << codeOf(i % 10 == 9 ? qint64(stored) + 1 + i : 1 + (qint64(i) * 7919) % stored);
        int foundEngine = 0;
        int foundBare = 0;
        bench::Profile profile;
        const double engine = bench::medianMicros(runs, [&] {
            foundEngine = 0;
            for (const QString& c : codes)
                foundEngine += barcodes.find(c) ? 1 : 0;
        });
        const double sql = bench::medianMicros(runs, [&] {
            foundBare = 0;
            for (const QString& c : codes) {
                bare.addBindValue(c);
                bare.exec();
                if (bare.next()) {
                    (void)bare.value(0).toInt();
                    (void)bare.value(1).toDouble();
                    ++foundBare;
                }
            }
        });
        std::printf("  %8d codes: lookup=%7.2f us  bare SELECT=%7.2f us  ratio=%5.2f%s\n", size,
            engine / lookups, sql / lookups, engine / sql,
            foundEngine == foundBare && foundEngine == lookups - lookups / 10 ? ""
                                                                              : "  (WRONG COUNT)");
    }
    return 0;
}
