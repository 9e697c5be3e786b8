// The ledger's arithmetic (home-currency cost, the weighted-average step) and its writes:
// history rows, balances found or made, the on-hand total, the average stored.

#include "pantrio/transactions/core/Ledger.h"
#include "platform/db/EngineError.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>

using db::Currency;
using pantrio::Ledger;
using pantrio::Movement;

namespace {

// Turns a decimal text into an exact amount, so the tables need not write money as a double. A
// text that cannot be read is a mistake in the test itself and ends the whole run through qFatal.
Currency money(const char* text)
{
    Currency c;
    if (!Currency::fromString(QLatin1String(text), &c))
        qFatal("bad amount %s", text);
    return c;
}

} // namespace

// The arithmetic tests call static functions and need no database. The others make their own
// PostingFixture in the test body, not in an init(), so a missing backend skips only those and the
// arithmetic is still tested.
class tst_Ledger : public QObject {
    Q_OBJECT

private slots:
    void homeCurrencyCost_data();
    void homeCurrencyCost();
    void weightedAverage_data();
    void weightedAverage();
    void figuresBeyondTheMoneyRangeRefused_data();
    void figuresBeyondTheMoneyRangeRefused();

    void addToBalance_data();
    void addToBalance();
    void onHandSumsEveryLocation();
    void appendHistoryWritesTheMovement_data();
    void appendHistoryWritesTheMovement();
    void overlongDescriptionRefused();
    void receiveAtCost_data();
    void receiveAtCost();
};

void tst_Ledger::homeCurrencyCost_data()
{
    QTest::addColumn<QString>("unitCost");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rate-1.25-rounds-123.75-up") << "0.99" << 1.25 << "1.2400";
    QTest::newRow("rate-0-keeps-four-decimals") << "0.125" << 0.0 << "0.1250";
    QTest::newRow("rate-1-keeps-four-decimals") << "0.125" << 1.0 << "0.1250";
    QTest::newRow("rate-1-keeps-ten-thousandths") << "2.3456" << 1.0 << "2.3456";
    QTest::newRow("half-cent-away-from-zero") << "1.01" << 1.5 << "1.5200";
    QTest::newRow("negative-half-cent-away-from-zero") << "-1.01" << 1.5 << "-1.5200";
    QTest::newRow("foreign-four-decimals-to-cents") << "0.125" << 2.0 << "0.2500";
    QTest::newRow("fraction-of-a-cent-rounds") << "0.3333" << 3.0 << "1.0000";
    // Only a rate of exactly 1 leaves the cost alone. This one is converted, and the rounding to
    // cents turns 0.125 into 0.13.
    QTest::newRow("rate-near-one-is-converted") << "0.125" << 1.0000001 << "0.1300";
}

void tst_Ledger::homeCurrencyCost()
{
    QFETCH(QString, unitCost);
    QFETCH(double, rate);
    QFETCH(QString, expected);
    QCOMPARE(Ledger::homeCurrencyCost(money(qPrintable(unitCost)), rate).toString(), expected);
}

