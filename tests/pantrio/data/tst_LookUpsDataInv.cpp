/*
 * Checks the lookup cursors of TdmLookUpsInv against a real database: which ones open at
 * construction, their sort orders, their refusal of edits, and the text of their calculated
 * fields. Each test writes rows through insert(), builds a lookups object on the same database,
 * opens the cursor it needs and compares field text. Rows go in before the cursor that reads them
 * is opened, except where a test checks what an open cursor does about a later row. The tables are
 * set up before every test row and the site is dropped after it, so tests share no data.
 */
#include "DataTestSite.h"
#include "host/HostSchema.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"

#include <QTest>
#include <memory>

namespace Tables = pantrio::Tables;

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. The private helpers below are not slots, so they are never
// run as tests.
class tst_LookUpsDataInv : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemCursorsOpenAtStartOthersOnDemand();
    void cursorsAreReadOnlyInTheirOrders();
    void vendorTerms_data();
    void vendorTerms();
    void vendorAndCustomerAddress_data();
    void vendorAndCustomerAddress();
    void customerShipToAddress();
    void salesmanFullName_data();
    void salesmanFullName();
    void accountName30();
    void missingTableFailsWhenOpened();

private:
    // Valid only between init() and cleanup(), because m_site is null outside that span.
    db::Database& database() { return m_site->database(); }
    void insert(const QString& table, const QList<std::pair<QString, QVariant>>& values);

    std::unique_ptr<DataTestSite> m_site;
};

// Runs before every data row as well as every plain test, which is why each row can insert a
// record with key 1 again.
void tst_LookUpsDataInv::init()
{
    m_site = std::make_unique<DataTestSite>();
    // QSKIP returns from init(), so no table is created when the site has no database to offer,
    // and the test is reported as skipped rather than failed.
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
    for (const db::TableDef* def : Tables::all())
        def->create(database());
    host::createHostTables(database());
}

// The lookups object is a local of each test, so its cursors are gone before the database is
// destroyed here.
void tst_LookUpsDataInv::cleanup() { m_site.reset(); }

// Appends one record and posts it through a table object of its own, separate from the cursors
// under test. Field names must exist in the table.
void tst_LookUpsDataInv::insert(
    const QString& table, const QList<std::pair<QString, QVariant>>& values)
{
    db::Table t(database(), table);
    t.open();
    t.append();
    for (const auto& [name, value] : values) {
        // An invalid QVariant means the field is not assigned at all. The data-driven tests use
        // this to leave a column empty instead of storing a zero or an empty string.
        if (value.isValid())
            t.field(name).setValue(value);
    }
    t.post();
}

// Pins the opening contract: the constructor opens the two item cursors, and the others stay
// closed until openIfClosed() is called on them.
void tst_LookUpsDataInv::itemCursorsOpenAtStartOthersOnDemand()
{
    insert("Warehse", { { "WarehouseID", 1 }, { "WarehouseName", "Office" } });
    TdmLookUpsInv lookups(database());
    QVERIFY(lookups.tblItem->isActive());
    QVERIFY(lookups.tblItemType->isActive());
    for (db::Table* t : { lookups.tblWarehse, lookups.tblVendor, lookups.tblCurrency,
             lookups.tblBank, lookups.tblTax, lookups.tblGLAccnt, lookups.tblSalesman,
             lookups.tblCustomer, lookups.tblCusType, lookups.tblLogo })
        QVERIFY2(!t->isActive(), qPrintable(t->objectName()));

    // Opening also positions the cursor on a record, since the name is read next without a call to
    // first().
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);
    QVERIFY(lookups.tblWarehse->isActive());
    QCOMPARE(lookups.tblWarehse->asString("WarehouseName"), QStringLiteral("Office"));
    // Opening again keeps the cursor as it is.
    insert("Warehse", { { "WarehouseID", 2 }, { "WarehouseName", "Annex" } });
    // The cursor is already active, so this call must neither close it nor move it off Office. The
    // new row is counted only after the explicit refresh().
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);
    QCOMPARE(lookups.tblWarehse->asString("WarehouseName"), QStringLiteral("Office"));
    lookups.tblWarehse->refresh();
    QCOMPARE(lookups.tblWarehse->recordCount(), 2);

    // Every cursor opens on its table in its order (the host's tables included).
    for (db::Table* t : { lookups.tblVendor, lookups.tblCurrency, lookups.tblBank, lookups.tblTax,
             lookups.tblGLAccnt, lookups.tblSalesman, lookups.tblCustomer, lookups.tblCusType,
             lookups.tblLogo })
        TdmLookUpsInv::openIfClosed(*t);
    // The accessor must hand out the very same cursor, not a second one on the same table.
    QCOMPARE(lookups.dsVendor(), lookups.tblVendor);
}

