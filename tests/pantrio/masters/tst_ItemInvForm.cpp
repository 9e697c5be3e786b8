/*
 * Drives the item edit screen with simulated keys and clicks and compares what the screen shows,
 * what the prompter was asked and what the database holds. init() builds a fixture with a database
 * and a prompter and brings up the item list; the tests open edit screens through the list, as a
 * user would, and queue answers before the step that asks. A closed screen is destroyed later by
 * the event loop, so tests that look for this hold it in a QPointer. Rows put straight into the
 * database need a refresh of the list before they can be edited there.
 */
#include "pantrio/data/ShelfLives.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ItemsInvForm.h"
#include "pantrio/masters/ShelfLifeBox.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using Answer = ui::Prompter::Answer;

class tst_ItemInvForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheGeneralPageAndNumbers();
    void unchangedNewRowClosesSilently();
    void changedNewRowAsks_data();
    void changedNewRowAsks();
    void unchangedExistingRowReleasesItsLock();
    void okChecksInOrder_data();
    void okChecksInOrder();
    void duplicateKeyNamesTheNumber();
    void ownShelfLifeStoredWithTheItem();
    void numberOfAnotherItemIsRefused_data();
    void numberOfAnotherItemIsRefused();
    void okStoresAndMovesTheList();
    void cancelDiscards();
    void readOnlyCost();
    void enterMovesToTheNextField();
    void itemTypeButtonOpensTheTypesList();

private:
    // Opens a new item from the list and returns its screen, or null when none appeared. Callers
    // that type into it or check the focus still have to activate() it.
    TfrmItemInv* newItem();
    // Makes the window active, which the focus checks depend on. A failed QVERIFY returns only
    // from this helper, so the calling test is marked as failed but runs on.
    void activate(QWidget* w);

    std::unique_ptr<MastersFixture> f;
    // Works on the fixture's database, so cleanup() drops this pointer before the fixture goes.
    // Nothing in the class deletes it.
    TfrmItemsInv* list = nullptr;
};

void tst_ItemInvForm::init()
{
    MASTERS_FIXTURE(f);
    // With both counters at zero the first new item gets number 1001 and identifier 10000, the
    // values that several tests compare with.
    f->setCounters(0, 0);
    list = new TfrmItemsInv(*f->tdb, *f->lookups);
    list->bringUp();
}

void tst_ItemInvForm::cleanup()
{
    list = nullptr;
    f.reset();
}

void tst_ItemInvForm::activate(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

TfrmItemInv* tst_ItemInvForm::newItem()
{
    list->btnNewClick();
    // Edit screens are direct children of the application and new ones come last, so with several
    // open the latest is returned.
    const auto forms = f->app->findChildren<TfrmItemInv*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.isEmpty() ? nullptr : forms.last();
}

void tst_ItemInvForm::showsTheGeneralPageAndNumbers()
{
    TfrmItemInv* form = newItem();
    QVERIFY(form);
    activate(form);
    QCOMPARE(form->pages()->currentIndex(), 0);
    QCOMPARE(form->pages()->tabText(0), QStringLiteral("General"));
    QCOMPARE(form->pages()->tabText(1), QStringLiteral("Notes"));
    QCOMPARE(QApplication::focusWidget(), form->editItemNo());
    QCOMPARE(form->editItemNo()->text(), QStringLiteral("1001"));
    QCOMPARE(form->table().asInteger(QStringLiteral("ItemID")), 10000);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Item"));
    QVERIFY(form->chkReadOnly()->isChecked());
    QVERIFY(form->editWgtAvgCost()->isReadOnly());
    // The number is taken when the screen opens, not when the item is stored: 1001 was handed out,
    // so the counter already stands at 1002.
    QCOMPARE(f->counter(QStringLiteral("NextItemNo")), 1002);
    QVERIFY(!form->createdSize().isEmpty());
}

void tst_ItemInvForm::unchangedNewRowClosesSilently()
{
    QPointer<TfrmItemInv> form = newItem();
    form->close();
    QVERIFY(f->prompter->prompts().isEmpty());
    QTRY_VERIFY(form.isNull()); // a closed edit screen is destroyed
    QCOMPARE(f->rowCount(QStringLiteral("Item")), 0);
    QCOMPARE(f->counter(QStringLiteral("NextItemNo")), 1002); // numbers are never given back
}

void tst_ItemInvForm::changedNewRowAsks_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("stored");
    const QString ask = QStringLiteral("Do you want to save changes?");
    QTest::newRow("yes-stores") << "Soup" << int(Answer::Yes) << QStringList { ask } << false << 1;
    QTest::newRow("no-discards") << "Soup" << int(Answer::No) << QStringList { ask } << false << 0;
    QTest::newRow("cancel-stays") << "Soup" << int(Answer::Cancel) << QStringList { ask } << true
                                  << 0;
    // Answering Yes does not bypass the checks. The empty description brings a second message, and
    // the screen stays open with nothing stored, as if the user had cancelled.
    QTest::newRow("yes-failing-check-stays")
        << "" << int(Answer::Yes)
        << QStringList { ask, QStringLiteral("Field 'Description' must have a value") } << true
        << 0;
}