// The stock counts with its value only if quantity and average are both above 0. The received
// value is added and the sum divided by the new quantity, then rounded to cents: (10 × 2.00 + 10 ×
// 3.00) / 20 = 2.50. Negative stock brings no value but still lowers the divisor: 30 / (10 - 5) =
// 6.00. Where the total value is not above 0, there is no new average.
void tst_Ledger::weightedAverage_data()
{
    QTest::addColumn<QString>("average");
    QTest::addColumn<double>("onHand");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("expected"); // empty: the average keeps its value

    QTest::newRow("nothing-on-hand-takes-the-cost") << "7.77" << 0.0 << "2.50" << 10.0 << "2.5000";
    QTest::newRow("equal-parts-average") << "2.00" << 10.0 << "3.00" << 10.0 << "2.5000";
    QTest::newRow("negative-stock-brings-no-value-but-counts")
        << "2.00" << -5.0 << "3.00" << 10.0 << "6.0000";
    QTest::newRow("return-onto-nothing-keeps") << "2.00" << 0.0 << "3.00" << -4.0 << "";
    QTest::newRow("free-goods-onto-nothing-keep") << "2.00" << 0.0 << "0.00" << 5.0 << "";
    QTest::newRow("free-goods-dilute-stock") << "2.00" << 10.0 << "0.00" << 10.0 << "1.0000";
    QTest::newRow("zero-average-brings-no-value") << "0.00" << 10.0 << "3.00" << 10.0 << "1.5000";
    QTest::newRow("negative-average-brings-no-value")
        << "-1.00" << 10.0 << "3.00" << 10.0 << "1.5000";
    QTest::newRow("negative-value-keeps") << "2.00" << 0.0 << "-1.00" << 5.0 << "";
    QTest::newRow("return-worth-more-than-the-stock-keeps")
        << "2.00" << 10.0 << "5.00" << -5.0 << ""; // V1 = 20 - 25
    // The stock is worth 3.9999 and the receipt 3.30; 7.2999 / 4.5 = 1.6222, which is rounded to
    // 1.62.
    QTest::newRow("fractions") << "1.3333" << 3.0 << "2.20" << 1.5 << "1.6200";
    QTest::newRow("final-half-cent-rounds-away") << "0.00" << 0.0 << "0.125" << 1.0 << "0.1300";
    // A quantity of 0.000001 still counts as no stock, although its value, 0.0001, is above 0. At
    // twice that quantity the average is computed: 0.0002 / 0.000002 = 100.
    QTest::newRow("at-no-stock-limit-keeps") << "2.00" << 0.0 << "100.00" << 0.000001 << "";
    QTest::newRow("just-above-no-stock-limit")
        << "2.00" << 0.0 << "100.00" << 0.000002 << "100.0000";
    // A value of exactly half a ten-thousandth goes to the even neighbour.
    QTest::newRow("old-value-tie-to-even") << "0.0001" << 2.5 << "0.00" << -2.45 << "0.0000";
    // Half of 0.0001 is rounded to 0, which leaves no value and so no new average. In the row
    // above, 0.00025 becomes 0.0002, and 0.0002 / 0.05 = 0.004 gives 0.00; rounded up to 0.0003 it
    // would have given 0.01.
    QTest::newRow("received-value-tie-to-even-zero") << "0.00" << 0.0 << "0.0001" << 0.5 << "";
}

void tst_Ledger::weightedAverage()
{
    QFETCH(QString, average);
    QFETCH(double, onHand);
    QFETCH(QString, cost);
    QFETCH(double, quantity);
    QFETCH(QString, expected);
    const std::optional<Currency> result = Ledger::weightedAverage(
        money(qPrintable(average)), onHand, money(qPrintable(cost)), quantity);
    // No result and a result of 0.0000 are different answers: the first leaves the item's average
    // as it is, the second replaces it with zero.
    if (expected.isEmpty()) {
        QVERIFY2(!result, qPrintable(result ? result->toString() : QString()));
        return;
    }
    QVERIFY(result);
    QCOMPARE(result->toString(), expected);
}

// Each row makes an intermediate value too large for the money type, though the average itself
// might have been small. That has to end in an error, not in a wrapped number.
void tst_Ledger::figuresBeyondTheMoneyRangeRefused_data()
{
    QTest::addColumn<QString>("average");
    QTest::addColumn<double>("onHand");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("quantity");
    // 10^12 eggs at 10,000.00: the received value alone is 10^16, 10^20 ten-thousandths.
    QTest::newRow("received-value") << "2.00" << 10.0 << "10000.00" << 1e12;
    // A huge return is refused as well; it must not pass as a negative value that simply keeps the
    // average.
    QTest::newRow("received-return") << "2.00" << 10.0 << "10000.00" << -1e12;
    // Here the receipt is tiny and the value of the stock is too large by itself: 9 × 10^8 times
    // 10^12.
    QTest::newRow("stock-value") << "900000000.00" << 1e12 << "1.00" << 1.0;
    QTest::newRow("large-average-on-large-stock")
        << "90000000000.00" << 1e6 << "90000000000.00" << 1e6;
}

void tst_Ledger::figuresBeyondTheMoneyRangeRefused()
{
    QFETCH(QString, average);
    QFETCH(double, onHand);
    QFETCH(QString, cost);
    QFETCH(double, quantity);
    try {
        // The last argument is the item's id, which the error message has to name.
        const auto result = Ledger::weightedAverage(
            money(qPrintable(average)), onHand, money(qPrintable(cost)), quantity, 7);
        QFAIL(qPrintable(QStringLiteral("computed %1").arg(result ? result->toString() : "none")));
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::ValueTooLong));
        QVERIFY2(e.message().contains(QLatin1String("item 7")), qPrintable(e.message()));
    }
    // The largest line value entry takes, onto as much stock, still computes.
    QVERIFY(Ledger::weightedAverage(money("1000000000.00"), 1e3, money("1000000000.00"), 1e3));
}

