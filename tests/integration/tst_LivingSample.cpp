// The living sample on both backends: made through the program's own code in a database the
// installation values name, once; its books add up and its reports tie out; the program that
// makes it, run as scripts/run runs it.

#include "host/HostSchema.h"
#include "pantrio/data/ShelfLives.h"
#include "pantrio/reports/figures/CostPerMealFigures.h"
#include "pantrio/stock/Reorder.h"
#include "pantrio/transactions/core/LotBook.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Registry.h"
#include "platform/ui/Application.h"
#include "tests/integration/TieOutChecks.h"
#include "tests/pantrio/data/DataTestSite.h"
#include "tools/sample/LivingSample.h"
#include "tools/sample/SampleDocuments.h"
#include "tools/sample/SampleMasters.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>

using namespace tieout;

namespace {

QString q(db::Database& db, const char* name)
{
    return db.dialect().quoteIdentifier(QLatin1String(name));
}

/** The first column of the first row of a query; null when it has none. */
QVariant scalar(db::Database& db, const QString& sql, const QVariantList& params = {})
{
    db::Query query(db);
    query.setSql(sql);
    const QList<db::Param*> ps = query.params();
    for (int i = 0; i < ps.size() && i < params.size(); ++i)
        ps[i]->setValue(params[i]);
    query.open();
    return query.isEmpty() ? QVariant() : query.fields().front()->value();
}

int rows(db::Database& db, const char* table, const QString& where = QString())
{
    // The condition comes with its own WHERE. Both arguments go into one arg() call, so a percent
    // sign in the condition is not taken for a placeholder.
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(q(db, table), where))
        .toInt();
}

QString unposted(db::Database& db)
{
    // A Posted that was never set counts as not posted, too. The OR stands without brackets, so
    // nothing may be added to this text with AND: it would bind to the second half only.
    return QStringLiteral("WHERE %1 IS NULL OR %1 = %2")
        .arg(q(db, "Posted"), db.dialect().booleanLiteral(false));
}

QString registryKey(const char* subKey)
{
    return QStringLiteral("\\Software\\DBIsam\\") + QLatin1String(subKey);
}

} // namespace

// Each test, and each data row of it, starts from a database without the sample. Most tests make
// the sample through make(); the last one has the separate program do it and looks at the result
// from outside.
class tst_LivingSample : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void madeOnceAndWhole_data();
    void madeOnceAndWhole();
    void reportsTieOut();
    void bestBeforeDatesAndSomeDueThisWeek_data();
    void bestBeforeDatesAndSomeDueThisWeek();
    void databaseWithOtherDataIsLeftAlone_data();
    void databaseWithOtherDataIsLeftAlone();
    void missingDatabaseIsReported();
    void programMakesItOnce_data();
    void programMakesItOnce();

private:
    // True only when the sample was made. A refusal and an exception both give false; outcome
    // tells them apart, since it is filled in only when the call returned.
    bool make(const QDate& today, sample::SampleOutcome* outcome = nullptr);

    std::unique_ptr<DataTestSite> m_site;
    std::unique_ptr<ui::Application> m_app;
};

void tst_LivingSample::init()
{
    m_site = std::make_unique<DataTestSite>();
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
    QVERIFY(m_site->pointRegistryAtDatabase());
    // Made after the registry points at the test database, and released by cleanup() before that
    // database goes.
    m_app = std::make_unique<ui::Application>();
}

void tst_LivingSample::cleanup()
{
    m_app.reset();
    m_site.reset();
}

bool tst_LivingSample::make(const QDate& today, sample::SampleOutcome* outcome)
{
    try {
        const sample::SampleOutcome o = sample::makeLivingSample(today, m_site->sessionSetup());
        if (outcome)
            *outcome = o;
        // A refusal is an ordinary result with its reason in the outcome; only a real failure
        // arrives as an exception, and that is logged for the test's output.
        return o.made;
    } catch (const std::exception& e) {
        qWarning("the sample was not made: %s", e.what());
        return false;
    }
}

