/*
 * Fills the master tables of the inventory database with the rows of sample::kitchen. Each row
 * goes through storeNew(), which appends, fills, checks and posts it, while the changes to the
 * organisation row go through editCompany(). The identifiers returned by one step feed the next:
 * vendors need the currency's, taxes an account's, ingredients those of the types and accounts,
 * and barcodes those of the ingredients. Returned lists keep the order of the kitchen arrays, so
 * callers index them by position. setVendorBalances() sums receipts, so these must be stored
 * before it runs.
 */
#include "tools/sample/SampleMasters.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/CompanyRules.h"
#include "pantrio/masters/ItemRules.h"
#include "pantrio/masters/ItemTypeRules.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/masters/VendorRules.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tools/sample/SampleDocuments.h"
#include "tools/sample/SampleKitchen.h"

#include <QCoreApplication>
#include <cstdint>

namespace sample {

using namespace kitchen;

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("SampleMasters", text); }

    // Decodes UTF-8, whatever the parameter's name suggests, so the literals passed in must be
    // UTF-8 too.
    QString text(const char* latin) { return QString::fromUtf8(latin); }

    /** Appends a row through the cursor: `fill` sets its fields, `check` refuses what its
     *  screen would refuse. */
    template <class Fill, class Check> void storeNew(db::Table& table, Fill fill, Check check)
    {
        // Stands outside the try because there is no pending row to cancel until the append has
        // succeeded.
        table.append();
        try {
            fill(table);
            // Runs after the fill and before the post, so a refused row never reaches the table.
            // The check reports a refusal by throwing; a return value would be ignored.
            check(table);
            table.post();
        } catch (...) {
            // Drops the half-filled row so that the cursor is not left in the middle of an insert,
            // then passes the same exception on to the caller.
            table.cancel();
            throw;
        }
    }

    void setText(db::Dataset& row, const char* field, const char* value)
    {
        row.field(QLatin1String(field)).setAsString(text(value));
    }

    /** Changes the organisation row as the organisation screen stores it, then has the data
     *  module read it again, so that every screen sees the new values. */
    template <class Change> void editCompany(TDataModulePantrio& dm, Change change)
    {
        // The edit uses a table of its own, so the position and state of the data module's
        // tblCompany are not disturbed while it is pending.
        db::Table company(*dm.Brovane, QStringLiteral("Company"));
        company.open();
        company.first();
        company.edit();
        try {
            change(company);
            pantrio::CompanyRules::checkCompanyRow(company);
            company.post();
        } catch (...) {
            company.cancel();
            throw;
        }
        // The row was posted through the local table, so tblCompany still holds the old values.
        // The flush comes first so that the refresh reads what was just written.
        company.flushBuffers();
        dm.tblCompany->refresh();
    }

} // namespace

void setCurrentPeriod(TDataModulePantrio& dm, const pantrio::FiscalPeriod& period)
{
    // The fiscal year and the year of the default period both come from period.year, so the two
    // agree after this call.
    editCompany(dm, [&](db::Dataset& company) {
        company.field(QStringLiteral("FiscalYear")).setAsInteger(period.year);
        company.field(QStringLiteral("DefaultPeriodYYYY")).setAsInteger(period.year);
        company.field(QStringLiteral("DefaultPeriodPP")).setAsInteger(period.period);
    });
}

QList<int> makeItemTypes(db::Database& db)
{
    db::Table types(db, QStringLiteral("ItemType"));
    types.open();
    QList<int> ids;
    auto make = [&](const TypeRow& row) {
        storeNew(
            types,
            [&](db::Dataset& t) {
                // The rules prepare the new row first; the kitchen's values are set afterwards so
                // that they win over any defaults.
                pantrio::ItemTypeRules::startNewItemType(t);
                setText(t, "TypeName", row.name);
                t.field(QStringLiteral("Inventory")).setAsBoolean(row.stocked);
                t.field(QStringLiteral("CostingMethod")).setAsInteger(row.costingMethod);
            },
            [&](db::Dataset& t) { pantrio::ItemTypeRules::checkItemTypeRow(db, t); });
        // Read after the post, while the cursor still stands on the new row.
        return types.asInteger(QStringLiteral("ItemTypeID"));
    };
    // Meal types must be numbered 1, 2, 3 and so on in array order. If the first row came back as
    // 2, the comparison with 1 would fail and the function would throw. The comparison follows the
    // post, so the row with the wrong number is already stored by then.
    int expected = 1;
    for (const TypeRow& row : MealTypes) {
        if (make(row) != expected++)
            throw SampleError(
                tr("The meal item type %1 did not take its number.").arg(text(row.name)));
    }
    for (const TypeRow& row : IngredientTypes)
        ids << make(row);
    return ids;
}

