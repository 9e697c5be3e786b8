/*
 * Checks the ordered, editable cursor over a database table: reading order, ranges, filters,
 * searches, row numbers, posting, key errors, locks, events and signals. Each test builds its own
 * TestDatabase, creates one sample table, fills it through a cursor or plain SQL and compares what
 * the cursor reports with hand-written ids or with a second, independent reading. Nothing is
 * shared between tests, so they need no running order. Inside a test the database object is
 * declared before the cursors, so the cursors are destroyed first. Helpers that walk or fill a
 * table leave the cursor moved, which later steps must allow for.
 */
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace db;

namespace {

/** Opens `t` in WarehouseID order and adds 100 items at each of three locations numbered from
 *  `firstWarehouse` on. */
void fillBalances(Table& t, int firstWarehouse)
{
    // The index is chosen before opening, so each post below lands the cursor in warehouse order
    // instead of primary key order.
    t.setIndexName(QStringLiteral("WarehouseID"));
    t.open();
    for (int i = 0; i < 300; ++i) {
        t.append();
        t["ItemID"].setAsInteger(i % 100);
        // Whole hundreds of i step the warehouse: with firstWarehouse 1, i = 0 gives item 0 in
        // warehouse 1, i = 199 item 99 in warehouse 2 and i = 299 item 99 in warehouse 3. Item and
        // warehouse together are therefore unique.
        t["WarehouseID"].setAsInteger(firstWarehouse + i / 100);
        t.post();
    }
}

// The fields are variants so that a row can carry an empty value: a default QVariant() reaches the
// table as NULL, which plain ints and bools could not express.
struct ItemRow {
    QVariant id, no, description, typeId, suspended;
};

// Needs an open cursor and leaves it on the row just posted, no longer where the caller had it.
void addItem(Table& t, const ItemRow& r)
{
    t.append();
    t["ItemID"].setValue(r.id);
    t["ItemNo"].setValue(r.no);
    t["ItemDescription"].setValue(r.description);
    t["ItemTypeID"].setValue(r.typeId);
    t["Suspended"].setValue(r.suspended);
    t.post();
}

/** Item rows with mixed case, duplicates and empty values, in no particular order. */
void fillItems(Database& db)
{
    // This cursor lives only for the fill; the tests read the posted rows back through cursors of
    // their own.
    Table t(db, QStringLiteral("Item"));
    t.open();
    // The data is built for ties and gaps: ids 1, 3 and 6 share type 1 and differ in description
    // only by case, id 2 has no type, id 4 no description and id 3 no suspended flag. The expected
    // lists in several tests depend on these values, so changing a row here means working those
    // lists out again.
    const QList<ItemRow> rows {
        { 5, "E-5", "banana", 2, false },
        { 1, "A-1", "Apple", 1, true },
        { 3, "C-3", "apple", 1, QVariant() },
        { 2, "B-2", "Cherry", QVariant(), false },
        { 4, "D-4", QVariant(), 2, true },
        { 6, "F-6", "APPLE", 1, false },
    };
    for (const auto& r : rows)
        addItem(t, r);
}

// Walks forwards until eof, so an empty result set gives an empty list. The cursor is left at the
// end, and a caller that needs a certain row must move again.
QList<int> idsInOrder(Table& t, const char* field = "ItemID")
{
    QList<int> ids;
    for (t.first(); !t.eof(); t.next())
        ids << t[QLatin1String(field)].asInteger();
    return ids;
}

// Collects from the last row to the first and prepends, so the result reads forwards and can be
// compared with the same list as idsInOrder(). It reads a row before testing for the end, so it is
// meant for a cursor that has rows.
QList<int> idsBackwards(Table& t, const char* field = "ItemID")
{
    QList<int> ids;
    t.last();
    for (;;) {
        ids.prepend(t[QLatin1String(field)].asInteger());
        // Stopping on row number 0 instead of bof() also checks the count: prior() must bring
        // recNo() down to exactly 0 at the first row, or the ids would not match.
        if (t.recNo() == 0)
            break;
        t.prior();
    }
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data is not a test itself but
// supplies the rows for the slot of the same name. A new test must be declared here to be run.
class tst_Table : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void windowsAcrossManyRows();
    void nullReading();
    void ranges_data();
    void ranges();
    void locateAndFindKey();
    void findNearestDescending();
    void rowsWithFindsEachAsRowWith_data();
    void refreshedRowStandsWhereItNowStands_data();
    void refreshedRowStandsWhereItNowStands();
    void rowsWithFindsEachAsRowWith();
    void appendEditPostCancelDelete();
    void eventsRefuseAndLeaveDataAsItWas();
    void calculatedFields();
    void valueTooLong();
    void duplicateKeyIs9729();
    void autoIncrementNeverReused();
    void autoIncrementInsideCompositeKey();
    void refreshKeepsRow();
    void editOfEmptyTableAppends();
    void tableWithoutIndexes();
    void exclusiveOpen();
    void readOnlyRefusesChanges();
    void signalsForControls();
    void unknownIndexAndField();
    void tableNameIgnoresCase();
    void positionsStayTrueThroughEdits();
    void cursorsOverOneOrderCountAfresh();
    void stepsFromAFoundRowWithoutItsPosition_data();
    void stepsFromAFoundRowWithoutItsPosition();
};

// The index names are spelt in several letter cases here and in the other tests, so finding an
// index by name has to ignore case.
void tst_Table::order_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QList<int>>("expected");
    // Primary key.
    QTest::newRow("primary") << QString() << QList<int> { 1, 2, 3, 4, 5, 6 };
    // The primary order can also be asked for by the name <primary>, and must give the same rows
    // as the row above.
    QTest::newRow("primary-by-name")
        << QStringLiteral("<primary>") << QList<int> { 1, 2, 3, 4, 5, 6 };
    // Case-insensitive: apple/Apple/APPLE tie and fall back to the primary key; NULL first.
    QTest::newRow("case-insensitive")
        << QStringLiteral("itemdescription1") << QList<int> { 4, 1, 3, 6, 5, 2 };
    // Case-sensitive plain index: upper case before lower case.
    QTest::newRow("plain-text") << QStringLiteral("ITEMNO") << QList<int> { 1, 2, 3, 4, 5, 6 };
    // Plain integer index with a NULL (first) and ties broken by the key.
    QTest::newRow("plain-int-null-first")
        << QStringLiteral("ItemTypeID") << QList<int> { 2, 1, 3, 6, 4, 5 };
    // Descending composite: type 2 first; NULL type last; descriptions descending, NULL last,
    // ties on the key descending as well.
    QTest::newRow("descending-composite")
        << QStringLiteral("TypeDesc") << QList<int> { 5, 4, 3, 1, 6, 2 };
}

// Reads one order in four ways, forwards, backwards, by moveTo() and by row(), and expects the
// same ids from each.
void tst_Table::order()
{
    QFETCH(QString, index);
    QFETCH(QList<int>, expected);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(index);
    t.open();
    QCOMPARE(idsInOrder(t), expected);
    QCOMPARE(idsBackwards(t), expected);
    QCOMPARE(t.recordCount(), expected.size());
    // Going from the last position down makes every jump land on a row other than the one just
    // read. Column 0 of row() is ItemID, so row(i) can be compared without moving.
    for (int i = expected.size() - 1; i >= 0; --i) {
        QVERIFY(t.moveTo(i));
        QCOMPARE(t.recNo(), i);
        QCOMPARE(t["ItemID"].asInteger(), expected[i]);
        QCOMPARE(t.row(i).value(0).toInt(), expected[i]);
    }
}

