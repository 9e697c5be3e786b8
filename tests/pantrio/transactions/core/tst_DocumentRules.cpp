// The documents' rules without a screen: numbering from ItemCtl, defaults, the header and line
// checks of receipts and adjustments in their order, the vendor and item choices, and the
// lines' next number, snapshot and restore.

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/AdjustmentRules.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/transactions/RuleOutcome.h"
#include "tests/support/TestDatabase.h"

#include <QTest>
#include <functional>
#include <memory>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

class tst_DocumentRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void receiptNumbering_data();
    void receiptNumbering();
    void keysAreConsecutiveAndAMissingControlRowStartsAfterTheKeysInUse();
    void newDocumentsTakeTheDefaultPeriod_data();
    void newDocumentsTakeTheDefaultPeriod();
    void receiptHeaderChecksInOrder_data();
    void receiptHeaderChecksInOrder();
    void adjustmentHeaderChecksInOrder_data();
    void adjustmentHeaderChecksInOrder();
    void receiptLineChecks_data();
    void receiptLineChecks();
    void adjustmentLineChecks_data();
    void adjustmentLineChecks();
    void vendorByNumberAndVendorChoice();
    void itemChoices_data();
    void itemChoices();
    void captions();
    void nextLineNumberContinuesAfterTheHighest();
    void snapshotRestoresExactlyTheLines();
    void restoringANewDocumentLeavesNoLines();

private:
    void add(const QString& table, const QList<QPair<QString, QVariant>>& values);
    void setCompany(const QList<QPair<QString, QVariant>>& values);
    /** A receipt header being inserted, with the given fields. */
    db::Table& newReceipt(const QList<QPair<QString, QVariant>>& values);
    db::Table& newAdjustment(const QList<QPair<QString, QVariant>>& values);
    int counter(const char* field);

    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<db::Table> m_header;
    std::unique_ptr<db::Table> m_lineTable;
    std::unique_ptr<pantrio::DocumentLines> m_lines;
};

void tst_DocumentRules::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    add(QStringLiteral("Company"), { { "CompanyNo", 1 }, { "FiscalYear", 2004 } });
    add(QStringLiteral("ItemType"), { { "ItemTypeID", 1 }, { "TypeName", "Meals" } });
    add(QStringLiteral("Item"),
        { { "ItemID", 1 }, { "ItemNo", "A-1" }, { "ItemDescription", "Apples" },
            { "ItemTypeID", 1 }, { "Suspended", false } });
    add(QStringLiteral("Item"),
        { { "ItemID", 2 }, { "ItemNo", "B-2" }, { "ItemDescription", "Beans" }, { "ItemTypeID", 1 },
            { "Suspended", true } });
    add(QStringLiteral("Warehse"), { { "WarehouseID", 1 }, { "WarehouseName", "Kitchen" } });
    add(QStringLiteral("Vendor"),
        { { "VendorID", 10 }, { "VendorNo", "V10" }, { "VendorName", "Farm" },
            { "Suspended", false } });
    add(QStringLiteral("Vendor"),
        { { "VendorID", 11 }, { "VendorNo", "V11" }, { "VendorName", "Mill" },
            { "Suspended", true } });
    m_lookups = std::make_unique<TdmLookUpsInv>(m_tdb->db());
    TdmLookUpsInv::openIfClosed(*m_lookups->tblVendor);
    TdmLookUpsInv::openIfClosed(*m_lookups->tblWarehse);
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
}

void tst_DocumentRules::cleanup()
{
    m_lines.reset();
    m_lineTable.reset();
    m_header.reset();
    m_prompter.reset();
    m_lookups.reset();
    m_tdb.reset();
}

void tst_DocumentRules::add(const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    db::Table t(m_tdb->db(), table);
    t.open();
    t.append();
    for (const auto& v : values)
        t.field(v.first).setValue(v.second);
    t.post();
}

