// Reversing posted documents: what a reversal holds for each kind, its refusals, that it is
// written whole or not at all, and the round trips: a document and its reversal, both posted,
// give back the balances and history sums of before; a receipt's reversal moves the average
// by the receipt posting's own rule for a negative quantity.

#include "pantrio/transactions/core/AdjustmentRules.h"
#include "pantrio/transactions/core/DocumentReversal.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/db/EngineError.h"
#include "platform/ui/Errors.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>

using pantrio::DocumentReversal;
using postingkinds::Kind;

namespace {

// Ids of the two item types init() registers. The difference matters to posting: a usage line of a
// NotStocked item leaves neither history nor a balance row, while an adjustment moves the balance
// of both types.
constexpr int Stocked = 1, NotStocked = 2;
constexpr int L = 3;
// Handed to reverse() as the date of the reversal, so that its document date and its period,
// 7/2006, can be compared with fixed values whatever the day of the run.
const QDate Today(2006, 7, 14);

// Picks the rules a DocumentReversal works by, so that one test body can run for each kind.
pantrio::ReversalKind reversalOf(Kind kind)
{
    switch (kind) {
    case Kind::Receipt:
        return pantrio::ReceiptRules::reversal();
    case Kind::Adjustment:
        return pantrio::AdjustmentRules::reversal();
    case Kind::Usage:
        return pantrio::UsageRules::reversal();
    }
    // Reached only by a value that is none of the three enumerators; a kind added to the enum
    // needs its own case above, or it gets an empty ReversalKind.
    return {};
}

/** The history of one item summed: quantities, and quantity × unit cost. */
struct Sums {
    double quantity = 0;
    // Added up in double, so a sum that should come to nothing can miss 0 by a tiny fraction; the
    // tests scale the value by 10000 and round it before comparing.
    double value = 0;
};

} // namespace

// The tests come in two sorts. The round trips post a document, reverse it and post the reversal,
// then look at balances, history and average. The others mark the document as posted directly in
// its table, because they look only at the reversal that is written or at the refusal. QTest runs
// init() and cleanup() around each data row as well, so no row sees the documents or counters of
// another.
class tst_DocumentReversal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void receiptRoundTrip_data();
    void receiptRoundTrip();
    void adjustmentRoundTrip();
    void usageRoundTrip();
    void whatAReversalHolds_data();
    void whatAReversalHolds();
    void refusals_data();
    void refusals();
    void aDeletedReversalLetsTheDocumentBeReversedAgain();
    void aFailedReversalWritesNothingAndTakesNoNumber();

private:
    void post(Kind kind);
    int reverse(Kind kind, int key);
    Sums sums(int itemID);
    QString refusalOf(Kind kind, int key);

    // Made in init() and released in cleanup(), so it is valid only while a test function runs.
    std::unique_ptr<PostingFixture> f;
};

// Builds the tables and master data the reversals read. The counters start at values far apart,
// 500 for adjustments, 600 for receipts and 700 for usages, so a key drawn from the wrong counter
// shows in the comparison.
void tst_DocumentReversal::init()
{
    f = std::make_unique<PostingFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    namespace T = pantrio::Tables;
    // These three tables are created here, before the rows below go into them: Company supplies
    // the default period, the other two the next keys and numbers.
    for (const db::TableDef* def : { &T::Company(), &T::ItemCtl(), &T::ARInvCtl() })
        f->tdb->create(*def);
    // Year and period 0 mean that no default is set, so a reversal takes both from its date: July
    // 14, 2006 gives period 7 of 2006.
    f->insert(QStringLiteral("Company"),
        { { "CompanyNo", 1 }, { "FiscalYear", 2006 }, { "DefaultPeriodPP", 0 },
            { "DefaultPeriodYYYY", 0 } });
    f->insert(QStringLiteral("ItemCtl"),
        { { "NextItemNo", 1001 }, { "NextItemID", 1 }, { "NextInvAdjustmentID", 500 },
            { "NextInvReceiptID", 600 }, { "NextInvReceiptNo", 2001 } });
    f->insert(QStringLiteral("ARInvCtl"), { { "NextInvoiceID", 700 }, { "NextInvoiceNo", 10050 } });
    f->addItemType({ .id = Stocked, .stocked = true });
    f->addItemType({ .id = NotStocked, .stocked = false });
    f->addLocation({ .id = L });
    f->addVendor({ .id = 1, .currency = 0 }); // no currency: unit costs count as they are
}

