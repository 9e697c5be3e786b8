// The receipt entry screen driven as a user drives it: numbering and defaults, the checks with
// their texts and focus, the item and vendor choices, the lines' keys, Cancel's restore, the
// close box, a posted receipt, and a receipt held by another workstation.

#include "pantrio/data/ShelfLives.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/PostForm.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "pantrio/transactions/core/LotBook.h"
#include "platform/db/EngineError.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"
#include "tests/support/PeerProcess.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <iostream>
#include <string>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

namespace {

// Compared as a whole, line breaks (\r) included, by the two tests of posted receipts: five boxes
// in postedReceiptRefusesEveryChange, one in receiptPostedMeanwhileIsLeftWithoutAWord. A change of
// wording in the form has to be made here as well.
const QString PostedChange = QStringLiteral(
    "Posted receipts cannot be changed...\r\rTo undo a receipt after posting, you must "
    "\"reverse\" it (enter it again with the opposite amount).");

/** The peer workstation: opens the receipt for change and keeps it so until told "quit". */
int receiptPeer(const QStringList& args)
{
    // The first argument is the receipt's ID and the rest go to TestDatabase::attach, so this
    // process opens the same database as the test that started it.
    std::unique_ptr<TestDatabase> tdb = TestDatabase::attach(args.mid(1));
    db::Table receipt(tdb->db(), QStringLiteral("IReceipt"));
    receipt.open();
    std::string line;
    // An argument that is no number becomes 0 in toInt(), so it ends here as "missing" too unless
    // a receipt 0 exists. "ready" is then not printed and the exit code is 1.
    if (!receipt.locate(QStringLiteral("ReceiptID"), args.value(0).toInt())) {
        std::cout << "missing" << std::endl;
        return 1;
    }
    // Going into edit is what keeps the other side out. "ready" is printed after it, so whoever
    // has read that word knows the edit has begun. std::endl matters here: it flushes, and output
    // to a pipe would otherwise sit in the buffer.
    receipt.edit();
    std::cout << "ready" << std::endl;
    // Any line but "quit" is answered with "editing" and the receipt stays held. The loop also
    // ends when the input is closed, so the peer does not go on waiting if the test goes away
    // without saying "quit".
    while (std::getline(std::cin, line)) {
        if (QString::fromStdString(line).trimmed() == QLatin1String("quit")) {
            // The answer goes out before cancel() below lets the receipt go. For a moment after
            // "bye" the receipt can still be held, which is why receiptEditedElsewhereIsLocked
            // repeats its first change until it is taken.
            std::cout << "bye" << std::endl;
            break;
        }
        std::cout << "editing" << std::endl;
    }
    // Gives the receipt up without storing anything, whether the loop ended by "quit" or by the
    // end of the input.
    receipt.cancel();
    return 0;
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every row of its _data
// function, so no row sees what another stored. The slots ending in _data only supply the rows
// that the function of the same name fetches. The private helpers are not slots, so they are not
// run as tests.
class tst_InvReceiptForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newReceiptIsNumberedAndStartsEmpty();
    void aReceiptIsEnteredAndStored();
    void headerChecksRefuseWithTheirFocus_data();
    void headerChecksRefuseWithTheirFocus();
    void lineChecksRefuseWithTheirColumn_data();
    void lineChecksRefuseWithTheirColumn();
    void itemsChosenByNumberOrDescription();
    void vendorNumberBox_data();
    void vendorNumberBox();
    void dateBoxReadsTypedDates_data();
    void dateBoxReadsTypedDates();
    void yearAndPeriodBoxes_data();
    void yearAndPeriodBoxes();
    void cancelRestoresExactlyTheLines();
    void cancellingANewReceiptLeavesNoLines();
    void closeBox_data();
    void closeBox();
    void linesContinueAfterTheHighestNumber();
    void gridKeys();
    void bestBeforeTypedOrFilledIn_data();
    void bestBeforeTypedOrFilledIn();
    void bestBeforeKeptWithTheLines();
    void itemSearchGivesTheLineItsItem();
    void pageDownAndShiftTabLeaveTheHeader();
    void vendorAndLocationButtonsOpenTheirLists();
    void noReceiptStartsWhileItemCtlIsInUse();
    void postedReceiptRefusesEveryChange();
    void receiptPostedMeanwhileIsLeftWithoutAWord();
    void receiptEditedElsewhereIsLocked();

private:
    TfrmInvReceipts* list();
    TfrmInvReceipt* onlyForm() const;
    TfrmInvReceipt* newReceipt();
    TfrmInvReceipt* openReceipt(int id);
    /** Fills the new receipt's vendor and location (as the user picks them). */
    void fillHeader(TfrmInvReceipt* form, int vendorID = 10, int locationID = 1);
    static void chooseIn(ui::LookupCombo* combo, const QString& text);
    /** A new line with what the cells take (a null value leaves the cell empty). */
    static void addLine(TfrmInvReceipt* form, const QVariant& qty, int item, const QVariant& cost);
    static void settle();

    // Made by init() and dropped by cleanup(). The helpers and tests reach the application, the
    // database, the recorded messages and the modal dialogs through it, so none of them can run
    // outside that span.
    std::unique_ptr<TransactionsFixture> f;
};

// Sets up the masters the tests count on by number. Vendor 11 and item 2 are the suspended ones,
// kept for the refusals, and the others can be chosen. Changing an ID, number or name here means
// changing the texts expected further down.
void tst_InvReceiptForm::init()
{
    TRANSACTIONS_FIXTURE(f);
    // Period 3 of 2005 is what a new receipt starts with. The header checks set their limits
    // around it: a range ending at 2005/2 or 2005/1, or a fiscal year of 2006, puts this default
    // outside.
    f->setCompany({ { "DefaultPeriodYYYY", 2005 }, { "DefaultPeriodPP", 3 } });
    // Comes before the vendors, whose records name currency 1.
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Kitchen") });
    f->addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
    f->addVendor(
        { .id = 10, .no = QStringLiteral("V10"), .name = QStringLiteral("Farm"), .currency = 1 });
    f->addVendor({ .id = 11,
        .no = QStringLiteral("V11"),
        .name = QStringLiteral("Mill"),
        .currency = 1,
        .suspended = true });
    // The number is in lower case on purpose. Vendor numbers are matched by letter case, so "v12"
    // has to be typed and put back exactly like this, while "v10" does not find vendor V10.
    f->addVendor(
        { .id = 12, .no = QStringLiteral("v12"), .name = QStringLiteral("Dairy"), .currency = 1 });
    f->addItem({ .id = 1,
        .no = QStringLiteral("A-1"),
        .description = QStringLiteral("Apples"),
        .type = 1 });
    // Suspended, so that it is refused when typed, when picked by description and when taken from
    // the item search.
    f->addItem({ .id = 2,
        .no = QStringLiteral("B-2"),
        .description = QStringLiteral("Beans"),
        .type = 1,
        .suspended = true });
    f->addItem({ .id = 3,
        .no = QStringLiteral("C-3"),
        .description = QStringLiteral("Carrots"),
        .type = 1 });
}

// Qt Test calls this after a failed check as well, so the next row starts from a new fixture even
// if this one stopped halfway.
void tst_InvReceiptForm::cleanup() { f.reset(); }

TfrmInvReceipts* tst_InvReceiptForm::list()
{
    return f->app->form<TfrmInvReceipts>(QStringLiteral("frmInvReceipts"));
}

// The tests read a null result as "the receipt screen has closed", and closing may take a turn of
// the event loop. That is why most of them ask for it through QTRY_VERIFY.
TfrmInvReceipt* tst_InvReceiptForm::onlyForm() const { return f->onlyOpen<TfrmInvReceipt>(); }

// Goes through the list's New button, so the numbering and the defaults are the form's own work.
// Gives null when no form came up or when its window could not be made active, so callers check
// the result before using it.
TfrmInvReceipt* tst_InvReceiptForm::newReceipt()
{
    list()->btnNewClick();
    TfrmInvReceipt* form = onlyForm();
    // QApplication::focusWidget() is null while no window of the application is active. Without
    // this step the checks on the focus would say nothing about the form.
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

// The counterpart of newReceipt() for a receipt already stored, opened through the list. Here too
// null means that there is no form or that it is not active.
TfrmInvReceipt* tst_InvReceiptForm::openReceipt(int id)
{
    list()->openDocument(id);
    TfrmInvReceipt* form = onlyForm();
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

void tst_InvReceiptForm::settle() { TransactionsFixture::settle(); }

// Picks the row with this text as a user would. A missing text fails the test, but QVERIFY2
// returns from this helper alone and the calling test goes on.
void tst_InvReceiptForm::chooseIn(ui::LookupCombo* combo, const QString& text)
{
    ui::focusControl(combo);
    const int row = combo->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    // Changing the index from code does not make a QComboBox send activated(), which stands for a
    // choice made by the user. The signal is therefore sent by hand below.
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

// The vendor is typed by number and the location picked from its list. A 0 leaves that box
// untouched, which is how the "no-vendor" and "no-location" rows get their empty field.
void tst_InvReceiptForm::fillHeader(TfrmInvReceipt* form, int vendorID, int locationID)
{
    if (vendorID) {
        // The number is read from the Vendor table by ID, so it is typed in the letter case in
        // which it is stored: "v12" for vendor 12.
        MastersFixture::retype(form->editVendorNo(),
            f->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :V")
                         .arg(f->n("VendorNo"), f->n("Vendor"), f->n("VendorID")),
                 { vendorID })
                .toString());
        // Lets the typed number take effect before the focus moves to the location.
        settle();
    }
    // Knows the two locations of init() and no others: 1 is "Kitchen", and any other value but 0
    // picks "Pantry".
    if (locationID)
        chooseIn(form->cboLocation(),
            locationID == 1 ? QStringLiteral("Kitchen") : QStringLiteral("Pantry"));
}

// Leaves the line being inserted, not stored. It gets stored by the next new line, by OK, or by a
// post() in the test, so a test that looks at the database straight afterwards has to post first.
void tst_InvReceiptForm::addLine(
    TfrmInvReceipt* form, const QVariant& qty, int item, const QVariant& cost)
{
    form->mnuNewLineClick();
    db::Table& line = form->lines();
    // If the form refused the new line, stop here; otherwise the values below would be written
    // into whatever line is current.
    QCOMPARE(line.state(), db::Dataset::State::Insert);
    // The fields are set directly, past the grid and its editors. What the form says about a
    // missing or wrong value then comes from the check on storing the line and not from the cell.
    if (!qty.isNull())
        line.field(QStringLiteral("QtyReceived")).setValue(qty);
    // Goes through chooseItem() and not through the ItemID field, so the form's own handling of a
    // chosen item takes part. With 0 the line stays without an item.
    if (item)
        form->chooseItem(item, ItemChoice::ByNumber);
    if (!cost.isNull())
        line.field(QStringLiteral("UnitCost")).setValue(cost);
}

// ---------------------------------------------------------------- numbering, entry

void tst_InvReceiptForm::newReceiptIsNumberedAndStartsEmpty()
{
    // The ID is used as it stands: 40 gives ReceiptID 40. The number is not: 1000 gives 1001 here,
    // while 2000 gives 2000 in noReceiptStartsWhileItemCtlIsInUse, so do not read it as "stored
    // value plus one".
    f->setItemCtl({ { "NextInvReceiptID", 40 }, { "NextInvReceiptNo", 1000 } });
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    QCOMPARE(form->objectName(), QStringLiteral("frmInvReceipt"));
    QCOMPARE(form->windowTitle(), QStringLiteral("New Inventory Receipt"));
    QCOMPARE(form->editReceiptNo()->text(), QStringLiteral("1001"));
    QCOMPARE(form->header().asInteger(QStringLiteral("ReceiptID")), 40);
    QCOMPARE(form->header().asDate(QStringLiteral("ReceiptDate")), QDate::currentDate());
    // Period and year come from the company's defaults set in init(), not from today's date as the
    // receipt date does.
    QCOMPARE(form->editPeriod()->text(), QStringLiteral("3"));
    QCOMPARE(form->editYear()->text(), QStringLiteral("2005"));
    QVERIFY(form->editVendorNo()->text().isEmpty());
    // Nothing is chosen beforehand: the key is null, not 0 and not the first entry of the list.
    QVERIFY(form->cboVendor()->key().isNull());
    QVERIFY(form->cboLocation()->key().isNull());
    QVERIFY(!form->lblPosted()->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->editReceiptNo());
    QCOMPARE(form->grdLines()->datasetModel()->rowCount(), 0);
    // Labels name their boxes.
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->text().endsWith(QLatin1Char(':')))
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    // Cancelled, the numbers stay used.
    QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    // The form need not be gone yet when the click returns. QTRY_VERIFY runs the event loop and
    // asks again until it is, or until its time is up.
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 0);
    TfrmInvReceipt* second = newReceipt();
    QVERIFY(second);
    // Both numbers were taken when the first form opened, and Cancel did not give them back. 1001
    // and 40 are lost and the next receipt gets 1002 and 41.
    QCOMPARE(second->editReceiptNo()->text(), QStringLiteral("1002"));
    QCOMPARE(second->header().asInteger(QStringLiteral("ReceiptID")), 41);
}

// The whole way of a receipt that meets no refusal: header, two lines, OK, then a look at what the
// tables hold and where the list stands.
void tst_InvReceiptForm::aReceiptIsEnteredAndStored()
{
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    MastersFixture::retype(form->editPO(), QStringLiteral("A-77"));
    // Vendor 12 and location 2 differ from the helper's defaults, so the IDs checked below can
    // only have come from these choices.
    fillHeader(form, 12, 2);
    QCOMPARE(form->cboVendor()->displayText(), QStringLiteral("Dairy"));
    // The title already names the number instead of "New Inventory Receipt", although OK has not
    // been clicked yet.
    QCOMPARE(form->windowTitle(), QStringLiteral("Receipt 1001"));
    addLine(form, 10.0, 1, 2.5);
    addLine(form, 0.0, 3, 0.0); // zero quantity and zero cost are taken
    // The first line was stored when the second was begun, so silence here means that the line
    // checks passed for it.
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(form->grdLines()->datasetModel()->index(0, form->itemNoColumn()).data().toString(),
        QStringLiteral("A-1"));
    QCOMPARE(
        form->grdLines()->datasetModel()->index(0, form->descriptionColumn()).data().toString(),
        QStringLiteral("Apples"));
    // The cell shows the cost with two decimals, 2.5 as "2.50", while the stored value is compared
    // as the number 2.5 below.
    QCOMPARE(form->grdLines()->datasetModel()->index(0, form->unitCostColumn()).data().toString(),
        QStringLiteral("2.50"));
    // The second line is still being inserted at this point. OK has to store it before the receipt
    // itself, and the check on the lines below proves that it did.
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QTRY_VERIFY(!onlyForm());
    // A table opened afresh on the test's database, so the values are those stored and not what
    // the form had in hand.
    db::Table r(*f->tdb, QStringLiteral("IReceipt"));
    r.open();
    QCOMPARE(r.recordCount(), 1);
    QCOMPARE(r.asString(QStringLiteral("ReceiptNo")), QStringLiteral("1001"));
    QCOMPARE(r.asString(QStringLiteral("PurchaseOrderNo")), QStringLiteral("A-77"));
    QCOMPARE(r.asInteger(QStringLiteral("VendorID")), 12);
    QCOMPARE(r.asInteger(QStringLiteral("WarehouseID")), 2);
    QCOMPARE(r.asInteger(QStringLiteral("GLPeriod")), 3);
    QVERIFY(!r.asBoolean(QStringLiteral("Posted")));
    const int id = r.asInteger(QStringLiteral("ReceiptID"));
    // Each row is line number, item, quantity and cost. The lines were numbered 1 and 2 by the
    // form, and the zeros of the second one were kept as values, not dropped as empty.
    QCOMPARE(f->receiptLines(id), (QList<LineRow> { { 1, 1, 10.0, 2.5 }, { 2, 3, 0.0, 0.0 } }));
    // The list stands on the new receipt.
    QCOMPARE(list()->table().asInteger(QStringLiteral("ReceiptID")), id);
}

// The fault column repeats the row's name, and the test decides by it what to spoil. The focus
// column holds object names, so renaming a control of the form breaks these rows. An empty message
// stands for the warning that the user may answer.
void tst_InvReceiptForm::headerChecksRefuseWithTheirFocus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no-vendor") << "no-vendor"
                               << "Field 'Vendor' must have a value"
                               << "editVendorNo";
    QTest::newRow("period-outside-allowed")
        << "period-outside-allowed"
        << "GL Period is not within allowed range \ras defined by \"Your Company\""
        << "editPeriod";
    QTest::newRow("year-before-fiscal-year")
        << "year-before-fiscal-year"
        << "GL Period is prior to current fiscal year \ras defined by \"Your Company\""
        << "editPeriod";
    QTest::newRow("expected-range-cancelled")
        << "expected-range-cancelled" << QString() << "editPeriod";
    QTest::newRow("vendor-gone") << "vendor-gone"
                                 << "Vendor no longer exists"
                                 << "editVendorNo";
    // A location left empty gets the same text as one that has been deleted, unlike an empty
    // vendor, which is reported as a field that must have a value.
    QTest::newRow("no-location") << "no-location"
                                 << "Warehouse no longer exists"
                                 << "cboLocation";
    QTest::newRow("no-lines") << "no-lines"
                              << "Quantities have not been entered"
                              << "grdLines";
    // The message speaks of the receipt number, but what collides is the key: the stored receipt
    // has ID 70 and number 9999, the new one ID 70 and number 2001.
    QTest::newRow("receipt-key-taken") << "receipt-key-taken"
                                       << "Receipt no. already exists"
                                       << "editReceiptNo";
    QTest::newRow("no-date") << "no-date"
                             << "Field 'Date' must have a value"
                             << "editDate";
}