void tst_DocumentRules::setCompany(const QList<QPair<QString, QVariant>>& values)
{
    db::Table t(m_tdb->db(), QStringLiteral("Company"));
    t.open();
    t.first();
    t.edit();
    for (const auto& v : values)
        t.field(v.first).setValue(v.second);
    t.post();
}

db::Table& tst_DocumentRules::newReceipt(const QList<QPair<QString, QVariant>>& values)
{
    m_header = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IReceipt"));
    m_header->open();
    m_header->append();
    for (const auto& v : values)
        m_header->field(v.first).setValue(v.second);
    m_lineTable = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IRecDet"));
    m_lines = std::make_unique<pantrio::DocumentLines>(*m_lineTable, QStringLiteral("ReceiptID"),
        QStringList { "ReceiptID", "Seq", "ItemID", "QtyReceived", "UnitCost" });
    m_lines->showDocument(m_header->field(QStringLiteral("ReceiptID")).value());
    return *m_header;
}

db::Table& tst_DocumentRules::newAdjustment(const QList<QPair<QString, QVariant>>& values)
{
    m_header = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IAdjust"));
    m_header->open();
    m_header->append();
    for (const auto& v : values)
        m_header->field(v.first).setValue(v.second);
    m_lineTable = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IAdjDet"));
    m_lines = std::make_unique<pantrio::DocumentLines>(*m_lineTable, QStringLiteral("AdjustmentID"),
        QStringList { "AdjustmentID", "Seq", "ItemID", "Quantity" });
    m_lines->showDocument(m_header->field(QStringLiteral("AdjustmentID")).value());
    return *m_header;
}

int tst_DocumentRules::counter(const char* field)
{
    db::Table t(m_tdb->db(), QStringLiteral("ItemCtl"));
    t.open();
    t.first();
    return t.asInteger(QLatin1String(field));
}

// ---------------------------------------------------------------- numbering and defaults

void tst_DocumentRules::receiptNumbering_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QStringList>("numbers"); // of two receipts in a row
    QTest::addColumn<int>("after");
    QTest::newRow("zero-starts-at-1001") << 0 << QStringList { "1001", "1002" } << 1003;
    QTest::newRow("1000-starts-at-1001") << 1000 << QStringList { "1001", "1002" } << 1003;
    QTest::newRow("past-the-last-starts-again")
        << 10000001 << QStringList { "1001", "1002" } << 1003;
    QTest::newRow("the-last-then-the-first")
        << 10000000 << QStringList { "10000000", "1001" } << 1002;
    QTest::newRow("in-range") << 4711 << QStringList { "4711", "4712" } << 4713;
}

void tst_DocumentRules::receiptNumbering()
{
    QFETCH(int, counter);
    QFETCH(QStringList, numbers);
    QFETCH(int, after);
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
    QCOMPARE(this->counter("NextInvReceiptNo"), after);
    QCOMPARE(this->counter("NextInvReceiptID"), 9);
}

void tst_DocumentRules::keysAreConsecutiveAndAMissingControlRowStartsAfterTheKeysInUse()
{
    add(QStringLiteral("IReceipt"), { { "ReceiptID", 41 }, { "ReceiptNo", "2500" } });
    add(QStringLiteral("IAdjust"), { { "AdjustmentID", 17 }, { "AdjDescription", "Old" } });
    db::Table& r = newReceipt({});
    pantrio::ReceiptRules::startNewReceipt(m_tdb->db(), r, QDate(2005, 3, 15));
    QCOMPARE(r.asInteger(QStringLiteral("ReceiptID")), 42);
    QCOMPARE(r.asString(QStringLiteral("ReceiptNo")), QStringLiteral("2501"));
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
    QCOMPARE(keys, (QList<int> { 18, 19, 20 }));
    QCOMPARE(counter("NextInvAdjustmentID"), 21);
}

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
    QVERIFY(!r.isNull(QStringLiteral("Posted")) && !r.asBoolean(QStringLiteral("Posted")));
    QVERIFY(r.isNull(QStringLiteral("VendorID")) && r.isNull(QStringLiteral("WarehouseID")));
    db::Table& a = newAdjustment({});
    pantrio::AdjustmentRules::startNewAdjustment(m_tdb->db(), a, march15);
    QCOMPARE(a.asDate(QStringLiteral("AdjDate")), march15);
    QCOMPARE(a.asInteger(QStringLiteral("GLYear")), year);
    QCOMPARE(a.asInteger(QStringLiteral("GLPeriod")), period);
}

