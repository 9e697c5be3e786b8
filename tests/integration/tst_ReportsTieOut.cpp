// The period reports against the postings: a history made by entering receipts, adjustments,
// usage and a count across two periods and two locations and posting them through the real
// postings, read back through the figure classes, the laid-out reports and the totals screen.

#include "pantrio/data/Tables.h"
#include "pantrio/reports/PerpetualReports.h"
#include "pantrio/reports/figures/CostPerMealFigures.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/integration/TieOutChecks.h"
#include "tests/support/TestDatabase.h"
#include "tools/sample/SampleDocuments.h"

#include <QTest>
#include <memory>

using namespace tieout;

namespace {

// Zero is left free on purpose of use: a ReportSelection with 0 for the location or the type
// selects all of them. Test rows cast these values with int() because a QTest column accepts only
// the exact type it was declared with.
enum Location { Main = 1, Satellite = 2 };
enum Type { Produce = 10, DryGoods = 11, Cleaning = 12 };
enum Item { Apples = 1, Beans = 2, Cornmeal = 3, Dates = 4, Soap = 5, Figs = 6 };
enum Vendor { HomeVendor = 1, ForeignVendor = 2 };

const FiscalPeriod December { 2025, 12 };
const FiscalPeriod January { 2026, 1 }; // the current period
const FiscalPeriod February { 2026, 2 }; // nothing posted yet

db::Currency money(double v) { return db::Currency::fromDouble(v); }

} // namespace

// Every figure is reached by more than one road (stored balances, figure classes, export rows,
// page texts) and the roads must agree. Qt Test runs init() and cleanup() around each data row, so
// each row gets its own database with the whole history posted again, and a test may add documents
// without touching the others.
class tst_ReportsTieOut : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void postingsLeaveTheHandWorkedBooks();
    void summaryClosesOnTheTotals_data();
    void summaryClosesOnTheTotals();
    void detailAgreesWithTheSummary_data();
    void detailAgreesWithTheSummary();
    void valueIsOnHandAtTheMethodsCost_data();
    void valueIsOnHandAtTheMethodsCost();
    void selectionsAddUpToTheWhole_data();
    void selectionsAddUpToTheWhole();
    void rangeOverTheYearsTurnTiesOut_data();
    void rangeOverTheYearsTurnTiesOut();
    void costPerMealTiesOutToTheHandWorkedTable_data();
    void costPerMealTiesOutToTheHandWorkedTable();

private:
    void insert(const QString& table, const QList<QPair<QString, QVariant>>& values);
    void setCurrentPeriod(const FiscalPeriod& p);
    /** The history: two periods at two locations, every kind of document, posted. */
    void liveTwoPeriods();
    // Valid only between init() and cleanup(), because it dereferences m_tdb.
    db::Database& db() { return m_tdb->db(); }

    // Declared ahead of the lookups built on its database, so that even plain member destruction,
    // which runs in reverse, takes the lookups down first.
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
};

void tst_ReportsTieOut::insert(const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    m_tdb->insert(table, values);
}

// Writes the period into the Company row, the year going to both FiscalYear and DefaultPeriodYYYY,
// hence its two appearances in the bound values. The statement is an UPDATE without a condition,
// so it relies on init() having inserted the one company row.
void tst_ReportsTieOut::setCurrentPeriod(const FiscalPeriod& p)
{
    const db::Dialect& d = db().dialect();
    db().exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?")
                  .arg(d.quoteIdentifier(QStringLiteral("Company")),
                      d.quoteIdentifier(QStringLiteral("FiscalYear")),
                      d.quoteIdentifier(QStringLiteral("DefaultPeriodYYYY")),
                      d.quoteIdentifier(QStringLiteral("DefaultPeriodPP"))),
        { p.year, p.year, p.period });
}