// Even a quantity of 0 makes a missing row, so the balance exists after the call in each case.
void tst_Ledger::addToBalance_data()
{
    QTest::addColumn<QVariant>("before"); // null: no row
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("after");
    QTest::newRow("row-made-with-the-quantity") << QVariant() << 4.5 << 4.5;
    QTest::newRow("row-made-negative") << QVariant() << -3.0 << -3.0;
    QTest::newRow("row-raised") << QVariant(2.0) << 5.0 << 7.0;
    QTest::newRow("row-goes-negative") << QVariant(2.0) << -5.0 << -3.0;
    QTest::newRow("row-made-with-zero") << QVariant() << 0.0 << 0.0;
}

// Adds to one balance and checks that the two neighbours, the same item elsewhere and another item
// at the same location, keep their figures.
void tst_Ledger::addToBalance()
{
    QFETCH(QVariant, before);
    QFETCH(double, quantity);
    QFETCH(double, after);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    if (!before.isNull())
        f.addBalance(7, 2, before.toDouble());
    f.addBalance(7, 3, 100); // another location of the item stays as it is
    f.addBalance(8, 2, 50); // and another item at the location
    Ledger ledger(f.db());
    ledger.addToBalance(7, 2, quantity);
    // Compared as an optional, so that a missing row does not pass for a balance of 0.
    QCOMPARE(f.balance(7, 2), std::optional<double>(after));
    QCOMPARE(f.balance(7, 3), std::optional<double>(100));
    QCOMPARE(f.balance(8, 2), std::optional<double>(50));
    // The row was updated in place or made once; a second row for the same item and location would
    // give 4.
    QCOMPARE(f.balances().size(), 3);
}

// 3 + 7.5 - 1 = 9.5, so a negative location is subtracted. Items 4 and 6 have large balances on
// either side of item 5, which would show at once if they were counted in.
void tst_Ledger::onHandSumsEveryLocation()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addBalance(5, 1, 3);
    f.addBalance(5, 2, 7.5);
    f.addBalance(5, 3, -1);
    f.addBalance(4, 1, 1000);
    f.addBalance(6, 1, 1000);
    Ledger ledger(f.db());
    QCOMPARE(ledger.onHand(5), 9.5);
    // An item without balance rows has 0 on hand; this is not an error.
    QCOMPARE(ledger.onHand(9), 0.0);
    // A change made since is seen at once, also inside the caller's transaction.
    db::Transaction txn(f.db());
    ledger.addToBalance(5, 4, 10);
    QCOMPARE(ledger.onHand(5), 19.5);
    txn.commit();
}

// The source is passed as a plain int, and the test below relies on Receipt, Adjustment and Usage
// having the values 0, 1 and 2.
void tst_Ledger::appendHistoryWritesTheMovement_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("transType");
    QTest::addColumn<bool>("withCost");
    QTest::newRow("receipt") << int(Movement::Source::Receipt) << 3 << true;
    QTest::newRow("adjustment-without-cost") << int(Movement::Source::Adjustment) << 1 << false;
    QTest::newRow("usage") << int(Movement::Source::Usage) << 5 << true;
}

