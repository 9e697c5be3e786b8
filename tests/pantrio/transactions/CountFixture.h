#pragma once

// A database with every Pantrio table, rows written by statement, readers of what a count or
// a posting leaves behind, and (for screens) the lookup data module, an application object and
// the scripted prompter and modal seam. Shared by the count and the inquiry tests.

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/AdjustmentPosting.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QTest>
#include <QVariant>
#include <memory>
#include <optional>

/** One usage line as read back. */
struct UsageLineRow {
    int seq = 0;
    int itemID = 0;
    double quantity = 0;
    double unitCost = 0;
    bool operator==(const UsageLineRow&) const = default;
};

class CountFixture {
public:
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TdmLookUpsInv> lookups;
    std::unique_ptr<ui::Application> app;
    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<ui::ScriptedModal> modal;

    /** False (the test then skips) when the backend is not available. `screens`: also the
     *  lookups, the application object and the seams. */
    bool setUp(bool screens = false)
    {
        tdb = std::make_unique<TestDatabase>();
        if (!tdb->available())
            return false;
        tdb->session().lockRetryCount = 2;
        tdb->session().lockWaitMs = 5;
        for (const db::TableDef* def : pantrio::Tables::all())
            tdb->create(*def);
        insert(QStringLiteral("Company"), { { "CompanyNo", 1 }, { "FiscalYear", 2024 } });
        if (screens) {
            lookups = std::make_unique<TdmLookUpsInv>(db());
            app = std::make_unique<ui::Application>();
            app->setTitle(QStringLiteral("Brovane"));
            prompter = std::make_unique<ui::ScriptedPrompter>();
            modal = std::make_unique<ui::ScriptedModal>();
        }
        return true;
    }

    ~CountFixture()
    {
        app.reset(); // the screens before the data they show
        modal.reset();
        prompter.reset();
        lookups.reset();
    }

    db::Database& db() { return tdb->db(); }
    QString n(const QString& name) { return db().dialect().quoteIdentifier(name); }

    using Values = TestDatabase::Values;

    void insert(const QString& table, const Values& values) { tdb->insert(table, values); }
    void exec(const QString& sql, const QVariantList& params = {}) { db().exec(sql, params); }

    static QVariant money(double amount)
    {
        return QVariant::fromValue(db::Currency::fromDouble(amount));
    }

