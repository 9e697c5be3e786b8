// What is low, the quantity to order, the order list and the receipts made from it: the
// projected stock with unposted documents, the multiples, the vendor groups with their last
// unit cost, and Make Receipts making each receipt once, numbered and posted like any other.

#include "pantrio/stock/OrderReceipts.h"
#include "pantrio/stock/Reorder.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "platform/ui/Errors.h"
#include "tests/pantrio/stock/StockFixture.h"

#include <QTest>

using pantrio::Reorder::Row;

namespace {

// The document date in these tests and the date given to makeReceipts. A fixed day keeps the
// results apart from the clock, and it puts the made receipts in period 3 of 2000.
const QDate Today(2000, 3, 15);
// The ids run against the names: "Annex" sorts before "Main Kitchen" although its id is higher, so
// a list sorted by id instead of name fails the order checks.
constexpr int Main = 1, Annex = 2;
// Reversed in the same way: "Dairy Co" comes before "Fresh Farms" by name but after it by id.
constexpr int Farm = 10, Dairy = 11;

using Opt = std::optional<double>;

/** "item@location:toOrder" for each row, in the rows' order. */
QStringList summarise(const std::vector<Row>& rows)
{
    QStringList out;
    // arg() writes a double in its short form, so 13.0 becomes "13" and the expected strings need
    // no decimals.
    for (const Row& r : rows)
        out << QStringLiteral("%1@%2:%3").arg(r.itemID).arg(r.warehouseID).arg(r.toOrder);
    return out;
}

} // namespace

// The data table keeps its cells by metatype, so addColumn<Opt> and QFETCH(Opt, ...) need the type
// declared.
Q_DECLARE_METATYPE(Opt)

class tst_Reorder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and around each row of a
    // data-driven one, so no row sees the documents of another.
    void init();
    void cleanup();

    void quantityToOrder_data();
    void quantityToOrder();
    void whatIsLow_data();
    void whatIsLow();
    void lowStockByLocation();
    void orderListGroupsByVendorWithLastCost();
    void makeReceiptsOncePerVendorAndLocation();
    void makeReceiptsTwiceMakesNothingMore();
    void madeReceiptPostsLikeAnyOther();
    void makeReceiptsRefusedOutsideAllowedPeriod();

private:
    std::unique_ptr<StockFixture> f;
};

// Adds just the locations and vendors. Each test adds its own items, levels and balances, since a
// single extra low item would change the lists compared.
void tst_Reorder::init()
{
    f = std::make_unique<StockFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    f->addLocation(Main, QStringLiteral("Main Kitchen"));
    f->addLocation(Annex, QStringLiteral("Annex"));
    f->addVendor(Farm, QStringLiteral("Fresh Farms"));
    f->addVendor(Dairy, QStringLiteral("Dairy Co"));
}

void tst_Reorder::cleanup() { f.reset(); }

