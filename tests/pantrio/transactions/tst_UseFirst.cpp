// Print > Use First...: the dialog's choices, the list it previews (its lines, their order and
// marks, what it says it lists), the list saved as PDF and exported as CSV, and the stop
// without a printer.

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/LotTables.h"
#include "pantrio/shell/UtilsInv.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using postingkinds::Kind;
using print::PrinterService;

namespace {

constexpr int Kitchen = 1, Pantry = 2;
const QDate Today(2024, 3, 20);

QDate march(int day) { return QDate(2024, 3, day); }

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
    modal.queue([path, dialogName](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        QVERIFY(dlg);
        QCOMPARE(dlg->objectName(), dialogName);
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

private:
    QList<TfrmPreview*> previews() const
    {
        return m_app->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly);
    }
    void receive(int id, int warehouseID, int itemID, double qty, int day, int bestBeforeDay);
    /** Runs the dialog (opened on `warehouseID`) with `days`, pressing Preview. */
    void previewWith(int warehouseID, int days);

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
    PrinterService::setOverride(QStringLiteral("Office Laser"), PrinterService::PaperLetter);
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
    pantrio::PostingRunner(f->db(), *postingkinds::make(Kind::Receipt)).post();
    f->addDocument(Kind::Usage, 300, Kitchen, { { 10, 8 } });
    pantrio::PostingRunner(f->db(), *postingkinds::make(Kind::Usage)).post();
}

void tst_UseFirst::cleanup()
{
    for (TfrmPreview* p : previews())
        p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.reset();
    pantrio::ResetDate2000Settings();
    PrinterService::clearOverride();
}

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
    modal.queue([days](QDialog& d) {
        auto& dlg = static_cast<TFormUseFirst&>(d);
        dlg.spinDays->setValue(days);
        QTest::mouseClick(dlg.btnPreview, Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    auto* dialog = new TFormUseFirst(f->db(), false, Today);
    dialog->selectWarehouse(warehouseID);
    ui::execModal(*dialog);
    delete dialog;
    QCOMPARE(modal.titles(), QStringList { QStringLiteral("Use First") });
}

void tst_UseFirst::dialogAsksLocationAndDays()
{
    TFormUseFirst dlg(f->db(), false, Today);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Use First"));
    QStringList locations;
    for (int i = 0; i < dlg.cboLocation->count(); ++i)
        locations << dlg.cboLocation->itemText(i);
    QCOMPARE(locations, (QStringList { "(All locations)", "annex pantry", "Main Kitchen" }));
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
    QTest::addColumn<QStringList>("lines"); // best-before, item, location, left, receipt, mark
    QTest::addColumn<QString>("selection");

    QTest::newRow("all-locations-three-days")
        << 0 << 3
        << QStringList { "3/18/24 B-10 Main Kitchen 4 1002 3/5/24 Expired",
               "3/20/24 D-20 Main Kitchen 3 1005 3/15/24 ",
               "3/23/24 B-10 annex pantry 2 1004 3/14/24 " }
        << "All locations; best before on or before 3/23/24";
    QTest::newRow("the-kitchen-for-a-week")
        << Kitchen << 7
        << QStringList { "3/18/24 B-10 Main Kitchen 4 1002 3/5/24 Expired",
               "3/20/24 D-20 Main Kitchen 3 1005 3/15/24 ",
               "3/26/24 B-10 Main Kitchen 5 1003 3/12/24 " }
        << "Main Kitchen; best before on or before 3/27/24";
    QTest::newRow("nothing-due-at-the-pantry-today")
        << Pantry << 0 << QStringList {} << "annex pantry; best before on or before 3/20/24";
}

void tst_UseFirst::previewListsWhatToUseFirst()
{
    QFETCH(int, warehouseID);
    QFETCH(int, days);
    QFETCH(QStringList, lines);
    QFETCH(QString, selection);
    previewWith(warehouseID, days);
    QCOMPARE(previews().size(), 1);
    const print::Pages& pages = previews().first()->pages();
    QCOMPARE(texts(pages, QStringLiteral("lblTitle")), QStringList { "Use First" });
    QCOMPARE(texts(pages, QStringLiteral("lblSelection")), QStringList { selection });
    const QStringList bestBefore = texts(pages, QStringLiteral("fldBestBefore"));
    const QStringList items = texts(pages, QStringLiteral("fldItemNo"));
    const QStringList locations = texts(pages, QStringLiteral("fldLocation"));
    const QStringList left = texts(pages, QStringLiteral("fldQtyLeft"));
    const QStringList receipts = texts(pages, QStringLiteral("fldReceiptNo"));
    const QStringList received = texts(pages, QStringLiteral("fldReceiptDate"));
    const QStringList marks = texts(pages, QStringLiteral("fldExpired"));
    const QStringList vendors = texts(pages, QStringLiteral("fldVendor"));
    QStringList got;
    for (int i = 0; i < bestBefore.size(); ++i) {
        got << QStringList { bestBefore.value(i), items.value(i), locations.value(i), left.value(i),
            receipts.value(i), received.value(i), marks.value(i) }
                   .join(QLatin1Char(' '));
        QCOMPARE(vendors.value(i), QStringLiteral("Hillside Bakery"));
    }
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
    const QStringList rows
        = QString::fromUtf8(file.readAll())
              .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4); // the headings and the three lots
    for (const char* heading :
        { "Best Before", "Item no.", "Qty Left", "Receipt no.", "Vendor", "Expired" })
        QVERIFY2(rows.first().contains(QLatin1String(heading)), qPrintable(rows.first()));
    QVERIFY2(rows.at(1).contains(QLatin1String("B-10"))
            && rows.at(1).contains(QLatin1String("1002"))
            && rows.at(1).contains(QLatin1String("Expired")),
        qPrintable(rows.at(1)));
    QVERIFY2(!rows.at(2).contains(QLatin1String("Expired")), qPrintable(rows.at(2)));

    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5).startsWith("%PDF"));
}

void tst_UseFirst::noPrinterStopsWithTheMessage()
{
    PrinterService::setOverride(QString(), PrinterService::PaperLetter);
    ui::ScriptedPrompter prompter;
    TFormUseFirst dlg(f->db(), false, Today);
    dlg.btnPreviewClick();
    QCOMPARE(prompter.texts(), QStringList { PrinterService::noPrinterMessage() });
    QVERIFY(previews().isEmpty());
}

QTEST_MAIN(tst_UseFirst)
#include "tst_UseFirst.moc"
