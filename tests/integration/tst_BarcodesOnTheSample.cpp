// Barcodes as a new user meets them on the living sample, through the main window's commands
// and the real screens: a receipt entered by scanning (the scanner types each code and Enter),
// a shelf of the Main Kitchen counted by scanning and its usage recorded, and the location's
// shelf labels printed to PDF and their barcodes read back.

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/main/PantrioSystemForm.h"
#include "pantrio/main/Screens.h"
#include "pantrio/main/Startup.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/CountScanBox.h"
#include "pantrio/transactions/EnterInventoryForm.h"
#include "pantrio/transactions/EnterInventoryFormModel.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/ShelfLabels.h"
#include "pantrio/transactions/ShelfLabelsForm.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/data/DataTestSite.h"
#include "tests/pantrio/reports/FileDialogScript.h"
#include "tests/support/BarcodeReader.h"
#include "tools/sample/LivingSample.h"
#include "tools/sample/SampleKitchen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

/** One code of the sample's ingredients, as its shelf shows it. */
struct Code {
    // The barcode as stored, digits and check digit together; kept as text because a leading 0
    // belongs to it.
    QString code;
    int itemID = 0;
    // Units that one scan of the code stands for: 1 for the loose unit, 6 for a case of six.
    double quantity = 1;
};

// Gives posted events several rounds, so that a handler which posts further work has it done
// before the test looks. It waits for no timer or condition; what comes later than that needs a
// QTRY_ macro or activate().
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// False when the window has not become active within Qt's default timeout. Typing into
// QApplication::focusWidget() relies on this, since there is no focus widget while no window of
// the program is active.
bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

/** Types into the focused widget as a keyboard-wedge scanner does: the code, then Enter. */
void scan(QWidget* target, const QString& code)
{
    // Code and Enter both go to the widget passed in, not to whichever has the focus by then, so
    // the target has to live until the Enter is handled.
    QTest::keyClicks(target, code);
    QTest::keyClick(target, Qt::Key_Return);
    settle();
}

} // namespace

// Every test slot gets a sample of its own: init() makes the database, the data modules and the
// main window, the slot drives the screens through the menu actions, and cleanup() takes it all
// down. What a slot saves is therefore not seen by the next, and each may count on the sample's
// starting stock.
class tst_BarcodesOnTheSample : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receiptEnteredByScanning();
    void shelfCountedByScanning();
    void labelsOfALocationReadBack();

private:
    // Belongs to m_site, so it is usable only between init() and cleanup().
    db::Database& db() { return m_site->database(); }
    // Quotes a table or column name as the backend in use wants it, so that one SQL text serves
    // each of them.
    QString q(const char* name) { return db().dialect().quoteIdentifier(QLatin1String(name)); }
    /** The codes of the ingredient described so, unit code first. */
    QList<Code> codesOf(const char* description);
    // The ID of the location with exactly this name, or 0 when there is none.
    int locationID(const char* name);
    QAction* action(const char* name) { return m_main->FindAction(QLatin1String(name)); }

    // Built in this order by init() and released in the reverse order by cleanup(): the main
    // window goes first, the database last.
    std::unique_ptr<DataTestSite> m_site;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<ui::ScriptedModal> m_modal;
    std::unique_ptr<TFormPantrioSystem> m_main;
};

void tst_BarcodesOnTheSample::init()
{
    // The order matters: the site supplies the database, the registry is pointed at it, and only
    // then is the sample made, through the same session setup that the data module gets below.
    m_site = std::make_unique<DataTestSite>();
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
    QVERIFY(m_site->pointRegistryAtDatabase());
    const sample::SampleOutcome made
        = sample::makeLivingSample(QDate::currentDate(), m_site->sessionSetup());
    QVERIFY2(made.made, qPrintable(made.reason));
    // From here on messages and dialogs are scripted. An empty m_prompter->texts() shows that no
    // message came up, and a dialog is worked by a function queued on m_modal before the step that
    // opens it.
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_modal = std::make_unique<ui::ScriptedModal>();
    // The data modules and screens as the host's menu entry makes them (on the test server's
    // port), and the main window's commands.
    ui::Application& app = pantrio::Startup::Application();
    auto* dm = new TDataModulePantrio(&app, m_site->sessionSetup());
    QVERIFY(dm->IsUsable());
    auto* lookups = new TdmLookUpsInv(*dm->Brovane, &app);
    pantrio::RegisterScreens(app, *dm, *lookups);
    m_main = std::make_unique<TFormPantrioSystem>();
}

