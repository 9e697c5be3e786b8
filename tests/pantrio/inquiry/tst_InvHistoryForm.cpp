/*
 * Drives the inventory history screen, its filter dialog, its printed list and its CSV exports
 * through real widgets. Most tests write movements first, then open the screen, act on it by
 * clicks and keys, and compare the texts of the grid's model. Modal dialogs are answered by
 * scripts queued on the fixture before the action that opens them, and messages are collected by
 * its prompter. The screen keeps one filter dialog, so choices made in one step are still there in
 * the next.
 */
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/inquiry/InvHistoryFilterForm.h"
#include "pantrio/inquiry/InvHistoryForm.h"
#include "pantrio/inquiry/InvHistoryReport.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/inquiry/InquiryFixture.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using pantrio::InquiryFilterChoices;

// Lets a data row carry a whole set of filter choices as a column.
Q_DECLARE_METATYPE(InquiryFilterChoices)

class tst_InvHistoryForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newestFirstWithColumnsAndFormats();
    void typeTexts_data();
    void typeTexts();
    void filterExpressions_data();
    void filterExpressions();
    void filterDialogNarrowsTheList();
    void itemNumberAndDescriptionFollowEachOther();
    void yearAndPeriodAllBoxes();
    void cancelPutsBackTheChoices();
    void openingFromMainWindowShowsEverything();
    void sourceOpensReceiptOrAdjustment_data();
    void sourceOpensReceiptOrAdjustment();
    void printedListFollowsTheFilter();
    void longHistoryIsReadInWindows();
    void exportsTheListAndThePrintedListAlike();

private:
    /** Items 1 "A1" Apples and 2 "B2" Beans, locations 1 Main Kitchen and 4 Pantry, and four
     *  movements over two periods. */
    void history();
    TfrmInvHistory* openScreen();
    /** Runs the filter dialog with a script, then OK. */
    void filterWith(
        TfrmInvHistory* screen, const std::function<void(TfrmInvHistoryFilter&)>& choose);
    QStringList column(TfrmInvHistory* screen, int c);
    std::unique_ptr<InquiryFixture> f;
};

void tst_InvHistoryForm::init() { INQUIRY_FIXTURE(f); }

void tst_InvHistoryForm::cleanup()
{
    // The printer override is static and outlives the fixture, so it would otherwise reach the
    // next test.
    print::PrinterService::clearOverride();
    f.reset();
}

// Written oldest first, the reverse of the expected order. On screen the quantities identify the
// rows from the top: 1 and 3 (usage), -2 (adjustment), 10 (receipt).
void tst_InvHistoryForm::history()
{
    f->addItemType({ .id = 1, .name = QStringLiteral("Food") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Main Kitchen") });
    f->addLocation({ .id = 4, .name = QStringLiteral("Pantry") });
    // Read again once both locations are in, so that the lookups know their names before a screen
    // opens.
    f->lookups->tblWarehse->refresh();
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Apples"),
        .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("B2"), .description = QStringLiteral("Beans"), .type = 1 });
    using H = InquiryFixture::Hist;
    H receipt;
    receipt.quantity = 10;
    // Four decimals on purpose: this cost has to show in full, while 2.5 below shows as 2.50.
    receipt.unitCost = 1.2345;
    receipt.receiptID = 77;
    receipt.description = QStringLiteral("Receipt: 1001   PO: A-77");
    f->addHist(receipt);
    H adjust;
    adjust.item = 2;
    adjust.location = 4;
    adjust.type = 1;
    adjust.period = 4;
    adjust.date = QDate(2024, 4, 2);
    adjust.quantity = -2;
    // No cost at all, which must show as an empty cell and not as zero.
    adjust.unitCost = QVariant();
    adjust.adjustmentID = 12;
    adjust.description = QStringLiteral("Spoilt");
    f->addHist(adjust);
    H usage;
    usage.type = 5;
    usage.period = 4;
    usage.date = QDate(2024, 4, 20);
    usage.quantity = 3;
    usage.unitCost = 2.5;
    usage.usageID = 500;
    usage.description = QStringLiteral("Inventory Usage No: 10023");
    f->addHist(usage);
    H later = usage; // the same date: the row written last comes first
    later.location = 4;
    later.quantity = 1;
    f->addHist(later);
}

