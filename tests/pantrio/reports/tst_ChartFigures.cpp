// The figures behind the charts: on-hand at each period end worked back through the history,
// and the stock value by item type and by location, against hand-worked tables.

#include "PeriodReportsFixture.h"
#include "pantrio/reports/charts/InventoryCharts.h"
#include "pantrio/reports/figures/PerpetualFigures.h"
#include "pantrio/reports/figures/ValuationFigures.h"

#include <QTest>
#include <cmath>
#include <memory>

using namespace pantrio;
using F = PeriodReportsFixture;

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

/** "4/2004=13 5/2004=13 ..." */
QString describe(const std::vector<Perpetual::PeriodEnd>& ends)
{
    QStringList out;
    // Sizes below 1e-9 are written as 0, so a tiny remainder from adding doubles does not show up
    // as 1e-16 or -0. Twelve significant digits hide similar noise in the other values, which lets
    // the tests compare plain strings.
    for (const Perpetual::PeriodEnd& e : ends)
        out << Charts::periodLabel(e.period) + QLatin1Char('=')
                + QString::number(std::abs(e.onHand) < 1e-9 ? 0.0 : e.onHand, 'g', 12);
    return out.join(QLatin1Char(' '));
}

/** "Produce=525 Lunch=-1200" (cents), in the groups' order. */
QString describe(const std::vector<Valuation::GroupValue>& groups)
{
    QStringList out;
    // A group without a name is shown by its id, as in "#99=400". The order is kept as given, so
    // comparing the string also checks how the groups are sorted.
    for (const Valuation::GroupValue& g : groups)
        out << (g.name.isEmpty() ? QStringLiteral("#%1").arg(g.id) : g.name) + QLatin1Char('=')
                + QString::number(g.valueCents);
    return out.join(QLatin1Char(' '));
}

} // namespace

// Tests two sets of figures. The on-hand tests load the movements of year() and compare both with
// hand-worked values and with the perpetual report; the value tests use handWorked() or a few rows
// of their own. init() adds no rows, so each test has to load what it needs before it calculates.
class tst_ChartFigures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void shiftedPeriod_data();
    void shiftedPeriod();
    void currentPeriod_data();
    void currentPeriod();
    void onHandAtPeriodEnds_data();
    void onHandAtPeriodEnds();
    void onHandDataNamesItemAndLocation_data();
    void onHandDataNamesItemAndLocation();
    void valueByTypeAndLocation_data();
    void valueByTypeAndLocation();
    void valueBarsAgreeWithTheReportsToTheCent();
    void valueOfAnEmptyStore();

private:
    /** The year of movements for the on-hand chart, with the current period 3/2005:
     *
     *    Oats   O100  Main 10, Depot 4
     *      3/2004 receipt 100 (Main, before the twelve periods) | 6/2004 receipt 8 (Main)
     *      12/2004 usage 5 (Main) | 1/2005 adjust -2 (Main) | 2/2005 receipt 4 (Depot)
     *      4/2005 usage 3 (Main, after the last period) | 1/2006 sale 1 (Main)
     *    Rice   R200  Main -3   3/2005 usage 5 (a balance gone negative)
     *    Salt   S300  Main 7    no history
     *    Tea    T400  no balance, no history
     *    Yeast  Y500  Main 2    3/2005 a movement of unknown type 7, quantity 1 (puts in) */
    void year();

    std::unique_ptr<F> m_fx;
};

// The ids of the items that year() adds. The data rows cast them to int because the column type
// must match exactly.
enum { Oats = 30, Rice = 31, Salt = 32, Tea = 33, Yeast = 34 };

void tst_ChartFigures::init()
{
    m_fx = std::make_unique<F>();
    PANTRIO_REQUIRE_DB(m_fx->tdb());
}

void tst_ChartFigures::cleanup() { m_fx.reset(); }

