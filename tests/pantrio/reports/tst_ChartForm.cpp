// The chart window and the charts it opens with: the on-hand steps of an item, the stock value
// bars from the report wizard, saving them as PNG and PDF, and the window releasing itself.

#include "FileDialogScript.h"
#include "PeriodReportsFixture.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/reports/InvReportsForm.h"
#include "pantrio/reports/charts/ChartForm.h"
#include "pantrio/reports/charts/InventoryCharts.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/FullDisk.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <memory>

using F = PeriodReportsFixture;
using FileDialogScript::runTool;
using FileDialogScript::saveAs;

namespace {

// Returns the first series of the wanted type, or null when the chart has none, so callers check
// the result before using it. A scatter series is not a line series in Qt Charts (both derive from
// QXYSeries), so asking for one cannot pick up the other on a chart that holds both.
template <class S> S* seriesOf(QChart* chart)
{
    for (QAbstractSeries* s : chart->series())
        if (auto* found = qobject_cast<S*>(s))
            return found;
    return nullptr;
}

/** The y of each point, "13 13 21 ..." */
QString ys(const QList<QPointF>& points)
{
    QStringList out;
    // Twelve significant digits hide binary rounding noise and drop trailing zeros, so 11.0 reads
    // "11" and 14.5 stays "14.5". The expected strings in the test rows depend on that format.
    for (const QPointF& p : points)
        out << QString::number(p.y(), 'g', 12);
    return out.join(QLatin1Char(' '));
}

/** The bars of a value chart as it reads from the top: "Produce  5.25=5.25 | ..." */
QString bars(QChart* chart)
{
    // Only the first bar set is read, because a value chart has one value per category. The two
    // placeholder texts make a failed comparison say what is missing, where a null pointer would
    // crash the test.
    auto* series = seriesOf<QHorizontalBarSeries>(chart);
    if (!series || series->barSets().isEmpty())
        return QStringLiteral("<no bars>");
    QBarSet* set = series->barSets().first();
    // value(0) on an empty list gives a null pointer, which qobject_cast passes through, so a
    // chart without a vertical axis ends in the check below.
    auto* names = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    if (!names)
        return QStringLiteral("<no categories>");
    QStringList out;
    // A horizontal bar chart draws category 0 at the bottom, so the loop runs from the last index
    // down to give the order a reader sees. The count comes from the set, and at(i) on the axis
    // relies on both having the same length.
    for (int i = set->count() - 1; i >= 0; --i)
        out << names->at(i) + QLatin1Char('=') + QString::number(set->at(i), 'g', 12);
    return out.join(QStringLiteral(" | "));
}

/** Pixels that are not white: a chart drew something. */
int inkedPixels(const QImage& image)
{
    // Samples every second pixel in both directions, about a quarter of the image, so a result of
    // 1000 stands for roughly 4000 dark pixels. Lightness runs from 0 to 255, and the limit of 200
    // keeps white and very pale greys out of the count.
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y).lightness() < 200)
                ++inked;
    return inked;
}

} // namespace

// Each test starts from init(), opens a chart directly with onHandChart() or through the report
// wizard with wizard(), and then reads the Qt Charts objects or the saved files. File dialogs are
// answered from m_modal, and messages to the user are collected in m_prompter, so nothing waits
// for a person. An empty list of prompter texts therefore means that no message was shown.
class tst_ChartForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void onHandChartShowsThePeriodEndsAsSteps_data();
    void onHandChartShowsThePeriodEndsAsSteps();
    void savesPngAndPdf();
    void cancelledSaveWritesNothing();
    void failedSaveIsShownAndLeavesNoFile();
    void fullDiskKeepsTheGoodFile_data();
    void fullDiskKeepsTheGoodFile();
    void closingReleasesTheWindow();
    void wizardOffersTheChartForValueEntries_data();
    void wizardOffersTheChartForValueEntries();
    void wizardChartShowsTheChosenOptions_data();
    void wizardChartShowsTheChosenOptions();

