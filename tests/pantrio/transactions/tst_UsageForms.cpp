// The usage screens on the document bases: the list and its menus, numbering, the entry
// screen (unit cost by costing method, extended amounts, the running total through line
// changes and Cancel, checks with their focus, keys), a posted usage, delete of one usage and
// of a date's unposted usage with the audit row, find, filter, the printed list and the usage
// page, a location deleted under unposted usage, and reversing from the list and from a posted
// document's screen (posting through the kept dialog is one row of tst_PostForm).

#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/DocumentFindForm.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/PostForm.h"
#include "pantrio/transactions/SelectDeleteDateInvForm.h"
#include "pantrio/transactions/UsageForm.h"
#include "pantrio/transactions/UsagesForm.h"
#include "pantrio/transactions/UsagesPostForm.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

namespace {

// These are the WarehouseID values the helpers write. findAndFilter() relies on Pantry being 2 in
// the filter text it expects.
constexpr int Kitchen = 1, Pantry = 2;
// Items: 1 Apples (average 2.50), 2 Beans (standard 3.00), 3 Cloths (a type not kept in
// stock), 4 Dates (suspended).
constexpr int Apples = 1, Beans = 2, Cloths = 3, Dates = 4;

/** The texts of the elements called `name` on every page, in order. */
QStringList printed(const print::Pages& pages, const QString& name)
{
    // A name found on no page gives an empty list, so a comparison fails on a missing field
    // instead of passing over it.
    QStringList texts;
    for (const print::Page& p : pages)
        for (const print::DrawItem& item : p.itemsNamed(name))
            texts << item.text;
    return texts;
}

} // namespace

class tst_UsageForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listShowsUsageWithItsMenus();
    void newUsageNumbering_data();
    void newUsageNumbering();
    void aUsageIsTypedAndStored();
    void linesAreTypedOneAfterAnother();
    void unitCostFollowsTheCostingMethod_data();
    void unitCostFollowsTheCostingMethod();
    void runningTotalThroughLineChangesAndCancel();
    void headerChecksRefuseWithTheirFocus_data();
    void headerChecksRefuseWithTheirFocus();
    void lineRefusalsAndItemChecks();
    void shiftTabAndTheCloseQuestion();
    void postedUsageRefusesChangeAndDelete();
    void deleteOneUsage();
    void deleteByDate_data();
    void deleteByDate();
    void findAndFilter();
    void printedListAndUsagePage();
    void aLocationDeletedUnderUnpostedUsage();
    void reverseFromTheListAndFromAPostedScreen();
    void lineShowsTheSoonestBestBeforeAtTheLocation();

private:
    TfrmUsages* list();
    TfrmUsage* newUsage();
    TfrmUsage* openUsage(int id);
    static void addLine(TfrmUsage* form, const QVariant& qty, int item);
    void addUsage(int id, const QString& no, int location, const QDate& date = QDate(2005, 3, 15),
        bool posted = false, const QVariant& amount = QVariant());
    void addUsageLine(int usageID, int seq, int item, const QVariant& qty, double cost,
        const QString& overrideDescription = QString());
    void setControl(int nextID, int nextNo);
    QVariant amountOf(int usageID);
    QList<QStringList> usageLines(int usageID);
    TfrmPreview* onlyPreview();

    std::unique_ptr<TransactionsFixture> f;
};

void tst_UsageForms::init()
{
    // Has to come first: the line after next and all the helpers work through f.
    TRANSACTIONS_FIXTURE(f);
    // A printer name is set so that previews do not depend on the printers of the machine running
    // the tests. printedListAndUsagePage() replaces it with an empty name to get the refusal.
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    f->addUsageWorld();
}

void tst_UsageForms::cleanup()
{
    // The override is static and would outlive the fixture, so resetting f is not enough to undo
    // it.
    print::PrinterService::clearOverride();
    f.reset();
}

TfrmUsages* tst_UsageForms::list() { return f->shownList<TfrmUsages>(pantrio::Components::Usages); }

// Clicks New on the list and returns the entry screen that opened. The result is null when there
// is no such screen or it could not be activated, so callers check it with QVERIFY before use.
// Activation matters because many tests compare QApplication::focusWidget(), which is null without
// an active window.
TfrmUsage* tst_UsageForms::newUsage()
{
    list()->btnNewClick();
    TfrmUsage* form = f->onlyOpen<TfrmUsage>();
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

// Opens a stored usage through the list, posted or not. Pending events are let through before it
// returns, so a message or a move of the focus made on opening has already happened when the
// caller looks.
TfrmUsage* tst_UsageForms::openUsage(int id)
{
    list()->openDocument(id);
    TfrmUsage* form = f->onlyOpen<TfrmUsage>();
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    TransactionsFixture::settle();
    return form;
}

// Starts a line and leaves it unstored: callers post it, start another line or press OK. A null
// quantity leaves that field unset, and item 0 leaves the item unchosen, which is how
// lineRefusalsAndItemChecks() builds an incomplete line.
void tst_UsageForms::addLine(TfrmUsage* form, const QVariant& qty, int item)
{
    form->mnuNewLineClick();
    if (!qty.isNull())
        form->lines().field(QStringLiteral("Quantity")).setValue(qty);
    if (item)
        form->chooseItem(item, ItemChoice::ByNumber);
}

// Writes the header row straight into the table, past the screen's checks and the numbering. The
// period is taken from the date, so 15 March 2005 gives year 2005 and period 3. Setting posted
// marks the row and nothing else: no balance or history comes with it. The amount stays null
// unless given, whatever lines are added later.
void tst_UsageForms::addUsage(
    int id, const QString& no, int location, const QDate& date, bool posted, const QVariant& amount)
{
    f->addRow(QStringLiteral("IUsage"),
        { { "UsageID", id }, { "UsageNo", no }, { "WarehouseID", location },
            { "InventoryDate", date }, { "GLYear", date.year() }, { "GLPeriod", date.month() },
            { "Description", QStringLiteral("Lunch") }, { "Printed", false }, { "Posted", posted },
            { "InvoiceAmount", amount } });
}

// Adds a line without touching the header's InvoiceAmount, so a test that needs a matching total
// passes it to addUsage() itself. An empty override leaves ItemOvDesc out of the insert.
void tst_UsageForms::addUsageLine(int usageID, int seq, int item, const QVariant& qty, double cost,
    const QString& overrideDescription)
{
    TransactionsFixture::Values v { { "UsageID", usageID }, { "Seq", seq }, { "ItemID", item },
        { "Quantity", qty }, { "UnitCost", cost } };
    if (!overrideDescription.isEmpty())
        v.append({ "ItemOvDesc", overrideDescription });
    f->addRow(QStringLiteral("IUsageDet"), v);
}

// Sets the id and the number the next new usage will take. The old row is deleted first so that a
// single control row remains.
void tst_UsageForms::setControl(int nextID, int nextNo)
{
    f->exec(QStringLiteral("DELETE FROM %1").arg(f->n("ARInvCtl")));
    f->addRow(
        QStringLiteral("ARInvCtl"), { { "NextInvoiceID", nextID }, { "NextInvoiceNo", nextNo } });
}

// Reads the amount from the database, not from an open screen, so it shows what was really stored.
QVariant tst_UsageForms::amountOf(int usageID)
{
    return f->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K")
                        .arg(f->n("InvoiceAmount"), f->n("IUsage"), f->n("UsageID")),
        { usageID });
}

