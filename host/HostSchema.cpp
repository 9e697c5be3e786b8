/*
 * Builds the definitions of the host's tables in code, brings a database into line with them and
 * fills empty tables with sample rows. Small field and index helpers feed one function per table,
 * and hostTableDefs() gathers the results into the list that both lookup and creation walk.
 * createSampleData() starts with createHostTables(), which ends in seedItemCtl(), so the tables
 * exist before a sample row is written. Rows go in through appendRow() by field name, so a renamed
 * field must be renamed in the sample rows too.
 */
#include "host/HostSchema.h"

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <optional>

namespace host {

namespace {

    using db::FieldDef;
    using db::FieldType;
    using db::IndexDef;
    using db::IndexOption;
    using db::TableDef;

    // Only string fields carry a size; the helpers for the other types pass 0.
    FieldDef integer(const QString& name) { return { name, FieldType::Integer, 0 }; }
    FieldDef smallInt(const QString& name) { return { name, FieldType::SmallInt, 0 }; }
    FieldDef autoInc(const QString& name) { return { name, FieldType::AutoInc, 0 }; }
    FieldDef string(const QString& name, int size) { return { name, FieldType::String, size }; }
    FieldDef money(const QString& name) { return { name, FieldType::Currency, 0 }; }
    FieldDef real(const QString& name) { return { name, FieldType::Float, 0 }; }
    FieldDef date(const QString& name) { return { name, FieldType::Date, 0 }; }
    FieldDef boolean(const QString& name) { return { name, FieldType::Boolean, 0 }; }
    FieldDef memo(const QString& name) { return { name, FieldType::Memo, 0 }; }

    // The primary index goes by the fixed name "<Primary>". The list allows a key of several
    // fields, though each table here passes one.
    IndexDef primary(const QStringList& fields)
    {
        return { QStringLiteral("<Primary>"), fields, IndexOption::Primary | IndexOption::Unique };
    }
    // The index is named after its field in upper case: plain("Tax1ID") gives TAX1ID. A second
    // plain index on the same field of a table would therefore get the same name.
    IndexDef plain(const QString& field)
    {
        return { field.toUpper(), { field }, IndexOption::None };
    }
    // The caller names this index, as with MEAL_ITEM1 over Meal_Item. It is not flagged unique, so
    // two rows may hold the same text.
    IndexDef noCase(const QString& name, const QString& field)
    {
        return { name, { field }, IndexOption::CaseInsensitive };
    }

    // The widths 16, 7 and 10 of city, state and ZIP add up to 33, which leaves two of the 35
    // characters for what separates them. Widening one of the three breaks that fit.
    TableDef configDef()
    {
        // Org_City, Org_State and Org_ZIP together fit Pantrio's 35-character address line.
        return { QStringLiteral("Config"),
            { integer("Config_ID"), string("Organizatn", 40), string("Org_Addr", 35),
                string("Org_City", 16), string("Org_State", 7), string("Org_ZIP", 10),
                string("Org_Phone", 20), string("Postal_Format", 3) },
            { primary({ "Config_ID" }) } };
    }

    // Meal holds a code of one or two letters, such as "B" or "MF", hence its width of 2.
    TableDef itemsDef()
    {
        return { QStringLiteral("Items"),
            { integer("Item_ID"), string("Meal_Item", 40), money("Billed_Amount"),
                string("Meal", 2) },
            { primary({ "Item_ID" }), noCase("MEAL_ITEM1", "Meal_Item"), plain("Meal") } };
    }

    // Location_ID is a plain integer that the writer of a row supplies; the definition does not
    // make the engine count it.
    TableDef locatnsDef()
    {
        return { QStringLiteral("Locatns"), { integer("Location_ID"), string("Location", 50) },
            { primary({ "Location_ID" }), noCase("LOCATION1", "Location") } };
    }

