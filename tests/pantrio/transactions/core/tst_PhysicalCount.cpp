/*
 * Runs the whole life of a stock count against a test database: fill the list, deduct pending
 * usage, enter counts, plan a usage line per difference, store the plan as an unposted document,
 * post it. Tests seed through the fixture, call PhysicalCount, then compare its results or read
 * the tables back. The fixture is the one piece of state they share, and it is rebuilt around
 * every data row, so tests do not depend on their order. The executable has a second role: started
 * with --receiver it becomes another workstation that posts receipts on command, which lets a test
 * move the books while a count is open.
 */
#include "pantrio/transactions/core/PhysicalCount.h"
#include "platform/db/EngineError.h"
#include "platform/ui/Errors.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/transactions/CountFixture.h"
#include "tests/support/PeerProcess.h"

#include <QTest>
#include <QTextStream>
#include <limits>

using pantrio::CountOrder;
using pantrio::CountRow;
using pantrio::PhysicalCount;
using Lines = QList<QPair<int, double>>; // (item, quantity) in Seq order

// QTest keeps data columns by metatype, so both types must be known there before addColumn() and
// QFETCH can carry them, alone or inside a QList.
Q_DECLARE_METATYPE(CountOrder)
Q_DECLARE_METATYPE(CountRow)

namespace {

/** A row of a count list with the prior quantity (none: empty) and the count. */
CountRow row(int itemID, std::optional<double> prior, std::optional<double> count)
{
    // Price, cost, type name and location keep their defaults. Planning still arrives at a unit
    // cost for such a row, because it looks the item up in the database.
    CountRow r;
    r.itemID = itemID;
    r.itemNo = QString::number(itemID);
    r.itemDescription = QStringLiteral("Item %1").arg(itemID);
    r.priorQuantity = prior;
    r.quantity = count;
    return r;
}

// The order of the rows is kept, so one comparison checks both which items are present and how
// they are sorted.
QList<int> itemIDs(const QList<CountRow>& rows)
{
    QList<int> ids;
    for (const CountRow& r : rows)
        ids << r.itemID;
    return ids;
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for the test of the same name. init() and cleanup() run around each of those rows, not once
// per test function.
class tst_PhysicalCount : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void locationsByNameWithTheirIdentifiers();
    void countListKeepsInventoryItemsOfTheLocation_data();
    void countListKeepsInventoryItemsOfTheLocation();
    void countListStartsEachCountAtThePriorQuantity();
    void sortOrders_data();
    void sortOrders();
    void unpostedDocumentsOfTheLocation_data();
    void unpostedDocumentsOfTheLocation();
    void deductsUnpostedUsageInWholeNumbers_data();
    void deductsUnpostedUsageInWholeNumbers();
    void planHasALinePerDifference_data();
    void planHasALinePerDifference();
    void unitCostByCostingMethod_data();
    void unitCostByCostingMethod();
    void numbering_data();
    void numbering();
    void writesHeaderAndLines_data();
    void writesHeaderAndLines();
    void missingCounterRowFollowsStoredUsage();
    void failurePartWayLeavesNoDocumentAndNoGap();
    void usageStoredMeanwhileIsNotCountedTwice();
    void postedCountBringsTheBooksToTheCount();
    void deliveryPostedElsewhereDuringTheCountIsRefused();

private:
    // Owned here from init() to cleanup(). The PhysicalCount objects are locals of the tests, so
    // they are gone before the database they were built on.
    std::unique_ptr<CountFixture> f;
};

void tst_PhysicalCount::init() { COUNT_FIXTURE(f, false); }

void tst_PhysicalCount::cleanup() { f.reset(); }

// The names are stored out of order and with mixed case: a comparison that minded case would put
// "main Kitchen" after "Pantry".
void tst_PhysicalCount::locationsByNameWithTheirIdentifiers()
{
    f->addLocation({ .id = 3, .name = QStringLiteral("main Kitchen") });
    f->addLocation({ .id = 12345, .name = QStringLiteral("Annex") });
    f->addLocation({ .id = 7, .name = QStringLiteral("Pantry") });
    PhysicalCount count(f->db());
    const auto locations = count.locations();
    QStringList entries;
    for (const auto& l : locations)
        entries << PhysicalCount::locationEntry(l);
    // The entry text is all that is needed to get back to the location: the number in brackets is
    // what locationIDOf() reads, so the two formats must change together.
    QCOMPARE(entries,
        QStringList({ QStringLiteral("Annex          [12345]"),
            QStringLiteral("main Kitchen          [3]"), QStringLiteral("Pantry          [7]") }));
    QCOMPARE(PhysicalCount::locationIDOf(entries.at(0)), 12345);
    QCOMPARE(PhysicalCount::locationIDOf(entries.at(1)), 3);
    // Brackets without a number give 0 instead of an error, so a caller can treat 0 as no location
    // chosen.
    QCOMPARE(PhysicalCount::locationIDOf(QStringLiteral("Pantry [x]")), 0);
}

void tst_PhysicalCount::countListKeepsInventoryItemsOfTheLocation_data()
{
    QTest::addColumn<bool>("includeZeroCount");
    QTest::addColumn<QList<int>>("items");
    // By category then item without regard to case: "dry goods" before "Food".
    QTest::newRow("at-the-location") << false << QList<int> { 8, 1, 2 };
    // The flag adds item 9, which has no balance at all. Item 6, whose stock is only at location
    // 2, stays out even then.
    QTest::newRow("with-zero-count-items") << true << QList<int> { 8, 9, 1, 2 };
}

void tst_PhysicalCount::countListKeepsInventoryItemsOfTheLocation()
{
    QFETCH(bool, includeZeroCount);
    QFETCH(QList<int>, items);
    f->addItemType({ .id = 1, .name = QStringLiteral("Food") });
    f->addItemType({ .id = 2, .name = QStringLiteral("dry goods") });
    // Item 5 is of this type and has a balance at location 1, so only the stocked flag can keep it
    // off the list.
    f->addItemType({ .id = 3, .name = QStringLiteral("Services"), .stocked = false });
    f->addLocation({ .id = 1, .name = QStringLiteral("Main") });
    f->addLocation({ .id = 2, .name = QStringLiteral("Annex") });
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("apples"),
        .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("B2"), .description = QStringLiteral("Beans"), .type = 1 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("C3"),
        .description = QStringLiteral("Cheese, Pledge"),
        .type = 1 }); // pledged
    f->addItem({ .id = 4,
        .no = QStringLiteral("D4"),
        .description = QStringLiteral("Dates"),
        .type = 1,
        .average = 1,
        .standard = 2,
        .suspended = true }); // suspended
    f->addItem({ .id = 5,
        .no = QStringLiteral("E5"),
        .description = QStringLiteral("Delivery"),
        .type = 3 }); // not kept in stock
    f->addItem({ .id = 6,
        .no = QStringLiteral("F6"),
        .description = QStringLiteral("Figs"),
        .type = 1 }); // only at the annex
    f->addItem({ .id = 7,
        .no = QStringLiteral("G7"),
        .description = QStringLiteral("Garlic, pledge."),
        .type = 1 }); // not the ending
    f->addItem(
        { .id = 8, .no = QStringLiteral("H8"), .description = QStringLiteral("Honey"), .type = 2 });
    f->addItem({ .id = 9,
        .no = QStringLiteral("I9"),
        .description = QStringLiteral("Icing"),
        .type = 2 }); // no balance anywhere
    // Items 3, 4 and 5 get stock at the counted location too. Their absence from the list must
    // then come from the description ending, the suspension and the item type, not from a missing
    // balance. Twice the item ID gives every listed item its own expected prior, such as 16 for
    // item 8.
    for (int item : { 1, 2, 3, 4, 5, 8 })
        f->addBalance(item, 1, item * 2);
    f->addBalance(6, 2, 4);
    // Item 2 must still show 4, its stock at location 1. Adding up locations would give 103, and
    // taking the wrong one 99.
    f->addBalance(2, 2, 99);
    f->addBalance(7, 2, 1);

    PhysicalCount count(f->db());
    const QList<CountRow> rows = count.countList(1, includeZeroCount);
    QCOMPARE(itemIDs(rows), items);
    for (const CountRow& r : rows) {
        if (r.itemID == 9) {
            // An item without a balance row is listed with empty values, not zeros, so a screen
            // can tell "no stock record" from "none left".
            QVERIFY(!r.priorQuantity && !r.quantity && !r.warehouseID);
        } else {
            QCOMPARE(r.priorQuantity, std::optional<double>(r.itemID * 2));
            QCOMPARE(r.warehouseID, std::optional<int>(1));
        }
    }
}