// Returns the stored lines in Seq order, each as Seq, Quantity, ItemID, UnitCost and override
// description: 2 apples at 2.50 called "Apple pie" come back as "1", "2", "1", "2.5", "Apple pie".
// A null quantity shows as "-", which keeps it apart from a zero. The query is separate from the
// screen's own table, so a line still being typed does not appear.
QList<QStringList> tst_UsageForms::usageLines(int usageID)
{
    db::Query q(*f->tdb);
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :K ORDER BY %3")
                 .arg(f->n("IUsageDet"), f->n("UsageID"), f->n("Seq")));
    q.param(QStringLiteral("K")).setAsInteger(usageID);
    q.open();
    QList<QStringList> out;
    for (q.first(); !q.eof(); q.next())
        out << QStringList { q.asString(QStringLiteral("Seq")),
            q.isNull(QStringLiteral("Quantity"))
                ? QStringLiteral("-")
                : QString::number(q.asFloat(QStringLiteral("Quantity"))),
            q.asString(QStringLiteral("ItemID")),
            QString::number(q.asCurrency(QStringLiteral("UnitCost")).toDouble()),
            q.asString(QStringLiteral("ItemOvDesc")) };
    return out;
}

void tst_UsageForms::lineShowsTheSoonestBestBeforeAtTheLocation()
{
    // The date settings are global and decide the text in the cells, such as "3/19/05". The guard
    // below puts them back even when a failed check leaves the test early, which later tests with
    // dates like "09 Mar 05" depend on.
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    const auto resetDates = qScopeGuard([] { pantrio::ResetDate2000Settings(); });
    // Posted receipts as the posting leaves them: Apples 6 (best before the 10th), then 4 (the
    // 22nd) and 5 (the 19th) at the kitchen, 8 of them used, so 7 left; 2 at the pantry.
    const auto receive = [this](int id, int location, int item, double qty, int day, int best) {
        // The receipt is stored as posted, with a single line of Seq 1. The best-before date hangs
        // on that receipt and Seq, so the two must agree.
        f->addReceipt({ .id = id,
            .no = QString::number(id),
            .vendor = 1,
            .location = location,
            .date = QDate(2005, 3, day),
            .posted = true });
        f->addReceiptLine(id, 1, item, qty, 1.0);
        f->addRow(QStringLiteral("PantrioLot"),
            { { "ReceiptID", id }, { "Seq", 1 }, { "BestBefore", QDate(2005, 3, best) } });
    };
    f->addVendor({ .id = 1, .no = QStringLiteral("V1"), .name = QStringLiteral("Farm") });
    receive(1, Kitchen, Apples, 6, 1, 10);
    receive(2, Kitchen, Apples, 4, 5, 22);
    receive(3, Kitchen, Apples, 5, 12, 19);
    receive(4, Pantry, Apples, 2, 14, 23);
    // Nothing is really posted here, so the balance is written by hand. The kitchen received 6 + 4
    // + 5 = 15 and keeps 7, so 8 are gone: the 6 of the 10th and 2 more. Part of the lot of the
    // 19th is left whichever of the other lots those 2 came from.
    f->addRow(QStringLiteral("IBalance"),
        { { "ItemID", Apples }, { "WarehouseID", Kitchen }, { "QtyOnHand", 7.0 } });
    f->addRow(QStringLiteral("IBalance"),
        { { "ItemID", Apples }, { "WarehouseID", Pantry }, { "QtyOnHand", 2.0 } });
    addUsage(1, QStringLiteral("10001"), Kitchen);
    addUsageLine(1, 1, Apples, 3, 1.0);
    addUsageLine(1, 2, Beans, 1, 1.0);

    TfrmUsage* form = openUsage(1);
    QVERIFY(form);
    const ui::DatasetModel* model = form->grdLines()->datasetModel();
    QCOMPARE(model->headerData(form->bestBeforeColumn(), Qt::Horizontal).toString(),
        QStringLiteral("Best Before"));
    QCOMPARE(form->bestBeforeColumn(), form->descriptionColumn() + 1);
    const auto cells = [&] {
        // Reads the model afresh on each call, one text per line, so the same lambda serves before
        // and after the changes below.
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, form->bestBeforeColumn()).data().toString();
        return out;
    };
    // The lot of the 10th was used up: the 19th is the soonest left; Beans have no dates.
    QCOMPARE(cells(), (QStringList { "3/19/05", "" }));
    // The date is worked out from the receipts, so the user must not be able to type over it.
    QVERIFY(!(model->flags(model->index(0, form->bestBeforeColumn())) & Qt::ItemIsEditable));
    // A new line shows the date as soon as its item is chosen; the pantry has its own.
    addLine(form, 1.0, Apples);
    QCOMPARE(cells().last(), QStringLiteral("3/19/05"));
    // Drops the new line, which brings the grid back to the two stored ones. The location is then
    // changed on the open header, and the dates have to follow without the usage being reopened:
    // the pantry's one lot is that of the 23rd.
    form->lines().cancel();
    form->header().edit();
    form->header().field(QStringLiteral("WarehouseID")).setAsInteger(Pantry);
    QCOMPARE(cells(), (QStringList { "3/23/05", "" }));
    form->btnCancelClick();
}

// Returns null for no preview and also for more than one. A test that makes several must therefore
// delete each before asking for the next.
TfrmPreview* tst_UsageForms::onlyPreview()
{
    const auto previews = f->app->findChildren<TfrmPreview*>();
    return previews.size() == 1 ? previews.first() : nullptr;
}

// ---------------------------------------------------------------- the list

void tst_UsageForms::listShowsUsageWithItsMenus()
{
    // Two usages share the 9th, so the order within a date is tested as well. One of them is
    // posted, to show both texts of the Posted column.
    addUsage(1, QStringLiteral("10001"), Kitchen, QDate(2005, 3, 1));
    addUsage(2, QStringLiteral("10002"), Pantry, QDate(2005, 3, 9), true);
    addUsage(3, QStringLiteral("9999"), Kitchen, QDate(2005, 3, 9));
    TfrmUsages* l = list();
    QCOMPARE(l->windowTitle(), QStringLiteral("Inventory Usage"));
    auto* model = l->grid()->model();
    // Watches the model for the rest of the test and reports a broken model rule as a test
    // failure, also during the sort below.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList { "Date", "Location", "Usage no.", "Posted", "Period" }));
    const auto rows = [model] {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // The newest date first, the higher number first within a date.
    QCOMPARE(rows(),
        (QStringList { "09 Mar 05|Kitchen|9999|No|3/2005", "09 Mar 05|Pantry|10002|Yes|3/2005",
            "01 Mar 05|Kitchen|10001|No|3/2005" }));
    // Usage numbers sort as text: "10001" comes before "9999" because "1" is below "9". By value,
    // 9999 would be first. The same comparison, turned round, puts 9999 above 10002 in the rows
    // checked before.
    l->sortBy(QStringLiteral("USAGENO"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("10001"));

    // Separators and hidden actions are skipped, so the lists below are what a user sees in the
    // menu, in order.
    const auto texts = [](QMenu* menu) {
        QStringList t;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible())
                t << a->text();
        return t;
    };
    QCOMPARE(texts(l->mnuFile()),
        (QStringList { "&Print List...", "Print &Selected Usage...", "&Export CSV...", "E&xit" }));
    QCOMPARE(texts(l->mnuRecords()),
        (QStringList { "&New", "&Edit", "&Delete", "&Find...", "Post...", "Re&verse..." }));
    QCOMPARE(texts(l->mnuDelete()), (QStringList { "Selected Usage", "Specified Usage Date" }));
    QCOMPARE(texts(l->popupMenu()), (QStringList { "New", "Edit", "Delete", "Print..." }));
    QVERIFY(l->btnFind()->isVisible());
    QVERIFY(l->btnFilter()->isVisible());
    QCOMPARE(l->actHelp()->text(), QStringLiteral("Inventory Usage &Help"));
}

void tst_UsageForms::newUsageNumbering_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("after");
    // Counters of 0, 1000 and 10000001 are not used as they stand: numbering starts again at
    // 10001, and 10002 is stored as the next. The row with 1001 shows a counter that is accepted
    // and merely raised by one.
    QTest::newRow("0") << 0 << "10001" << 10002;
    QTest::newRow("1000") << 1000 << "10001" << 10002;
    QTest::newRow("10000001") << 10000001 << "10001" << 10002;
    QTest::newRow("1001") << 1001 << "1001" << 1002;
}

