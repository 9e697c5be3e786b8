/*
 * Starts the data module on a test database and checks what the start leaves behind: tables, seed
 * rows, messages and queries that are ready to run. init() makes the site, writes the installation
 * values that lead to its database and sets up a prompter that records messages; all this must
 * stand before the module is constructed, because the module connects, creates and seeds in its
 * constructor. A test then prepares the host's tables, starts the module and reads the results
 * through the site's own database object, beside the module's connection. The race between two
 * first starts needs real processes, so main() can also run this program as a peer that takes its
 * orders line by line.
 */
#include "DataTestSite.h"
#include "host/HostSchema.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/StockTables.h"
#include "pantrio/data/LotTables.h"
#include "pantrio/data/Tables.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/postgres/PostgresBackend.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/PeerProcess.h"

#include <algorithm>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <iostream>
#include <memory>
#include <string>

using pantrio::Tables::all;
namespace Tables = pantrio::Tables;

namespace {

/** How the stored table differs from def, one difference a line; empty when up to date. */
QString differences(const db::TableDef& def, db::Database& d)
{
    // An empty result stands for "no difference", so tests compare it with an empty string and a
    // failure prints the field or index concerned.
    QStringList lines;
    for (const db::SchemaDifference& difference : def.compare(d))
        lines << difference.name + QStringLiteral(": ") + difference.detail;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The tests share nothing but the site and the prompter, both renewed by init(). Most of them
// compare the prompter's whole list of texts, so one unexpected message is enough to fail a test
// that should run silently.
class tst_DataModulePantrio : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshDatabaseGetsEveryTableAndSeed();
    void laterStartReadsEveryStructureTogether();
    void currencyNamedByPostalFormat_data();
    void currencyNamedByPostalFormat();
    void existingOrganisationRowKeepsSettings();
    void vendorRestructuredKeepingRows_data();
    void vendorRestructuredKeepingRows();
    void tableThatCannotBeRestructuredIsReportedAndSkipped();
    void orderingTablesAddedKeepingEveryRow_data();
    void orderingTablesAddedKeepingEveryRow();
    void ownTablesJoinAnExistingDatabase_data();
    void ownTablesJoinAnExistingDatabase();
    void emptiedTablesGetTheirSeedAgain();
    void twoFirstStartsAtOnceMakeEachRowOnce();
    void abandonedConnectionStopsSilently_data();
    void abandonedConnectionStopsSilently();
    void missingConfigEndsCreationWithMessage();
    void lockedOrganisationRowEndsCreationWithMessage();
    void longHostValuesAreCutToFit();
    void failedConnectionShownOnce();
    void closingTheApplicationClosesEveryCursor();
    void quickReportA4FollowsDefaultPaper_data();
    void quickReportA4FollowsDefaultPaper();
    void itemSynchronisationQueries();
    void locationSynchronisationQueries();

private:
    /** The data module as the show routine creates it, on this test's database. */
    std::unique_ptr<TDataModulePantrio> startModule();
    void createHostTablesWithConfig(const QString& postalFormat = QStringLiteral("USA"));
    int rowCount(const QString& table);

    // Holds the test's database and the values that lead the module to it. The race test replaces
    // it between rounds to start again from an empty database.
    std::unique_ptr<DataTestSite> m_site;
    // Records the messages shown while it exists, so it has to be there before a module is
    // started.
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
};

void tst_DataModulePantrio::init()
{
    m_site = std::make_unique<DataTestSite>();
    // Without a usable backend the test is skipped with the site's reason and does not count as
    // failed.
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
    QVERIFY2(m_site->pointRegistryAtDatabase(), "the installation values cannot be written");
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    // The module derives QuickReportA4 from the default printer's paper, so the paper is fixed for
    // each test.
    print::PrinterService::setOverride(
        QStringLiteral("Office Laser"), print::PrinterService::PaperLetter);
}

// Undoes init() in reverse order. The site goes last; modules and cursors are local to the tests
// and are gone by then.
void tst_DataModulePantrio::cleanup()
{
    print::PrinterService::clearOverride();
    m_prompter.reset();
    m_site.reset();
}

// The module gets no parent, so the returned pointer is its one owner and reset() is enough to end
// its connection. Its work is finished on return: errors during creation show up as messages and
// flags, not as exceptions the tests would have to catch.
std::unique_ptr<TDataModulePantrio> tst_DataModulePantrio::startModule()
{
    return std::make_unique<TDataModulePantrio>(nullptr, m_site->sessionSetup());
}

// Makes the host's tables and the one Config row that the module fills its organisation row from:
// the name, the first address line, the phone, and city, state and ZIP joined into "Springfield IL
// 62701". The postal format decides the name of the seeded currency. The cursor is local and
// closes on return, before a module starts.
void tst_DataModulePantrio::createHostTablesWithConfig(const QString& postalFormat)
{
    db::Database& d = m_site->database();
    host::createHostTables(d);
    db::Table config(d, QStringLiteral("Config"));
    config.open();
    config.append();
    config.field(QStringLiteral("Config_ID")).setAsInteger(1);
    config.field(QStringLiteral("Organizatn")).setAsString(QStringLiteral("Riverside Meals"));
    config.field(QStringLiteral("Org_Addr")).setAsString(QStringLiteral("12 Mill Road"));
    config.field(QStringLiteral("Org_City")).setAsString(QStringLiteral("Springfield"));
    config.field(QStringLiteral("Org_State")).setAsString(QStringLiteral("IL"));
    config.field(QStringLiteral("Org_ZIP")).setAsString(QStringLiteral("62701"));
    config.field(QStringLiteral("Org_Phone")).setAsString(QStringLiteral("(217) 555-0142"));
    config.field(QStringLiteral("Postal_Format")).setAsString(postalFormat);
    config.post();
}

// Opens a fresh cursor for each call, so it counts the rows stored now and not those an earlier
// cursor had read.
int tst_DataModulePantrio::rowCount(const QString& table)
{
    db::Table t(m_site->database(), table);
    t.open();
    return t.recordCount();
}

void tst_DataModulePantrio::freshDatabaseGetsEveryTableAndSeed()
{
    createHostTablesWithConfig();
    auto dm = startModule();

    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(!dm->ConnectionAbandoned());
    QVERIFY(dm->CreationCompleted());
    // The given tables, and the program's own after them.
    QCOMPARE(std::count_if(all().begin(), all().end(),
                 [](const db::TableDef* def) { return !def->name().startsWith(u"Pantrio"); }),
        23);

    db::Database& d = m_site->database();
    // Existence alone is not enough: the stored structure must also match the definition, or the
    // next start would have something to restructure.
    for (const db::TableDef* def : all()) {
        QVERIFY2(def->exists(d), qPrintable(def->name()));
        QCOMPARE(differences(*def, d), QString());
    }

    QVERIFY(dm->tblCompany->isActive());
    QCOMPARE(dm->tblCompany->recordCount(), 1);
    // The row has two sources. Name, address and phone come from Config; the fiscal year,
    // currency, net days and the two invoice settings are the module's own defaults.
    QCOMPARE(dm->tblCompany->asInteger("CompanyNo"), 1);
    QCOMPARE(dm->tblCompany->asString("CompanyName"), QStringLiteral("Riverside Meals"));
    QCOMPARE(dm->tblCompany->asString("AddressLine1"), QStringLiteral("12 Mill Road"));
    QCOMPARE(dm->tblCompany->asString("AddressLine2"), QStringLiteral("Springfield IL 62701"));
    QCOMPARE(dm->tblCompany->asString("Phone"), QStringLiteral("(217) 555-0142"));
    QCOMPARE(dm->tblCompany->asInteger("FiscalYear"), QDate::currentDate().year());
    QCOMPARE(dm->tblCompany->asInteger("DefaultCurrencyID"), 1);
    QCOMPARE(dm->tblCompany->asInteger("DefaultNetDays"), 30);
    QCOMPARE(dm->tblCompany->asString("ClientInvoiceLineItems"), QStringLiteral("S"));
    QCOMPARE(dm->tblCompany->asString("InvoiceFormat"), QStringLiteral("S"));

    db::Table warehse(d, QStringLiteral("Warehse"));
    warehse.open();
    QCOMPARE(warehse.recordCount(), 1);
    QCOMPARE(warehse.asInteger("WarehouseID"), 1);
    QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("Office"));
    // The seeded place is tied to no host location. The location queries tested further down have
    // to cope with this null.
    QVERIFY(warehse.isNull("Location_ID"));