    // CUSTOMERNO is spelled out because none of the index helpers makes a unique index that is not
    // the primary one: two customers may not share a number. The tax, type, salesman and currency
    // fields are indexed integers only; no link to another table is declared here, so code that
    // writes a customer has to supply numbers that exist.
    TableDef customerDef()
    {
        return { QStringLiteral("Customer"),
            { integer("CustomerID"), string("CustomerNo", 10), string("CustomerName", 40),
                string("AddressLine1", 35), string("AddressLine2", 35), string("City", 35),
                string("StateProv", 20), string("ZipCode", 10), string("Country", 20),
                boolean("Suspended"), real("DiscPC"), smallInt("DiscDays"), smallInt("NetDays"),
                boolean("COD"), integer("Tax1ID"), integer("Tax2ID"), string("Tax1ExemptionNo", 20),
                string("Tax2ExemptionNo", 20), integer("CustomerTypeID"), integer("SalesmanID"),
                integer("CurrencyID"), string("ShipToName", 40), string("ShipToAddressLine1", 35),
                string("ShipToAddressLine2", 35), string("ShipToCity", 35),
                string("ShipToStateProv", 20), string("ShipToZipCode", 10),
                string("ShipToCountry", 20), string("Phone", 20), string("EMail", 40),
                memo("Notes") },
            { primary({ "CustomerID" }), noCase("CUSTOMERNAME1", "CustomerName"),
                { "CUSTOMERNO", { "CustomerNo" }, IndexOption::Unique }, plain("CurrencyID"),
                plain("Tax1ID"), plain("Tax2ID"), plain("CustomerTypeID"), plain("SalesmanID") } };
    }

    // Customer.CustomerTypeID holds the keys of this table, which is why sampleCustomers() fills
    // the two together.
    TableDef cusTypeDef()
    {
        return { QStringLiteral("CusType"), { integer("CustomerTypeID"), string("TypeName", 30) },
            { primary({ "CustomerTypeID" }), noCase("TYPENAME1", "TypeName") } };
    }

    // The picture is kept as text in a memo, which takes no size, since the length of the encoded
    // image changes with the picture.
    TableDef logoDef()
    {
        return { QStringLiteral("Logo"), { integer("LogoID"), memo("Logo") },
            { primary({ "LogoID" }) } };
    }

    // InvoiceNo has a plain index, unlike CustomerNo in Customer, so the definition accepts two
    // invoices with the same number. InvoiceID alone identifies a row.
    TableDef arInvDef()
    {
        return { QStringLiteral("ARInv"),
            { integer("InvoiceID"), string("InvoiceNo", 10), integer("CustomerID"),
                date("InvoiceDate"), date("DueDate"), integer("Tax1ID"), integer("Tax2ID"),
                money("Tax1Amount"), money("Tax2Amount"), money("InvoiceAmount"),
                integer("CurrencyID"), boolean("Posted") },
            { primary({ "InvoiceID" }), plain("InvoiceNo"), plain("CustomerID"), plain("Tax1ID"),
                plain("Tax2ID") } };
    }

    // InvoiceNo is 20 wide here against 10 in ARInv, and it has no index of its own; the indexes
    // serve the key and the vendor.
    TableDef apInvDef()
    {
        return { QStringLiteral("APInv"),
            { integer("APInvoiceID"), integer("VendorID"), string("InvoiceNo", 20),
                date("InvoiceDate"), date("DueDate"), string("Description", 40),
                money("InvoiceAmount"), integer("CurrencyID"), boolean("Posted") },
            { primary({ "APInvoiceID" }), plain("VendorID") } };
    }

    TableDef apCheqDef()
    {
        return { QStringLiteral("APCheq"),
            { integer("APChequeID"), integer("VendorID"), integer("BankID"), string("ChequeNo", 10),
                date("ChequeDate"), money("Amount"), boolean("Posted") },
            { primary({ "APChequeID" }), plain("VendorID"), plain("BankID") } };
    }

    TableDef arPmtDef()
    {
        return { QStringLiteral("ARPmt"),
            { integer("ARPaymentID"), integer("CustomerID"), integer("BankID"),
                string("Reference", 20), date("PaymentDate"), money("Amount"), boolean("Posted") },
            { primary({ "ARPaymentID" }), plain("CustomerID"), plain("BankID") } };
    }

    // The one table here whose key is declared AutoInc; the others take plain integers from the
    // writer. The second index is on Event_Date, a true date field, and not on the text in
    // Tran_Date.
    TableDef historyDef()
    {
        return { QStringLiteral("History"),
            { autoInc("HistoryID"), string("Tran_Date", 30), date("Event_Date"),
                string("Event", 120), string("User", 30) },
            { primary({ "HistoryID" }), plain("Event_Date") } };
    }

