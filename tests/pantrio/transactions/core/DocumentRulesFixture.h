/*
 * Gives each rule test a fresh database holding a few fixed rows, and one document header that is
 * still being inserted. setUp comes first, because the other methods reach the database through
 * m_tdb. newReceipt or newAdjustment then fills m_header, m_lineTable and m_lines together, which
 * is what a header check works on. Stored rows go in through short-lived cursors of their own, so
 * a line can be added after the header has been opened. tearDown lets everything go again.
 */
#pragma once

// The database, lookups and prompter the documents' rules are tried on: the organisation
// (fiscal year 2004), item type 1 with items 1 Apples and 2 Beans (suspended), location 1
// Kitchen, vendors 10 Farm and 11 Mill (suspended); a header being inserted with its lines.

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/AdjustmentRules.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

#include <QTest>
#include <functional>
#include <memory>

struct DocumentRulesFixture {
    void setUp();
    void tearDown();

    void add(const QString& table, const QList<QPair<QString, QVariant>>& values);
    void setCompany(const QList<QPair<QString, QVariant>>& values);
    /** A receipt header being inserted, with the given fields. */
    db::Table& newReceipt(const QList<QPair<QString, QVariant>>& values);
    db::Table& newAdjustment(const QList<QPair<QString, QVariant>>& values);
    int counter(const char* field);

    // The database is declared first because members are destroyed in reverse order: the lines,
    // the cursors and the lookups are gone before the database they were built on.
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<db::Table> m_header;
    std::unique_ptr<db::Table> m_lineTable;
    std::unique_ptr<pantrio::DocumentLines> m_lines;
};

inline void DocumentRulesFixture::setUp()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    // setCompany edits this row, so it has to exist before a test changes the organisation.
    add(QStringLiteral("Company"), { { "CompanyNo", 1 }, { "FiscalYear", 2004 } });
    add(QStringLiteral("ItemType"), { { "ItemTypeID", 1 }, { "TypeName", "Meals" } });
    add(QStringLiteral("Item"),
        { { "ItemID", 1 }, { "ItemNo", "A-1" }, { "ItemDescription", "Apples" },
            { "ItemTypeID", 1 }, { "Suspended", false } });
    add(QStringLiteral("Item"),
        { { "ItemID", 2 }, { "ItemNo", "B-2" }, { "ItemDescription", "Beans" }, { "ItemTypeID", 1 },
            { "Suspended", true } });
    add(QStringLiteral("Warehse"), { { "WarehouseID", 1 }, { "WarehouseName", "Kitchen" } });
    add(QStringLiteral("Vendor"),
        { { "VendorID", 10 }, { "VendorNo", "V10" }, { "VendorName", "Farm" },
            { "Suspended", false } });
    add(QStringLiteral("Vendor"),
        { { "VendorID", 11 }, { "VendorNo", "V11" }, { "VendorName", "Mill" },
            { "Suspended", true } });
    m_lookups = std::make_unique<TdmLookUpsInv>(m_tdb->db());
    // Only the vendor and location lookups are opened here. A test that hands tblItem to a rule
    // gets it as the TdmLookUpsInv constructor left it.
    TdmLookUpsInv::openIfClosed(*m_lookups->tblVendor);
    TdmLookUpsInv::openIfClosed(*m_lookups->tblWarehse);
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
}

inline void DocumentRulesFixture::tearDown()
{
    // Users go before what they use: m_lines was built on *m_lineTable, and both cursors and the
    // lookups on the database, so m_tdb is released last.
    m_lines.reset();
    m_lineTable.reset();
    m_header.reset();
    m_prompter.reset();
    m_lookups.reset();
    m_tdb.reset();
}

// Stores one row through its own cursor. Fields are set in list order, so a field named twice
// keeps the later value, and fields not named are left as append made them.
inline void DocumentRulesFixture::add(
    const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    db::Table t(m_tdb->db(), table);
    t.open();
    t.append();
    for (const auto& v : values)
        t.field(v.first).setValue(v.second);
    t.post();
}

// Overwrites the named fields of the first Company row and leaves the others alone. An empty list
// is allowed and changes no field.
inline void DocumentRulesFixture::setCompany(const QList<QPair<QString, QVariant>>& values)
{
    db::Table t(m_tdb->db(), QStringLiteral("Company"));
    t.open();
    t.first();
    t.edit();
    for (const auto& v : values)
        t.field(v.first).setValue(v.second);
    t.post();
}

inline db::Table& DocumentRulesFixture::newReceipt(const QList<QPair<QString, QVariant>>& values)
{
    // The header is appended but not posted, so the given values sit only in this cursor. The
    // returned reference is to m_header's table and dangles once another newReceipt or
    // newAdjustment replaces it, or tearDown runs.
    m_header = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IReceipt"));
    m_header->open();
    m_header->append();
    for (const auto& v : values)
        m_header->field(v.first).setValue(v.second);
    m_lineTable = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IRecDet"));
    m_lines = std::make_unique<pantrio::DocumentLines>(*m_lineTable, QStringLiteral("ReceiptID"),
        QStringList { "ReceiptID", "Seq", "ItemID", "QtyReceived", "UnitCost" });
    // The lines are chosen by the key just set on the header, so the values passed in must include
    // ReceiptID for stored lines to be matched to it.
    m_lines->showDocument(m_header->field(QStringLiteral("ReceiptID")).value());
    return *m_header;
}

inline db::Table& DocumentRulesFixture::newAdjustment(const QList<QPair<QString, QVariant>>& values)
{
    m_header = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IAdjust"));
    m_header->open();
    m_header->append();
    for (const auto& v : values)
        m_header->field(v.first).setValue(v.second);
    m_lineTable = std::make_unique<db::Table>(m_tdb->db(), QStringLiteral("IAdjDet"));
    // Same steps as newReceipt, but the quantity field is Quantity and there is no UnitCost, since
    // adjustment lines carry no cost.
    m_lines = std::make_unique<pantrio::DocumentLines>(*m_lineTable, QStringLiteral("AdjustmentID"),
        QStringList { "AdjustmentID", "Seq", "ItemID", "Quantity" });
    m_lines->showDocument(m_header->field(QStringLiteral("AdjustmentID")).value());
    return *m_header;
}

// Reads the named field from the first ItemCtl row with a new cursor, so it looks at the table and
// not at a header being edited. setUp adds no ItemCtl row.
inline int DocumentRulesFixture::counter(const char* field)
{
    db::Table t(m_tdb->db(), QStringLiteral("ItemCtl"));
    t.open();
    t.first();
    return t.asInteger(QLatin1String(field));
}