void tst_Table::windowsAcrossManyRows()
{
    // More rows than fit the cache, with NULLs and duplicates in a descending index, read
    // forwards, backwards and at random: every way gives the same order as SQL would.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::ihist());
    {
        // One transaction holds all the inserts. It has to be committed explicitly, because a
        // Transaction that goes out of scope uncommitted rolls its rows back.
        Transaction txn(*tdb);
        for (int i = 0; i < 2500; ++i) {
            // The remainders spread NULLs and repeats over the three sort columns. For i = 1 the
            // year is 2000 + 7 % 5 = 2002, the period 1 + 5 % 12 = 6 and the date 4 January 2020;
            // i = 0 leaves all three empty.
            const QVariant year = i % 97 == 0 ? QVariant() : QVariant(2000 + (i * 7) % 5);
            const QVariant period = i % 13 == 0 ? QVariant() : QVariant(1 + (i * 5) % 12);
            const QVariant date
                = i % 17 == 0 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays((i * 3) % 40));
            // IHistID is left out so that the database numbers the rows; it is the tie breaker in
            // the expected order below.
            tdb->exec(QStringLiteral("INSERT INTO \"IHist\" (\"ItemID\", \"GLYear\", \"GLPeriod\", "
                                     "\"TransDate\") VALUES (?, ?, ?, ?)"),
                { i, year, period, date });
        }
        txn.commit();
    }
    // Expected: sort in C++ (empty smallest, all descending).
    struct R {
        QVariant y, p, d;
        int id;
    };
    // The rows are read back without choosing the descending index, so the expected order is
    // worked out from values and not taken from the index under test.
    QList<R> rows;
    {
        Table all(*tdb, QStringLiteral("IHist"));
        all.open();
        for (all.first(); !all.eof(); all.next())
            rows << R { all["GLYear"].value(), all["GLPeriod"].value(), all["TransDate"].value(),
                all["IHistID"].asInteger() };
    }
    QCOMPARE(rows.size(), 2500);
    // Three-way comparison with NULL as the smallest value and two NULLs equal. Values that cannot
    // be ordered also give 0, which passes the decision on to the next column.
    auto cmp = [](const QVariant& a, const QVariant& b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        const auto o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    };
    // Compares year, period, date and then id, going on only while the columns so far are equal.
    // The id is unique, so no two rows tie and the expected order has exactly one form.
    std::sort(rows.begin(), rows.end(), [&](const R& a, const R& b) {
        int c = cmp(a.y, b.y);
        if (!c)
            c = cmp(a.p, b.p);
        if (!c)
            c = cmp(a.d, b.d);
        if (!c)
            c = a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
        // c is positive when a is the greater row, so greater rows come first; NULL, being
        // smallest, ends up last in each column.
        return c > 0; // descending
    });
    QList<int> expected;
    for (const R& r : rows)
        expected << r.id;

    Table t(*tdb, QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PeriodDateDesc"));
    t.open();
    QCOMPARE(idsInOrder(t, "IHistID"), expected);
    QCOMPARE(idsBackwards(t, "IHistID"), expected);
    // The positions mix both ends, far jumps and neighbours on either side of 1000 and 1250, so a
    // jump is answered both near rows just read and far from them.
    for (int n : { 2499, 0, 1250, 1249, 1251, 777, 2000, 5, 2498, 1000, 1001, 999 }) {
        QVERIFY(t.moveTo(n));
        QCOMPARE(t["IHistID"].asInteger(), expected[n]);
    }
    // The cache may go over its limit by one window at most. Without this bound the reads above
    // would pass even if the cursor kept all 2500 rows in memory.
    QVERIFY(t.peakCachedRowCount() <= Table::MaxCachedRows + Table::WindowRows);
    // Positions count from 0, so 2500 is one past the last row, and moveTo() reports that by
    // returning false.
    QVERIFY(!t.moveTo(2500));
}

// An empty field answers isNull() with true, yet its typed readers give that type's zero value
// instead of failing. The second half writes real values and reads them through another cursor.
void tst_Table::nullReading()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    t.append();
    t["ItemID"].setAsInteger(1);
    t.post();
    QVERIFY(t["ItemNo"].isNull());
    QCOMPARE(t["ItemNo"].asString(), QString());
    QCOMPARE(t["ItemTypeID"].asInteger(), 0);
    QCOMPARE(t["Weight"].asFloat(), 0.0);
    QCOMPARE(t["UnitPrice"].asCurrency(), Currency());
    QCOMPARE(t["Suspended"].asBoolean(), false);
    QVERIFY(!t["Added"].asDate().isValid());
    // Values come back in their own types.
    t.edit();
    t["ItemNo"].setAsString(QStringLiteral("X"));
    t["Added"].setAsDate(QDate(2024, 2, 29));
    t["Suspended"].setAsBoolean(true);
    // Currency counts in ten-thousandths and rounds: 1.23456 is 12345.6 units, which becomes the
    // 12346 expected below.
    t["UnitPrice"].setAsCurrency(Currency::fromDouble(1.23456));
    t["Weight"].setAsFloat(2.5);
    t.post();
    // A second cursor reads what was stored, so the values are not merely those the first cursor
    // still holds.
    Table u(*tdb, QStringLiteral("Item"));
    u.open();
    QCOMPARE(u["Added"].asDate(), QDate(2024, 2, 29));
    QCOMPARE(u["Suspended"].asBoolean(), true);
    QCOMPARE(u["UnitPrice"].asCurrency().units(), 12346);
    QCOMPARE(u["Weight"].asFloat(), 2.5);
    QCOMPARE(u["ItemNo"].asString(), QStringLiteral("X"));
}

// Bounds are inclusive and may name fewer fields than the index has, in which case the rows are
// matched on those leading fields alone. The expected ids stand in index order.
void tst_Table::ranges_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QVariantList>("from");
    QTest::addColumn<QVariantList>("to");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("equal-prefix") << QStringLiteral("ITEMTYPEID") << QVariantList { 1 }
                                  << QVariantList { 1 } << QList<int> { 1, 3, 6 };
    // Item 2 has no type and sorts before type 1, so it lies outside a range that starts at 1.
    QTest::newRow("between") << QStringLiteral("ITEMTYPEID") << QVariantList { 1 }
                             << QVariantList { 2 } << QList<int> { 1, 3, 6, 4, 5 };
    QTest::newRow("empty-range") << QStringLiteral("ITEMTYPEID") << QVariantList { 7 }
                                 << QVariantList { 9 } << QList<int> {};
    QTest::newRow("case-insensitive")
        << QStringLiteral("ITEMDESCRIPTION1") << QVariantList { "APPLE" }
        << QVariantList { "apple" } << QList<int> { 1, 3, 6 };
    QTest::newRow("composite-prefix-on-descending")
        << QStringLiteral("TYPEDESC") << QVariantList { 2 } << QVariantList { 2 }
        << QList<int> { 5, 4 };
    // The second column compares by case here: "APPLE" sorts below "Apple", so item 6 falls
    // outside the bounds and only "apple" (3) and "Apple" (1) remain, the greater first.
    QTest::newRow("composite-two-fields")
        << QStringLiteral("TYPEDESC") << QVariantList { 1, "Apple" } << QVariantList { 1, "apple" }
        << QList<int> { 3, 1 };
    // Bounds given the wrong way round select the same rows as the "between" case, not an empty
    // range.
    QTest::newRow("reversed-bounds") << QStringLiteral("ITEMTYPEID") << QVariantList { 2 }
                                     << QVariantList { 1 } << QList<int> { 1, 3, 6, 4, 5 };
    QTest::newRow("primary") << QString() << QVariantList { 2 } << QVariantList { 4 }
                             << QList<int> { 2, 3, 4 };
}

void tst_Table::ranges()
{
    QFETCH(QString, index);
    QFETCH(QVariantList, from);
    QFETCH(QVariantList, to);
    QFETCH(QList<int>, expected);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(index);
    t.open();
    // The range is set on an open cursor and takes effect at once: walking, recordCount() and
    // isEmpty() all have to agree on it.
    t.setRange(from, to);
    QVERIFY(t.hasRange());
    QCOMPARE(idsInOrder(t), expected);
    QCOMPARE(t.recordCount(), expected.size());
    QCOMPARE(t.isEmpty(), expected.isEmpty());
    // Cancelling brings back all six rows without closing the cursor.
    t.cancelRange();
    QCOMPARE(t.recordCount(), 6);
}

