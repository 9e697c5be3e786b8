// The period report figures against hand-worked tables (PeriodReportsFixture::handWorked).

#include "PeriodReportsFixture.h"
#include "pantrio/reports/figures/CostPerMealFigures.h"
#include "pantrio/reports/figures/PerpetualFigures.h"
#include "pantrio/reports/figures/ReportSelection.h"
#include "pantrio/reports/figures/ValuationFigures.h"

#include <QTest>
#include <cmath>
#include <map>
#include <memory>

using namespace pantrio;
using F = PeriodReportsFixture;

namespace {

// Checks the period report figures by running the report calculations over one small set of
// hand-worked stock data and comparing the results with tables written out as text. Fresh data is
// set up before each test row and dropped after it, so a test may delete or add records freely.
// Perpetual and valuation lines are flattened into short strings by the describe helpers, while
// the cost per meal test formats its own. Beside the fixed tables, several tests check rules that
// hold between results: one period's closing is the next one's opening, and subsets by location or
// type add up to the whole. Numbers are printed to twelve digits with near-zero values forced to
// 0, so float residue cannot alter the text.
QString num(double v) { return QString::number(std::abs(v) < 1e-9 ? 0.0 : v, 'g', 12); }

/** "A100 o=11 r=4.5 a=-2 u=2.5 c=11", per location "A100@Depot ...", then the movements
 *  " | 03-05 3 4 =15" (day, type, quantity, balance after). */
QString describe(const Perpetual::Line& l, bool withMovements)
{
    QString s = l.itemNo;
    // A line merged over several locations carries warehouse 0 and gets no "@" part, so the text
    // also shows whether the figures were split by location.
    if (l.warehouseID)
        s += QLatin1Char('@') + l.warehouseName;
    s += QStringLiteral(" o=%1 r=%2 a=%3 u=%4 c=%5")
             .arg(
                 num(l.opening), num(l.receipts), num(l.adjustments), num(l.usage), num(l.closing));
    // The balance after each movement is printed as well as its quantity, so a wrong movement
    // order shows up even when the totals agree.
    if (withMovements)
        for (const Perpetual::Movement& m : l.movements)
            s += QStringLiteral(" | %1 %2 %3 =%4")
                     .arg(m.date.toString(QStringLiteral("MM-dd")))
                     .arg(m.transType)
                     .arg(num(m.quantity), num(m.balance));
    return s;
}

// Keeps the order of the lines, so comparing the resulting list checks the sorting of the report
// as well as its figures.
QStringList describe(const std::vector<Perpetual::Line>& lines, bool withMovements)
{
    QStringList out;
    for (const auto& l : lines)
        out << describe(l, withMovements);
    return out;
}

/** "B200 q=3 uc=1.25 v=375" (value in cents). */
QStringList describe(const std::vector<Valuation::Line>& lines)
{
    QStringList out;
    for (const auto& l : lines) {
        QString s = l.itemNo;
        if (l.warehouseID)
            s += QLatin1Char('@') + l.warehouseName;
        // The value is printed as whole cents without going through num, so a rounding difference
        // of a single cent fails the comparison.
        out << s
                + QStringLiteral(" q=%1 uc=%2 v=%3")
                      .arg(num(l.quantity), num(l.unitCost.toDouble()))
                      .arg(l.valueCents);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// "_data", which supplies its rows. Renaming a test therefore means renaming its data slot too;
// init and cleanup are reserved names that run around each row.
class tst_ReportFigures : public QObject {
    Q_OBJECT
private slots:
    void fileNamesNameNoFolder_data();
    void fileNamesNameNoFolder();
    void init();
    void cleanup();

    void conditionLineAndCaptions_data();
    void conditionLineAndCaptions();

    void perpetual_data();
    void perpetual();
    void perpetualWorksBackFromOnHand_data();
    void perpetualWorksBackFromOnHand();
    void perpetualOrderAndItemRuns();
    void perpetualSummaryAgreesWithTheMovements();
    void perpetualSubsetsAddUpToTheWhole();
    void quantitiesAreCleanOfFloatNoise();

    void valuation_data();
    void valuation();
    void valuationSubsetsAddUpToTheWhole();
    void valueRounding_data();
    void valueRounding();

    void costPerMeal_data();
    void costPerMeal();
    void costPerMealLocationsAddUpToTheWhole();
    void shareCentsAddsUp_data();
    void shareCentsAddsUp();

private:
    // Holds the database and its records for one test row; created in init and destroyed in
    // cleanup, so nothing a row writes through it is meant to be seen by the next.
    std::unique_ptr<F> m_fx;
};

// Runs before each data row, not once per test function. The database requirement is checked
// before handWorked is called, because the records need a database to go into.
void tst_ReportFigures::init()
{
    m_fx = std::make_unique<F>();
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_fx->handWorked();
}

void tst_ReportFigures::cleanup() { m_fx.reset(); }

// A key of 0 means no restriction on that side and must leave no trace in the condition or the
// caption. Each row gives the two keys and both expected texts.
void tst_ReportFigures::conditionLineAndCaptions_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("caption");
    QTest::newRow("neither") << 0 << 0 << QString() << QString();
    QTest::newRow("location") << 2 << 0 << QStringLiteral("WHERE (WarehouseID = 2)")
                              << QStringLiteral("Location: Depot");
    QTest::newRow("type") << 0 << 5 << QStringLiteral("WHERE (ItemTypeID = 5)")
                          << QStringLiteral("Type: Paper");
    QTest::newRow("both") << 2 << 5
                          << QStringLiteral("WHERE (WarehouseID = 2) AND (ItemTypeID = 5)")
                          << QStringLiteral("Location: Depot     Type: Paper");
    // Keys above 999 must appear as bare digits, without a thousands separator, or the condition
    // would no longer be a valid comparison. The caption stays the same as in the previous row
    // because it is built from the names handed in, not from the keys.
    QTest::newRow("large-keys") << 12345 << 67890
                                << QStringLiteral(
                                       "WHERE (WarehouseID = 12345) AND (ItemTypeID = 67890)")
                                << QStringLiteral("Location: Depot     Type: Paper");
}

void tst_ReportFigures::conditionLineAndCaptions()
{
    QFETCH(int, location);
    QFETCH(int, type);
    QFETCH(QString, condition);
    QFETCH(QString, caption);
    const ReportSelection s { location, type };
    QCOMPARE(s.conditionLine(), condition);
    // Both names are passed even when a key is 0, so the caption has to decide from the selection,
    // not from an empty name, which parts to show.
    QCOMPARE(SelectionCaption(s, QStringLiteral("Depot"), QStringLiteral("Paper")), caption);
    // The month is padded to two digits: period 3 becomes 03, while 11 stays as it is.
    QCOMPARE(PeriodCaption({ 2005, 3 }), QStringLiteral("Period: 03/2005"));
    QCOMPARE(PeriodCaption({ 2005, 11 }), QStringLiteral("Period: 11/2005"));
}

// Each expected line obeys opening + receipts + adjustments - usage = closing. For A100 over all
// locations that is 11 + 4.5 - 2 - 2.5 = 11. Receipts take types 3 and 4 (4 + 0.5), adjustments
// type 1 with its own sign (-2), and usage types 5 and 2 (1.5 + 1). Type 7 on F600 also counts as
// an adjustment, here +1.
void tst_ReportFigures::perpetual_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("perLocation");
    QTest::addColumn<bool>("byType");
    QTest::addColumn<QStringList>("expected");

    // With locations merged, the movements of an item run in one sequence with one balance: A100
    // has the Depot usage of 03-08 between the Main Kitchen movements of 03-05 and 03-12. Items
    // without movements in the period, such as C300, still get a line with opening equal to
    // closing.
    QTest::newRow("by-item-all-locations")
        << 0 << 0 << false << false
        << QStringList {
               "1001 o=0 r=0 a=0 u=20 c=-20 | 03-31 5 20 =-20",
               "1002 o=0 r=0 a=0 u=12 c=-12 | 03-31 5 8 =-8 | 03-31 5 4 =-12",
               "A100 o=11 r=4.5 a=-2 u=2.5 c=11 | 03-05 3 4 =15 | 03-08 5 1.5 =13.5"
               " | 03-12 1 -2 =11.5 | 03-20 2 1 =10.5 | 03-20 4 0.5 =11",
               "B200 o=5 r=0 a=0 u=2 c=3 | 03-15 5 2 =3",
               "C300 o=2 r=0 a=0 u=0 c=2",
               "E500 o=7 r=0 a=0 u=0 c=7",
               "F600 o=6 r=0 a=1 u=2 c=5 | 03-10 5 2 =4 | 03-11 7 1 =5",
           };
    QTest::newRow("by-item-main-kitchen")
        << F::Main << 0 << false << false
        << QStringList {
               "1001 o=0 r=0 a=0 u=20 c=-20 | 03-31 5 20 =-20",
               "1002 o=0 r=0 a=0 u=8 c=-8 | 03-31 5 8 =-8",
               "A100 o=14.5 r=4.5 a=-2 u=1 c=16 | 03-05 3 4 =18.5 | 03-12 1 -2 =16.5"
               " | 03-20 2 1 =15.5 | 03-20 4 0.5 =16",
               "B200 o=5 r=0 a=0 u=2 c=3 | 03-15 5 2 =3",
               "E500 o=7 r=0 a=0 u=0 c=7",
               "F600 o=6 r=0 a=1 u=2 c=5 | 03-10 5 2 =4 | 03-11 7 1 =5",
           };
    // Stock may be negative: A100 opens at -3.5 here and closes at -5. The figures must keep the
    // sign, since the Main Kitchen's 14.5 and this -3.5 make up the 11 of the merged line.
    QTest::newRow("by-item-depot") << F::Depot << 0 << false << false
                                   << QStringList {
                                          "1002 o=0 r=0 a=0 u=4 c=-4 | 03-31 5 4 =-4",
                                          "A100 o=-3.5 r=0 a=0 u=1.5 c=-5 | 03-08 5 1.5 =-5",
                                          "C300 o=2 r=0 a=0 u=0 c=2",
                                      };
    // The column is declared as int and the stream operator records the type of the value it is
    // given, so the type key is cast to match.
    QTest::newRow("by-item-produce")
        << 0 << int(F::Produce) << false << false
        << QStringList {
               "A100 o=11 r=4.5 a=-2 u=2.5 c=11 | 03-05 3 4 =15 | 03-08 5 1.5 =13.5"
               " | 03-12 1 -2 =11.5 | 03-20 2 1 =10.5 | 03-20 4 0.5 =11",
               "E500 o=7 r=0 a=0 u=0 c=7",
           };
    QTest::newRow("by-item-depot-produce")
        << F::Depot << int(F::Produce) << false << false
        << QStringList { "A100 o=-3.5 r=0 a=0 u=1.5 c=-5 | 03-08 5 1.5 =-5" };
    // Lines sort by item number first and by location name second, which puts 1002@Depot ahead of
    // 1002@Main Kitchen.
    QTest::newRow("by-item-location")
        << 0 << 0 << true << false
        << QStringList {
               "1001@Main Kitchen o=0 r=0 a=0 u=20 c=-20 | 03-31 5 20 =-20",
               "1002@Depot o=0 r=0 a=0 u=4 c=-4 | 03-31 5 4 =-4",
               "1002@Main Kitchen o=0 r=0 a=0 u=8 c=-8 | 03-31 5 8 =-8",
               "A100@Depot o=-3.5 r=0 a=0 u=1.5 c=-5 | 03-08 5 1.5 =-5",
               "A100@Main Kitchen o=14.5 r=4.5 a=-2 u=1 c=16 | 03-05 3 4 =18.5"
               " | 03-12 1 -2 =16.5 | 03-20 2 1 =15.5 | 03-20 4 0.5 =16",
               "B200@Main Kitchen o=5 r=0 a=0 u=2 c=3 | 03-15 5 2 =3",
               "C300@Depot o=2 r=0 a=0 u=0 c=2",
               "E500@Main Kitchen o=7 r=0 a=0 u=0 c=7",
               "F600@Main Kitchen o=6 r=0 a=1 u=2 c=5 | 03-10 5 2 =4 | 03-11 7 1 =5",
           };
    // Type names in order, the missing type (no name) first.
    QTest::newRow("by-type-item")
        << 0 << 0 << false << true
        << QStringList {
               "F600 o=6 r=0 a=1 u=2 c=5 | 03-10 5 2 =4 | 03-11 7 1 =5",
               "1001 o=0 r=0 a=0 u=20 c=-20 | 03-31 5 20 =-20",
               "B200 o=5 r=0 a=0 u=2 c=3 | 03-15 5 2 =3",
               "1002 o=0 r=0 a=0 u=12 c=-12 | 03-31 5 8 =-8 | 03-31 5 4 =-12",
               "C300 o=2 r=0 a=0 u=0 c=2",
               "A100 o=11 r=4.5 a=-2 u=2.5 c=11 | 03-05 3 4 =15 | 03-08 5 1.5 =13.5"
               " | 03-12 1 -2 =11.5 | 03-20 2 1 =10.5 | 03-20 4 0.5 =11",
               "E500 o=7 r=0 a=0 u=0 c=7",
           };
}

// Runs each selection twice, with and without movements, so that both forms of the report are held
// to a single expected table.
void tst_ReportFigures::perpetual()
{
    QFETCH(int, location);
    QFETCH(int, type);
    QFETCH(bool, perLocation);
    QFETCH(bool, byType);
    QFETCH(QStringList, expected);
    Perpetual::Request r;
    r.period = { 2005, 3 };
    r.selection = { location, type };
    r.perLocation = perLocation;
    r.byType = byType;
    r.withMovements = true;
    QCOMPARE(describe(Perpetual::compute(m_fx->db(), r), true), expected);

    // The summary members read the same figures without the movement lines.
    r.withMovements = false;
    QStringList summary;
    // The text before the first " | " is the line without its movements, so the summary table is
    // derived from the detailed one and the two cannot drift apart.
    for (const QString& line : expected)
        summary << line.section(QStringLiteral(" | "), 0, 0);
    QCOMPARE(describe(Perpetual::compute(m_fx->db(), r), false), summary);
}

// Shows that history is undone backwards from today's quantity. For period 3 the later usage of 6
// is added back, 10 + 6 = 16 closing, and the receipt of 4 is taken off, 16 - 4 = 12 opening.
// Period 2 has no movements of its own, so it opens and closes at 12, and period 5 simply shows
// the 10 on hand.
void tst_ReportFigures::perpetualWorksBackFromOnHand_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("expected");
    // 10 on hand today, a receipt of 4 in period 3 and a usage of 6 in period 4.
    QTest::newRow("period-3") << 3 << QStringList { "X1 o=12 r=4 a=0 u=0 c=16 | 03-09 3 4 =16" };
    QTest::newRow("period-4") << 4 << QStringList { "X1 o=16 r=0 a=0 u=6 c=10 | 04-02 5 6 =10" };
    QTest::newRow("period-after") << 5 << QStringList { "X1 o=10 r=0 a=0 u=0 c=10" };
    QTest::newRow("period-before") << 2 << QStringList { "X1 o=12 r=0 a=0 u=0 c=12" };
}