void tst_UsageForms::newUsageNumbering()
{
    QFETCH(int, counter);
    QFETCH(QString, number);
    QFETCH(int, after);
    // The id is fixed at 300 so that the second usage further down can be told to have taken 301.
    setControl(300, counter);
    TfrmUsage* form = newUsage();
    QVERIFY(form);
    QCOMPARE(form->header().asInteger(QStringLiteral("UsageID")), 300);
    QCOMPARE(form->editUsageNo()->text(), number);
    QCOMPARE(form->windowTitle(), QStringLiteral("Inventory Usage ") + number);
    QCOMPARE(form->cboLocation()->currentText(), QStringLiteral("Kitchen")); // the first by name
    QCOMPARE(form->editPeriod()->text(), QStringLiteral("3"));
    QVERIFY(!form->chkPrinted()->isChecked());
    QCOMPARE(QApplication::focusWidget(), form->editUsageNo());
    // The counter has moved on although nothing has been stored yet: the number is taken when the
    // screen opens, not on OK.
    QCOMPARE(
        f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("NextInvoiceNo"), f->n("ARInvCtl")))
            .toInt(),
        after);
    form->close(); // untouched: goes without a question, the number stays used
    QVERIFY(f->prompter->prompts().isEmpty());
    QCOMPARE(f->rowCount(QStringLiteral("IUsage")), 0);
    // Without locations the new usage has none, and its caption says it is new.
    f->exec(QStringLiteral("DELETE FROM %1").arg(f->n("Warehse")));
    // The rows were deleted by SQL behind the lookup table's back. Without the refresh the new
    // screen would still find the old locations.
    f->lookups->tblWarehse->refresh();
    TfrmUsage* second = newUsage();
    QVERIFY(second);
    // The first usage was closed without being stored, yet its id 300 is not handed out again.
    QCOMPARE(second->header().asInteger(QStringLiteral("UsageID")), 301);
    QCOMPARE(second->windowTitle(), QStringLiteral("New Inventory Usage"));
    second->btnCancelClick();
}

// ---------------------------------------------------------------- entering usage

void tst_UsageForms::aUsageIsTypedAndStored()
{
    TfrmUsage* form = newUsage();
    QVERIFY(form);
    ui::DataGrid* grid = form->grdLines();
    const ui::DatasetModel* model = grid->datasetModel();
    grid->setFocus();
    // Ctrl+Insert in the grid starts a line and puts the cursor in the quantity, the first column
    // to be typed.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    // Quantity, Enter: "Item" (the search opens, closed unchosen), the number typed.
    f->modal->queue([](QDialog&) {});
    TransactionsFixture::typeCell(grid, QStringLiteral("2"));
    TransactionsFixture::settle();
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    // A known number moves on to the override column. The unit cost is not typed: it comes with
    // the item and is checked below.
    TransactionsFixture::typeCell(grid, QStringLiteral("A-1"));
    TransactionsFixture::settle();
    QCOMPARE(grid->currentIndex().column(), form->overrideColumn());
    TransactionsFixture::typeCell(grid, QStringLiteral("Apple pie"));
    TransactionsFixture::settle();
    QCOMPARE(grid->currentIndex().column(), form->descriptionColumn());
    // Past "Unit Cost" to "Ext Amount", then on to a new line.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), form->extAmountColumn());
    QCOMPARE(model->index(0, form->unitCostColumn()).data().toString(), QStringLiteral("2.50"));
    // 2 x 2.50. The amount is there before the line is stored.
    QCOMPARE(model->index(0, form->extAmountColumn()).data().toString(), QStringLiteral("5.00"));
    QTest::keyClick(grid, Qt::Key_Return);
    TransactionsFixture::settle();
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
    QCOMPARE(form->editTotal()->text(), QStringLiteral("5.00"));
    // Escape drops the empty second line that the last Enter opened. The lines added next then get
    // Seq 2 and 3, as the stored rows show.
    QTest::keyClick(grid, Qt::Key_Escape);
    addLine(form, 1.5, Beans); // standard cost 3.00
    addLine(form, 4.0, Cloths); // not kept in stock: accepted, costs nothing
    // The last line has to be stored before the total is compared: 5.00 + 1.5 x 3.00 + 4 x 0.00 =
    // 9.50.
    form->lines().post();
    QCOMPARE(form->editTotal()->text(), QStringLiteral("9.50"));
    MastersFixture::retype(form->editDescription(), QStringLiteral("Lunch service"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // The screen goes away through the event loop, not within the click, so the check has to wait
    // for it.
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());
    QCOMPARE(usageLines(100),
        (QList<QStringList> { { "1", "2", "1", "2.5", "Apple pie" }, { "2", "1.5", "2", "3", "" },
            { "3", "4", "3", "0", "" } }));
    QCOMPARE(amountOf(100).toDouble(), 9.5);
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("Description"), f->n("IUsage")))
                 .toString(),
        QStringLiteral("Lunch service"));
    // After OK the list stands on the usage just entered, not on the row it had before.
    QCOMPARE(list()->table().asInteger(QStringLiteral("UsageID")), 100);
}