// The sample is built backwards from a given day, so the rows choose days on which month
// arithmetic can go wrong, besides the day of the run.
void tst_LivingSample::madeOnceAndWhole_data()
{
    QTest::addColumn<QDate>("today");
    QTest::newRow("today") << QDate::currentDate();
    // The three months before cross the turn of the year; the fiscal year moves with them.
    QTest::newRow("in-january") << QDate(2026, 1, 15);
    // Today is the first of a month after a February of 28 days.
    QTest::newRow("first-of-march") << QDate(2027, 3, 1);
}

void tst_LivingSample::madeOnceAndWhole()
{
    QFETCH(QDate, today);
    sample::SampleOutcome outcome;
    QVERIFY(make(today, &outcome));
    db::Database& db = m_site->database();
    // Four periods, oldest first and today's last: for 20 May 2026 they are 2, 3, 4 and 5/2026.
    // The checks below use the positions, 0 to 2 for the months with history and 3 for today's.
    const QList<pantrio::FiscalPeriod> periods = sample::samplePeriods(today);
    QCOMPARE(outcome.periods, periods);
    QCOMPARE(periods.back(), (pantrio::FiscalPeriod { today.year(), today.month() }));

    // Every table the screens open has rows.
    for (const char* table : { "Config", "Items", "Locatns", "Customer", "CusType", "Company",
             "Item", "ItemType", "Warehse", "Vendor", "VContact", "VBalance", "Currency", "Bank",
             "Tax", "GLAccnt", "ItemCtl", "VendCtl", "ARInvCtl", "IReceipt", "IRecDet", "IAdjust",
             "IAdjDet", "IUsage", "IUsageDet", "IHist", "IBalance" })
        QVERIFY2(rows(db, table) > 0, table);

    // The organisation stands in today's period.
    db::Table company(db, QStringLiteral("Company"));
    company.open();
    QCOMPARE(company.asInteger(QStringLiteral("FiscalYear")), today.year());
    QCOMPARE(company.asInteger(QStringLiteral("DefaultPeriodYYYY")), today.year());
    QCOMPARE(company.asInteger(QStringLiteral("DefaultPeriodPP")), today.month());
    company.close();

    // The host's meal items and locations are Pantrio's, the meal types named; the kitchen's
    // own types cost by both methods and one is not kept in stock.
    QCOMPARE(rows(db, "Item",
                 QStringLiteral("WHERE %1 IN (SELECT %2 FROM %3)")
                     .arg(db.dialect().safeIntegerCast(q(db, "ItemNo")), q(db, "Item_ID"),
                         q(db, "Items"))),
        rows(db, "Items"));
    QCOMPARE(rows(db, "Warehse",
                 QStringLiteral("WHERE %1 IN (SELECT %1 FROM %2)")
                     .arg(q(db, "Location_ID"), q(db, "Locatns"))),
        rows(db, "Locatns"));
    QCOMPARE(rows(db, "ItemType",
                 QStringLiteral("WHERE %1 BETWEEN 1 AND 6 AND %2 <> ''")
                     .arg(q(db, "ItemTypeID"), q(db, "TypeName"))),
        6);
    // The four places are filled in anew for each costing method, 1 and 2; at least one stocked
    // type has to use each.
    const QString stocked = QStringLiteral("WHERE %1 = %2 AND %3 = %4");
    for (int method : { 1, 2 })
        QVERIFY(rows(db, "ItemType",
                    stocked.arg(q(db, "Inventory"), db.dialect().booleanLiteral(true),
                        q(db, "CostingMethod"), QString::number(method)))
            > 0);
    // Types 1 to 6 are the meal types checked above, so only a type numbered higher can show that
    // the kitchen has one of its own that is not stocked.
    QVERIFY(
        rows(db, "ItemType",
            QStringLiteral("WHERE %1 = %2 AND %3 > 6")
                .arg(q(db, "Inventory"), db.dialect().booleanLiteral(false), q(db, "ItemTypeID")))
        > 0);

    // Three vendors with contacts, one billing in a currency of its own, all delivering.
    QCOMPARE(rows(db, "Vendor"), 3);
    // Counts vendors, not contacts: several contacts of one vendor count once, so 3 means that all
    // three have at least one. The receipts are checked in the same way below.
    QCOMPARE(scalar(db,
                 QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2")
                     .arg(q(db, "VendorID"), q(db, "VContact")))
                 .toInt(),
        3);
    QCOMPARE(scalar(db,
                 QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2")
                     .arg(q(db, "VendorID"), q(db, "IReceipt")))
                 .toInt(),
        3);
    // A rate of 1 or 0 does not count as a currency of the vendor's own; exactly one vendor must
    // have a rate other than these.
    QCOMPARE(rows(db, "Vendor",
                 QStringLiteral("WHERE %1 IN (SELECT %1 FROM %2 WHERE %3 <> 1 AND %3 <> 0)")
                     .arg(q(db, "CurrencyID"), q(db, "Currency"), q(db, "ExchangeRate"))),
        1);

    // Posted history in exactly the three periods before today's, at two kitchens, of every
    // kind a posting writes; dated in its period and never after today.
    const QString perPeriod
        = QStringLiteral("SELECT %1, %2, %3, MIN(%4), MAX(%4) FROM %5 GROUP BY %1, %2, %3")
              .arg(q(db, "GLYear"), q(db, "GLPeriod"), q(db, "TransType"), q(db, "TransDate"),
                  q(db, "IHist"));
    // Transaction types found, by period; the number of keys tells how many periods have any
    // history.
    QMap<int, QSet<int>> kinds;
    {
        db::Query history(db);
        history.setSql(perPeriod);
        history.open();
        for (history.first(); !history.eof(); history.next()) {
            const pantrio::FiscalPeriod p { history.fields()[0]->asInteger(),
                history.fields()[1]->asInteger() };
            // Position 3 is today's period, which must have no posted history yet, and -1 is a
            // period outside the sample; both fail here.
            QVERIFY2(periods.indexOf(p) >= 0 && periods.indexOf(p) < 3,
                qPrintable(QStringLiteral("%1/%2").arg(p.period).arg(p.year)));
            kinds[p.value()].insert(history.fields()[2]->asInteger());
            const QDate first = history.fields()[3]->asDate();
            const QDate last = history.fields()[4]->asDate();
            QCOMPARE(QPair(first.year(), first.month()), QPair(p.year, p.period));
            QCOMPARE(QPair(last.year(), last.month()), QPair(p.year, p.period));
            QVERIFY(last < today);
        }
    }
    // The loop above has ruled out other periods, so three keys mean that none of the three months
    // is empty.
    QCOMPARE(kinds.size(), 3);
    for (const QSet<int>& k : kinds)
        QVERIFY(k.contains(pantrio::TransType::POReceipt) && k.contains(pantrio::TransType::Usage));
    // This type need only occur somewhere in the history, not in every month.
    QVERIFY(rows(db, "IHist", QStringLiteral("WHERE %1 = 1").arg(q(db, "TransType"))) > 0);
    QCOMPARE(scalar(db,
                 QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2")
                     .arg(q(db, "WarehouseID"), q(db, "IBalance")))
                 .toInt(),
        2);

    // The history adds up to every balance.
    std::map<std::pair<int, int>, double> fromHistory;
    {
        db::Query h(db);
        h.setSql(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                     .arg(q(db, "ItemID"), q(db, "WarehouseID"), q(db, "TransType"),
                         q(db, "Quantity"), q(db, "IHist")));
        h.open();
        // stockEffect() turns type and quantity into the change in stock, so the plain sum of all
        // rows is what should be on hand.
        for (h.first(); !h.eof(); h.next())
            fromHistory[{
                h.asInteger(QStringLiteral("ItemID")), h.asInteger(QStringLiteral("WarehouseID")) }]
                += pantrio::Perpetual::stockEffect(h.asInteger(QStringLiteral("TransType")),
                    h.asFloat(QStringLiteral("Quantity")));
    }
    const QList<Balance> all = balances(db);
    // Compared before the loop, because operator[] adds a 0 for a missing key and would hide a
    // balance without history; equal sizes also rule out history without a balance.
    QCOMPARE(all.size(), int(fromHistory.size()));
    for (const Balance& b : all) {
        QVERIFY2(same(fromHistory[{ b.itemID, b.warehouseID }], b.quantity), qPrintable(b.itemNo));
        QVERIFY2(b.unitCost > 0, qPrintable(b.itemNo)); // every item in stock has its cost
    }

    // The count of the Main Kitchen on the last day of the month before, posted.
    const pantrio::FiscalPeriod& last = periods[2];
    // First of the month, one month on, one day back, which gives the right day for any length of
    // month: for 1 March 2027 the period is 2/2027 and the day 28 February 2027.
    const QDate lastDay = QDate(last.year, last.period, 1).addMonths(1).addDays(-1);
    // The count is stored as a usage document, recognised here by its inventory date and a
    // CustomerID of -1. Exactly one must match.
    QCOMPARE(scalar(db,
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :D AND %3 = -1 AND %4 = %5")
                     .arg(q(db, "IUsage"), q(db, "InventoryDate"), q(db, "CustomerID"),
                         q(db, "Posted"), db.dialect().booleanLiteral(true)),
                 { lastDay })
                 .toInt(),
        1);

    // One receipt waits, today's, in today's period; every other document is posted.
    QCOMPARE(rows(db, "IReceipt", unposted(db)), 1);
    QCOMPARE(rows(db, "IAdjust", unposted(db)), 0);
    QCOMPARE(rows(db, "IUsage", unposted(db)), 0);
    db::Query waiting(db);
    waiting.setSql(QStringLiteral("SELECT * FROM %1 %2").arg(q(db, "IReceipt"), unposted(db)));
    waiting.open();
    QCOMPARE(waiting.asDate(QStringLiteral("ReceiptDate")), today);
    QCOMPARE(waiting.asInteger(QStringLiteral("GLPeriod")), today.month());
    QCOMPARE(waiting.asInteger(QStringLiteral("GLYear")), today.year());
    // The waiting receipt must have lines; an empty one would satisfy the counts above just as
    // well.
    QVERIFY(rows(db, "IRecDet",
                QStringLiteral("WHERE %1 = %2")
                    .arg(q(db, "ReceiptID"))
                    .arg(waiting.asInteger(QStringLiteral("ReceiptID"))))
        > 0);

    // A newcomer finds items to order at once, from more than one vendor, each with its
    // quantity, and Make Receipts has something to make.
    const std::vector<pantrio::Reorder::Row> order = pantrio::Reorder::orderList(db, 0);
    QVERIFY(!order.empty());
    QSet<int> vendors;
    for (const pantrio::Reorder::Row& r : order) {
        QVERIFY2(r.toOrder > 0, qPrintable(r.itemNo));
        vendors.insert(r.vendorID);
    }
    QVERIFY(vendors.size() >= 2);
    // A vendor ID of 0 would be a row without a vendor, from which no receipt could be made.
    QVERIFY(!vendors.contains(0));
    // There are more stock levels than rows to order, so some items are stocked well enough and
    // the list is a real selection.
    QVERIFY(rows(db, "PantrioStockLevel") > int(order.size()));

    // Made once: the second time leaves everything as it is.
    const int history = rows(db, "IHist");
    const int items = rows(db, "Items");
    sample::SampleOutcome again;
    QVERIFY(!make(today, &again));
    // Without this check an exception would pass as well, since make() returns false for it, too.
    QVERIFY2(again.reason.contains(QLatin1String("already holds inventory data")),
        qPrintable(again.reason));
    QCOMPARE(rows(db, "IHist"), history);
    QCOMPARE(rows(db, "Items"), items);
    QCOMPARE(rows(db, "IReceipt", unposted(db)), 1);
}