    db::Table bank(d, QStringLiteral("Bank"));
    bank.open();
    QCOMPARE(bank.recordCount(), 1);
    QCOMPARE(bank.asInteger("BankID"), 1);
    QCOMPARE(bank.asString("BankName"), QStringLiteral("Meal Preparation Account"));
    QCOMPARE(bank.asInteger("CurrencyID"), 1);

    db::Table currency(d, QStringLiteral("Currency"));
    currency.open();
    QCOMPARE(currency.recordCount(), 1);
    // Id 1 is the one that Company.DefaultCurrencyID and Bank.CurrencyID were checked for above,
    // so the three seeds have to agree.
    QCOMPARE(currency.asInteger("CurrencyID"), 1);
    QCOMPARE(currency.asFloat("ExchangeRate"), 1.0);
    QCOMPARE(currency.asString("CurrencyName"), QStringLiteral("US $"));

    // The counter rows belong to the host: the module seeds none (ItemCtl's is the host's).
    QCOMPARE(rowCount(QStringLiteral("ItemCtl")), 1);
    QCOMPARE(rowCount(QStringLiteral("ARInvCtl")), 0);
    // A start leaves the counter tables closed, while the tables for the organisation and the
    // configuration stay open.
    QVERIFY(!dm->TableItemCtl->isActive());
    QVERIFY(!dm->tblArInvCtl->isActive());
    QVERIFY(dm->tblConfig->isActive());

    // A second start on the up-to-date database changes and says nothing.
    dm.reset();
    auto again = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(again->CreationCompleted());
    QCOMPARE(rowCount(QStringLiteral("Company")), 1);
    QCOMPARE(rowCount(QStringLiteral("Warehse")), 1);
    QCOMPARE(rowCount(QStringLiteral("Bank")), 1);
    QCOMPARE(rowCount(QStringLiteral("Currency")), 1);
}

void tst_DataModulePantrio::laterStartReadsEveryStructureTogether()
{
    // A start on a made database compares every table it uses with the structures read
    // together: they read as each table's own does, and nothing is made or changed. On
    // PostgreSQL the whole start takes a few dozen round trips, however many tables.
    createHostTablesWithConfig();
    // Starts a module and ends it at once, which leaves a fully made database with no connection
    // of the module on it.
    startModule().reset();
    db::Database& d = m_site->database();
    QStringList names;
    for (const db::TableDef* def : all())
        names << def->name().toUpper(); // names are not case-sensitive
    const QHash<QString, db::TableDef> together = d.storedTables(names + QStringList { u"NoSuchTable"_qs });
    // One name more was asked for than is expected back: a table that does not exist is left out
    // of the result and does not come back as an empty definition.
    QCOMPARE(together.size(), names.size());
    for (const db::TableDef* def : all()) {
        const db::TableDef alone = db::TableDef::stored(d, def->name());
        // The names were asked for in upper case, but the result is keyed in lower case.
        const db::TableDef read = together.value(def->name().toLower());
        QCOMPARE(read.name(), alone.name());
        // Compared both ways round, so that a field or index known to just one of the two readings
        // cannot slip through.
        QVERIFY2(alone.compareWith(read).isEmpty() && read.compareWith(alone).isEmpty(),
            qPrintable(def->name()));
        // A mismatch ends the test here, so the loop below can use one index for both lists.
        QCOMPARE(read.indexes().size(), alone.indexes().size());
        for (int i = 0; i < read.indexes().size(); ++i) {
            QCOMPARE(read.indexes()[i].name, alone.indexes()[i].name);
            QCOMPARE(read.indexes()[i].fields, alone.indexes()[i].fields);
            QCOMPARE(int(read.indexes()[i].options), int(alone.indexes()[i].options));
        }
        // This is the question a start asks of the structures; a yes for a table made by the
        // current definitions would rebuild it each time.
        QVERIFY2(!db::TableDef::needsRestructure(def->compareWith(read)), qPrintable(def->name()));
    }

    auto dm = startModule();
    QVERIFY(dm->CreationCompleted());
    QCOMPARE(m_prompter->texts(), QStringList());
    // The cast gives null for another backend, and the limit is then not checked. The counter
    // belongs to the module's own connection, so what this test read itself is not in it.
    if (auto* pg = dynamic_cast<db::PostgresBackend*>(&dm->Brovane->backend()))
        QVERIFY2(pg->roundTrips() < 60, qPrintable(QString::number(pg->roundTrips())));
}

void tst_DataModulePantrio::currencyNamedByPostalFormat_data()
{
    QTest::addColumn<QString>("postalFormat");
    QTest::addColumn<QString>("currencyName");
    QTest::newRow("usa") << "USA"
                         << "US $";
    QTest::newRow("canada") << "CAN"
                            << "Canadian $";
    // The code is compared as it stands, with its trailing space and its letter case: Pounds needs
    // the space after UK, and lower-case "can" is not taken for CAN.
    QTest::newRow("uk-with-trailing-space") << "UK "
                                            << "Pounds";
    QTest::newRow("uk-without-trailing-space") << "UK"
                                               << "";
    QTest::newRow("lower-case-can") << "can"
                                    << "";
    QTest::newRow("unknown-code") << "AUS"
                                  << "";
    QTest::newRow("empty-code") << ""
                                << "";
}

void tst_DataModulePantrio::currencyNamedByPostalFormat()
{
    QFETCH(QString, postalFormat);
    QFETCH(QString, currencyName);
    createHostTablesWithConfig(postalFormat);
    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());

    db::Table currency(m_site->database(), QStringLiteral("Currency"));
    currency.open();
    // The postal format affects the name alone. The row itself, with id 1 and rate 1.0, is seeded
    // for unknown codes as well.
    QCOMPARE(currency.recordCount(), 1);
    QCOMPARE(currency.asInteger("CurrencyID"), 1);
    QCOMPARE(currency.asFloat("ExchangeRate"), 1.0);
    QCOMPARE(currency.asString("CurrencyName"), currencyName);
}