void tst_Reorder::quantityToOrder_data()
{
    QTest::addColumn<double>("projected");
    QTest::addColumn<Opt>("reorderPoint");
    QTest::addColumn<Opt>("par");
    QTest::addColumn<Opt>("multiple");
    QTest::addColumn<double>("expected");
    // An empty Opt() means that the level or multiple is not set. Here 20 - 3 = 17 is ordered as
    // it is.
    QTest::newRow("up-to-par") << 3.0 << Opt(5) << Opt(20) << Opt() << 17.0;
    // The shortfall of 17 needs two cases of 12, so 24 is ordered and the stock ends above par.
    QTest::newRow("rounded-up-to-the-multiple") << 3.0 << Opt(5) << Opt(20) << Opt(12) << 24.0;
    // 20 - 8 is exactly one case of 12; rounding up must not make it two.
    QTest::newRow("exact-multiple-not-rounded") << 8.0 << Opt(10) << Opt(20) << Opt(12) << 12.0;
    QTest::newRow("fractional-multiple") << 0.5 << Opt(1) << Opt(2) << Opt(0.25) << 1.5;
    QTest::newRow("noise-does-not-add-a-case") << 0.1 + 0.2 << Opt(1) << Opt(1.3) << Opt(1) << 1.0;
    // The reorder point stands in for the missing par: 6 - 2 = 4, which is one multiple of 4.
    QTest::newRow("no-par-orders-up-to-the-reorder-point") << 2.0 << Opt(6) << Opt() << Opt(4)
                                                           << 4.0;
    // A shortfall of zero stays zero; the multiple of 6 does not turn it into one case.
    QTest::newRow("at-par-nothing") << 10.0 << Opt(10) << Opt(10) << Opt(6) << 0.0;
    // 6 - (-4) = 10: the 4 already owed are ordered on top of the 6.
    QTest::newRow("negative-stock-orders-the-shortfall-too")
        << -4.0 << Opt(0) << Opt(6) << Opt() << 10.0;
    // With neither level there is nothing to order up to, so even negative stock gives zero.
    QTest::newRow("no-levels-nothing") << -4.0 << Opt() << Opt() << Opt() << 0.0;
}

void tst_Reorder::quantityToOrder()
{
    QFETCH(double, projected);
    QFETCH(Opt, reorderPoint);
    QFETCH(Opt, par);
    QFETCH(Opt, multiple);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, but that leaves no room around 0.0, so
    // the rows expecting nothing need an exact zero.
    QCOMPARE(pantrio::Reorder::quantityToOrder(projected, reorderPoint, par, multiple), expected);
}

void tst_Reorder::whatIsLow_data()
{
    // One item at Main: on hand 10, reorder point 8, par 20. What the documents and the item
    // make of it.
    QTest::addColumn<QString>("setup");
    // The setup is a list of words parted by spaces, which whatIsLow() turns into item flags and
    // documents; a number at the end of a word is the quantity.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("above-the-reorder-point") << "" << QStringList();
    // 10 - 3 = 7 is under the reorder point of 8, and 20 - 7 = 13 brings it up to par.
    QTest::newRow("unposted-usage-brings-it-down") << "usage-3" << QStringList { "1@1:13" };
    // 10 - 3 + 2 = 9, above 8 again.
    QTest::newRow("unposted-receipt-lifts-it-again") << "usage-3 receipt-2" << QStringList();
    // The balance stays 10 whatever is posted here, because the fixture writes it separately.
    // Subtracting the posted 3 would count it twice and list the item.
    QTest::newRow("posted-documents-are-in-on-hand-already")
        << "posted-usage-3" << QStringList();
    // 10 - 2 = 8 equals the reorder point: the comparison includes equality.
    QTest::newRow("at-the-reorder-point-counts") << "usage-2" << QStringList { "1@1:12" };
    QTest::newRow("usage-elsewhere-does-not-count") << "annex-usage-3" << QStringList();
    QTest::newRow("suspended-item-left-out") << "usage-3 suspended" << QStringList();
    QTest::newRow("unstocked-item-left-out") << "usage-3 unstocked" << QStringList();
    // Par only says how far to fill up; without a reorder point nothing triggers an order, though
    // 7 is well under 20.
    QTest::newRow("par-only-is-never-low") << "usage-3 no-reorder-point" << QStringList();
    // The item has a level but no balance record; it must still be found, with 0 on hand and the
    // full 20 to order.
    QTest::newRow("no-balance-row-is-zero-on-hand") << "no-balance" << QStringList { "1@1:20" };
}

