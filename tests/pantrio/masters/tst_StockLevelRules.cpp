// The levels kept for ordering: stored and read back per item and location, the refusals that
// store nothing, an emptied level removed, and what goes with a deleted item, location or
// vendor.

#include "pantrio/masters/StockLevelRules.h"
#include "platform/ui/Errors.h"
#include "tests/pantrio/stock/StockFixture.h"

#include <QTest>

using namespace pantrio::StockLevelRules;
using Opt = std::optional<double>;

namespace {
// The ids run against the names: Main is 1 and Annex 2, but "Annex" sorts before "Main Kitchen".
// Reading back in name order therefore puts Annex at index 0 and Main at index 1.
constexpr int Main = 1, Annex = 2, Farm = 10;

// Turns pairs of location id and level into the rows that storeItem takes. The id of the pair
// overwrites the level's own warehouseID, which is why callers write 0 there. Every id other than
// Main is named "Annex", so a third location would need its own name here.
QList<LocationLevel> levels(std::initializer_list<std::pair<int, Level>> rows)
{
    QList<LocationLevel> out;
    for (const auto& [id, level] : rows) {
        LocationLevel l;
        l.warehouseName = id == Main ? QStringLiteral("Main Kitchen") : QStringLiteral("Annex");
        l.level = level;
        l.level.warehouseID = id;
        out << l;
    }
    return out;
}
} // namespace

// Lets an optional number be a column of the test data and be fetched again with QFETCH.
Q_DECLARE_METATYPE(Opt)

class tst_StockLevelRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedAndReadBack();
    void refusalsStoreNothing_data();
    void refusalsStoreNothing();
    void gridRefusalNamesItemAndStoresNothing();
    void dependentsGoWithTheirRows();

private:
    std::unique_ptr<StockFixture> f;
};

void tst_StockLevelRules::init()
{
    // Without a backend the skip leaves init before any row is added, and the test function is not
    // run. With one, both locations, the vendor and two items exist before each test.
    f = std::make_unique<StockFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    f->addLocation(Main, QStringLiteral("Main Kitchen"));
    f->addLocation(Annex, QStringLiteral("Annex"));
    f->addVendor(Farm, QStringLiteral("Fresh Farms"));
    f->addItem(1);
    f->addItem(2);
}

void tst_StockLevelRules::cleanup() { f.reset(); }

void tst_StockLevelRules::storedAndReadBack()
{
    storeItem(f->db(), 1,
        levels({ { Main, { 0, 4.0, 12.0 } }, { Annex, { 0, std::nullopt, 3.0 } } }),
        { Farm, 6.0 });
    QList<LocationLevel> read = levelsOfItem(f->db(), 1);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].warehouseName, QStringLiteral("Annex")); // name order
    QCOMPARE(read[0].level, (Level { Annex, std::nullopt, 3.0 }));
    QCOMPARE(read[1].level, (Level { Main, 4.0, 12.0 }));
    QCOMPARE(itemOrder(f->db(), 1).vendorID.toInt(), Farm);
    QCOMPARE(itemOrder(f->db(), 1).orderMultiple, Opt(6));
    // Another item is untouched; its page shows every location, empty.
    QVERIFY(levelsOfItem(f->db(), 2)[0].level.isEmpty());
    QVERIFY(itemOrder(f->db(), 2).isEmpty());

    // Emptied levels and order are removed, not kept as empty rows.
    storeItem(f->db(), 1, levels({ { Main, { 0, 4.0, 12.0 } }, { Annex, {} } }), {});
    // The default Level given for Annex has neither number, so of the two rows stored above only
    // Main's is left. The order passed as {} has neither vendor nor multiple, and its row goes
    // too.
    QCOMPARE(f->count("PantrioStockLevel"), 1);
    QCOMPARE(f->count("PantrioItemOrder"), 0);
    // A zero level is a level.
    storeItem(f->db(), 1, levels({ { Main, { 0, 0.0, 0.0 } } }), { QVariant(), std::nullopt });
    // Index 1 is Main by name order. levelsOfItem lists both locations whether or not they have a
    // level, while allLevels holds just the stored one, hence the size of 1.
    QCOMPARE(levelsOfItem(f->db(), 1)[1].level, (Level { Main, 0.0, 0.0 }));
    QCOMPARE(allLevels(f->db()).size(), 1);
}

