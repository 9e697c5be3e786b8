/*
 * Drives the inventory count screen against a small stocked kitchen, from choosing a location to
 * the usage documents that OK writes. A test fills the tables with kitchen(), opens the screen,
 * chooses a location by its key and types counts through the grid's editor. It then compares the
 * list's rows, the messages shown and the rows in the database. The screen's answers come from a
 * queue on the fixture's prompter, so an answer must be queued before the click that asks for it.
 * OK writes what is missing against the prior quantity: 10 on the books and 7 counted make a usage
 * line of 3.
 */
#include "pantrio/browse/ListForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/EnterInventoryForm.h"
#include "pantrio/transactions/EnterInventoryFormModel.h"
#include "platform/db/Table.h"
#include "tests/pantrio/transactions/CountFixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

using Answer = ui::Prompter::Answer;

namespace {

/** The editor open in the grid (a closed one may wait for its deletion meanwhile). */
QDoubleSpinBox* openCountEditor(CountGrid* grid)
{
    // Looks among the viewport's children by object name and skips hidden ones, so that an editor
    // already closed is not taken for the open one. Null when no cell is being edited.
    for (auto* spin : grid->viewport()->findChildren<QDoubleSpinBox*>(QStringLiteral("spinCount")))
        if (spin->isVisible())
            return spin;
    return nullptr;
}

// This and the three questions below are compared as whole texts, so the places where the lines
// break are part of what is checked.
const QString UnpostedWarning = QStringLiteral(
    "There are unposted transactions for this location.\r\nYou cannot enter the inventory for "
    "this location until all\r\ntransactions involving this location have been posted.");
const QString ProceedQuestion = QStringLiteral(
    "Proceed with calculating the item usage based\r\nupon the quantities that have been "
    "entered?");
const QString LocationQuestion = QStringLiteral(
    "If you change Locations the edits you \r\nhave made to the inventory list will be "
    "lost.\r\nProceed with changing the Location?");
const QString ItemsQuestion = QStringLiteral(
    "If you change items to be included the edits you \r\nhave made to the inventory list will "
    "be lost.\r\nProceed with changing the items?");

/** The usage list of the floor above, as far as the count screen sees it. */
class UsagesStandIn : public ListForm {
public:
    // Made with the usage list's component and keyed by UsageID, so that the screen can bring the
    // open list to a usage it has just written; okRecordsTheDifferencesOnce() checks this.
    explicit UsagesStandIn(db::Database& db)
        : ListForm(db, pantrio::Components::Usages, QStringLiteral("IUsage"), QString())
    {
        setKeyField(QStringLiteral("UsageID"));
        finishCreate();
    }

protected:
    // The tests open no usage from this list, so it has no edit form to give.
    EditForm* createEditForm() override { return nullptr; }
};

} // namespace

class tst_EnterInventoryForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showingStartsWithNoLocation();
    void okFollowsLocationAndDate_data();
    void okFollowsLocationAndDate();
    void locationWithUnpostedDocumentsIsRefused_data();
    void locationWithUnpostedDocumentsIsRefused();
    void changingLocationAsksBeforeLosingCounts_data();
    void changingLocationAsksBeforeLosingCounts();
    void zeroCountItemsAndDeductedUsage();
    void zeroCountBoxAsksAndRefusesUnpostedStock();
    void sortOrdersGroupingAndSearch();
    void countEditorRangeFollowsTheRow_data();
    void countEditorRangeFollowsTheRow();
    void typedCountsReadAsTheLocaleWrites_data();
    void typedCountsReadAsTheLocaleWrites();
    void deleteKeyLeavesAnItemOut();
    void okRecordsTheDifferencesOnce();
    void usageSavedElsewhereShowsTheWayBack();
    void okAnswers_data();
    void okAnswers();
    void countsAsTheBooksRecordNothing();
    void zeroCostWarnsOncePerItem();
    void importedCountsAddUpAndAskAboutBadLines();
    void importThroughTheFileDialog();

private:
    /** Items 1-3 ("Food": Apples, Beans, Carrots) with 10, 5 and 0 at Main Kitchen (1), Pantry
     *  (2) without stock; item 4 "Flour" ("Dry") without any balance. */
    void kitchen();
    // Shows a new count screen with no location chosen yet and watches its list model for
    // inconsistencies.
    TFormEnterInventory* openScreen();
    void chooseLocation(TFormEnterInventory* form, int warehouseID);
    /** Types the count into the item's "Current Quantity" as the user does. */
    void typeCount(TFormEnterInventory* form, int itemID, const QString& text);
    // The counts in the order of the list's entries, without the headings that the model adds when
    // it groups.
    QList<double> counts(TFormEnterInventory* form);
    QList<int> items(TFormEnterInventory* form);
    // Made anew in init() and dropped in cleanup(), so counters, stock and queued answers do not
    // carry over from one data row to the next.
    std::unique_ptr<CountFixture> f;
};

void tst_EnterInventoryForm::init() { COUNT_FIXTURE(f, true); }

void tst_EnterInventoryForm::cleanup() { f.reset(); }

void tst_EnterInventoryForm::kitchen()
{
    f->addThreeItems();
    f->addItemType({ .id = 2, .name = QStringLiteral("Dry") });
    f->addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
    // The 0.5 matters later: it is the cost that the usage line for this item must show in
    // countsAsTheBooksRecordNothing().
    f->addItem({ .id = 4,
        .no = QStringLiteral("D4"),
        .description = QStringLiteral("Flour"),
        .type = 2,
        .average = 0.5 });
    f->addVendor({ .id = 1 });
}