void tst_ReportsTieOut::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    // The schema comes from the application's own table definitions, so a new table or column
    // reaches this test without a change here.
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    insert(QStringLiteral("Company"),
        { { "CompanyNo", 1 }, { "CompanyName", QStringLiteral("Meals") }, { "FiscalYear", 2025 } });
    insert(QStringLiteral("Currency"),
        { { "CurrencyID", 1 }, { "CurrencyName", QStringLiteral("US $") },
            { "ExchangeRate", 1.0 } });
    insert(QStringLiteral("Currency"),
        { { "CurrencyID", 2 }, { "CurrencyName", QStringLiteral("Euro") },
            { "ExchangeRate", 1.25 } });
    insert(QStringLiteral("Warehse"),
        { { "WarehouseID", Main }, { "WarehouseName", QStringLiteral("Main Kitchen") } });
    insert(QStringLiteral("Warehse"),
        { { "WarehouseID", Satellite }, { "WarehouseName", QStringLiteral("Satellite Kitchen") } });
    // The stocked flag decides whether usage moves the balance: one soap is used in December, yet
    // its balance stays at the 4 received. The method decides the cost at which stock is valued,
    // the running average or the item's standard.
    const auto type = [this](int id, const char* name, bool stocked, int method) {
        insert(QStringLiteral("ItemType"),
            { { "ItemTypeID", id }, { "TypeName", QString::fromLatin1(name) },
                { "Inventory", stocked }, { "CostingMethod", method } });
    };
    type(Produce, "Produce", true, pantrio::CostingMethod::WeightedAverage);
    type(DryGoods, "Dry Goods", true, pantrio::CostingMethod::Standard);
    type(Cleaning, "Cleaning", false, pantrio::CostingMethod::WeightedAverage);
    // A standard of 0 goes with the items costed by average. Cornmeal and dates are valued at 1.60
    // and 1.30 whatever their receipts cost, so changing these two numbers changes the hand-worked
    // values further down.
    const auto item = [this](int id, const char* no, const char* name, int type, double standard) {
        insert(QStringLiteral("Item"),
            { { "ItemID", id }, { "ItemNo", QString::fromLatin1(no) },
                { "ItemDescription", QString::fromLatin1(name) }, { "ItemTypeID", type },
                { "Suspended", false }, { "StandardCost", standard } });
    };
    item(Apples, "A100", "Apples", Produce, 0);
    item(Beans, "B200", "Beans", Produce, 0);
    item(Cornmeal, "C300", "Cornmeal", DryGoods, 1.60);
    item(Dates, "D400", "Dates", DryGoods, 1.30);
    item(Soap, "E500", "Soap", Cleaning, 0);
    item(Figs, "F600", "Figs", Produce, 0);
    insert(QStringLiteral("Vendor"),
        { { "VendorID", HomeVendor }, { "VendorNo", QStringLiteral("V1") },
            { "VendorName", QStringLiteral("Home Foods") }, { "CurrencyID", 1 },
            { "Suspended", false } });
    insert(QStringLiteral("Vendor"),
        { { "VendorID", ForeignVendor }, { "VendorNo", QStringLiteral("V2") },
            { "VendorName", QStringLiteral("Abroad Foods") }, { "CurrencyID", 2 },
            { "Suspended", false } });
    // Built once the vendors, types and items are in the tables. A test that adds items later
    // builds it anew before entering documents.
    m_lookups = std::make_unique<TdmLookUpsInv>(db());
    m_app = std::make_unique<ui::Application>();
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    // Runs last because the documents refer to the vendors, locations and items inserted above.
    liveTwoPeriods();
}

// The lookups hold on to the database they were built from, so the database goes last.
void tst_ReportsTieOut::cleanup()
{
    m_app.reset();
    m_prompter.reset();
    m_lookups.reset();
    m_tdb.reset();
}

// The expected numbers of all the tests rest on this order of entry and posting. Within each
// period the receipts are posted before any usage, since a receipt averages its cost with the
// stock on hand at that moment. If January's 6 apples were used first, the average would be (6 x
// 2.00 + 5 x 2.30) / 11 = 2.14 and not 2.09.
void tst_ReportsTieOut::liveTwoPeriods()
{
    sample::SampleDocuments docs(db(), *m_lookups);
    const auto d = [](int y, int m, int day) { return QDate(y, m, day); };

    setCurrentPeriod(December);
    docs.enterReceipt(HomeVendor, Main, d(2025, 12, 3), QStringLiteral("PO-1"),
        { { Apples, 10, money(2.00) }, { Beans, 5, money(3.10) }, { Cornmeal, 20, money(1.50) },
            { Soap, 4, money(5.00) } });
    // At 1.25: 1.60 is 2.00, 0.99 is 1.24 (123.75 cents rounded), 4.00 is 5.00.
    docs.enterReceipt(ForeignVendor, Satellite, d(2025, 12, 5), QString(),
        { { Apples, 6, money(1.60) }, { Dates, 12, money(0.99) }, { Figs, 8, money(4.00) } });
    docs.post(pantrio::ReceiptPosting());
    docs.enterUsage(Main, d(2025, 12, 10), QStringLiteral("Week 2"),
        { { Apples, 3, {} }, { Cornmeal, 4.5, {} }, { Soap, 1, {} } }); // soap is not stock
    // Adjustment quantities carry their sign, whereas usage quantities are entered positive and
    // reduce the stock. December thus leaves the Satellite 12 - 2 = 10 dates and 6 + 1 - 2 = 5
    // apples.
    docs.enterAdjustment(Satellite, d(2025, 12, 12), QStringLiteral("Spoiled and found"),
        { { Dates, -2, {} }, { Apples, 1, {} } });
    docs.enterUsage(Satellite, d(2025, 12, 20), QString(), { { Apples, 2, {} }, { Figs, 3, {} } });
    docs.postAll();

    // The period moves on only after all of December's documents are posted, so nothing of
    // December is left for January's postings.
    setCurrentPeriod(January);
    docs.enterReceipt(HomeVendor, Main, d(2026, 1, 6), QString(),
        { { Apples, 5, money(2.30) }, { Cornmeal, 10, money(1.55) }, { Beans, 2, money(3.00) } });
    docs.post(pantrio::ReceiptPosting());
    docs.enterUsage(Main, d(2026, 1, 10), QString(),
        { { Apples, 6, {} }, { Beans, 4, {} }, { Cornmeal, 12, {} } });
    docs.enterAdjustment(
        Main, d(2026, 1, 12), QStringLiteral("Beans spilled"), { { Beans, -0.5, {} } });
    docs.postAll();
    // The books at the Satellite stand at 5 apples, 10 dates and 5 figs when the count finds 4, 9
    // and 5. The shortfalls become a usage document with one line for apples and one for dates;
    // the figs agree and get no line, which is why two lines are expected. This needs everything
    // before it to be posted.
    const sample::SampleDocuments::Count count
        = docs.takeCount(Satellite, d(2026, 1, 28), { { Apples, 4 }, { Dates, 9 }, { Figs, 5 } });
    // A failure here happens inside init(), so Qt Test does not go on to run the test function on
    // a half-made history.
    QVERIFY(count.usage.usageID != 0);
    QCOMPARE(count.usage.lineCount, 2);
    docs.postAll();
    // Takes 6 figs from the 5 on hand, so that a balance of -1 runs through all the reports. It
    // has to follow the count, which would otherwise find a difference in the figs as well.
    docs.enterUsage(Satellite, d(2026, 1, 30), QString(), { { Figs, 6, {} } });
    docs.postAll();
}

