/*
 * Checks the host's table definitions on their own, then creates the tables in a TestDatabase and
 * reads them back through db::Table. Each test that needs a database builds its own, so none
 * depends on rows left by another or on the order of the tests. Seeding goes through
 * createSampleData or createHostTables. Both are called twice on one database to show that
 * existing rows and counters survive, and createHostTables is also run over a table with an older
 * layout.
 */
#include "host/HostSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <QTest>

namespace {

// Opens the table anew on each call, so counts taken before and after a second seeding come from
// separate reads and not from one cursor that stayed open.
int rowCount(db::Database& database, const QString& table)
{
    db::Table t(database, table);
    t.open();
    return t.recordCount();
}

} // namespace

/** The host's tables and its sample data, on every backend. */
class tst_HostSchema : public QObject {
    Q_OBJECT
private slots:
    void definitionsCoverTheHostTables()
    {
        QStringList names;
        for (const db::TableDef& def : host::hostTableDefs())
            names << def.name();
        // QCOMPARE on the lists also checks order and length, so a table added, dropped or moved
        // in hostTableDefs() fails here. ItemCtl is not in the list, although
        // controlRowIsSeededOnce opens it after createHostTables.
        QCOMPARE(names,
            (QStringList { "Config", "Items", "Locatns", "Customer", "CusType", "Logo", "ARInv",
                "APInv", "APCheq", "ARPmt", "History" }));
        // The fields and orders Pantrio relies on.
        const auto hasFields = [](const char* table, const QStringList& fields) {
            // An unknown table name gives a definition with an empty name and not an error, so a
            // misspelt table shows up as its first field not being found.
            const db::TableDef def = host::hostTableDef(QLatin1String(table));
            for (const QString& f : fields) {
                // Stops at the first missing field. The failed QVERIFY shows the table and its
                // whole field list, but not which field was missing.
                if (!def.findField(f))
                    return false;
            }
            return true;
        };
        // The lower-case name is deliberate input: the table is listed as "Config", so this also
        // holds the lookup to ignoring case.
        QVERIFY(hasFields("config",
            { "Organizatn", "Org_Addr", "Org_City", "Org_State", "Org_ZIP", "Org_Phone",
                "Postal_Format" }));
        QVERIFY(hasFields("Items", { "Item_ID", "Meal_Item", "Billed_Amount", "Meal" }));
        QVERIFY(hasFields("Locatns", { "Location_ID", "Location" }));
        QVERIFY(hasFields("Customer",
            { "CustomerID", "CustomerNo", "CustomerName", "AddressLine1", "AddressLine2", "City",
                "StateProv", "ZipCode", "Country", "Suspended", "DiscPC", "DiscDays", "NetDays",
                "COD", "Tax1ID", "Tax2ID", "Tax1ExemptionNo", "Tax2ExemptionNo", "CustomerTypeID",
                "SalesmanID", "CurrencyID", "ShipToName", "ShipToAddressLine1",
                "ShipToAddressLine2", "ShipToCity", "ShipToStateProv", "ShipToZipCode",
                "ShipToCountry", "Phone", "EMail" }));
        QVERIFY(hasFields("CusType", { "CustomerTypeID", "TypeName" }));
        QVERIFY(hasFields("Logo", { "Logo" }));
        QVERIFY(hasFields("ARInv", { "Tax1ID", "Tax2ID" }));
        QVERIFY(hasFields("APInv", { "VendorID" }));
        QVERIFY(hasFields("APCheq", { "BankID" }));
        QVERIFY(hasFields("ARPmt", { "BankID" }));
        QVERIFY(hasFields("History", { "Tran_Date", "Event_Date", "Event", "User" }));
        QVERIFY(host::hostTableDef(QStringLiteral("Customer"))
                    .findIndex(QStringLiteral("CustomerName1")));
        QVERIFY(
            host::hostTableDef(QStringLiteral("CusType")).findIndex(QStringLiteral("TypeName1")));
        // "Item" differs from the host's "Items" by one letter, so the lookup has to match whole
        // names and not beginnings.
        QVERIFY(host::hostTableDef(QStringLiteral("Item"))
                    .name()
                    .isEmpty()); // Pantrio's, not the host's
        // The organisation's city, state and code fit Pantrio's 35-character address line.
        const db::TableDef config = host::hostTableDef(QStringLiteral("Config"));
        // The three sizes may come to 33 at most, because 2 is added before the comparison with
        // 35. For example, sizes of 20, 3 and 10 give 35 and pass, while one character more fails.
        // The results of findField are dereferenced unchecked, which relies on the hasFields check
        // of Config above having already ended the test if one of these fields were missing.
        QVERIFY(config.findField(QStringLiteral("Org_City"))->size
                + config.findField(QStringLiteral("Org_State"))->size
                + config.findField(QStringLiteral("Org_ZIP"))->size + 2
            <= 35);
    }

