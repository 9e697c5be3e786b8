// Usage posting end to end through the runner: stocked lines into history and lowered
// balances, lines of items not kept in stock leave no trace, costs never change.

#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>

using pantrio::PostingRunner;
using pantrio::UsagePosting;

namespace {

// Each test fills a fixture database with item types, items and one usage, lets PostingRunner post
// it through UsagePosting, then reads back the history rows and balances. figures() and
// description() run once per row of their _data() tables, and each run builds its own fixture, so
// nothing carries over between rows. The seeding has to be finished before the runner selects or
// posts. A test skips itself when the fixture cannot be set up.
constexpr int Stocked = 1, NotStocked = 2;
constexpr int L = 3;

struct Line {
    int item;
    double qty;
};
using Balances = QList<QPair<int, double>>; // (item, quantity at L)

} // namespace

// Lets a list of lines be a column type of the test data. The macro must stand outside any
// namespace, so it follows the unnamed one.
Q_DECLARE_METATYPE(QList<Line>)

class tst_UsagePosting : public QObject {
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void historyRowOfALine();
    void description_data();
    void description();
};

void tst_UsagePosting::figures_data()
{
    // Items: 1 and 2 stocked, 3 of a type not kept in stock, 4 of a type that is gone,
    // 5 does not exist. Item 1 has 10 on hand at L.
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QList<double>>("historyQuantities");
    // The complete set of balances after posting, so a row that posting should not have created
    // fails the comparison as well.
    QTest::addColumn<Balances>("expected");
    // Item 1 goes from 10 to 10 - 2 = 8. Item 2 has no balance row, so posting makes one that
    // starts from nothing: 0 - 1 = -1.
    QTest::newRow("two-items-one-without-a-row") << QList<Line> { { 1, 2 },
        { 2, 1 } } << QList<double> { 2, 1 } << Balances { { 1, 8 }, { 2, -1 } };
    QTest::newRow("not-stocked-line-leaves-no-trace")
        << QList<Line> { { 3, 4 } } << QList<double> {} << Balances { { 1, 10 } };
    QTest::newRow("type-gone-counts-as-not-stocked")
        << QList<Line> { { 4, 4 } } << QList<double> {} << Balances { { 1, 10 } };
    QTest::newRow("item-gone-counts-as-not-stocked")
        << QList<Line> { { 5, 4 } } << QList<double> {} << Balances { { 1, 10 } };
    // The lines are not merged: history gets 2 and 3 as separate rows, and the balance falls to 10
    // - 2 - 3 = 5.
    QTest::newRow("two-lines-of-one-item-lower-twice")
        << QList<Line> { { 1, 2 }, { 1, 3 } } << QList<double> { 2, 3 } << Balances { { 1, 5 } };
    // The sign is kept in history, and subtracting -2 raises the balance: 10 + 2 = 12.
    QTest::newRow("reversal-raises")
        << QList<Line> { { 1, -2 } } << QList<double> { -2 } << Balances { { 1, 12 } };
    // There is no floor at zero: 10 - 12.5 = -2.5.
    QTest::newRow("below-zero") << QList<Line> { { 1, 12.5 } } << QList<double> { 12.5 }
                                << Balances { { 1, -2.5 } };
    QTest::newRow("mixed-lines-in-order")
        << QList<Line> { { 3, 1 }, { 2, 1 }, { 5, 1 }, { 1, 1 } } << QList<double> { 1, 1 }
        << Balances { { 1, 9 }, { 2, -1 } };
}