void tst_Reorder::whatIsLow()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    // Skipping empty parts makes the empty setup a list of no steps instead of one blank step.
    const QStringList steps = setup.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    f->addItem(1, steps.contains(QLatin1String("unstocked")) ? StockFixture::NotStocked
                                                             : StockFixture::Stocked,
        steps.contains(QLatin1String("suspended")));
    if (!steps.contains(QLatin1String("no-balance")))
        f->addBalance(1, Main, 10);
    // The empty QVariant stores a null reorder point, which is different from a reorder point of
    // 0.
    f->addLevel(1, Main, steps.contains(QLatin1String("no-reorder-point")) ? QVariant() : 8.0, 20.0);
    // Usage and receipts draw on one counter, so two documents in a row never share an id.
    int doc = 0;
    // The prefixes are tested at the start of the word, so "posted-usage-3" does not match
    // "usage-". Each mid() skips exactly its prefix. Words such as "suspended" match no branch,
    // having been read above.
    for (const QString& s : steps) {
        if (s.startsWith(QLatin1String("usage-")))
            f->addUsage(++doc, Main, false, Today, { { 1, s.mid(6).toDouble() } });
        else if (s.startsWith(QLatin1String("posted-usage-")))
            f->addUsage(++doc, Main, true, Today, { { 1, s.mid(13).toDouble() } });
        else if (s.startsWith(QLatin1String("annex-usage-")))
            f->addUsage(++doc, Annex, false, Today, { { 1, s.mid(12).toDouble() } });
        else if (s.startsWith(QLatin1String("receipt-")))
            f->addReceipt(++doc, Farm, Main, false, Today, { { 1, s.mid(8).toDouble() } });
    }
    // Location 0 asks for all locations.
    QCOMPARE(summarise(pantrio::Reorder::lowStock(f->db(), 0)), expected);
}

void tst_Reorder::lowStockByLocation()
{
    f->addItem(1);
    f->addItem(2);
    f->addBalance(1, Main, 1);
    f->addBalance(1, Annex, 2);
    f->addBalance(2, Main, 5);
    f->addLevel(1, Main, 4.0, 10.0);
    f->addLevel(1, Annex, 4.0);
    f->addLevel(2, Main, 5.0, 9.0);
    // Two lines for the same item in one document must be added up: 1.5 + 0.5 = 2 of item 2.
    f->addUsage(1, Main, false, Today, { { 2, 1.5 }, { 2, 0.5 } });
    // The third argument is the order multiple. Item 2 is projected at 5 - 2 = 3, so it needs 6 to
    // reach par 9, which is already two multiples of 3.
    f->addOrder(2, Farm, 3.0);

    const std::vector<Row> all = pantrio::Reorder::lowStock(f->db(), 0);
    // Location name order: Annex before Main Kitchen; items by number.
    QCOMPARE(summarise(all), (QStringList { "1@2:2", "1@1:9", "2@1:6" }));
    // Indexing is sound here because a failed QCOMPARE above would have left the function, so
    // three rows are known to exist.
    const Row& two = all[2];
    QCOMPARE(two.onHand, 5.0);
    QCOMPARE(two.unpostedUsage, 2.0);
    QCOMPARE(two.projected, 3.0);
    QCOMPARE(two.reorderPoint, 5.0);
    QCOMPARE(two.parLevel, Opt(9));
    QCOMPARE(two.orderMultiple, Opt(3));
    QCOMPARE(two.warehouseName, QStringLiteral("Main Kitchen"));
    QCOMPARE(two.itemNo, QStringLiteral("A2"));

    // Asking for one location gives the same rows as the full list, less those of the Annex.
    QCOMPARE(summarise(pantrio::Reorder::lowStock(f->db(), Main)), (QStringList { "1@1:9", "2@1:6" }));
    // The counts must agree with the list above, one entry per location and in the same name
    // order.
    const auto counts = pantrio::Reorder::lowCounts(f->db());
    QCOMPARE(int(counts.size()), 2);
    QCOMPARE(counts[0].warehouseID, Annex);
    QCOMPARE(counts[0].items, 1);
    QCOMPARE(counts[1].warehouseID, Main);
    QCOMPARE(counts[1].items, 2);
}

