/*
 * Calls the vendor rules directly on tables of a test database, with no screen in between. Two of
 * them are attached to a dataset and act through it: startNewVendor runs when a record is
 * appended, and guardCurrencyChange watches the currency field. The others are called for a row,
 * an id or a text, and refuse by throwing an error that carries the message and, for field checks,
 * the field and dataset concerned. The numbering tests share the VendCtl row, which they set
 * before the append and read back afterwards.
 */
#include "pantrio/masters/VendorRules.h"
#include "platform/db/EngineError.h"
#include "platform/ui/FieldError.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QTest>

using namespace pantrio;

/** The vendor rules without a screen: numbering from VendCtl, the default currency, the checks
 *  in order, the refused currency change, the web page as stored, the links, contact names
 *  and what goes with a deleted vendor. */
class tst_VendorRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f.reset(); }
    void numbering_data();
    void numbering();
    void busyCounterLeavesTheVendorWithoutANumber();
    void newVendorTakesTheDefaultCurrency_data();
    void newVendorTakesTheDefaultCurrency();
    void checksInOrder_data();
    void checksInOrder();
    void currencyChangeRefusedWithInvoices_data();
    void currencyChangeRefusedWithInvoices();
    void invoicesCountedOnlyWhereThePayablesSideIs();
    void webPageAsStored_data();
    void webPageAsStored();
    void links_data();
    void links();
    void fullName_data();
    void fullName();
    void contactNeedsAName();
    void deletedVendorTakesItsBalanceAndContacts();

private:
    void setCounters(const QVariant& nextNo, const QVariant& nextID);
    int counter(const QString& field);
    void addVendor(int id, const QString& no, const QString& name, int currencyID);

    std::unique_ptr<MasterRowsFixture> f;
};

// Currencies 1 and 2 are the ones that exist; the row with currency 9 relies on there being no
// others.
void tst_VendorRules::init()
{
    MASTER_ROWS_FIXTURE(f);
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addCurrency({ .id = 2, .name = QStringLiteral("Euro") });
}

// Takes variants so that a test can store null as well as a number in either counter.
void tst_VendorRules::setCounters(const QVariant& nextNo, const QVariant& nextID)
{
    db::Table t(*f->tdb, QStringLiteral("VendCtl"));
    t.open();
    t.first();
    t.edit(); // appends the row when there is none
    t["NextVendorNo"].setValue(nextNo);
    t["NextVendorID"].setValue(nextID);
    t.post();
}

// Opens its own table each time and so reads what is stored now. It can't be used while another
// table holds VendCtl exclusively.
int tst_VendorRules::counter(const QString& field)
{
    db::Table t(*f->tdb, QStringLiteral("VendCtl"));
    t.open();
    t.first();
    return t.asInteger(field);
}

void tst_VendorRules::addVendor(int id, const QString& no, const QString& name, int currencyID)
{
    f->addRow(QStringLiteral("Vendor"),
        { { "VendorID", id }, { "VendorNo", no }, { "VendorName", name },
            { "CurrencyID", currencyID }, { "Suspended", false } });
}

void tst_VendorRules::numbering_data()
{
    QTest::addColumn<QVariant>("nextNo");
    QTest::addColumn<QVariant>("nextID");
    QTest::addColumn<QString>("vendorNo");
    QTest::addColumn<int>("vendorID");
    // Counters of 0 and null both mean not started yet and give 1001 and 10000. The two counters
    // are independent: a vendor number of 10000001 goes back to 1001 while the id stays at 20000.
    // The limit itself, 10000000, is still given out, and an id counter of 5 is used as it is,
    // though it lies below the usual start.
    QTest::newRow("fresh-counters") << QVariant(0) << QVariant(0) << "1001" << 10000;
    QTest::newRow("empty-counters") << QVariant() << QVariant() << "1001" << 10000;
    QTest::newRow("running") << QVariant(1500) << QVariant(20000) << "1500" << 20000;
    QTest::newRow("past-the-top-starts-again")
        << QVariant(10000001) << QVariant(20000) << "1001" << 20000;
    QTest::newRow("the-top-itself") << QVariant(10000000) << QVariant(5) << "10000000" << 5;
}