void tst_LookUpsDataInv::cursorsAreReadOnlyInTheirOrders()
{
    // The descriptions are inserted out of order and in mixed case. A plain byte comparison would
    // put "Banana bread" first, because capitals sort before small letters, so the expected list
    // proves that the order ignores case.
    insert("Item", { { "ItemID", 1 }, { "ItemNo", "1" }, { "ItemDescription", "cherry pie" } });
    insert("Item", { { "ItemID", 2 }, { "ItemNo", "2" }, { "ItemDescription", "Banana bread" } });
    insert("Item", { { "ItemID", 3 }, { "ItemNo", "3" }, { "ItemDescription", "apple sauce" } });
    insert("Salesman", { { "SalesmanID", 1 }, { "LastName", "smith" }, { "FirstName", "Ann" } });
    insert("Salesman", { { "SalesmanID", 2 }, { "LastName", "Baker" }, { "FirstName", "Tom" } });

    TdmLookUpsInv lookups(database());
    QStringList order;
    for (lookups.tblItem->first(); !lookups.tblItem->eof(); lookups.tblItem->next())
        order << lookups.tblItem->asString("ItemDescription");
    QCOMPARE(order, (QStringList { "apple sauce", "Banana bread", "cherry pie" }));

    // Baker has the higher SalesmanID and the later first name, so finding it first shows that the
    // order follows LastName.
    TdmLookUpsInv::openIfClosed(*lookups.tblSalesman);
    lookups.tblSalesman->first();
    QCOMPARE(lookups.tblSalesman->asString("LastName"), QStringLiteral("Baker"));

    // The refusal must come from edit() itself, not from a later post, and must carry the ReadOnly
    // code. QFAIL returns from the test instead of throwing, so the catch block doesn't swallow
    // it.
    try {
        lookups.tblItem->edit();
        QFAIL("a lookup cursor went into edit");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::ReadOnly));
    }
    // A refused edit must leave the cursor out of edit state.
    QVERIFY(!lookups.tblItem->isEditing());
}

void tst_LookUpsDataInv::vendorTerms_data()
{
    QTest::addColumn<QVariant>("discPC");
    QTest::addColumn<QVariant>("discDays");
    QTest::addColumn<QVariant>("netDays");
    QTest::addColumn<QVariant>("delayDays");
    QTest::addColumn<QString>("terms");
    // With 2, 10, 30 and an empty delay the text has all three parts, joined by three spaces, and
    // the empty delay prints as 0.
    QTest::newRow("discount-net-no-delay") << QVariant(2.0) << QVariant(10) << QVariant(30)
                                           << QVariant() << "Terms: 2% 10   Net 30   Delay 0";
    QTest::newRow("no-discount-net-empty-delay-5")
        << QVariant() << QVariant() << QVariant() << QVariant(5) << "Terms: Net 0   Delay 5";
    // The discount part appears only for a percentage above zero. Here 0 drops it together with
    // its 10 days, leaving just the net and delay parts.
    QTest::newRow("zero-discount-is-none") << QVariant(0.0) << QVariant(10) << QVariant(15)
                                           << QVariant(0) << "Terms: Net 15   Delay 0";
    // Empty discount days print as 0 and do not suppress the discount, which depends on the
    // percentage alone.
    QTest::newRow("fractional-discount-days-empty")
        << QVariant(1.5) << QVariant() << QVariant(30) << QVariant(2)
        << "Terms: 1.5% 0   Net 30   Delay 2";
    QTest::newRow("negative-discount-is-none")
        << QVariant(-1.0) << QVariant(5) << QVariant(7) << QVariant(1) << "Terms: Net 7   Delay 1";
}

