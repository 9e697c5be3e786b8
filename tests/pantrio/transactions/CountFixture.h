#pragma once

// A database with every Pantrio table, rows through the test-data builder, readers of what a count
// or a posting leaves behind, and (for screens) the lookup data module, an application object and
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
#include "tests/support/TestData.h"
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
    // Compares the doubles exactly, without QCOMPARE's tolerance, so expected quantities and costs
    // should be values such as 0.5 that binary holds exactly.
    bool operator==(const UsageLineRow&) const = default;
};

class CountFixture : public TestData {
public:
    // Declared first and so destroyed last, after the lookups built on it.
    std::unique_ptr<TestDatabase> tdb;
    // Null without screens; addItem() relies on that to know whether there is a lookup table to
    // refresh.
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
        bind(*tdb);
        defaults.itemType = { .stocked = true, .costingMethod = 1 };
        defaults.item = { .average = 1.0, .standard = 2.0, .price = 4.5, .suspended = false };
        defaults.receipt = { .vendor = 1, .cost = 2.0 };
        defaults.adjustment.description = QStringLiteral("Spoilt");
        defaults.usage.cost = 0.5;
        changed = [this](const QString& table) {
            if (lookups && table == QLatin1String("Item"))
                lookups->tblItem->refresh();
        };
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

    /** Items 1 to 3 of type 1 "Food" (Apples A1 at 2.50, Beans B2 at 1.25, Carrots C3 at
     *  0.75) with balances 10, 5 and 0 at location 1 "Main Kitchen". */
    void addThreeItems()
    {
        addItemType({ .id = 1, .name = QStringLiteral("Food") });
        addLocation({ .id = 1, .name = QStringLiteral("Main Kitchen") });
        addItem({ .id = 1,
            .no = QStringLiteral("A1"),
            .description = QStringLiteral("Apples"),
            .type = 1,
            .average = 2.5 });
        addItem({ .id = 2,
            .no = QStringLiteral("B2"),
            .description = QStringLiteral("Beans"),
            .type = 1,
            .average = 1.25 });
        addItem({ .id = 3,
            .no = QStringLiteral("C3"),
            .description = QStringLiteral("Carrots"),
            .type = 1,
            .average = 0.75 });
        addBalance(1, 1, 10);
        addBalance(2, 1, 5);
        addBalance(3, 1, 0);
    }

    // The implicit order would destroy modal and prompter before the application, as members go in
    // reverse of their declaration. The body drops the application first instead. Without screens
    // the pointers are null and the resets do nothing.
    ~CountFixture()
    {
        app.reset(); // the screens before the data they show
        modal.reset();
        prompter.reset();
        lookups.reset();
    }

    db::Database& db() { return tdb->db(); }
    // Quotes a name the way the current backend wants it; SQL built by hand here passes its table
    // and column names through this.
    QString n(const QString& name) { return db().dialect().quoteIdentifier(name); }

    void exec(const QString& sql, const QVariantList& params = {}) { db().exec(sql, params); }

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

// This has to be a macro: QSKIP returns from the function it stands in, which must be the test
// itself and not a helper. The loop that runs once makes it a single statement, so it can follow
// an if without braces. The first argument is used several times and should be a plain variable.
#define COUNT_FIXTURE(f, screens)                                                                  \
    do {                                                                                           \
        (f) = std::make_unique<CountFixture>();                                                    \
        if (!(f)->setUp(screens))                                                                  \
            QSKIP("The database backend is not available here");                                   \
    } while (false)