// Copes with an init() that stopped half-way: resetting an empty pointer does nothing, and the
// application is asked for only if there is one. The screens go while the database is still there,
// as they may hold open queries on it.
void tst_BarcodesOnTheSample::cleanup()
{
    m_main.reset();
    if (ui::Application* app = ui::Application::instance()) {
        // findChildren() returns a list of its own, so deleting inside the loop does not disturb
        // it. Only direct children are taken, because a nested widget is deleted with its parent
        // and would otherwise be deleted twice.
        for (QWidget* w : app->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            delete w;
        for (QObject* o : app->children())
            delete o;
    }
    m_modal.reset();
    m_prompter.reset();
    m_site.reset();
}

QList<Code> tst_BarcodesOnTheSample::codesOf(const char* description)
{
    db::Query query(db());
    // Ordering by quantity and then by code puts the unit (1) before the case (6), so the tests
    // can take at(0) for the loose unit and at(1) for the case. The description has to match in
    // full; an unknown one gives an empty list.
    query.setSql(QStringLiteral("SELECT b.%1, b.%2, b.%3 FROM %4 b JOIN %5 i ON i.%2 = b.%2 "
                                "WHERE i.%6 = :D ORDER BY b.%3, b.%1")
                     .arg(q("Barcode"), q("ItemID"), q("Quantity"), q("PantrioBarcode"), q("Item"),
                         q("ItemDescription")));
    query.param(QStringLiteral("D")).setAsString(QLatin1String(description));
    query.open();
    QList<Code> out;
    for (query.first(); !query.eof(); query.next())
        out.append({ query.asString(QStringLiteral("Barcode")),
            query.asInteger(QStringLiteral("ItemID")), query.asFloat(QStringLiteral("Quantity")) });
    return out;
}

int tst_BarcodesOnTheSample::locationID(const char* name)
{
    db::Query query(db());
    query.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :N")
                     .arg(q("WarehouseID"), q("Warehse"), q("WarehouseName")));
    query.param(QStringLiteral("N")).setAsString(QLatin1String(name));
    query.open();
    return query.isEmpty() ? 0 : query.asInteger(QStringLiteral("WarehouseID"));
}

