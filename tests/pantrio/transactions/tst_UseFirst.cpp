// Print > Use First...: the dialog's choices, the list it previews (its lines, their order and
// marks, what it says it lists), the list saved as PDF and exported as CSV, and the stop
// without a printer.

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/LotTables.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/transactions/UseFirstForm.h"
#include "pantrio/transactions/UseFirstReport.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using postingkinds::Kind;
using print::PrinterService;

namespace {

// Runs the Use First dialog against a small stocked database and reads back what the resulting
// preview drew. Before a test or data row, init() pins the printer and date format, then posts
// five receipts and one usage; cleanup() closes the previews and drops the database again. Most
// tests go through previewWith(), which scripts the modal dialog, and then find the preview among
// the children of m_app. The two helpers printedLines() and texts() turn drawn pages into strings
// that can be compared. Receipts must be posted before the usage, since the expected quantities
// are what the usage leaves of them.
constexpr int Kitchen = 1, Pantry = 2;
// Fixed, so that the expected texts do not move with the clock. The limit is inclusive: three days
// from here is 3/23/24, and the lot of the 23rd is still listed.
const QDate Today(2024, 3, 20);

QDate march(int day) { return QDate(2024, 3, day); }

/** The detail lines as printed: per line, the texts of `elements` that stand on its height
 *  (an empty text for one that prints nothing there), joined by spaces. */
QStringList printedLines(const print::Pages& pages, const QStringList& elements)
{
    QStringList out;
    for (const print::Page& p : pages) {
        // The first element decides which lines exist, so pass one that prints on every detail
        // line; a line without it would be missed silently.
        const QList<print::DrawItem> firsts = p.itemsNamed(elements.first());
        for (const print::DrawItem& first : firsts) {
            QStringList cells;
            // An element with nothing at this height still adds an empty cell. That is why an
            // unmarked lot ends in a space, as in "3/23/24 B-10 2 1004 3/14/24 ".
            for (const QString& e : elements) {
                QString cell;
                for (const print::DrawItem& item : p.itemsNamed(e))
                    if (qAbs(item.rect.center().y() - first.rect.center().y()) < 1)
                        cell = item.text;
                cells << cell;
            }
            out << cells.join(QLatin1Char(' '));
        }
    }
    return out;
}

// Gathers one entry per drawn item, page by page. Comparing with a one-entry list therefore also
// fails when the element is drawn a second time.
QStringList texts(const print::Pages& pages, const QString& element)
{
    QStringList out;
    for (const print::Page& p : pages)
        for (const print::DrawItem& item : p.itemsNamed(element))
            out << item.text;
    return out;
}

/** Answers the next file dialog with `path`, as a user typing the name would. */
void saveAs(ui::ScriptedModal& modal, const QString& path, const QString& dialogName)
{
    // The answer runs later, when the dialog opens and saveAs() has already returned, so both
    // strings are captured by value.
    modal.queue([path, dialogName](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        // A failed check here leaves just this lambda: the failure is recorded, but the dialog is
        // not accepted and the calling test goes on.
        QVERIFY(dlg);
        QCOMPARE(dlg->objectName(), dialogName);
        // This is the name field inside Qt's own widget file dialog; a native system dialog would
        // not offer it.
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        d.accept();
    });
}

} // namespace

class tst_UseFirst : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogAsksLocationAndDays();
    void previewListsWhatToUseFirst_data();
    void previewListsWhatToUseFirst();
    void listSavedAsPdfAndExportedAsCsv();
    void noPrinterStopsWithTheMessage();
    void todayCountsPerLocationOpenTheList();

private:
    // Previews are direct children of the application object and not of the dialog, so they can
    // still be found after the dialog is deleted.
    QList<TfrmPreview*> previews() const
    {
        return m_app->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly);
    }
    void receive(int id, int warehouseID, int itemID, double qty, int day, int bestBeforeDay);
    /** Runs the dialog (opened on `warehouseID`) with `days`, pressing Preview. */
    void previewWith(int warehouseID, int days);

    // Lives across all the tests, while f is rebuilt for each one.
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<PostingFixture> f;
};

void tst_UseFirst::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
}