// Fills in a receipt that would pass, spoils one thing and clicks OK. Most faults are made after
// the form is filled, since these checks are made on OK and the form has to notice what changed in
// the meantime.
void tst_InvReceiptForm::headerChecksRefuseWithTheirFocus()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Fixes the new receipt's ID at 70, so the count at the end knows which key to look for.
    f->setItemCtl({ { "NextInvReceiptID", 70 }, { "NextInvReceiptNo", 2001 } });
    if (fault == QLatin1String("receipt-key-taken")) // stored by another workstation meanwhile
        f->addReceipt({ .id = 70, .no = QStringLiteral("9999"), .vendor = 10, .location = 1 });
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form, fault == QLatin1String("no-vendor") ? 0 : 10,
        fault == QLatin1String("no-location") ? 0 : 1);
    if (fault != QLatin1String("no-lines"))
        addLine(form, 1.0, 1, 1.0);
    // The allowed range now ends at 2005/2, one period before the receipt's 2005/3.
    if (fault == QLatin1String("period-outside-allowed"))
        f->setCompany({ { "EPeriodToYYYY", 2005 }, { "EPeriodToPP", 2 } });
    // The receipt's year 2005 now lies before the fiscal year 2006.
    if (fault == QLatin1String("year-before-fiscal-year"))
        f->setCompany({ { "FiscalYear", 2006 } });
    // Outside the expected range the form asks instead of refusing. Its answer has to be queued
    // before OK is clicked, because the question comes up inside that click. Cancel must leave the
    // user in the period box.
    if (fault == QLatin1String("expected-range-cancelled")) {
        f->setCompany({ { "WPeriodToYYYY", 2005 }, { "WPeriodToPP", 1 } });
        f->prompter->queue(Answer::Cancel);
    }
    // The vendor was chosen while it still existed, so the form holds an ID that no longer leads
    // anywhere.
    if (fault == QLatin1String("vendor-gone"))
        f->deleteRow(QStringLiteral("Vendor"), QStringLiteral("VendorID"), 10);
    if (fault == QLatin1String("no-date"))
        MastersFixture::retype(form->dateReceipt()->edit(), QString());
    // Drops the messages that came up while the form was being filled, so the checks below see
    // those of OK alone.
    f->prompter->clear();
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    settle();
    QVERIFY(form->isVisible());
    if (message.isEmpty()) {
        QCOMPARE(f->prompter->prompts().size(), 1); // the warning alone
        QCOMPARE(f->prompter->prompts().first().caption, QStringLiteral("Warning"));
    } else {
        QCOMPARE(f->prompter->texts(), QStringList { message });
    }
    // Looked at before its name is read, since focusWidget() may be null and the next line would
    // then go through a null pointer.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Nothing stored (the receipt with the key taken is the other workstation's).
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 70")
                          .arg(f->n("IReceipt"), f->n("ReceiptID")))
                 .toInt(),
        fault == QLatin1String("receipt-key-taken") ? 1 : 0);
}