private:
    // Chart windows are direct children of the application window, so the search need not go
    // deeper. Each window still alive is counted, whether visible or not.
    QList<ChartForm*> chartWindows() const
    {
        return m_app->findChildren<ChartForm*>(QString(), Qt::FindDirectChildrenOnly);
    }
    ChartForm* onHandChart(int item = F::Apples, int location = 0);
    TfrmInvReports* wizard();

    std::unique_ptr<F> m_fx;
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<ui::ScriptedModal> m_modal;
    // The lookups and the company table are filled by wizard() alone. In tests that open the chart
    // directly they stay null, and resetting them in cleanup() does nothing.
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<db::Table> m_company;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTest runs this before each test row, so every row gets a new database content, application
// window, scripts and folder. A row can thus count windows, prompts and files from zero.
void tst_ChartForm::init()
{
    m_fx = std::make_unique<F>();
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_fx->handWorked();
    // The current period is 3/2005: the twelve periods run from 4/2004.
    m_fx->insert("Company",
        { "CompanyNo", "CompanyName", "FiscalYear", "DefaultPeriodYYYY", "DefaultPeriodPP",
            "DefaultCurrencyID" },
        { 1, QStringLiteral("Meals on Wheels"), 2005, 2005, 3, 1 });
    // CurrencyID 1 is the DefaultCurrencyID of the company row above. Its name reaches the value
    // axis, which the wizard test expects to read "Value (US Dollar)".
    m_fx->insert("Currency", { "CurrencyID", "CurrencyName", "ExchangeRate" },
        { 1, QStringLiteral("US Dollar"), 1.0 });
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_modal = std::make_unique<ui::ScriptedModal>();
    m_dir = std::make_unique<QTemporaryDir>();
    if (qEnvironmentVariableIsSet("PANTRIO_KEEP_CHARTS")) {
        m_dir->setAutoRemove(false); // to look at what a test saved
        qInfo("charts saved in %s", qPrintable(m_dir->path()));
    }
    // The override replaces the machine's own printer, so results do not depend on where the test
    // runs. Its paper is Letter on purpose different from the A4 that savesPngAndPdf() asks of the
    // form.
    print::PrinterService::setOverride(
        QStringLiteral("Office Laser"), print::PrinterService::PaperLetter);
}

// QTest also calls this after a failed or skipped test, so any pointer here may be null. The
// windows go first because they hold references to the lookups, the company table and the
// database, which must outlive them.
void tst_ChartForm::cleanup()
{
    m_app.reset(); // the windows before the data they show
    m_modal.reset();
    m_prompter.reset();
    m_company.reset();
    m_lookups.reset();
    m_fx.reset();
    m_dir.reset();
    // The override is set through a static call and does not end with the fixture, so it would
    // carry over into whatever runs next.
    print::PrinterService::clearOverride();
}

// Opens the on-hand chart for one item. Location 0 means all locations, as the subtitles in the
// test rows show. The fixed date, later than the last movement in 1/2006, keeps the result the
// same on whatever day the test runs.
ChartForm* tst_ChartForm::onHandChart(int item, int location)
{
    return pantrio::ShowOnHandChart(m_fx->db(), item, location, QDate(2026, 6, 1));
}

// Builds the data first and the form second, because the form receives the lookups by reference
// and the table as a plain pointer. Call it once per test: a second call would replace both while
// the first form still refers to them. The form belongs to m_app and is deleted with it.
TfrmInvReports* tst_ChartForm::wizard()
{
    m_lookups = std::make_unique<TdmLookUpsInv>(m_fx->db());
    m_company = std::make_unique<db::Table>(m_fx->db(), QStringLiteral("Company"));
    m_company->open();
    auto* form = new TfrmInvReports(m_fx->db(), *m_lookups, m_company.get(), true, m_app.get());
    form->show();
    // Focus and key handling need an active window, which a test platform without a window manager
    // may not provide by itself.
    QApplication::setActiveWindow(form);
    return form;
}