// Compares the same stock along several ways: the monthly summary, the balances, the totals on
// screen and in print, and the value in figures, export and pages. After that the cost per meal is
// checked against the history. All of it is done for both kitchens together and for each alone.
void tst_LivingSample::reportsTieOut()
{
    const QDate today = QDate::currentDate();
    QVERIFY(make(today));
    db::Database& db = m_site->database();
    TdmLookUpsInv lookups(db);
    const QList<pantrio::FiscalPeriod> periods = sample::samplePeriods(today);
    const QList<Balance> all = balances(db);
    // The locations that have balances, each once, in the order in which the balances name them.
    QList<int> locations;
    for (const Balance& b : all)
        if (!locations.contains(b.warehouseID))
            locations << b.warehouseID;

    // 0 stands for all locations together and comes first.
    for (int location : QList<int> { 0 } + locations) {
        const ReportSelection selection { location, 0 };
        QList<Summary> months;
        for (const pantrio::FiscalPeriod& p : periods)
            months << checkedSummary(db, p, selection);
        // checkedSummary() makes checks of its own, and a check that fails in a helper leaves only
        // the helper. Without this return the loop would go on with summaries that may be
        // incomplete.
        if (QTest::currentTestFailed())
            return;
        // The months follow one another; today's period closes on the totals.
        QVERIFY(!months.front().isEmpty());
        for (int m = 1; m < months.size(); ++m) {
            // The lines are compared by position below, so the months have to list equally many
            // items first.
            QCOMPARE(months[m].size(), months[m - 1].size());
            // What an item closes with in one month it must open with in the next, so a change
            // that falls between two periods would show here.
            for (int i = 0; i < months[m].size(); ++i)
                QVERIFY2(same(months[m][i].opening, months[m - 1][i].closing),
                    qPrintable(months[m][i].itemNo));
        }
        // Keyed by item number, because the balances, the screen and the printed totals come in
        // forms of their own; byItem() brings the latter two into the same one.
        QMap<QString, double> closing;
        for (const SummaryLine& l : months.back())
            closing[l.itemNo] = l.closing;
        QCOMPARE(closing, expectedOnHand(all, selection));
        QCOMPARE(byItem(totalsScreen(db, lookups, location)), closing);
        QCOMPARE(byItem(totalsPrinted(db, location)), closing);

        // The stock's value, from the figures, the export and the pages.
        for (int index : { ValueByItem, ValueByType }) {
            // Values are compared as whole cents, so they have to be equal exactly and no
            // tolerance can hide a rounding difference between the reports.
            const qint64 expected = expectedValueCents(all, selection, location != 0);
            QCOMPARE(valueFigures(db, index, selection).totalCents, expected);
            // Export and pages come from the same opened report, while valueFigures() works
            // without it; all three must agree with the value computed from the balances.
            auto report = openReport(db, index, {}, selection);
            QCOMPARE(valueExported(*report).totalCents, expected);
            QCOMPARE(valuePrinted(index, report->render()).totalCents, expected);
        }
    }

    // The cost of a meal in each month the kitchen lived through, at both kitchens together:
    // every meal type served is counted (the cooked ones, not kept in stock, too), the frozen
    // meals as many as their history used, and a meal costs less than it is billed at.
    namespace M = pantrio::CostPerMeal;
    // Stops before the last period: today's month has no posted history, so there is no cost of a
    // meal to compute for it.
    for (int m = 0; m + 1 < periods.size(); ++m) {
        const pantrio::FiscalPeriod& p = periods[m];
        const M::Figures f = M::compute(db, p, 0);
        const QString when = QStringLiteral("%1/%2").arg(p.period).arg(p.year);
        QStringList types;
        for (const M::MealLine& l : f.meals) {
            types << l.typeName;
            // The cost is optional, so it is tested for a value before it is read; a meal type
            // without one fails here instead of being read as nothing.
            QVERIFY2(l.meals > 0 && l.costPerMeal() && *l.costPerMeal() > 0.5,
                qPrintable(when + QLatin1Char(' ') + l.typeName));
        }
        // The order is checked as well as the names; the frozen meals have to be fourth, since
        // they are taken by position below.
        QCOMPARE(types,
            (QStringList { "Breakfast", "Lunch", "Dinner", "Frozen Meals", "Soft Diet Meals" }));
        // Read directly from the history, for item type 4 and transaction type 5, independently of
        // the figures under test. The values are given in the order of the parameters, year and
        // then period.
        const double frozenUsed = scalar(db,
            QStringLiteral("SELECT SUM(%1) FROM %2 H INNER JOIN %3 I ON H.%4 = I.%4 "
                           "WHERE I.%5 = 4 AND H.%6 = 5 AND H.%7 = :Year AND H.%8 = :Period")
                .arg(q(db, "Quantity"), q(db, "IHist"), q(db, "Item"), q(db, "ItemID"),
                    q(db, "ItemTypeID"), q(db, "TransType"), q(db, "GLYear"), q(db, "GLPeriod")),
            { p.year, p.period })
                                      .toDouble();
        QCOMPARE(f.meals[3].meals, frozenUsed);
        // Keeps the frozen meals a small part of the whole: with 100 of them used, the month must
        // have more than 500 meals in all.
        QVERIFY2(f.totalMeals > 5 * frozenUsed, qPrintable(when));
        // Bounds on both sides: more than 1.0 a meal rules out ingredients that were left
        // uncosted, and less than the average price keeps the sample plausible. The message gives
        // both amounts.
        QVERIFY2(*f.costPerMeal() > 1.0 && *f.costPerMeal() < *f.averagePrice(),
            qPrintable(QStringLiteral("%1: %2 a meal, billed at %3")
                           .arg(when)
                           .arg(*f.costPerMeal())
                           .arg(*f.averagePrice())));
        qInfo("cost per meal %s: %.3f over %g meals, billed at %.3f", qPrintable(when),
            *f.costPerMeal(), f.totalMeals, *f.averagePrice());
    }
}