void tst_LookUpsDataInv::vendorTerms()
{
    QFETCH(QVariant, discPC);
    QFETCH(QVariant, discDays);
    QFETCH(QVariant, netDays);
    QFETCH(QVariant, delayDays);
    QFETCH(QString, terms);
    insert("Vendor",
        { { "VendorID", 1 }, { "VendorName", "Acme" }, { "DiscPC", discPC },
            { "DiscDays", discDays }, { "NetDays", netDays }, { "DelayDays", delayDays } });
    TdmLookUpsInv lookups(database());
    TdmLookUpsInv::openIfClosed(*lookups.tblVendor);
    QCOMPARE(lookups.tblVendor->asString("Terms"), terms);
}

void tst_LookUpsDataInv::vendorAndCustomerAddress_data()
{
    QTest::addColumn<QStringList>("parts"); // line 1, line 2, city, state, zip, country
    QTest::addColumn<QString>("address");
    QTest::newRow("only-city") << QStringList { "", "", "Springfield", "", "", "" }
                               << ", Springfield";
    QTest::newRow("all-parts") << QStringList { "12 Mill Road", "Unit 4", "Springfield", "IL",
        "62701", "USA" } << "12 Mill Road, Unit 4, Springfield, IL, 62701, USA";
    QTest::newRow("gaps-skipped") << QStringList { "12 Mill Road", "", "Springfield", "", "62701",
        "" } << "12 Mill Road, Springfield, 62701";
    QTest::newRow("nothing") << QStringList { "", "", "", "", "", "" } << "";
    // The first three parts and two separators make 35 + 2 + 35 + 2 + 35 = 109 characters. The
    // limit of 100 therefore cuts into the third part, keeping 26 of its letters, and the last
    // three parts never show.
    QTest::newRow("longest-kept-to-100")
        << QStringList { QString(35, 'a'), QString(35, 'b'), QString(35, 'c'), QString(20, 'd'),
               QString(10, 'e'), QString(20, 'f') }
        << (QString(35, 'a') + ", " + QString(35, 'b') + ", " + QString(35, 'c')).left(100);
}

// Feeds the same parts to a vendor and a customer, so both Address fields are held to one set of
// rules.
void tst_LookUpsDataInv::vendorAndCustomerAddress()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, address);
    // Turns an empty part into an invalid QVariant so that insert() leaves that column unset.
    const auto value = [&](int i) { return parts[i].isEmpty() ? QVariant() : QVariant(parts[i]); };
    insert("Vendor",
        { { "VendorID", 1 }, { "VendorName", "Acme" }, { "AddressLine1", value(0) },
            { "AddressLine2", value(1) }, { "City", value(2) }, { "StateProv", value(3) },
            { "ZipCode", value(4) }, { "Country", value(5) } });
    insert("Customer",
        { { "CustomerID", 1 }, { "CustomerNo", "C1" }, { "CustomerName", "Rosa" },
            { "AddressLine1", value(0) }, { "AddressLine2", value(1) }, { "City", value(2) },
            { "StateProv", value(3) }, { "ZipCode", value(4) }, { "Country", value(5) } });

    TdmLookUpsInv lookups(database());
    TdmLookUpsInv::openIfClosed(*lookups.tblVendor);
    TdmLookUpsInv::openIfClosed(*lookups.tblCustomer);
    QCOMPARE(lookups.tblVendor->asString("Address"), address);
    QCOMPARE(lookups.tblCustomer->asString("Address"), address);
    // No ship-to columns were filled, so the field is empty and does not fall back to the main
    // address.
    QCOMPARE(lookups.tblCustomer->asString("ShipToAddress"), QString());
}