void tst_ItemInvForm::changedNewRowAsks()
{
    QFETCH(QString, description);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, stays);
    QFETCH(int, stored);
    QPointer<TfrmItemInv> form = newItem();
    activate(form);
    // Choosing a type changes the row in every case, even where the description stays empty;
    // without a change close() would not ask.
    form->cboItemType()->setFocus();
    QTest::keyClick(form->cboItemType(), Qt::Key_Down); // first type by name: "Custom"
    QCOMPARE(form->table().asInteger(QStringLiteral("ItemTypeID")), 7);
    if (!description.isEmpty()) {
        form->editDescription()->setFocus();
        QTest::keyClicks(form->editDescription(), description);
    }
    // close() asks before it returns, so the answer has to be waiting already.
    f->prompter->queue(Answer(answer));
    form->close();
    QCOMPARE(f->prompter->texts(), texts);
    const auto& question = f->prompter->prompts().first();
    QCOMPARE(question.caption, QStringLiteral("Brovane"));
    QCOMPARE(question.buttons, ui::Prompter::Buttons::YesNoCancel);
    QCOMPARE(question.icon, ui::Prompter::Icon::Question);
    QApplication::processEvents();
    // processEvents() alone does not carry out deferred deletions when no event loop is running,
    // so they are delivered by hand. Waiting for the screen to vanish would not do here, as some
    // rows expect it to survive.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(!form.isNull(), stays);
    QCOMPARE(f->rowCount(QStringLiteral("Item")), stored);
    if (stays)
        QCOMPARE(form->table().state(), db::Dataset::State::Insert);
}

void tst_ItemInvForm::unchangedExistingRowReleasesItsLock()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    list->mnuRefreshClick();
    list->btnEditClick();
    QPointer<TfrmItemInv> form = f->app->findChildren<TfrmItemInv*>().first();
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Soup"));
    form->editDescription()->setFocus();
    QTest::keyClicks(form->editDescription(), QStringLiteral("x")); // takes the record lock
    // The text is back to what it was, but the row remains in the Edit state. That is enough for
    // close() to ask, although no value differs.
    QTest::keyClick(form->editDescription(), Qt::Key_Backspace);
    QCOMPARE(form->table().state(), db::Dataset::State::Edit);
    f->prompter->queue(Answer::No);
    form->close();
    QCOMPARE(f->prompter->texts(), QStringList { "Do you want to save changes?" });
    // A second table on the same row plays another user: edit() needs the record lock that the
    // closed screen must have given up.
    db::Table other(*f->tdb, QStringLiteral("Item"));
    other.open();
    other.edit(); // the lock is free again
    other.cancel();
    QTRY_VERIFY(form.isNull());
}

void tst_ItemInvForm::okChecksInOrder_data()
{
    QTest::addColumn<bool>("clearNumber");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("chooseType");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Number, description and type are all missing here, and only the number is reported: checking
    // stops at the first field that fails.
    QTest::newRow("number-first") << true << "" << false << "Field 'Item no.' must have a value"
                                  << "editItemNo";
    QTest::newRow("description") << false << "" << true << "Field 'Description' must have a value"
                                 << "editDescription";
    QTest::newRow("type") << false << "Soup" << false << "Field 'Item Type' must have a value"
                          << "cboItemType";
}