void tst_ReportFigures::perpetualWorksBackFromOnHand()
{
    QFETCH(int, period);
    QFETCH(QStringList, expected);
    // This item alone.
    F& f = *m_fx;
    // The hand-worked history and balances would add their own lines to the result. Once both
    // tables are empty, the remaining items yield no lines and X1 stands alone.
    f.db().exec(QStringLiteral("DELETE FROM ") + f.db().dialect().quoteIdentifier("IHist"));
    f.db().exec(QStringLiteral("DELETE FROM ") + f.db().dialect().quoteIdentifier("IBalance"));
    f.addItem({ .id = 30,
        .no = QStringLiteral("X1"),
        .description = QStringLiteral("Onions"),
        .type = F::Produce });
    f.addBalance(30, F::Main, 10);
    f.hist(30, F::Main, 2005, 3, TransType::POReceipt, QDate(2005, 3, 9), 4);
    // The usage is stored as a positive 6; its type, not its sign, makes it reduce the stock.
    f.hist(30, F::Main, 2005, 4, TransType::Usage, QDate(2005, 4, 2), 6);
    Perpetual::Request r;
    r.period = { 2005, period };
    r.withMovements = true;
    QCOMPARE(describe(Perpetual::compute(f.db(), r), true), expected);
}

// Checks the marks that let a report group the lines of one item. The first line of a run has
// firstOfItem set, and each line of the run carries the length of the whole run: 1002 and A100,
// held at two locations, give "1/2" and then "0/2".
void tst_ReportFigures::perpetualOrderAndItemRuns()
{
    Perpetual::Request r;
    r.period = { 2005, 3 };
    r.perLocation = true;
    const auto lines = Perpetual::compute(m_fx->db(), r);
    QStringList runs;
    for (const auto& l : lines)
        runs << QStringLiteral("%1:%2/%3").arg(l.itemNo).arg(l.firstOfItem).arg(l.linesOfItem);
    // The extra parentheses are needed because QCOMPARE is a macro and would take the commas
    // inside the braces as argument separators.
    QCOMPARE(runs,
        (QStringList { "1001:1/1", "1002:1/2", "1002:0/2", "A100:1/2", "A100:0/2", "B200:1/1",
            "C300:1/1", "E500:1/1", "F600:1/1" }));
}

