// The screens of knowing what to order, driven headless: the Low Stock and Order List dialogs
// (preview one vendor a page, export, Make Receipts once), the Today window (figures, clicks,
// sections shown only with rows, refresh), the grid of many items with Suggest, and the item
// screen's "Stock Levels" page.

#include "pantrio/browse/ListForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/masters/StockLevelRules.h"
#include "pantrio/masters/StockLevelsPage.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/InvReceiptsPostForm.h"
#include "pantrio/transactions/OrderListReport.h"
#include "pantrio/transactions/ReorderListForm.h"
#include "pantrio/transactions/StockLevelsForm.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/transactions/TransactionForms.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/print/RowSink.h"
#include "platform/ui/Application.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/stock/StockFixture.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QImage>
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using Answer = ui::Prompter::Answer;

namespace {
// A fixed day handed to the Today window and the levels grid through setToday, so expected texts
// such as "since 10 Mar 00" hold whatever the machine's clock says.
const QDate Today(2000, 3, 15);
// Keys of the two locations and two vendors that init adds. The screens list locations by name,
// not key, so Annex (2) stands in row 0 and Main Kitchen (1) in row 1; row numbers in the tests
// rest on that. Vendors show as "V" plus the key, as in "V10: Fresh Farms".
constexpr int Main = 1, Annex = 2, Farm = 10, Dairy = 11;

/** The access keys (the letter after '&') of the window's buttons and labelled inputs. */
QStringList accessKeys(QWidget* window)
{
    // Duplicates are kept on purpose: accessKeysDistinct looks for a key that occurs twice, which
    // a set would swallow.
    QStringList keys;
    // QKeySequence::mnemonic gives an empty sequence for a text without a marked letter, so such
    // texts add nothing.
    auto add = [&keys](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys << key.toString();
    };
    // The windows checked are never shown, so isVisible would be false for all their children;
    // isHidden is true only for what was itself hidden. The window() test leaves out buttons that
    // belong to another top-level window.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window && !b->isHidden())
            add(b->text());
    // A label's access key moves the focus to its buddy, so a label without one is passed over.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->window() == window && !l->isHidden() && l->buddy())
            add(l->text());
    return keys;
}

// Collects the text drawn for one named element, page after page, so a comparison checks the order
// and the number of occurrences at once. Pass a list of one page, as in { pages[1] }, to look at
// that page alone.
QStringList texts(const print::Pages& pages, const QString& element)
{
    QStringList out;
    for (const print::Page& p : pages)
        for (const print::DrawItem& item : p.itemsNamed(element))
            out << item.text;
    return out;
}
} // namespace

// Each test, and each row of a data-driven one, runs between its own init and cleanup, with a new
// database fixture, application, prompter and modal script. Prompts and previews therefore add up
// within a test but not from one to the next.
class tst_ReorderForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lowStockPreviewAndExport();
    void orderListOneVendorAPage();
    void makeReceiptsOnceAndOpensTheList();
    void todayShowsWhatWaits();
    void todaySectionShownOnlyWithRows();
    void todayRefreshedWhenAPostingEnds();
    void todayShowAtStartIsKept();
    void todayShowsEveryRow_data();
    void todayShowsEveryRow();
    void gridSuggestShowsBeforeSaving();
    void gridRefusalStoresNothing();
    void itemPageStoresWithTheItem();
    void itemPageRefusalKeepsTheScreen();
    void itemPageRefusalFocusesTheFault_data();
    void itemPageRefusalFocusesTheFault();
    void accessKeysDistinct_data();
    void accessKeysDistinct();
    void orderListHeadingsAboveTheRule();

private:
    // The previews are direct children of the application, in the order they were opened. They
    // stay after a check, so the size is a running total for the test and last() is the newest.
    QList<TfrmPreview*> previews() const
    {
        return m_app->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly);
    }
    /** Three items at Main below their reorder points: 1 from Fresh Farms, 2 from Dairy Co,
     *  3 without a vendor; item 4 is fine. */
    void lowItems();

    // Holds the database that the lookups, the registered forms and the dialogs are given, so it
    // is made first and released last.
    std::unique_ptr<StockFixture> f;
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<ui::ScriptedModal> m_modal;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
};

// The order matters: the database comes first, then the application and the lookups, since the
// registration needs all three. A test is skipped, not failed, when the backend cannot be set up.
void tst_ReorderForms::init()
{
    f = std::make_unique<StockFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    f->addLocation(Main, QStringLiteral("Main Kitchen"));
    f->addLocation(Annex, QStringLiteral("Annex"));
    f->addVendor(Farm, QStringLiteral("Fresh Farms"));
    f->addVendor(Dairy, QStringLiteral("Dairy Co"));
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_modal = std::make_unique<ui::ScriptedModal>();
    m_lookups = std::make_unique<TdmLookUpsInv>(f->db());
    // The tests fetch the Today window from the application by its component name, and Make
    // Receipts brings up the receipts list, so the forms must be registered before a test starts.
    pantrio::registerTransactionForms(*m_app, f->db(), *m_lookups, false);
    // Previewing needs a printer: without one there is a message instead of a preview. The
    // override supplies a name and a fixed paper size, so the page layout does not hang on the
    // machine's own printers.
    print::PrinterService::setOverride(QStringLiteral("Office Laser"), print::PrinterService::PaperLetter);
}