    /** Appends one row through a table cursor; values by field name, nulls left empty. */
    void appendRow(db::Table& table, const QList<std::pair<QString, QVariant>>& values)
    {
        // The row is started before its fields are set and posted after the last of them, so the
        // values go in as one row.
        table.append();
        for (const auto& [name, value] : values) {
            // An invalid QVariant stands for null: its field is not touched, so a missing price is
            // not turned into 0.
            if (value.isValid())
                table.field(name).setValue(value);
        }
        table.post();
    }

    // Uses a cursor of its own and closes it, so a sample function can then open the same table
    // afresh. The table has to exist already.
    bool isEmpty(db::Database& db, const QString& tableName)
    {
        db::Table table(db, tableName);
        table.open();
        const bool empty = table.isEmpty();
        table.close();
        return empty;
    }

    // Going through Currency first settles the amount at a value that type can hold; the double is
    // only the form in which it enters the QVariant.
    QVariant price(double amount) { return db::Currency::fromDouble(amount).toDouble(); }

    // The texts have to fit the widths in configDef(): "Springfield" takes 11 of 16 characters,
    // and "USA" fills all 3 of Postal_Format.
    void sampleConfig(db::Database& db)
    {
        db::Table t(db, QStringLiteral("Config"));
        t.open();
        appendRow(t,
            { { "Config_ID", 1 }, { "Organizatn", QStringLiteral("Riverside Community Meals") },
                { "Org_Addr", QStringLiteral("125 Main Street") },
                { "Org_City", QStringLiteral("Springfield") },
                { "Org_State", QStringLiteral("IL") }, { "Org_ZIP", QStringLiteral("62701") },
                { "Org_Phone", QStringLiteral("(217) 555-0142") },
                { "Postal_Format", QStringLiteral("USA") } });
    }

    void sampleItems(db::Database& db)
    {
        struct Meal {
            const char* name;
            const char* code;
            // Empty means that no price is billed, which is not the same as a price of 0.
            std::optional<double> price;
        };
        static const Meal meals[] = {
            { "Oatmeal with Raisins", "B", 3.25 }, { "Scrambled Eggs and Toast", "B", 3.75 },
            { "Pancakes with Syrup", "B", 3.50 }, { "Bran Muffin and Fruit", "B", 2.95 },
            { "Cream of Wheat", "B", 2.75 }, { "Breakfast Burrito", "B", 4.10 },
            { "Chicken Noodle Soup", "L", 4.50 }, { "Turkey Sandwich", "L", 5.25 },
            { "Garden Salad", "L", 4.25 }, { "Tuna Melt", "L", 5.10 },
            { "Vegetable Chili", "L", 4.80 }, { "Egg Salad on Rye", "L", 4.60 },
            { "Roast Beef Dinner", "D", 7.95 }, { "Baked Chicken with Rice", "D", 7.25 },
            { "Salmon with Green Beans", "D", 8.50 },
            { "Meat Loaf and Mashed Potatoes", "D", 7.40 }, { "Vegetable Lasagna", "D", 7.10 },
            { "Pork Chop with Apple Sauce", "D", 7.80 }, { "Frozen Beef Stew", "MF", 6.25 },
            { "Frozen Chicken Pot Pie", "MF", 6.10 }, { "Frozen Macaroni and Cheese", "MF", 5.50 },
            { "Frozen Shepherd's Pie", "MF", 6.40 }, { "Frozen Turkey Dinner", "MF", 6.75 },
            { "Soft Diet Pureed Chicken", "SF", 6.95 }, { "Soft Diet Minced Beef", "SF", 6.95 },
            { "Soft Diet Vegetable Mash", "SF", 5.95 }, { "Soft Diet Custard", "SF", 3.20 },
            { "Fruit Cup", "O", 1.50 }, { "Milk, 250 ml", "O", 0.95 }, { "Dinner Roll", "O", 0.60 },
            { "Chocolate Pudding", "O", 1.25 },
            { "Holiday Hamper, Pledge", "O", std::nullopt }, // donated: no price billed
            { "Catering Platter", "X", 24.00 }, // a code this program does not know
        };
        db::Table t(db, QStringLiteral("Items"));
        t.open();
        // Keys follow the order of the array: the first meal gets 101 and the last of the 33 gets
        // 133. A meal inserted in the middle shifts the keys of those after it.
        int id = 101;
        for (const Meal& m : meals) {
            appendRow(t,
                { { "Item_ID", id++ }, { "Meal_Item", QString::fromUtf8(m.name) },
                    { "Billed_Amount", m.price ? price(*m.price) : QVariant() },
                    { "Meal", QString::fromLatin1(m.code) } });
        }
    }