void tst_UsageForms::linesAreTypedOneAfterAnother()
{
    TfrmUsage* form = newUsage();
    QVERIFY(form);
    ui::DataGrid* grid = form->grdLines();
    // Page Down takes the focus from the header into the lines and starts the first one, so the
    // loop can begin with a quantity.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    for (const auto& [qty, item] : { std::pair { "4", "A-1" }, { "6", "B-2" }, { "2", "C-3" } }) {
        QCOMPARE(grid->currentIndex().column(), form->quantityColumn());
        f->modal->queue([](QDialog&) {}); // the item search opened by entering "Item"
        TransactionsFixture::typeCell(grid, QLatin1String(qty));
        TransactionsFixture::settle();
        QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
        // The queue being empty proves that the search dialog did open. A leftover handler would
        // run on the next dialog and hide the mistake.
        QCOMPARE(f->modal->pending(), 0);
        TransactionsFixture::typeCell(grid, QLatin1String(item));
        TransactionsFixture::settle();
        QCOMPARE(grid->currentIndex().column(), form->overrideColumn());
        // Three Enters lead from the override to the description, on to the extended amount, and
        // then to the quantity of a new line. The loop's first check confirms that on the next
        // round.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        TransactionsFixture::settle();
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    }
    // The lines are in the database before OK is pressed: each is stored when the cursor leaves
    // it. Cancel therefore has to take stored lines back, not just forget them.
    QCOMPARE(usageLines(100).size(), 3);
    QCOMPARE(form->editTotal()->text(), QStringLiteral("28.00")); // 10.00 + 18.00 + 0.00
    form->btnCancelClick();
}

void tst_UsageForms::unitCostFollowsTheCostingMethod_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("cost");
    // The cost as the fixture sets it up. For Apples the test changes it on the way and expects
    // the new one.
    QTest::newRow("weighted-average") << Apples << "2.50";
    QTest::newRow("standard-cost") << Beans << "3.00";
    QTest::newRow("not-kept-in-stock") << Cloths << "0.00";
}

void tst_UsageForms::unitCostFollowsTheCostingMethod()
{
    QFETCH(int, item);
    QFETCH(QString, cost);
    TfrmUsage* form = newUsage();
    QVERIFY(form);
    // The line starts with Apples at 2.50. Changing the stored average afterwards shows whether
    // the next choice reads the item again.
    addLine(form, 2.0, Apples);
    // Another item: the unit cost follows it, at the item's cost as stored now.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 2.75 WHERE %3 = 1")
                .arg(f->n("Item"), f->n("WgtAvgCost"), f->n("ItemID")));
    form->chooseItem(item, ItemChoice::ByNumber);
    const ui::DatasetModel* model = form->grdLines()->datasetModel();
    // In the first row the same item is chosen twice, and the cost still goes from 2.50 to 2.75.
    // The other rows show that nothing of the first item's cost stays behind.
    QCOMPARE(model->index(0, form->unitCostColumn()).data().toString(),
        item == Apples ? QStringLiteral("2.75") : cost);
    form->btnCancelClick();
}

void tst_UsageForms::runningTotalThroughLineChangesAndCancel()
{
    // Brings the average cost down to the 1.50 the stored line has, so the amounts agree: 2 x 1.50
    // + 1 x 3.00 = 6.00, the header's amount.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = 1.5 WHERE %3 = 1")
                .arg(f->n("Item"), f->n("WgtAvgCost"), f->n("ItemID")));
    addUsage(7, QStringLiteral("10007"), Kitchen, QDate(2005, 3, 15), false, 6.0);
    addUsageLine(7, 1, Apples, 2.0, 1.5, QStringLiteral("Stewed"));
    addUsageLine(7, 2, Beans, 1.0, 3.0);
    // Kept for the end: Cancel must give back exactly these rows, including the "Stewed" override.
    const QList<QStringList> before = usageLines(7);
    TfrmUsage* form = openUsage(7);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Inventory Usage 10007"));
    db::Table& lines = form->lines();
    db::Table& header = form->header();
    // 2 -> 3 at a current cost of 1.50 raises the total by 1.50.
    lines.first();
    lines.edit();
    lines.field(QStringLiteral("Quantity")).setAsFloat(3);
    // The total moves by the difference, not by the whole new amount: 6.00 + (3 - 2) x 1.50 =
    // 7.50.
    lines.post();
    QCOMPARE(header.asCurrency(QStringLiteral("InvoiceAmount")), db::Currency::fromDouble(7.5));
    // A new line adds its amount; deleting a line takes its stored amount off.
    addLine(form, 2.0, Beans);
    // Posting the line is what brings it into the total: 7.50 + 2 x 3.00 = 13.50.
    lines.post();
    QCOMPARE(header.asCurrency(QStringLiteral("InvoiceAmount")), db::Currency::fromDouble(13.5));
    lines.first();
    form->mnuDeleteLineClick(); // 3 apples, 4.50
    QCOMPARE(header.asCurrency(QStringLiteral("InvoiceAmount")), db::Currency::fromDouble(9.0));
    // A line being changed is deleted at the amount it had before the change.
    lines.first();
    lines.edit();
    // The 10 is not posted. Taking off 10 x 3.00 would leave 9.00 - 30.00 = -21.00. The stored 1 x
    // 3.00 is taken off instead, which leaves 6.00, the amount of the 2 beans added above.
    lines.field(QStringLiteral("Quantity")).setAsFloat(10);
    form->mnuDeleteLineClick(); // 1 bean, 3.00
    QCOMPARE(header.asCurrency(QStringLiteral("InvoiceAmount")), db::Currency::fromDouble(6.0));
    QCOMPARE(form->editTotal()->text(), QStringLiteral("6.00"));
    lines.first();
    form->mnuDeleteLineClick(); // the last line: the total is empty
    // With no lines the amount is null, not 0.00, and the total box is blank.
    QVERIFY(header.isNull(QStringLiteral("InvoiceAmount")));
    QCOMPARE(form->editTotal()->text(), QString());
    QVERIFY(usageLines(7).isEmpty());
    // Cancel gives the lines, their costs and override descriptions, and the total back.
    form->btnCancelClick();
    // The rows are compared after the screen has gone, when Cancel has finished its work.
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());
    QCOMPARE(usageLines(7), before);
    QCOMPARE(amountOf(7).toDouble(), 6.0);
}

// The fault names the branch of the test that sets it up. The focus is the objectName of the
// control the user must land on after the message, so renaming a control on the form means
// changing it here too.
void tst_UsageForms::headerChecksRefuseWithTheirFocus_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no-lines") << "no-lines"
                              << "No inventory usage has been entered"
                              << "grdLines";
    QTest::newRow("location-gone") << "location-gone"
                                   << "Location no longer exists"
                                   << "cboLocation";
    // An emptied location is refused in the same words as a deleted one.
    QTest::newRow("no-location") << "no-location"
                                 << "Location no longer exists"
                                 << "cboLocation";
    QTest::newRow("key-taken") << "key-taken"
                               << "Inventory Usage no. already exists"
                               << "editUsageNo";
    QTest::newRow("no-fiscal-year")
        << "no-fiscal-year"
        << "Current fiscal year is not yet defined...\rSee \"Your Company\""
        << "editPeriod";
}