void tst_Reorder::orderListGroupsByVendorWithLastCost()
{
    // None of the items has a balance, so each is at 0 and needs 10; the rows differ only by
    // vendor.
    for (int item : { 1, 2, 3 }) {
        f->addItem(item);
        f->addLevel(item, Main, 5.0, 10.0);
    }
    f->addOrder(1, Farm);
    f->addOrder(2, Dairy);
    // Item 3 has no preferred vendor. Item 1's costs: the latest posted receipt from Fresh
    // Farms counts, not a later one from another vendor nor an unposted one.
    f->addReceipt(1, Farm, Main, true, QDate(2000, 1, 5), { { 1, 0 } }, 2.10);
    // The quantities of 0 let the receipts carry a cost without touching the stock. A real
    // quantity on the unposted receipt 4 would raise the projection and change the 10 to order.
    f->addReceipt(2, Farm, Main, true, QDate(2000, 2, 5), { { 1, 0 } }, 2.35);
    f->addReceipt(3, Dairy, Main, true, QDate(2000, 3, 1), { { 1, 0 } }, 9.99);
    f->addReceipt(4, Farm, Main, false, QDate(2000, 3, 2), { { 1, 0 } }, 7.77);
    f->exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                .arg(f->n("Vendor"), f->n("AddressLine1"), f->n("City"), f->n("Phone"),
                    f->n("VendorID")),
        { QStringLiteral("1 Barn Lane"), QStringLiteral("Springfield"),
            QStringLiteral("555-0101"), Farm });

    const std::vector<Row> rows = pantrio::Reorder::orderList(f->db(), Main);
    // Groups follow the vendor name, Dairy Co before Fresh Farms, and items without a vendor come
    // last.
    QCOMPARE(summarise(rows), (QStringList { "2@1:10", "1@1:10", "3@1:10" }));
    QCOMPARE(pantrio::Reorder::vendorHeading(rows[0]), QStringLiteral("V11: Dairy Co"));
    QCOMPARE(pantrio::Reorder::vendorHeading(rows[2]), QStringLiteral("No preferred vendor"));
    // Dairy Co has a posted receipt, but for item 1 only, so item 2 has no last cost. That is an
    // empty value, not a cost of zero.
    QVERIFY(!rows[0].lastUnitCost);
    // 2.35 is the newer of the two posted Fresh Farms costs; 9.99 and 7.77 are later but do not
    // qualify.
    QCOMPARE(rows[1].lastUnitCost, std::optional(db::Currency::fromDouble(2.35)));
    // The address columns come back as one text with a line break between them.
    QCOMPARE(rows[1].vendorAddress, QStringLiteral("1 Barn Lane\nSpringfield"));
    QCOMPARE(rows[1].vendorPhone, QStringLiteral("555-0101"));
}

