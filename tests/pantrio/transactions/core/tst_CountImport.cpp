/*
 * Feeds count files, as bytes or from disk, to CountImport and compares the counts it keeps per
 * item and the issues it reports per line. A usable line adds to its item's count, while a line
 * that cannot be used leaves an issue with file name and line number and does not stop the lines
 * after it. The tests differ in what they vary: the format of one file, several files together,
 * files that cannot be opened, the length of the message, and the limits of an item. Issues are
 * compared as finished text, so a change of wording in CountImport shows up here.
 */
#include "pantrio/transactions/core/CountImport.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using pantrio::CountImport;
using Counts = QList<QPair<int, double>>;

namespace {

/** The items of the list the files are read against. */
QHash<QString, int> listedItems()
{
    // Item 4 has a letter outside ASCII in its number, so that a file read in the wrong encoding
    // fails to find it.
    return { { QStringLiteral("A100"), 1 }, { QStringLiteral("B200"), 2 },
        { QStringLiteral("C-300"), 3 }, { QStringLiteral("\u00dc5"), 4 } };
}

// A QHash has no fixed order, so the pairs are sorted by item ID to be compared with a list; the
// rows must give their expected counts in that order too.
Counts sorted(const QHash<int, double>& counts)
{
    Counts out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append({ it.key(), it.value() });
    std::sort(out.begin(), out.end());
    return out;
}

QStringList issueTexts(const CountImport& import)
{
    QStringList out;
    for (const auto& issue : import.issues())
        out << CountImport::issueText(issue);
    return out;
}

QByteArray utf16WithMark(const QString& text)
{
    // The encoder writes no byte order mark unless the flag asks for it, and the mark is what
    // tells this file from the one in the row "utf-16-without-mark".
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// There is no init() here: each test builds its own CountImport, so counts and issues do not carry
// over from one row to the next.
class tst_CountImport : public QObject {
    Q_OBJECT
private slots:
    void readsOneFile_data();
    void readsOneFile();
    void filesAddUpItemByItem();
    void filesThatCannotBeRead();
    void messageListsTheFirstIssues();
    void countsHeldAsTypingHoldsThem_data();
    void countsHeldAsTypingHoldsThem();
};

// Each row is one file with the locale it is read in. The separator is found from the file itself,
// and the decimal sign depends on both, so a new row should state a locale even if the numbers are
// whole.
void tst_CountImport::readsOneFile_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<QStringList>("issues");
    const QString en = QStringLiteral("en_US");
    const QString de = QStringLiteral("de_DE");

    QTest::newRow("comma-separated") << en << QByteArray("A100,5\nB200,2.5\n")
                                     << Counts { { 1, 5 }, { 2, 2.5 } } << QStringList();
    QTest::newRow("semicolon-and-decimal-comma")
        << de << QByteArray("A100;1,5\r\nB200;3\r\n") << Counts { { 1, 1.5 }, { 2, 3 } }
        << QStringList();
    // The point groups thousands in German, yet 2.5 must stay two and a half and not turn into 25.
    QTest::newRow("decimal-point-in-a-comma-locale")
        << de << QByteArray("A100;2.5") << Counts { { 1, 2.5 } } << QStringList();
    // With group separators allowed, an English locale would read 1,000 as a thousand and 1,5
    // might pass as 15. A comma here is as likely a decimal sign, so both lines are refused
    // instead of guessed at.
    QTest::newRow("no-thousands-separators")
        << en << QByteArray("A100\t1,5\nB200\t1,000\n") << Counts {}
        << QStringList { QStringLiteral("f.csv line 1: '1,5' is not a number"),
               QStringLiteral("f.csv line 2: '1,000' is not a number") };
    // A file of semicolons writes decimals with a comma, whatever the user's locale.
    QTest::newRow("decimal-comma-in-a-semicolon-file")
        << en << QByteArray("A100;1,5\nB200;1,25\n") << Counts { { 1, 1.5 }, { 2, 1.25 } }
        << QStringList();
    // A sheet: the heading names the columns, in any order, among others; lines above it say
    // what the sheet is; a type's heading, a total and an item left blank are passed over.
    QTest::newRow("sheet-of-this-program")
        << de
        << QByteArray("\xEF\xBB\xBFInventory Count Sheet\r\n\r\nRow;Item no.;Description;Count\r\n"
                      "Group;;Produce;\r\n;A100;Apples, Gala;2,5\r\n;B200;Beans;\r\n"
                      "Total;;;2\r\n")
        << Counts { { 1, 2.5 } } << QStringList();
    // The quotes keep "Apples, Gala" one field; split at its comma, the line would have its item
    // number one column further on, and the heading would no longer fit.
    QTest::newRow("sheet-columns-in-another-order")
        << en << QByteArray("Count,Description,Item No\n4,\"Apples, Gala\",A100\n1.5,Beans,B200\n")
        << Counts { { 1, 4 }, { 2, 1.5 } } << QStringList();
    QTest::newRow("sheet-with-a-line-of-no-item")
        << en << QByteArray("Item no.\tDescription\tCurrent Quantity\nZ9\tZucchini\t3\n")
        << Counts {} << QStringList { QStringLiteral("f.csv line 2: the item no. 'Z9' is not in the list") };
    QTest::newRow("header-line") << en << QByteArray("Item No,Counted\nA100,4\n")
                                 << Counts { { 1, 4 } } << QStringList();
    // A separator inside quotes belongs to the field: "B;200" is looked up whole and reported as
    // an unknown item, not split into item B and the count 200.
    QTest::newRow("quoted-fields")
        << de << QByteArray("\"A100\";\"7\"\n\"C-300\";\"1,25\"\n\"B;200\";1\n")
        << Counts { { 1, 7 }, { 3, 1.25 } }
        << QStringList { QStringLiteral("f.csv line 3: the item no. 'B;200' is not in the list") };
    QTest::newRow("tab-separated")
        << en << QByteArray("A100\t3\nB200\t4\n") << Counts { { 1, 3 }, { 2, 4 } } << QStringList();
    // Empty fields after the quantity do not count as extra ones, and blank lines raise no issue.
    // The 0 for B200 is kept as a count, which is not the same as an item that was not counted.
    QTest::newRow("trailing-separators-and-blanks")
        << en << QByteArray("  A100 ;  3 ;;\n\n   \nB200;0;\n") << Counts { { 1, 3 }, { 2, 0 } }
        << QStringList();
    QTest::newRow("carriage-returns-only")
        << en << QByteArray("A100,1\rB200,2\r") << Counts { { 1, 1 }, { 2, 2 } } << QStringList();
    // Item numbers are compared exactly, so a100 is not A100.
    QTest::newRow("unknown-item") << en << QByteArray("A100,1\nZZZ,2\na100,3\n")
                                  << Counts { { 1, 1 } }
                                  << QStringList {
                                         QStringLiteral("f.csv line 2: the item no. 'ZZZ' is not "
                                                        "in the list"),
                                         QStringLiteral("f.csv line 3: the item no. 'a100' is not "
                                                        "in the list"),
                                     };
    // A missing quantity and an unreadable one get different messages, and a line with a single
    // field counts as missing. The word nan needs its own refusal, since Qt's number parsing
    // accepts it.
    QTest::newRow("no-number") << en << QByteArray("A100,\nB200,abc\nC-300\n\u00dc5,nan\n")
                               << Counts {}
                               << QStringList {
                                      QStringLiteral("f.csv line 1: holds no quantity"),
                                      QStringLiteral("f.csv line 2: 'abc' is not a number"),
                                      QStringLiteral("f.csv line 3: holds no quantity"),
                                      QStringLiteral("f.csv line 4: 'nan' is not a number"),
                                  };
    // Within one file the first count stands and the repeat is refused, naming the line that came
    // first: A100 stays 1 and does not become 4. Across files the counts are added instead.
    QTest::newRow("repeated-in-one-file")
        << en << QByteArray("A100,1\nB200,2\nA100,3\n") << Counts { { 1, 1 }, { 2, 2 } }
        << QStringList { QStringLiteral(
               "f.csv line 3: the item no. 'A100' was counted on line 1 already") };
    // 1e12 is read as a number and then refused for its size, and the message quotes it as
    // written. The third line is refused whole, since nothing tells which of 1 and 2 is the count.
    QTest::newRow("negative-large-and-extra")
        << en << QByteArray("A100,-2\nB200,1e12\nC-300,1,2\n") << Counts {}
        << QStringList {
               QStringLiteral("f.csv line 1: the count -2 is below zero"),
               QStringLiteral("f.csv line 2: the count 1e12 is too large"),
               QStringLiteral("f.csv line 3: holds more than an item no. and a quantity"),
           };
    // Formulas and markup are plain text to the import: =2+3 is not worked out to 5, and the
    // message repeats the field as it stands in the file.
    QTest::newRow("formula-text")
        << en << QByteArray("A100,1\n=cmd|' /C calc'!A0,2\nB200,=2+3\n@SUM(1+1),4\n<b>x</b>,1\n")
        << Counts { { 1, 1 } }
        << QStringList {
               QStringLiteral("f.csv line 2: the item no. '=cmd|' /C calc'!A0' is not in the list"),
               QStringLiteral("f.csv line 3: '=2+3' is not a number"),
               QStringLiteral("f.csv line 4: the item no. '@SUM(1+1)' is not in the list"),
               QStringLiteral("f.csv line 5: the item no. '<b>x</b>' is not in the list"),
           };
    // Only the first 30 of the 60 characters are quoted, followed by three dots, so that one odd
    // line cannot fill the message.
    QTest::newRow("long-field-shortened")
        << en << QByteArray("A100,1\n") + QByteArray(60, 'X') + QByteArray(",2\n")
        << Counts { { 1, 1 } }
        << QStringList { QStringLiteral("f.csv line 2: the item no. '") + QString(30, 'X')
               + QStringLiteral("...' is not in the list") };
    // The line is refused for its length before its 5000 digits are judged as a number, and
    // reading goes on with the next line.
    QTest::newRow("very-long-line")
        << en << QByteArray("A100,") + QByteArray(5000, '9') + QByteArray("\nB200,1\n")
        << Counts { { 2, 1 } }
        << QStringList { QStringLiteral("f.csv line 1: the line is too long") };
    // The byte DC opens a two-byte sequence in UTF-8, and the 5 after it cannot continue one, so
    // the file is read as Latin-1. The literal is split because a hex escape takes in as many hex
    // digits as follow and would swallow the 5.
    QTest::newRow("latin-1") << de
                             << QByteArray("\xdc"
                                           "5;2\n")
                             << Counts { { 4, 2 } } << QStringList();
    QTest::newRow("utf-8-with-mark") << en
                                     << QByteArray("\xef\xbb\xbf\xc3\x9c"
                                                   "5,6\n")
                                     << Counts { { 4, 6 } } << QStringList();
    QTest::newRow("utf-16-with-mark")
        << de << utf16WithMark(QStringLiteral("\u00dc5;3\nA100;1,5\n"))
        << Counts { { 1, 1.5 }, { 4, 3 } } << QStringList();
    // The length is given because the bytes contain zeros, at which a QByteArray made from a plain
    // C string would end.
    QTest::newRow("binary") << en << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << Counts {}
                            << QStringList { QStringLiteral(
                                   "f.csv: is not a text file of counts") };
    // Zero bytes without a mark make the file unreadable as text, even though it would say A100,1
    // in UTF-16. The literal is split after each zero, since \0 followed by 1 or 0 would be read
    // as one octal escape.
    QTest::newRow("utf-16-without-mark")
        << en
        << QByteArray("A\0"
                      "1\0"
                      "0\0"
                      "0\0"
                      ",\0"
                      "1\0",
               12)
        << Counts {} << QStringList { QStringLiteral("f.csv: is not a text file of counts") };
    // A file that yields neither a count nor another issue is reported itself, without a line
    // number, so an empty file does not pass unnoticed.
    QTest::newRow("empty") << en << QByteArray() << Counts {}
                           << QStringList { QStringLiteral("f.csv: holds no counts") };
    QTest::newRow("headings-only") << en << QByteArray("Item;Quantity\n") << Counts {}
                                   << QStringList { QStringLiteral("f.csv: holds no counts") };
}

void tst_CountImport::readsOneFile()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, bytes);
    QFETCH(Counts, counts);
    QFETCH(QStringList, issues);
    CountImport import(listedItems(), QLocale(locale));
    import.addData(QStringLiteral("f.csv"), bytes);
    QCOMPARE(sorted(import.counts()), counts);
    QCOMPARE(issueTexts(import), issues);
    QCOMPARE(import.hasIssues(), !issues.isEmpty());
}

