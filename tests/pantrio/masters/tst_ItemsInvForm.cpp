/*
 * Drives the items list window, and the dialogs and screens reached from it, through real clicks
 * and key presses against a database built afresh for each test. A test usually adds rows through
 * the fixture, opens the list and acts on its buttons, then compares the table, the grid model,
 * the prompts and the stored row count. Modal dialogs are scripted ahead: a handler is queued
 * first, and the click that follows opens the dialog the handler works on. The fixture pointer is
 * the state the tests share, so rows, queued answers and dialog handlers have to be in place
 * before the action that uses them.
 */
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/masters/ItemsFilterForm.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/masters/ItemsInvForm.h"
#include "pantrio/masters/ItemsReport.h"
#include "pantrio/shell/MainServices.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** Stands for an inquiry screen of the floor above: records the item it is given. */
class InquiryStandIn : public QWidget, public pantrio::ItemInquiry {
public:
    // Qt::Window makes this a top-level window although it has an owner, while the owner still
    // deletes it. The call list is held by reference, so it must outlive any use of the screen.
    InquiryStandIn(
        const QString& name, QList<std::tuple<QString, int, QString>>& calls, QWidget* owner)
        : QWidget(owner, Qt::Window)
        , m_name(name)
        , m_calls(calls)
    {
    }
    // Only records the call and does not show the window, so tests judge the hand-over from the
    // list of calls and not from visibility.
    void showForItem(int itemID, const QString& itemNo) override
    {
        m_calls.append({ m_name, itemID, itemNo });
    }

private:
    QString m_name;
    QList<std::tuple<QString, int, QString>>& m_calls;
};

// Qt Test runs init and cleanup around every test function, and around every row of a data-driven
// one, so no test may rely on rows or windows left by another.
class tst_ItemsInvForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showStepSizesAndCaptions();
    void editOnEmptyListOpensNewRow();
    void editOpensTheSelectedRow();
    void deleteOnEmptyListDoesNothing();
    void deleteAsksChecksAndDeletes_data();
    void deleteAsksChecksAndDeletes();
    void filterExpressions_data();
    void filterExpressions();
    void filterCancelRestoresChoices();
    void openingFromMainWindowResetsFilter();
    void findSearchesWholeNumbers();
    void findReportsHiddenAndUnknownItems();
    void sortKeepsFilterAndMovesFirst();
    void refreshKeepsTheRow();
    void copyOpensPrefilledNewItem();
    void totalsAndHistoryHandOverTheItem();
    void recordsMenuCarriesTheSynchronisation();
    void printHandsOverOrderAndFilter();
    void creationScalesColumnsAndWidth();
    void gridRowsAreCompactAndFillTheWidth();

private:
    // Creates a new list window on the fixture's database; rows added after this call need a
    // refresh before the test may expect them in the list.
    TfrmItemsInv* openList();
    // Collects the open item windows without waiting, so call it after the action that opens them.
    QList<TfrmItemInv*> editForms() const;
    // Finds the dialog by its object name; it can be reached even while hidden, which lets tests
    // read the choices it kept.
    TfrmItemsFilter* filterDialog() const;
    /** Runs the filter dialog: choose type (0 none) and a choice, press OK. */
    void filterWith(TfrmItemsInv* list, int type, QRadioButton* (FilterForm::*choice)() const);

    // Holds the database, the application object, the scripted prompter and the modal queue, and
    // is replaced for every test or data row.
    std::unique_ptr<MastersFixture> f;
};

// Fills the fixture pointer that the helpers below dereference without a check.
void tst_ItemsInvForm::init() { MASTERS_FIXTURE(f); }

// Destroys the fixture at once instead of leaving it to the next init, so its windows and scripted
// answers do not reach the next test.
void tst_ItemsInvForm::cleanup() { f.reset(); }

TfrmItemsInv* tst_ItemsInvForm::openList()
{
    auto* list = new TfrmItemsInv(*f->tdb, *f->lookups);
    list->bringUp();
    return list;
}

// The null name matches any object name, and the direct-children option leaves out item forms
// nested deeper than the application object.
QList<TfrmItemInv*> tst_ItemsInvForm::editForms() const
{
    return f->app->findChildren<TfrmItemInv*>(QString(), Qt::FindDirectChildrenOnly);
}

