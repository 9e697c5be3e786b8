/*
 * Compares a table cursor with plain SQL over the same million rows, at the start, at the end and
 * at scattered positions. initTestCase creates and fills one database that all the tests share,
 * since loading it for each would be slow. The helper sqlIds gives the expected ids by sorting in
 * the database with LIMIT and OFFSET, bypassing the cursor. The one edit made touches a field
 * outside the sort key, so the order stays valid for every test.
 */
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Table.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace db;

/** A cursor over a million history rows opens, shows its first rows, moves to its last and
 *  jumps about without ever holding more than a bounded number of rows. */
class tst_LargeTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRowsAndLast();
    void randomAccess();
    void editDeepRow();

private:
    // Ids in index order, cut down by the LIMIT or OFFSET clause in tail. A failed query logs a
    // warning and gives an empty list.
    QList<int> sqlIds(const QString& tail);
    std::unique_ptr<TestDatabase> m_tdb;
    static constexpr int Rows = 1000000;
};

void tst_LargeTable::initTestCase()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    m_tdb->create(sample::ihist());
    Database& db = m_tdb->db();
    const bool sqlite = db.dialect().name() == QLatin1String("sqlite");
    // Periods and dates repeat, so that the key's last field (the id) decides among ties;
    // every 1000th row has no date (it sorts last in the descending order of its period).
    const QString date = sqlite ? QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')")
                                : QStringLiteral("DATE '2000-01-01' + (x % 3650)");
    // SQLite counts with a recursive query: the last step adds 1 to Rows - 1, so x runs from 1 to
    // Rows inclusive, the same as generate_series on the other backend.
    const QString series = sqlite
        ? QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ")
              .arg(Rows)
        : QString();
    const QString from = sqlite ? QStringLiteral("FROM c")
                                : QStringLiteral("FROM generate_series(1, %1) AS c(x)").arg(Rows);
    Transaction txn(db);
    // Rows 21900 apart agree in year, period and date: x = 1 and x = 21901 both give 2001, period
    // 2 and 2000-01-02, so only the id orders them. The space after each SQL "%" matters, because
    // QString::arg would read "%500" as a placeholder.
    db.exec(
        QStringLiteral("INSERT INTO \"IHist\" (\"ItemID\", \"WarehouseID\", \"GLYear\", "
                       "\"GLPeriod\", \"TransType\", \"TransDate\", \"Quantity\", \"UnitCost\") "
                       "%1SELECT x % 500, 1, 2000 + (x % 10), 1 + (x % 12), 3, "
                       "CASE WHEN x % 1000 = 0 THEN NULL ELSE %2 END, x * 0.5, 1.25 %3")
            .arg(series, date, from));
    txn.commit();
}

QList<int> tst_LargeTable::sqlIds(const QString& tail)
{
    // The order by hand, empty dates last as in the cursor (the dialect says how).
    const Dialect& dl = m_tdb->db().dialect();
    QStringList order;
    for (const char* f : { "GLYear", "GLPeriod", "TransDate", "IHistID" })
        order << dl.orderTerm(dl.quoteIdentifier(QLatin1String(f)), true);
    QSqlQuery q(m_tdb->db().sql());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT \"IHistID\" FROM \"IHist\" ORDER BY %1 ")
                    .arg(order.join(QLatin1String(", ")))
            + tail))
        qWarning() << q.lastError().text();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