// Covers searches that move the cursor (locate, findKey, findNearest) and those that only answer
// (positionOf, rowWith). In the description order the ids stand as 4 1 3 6 5 2, which the row
// numbers below rely on.
void tst_Table::locateAndFindKey()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(QStringLiteral("ItemDescription1"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemNo"), QStringLiteral("E-5")));
    QCOMPARE(t["ItemID"].asInteger(), 5);
    QCOMPARE(t.recNo(), 4);
    // Without an option the comparison respects case, and a failed search leaves the cursor on the
    // row it had.
    QVERIFY(!t.locate(QStringLiteral("ItemNo"), QStringLiteral("e-5")));
    QCOMPARE(t["ItemID"].asInteger(), 5); // unmoved
    QVERIFY(
        t.locate(QStringLiteral("ItemNo"), QStringLiteral("e-5"), LocateOption::CaseInsensitive));
    // A partial key matches the beginning of the text: "Che" finds "Cherry".
    QVERIFY(t.locate(
        QStringLiteral("ItemDescription"), QStringLiteral("Che"), LocateOption::PartialKey));
    QCOMPARE(t["ItemID"].asInteger(), 2);
    // An empty field reads as 0: locating type 0 finds the row with no type.
    QVERIFY(t.locate(QStringLiteral("ItemTypeID"), 0));
    QCOMPARE(t["ItemID"].asInteger(), 2);
    // The three rows of type 1 come in the order 1, 3, 6. Item 1 is suspended, so item 3 is the
    // first to match both values.
    QVERIFY(t.locate(QStringList { "ItemTypeID", "Suspended" }, QVariantList { 1, false }));
    QCOMPARE(t["ItemID"].asInteger(), 3); // NULL Suspended reads false; first in the order
    QCOMPARE(t.lookup({ "ItemNo" }, { "F-6" }, QStringLiteral("ItemDescription")).toString(),
        QStringLiteral("APPLE"));
    // A lookup that finds no row gives a null value instead of throwing.
    QVERIFY(t.lookup({ "ItemNo" }, { "none" }, QStringLiteral("ItemDescription")).isNull());
    // findKey on the case-insensitive index.
    QVERIFY(t.findKey({ QStringLiteral("CHERRY") }));
    QCOMPARE(t["ItemID"].asInteger(), 2);
    QVERIFY(!t.findKey({ QStringLiteral("durian") }));
    // No description equals "b", so the cursor goes to the first row at or after it in the order,
    // which is "banana".
    t.findNearest({ QStringLiteral("b") });
    QCOMPARE(t["ItemID"].asInteger(), 5); // banana
    t.setIndexName(QString());
    // The ids are now in primary order, 1 to 6, so key 4 stands at position 3.
    QVERIFY(t.findKey({ 4 }));
    QCOMPARE(t.recNo(), 3);
    // Searching under a filter sees only the rows it lets through.
    t.setFilter(QStringLiteral("ItemTypeID = 2"));
    t.setFiltered(true);
    QVERIFY(!t.locate(QStringLiteral("ItemID"), 1));
    QVERIFY(t.locate(QStringLiteral("ItemID"), 5));
    // Row numbers count only what the filter lets through: items 4 and 5 remain, so item 5 is at
    // position 1.
    QCOMPARE(t.recNo(), 1);
    // Finding where a value stands (a drop-down list shows its key's row) neither moves the
    // cursor nor reads the rows before it.
    t.cancelRange();
    t.setFiltered(false);
    t.setIndexName(QStringLiteral("ItemDescription1"));
    // This walk ends at eof; first() and next() then put the cursor on the second row, so that an
    // unwanted move by the searches below would show.
    const QList<int> order = idsInOrder(t);
    t.first();
    t.next();
    const int current = t["ItemID"].asInteger();
    for (int id : { 1, 2, 3, 4, 5, 6 }) {
        QCOMPARE(t.positionOf(QStringLiteral("ItemID"), id), int(order.indexOf(id)));
        QCOMPARE(t.rowWith(QStringLiteral("ItemID"), id).value(0).toInt(), id);
    }
    // A value that no row has gives -1 or an empty row. An unknown field gives -1 too, whereas
    // field() throws for an unknown name.
    QCOMPARE(t.positionOf(QStringLiteral("ItemID"), 99), -1);
    QVERIFY(t.rowWith(QStringLiteral("ItemID"), 99).isEmpty());
    QCOMPARE(t.positionOf(QStringLiteral("NoSuchField"), 1), -1);
    QCOMPARE(t["ItemID"].asInteger(), current); // the cursor stayed
    // Under a filter, rows outside it have no position.
    t.setFilter(QStringLiteral("ItemTypeID = 1"));
    t.setFiltered(true);
    // Item 2 has no type, so the condition ItemTypeID = 1 is not true for it and it has no
    // position.
    QCOMPARE(t.positionOf(QStringLiteral("ItemID"), 2), -1);
    QVERIFY(t.positionOf(QStringLiteral("ItemID"), 6) >= 0);
}

// On a descending index "nearest" means the first row at or after the key in the index's own
// direction, so that is the next smaller value when the key itself is absent.
void tst_Table::findNearestDescending()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(QStringLiteral("TYPEDESC")); // 5 4 3 1 6 2
    t.open();
    // Type 1 begins at the third row, item 3, although items 1 and 6 share the type.
    t.findNearest({ 1 });
    QCOMPARE(t["ItemID"].asInteger(), 3);
    // 9 is greater than every type, so in descending order each row comes after it and the first
    // one is taken.
    t.findNearest({ 9 });
    QCOMPARE(t["ItemID"].asInteger(), 5);
    t.findNearest({ 0 });
    QCOMPARE(t["ItemID"].asInteger(), 2); // the empty type sorts as the smallest, last here
}

// Follows one cursor through its states, with a second cursor, check, reading what was really
// stored. By ItemNo the ids start as 1 2 3 4 5 6.
void tst_Table::appendEditPostCancelDelete()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(QStringLiteral("ItemNo"));
    t.open();
    // A new row is found at its place in the order after post.
    t.append();
    QCOMPARE(t.state(), Dataset::State::Insert);
    t["ItemID"].setAsInteger(10);
    t["ItemNo"].setAsString(QStringLiteral("C-9"));
    QVERIFY(t.isModified());
    t.post();
    QCOMPARE(t.state(), Dataset::State::Browse);
    // "C-9" sorts after "C-3" and before "D-4", so the new row is the fourth, at position 3.
    QCOMPARE(t.recNo(), 3);
    QCOMPARE(t["ItemID"].asInteger(), 10);
    QCOMPARE(t.recordCount(), 7);
    // Edit and cancel: the row is as it was.
    t.edit();
    t["ItemNo"].setAsString(QStringLiteral("Z-0"));
    t.cancel();
    QCOMPARE(t["ItemNo"].asString(), QStringLiteral("C-9"));
    Table check(*tdb, QStringLiteral("Item"));
    check.open();
    QVERIFY(check.locate(QStringLiteral("ItemID"), 10));
    QCOMPARE(check["ItemNo"].asString(), QStringLiteral("C-9"));
    // Edit and post moves the row to its new place.
    t.edit();
    t["ItemNo"].setAsString(QStringLiteral("Z-0"));
    t.post();
    // "Z-0" is now the greatest number among seven rows, so the row moves from position 3 to
    // position 6 and the cursor goes with it.
    QCOMPARE(t.recNo(), 6);
    // The second cursor is refreshed before each check so that it reads the stored rows and not
    // those it had read earlier.
    check.refresh();
    QVERIFY(check.locate(QStringLiteral("ItemID"), 10));
    QCOMPARE(check["ItemNo"].asString(), QStringLiteral("Z-0"));
    // Moving while editing posts first.
    t.first();
    t.edit();
    t["ItemDescription"].setAsString(QStringLiteral("Posted by next"));
    // Moving away is an implicit post: the change is stored and the state goes back to Browse,
    // with no call to post().
    t.next();
    QCOMPARE(t.state(), Dataset::State::Browse);
    check.refresh();
    QVERIFY(check.locate(QStringLiteral("ItemID"), 1));
    QCOMPARE(check["ItemDescription"].asString(), QStringLiteral("Posted by next"));
    // Delete: the next row becomes current; deleting the last leaves the one before it.
    t.first();
    t.remove();
    QCOMPARE(t.recordCount(), 6);
    QCOMPARE(t["ItemID"].asInteger(), 2);
    // The last row is the one renamed to "Z-0", item 10. With it gone, nothing follows, and the
    // cursor falls back to "F-6", item 6.
    t.last();
    t.remove();
    QCOMPARE(t["ItemID"].asInteger(), 6);
    QCOMPARE(t.recordCount(), 5);
    // Post without edit.
    QVERIFY_THROWS_EXCEPTION(EngineError, t.post());
    // A field can be written only in Edit or Insert state; a write while browsing throws
    // NotEditing and does not start an edit by itself.
    try {
        t["ItemNo"].setAsString(QStringLiteral("x"));
        QFAIL("writing in browse state must fail");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(NotEditing));
    }
}