// The anchor for the other tests: they mostly compare one calculation with another, while this one
// compares with constants. After a change to the history these numbers have to be worked out again
// by hand.
void tst_ReportsTieOut::postingsLeaveTheHandWorkedBooks()
{
    // What the documents say, worked by hand: the balances, and the averages the receipts
    // left (January's receipt: apples (12 x 2.00 + 5 x 2.30) / 17 = 2.09, cornmeal
    // (15.5 x 1.50 + 10 x 1.55) / 25.5 = 1.52, beans (5 x 3.10 + 2 x 3.00) / 7 = 3.07).
    QMap<QPair<QString, QString>, double> expected {
        { { "A100", "Main Kitchen" }, 6 },
        { { "A100", "Satellite Kitchen" }, 4 },
        { { "B200", "Main Kitchen" }, 2.5 },
        { { "C300", "Main Kitchen" }, 13.5 },
        { { "D400", "Satellite Kitchen" }, 9 },
        { { "E500", "Main Kitchen" }, 4 }, // received; its usage left no trace
        { { "F600", "Satellite Kitchen" }, -1 },
    };
    QCOMPARE(totalsScreen(db(), *m_lookups, 0), expected);
    QCOMPARE(totalsPrinted(db(), 0), expected);
    // One entry per item: apples have a balance at both locations, and the later row overwrites
    // the earlier. The cost read here follows the item type's method, so cornmeal shows its
    // standard 1.60 and not the average of 1.52.
    QMap<int, double> averages;
    for (const Balance& b : balances(db()))
        averages[b.itemID] = b.unitCost;
    const QMap<int, double> expectedCosts { { Apples, 2.09 }, { Beans, 3.07 }, { Cornmeal, 1.60 },
        { Dates, 1.30 }, { Soap, 5.00 }, { Figs, 5.00 } };
    QCOMPARE(averages, expectedCosts);

    // January, every location: the summary worked by hand.
    const Summary january = checkedSummary(db(), January, {});
    // A check that fails inside a helper ends only the helper, so the caller has to ask whether
    // the test has already failed before using the result.
    QVERIFY(!QTest::currentTestFailed());
    // The columns are opening, receipts, adjustments, usage and closing, with usage as a positive
    // number that is subtracted: for beans 5 + 2 - 0.5 - 4 = 2.5.
    const Summary expectedJanuary {
        { "A100", 12, 5, 0, 7, 10 }, // usage 6 at Main, 1 by the count at the Satellite
        { "B200", 5, 2, -0.5, 4, 2.5 },
        { "C300", 15.5, 10, 0, 12, 13.5 },
        { "D400", 10, 0, 0, 1, 9 },
        { "E500", 4, 0, 0, 0, 4 },
        { "F600", 5, 0, 0, 6, -1 },
    };
    QString why;
    QVERIFY2(sameSummary(january, expectedJanuary, &why), qPrintable(why));
    // 10 x 2.09 + 2.5 x 3.07 (7.675, up to 7.68) + 13.5 x 1.60 + 9 x 1.30 + 4 x 5.00 - 5.00
    QCOMPARE(valueFigures(db(), ValueByItem, {}).totalCents, qint64(7688));
}