    // ---- master rows
    void addType(int id, const QString& name, bool stocked = true, int costingMethod = 1)
    {
        insert(QStringLiteral("ItemType"),
            { { "ItemTypeID", id }, { "TypeName", name }, { "Inventory", stocked },
                { "CostingMethod", costingMethod } });
    }
    void addItem(int id, const QString& no, const QString& description, int typeID,
        double average = 1.0, double standard = 2.0, bool suspended = false)
    {
        insert(QStringLiteral("Item"),
            { { "ItemID", id }, { "ItemNo", no }, { "ItemDescription", description },
                { "ItemTypeID", typeID }, { "WgtAvgCost", money(average) },
                { "StandardCost", money(standard) }, { "UnitPrice", money(4.5) },
                { "Suspended", suspended } });
        if (lookups)
            lookups->tblItem->refresh();
    }
    void addLocation(int id, const QString& name)
    {
        insert(QStringLiteral("Warehse"), { { "WarehouseID", id }, { "WarehouseName", name } });
    }
    void addBalance(int itemID, int warehouseID, double qty)
    {
        insert(QStringLiteral("IBalance"),
            { { "ItemID", itemID }, { "WarehouseID", warehouseID }, { "QtyOnHand", qty } });
    }
    void addVendor(int id)
    {
        insert(QStringLiteral("Vendor"),
            { { "VendorID", id }, { "VendorNo", QString::number(id) },
                { "VendorName", QStringLiteral("Vendor %1").arg(id) } });
    }
    void setCompanyPeriod(int year, int period)
    {
        exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                 .arg(n("Company"), n("DefaultPeriodYYYY"), n("DefaultPeriodPP")),
            { year, period });
    }
    void setCounters(const QVariant& nextID, const QVariant& nextNo)
    {
        exec(QStringLiteral("DELETE FROM %1").arg(n("ARInvCtl")));
        insert(QStringLiteral("ARInvCtl"),
            { { "NextInvoiceID", nextID }, { "NextInvoiceNo", nextNo } });
    }
    std::optional<QPair<int, int>> counters()
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT * FROM %1").arg(n("ARInvCtl")));
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        return QPair<int, int>(q.asInteger(QStringLiteral("NextInvoiceID")),
            q.asInteger(QStringLiteral("NextInvoiceNo")));
    }

    // ---- documents (unposted unless said)
    void addReceipt(int id, int warehouseID, const QList<QPair<int, double>>& lines,
        double cost = 2.0, const QDate& date = QDate(2024, 3, 15), bool posted = false)
    {
        insert(QStringLiteral("IReceipt"),
            { { "ReceiptID", id }, { "ReceiptNo", QString::number(id) }, { "GLYear", date.year() },
                { "GLPeriod", date.month() }, { "ReceiptDate", date }, { "VendorID", 1 },
                { "WarehouseID", warehouseID }, { "Posted", posted } });
        int seq = 0;
        for (const auto& [item, qty] : lines)
            insert(QStringLiteral("IRecDet"),
                { { "ReceiptID", id }, { "Seq", ++seq }, { "ItemID", item }, { "QtyReceived", qty },
                    { "UnitCost", money(cost) } });
    }
    void addAdjustment(int id, int warehouseID, const QList<QPair<int, double>>& lines,
        const QDate& date = QDate(2024, 4, 2), bool posted = false)
    {
        insert(QStringLiteral("IAdjust"),
            { { "AdjustmentID", id }, { "GLYear", date.year() }, { "GLPeriod", date.month() },
                { "AdjDate", date }, { "AdjDescription", QStringLiteral("Spoilt") },
                { "WarehouseID", warehouseID }, { "Posted", posted } });
        int seq = 0;
        for (const auto& [item, qty] : lines)
            insert(QStringLiteral("IAdjDet"),
                { { "AdjustmentID", id }, { "Seq", ++seq }, { "ItemID", item },
                    { "Quantity", qty } });
    }
    void addUsage(int id, int warehouseID, const QList<QPair<int, double>>& lines,
        const QDate& date = QDate(2024, 5, 20), bool posted = false)
    {
        insert(QStringLiteral("IUsage"),
            { { "UsageID", id }, { "UsageNo", QString::number(id) }, { "WarehouseID", warehouseID },
                { "InventoryDate", date }, { "GLYear", date.year() }, { "GLPeriod", date.month() },
                { "Printed", false }, { "Posted", posted } });
        int seq = 0;
        for (const auto& [item, qty] : lines)
            insert(QStringLiteral("IUsageDet"),
                { { "UsageID", id }, { "Seq", ++seq }, { "ItemID", item }, { "Quantity", qty },
                    { "UnitCost", money(0.5) } });
    }

    /** Posts every unposted document of the kind through the posting core. */
    void post(const pantrio::PostingKind& kind)
    {
        pantrio::PostingRunner runner(db(), kind);
        runner.select();
        runner.post();
    }
    void postAll()
    {
        post(pantrio::ReceiptPosting());
        post(pantrio::AdjustmentPosting());
        post(pantrio::UsagePosting());
    }

    // ---- reading back
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        db::Query q(db());
        q.setSql(sql);
        const QList<db::Param*> ps = q.params();
        for (int i = 0; i < ps.size() && i < params.size(); ++i)
            ps[i]->setValue(params[i]);
        q.open();
        return q.isEmpty() ? QVariant() : q.fields().front()->value();
    }
    int count(const QString& table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n(table))).toInt();
    }
    std::optional<double> balance(int itemID, int warehouseID)
    {
        const QVariant v
            = value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I AND %4 = :W")
                        .arg(n("QtyOnHand"), n("IBalance"), n("ItemID"), n("WarehouseID")),
                { itemID, warehouseID });
        if (v.isNull())
            return std::nullopt;
        return v.toDouble();
    }
    /** The lines of a usage document in Seq order. */
    QList<UsageLineRow> usageLines(int usageID)
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :U ORDER BY %3")
                     .arg(n("IUsageDet"), n("UsageID"), n("Seq")));
        q.param(QStringLiteral("U")).setAsInteger(usageID);
        q.open();
        QList<UsageLineRow> out;
        for (q.first(); !q.eof(); q.next())
            out.append({ q.asInteger(QStringLiteral("Seq")), q.asInteger(QStringLiteral("ItemID")),
                q.asFloat(QStringLiteral("Quantity")),
                q.asCurrency(QStringLiteral("UnitCost")).toDouble() });
        return out;
    }
};

#define COUNT_FIXTURE(f, screens)                                                                  \
    do {                                                                                           \
        (f) = std::make_unique<CountFixture>();                                                    \
        if (!(f)->setUp(screens))                                                                  \
            QSKIP("The database backend is not available here");                                   \
    } while (false)
