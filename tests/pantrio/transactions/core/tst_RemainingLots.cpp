// Which deliveries are still on the shelf: the walk over on-hand by itself on hand-worked
// quantities, then whole stories of receipts, usage, adjustments and reversals posted as the
// program posts them, with the lots, the use-first list, the soonest date and the counts per
// location read back; the best-before dates a receipt keeps and its reversal copies; shelf
// lives.

#include "pantrio/data/LotTables.h"
#include "pantrio/data/ShelfLives.h"
#include "pantrio/transactions/core/DocumentReversal.h"
#include "pantrio/transactions/core/LotBook.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "pantrio/transactions/core/RemainingLots.h"
#include "platform/ui/Errors.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>

using pantrio::LotBook;
using pantrio::ReceivedLine;
using postingkinds::Kind;

namespace {

constexpr int Stocked = 1;
// Locations and items share no number, so swapped arguments find nothing.
constexpr int Kitchen = 3, Pantry = 4;
constexpr int Bread = 11, Milk = 12;
// Handed to the calls as the current day, so the expectations do not depend on the clock.
const QDate Today(2024, 3, 20);

QDate march(int day) { return QDate(2024, 3, day); }

/** "1:4 2:6" as receipt-number -> quantity left. */
QMap<int, double> parseLeft(const QString& text)
{
    // An empty text gives an empty map, because empty parts are skipped; that is how "nothing
    // left" is written. A receipt named twice would keep its last quantity.
    QMap<int, double> out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char(':'));
        out.insert(kv.at(0).toInt(), kv.at(1).toDouble());
    }
    return out;
}

} // namespace

class tst_RemainingLots : public QObject {
    Q_OBJECT
private slots:
    void walk_data();
    void walk();
    void newestFirstOrder();

    void init();
    void cleanup();

    void postedStories_data();
    void postedStories();
    void locationsAndItemsKeptApart();
    void useFirstList_data();
    void useFirstList();
    void soonestAndCounts();
    void datesKeptPerLineAndCopiedByReversal();
    void bestBeforeRefusal_data();
    void bestBeforeRefusal();
    void shelfLife_data();
    void shelfLife();

private:
    int receive(int warehouseID, int itemID, double qty, const QDate& date, const QDate& best);
    void postAll(Kind kind);
    QMap<int, double> leftOf(int itemID, int warehouseID);

    // Built by init() for the tests that need a database and dropped by cleanup(); null during
    // walk() and newestFirstOrder().
    std::unique_ptr<PostingFixture> f;
    // Receipt keys start at 1 in each test, so the first receive() makes the "1" of the expected
    // texts, with R1 as its receipt number.
    int m_nextReceipt = 1;
    int m_nextDocument = 100;
};

// ---------------------------------------------------------------- the walk alone

void tst_RemainingLots::walk_data()
{
    QTest::addColumn<double>("onHand");
    QTest::addColumn<QList<double>>("receivedNewestFirst");
    QTest::addColumn<QList<double>>("left");

    // 10 then 6 received, 12 used: the 4 on hand are the newest delivery's.
    QTest::newRow("on-hand-within-the-newest")
        << 4.0 << QList<double> { 6, 10 } << QList<double> { 4, 0 };
    // 10 then 5 received, 7 used: more went out than the last delivery brought.
    QTest::newRow("usage-larger-than-the-last-receipt")
        << 8.0 << QList<double> { 5, 10 } << QList<double> { 5, 3 };
    QTest::newRow("negative-on-hand") << -2.0 << QList<double> { 5, 5 } << QList<double> { 0, 0 };
    QTest::newRow("nothing-on-hand") << 0.0 << QList<double> { 5 } << QList<double> { 0 };
    // A count found more than was ever received: every delivery is still there.
    QTest::newRow("count-above-everything-received")
        << 20.0 << QList<double> { 5, 5 } << QList<double> { 5, 5 };
    // A return to the vendor (a negative line) is already out of on-hand: it covers nothing.
    QTest::newRow("return-line-covers-nothing")
        << 7.0 << QList<double> { -3, 5, 10 } << QList<double> { 0, 5, 2 };
    QTest::newRow("fractions") << 2.5 << QList<double> { 1.25, 1.25, 4 }
                               << QList<double> { 1.25, 1.25, 0 };
    // Such a remainder is what sums of doubles can leave behind; it has to count as nothing, or an
    // emptied delivery would stay listed.
    QTest::newRow("rounding-dust-is-no-stock")
        << 1e-9 << QList<double> { 5 } << QList<double> { 0 };
    QTest::newRow("no-receipts") << 3.0 << QList<double> {} << QList<double> {};
}