void tst_ReportFigures::perpetualSummaryAgreesWithTheMovements()
{
    // Whatever the period, the opening plus the period's movements is the closing, and the
    // closing of one period is the opening of the next.
    Perpetual::Request r;
    r.withMovements = true;
    // Closing per item from the period last computed. The item key is enough because locations are
    // merged here; with a split by location, two lines would overwrite each other's entry.
    std::map<int, double> lastClosing;
    // The periods must be in ascending order, as each opening is compared with the closing before
    // it. The list crosses two year ends and also jumps from 2005/6 to 2005/12, which works only
    // while the periods in between have no net movement.
    for (const FiscalPeriod p : { FiscalPeriod { 2004, 12 }, FiscalPeriod { 2005, 1 },
             FiscalPeriod { 2005, 2 }, FiscalPeriod { 2005, 3 }, FiscalPeriod { 2005, 4 },
             FiscalPeriod { 2005, 5 }, FiscalPeriod { 2005, 6 }, FiscalPeriod { 2005, 12 },
             FiscalPeriod { 2006, 1 }, FiscalPeriod { 2006, 2 } }) {
        r.period = p;
        for (const auto& l : Perpetual::compute(m_fx->db(), r)) {
            double balance = l.opening;
            // stockEffect turns a stored quantity into a signed change, so a usage of 1.5 lowers
            // the balance and an adjustment of -2 keeps its own sign. Adding up the raw quantities
            // would not reach the closing.
            for (const auto& m : l.movements)
                balance += Perpetual::stockEffect(m.transType, m.quantity);
            QVERIFY2(std::abs(balance - l.closing) < 1e-9, qPrintable(describe(l, true)));
            QVERIFY2(std::abs(l.opening + l.receipts + l.adjustments - l.usage - l.closing) < 1e-9,
                qPrintable(describe(l, true)));
            // The first time an item appears there is no earlier closing to compare with, so it is
            // only recorded.
            if (lastClosing.count(l.itemID))
                QVERIFY2(std::abs(lastClosing[l.itemID] - l.opening) < 1e-9,
                    qPrintable(describe(l, true)));
            lastClosing[l.itemID] = l.closing;
        }
    }
    // After the last movement the closing is today's on-hand quantity.
    QCOMPARE(lastClosing[F::Apples], 7.0);
    QCOMPARE(lastClosing[F::Lunch], -12.0);
}

