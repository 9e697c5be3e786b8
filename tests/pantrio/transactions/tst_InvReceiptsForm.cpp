// The receipt list as a user works it: columns and order, filter and find, delete, the printed
// list, posting through the posting dialog (held locks, a run that fails, the offer on closing;
// the figures end to end and the conflicting entry screen are rows of tst_PostForm), the main
// window's two actions and opening a receipt for the inquiry screens.

#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/main/Screens.h"
#include "pantrio/transactions/DocumentFindForm.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/InvReceiptsReport.h"
#include "pantrio/transactions/PostForm.h"
#include "platform/db/EngineError.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Errors.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using Answer = ui::Prompter::Answer;

namespace {

// Both texts are compared word for word with the box a refused table lock brings up, so a change
// of wording in the posting code has to be made here too.
const QString LockReceipts = QStringLiteral(
    "Unable to lock Receipts table... this table is being updated by another job.");
const QString LockBalances = QStringLiteral(
    "Unable to lock Item Balance table... this table is being updated by another job.");

// Collects the text of the named element page by page, in the order the items lie on each page.
// Comparing the result with a list therefore checks the print order as well as the values, and an
// element that was not drawn gives an empty list.
QStringList pageTexts(const print::Pages& pages, const QString& element)
{
    QStringList out;
    for (const print::Page& p : pages)
        for (const print::DrawItem& item : p.itemsNamed(element))
            out << item.text;
    return out;
}

} // namespace

// Each test fills the fixture's database, opens the list and works it through its buttons, actions
// and dialogs. Dialogs are modal, so the code that answers one is queued before the command that
// opens it; answers to message boxes are queued on the prompter in the same way.
class tst_InvReceiptsForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so no row sees
    // the receipts, prompts or forms of the one before.
    void init();
    void cleanup();

    void listShowsReceiptsLatestPeriodFirst();
    void filterByLocationAndPostedState_data();
    void filterByLocationAndPostedState();
    void findByReceiptNumber_data();
    void findByReceiptNumber();
    void deleteAsksAndTakesTheLines_data();
    void deleteAsksAndTakesTheLines();
    void deleteWaitsForAReceiptBeingEdited();
    void printedListFollowsTheFilter();
    void runFindingReceiptsPostedElsewhereSaysSo_data();
    void runFindingReceiptsPostedElsewhereSaysSo();
    void heldLockOffersRetryAndCancel_data();
    void heldLockOffersRetryAndCancel();
    void aFailingRunEndsInAPlainBoxWithOK();
    void closingTheListOffersThePosting_data();
    void closingTheListOffersThePosting();
    void mainWindowActions();
    void inquiryScreensOpenAReceipt();

private:
    TfrmInvReceipts* list();
    // Three unposted receipts, which a full run turns into four history rows: two from receipt 1
    // and one each from receipts 2 and 3. One of the three belongs to location 2. Several expected
    // counts below rest on these figures.
    void addScenario();
    /** Runs the list's post command with the dialog's OK pressed; returns the dialog's label. */
    QString postThroughTheList(bool pressOK = true);

    // Made in init and dropped in cleanup; the forms, the database, the prompter and the modal
    // queue are all reached through it.
    std::unique_ptr<TransactionsFixture> f;
};

// The fixture has to exist before the receipt world is added to it. The printer name is overridden
// so that printing does not depend on what is installed on the machine running the test.
void tst_InvReceiptsForm::init()
{
    TRANSACTIONS_FIXTURE(f);
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    f->addReceiptWorld();
}

// The printer override is static and would outlive the fixture, so it is cleared here. This also
// undoes the empty name that the printing test sets, even when that test stops at a failed check.
void tst_InvReceiptsForm::cleanup()
{
    print::PrinterService::clearOverride();
    f.reset();
}

TfrmInvReceipts* tst_InvReceiptsForm::list()
{
    return f->shownList<TfrmInvReceipts>(QStringLiteral("frmInvReceipts"));
}