void tst_ItemInvForm::okChecksInOrder()
{
    QFETCH(bool, clearNumber);
    QFETCH(QString, description);
    QFETCH(bool, chooseType);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmItemInv* form = newItem();
    activate(form);
    if (clearNumber) {
        // A new item comes with its number filled in, so the missing number has to be made by
        // deleting it.
        form->editItemNo()->selectAll();
        QTest::keyClick(form->editItemNo(), Qt::Key_Delete);
    }
    if (!description.isEmpty()) {
        form->editDescription()->setFocus();
        QTest::keyClicks(form->editDescription(), description);
    }
    if (chooseType) {
        form->cboItemType()->setFocus();
        QTest::keyClick(form->cboItemType(), Qt::Key_Down);
    }
    // Leaves the General page on purpose: the failed check has to bring that page back before it
    // can put the focus on the field.
    form->pages()->setCurrentIndex(1);
    form->memoNotes()->setFocus();
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(form->isVisible());
    QCOMPARE(form->pages()->currentIndex(), 0);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f->rowCount(QStringLiteral("Item")), 0);
}

void tst_ItemInvForm::duplicateKeyNamesTheNumber()
{
    f->addItem({ .id = 20000,
        .no = QStringLiteral("900"),
        .description = QStringLiteral("Old"),
        .type = 1 });
    // Number 1500 is free; what clashes is identifier 20000, already held by item 900. The user is
    // still told about the number and lands in its field, and the old row stays the only one.
    f->setCounters(1500, 20000); // the counter hands out an identifier in use
    TfrmItemInv* form = newItem();
    activate(form);
    QCOMPARE(form->table().asInteger(QStringLiteral("ItemID")), 20000);
    form->editDescription()->setFocus();
    QTest::keyClicks(form->editDescription(), QStringLiteral("Soup"));
    form->cboItemType()->setFocus();
    QTest::keyClick(form->cboItemType(), Qt::Key_Down);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Item no. already exists" });
    QCOMPARE(QApplication::focusWidget(), form->editItemNo());
    QVERIFY(form->isVisible());
    QCOMPARE(f->rowCount(QStringLiteral("Item")), 1);
}

void tst_ItemInvForm::ownShelfLifeStoredWithTheItem()
{
    namespace S = pantrio::ShelfLives;
    S::setForItemType(*f->tdb, 1, 4);
    TfrmItemInv* form = newItem();
    QVERIFY(form);
    activate(form);
    // Empty: the item keeps as long as its type says.
    QCOMPARE(form->editShelfLife()->text(), QString());
    QCOMPARE(form->editShelfLife()->placeholderText(), QStringLiteral("as its type"));
    form->editDescription()->setFocus();
    QTest::keyClicks(form->editDescription(), QStringLiteral("Soup"));
    form->cboItemType()->setFocus();
    QTest::keyClick(form->cboItemType(), Qt::Key_Down);
    form->editShelfLife()->setFocus();
    QTest::keyClicks(form->editShelfLife(), QStringLiteral("9"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // Item holds a single row here, so the highest identifier is that of the item just stored.
    // Names are quoted through the dialect because quoting differs between databases.
    const int id = f->value(QStringLiteral("SELECT MAX(%1) FROM %2")
                                .arg(f->tdb->dialect().quoteIdentifier(QStringLiteral("ItemID")),
                                    f->tdb->dialect().quoteIdentifier(QStringLiteral("Item"))))
                       .toInt();
    QCOMPARE(S::ofItem(*f->tdb, id), std::optional<int>(9));
    // The item's 9 is stored apart from the 4 of the type, which stays as it was set.
    QCOMPARE(S::ofItemType(*f->tdb, 1), std::optional<int>(4));
    // The item that goes takes its own with it.
    list->table().refresh();
    // Delete works on the current row of the list, so the item has to be located after the
    // refresh. The confirmation is answered by the queued Ok.
    QVERIFY(list->table().locate(QStringLiteral("ItemID"), id));
    f->prompter->queue(ui::Prompter::Answer::Ok);
    list->btnDeleteClick();
    QCOMPARE(f->rowCount(QStringLiteral("Item")), 0);
    // An empty optional means that the item has no value of its own. A leftover 9 would be picked
    // up by a later item with the same identifier.
    QCOMPARE(S::ofItem(*f->tdb, id), std::optional<int>());
}

void tst_ItemInvForm::numberOfAnotherItemIsRefused_data()
{
    QTest::addColumn<bool>("existing"); // change item 2 instead of entering a new one
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("refused");
    QTest::newRow("new-item-with-a-used-number") << false << "100" << true;
    QTest::newRow("new-item-with-a-free-number") << false << "101" << false;
    QTest::newRow("changed-item-takes-a-used-number") << true << "100" << true;
    // Typing 2000 again matches the item's own row, which must not count as another item.
    QTest::newRow("changed-item-keeps-its-number") << true << "2000" << false;
}

void tst_ItemInvForm::numberOfAnotherItemIsRefused()
{
    QFETCH(bool, existing);
    QFETCH(QString, number);
    QFETCH(bool, refused);
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("2000"),
        .description = QStringLiteral("Stew"),
        .type = 1 });
    list->mnuRefreshClick();
    TfrmItemInv* form = nullptr;
    if (existing) {
        QVERIFY(list->locateKey(QStringLiteral("ItemID"), 2));
        list->btnEditClick();
        form = f->app->findChildren<TfrmItemInv*>(QString(), Qt::FindDirectChildrenOnly).last();
    } else {
        form = newItem();
    }
    QVERIFY(form);
    activate(form);
    form->editItemNo()->setFocus();
    form->editItemNo()->selectAll();
    QTest::keyClicks(form->editItemNo(), number);
    form->editDescription()->setFocus();
    form->editDescription()->selectAll();
    QTest::keyClicks(form->editDescription(), QStringLiteral("Bread"));
    // An existing item already has type 1, while a new one could not pass the checks without
    // choosing a type.
    if (!existing) {
        form->cboItemType()->setFocus();
        QTest::keyClick(form->cboItemType(), Qt::Key_Down);
    }
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.open();
    int withNumber = 0;
    // Counts the rows that hold the number, because the row total is not enough: wrongly changing
    // item 2 to 100 would leave the total at 2, and only this count would show two rows with 100.
    for (item.first(); !item.eof(); item.next())
        withNumber += item.asString(QStringLiteral("ItemNo")) == number ? 1 : 0;
    if (refused) {
        QCOMPARE(f->prompter->texts(), QStringList { "Item no. already exists" });
        QCOMPARE(QApplication::focusWidget(), form->editItemNo());
        QVERIFY(form->isVisible());
        QCOMPARE(withNumber, 1);
        QCOMPARE(f->rowCount(QStringLiteral("Item")), 2);
    } else {
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
        QCOMPARE(withNumber, 1);
        QCOMPARE(f->rowCount(QStringLiteral("Item")), existing ? 2 : 3);
    }
}

