/*
 * Checks that a filter text set on a table cursor keeps exactly the rows it describes, and that
 * malformed or oversized texts, or texts carrying extra statements, end in an error. Each test
 * works on a database of its own; most load the same five rows and read them back through a Table,
 * while one only translates the filter with FilterExpression::toSql and looks at the resulting
 * SQL. Helpers build very long or deeply nested filters whose outcome hangs on a single
 * comparison, so the size limits can be tested against known rows.
 */
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/Table.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace db;

class tst_Filter : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row added by the slot of the same name ending in _data.
    // QFETCH finds the columns by name, so names and types must agree on both sides.
    void matches_data();
    void matches();
    void equalityReadsTheStoredColumn_data();
    void equalityReadsTheStoredColumn();
    void refused_data();
    void refused();
    void injectionNeverRuns();
    void filteredFlag();
    void deepFilterUnderARange();
};

namespace {

// The expected id lists and counts in the tests rest on these rows, so a changed value means
// working them out again. Type 4 belongs to rows 1, 2 and 5, which is where the counts of 3 come
// from.
void fill(Database& db)
{
    Table t(db, QStringLiteral("Item"));
    t.open();
    struct R {
        int id;
        QVariant no, type, suspended, price, added;
    };
    // Row 3 has no type, flag, price or date; row 5 has no number, flag or date. Row 4 stores a
    // real price of 0.0, to be compared with the empty price of row 3, and has a quote in its
    // number.
    const QList<R> rows {
        { 1, "A", 4, true, 1.5, QDate(2024, 1, 1) },
        { 2, "B", 4, false, 2.0, QDate(2024, 6, 1) },
        { 3, "C", QVariant(), QVariant(), QVariant(), QVariant() },
        { 4, "O'Brien", 5, true, 0.0, QDate(2023, 12, 31) },
        { 5, QVariant(), 4, QVariant(), 10.25, QVariant() },
    };
    for (const R& r : rows) {
        t.append();
        t["ItemID"].setAsInteger(r.id);
        t["ItemNo"].setValue(r.no);
        t["ItemTypeID"].setValue(r.type);
        t["Suspended"].setValue(r.suspended);
        t["UnitPrice"].setValue(r.price);
        t["Added"].setValue(r.added);
        t.post();
    }
}

/** `count` comparisons joined by `op`, `hit` among `miss`es. */
QString chainOf(int count, const QString& op, const QString& hit, const QString& miss)
{
    // Misses are numbered from 100, above the five stored ids, so "ItemID = %1" is false for every
    // row and "ItemID < %1" is true for every row. A count of 90 gives 89 misses, 100 to 188, with
    // the hit at index 45, in the middle of the chain.
    QStringList parts;
    for (int i = 0; i < count - 1; ++i)
        parts << miss.arg(i + 100);
    parts.insert(count / 2, hit);
    return parts.join(QLatin1Char(' ') + op + QLatin1Char(' '));
}

/** `depth` levels of parentheses, alternately ORed with a miss and ANDed with a match-all,
 *  around `core`. */
QString alternating(int depth, const QString& core)
{
    QString e = core;
    // Each pass wraps the text built so far, so the last level is the outermost: depth 2 gives
    // "(ItemID > 0) AND ((ItemID = 1001) OR (core))". Neither wrapper changes the outcome for the
    // stored ids, so the whole selects the same rows as the core.
    for (int level = 1; level <= depth; ++level)
        e = level % 2 ? QStringLiteral("(ItemID = %1) OR (%2)").arg(1000 + level).arg(e)
                      : QStringLiteral("(ItemID > 0) AND (%1)").arg(e);
    return e;
}

// Returns the ids in the order the cursor visits them, so comparing the list checks order as well
// as content. The cursor is left at the end.
QList<int> ids(Table& t)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
        out << t["ItemID"].asInteger();
    return out;
}

} // namespace