// A null quantity or cost and an item of 0 are values that addLine() does not set. The column text
// is the heading of the grid column expected to be current after the refusal.
void tst_InvReceiptForm::lineChecksRefuseWithTheirColumn_data()
{
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<int>("item");
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<bool>("itemGone");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");
    // The refusals of a line share this ending, so the rows give only the part that differs.
    const QString undo = QStringLiteral("...\rMake changes or press Esc to undo");
    QTest::newRow("no-quantity") << QVariant() << 1 << QVariant(1.0) << false
                                 << "Field 'Quantity' must have a value" + undo << "Quantity";
    QTest::newRow("no-item") << QVariant(2.0) << 0 << QVariant(1.0) << false
                             << "Field 'Item no.' must have a value" + undo << "Item no.";
    QTest::newRow("item-gone") << QVariant(2.0) << 1 << QVariant(1.0) << true
                               << "Item not found" + undo << "Item no.";
    QTest::newRow("no-unit-cost") << QVariant(2.0) << 1 << QVariant() << false
                                  << "Field 'Unit Cost' must have a value" + undo << "Unit Cost";
    // One cent below zero is refused, while a cost of exactly 0 is taken in
    // aReceiptIsEnteredAndStored: the limit is zero itself.
    QTest::newRow("negative-unit-cost")
        << QVariant(2.0) << 1 << QVariant(-0.01) << false
        << "Field 'Unit Cost' must not be less than zero" + undo << "Unit Cost";
}

void tst_InvReceiptForm::lineChecksRefuseWithTheirColumn()
{
    QFETCH(QVariant, qty);
    QFETCH(int, item);
    QFETCH(QVariant, cost);
    QFETCH(bool, itemGone);
    QFETCH(QString, message);
    QFETCH(QString, column);
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form);
    // The line is left unstored, so it is OK that has to store it and meets the check of the line.
    addLine(form, qty, item, cost);
    // Deleted after the item was chosen, so choosing succeeded and it is the check on storing that
    // finds it gone.
    if (itemGone)
        f->deleteRow(QStringLiteral("Item"), QStringLiteral("ItemID"), 1);
    f->prompter->clear();
    form->btnOKClick();
    settle();
    QVERIFY(form->isVisible());
    QCOMPARE(f->prompter->texts(), QStringList { message });
    // The focus is on the grid itself and the wrong cell is merely current. The heading is read
    // through the grid's own model, so the comparison holds even if the columns change their
    // order.
    QCOMPARE(QApplication::focusWidget(), form->grdLines());
    const int current = form->grdLines()->currentIndex().column();
    QCOMPARE(form->grdLines()->model()->headerData(current, Qt::Horizontal).toString(), column);
    // The refused line stopped the whole OK: neither the line nor the receipt reached the tables.
    QCOMPARE(f->rowCount(QStringLiteral("IRecDet")), 0);
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 0);
    // The item search did not open for the column.
    QVERIFY(!f->modal->titles().contains(QStringLiteral("Item")));
}

// Takes one line through both ways of choosing an item. The line starts with item 3, so a refused
// choice shows by the 3 still being there.
void tst_InvReceiptForm::itemsChosenByNumberOrDescription()
{
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form);
    ui::DataGrid* grid = form->grdLines();
    form->mnuNewLineClick();
    form->lines().field(QStringLiteral("QtyReceived")).setAsFloat(1);
    form->chooseItem(3, ItemChoice::ByNumber);
    const QModelIndex itemCell = grid->datasetModel()->index(0, form->itemNoColumn());
    // Typed numbers: unknown, suspended, and one that is found.
    f->modal->queue([](QDialog&) {}); // the item search opened by entering the column
    // Making "Item no." current opens the item search. The handler queued above chooses nothing,
    // so the line keeps its item, and settle() gives the search its turn to open and close.
    grid->setCurrentIndex(itemCell);
    settle();
    f->prompter->clear();
    TransactionsFixture::typeCell(grid, QStringLiteral("ZZ"));
    settle();
    // The refused number stays in its cell to be corrected.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The focus must be in an editor inside the grid. A line edit of the header would pass the
    // cast as well, hence the second half of the check.
    QVERIFY(editor && grid->isAncestorOf(editor));
    // The refused text is selected, so the number typed next replaces it: the cell then holds
    // "B-2" and not "ZZB-2".
    QCOMPARE(editor->selectedText(), QStringLiteral("ZZ"));
    QTest::keyClicks(editor, QStringLiteral("B-2"));
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    // One Escape takes back the cell alone. The line goes on being inserted, with its quantity and
    // its item 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the cell is undone
    settle();
    QCOMPARE(f->prompter->texts(),
        (QStringList { "Item not found...\rPress Esc or enter a different item no",
            "Item has been suspended" }));
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 3); // kept its item
    f->prompter->clear();
    grid->setCurrentIndex(itemCell);
    TransactionsFixture::typeCell(grid, QStringLiteral("A-1"));
    settle();
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 1);
    QCOMPARE(grid->datasetModel()->index(0, form->descriptionColumn()).data().toString(),
        QStringLiteral("Apples"));
    // Picked by description: a suspended item is named, and "Item no." becomes current.
    grid->setCurrentIndex(grid->datasetModel()->index(0, form->descriptionColumn()));
    // The refusal names number and description here, whereas a typed number gets the short "Item
    // has been suspended". The current column moves from the description to "Item no.", and the
    // line keeps item 1.
    form->chooseItem(2, ItemChoice::ByDescription);
    QCOMPARE(f->prompter->texts(), QStringList { "Item 'B-2: Beans' has been suspended" });
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 1);
    form->chooseItem(3, ItemChoice::ByDescription);
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 3);
}