// The model tester is a child of the form and so lives as long as the form does. In this mode a
// wrong signal or index from the list model fails the test that is running, which means each test
// using this also checks the model while it reloads, groups and deletes.
TFormEnterInventory* tst_EnterInventoryForm::openScreen()
{
    auto* form = new TFormEnterInventory(f->db());
    form->show();
    QAbstractItemModelTester* tester = new QAbstractItemModelTester(
        form->countList(), QAbstractItemModelTester::FailureReportingMode::QtTest, form);
    Q_UNUSED(tester);
    return form;
}

// Finds the entry by the key at the end of its text, such as "Main Kitchen          [1]", because
// positions shift as locations are added. Choosing the entry that is already current changes no
// index, so to have a location loaded again a test must go to another one first.
void tst_EnterInventoryForm::chooseLocation(TFormEnterInventory* form, int warehouseID)
{
    for (int i = 0; i < form->cboLocation()->count(); ++i)
        if (pantrio::PhysicalCount::locationIDOf(form->cboLocation()->itemText(i)) == warehouseID) {
            form->cboLocation()->setCurrentIndex(i);
            return;
        }
    QFAIL("no such location");
}

// Opens the editor on the item's count, replaces what is there and confirms with Return. The item
// is looked up by key, so this works in any sort order and with headings in between. A failed
// check returns from this helper only.
void tst_EnterInventoryForm::typeCount(TFormEnterInventory* form, int itemID, const QString& text)
{
    CountGrid* grid = form->grdInventory();
    const int row = form->countList()->modelRowOfItem(itemID);
    QVERIFY(row >= 0);
    const QModelIndex cell = form->countList()->index(row, CountListModel::ColCurrentQuantity);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* spin = openCountEditor(grid);
    QVERIFY(spin);
    // Selects the quantity already shown, so that the typed text replaces it instead of joining
    // it: "7" over "10" must not become "107".
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid stores the value once Return is handled
}

// Reads the entries and not the model's rows, so the result has one number for each item also when
// the list is grouped. An item that nobody has counted gives its book quantity, as in 10, 5, 0 for
// the fresh kitchen.
QList<double> tst_EnterInventoryForm::counts(TFormEnterInventory* form)
{
    QList<double> out;
    for (const auto& r : form->countList()->rows())
        out << r.counted();
    return out;
}

// The item keys in the order shown, which is how the sorting tests see the order.
QList<int> tst_EnterInventoryForm::items(TFormEnterInventory* form)
{
    QList<int> out;
    for (const auto& r : form->countList()->rows())
        out << r.itemID;
    return out;
}

// Checks the screen as it first appears, then that hiding and showing it again forgets the
// location and reads the locations anew.
void tst_EnterInventoryForm::showingStartsWithNoLocation()
{
    kitchen();
    auto* form = openScreen();
    QCOMPARE(form->objectName(), QStringLiteral("FormEnterInventory"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Enter Inventory"));
    QCOMPARE(form->cboLocation()->count(), 2);
    QCOMPARE(form->cboLocation()->itemText(0), QStringLiteral("Main Kitchen          [1]"));
    // Two locations are offered but none is chosen, and the list and OK wait for that choice.
    QCOMPARE(form->cboLocation()->currentIndex(), -1);
    QVERIFY(form->countList()->isEmpty());
    QVERIFY(!form->btnOK()->isEnabled());
    QVERIFY(!form->chkIncludeZeroCount()->isChecked());
    // The date may lie up to three days ahead; okFollowsLocationAndDate() tests both this end and
    // the past one.
    QCOMPARE(form->dateInventory()->maximumDate(), QDate::currentDate().addDays(3));
    QStringList titles;
    for (int c = 0; c < CountListModel::ColumnCount; ++c)
        titles << form->countList()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles,
        QStringList({ "Item\nNo", "Category", "Item", "Standard\nCost", "Prior\nQuantity",
            "Current\nQuantity" }));
    // Every input has its label.
    QStringList buddies;
    // Gathers the controls that labels point to as their buddies. The loop below then names an
    // input that lacks a label.
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->buddy())
            buddies << label->buddy()->objectName();
    for (const char* name :
        { "cboLocation", "dateInventory", "grdInventory", "cboSortOrder", "editSearch" })
        QVERIFY2(buddies.contains(QLatin1String(name)), name);

    // A location chosen, then the screen hidden and shown again: it starts afresh.
    chooseLocation(form, 1);
    // The third item has a balance of 0 at this location and still counts as stocked there. Item 4
    // has no balance at all and is left out.
    QCOMPARE(form->countList()->rows().size(), 3);
    // Added while the screen exists, so the combo can know of it only by reading the locations
    // again when shown. It then comes first, because the entries are ordered by name.
    f->addLocation({ .id = 3, .name = QStringLiteral("Annex") });
    form->btnCancel()->click();
    QVERIFY(!form->isVisible());
    form->show();
    QCOMPARE(form->cboLocation()->count(), 3);
    QCOMPARE(form->cboLocation()->itemText(0), QStringLiteral("Annex          [3]"));
    QCOMPARE(form->cboLocation()->currentIndex(), -1);
    QVERIFY(form->countList()->isEmpty());
    QVERIFY(!form->btnOK()->isEnabled());
}