// Splitting a report must neither lose nor double a quantity. The full report is kept per item and
// compared with the sums of the reports for each part, first by location and then by type.
void tst_ReportFigures::perpetualSubsetsAddUpToTheWhole()
{
    Perpetual::Request whole;
    whole.period = { 2005, 3 };
    std::map<int, Perpetual::Line> all;
    for (const auto& l : Perpetual::compute(m_fx->db(), whole))
        all[l.itemID] = l;
    // A failed check inside returns from the lambda alone, so the split by type is still tried
    // after a failure in the split by location. The macros use a plain return, so the lambda has
    // to stay void.
    auto check = [&](const QList<ReportSelection>& parts, const char* what) {
        std::map<int, Perpetual::Line> sum;
        for (const ReportSelection& s : parts) {
            Perpetual::Request r = whole;
            r.selection = s;
            for (const auto& l : Perpetual::compute(m_fx->db(), r)) {
                // The first access creates an empty line that the parts are then added to; an item
                // present in one part only ends up with just that part's figures.
                Perpetual::Line& t = sum[l.itemID];
                t.opening += l.opening;
                t.receipts += l.receipts;
                t.adjustments += l.adjustments;
                t.usage += l.usage;
                t.closing += l.closing;
            }
        }
        // Comes before the loop because looking up a missing item there would create an empty
        // line, which would pass unnoticed for an item whose figures are all zero.
        QCOMPARE(sum.size(), all.size());
        for (const auto& [id, l] : all) {
            const Perpetual::Line& t = sum[id];
            QVERIFY2(std::abs(t.opening - l.opening) < 1e-9
                    && std::abs(t.closing - l.closing) < 1e-9
                    && std::abs(t.receipts - l.receipts) < 1e-9
                    && std::abs(t.adjustments - l.adjustments) < 1e-9
                    && std::abs(t.usage - l.usage) < 1e-9,
                qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(what), describe(l, false))));
        }
    };
    check({ { F::Main, 0 }, { F::Depot, 0 } }, "locations");
    // The parts must cover each type used by the items, including the one that has no type record;
    // F600 belongs to it and would be missing from the sum otherwise. A new type with items in the
    // fixture has to be added here.
    check({ { 0, F::BreakfastType }, { 0, F::LunchType }, { 0, F::Produce }, { 0, F::DryGoods },
              { 0, F::Paper }, { 0, F::MissingType } },
        "types");
    // The per-location lines are the location subsets side by side.
    Perpetual::Request perLocation = whole;
    perLocation.perLocation = true;
    std::map<int, double> openings;
    for (const auto& l : Perpetual::compute(m_fx->db(), perLocation))
        openings[l.itemID] += l.opening;
    // For A100 the openings are 14.5 at the Main Kitchen and -3.5 at the Depot, together the 11 of
    // the merged line.
    for (const auto& [id, l] : all)
        QCOMPARE(openings[id], l.opening);
}

