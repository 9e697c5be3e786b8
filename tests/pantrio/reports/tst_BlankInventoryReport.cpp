// The blank count sheet and its criteria dialog.

#include "ReportsFixture.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/reports/BlankInventoryReport.h"
#include "pantrio/reports/BlankInventoryReportSelectionForm.h"
#include "platform/db/Query.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using print::PrinterService;

// Checks the sheet by two routes. Some tests build the report directly, open qryItems and then
// call render(); the others go through Execute() with scripted answers to the dialogs and look at
// the preview, the PDF or the message that results. The rows come from init(), so a change there
// alters the expected lists in many tests at once.
class tst_BlankInventoryReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sheetListsItemsToCountByType_data();
    void sheetListsItemsToCountByType();
    void sheetHasRoomToWriteAndNoBookQuantity();
    void longSheetRepeatsTheTypeOnEachPage();
    void emptySheetStillHasHeadings();
    void dialogOffersEveryLocation();
    void screenPreviewsTheChosenLocation();
    void firstCountIsPreparedOnANeverCountedDatabase();
    void printerPrintsThroughThePrintDialog();
    void cancelMakesNothing();
    void noPrinterStopsWithTheMessage();

private:
    QList<TfrmPreview*> previews() const;
    // Clicks the real OK button, so the dialog's own handling of the click runs as it would for a
    // user. The dialog must contain a button box with an OK button, because neither lookup is
    // tested for null.
    void clickOk(QDialog& d)
    {
        qobject_cast<QDialogButtonBox*>(d.findChild<QDialogButtonBox*>())
            ->button(QDialogButtonBox::Ok)
            ->click();
    }

    // Made once in initTestCase() and kept for the whole run. The preview forms are looked up
    // among its children.
    std::unique_ptr<ui::Application> m_app;
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so a new
    // fixture is made for each row.
    std::unique_ptr<ReportsFixture> m_fx;
};

void tst_BlankInventoryReport::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
}

void tst_BlankInventoryReport::init()
{
    // Stays in force until cleanup() clears it; noPrinterStopsWithTheMessage replaces it with an
    // empty name.
    PrinterService::setOverride(QStringLiteral("Office Laser"), PrinterService::PaperLetter);
    m_fx = std::make_unique<ReportsFixture>();
    // Has to come before the first row is added, because without a database the fixture was never
    // bound to one.
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_fx->addLocation({ .id = 1, .name = QStringLiteral("Main Kitchen") });
    // The lower-case name tests the sorting: it comes before "Main Kitchen" only when case is
    // ignored, since "M" precedes "a" in plain character order.
    m_fx->addLocation({ .id = 2, .name = QStringLiteral("annex pantry") });
    // The ids run against the names, Produce being 1 and Dairy 2, so a sheet ordered by type id
    // would put the headings the wrong way round.
    m_fx->addItemType({ .id = 1, .name = QStringLiteral("Produce") });
    m_fx->addItemType({ .id = 2, .name = QStringLiteral("Dairy") });
    m_fx->addItemType(
        { .id = 3, .name = QStringLiteral("Services"), .stocked = false }); // not kept in stock
    // Zucchini has the lower item number and a capital letter, so it follows apples only if the
    // sheet sorts by description and ignores case.
    m_fx->addItem({ .id = 10,
        .no = QStringLiteral("P-10"),
        .description = QStringLiteral("Zucchini"),
        .type = 1 });
    m_fx->addItem({ .id = 11,
        .no = QStringLiteral("P-11"),
        .description = QStringLiteral("apples"),
        .type = 1 });
    m_fx->addItem({ .id = 12,
        .no = QStringLiteral("P-12"),
        .description = QStringLiteral("Carrots"),
        .type = 1,
        .average = 0,
        .standard = 0,
        .price = 0,
        .suspended = true }); // suspended
    m_fx->addItem({ .id = 13,
        .no = QStringLiteral("P-13"),
        .description = QStringLiteral("Beets"),
        .type = 1 }); // no balance anywhere
    m_fx->addItem({ .id = 14,
        .no = QStringLiteral("P-14"),
        .description = QStringLiteral("Holiday Hamper, Pledge"),
        .type = 1 });
    // Expected to stay off the sheet even when items without a balance are asked for, unlike Beets
    // above, which then joins.
    m_fx->addItem({ .id = 15,
        .no = QStringLiteral("P-15"),
        .description = QStringLiteral("Winter Coats, Pledge"),
        .type = 1 }); // nowhere
    m_fx->addItem({ .id = 20,
        .no = QStringLiteral("D-20"),
        .description = QStringLiteral("Milk"),
        .type = 2 });
    m_fx->addItem({ .id = 30,
        .no = QStringLiteral("S-30"),
        .description = QStringLiteral("Delivery"),
        .type = 3 });
    m_fx->addBalance(10, 1, 12.5);
    m_fx->addBalance(11, 1, -3);
    m_fx->addBalance(11, 2, 4);
    m_fx->addBalance(12, 1, 7);
    m_fx->addBalance(14, 1, 2); // a pledge is never counted, so never on a sheet
    // A balance of zero still lists Milk for the annex, just as -3 still lists apples for the main
    // kitchen: the row counts, not its quantity.
    m_fx->addBalance(20, 2, 0);
    m_fx->addBalance(30, 1, 1);
}