// The oldest date allowed is 364 days back; at 365 OK goes off. A negative number of days ago lies
// ahead, so -3 is the latest date the box takes.
void tst_EnterInventoryForm::okFollowsLocationAndDate_data()
{
    QTest::addColumn<bool>("located");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no-location") << false << 0 << false;
    QTest::newRow("today") << true << 0 << true;
    QTest::newRow("364-days-ago") << true << 364 << true;
    QTest::newRow("a-year-ago") << true << 365 << false;
    QTest::newRow("ahead") << true << -3 << true;
}

// OK needs both a location and a date that is not too old. The list need not have any entry, which
// is why the location without stock is used.
void tst_EnterInventoryForm::okFollowsLocationAndDate()
{
    QFETCH(bool, located);
    QFETCH(int, daysAgo);
    QFETCH(bool, enabled);
    kitchen();
    auto* form = openScreen();
    if (located)
        chooseLocation(form, 2); // a location whose list stays empty still counts
    form->dateInventory()->setDate(QDate::currentDate().addDays(-daysAgo));
    QCOMPARE(form->btnOK()->isEnabled(), enabled);
    // Later dates cannot be picked.
    form->dateInventory()->setDate(QDate::currentDate().addDays(10));
    // The date box limits a date beyond its maximum, so ten days ahead becomes three.
    QCOMPARE(form->dateInventory()->date(), QDate::currentDate().addDays(3));
}

void tst_EnterInventoryForm::locationWithUnpostedDocumentsIsRefused_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("receipt") << "receipt";
    QTest::newRow("adjustment") << "adjustment";
    QTest::newRow("usage") << "usage";
}

// Enters one unposted document for the location and chooses it. The warning comes and the list
// stays empty, yet the location remains selected, so the user can see which one was refused.
void tst_EnterInventoryForm::locationWithUnpostedDocumentsIsRefused()
{
    QFETCH(QString, document);
    kitchen();
    if (document == QLatin1String("receipt"))
        f->addReceipt({ .id = 7, .location = 1, .lines = { { 1, 4 } } });
    else if (document == QLatin1String("adjustment"))
        f->addAdjustment({ .id = 7, .location = 1, .lines = { { 1, 4 } } });
    else
        f->addUsage({ .id = 7, .location = 1, .lines = { { 1, 4 } } });
    auto* form = openScreen();
    chooseLocation(form, 1);
    QCOMPARE(f->prompter->texts(), QStringList { UnpostedWarning });
    QCOMPARE(f->prompter->prompts().last().icon, ui::Prompter::Icon::Warning);
    QVERIFY(form->countList()->isEmpty());
    QCOMPARE(form->selectedWarehouseID(), 1);

    // Once it is posted, the location can be counted.
    f->postAll();
    f->prompter->clear();
    // The combo already stands on location 1, and setting the same index again would signal
    // nothing. Going by way of location 2 makes the screen look at location 1 afresh.
    chooseLocation(form, 2);
    chooseLocation(form, 1);
    QVERIFY(f->prompter->texts().isEmpty());
    QCOMPARE(form->countList()->rows().size(), 3);
}

void tst_EnterInventoryForm::changingLocationAsksBeforeLosingCounts_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("yes") << Answer::Yes;
    QTest::newRow("no") << Answer::No;
}

// Types a count and then chooses another location. Yes moves on and loses the count, while No must
// put the combo back to where it was and keep the count.
void tst_EnterInventoryForm::changingLocationAsksBeforeLosingCounts()
{
    QFETCH(Answer, answer);
    kitchen();
    // Gives the second location 3 of item 1, so that its list can be told from the first one's.
    f->addBalance(1, 2, 3);
    auto* form = openScreen();
    chooseLocation(form, 1);
    QCOMPARE(counts(form), QList<double>({ 10, 5, 0 }));
    // Choosing another location with nothing typed asks nothing.
    chooseLocation(form, 2);
    // Counts filled in from the books are not edits, so nothing would be lost and nothing is
    // asked.
    QVERIFY(f->prompter->texts().isEmpty());
    chooseLocation(form, 1);
    typeCount(form, 1, QStringLiteral("7"));
    QCOMPARE(counts(form), QList<double>({ 7, 5, 0 }));
    f->prompter->queue(answer);
    chooseLocation(form, 2);
    QCOMPARE(f->prompter->texts(), QStringList { LocationQuestion });
    if (answer == Answer::No) {
        // Index 0 is the first location by name, with key 1. The combo had already moved when the
        // question came, so the screen has to move it back.
        QCOMPARE(form->cboLocation()->currentIndex(), 0);
        QCOMPARE(form->selectedWarehouseID(), 1);
        QCOMPARE(counts(form), QList<double>({ 7, 5, 0 }));
    } else {
        QCOMPARE(form->selectedWarehouseID(), 2);
        QCOMPARE(items(form), QList<int>({ 1 }));
        QCOMPARE(counts(form), QList<double>({ 3 }));
    }
}

