// The preview window: placement, paging, zoom, printing through the print dialog, PDF.

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/masters/ItemsReport.h"
#include "platform/db/Table.h"
#include "platform/print/PageStore.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/reports/FileDialogScript.h"
#include "tests/pantrio/reports/ReportsFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using print::PrinterService;

namespace {

using FileDialogScript::runTool;
using FileDialogScript::saveAs;

// Reads the number after "Pages:" in the output of pdfinfo. Output without such a line gives -1,
// which no real page count equals, so an unreadable file fails the comparison instead of passing
// for a document with no pages.
int pdfPages(const QString& path)
{
    const QString info = runTool("pdfinfo", { path });
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Tests of the preview window on a real items report. The application object lives for the whole
// run; the database fixture and the output folder are renewed by init() before each test and each
// data row, so a test may use fixed ids and file names.
class tst_PreviewForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void opensOnPageOneAtFullSize();
    void pagesWithButtonsAndKeys();
    void zoomFollowsTheSpinBox();
    void printDialogPreselectsTheRange_data();
    void printDialogPreselectsTheRange();
    void printsThePagesAndCopies_data();
    void printsThePagesAndCopies();
    void printDialogCancelledPrintsNothing();
    void savesAsPdf();
    void exportsCsv_data();
    void exportsCsv();
    void longReportKeepsFewPagesInMemory();
    void closingDestroysTheReport();
    void previewHoldsNoCursorOpen();
    void cursorClosedWhileThePagesAreMade();

private:
    TfrmPreview* previewItems(int count);

    // Made once in initTestCase(). Preview windows become its direct children, which is how
    // cleanup() finds those a test left open.
    std::unique_ptr<ui::Application> m_app;
    // Two tests end it early on purpose; the reset in cleanup() then has nothing left to do.
    std::unique_ptr<ReportsFixture> m_fx;
    // Replaced by the next init() and not by cleanup(). The folder and the files in it go when the
    // old object is destroyed.
    std::unique_ptr<QTemporaryDir> m_out;
};

void tst_PreviewForm::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
}

void tst_PreviewForm::init()
{
    // Fixes the printer name and Letter paper before a report is laid out. cleanup() takes the
    // override away again so that it does not carry over.
    PrinterService::setOverride(QStringLiteral("Office Laser"), PrinterService::PaperLetter);
    m_fx = std::make_unique<ReportsFixture>();
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_out = std::make_unique<QTemporaryDir>();
    // The items added by these tests have type 1, so its row goes in first.
    m_fx->addItemType({ .id = 1, .name = QStringLiteral("Produce") });
}

void tst_PreviewForm::cleanup()
{
    // The windows go before the fixture, since their reports hold tables on its database. The list
    // is complete before the first close, so closing does not disturb the loop.
    for (TfrmPreview* f : m_app->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly))
        f->close();
    // Closing leaves the destruction to a deferred delete event. Sending it here makes the windows
    // go now and not at some later turn of the event loop, when the fixture would already be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fx.reset();
    PrinterService::clearOverride();
}

// Adds items 1 to count and opens the report ordered by item number. The numbers are padded to
// four digits, 7 becoming "0007", so text order is also numeric order and "Item <count>" stands on
// the last page. Ids start at 1 on each call, so call it once per test. The window belongs to the
// application object, not to the caller.
TfrmPreview* tst_PreviewForm::previewItems(int count)
{
    for (int i = 1; i <= count; ++i)
        m_fx->addItem({ .id = i,
            .no = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
            .description = QStringLiteral("Item %1").arg(i),
            .type = 1,
            .price = i });
    return TrptItems::PreviewList(m_fx->db(), false, QStringLiteral("ITEMNO"), QString(), false);
}

void tst_PreviewForm::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("expected");
    // Centred on the whole screen, not on the work area: y is (1080 - 630) / 2 = 225, where the
    // work area's 1040 would give 205.
    QTest::newRow("tall-screen-centred") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1040)
                                         << QRect((1920 - 827) / 2, (1080 - 630) / 2, 827, 630);
    // One pixel above the limit the fixed size still applies, even though 630 is taller than the
    // screen: y is (601 - 630) / 2, which C++ cuts to -14.
    QTest::newRow("just-over-600") << QRect(0, 0, 1024, 601) << QRect(0, 0, 1024, 571)
                                   << QRect((1024 - 827) / 2, (601 - 630) / 2, 827, 630);
    // A height of exactly 600 already belongs to the small screens, where the window takes the
    // whole work area.
    QTest::newRow("600-fills-work-area")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 570) << QRect(0, 0, 800, 570);
    // The screen's origin has to be kept: a result computed from 0 would land on the first screen.
    QTest::newRow("second-screen")
        << QRect(1920, 0, 800, 480) << QRect(1920, 0, 800, 450) << QRect(1920, 0, 800, 450);
}

