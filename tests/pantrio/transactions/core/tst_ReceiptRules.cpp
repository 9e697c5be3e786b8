// A receipt's rules without a screen: numbering from ItemCtl, the header and line checks in
// their order, and the vendor by number and as a choice.

#include "pantrio/shell/PeriodWarning.h"
#include "tests/pantrio/transactions/core/DocumentRulesFixture.h"
#include "tests/pantrio/transactions/core/RuleOutcome.h"

#include <QTest>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

// QObject comes first among the bases because moc requires it; the fixture supplies the database,
// the lookup tables, the lines and the prompter that the tests work on.
class tst_ReceiptRules : public QObject, public DocumentRulesFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each data row as well, so no row sees the counters
    // or prompts of the one before.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void receiptNumbering_data();
    void receiptNumbering();
    void receiptHeaderChecksInOrder_data();
    void receiptHeaderChecksInOrder();
    void receiptLineChecks_data();
    void receiptLineChecks();
    void vendorByNumberAndVendorChoice();
};

void tst_ReceiptRules::receiptNumbering_data()
{
    // NextInvReceiptNo as stored before the first receipt. Numbers run from 1001 to 10000000, and
    // a counter outside that range starts again at 1001.
    QTest::addColumn<int>("counter");
    QTest::addColumn<QStringList>("numbers"); // of two receipts in a row
    QTest::addColumn<int>("after");
    QTest::newRow("zero-starts-at-1001") << 0 << QStringList { "1001", "1002" } << 1003;
    QTest::newRow("1000-starts-at-1001") << 1000 << QStringList { "1001", "1002" } << 1003;
    QTest::newRow("past-the-last-starts-again")
        << 10000001 << QStringList { "1001", "1002" } << 1003;
    // The last number is still given out; the counter then starts over, so the second receipt
    // takes 1001 and leaves 1002.
    QTest::newRow("the-last-then-the-first")
        << 10000000 << QStringList { "10000000", "1001" } << 1002;
    QTest::newRow("in-range") << 4711 << QStringList { "4711", "4712" } << 4713;
}

void tst_ReceiptRules::receiptNumbering()
{
    QFETCH(int, counter);
    QFETCH(QStringList, numbers);
    QFETCH(int, after);
    // The key counter starts at 7, apart from the number counter, so keys 7 and 8 are expected
    // whatever numbers are drawn.
    add(QStringLiteral("ItemCtl"),
        { { "NextInvReceiptID", 7 }, { "NextInvReceiptNo", counter }, { "NextItemNo", 1001 },
            { "NextItemID", 1 }, { "NextInvAdjustmentID", 1 } });
    QStringList got;
    QList<int> keys;
    for (int i = 0; i < 2; ++i) {
        db::Table& r = newReceipt({});
        pantrio::ReceiptRules::startNewReceipt(m_tdb->db(), r, QDate(2005, 3, 15));
        got << r.asString(QStringLiteral("ReceiptNo"));
        keys << r.asInteger(QStringLiteral("ReceiptID"));
        r.cancel(); // the numbers stay used
    }
    QCOMPARE(got, numbers);
    QCOMPARE(keys, (QList<int> { 7, 8 }));
    // The local counter from QFETCH hides the fixture's method of that name, hence this->.
    QCOMPARE(this->counter("NextInvReceiptNo"), after);
    QCOMPARE(this->counter("NextInvReceiptID"), 9);
}