TfrmItemsFilter* tst_ItemsInvForm::filterDialog() const
{
    return f->app->findForm<TfrmItemsFilter>(QStringLiteral("frmItemsFilter"));
}

// The handler is queued before the click because the click opens the modal dialog; queued
// afterwards it would come too late. It captures by value the type and the member pointer naming
// the radio button accessor. When the helper returns the dialog has been answered, so callers
// check the filter at once.
void tst_ItemsInvForm::filterWith(
    TfrmItemsInv* list, int type, QRadioButton* (FilterForm::*choice)() const)
{
    f->modal->queue([=](QDialog& d) {
        // An unchecked cast: the next modal dialog to open after queueing must be the filter form.
        auto& dialog = static_cast<FilterForm&>(d);
        dialog.setKey(type);
        // Clicks the button that the caller's member pointer selects, for example
        // FilterForm::rbYes, so one helper serves all three choices.
        QTest::mouseClick((dialog.*choice)(), Qt::LeftButton);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(list->btnFilter(), Qt::LeftButton);
}

// Covers the window's name, caption, price format and start size, then checks that closing leaves
// the same object findable.
void tst_ItemsInvForm::showStepSizesAndCaptions()
{
    f->addItem({ .id = 1,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Soup"),
        .type = 1,
        .price = 1234.5,
        .suspended = false });
    auto* list = openList();
    QCOMPARE(list->objectName(), QStringLiteral("frmItemsInv"));
    QCOMPARE(f->app->findForm<TfrmItemsInv>(QStringLiteral("frmItemsInv")), list);
    QCOMPARE(list->windowTitle(), QStringLiteral("Items"));
    // Stays attached to the grid's model until the function ends and reports broken model rules as
    // test failures.
    QAbstractItemModelTester tester(
        list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto* header = list->grid()->horizontalHeader();
    QCOMPARE(list->grid()->model()->headerData(0, Qt::Horizontal).toString(),
        QStringLiteral("Item no."));
    QCOMPARE(list->grid()->model()->headerData(2, Qt::Horizontal).toString(),
        QStringLiteral("Unit Price"));
    QVERIFY(header->isVisible());
    // Display text, not the raw value: 1234.5 is shown with a thousands separator and two
    // decimals.
    QCOMPARE(list->grid()->model()->index(0, 2).data().toString(), QStringLiteral("1,234.50"));
    // Twelve rows fit, and that size is kept for the button bar's double-click.
    const int rowHeight = list->grid()->verticalHeader()->defaultSectionSize();
    // Retried because the layout settles in the event loop. Together with the next check it pins
    // the height to twelve whole rows: at 20 pixels a row, 240 to 259 pass and 260 fails.
    QTRY_VERIFY(list->grid()->viewport()->height() >= 12 * rowHeight);
    QVERIFY(list->grid()->viewport()->height() < 13 * rowHeight);
    const QSize saved = list->savedSize();
    QVERIFY(!saved.isEmpty());
    // Both dimensions change, so the double-click must restore width and height for the comparison
    // to hold.
    list->resize(saved.width() + 50, saved.height() + 80);
    QTest::mouseDClick(list->buttonBar(), Qt::LeftButton);
    QCOMPARE(list->size(), saved);
    // Hiding keeps the screen; the close box only hides.
    list->close();
    QVERIFY(!list->isVisible());
    QCOMPARE(f->app->findForm<TfrmItemsInv>(QStringLiteral("frmItemsInv")), list);
}

// With no row to edit, Edit behaves like New: the form opens in insert state and no message
// appears.
void tst_ItemsInvForm::editOnEmptyListOpensNewRow()
{
    // With the counters at 0 the new form offers number 1001; copyOpensPrefilledNewItem starts
    // from 5000 and is offered exactly that.
    f->setCounters(0, 0);
    auto* list = openList();
    QTest::mouseClick(list->btnEdit(), Qt::LeftButton);
    const auto forms = editForms();
    QCOMPARE(forms.size(), 1);
    TfrmItemInv* form = forms.first();
    QVERIFY(form->isVisible());
    QCOMPARE(form->table().state(), db::Dataset::State::Insert);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Item"));
    QCOMPARE(form->editItemNo()->text(), QStringLiteral("1001"));
    QVERIFY(f->prompter->prompts().isEmpty());
}

void tst_ItemsInvForm::editOpensTheSelectedRow()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    auto* list = openList();
    // Moves from item 1 to item 2, so a form that opened the first row regardless would show Soup
    // and fail.
    list->table().next();
    QTest::keyClick(list->grid(), Qt::Key_Return); // Enter in the grid edits
    auto forms = editForms();
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms.first()->table().state(), db::Dataset::State::Browse);
    QCOMPARE(forms.first()->windowTitle(), QStringLiteral("Stew"));
    QCOMPARE(forms.first()->editDescription()->text(), QStringLiteral("Stew"));
    // Checks the looked-up name of type 4, not its number, so the form's lookup has to be filled
    // as well.
    QCOMPARE(forms.first()->cboItemType()->displayText(), QStringLiteral("Supplies"));
    // Calls the handler directly with the same row still selected, which proves that an open
    // window for an item is not reused.
    list->btnEditClick(); // each Edit opens a further window
    QCOMPARE(editForms().size(), 2);
}

// Without a row there is nothing to name in the question, so the click must neither ask nor open a
// form.
void tst_ItemsInvForm::deleteOnEmptyListDoesNothing()
{
    auto* list = openList();
    QTest::mouseClick(list->btnDelete(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    QVERIFY(editForms().isEmpty());
}

// The texts column holds every expected message in order, so a row also fails on an extra or a
// missing prompt. Two items exist before each deletion, hence 2 remaining when it is given up and
// 1 when it goes through.
void tst_ItemsInvForm::deleteAsksChecksAndDeletes_data()
{
    QTest::addColumn<bool>("usageLine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("remaining");
    const QString ask = QStringLiteral("Delete '200: Stew'?");
    QTest::newRow("cancel-keeps-silently")
        << false << int(Answer::Cancel) << QStringList { ask } << 2;
    // The user agrees, yet the item is in use: a second message follows the question and both
    // items remain.
    QTest::newRow("usage-line-refuses")
        << true << int(Answer::Ok)
        << QStringList { ask,
               QStringLiteral("Unable to delete '200: Stew'...\nInvoice(s) exist for this item") }
        << 2;
    QTest::newRow("ok-deletes") << false << int(Answer::Ok) << QStringList { ask } << 1;
}

// Selects item 2, answers the question as the data row says, and compares the messages, the stored
// rows and the list's own rows.
void tst_ItemsInvForm::deleteAsksChecksAndDeletes()
{
    QFETCH(bool, usageLine);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(int, remaining);
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    if (usageLine)
        f->addUsageLine(1, 1, 2, 1, 0);
    auto* list = openList();
    // Done inside QVERIFY because the expected question names item 200; on any other row the text
    // comparison would fail for the wrong reason.
    QVERIFY(list->table().locate(QStringLiteral("ItemID"), 2));
    // Must be queued before the click, since the question is asked and answered while the click is
    // being handled.
    f->prompter->queue(Answer(answer));
    QTest::mouseClick(list->btnDelete(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), texts);
    // The first prompt is the question itself; a refusal, where there is one, comes after it.
    QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::OkCancel);
    // Counts the stored rows, while the next check counts what the list holds, so a list that was
    // not brought up to date is noticed.
    QCOMPARE(f->rowCount(QStringLiteral("Item")), remaining);
    QCOMPARE(list->table().recordCount(), remaining);
    if (remaining == 2) // a refused or cancelled deletion keeps the position
        QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 2);
}

// Type 0 means no type, and choice All adds no condition on suspension, so the expression has from
// none to two parts. The expected numbers refer to three items: 100 of type 1, 200 of type 4, and
// 300 of type 4 and suspended.
void tst_ItemsInvForm::filterExpressions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("choice"); // 0 Yes, 1 No, 2 All
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");
    // Both conditions apply: 200 and 300 have type 4, but only 300 is suspended.
    QTest::newRow("type-4-suspended-yes")
        << 4 << 0 << true << "(ItemTypeID = 4) AND (Suspended = true)"
        << "Items (Filtered)" << QStringList { "300" };
    QTest::newRow("no-type-suspended-no") << 0 << 1 << true << "(Suspended = false)"
                                          << "Items (Filtered)" << QStringList { "100", "200" };
    QTest::newRow("type-4-all") << 4 << 2 << true << "(ItemTypeID = 4)"
                                << "Items (Filtered)" << QStringList { "200", "300" };
    // Type 0 with All leaves no condition, so the filter counts as off and the empty expression is
    // not compared.
    QTest::newRow("no-type-all-is-off") << 0 << 2 << false << ""
                                        << "Items" << QStringList { "100", "200", "300" };
    // No item has type 7, yet the filter stays on with an empty list and without a message.
    QTest::newRow("nothing-matches") << 7 << 2 << true << "(ItemTypeID = 7)"
                                     << "Items (Filtered)" << QStringList {};
}

void tst_ItemsInvForm::filterExpressions()
{
    QFETCH(int, type);
    QFETCH(int, choice);
    QFETCH(bool, filtered);
    QFETCH(QString, expression);
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("300"),
        .description = QStringLiteral("Salt"),
        .type = 4,
        .suspended = true });
    auto* list = openList();
    // The order must match the numbers in the choice column: 0 Yes, 1 No, 2 All.
    QRadioButton* (FilterForm::*choices[])() const
        = { &FilterForm::rbYes, &FilterForm::rbNo, &FilterForm::rbAll };
    filterWith(list, type, choices[choice]);
    QCOMPARE(f->modal->titles(), QStringList { "Items Filter" });
    // The dialog is hidden after OK, not destroyed, which is how its choices can survive to the
    // next opening.
    QVERIFY(filterDialog() && !filterDialog()->isVisible());
    QCOMPARE(list->isFiltered(), filtered);
    // The mark, the menu check and the caption are separate signs of one state and have to agree
    // with isFiltered.
    QCOMPARE(list->filterMark(), filtered);
    QCOMPARE(list->actFilter()->isChecked(), filtered);
    if (filtered)
        QCOMPARE(list->filterExpression(), expression);
    QCOMPARE(list->windowTitle(), caption);
    // Read through the grid's model, so the test sees the rows and their order as the user does.
    QStringList numbers;
    for (int r = 0; r < list->grid()->model()->rowCount(); ++r)
        numbers << list->grid()->model()->index(r, 0).data().toString();
    QCOMPARE(numbers, shown);
    QVERIFY(f->prompter->prompts().isEmpty());
}

