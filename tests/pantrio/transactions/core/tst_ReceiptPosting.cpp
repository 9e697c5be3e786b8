// Receipt posting end to end through the runner: the history rows, the home-currency cost,
// the weighted average cost and the balances of the figures that matter; the description;
// which receipts are selected.

#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "platform/db/EngineError.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>

using pantrio::PostingRunner;
using pantrio::ReceiptPosting;

namespace {

struct Line {
    int item;
    double qty;
    const char* cost;
};
using Stock = QList<QPair<int, double>>; // (location, quantity) of item 1

// How the vendor comes by an exchange rate: Given stores currency 7 with the row's rate,
// NoCurrency leaves the vendor at currency 0, and CurrencyMissing points it at currency 8, which
// figures() does not store. The last two ignore the rate column.
enum class Rate { Given, NoCurrency, CurrencyMissing };

constexpr int ItemA = 1;

} // namespace

// addColumn() and QFETCH pass values through Qt's meta-type system, so both types are declared to
// it, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(QList<Line>)
Q_DECLARE_METATYPE(Rate)

class tst_ReceiptPosting : public QObject {
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void historyRowOfALine();
    void description_data();
    void description();
    void selection();
    void itemTypeDoesNotMatter();
    void lineBeyondTheMoneyRangeRollsBack();
};

void tst_ReceiptPosting::figures_data()
{
    QTest::addColumn<Stock>("stock");
    QTest::addColumn<QString>("average"); // empty: the item does not exist
    QTest::addColumn<Rate>("rateKind");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("location");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QStringList>("historyCosts");
    // Compared as text, so the four decimals count. Empty goes with an empty average: there must
    // be no item row at the end.
    QTest::addColumn<QString>("expectedAverage");
    QTest::addColumn<Stock>("expectedStock");

    const auto one = [](double qty, const char* cost) {
        return QList<Line> { { ItemA, qty, cost } };
    };

    // Without stock the old average of 7.77 has no weight: 10 * 2.50 / 10 = 2.50.
    QTest::newRow("no-balance-rows-10-at-2.50")
        << Stock {} << "7.77" << Rate::Given << 1.0 << 1 << one(10, "2.50") << QStringList { "2.5" }
        << "2.5000" << Stock { { 1, 10 } };
    QTest::newRow("10-on-hand-at-2.00-receives-10-at-3.00")
        << Stock { { 1, 10 } } << "2.00" << Rate::Given << 1.0 << 1 << one(10, "3.00")
        << QStringList { "3" } << "2.5000" << Stock { { 1, 20 } };
    // The old quantity is the sum over the locations, 3 + 7 = 10 at 2.00, which gives 2.50.
    // Weighing with location 3 alone, where nothing lies yet, would give 3.00.
    QTest::newRow("3-and-7-at-two-locations-10-into-a-third")
        << Stock { { 1, 3 }, { 2, 7 } } << "2.00" << Rate::Given << 1.0 << 3 << one(10, "3.00")
        << QStringList { "3" } << "2.5000" << Stock { { 1, 3 }, { 2, 7 }, { 3, 10 } };
    // 0.99 * 1.25 = 1.2375, and a converted cost goes into the history rounded to cents, 1.24.
    QTest::newRow("rate-1.25-cost-0.99-gives-1.24")
        << Stock {} << "0.00" << Rate::Given << 1.25 << 1 << one(10, "0.99")
        << QStringList { "1.24" } << "1.2400" << Stock { { 1, 10 } };
    // A rate of 0 converts nothing, since multiplying would make the cost 0. The unconverted cost
    // keeps its third decimal in the history, while the average is rounded to cents, the half
    // going up: 0.125 becomes 0.13.
    QTest::newRow("rate-0-keeps-0.125")
        << Stock {} << "0.00" << Rate::Given << 0.0 << 1 << one(10, "0.125")
        << QStringList { "0.125" } << "0.1300" << Stock { { 1, 10 } };
    QTest::newRow("rate-1-keeps-0.125")
        << Stock {} << "0.00" << Rate::Given << 1.0 << 1 << one(10, "0.125")
        << QStringList { "0.125" } << "0.1300" << Stock { { 1, 10 } };
    QTest::newRow("no-currency-keeps-0.125")
        << Stock {} << "0.00" << Rate::NoCurrency << 0.0 << 1 << one(10, "0.125")
        << QStringList { "0.125" } << "0.1300" << Stock { { 1, 10 } };
    QTest::newRow("missing-currency-keeps-0.125")
        << Stock {} << "0.00" << Rate::CurrencyMissing << 0.0 << 1 << one(10, "0.125")
        << QStringList { "0.125" } << "0.1300" << Stock { { 1, 10 } };
    QTest::newRow("rate-1.5-cost-1.01-gives-1.52")
        << Stock {} << "0.00" << Rate::Given << 1.5 << 1 << one(4, "1.01") << QStringList { "1.52" }
        << "1.5200" << Stock { { 1, 4 } };
    // The expected 6.00 is the received value alone, 10 * 3.00 = 30, over the 5 left on hand.
    // Counting the shortage at its cost would give (30 - 10) / 5 = 4.00.
    QTest::newRow("minus-5-on-hand-at-2.00-receives-10-at-3.00")
        << Stock { { 1, -5 } } << "2.00" << Rate::Given << 1.0 << 1 << one(10, "3.00")
        << QStringList { "3" } << "6.0000" << Stock { { 1, 5 } };
    // The quantity on hand ends at -4, and then no new average is formed; the history row still
    // carries the line's own cost of 3.
    QTest::newRow("minus-4-received-on-nothing-keeps-the-average")
        << Stock {} << "2.00" << Rate::Given << 1.0 << 1 << one(-4, "3.00") << QStringList { "3" }
        << "2.0000" << Stock { { 1, -4 } };
    // Pieces received at no cost would pull the average to 0; the old 2.00 stays, and the 0 shows
    // in the history alone.
    QTest::newRow("cost-0-on-nothing-keeps-the-average")
        << Stock {} << "2.00" << Rate::Given << 1.0 << 1 << one(5, "0.00") << QStringList { "0" }
        << "2.0000" << Stock { { 1, 5 } };
    // The first line gives (20 + 30) / 20 = 2.50, the second (20 * 2.50 + 20 * 4.00) / 40 = 3.25.
    // Had the second still seen 10 at 2.00, it would give 100 / 30 = 3.33.
    QTest::newRow("second-line-of-an-item-sees-the-first")
        << Stock { { 1, 10 } } << "2.00" << Rate::Given << 1.0 << 1
        << QList<Line> { { ItemA, 10, "3.00" }, { ItemA, 20, "4.00" } } << QStringList { "3", "4" }
        << "3.2500" << Stock { { 1, 40 } };
    QTest::newRow("item-gone-still-history-and-balance")
        << Stock {} << "" << Rate::Given << 1.0 << 1 << one(10, "2.50") << QStringList { "2.5" }
        << "" << Stock { { 1, 10 } };
}