void tst_UseFirst::init()
{
    // With a printer named here, Preview gets past the check that noPrinterStopsWithTheMessage()
    // provokes by overriding it with an empty name.
    PrinterService::setOverride(QStringLiteral("Office Laser"), PrinterService::PaperLetter);
    // The expected texts such as 3/23/24 depend on this format; cleanup() puts the settings back.
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    f = std::make_unique<PostingFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    f->addItemType({ .id = 1, .stocked = true });
    f->insert(QStringLiteral("Item"),
        { { "ItemID", 10 }, { "ItemNo", QStringLiteral("B-10") },
            { "ItemDescription", QStringLiteral("Bread rolls") }, { "ItemTypeID", 1 } });
    f->insert(QStringLiteral("Item"),
        { { "ItemID", 20 }, { "ItemNo", QStringLiteral("D-20") },
            { "ItemDescription", QStringLiteral("Milk, 1 l") }, { "ItemTypeID", 1 } });
    // The names test the sort order. By ID, or by plain character codes where capitals come first,
    // Main Kitchen would lead; the tests expect annex pantry first.
    f->insert(QStringLiteral("Warehse"),
        { { "WarehouseID", Kitchen }, { "WarehouseName", QStringLiteral("Main Kitchen") } });
    f->insert(QStringLiteral("Warehse"),
        { { "WarehouseID", Pantry }, { "WarehouseName", QStringLiteral("annex pantry") } });
    f->insert(QStringLiteral("Vendor"),
        { { "VendorID", 1 }, { "VendorNo", QStringLiteral("V1") },
            { "VendorName", QStringLiteral("Hillside Bakery") } });
    receive(1, Kitchen, 10, 8, 1, 10); // used up
    receive(2, Kitchen, 10, 4, 5, 18); // passed
    receive(3, Kitchen, 10, 5, 12, 26);
    receive(4, Pantry, 10, 2, 14, 23);
    receive(5, Kitchen, 20, 3, 15, 20); // due today
    // Posted before the usage is added, so that there is stock for it to draw on.
    pantrio::PostingRunner(f->db(), *postingkinds::make(Kind::Receipt)).post();
    // Uses 8 bread rolls from the kitchen, exactly what receipt 1 brought. That lot drops out of
    // the lists, while receipts 2 and 3 keep their full 4 and 5.
    f->addDocument(Kind::Usage, 300, Kitchen, { { 10, 8 } });
    pantrio::PostingRunner(f->db(), *postingkinds::make(Kind::Usage)).post();
}

void tst_UseFirst::cleanup()
{
    for (TfrmPreview* p : previews())
        p->close();
    // Carries out deletions still queued, which would otherwise wait for the event loop. A
    // leftover preview would upset the next test, which expects to find exactly one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
    pantrio::ResetDate2000Settings();
    PrinterService::clearOverride();
}

// Stores an unposted receipt with a single line, and a lot row tied to that line by receipt ID and
// Seq 1. The printed number is 1000 plus the ID, so receipt 4 appears as 1004.
void tst_UseFirst::receive(
    int id, int warehouseID, int itemID, double qty, int day, int bestBeforeDay)
{
    f->insert(QStringLiteral("IReceipt"),
        { { "ReceiptID", id }, { "ReceiptNo", QString::number(1000 + id) }, { "GLYear", 2024 },
            { "GLPeriod", 3 }, { "ReceiptDate", march(day) }, { "VendorID", 1 },
            { "WarehouseID", warehouseID }, { "Posted", false } });
    f->addReceiptLine(id, 1, itemID, qty, 1.5);
    f->insert(QStringLiteral("PantrioLot"),
        { { "ReceiptID", id }, { "Seq", 1 }, { "BestBefore", march(bestBeforeDay) } });
}

void tst_UseFirst::previewWith(int warehouseID, int days)
{
    ui::ScriptedModal modal;
    // Queued before the dialog runs, because execModal() hands control to this script.
    modal.queue([days](QDialog& d) {
        auto& dlg = static_cast<UseFirstForm&>(d);
        dlg.spinDays->setValue(days);
        QTest::mouseClick(dlg.btnPreview, Qt::LeftButton);
        // Pressing Preview must also close the dialog.
        QVERIFY(!d.isVisible());
    });
    auto* dialog = new UseFirstForm(f->db(), false, Today);
    dialog->selectWarehouse(warehouseID);
    ui::execModal(*dialog);
    // The dialog is gone before any test looks at the preview, so the preview has to outlive it.
    delete dialog;
    // Exactly one title shows that no further modal dialog came up on the way.
    QCOMPARE(modal.titles(), QStringList { QStringLiteral("Use First") });
}