void tst_ReportsTieOut::summaryClosesOnTheTotals_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    QTest::newRow("everything") << 0 << 0;
    QTest::newRow("main-kitchen") << int(Main) << 0;
    QTest::newRow("satellite") << int(Satellite) << 0;
    QTest::newRow("produce") << 0 << int(Produce);
    QTest::newRow("dry-goods-at-the-satellite") << int(Satellite) << int(DryGoods);
    // Soap is not a stocked type, but its receipt left a balance of 4, so this selection still has
    // a line to tie out.
    QTest::newRow("not-stocked-type") << 0 << int(Cleaning);
}

// Takes three neighbouring periods under one selection and ties the current one to the stored
// balances, to the totals screen and to the printed list, then ties the periods to one another.
void tst_ReportsTieOut::summaryClosesOnTheTotals()
{
    QFETCH(int, location);
    QFETCH(int, type);
    const ReportSelection selection { location, type };
    const Summary december = checkedSummary(db(), December, selection);
    const Summary january = checkedSummary(db(), January, selection);
    const Summary february = checkedSummary(db(), February, selection);
    if (QTest::currentTestFailed())
        return;

    // The current period closes on what the totals screen and its list show today.
    const QList<Balance> all = balances(db());
    const QMap<QString, double> onHand = expectedOnHand(all, selection);
    QMap<QString, double> closing;
    for (const SummaryLine& l : january)
        closing[l.itemNo] = l.closing;
    // Comparing the maps checks the set of items as well as the amounts. The amounts are compared
    // exactly, which works because all quantities in the history are whole or halves, and a double
    // holds those without error. A quantity such as 0.1 could break this.
    QCOMPARE(closing, onHand);
    // The screen is keyed by item and location. Folding it to items makes it comparable with the
    // summary: apples are 6 + 4 = 10 over both locations.
    QMap<QString, double> screen = byItem(totalsScreen(db(), *m_lookups, location));
    QMap<QString, double> printed = byItem(totalsPrinted(db(), location));
    if (type) {
        // The totals know no item types: keep the type's items.
        QSet<QString> ofType;
        for (const Balance& b : all)
            if (b.itemTypeID == type)
                ofType.insert(b.itemNo);
        // Goes over pointers so that the two maps themselves are trimmed. erase() returns the next
        // element, so the iterator is advanced in one branch only.
        for (auto* m : { &screen, &printed })
            for (auto it = m->begin(); it != m->end();)
                it = ofType.contains(it.key()) ? std::next(it) : m->erase(it);
    }
    QCOMPARE(screen, onHand);
    QCOMPARE(printed, onHand);

    // Each period opens where the one before closed; after the last movement nothing moves.
    QCOMPARE(december.size(), january.size());
    // The loop below pairs the three summaries by position, so equal sizes have to be established
    // first.
    QCOMPARE(february.size(), january.size());
    for (int i = 0; i < january.size(); ++i) {
        QCOMPARE(december[i].itemNo, january[i].itemNo);
        QCOMPARE(december[i].opening, 0.0); // no history before December
        QVERIFY2(same(december[i].closing, january[i].opening), qPrintable(january[i].itemNo));
        QVERIFY2(same(february[i].opening, january[i].closing), qPrintable(january[i].itemNo));
        QVERIFY2(same(february[i].closing, february[i].opening), qPrintable(january[i].itemNo));
    }
}

void tst_ReportsTieOut::detailAgreesWithTheSummary_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("location");
    QTest::newRow("by-item") << int(PerpetualByItem) << 0;
    QTest::newRow("by-item-at-the-satellite") << int(PerpetualByItem) << int(Satellite);
    QTest::newRow("by-item-and-location") << int(PerpetualByItemWhse) << 0;
}