// The count starts as a copy of the book quantity, so the person counting has to enter only what
// is different.
void tst_PhysicalCount::countListStartsEachCountAtThePriorQuantity()
{
    f->addThreeItems();
    f->addBalance(1, 2, 40); // another location's stock stays out
    PhysicalCount count(f->db());
    const QList<CountRow> rows = count.countList(1, false);
    // The third item is included although its stock is 0: a balance row is enough to be listed,
    // whatever its quantity.
    QCOMPARE(rows.size(), 3);
    const CountRow& apples = rows.at(0);
    QCOMPARE(apples.itemNo, QStringLiteral("A1"));
    QCOMPARE(apples.typeName, QStringLiteral("Food"));
    QCOMPARE(apples.itemDescription, QStringLiteral("Apples"));
    QCOMPARE(apples.unitPrice, db::Currency::fromDouble(4.5));
    QCOMPARE(apples.standardCost, db::Currency::fromDouble(2));
    QCOMPARE(apples.prior(), 10.0);
    QCOMPARE(apples.counted(), 10.0);
    // An untouched list therefore plans no usage at all.
    for (const CountRow& r : rows)
        QVERIFY(!r.differs());
}

void tst_PhysicalCount::sortOrders_data()
{
    QTest::addColumn<CountOrder>("order");
    QTest::addColumn<QList<int>>("items");
    // By number the rows run 100, 200, 300, 900, which are items 3, 1, 4 and 2.
    QTest::newRow("item-no") << CountOrder::ItemNo << QList<int> { 3, 1, 4, 2 };
    // Equal categories keep the query's order (category, then item).
    QTest::newRow("category-groups") << CountOrder::Category << QList<int> { 1, 2, 3, 4 };
    // "apples", "Butter", "Rolls", "Yoghurt". With case respected, "apples" would come last.
    QTest::newRow("item-without-case") << CountOrder::Item << QList<int> { 2, 4, 1, 3 };
    QTest::newRow("standard-cost") << CountOrder::Cost << QList<int> { 4, 1, 3, 2 };
}