void tst_CountImport::filesAddUpItemByItem()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is closed when the lambda returns, so its bytes are on disk before addFile() reads
    // them. The lambda must return nothing, because QVERIFY leaves it with a bare return.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The separator is found for each file on its own: the comma splits fields here even under the
    // German locale, while in the second file it is the decimal sign. A100 comes to 1 + 2.5 = 3.5.
    write(QStringLiteral("shelf-1.csv"), "A100,1\nB200,2\n");
    write(QStringLiteral("shelf-2.csv"), "A100;2,5\nZZZ;1\n");
    CountImport import(listedItems(), QLocale(QLocale::German));
    import.addFile(dir.filePath(QStringLiteral("shelf-1.csv")));
    import.addFile(dir.filePath(QStringLiteral("shelf-2.csv")));
    // An item counted once per file is no repeat: the counters add up.
    QCOMPARE(sorted(import.counts()), (Counts { { 1, 3.5 }, { 2, 2 } }));
    // The issue names the file without its folder.
    QCOMPARE(issueTexts(import),
        QStringList {
            QStringLiteral("shelf-2.csv line 2: the item no. 'ZZZ' is not in the list") });
}

void tst_CountImport::filesThatCannotBeRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CountImport import(listedItems());
    import.addFile(dir.filePath(QStringLiteral("missing.csv")));
    {
        // Sparse: no disk is spent on the size.
        QFile big(dir.filePath(QStringLiteral("big.csv")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit, so that MaxFileBytes itself stays an allowed size.
        QVERIFY(big.resize(CountImport::MaxFileBytes + 1));
    }
    import.addFile(dir.filePath(QStringLiteral("big.csv")));
    import.addFile(dir.path()); // a folder
    QVERIFY(import.counts().isEmpty());
    const QStringList texts = issueTexts(import);
    QCOMPARE(texts.size(), 3);
    // Only the start is compared, because the reason in the brackets depends on the system.
    QVERIFY2(texts.at(0).startsWith(QStringLiteral("missing.csv: cannot be read (")),
        qPrintable(texts.at(0)));
    QCOMPARE(texts.at(1), QStringLiteral("big.csv: is too large for a file of counts"));
    QVERIFY2(texts.at(2).contains(QStringLiteral("cannot be read")), qPrintable(texts.at(2)));
}

void tst_CountImport::messageListsTheFirstIssues()
{
    QByteArray bytes;
    for (int i = 1; i <= 30; ++i)
        bytes += "Z" + QByteArray::number(i) + ",1\n";
    CountImport import(listedItems());
    import.addData(QStringLiteral("scan.txt"), "A100,1\n" + bytes);
    const QStringList lines = import.issuesText().split(QStringLiteral("\r\n"));
    // One heading, the listed issues and one closing line. With 30 issues and "5 more" at the end,
    // ListedIssues has to be 25, which makes 27 lines; changing the constant means changing the
    // closing text below.
    QCOMPARE(lines.size(), 1 + CountImport::ListedIssues + 1);
    QCOMPARE(lines.first(), QStringLiteral("These lines of the count files cannot be used:"));
    QCOMPARE(lines.at(1), QStringLiteral("scan.txt line 2: the item no. 'Z1' is not in the list"));
    QCOMPARE(lines.last(), QStringLiteral("... and 5 more."));
}

void tst_CountImport::countsHeldAsTypingHoldsThem_data()
{
    // A100 has 10 on the books, B200 none (a count of up to 1 is taken, as typing takes it).
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<QStringList>("issues");
    QTest::newRow("within-the-books")
        << QList<QByteArray> { "A100,10\nB200,1\n" } << Counts { { 1, 10 }, { 2, 1 } }
        << QStringList();
    // B200 is refused at 2 because it is above the 1 that is allowed, but the message names the
    // book quantity, 0.
    QTest::newRow("above-the-books")
        << QList<QByteArray> { "A100,12\nB200,2\n" } << Counts {}
        << QStringList { QStringLiteral("f1.csv line 1: the count 12 is above the book quantity "
                                        "10; stock found is entered as an adjustment, not as a "
                                        "count"),
               QStringLiteral("f1.csv line 2: the count 2 is above the book quantity 0; stock "
                              "found is entered as an adjustment, not as a count") };
    // The limit applies to the sum over the files: 6 + 5 = 11 is above 10, so the second line is
    // refused with the total in its message, and the 6 from the first file stays.
    QTest::newRow("two-files-past-the-books")
        << QList<QByteArray> { "A100,6\n", "A100,5\n" } << Counts { { 1, 6 } }
        << QStringList { QStringLiteral("f2.csv line 1: the count 11 is above the book quantity "
                                        "10; stock found is entered as an adjustment, not as a "
                                        "count") };
    // Three decimals are allowed, so 0.125 passes and 1.2345 is refused rather than rounded.
    QTest::newRow("more-decimals-than-the-box")
        << QList<QByteArray> { "A100,1.2345\nB200,0.125\n" } << Counts { { 2, 0.125 } }
        << QStringList { QStringLiteral(
               "f1.csv line 1: the count 1.2345 has more decimals than a count takes") };
    // Above zero, but 0 when rounded to three decimals: it must be refused and not stored as a
    // count of nothing.
    QTest::newRow("denormal-number")
        << QList<QByteArray> { "A100,4.9e-324\n" } << Counts {}
        << QStringList { QStringLiteral(
               "f1.csv line 1: the count 4.9e-324 has more decimals than a count takes") };
}

void tst_CountImport::countsHeldAsTypingHoldsThem()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(Counts, counts);
    QFETCH(QStringList, issues);
    // Each entry holds the item ID, the highest count taken and the book quantity. For B200 the
    // last two differ: up to 1 is taken although the books say 0.
    CountImport import(QHash<QString, CountImport::Listed> {
                           { QStringLiteral("A100"), { 1, 10, 10 } },
                           { QStringLiteral("B200"), { 2, 1, 0 } } },
        QLocale(QStringLiteral("en_US")));
    import.setDecimals(3);
    // The names start at f1.csv, as the expected issues have them; the same import takes the files
    // in turn, so their counts add up.
    for (int i = 0; i < files.size(); ++i)
        import.addData(QStringLiteral("f%1.csv").arg(i + 1), files.at(i));
    QCOMPARE(sorted(import.counts()), counts);
    QStringList got;
    for (const CountImport::Issue& issue : import.issues())
        got << CountImport::issueText(issue);
    QCOMPARE(got, issues);
}

QTEST_GUILESS_MAIN(tst_CountImport)
#include "tst_CountImport.moc"