void tst_DocumentReversal::cleanup() { f.reset(); }

// Posts without being told a key: the runner finds the unposted documents of the kind. A round
// trip relies on this when it calls post() a second time, as only the reversal may be posted then;
// if the original went through again, the balances would be off by its quantities.
void tst_DocumentReversal::post(Kind kind)
{
    const auto k = postingkinds::make(kind);
    pantrio::PostingRunner runner(f->db(), *k);
    runner.post();
}

// Writes the reversal of the document with this key and returns the key of the new document. The
// reversal is left unposted; a test that wants its effect on stock has to call post() afterwards.
// Refusals and engine errors pass through to the caller as exceptions.
int tst_DocumentReversal::reverse(Kind kind, int key)
{
    DocumentReversal r(f->db(), reversalOf(kind));
    return r.reverse(key, Today).key;
}

// Adds up the history of one item over all its locations and kinds of document. Usage stands in
// history with a positive quantity although it lowers the balance, so these sums are not the stock
// on hand. A null unit cost adds 0 to the value.
Sums tst_DocumentReversal::sums(int itemID)
{
    Sums s;
    for (const HistRow& h : f->history())
        if (h.itemID == itemID) {
            s.quantity += h.quantity;
            s.value += h.quantity * h.unitCost.toDouble();
        }
    return s;
}

// Returns the message check() refuses with, or an empty string when the document may be reversed.
// Only a UserError is turned into text; an error of another type leaves the function and fails the
// test.
QString tst_DocumentReversal::refusalOf(Kind kind, int key)
{
    DocumentReversal r(f->db(), reversalOf(kind));
    try {
        r.check(key);
    } catch (const ui::UserError& e) {
        return e.message();
    }
    return QString();
}

// ---------------------------------------------------------------- round trips

void tst_DocumentReversal::receiptRoundTrip_data()
{
    // In the sums beside the rows, T is the stock when the reversal is posted and V0 its value at
    // the current average. V1 is what remains of that value once the receipt's quantity is taken
    // out at the receipt's own cost, and N is the quantity that remains. The new average is V1 / N
    // rounded to cents, or the old average where V1 is not above 0.
    QTest::addColumn<double>("onHand"); // at L before the receipt
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("usedBetween"); // posted usage between receipt and reversal
    QTest::addColumn<double>("averageAfterReceipt");
    QTest::addColumn<double>("averageAfterReversal");
    // T = 20 at 2.50: V0 = 50, V1 = 50 - 30 = 20, N = 10: 2.00 again.
    QTest::newRow("the-average-of-before") << 10.0 << 2.0 << 10.0 << 3.0 << 0.0 << 2.5 << 2.0;
    // T = 10 at 2.40: V0 = 24, V1 = 24 - 12 = 12, N = 6: 2.00 again.
    QTest::newRow("part-of-the-stock") << 6.0 << 2.0 << 4.0 << 3.0 << 0.0 << 2.4 << 2.0;
    // T = 5 at 2.50 once 15 were used: V0 = 12.5, V1 = 12.5 - 30 < 0: the average stays.
    QTest::newRow("stock-used-meanwhile-keeps-the-average")
        << 10.0 << 2.0 << 10.0 << 3.0 << 15.0 << 2.5 << 2.5;
    // T = 4 at 2.50: V0 = 10, V1 = 10 - 10 = 0: the average stays.
    QTest::newRow("received-onto-nothing") << 0.0 << 1.0 << 4.0 << 2.5 << 0.0 << 2.5 << 2.5;
    // 1.45 / 1.5 gives 0.97; back, T = 1.5: V0 = 1.455, V1 = 0.505, N = 0.5: 1.01, the cent
    // the receipt's average was rounded to coming back doubled.
    QTest::newRow("fractional-keeps-the-rounding")
        << 0.5 << 1.0 << 1.0 << 0.95 << 0.0 << 0.97 << 1.01;
}

