/*
 * Drives the inventory totals screen with Qt Test and checks its rows, filter, search, history
 * link, chart, printed list and CSV export. Each test fills the fixture's database, then opens the
 * screen, because the rows are read when it opens or refreshes. Dialogs are modal, so a handler
 * for them is queued on the fixture before the click or action that opens them. Most tests share
 * one small set of balances and compare rows as short texts. One builds its stock by posting
 * receipts, an adjustment and usage, then follows a stock count through to the totals and the
 * history.
 */
#include "pantrio/browse/FindForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/inquiry/InvHistoryFilterForm.h"
#include "pantrio/inquiry/InvHistoryForm.h"
#include "pantrio/inquiry/InvTotalsFilterForm.h"
#include "pantrio/inquiry/InvTotalsForm.h"
#include "pantrio/reports/charts/ChartForm.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/EnterInventoryForm.h"
#include "pantrio/transactions/EnterInventoryFormModel.h"
#include "platform/db/Query.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/inquiry/InquiryFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>

using Answer = ui::Prompter::Answer;

namespace {

/** The access rules a test sets for as long as it lives. */
struct ScopedAccess : pantrio::AccessCheck {
    explicit ScopedAccess(bool allow)
        : m_allow(allow)
    {
        // The application is handed a plain pointer to this object, so the destructor has to take
        // it back before the object's storage goes away. As a local in a test it is destroyed at
        // the end of that test, before cleanup() resets the fixture.
        ui::Application::instance()->setService<pantrio::AccessCheck>(this);
    }
    ~ScopedAccess() override
    {
        ui::Application::instance()->clearService<pantrio::AccessCheck>(this);
    }
    bool allows(const QString& key, const QString&) override
    {
        // Keys are noted in the order they are asked, repeats included, and a refused key is noted
        // too. A test can therefore check exactly which rights an action asked for, whatever the
        // answer was.
        asked << key;
        return m_allow;
    }
    bool m_allow;
    QStringList asked;
};

} // namespace

class tst_InvTotalsForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyBalanceByItemOrDescription();
    void filterAndOpeningFromMainWindow();
    void findMovesToTheItem();
    void historyOfTheBalance_data();
    void historyOfTheBalance();
    void refreshStaysOnTheRow();
    void chartOfTheSelectedBalance();
    void itemsListNarrowsToOneItem();
    void printedListFollowsOrderAndFilter();
    void countedLocationShowsInTotalsAndHistory();
    void exportsTheRowsUnderTheFilterAndSort();

private:
    /** Items A1 Apples, B2 Beans, C3 Carrots at Main Kitchen (1) and Pantry (2), a balance of an
     *  item that is gone (99) and one at a location that is gone (9). */
    void balances();
    TfrmInvTotals* openScreen();
    /** Item number, location and quantity of every row, one text a row. */
    QStringList rows(TfrmInvTotals* screen);
    std::unique_ptr<InquiryFixture> f;
};

// Qt Test runs init() and cleanup() around every test function and around every data row. Both
// rows of historyOfTheBalance therefore start from their own fixture, and nothing a test adds
// reaches the next one.
void tst_InvTotalsForm::init() { INQUIRY_FIXTURE(f); }

void tst_InvTotalsForm::cleanup()
{
    // The printer override is static and outlives the fixture. It is cleared here and not at the
    // end of the printing test, because a failing QCOMPARE returns from the test function at once
    // and would skip a reset placed there.
    print::PrinterService::clearOverride();
    f.reset();
}

// The expected rows in most tests depend on these six balances. Descriptions run opposite to item
// numbers (A1 Zucchini, B2 Beans, C3 Apples), so the two sort orders give different lists and a
// sort that did nothing would be noticed. Changing a name or quantity here means changing the
// expected texts in those tests.
void tst_InvTotalsForm::balances()
{
    f->addItemType({ .id = 1, .name = QStringLiteral("Food") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Main Kitchen") });
    f->addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
    // The lookup table is reloaded once the locations are in, and before any screen or dialog that
    // could use it is opened.
    f->lookups->tblWarehse->refresh();
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Zucchini"),
        .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("B2"), .description = QStringLiteral("Beans"), .type = 1 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("C3"),
        .description = QStringLiteral("Apples"),
        .type = 1 });
    f->addBalance(1, 2, 4);
    f->addBalance(1, 1, 8);
    // A negative, fractional balance checks that the sign and the decimals reach the grid, which
    // shows it as -1.5.
    f->addBalance(2, 2, -1.5);
    f->addBalance(3, 1, 5);
    // No item 99 and no location 9 are ever added, so these two balances have nothing to take
    // their names from. They show as "|Main Kitchen|7" and "B2||3".
    f->addBalance(99, 1, 7);
    f->addBalance(2, 9, 3);
}