void tst_PhysicalCount::sortOrders()
{
    QFETCH(CountOrder, order);
    QFETCH(QList<int>, items);
    // Sets just the fields that the four orders look at.
    const auto make = [](int id, const char* no, const char* type, const char* item, double cost) {
        CountRow r;
        r.itemID = id;
        r.itemNo = QLatin1String(no);
        r.typeName = QLatin1String(type);
        r.itemDescription = QLatin1String(item);
        r.standardCost = db::Currency::fromDouble(cost);
        return r;
    };
    // The rows start in category order, as the query delivers them. "bread" and "Bread" must
    // compare equal and the sort must be stable, or items 1 and 2 would change places under
    // CountOrder::Category.
    QList<CountRow> rows { make(1, "200", "bread", "Rolls", 2),
        make(2, "900", "Bread", "apples", 9), make(3, "100", "Dairy", "Yoghurt", 3),
        make(4, "300", "dairy", "Butter", 0.5) };
    PhysicalCount::sort(rows, order);
    QCOMPARE(itemIDs(rows), items);
}

// Two questions are asked of the same data: is anything unposted at the location, and is any of it
// a receipt or an adjustment.
void tst_PhysicalCount::unpostedDocumentsOfTheLocation_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("warehouseID");
    QTest::addColumn<QVariant>("posted");
    QTest::addColumn<bool>("anyUnposted");
    QTest::addColumn<bool>("stockUnposted");
    QTest::newRow("none") << QString() << 1 << QVariant(false) << false << false;
    QTest::newRow("receipt") << "receipt" << 1 << QVariant(false) << true << true;
    QTest::newRow("adjustment") << "adjustment" << 1 << QVariant(false) << true << true;
    // Usage answers yes only to the first question. Its quantities can be taken off the list by
    // deductUnpostedUsage(), while no such deduction is made here for receipts and adjustments.
    QTest::newRow("usage") << "usage" << 1 << QVariant(false) << true << false;
    QTest::newRow("empty-flag-is-unposted") << "receipt" << 1 << QVariant() << true << true;
    QTest::newRow("posted-receipt") << "receipt" << 1 << QVariant(true) << false << false;
    QTest::newRow("posted-usage") << "usage" << 1 << QVariant(true) << false << false;
    QTest::newRow("other-location") << "adjustment" << 2 << QVariant(false) << false << false;
}

void tst_PhysicalCount::unpostedDocumentsOfTheLocation()
{
    QFETCH(QString, document);
    QFETCH(int, warehouseID);
    QFETCH(QVariant, posted);
    QFETCH(bool, anyUnposted);
    QFETCH(bool, stockUnposted);
    f->addThreeItems();
    if (document == QLatin1String("receipt")) {
        f->addReceipt({ .id = 5, .location = warehouseID, .lines = { { 1, 2 } } });
        // The flag is overwritten by SQL so that it can also be null, which must count as
        // unposted. There is no WHERE clause, so every stored receipt gets it.
        f->exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(f->n("IReceipt"), f->n("Posted")),
            { posted });
    } else if (document == QLatin1String("adjustment")) {
        f->addAdjustment({ .id = 5, .location = warehouseID, .lines = { { 1, 2 } } });
        f->exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(f->n("IAdjust"), f->n("Posted")),
            { posted });
    } else if (document == QLatin1String("usage")) {
        f->addUsage({ .id = 5, .location = warehouseID, .lines = { { 1, 2 } } });
        f->exec(
            QStringLiteral("UPDATE %1 SET %2 = ?").arg(f->n("IUsage"), f->n("Posted")), { posted });
    }
    PhysicalCount count(f->db());
    // Location 1 is asked about in every row, so a document stored at location 2 must leave both
    // answers false.
    QCOMPARE(count.hasUnpostedTransactions(1), anyUnposted);
    QCOMPARE(count.hasUnpostedStockDocuments(1), stockUnposted);
}