// Enters four lines, three through the item search and one typed straight into the grid, saves the
// receipt, and then reads the lines back from the tables rather than from the form.
void tst_BarcodesOnTheSample::receiptEnteredByScanning()
{
    const QList<Code> potatoes = codesOf("Potatoes, Russet, 50 lb Bag");
    const QList<Code> milk = codesOf("Milk, 2%, 4 x 1 Gallon Case");
    const QList<Code> rice = codesOf("Rice, Long Grain, 50 lb Bag");
    QCOMPARE(potatoes.size(), 1);
    QCOMPARE(milk.size(), 2); // the unit and the case of six
    QCOMPARE(milk.at(1).quantity, 6.0);

    action("ActionReceiveInventory")->trigger();
    auto* list
        = ui::Application::instance()->findForm<TfrmInvReceipts>(pantrio::Components::InvReceipts);
    QVERIFY(list && list->isVisible());
    QTest::mouseClick(list->btnNew(), Qt::LeftButton);
    TfrmInvReceipt* form = nullptr;
    // findChildren() returns hidden forms as well, so only a visible one counts; form stays null
    // when New has opened nothing, and the check below fails.
    for (auto* f : ui::Application::instance()->findChildren<TfrmInvReceipt*>())
        if (f->isVisible())
            form = f;
    QVERIFY(form && activate(form));
    const auto choose = [](ui::LookupCombo* combo, const char* text) {
        const int row = combo->findText(QLatin1String(text));
        // Within the lambda a failed check leaves only the lambda; the failure is recorded and the
        // text names the entry that was not found.
        QVERIFY2(row >= 0, text);
        combo->setFocus();
        // Qt emits activated() only when a user picks an entry, not for setCurrentIndex(), so the
        // signal is sent by hand for the form to react as it does to a choice.
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    };
    choose(form->cboVendor(), sample::kitchen::Vendors[0].name);
    choose(form->cboLocation(), sample::kitchen::NorthKitchen);

    ui::DataGrid* grid = form->grdLines();
    // Each line: a new line, Enter past the empty quantity into "Item no.", where the item
    // search opens and the scanner's code goes; then the unit cost.
    const QList<Code> scanned { potatoes.at(0), milk.at(1), rice.at(0) };
    // The milk is scanned by its case code, so the three lines should receive 1, 6 and 1 units.
    for (const Code& c : scanned) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
        // Queued before the Enter that opens the search, because the dialog has come and gone by
        // the time keyClick() returns. That is also why c can be captured by reference: the
        // function runs within this pass of the loop.
        m_modal->queue([&c](QDialog& dialog) {
            auto* search = qobject_cast<TfrmItemSearchInv*>(&dialog);
            QVERIFY(search);
            scan(search->editItemNo(), c.code);
        });
        QTest::keyClick(grid, Qt::Key_Return);
        settle();
        // The search has taken the activation, so the form has to get it back before keys can
        // reach the grid's editors through the focus widget.
        QVERIFY(activate(form));
        grid->setFocus();
        QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), c.itemID);
        // Enter moves on cell by cell. At most three are sent, so a cursor that never gets to the
        // unit cost ends in the failed comparison below instead of an endless loop.
        for (int i = 0; i < 3 && grid->currentIndex().column() != form->unitCostColumn(); ++i) {
            QTest::keyClick(grid, Qt::Key_Return);
            settle();
        }
        QCOMPARE(grid->currentIndex().column(), form->unitCostColumn());
        // The first key goes to the grid and opens the cell's editor; the rest goes to the editor,
        // which has the focus by then. Together they make 2.5.
        QTest::keyClick(grid, Qt::Key_2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(".5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    // One more scanned straight into the line's "Item no." (the search closed with Escape).
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Return);
    settle();
    QVERIFY(activate(form));
    grid->setFocus();
    QCOMPARE(grid->currentIndex().column(), form->itemNoColumn());
    // Split as above: the first digit opens the editor, and scan() sends the other twelve and
    // Enter to it.
    QTest::keyClick(grid, milk.at(0).code.at(0).toLatin1());
    scan(QApplication::focusWidget(), milk.at(0).code.mid(1));
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), milk.at(0).itemID);
    // The loose unit's code was scanned, so the line receives 1 and not the case's 6.
    QCOMPARE(form->lines().asFloat(QStringLiteral("QtyReceived")), 1.0);
    form->lines().field(QStringLiteral("UnitCost")).setAsFloat(3.65);

    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
    // Waits for the form to close, which happens only after the receipt has been accepted; the
    // query below must not run earlier.
    QTRY_VERIFY(!form->isVisible());
    db::Query lines(db());
    // Lines of receipts not yet posted at this location, in order of receipt and then of line, so
    // the newest receipt's lines come last.
    lines.setSql(
        QStringLiteral("SELECT d.%1, d.%2 FROM %3 d JOIN %4 r ON r.%5 = d.%5 "
                       "WHERE r.%6 = :W AND r.%7 <> %8 ORDER BY d.%5, d.%9")
            .arg(q("ItemID"), q("QtyReceived"), q("IRecDet"), q("IReceipt"), q("ReceiptID"),
                q("WarehouseID"), q("Posted"), db().dialect().booleanLiteral(true), q("Seq")));
    lines.param(QStringLiteral("W")).setAsInteger(locationID(sample::kitchen::NorthKitchen));
    lines.open();
    QStringList got;
    for (lines.first(); !lines.eof(); lines.next())
        got << QStringLiteral("%1x%2")
                   .arg(lines.asInteger(QStringLiteral("ItemID")))
                   .arg(lines.asFloat(QStringLiteral("QtyReceived")));
    // The sample's waiting receipt first, then the scanned one.
    const QStringList expected { QStringLiteral("%1x1").arg(potatoes.at(0).itemID),
        QStringLiteral("%1x6").arg(milk.at(1).itemID),
        QStringLiteral("%1x1").arg(rice.at(0).itemID),
        QStringLiteral("%1x1").arg(milk.at(0).itemID) };
    // Only the last four entries are compared, each written as item ID, "x" and quantity; whatever
    // stands before them belongs to the receipt the sample left waiting.
    QCOMPARE(got.mid(got.size() - expected.size()), expected);
}