// Posts a receipt, optionally uses some of the stock, then reverses the receipt and posts the
// reversal. The average is checked after both postings, because the second result starts from the
// rounded average the first one stored.
void tst_DocumentReversal::receiptRoundTrip()
{
    QFETCH(double, onHand);
    QFETCH(double, average);
    QFETCH(double, quantity);
    QFETCH(double, cost);
    QFETCH(double, usedBetween);
    QFETCH(double, averageAfterReceipt);
    QFETCH(double, averageAfterReversal);
    f->addItem({ .id = 1, .type = Stocked, .average = average });
    // With 0 no balance row is made at all, so the receipt is posted for an item that has no row
    // at the location yet.
    if (onHand != 0)
        f->addBalance(1, L, onHand);
    f->addReceipt({ .id = 10,
        .no = QStringLiteral("1001"),
        .vendor = 1,
        .location = L,
        .po = QStringLiteral("A-77") });
    f->addReceiptLine(10, 1, 1, quantity, cost);
    post(Kind::Receipt);
    QCOMPARE(f->average(1), db::Currency::fromDouble(averageAfterReceipt));
    if (usedBetween != 0) {
        f->addUsage({ .id = 20, .location = L });
        // The usage is costed at the average the receipt has just produced, and it does not move
        // that average: the row with 15 used still expects 2.50 after the reversal.
        f->addUsageLine(20, 1, 1, usedBetween, averageAfterReceipt);
        post(Kind::Usage);
    }
    // Taken after the receipt and any usage but before the reversal, so the differences below
    // belong to the reversal alone.
    const Sums before = sums(1);
    const double balanceBefore = f->balance(1, L).value_or(0);

    const int reversal = reverse(Kind::Receipt, 10);
    post(Kind::Receipt);
    QVERIFY(f->isPosted(QStringLiteral("IReceipt"), QStringLiteral("ReceiptID"), reversal));
    QCOMPARE(f->average(1), db::Currency::fromDouble(averageAfterReversal));
    // The balance is checked from both ends: the reversal takes off just what was received, and
    // what is left is the opening stock less the usage. It may go below zero: 10 on hand, 10
    // received and 15 used leave 5, and the reversal brings that to -5.
    QCOMPARE(f->balance(1, L).value_or(0), balanceBefore - quantity);
    QCOMPARE(f->balance(1, L).value_or(0), onHand - usedBetween);
    // The receipt's movements are undone: what remains is what came before and between.
    const Sums after = sums(1);
    QCOMPARE(after.quantity, before.quantity - quantity);
    // With 15 used in between, history is worth 10 × 3.00 + 15 × 2.50 = 67.50 before the reversal
    // and 37.50 after it, the value of the usage alone.
    QCOMPARE(qRound64((after.value - (before.value - quantity * cost)) * 10000), 0);
    // Kept in a variable because the reference taken next points into this list.
    const QList<HistRow> history = f->history();
    const HistRow& last = history.last();
    QCOMPARE(last.transType, 3);
    QCOMPARE(last.quantity, -quantity);
    // The reversal goes out at the receipt's cost, not at the average of the moment; otherwise the
    // two movements would not cancel in value.
    QCOMPARE(last.unitCost.toDouble(), cost);
    QCOMPARE(last.date, Today);
    // The number is the reversal's own, drawn from the counter, while the PO is carried over from
    // the receipt.
    QCOMPARE(last.description, QStringLiteral("Receipt: 2001   PO: A-77"));
}