// ---------------------------------------------------------------- header boxes

void tst_InvReceiptForm::vendorNumberBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("vendor"); // after leaving the box
    QTest::newRow("found") << "V10" << QString() << QVariant(10);
    QTest::newRow("other-letter-case-not-found") << "v10"
                                                 << "Vendor no. 'v10' not found" << QVariant(12);
    QTest::newRow("suspended") << "V11"
                               << "Vendor no. 'V11' has been suspended" << QVariant(12);
    QTest::newRow("emptied-clears") << "" << QString() << QVariant();
}

// Starts from vendor 12, so the three outcomes can be told apart: 10 for a number found, 12 for a
// refusal that left the vendor alone, null for a box that was emptied.
void tst_InvReceiptForm::vendorNumberBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QVariant, vendor);
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form, 12, 1);
    QCOMPARE(form->header().field(QStringLiteral("VendorID")).value(), QVariant(12));
    f->prompter->clear();
    MastersFixture::retype(form->editVendorNo(), typed);
    settle();
    QCOMPARE(f->prompter->texts(), message.isEmpty() ? QStringList() : QStringList { message });
    // Compared as a variant, so an emptied box has to give null and a 0 would not do.
    QCOMPARE(form->header().field(QStringLiteral("VendorID")).value(), vendor);
    if (!message.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), form->editVendorNo()); // the box keeps the focus
        // Escape puts back the receipt's vendor.
        QTest::keyClick(form->editVendorNo(), Qt::Key_Escape);
        // Escape restores the text of the stored vendor, in its own letter case, and is used up by
        // the box: the form stays open.
        QCOMPARE(form->editVendorNo()->text(), QStringLiteral("v12"));
        QVERIFY(form->isVisible());
    } else if (!typed.isEmpty()) {
        QCOMPARE(form->cboVendor()->displayText(), QStringLiteral("Farm"));
    }
    // Enter with a number jumps to the location, past the vendor list.
    ui::focusControl(form->editVendorNo());
    // Selects what the box holds, so that the typed number replaces it.
    form->editVendorNo()->selectAll();
    QTest::keyClicks(form->editVendorNo(), QStringLiteral("V10"));
    QTest::keyClick(form->editVendorNo(), Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), form->cboLocation());
    QCOMPARE(form->header().field(QStringLiteral("VendorID")).value(), QVariant(10));
    // A suspended vendor picked from the list is refused by its number and name.
    f->prompter->clear();
    chooseIn(form->cboVendor(), QStringLiteral("Mill"));
    // Picked from the list, the vendor is named by number and name; typed into the box, by its
    // number alone. Either way the receipt keeps the vendor it had.
    QCOMPARE(f->prompter->texts(), QStringList { "Vendor 'V11: Mill' has been suspended" });
    QCOMPARE(form->header().field(QStringLiteral("VendorID")).value(), QVariant(10));
    // Delete in the vendor list clears the vendor.
    ui::focusControl(form->cboVendor());
    QTest::keyClick(form->cboVendor(), Qt::Key_Delete);
    // The list, the number box and the header field have to move together: clearing the one
    // empties the others.
    QVERIFY(form->header().isNull(QStringLiteral("VendorID")));
    QVERIFY(form->editVendorNo()->text().isEmpty());
}

// A year is taken by its last two digits and put between 1950 and 2049, even when typed with four:
// 1949 gives 49 and so 2049, 2051 gives 51 and so 1951. A text that is no date leaves the receipt
// with today, the date it started with.
void tst_InvReceiptForm::dateBoxReadsTypedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("two-digit-year") << "3/15/05" << QDate(2005, 3, 15) << QString();
    QTest::newRow("1949-moves-up") << "3/15/1949" << QDate(2049, 3, 15) << QString();
    QTest::newRow("2051-moves-down") << "3/15/2051" << QDate(1951, 3, 15) << QString();
    QTest::newRow("not-a-date") << "3/45/05" << QDate::currentDate()
                                << "'3/45/05' is not a valid date";
}

void tst_InvReceiptForm::dateBoxReadsTypedDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, stored);
    QFETCH(QString, message);
    // Fixes order and separator for the typed dates, so the result does not hang on the settings
    // of the machine.
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    // The settings outlive the form and would reach later tests. The guard resets them on the way
    // out, also when a failed check returns early.
    const auto reset = qScopeGuard([] { pantrio::ResetDate2000Settings(); });
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    MastersFixture::retype(form->dateReceipt()->edit(), typed);
    settle();
    QCOMPARE(f->prompter->texts(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(form->header().asDate(QStringLiteral("ReceiptDate")), stored);
    if (message.isEmpty())
        QCOMPARE(form->dateReceipt()->edit()->text(), stored.toString(QStringLiteral("M/d/yy")));
    else
        QCOMPARE(QApplication::focusWidget(), form->dateReceipt()->edit());
    // In the refused row the box still holds the wrong text, and Cancel has to get out of the form
    // all the same.
    form->btnCancelClick();
}

// The refused rows expect 2005 and 3, the defaults of init(), which means that the field kept its
// value. The years show where the century turns: 49 is 2049 and 50 is 1950. An emptied year is
// taken here as null, without a message.
void tst_InvReceiptForm::yearAndPeriodBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("49-is-2049") << "year"
                                << "49" << QVariant(2049) << QString();
    QTest::newRow("50-is-1950") << "year"
                                << "50" << QVariant(1950) << QString();
    QTest::newRow("0-is-2000") << "year"
                               << "0" << QVariant(2000) << QString();
    QTest::newRow("100-refused") << "year"
                                 << "100" << QVariant(2005)
                                 << "Period invalid...\rEnter year as 2 digits";
    QTest::newRow("empty-year") << "year"
                                << "" << QVariant() << QString();
    QTest::newRow("period-12") << "period"
                               << "12" << QVariant(12) << QString();
    QTest::newRow("period-13-refused")
        << "period"
        << "13" << QVariant(3)
        << "13 is not a valid value for field 'Period'. The allowed range is 1 to 12";
    QTest::newRow("period-0-refused")
        << "period"
        << "0" << QVariant(3)
        << "0 is not a valid value for field 'Period'. The allowed range is 1 to 12";
}