void tst_BlankInventoryReport::cleanup()
{
    for (TfrmPreview* f : previews())
        f->close();
    // Deletions deferred by close() would otherwise wait for an event loop. Sending them now
    // removes the forms while the database behind their reports still exists, and keeps them out
    // of the next test's previews(). The fixture must therefore be reset after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fx.reset();
    PrinterService::clearOverride();
}

QList<TfrmPreview*> tst_BlankInventoryReport::previews() const
{
    // Direct children only: a preview given another parent would not be found, and the tests that
    // expect none would pass wrongly.
    return m_app->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly);
}

// Location 0 means all locations. The expected lists are in sheet order, with types by name and
// then items by description within each type, so the rows test sorting as well as selection.
void tst_BlankInventoryReport::sheetListsItemsToCountByType_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("withoutBalance");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("items");
    // Apples have a balance at both locations but are expected once, so the balances must not
    // multiply the items.
    QTest::newRow("all-locations") << 0 << false << QStringList { "Dairy", "Produce" }
                                   << QStringList { "Milk", "apples", "Zucchini" };
    // Milk has its one balance at the annex, so the Dairy heading goes along with it: a type with
    // nothing to list gets no heading.
    QTest::newRow("main-kitchen") << 1 << false << QStringList { "Produce" }
                                  << QStringList { "apples", "Zucchini" };
    QTest::newRow("annex") << 2 << false << QStringList { "Dairy", "Produce" }
                           << QStringList { "Milk", "apples" };
    // Items with no balance row at any location join in; items that have balances only at
    // other locations still do not.
    QTest::newRow("all-locations-with-no-balance")
        << 0 << true << QStringList { "Dairy", "Produce" }
        << QStringList { "Milk", "apples", "Beets", "Zucchini" };
    QTest::newRow("main-kitchen-with-no-balance")
        << 1 << true << QStringList { "Produce" } << QStringList { "apples", "Beets", "Zucchini" };
    QTest::newRow("annex-with-no-balance") << 2 << true << QStringList { "Dairy", "Produce" }
                                           << QStringList { "Milk", "apples", "Beets" };
}

void tst_BlankInventoryReport::sheetListsItemsToCountByType()
{
    QFETCH(int, location);
    QFETCH(bool, withoutBalance);
    QFETCH(QStringList, types);
    QFETCH(QStringList, items);
    // The name is passed apart from the id and supplies the heading text. The annex rows select
    // location 2 but pass no name, which is why they too expect "Location: All locations" further
    // down.
    BlankInventoryReport report(m_fx->db(), false, location,
        location == 1 ? QStringLiteral("Main Kitchen") : QString(), withoutBalance);
    report.qryItems->open();
    const print::Pages pages = report.render();
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("lblTypeName")), types);
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldItemDescription")), items);
    // A list of one entry also proves that the total is drawn once for the whole report, not once
    // for each type.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("lblItemCount")),
        QStringList { QStringLiteral("Items to count: %1").arg(items.size()) });
    // One entry is right because these short sheets fit on one page; longer ones repeat the
    // location on the later pages.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("lblLocation")),
        QStringList { location == 1 ? QStringLiteral("Location: Main Kitchen")
                                    : QStringLiteral("Location: All locations") });
}