void tst_ChartFigures::year()
{
    using namespace pantrio;
    m_fx->addLocation({ .id = F::Main, .name = QStringLiteral("Main Kitchen") });
    m_fx->addLocation({ .id = F::Depot, .name = QStringLiteral("Depot") });
    m_fx->addItemType(
        { .id = F::DryGoods, .name = QStringLiteral("Dry Goods"), .costingMethod = 1 });
    m_fx->addItem({ .id = Oats,
        .no = QStringLiteral("O100"),
        .description = QStringLiteral("Oats"),
        .type = F::DryGoods });
    m_fx->addItem({ .id = Rice,
        .no = QStringLiteral("R200"),
        .description = QStringLiteral("Rice"),
        .type = F::DryGoods });
    m_fx->addItem({ .id = Salt,
        .no = QStringLiteral("S300"),
        .description = QStringLiteral("Salt"),
        .type = F::DryGoods });
    m_fx->addItem({ .id = Tea,
        .no = QStringLiteral("T400"),
        .description = QStringLiteral("Tea & <Biscuits>"),
        .type = F::DryGoods });
    m_fx->addItem({ .id = Yeast,
        .no = QStringLiteral("Y500"),
        .description = QStringLiteral("Yeast"),
        .type = F::DryGoods });
    m_fx->addBalance(Oats, F::Main, 10);
    m_fx->addBalance(Oats, F::Depot, 4);
    m_fx->addBalance(Rice, F::Main, -3);
    m_fx->addBalance(Salt, F::Main, 7);
    m_fx->addBalance(Yeast, F::Main, 2);
    const auto d = [](int y, int m) { return QDate(y, m, 10); };
    // Lies before the first period shown, so it must not affect the result. Working back from
    // today's balance never reaches it, while adding the history forwards would put 100 too many
    // in each period.
    m_fx->hist(Oats, F::Main, 2004, 3, TransType::POReceipt, d(2004, 3), 100);
    m_fx->hist(Oats, F::Main, 2004, 6, TransType::POReceipt, d(2004, 6), 8);
    m_fx->hist(Oats, F::Main, 2004, 12, TransType::Usage, d(2004, 12), 5);
    m_fx->hist(Oats, F::Main, 2005, 1, TransType::Adjust, d(2005, 1), -2);
    m_fx->hist(Oats, F::Depot, 2005, 2, TransType::POReceipt, d(2005, 2), 4);
    m_fx->hist(Oats, F::Main, 2005, 4, TransType::Usage, d(2005, 4), 3);
    // Period 1 of 2006 is later than 3/2005 although its period number is lower, so year and
    // period have to be compared together. If this sale were missed, the Main figures would be 1
    // too low.
    m_fx->hist(Oats, F::Main, 2006, 1, TransType::Sale, d(2006, 1), 1);
    m_fx->hist(Rice, F::Main, 2005, 3, TransType::Usage, d(2005, 3), 5);
    // The movement type is a bare 7 because it has to be one the code does not know.
    m_fx->hist(Yeast, F::Main, 2005, 3, 7, d(2005, 3), 1);
}

// A year has twelve periods, numbered from 1, and a negative count goes back.
void tst_ChartFigures::shiftedPeriod_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("back-over-new-year") << 2005 << 1 << -1 << "12/2004";
    QTest::newRow("on-over-new-year") << 2004 << 12 << 1 << "1/2005";
    // 3 - 11 is -8, and adding 12 for the year before gives period 4 of 2004. This is the step
    // from the last to the first of the chart's twelve periods.
    QTest::newRow("eleven-back") << 2005 << 3 << -11 << "4/2004";
    QTest::newRow("two-years-on") << 2005 << 3 << 24 << "3/2007";
    // 12 - 12 is 0, which is not a period, so the result must be period 12 of the year before and
    // not 0/2005.
    QTest::newRow("twelve-back-same-period") << 2005 << 12 << -12 << "12/2004";
    QTest::newRow("none") << 2005 << 7 << 0 << "7/2005";
}

void tst_ChartFigures::shiftedPeriod()
{
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(Charts::periodLabel(Perpetual::shiftedPeriod(FiscalPeriod { year, period }, count)),
        expected);
}

