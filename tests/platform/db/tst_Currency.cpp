/*
 * Checks money held as a qint64 count of ten-thousandths: conversion from double and from text,
 * scaling by a double, sums and printing. Each _data function feeds rows to the test of the same
 * name. Results are compared as raw units or exact strings, so no tolerance can hide a rounding
 * error.
 */
#include "platform/db/Currency.h"

#include <QTest>

using db::Currency;

class tst_Currency : public QObject {
    Q_OBJECT
private slots:
    void fromDouble_data();
    void fromDouble();
    void multiply_data();
    void multiply();
    void text_data();
    void text();
    void arithmetic();
};

void tst_Currency::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");
    QTest::newRow("exact") << 12.3456 << qint64(123456);
    // 0.00005 is half a unit and becomes 1. Halves go away from zero, so the negative twin below
    // becomes -1 rather than 0.
    QTest::newRow("half-up") << 0.00005 << qint64(1);
    QTest::newRow("half-away-negative") << -0.00005 << qint64(-1);
    // Rounding the exact binary value would give 10000; the decimal the caller wrote decides
    // instead.
    QTest::newRow("half-as-written")
        << 1.00005 << qint64(10001); // 1.00005 is 1.0000499.. in binary
    QTest::newRow("below-half") << 2.00004999 << qint64(20000);
    QTest::newRow("large") << 123456789.12345 << qint64(1234567891235);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("nan-is-zero") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void tst_Currency::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);
    QCOMPARE(Currency::fromDouble(value).units(), units);
}

void tst_Currency::multiply_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<double>("factor");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("quantity") << qint64(12345) << 3.0 << qint64(37035);
    QTest::newRow("half-away") << qint64(1) << 0.5 << qint64(1);
    QTest::newRow("half-away-negative") << qint64(1) << -0.5 << qint64(-1);
    QTest::newRow("fraction") << qint64(10000) << (1.0 / 3.0) << qint64(3333);
    // 1000000 units times 1.23456789 is 1234567.89, which rounds to 1234568.
    QTest::newRow("exchange") << qint64(1000000) << 1.23456789 << qint64(1234568);
}

void tst_Currency::multiply()
{
    QFETCH(qint64, units);
    QFETCH(double, factor);
    QFETCH(qint64, expected);
    QCOMPARE((Currency::fromUnits(units) * factor).units(), expected);
}

void tst_Currency::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");
    QTest::newRow("plain") << "-12.3456" << true << qint64(-123456);
    QTest::newRow("no-decimals") << "7" << true << qint64(70000);
    QTest::newRow("short-decimals") << "7.5" << true << qint64(75000);
    QTest::newRow("rounded-fifth-decimal") << "0.00005" << true << qint64(1);
    QTest::newRow("spaces") << "  3.25 " << true << qint64(32500);
    QTest::newRow("thousands-refused") << "1,234.50" << false << qint64(0);
    QTest::newRow("empty-refused") << "" << false << qint64(0);
    QTest::newRow("letters-refused") << "12a" << false << qint64(0);
    QTest::newRow("dot-only-refused") << "." << false << qint64(0);
}

void tst_Currency::text()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    // A recognisable starting value, so that a refused text can be shown to leave the target
    // alone.
    Currency c = Currency::fromUnits(99);
    QCOMPARE(Currency::fromString(text, &c), ok);
    if (ok) {
        QCOMPARE(c.units(), units);
        Currency back;
        // The printed form must be accepted by the parser and lose nothing.
        QVERIFY(Currency::fromString(c.toString(), &back));
        QCOMPARE(back, c);
    } else {
        QCOMPARE(c.units(), qint64(99)); // untouched
    }
}

void tst_Currency::arithmetic()
{
    const Currency a = Currency::fromDouble(1.1);
    const Currency b = Currency::fromDouble(2.2);
    QCOMPARE((a + b).toString(), QStringLiteral("3.3000"));
    QCOMPARE((a - b).toString(), QStringLiteral("-1.1000"));
    // The whole part is 0 here, so the sign has to be printed separately from it.
    QCOMPARE(Currency::fromUnits(-5).toString(), QStringLiteral("-0.0005"));
    QVERIFY(a < b);
    Currency c;
    c += a;
    c -= b;
    // A default Currency starts at zero: 0 + 11000 - 22000 gives -11000 units.
    QCOMPARE(c, -a);
    QVERIFY(Currency().isZero());
    // The smallest qint64 has no positive counterpart, so toString cannot simply negate the value
    // before printing its digits.
    QCOMPARE(Currency::fromUnits(std::numeric_limits<qint64>::min()).toString(),
        QStringLiteral("-922337203685477.5808"));
}

QTEST_GUILESS_MAIN(tst_Currency)
#include "tst_Currency.moc"