// Counts by scanning only, checks the count list after the scans, then saves and compares the
// recorded usage with the difference between books and shelf.
void tst_BarcodesOnTheSample::shelfCountedByScanning()
{
    const QList<Code> eggs = codesOf("Eggs, Large, 15 Dozen Case");
    const QList<Code> cheese = codesOf("Cheddar Cheese, 5 lb Block");
    const QList<Code> oats = codesOf("Rolled Oats, 25 lb Bag");
    action("ActionEditInventory")->trigger();
    auto* form = ui::Application::instance()->findForm<TFormEnterInventory>(
        pantrio::Components::EnterInventory);
    QVERIFY(form && activate(form));
    const int main = locationID(sample::kitchen::MainKitchen);
    // Compared by the beginning of the text, since an entry may show more than the name; the ID
    // check below proves that the right one was chosen.
    for (int i = 0; i < form->cboLocation()->count(); ++i)
        if (form->cboLocation()->itemText(i).startsWith(
                QLatin1String(sample::kitchen::MainKitchen)))
            form->cboLocation()->setCurrentIndex(i);
    QCOMPARE(form->selectedWarehouseID(), main);
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
    CountListModel* list = form->countList();
    // Looks the item up afresh at each call, so it sees the scans made since. The -1 for an item
    // not on the list cannot be mistaken for a count, not even for 0.
    const auto countOf = [list](int itemID) {
        for (const auto& r : list->rows())
            if (r.itemID == itemID)
                return r.counted();
        return -1.0;
    };
    const auto priorOf = [list](int itemID) {
        for (const auto& r : list->rows())
            if (r.itemID == itemID)
                return r.prior();
        return -1.0;
    };
    // The shelf: one case of eggs and one loose; the cheese in its case of six; oats four times.
    QLineEdit* box = form->scanBox()->editScan();
    QTest::mouseClick(box, Qt::LeftButton);
    box->setFocus();
    scan(box, eggs.at(0).code);
    scan(box, eggs.at(0).code);
    scan(box, cheese.at(1).code);
    // A number and "*" before the code multiply the scan: 4 times a unit code of 1 gives 4. The
    // eggs reach 2 by scanning the unit twice, the cheese 6 by one scan of its case.
    scan(box, QStringLiteral("4*") + oats.at(0).code);
    QVERIFY(form->scanBox()->lastAccepted());
    QCOMPARE(countOf(eggs.at(0).itemID), 2.0);
    QCOMPARE(countOf(cheese.at(0).itemID), 6.0);
    QCOMPARE(countOf(oats.at(0).itemID), 4.0);
    // The grid follows the scanner: its current row is the item accepted last.
    QCOMPARE(form->grdInventory()->currentItemID(), oats.at(0).itemID);
    // A cleaning supply is not counted: its code (it has none) and a made-up one are refused.
    scan(box, QStringLiteral("0000000000000"));
    // The refusal shows in the scan box alone; a message box would hold up someone who is
    // scanning.
    QVERIFY(!form->scanBox()->lastAccepted());
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));

    // Taken before OK is clicked, while the list still shows the books as they were. With 5 cases
    // on the books and 2 scanned, 3 must be recorded as used.
    const double eggsUsed = priorOf(eggs.at(0).itemID) - 2;
    // The answer has to wait in the queue before the click that asks for it.
    m_prompter->queue(ui::Prompter::Answer::Yes);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    settle();
    // The usage the count recorded: what the books said less what was scanned.
    db::Query usage(db());
    // Usage not yet posted only; this keeps out the posted count that the sample has already made
    // for the same kitchen.
    usage.setSql(
        QStringLiteral("SELECT d.%1 FROM %2 d JOIN %3 u ON u.%4 = d.%4 "
                       "WHERE u.%5 = :W AND u.%6 <> %7 AND d.%8 = :I")
            .arg(q("Quantity"), q("IUsageDet"), q("IUsage"), q("UsageID"), q("WarehouseID"),
                q("Posted"), db().dialect().booleanLiteral(true), q("ItemID")));
    usage.param(QStringLiteral("W")).setAsInteger(main);
    usage.param(QStringLiteral("I")).setAsInteger(eggs.at(0).itemID);
    usage.open();
    QVERIFY(!usage.isEmpty());
    QCOMPARE(usage.asFloat(QStringLiteral("Quantity")), eggsUsed);
}