void tst_PhysicalCount::deductsUnpostedUsageInWholeNumbers_data()
{
    QTest::addColumn<QVariant>("prior");
    QTest::addColumn<double>("usage");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << QVariant(10.0) << 3.0 << 7.0;
    // Usage is rounded before it is subtracted: 2.5 becomes 3 and 10 - 3 is 7. Rounding the
    // difference of 7.5 half up would give 8.
    QTest::newRow("usage-rounded-half-up") << QVariant(10.0) << 2.5 << 7.0;
    // Both sides are rounded on their own: 9.6 becomes 10, 1.2 becomes 1, leaving 9. The rounded
    // difference of 8.4 would be 8.
    QTest::newRow("prior-rounded") << QVariant(9.6) << 1.2 << 9.0;
    // The result is not held at zero. More pending usage than stock leaves a negative prior
    // quantity.
    QTest::newRow("below-zero") << QVariant(1.0) << 4.0 << -3.0;
    QTest::newRow("no-balance-row") << QVariant() << 2.0 << -2.0;
}

void tst_PhysicalCount::deductsUnpostedUsageInWholeNumbers()
{
    QFETCH(QVariant, prior);
    QFETCH(double, usage);
    QFETCH(double, expected);
    f->addItemType({ .id = 1, .name = QStringLiteral("Food") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Main") });
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Apples"),
        .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("B2"), .description = QStringLiteral("Beans"), .type = 1 });
    // Without a balance the item is listed only because countList() is called with true below. The
    // deduction then starts from 0.
    if (!prior.isNull())
        f->addBalance(1, 1, prior.toDouble());
    f->addBalance(2, 1, 6);
    // Two unposted documents add up; posted usage and usage elsewhere are in the books or
    // elsewhere already.
    f->addUsage({ .id = 10, .location = 1, .lines = { { 1, usage / 2 } } });
    // The halves are added before rounding. For 2.5 each document holds 1.25, which alone would
    // round to 1 and make a total of 2 instead of 3.
    f->addUsage({ .id = 11, .location = 1, .lines = { { 1, usage / 2 } } });
    f->addUsage({ .id = 12,
        .location = 1,
        .date = QDate(2024, 5, 20),
        .posted = true,
        .lines = { { 2, 4 } } });
    f->addUsage({ .id = 13, .location = 2, .lines = { { 2, 3 } } });

    PhysicalCount count(f->db());
    QList<CountRow> rows = count.countList(1, true);
    const QHash<int, double> pending = count.unpostedUsage(1);
    // Item 2 has no entry at all, because its usage is either posted or at location 2. Its row
    // then passes through the deduction unchanged at 6.
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.value(1), usage);
    PhysicalCount::deductUnpostedUsage(rows, pending);
    QCOMPARE(itemIDs(rows), QList<int>({ 1, 2 }));
    QCOMPARE(rows.at(0).priorQuantity, std::optional<double>(expected));
    // The count is lowered together with the prior quantity, so the deduction itself does not turn
    // a row into a difference.
    QCOMPARE(rows.at(0).quantity, std::optional<double>(expected));
    QCOMPARE(rows.at(1).prior(), 6.0);
    QCOMPARE(rows.at(1).counted(), 6.0);
}

// A line's quantity is the prior minus the count: positive for stock consumed, negative for stock
// found beyond the books.
void tst_PhysicalCount::planHasALinePerDifference_data()
{
    QTest::addColumn<QList<CountRow>>("rows");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("one-consumed") << QList<CountRow> { row(1, 10, 7), row(2, 5, 5), row(3, 0, 0) }
                                  << Lines { { 1, 3 } };
    QTest::newRow("all-as-the-books")
        << QList<CountRow> { row(1, 10, 10), row(2, 5, 5) } << Lines {};
    // Item 2 is one above the books, yet nothing is planned: surpluses alone make no document.
    // They are recorded once at least one row shows consumption, as the next row has it.
    QTest::newRow("only-counts-above-the-books")
        << QList<CountRow> { row(1, 10, 10), row(2, std::nullopt, 1) } << Lines {};
    // The lines follow the order of the rows: 0 - 1 = -1, 10 - 4 = 6 and 2 - 2.5 = -0.5.
    QTest::newRow("above-the-books-with-consumption") << QList<CountRow> { row(2, std::nullopt, 1),
        row(1, 10, 4), row(3, 2, 2.5) } << Lines { { 2, -1 }, { 1, 6 }, { 3, -0.5 } };
    // A cleared count means none on the shelf, so the full prior quantity of 3 is planned as used.
    QTest::newRow("empty-count-is-zero")
        << QList<CountRow> { row(1, 3, std::nullopt) } << Lines { { 1, 3 } };
    QTest::newRow("fractions") << QList<CountRow> { row(1, 2.75, 0.25) } << Lines { { 1, 2.5 } };
    QTest::newRow("no-rows") << QList<CountRow> {} << Lines {};
}

void tst_PhysicalCount::planHasALinePerDifference()
{
    QFETCH(QList<CountRow>, rows);
    QFETCH(Lines, lines);
    f->addThreeItems();
    PhysicalCount count(f->db());
    const auto plan = count.planUsage(rows);
    QCOMPARE(plan.lines.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        // Seq runs from 1 over the planned lines, not over the list rows, so rows without a
        // difference leave no holes.
        QCOMPARE(plan.lines.at(i).seq, i + 1);
        QCOMPARE(plan.lines.at(i).itemID, lines.at(i).first);
        QCOMPARE(plan.lines.at(i).quantity, lines.at(i).second);
    }
    QVERIFY(plan.warnings.isEmpty());
}