// ---------------------------------------------------------------- header checks

void tst_DocumentRules::receiptHeaderChecksInOrder_data()
{
    using V = QList<QPair<QString, QVariant>>;
    QTest::addColumn<V>("company");
    QTest::addColumn<V>("receipt"); // over a receipt that passes
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<int>("answer"); // to the expected-range warning; -1: none asked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const V none;
    const QString vendorMissing = QStringLiteral("Field 'Vendor' must have a value");
    QTest::newRow("passes") << none << none << true << -1 << QString() << QString();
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
    QTest::newRow("an-upper-bound-of-0-is-none")
        << V { { "EPeriodFromYYYY", 2005 }, { "EPeriodFromPP", 2 } }
        << V { { "GLYear", 2049 }, { "GLPeriod", 12 } } << true << -1 << QString() << QString();
    const V expected { { "WPeriodFromYYYY", 2005 }, { "WPeriodFromPP", 5 } };
    QTest::newRow("outside-expected-ok-goes-on")
        << expected << none << true << int(Answer::Ok) << QString() << QString();
    QTest::newRow("outside-expected-cancel-stops-silently")
        << expected << none << true << int(Answer::Cancel) << QString() << "-";
    QTest::newRow("vendor-gone") << none << V { { "VendorID", 99 } } << true << -1
                                 << "Vendor no longer exists"
                                 << "VendorID";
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
    QTest::newRow("posted-skips-the-period-and-lines")
        << V { { "FiscalYear", 0 } } << V { { "Posted", true } } << false << -1 << QString()
        << QString();
}

void tst_DocumentRules::receiptHeaderChecksInOrder()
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
    values += receipt;
    db::Table& r = newReceipt(values);
    if (withLine)
        add(QStringLiteral("IRecDet"),
            { { "ReceiptID", 5 }, { "Seq", 1 }, { "ItemID", 1 }, { "QtyReceived", 1 },
                { "UnitCost", 1 } });
    if (answer >= 0)
        m_prompter->queue(Answer(answer));
    const Outcome o = outcomeOf([&] {
        pantrio::ReceiptRules::checkHeader(
            m_tdb->db(), r, *m_lookups->tblVendor, *m_lookups->tblWarehse, *m_lines, nullptr);
    });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, field);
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

void tst_DocumentRules::adjustmentHeaderChecksInOrder_data()
{
    using V = QList<QPair<QString, QVariant>>;
    QTest::addColumn<V>("company");
    QTest::addColumn<V>("adjustment");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const V none;
    QTest::newRow("passes") << none << none << true << QString() << QString();
    QTest::newRow("no-fiscal-year")
        << V { { "FiscalYear", 0 } } << V { { "WarehouseID", QVariant() } } << false
        << "Current fiscal year is not yet defined...\rSee \"Your Company\""
        << "GLPeriod";
    QTest::newRow("location-gone")
        << none << V { { "WarehouseID", 9 } } << true << "Location no longer exists"
        << "WarehouseID";
    QTest::newRow("no-location-before-the-required-fields")
        << none << V { { "WarehouseID", QVariant() }, { "AdjDescription", QVariant() } } << true
        << "Location no longer exists"
        << "WarehouseID";
    QTest::newRow("no-lines") << none << V { { "AdjDescription", QVariant() } } << false
                              << "Quantities have not been entered"
                              << "";
    QTest::newRow("no-description") << none << V { { "AdjDescription", QVariant() } } << true
                                    << "Field 'Description' must have a value"
                                    << "AdjDescription";
}