void tst_Reorder::makeReceiptsOncePerVendorAndLocation()
{
    for (int item : { 1, 2, 3, 4 })
        f->addItem(item);
    // Five rows are low: items 1 to 4 at Main and item 2 also at the Annex. Each is at 0 on hand.
    f->addLevel(1, Main, 5.0, 10.0);
    f->addLevel(2, Main, 5.0, 12.0);
    f->addLevel(2, Annex, 5.0, 12.0);
    f->addLevel(3, Main, 5.0, 10.0);
    f->addLevel(4, Main, 5.0, 10.0);
    f->addOrder(1, Farm, 4.0);
    f->addOrder(2, Farm);
    f->addOrder(3, Dairy);
    // Received at Main, yet its cost is also expected on the Annex receipt: the last cost goes by
    // vendor and item, not by location.
    f->addReceipt(1, Farm, Main, true, QDate(2000, 1, 5), { { 2, 0 } }, 1.25);
    // Known starting counters make the ids and numbers of the new receipts predictable. The id and
    // the number are separate series.
    f->insert("ItemCtl",
        { { "NextItemNo", 1 }, { "NextItemID", 1 }, { "NextInvAdjustmentID", 1 },
            { "NextInvReceiptID", 50 }, { "NextInvReceiptNo", 2000 } });

    const auto result = pantrio::OrderReceipts::makeReceipts(f->db(), 0, Today, {});
    QCOMPARE(result.made.size(), 3); // Farm at Annex, Dairy at Main, Farm at Main
    QCOMPARE(result.notMade.size(), 1); // item 4 has no vendor

    QStringList made;
    for (const auto& m : result.made)
        made << QStringLiteral("%1 %2 %3@%4 %5").arg(m.receiptID).arg(m.receiptNo)
                    .arg(m.vendorID).arg(m.warehouseID).arg(m.lines);
    // Receipts are numbered in the order of the list, by vendor name and then location name. The
    // last one gathers both Fresh Farms items at Main, hence 2 lines.
    QCOMPARE(made, (QStringList { "50 2000 11@1 1", "51 2001 10@2 1", "52 2002 10@1 2" }));

    db::Query lines(f->db());
    lines.setSql(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1, %2")
                     .arg(f->n("ReceiptID"), f->n("Seq"), f->n("ItemID"), f->n("QtyReceived"),
                         f->n("UnitCost"), f->n("IRecDet")));
    lines.open();
    QStringList got;
    // Receipt 1 was put in by the test itself; ids from 50 on are the made ones.
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.asInteger(QStringLiteral("ReceiptID")) >= 50)
            got << QStringLiteral("%1/%2 item %3 qty %4 cost %5")
                       .arg(lines.asInteger(QStringLiteral("ReceiptID")))
                       .arg(lines.asInteger(QStringLiteral("Seq")))
                       .arg(lines.asInteger(QStringLiteral("ItemID")))
                       .arg(lines.asFloat(QStringLiteral("QtyReceived")))
                       .arg(lines.asCurrency(QStringLiteral("UnitCost")).toDouble());
    // Item 1 needs 10, rounded up to three multiples of 4. Items 1 and 3 were never received, so
    // their lines get cost 0. Seq starts again at 1 in each receipt.
    QCOMPARE(got,
        (QStringList { "50/1 item 3 qty 10 cost 0", "51/1 item 2 qty 12 cost 1.25",
            "52/1 item 1 qty 12 cost 0", "52/2 item 2 qty 12 cost 1.25" }));

    db::Query header(f->db());
    header.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = 52").arg(f->n("IReceipt"), f->n("ReceiptID")));
    header.open();
    // The receipts are only prepared: stock does not move until they are posted.
    QCOMPARE(header.asBoolean(QStringLiteral("Posted")), false);
    QCOMPARE(header.asDate(QStringLiteral("ReceiptDate")), Today);
    QCOMPARE(header.asInteger(QStringLiteral("GLYear")), 2000);
    QCOMPARE(header.asInteger(QStringLiteral("GLPeriod")), 3);
    // Three receipts from 2000 on leave 2003 as the next number.
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvReceiptNo"), f->n("ItemCtl"))).toInt(), 2003);
}

