// CSV for spreadsheets: encoding, separators, quoting, values, formula-looking text.

#include "platform/db/Currency.h"
#include "platform/print/CsvWriter.h"
#include "platform/print/Report.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using print::CsvWriter;

// Single cells are checked directly through the static cellText. The other tests go through a
// buffer or a real file and compare the whole output, so that the byte order mark, separators and
// line ends count too.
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
};

// Each row holds a value, the list separator in force and the exact cell text expected. The type
// of the value decides as much as its characters do.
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
    // The same text as in the row before needs no quotes here: only the separator in use makes
    // quoting necessary.
    QTest::newRow("comma-free-under-semicolon") << QVariant(QStringLiteral("Rice, long grain"))
                                                << semi << QStringLiteral("Rice, long grain");
    QTest::newRow("semicolon-quoted-under-semicolon")
        << QVariant(QStringLiteral("a;b")) << semi << QStringLiteral("\"a;b\"");
    // A quote inside the text is doubled and the whole cell is quoted, so one quote in the value
    // becomes four in the cell.
    QTest::newRow("quotes-doubled")
        << QVariant(QStringLiteral("12\" pan")) << comma << QStringLiteral("\"12\"\" pan\"");
    QTest::newRow("line-break-quoted")
        << QVariant(QStringLiteral("two\nlines")) << comma << QStringLiteral("\"two\nlines\"");
    // Text that begins like a formula gets an apostrophe in front, so that a spreadsheet shows it
    // instead of calculating it. The cell is quoted as well, and the two quotes inside are doubled
    // as usual.
    QTest::newRow("formula-equals") << QVariant(QStringLiteral("=HYPERLINK(\"x\")")) << comma
                                    << QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"");
    // Nothing in +1+2 would need quotes by the ordinary rules; the leading character alone brings
    // both the apostrophe and the quotes.
    QTest::newRow("formula-plus") << QVariant(QStringLiteral("+1+2")) << comma
                                  << QStringLiteral("\"'+1+2\"");
    QTest::newRow("formula-minus")
        << QVariant(QStringLiteral("-2+3")) << comma << QStringLiteral("\"'-2+3\"");
    QTest::newRow("formula-at") << QVariant(QStringLiteral("@SUM(A1)")) << comma
                                << QStringLiteral("\"'@SUM(A1)\"");
    // A tab before the equals sign must not hide the formula. The apostrophe goes before the tab,
    // as the very first character of the text.
    QTest::newRow("formula-tab") << QVariant(QStringLiteral("\t=1")) << comma
                                 << QStringLiteral("\"'\t=1\"");
    QTest::newRow("formula-cr") << QVariant(QStringLiteral("\r=1")) << comma
                                << QStringLiteral("\"'\r=1\"");
    // Only the start of the text counts.
    QTest::newRow("equals-inside-is-fine")
        << QVariant(QStringLiteral("a=b")) << comma << QStringLiteral("a=b");
    // A real number is left alone although it starts with a minus; the text -2+3 is not. Guarding
    // numbers too would turn them into text and break sums in the spreadsheet.
    QTest::newRow("negative-number-stays-a-number")
        << QVariant(-12.5) << comma << QStringLiteral("-12.5");
    QTest::newRow("whole-double") << QVariant(16.0) << comma << QStringLiteral("16");
    // The decimal sign stays a dot under either separator, and no thousands separator is added.
    QTest::newRow("dot-decimal-under-semicolon")
        << QVariant(1234.5) << semi << QStringLiteral("1234.5");
    // In binary the sum is 0.30000000000000004 when written with 17 digits; rounding to 15 gives
    // the 0.3 a reader expects.
    QTest::newRow("fifteen-digits") << QVariant(0.1 + 0.2) << comma << QStringLiteral("0.3");
    // Negative zero equals zero in comparisons, so its sign would show up only in the text.
    QTest::newRow("negative-zero") << QVariant(-0.0) << comma << QStringLiteral("0");
    QTest::newRow("integer") << QVariant(qlonglong(10023)) << comma << QStringLiteral("10023");
    // Currency counts ten-thousandths: 12345 units are 1.2345, and all four decimals are kept.
    QTest::newRow("currency") << QVariant::fromValue(db::Currency::fromUnits(12345)) << comma
                              << QStringLiteral("1.2345");
    QTest::newRow("date-iso") << QVariant(QDate(2005, 3, 7)) << comma
                              << QStringLiteral("2005-03-07");
    // Capitals, unlike the "true" that QVariant's own conversion to text would give.
    QTest::newRow("boolean") << QVariant(true) << comma << QStringLiteral("TRUE");
}

