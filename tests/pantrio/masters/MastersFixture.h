#pragma once

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/TestData.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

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
    /* The rule sees the key alone; the second argument plays no part in the answer. */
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
    /* A name absent from the map gives a null pointer. The actions stay owned by whoever made
       them. */
    QAction* mainAction(const QString& name) const override { return m_actions.value(name); }
    QHash<QString, QAction*> m_actions;
};

/** A database with every Pantrio table, item types 1 "Meals", 4 "Supplies", 7 "Custom", the
 *  lookup data module, an application object titled "Brovane", and the scripted prompter and
 *  modal seam; rows through the test-data builder. Destroys the screens before the data they
 *  show. */
struct MastersFixture : TestData {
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
        /* The tables come first because the item types and the lookup module below depend on them. */
        for (const db::TableDef* def : pantrio::Tables::all())
            tdb.create(*def);
        bind(tdb);
        defaults.itemType.costingMethod = 1;
        /* This assigns the whole struct, so members not named here take their initial values. */
        defaults.item = { .average = 2.5,
            .standard = 3,
            .price = 0,
            .suspended = false,
            .taxCodes = QStringLiteral("PG") };
        defaults.vendor.suspended = false;
        /* Keeps the lookups in step with the tables named here. The null check matters at once,
           since the item types below are added before the lookups exist. Currency is not covered,
           so a test that adds one later must refresh tblCurrency itself. */
        changed = [this](const QString& table) {
            if (!lookups)
                return;
            if (table == QLatin1String("Item"))
                lookups->tblItem->refresh();
            else if (table == QLatin1String("Warehse") && lookups->tblWarehse->isActive())
                lookups->tblWarehse->refresh();
            else if (table == QLatin1String("Vendor") && lookups->tblVendor->isActive())
                lookups->tblVendor->refresh();
        };
        addItemType({ .id = 1, .name = QStringLiteral("Meals") });
        addItemType({ .id = 4, .name = QStringLiteral("Supplies") });
        addItemType({ .id = 7, .name = QStringLiteral("Custom") });
        lookups = std::make_unique<TdmLookUpsInv>(*tdb);
        app = std::make_unique<ui::Application>();
        app->setTitle(QStringLiteral("Brovane"));
        prompter = std::make_unique<ui::ScriptedPrompter>();
        modal = std::make_unique<ui::ScriptedModal>();
        return true;
    }

    /* Left to themselves, the members would go in reverse order of declaration, taking modal and
       prompter away while the application and its screens still stood. Resetting app first avoids
       that. tdb goes last, after this body has run. */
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
        /* Typing an empty string sends no keys and would leave the old text in place, so the
           selection is deleted instead. */
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        /* Tab moves the focus on, so whatever the screen does on leaving the box happens too. */
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    /* Edits the first row of ItemCtl, which must already exist. Taking QVariant lets a test store
       a null counter as well as a number. */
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

    /* Opens the table afresh, so it reads what has been posted, not a value still being edited on
       a screen. */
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
};

/* A database that is not available skips the test and gives the reason, while a setUp that returns
   false fails it. */
#define MASTERS_FIXTURE(f)                                                                         \
    do {                                                                                           \
        (f) = std::make_unique<MastersFixture>();                                                  \
        QString why_;                                                                              \
        if (!(f)->tdb.available(&why_))                                                            \
            QSKIP(qPrintable(why_));                                                               \
        QVERIFY((f)->setUp());                                                                     \
    } while (false)
