/*
 * Checks how numbers and dates become text by a pattern, and how typed text is read back as a
 * number. The tests come in pairs: a function ending in _data fills a table, and Qt Test runs its
 * partner once per row. Patterns are either the named formats used by the screens or short ones
 * written in the row to try a single rule. A number pattern can have up to three sections, parted
 * by semicolons, for positive, negative and zero values.
 */
#include "platform/ui/Format.h"

#include <QTest>

class tst_Format : public QObject {
    Q_OBJECT
private slots:
    void number_data();
    void number();
    void date_data();
    void date();
    void parse_data();
    void parse();
};

void tst_Format::number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    const QString money = ui::Formats::Money;
    const QString cost = ui::Formats::UnitCost;

    QTest::newRow("money-two-decimals") << 1234.5 << money << "1,234.50";
    // The money format shows at least two decimals and a third when there is one: 1234.5 gives
    // "1,234.50", 1234.567 keeps all three.
    QTest::newRow("money-third-decimal") << 1234.567 << money << "1,234.567";
    QTest::newRow("money-rounds-half-up") << 0.1235 << money << "0.124";
    // 2.0005 has no exact binary form, so the stored value is not quite a half. It must still
    // round up as the written decimal does.
    QTest::newRow("money-rounds-binary-half") << 2.0005 << money << "2.001";
    QTest::newRow("money-zero") << 0.0 << money << "0.00";
    QTest::newRow("money-small-fraction") << 0.5 << money << "0.50";
    QTest::newRow("money-negative-parentheses") << -1234567.891 << money << "(1,234,567.891)";
    // At three decimals this value rounds to zero, so the choice of section has to follow the
    // rounded value; otherwise "(0.00)" would appear.
    QTest::newRow("money-negative-rounding-to-zero") << -0.0001 << money << "0.00";
    // Rounding carries into a fourth integer digit, so the thousands separator must be placed
    // after rounding.
    QTest::newRow("money-carry-into-thousands") << 999.9996 << money << "1,000.00";
    QTest::newRow("money-millions") << 12345678.0 << money << "12,345,678.00";
    QTest::newRow("cost-five-decimals") << 1.23456 << cost << "1.23456";
    QTest::newRow("cost-trailing-zeros-dropped") << 1.2 << cost << "1.20";
    // With five decimals this small value survives rounding and keeps its parentheses, unlike the
    // money row above.
    QTest::newRow("cost-negative") << -0.00001 << cost << "(0.00001)";
    QTest::newRow("edit-format") << 12.5 << ui::Formats::MoneyEdit << "12.50";
    // The format for editing uses a minus sign and no grouping, which is plainer to type over than
    // the display format.
    QTest::newRow("edit-format-negative-minus") << -12.5 << ui::Formats::MoneyEdit << "-12.50";
    QTest::newRow("edit-format-no-grouping") << 1234.5 << ui::Formats::MoneyEdit << "1234.50";
    // A "#" stands for a digit that may be left out, so zero gives no text at all.
    QTest::newRow("optional-integer-digits") << 0.0 << "#"
                                             << "";
    QTest::newRow("integer-grouping") << 1234567.4 << "#,##0"
                                      << "1,234,567";
    // Zero takes the third section, and the text in quotes is copied as it is.
    QTest::newRow("zero-section") << 0.0 << "0.00;(0.00);'nil'"
                                  << "nil";
    QTest::newRow("quoted-literal") << 5.0 << "0 'kg'"
                                    << "5 kg";
    QTest::newRow("leading-zeros") << 7.0 << "000"
                                   << "007";
    QTest::newRow("empty-pattern") << 2.5 << ""
                                   << "2.5";
}

void tst_Format::number()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(ui::formatNumber(value, pattern), expected);
}

void tst_Format::date_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("history-date") << QDate(2026, 3, 5) << ui::Formats::HistoryDate << "05 Mar 26";
    QTest::newRow("history-date-december")
        << QDate(1999, 12, 31) << ui::Formats::HistoryDate << "31 Dec 99";
    // Here "m" means the month, whereas in Qt's own patterns it means minutes, so these patterns
    // cannot be passed to Qt unchanged.
    QTest::newRow("short-numbers") << QDate(2026, 3, 5) << "d/m/yyyy"
                                   << "5/3/2026";
    QTest::newRow("long-names") << QDate(2026, 3, 5) << "dddd, mmmm d"
                                << "Thursday, March 5";
    // Unquoted, the "d" in "day" would be read as the day number.
    QTest::newRow("quoted") << QDate(2026, 3, 5) << "'day' dd"
                            << "day 05";
    // An invalid date gives an empty text, so a blank date field shows nothing.
    QTest::newRow("invalid") << QDate() << ui::Formats::HistoryDate << "";
}

void tst_Format::date()
{
    QFETCH(QDate, date);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(ui::formatDate(date, pattern), expected);
}

// For refused texts the value column is a filler that the test does not compare.
void tst_Format::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12.5" << true << 12.5;
    QTest::newRow("grouped") << "1,234.50" << true << 1234.5;
    QTest::newRow("parentheses") << "(1,234.50)" << true << -1234.5;
    QTest::newRow("minus") << "-3" << true << -3.0;
    // Parentheses already mean negative, so a minus sign inside them is refused and not taken as a
    // double negative.
    QTest::newRow("both-signs-refused") << "(-3)" << false << 0.0;
    QTest::newRow("letters-refused") << "12a" << false << 0.0;
    QTest::newRow("empty-refused") << "" << false << 0.0;
    QTest::newRow("nan-refused") << "nan" << false << 0.0;
    QTest::newRow("nan-capitals-refused") << "NaN" << false << 0.0;
    QTest::newRow("inf-refused") << "inf" << false << 0.0;
    QTest::newRow("minus-inf-refused") << "-inf" << false << 0.0;
    QTest::newRow("inf-in-parentheses-refused") << "(inf)" << false << 0.0;
    QTest::newRow("infinity-refused") << "infinity" << false << 0.0;
    // Too large for a double. It must be refused, not passed on as infinity.
    QTest::newRow("overflow-refused") << "1e400" << false << 0.0;
    // With the commas taken out this reads "nan", so the check for such words has to hold after
    // grouping is removed as well.
    QTest::newRow("grouped-nan-refused") << "n,a,n" << false << 0.0;
    // The largest finite double must still be read, which keeps the overflow check from refusing
    // too much.
    QTest::newRow("largest-double-read")
        << "1.7976931348623157e308" << true << 1.7976931348623157e308;
}

void tst_Format::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(ui::parseNumber(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

QTEST_GUILESS_MAIN(tst_Format)
#include "tst_Format.moc"