void tst_CsvWriter::cellText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // The separator column is a string to keep the table readable, while cellText takes one
    // character. A data row with an empty separator would fail here.
    QCOMPARE(CsvWriter::cellText(value, separator.at(0)), expected);
}

// Where the decimal sign is a comma, the list separator has to be a semicolon. The two Canadian
// rows show that the country alone does not settle it.
void tst_CsvWriter::listSeparatorFollowsTheDecimalSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("english-us") << QStringLiteral("en_US") << QStringLiteral(",");
    QTest::newRow("english-canada") << QStringLiteral("en_CA") << QStringLiteral(",");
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
    // The buffer writes into this array without owning it, so the array is declared first and
    // outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        // The inner block destroys the writer before the bytes are examined, so the checks do not
        // depend on when it hands its output on.
        CsvWriter writer(buffer, QLatin1Char(';'));
        // The caller names only its own columns. The writer puts "Row" in front for the marks, and
        // an empty mark leaves that first cell empty, so the line starts with a semicolon.
        writer.columns({ QStringLiteral("Item no."), QStringLiteral("Value") });
        writer.row(QString(), { QStringLiteral("Crème brûlée"), 3.75 });
        // The null value holds its column as an empty cell; without it 3.75 would slide under
        // "Item no.".
        writer.row(QStringLiteral("Report Total:"), { QVariant(), 3.75 });
        QVERIFY(writer.ok());
    }
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the mark checked just before, leaving plain UTF-8 to decode.
    const QString text = QString::fromUtf8(bytes.mid(3));
    QCOMPARE(text,
        QStringLiteral("Row;Item no.;Value\r\n;Crème brûlée;3.75\r\nReport Total:;;3.75\r\n"));
}

void tst_CsvWriter::exportReplacesTheFileOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    {
        // The block closes the old file before the export replaces it. An open handle could block
        // that on Windows, and the text might still be unwritten.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    print::Report report; // no data: headings only
    report.columnHeaderBand().addText(
        QStringLiteral("lblName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    QString error;
    QVERIFY2(print::exportCsv(report, path, QLatin1Char(','), &error), qPrintable(error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // Comparing everything shows that no tail of the longer-lived old text remains. The heading
    // comes from the caption in the column header band, after the "Row" the writer adds.
    QCOMPARE(back.readAll(), QByteArray("\xEF\xBB\xBFRow,Name\r\n"));

    // A folder that does not exist: a message naming the file, nothing written.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/report.csv"));
    // The missing folders are not created on the way; the call returns false and leaves its reason
    // in error.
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
                     // With Marks::None the first argument is dropped and no "Row" heading
                     // appears. The formula guard still works: the text +1 is changed, the date is
                     // not.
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
    // The exception has to come through writeCsvFile to the caller, not end as a false result with
    // a message.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
        print::writeCsvFile(
            path, QLatin1Char(','), CsvWriter::Marks::None,
            [](CsvWriter& w) {
                w.columns({ QStringLiteral("Name") });
                w.row(QString(), { QStringLiteral("first") });
                // Thrown after the headings and one row, so there is partial output to discard.
                throw std::runtime_error("connection lost");
            },
            &error));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("old rows\r\n"));
    // The folder lists the old file alone, so the abandoned rows left no second file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("list.csv") });
}

QTEST_GUILESS_MAIN(tst_CsvWriter)
#include "tst_CsvWriter.moc"