void tst_ReceiptPosting::figures()
{
    QFETCH(Stock, stock);
    QFETCH(QString, average);
    QFETCH(Rate, rateKind);
    QFETCH(double, rate);
    QFETCH(int, location);
    QFETCH(QList<Line>, lines);
    QFETCH(QStringList, historyCosts);
    QFETCH(QString, expectedAverage);
    QFETCH(Stock, expectedStock);

    PostingFixture f;
    // QSKIP returns from the test function, so nothing below touches a fixture whose set-up
    // failed.
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 1, .stocked = true });
    if (!average.isEmpty())
        f.addItem({ .id = ItemA, .type = 1, .average = average.toDouble() });
    f.addItem({ .id = 2, .type = 1, .average = 5.55 }); // another item is never touched
    for (const auto& [wh, qty] : stock)
        f.addBalance(ItemA, wh, qty);
    switch (rateKind) {
    case Rate::Given:
        f.addCurrency({ .id = 7, .rate = rate });
        f.addVendor({ .id = 1, .currency = 7 });
        break;
    case Rate::NoCurrency:
        f.addVendor({ .id = 1, .currency = 0 });
        break;
    case Rate::CurrencyMissing:
        f.addVendor({ .id = 1, .currency = 8 });
        break;
    }
    f.addReceipt({ .id = 100, .no = QStringLiteral("1001"), .vendor = 1, .location = location });
    int seq = 0;
    for (const Line& l : lines)
        f.addReceiptLine(100, ++seq, l.item, l.qty, QString::fromLatin1(l.cost).toDouble());

    ReceiptPosting kind;
    PostingRunner runner(f.db(), kind);
    runner.select();
    const PostingRunner::Result result = runner.post();
    QCOMPARE(result.posted, 1);
    QVERIFY(f.isPosted(kind, 100));

    const QList<HistRow> rows = f.history();
    // Checked before the loop, which indexes lines and historyCosts by the number of the history
    // row; a failed QCOMPARE leaves the function.
    QCOMPARE(rows.size(), lines.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].quantity, lines[i].qty);
        QCOMPARE(rows[i].unitCost.toDouble(), historyCosts[i].toDouble());
        QCOMPARE(rows[i].warehouseID, location);
    }
    if (expectedAverage.isEmpty())
        QCOMPARE(f.itemCount(), 1); // no item row is made for a gone item
    else
        QCOMPARE(f.average(ItemA).toString(), expectedAverage);
    QCOMPARE(f.average(2).toString(), QStringLiteral("5.5500"));
    // The item part of each balance key is dropped. Item 2 starts without a balance, so a row made
    // for it by mistake would lengthen the list and fail the comparison. The order of locations
    // counts too.
    Stock after;
    const auto all = f.balances();
    for (auto it = all.begin(); it != all.end(); ++it)
        after << qMakePair(it.key().second, it.value());
    QCOMPARE(after, expectedStock);
}