void tst_Filter::matches_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("type-and-suspended")
        << "(ItemTypeID = 4) AND (Suspended = true)" << QList<int> { 1 };
    QTest::newRow("not-posted-style")
        << "(Suspended <> true)" << QList<int> { 2, 3, 5 }; // empty reads false
    QTest::newRow("suspended-false") << "(Suspended = false)" << QList<int> { 2, 3, 5 };
    QTest::newRow("empty-type-reads-0") << "ItemTypeID = 0" << QList<int> { 3 };
    QTest::newRow("empty-text-reads-empty") << "ItemNo = ''" << QList<int> { 5 };
    QTest::newRow("quote-escape") << "ItemNo = 'O''Brien'" << QList<int> { 4 };
    QTest::newRow("or-and-precedence")
        << "ItemTypeID = 5 OR ItemTypeID = 4 AND Suspended" << QList<int> { 1, 4 };
    // Row 3 belongs here because its empty type reads 0. In plain SQL a comparison with NULL stays
    // unknown under NOT, and the row would be lost.
    QTest::newRow("not") << "NOT (ItemTypeID = 4)" << QList<int> { 3, 4 };
    QTest::newRow("comparisons") << "(UnitPrice >= 1.5) and (UnitPrice < 10)"
                                 << QList<int> { 1, 2 };
    QTest::newRow("empty-currency-reads-0") << "UnitPrice <= 0" << QList<int> { 3, 4 };
    // Row 4 is dated exactly 2023-12-31 and so falls outside the strict comparison; rows 3 and 5
    // have no date to compare.
    QTest::newRow("date-literal") << "Added > '2023-12-31'" << QList<int> { 1, 2 };
    // The null tests look at whether a value is stored, not at the value an empty field reads as.
    QTest::newRow("is-null") << "Added IS NULL" << QList<int> { 3, 5 };
    QTest::newRow("is-not-null") << "ItemNo IS NOT NULL AND ItemTypeID <> 4" << QList<int> { 3, 4 };
    QTest::newRow("bare-boolean") << "Suspended" << QList<int> { 1, 4 };
    QTest::newRow("field-vs-field")
        << "ItemID < ItemTypeID" << QList<int> { 1, 2, 4 }; // empty type reads 0
    QTest::newRow("bracketed-name-and-not-equal") << "[ItemTypeID] != 4" << QList<int> { 3, 4 };
    QTest::newRow("negative-literal") << "ItemTypeID > -1" << QList<int> { 1, 2, 3, 4, 5 };
    QTest::newRow("value-first-equality") << "4 = ItemTypeID" << QList<int> { 1, 2, 5 };
    QTest::newRow("not-equal-keeps-empty") << "NOT (ItemTypeID = 5)" << QList<int> { 1, 2, 3, 5 };
    QTest::newRow("not-bare-boolean") << "NOT Suspended" << QList<int> { 2, 3, 5 };
    QTest::newRow("equality-and-or-empty")
        << "(ItemTypeID = 4) OR (ItemTypeID = 0)" << QList<int> { 1, 2, 3, 5 };
    // The doubled quote keeps the whole text inside one string literal, so this is a valid filter
    // that no ItemNo equals. The refused cases hold a similar text in which the literal ends
    // early.
    QTest::newRow("matches-nothing") << "ItemNo = 'x''); DROP TABLE Item; --'" << QList<int> {};
    // Long chains, folded NOTs and the deepest nesting allowed read like short ones.
    QTest::newRow("or-chain-90") << chainOf(
        90, QStringLiteral("OR"), QStringLiteral("ItemID = 3"), QStringLiteral("(ItemID = %1)"))
                                 << QList<int> { 3 };
    // In an AND chain the misses must be true for the stored rows, leaving the one hit to decide:
    // only ids 1 and 2 are below 3.
    QTest::newRow("and-chain-90") << chainOf(
        90, QStringLiteral("and"), QStringLiteral("(ItemID < 3)"), QStringLiteral("(ItemID < %1)"))
                                  << QList<int> { 1, 2 };
    QTest::newRow("or-chain-2000") << chainOf(FilterExpression::MaxComparisons,
        QStringLiteral("OR"), QStringLiteral("ItemNo = 'B'"), QStringLiteral("ItemID = %1"))
                                   << QList<int> { 2 };
    // An even number of NOTs cancels out and leaves row 2; the odd 45 below selects all the
    // others.
    QTest::newRow("nots-44") << QStringLiteral("NOT ").repeated(44) + QStringLiteral("(ItemID = 2)")
                             << QList<int> { 2 };
    QTest::newRow("nots-45") << QStringLiteral("not ").repeated(45) + QStringLiteral("ItemID = 2")
                             << QList<int> { 1, 3, 4, 5 };
    // Exactly at the nesting limit, and still accepted. The refused cases go one level further
    // with the same core.
    QTest::newRow("alternating-deepest") << alternating(FilterExpression::MaxNesting,
        QStringLiteral("ItemNo = 'C'")) << QList<int> { 3 };
    QTest::newRow("parentheses-deepest")
        << QStringLiteral("(").repeated(FilterExpression::MaxNesting) + QStringLiteral("ItemID = 4")
            + QStringLiteral(")").repeated(FilterExpression::MaxNesting)
        << QList<int> { 4 };
}