TfrmInvTotals* tst_InvTotalsForm::openScreen()
{
    // The form comes from the application by its component key, so a later findForm() with the
    // same key can reach it. Call this after adding the balances; rows added later need
    // openUnfiltered() again or a refresh.
    auto* screen = f->app->form<TfrmInvTotals>(pantrio::Components::InvTotals);
    screen->openUnfiltered();
    return screen;
}

QStringList tst_InvTotalsForm::rows(TfrmInvTotals* screen)
{
    QStringList out;
    const QAbstractItemModel* m = screen->grid()->model();
    // Column 1, the description, is left out of the text. An empty name leaves nothing between the
    // bars, as in "B2||3", so a missing item and a missing location can be told apart.
    for (int r = 0; r < m->rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3")
                   .arg(m->index(r, 0).data().toString(), m->index(r, 2).data().toString(),
                       m->index(r, 3).data().toString());
    return out;
}

void tst_InvTotalsForm::everyBalanceByItemOrDescription()
{
    balances();
    auto* screen = openScreen();
    // The tester watches the model until the end of the function, so it also covers the reset or
    // row changes caused by the sort below. Any breach of the model rules is reported as a failure
    // of this test.
    QAbstractItemModelTester tester(
        screen->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(screen->objectName(), QStringLiteral("frmInvTotals"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory Totals"));
    QStringList titles;
    for (int c = 0; c < screen->grid()->model()->columnCount(); ++c)
        titles << screen->grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({ "Item no.", "Description", "Location", "Quantity On Hand" }));
    // A balance whose item or location is gone still shows, with empty names.
    QCOMPARE(rows(screen),
        QStringList({ "|Main Kitchen|7", "A1|Main Kitchen|8", "A1|Pantry|4", "B2||3",
            "B2|Pantry|-1.5", "C3|Main Kitchen|5" }));
    QVERIFY(screen->actSortItemNo()->isChecked());
    // Sorting by description puts the nameless item first, then Apples, Beans and Zucchini, which
    // is C3, B2, A1 by number. Within one item the rows stay in order of location name, and an
    // empty name comes before Pantry.
    screen->actSortDescription()->trigger();
    QVERIFY(screen->actSortDescription()->isChecked());
    QCOMPARE(rows(screen),
        QStringList({ "|Main Kitchen|7", "C3|Main Kitchen|5", "B2||3", "B2|Pantry|-1.5",
            "A1|Main Kitchen|8", "A1|Pantry|4" }));
    // The order is made by the query and not by the grid: the last line of its SQL is the ORDER BY
    // clause, and it must now name the description.
    QCOMPARE(screen->query().sql().last().left(8), QStringLiteral("ORDER BY"));
    QVERIFY(screen->query().sql().last().contains(QStringLiteral("ItemDescription")));
    // Menus.
    QCOMPARE(screen->actFind()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(screen->actHistory()->text(), QStringLiteral("&History"));
    QCOMPARE(screen->actHelp()->text(), QStringLiteral("Inventory Totals &Help"));
    QCOMPARE(screen->btnFind()->text(), QStringLiteral("F&ind"));
}

void tst_InvTotalsForm::filterAndOpeningFromMainWindow()
{
    balances();
    auto* screen = openScreen();
    // The handler runs while the dialog is open, so it must be queued before the click on the
    // filter button. A failing QCOMPARE inside it marks the test as failed but leaves just the
    // handler, and the test function goes on.
    f->modal->queue([](QDialog& d) {
        auto& dialog = static_cast<TfrmInvTotalsFilter&>(d);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Inventory Totals Filter"));
        dialog.setWarehouseID(2);
        // The user types an item number, but the filter is built on the key: "A1" becomes ItemID =
        // 1 in the expression checked below.
        QTest::keyClicks(dialog.editItemNo(), QStringLiteral("A1"));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnFilter(), Qt::LeftButton);
    QCOMPARE(screen->filterExpression(), QStringLiteral("(ItemID = 1) AND (WarehouseID = 2)"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory Totals (Filtered)"));
    QCOMPARE(rows(screen), QStringList { "A1|Pantry|4" });
    // The main window opens it showing every balance again.
    f->addBalance(3, 2, 1);
    // Opening again must drop the filter and read the data afresh: the six balances plus the one
    // just added make 7 rows. The filter dialog has to forget its choices too, so item and
    // location are both back at 0.
    screen->openUnfiltered();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory Totals"));
    QCOMPARE(rows(screen).size(), 7);
    auto* dialog = static_cast<TfrmInvTotalsFilter*>(screen->filterDialog(false));
    QVERIFY(dialog);
    QCOMPARE(dialog->itemID(), 0);
    QCOMPARE(dialog->warehouseID(), 0);
}

void tst_InvTotalsForm::findMovesToTheItem()
{
    balances();
    auto* screen = openScreen();
    f->modal->queue([](QDialog& d) {
        auto& find = static_cast<FindForm&>(d);
        QCOMPARE(find.callerName(), QStringLiteral("frmInvTotals"));
        QTest::keyClicks(find.editNumber(), QStringLiteral("B2"));
        QTest::mouseClick(find.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnFind(), Qt::LeftButton);
    // B2 has two balances. The one at location 9 has an empty location name and sorts before
    // Pantry, so the search stops there.
    QCOMPARE(screen->query().asString(QStringLiteral("ItemNo")), QStringLiteral("B2"));
    QCOMPARE(screen->query().asInteger(QStringLiteral("WarehouseID")), 9); // its first row

    // An item the filter hides is not found; the dialog stays open.
    screen->setFilterExpression(QStringLiteral("(WarehouseID = 1)"));
    // With location 1 alone in view, B2 has no row left, since its balances are at 2 and 9. The
    // item itself still exists, which is why the message can give its description, Beans, although
    // its number was typed.
    screen->setFiltered(true);
    f->modal->queue([this](QDialog& d) {
        auto& find = static_cast<FindForm&>(d);
        QTest::keyClicks(find.editNumber(), QStringLiteral("B2"));
        QTest::mouseClick(find.btnOK(), Qt::LeftButton);
        QVERIFY(find.isVisible());
        QCOMPARE(f->prompter->texts(), QStringList { QStringLiteral("'Beans' not found") });
    });
    screen->actFind()->trigger();
}

void tst_InvTotalsForm::historyOfTheBalance_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::newRow("allowed") << true;
    QTest::newRow("refused") << false;
}

void tst_InvTotalsForm::historyOfTheBalance()
{
    QFETCH(bool, allowed);
    balances();
    // One record is reused and changed between the calls, giving item 1 at location 2, item 1 at
    // location 1 and item 2 at location 1. Just the first matches both parts of the filter, so a
    // filter that lost either part would show more than one row.
    InquiryFixture::Hist h;
    h.item = 1;
    h.location = 2;
    f->addHist(h);
    h.location = 1;
    f->addHist(h);
    h.item = 2;
    f->addHist(h);
    auto* screen = openScreen();
    // locateKey() stops at the first row of item 1, which is Main Kitchen, so one step on is
    // needed to reach Pantry.
    QVERIFY(screen->locateKey(QStringLiteral("ItemID"), 1));
    screen->query().next(); // A1 at the pantry
    QCOMPARE(screen->query().asInteger(QStringLiteral("WarehouseID")), 2);
    // The rules are set after the screen is open, so the list of asked keys holds what pressing
    // Return asks for and nothing from the opening.
    ScopedAccess access(allowed);
    QTest::keyClick(screen->grid(), Qt::Key_Return);
    QCOMPARE(access.asked, QStringList { QStringLiteral("InvHistory") });
    auto* history = f->app->findForm<TfrmInvHistory>(pantrio::Components::InvHistory);
    if (!allowed) {
        // A refused history may either not have been created at all or exist unseen; both count as
        // not shown.
        QVERIFY(!history || !history->isVisible());
        return;
    }
    QVERIFY(history && history->isVisible());
    QCOMPARE(history->windowTitle(), QStringLiteral("Inventory History (Filtered)"));
    QCOMPARE(history->filterExpression(), QStringLiteral("(ItemID = 1) AND (WarehouseID = 2)"));
    QVERIFY(history->actFilter()->isChecked());
    QCOMPARE(history->grid()->model()->rowCount(), 1);
    auto* dialog = history->historyFilter(false);
    QVERIFY(dialog);
    QCOMPARE(dialog->itemID(), 1);
    QCOMPARE(dialog->editItemNo()->text(), QStringLiteral("A1"));
    QCOMPARE(dialog->warehouseID(), 2);
    // The history dialog takes over the item and the location from the selected balance but sets
    // no limit on the year.
    QVERIFY(dialog->chkAllYears()->isChecked());
}

void tst_InvTotalsForm::chartOfTheSelectedBalance()
{
    balances();
    auto* screen = openScreen();
    QVERIFY(screen->locateKey(QStringLiteral("ItemID"), 1));
    screen->query().next(); // A1 at the pantry
    // The quantity is read before the chart opens, while the query stands on the Pantry row. It is
    // 4, and the chart's last point must have the same value.
    const double onHand = screen->query().asFloat(QStringLiteral("QtyOnHand"));
    screen->actChart()->trigger();
    QVERIFY(f->prompter->prompts().isEmpty());
    auto* chart = f->app->findForm<ChartForm>(QStringLiteral("frmOnHandChartInv"));
    QVERIFY(chart && chart->isVisible());
    QVERIFY2(chart->windowTitle().contains(QLatin1String("A1")), qPrintable(chart->windowTitle()));
    // The last period ends at today's balance of that item at that location.
    QScatterSeries* ends = nullptr;
    // The chart holds several kinds of series; the cast picks out the scatter series, and the last
    // one found is used.
    for (QAbstractSeries* series : chart->chart()->series()) {
        if (auto* s = qobject_cast<QScatterSeries*>(series))
            ends = s;
    }
    QVERIFY(ends && !ends->points().isEmpty());
    QCOMPARE(ends->points().last().y(), onHand);
    chart->close();
}

void tst_InvTotalsForm::refreshStaysOnTheRow()
{
    balances();
    auto* screen = openScreen();
    // Item 3 has a single balance, so its ItemID is enough to identify the row after the refresh.
    QVERIFY(screen->locateKey(QStringLiteral("ItemID"), 3));
    f->addItem({ .id = 4,
        .no = QStringLiteral("A0"),
        .description = QStringLiteral("Artichokes"),
        .type = 1 });
    f->addBalance(4, 1, 2);
    screen->actRefresh()->trigger();
    QCOMPARE(rows(screen).size(), 7);
    QCOMPARE(screen->query().asInteger(QStringLiteral("ItemID")), 3);
    // Row numbers count from 0. The new A0 sorts ahead of A1 and pushes C3 from 5 to 6, so staying
    // on the same number would have landed on B2. The screen has to find the record again by its
    // key.
    QCOMPARE(screen->query().recNo(), 6);
}

void tst_InvTotalsForm::itemsListNarrowsToOneItem()
{
    balances();
    // The caller knows the screen just as an ItemInquiry, reached through the component key. The
    // cast fails the test if the registered form does not offer that interface.
    auto* inquiry
        = dynamic_cast<pantrio::ItemInquiry*>(f->app->form(pantrio::Components::InvTotals));
    QVERIFY(inquiry);
    inquiry->showForItem(2, QStringLiteral("B2"));
    auto* screen = f->app->findForm<TfrmInvTotals>(pantrio::Components::InvTotals);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->filterExpression(), QStringLiteral("(ItemID = 2)"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Inventory Totals (Filtered)"));
    QCOMPARE(rows(screen), QStringList({ "B2||3", "B2|Pantry|-1.5" }));
    auto* dialog = static_cast<TfrmInvTotalsFilter*>(screen->filterDialog(false));
    QCOMPARE(dialog->itemID(), 2);
    // showForItem() must fill the filter dialog as well as the filter, so that a user who opens
    // the dialog next sees B2 already chosen.
    QCOMPARE(dialog->editItemNo()->text(), QStringLiteral("B2"));

    // The same for the history.
    auto* history
        = dynamic_cast<pantrio::ItemInquiry*>(f->app->form(pantrio::Components::InvHistory));
    QVERIFY(history);
    history->showForItem(3, QStringLiteral("C3"));
    auto* historyScreen = f->app->findForm<TfrmInvHistory>(pantrio::Components::InvHistory);
    QCOMPARE(historyScreen->filterExpression(), QStringLiteral("(ItemID = 3)"));
    QVERIFY(historyScreen->isVisible());
}

void tst_InvTotalsForm::printedListFollowsOrderAndFilter()
{
    balances();
    auto* screen = openScreen();
    screen->sortBy(TfrmInvTotals::Order::Description);
    screen->setFilterExpression(QStringLiteral("(WarehouseID = 1)"));
    screen->setFiltered(true);
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    screen->mnuPrintClick();
    auto* preview = f->app->findChild<TfrmPreview*>();
    QVERIFY(preview);
    // Collects the texts of one named element on the first page, in the order they were placed
    // there. Titles give one text, and fields give one for each row that drew something.
    const auto texts = [&](const char* element) {
        QStringList out;
        for (const auto& item : preview->pages().front().itemsNamed(QLatin1String(element)))
            out << item.text;
        return out;
    };
    QCOMPARE(texts("lblTitle"), QStringList { QStringLiteral("Inventory Totals") });
    QCOMPARE(texts("lblItemNo"), QStringList { QStringLiteral("Item no.") });
    QCOMPARE(texts("lblQtyOnHand"), QStringList { QStringLiteral("Quantity On Hand") });
    // The balance of the item that is gone prints with empty names (nothing is drawn for them).
    QCOMPARE(texts("fldItemNo"), QStringList({ "C3", "A1" }));
    QCOMPARE(texts("fldItemDescription"), QStringList({ "Apples", "Zucchini" }));
    // Three quantities stand against two item numbers: the 7 belongs to the missing item, whose
    // row prints with no names. Apples (5) and Zucchini (8) follow in description order, and the
    // balances at locations 2 and 9 are filtered out.
    QCOMPARE(texts("fldQtyOnHand"), QStringList({ "7", "5", "8" }));
}

void tst_InvTotalsForm::countedLocationShowsInTotalsAndHistory()
{
    // Books made by posting: receipts, an adjustment and hand-entered usage.
    f->addItemType({ .id = 1, .name = QStringLiteral("Food") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Main Kitchen") });
    f->addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
    f->lookups->tblWarehse->refresh();
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Apples"),
        .type = 1,
        .average = 0 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("B2"),
        .description = QStringLiteral("Beans"),
        .type = 1,
        .average = 0 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("C3"),
        .description = QStringLiteral("Carrots"),
        .type = 1,
        .average = 0 });
    f->addVendor({ .id = 1 });
    f->addReceipt({ .id = 1, .location = 1, .lines = { { 1, 10 }, { 2, 8 } }, .cost = 2.0 });
    f->addReceipt({ .id = 2, .location = 1, .lines = { { 3, 5 } }, .cost = 0.8 });
    f->addReceipt({ .id = 3, .location = 2, .lines = { { 1, 4 } }, .cost = 2.0 });
    f->addAdjustment({ .id = 1, .location = 1, .lines = { { 2, -1 } } });
    f->addUsage({ .id = 1, .location = 1, .lines = { { 1, 2 } } });
    // After posting, Main Kitchen holds 10 - 2 = 8 of A1, 8 - 1 = 7 of B2 and 5 of C3, and Pantry
    // holds 4 of A1. The count below is measured against these figures.
    f->postAll();
    f->lookups->tblItem->refresh();
    // The counters are set after the first posting, so the hand-entered usage keeps number 1. The
    // usage made by the count is then found under 20000, and once posted it appears in the history
    // as 30000.
    f->setCounters(20000, 30000);

    // The count: one count typed, the others from a second counter's file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counter-2.csv"));
    {
        // The inner block closes the file when it ends, so the text is fully written before
        // importCounts() reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Item;Count\nB2;6\nC3;5\n");
    }
    auto* count = new TFormEnterInventory(f->db());
    count->show();
    count->cboLocation()->setCurrentIndex(0); // Main Kitchen
    QCOMPARE(count->countList()->rows().size(), 3);
    CountGrid* grid = count->grdInventory();
    const QModelIndex cell = count->countList()->index(
        count->countList()->modelRowOfItem(1), CountListModel::ColCurrentQuantity);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QDoubleSpinBox* spin = nullptr;
    // The cell's editor is created as a child of the grid's viewport. Other spin boxes may exist
    // there unseen, so the visible one is taken.
    for (auto* s : grid->viewport()->findChildren<QDoubleSpinBox*>())
        if (s->isVisible())
            spin = s;
    QVERIFY(spin);
    // Selecting the old value first makes the typed 5 replace it; otherwise the digit would be
    // added to what is already there.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("5"));
    // Nothing in the test closes the cell editor before this import. The 3 used of A1 expected
    // below comes about only if the typed 5 is kept.
    count->importCounts({ file });
    f->prompter->queue(Answer::Yes);
    QTest::mouseClick(count->btnOK(), Qt::LeftButton);
    // Usage is the book quantity less the count: 8 - 5 = 3 of A1 and 7 - 6 = 1 of B2. C3 was
    // counted at 5, just what the books hold, so it gets no line. The items were added with an
    // average of 0, so the 2.0 must come from the posted receipts.
    QCOMPARE(f->usageLines(20000), QList<UsageLineRow>({ { 1, 1, 3, 2.0 }, { 2, 2, 1, 2.0 } }));
    // The count has so far only written usage lines. Posting them brings the Main Kitchen balances
    // down to the counted quantities, while Pantry keeps its 4 of A1.
    f->post(pantrio::UsagePosting());

    auto* totals = openScreen();
    QCOMPARE(rows(totals),
        QStringList(
            { "A1|Main Kitchen|5", "A1|Pantry|4", "B2|Main Kitchen|6", "C3|Main Kitchen|5" }));

    auto* history = f->app->form<TfrmInvHistory>(pantrio::Components::InvHistory);
    history->openUnfiltered();
    // Four receipt lines, one adjustment, one hand-entered usage and the two usage lines of the
    // count make 8.
    QCOMPARE(history->grid()->model()->rowCount(), 8);
    QStringList descriptions;
    for (int r = 0; r < 8; ++r)
        descriptions << history->grid()->model()->index(r, 8).data().toString();
    // Sorting the texts keeps the check independent of the order in which the history lists its
    // rows.
    descriptions.sort();
    QCOMPARE(descriptions,
        QStringList(
            { "Inventory Usage No: 1", "Inventory Usage No: 30000", "Inventory Usage No: 30000",
                "Receipt: 1", "Receipt: 1", "Receipt: 2", "Receipt: 3", "Spoilt" }));
    // By item and period: the apples of the count's period are the count's usage alone.
    const QDate today = QDate::currentDate();
    f->modal->queue([today](QDialog& d) {
        auto& dialog = static_cast<TfrmInvHistoryFilter&>(d);
        dialog.setItem(1, QStringLiteral("A1"));
        // A click toggles the box, so this relies on "all years" being ticked when the dialog
        // opens; the same goes for the periods below. Each box is cleared before its number is
        // set.
        QTest::mouseClick(dialog.chkAllYears(), Qt::LeftButton);
        dialog.spinYear()->setValue(today.year());
        QTest::mouseClick(dialog.chkAllPeriods(), Qt::LeftButton);
        dialog.spinPeriod()->setValue(today.month());
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(history->btnFilter(), Qt::LeftButton);
    const QAbstractItemModel* m = history->grid()->model();
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("Usage"));
    QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("3"));
    QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("2.00"));
    QCOMPARE(m->index(0, 8).data().toString(), QStringLiteral("Inventory Usage No: 30000"));
}

void tst_InvTotalsForm::exportsTheRowsUnderTheFilterAndSort()
{
    balances();
    auto* screen = openScreen();
    screen->sortBy(TfrmInvTotals::Order::Description);
    screen->setFilterExpression(QStringLiteral("(WarehouseID = 1)"));
    screen->setFiltered(true);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("totals.csv"));
    QString offered;
    f->modal->queue([&](QDialog& d) {
        // This is the object name of the name field in Qt's own file dialog; a native system
        // dialog would have no such child. The offered name is saved before being replaced by a
        // path in the temporary folder.
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        offered = name->text();
        name->setText(path);
        d.accept();
    });
    screen->actExportCsv()->trigger();
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(offered,
        QStringLiteral("Inventory Totals %1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first three bytes are skipped before the text is decoded. Each line ends in CR LF, the
    // last one included, so the split gives an empty text at the end. The missing item keeps its
    // two empty fields, which holds the columns in place.
    QCOMPARE(QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n")),
        QStringList({ "Item no.,Description,Location,Quantity On Hand", ",,Main Kitchen,7",
            "C3,Apples,Main Kitchen,5", "A1,Zucchini,Main Kitchen,8", "" }));
}

QTEST_MAIN(tst_InvTotalsForm)
#include "tst_InvTotalsForm.moc"