// The application goes before the lookups and the database, because the forms registered with it
// were given both. The printer override is not tied to these objects and has to be cleared by
// itself.
void tst_ReorderForms::cleanup()
{
    print::PrinterService::clearOverride();
    m_app.reset();
    m_lookups.reset();
    m_modal.reset();
    m_prompter.reset();
    f.reset();
}

void tst_ReorderForms::lowItems()
{
    // All four items have 2 on hand at Main; the level alone decides which of them is low.
    for (int item : { 1, 2, 3, 4 }) {
        f->addItem(item);
        f->addBalance(item, Main, 2);
    }
    // With 2 on hand, a reorder point of 5 makes items 1 to 3 low, and each needs 10 - 2 = 8 to
    // reach its par level. Item 4, with a reorder point of 1, is not low.
    f->addLevel(1, Main, 5.0, 10.0);
    f->addLevel(2, Main, 5.0, 10.0);
    f->addLevel(3, Main, 5.0, 10.0);
    f->addLevel(4, Main, 1.0, 10.0);
    // Item 1 is ordered in multiples of 4, which leaves its 8 as it is. Item 2 has a vendor but no
    // multiple, and item 3 gets no order row at all, so it has no preferred vendor.
    f->addOrder(1, Farm, 4.0);
    f->addOrder(2, Dairy);
    // A posted receipt of quantity 0 gives item 1 its last unit cost of 1.50, which the order list
    // prices with. It is also the one receipt already there when makeReceiptsOnceAndOpensTheList
    // counts.
    f->addReceipt(90, Farm, Main, true, QDate(2000, 1, 5), { { 1, 0 } }, 1.50);
}

void tst_ReorderForms::lowStockPreviewAndExport()
{
    lowItems();
    // Item 1 has no balance row at the Annex and still comes out low there, so a missing balance
    // counts as nothing on hand. Without a par level the order goes up to the reorder point: 5,
    // rounded up to the multiple of 4, gives 8.
    f->addLevel(1, Annex, 5.0);
    ReorderListForm dialog(f->db(), false, ReorderListForm::Kind::LowStock);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Low Stock"));
    QCOMPARE(dialog.lblLocation->text(), QStringLiteral("Location:"));
    QCOMPARE(dialog.lblLocation->buddy(), dialog.cboLocation);
    QCOMPARE(dialog.cboLocation->count(), 3); // all, Annex, Main Kitchen
    // The button pointer is null for the low-stock kind; only the order list has the command, so
    // code using the pointer must know which kind it holds.
    QVERIFY(!dialog.btnMakeReceipts);

    QTest::mouseClick(dialog.btnPreview, Qt::LeftButton);
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(previews().size(), 1);
    TfrmPreview* all = previews().first();
    QCOMPARE(texts(all->pages(), QStringLiteral("fldItemNo")),
        (QStringList { "A1", "A1", "A2", "A3" })); // Annex first, then Main Kitchen
    QCOMPARE(texts(all->pages(), QStringLiteral("lblLocation")),
        (QStringList { "Annex", "Main Kitchen" }));
    QCOMPARE(texts(all->pages(), QStringLiteral("fldToOrder")),
        (QStringList { "8", "8", "8", "8" })); // up to the reorder point, in 4s, at the Annex

    // Choosing a location affects the next preview only. The first one stays open with its own
    // pages, which is why the new one is taken with last().
    dialog.selectLocation(Main);
    QTest::mouseClick(dialog.btnPreview, Qt::LeftButton);
    TfrmPreview* main = previews().last();
    QCOMPARE(texts(main->pages(), QStringLiteral("fldItemNo")), (QStringList { "A1", "A2", "A3" }));
    QCOMPARE(texts(main->pages(), QStringLiteral("lblSelection")),
        QStringList { "Location: Main Kitchen" });
    // The export is taken from the report behind the preview, so it must carry the same three
    // rows. Cell 1 is the item number and the last cell the quantity to order, as a number and not
    // as formatted text.
    print::RowTable table;
    main->report()->exportRows(table);
    QCOMPARE(table.headings.first(), QStringLiteral("Location"));
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows.first().cells.at(1).toString(), QStringLiteral("A1"));
    QCOMPARE(table.rows.first().cells.last().toDouble(), 8.0);

    // No printer defined: the message, and no preview.
    print::PrinterService::setOverride(QString());
    QTest::mouseClick(dialog.btnPreview, Qt::LeftButton);
    // Still the two from the clicks above, so the third click opened none.
    QCOMPARE(previews().size(), 2);
    QCOMPARE(m_prompter->prompts().size(), 1);
}