// Returns an empty string when no dialog came up, so comparing the label also proves that the
// dialog was opened.
QString tst_InvReceiptsForm::postThroughTheList(bool pressOK)
{
    QString label;
    // The handler runs inside the trigger call below, while the dialog is open, and so may write
    // to the local label by reference. The cast is unchecked: the posting dialog has to be the
    // next modal dialog to appear.
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<PostForm&>(d);
        label = dialog.lblCount()->text();
        if (pressOK)
            QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    list()->actPost()->trigger();
    return label;
}

// ---------------------------------------------------------------- the list

void tst_InvReceiptsForm::listShowsReceiptsLatestPeriodFirst()
{
    // The numbers are chosen so that neither entry order nor number order gives the expected list:
    // 1002 leads by its period 11/2005, then come 1003 and 1001, both in 3/2005, with 20 March
    // ahead of 15 March. Receipts 1 and 3 give no period and take the fixture's own, which shows
    // as 3/2005.
    f->addReceipt({ .id = 1,
        .no = QStringLiteral("1001"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .po = QStringLiteral("A-77"),
        .posted = false });
    f->addReceipt({ .id = 2,
        .no = QStringLiteral("1002"),
        .vendor = 12,
        .location = 2,
        .date = QDate(2005, 11, 2),
        .year = 2005,
        .period = 11,
        .posted = true });
    f->addReceipt({ .id = 3,
        .no = QStringLiteral("1003"),
        .vendor = 10,
        .location = 2,
        .date = QDate(2005, 3, 20) });
    TfrmInvReceipts* l = list();
    QCOMPARE(l->windowTitle(), QStringLiteral("Inventory Receipts"));
    auto* model = l->grid()->model();
    // Stays attached to the model until the function ends and reports a breach of the model rules
    // as a test failure.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // The order matters to other tests too: they read the receipt number from column 2.
    QCOMPARE(titles,
        (QStringList { "Period", "Date", "Receipt no.", "PO", "Vendor", "Location", "Posted" }));
    // Each row becomes one string, so an empty cell shows as two bars together, as with the
    // missing PO of 1002.
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(rows,
        (QStringList { "11/2005|02 Nov 05|1002||Dairy|Pantry|Yes",
            "3/2005|20 Mar 05|1003||Farm|Pantry|No",
            "3/2005|15 Mar 05|1001|A-77|Farm|Kitchen|No" }));
    // The mask drops the vertical part of the alignment; without it a vertically centred cell
    // would not equal the bare horizontal flag.
    QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    QCOMPARE(model->index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    // A widget counts as visible just when its parents are shown as well, so this also proves that
    // the button bar is up.
    for (QPushButton* b :
        { l->btnNew(), l->btnEdit(), l->btnDelete(), l->btnFind(), l->btnFilter() })
        QVERIFY2(b->isVisible(), qPrintable(b->text()));
    QVERIFY(l->mnuRecords()->actions().contains(l->actPost()));
    QCOMPARE(l->actPost()->text(), QStringLiteral("&Post..."));
    // Enter on a row opens it; on an empty list Edit starts a new receipt.
    l->grid()->setFocus();
    QTest::keyClick(l->grid(), Qt::Key_Return);
    // Receipt forms are direct children of the application object. The title 1002 shows that the
    // list opens with its first row current, since no row was chosen before Enter.
    auto forms = f->app->findChildren<TfrmInvReceipt*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms.first()->windowTitle(), QStringLiteral("Receipt 1002"));
    forms.first()->close();
}

void tst_InvReceiptsForm::filterByLocationAndPostedState_data()
{
    QTest::addColumn<int>("location"); // 0: none chosen
    QTest::addColumn<QString>("posted"); // Yes, No, All
    // The exact filter text expected on the table; an empty one means that the filter has to be
    // off.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("caption");
    // Two choices are joined with AND, the location first. Of the two Kitchen receipts, 1001 is
    // unposted and drops out, which leaves 1002.
    QTest::newRow("kitchen-and-posted")
        << 1 << "Yes"
        << "(WarehouseID = 1) AND (Posted = true)" << QStringList { "1002" }
        << "Inventory Receipts (Filtered)";
    // 1003 belongs here although its Posted value is NULL in the database; see the update in the
    // test itself.
    QTest::newRow("not-posted") << 0 << "No"
                                << "(Posted = false)" << QStringList { "1003", "1001" }
                                << "Inventory Receipts (Filtered)";
    QTest::newRow("pantry") << 2 << "All"
                            << "(WarehouseID = 2)" << QStringList { "1003" }
                            << "Inventory Receipts (Filtered)";
    QTest::newRow("nothing-chosen-no-filter")
        << 0 << "All"
        << "" << QStringList { "1003", "1002", "1001" } << "Inventory Receipts";
}

void tst_InvReceiptsForm::filterByLocationAndPostedState()
{
    QFETCH(int, location);
    QFETCH(QString, posted);
    QFETCH(QString, expression);
    QFETCH(QStringList, numbers);
    QFETCH(QString, caption);
    f->addReceipt({ .id = 1,
        .no = QStringLiteral("1001"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 1) });
    f->addReceipt({ .id = 2,
        .no = QStringLiteral("1002"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 2),
        .posted = true });
    f->addReceipt({ .id = 3,
        .no = QStringLiteral("1003"),
        .vendor = 10,
        .location = 2,
        .date = QDate(2005, 3, 3) });
    // In plain SQL a comparison of NULL with false is not true, so a filter passed on as it stands
    // would lose this receipt. The not-posted row expects 1003 and so checks that the filter reads
    // NULL as false.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = 3")
                .arg(f->n("IReceipt"), f->n("Posted"), f->n("ReceiptID"))); // reads as not posted
    TfrmInvReceipts* l = list();
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Inventory Receipts Filter"));
        // The first opening has to start at All; the choices of the data row are made after this
        // check.
        QVERIFY(dialog.rbAll()->isChecked());
        dialog.setKey(location);
        QRadioButton* choice = posted == QLatin1String("Yes") ? dialog.rbYes()
            : posted == QLatin1String("No")                   ? dialog.rbNo()
                                                              : dialog.rbAll();
        QTest::mouseClick(choice, Qt::LeftButton);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(l->btnFilter(), Qt::LeftButton);
    if (!expression.isEmpty())
        QCOMPARE(l->table().filter(), expression);
    // Checked for each row. With nothing chosen the table has to be unfiltered, not filtered by an
    // empty expression.
    QCOMPARE(l->table().filtered(), !expression.isEmpty());
    QCOMPARE(l->windowTitle(), caption);
    QStringList shown;
    for (int r = 0; r < l->grid()->model()->rowCount(); ++r)
        shown << l->grid()->model()->index(r, 2).data().toString();
    // The filter keeps the list's order, latest date first: all three receipts come out as 1003,
    // 1002, 1001.
    QCOMPARE(shown, numbers);
    // Cancel after changing the choices leaves the list and shows the old choices next time.
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        dialog.setKey(2);
        QTest::mouseClick(dialog.rbYes(), Qt::LeftButton);
        QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(l->btnFilter(), Qt::LeftButton);
    QCOMPARE(l->windowTitle(), caption);
    // Not a key the test uses: if the dialog failed to open a third time, the value would stay -1
    // and the comparison would fail even for location 0.
    int keyShown = -1;
    f->modal->queue([&](QDialog& d) { keyShown = static_cast<FilterForm&>(d).key(); });
    QTest::mouseClick(l->btnFilter(), Qt::LeftButton);
    QCOMPARE(keyShown, location);
}

