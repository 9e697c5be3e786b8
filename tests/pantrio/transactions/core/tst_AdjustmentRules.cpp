// An adjustment's rules without a screen: the header and line checks in their order.

#include "pantrio/shell/PeriodWarning.h"
#include "tests/pantrio/transactions/core/DocumentRulesFixture.h"
#include "tests/pantrio/transactions/core/RuleOutcome.h"

#include <QTest>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

// QObject has to be the first base for moc to accept the class. The fixture comes in as a second
// base, so its members and helpers are used directly in the tests.
class tst_AdjustmentRules : public QObject, public DocumentRulesFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and again for each data row, so
    // each row starts from the fixture's original rows.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void adjustmentHeaderChecksInOrder_data();
    void adjustmentHeaderChecksInOrder();
    void adjustmentLineChecks_data();
    void adjustmentLineChecks();
};

// The rows pin the order of the checks by breaking several things at once and expecting only the
// first message: fiscal year, then location, then lines, then required fields. Moving a check in
// checkHeader shows up here as a different message.
void tst_AdjustmentRules::adjustmentHeaderChecksInOrder_data()
{
    using V = QList<QPair<QString, QVariant>>;
    QTest::addColumn<V>("company");
    QTest::addColumn<V>("adjustment");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const V none;
    QTest::newRow("passes") << none << none << true << QString() << QString();
    // Location and lines are missing too, so this row passes only if the fiscal year is looked at
    // before either.
    QTest::newRow("no-fiscal-year")
        << V { { "FiscalYear", 0 } } << V { { "WarehouseID", QVariant() } } << false
        << "Current fiscal year is not yet defined...\rSee \"Your Company\""
        << "GLPeriod";
    QTest::newRow("location-gone")
        << none << V { { "WarehouseID", 9 } } << true << "Location no longer exists"
        << "WarehouseID";
    // An empty location gets the same message as one that is gone, and not the required-field
    // text, because the location is looked up first.
    QTest::newRow("no-location-before-the-required-fields")
        << none << V { { "WarehouseID", QVariant() }, { "AdjDescription", QVariant() } } << true
        << "Location no longer exists"
        << "WarehouseID";
    QTest::newRow("no-lines") << none << V { { "AdjDescription", QVariant() } } << false
                              << "Quantities have not been entered"
                              << "";
    // Differs from the row above only in having a line, which lets the check get as far as the
    // required fields.
    QTest::newRow("no-description") << none << V { { "AdjDescription", QVariant() } } << true
                                    << "Field 'Description' must have a value"
                                    << "AdjDescription";
}

void tst_AdjustmentRules::adjustmentHeaderChecksInOrder()
{
    using V = QList<QPair<QString, QVariant>>;
    QFETCH(V, company);
    QFETCH(V, adjustment);
    QFETCH(bool, withLine);
    QFETCH(QString, message);
    QFETCH(QString, field);
    setCompany(company);
    // A complete header that passes by itself, so that each data row names only what it breaks.
    V values { { "AdjustmentID", 3 }, { "AdjDescription", "Spoilt" }, { "GLYear", 2005 },
        { "GLPeriod", 4 }, { "AdjDate", QDate(2005, 4, 2) }, { "WarehouseID", 1 },
        { "Posted", false } };
    // Overrides go at the end because newAdjustment sets fields in list order: WarehouseID is set
    // to 1, then to 9, and 9 stays.
    values += adjustment;
    db::Table& a = newAdjustment(values);
    // The line's AdjustmentID must equal the header's 3, as m_lines shows only that document. It
    // is stored after showDocument has run, and checkHeader is still expected to find it.
    if (withLine)
        add(QStringLiteral("IAdjDet"), { { "AdjustmentID", 3 }, { "Seq", 1 }, { "ItemID", 1 } });
    const Outcome o = outcomeOf([&] {
        pantrio::AdjustmentRules::checkHeader(
            m_tdb->db(), a, *m_lookups->tblWarehse, *m_lines, pantrio::PeriodWarningBox(nullptr));
    });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, field);
}

// An empty or negative quantity is accepted, so the item is the only thing that can stop a line
// here. Item 77 is not among the fixture's rows.
void tst_AdjustmentRules::adjustmentLineChecks_data()
{
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<QString>("message");
    const QString undo = QStringLiteral("...\rMake changes or press Esc to undo");
    QTest::newRow("empty-quantity-stored") << QVariant() << QVariant(1) << QString();
    QTest::newRow("minus-three-stored") << QVariant(-3.0) << QVariant(1) << QString();
    QTest::newRow("no-item") << QVariant(2.0) << QVariant()
                             << "Field 'Item no.' must have a value" + undo;
    QTest::newRow("item-gone") << QVariant(2.0) << QVariant(77) << "Item not found" + undo;
}

void tst_AdjustmentRules::adjustmentLineChecks()
{
    QFETCH(QVariant, qty);
    QFETCH(QVariant, item);
    QFETCH(QString, message);
    // The line is filled but never posted, so the check sees it in the state of a row about to be
    // stored.
    db::Table line(m_tdb->db(), QStringLiteral("IAdjDet"));
    line.open();
    line.append();
    line.field(QStringLiteral("Quantity")).setValue(qty);
    line.field(QStringLiteral("ItemID")).setValue(item);
    const Outcome o
        = outcomeOf([&] { pantrio::AdjustmentRules::checkLine(line, *m_lookups->tblItem); });
    QCOMPARE(o.message, message);
    // Both failures concern the item, so the expected field follows from whether a message is
    // expected and needs no column of its own.
    QCOMPARE(o.field, message.isEmpty() ? QString() : QStringLiteral("ItemID"));
}

QTEST_GUILESS_MAIN(tst_AdjustmentRules)
#include "tst_AdjustmentRules.moc"