void tst_RemainingLots::walk()
{
    QFETCH(double, onHand);
    QFETCH(QList<double>, receivedNewestFirst);
    QFETCH(QList<double>, left);
    QList<ReceivedLine> lines;
    // The walk gets quantities alone here; it relies on the newest-first order of the list, which
    // sortNewestFirst() provides.
    for (double q : receivedNewestFirst) {
        ReceivedLine l;
        l.quantity = q;
        lines << l;
    }
    QCOMPARE(pantrio::RemainingLots::remaining(onHand, lines), left);
}

void tst_RemainingLots::newestFirstOrder()
{
    const auto line = [](int receipt, int seq, const QDate& date) {
        ReceivedLine l;
        l.receiptID = receipt;
        l.seq = seq;
        l.receiptDate = date;
        return l;
    };
    // Three lines share 9 March to try the ties. Receipt 9 has the highest number but an earlier
    // day, so ordering by number would wrongly put it first.
    QList<ReceivedLine> lines { line(5, 1, march(1)), line(2, 1, march(9)), line(7, 2, march(9)),
        line(7, 1, march(9)), line(9, 1, march(3)) };
    pantrio::RemainingLots::sortNewestFirst(lines);
    QList<QPair<int, int>> order;
    for (const ReceivedLine& l : lines)
        order << qMakePair(l.receiptID, l.seq);
    // A later day first; on one day the later receipt, in it the later line.
    QCOMPARE(order, (QList<QPair<int, int>> { { 7, 2 }, { 7, 1 }, { 2, 1 }, { 9, 1 }, { 5, 1 } }));
}

// ---------------------------------------------------------------- on the database

void tst_RemainingLots::init()
{
    // These tests work on plain lists and need no database. They are told apart by name: another
    // such test has to begin with "walk" or be added here, or it gets a database and is skipped
    // without a backend.
    if (QByteArray(QTest::currentTestFunction()).startsWith("walk")
        || QByteArray(QTest::currentTestFunction()) == "newestFirstOrder")
        return;
    f = std::make_unique<PostingFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    namespace T = pantrio::Tables;
    for (const db::TableDef* def : { &T::Company(), &T::ItemCtl(), &T::PantrioItemShelfLife(),
             &T::PantrioItemTypeShelfLife() })
        f->tdb->create(*def);
    f->insert(QStringLiteral("Company"),
        { { "CompanyNo", 1 }, { "FiscalYear", 2024 }, { "DefaultPeriodPP", 0 },
            { "DefaultPeriodYYYY", 0 } });
    // The counters for new receipts begin at 600 and 2001, far from the keys that receive() gives
    // out, so a receipt made by a reversal does not collide with them.
    f->insert(QStringLiteral("ItemCtl"),
        { { "NextItemNo", 1001 }, { "NextItemID", 1 }, { "NextInvAdjustmentID", 500 },
            { "NextInvReceiptID", 600 }, { "NextInvReceiptNo", 2001 } });
    f->addItemType({ .id = Stocked, .stocked = true });
    f->addItem({ .id = Bread, .type = Stocked, .average = 1.0 });
    f->addItem({ .id = Milk, .type = Stocked, .average = 1.0 });
    f->addLocation({ .id = Kitchen });
    f->addLocation({ .id = Pantry });
    f->addVendor({ .id = 1, .currency = 0 });
    // Qt Test runs the functions on one object, so the counters would otherwise carry on from the
    // test before, and the receipt numbers in the tables would no longer match.
    m_nextReceipt = 1;
    m_nextDocument = 100;
}

void tst_RemainingLots::cleanup() { f.reset(); }