void tst_InvReceiptsForm::findByReceiptNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("filtered"); // to receipts not posted
    // A positive value is the ReceiptID the cursor has to end on; -1 marks an empty entry, which
    // closes the dialog without a message.
    QTest::addColumn<int>("found"); // 0: not found
    // 100 is also the start of 1001, so the search has to compare the whole number to end on
    // receipt 2.
    QTest::newRow("exact") << "100" << false << 2;
    QTest::newRow("a-prefix-is-not-enough") << "10" << false << 0;
    QTest::newRow("letter-case-counts") << "r-7" << false << 0;
    QTest::newRow("with-letters") << "R-7" << false << 3;
    // 1001 exists but is posted. The search covers the rows the filter lets through, so it has to
    // report the number as not found.
    QTest::newRow("hidden-by-the-filter") << "1001" << true << 0;
    QTest::newRow("empty-closes") << "" << false << -1;
}

void tst_InvReceiptsForm::findByReceiptNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, filtered);
    QFETCH(int, found);
    f->addReceipt({ .id = 1,
        .no = QStringLiteral("1001"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 1),
        .posted = true });
    f->addReceipt({ .id = 2,
        .no = QStringLiteral("100"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 2) });
    f->addReceipt({ .id = 3,
        .no = QStringLiteral("R-7"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 3) });
    TfrmInvReceipts* l = list();
    if (filtered) {
        l->setFilterExpression(QStringLiteral("(Posted = false)"));
        l->setFiltered(true);
    }
    // With the latest first, the last row is receipt 1 when unfiltered and receipt 2 when
    // filtered. The successful searches look for receipts 2 and 3 in the unfiltered list, so the
    // cursor has to move for them to pass.
    l->table().last();
    const int before = l->table().asInteger(QStringLiteral("ReceiptID"));
    bool stayed = false;
    DocumentFindForm* dialog = nullptr;
    // Whether the dialog stayed open has to be noted right after the click on OK, while the
    // handler still runs. When it stays, the focus has to be back in the number box, ready for
    // another try.
    f->modal->queue([&](QDialog& d) {
        dialog = static_cast<DocumentFindForm*>(&d);
        QCOMPARE(d.windowTitle(), QStringLiteral("Find Receipt"));
        QTest::keyClicks(dialog->editNumber(), typed);
        QTest::mouseClick(dialog->btnOK(), Qt::LeftButton);
        stayed = d.isVisible();
        if (stayed)
            QCOMPARE(QApplication::focusWidget(), dialog->editNumber());
    });
    // The shortcut reaches its action just in the active window, so the list is activated before
    // Ctrl+F is sent.
    QVERIFY(TransactionsFixture::activate(l));
    QTest::keyClick(l, Qt::Key_F, Qt::ControlModifier);
    // Still null if the shortcut opened nothing; this stops the test before the pointer is used
    // below.
    QVERIFY(dialog);
    if (found > 0) {
        QVERIFY(!stayed);
        QVERIFY(f->prompter->prompts().isEmpty());
        QCOMPARE(l->table().asInteger(QStringLiteral("ReceiptID")), found);
    } else if (found == 0) {
        // A failed search gives one message, leaves the dialog open and keeps the cursor on the
        // row it was on before.
        QVERIFY(stayed);
        QCOMPARE(f->prompter->texts(), QStringList { "Receipt '" + typed + "' not found" });
        QCOMPARE(l->table().asInteger(QStringLiteral("ReceiptID")), before);
    } else {
        QVERIFY(!stayed);
        QVERIFY(f->prompter->prompts().isEmpty());
    }
    QVERIFY(dialog->editNumber()->text().isEmpty()); // emptied on every close
}

