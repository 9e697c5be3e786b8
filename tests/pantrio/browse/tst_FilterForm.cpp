/*
 * Checks the filter text that buildFilter() makes from a key, a Yes/No/All choice and the caller's
 * own condition strings. expressions_data() supplies the rows and expressions() runs once for
 * each, feeding a row to buildFilter() and comparing the returned on/off flag and expression. No
 * widget or database is involved, hence the GUI-less main.
 */
#include "pantrio/browse/FilterForm.h"

#include <QTest>

using pantrio::FilterChoice;

class tst_FilterForm : public QObject {
    Q_OBJECT
private slots:
    void expressions_data();
    void expressions();
};

void tst_FilterForm::expressions_data()
{
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("noExpression");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("expression");
    // The two lists spell No differently; the caller's text has to come out unchanged, so both
    // spellings appear in rows.
    const QString itemsNo = QStringLiteral("(Suspended = false)");
    const QString vendorsNo = QStringLiteral("(Suspended <> true)");
    QTest::newRow("type-and-yes") << "ItemTypeID" << 4 << int(FilterChoice::Yes) << itemsNo << true
                                  << "(ItemTypeID = 4) AND (Suspended = true)";
    // Key 0 means no type is picked, so only the choice's condition is left, without an AND.
    QTest::newRow("no-alone") << "ItemTypeID" << 0 << int(FilterChoice::No) << itemsNo << true
                              << "(Suspended = false)";
    QTest::newRow("type-alone") << "ItemTypeID" << 12 << int(FilterChoice::All) << itemsNo << true
                                << "(ItemTypeID = 12)";
    QTest::newRow("nothing-is-off")
        << "ItemTypeID" << 0 << int(FilterChoice::All) << itemsNo << false << "";
    QTest::newRow("negative-key-is-none")
        << "ItemTypeID" << -1 << int(FilterChoice::All) << itemsNo << false << "";
    QTest::newRow("vendors-currency-and-no")
        << "CurrencyID" << 2 << int(FilterChoice::No) << vendorsNo << true
        << "(CurrencyID = 2) AND (Suspended <> true)";
}

void tst_FilterForm::expressions()
{
    QFETCH(QString, keyField);
    QFETCH(int, key);
    QFETCH(int, choice);
    QFETCH(QString, noExpression);
    QFETCH(bool, on);
    QFETCH(QString, expression);
    const pantrio::FilterResult r = pantrio::buildFilter(
        keyField, key, FilterChoice(choice), QStringLiteral("(Suspended = true)"), noExpression);
    QCOMPARE(r.filterOn, on);
    // With the filter off only the flag counts, so the empty expression in those rows is never
    // compared.
    if (on)
        QCOMPARE(r.expression, expression);
}

QTEST_GUILESS_MAIN(tst_FilterForm)
#include "tst_FilterForm.moc"