// Two customers show that the main and ship-to addresses are built from separate columns. With
// more than one record present, locate() has to select the customer before the calculated fields
// are read.
void tst_LookUpsDataInv::customerShipToAddress()
{
    insert("Customer",
        { { "CustomerID", 1 }, { "CustomerNo", "C1" }, { "CustomerName", "Rosa" },
            { "AddressLine1", "8 Willow Court" }, { "City", "Chatham" },
            { "ShipToAddressLine1", "Back door" }, { "ShipToCity", "Chatham" },
            { "ShipToZipCode", "62629" } });
    insert("Customer",
        { { "CustomerID", 2 }, { "CustomerNo", "C2" }, { "CustomerName", "Harold" },
            { "ShipToCountry", "USA" } });
    TdmLookUpsInv lookups(database());
    TdmLookUpsInv::openIfClosed(*lookups.tblCustomer);
    QVERIFY(lookups.tblCustomer->locate(QStringLiteral("CustomerID"), 1));
    QCOMPARE(lookups.tblCustomer->asString("Address"), QStringLiteral("8 Willow Court, Chatham"));
    QCOMPARE(lookups.tblCustomer->asString("ShipToAddress"),
        QStringLiteral("Back door, Chatham, 62629"));
    QVERIFY(lookups.tblCustomer->locate(QStringLiteral("CustomerID"), 2));
    // Only the country is filled, so the text starts with the separator, as it does for the main
    // address.
    QCOMPARE(lookups.tblCustomer->asString("ShipToAddress"), QStringLiteral(", USA"));
}

void tst_LookUpsDataInv::salesmanFullName_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("fullName");
    QTest::newRow("both") << "Ann"
                          << "Smith"
                          << "Ann Smith";
    QTest::newRow("only-last-name") << ""
                                    << "Smith"
                                    << "Smith";
    QTest::newRow("only-first-name") << "Ann"
                                     << ""
                                     << "Ann";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

// The space belongs between two names only: a missing first or last name must leave no stray blank
// at either end.
void tst_LookUpsDataInv::salesmanFullName()
{
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    QFETCH(QString, fullName);
    insert("Salesman",
        { { "SalesmanID", 1 },
            { "FirstName", firstName.isEmpty() ? QVariant() : QVariant(firstName) },
            { "LastName", lastName.isEmpty() ? QVariant() : QVariant(lastName) } });
    TdmLookUpsInv lookups(database());
    TdmLookUpsInv::openIfClosed(*lookups.tblSalesman);
    QCOMPARE(lookups.tblSalesman->asString("FullName"), fullName);
}

// Despite the 30 in the field name, the expected value is the whole 50-character account name. The
// size check guards that premise if the sample text is edited.
void tst_LookUpsDataInv::accountName30()
{
    const QString longName = QStringLiteral("Inventory of frozen meals at the satellite kitchen");
    QCOMPARE(longName.size(), 50);
    insert(
        "GLAccnt", { { "GLAccountID", 1 }, { "GLAccount", "1200" }, { "AccountName", longName } });
    insert(
        "GLAccnt", { { "GLAccountID", 2 }, { "GLAccount", "4000" }, { "AccountName", "Sales" } });
    TdmLookUpsInv lookups(database());
    TdmLookUpsInv::openIfClosed(*lookups.tblGLAccnt);
    QVERIFY(lookups.tblGLAccnt->locate(QStringLiteral("GLAccountID"), 1));
    QCOMPARE(lookups.tblGLAccnt->asString("AccountName30"), longName);
    QVERIFY(lookups.tblGLAccnt->locate(QStringLiteral("GLAccountID"), 2));
    QCOMPARE(lookups.tblGLAccnt->asString("AccountName30"), QStringLiteral("Sales"));
}

// The table is dropped before the lookups object is built, so construction must succeed without
// it. The error surfaces only on opening that cursor, which then stays inactive.
void tst_LookUpsDataInv::missingTableFailsWhenOpened()
{
    database().exec(
        QStringLiteral("DROP TABLE %1").arg(database().dialect().quoteIdentifier("Logo")));
    TdmLookUpsInv lookups(database());
    QVERIFY_THROWS_EXCEPTION(db::EngineError, TdmLookUpsInv::openIfClosed(*lookups.tblLogo));
    QVERIFY(!lookups.tblLogo->isActive());
}

// Supplies a main() without a GUI application. The moc output is included after it because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(tst_LookUpsDataInv)
#include "tst_LookUpsDataInv.moc"