void tst_ReportFigures::quantitiesAreCleanOfFloatNoise()
{
    // A balance kept by adding tenths: 0.1 + 0.2 + ... is not quite what was added.
    F& f = *m_fx;
    double onHand = 0;
    // Receives 0.1, 0.2 and so on up to 0.7, which is 2.8 on paper. The balance is added up in the
    // same binary steps, so it carries the same kind of residue as a stored running balance.
    for (int i = 0; i < 7; ++i) {
        f.hist(40, F::Main, 2005, 3, TransType::POReceipt, QDate(2005, 3, 1 + i), 0.1 * (i + 1));
        onHand += 0.1 * (i + 1);
    }
    QVERIFY(onHand != 2.8); // the noise is there
    f.addItem({ .id = 40,
        .no = QStringLiteral("N1"),
        .description = QStringLiteral("Nutmeg"),
        .type = F::Produce,
        .average = 1.0,
        .price = 0 });
    f.addBalance(40, F::Main, onHand);
    Perpetual::Request r;
    r.period = { 2005, 3 };
    r.selection = { 0, F::Produce };
    r.withMovements = true;
    const auto lines = Perpetual::compute(f.db(), r);
    const auto it = std::find_if(
        lines.begin(), lines.end(), [](const auto& l) { return l.itemNo == QLatin1String("N1"); });
    QVERIFY(it != lines.end());
    QCOMPARE(it->closing, 2.8);
    QCOMPARE(it->receipts, 2.8);
    // Qt's tolerance for doubles is relative and shrinks to nothing against 0, so this demands an
    // exact zero: 2.8 on hand less 2.8 received must leave no residue at all.
    QCOMPARE(it->opening, 0.0);
    // The third movement brings the balance to 0.1 + 0.2 + 0.3; the running balances have to be
    // cleaned too, not just the totals.
    QCOMPARE(it->movements.at(2).balance, 0.6);
    Valuation::Request v;
    v.selection = { 0, F::Produce };
    for (const auto& l : Valuation::compute(f.db(), v))
        if (l.itemNo == QLatin1String("N1"))
            QCOMPARE(l.quantity, 2.8);
}