void tst_Filter::matches()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    // Set while the table is closed, so the filter is already in force for the first rows read.
    t.setFilter(filter);
    t.setFiltered(true);
    t.open();
    QCOMPARE(ids(t), expected);
    // The count must agree with the rows actually walked.
    QCOMPARE(t.recordCount(), expected.size());
}

void tst_Filter::equalityReadsTheStoredColumn_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("readsEmpty"); // the field is read with its empty reading
    // Equal to a value an empty field cannot have: the column as stored, so an index serves it.
    QTest::newRow("integer") << "ItemTypeID = 4" << false;
    QTest::newRow("value-first") << "4 = ItemTypeID" << false;
    QTest::newRow("true") << "Suspended = true" << false;
    QTest::newRow("text") << "ItemNo = 'A'" << false;
    QTest::newRow("bare-boolean") << "Suspended" << false;
    // Equal to the empty reading, or any other comparison: an empty field must read as it.
    QTest::newRow("zero") << "ItemTypeID = 0" << true;
    QTest::newRow("false") << "Suspended = false" << true;
    QTest::newRow("empty-text") << "ItemNo = ''" << true;
    QTest::newRow("not-equal") << "ItemTypeID <> 4" << true;
    QTest::newRow("less") << "UnitPrice < 2" << true;
    QTest::newRow("two-fields") << "ItemID = ItemTypeID" << true;
}

void tst_Filter::equalityReadsTheStoredColumn()
{
    QFETCH(QString, filter);
    QFETCH(bool, readsEmpty);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb->connect();
    // The translation needs only the field definitions, so no table is created or filled here.
    const SqlCondition c
        = FilterExpression::toSql(filter, sample::item().fields(), tdb->backend(), tdb->dialect());
    // COALESCE marks a column wrapped in its empty reading. "ItemTypeID = 0" needs it to find row
    // 3, while "ItemTypeID = 4" can never match an empty field and must go without it.
    QCOMPARE(c.sql.contains(QStringLiteral("COALESCE")), readsEmpty);
}

void tst_Filter::refused_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("statement-after") << "(ItemNo = 'x'); DROP TABLE Item; --')";
    QTest::newRow("comment") << "ItemID = 1 -- and the rest";
    QTest::newRow("unknown-field") << "Nothing = 1";
    QTest::newRow("unterminated") << "ItemNo = 'abc";
    QTest::newRow("missing-paren") << "(ItemID = 1";
    QTest::newRow("dangling-and") << "ItemID = 1 AND";
    // A quoted literal is refused against an integer field, though a quoted date is accepted for a
    // date field in matches_data.
    QTest::newRow("text-vs-number") << "ItemID = 'abc'";
    QTest::newRow("sql-function") << "lower(ItemNo) = 'a'";
    QTest::newRow("subquery") << "ItemID = (SELECT 1)";
    QTest::newRow("empty") << "   ";
    QTest::newRow("double-quote-trick") << "\"ItemNo\" = 1 OR \"x\"\"; DROP TABLE Item\" = 1";
    // Past the fixed depth or length: refused at once, not when the rows are read.
    QTest::newRow("parentheses-88") << QStringLiteral("(").repeated(88)
            + QStringLiteral("ItemID = 4") + QStringLiteral(")").repeated(88);
    QTest::newRow("alternating-too-deep")
        << alternating(FilterExpression::MaxNesting + 1, QStringLiteral("ItemNo = 'C'"));
    QTest::newRow("thousands-of-open-parentheses") << QStringLiteral("(").repeated(20000);
    // One comparison more than the longest chain matches_data expects to work.
    QTest::newRow("too-many-comparisons") << chainOf(FilterExpression::MaxComparisons + 1,
        QStringLiteral("OR"), QStringLiteral("ItemID = 1"), QStringLiteral("ItemID = %1"));
}

