// The Today window's figures: documents waiting per location with their oldest date, the low
// items as the low-stock list counts them, today's value and its line over twelve periods.

#include "pantrio/data/Tables.h"
#include "pantrio/stock/TodayFigures.h"
#include "tests/pantrio/stock/StockFixture.h"

#include <QTest>

using namespace pantrio;

namespace {
const QDate Today(2000, 3, 15);
// Gone is deliberately never added as a location, so documents can point to an id that has no
// record.
constexpr int Main = 1, Annex = 2, Gone = 9;
}

// Each test starts from the stock set up in init(), adds its documents or history, and checks the
// single result of TodayFigures::compute().
class tst_TodayFigures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void waitingAndLowPerLocation();
    void valueLineWorkedBackThroughHistory();
    void emptyDatabase();

private:
    std::unique_ptr<StockFixture> f;
};

void tst_TodayFigures::init()
{
    f = std::make_unique<StockFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    f->addLocation(Main, QStringLiteral("Main Kitchen"));
    f->addLocation(Annex, QStringLiteral("Annex"));
    f->addVendor(10, QStringLiteral("Fresh Farms"));
    // The last argument is the unit value: 10 at 2.00 make 20.00 at Main, and 5 at 3.00 make 15.00
    // at the Annex.
    f->addItem(1, StockFixture::Stocked, false, 2.0);
    f->addItem(2, StockFixture::Stocked, false, 3.0);
    f->addBalance(1, Main, 10);
    f->addBalance(2, Annex, 5);
}

void tst_TodayFigures::cleanup() { f.reset(); }

void tst_TodayFigures::waitingAndLowPerLocation()
{
    f->addReceipt(1, 10, Main, false, QDate(2000, 3, 10), { { 1, 1 } });
    // Added second but dated earlier, so the oldest date has to be searched for, not taken from
    // the first document. The posted receipt of January is older still and must not count.
    f->addReceipt(2, 10, Main, false, QDate(2000, 3, 1), { { 1, 1 } });
    f->addReceipt(3, 10, Main, true, QDate(2000, 1, 1), { { 1, 1 } });
    f->addReceipt(4, 10, Gone, false, QDate(2000, 2, 1), { { 1, 1 } });
    f->addAdjustment(1, Annex, false, QDate(2000, 2, 20));
    f->addAdjustment(2, Annex, true, QDate(2000, 1, 20));
    f->addUsage(1, Main, false, QDate(2000, 3, 12), { { 1, 14 } });
    f->addLevel(1, Main, 8.0, 20.0); // 10 - 14 + 2 = -2: low
    f->addLevel(2, Annex, 4.0); // 5: not low

    const TodayFigures::Figures t = TodayFigures::compute(f->db(), Today);
    QCOMPARE(int(t.locations.size()), 3);
    // Locations come by name, and the bracket of the made-up name sorts before the letters. A
    // waiting document is shown even if its location has no record.
    const auto& gone = t.locations[0];
    QCOMPARE(gone.name, QStringLiteral("(Location 9)"));
    QCOMPARE(gone.receipts.count, 1);
    const auto& annex = t.locations[1];
    QCOMPARE(annex.name, QStringLiteral("Annex"));
    QCOMPARE(annex.receipts.count, 0);
    // With nothing waiting the date is null, so the count has to be looked at first.
    QVERIFY(annex.receipts.oldest.isNull());
    QCOMPARE(annex.adjustments.count, 1);
    QCOMPARE(annex.adjustments.oldest, QDate(2000, 2, 20));
    QCOMPARE(annex.lowItems, 0);
    QCOMPARE(annex.valueCents, 1500);
    const auto& main = t.locations[2];
    QCOMPARE(main.receipts.count, 2);
    QCOMPARE(main.receipts.oldest, QDate(2000, 3, 1));
    QCOMPARE(main.usage.count, 1);
    QCOMPARE(main.usage.oldest, QDate(2000, 3, 12));
    QCOMPARE(main.adjustments.count, 0);
    QCOMPARE(main.lowItems, 1);
    // Values are whole cents from the stock on hand; the unposted usage of 14 lowers the
    // projection but not the value.
    QCOMPARE(main.valueCents, 2000);
    QCOMPARE(t.valueCents, 3500);
}

void tst_TodayFigures::valueLineWorkedBackThroughHistory()
{
    // Period 3 of 2000 is the current one (no default period: the month of today).
    f->addHistory(1, Main, TransType::POReceipt, QDate(2000, 3, 2), 4, 2000, 3); // +8.00
    f->addHistory(1, Main, TransType::Usage, QDate(2000, 2, 2), 2, 2000, 2); // -4.00
    f->addHistory(2, Annex, TransType::Sale, QDate(1999, 3, 2), 7, 1999, 3); // before the line
    // The period given counts, not the date: dated in March but booked in period 5, it lies after
    // the line's end.
    f->addHistory(1, Main, TransType::Adjust, QDate(2000, 3, 9), 1, 2000, 5); // a later period
    const TodayFigures::Figures t = TodayFigures::compute(f->db(), Today);
    QCOMPARE(t.currentPeriod, (FiscalPeriod { 2000, 3 }));
    QCOMPARE(int(t.valueByPeriod.size()), TodayFigures::ValuePeriods);
    // Twelve periods ending with 3/2000 begin at 4/1999, across the year's end.
    QCOMPARE(t.valueByPeriod.front().period, (FiscalPeriod { 1999, 4 }));
    QCOMPARE(t.valueByPeriod.back().period, (FiscalPeriod { 2000, 3 }));
    QStringList line;
    for (const auto& p : t.valueByPeriod)
        line << QStringLiteral("%1/%2:%3").arg(p.period.period).arg(p.period.year).arg(p.valueCents);
    // Worked back from today's 3500: less the 200 of period 5 gives 3300 for March, less the 800
    // received gives 2500 for February, plus the 400 used gives 2900 for January. Nothing moved
    // earlier, so 2900 holds back to the front. mid(8) takes the last four of twelve.
    QCOMPARE(line.mid(8),
        (QStringList { "12/1999:2900", "1/2000:2900", "2/2000:2500", "3/2000:3300" }));
    QCOMPARE(line.front(), QStringLiteral("4/1999:2900"));
}

void tst_TodayFigures::emptyDatabase()
{
    // Only the balances go; the two locations stay and must be listed with no value.
    f->exec(QStringLiteral("DELETE FROM %1").arg(f->n("IBalance")));
    const TodayFigures::Figures t = TodayFigures::compute(f->db(), Today);
    QCOMPARE(int(t.locations.size()), 2);
    QCOMPARE(t.valueCents, 0);
    // With no history to work back through, every period repeats today's zero.
    for (const auto& p : t.valueByPeriod)
        QCOMPARE(p.valueCents, 0);
}

QTEST_GUILESS_MAIN(tst_TodayFigures)
#include "tst_TodayFigures.moc"