void tst_ChartForm::onHandChartShowsThePeriodEndsAsSteps_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("location");
    // Twelve period ends, oldest first, from 4/2004 to 3/2005. They follow from today's stock by
    // undoing later movements. For all locations: 10 - 3 = 7 today, less the 2 received in 1/2006,
    // plus the 6 used in 4/2005, gives 11 at the end of 3/2005. The movements of 3/2005 cancel out
    // (4 - 2 - 1 + 0.5 - 1.5 = 0), so 2/2005 also ends at 11, and without the 5 received then,
    // 1/2005 ends at 6.
    QTest::addColumn<QString>("ends");
    QTest::addColumn<QString>("subtitle");
    // Apples: Main 10 and Depot -3 today; 5 received in 2/2005; in 3/2005 4 received, 2
    // adjusted off, 1 sold and 0.5 made at Main, 1.5 used at the Depot; 6 used in 4/2005; 2
    // received at the Depot in 1/2006.
    QTest::newRow("all-locations") << int(F::Apples) << 0 << "6 6 6 6 6 6 6 6 6 6 11 11"
                                   << "A100: Apples, All Locations";
    // At Main the 10 of today plus the 6 used in 4/2005 gives 16. March added 4 - 2 - 1 + 0.5 =
    // 1.5, so February ends at 14.5, and taking off the 5 received leaves 9.5 for the earlier
    // periods.
    QTest::newRow("main-kitchen") << int(F::Apples) << int(F::Main)
                                  << "9.5 9.5 9.5 9.5 9.5 9.5 9.5 9.5 9.5 9.5 14.5 16"
                                  << "A100: Apples, Main Kitchen";
    // The stock is negative throughout: -3 today less the 2 received in 1/2006 gives -5, and
    // undoing the 1.5 used in 3/2005 gives -3.5. This row tests an axis that must reach below
    // zero.
    QTest::newRow("depot-negative") << int(F::Apples) << int(F::Depot)
                                    << "-3.5 -3.5 -3.5 -3.5 -3.5 -3.5 -3.5 -3.5 -3.5 -3.5 -3.5 -5"
                                    << "A100: Apples, Depot";
    // With no movement to undo, today's quantity of 7 stands at each period end, and the chart is
    // still drawn.
    QTest::newRow("no-history") << int(F::Eggs) << 0 << "7 7 7 7 7 7 7 7 7 7 7 7"
                                << "E500: Eggs, All Locations";
}