void tst_DataModulePantrio::existingOrganisationRowKeepsSettings()
{
    createHostTablesWithConfig();
    db::Database& d = m_site->database();
    // Company is made beforehand; the module has to add the other tables around it.
    Tables::Company().create(d);
    {
        db::Table company(d, QStringLiteral("Company"));
        company.open();
        company.append();
        company.field("CompanyNo").setAsInteger(1);
        company.field("CompanyName").setAsString(QStringLiteral("Old Name"));
        company.field("AddressLine1").setAsString(QStringLiteral("Old street"));
        company.field("AddressLine2").setAsString(QStringLiteral("Old town"));
        company.field("AddressLine3").setAsString(QStringLiteral("Third line"));
        company.field("Phone").setAsString(QStringLiteral("000"));
        // This year and the currency, net days and invoice settings below differ from the seeded
        // defaults (the current year, 1, 30, S and S), so a kept value cannot be mistaken for one
        // written anew.
        company.field("FiscalYear").setAsInteger(2019);
        company.field("DefaultCurrencyID").setAsInteger(2);
        company.field("DefaultNetDays").setAsInteger(45);
        company.field("ClientInvoiceLineItems").setAsString(QStringLiteral("D"));
        company.field("InvoiceFormat").setAsString(QStringLiteral("I"));
        company.field("TaxNo").setAsString(QStringLiteral("BN 123"));
        company.post();
    }

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    db::Table& company = *dm->tblCompany;
    QCOMPARE(company.recordCount(), 1);
    // Name, two address lines and phone follow the host's configuration at each start, so changes
    // made to them in this table do not last.
    QCOMPARE(company.asString("CompanyName"), QStringLiteral("Riverside Meals"));
    QCOMPARE(company.asString("AddressLine1"), QStringLiteral("12 Mill Road"));
    QCOMPARE(company.asString("AddressLine2"), QStringLiteral("Springfield IL 62701"));
    QCOMPARE(company.asString("Phone"), QStringLiteral("(217) 555-0142"));
    // From here on come the fields the configuration does not supply; these must keep what the
    // user entered.
    QCOMPARE(company.asString("AddressLine3"), QStringLiteral("Third line"));
    QCOMPARE(company.asInteger("FiscalYear"), 2019);
    QCOMPARE(company.asInteger("DefaultCurrencyID"), 2);
    QCOMPARE(company.asInteger("DefaultNetDays"), 45);
    QCOMPARE(company.asString("ClientInvoiceLineItems"), QStringLiteral("D"));
    QCOMPARE(company.asString("InvoiceFormat"), QStringLiteral("I"));
    QCOMPARE(company.asString("TaxNo"), QStringLiteral("BN 123"));
}

namespace {

/** Vendor as it might stand in an older or foreign database. */
db::TableDef vendorVariant(const QString& variant)
{
    // Works on copies of the current fields and indexes and changes them as the variant says. A
    // name that matches no branch gives back the current definition, which the needsRestructure()
    // check in the test would then catch.
    const db::TableDef& current = Tables::Vendor();
    QList<db::FieldDef> fields = current.fields();
    QList<db::IndexDef> indexes = current.indexes();
    if (variant == QLatin1String("extra-index")) {
        indexes.append(
            { QStringLiteral("CITY"), { QStringLiteral("City") }, db::IndexOption::None });
    } else if (variant == QLatin1String("wider-name")) {
        for (db::FieldDef& f : fields) {
            if (f.name == QLatin1String("VendorName"))
                f.size = 60;
        }
    } else if (variant == QLatin1String("narrower-city")) {
        for (db::FieldDef& f : fields) {
            if (f.name == QLatin1String("City"))
                f.size = 20;
        }
    } else if (variant == QLatin1String("missing-index-and-field")) {
        // Takes away one index and one field together. The field removed is not the one the index
        // is named after, so each loss has to be found on its own.
        indexes.removeIf(
            [](const db::IndexDef& i) { return i.name == QLatin1String("VENDORNAME1"); });
        fields.removeIf([](const db::FieldDef& f) { return f.name == QLatin1String("WebPage"); });
    } else if (variant == QLatin1String("index-option-differs")) {
        // The index keeps its name and fields and loses its options, so a comparison by name alone
        // would miss the difference.
        for (db::IndexDef& i : indexes) {
            if (i.name == QLatin1String("VENDORNAME1"))
                i.options = db::IndexOption::None;
        }
    }
    return db::TableDef(current.name(), fields, indexes);
}

// Stores a row through a cursor that is closed again on return, before the table is restructured.
// It fills only fields that all the variants have; WebPage, which one of them lacks, is left
// alone.
void addVendor(db::Database& d, int id, const QString& name, const QString& city)
{
    db::Table vendor(d, QStringLiteral("Vendor"));
    vendor.open();
    vendor.append();
    vendor.field("VendorID").setAsInteger(id);
    vendor.field("VendorNo").setAsString(QStringLiteral("V%1").arg(id));
    vendor.field("VendorName").setAsString(name);
    vendor.field("City").setAsString(city);
    vendor.field("DiscPC").setAsFloat(2.5);
    vendor.post();
}

} // namespace

void tst_DataModulePantrio::vendorRestructuredKeepingRows_data()
{
    QTest::addColumn<QString>("variant");
    QTest::newRow("extra-index") << "extra-index";
    QTest::newRow("field-of-another-size-wider") << "wider-name";
    QTest::newRow("field-of-another-size-narrower") << "narrower-city";
    QTest::newRow("missing-index-and-field") << "missing-index-and-field";
    QTest::newRow("index-option-differs") << "index-option-differs";
}

void tst_DataModulePantrio::vendorRestructuredKeepingRows()
{
    QFETCH(QString, variant);
    createHostTablesWithConfig();
    db::Database& d = m_site->database();
    const db::TableDef old = vendorVariant(variant);
    old.create(d);
    // Makes sure the variant really calls for a restructure; otherwise the test would pass without
    // anything being rebuilt.
    QVERIFY(db::TableDef::needsRestructure(Tables::Vendor().compare(d)));
    addVendor(d, 1, QStringLiteral("Acme Foods"), QStringLiteral("Springfield"));
    addVendor(d, 2, QStringLiteral("Bakery Supply"), QStringLiteral("Chatham"));

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(dm->CreationCompleted());

    QCOMPARE(differences(Tables::Vendor(), d), QString());
    db::Table vendor(d, QStringLiteral("Vendor"));
    vendor.open();
    QCOMPARE(vendor.recordCount(), 2);
    // Looks at the second row, so that several values of one row are seen to stay together when
    // the rows are carried over.
    QVERIFY(vendor.locate(QStringLiteral("VendorID"), 2));
    QCOMPARE(vendor.asString("VendorNo"), QStringLiteral("V2"));
    QCOMPARE(vendor.asString("VendorName"), QStringLiteral("Bakery Supply"));
    QCOMPARE(vendor.asString("City"), QStringLiteral("Chatham"));
    QCOMPARE(vendor.asFloat("DiscPC"), 2.5);
    // The restored index orders by name without regard to case.
    vendor.setIndexName(QStringLiteral("VendorName1"));
    // Choosing an index changes the order, so the cursor is sent to the new first row. The
    // definition spells the name VENDORNAME1, which means index names are found whatever their
    // case.
    vendor.first();
    QCOMPARE(vendor.asString("VendorName"), QStringLiteral("Acme Foods"));
}

void tst_DataModulePantrio::ownTablesJoinAnExistingDatabase_data()
{
    QTest::addColumn<QString>("lotTable"); // how the best-before table stands before the start
    QTest::newRow("absent") << "absent";
    QTest::newRow("without-its-date-index") << "without-index";
}