// Method 1 takes the average cost and method 2 the standard cost. A zero cost does not stop the
// plan: the line is kept at zero and a warning is added for the user.
void tst_PhysicalCount::unitCostByCostingMethod_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("standard");
    QTest::addColumn<bool>("typeExists");
    QTest::addColumn<double>("unitCost");
    QTest::addColumn<QString>("warning");
    // The warning is compared whole, line breaks included, so any change to its wording has to be
    // made here as well.
    const QString tail = QStringLiteral(
        "\r\nThe usage will be calculated with a zero cost.\r\nYou should edit the resulting "
        "usage record and \r\ncorrect the cost, if necessary.");
    QTest::newRow("weighted-average") << 1 << 2.125 << 3.0 << true << 2.125 << QString();
    QTest::newRow("standard") << 2 << 2.125 << 3.5 << true << 3.5 << QString();
    QTest::newRow("no-average") << 1 << 0.0 << 3.0 << true << 0.0
                                << QStringLiteral(
                                       "Apples, Item ID: 1\r\nhas no Weighted Average Cost.")
            + tail;
    QTest::newRow("no-standard")
        << 2 << 2.0 << 0.0 << true << 0.0
        << QStringLiteral("Apples, Item ID: 1\r\nhas no Standard Cost assigned to it.") + tail;
    // With any other method, or with the item type missing, the cost is zero too, but no warning
    // is given.
    QTest::newRow("other-method") << 3 << 2.0 << 3.0 << true << 0.0 << QString();
    QTest::newRow("type-gone") << 1 << 2.0 << 3.0 << false << 0.0 << QString();
}

void tst_PhysicalCount::unitCostByCostingMethod()
{
    QFETCH(int, method);
    QFETCH(double, average);
    QFETCH(double, standard);
    QFETCH(bool, typeExists);
    QFETCH(double, unitCost);
    QFETCH(QString, warning);
    // When left out, the item still refers to type 1, which then does not exist.
    if (typeExists)
        f->addItemType(
            { .id = 1, .name = QStringLiteral("Food"), .stocked = true, .costingMethod = method });
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Apples"),
        .type = 1,
        .average = average,
        .standard = standard });
    // A difference is needed for a line to be priced at all: 4 - 1 plans three used.
    CountRow r = row(1, 4, 1);
    // row() would call it "Item 1". The warning is expected to name it as it is stored.
    r.itemDescription = QStringLiteral("Apples");
    PhysicalCount count(f->db());
    const auto plan = count.planUsage({ r });
    QCOMPARE(plan.lines.size(), 1);
    QCOMPARE(plan.lines.at(0).unitCost, db::Currency::fromDouble(unitCost));
    QCOMPARE(plan.warnings, warning.isEmpty() ? QStringList() : QStringList { warning });
}

// The current counters are taken as they stand, and the rules apply to what is left for the next
// document. The ID must stay within a range and restarts at 10001 outside it. The number simply
// goes up by one.
void tst_PhysicalCount::numbering_data()
{
    QTest::addColumn<int>("nextID");
    QTest::addColumn<int>("nextNo");
    QTest::addColumn<int>("usageID");
    QTest::addColumn<QString>("usageNo");
    QTest::addColumn<int>("newNextID");
    QTest::addColumn<int>("newNextNo");
    const int maxInt = std::numeric_limits<int>::max();
    // 500 is used although it is below the range. Its successor 501 is not acceptable, so the next
    // ID is 10001, whereas 1000 leads to 1001, which is.
    QTest::newRow("id-below-range") << 500 << 0 << 500 << "0" << 10001 << 1;
    QTest::newRow("id-reaches-range") << 1000 << 7 << 1000 << "7" << 1001 << 8;
    QTest::newRow("in-range") << 1001 << 1001 << 1001 << "1001" << 1002 << 1002;
    // 10000001 would be past the upper end, so the ID starts again at 10001.
    QTest::newRow("id-leaves-range") << 10000000 << 42 << 10000000 << "42" << 10001 << 43;
    QTest::newRow("empty-counters") << 0 << 0 << 0 << "0" << 10001 << 1;
    QTest::newRow("number-held-to-no-range")
        << 2000 << 10000001 << 2000 << "10000001" << 2001 << 10000002;
    QTest::newRow("largest-id") << maxInt << 5 << maxInt << "5" << 10001 << 6;
    // Adding one would overflow an int, so here the number restarts at 10001 as well.
    QTest::newRow("largest-number")
        << 2000 << maxInt << 2000 << QString::number(maxInt) << 2001 << 10001;
}

void tst_PhysicalCount::numbering()
{
    QFETCH(int, nextID);
    QFETCH(int, nextNo);
    QFETCH(int, usageID);
    QFETCH(QString, usageNo);
    QFETCH(int, newNextID);
    QFETCH(int, newNextNo);
    // This only computes. The counters in the database change when writeUsage() stores a document.
    const auto n = PhysicalCount::takeNumbers(nextID, nextNo);
    QCOMPARE(n.usageID, usageID);
    QCOMPARE(n.usageNo, usageNo);
    QCOMPARE(n.nextInvoiceID, newNextID);
    QCOMPARE(n.nextInvoiceNo, newNextNo);
}