// Quantities here are those on hand today, not those at the end of a period: A100 is valued at 7
// although it closes period 3 at 11. Each value is quantity times unit cost in cents, so C300
// gives 2.5 x 0.333 = 0.8325, or 83 cents, and negative stock gives a negative value.
void tst_ReportFigures::valuation_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("perLocation");
    QTest::addColumn<bool>("byType");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by-item") << 0 << 0 << false << false
                             << QStringList { "1001 q=-20 uc=0 v=0", "1002 q=-12 uc=1 v=-1200",
                                    "A100 q=7 uc=0.5 v=350", "B200 q=3 uc=1.25 v=375",
                                    "C300 q=2.5 uc=0.333 v=83", "E500 q=7 uc=0.25 v=175",
                                    "F600 q=5 uc=0.8 v=400" };
    QTest::newRow("by-item-depot") << F::Depot << 0 << false << false
                                   << QStringList { "1002 q=-4 uc=1 v=-400",
                                          "A100 q=-3 uc=0.5 v=-150", "C300 q=2.5 uc=0.333 v=83" };
    QTest::newRow("by-item-standard-type")
        << 0 << int(F::DryGoods) << false << false << QStringList { "B200 q=3 uc=1.25 v=375" };
    QTest::newRow("by-item-location")
        << 0 << 0 << true << false
        << QStringList { "1001@Main Kitchen q=-20 uc=0 v=0", "1002@Depot q=-4 uc=1 v=-400",
               "1002@Main Kitchen q=-8 uc=1 v=-800", "A100@Depot q=-3 uc=0.5 v=-150",
               "A100@Main Kitchen q=10 uc=0.5 v=500", "B200@Main Kitchen q=3 uc=1.25 v=375",
               "C300@Depot q=2.5 uc=0.333 v=83", "E500@Main Kitchen q=7 uc=0.25 v=175",
               "F600@Main Kitchen q=5 uc=0.8 v=400" };
    QTest::newRow("by-type-item") << 0 << 0 << false << true
                                  << QStringList { "F600 q=5 uc=0.8 v=400", "1001 q=-20 uc=0 v=0",
                                         "B200 q=3 uc=1.25 v=375", "1002 q=-12 uc=1 v=-1200",
                                         "C300 q=2.5 uc=0.333 v=83", "A100 q=7 uc=0.5 v=350",
                                         "E500 q=7 uc=0.25 v=175" };
}

void tst_ReportFigures::valuation()
{
    QFETCH(int, location);
    QFETCH(int, type);
    QFETCH(bool, perLocation);
    QFETCH(bool, byType);
    QFETCH(QStringList, expected);
    Valuation::Request r;
    r.selection = { location, type };
    r.perLocation = perLocation;
    r.byType = byType;
    QCOMPARE(describe(Valuation::compute(m_fx->db(), r)), expected);
}

void tst_ReportFigures::valuationSubsetsAddUpToTheWhole()
{
    // Adds the rounded cents of the lines, as a report total does. The splits can match the whole
    // to the cent because C300, the one line that needs rounding, is held at a single location and
    // is never divided.
    auto total = [&](const ReportSelection& s, bool perLocation) {
        Valuation::Request r;
        r.selection = s;
        r.perLocation = perLocation;
        qint64 cents = 0;
        for (const auto& l : Valuation::compute(m_fx->db(), r))
            cents += l.valueCents;
        return cents;
    };
    const qint64 whole = total({}, false);
    QCOMPARE(whole, qint64(183)); // 3.50 + 3.75 + 0.83 + 1.75 + 0 - 12.00 + 4.00
    QCOMPARE(total({ F::Main, 0 }, false) + total({ F::Depot, 0 }, false), whole);
    QCOMPARE(total({}, true), whole);
    qint64 byTypes = 0;
    // The type keys of the fixture, with 99 for the type that has no record. A key left out would
    // drop the value of its items from the sum.
    for (int t : { 1, 2, 6, 7, 8, 99 })
        byTypes += total({ 0, t }, false);
    QCOMPARE(byTypes, whole);
}

// Half cents round away from zero in both directions: 12.5 becomes 13 and -12.5 becomes -13.
// Rounding halves upwards would give -12 for the second and make a reversal differ from the
// original by a cent.
void tst_ReportFigures::valueRounding_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("unitCost");
    QTest::addColumn<qlonglong>("cents");
    QTest::newRow("three-at-standard") << 3.0 << 1.25 << 375LL;
    QTest::newRow("two-and-a-half-at-0.333") << 2.5 << 0.333 << 83LL;
    QTest::newRow("half-cent-up") << 1.0 << 0.125 << 13LL;
    QTest::newRow("negative-half-cent-away-from-zero") << -1.0 << 0.125 << -13LL;
    QTest::newRow("negative-twelve-fifty") << -5.0 << 2.5 << -1250LL;
    QTest::newRow("float-noise-on-a-half") << 0.1 << 0.35 << 4LL; // 3.5 cents spoiled by noise
    QTest::newRow("no-cost") << 7.0 << 0.0 << 0LL;
}

void tst_ReportFigures::valueRounding()
{
    QFETCH(double, quantity);
    QFETCH(double, unitCost);
    QFETCH(qlonglong, cents);
    QCOMPARE(Valuation::valueCents(quantity, db::Currency::fromDouble(unitCost)), qint64(cents));
    // The first argument is the costing method: 2 picks the first amount, 1.25, while 1 and also 0
    // pick the second, 1.40. These checks do not depend on the row.
    QCOMPARE(Valuation::unitCost(2, db::Currency::fromDouble(1.25), db::Currency::fromDouble(1.4)),
        db::Currency::fromDouble(1.25));
    QCOMPARE(Valuation::unitCost(1, db::Currency::fromDouble(1.25), db::Currency::fromDouble(1.4)),
        db::Currency::fromDouble(1.4));
    QCOMPARE(Valuation::unitCost(0, db::Currency::fromDouble(1.25), db::Currency::fromDouble(1.4)),
        db::Currency::fromDouble(1.4));
}