void tst_PreviewForm::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(QRect, expected);
    QRect got = TfrmPreview::Placement(screen, workArea);
    // The size must match exactly, the position to one pixel, because half of an odd rest can
    // round either way: (1920 - 827) / 2 is 546.5.
    QCOMPARE(got.size(), expected.size());
    QVERIFY2(qAbs(got.x() - expected.x()) <= 1 && qAbs(got.y() - expected.y()) <= 1,
        qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
}

void tst_PreviewForm::opensOnPageOneAtFullSize()
{
    TfrmPreview* frm = previewItems(5);
    QVERIFY(frm->isVisible());
    QCOMPARE(frm->windowTitle(), QStringLiteral("Brovane Reports"));
    QCOMPARE(frm->parentWidget(), m_app.get());
    QCOMPARE(frm->currentPage(), 1);
    QCOMPARE(frm->pageCount(), 1);
    QCOMPARE(frm->zoom(), 100);
    QCOMPARE(frm->lblPage->text(), QStringLiteral("Page 1 of 1"));
    QCOMPARE(frm->btnPrint->text(), QStringLiteral("Print"));
    QCOMPARE(frm->btnFirstPage->text(), QStringLiteral("First Page"));
    QCOMPARE(frm->btnPreviousPage->text(), QStringLiteral("Previous Page"));
    QCOMPARE(frm->btnNextPage->text(), QStringLiteral("Next Page"));
    QCOMPARE(frm->btnLastPage->text(), QStringLiteral("Last Page"));
    QCOMPARE(frm->spinZoom->minimum(), 20);
    QCOMPARE(frm->spinZoom->maximum(), 200);
    QCOMPARE(frm->spinZoom->singleStep(), 10);
    QCOMPARE(frm->spinZoom->value(), 100);
    // The expectation is worked out from the screen the window is really on, so the test does not
    // depend on the machine's display. The position is left out of the comparison.
    const QRect expected
        = TfrmPreview::Placement(frm->screen()->geometry(), frm->screen()->availableGeometry());
    QCOMPARE(frm->size(), expected.size());
}

void tst_PreviewForm::pagesWithButtonsAndKeys()
{
    TfrmPreview* frm = previewItems(160);
    // The window opens on page 1 while the other pages are still to come; they follow
    // between events and the count grows with them.
    QCOMPARE(frm->pageCount(), 1);
    QVERIFY(!frm->isRenderComplete());
    // Next is offered although the count is still 1, because an unfinished layout may yet bring a
    // second page.
    QVERIFY(frm->btnNextPage->isEnabled());
    // Runs the event loop until the layout is done. The count read below is final only after this.
    QTRY_VERIFY(frm->isRenderComplete());
    const int count = frm->pageCount();
    QVERIFY2(count >= 3, qPrintable(QString::number(count)));
    const QString of = QStringLiteral(" of %1").arg(count);
    QCOMPARE(frm->pageIndicator(), QStringLiteral("Page 1") + of);

    QTest::mouseClick(frm->btnPreviousPage, Qt::LeftButton); // nothing before page 1
    QCOMPARE(frm->currentPage(), 1);
    // The click above tests the button; this direct call tests the handler, which has to hold at
    // page 1 by itself.
    frm->btnPreviousPageClick();
    QCOMPARE(frm->currentPage(), 1);
    QTest::mouseClick(frm->btnNextPage, Qt::LeftButton);
    QCOMPARE(frm->currentPage(), 2);
    QCOMPARE(frm->lblPage->text(), QStringLiteral("Page 2") + of);
    QTest::mouseClick(frm->btnLastPage, Qt::LeftButton);
    QCOMPARE(frm->currentPage(), count);
    QCOMPARE(frm->lblPage->text(), QStringLiteral("Page %1").arg(count) + of);
    frm->btnNextPageClick(); // nothing after the last
    QCOMPARE(frm->currentPage(), count);
    QVERIFY(!frm->btnNextPage->isEnabled());
    QTest::mouseClick(frm->btnFirstPage, Qt::LeftButton);
    QCOMPARE(frm->currentPage(), 1);
    QVERIFY(!frm->btnPreviousPage->isEnabled());

    // Keys: Page Down, End, Page Up, Home.
    QApplication::setActiveWindow(frm);
    // A scroll area handles these keys itself by default, so it gets the focus here to show that
    // they turn pages instead of scrolling.
    frm->scrollPage->setFocus();
    QTest::keyClick(frm->scrollPage, Qt::Key_PageDown);
    QCOMPARE(frm->currentPage(), 2);
    QTest::keyClick(frm->scrollPage, Qt::Key_End);
    QCOMPARE(frm->currentPage(), count);
    QTest::keyClick(frm->scrollPage, Qt::Key_PageUp);
    QCOMPARE(frm->currentPage(), count - 1);
    QTest::keyClick(frm->scrollPage, Qt::Key_Home);
    QCOMPARE(frm->currentPage(), 1);

    // The page shown is the page of the report: its page number in the footer.
    frm->btnNextPageClick();
    // The list of pages counts from 0 and currentPage() from 1, so page 2 is at index 1.
    QCOMPARE(frm->pages()
                 .at(frm->currentPage() - 1)
                 .itemsNamed(QStringLiteral("lblPageNumber"))
                 .first()
                 .text,
        QStringLiteral("Page 2"));

    // Showing the window again starts over at page 1, zoom 100.
    frm->spinZoom->setValue(150);
    // Page 2 and zoom 150 are both away from their starting values here, so a reset that did not
    // happen would show.
    frm->hide();
    frm->show();
    QCOMPARE(frm->currentPage(), 1);
    QCOMPARE(frm->zoom(), 100);
}