// Follows the same movements four ways: recomputed from the opening, added up against the summary,
// read from the export rows and read from the printed pages.
void tst_ReportsTieOut::detailAgreesWithTheSummary()
{
    QFETCH(int, index);
    QFETCH(int, location);
    const bool perLocation = index == PerpetualByItemWhse;
    for (const FiscalPeriod& period : { December, January }) {
        pantrio::Perpetual::Request r;
        r.period = period;
        r.selection.warehouseID = location;
        r.perLocation = perLocation;
        // The movements have to be asked for; the running balance below is rebuilt from them.
        r.withMovements = true;
        const auto lines = pantrio::Perpetual::compute(db(), r);
        // Per item (locations summed), what the detail lines open and close with.
        QMap<QString, QPair<double, double>> detail;
        QList<double> balances;
        for (const pantrio::Perpetual::Line& l : lines) {
            double running = l.opening;
            for (const pantrio::Perpetual::Movement& m : l.movements) {
                // stockEffect() turns a movement's type and quantity into the signed change in
                // stock, so each stored balance is checked against the sum of all changes up to
                // it, and the last one against the closing.
                running += pantrio::Perpetual::stockEffect(m.transType, m.quantity);
                QVERIFY2(same(running, m.balance), qPrintable(l.itemNo));
                balances << m.balance;
            }
            QVERIFY2(same(running, l.closing), qPrintable(l.itemNo));
            // With perLocation an item has one line per location, and adding them brings it back
            // to the summary's single line: January's apples open with 7 at Main and 5 at the
            // Satellite, 12 together. Without perLocation there is just one line to add.
            detail[l.itemNo].first += l.opening;
            detail[l.itemNo].second += l.closing;
        }
        QMap<QString, QPair<double, double>> summary;
        for (const SummaryLine& l : summaryFigures(db(), period, { location, 0 }))
            summary[l.itemNo] = { l.opening, l.closing };
        QCOMPARE(detail, summary);

        // The laid-out report: an opening line per figure line, every movement with its
        // balance, on the pages and in the export alike.
        auto report = openReport(db(), index, period, { location, 0 });
        print::RowTable t;
        report->exportRows(t);
        // The column is looked up by its title, so the check does not depend on the order of the
        // export's columns.
        const int balance = t.column(QStringLiteral("Balance"));
        QList<double> exported;
        int openings = 0;
        // The mark tells the rows apart: the opening lines are counted, rows without a mark are
        // movements and give a balance, and rows with another mark are passed over.
        for (const print::RowTable::Row& row : t.rows) {
            if (row.mark == QLatin1String("Opening Balance"))
                ++openings;
            else if (row.mark.isEmpty())
                exported << row.cells.value(balance).toDouble();
        }
        QCOMPARE(openings, int(lines.size()));
        // The lists are compared element by element, so the order of the movements has to agree
        // too, not just their amounts.
        QCOMPARE(exported, balances);
        QList<double> printed;
        for (const QString& text : pageTexts(report->render(), QStringLiteral("fldBalance")))
            printed << printedNumber(text);
        QCOMPARE(printed, balances);
    }
}

void tst_ReportsTieOut::valueIsOnHandAtTheMethodsCost_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    // Each report with the options the wizard offers it.
    QTest::newRow("by-item") << int(ValueByItem) << 0 << 0;
    QTest::newRow("by-item-main") << int(ValueByItem) << int(Main) << 0;
    QTest::newRow("by-item-produce") << int(ValueByItem) << 0 << int(Produce);
    QTest::newRow("by-item-dry-goods-satellite")
        << int(ValueByItem) << int(Satellite) << int(DryGoods);
    QTest::newRow("by-item-location") << int(ValueByItemWhse) << 0 << 0;
    QTest::newRow("by-item-location-produce") << int(ValueByItemWhse) << 0 << int(Produce);
    QTest::newRow("by-type") << int(ValueByType) << 0 << 0;
    QTest::newRow("by-type-satellite") << int(ValueByType) << int(Satellite) << 0;
    QTest::newRow("by-type-item") << int(ValueByTypeItem) << 0 << 0;
    QTest::newRow("by-type-item-main") << int(ValueByTypeItem) << int(Main) << 0;
    QTest::newRow("by-type-item-location") << int(ValueByTypeItemWhse) << 0 << 0;
}

// The expected total is worked out from the raw balances and then has to come back from the
// figures, the export and the pages. All totals are whole cents, so they are compared exactly.
void tst_ReportsTieOut::valueIsOnHandAtTheMethodsCost()
{
    QFETCH(int, index);
    QFETCH(int, location);
    QFETCH(int, type);
    const ReportSelection selection { location, type };
    // The report's grouping is passed on because amounts are rounded to the cent line by line, as
    // with the beans, 2.5 x 3.07 = 7.675, which count as 7.68. Valuing an item as a whole or per
    // location can therefore differ in general.
    const qint64 expected = expectedValueCents(balances(db()), selection, isPerLocation(index));
    const ValueReading figures = valueFigures(db(), index, selection);
    QCOMPARE(figures.totalCents, expected);
    // No period is given: a valuation is taken from the balances as they stand.
    auto report = openReport(db(), index, {}, selection);
    QCOMPARE(report->condition(), selection);
    const ValueReading exported = valueExported(*report);
    const ValueReading printed = valuePrinted(index, report->render());
    QCOMPARE(exported.totalCents, expected);
    QCOMPARE(printed.totalCents, expected);
    // Keeps the line comparisons below from passing on reports that are all empty.
    QVERIFY(figures.lines > 0);
    QCOMPARE(exported.lines, figures.lines);
    QCOMPARE(printed.lines, figures.lines);
}