// Stores an unposted receipt with one line at cost 2.0 and returns its key. An invalid best means
// no date, and then no PantrioLot row is written. The stock does not change until
// postAll(Kind::Receipt).
int tst_RemainingLots::receive(
    int warehouseID, int itemID, double qty, const QDate& date, const QDate& best)
{
    const int id = m_nextReceipt++;
    f->insert(QStringLiteral("IReceipt"),
        { { "ReceiptID", id }, { "ReceiptNo", QStringLiteral("R%1").arg(id) }, { "GLYear", 2024 },
            { "GLPeriod", 3 }, { "ReceiptDate", date }, { "VendorID", 1 },
            { "WarehouseID", warehouseID }, { "Posted", false } });
    f->addReceiptLine(id, 1, itemID, qty, 2.0);
    if (best.isValid())
        f->insert(QStringLiteral("PantrioLot"),
            { { "ReceiptID", id }, { "Seq", 1 }, { "BestBefore", best } });
    return id;
}

// Posts each unposted document of the kind, not just the latest. In postedStories_data() a receipt
// marked "!" must therefore have no R or V step after it, which would post it as well.
void tst_RemainingLots::postAll(Kind kind)
{
    const auto k = postingkinds::make(kind);
    pantrio::PostingRunner runner(f->db(), *k);
    runner.post();
}

// Quantity left by receipt key. Used-up receipts are missing from the map rather than 0, as
// remainingLots() leaves them out. Two lines of one item on a receipt would overwrite each other
// here.
QMap<int, double> tst_RemainingLots::leftOf(int itemID, int warehouseID)
{
    LotBook::Selection s;
    s.itemID = itemID;
    s.warehouseID = warehouseID;
    QMap<int, double> out;
    for (const pantrio::Lot& lot : LotBook(f->db()).remainingLots(s))
        out.insert(lot.receiptID, lot.quantityLeft);
    return out;
}

void tst_RemainingLots::postedStories_data()
{
    // Steps, each posted before the next: "R<qty>@<day>" a receipt dated that day of March
    // (numbered 1, 2, ... in order), "U<qty>" usage, "A<qty>" an adjustment, "V<n>" the
    // reversal of receipt n (its receipt number follows the others), "R...!" left unposted.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("left"); // receipt:quantity left
    // 16 - 4 = 12 on hand: 6 go to the newest, the other 6 to receipt 1.
    QTest::newRow("usage-smaller-than-the-last-receipt") << "R10@1 R6@5 U4"
                                                         << "1:6 2:6";
    // 15 - 7 = 8 on hand: the 5 of receipt 2 and 3 of receipt 1.
    QTest::newRow("usage-larger-than-the-last-receipt") << "R10@1 R5@5 U7"
                                                        << "1:3 2:5";
    QTest::newRow("everything-used") << "R10@1 R5@5 U15"
                                     << "";
    QTest::newRow("negative-on-hand") << "R10@1 U12 R3@6 U4"
                                      << "";
    // 10 - 7 + 4 = 7, of which the newest covers 4 and receipt 1 the other 3.
    QTest::newRow("count-down-between-receipts") << "R10@1 A-7 R4@6"
                                                 << "1:3 2:4";
    // 13 on hand, but deliveries account for 5; the 8 counted in belong to no lot.
    QTest::newRow("adjustment-up-beyond-receipts") << "R5@1 A8"
                                                   << "1:5";
    // Receipt 1 is newer by date though entered first, so it covers the 4 on hand.
    QTest::newRow("later-receipt-dated-earlier") << "R5@9 R5@2 U6"
                                                 << "1:4";
    QTest::newRow("unposted-receipt-is-no-stock") << "R5@1 R7@4!"
                                                  << "1:5";
    // The reversal takes the receipt back: what is left comes from the receipt before it.
    QTest::newRow("reversal-of-the-newest") << "R10@1 R6@5 V2"
                                            << "1:10";
    // 10 + 6 - 3 - 6 = 7. Receipt 2 has the later date, yet takes none of it, since it has been
    // reversed.
    QTest::newRow("reversal-after-usage") << "R10@1 R6@5 U3 V2"
                                          << "1:7";
    QTest::newRow("reversal-of-the-older") << "R10@1 R6@5 V1"
                                           << "2:6";
    // 10 - 4 + 5 = 11: 5 for receipt 3 and 6 for receipt 1. The return lowers the stock and is
    // passed over in the walk.
    QTest::newRow("return-line-covers-nothing") << "R10@1 R-4@3 R5@6"
                                                << "1:6 3:5";
}