// The list looks a week ahead, so one row lies at the end of a month, where the week runs from 28
// June into July, and one on the first day of a month, when today's period has only just begun.
void tst_LivingSample::bestBeforeDatesAndSomeDueThisWeek_data()
{
    QTest::addColumn<QDate>("today");
    QTest::newRow("today") << QDate::currentDate();
    QTest::newRow("late-in-the-month") << QDate(2026, 6, 28);
    QTest::newRow("first-of-march") << QDate(2027, 3, 1);
}

void tst_LivingSample::bestBeforeDatesAndSomeDueThisWeek()
{
    QFETCH(QDate, today);
    QVERIFY(make(today));
    db::Database& db = m_site->database();
    // The receipts carry dates (filled in from the types' shelf lives, the last dairy typed off
    // its packs), none before its receipt's date.
    db::Query q(db);
    // Counts the lots dated before their own receipt; there must be none. A lot without a date is
    // not counted, as a comparison with null is never true.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 L JOIN %3 R ON (R.%4 = L.%4) "
                            "WHERE L.%5 < R.%6")
                 .arg(db.dialect().quoteIdentifier(QStringLiteral("N")),
                     db.dialect().quoteIdentifier(QStringLiteral("PantrioLot")),
                     db.dialect().quoteIdentifier(QStringLiteral("IReceipt")),
                     db.dialect().quoteIdentifier(QStringLiteral("ReceiptID")),
                     db.dialect().quoteIdentifier(QStringLiteral("BestBefore")),
                     db.dialect().quoteIdentifier(QStringLiteral("ReceiptDate"))));
    q.open();
    QCOMPARE(q.asInteger(QStringLiteral("N")), 0);
    q.close();
    const int milk = sample::idOf(db, QStringLiteral("Item"), QStringLiteral("ItemID"),
        QStringLiteral("ItemDescription"), QStringLiteral("Milk, 2%, 4 x 1 Gallon Case"));
    // Compared as an optional, so an item without a shelf life fails like one with another number
    // of days.
    QCOMPARE(pantrio::ShelfLives::forItem(db, milk), std::optional<int>(14));

    // The use-first list of this week has lots still to be used, not only expired ones.
    const QList<pantrio::UseFirstLine> week = pantrio::LotBook(db).useFirst(0, today, 7);
    QVERIFY(!week.isEmpty());
    // A list that is not empty would not be enough, since expired lots are in it, too. At least
    // one must still be good and have something left.
    QVERIFY(std::any_of(week.begin(), week.end(),
        [](const pantrio::UseFirstLine& l) { return !l.expired && l.lot.quantityLeft > 0; }));
}