    void sampleLocations(db::Database& db)
    {
        db::Table t(db, QStringLiteral("Locatns"));
        t.open();
        appendRow(t, { { "Location_ID", 1 }, { "Location", QStringLiteral("Main Kitchen") } });
        appendRow(
            t, { { "Location_ID", 2 }, { "Location", QStringLiteral("North Satellite Kitchen") } });
        appendRow(t, { { "Location_ID", 3 }, { "Location", QStringLiteral("Downtown Pantry") } });
        appendRow(t, { { "Location_ID", 4 }, { "Location", QStringLiteral("Freezer Warehouse") } });
        // The keys are not consecutive: there are five rows, but the highest key is 12345, so a
        // next key cannot be had by counting rows.
        appendRow(
            t, { { "Location_ID", 12345 }, { "Location", QStringLiteral("East Side Depot") } });
    }

    void sampleCustomers(db::Database& db)
    {
        {
            // The types come first because the customers below refer to them. The block ends this
            // cursor before the one on Customer is made.
            db::Table t(db, QStringLiteral("CusType"));
            t.open();
            appendRow(t, { { "CustomerTypeID", 1 }, { "TypeName", QStringLiteral("Client") } });
            appendRow(t, { { "CustomerTypeID", 2 }, { "TypeName", QStringLiteral("Funder") } });
            appendRow(t, { { "CustomerTypeID", 3 }, { "TypeName", QStringLiteral("Agency") } });
        }
        struct Customer {
            int id;
            const char* no;
            const char* name;
            const char* address;
            const char* city;
            const char* phone;
            // One of the CustomerTypeID values written above: 1 Client, 2 Funder, 3 Agency.
            int type;
        };
        // The first letter of each number goes with the type: C with 1, F with 2, A with 3. The
        // numbers must differ, as CUSTOMERNO is a unique index.
        static const Customer customers[] = {
            { 1, "C1001", "Margaret Ellis", "14 Oak Avenue", "Springfield", "(217) 555-0110", 1 },
            { 2, "C1002", "Harold Brennan", "220 Elm Street", "Springfield", "(217) 555-0123", 1 },
            { 3, "C1003", "Rosa Delgado", "8 Willow Court", "Chatham", "(217) 555-0187", 1 },
            { 4, "F2001", "Sangamon County Aging Services", "200 S 9th Street", "Springfield",
                "(217) 555-0300", 2 },
            { 5, "A3001", "Lakeside Home Care", "41 Lake Shore Drive", "Springfield",
                "(217) 555-0456", 3 },
        };
        db::Table t(db, QStringLiteral("Customer"));
        t.open();
        for (const Customer& c : customers) {
            // State, country, terms and currency are the same for each customer. Fields not named
            // here, such as ZipCode or Tax1ID, are left unset.
            appendRow(t,
                { { "CustomerID", c.id }, { "CustomerNo", QString::fromLatin1(c.no) },
                    { "CustomerName", QString::fromUtf8(c.name) },
                    { "AddressLine1", QString::fromUtf8(c.address) },
                    { "City", QString::fromUtf8(c.city) }, { "StateProv", QStringLiteral("IL") },
                    { "Country", QStringLiteral("USA") }, { "Suspended", false }, { "NetDays", 30 },
                    { "COD", false }, { "CustomerTypeID", c.type }, { "CurrencyID", 1 },
                    { "Phone", QString::fromLatin1(c.phone) } });
        }
    }