void tst_ChartForm::onHandChartShowsThePeriodEndsAsSteps()
{
    QFETCH(int, item);
    QFETCH(int, location);
    QFETCH(QString, ends);
    QFETCH(QString, subtitle);
    ChartForm* form = onHandChart(item, location);
    QVERIFY(form->isVisible());
    QCOMPARE(form->parentWidget(), m_app.get());
    QCOMPARE(form->chartViews().size(), 1);
    QChart* chart = form->chart();
    // The title is rich text with the heading before the line break. Checking the start and the
    // end separately keeps the test independent of anything that stands between them.
    QVERIFY(chart->title().startsWith(QStringLiteral("On Hand at Period End<br>")));
    QVERIFY2(chart->title().endsWith(subtitle), qPrintable(chart->title()));

    // The scatter series carries one marker per period end, and its y values are compared with the
    // row's expected quantities.
    auto* points = seriesOf<QScatterSeries>(chart);
    QVERIFY(points);
    QCOMPARE(ys(points->points()), ends);
    // Each period holds its end quantity across its width: two points a period, the step at
    // the boundary.
    auto* steps = seriesOf<QLineSeries>(chart);
    QVERIFY(steps);
    const QList<QPointF> stepPoints = steps->points();
    // Twelve periods with two points each. For all locations, period 9 gives (9, 6) and (10, 6)
    // and period 10 starts at (10, 11), so the line jumps upright at x = 10 and does not slope
    // between the values.
    QCOMPARE(stepPoints.size(), 24);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(stepPoints.at(2 * i), QPointF(i, points->at(i).y()));
        QCOMPARE(stepPoints.at(2 * i + 1), QPointF(i + 1, points->at(i).y()));
    }

    auto* periods = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(periods);
    // Labels 8 and 9 are checked because the calendar year turns there, and the first and last
    // because they fix the range to the twelve periods that end with the company's current one.
    QCOMPARE(periods->categoriesLabels().first(), QStringLiteral("4/2004"));
    QCOMPARE(periods->categoriesLabels().at(8), QStringLiteral("12/2004"));
    QCOMPARE(periods->categoriesLabels().at(9), QStringLiteral("1/2005"));
    QCOMPARE(periods->categoriesLabels().last(), QStringLiteral("3/2005"));
    QCOMPARE(periods->titleText(), QStringLiteral("Fiscal period"));
    auto* quantity = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(quantity);
    QCOMPARE(quantity->titleText(), QStringLiteral("Quantity on hand (units)"));
    // Axis numbers in the user's own format, as the reports write them.
    QVERIFY(chart->localizeNumbers());
    QCOMPARE(chart->locale(), QLocale());
    // Zero and every end are inside the axis, negative ones too.
    double low = 0, high = 0;
    // Both limits start at 0, so zero has to lie inside the axis even when the data never reach
    // it. For the Depot row low becomes -5 and high stays 0; for Eggs low stays 0 and high becomes
    // 7.
    for (const QPointF& p : points->points()) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    QVERIFY(quantity->min() <= low);
    QVERIFY(quantity->max() >= high);
}

void tst_ChartForm::savesPngAndPdf()
{
    ChartForm* form = onHandChart(F::Apples, F::Main);
    // The printer override says Letter, so an A4 page in the PDF can only come from this flag.
    form->setQuickReportA4(true);
    const QString png = m_dir->filePath(QStringLiteral("apples.png"));
    const QString pdf = m_dir->filePath(QStringLiteral("apples.pdf"));

    // The answer is queued before the click, because the click opens a modal dialog and returns
    // only once that dialog has been answered.
    saveAs(*m_modal, png, QStringLiteral("dlgSavePng"));
    QTest::mouseClick(form->btnSavePng, Qt::LeftButton);
    QCOMPARE(m_modal->titles().value(0), QStringLiteral("Save as PNG"));
    QImage image;
    QVERIFY2(image.load(png), "the PNG does not load");
    // The image has twice the width and height of the chart panel on screen, which keeps the lines
    // and text sharp when it is enlarged.
    QCOMPARE(image.size(), form->pnlCharts->size() * 2);
    QVERIFY2(inkedPixels(image) > 1000, "the PNG is blank");

    saveAs(*m_modal, pdf, QStringLiteral("dlgSavePdf"));
    QTest::mouseClick(form->btnSavePdf, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(QFile::exists(pdf));
    // An empty answer ends the test as skipped. By then the PNG has been checked and the PDF is
    // known to exist; only the look inside the PDF is left out.
    const QString info = runTool("pdfinfo", { pdf });
    if (info.isEmpty())
        QSKIP("poppler-utils are not installed");
    // The line break in the pattern ends the number, so a count such as 10 does not pass as 1.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // A4 landscape, as the data module's flag says.
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)"))
              .match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // pdfinfo gives the width first, so a width greater than the height means landscape.
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    QVERIFY(info.contains(QStringLiteral("On Hand - A100: Apples")));
    const QString text = runTool("pdftotext", { pdf, QStringLiteral("-") });
    // pdftotext finds characters stored as text, so these checks would fail if the chart were put
    // on the page as a picture.
    for (const char* expected : { "On Hand at Period End", "A100: Apples, Main Kitchen",
             "Quantity on hand (units)", "Fiscal period", "14.5" })
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected)));
}