// Opens the same dialog four times in a row: set, change and cancel, look and escape, then reset
// and confirm. Each step builds on the state left by the one before, so their order matters.
void tst_ItemsInvForm::filterCancelRestoresChoices()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    auto* list = openList();
    filterWith(list, 4, &FilterForm::rbYes);
    QCOMPARE(list->filterExpression(), QStringLiteral("(ItemTypeID = 4) AND (Suspended = true)"));
    f->modal->queue([](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        // Changes both the type and the suspension choice before Cancel, so restoring just one of
        // them would show at the next opening.
        dialog.setKey(1);
        QTest::mouseClick(dialog.rbNo(), Qt::LeftButton);
        QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(list->btnFilter(), Qt::LeftButton);
    QCOMPARE(list->filterExpression(), QStringLiteral("(ItemTypeID = 4) AND (Suspended = true)"));
    QVERIFY(list->isFiltered());
    // Set at the end of the handler. A failing QCOMPARE there returns from the handler alone, so
    // this flag also shows that the handler ran through to its last line.
    bool checked = false;
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        QCOMPARE(dialog.key(), 4);
        QCOMPARE(dialog.cboLookup()->displayText(), QStringLiteral("Supplies"));
        QVERIFY(dialog.rbYes()->isChecked());
        QTest::keyClick(&dialog, Qt::Key_Escape); // Escape cancels too
        checked = true;
    });
    QTest::mouseClick(list->btnFilter(), Qt::LeftButton);
    QVERIFY(checked);
    QVERIFY(list->isFiltered());
    // Reset clears the dialog, not the list, until OK.
    f->modal->queue([](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        QTest::mouseClick(dialog.btnReset(), Qt::LeftButton);
        QCOMPARE(dialog.key(), 0);
        QVERIFY(dialog.rbAll()->isChecked());
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(list->btnFilter(), Qt::LeftButton);
    // Reset followed by OK gives type 0 with All, the combination without a condition, so the
    // filter goes off.
    QVERIFY(!list->isFiltered());
    QCOMPARE(list->windowTitle(), QStringLiteral("Items"));
}

// Calls resetFilter and then bringUp on a list that already exists; the filter, the caption and
// the dialog's remembered choices must all start over.
void tst_ItemsInvForm::openingFromMainWindowResetsFilter()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    auto* list = openList();
    filterWith(list, 4, &FilterForm::rbNo);
    QCOMPARE(list->windowTitle(), QStringLiteral("Items (Filtered)"));
    // Type 4 and not suspended leaves item 200 of the two.
    QCOMPARE(list->table().recordCount(), 1);
    list->resetFilter();
    list->bringUp();
    QVERIFY(!list->isFiltered());
    QVERIFY(!list->filterMark());
    QCOMPARE(list->windowTitle(), QStringLiteral("Items"));
    QCOMPARE(list->table().recordCount(), 2);
    // Clearing the list alone would not do: the dialog would open again with type 4 still chosen.
    QCOMPARE(filterDialog()->key(), 0);
    QVERIFY(filterDialog()->rbAll()->isChecked());
}