void tst_UsagePosting::figures()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QList<double>, historyQuantities);
    QFETCH(Balances, expected);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = Stocked, .stocked = true });
    f.addItemType({ .id = NotStocked, .stocked = false });
    f.addItem({ .id = 1, .type = Stocked, .average = 2.00 });
    f.addItem({ .id = 2, .type = Stocked, .average = 3.00 });
    f.addItem({ .id = 3, .type = NotStocked, .average = 4.00 });
    // Type 77 is never added, which makes item 4 the one whose type is gone.
    f.addItem({ .id = 4, .type = 77, .average = 5.00 });
    f.addBalance(1, L, 10);
    f.addUsage({ .id = 1, .location = L });
    int seq = 0;
    for (const Line& l : lines)
        f.addUsageLine(1, ++seq, l.item, l.qty, 1.25);

    UsagePosting kind;
    PostingRunner runner(f.db(), kind);
    // Counts documents, not lines, so it is 1 even for the rows whose only line leaves no history.
    QCOMPARE(runner.post().posted, 1);
    QVERIFY(f.isPosted(kind, 1));
    const QList<HistRow> rows = f.history();
    QList<double> quantities;
    for (const HistRow& r : rows) {
        quantities << r.quantity;
        QCOMPARE(r.transType, 5);
    }
    QCOMPARE(quantities, historyQuantities);
    Balances after;
    const auto all = f.balances();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QCOMPARE(it.key().second, L);
        after << qMakePair(it.key().first, it.value());
    }
    // List comparison depends on order, so the expected pairs are written in ascending item order,
    // as the loop above visits them.
    QCOMPARE(after, expected);
    // Usage changes no cost.
    QCOMPARE(f.average(1).toString(), QStringLiteral("2.0000"));
    QCOMPARE(f.average(2).toString(), QStringLiteral("3.0000"));
    QCOMPARE(f.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> 9.99")
                         .arg(f.n("Item"), f.n("StandardCost")))
                 .toInt(),
        0);
}

void tst_UsagePosting::historyRowOfALine()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = Stocked, .stocked = true });
    f.addItem({ .id = 1, .type = Stocked, .average = 2.00 });
    f.addUsage({ .id = 10023, .location = L });
    f.addUsageLine(10023, 1, 1, 3, 1.3456);
    // Inserted field by field because UnitCost has to be left out, while addUsageLine() is given a
    // cost.
    f.insert(QStringLiteral("IUsageDet"), // an empty unit cost stays empty
        { { "UsageID", 10023 }, { "Seq", 2 }, { "ItemID", 1 }, { "Quantity", 1.0 } });
    UsagePosting kind;
    PostingRunner runner(f.db(), kind);
    runner.post();
    const QList<HistRow> rows = f.history();
    QCOMPARE(rows.size(), 2);
    const HistRow& r = rows[0];
    QCOMPARE(r.itemID, 1);
    QCOMPARE(r.warehouseID, L);
    // The test passes no year, period or date to addUsage(), so these expectations are tied to the
    // fixture's own values.
    QCOMPARE(r.glYear, 2024);
    QCOMPARE(r.glPeriod, 5);
    QCOMPARE(r.transType, 5);
    QCOMPARE(r.date, QDate(2024, 5, 20));
    QCOMPARE(r.quantity, 3.0);
    QCOMPARE(r.unitCost, QVariant(1.3456));
    QCOMPARE(r.description, QStringLiteral("Inventory Usage No: 10023"));
    QCOMPARE(r.usageID, QVariant(10023));
    // Only the usage key is filled. The keys of the other document kinds stay null, so a history
    // row points to one source.
    QVERIFY(r.receiptID.isNull());
    QVERIFY(r.adjustmentID.isNull());
    QVERIFY(r.arInvoiceID.isNull());
    QVERIFY(rows[1].unitCost.isNull());
    // No balance was seeded, so both lines start from nothing: 0 - 3 - 1 = -4.
    QCOMPARE(f.balance(1, L), std::optional<double>(-4));
}

void tst_UsagePosting::description_data()
{
    QTest::addColumn<QString>("usageNo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number-directly-after") << "10023"
                                           << "Inventory Usage No: 10023";
    QTest::newRow("empty-number") << ""
                                  << "Inventory Usage No: ";
    QTest::newRow("longest-number") << "ABCDEFGHIJ"
                                    << "Inventory Usage No: ABCDEFGHIJ";
}

void tst_UsagePosting::description()
{
    QFETCH(QString, usageNo);
    QFETCH(QString, expected);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = Stocked, .stocked = true });
    f.addItem({ .id = 1, .type = Stocked, .average = 2.00 });
    // The key 7 differs from every number in the table, so a description built from the key would
    // fail.
    f.addUsage({ .id = 7, .no = usageNo, .location = L });
    f.addUsageLine(7, 1, 1, 1, 1);
    UsagePosting kind;
    PostingRunner runner(f.db(), kind);
    // Selecting first makes documentCount() available for the text before anything is posted.
    runner.select();
    QCOMPARE(
        kind.countText(runner.documentCount()), QStringLiteral("1 usage record(s) to be posted"));
    runner.post();
    // value(0) gives a default row when history is empty, so a missing row fails the comparison
    // instead of reading past the end.
    QCOMPARE(f.history().value(0).description, expected);
}

QTEST_GUILESS_MAIN(tst_UsagePosting)
#include "tst_UsagePosting.moc"
