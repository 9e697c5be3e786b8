// CSV for spreadsheets: encoding, separators, quoting, values, formula-looking text.

#include "platform/db/Currency.h"
#include "platform/print/CsvWriter.h"
#include "platform/print/Report.h"
#include "tests/support/FullDisk.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <sys/mount.h>

using print::CsvWriter;

// Checks CSV output from the text of a single cell, through a writer on an in-memory buffer, up to
// whole files written by exportCsv and writeCsvFile. Qt Test runs the private slots as tests; a
// slot ending in _data fills a table, and the slot of the same name without the suffix runs once
// for each row of it. The file tests mostly put old contents at the path first, then read the path
// back byte by byte, so they see both what was written and what a failed write left alone. The
// failure cases also look at the error text and at the folder, where no stray file may remain.
class tst_CsvWriter : public QObject {
    Q_OBJECT
private slots:
    void cellText_data();
    void cellText();
    void listSeparatorFollowsTheDecimalSeparator_data();
    void listSeparatorFollowsTheDecimalSeparator();
    void writesBomHeadingsAndMarkedRows();
    void exportReplacesTheFileOnlyWhenComplete();
    void plainListHasNoMarkColumn();
    void abandonedWriteKeepsTheOldFile();
    void decimalCommaReadsBackAsNumbers_data();
    void decimalCommaReadsBackAsNumbers();
    void failedWriteKeepsTheOldFileAndSaysWhy_data();
    void failedWriteKeepsTheOldFileAndSaysWhy();
};

// The separator column also settles the decimal mark: under a semicolon numbers are expected with
// a decimal comma, under a comma with a dot. Column names and types here have to match the QFETCH
// calls in cellText.
void tst_CsvWriter::cellText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    const QString comma = QStringLiteral(",");
    const QString semi = QStringLiteral(";");
    QTest::newRow("null-is-empty") << QVariant() << comma << QString();
    QTest::newRow("plain-text") << QVariant(QStringLiteral("Carrots")) << comma
                                << QStringLiteral("Carrots");
    QTest::newRow("text-with-separator-quoted") << QVariant(QStringLiteral("Rice, long grain"))
                                                << comma << QStringLiteral("\"Rice, long grain\"");
    // Only the separator in use forces quotes, so the same text that is quoted under a comma stays
    // bare here.
    QTest::newRow("comma-free-under-semicolon") << QVariant(QStringLiteral("Rice, long grain"))
                                                << semi << QStringLiteral("Rice, long grain");
    QTest::newRow("semicolon-quoted-under-semicolon")
        << QVariant(QStringLiteral("a;b")) << semi << QStringLiteral("\"a;b\"");
    // An inner quote is doubled and the whole cell wrapped: 12" pan becomes "12"" pan".
    QTest::newRow("quotes-doubled")
        << QVariant(QStringLiteral("12\" pan")) << comma << QStringLiteral("\"12\"\" pan\"");
    QTest::newRow("line-break-quoted")
        << QVariant(QStringLiteral("two\nlines")) << comma << QStringLiteral("\"two\nlines\"");
    // Text that a spreadsheet would run as a formula gets a leading apostrophe and is quoted even
    // when nothing else in it calls for quotes. The apostrophe goes inside the quotes, and the
    // inner quotes are still doubled.
    QTest::newRow("formula-equals") << QVariant(QStringLiteral("=HYPERLINK(\"x\")")) << comma
                                    << QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("formula-plus") << QVariant(QStringLiteral("+1+2")) << comma
                                  << QStringLiteral("\"'+1+2\"");
    QTest::newRow("formula-minus")
        << QVariant(QStringLiteral("-2+3")) << comma << QStringLiteral("\"'-2+3\"");
    QTest::newRow("formula-at") << QVariant(QStringLiteral("@SUM(A1)")) << comma
                                << QStringLiteral("\"'@SUM(A1)\"");
    QTest::newRow("formula-tab") << QVariant(QStringLiteral("\t=1")) << comma
                                 << QStringLiteral("\"'\t=1\"");
    QTest::newRow("formula-cr") << QVariant(QStringLiteral("\r=1")) << comma
                                << QStringLiteral("\"'\r=1\"");
    // The first character after the blanks decides, since leading blanks do not stop text from
    // being taken as a formula. The blanks are kept, after the apostrophe.
    QTest::newRow("formula-after-a-blank") << QVariant(QStringLiteral(" =1+1")) << comma
                                           << QStringLiteral("\"' =1+1\"");
    QTest::newRow("formula-after-blanks") << QVariant(QStringLiteral("   +1")) << comma
                                          << QStringLiteral("\"'   +1\"");
    QTest::newRow("formula-after-a-no-break-space")
        << QVariant(QStringLiteral("\u00A0-2+3")) << comma << QStringLiteral("\"'\u00A0-2+3\"");
    QTest::newRow("formula-at-after-a-blank") << QVariant(QStringLiteral(" @SUM(A1)")) << comma
                                              << QStringLiteral("\"' @SUM(A1)\"");
    // With no character after the blanks there is nothing to guard, and the cell comes out
    // unchanged and unquoted.
    QTest::newRow("blanks-only") << QVariant(QStringLiteral("  ")) << comma << QStringLiteral("  ");
    QTest::newRow("blank-then-text") << QVariant(QStringLiteral(" a=b")) << comma
                                     << QStringLiteral(" a=b");
    QTest::newRow("equals-inside-is-fine")
        << QVariant(QStringLiteral("a=b")) << comma << QStringLiteral("a=b");
    // The guard goes by the type of the value, not by its first character: the double -12.5 stays
    // a bare number, while the text -2+3 above gets the apostrophe.
    QTest::newRow("negative-number-stays-a-number")
        << QVariant(-12.5) << comma << QStringLiteral("-12.5");
    QTest::newRow("whole-double") << QVariant(16.0) << comma << QStringLiteral("16");
    QTest::newRow("decimal-comma-under-semicolon")
        << QVariant(1234.5) << semi << QStringLiteral("1234,5");
    // One unit is a ten-thousandth, so 12345 units are 1.2345, written 1,2345 here. The comma
    // needs no quotes because the semicolon is the separator.
    QTest::newRow("currency-decimal-comma-under-semicolon")
        << QVariant::fromValue(db::Currency::fromUnits(12345)) << semi << QStringLiteral("1,2345");
    // The decimal mark is changed only in numeric values; a dot inside text is left as typed.
    QTest::newRow("text-keeps-its-dot-under-semicolon")
        << QVariant(QStringLiteral("2.39 a case")) << semi << QStringLiteral("2.39 a case");
    // The sum is stored as roughly 0.30000000000000004. Rounded to fifteen significant digits it
    // is 0.3, which is what the cell must show.
    QTest::newRow("fifteen-digits") << QVariant(0.1 + 0.2) << comma << QStringLiteral("0.3");
    // The sign of a negative zero must not reach the file as -0.
    QTest::newRow("negative-zero") << QVariant(-0.0) << comma << QStringLiteral("0");
    QTest::newRow("integer") << QVariant(qlonglong(10023)) << comma << QStringLiteral("10023");
    QTest::newRow("currency") << QVariant::fromValue(db::Currency::fromUnits(12345)) << comma
                              << QStringLiteral("1.2345");
    QTest::newRow("date-iso") << QVariant(QDate(2005, 3, 7)) << comma
                              << QStringLiteral("2005-03-07");
    QTest::newRow("boolean") << QVariant(true) << comma << QStringLiteral("TRUE");
}