void tst_ChartForm::cancelledSaveWritesNothing()
{
    ChartForm* form = onHandChart();
    QTest::mouseClick(form->btnSavePng, Qt::LeftButton); // no script: the dialog is cancelled
    QTest::mouseClick(form->btnSavePdf, Qt::LeftButton);
    // Both dialogs did open, so the missing files below come from the cancelling and not from
    // buttons that did nothing.
    QCOMPARE(m_modal->titles(), QStringList({ "Save as PNG", "Save as PDF" }));
    QCOMPARE(m_prompter->texts(), QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void tst_ChartForm::failedSaveIsShownAndLeavesNoFile()
{
    ChartForm* form = onHandChart();
    const QString missing = m_dir->filePath(QStringLiteral("gone/chart.png"));
    QString error;
    // Called directly, the method returns false and fills in the error without a message to the
    // user. The message holds the bare file name; the text after the colon depends on the system
    // and is not compared.
    QVERIFY(!form->savePng(missing, &error));
    QVERIFY2(
        error.startsWith(QStringLiteral("Unable to write \"chart.png\": ")), qPrintable(error));

    // Through the button the user is told.
    saveAs(*m_modal, m_dir->filePath(QStringLiteral("gone/chart.pdf")));
    QTest::mouseClick(form->btnSavePdf, Qt::LeftButton);
    // Exactly one message: the direct call above added none, and the button shows its error once.
    QCOMPARE(m_prompter->texts().size(), 1);
    QVERIFY(m_prompter->lastText().startsWith(QStringLiteral("Unable to write \"chart.pdf\": ")));
    // The folder itself must not exist afterwards, so saving does not create missing folders.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("gone"))));
}

void tst_ChartForm::fullDiskKeepsTheGoodFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png") << "png";
    QTest::newRow("pdf") << "pdf";
}

void tst_ChartForm::fullDiskKeepsTheGoodFile()
{
    // A good chart saved first, then the disk fills up: saving again must leave the good file
    // as it was and say that the disk is full.
    QFETCH(QString, suffix);
    // A disk of 1 MiB can be filled quickly without touching the machine's own disk. Where such a
    // disk cannot be set up, the test is skipped with the reason.
    SmallDisk disk(1024 * 1024);
    if (!disk.isAvailable())
        QSKIP(qPrintable(disk.skipReason()));
    ChartForm* form = onHandChart(F::Apples, F::Main);
    QPushButton* button = suffix == QLatin1String("png") ? form->btnSavePng : form->btnSavePdf;
    const QString path = disk.filePath(QStringLiteral("chart.") + suffix);
    saveAs(*m_modal, path);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList());
    QFile good(path);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();
    // Guards the later comparison, which would prove little if the first save had written an empty
    // file.
    QVERIFY(before.size() > 100);
    QVERIFY(disk.fill());

    // Three tries show that a failed save leaves the file and the form in a state where the next
    // one fails in the same way. The prompter is not cleared, so the count grows by one each time.
    for (int attempt = 0; attempt < 3; ++attempt) {
        saveAs(*m_modal, path, QString(), true);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_prompter->texts().size(), attempt + 1);
        QCOMPARE(m_prompter->lastText(),
            QStringLiteral("Unable to write \"chart.%1\": the disk is full. The file that was there "
                           "is kept as it was.")
                .arg(suffix));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QCOMPARE(good.readAll(), before);
        good.close();
    }
    // Apart from the filler, the chart must be the only file left, so a temporary file that stayed
    // behind after a failed save would show up here.
    QStringList left = QDir(disk.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList { QStringLiteral("chart.") + suffix });
}