// Item 1 goes from 2 to 7 and back to 2. Item 2 starts without a balance row, goes to -3 and comes
// back to 0, which shows that a negative line is turned round as well.
void tst_DocumentReversal::adjustmentRoundTrip()
{
    f->addItem({ .id = 1, .type = Stocked, .average = 2.0 });
    f->addItem({ .id = 2, .type = NotStocked, .average = 3.0 }); // adjustments post every item
    f->addBalance(1, L, 2);
    f->addAdjustment({ .id = 30, .description = QStringLiteral("Recount"), .location = L });
    f->addAdjustmentLine(30, 1, 1, 5.0);
    f->addAdjustmentLine(30, 2, 2, -3.0);
    f->addAdjustmentLine(30, 3, 1, QVariant()); // empty: stays empty, counts as 0
    post(Kind::Adjustment);
    QCOMPARE(f->balance(1, L).value_or(0), 7.0);
    QCOMPARE(f->balance(2, L).value_or(0), -3.0);

    const int reversal = reverse(Kind::Adjustment, 30);
    QCOMPARE(reversal, 500);
    post(Kind::Adjustment);
    QCOMPARE(f->balance(1, L).value_or(0), 2.0);
    QCOMPARE(f->balance(2, L).value_or(0), 0.0);
    // The two movements stay in history, 5 and -5 for item 1; they cancel in the sum and are not
    // removed.
    QCOMPARE(sums(1).quantity, 0.0);
    QCOMPARE(sums(2).quantity, 0.0);
    // The average is the one the item started with: neither the adjustment nor its reversal moves
    // it.
    QCOMPARE(f->average(1), db::Currency::fromDouble(2.0));
    const HistRow last = f->history().last();
    // The reversal is posted as an ordinary adjustment, with the same transaction type; the
    // description and the adjustment id are what tell it apart in history.
    QCOMPARE(last.transType, 1);
    QCOMPARE(last.description, QStringLiteral("Reversal of adjustment 'Recount'"));
    QCOMPARE(last.adjustmentID, QVariant(500));
}

// Covers what only a usage has: a line of an item not kept in stock, and a line whose unit cost
// differs from the item's average.
void tst_DocumentReversal::usageRoundTrip()
{
    f->addItem({ .id = 1, .type = Stocked, .average = 2.0 });
    f->addItem(
        { .id = 2, .type = NotStocked, .average = 3.0 }); // a usage line of it leaves no history
    f->addBalance(1, L, 10);
    f->addUsage({ .id = 40, .no = QStringLiteral("10023"), .location = L });
    f->addUsageLine(40, 1, 1, 2.0, 2.0);
    f->addUsageLine(40, 2, 2, 1.0, 0.0);
    f->addUsageLine(40, 3, 1, 0.5, 1.75); // an overtyped unit cost goes with it
    post(Kind::Usage);
    // 10 less the two lines of item 1, 2.0 and 0.5. History holds the same 2.5 as a positive
    // quantity, as the next check shows.
    QCOMPARE(f->balance(1, L).value_or(0), 7.5);
    const Sums before = sums(1);
    QCOMPARE(before.quantity, 2.5);

    const int reversal = reverse(Kind::Usage, 40);
    QCOMPARE(reversal, 700);
    post(Kind::Usage);
    QCOMPARE(f->balance(1, L).value_or(0), 10.0);
    // Stricter than a balance of 0: no row may exist for the item at all.
    QVERIFY(!f->balance(2, L));
    QCOMPARE(sums(1).quantity, 0.0);
    // The lines are worth 2 × 2.00 + 0.5 × 1.75 = 4.875. That comes back to 0 only if each is
    // reversed at its own cost; at the average of 2.00 the third line would leave a difference of
    // -0.125.
    QCOMPARE(qRound64(sums(1).value * 10000), 0);
    QCOMPARE(sums(2).quantity, 0.0);
    // A quantity sum of 0 would also come from two rows that cancel each other, so the rows
    // themselves are searched.
    for (const HistRow& h : f->history())
        QVERIFY2(h.itemID != 2, "a line of an item not kept in stock left history");
    QCOMPARE(f->average(1), db::Currency::fromDouble(2.0));
    const HistRow last = f->history().last();
    QCOMPARE(last.transType, 5);
    QCOMPARE(last.quantity, -0.5);
    QCOMPARE(last.unitCost.toDouble(), 1.75);
    QCOMPARE(last.description, QStringLiteral("Inventory Usage No: 10050"));
}

// ---------------------------------------------------------------- the reversal itself

void tst_DocumentReversal::whatAReversalHolds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("receipt") << Kind::Receipt;
    QTest::newRow("adjustment") << Kind::Adjustment;
    QTest::newRow("usage") << Kind::Usage;
}

