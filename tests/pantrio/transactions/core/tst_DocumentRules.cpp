// The rules every document shares, without a screen: consecutive keys from ItemCtl, the
// default period, the item choices, and the captions and texts of both kinds.

#include "tests/pantrio/transactions/core/DocumentRulesFixture.h"
#include "tests/pantrio/transactions/core/RuleOutcome.h"

#include <QTest>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

// QObject has to stay the first base class, as moc requires it. The fixture is inherited, so the
// tests use its helpers and members directly, and init() and cleanup() set it up afresh for each
// data row.
class tst_DocumentRules : public QObject, public DocumentRulesFixture {
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void keysAreConsecutiveAndAMissingControlRowStartsAfterTheKeysInUse();
    void newDocumentsTakeTheDefaultPeriod_data();
    void newDocumentsTakeTheDefaultPeriod();
    void itemChoices_data();
    void itemChoices();
    void captions();
};

// The first key handed out is one above the highest in use: 41 gives 42, receipt number 2500 gives
// 2501 and adjustment 17 gives 18. From there on the counter alone decides.
void tst_DocumentRules::keysAreConsecutiveAndAMissingControlRowStartsAfterTheKeysInUse()
{
    add(QStringLiteral("IReceipt"), { { "ReceiptID", 41 }, { "ReceiptNo", "2500" } });
    add(QStringLiteral("IAdjust"), { { "AdjustmentID", 17 }, { "AdjDescription", "Old" } });
    db::Table& r = newReceipt({});
    pantrio::ReceiptRules::startNewReceipt(m_tdb->db(), r, QDate(2005, 3, 15));
    QCOMPARE(r.asInteger(QStringLiteral("ReceiptID")), 42);
    QCOMPARE(r.asString(QStringLiteral("ReceiptNo")), QStringLiteral("2501"));
    // Drops the unsaved receipt; the rest of the test deals with adjustments only.
    r.cancel();
    QList<int> keys;
    for (int i = 0; i < 3; ++i) {
        db::Table& a = newAdjustment({});
        pantrio::AdjustmentRules::startNewAdjustment(m_tdb->db(), a, QDate(2005, 3, 15));
        keys << a.asInteger(QStringLiteral("AdjustmentID"));
        if (i == 1)
            a.cancel(); // a cancelled adjustment leaves a gap
        else
            a.post();
    }
    // Key 19 belonged to the cancelled adjustment and is not offered again: a key is used up when
    // the document is started, not when it is saved.
    QCOMPARE(keys, (QList<int> { 18, 19, 20 }));
    // The counter holds the next key to give out, not the last one given.
    QCOMPARE(counter("NextInvAdjustmentID"), 21);
}

// Year and period fall back to the date separately, with 0 standing for not set: 2006 with period
// 0 gives 2006 from the company and 3 from March 15.
void tst_DocumentRules::newDocumentsTakeTheDefaultPeriod_data()
{
    QTest::addColumn<int>("defaultYear");
    QTest::addColumn<int>("defaultPeriod");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::newRow("no-default-the-date") << 0 << 0 << 2005 << 3;
    QTest::newRow("default-period") << 2006 << 7 << 2006 << 7;
    QTest::newRow("default-year-only") << 2006 << 0 << 2006 << 3;
}

// Starts a receipt and an adjustment under the same settings, since both kinds must arrive at the
// same period.
void tst_DocumentRules::newDocumentsTakeTheDefaultPeriod()
{
    QFETCH(int, defaultYear);
    QFETCH(int, defaultPeriod);
    QFETCH(int, year);
    QFETCH(int, period);
    setCompany({ { "DefaultPeriodYYYY", defaultYear }, { "DefaultPeriodPP", defaultPeriod } });
    const QDate march15(2005, 3, 15);
    db::Table& r = newReceipt({});
    pantrio::ReceiptRules::startNewReceipt(m_tdb->db(), r, march15);
    QCOMPARE(r.asDate(QStringLiteral("ReceiptDate")), march15);
    QCOMPARE(r.asInteger(QStringLiteral("GLYear")), year);
    QCOMPARE(r.asInteger(QStringLiteral("GLPeriod")), period);
    // Checked for null as well as for its value: a new document has to store false, not leave the
    // flag empty.
    QVERIFY(!r.isNull(QStringLiteral("Posted")) && !r.asBoolean(QStringLiteral("Posted")));
    QVERIFY(r.isNull(QStringLiteral("VendorID")) && r.isNull(QStringLiteral("WarehouseID")));
    db::Table& a = newAdjustment({});
    pantrio::AdjustmentRules::startNewAdjustment(m_tdb->db(), a, march15);
    QCOMPARE(a.asDate(QStringLiteral("AdjDate")), march15);
    QCOMPARE(a.asInteger(QStringLiteral("GLYear")), year);
    QCOMPARE(a.asInteger(QStringLiteral("GLPeriod")), period);
}