// ---------------------------------------------------------------- delete

void tst_InvReceiptsForm::deleteAsksAndTakesTheLines_data()
{
    QTest::addColumn<bool>("posted");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("gone");
    QTest::newRow("ok-deletes") << false << int(Answer::Ok)
                                << QStringList { "Delete receipt '1500'?" } << true;
    QTest::newRow("cancel-keeps") << false << int(Answer::Cancel)
                                  << QStringList { "Delete receipt '1500'?" } << false;
    // The posted state is looked at after the question is answered with OK, so a posted receipt
    // gives two boxes: the question, then the refusal.
    QTest::newRow("posted-refused")
        << true << int(Answer::Ok)
        << QStringList { "Delete receipt '1500'?",
               "Unable to delete receipt '1500'...\rIt has already been posted" }
        << false;
}

void tst_InvReceiptsForm::deleteAsksAndTakesTheLines()
{
    QFETCH(bool, posted);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, gone);
    f->addReceipt({ .id = 5,
        .no = QStringLiteral("1500"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .posted = posted });
    // Two lines on the receipt to be deleted and one on its neighbour: the delete has to take both
    // of the first and leave the second alone.
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    f->addReceiptLine(5, 2, 3, 1, 1);
    f->addReceipt({ .id = 6,
        .no = QStringLiteral("1501"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 1) });
    f->addReceiptLine(6, 1, 1, 4, 1);
    TfrmInvReceipts* l = list();
    // The delete command works on the current row, so the cursor is put on receipt 1500 first.
    QVERIFY(l->locateKey(QStringLiteral("ReceiptID"), 5));
    f->prompter->queue(Answer(answer));
    QTest::mouseClick(l->btnDelete(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), texts);
    QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::OkCancel);
    // The lines have to go exactly when the receipt goes; after Cancel or a refusal they are still
    // there.
    QCOMPARE(f->receiptLines(5).isEmpty(), gone);
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), gone ? 1 : 2);
    QCOMPARE(f->receiptLines(6).size(), 1); // another receipt's lines stay
    QCOMPARE(l->grid()->model()->rowCount(), gone ? 1 : 2);
}