// Today is fixed at 15 March 2005 in the test, so 3/2005 in the expected column means the period
// was taken from the date.
void tst_ChartFigures::currentPeriod_data()
{
    QTest::addColumn<bool>("companyRow");
    QTest::addColumn<int>("defaultYear");
    QTest::addColumn<int>("defaultPeriod");
    QTest::addColumn<QString>("expected");
    QTest::newRow("organisation-default") << true << 2004 << 11 << "11/2004";
    QTest::newRow("none-set-today") << true << 0 << 0 << "3/2005";
    // Year and period fall back separately: the missing year comes from the date, while the stored
    // period 7 is kept.
    QTest::newRow("period-only") << true << 0 << 7 << "7/2005";
    QTest::newRow("no-organisation-row") << false << 0 << 0 << "3/2005";
    // A period of 15 is cut down to 12 in the same year, not carried over into 3/2006.
    QTest::newRow("damaged-period-kept-in-range") << true << 2005 << 15 << "12/2005";
}

void tst_ChartFigures::currentPeriod()
{
    QFETCH(bool, companyRow);
    QFETCH(int, defaultYear);
    QFETCH(int, defaultPeriod);
    QFETCH(QString, expected);
    // Without this insert the table has no row to read, which must give the same answer as a row
    // of zeros.
    if (companyRow)
        m_fx->insert("Company", { "CompanyNo", "DefaultPeriodYYYY", "DefaultPeriodPP" },
            { 1, defaultYear, defaultPeriod });
    QCOMPARE(Charts::periodLabel(Charts::currentPeriod(m_fx->db(), QDate(2005, 3, 15))), expected);
}

// Main is traced like this: today's 10, plus the sale of 1 and the usage of 3 that came later,
// gives 14 for 3/2005. Undoing the adjustment of -2 gives 16 for 12/2004, undoing the usage of 5
// gives 21 for 11/2004, and taking off the receipt of 8 gives 13 for 5/2004.
void tst_ChartFigures::onHandAtPeriodEnds_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("expected");
    // Worked by hand from the year above: each end is today's on-hand less what every later
    // period moved.
    QTest::newRow("main-across-the-year-change")
        << int(Oats) << int(F::Main)
        << "4/2004=13 5/2004=13 6/2004=21 7/2004=21 8/2004=21 9/2004=21 10/2004=21 "
           "11/2004=21 12/2004=16 1/2005=14 2/2005=14 3/2005=14";
    // The one Depot movement is the receipt of 4 in 2/2005, so the balance is 4 from then on and 0
    // before it.
    QTest::newRow("depot-moves-left-out-elsewhere")
        << int(Oats) << int(F::Depot)
        << "4/2004=0 5/2004=0 6/2004=0 7/2004=0 8/2004=0 9/2004=0 10/2004=0 "
           "11/2004=0 12/2004=0 1/2005=0 2/2005=4 3/2005=4";
    // Location 0 adds the two together: 14 at Main and 4 at Depot make 18 for 3/2005.
    QTest::newRow("all-locations-together")
        << int(Oats) << 0
        << "4/2004=13 5/2004=13 6/2004=21 7/2004=21 8/2004=21 9/2004=21 10/2004=21 "
           "11/2004=21 12/2004=16 1/2005=14 2/2005=18 3/2005=18";
    // A usage of 5 that ends at -3 must have started from 2. The negative balance is carried
    // through and not raised to zero.
    QTest::newRow("negative-balance")
        << int(Rice) << int(F::Main)
        << "4/2004=2 5/2004=2 6/2004=2 7/2004=2 8/2004=2 9/2004=2 10/2004=2 "
           "11/2004=2 12/2004=2 1/2005=2 2/2005=2 3/2005=-3";
    QTest::newRow("no-history-flat-at-today")
        << int(Salt) << 0
        << "4/2004=7 5/2004=7 6/2004=7 7/2004=7 8/2004=7 9/2004=7 10/2004=7 "
           "11/2004=7 12/2004=7 1/2005=7 2/2005=7 3/2005=7";
    QTest::newRow("no-balance-no-history")
        << int(Tea) << 0
        << "4/2004=0 5/2004=0 6/2004=0 7/2004=0 8/2004=0 9/2004=0 10/2004=0 "
           "11/2004=0 12/2004=0 1/2005=0 2/2005=0 3/2005=0";
    // Salt has a balance at Main only. Asking for Depot must give zeros, not the 7 held elsewhere.
    QTest::newRow("location-without-a-balance")
        << int(Salt) << int(F::Depot)
        << "4/2004=0 5/2004=0 6/2004=0 7/2004=0 8/2004=0 9/2004=0 10/2004=0 "
           "11/2004=0 12/2004=0 1/2005=0 2/2005=0 3/2005=0";
    // Today's 2 less the 1 put in during 3/2005 leaves 1 for the earlier periods. Had the unknown
    // type counted as taking out, they would show 3.
    QTest::newRow("unknown-type-puts-in")
        << int(Yeast) << int(F::Main)
        << "4/2004=1 5/2004=1 6/2004=1 7/2004=1 8/2004=1 9/2004=1 10/2004=1 "
           "11/2004=1 12/2004=1 1/2005=1 2/2005=1 3/2005=2";
}