// Listeners refuse an action by throwing. The log records which of them ran and in what order, and
// after each refusal the state, the row and the count have to be as before.
void tst_Table::eventsRefuseAndLeaveDataAsItWas()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    QStringList log;
    // Runs while append() prepares the new row, so values set here are the row's defaults and do
    // not mark it as modified.
    t.onNewRecord.add([&](Dataset& ds) {
        log << "new";
        ds["ItemTypeID"].setAsInteger(9);
    });
    t.beforePost.add([&](Dataset& ds) {
        log << "beforePost";
        // Item 20 below is given no ItemNo, which makes the first post fail here, before anything
        // is stored.
        if (ds["ItemNo"].asString().isEmpty())
            throw EngineError(GeneralError, QStringLiteral("Item no. is required"));
    });
    t.afterPost.add([&](Dataset&) { log << "afterPost"; });
    t.beforeDelete.add([&](Dataset& ds) {
        log << "beforeDelete";
        if (ds["ItemID"].asInteger() == 1)
            throw EngineError(GeneralError, QStringLiteral("in use"));
    });
    // A second listener (a subclass's own checks) runs after the first, and not at all once
    // the first has refused.
    t.beforeDelete.add([&](Dataset&) { log << "beforeDelete-2"; });
    t.beforeEdit.add([&](Dataset& ds) {
        if (ds["ItemID"].asInteger() == 2)
            throw EngineError(GeneralError, QStringLiteral("no edits"));
    });
    t.open();
    t.append();
    QCOMPARE(t["ItemTypeID"].asInteger(), 9);
    QVERIFY(!t.isModified()); // defaults alone are no change
    t["ItemID"].setAsInteger(20);
    QVERIFY_THROWS_EXCEPTION(EngineError, t.post());
    QCOMPARE(t.state(), Dataset::State::Insert); // still inserting, values kept
    QCOMPARE(t["ItemID"].asInteger(), 20);
    t.cancel();
    QCOMPARE(t.recordCount(), 6);
    QVERIFY(t.locate(QStringLiteral("ItemID"), 1));
    QVERIFY_THROWS_EXCEPTION(EngineError, t.remove());
    QCOMPARE(t.recordCount(), 6);
    QCOMPARE(t["ItemID"].asInteger(), 1);
    QVERIFY(t.locate(QStringLiteral("ItemID"), 2));
    QVERIFY_THROWS_EXCEPTION(EngineError, t.edit());
    QCOMPARE(t.state(), Dataset::State::Browse);
    // Only three entries so far: the refusal for item 1 kept "beforeDelete-2" from running, the
    // failed post never reached "afterPost", and the beforeEdit listener does not log.
    QCOMPARE(log, (QStringList { "new", "beforePost", "beforeDelete" }));
    QVERIFY(t.locate(QStringLiteral("ItemID"), 3));
    t.remove();
    // Item 3 is accepted by the first listener, so this time both run, in the order in which they
    // were added.
    QCOMPARE(log.mid(3), (QStringList { "beforeDelete", "beforeDelete-2" }));
    QCOMPARE(t.recordCount(), 5);
    // Blocked events: bulk work skips them.
    {
        // The blocker works by scope: events are off until the closing brace. The row can
        // therefore be posted without an ItemNo and gets no default type, as the two checks after
        // the block show.
        Dataset::EventBlocker block(t);
        t.append();
        t["ItemID"].setAsInteger(21);
        t.post();
    }
    QCOMPARE(t["ItemNo"].asString(), QString());
    QCOMPARE(t["ItemTypeID"].asInteger(), 0);
    // Field validation refuses a value and keeps the old one.
    t["ItemNo"].onValidate.add([](Field& f, const QVariant& v) {
        if (v.toString().startsWith(QLatin1Char('!')))
            throw EngineError(GeneralError, QStringLiteral("bad %1").arg(f.name()));
    });
    t.edit();
    t["ItemNo"].setAsString(QStringLiteral("ok"));
    QVERIFY_THROWS_EXCEPTION(EngineError, t["ItemNo"].setAsString(QStringLiteral("!no")));
    QCOMPARE(t["ItemNo"].asString(), QStringLiteral("ok"));
    // The edit is still open after the refused value, and "ok" satisfies the beforePost listener,
    // so the row can be posted.
    t.post();
}

// A calculated field has no column in the table; its value comes from the onCalcFields listener
// for whichever row is being read. It is added before the table is opened.
void tst_Table::calculatedFields()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.addCalculatedField(QStringLiteral("Label"), FieldType::String, 60);
    t.onCalcFields.add([](Dataset& ds) {
        ds["Label"].setAsString(
            ds["ItemNo"].asString() + QLatin1Char('/') + ds["ItemDescription"].asString());
    });
    t.open();
    QCOMPARE(t["Label"].asString(), QStringLiteral("A-1/Apple"));
    // row() works out the label for a row that is not current: position 4 in primary order is item
    // 5. The value is found through the field's index() in the row.
    QCOMPARE(t.row(4).value(t["Label"].index()).toString(), QStringLiteral("E-5/banana"));
    QCOMPARE(t["Label"].asString(), QStringLiteral("A-1/Apple")); // row() did not move
    t.next();
    QCOMPARE(t["Label"].asString(), QStringLiteral("B-2/Cherry"));
    t.edit();
    t["ItemNo"].setAsString(QStringLiteral("B-3"));
    // The label follows the edited value at once, before the row is posted.
    QCOMPARE(t["Label"].asString(), QStringLiteral("B-3/Cherry"));
    t.post();
    // Here, outside the listener, writing the calculated field is refused, while the same call
    // inside onCalcFields is accepted.
    QVERIFY_THROWS_EXCEPTION(EngineError, t["Label"].setAsString(QStringLiteral("no")));
}

// Limits are checked when a value is set, not at post: 20 characters fit ItemNo and 21 are
// refused, with the earlier text kept.
void tst_Table::valueTooLong()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    t.append();
    t["ItemNo"].setAsString(QString(20, QLatin1Char('x')));
    try {
        t["ItemNo"].setAsString(QString(21, QLatin1Char('x')));
        QFAIL("a text longer than its field must be refused");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ValueTooLong));
    }
    QCOMPARE(t["ItemNo"].asString().size(), 20);
    try {
        // 2 to the power 40 is 1099511627776, beyond the 2147483647 a 32-bit integer holds. It has
        // to be refused with the same code as a long text and not cut down to its low bits.
        t["ItemID"].setValue(qint64(1) << 40);
        QFAIL("an integer out of range must be refused");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ValueTooLong));
    }
    t.cancel();
}

