#pragma once

// What the inquiry tests add to the count fixture: history rows written by statement, the
// inquiry screens' factories, and stand-ins for the document lists that open a movement's source.

#include "pantrio/inquiry/InquiryForms.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/DocumentOpener.h"
#include "tests/pantrio/transactions/CountFixture.h"

#include <QWidget>

/** Stands for a document list of the floor below: records the documents it is asked to open. */
class OpenerStandIn : public QWidget, public pantrio::DocumentOpener {
public:
    // The list is held by reference and must outlive the widget's last openDocument(). Qt::Window
    // makes it a window of its own although it has an owner.
    OpenerStandIn(const QString& name, QList<QPair<QString, int>>& calls, QWidget* owner)
        : QWidget(owner, Qt::Window)
        , m_calls(calls)
    {
        // The object name becomes the first half of each recorded call, which is how a test tells
        // the two lists apart.
        setObjectName(name);
    }
    void openDocument(int documentID) override { m_calls.append({ objectName(), documentID }); }

private:
    QList<QPair<QString, int>>& m_calls;
};

struct InquiryFixture : CountFixture {
    QList<QPair<QString, int>> opened; // (list, document) the stand-ins were asked to open

    bool setUpInquiry()
    {
        // Has to succeed first: the application, the database and the lookups used below come from
        // it.
        if (!setUp(true))
            return false;
        pantrio::registerInquiryForms(*app, db(), *lookups, false);
        app->registerForm(
            pantrio::Components::ItemsFind, [this](ui::Application& owner) -> QWidget* {
                return new TfrmItemsFind(*lookups, &owner);
            });
        for (const QString& name :
            { pantrio::Components::InvReceipts, pantrio::Components::InvAdjustments })
            app->registerForm(name, [this, name](ui::Application& owner) -> QWidget* {
                // The name is captured by copy, since the factory runs long after the loop
                // variable is gone.
                return new OpenerStandIn(name, opened, &owner);
            });
        return true;
    }

    // One movement with usable defaults, so a test sets only what it is about. Year and period are
    // not derived from the date: a test that moves the date sets them too.
    struct Hist {
        int item = 1;
        int location = 1;
        int year = 2024;
        int period = 3;
        int type = 3;
        QDate date = QDate(2024, 3, 15);
        double quantity = 1;
        QVariant unitCost = 1.0;
        QString description = QStringLiteral("Receipt: 1");
        QVariant receiptID, adjustmentID, usageID;
    };
    void addHist(const Hist& h)
    {
        insert(QStringLiteral("IHist"),
            { { "ItemID", h.item }, { "WarehouseID", h.location }, { "GLYear", h.year },
                { "GLPeriod", h.period }, { "TransType", h.type }, { "TransDate", h.date },
                { "Quantity", h.quantity },
                { "UnitCost", h.unitCost.isNull() ? QVariant() : money(h.unitCost.toDouble()) },
                { "TransDescription", h.description }, { "ReceiptID", h.receiptID },
                { "AdjustmentID", h.adjustmentID }, { "UsageID", h.usageID } });
    }

    /** `rows` history rows by one statement: item = n % 50 + 1 at location n % 3 + 1, over ten
     *  years and twelve periods. */
    void fillHistory(int rows)
    {
        // The engines add days to a date in different ways; both give a day within 3650 days from
        // 2000-01-01.
        const QString date = db().dialect().name() == QLatin1String("postgres")
            ? QStringLiteral("DATE '2000-01-01' + (x % 3650)")
            : QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')");
        db::Transaction txn(db());
        // Row x = 6 gets item 7, location 1, year 2006 and period 7, but the date 2000-01-07:
        // period and date do not agree here. The first arg() fills %1 to %9 at once, and each
        // later one fills the lowest marker left, so their order matters. The doubled percent
        // signs become single ones at the end.
        exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) "
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                            "WHERE x < %11) SELECT x %% 50 + 1, x %% 3 + 1, 2000 + (x %% 10), "
                            "1 + (x %% 12), 3, %12, x, 1.25, 'Receipt: ' || x FROM c")
                 .arg(n("IHist"), n("ItemID"), n("WarehouseID"), n("GLYear"), n("GLPeriod"),
                     n("TransType"), n("TransDate"), n("Quantity"), n("UnitCost"))
                 .arg(n("TransDescription"))
                 .arg(rows)
                 .arg(date)
                 .replace(QLatin1String("%%"), QLatin1String("%")));
        txn.commit();
    }
};

// A macro because QSKIP has to end the calling init() itself; inside a function it would end only
// that function.
#define INQUIRY_FIXTURE(f)                                                                         \
    do {                                                                                           \
        (f) = std::make_unique<InquiryFixture>();                                                  \
        if (!(f)->setUpInquiry())                                                                  \
            QSKIP("The database backend is not available here");                                   \
    } while (false)
