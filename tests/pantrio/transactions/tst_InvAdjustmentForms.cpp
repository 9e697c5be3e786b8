// The adjustment screens on the document bases: the list (no find), numbering, the entry
// screen's checks and keys, a posted adjustment, delete and the printed list (posting through
// the dialog is one row of tst_PostForm).

#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/InvAdjustmentForm.h"
#include "pantrio/transactions/InvAdjustmentsForm.h"
#include "pantrio/transactions/PostForm.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

// Drives the real list and entry screens against a database rebuilt for each test. The helpers
// reach both screens through the fixture's application object, and the tests then check three
// things: the texts the prompter recorded, the widget that holds the focus, and the rows left in
// IAdjust and its lines.
class tst_InvAdjustmentForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listShowsAdjustmentsWithoutFind();
    void newAdjustmentsTakeConsecutiveKeys();
    void anAdjustmentIsEnteredAndStored();
    void headerChecksRefuseWithTheirFocus_data();
    void headerChecksRefuseWithTheirFocus();
    void linesNeedAnItemButNoQuantity();
    void enterAndShiftTabOnTheLines();
    void cancelRestoresTheLines();
    void postedAdjustmentRefusesChangeAndDelete();
    void deleteAsksByDescription();
    void filterAndPrintedList();

private:
    TfrmInvAdjustments* list();
    TfrmInvAdjustment* onlyForm() const;
    TfrmInvAdjustment* newAdjustment();
    // A null quantity or an item of 0 leaves that cell blank, so a test can build an incomplete
    // line on purpose.
    static void addLine(TfrmInvAdjustment* form, const QVariant& qty, int item);

    // Holds the application, database, prompter and modal queue of the running test. Forms are
    // found through it, so a form pointer must not be kept from one test to the next.
    std::unique_ptr<TransactionsFixture> f;
};

void tst_InvAdjustmentForms::init()
{
    // The fixture has to exist before anything below uses f. The data added last supplies what the
    // tests refer to by number: items 1 and 2, location 1 (Kitchen) and location 2 (Pantry).
    TRANSACTIONS_FIXTURE(f);
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    f->addAdjustmentWorld();
}

void tst_InvAdjustmentForms::cleanup()
{
    // The printer override is set through the class and not through the fixture, so resetting f
    // would not be enough to undo it.
    print::PrinterService::clearOverride();
    f.reset();
}

TfrmInvAdjustments* tst_InvAdjustmentForms::list()
{
    auto* l = f->app->form<TfrmInvAdjustments>(QStringLiteral("frmInvAdjustments"));
    // Tests call this repeatedly, also while an entry screen is open; the list is brought up only
    // when it is hidden, so a later call just hands it back.
    if (l && !l->isVisible())
        l->bringUp();
    return l;
}

// Returns the visible entry screen, or null both when there is none and when there are several.
// Callers that wait for !onlyForm() after OK or Cancel therefore rely on having opened just one.
TfrmInvAdjustment* tst_InvAdjustmentForms::onlyForm() const
{
    TfrmInvAdjustment* open = nullptr;
    for (auto* form :
        f->app->findChildren<TfrmInvAdjustment*>(QString(), Qt::FindDirectChildrenOnly))
        if (form->isVisible()) {
            if (open)
                return nullptr;
            open = form;
        }
    return open;
}

