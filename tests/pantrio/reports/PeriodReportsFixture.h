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
        addLocation({ .id = Main, .name = QStringLiteral("Main Kitchen") });
        addLocation({ .id = Depot, .name = QStringLiteral("Depot") });
        addItemType(
            { .id = BreakfastType, .name = QStringLiteral("Breakfast"), .costingMethod = 1 });
        addItemType({ .id = LunchType, .name = QStringLiteral("Lunch"), .costingMethod = 1 });
        addItemType({ .id = Produce, .name = QStringLiteral("Produce"), .costingMethod = 1 });
        addItemType({ .id = DryGoods, .name = QStringLiteral("Dry Goods"), .costingMethod = 2 });
        addItemType({ .id = Paper, .name = QStringLiteral("Paper"), .costingMethod = 2 });
        // id, no, description, type, price, wac, standard
        addItem({ .id = Apples,
            .no = QStringLiteral("A100"),
            .description = QStringLiteral("Apples"),
            .type = Produce,
            .average = 0.50,
            .standard = 0.45,
            .price = 0 });
        addItem({ .id = Beans,
            .no = QStringLiteral("B200"),
            .description = QStringLiteral("Beans"),
            .type = DryGoods,
            .average = 1.40,
            .standard = 1.25,
            .price = 0 });
        addItem({ .id = Cups,
            .no = QStringLiteral("C300"),
            .description = QStringLiteral("Cups"),
            .type = Paper,
            .average = 0.10,
            .standard = 0.333,
            .price = 0 });
        addItem({ .id = Dates,
            .no = QStringLiteral("D400"),
            .description = QStringLiteral("Dates"),
            .type = Produce,
            .average = 2.00,
            .standard = 0,
            .price = 0 });
        addItem({ .id = Eggs,
            .no = QStringLiteral("E500"),
            .description = QStringLiteral("Eggs"),
            .type = Produce,
            .average = 0.25,
            .standard = 0,
            .price = 0 });
        addItem({ .id = Flour,
            .no = QStringLiteral("F600"),
            .description = QStringLiteral("Flour"),
            .type = MissingType,
            .average = 0.80,
            .standard = 0.70,
            .price = 0 });
        addItem({ .id = Breakfast,
            .no = QStringLiteral("1001"),
            .description = QStringLiteral("Breakfast meal"),
            .type = BreakfastType,
            .average = 0,
            .standard = 0,
            .price = 4.50 });
        addItem({ .id = Lunch,
            .no = QStringLiteral("1002"),
            .description = QStringLiteral("Lunch meal"),
            .type = LunchType,
            .average = 1.00,
            .standard = 0,
            .price = 6.25 });

        addBalance(Apples, Main, 10);
        addBalance(Apples, Depot, -3);
        addBalance(Beans, Main, 3);
        addBalance(Cups, Depot, 2.5);
        addBalance(Eggs, Main, 7);
        addBalance(Flour, Main, 5);
        addBalance(Breakfast, Main, -20);
        addBalance(Lunch, Main, -8);
        addBalance(Lunch, Depot, -4);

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