void tst_ReportsTieOut::selectionsAddUpToTheWhole_data()
{
    QTest::addColumn<bool>("byLocation"); // else by item type
    QTest::newRow("locations") << true;
    QTest::newRow("item-types") << false;
}

void tst_ReportsTieOut::selectionsAddUpToTheWhole()
{
    QFETCH(bool, byLocation);
    // The parts must cover everything exactly once. A location or item type added to the history
    // has to be added here as well, or the sums fall short of the whole.
    const QList<int> parts
        = byLocation ? QList<int> { Main, Satellite } : QList<int> { Produce, DryGoods, Cleaning };
    const auto selectionOf = [byLocation](int part) {
        return byLocation ? ReportSelection { part, 0 } : ReportSelection { 0, part };
    };

    // Valuation: the parts' totals add up to the whole's. A part values each item at its
    // location alone, as the per-location report values the whole.
    const QList<int> indexes = byLocation ? QList<int> { ValueByItem, ValueByType }
                                          : QList<int> { ValueByItem, ValueByItemWhse };
    for (int index : indexes) {
        qint64 sum = 0;
        for (int part : parts) {
            auto report = openReport(db(), index, {}, selectionOf(part));
            QCOMPARE(report->condition(), selectionOf(part));
            sum += valueExported(*report).totalCents;
        }
        // An item can lie at two locations, so the location parts are held against the report that
        // values per location. An item has just one type, so splitting by type leaves its value
        // undivided and the same report serves for the whole.
        const int whole = byLocation ? int(ValueByItemWhse) : index;
        QCOMPARE(sum, valueExported(*openReport(db(), whole, {}, {})).totalCents);
    }

    // Perpetual summary: each item's figures over the parts add up to the whole's.
    for (const FiscalPeriod& period : { December, January }) {
        QMap<QString, SummaryLine> sum;
        for (int part : parts) {
            for (const SummaryLine& l : checkedSummary(db(), period, selectionOf(part))) {
                // The first part that has the item creates its entry, and later parts add to it.
                // An item missing from one part, such as dates at Main, simply contributes nothing
                // there.
                SummaryLine& s = sum[l.itemNo];
                s.itemNo = l.itemNo;
                s.opening += l.opening;
                s.receipts += l.receipts;
                s.adjustments += l.adjustments;
                s.usage += l.usage;
                s.closing += l.closing;
            }
        }
        const Summary whole = checkedSummary(db(), period, {});
        QCOMPARE(sum.size(), whole.size());
        QString why;
        // QMap keeps its keys sorted, so values() hands over the summed lines in order of item
        // number, to be compared with the whole's lines.
        QVERIFY2(sameSummary(whole, sum.values(), &why), qPrintable(why));
    }
}

QTEST_MAIN(tst_ReportsTieOut)
#include "tst_ReportsTieOut.moc"

void tst_ReportsTieOut::rangeOverTheYearsTurnTiesOut_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("type");
    QTest::newRow("everything") << 0 << 0;
    QTest::newRow("main-kitchen") << int(Main) << 0;
    QTest::newRow("satellite-produce") << int(Satellite) << int(Produce);
}

