/*
 * Builds a test database with the tables the inventory reports read, binds the inherited row
 * builder to it, and turns rendered pages back into strings to compare. If no database is
 * available the constructor stops before bind(), so a test has to check tdb() before it adds rows.
 */
#pragma once

#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/print/Page.h"
#include "platform/ui/Application.h"
#include "tests/support/TestData.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

/** A database with the inventory tables the reports read, filled through the test-data
 *  builder. */
class ReportsFixture : public TestData {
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
        bind(*m_tdb);
        defaults.itemType = { .stocked = true, .costingMethod = 1 };
        defaults.item = {
            .average = 0, .standard = 0, .price = 0, .suspended = false, .taxCodes = QString()
        };
        defaults.vendor.suspended = false;
    }

    TestDatabase& tdb() { return *m_tdb; }
    db::Database& db() { return m_tdb->db(); }

    using TestData::insert;
    void insert(const char* table, const QStringList& columns, const QVariantList& values)
    {
        TestDatabase::Values row;
        /* A list of values shorter than the columns gives an invalid QVariant for the rest, where
           values[i] would be out of range; surplus values are ignored. */
        for (int i = 0; i < columns.size(); ++i)
            row.append({ columns[i], values.value(i) });
        m_tdb->insert(QLatin1String(table), row);
    }

    /** The texts the pages show from one element, in order. */
    static QStringList texts(const print::Pages& pages, const QString& element)
    {
        QStringList out;
        /* Text is gathered page by page, so a heading drawn on two pages appears twice in the
           result. */
        for (const print::Page& p : pages)
            for (const print::DrawItem& item : p.itemsNamed(element))
                out << item.text;
        return out;
    }

private:
    std::unique_ptr<TestDatabase> m_tdb;
};