void tst_Filter::refused()
{
    QFETCH(QString, filter);
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    // A valid filter is in force first, keeping rows 1, 2 and 5, so that a refusal can be shown to
    // leave both the filter text and the row set as they were.
    t.setFilter(QStringLiteral("ItemTypeID = 4"));
    t.setFiltered(true);
    QCOMPARE(t.recordCount(), 3);
    try {
        t.setFilter(filter);
        // Only the blank filter may come back without an exception; for any other text, getting
        // this far is a failure.
        if (!filter.trimmed().isEmpty())
            QFAIL("the filter must be refused");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(InvalidFilter));
        QVERIFY(e.message().startsWith(QLatin1String("Invalid filter expression")));
        // Nothing changed.
        QCOMPARE(t.filter(), QStringLiteral("ItemTypeID = 4"));
        QCOMPARE(t.recordCount(), 3);
    }
    QVERIFY(tdb->tableExists(QStringLiteral("Item")));
}

// Covers the closed table, where setFilter does not check the text and the error comes from open.
// An open table reports it from setFilter itself, as refused() expects.
void tst_Filter::injectionNeverRuns()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    // Set while closed: refused when the cursor opens, which then stays closed.
    t.setFilter(QStringLiteral("(ItemNo = 'x'); DROP TABLE Item; --')"));
    t.setFiltered(true);
    try {
        t.open();
        QFAIL("opening with a bad filter must fail");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(InvalidFilter));
    }
    QVERIFY(!t.isActive());
    QVERIFY(tdb->tableExists(QStringLiteral("Item")));
    Table check(*tdb, QStringLiteral("Item"));
    check.open();
    // All five rows are still there, read through a cursor without a filter.
    QCOMPARE(check.recordCount(), 5);
}

void tst_Filter::filteredFlag()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    t.setFilter(QStringLiteral("ItemTypeID = 4"));
    QCOMPARE(t.recordCount(), 5); // not in force yet
    t.setFiltered(true);
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(t.recNo(), 0);
    t.setFiltered(false);
    QCOMPARE(t.recordCount(), 5);
    t.setFilter(QString());
    t.setFiltered(true);
    // With the flag still on, the next setFilter takes effect at once.
    QCOMPARE(t.recordCount(), 5); // an empty filter lets everything through
    // A row stored outside the filter drops out; the cursor stays near its place.
    t.setFilter(QStringLiteral("ItemTypeID = 4"));
    QVERIFY(t.locate(QStringLiteral("ItemID"), 2));
    t.edit();
    t["ItemTypeID"].setAsInteger(6);
    t.post();
    // Row 2 now has type 6, which leaves rows 1 and 5.
    QCOMPARE(t.recordCount(), 2);
    QVERIFY(t.recNo() >= 0);
}

void tst_Filter::deepFilterUnderARange()
{
    // The cursor's own conditions (a range, the keys it reads on from) come on top of the
    // filter's: the deepest filter allowed still reads, in both directions.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    fill(*tdb);
    Table t(*tdb, QStringLiteral("Item"));
    t.setIndexName(QStringLiteral("TYPEDESC"));
    t.open();
    t.setRange({ 4 }, { 5 });
    // The core is true for type 4 only, since no ItemNo looks like 'n100' to 'n138'. Row 4, of
    // type 5, lies within the range values but is dropped by the filter.
    t.setFilter(alternating(FilterExpression::MaxNesting,
        chainOf(40, QStringLiteral("OR"), QStringLiteral("ItemTypeID = 4"),
            QStringLiteral("ItemNo = 'n%1'"))));
    t.setFiltered(true);
    QList<int> forward;
    for (t.first(); !t.eof(); t.next())
        forward << t["ItemID"].asInteger();
    // Rows arrive in the order of the index, not by id, so they are sorted before the comparison
    // with a fixed list.
    std::sort(forward.begin(), forward.end());
    QCOMPARE(forward, (QList<int> { 1, 2, 5 }));
    QList<int> backward;
    for (t.last(); !t.bof(); t.prior())
        backward << t["ItemID"].asInteger();
    QCOMPARE(backward.size(), 3);
    QVERIFY(t.locate(QStringLiteral("ItemID"), 5));
    // Walking backward meets the last row first, so index 0 there is position 2 of 3. The position
    // after the locate must mirror the place id 5 had in that walk.
    QCOMPARE(t.recNo(), forward.size() - 1 - int(backward.indexOf(5)));
}

QTEST_GUILESS_MAIN(tst_Filter)
#include "tst_Filter.moc"