// The cost per meal is (own + shared) / meals, in currency units: lunch gives (1200 + 182) / 12 =
// 115.17 cents, or 1.1517. The overall line does the same with the totals, (1200 + 485) / 32 =
// 52.66 cents. Cost lines are sorted by type name with the nameless type first.
void tst_ReportFigures::costPerMeal_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("cookedDinners");
    QTest::addColumn<QStringList>("meals");
    QTest::addColumn<QStringList>("costs");
    QTest::addColumn<QString>("overall");
    // Other costs: Apples 1.5 @0.50 = 0.75, Beans 2 @1.25 = 2.50, Flour 2 @0.80 = 1.60, 4.85 in
    // all, shared 20 : 12 = 3.03 : 1.82. The sale of apples is not usage.
    // The meals are those of the posted usage documents of 3/2005 (U4, U5): U8 is not posted
    // and U9 is of 4/2005.
    QTest::newRow("all-locations")
        << 0 << false
        << QStringList { "Breakfast meals=20 own=0 shared=303 billed=9000 per=0.1515 price=4.5",
               "Lunch meals=12 own=1200 shared=182 billed=7500 per=1.15166666667 price=6.25" }
        << QStringList { "99: q=2 c=160", "Dry Goods q=2 c=250", "Produce q=1.5 c=75" }
        << QStringLiteral("meals=32 own=1200 other=485 billed=16500 per=0.5265625 price=5.15625");
    // The sharing is redone from the costs of the location alone: its 75 cents of apples all fall
    // on its 4 lunches, so the cost is (400 + 75) / 4 = 118.75 cents each.
    QTest::newRow("depot")
        << F::Depot << false
        << QStringList { "Lunch meals=4 own=400 shared=75 billed=2500 per=1.1875 price=6.25" }
        << QStringList { "Produce q=1.5 c=75" }
        << QStringLiteral("meals=4 own=400 other=75 billed=2500 per=1.1875 price=6.25");
    // Dinners cooked and delivered the same day (a type not kept in stock, so no history): 10
    // at the Depot, priced 7.00. Shared 485 as 20 : 12 : 10 = 230.95 : 138.57 : 115.48.
    QTest::newRow("all-locations-with-cooked-dinners")
        << 0 << true
        << QStringList { "Breakfast meals=20 own=0 shared=231 billed=9000 per=0.1155 price=4.5",
               "Lunch meals=12 own=1200 shared=139 billed=7500 per=1.11583333333 price=6.25",
               "Dinner meals=10 own=0 shared=115 billed=7000 per=0.115 price=7" }
        << QStringList { "99: q=2 c=160", "Dry Goods q=2 c=250", "Produce q=1.5 c=75" }
        << QStringLiteral("meals=42 own=1200 other=485 billed=23500 per=0.40119047619 "
                          "price=5.59523809524");
    // At the Depot 75 shared as 4 : 10 = 21.43 : 53.57.
    QTest::newRow("depot-with-cooked-dinners")
        << F::Depot << true
        << QStringList { "Lunch meals=4 own=400 shared=21 billed=2500 per=1.0525 price=6.25",
               "Dinner meals=10 own=0 shared=54 billed=7000 per=0.054 price=7" }
        << QStringList { "Produce q=1.5 c=75" }
        << QStringLiteral("meals=14 own=400 other=75 billed=9500 per=0.339285714286 "
                          "price=6.78571428571");
    // With no meals there is nothing to divide by, so both averages are absent and shown as "-"
    // instead of a zero that would read as a real cost.
    QTest::newRow("a-location-without-usage")
        << 77 << false << QStringList {} << QStringList {}
        << QStringLiteral("meals=0 own=0 other=0 billed=0 per=- price=-");
}

void tst_ReportFigures::costPerMeal()
{
    QFETCH(int, location);
    QFETCH(bool, cookedDinners);
    QFETCH(QStringList, meals);
    QFETCH(QStringList, costs);
    QFETCH(QString, overall);
    // The dinners are added to this row's own fixture, so the rows without them are unaffected.
    // The type and the item are created before the usage that refers to them.
    if (cookedDinners) {
        constexpr int DinnerType = 3;
        constexpr int Dinner = 22;
        m_fx->addItemType({ .id = DinnerType,
            .name = QStringLiteral("Dinner"),
            .stocked = false,
            .costingMethod = 1 });
        m_fx->addItem({ .id = Dinner,
            .no = QStringLiteral("1003"),
            .description = QStringLiteral("Roast dinner"),
            .type = DinnerType,
            .price = 7.00 });
        m_fx->usage(10, F::Depot, 2005, 3, true, { { Dinner, 10, 0 } });
    }
    const auto opt
        = [](const std::optional<double>& v) { return v ? num(*v) : QStringLiteral("-"); };
    const CostPerMeal::Figures f = CostPerMeal::compute(m_fx->db(), { 2005, 3 }, location);
    QStringList gotMeals, gotCosts;
    for (const auto& m : f.meals)
        gotMeals << QStringLiteral("%1 meals=%2 own=%3 shared=%4 billed=%5 per=%6 price=%7")
                        .arg(m.typeName, num(m.meals))
                        .arg(m.mealItemsCents)
                        .arg(m.sharedCents)
                        .arg(m.billedCents)
                        .arg(opt(m.costPerMeal()), opt(m.averagePrice()));
    // A cost line whose type has no name is shown by its key and a colon, which is how "99:" gets
    // into the expected table.
    for (const auto& c : f.costs)
        gotCosts << QStringLiteral("%1 q=%2 c=%3")
                        .arg(c.typeName.isEmpty() ? QString::number(c.itemTypeID) + QLatin1Char(':')
                                                  : c.typeName,
                            num(c.quantity))
                        .arg(c.costCents);
    QCOMPARE(gotMeals, meals);
    QCOMPARE(gotCosts, costs);
    QCOMPARE(QStringLiteral("meals=%1 own=%2 other=%3 billed=%4 per=%5 price=%6")
                 .arg(num(f.totalMeals))
                 .arg(f.mealItemsCents)
                 .arg(f.otherCents)
                 .arg(f.billedCents)
                 .arg(opt(f.costPerMeal()), opt(f.averagePrice())),
        overall);
}

