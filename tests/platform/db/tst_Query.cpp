/*
 * Exercises Query against a real database, from SQL text and named parameters through to cursor,
 * filter and error behaviour. Each test builds its own TestDatabase, creates the Item table and
 * calls fill() for five known rows, so the tests share no state and can run alone. The expected
 * numbers all follow from fill(), so changing its formulas means reworking the assertions. The
 * usual path is setSql, then param values, then open() for a result or execSQL() for a statement
 * that returns none.
 */
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace db;

// Qt Test finds the tests through the meta-object: each private slot runs as one test, so a new
// test has to be declared in this section.
class tst_Query : public QObject {
    Q_OBJECT
private slots:
    void paramsAreBound();
    void linesAndLineReplacement();
    void navigationAndTypes();
    void execSqlAndRowsAffected();
    void errorsAreMapped();
    void readOnlyResult();
    void filterOnResult();
};

namespace {

// Needs the Item table to exist. Row i gets price 1.25 * i and the date i January 2024, and even
// ids are suspended: item 4 is N4, 5.00, 4 January, suspended. Multiples of 1.25 are exact in
// binary, so later comparisons need no rounding tolerance.
void fill(Database& db)
{
    Transaction txn(db);
    for (int i = 1; i <= 5; ++i) {
        db.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", "
                               "\"UnitPrice\", \"Added\", \"Suspended\") "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
            { i, QStringLiteral("N%1").arg(i), QStringLiteral("Item %1").arg(i), 1.25 * i,
                QDate(2024, 1, i), i % 2 == 0 });
    }
    txn.commit();
}

} // namespace

void tst_Query::paramsAreBound()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Query q(*tdb);
    q.setSql(QStringLiteral("SELECT \"ItemID\" FROM \"Item\" WHERE \"ItemNo\" = :No OR \"ItemNo\" "
                            "= :no2 OR \"ItemID\" = :ID ORDER BY \"ItemID\""));
    QCOMPARE(q.params().size(), 3);
    // The lookups differ in case from the SQL (no for :No, NO2 for :no2), so parameter names have
    // to match without regard to case.
    q.param(QStringLiteral("no")).setAsString(QStringLiteral("N2"));
    // Spliced into the text, this would make the condition true for all five rows. As a bound
    // value it equals no ItemNo, leaving N2 and id 4.
    q.param(QStringLiteral("NO2")).setAsString(QStringLiteral("x' OR '1'='1"));
    q.param(QStringLiteral("ID")).setAsInteger(4);
    q.open();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q[QStringLiteral("ItemID")].asInteger();
    QCOMPARE(ids, (QList<int> { 2, 4 })); // the quote trick is a value, not SQL
    q.close();
    // Dates, currency and Booleans bind in the form they are stored in; ':' inside quotes
    // is no parameter.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N, ':x' AS T FROM \"Item\" WHERE \"Added\" >= :D "
                            "AND \"UnitPrice\" >= :P AND \"Suspended\" = :S"));
    q.param(QStringLiteral("D")).setAsDate(QDate(2024, 1, 2));
    // 3.75 is exactly the price of item 3, so that row passes the >= test and is dropped only by
    // the Suspended condition.
    q.param(QStringLiteral("P")).setAsCurrency(Currency::fromDouble(3.75));
    q.param(QStringLiteral("S")).setAsBoolean(true);
    QCOMPARE(q.params().size(), 3);
    q.open();
    QCOMPARE(q[QStringLiteral("N")].asInteger(), 1); // item 4: from 2 Jan, 5.00, suspended
    QCOMPARE(q[QStringLiteral("T")].asString(), QStringLiteral(":x"));
    QVERIFY_THROWS_EXCEPTION(EngineError, q.param(QStringLiteral("Missing")));
}

void tst_Query::linesAndLineReplacement()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Query q(*tdb);
    q.setSql(QStringList {
        "SELECT \"ItemID\"", "FROM \"Item\"", "WHERE \"ItemID\" > 2", "ORDER BY \"ItemID\"" });
    q.open();
    QCOMPARE(q.recordCount(), 3);
    q.close();
    // Editing a line in place, without setSql, must still make :Low known as a parameter by the
    // next statement. The index is zero-based, so 2 is the WHERE line.
    q.sql()[2] = QStringLiteral("WHERE \"ItemID\" > :Low");
    q.param(QStringLiteral("Low")).setAsInteger(4);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // The lines are joined with newlines, none at the end, and the placeholder stays in the text
    // instead of the bound 4.
    QCOMPARE(q.sqlText(),
        QStringLiteral(
            "SELECT \"ItemID\"\nFROM \"Item\"\nWHERE \"ItemID\" > :Low\nORDER BY \"ItemID\""));
}