// The test compares with the literal 9729, so the number itself is part of what callers may rely
// on, not just a name for it.
void tst_Table::duplicateKeyIs9729()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    t.append();
    t["ItemID"].setAsInteger(3);
    try {
        t.post();
        QFAIL("a duplicate primary key must be refused");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), 9729);
    }
    // A refused post leaves the row in Insert state with its values, so correcting the key and
    // posting again is enough.
    QCOMPARE(t.state(), Dataset::State::Insert);
    t["ItemID"].setAsInteger(30);
    t.post();
    QCOMPARE(t.recordCount(), 7);
}

// The cursor must find a new row by the number the database gave it, and a number once used must
// not come back after its row is deleted.
void tst_Table::autoIncrementNeverReused()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::ihist());
    Table t(*tdb, QStringLiteral("IHist"));
    t.setIndexName(QStringLiteral("PERIODDATEDESC"));
    t.open();
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        t.append();
        t["ItemID"].setAsInteger(i);
        t["GLYear"].setAsInteger(2024);
        // Each new row has a later period than the one before, so in the descending order it
        // becomes the first row, at position 0.
        t["GLPeriod"].setAsInteger(1 + i);
        t.post();
        QCOMPARE(t["ItemID"].asInteger(), i); // positioned on the new row
        ids << t["IHistID"].asInteger();
    }
    QCOMPARE(ids, (QList<int> { 1, 2, 3 }));
    QCOMPARE(t.recNo(), 0); // the latest period first
    t.remove(); // id 3, the highest
    t.append();
    t["ItemID"].setAsInteger(9);
    t.post();
    // With id 3 deleted the highest id left is 2, yet the next number is 4: numbering goes on from
    // what was ever given out, not from what is left.
    QCOMPARE(t["IHistID"].asInteger(), 4);
    t.close();
    t.open();
    // Three rows were added, one removed and one added, so three are left after reopening.
    QCOMPARE(t.recordCount(), 3);
}

// Here the generated number is only one part of the key, next to the vendor. The cursor still has
// to stand on the posted row and know its number.
void tst_Table::autoIncrementInsideCompositeKey()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::vcontact());
    Table t(*tdb, QStringLiteral("VContact"));
    t.open();
    QList<int> ids;
    for (int vendor : { 7, 7, 8 }) {
        t.append();
        t["VendorID"].setAsInteger(vendor);
        t["LastName"].setAsString(QStringLiteral("Name%1").arg(ids.size()));
        t.post();
        QCOMPARE(t["VendorID"].asInteger(), vendor);
        ids << t["ContactID"].asInteger();
    }
    QVERIFY(ids[0] > 0);
    QVERIFY(ids[1] > ids[0]);
    // The third row belongs to another vendor but still gets a higher number, so the numbering
    // does not start again for each vendor.
    QVERIFY(ids[2] > ids[1]);
    QVERIFY(t.locate(QStringLiteral("ContactID"), ids[2]));
    t.remove();
    t.append();
    t["VendorID"].setAsInteger(8);
    t.post();
    // The highest number was deleted just before, and the same vendor still gets a greater one.
    QVERIFY(t["ContactID"].asInteger() > ids[2]);
}

// refresh() finds the current row again by its key and not by its row number; the number is worked
// out afresh.
void tst_Table::refreshKeepsRow()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemID"), 4));
    QCOMPARE(t.recNo(), 3);
    // Another cursor adds rows before it and changes it.
    Table other(*tdb, QStringLiteral("Item"));
    other.open();
    // Key 0 sorts before all the others, so item 4 moves from position 3 to position 4 without
    // this cursor being told.
    addItem(other, { 0, "0", "zero", 1, false });
    QVERIFY(other.locate(QStringLiteral("ItemID"), 4));
    other.edit();
    other["ItemNo"].setAsString(QStringLiteral("changed"));
    other.post();
    t.refresh();
    QCOMPARE(t["ItemID"].asInteger(), 4);
    QCOMPARE(t.recNo(), 4);
    QCOMPARE(t["ItemNo"].asString(), QStringLiteral("changed"));
    QCOMPARE(t.recordCount(), 7);
    // When the row is gone, the cursor stays at its place.
    other.remove();
    t.refresh();
    QCOMPARE(t.recNo(), 4);
    QCOMPARE(t["ItemID"].asInteger(), 5);
}

// With no row to edit, edit() starts an insert, so a one-row settings table can be written without
// first checking whether its row exists. Once the row is there, the same call edits it.
void tst_Table::editOfEmptyTableAppends()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::itemCtl());
    Table t(*tdb, QStringLiteral("ItemCtl"));
    t.open();
    QVERIFY(t.isEmpty());
    QVERIFY(t.eof());
    t.edit();
    QCOMPARE(t.state(), Dataset::State::Insert);
    t["NextItemNo"].setAsInteger(100);
    t.post();
    QCOMPARE(t.recordCount(), 1);
    t.edit();
    QCOMPARE(t.state(), Dataset::State::Edit);
    t["NextItemNo"].setAsInteger(t["NextItemNo"].asInteger() + 1);
    t.post();
    Table u(*tdb, QStringLiteral("ItemCtl"));
    u.open();
    QCOMPARE(u["NextItemNo"].asInteger(), 101);
    QCOMPARE(u.recordCount(), 1);
}

void tst_Table::tableWithoutIndexes()
{
    // No primary key: rows are told apart by the row id, duplicates included.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::itemCtl());
    Table t(*tdb, QStringLiteral("ItemCtl"));
    t.open();
    for (int i = 0; i < 3; ++i) {
        t.append();
        t["NextItemNo"].setAsInteger(5);
        t.post();
    }
    // All three rows hold the same value, so an update that matched rows by value would change all
    // of them; the result must have exactly one 6.
    t.moveTo(1);
    t.edit();
    t["NextItemNo"].setAsInteger(6);
    t.post();
    QList<int> values;
    for (t.first(); !t.eof(); t.next())
        values << t["NextItemNo"].asInteger();
    // The order of rows without a key is the engine's storage order (PostgreSQL moves an
    // updated row): only the values are certain.
    std::sort(values.begin(), values.end());
    QCOMPARE(values, (QList<int> { 5, 5, 6 }));
    t.moveTo(2);
    t.remove();
    // In the same way, deleting one of these rows must remove that one alone, even where another
    // row holds the same value.
    QCOMPARE(t.recordCount(), 2);
}

// Exclusive and ordinary opening exclude each other in both directions: an exclusive cursor keeps
// others out, and a cursor already open prevents a later exclusive one.
void tst_Table::exclusiveOpen()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    // One retry and a 10 ms wait make the expected refusals come quickly; the settings have to be
    // in place before the first blocked open.
    tdb.session().lockRetryCount = 1;
    tdb.session().lockWaitMs = 10;
    tdb.create(sample::item());
    Table a(*tdb, QStringLiteral("Item"));
    a.setExclusive(true);
    a.open();
    Table b(*tdb, QStringLiteral("Item"));
    try {
        b.open();
        QFAIL("an exclusive open keeps others out");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
    }
    // A failed open leaves the cursor closed, so the same object can simply be opened again once
    // the other has closed.
    QVERIFY(!b.isActive());
    a.close();
    b.open();
    Table c(*tdb, QStringLiteral("Item"));
    c.setExclusive(true);
    QVERIFY_THROWS_EXCEPTION(EngineError, c.open());
}