// The reasons are compared word for word, because they are what the user reads; the second also
// fixes the order in which the missing names are listed.
void tst_LivingSample::databaseWithOtherDataIsLeftAlone_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reason");
    // Someone has begun with the inventory: an item type exists.
    QTest::newRow("item-type") << "ItemType"
                               << "The database already holds inventory data (ItemType); the "
                                  "sample is made only in a database without any.";
    // The host holds an organisation's own meal items, not its sample's.
    QTest::newRow("host-items")
        << "Items"
        << "The host's tables hold other data than its sample (Main Kitchen, North Satellite "
           "Kitchen, Frozen Beef Stew, Frozen Chicken Pot Pie, Frozen Macaroni and Cheese, "
           "Frozen Shepherd's Pie, Frozen Turkey Dinner missing); the sample is made only over "
           "the host's sample.";
}

void tst_LivingSample::databaseWithOtherDataIsLeftAlone()
{
    QFETCH(QString, table);
    QFETCH(QString, reason);
    db::Database& db = m_site->database();
    // The host's tables are there in both cases, still without rows; the one or two rows added
    // next are all the data that the sample finds.
    host::createHostTables(db);
    if (table == QLatin1String("ItemType")) {
        // Only this one inventory table is created, so the checks for the others below can tell
        // whether the refused attempt made any.
        pantrio::Tables::ItemType().create(db);
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'Soups')")
                    .arg(q(db, "ItemType"), q(db, "ItemTypeID"), q(db, "TypeName")));
    } else {
        // A meal item and a location of names that the sample does not have, so each of the
        // sample's own is reported missing.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (7, 'Vegetable Soup')")
                    .arg(q(db, "Items"), q(db, "Item_ID"), q(db, "Meal_Item")));
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'Head Office')")
                    .arg(q(db, "Locatns"), q(db, "Location_ID"), q(db, "Location")));
    }
    sample::SampleOutcome outcome;
    QVERIFY(!make(QDate::currentDate(), &outcome));
    // Also tells a refusal from an exception, which would have left the outcome without this text.
    QCOMPARE(outcome.reason, reason);
    // No inventory table was made or filled; the host's own rows stayed as they were.
    QVERIFY(!db.tableExists(QStringLiteral("IHist")));
    QVERIFY(!db.tableExists(QStringLiteral("Item")));
    if (table == QLatin1String("ItemType")) {
        // The host's tables are still empty: its sample rows must not have been put in before the
        // refusal.
        QCOMPARE(rows(db, "Items"), 0);
        QCOMPARE(rows(db, "Config"), 0);
    } else {
        QCOMPARE(rows(db, "Items"), 1);
        QCOMPARE(rows(db, "Locatns"), 1);
    }
}