void tst_ReportsTieOut::rangeOverTheYearsTurnTiesOut()
{
    // December to February, over the turn of the year: the range opens as December does,
    // closes as February does, and its movements are the three periods' together; the
    // figures, the export and the pages agree, and every line adds up.
    QFETCH(int, location);
    QFETCH(int, type);
    const ReportSelection selection { location, type };
    // The fourth argument is the last period of the range; without it the summary covers the one
    // period.
    const Summary range = checkedSummary(db(), December, selection, February);
    if (QTest::currentTestFailed())
        return;
    const Summary months[] = { summaryFigures(db(), December, selection),
        summaryFigures(db(), January, selection), summaryFigures(db(), February, selection) };
    // An empty range would let the loop below pass without checking anything.
    QVERIFY(!range.isEmpty());
    QCOMPARE(range.size(), months[0].size());
    for (int i = 0; i < range.size(); ++i) {
        const SummaryLine& r = range[i];
        QCOMPARE(r.itemNo, months[0][i].itemNo);
        QVERIFY2(same(r.opening, months[0][i].opening), qPrintable(r.itemNo));
        QVERIFY2(same(r.closing, months[2][i].closing), qPrintable(r.itemNo));
        // For apples under "everything" the receipts are 16 + 5 + 0 = 21, the adjustments 1 and
        // the usage 5 + 7 + 0 = 12; from an opening of 0 that closes at 10.
        double receipts = 0, adjustments = 0, usage = 0;
        for (const Summary& m : months) {
            receipts += m[i].receipts;
            adjustments += m[i].adjustments;
            usage += m[i].usage;
        }
        QVERIFY2(same(r.receipts, receipts), qPrintable(r.itemNo));
        QVERIFY2(same(r.adjustments, adjustments), qPrintable(r.itemNo));
        QVERIFY2(same(r.usage, usage), qPrintable(r.itemNo));
    }

    // The detail report runs its balance through both years' movements to the same closing.
    auto detail = openReport(db(), PerpetualByItem, December, { location, 0 }, January);
    // The heading has to name both ends of the range, and the list comparison also requires that
    // the label is found exactly once.
    QCOMPARE(pageTexts(detail->render(), QStringLiteral("lblPeriod")),
        QStringList { QStringLiteral("Period: 12/2025 - 01/2026") });
    // The laid-out report is reached through its base type; the cast gives access to the computed
    // lines, whose movements carry the dates needed below.
    const auto* perpetual = dynamic_cast<const PerpetualReport*>(detail.get());
    QVERIFY(perpetual);
    // Covers December to January, the same range as the detail report, and not January alone.
    const Summary january = summaryFigures(db(), December, { location, 0 }, January);
    QCOMPARE(int(perpetual->lines().size()), january.size());
    // Becomes true when a single line holds a movement of 2025 directly followed by one of a later
    // year. Without such a line the test would not show that a balance runs on over the turn of
    // the year.
    bool crossed = false;
    for (size_t i = 0; i < perpetual->lines().size(); ++i) {
        const auto& l = perpetual->lines()[i];
        QVERIFY2(same(l.closing, january[int(i)].closing), qPrintable(l.itemNo));
        // Starts out invalid for each line, so the last movement of one item is never compared
        // with the first of the next.
        QDate previous;
        for (const auto& m : l.movements) {
            crossed = crossed || (previous.isValid() && previous.year() < m.date.year());
            previous = m.date;
        }
    }
    QVERIFY(crossed);
}

void tst_ReportsTieOut::costPerMealTiesOutToTheHandWorkedTable_data()
{
    QTest::addColumn<int>("location");
    // The other costs are shared out by the number of meals: 77.41 x 30 / 63 = 36.86 for
    // breakfast. The cost per meal adds a type's own cost to its rounded share and divides by its
    // meals, so frozen meals come to (32.00 + 9.83) / 8 = 5.22875.
    QTest::addColumn<QStringList>("meals"); // type: meals, own cost, share, billed, per meal
    // The overall cost per meal includes the meals' own cost, though the text shows just the other
    // costs: (77.41 + 32.00) / 63 = 1.7367. The billed average is (90.00 + 112.50 + 48.00) / 63 =
    // 3.9762.
    QTest::addColumn<QString>("overall"); // meals, other costs, cost per meal, billed per meal
    // January's other costs, worked by hand from the documents: at the Main Kitchen apples 6
    // at 2.0882 (35.50 / 17) = 12.53, beans 4 at 3.0714 (21.50 / 7) = 12.29, cornmeal 12 at
    // its standard 1.60 = 19.20: 44.02; at the Satellite the count's apples 1 at 2.0882 = 2.09
    // and dates 1 at 1.30, figs 6 at 5.00 (4.00 at 1.25) = 30.00: 33.39; 77.41 in all (apples
    // together 7 at 2.0882 = 14.62). The meals: 30 oatmeal and 25 soups cooked at the Main
    // Kitchen (not stock), 8 frozen stews bought at 4.00 and served at the Satellite.
    QTest::newRow("all-locations")
        << 0
        << QStringList { "Breakfast: 30 own 0.00 share 36.86 billed 90.00 per 1.22866666667",
               "Lunch: 25 own 0.00 share 30.72 billed 112.50 per 1.2288",
               "Frozen Meals: 8 own 32.00 share 9.83 billed 48.00 per 5.22875" }
        << QStringLiteral("63 other 77.41 per 1.73666666667 billed 3.97619047619");
    // The stews were served at the Satellite, so they drop out here and Main's 44.02 is shared by
    // 55 meals alone.
    QTest::newRow("main-kitchen")
        << int(Main)
        << QStringList { "Breakfast: 30 own 0.00 share 24.01 billed 90.00 per 0.800333333333",
               "Lunch: 25 own 0.00 share 20.01 billed 112.50 per 0.8004" }
        << QStringLiteral("55 other 44.02 per 0.800363636364 billed 3.68181818182");
    QTest::newRow("satellite")
        << int(Satellite)
        << QStringList { "Frozen Meals: 8 own 32.00 share 33.39 billed 48.00 per 8.17375" }
        << QStringLiteral("8 other 33.39 per 8.17375 billed 6");
}