// Receipt 100 has an ordinary first line and a second that cannot be posted. Nothing of it may
// remain, while it is left open whether receipt 101 is still posted after the failure.
void tst_ReceiptPosting::lineBeyondTheMoneyRangeRollsBack()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 1, .stocked = true });
    f.addItem({ .id = ItemA, .type = 1, .average = 2.0 });
    f.addBalance(ItemA, 1, 10);
    f.addVendor({ .id = 1, .currency = 0 });
    // Stored before entry had its limits: 10^12 eggs at 10,000.00.
    f.addReceipt({ .id = 100, .no = QStringLiteral("1001"), .vendor = 1, .location = 1 });
    f.addReceiptLine(100, 1, ItemA, 5, 3.0);
    f.addReceiptLine(100, 2, ItemA, 1e12, 10000.0);
    f.addReceipt({ .id = 101, .no = QStringLiteral("1002"), .vendor = 1, .location = 1 });
    f.addReceiptLine(101, 1, ItemA, 10, 2.0);

    ReceiptPosting kind;
    PostingRunner runner(f.db(), kind);
    runner.select();
    try {
        runner.post();
        QFAIL("the run reported success");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::ValueTooLong));
    }
    // The refused receipt is rolled back whole: its first line left no trace either.
    QVERIFY(!f.isPosted(kind, 100));
    // The quantities tell the receipts apart: 5 and 10^12 belong to receipt 100, 10 to receipt
    // 101, whose row may be present.
    for (const HistRow& row : f.history())
        QVERIFY(row.quantity != 5 && row.quantity != 1e12);
    QCOMPARE(f.average(ItemA).toString(), QStringLiteral("2.0000"));
    QCOMPARE(f.balances().value(qMakePair(ItemA, 1)), f.isPosted(kind, 101) ? 20.0 : 10.0);
}

void tst_ReceiptPosting::historyRowOfALine()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 1, .stocked = true });
    f.addItem({ .id = 10001, .type = 1, .average = 1.00 });
    f.addCurrency({ .id = 1, .rate = 1.0 });
    f.addVendor({ .id = 1, .currency = 1 });
    // Year, period and date are not given, so the 2024, 3 and 15 March expected below rest on what
    // the fixture fills in.
    f.addReceipt({ .id = 12345,
        .no = QStringLiteral("R-9"),
        .vendor = 1,
        .location = 54321,
        .po = QStringLiteral("P-1") });
    f.addReceiptLine(12345, 1, 10001, 2.5, 1.2345);
    ReceiptPosting kind;
    PostingRunner runner(f.db(), kind);
    // Posts without a select() before it, unlike figures(): a run finds its documents by itself.
    runner.post();
    const QList<HistRow> rows = f.history();
    QCOMPARE(rows.size(), 1);
    const HistRow& r = rows[0];
    QCOMPARE(r.itemID, 10001);
    QCOMPARE(r.warehouseID, 54321);
    QCOMPARE(r.glYear, 2024);
    QCOMPARE(r.glPeriod, 3);
    QCOMPARE(r.transType, 3);
    QCOMPARE(r.date, QDate(2024, 3, 15));
    QCOMPARE(r.quantity, 2.5);
    QCOMPARE(r.unitCost, QVariant(1.2345));
    QCOMPARE(r.description, QStringLiteral("Receipt: R-9   PO: P-1"));
    QCOMPARE(r.receiptID, QVariant(12345));
    // The row refers to its receipt; the links for the other kinds of document stay null.
    QVERIFY(r.adjustmentID.isNull());
    QVERIFY(r.usageID.isNull());
    QVERIFY(r.arInvoiceID.isNull());
}