// Rows a test wants to see are written before this call, or read by a further openUnfiltered().
TfrmInvHistory* tst_InvHistoryForm::openScreen()
{
    auto* screen = f->app->form<TfrmInvHistory>(pantrio::Components::InvHistory);
    screen->openUnfiltered();
    return screen;
}

void tst_InvHistoryForm::filterWith(
    TfrmInvHistory* screen, const std::function<void(TfrmInvHistoryFilter&)>& choose)
{
    // Queued before the click, because the click runs the dialog and returns only when it has
    // closed. The cast relies on the filter dialog being the next modal one. Since the dialog
    // keeps its choices, `choose` changes what the last call left and does not start from nothing.
    f->modal->queue([=](QDialog& d) {
        auto& dialog = static_cast<TfrmInvHistoryFilter&>(d);
        choose(dialog);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnFilter(), Qt::LeftButton);
}

// The texts come from the model, not from what is painted, so rows scrolled out of view are
// included.
QStringList tst_InvHistoryForm::column(TfrmInvHistory* screen, int c)
{
    QStringList out;
    const QAbstractItemModel* m = screen->grid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

void tst_InvHistoryForm::newestFirstWithColumnsAndFormats()
{
    history();
    auto* screen = openScreen();
    // Checks the model's own consistency while the test works with it, and reports a breach as a
    // test failure.
    QAbstractItemModelTester tester(
        screen->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(screen->objectName(), QStringLiteral("frmInvHistory"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory History"));
    QVERIFY(screen->isVisible());
    QStringList titles;
    for (int c = 0; c < screen->grid()->model()->columnCount(); ++c)
        titles << screen->grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles,
        QStringList({ "Period", "Date", "Item no.", "Description", "Type", "Quantity", "Unit Cost",
            "Location", "Transaction Description" }));
    const QAbstractItemModel* m = screen->grid()->model();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(column(screen, 0), QStringList({ "4/2024", "4/2024", "4/2024", "3/2024" }));
    QCOMPARE(
        column(screen, 1), QStringList({ "20 Apr 24", "20 Apr 24", "02 Apr 24", "15 Mar 24" }));
    QCOMPARE(column(screen, 2), QStringList({ "A1", "A1", "B2", "A1" }));
    QCOMPARE(column(screen, 3), QStringList({ "Apples", "Apples", "Beans", "Apples" }));
    QCOMPARE(column(screen, 4), QStringList({ "Usage", "Usage", "Adjust", "PO Receipt" }));
    QCOMPARE(column(screen, 5), QStringList({ "1", "3", "-2", "10" }));
    QCOMPARE(column(screen, 6), QStringList({ "2.50", "2.50", "", "1.2345" }));
    QCOMPARE(
        column(screen, 7), QStringList({ "Pantry", "Main Kitchen", "Pantry", "Main Kitchen" }));
    QCOMPARE(column(screen, 8).last(), QStringLiteral("Receipt: 1001   PO: A-77"));
    // Masked with AlignRight, so a vertical alignment in the same value does not matter.
    QCOMPARE(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
        Qt::AlignRight);
    // Menus and the help topic.
    QCOMPARE(screen->actSource()->text(), QStringLiteral("&Source"));
    QCOMPARE(screen->actRefresh()->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(screen->actHelp()->text(), QStringLiteral("Inventory History &Help"));
    QCOMPARE(screen->btnFilter()->text(), QStringLiteral("Fil&ter"));
    // The close box only hides it; twelve rows fit at the first showing.
    QVERIFY(!screen->savedSize().isEmpty());
    screen->close();
    QCOMPARE(f->app->findForm<TfrmInvHistory>(pantrio::Components::InvHistory), screen);
}

void tst_InvHistoryForm::typeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("adjust") << 1 << "Adjust";
    QTest::newRow("sale") << 2 << "Sale";
    QTest::newRow("po-receipt") << 3 << "PO Receipt";
    QTest::newRow("mfg-receipt") << 4 << "Mfg Receipt";
    QTest::newRow("usage") << 5 << "Usage";
    // A type without a text still has its row, with the cell left blank.
    QTest::newRow("other") << 9 << "";
}

void tst_InvHistoryForm::typeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    InquiryFixture::Hist h;
    h.type = type;
    f->addHist(h);
    auto* screen = openScreen();
    // A list of one text, so this also checks that the row is there: a lost row would give an
    // empty list, not one empty text. No item or location is added here, and the movement is
    // listed all the same.
    QCOMPARE(column(screen, 4), QStringList { text });
}

void tst_InvHistoryForm::filterExpressions_data()
{
    // The values stand in the order item, location, type, year, period. In the first three 0 means
    // no choice; year and period are optional, and {} means no choice.
    QTest::addColumn<InquiryFilterChoices>("choices");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("expression");
    QTest::newRow("nothing") << InquiryFilterChoices {} << false << QString();
    QTest::newRow("usage-alone") << InquiryFilterChoices { 0, 0, 5, {}, {} } << true
                                 << "(TransType = 5)";
    QTest::newRow("location-and-period") << InquiryFilterChoices { 0, 4, 0, {}, 3 } << true
                                         << "(WarehouseID = 4) AND (GLPeriod = 3)";
    QTest::newRow("everything") << InquiryFilterChoices { 7, 4, 3, 2024, 12 } << true
                                << "(ItemID = 7) AND (WarehouseID = 4) AND (TransType = 3) AND "
                                   "(GLYear = 2024) AND (GLPeriod = 12)";
    // Year 0 is a real choice, unlike an absent one, and so turns the filter on.
    QTest::newRow("year-zero") << InquiryFilterChoices { 0, 0, 0, 0, {} } << true << "(GLYear = 0)";
}

void tst_InvHistoryForm::filterExpressions()
{
    QFETCH(InquiryFilterChoices, choices);
    QFETCH(bool, on);
    QFETCH(QString, expression);
    const pantrio::FilterResult result = pantrio::buildInquiryFilter(choices);
    QCOMPARE(result.filterOn, on);
    QCOMPARE(result.expression, expression);
}

void tst_InvHistoryForm::filterDialogNarrowsTheList()
{
    history();
    auto* screen = openScreen();
    filterWith(screen, [](TfrmInvHistoryFilter& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Inventory History Filter"));
        // Chosen by its text, so the test does not depend on the order of the list. The check of
        // the expression below shows that the type reached the filter.
        d.cboTransType()->setCurrentIndex(d.cboTransType()->findText(QStringLiteral("Usage")));
    });
    QCOMPARE(screen->filterExpression(), QStringLiteral("(TransType = 5)"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory History (Filtered)"));
    QVERIFY(screen->actFilter()->isChecked());
    QCOMPARE(column(screen, 5), QStringList({ "1", "3" }));

    filterWith(screen, [](TfrmInvHistoryFilter& d) {
        // The type is still Usage from the first round and has to be cleared, or it would be a
        // third condition.
        QTest::keyClick(d.cboTransType(), Qt::Key_Delete);
        QCOMPARE(d.transType(), 0);
        d.setWarehouseID(4);
        // Unticks "All", so that the period counts in the filter.
        QTest::mouseClick(d.chkAllPeriods(), Qt::LeftButton);
        d.spinPeriod()->setValue(4);
    });
    QCOMPARE(screen->filterExpression(), QStringLiteral("(WarehouseID = 4) AND (GLPeriod = 4)"));
    // Both conditions must hold: the usage of 3 is in period 4 but at location 1, and the receipt
    // fails on both.
    QCOMPARE(column(screen, 5), QStringList({ "1", "-2" }));

    // Every choice cleared and both "All" ticked: the filter goes off.
    filterWith(screen, [](TfrmInvHistoryFilter& d) {
        QTest::keyClick(d.cboLocation(), Qt::Key_Delete);
        QTest::mouseClick(d.chkAllPeriods(), Qt::LeftButton);
    });
    QVERIFY(!screen->isFiltered());
    QVERIFY(!screen->actFilter()->isChecked());
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory History"));
    QCOMPARE(screen->grid()->model()->rowCount(), 4);
}

void tst_InvHistoryForm::itemNumberAndDescriptionFollowEachOther()
{
    history();
    // A number that begins with the whole of another one, so that typing on from "A1" passes
    // through a valid item to a different one.
    f->addItem({ .id = 3,
        .no = QStringLiteral("A10"),
        .description = QStringLiteral("Apricots"),
        .type = 1 });
    auto* screen = openScreen();
    auto* d = screen->historyFilter();
    // Shown without running it modally, so the test can look at the dialog between keys.
    d->show();
    // Each key looks the whole text up: "A1" names Apples, "A10" Apricots, "A" nothing.
    QTest::keyClicks(d->editItemNo(), QStringLiteral("A1"));
    QCOMPARE(d->itemID(), 1);
    QCOMPARE(d->cboDescription()->displayText(), QStringLiteral("Apples"));
    QTest::keyClicks(d->editItemNo(), QStringLiteral("0"));
    QCOMPARE(d->itemID(), 3);
    // Two steps back, from "A10" over "A1" to "A", which is no item's number: the item found
    // before must not stay.
    QTest::keyClick(d->editItemNo(), Qt::Key_Backspace);
    QTest::keyClick(d->editItemNo(), Qt::Key_Backspace);
    QCOMPARE(d->itemID(), 0);
    // An unknown number is refused when the dialog is left through OK, and it stays open.
    f->prompter->clear();
    // The "A" is still in the box, so the refused number is "AZ".
    QTest::keyClicks(d->editItemNo(), QStringLiteral("Z"));
    QTest::mouseClick(d->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { QStringLiteral("Item no. 'AZ' not found") });
    QVERIFY(d->isVisible());
    QVERIFY(!screen->isFiltered());
    // Leaving the box says the same.
    f->prompter->clear();
    // Called directly, so the check does not depend on which window has the focus.
    d->editItemNoExit();
    QCOMPARE(f->prompter->texts(), QStringList { QStringLiteral("Item no. 'AZ' not found") });
    // Choosing a description puts its number in; Delete there clears both.
    const int beans = d->cboDescription()->findText(QStringLiteral("Beans"));
    QVERIFY(beans >= 0);
    d->cboDescription()->setCurrentIndex(beans);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    emit d->cboDescription()->activated(beans);
    QCOMPARE(d->editItemNo()->text(), QStringLiteral("B2"));
    QCOMPARE(d->itemID(), 2);
    QTest::keyClick(d->cboDescription(), Qt::Key_Delete);
    QCOMPARE(d->itemID(), 0);
    QVERIFY(d->editItemNo()->text().isEmpty());
    d->reject();
}

void tst_InvHistoryForm::yearAndPeriodAllBoxes()
{
    auto* screen = openScreen();
    auto* d = screen->historyFilter();
    d->show();
    QVERIFY(d->chkAllYears()->isChecked() && d->chkAllPeriods()->isChecked());
    QCOMPARE(d->spinYear()->text(), QStringLiteral("<All>"));
    QCOMPARE(d->spinPeriod()->text(), QStringLiteral("<All>"));
    QCOMPARE(d->spinYear()->minimum(), 0);
    QCOMPARE(d->spinYear()->maximum(), 2050);
    QCOMPARE(d->spinPeriod()->minimum(), 1);
    QCOMPARE(d->spinPeriod()->maximum(), 12);
    // Clearing "All" fills in the current fiscal year, 1997 while there is none.
    QTest::mouseClick(d->chkAllYears(), Qt::LeftButton);
    // 2024 is the fiscal year in the Company row, which is changed below to show the other case.
    QCOMPARE(d->spinYear()->text(), QStringLiteral("2024"));
    QCOMPARE(d->choices().year, std::optional<int>(2024));
    QTest::mouseClick(d->chkAllYears(), Qt::LeftButton);
    QCOMPARE(d->spinYear()->text(), QStringLiteral("<All>"));
    QVERIFY(!d->choices().year);
    // Changed by statement while the dialog is open. The 1997 that follows shows that the year is
    // looked up afresh and not kept from the first time.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 0").arg(f->n("Company"), f->n("FiscalYear")));
    // The up/down buttons clear "All" too.
    d->spinYear()->stepUp();
    QVERIFY(!d->chkAllYears()->isChecked());
    // The first step only leaves "All" and fills in the starting year; it does not count on from
    // it to 1998.
    QCOMPARE(d->spinYear()->value(), 1997);
    d->spinPeriod()->stepDown();
    QVERIFY(!d->chkAllPeriods()->isChecked());
    // The same for the period: a step down out of "All" lands on 1, and the next step up gives 2.
    QCOMPARE(d->spinPeriod()->value(), 1);
    d->spinPeriod()->stepUp();
    QCOMPARE(d->spinPeriod()->value(), 2);
    QCOMPARE(d->filter().expression, QStringLiteral("(GLYear = 1997) AND (GLPeriod = 2)"));
    // Reset clears every choice and ticks both boxes.
    d->setTransType(3);
    d->setWarehouseID(1);
    QTest::mouseClick(d->btnReset(), Qt::LeftButton);
    QVERIFY(!d->filter().filterOn);
    QVERIFY(d->chkAllYears()->isChecked() && d->chkAllPeriods()->isChecked());
    d->reject();
}

void tst_InvHistoryForm::cancelPutsBackTheChoices()
{
    history();
    auto* screen = openScreen();
    // Accepted through OK, so there is a state other than the empty one for Cancel to return to.
    filterWith(screen, [](TfrmInvHistoryFilter& d) { d.setTransType(1); });
    QCOMPARE(screen->filterExpression(), QStringLiteral("(TransType = 1)"));
    f->modal->queue([](QDialog& dlg) {
        auto& d = static_cast<TfrmInvHistoryFilter&>(dlg);
        // Every kind of choice is changed before Cancel, as each is kept in its own control.
        d.setTransType(5);
        d.setItem(2, QStringLiteral("B2"));
        QTest::mouseClick(d.chkAllYears(), Qt::LeftButton);
        QTest::mouseClick(d.chkAllPeriods(), Qt::LeftButton);
        QTest::mouseClick(d.btnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnFilter(), Qt::LeftButton);
    QCOMPARE(screen->filterExpression(), QStringLiteral("(TransType = 1)"));
    auto* d = screen->historyFilter();
    // Back to the type last accepted, neither the 5 just chosen nor none.
    QCOMPARE(d->transType(), 1);
    QCOMPARE(d->itemID(), 0);
    QVERIFY(d->editItemNo()->text().isEmpty());
    QVERIFY(d->chkAllYears()->isChecked() && d->chkAllPeriods()->isChecked());
    QCOMPARE(d->spinYear()->text(), QStringLiteral("<All>"));
}

void tst_InvHistoryForm::openingFromMainWindowShowsEverything()
{
    history();
    auto* screen = openScreen();
    filterWith(screen, [](TfrmInvHistoryFilter& d) { d.setItem(2, QStringLiteral("B2")); });
    QCOMPARE(screen->grid()->model()->rowCount(), 1);
    // A movement of item 1, which the filter on item 2 would hide. It counts below only if the
    // filter is dropped and the rows are read again: four from history() and this one make five.
    f->addHist(InquiryFixture::Hist {}); // posted meanwhile
    screen->showMinimized();
    screen->openUnfiltered();
    QVERIFY(!screen->isMinimized());
    QVERIFY(!screen->isFiltered());
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory History"));
    QCOMPARE(screen->grid()->model()->rowCount(), 5);
    QCOMPARE(screen->historyFilter()->itemID(), 0);
    QVERIFY(screen->historyFilter()->editItemNo()->text().isEmpty());
}

void tst_InvHistoryForm::sourceOpensReceiptOrAdjustment_data()
{
    // The description only finds the row; the document number expected is the receiptID or
    // adjustmentID stored with it.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("document");
    QTest::newRow("receipt") << "Receipt: 1001   PO: A-77" << pantrio::Components::InvReceipts
                             << 77;
    QTest::newRow("adjustment") << "Spoilt" << pantrio::Components::InvAdjustments << 12;
    // The usage row does carry a usageID, but no list opens for it, and no message comes either.
    QTest::newRow("usage-has-none") << "Inventory Usage No: 10023" << QString() << 0;
}

void tst_InvHistoryForm::sourceOpensReceiptOrAdjustment()
{
    QFETCH(QString, description);
    QFETCH(QString, list);
    QFETCH(int, document);
    history();
    auto* screen = openScreen();
    QVERIFY(screen->table().locate(QStringLiteral("TransDescription"), description));
    // Enter on the row, as a double-click.
    QTest::keyClick(screen->grid(), Qt::Key_Return);
    const QList<QPair<QString, int>> expected = list.isEmpty()
        ? QList<QPair<QString, int>> {}
        : QList<QPair<QString, int>> { { list, document } };
    QCOMPARE(f->opened, expected);
    screen->actSource()->trigger();
    // The menu command has to do the same as Enter: two calls in all for a row with a source,
    // still none for a usage.
    QCOMPARE(f->opened.size(), expected.size() * 2);
    QVERIFY(f->prompter->texts().isEmpty());
}

void tst_InvHistoryForm::printedListFollowsTheFilter()
{
    history();
    auto* screen = openScreen();
    filterWith(screen, [](TfrmInvHistoryFilter& d) { d.setItem(1, QStringLiteral("A1")); });
    // An empty name stands for no printer: printing gives the message.
    print::PrinterService::setOverride(QString());
    screen->mnuPrintClick();
    QCOMPARE(f->prompter->texts(), QStringList { print::PrinterService::noPrinterMessage() });
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    screen->mnuPrintClick();
    auto* preview = f->app->findChild<TfrmPreview*>();
    QVERIFY(preview);
    const print::Pages& pages = preview->pages();
    QCOMPARE(pages.size(), 1);
    // The texts of all items with one element name, on the first page only; the page count is
    // checked just before.
    const auto texts = [&](const char* element) {
        QStringList out;
        for (const auto& item : pages.front().itemsNamed(QLatin1String(element)))
            out << item.text;
        return out;
    };
    QCOMPARE(texts("lblTitle"), QStringList { QStringLiteral("Inventory History") });
    // Three rows, not four: the adjustment is of item 2 and the filter keeps it off the paper.
    QCOMPARE(texts("fldPeriod"), QStringList({ "4/2024", "4/2024", "3/2024" }));
    QCOMPARE(texts("fldTransDate"), QStringList({ "20 Apr 24", "20 Apr 24", "15 Mar 24" }));
    QCOMPARE(texts("fldItemNo"), QStringList({ "A1", "A1", "A1" }));
    QCOMPARE(texts("fldTransType"), QStringList({ "Usage", "Usage", "PO Receipt" }));
    QCOMPARE(texts("fldUnitCost"), QStringList({ "2.50", "2.50", "1.2345" }));
    QCOMPARE(texts("fldWarehouseName"), QStringList({ "Pantry", "Main Kitchen", "Main Kitchen" }));
}

void tst_InvHistoryForm::longHistoryIsReadInWindows()
{
    f->fillHistory(5000);
    auto* screen = openScreen();
    // The model reports the full count although the table holds only some of the rows in memory at
    // a time.
    QCOMPARE(screen->grid()->model()->rowCount(), 5000);
    screen->grid()->scrollToBottom();
    const QAbstractItemModel* m = screen->grid()->model();
    // The oldest period last: year 2000 and its first period.
    QCOMPARE(m->index(4999, 0).data().toString(), QStringLiteral("1/2000"));
    // The peak is checked, not the present count, so the limit was kept during the whole scroll to
    // the bottom.
    QVERIFY(screen->table().peakCachedRowCount() <= db::Table::MaxCachedRows);
    screen->table().last();
    // recNo() counts from 0, so the last of 5000 rows is 4999.
    QCOMPARE(screen->table().recNo(), 4999);
    filterWith(screen, [](TfrmInvHistoryFilter& d) {
        // Set by ID with an empty number, since fillHistory() writes movements without adding
        // their items.
        d.setItem(7, QString());
        d.setWarehouseID(1);
    });
    QCOMPARE(screen->filterExpression(), QStringLiteral("(ItemID = 7) AND (WarehouseID = 1)"));
    // Those x are 6, 156, 306 and so on in steps of 150, up to 4956.
    QCOMPARE(m->rowCount(), 34); // x with x % 50 = 6 and x % 3 = 0 up to 5000
    QVERIFY(screen->table().peakCachedRowCount() <= db::Table::MaxCachedRows);
}


namespace {

/** Answers the next save dialog with `path`; `offered` gets the name it offered. */
void saveInto(ui::ScriptedModal& modal, const QString& path, QString* offered)
{
    // Queue this before the action that opens the dialog. `offered` is written only when the
    // script runs, so it has to live until then. A failed QVERIFY leaves just this script, and the
    // dialog is then not accepted.
    modal.queue([path, offered](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        QVERIFY(dlg);
        // This is the name of the edit in Qt's own file dialog; a native dialog of the platform
        // has no such child.
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        *offered = name->text();
        name->setText(path);
        d.accept();
    });
}

QStringList csvLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first three bytes, the length of a UTF-8 byte order mark, are dropped unchecked. A file
    // that ends with a line break gives an empty last entry, which the callers count in. A file
    // that cannot be opened gives an empty list.
    return QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
}

} // namespace

void tst_InvHistoryForm::exportsTheListAndThePrintedListAlike()
{
    history();
    auto* screen = openScreen();
    filterWith(screen, [](TfrmInvHistoryFilter& d) { d.setItem(1, QStringLiteral("A1")); });
    QTemporaryDir out;

    // File > Export CSV...: the rows under the filter, in the order shown.
    QString offered;
    const QString listPath = out.filePath(QStringLiteral("list.csv"));
    saveInto(*f->modal, listPath, &offered);
    screen->actExportCsv()->trigger();
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    // The offered name carries the day and the filter mark, while the printed list's name below
    // has neither.
    QCOMPARE(offered,
        QStringLiteral("Inventory History %1 (Filtered).csv")
            .arg(QDate::currentDate().toString(Qt::ISODate)));
    const QStringList list = csvLines(listPath);
    QCOMPARE(list.size(), 5); // headings, three rows, the end of the last
    // Dates are written as ISO dates, not as the grid's "20 Apr 24". First and last row together
    // show that the order is still newest first.
    QVERIFY2(list.at(1).contains(QStringLiteral("2024-04-20")), qPrintable(list.at(1)));
    QVERIFY2(list.at(3).contains(QStringLiteral("2024-03-15")), qPrintable(list.at(3)));
    for (const QString& line : list.mid(1, 3))
        QVERIFY2(line.contains(QStringLiteral("A1")), qPrintable(line));

    // The printed list's Export CSV...: the same conventions, and no empty mark column.
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    screen->mnuPrintClick();
    auto* preview = f->app->findChild<TfrmPreview*>();
    QVERIFY(preview);
    const QString printedPath = out.filePath(QStringLiteral("printed.csv"));
    saveInto(*f->modal, printedPath, &offered);
    QTest::mouseClick(preview->btnExportCsv, Qt::LeftButton);
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(offered, QStringLiteral("Inventory History.csv"));
    const QStringList printed = csvLines(printedPath);
    // A title and an empty line come before the headings, which the export of the list does not
    // have.
    QCOMPARE(printed.mid(0, 2), QStringList({ "Inventory History", "" }));
    QCOMPARE(printed.at(2),
        QStringLiteral("Period,Date,Item no.,Description,Type,Quantity,Unit Cost,Location,"
                       "Description"));
    // The file holds plain values where the paper has formatted ones: 2024-04 for 4/2024, and 2.5
    // for 2.50.
    QCOMPARE(printed.mid(3),
        QStringList({ "2024-04,2024-04-20,A1,Apples,Usage,1,2.5,Pantry,Inventory Usage No: 10023",
            "2024-04,2024-04-20,A1,Apples,Usage,3,2.5,Main Kitchen,Inventory Usage No: 10023",
            "2024-03,2024-03-15,A1,Apples,PO Receipt,10,1.2345,Main Kitchen,Receipt: 1001   PO: A-77",
            "" }));
}

// Widgets need a full GUI application, so the guiless main will not do here.
QTEST_MAIN(tst_InvHistoryForm)
#include "tst_InvHistoryForm.moc"
