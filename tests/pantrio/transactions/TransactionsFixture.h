#pragma once

// Every table with the host's, the organisation row (fiscal year 2000, no ranges), the lookups,
// the application with the master and document screens registered, the scripted prompter and
// modal seam; rows through the test-data builder, and readers of lines.

#include "pantrio/masters/MasterForms.h"
#include "pantrio/transactions/TransactionForms.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>

/** One stored line, as a test compares it. */
struct LineRow {
    int seq = 0;
    int item = 0;
    QVariant qty; // null when empty
    QVariant cost; // null when empty (adjustments have none)
    bool operator==(const LineRow&) const = default;
};
Q_DECLARE_METATYPE(LineRow)

inline char* toString(const LineRow& r)
{
    return qstrdup(QStringLiteral("(seq %1 item %2 qty %3 cost %4)")
                       .arg(r.seq)
                       .arg(r.item)
                       .arg(r.qty.isNull() ? QStringLiteral("-") : r.qty.toString())
                       .arg(r.cost.isNull() ? QStringLiteral("-") : r.cost.toString())
                       .toUtf8()
                       .constData());
}

struct TransactionsFixture : MasterRowsFixture {
    bool setUpTransactions()
    {
        if (!setUpWithHost())
            return false;
        defaults.receipt = { .date = QDate(2005, 3, 15), .year = 2005, .period = 3 };
        defaults.adjustment = { .date = QDate(2005, 4, 2), .year = 2005, .period = 4 };
        addRow(QStringLiteral("Company"),
            { { "CompanyNo", 1 }, { "CompanyName", "Meals" }, { "FiscalYear", 2000 } });
        pantrio::registerMasterForms(*app, *tdb, *lookups, nullptr, false);
        pantrio::registerTransactionForms(*app, *tdb, *lookups, false);
        return true;
    }

    void exec(const QString& sql, const QVariantList& params = {}) { tdb->exec(sql, params); }
    QString n(const char* name) { return tdb->dialect().quoteIdentifier(QLatin1String(name)); }

    void setCompany(const Values& values)
    {
        db::Table t(*tdb, QStringLiteral("Company"));
        t.open();
        t.first();
        t.edit();
        for (const auto& v : values)
            t.field(v.first).setValue(v.second);
        t.post();
    }

    void setItemCtl(const Values& values)
    {
        db::Table t(*tdb, QStringLiteral("ItemCtl"));
        t.open();
        t.first();
        t.edit(); // appends the row when there is none
        for (const auto& v : values)
            t.field(v.first).setValue(v.second);
        t.post();
    }

    /** The stored lines of a document in Seq order. */
    QList<LineRow> lines(const char* table, const char* keyField, int key)
    {
        db::Query q(*tdb);
        q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :K ORDER BY %3")
                     .arg(n(table), n(keyField), n("Seq")));
        q.param(QStringLiteral("K")).setAsInteger(key);
        q.open();
        QList<LineRow> out;
        const bool receipt = q.findField(QStringLiteral("QtyReceived"));
        for (q.first(); !q.eof(); q.next()) {
            LineRow r;
            r.seq = q.asInteger(QStringLiteral("Seq"));
            r.item = q.asInteger(QStringLiteral("ItemID"));
            const QString qty
                = receipt ? QStringLiteral("QtyReceived") : QStringLiteral("Quantity");
            r.qty = q.isNull(qty) ? QVariant() : QVariant(q.asFloat(qty));
            if (receipt)
                r.cost = q.isNull(QStringLiteral("UnitCost"))
                    ? QVariant()
                    : QVariant(q.asCurrency(QStringLiteral("UnitCost")).toDouble());
            out << r;
        }
        return out;
    }
    QList<LineRow> receiptLines(int id) { return lines("IRecDet", "ReceiptID", id); }
    QList<LineRow> adjustmentLines(int id) { return lines("IAdjDet", "AdjustmentID", id); }

    /** The one visible screen of that class the application owns; null when none or several. */
    template <class Form> Form* onlyOpen() const
    {
        Form* open = nullptr;
        for (Form* form : app->findChildren<Form*>(QString(), Qt::FindDirectChildrenOnly))
            if (form->isVisible()) {
                if (open)
                    return nullptr;
                open = form;
            }
        return open;
    }

    /** The list of that name, shown. */
    template <class List> List* shownList(const QString& name)
    {
        auto* list = app->form<List>(name);
        if (list && !list->isVisible())
            list->bringUp();
        return list;
    }

    /** Lets queued steps (a box's leaving step, the item search) run. */
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    /** True when another cursor can lock each of the tables (nothing was left locked). */
    bool tablesFree(const QStringList& tables)
    {
        for (const QString& name : tables) {
            db::Table t(*tdb, name);
            t.open();
            try {
                t.lockTable();
            } catch (...) {
                return false;
            }
            t.unlockTable();
        }
        return true;
    }

    /** Shows a window and waits until it is the active one. */
    static bool activate(QWidget* w)
    {
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    /** Types `text` into the grid's current cell as the user does and presses Enter. */
    static void typeCell(ui::DataGrid* grid, const QString& text)
    {
        // A modal dialog run by the scripted seam leaves no window active behind it.
        if (!grid->window()->isActiveWindow())
            activate(grid->window());
        grid->setFocus();
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget* editor = QApplication::focusWidget();
        if (editor && editor != grid) {
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
};

#define TRANSACTIONS_FIXTURE(f)                                                                    \
    do {                                                                                           \
        (f) = std::make_unique<TransactionsFixture>();                                             \
        QString why_;                                                                              \
        if (!(f)->tdb.available(&why_))                                                            \
            QSKIP(qPrintable(why_));                                                               \
        QVERIFY((f)->setUpTransactions());                                                         \
    } while (false)