void tst_InvReceiptsForm::deleteWaitsForAReceiptBeingEdited()
{
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    TfrmInvReceipts* l = list();
    // Another cursor (another screen, or another workstation) has the receipt in edit.
    db::Table other(*f->tdb, QStringLiteral("IReceipt"));
    other.open();
    QVERIFY(other.locate(QStringLiteral("ReceiptID"), 5));
    // Putting the row in edit through a second cursor locks it, which is what the delete runs
    // into.
    other.edit();
    QVERIFY(l->locateKey(QStringLiteral("ReceiptID"), 5));
    f->prompter->queue(Answer::Ok);
    l->btnDeleteClick();
    // The first prompt is the delete question, answered with OK; the second is the message about
    // the lock. Its wording is left open apart from the word lock.
    QCOMPARE(f->prompter->prompts().size(), 2);
    QVERIFY2(f->prompter->lastText().contains(QLatin1String("lock"), Qt::CaseInsensitive),
        qPrintable(f->prompter->lastText()));
    // Receipt and line are both still there, so a delete that fails on the lock does not leave a
    // receipt without its lines.
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 1);
    QCOMPARE(f->receiptLines(5).size(), 1);
    // Giving up the edit frees the row. The command then asks afresh, which is why a second OK is
    // queued.
    other.cancel();
    f->prompter->queue(Answer::Ok);
    l->btnDeleteClick();
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 0);
    QCOMPARE(f->rowCount(QStringLiteral("IRecDet")), 0);
    // Delete on an empty list does nothing.
    f->prompter->clear();
    l->btnDeleteClick();
    QVERIFY(f->prompter->prompts().isEmpty());
}

// ---------------------------------------------------------------- printing