void tst_ChartForm::closingReleasesTheWindow()
{
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<ChartForm> first = onHandChart();
    QPointer<ChartForm> second = onHandChart(F::Beans);
    QCOMPARE(chartWindows().size(), 2); // each chart opens a window of its own
    QPointer<QChart> chart = first->chart();
    QTest::mouseClick(first->btnClose, Qt::LeftButton);
    // Deferred deletes normally wait for the event loop, which is not running here, so they are
    // delivered by hand. Without this line the window would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(chart.isNull());
    // Closing one window must leave the other alone. The second is then closed with Escape, which
    // has to release it just as the Close button does.
    QVERIFY(!second.isNull());
    QApplication::setActiveWindow(second.data());
    QTest::keyClick(second.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
}

void tst_ChartForm::wizardOffersTheChartForValueEntries_data()
{
    // The entry is the row in the wizard's list. Rows 0 to 4 are the stock value reports and offer
    // the chart; cost per meal and the perpetual reports do not.
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("offered");
    QTest::newRow("value-by-item") << 0 << true;
    QTest::newRow("value-by-item-location") << 1 << true;
    QTest::newRow("value-by-type") << 2 << true;
    QTest::newRow("value-by-type-item") << 3 << true;
    QTest::newRow("value-by-type-item-location") << 4 << true;
    QTest::newRow("cost-per-meal") << 5 << false;
    QTest::newRow("perpetual-by-item") << 6 << false;
    QTest::newRow("perpetual-summary-by-type-item") << 11 << false;
}

void tst_ChartForm::wizardOffersTheChartForValueEntries()
{
    QFETCH(int, entry);
    QFETCH(bool, offered);
    TfrmInvReports* form = wizard();
    form->lstReports->setCurrentRow(entry);
    QVERIFY(!form->btnChart->isVisible()); // not on the list of reports
    QTest::mouseClick(form->btnNext, Qt::LeftButton);
    QVERIFY(form->isOnOptions());
    // The button depends on the entry and on the step: it appears on the options page alone, and
    // going back hides it again.
    QCOMPARE(form->btnChart->isVisible(), offered);
    QTest::mouseClick(form->btnBack, Qt::LeftButton);
    QVERIFY(!form->btnChart->isVisible());
}

void tst_ChartForm::wizardChartShowsTheChosenOptions_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    // A bar reads as its axis label, an equals sign and its plotted value. The label shows
    // negatives in brackets, so "Lunch  (12.00)=-12" checks the printed and the drawn number
    // together.
    QTest::addColumn<QString>("byType");
    // Both charts split the same stock, so their sums agree. With no options, 4 + 0 + 3.75 - 12 +
    // 0.83 + 5.25 = 1.83 by type, and -4.67 + 6.5 = 1.83 by location.
    QTest::addColumn<QString>("byLocation");
    QTest::addColumn<QString>("caption");
    // The hand-worked stock of the period reports, from the top as the bars read.
    QTest::newRow("everything")
        << 0 << 0 << 0
        << "(no type)  4.00=4 | Breakfast  0.00=0 | Dry Goods  3.75=3.75 | Lunch  (12.00)=-12 | "
           "Paper  0.83=0.83 | Produce  5.25=5.25"
        << "Depot  (4.67)=-4.67 | Main Kitchen  6.50=6.5" << QString();
    // Both options apply, so one bar is left in each chart. Produce is worth 6.75 at Main and -1.5
    // at the Depot, which together make the 5.25 of the unrestricted row.
    QTest::newRow("by-item-location-and-type")
        << 0 << int(F::Main) << int(F::Produce) << "Produce  6.75=6.75"
        << "Main Kitchen  6.75=6.75"
        << "Location: Main Kitchen     Type: Produce";
    // The location still applies but the type does not: three types remain, and -4 + 0.83 - 1.5 =
    // -4.67 matches the Depot bar.
    QTest::newRow("by-type-ignores-the-type-chosen")
        << 2 << int(F::Depot) << int(F::Produce)
        << "Lunch  (4.00)=-4 | Paper  0.83=0.83 | Produce  (1.50)=-1.5"
        << "Depot  (4.67)=-4.67"
        << "Location: Depot";
    // Neither choice applies, so the figures equal those of the first row and the caption is
    // empty, although both were set in the wizard.
    QTest::newRow("by-type-item-location-takes-no-options")
        << 4 << int(F::Depot) << int(F::Produce)
        << "(no type)  4.00=4 | Breakfast  0.00=0 | Dry Goods  3.75=3.75 | Lunch  (12.00)=-12 | "
           "Paper  0.83=0.83 | Produce  5.25=5.25"
        << "Depot  (4.67)=-4.67 | Main Kitchen  6.50=6.5" << QString();
}