void tst_CsvWriter::cellText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(CsvWriter::cellText(value, separator.at(0)), expected);
}

void tst_CsvWriter::listSeparatorFollowsTheDecimalSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("english-us") << QStringLiteral("en_US") << QStringLiteral(",");
    QTest::newRow("english-canada") << QStringLiteral("en_CA") << QStringLiteral(",");
    // The country alone does not decide: Canadian English writes a decimal point and gets a comma,
    // Canadian French writes a decimal comma and gets a semicolon.
    QTest::newRow("french-canada") << QStringLiteral("fr_CA") << QStringLiteral(";");
    QTest::newRow("german") << QStringLiteral("de_DE") << QStringLiteral(";");
}

void tst_CsvWriter::listSeparatorFollowsTheDecimalSeparator()
{
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    QCOMPARE(QString(CsvWriter::listSeparator(QLocale(locale))), separator);
}

void tst_CsvWriter::writesBomHeadingsAndMarkedRows()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        // Without a third argument the writer puts a mark column first, headed Row in the expected
        // text. The inner scope ends the writer before the bytes are compared, so ok() has to be
        // asked inside it.
        CsvWriter writer(buffer, QLatin1Char(';'));
        writer.columns({ QStringLiteral("Item no."), QStringLiteral("Value") });
        // An empty mark still takes up its cell, so the line starts with the separator and the
        // values stay under their headings.
        writer.row(QString(), { QStringLiteral("Crème brûlée"), 3.75 });
        // The null value leaves an empty cell between two separators, giving Report Total:;;3,75.
        writer.row(QStringLiteral("Report Total:"), { QVariant(), 3.75 });
        QVERIFY(writer.ok());
    }
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QCOMPARE(text,
        QStringLiteral("Row;Item no.;Value\r\n;Crème brûlée;3,75\r\nReport Total:;;3,75\r\n"));
}