// Reverses a posted document of two lines, one of them negative, and reads back the header and
// lines that were written. The switch in the middle checks the fields peculiar to each kind and
// also sets the line table and quantity field the second query needs, so a new kind has to fill in
// both.
void tst_DocumentReversal::whatAReversalHolds()
{
    QFETCH(Kind, kind);
    f->addItem({ .id = 1, .type = Stocked, .average = 2.0 });
    f->addItem({ .id = 2, .type = Stocked, .average = 1.5 });
    f->addDocument(kind, 50, L, { { 1, 4 }, { 2, -1.5 } });
    const auto k = postingkinds::make(kind);
    // Sets the flag without posting, so balances and averages stay as entered. There is no WHERE
    // because the table holds just this one document.
    f->db().exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(f->n(k->headerTable()), f->n("Posted")),
        { true });
    // Gives both usage lines a description of their own, to see below that the reversal carries it
    // over.
    if (kind == Kind::Usage)
        f->db().exec(
            QStringLiteral("UPDATE %1 SET %2 = ?").arg(f->n("IUsageDet"), f->n("ItemOvDesc")),
            { QStringLiteral("Soup base") });

    const int key = reverse(kind, 50);
    db::Query h(f->db());
    h.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :K")
                 .arg(f->n(k->headerTable()), f->n(k->keyField())));
    h.param(QStringLiteral("K")).setAsInteger(key);
    h.open();
    QCOMPARE(h.recordCount(), 1);
    QCOMPARE(h.asBoolean(QStringLiteral("Posted")), false);
    // The link back to the original, which the refusals depend on to find out that a document has
    // been reversed.
    QCOMPARE(h.asInteger(QStringLiteral("ReversalOf")), 50);
    QCOMPARE(h.asInteger(QStringLiteral("WarehouseID")), L);
    QCOMPARE(h.asInteger(QStringLiteral("GLYear")), 2006); // the default period of today
    QCOMPARE(h.asInteger(QStringLiteral("GLPeriod")), 7);
    QString lineTable, qtyField;
    switch (kind) {
    case Kind::Receipt:
        // The key and the printed number come from two separate counters, 600 and 2001, and the
        // number's counter must stand one higher afterwards.
        QCOMPARE(key, 600);
        QCOMPARE(h.asString(QStringLiteral("ReceiptNo")), QStringLiteral("2001"));
        QCOMPARE(h.asDate(QStringLiteral("ReceiptDate")), Today);
        QCOMPARE(h.asInteger(QStringLiteral("VendorID")), 1);
        lineTable = QStringLiteral("IRecDet");
        qtyField = QStringLiteral("QtyReceived");
        QCOMPARE(
            f->value(
                 QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvReceiptNo"), f->n("ItemCtl")))
                .toInt(),
            2002);
        break;
    case Kind::Adjustment:
        QCOMPARE(key, 500);
        QCOMPARE(h.asDate(QStringLiteral("AdjDate")), Today);
        QCOMPARE(h.asString(QStringLiteral("AdjDescription")),
            QStringLiteral("Reversal of adjustment 'Count fix'"));
        lineTable = QStringLiteral("IAdjDet");
        qtyField = QStringLiteral("Quantity");
        break;
    case Kind::Usage:
        QCOMPARE(key, 700);
        // A usage draws on the ARInvCtl counters: key 700 and number 10050, which leaves 10051 as
        // the next number.
        QCOMPARE(h.asString(QStringLiteral("UsageNo")), QStringLiteral("10050"));
        QCOMPARE(h.asDate(QStringLiteral("InventoryDate")), Today);
        QCOMPARE(h.asString(QStringLiteral("Description")), QStringLiteral("Reversal of usage 50"));
        QCOMPARE(h.asBoolean(QStringLiteral("Printed")), false);
        // -4 × 2.00 + 1.5 × 1.50 at the items' costs now
        QCOMPARE(h.asCurrency(QStringLiteral("InvoiceAmount")), db::Currency::fromDouble(-5.75));
        lineTable = QStringLiteral("IUsageDet");
        qtyField = QStringLiteral("Quantity");
        QCOMPARE(
            f->value(
                 QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvoiceNo"), f->n("ARInvCtl")))
                .toInt(),
            10051);
        break;
    }
    h.close();
    db::Query l(f->db());
    // Sorted by Seq so that the lines come back in a fixed order and can be compared as one list
    // of texts.
    l.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :K ORDER BY %3")
                 .arg(f->n(lineTable), f->n(k->keyField()), f->n("Seq")));
    l.param(QStringLiteral("K")).setAsInteger(key);
    l.open();
    QStringList lines;
    for (l.first(); !l.eof(); l.next()) {
        QString line = QStringLiteral("%1: %2 x %3")
                           .arg(l.asInteger(QStringLiteral("Seq")))
                           .arg(l.asFloat(qtyField))
                           .arg(l.asInteger(QStringLiteral("ItemID")));
        // Cost and description join the text only for the kinds whose lines are checked for them.
        if (kind != Kind::Adjustment)
            line += QStringLiteral(" at ") + QString::number(l.asFloat(QStringLiteral("UnitCost")));
        if (kind == Kind::Usage)
            line += QStringLiteral(" ") + l.asString(QStringLiteral("ItemOvDesc"));
        lines << line;
    }
    switch (kind) {
    case Kind::Receipt: // at 1.00 + item / 100
        QCOMPARE(lines, (QStringList { "1: -4 x 1 at 1.01", "2: 1.5 x 2 at 1.02" }));
        break;
    case Kind::Adjustment:
        QCOMPARE(lines, (QStringList { "1: -4 x 1", "2: 1.5 x 2" }));
        break;
    // The lines keep the unit cost of the original, 0.5, although the header's InvoiceAmount is
    // worked out from the items' averages of 2.00 and 1.50.
    case Kind::Usage:
        QCOMPARE(
            lines, (QStringList { "1: -4 x 1 at 0.5 Soup base", "2: 1.5 x 2 at 0.5 Soup base" }));
        break;
    }
}