// Ticking the box adds the items without a balance at the location, and loading the list again
// takes usage entered meanwhile off the prior quantities.
void tst_EnterInventoryForm::zeroCountItemsAndDeductedUsage()
{
    kitchen();
    auto* form = openScreen();
    chooseLocation(form, 1);
    QCOMPARE(items(form), QList<int>({ 1, 2, 3 }));
    // Usage entered while the screen is open: the reload deducts it.
    f->addUsage({ .id = 30, .location = 1, .lines = { { 2, 1.6 }, { 4, 1 } } });
    QTest::mouseClick(form->chkIncludeZeroCount(), Qt::LeftButton);
    QVERIFY(f->prompter->texts().isEmpty());
    QCOMPARE(items(form), QList<int>({ 1, 2, 3, 4 }));
    const auto& rows = form->countList()->rows();
    // The 1.6 used is rounded to 2 before it is taken off: 5 - 2 = 3. The count is filled in with
    // the same 3, so the item shows no difference.
    QCOMPARE(rows.at(1).priorQuantity, std::optional<double>(3)); // 5 - round(1.6)
    QCOMPARE(rows.at(1).quantity, std::optional<double>(3));
    // Item 4 has no balance, so the pending 1 is taken from 0 and the prior quantity becomes
    // negative.
    QCOMPARE(rows.at(3).priorQuantity, std::optional<double>(-1)); // no balance, 1 pending
    // Filling the list does not count as editing it; otherwise unticking the box below would ask a
    // question.
    QVERIFY(!form->countList()->isEdited());

    // Cleared again: only the items with a balance at the location.
    QTest::mouseClick(form->chkIncludeZeroCount(), Qt::LeftButton);
    QCOMPARE(items(form), QList<int>({ 1, 2, 3 }));
    // Clearing the box loads the list again, and the pending usage is still deducted: 3 and not 5.
    QCOMPARE(form->countList()->rows().at(1).prior(), 3.0);
}

// With a count typed, the box asks before it reloads. No must undo the tick and keep the counts.
// After Yes the reload itself may still be refused.
void tst_EnterInventoryForm::zeroCountBoxAsksAndRefusesUnpostedStock()
{
    kitchen();
    auto* form = openScreen();
    chooseLocation(form, 1);
    typeCount(form, 2, QStringLiteral("4"));
    f->prompter->queue(Answer::No);
    QTest::mouseClick(form->chkIncludeZeroCount(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { ItemsQuestion });
    QVERIFY(!form->chkIncludeZeroCount()->isChecked());
    QCOMPARE(counts(form), QList<double>({ 10, 4, 0 }));

    // A receipt entered meanwhile cannot be deducted: the reload is refused.
    f->addReceipt({ .id = 8, .location = 1, .lines = { { 1, 5 } } });
    f->prompter->clear();
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->chkIncludeZeroCount(), Qt::LeftButton);
    // The question comes first and the warning after it, so the user has already given up the
    // typed counts when the reload is refused.
    QCOMPARE(f->prompter->texts(), QStringList({ ItemsQuestion, UnpostedWarning }));
    // The tick stays, as the user agreed to it; it is the list that is left empty.
    QVERIFY(form->chkIncludeZeroCount()->isChecked());
    QVERIFY(form->countList()->isEmpty());
}

// Goes through the four orders and the search with values chosen so that each order gives a
// different sequence of items.
void tst_EnterInventoryForm::sortOrdersGroupingAndSearch()
{
    kitchen();
    f->addItemType({ .id = 3, .name = QStringLiteral("bakery") });
    // The number "0E" sorts first, the name falls between Beans and Carrots, and the standard cost
    // of 0.25 is the lowest, so this item shows at a glance which order is in force.
    f->addItem({ .id = 5,
        .no = QStringLiteral("0E"),
        .description = QStringLiteral("Bread"),
        .type = 3,
        .average = 1,
        .standard = 0.25 });
    f->addBalance(5, 1, 2);
    for (const auto& [item, cost] : QList<QPair<int, double>> { { 1, 3 }, { 2, 1 }, { 3, 2 } })
        f->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                    .arg(f->n("Item"), f->n("StandardCost"), f->n("ItemID")),
            { CountFixture::money(cost), item });
    auto* form = openScreen();
    chooseLocation(form, 1);
    QCOMPARE(items(form), QList<int>({ 5, 1, 2, 3 })); // item no. at first
    QCOMPARE(form->countList()->rowCount(), 4);

    // "Category" groups: a heading before each category, spanning the row.
    QTest::mouseClick(form->grdInventory()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(form->grdInventory()->horizontalHeader()->sectionViewportPosition(
                   CountListModel::ColCategory)
                + 5,
            5));
    // The click on the column's heading must also move the drop-down, so that the two ways of
    // choosing an order agree.
    QCOMPARE(form->cboSortOrder()->currentText(), QStringLiteral("Category"));
    // Four items and two headings make 6 rows: "bakery" at 0 with its one item at 1, "Food" at 2
    // with its three items at 3 to 5. That the lower-case name comes before "Food" shows the order
    // to ignore case.
    QCOMPARE(form->countList()->rowCount(), 6);
    QVERIFY(form->countList()->isHeading(0));
    QCOMPARE(form->countList()->index(0, 0).data().toString(), QStringLiteral("bakery"));
    QCOMPARE(form->grdInventory()->columnSpan(0, 0), int(CountListModel::ColumnCount));
    QVERIFY(form->countList()->isHeading(2));
    QCOMPARE(form->countList()->index(2, 0).data().toString(), QStringLiteral("Food"));
    // A heading is merely enabled, so it can be neither selected nor edited as if it were an item.
    QCOMPARE(
        form->countList()->flags(form->countList()->index(2, CountListModel::ColCurrentQuantity)),
        Qt::ItemIsEnabled);

    // The drop-down chooses the order too; the others do not group.
    form->cboSortOrder()->setCurrentIndex(3);
    // Setting the index from code does not send activated(), which Qt keeps for a choice made by
    // the user, so the test sends it itself.
    emit form->cboSortOrder()->activated(3);
    // Ordered by standard cost: 0.25, 1, 2 and 3 belong to items 5, 2, 3 and 1. The headings are
    // gone and the row count is back to 4.
    QCOMPARE(items(form), QList<int>({ 5, 2, 3, 1 }));
    QCOMPARE(form->countList()->rowCount(), 4);
    form->cboSortOrder()->setCurrentIndex(2);
    emit form->cboSortOrder()->activated(2);
    // Ordered by name: Apples, Beans, Bread, Carrots.
    QCOMPARE(items(form), QList<int>({ 1, 2, 5, 3 }));

    // Incremental search in the current order.
    QTest::keyClicks(form->editSearch(), QStringLiteral("br"));
    // "br" passes over Beans and finds Bread. Taking back the "r" leaves "b", and the search
    // returns to the first match, Beans.
    QCOMPARE(form->grdInventory()->currentItemID(), 5);
    QTest::keyClick(form->editSearch(), Qt::Key_Backspace);
    QCOMPARE(form->grdInventory()->currentItemID(), 2);
}

