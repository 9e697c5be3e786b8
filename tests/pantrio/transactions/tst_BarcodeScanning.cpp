// Barcodes on the screens: a scanner (the code typed, then Enter) in a receipt's "Item no."
// and in the item search, and the item screen's "Barcodes" page adding, refusing and removing
// codes for stored and new items.

#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/ItemBarcodesPage.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

using Answer = ui::Prompter::Answer;

namespace {
// The carriage return is part of the text: the unknown-code row compares the whole prompt with it,
// so a changed line break fails the test as much as changed wording.
const QString NotFound
    = QStringLiteral("Item not found...\rPress Esc or enter a different item no");
}

// Each test gets a fresh fixture with four items and a Barcodes object on the same database the
// forms use. The screens are driven by key presses and clicks, as a user would. What they did is
// then read from three places: the texts the prompter recorded, the form's own table or list, and
// the stored codes looked up through Barcodes. Because the prompter keeps collecting texts, a test
// that has already caused a prompt clears it before checking the next one.
class tst_BarcodeScanning : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receiptLineTakesAScan_data();
    void receiptLineTakesAScan();
    void itemSearchTakesAScan_data();
    void itemSearchTakesAScan();
    void itemPageOfAStoredItem();
    void itemPageOfANewItem_data();
    void itemPageOfANewItem();

private:
    TfrmInvReceipt* newReceipt();
    TfrmItemInv* openItem(int itemID);
    // For plain edit boxes; grid cells go through typeCell instead. Enter ends the code, and
    // settle runs before the caller looks at the outcome.
    static void scan(QWidget* target, const QString& code)
    {
        QTest::keyClicks(target, code);
        QTest::keyClick(target, Qt::Key_Return);
        TransactionsFixture::settle();
    }
    // Gives the row texts in list order, so a comparison checks the sorting and the quantity
    // suffix as well as the codes.
    static QStringList listed(ItemBarcodesPage* page)
    {
        QStringList out;
        for (int i = 0; i < page->lstBarcodes()->count(); ++i)
            out << page->lstBarcodes()->item(i)->text();
        return out;
    }

    // Declared before codes, which is built on this fixture's database: members are destroyed in
    // reverse order, so codes goes first.
    std::unique_ptr<TransactionsFixture> f;
    std::unique_ptr<pantrio::Barcodes> codes;
};

// Runs before every data row, not just every test function, so codes added or removed by one row
// never reach the next.
void tst_BarcodeScanning::init()
{
    TRANSACTIONS_FIXTURE(f);
    f->setCompany({ { "DefaultPeriodYYYY", 2005 }, { "DefaultPeriodPP", 3 } });
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Kitchen") });
    f->addVendor(
        { .id = 10, .no = QStringLiteral("V10"), .name = QStringLiteral("Farm"), .currency = 1 });
    f->addItem({ .id = 1,
        .no = QStringLiteral("FL-1"),
        .description = QStringLiteral("Flour"),
        .type = 1 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("RI-2"),
        .description = QStringLiteral("Rice"),
        .type = 1 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("96385074"),
        .description = QStringLiteral("Oats"),
        .type = 1 });
    // Suspended but with a code of its own, so a scan finds the item and is refused for its state,
    // not as unknown.
    f->addItem({ .id = 4,
        .no = QStringLiteral("OL-4"),
        .description = QStringLiteral("Olive oil"),
        .type = 1,
        .suspended = true });
    codes = std::make_unique<pantrio::Barcodes>(*f->tdb);
    // The third argument is the quantity one scan stands for: the same item has a unit code for 1
    // and a case code for 12.
    codes->add(1, QStringLiteral("4006381333931"), 1, {});
    codes->add(1, QStringLiteral("14006381333938"), 12, {});
    codes->add(2, QStringLiteral("96385074"), 1, {}); // also item 3's number
    codes->add(4, QStringLiteral("5901234123457"), 1, {});
}

void tst_BarcodeScanning::cleanup()
{
    // codes works on the fixture's database, so it has to go before the fixture does.
    codes.reset();
    f.reset();
}