void tst_ReorderForms::orderListOneVendorAPage()
{
    lowItems();
    // Address and phone are written straight into the vendor's row, so that the heading of that
    // vendor's page has something to print.
    f->exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                .arg(f->n("Vendor"), f->n("AddressLine1"), f->n("Phone"), f->n("VendorID")),
        { QStringLiteral("1 Barn Lane"), QStringLiteral("555-0101"), Farm });
    TfrmPreview* preview
        = ReorderListForm::PreviewList(f->db(), false, ReorderListForm::Kind::OrderList, Main);
    QVERIFY(preview);
    const print::Pages& pages = preview->pages();
    // Vendors come by name, not key: Dairy Co (11) before Fresh Farms (10), and the items without
    // a vendor on a last page of their own. The page numbers below depend on this.
    QCOMPARE(pages.size(), 3); // Dairy Co, Fresh Farms, no preferred vendor
    QCOMPARE(texts({ pages[0] }, QStringLiteral("lblVendor")), QStringList { "V11: Dairy Co" });
    QCOMPARE(texts({ pages[1] }, QStringLiteral("lblVendor")), QStringList { "V10: Fresh Farms" });
    QCOMPARE(texts({ pages[1] }, QStringLiteral("lblPhone")), QStringList { "Phone: 555-0101" });
    QCOMPARE(texts({ pages[1] }, QStringLiteral("lblAddress")), QStringList { "1 Barn Lane" });
    QCOMPARE(texts({ pages[1] }, QStringLiteral("fldToOrder")), QStringList { "8" });
    QCOMPARE(texts({ pages[1] }, QStringLiteral("fldLastUnitCost")), QStringList { "1.50" });
    // 8 to order at the last unit cost of 1.50 makes 12.00.
    QCOMPARE(texts({ pages[1] }, QStringLiteral("fldAmount")), QStringList { "12.00" });
    QCOMPARE(texts({ pages[2] }, QStringLiteral("lblVendor")), QStringList { "No preferred vendor" });
    print::RowTable table;
    preview->report()->exportRows(table);
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows[1].cells.at(0).toString(), QStringLiteral("V10: Fresh Farms"));
    QCOMPARE(table.rows[1].cells.last().toDouble(), 12.0);
}

void tst_ReorderForms::makeReceiptsOnceAndOpensTheList()
{
    lowItems();
    ReorderListForm dialog(f->db(), false, ReorderListForm::Kind::OrderList);
    dialog.selectLocation(Main);
    QVERIFY(dialog.btnMakeReceipts);
    // One answer is queued although two prompts follow: the question, and then a message saying
    // what was made. The answer has to be in place before the click, since the question is put
    // while the click is being handled.
    m_prompter->queue(Answer::Ok); // make them?
    QTest::mouseClick(dialog.btnMakeReceipts, Qt::LeftButton);
    // One receipt for each vendor, Farm and Dairy. Item 3 has no vendor, so no receipt is made for
    // it and the closing message mentions it instead.
    QCOMPARE(f->count("IReceipt"), 3); // two made, and the posted one of before
    const QStringList said = m_prompter->texts();
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[1].contains(QStringLiteral("V11: Dairy Co, Main Kitchen, 1 line(s)")), qPrintable(said[1]));
    QVERIFY2(said[1].contains(QStringLiteral("without a preferred vendor")), qPrintable(said[1]));
    auto* list = m_app->findForm<ListForm>(pantrio::Components::InvReceipts);
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QVERIFY(dialog.btnMakeReceipts->isEnabled());

    // Again: nothing more to order, nothing made.
    m_prompter->clear();
    // The receipts made by the first click are all that has changed since, so the second run must
    // take them into account. Item 3 is still low, but without a vendor it does not count as
    // something to order.
    m_prompter->queue(Answer::Ok);
    QTest::mouseClick(dialog.btnMakeReceipts, Qt::LeftButton);
    QCOMPARE(f->count("IReceipt"), 3);
    QVERIFY2(m_prompter->texts().last().startsWith(QStringLiteral("Nothing to order")),
        qPrintable(m_prompter->lastText()));
    // Cancel at the question makes nothing either.
    f->addLevel(4, Annex, 5.0);
    m_prompter->clear();
    m_prompter->queue(Answer::Cancel);
    // Key 0 selects all locations, which brings in the Annex level just added.
    dialog.selectLocation(0);
    QTest::mouseClick(dialog.btnMakeReceipts, Qt::LeftButton);
    QCOMPARE(f->count("IReceipt"), 3);
    // The question alone: after Cancel no closing message follows, whereas the first run gave two
    // prompts.
    QCOMPARE(m_prompter->prompts().size(), 1);
}