// A count may not go above the prior quantity: with 10 on the books the "2" of "12" is not
// accepted and the 1 stays. An item with nothing on hand still gets a range up to 1, so that one
// found on the shelf can be entered.
void tst_EnterInventoryForm::countEditorRangeFollowsTheRow_data()
{
    QTest::addColumn<int>("itemID");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("count");
    QTest::newRow("up-to-the-prior") << 1 << 10.0 << "12" << 1.0; // 12 is past 10: "1" stays
    QTest::newRow("within") << 1 << 10.0 << "6.5" << 6.5;
    QTest::newRow("nothing-on-hand") << 3 << 1.0 << "1" << 1.0;
}

// Opens the editor on one item and checks its limits before typing, since they are set for the row
// and not for the grid as a whole.
void tst_EnterInventoryForm::countEditorRangeFollowsTheRow()
{
    QFETCH(int, itemID);
    QFETCH(double, maximum);
    QFETCH(QString, typed);
    QFETCH(double, count);
    kitchen();
    auto* form = openScreen();
    chooseLocation(form, 1);
    CountGrid* grid = form->grdInventory();
    const QModelIndex cell = form->countList()->index(
        form->countList()->modelRowOfItem(itemID), CountListModel::ColCurrentQuantity);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* spin = openCountEditor(grid);
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->maximum(), maximum);
    QCOMPARE(spin->singleStep(), 1.0);
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // A pending edit is stored when the screen needs the list (here: before reading it).
    form->grdInventory()->storePendingEdit();
    // entryAt() turns the model's row into a place in rows(). The two differ as soon as the list
    // is grouped, because headings take rows of the model.
    QCOMPARE(form->countList()->rows().at(form->countList()->entryAt(cell.row())).counted(), count);
    // Only the count and the standard cost take typing.
    QVERIFY(!(form->countList()->flags(cell.siblingAtColumn(CountListModel::ColPriorQuantity))
        & Qt::ItemIsEditable));
    QVERIFY(form->countList()->flags(cell.siblingAtColumn(CountListModel::ColStandardCost))
        & Qt::ItemIsEditable);
}

// The other locale's decimal sign is refused rather than dropped or read as grouping: in en_US
// "1,5" must become neither 15 nor 1.5. The -1 is free to mean refusal because the editor's
// minimum is 0.
void tst_EnterInventoryForm::typedCountsReadAsTheLocaleWrites_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("count"); // -1: refused, the count as it was
    QTest::newRow("english-point") << "en_US" << "6.5" << 6.5;
    QTest::newRow("english-comma-refused") << "en_US" << "1,5" << -1.0;
    QTest::newRow("german-comma") << "de_DE" << "6,5" << 6.5;
    QTest::newRow("german-point-refused") << "de_DE" << "1.5" << -1.0;
}

// Types under the row's locale and then has the pending edit stored, which is where the text is
// read and perhaps refused.
void tst_EnterInventoryForm::typedCountsReadAsTheLocaleWrites()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, count);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // Puts the process's default locale back even when a check below returns early.
    const auto back = qScopeGuard([&before] { QLocale::setDefault(before); });
    kitchen();
    auto* form = openScreen();
    chooseLocation(form, 1);
    CountGrid* grid = form->grdInventory();
    const QModelIndex cell = form->countList()->index(
        form->countList()->modelRowOfItem(1), CountListModel::ColCurrentQuantity);
    // Taken before the editor opens, to compare with after a refusal.
    const double was = form->countList()->rows().at(form->countList()->entryAt(cell.row())).counted();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* spin = openCountEditor(grid);
    QVERIFY(spin);
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // Cleared after the typing, so the one message expected must come from storing the edit.
    f->prompter->clear();
    grid->storePendingEdit();
    const double now = form->countList()->rows().at(form->countList()->entryAt(cell.row())).counted();
    if (count < 0) {
        QCOMPARE(f->prompter->texts(),
            QStringList { QStringLiteral("'%1' is not a valid floating point value").arg(typed) });
        QCOMPARE(now, was);
    } else {
        QVERIFY(f->prompter->texts().isEmpty());
        QCOMPARE(now, count);
    }
}

