/*
 * Fills an empty database with three full months of kitchen business before today, plus one
 * receipt dated today that stays unposted. makeLivingSample wraps makeSample, which first writes
 * and checks the host's rows over a connection of its own, then starts the inventory module and
 * makes the master data. After that it runs liveMonth for each past month, oldest first. The
 * Kitchen struct carries the ids found on the way into the document steps, and most of these steps
 * need the ones before them: levels come from posted usage, and checkBooks expects the finished
 * state. Quantities and price movements come from small fixed tables picked by month, day and
 * position, so nothing is random.
 */
#include "tools/sample/LivingSample.h"

#include "host/HostSchema.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/ShelfLives.h"
#include "pantrio/data/Tables.h"
#include "pantrio/main/HostSync.h"
#include "pantrio/masters/StockLevelRules.h"
#include "pantrio/shell/Connection.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/stock/LevelSuggestion.h"
#include "pantrio/stock/Reorder.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "tools/sample/SampleDocuments.h"
#include "tools/sample/SampleKitchen.h"
#include "tools/sample/SampleMasters.h"
#include "tools/sample/SamplePrompter.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

namespace sample {

using namespace kitchen;

namespace {

    // Free functions have no class to supply a translation context, so it is named here.
    QString tr(const char* text) { return QCoreApplication::translate("LivingSample", text); }

    /** Stops the build when a box told of a failure since the last step. */
    void requireNoFailure(SamplePrompter& prompter, const QString& step)
    {
        // Called after each larger step, so the step's name in the error tells where the box came
        // up. A step that only showed a box and threw nothing would otherwise pass unnoticed.
        if (!prompter.unexpected().isEmpty())
            throw SampleError(QStringLiteral("%1: %2").arg(
                step, prompter.unexpected().join(QStringLiteral(" / "))));
        prompter.clear();
    }

    // Decodes UTF-8, despite the parameter's name. The texts of the sample tables pass through
    // here both when rows are looked up by name and when they are shown.
    QString text(const char* latin) { return QString::fromUtf8(latin); }

    QString n(db::Database& db, const QString& name) { return quoted(db, name); }

    // ---------------------------------------------------------------- three months

    struct Kitchen {
        // Ids of the two kitchens in the inventory module's location table. 0 means not found, and
        // makeSample stops before any document is entered while either is 0.
        int main = 0;
        int north = 0;
        // Indexed by the constants Prairie, Heartland and Laurentian, so makeVendors has to return
        // the ids in that order.
        QList<int> vendors;
        // The loops below use one index for both this list and the Ingredients table, so entry i
        // must be the id of Ingredients[i]. A missing or reordered id would give goods another
        // item's quantity and price.
        QList<int> ingredients; // by Ingredients' order
        QList<int> frozenMeals; // by FrozenMeals' order
        QList<int> cookedMeals; // by CookedMeals' order
        // Runs on across the months. Each month takes three numbers (Heartland, Laurentian,
        // Heartland), so the first uses PO-4101 to PO-4103 and the third ends with PO-4109.
        int nextPurchaseOrder = 4101;
    };

    /** The day of the month of the Main Kitchen's last produce and dairy delivery. */
    constexpr int LastMainDelivery = 23;

    /** Days the goods of each ingredient type keep, as the kitchen set them on its types
     *  (none for packaging and cleaning supplies), and its frozen meals. */
    constexpr int IngredientShelfLives[] = { 7, 14, 10, 365, 0, 0 };
    constexpr int FrozenMealShelfLife = 180;
    constexpr int FrozenMealsType = 4; // the fourth meal type

    // Matches shelf lives to types by position, so ingredientTypes must follow the order of
    // IngredientShelfLives and hold at least its first four types. A 0 is skipped, not stored. The
    // frozen meals' type is a fixed id, not one from the list.
    void setShelfLives(db::Database& db, const QList<int>& ingredientTypes)
    {
        for (int t = 0; t < int(std::size(IngredientShelfLives)); ++t)
            if (IngredientShelfLives[t] > 0)
                pantrio::ShelfLives::setForItemType(
                    db, ingredientTypes.at(t), IngredientShelfLives[t]);
        pantrio::ShelfLives::setForItemType(db, FrozenMealsType, FrozenMealShelfLife);
    }