void tst_VendorRules::numbering()
{
    QFETCH(QVariant, nextNo);
    QFETCH(QVariant, nextID);
    QFETCH(QString, vendorNo);
    QFETCH(int, vendorID);
    setCounters(nextNo, nextID);
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    // Has to be attached before append, which is what fires it.
    vendor.onNewRecord.add([this](db::Dataset& ds) { VendorRules::startNewVendor(*f->tdb, ds); });
    vendor.open();
    vendor.append();
    QCOMPARE(vendor.asString(QStringLiteral("VendorNo")), vendorNo);
    QCOMPARE(vendor.asInteger(QStringLiteral("VendorID")), vendorID);
    QVERIFY(!vendor.asBoolean(QStringLiteral("Suspended")));
    // Being not true is not enough: the flag has to be written as false and not left null.
    QVERIFY(!vendor.isNull(QStringLiteral("Suspended")));
    // The vendor is given up before the counters are read, so a number counts as used even when
    // its vendor is not stored. From 1500 the counter goes to 1501, after starting again it is
    // 1002, and from 10000000 it goes to 10000001, which the next new vendor takes back to 1001.
    vendor.cancel();
    // The counters moved on, and a number is never handed out twice.
    QCOMPARE(counter(QStringLiteral("NextVendorNo")), vendorNo.toInt() + 1);
    QCOMPARE(counter(QStringLiteral("NextVendorID")), vendorID + 1);
}

// While the counter table is held elsewhere, a new vendor still opens without an error but has
// neither number nor id. The failure shows later, when checkVendorRow asks for the vendor number.
void tst_VendorRules::busyCounterLeavesTheVendorWithoutANumber()
{
    setCounters(2000, 30000);
    db::Table holder(*f->tdb, QStringLiteral("VendCtl"));
    holder.setExclusive(true);
    holder.open(); // another workstation is taking a number
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.onNewRecord.add([this](db::Dataset& ds) { VendorRules::startNewVendor(*f->tdb, ds); });
    vendor.open();
    vendor.append();
    QVERIFY(vendor.asString(QStringLiteral("VendorNo")).isEmpty());
    QVERIFY(vendor.isNull(QStringLiteral("VendorID")));
    // Name and currency are filled in so that the missing number is all that is left to complain
    // about.
    vendor["VendorName"].setAsString(QStringLiteral("Acme"));
    vendor["CurrencyID"].setAsInteger(1);
    try {
        VendorRules::checkVendorRow(*f->tdb, vendor, *f->lookups->tblCurrency);
        QFAIL("a vendor without a number passed");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Vendor no.' must have a value"));
    }
    vendor.cancel();
    // The exclusive hold has to end before counter() can open the same table.
    holder.close();
    QCOMPARE(counter(QStringLiteral("NextVendorNo")), 2000); // nothing was taken
}

void tst_VendorRules::newVendorTakesTheDefaultCurrency_data()
{
    QTest::addColumn<QVariant>("defaultCurrency");
    QTest::addColumn<QVariant>("currency");
    QTest::newRow("euro-by-default") << QVariant(2) << QVariant(2);
    // A default of 0 stands for no currency and must leave the field null, not store a 0 that
    // matches no currency. An empty default gives the same result.
    QTest::newRow("none-set") << QVariant(0) << QVariant();
    QTest::newRow("empty") << QVariant() << QVariant();
}

void tst_VendorRules::newVendorTakesTheDefaultCurrency()
{
    QFETCH(QVariant, defaultCurrency);
    QFETCH(QVariant, currency);
    f->addRow(QStringLiteral("Company"),
        { { "CompanyNo", 1 }, { "CompanyName", "Meals" },
            { "DefaultCurrencyID", defaultCurrency } });
    // A null default reads as 0 here, since toInt() of an empty variant is 0.
    QCOMPARE(VendorRules::defaultCurrencyID(*f->tdb), defaultCurrency.toInt());
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.onNewRecord.add([this](db::Dataset& ds) { VendorRules::startNewVendor(*f->tdb, ds); });
    vendor.open();
    vendor.append();
    QCOMPARE(vendor.field(QStringLiteral("CurrencyID")).value(), currency);
    vendor.cancel();
}

