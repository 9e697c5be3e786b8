/*
 * Builds a fresh database for stock tests and fills it row by row. setUp has to succeed first: it
 * creates the database that the other helpers work through, then the tables, then the base rows.
 * The add functions insert directly, so a document, a balance and a history row are independent
 * and a test adds each one it needs. exec, value and count run SQL on the same database, to change
 * rows or read back results.
 */
#pragma once

// Every table of the schema on the test's backend, with small helpers for the rows the
// ordering rules read: items of a stocked and an unstocked type, locations, vendors, levels,
// balances, documents and history.

#include "pantrio/data/Tables.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QVariant>
#include <memory>

struct StockFixture {
    // Used as ItemTypeID keys; setUp inserts one row for each, and the two differ in the Inventory
    // flag.
    static constexpr int Stocked = 1, NotStocked = 2;

    // Null until setUp runs, so no helper that reaches the database may be called before it.
    std::unique_ptr<TestDatabase> tdb;

    // Returns false when the backend is not available, before any table is created; the caller
    // must then leave the fixture alone. Calling it again replaces the database object with a new
    // one.
    bool setUp()
    {
        tdb = std::make_unique<TestDatabase>();
        if (!tdb->available())
            return false;
        for (const db::TableDef* def : pantrio::Tables::all())
            tdb->create(*def);
        insert("ItemType",
            { { "ItemTypeID", Stocked }, { "TypeName", "Food" }, { "Inventory", true },
                { "CostingMethod", 1 } });
        insert("ItemType",
            { { "ItemTypeID", NotStocked }, { "TypeName", "Service" }, { "Inventory", false },
                { "CostingMethod", 1 } });
        // Fiscal year 2000 matches the GLYear 2000, period 1 that the document helpers write and
        // addHistory uses by default.
        insert("Company", { { "CompanyNo", 1 }, { "FiscalYear", 2000 } });
        return true;
    }

    db::Database& db() { return tdb->db(); }
    // Quotes a name as the current backend's dialect requires, for SQL text passed to exec or
    // value.
    QString n(const char* name) { return db().dialect().quoteIdentifier(QLatin1String(name)); }

    void insert(const char* table, const TestDatabase::Values& values)
    {
        tdb->insert(QLatin1String(table), values);
    }
    // Carries the amount as db::Currency inside the QVariant, not as a bare double.
    static QVariant money(double amount)
    {
        return QVariant::fromValue(db::Currency::fromDouble(amount));
    }

    // Number and description derive from the id: addItem(7) gives A7 and Item 7, so distinct ids
    // keep them distinct.
    void addItem(int id, int type = Stocked, bool suspended = false, double average = 0)
    {
        insert("Item",
            { { "ItemID", id }, { "ItemNo", QStringLiteral("A%1").arg(id) },
                { "ItemDescription", QStringLiteral("Item %1").arg(id) }, { "ItemTypeID", type },
                { "Suspended", suspended }, { "WgtAvgCost", money(average) } });
    }
    void addLocation(int id, const QString& name)
    {
        insert("Warehse", { { "WarehouseID", id }, { "WarehouseName", name } });
    }
    void addVendor(int id, const QString& name, bool suspended = false)
    {
        insert("Vendor",
            { { "VendorID", id }, { "VendorNo", QStringLiteral("V%1").arg(id) },
                { "VendorName", name }, { "Suspended", suspended } });
    }
    // The limits are QVariants so that a test can leave either one without a value, which is not
    // the same as passing 0.
    void addLevel(int item, int location, const QVariant& reorderPoint, const QVariant& par = {})
    {
        insert("PantrioStockLevel",
            { { "ItemID", item }, { "WarehouseID", location }, { "ReorderPoint", reorderPoint },
                { "ParLevel", par } });
    }
    void addOrder(int item, const QVariant& vendor, const QVariant& multiple = {})
    {
        insert("PantrioItemOrder",
            { { "ItemID", item }, { "VendorID", vendor }, { "OrderMultiple", multiple } });
    }
    void addBalance(int item, int location, double qty)
    {
        insert("IBalance", { { "ItemID", item }, { "WarehouseID", location }, { "QtyOnHand", qty } });
    }
    void addReceipt(int id, int vendor, int location, bool posted, const QDate& date,
        const QList<QPair<int, double>>& lines, double cost = 1.0)
    {
        insert("IReceipt",
            { { "ReceiptID", id }, { "ReceiptNo", QString::number(id) }, { "GLYear", 2000 },
                { "GLPeriod", 1 }, { "ReceiptDate", date }, { "VendorID", vendor },
                { "WarehouseID", location }, { "Posted", posted } });
        int seq = 0;
        for (const auto& [item, qty] : lines)
            insert("IRecDet",
                { { "ReceiptID", id }, { "Seq", ++seq }, { "ItemID", item },
                    { "QtyReceived", qty }, { "UnitCost", money(cost) } });
    }
    void addUsage(int id, int location, bool posted, const QDate& date,
        const QList<QPair<int, double>>& lines)
    {
        insert("IUsage",
            { { "UsageID", id }, { "UsageNo", QString::number(id) }, { "WarehouseID", location },
                { "InventoryDate", date }, { "GLYear", 2000 }, { "GLPeriod", 1 },
                { "Posted", posted } });
        int seq = 0;
        for (const auto& [item, qty] : lines)
            insert("IUsageDet",
                { { "UsageID", id }, { "Seq", ++seq }, { "ItemID", item }, { "Quantity", qty } });
    }
    // Inserts a header alone, without detail lines.
    void addAdjustment(int id, int location, bool posted, const QDate& date)
    {
        insert("IAdjust",
            { { "AdjustmentID", id }, { "WarehouseID", location }, { "AdjDate", date },
                { "GLYear", 2000 }, { "GLPeriod", 1 }, { "Posted", posted } });
    }
    // Year and period are not taken from date: a row dated in another year still lands in 2000/1
    // unless they are passed.
    void addHistory(int item, int location, int transType, const QDate& date, double qty,
        int year = 2000, int period = 1)
    {
        insert("IHist",
            { { "ItemID", item }, { "WarehouseID", location }, { "GLYear", year },
                { "GLPeriod", period }, { "TransType", transType }, { "TransDate", date },
                { "Quantity", qty } });
    }

    void exec(const QString& sql, const QVariantList& params = {}) { db().exec(sql, params); }

    // Returns the first column of the first row, or an invalid QVariant when the query yields no
    // rows.
    QVariant value(const QString& sql)
    {
        db::Query q(db());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.fields().front()->value();
    }
    // COUNT(*) yields a row even for an empty table, so the result there is a real 0.
    int count(const char* table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n(table))).toInt();
    }
};