void tst_PhysicalCount::writesHeaderAndLines_data()
{
    QTest::addColumn<int>("defaultYear");
    QTest::addColumn<int>("defaultPeriod");
    QTest::addColumn<int>("glYear");
    QTest::addColumn<int>("glPeriod");
    // The count date is 20 June 2023, whatever today is.
    QTest::newRow("period-of-the-count-date") << 0 << 0 << 2023 << 6;
    QTest::newRow("default-period") << 2024 << 2 << 2024 << 2;
    // Year and period fall back separately: the default year 2025 is used, while the unset period
    // comes from the month of the count date, June.
    QTest::newRow("default-year-only") << 2025 << 0 << 2025 << 6;
}

void tst_PhysicalCount::writesHeaderAndLines()
{
    QFETCH(int, defaultYear);
    QFETCH(int, defaultPeriod);
    QFETCH(int, glYear);
    QFETCH(int, glPeriod);
    f->addThreeItems();
    f->setCompanyPeriod(defaultYear, defaultPeriod);
    f->setCounters(2500, 777);
    PhysicalCount count(f->db());
    // Item 2 matches the books and drops out, so item 3 becomes the second line, with 0 - 1 = -1.
    const auto plan = count.planUsage({ row(1, 10, 7), row(2, 5, 5), row(3, 0, 1) });
    const QDate date(2023, 6, 20);
    // The last argument is the unposted usage the list was set against. It is empty because none
    // is stored for this location, and writeUsage() refuses a map that no longer matches.
    const auto doc = count.writeUsage(1, date, plan, {});
    QCOMPARE(doc.usageID, 2500);
    QCOMPARE(doc.usageNo, QStringLiteral("777"));
    QCOMPARE(doc.lineCount, 2);
    QCOMPARE(doc.period, (pantrio::FiscalPeriod { glYear, glPeriod }));

    db::Query h(f->db());
    h.setSql(QStringLiteral("SELECT * FROM %1").arg(f->n("IUsage")));
    h.open();
    QCOMPARE(h.recordCount(), 1);
    QCOMPARE(h.asInteger(QStringLiteral("UsageID")), 2500);
    QCOMPARE(h.asString(QStringLiteral("UsageNo")), QStringLiteral("777"));
    QCOMPARE(h.asInteger(QStringLiteral("CustomerID")), -1);
    QCOMPARE(h.asInteger(QStringLiteral("WarehouseID")), 1);
    QCOMPARE(h.asString(QStringLiteral("Description")), QStringLiteral("Inventory No: 777"));
    QCOMPARE(h.asDate(QStringLiteral("InventoryDate")), date);
    QCOMPARE(h.asInteger(QStringLiteral("GLYear")), glYear);
    QCOMPARE(h.asInteger(QStringLiteral("GLPeriod")), glPeriod);
    QCOMPARE(h.asBoolean(QStringLiteral("Posted")), false);
    // Checked apart from the value, because a null flag would also pass as unposted elsewhere.
    QVERIFY(!h.isNull(QStringLiteral("Posted")));
    QCOMPARE(h.asBoolean(QStringLiteral("Printed")), false);
    QVERIFY(h.isNull(QStringLiteral("InvoiceAmount")));
    h.close();

    // Each entry is Seq, item, quantity and unit cost.
    QCOMPARE(f->usageLines(2500), QList<UsageLineRow>({ { 1, 1, 3, 2.5 }, { 2, 3, -1, 0.75 } }));
    QVERIFY(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("ItemOvDesc"), f->n("IUsageDet")))
                .isNull());
    // One document moves both counters by one: 2500 to 2501 and 777 to 778.
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 2501, 778 })));
}

void tst_PhysicalCount::missingCounterRowFollowsStoredUsage()
{
    f->addThreeItems();
    // Stored at location 2 so that it matters for the numbering but is not pending usage at
    // location 1, where the write below passes an empty map.
    f->addUsage({ .id = 12, .location = 2, .lines = { { 1, 1 } } });
    // Must run before the second usage is added, since it changes every stored row.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = '1500'").arg(f->n("IUsage"), f->n("UsageNo")));
    f->addUsage({ .id = 9,
        .location = 2,
        .lines = { { 1, 1 } } }); // a number that is no number counts as none
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 'X-9' WHERE %3 = 9")
                .arg(f->n("IUsage"), f->n("UsageNo"), f->n("UsageID")));
    // The case depends on the fixture leaving the counters unset.
    QVERIFY(!f->counters());
    PhysicalCount count(f->db());
    const auto plan = count.planUsage({ row(1, 10, 8) });
    const auto doc = count.writeUsage(1, QDate(2024, 6, 1), plan, {});
    // One above the highest stored ID, 12, and below one above the highest readable number, 1500.
    QCOMPARE(doc.usageID, 13);
    QCOMPARE(doc.usageNo, QStringLiteral("1501"));
    // The write also creates the missing counters. The next ID would be 14, which is below the
    // range, so 10001 is stored.
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 10001, 1502 })));
}

