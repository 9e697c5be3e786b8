/*
 * Drives the locations screen against a real table set, through button clicks, key presses and
 * direct calls to the click handlers, then checks both what the forms show and what the tables
 * hold. Qt Test runs init() and cleanup() around each test function and each data row, so the rows
 * one case adds never reach the next. A test usually adds its rows first, opens the list through
 * openList(), and picks up the edit form with onlyEditForm(). Questions go to the fixture's
 * prompter, which has to have its answer queued before the click that asks.
 */
#include "pantrio/masters/MasterForms.h"
#include "pantrio/masters/WarehouseInvForm.h"
#include "pantrio/masters/WarehouseRules.h"
#include "pantrio/masters/WarehousesInvForm.h"
#include "pantrio/shell/MainServices.h"
#include "platform/ui/DataGrid.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** The locations list and edit screen: order, numbering, the name check, the deletion order
 *  and what goes with a location, the synchronisation entry and the lookup it keeps current. */
class tst_WarehousesInvForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listShowsLocationsByName();
    void numberingTakesTheLargestPlusOne_data();
    void numberingTakesTheLargestPlusOne();
    void emptyNameIsRefused();
    void renamingKeepsTheIdentifier();
    void deleteOrder_data();
    void deleteOrder();
    void declinedDeleteChangesNothing();
    void failedDeleteKeepsTheBalances();
    void synchronizeRunsTheMainActionAndRefreshes();
    void otherScreensSeeLocationsAtOnce();
    void locationExistsReadsTheTable();

private:
    TfrmWarehousesInv* openList();
    // Null both when no edit form is open and when there are several, so a non-null result also
    // proves that New or Edit opened exactly one.
    TfrmWarehouseInv* onlyEditForm() const;
    static void activate(QWidget* w);
    // Writes the row through the fixture, past the screen under test; a list that is already open
    // has to be refreshed before the row can be expected in it.
    void addLocation(int id, const QString& name)
    {
        f->addRow(QStringLiteral("Warehse"), { { "WarehouseID", id }, { "WarehouseName", name } });
    }
    // Counts rows, not quantities: a balance of 0 counts as one.
    int balancesAt(int warehouseID);
    QStringList names(TfrmWarehousesInv* list) const;

    std::unique_ptr<MasterRowsFixture> f;
};

void tst_WarehousesInvForm::init()
{
    MASTER_ROWS_FIXTURE(f);
    // Needs the fixture built on the line before, whose application, database and lookups it is
    // given. It also has to precede openList(), which asks for the list by its form name.
    pantrio::registerMasterForms(*f->app, *f->tdb, *f->lookups, nullptr, false);
}

void tst_WarehousesInvForm::cleanup() { f.reset(); }

TfrmWarehousesInv* tst_WarehousesInvForm::openList()
{
    auto* list = f->app->form<TfrmWarehousesInv>(QStringLiteral("frmWarehousesInv"));
    list->bringUp();
    return list;
}

TfrmWarehouseInv* tst_WarehousesInvForm::onlyEditForm() const
{
    // The empty name matches any object name. The search stops at the application's direct
    // children, so an edit form with another parent would not be found.
    const auto forms
        = f->app->findChildren<TfrmWarehouseInv*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.size() == 1 ? forms.first() : nullptr;
}