void tst_ChartFigures::onHandAtPeriodEnds()
{
    QFETCH(int, item);
    QFETCH(int, location);
    QFETCH(QString, expected);
    year();
    const auto ends = Perpetual::onHandByPeriod(
        m_fx->db(), item, location, FiscalPeriod { 2005, 3 }, Charts::OnHandPeriods);
    QCOMPARE(describe(ends), expected);

    // Each end is the closing balance the perpetual report gives for that period.
    for (const Perpetual::PeriodEnd& e : ends) {
        Perpetual::Request r;
        // The request names a period and a location but no item, so lines for other items come
        // back too and are filtered below.
        r.period = e.period;
        r.selection.warehouseID = location;
        const auto lines = Perpetual::compute(m_fx->db(), r);
        double closing = 0; // an item without a balance row has no report line
        // The value is assigned and not added up, so this relies on the report giving one line per
        // item, also when all locations are asked for.
        for (const Perpetual::Line& l : lines)
            if (l.itemID == item)
                closing = l.closing;
        QVERIFY2(std::abs(closing - e.onHand) < 1e-9,
            qPrintable(QStringLiteral("%1: report %2, chart %3")
                           .arg(Charts::periodLabel(e.period))
                           .arg(closing)
                           .arg(e.onHand)));
    }
}

void tst_ChartFigures::onHandDataNamesItemAndLocation_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("itemText");
    QTest::addColumn<QString>("locationText");
    QTest::newRow("one-location") << int(Oats) << int(F::Depot) << "O100: Oats"
                                  << "Depot";
    QTest::newRow("all-locations") << int(Oats) << 0 << "O100: Oats"
                                   << "All Locations";
    // Neither id is among the rows year() adds, so the texts must fall back to the bare ids
    // instead of being empty.
    QTest::newRow("deleted-item-and-location") << 99 << 77 << "Item 99"
                                               << "Location 77";
}

void tst_ChartFigures::onHandDataNamesItemAndLocation()
{
    QFETCH(int, item);
    QFETCH(int, location);
    QFETCH(QString, itemText);
    QFETCH(QString, locationText);
    year();
    // Zeros mean that no default period is set, so the range is worked out from the date passed in
    // and ends at 3/2005.
    m_fx->insert("Company", { "CompanyNo", "DefaultPeriodYYYY", "DefaultPeriodPP" }, { 1, 0, 0 });
    const Charts::OnHandData data
        = Charts::onHandData(m_fx->db(), item, location, QDate(2005, 3, 15));
    QCOMPARE(data.itemText, itemText);
    QCOMPARE(data.locationText, locationText);
    QCOMPARE(int(data.ends.size()), Charts::OnHandPeriods);
    // The oldest period comes first: twelve periods ending at 3/2005 start eleven earlier, at
    // 4/2004.
    QCOMPARE(Charts::periodLabel(data.ends.front().period), QStringLiteral("4/2004"));
    QCOMPARE(Charts::periodLabel(data.ends.back().period), QStringLiteral("3/2005"));
}