int makeCanadianDollar(db::Database& db)
{
    db::Table currencies(db, QStringLiteral("Currency"));
    currencies.open();
    storeNew(
        currencies,
        [](db::Dataset& c) {
            setText(c, "CurrencyName", CanadianDollar);
            c.field(QStringLiteral("ExchangeRate")).setAsFloat(CanadianRate);
        },
        [&](db::Dataset& c) { pantrio::CurrencyRules::checkCurrencyRow(db, c); });
    return currencies.asInteger(QStringLiteral("CurrencyID"));
}

QList<int> makeVendors(db::Database& db, TdmLookUpsInv& lookups, int canadianDollar)
{
    // The vendor check looks currencies up in this shared table, whereas makeCanadianDollar()
    // stored its row through another one. Without the refresh the check could miss the new
    // currency.
    TdmLookUpsInv::openIfClosed(*lookups.tblCurrency);
    lookups.tblCurrency->refresh();
    db::Table vendors(db, QStringLiteral("Vendor"));
    vendors.open();
    db::Table contacts(db, QStringLiteral("VContact"));
    contacts.open();
    QList<int> ids;
    for (const VendorRow& v : Vendors) {
        storeNew(
            vendors,
            [&](db::Dataset& row) {
                pantrio::VendorRules::startNewVendor(db, row);
                setText(row, "VendorName", v.name);
                setText(row, "AddressLine1", v.address);
                setText(row, "City", v.city);
                setText(row, "StateProv", v.stateProv);
                setText(row, "ZipCode", v.zipCode);
                setText(row, "Country", v.country);
                setText(row, "Phone", v.phone);
                setText(row, "EMail", v.email);
                db::Field& web = row.field(QStringLiteral("WebPage"));
                web.setValue(pantrio::VendorRules::webPageToStore(text(v.webPage), web.size()));
                // The vendor row carries the first contact's full name, so each vendor in the
                // kitchen data needs at least one contact; front() on an empty list is undefined.
                const ContactRow& first = v.contacts.front();
                row.field(QStringLiteral("Contact"))
                    .setAsString(pantrio::VendorRules::fullName(
                        text(first.firstName), text(first.lastName)));
                row.field(QStringLiteral("NetDays")).setAsInteger(v.netDays);
                // For other vendors the currency stays as startNewVendor() left it.
                if (v.canadian)
                    row.field(QStringLiteral("CurrencyID")).setAsInteger(canadianDollar);
            },
            [&](db::Dataset& row) {
                pantrio::VendorRules::checkVendorRow(db, row, *lookups.tblCurrency);
            });
        // Contacts refer to their vendor by this number, so the vendor must be posted before its
        // contacts are stored.
        const int vendorID = vendors.asInteger(QStringLiteral("VendorID"));
        ids << vendorID;
        for (const ContactRow& c : v.contacts) {
            storeNew(
                contacts,
                [&](db::Dataset& row) {
                    row.field(QStringLiteral("VendorID")).setAsInteger(vendorID);
                    setText(row, "FirstName", c.firstName);
                    setText(row, "LastName", c.lastName);
                    setText(row, "JobTitle", c.jobTitle);
                    setText(row, "BusinessPhone", c.phone);
                    setText(row, "EMail", c.email);
                },
                [](db::Dataset& row) { pantrio::VendorRules::checkContactRow(row); });
        }
    }
    return ids;
}

