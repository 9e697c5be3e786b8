#pragma once

#include "ReportsFixture.h"

#include <QDate>
#include <tuple>

/** The reports fixture with every Pantrio table, and the hand-worked data set of the period
 *  reports: two locations, items of types with each costing method, every transaction type,
 *  movements before, in and after the reported period 3/2005 (one a year later), negative
 *  balances, an item with history but no balance, one with a balance but no history, one whose
 *  type does not exist, and meals of two meal types.
 *
 *  Today's balances and the history rows (q = quantity):
 *    Apples   A100  Produce (avg)      Main 10, Depot -3
 *      2/2005 receipt 5 (Main) | 3/2005: 03-05 receipt 4 (Main), 03-08 usage 1.5 @0.50 (Depot),
 *      03-12 adjust -2 (Main), 03-20 sale 1 (Main), 03-20 mfg receipt 0.5 (Main)
 *      | 4/2005 usage 6 (Main) | 1/2006 receipt 2 (Depot)
 *    Beans    B200  Dry Goods (std)    Main 3      12/2004 receipt 5 | 03-15 usage 2 @1.25
 *    Cups     C300  Paper (std)        Depot 2.5   5/2005 adjust 0.5
 *    Dates    D400  Produce            no balance  03-01 receipt 9
 *    Eggs     E500  Produce            Main 7      no history
 *    Flour    F600  type 99 (missing)  Main 5      03-10 usage 2 @0.80, 03-11 type 7 q 1
 *    Breakfast 1001 Breakfast (meal)   Main -20    03-31 usage 20 @0
 *    Lunch    1002  Lunch (meal)       Main -8, Depot -4   03-31 usage 8 @1 (Main), 4 @1 (Depot)
 *
 *  The meals' usage documents: U4 (Main, 3/2005, posted: Breakfast 20 @0, Lunch 8 @1, Flour 2
 *  @0.80), U5 (Depot, 3/2005, posted: Lunch 4 @1), and two that are no meals of 3/2005: U8
 *  (Main, 3/2005, not posted: Lunch 100) and U9 (Main, 4/2005, posted: Breakfast 30).
 */
class PeriodReportsFixture : public ReportsFixture {
public:
    static constexpr int Main = 1;
    static constexpr int Depot = 2;
    enum Items {
        Apples = 10,
        Beans = 11,
        Cups = 12,
        Dates = 13,
        Eggs = 14,
        Flour = 15,
        Breakfast = 20,
        Lunch = 21
    };
    enum Types {
        BreakfastType = 1,
        LunchType = 2,
        Produce = 6,
        DryGoods = 7,
        Paper = 8,
        MissingType = 99
    };

    PeriodReportsFixture()
    {
        if (!tdb().available())
            return;
        for (const db::TableDef* def : pantrio::Tables::all())
            if (!db().tableExists(def->name()))
                tdb().create(*def);
    }

    void itemTypeWith(int id, const QString& name, int costingMethod)
    {
        insert("ItemType", { "ItemTypeID", "TypeName", "Inventory", "CostingMethod" },
            { id, name, true, costingMethod });
    }

    void hist(int item, int location, int year, int period, int type, const QDate& date, double qty,
        double unitCost = 0, const QString& description = QString())
    {
        insert("IHist",
            { "ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity",
                "UnitCost", "TransDescription" },
            { item, location, year, period, type, date, qty, unitCost, description });
    }

    /** A usage document with its lines (item, quantity, unit cost). */
    void usage(int id, int location, int year, int period, bool posted,
        const QList<std::tuple<int, double, double>>& lines)
    {
        insert("IUsage",
            { "UsageID", "UsageNo", "CustomerID", "WarehouseID", "Description", "InventoryDate",
                "GLYear", "GLPeriod", "Posted", "Printed" },
            { id, QStringLiteral("U%1").arg(id), -1, location, QString(),
                QDate(year, period, 28), year, period, posted, false });
        int seq = 1;
        for (const auto& [item, quantity, unitCost] : lines)
            insert("IUsageDet", { "UsageID", "Seq", "ItemID", "Quantity", "UnitCost" },
                { id, seq++, item, quantity, unitCost });
    }