void tst_Table::readOnlyRefusesChanges()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setReadOnly(true);
    t.open();
    QVERIFY(!t.canModify());
    // The three methods are called through member pointers, which works because they share one
    // signature; a method with other parameters would not fit this list.
    for (auto op : { &Dataset::edit, &Dataset::append, &Dataset::remove }) {
        try {
            (t.*op)();
            QFAIL("a read-only cursor changes nothing");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), int(ReadOnly));
        }
    }
    QCOMPARE(t.recordCount(), 6);
}

// Counts the signals that display controls listen to. The spies are attached before opening, and
// some are cleared between steps so that a count covers one action only.
void tst_Table::signalsForControls()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    QSignalSpy state(&t, &Dataset::stateChanged);
    QSignalSpy row(&t, &Dataset::currentRowChanged);
    QSignalSpy field(&t, &Dataset::fieldChanged);
    QSignalSpy reset(&t, &Dataset::rowsReset);
    t.open();
    QCOMPARE(state.count(), 1);
    QVERIFY(reset.count() >= 1);
    row.clear();
    t.next();
    QCOMPARE(row.count(), 1);
    t.edit();
    t["ItemNo"].setAsString(QStringLiteral("q"));
    QCOMPARE(field.count(), 1);
    // The signal carries the field itself, the same object that t["ItemNo"] returns, so a listener
    // can compare pointers.
    QCOMPARE(field.first().first().value<Field*>(), &t["ItemNo"]);
    reset.clear();
    t.post();
    // Posting changes no row number here, but the rows are still announced as reset, exactly once.
    QCOMPARE(reset.count(), 1);
    // Suspended: nothing until enableControls, which announces everything once.
    t.disableControls();
    row.clear();
    reset.clear();
    for (t.first(); !t.eof(); t.next()) { }
    QCOMPARE(row.count(), 0);
    // The walk above visited every row in silence; enabling the controls sends one row change and
    // one reset in place of all the signals held back.
    t.enableControls();
    QCOMPARE(row.count(), 1);
    QCOMPARE(reset.count(), 1);
}

void tst_Table::unknownIndexAndField()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    try {
        // The table is already open, so the unknown name is refused by setIndexName() itself and
        // not at some later read.
        t.setIndexName(QStringLiteral("NOSUCH"));
        QFAIL("unknown index");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(IndexNotFound));
    }
    try {
        t.field(QStringLiteral("Nope"));
        QFAIL("unknown field");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(FieldNotFound));
    }
    // Naming a missing table is no error in itself: the cursor can be built and asked with
    // exists(), and only open() throws.
    Table missing(*tdb, QStringLiteral("NoTable"));
    QVERIFY(!missing.exists());
    try {
        missing.open();
        QFAIL("missing table");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableNotFound));
    }
}

void tst_Table::tableNameIgnoresCase()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table lower(*tdb, QStringLiteral("item"));
    QVERIFY(lower.exists());
    lower.open();
    QCOMPARE(lower.recordCount(), 6);
    // The stored definition keeps the spelling the table was created with, whichever spelling
    // opened it.
    QCOMPARE(lower.storedDefinition().name(), QStringLiteral("Item"));
    // Both spellings meet the same record lock.
    tdb.session().lockRetryCount = 0;
    Table upper(*tdb, QStringLiteral("ITEM"));
    upper.open();
    lower.edit();
    QVERIFY_THROWS_EXCEPTION(EngineError, upper.edit());
    lower["ItemNo"].setAsString(QStringLiteral("lower"));
    lower.post();
    upper.refresh();
    QCOMPARE(upper["ItemNo"].asString(), QStringLiteral("lower"));
}

void tst_Table::cursorsOverOneOrderCountAfresh()
{
    // Two cursors over the same order share what they count, but a cursor that read afresh
    // never takes a count from before its reading: rows another program added meanwhile, or
    // a rollback took away, are in the position it reports.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::ibalance());
    Table a(*tdb, QStringLiteral("IBalance"));
    fillBalances(a, 1);
    Table b(*tdb, QStringLiteral("IBalance"));
    b.setIndexName(QStringLiteral("WarehouseID"));
    b.open();
    const QStringList fields { "ItemID", "WarehouseID" };
    const auto positionIn = [&](Table& t, int item, int warehouse) {
        // The refresh comes before the search on purpose: the rule tested is that a count never
        // dates from before the cursor's latest reading.
        t.refresh();
        return t.locate(fields, QVariantList { item, warehouse }) ? t.recNo() : -1;
    };
    for (const int item : { 5, 95 }) {
        for (const int warehouse : { 2, 3 }) {
            const int before = positionIn(a, item, warehouse);
            // The second cursor asks for the same place straight after the first, when a shared
            // count is most likely to be used, and has to agree with it.
            QCOMPARE(positionIn(b, item, warehouse), before);
            // Another program adds a row ahead of it, behind this connection's back.
            QSqlQuery other(tdb->sql());
            // Warehouse 0 sorts before the warehouses 1 to 3 of the fill, so each row added here
            // moves the searched row down by exactly one. The item number, 1000 + 5 * 10 + 2 =
            // 1052 for instance, differs in each round and so keeps the key unique.
            QVERIFY(other.exec(QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", "
                                              "\"WarehouseID\", \"QtyOnHand\") VALUES (%1, 0, 0)")
                                   .arg(1000 + item * 10 + warehouse)));
            // The second cursor now asks first, so its answer cannot lean on one the first cursor
            // has already brought up to date.
            QCOMPARE(positionIn(b, item, warehouse), before + 1);
            QCOMPARE(positionIn(a, item, warehouse), before + 1);
        }
    }
    const int settled = positionIn(a, 50, 3);
    {
        // The transaction is never committed, so leaving the block undoes the three rows.
        // Warehouse 1 comes before warehouse 3, which is why the position is three higher inside
        // the block and back at settled after it.
        Transaction tx(*tdb);
        for (int i = 0; i < 3; ++i) {
            a.append();
            a["ItemID"].setAsInteger(2000 + i);
            a["WarehouseID"].setAsInteger(1);
            a.post();
        }
        QCOMPARE(positionIn(b, 50, 3), settled + 3);
        QCOMPARE(positionIn(a, 50, 3), settled + 3);
    } // rolled back
    QCOMPARE(positionIn(b, 50, 3), settled);
    QCOMPARE(positionIn(a, 50, 3), settled);
}

