/*
 * Checks the conversion of numbers to text by a pattern, or in a general form without one, and the
 * strict reading of such text back into numbers. Each test function takes its cases from the
 * function of the same name ending in _data, one row at a time. The tests share nothing but two
 * constant patterns, so they can run in any order. The last link is a round trip: what the
 * formatter shows in a locale, the parser must accept in that same locale.
 */
#include "platform/text/NumberFormat.h"

#include <QTest>
#include <cmath>
#include <limits>

class tst_NumberFormat : public QObject {
    Q_OBJECT
private slots:
    void pattern_data();
    void pattern();
    void general_data();
    void general();
    void localePattern_data();
    void localePattern();
    void parse_data();
    void parse();
    void shownReadsBack_data();
    void shownReadsBack();
};

namespace {
// Two decimals are always shown and a third only if it is not zero. The part after the semicolon
// is for negative values and supplies the brackets that replace the minus sign.
const QString Money = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
// The same form with up to three optional decimals, five in all.
const QString UnitCost = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");
} // namespace

void tst_NumberFormat::pattern_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("money-two-decimals") << 1234.5 << Money << "1,234.50";
    QTest::newRow("money-third-decimal-shown") << 1234.567 << Money << "1,234.567";
    QTest::newRow("money-rounds-fourth-decimal") << 0.12345 << Money << "0.123";
    QTest::newRow("money-negative-in-brackets") << -1234567.891 << Money << "(1,234,567.891)";
    QTest::newRow("money-zero") << 0.0 << Money << "0.00";
    // The sign is settled after rounding: at three decimals the value becomes zero, so it must not
    // appear in brackets.
    QTest::newRow("money-tiny-negative-is-unsigned-zero") << -0.0001 << Money << "0.00";
    QTest::newRow("money-millions") << 12345678.0 << Money << "12,345,678.00";
    QTest::newRow("money-billions-keep-grouping")
        << 1234567890123.0 << Money << "1,234,567,890,123.00";
    // Rounding to three decimals carries through all the nines. The result gains a digit and with
    // it a group separator, and the optional third decimal is dropped again.
    QTest::newRow("money-carry-into-new-digit") << 999.9996 << Money << "1,000.00";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value exactly
    // would give 2.67. The expected 2.68 needs rounding on the decimal form.
    QTest::newRow("money-half-away-from-zero") << 2.675 << QStringLiteral("0.00") << "2.68";
    QTest::newRow("negative-half-away-from-zero") << -2.675 << QStringLiteral("0.00") << "-2.68";
    QTest::newRow("unit-cost-five-decimals") << 1.234567 << UnitCost << "1.23457";
    QTest::newRow("unit-cost-trailing-zeros-dropped") << 1.2 << UnitCost << "1.20";
    QTest::newRow("unit-cost-negative") << -0.00125 << UnitCost << "(0.00125)";
    QTest::newRow("no-decimals") << 1234.5 << QStringLiteral("#,##0") << "1,235";
    QTest::newRow("optional-integer-digit") << 0.5 << QStringLiteral("#.00") << ".50";
    QTest::newRow("minimum-integer-digits") << 7.0 << QStringLiteral("000") << "007";
    // A third section, when there is one, is used for zero, and quoted text in it is printed as it
    // stands.
    QTest::newRow("zero-section") << 0.0 << QStringLiteral("0.00;(0.00);\"nil\"") << "nil";
    QTest::newRow("quoted-literal-suffix") << 3.0 << QStringLiteral("0 'kg'") << "3 kg";
    QTest::newRow("no-negative-section-gets-minus")
        << -12.5 << QStringLiteral("#,##0.0") << "-12.5";
    QTest::newRow("empty-pattern-is-general") << 12.5 << QString() << "12.5";
}

void tst_NumberFormat::pattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(text::formatNumber(value, pattern), expected);
}

void tst_NumberFormat::localePattern_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("english-money") << "en_US" << -1234567.5 << Money << "(1,234,567.50)";
    QTest::newRow("german-money") << "de_DE" << 1234567.5 << Money << "1.234.567,50";
    QTest::newRow("german-edit-form") << "de_DE" << 12.5 << QStringLiteral("0.00#") << "12,50";
    QTest::newRow("german-general") << "de_DE" << 12.5 << QString() << "12,5";
    // Indian grouping takes three digits at the right and then pairs, so the group sizes have to
    // come from the locale and not from the pattern.
    QTest::newRow("indian-grouping") << "en_IN" << 1234567.0 << Money << "12,34,567.00";
    QTest::newRow("swiss-apostrophe") << "de_CH" << 1234.0 << QStringLiteral("#,##0") << "1’234";
}

void tst_NumberFormat::localePattern()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(text::formatNumber(value, pattern, QLocale(locale)), expected);
}