    /** A small drawn logo (shapes only: no fonts, so it also runs without a GUI application). */
    void sampleLogo(db::Database& db)
    {
        QImage image(160, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The painter has a block of its own so that it is destroyed, and its work on the
            // image finished, before the image is encoded below.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x2e, 0x7d, 0x32));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(6, 6, 48, 48));
            p.setBrush(QColor(0xf9, 0xa8, 0x25));
            p.drawRect(QRectF(64, 18, 88, 8));
            p.drawRect(QRectF(64, 34, 64, 8));
        }
        QByteArray png;
        // The buffer writes into png itself, so the array holds the whole picture once save()
        // returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        db::Table t(db, QStringLiteral("Logo"));
        t.open();
        // Base64 is plain ASCII, so fromLatin1() loses nothing. A reader has to decode the text
        // before loading it as a PNG.
        appendRow(t, { { "LogoID", 1 }, { "Logo", QString::fromLatin1(png.toBase64()) } });
    }

} // namespace

// A new table needs its own function and an entry in this list; creation, restructuring and lookup
// by name then all follow. The definitions are built anew on each call.
QList<db::TableDef> hostTableDefs()
{
    return { configDef(), itemsDef(), locatnsDef(), customerDef(), cusTypeDef(), logoDef(),
        arInvDef(), apInvDef(), apCheqDef(), arPmtDef(), historyDef() };
}

db::TableDef hostTableDef(const QString& tableName)
{
    // The loop walks a temporary list that lives until the loop ends, and the match is returned by
    // value. "arinv" finds ARInv; "ItemCtl" finds nothing, as that table is not in the list.
    for (const db::TableDef& def : hostTableDefs()) {
        if (def.name().compare(tableName, Qt::CaseInsensitive) == 0)
            return def;
    }
    return {};
}

void createHostTables(db::Database& db)
{
    db.connect();
    for (const db::TableDef& def : hostTableDefs()) {
        // A missing table is made whole. An existing one is compared first and rebuilt only when
        // the differences call for it, so a repeated run leaves matching tables as they are.
        if (!def.exists(db))
            def.create(db);
        else if (db::TableDef::needsRestructure(def.compare(db)))
            def.restructure(db);
    }
    // Called apart from the loop because ItemCtl is not among the host's definitions.
    seedItemCtl(db);
}

void seedItemCtl(db::Database& db)
{
    // The host ships the inventory's control row; the table is the inventory module's, made
    // here as that module defines it when the module has not run on this database yet.
    const TableDef def(QStringLiteral("ItemCtl"),
        { integer("NextItemNo"), integer("NextItemID"), integer("NextInvAdjustmentID"),
            integer("NextInvReceiptID"), integer("NextInvReceiptNo") },
        {});
    // Connects by itself, since this function can also be called without createHostTables().
    db.connect();
    // A table that exists is taken as it is: unlike the host's own tables, it is neither compared
    // nor restructured.
    if (!def.exists(db))
        def.create(db);
    db::Table control(db, def.name());
    // Exclusive use is asked for before the open. It matters for the check and the insert below:
    // two programs that both found the table empty would leave two control rows.
    control.setExclusive(true);
    control.open();
    db::Transaction transaction(db);
    // The cursor was opened before the transaction began, so it is read again; otherwise the check
    // could miss a row added in between.
    control.refresh();
    // An existing row keeps its counters. Setting them back would hand out numbers that are
    // already in use.
    if (control.isEmpty()) {
        appendRow(control,
            { { "NextItemNo", FirstItemNo }, { "NextItemID", 1 }, { "NextInvAdjustmentID", 1 },
                { "NextInvReceiptID", 1 }, { "NextInvReceiptNo", FirstReceiptNo } });
    }
    transaction.commit();
    control.close();
}

void createSampleData(db::Database& db)
{
    // Done before the transaction below starts, because seedItemCtl() runs one of its own.
    createHostTables(db);
    // One transaction spans all the sample tables, and an error thrown on the way skips the
    // commit.
    db::Transaction transaction(db);
    if (isEmpty(db, QStringLiteral("Config")))
        sampleConfig(db);
    if (isEmpty(db, QStringLiteral("Items")))
        sampleItems(db);
    if (isEmpty(db, QStringLiteral("Locatns")))
        sampleLocations(db);
    // Both tables must be empty because sampleCustomers() fills both with fixed keys. If type 1
    // were already there, adding it again would clash with the primary index of CusType.
    if (isEmpty(db, QStringLiteral("Customer")) && isEmpty(db, QStringLiteral("CusType")))
        sampleCustomers(db);
    if (isEmpty(db, QStringLiteral("Logo")))
        sampleLogo(db);
    transaction.commit();
}

} // namespace host