// Covers both directions of the find dialog, number to description and description to number, and
// its clean state after closing.
void tst_ItemsInvForm::findSearchesWholeNumbers()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    // This number begins with the whole of item 100's number, so a search by prefix would be
    // caught.
    f->addItem({ .id = 2,
        .no = QStringLiteral("1001"),
        .description = QStringLiteral("Stew"),
        .type = 4 });
    f->addItem(
        { .id = 3, .no = QStringLiteral("200"), .description = QStringLiteral("Salt"), .type = 4 });
    auto* list = openList();
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 1);
    f->modal->queue([](QDialog& d) {
        auto& dialog = static_cast<FindForm&>(d);
        QCOMPARE(dialog.callerName(), QStringLiteral("frmItemsInv"));
        // Types the number in steps: 10 matches no item, 100 finds Soup, and 1001 moves on to
        // Stew. The lookup has to follow each keystroke.
        QTest::keyClicks(dialog.editNumber(), QStringLiteral("10"));
        QVERIFY(dialog.cboLookup()->key().isNull());
        QTest::keyClicks(dialog.editNumber(), QStringLiteral("0"));
        QCOMPARE(dialog.cboLookup()->displayText(), QStringLiteral("Soup"));
        QTest::keyClicks(dialog.editNumber(), QStringLiteral("1"));
        QCOMPARE(dialog.cboLookup()->displayText(), QStringLiteral("Stew"));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(list->btnFind(), Qt::LeftButton);
    QCOMPARE(f->modal->titles(), QStringList { "Find Item" });
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 2);
    // As with the filter dialog, the object survives hiding, but here the fields must be empty for
    // the next search.
    auto* find = f->app->findForm<TfrmItemsFind>(QStringLiteral("frmItemsFind"));
    QVERIFY(find && !find->isVisible());
    QVERIFY(find->editNumber()->text().isEmpty()); // cleared on close
    QVERIFY(find->cboLookup()->key().isNull());
    // Choosing in the list fills the number; Delete clears both.
    f->modal->queue([](QDialog& d) {
        auto& dialog = static_cast<FindForm&>(d);
        dialog.cboLookup()->setFocus();
        const int salt = dialog.cboLookup()->findText(QStringLiteral("Salt"));
        dialog.cboLookup()->setCurrentIndex(salt);
        // Setting the index from code does not emit activated, which Qt sends for a user's choice,
        // so the test sends it itself.
        emit dialog.cboLookup()->activated(salt);
        QCOMPARE(dialog.editNumber()->text(), QStringLiteral("200"));
        QTest::keyClick(dialog.cboLookup(), Qt::Key_Delete);
        QVERIFY(dialog.editNumber()->text().isEmpty());
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton); // nothing chosen: just closes
    });
    QTest::mouseClick(list->btnFind(), Qt::LeftButton);
    // Still item 2 from the first search, because OK with nothing chosen must not move the list.
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 2);
    QVERIFY(f->prompter->prompts().isEmpty());
}