// Opens a blank adjustment through the list's New button. Null means that no single form came up
// or that it could not be made the active window, which the focus and key checks depend on, so
// callers verify the result first.
TfrmInvAdjustment* tst_InvAdjustmentForms::newAdjustment()
{
    list()->btnNewClick();
    TfrmInvAdjustment* form = onlyForm();
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

void tst_InvAdjustmentForms::addLine(TfrmInvAdjustment* form, const QVariant& qty, int item)
{
    // Starting a new line makes the grid leave the current one, which stores it. A second addLine
    // call therefore also tests whether the previous line is acceptable.
    form->mnuNewLineClick();
    if (!qty.isNull())
        form->lines().field(QStringLiteral("Quantity")).setValue(qty);
    if (item)
        form->chooseItem(item, ItemChoice::ByNumber);
}

void tst_InvAdjustmentForms::listShowsAdjustmentsWithoutFind()
{
    f->addAdjustment({ .id = 1,
        .description = QStringLiteral("Spoilt milk"),
        .location = 1,
        .date = QDate(2005, 4, 2) });
    f->addAdjustment({ .id = 2,
        .description = QStringLiteral("Recount"),
        .location = 2,
        .date = QDate(2005, 4, 9),
        .posted = true });
    TfrmInvAdjustments* l = list();
    QCOMPARE(l->windowTitle(), QStringLiteral("Inventory Adjustments"));
    auto* model = l->grid()->model();
    // In QtTest mode the tester turns a broken model contract, such as wrong parents or
    // inconsistent row counts, into a failure of this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList { "Period", "Date", "Description", "Location", "Posted" }));
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // The later date comes first although it was added second, so the order checked is newest
    // first. The rows also show the location number turned into its name and the posted flag into
    // Yes or No.
    QCOMPARE(rows,
        (QStringList {
            "4/2005|09 Apr 05|Recount|Pantry|Yes", "4/2005|02 Apr 05|Spoilt milk|Kitchen|No" }));
    QVERIFY(!l->btnFind()->isVisible());
    QVERIFY(!l->actFind()->isVisible());
    // A child of a hidden window also reports itself as not visible. Finding the Filter button
    // visible shows that the window is up and that Find is really hidden.
    QVERIFY(l->btnFilter()->isVisible());
    QCOMPARE(l->actHelp()->text(), QStringLiteral("Inventory Adjustments &Help"));
}

void tst_InvAdjustmentForms::newAdjustmentsTakeConsecutiveKeys()
{
    f->setItemCtl({ { "NextInvAdjustmentID", 300 } });
    TfrmInvAdjustment* form = newAdjustment();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Inventory Adjustment"));
    QCOMPARE(form->header().asInteger(QStringLiteral("AdjustmentID")), 300);
    QCOMPARE(form->header().asDate(QStringLiteral("AdjDate")), QDate::currentDate());
    // The date defaults to today, but the period is expected to be 4 in whatever month the test
    // runs, so it does not follow the date.
    QCOMPARE(form->editPeriod()->text(), QStringLiteral("4"));
    QCOMPARE(QApplication::focusWidget(), form->dateAdjustment()->edit());
    form->close(); // untouched: goes without a question
    QVERIFY(f->prompter->prompts().isEmpty());
    TfrmInvAdjustment* second = newAdjustment();
    QVERIFY(second);
    // The number is used up when the screen opens, not when the adjustment is stored: closing the
    // untouched 300 does not give it back.
    QCOMPARE(second->header().asInteger(QStringLiteral("AdjustmentID")), 301); // a gap left
    second->btnCancelClick();
}

void tst_InvAdjustmentForms::anAdjustmentIsEnteredAndStored()
{
    TfrmInvAdjustment* form = newAdjustment();
    QVERIFY(form);
    ui::focusControl(form->cboLocation());
    const int row = form->cboLocation()->findText(QStringLiteral("Pantry"));
    form->cboLocation()->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is emitted by hand to make the form react as it would to a real pick.
    emit form->cboLocation()->activated(row);
    MastersFixture::retype(form->editDescription(), QStringLiteral("Spoilt milk"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Spoilt milk"));
    addLine(form, 3.0, 1);
    addLine(form, -2.0, 2);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // Checked before waiting for the form to close, so that a refused OK fails with the text of
    // the refusal and not with a bare timeout.
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QTRY_VERIFY(!onlyForm());
    db::Table a(*f->tdb, QStringLiteral("IAdjust"));
    a.open();
    QCOMPARE(a.recordCount(), 1);
    QCOMPARE(a.asString(QStringLiteral("AdjDescription")), QStringLiteral("Spoilt milk"));
    QCOMPARE(a.asInteger(QStringLiteral("WarehouseID")), 2);
    const int id = a.asInteger(QStringLiteral("AdjustmentID"));
    QCOMPARE(f->adjustmentLines(id), (QList<LineRow> { { 1, 1, 3.0, {} }, { 2, 2, -2.0, {} } }));
    // After OK the list must stand on the adjustment just stored.
    QCOMPARE(list()->table().asInteger(QStringLiteral("AdjustmentID")), id);
}

// Each row names one thing to spoil, the message expected for it and the object name of the widget
// that must then have the focus.
void tst_InvAdjustmentForms::headerChecksRefuseWithTheirFocus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no-description") << "no-description"
                                    << "Field 'Description' must have a value"
                                    << "editAdjDescription";
    QTest::newRow("no-lines") << "no-lines"
                              << "Quantities have not been entered"
                              << "grdLines";
    // This case leaves the description empty as well, yet expects the location message, which
    // fixes the order of the two checks: location first.
    QTest::newRow("no-location-before-description") << "no-location"
                                                    << "Location no longer exists"
                                                    << "cboLocation";
    QTest::newRow("location-gone") << "location-gone"
                                   << "Location no longer exists"
                                   << "cboLocation";
    QTest::newRow("key-taken") << "key-taken"
                               << "AdjustmentID already exists"
                               << "editDate";
    QTest::newRow("no-fiscal-year")
        << "no-fiscal-year"
        << "Current fiscal year is not yet defined...\rSee \"Your Company\""
        << "editPeriod";
}

// Fills in a valid adjustment except for the fault of the row, presses OK and expects exactly one
// message, the matching focus and nothing stored.
void tst_InvAdjustmentForms::headerChecksRefuseWithTheirFocus()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // The next number is pinned to 50 so that the key-taken row can occupy it beforehand: the new
    // form is given 50 and finds it in use only at OK.
    f->setItemCtl({ { "NextInvAdjustmentID", 50 } });
    if (fault == QLatin1String("key-taken"))
        f->addAdjustment({ .id = 50, .description = QStringLiteral("Taken"), .location = 1 });
    TfrmInvAdjustment* form = newAdjustment();
    QVERIFY(form);
    if (fault != QLatin1String("no-location")) {
        ui::focusControl(form->cboLocation());
        form->cboLocation()->setCurrentIndex(0);
        emit form->cboLocation()->activated(0);
    }
    if (fault != QLatin1String("no-description") && fault != QLatin1String("no-location"))
        MastersFixture::retype(form->editDescription(), QStringLiteral("Recount"));
    // An item without a quantity is enough to pass the check for missing lines.
    if (fault != QLatin1String("no-lines"))
        addLine(form, QVariant(), 1);
    // The location has to disappear after it was chosen. The rows are deleted by SQL behind the
    // lookup table's back, so it is refreshed to notice the loss.
    if (fault == QLatin1String("location-gone")) {
        f->exec(QStringLiteral("DELETE FROM %1").arg(f->n("Warehse")));
        f->lookups->tblWarehse->refresh();
    }
    // Changed only now, with the form already open, so it is the check at OK that has to find the
    // year missing.
    if (fault == QLatin1String("no-fiscal-year"))
        f->setCompany({ { "FiscalYear", 0 } });
    // Drops anything recorded while filling in the form. The comparison below is with the whole
    // list, so a second message from a later check would fail it.
    f->prompter->clear();
    form->btnOKClick();
    TransactionsFixture::settle();
    QVERIFY(form->isVisible());
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The key-taken row starts with one adjustment of its own, number 50, so one row there means
    // that nothing was added; elsewhere the table must stay empty.
    QCOMPARE(f->rowCount(QStringLiteral("IAdjust")), fault == QLatin1String("key-taken") ? 1 : 0);
    form->btnCancelClick();
}

void tst_InvAdjustmentForms::linesNeedAnItemButNoQuantity()
{
    TfrmInvAdjustment* form = newAdjustment();
    QVERIFY(form);
    addLine(form, QVariant(), 1); // no quantity: stored, posted as 0
    form->lines().post();
    // A quantity without an item, the opposite of the first line. It is accepted while being
    // edited and refused only when it is to be stored.
    addLine(form, 2.0, 0);
    f->prompter->clear();
    form->mnuNewLineClick(); // leaving the line stores it: refused
    QCOMPARE(f->prompter->texts(),
        QStringList { "Field 'Item no.' must have a value...\rMake changes or press Esc to undo" });
    QCOMPARE(form->grdLines()->currentIndex().column(), form->itemNoColumn());
    const int id = form->header().asInteger(QStringLiteral("AdjustmentID"));
    // Lines reach the database as soon as they are posted, before OK. The first is there with an
    // empty quantity, not 0, and the refused one is absent.
    QCOMPARE(f->adjustmentLines(id), (QList<LineRow> { { 1, 1, {}, {} } }));
    form->btnCancelClick();
    // Since stored lines are already in the table, Cancel on a new adjustment has to remove them
    // again.
    QCOMPARE(f->adjustmentLines(id).size(), 0);
}

void tst_InvAdjustmentForms::enterAndShiftTabOnTheLines()
{
    TfrmInvAdjustment* form = newAdjustment();
    QVERIFY(form);
    addLine(form, 1.0, 1);
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    // From the last column, "Description", Enter goes on to a new line's "Quantity".
    grid->setCurrentIndex(grid->datasetModel()->index(0, form->descriptionColumn()));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->datasetModel()->rowCount(), 2);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    // The new line is still blank and would be refused for its missing item on being left, so
    // Escape undoes it before the grid moves back to the first line.
    QTest::keyClick(grid, Qt::Key_Escape);
    // Shift+Tab from the first cell of the first line goes to "Description:".
    grid->setCurrentIndex(grid->datasetModel()->index(0, 0));
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so a plain Key_Tab with Shift
    // would not imitate the real key press.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->editDescription());
    form->btnCancelClick();
}