void tst_InvReceiptsForm::printedListFollowsTheFilter()
{
    f->addReceipt({ .id = 1,
        .no = QStringLiteral("1001"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .po = QStringLiteral("A-77"),
        .posted = true });
    f->addReceipt({ .id = 2,
        .no = QStringLiteral("1002"),
        .vendor = 12,
        .location = 2,
        .date = QDate(2005, 3, 16),
        .posted = false });
    f->addReceipt({ .id = 3,
        .no = QStringLiteral("1003"),
        .vendor = 12,
        .location = 2,
        .date = QDate(2005, 4, 1),
        .year = 2005,
        .period = 4,
        .posted = true });
    TfrmInvReceipts* l = list();
    // The filter is put on the list directly, without the filter dialog. Receipt 1002 is unposted,
    // so it has to be missing from the print as well.
    l->setFilterMark(true);
    l->setFilterExpression(QStringLiteral("(Posted = true)"));
    l->setFiltered(true);
    l->runShowStep();
    l->actPrint()->trigger();
    const auto previews = f->app->findChildren<TfrmPreview*>();
    QCOMPARE(previews.size(), 1);
    TfrmPreview* preview = previews.first();
    auto* report = qobject_cast<TrptInvReceipts*>(preview->report());
    QVERIFY(report);
    // A reference into the preview, so the checks on the pages come before the preview is closed.
    const print::Pages& pages = preview->pages();
    QVERIFY(pages.first().contains(QStringLiteral("Inventory Receipts")));
    for (const char* heading :
        { "Period", "Date", "Receipt no.", "PO", "Vendor", "Location", "Posted" })
        QVERIFY2(pages.first().contains(QLatin1String(heading)), heading);
    // The print keeps the list's order: period 4/2005 comes before 3/2005.
    QCOMPARE(pageTexts(pages, QStringLiteral("fldReceiptNo")), (QStringList { "1003", "1001" }));
    QCOMPARE(pageTexts(pages, QStringLiteral("fldPeriod")), (QStringList { "4/2005", "3/2005" }));
    QCOMPARE(pageTexts(pages, QStringLiteral("fldReceiptDate")),
        (QStringList { "01 Apr 05", "15 Mar 05" }));
    // Receipt 1003 has no purchase order number and adds no text at all, so two printed rows give
    // a single entry here.
    QCOMPARE(pageTexts(pages, QStringLiteral("fldPurchaseOrderNo")), QStringList { "A-77" });
    QCOMPARE(
        pageTexts(pages, QStringLiteral("fldNameVendorID")), (QStringList { "Dairy", "Farm" }));
    QCOMPARE(pageTexts(pages, QStringLiteral("fldNameWarehouseID")),
        (QStringList { "Pantry", "Kitchen" }));
    QCOMPARE(pageTexts(pages, QStringLiteral("fldPosted")), (QStringList { "Yes", "Yes" }));
    QVERIFY(pages.first().contains(QStringLiteral("Page 1")));
    preview->close();
    // Without a default printer the command is refused.
    print::PrinterService::setOverride(QString());
    l->mnuPrintClick();
    QCOMPARE(f->prompter->texts(),
        QStringList { "You do not have a default printer defined.\r\rTo preview or print reports a "
                      "printer must be defined, though not necessarily attached." });
}

// ---------------------------------------------------------------- posting

void tst_InvReceiptsForm::addScenario() { f->addReceiptScenario(); }

// Each row lists the receipts marked as posted behind the run's back; the two numbers in the
// message add up to the three receipts of the scenario.
void tst_InvReceiptsForm::runFindingReceiptsPostedElsewhereSaysSo_data()
{
    QTest::addColumn<QList<int>>("postedElsewhere");
    QTest::addColumn<QString>("told");
    QTest::newRow("every-one") << QList<int> { 1, 2, 3 }
                               << "This run posted 0 document(s); 3 had been posted by another "
                                  "workstation meanwhile.";
    QTest::newRow("one-of-three") << QList<int> { 2 }
                                  << "This run posted 2 document(s); 1 had been posted by "
                                     "another workstation meanwhile.";
}

void tst_InvReceiptsForm::runFindingReceiptsPostedElsewhereSaysSo()
{
    QFETCH(QList<int>, postedElsewhere);
    QFETCH(QString, told);
    addScenario();
    TfrmInvReceipts* l = list();
    // Another workstation holds the receipts while it posts; this one waits in the lock box.
    db::Table holder(*f->tdb, QStringLiteral("IReceipt"));
    holder.open();
    holder.lockTable();
    f->prompter->queue(Answer::Retry);
    // Neither Accepted nor Rejected, so a dialog that did not open cannot pass for a finished one.
    // The same holds in the two tests that follow.
    int result = -1;
    // The posting dialog is already open when this runs, so the receipts change between its
    // opening and the start of the run. The table has to be unlocked before OK is pressed, or the
    // run would meet the holder's lock.
    f->modal->queue([&](QDialog& d) {
        // It posts before this run gets its turn, and lets go.
        for (int id : postedElsewhere)
            f->exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                        .arg(f->n("IReceipt"), f->n("Posted"),
                            f->tdb->dialect().booleanLiteral(true), f->n("ReceiptID"))
                        .arg(id));
        holder.unlockTable();
        QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton);
        // The click returns after the dialog has handled it, so the result can be read at once.
        result = d.result();
    });
    l->btnPostClick();
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(f->prompter->texts().value(f->prompter->texts().size() - 1), told);
    QCOMPARE(f->prompter->prompts().last().icon, ui::Prompter::Icon::Information);
    // The update set just the Posted mark and wrote no history, so the rows of those receipts are
    // missing: 4 - 2 - 1 - 1 = 0 when all three were taken, 4 - 1 = 3 when receipt 2 was.
    QCOMPARE(f->historyRows(), 4 - (postedElsewhere.contains(1) ? 2 : 0)
            - (postedElsewhere.contains(2) ? 1 : 0) - (postedElsewhere.contains(3) ? 1 : 0));
}