void tst_BlankInventoryReport::sheetHasRoomToWriteAndNoBookQuantity()
{
    BlankInventoryReport report(m_fx->db(), false, 1, QStringLiteral("Main Kitchen"));
    report.qryItems->open();
    const print::Page page = report.render().first();
    QVERIFY(page.contains(QStringLiteral("Inventory Count Sheet")));
    for (const char* heading : { "Item no.", "Description", "Count", "Count date:", "Counted by:" })
        QVERIFY2(page.contains(QLatin1String(heading)), heading);
    // One empty box per item, in the Count column, taller than the text.
    const QList<print::DrawItem> boxes = page.itemsNamed(QStringLiteral("boxCount"));
    const QList<print::DrawItem> rows = page.itemsNamed(QStringLiteral("fldItemNo"));
    // The two are apples and Zucchini. Beets is missing because the last constructor argument is
    // left out here, and its default does not bring in items without a balance.
    QCOMPARE(boxes.size(), 2);
    // The heading's rectangle stands for the column, so it has to be at least as wide as the boxes
    // beneath it.
    const print::DrawItem count = page.find(QStringLiteral("Count")).first();
    for (const print::DrawItem& box : boxes) {
        QCOMPARE(box.kind, print::DrawItem::Kind::Box);
        QVERIFY(box.rect.left() >= count.rect.left() && box.rect.right() <= count.rect.right());
        QVERIFY(box.rect.height() >= 15);
    }
    // Measured from the top of one row to the top of the next, so two items are needed. With boxes
    // of the minimum height of 15, a step of 20 leaves a gap of 5 between them.
    QVERIFY(rows.at(1).rect.top() - rows.at(0).rect.top() >= 20);
    // The quantities on the books (12.5, -3) are nowhere on the sheet.
    for (const QString& text : page.texts()) {
        QVERIFY2(!text.contains(QStringLiteral("12.5")), qPrintable(text));
        // This looks for "-3" anywhere in a text, so an item number such as P-30 on this sheet
        // would fail it too. P-10 and P-11 do not match.
        QVERIFY2(!text.contains(QStringLiteral("-3")), qPrintable(text));
    }
}

void tst_BlankInventoryReport::longSheetRepeatsTheTypeOnEachPage()
{
    // The number in the description is padded to two digits, "Produce 00" to "Produce 59", so that
    // text order and number order agree.
    for (int i = 0; i < 60; ++i) {
        m_fx->addItem({ .id = 100 + i,
            .no = QStringLiteral("P-%1").arg(100 + i),
            .description = QStringLiteral("Produce %1").arg(i, 2, 10, QLatin1Char('0')),
            .type = 1 });
        m_fx->addBalance(100 + i, 1, 1);
    }
    BlankInventoryReport report(m_fx->db(), false, 1, QStringLiteral("Main Kitchen"));
    report.qryItems->open();
    const print::Pages pages = report.render();
    QVERIFY(pages.size() >= 2);
    // The 60 new items plus apples and Zucchini. Counting over all pages shows up a row lost or
    // printed twice at a page break.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldItemNo")).size(), 62);
    // Starts at the second page, because the first one opens the type and so has no "(continued)".
    for (int n = 1; n < pages.size(); ++n) {
        const QStringList types
            = ReportsFixture::texts({ pages.at(n) }, QStringLiteral("lblTypeName"));
        QVERIFY(!types.isEmpty());
        // Produce is the only type with items to count at the main kitchen, so a page break there
        // falls within it.
        QCOMPARE(types.first(), QStringLiteral("Produce (continued)"));
        QVERIFY(pages.at(n).contains(QStringLiteral("Location: Main Kitchen")));
        QVERIFY(pages.at(n).contains(QStringLiteral("Count")));
    }
}