// The state column says how far refusals() takes document 60 before asking. In the messages \r
// parts the refusal from the explanation after it.
void tst_DocumentReversal::refusals_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("receipt-not-posted")
        << Kind::Receipt << "unposted"
        << "Receipt 60 is not posted...\rOnly a posted document is reversed; change or delete "
           "this one instead.";
    QTest::newRow("usage-not-posted")
        << Kind::Usage << "unposted"
        << "Usage 60 is not posted...\rOnly a posted document is reversed; change or delete this "
           "one instead.";
    QTest::newRow("receipt-reversed-already-names-its-reversal")
        << Kind::Receipt << "reversed"
        << "Receipt 60 has already been reversed...\rIts reversal is receipt 2001, not yet posted.";
    // The quotes are nested because the reversal's description itself quotes the description of
    // the original.
    QTest::newRow("adjustment-reversed-already-and-posted")
        << Kind::Adjustment << "reversed-posted"
        << "Adjustment 'Count fix' has already been reversed...\rIts reversal is adjustment "
           "'Reversal of adjustment 'Count fix'', posted.";
    // Here the question is put about the reversal, which is why the message opens with its number,
    // 10050, and names 60 as the original.
    QTest::newRow("usage-a-reversal-is-not-reversed")
        << Kind::Usage << "reversal"
        << "Usage 10050 is the reversal of usage 60...\rA reversal is not reversed itself.";
    QTest::newRow("receipt-without-lines")
        << Kind::Receipt << "no-lines"
        << "Receipt 60 has no lines...\rThere is nothing to reverse.";
    QTest::newRow("gone") << Kind::Adjustment << "gone"
                          << "The document to reverse no longer exists.";
}