void tst_DataModulePantrio::ownTablesJoinAnExistingDatabase()
{
    QFETCH(QString, lotTable);
    createHostTablesWithConfig();
    db::Database& d = m_site->database();
    // A database of an earlier version: every given table, with receipts in it.
    for (const db::TableDef* def : all())
        if (!def->name().startsWith(QLatin1String("Pantrio")))
            def->create(d);
    // Written as SQL with names quoted by the dialect, because the test runs on more than one
    // engine. The date goes through the backend's toParameter(), which gives it the form that
    // engine stores.
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (7, '1007', ?)")
               .arg(d.dialect().quoteIdentifier(QStringLiteral("IReceipt")),
                   d.dialect().quoteIdentifier(QStringLiteral("ReceiptID")),
                   d.dialect().quoteIdentifier(QStringLiteral("ReceiptNo")),
                   d.dialect().quoteIdentifier(QStringLiteral("ReceiptDate"))),
        { d.backend().toParameter(QDate(2024, 3, 5)) });
    // Gives receipt 7 two lines, Seq 1 and 2. The best-before row below refers to the second of
    // them.
    for (int seq = 1; seq <= 2; ++seq)
        d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (7, ?, 2.5)")
                   .arg(d.dialect().quoteIdentifier(QStringLiteral("IRecDet")),
                       d.dialect().quoteIdentifier(QStringLiteral("ReceiptID")),
                       d.dialect().quoteIdentifier(QStringLiteral("Seq")),
                       d.dialect().quoteIdentifier(QStringLiteral("QtyReceived"))),
            { seq });
    if (lotTable == QLatin1String("without-index")) {
        const db::TableDef& lot = Tables::PantrioLot();
        // Builds the table with the current fields but just the first index, so the start has an
        // index to add and no field.
        db::TableDef(lot.name(), lot.fields(), { lot.indexes().front() }).create(d);
        // This row must come through the repair of the table with its key and date unchanged.
        d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (7, 2, ?)")
                   .arg(d.dialect().quoteIdentifier(QStringLiteral("PantrioLot")),
                       d.dialect().quoteIdentifier(QStringLiteral("ReceiptID")),
                       d.dialect().quoteIdentifier(QStringLiteral("Seq")),
                       d.dialect().quoteIdentifier(QStringLiteral("BestBefore"))),
            { d.backend().toParameter(QDate(2024, 3, 12)) });
    }

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(dm->CreationCompleted());
    for (const db::TableDef* def : { &Tables::PantrioLot(), &Tables::PantrioItemShelfLife(),
             &Tables::PantrioItemTypeShelfLife() })
        QCOMPARE(differences(*def, d), QString());
    // Adding the program's own tables must leave the given tables' rows as they were.
    QCOMPARE(rowCount(QStringLiteral("IReceipt")), 1);
    QCOMPARE(rowCount(QStringLiteral("IRecDet")), 2);
    db::Table lots(d, QStringLiteral("PantrioLot"));
    lots.open();
    // A table that is new starts empty: the receipts already there are not given best-before rows
    // of their own.
    if (lotTable == QLatin1String("absent")) {
        QCOMPARE(lots.recordCount(), 0);
    } else {
        QCOMPARE(lots.recordCount(), 1);
        QCOMPARE(lots.asInteger("Seq"), 2);
        QCOMPARE(lots.asDate("BestBefore"), QDate(2024, 3, 12));
    }
}

void tst_DataModulePantrio::tableThatCannotBeRestructuredIsReportedAndSkipped()
{
    createHostTablesWithConfig();
    db::Database& d = m_site->database();
    vendorVariant(QStringLiteral("wider-name")).create(d);
    // The text has 44 characters. It fits the variant's 60 but not the current field, so the row
    // cannot be carried over and the restructure has to fail.
    const QString longName = QStringLiteral("A vendor whose name is far longer than forty");
    addVendor(d, 1, longName, QStringLiteral("Springfield"));

    // The engine's own words for this failure, as the user is to see them.
    QString expected;
    try {
        // Tries the same restructure that the module will try, just to learn the message. The
        // attempt must leave the table unharmed, since the module then meets it in the same state.
        Tables::Vendor().restructure(d);
    } catch (const db::EngineError& e) {
        expected = e.message();
    }
    // An empty text would mean that the restructure went through, and the rest of the test would
    // have no failure to look at.
    QVERIFY(!expected.isEmpty());

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList { expected });
    // A failed table is told as a plain message with an OK button; the error icon is kept for a
    // connection that is given up.
    QCOMPARE(m_prompter->prompts().first().icon, ui::Prompter::Icon::None);
    QCOMPARE(m_prompter->prompts().first().buttons, ui::Prompter::Buttons::Ok);

    // The tables after it were still processed, the seeds still added.
    QVERIFY(dm->CreationCompleted());
    QVERIFY(Tables::VContact().exists(d));
    QVERIFY(Tables::GLAccnt().exists(d));
    QCOMPARE(rowCount(QStringLiteral("Currency")), 1);
    // The vendor table is as it was.
    QCOMPARE(differences(vendorVariant(QStringLiteral("wider-name")), d), QString());
    db::Table vendor(d, QStringLiteral("Vendor"));
    vendor.open();
    // The name is still there in full: neither attempt cut it to make it fit.
    QCOMPARE(vendor.asString("VendorName"), longName);
}

void tst_DataModulePantrio::orderingTablesAddedKeepingEveryRow_data()
{
    QTest::addColumn<bool>("olderLevelTable");
    QTest::newRow("database-without-the-ordering-tables") << false;
    QTest::newRow("level-table-without-its-par-level") << true;
}

void tst_DataModulePantrio::orderingTablesAddedKeepingEveryRow()
{
    QFETCH(bool, olderLevelTable);
    createHostTablesWithConfig();
    db::Database& d = m_site->database();
    // A database of the program before the ordering tables, with rows in it.
    startModule().reset();
    const auto q = [&d](const char* name) { return d.dialect().quoteIdentifier(QLatin1String(name)); };
    // Dropping the two tables winds a finished database back to the state before they existed.
    for (const db::TableDef* def : { &Tables::PantrioStockLevel(), &Tables::PantrioItemOrder() })
        d.exec(QStringLiteral("DROP TABLE %1").arg(d.dialect().quoteIdentifier(def->name())));
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (5, 'A5', 'Rice')")
               .arg(q("Item"), q("ItemID"), q("ItemNo"), q("ItemDescription")));
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (5, 1, 12.5)")
               .arg(q("IBalance"), q("ItemID"), q("WarehouseID"), q("QtyOnHand")));
    if (olderLevelTable) {
        // An older level table: the key and the reorder point, but no ParLevel field. The start
        // has to add the field and keep the row.
        const db::TableDef older(QStringLiteral("PantrioStockLevel"),
            { { QStringLiteral("ItemID"), db::FieldType::Integer, 0 },
                { QStringLiteral("WarehouseID"), db::FieldType::Integer, 0 },
                { QStringLiteral("ReorderPoint"), db::FieldType::Float, 0 } },
            { { QStringLiteral("<Primary>"), { QStringLiteral("ItemID"), QStringLiteral("WarehouseID") },
                db::IndexOption::Primary | db::IndexOption::Unique } });
        older.create(d);
        d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (5, 1, 4.5)")
                   .arg(q("PantrioStockLevel"), q("ItemID"), q("WarehouseID"), q("ReorderPoint")));
    }
    // Makes sure the drop took effect, so that the table found later was made by the start below.
    QVERIFY(!Tables::PantrioItemOrder().exists(d));

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(dm->CreationCompleted());
    // Compares all tables and not just the two, so a start that repaired these and disturbed
    // another would fail.
    for (const db::TableDef* def : all())
        QCOMPARE(differences(*def, d), QString());
    QCOMPARE(rowCount(QStringLiteral("Item")), 1);
    QCOMPARE(rowCount(QStringLiteral("IBalance")), 1);
    // The place seeded by the first start must not be seeded a second time.
    QCOMPARE(rowCount(QStringLiteral("Warehse")), 1);
    QCOMPARE(rowCount(QStringLiteral("PantrioItemOrder")), 0);
    db::Table levels(d, QStringLiteral("PantrioStockLevel"));
    levels.open();
    QCOMPARE(levels.recordCount(), olderLevelTable ? 1 : 0);
    if (olderLevelTable) {
        QCOMPARE(levels.asInteger("ItemID"), 5);
        QCOMPARE(levels.asFloat("ReorderPoint"), 4.5);
        // The added field is null in the old row, not zero, so "no par level given" stays
        // different from a par level of 0.
        QVERIFY(levels.isNull("ParLevel"));
    }
}