void tst_VendorRules::checksInOrder_data()
{
    QTest::addColumn<QString>("vendorNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("currency");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // Every field is empty, and the number is the one reported. The rows after it repair one field
    // at a time, so each reaches the next check: name, then currency, then whether that currency
    // exists. The number that is already taken comes with otherwise valid values.
    QTest::newRow("no-number-first") << ""
                                     << "" << QVariant() << "Field 'Vendor no.' must have a value"
                                     << "VendorNo";
    QTest::newRow("no-name") << "2001"
                             << "" << QVariant() << "Field 'Vendor Name' must have a value"
                             << "VendorName";
    QTest::newRow("no-currency") << "2001"
                                 << "Acme" << QVariant() << "Field 'Currency' must have a value"
                                 << "CurrencyID";
    QTest::newRow("currency-zero") << "2001"
                                   << "Acme" << QVariant(0) << "Field 'Currency' must have a value"
                                   << "CurrencyID";
    QTest::newRow("currency-gone") << "2001"
                                   << "Acme" << QVariant(9) << "Currency no longer exists"
                                   << "CurrencyID";
    QTest::newRow("number-of-another-vendor")
        << "1001"
        << "Acme" << QVariant(2) << "Vendor no. already exists"
        << "VendorNo";
    QTest::newRow("valid") << "2001"
                           << "Acme" << QVariant(2) << ""
                           << "";
}

void tst_VendorRules::checksInOrder()
{
    QFETCH(QString, vendorNo);
    QFETCH(QString, name);
    QFETCH(QVariant, currency);
    QFETCH(QString, message);
    QFETCH(QString, field);
    // Holds the number 1001 for the duplicate check and serves at the end as the stored vendor
    // that is checked against itself.
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Bakery"), 1);
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.open();
    vendor.append();
    vendor["VendorID"].setAsInteger(10001);
    if (!vendorNo.isEmpty())
        vendor["VendorNo"].setAsString(vendorNo);
    if (!name.isEmpty())
        vendor["VendorName"].setAsString(name);
    vendor["CurrencyID"].setValue(currency);
    try {
        VendorRules::checkVendorRow(*f->tdb, vendor, *f->lookups->tblCurrency);
        // Fails the rows that expect a refusal. The opposite case is caught below, where an error
        // in the valid row does not match the empty message.
        QVERIFY2(message.isEmpty(), "the check passed");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.fieldName(), field);
        QCOMPARE(e.dataset(), &vendor);
    }
    vendor.cancel();
    // A stored vendor keeps its own number.
    QVERIFY(vendor.locate(QStringLiteral("VendorID"), 10000));
    // Vendor 10000 is found under its own number 1001, so the search for duplicates has to leave
    // out the row being edited. No try block is needed: an error thrown here fails the test.
    vendor.edit();
    VendorRules::checkVendorRow(*f->tdb, vendor, *f->lookups->tblCurrency);
    vendor.cancel();
}

void tst_VendorRules::currencyChangeRefusedWithInvoices_data()
{
    QTest::addColumn<int>("invoices");
    QTest::addColumn<bool>("clear"); // Delete in the currency list instead of another currency
    QTest::addColumn<bool>("refused");
    QTest::newRow("no-invoices-changes") << 0 << false << false;
    QTest::newRow("invoices-refuse-a-change") << 2 << false << true;
    QTest::newRow("invoices-refuse-clearing") << 1 << true << true;
    QTest::newRow("no-invoices-clears") << 0 << true << false;
}