// Item 1 can be chosen, item 2 is suspended and 77 does not exist. An empty message means the
// choice is accepted. The wording depends on how the item was chosen: by description, the refusal
// names the item.
void tst_DocumentRules::itemChoices_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("byDescription");
    QTest::addColumn<QString>("message");
    QTest::newRow("by-number") << 1 << false << QString();
    QTest::newRow("by-number-unknown")
        << 77 << false << "Item not found...\rPress Esc or enter a different item no";
    QTest::newRow("by-number-suspended") << 2 << false << "Item has been suspended";
    QTest::newRow("by-description") << 1 << true << QString();
    QTest::newRow("by-description-suspended")
        << 2 << true << "Item 'B-2: Beans' has been suspended";
}

void tst_DocumentRules::itemChoices()
{
    QFETCH(int, item);
    QFETCH(bool, byDescription);
    QFETCH(QString, message);
    const Outcome o = outcomeOf([&] {
        pantrio::DocumentRules::checkItemChoice(*m_lookups->tblItem, item,
            byDescription ? ItemChoice::ByDescription : ItemChoice::ByNumber,
            pantrio::DocumentRules::itemMessages());
    });
    QCOMPARE(o.message, message);
    // The lookup by number is case-sensitive and returns 0 when nothing matches, so "A-1" finds
    // item 1 and "a-1" finds none.
    QCOMPARE(pantrio::DocumentRules::itemByNumber(*m_lookups->tblItem, QStringLiteral("A-1")), 1);
    QCOMPARE(pantrio::DocumentRules::itemByNumber(*m_lookups->tblItem, QStringLiteral("a-1")), 0);
}

// Changes one record step by step to find what the caption hangs on. A receipt needs both a vendor
// and a number before it is called by that number; an adjustment goes by its description alone.
void tst_DocumentRules::captions()
{
    db::Table& r = newReceipt({ { "ReceiptID", 1 }, { "ReceiptNo", "1001" } });
    QCOMPARE(pantrio::ReceiptRules::caption(r), QStringLiteral("New Inventory Receipt"));
    r.field(QStringLiteral("VendorID")).setAsInteger(10);
    QCOMPARE(pantrio::ReceiptRules::caption(r), QStringLiteral("Receipt 1001"));
    // Taking the number away brings back the caption of a new receipt, although the vendor is
    // still set.
    r.field(QStringLiteral("ReceiptNo")).clear();
    QCOMPARE(pantrio::ReceiptRules::caption(r), QStringLiteral("New Inventory Receipt"));
    db::Table& a = newAdjustment({ { "AdjustmentID", 1 } });
    QCOMPARE(pantrio::AdjustmentRules::caption(a), QStringLiteral("New Inventory Adjustment"));
    a.field(QStringLiteral("AdjDescription")).setAsString(QStringLiteral("Spoilt milk"));
    QCOMPARE(pantrio::AdjustmentRules::caption(a), QStringLiteral("Spoilt milk"));
    // The period comes first and the year second, in the arguments as in the text.
    QCOMPARE(pantrio::DocumentRules::periodText(3, 2005), QStringLiteral("3/2005"));
    QCOMPARE(pantrio::ReceiptRules::deleteConfirmation(QStringLiteral("1001")),
        QStringLiteral("Delete receipt '1001'?"));
    QCOMPARE(pantrio::AdjustmentRules::deleteRefusal(QStringLiteral("Spoilt")),
        QStringLiteral("Unable to delete adjustment 'Spoilt'...\rIt has already been posted"));
}

QTEST_GUILESS_MAIN(tst_DocumentRules)
#include "tst_DocumentRules.moc"
