/*
 * Checks the shared helpers of UtilsInv from the outside, feeding most of them tables of inputs
 * and expected results. Rounding and identifier extraction depend on their argument alone, while
 * Date2000 also depends on short date settings that outlast a call. Each date test therefore
 * chooses its settings first, and cleanup() puts them back afterwards. The numbering test needs a
 * real database and builds its own small table there.
 */
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "tests/support/TestDatabase.h"

#include <QLocale>
#include <QTest>

/** The shared routines: rounding, typed dates, identifiers out of list entries, numbering. */
class tst_UtilsInv : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, also when a failed comparison leaves it early, so a day-first
    // setting from one test cannot change how the next one reads its dates.
    void cleanup() { pantrio::ResetDate2000Settings(); }

    void roundIt_data();
    void roundIt();
    void roundItToCents();

    void date2000MonthFirst_data();
    void date2000MonthFirst();
    void date2000DayFirst_data();
    void date2000DayFirst();
    void date2000YearFirstAndOtherSeparator();
    void date2000SystemSettingsAreNumeric();
    void date2000RefusesWhatIsNotADate_data();
    void date2000RefusesWhatIsNotADate();

    void extractIDFromString_data();
    void extractIDFromString();

    void nextLargestPlusOne();
};

// Halves go away from zero, and a value a hair under a half counts as the half. The rows bracket
// that tolerance: 2.4999999999 is 1e-10 short of 2.5 and gives 3, while 2.49999 is 1e-5 short and
// gives 2.
void tst_UtilsInv::roundIt_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("half-up") << 2.5 << 3.0;
    QTest::newRow("negative-half-away") << -2.5 << -3.0;
    QTest::newRow("spoiled-half") << 2.4999999999 << 3.0;
    QTest::newRow("below-half") << 2.49999 << 2.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    // The comparison does not tell -0.0 from 0.0, so this row fixes the value and not the sign of
    // the zero.
    QTest::newRow("small-negative") << -0.4 << 0.0;
    QTest::newRow("large-half") << 1234.5 << 1235.0;
    QTest::newRow("negative-below-half") << -2.49999 << -2.0;
}

void tst_UtilsInv::roundIt()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    // The cast gives both sides of QCOMPARE the same type, which it requires, and selects its
    // tolerant comparison for doubles.
    QCOMPARE(double(pantrio::RoundIt(x)), expected);
}

void tst_UtilsInv::roundItToCents()
{
    // In double arithmetic 1.005 * 100 is 100.49999999999999, so plain rounding would give 100 and
    // a result of 1.00. The tolerance lifts it to 101, hence 1.01, and the next line asks the same
    // of the negative side.
    QCOMPARE(double(pantrio::RoundIt(1.005 * 100) / 100), 1.01);
    QCOMPARE(double(pantrio::RoundIt(-1.005 * 100) / 100), -1.01);
    QCOMPARE(double(pantrio::RoundIt(2.675 * 100) / 100), 2.68);
    // Values too large to clean pass through the clean step unchanged.
    QCOMPARE(double(pantrio::RoundIt(1e300L)), 1e300);
}

// The rows fit one rule: a two-digit year is first taken as 20yy, then a year after 2050 drops by
// a century. So 60 becomes 2060 and then 1960, 99 becomes 1999, and 45 stays 2045. Typed years
// such as 1945 and 1948 move up by a century instead, while 1950 to 2050 is left alone.
void tst_UtilsInv::date2000MonthFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("leap-day-2000") << "02/29/00" << QDate(2000, 2, 29);
    QTest::newRow("two-digit-49") << "03/01/49" << QDate(2049, 3, 1);
    // This is the upper edge of the window: 50 gives 2050, although the typed year 1950 in the
    // next row is also kept as it is.
    QTest::newRow("two-digit-50-unchanged") << "03/01/50" << QDate(2050, 3, 1);
    QTest::newRow("1950-unchanged") << "03/01/1950" << QDate(1950, 3, 1);
    QTest::newRow("2051-down") << "03/01/2051" << QDate(1951, 3, 1);
    // The move up does not reach back to 1899; it would otherwise come out as 1999.
    QTest::newRow("1899-unchanged") << "03/01/1899" << QDate(1899, 3, 1);
    QTest::newRow("1945-up") << "1/15/1945" << QDate(2045, 1, 15);
    QTest::newRow("two-digit-45") << "1/15/45" << QDate(2045, 1, 15);
    QTest::newRow("2060-down") << "1/15/2060" << QDate(1960, 1, 15);
    QTest::newRow("two-digit-60") << "1/15/60" << QDate(1960, 1, 15);
    // The day survives the move because 1948 and 2048 are both leap years.
    QTest::newRow("leap-day-1948-moves-to-2048") << "2/29/1948" << QDate(2048, 2, 29);
    QTest::newRow("blanks-around") << " 12/31/99 " << QDate(1999, 12, 31);
}