void tst_ReorderForms::todayShowsWhatWaits()
{
    lowItems();
    // Neither document is posted, so both wait: a receipt at Main and a usage record at the Annex.
    // The window shows how many there are and the date since when.
    f->addReceipt(1, Farm, Main, false, QDate(2000, 3, 10), { { 4, 1 } });
    f->addUsage(1, Annex, false, QDate(2000, 3, 1), { { 4, 1 } });
    auto* today = m_app->form<TodayForm>(pantrio::Components::Today);
    QVERIFY(today);
    QCOMPARE(today->windowTitle(), QStringLiteral("Today"));
    today->setToday(Today);
    today->refresh();
    QTableWidget* grid = today->grdLocations;
    // The tester stays attached until the end of the test, so it also checks the model while the
    // refreshes below change the rows.
    QAbstractItemModelTester tester(grid->model());
    QCOMPARE(grid->rowCount(), 3); // Annex, Main Kitchen, All Locations
    QCOMPARE(grid->item(0, TodayForm::ColLocation)->text(), QStringLiteral("Annex"));
    QCOMPARE(grid->item(0, TodayForm::ColUsage)->text(), QStringLiteral("1, since 01 Mar 00"));
    QCOMPARE(grid->item(1, TodayForm::ColReceipts)->text(), QStringLiteral("1, since 10 Mar 00"));
    // Items 1 to 3; item 4 has 2 on hand against a reorder point of 1.
    QCOMPARE(grid->item(1, TodayForm::ColLowItems)->text(), QStringLiteral("3"));
    QCOMPARE(grid->item(2, TodayForm::ColLocation)->text(), QStringLiteral("All Locations"));
    QCOMPARE(grid->item(2, TodayForm::ColLowItems)->text(), QStringLiteral("3"));

    // A click on the low items previews that location's low-stock list.
    today->grdLocationsCellClicked(1, TodayForm::ColLowItems);
    QCOMPARE(previews().size(), 1);
    QCOMPARE(texts(previews().first()->pages(), QStringLiteral("fldItemNo")),
        (QStringList { "A1", "A2", "A3" }));
    // A click on the receipts runs the main window's command.
    QAction receive;
    int triggered = 0;
    connect(&receive, &QAction::triggered, this, [&triggered] { ++triggered; });
    struct Actions : pantrio::MainActions {
        QAction* a;
        // Answers for one command name and gives null for the rest, so the count rises only if the
        // window asks for the receiving command.
        QAction* mainAction(const QString& name) const override
        {
            return name == QLatin1String("ActionReceiveInventory") ? a : nullptr;
        }
    } actions;
    actions.a = &receive;
    m_app->setService<pantrio::MainActions>(&actions);
    today->grdLocationsCellClicked(1, TodayForm::ColReceipts);
    // The service and the action are locals of this test while the application lives on until
    // cleanup, so the registration is taken back before they go out of scope.
    m_app->clearService<pantrio::MainActions>(&actions);
    QCOMPARE(triggered, 1);

    // F5 reads again: a level raised makes one more item low.
    f->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 4").arg(f->n("PantrioStockLevel"), f->n("ItemID")));
    // Item 4 has 2 on hand at Main: enough for a reorder point of 1, too little for 3.
    f->addLevel(4, Main, 3.0);
    QTest::keyClick(today, Qt::Key_F5);
    QCOMPARE(today->grdLocations->item(1, TodayForm::ColLowItems)->text(), QStringLiteral("4"));
    QVERIFY(today->chtValue->chart());
    QCOMPARE(today->figures().valueByPeriod.size(), size_t(12));
}

void tst_ReorderForms::todaySectionShownOnlyWithRows()
{
    auto* today = m_app->form<TodayForm>(pantrio::Components::Today);
    int rows = 0;
    int clicked = -1;
    // The callback reads the row count by reference, so the test sets rows and calls refresh to
    // change what the section finds. The name "Expiring" also serves to look up the group box and,
    // with "grd" before it, the grid.
    today->addSection(QStringLiteral("Expiring"), tr("Best before soon"),
        [&rows](db::Database&, const QDate&) {
            TodayForm::SectionRows r;
            r.headings = QStringList { "Item", "Best before" };
            for (int i = 0; i < rows; ++i)
                r.rows << QStringList { QStringLiteral("A%1").arg(i), "16 Mar 00" };
            return r;
        },
        [&clicked](int row) { clicked = row; });
    // A child of a window that is not shown is never visible, so without this call the first check
    // of the box would pass whatever refresh did.
    today->show();
    today->refresh();
    QGroupBox* box = today->section(QStringLiteral("Expiring"));
    QVERIFY(box);
    QVERIFY(!box->isVisible());
    rows = 2;
    today->refresh();
    QVERIFY(box->isVisible());
    auto* grid = box->findChild<QTableWidget*>(QStringLiteral("grdExpiring"));
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("A1"));
    // The signal is emitted directly in place of a mouse click; the section's handler gets the row
    // number. clicked starts at -1, so a handler that never ran cannot be mistaken for row 0.
    emit grid->cellClicked(1, 0);
    QCOMPARE(clicked, 1);
    rows = 0;
    today->refresh();
    QVERIFY(!box->isVisible());
}

