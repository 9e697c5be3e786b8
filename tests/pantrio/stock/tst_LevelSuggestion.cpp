// Levels proposed from the usage history, worked by hand: which movements count, the window of
// weeks ending today, the lead time and the rounding; and the refusals of the inputs.

#include "pantrio/data/Tables.h"
#include "pantrio/stock/LevelSuggestion.h"
#include "platform/ui/Errors.h"
#include "tests/pantrio/stock/StockFixture.h"

#include <QTest>

using pantrio::LevelSuggestion::Params;
using pantrio::LevelSuggestion::Proposal;

namespace {
const QDate Today(2000, 3, 15);
constexpr int Main = 1, Annex = 2;
}

class tst_LevelSuggestion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void proposals_data();
    void proposals();
    void refusals_data();
    void refusals();

private:
    std::unique_ptr<StockFixture> f;
};

void tst_LevelSuggestion::init()
{
    f = std::make_unique<StockFixture>();
    if (!f->setUp())
        QSKIP("backend not available");
    f->addLocation(Main, QStringLiteral("Main Kitchen"));
    f->addLocation(Annex, QStringLiteral("Annex"));
    using namespace pantrio;
    // Item 1 at Main, over the two weeks 2 to 15 March: usage of 7 on
    // the first day and on today, a sale of 14, a usage reversed by -7; usage of 100 the day
    // before the window and a receipt of 50 do not count. 21 in 14 days: 1.5 a day.
    f->addItem(1);
    f->addHistory(1, Main, TransType::Usage, QDate(2000, 3, 2), 7);
    f->addHistory(1, Main, TransType::Usage, Today, 7);
    f->addHistory(1, Main, TransType::Sale, QDate(2000, 3, 10), 14);
    f->addHistory(1, Main, TransType::Usage, QDate(2000, 3, 5), -7);
    f->addHistory(1, Main, TransType::Usage, QDate(2000, 3, 1), 100);
    f->addHistory(1, Main, TransType::POReceipt, QDate(2000, 3, 3), 50);
    f->addHistory(1, Main, TransType::Usage, QDate(2000, 3, 16), 30); // after today
    // Item 2 at Annex: 10 in the two weeks, 10/14 a day.
    f->addItem(2);
    f->addHistory(2, Annex, TransType::Usage, QDate(2000, 3, 8), 10);
    // Items that get no proposal: unstocked, suspended, only received, used up by reversal.
    f->addItem(3, StockFixture::NotStocked);
    f->addHistory(3, Main, TransType::Usage, QDate(2000, 3, 8), 10);
    f->addItem(4, StockFixture::Stocked, true);
    f->addHistory(4, Main, TransType::Usage, QDate(2000, 3, 8), 10);
    f->addItem(5);
    f->addHistory(5, Main, TransType::Adjust, QDate(2000, 3, 8), -10);
    f->addItem(6);
    f->addHistory(6, Main, TransType::Usage, QDate(2000, 3, 8), 4);
    f->addHistory(6, Main, TransType::Usage, QDate(2000, 3, 9), -4);
}

void tst_LevelSuggestion::cleanup() { f.reset(); }

void tst_LevelSuggestion::proposals_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("leadDays");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QStringList>("expected"); // item@location rp/par
    QTest::newRow("two-weeks-three-days")
        << 2 << 3 << QList<int>() << QStringList { "1@1 4.5/7.5", "2@2 2.14/3.57" };
    QTest::newRow("one-item-only") << 2 << 3 << QList<int> { 2 } << QStringList { "2@2 2.14/3.57" };
    QTest::newRow("one-week-lead-one-day")
        // 9 to 15 March: item 1's sale of 14 and today's 7, 3 a day, par 3 + 1 day of it;
        // item 2 was used before the window.
        << 1 << 1 << QList<int>() << QStringList { "1@1 3/6" };
    QTest::newRow("default-eight-weeks")
        // Item 1: 21 + 100 = 121 over 56 days.
        << 8 << 3 << QList<int>() << QStringList { "1@1 6.48/23.77", "2@2 0.54/1.96" };
}

void tst_LevelSuggestion::proposals()
{
    QFETCH(int, weeks);
    QFETCH(int, leadDays);
    QFETCH(QList<int>, items);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const Proposal& p :
        pantrio::LevelSuggestion::suggest(f->db(), Params { weeks, leadDays }, Today, items))
        got << QStringLiteral("%1@%2 %3/%4")
                   .arg(p.itemID)
                   .arg(p.warehouseID)
                   .arg(p.reorderPoint)
                   .arg(p.parLevel);
    QCOMPARE(got, expected);
}

void tst_LevelSuggestion::refusals_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("leadDays");
    QTest::addColumn<QString>("message");
    QTest::newRow("no-weeks") << 0 << 3 << "The weeks of history must be 1 or more.";
    QTest::newRow("no-lead-time") << 8 << 0 << "The lead time must be 1 day or more.";
}

void tst_LevelSuggestion::refusals()
{
    QFETCH(int, weeks);
    QFETCH(int, leadDays);
    QFETCH(QString, message);
    try {
        pantrio::LevelSuggestion::suggest(f->db(), Params { weeks, leadDays }, Today);
        QFAIL("not refused");
    } catch (const ui::UserError& e) {
        QCOMPARE(e.message(), message);
    }
}

QTEST_GUILESS_MAIN(tst_LevelSuggestion)
#include "tst_LevelSuggestion.moc"
