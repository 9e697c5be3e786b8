#pragma once

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

/** A database with every Pantrio table, item types 1 "Meals", 4 "Supplies", 7 "Custom", the
 *  lookup data module, an application object titled "Brovane", and the scripted prompter and
 *  modal seam. Destroys the screens before the data they show. */
/** The access rules a test sets for as long as it lives. */
struct ScopedAccessCheck : pantrio::AccessCheck {
    explicit ScopedAccessCheck(std::function<bool(const QString&)> rule)
        : m_rule(std::move(rule))
    {
        ui::Application::instance()->setService<pantrio::AccessCheck>(this);
    }
    ~ScopedAccessCheck() override
    {
        ui::Application::instance()->clearService<pantrio::AccessCheck>(this);
    }
    bool allows(const QString& key, const QString&) override { return m_rule(key); }
    std::function<bool(const QString&)> m_rule;
};

/** Stands for the main window's actions for as long as it lives. */
struct ScopedMainActions : pantrio::MainActions {
    explicit ScopedMainActions(QHash<QString, QAction*> actions)
        : m_actions(std::move(actions))
    {
        ui::Application::instance()->setService<pantrio::MainActions>(this);
    }
    ~ScopedMainActions() override
    {
        ui::Application::instance()->clearService<pantrio::MainActions>(this);
    }
    QAction* mainAction(const QString& name) const override { return m_actions.value(name); }
    QHash<QString, QAction*> m_actions;
};

struct MastersFixture {
    TestDatabase tdb;
    std::unique_ptr<TdmLookUpsInv> lookups;
    std::unique_ptr<ui::Application> app;
    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<ui::ScriptedModal> modal;

    bool setUp()
    {
        if (!tdb.available())
            return false;
        tdb.session().lockRetryCount = 1;
        tdb.session().lockWaitMs = 1;
        for (const db::TableDef* def : pantrio::Tables::all())
            tdb.create(*def);
        addType(1, QStringLiteral("Meals"));
        addType(4, QStringLiteral("Supplies"));
        addType(7, QStringLiteral("Custom"));
        lookups = std::make_unique<TdmLookUpsInv>(*tdb);
        app = std::make_unique<ui::Application>();
        app->setTitle(QStringLiteral("Brovane"));
        prompter = std::make_unique<ui::ScriptedPrompter>();
        modal = std::make_unique<ui::ScriptedModal>();
        return true;
    }

    ~MastersFixture()
    {
        app.reset();
        modal.reset();
        prompter.reset();
        lookups.reset();
    }

    /** Replaces the text of a box as the user does (focus, select all, type) and leaves it. */
    static void retype(QLineEdit* edit, const QString& text)
    {
        ui::focusControl(edit);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    void addType(int id, const QString& name)
    {
        db::Table t(*tdb, QStringLiteral("ItemType"));
        t.open();
        t.append();
        t["ItemTypeID"].setAsInteger(id);
        t["TypeName"].setAsString(name);
        t["CostingMethod"].setAsInteger(1);
        t.post();
    }

    void addItem(int id, const QString& no, const QString& description, int typeID,
        bool suspended = false, double price = 0)
    {
        db::Table t(*tdb, QStringLiteral("Item"));
        t.open();
        t.append();
        t["ItemID"].setAsInteger(id);
        t["ItemNo"].setAsString(no);
        t["ItemDescription"].setAsString(description);
        t["ItemTypeID"].setAsInteger(typeID);
        t["Suspended"].setAsBoolean(suspended);
        t["UnitPrice"].setAsCurrency(db::Currency::fromDouble(price));
        t["TaxCodes"].setAsString(QStringLiteral("PG"));
        t["Notes"].setAsString(QStringLiteral("note of ") + no);
        t["WgtAvgCost"].setAsCurrency(db::Currency::fromDouble(2.5));
        t["StandardCost"].setAsCurrency(db::Currency::fromDouble(3));
        t.post();
        if (lookups)
            lookups->tblItem->refresh();
    }

    void setCounters(const QVariant& nextItemNo, const QVariant& nextItemID)
    {
        db::Table t(*tdb, QStringLiteral("ItemCtl"));
        t.open();
        t.first();
        t.edit();
        t["NextItemNo"].setValue(nextItemNo);
        t["NextItemID"].setValue(nextItemID);
        t.post();
    }

    int counter(const QString& field)
    {
        db::Table t(*tdb, QStringLiteral("ItemCtl"));
        t.open();
        t.first();
        return t.asInteger(field);
    }

    int rowCount(const QString& table)
    {
        db::Table t(*tdb, table);
        t.open();
        return t.recordCount();
    }

    void addUsageLine(int usageID, int itemID)
    {
        db::Table t(*tdb, QStringLiteral("IUsageDet"));
        t.open();
        t.append();
        t["UsageID"].setAsInteger(usageID);
        t["Seq"].setAsInteger(1);
        t["ItemID"].setAsInteger(itemID);
        t["Quantity"].setAsFloat(1);
        t.post();
    }
};

#define MASTERS_FIXTURE(f)                                                                         \
    do {                                                                                           \
        (f) = std::make_unique<MastersFixture>();                                                  \
        QString why_;                                                                              \
        if (!(f)->tdb.available(&why_))                                                            \
            QSKIP(qPrintable(why_));                                                               \
        QVERIFY((f)->setUp());                                                                     \
    } while (false)