// Separates two failures: an item that exists but is hidden by the filter is reported by
// description, an unknown number by the number typed.
void tst_ItemsInvForm::findReportsHiddenAndUnknownItems()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    auto* list = openList();
    // Leaves just item 200 in the list, so item 100 exists in the table but cannot be reached.
    filterWith(list, 4, &FilterForm::rbAll);
    bool stayed = false;
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FindForm&>(d);
        QTest::keyClicks(dialog.editNumber(), QStringLiteral("100"));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
        // Stored here and checked after the dialog has ended, so the first search's result is
        // judged outside the handler.
        stayed = dialog.isVisible();
        // Selects the old number so the next digits replace it; without this the box would hold
        // 100999.
        dialog.editNumber()->selectAll();
        QTest::keyClicks(dialog.editNumber(), QStringLiteral("999"));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.editNumber()->selectedText(), QStringLiteral("999"));
        // Leaving the number box searches too.
        dialog.activateWindow();
        // Focus moves reliably only in an active window, and the Tab step below depends on them.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.editNumber()->setFocus();
        dialog.editNumber()->selectAll();
        QTest::keyClicks(dialog.editNumber(), QStringLiteral("77"));
        QTest::keyClick(dialog.editNumber(), Qt::Key_Tab);
        // Retried because the focus may come back through the event loop. The rejected number is
        // selected again, ready to be typed over.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.editNumber());
        QCOMPARE(dialog.editNumber()->selectedText(), QStringLiteral("77"));
        QVERIFY(dialog.cboLookup()->key().isNull());
    });
    QTest::mouseClick(list->btnFind(), Qt::LeftButton);
    QVERIFY(stayed);
    // The order shows that each of the three searches gave exactly one message.
    QCOMPARE(f->prompter->texts(),
        QStringList({ "'Soup' not found", "Item no. '999' not found", "Item no. '77' not found" }));
    // Item 200 was the current row before the searches, and failed searches must leave it so.
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 2);
}