    void handWorked()
    {
        location(Main, QStringLiteral("Main Kitchen"));
        location(Depot, QStringLiteral("Depot"));
        itemTypeWith(BreakfastType, QStringLiteral("Breakfast"), 1);
        itemTypeWith(LunchType, QStringLiteral("Lunch"), 1);
        itemTypeWith(Produce, QStringLiteral("Produce"), 1);
        itemTypeWith(DryGoods, QStringLiteral("Dry Goods"), 2);
        itemTypeWith(Paper, QStringLiteral("Paper"), 2);
        // id, no, description, type, price, wac, standard
        item(Apples, QStringLiteral("A100"), QStringLiteral("Apples"), Produce, 0, 0.50, 0.45);
        item(Beans, QStringLiteral("B200"), QStringLiteral("Beans"), DryGoods, 0, 1.40, 1.25);
        item(Cups, QStringLiteral("C300"), QStringLiteral("Cups"), Paper, 0, 0.10, 0.333);
        item(Dates, QStringLiteral("D400"), QStringLiteral("Dates"), Produce, 0, 2.00, 0);
        item(Eggs, QStringLiteral("E500"), QStringLiteral("Eggs"), Produce, 0, 0.25, 0);
        item(Flour, QStringLiteral("F600"), QStringLiteral("Flour"), MissingType, 0, 0.80, 0.70);
        item(Breakfast, QStringLiteral("1001"), QStringLiteral("Breakfast meal"), BreakfastType,
            4.50, 0, 0);
        item(Lunch, QStringLiteral("1002"), QStringLiteral("Lunch meal"), LunchType, 6.25, 1.00, 0);

        balance(Apples, Main, 10);
        balance(Apples, Depot, -3);
        balance(Beans, Main, 3);
        balance(Cups, Depot, 2.5);
        balance(Eggs, Main, 7);
        balance(Flour, Main, 5);
        balance(Breakfast, Main, -20);
        balance(Lunch, Main, -8);
        balance(Lunch, Depot, -4);

        using namespace pantrio;
        const auto d = [](int y, int m, int day) { return QDate(y, m, day); };
        hist(Apples, Main, 2005, 2, TransType::POReceipt, d(2005, 2, 10), 5, 0.5,
            QStringLiteral("Receipt No: R1"));
        hist(Apples, Main, 2005, 3, TransType::POReceipt, d(2005, 3, 5), 4, 0.5,
            QStringLiteral("Receipt No: R2"));
        hist(Apples, Main, 2005, 3, TransType::Adjust, d(2005, 3, 12), -2, 0,
            QStringLiteral("Spoiled"));
        hist(Apples, Depot, 2005, 3, TransType::Usage, d(2005, 3, 8), 1.5, 0.5,
            QStringLiteral("Inventory Usage No: U1"));
        hist(Apples, Main, 2005, 4, TransType::Usage, d(2005, 4, 2), 6, 0.5,
            QStringLiteral("Inventory Usage No: U2"));
        hist(Apples, Depot, 2006, 1, TransType::POReceipt, d(2006, 1, 15), 2, 0.5,
            QStringLiteral("Receipt No: R9"));
        hist(Apples, Main, 2005, 3, TransType::Sale, d(2005, 3, 20), 1, 0, QStringLiteral("Sale"));
        hist(Apples, Main, 2005, 3, TransType::MfgReceipt, d(2005, 3, 20), 0.5, 0,
            QStringLiteral("Made"));
        hist(Beans, Main, 2005, 3, TransType::Usage, d(2005, 3, 15), 2, 1.25,
            QStringLiteral("Inventory Usage No: U3"));
        hist(Beans, Main, 2004, 12, TransType::POReceipt, d(2004, 12, 1), 5, 1.25,
            QStringLiteral("Receipt No: R0"));
        hist(Cups, Depot, 2005, 5, TransType::Adjust, d(2005, 5, 1), 0.5, 0,
            QStringLiteral("Found"));
        hist(Dates, Main, 2005, 3, TransType::POReceipt, d(2005, 3, 1), 9, 2,
            QStringLiteral("Receipt No: R3"));
        hist(Breakfast, Main, 2005, 3, TransType::Usage, d(2005, 3, 31), 20, 0,
            QStringLiteral("Inventory Usage No: U4"));
        hist(Lunch, Main, 2005, 3, TransType::Usage, d(2005, 3, 31), 8, 1.00,
            QStringLiteral("Inventory Usage No: U4"));
        hist(Lunch, Depot, 2005, 3, TransType::Usage, d(2005, 3, 31), 4, 1.00,
            QStringLiteral("Inventory Usage No: U5"));
        hist(Flour, Main, 2005, 3, TransType::Usage, d(2005, 3, 10), 2, 0.80,
            QStringLiteral("Inventory Usage No: U6"));
        hist(Flour, Main, 2005, 3, 7, d(2005, 3, 11), 1, 0, QStringLiteral("Odd"));
        usage(4, Main, 2005, 3, true, { { Breakfast, 20, 0 }, { Lunch, 8, 1.00 }, { Flour, 2, 0.80 } });
        usage(5, Depot, 2005, 3, true, { { Lunch, 4, 1.00 } });
        usage(8, Main, 2005, 3, false, { { Lunch, 100, 1.00 } });
        usage(9, Main, 2005, 4, true, { { Breakfast, 30, 0 } });
    }
};