void tst_UseFirst::dialogAsksLocationAndDays()
{
    UseFirstForm dlg(f->db(), false, Today);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Use First"));
    QStringList locations;
    for (int i = 0; i < dlg.cboLocation->count(); ++i)
        locations << dlg.cboLocation->itemText(i);
    QCOMPARE(locations, (QStringList { "(All locations)", "annex pantry", "Main Kitchen" }));
    // Zero stands for all locations; the data rows and previewWith() pass the same value.
    QCOMPARE(dlg.selectedWarehouseID(), 0);
    QCOMPARE(dlg.spinDays->value(), 3);
    // Each box has its caption tied to it.
    QStringList captions;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        if (label->buddy() == dlg.cboLocation || label->buddy() == dlg.spinDays)
            captions << label->text();
    captions.sort();
    QCOMPARE(captions, (QStringList { "Days:", "Location:" }));
    QCOMPARE(dlg.btnPreview->text(), QStringLiteral("Preview"));
    QVERIFY(dlg.selectWarehouse(Pantry));
    QCOMPARE(dlg.cboLocation->currentText(), QStringLiteral("annex pantry"));
}

void tst_UseFirst::previewListsWhatToUseFirst_data()
{
    QTest::addColumn<int>("warehouseID");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("locations"); // the headings, in order
    QTest::addColumn<QStringList>("lines"); // best-before, item, left, receipt and date, mark
    QTest::addColumn<QString>("selection");

    // Location by location (by name), each soonest first.
    QTest::newRow("all-locations-three-days")
        << 0 << 3 << QStringList { "annex pantry", "Main Kitchen" }
        << QStringList { "3/23/24 B-10 2 1004 3/14/24 ", "3/18/24 B-10 4 1002 3/5/24 Expired",
               "3/20/24 D-20 3 1005 3/15/24 " }
        << "All locations; best before on or before 3/23/24";
    // Seven days reach 3/27/24, which brings in the bread of the 26th that three days leave out.
    // Milk due on the 20th itself is not yet marked as expired.
    QTest::newRow("the-kitchen-for-a-week")
        << Kitchen << 7 << QStringList { "Main Kitchen" }
        << QStringList { "3/18/24 B-10 4 1002 3/5/24 Expired", "3/20/24 D-20 3 1005 3/15/24 ",
               "3/26/24 B-10 5 1003 3/12/24 " }
        << "Main Kitchen; best before on or before 3/27/24";
    // The pantry's one lot is good until the 23rd, past a limit of the 20th. A preview still
    // opens, with title and selection but no heading or line.
    QTest::newRow("nothing-due-at-the-pantry-today")
        << Pantry << 0 << QStringList {} << QStringList {}
        << "annex pantry; best before on or before 3/20/24";
}

void tst_UseFirst::previewListsWhatToUseFirst()
{
    QFETCH(int, warehouseID);
    QFETCH(int, days);
    QFETCH(QStringList, locations);
    QFETCH(QStringList, lines);
    QFETCH(QString, selection);
    previewWith(warehouseID, days);
    QCOMPARE(previews().size(), 1);
    const print::Pages& pages = previews().first()->pages();
    QCOMPARE(texts(pages, QStringLiteral("lblTitle")), QStringList { "Use First" });
    QCOMPARE(texts(pages, QStringLiteral("lblSelection")), QStringList { selection });
    QCOMPARE(texts(pages, QStringLiteral("lblLocation")), locations);
    const QStringList got = printedLines(pages,
        { "fldBestBefore", "fldItemNo", "fldQtyLeft", "fldReceiptNo", "fldReceiptDate",
            "fldExpired" });
    // Checked apart from the lines because it is the same for every lot; with no lines the loop
    // has nothing to compare.
    for (const QString& vendor : texts(pages, QStringLiteral("fldVendor")))
        QCOMPARE(vendor, QStringLiteral("Hillside Bakery"));
    QCOMPARE(got, lines);
}

