#include "tools/sample/LivingSample.h"

#include "host/HostSchema.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/TablesInv.h"
#include "pantrio/main/HostSyncInv.h"
#include "pantrio/masters/CompanyRulesInv.h"
#include "pantrio/masters/ItemRulesInv.h"
#include "pantrio/masters/ItemTypeRulesInv.h"
#include "pantrio/masters/ReferenceRulesInv.h"
#include "pantrio/masters/VendorRulesInv.h"
#include "pantrio/shell/ConnectionInv.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "tools/sample/SampleDocuments.h"
#include "tools/sample/SamplePrompter.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

namespace sample {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("LivingSample", text); }

    // ---------------------------------------------------------------- what the kitchen holds

    /** The meal item types the host's meal codes give (B, L, D, MF, SF, other), in their
     *  order. Meals are cooked and delivered the same day, so only the frozen meals, which a
     *  supplier delivers and the freezer keeps, are stock. */
    struct TypeRow {
        const char* name;
        bool stocked;
        int costingMethod;
    };
    constexpr int WeightedAverage = pantrio::CostingMethod::WeightedAverage;
    constexpr int Standard = pantrio::CostingMethod::Standard;
    const TypeRow MealTypes[] = {
        { "Breakfast", false, WeightedAverage },
        { "Lunch", false, WeightedAverage },
        { "Dinner", false, WeightedAverage },
        { "Frozen Meals", true, WeightedAverage },
        { "Soft Diet Meals", false, WeightedAverage },
        { "Sides and Extras", false, WeightedAverage },
    };

    /** The kitchen's own item types, numbered after the meal types. */
    enum IngredientType { Produce, Dairy, Meat, DryGoods, Packaging, Cleaning };
    const TypeRow IngredientTypes[] = {
        { "Produce", true, WeightedAverage }, { "Dairy and Eggs", true, WeightedAverage },
        { "Meat, Fish and Poultry", true, WeightedAverage }, { "Dry Goods", true, Standard },
        { "Packaging", true, Standard },
        { "Cleaning Supplies", false, WeightedAverage }, // bought as needed, never counted
    };

    struct Ingredient {
        const char* description;
        IngredientType type;
        double price; // the vendor's price per unit in the first month
        double standardCost; // the standard-cost types only
        int mainWeekly; // used in a week at the Main Kitchen
        int northWeekly; // and at the North Satellite Kitchen
    };
    const Ingredient Ingredients[] = {
        { "Potatoes, Russet, 50 lb Bag", Produce, 21.50, 0, 3, 1 },
        { "Carrots, 25 lb Bag", Produce, 17.25, 0, 2, 1 },
        { "Onions, Yellow, 50 lb Bag", Produce, 24.80, 0, 2, 0 },
        { "Apples, Gala, 40 lb Case", Produce, 38.90, 0, 2, 1 },
        { "Bananas, 40 lb Case", Produce, 26.40, 0, 2, 1 },
        { "Milk, 2%, 4 x 1 Gallon Case", Dairy, 14.60, 0, 6, 2 },
        { "Eggs, Large, 15 Dozen Case", Dairy, 31.20, 0, 3, 1 },
        { "Cheddar Cheese, 5 lb Block", Dairy, 16.75, 0, 4, 1 },
        { "Butter, Unsalted, 36 lb Case", Dairy, 118.00, 0, 1, 0 },
        { "Chicken Breast, 40 lb Case", Meat, 96.40, 0, 2, 0 },
        { "Ground Beef, 10 lb Chub", Meat, 42.30, 0, 4, 0 },
        { "Salmon Fillets, 10 lb Case", Meat, 89.50, 0, 1, 0 },
        { "Turkey Breast, Roasted, 8 lb", Meat, 37.80, 0, 2, 0 },
        { "Rolled Oats, 25 lb Bag", DryGoods, 18.35, 18.50, 1, 0 },
        { "Rice, Long Grain, 50 lb Bag", DryGoods, 31.60, 32.00, 1, 0 },
        { "Flour, All Purpose, 50 lb Bag", DryGoods, 21.90, 21.75, 1, 0 },
        { "Elbow Macaroni, 20 lb Case", DryGoods, 19.05, 19.20, 1, 0 },
        { "Crushed Tomatoes, 6 x #10 Cans", DryGoods, 27.10, 27.60, 2, 0 },
        { "Meal Trays, 3 Compartment, 250", Packaging, 41.40, 42.00, 2, 0 },
        { "Soup Containers, 16 oz, 500", Packaging, 57.20, 58.00, 1, 0 },
        { "Dish Detergent, 5 gal Pail", Cleaning, 0, 0, 0, 0 },
        { "Sanitizer Tablets, 100 count", Cleaning, 0, 0, 0, 0 },
    };

    /** The host's frozen meals, bought in Canadian dollars and served from the North Satellite
     *  Kitchen. */
    struct FrozenMeal {
        const char* description; // the host's Meal_Item
        double price; // per meal, in Canadian dollars
        int weekly;
    };
    const FrozenMeal FrozenMeals[] = {
        { "Frozen Beef Stew", 5.40, 18 },
        { "Frozen Chicken Pot Pie", 5.15, 15 },
        { "Frozen Macaroni and Cheese", 4.60, 20 },
        { "Frozen Shepherd's Pie", 5.60, 12 },
        { "Frozen Turkey Dinner", 6.10, 14 },
    };

    struct ContactRow {
        const char* firstName;
        const char* lastName;
        const char* jobTitle;
        const char* phone;
        const char* email;
    };
    struct VendorRow {
        const char* name;
        const char* address;
        const char* city;
        const char* stateProv;
        const char* zipCode;
        const char* country;
        const char* phone;
        const char* email;
        const char* webPage;
        int netDays;
        bool canadian;
        QList<ContactRow> contacts;
    };
    enum Vendor { Prairie, Heartland, Laurentian };
    const VendorRow Vendors[] = {
        { "Prairie Farms Produce", "4100 Sangamon Avenue", "Springfield", "IL", "62702", "USA",
            "(217) 555-0190", "orders@prairiefarmsproduce.com", "www.prairiefarmsproduce.com", 15,
            false,
            { { "Dale", "Hendricks", "Sales Representative", "(217) 555-0191",
                  "dale.hendricks@prairiefarmsproduce.com" },
                { "Ana", "Ruiz", "Accounts Receivable", "(217) 555-0192",
                    "ana.ruiz@prairiefarmsproduce.com" } } },
        { "Heartland Foodservice Supply", "2250 N Dirksen Parkway", "Springfield", "IL", "62702",
            "USA", "(217) 555-0240", "service@heartlandfs.com", "www.heartlandfs.com", 30, false,
            { { "Marcus", "Bell", "Account Manager", "(217) 555-0241", "mbell@heartlandfs.com" },
                { "Jenny", "Olson", "Customer Service", "(217) 555-0245",
                    "jolson@heartlandfs.com" } } },
        { "Laurentian Frozen Foods", "1800 Rue Notre-Dame Ouest", "Montreal", "QC", "H3J 1M5",
            "Canada", "(514) 555-0175", "export@laurentianfrozen.ca", "www.laurentianfrozen.ca", 30,
            true,
            { { "Sophie", "Tremblay", "Export Sales", "(514) 555-0176",
                "stremblay@laurentianfrozen.ca" } } },
    };
    /** The few accounts of the organisation's ledger that the inventory points at (the host's
     *  payables and receivables keep the ledger itself). */
    enum Account {
        FoodInventory,
        PackagingInventory,
        SalesTaxPayable,
        MealRevenue,
        FoodCost,
        PackagingCost,
        CleaningCost
    };
    const struct {
        const char* number;
        const char* name;
    } Accounts[] = {
        { "1300", "Food Inventory" },
        { "1310", "Packaging Inventory" },
        { "2200", "Sales Tax Payable" },
        { "4000", "Meal Program Revenue" },
        { "5100", "Food Cost" },
        { "5200", "Packaging and Supplies" },
        { "5300", "Cleaning and Sanitation" },
    };

    /** The taxes the organisation bills its catering with. */
    const struct {
        const char* name;
        const char* code;
        const char* description;
        double rate;
    } Taxes[] = {
        { "Illinois Sales Tax", "S", "State sales tax", 6.25 },
        { "Springfield City Tax", "C", "City sales tax", 2.25 },
    };

    constexpr const char* CanadianDollar = "Canadian $";
    constexpr double CanadianRate = 0.7350; // US $ per Canadian $

    constexpr const char* MainKitchen = "Main Kitchen";
    constexpr const char* NorthKitchen = "North Satellite Kitchen";

    // ---------------------------------------------------------------- small steps

    QString text(const char* latin) { return QString::fromUtf8(latin); }

    QString n(db::Database& db, const QString& name) { return db.dialect().quoteIdentifier(name); }

    int countRows(db::Database& db, const QString& table, const QString& where = QString())
    {
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 %3")
                     .arg(n(db, QStringLiteral("Rows")), n(db, table), where));
        q.open();
        return q.asInteger(QStringLiteral("Rows"));
    }

    /** Stops the build when a box told of a failure since the last step. */
    void requireNoFailure(SamplePrompter& prompter, const QString& step)
    {
        if (!prompter.unexpected().isEmpty())
            throw SampleError(QStringLiteral("%1: %2").arg(
                step, prompter.unexpected().join(QStringLiteral(" / "))));
        prompter.clear();
    }

    /** Appends a row through the cursor: `fill` sets its fields, `check` refuses what its
     *  screen would refuse. */
    template <class Fill, class Check> void storeNew(db::Table& table, Fill fill, Check check)
    {
        table.append();
        try {
            fill(table);
            check(table);
            table.post();
        } catch (...) {
            table.cancel();
            throw;
        }
    }

    void setText(db::Dataset& row, const char* field, const char* value)
    {
        row.field(QLatin1String(field)).setAsString(text(value));
    }

    /** The identifier of the row of `table` whose `field` is `value`; 0 when none. */
    int idOf(db::Database& db, const QString& table, const QString& keyField, const QString& field,
        const QString& value)
    {
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Value")
                     .arg(n(db, keyField), n(db, table), n(db, field)));
        q.param(QStringLiteral("Value")).setAsString(value);
        q.open();
        return q.isEmpty() ? 0 : q.asInteger(keyField);
    }

    // ---------------------------------------------------------------- the organisation

    /** The organisation moves its current fiscal year and default period with the months, as
     *  the organisation screen stores them. */
    void setCurrentPeriod(TDataModulePantrio& dm, const pantrio::FiscalPeriod& period)
    {
        db::Table company(*dm.Brovane, QStringLiteral("Company"));
        company.open();
        company.first();
        company.edit();
        try {
            company.field(QStringLiteral("FiscalYear")).setAsInteger(period.year);
            company.field(QStringLiteral("DefaultPeriodYYYY")).setAsInteger(period.year);
            company.field(QStringLiteral("DefaultPeriodPP")).setAsInteger(period.period);
            pantrio::CompanyRules::checkCompanyRow(company);
            company.post();
        } catch (...) {
            company.cancel();
            throw;
        }
        company.flushBuffers();
        dm.tblCompany->refresh();
    }

    /** The accounts new items and the inventory's postings to the ledger default to. */
    void setDefaultAccounts(TDataModulePantrio& dm, const QList<int>& accounts)
    {
        db::Table company(*dm.Brovane, QStringLiteral("Company"));
        company.open();
        company.first();
        company.edit();
        company.field(QStringLiteral("DfltSalesGLAccountID")).setAsInteger(accounts[MealRevenue]);
        company.field(QStringLiteral("DfltCOGSGLAccountID")).setAsInteger(accounts[FoodCost]);
        company.field(QStringLiteral("DfltInventoryGLAccountID"))
            .setAsInteger(accounts[FoodInventory]);
        company.post();
        company.flushBuffers();
        dm.tblCompany->refresh();
    }

    // ---------------------------------------------------------------- master data

    /** The item types: the meal types 1 to 6 first, then the kitchen's own; returns the
     *  identifiers of the kitchen's types in their order. */
    QList<int> makeItemTypes(db::Database& db)
    {
        db::Table types(db, QStringLiteral("ItemType"));
        types.open();
        QList<int> ids;
        auto make = [&](const TypeRow& row) {
            storeNew(
                types,
                [&](db::Dataset& t) {
                    pantrio::ItemTypeRules::startNewItemType(t);
                    setText(t, "TypeName", row.name);
                    t.field(QStringLiteral("Inventory")).setAsBoolean(row.stocked);
                    t.field(QStringLiteral("CostingMethod")).setAsInteger(row.costingMethod);
                },
                [&](db::Dataset& t) { pantrio::ItemTypeRules::checkItemTypeRow(db, t); });
            return types.asInteger(QStringLiteral("ItemTypeID"));
        };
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

    /** The vendors with their contacts, as the vendor and contact screens store them; returns
     *  their identifiers in their order. */
    QList<int> makeVendors(db::Database& db, TdmLookUpsInv& lookups, int canadianDollar)
    {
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
                    const ContactRow& first = v.contacts.front();
                    row.field(QStringLiteral("Contact"))
                        .setAsString(pantrio::VendorRules::fullName(
                            text(first.firstName), text(first.lastName)));
                    row.field(QStringLiteral("NetDays")).setAsInteger(v.netDays);
                    if (v.canadian)
                        row.field(QStringLiteral("CurrencyID")).setAsInteger(canadianDollar);
                },
                [&](db::Dataset& row) {
                    pantrio::VendorRules::checkVendorRow(db, row, *lookups.tblCurrency);
                });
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

    /** The kitchen's own items, numbered as the item screen numbers new items; returns their
     *  identifiers in the order of Ingredients. */
    QList<int> makeIngredients(db::Database& db, TdmLookUpsInv& lookups, const QList<int>& types,
        const QList<int>& accounts)
    {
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
                    row.field(QStringLiteral("ItemTypeID")).setAsInteger(types[i.type]);
                    const bool packaging = i.type == Packaging;
                    if (i.type != Cleaning)
                        row.field(QStringLiteral("InventoryGLAccountID"))
                            .setAsInteger(accounts[packaging ? PackagingInventory : FoodInventory]);
                    row.field(QStringLiteral("COGSGLAccountID"))
                        .setAsInteger(accounts[i.type == Cleaning ? CleaningCost
                                : packaging                       ? PackagingCost
                                                                  : FoodCost]);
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

    /** The accounts, numbered as the ledger numbers them (the largest plus one); returns their
     *  identifiers in the order of Accounts. */
    QList<int> makeAccounts(db::Database& db)
    {
        db::Table accounts(db, QStringLiteral("GLAccnt"));
        accounts.open();
        QList<int> ids;
        for (const auto& a : Accounts) {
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

    /** What the organisation owes each vendor: the deliveries since the first of last month,
     *  not yet paid (the host's payables keep the balance in the vendor's currency). */
    void setVendorBalances(db::Database& db, const QList<int>& vendors, const QDate& since)
    {
        const auto col = [&](const char* name) { return n(db, QLatin1String(name)); };
        db::Table balances(db, QStringLiteral("VBalance"));
        balances.open();
        for (int vendorID : vendors) {
            db::Query q(db);
            q.setSql(QStringLiteral("SELECT D.%1, D.%2 FROM %3 D INNER JOIN %4 R ON R.%5 = D.%5 "
                                    "WHERE R.%6 = :Vendor AND R.%7 >= :Since")
                         .arg(col("QtyReceived"), col("UnitCost"), col("IRecDet"), col("IReceipt"),
                             col("ReceiptID"), col("VendorID"), col("ReceiptDate")));
            q.param(QStringLiteral("Vendor")).setAsInteger(vendorID);
            q.param(QStringLiteral("Since")).setAsDate(since);
            q.open();
            std::int64_t cents = 0;
            for (q.first(); !q.eof(); q.next())
                cents += std::int64_t(
                    pantrio::RoundIt((long double)q.asFloat(QStringLiteral("QtyReceived"))
                        * q.asCurrency(QStringLiteral("UnitCost")).toDouble() * 100));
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

    // ---------------------------------------------------------------- three months

    struct Kitchen {
        int main = 0;
        int north = 0;
        QList<int> vendors;
        QList<int> ingredients; // by Ingredients' order
        QList<int> frozenMeals; // by FrozenMeals' order
        int nextPurchaseOrder = 4101;
    };

    /** Deliveries are rarely the same twice: a little more now and then. */
    int received(int base, int seed)
    {
        static const int more[] = { 0, 1, 0, 0, 1, 0, 0, 1 };
        return base > 0 ? base + more[seed % 8] : 0;
    }
    /** Nor is what a week uses: as often a little less as a little more. */
    int used(int base, int seed)
    {
        static const int change[] = { 0, 0, -1, 1, 0, -1, 1, 0 };
        return base > 0 ? std::max(0, base + change[seed % 8]) : 0;
    }
    /** Prices rise a little each month and move a little between deliveries. */
    db::Currency priceOf(double base, int month, int seed)
    {
        static const int wiggle[] = { 0, 1, -1 };
        const double factor = 1 + 0.012 * month + 0.005 * wiggle[seed % 3];
        return db::Currency::fromUnits(std::int64_t(pantrio::RoundIt(base * factor * 100)) * 100);
    }

    bool fromPrairie(const Ingredient& i) { return i.type == Produce || i.type == Dairy; }
    bool fromHeartland(const Ingredient& i)
    {
        return i.type == Meat || i.type == DryGoods || i.type == Packaging;
    }

    /** One month of the kitchen, `month` 0 to 2 (the oldest first): deliveries, usage and an
     *  adjustment entered day by day and posted at the end of each week, as the kitchen's
     *  office does it. */
    void liveMonth(SampleDocuments& docs, Kitchen& k, const QDate& first, int month)
    {
        const int days = first.daysInMonth();
        auto day = [&](int d) { return first.addDays(std::min(d, days) - 1); };
        const bool firstMonth = month == 0;
        using Lines = QList<DocumentLine>;

        auto prairieTo = [&](int location, int d, bool main) {
            Lines lines;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const Ingredient& g = Ingredients[i];
                const int weekly = main ? g.mainWeekly : 2 * g.northWeekly;
                if (!fromPrairie(g) || weekly == 0)
                    continue;
                int qty = received(weekly, month * 31 + d + 3 * i);
                if (firstMonth && d <= 3)
                    qty += weekly + 2; // the first delivery also fills the shelves
                lines.append({ k.ingredients[i], double(qty), priceOf(g.price, month, d + i) });
            }
            docs.enterReceipt(k.vendors[Prairie], location, day(d), QString(), lines);
        };
        auto heartland = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const Ingredient& g = Ingredients[i];
                if (!fromHeartland(g))
                    continue;
                int qty = received(2 * g.mainWeekly, month * 31 + d + 3 * i);
                if (firstMonth && d <= 4 && g.type == Meat)
                    qty += g.mainWeekly + 2;
                lines.append({ k.ingredients[i], double(qty), priceOf(g.price, month, d + i) });
            }
            docs.enterReceipt(k.vendors[Heartland], k.main, day(d),
                QStringLiteral("PO-%1").arg(k.nextPurchaseOrder++), lines);
        };
        auto laurentian = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(FrozenMeals)); ++i) {
                const FrozenMeal& m = FrozenMeals[i];
                int qty = received(4 * m.weekly, month * 31 + d + 3 * i);
                if (firstMonth)
                    qty += m.weekly;
                lines.append({ k.frozenMeals[i], double(qty), priceOf(m.price, month, d + i) });
            }
            docs.enterReceipt(k.vendors[Laurentian], k.north, day(d),
                QStringLiteral("PO-%1").arg(k.nextPurchaseOrder++), lines);
        };
        auto mainUsage = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const Ingredient& g = Ingredients[i];
                const int qty = g.type == Cleaning ? (d == 15 ? 1 : 0)
                                                   : used(g.mainWeekly, month * 31 + d + 5 * i);
                if (qty > 0)
                    lines.append({ k.ingredients[i], double(qty), {} });
            }
            docs.enterUsage(k.main, day(d),
                tr("Main Kitchen, week to %1").arg(day(d).toString(QStringLiteral("d MMM yyyy"))),
                lines);
        };
        auto northUsage = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(FrozenMeals)); ++i)
                lines.append({ k.frozenMeals[i],
                    double(used(2 * FrozenMeals[i].weekly, month * 31 + d + 5 * i)), {} });
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const int qty = used(2 * Ingredients[i].northWeekly, month * 31 + d + 5 * i);
                if (qty > 0)
                    lines.append({ k.ingredients[i], double(qty), {} });
            }
            docs.enterUsage(k.north, day(d),
                tr("North Satellite Kitchen, two weeks to %1")
                    .arg(day(d).toString(QStringLiteral("d MMM yyyy"))),
                lines);
        };

        // Week 1
        if (firstMonth) {
            Lines moved;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const Ingredient& g = Ingredients[i];
                if (g.type == DryGoods || g.type == Packaging)
                    moved.append({ k.ingredients[i], double(2 * g.mainWeekly + 2), {} });
            }
            docs.enterAdjustment(
                k.main, day(1), tr("Opening stock moved from the Downtown Pantry"), moved);
        }
        prairieTo(k.main, 2, true);
        prairieTo(k.north, 3, false);
        heartland(4);
        laurentian(5);
        docs.postAll();
        // Week 2
        mainUsage(8);
        prairieTo(k.main, 9, true);
        northUsage(14);
        docs.postAll();
        // Week 3
        mainUsage(15);
        prairieTo(k.main, 16, true);
        prairieTo(k.north, 17, false);
        heartland(18);
        if (month == 1) {
            Lines spoiled;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const QString d = text(Ingredients[i].description);
                if (d.startsWith(QLatin1String("Milk")) || d.startsWith(QLatin1String("Eggs")))
                    spoiled.append({ k.ingredients[i], -2, {} });
                else if (d.startsWith(QLatin1String("Cheddar")))
                    spoiled.append({ k.ingredients[i], -1, {} });
            }
            docs.enterAdjustment(
                k.main, day(20), tr("Walk-in cooler failure: dairy written off"), spoiled);
        }
        docs.postAll();
        // Week 4 and what is left of the month
        mainUsage(22);
        prairieTo(k.main, 23, true);
        northUsage(28);
        mainUsage(29);
        docs.postAll();
    }

    /** The count of the Main Kitchen on the last day of the last month: the shelves hold a
     *  little less than the books of a few items (waste, tastings), exactly what they say of
     *  the rest. */
    void countMainKitchen(db::Database& db, SampleDocuments& docs, Kitchen& k, const QDate& date)
    {
        static const int shortBy[] = { 0, 1, 0, 0, 2, 0, 1 };
        QHash<int, double> counted;
        for (int i = 0; i < int(std::size(Ingredients)); ++i) {
            if (Ingredients[i].type == Cleaning || shortBy[i % 7] == 0)
                continue;
            db::Query q(db);
            q.setSql(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Item AND %4 = :Location")
                    .arg(n(db, QStringLiteral("QtyOnHand")), n(db, QStringLiteral("IBalance")),
                        n(db, QStringLiteral("ItemID")), n(db, QStringLiteral("WarehouseID"))));
            q.param(QStringLiteral("Item")).setAsInteger(k.ingredients[i]);
            q.param(QStringLiteral("Location")).setAsInteger(k.main);
            q.open();
            if (q.isEmpty())
                continue;
            const double books = q.asFloat(QStringLiteral("QtyOnHand"));
            if (books >= 1)
                counted.insert(k.ingredients[i], std::max(0.0, books - shortBy[i % 7]));
        }
        const SampleDocuments::Count count = docs.takeCount(k.main, date, counted);
        if (!count.warnings.isEmpty())
            throw SampleError(count.warnings.join(QStringLiteral(" / ")));
        if (count.usage.usageID == 0)
            throw SampleError(tr("The count of the Main Kitchen recorded no usage."));
        docs.postAll();
    }

    /** Every balance is what its history adds up to, and only the waiting receipt is left
     *  unposted. */
    void checkBooks(db::Database& db)
    {
        const auto col = [&](const char* name) { return n(db, QLatin1String(name)); };
        std::map<std::pair<int, int>, double> fromHistory;
        {
            db::Query q(db);
            q.setSql(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                         .arg(col("ItemID"), col("WarehouseID"), col("TransType"), col("Quantity"),
                             col("IHist")));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const double qty = q.asFloat(QStringLiteral("Quantity"));
                fromHistory[{ q.asInteger(QStringLiteral("ItemID")),
                    q.asInteger(QStringLiteral("WarehouseID")) }]
                    += pantrio::TransType::takesOut(q.asInteger(QStringLiteral("TransType"))) ? -qty
                                                                                              : qty;
            }
        }
        db::Query b(db);
        b.setSql(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                     .arg(col("ItemID"), col("WarehouseID"), col("QtyOnHand"), col("IBalance")));
        b.open();
        int balances = 0;
        for (b.first(); !b.eof(); b.next(), ++balances) {
            const std::pair key { b.asInteger(QStringLiteral("ItemID")),
                b.asInteger(QStringLiteral("WarehouseID")) };
            const auto it = fromHistory.find(key);
            const double history = it == fromHistory.end() ? 0 : it->second;
            if (std::abs(history - b.asFloat(QStringLiteral("QtyOnHand"))) > 1e-6)
                throw SampleError(tr("Item %1 at location %2: its history adds up to %3, its "
                                     "balance is %4.")
                                      .arg(key.first)
                                      .arg(key.second)
                                      .arg(history)
                                      .arg(b.asFloat(QStringLiteral("QtyOnHand"))));
        }
        if (balances != int(fromHistory.size()))
            throw SampleError(tr("History names balances that do not exist."));
        const QString unposted = QStringLiteral("WHERE %1 IS NULL OR %1 = %2")
                                     .arg(col("Posted"), db.dialect().booleanLiteral(false));
        if (countRows(db, QStringLiteral("IReceipt"), unposted) != 1
            || countRows(db, QStringLiteral("IAdjust"), unposted) != 0
            || countRows(db, QStringLiteral("IUsage"), unposted) != 0)
            throw SampleError(tr("Documents other than the waiting receipt are unposted."));
    }

    /** The host's own sample rows, through a connection the plug-in's way; nothing when the
     *  database holds inventory data already (its text says which). */
    QString makeHostRows(const TDataModulePantrio::SessionSetup& sessionSetup)
    {
        db::Session session;
        QString mode;
        pantrio::SessionPantrioStartup(session, mode);
        if (sessionSetup)
            sessionSetup(session);
        db::Database database(session, QStringLiteral("Brovane"));
        database.setBeforeConnect(
            [&mode](db::Database& d) { return pantrio::BrovaneBeforeConnect(d, mode); });
        database.connect();
        const QString held = inventoryDataHeld(database);
        if (held.isEmpty())
            host::createSampleData(database);
        database.disconnect();
        return held;
    }

    SampleOutcome makeSample(SamplePrompter& prompter, const QDate& today,
        const TDataModulePantrio::SessionSetup& sessionSetup)
    {
        SampleOutcome outcome;
        outcome.periods = samplePeriods(today);
        const QString held = makeHostRows(sessionSetup);
        requireNoFailure(prompter, tr("Opening the database"));
        if (!held.isEmpty()) {
            outcome.reason
                = tr("The database already holds inventory data (%1); the sample is made only in "
                     "a database without any.")
                      .arg(held);
            return outcome;
        }

        // The inventory module's first start on this database: every table made, the seed rows.
        TDataModulePantrio dm(nullptr, sessionSetup);
        requireNoFailure(prompter, tr("Making the inventory tables"));
        if (!dm.CreationCompleted())
            throw SampleError(tr("The inventory tables could not be made."));
        db::Database& db = *dm.Brovane;
        TdmLookUpsInv lookups(db);

        const pantrio::FiscalPeriod& first = outcome.periods.front();
        setCurrentPeriod(dm, first);
        const QList<int> types = makeItemTypes(db);
        pantrio::HostSync::SynchronizeItems(dm, nullptr);
        requireNoFailure(prompter, tr("Synchronizing the items"));
        pantrio::HostSync::SynchronizeLocations(dm, nullptr);
        requireNoFailure(prompter, tr("Synchronizing the locations"));

        Kitchen k;
        k.main = idOf(db, QStringLiteral("Warehse"), QStringLiteral("WarehouseID"),
            QStringLiteral("WarehouseName"), text(MainKitchen));
        k.north = idOf(db, QStringLiteral("Warehse"), QStringLiteral("WarehouseID"),
            QStringLiteral("WarehouseName"), text(NorthKitchen));
        for (const FrozenMeal& m : FrozenMeals)
            k.frozenMeals << idOf(db, QStringLiteral("Item"), QStringLiteral("ItemID"),
                QStringLiteral("ItemDescription"), text(m.description));
        if (k.main == 0 || k.north == 0 || k.frozenMeals.contains(0))
            throw SampleError(tr("The host's kitchens or frozen meals were not synchronized."));
        const QList<int> accounts = makeAccounts(db);
        setDefaultAccounts(dm, accounts);
        makeTaxes(db, accounts[SalesTaxPayable]);
        k.vendors = makeVendors(db, lookups, makeCanadianDollar(db));
        k.ingredients = makeIngredients(db, lookups, types, accounts);
        requireNoFailure(prompter, tr("Making the master data"));

        SampleDocuments docs(db, lookups);
        for (int month = 0; month < 3; ++month) {
            const pantrio::FiscalPeriod& p = outcome.periods[month];
            setCurrentPeriod(dm, p);
            const QDate firstDay(p.year, p.period, 1);
            liveMonth(docs, k, firstDay, month);
            if (month == 2)
                countMainKitchen(db, docs, k, firstDay.addDays(firstDay.daysInMonth() - 1));
            requireNoFailure(prompter,
                tr("Period %1/%2").arg(p.period).arg(p.year)); // a posting's boxes included
        }

        // Today: the new period, and this morning's delivery waits to be posted.
        setCurrentPeriod(dm, outcome.periods.back());
        QList<DocumentLine> delivery;
        for (int i = 0; i < int(std::size(Ingredients)); ++i) {
            const Ingredient& g = Ingredients[i];
            if (fromPrairie(g) && g.northWeekly > 0)
                delivery.append(
                    { k.ingredients[i], double(2 * g.northWeekly), priceOf(g.price, 3, i) });
        }
        docs.enterReceipt(k.vendors[Prairie], k.north, today, QString(), delivery);
        requireNoFailure(prompter, tr("Today's receipt"));
        const pantrio::FiscalPeriod& last = outcome.periods[2];
        setVendorBalances(db, k.vendors, QDate(last.year, last.period, 1));
        checkBooks(db);

        outcome.made = true;
        outcome.items = countRows(db, QStringLiteral("Item"));
        outcome.vendors = countRows(db, QStringLiteral("Vendor"));
        outcome.receipts = countRows(db, QStringLiteral("IReceipt"));
        outcome.adjustments = countRows(db, QStringLiteral("IAdjust"));
        outcome.usageDocuments = countRows(db, QStringLiteral("IUsage"));
        outcome.historyRows = countRows(db, QStringLiteral("IHist"));
        db.flush();
        return outcome;
    }

} // namespace