void tst_DocumentRules::adjustmentHeaderChecksInOrder()
{
    using V = QList<QPair<QString, QVariant>>;
    QFETCH(V, company);
    QFETCH(V, adjustment);
    QFETCH(bool, withLine);
    QFETCH(QString, message);
    QFETCH(QString, field);
    setCompany(company);
    V values { { "AdjustmentID", 3 }, { "AdjDescription", "Spoilt" }, { "GLYear", 2005 },
        { "GLPeriod", 4 }, { "AdjDate", QDate(2005, 4, 2) }, { "WarehouseID", 1 },
        { "Posted", false } };
    values += adjustment;
    db::Table& a = newAdjustment(values);
    if (withLine)
        add(QStringLiteral("IAdjDet"), { { "AdjustmentID", 3 }, { "Seq", 1 }, { "ItemID", 1 } });
    const Outcome o = outcomeOf([&] {
        pantrio::AdjustmentRules::checkHeader(
            m_tdb->db(), a, *m_lookups->tblWarehse, *m_lines, nullptr);
    });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, field);
}

// ---------------------------------------------------------------- line checks

void tst_DocumentRules::receiptLineChecks_data()
{
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const QString undo = QStringLiteral("...\rMake changes or press Esc to undo");
    QTest::newRow("zero-quantity-and-zero-cost-stored")
        << QVariant(0.0) << QVariant(1) << QVariant(0.0) << QString() << QString();
    QTest::newRow("negative-quantity-stored")
        << QVariant(-4.0) << QVariant(1) << QVariant(2.5) << QString() << QString();
    QTest::newRow("no-quantity-first")
        << QVariant() << QVariant() << QVariant() << "Field 'Quantity' must have a value" + undo
        << "QtyReceived";
    QTest::newRow("no-item") << QVariant(1.0) << QVariant() << QVariant()
                             << "Field 'Item no.' must have a value" + undo << "ItemID";
    QTest::newRow("item-gone") << QVariant(1.0) << QVariant(77) << QVariant()
                               << "Item not found" + undo << "ItemID";
    QTest::newRow("no-unit-cost") << QVariant(1.0) << QVariant(1) << QVariant()
                                  << "Field 'Unit Cost' must have a value" + undo << "UnitCost";
    QTest::newRow("negative-unit-cost-refused")
        << QVariant(1.0) << QVariant(1) << QVariant(-0.01)
        << "Field 'Unit Cost' must not be less than zero" + undo << "UnitCost";
}

void tst_DocumentRules::receiptLineChecks()
{
    QFETCH(QVariant, qty);
    QFETCH(QVariant, item);
    QFETCH(QVariant, cost);
    QFETCH(QString, message);
    QFETCH(QString, field);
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

void tst_DocumentRules::adjustmentLineChecks_data()
{
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<QString>("message");
    const QString undo = QStringLiteral("...\rMake changes or press Esc to undo");
    QTest::newRow("empty-quantity-stored") << QVariant() << QVariant(1) << QString();
    QTest::newRow("minus-three-stored") << QVariant(-3.0) << QVariant(1) << QString();
    QTest::newRow("no-item") << QVariant(2.0) << QVariant()
                             << "Field 'Item no.' must have a value" + undo;
    QTest::newRow("item-gone") << QVariant(2.0) << QVariant(77) << "Item not found" + undo;
}

void tst_DocumentRules::adjustmentLineChecks()
{
    QFETCH(QVariant, qty);
    QFETCH(QVariant, item);
    QFETCH(QString, message);
    db::Table line(m_tdb->db(), QStringLiteral("IAdjDet"));
    line.open();
    line.append();
    line.field(QStringLiteral("Quantity")).setValue(qty);
    line.field(QStringLiteral("ItemID")).setValue(item);
    const Outcome o
        = outcomeOf([&] { pantrio::AdjustmentRules::checkLine(line, *m_lookups->tblItem); });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, message.isEmpty() ? QString() : QStringLiteral("ItemID"));
}