void tst_UseFirst::listSavedAsPdfAndExportedAsCsv()
{
    previewWith(0, 3);
    QCOMPARE(previews().size(), 1);
    TfrmPreview* preview = previews().first();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("use-first.csv"));
    const QString pdf = dir.filePath(QStringLiteral("use-first.pdf"));
    // Catches message boxes; the empty list compared below means neither export raised one.
    ui::ScriptedPrompter prompter;
    {
        ui::ScriptedModal modal;
        saveAs(modal, csv, QStringLiteral("dlgExportCsv"));
        preview->btnExportCsvClick();
        saveAs(modal, pdf, QStringLiteral("dlgSavePdf"));
        preview->btnSavePdfClick();
    }
    QCOMPARE(prompter.texts(), QStringList());

    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Accepts either line ending and drops the empty piece after the last one, so that the row
    // count is exact.
    QStringList rows = QString::fromUtf8(file.readAll())
                           .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // What the list covers, a line above the table.
    QVERIFY(!rows.isEmpty());
    rows.removeFirst();
    QCOMPARE(rows.size(), 4); // the headings and the three lots
    for (const char* heading : { "Best Before", "Item no.", "Description", "Location", "Qty Left",
             "Receipt no.", "Received", "Vendor", "Expired" })
        QVERIFY2(rows.first().contains(QLatin1String(heading)), qPrintable(rows.first()));
    // In the printed order, each lot with its location; only the passed one marked.
    const QStringList expected[] = { { "B-10", "annex pantry", "1004" },
        { "B-10", "Main Kitchen", "1002", "Expired" }, { "D-20", "Main Kitchen", "1005" } };
    for (int r = 0; r < 3; ++r) {
        // Row 0 holds the headings, so lot r stands at r + 1.
        const QString& row = rows.at(r + 1);
        for (const QString& part : expected[r])
            QVERIFY2(row.contains(part), qPrintable(row));
        // The expected entry with four parts is the expired one, so its size tells whether the
        // mark must be there or must be absent.
        QCOMPARE(row.contains(QLatin1String("Expired")), expected[r].size() == 4);
    }

    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5).startsWith("%PDF"));
}

void tst_UseFirst::noPrinterStopsWithTheMessage()
{
    PrinterService::setOverride(QString(), PrinterService::PaperLetter);
    ui::ScriptedPrompter prompter;
    UseFirstForm dlg(f->db(), false, Today);
    // Calls the handler directly, without running the dialog modally, so no scripted answer is
    // needed.
    dlg.btnPreviewClick();
    QCOMPARE(prompter.texts(), QStringList { PrinterService::noPrinterMessage() });
    QVERIFY(previews().isEmpty());
}

void tst_UseFirst::todayCountsPerLocationOpenTheList()
{
    // The Today window's own figures read the rest of the tables.
    for (const db::TableDef* def : pantrio::Tables::all())
        if (!def->exists(f->db()))
            f->tdb->create(*def);
    f->insert(QStringLiteral("Company"), { { "CompanyNo", 1 }, { "FiscalYear", 2024 } });
    TodayForm today(f->db(), false);
    UseFirstForm::addTodaySection(today, f->db(), false);
    // Set before the refresh, so that the counts are taken for the fixed date.
    today.setToday(Today);
    today.refresh();
    QGroupBox* box = today.section(QStringLiteral("UseFirst"));
    QVERIFY(box);
    // Asks isHidden() because the window itself is never shown here, and isVisible() would be
    // false in any case.
    QVERIFY(!box->isHidden());
    QCOMPARE(box->title(), QStringLiteral("Use First"));
    auto* grid = box->findChild<QTableWidget*>(QStringLiteral("grdUseFirst"));
    QVERIFY(grid);
    QStringList headings, rows;
    for (int c = 0; c < grid->columnCount(); ++c)
        headings << grid->horizontalHeaderItem(c)->text();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(headings, (QStringList { "Location", "Best before within 3 days", "Expired" }));
    // The kitchen: milk due today, the bread of the 18th past; the pantry: the bread of the 23rd.
    QCOMPARE(rows, (QStringList { "annex pantry|1|0", "Main Kitchen|1|1" }));

    // A click on a location previews its list.
    emit grid->cellClicked(1, 0);
    QCOMPARE(previews().size(), 1);
    const print::Pages& pages = previews().first()->pages();
    QCOMPARE(texts(pages, QStringLiteral("lblSelection")),
        QStringList { "Main Kitchen; best before on or before 3/23/24" });
    // The list holds both lots the row counted, one due within three days and one expired. Receipt
    // 1003, good until the 26th, is in neither count.
    QCOMPARE(texts(pages, QStringLiteral("fldReceiptNo")), (QStringList { "1002", "1005" }));

    // Once nothing is due, the section is not shown.
    f->db().exec(QStringLiteral("DELETE FROM %1").arg(f->n(QStringLiteral("PantrioLot"))));
    today.refresh();
    QVERIFY(box->isHidden());
}

QTEST_MAIN(tst_UseFirst)
#include "tst_UseFirst.moc"