void tst_ReceiptRules::receiptHeaderChecksInOrder_data()
{
    using V = QList<QPair<QString, QVariant>>;
    QTest::addColumn<V>("company");
    QTest::addColumn<V>("receipt"); // over a receipt that passes
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<int>("answer"); // to the expected-range warning; -1: none asked
    QTest::addColumn<QString>("message");
    // The field named by the refusal. "-" is the outcome of a check that stops without a message.
    QTest::addColumn<QString>("field");
    const V none;
    const QString vendorMissing = QStringLiteral("Field 'Vendor' must have a value");
    QTest::newRow("passes") << none << none << true << -1 << QString() << QString();
    // The fiscal year of 0 and the missing lines would stop this receipt too; the vendor's message
    // shows which check comes first.
    QTest::newRow("no-vendor-before-any-period-check")
        << V { { "FiscalYear", 0 } } << V { { "VendorID", QVariant() } } << false << -1
        << vendorMissing << "VendorID";
    QTest::newRow("no-fiscal-year")
        << V { { "FiscalYear", 0 } } << none << true << -1
        << "Current fiscal year is not yet defined...\rSee \"Your Company\""
        << "GLPeriod";
    QTest::newRow("before-the-fiscal-year")
        << none << V { { "GLYear", 2003 } } << true << -1
        << "GL Period is prior to current fiscal year \ras defined by \"Your Company\""
        << "GLPeriod";
    // From 2005/2 to 2005/3. The standard receipt of 2005/3 tries the upper end itself; the two
    // refused rows step one period outside on either side.
    const V allowed { { "EPeriodFromYYYY", 2005 }, { "EPeriodFromPP", 2 },
        { "EPeriodToYYYY", 2005 }, { "EPeriodToPP", 3 } };
    const QString outside
        = QStringLiteral("GL Period is not within allowed range \ras defined by \"Your Company\"");
    QTest::newRow("the-upper-bound-is-allowed")
        << allowed << none << true << -1 << QString() << QString();
    QTest::newRow("one-period-past-the-upper-bound")
        << allowed << V { { "GLPeriod", 4 } } << true << -1 << outside << "GLPeriod";
    QTest::newRow("below-the-lower-bound")
        << allowed << V { { "GLPeriod", 1 } } << true << -1 << outside << "GLPeriod";
    // With no upper bound set, even 2049/12 passes; read as a limit, 0 would refuse it.
    QTest::newRow("an-upper-bound-of-0-is-none")
        << V { { "EPeriodFromYYYY", 2005 }, { "EPeriodFromPP", 2 } }
        << V { { "GLYear", 2049 }, { "GLPeriod", 12 } } << true << -1 << QString() << QString();
    // The expected range begins at 2005/5, after the receipt's 2005/3. Unlike the allowed range it
    // asks instead of refusing: Ok lets the remaining checks go on, Cancel ends the check.
    const V expected { { "WPeriodFromYYYY", 2005 }, { "WPeriodFromPP", 5 } };
    QTest::newRow("outside-expected-ok-goes-on")
        << expected << none << true << int(Answer::Ok) << QString() << QString();
    QTest::newRow("outside-expected-cancel-stops-silently")
        << expected << none << true << int(Answer::Cancel) << QString() << "-";
    QTest::newRow("vendor-gone") << none << V { { "VendorID", 99 } } << true << -1
                                 << "Vendor no longer exists"
                                 << "VendorID";
    // Location and receipt number are both missing. The location is reported first, and an empty
    // one gets the same message as one that is gone.
    QTest::newRow("no-location-before-the-required-fields")
        << none << V { { "WarehouseID", QVariant() }, { "ReceiptNo", QVariant() } } << true << -1
        << "Warehouse no longer exists"
        << "WarehouseID";
    QTest::newRow("location-gone")
        << none << V { { "WarehouseID", 5 } } << true << -1 << "Warehouse no longer exists"
        << "WarehouseID";
    QTest::newRow("no-lines") << none << none << false << -1 << "Quantities have not been entered"
                              << "";
    QTest::newRow("no-receipt-number") << none << V { { "ReceiptNo", QVariant() } } << true << -1
                                       << "Field 'Receipt no.' must have a value"
                                       << "ReceiptNo";
    QTest::newRow("no-date") << none << V { { "ReceiptDate", QVariant() } } << true << -1
                             << "Field 'Date' must have a value"
                             << "ReceiptDate";
    // Year 0 and the missing line would each stop an unposted receipt.
    QTest::newRow("posted-skips-the-period-and-lines")
        << V { { "FiscalYear", 0 } } << V { { "Posted", true } } << false << -1 << QString()
        << QString();
}

void tst_ReceiptRules::receiptHeaderChecksInOrder()
{
    using V = QList<QPair<QString, QVariant>>;
    QFETCH(V, company);
    QFETCH(V, receipt);
    QFETCH(bool, withLine);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, field);
    setCompany(company);
    V values { { "ReceiptID", 5 }, { "ReceiptNo", "1001" }, { "GLYear", 2005 }, { "GLPeriod", 3 },
        { "ReceiptDate", QDate(2005, 3, 15) }, { "VendorID", 10 }, { "WarehouseID", 1 },
        { "Posted", false } };
    // The row's pairs follow the standard ones, so a field given twice must end up with the later
    // value.
    values += receipt;
    db::Table& r = newReceipt(values);
    if (withLine)
        add(QStringLiteral("IRecDet"),
            { { "ReceiptID", 5 }, { "Seq", 1 }, { "ItemID", 1 }, { "QtyReceived", 1 },
                { "UnitCost", 1 } });
    // Queued before the check runs, because the prompt is answered while checkHeader() is at work.
    // With -1 nothing is queued, and the test demands below that nothing was asked.
    if (answer >= 0)
        m_prompter->queue(Answer(answer));
    const Outcome o = outcomeOf([&] {
        pantrio::ReceiptRules::checkHeader(m_tdb->db(), r, *m_lookups->tblVendor,
            *m_lookups->tblWarehse, *m_lines, pantrio::PeriodWarningBox(nullptr));
    });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, field);
    // A silent stop has no message, so the field's "-" is what keeps it from counting as passed.
    QCOMPARE(o.passed, message.isEmpty() && field.isEmpty());
    if (answer >= 0) {
        QCOMPARE(m_prompter->prompts().size(), 1);
        QCOMPARE(m_prompter->prompts().first().caption, QStringLiteral("Warning"));
        QCOMPARE(m_prompter->lastText(),
            QStringLiteral("GL Period is not within expected range \ras defined by \"Your "
                           "Company\"."));
        QCOMPARE(m_prompter->prompts().first().buttons, ui::Prompter::Buttons::OkCancel);
    } else {
        QVERIFY(m_prompter->prompts().isEmpty());
    }
}