void tst_DataModulePantrio::emptiedTablesGetTheirSeedAgain()
{
    createHostTablesWithConfig();
    db::Database& d = m_site->database();
    startModule().reset();

    // Empties the tables but leaves them in place, so the seeding has to look at the rows and not
    // at whether the table was just made.
    for (const char* table : { "Warehse", "Bank", "Currency" })
        d.exec(QStringLiteral("DELETE FROM %1")
                   .arg(d.dialect().quoteIdentifier(QLatin1String(table))));
    // A table that holds any row gets no seed.
    d.exec(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (7, 'Cellar')")
            .arg(d.dialect().quoteIdentifier("Warehse"), d.dialect().quoteIdentifier("WarehouseID"),
                d.dialect().quoteIdentifier("WarehouseName")));

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    db::Table warehse(d, QStringLiteral("Warehse"));
    warehse.open();
    // Only the hand-made place 7 is there; the seeded "Office" was not put beside it.
    QCOMPARE(warehse.recordCount(), 1);
    QCOMPARE(warehse.asInteger("WarehouseID"), 7);
    db::Table bank(d, QStringLiteral("Bank"));
    bank.open();
    QCOMPARE(bank.recordCount(), 1);
    QCOMPARE(bank.asString("BankName"), QStringLiteral("Meal Preparation Account"));
    db::Table currency(d, QStringLiteral("Currency"));
    currency.open();
    QCOMPARE(currency.recordCount(), 1);
    QCOMPARE(currency.asString("CurrencyName"), QStringLiteral("US $"));
}

void tst_DataModulePantrio::twoFirstStartsAtOnceMakeEachRowOnce()
{
    // Two workstations start for the first time on a new database at the same moment: each
    // is a process of its own, up and waiting, and both are released together. A few rounds
    // here; PANTRIO_RACE_ROUNDS sets more for a long run.
    const int rounds = qEnvironmentVariableIsSet("PANTRIO_RACE_ROUNDS")
        ? qMax(1, qEnvironmentVariableIntValue("PANTRIO_RACE_ROUNDS"))
        : 3;
    // A setting that is no number reads as 0 and is raised to 1, so the loop runs at least once.
    for (int round = 0; round < rounds; ++round) {
        // The first round uses the site from init(). Later rounds need a database nobody has
        // started on, and the installation values have to point at it before the peers are made,
        // because the peers find it through them.
        if (round > 0) {
            m_site = std::make_unique<DataTestSite>();
            QVERIFY2(m_site->pointRegistryAtDatabase(), "the installation values cannot be written");
        }
        createHostTablesWithConfig();
        PeerProcess first(QStringList { QStringLiteral("--start-peer") });
        PeerProcess second(QStringList { QStringLiteral("--start-peer") });
        // Both peers must be up before either is released, or the first could finish before the
        // second begins and nothing would be raced.
        QVERIFY(first.started());
        QVERIFY(second.started());
        first.tell(QStringLiteral("go"));
        second.tell(QStringLiteral("go"));
        // What each was told: nothing at all.
        QCOMPARE(first.answer(), QStringLiteral("completed"));
        // A peer says "completed" only if creation finished and no message was shown, so this also
        // rules out a lost race that was reported to the user.
        QCOMPARE(second.answer(), QStringLiteral("completed"));
        // These are the tables a start seeds. Two rows would mean that both peers found the table
        // empty and both added the row; none, that each left it to the other.
        for (const char* table : { "Company", "Warehse", "Bank", "Currency" })
            QVERIFY2(rowCount(QLatin1String(table)) == 1,
                qPrintable(QStringLiteral("round %1, %2: %3 rows")
                               .arg(round)
                               .arg(QLatin1String(table))
                               .arg(rowCount(QLatin1String(table)))));
    }
}

void tst_DataModulePantrio::abandonedConnectionStopsSilently_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    // No location stands for an alias that is not defined at all, and the message for that case is
    // fixed.
    QTest::newRow("alias-not-defined")
        << QString()
        << "The Brovane database has not been defined. The application can not continue. "
           "Brovane will now terminate...";
    // The message is left out here because it contains the folder's full path, which is known only
    // once the site exists; the test builds it.
    QTest::newRow("folder-missing") << "missing" << QString();
}

void tst_DataModulePantrio::abandonedConnectionStopsSilently()
{
    QFETCH(QString, location);
    QFETCH(QString, message);
    if (!location.isEmpty() && !m_site->isLocal())
        QSKIP("the folder check is the file server's");
    QString folder;
    // Without a location the alias is removed. Otherwise it is pointed at a subfolder of the
    // site's folder that nobody has made.
    if (location.isEmpty()) {
        QVERIFY(m_site->clearAlias());
    } else {
        folder = m_site->folder() + QStringLiteral("/") + location;
        QVERIFY(m_site->pointAliasAt(folder));
        message = QStringLiteral("The Brovane database:\r\n") + folder
            + QStringLiteral("\r\ndoes not appear to be valid. Brovane will now terminate...");
    }

    auto dm = startModule();
    // Giving up the connection is a result of its own: nothing is created, and the reason already
    // shown is the only message.
    QVERIFY(dm->ConnectionAbandoned());
    QVERIFY(!dm->CreationCompleted());
    QCOMPARE(m_prompter->texts(), QStringList { message });
    // The error icon marks an end of the program, unlike failures during creation, which come
    // without an icon.
    QCOMPARE(m_prompter->prompts().first().icon, ui::Prompter::Icon::Error);
    QVERIFY(!dm->tblCompany->isActive());
    // The missing folder must not be made in passing, or the next start would find an empty folder
    // and take it for a database.
    if (!folder.isEmpty())
        QVERIFY(!QFileInfo::exists(folder));
}

void tst_DataModulePantrio::missingConfigEndsCreationWithMessage()
{
    // No host tables at all: the organisation row cannot be filled.
    QString expected;
    // Opens the missing table directly to get the engine's own message, which differs from engine
    // to engine and so cannot be written out here.
    try {
        db::Table config(m_site->database(), QStringLiteral("Config"));
        config.open();
    } catch (const db::EngineError& e) {
        expected = e.message();
    }
    QVERIFY(!expected.isEmpty());

    auto dm = startModule();
    // The connection itself worked, so it does not count as abandoned; it is the creation that did
    // not complete.
    QVERIFY(!dm->ConnectionAbandoned());
    QVERIFY(!dm->CreationCompleted());
    QCOMPARE(m_prompter->texts(), QStringList { expected });
    QCOMPARE(m_prompter->prompts().first().icon, ui::Prompter::Icon::None);

    db::Database& d = m_site->database();
    // Creation goes table by table and fills the organisation row as soon as Company is made.
    // These tables come up to that point, while Tax and Currency would come after it, so they show
    // where the work stopped.
    for (const db::TableDef* def :
        { &Tables::Item(), &Tables::ItemCtl(), &Tables::ItemType(), &Tables::Company() })
        QVERIFY2(def->exists(d), qPrintable(def->name()));
    QVERIFY(!Tables::Tax().exists(d));
    QVERIFY(!Tables::Currency().exists(d));
    // No half-made organisation row was stored, and none is left in edit.
    QCOMPARE(rowCount(QStringLiteral("Company")), 0);
    // A cursor left in edit would keep its half-filled row and could still post it later.
    QVERIFY(!dm->tblCompany->isEditing());
}