void tst_PreviewForm::zoomFollowsTheSpinBox()
{
    TfrmPreview* frm = previewItems(3);
    QWidget* view = frm->scrollPage->widget();
    const int full = view->width();
    frm->spinZoom->setValue(50);
    QCOMPARE(frm->zoom(), 50);
    // The test takes 24 pixels as a part of the width that does not grow with the zoom. With a
    // full width of 840, half zoom should give 432: (432 - 24) * 2 = 816 = 840 - 24. The tolerance
    // is 2 because doubling also doubles a rounding error of one pixel.
    QVERIFY2(qAbs((view->width() - 24) * 2 - (full - 24)) <= 2,
        qPrintable(QStringLiteral("%1 %2").arg(view->width()).arg(full)));
    frm->spinZoom->stepUp();
    QCOMPARE(frm->zoom(), 60);
    frm->spinZoom->setValue(500); // held to the range
    QCOMPARE(frm->zoom(), 200);
    frm->spinZoom->setValue(5);
    QCOMPARE(frm->zoom(), 20);
}

void tst_PreviewForm::printDialogPreselectsTheRange_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("range");
    QTest::newRow("one-page-all-pages") << 5 << false;
    QTest::newRow("several-pages-range") << 160 << true;
}

void tst_PreviewForm::printDialogPreselectsTheRange()
{
    QFETCH(int, items);
    QFETCH(bool, range);
    TfrmPreview* frm = previewItems(items);
    // Brings in the remaining pages now, so that the count compared with the dialog's limits is
    // final.
    QVERIFY(frm->finishRendering());
    const int count = frm->pageCount();
    ui::ScriptedModal modal;
    bool seen = false;
    // The checks run inside the open dialog, and a failing one returns from the lambda alone. The
    // flag seen is what tells a dialog that was checked from one that never opened.
    modal.queue([&](QDialog& d) {
        auto* dlg = qobject_cast<QPrintDialog*>(&d);
        QVERIFY(dlg);
        seen = true;
        QCOMPARE(dlg->printRange(),
            range ? QAbstractPrintDialog::PageRange : QAbstractPrintDialog::AllPages);
        QCOMPARE(dlg->fromPage(), 1);
        QCOMPARE(dlg->toPage(), count);
        QCOMPARE(dlg->minPage(), 1);
        QCOMPARE(dlg->maxPage(), count);
        QVERIFY(dlg->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dlg->testOption(QAbstractPrintDialog::PrintCollateCopies));
        QCOMPARE(dlg->printer()->copyCount(), 1);
    });
    // A shortcut is matched for the active window, so the preview is made active before the key is
    // sent.
    QApplication::setActiveWindow(frm);
    QTest::keyClick(frm, Qt::Key_P, Qt::ControlModifier); // Ctrl+P is Print
    QVERIFY(seen);
}

void tst_PreviewForm::printsThePagesAndCopies_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("one-copy") << 1;
    QTest::newRow("two-copies-made-by-the-program") << 2;
}