// Checks that a new order keeps the filter and goes to the first row, and that the menu marks the
// chosen order.
void tst_ItemsInvForm::sortKeepsFilterAndMovesFirst()
{
    f->addItem({ .id = 1,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Zucchini"),
        .type = 4 });
    // The lower-case initial tests the order: by character code, apples would come after Beans and
    // Zucchini.
    f->addItem({ .id = 2,
        .no = QStringLiteral("200"),
        .description = QStringLiteral("apples"),
        .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("300"),
        .description = QStringLiteral("Beans"),
        .type = 4 });
    // Has another type and would sort first, so losing the filter during the sort would show in
    // the first row.
    f->addItem({ .id = 4,
        .no = QStringLiteral("400"),
        .description = QStringLiteral("Aardvark"),
        .type = 1 });
    auto* list = openList();
    filterWith(list, 4, &FilterForm::rbAll);
    // Leaves the first row on purpose; otherwise the record number 0 below would prove nothing.
    list->table().last();
    list->sortBy(QStringLiteral("ItemDescription1"));
    QVERIFY(list->isFiltered());
    QCOMPARE(list->windowTitle(), QStringLiteral("Items (Filtered)"));
    QCOMPARE(list->table().recNo(), 0);
    QCOMPARE(list->table().asString(QStringLiteral("ItemDescription")), QStringLiteral("apples"));
    QCOMPARE(list->grid()->model()->index(2, 1).data().toString(), QStringLiteral("Zucchini"));
    QCOMPARE(list->table().recordCount(), 3);
    // Searches every action below the list window by its text, ampersand included, and expects
    // exactly one checked entry for this order.
    const auto sortEntries = list->findChildren<QAction*>();
    int marked = 0;
    for (QAction* a : sortEntries)
        if (a->isCheckable() && a->isChecked() && a->text() == QStringLiteral("&Description"))
            ++marked;
    QCOMPARE(marked, 1);
}

// The new item 200 falls between 100 and 300, so the current item moves from second to third
// place. Restoring the position by row number would land on item 2 instead of item 3.
void tst_ItemsInvForm::refreshKeepsTheRow()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 3, .no = QStringLiteral("300"), .description = QStringLiteral("Salt"), .type = 4 });
    auto* list = openList();
    list->table().last();
    f->addItem(
        { .id = 2, .no = QStringLiteral("200"), .description = QStringLiteral("Stew"), .type = 4 });
    list->mnuRefreshClick();
    QCOMPARE(list->table().recordCount(), 3);
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 3);
}