QList<int> makeIngredients(
    db::Database& db, TdmLookUpsInv& lookups, const QList<int>& types, const QList<int>& accounts)
{
    // Makes the types stored by makeItemTypes() visible to checkItemRow(), which is handed this
    // lookup table.
    lookups.tblItemType->refresh();
    db::Table items(db, QStringLiteral("Item"));
    items.open();
    QList<int> ids;
    for (const Ingredient& i : Ingredients) {
        storeNew(
            items,
            [&](db::Dataset& row) {
                pantrio::ItemRules::startNewItem(db, row);
                setText(row, "ItemDescription", i.description);
                // The ingredient's type is used as an index, so `types` must have the order of
                // kitchen::IngredientTypes.
                row.field(QStringLiteral("ItemTypeID")).setAsInteger(types[i.type]);
                const bool packaging = i.type == Packaging;
                // Cleaning items are given no inventory account here, only the cleaning cost
                // account below. Packaging takes the packaging pair of accounts, and every other
                // type the food pair.
                if (i.type != Cleaning)
                    row.field(QStringLiteral("InventoryGLAccountID"))
                        .setAsInteger(accounts[packaging ? PackagingInventory : FoodInventory]);
                row.field(QStringLiteral("COGSGLAccountID"))
                    .setAsInteger(accounts[i.type == Cleaning ? CleaningCost
                            : packaging                       ? PackagingCost
                                                              : FoodCost]);
                // A cost of zero means none is given, and the field is left untouched.
                if (i.standardCost > 0)
                    row.field(QStringLiteral("StandardCost"))
                        .setAsCurrency(db::Currency::fromDouble(i.standardCost));
            },
            [&](db::Dataset& row) {
                pantrio::ItemRules::checkItemRow(db, row, *lookups.tblItemType);
            });
        ids << items.asInteger(QStringLiteral("ItemID"));
    }
    return ids;
}

QList<int> makeAccounts(TDataModulePantrio& dm)
{
    db::Database& db = *dm.Brovane;
    db::Table accounts(db, QStringLiteral("GLAccnt"));
    accounts.open();
    QList<int> ids;
    for (const auto& a : Accounts) {
        // Worked out anew for each account, after the previous one is posted: if the largest
        // number is 7, the first account gets 8 and the next 9.
        const int id = pantrio::NextLargestPlusOne(
            db, QStringLiteral("GLAccnt"), QStringLiteral("GLAccountID"));
        storeNew(
            accounts,
            [&](db::Dataset& row) {
                row.field(QStringLiteral("GLAccountID")).setAsInteger(id);
                setText(row, "GLAccount", a.number);
                setText(row, "AccountName", a.name);
                row.field(QStringLiteral("Suspended")).setAsBoolean(false);
            },
            [](db::Dataset&) {});
        ids << id;
    }
    // Runs after the loop because it needs the finished list. The enumerators index it, so they
    // must match the order of kitchen::Accounts.
    editCompany(dm, [&](db::Dataset& company) {
        company.field(QStringLiteral("DfltSalesGLAccountID")).setAsInteger(ids[MealRevenue]);
        company.field(QStringLiteral("DfltCOGSGLAccountID")).setAsInteger(ids[FoodCost]);
        company.field(QStringLiteral("DfltInventoryGLAccountID")).setAsInteger(ids[FoodInventory]);
    });
    return ids;
}

void makeTaxes(db::Database& db, int taxAccount)
{
    db::Table taxes(db, QStringLiteral("Tax"));
    taxes.open();
    for (const auto& t : Taxes) {
        storeNew(
            taxes,
            [&](db::Dataset& row) {
                setText(row, "TaxName", t.name);
                setText(row, "TaxCode", t.code);
                setText(row, "TaxDescription", t.description);
                row.field(QStringLiteral("Rate")).setAsFloat(t.rate);
                row.field(QStringLiteral("TaxGLAccountID")).setAsInteger(taxAccount);
            },
            [&](db::Dataset& row) { pantrio::TaxRules::checkTaxRow(db, row); });
    }
}