// ---------------------------------------------------------------- vendor and item choices

void tst_DocumentRules::vendorByNumberAndVendorChoice()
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
    QCOMPARE(outcomeOf([&] { pantrio::ReceiptRules::checkVendorChoice(vendors, 11); }).message,
        QStringLiteral("Vendor 'V11: Mill' has been suspended"));
}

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
    QCOMPARE(pantrio::DocumentRules::itemByNumber(*m_lookups->tblItem, QStringLiteral("A-1")), 1);
    QCOMPARE(pantrio::DocumentRules::itemByNumber(*m_lookups->tblItem, QStringLiteral("a-1")), 0);
}

void tst_DocumentRules::captions()
{
    db::Table& r = newReceipt({ { "ReceiptID", 1 }, { "ReceiptNo", "1001" } });
    QCOMPARE(pantrio::ReceiptRules::caption(r), QStringLiteral("New Inventory Receipt"));
    r.field(QStringLiteral("VendorID")).setAsInteger(10);
    QCOMPARE(pantrio::ReceiptRules::caption(r), QStringLiteral("Receipt 1001"));
    r.field(QStringLiteral("ReceiptNo")).clear();
    QCOMPARE(pantrio::ReceiptRules::caption(r), QStringLiteral("New Inventory Receipt"));
    db::Table& a = newAdjustment({ { "AdjustmentID", 1 } });
    QCOMPARE(pantrio::AdjustmentRules::caption(a), QStringLiteral("New Inventory Adjustment"));
    a.field(QStringLiteral("AdjDescription")).setAsString(QStringLiteral("Spoilt milk"));
    QCOMPARE(pantrio::AdjustmentRules::caption(a), QStringLiteral("Spoilt milk"));
    QCOMPARE(pantrio::DocumentRules::periodText(3, 2005), QStringLiteral("3/2005"));
    QCOMPARE(pantrio::ReceiptRules::deleteConfirmation(QStringLiteral("1001")),
        QStringLiteral("Delete receipt '1001'?"));
    QCOMPARE(pantrio::AdjustmentRules::deleteRefusal(QStringLiteral("Spoilt")),
        QStringLiteral("Unable to delete adjustment 'Spoilt'...\rIt has already been posted"));
}

// ---------------------------------------------------------------- the lines

void tst_DocumentRules::nextLineNumberContinuesAfterTheHighest()
{
    newReceipt({ { "ReceiptID", 5 } });
    for (int seq : { 1, 2, 7 })
        add(QStringLiteral("IRecDet"), { { "ReceiptID", 5 }, { "Seq", seq }, { "ItemID", 1 } });
    add(QStringLiteral("IRecDet"), { { "ReceiptID", 6 }, { "Seq", 30 }, { "ItemID", 1 } });
    m_lines->readNextSeq();
    QCOMPARE(m_lines->nextSeq(), 8);
    QCOMPARE(m_lines->storedLineCount(), 3);
    db::Table& t = m_lines->table();
    t.refresh();
    QCOMPARE(t.recordCount(), 3); // the cursor shows this receipt's lines only
    t.append();
    t.field(QStringLiteral("ReceiptID")).setAsInteger(5);
    m_lines->numberLine(t);
    QCOMPARE(t.asInteger(QStringLiteral("Seq")), 8);
    m_lines->numberLine(t); // a line with a number keeps it
    QCOMPARE(t.asInteger(QStringLiteral("Seq")), 8);
    QCOMPARE(m_lines->nextSeq(), 9);
    m_lines->showDocument(QVariant(99));
    m_lines->readNextSeq();
    QCOMPARE(m_lines->nextSeq(), 1);
}