void tst_LivingSample::missingDatabaseIsReported()
{
    if (!m_site->isLocal())
        QSKIP("a folder that is not there is the file server's case");
    // Points the installation at a subfolder that was never made; on a database server there is no
    // folder to be missing, hence the skip above.
    QVERIFY(m_site->pointAliasAt(m_site->folder() + QStringLiteral("/not-there")));
    try {
        // Called directly and not through make(), which would catch the exception whose text is
        // checked here.
        sample::makeLivingSample(QDate::currentDate(), m_site->sessionSetup());
        QFAIL("made in a folder that is not there");
    } catch (const sample::SampleError& e) {
        QVERIFY2(e.message().contains(QLatin1String("not-there"))
                && e.message().contains(QLatin1String("does not appear to be valid")),
            qPrintable(e.message()));
    }
    // The attempt must not create the folder that it reports as missing.
    QVERIFY(!QFileInfo::exists(m_site->folder() + QStringLiteral("/not-there")));
}

void tst_LivingSample::programMakesItOnce_data()
{
    QTest::addColumn<bool>("folderArgument");
    QTest::newRow("installation-values") << false;
    // A folder can be given only where the database is a file, so this row is left out for the
    // server.
    if (qEnvironmentVariable("PANTRIO_TEST_BACKEND") != QLatin1String("postgres"))
        QTest::newRow("folder-argument") << true;
}