void tst_Reorder::makeReceiptsTwiceMakesNothingMore()
{
    f->addItem(1);
    f->addLevel(1, Main, 5.0, 10.0);
    f->addOrder(1, Farm, 6.0);
    const auto first = pantrio::OrderReceipts::makeReceipts(f->db(), Main, Today, {});
    QCOMPARE(first.made.size(), 1);
    // Read after the first run, so that it can be compared with the counter after the second.
    const QVariant next = f->value(
        QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvReceiptID"), f->n("ItemCtl")));

    // The first receipt brings 12, two multiples of 6, so the projection is 12 against a reorder
    // point of 5 and the second run finds nothing low.
    const auto second = pantrio::OrderReceipts::makeReceipts(f->db(), Main, Today, {});
    QCOMPARE(second.made.size(), 0);
    QCOMPARE(f->count("IReceipt"), 1);
    QCOMPARE(f->count("IRecDet"), 1);
    // No number was used up by the second run.
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvReceiptID"), f->n("ItemCtl"))), next);
    QVERIFY(pantrio::OrderReceipts::summary(second).startsWith(QStringLiteral("Nothing to order")));
    // The item is no longer low: the unposted receipt counts.
    QCOMPARE(summarise(pantrio::Reorder::lowStock(f->db(), Main)), QStringList());
}

void tst_Reorder::madeReceiptPostsLikeAnyOther()
{
    f->addItem(1, StockFixture::Stocked, false, 2.0);
    f->addBalance(1, Main, 1);
    f->addLevel(1, Main, 5.0, 10.0);
    f->addOrder(1, Farm);
    // Entered as already posted, with quantity 0, to supply a cost; the balance stays at 1.
    f->addReceipt(1, Farm, Main, true, QDate(2000, 1, 5), { { 1, 0 } }, 2.0);
    const auto made = pantrio::OrderReceipts::makeReceipts(f->db(), Main, Today, {});
    QCOMPARE(made.made.size(), 1);

    pantrio::ReceiptPosting kind;
    pantrio::PostingRunner runner(f->db(), kind);
    runner.post();
    // The made receipt brings 10 - 1 = 9, and posting it takes the balance to par. Item 1 is the
    // only item, so the location alone finds its row.
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(f->n("QtyOnHand"), f->n("IBalance"), f->n("WarehouseID"))
                          .arg(Main))
                 .toDouble(),
        10.0);
    // One receipt line leaves one history row, tied to the receipt by its id.
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                          .arg(f->n("IHist"), f->n("ReceiptID"))
                          .arg(made.made.front().receiptID))
                 .toInt(),
        1);
    QCOMPARE(summarise(pantrio::Reorder::lowStock(f->db(), Main)), QStringList());
}

void tst_Reorder::makeReceiptsRefusedOutsideAllowedPeriod()
{
    f->addItem(1);
    f->addLevel(1, Main, 5.0, 10.0);
    f->addOrder(1, Farm);
    // Moves the end of the allowed range to period 1 of 2000, so that Today, in period 3, falls
    // after it.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 2000, %3 = 1").arg(f->n("Company"),
        f->n("EPeriodToYYYY"), f->n("EPeriodToPP")));
    try {
        pantrio::OrderReceipts::makeReceipts(f->db(), Main, Today, {});
        // Reached only when nothing was thrown.
        QFAIL("a period outside the allowed range was accepted");
    } catch (const ui::UserError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("GL Period is not within allowed range")),
            qPrintable(e.message()));
    }
    // The refusal must leave no receipt header behind.
    QCOMPARE(f->count("IReceipt"), 0);

    // Outside the expected range the answer decides.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 0, %3 = 0, %4 = 2000, %5 = 1")
                .arg(f->n("Company"), f->n("EPeriodToYYYY"), f->n("EPeriodToPP"),
                    f->n("WPeriodToYYYY"), f->n("WPeriodToPP")));
    // Collects each warning, to show that the question was really put and how often.
    QStringList asked;
    const auto no = [&asked](const QString& warning) {
        asked << warning;
        return false;
    };
    // Answering no ends the run with SilentAbort, a different exception from the UserError of a
    // refusal.
    QVERIFY_THROWS_EXCEPTION(ui::SilentAbort,
        pantrio::OrderReceipts::makeReceipts(f->db(), Main, Today, no));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(f->count("IReceipt"), 0);
    // The same call with yes as the answer goes through, so only the answer made the difference.
    const auto result = pantrio::OrderReceipts::makeReceipts(
        f->db(), Main, Today, [](const QString&) { return true; });
    QCOMPARE(result.made.size(), 1);
}

// Runs the tests on a core application without a GUI. The .moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_Reorder)
#include "tst_Reorder.moc"