void tst_RemainingLots::postedStories()
{
    QFETCH(QString, steps);
    QFETCH(QString, left);
    // Keys in the order of the R steps, so V<n> finds its receipt at n - 1. Receipts made by a
    // reversal are not added and cannot be named by a later V.
    QList<int> receipts;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        const QChar kind = step.front();
        if (kind == QLatin1Char('R')) {
            const bool unposted = step.endsWith(QLatin1Char('!'));
            // Drops the letter and the mark: of "R7@4!" it keeps 5 - 1 - 1 = 3 characters, "7@4".
            const QStringList parts
                = step.mid(1, step.size() - 1 - (unposted ? 1 : 0)).split(QLatin1Char('@'));
            receipts << receive(
                Kitchen, Bread, parts.at(0).toDouble(), march(parts.at(1).toInt()), march(20));
            if (!unposted)
                postAll(Kind::Receipt);
        } else if (kind == QLatin1Char('U')) {
            f->addDocument(
                Kind::Usage, m_nextDocument++, Kitchen, { { Bread, step.mid(1).toDouble() } });
            postAll(Kind::Usage);
        } else if (kind == QLatin1Char('A')) {
            f->addDocument(
                Kind::Adjustment, m_nextDocument++, Kitchen, { { Bread, step.mid(1).toDouble() } });
            postAll(Kind::Adjustment);
        } else if (kind == QLatin1Char('V')) {
            pantrio::DocumentReversal r(f->db(), pantrio::ReceiptRules::reversal());
            // reverse() makes a new receipt dated Today and returns its key. The stock changes
            // once that receipt is posted, hence the posting that follows.
            const int key = r.reverse(receipts.at(step.mid(1).toInt() - 1), Today).key;
            QVERIFY(key > 0);
            postAll(Kind::Receipt);
        }
    }
    QCOMPARE(leftOf(Bread, Kitchen), parseLeft(left));
}

void tst_RemainingLots::locationsAndItemsKeptApart()
{
    // The receipts get the keys 1, 2 and 3 and are posted in one run. The usage falls on bread in
    // the kitchen, 10 - 8 = 2, and must leave the other two whole.
    receive(Kitchen, Bread, 10, march(1), march(9));
    receive(Pantry, Bread, 4, march(2), march(9));
    receive(Kitchen, Milk, 6, march(3), march(9));
    postAll(Kind::Receipt);
    f->addDocument(Kind::Usage, 200, Kitchen, { { Bread, 8 } });
    postAll(Kind::Usage);
    QCOMPARE(leftOf(Bread, Kitchen), parseLeft("1:2"));
    QCOMPARE(leftOf(Bread, Pantry), parseLeft("2:4"));
    QCOMPARE(leftOf(Milk, Kitchen), parseLeft("3:6"));
    // Every location and item at once gives the same lots.
    QMap<int, double> all;
    // An empty selection limits neither item nor location; each pair must still be walked with its
    // own quantity on hand.
    for (const pantrio::Lot& lot : LotBook(f->db()).remainingLots({}))
        all.insert(lot.receiptID, lot.quantityLeft);
    QCOMPARE(all, parseLeft("1:2 2:4 3:6"));
}

void tst_RemainingLots::useFirstList_data()
{
    QTest::addColumn<int>("warehouseID");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("lines"); // receipt no, item no, left, best-before day, expired

    const QStringList expired { "R2 11 4 18 expired" };
    // Three days from 20 March reach 23 March, that day included, so R4 is in and R3 with 26 March
    // is out. The lines go by date across items and locations.
    QTest::newRow("all-locations-three-days")
        << 0 << 3 << QStringList { "R2 11 4 18 expired", "R5 12 3 20", "R4 11 2 23" };
    QTest::newRow("one-location") << Pantry << 3 << QStringList { "R4 11 2 23" };
    // A date of today is due but not expired: R5 is listed without the mark.
    QTest::newRow("no-days-ahead") << 0 << 0 << QStringList { "R2 11 4 18 expired", "R5 12 3 20" };
    QTest::newRow("a-week") << Kitchen << 7
                            << QStringList { "R2 11 4 18 expired", "R5 12 3 20", "R3 11 5 26" };
}