void tst_PreviewForm::printsThePagesAndCopies()
{
    QFETCH(int, copies);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo is not installed");
    TfrmPreview* frm = previewItems(160);
    const QString path = m_out->filePath(QStringLiteral("printed.pdf"));
    // Sends the output to a PDF file, whose pages and text can be counted afterwards.
    frm->printer().setOutputFormat(QPrinter::PdfFormat);
    frm->printer().setOutputFileName(path);
    ui::ScriptedModal modal;
    // Copies are entered in the dialog's own spin box, as a user would enter them; for one copy
    // the dialog is accepted as it opens.
    modal.queue([&](QDialog& d) {
        if (copies > 1) {
            auto* spin = d.findChild<QSpinBox*>(QStringLiteral("copies"));
            QVERIFY(spin);
            spin->setValue(copies);
        }
        d.accept();
    });
    QTest::mouseClick(frm->btnPrint, Qt::LeftButton);
    // Print was clicked without waiting for the layout, so the count is read after printing. The
    // copies are real pages in the file: 4 pages in 2 copies must give 8.
    QCOMPARE(pdfPages(path), frm->pageCount() * copies);
    const QString text = runTool("pdftotext", { path, QStringLiteral("-") });
    // The last item appears once in each copy, so this shows that no copy stops before the last
    // page.
    QCOMPARE(text.count(QStringLiteral("Item 160")), copies);
}

void tst_PreviewForm::printDialogCancelledPrintsNothing()
{
    TfrmPreview* frm = previewItems(3);
    const QString path = m_out->filePath(QStringLiteral("never.pdf"));
    frm->printer().setOutputFormat(QPrinter::PdfFormat);
    frm->printer().setOutputFileName(path);
    ui::ScriptedModal modal; // no script: the dialog is closed as by Escape
    frm->btnPrintClick();
    // Proves that the dialog did open; without it a missing file would say nothing about
    // cancelling.
    QCOMPARE(modal.titles().size(), 1);
    QVERIFY(!QFile::exists(path));
}

void tst_PreviewForm::savesAsPdf()
{
    TfrmPreview* frm = previewItems(160);
    const QString path = m_out->filePath(QStringLiteral("items.pdf"));
    ui::ScriptedModal modal;
    saveAs(modal, path);
    ui::ScriptedPrompter prompter;
    QTest::mouseClick(frm->btnSavePdf, Qt::LeftButton);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.lastText()));
    // Checked before the text tool is needed, so a machine without pdftotext still tests that the
    // file is written.
    QVERIFY(QFile::exists(path));
    const QString text
        = runTool("pdftotext", { QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    // pdftotext ends each page with a form feed, so counting those counts the pages.
    QCOMPARE(text.count(QLatin1Char('\f')), frm->pageCount());
    QVERIFY(text.contains(QStringLiteral("Items")));
    QVERIFY(text.contains(QStringLiteral("Item 1")));
    QVERIFY(text.contains(QStringLiteral("Item 160")));
    QVERIFY(text.contains(QStringLiteral("Page %1").arg(frm->pageCount())));
}

void tst_PreviewForm::exportsCsv_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("english-comma") << QStringLiteral("en_US") << QStringLiteral(",")
                                   << QStringLiteral(".");
    // With a decimal comma the fields are parted by semicolons, as 2,5 would otherwise read as two
    // fields.
    QTest::newRow("german-semicolon")
        << QStringLiteral("de_DE") << QStringLiteral(";") << QStringLiteral(",");
}

void tst_PreviewForm::exportsCsv()
{
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    QFETCH(QString, decimal);
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    m_fx->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("=HYPERLINK(\"http://x\")"),
        .type = 1,
        .average = 1.25,
        .price = 2.5 });
    // The description holds both a comma and a semicolon, so it needs quotes under either locale.
    m_fx->addItem({ .id = 2,
        .no = QStringLiteral("A2"),
        .description = QStringLiteral("Rice, long; grain"),
        .type = 1,
        .price = 1234.5 });
    TfrmPreview* frm
        = TrptItems::PreviewList(m_fx->db(), false, QStringLiteral("ITEMNO"), QString(), false);
    const QString path = m_out->filePath(QStringLiteral("items.csv"));
    ui::ScriptedModal modal;
    saveAs(modal, path);
    ui::ScriptedPrompter prompter;
    QTest::mouseClick(frm->btnExportCsv, Qt::LeftButton);
    // Put back before the checks, because a failing check leaves the function at once and the
    // locale would stay changed for later tests.
    QLocale::setDefault(saved);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.lastText()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the three-byte UTF-8 mark, which has to be cut off before the first
    // line is compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    const QString sep = separator;
    // What it covers first, then the table: no mark column, as no row has a mark.
    QCOMPARE(lines.at(0), QStringLiteral("Items"));
    QCOMPARE(lines.at(1), QString());
    QCOMPARE(lines.at(2),
        QStringList({ "Item no.", "Description", "Unit Price", "Tax", "Wgt Av Cost", "Stnd Cost" })
            .join(sep));
    // A formula is written as text; numbers stay plain numbers, with the locale's decimals.
    QCOMPARE(lines.at(3),
        QStringList({ "A1", "\"'=HYPERLINK(\"\"http://x\"\")\"", "2" + decimal + "5", "",
                        "1" + decimal + "25", "0" })
            .join(sep));
    // The price has no thousands separator, and the average cost left out above is written as 0.
    QCOMPARE(lines.at(4),
        QStringList({ "A2", "\"Rice, long; grain\"", "1234" + decimal + "5", "", "0", "0" })
            .join(sep));
    // Five lines, the blank one included, plus the empty piece that split() leaves after the final
    // line break.
    QCOMPARE(lines.size(), 6); // the last line ends too
    // The report's own cursor is closed again after the export.
    auto* report = qobject_cast<TrptItems*>(frm->report());
    QVERIFY(!report->tblItem->isActive());
}