void tst_UsageForms::headerChecksRefuseWithTheirFocus()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    setControl(50, 10050);
    // The next id is 50, so this row clashes on UsageID. Its number 77 differs from the new
    // usage's 10050, yet the message speaks of the number.
    if (fault == QLatin1String("key-taken"))
        addUsage(50, QStringLiteral("77"), Kitchen);
    TfrmUsage* form = newUsage();
    QVERIFY(form);
    // The other faults need a valid line, or the missing lines would be reported instead of the
    // fault being tested.
    if (fault != QLatin1String("no-lines"))
        addLine(form, 1.0, Apples);
    if (fault == QLatin1String("no-location")) {
        ui::focusControl(form->cboLocation());
        // The Delete key empties the combo, the way a user would remove the location.
        QTest::keyClick(form->cboLocation(), Qt::Key_Delete);
    }
    if (fault == QLatin1String("location-gone")) {
        // The location goes while the usage is open, so the choice was good when it was made and
        // has to be checked again on OK.
        f->exec(QStringLiteral("DELETE FROM %1").arg(f->n("Warehse")));
        f->lookups->tblWarehse->refresh();
    }
    if (fault == QLatin1String("no-fiscal-year"))
        f->setCompany({ { "FiscalYear", 0 } });
    // Leaves just the messages of OK to be compared.
    f->prompter->clear();
    form->btnOKClick();
    TransactionsFixture::settle();
    QVERIFY(form->isVisible());
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // A refused usage leaves no header behind. The one row in "key-taken" is the usage that was
    // there before.
    QCOMPARE(f->rowCount(QStringLiteral("IUsage")), fault == QLatin1String("key-taken") ? 1 : 0);
    form->btnCancelClick();
}

void tst_UsageForms::lineRefusalsAndItemChecks()
{
    TfrmUsage* form = newUsage();
    QVERIFY(form);
    ui::DataGrid* grid = form->grdLines();
    // A quantity without an item: enough to count as a line, but not enough to store.
    addLine(form, 2.0, 0);
    f->prompter->clear();
    form->mnuNewLineClick(); // leaving the line stores it: refused
    QCOMPARE(f->prompter->texts(),
        QStringList { "Field 'Item no.' must have a value...\rMake changes or press Esc to undo" });
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    // Typed numbers: unknown and suspended, worded as usage words them.
    f->prompter->clear();
    // Entering the empty item cell opens the search. The handler lets it close with nothing
    // chosen, so a number can be typed.
    f->modal->queue([](QDialog&) {});
    grid->setCurrentIndex(grid->datasetModel()->index(0, form->itemNoColumn()));
    TransactionsFixture::settle();
    TransactionsFixture::typeCell(grid, QStringLiteral("ZZ"));
    TransactionsFixture::settle();
    // After the refusal the cell editor must still be open and hold the focus, so that the next
    // number can be typed at once. The suspended D-4 goes into that same editor.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("D-4"));
    QTest::keyClick(editor, Qt::Key_Return);
    TransactionsFixture::settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    TransactionsFixture::settle();
    QCOMPARE(f->prompter->texts(),
        (QStringList { "Item not found...\r\nPress Esc or enter a different item no",
            "Item has been suspended" }));
    // An item gone since it was chosen is refused when the line is stored.
    form->chooseItem(Apples, ItemChoice::ByNumber);
    f->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 1").arg(f->n("Item"), f->n("ItemID")));
    // Both the table and the lookup have lost the item now, while the line still holds it.
    f->lookups->tblItem->refresh();
    f->prompter->clear();
    // OK stores the open line first, so the item check stops it there and the screen stays open.
    form->btnOKClick();
    QCOMPARE(f->prompter->texts(),
        QStringList { "Item not found...\r\nMake changes or press Esc to undo" });
    QVERIFY(form->isVisible());
    form->btnCancelClick();
    QCOMPARE(f->rowCount(QStringLiteral("IUsageDet")), 0);
}

void tst_UsageForms::shiftTabAndTheCloseQuestion()
{
    addUsage(7, QStringLiteral("10007"), Kitchen);
    addUsageLine(7, 1, Apples, 2.0, 2.5);
    TfrmUsage* form = openUsage(7);
    QVERIFY(form);
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    // From the first cell there is no cell further back, so Shift+Tab leaves the grid for the
    // control before it.
    grid->setCurrentIndex(grid->datasetModel()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->cboLocation());
    MastersFixture::retype(form->editDescription(), QStringLiteral("Dinner"));
    // The answer is queued first because close() asks the question before it returns.
    f->prompter->queue(Answer::No);
    form->close();
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());
    QCOMPARE(f->prompter->texts(), QStringList { "Do you want to save your changes?" });
    QCOMPARE(f->prompter->prompts().first().caption, QStringLiteral("Brovane"));
    // No throws the change away: the description is still the one addUsage() wrote.
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("Description"), f->n("IUsage")))
                 .toString(),
        QStringLiteral("Lunch"));
}

void tst_UsageForms::postedUsageRefusesChangeAndDelete()
{
    addUsage(7, QStringLiteral("10007"), Kitchen, QDate(2005, 3, 15), true);
    addUsageLine(7, 1, Apples, 2.0, 2.5);
    // An unposted usage next to the posted one, to show that the delete actions follow the current
    // row.
    addUsage(8, QStringLiteral("10008"), Kitchen, QDate(2005, 3, 1));
    TfrmUsages* l = list();
    QVERIFY(l->locateKey(QStringLiteral("UsageID"), 7));
    QVERIFY(!l->btnDelete()->isEnabled());
    QVERIFY(!l->mnuDelete()->menuAction()->isEnabled());
    // Deleting by date is disabled as well, although it would concern other usages than the
    // current one.
    QVERIFY(!l->actDeleteSelected()->isEnabled());
    QVERIFY(!l->actDeleteByDate()->isEnabled());
    QVERIFY(!l->popupDelete()->isEnabled());
    // A delete that reaches a posted usage all the same is warned off.
    l->btnDeleteClick();
    QCOMPARE(f->prompter->texts(),
        QStringList { "A usage record that has been Posted \r\ncan't be deleted!" });
    QCOMPARE(f->rowCount(QStringLiteral("IUsage")), 2);
    QVERIFY(l->locateKey(QStringLiteral("UsageID"), 8));
    // Moving to the unposted usage enables the actions again without reopening the list.
    QVERIFY(l->btnDelete()->isEnabled());
    QVERIFY(l->actDeleteByDate()->isEnabled());

    f->prompter->clear();
    TfrmUsage* form = openUsage(7);
    QVERIFY(form);
    QVERIFY(form->lblPosted()->isVisible());
    QVERIFY(form->btnReverse()->isVisible());
    // Two attempts, retyping a header field and starting a line, and each has to bring the same
    // message. That is why info is expected twice.
    MastersFixture::retype(form->editDescription(), QStringLiteral("X"));
    form->mnuNewLineClick();
    const QString info = QStringLiteral(
        "Posted usage records cannot be changed...\r\rTo undo usage after posting, you must "
        "\"reverse\" it (enter it again with the opposite amount).");
    QCOMPARE(f->prompter->texts(), (QStringList { info, info }));
    form->close();
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());
    QCOMPARE(usageLines(7).size(), 1);
}