void tst_VendorRules::currencyChangeRefusedWithInvoices()
{
    QFETCH(int, invoices);
    QFETCH(bool, clear);
    QFETCH(bool, refused);
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Bakery"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Dairy"), 1);
    for (int i = 0; i < invoices; ++i)
        f->addRow(QStringLiteral("APInv"), { { "APInvoiceID", i + 1 }, { "VendorID", 10000 } });
    // An invoice of the other vendor, present in every row. It must not count, or the rows with no
    // invoices of vendor 10000 would be refused.
    f->addRow(QStringLiteral("APInv"), { { "APInvoiceID", 50 }, { "VendorID", 10001 } });
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.open();
    // Attached once to the open table; it then applies to every later change of the currency,
    // including the one in the appended record.
    VendorRules::guardCurrencyChange(*f->tdb, vendor);
    QVERIFY(vendor.locate(QStringLiteral("VendorID"), 10000));
    vendor.edit();
    // Stands outside the try block on purpose, so that a refusal of an unchanged value fails the
    // test even in the rows that expect one.
    vendor["CurrencyID"].setAsInteger(1); // the same currency is no change
    try {
        if (clear)
            vendor["CurrencyID"].clear();
        else
            vendor["CurrencyID"].setAsInteger(2);
        QVERIFY2(!refused, "the change went through");
    } catch (const ui::UserError& e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QCOMPARE(e.message(),
            QStringLiteral("Currency cannot be changed... \rInvoice(s) already exist"));
        // The refusal must come before the value is taken over: the record still shows currency 1,
        // not 2 or null.
        QCOMPARE(vendor.asInteger(QStringLiteral("CurrencyID")), 1);
    }
    vendor.cancel();
    // A new vendor has no invoices to protect.
    vendor.append();
    // The id of the vendor that has invoices in two of the rows. The change must pass all the
    // same, so the guard goes by the record being new and not just by the invoices under its id.
    vendor["VendorID"].setAsInteger(10000);
    vendor["CurrencyID"].setAsInteger(2);
    vendor.cancel();
}

void tst_VendorRules::invoicesCountedOnlyWhereThePayablesSideIs()
{
    f->addRow(QStringLiteral("APInv"), { { "APInvoiceID", 1 }, { "VendorID", 7 } });
    f->addRow(QStringLiteral("APInv"), { { "APInvoiceID", 2 }, { "VendorID", 7 } });
    QCOMPARE(VendorRules::invoiceCount(*f->tdb, 7), 2);
    QCOMPARE(VendorRules::invoiceCount(*f->tdb, 8), 0);
    // A database without the payables table counts as having no invoices: vendor 7 had two a
    // moment ago, and the answer is now 0 instead of an error.
    f->tdb.db().exec(QStringLiteral("DROP TABLE \"APInv\""));
    QCOMPARE(VendorRules::invoiceCount(*f->tdb, 7), 0);
}

void tst_VendorRules::webPageAsStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("empty-is-null") << "" << QVariant();
    QTest::newRow("blank-is-null") << "   " << QVariant();
    QTest::newRow("without-prefix-as-typed")
        << "www.acmefoods.com" << QVariant(QStringLiteral("www.acmefoods.com"));
    QTest::newRow("http-dropped") << "http://www.acmefoods.com"
                                  << QVariant(QStringLiteral("www.acmefoods.com"));
    QTest::newRow("any-case") << "HTTP://Acme.com" << QVariant(QStringLiteral("Acme.com"));
    QTest::newRow("https-like-http")
        << "https://orders.acme.com" << QVariant(QStringLiteral("orders.acme.com"));
    // 29 characters after the prefix: all of them fit the 30-character field.
    QTest::newRow("longer-than-22-kept-whole")
        << "http://www.kitchen-supplies-co.ca"
        << QVariant(QStringLiteral("www.kitchen-supplies-co.ca"));
    QTest::newRow("what-fits-the-field")
        << "http://www.the-longest-kitchen-supplier.com/en"
        << QVariant(QStringLiteral("www.the-longest-kitchen-suppli"));
    // Nothing remains after the prefix is dropped, so this is stored as null like an empty text.
    QTest::newRow("prefix-only-is-null") << "http://" << QVariant();
    QTest::newRow("prefix-not-leading-as-typed")
        << "see http://x.ca" << QVariant(QStringLiteral("see http://x.ca"));
}

void tst_VendorRules::webPageAsStored()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    // 30 is the length of the field that the text has to fit.
    QCOMPARE(VendorRules::webPageToStore(typed, 30), stored);
}

void tst_VendorRules::links_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("mail") << "mail"
                          << "orders@acmefoods.com"
                          << "mailto:orders@acmefoods.com";
    // A question mark cannot turn the address into headers or an attachment.
    QTest::newRow("mail-no-headers") << "mail"
                                     << "x@acme.com?attach=/etc/passwd"
                                     << "mailto:x@acme.com%3Fattach=/etc/passwd";
    QTest::newRow("web") << "web"
                         << "www.acmefoods.com"
                         << "http://www.acmefoods.com";
}