// One body serves both boxes; the box column picks the edit and the field that belongs to it.
void tst_InvReceiptForm::yearAndPeriodBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    QLineEdit* edit = box == QLatin1String("year") ? form->editYear() : form->editPeriod();
    MastersFixture::retype(edit, typed);
    settle();
    QCOMPARE(f->prompter->texts(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(form->header()
                 .field(box == QLatin1String("year") ? QStringLiteral("GLYear")
                                                     : QStringLiteral("GLPeriod"))
                 .value(),
        stored);
    // Refused and empty rows are left out, having no new year to show. For a typed "0" the box
    // reads "2000" once it is left and "00" when it is entered again.
    if (box == QLatin1String("year") && message.isEmpty() && !stored.isNull()) {
        // The whole year shows once the box is left, the last two digits while in it.
        ui::focusControl(form->editReceiptNo());
        settle();
        QCOMPARE(edit->text(), stored.toString());
        ui::focusControl(edit);
        settle();
        QCOMPARE(edit->text(), stored.toString().right(2));
    }
}

// ---------------------------------------------------------------- lines: Cancel, close box

void tst_InvReceiptForm::cancelRestoresExactlyTheLines()
{
    // The lines are chosen to be awkward to put back: number 3 is missing, one quantity is
    // negative, one cost has three decimals and another is 0.
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    f->addReceiptLine(5, 2, 3, -4, 0.125);
    f->addReceiptLine(5, 4, 1, 1, 0);
    const QList<LineRow> before = f->receiptLines(5);
    TfrmInvReceipt* form = openReceipt(5);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Receipt 1500"));
    QCOMPARE(form->grdLines()->datasetModel()->rowCount(), 3);
    db::Table& lines = form->lines();
    // Changed, deleted and added, each stored as it goes.
    lines.first();
    lines.edit();
    lines.field(QStringLiteral("QtyReceived")).setAsFloat(99);
    lines.post();
    lines.next();
    form->mnuDeleteLineClick();
    addLine(form, 7.0, 3, 1.0);
    // Stores the added line, so that Cancel finds a changed, a deleted and a new line in the
    // table.
    lines.post();
    MastersFixture::retype(form->editPO(), QStringLiteral("NEW"));
    // Proves that the changes really stand in the table before Cancel is clicked; otherwise the
    // comparison afterwards would pass without any restoring. The new line is number 5, after the
    // highest number 4, and neither gap is filled.
    QCOMPARE(f->receiptLines(5),
        (QList<LineRow> { { 1, 1, 99.0, 2.5 }, { 4, 1, 1.0, 0.0 }, { 5, 3, 7.0, 1.0 } }));
    QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(f->receiptLines(5), before);
    // The receipt was stored without an order number, so null is expected and an empty text would
    // not do. There is one receipt in the table, so the query needs no condition.
    QVERIFY(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("PurchaseOrderNo"), f->n("IReceipt")))
            .isNull());
}

// Beginning the second line stores the first, and post() stores the second. Both are in IRecDet
// while the receipt has no record of its own yet, so Cancel has to remove them or they would stay
// without a receipt.
void tst_InvReceiptForm::cancellingANewReceiptLeavesNoLines()
{
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    addLine(form, 1.0, 1, 1.0);
    addLine(form, 2.0, 3, 1.0);
    form->lines().post();
    QCOMPARE(f->rowCount(QStringLiteral("IRecDet")), 2);
    form->btnCancelClick();
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(f->rowCount(QStringLiteral("IRecDet")), 0);
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 0);
}

// The last two columns describe receipt 5, also in the rows that start a new one: there "OLD" and
// 1 mean that the other receipt was left alone.
void tst_InvReceiptForm::closeBox_data()
{
    QTest::addColumn<QString>("change"); // none, header, line, new-untouched, new-with-lines
    QTest::addColumn<int>("answer"); // -1: no question
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("po"); // stored afterwards
    QTest::addColumn<int>("lines"); // stored afterwards
    QTest::newRow("unchanged-closes") << "none" << -1 << true << "OLD" << 1;
    QTest::newRow("changed-yes-stores") << "header" << int(Answer::Yes) << true << "NEW" << 1;
    QTest::newRow("changed-no-restores") << "header" << int(Answer::No) << true << "OLD" << 1;
    // The form stays open with "NEW" in its box, and the table still says "OLD": unlike the lines,
    // a header change is not stored before the receipt is.
    QTest::newRow("changed-cancel-stays") << "header" << int(Answer::Cancel) << false << "OLD" << 1;
    QTest::newRow("line-no-restores") << "line" << int(Answer::No) << true << "OLD" << 1;
    QTest::newRow("line-yes-stores") << "line" << int(Answer::Yes) << true << "OLD" << 2;
    QTest::newRow("new-untouched-as-cancel") << "new-untouched" << -1 << true << "OLD" << 1;
    QTest::newRow("new-with-lines-asks")
        << "new-with-lines" << int(Answer::No) << true << "OLD" << 1;
}

void tst_InvReceiptForm::closeBox()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, po);
    QFETCH(int, lines);
    // Stored for the new receipts too, so that the counts at the end show whether one of them left
    // something behind.
    f->addReceipt({ .id = 5,
        .no = QStringLiteral("1500"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .po = QStringLiteral("OLD"),
        .posted = false });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    const bool isNew = change.startsWith(QLatin1String("new"));
    TfrmInvReceipt* form = isNew ? newReceipt() : openReceipt(5);
    QVERIFY(form);
    if (change == QLatin1String("header"))
        MastersFixture::retype(form->editPO(), QStringLiteral("NEW"));
    // The line is posted and the header left alone. A change in the lines by itself has to bring
    // up the question.
    if (change == QLatin1String("line")) {
        addLine(form, 3.0, 3, 1.0);
        form->lines().post();
    }
    if (change == QLatin1String("new-with-lines")) {
        addLine(form, 3.0, 3, 1.0);
        form->lines().post();
    }
    // Queued before close(), since the question is asked and answered inside that call.
    if (answer >= 0)
        f->prompter->queue(Answer(answer));
    // close() sends the same close event as the box in the window's title bar.
    form->close();
    settle();
    if (answer >= 0) {
        QCOMPARE(f->prompter->texts(), QStringList { "Do you want to save changes?" });
        QCOMPARE(f->prompter->prompts().first().caption, QStringLiteral("Brovane"));
        QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::YesNoCancel);
    } else {
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    }
    QCOMPARE(!onlyForm(), closed);
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 5")
                          .arg(f->n("PurchaseOrderNo"), f->n("IReceipt"), f->n("ReceiptID")))
                 .toString(),
        po);
    QCOMPARE(f->receiptLines(5).size(), lines);
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 1); // a new receipt is never stored here
    // Counts the lines of every receipt. With the same number for receipt 5 alone just above, no
    // line of a discarded new receipt can be left.
    QCOMPARE(f->rowCount(QStringLiteral("IRecDet")), lines);
    // Ends the form that the answer Cancel kept open, before the fixture is taken down.
    if (!closed)
        form->btnCancelClick();
}

// The stored lines are 1 and 6. Numbering by count would go on with 3; the form goes on after the
// highest number, so the new lines become 7 and 8.
void tst_InvReceiptForm::linesContinueAfterTheHighestNumber()
{
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    f->addReceiptLine(5, 6, 3, 1, 1);
    TfrmInvReceipt* form = openReceipt(5);
    QVERIFY(form);
    addLine(form, 2.0, 1, 1.0);
    addLine(form, 3.0, 3, 1.0);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!onlyForm());
    QList<int> seqs;
    for (const LineRow& r : f->receiptLines(5))
        seqs << r.seq;
    QCOMPARE(seqs, (QList<int> { 1, 6, 7, 8 }));
}

// ---------------------------------------------------------------- keys

void tst_InvReceiptForm::gridKeys()
{
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    const auto resetDates = qScopeGuard([] { pantrio::ResetDate2000Settings(); });
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form);
    ui::DataGrid* grid = form->grdLines();
    const ui::DatasetModel* model = grid->datasetModel();
    grid->setFocus();
    // Ctrl+Ins: a new line with "Quantity" current.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(form->lines().state(), db::Dataset::State::Insert);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    // Typing and Enter walk the columns; entering "Item no." opens the item search.
    TransactionsFixture::typeCell(grid, QStringLiteral("10"));
    // settle() follows the typed cells because the move to the next column, and the search that
    // opens there, may come after the key itself has been handled.
    settle();
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    QCOMPARE(f->modal->titles(), QStringList { "Item" });
    TransactionsFixture::typeCell(grid, QStringLiteral("A-1"));
    settle();
    QCOMPARE(grid->currentIndex().column(), form->descriptionColumn());
    // Enter passes over the description without typing, as the item number has already filled it
    // in.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), form->unitCostColumn());
    TransactionsFixture::typeCell(grid, QStringLiteral("2.5"));
    settle();
    QCOMPARE(grid->currentIndex().column(), form->bestBeforeColumn());
    // From "Best Before" past the last line: the line is stored and a new one begins.
    TransactionsFixture::typeCell(grid, QStringLiteral("12/31/49"));
    settle();
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(form->lines().state(), db::Dataset::State::Insert);
    // Two rows show, the stored line and the one just begun, yet the table below holds only the
    // first.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    QCOMPARE(f->receiptLines(form->header().asInteger(QStringLiteral("ReceiptID"))),
        (QList<LineRow> { { 1, 1, 10.0, 2.5 } }));
    // Escape undoes the new line; Page Down in the grid starts another.
    QTest::keyClick(grid, Qt::Key_Escape);
    // Escape takes away the line just begun and goes no further: the form stays open.
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(form->isVisible());
    QTest::keyClick(grid, Qt::Key_PageDown);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    QTest::keyClick(grid, Qt::Key_Escape);
    // Enter from the last column of a line that is not the last goes to the next line.
    addLine(form, 4.0, 3, 1.0);
    form->lines().post();
    // Back to the first line, so that Enter from its last column finds a line after it. The row
    // count stays at 2, which shows that no new line was begun.
    form->lines().first();
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, form->bestBeforeColumn()));
    // The date typed as "12/31/49" was read as 2049, by the same rule as in the date boxes.
    QCOMPARE(form->bestBeforeAt(0), QDate(2049, 12, 31));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    QCOMPARE(model->rowCount(), 2);
    // Ctrl+Del deletes the current line.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // The line that goes is the second, which Enter has just made current.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(f->receiptLines(form->header().asInteger(QStringLiteral("ReceiptID"))).size(), 1);
    // Ctrl+Enter in "Item no." opens the search, as its "..." button does.
    const int before = f->modal->titles().size();
    grid->setCurrentIndex(model->index(0, form->itemNoColumn())); // entering it opens one
    settle();
    QCOMPARE(f->modal->titles().size(), before + 1);
    // The search took the activation with it when it opened. The form's window must be active
    // again before the grid can have the focus and the next key.
    TransactionsFixture::activate(form);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    settle();
    QCOMPARE(f->modal->titles().size(), before + 2);
    // The grid finding its place again after its rows are read anew opens nothing.
    TransactionsFixture::activate(form);
    grid->setFocus();
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    // Reading the rows again and storing one makes the grid set its current cell anew in "Item
    // no.". That is not the user entering the column, so the count of searches must stay the same.
    form->lines().refresh();
    form->lines().edit();
    form->lines().post();
    settle();
    QCOMPARE(f->modal->titles().size(), before + 2);
    form->btnCancelClick();
}