void tst_UtilsInv::date2000MonthFirst()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The format supplies the order of the parts and not their width: under M/d/yy the rows also
    // hold four-digit years and months with a leading zero.
    pantrio::SetDate2000Settings({ QStringLiteral("M/d/yy"), QLatin1Char('/') });
    QCOMPARE(pantrio::Date2000(text), expected);
}

void tst_UtilsInv::date2000DayFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("leap-day-2000") << "29/02/00" << QDate(2000, 2, 29);
    QTest::newRow("1945-up") << "15/01/1945" << QDate(2045, 1, 15);
    // This text is a valid date in either order, so the row catches a swap: read month first it
    // would be 3 January and not 1 March.
    QTest::newRow("2051-down") << "01/03/2051" << QDate(1951, 3, 1);
    QTest::newRow("unchanged") << "31/12/1999" << QDate(1999, 12, 31);
}

void tst_UtilsInv::date2000DayFirst()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    pantrio::SetDate2000Settings({ QStringLiteral("dd/MM/yyyy"), QLatin1Char('/') });
    QCOMPARE(pantrio::Date2000(text), expected);
}

void tst_UtilsInv::date2000YearFirstAndOtherSeparator()
{
    // With the year in front the same century moves apply, and a month without its leading zero is
    // accepted, as in 2060-1-15.
    pantrio::SetDate2000Settings({ QStringLiteral("yyyy-MM-dd"), QLatin1Char('-') });
    QCOMPARE(pantrio::Date2000(QStringLiteral("1945-01-15")), QDate(2045, 1, 15));
    QCOMPARE(pantrio::Date2000(QStringLiteral("2060-1-15")), QDate(1960, 1, 15));
    pantrio::SetDate2000Settings({ QStringLiteral("dd.MM.yy"), QLatin1Char('.') });
    QCOMPARE(pantrio::Date2000(QStringLiteral("15.01.45")), QDate(2045, 1, 15));
    QCOMPARE(pantrio::Date2000(QStringLiteral("29.02.00")), QDate(2000, 2, 29));
}

void tst_UtilsInv::date2000SystemSettingsAreNumeric()
{
    // Drops any explicit settings, so what is read next comes from the system and differs between
    // machines. The rest of the test derives its input from those settings for that reason.
    pantrio::ResetDate2000Settings();
    const pantrio::ShortDateSettings s = pantrio::Date2000Settings();
    QCOMPARE(s.format, QLocale::system().dateFormat(QLocale::ShortFormat));
    // On failure the message shows the locale's format, without which a failure on another machine
    // would be hard to understand.
    QVERIFY2(QStringLiteral("/-.").contains(s.separator), qPrintable(s.format));
    // Whatever the locale, a date typed in its order with its separator converts.
    const QDate date(2045, 1, 15);
    // The order is found from where each letter first appears. Upper case lets one search serve
    // for both cases of a letter, and a missing letter gives -1.
    const QString f = s.format.toUpper();
    const qsizetype d = f.indexOf(QLatin1Char('D')), m = f.indexOf(QLatin1Char('M')),
                    y = f.indexOf(QLatin1Char('Y'));
    // The first arg() fills both places of the separator, the later ones the remaining numbers.
    // With a slash the three orders give 2045/1/15, 15/1/45 and 1/15/45, all meaning 15 January
    // 2045.
    QString typed;
    if (y >= 0 && y < d && y < m)
        typed = QStringLiteral("2045%1%2%1%3").arg(s.separator).arg(1).arg(15);
    else if (d >= 0 && d < m)
        typed = QStringLiteral("15%1%2%1%3").arg(s.separator).arg(1).arg(45);
    else
        typed = QStringLiteral("1%1%2%1%3").arg(s.separator).arg(15).arg(45);
    QCOMPARE(pantrio::Date2000(typed), date);
}

void tst_UtilsInv::date2000RefusesWhatIsNotADate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Read day first, this is day 2 of month 29. It must be refused and not quietly reread as
    // month first, which would make it a valid leap day.
    QTest::newRow("leap-day-2000-day-first-typed-month-first") << "dd/MM/yyyy"
                                                               << "02/29/00";
    QTest::newRow("no-leap-day-2001") << "M/d/yy"
                                      << "02/29/2001";
    // 1900 had no 29 February but 2000 did, so moving the year up a century before checking the
    // day would wrongly let this text through.
    QTest::newRow("no-leap-day-1900") << "M/d/yy"
                                      << "02/29/1900";
    QTest::newRow("31-in-30-day-month") << "M/d/yy"
                                        << "04/31/2005";
    QTest::newRow("letters") << "M/d/yy"
                             << "ab/cd/ef";
    QTest::newRow("empty") << "M/d/yy"
                           << "";
    QTest::newRow("wrong-separator") << "M/d/yy"
                                     << "03-01-2005";
    QTest::newRow("too-many-parts") << "M/d/yy"
                                    << "1/2/3/4";
}