void tst_Table::positionsStayTrueThroughEdits()
{
    // Searches, edits that keep or change the key, inserts and deletes in any mix: the row
    // number the cursor reports is always the row's true place, as a fresh cursor sees it.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::ibalance());
    Table t(*tdb, QStringLiteral("IBalance"));
    fillBalances(t, 0);
    // Opens a new cursor for each question, so nothing read or counted by the cursor under test
    // can influence the answer.
    auto truePosition = [&](int item, int warehouse) {
        Table fresh(*tdb, QStringLiteral("IBalance"));
        fresh.setIndexName(QStringLiteral("WarehouseID"));
        fresh.open();
        return fresh.locate(
                   QStringList { "ItemID", "WarehouseID" }, QVariantList { item, warehouse })
            ? fresh.recNo()
            : -1;
    };
    for (int step = 0; step < 60; ++step) {
        // 37 and 100 have no common factor, so the 60 steps visit 60 different items. No step
        // looks for a row that an earlier one moved or deleted, and the locate() below must always
        // succeed.
        const int item = (step * 37) % 100;
        const int warehouse = step % 3;
        QVERIFY(
            t.locate(QStringList { "ItemID", "WarehouseID" }, QVariantList { item, warehouse }));
        t.edit();
        // 3 + step is above the warehouses 0 to 2 and above those given in earlier steps, so the
        // row goes to the very end. In step 0, item 0 moves from warehouse 0 to warehouse 3 and
        // becomes the last row.
        if (step % 4 == 0)
            t["WarehouseID"].setAsInteger(3 + step); // moves the row in this order
        else
            t["QtyOnHand"].setAsFloat(step); // stays where it is
        t.post();
        QCOMPARE(t.recNo(), truePosition(t["ItemID"].asInteger(), t["WarehouseID"].asInteger()));
        // The check uses whichever row the cursor landed on after the delete. In step 0 the
        // deleted row was the last, so that is the row before it.
        if (step % 7 == 0) {
            t.remove();
            QCOMPARE(
                t.recNo(), truePosition(t["ItemID"].asInteger(), t["WarehouseID"].asInteger()));
        }
        if (step % 5 == 0) {
            t.append();
            t["ItemID"].setAsInteger(1000 + step);
            t["WarehouseID"].setAsInteger(1);
            t.post();
            QCOMPARE(t.recNo(), truePosition(1000 + step, 1));
        }
        // A step away and back may end on another row if the cursor was on the last one; the check
        // therefore reads the key from the current row again.
        if (step % 9 == 0) {
            t.next();
            t.prior();
            QCOMPARE(
                t.recNo(), truePosition(t["ItemID"].asInteger(), t["WarehouseID"].asInteger()));
        }
    }
    QList<int> mine, theirs;
    // Item * 1000 + warehouse gives each row its own number, as the warehouses stay below 1000 (at
    // most 3 + 56 = 59). Equal lists then mean the same rows in the same order.
    for (t.first(); !t.eof(); t.next())
        mine << t["ItemID"].asInteger() * 1000 + t["WarehouseID"].asInteger();
    Table fresh(*tdb, QStringLiteral("IBalance"));
    fresh.setIndexName(QStringLiteral("WarehouseID"));
    fresh.open();
    for (fresh.first(); !fresh.eof(); fresh.next())
        theirs << fresh["ItemID"].asInteger() * 1000 + fresh["WarehouseID"].asInteger();
    QCOMPARE(mine, theirs);
}

// The value lists include repeats, unknown keys, an empty value and a number given as text, so
// that a search for many values at once meets the same odd inputs as single searches.
void tst_Table::rowsWithFindsEachAsRowWith_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariantList>("values");
    // Items 1..6; types: 5 -> 2, 1 -> 1, 3 -> 1, 2 -> empty, 4 -> 2, 6 -> 1.
    const QVariantList ids { 3, 99, 1, 3, QVariant(), QStringLiteral("2"), 0, -4, 6 };
    const QVariantList types { 1, 2, 0, 9, 1, QVariant() };
    QVariantList many; // more keys than one statement's first size, most naming no row
    // In each ten, i % 10 from 0 to 5 gives the existing ids 1 to 6 again, and 6 to 9 give ids
    // such as 1006 that no row has. Answers must therefore stay matched to their places in the
    // list.
    for (int i = 0; i < 70; ++i)
        many << (i % 10 < 6 ? QVariant(i % 10 + 1) : QVariant(1000 + i));
    QTest::newRow("ids, primary order") << QString() << QString() << "ItemID" << ids;
    QTest::newRow("ids, described order") << "ItemDescription1" << QString() << "ItemID" << ids;
    QTest::newRow("ids, filtered") << QString() << "ItemTypeID = 1" << "ItemID" << ids;
    QTest::newRow("ids, many") << "TYPEDESC" << QString() << "ItemID" << many;
    // A key many rows share: each value's first row in the cursor's order; 0 also names the
    // row whose type is empty.
    QTest::newRow("types, descending") << "TYPEDESC" << QString() << "ItemTypeID" << types;
    QTest::newRow("types, described order")
        << "ItemDescription1" << QString() << "ItemTypeID" << types;
    QTest::newRow("types, filtered") << "TYPEDESC" << "ItemID > 2" << "ItemTypeID" << types;
    // The apples (type 1) come first and fill what one reading takes: banana's type is
    // found beyond them.
    QTest::newRow("types, one fills the first rows")
        << "ItemDescription1" << "ItemID <> 4" << "ItemTypeID" << QVariantList { 1, 2 };
    QTest::newRow("texts") << QString() << QString() << "ItemNo"
                           << QVariantList { QStringLiteral("C-3"), QStringLiteral("Z"),
                                  QStringLiteral("A-1") };
}

// The single search, rowWith(), is the measure: rowsWith() must give the same answer for each
// value, in the order asked, with an empty list where no row matches.
void tst_Table::rowsWithFindsEachAsRowWith()
{
    QFETCH(QString, index);
    QFETCH(QString, filter);
    QFETCH(QString, field);
    QFETCH(QVariantList, values);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fillItems(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(index);
    t.addCalculatedField(QStringLiteral("Label"), FieldType::String, 20);
    t.onCalcFields.add([](Dataset& ds) {
        ds.field(QStringLiteral("Label")).setAsString(ds.asString(QStringLiteral("ItemNo")) + "!");
    });
    t.open();
    if (!filter.isEmpty()) {
        t.setFilter(filter);
        t.setFiltered(true);
    }
    t.first();
    const int current = t["ItemID"].asInteger();
    const QList<QVariantList> found = t.rowsWith(field, values);
    QCOMPARE(found.size(), values.size());
    int some = 0;
    for (int i = 0; i < values.size(); ++i) {
        QVariantList alone;
        try {
            // A value the field cannot hold may throw here, and alone then stays empty. The call
            // for many values has no such handler around it, so it must give an empty row for that
            // value and still answer the others.
            alone = t.rowWith(field, values[i]);
        } catch (const EngineError&) {
            // a value the field cannot hold names no row
        }
        QCOMPARE(found[i], alone);
        if (!alone.isEmpty()) {
            ++some;
            // Rows fetched this way carry their calculated fields too, worked out for the found
            // row and not for the current one.
            QCOMPARE(found[i].value(t.field(QStringLiteral("Label")).index()).toString(),
                found[i].value(t.field(QStringLiteral("ItemNo")).index()).toString() + "!");
        }
    }
    // Guards against passing for the wrong reason: if neither call found anything, all the
    // comparisons above would still agree.
    QVERIFY(some > 0);
    QCOMPARE(t["ItemID"].asInteger(), current); // the cursor stayed
}

void tst_Table::refreshedRowStandsWhereItNowStands_data()
{
    QTest::addColumn<int>("at"); // the current row's position before
    QTest::addColumn<int>("added"); // rows added before it meanwhile
    QTest::addColumn<int>("removed"); // rows before it removed meanwhile
    QTest::newRow("top, unchanged") << 0 << 0 << 0;
    QTest::newRow("top, rows added before") << 0 << 7 << 0;
    QTest::newRow("near the top, rows removed before") << 12 << 0 << 5;
    // The cursor starts close to the top and ends at position 1503, so the number of rows added
    // before it is far larger than its old position.
    QTest::newRow("near the top, more added than a probe counts") << 3 << 1500 << 0;
    QTest::newRow("far down, rows added before") << 3000 << 7 << 0;
}

// The current row keeps its key while rows before it come or go in bulk through SQL. After
// refresh() the cursor has to stand on the same row with a row number that counts those changes.
void tst_Table::refreshedRowStandsWhereItNowStands()
{
    QFETCH(int, at);
    QFETCH(int, added);
    QFETCH(int, removed);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    // Lets the database generate the rows with a recursive query: x runs from 1 to count, ItemID
    // is x + from, and ItemNo is the prefix followed by 100000 + x. The number has six digits for
    // all counts used here, so text order equals number order.
    const auto fill = [&](const QString& prefix, int from, int count) {
        Transaction txn(*tdb);
        tdb->exec(QStringLiteral(
            "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\") "
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "SELECT x + %2, '%3' || CAST(100000 + x AS VARCHAR(20)), 'Item' FROM c")
                      .arg(count)
                      .arg(from)
                      .arg(prefix));
        txn.commit();
    };
    fill(QStringLiteral("M"), 0, 6000); // M100001 ... M106000
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(QStringLiteral("ITEMNO"));
    t.open();
    QVERIFY(t.moveTo(at));
    const QString current = t["ItemNo"].asString();
    // Position 12 holds the thirteenth row: 13 padded to five digits after "M1" gives M100013.
    QCOMPARE(current, QStringLiteral("M1%1").arg(at + 1, 5, 10, QLatin1Char('0')));
    // Another workstation's changes before the row, then the rows read again.
    if (added > 0)
        fill(QStringLiteral("A"), 10000, added);
    if (removed > 0)
        tdb->exec(QStringLiteral("DELETE FROM \"Item\" WHERE \"ItemID\" <= %1").arg(removed));
    t.refresh();
    QCOMPARE(t["ItemNo"].asString(), current);
    // For example 12 + 0 - 5 = 7, or 3000 + 7 - 0 = 3007.
    QCOMPARE(t.recNo(), at + added - removed);
    t.prior();
    // On position 0 there is no row before, and prior() would leave the cursor where it is, so the
    // comparison is made only further down.
    if (at + added - removed > 0)
        QVERIFY(t["ItemNo"].asString() < current);
}

// Supplies main() without needing a display. The generated file included next holds the class's
// meta-object code, which is required because the Q_OBJECT class is declared in a source file.
// Members may still be defined below, as the class above has declared them.
QTEST_GUILESS_MAIN(tst_Table)
#include "tst_Table.moc"

namespace {

/** IBalance with 300 rows: items 0-99 in warehouses 0-2. */
void fillBalances(Table& t)
{
    Transaction txn(t.database()); // one commit for all: a commit per row waits for the disk
    for (int i = 0; i < 300; ++i) {
        t.append();
        t["ItemID"].setAsInteger(i % 100);
        t["WarehouseID"].setAsInteger(i / 100);
        // Every seventh row gets quantity 0, which the filter QtyOnHand > 0 drops: 43 of the 300.
        // Item 40 in warehouse 1 (i = 140) is one of them, so stepping under the filter meets
        // gaps.
        t["QtyOnHand"].setAsFloat(i % 7 == 0 ? 0.0 : i);
        t.post();
    }
    txn.commit();
}

// Packs a row's key into one number: item 50 in warehouse 1 becomes 501. It is unique only while
// warehouses stay below 10, which holds for 0 to 2 and for the 7 added later.
int keyOf(Table& t) { return t["ItemID"].asInteger() * 10 + t["WarehouseID"].asInteger(); }

/** The keys of every row in the cursor's order, read by a cursor of its own. */
QList<int> allKeys(Database& db, const QString& index, const QString& filter)
{
    Table fresh(db, QStringLiteral("IBalance"));
    fresh.setIndexName(index);
    fresh.setFilter(filter);
    fresh.setFiltered(!filter.isEmpty());
    fresh.open();
    QList<int> keys;
    for (fresh.first(); !fresh.eof(); fresh.next())
        keys << keyOf(fresh);
    return keys;
}

} // namespace

void tst_Table::stepsFromAFoundRowWithoutItsPosition_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("warehouse");
    QTest::newRow("primary-middle") << QString() << QString() << 50 << 1;
    QTest::newRow("primary-first") << QString() << QString() << 0 << 0;
    QTest::newRow("primary-last") << QString() << QString() << 99 << 2;
    QTest::newRow("secondary-middle") << QStringLiteral("WarehouseID") << QString() << 37 << 1;
    QTest::newRow("secondary-last") << QStringLiteral("WarehouseID") << QString() << 99 << 2;
    // Item 38 in warehouse 1 was filled with quantity 138, so it passes the filter and can be
    // found.
    QTest::newRow("filtered") << QStringLiteral("WarehouseID") << QStringLiteral("QtyOnHand > 0")
                              << 38 << 1;
}