void tst_PhysicalCount::failurePartWayLeavesNoDocumentAndNoGap()
{
    f->addThreeItems();
    f->setCounters(700, 55);
    // A line left behind under the next key makes the second line's insert fail.
    f->insert(QStringLiteral("IUsageDet"),
        { { "UsageID", 700 }, { "Seq", 2 }, { "ItemID", 2 }, { "Quantity", 1.0 } });
    PhysicalCount count(f->db());
    // Two lines are needed: the header and the first line go in before Seq 2 collides, so there is
    // something to undo.
    const auto plan = count.planUsage({ row(1, 10, 7), row(2, 5, 1) });
    QCOMPARE(plan.lines.size(), 2);
    try {
        count.writeUsage(1, QDate(2024, 6, 1), plan, {});
        QFAIL("the second line's insert must fail");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::KeyViolation));
    }
    QCOMPARE(f->count(QStringLiteral("IUsage")), 0);
    // The one line left is the planted one. The document's own first line was rolled back with its
    // header.
    QCOMPARE(f->count(QStringLiteral("IUsageDet")), 1);
    // The counters are restored along with the document, so a failed write uses up no number.
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 700, 55 })));

    // Once the obstacle is gone the same numbers are taken: no gap.
    f->exec(QStringLiteral("DELETE FROM %1").arg(f->n("IUsageDet")));
    // The plan carries no document number, so the same one can be written again after a failure.
    const auto doc = count.writeUsage(1, QDate(2024, 6, 1), plan, {});
    QCOMPARE(doc.usageID, 700);
    QCOMPARE(doc.usageNo, QStringLiteral("55"));
    QCOMPARE(f->usageLines(700).size(), 2);
}

void tst_PhysicalCount::usageStoredMeanwhileIsNotCountedTwice()
{
    f->addThreeItems();
    f->setCounters(3000, 90);
    PhysicalCount count(f->db());
    const auto plan = count.planUsage({ row(1, 10, 7) });
    // Leaves 3 of item 1 unposted at location 1, so the empty map passed the next time is out of
    // date.
    const auto first = count.writeUsage(1, QDate(2024, 6, 1), plan, {});
    QCOMPARE(first.usageID, 3000);
    // The same count again (a second screen, another workstation) would take the
    // consumption twice: the unposted usage at the location is no longer what it was.
    QVERIFY_THROWS_EXCEPTION(ui::UserError, count.writeUsage(1, QDate(2024, 6, 1), plan, {}));
    QCOMPARE(f->count(QStringLiteral("IUsage")), 1);
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 3001, 91 })));
    // Set against that usage, a further count is accepted.
    const auto second = count.writeUsage(1, QDate(2024, 6, 2), plan, { { 1, 3.0 } });
    // 3001 directly follows 3000: the refused attempt took no number.
    QCOMPARE(second.usageID, 3001);
}

void tst_PhysicalCount::postedCountBringsTheBooksToTheCount()
{
    f->addThreeItems();
    f->addVendor({ .id = 1 });
    f->setCounters(5000, 1);
    // Pending usage of the location is deducted; once both are posted the books read the count.
    f->addUsage({ .id = 40, .location = 1, .lines = { { 2, 1 } } });
    PhysicalCount count(f->db());
    QList<CountRow> rows = count.countList(1, false);
    const auto pending = count.unpostedUsage(1);
    // Has to come before the counts are entered, because it changes the count as well as the prior
    // quantity.
    PhysicalCount::deductUnpostedUsage(rows, pending);
    QCOMPARE(rows.at(1).prior(), 4.0);
    rows[0].quantity = 6; // apples 10 -> 6
    rows[1].quantity = 3; // beans 5 - 1 pending -> 3
    rows[2].quantity = 2; // carrots 0 -> 2, found on the shelf
    const auto plan = count.planUsage(rows);
    // The map that was deducted is the one handed over, so the write can tell whether usage has
    // changed since.
    count.writeUsage(1, QDate(2024, 6, 1), plan, pending);
    // Posts the earlier usage together with the new one. For beans that is 5 - 1 pending - 1
    // planned = 3, exactly the count. Without the deduction the plan would hold 2 and the books
    // would end at 2.
    f->post(pantrio::UsagePosting());
    QCOMPARE(f->balance(1, 1), std::optional<double>(6));
    QCOMPARE(f->balance(2, 1), std::optional<double>(3));
    QCOMPARE(f->balance(3, 1), std::optional<double>(2));
    // One history row per posted line: the earlier usage has one and the count has three.
    QCOMPARE(f->count(QStringLiteral("IHist")), 4);
}

