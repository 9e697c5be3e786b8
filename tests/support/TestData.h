#pragma once

// Rows of the inventory tables for tests, written by statement on a test database, and the
// readers tests compare against: one builder for every fixture.

#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

/** One history row as read back. */
struct HistRow {
    int histID = 0;
    int itemID = 0;
    int warehouseID = 0;
    int glYear = 0;
    int glPeriod = 0;
    int transType = 0;
    QDate date;
    double quantity = 0;
    QVariant unitCost; // null when empty, else a double
    QString description;
    QVariant receiptID, adjustmentID, usageID, arInvoiceID; // null when empty
};

/** Writes rows by statement (no cursor, no record lock). Every row names its fields; a field
 *  left out takes the fixture's default (`defaults`), else the rule its comment gives, else it
 *  is not written (the column stays empty). A fixture binds the builder to its database once
 *  that exists, and may set `changed` to refresh what shows a table after a row went in. */
class TestData {
public:
    struct ItemType {
        int id = 0;
        std::optional<QString> name; // "Type <id>"
        std::optional<bool> stocked; // "Inventory"
        std::optional<int> costingMethod;
    };
    struct Item {
        int id = 0;
        std::optional<QString> no; // the id
        std::optional<QString> description; // "Item <id>"
        std::optional<int> type;
        std::optional<double> average; // "WgtAvgCost"
        std::optional<double> standard;
        std::optional<double> price;
        std::optional<bool> suspended;
        std::optional<QString> taxCodes;
        std::optional<QString> notes;
    };
    struct Vendor {
        int id = 0;
        std::optional<QString> no; // the id
        std::optional<QString> name; // "Vendor <id>"
        int currency = 0; // 0: none
        std::optional<bool> suspended;
        std::optional<QString> phone;
        std::optional<QString> notes;
    };
    struct Location {
        int id = 0;
        std::optional<QString> name; // "Location <id>"
    };
    struct Currency {
        int id = 0;
        std::optional<QString> name; // "C<id>"
        double rate = 1;
    };
    /** A document line; numbered after the lines before it. */
    struct Line {
        int item = 0;
        QVariant qty; // null leaves the quantity empty
        std::optional<double> cost; // the document's `cost`
    };
    /** Year and period, when neither given nor defaulted, are the date's. */
    struct Receipt {
        int id = 0;
        std::optional<QString> no; // the id
        std::optional<int> vendor;
        std::optional<int> location;
        std::optional<QDate> date;
        std::optional<int> year;
        std::optional<int> period;
        std::optional<QString> po; // empty: none
        bool posted = false;
        QList<Line> lines;
        std::optional<double> cost; // of the lines that name none
    };
    struct Adjustment {
        int id = 0;
        std::optional<QString> description;
        std::optional<int> location;
        std::optional<QDate> date;
        std::optional<int> year;
        std::optional<int> period;
        bool posted = false;
        QList<Line> lines;
    };
    struct Usage {
        int id = 0;
        std::optional<QString> no; // the id
        std::optional<int> location;
        std::optional<QString> description;
        std::optional<QDate> date;
        std::optional<int> year;
        std::optional<int> period;
        bool posted = false;
        QList<Line> lines;
        std::optional<double> cost; // of the lines that name none
    };

    /** What a fixture's rows hold unless the test says otherwise. */
    struct Defaults {
        ItemType itemType;
        Item item;
        Vendor vendor;
        Receipt receipt;
        Adjustment adjustment;
        Usage usage;
        /** A usage adds its location when the location is not there. */
        bool usageAddsItsLocation = false;
    };
    Defaults defaults;
    /** Called with the table's name after each row. */
    std::function<void(const QString& table)> changed;

    TestData() = default;
    explicit TestData(TestDatabase& tdb) { bind(tdb); }
    void bind(TestDatabase& tdb) { m_tdb = &tdb; }

    using Values = TestDatabase::Values;
    /** One row of any table, field by field. */
    void insert(const QString& table, const Values& values);
    static QVariant money(double amount);
    static QList<Line> linesOf(const QList<QPair<int, double>>& itemsAndQuantities);

    // ---- master rows
    void addItemType(const ItemType& row);
    void addItem(const Item& row);
    void addVendor(const Vendor& row);
    /** Unless a location of that id is there already. */
    void addLocation(const Location& row);
    void addCurrency(const Currency& row);
    void addBalance(int itemID, int warehouseID, double qty);

    // ---- documents (with their lines) and single lines
    void addReceipt(const Receipt& row);
    void addAdjustment(const Adjustment& row);
    void addUsage(const Usage& row);
    void addReceiptLine(int receiptID, int seq, int itemID, double qty, double cost);
    /** A null qty leaves the line's quantity empty. */
    void addAdjustmentLine(int adjustmentID, int seq, int itemID, const QVariant& qty);
    void addUsageLine(int usageID, int seq, int itemID, double qty, double cost);

    // ---- reading back
    /** The first column of the first row; null when there is none. `params` bind in order. */
    QVariant value(const QString& sql, const QVariantList& params = {});
    int count(const QString& table);
    /** The balance of the item at the location; none when there is no row. */
    std::optional<double> balance(int itemID, int warehouseID);
    /** Every balance row: (item, location) -> quantity. */
    QMap<QPair<int, int>, double> balances();
    /** Every history row in the order written. */
    QList<HistRow> history();
    int historyRows() { return count(QStringLiteral("IHist")); }
    bool isPosted(const QString& table, const QString& keyField, int id);

private:
    QString q(const QString& name) const;
    void written(const QString& table);
    void addLines(const char* table, const char* keyField, int id, const QList<Line>& lines,
        const std::optional<double>& cost);

    TestDatabase* m_tdb = nullptr;
};
