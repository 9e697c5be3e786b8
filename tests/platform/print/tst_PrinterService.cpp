// The default printer as the program sees it: name, paper, the PDF stand-in, test overrides.

#include "platform/print/PrinterService.h"

#include <QApplication>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

using print::PrinterService;

class tst_PrinterService : public QObject {
    Q_OBJECT
private slots:
    // The override is static and would outlast the test that set it. The tests for a machine
    // without a printer depend on none being left over.
    void cleanup() { PrinterService::clearOverride(); }

    void overrideDecidesNameAndPaper_data();
    void overrideDecidesNameAndPaper();
    void machineWithoutPrinterOffersPdf();
    void machineWithoutPrinterPrintsOnLetter();
    void noPrinterMessageIsExact();
    void paperCodesMapToPageSizes_data();
    void paperCodesMapToPageSizes();
    void printerFollowsDefaultPaper();
};

void tst_PrinterService::overrideDecidesNameAndPaper_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("defined");
    QTest::addColumn<bool>("a4");
    QTest::newRow("a4-printer") << "Kitchen Laser" << PrinterService::PaperA4 << true << true;
    QTest::newRow("letter-printer") << "Office" << PrinterService::PaperLetter << true << false;
    QTest::newRow("legal-printer") << "Office" << PrinterService::PaperLegal << true << false;
    // A printer whose paper is not known still counts as defined, and is not taken for A4.
    QTest::newRow("printer-without-settings")
        << "Office" << PrinterService::PaperUnknown << true << false;
    // Without a name there is no printer, and the paper given with it is ignored: A4 goes in, yet
    // isA4 is false and the code is PaperUnknown.
    QTest::newRow("none-defined") << QString() << PrinterService::PaperA4 << false << false;
}

void tst_PrinterService::overrideDecidesNameAndPaper()
{
    QFETCH(QString, name);
    QFETCH(int, paper);
    QFETCH(bool, defined);
    QFETCH(bool, a4);
    PrinterService::setOverride(name, paper);
    // True in the row without a printer as well. Pretending that no printer exists is an override
    // too, and differs from having none set.
    QVERIFY(PrinterService::hasOverride());
    QCOMPARE(PrinterService::defaultPrinterName(), name);
    QCOMPARE(PrinterService::isPrinterDefined(), defined);
    QCOMPARE(PrinterService::isA4(), a4);
    QCOMPARE(PrinterService::defaultPaperCode(), defined ? paper : PrinterService::PaperUnknown);
}

void tst_PrinterService::machineWithoutPrinterOffersPdf()
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("This machine has a printer.");
    QCOMPARE(PrinterService::defaultPrinterName(), QStringLiteral("PDF file"));
    QVERIFY(PrinterService::isPrinterDefined());
    const int paper = PrinterService::defaultPaperCode();
    // Either paper will do here; the next test settles which one it is.
    QVERIFY(paper == PrinterService::PaperA4 || paper == PrinterService::PaperLetter);
    auto printer = PrinterService::createPrinter();
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
}

void tst_PrinterService::machineWithoutPrinterPrintsOnLetter()
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("This machine has a printer.");
    // main() runs the test under a metric locale: the locale must not choose the paper.
    QCOMPARE(QLocale::system().measurementSystem(), QLocale::MetricSystem);
    QCOMPARE(PrinterService::defaultPaperCode(), PrinterService::PaperLetter);
    QVERIFY(!PrinterService::isA4());
    auto printer = PrinterService::createPrinter();
    // The printer handed out must agree with the paper code, or pages laid out for one size would
    // be printed on another.
    QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::Letter);
}

void tst_PrinterService::noPrinterMessageIsExact()
{
    // Compared character by character, including the two bare carriage returns between the
    // sentences, which are not line feeds.
    QCOMPARE(PrinterService::noPrinterMessage(),
        QStringLiteral(
            "You do not have a default printer defined.\r\rTo preview or print reports a "
            "printer must be defined, though not necessarily attached."));
}

void tst_PrinterService::paperCodesMapToPageSizes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    // The codes are written as plain numbers, not as the PrinterService constants, so that a
    // changed constant shows up here.
    QTest::newRow("letter") << 1 << int(QPageSize::Letter);
    QTest::newRow("legal") << 5 << int(QPageSize::Legal);
    QTest::newRow("a4") << 9 << int(QPageSize::A4);
    QTest::newRow("a5") << 11 << int(QPageSize::A5);
}

void tst_PrinterService::paperCodesMapToPageSizes()
{
    QFETCH(int, code);
    QFETCH(int, size);
    // Each pair is checked in both directions, so a code turned into a page size comes back
    // unchanged.
    QCOMPARE(int(PrinterService::pageSizeFor(code)), size);
    QCOMPARE(PrinterService::paperCodeFor(QPageSize::PageSizeId(size)), code);
    // Outside the table the two directions differ: an unknown code falls back to Letter, but a
    // size without a code gives PaperUnknown. Going there and back would therefore turn 999 into
    // 1.
    QCOMPARE(int(PrinterService::pageSizeFor(999)), int(QPageSize::Letter));
    QCOMPARE(PrinterService::paperCodeFor(QPageSize::B7), PrinterService::PaperUnknown);
}

void tst_PrinterService::printerFollowsDefaultPaper()
{
    // No printer of this name has to exist; the page layout must follow the paper of the override
    // all the same.
    PrinterService::setOverride(QStringLiteral("Test"), PrinterService::PaperA4);
    auto printer = PrinterService::createPrinter();
    QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Portrait);
}

// Written by hand instead of using QTEST_MAIN because the locale has to be in the environment
// before the application object exists and Qt reads it. A full QApplication is made, as QPrinter
// needs more than a core application.
int main(int argc, char** argv)
{
    // A metric locale, so that a paper taken from the locale would show as A4.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    tst_PrinterService test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_PrinterService.moc"