void tst_UtilsInv::date2000RefusesWhatIsNotADate()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    pantrio::SetDate2000Settings({ format, QLatin1Char('/') });
    try {
        pantrio::Date2000(text);
        // Reached when nothing was thrown. An exception of a type other than UserError is not
        // caught here and also fails the test.
        QFAIL("accepted");
    } catch (const ui::UserError& e) {
        // The message must quote the text exactly as typed; for the empty row that is a pair of
        // quotes with nothing between them.
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid date").arg(text));
    }
}

// With brackets the identifier is what stands between them, trimmed and cut at a tilde. Without
// brackets it is the first four characters, trimmed.
void tst_UtilsInv::extractIDFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name-blanks-bracket") << "Main Kitchen          [3]"
                                         << "3";
    QTest::newRow("bracket-only") << "[12]"
                                  << "12";
    // The limit of four characters applies to text without brackets; a bracketed identifier keeps
    // its full length.
    QTest::newRow("five-digit-identifier-whole") << "[12345]"
                                                 << "12345";
    QTest::newRow("five-digit-after-name") << "East Side Depot   [12345]"
                                           << "12345";
    // The first four characters are a blank, 1, 2 and a blank, which trim to 12.
    QTest::newRow("no-brackets-first-four-trimmed") << " 12 Kitchen"
                                                    << "12";
    QTest::newRow("no-brackets-word") << "Kitchen"
                                      << "Kitc";
    QTest::newRow("tilde-before-bracket") << "Pantry [7~x]"
                                          << "7";
    QTest::newRow("blanks-inside") << "Pantry [ 42 ]"
                                   << "42";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_UtilsInv::extractIDFromString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(pantrio::ExtractIDFromString(text), expected);
}

void tst_UtilsInv::nextLargestPlusOne()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    using db::FieldType;
    // The key spans both columns, so different receipts may use the same Seq, and the numbering
    // can be asked for per receipt or over the whole table.
    tdb.create(db::TableDef(QStringLiteral("IRecDet"),
        { { QStringLiteral("ReceiptID"), FieldType::Integer, 0 },
            { QStringLiteral("Seq"), FieldType::Integer, 0 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("ReceiptID"), QStringLiteral("Seq") },
            db::IndexOption::Primary | db::IndexOption::Unique } }));
    // An empty table has no largest value, and numbering then starts at 1.
    QCOMPARE(
        pantrio::NextLargestPlusOne(tdb.db(), QStringLiteral("IRecDet"), QStringLiteral("Seq")), 1);
    db::Table t(tdb.db(), QStringLiteral("IRecDet"));
    t.open();
    // The first element spells out std::pair so that the element type can be deduced; the others
    // can then be bare braces.
    for (const auto& [receipt, seq] : { std::pair { 1, 1 }, { 1, 2 }, { 1, 7 }, { 2, 3 } }) {
        t.append();
        t.field(QStringLiteral("ReceiptID")).setAsInteger(receipt);
        t.field(QStringLiteral("Seq")).setAsInteger(seq);
        t.post();
    }
    // Over all receipts the largest Seq is 7, so the next is 8; the gap between 2 and 7 is not
    // filled.
    QCOMPARE(
        pantrio::NextLargestPlusOne(tdb.db(), QStringLiteral("IRecDet"), QStringLiteral("Seq")), 8);
    // Limited to receipt 2 the largest Seq is 3, so the 7 of receipt 1 must not count.
    QCOMPARE(pantrio::NextLargestPlusOne(tdb.db(), QStringLiteral("IRecDet"), QStringLiteral("Seq"),
                 QStringLiteral("ReceiptID"), 2),
        4);
    // No row has receipt 9, which gives the same answer as an empty table.
    QCOMPARE(pantrio::NextLargestPlusOne(tdb.db(), QStringLiteral("IRecDet"), QStringLiteral("Seq"),
                 QStringLiteral("ReceiptID"), 9),
        1);
    // A value that looks like SQL is only ever a bound value.
    if (TestDatabase::backendName() == QLatin1String("sqlite"))
        QCOMPARE(
            pantrio::NextLargestPlusOne(tdb.db(), QStringLiteral("IRecDet"), QStringLiteral("Seq"),
                QStringLiteral("ReceiptID"), QStringLiteral("1 OR 1=1")),
            1);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_UtilsInv)
#include "tst_UtilsInv.moc"