void tst_StockLevelRules::refusalsStoreNothing_data()
{
    QTest::addColumn<Opt>("reorderPoint");
    QTest::addColumn<Opt>("par");
    QTest::addColumn<Opt>("multiple");
    QTest::addColumn<QString>("message");
    // Each row breaks one rule and keeps the others. The first three fail on Annex's level with no
    // multiple given; the last two use levels that pass, 6 and 9, so that the multiple is what
    // gets refused.
    QTest::newRow("negative-reorder-point")
        << Opt(-1) << Opt(5) << Opt() << "The reorder point at 'Annex' must not be less than zero.";
    QTest::newRow("negative-par-level")
        << Opt() << Opt(-0.5) << Opt() << "The par level at 'Annex' must not be less than zero.";
    QTest::newRow("par-below-reorder-point")
        << Opt(6) << Opt(5.99) << Opt() << "The par level at 'Annex' must not be below its reorder point.";
    QTest::newRow("multiple-of-zero")
        << Opt(6) << Opt(9) << Opt(0) << "The order multiple must be greater than zero.";
    QTest::newRow("negative-multiple")
        << Opt(6) << Opt(9) << Opt(-12) << "The order multiple must be greater than zero.";
}

void tst_StockLevelRules::refusalsStoreNothing()
{
    QFETCH(Opt, reorderPoint);
    QFETCH(Opt, par);
    QFETCH(Opt, multiple);
    QFETCH(QString, message);
    // A known state to compare with after the refusal: Main at 1 and 2, Annex empty, and an order
    // of vendor Farm with multiple 3.
    storeItem(f->db(), 1, levels({ { Main, { 0, 1.0, 2.0 } } }), { Farm, 3.0 });
    try {
        // Main's change comes first and is fine: it must not be stored either.
        storeItem(f->db(), 1,
            levels({ { Main, { 0, 7.0, 8.0 } }, { Annex, { 0, reorderPoint, par } } }),
            { QVariant(), multiple });
        // Leaves the test at once, so the comparisons after the catch block are made only when the
        // call was refused.
        QFAIL("not refused");
    } catch (const ui::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    const QList<LocationLevel> read = levelsOfItem(f->db(), 1);
    QVERIFY(read[0].level.isEmpty());
    QCOMPARE(read[1].level, (Level { Main, 1.0, 2.0 }));
    QCOMPARE(itemOrder(f->db(), 1).vendorID.toInt(), Farm);
    QCOMPARE(itemOrder(f->db(), 1).orderMultiple, Opt(3));
}

// The grid stores levels of several items in one call, so its message puts the item's text in
// front of the rule's own wording. The first change is acceptable and would empty item 1's level;
// the second has a par of 1 below a reorder point of 5. The refusal of the second must also keep
// the first from taking effect.
void tst_StockLevelRules::gridRefusalNamesItemAndStoresNothing()
{
    const QList<ItemLevel> fine { { 1, "A1: Item 1", "Main Kitchen", { Main, 2.0, 4.0 } } };
    storeLevels(f->db(), fine);
    QCOMPARE(f->count("PantrioStockLevel"), 1);
    const QList<ItemLevel> changes {
        { 1, "A1: Item 1", "Main Kitchen", { Main, std::nullopt, std::nullopt } },
        { 2, "A2: Item 2", "Annex", { Annex, 5.0, 1.0 } },
    };
    try {
        storeLevels(f->db(), changes);
        QFAIL("not refused");
    } catch (const ui::UserError& e) {
        QCOMPARE(e.message(),
            QStringLiteral("Item 'A2: Item 2': The par level at 'Annex' must not be below its "
                           "reorder point."));
    }
    // Keyed by item and location. Still 2 and 4, although the first change asked for this level to
    // be emptied.
    QCOMPARE(allLevels(f->db()).value({ 1, Main }), (Level { Main, 2.0, 4.0 }));
    QCOMPARE(f->count("PantrioStockLevel"), 1);
}

// Starts with three level rows and two order rows. Deleting Annex leaves the two rows at Main.
// Deleting the vendor clears the vendor in the orders but keeps the rest, so item 1 still has its
// multiple of 3. Deleting item 1 then leaves one row in each table, both of item 2, whose order
// row is still counted although its vendor was all it held.
void tst_StockLevelRules::dependentsGoWithTheirRows()
{
    storeItem(f->db(), 1, levels({ { Main, { 0, 1.0, 2.0 } }, { Annex, { 0, 1.0, 2.0 } } }),
        { Farm, 3.0 });
    storeItem(f->db(), 2, levels({ { Main, { 0, 1.0, 2.0 } } }), { Farm, std::nullopt });
    deleteLocationDependents(f->db(), Annex);
    QCOMPARE(f->count("PantrioStockLevel"), 2);
    deleteVendorDependents(f->db(), Farm);
    QVERIFY(itemOrder(f->db(), 1).vendorID.isNull());
    QCOMPARE(itemOrder(f->db(), 1).orderMultiple, Opt(3));
    deleteItemDependents(f->db(), 1);
    QCOMPARE(f->count("PantrioStockLevel"), 1);
    QCOMPARE(f->count("PantrioItemOrder"), 1);
}

// The rules are called without any widget, so the test runs on a core application object and needs
// no display.
QTEST_GUILESS_MAIN(tst_StockLevelRules)
#include "tst_StockLevelRules.moc"
