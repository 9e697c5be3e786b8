// The rows a cursor keeps: windows at known positions, the run around a row found by key, and
// the room they share.
#include "platform/db/RowCache.h"

#include <QTest>

using db::RowCache;

namespace {

/** Rows whose first value (the identity) is the number given. */
QList<QVariantList> rows(int from, int count)
{
    QList<QVariantList> out;
    for (int i = from; i < from + count; ++i)
        out << QVariantList { i, QStringLiteral("row %1").arg(i) };
    return out;
}

QVariantList row(int id) { return { id, QStringLiteral("row %1").arg(id) }; }

} // namespace

class tst_RowCache : public QObject {
    Q_OBJECT
private slots:
    void windowsHoldTheirPositions_data();
    void windowsHoldTheirPositions();
    void overlappingWindowReplacesTheOld();
    void leastRecentlyUsedWindowGoesFirst();
    void runStepsWithoutPositions();
    void runGrowsBothWaysAndStaysBounded();
    void anchoredRunBecomesAWindow();
    void replacedRowsMustBeTheSameRow();
};

void tst_RowCache::windowsHoldTheirPositions_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected"); // identity of the row found, -1 none
    QTest::newRow("first-of-first-window") << 0 << 0;
    QTest::newRow("last-of-first-window") << 9 << 9;
    QTest::newRow("gap-between-windows") << 10 << -1;
    QTest::newRow("inside-second-window") << 55 << 55;
    QTest::newRow("past-every-window") << 60 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void tst_RowCache::windowsHoldTheirPositions()
{
    QFETCH(int, asked);
    QFETCH(int, expected);
    RowCache cache(100);
    cache.setIdentity({ 0 });
    cache.store(0, rows(0, 10));
    cache.store(50, rows(50, 10));
    const QVariantList* found = cache.at(asked);
    QCOMPARE(found ? found->at(0).toInt() : -1, expected);
    const RowCache::Window* before = nullptr;
    const RowCache::Window* after = nullptr;
    // The neighbours of a gap are the windows on either side of it.
    QCOMPARE(cache.windowBefore(30, &before), 0);
    QCOMPARE(before->rows.size(), 10);
    QCOMPARE(cache.windowAfter(30, &after), 50);
    QCOMPARE(cache.windowAfter(55, &after), -1);
    QVERIFY(!after);
    QCOMPARE(cache.positionOf(row(57)), 57);
    QCOMPARE(cache.positionOf(row(30)), -1);
}

void tst_RowCache::overlappingWindowReplacesTheOld()
{
    RowCache cache(100);
    cache.setIdentity({ 0 });
    cache.store(0, rows(0, 20));
    cache.store(10, rows(110, 20)); // the rows moved: what overlaps goes whole
    QVERIFY(!cache.at(0));
    QCOMPARE(cache.at(10)->at(0).toInt(), 110);
    QCOMPARE(cache.size(), 20);
}

void tst_RowCache::leastRecentlyUsedWindowGoesFirst()
{
    RowCache cache(30);
    cache.setIdentity({ 0 });
    cache.store(0, rows(0, 10));
    cache.store(100, rows(100, 10));
    cache.store(200, rows(200, 10));
    QVERIFY(cache.at(0)); // used: 100 is now the oldest
    cache.store(300, rows(300, 10));
    QCOMPARE(cache.size(), 30);
    QVERIFY(cache.at(0));
    QVERIFY(!cache.at(100));
    QVERIFY(cache.at(200));
    QVERIFY(cache.at(300));
    QCOMPARE(cache.peak(), 30);
}