void tst_InvAdjustmentForms::cancelRestoresTheLines()
{
    f->addAdjustment({ .id = 4, .description = QStringLiteral("Recount"), .location = 1 });
    f->addAdjustmentLine(4, 1, 1, 5.0);
    f->addAdjustmentLine(4, 2, 2, QVariant());
    // The snapshot includes a line with a null quantity, so the comparison at the end also catches
    // a restore that turns null into 0.
    const QList<LineRow> before = f->adjustmentLines(4);
    list()->openDocument(4);
    TfrmInvAdjustment* form = onlyForm();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Recount"));
    form->lines().first();
    form->mnuDeleteLineClick();
    addLine(form, -1.0, 1);
    form->lines().post();
    // One of the two lines was deleted and one added, so the count is 2 again while the contents
    // differ. That is why the final check compares whole rows and not just their number.
    QCOMPARE(f->adjustmentLines(4).size(), 2);
    form->btnCancelClick();
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(f->adjustmentLines(4), before);
}

void tst_InvAdjustmentForms::postedAdjustmentRefusesChangeAndDelete()
{
    f->addAdjustment({ .id = 4,
        .description = QStringLiteral("Recount"),
        .location = 1,
        .date = QDate(2005, 4, 2),
        .posted = true });
    f->addAdjustmentLine(4, 1, 1, 5.0);
    TfrmInvAdjustments* l = list();
    l->openDocument(4);
    TfrmInvAdjustment* form = onlyForm();
    QVERIFY(form);
    QVERIFY(form->lblPosted()->isVisible());
    // openDocument does not go through newAdjustment, so the window is activated here before text
    // is typed into it.
    QVERIFY(TransactionsFixture::activate(form));
    MastersFixture::retype(form->editDescription(), QStringLiteral("X"));
    form->mnuNewLineClick();
    const QString info = QStringLiteral(
        "Posted adjustments cannot be changed...\r\rTo undo an adjustment after posting, you must "
        "\"reverse\" it (enter it again with the opposite amount).");
    // One message for typing in the description and one for the new line: each attempt is refused
    // separately.
    QCOMPARE(f->prompter->texts(), (QStringList { info, info }));
    form->close();
    QTRY_VERIFY(!onlyForm());
    f->prompter->clear();
    QVERIFY(l->locateKey(QStringLiteral("AdjustmentID"), 4));
    // The answer must be waiting before the click, because the question is asked while the click
    // is handled. Confirmation comes first and the posted check after it, so even an agreed delete
    // leaves the header and its line in place.
    f->prompter->queue(Answer::Ok);
    l->btnDeleteClick();
    QCOMPARE(f->prompter->texts(),
        (QStringList { "Delete adjustment 'Recount'?",
            "Unable to delete adjustment 'Recount'...\rIt has already been posted" }));
    QCOMPARE(f->rowCount(QStringLiteral("IAdjust")), 1);
    QCOMPARE(f->adjustmentLines(4).size(), 1);
}