// Adds meal types, meals and their documents on top of the common history. They are added here and
// not in init(), because the hand-worked balances and values of the other tests know nothing of
// them.
void tst_ReportsTieOut::costPerMealTiesOutToTheHandWorkedTable()
{
    QFETCH(int, location);
    QFETCH(QStringList, meals);
    QFETCH(QString, overall);
    // These ids share the ItemType and Item tables with the history's, so they have to stay clear
    // of types 10 to 12 and items 1 to 6.
    enum MealType { Breakfast = 1, Lunch = 2, FrozenMeals = 4 };
    enum Meal { Oatmeal = 31, Soup = 32, Stew = 33 };
    const auto type = [this](int id, const char* name, bool stocked) {
        insert(QStringLiteral("ItemType"),
            { { "ItemTypeID", id }, { "TypeName", QString::fromLatin1(name) },
                { "Inventory", stocked },
                { "CostingMethod", pantrio::CostingMethod::WeightedAverage } });
    };
    type(Breakfast, "Breakfast", false);
    type(Lunch, "Lunch", false);
    type(FrozenMeals, "Frozen Meals", true);
    // The selling price is what the billed amount is built from: 30 oatmeal at 3.00 give 90.00.
    const auto meal = [this](int id, const char* no, const char* name, int type, double price) {
        insert(QStringLiteral("Item"),
            { { "ItemID", id }, { "ItemNo", QString::fromLatin1(no) },
                { "ItemDescription", QString::fromLatin1(name) }, { "ItemTypeID", type },
                { "Suspended", false }, { "UnitPrice", price } });
    };
    meal(Oatmeal, "M1", "Oatmeal", Breakfast, 3.00);
    meal(Soup, "M2", "Soup", Lunch, 4.50);
    meal(Stew, "M3", "Frozen Stew", FrozenMeals, 6.00);
    // Replaces the lookups made in init(), which were built before the meal types and meals
    // existed.
    m_lookups = std::make_unique<TdmLookUpsInv>(db());
    sample::SampleDocuments docs(db(), *m_lookups);
    docs.enterReceipt(HomeVendor, Satellite, QDate(2026, 1, 20), QString(), { { Stew, 20, money(4.00) } });
    // The stews need a posted receipt before they are served, since their own cost comes from it:
    // 8 at 4.00 is 32.00. Oatmeal and soup are not stocked and never received, so their own cost
    // stays 0.00.
    docs.post(pantrio::ReceiptPosting());
    docs.enterUsage(Main, QDate(2026, 1, 25), QStringLiteral("Meals served"),
        { { Oatmeal, 30, {} }, { Soup, 25, {} } });
    docs.enterUsage(Satellite, QDate(2026, 1, 26), QStringLiteral("Meals served"), { { Stew, 8, {} } });
    docs.postAll();
    // Served in February, and served but not yet posted: neither is a meal of January.
    setCurrentPeriod(February);
    // Counted by mistake, these would raise January's lunches from 25 to 75.
    docs.enterUsage(Main, QDate(2026, 2, 2), QString(), { { Soup, 50, {} } });
    docs.post(pantrio::UsagePosting());
    setCurrentPeriod(January);
    // Deliberately left without a posting call. If unposted usage were counted, breakfast would
    // show 70 meals instead of 30.
    docs.enterUsage(Main, QDate(2026, 1, 31), QString(), { { Oatmeal, 40, {} } });

    const auto money2 = [](qint64 c) { return QString::number(c / 100.0, 'f', 2); };
    // Twelve significant digits show the quotient itself and not an amount rounded to cents. A
    // missing value prints as a dash, so it fails as a readable difference.
    const auto per = [](const std::optional<double>& v) {
        return v ? QString::number(*v, 'g', 12) : QStringLiteral("-");
    };
    const pantrio::CostPerMeal::Figures f
        = pantrio::CostPerMeal::compute(db(), January, location);
    QStringList got;
    for (const auto& m : f.meals)
        got << QStringLiteral("%1: %2 own %3 share %4 billed %5 per %6")
                   .arg(m.typeName, QString::number(m.meals), money2(m.mealItemsCents),
                       money2(m.sharedCents), money2(m.billedCents), per(m.costPerMeal()));
    // Compares the order of the meal types as well as their figures.
    QCOMPARE(got, meals);
    QCOMPARE(QStringLiteral("%1 other %2 per %3 billed %4")
                 .arg(QString::number(f.totalMeals), money2(f.otherCents), per(f.costPerMeal()),
                     per(f.averagePrice())),
        overall);

    // The printed report says the same.
    auto report = openReport(db(), 5, January, { location, 0 });
    const print::Pages pages = report->render();
    const QStringList printed = pageTexts(pages, QStringLiteral("fldCostPerMealTotal"));
    QCOMPARE(printed.size(), 1);
    // The page shows fewer digits than the computed figure, hence the tolerance. The optional
    // surely holds a value here, because the comparison of the overall text above would have
    // failed on a dash.
    QVERIFY2(std::abs(printedNumber(printed.front()) - *f.costPerMeal()) < 0.0005,
        qPrintable(printed.front()));
}