// Opens the receipt through the list screen's New button and then picks up the form that appeared.
// Returns null when there is no such form or it can't be activated; callers must check, since key
// presses need an active window.
TfrmInvReceipt* tst_BarcodeScanning::newReceipt()
{
    f->app->form<TfrmInvReceipts>(QStringLiteral("frmInvReceipts"))->btnNewClick();
    TfrmInvReceipt* form = f->onlyOpen<TfrmInvReceipt>();
    if (!form || !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

// An itemID of 0 starts a new item, any other opens the stored one. Returns null if the form can't
// be activated.
TfrmItemInv* tst_BarcodeScanning::openItem(int itemID)
{
    auto* form = new TfrmItemInv(*f->tdb, *f->lookups, f->app.get());
    if (itemID)
        form->openRow(itemID);
    else
        form->startNew();
    if (!TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

void tst_BarcodeScanning::receiptLineTakesAScan_data()
{
    QTest::addColumn<QString>("typedQty"); // empty: the scan comes first
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("itemID"); // the line's item after the scan (0: none)
    // An empty QVariant means the field must be null, which is not the same as a quantity of 0.
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QString>("message");
    QTest::newRow("unit-code-fills-1") << ""
                                       << "4006381333931" << 1 << QVariant(1.0) << "";
    QTest::newRow("case-code-fills-12") << ""
                                        << "14006381333938" << 1 << QVariant(12.0) << "";
    // A quantity typed beforehand wins over the code's own: 3 stays 3 and becomes neither 12 nor
    // 36.
    QTest::newRow("typed-qty-kept") << "3"
                                    << "14006381333938" << 1 << QVariant(3.0) << "";
    // 96385074 is the number of item 3 and a barcode of item 2. The item number is matched first,
    // so the line gets item 3, and with no barcode used the quantity stays null.
    QTest::newRow("item-number-before-code") << ""
                                             << "96385074" << 3 << QVariant() << "";
    QTest::newRow("typed-item-number") << "2"
                                       << "RI-2" << 2 << QVariant(2.0) << "";
    QTest::newRow("unknown-code") << ""
                                  << "5000000000009" << 0 << QVariant() << NotFound;
    // The refusal leaves the line without an item but keeps the 5 typed before it.
    QTest::newRow("suspended-item")
        << "5"
        << "5901234123457" << 0 << QVariant(5.0) << "Item has been suspended";
}

// Starts a line, leaves its quantity either empty or typed, then types the code into the item
// number cell and checks the prompt, the line's fields and where the cursor went.
void tst_BarcodeScanning::receiptLineTakesAScan()
{
    QFETCH(QString, typedQty);
    QFETCH(QString, code);
    QFETCH(int, itemID);
    QFETCH(QVariant, qty);
    QFETCH(QString, message);
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    // Ctrl+Insert starts a new line with the cursor in the quantity column, which the next check
    // confirms; the steps after it rely on that position.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    if (typedQty.isEmpty())
        QTest::keyClick(grid, Qt::Key_Return); // on to "Item no." (its search is closed)
    else
        TransactionsFixture::typeCell(grid, typedQty);
    TransactionsFixture::settle();
    TransactionsFixture::activate(form);
    // Focus is put back on the grid before the code is typed, as the keys go to the cell only if
    // the grid has it.
    grid->setFocus();
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    // Drops anything recorded while the line was set up, so the texts compared below come from the
    // scan alone.
    f->prompter->clear();
    TransactionsFixture::typeCell(grid, code); // the scanner: the code, then Enter
    TransactionsFixture::settle();
    QCOMPARE(f->prompter->texts(), message.isEmpty() ? QStringList() : QStringList { message });
    db::Table& line = form->lines();
    QCOMPARE(line.asInteger(QStringLiteral("ItemID")), itemID);
    // Null is tested first so that an empty quantity compares as an empty QVariant and can't pass
    // for a number.
    const QVariant got = line.field(QStringLiteral("QtyReceived")).isNull()
        ? QVariant()
        : QVariant(line.asFloat(QStringLiteral("QtyReceived")));
    QCOMPARE(got, qty);
    if (message.isEmpty()) {
        // On as after a typed number.
        QCOMPARE(grid->currentIndex().column(), form->descriptionColumn());
    } else {
        // The code stays selected: the next scan replaces it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The focused widget must be a line edit inside the grid, which shows that the cell is
        // still being edited after the refusal.
        QVERIFY(editor && grid->isAncestorOf(editor));
        QCOMPARE(editor->selectedText(), code);
    }
    form->btnCancelClick();
}

void tst_BarcodeScanning::itemSearchTakesAScan_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("itemID"); // 0: the search stays open, nothing taken
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("qty"); // the line's quantity after
    QTest::newRow("case-barcode") << "14006381333938" << 1 << "" << QVariant(12.0);
    QTest::newRow("item-number") << "RI-2" << 2 << "" << QVariant();
    QTest::newRow("number-before-code") << "96385074" << 3 << "" << QVariant();
    QTest::newRow("unknown") << "5000000000009" << 0
                             << "No item has the number or barcode 5000000000009." << QVariant();
}

// The search is modal, so the scan is queued before openItemSearch is called and runs while the
// dialog is up. The queued function records in accepted whether the search closed itself; the line
// is checked once the call returns.
void tst_BarcodeScanning::itemSearchTakesAScan()
{
    QFETCH(QString, typed);
    QFETCH(int, itemID);
    QFETCH(QString, message);
    QFETCH(QVariant, qty);
    TfrmInvReceipt* form = newReceipt();
    QVERIFY(form);
    form->mnuNewLineClick();
    bool accepted = false;
    f->modal->queue([&](QDialog& dialog) {
        // The cast is unchecked: it relies on the item search being the next dialog to open.
        auto& search = static_cast<TfrmItemSearchInv&>(dialog);
        scan(search.editItemNo(), typed);
        // Read inside the queued function, straight after the scan, so it shows what the scan
        // itself did to the dialog. Both halves are needed: accepted and no longer on screen.
        accepted = dialog.result() == QDialog::Accepted && !dialog.isVisible();
    });
    form->openItemSearch();
    QCOMPARE(accepted, itemID != 0);
    QCOMPARE(f->prompter->texts(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), itemID);
    // The code's quantity has to travel from the search to the line: the case code gives 12, while
    // an item number leaves the field null.
    const db::Field& quantity = form->lines().field(QStringLiteral("QtyReceived"));
    QCOMPARE(quantity.isNull() ? QVariant() : QVariant(quantity.asFloat()), qty);
    form->btnCancelClick();
}

// One run through the page for item 2, each step building on the last: add a case code, try a code
// already taken, store one with a wrong check digit, then remove it.
void tst_BarcodeScanning::itemPageOfAStoredItem()
{
    TfrmItemInv* form = openItem(2);
    QVERIFY(form);
    auto* page = form->findChild<ItemBarcodesPage*>();
    QVERIFY(page);
    QCOMPARE(form->pages()->tabText(form->pages()->indexOf(page)), QStringLiteral("Barcodes"));
    // Every label on the page needs a buddy, the widget its shortcut leads to; a failure prints
    // the text of the label without one.
    for (QLabel* label : page->findChildren<QLabel*>())
        QVERIFY2(label->buddy(), qPrintable(label->text()));
    QCOMPARE(listed(page), QStringList { "96385074" });
    form->pages()->setCurrentWidget(page);
    // A case of 6, scanned into the box: stored at once.
    page->spinQuantity()->setValue(6);
    page->editBarcode()->setFocus();
    scan(page->editBarcode(), QStringLiteral("RICE-CASE-6"));
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    // A code for 1 is listed bare, and only another quantity gets the suffix.
    QCOMPARE(listed(page), (QStringList { "96385074", "RICE-CASE-6   (6 a scan)" }));
    QCOMPARE(codes->find(QStringLiteral("RICE-CASE-6"))->quantity, 6.0);
    QVERIFY(page->editBarcode()->text().isEmpty());
    // Back to 1, so the 6 doesn't carry over to the next code added.
    QCOMPARE(page->spinQuantity()->value(), 1.0);
    // Another item's code: refused, naming that item.
    scan(page->editBarcode(), QStringLiteral("4006381333931"));
    QCOMPARE(f->prompter->texts(),
        QStringList { "The barcode 4006381333931 is already on item FL-1 (Flour)." });
    QCOMPARE(codes->find(QStringLiteral("4006381333931"))->itemID, 1);
    // A wrong check digit: asked; No keeps it out, Yes stores it.
    f->prompter->clear();
    // The answer is queued first because the question comes up during the scan itself.
    f->prompter->queue(Answer::No);
    // Typed keys are added to whatever the box holds, so the refused code has to be cleared first.
    page->editBarcode()->clear();
    scan(page->editBarcode(), QStringLiteral("4006381333932"));
    // With weights 1 and 3 in turn, the first twelve digits 400638133393 sum to 89; 1 more makes
    // 90, so the last digit should be 1, not 2.
    QCOMPARE(f->prompter->texts(),
        QStringList { "The check digit of the barcode 4006381333932 is wrong: it should end in "
                      "1.\r\nStore the barcode as it is?" });
    QVERIFY(!codes->find(QStringLiteral("4006381333932")));
    f->prompter->queue(Answer::Yes);
    // The code isn't typed again: after No it is still in the box, and the button takes it from
    // there.
    QTest::mouseClick(page->btnAdd(), Qt::LeftButton);
    QCOMPARE(codes->find(QStringLiteral("4006381333932"))->itemID, 2);
    // Remove takes the chosen code away.
    page->lstBarcodes()->setCurrentRow(0);
    // Added last but listed first, so the list is in code order rather than the order of adding.
    QCOMPARE(page->lstBarcodes()->currentItem()->text(), QStringLiteral("4006381333932"));
    QTest::mouseClick(page->btnRemove(), Qt::LeftButton);
    QVERIFY(!codes->find(QStringLiteral("4006381333932")));
    // Left are 96385074 and RICE-CASE-6.
    QCOMPARE(codes->ofItem(2).size(), 2);
    form->close();
}

void tst_BarcodeScanning::itemPageOfANewItem_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("ok-stores-the-codes") << true;
    QTest::newRow("cancel-drops-them") << false;
}

// Codes scanned for an item that isn't stored yet are held by the page. OK must write them under
// the new item's ID, and Cancel must leave no trace of them.
void tst_BarcodeScanning::itemPageOfANewItem()
{
    QFETCH(bool, stored);
    f->setItemCtl({ { "NextItemID", 50 }, { "NextItemNo", 500 } });
    // A QPointer turns null if the form deletes itself on closing, so the later check can't touch
    // a dead object.
    QPointer<TfrmItemInv> form = openItem(0);
    QVERIFY(form);
    // Read now because the form may be gone by the time the stored code is compared with it.
    const int id = form->table().asInteger(QStringLiteral("ItemID"));
    QVERIFY(id > 0);
    MastersFixture::retype(form->editDescription(), QStringLiteral("Lentils"));
    form->table().field(QStringLiteral("ItemTypeID")).setAsInteger(1);
    auto* page = form->findChild<ItemBarcodesPage*>();
    form->pages()->setCurrentWidget(page);
    scan(page->editBarcode(), QStringLiteral("LENTILS-1KG"));
    // Another item's code is refused before the new item is stored too.
    scan(page->editBarcode(), QStringLiteral("14006381333938"));
    QCOMPARE(f->prompter->texts(),
        QStringList { "The barcode 14006381333938 is already on item FL-1 (Flour)." });
    QCOMPARE(listed(page), QStringList { "LENTILS-1KG" });
    QVERIFY(!codes->find(QStringLiteral("LENTILS-1KG"))); // waits for the item
    f->prompter->clear();
    if (stored)
        QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    else
        QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    // Closing may finish only after events are processed, so this polls until the form is deleted
    // or hidden.
    QTRY_VERIFY(!form || !form->isVisible());
    const auto found = codes->find(QStringLiteral("LENTILS-1KG"));
    // The ID is compared only in the stored case, as there is no value to read after Cancel.
    QCOMPARE(found.has_value(), stored);
    if (stored)
        QCOMPARE(found->itemID, id);
}

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(tst_BarcodeScanning)
#include "tst_BarcodeScanning.moc"