// A zero for location or type leaves that filter off. Without filters both groupings must come to
// the same total: the types add up to 183 cents, and so do the locations, -467 + 650. Breakfast is
// listed although it is worth 0, so a group is not dropped for having no value.
void tst_ChartFigures::valueByTypeAndLocation_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("byType");
    QTest::addColumn<QString>("byLocation");
    // The hand-worked stock of the period reports (PeriodReportsFixture), in cents: Apples
    // 10 and -3 at 0.50, Beans 3 at the standard 1.25, Cups 2.5 at 0.333 (83.25 -> 83), Eggs
    // 7 at 0.25, Flour 5 at 0.80 of a type that does not exist (#99, first: no name), the
    // breakfast meal -20 at 0, the lunch meal -8 and -4 at 1.00.
    QTest::newRow("everything") << 0 << 0
                                << "#99=400 Breakfast=0 Dry Goods=375 Lunch=-1200 Paper=83 "
                                   "Produce=525"
                                << "Depot=-467 Main Kitchen=650";
    // Produce 675, Dry Goods 375, the nameless type 400 and Lunch -800 make the 650. Paper is
    // absent because Cups are held at Depot.
    QTest::newRow("one-location") << int(F::Main) << 0
                                  << "#99=400 Breakfast=0 Dry Goods=375 Lunch=-800 Produce=675"
                                  << "Main Kitchen=650";
    // Apples 500 and Eggs 175 make 675 at Main; the -3 Apples at Depot take off 150, which leaves
    // 525 for the type.
    QTest::newRow("one-type") << 0 << int(F::Produce) << "Produce=525"
                              << "Depot=-150 Main Kitchen=675";
    QTest::newRow("location-and-type") << int(F::Depot) << int(F::Produce) << "Produce=-150"
                                       << "Depot=-150";
}

void tst_ChartFigures::valueByTypeAndLocation()
{
    QFETCH(int, location);
    QFETCH(int, type);
    QFETCH(QString, byType);
    QFETCH(QString, byLocation);
    m_fx->handWorked();
    ReportSelection selection;
    selection.warehouseID = location;
    selection.itemTypeID = type;
    const Valuation::ValueGroups groups = Valuation::computeGroups(m_fx->db(), selection);
    QCOMPARE(describe(groups.byType), byType);
    QCOMPARE(describe(groups.byLocation), byLocation);
}

void tst_ChartFigures::valueBarsAgreeWithTheReportsToTheCent()
{
    // Half a unit at two locations at one cent: each location line rounds 0.5 cent up to 1,
    // the item's whole unit is worth 1 cent. The location bars add the per-location report's
    // lines (2), the type bar the by-type report's item values (1).
    m_fx->addLocation({ .id = F::Main, .name = QStringLiteral("Main Kitchen") });
    m_fx->addLocation({ .id = F::Depot, .name = QStringLiteral("Depot") });
    m_fx->addItemType({ .id = F::Produce, .name = QStringLiteral("Produce"), .costingMethod = 1 });
    m_fx->addItem({ .id = Oats,
        .no = QStringLiteral("O100"),
        .description = QStringLiteral("Oats"),
        .type = F::Produce,
        .average = 0.01,
        .price = 0 });
    m_fx->addBalance(Oats, F::Main, 0.5);
    m_fx->addBalance(Oats, F::Depot, 0.5);
    const Valuation::ValueGroups groups = Valuation::computeGroups(m_fx->db(), {});
    QCOMPARE(describe(groups.byType), QStringLiteral("Produce=1"));
    // The two bars add up to 2 while the type bar shows 1, so the two charts may differ by a cent.
    // Forcing them to agree would break the match with one of the reports.
    QCOMPARE(describe(groups.byLocation), QStringLiteral("Depot=1 Main Kitchen=1"));

    Valuation::Request byType;
    byType.byType = true;
    qint64 typeTotal = 0;
    // Added in whole cents from values the report has already rounded, so the sum brings in no
    // rounding of its own.
    for (const Valuation::Line& l : Valuation::compute(m_fx->db(), byType))
        typeTotal += l.valueCents;
    QCOMPARE(groups.byType.front().valueCents, typeTotal);
}

// The store has a location but no items or balances. Groups come from the stock found, so the
// location must not appear as a bar of 0.
void tst_ChartFigures::valueOfAnEmptyStore()
{
    m_fx->addLocation({ .id = F::Main, .name = QStringLiteral("Main Kitchen") });
    const Valuation::ValueGroups groups = Valuation::computeGroups(m_fx->db(), {});
    QVERIFY(groups.byType.empty());
    QVERIFY(groups.byLocation.empty());
}

// Runs without a GUI application object, so a test that creates widgets cannot be added here
// unless this is changed to QTEST_MAIN.
QTEST_GUILESS_MAIN(tst_ChartFigures)
#include "tst_ChartFigures.moc"