void tst_ItemsInvForm::copyOpensPrefilledNewItem()
{
    // The first counter supplies the item number 5000 shown in the form, the second the ItemID
    // 20000 found after storing.
    f->setCounters(5000, 20000);
    // Suspended on purpose: the copy takes over the description but must start unsuspended and
    // without an average cost.
    f->addItem({ .id = 1,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Soup"),
        .type = 4,
        .price = 7.5,
        .suspended = true });
    auto* list = openList();
    QTest::mouseClick(list->btnCopy(), Qt::LeftButton);
    const auto forms = editForms();
    QCOMPARE(forms.size(), 1);
    TfrmItemInv* form = forms.first();
    QCOMPARE(form->windowTitle(), QStringLiteral("New (copied) Item"));
    QCOMPARE(form->editItemNo()->text(), QStringLiteral("5000"));
    QCOMPARE(form->editDescription()->text(), QStringLiteral("Soup"));
    QVERIFY(!form->chkSuspended()->isChecked());
    QVERIFY(form->editWgtAvgCost()->text().isEmpty());
    // Stores the copy. Until then it exists just in the form, so the row count is checked after
    // this click.
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    QCOMPARE(f->rowCount(QStringLiteral("Item")), 2);
    // The list follows the stored row.
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 20000);
}

void tst_ItemsInvForm::totalsAndHistoryHandOverTheItem()
{
    f->addItem({ .id = 10,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Soup"),
        .type = 1 });
    auto* list = openList();
    // Without inquiry screens the commands do nothing.
    list->actTotals()->trigger();
    list->actHistory()->trigger();
    QVERIFY(f->prompter->prompts().isEmpty());

    QList<std::tuple<QString, int, QString>> calls;
    for (const char* name : { "frmInvTotals", "frmInvHistory" }) {
        // Each pass makes its own string, and the factory below keeps a copy of it, because the
        // factory runs long after the loop variable has moved on.
        const QString component = QLatin1String(name);
        f->app->registerForm(component, [&calls, component](ui::Application& owner) {
            auto* screen = new InquiryStandIn(component, calls, &owner);
            // The object name is what the search further down goes by when it counts how many
            // screens exist.
            screen->setObjectName(component);
            return screen;
        });
    }
    list->actTotals()->trigger();
    list->actHistory()->trigger();
    list->actTotals()->trigger(); // the same screen again
    // Three commands were triggered but only two screens are needed: totals, history, totals
    // again.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(std::get<0>(calls[0]), QStringLiteral("frmInvTotals"));
    QCOMPARE(std::get<1>(calls[0]), 10);
    QCOMPARE(std::get<2>(calls[0]), QStringLiteral("100"));
    QCOMPARE(std::get<0>(calls[1]), QStringLiteral("frmInvHistory"));
    // One widget for two calls shows that the second command reused the screen that the first had
    // created.
    QCOMPARE(
        f->app->findChildren<QWidget*>(QStringLiteral("frmInvTotals"), Qt::FindDirectChildrenOnly)
            .size(),
        1);
    // The access hook may refuse.
    {
        // Refuses one key and allows the rest. The inner block limits the hook's life to the
        // single command tried there.
        ScopedAccessCheck refuseTotals(
            [](const QString& key) { return key != QLatin1String("InvTotals"); });
        list->actTotals()->trigger();
    }
    // Still three, so the refused command did not reach the screen.
    QCOMPARE(calls.size(), 3);
}

void tst_ItemsInvForm::recordsMenuCarriesTheSynchronisation()
{
    auto* list = openList();
    // Lives on the stack of this test, which is why it is taken out of the menu again before the
    // function ends.
    QAction sync(QStringLiteral("Synchronize Items"));
    list->setSynchronizeAction(&sync);
    QCOMPARE(list->mnuRecords()->actions().first(), &sync);
    // With the action in the menu, New, Delete and Copy are hidden there while Edit stays; the New
    // and Copy buttons on the window remain visible.
    QVERIFY(!list->actNew()->isVisible());
    QVERIFY(!list->actDelete()->isVisible());
    QVERIFY(!list->actCopy()->isVisible());
    QVERIFY(list->actEdit()->isVisible());
    QVERIFY(list->btnNew()->isVisible());
    QVERIFY(list->btnCopy()->isVisible());
    list->setSynchronizeAction(nullptr);
    QVERIFY(!list->mnuRecords()->actions().contains(&sync));
}