    void sampleDataOnEmptyDatabase()
    {
        TestDatabase tdb;
        PANTRIO_REQUIRE_DB(tdb);
        // This single call has to create the tables as well as fill them, since nothing else has
        // run on the new database.
        host::createSampleData(tdb.db());
        for (const db::TableDef& def : host::hostTableDefs()) {
            QVERIFY2(def.exists(tdb.db()), qPrintable(def.name()));
            // A table that was just created must match its own definition. If compare() reported a
            // difference that needs a restructure here, a fresh database would already count as
            // out of date.
            QVERIFY2(
                !db::TableDef::needsRestructure(def.compare(tdb.db())), qPrintable(def.name()));
        }
        db::Table config(tdb.db(), QStringLiteral("Config"));
        config.open();
        QCOMPARE(config.recordCount(), 1);
        // Read without moving the cursor: after open() it stands on the first row, and the count
        // above shows that this is the only one.
        QCOMPARE(config.asString(QStringLiteral("Postal_Format")), QStringLiteral("USA"));
        QVERIFY(!config.asString(QStringLiteral("Organizatn")).isEmpty());

        db::Table items(tdb.db(), QStringLiteral("Items"));
        items.open();
        // A lower bound, so that sample items can be added without touching the test. The checks
        // below hold the content that matters.
        QVERIFY(items.recordCount() >= 24);
        QSet<QString> codes;
        bool withoutPrice = false;
        // One pass gathers both facts: the set folds repeated codes into one, and withoutPrice
        // stays true once a row with a null Billed_Amount has been met.
        for (items.first(); !items.eof(); items.next()) {
            codes << items.asString(QStringLiteral("Meal"));
            withoutPrice = withoutPrice || items.isNull(QStringLiteral("Billed_Amount"));
        }
        // The code is passed as the failure message too, so a failed run tells which one the
        // sample lacks.
        for (const char* code : { "B", "L", "D", "MF", "SF", "O" })
            QVERIFY2(codes.contains(QLatin1String(code)), code);
        QCOMPARE(codes.size(), 7); // the six known codes and one the program does not know
        QVERIFY(withoutPrice);

        db::Table locations(tdb.db(), QStringLiteral("Locatns"));
        locations.open();
        QVERIFY(locations.recordCount() >= 3);
        // The row count would not notice if the location with this particular number were gone, so
        // it is looked up by its key.
        QVERIFY(locations.locate(QStringLiteral("Location_ID"), 12345));
        QVERIFY(rowCount(tdb.db(), QStringLiteral("Customer")) >= 3);
        QVERIFY(rowCount(tdb.db(), QStringLiteral("CusType")) >= 2);
        QCOMPARE(rowCount(tdb.db(), QStringLiteral("Logo")), 1);
        // Seeding must not write audit rows of its own; History starts empty.
        QCOMPARE(rowCount(tdb.db(), QStringLiteral("History")), 0);
    }

    void sampleDataTwiceAddsNothing()
    {
        TestDatabase tdb;
        PANTRIO_REQUIRE_DB(tdb);
        host::createSampleData(tdb.db());
        // The first run's own counts serve as the baseline, so the test holds however many rows
        // the sample has.
        const int items = rowCount(tdb.db(), QStringLiteral("Items"));
        const int customers = rowCount(tdb.db(), QStringLiteral("Customer"));
        host::createSampleData(tdb.db());
        QCOMPARE(rowCount(tdb.db(), QStringLiteral("Items")), items);
        QCOMPARE(rowCount(tdb.db(), QStringLiteral("Customer")), customers);
        QCOMPARE(rowCount(tdb.db(), QStringLiteral("Config")), 1);
    }