// Brings the document into the state of the row, then asks twice, through check() and through
// reverse(). Both have to refuse with the same words, so a caller may use check() beforehand and
// show what reverse() would say.
void tst_DocumentReversal::refusals()
{
    QFETCH(Kind, kind);
    QFETCH(QString, state);
    QFETCH(QString, message);
    f->addItem({ .id = 1, .type = Stocked, .average = 2.0 });
    const auto k = postingkinds::make(kind);
    if (state == QLatin1String("no-lines"))
        f->addDocument(kind, 60, L, {});
    else if (state != QLatin1String("gone"))
        f->addDocument(kind, 60, L, { { 1, 4 } });
    // Goes by key, since some states hold two documents of which only one is to be marked.
    const auto setPosted = [&](int key) {
        f->db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                         .arg(f->n(k->headerTable()), f->n("Posted"), f->n(k->keyField())),
            { true, key });
    };
    // For "gone" this updates no row, as no document was added.
    if (state != QLatin1String("unposted"))
        setPosted(60);
    int asked = 60;
    if (state.startsWith(QLatin1String("reversed")) || state == QLatin1String("reversal")) {
        const int reversal = reverse(kind, 60);
        // For "reversal" the new document is marked posted too, so that being unposted cannot be
        // the reason it is refused.
        if (state == QLatin1String("reversed-posted") || state == QLatin1String("reversal"))
            setPosted(reversal);
        if (state == QLatin1String("reversal"))
            asked = reversal;
    }
    // Counted after a reversal has been set up, so that one is included and only a further
    // document would change the number.
    const int documents
        = f->value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f->n(k->headerTable()))).toInt();
    QCOMPARE(refusalOf(kind, asked), message);
    // reverse() refuses the same way and writes nothing.
    try {
        reverse(kind, asked);
        QFAIL("reversed all the same");
    } catch (const ui::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(
        f->value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f->n(k->headerTable()))).toInt(),
        documents);
}

// Only the reversal's rows are deleted and nothing on the original is reset. That the original can
// be reversed again shows that its state follows from whether a reversal exists.
void tst_DocumentReversal::aDeletedReversalLetsTheDocumentBeReversedAgain()
{
    f->addItem({ .id = 1, .type = Stocked, .average = 2.0 });
    f->addUsage({ .id = 60, .no = QStringLiteral("10060"), .location = L, .posted = true });
    f->addUsageLine(60, 1, 1, 3.0, 2.0);
    const int first = reverse(Kind::Usage, 60);
    QVERIFY(!refusalOf(Kind::Usage, 60).isEmpty());
    f->db().exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(f->n("IUsageDet"), f->n("UsageID")),
        { first });
    f->db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(f->n("IUsage"), f->n("UsageID")),
        { first });
    QCOMPARE(refusalOf(Kind::Usage, 60), QString());
    // The key of the deleted reversal is not given out again: 700 was used, so the second is 701.
    QCOMPARE(reverse(Kind::Usage, 60), first + 1);
}

// Forces a failure in the middle of the write: receipt 600 already holds the key the reversal is
// going to get. The checks then go through the places a partial write would show: both counters,
// the header and the lines.
void tst_DocumentReversal::aFailedReversalWritesNothingAndTakesNoNumber()
{
    f->addItem({ .id = 1, .type = Stocked, .average = 2.0 });
    f->addReceipt(
        { .id = 10, .no = QStringLiteral("1001"), .vendor = 1, .location = L, .posted = true });
    f->addReceiptLine(10, 1, 1, 5.0, 2.0);
    f->addReceipt({ .id = 600,
        .no = QStringLiteral("1600"),
        .vendor = 1,
        .location = L }); // the key the counter hands out next
    try {
        reverse(Kind::Receipt, 10);
        QFAIL("the reversal was written over a receipt that holds its key");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), db::KeyViolation);
    }
    // Still 600, and the receipt number below still 2001: the steps of the counters are undone
    // together with the failed insert, so no number is lost.
    QCOMPARE(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvReceiptID"), f->n("ItemCtl")))
            .toInt(),
        600);
    QCOMPARE(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvReceiptNo"), f->n("ItemCtl")))
            .toInt(),
        2001);
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 10")
                          .arg(f->n("IReceipt"), f->n("ReversalOf")))
                 .toInt(),
        0);
    // The one line left is the original's; the reversal's line is not there.
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f->n("IRecDet"))).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_DocumentReversal)
#include "tst_DocumentReversal.moc"