void tst_ReorderForms::todayRefreshedWhenAPostingEnds()
{
    f->addItem(1);
    f->addReceipt(1, Farm, Main, false, QDate(2000, 3, 10), { { 1, 4 } });
    auto* today = m_app->form<TodayForm>(pantrio::Components::Today);
    today->setToday(Today);
    today->show();
    today->refresh();
    // Row 0 is Main Kitchen here: the Annex has no stock, levels or documents in this test and
    // takes no row.
    QCOMPARE(today->grdLocations->item(0, TodayForm::ColReceipts)->text(),
        QStringLiteral("1, since 10 Mar 00"));
    TfrmInvReceiptsPost post(f->db());
    // The posting is run without showing its dialog. The test does not call refresh afterwards, so
    // the changed cell below proves that the window read its figures again by itself.
    post.btnOKClick();
    QCOMPARE(post.result(), int(QDialog::Accepted));
    // The receipt is posted: nothing waits, and the stock it brought is valued.
    QCOMPARE(today->grdLocations->item(0, TodayForm::ColReceipts)->text(), QString());
    QCOMPARE(today->figures().locations.back().name, QStringLiteral("Main Kitchen"));
    // Counted in cents: 4 x 1.00 = 4.00, that is 400. The receipt is added without a cost, so the
    // 1.00 is the fixture's default.
    QCOMPARE(today->figures().valueCents, 400); // 4 at the 1.00 they cost
    // The query has no condition because the posting leaves a single balance row.
    QCOMPARE(f->value(QStringLiteral("SELECT %1 FROM %2").arg(f->n("QtyOnHand"), f->n("IBalance"))).toDouble(),
        4.0);
}

void tst_ReorderForms::todayShowAtStartIsKept()
{
    // The setting belongs to the class, not to one window. It is set before the window is made, so
    // the box starts unticked whatever an earlier run left behind.
    TodayForm::setShowAtStart(false);
    auto* today = m_app->form<TodayForm>(pantrio::Components::Today);
    QVERIFY(!today->chkShowAtStart->isChecked());
    QTest::mouseClick(today->chkShowAtStart, Qt::LeftButton);
    QVERIFY(TodayForm::showAtStart());
    QTest::mouseClick(today->chkShowAtStart, Qt::LeftButton);
    QVERIFY(!TodayForm::showAtStart());
}

void tst_ReorderForms::gridSuggestShowsBeforeSaving()
{
    using namespace pantrio;
    f->addItem(1);
    f->addItem(2);
    f->addItem(3, StockFixture::NotStocked);
    f->addHistory(1, Main, TransType::Usage, QDate(2000, 3, 10), 14);
    StockLevelsForm form(f->db());
    // Usage is looked up backwards from this day, so the record of 10 March falls within the
    // single week chosen in the dialog below.
    form.setToday(Today);
    QCOMPARE(form.grdLevels->rowCount(), 2); // stocked items only
    // Two leading columns, then a pair for each of the two locations: the reorder point at
    // columnOf(location) and the par level next to it.
    QCOMPARE(form.grdLevels->columnCount(), 2 + 2 * 2);
    // The Suggest dialog is modal and holds up the click until it is closed, so what to do in it
    // must be queued beforehand.
    m_modal->queue([](QDialog& d) {
        d.findChild<QSpinBox*>(QStringLiteral("spinWeeks"))->setValue(1);
        d.findChild<QSpinBox*>(QStringLiteral("spinLeadDays"))->setValue(3);
        d.accept();
    });
    QTest::mouseClick(form.btnSuggest, Qt::LeftButton);
    QCOMPARE(m_modal->titles(), QStringList { "Suggest Levels" });
    // 14 in a week: 2 a day; reorder point 6, par 6 + 7 × 2.
    const int column = form.columnOf(Main);
    QCOMPARE(form.grdLevels->item(form.rowOf(1), column)->text(), QStringLiteral("6"));
    QCOMPARE(form.grdLevels->item(form.rowOf(1), column + 1)->text(), QStringLiteral("8"));
    QVERIFY(form.hasChanges());
    QCOMPARE(f->count("PantrioStockLevel"), 0); // shown, not stored
    // The user changes the par level, then saves.
    form.grdLevels->item(form.rowOf(1), column + 1)->setText(QStringLiteral("20"));
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    QVERIFY2(m_prompter->texts().size() == 1, qPrintable(m_prompter->lastText())); // the note
    // The saved level holds both the suggested reorder point and the par level typed over the
    // suggestion.
    QCOMPARE(pantrio::StockLevelRules::allLevels(f->db()).value({ 1, Main }),
        (pantrio::StockLevelRules::Level { Main, 6.0, 20.0 }));
    QVERIFY(!form.hasChanges());
}