void tst_RemainingLots::useFirstList()
{
    QFETCH(int, warehouseID);
    QFETCH(int, days);
    QFETCH(QStringList, lines);
    receive(Kitchen, Bread, 6, march(1), march(10)); // R1: used up
    receive(Kitchen, Bread, 4, march(5), march(18)); // R2: passed, still there
    receive(Kitchen, Bread, 5, march(12), march(26)); // R3: within a week
    receive(Pantry, Bread, 2, march(14), march(23)); // R4: at the other location
    receive(Kitchen, Milk, 3, march(15), march(20)); // R5: due today
    receive(Kitchen, Milk, 9, march(16), QDate()); // R6: no date, never listed
    postAll(Kind::Receipt);
    // 6 + 4 + 5 - 6 = 9 on hand in the kitchen: R3 covers 5 and R2 covers 4, so R1 is used up and
    // its early date drops out of the list.
    f->addDocument(Kind::Usage, 300, Kitchen, { { Bread, 6 } });
    postAll(Kind::Usage);

    QStringList got;
    for (const pantrio::UseFirstLine& l : LotBook(f->db()).useFirst(warehouseID, Today, days)) {
        QString text = QStringLiteral("%1 %2 %3 %4")
                           .arg(l.lot.receiptNo, l.itemNo)
                           .arg(l.lot.quantityLeft)
                           .arg(l.lot.bestBefore.day());
        if (l.expired)
            text += QStringLiteral(" expired");
        got << text;
        QCOMPARE(l.vendorName, QStringLiteral("Vendor 1"));
        QCOMPARE(l.warehouseName, QStringLiteral("Location %1").arg(l.lot.warehouseID));
    }
    QCOMPARE(got, lines);
}

void tst_RemainingLots::soonestAndCounts()
{
    receive(Kitchen, Bread, 6, march(1), march(10)); // used up: its date is no longer soonest
    receive(Kitchen, Bread, 4, march(5), march(22));
    receive(Kitchen, Bread, 5, march(12), march(19));
    receive(Pantry, Bread, 2, march(14), march(23));
    receive(Pantry, Milk, 2, march(14), march(30));
    postAll(Kind::Receipt);
    f->addDocument(Kind::Usage, 300, Kitchen, { { Bread, 6 } });
    postAll(Kind::Usage);

    LotBook book(f->db());
    // 9 are left: 5 of the delivery of 12 March and 4 of the one before. The newer one carries the
    // sooner date, so the smallest date is wanted, not that of the oldest lot.
    QCOMPARE(book.soonestBestBefore(Bread, Kitchen), march(19));
    QCOMPARE(book.soonestBestBefore(Bread, Pantry), march(23));
    QCOMPARE(book.soonestBestBefore(Milk, Kitchen), QDate());

    QStringList counts;
    // The kitchen has 19 March expired and 22 March ahead, and the expired lot is not counted
    // among the expiring. In the pantry 23 March counts and 30 March does not, so DefaultDays has
    // to be at least 3 and less than 10.
    for (const pantrio::LotCount& c : book.countsByLocation(Today, LotBook::DefaultDays))
        counts << QStringLiteral("%1 %2/%3").arg(c.warehouseName).arg(c.expiring).arg(c.expired);
    QCOMPARE(counts, (QStringList { "Location 3 1/1", "Location 4 1/0" }));
}

void tst_RemainingLots::datesKeptPerLineAndCopiedByReversal()
{
    const int id = receive(Kitchen, Bread, 6, march(1), QDate());
    f->addReceiptLine(id, 2, Milk, 3, 1.0);
    LotBook book(f->db());
    // A date for a line the receipt does not have is not kept; an empty one leaves no row.
    book.replaceBestBeforeDates(id, { { 1, march(9) }, { 2, QDate() }, { 7, march(9) } });
    QCOMPARE(book.bestBeforeDates(id), (QHash<int, QDate> { { 1, march(9) } }));
    book.replaceBestBeforeDates(id, { { 1, march(8) }, { 2, march(11) } });
    QCOMPARE(book.bestBeforeDates(id), (QHash<int, QDate> { { 1, march(8) }, { 2, march(11) } }));

    postAll(Kind::Receipt);
    pantrio::DocumentReversal r(f->db(), pantrio::ReceiptRules::reversal());
    const int reversal = r.reverse(id, Today).key;
    QCOMPARE(
        book.bestBeforeDates(reversal), (QHash<int, QDate> { { 1, march(8) }, { 2, march(11) } }));

    // The reversal has dates of its own, so removing those of the original leaves its two.
    book.removeReceipt(id);
    QCOMPARE(book.bestBeforeDates(id), (QHash<int, QDate> {}));
    QCOMPARE(book.bestBeforeDates(reversal).size(), 2);
}