// Prints through the dialog and the preview, then compares the barcodes read from the PDF with the
// list of labels computed straight from the database, in number and in order.
void tst_BarcodesOnTheSample::labelsOfALocationReadBack()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("main-kitchen-labels.pdf"));
    m_modal->queue([](QDialog& dialog) {
        auto* labels = qobject_cast<ShelfLabelsForm*>(&dialog);
        QVERIFY(labels);
        labels->cboLocation->setCurrentIndex(
            labels->cboLocation->findText(QLatin1String(sample::kitchen::MainKitchen)));
        labels->cboSheet->setCurrentIndex(
            labels->cboSheet->findData(int(pantrio::ShelfLabels::Sheet::A4x24)));
        QTest::mouseClick(labels->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    action("ActionPrintShelfLabels")->trigger();
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
    TfrmPreview* preview = nullptr;
    for (auto* p : ui::Application::instance()->findChildren<TfrmPreview*>())
        if (p->isVisible())
            preview = p;
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Shelf Labels"));
    // The file name is queued before the click that opens the save dialog.
    FileDialogScript::saveAs(*m_modal, pdf);
    QTest::mouseClick(preview->btnSavePdf, Qt::LeftButton);
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));

    // What the labels should say: the location's items, each with its pack's code.
    const QList<pantrio::ShelfLabels::Label> labels
        = pantrio::ShelfLabels::forLocation(db(), locationID(sample::kitchen::MainKitchen));
    // Guards the comparison below, which two empty lists would pass.
    QVERIFY(labels.size() > 10);
    QStringList expected;
    for (const auto& l : labels)
        expected << l.code;
    const pantrio::ShelfLabels::Geometry g
        = pantrio::ShelfLabels::geometry(pantrio::ShelfLabels::Sheet::A4x24);
    QList<QRectF> cells;
    // The cells run along each row, then down, as the labels are filled in. With 3 columns, for
    // example, slot 4 would be column 1 (4 % 3) of row 1 (4 / 3), both counted from 0.
    for (int slot = 0; slot < g.columns * g.rows; ++slot)
        cells << QRectF(g.left + (slot % g.columns) * g.pitchX,
            g.top + (slot / g.columns) * g.pitchY, g.label.width(), g.label.height());
    QStringList read;
    for (const QStringList& page : barcodes::readPdf(pdf, cells))
        read << page;
    // Places left free on a sheet read as empty strings; dropping them leaves the codes in label
    // order.
    read.removeAll(QString());
    // An EAN-13 that begins with 0 is a UPC-A, and a reader gives it so: without the 0.
    for (QString& code : read)
        if (code.size() == 12)
            code.prepend(QLatin1Char('0'));
    QCOMPARE(read, expected);
    // Every ingredient's own code is an EAN-13 of the sample's company prefix.
    for (const QString& code : expected)
        QVERIFY2(code.startsWith(QLatin1String("0614141")) && code.size() == 13, qPrintable(code));
}

QTEST_MAIN(tst_BarcodesOnTheSample)
#include "tst_BarcodesOnTheSample.moc"