// An item removed with Delete must not be written by OK, even though a count was typed for it.
void tst_EnterInventoryForm::deleteKeyLeavesAnItemOut()
{
    kitchen();
    f->setCounters(4000, 60);
    auto* form = openScreen();
    chooseLocation(form, 1);
    typeCount(form, 1, QStringLiteral("7"));
    typeCount(form, 2, QStringLiteral("1"));
    form->grdInventory()->setCurrentItem(2);
    QTest::keyClick(form->grdInventory(), Qt::Key_Delete);
    QCOMPARE(items(form), QList<int>({ 1, 3 }));
    // Leaving an item out is an edit like a typed count, so changing the location would ask first.
    QVERIFY(form->countList()->isEdited());
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // Item 1 gives 10 - 7 = 3 at a cost of 2.5. Item 2 would have given 5 - 1 = 4 if it were still
    // in the list.
    QCOMPARE(f->usageLines(4000), QList<UsageLineRow>({ { 1, 1, 3, 2.5 } }));
}

// OK is pressed on a list whose prior quantities have become outdated, then the list is refreshed
// through the box and the count entered again.
void tst_EnterInventoryForm::usageSavedElsewhereShowsTheWayBack()
{
    // Another workstation saves usage at the location while it is counted: the calculation
    // writes nothing and says what works; OK stays on, and the way it names does work.
    kitchen();
    f->setCounters(800, 1);
    auto* form = openScreen();
    chooseLocation(form, 1);
    typeCount(form, 1, QStringLiteral("7"));
    f->addUsage({ .id = 31, .location = 1, .lines = { { 1, 2 } } });
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // The usual question and then the refusal: that the stock had changed is found out after the
    // user has answered Yes.
    QCOMPARE(f->prompter->texts().size(), 2);
    const QString refusal = f->prompter->texts().last();
    QVERIFY2(refusal.contains(QStringLiteral("Nothing was written"))
            && refusal.contains(QStringLiteral("\"Include Zero Count Items\"")),
        qPrintable(refusal));
    QCOMPARE(f->count(QStringLiteral("IUsage")), 1); // the other workstation's only
    QVERIFY(form->btnOK()->isEnabled());

    // Ticking the box fills the list again with that usage deducted (8 of 10 apples).
    f->prompter->clear();
    f->prompter->queue(Answer::Yes); // the typed count may go
    QTest::mouseClick(form->chkIncludeZeroCount(), Qt::LeftButton);
    QCOMPARE(form->countList()->rows().at(0).prior(), 8.0);
    typeCount(form, 1, QStringLiteral("7"));
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // The refreshed prior quantity is 8, so counting 7 leaves 1 to record. With the 2 saved
    // elsewhere this makes the 3 that are missing from the 10, and nothing is counted twice.
    QCOMPARE(f->usageLines(800), QList<UsageLineRow>({ { 1, 1, 1, 2.5 } }));
}

// Follows three presses of OK on one screen: the first records a difference, the second finds
// none, the third records a further one. This works because each recording makes the counted
// quantities the new prior ones.
void tst_EnterInventoryForm::okRecordsTheDifferencesOnce()
{
    kitchen();
    f->setCounters(500, 0);
    // Brought up before OK is pressed, so that there is an open list for the screen to update.
    auto* usages = new UsagesStandIn(f->db());
    usages->bringUp();
    auto* form = openScreen();
    chooseLocation(form, 1);
    form->dateInventory()->setDate(QDate::currentDate().addDays(-2));
    typeCount(form, 1, QStringLiteral("7"));
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { ProceedQuestion });
    QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::YesNoCancel);
    QVERIFY(form->isVisible());

    QCOMPARE(f->count(QStringLiteral("IUsage")), 1);
    // One line only, 10 - 7 = 3. The items left at their book quantities get no line.
    QCOMPARE(f->usageLines(500), QList<UsageLineRow>({ { 1, 1, 3, 2.5 } }));
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("UsageNo"), f->n("IUsage"))),
        QVariant(QStringLiteral("0")));
    QCOMPARE(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("InventoryDate"), f->n("IUsage")))
            .toDate(),
        QDate::currentDate().addDays(-2));
    // The usage took key 500 and number 0 from the counters, which then stand at 10001 and 1. The
    // next usage recorded below is found under 10001.
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 10001, 1 })));
    // The open usage list shows the new usage.
    QCOMPARE(usages->table().asInteger(QStringLiteral("UsageID")), 500);

    // OK stays off until the date or the location changes; the list now reads the count.
    QVERIFY(!form->btnOK()->isEnabled());
    QVERIFY(!form->countList()->isEdited());
    QCOMPARE(form->countList()->rows().at(0).prior(), 7.0);
    form->dateInventory()->setDate(QDate::currentDate());
    QVERIFY(form->btnOK()->isEnabled());
    // A second OK on the same counts records nothing more.
    f->prompter->queue(Answer::Yes);
    // The counts equal the prior quantities now, so neither a usage is written nor a number used
    // up, although OK was on again.
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->count(QStringLiteral("IUsage")), 1);
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 10001, 1 })));
    // A further count on the same list is recorded against it.
    form->dateInventory()->setDate(QDate::currentDate().addDays(-1));
    typeCount(form, 1, QStringLiteral("6"));
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // Measured against the 7 recorded before and not against the 10 still on the books: 7 - 6 = 1.
    QCOMPARE(f->usageLines(10001), QList<UsageLineRow>({ { 1, 1, 1, 2.5 } }));

    // Posted, the books read the count.
    f->post(pantrio::UsagePosting());
    // The two usages together bring the balance to the last count: 10 - 3 - 1 = 6. Item 2 had no
    // line and keeps its 5.
    QCOMPARE(f->balance(1, 1), std::optional<double>(6));
    QCOMPARE(f->balance(2, 1), std::optional<double>(5));
}