// ---------------------------------------------------------------- best-before dates

void tst_InvReceiptForm::bestBeforeTypedOrFilledIn_data()
{
    QTest::addColumn<QVariant>("typeDays"); // shelf life of the item's type; null: none
    QTest::addColumn<QVariant>("itemDays"); // the item's own
    QTest::addColumn<QString>("shown"); // what the cell shows when the line reaches it
    QTest::addColumn<QString>("typed"); // null: nothing typed
    QTest::addColumn<QString>("refusal"); // empty: the receipt is stored; "before:<date>"
    QTest::addColumn<QDate>("stored"); // null: the line keeps no date

    // Must agree with the date typed into the form by the test: the filled-in dates and the
    // refusals are reckoned from it.
    const QDate received(2005, 3, 15);
    QTest::newRow("typed") << QVariant() << QVariant() << ""
                           << "3/20/05"
                           << "" << QDate(2005, 3, 20);
    QTest::newRow("typed-as-the-date-boxes-take-years") << QVariant() << QVariant() << ""
                                                        << "3/20/49"
                                                        << "" << QDate(2049, 3, 20);
    // QString() is null and means that Enter passes the cell untouched; "" is empty but not null
    // and means that the cell is cleared. The test tells the two apart with isNull().
    QTest::newRow("none") << QVariant() << QVariant() << "" << QString() << "" << QDate();
    QTest::newRow("the-receipt's-own-day") << QVariant() << QVariant() << ""
                                           << "3/15/05"
                                           << "" << received;
    QTest::newRow("before-the-receipt-refused") << QVariant() << QVariant() << ""
                                                << "3/14/05"
                                                << "before:3/14/05" << QDate();
    QTest::newRow("not-a-date-refused") << QVariant() << QVariant() << ""
                                        << "3/40/05"
                                        << "'3/40/05' is not a valid date" << QDate();
    // Received on 3/15 with 4 days from the item's type gives 3/19.
    QTest::newRow("filled-in-from-the-item-type")
        << QVariant(4) << QVariant() << "3/19/05" << QString() << "" << QDate(2005, 3, 19);
    // Both are set and the item's own 10 days win over the 4 of its type: 3/15 and 10 days give
    // 3/25, not 3/19.
    QTest::newRow("the-item's-own-shelf-life-first")
        << QVariant(4) << QVariant(10) << "3/25/05" << QString() << "" << QDate(2005, 3, 25);
    QTest::newRow("filled-in-and-changed") << QVariant(4) << QVariant() << "3/19/05"
                                           << "3/30/05"
                                           << "" << QDate(2005, 3, 30);
    // A date that was filled in and then cleared stays away; it is not filled in again when the
    // line or the receipt is stored.
    QTest::newRow("filled-in-and-emptied") << QVariant(4) << QVariant() << "3/19/05"
                                           << ""
                                           << "" << QDate();
}

void tst_InvReceiptForm::bestBeforeTypedOrFilledIn()
{
    QFETCH(QVariant, typeDays);
    QFETCH(QVariant, itemDays);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QDate, stored);
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    const auto resetDates = qScopeGuard([] { pantrio::ResetDate2000Settings(); });
    pantrio::LotBook book(*f->tdb);
    // The 1 is the item type here and the item itself below. A-1 has both, so each setting reaches
    // the same line by another way.
    if (!typeDays.isNull())
        pantrio::ShelfLives::setForItemType(*f->tdb, 1, typeDays.toInt());
    if (!itemDays.isNull())
        pantrio::ShelfLives::setForItem(*f->tdb, 1, itemDays.toInt());

    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form);
    // Typed before the line is entered, because the best-before date is filled in from the
    // receipt's date, which would otherwise be today.
    MastersFixture::retype(form->dateReceipt()->edit(), QStringLiteral("3/15/05"));
    settle();
    ui::DataGrid* grid = form->grdLines();
    const ui::DatasetModel* model = grid->datasetModel();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    TransactionsFixture::typeCell(grid, QStringLiteral("10"));
    settle();
    TransactionsFixture::typeCell(grid, QStringLiteral("A-1"));
    settle();
    QTest::keyClick(grid, Qt::Key_Return);
    TransactionsFixture::typeCell(grid, QStringLiteral("2.5"));
    settle();
    // "Best Before" comes after "Unit Cost", filled in when the item has a shelf life.
    QCOMPARE(grid->currentIndex().column(), form->bestBeforeColumn());
    QCOMPARE(model->headerData(form->bestBeforeColumn(), Qt::Horizontal).toString(),
        QStringLiteral("Best Before"));
    QCOMPARE(model->index(0, form->bestBeforeColumn()).data().toString(), shown);
    if (!typed.isNull()) {
        // Clearing needs its own keys: F2 opens the cell's editor, Ctrl+A and Delete empty it, and
        // Enter takes the empty text.
        if (typed.isEmpty()) {
            QTest::keyClick(grid, Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            // Without an editor the focus would still be on the grid, and Delete would be sent to
            // the grid instead of to the text.
            QVERIFY(editor && editor != grid);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            TransactionsFixture::typeCell(grid, typed);
        }
        settle();
    } else {
        QTest::keyClick(grid, Qt::Key_Return);
        settle();
    }
    // Read now, since the form is gone by the time the dates are looked up.
    const int receiptID = form->header().asInteger(QStringLiteral("ReceiptID"));
    // mid(7) cuts off the seven characters of "before:", so "before:3/14/05" leaves "3/14/05". The
    // message is then built by LotBook itself, and the test does not repeat its wording.
    if (refusal.startsWith(QLatin1String("before:")))
        refusal = pantrio::LotBook::beforeReceiptMessage(
            pantrio::Date2000(refusal.mid(7)), QDate(2005, 3, 15));
    if (!refusal.isEmpty()) {
        QCOMPARE(f->prompter->lastText(), refusal);
        QCOMPARE(grid->currentIndex().column(), form->bestBeforeColumn());
        // The refusal keeps the whole line out of the table, not just its date.
        QVERIFY(f->receiptLines(receiptID).isEmpty());
        form->btnCancelClick();
        QCOMPARE(book.bestBeforeDates(receiptID), (QHash<int, QDate> {}));
        return;
    }
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // Enter from "Best Before" went on to the next line's "Quantity".
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    // A second line has been begun by now and is empty. OK leaves it out instead of refusing the
    // receipt for its missing quantity.
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!onlyForm());
    // Keyed by line number. A line without a date has no entry at all, so nothing is expected when
    // stored is not valid.
    QHash<int, QDate> expected;
    if (stored.isValid())
        expected.insert(1, stored);
    QCOMPARE(book.bestBeforeDates(receiptID), expected);
}