void tst_DataModulePantrio::lockedOrganisationRowEndsCreationWithMessage()
{
    createHostTablesWithConfig();
    // A full first start, so that the organisation row exists and can be locked.
    startModule().reset();
    db::Database& d = m_site->database();
    // Tax serves as a marker: it is made after the organisation row, so if it is still missing at
    // the end, creation stopped at that row.
    d.exec(QStringLiteral("DROP TABLE %1").arg(d.dialect().quoteIdentifier(QStringLiteral("Tax"))));

    // Another workstation has the organisation row in edit.
    db::Table other(d, QStringLiteral("Company"));
    other.open();
    // Holds the lock until the cancel() at the end of the test, and so through the whole start of
    // the module.
    other.edit();
    // What a second editor is told, in the engine's words.
    QString expected;
    {
        // Tries a second edit to learn the message and to make sure that the lock is what causes
        // it. The block closes this cursor before the module starts.
        db::Table second(d, QStringLiteral("Company"));
        second.open();
        try {
            second.edit();
        } catch (const db::EngineError& e) {
            expected = e.message();
            QCOMPARE(e.code(), int(db::RecordLocked));
        }
    }
    QVERIFY(!expected.isEmpty());

    // Not startModule(), because the waiting for a lock is shortened: two retries of 10 ms in
    // place of the session's usual values. The site's own setup runs first, so the module still
    // reaches the test database.
    auto dm = std::make_unique<TDataModulePantrio>(nullptr, [this](db::Session& session) {
        // The site may have no setup to give, and calling an empty std::function throws.
        if (const auto setup = m_site->sessionSetup())
            setup(session);
        session.lockRetryCount = 2;
        session.lockWaitMs = 10;
    });
    QVERIFY(!dm->ConnectionAbandoned());
    QVERIFY(!dm->CreationCompleted());
    QCOMPARE(m_prompter->texts(), QStringList { expected });
    QCOMPARE(m_prompter->prompts().first().icon, ui::Prompter::Icon::None);
    // The steps after the organisation row did not run.
    QVERIFY(!Tables::Tax().exists(d));
    QVERIFY(!dm->tblCompany->isEditing());
    other.cancel();
}

void tst_DataModulePantrio::longHostValuesAreCutToFit()
{
    // A host whose configuration holds longer texts than the organisation row's fields.
    db::Database& d = m_site->database();
    const db::TableDef hostConfig = host::hostTableDef(QStringLiteral("Config"));
    QList<db::FieldDef> fields = hostConfig.fields();
    // Only text fields are widened; a size means nothing for the others here. With 60 characters
    // the host can hold texts that the organisation row cannot.
    for (db::FieldDef& f : fields) {
        if (f.type == db::FieldType::String)
            f.size = 60;
    }
    db::TableDef(hostConfig.name(), fields, hostConfig.indexes()).create(d);
    // The text has 61 characters. The host's field takes 60 of them and the organisation row 40,
    // which ends it at "The Riverside and Lakeshore Community Me".
    const QString name
        = QStringLiteral("The Riverside and Lakeshore Community Meals on Wheels Society");
    {
        db::Table config(d, QStringLiteral("Config"));
        config.open();
        config.append();
        config.field("Config_ID").setAsInteger(1);
        config.field("Organizatn").setAsString(name.left(60));
        config.field("Org_City").setAsString(QStringLiteral("Springfield-on-the-Lake Township"));
        config.field("Org_State").setAsString(QStringLiteral("IL"));
        config.field("Org_ZIP").setAsString(QStringLiteral("62701"));
        config.field("Postal_Format").setAsString(QStringLiteral("USA"));
        config.post();
    }

    auto dm = startModule();
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(dm->CreationCompleted());
    QCOMPARE(dm->tblCompany->asString("CompanyName"), name.left(40));
    // The line is put together first and cut afterwards. The city has 32 characters and " IL"
    // brings it to exactly 35, so the state is kept and the ZIP is lost.
    QCOMPARE(dm->tblCompany->asString("AddressLine2"),
        QStringLiteral("Springfield-on-the-Lake Township IL 62701").left(35));
}

void tst_DataModulePantrio::failedConnectionShownOnce()
{
    // Each backend needs its own way to fail late, after the checks that would abandon the
    // connection: a folder in place of the database file, or a database name the server does not
    // know.
    if (m_site->isLocal()) {
        // The database file is a folder: the folder checks pass, the connection itself fails.
        QVERIFY(QDir(m_site->folder()).mkdir(QStringLiteral("Brovane.db")));
    } else {
        QVERIFY(m_site->pointAliasAt(QStringLiteral("pantrio_no_such_database")));
    }

    auto dm = startModule();
    // The checks before connecting were passed, so the connection is not marked as abandoned,
    // although nothing could be created.
    QVERIFY(!dm->ConnectionAbandoned());
    QVERIFY(!dm->CreationCompleted());
    // One message, not one for each table that could not be reached.
    QCOMPARE(m_prompter->prompts().size(), 1);
    // The wording comes from the engine, so it is only checked that there is some.
    QVERIFY(!m_prompter->lastText().isEmpty());
    QCOMPARE(m_prompter->prompts().first().icon, ui::Prompter::Icon::None);
}

void tst_DataModulePantrio::closingTheApplicationClosesEveryCursor()
{
    createHostTablesWithConfig();
    // As in the host: the application object owns both modules and the screens' cursors, and
    // deletes them in creation order, the main data module first.
    auto application = std::make_unique<QObject>();
    // Made with plain new because the application object is its owner: QObject deletes its
    // children in the order they were added.
    auto* dm = new TDataModulePantrio(application.get(), m_site->sessionSetup());
    QVERIFY(dm->CreationCompleted());
    // This module and the screen's cursor use the database that belongs to the data module, yet
    // are deleted after it. The data module therefore has to close their cursors when it goes.
    auto* lookups = new TdmLookUpsInv(*dm->Brovane, application.get());
    TdmLookUpsInv::openIfClosed(*lookups->tblWarehse);
    auto* screenCursor = new db::Table(*dm->Brovane, QStringLiteral("Warehse"), application.get());
    screenCursor->open();
    // Leaves a row locked and unposted, as when the user closes the program in the middle of an
    // edit.
    screenCursor->edit();
    QVERIFY(screenCursor->isEditing());

    application.reset();

    // The row the screen had in edit is free again.
    db::Table warehse(m_site->database(), QStringLiteral("Warehse"));
    warehse.open();
    // Would fail with a locked record if the screen's edit had outlived its connection.
    warehse.edit();
    warehse.field("WarehouseName").setAsString(QStringLiteral("Front office"));
    warehse.post();
    QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("Front office"));
}

void tst_DataModulePantrio::quickReportA4FollowsDefaultPaper_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("a4");
    QTest::newRow("a4") << "Office Laser" << print::PrinterService::PaperA4 << true;
    QTest::newRow("letter") << "Office Laser" << print::PrinterService::PaperLetter << false;
    QTest::newRow("legal") << "Office Laser" << print::PrinterService::PaperLegal << false;
    // A4 paper alone is not enough: with no printer the flag stays false.
    QTest::newRow("no-printer") << "" << print::PrinterService::PaperA4 << false;
}