// The question's two ways of not calculating differ: No closes the screen, Cancel leaves it open
// to go on counting.
void tst_EnterInventoryForm::okAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("visible");
    QTest::newRow("no-hides") << Answer::No << false;
    QTest::newRow("cancel-does-nothing") << Answer::Cancel << true;
}

// Whichever of the two is given, nothing may be written. No counters were set up for this test, so
// their absence afterwards shows that no number was asked for.
void tst_EnterInventoryForm::okAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, visible);
    kitchen();
    auto* form = openScreen();
    chooseLocation(form, 1);
    typeCount(form, 1, QStringLiteral("7"));
    f->prompter->queue(answer);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(form->isVisible(), visible);
    QCOMPARE(f->count(QStringLiteral("IUsage")), 0);
    QVERIFY(!f->counters());
    QVERIFY(form->btnOK()->isEnabled());
}

// A surplus by itself makes no usage. Once another item has been used up, the surplus is written
// along with it as a negative quantity.
void tst_EnterInventoryForm::countsAsTheBooksRecordNothing()
{
    kitchen();
    f->setCounters(900, 12);
    auto* form = openScreen();
    // Ticked while no location is chosen, so there is no list to reload yet; choosing the location
    // then brings in item 4 from the start.
    QTest::mouseClick(form->chkIncludeZeroCount(), Qt::LeftButton);
    chooseLocation(form, 1);
    QCOMPARE(items(form), QList<int>({ 1, 2, 3, 4 }));
    typeCount(form, 4, QStringLiteral("1")); // found on the shelf: above the books only
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { ProceedQuestion });
    QCOMPARE(f->count(QStringLiteral("IUsage")), 0);
    QCOMPARE(f->counters(), (std::optional<QPair<int, int>>({ 900, 12 })));
    // The count was dealt with although nothing was written, so OK goes off as after a recording,
    // and the date has to change to bring it back.
    QVERIFY(!form->btnOK()->isEnabled());
    // With consumption elsewhere, the find becomes a line of its own.
    form->dateInventory()->setDate(QDate::currentDate().addDays(-1));
    typeCount(form, 2, QStringLiteral("2"));
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // Item 2 gives 5 - 2 = 3 at 1.25, and item 4 gives 0 - 1 = -1 at 0.5. Its count of 1 was still
    // in the list from the first round.
    QCOMPARE(f->usageLines(900), QList<UsageLineRow>({ { 1, 2, 3, 1.25 }, { 2, 4, -1, 0.5 } }));
}

// An item without an average cost is still recorded, at a cost of zero and with a warning that
// names it. The item that has a cost gets no warning.
void tst_EnterInventoryForm::zeroCostWarnsOncePerItem()
{
    kitchen();
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = 2")
                .arg(f->n("Item"), f->n("WgtAvgCost"), f->n("ItemID")));
    f->setCounters(1500, 1500);
    auto* form = openScreen();
    chooseLocation(form, 1);
    typeCount(form, 1, QStringLiteral("9"));
    typeCount(form, 2, QStringLiteral("4"));
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(),
        QStringList({ ProceedQuestion,
            QStringLiteral("Beans, Item ID: 2\r\nhas no Weighted Average Cost.\r\nThe usage will "
                           "be calculated with a zero cost.\r\nYou should edit the resulting "
                           "usage record and \r\ncorrect the cost, if necessary.") }));
    QCOMPARE(f->prompter->prompts().last().icon, ui::Prompter::Icon::Warning);
    // Each item is short by one, 10 - 9 and 5 - 4, so the two lines differ in their cost alone:
    // 2.5 and 0.
    QCOMPARE(f->usageLines(1500), QList<UsageLineRow>({ { 1, 1, 1, 2.5 }, { 2, 2, 1, 0 } }));
}