// Checks the report's own table, not the printed page, to show that order and filter travel from
// the list to the preview.
void tst_ItemsInvForm::printHandsOverOrderAndFilter()
{
    f->addItem({ .id = 1,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Zucchini"),
        .type = 4 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("200"),
        .description = QStringLiteral("apples"),
        .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("300"),
        .description = QStringLiteral("Beans"),
        .type = 1 });
    auto* list = openList();
    filterWith(list, 4, &FilterForm::rbAll);
    list->sortBy(QStringLiteral("ItemDescription1"));
    list->setQuickReportA4(true);
    list->actPrint()->trigger();
    const auto previews = f->app->findChildren<TfrmPreview*>();
    QCOMPARE(previews.size(), 1);
    // Gives null if the preview holds another kind of report, which the next check turns into a
    // failure.
    auto* report = qobject_cast<TrptItems*>(previews.first()->report());
    QVERIFY(report);
    // Compared in upper case because the spelling of the index name may differ in case between
    // list and report.
    QCOMPARE(report->tblItem->indexName().toUpper(), QStringLiteral("ITEMDESCRIPTION1"));
    QCOMPARE(report->tblItem->filter(), QStringLiteral("(ItemTypeID = 4)"));
    QVERIFY(report->tblItem->filtered());
    QVERIFY(f->prompter->prompts().isEmpty()); // the items list does not check for a printer
}

void tst_ItemsInvForm::creationScalesColumnsAndWidth()
{
    ui::setFontFactor(1.5);
    auto* list = new TfrmItemsInv(*f->tdb, *f->lookups);
    // Put back before the first comparison: the factor is global, and a failing QCOMPARE leaves
    // the function at once, so later tests would otherwise run at 1.5.
    ui::setFontFactor(1.0);
    QCOMPARE(list->grid()->columnWidth(0), 135); // 90 × 1.5
    // 260 × 1.5. The list is not brought up here, so the widths must come from its construction.
    QCOMPARE(list->grid()->columnWidth(1), 390);
    QCOMPARE(list->grid()->columnWidth(2), 135);
    // The scaled columns give 660; the last three terms are added without scaling, for a total of
    // 691.
    QCOMPARE(list->width(), 135 + 390 + 135 + 3 + 24 + 4);
}

void tst_ItemsInvForm::gridRowsAreCompactAndFillTheWidth()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("101"), .description = QStringLiteral("Stew"), .type = 1 });
    auto* list = openList();
    // Row heights and viewport sizes are measured below, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(list));
    ui::DataGrid* grid = list->grid();
    // A row is a line of text with a little room, not a tall button-sized strip.
    const int textHeight = grid->fontMetrics().height();
    // Measured against the grid's own font instead of a fixed number: with text 16 pixels high,
    // rows from 16 to 24 pass.
    QVERIFY2(grid->rowHeight(0) <= textHeight + 8,
        qPrintable(QStringLiteral("row %1 for text %2").arg(grid->rowHeight(0)).arg(textHeight)));
    QVERIFY(grid->rowHeight(0) >= textHeight);
    QCOMPARE(grid->rowHeight(1), grid->rowHeight(0));
    // The last column reaches the grid's right edge, also after the window grows.
    const auto* header = grid->horizontalHeader();
    const int last = grid->model()->columnCount() - 1;
    // The start of the last section plus its size is its right edge. Retried, as the header may
    // adjust only once events have been handled.
    QTRY_COMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
        grid->viewport()->width());
    // All 120 added pixels must go to the last column, as the check of column 0 below confirms for
    // the first one.
    list->resize(list->width() + 120, list->height());
    QTRY_COMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
        grid->viewport()->width());
    QCOMPARE(grid->columnWidth(0), 90); // the other columns keep their widths
}

QTEST_MAIN(tst_ItemsInvForm)
#include "tst_ItemsInvForm.moc"
