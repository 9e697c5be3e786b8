#pragma once

// Every table with the host's, the organisation row (fiscal year 2000, no ranges), the lookups,
// the application with the master and document screens registered, the scripted prompter and
// modal seam; rows through the test-data builder, and readers of lines.

#include "pantrio/masters/MasterForms.h"
#include "pantrio/transactions/TransactionForms.h"
#include "pantrio/transactions/UsagesForm.h"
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
    // An empty quantity is an invalid variant and does not equal a stored 0, so a test has to
    // state which of the two it expects.
    bool operator==(const LineRow&) const = default;
};
// Lets a LineRow be used as a column type in test data tables.
Q_DECLARE_METATYPE(LineRow)

inline char* toString(const LineRow& r)
{
    // QCOMPARE finds this overload through the argument's type and frees the returned text itself,
    // hence the copy by qstrdup: the byte array it is made from is gone at the end of the
    // statement. A line without a cost prints as (seq 1 item 10 qty 5 cost -).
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
        // Edits the row that setUpTransactions() added; columns not named in the values keep what
        // they hold.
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

    // ---- the worlds the document screens' tests post in

    /** Currencies 1 Dollar and 2 Euro at 1.25, locations 1 Kitchen and 2 Pantry, vendors 10
     *  "Farm" (in dollars) and 12 "Dairy" (in euros), items 1 Apples, 2 Beans, 3 Carrots. */
    void addReceiptWorld()
    {
        addCurrency({ .id = 1, .name = QStringLiteral("Dollar"), .rate = 1 });
        addCurrency({ .id = 2, .name = QStringLiteral("Euro"), .rate = 1.25 });
        addLocation({ .id = 1, .name = QStringLiteral("Kitchen") });
        addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
        addVendor({ .id = 10,
            .no = QStringLiteral("V10"),
            .name = QStringLiteral("Farm"),
            .currency = 1 });
        addVendor({ .id = 12,
            .no = QStringLiteral("V12"),
            .name = QStringLiteral("Dairy"),
            .currency = 2 });
        addItem({ .id = 1,
            .no = QStringLiteral("A-1"),
            .description = QStringLiteral("Apples"),
            .type = 1 });
        addItem({ .id = 2,
            .no = QStringLiteral("B-2"),
            .description = QStringLiteral("Beans"),
            .type = 1 });
        addItem({ .id = 3,
            .no = QStringLiteral("C-3"),
            .description = QStringLiteral("Carrots"),
            .type = 1 });
    }

    /** Three unposted receipts 1001 to 1003 in the receipt world, and the balances and
     *  averages they post onto. */
    void addReceiptScenario()
    {
        // Apples: 3 in the kitchen and 7 in the pantry at 2.00; beans: nothing; carrots: -5 at
        // 2.00.
        exec(QStringLiteral("UPDATE %1 SET %2 = 2").arg(n("Item"), n("WgtAvgCost")));
        exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = 2")
                 .arg(n("Item"), n("WgtAvgCost"), n("ItemID")));
        addBalance(1, 1, 3);
        addBalance(1, 2, 7);
        addBalance(3, 1, -5);
        // Farm, home currency, into the kitchen: apples twice (the second line sees the first).
        addReceipt({ .id = 1, .no = QStringLiteral("1001"), .vendor = 10, .location = 1 });
        addReceiptLine(1, 1, 1, 10, 3.00);
        addReceiptLine(1, 2, 1, 10, 4.00);
        // Dairy at 1.25 to the home currency, into the pantry: 0.99 is 1.24 at home.
        addReceipt({ .id = 2,
            .no = QStringLiteral("1002"),
            .vendor = 12,
            .location = 2,
            .date = QDate(2005, 3, 16),
            .po = QStringLiteral("A-77") });
        addReceiptLine(2, 1, 2, 4, 0.99);
        // Farm again, into the kitchen: carrots from below zero.
        addReceipt({ .id = 3,
            .no = QStringLiteral("1003"),
            .vendor = 10,
            .location = 1,
            .date = QDate(2005, 3, 17) });
        addReceiptLine(3, 1, 3, 10, 3.00);
    }

    /** The default period 4/2005, locations 1 Kitchen and 2 Pantry, items 1 Apples, 2 Beans. */
    void addAdjustmentWorld()
    {
        setCompany({ { "DefaultPeriodYYYY", 2005 }, { "DefaultPeriodPP", 4 } });
        addLocation({ .id = 1, .name = QStringLiteral("Kitchen") });
        addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
        addItem({ .id = 1,
            .no = QStringLiteral("A-1"),
            .description = QStringLiteral("Apples"),
            .type = 1 });
        addItem({ .id = 2,
            .no = QStringLiteral("B-2"),
            .description = QStringLiteral("Beans"),
            .type = 1 });
    }

    /** The default period 3/2005, locations 1 Kitchen and 2 Pantry; item types 1 kept in
     *  stock at the average, 4 at the standard cost, 7 not kept in stock; items 1 Apples
     *  (average 2.50), 2 Beans (standard 3.00), 3 Cloths (not kept in stock), 4 Dates
     *  (suspended); the next usage 100, numbered 10001; and the usage list as the main window
     *  registers it, with the signed-on user "cook". */
    void addUsageWorld()
    {
        setCompany({ { "DefaultPeriodYYYY", 2005 }, { "DefaultPeriodPP", 3 } });
        addLocation({ .id = 1, .name = QStringLiteral("Kitchen") });
        addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
        const auto type = [this](int id, bool stocked, int costingMethod) {
            exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                     .arg(n("ItemType"), n("Inventory"), n("CostingMethod"), n("ItemTypeID")),
                { stocked, costingMethod, id });
        };
        type(1, true, 1);
        type(4, true, 2);
        type(7, false, 1);
        addItem({ .id = 1,
            .no = QStringLiteral("A-1"),
            .description = QStringLiteral("Apples"),
            .type = 1 });
        addItem({ .id = 2,
            .no = QStringLiteral("B-2"),
            .description = QStringLiteral("Beans"),
            .type = 4 });
        addItem({ .id = 3,
            .no = QStringLiteral("C-3"),
            .description = QStringLiteral("Cloths"),
            .type = 7 });
        addItem({ .id = 4,
            .no = QStringLiteral("D-4"),
            .description = QStringLiteral("Dates"),
            .type = 1,
            .suspended = true });
        exec(QStringLiteral("DELETE FROM %1").arg(n("ARInvCtl")));
        addRow(
            QStringLiteral("ARInvCtl"), { { "NextInvoiceID", 100 }, { "NextInvoiceNo", 10001 } });
        new TfrmUsages(
            *tdb, *lookups, [] { return QStringLiteral("cook"); }, app.get());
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
        // The field list decides between the two kinds of document: a QtyReceived column means
        // receipt lines, which also carry a cost. It is read after open(), once the query's fields
        // are there.
        const bool receipt = q.findField(QStringLiteral("QtyReceived"));
        for (q.first(); !q.eof(); q.next()) {
            LineRow r;
            r.seq = q.asInteger(QStringLiteral("Seq"));
            r.item = q.asInteger(QStringLiteral("ItemID"));
            const QString qty
                = receipt ? QStringLiteral("QtyReceived") : QStringLiteral("Quantity");
            // Null is tested before the number is read, so that an empty quantity stays
            // distinguishable from 0.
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
        // Searches the direct children of the application, so a form nested inside another widget
        // is not counted.
        for (Form* form : app->findChildren<Form*>(QString(), Qt::FindDirectChildrenOnly))
            if (form->isVisible()) {
                // A second visible form makes the answer ambiguous. Null lets the test fail there,
                // where picking one would tie the result to the order of the children.
                if (open)
                    return nullptr;
                open = form;
            }
        return open;
    }

    /** The list of that name, shown. */
    template <class List> List* shownList(const QString& name)
    {
        // The result may be null, and it is passed on as such, so the caller has to check it
        // before use.
        auto* list = app->form<List>(name);
        if (list && !list->isVisible())
            list->bringUp();
        return list;
    }

    /** Lets queued steps (a box's leaving step, the item search) run. */
    static void settle()
    {
        // Handling one event can queue another, so a single pass may not be enough; three cover
        // short chains. Nothing here waits for a timer that is not yet due.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    /** True when another cursor can lock each of the tables (nothing was left locked). */
    bool tablesFree(const QStringList& tables)
    {
        for (const QString& name : tables) {
            db::Table t(*tdb, name);
            t.open();
            // Any exception counts as a table still locked. The open() above stands outside the
            // try, so a table that cannot be opened raises its own error and does not pass for a
            // locked one.
            try {
                t.lockTable();
            } catch (...) {
                return false;
            }
            // Released before the next table is tried, so the check leaves no lock of its own
            // behind.
            t.unlockTable();
        }
        return true;
    }

    /** Shows a window and waits until it is the active one. */
    static bool activate(QWidget* w)
    {
        w->show();
        w->activateWindow();
        // Keyboard focus needs an active window, and activation is granted by the window system
        // some time after the request. False means it did not arrive within the default timeout.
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
        // The first character goes to the grid, which is expected to open its cell editor. For
        // 12.5 the grid gets 1, the editor gets 2.5 and then Enter. The text must not be empty,
        // and its first character must exist in Latin-1.
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget* editor = QApplication::focusWidget();
        // If no editor took the focus, the remaining characters and Enter are not sent, and the
        // cell's content shows the test that nothing was entered.
        if (editor && editor != grid) {
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
};

// A missing database skips the test and gives the reason, while a failed setup on an available one
// counts as a failure. Both checks return from the function they stand in, so this belongs
// directly in the test and not in a helper that it calls.
#define TRANSACTIONS_FIXTURE(f)                                                                    \
    do {                                                                                           \
        (f) = std::make_unique<TransactionsFixture>();                                             \
        QString why_;                                                                              \
        if (!(f)->tdb.available(&why_))                                                            \
            QSKIP(qPrintable(why_));                                                               \
        QVERIFY((f)->setUpTransactions());                                                         \
    } while (false)
