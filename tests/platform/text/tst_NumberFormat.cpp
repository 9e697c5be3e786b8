/*
 * Checks text::formatNumber against number patterns and text::formatGeneral against bare values,
 * in two table-driven tests. Each _data slot fills a table, and QtTest then runs the slot of the
 * matching name once per row. A row's values are fetched by column name, so the names and types
 * given to addColumn and QFETCH have to agree. The formatting needs no widgets, so the runner
 * starts without a GUI.
 */
#include "platform/text/NumberFormat.h"

#include <QTest>
#include <limits>

class tst_NumberFormat : public QObject {
    Q_OBJECT
private slots:
    void pattern_data();
    void pattern();
    void general_data();
    void general();
};

namespace {
// The part after the semicolon formats negative values, whose brackets take the place of the minus
// sign. Two decimals are fixed and a third shows only when it is not zero.
const QString Money = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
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
    // The sign is judged after rounding: at three decimals -0.0001 becomes zero, so the bracketed
    // section must not be used.
    QTest::newRow("money-tiny-negative-is-unsigned-zero") << -0.0001 << Money << "0.00";
    QTest::newRow("money-millions") << 12345678.0 << Money << "12,345,678.00";
    QTest::newRow("money-billions-keep-grouping")
        << 1234567890123.0 << Money << "1,234,567,890,123.00";
    // Rounding to three decimals gives 1000.000, so the carry adds an integer digit that needs its
    // own comma, and the optional third decimal drops out.
    QTest::newRow("money-carry-into-new-digit") << 999.9996 << Money << "1,000.00";
    // The nearest double to 2.675 lies slightly below it, so rounding the exact binary value would
    // give 2.67.
    QTest::newRow("money-half-away-from-zero") << 2.675 << QStringLiteral("0.00") << "2.68";
    QTest::newRow("negative-half-away-from-zero") << -2.675 << QStringLiteral("0.00") << "-2.68";
    QTest::newRow("unit-cost-five-decimals") << 1.234567 << UnitCost << "1.23457";
    QTest::newRow("unit-cost-trailing-zeros-dropped") << 1.2 << UnitCost << "1.20";
    QTest::newRow("unit-cost-negative") << -0.00125 << UnitCost << "(0.00125)";
    QTest::newRow("no-decimals") << 1234.5 << QStringLiteral("#,##0") << "1,235";
    QTest::newRow("optional-integer-digit") << 0.5 << QStringLiteral("#.00") << ".50";
    QTest::newRow("minimum-integer-digits") << 7.0 << QStringLiteral("000") << "007";
    // A third section, when present, formats zero.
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

void tst_NumberFormat::general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << 42.0 << "42";
    QTest::newRow("negative-fraction") << -3.25 << "-3.25";
    // The sum is stored as about 0.30000000000000004, which 15 significant digits reduce to 0.3.
    QTest::newRow("binary-noise-hidden") << 0.1 + 0.2 << "0.3";
    QTest::newRow("fifteen-digits") << 123456789012345.0 << "123456789012345";
    // With 16 integer digits this is one more than the row above, and the output changes to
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

QTEST_GUILESS_MAIN(tst_NumberFormat)
#include "tst_NumberFormat.moc"