void tst_InvReceiptsForm::heldLockOffersRetryAndCancel_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("receipts") << "IReceipt" << LockReceipts;
    QTest::newRow("balances") << "IBalance" << LockBalances;
}

// The holder keeps its lock through both answers: Retry has to bring the same box again, and
// Cancel has to end the run with the dialog rejected and nothing written.
void tst_InvReceiptsForm::heldLockOffersRetryAndCancel()
{
    QFETCH(QString, table);
    QFETCH(QString, message);
    addScenario();
    TfrmInvReceipts* l = list();
    db::Table holder(*f->tdb, table);
    holder.open();
    holder.lockTable();
    f->prompter->queue(Answer::Retry);
    f->prompter->queue(Answer::Cancel);
    int result = -1;
    f->modal->queue([&](QDialog& d) {
        QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton);
        result = d.result();
    });
    l->btnPostClick();
    QCOMPARE(result, int(QDialog::Rejected));
    // The two lock boxes are followed by at least one more message after Cancel; its text is not
    // checked here.
    QVERIFY(f->prompter->prompts().size() >= 3);
    QCOMPARE(f->prompter->prompts().at(0).text, message);
    QCOMPARE(f->prompter->prompts().at(0).buttons, ui::Prompter::Buttons::RetryCancel);
    QCOMPARE(f->prompter->prompts().at(0).icon, ui::Prompter::Icon::Error);
    QCOMPARE(f->prompter->prompts().at(0).defaultAnswer, Answer::Retry);
    QCOMPARE(f->prompter->prompts().at(1).text, message);
    QCOMPARE(f->historyRows(), 0);
    // The holder has to let go first, because its own table is among those tested for being free.
    holder.unlockTable();
    // The locks taken before the refused one were released.
    QVERIFY(f->tablesFree({ "IReceipt", "IBalance", "Item" }));
    // Drops the earlier prompts, so the check after the second run speaks for that run alone. The
    // dialog counting three receipts again shows that the cancelled run posted none.
    f->prompter->clear();
    QCOMPARE(postThroughTheList(), QStringLiteral("3 receipt(s) to be posted"));
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(f->historyRows(), 4);
}

void tst_InvReceiptsForm::aFailingRunEndsInAPlainBoxWithOK()
{
    addScenario();
    TfrmInvReceipts* l = list();
    int result = -1;
    f->modal->queue([&](QDialog& d) {
        // The history table goes away under the run.
        f->exec(QStringLiteral("DROP TABLE %1").arg(f->n("IHist")));
        QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton);
        result = d.result();
    });
    l->btnPostClick();
    // A run that fails still closes the dialog as accepted; the single message box without an icon
    // is what tells the user.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(f->prompter->prompts().size(), 1);
    QCOMPARE(f->prompter->prompts().first().icon, ui::Prompter::Icon::None);
    // The failed receipt was rolled back whole, and nothing stays locked.
    QCOMPARE(
        f->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                     .arg(f->n("IReceipt"), f->n("Posted"), f->tdb->dialect().booleanLiteral(true)))
            .toInt(),
        0);
    QVERIFY(f->tablesFree({ "IReceipt", "IBalance", "Item" }));
}

void tst_InvReceiptsForm::closingTheListOffersThePosting_data()
{
    QTest::addColumn<bool>("unposted");
    QTest::newRow("with-unposted-receipts") << true;
    QTest::newRow("all-posted") << false;
}