void tst_UsageForms::deleteOneUsage()
{
    addUsage(7, QStringLiteral("10007"), Kitchen);
    addUsageLine(7, 1, Apples, 2.0, 2.5);
    addUsageLine(7, 2, Beans, 1.0, 3.0);
    TfrmUsages* l = list();
    QVERIFY(l->locateKey(QStringLiteral("UsageID"), 7));
    // The menu is tried with Cancel and the button with OK, so both ways in are seen to ask the
    // same question. The prompter's texts are not cleared in between and hold it twice.
    f->prompter->queue(Answer::Cancel);
    l->actDeleteSelected()->trigger();
    QCOMPARE(f->rowCount(QStringLiteral("IUsage")), 1);
    f->prompter->queue(Answer::Ok);
    QTest::mouseClick(l->btnDelete(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(),
        (QStringList { "Delete usage number'10007'?", "Delete usage number'10007'?" }));
    QCOMPARE(f->rowCount(QStringLiteral("IUsage")), 0);
    // The lines have to go with their header, or they would be left without a usage.
    QCOMPARE(f->rowCount(QStringLiteral("IUsageDet")), 0);
}

void tst_UsageForms::deleteByDate_data()
{
    QTest::addColumn<QDate>("date"); // picked in the calendar; null: the dialog is cancelled
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("left"); // usage numbers after
    QTest::addColumn<bool>("audited");
    // Two unposted usages, 10001 and 10002, share the 15th and go, although they belong to
    // different locations. 10004 is unposted too, but dated the 17th.
    QTest::newRow("only-the-unposted-of-that-date")
        << QDate(2005, 3, 15) << Answer::Yes << QStringList { "10003", "10004" } << true;
    QTest::newRow("no-keeps-them") << QDate(2005, 3, 15) << Answer::No
                                   << QStringList { "10001", "10002", "10003", "10004" } << false;
    // 10003 is the one usage of the 16th and is posted, so there is nothing to delete and no
    // question to ask.
    QTest::newRow("a-date-with-only-posted-usage")
        << QDate(2005, 3, 16) << Answer::Yes << QStringList { "10001", "10002", "10003", "10004" }
        << false;
    QTest::newRow("dialog-cancelled")
        << QDate() << Answer::Yes << QStringList { "10001", "10002", "10003", "10004" } << false;
}

void tst_UsageForms::deleteByDate()
{
    QFETCH(QDate, date);
    QFETCH(Answer, answer);
    QFETCH(QStringList, left);
    QFETCH(bool, audited);
    const QDate day(2005, 3, 15);
    addUsage(1, QStringLiteral("10001"), Kitchen, day);
    addUsageLine(1, 1, Apples, 1.0, 2.5);
    addUsage(2, QStringLiteral("10002"), Pantry, day);
    addUsageLine(2, 1, Beans, 1.0, 3.0);
    addUsage(3, QStringLiteral("10003"), Kitchen, QDate(2005, 3, 16), true);
    addUsage(4, QStringLiteral("10004"), Kitchen, QDate(2005, 3, 17));
    addUsageLine(4, 1, Apples, 1.0, 2.5);
    TfrmUsages* l = list();
    QString caption;
    QDate offered;
    // Runs while the dialog is open, inside trigger() further down. It notes what the dialog
    // offered first and then changes the date, so the checks after it see the untouched values.
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<TFormSelectDeleteDateInv&>(d);
        caption = dialog.windowTitle();
        offered = dialog.date();
        if (!date.isValid()) {
            QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
            return;
        }
        dialog.setDate(date);
        emit dialog.calendar()->activated(date); // a double-click on the day
    });
    // Not every row comes to the question: when the dialog is cancelled or the date has nothing
    // unposted, no answer is asked for.
    f->prompter->queue(answer);
    l->actDeleteByDate()->trigger();
    QCOMPARE(caption, QStringLiteral("Select a Date"));
    QCOMPARE(offered, QDate::currentDate());
    QStringList numbers;
    for (const char* no : { "10001", "10002", "10003", "10004" })
        if (f->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :N")
                         .arg(f->n("IUsage"), f->n("UsageNo")),
                 { QString::fromLatin1(no) })
                .toInt())
            numbers << QString::fromLatin1(no);
    QCOMPARE(numbers, left);
    const int lines = f->rowCount(QStringLiteral("IUsageDet"));
    // Three lines were added. Deleting usages 1 and 2 takes one line each, which leaves the line
    // of usage 4.
    QCOMPARE(lines, audited ? 1 : 3);
    const QString shown = pantrio::UsageRules::shortDate(date);
    if (!date.isValid()) {
        QVERIFY(f->prompter->prompts().isEmpty());
    } else if (date == QDate(2005, 3, 16)) {
        QCOMPARE(f->prompter->texts(),
            QStringList { "There were no unposted usages with an inventory date of " + shown });
    } else {
        QCOMPARE(f->prompter->texts(),
            QStringList { "Delete the 2 usage(s) with an inventory date of " + shown
                + "?\r\nThis action can't be reversed!" });
        QCOMPARE(f->prompter->prompts().first().icon, ui::Prompter::Icon::Warning);
    }
    // An audit row is written when usages were deleted. Answering No, finding nothing or
    // cancelling the dialog leaves none.
    db::Table history(*f->tdb, QStringLiteral("History"));
    history.open();
    QCOMPARE(history.recordCount(), audited ? 1 : 0);
    if (audited) {
        history.first();
        QCOMPARE(history.asString(QStringLiteral("User")), QStringLiteral("cook"));
        // Event_Date is the inventory date of the deleted usages. Tran_Date below holds the time
        // of the deletion.
        QCOMPARE(history.asDate(QStringLiteral("Event_Date")), day);
        QCOMPARE(history.asString(QStringLiteral("Event")),
            "Unposted usages with date of " + shown + " deleted.");
        const QDateTime at = QDateTime::fromString(
            history.asString(QStringLiteral("Tran_Date")), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // The time is compared with an hour to spare, since the exact second cannot be known here.
        QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTime())) < 3600);
        QCOMPARE(l->table().recordCount(), 2); // the list shows what is left
    }
}

void tst_UsageForms::findAndFilter()
{
    addUsage(1, QStringLiteral("10001"), Kitchen, QDate(2005, 3, 1));
    addUsage(2, QStringLiteral("A-2"), Pantry, QDate(2005, 3, 9), true);
    addUsage(3, QStringLiteral("10003"), Pantry, QDate(2005, 3, 10));
    TfrmUsages* l = list();
    const auto find = [&](const QString& text) {
        // Queued afresh for each search, because a handler serves one dialog. The text is captured
        // by value so that the handler owns its copy.
        f->modal->queue([text](QDialog& d) {
            auto& dialog = static_cast<DocumentFindForm&>(d);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Usage Record"));
            dialog.editNumber()->setText(text);
            QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
        });
        l->btnFindClick();
    };
    find(QStringLiteral("10001"));
    QCOMPARE(l->table().asInteger(QStringLiteral("UsageID")), 1);
    QVERIFY(f->prompter->prompts().isEmpty());
    find(QStringLiteral("a-2")); // case counts
    QCOMPARE(f->prompter->texts(), QStringList { "Usage number 'a-2' not found" });
    // A failed search leaves the list on the row it was on.
    QCOMPARE(l->table().asInteger(QStringLiteral("UsageID")), 1);

    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Usage Records Filter"));
        // Picks the location by its key and "No" for posted. The two conditions are joined with
        // AND in the filter text below.
        dialog.setKey(Pantry);
        QTest::mouseClick(dialog.rbNo(), Qt::LeftButton);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    l->btnFilterClick();
    QCOMPARE(l->table().filter(), QStringLiteral("(WarehouseID = 2) AND (Posted <> true)"));
    QVERIFY(l->actFilter()->isChecked());
    // The pantry has two usages. A-2 is posted, so 10003 alone passes both conditions.
    QCOMPARE(l->table().recordCount(), 1);
    QCOMPARE(l->table().asInteger(QStringLiteral("UsageID")), 3);
}