    void controlRowIsSeededOnce()
    {
        TestDatabase tdb;
        PANTRIO_REQUIRE_DB(tdb);
        host::createHostTables(tdb.db());
        // Puts the row count in front of the five counters, all as text, so that one comparison
        // catches both a second control row and a changed counter. The table is opened on each
        // call to read what is stored at that moment.
        const auto counters = [&tdb] {
            db::Table control(tdb.db(), QStringLiteral("ItemCtl"));
            control.open();
            QStringList values { QString::number(control.recordCount()) };
            for (const char* f : { "NextItemNo", "NextItemID", "NextInvAdjustmentID",
                     "NextInvReceiptID", "NextInvReceiptNo" })
                values << QString::number(control.asInteger(QLatin1String(f)));
            return values;
        };
        // One row; then the item number starts at 1001, the three IDs at 1 and the receipt number
        // at 1001.
        QCOMPARE(counters(), (QStringList { "1", "1001", "1", "1", "1", "1001" }));
        {
            // The block ends the Table's life before createHostTables runs again on the same
            // database.
            db::Table control(tdb.db(), QStringLiteral("ItemCtl"));
            control.open();
            control.edit();
            // 77 differs from the seeded 1, so a second seeding that reset the row would show. The
            // assignment has to stand between edit() and post() to reach the table.
            control.field(QStringLiteral("NextItemID")).setAsInteger(77);
            control.post();
        }
        host::createHostTables(tdb.db()); // the host opening the database again
        QCOMPARE(counters(), (QStringList { "1", "1001", "77", "1", "1", "1001" }));
    }

    void historyTakesAuditRows()
    {
        TestDatabase tdb;
        PANTRIO_REQUIRE_DB(tdb);
        host::createHostTables(tdb.db());
        db::Table history(tdb.db(), QStringLiteral("History"));
        history.open();
        // Two rows, because HistoryID is not set here: a key that did not advance from one row to
        // the next could still pass with a single row.
        for (int i = 0; i < 2; ++i) {
            history.append();
            history.field(QStringLiteral("Tran_Date"))
                .setAsString(QStringLiteral("2026-12-18 09:30:00"));
            history.field(QStringLiteral("Event_Date")).setAsDate(QDate(2026, 12, 1));
            history.field(QStringLiteral("Event"))
                .setAsString(QStringLiteral("Unposted usages with date of 12/1/2026 deleted."));
            history.field(QStringLiteral("User")).setAsString(QStringLiteral("tester"));
            history.post();
        }
        // Rereads the table before counting, so the checks look at stored rows and at the
        // HistoryID given to them.
        history.refresh();
        QCOMPARE(history.recordCount(), 2);
        history.last();
        QVERIFY(history.asInteger(QStringLiteral("HistoryID")) > 0);
        QCOMPARE(history.asString(QStringLiteral("User")), QStringLiteral("tester"));
    }

    void olderHostTableIsBroughtUpToDateKeepingRows()
    {
        TestDatabase tdb;
        PANTRIO_REQUIRE_DB(tdb);
        using db::FieldType;
        // An older Locatns without its name index and with a shorter name.
        tdb.create(db::TableDef(QStringLiteral("Locatns"),
            { { QStringLiteral("Location_ID"), FieldType::Integer, 0 },
                { QStringLiteral("Location"), FieldType::String, 30 } },
            { { QStringLiteral("<Primary>"), { QStringLiteral("Location_ID") },
                db::IndexOption::Primary | db::IndexOption::Unique } }));
        {
            // The row goes in while the table still has its old layout, and the Table is gone
            // before the upgrade below changes that layout.
            db::Table t(tdb.db(), QStringLiteral("Locatns"));
            t.open();
            t.append();
            t.field(QStringLiteral("Location_ID")).setAsInteger(7);
            t.field(QStringLiteral("Location")).setAsString(QStringLiteral("Old Kitchen"));
            t.post();
        }
        host::createHostTables(tdb.db());
        const db::TableDef def = host::hostTableDef(QStringLiteral("Locatns"));
        // Shows that the existing table was really altered. The row check below would also pass if
        // createHostTables had left the old table alone.
        QVERIFY(!db::TableDef::needsRestructure(def.compare(tdb.db())));
        db::Table t(tdb.db(), QStringLiteral("Locatns"));
        t.open();
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.asString(QStringLiteral("Location")), QStringLiteral("Old Kitchen"));
    }
};

// No widgets are used here, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(tst_HostSchema)
#include "tst_HostSchema.moc"