void tst_CsvWriter::exportReplacesTheFileOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    {
        // The scope closes the file, so the old contents are on disk before the export starts.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    print::Report report; // no data: headings only
    report.setTitle(QStringLiteral("Stock"));
    // The heading in the file is the text of the label, Name, and not its identifier lblName.
    report.columnHeaderBand().addText(
        QStringLiteral("lblName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    QString error;
    QVERIFY2(print::exportCsv(report, path, QLatin1Char(','), &error), qPrintable(error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // What the file covers, a line between, the headings; no mark column without marks.
    QCOMPARE(back.readAll(), QByteArray("\xEF\xBB\xBFStock\r\n\r\nName\r\n"));

    // A folder that does not exist: a message naming the file, nothing written.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/report.csv"));
    QVERIFY(!print::exportCsv(report, missing, QLatin1Char(','), &error));
    QVERIFY2(error.contains(QStringLiteral("report.csv")), qPrintable(error));
    QVERIFY(!QFile::exists(missing));
}

void tst_CsvWriter::plainListHasNoMarkColumn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QString error;
    QVERIFY2(print::writeCsvFile(
                 path, QLatin1Char(','), CsvWriter::Marks::None,
                 [](CsvWriter& w) {
                     w.columns({ QStringLiteral("Item no."), QStringLiteral("Date") });
                     // With Marks::None the first argument is dropped and no cell is kept for it.
                     // The text +1 is guarded as a formula, while the date goes out bare in ISO
                     // form.
                     w.row(QStringLiteral("ignored"), { QStringLiteral("+1"), QDate(2005, 3, 5) });
                 },
                 &error),
        qPrintable(error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("\xEF\xBB\xBFItem no.,Date\r\n\"'+1\",2005-03-05\r\n"));
}

void tst_CsvWriter::abandonedWriteKeepsTheOldFile()
{
    // The rows fail halfway (the database goes): the file of the last export stays whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old rows\r\n");
    }
    QString error;
    // The exception has to pass through writeCsvFile to the caller rather than turn into a false
    // return.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
        print::writeCsvFile(
            path, QLatin1Char(','), CsvWriter::Marks::None,
            [](CsvWriter& w) {
                w.columns({ QStringLiteral("Name") });
                // By the time of the throw a heading and a row have already gone to the writer;
                // neither may show up at the path.
                w.row(QString(), { QStringLiteral("first") });
                throw std::runtime_error("connection lost");
            },
            &error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("old rows\r\n"));
    // Listing the folder shows that the half-written rows left no second file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("list.csv") });
}

void tst_CsvWriter::decimalCommaReadsBackAsNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("german") << QStringLiteral("de_DE");
    QTest::newRow("french") << QStringLiteral("fr_FR");
    QTest::newRow("french-canada") << QStringLiteral("fr_CA");
    QTest::newRow("english-us") << QStringLiteral("en_US");
}

void tst_CsvWriter::decimalCommaReadsBackAsNumbers()
{
    // Read back as a spreadsheet of the locale reads it: cells split at the locale's list
    // separator, each number read with the locale's decimal separator.
    QFETCH(QString, locale);
    const QLocale l(locale);
    // 123456789.125 has twelve significant digits and so survives rounding to fifteen. 1e-5 is
    // smaller than the ten-thousandth that Currency counts in, so its cost cell differs from its
    // quantity cell.
    const QList<double> numbers { 2.39, -1234.5, 0.001, 16, 1e-5, 123456789.125 };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.csv"));
    QString error;
    QVERIFY2(print::writeCsvFile(
                 path, print::CsvConventions::of(l), CsvWriter::Marks::None,
                 [&](CsvWriter& w) {
                     w.columns({ QStringLiteral("Item no."), QStringLiteral("Quantity"),
                         QStringLiteral("Cost") });
                     for (double n : numbers)
                         w.row(QString(),
                             { QStringLiteral("A-1"), n, QVariant::fromValue(db::Currency::fromDouble(n)) });
                 },
                 &error),
        qPrintable(error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The first three bytes are the byte order mark. As the last row also ends in a line break,
    // the split yields an empty string at the end: 1 heading + 6 rows + 1 = 8 lines.
    const QStringList lines = QString::fromUtf8(back.readAll().mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), numbers.size() + 2); // the headings, the rows, the end of the last
    QLocale reading(l);
    // In German the dot groups digits. Rejecting group separators makes a number written with a
    // dot fail to parse, where it might otherwise be read with the dot skipped.
    reading.setNumberOptions(QLocale::RejectGroupSeparator);
    // Worked out from the locale here instead of asking CsvWriter, so a wrong separator in the
    // file shows up as a wrong number of cells.
    const QString separator = l.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";")
                                                                       : QStringLiteral(",");
    for (int i = 0; i < numbers.size(); ++i) {
        // A plain split is enough because neither A-1 nor the numbers contain the separator, so no
        // cell is quoted. The + 1 skips the headings.
        const QStringList cells = lines.at(i + 1).split(separator);
        QCOMPARE(cells.size(), 3);
        bool ok = false;
        const double quantity = reading.toDouble(cells.at(1), &ok);
        QVERIFY2(ok, qPrintable(cells.at(1)));
        QCOMPARE(quantity, numbers.at(i));
        const double cost = reading.toDouble(cells.at(2), &ok);
        QVERIFY2(ok, qPrintable(cells.at(2)));
        // The expected cost goes through Currency too, so its rounding is not taken for an error
        // of the file.
        QCOMPARE(cost, db::Currency::fromDouble(numbers.at(i)).toDouble());
    }
}

void tst_CsvWriter::failedWriteKeepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("cause");
    // A short file fails only when the last of it goes out at the end; a long one on the way.
    QTest::newRow("disk-full-short-file") << "full" << 3 << "the disk is full";
    QTest::newRow("disk-full-long-file") << "full" << 20000 << "the disk is full";
    // A row takes at least 35 bytes, so 20000 rows come to 700000 or more, well past the limit of
    // 64 * 1024 = 65536 bytes.
    QTest::newRow("file-size-limit")
        << "limit" << 20000 << "the file is larger than the system allows";
    QTest::newRow("read-only-disk") << "read-only" << 3 << "can only be read";
    QTest::newRow("folder-gone") << "gone" << 3 << "does not exist";
}

void tst_CsvWriter::failedWriteKeepsTheOldFileAndSaysWhy()
{
    QFETCH(QString, how);
    QFETCH(int, rows);
    QFETCH(QString, cause);
    const QByteArray old("old rows\r\n");
    // Shared by all cases, so that they differ only in the place written to and the number of
    // rows.
    auto write = [rows](CsvWriter& w) {
        w.columns({ QStringLiteral("Name"), QStringLiteral("Quantity") });
        for (int i = 0; i < rows; ++i)
            w.row(QString(), { QStringLiteral("Potatoes, Russet, 50 lb Bag"), i + 0.5 });
    };
    QString error;
    QString path;
    // Declared outside the branches because the file on this disk is read back at the end of the
    // test.
    std::unique_ptr<SmallDisk> disk;
    QTemporaryDir dir;
    if (how == QLatin1String("full") || how == QLatin1String("read-only")) {
        disk = std::make_unique<SmallDisk>(256 * 1024);
        if (!disk->isAvailable())
            QSKIP(qPrintable(disk->skipReason()));
        path = disk->filePath(QStringLiteral("hist.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        // The old rows must be out before the disk is filled or remounted: a buffered write would
        // then fail, and a file open for writing would block the read-only remount.
        f.close();
        if (how == QLatin1String("full")) {
            QVERIFY(disk->fill());
        } else {
            QVERIFY(::mount("tmpfs", QFile::encodeName(disk->path()).constData(), nullptr,
                        MS_REMOUNT | MS_RDONLY, nullptr)
                == 0);
        }
        QVERIFY(!print::writeCsvFile(path, QLatin1Char(','), CsvWriter::Marks::None, write, &error));
    } else if (how == QLatin1String("limit")) {
        path = dir.filePath(QStringLiteral("hist.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        // Set only after the old file is closed, and gone at the end of this branch, before the
        // checks below.
        FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.isSet());
        QVERIFY(!print::writeCsvFile(path, QLatin1Char(','), CsvWriter::Marks::None, write, &error));
    } else {
        // The folder gone is never created, so this case has no old file.
        path = dir.filePath(QStringLiteral("gone/hist.csv"));
        QVERIFY(!print::writeCsvFile(path, QLatin1Char(','), CsvWriter::Marks::None, write, &error));
    }
    // The message gives the bare file name, not the full path.
    QVERIFY2(error.startsWith(QStringLiteral("Unable to write \"hist.csv\": ")), qPrintable(error));
    QVERIFY2(error.contains(cause), qPrintable(error));
    // Unknown error is Qt's text for a device that has no error recorded, which would tell the
    // user nothing.
    QVERIFY2(!error.contains(QStringLiteral("Unknown error")), qPrintable(error));
    // With no old file there is nothing to be kept or read back; it is enough that none was
    // created.
    if (how == QLatin1String("gone")) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    QVERIFY2(error.contains(QStringLiteral("kept")), qPrintable(error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), old);
    // Nothing left beside it.
    QStringList left = QDir(QFileInfo(path).path()).entryList(QDir::Files);
    // The file named filler takes up the space in the disk-full cases and is not a leftover of the
    // write. Where it does not exist, removeAll changes nothing.
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList { QStringLiteral("hist.csv") });
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_CsvWriter)
#include "tst_CsvWriter.moc"