// Posts one movement with a different value in nearly every field, so that two columns written the
// wrong way round would be noticed.
void tst_Ledger::appendHistoryWritesTheMovement()
{
    QFETCH(int, source);
    QFETCH(int, transType);
    QFETCH(bool, withCost);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    Movement m;
    m.transType = transType;
    m.itemID = 10001;
    m.warehouseID = 12345;
    m.glYear = 2024;
    m.glPeriod = 11;
    m.date = QDate(2024, 11, 30);
    m.quantity = 2.25;
    if (withCost)
        m.unitCost = money("1.2345");
    // 50 characters is the longest description accepted; overlongDescriptionRefused() tries 51.
    m.description = QString(50, QLatin1Char('x'));
    m.source = Movement::Source(source);
    m.sourceID = 77;
    Ledger ledger(f.db());
    ledger.post(m);
    // The same movement again: posting does not look for duplicates, so it adds a second history
    // row and moves the balance a second time, 2 × 2.25 = 4.5.
    ledger.post(m);

    const QList<HistRow> rows = f.history();
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[1].histID > rows[0].histID);
    const HistRow& r = rows[0];
    QCOMPARE(r.itemID, 10001);
    QCOMPARE(r.warehouseID, 12345);
    QCOMPARE(r.glYear, 2024);
    QCOMPARE(r.glPeriod, 11);
    QCOMPARE(r.transType, transType);
    QCOMPARE(r.date, QDate(2024, 11, 30));
    // Positive for usage too: the sign is turned only for the balance, not in history.
    QCOMPARE(r.quantity, 2.25);
    // A movement without a cost stores null, which is not the same as a cost of 0.
    QCOMPARE(r.unitCost, withCost ? QVariant(1.2345) : QVariant());
    QCOMPARE(r.description, m.description);
    // The source decides which of the three id columns receives 77; the other two stay null.
    QCOMPARE(r.receiptID, source == 0 ? QVariant(77) : QVariant());
    QCOMPARE(r.adjustmentID, source == 1 ? QVariant(77) : QVariant());
    QCOMPARE(r.usageID, source == 2 ? QVariant(77) : QVariant());
    QVERIFY(r.arInvoiceID.isNull());
    // Usage takes the quantity out of stock; the others put it in.
    QCOMPARE(f.balance(10001, 12345), std::optional<double>(transType == 5 ? -4.5 : 4.5));
}

// The description is one character over the limit. The refusal must come before anything is kept:
// neither the history row nor the balance may be there afterwards.
void tst_Ledger::overlongDescriptionRefused()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    Movement m;
    m.transType = 1;
    m.itemID = 1;
    m.warehouseID = 1;
    m.description = QString(51, QLatin1Char('x'));
    Ledger ledger(f.db());
    try {
        ledger.post(m);
        QFAIL("an overlong description was accepted");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::ValueTooLong));
    }
    QVERIFY(f.history().isEmpty());
    QVERIFY(f.balances().isEmpty());
}

// Item 3 has 4 and 6 on hand at 2.00. Receiving 10 at 3.00 gives 50 / 20 = 2.50, where one
// location alone would give another figure. Sending back 30 leaves 20 - 90, below 0, so the
// average stays.
void tst_Ledger::receiveAtCost_data()
{
    QTest::addColumn<bool>("itemExists");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("expected"); // the stored average afterwards
    QTest::addColumn<bool>("changed");
    // 10 on hand over two locations at 2.00
    QTest::newRow("stock-of-every-location-weighs") << true << 10.0 << "3.00"
                                                    << "2.5000" << true;
    QTest::newRow("average-kept-without-stock") << true << -30.0 << "3.00"
                                                << "2.0000" << false;
    QTest::newRow("item-gone-nothing-stored") << false << 10.0 << "3.00"
                                              << "" << false;
}

// Item 4 is a bystander whose average must not change. The balances of item 3 are added even when
// its item row is missing, so that case has stock but no item to store an average on.
void tst_Ledger::receiveAtCost()
{
    QFETCH(bool, itemExists);
    QFETCH(double, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    if (itemExists)
        f.addItem({ .id = 3, .type = 1, .average = 2.00 });
    f.addItem({ .id = 4, .type = 1, .average = 9.00 });
    f.addBalance(3, 1, 4);
    f.addBalance(3, 2, 6);
    Ledger ledger(f.db());
    const std::optional<Currency> result
        = ledger.receiveAtCost(3, quantity, money(qPrintable(cost)));
    // A value comes back only when an average was stored; both an average that is kept and a
    // missing item give an empty result.
    QCOMPARE(bool(result), changed);
    if (itemExists)
        QCOMPARE(f.average(3).toString(), expected);
    // A missing item is not created in order to hold the average.
    QCOMPARE(f.itemCount(), itemExists ? 2 : 1);
    QCOMPARE(f.average(4).toString(), QStringLiteral("9.0000"));
    // The step reads the balances; it does not change them.
    QCOMPARE(f.balance(3, 1), std::optional<double>(4));
}

QTEST_GUILESS_MAIN(tst_Ledger)
#include "tst_Ledger.moc"