    /** Deliveries are rarely the same twice: a little more now and then. */
    int received(int base, int seed)
    {
        // The seed modulo 8 picks the extra: base 10 with seed 33 gives index 1 and so 11. Seeds
        // must not be negative, or the index would leave the table. A base of 0 stays 0, so goods
        // a kitchen does not use are not delivered.
        static const int more[] = { 0, 1, 0, 0, 1, 0, 0, 1 };
        return base > 0 ? base + more[seed % 8] : 0;
    }
    /** Nor is what a week uses: as often a little less as a little more. */
    int used(int base, int seed)
    {
        // The changes add up to 0 over eight consecutive seeds, so usage keeps to its base in the
        // long run. A base of 1 with seed 2 comes to 0; the lower bound keeps a quantity from
        // going negative.
        static const int change[] = { 0, 0, -1, 1, 0, -1, 1, 0 };
        return base > 0 ? std::max(0, base + change[seed % 8]) : 0;
    }
    /** Prices rise a little each month and move a little between deliveries. */
    db::Currency priceOf(double base, int month, int seed)
    {
        // Base 10.00 in month 2 with seed 4 gets the factor 1 + 0.024 + 0.005 = 1.029, so 10.29.
        // The rounding is to whole cents, and the last factor of 100 turns cents into the
        // currency's units, 10,000 to one.
        static const int wiggle[] = { 0, 1, -1 };
        const double factor = 1 + 0.012 * month + 0.005 * wiggle[seed % 3];
        return db::Currency::fromUnits(std::int64_t(pantrio::RoundIt(base * factor * 100)) * 100);
    }

    // This and fromHeartland split the ingredient types between two vendors without overlap, so no
    // ingredient is delivered by both. Cleaning belongs to neither.
    bool fromPrairie(const Ingredient& i) { return i.type == Produce || i.type == Dairy; }
    bool fromHeartland(const Ingredient& i)
    {
        return i.type == Meat || i.type == DryGoods || i.type == Packaging;
    }