void tst_ReorderForms::gridRefusalStoresNothing()
{
    f->addItem(1);
    f->addItem(2);
    StockLevelsForm form(f->db());
    const int column = form.columnOf(Annex);
    // Item 1's entry is valid and item 2's is not, as 2 is below 5. That nothing is stored for
    // item 1 either shows that the whole grid is checked before the first row is written.
    form.grdLevels->item(form.rowOf(1), column)->setText(QStringLiteral("4"));
    form.grdLevels->item(form.rowOf(2), column)->setText(QStringLiteral("5"));
    form.grdLevels->item(form.rowOf(2), column + 1)->setText(QStringLiteral("2"));
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(),
        QStringList { "Item 'A2: Item 2': The par level at 'Annex' must not be below its reorder point." });
    QCOMPARE(f->count("PantrioStockLevel"), 0);
    m_prompter->clear();
    form.grdLevels->item(form.rowOf(2), column + 1)->setText(QStringLiteral("x"));
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList { "Item 'A2: Item 2': 'x' is not a number." });
    QCOMPARE(f->count("PantrioStockLevel"), 0);
}

void tst_ReorderForms::itemPageStoresWithTheItem()
{
    f->addItem(1);
    auto* form = new TfrmItemInv(f->db(), *m_lookups, m_app.get());
    form->openRow(1);
    form->show();
    StockLevelsPage* page = form->stockLevelsPage();
    QVERIFY(page);
    QCOMPARE(page->grdLevels->rowCount(), 2);
    QCOMPARE(page->grdLevels->item(1, StockLevelsPage::ColLocation)->text(), QStringLiteral("Main Kitchen"));
    page->grdLevels->item(1, StockLevelsPage::ColReorderPoint)->setText(QStringLiteral("4"));
    page->grdLevels->item(1, StockLevelsPage::ColParLevel)->setText(QStringLiteral("12"));
    page->cboPreferredVendor->setKey(Farm);
    // The test plays the user here: it sets the key and then sends the signal of an edited key
    // itself.
    emit page->cboPreferredVendor->keyEdited(Farm);
    page->editOrderMultiple->setText(QStringLiteral("6"));
    // Changes on the page put the item's own table into editing, which ties the levels to the
    // item's OK and Cancel.
    QVERIFY(form->table().isEditing());
    QPointer<TfrmItemInv> alive(form);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->lastText()));
    const auto levels = pantrio::StockLevelRules::levelsOfItem(f->db(), 1);
    // The levels come in the order of the page's rows, Annex at 0 and Main Kitchen at 1. The Annex
    // cells were left blank, and its level stays empty.
    QCOMPARE(levels[1].level, (pantrio::StockLevelRules::Level { Main, 4.0, 12.0 }));
    QVERIFY(levels[0].level.isEmpty());
    QCOMPARE(pantrio::StockLevelRules::itemOrder(f->db(), 1).vendorID.toInt(), Farm);
    QCOMPARE(pantrio::StockLevelRules::itemOrder(f->db(), 1).orderMultiple, std::optional(6.0));
    // The form is deleted after OK, possibly not until control returns to the event loop, so the
    // check keeps processing events until the guarded pointer turns null.
    QTRY_VERIFY(!alive);

    // Opened again, the page shows what was stored.
    auto* again = new TfrmItemInv(f->db(), *m_lookups, m_app.get());
    again->openRow(1);
    QCOMPARE(again->stockLevelsPage()->grdLevels->item(1, StockLevelsPage::ColParLevel)->text(),
        QStringLiteral("12"));
    QCOMPARE(again->stockLevelsPage()->editOrderMultiple->text(), QStringLiteral("6"));
    again->close();
}