// ---------------------------------------------------------------- printouts

void tst_UsageForms::printedListAndUsagePage()
{
    // The stored amount is 12.50 while the lines below come to 7.50 + 4.50 + 0.00 = 12.00. The
    // difference shows where each printout takes its figure from: the list prints the stored
    // amount, the usage page adds up its lines.
    addUsage(1, QStringLiteral("10001"), Kitchen, QDate(2005, 3, 1), false, 12.5);
    addUsageLine(1, 1, Apples, 3.0, 2.5, QStringLiteral("Baked apples"));
    addUsageLine(1, 2, Beans, 1.5, 3.0);
    addUsageLine(1, 3, Cloths, 2.0, 0.0);
    addUsage(2, QStringLiteral("10002"), Pantry, QDate(2005, 3, 9), true, 3.0);
    TfrmUsages* l = list();

    // The printed list: the list's rows in its order, under its filter.
    l->mnuPrintClick();
    TfrmPreview* preview = onlyPreview();
    QVERIFY(preview);
    const print::Pages& listPages = preview->pages();
    QVERIFY(listPages.first().contains(QStringLiteral("Inventory Usage")));
    for (const char* heading : { "Date", "Location", "Usage no.", "Posted", "Period" })
        QVERIFY2(listPages.first().contains(QLatin1String(heading)), heading);
    // Newest first, as on the list's screen: the 9th before the 1st.
    QCOMPARE(printed(listPages, QStringLiteral("fldUsageNo")), (QStringList { "10002", "10001" }));
    QCOMPARE(printed(listPages, QStringLiteral("fldPosted")), (QStringList { "Yes", "No" }));
    QCOMPARE(
        printed(listPages, QStringLiteral("fldInvoiceAmount")), (QStringList { "3.00", "12.50" }));
    QCOMPARE(printed(listPages, QStringLiteral("fldPeriod")), (QStringList { "3/2005", "3/2005" }));
    // Has to go before the next preview, or onlyPreview() would find two and return null.
    // listPages belongs to it and must not be used after this.
    delete preview;

    // One usage as a page, from the list.
    QVERIFY(l->locateKey(QStringLiteral("UsageID"), 1));
    l->actPrintSelected()->trigger();
    preview = onlyPreview();
    QVERIFY(preview);
    const print::Pages& page = preview->pages();
    QCOMPARE(page.size(), 1);
    QCOMPARE(printed(page, QStringLiteral("lblUsageNo")), QStringList { "Usage no.: 10001" });
    QCOMPARE(printed(page, QStringLiteral("fldDate")), QStringList { "01 Mar 05" });
    QCOMPARE(printed(page, QStringLiteral("fldLocation")), QStringList { "Kitchen" });
    QCOMPARE(printed(page, QStringLiteral("fldPeriod")), QStringList { "3/2005" });
    // The header and the lines share this element name. The first text is the usage's own
    // description, and the texts after it are the lines'.
    QCOMPARE(printed(page, QStringLiteral("fldDescription")).first(), QStringLiteral("Lunch"));
    QCOMPARE(printed(page, QStringLiteral("lblPosted")), QStringList { "Not posted" });
    QCOMPARE(printed(page, QStringLiteral("fldItemNo")), (QStringList { "A-1", "B-2", "C-3" }));
    // An override is printed in place of the item's description, and lines without one show the
    // item's.
    QCOMPARE(printed(page, QStringLiteral("fldDescription")).mid(1),
        (QStringList { "Baked apples", "Beans", "Cloths" }));
    QCOMPARE(
        printed(page, QStringLiteral("fldUnitCost")), (QStringList { "2.50", "3.00", "0.00" }));
    QCOMPARE(
        printed(page, QStringLiteral("fldExtAmount")), (QStringList { "7.50", "4.50", "0.00" }));
    QCOMPARE(printed(page, QStringLiteral("fldTotal")), QStringList { "12.00" });
    delete preview;

    // From the entry screen: the line being typed is on the page too.
    TfrmUsage* form = openUsage(1);
    QVERIFY(form);
    // The line is not posted by the test before Print. It adds 1 x 3.00, so the page's total goes
    // from 12.00 to 15.00.
    addLine(form, 1.0, Beans);
    form->btnPrintClick();
    preview = onlyPreview();
    QVERIFY(preview);
    QCOMPARE(printed(preview->pages(), QStringLiteral("fldExtAmount")),
        (QStringList { "7.50", "4.50", "0.00", "3.00" }));
    QCOMPARE(printed(preview->pages(), QStringLiteral("fldTotal")), QStringList { "15.00" });
    delete preview;
    form->btnCancelClick();
    // Printing did not make the added line permanent: Cancel leaves the three stored lines.
    QCOMPARE(usageLines(1).size(), 3);

    // Without a printer nothing is printed.
    print::PrinterService::setOverride(QString());
    f->prompter->clear();
    l->actPrintSelected()->trigger();
    QVERIFY(!onlyPreview());
    QCOMPARE(f->prompter->texts(),
        QStringList { "You do not have a default printer defined.\r\rTo preview or print reports a "
                      "printer must be defined, though not necessarily attached." });
}

// ---------------------------------------------------------------- posting

void tst_UsageForms::aLocationDeletedUnderUnpostedUsage()
{
    // Two usages on different locations, so that one can be refused while the other posts in the
    // same run.
    addUsage(1, QStringLiteral("10031"), Pantry);
    addUsageLine(1, 1, Apples, 2.0, 2.5);
    addUsage(2, QStringLiteral("10032"), Kitchen);
    addUsageLine(2, 1, Apples, 1.0, 2.5);
    // The location goes as its list deletes it: unposted usage does not keep it.
    f->exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = 2").arg(f->n("Warehse"), f->n("WarehouseID")));
    // Needed because the row was deleted by SQL: the screens look locations up in this table.
    f->lookups->tblWarehse->refresh();

    // The usage says so when it is opened, and another location can be chosen.
    TfrmUsage* form = openUsage(1);
    QVERIFY(form);
    QCOMPARE(f->prompter->texts(),
        QStringList { "The location of usage no. 10031 no longer exists...\rChoose another "
                      "location before the usage is stored or posted." });
    QCOMPARE(QApplication::focusWidget(), form->cboLocation());
    // The message on opening changed nothing in the usage, so it closes without a question.
    form->close();
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());

    // The posting leaves it unposted and says why; the other one posts.
    f->prompter->clear();
    // Presses OK in the posting dialog, which opens inside btnPostClick().
    f->modal->queue(
        [](QDialog& d) { QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton); });
    list()->btnPostClick();
    QCOMPARE(f->prompter->texts(),
        QStringList { "Usage no. 10031 was not posted: its location no longer exists.\rOpen it, "
                      "choose another location and post it again." });
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                          .arg(f->n("Posted"), f->n("IUsage"), f->n("UsageID")))
                 .toBool(),
        false);
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2")
                          .arg(f->n("Posted"), f->n("IUsage"), f->n("UsageID")))
                 .toBool(),
        true);
    // One history row, for the one apple of usage 2. Usage 1 left none, and no balance was made
    // for the deleted location either.
    QCOMPARE(f->historyRows(), 1);
    QVERIFY(!f->balance(Apples, Pantry).has_value());

    // Given another location it is stored and posts.
    f->prompter->clear();
    form = openUsage(1);
    QVERIFY(form);
    ui::focusControl(form->cboLocation());
    const int row = form->cboLocation()->findText(QStringLiteral("Kitchen"));
    form->cboLocation()->setCurrentIndex(row);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex(). The test
    // emits it so that the screen takes the new location as chosen.
    emit form->cboLocation()->activated(row);
    form->btnOKClick();
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());
    f->modal->queue(
        [](QDialog& d) { QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton); });
    list()->btnPostClick();
    // This is the message from opening the usage. The posting has added none of its own, which
    // shows that it went through.
    QCOMPARE(f->prompter->texts(),
        QStringList { "The location of usage no. 10031 no longer exists...\rChoose another "
                      "location before the usage is stored or posted." });
    QCOMPARE(f->historyRows(), 2);
    // Usage 2 took 1 and usage 1 now takes 2. The kitchen had no balance to start with, so it ends
    // at -3.
    QCOMPARE(f->balance(Apples, Kitchen).value_or(0), -3.0);
}