void tst_LargeTable::firstRowsAndLast()
{
    PANTRIO_REQUIRE_DB(*m_tdb);
    Table t(m_tdb->db(), QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PeriodDateDESC"));
    t.open();
    QList<int> first;
    for (int i = 0; i < 50 && !t.eof(); ++i, t.next())
        first << t[QStringLiteral("IHistID")].asInteger();
    QCOMPARE(first, sqlIds(QStringLiteral("LIMIT 50")));
    t.last();
    QCOMPARE(t.recNo(), Rows - 1);
    // Read from the end backward, so each id is prepended to bring the list into forward order.
    QList<int> last;
    for (int i = 0; i < 50; ++i, t.prior())
        last.prepend(t[QStringLiteral("IHistID")].asInteger());
    QCOMPARE(last, sqlIds(QStringLiteral("LIMIT 50 OFFSET %1").arg(Rows - 50)));
    QCOMPARE(t.recordCount(), Rows);
    // The peak is checked rather than the current count, so a brief excess during the jump to the
    // end would show too.
    QVERIFY2(t.peakCachedRowCount() <= Table::MaxCachedRows + Table::WindowRows,
        qPrintable(QString::number(t.peakCachedRowCount())));
}

void tst_LargeTable::randomAccess()
{
    PANTRIO_REQUIRE_DB(*m_tdb);
    Table t(m_tdb->db(), QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PERIODDATEDESC"));
    t.open();
    // Mixes neighbours, long jumps both ways and the two ends; positions count from 0, so 999999
    // is the last row.
    for (int n : { 500000, 500001, 499999, 999000, 12345, 750000, 250000, 999999, 0 }) {
        QVERIFY(t.moveTo(n));
        QCOMPARE(t.recNo(), n);
        QCOMPARE(t[QStringLiteral("IHistID")].asInteger(),
            sqlIds(QStringLiteral("LIMIT 1 OFFSET %1").arg(n)).value(0));
    }
    // A grid scrolling through a stretch, page by page, down and up again.
    for (int n = 600000; n < 602000; n += 37)
        QVERIFY(!t.row(n).isEmpty());
    // Lies within the stretch just scrolled through and is read upward, from row 600399 to 600100.
    const QList<int> stretch = sqlIds(QStringLiteral("LIMIT 300 OFFSET 600100"));
    for (int i = 299; i >= 0; --i)
        QCOMPARE(t.row(600100 + i).value(0).toInt(), stretch[i]);
    // One past the last position must be refused.
    QVERIFY(!t.moveTo(Rows));
    QVERIFY2(t.peakCachedRowCount() <= Table::MaxCachedRows + Table::WindowRows,
        qPrintable(QString::number(t.peakCachedRowCount())));
}

void tst_LargeTable::editDeepRow()
{
    PANTRIO_REQUIRE_DB(*m_tdb);
    Table t(m_tdb->db(), QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PERIODDATEDESC"));
    t.open();
    QVERIFY(t.moveTo(800000));
    const int id = t[QStringLiteral("IHistID")].asInteger();
    t.edit();
    t[QStringLiteral("TransDescription")].setAsString(QStringLiteral("checked"));
    t.post();
    // The edited field is not part of the index, so the row must keep its position.
    QCOMPARE(t.recNo(), 800000);
    QCOMPARE(t[QStringLiteral("IHistID")].asInteger(), id);
    // A range on the leading fields and a locate inside it.
    t.setRange({ 2005, 6 }, { 2005, 6 });
    QSqlQuery q(m_tdb->db().sql());
    q.exec(QStringLiteral("SELECT COUNT(*), MAX(\"IHistID\") FROM \"IHist\" WHERE \"GLYear\" = "
                          "2005 AND \"GLPeriod\" = 6"));
    QVERIFY(q.next());
    QCOMPARE(t.recordCount(), q.value(0).toInt());
    QVERIFY(t.locate(QStringLiteral("IHistID"), q.value(1).toInt()));
    QCOMPARE(t[QStringLiteral("GLPeriod")].asInteger(), 6);
    // A row outside the range must not be found. Each of the ten years has 100,000 rows, so
    // position 800000 begins the ninth year in descending order, 2001, and its id is not in 2005.
    QVERIFY(!t.locate(QStringLiteral("IHistID"), id == q.value(1).toInt() ? 1 : id));
}

QTEST_GUILESS_MAIN(tst_LargeTable)
#include "tst_LargeTable.moc"