void tst_ReceiptRules::receiptLineChecks_data()
{
    // Quantity, item and cost are variants so that a null can stand for an empty field beside real
    // zeros.
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const QString undo = QStringLiteral("...\rMake changes or press Esc to undo");
    // Zero is a value; a null is what counts as missing.
    QTest::newRow("zero-quantity-and-zero-cost-stored")
        << QVariant(0.0) << QVariant(1) << QVariant(0.0) << QString() << QString();
    QTest::newRow("negative-quantity-stored")
        << QVariant(-4.0) << QVariant(1) << QVariant(2.5) << QString() << QString();
    // All three fields are empty and the quantity is reported, so it is checked first; the next
    // rows show the item following and then the cost.
    QTest::newRow("no-quantity-first")
        << QVariant() << QVariant() << QVariant() << "Field 'Quantity' must have a value" + undo
        << "QtyReceived";
    QTest::newRow("no-item") << QVariant(1.0) << QVariant() << QVariant()
                             << "Field 'Item no.' must have a value" + undo << "ItemID";
    // The cost is empty as well, so the item must be looked up before the cost is checked.
    QTest::newRow("item-gone") << QVariant(1.0) << QVariant(77) << QVariant()
                               << "Item not found" + undo << "ItemID";
    QTest::newRow("no-unit-cost") << QVariant(1.0) << QVariant(1) << QVariant()
                                  << "Field 'Unit Cost' must have a value" + undo << "UnitCost";
    // A cost of 0 passes above, so the limit lies just below it; unlike the quantity, the cost
    // cannot be negative.
    QTest::newRow("negative-unit-cost-refused")
        << QVariant(1.0) << QVariant(1) << QVariant(-0.01)
        << "Field 'Unit Cost' must not be less than zero" + undo << "UnitCost";
}

void tst_ReceiptRules::receiptLineChecks()
{
    QFETCH(QVariant, qty);
    QFETCH(QVariant, item);
    QFETCH(QVariant, cost);
    QFETCH(QString, message);
    QFETCH(QString, field);
    // The line stays in its append state and is not stored: checkLine() judges the values as they
    // stand in the record being edited.
    db::Table line(m_tdb->db(), QStringLiteral("IRecDet"));
    line.open();
    line.append();
    line.field(QStringLiteral("ReceiptID")).setAsInteger(1);
    line.field(QStringLiteral("QtyReceived")).setValue(qty);
    line.field(QStringLiteral("ItemID")).setValue(item);
    line.field(QStringLiteral("UnitCost")).setValue(cost);
    const Outcome o
        = outcomeOf([&] { pantrio::ReceiptRules::checkLine(line, *m_lookups->tblItem); });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, field);
}

// Vendor 10 is V10, in use; vendor 11 is V11, suspended. The lookup by number refuses an unknown
// or suspended vendor, while the choice check takes the key and lets an empty one pass, since
// checkHeader() is what demands a vendor.
void tst_ReceiptRules::vendorByNumberAndVendorChoice()
{
    db::Table& vendors = *m_lookups->tblVendor;
    QCOMPARE(pantrio::ReceiptRules::vendorByNumber(vendors, QStringLiteral("V10")), 10);
    QCOMPARE(outcomeOf([&] { pantrio::ReceiptRules::vendorByNumber(vendors, "v10"); }).message,
        QStringLiteral("Vendor no. 'v10' not found")); // the letter case counts
    QCOMPARE(outcomeOf([&] { pantrio::ReceiptRules::vendorByNumber(vendors, "V11"); }).message,
        QStringLiteral("Vendor no. 'V11' has been suspended"));
    QCOMPARE(pantrio::ReceiptRules::vendorNumber(vendors, 10), QStringLiteral("V10"));
    QVERIFY(outcomeOf([&] { pantrio::ReceiptRules::checkVendorChoice(vendors, 10); }).passed);
    QVERIFY(
        outcomeOf([&] { pantrio::ReceiptRules::checkVendorChoice(vendors, QVariant()); }).passed);
    // The choice names the vendor by number and name, the lookup above by number alone.
    QCOMPARE(outcomeOf([&] { pantrio::ReceiptRules::checkVendorChoice(vendors, 11); }).message,
        QStringLiteral("Vendor 'V11: Mill' has been suspended"));
}

QTEST_GUILESS_MAIN(tst_ReceiptRules)
#include "tst_ReceiptRules.moc"