void tst_WarehousesInvForm::activate(QWidget* w)
{
    w->activateWindow();
    // Keyboard focus belongs to the active window, so the focusWidget() checks and the typing that
    // follow depend on this wait. A failed QVERIFY is recorded but returns from this helper alone,
    // not from the calling test.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

int tst_WarehousesInvForm::balancesAt(int warehouseID)
{
    // A table object of its own, so the count does not depend on the list's position or filter.
    db::Table t(*f->tdb, QStringLiteral("IBalance"));
    t.open();
    int n = 0;
    // The comparison binds tighter than ?:, which binds tighter than += here, so each matching row
    // adds 1 and the others add 0.
    for (t.first(); !t.eof(); t.next())
        n += t.asInteger(QStringLiteral("WarehouseID")) == warehouseID ? 1 : 0;
    return n;
}

QStringList tst_WarehousesInvForm::names(TfrmWarehousesInv* list) const
{
    QStringList n;
    auto* model = list->grid()->model();
    // Keeps the model's row order, so comparing the result checks the sorting as well as the
    // content.
    for (int r = 0; r < model->rowCount(); ++r)
        n << model->index(r, 0).data().toString();
    return n;
}

void tst_WarehousesInvForm::listShowsLocationsByName()
{
    // The identifiers run against the name order, and the lower-case "annex pantry" shows that
    // case is ignored: a plain character-code order would put it last, after "Main Kitchen".
    addLocation(1, QStringLiteral("Main Kitchen"));
    addLocation(2, QStringLiteral("annex pantry"));
    addLocation(3, QStringLiteral("Freezer"));
    auto* list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Locations"));
    // Stays attached until the test returns and reports a breach of the model rules as a test
    // failure.
    QAbstractItemModelTester tester(
        list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->grid()->model()->columnCount(), 1);
    QCOMPARE(
        list->grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(names(list), (QStringList { "annex pantry", "Freezer", "Main Kitchen" }));
    QVERIFY(!list->actPrint()->isVisible());
    // A child of a hidden window is not visible either, so the two button checks depend on the
    // list having been brought up.
    QVERIFY(!list->btnFind()->isVisible());
    QVERIFY(!list->btnFilter()->isVisible());
    // "Synchronize Locations" is the last entry of the Records menu, after a separator.
    const QList<QAction*> records = list->mnuRecords()->actions();
    QCOMPARE(records.last(), list->actSynchronizeLocations());
    QCOMPARE(records.last()->text(), QStringLiteral("Synchronize Locations"));
    QVERIFY(records.at(records.size() - 2)->isSeparator());
}

void tst_WarehousesInvForm::numberingTakesTheLargestPlusOne_data()
{
    // Column names and types have to match the QFETCH lines of the test function.
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty-table-gets-1") << QList<int> {} << 1;
    // The gap tells the rules apart: counting rows would give 4 and filling the first gap 3, while
    // the largest plus one gives 8.
    QTest::newRow("after-1-2-7-comes-8") << QList<int> { 1, 2, 7 } << 8;
}

void tst_WarehousesInvForm::numberingTakesTheLargestPlusOne()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, expected);
    for (int id : existing)
        addLocation(id, QStringLiteral("Location %1").arg(id));
    auto* list = openList();
    QTest::mouseClick(list->btnNew(), Qt::LeftButton);
    TfrmWarehouseInv* form = onlyEditForm();
    QVERIFY(form);
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Location"));
    QCOMPARE(QApplication::focusWidget(), form->editWarehouseName());
    QTest::keyClicks(form->editWarehouseName(), QStringLiteral("Walk-in Cooler"));
    // Leaves the name box, so the entry is complete before the title is compared with it.
    QTest::keyClick(form->editWarehouseName(), Qt::Key_Tab);
    QCOMPARE(form->windowTitle(), QStringLiteral("Walk-in Cooler"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // Retries while events are processed, which allows for a form that goes away only once control
    // is back in the event loop.
    QTRY_VERIFY(!onlyEditForm());
    QVERIFY(f->keys(QStringLiteral("Warehse"), QStringLiteral("WarehouseID")).contains(expected));
    // The list moved to the stored location.
    QCOMPARE(list->table().asInteger(QStringLiteral("WarehouseID")), expected);
    QCOMPARE(
        list->table().asString(QStringLiteral("WarehouseName")), QStringLiteral("Walk-in Cooler"));
}

void tst_WarehousesInvForm::emptyNameIsRefused()
{
    auto* list = openList();
    list->btnNewClick();
    TfrmWarehouseInv* form = onlyEditForm();
    activate(form);
    form->btnOKClick();
    QCOMPARE(f->prompter->texts(), QStringList { "Field 'Location Name' must have a value" });
    // The form stays open with the focus in the box to be filled, and nothing has been stored.
    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->editWarehouseName());
    QCOMPARE(f->rowCount(QStringLiteral("Warehse")), 0);
}

void tst_WarehousesInvForm::renamingKeepsTheIdentifier()
{
    addLocation(4, QStringLiteral("Main"));
    auto* list = openList();
    list->btnEditClick();
    TfrmWarehouseInv* form = onlyEditForm();
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Main"));
    // Makes the typing replace "Main" instead of adding to it.
    form->editWarehouseName()->selectAll();
    QTest::keyClicks(form->editWarehouseName(), QStringLiteral("Main Kitchen"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    // Exactly one key, still 4: the rename neither added a second row nor took the next number, 5.
    QCOMPARE(f->keys(QStringLiteral("Warehse"), QStringLiteral("WarehouseID")), QList<int> { 4 });
    QCOMPARE(names(list), QStringList { "Main Kitchen" });
}

void tst_WarehousesInvForm::deleteOrder_data()
{
    QTest::addColumn<QStringList>("dependents"); // rows naming location 1
    QTest::addColumn<QString>("refusal"); // empty: deleted
    // Each of the first three rows drops the table that the row before was refused for. With all
    // three present history is named, then receipts, then adjustments, which fixes the order of
    // the checks.
    QTest::newRow("history-first") << QStringList { "IHist", "IReceipt",
        "IAdjust" } << "Unable to delete 'Main Kitchen'...\nHistory exists for this location";
    QTest::newRow("receipts-before-adjustments") << QStringList { "IReceipt",
        "IAdjust" } << "Unable to delete 'Main Kitchen'...\nReceipts exist for this location";
    QTest::newRow("adjustments") << QStringList { "IAdjust" }
                                 << "Unable to delete 'Main Kitchen'...\nAdjustments exist for "
                                    "this location";
    QTest::newRow("only-balances-go-with-it") << QStringList {} << "";
    QTest::newRow("unposted-usage-does-not-block") << QStringList { "IUsage" } << "";
}

void tst_WarehousesInvForm::deleteOrder()
{
    QFETCH(QStringList, dependents);
    QFETCH(QString, refusal);
    addLocation(1, QStringLiteral("Main Kitchen"));
    addLocation(2, QStringLiteral("Annex"));
    // Location 1 gets one zero and one non-zero balance, so neither kind may block the deletion.
    // The third row shares item 10 but belongs to location 2, and shows that balances are removed
    // by location, not by item.
    f->addBalance(10, 1, 0);
    f->addBalance(11, 1, 4.5);
    f->addBalance(10, 2, 3);
    for (const QString& table : dependents) {
        if (table == QLatin1String("IHist"))
            f->addRow(table, { { "ItemID", 10 }, { "WarehouseID", 1 }, { "TransType", 1 } });
        else if (table == QLatin1String("IReceipt"))
            f->addRow(table, { { "ReceiptID", 5 }, { "WarehouseID", 1 } });
        else if (table == QLatin1String("IAdjust"))
            f->addRow(table, { { "AdjustmentID", 6 }, { "WarehouseID", 1 } });
        else
            f->addRow(table, { { "UsageID", 7 }, { "WarehouseID", 1 }, { "Posted", false } });
    }
    auto* list = openList();
    // "Annex" sorts before "Main Kitchen", so the list has to be moved to location 1 before
    // deleting.
    QVERIFY(list->locateKey(QStringLiteral("WarehouseID"), 1));
    // Answers the confirmation question. A refusal brings a second prompt, the error, for which no
    // answer is queued.
    f->prompter->queue(Answer::Ok);
    QTest::mouseClick(list->btnDelete(), Qt::LeftButton);
    QCOMPARE(f->prompter->prompts().first().text, QStringLiteral("Delete 'Main Kitchen'?"));
    QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::OkCancel);
    // A refusal leaves both locations and both balances of location 1 in place.
    if (!refusal.isEmpty()) {
        QCOMPARE(f->prompter->texts().size(), 2);
        QCOMPARE(f->prompter->texts().last(), refusal);
        QCOMPARE(f->prompter->prompts().last().icon, ui::Prompter::Icon::Error);
        QCOMPARE(f->keys(QStringLiteral("Warehse"), QStringLiteral("WarehouseID")),
            (QList<int> { 1, 2 }));
        QCOMPARE(balancesAt(1), 2);
        QCOMPARE(list->table().asInteger(QStringLiteral("WarehouseID")), 1); // kept its place
        return;
    }
    // One text means that the question was asked and no error followed.
    QCOMPARE(f->prompter->texts().size(), 1);
    QCOMPARE(f->keys(QStringLiteral("Warehse"), QStringLiteral("WarehouseID")), QList<int> { 2 });
    QCOMPARE(balancesAt(1), 0);
    QCOMPARE(balancesAt(2), 1); // another location's balances stay
    if (dependents.contains(QStringLiteral("IUsage"))) {
        db::Table usage(*f->tdb, QStringLiteral("IUsage"));
        usage.open();
        QCOMPARE(usage.asInteger(QStringLiteral("WarehouseID")), 1); // the usage keeps it
    }
    QCOMPARE(names(list), QStringList { "Annex" });
}

void tst_WarehousesInvForm::declinedDeleteChangesNothing()
{
    addLocation(1, QStringLiteral("Main Kitchen"));
    f->addBalance(10, 1, 2);
    auto* list = openList();
    f->prompter->queue(Answer::Cancel);
    list->btnDeleteClick();
    QCOMPARE(f->prompter->texts(), QStringList { "Delete 'Main Kitchen'?" });
    QCOMPARE(f->rowCount(QStringLiteral("Warehse")), 1);
    QCOMPARE(balancesAt(1), 1);
    // An empty list asks nothing.
    auto* empty = new TfrmWarehousesInv(*f->tdb, *f->lookups);
    f->prompter->clear();
    // No location has number 99, so this second list is empty although the table still holds
    // location 1.
    empty->table().setFilter(QStringLiteral("(WarehouseID = 99)"));
    empty->table().setFiltered(true);
    empty->btnDeleteClick();
    QVERIFY(f->prompter->prompts().isEmpty());
}

void tst_WarehousesInvForm::failedDeleteKeepsTheBalances()
{
    addLocation(1, QStringLiteral("Main Kitchen"));
    f->addBalance(10, 1, 2);
    f->addBalance(11, 1, 3);
    // Another screen holds the location's row: the row cannot be deleted, and the balances
    // that were to go with it stay.
    db::Table other(*f->tdb, QStringLiteral("Warehse"));
    other.open();
    QVERIFY(other.locate(QStringLiteral("WarehouseID"), 1));
    // Edit mode holds the row until cancel() below, so the first attempt meets the lock. The
    // locate() before it matters, since edit() works on the current row.
    other.edit();
    auto* list = openList();
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    // The confirmation comes first and the lock message second: the lock shows up only after the
    // user has agreed.
    QCOMPARE(f->prompter->texts().size(), 2);
    QCOMPARE(f->prompter->texts().last(), QStringLiteral("Record locked by another user"));
    other.cancel();
    QCOMPARE(f->rowCount(QStringLiteral("Warehse")), 1);
    QCOMPARE(balancesAt(1), 2);
    // Once it is free the deletion goes through, balances and all.
    f->prompter->clear();
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    // The earlier two texts were cleared, so this counts the second attempt alone: its question
    // and no error.
    QCOMPARE(f->prompter->texts().size(), 1);
    QCOMPARE(f->rowCount(QStringLiteral("Warehse")), 0);
    QCOMPARE(balancesAt(1), 0);
}

void tst_WarehousesInvForm::synchronizeRunsTheMainActionAndRefreshes()
{
    addLocation(1, QStringLiteral("Main Kitchen"));
    auto* list = openList();
    // Opened before the synchronisation, so finding location 2 in it later shows that an open
    // lookup is brought up to date too.
    f->lookups->tblWarehse->open();
    // Stands for the main window's action: inserts a location as the synchronisation does.
    QAction synchronize(QStringLiteral("Synchronize Locations"));
    int runs = 0;
    // The lambda uses the local counter by reference. That holds because the action is a local as
    // well, and the connection ends with it.
    connect(&synchronize, &QAction::triggered, this, [&] {
        ++runs;
        f->addRow(QStringLiteral("Warehse"),
            { { "WarehouseID", 2 }, { "WarehouseName", "Brovane Depot" }, { "Location_ID", 40 } });
    });
    {
        // The action is on offer only within this block; the call after it runs with none, and the
        // counter stays at 1.
        ScopedMainActions mainWindow(
            { { QStringLiteral("ActionSynchronizeLocations"), &synchronize } });
        list->actSynchronizeLocations()->trigger();
        QCOMPARE(runs, 1);
        QCOMPARE(names(list), (QStringList { "Brovane Depot", "Main Kitchen" }));
        QVERIFY(f->lookups->tblWarehse->locate(QStringLiteral("WarehouseID"), 2));
    }
    // Without a main window there is nothing to run; the list is still shown afresh.
    addLocation(3, QStringLiteral("Cellar"));
    list->mnuSynchronizeLocationsClick();
    QCOMPARE(runs, 1);
    QCOMPARE(names(list), (QStringList { "Brovane Depot", "Cellar", "Main Kitchen" }));
    QVERIFY(f->prompter->prompts().isEmpty());
}

void tst_WarehousesInvForm::otherScreensSeeLocationsAtOnce()
{
    addLocation(1, QStringLiteral("Main Kitchen"));
    // The shared lookup table itself, opened once here and not reopened, so the later searches see
    // just what the screens pass on to it.
    db::Table& lookup = *f->lookups->tblWarehse;
    lookup.open();
    auto* list = openList();
    list->btnNewClick();
    TfrmWarehouseInv* form = onlyEditForm();
    activate(form);
    QTest::keyClicks(form->editWarehouseName(), QStringLiteral("Freezer"));
    form->btnOKClick();
    QVERIFY(lookup.locate(QStringLiteral("WarehouseName"), QStringLiteral("Freezer")));
    // Storing a new location moves the list to it, so without this step the deletion would hit
    // "Freezer".
    QVERIFY(list->locateKey(QStringLiteral("WarehouseID"), 1));
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    QVERIFY(!lookup.locate(QStringLiteral("WarehouseID"), 1));
    // One location at the start, one added, one deleted: "Freezer" is left.
    QCOMPARE(lookup.recordCount(), 1);
}

void tst_WarehousesInvForm::locationExistsReadsTheTable()
{
    addLocation(1, QStringLiteral("Main Kitchen"));
    QVERIFY(pantrio::WarehouseRules::locationExists(*f->tdb, 1));
    QVERIFY(!pantrio::WarehouseRules::locationExists(*f->tdb, 2));
    // Removed behind the screens' back, so the last check fails if an earlier answer were
    // remembered.
    f->deleteRow(QStringLiteral("Warehse"), QStringLiteral("WarehouseID"), 1);
    QVERIFY(!pantrio::WarehouseRules::locationExists(*f->tdb, 1));
}

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_WarehousesInvForm)
#include "tst_WarehousesInvForm.moc"