void tst_ReorderForms::itemPageRefusalKeepsTheScreen()
{
    f->addItem(1);
    f->addLevel(1, Main, 1.0, 2.0);
    auto* form = new TfrmItemInv(f->db(), *m_lookups, m_app.get());
    form->openRow(1);
    form->show();
    StockLevelsPage* page = form->stockLevelsPage();
    page->editOrderMultiple->setText(QStringLiteral("0"));
    // QLineEdit sends textEdited for typing but not for setText, so the signal is emitted by hand.
    emit page->editOrderMultiple->textEdited(QStringLiteral("0"));
    page->grdLevels->item(1, StockLevelsPage::ColParLevel)->setText(QStringLiteral("9"));
    QVERIFY(form->hasChanges()); // the close box would ask
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList { "The order multiple must be greater than zero." });
    QVERIFY(form->isVisible());
    // The par level of 9 was valid, yet the stored 1 and 2 remain: a fault in one field holds back
    // the whole page.
    QCOMPARE(pantrio::StockLevelRules::levelsOfItem(f->db(), 1)[1].level,
        (pantrio::StockLevelRules::Level { Main, 1.0, 2.0 }));
    // The refused edit is still pending. It is cancelled first, because closing with changes would
    // ask a question.
    form->table().cancel();
    form->close();
}

void tst_ReorderForms::itemPageRefusalFocusesTheFault_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("reorderPoint");
    QTest::addColumn<QString>("parLevel");
    QTest::addColumn<QString>("multiple");
    QTest::addColumn<QString>("focus"); // "grid" or "multiple"
    QTest::addColumn<int>("column");
    // An empty text stands for no value. Each row has one fault, in different rows and columns, so
    // a focus that always went to the same cell would fail some of them.
    QTest::addColumn<QString>("message");
    // Annex is the first row, Main Kitchen the second (the last).
    QTest::newRow("par below reorder point, first row")
        << 0 << "5" << "2" << "" << "grid" << int(StockLevelsPage::ColParLevel)
        << "The par level at 'Annex' must not be below its reorder point.";
    QTest::newRow("negative reorder point, first row")
        << 0 << "-1" << "" << "" << "grid" << int(StockLevelsPage::ColReorderPoint)
        << "The reorder point at 'Annex' must not be less than zero.";
    QTest::newRow("negative par level, last row")
        << 1 << "" << "-3" << "" << "grid" << int(StockLevelsPage::ColParLevel)
        << "The par level at 'Main Kitchen' must not be less than zero.";
    // The levels 1 and 2 are valid, leaving the multiple as the only fault. The column is not
    // looked at in this case, hence -1.
    QTest::newRow("multiple of zero")
        << 0 << "1" << "2" << "0" << "multiple" << -1
        << "The order multiple must be greater than zero.";
}

void tst_ReorderForms::itemPageRefusalFocusesTheFault()
{
    QFETCH(int, row);
    QFETCH(QString, reorderPoint);
    QFETCH(QString, parLevel);
    QFETCH(QString, multiple);
    QFETCH(QString, focus);
    QFETCH(int, column);
    QFETCH(QString, message);
    f->addItem(1);
    auto* form = new TfrmItemInv(f->db(), *m_lookups, m_app.get());
    form->openRow(1);
    form->show();
    // The focus widget can only be asked for once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    StockLevelsPage* page = form->stockLevelsPage();
    page->grdLevels->item(row, StockLevelsPage::ColReorderPoint)->setText(reorderPoint);
    page->grdLevels->item(row, StockLevelsPage::ColParLevel)->setText(parLevel);
    page->editOrderMultiple->setText(multiple);
    emit page->editOrderMultiple->textEdited(multiple);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList { message });
    QVERIFY(form->isVisible());
    if (focus == QLatin1String("grid")) {
        // The grid as a whole has the focus; the faulty cell is its current one, checked by row
        // and column.
        QCOMPARE(QApplication::focusWidget(), page->grdLevels);
        QCOMPARE(page->grdLevels->currentRow(), row);
        QCOMPARE(page->grdLevels->currentColumn(), column);
    } else {
        QCOMPARE(QApplication::focusWidget(), page->editOrderMultiple);
    }
    QCOMPARE(f->count("PantrioStockLevel"), 0);
    form->table().cancel();
    form->close();
}

void tst_ReorderForms::accessKeysDistinct_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("Edit > Stock Levels") << "grid";
    QTest::newRow("Print > Low Stock...") << "low stock";
    QTest::newRow("Print > Order List...") << "order list";
    QTest::newRow("View > Today") << "today";
}

void tst_ReorderForms::accessKeysDistinct()
{
    QFETCH(QString, screen);
    f->addItem(1);
    // The windows are made but never shown; accessKeys is written to work with that.
    std::unique_ptr<QWidget> window;
    if (screen == QLatin1String("grid"))
        window = std::make_unique<StockLevelsForm>(f->db());
    else if (screen == QLatin1String("today"))
        window = std::make_unique<TodayForm>(f->db(), false);
    else
        window = std::make_unique<ReorderListForm>(f->db(), false,
            screen == QLatin1String("order list") ? ReorderListForm::Kind::OrderList
                                                  : ReorderListForm::Kind::LowStock);
    const QStringList keys = accessKeys(window.get());
    // Without this check, a window in which no access key was found would pass as having no
    // duplicates.
    QVERIFY(!keys.isEmpty());
    QStringList seen;
    for (const QString& key : keys) {
        QVERIFY2(!seen.contains(key), qPrintable(key + QStringLiteral(" twice: ") + keys.join(' ')));
        seen << key;
    }
}