// Only totals are compared between locations. The shares of a type need not add up, because each
// location divides its own costs: lunch gets 410 x 8 / 28 = 117 cents at the Main Kitchen and 75
// at the Depot, 192 together, against 182 in the full report.
void tst_ReportFigures::costPerMealLocationsAddUpToTheWhole()
{
    const auto all = CostPerMeal::compute(m_fx->db(), { 2005, 3 }, 0);
    const auto main = CostPerMeal::compute(m_fx->db(), { 2005, 3 }, F::Main);
    const auto depot = CostPerMeal::compute(m_fx->db(), { 2005, 3 }, F::Depot);
    QCOMPARE(main.totalMeals + depot.totalMeals, all.totalMeals);
    QCOMPARE(main.otherCents + depot.otherCents, all.otherCents);
    QCOMPARE(main.mealItemsCents + depot.mealItemsCents, all.mealItemsCents);
    QCOMPARE(main.billedCents + depot.billedCents, all.billedCents);
    // Within one report the shares add up to what was shared.
    for (const auto* f : { &all, &main, &depot }) {
        qint64 shared = 0;
        for (const auto& m : f->meals)
            shared += m.sharedCents;
        QCOMPARE(shared, f->otherCents);
    }
}

void tst_ReportFigures::shareCentsAddsUp_data()
{
    QTest::addColumn<qlonglong>("cents");
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<QList<qint64>>("shares");
    // An even split gives 33.33 each, and three times 33 leaves one cent, which goes to the first
    // of the equal weights. The negative row mirrors this with -34 first.
    QTest::newRow("thirds") << 100LL << QList<double> { 1, 1, 1 } << QList<qint64> { 34, 33, 33 };
    QTest::newRow("exact") << 485LL << QList<double> { 20, 12 } << QList<qint64> { 303, 182 };
    QTest::newRow("one-type") << 485LL << QList<double> { 7 } << QList<qint64> { 485 };
    QTest::newRow("negative-cost")
        << -100LL << QList<double> { 1, 1, 1 } << QList<qint64> { -34, -33, -33 };
    // When the weights add up to zero there is no proportion to divide by. The result keeps one
    // entry per weight, all zero, and the 485 cents are not handed out.
    QTest::newRow("no-meals") << 485LL << QList<double> { 0, 0 } << QList<qint64> { 0, 0 };
}

void tst_ReportFigures::shareCentsAddsUp()
{
    QFETCH(qlonglong, cents);
    QFETCH(QList<double>, weights);
    QFETCH(QList<qint64>, shares);
    const QList<qint64> got = CostPerMeal::shareCents(cents, weights);
    QCOMPARE(got, shares);
}

// Names typed by users may contain characters that would point to another folder or that a file
// system rejects; each becomes a hyphen. Empty parts leave no stray space behind.
void tst_ReportFigures::fileNamesNameNoFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Perpetual Summary by Item"
                           << "Main Kitchen"
                           << ""
                           << "Perpetual Summary by Item Main Kitchen";
    // The space in front of a slash goes together with the slash, so "Type /Item" becomes
    // "Type-Item" and not "Type -Item".
    QTest::newRow("entry-with-slashes") << "Perpetual by Type /Item /Location"
                                        << ""
                                        << ""
                                        << "Perpetual by Type-Item-Location";
    QTest::newRow("location-with-a-folder") << "Inventory Count Sheet"
                                            << "Pantry/Cellar"
                                            << ""
                                            << "Inventory Count Sheet Pantry-Cellar";
    // Replacement is character by character: "?*" gives two hyphens, and " | " keeps its spaces as
    // " - ". The leading dots may stay, since without the backslash they no longer lead to a
    // parent folder.
    QTest::newRow("names-a-file-system-refuses")
        << "Value by Type"
        << "..\\Annex: \"Cold\""
        << "Dairy <1> | Eggs?*"
        << "Value by Type ..-Annex- -Cold- Dairy -1- - Eggs--";
}

void tst_ReportFigures::fileNamesNameNoFolder()
{
    QFETCH(QString, entry);
    QFETCH(QString, location);
    QFETCH(QString, type);
    QFETCH(QString, name);
    // With both pointers null, the name consists of just the entry, the location and the type,
    // joined by spaces.
    QCOMPARE(pantrio::ReportFileName(entry, nullptr, nullptr, location, type), name);
}

// Provides a main function without a graphical application object, so the tests run on machines
// without a display. The moc output is included below because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ReportFigures)
#include "tst_ReportFigures.moc"