void tst_InvReceiptsForm::closingTheListOffersThePosting()
{
    QFETCH(bool, unposted);
    // The single receipt is posted or not according to the row, which alone decides whether
    // closing has anything to offer.
    f->addReceipt({ .id = 1,
        .no = QStringLiteral("1001"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .posted = !unposted });
    f->addReceiptLine(1, 1, 1, 2, 1);
    TfrmInvReceipts* l = list();
    QVERIFY(l->isVisible());
    l->actExit()->trigger();
    QVERIFY(!l->isVisible());
    // No handler is queued here; the titles noted by the modal helper tell whether the posting
    // dialog came up.
    QCOMPARE(
        f->modal->titles(), unposted ? QStringList { "Post Inventory Receipts" } : QStringList());
    // Closing hides the list and does not destroy it: the application still finds the same object
    // under its name.
    QCOMPARE(f->app->findForm<TfrmInvReceipts>(QStringLiteral("frmInvReceipts")), l); // kept
}

void tst_InvReceiptsForm::mainWindowActions()
{
    addScenario();
    // "Post Receipts": the list's post command, the list made but not shown.
    QString label;
    // The label is read and OK is left alone, so the three receipts stay unposted.
    f->modal->queue([&](QDialog& d) { label = static_cast<PostForm&>(d).lblCount()->text(); });
    pantrio::Screens::PostReceipts(*f->app);
    QCOMPARE(label, QStringLiteral("3 receipt(s) to be posted"));
    auto* l = f->app->findForm<TfrmInvReceipts>(QStringLiteral("frmInvReceipts"));
    QVERIFY(l);
    QVERIFY(!l->isVisible());
    // "Receive Inventory": shown, unfiltered even when it was filtered.
    pantrio::Screens::ReceiveInventory(*f->app);
    QVERIFY(l->isVisible());
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        // One receipt of the scenario belongs to location 2, hence the single row below.
        dialog.setKey(2);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    l->btnFilterClick();
    QCOMPARE(l->windowTitle(), QStringLiteral("Inventory Receipts (Filtered)"));
    QCOMPARE(l->grid()->model()->rowCount(), 1);
    // Written past the open list, which cannot show it until its data is read again: 3 + 1 = 4
    // rows.
    f->addReceipt({ .id = 9, .no = QStringLiteral("1009"), .vendor = 10, .location = 1 });
    pantrio::Screens::ReceiveInventory(*f->app);
    QCOMPARE(l->windowTitle(), QStringLiteral("Inventory Receipts"));
    QVERIFY(!l->table().filtered());
    QCOMPARE(l->grid()->model()->rowCount(), 4); // read again: the new one shows
    // The filter dialog has to be reset along with the list; otherwise its next opening would show
    // location 2 over an unfiltered list.
    auto* filter = f->app->findForm<FilterForm>(QStringLiteral("frmInvReceiptsFilter"));
    QVERIFY(filter);
    QCOMPARE(filter->key(), 0);
    QVERIFY(filter->rbAll()->isChecked());
}

void tst_InvReceiptsForm::inquiryScreensOpenAReceipt()
{
    f->addReceipt({ .id = 5,
        .no = QStringLiteral("1500"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .posted = true });
    // The form is asked for by name and used through the DocumentOpener interface alone, so the
    // test needs nothing of the list's own class.
    auto* opener
        = dynamic_cast<pantrio::DocumentOpener*>(f->app->form(QStringLiteral("frmInvReceipts")));
    QVERIFY(opener);
    opener->openDocument(5);
    auto forms = f->app->findChildren<TfrmInvReceipt*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(forms.size(), 1);
    QVERIFY(forms.first()->isVisible());
    // The receipt was added as posted, and its form has to say so.
    QVERIFY(forms.first()->lblPosted()->isVisible());
    forms.first()->close();
    bool refused = false;
    try {
        // There is no receipt 77; the call has to throw an error meant for the user instead of
        // opening an empty form.
        opener->openDocument(77);
    } catch (const ui::UserError&) {
        refused = true;
    }
    QVERIFY(refused);
    // A closed form may be deleted later from the event loop, so this keeps processing events
    // until none is left or the time runs out. It also shows that the refused call left no form
    // behind.
    QTRY_COMPARE(
        f->app->findChildren<TfrmInvReceipt*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
}

// Supplies main with an application object for the widgets. The class is declared in this source
// file, so the moc output has to be included after it.
QTEST_MAIN(tst_InvReceiptsForm)
#include "tst_InvReceiptsForm.moc"