void tst_DataModulePantrio::quickReportA4FollowsDefaultPaper()
{
    QFETCH(QString, printer);
    QFETCH(int, paper);
    QFETCH(bool, a4);
    createHostTablesWithConfig();
    // Takes the place of the Letter override from init(). It has to come before the start, since
    // the flag is read right after it.
    print::PrinterService::setOverride(printer, paper);
    auto dm = startModule();
    QVERIFY(dm->CreationCompleted());
    QCOMPARE(dm->QuickReportA4, a4);
}

namespace {

// Adds an item on the host's side. An invalid price leaves the amount null, which is not the same
// as passing 0: the update query has to treat that null as 0 itself.
void addHostItem(
    db::Database& d, int id, const QString& name, const QVariant& price, const QString& meal)
{
    db::Table items(d, QStringLiteral("Items"));
    items.open();
    items.append();
    items.field("Item_ID").setAsInteger(id);
    items.field("Meal_Item").setAsString(name);
    if (price.isValid())
        items.field("Billed_Amount").setAsCurrency(db::Currency::fromDouble(price.toDouble()));
    items.field("Meal").setAsString(meal);
    items.post();
}

// Adds an item on Pantrio's side. The number is text and links to the host by naming its Item_ID,
// as "101" does; an invalid description leaves the name null.
void addItem(
    db::Database& d, int id, const QString& no, const QVariant& description, double price, int type)
{
    db::Table item(d, QStringLiteral("Item"));
    item.open();
    item.append();
    item.field("ItemID").setAsInteger(id);
    item.field("ItemNo").setAsString(no);
    if (description.isValid())
        item.field("ItemDescription").setAsString(description.toString());
    item.field("UnitPrice").setAsCurrency(db::Currency::fromDouble(price));
    item.field("ItemTypeID").setAsInteger(type);
    item.field("Suspended").setAsBoolean(true);
    item.post();
}

// The three values that the update query may change, read together so that a test can compare them
// after the cursor has closed.
struct ItemRow {
    QString description;
    double price;
    int type;
};

// Reads through a cursor of its own, so it sees the row as stored after the last query. A missing
// row gives values that no test item has, so the comparisons fail with a readable text.
ItemRow itemRow(db::Database& d, int id)
{
    db::Table item(d, QStringLiteral("Item"));
    item.open();
    if (!item.locate(QStringLiteral("ItemID"), id))
        return { QStringLiteral("<missing>"), -1, -1 };
    return { item.asString("ItemDescription"), item.asCurrency("UnitPrice").toDouble(),
        item.asInteger("ItemTypeID") };
}

} // namespace

void tst_DataModulePantrio::itemSynchronisationQueries()
{
    createHostTablesWithConfig();
    auto dm = startModule();
    QVERIFY(dm->CreationCompleted());
    db::Database& d = m_site->database();

    // Host item 0 is a trap for the link: if the text "abc" were read as the number 0, the
    // hand-made item would be tied to this one and overwritten.
    addHostItem(d, 0, QStringLiteral("Zero"), 1.00, QStringLiteral("B"));
    addHostItem(d, 101, QStringLiteral("Chicken Soup"), 4.50, QStringLiteral("L"));
    addHostItem(d, 102, QStringLiteral("Cake"), QVariant(), QStringLiteral("X"));
    addHostItem(d, 103, QStringLiteral("Beef Stew"), 6.25, QStringLiteral("MF"));
    addHostItem(d, 104, QStringLiteral("Dinner Roll"), 0.60, QStringLiteral("O"));
    addHostItem(d, 105, QStringLiteral("Pureed Chicken"), 6.95, QStringLiteral("SF"));
    addHostItem(d, 106, QStringLiteral("Catering Platter"), 24.00, QStringLiteral("X"));
    addHostItem(d, 107, QStringLiteral("Roast"), 7.95, QStringLiteral("D"));

    addItem(d, 1, QStringLiteral("101"), QStringLiteral("Old soup name"), 4.50, 2); // name differs
    addItem(d, 2, QStringLiteral("102"), QStringLiteral("Cake"), 0.00, 3); // empty host price = 0
    addItem(d, 3, QStringLiteral("abc"), QStringLiteral("Hand made"), 9.00, 1); // links to nothing
    addItem(d, 4, QStringLiteral("103"), QStringLiteral("Beef Stew"), 5.00, 1); // price differs
    addItem(d, 5, QStringLiteral("104"), QVariant(), 0.60, 1); // no name yet
    addItem(
        d, 6, QStringLiteral("106"), QStringLiteral("Platter"), 24.00, 3); // name differs, code X

    dm->QueryUpdateItemFromItems->execSQL();
    // Five items are linked and four are written: 1 and 6 for their names, 4 for its price, 5
    // because it has no name yet. Item 2 agrees once the empty host price counts as 0.
    QCOMPARE(dm->QueryUpdateItemFromItems->rowsAffected(), 4);

    const ItemRow soup = itemRow(d, 1);
    QCOMPARE(soup.description, QStringLiteral("Chicken Soup"));
    QCOMPARE(soup.price, 4.50);
    QCOMPARE(soup.type, 2);
    const ItemRow cake = itemRow(d, 2);
    QCOMPARE(cake.description, QStringLiteral("Cake"));
    // The host's code X would make this 6. It stays 3 because a differing type alone does not
    // cause an update; the type is only written along with a name or price.
    QCOMPARE(cake.type, 3); // untouched: nothing differs
    const ItemRow handMade = itemRow(d, 3);
    QCOMPARE(handMade.description, QStringLiteral("Hand made"));
    QCOMPARE(handMade.price, 9.00);
    const ItemRow stew = itemRow(d, 4);
    QCOMPARE(stew.price, 6.25);
    // The price was what differed, but the type is set in the same update: the code MF gives 4.
    QCOMPARE(stew.type, 4);
    const ItemRow roll = itemRow(d, 5);
    QCOMPARE(roll.description, QStringLiteral("Dinner Roll"));
    // A null name has to count as different, although in SQL a plain comparison with null is not
    // true. The code O gives type 6.
    QCOMPARE(roll.type, 6);
    const ItemRow platter = itemRow(d, 6);
    QCOMPARE(platter.description, QStringLiteral("Catering Platter"));
    QCOMPARE(platter.type, 6); // an unknown code updates to 6

    // Nothing differs any more.
    dm->QueryUpdateItemFromItems->execSQL();
    // The query picks rows by their differences; one that wrote all linked rows would report 5
    // here.
    QCOMPARE(dm->QueryUpdateItemFromItems->rowsAffected(), 0);

    // Host items no item names by number, in the host's order; "abc" names none of them.
    db::Query& notItem = *dm->QueryGetItemsNotItem;
    notItem.open();
    QList<int> ids;
    for (notItem.first(); !notItem.eof(); notItem.next())
        ids << notItem.asInteger("Item_ID");
    // Items 101 to 104 and 106 are taken by number. Item 0 is in the list because "abc" does not
    // stand for it.
    QCOMPARE(ids, (QList<int> { 0, 105, 107 }));
    notItem.first();
    notItem.next();
    QCOMPARE(notItem.asString("Meal_Item"), QStringLiteral("Pureed Chicken"));
    QCOMPARE(notItem.asCurrency("Billed_Amount").toDouble(), 6.95);
    QCOMPARE(notItem.asString("Meal"), QStringLiteral("SF"));
    // Closed before the insert and opened again below, so that the second reading is a new run of
    // the query.
    notItem.close();

    db::Query& insert = *dm->QueryInsertItem;
    // The query does not hand out ids or translate meal codes: the caller supplies both, here 500
    // and type 5.
    insert.param("ItemID").setAsInteger(500);
    insert.param("ItemNo").setAsString(QStringLiteral("105"));
    insert.param("ItemDescription").setAsString(QStringLiteral("Pureed Chicken"));
    insert.param("UnitPrice").setAsCurrency(db::Currency::fromDouble(6.95));
    insert.param("ItemTypeID").setAsInteger(5);
    insert.execSQL();
    QCOMPARE(insert.rowsAffected(), 1);
    {
        db::Table item(d, QStringLiteral("Item"));
        item.open();
        QVERIFY(item.locate(QStringLiteral("ItemID"), 500));
        QCOMPARE(item.asString("ItemNo"), QStringLiteral("105"));
        QCOMPARE(item.asCurrency("UnitPrice").toDouble(), 6.95);
        QCOMPARE(item.asInteger("ItemTypeID"), 5);
        QVERIFY(!item.isNull("Suspended"));
        // No parameter was given for this field, so the query itself writes false. It must not be
        // left null, which is why both checks are made.
        QCOMPARE(item.asBoolean("Suspended"), false);
    }
    notItem.open();
    // Item 105 now has a counterpart, which leaves 0 and 107.
    QCOMPARE(notItem.recordCount(), 2);
    notItem.close();
}