    /** One month of the kitchen, `month` 0 to 2 (the oldest first): deliveries, usage and an
     *  adjustment entered day by day and posted at the end of each week, as the kitchen's
     *  office does it. */
    void liveMonth(
        SampleDocuments& docs, Kitchen& k, const QDate& first, int month, const QDate& today)
    {
        // Needed because the calendar below names days up to 29, which a February of 28 days does
        // not have.
        const int days = first.daysInMonth();
        // Takes a day of the month counted from 1 and holds it within the month: day(29) in a
        // 28-day February is the 28th, so no document slips into the next period.
        auto day = [&](int d) { return first.addDays(std::min(d, days) - 1); };
        const bool firstMonth = month == 0;
        using Lines = QList<DocumentLine>;

        // Delivers produce and dairy to either kitchen; `main` chooses whose weekly need counts.
        // It has to agree with `location`, as the two are passed separately.
        auto prairieTo = [&](int location, int d, bool main) {
            Lines lines;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const Ingredient& g = Ingredients[i];
                // The Main Kitchen gets a delivery each week, the North kitchen only on days 3 and
                // 17, hence two weeks' worth at a time.
                const int weekly = main ? g.mainWeekly : 2 * g.northWeekly;
                if (!fromPrairie(g) || weekly == 0)
                    continue;
                // Month, day and position all enter the seed, so neighbouring items and deliveries
                // vary while each run gives the same figures. Month 1, day 9, item 2 gives 31 + 9
                // + 6 = 46, index 6, nothing extra.
                int qty = received(weekly, month * 31 + d + 3 * i);
                // Only the deliveries of day 2 (Main) and day 3 (North) pass this test. A weekly
                // figure of 10 then brings 10 + 12 = 22 before any extra, which leaves a reserve
                // on the shelves.
                if (firstMonth && d <= 3)
                    qty += weekly + 2; // the first delivery also fills the shelves
                DocumentLine line { k.ingredients[i], double(qty), priceOf(g.price, month, d + i) };
                // The last dairy of the quarter came short-dated: the office typed the dates
                // off the packs, and the kitchen has this week to use it.
                if (month == 2 && main && d == LastMainDelivery && g.type == Dairy)
                    line.bestBefore = std::max(day(d), today.addDays(1 + i % 5));
                lines.append(line);
            }
            docs.enterReceipt(k.vendors[Prairie], location, day(d), QString(), lines);
        };
        // Brings two weeks' goods to the Main Kitchen; it is called for days 4 and 18.
        auto heartland = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                const Ingredient& g = Ingredients[i];
                if (!fromHeartland(g))
                    continue;
                int qty = received(2 * g.mainWeekly, month * 31 + d + 3 * i);
                // Only meat gets a reserve in the very first delivery, because dry goods and
                // packaging start with the opening stock entered on day 1.
                if (firstMonth && d <= 4 && g.type == Meat)
                    qty += g.mainWeekly + 2;
                lines.append({ k.ingredients[i], double(qty), priceOf(g.price, month, d + i) });
            }
            docs.enterReceipt(k.vendors[Heartland], k.main, day(d),
                QStringLiteral("PO-%1").arg(k.nextPurchaseOrder++), lines);
        };
        // Comes once a month to the North kitchen with four weeks' meals, which is what the two
        // calls of northUsage, at two weeks each, draw on.
        auto laurentian = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(FrozenMeals)); ++i) {
                const FrozenMeal& m = FrozenMeals[i];
                int qty = received(4 * m.weekly, month * 31 + d + 3 * i);
                // No test of the day is needed here, as there is a single delivery a month. The
                // extra week is the reserve for the slightly higher usage that used() sometimes
                // gives.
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
                // Cleaning supplies do not follow the weekly figure: one unit is used a month,
                // with the usage of day 15. An item whose quantity comes to 0 gets no line.
                const int qty = g.type == Cleaning ? (d == 15 ? 1 : 0)
                                                   : used(g.mainWeekly, month * 31 + d + 5 * i);
                if (qty > 0)
                    lines.append({ k.ingredients[i], double(qty), {} });
            }
            docs.enterUsage(k.main, day(d),
                tr("Main Kitchen, week to %1").arg(day(d).toString(QStringLiteral("d MMM yyyy"))),
                lines);
        };
        auto mealsDelivered = [&](int d) {
            Lines lines;
            for (int i = 0; i < int(std::size(CookedMeals)); ++i)
                lines.append({ k.cookedMeals[i],
                    double(used(CookedMeals[i].weekly, month * 31 + d + 3 * i)), {} });
            docs.enterUsage(k.main, day(d),
                tr("Meals delivered, week to %1")
                    .arg(day(d).toString(QStringLiteral("d MMM yyyy"))),
                lines);
        };
        // Covers two weeks, so every weekly figure is doubled before it is varied. It takes both
        // the frozen meals and the ingredients the North kitchen keeps.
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
            // The oldest month starts with empty shelves. Dry goods and packaging get two weeks'
            // use and 2 more, so 12 for a weekly figure of 5.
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
        // The week's deliveries are posted before the next week's usage is entered, so that usage
        // finds them in stock.
        docs.postAll();
        // Week 2
        mainUsage(8);
        mealsDelivered(8);
        prairieTo(k.main, 9, true);
        northUsage(14);
        docs.postAll();
        // Week 3
        mainUsage(15);
        mealsDelivered(15);
        prairieTo(k.main, 16, true);
        prairieTo(k.north, 17, false);
        heartland(18);
        // Happens in the middle month only, to give the sample a write-off as well as the opening
        // adjustment.
        if (month == 1) {
            Lines spoiled;
            for (int i = 0; i < int(std::size(Ingredients)); ++i) {
                // The items are found by how their description begins, so renaming one in the
                // Ingredients table would quietly drop its line from this adjustment.
                const QString d = text(Ingredients[i].description);
                if (d.startsWith(QLatin1String("Milk")) || d.startsWith(QLatin1String("Eggs")))
                    spoiled.append({ k.ingredients[i], -2, {} });
                else if (d.startsWith(QLatin1String("Cheddar")))
                    spoiled.append({ k.ingredients[i], -1, {} });
            }
            // Adjustment quantities carry their own sign: the opening stock was entered as
            // positive, these losses are negative.
            docs.enterAdjustment(
                k.main, day(20), tr("Walk-in cooler failure: dairy written off"), spoiled);
        }
        docs.postAll();
        // Week 4 and what is left of the month
        mainUsage(22);
        mealsDelivered(22);
        prairieTo(k.main, LastMainDelivery, true);
        northUsage(28);
        // Entered after the delivery of day 23. Where the month has no day 29, this falls on its
        // last day, the same date as the North usage above.
        mainUsage(29);
        mealsDelivered(29);
        docs.postAll();
    }

    /** The count of the Main Kitchen on the last day of the last month: the shelves hold a
     *  little less than the books of a few items (waste, tastings), exactly what they say of
     *  the rest. */
    void countMainKitchen(db::Database& db, SampleDocuments& docs, Kitchen& k, const QDate& date)
    {
        // Picked by position modulo 7, so items 1, 4, 6, 8, 11, 13 and so on come up short, unless
        // they are cleaning supplies. Items with 0 are not put into `counted` at all.
        static const int shortBy[] = { 0, 1, 0, 0, 2, 0, 1 };
        QHash<int, double> counted;
        for (int i = 0; i < int(std::size(Ingredients)); ++i) {
            if (Ingredients[i].type == Cleaning || shortBy[i % 7] == 0)
                continue;
            db::Query q(db);
            // The placeholders %1 to %4 take quoted names, while the ids are bound as parameters
            // below.
            q.setSql(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Item AND %4 = :Location")
                    .arg(n(db, QStringLiteral("QtyOnHand")), n(db, QStringLiteral("IBalance")),
                        n(db, QStringLiteral("ItemID")), n(db, QStringLiteral("WarehouseID"))));
            q.param(QStringLiteral("Item")).setAsInteger(k.ingredients[i]);
            q.param(QStringLiteral("Location")).setAsInteger(k.main);
            q.open();
            // Without a balance row there is no book quantity to fall short of.
            if (q.isEmpty())
                continue;
            const double books = q.asFloat(QStringLiteral("QtyOnHand"));
            // Items with less than one unit on the books are left out. A book quantity of 1.5 that
            // is short by 2 is counted as 0, not as a negative number.
            if (books >= 1)
                counted.insert(k.ingredients[i], std::max(0.0, books - shortBy[i % 7]));
        }
        // The shortfalls are measured against the posted balances, so the month's documents must
        // all be posted first; liveMonth ends with that.
        const SampleDocuments::Count count = docs.takeCount(k.main, date, counted);
        if (!count.warnings.isEmpty())
            throw SampleError(count.warnings.join(QStringLiteral(" / ")));
        // The shortfall is recorded as a usage document, and an id of 0 means that none was made.
        // The sample is meant to show such a count, so this stops the build.
        if (count.usage.usageID == 0)
            throw SampleError(tr("The count of the Main Kitchen recorded no usage."));
        // The usage the count made is still unposted at this point, and checkBooks accepts no
        // unposted usage.
        docs.postAll();
    }

    /** Every balance is what its history adds up to, and only the waiting receipt is left
     *  unposted. */
    void checkBooks(db::Database& db)
    {
        const auto col = [&](const char* name) { return n(db, QLatin1String(name)); };
        // Keyed by item and location. A pair starts at 0 when it is first seen.
        std::map<std::pair<int, int>, double> fromHistory;
        {
            db::Query q(db);
            q.setSql(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                         .arg(col("ItemID"), col("WarehouseID"), col("TransType"), col("Quantity"),
                             col("IHist")));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const double qty = q.asFloat(QStringLiteral("Quantity"));
                // The transaction type decides the sign: a receipt of 12 and a usage of 5 add up
                // to 7.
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
            // A balance without any history is compared with 0, so it passes only when it is 0
            // itself.
            const auto it = fromHistory.find(key);
            const double history = it == fromHistory.end() ? 0 : it->second;
            // The sums are doubles added in a different order from the balance, so tiny rounding
            // differences are tolerated.
            if (std::abs(history - b.asFloat(QStringLiteral("QtyOnHand"))) > 1e-6)
                throw SampleError(tr("Item %1 at location %2: its history adds up to %3, its "
                                     "balance is %4.")
                                      .arg(key.first)
                                      .arg(key.second)
                                      .arg(history)
                                      .arg(b.asFloat(QStringLiteral("QtyOnHand"))));
        }
        // The loop walks the balance rows only, so a history pair that has no balance row can show
        // only in the number of pairs.
        if (balances != int(fromHistory.size()))
            throw SampleError(tr("History names balances that do not exist."));
        // An empty Posted field counts as unposted, the same as false. Both uses of %1 are filled
        // by the one field name.
        const QString unposted = QStringLiteral("WHERE %1 IS NULL OR %1 = %2")
                                     .arg(col("Posted"), db.dialect().booleanLiteral(false));
        // Exactly one receipt is expected, the one dated today, so this check works only after
        // makeSample has entered it.
        if (countRows(db, QStringLiteral("IReceipt"), unposted) != 1
            || countRows(db, QStringLiteral("IAdjust"), unposted) != 0
            || countRows(db, QStringLiteral("IUsage"), unposted) != 0)
            throw SampleError(tr("Documents other than the waiting receipt are unposted."));
    }

    /** What the sample needs of the host's rows and they lack (its kitchens and frozen meals,
     *  found by name), as one text; empty when nothing is missing. */
    QString missingHostRows(db::Database& db)
    {
        // The cooked meals are not looked up here. makeSample finds them after the synchronization
        // and throws when one is absent.
        QStringList missing;
        for (const char* kitchen : { MainKitchen, NorthKitchen })
            if (idOf(db, QStringLiteral("Locatns"), QStringLiteral("Location_ID"),
                    QStringLiteral("Location"), text(kitchen))
                == 0)
                missing << text(kitchen);
        for (const FrozenMeal& m : FrozenMeals)
            if (idOf(db, QStringLiteral("Items"), QStringLiteral("Item_ID"),
                    QStringLiteral("Meal_Item"), text(m.description))
                == 0)
                missing << text(m.description);
        return missing.join(QStringLiteral(", "));
    }

    /** The kitchen's levels, set as its office would after the three months: each item's
     *  vendor (the one it buys it from) and case size; the levels Suggest proposes from the
     *  usage (eight weeks, three days' lead time), saved as proposed; and the Main Kitchen's
     *  dairy and meat set by hand to three weeks of use, ordered up to five. So the low-stock
     *  list and the order list have rows from the start. */
    void setStockLevels(db::Database& db, const Kitchen& k, const QDate& today)
    {
        namespace L = pantrio::StockLevelRules;
        for (int i = 0; i < int(std::size(Ingredients)); ++i) {
            const Ingredient& g = Ingredients[i];
            // Must come before the vendor is chosen: whatever is not Prairie's falls to Heartland
            // there, and cleaning supplies are bought from neither.
            if (g.type == Cleaning)
                continue;
            L::ItemOrder order;
            order.vendorID = k.vendors[fromPrairie(g) ? Prairie : Heartland];
            if (g.type == Dairy)
                order.orderMultiple = 2;
            L::storeItem(db, k.ingredients[i], {}, order);
        }
        for (int meal : k.frozenMeals)
            L::storeItem(db, meal, {}, { k.vendors[Laurentian], 6.0 });

        // Holds the proposals first and the hand-set levels after them. An item proposed for the
        // Main Kitchen can therefore stand in the list twice, with the hand-set one last.
        QList<L::ItemLevel> levels;
        for (const auto& p : pantrio::LevelSuggestion::suggest(db, { 8, 3 }, today))
            levels.append({ p.itemID, QString::number(p.itemID), QString(),
                { p.warehouseID, p.reorderPoint, p.parLevel } });
        for (int i = 0; i < int(std::size(Ingredients)); ++i) {
            const Ingredient& g = Ingredients[i];
            // A weekly use of 8 gives a reorder point of 24 and a par level of 40.
            if ((g.type == Dairy || g.type == Meat) && g.mainWeekly > 0)
                levels.append({ k.ingredients[i], text(g.description), text(MainKitchen),
                    { k.main, 3.0 * g.mainWeekly, 5.0 * g.mainWeekly } });
        }
        L::storeLevels(db, levels);
        // An empty low-stock list would defeat the purpose of these levels, so it counts as a
        // failed build.
        if (pantrio::Reorder::lowStock(db, 0).empty())
            throw SampleError(tr("No item is low after the levels were set."));
    }

    /** The host's own sample rows, through a connection the plug-in's way. Nothing is made, and
     *  the text says why, when the database holds inventory data already or host rows that are
     *  not the sample's. */
    QString makeHostRows(const TDataModulePantrio::SessionSetup& sessionSetup)
    {
        // Session and mode are declared before the database because it uses both: the connect
        // callback holds `mode` by reference, so that string must outlive the connection.
        db::Session session;
        QString mode;
        pantrio::SessionPantrioStartup(session, mode);
        // The caller's setup is optional and runs after the normal startup, so it can change what
        // the startup set.
        if (sessionSetup)
            sessionSetup(session);
        db::Database database(session, QStringLiteral("Brovane"));
        database.setBeforeConnect(
            [&mode](db::Database& d) { return pantrio::BrovaneBeforeConnect(d, mode); });
        database.connect();
        QString refusal;
        // Checked before any host row is written, so a database already in use is refused
        // untouched.
        if (const QString held = inventoryDataHeld(database); !held.isEmpty()) {
            refusal = tr("The database already holds inventory data (%1); the sample is made "
                         "only in a database without any.")
                          .arg(held);
        } else {
            // Tables the host already filled are left as they are.
            host::createSampleData(database);
            // Looked up after the host has filled its empty tables, so a name still missing points
            // to a table that held other rows before.
            if (const QString missing = missingHostRows(database); !missing.isEmpty())
                refusal = tr("The host's tables hold other data than its sample (%1 missing); "
                             "the sample is made only over the host's sample.")
                              .arg(missing);
        }
        // Closed before makeSample lets the inventory module open its own connection.
        database.disconnect();
        return refusal;
    }

    SampleOutcome makeSample(SamplePrompter& prompter, const QDate& today,
        const TDataModulePantrio::SessionSetup& sessionSetup)
    {
        SampleOutcome outcome;
        outcome.periods = samplePeriods(today);
        outcome.reason = makeHostRows(sessionSetup);
        requireNoFailure(prompter, tr("Opening the database"));
        // A refusal is an ordinary result, not an error: the caller gets the reason and the
        // periods, and the inventory module is never started.
        if (!outcome.reason.isEmpty())
            return outcome;

        // The inventory module's first start on this database: every table made, the seed rows.
        TDataModulePantrio dm(nullptr, sessionSetup);
        requireNoFailure(prompter, tr("Making the inventory tables"));
        if (!dm.CreationCompleted())
            throw SampleError(tr("The inventory tables could not be made."));
        db::Database& db = *dm.Brovane;
        TdmLookUpsInv lookups(db);

        const pantrio::FiscalPeriod& first = outcome.periods.front();
        // The oldest period is made current first, since the documents begin there; the month loop
        // moves it forward.
        setCurrentPeriod(dm, first);
        const QList<int> types = makeItemTypes(db);
        setShelfLives(db, types);
        pantrio::HostSync::SynchronizeItems(dm, nullptr);
        requireNoFailure(prompter, tr("Synchronizing the items"));
        pantrio::HostSync::SynchronizeLocations(dm, nullptr);
        requireNoFailure(prompter, tr("Synchronizing the locations"));

        // The ids are read from the module's own tables, not the host's, so both synchronizations
        // must have run.
        Kitchen k;
        k.main = idOf(db, QStringLiteral("Warehse"), QStringLiteral("WarehouseID"),
            QStringLiteral("WarehouseName"), text(MainKitchen));
        k.north = idOf(db, QStringLiteral("Warehse"), QStringLiteral("WarehouseID"),
            QStringLiteral("WarehouseName"), text(NorthKitchen));
        for (const FrozenMeal& m : FrozenMeals)
            k.frozenMeals << idOf(db, QStringLiteral("Item"), QStringLiteral("ItemID"),
                QStringLiteral("ItemDescription"), text(m.description));
        for (const CookedMeal& m : CookedMeals)
            k.cookedMeals << idOf(db, QStringLiteral("Item"), QStringLiteral("ItemID"),
                QStringLiteral("ItemDescription"), text(m.description));
        // idOf gives 0 for a name it does not find, so one test covers both kitchens and every
        // meal.
        if (k.main == 0 || k.north == 0 || k.frozenMeals.contains(0) || k.cookedMeals.contains(0))
            throw SampleError(tr("The host's kitchens or meals were not synchronized."));
        // The order matters: the taxes need an account, the vendors a currency, the ingredients
        // the types and accounts, and the barcodes the ingredients' ids.
        const QList<int> accounts = makeAccounts(dm);
        makeTaxes(db, accounts[SalesTaxPayable]);
        k.vendors = makeVendors(db, lookups, makeCanadianDollar(db));
        k.ingredients = makeIngredients(db, lookups, types, accounts);
        makeBarcodes(db, k.ingredients);
        requireNoFailure(prompter, tr("Making the master data"));

        SampleDocuments docs(db, lookups);
        for (int month = 0; month < 3; ++month) {
            const pantrio::FiscalPeriod& p = outcome.periods[month];
            // Each month's period is made current before its documents are entered and posted.
            setCurrentPeriod(dm, p);
            const QDate firstDay(p.year, p.period, 1);
            liveMonth(docs, k, firstDay, month, today);
            // Only the last full month ends with a count, dated on its last day and taken after
            // liveMonth has posted everything.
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
        // No postAll may follow this receipt: it is the one unposted document checkBooks expects.
        // It brings the North kitchen two weeks' goods at the prices of a fourth month.
        docs.enterReceipt(k.vendors[Prairie], k.north, today, QString(), delivery);
        requireNoFailure(prompter, tr("Today's receipt"));
        // Comes after the three months because the proposed levels are worked out from the usage
        // they recorded.
        setStockLevels(db, k, today);
        const pantrio::FiscalPeriod& last = outcome.periods[2];
        setVendorBalances(db, k.vendors, QDate(last.year, last.period, 1));
        checkBooks(db);

        // Set only once the books have been checked, so an outcome marked as made has passed
        // checkBooks. The receipts counted below include the waiting one.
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

// Gives four periods, oldest first: the three full months before today and today's own. A day in
// February gives November and December of the year before, then January and February. makeSample
// relies on this order when it takes the front, the first three and the back.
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

// Names the tables that hold rows, joined into one text that is empty when there are none. A table
// that exists but is empty does not count. Existence is tested first, because before the module's
// first start these tables may not be there to count.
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
    // Declared outside the try block so that the texts it gathered are still there when an
    // exception is handled.
    SamplePrompter prompter;
    try {
        return makeSample(prompter, today, sessionSetup);
    } catch (const SampleError&) {
        // Passed on unchanged: such an error already says what went wrong, and the clause below
        // would put the prompter's texts in front of it again.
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