void tst_Table::stepsFromAFoundRowWithoutItsPosition()
{
    // A row found by a search is current before anyone counts the rows before it: stepping
    // on from it, either way, meets the same rows a cursor reading from the start meets, and
    // the position worked out at the end is the true one.
    QFETCH(QString, index);
    QFETCH(QString, filter);
    QFETCH(int, item);
    QFETCH(int, warehouse);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::ibalance());
    Table t(*tdb, QStringLiteral("IBalance"));
    t.open();
    fillBalances(t);
    t.setIndexName(index);
    t.setFilter(filter);
    t.setFiltered(!filter.isEmpty());
    // The full list is read from the first row on without any search, so it can serve as the true
    // order for the steps below.
    const QList<int> keys = allKeys(*tdb, index, filter);
    const int at = int(keys.indexOf(item * 10 + warehouse));
    QVERIFY(at >= 0);
    // Puts the cursor back on the starting row by a fresh search, so each part below starts before
    // the row's position has been worked out again.
    auto findIt = [&] {
        QVERIFY(
            t.locate(QStringList { "ItemID", "WarehouseID" }, QVariantList { item, warehouse }));
        QCOMPARE(keyOf(t), item * 10 + warehouse);
    };
    findIt();
    QList<int> after;
    for (t.next(); !t.eof(); t.next())
        after << keyOf(t);
    // Starting on the last row, at + 1 equals the size of the list and both sides are empty.
    QCOMPARE(after, keys.mid(at + 1));
    QCOMPARE(keyOf(t), keys.last()); // eof leaves the cursor on the last row
    QCOMPARE(t.recNo(), int(keys.size()) - 1);

    findIt();
    QList<int> before;
    for (t.prior(); !t.bof(); t.prior())
        before.prepend(keyOf(t));
    // Going back stops at bof() with the cursor still on the first row, whose number must then be
    // 0.
    QCOMPARE(before, keys.mid(0, at));
    QCOMPARE(t.recNo(), 0);

    // A few steps, then the position: counted once, and true.
    findIt();
    t.next();
    t.next();
    t.prior();
    // A step past the last row leaves the cursor there (eof).
    const int last = int(keys.size()) - 1;
    // Follows next, next, prior with the end as a stop. With 300 rows, position 0 goes 1, 2, 1,
    // while the last, 299, stays at 299 twice and then goes to 298.
    const int expected = qMin(qMin(at + 1, last) + 1, last) - 1;
    QCOMPARE(keyOf(t), keys.at(expected));
    QCOMPARE(t.recNo(), expected);
    QVERIFY(t.moveBy(-1) || expected == 0);

    // A row stored through the cursor is current, and its neighbours are the true ones.
    t.append();
    t["ItemID"].setAsInteger(item);
    // Warehouse 7 is above the others, so the new row comes last in warehouse order. Its quantity
    // of 1 lets it pass the filter; otherwise it would not be in the list read next.
    t["WarehouseID"].setAsInteger(7);
    t["QtyOnHand"].setAsFloat(1.0);
    t.post();
    const QList<int> withNew = allKeys(*tdb, index, filter);
    const int newAt = int(withNew.indexOf(item * 10 + 7));
    QCOMPARE(keyOf(t), item * 10 + 7);
    // One step back from the new row and two forward cross it and reach its other neighbour. If
    // the new row is the last, the second step ends in eof and the cursor stays on it.
    t.prior();
    QCOMPARE(keyOf(t), withNew.at(newAt - 1));
    t.next();
    t.next();
    QCOMPARE(t.eof(), newAt == withNew.size() - 1);
    if (!t.eof())
        QCOMPARE(keyOf(t), withNew.at(newAt + 1));
    QCOMPARE(t.recNo(), qMin(newAt + 1, int(withNew.size()) - 1));

    // A delete lands on the row that followed, or on the new last row.
    findIt();
    t.remove();
    const QList<int> without = allKeys(*tdb, index, filter);
    // The row after the deleted one moves up into its place, so its index in the list from before
    // the delete is where the cursor should be. The upper limit covers a deleted last row.
    const int landed = qMin(int(withNew.indexOf(item * 10 + warehouse)), int(without.size()) - 1);
    QCOMPARE(keyOf(t), without.at(landed));
    QCOMPARE(t.recNo(), landed);
}
