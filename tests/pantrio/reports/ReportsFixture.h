#pragma once

#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/print/Page.h"
#include "platform/ui/Application.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

/** A database with the inventory tables the reports read, and quick ways to fill them. */
class ReportsFixture {
public:
    ReportsFixture()
        : m_tdb(std::make_unique<TestDatabase>())
    {
        if (!m_tdb->available())
            return;
        for (const db::TableDef* def :
            { &pantrio::Tables::Item(), &pantrio::Tables::ItemType(), &pantrio::Tables::Vendor(),
                &pantrio::Tables::Warehse(), &pantrio::Tables::IBalance() })
            m_tdb->create(*def);
    }

    TestDatabase& tdb() { return *m_tdb; }
    db::Database& db() { return m_tdb->db(); }

    void insert(const char* table, const QStringList& columns, const QVariantList& values)
    {
        TestDatabase::Values row;
        for (int i = 0; i < columns.size(); ++i)
            row.append({ columns[i], values.value(i) });
        m_tdb->insert(QLatin1String(table), row);
    }

    void itemType(int id, const QString& name, bool inventory = true)
    {
        insert("ItemType", { "ItemTypeID", "TypeName", "Inventory", "CostingMethod" },
            { id, name, inventory, 1 });
    }
    void item(int id, const QString& no, const QString& description, int type, double price = 0,
        double wac = 0, double standard = 0, bool suspended = false, const QString& tax = QString())
    {
        insert("Item",
            { "ItemID", "ItemNo", "ItemDescription", "ItemTypeID", "UnitPrice", "WgtAvgCost",
                "StandardCost", "Suspended", "TaxCodes" },
            { id, no, description, type, price, wac, standard, suspended, tax });
    }
    void location(int id, const QString& name)
    {
        insert("Warehse", { "WarehouseID", "WarehouseName" }, { id, name });
    }
    void balance(int item, int location, double qty)
    {
        insert("IBalance", { "ItemID", "WarehouseID", "QtyOnHand" }, { item, location, qty });
    }
    void vendor(
        int id, const QString& no, const QString& name, const QString& phone, const QString& notes)
    {
        insert("Vendor", { "VendorID", "VendorNo", "VendorName", "Phone", "Notes", "Suspended" },
            { id, no, name, phone, notes, false });
    }

    /** The texts the pages show from one element, in order. */
    static QStringList texts(const print::Pages& pages, const QString& element)
    {
        QStringList out;
        for (const print::Page& p : pages)
            for (const print::DrawItem& item : p.itemsNamed(element))
                out << item.text;
        return out;
    }

private:
    std::unique_ptr<TestDatabase> m_tdb;
};