void tst_DataModulePantrio::locationSynchronisationQueries()
{
    createHostTablesWithConfig();
    auto dm = startModule();
    QVERIFY(dm->CreationCompleted());
    db::Database& d = m_site->database();
    const auto q
        = [&d](const char* name) { return d.dialect().quoteIdentifier(QLatin1String(name)); };

    // Host locations 1, 2 and 12345. The first gets a counterpart before the update, the other two
    // are still to be found as new.
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
               .arg(q("Locatns"), q("Location_ID"), q("Location")),
        { 1, QStringLiteral("Main Kitchen") });
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
               .arg(q("Locatns"), q("Location_ID"), q("Location")),
        { 2, QStringLiteral("North Kitchen") });
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
               .arg(q("Locatns"), q("Location_ID"), q("Location")),
        { 12345, QStringLiteral("East Depot") });
    // Location 1 "Office" was added by hand (no Location_ID); location 2 mirrors host 1.
    d.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (2, 'Old name', 1)")
               .arg(q("Warehse"), q("WarehouseID"), q("WarehouseName"), q("Location_ID")));

    dm->QueryUpdateWarehseFromLocatns->execSQL();
    // Only place 2 is linked, by its Location_ID of 1, and takes that location's name. "Office"
    // has no Location_ID, matches no host row and keeps its own name.
    QCOMPARE(dm->QueryUpdateWarehseFromLocatns->rowsAffected(), 1);
    {
        db::Table warehse(d, QStringLiteral("Warehse"));
        warehse.open();
        QVERIFY(warehse.locate(QStringLiteral("WarehouseID"), 2));
        QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("Main Kitchen"));
        QVERIFY(warehse.locate(QStringLiteral("WarehouseID"), 1));
        QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("Office"));
    }

    db::Query& last = *dm->QueryGetLastWarehouseID;
    last.open();
    // The highest id in use, from which the next one can be numbered: 2 here, and the insert below
    // uses 3.
    QCOMPARE(last.asInteger("LastID"), 2);
    last.close();

    // The hand-made location's empty Location_ID does not hide the new host locations.
    db::Query& notIn = *dm->QuerySelectLocatnsNotInWarehse;
    // In SQL, NOT IN against a list that contains a null is never true. A query that did not leave
    // out the null of "Office" would find no new locations at all.
    notIn.open();
    QList<int> ids;
    for (notIn.first(); !notIn.eof(); notIn.next())
        ids << notIn.asInteger("Location_ID");
    QCOMPARE(ids, (QList<int> { 2, 12345 }));
    notIn.first();
    QCOMPARE(notIn.asString("Location"), QStringLiteral("North Kitchen"));
    notIn.close();

    db::Query& insert = *dm->QueryInsertLocationIntoWarehouse;
    // The id comes from the caller; the other two parameters carry the host's name and key, and
    // the key is what links the new place to its location.
    insert.param("WarehouseID").setAsInteger(3);
    insert.param("Location").setAsString(QStringLiteral("East Depot"));
    insert.param("Location_ID").setAsInteger(12345);
    insert.execSQL();
    notIn.open();
    // Location 12345 is now linked, so North Kitchen alone remains.
    QCOMPARE(notIn.recordCount(), 1);
    notIn.close();
    {
        db::Table warehse(d, QStringLiteral("Warehse"));
        warehse.open();
        QVERIFY(warehse.locate(QStringLiteral("WarehouseID"), 3));
        QCOMPARE(warehse.asInteger("Location_ID"), 12345);
        QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("East Depot"));
    }

    // No locations at all: the last identifier is empty.
    d.exec(QStringLiteral("DELETE FROM %1").arg(q("Warehse")));
    last.open();
    // With no rows the result is null, not 0. Code that numbers the next place from it has to
    // decide for itself where to start.
    QVERIFY(last.isNull("LastID"));
    last.close();
}

namespace {

/** A workstation starting Pantrio: up and "ready", it makes the data module on "go" and says
 *  "completed", or every message it was shown, one after another on one line. */
int runStartPeer()
{
    // Set up before the module, so that messages from its constructor are recorded instead of
    // waiting for somebody to answer them.
    ui::ScriptedPrompter prompter;
    // The flush matters: output to a pipe is buffered, and the parent would otherwise wait for a
    // line that never leaves this process.
    std::cout << "ready" << std::endl;
    std::string line;
    // Skips all other lines until "go". The wait also ends when the input is closed, so a peer
    // whose parent has died does not hang.
    while (std::getline(std::cin, line) && line != "go") { }
    // The peer has no DataTestSite, so it takes the backend and port from the environment. The
    // database itself it finds like any workstation, through the installation values the parent
    // has written.
    const bool remote = qEnvironmentVariable("PANTRIO_TEST_BACKEND") == QLatin1String("postgres");
    const int port = qEnvironmentVariableIntValue("PANTRIO_TEST_PG_PORT");
    TDataModulePantrio module(nullptr, [remote, port](db::Session& session) {
        if (remote)
            session.remotePort = port;
    });
    const QStringList texts = prompter.texts();
    // Silence is part of success: a finished creation that showed a message is answered with the
    // message. simplified() turns line breaks into spaces, because the answer has to stay on one
    // line.
    if (module.CreationCompleted() && texts.isEmpty())
        std::cout << "completed" << std::endl;
    else
        std::cout << texts.join(QStringLiteral(" | ")).simplified().toStdString()
                  << (module.CreationCompleted() ? "" : " (not completed)") << std::endl;
    // Keeps the module and its connection open until told to quit, so the other peer works beside
    // a running workstation and not one that has already left.
    while (std::getline(std::cin, line) && line != "quit") { }
    return 0;
}

} // namespace

// Written out in place of Qt's test macro because the same program also serves as the peer of the
// race test.
int main(int argc, char** argv)
{
    // Decided before the test object is made, so a peer never runs the tests and cannot start
    // peers of its own.
    if (argc >= 2 && qstrcmp(argv[1], "--start-peer") == 0) {
        QCoreApplication app(argc, argv);
        return runStartPeer();
    }
    QCoreApplication app(argc, argv);
    tst_DataModulePantrio test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DataModulePantrio.moc"