// Takes one stored receipt through Cancel, OK, a refused OK, the posted state and deletion. Each
// part starts from what the one before left in the database, so the parts cannot be reordered.
void tst_InvReceiptForm::bestBeforeKeptWithTheLines()
{
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    const auto resetDates = qScopeGuard([] { pantrio::ResetDate2000Settings(); });
    pantrio::LotBook book(*f->tdb);
    f->addReceipt({ .id = 5,
        .no = QStringLiteral("1005"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15) });
    for (int seq = 1; seq <= 3; ++seq)
        f->addReceiptLine(5, seq, 1, 10, 2.5);
    // The third line gets no date on purpose: its cell has to be empty and it must not appear
    // among the stored dates.
    book.replaceBestBeforeDates(5, { { 1, QDate(2005, 3, 20) }, { 2, QDate(2005, 3, 21) } });

    // The dates show with their lines; Cancel gives back the dates as they were.
    TfrmInvReceipt* form = openReceipt(5);
    QVERIFY(form);
    // Captures the variable form by reference, not its value, so it reads the form opened last
    // each time form is set again below.
    const auto cell = [&form](int row) {
        return form->grdLines()
            ->datasetModel()
            ->index(row, form->bestBeforeColumn())
            .data()
            .toString();
    };
    QCOMPARE(
        (QStringList { cell(0), cell(1), cell(2) }), (QStringList { "3/20/05", "3/21/05", "" }));
    form->lines().first();
    form->mnuDeleteLineClick();
    QVERIFY(form->grdLines()->datasetModel()->setData(
        form->grdLines()->datasetModel()->index(1, form->bestBeforeColumn()), QDate(2005, 4, 1)));
    form->lines().post();
    form->btnCancelClick();
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(book.bestBeforeDates(5),
        (QHash<int, QDate> { { 1, QDate(2005, 3, 20) }, { 2, QDate(2005, 3, 21) } }));

    // OK keeps what the lines show: a deleted line's date goes with it.
    form = openReceipt(5);
    QVERIFY(form);
    form->lines().first();
    form->mnuDeleteLineClick();
    form->lines().last();
    QVERIFY(form->grdLines()->datasetModel()->setData(
        form->grdLines()->datasetModel()->index(1, form->bestBeforeColumn()), QDate(2005, 4, 1)));
    form->lines().post();
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(book.bestBeforeDates(5),
        (QHash<int, QDate> { { 2, QDate(2005, 3, 21) }, { 3, QDate(2005, 4, 1) } }));

    // Moving the receipt's date past a line's best-before is refused when it is stored.
    form = openReceipt(5);
    QVERIFY(form);
    MastersFixture::retype(form->dateReceipt()->edit(), QStringLiteral("3/25/05"));
    settle();
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->lastText(),
        pantrio::LotBook::beforeReceiptMessage(QDate(2005, 3, 21), QDate(2005, 3, 25)));
    QVERIFY(form->isVisible());
    form->btnCancelClick();
    QTRY_VERIFY(!onlyForm());

    // A posted receipt shows its dates and takes no change; deleting a receipt takes its dates.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 5")
                .arg(f->n("IReceipt"), f->n("Posted"), f->n("ReceiptID")),
        { true });
    form = openReceipt(5);
    QVERIFY(form);
    QCOMPARE(cell(0), QStringLiteral("3/21/05"));
    const int boxes = f->prompter->prompts().size();
    // The model has to return false as well as show the box, so that the grid does not take the
    // value as accepted.
    QVERIFY(!form->grdLines()->datasetModel()->setData(
        form->grdLines()->datasetModel()->index(0, form->bestBeforeColumn()), QDate(2005, 4, 9)));
    QCOMPARE(f->prompter->prompts().size(), boxes + 1); // the "Posted receipts cannot be changed"
    form->btnCancelClick();
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(book.bestBeforeDates(5).value(2), QDate(2005, 3, 21));
    f->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 5")
                .arg(f->n("IReceipt"), f->n("Posted"), f->n("ReceiptID")),
        { false });
    // The flag was changed by SQL behind the list's back, so the list reads its records again
    // before the receipt is looked up and deleted.
    list()->table().refresh();
    QVERIFY(list()->table().locate(QStringLiteral("ReceiptID"), 5));
    // The answer to the question that btnDeleteClick() asks, queued beforehand because the call
    // does not return until it is answered.
    f->prompter->queue(ui::Prompter::Answer::Ok);
    list()->btnDeleteClick();
    QCOMPARE(book.bestBeforeDates(5), (QHash<int, QDate> {}));
}

// The handler queued for the modal dialog plays the user: it runs while the search is open, notes
// the item it stands on and picks another.
void tst_InvReceiptForm::itemSearchGivesTheLineItsItem()
{
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    addLine(form, 5.0, 1, 1.0);
    // A double-click opens the search on the line's item; OK there takes the item chosen.
    QString preset;
    f->modal->queue([&](QDialog& d) {
        auto& search = static_cast<TfrmItemSearchInv&>(d);
        // Read while the dialog is open, as it need not exist any more once the search has closed.
        preset = search.tblItem().asString(QStringLiteral("ItemNo"));
        search.SetItemID(3);
        search.accept();
    });
    ui::DataGrid* grid = form->grdLines();
    // The double-click goes to "Quantity" and not to "Item no.", since entering that column opens
    // the search by itself and would blur what opened it.
    const QRect cell = grid->visualRect(grid->datasetModel()->index(0, form->quantityColumn()));
    // Sent to the viewport, which is what receives the mouse in a Qt item view; visualRect() is
    // given in its coordinates too.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
    QCOMPARE(f->modal->titles(), QStringList { "Item" });
    QCOMPARE(preset, QStringLiteral("A-1"));
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 3);
    // A suspended item taken from the search is refused as a typed one is.
    f->modal->queue([](QDialog& d) {
        static_cast<TfrmItemSearchInv&>(d).SetItemID(2);
        d.accept();
    });
    form->openItemSearch();
    QCOMPARE(f->prompter->texts(), QStringList { "Item has been suspended" });
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 3);
    form->btnCancelClick();
}

// Moving about between header and grid, in both directions, must leave the receipt unchanged; the
// silent close at the end is the proof.
void tst_InvReceiptForm::pageDownAndShiftTabLeaveTheHeader()
{
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    f->addReceiptLine(5, 2, 3, 1, 1);
    TfrmInvReceipt* form = openReceipt(5);
    QVERIFY(form);
    ui::DataGrid* grid = form->grdLines();
    // Puts the lines on the last one, so that row 0 after Page Down shows a real jump to the first
    // line.
    form->lines().last();
    ui::focusControl(form->editPO());
    QTest::keyClick(form->editPO(), Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    // Qt reports Shift+Tab as Key_Backtab, so that is the key sent here.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->cboLocation());
    // Leaving the grid returns it to its first line and column.
    grid->setFocus();
    grid->setCurrentIndex(grid->datasetModel()->index(1, form->unitCostColumn()));
    ui::focusControl(form->editPO());
    settle();
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), 0);
    // Nothing was changed: the close box asks nothing.
    form->close();
    settle();
    QVERIFY(f->prompter->prompts().isEmpty());
    QVERIFY(!onlyForm());
}

// ---------------------------------------------------------------- buttons, numbering refused

void tst_InvReceiptForm::vendorAndLocationButtonsOpenTheirLists()
{
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    fillHeader(form, 12, 2);
    QTest::mouseClick(form->btnVendor(), Qt::LeftButton);
    auto* vendors = f->app->findForm<ListForm>(QStringLiteral("frmVendors"));
    QVERIFY(vendors);
    QVERIFY(vendors->isVisible());
    // The list opens standing on the receipt's own vendor, as the other one does on its location.
    QCOMPARE(vendors->table().asInteger(QStringLiteral("VendorID")), 12);
    QTest::mouseClick(form->btnLocation(), Qt::LeftButton);
    auto* locations = f->app->findForm<ListForm>(QStringLiteral("frmWarehousesInv"));
    QVERIFY(locations);
    QVERIFY(locations->isVisible());
    QCOMPARE(locations->table().asInteger(QStringLiteral("WarehouseID")), 2);
    // Neither list hands a choice back to the receipt.
    locations->table().first();
    QCOMPARE(form->header().asInteger(QStringLiteral("WarehouseID")), 2);
    // Refused by the access rules, the buttons do nothing.
    vendors->close();
    // Both pointers are read again at the end, so closing must hide the lists and not delete them.
    locations->close();
    {
        // Returns true for what is allowed and so refuses just these two keys; the location list
        // goes by "Warehouses". The block around it ends the refusal before the form is cancelled.
        ScopedAccessCheck deny([](const QString& key) {
            return key != QLatin1String("Vendors") && key != QLatin1String("Warehouses");
        });
        QTest::mouseClick(form->btnVendor(), Qt::LeftButton);
        QTest::mouseClick(form->btnLocation(), Qt::LeftButton);
    }
    QVERIFY(!vendors->isVisible());
    QVERIFY(!locations->isVisible());
    QVERIFY(f->prompter->prompts().isEmpty());
    form->btnCancelClick();
}