void tst_NumberFormat::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("english-grouped") << "en_US" << "1,250.00" << true << 1250.0;
    // In English the comma separates groups and needs three digits after it. Refusing the text
    // keeps "12,50" from being read as 1250.
    QTest::newRow("english-comma-decimal-refused") << "en_US" << "12,50" << false << 0.0;
    QTest::newRow("english-comma-in-quantity-refused") << "en_US" << "1,5" << false << 0.0;
    QTest::newRow("english-two-points-refused") << "en_US" << "1.2.3" << false << 0.0;
    QTest::newRow("english-group-misplaced-refused") << "en_US" << "1,2345" << false << 0.0;
    QTest::newRow("english-long-grouping") << "en_US" << "12,345,678.5" << true << 12345678.5;
    QTest::newRow("english-brackets-negative") << "en_US" << "(1,234.50)" << true << -1234.5;
    QTest::newRow("english-ungrouped") << "en_US" << "1250.5" << true << 1250.5;
    QTest::newRow("c-locale-like-english") << "C" << "1,250.00" << true << 1250.0;
    QTest::newRow("c-locale-comma-decimal-refused") << "C" << "12,50" << false << 0.0;
    QTest::newRow("german-decimal-comma") << "de_DE" << "12,50" << true << 12.5;
    QTest::newRow("german-grouped") << "de_DE" << "1.250,00" << true << 1250.0;
    QTest::newRow("german-english-form-refused") << "de_DE" << "1,250.00" << false << 0.0;
    QTest::newRow("german-point-decimal-refused") << "de_DE" << "12.50" << false << 0.0;
    QTest::newRow("german-two-points-refused") << "de_DE" << "1.2.3" << false << 0.0;
    QTest::newRow("indian-lakh") << "en_IN" << "1,00,000" << true << 100000.0;
    QTest::newRow("indian-western-grouping-refused") << "en_IN" << "12,345,678" << false << 0.0;
    QTest::newRow("nan-refused") << "en_US" << "nan" << false << 0.0;
    QTest::newRow("inf-refused") << "de_DE" << "inf" << false << 0.0;
    // Brackets already mean negative, so a minus sign inside them is a second sign.
    QTest::newRow("both-signs-refused") << "en_US" << "(-3)" << false << 0.0;
    QTest::newRow("empty-refused") << "en_US" << "  " << false << 0.0;
    QTest::newRow("empty-brackets-refused") << "en_US" << "()" << false << 0.0;
}

void tst_NumberFormat::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // A starting value that no row expects as a result. On refusal it must still be there, which
    // shows that the parser leaves the caller's variable alone.
    double v = -1;
    QCOMPARE(text::parseNumber(text, &v, QLocale(locale)), ok);
    if (ok)
        QCOMPARE(v, value);
    else
        QCOMPARE(v, -1.0); // nothing written
}

void tst_NumberFormat::shownReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* name : { "C", "en_US", "de_DE", "fr_FR", "en_IN", "de_CH", "es_ES" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_NumberFormat::shownReadsBack()
{
    QFETCH(QString, locale);
    const QLocale l(locale);
    // No value has more than three decimals, so each pattern here can show it in full. The last
    // one is 1000000000000.25, whose 15 digits just fit the general form.
    for (double v : { 0.0, 12.5, -1234.567, 1234567.891, 999999999.0, 1e9 * 1e3 + 0.25 })
        for (const QString& pattern : { Money, UnitCost, QStringLiteral("0.00#"), QString() }) {
            const QString shown = text::formatNumber(v, pattern, l);
            double back = 0;
            QVERIFY2(text::parseNumber(shown, &back, l), qPrintable(shown));
            QVERIFY2(std::fabs(back - v) < 0.001, qPrintable(shown));
        }
}

void tst_NumberFormat::general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << 42.0 << "42";
    QTest::newRow("negative-fraction") << -3.25 << "-3.25";
    // The sum is stored as roughly 0.30000000000000004; limiting the output to 15 significant
    // digits hides the tail.
    QTest::newRow("binary-noise-hidden") << 0.1 + 0.2 << "0.3";
    QTest::newRow("fifteen-digits") << 123456789012345.0 << "123456789012345";
    // 1E15 would need 16 digits written out, one more than the row above, and so switches to the
    // exponent form.
    QTest::newRow("large-scientific") << 1e15 << "1E15";
    QTest::newRow("small-plain") << 0.0001 << "0.0001";
    QTest::newRow("small-scientific") << 0.000015 << "1.5E-5";
    QTest::newRow("negative-zero") << -0.0 << "0";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NAN";
}

void tst_NumberFormat::general()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(text::formatGeneral(value), expected);
}

// Formatting needs no fonts or windows, so a core application is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(tst_NumberFormat)
#include "tst_NumberFormat.moc"