void tst_PreviewForm::longReportKeepsFewPagesInMemory()
{
    TfrmPreview* frm = previewItems(1200);
    QCOMPARE(frm->pageCount(), 1);
    // Paging on makes the pages as they are wanted, before the rest has come.
    frm->btnNextPageClick();
    frm->btnNextPageClick();
    QCOMPARE(frm->currentPage(), 3);
    QVERIFY(frm->pageCount() >= 3);
    QVERIFY(frm->finishRendering());
    const int count = frm->pageCount();
    QVERIFY2(count > 20, qPrintable(QString::number(count)));
    // These are count - 1 clicks starting from page 3, two more than needed; the spare ones must
    // leave the window on the last page.
    for (int n = 1; n < count; ++n)
        frm->btnNextPageClick();
    QCOMPARE(frm->currentPage(), count);
    const auto* store = dynamic_cast<const print::PageStore*>(&frm->pageSource());
    QVERIFY(store);
    // More than 20 pages have been shown, yet at most 6 may be held, so the store has to let pages
    // go. The checks below read the last one through the same store.
    QVERIFY2(store->pagesInMemory() <= 6, qPrintable(QString::number(store->pagesInMemory())));
    // The last page is the report's last page.
    QCOMPARE(store->page(count - 1).itemsNamed(QStringLiteral("lblPageNumber")).first().text,
        QStringLiteral("Page %1").arg(count));
    QVERIFY(store->page(count - 1).contains(QStringLiteral("Item 1200")));
}

void tst_PreviewForm::closingDestroysTheReport()
{
    TfrmPreview* first = previewItems(3);
    TfrmPreview* second = TrptItems::PreviewList(m_fx->db(), false, QString(), QString(), false);
    QVERIFY(first != second);
    // A QPointer turns null when its object is destroyed, so both can be asked about after the
    // window has gone.
    QPointer<print::Report> report = first->report();
    QPointer<TfrmPreview> window = first;
    QVERIFY(report);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QVERIFY(report.isNull());
    QVERIFY(second->isVisible()); // the other preview stays
}

void tst_PreviewForm::previewHoldsNoCursorOpen()
{
    TfrmPreview* frm = previewItems(3);
    auto* report = qobject_cast<TrptItems*>(frm->report());
    QVERIFY(report);
    QVERIFY(!report->tblItem->isActive());
    // The preview may outlive the connection (the host ends its data first).
    m_fx.reset();
    QPointer<TfrmPreview> window = frm;
    // The database is gone by now, so paging must get by without reading from it.
    frm->btnNextPageClick();
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

void tst_PreviewForm::cursorClosedWhileThePagesAreMade()
{
    TfrmPreview* frm = previewItems(1200);
    // The layout has to be unfinished here, or closing the cursor below would interrupt nothing.
    QVERIFY(!frm->isRenderComplete());
    auto* report = qobject_cast<TrptItems*>(frm->report());
    // The report is the window's: the data module finds its cursor among the application's
    // children and closes it when the connection goes, as here.
    QVERIFY(m_app->findChildren<db::Table*>().contains(report->tblItem));
    report->tblItem->close();
    ui::ScriptedPrompter prompter;
    // Asks for a page that can no longer be read. The window must settle for the one page it has,
    // without a message.
    frm->btnNextPageClick();
    QVERIFY(frm->isRenderComplete()); // the layout ended where it stood
    QCOMPARE(frm->pageCount(), 1);
    QCOMPARE(frm->currentPage(), 1);
    QVERIFY(prompter.prompts().isEmpty());
    m_fx.reset();
    QPointer<TfrmPreview> window = frm;
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

QTEST_MAIN(tst_PreviewForm)
#include "tst_PreviewForm.moc"