void tst_DocumentRules::snapshotRestoresExactlyTheLines()
{
    newReceipt({ { "ReceiptID", 5 } });
    add(QStringLiteral("IRecDet"),
        { { "ReceiptID", 5 }, { "Seq", 1 }, { "ItemID", 1 }, { "QtyReceived", 10 },
            { "UnitCost", 0.125 } });
    add(QStringLiteral("IRecDet"),
        { { "ReceiptID", 5 }, { "Seq", 3 }, { "ItemID", 2 }, { "QtyReceived", -2.5 },
            { "UnitCost", QVariant() } });
    add(QStringLiteral("IRecDet"),
        { { "ReceiptID", 6 }, { "Seq", 1 }, { "ItemID", 1 }, { "QtyReceived", 1 } });
    m_lines->takeSnapshot();
    QVERIFY(m_lines->snapshotTaken());
    QCOMPARE(m_lines->snapshot().size(), 2);
    // Changed, added and deleted after the snapshot; a second snapshot changes nothing.
    const db::Dialect& d = m_tdb->db().dialect();
    m_tdb->db().exec(QStringLiteral("UPDATE %1 SET %2 = 99 WHERE %3 = 1 AND %4 = 5")
                         .arg(d.quoteIdentifier("IRecDet"), d.quoteIdentifier("QtyReceived"),
                             d.quoteIdentifier("Seq"), d.quoteIdentifier("ReceiptID")));
    m_tdb->db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 3")
                         .arg(d.quoteIdentifier("IRecDet"), d.quoteIdentifier("Seq")));
    add(QStringLiteral("IRecDet"), { { "ReceiptID", 5 }, { "Seq", 4 }, { "ItemID", 1 } });
    m_lines->takeSnapshot();
    QCOMPARE(m_lines->snapshot().size(), 2);
    m_lines->restoreSnapshot();
    db::Query q(m_tdb->db());
    q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                 .arg(m_tdb->db().dialect().quoteIdentifier("IRecDet"),
                     m_tdb->db().dialect().quoteIdentifier("ReceiptID"),
                     m_tdb->db().dialect().quoteIdentifier("Seq")));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << QStringLiteral("%1/%2 item %3 qty %4 cost %5")
                    .arg(q.asInteger(QStringLiteral("ReceiptID")))
                    .arg(q.asInteger(QStringLiteral("Seq")))
                    .arg(q.asInteger(QStringLiteral("ItemID")))
                    .arg(q.asFloat(QStringLiteral("QtyReceived")))
                    .arg(q.isNull(QStringLiteral("UnitCost"))
                            ? QStringLiteral("-")
                            : q.asCurrency(QStringLiteral("UnitCost")).toString());
    QCOMPARE(rows,
        (QStringList { "5/1 item 1 qty 10 cost 0.1250", "5/3 item 2 qty -2.5 cost -",
            "6/1 item 1 qty 1 cost -" }));
    QCOMPARE(m_lines->table().recordCount(), 2);
}

void tst_DocumentRules::restoringANewDocumentLeavesNoLines()
{
    newAdjustment({ { "AdjustmentID", 8 } });
    m_lines->takeSnapshot(); // a document without lines: an empty snapshot, taken all the same
    QVERIFY(m_lines->snapshotTaken());
    add(QStringLiteral("IAdjDet"),
        { { "AdjustmentID", 8 }, { "Seq", 1 }, { "ItemID", 1 }, { "Quantity", 3 } });
    add(QStringLiteral("IAdjDet"), { { "AdjustmentID", 8 }, { "Seq", 2 }, { "ItemID", 2 } });
    QCOMPARE(m_lines->storedLineCount(), 2);
    m_lines->restoreSnapshot();
    QCOMPARE(m_lines->storedLineCount(), 0);
}

QTEST_GUILESS_MAIN(tst_DocumentRules)
#include "tst_DocumentRules.moc"