void tst_RowCache::runStepsWithoutPositions()
{
    RowCache cache(100);
    cache.setIdentity({ 0 });
    cache.startRun(rows(40, 3), 1);
    QVERIFY(cache.inRun(row(41)));
    QVERIFY(!cache.inRun(row(40))); // a row of the run that is not its current one
    QCOMPARE(cache.stepRun(row(41), true)->at(0).toInt(), 42);
    QVERIFY(!cache.stepRun(row(42), true)); // its edge: the cursor reads on
    QVERIFY(!cache.stepRun(row(41), false)); // no longer the current row
    QCOMPARE(cache.stepRun(row(42), false)->at(0).toInt(), 41);
    QCOMPARE(cache.stepRun(row(41), false)->at(0).toInt(), 40);
    QVERIFY(!cache.stepRun(row(40), false));
}

void tst_RowCache::runGrowsBothWaysAndStaysBounded()
{
    RowCache cache(40); // the run keeps half of the room at most
    cache.setIdentity({ 0 });
    cache.startRun({ row(100) }, 0);
    cache.extendRun(true, rows(101, 5));
    QCOMPARE(cache.runCurrent(), 1);
    QVERIFY(cache.inRun(row(101)));
    // Backwards, the rows come nearest first.
    QList<QVariantList> before;
    for (int i = 99; i >= 95; --i)
        before << row(i);
    cache.startRun({ row(100) }, 0);
    cache.extendRun(false, before);
    QVERIFY(cache.inRun(row(99)));
    QCOMPARE(cache.stepRun(row(99), true)->at(0).toInt(), 100);
    QCOMPARE(cache.stepRun(row(100), false)->at(0).toInt(), 99);
    QCOMPARE(cache.stepRun(row(99), false)->at(0).toInt(), 98);
    // Far more rows than the room: the ones near the current row stay.
    cache.startRun({ row(0) }, 0);
    for (int i = 0; i < 10; ++i)
        cache.extendRun(true, rows(1 + i * 10, 10));
    QVERIFY(cache.size() <= 20);
    QVERIFY(cache.inRun(row(91)));
    QCOMPARE(cache.stepRun(row(91), false)->at(0).toInt(), 90);
}

void tst_RowCache::anchoredRunBecomesAWindow()
{
    RowCache cache(100);
    cache.setIdentity({ 0 });
    cache.store(0, rows(0, 5));
    cache.startRun(rows(500, 4), 2); // row 502 is current
    cache.anchorRun(1002); // row 502 stands at 1002
    QVERIFY(!cache.hasRun());
    QCOMPARE(cache.at(1000)->at(0).toInt(), 500);
    QCOMPARE(cache.at(1003)->at(0).toInt(), 503);
    QCOMPARE(cache.at(0)->at(0).toInt(), 0); // the other windows stay
    cache.clearWindows();
    QCOMPARE(cache.size(), 0);
}

void tst_RowCache::replacedRowsMustBeTheSameRow()
{
    RowCache cache(100);
    cache.setIdentity({ 0 });
    cache.store(0, rows(0, 5));
    QVERIFY(cache.replaceAt(2, { 2, QStringLiteral("edited") }));
    QCOMPARE(cache.at(2)->at(1).toString(), QStringLiteral("edited"));
    QVERIFY(!cache.replaceAt(3, { 9, QStringLiteral("another row") }));
    QCOMPARE(cache.at(3)->at(0).toInt(), 3);
    QVERIFY(!cache.replaceAt(7, row(7))); // not held
    cache.startRun({ row(30) }, 0);
    cache.replaceInRun({ 30, QStringLiteral("fresh") });
    QVERIFY(cache.inRun(row(30)));
    cache.replaceInRun({ 31, QStringLiteral("not the current row") });
    QCOMPARE(cache.stepRun(row(30), true), nullptr);
    // Empty values are a value like any other for the identity; a missing value is not.
    QVERIFY(cache.sameRow({ QVariant(), 1 }, { QVariant(), 2 }));
    QVERIFY(!cache.sameRow({ QVariant(), 1 }, { 0, 1 }));
    QVERIFY(!cache.sameRow({}, { 0 }));
}

QTEST_GUILESS_MAIN(tst_RowCache)

#include "tst_RowCache.moc"