QList<pantrio::FiscalPeriod> samplePeriods(const QDate& today)
{
    const QDate thisMonth(today.year(), today.month(), 1);
    QList<pantrio::FiscalPeriod> periods;
    for (int back = 3; back >= 0; --back) {
        const QDate m = thisMonth.addMonths(-back);
        periods.append({ m.year(), m.month() });
    }
    return periods;
}

QString inventoryDataHeld(db::Database& db)
{
    QStringList held;
    for (const char* table :
        { "Item", "ItemType", "Vendor", "IReceipt", "IAdjust", "IUsage", "IHist" }) {
        const QString name = QLatin1String(table);
        if (db.tableExists(name) && countRows(db, name) > 0)
            held << name;
    }
    return held.join(QStringLiteral(", "));
}

SampleOutcome makeLivingSample(
    const QDate& today, const TDataModulePantrio::SessionSetup& sessionSetup)
{
    SamplePrompter prompter;
    try {
        return makeSample(prompter, today, sessionSetup);
    } catch (const SampleError&) {
        throw;
    } catch (const std::exception& e) {
        // What the program showed before it gave up tells why (a database location that is
        // not there, say); the error itself follows.
        QStringList why = prompter.unexpected();
        why << QString::fromUtf8(e.what());
        throw SampleError(why.join(QStringLiteral(" / ")));
    }
}

} // namespace sample