void tst_RemainingLots::bestBeforeRefusal_data()
{
    QTest::addColumn<QDate>("bestBefore");
    QTest::addColumn<QDate>("receiptDate");
    QTest::addColumn<bool>("refused");
    QTest::newRow("day-before-refused") << march(4) << march(5) << true;
    QTest::newRow("same-day-taken") << march(5) << march(5) << false;
    QTest::newRow("later-taken") << march(30) << march(5) << false;
    QTest::newRow("empty-taken") << QDate() << march(5) << false;
    // Without a receipt date there is nothing to compare with, so the best-before date is taken.
    QTest::newRow("receipt-without-date") << march(4) << QDate() << false;
}

void tst_RemainingLots::bestBeforeRefusal()
{
    QFETCH(QDate, bestBefore);
    QFETCH(QDate, receiptDate);
    QFETCH(bool, refused);
    // Stays empty unless checkBestBefore() throws, so an empty message stands for a date that is
    // taken.
    QString message;
    try {
        LotBook::checkBestBefore(bestBefore, receiptDate);
    } catch (const ui::UserError& e) {
        message = e.message();
    }
    QCOMPARE(message.isEmpty(), !refused);
    if (refused)
        QCOMPARE(message, LotBook::beforeReceiptMessage(bestBefore, receiptDate));
}

void tst_RemainingLots::shelfLife_data()
{
    // Null means that no shelf life is set, which differs from 0 days.
    QTest::addColumn<QVariant>("typeDays");
    QTest::addColumn<QVariant>("itemDays");
    QTest::addColumn<QDate>("expected"); // for a line received on 5 March
    QTest::newRow("none") << QVariant() << QVariant() << QDate();
    QTest::newRow("the-type's") << QVariant(4) << QVariant() << march(9);
    // The item's 10 days win over the type's 4: 5 + 10 gives 15 March.
    QTest::newRow("the-item's-own-first") << QVariant(4) << QVariant(10) << march(15);
    // 0 days is a real shelf life and gives the day of receipt; taken for "none", it would give no
    // date at all.
    QTest::newRow("the-item's-alone") << QVariant() << QVariant(0) << march(5);
}

void tst_RemainingLots::shelfLife()
{
    QFETCH(QVariant, typeDays);
    QFETCH(QVariant, itemDays);
    QFETCH(QDate, expected);
    namespace S = pantrio::ShelfLives;
    const auto days = [](const QVariant& v) {
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    };
    S::setForItemType(f->db(), Stocked, days(typeDays));
    S::setForItem(f->db(), Bread, days(itemDays));
    LotBook book(f->db());
    QCOMPARE(book.defaultBestBefore(Bread, march(5)), expected);
    QCOMPARE(book.defaultBestBefore(Bread, QDate()), QDate());
    // Another item of the type takes the type's; setting again replaces, none removes.
    QCOMPARE(S::forItem(f->db(), Milk), days(typeDays));
    S::setForItem(f->db(), Bread, 2);
    // ofItem() reads the item's own value; forItem() falls back to the type's when the item has
    // none, as the last check shows after the removal.
    QCOMPARE(S::ofItem(f->db(), Bread), std::optional<int>(2));
    S::setForItem(f->db(), Bread, std::nullopt);
    QCOMPARE(S::ofItem(f->db(), Bread), days(QVariant()));
    QCOMPARE(S::forItem(f->db(), Bread), days(typeDays));
}

QTEST_GUILESS_MAIN(tst_RemainingLots)
#include "tst_RemainingLots.moc"