void tst_BlankInventoryReport::emptySheetStillHasHeadings()
{
    m_fx->addLocation({ .id = 3, .name = QStringLiteral("Empty Shed") });
    // The new location has no balance rows, so the query returns nothing and one page must still
    // be made.
    BlankInventoryReport report(m_fx->db(), true, 3, QStringLiteral("Empty Shed"));
    report.qryItems->open();
    const print::Pages pages = report.render();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("Inventory Count Sheet")));
    QVERIFY(pages.first().contains(QStringLiteral("Description")));
    QVERIFY(pages.first().contains(QStringLiteral("Items to count: 0")));
    // 842 is the height of A4 in points. The other direct tests pass false as the second argument;
    // true gives A4 here although init() names Letter as the printer's paper.
    QCOMPARE(qRound(pages.first().size().height()), 842);
}

void tst_BlankInventoryReport::dialogOffersEveryLocation()
{
    TFormBlankInventoryReportSelection dlg(m_fx->db(), false);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Blank Inventory Report Criteria"));
    QCOMPARE(dlg.grpLocation->title(), QStringLiteral("Select a Location, if desired:"));
    QCOMPARE(dlg.rgDestination->title(), QStringLiteral("Select a report destination:"));
    QCOMPARE(dlg.rbScreen->text(), QStringLiteral("Screen"));
    QCOMPARE(dlg.rbPrinter->text(), QStringLiteral("Printer"));
    QVERIFY(dlg.rbScreen->isChecked());
    QStringList entries;
    for (int i = 0; i < dlg.cboLocation->count(); ++i)
        entries << dlg.cboLocation->itemText(i);
    QCOMPARE(entries, (QStringList { "(All locations)", "annex pantry", "Main Kitchen" }));
    QCOMPARE(dlg.selectedWarehouseID(), 0);
    // The third entry is Main Kitchen, whose id is 1. Index and id differ, so the id must come
    // from the entry itself and not from its position.
    dlg.cboLocation->setCurrentIndex(2);
    QCOMPARE(dlg.selectedWarehouseID(), 1);
}

void tst_BlankInventoryReport::screenPreviewsTheChosenLocation()
{
    ui::ScriptedModal modal;
    // Queued before Execute(), which does not return until the dialog has been dealt with. The
    // destination is not set, since the dialog starts with Screen checked.
    modal.queue([this](QDialog& d) {
        auto& dlg = static_cast<TFormBlankInventoryReportSelection&>(d);
        dlg.cboLocation->setCurrentIndex(dlg.cboLocation->findText(QStringLiteral("Main Kitchen")));
        clickOk(d);
        // A QVERIFY that fails in here leaves the lambda, not the test, so the checks after
        // Execute() still run.
        QVERIFY(!d.isVisible());
    });
    TFormBlankInventoryReportSelection::Execute(m_fx->db(), false);
    // One title in the list means that no print dialog followed the criteria dialog.
    QCOMPARE(modal.titles(), QStringList { QStringLiteral("Blank Inventory Report Criteria") });
    QCOMPARE(previews().size(), 1);
    TfrmPreview* frm = previews().first();
    QVERIFY(frm->isVisible());
    QCOMPARE(ReportsFixture::texts(frm->pages(), QStringLiteral("fldItemDescription")),
        (QStringList { "apples", "Zucchini" }));
    QCOMPARE(ReportsFixture::texts(frm->pages(), QStringLiteral("lblLocation")),
        QStringList { "Location: Main Kitchen" });
    // A saved copy says which kitchen's sheet it is, in its name and its first lines.
    QCOMPARE(frm->report()->fileName(), QStringLiteral("Inventory Count Sheet Main Kitchen"));
    QCOMPARE(frm->report()->coverage(),
        (QStringList { "Inventory Count Sheet", "Location: Main Kitchen" }));
}