namespace {

/** The other workstation: the same database, entering and posting receipts as told
 *  ("receive <receipt> <item> <quantity>" at location 1). */
int receiver(const QStringList& arguments)
{
    // The arguments are those the parent took from its own test database. If it cannot be opened
    // the process ends before it says "ready".
    auto tdb = TestDatabase::attach(arguments);
    if (!tdb || !tdb->available())
        return 1;
    TestData data(*tdb);
    data.defaults.receipt = { .vendor = 1, .cost = 2.0 };
    ui::ScriptedPrompter prompter; // a box is a failure here: it shows in the answer
    QTextStream in(stdin);
    QTextStream out(stdout);
    // Qt::endl also flushes. Without that the answer would sit in the buffer while the parent
    // waits for it.
    out << "ready" << Qt::endl;
    // readLine() returns a null string at the end of input, so the process also ends when the
    // parent closes the pipe. An empty line is not null and is answered with "unknown".
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("quit"))
            break;
        if (words.value(0) == QLatin1String("receive") && words.size() == 4) {
            // An exception becomes the answer, so the process keeps serving and the parent's
            // comparison shows the message.
            try {
                data.addReceipt({ .id = words[1].toInt(),
                    .location = 1,
                    .date = QDate(2024, 5, 30),
                    .year = 2024,
                    .period = 5,
                    .lines = { { words[2].toInt(), words[3].toDouble() } } });
                const pantrio::ReceiptPosting kind;
                pantrio::PostingRunner runner(tdb->db(), kind);
                runner.select();
                runner.post();
                // Posting may show a box without throwing, so "ok" is said only if nothing was
                // asked.
                out << (prompter.prompts().isEmpty() ? QStringLiteral("ok")
                                                     : QStringLiteral("asked ") + prompter.lastText())
                    << Qt::endl;
            } catch (const std::exception& e) {
                out << "error " << e.what() << Qt::endl;
            }
            continue;
        }
        out << "unknown" << Qt::endl;
    }
    return 0;
}

} // namespace

void tst_PhysicalCount::deliveryPostedElsewhereDuringTheCountIsRefused()
{
    // The list says 10 apples; another workstation posts a receipt of 10 (the books: 20) while
    // the shelf is counted, delivery and all, at 20. Recording 10 - 20 would put the delivery
    // on the books twice: the write is refused, names the item, and writes nothing.
    f->addThreeItems();
    f->addVendor({ .id = 1 });
    f->setCounters(6000, 7);
    PhysicalCount count(f->db());
    QList<CountRow> rows = count.countList(1, false);
    // Keeps the quantities the list was filled with, before the other workstation changes them.
    const auto books = PhysicalCount::booksOf(rows);
    PeerProcess other(QStringList { QStringLiteral("--receiver") } + f->tdb->peerArguments());
    QVERIFY(other.started());
    // Waiting for the answer makes the order certain: the receipt is posted before the count is
    // written.
    QCOMPARE(other.ask(QStringLiteral("receive 900 1 10")), QStringLiteral("ok"));
    QCOMPARE(f->balance(1, 1), std::optional<double>(20));

    rows[0].quantity = 20; // apples: the shelf holds the delivery too
    rows[1].quantity = 4; // beans: one used
    // Still planned from the old list: 10 - 20 = -10 for apples. Posted, that would raise the
    // books from 20 to 30.
    const auto plan = count.planUsage(rows);
    try {
        // The empty usage map is correct here, as a receipt is not usage. Only the comparison with
        // `books` can refuse this write.
        count.writeUsage(1, QDate(2024, 6, 1), plan, {}, books);
        QFAIL("the count was recorded over the moved books");
    } catch (const ui::UserError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("A1: 10 when the list was filled, 20 now")),
            qPrintable(e.message()));
        // Beans were counted differently, but their books did not move, so they do not belong in
        // the message.
        QVERIFY2(!e.message().contains(QStringLiteral("B2")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("Choose the location again")),
            qPrintable(e.message()));
    }
    // The refusal covers the whole document: the valid line for beans is not stored either.
    QCOMPARE(f->count(QStringLiteral("IUsage")), 0);
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 6000, 7 })));

    // Filled again, the list starts from the books as they are; the count then goes through
    // and, posted, leaves the books at what the shelf holds.
    rows = count.countList(1, false);
    QCOMPARE(rows.at(0).prior(), 20.0);
    rows[0].quantity = 20;
    rows[1].quantity = 4;
    // The counts are already entered at this point, so booksOf() has to go by the prior
    // quantities. Apples now need no line, and beans are planned at 5 - 4 = 1.
    count.writeUsage(1, QDate(2024, 6, 1), count.planUsage(rows), {}, PhysicalCount::booksOf(rows));
    f->post(pantrio::UsagePosting());
    QCOMPARE(f->balance(1, 1), std::optional<double>(20));
    QCOMPARE(f->balance(2, 1), std::optional<double>(4));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before QTest sees the arguments, because it would reject an option it does not know.
    if (argc >= 2 && qstrcmp(argv[1], "--receiver") == 0) {
        QStringList arguments;
        // Starts at 2 to skip the program name and the flag, which leaves exactly the parent's
        // peerArguments().
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return receiver(arguments);
    }
    tst_PhysicalCount test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_PhysicalCount.moc"