// ---------------------------------------------------------------- reversing

void tst_UsageForms::reverseFromTheListAndFromAPostedScreen()
{
    // A posted usage reversed from the list: its reversal opens to be checked.
    addUsage(1, QStringLiteral("10031"), Kitchen, QDate(2005, 3, 15), true, 5.0);
    addUsageLine(1, 1, Apples, 2.0, 2.5, QStringLiteral("Pie"));
    TfrmUsages* l = list();
    QVERIFY(l->locateKey(QStringLiteral("UsageID"), 1));
    // OK to the question is what makes the reversal. It must be waiting before the action is
    // triggered.
    f->prompter->queue(Answer::Ok);
    l->actReverse()->trigger();
    QCOMPARE(f->prompter->texts(),
        QStringList { "Enter the reversal of usage 10031?\r\rA new unposted document with the "
                      "opposite quantities and the same unit costs is made; check it, then post it "
                      "as usual." });
    TfrmUsage* reversal = f->onlyOpen<TfrmUsage>();
    QVERIFY(reversal);
    // The reversal takes the next number, 10001, like a usage entered by hand.
    QCOMPARE(reversal->windowTitle(), QStringLiteral("Inventory Usage 10001"));
    QCOMPARE(reversal->editDescription()->text(), QStringLiteral("Reversal of usage 10031"));
    QVERIFY(!reversal->lblPosted()->isVisible());
    QVERIFY(!reversal->btnReverse()->isVisible());
    // The quantity turns from 2 to -2, while the unit cost and the override are copied. The
    // reversal is stored already, before OK is pressed on its screen.
    QCOMPARE(usageLines(100), (QList<QStringList> { { "1", "-2", "1", "2.5", "Pie" } }));
    QCOMPARE(l->table().asInteger(QStringLiteral("UsageID")), 100);
    reversal->close();
    QTRY_VERIFY(!f->onlyOpen<TfrmUsage>());
    // Once only: the second attempt names the reversal.
    QVERIFY(l->locateKey(QStringLiteral("UsageID"), 1));
    f->prompter->clear();
    // No answer is queued: the refusal comes as a message, and no screen opens.
    l->actReverse()->trigger();
    QCOMPARE(f->prompter->texts(),
        QStringList { "Usage 10031 has already been reversed...\rIts reversal is usage 10001, not "
                      "yet posted." });
    QVERIFY(!f->onlyOpen<TfrmUsage>());

    // A posted receipt reversed from its own screen, then posted: the balance is as before.
    f->addVendor({ .id = 1, .no = QStringLiteral("V1"), .name = QStringLiteral("Farm") });
    // Fixes the reversal's id at 40 and its number at 1002, both of which are used below.
    f->setItemCtl({ { "NextInvReceiptID", 40 }, { "NextInvReceiptNo", 1002 } });
    f->addReceipt({ .id = 9,
        .no = QStringLiteral("1001"),
        .vendor = 1,
        .location = Kitchen,
        .date = QDate(2005, 3, 10) });
    f->addReceiptLine(9, 1, Apples, 10, 3.0);
    auto* receipts = f->shownList<TfrmInvReceipts>(pantrio::Components::InvReceipts);
    // The receipt is really posted, not just marked, because the balance and the history are what
    // the rest of the test follows.
    f->modal->queue(
        [](QDialog& d) { QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton); });
    receipts->btnPostClick();
    QCOMPARE(f->balance(Apples, Kitchen).value_or(0), 10.0);
    receipts->openDocument(9);
    TfrmInvReceipt* posted = f->onlyOpen<TfrmInvReceipt>();
    QVERIFY(posted);
    QVERIFY(posted->btnReverse()->isVisible());
    QVERIFY(!posted->lblReversal()->isVisible());
    f->prompter->clear();
    f->prompter->queue(Answer::Ok);
    QTest::mouseClick(posted->btnReverse(), Qt::LeftButton);
    // There is one receipt screen again, and it is not the one the button was on: the reversal has
    // taken the place of the posted receipt.
    TfrmInvReceipt* receiptReversal = f->onlyOpen<TfrmInvReceipt>();
    QVERIFY(receiptReversal);
    QVERIFY(receiptReversal != posted);
    QCOMPARE(receiptReversal->windowTitle(), QStringLiteral("Receipt 1002"));
    QVERIFY(receiptReversal->lblReversal()->isVisible());
    QCOMPARE(receiptReversal->lblReversal()->text(), QStringLiteral("Reversal of receipt 1001"));
    QCOMPARE(receiptReversal->editVendorNo()->text(), QStringLiteral("V1"));
    QCOMPARE(f->receiptLines(40), (QList<LineRow> { { 1, Apples, -10.0, 3.0 } }));
    receiptReversal->close();
    QTRY_VERIFY(!f->onlyOpen<TfrmInvReceipt>());
    // Posting the reversal undoes the receipt: 10 + (-10) = 0 on hand.
    f->modal->queue(
        [](QDialog& d) { QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton); });
    receipts->btnPostClick();
    QCOMPARE(f->balance(Apples, Kitchen).value_or(0), 0.0);
    // The history keeps both movements, +10 and -10, and their sum is zero. The usage at the start
    // adds nothing: it was written as posted without history, and its reversal has not been
    // posted.
    QCOMPARE(f->value(QStringLiteral("SELECT SUM(%1) FROM %2").arg(f->n("Quantity"), f->n("IHist")))
                 .toDouble(),
        0.0);
    // A reversal itself is not reversed.
    QVERIFY(receipts->locateKey(QStringLiteral("ReceiptID"), 40));
    f->prompter->clear();
    // Refused at once, with the two numbers named. Undoing a reversal this way would set up a
    // chain of documents that cancel each other.
    receipts->actReverse()->trigger();
    QCOMPARE(f->prompter->texts(),
        QStringList { "Receipt 1002 is the reversal of receipt 1001...\rA reversal is not reversed "
                      "itself." });
}

QTEST_MAIN(tst_UsageForms)
#include "tst_UsageForms.moc"