void tst_InvAdjustmentForms::deleteAsksByDescription()
{
    f->addAdjustment({ .id = 4, .description = QStringLiteral("Recount"), .location = 1 });
    f->addAdjustmentLine(4, 1, 1, 5.0);
    TfrmInvAdjustments* l = list();
    QVERIFY(l->locateKey(QStringLiteral("AdjustmentID"), 4));
    f->prompter->queue(Answer::Ok);
    QTest::mouseClick(l->btnDelete(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Delete adjustment 'Recount'?" });
    QCOMPARE(f->rowCount(QStringLiteral("IAdjust")), 0);
    // Deleting the header must take its lines along, otherwise the line of adjustment 4 would be
    // left without an owner.
    QCOMPARE(f->rowCount(QStringLiteral("IAdjDet")), 0);
}

void tst_InvAdjustmentForms::filterAndPrintedList()
{
    f->addAdjustment({ .id = 1,
        .description = QStringLiteral("Spoilt milk"),
        .location = 1,
        .date = QDate(2005, 4, 2) });
    f->addAdjustment({ .id = 2,
        .description = QStringLiteral("Recount"),
        .location = 2,
        .date = QDate(2005, 4, 9),
        .posted = true });
    // Only this adjustment passes the filter set below: number 1 is at another location and number
    // 2 is already posted.
    f->addAdjustment({ .id = 3,
        .description = QStringLiteral("Breakage"),
        .location = 2,
        .date = QDate(2005, 4, 10) });
    TfrmInvAdjustments* l = list();
    // The handler is queued before the filter is opened because a modal dialog holds up
    // btnFilterClick until it is closed. It picks location 2 and "No" for posted, then presses OK.
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Inventory Adjustments Filter"));
        dialog.setKey(2);
        QTest::mouseClick(dialog.rbNo(), Qt::LeftButton);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    l->btnFilterClick();
    QCOMPARE(l->table().filter(), QStringLiteral("(WarehouseID = 2) AND (Posted = false)"));
    QCOMPARE(l->windowTitle(), QStringLiteral("Inventory Adjustments (Filtered)"));
    l->mnuPrintClick();
    const auto previews = f->app->findChildren<TfrmPreview*>();
    QCOMPARE(previews.size(), 1);
    const print::Pages& pages = previews.first()->pages();
    QVERIFY(pages.first().contains(QStringLiteral("Inventory Adjustments")));
    QStringList descriptions, posted;
    // Rows are gathered from all pages, so a record that slipped past the filter would show up
    // even on a later page. The single "Breakage" proves that printing uses the list's filter.
    for (const print::Page& p : pages) {
        for (const print::DrawItem& item : p.itemsNamed(QStringLiteral("fldAdjDescription")))
            descriptions << item.text;
        for (const print::DrawItem& item : p.itemsNamed(QStringLiteral("fldPosted")))
            posted << item.text;
    }
    QCOMPARE(descriptions, QStringList { "Breakage" });
    QCOMPARE(posted, QStringList { "No" });
    // The heading doubles as the failure message, so a failed run names the column title that was
    // not printed.
    for (const char* heading : { "Period", "Date", "Description", "Location", "Posted" })
        QVERIFY2(pages.first().contains(QLatin1String(heading)), heading);
}

QTEST_MAIN(tst_InvAdjustmentForms)
#include "tst_InvAdjustmentForms.moc"