void tst_ChartForm::wizardChartShowsTheChosenOptions()
{
    QFETCH(int, entry);
    QFETCH(int, location);
    QFETCH(int, type);
    QFETCH(QString, byType);
    QFETCH(QString, byLocation);
    QFETCH(QString, caption);
    TfrmInvReports* form = wizard();
    // The options are chosen while an entry that offers both is shown, then the entry.
    form->lstReports->setCurrentRow(0);
    QTest::mouseClick(form->btnNext, Qt::LeftButton);
    // Zero in the test row means that nothing is chosen, and the box is then left untouched.
    if (location)
        form->cboLocation->setKey(location);
    if (type)
        form->cboItemType->setKey(type);
    // Going back to the list keeps the choices, so an entry that hides a box can be shown while
    // that box still holds a value.
    QTest::mouseClick(form->btnBack, Qt::LeftButton);
    form->lstReports->setCurrentRow(entry);
    QTest::mouseClick(form->btnNext, Qt::LeftButton);
    QTest::mouseClick(form->btnChart, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList());

    ChartForm* chart = form->lastChart();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QVERIFY(form->isOnOptions()); // the dialog stays on the options
    QCOMPARE(chart->chartViews().size(), 2);
    QCOMPARE(bars(chart->chart(0)), byType);
    QCOMPARE(bars(chart->chart(1)), byLocation);
    // The line break belongs to the caption: without a caption the title is the plain heading,
    // with no empty second line.
    const QString typeTitle = caption.isEmpty()
        ? QStringLiteral("Stock Value by Item Type")
        : QStringLiteral("Stock Value by Item Type<br>") + caption;
    QCOMPARE(chart->chart(0)->title(), typeTitle);
    QVERIFY(chart->chart(1)->title().startsWith(QStringLiteral("Stock Value by Location")));
    auto* values = qobject_cast<QValueAxis*>(chart->chart(0)->axes(Qt::Horizontal).value(0));
    QVERIFY(values);
    QCOMPARE(values->titleText(), QStringLiteral("Value (US Dollar)"));

    // Saved as the window shows it: both charts side by side.
    const QString png = m_dir->filePath(QStringLiteral("value.png"));
    saveAs(*m_modal, png, QStringLiteral("dlgSavePng"));
    QTest::mouseClick(chart->btnSavePng, Qt::LeftButton);
    QImage image;
    QVERIFY(image.load(png));
    QVERIFY(image.width() > image.height());
    QVERIFY(inkedPixels(image) > 1000);
    const QString pdf = m_dir->filePath(QStringLiteral("value.pdf"));
    saveAs(*m_modal, pdf, QStringLiteral("dlgSavePdf"));
    QTest::mouseClick(chart->btnSavePdf, Qt::LeftButton);
    const QString text = runTool("pdftotext", { pdf, QStringLiteral("-") });
    if (text.isEmpty())
        QSKIP("poppler-utils are not installed");
    QVERIFY(text.contains(QStringLiteral("Stock Value by Item Type")));
    QVERIFY(text.contains(QStringLiteral("Stock Value by Location")));
    QVERIFY(text.contains(QStringLiteral("Value (US Dollar)")));
}

// The class is declared in this source file and has Q_OBJECT, so the generated moc code has to be
// included after it or the test will not link.
QTEST_MAIN(tst_ChartForm)
#include "tst_ChartForm.moc"