void tst_VendorRules::links()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, url);
    const QUrl made
        = kind == QLatin1String("mail") ? VendorRules::mailUrl(text) : VendorRules::webUrl(text);
    // Compared in encoded form, because a decoded one could hide whether the question mark was
    // escaped as %3F.
    QCOMPARE(made.toString(QUrl::FullyEncoded), url);
    if (kind == QLatin1String("mail")) {
        QVERIFY(!made.hasQuery());
        // path() decodes again, so the whole typed text, question mark included, must be found in
        // the address part.
        QCOMPARE(made.path(), text);
    }
}

void tst_VendorRules::fullName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("full");
    // The space belongs between two names: with one of them missing there must be none before or
    // after the other.
    QTest::newRow("both") << "Jane"
                          << "Doe"
                          << "Jane Doe";
    QTest::newRow("last-only") << ""
                               << "Doe"
                               << "Doe";
    QTest::newRow("first-only") << "Jane"
                                << ""
                                << "Jane";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void tst_VendorRules::fullName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, full);
    QCOMPARE(VendorRules::fullName(first, last), full);
    // The contacts' calculated field says the same.
    f->addRow(QStringLiteral("VContact"),
        { { "VendorID", 1 }, { "FirstName", first.isEmpty() ? QVariant() : QVariant(first) },
            { "LastName", last.isEmpty() ? QVariant() : QVariant(last) } });
    // A missing name was stored as null above, so the calculated field has to cope with nulls
    // where the function was given empty strings. The field is added before the table is opened.
    db::Table contacts(*f->tdb, QStringLiteral("VContact"));
    VendorRules::addFullNameField(contacts);
    contacts.open();
    QCOMPARE(contacts.asString(QStringLiteral("FullName")), full);
}

// One name is enough: a job title alone is refused, and the same contact passes once it has a last
// name. The message speaks of the contact name as a whole, while the error points at FirstName as
// the field to go to.
void tst_VendorRules::contactNeedsAName()
{
    db::Table contact(*f->tdb, QStringLiteral("VContact"));
    contact.open();
    contact.append();
    contact["VendorID"].setAsInteger(1);
    contact["JobTitle"].setAsString(QStringLiteral("Buyer"));
    try {
        VendorRules::checkContactRow(contact);
        QFAIL("a contact without a name passed");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Contact Name' must have a value"));
        QCOMPARE(e.fieldName(), QStringLiteral("FirstName"));
    }
    contact["LastName"].setAsString(QStringLiteral("Doe"));
    VendorRules::checkContactRow(contact);
    contact.cancel();
}

// Both vendors start with one balance and two contacts, so deleting the dependents of 7 must bring
// two balances down to one and four contacts down to two. No Vendor rows are added, as the id
// alone decides what goes.
void tst_VendorRules::deletedVendorTakesItsBalanceAndContacts()
{
    for (int vendor : { 7, 8 }) {
        f->addRow(QStringLiteral("VBalance"), { { "VendorID", vendor }, { "Balance", 12.5 } });
        f->addRow(QStringLiteral("VContact"), { { "VendorID", vendor }, { "LastName", "Doe" } });
        f->addRow(QStringLiteral("VContact"), { { "VendorID", vendor }, { "LastName", "Roe" } });
    }
    VendorRules::deleteDependents(*f->tdb, 7);
    QCOMPARE(f->rowCount(QStringLiteral("VBalance")), 1);
    QCOMPARE(f->rowCount(QStringLiteral("VContact")), 2);
    db::Table contacts(*f->tdb, QStringLiteral("VContact"));
    contacts.open();
    // The counts alone could also come out right with the wrong rows deleted, so each remaining
    // contact is checked to be vendor 8's.
    for (contacts.first(); !contacts.eof(); contacts.next())
        QCOMPARE(contacts.asInteger(QStringLiteral("VendorID")), 8);
}

QTEST_MAIN(tst_VendorRules)
#include "tst_VendorRules.moc"