// Runs imports one after another on the same screen, each starting from the counts the last one
// left. Two questions can come up: whether to add to the counts already typed or replace them, and
// whether to go on without the lines that cannot be used.
void tst_EnterInventoryForm::importedCountsAddUpAndAskAboutBadLines()
{
    kitchen();
    QTemporaryDir dir;
    // Writes the bytes into the temporary directory and returns the full path, or an empty string
    // when the file cannot be opened or written whole.
    const auto write = [&](const char* name, const QByteArray& bytes) -> QString {
        QFile file(dir.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    };
    // The two files differ in form on purpose: one has a heading line and commas, the other has no
    // heading, semicolons and a decimal point. The second also holds an unknown item and the same
    // item twice.
    const QString first = write("counter-1.csv", "Item,Count\nA1,4\nB2,1\n");
    const QString second = write("counter-2.csv", "A1;2.5\nX9;1\nA1;1\n");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    auto* form = openScreen();
    chooseLocation(form, 1);
    // This one typed count is what makes the first question come up, and its text speaks of 1
    // item.
    typeCount(form, 3, QStringLiteral("1"));

    // A count is typed already: the files add to it or replace it, as the user says.
    const QString question = QStringLiteral(
        "A count is already filled in for 1 item. The files count:\r\ncounter-1.csv: 2 "
        "items\r\ncounter-2.csv: 1 item");
    // A repeated item within one file is an error, while the same item in two files is not: there
    // the counts are added up.
    const QString issues = QStringLiteral(
        "These lines of the count files cannot be used:\r\ncounter-2.csv line 2: the item no. "
        "'X9' is not in the list\r\ncounter-2.csv line 3: the item no. 'A1' was counted on "
        "line 1 already\r\n\r\nFill in the counts of the other lines?");
    f->prompter->queue(Answer::Yes); // add
    f->prompter->queue(Answer::No); // not with those lines
    form->importCounts({ first, second });
    QCOMPARE(f->prompter->texts(), QStringList({ question, issues }));
    QCOMPARE(f->prompter->prompts().first().buttonTexts,
        QStringList({ "Add to the counts already entered", "Replace them" }));
    // After No to the second question nothing is filled in, not even the good lines.
    QCOMPARE(counts(form), QList<double>({ 10, 5, 1 }));

    f->prompter->clear();
    f->prompter->queue(Answer::Cancel);
    form->importCounts({ first, second });
    // Cancel at the first question ends the import, so the second is not asked.
    QCOMPARE(f->prompter->texts(), QStringList { question });
    QCOMPARE(counts(form), QList<double>({ 10, 5, 1 }));

    f->prompter->queue(Answer::Yes);
    f->prompter->queue(Answer::Yes);
    form->importCounts({ first, second });
    // Item 1 was counted in both files, 4 + 2.5 = 6.5. The 10 shown before came from the books and
    // was not typed, so it is replaced and not added to. The typed 1 of item 3 stays.
    QCOMPARE(counts(form), QList<double>({ 6.5, 1, 1 }));
    QVERIFY(form->countList()->isEdited());

    // The same files again: added, A1 passes its books and is refused, B2 makes 2 of 5;
    // replaced, the counts are the files' alone and the typed one goes back to the books.
    f->prompter->clear();
    f->prompter->queue(Answer::Yes);
    f->prompter->queue(Answer::Yes);
    form->importCounts({ first });
    // Adding 4 to 6.5 makes 10.5, which is more than the 10 on the books, so that line is refused
    // and 6.5 stays. Item 2 goes from 1 to 2.
    QCOMPARE(counts(form), QList<double>({ 6.5, 2, 1 }));
    QVERIFY2(f->prompter->texts().value(1).contains(
                 QStringLiteral("the count 10.5 is above the book quantity 10")),
        qPrintable(f->prompter->texts().value(1)));
    f->prompter->clear();
    f->prompter->queue(Answer::No);
    form->importCounts({ first });
    QCOMPARE(f->prompter->texts().size(), 1);
    // Replacing also resets what the file does not mention: item 3 loses its typed 1 and returns
    // to its book quantity of 0.
    QCOMPARE(counts(form), QList<double>({ 4, 1, 0 }));

    // A file with nothing usable fills nothing.
    f->prompter->clear();
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    const QString binary = write("scan.bin", QByteArray("\0\1\2\3", 4));
    f->prompter->queue(Answer::Yes);
    form->importCounts({ binary });
    // With no usable line there is nothing to agree to, so the text ends in a statement where the
    // earlier one ended in a question.
    QCOMPARE(f->prompter->texts().last(),
        QStringLiteral("These lines of the count files cannot be used:\r\nscan.bin: "
                       "is not a text file of counts\r\n\r\nNo count was filled in."));
    QCOMPARE(counts(form), QList<double>({ 4, 1, 0 }));
}

// Takes the import through its button and the file dialog, where the test above calls
// importCounts() directly.
void tst_EnterInventoryForm::importThroughTheFileDialog()
{
    kitchen();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shelf.csv"));
    {
        // The inner block closes the file at its end, so its content is on disk before the screen
        // reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("B2,3\n");
    }
    auto* form = openScreen();
    // Without a location there is no list for the counts to go into.
    QVERIFY(!form->btnImport()->isEnabled());
    chooseLocation(form, 1);
    QVERIFY(form->btnImport()->isEnabled());
    // Queued before the click, because the dialog keeps the click from returning until it is
    // closed. The handler gets the dialog while it is open, and a check that fails in there
    // returns from the handler only.
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
        // The user types the file's name, as into any file dialog.
        dialog.setDirectory(dir.path());
        // This is the object name of the name box in Qt's own file dialog.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("shelf.csv"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(form->btnImport(), Qt::LeftButton);
    QCOMPARE(counts(form), QList<double>({ 10, 3, 0 }));
    // Nothing had been typed and the file has no bad line, so the import asks neither of its
    // questions.
    QVERIFY(f->prompter->texts().isEmpty());
}

QTEST_MAIN(tst_EnterInventoryForm)
#include "tst_EnterInventoryForm.moc"