void tst_ReorderForms::orderListHeadingsAboveTheRule()
{
    lowItems();
    TfrmPreview* preview
        = ReorderListForm::PreviewList(f->db(), false, ReorderListForm::Kind::OrderList, Main);
    QVERIFY(preview);
    // A one-pixel image that serves only as a measuring device. 72 dots per inch, given in dots
    // per metre (72 / 0.0254, rounded to 2835), makes one pixel one point, so the font is not
    // measured at the screen's resolution.
    QImage points(1, 1, QImage::Format_ARGB32);
    points.setDotsPerMeterX(qRound(72 / 0.0254));
    points.setDotsPerMeterY(qRound(72 / 0.0254));
    for (const print::Page& page : preview->pages()) {
        const auto rules = page.itemsNamed(QStringLiteral("linHeadings"));
        QCOMPARE(rules.size(), 1);
        const qreal rule = rules.front().rect.top();
        for (const char* name : { "lblItemNo", "lblDescription", "lblProjected", "lblParLevel",
                 "lblOrderMultiple", "lblToOrder", "lblLastUnitCost", "lblAmount" }) {
            const auto items = page.itemsNamed(QLatin1String(name));
            QCOMPARE(items.size(), 1);
            const print::DrawItem& h = items.front();
            // Measures the text as its font and flags lay it out, not the box reserved for it: a
            // heading that is too tall or wraps to another line can reach below its own box and
            // cross the rule.
            const QRectF drawn
                = QFontMetricsF(h.font, &points).boundingRect(h.rect, h.flags, h.text);
            QVERIFY2(drawn.bottom() <= rule,
                qPrintable(QStringLiteral("%1 reaches %2, the rule is at %3")
                               .arg(QLatin1String(name)).arg(drawn.bottom()).arg(rule)));
        }
    }
}

void tst_ReorderForms::todayShowsEveryRow_data()
{
    QTest::addColumn<int>("locations");
    QTest::addColumn<int>("sectionRows");
    QTest::newRow("two locations, no section") << 2 << 0;
    QTest::newRow("five locations and a section of three") << 5 << 3;
    QTest::newRow("six locations and a section of one") << 6 << 1;
}

void tst_ReorderForms::todayShowsEveryRow()
{
    // At the window's own size, every location and the total stand in view, and a section's
    // rows too: no list is squeezed to a scroll while another keeps empty room.
    QFETCH(int, locations);
    QFETCH(int, sectionRows);
    // Starts at 3 because init has already added locations 1 and 2.
    for (int l = 3; l <= locations; ++l)
        f->addLocation(l, QStringLiteral("Kitchen %1").arg(l));
    // Each location gets an item of its own with 2 on hand and a reorder point of 5, so that each
    // has something to show and takes a row.
    for (int l = 1; l <= locations; ++l) {
        f->addItem(l);
        f->addBalance(l, l, 2);
        f->addLevel(l, l, 5.0, 10.0);
    }
    auto* today = m_app->form<TodayForm>(pantrio::Components::Today);
    today->setToday(Today);
    today->addSection(QStringLiteral("Soon"), QStringLiteral("Best before soon"),
        [sectionRows](db::Database&, const QDate&) {
            TodayForm::SectionRows r;
            r.headings = QStringList { "Item", "Best before" };
            for (int i = 0; i < sectionRows; ++i)
                r.rows << QStringList { QStringLiteral("A%1").arg(i), "16 Mar 00" };
            return r;
        });
    today->show();
    QVERIFY(QTest::qWaitForWindowExposed(today));
    today->refresh();
    // Lets the layout take in the row counts of the refresh before positions are read.
    QApplication::processEvents();
    // The last row is the first to be cut off when a grid is too short. It must lie wholly inside
    // the viewport, so a row showing only its upper part fails.
    auto inView = [](QTableWidget* grid) {
        const int last = grid->rowCount() - 1;
        const QRect rect = grid->visualRect(grid->model()->index(last, 0));
        return rect.top() >= 0 && rect.bottom() < grid->viewport()->height();
    };
    // One row for each location and one for the total.
    QCOMPARE(today->grdLocations->rowCount(), locations + 1);
    QVERIFY2(inView(today->grdLocations), "the total row is out of view");
    if (sectionRows > 0) {
        auto* grid = today->findChild<QTableWidget*>(QStringLiteral("grdSoon"));
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->rowCount(), sectionRows);
        QVERIFY2(inView(grid), "the section's last row is out of view");
    }
    today->close();
}

QTEST_MAIN(tst_ReorderForms)
#include "tst_ReorderForms.moc"