void tst_ReceiptPosting::description_data()
{
    QTest::addColumn<QString>("receiptNo");
    // A variant, so that a row can hold a null as well as an empty text; both must leave out the
    // order part together with its spaces.
    QTest::addColumn<QVariant>("purchaseOrder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with-purchase-order")
        << "1001" << QVariant("A-77") << "Receipt: 1001   PO: A-77";
    QTest::newRow("without-purchase-order") << "1001" << QVariant() << "Receipt: 1001";
    QTest::newRow("empty-purchase-order") << "1001" << QVariant("") << "Receipt: 1001";
    // Ten characters each make 9 + 10 + 7 + 10 = 36 characters, which must arrive uncut.
    QTest::newRow("longest-numbers-fit")
        << "1234567890" << QVariant("ABCDEFGHIJ") << "Receipt: 1234567890   PO: ABCDEFGHIJ";
}

void tst_ReceiptPosting::description()
{
    QFETCH(QString, receiptNo);
    QFETCH(QVariant, purchaseOrder);
    QFETCH(QString, expected);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 1, .stocked = true });
    f.addItem({ .id = 1, .type = 1, .average = 1.00 });
    f.addVendor({ .id = 1, .currency = 0 });
    f.insert(QStringLiteral("IReceipt"),
        { { "ReceiptID", 5 }, { "ReceiptNo", receiptNo }, { "GLYear", 2024 }, { "GLPeriod", 1 },
            { "ReceiptDate", QDate(2024, 1, 2) }, { "PurchaseOrderNo", purchaseOrder },
            { "VendorID", 1 }, { "WarehouseID", 1 }, { "Posted", false } });
    f.addReceiptLine(5, 1, 1, 1, 1);
    ReceiptPosting kind;
    PostingRunner runner(f.db(), kind);
    runner.post();
    const QList<HistRow> rows = f.history();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].description, expected);
}

void tst_ReceiptPosting::selection()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 1, .stocked = true });
    f.addItem({ .id = 1, .type = 1, .average = 1.00 });
    f.addVendor({ .id = 1, .currency = 0 });
    // 30 is stored before 10, yet the keys are expected ascending, so the order of entry must not
    // decide.
    f.addReceipt({ .id = 30, .vendor = 1, .location = 1 });
    f.addReceipt({ .id = 10, .vendor = 1, .location = 1 });
    f.addReceipt({ .id = 20, .vendor = 1, .location = 1, .posted = true }); // posted already
    f.addReceipt({ .id = 40, .vendor = 99, .location = 1 }); // its vendor is gone
    f.insert(QStringLiteral("IReceipt"), // an empty flag counts as not posted
        { { "ReceiptID", 50 }, { "ReceiptNo", "50" }, { "VendorID", 1 }, { "WarehouseID", 1 } });
    for (int id : { 10, 20, 30, 40, 50 })
        f.addReceiptLine(id, 1, 1, 1, 1);
    ReceiptPosting kind;
    PostingRunner runner(f.db(), kind);
    runner.select();
    // 20 drops out as posted and 40 because no vendor 99 is stored; 50 has no Posted value at all
    // and stays in.
    QCOMPARE(runner.documentKeys(), (QList<int> { 10, 30, 50 }));
    QCOMPARE(kind.countText(runner.documentCount()), QStringLiteral("3 receipt(s) to be posted"));
    QCOMPARE(runner.post().posted, 3);
    QVERIFY(!f.isPosted(kind, 40));
    QCOMPARE(f.historyOf(postingkinds::Kind::Receipt, 40).size(), 0);
    QCOMPARE(f.historyOf(postingkinds::Kind::Receipt, 20).size(), 0);
    QCOMPARE(f.history().size(), 3);
}

// An item of a type that is not stocked still gets its history row, the new average (20 + 30) / 20
// = 2.50 and the balance 10 + 10 = 20.
void tst_ReceiptPosting::itemTypeDoesNotMatter()
{
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.addItemType({ .id = 2, .stocked = false }); // not kept in stock
    f.addItem({ .id = 1, .type = 2, .average = 2.00 });
    f.addBalance(1, 1, 10);
    f.addVendor({ .id = 1, .currency = 0 });
    f.addReceipt({ .id = 1, .vendor = 1, .location = 1 });
    f.addReceiptLine(1, 1, 1, 10, 3.00);
    ReceiptPosting kind;
    PostingRunner runner(f.db(), kind);
    runner.post();
    QCOMPARE(f.history().size(), 1);
    QCOMPARE(f.average(1).toString(), QStringLiteral("2.5000"));
    QCOMPARE(f.balance(1, 1), std::optional<double>(20));
}

QTEST_GUILESS_MAIN(tst_ReceiptPosting)
#include "tst_ReceiptPosting.moc"