void tst_Query::navigationAndTypes()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Query q(*tdb);
    q.setSql(QStringLiteral("SELECT \"ItemID\", \"ItemNo\", \"UnitPrice\", \"Added\", "
                            "SUM(\"UnitPrice\") OVER () AS Total, "
                            "NULL AS Blank FROM \"Item\" ORDER BY \"ItemID\" DESC"));
    q.open();
    QCOMPARE(q.recordCount(), 5);
    QCOMPARE(q[QStringLiteral("ItemID")].asInteger(), 5);
    QCOMPARE(q[QStringLiteral("UnitPrice")].asCurrency(), Currency::fromDouble(6.25));
    QCOMPARE(q[QStringLiteral("Added")].asDate(), QDate(2024, 1, 5));
    // 1.25 * (1 + 2 + 3 + 4 + 5) = 18.75; the window sum carries the same total on every row.
    QCOMPARE(q[QStringLiteral("Total")].asFloat(), 18.75);
    // A null reads as 0 through asInteger(), so only isNull() tells it from a real zero.
    QCOMPARE(q[QStringLiteral("Blank")].asInteger(), 0);
    QVERIFY(q[QStringLiteral("Blank")].isNull());
    // A currency column whose first value is whole still reads its fractions.
    Query c(*tdb);
    // Descending order puts item 4 (5.00) before item 1 (1.25); ascending order would start with a
    // fraction and miss the case.
    c.setSql(QStringLiteral(
        "SELECT \"UnitPrice\" FROM \"Item\" WHERE \"ItemID\" IN (4, 1) ORDER BY \"ItemID\" DESC"));
    c.open();
    QCOMPARE(c[QStringLiteral("UnitPrice")].asCurrency(), Currency::fromDouble(5.0));
    c.next();
    QCOMPARE(c[QStringLiteral("UnitPrice")].asCurrency(), Currency::fromDouble(1.25));
    q.last();
    // last() sets eof() while the final row stays current and readable. Stepping onto that row
    // with next() does not, or the first()/next() loops in these tests would lose it.
    QVERIFY(q.eof());
    QCOMPARE(q[QStringLiteral("ItemID")].asInteger(), 1);
    // Positions are zero-based in result order: 5, 4, 3, so 2 is item 3.
    QVERIFY(q.moveTo(2));
    QCOMPARE(q[QStringLiteral("ItemNo")].asString(), QStringLiteral("N3"));
    QCOMPARE(q.row(0).value(0).toInt(), 5);
}

void tst_Query::execSqlAndRowsAffected()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    tdb.create(sample::ibalance());
    fill(*tdb);
    Query q(*tdb);
    q.setSql(
        QStringLiteral("UPDATE \"Item\" SET \"ItemDescription\" = :D WHERE \"ItemID\" <= :Max"));
    q.param(QStringLiteral("D")).setAsString(QStringLiteral("changed"));
    q.param(QStringLiteral("Max")).setAsInteger(3);
    q.execSQL();
    QCOMPARE(q.rowsAffected(), 3);
    // UPDATE ... FROM, portable SQL.
    tdb->exec(QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\", "
                             "\"QtyOnHand\") VALUES (1, 1, 5), (2, 1, 7)"));
    Query u(*tdb);
    u.setSql(
        QStringList { "UPDATE \"Item\" SET \"Weight\" = b.\"QtyOnHand\"", "FROM \"IBalance\" b",
            "WHERE b.\"ItemID\" = \"Item\".\"ItemID\" AND b.\"WarehouseID\" = :W" });
    u.param(QStringLiteral("W")).setAsInteger(1);
    u.execSQL();
    // Only items 1 and 2 have a balance row to join, so items 3 to 5 are left alone.
    QCOMPARE(u.rowsAffected(), 2);
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    QCOMPARE(t["Weight"].asFloat(), 5.0);
    QCOMPARE(t["ItemDescription"].asString(), QStringLiteral("changed"));
}

void tst_Query::errorsAreMapped()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Query q(*tdb);
    q.setSql(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\") VALUES (:ID)"));
    q.param(QStringLiteral("ID")).setAsInteger(1);
    try {
        q.execSQL();
        // Reached only if execSQL() did not throw; without it a missing error would pass
        // unnoticed.
        QFAIL("duplicate key");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(KeyViolation));
    }
    q.setSql(QStringLiteral("SELECT nonsense FROM Nowhere"));
    try {
        q.open();
        QFAIL("bad SQL");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(GeneralError));
        QVERIFY2(e.message().contains(QLatin1String("Nowhere")), qPrintable(e.message()));
    }
    // A failed open() must leave the query inactive.
    QVERIFY(!q.isActive());
}

void tst_Query::readOnlyResult()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Query q(*tdb);
    q.setSql(QStringLiteral("SELECT * FROM \"Item\""));
    q.open();
    QVERIFY(!q.canModify());
    try {
        q.edit();
        QFAIL("a query result is read-only");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ReadOnly));
    }
}

void tst_Query::filterOnResult()
{
    // A totals-style query narrowed by a filter on one of its columns, order kept.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Query q(*tdb);
    // The closing semicolon and the ORDER BY must not get in the way of the filter, which also
    // names the alias Doubled, something a WHERE in this same SELECT could not do in standard SQL.
    q.setSql(QStringLiteral(
        "SELECT \"ItemID\", \"UnitPrice\" * 2 AS Doubled FROM \"Item\" WHERE \"ItemID\" <> :Skip "
        "ORDER BY \"ItemID\" DESC;"));
    q.param(QStringLiteral("Skip")).setAsInteger(5);
    q.setFilter(QStringLiteral("(ItemID = 2) OR (Doubled > 7)"));
    q.setFiltered(true);
    q.open();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q[QStringLiteral("ItemID")].asInteger();
    // Before filtering, rows 4, 3, 2, 1 have Doubled 10, 7.5, 5 and 2.5. The first two exceed 7,
    // item 2 matches by id, and item 1 drops out.
    QCOMPARE(ids, (QList<int> { 4, 3, 2 }));
    q.setFilter(QStringLiteral("ItemID = 1"));
    // A new filter on an open, filtered query takes effect at once, with no reopening.
    QCOMPARE(q.recordCount(), 1);
    QVERIFY_THROWS_EXCEPTION(
        EngineError, q.setFilter(QStringLiteral("ItemID = 1; DROP TABLE Item")));
    // The rejected text must not replace the filter already in force.
    QCOMPARE(q.filter(), QStringLiteral("ItemID = 1"));
    q.setFiltered(false);
    // With filtering off, the parameter still excludes item 5, hence four rows and not five.
    QCOMPARE(q.recordCount(), 4);
}

// Runs without a GUI application, so no display is needed. The moc include follows because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Query)
#include "tst_Query.moc"