void tst_ItemInvForm::okStoresAndMovesTheList()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("2000"),
        .description = QStringLiteral("Stew"),
        .type = 1 });
    list->mnuRefreshClick();
    QPointer<TfrmItemInv> form = newItem();
    activate(form);
    form->editDescription()->setFocus();
    QTest::keyClicks(form->editDescription(), QStringLiteral("Bread"));
    // Tab leaves the field, which passes the typed text to the row; the caption is read after
    // that.
    QTest::keyClick(form->editDescription(), Qt::Key_Tab);
    QCOMPARE(form->windowTitle(), QStringLiteral("Bread")); // the caption names the row
    form->editTaxCodes()->setFocus();
    // Typed in small letters to show that the field turns them into capitals, which is also how
    // they are stored.
    QTest::keyClicks(form->editTaxCodes(), QStringLiteral("pg"));
    QCOMPARE(form->editTaxCodes()->text(), QStringLiteral("PG"));
    form->editStandardCost()->setFocus();
    QTest::keyClicks(form->editStandardCost(), QStringLiteral("1234.5"));
    form->cboItemType()->setFocus();
    QTest::keyClick(form->cboItemType(), Qt::Key_Down);
    form->pages()->setCurrentIndex(1);
    form->memoNotes()->setFocus();
    QTest::keyClicks(form->memoNotes(), QStringLiteral("fresh"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    QTRY_VERIFY(form.isNull());
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.open();
    QVERIFY(item.locate(QStringLiteral("ItemID"), 10000));
    QCOMPARE(item.asString(QStringLiteral("ItemNo")), QStringLiteral("1001"));
    QCOMPARE(item.asString(QStringLiteral("ItemDescription")), QStringLiteral("Bread"));
    QCOMPARE(item.asString(QStringLiteral("TaxCodes")), QStringLiteral("PG"));
    QCOMPARE(item.asCurrency(QStringLiteral("StandardCost")).toDouble(), 1234.5);
    QCOMPARE(item.asString(QStringLiteral("Notes")), QStringLiteral("fresh"));
    QVERIFY(!item.asBoolean(QStringLiteral("Suspended")));
    // The list takes in the new row without a refresh by the test and makes it current. Positions
    // count from zero: 100 is at 0, the new item at 1 and 2000 at 2.
    QCOMPARE(list->table().recordCount(), 3);
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemID")), 10000);
    QCOMPARE(list->table().recNo(), 1); // "1001" sorts between "100" and "2000"
}

void tst_ItemInvForm::cancelDiscards()
{
    QPointer<TfrmItemInv> form = newItem();
    activate(form);
    form->editDescription()->setFocus();
    QTest::keyClicks(form->editDescription(), QStringLiteral("Soup"));
    // The Cancel button drops the typed text without asking, unlike closing the window of a
    // changed item.
    QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    QTRY_VERIFY(form.isNull());
    QCOMPARE(f->rowCount(QStringLiteral("Item")), 0);
}

void tst_ItemInvForm::readOnlyCost()
{
    f->addItem({ .id = 1,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Soup"),
        .type = 1,
        .price = 0,
        .suspended = false });
    list->mnuRefreshClick();
    list->btnEditClick();
    QPointer<TfrmItemInv> form = f->app->findChildren<TfrmItemInv*>().first();
    activate(form);
    QCOMPARE(form->editWgtAvgCost()->text(), QStringLiteral("2.50"));
    QCOMPARE(form->editStandardCost()->text(), QStringLiteral("3.00"));
    QTest::keyClicks(form->editWgtAvgCost(), QStringLiteral("9"));
    QCOMPARE(form->table().state(), db::Dataset::State::Browse); // read-only: ignored
    // Clearing the box opens the cost for typing and moves the focus there, so the user can type
    // at once.
    QTest::mouseClick(form->chkReadOnly(), Qt::LeftButton);
    QVERIFY(!form->editWgtAvgCost()->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), form->editWgtAvgCost());
    form->editWgtAvgCost()->selectAll();
    // Three decimals are typed although the screen showed two, to prove that storing does not
    // round to the shown form: 4.125 must come back, not 4.13.
    QTest::keyClicks(form->editWgtAvgCost(), QStringLiteral("4.125"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.open();
    QVERIFY(item.locate(QStringLiteral("ItemID"), 1));
    QCOMPARE(item.asCurrency(QStringLiteral("WgtAvgCost")).toDouble(), 4.125);
}

void tst_ItemInvForm::enterMovesToTheNextField()
{
    TfrmItemInv* form = newItem();
    activate(form);
    QCOMPARE(QApplication::focusWidget(), form->editItemNo());
    // Enter moves on from this single-line field as Tab would. The notes need the key for line
    // breaks, so there the focus stays and a newline is added.
    QTest::keyClick(form->editItemNo(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->chkSuspended());
    form->pages()->setCurrentIndex(1);
    form->memoNotes()->setFocus();
    QTest::keyClicks(form->memoNotes(), QStringLiteral("a"));
    QTest::keyClick(form->memoNotes(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->memoNotes());
    QCOMPARE(form->memoNotes()->toPlainText(), QStringLiteral("a\n"));
}

void tst_ItemInvForm::itemTypeButtonOpensTheTypesList()
{
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 4 });
    list->mnuRefreshClick();
    list->btnEditClick();
    TfrmItemInv* form = f->app->findChildren<TfrmItemInv*>().first();
    // The list opens on the type of the item. Type 4 is Supplies, which is not the first row, so
    // the row must have been looked up.
    QTest::mouseClick(form->btnItemType(), Qt::LeftButton);
    auto* types = f->app->findForm<TfrmItemTypesInv>(QStringLiteral("frmItemTypesInv"));
    QVERIFY(types);
    QVERIFY(types->isVisible());
    QCOMPARE(types->windowTitle(), QStringLiteral("Item Types"));
    QCOMPARE(types->table().asString(QStringLiteral("TypeName")), QStringLiteral("Supplies"));
    // A new item has no type: the list goes to its first row.
    TfrmItemInv* fresh = newItem();
    // The types window is already open and is reused, so the same pointer can be checked. Its row
    // has to move away from Supplies, where the first click left it.
    QTest::mouseClick(fresh->btnItemType(), Qt::LeftButton);
    QCOMPARE(types->table().asString(QStringLiteral("TypeName")), QStringLiteral("Custom"));
    QVERIFY(f->prompter->prompts().isEmpty());
}

QTEST_MAIN(tst_ItemInvForm)
#include "tst_ItemInvForm.moc"