void tst_BlankInventoryReport::firstCountIsPreparedOnANeverCountedDatabase()
{
    // Removes the balances init() added, so no item has a row at any location.
    m_fx->db().exec(QStringLiteral("DELETE FROM \"IBalance\""));
    ui::ScriptedModal modal;
    modal.queue([this](QDialog& d) {
        auto& dlg = static_cast<TFormBlankInventoryReportSelection&>(d);
        QCOMPARE(dlg.chkIncludeNoBalance->text(), QStringLiteral("Include items with no balance"));
        QVERIFY(!dlg.chkIncludeNoBalance->isChecked());
        dlg.cboLocation->setCurrentIndex(dlg.cboLocation->findText(QStringLiteral("Main Kitchen")));
        dlg.chkIncludeNoBalance->setChecked(true);
        clickOk(d);
    });
    TFormBlankInventoryReportSelection::Execute(m_fx->db(), false);
    QCOMPARE(previews().size(), 1);
    // Milk now appears for the main kitchen: its annex balance kept it off before, and that row is
    // gone. Carrots, the two pledges and Delivery stay off, for reasons other than balances.
    QCOMPARE(
        ReportsFixture::texts(previews().first()->pages(), QStringLiteral("fldItemDescription")),
        (QStringList { "Milk", "apples", "Beets", "Zucchini" }));
}

void tst_BlankInventoryReport::printerPrintsThroughThePrintDialog()
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("sheet.pdf"));
    ui::ScriptedModal modal;
    // Set inside the second callback, so the test can tell that the print dialog really came up
    // and the callback was not just left in the queue.
    bool printDialogSeen = false;
    modal.queue([&](QDialog& d) {
        auto& dlg = static_cast<TFormBlankInventoryReportSelection&>(d);
        dlg.rbPrinter->setChecked(true);
        // Output goes to a PDF, so no real printer is needed. This must be set before OK is
        // clicked, since printing follows from that click.
        dlg.printer().setOutputFormat(QPrinter::PdfFormat);
        dlg.printer().setOutputFileName(path);
        clickOk(d);
    });
    // Callbacks are used in the order they were queued, so this one must come after the one for
    // the criteria dialog.
    modal.queue([&](QDialog& d) {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        QVERIFY(print);
        printDialogSeen = true;
        QCOMPARE(print->printRange(), QAbstractPrintDialog::AllPages); // one page
        d.accept();
    });
    TFormBlankInventoryReportSelection::Execute(m_fx->db(), false);
    QVERIFY(printDialogSeen);
    QVERIFY(previews().isEmpty());
    QVERIFY(QFile::exists(path));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The print dialog and the file have been checked by now; what is skipped is reading the text
    // back.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess proc;
    // The "-" makes pdftotext write to standard output instead of to a file.
    proc.start(pdftotext, { path, QStringLiteral("-") });
    QVERIFY(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    QVERIFY(text.contains(QStringLiteral("Inventory Count Sheet")));
    // No location was chosen, so the sheet covers them all: Milk has a balance only at the annex
    // and Zucchini only at the main kitchen.
    QVERIFY(text.contains(QStringLiteral("Milk")));
    QVERIFY(text.contains(QStringLiteral("Zucchini")));
    QVERIFY(!text.contains(QStringLiteral("Delivery")));
}

void tst_BlankInventoryReport::cancelMakesNothing()
{
    ui::ScriptedModal modal;
    modal.queue([](QDialog& d) {
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    TFormBlankInventoryReportSelection::Execute(m_fx->db(), false);
    // Shows that the dialog did open and was cancelled. Without this, the test would also pass if
    // Execute() did nothing.
    QCOMPARE(modal.pending(), 0);
    QVERIFY(previews().isEmpty());
}

void tst_BlankInventoryReport::noPrinterStopsWithTheMessage()
{
    // An empty name takes the place of having no default printer. The prompter below must exist
    // before Execute() so that it can catch the message.
    PrinterService::setOverride(QString());
    ui::ScriptedPrompter prompter;
    ui::ScriptedModal modal;
    modal.queue([this](QDialog& d) { clickOk(d); });
    TFormBlankInventoryReportSelection::Execute(m_fx->db(), false);
    QCOMPARE(prompter.texts(),
        QStringList { QStringLiteral(
            "You do not have a default printer defined.\r\rTo preview or print reports "
            "a printer must be defined, though not necessarily attached.") });
    QVERIFY(previews().isEmpty());
}

QTEST_MAIN(tst_BlankInventoryReport)
#include "tst_BlankInventoryReport.moc"
