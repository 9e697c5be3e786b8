// Find in a big list, as the list screens' Find dialog does it: the number typed is looked up
// in the lookup cursor, the drop-down list over that cursor shows the found row, and OK makes
// it the list's current row, which the grid then shows. With 200,000 items, for an item near
// the top, in the middle and near the end of the order, against the bare indexed SELECT of
// the item by its number; and the growth of the process's memory over all the finds.
//
//   bench_find [--items N] [--runs N]
#include "bench/BenchSupport.h"
#include "platform/db/Table.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const int items = args.intValue(QStringLiteral("--items"), 200000);
    const int runs = args.intValue(QStringLiteral("--runs"), 9);
    std::printf("bench_find: Find of an item number in a list of %d items (median of %d runs, "
                "%s)\n",
        items, runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
    bench::FreshDatabase f;
    sample::item().create(*f.db);
    bench::fillItems(*f.db, items);

    // The list screen's cursor and the Find dialog's lookup cursor with its drop-down list.
    db::Table list(*f.db, QStringLiteral("Item"));
    list.setIndexName(QStringLiteral("ItemDescription1"));
    list.open();
    ui::DatasetModel grid(&list);
    grid.addColumn(QStringLiteral("ItemDescription"), QStringLiteral("Description"));
    db::Table lookup(*f.db, QStringLiteral("Item"));
    lookup.setIndexName(QStringLiteral("ItemDescription1"));
    lookup.open();
    ui::LookupCombo combo;
    combo.setLookup(lookup, QStringLiteral("ItemID"), QStringLiteral("ItemDescription"));

    QSqlQuery bare(f.db->sql());
    bare.prepare(QStringLiteral("SELECT \"ItemID\" FROM \"Item\" WHERE \"ItemNo\" = ?"));
    const long before = bench::residentKiB();
    bench::Profile profile;
    for (int id : { 10, items / 2, items - 10 }) {
        const QString number = QString::number(100000 + id);
        int shownRow = -1;
        const double engine = bench::medianMicros(
            runs,
            [&] {
                list.first();
                const QVariant key = lookup.lookup(
                    { QStringLiteral("ItemNo") }, { number }, QStringLiteral("ItemID"));
                combo.setKey(key);
                list.locate(QStringLiteral("ItemID"), key);
                shownRow = grid.currentRow();
            },
            [&] {
                // Every find starts as after another user's change: both cursors read afresh, and
                // the dialog's drop-down list shows no choice yet.
                combo.clearKey();
                lookup.refresh();
                list.refresh();
            });
        const double sql = bench::medianMicros(runs, [&] {
            bare.addBindValue(number);
            bare.exec();
            bare.next();
        });
        const bool right = combo.key().toInt() == id
            && list[QStringLiteral("ItemID")].asInteger() == id && shownRow >= 0
            && grid.value(shownRow, QStringLiteral("ItemID")).toInt() == id;
        std::printf(
            "  item %6d (grid row %6d): find=%9.1f us  bare SELECT=%7.1f us  ratio=%7.1f%s\n", id,
            shownRow, engine, sql, engine / sql, right ? "" : "  (WRONG ROW)");
    }
    std::printf("  memory growth over the finds: %ld KiB (resident %ld KiB before)\n",
        bench::residentKiB() - before, before);
    return 0;
}
