// Adjustment posting end to end through the runner: signed quantities into history and
// balances, no unit cost, the adjustment's own description, no cost change.

#include "pantrio/transactions/core/AdjustmentPosting.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>

using pantrio::AdjustmentPosting;
using pantrio::PostingRunner;

// Each test builds its own PostingFixture, so no rows carry over from one test or data row to the
// next, and skips when setUp reports no backend.
class tst_AdjustmentPosting : public QObject {
    Q_OBJECT

private slots:
    void linesIntoHistoryAndBalances();
    void figures_data();
    void figures();
    void selectionTakesEveryUnposted();
};

// Posts one adjustment with a line up and a line down, then checks each place a posting could
// touch: the posted flag, the balances, the history rows and the item averages.
void tst_AdjustmentPosting::linesIntoHistoryAndBalances()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    // The location and item numbers all differ, so a posting that swapped the two keys would miss
    // the expected rows.
    constexpr int L = 4, A = 11, B = 12;
    f.addItemType({ .id = 1, .stocked = true });
    f.addItem({ .id = A, .type = 1, .average = 2.00 });
    f.addItem({ .id = B, .type = 1, .average = 3.00 });
    // Only A starts with a balance. A goes from 2 to 2 + 5 = 7, while B has no row yet and must be
    // given one at -3.
    f.addBalance(A, L, 2);
    f.addAdjustment(
        { .id = 900, .description = QStringLiteral("Spoiled in storage"), .location = L });
    f.addAdjustmentLine(900, 1, A, 5.0);
    f.addAdjustmentLine(900, 2, B, -3.0);
    AdjustmentPosting kind;
    PostingRunner runner(f.db(), kind);
    // documentCount is read before post here, so the selection has to be made first; figures()
    // calls post without it.
    runner.select();
    QCOMPARE(
        kind.countText(runner.documentCount()), QStringLiteral("1 adjustment(s) to be posted"));
    QCOMPARE(runner.post().posted, 1);

    QVERIFY(f.isPosted(kind, 900));
    QCOMPARE(f.balance(A, L), std::optional<double>(7));
    QCOMPARE(f.balance(B, L), std::optional<double>(-3));
    const QList<HistRow> rows = f.history();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].itemID, A);
    QCOMPARE(rows[0].quantity, 5.0);
    QCOMPARE(rows[1].itemID, B);
    QCOMPARE(rows[1].quantity, -3.0);
    // The period 4/2024 and the date come from the builder's defaults, as the adjustment above
    // names only its id, description and location. Exactly one of the four source fields may be
    // filled.
    for (const HistRow& r : rows) {
        QCOMPARE(r.transType, 1);
        QVERIFY(r.unitCost.isNull());
        QCOMPARE(r.description, QStringLiteral("Spoiled in storage"));
        QCOMPARE(r.warehouseID, L);
        QCOMPARE(r.glYear, 2024);
        QCOMPARE(r.glPeriod, 4);
        QCOMPARE(r.date, QDate(2024, 4, 2));
        QCOMPARE(r.adjustmentID, QVariant(900));
        QVERIFY(r.receiptID.isNull());
        QVERIFY(r.usageID.isNull());
        QVERIFY(r.arInvoiceID.isNull());
    }
    // A's stock rose from 2 to 7, yet its average stays put: an adjustment brings no cost to
    // average in.
    QCOMPARE(f.average(A).toString(), QStringLiteral("2.0000"));
    QCOMPARE(f.average(B).toString(), QStringLiteral("3.0000"));
}

// In each row the balance after is the balance before plus the quantity, with null counted as 0: 6
// and -10 give -4, and null with null gives 0.
void tst_AdjustmentPosting::figures_data()
{
    QTest::addColumn<QVariant>("before"); // null: no balance row
    QTest::addColumn<QVariant>("quantity"); // null: the line's quantity is empty
    QTest::addColumn<bool>("stocked");
    QTest::addColumn<double>("historyQuantity");
    QTest::addColumn<double>("after");
    QTest::newRow("empty-quantity-writes-0-and-keeps-the-balance")
        << QVariant(6.0) << QVariant() << true << 0.0 << 6.0;
    QTest::newRow("empty-quantity-makes-a-zero-row")
        << QVariant() << QVariant() << true << 0.0 << 0.0;
    QTest::newRow("down-to-zero-keeps-the-cost")
        << QVariant(6.0) << QVariant(-6.0) << true << -6.0 << 0.0;
    QTest::newRow("below-zero-keeps-the-cost")
        << QVariant(6.0) << QVariant(-10.0) << true << -10.0 << -4.0;
    // The type's stocked flag makes no difference to an adjustment: 1 + 2.5 = 3.5 is written as
    // for a stocked item.
    QTest::newRow("not-stocked-type-posted-all-the-same")
        << QVariant(1.0) << QVariant(2.5) << false << 2.5 << 3.5;
}

void tst_AdjustmentPosting::figures()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, quantity);
    QFETCH(bool, stocked);
    QFETCH(double, historyQuantity);
    QFETCH(double, after);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 1, .stocked = stocked });
    f.addItem({ .id = 1, .type = 1, .average = 4.25 });
    // A null leaves the balance row out altogether, which is a different start from a row holding
    // 0.
    if (!before.isNull())
        f.addBalance(1, 2, before.toDouble());
    f.addAdjustment({ .id = 1, .location = 2 });
    // The quantity is passed on as a QVariant so that a null reaches the stored line as an empty
    // field and not as 0.
    f.addAdjustmentLine(1, 1, 1, quantity);
    AdjustmentPosting kind;
    PostingRunner runner(f.db(), kind);
    QCOMPARE(runner.post().posted, 1);
    const QList<HistRow> rows = f.history();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].quantity, historyQuantity);
    // The optional tells a missing row from a zero one, so the row that starts without a balance
    // passes only if posting created it.
    QCOMPARE(f.balance(1, 2), std::optional<double>(after));
    QCOMPARE(f.average(1).toString(), QStringLiteral("4.2500"));
}

// Adds adjustments out of key order, with one already posted, and expects the unposted ones back
// in ascending key order.
void tst_AdjustmentPosting::selectionTakesEveryUnposted()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addAdjustment({ .id = 3, .location = 1 });
    f.addAdjustment(
        { .id = 1, .location = 99 }); // a location that does not exist is no reason to leave it out
    f.addAdjustment(
        { .id = 2, .description = QStringLiteral("done"), .location = 1, .posted = true });
    // Inserted with just its key and location, without the builder's defaults, so the test gives
    // Posted no value. Such a row must still count as unposted.
    f.insert(QStringLiteral("IAdjust"), { { "AdjustmentID", 4 }, { "WarehouseID", 1 } });
    AdjustmentPosting kind;
    PostingRunner runner(f.db(), kind);
    runner.select();
    QCOMPARE(runner.documentKeys(), (QList<int> { 1, 3, 4 }));
    // A document without lines is posted and writes nothing.
    QCOMPARE(runner.post().posted, 3);
    QVERIFY(f.history().isEmpty());
    // Adjustment 2 was posted from the start; the other three must have been marked by the run,
    // even though they wrote no history.
    for (int id : { 1, 2, 3, 4 })
        QVERIFY(f.isPosted(kind, id));
}

// Runs under a QCoreApplication, so tests here can't create widgets.
QTEST_GUILESS_MAIN(tst_AdjustmentPosting)
#include "tst_AdjustmentPosting.moc"