void tst_LivingSample::programMakesItOnce()
{
    QFETCH(bool, folderArgument);
    QTemporaryDir elsewhere;
    // A fixed day, so that the periods in the program's output can be checked by name: 20 May 2026
    // gives 2/2026 to 5/2026.
    QStringList arguments { QStringLiteral("--today"), QStringLiteral("2026-05-20") };
    if (folderArgument)
        arguments << elsewhere.filePath(QStringLiteral("sample")); // made by the program
    if (!m_site->isLocal()) {
        // What the installation values say of the test server beside the database's name.
        QVERIFY(os::Registry::writeString(registryKey("Server Port"), QStringLiteral("Brovane"),
            qEnvironmentVariable("PANTRIO_TEST_PG_PORT")));
    }
    // Gives exit code, standard output and error output as one text, so that a single comparison
    // covers them and a failure shows everything. A program still running after two minutes gives
    // a text that does not begin with 0 and so fails.
    const auto run = [&arguments] {
        QProcess program;
        program.start(QStringLiteral(PANTRIO_SAMPLE_PROGRAM), arguments);
        if (!program.waitForFinished(120000))
            return QStringLiteral("did not end");
        // The outputs are filled in by one arg() call of two values, so a percent sign in the
        // first is not taken for a place for the second.
        return QStringLiteral("%1 %2%3")
            .arg(program.exitCode())
            .arg(QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError()));
    };
    const QString first = run();
    // The leading 0 is the exit code, followed by the program's own line.
    QVERIFY2(first.startsWith(QLatin1String("0 pantrio-sample: ")), qPrintable(first));
    QVERIFY2(first.contains(QLatin1String("one waiting to be posted"))
            && first.contains(QLatin1String("periods 2/2026 to 5/2026")),
        qPrintable(first));
    // The same command again must refuse to add anything and yet end with 0: finding the sample
    // already there is no error for a script that runs it every time.
    const QString second = run();
    QVERIFY2(second.startsWith(QLatin1String("0 pantrio-sample: The database already holds")),
        qPrintable(second));

    // Declared in this order so that the database is destroyed before the session it was opened
    // on.
    std::unique_ptr<db::Session> session;
    std::unique_ptr<db::Database> own;
    db::Database* db = &m_site->database();
    if (folderArgument) {
        // The program pointed the installation at its folder, as brovane --use-database does.
        QCOMPARE(
            QFileInfo(os::Registry::readString(registryKey("Alias"), QStringLiteral("Brovane")))
                .canonicalFilePath(),
            QFileInfo(elsewhere.filePath(QStringLiteral("sample"))).canonicalFilePath());
        // The program has written to a folder of its own, not to the site's database, so a
        // separate connection is opened to look into it.
        session = std::make_unique<db::Session>();
        own = std::make_unique<db::Database>(*session, QStringLiteral("Brovane"));
        own->setFolder(elsewhere.filePath(QStringLiteral("sample")));
        own->setFileName(QStringLiteral("Brovane.db"));
        own->connect();
        db = own.get();
    }
    // Holds after two runs: a second sample would have left two receipts waiting.
    QCOMPARE(rows(*db, "IReceipt", unposted(*db)), 1);
    QVERIFY(rows(*db, "IHist") > 0);
}

QTEST_MAIN(tst_LivingSample)
#include "tst_LivingSample.moc"