void setVendorBalances(db::Database& db, const QList<int>& vendors, const QDate& since)
{
    const auto col = [&](const char* name) { return quoted(db, QLatin1String(name)); };
    db::Table balances(db, QStringLiteral("VBalance"));
    balances.open();
    for (int vendorID : vendors) {
        db::Query q(db);
        // Receipt lines are joined to their receipt headers, since the vendor and date stand on
        // the header. A receipt dated exactly `since` counts.
        q.setSql(QStringLiteral("SELECT D.%1, D.%2 FROM %3 D INNER JOIN %4 R ON R.%5 = D.%5 "
                                "WHERE R.%6 = :Vendor AND R.%7 >= :Since")
                     .arg(col("QtyReceived"), col("UnitCost"), col("IRecDet"), col("IReceipt"),
                         col("ReceiptID"), col("VendorID"), col("ReceiptDate")));
        q.param(QStringLiteral("Vendor")).setAsInteger(vendorID);
        q.param(QStringLiteral("Since")).setAsDate(since);
        q.open();
        // Each line is rounded to whole cents before it is added, so the total is the sum of the
        // rounded line amounts. A quantity of 3 at 1.234 gives 370.2, which adds 370 cents.
        std::int64_t cents = 0;
        for (q.first(); !q.eof(); q.next())
            cents += std::int64_t(
                pantrio::RoundIt((long double)q.asFloat(QStringLiteral("QtyReceived"))
                    * q.asCurrency(QStringLiteral("UnitCost")).toDouble() * 100));
        // A vendor without receipts in the range still gets a row, with a balance of zero.
        // Currency units are hundredths of a cent, hence the factor: 370 cents become 37000 units,
        // or 3.70.
        storeNew(
            balances,
            [&](db::Dataset& row) {
                row.field(QStringLiteral("VendorID")).setAsInteger(vendorID);
                row.field(QStringLiteral("Balance"))
                    .setAsCurrency(db::Currency::fromUnits(cents * 100));
            },
            [](db::Dataset&) {});
    }
}

int countRows(db::Database& db, const QString& table, const QString& where)
{
    db::Query q(db);
    // `where` goes into the statement as it stands, so it must bring its own WHERE keyword and
    // quote its own names.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 %3")
                 .arg(quoted(db, QStringLiteral("Rows")), quoted(db, table), where));
    q.open();
    return q.asInteger(QStringLiteral("Rows"));
}

int idOf(db::Database& db, const QString& table, const QString& keyField, const QString& field,
    const QString& value)
{
    db::Query q(db);
    // The value is bound as a parameter, so quotes in it need no escaping. With several matches
    // the row taken is whichever the database returns first, as no order is asked for.
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Value")
                 .arg(quoted(db, keyField), quoted(db, table), quoted(db, field)));
    q.param(QStringLiteral("Value")).setAsString(value);
    q.open();
    return q.isEmpty() ? 0 : q.asInteger(keyField);
}

QString quoted(db::Database& db, const QString& name) { return db.dialect().quoteIdentifier(name); }

QStringList makeBarcodes(db::Database& db, const QList<int>& ingredients)
{
    using namespace kitchen;
    pantrio::Barcodes barcodes(db);
    QStringList units;
    for (int i = 0; i < int(std::size(Ingredients)); ++i) {
        if (Ingredients[i].type == Cleaning) {
            // The empty entry keeps the list in step with Ingredients, so that units[i] belongs to
            // ingredient i.
            units << QString();
            continue;
        }
        // Seven prefix digits and a five-digit reference make the 12 digits that the check digit
        // completes. For i = 0 the data is 061414100100, the check digit 2 and the code
        // 0614141001002. Skipped ingredients still use up their place, so a code depends only on
        // its ingredient's position.
        const QString data = QStringLiteral("0614141%1").arg(100 + i, 5, 10, QLatin1Char('0'));
        const QString unit = data + QString::number(pantrio::Barcodes::gtinCheckDigit(data));
        barcodes.add(ingredients.at(i), unit, 1, {});
        units << unit;
        if (Ingredients[i].type == Dairy) {
            // The leading 1 changes the weighted sum, so the case needs a check digit of its own.
            // A dairy item at index 0 would have the data 1061414100100 and the check digit 9, not
            // the unit's 2.
            const QString caseData = QStringLiteral("1") + data;
            barcodes.add(ingredients.at(i),
                caseData + QString::number(pantrio::Barcodes::gtinCheckDigit(caseData)), 6, {});
        }
    }
    return units;
}

} // namespace sample