// Taking a number needs ItemCtl. While it is held elsewhere, New has to give up with one message
// and leave neither a receipt nor a form nor a used number behind.
void tst_InvReceiptForm::noReceiptStartsWhileItemCtlIsInUse()
{
    f->setItemCtl({ { "NextInvReceiptID", 40 }, { "NextInvReceiptNo", 2000 } });
    {
        db::Table control(*f->tdb, QStringLiteral("ItemCtl"));
        // Must be set before open(), which is what takes the table. It is let go at the end of the
        // block, when control is destroyed.
        control.setExclusive(true);
        control.open(); // another workstation is taking a number
        list()->btnNewClick();
        QCOMPARE(f->prompter->prompts().size(), 1);
        QVERIFY(!onlyForm());
        // Looks through the application's own children, so a form that was created but not shown
        // would be found as well.
        QVERIFY(
            f->app->findChildren<TfrmInvReceipt*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    }
    QCOMPARE(f->rowCount(QStringLiteral("IReceipt")), 0);
    // Nothing was taken, and no screen left behind stands in the way of the posting.
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    // The stored 2000 and 40 come out unchanged, so the failed attempt used up neither.
    QCOMPARE(form->editReceiptNo()->text(), QStringLiteral("2000"));
    QCOMPARE(form->header().asInteger(QStringLiteral("ReceiptID")), 40);
    form->btnCancelClick();
    QTRY_VERIFY(!onlyForm());
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 1, 1);
    f->prompter->clear();
    // Clicks OK in the posting dialog when it opens inside btnPostClick().
    f->modal->queue(
        [](QDialog& d) { QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton); });
    list()->btnPostClick();
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // The receipt has one line, and posting it gives one row of history.
    QCOMPARE(f->historyRows(), 1);
}

// ---------------------------------------------------------------- posted, locked

void tst_InvReceiptForm::postedReceiptRefusesEveryChange()
{
    f->addReceipt({ .id = 5,
        .no = QStringLiteral("1500"),
        .vendor = 10,
        .location = 1,
        .date = QDate(2005, 3, 15),
        .posted = true });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    TfrmInvReceipt* form = openReceipt(5);
    QVERIFY(form);
    QVERIFY(form->lblPosted()->isVisible());
    QCOMPARE(form->lblPosted()->text(), QStringLiteral("POSTED"));
    QVERIFY(form->editVendorNo()->isReadOnly());
    QCOMPARE(form->editVendorNo()->text(), QStringLiteral("V10"));
    // A header field, a line's cell, a new line, a deleted line: each refused with the box.
    ui::focusControl(form->editPO());
    // A single key, so that the attempt brings up a single box and the count of five below comes
    // out.
    QTest::keyClicks(form->editPO(), QStringLiteral("X"));
    form->mnuNewLineClick();
    form->mnuDeleteLineClick();
    form->chooseItem(3, ItemChoice::ByNumber);
    ui::DataGrid* grid = form->grdLines();
    grid->datasetModel()->setData(grid->datasetModel()->index(0, form->quantityColumn()), 1.0);
    // One box for each attempt: the typed order number, the new line, the deleted line, the chosen
    // item and the quantity set through the model.
    QCOMPARE(f->prompter->texts(), QStringList(5, PostedChange));
    QCOMPARE(f->prompter->prompts().first().icon, ui::Prompter::Icon::Information);
    QVERIFY(form->editPO()->text().isEmpty());
    // The refusal came before the header went into edit, so there is no half-begun change to undo.
    QCOMPARE(form->header().state(), db::Dataset::State::Browse);
    QCOMPARE(f->receiptLines(5), (QList<LineRow> { { 1, 1, 10.0, 2.5 } }));
    // The lines' pop-up stays shut.
    emit grid->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(!form->popupLines()->isVisible());
    form->close();
    QTRY_VERIFY(!onlyForm());
}

// The form was opened while the receipt could still be changed, so what it shows is out of date
// when the user starts typing.
void tst_InvReceiptForm::receiptPostedMeanwhileIsLeftWithoutAWord()
{
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    TfrmInvReceipt* form = openReceipt(5);
    QVERIFY(form);
    QVERIFY(!form->isPosted());
    // Another workstation posts it while it is shown here.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = %3")
                .arg(f->n("IReceipt"), f->n("Posted"), f->tdb->dialect().booleanLiteral(true)));
    // This change brings up no message; the single box checked below belongs to the new line that
    // follows.
    MastersFixture::retype(form->editPO(), QStringLiteral("X"));
    form->mnuNewLineClick();
    // The first change read it afresh and gave up silently; from then on it shows as posted.
    QCOMPARE(f->prompter->texts(), QStringList { PostedChange });
    QCOMPARE(form->header().state(), db::Dataset::State::Browse);
    QVERIFY(form->lblPosted()->isVisible());
    QCOMPARE(f->receiptLines(5).size(), 1);
    QVERIFY(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("PurchaseOrderNo"), f->n("IReceipt")))
            .isNull());
    form->close();
    QTRY_VERIFY(!onlyForm());
}

// Uses a second process, since the lock has to be held by somebody other than this program's own
// session.
void tst_InvReceiptForm::receiptEditedElsewhereIsLocked()
{
    f->addReceipt({ .id = 5, .no = QStringLiteral("1500"), .vendor = 10, .location = 1 });
    f->addReceiptLine(5, 1, 1, 10, 2.5);
    // Three tries of 10 ms keep the wait short before the form reports the lock.
    f->tdb.session().lockRetryCount = 3;
    f->tdb.session().lockWaitMs = 10;
    // Starts this same program with the arguments that main() looks for: the switch, the receipt's
    // ID and those of the database.
    PeerProcess peer(QStringList { QStringLiteral("--receipt-peer"), QStringLiteral("5") }
        + f->tdb.peerArguments());
    QVERIFY(peer.started());
    TfrmInvReceipt* form = openReceipt(5);
    // The form opens although the receipt is being edited elsewhere: reading is allowed, and it is
    // the first change that meets the lock.
    QVERIFY(form);
    MastersFixture::retype(form->editPO(), QStringLiteral("X"));
    QCOMPARE(f->prompter->prompts().size(), 1);
    // Looks for the one word, in any letter case, and leaves the rest of the text open.
    QVERIFY2(f->prompter->lastText().contains(QLatin1String("lock"), Qt::CaseInsensitive),
        qPrintable(f->prompter->lastText()));
    QCOMPARE(form->header().state(), db::Dataset::State::Browse);
    QVERIFY(form->editPO()->text().isEmpty());
    // Nor can a line be changed; once the other workstation lets go, it can.
    f->prompter->clear();
    form->mnuNewLineClick();
    QCOMPARE(f->prompter->prompts().size(), 1);
    QCOMPARE(f->rowCount(QStringLiteral("IRecDet")), 1);
    QCOMPARE(peer.ask(QStringLiteral("quit")), QStringLiteral("bye"));
    // The peer says "bye" before it lets go, so the first try may still meet the lock. The macro
    // calls the lambda anew on each try, and each clears the messages and types again, until no
    // message comes or ten seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            f->prompter->clear();
            MastersFixture::retype(form->editPO(), QStringLiteral("Y"));
            return f->prompter->prompts().isEmpty();
        }(),
        10000);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!onlyForm());
    QCOMPARE(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("PurchaseOrderNo"), f->n("IReceipt")))
            .toString(),
        QStringLiteral("Y"));
}

// Runs in two roles: the test proper, or the peer that holds a receipt for
// receiptEditedElsewhereIsLocked. The choice is made first because a process may have just one
// application object, and each role needs a different one.
int main(int argc, char** argv)
{
    // Five arguments are the program, the switch, the receipt's ID and two for the database. With
    // fewer, the program runs as the test and leaves the arguments to Qt Test.
    if (argc >= 5 && qstrcmp(argv[1], "--receipt-peer") == 0) {
        // The peer shows no windows, so the core application is enough.
        QCoreApplication app(argc, argv);
        return receiptPeer({ QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]) });
    }
    QApplication app(argc, argv);
    tst_InvReceiptForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_InvReceiptForm.moc"
