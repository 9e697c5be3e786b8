// The item "Find Item" dialog on a big item list, as a user works it: the dialog opens, the
// user types the start of an item's description into its "Description" list and takes the
// item the list stands on. On 200,000 items against 2,000 in the same run: the time of the
// whole step and the growth of the process's memory, which must not follow the table's size.
//
//   bench_lookup [--items N] [--small N] [--runs N]
#include "bench/BenchSupport.h"
#include "pantrio/browse/FindForm.h"
#include "platform/db/Table.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <malloc.h>

namespace {

void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

struct Figures {
    double micros = 0;
    long growthKiB = 0;
    bool right = false;
};

/** Opens the dialog on `items` items and takes an item by the start of its description. */
Figures findByDescription(int items, int runs)
{
    bench::FreshDatabase f;
    sample::item().create(*f.db);
    bench::fillItems(*f.db, items);
    db::Table lookup(*f.db, QStringLiteral("Item"));
    lookup.setIndexName(QStringLiteral("ItemDescription1"));
    lookup.open();
    FindForm::Setup setup;
    setup.caption = QStringLiteral("Find Item");
    setup.numberLabel = QStringLiteral("Item no.");
    setup.lookupLabel = QStringLiteral("Description");
    setup.numberField = QStringLiteral("ItemNo");
    setup.keyField = QStringLiteral("ItemID");
    setup.displayField = QStringLiteral("ItemDescription");
    setup.notFoundPrefix = QStringLiteral("Item no. '");
    // An item in the second half of the order, typed as a user types part of its description.
    const int wanted = items * 3 / 4;
    const QString description = QStringLiteral("Item %1").arg((wanted * 7919) % items);
    const QString typed = description.left(description.size() - 1);
    malloc_trim(0);
    const long before = bench::residentKiB();
    Figures out;
    out.micros = bench::medianMicros(runs, [&] {
        FindForm dialog(setup, lookup);
        dialog.show();
        QCoreApplication::processEvents();
        ui::LookupCombo* list = dialog.cboLookup();
        list->setFocus();
        type(list, typed);
        QCoreApplication::processEvents();
        out.right = list->displayText().startsWith(typed) && !list->key().isNull();
        dialog.hide();
    });
    malloc_trim(0);
    out.growthKiB = bench::residentKiB() - before;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const int items = args.intValue(QStringLiteral("--items"), 200000);
    const int small = args.intValue(QStringLiteral("--small"), 2000);
    const int runs = args.intValue(QStringLiteral("--runs"), 5);
    std::printf("bench_lookup: Find Item opened and an item taken by typing part of its "
                "description (median of %d runs, %s)\n",
        runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
    // Once first, unmeasured: what the first dialog of a process pays once (fonts, styles,
    // prepared statements) belongs to neither size.
    findByDescription(small, 1);
    const Figures few = findByDescription(small, runs);
    const Figures many = findByDescription(items, runs);
    std::printf("  %7d items: %9.1f us, memory growth %6ld KiB%s\n", small, few.micros,
        few.growthKiB, few.right ? "" : "  (WRONG ITEM)");
    std::printf("  %7d items: %9.1f us, memory growth %6ld KiB%s\n", items, many.micros,
        many.growthKiB, many.right ? "" : "  (WRONG ITEM)");
    std::printf("  time ratio %d/%d items: %.2f (goal <= 1.5); memory growth %.1f MB (goal <= "
                "10 MB)\n",
        items, small, many.micros / few.micros, many.growthKiB / 1024.0);
    return 0;
}
