// Posting-shaped writes: per document line, insert a history row, update-or-insert the
// balance row of the item and location, update the item; one transaction per document. The
// engine's cursors (record locks included) against the same statements through bare prepared
// QSqlQuery.
#include "bench/BenchSupport.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Items = 200;
constexpr int Warehouses = 3;
constexpr int LinesPerDocument = 20;
constexpr int Documents = 100;

void seedItems(db::Database& db)
{
    db::Transaction txn(db);
    for (int i = 1; i <= Items; ++i)
        db.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"WgtAvgCost\") VALUES (?, ?, 1.0)"),
            { i, QString::number(i) });
    txn.commit();
}

struct Line {
    int item, warehouse;
    double qty, cost;
};

Line lineOf(int doc, int n)
{
    const int k = doc * LinesPerDocument + n;
    return Line { 1 + (k * 7) % Items, 1 + k % Warehouses, 1.0 + k % 5, 2.0 + (k % 11) * 0.25 };
}

double engineRun(db::Database& db)
{
    db::Table hist(db, QStringLiteral("IHist"));
    db::Table bal(db, QStringLiteral("IBalance"));
    db::Table item(db, QStringLiteral("Item"));
    hist.open();
    bal.open();
    item.open();
    return bench::medianMicros(1, [&] {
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
                if (bal.findKey({ l.item, l.warehouse })) {
                    bal.edit();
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
}

double bareRun(db::Database& db)
{
    QSqlDatabase sql = db.sql();
    QSqlQuery ins(sql), upd(sql), insBal(sql), updItem(sql);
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
    return bench::medianMicros(1, [&] {
        for (int doc = 0; doc < Documents; ++doc) {
            QSqlQuery(sql).exec(bench::onPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
            for (int n = 0; n < LinesPerDocument; ++n) {
                const Line l = lineOf(doc, n);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("bench_writes: %d documents x %d lines (history insert, balance update-or-insert, "
                "item update), "
                "one transaction per document, %s, median of 5 "
                "alternating rounds\n",
        Documents, LinesPerDocument,
        bench::onPostgres() ? "PostgreSQL (server without fsync: a test cluster)" : "SQLite WAL synchronous=FULL");
    // Alternate the two, each on a fresh database, and take the median of each.
    constexpr int Rounds = 5;
    std::vector<double> engineTimes, bareTimes;
    for (int round = 0; round < Rounds; ++round) {
        for (bool useEngine : { true, false }) {
            bench::FreshDatabase f;
            sample::ihist().create(*f.db);
            sample::ibalance().create(*f.db);
            sample::item().create(*f.db);
            seedItems(*f.db);
            (useEngine ? engineTimes : bareTimes)
                .push_back(useEngine ? engineRun(*f.db) : bareRun(*f.db));
        }
    }
    std::sort(engineTimes.begin(), engineTimes.end());
    std::sort(bareTimes.begin(), bareTimes.end());
    const double engine = engineTimes[Rounds / 2];
    const double bare = bareTimes[Rounds / 2];
    const int lines = Documents * LinesPerDocument;
    std::printf("  lines=%d  engine=%.1f ms (%.1f us/line)  bare SQL=%.1f ms (%.1f us/line)  ratio "
                "engine/bare=%.2f\n",
        lines, engine / 1000, engine / lines, bare / 1000, bare / lines, engine / bare);
    return 0;
}
