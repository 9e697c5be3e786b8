// Creating, comparing and restructuring tables against their definitions, on a real database.

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/LockManager.h"
#include "platform/db/Session.h"
#include "platform/db/TableDef.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <iostream>
#include <memory>
#include <string>

using namespace db;

// Exercises TableDef against a real database: definitions are created as tables, compared with
// what the database then holds, and restructured into changed definitions. The data-driven tests
// build each changed definition from a base one with small helpers, and the metatype declaration
// lets whole TableDef values travel through QTest data columns. Each test function and data row
// works on its own TestDatabase, set up before it and dropped after it, so rows may all create the
// same table name. One test starts this executable twice more as peer processes, which main()
// sends down a separate path to create the same tables at the same time.
Q_DECLARE_METATYPE(db::TableDef)

namespace {

// Both flags are needed: createMakesTheTableAsDefined compares the options read back from the
// database with these exactly, so a primary index has to come back marked as primary and unique.
const IndexOptions PrimaryKey = IndexOption::Primary | IndexOption::Unique;

/** A vendor-like table with every kind of field and index. */
TableDef vendorDef()
{
    // Tests address these entries by position, so their order matters. Index 0 is the primary key,
    // 1 is VENDORNO, 2 is VENDORNAME1 and 3 is NAMEDESC; fields 1 and 2 are VendorNo and
    // VendorName. Notes has to stay last and DiscPC has to stay in the middle, both outside the
    // indexes, because tests remove them to get an extra field at the end and one before defined
    // fields.
    return TableDef(QStringLiteral("Vendor"),
        {
            { QStringLiteral("VendorID"), FieldType::Integer, 0 },
            { QStringLiteral("VendorNo"), FieldType::String, 10 },
            { QStringLiteral("VendorName"), FieldType::String, 40 },
            { QStringLiteral("DiscPC"), FieldType::Float, 0 },
            { QStringLiteral("NetDays"), FieldType::SmallInt, 0 },
            { QStringLiteral("Balance"), FieldType::Currency, 0 },
            { QStringLiteral("Since"), FieldType::Date, 0 },
            { QStringLiteral("Suspended"), FieldType::Boolean, 0 },
            { QStringLiteral("Notes"), FieldType::Memo, 0 },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("VendorID") }, PrimaryKey },
            { QStringLiteral("VENDORNO"), { QStringLiteral("VendorNo") }, {} },
            { QStringLiteral("VENDORNAME1"), { QStringLiteral("VendorName") },
                IndexOption::CaseInsensitive },
            { QStringLiteral("NAMEDESC"),
                { QStringLiteral("VendorName"), QStringLiteral("VendorID") },
                IndexOption::Descending },
        });
}

/** The contact table: an auto-increment field that is only part of the key. */
TableDef contactDef(int lastNameSize = 30)
{
    // ContactID is second in the key, after VendorID, which makes this the case where the database
    // cannot simply treat the auto-increment field as the key. The size parameter gives a second
    // definition, such as 40 in place of 30, that forces a restructure without touching the key.
    return TableDef(QStringLiteral("VContact"),
        {
            { QStringLiteral("VendorID"), FieldType::Integer, 0 },
            { QStringLiteral("ContactID"), FieldType::AutoInc, 0 },
            { QStringLiteral("LastName"), FieldType::String, lastNameSize },
            { QStringLiteral("FirstName"), FieldType::String, 30 },
        },
        {
            { QStringLiteral("<Primary>"),
                { QStringLiteral("VendorID"), QStringLiteral("ContactID") }, PrimaryKey },
            { QStringLiteral("VENDORIDFULLNAME"),
                { QStringLiteral("VendorID"), QStringLiteral("LastName"),
                    QStringLiteral("FirstName") },
                IndexOption::CaseInsensitive },
        });
}

/** The history table: an auto-increment field that is the whole key. */
TableDef histDef(int descriptionSize = 50)
{
    // Counterpart of contactDef() for tests that run once with a partial key and once with a whole
    // one. Here too the size parameter only serves to make a definition that differs enough to
    // need a restructure.
    return TableDef(QStringLiteral("IHist"),
        {
            { QStringLiteral("IHistID"), FieldType::AutoInc, 0 },
            { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("TransDescription"), FieldType::String, descriptionSize },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("IHistID") }, PrimaryKey },
            { QStringLiteral("ITEMID"), { QStringLiteral("ItemID") }, {} },
        });
}

// Works on a copy, so the definition passed in stays as it was. The name is matched exactly, and a
// name that is not found gives back an equal definition. The replacement may carry another name,
// but the indexes are copied unchanged and would still refer to the old one.
TableDef withField(const TableDef& def, const QString& name, FieldDef replacement)
{
    QList<FieldDef> fields = def.fields();
    for (FieldDef& f : fields) {
        if (f.name == name)
            f = replacement;
    }
    return TableDef(def.name(), fields, def.indexes());
}

// The indexes are copied as they are, so only a field that no index uses can be removed without
// leaving an index over an unknown field. The callers remove Notes and DiscPC, which are both free
// of indexes.
TableDef withoutField(const TableDef& def, const QString& name)
{
    QList<FieldDef> fields;
    for (const FieldDef& f : def.fields()) {
        if (f.name != name)
            fields << f;
    }
    return TableDef(def.name(), fields, def.indexes());
}

// Replaces the whole field list, for changes that withField() cannot express: a field inserted at
// a given place or two fields swapped.
TableDef withFields(const TableDef& def, QList<FieldDef> fields)
{
    return TableDef(def.name(), fields, def.indexes());
}

TableDef withIndexes(const TableDef& def, QList<IndexDef> indexes)
{
    return TableDef(def.name(), def.fields(), indexes);
}

// Turns differences into strings such as "FieldSizeDiffers:VendorNo", which QCOMPARE can show when
// a test fails. The result is sorted, so the order in which compare() reports does not matter, but
// expected lists have to be written in sorted order too.
QStringList kinds(const QList<SchemaDifference>& diffs)
{
    // Indexed directly by d.kind, so the entries must follow the order of the enumerators,
    // starting at zero. A kind added to the enumeration without a name here would read past the
    // end of the array or shift the names.
    static const char* names[]
        = { "MissingTable", "MissingField", "FieldTypeDiffers", "FieldSizeDiffers",
              "FieldOrderDiffers", "ExtraField", "MissingIndex", "IndexDiffers", "ExtraIndex" };
    QStringList out;
    for (const SchemaDifference& d : diffs)
        out << QStringLiteral("%1:%2").arg(QLatin1String(names[d.kind]), d.name);
    out.sort();
    return out;
}

// Joins the detail texts for failure messages only; the tests compare through kinds(), which does
// not depend on the wording.
QString describe(const QList<SchemaDifference>& diffs)
{
    QStringList out;
    for (const SchemaDifference& d : diffs)
        out << d.detail;
    return out.join(QLatin1String("; "));
}

} // namespace

// QTest runs the private slots in the order declared, with init() before and cleanup() after each
// function and each data row. A slot whose name ends in _data runs before init(), while m_tdb is
// still null, so those functions may build definitions but must not call db().
class tst_Schema : public QObject {
    Q_OBJECT

private slots:
    void twoProcessesCreateTheSameTablesAtOnce();
    void init();
    void cleanup();

    void createMakesTheTableAsDefined();
    void createRefusesAnExistingTableAndBadDefinitions();
    void compareReportsEachDifference_data();
    void compareReportsEachDifference();
    void restructureKeepsRows_data();
    void restructureKeepsRows();
    void extraFieldIsKeptAndForcesNothing();
    void valueThatNoLongerFitsStopsRestructure_data();
    void valueThatNoLongerFitsStopsRestructure();
    void autoIncrementIsNeverReused_data();
    void autoIncrementIsNeverReused();
    void fieldThatBecomesAutoIncrementContinuesAfterItsRows_data();
    void fieldThatBecomesAutoIncrementContinuesAfterItsRows();
    void restructureRefusedWhileTableIsOpenElsewhere();
    void restructureCreatesMissingTable();

private:
    // Dereferences m_tdb without a check, so this and the helpers built on it work only between
    // init() and cleanup().
    Database& db() { return m_tdb->db(); }
    QString q(const QString& name) { return db().dialect().quoteIdentifier(name); }
    void exec(const QString& sql, const QVariantList& params = {}) { db().exec(sql, params); }
    /** Inserts rows, the values converted for storage by the stored field types. */
    void insert(
        const QString& table, const QStringList& columns, const QList<QVariantList>& values);
    /** The named columns of every row in key order, as the fields read them. */
    QList<QVariantList> select(
        const QString& table, const QStringList& columns, const QString& orderBy);
    /** Every column of every row, one line per row, cells joined by '|'. */
    QString dumpTable(const QString& table, const QString& orderBy);
    qint64 insertReturningKey(const QString& table, const QStringList& columns,
        const QVariantList& values, const QString& keyField);

    // Owned by the fixture and replaced for each test run. References obtained through db() end
    // with it, so none may be kept from one test to the next.
    std::unique_ptr<TestDatabase> m_tdb;
};

// Because this runs for each data row as well, a row starts without the tables an earlier row
// created. That is why the tests can call create() for Vendor without dropping it first.
void tst_Schema::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    db().connect();
}

// Also runs after a failed check, since QVERIFY and QCOMPARE merely return from the test function.
// Tests therefore need no clean-up of their own for the tables they make.
void tst_Schema::cleanup() { m_tdb.reset(); }

// Reads the stored definition once and uses its field types, not those of the test's definition,
// to convert each value. Each column must exist in the stored table, because the result of
// findField() is used without a check.
void tst_Schema::insert(
    const QString& table, const QStringList& columns, const QList<QVariantList>& values)
{
    const TableDef stored = TableDef::stored(db(), table);
    QStringList quoted;
    QStringList marks;
    for (const QString& c : columns) {
        quoted << q(c);
        marks << QStringLiteral("?");
    }
    for (const QVariantList& row : values) {
        QVariantList params;
        // row.value(i) yields an invalid QVariant when a row has fewer values than there are
        // columns, so a short row passes empty values for the rest instead of reading out of
        // range.
        for (int i = 0; i < columns.size(); ++i)
            params << db().backend().toStorage(stored.findField(columns[i])->type, row.value(i));
        // The three-argument arg() fills all the places in one pass, so a "%" followed by a digit
        // inside a quoted name is not taken for another place marker. The values themselves are
        // bound to the question marks, one statement per row.
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(q(table), quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
            params);
    }
}

// The reverse of insert(): the values go through fromStorage() with the stored field types, so a
// test compares what was put in and not the database's own representation. orderBy is quoted as
// one identifier and so must be a single column name. It should be unique in the test data, or the
// row order is not fixed.
QList<QVariantList> tst_Schema::select(
    const QString& table, const QStringList& columns, const QString& orderBy)
{
    const TableDef stored = TableDef::stored(db(), table);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << q(c);
    QSqlQuery query = runQuery(db(),
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(quoted.join(QLatin1String(", ")), q(table), q(orderBy)),
        {}, QStringLiteral("test read"));
    QList<QVariantList> out;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << db().backend().fromStorage(stored.findField(columns[i])->type, query.value(i));
        out << row;
    }
    return out;
}

// Takes its columns from the stored table, so the text shows the physical field order as well as
// the values. A field inserted third appears as a third cell, as in "1|V1|NULL|Acme|...". Null is
// written as NULL to keep it apart from an empty string, which would give an empty cell.
QString tst_Schema::dumpTable(const QString& table, const QString& orderBy)
{
    QStringList columns;
    const TableDef stored = TableDef::stored(db(), table);
    for (const FieldDef& f : stored.fields())
        columns << f.name;
    QStringList lines;
    for (const QVariantList& row : select(table, columns, orderBy)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// Unlike insert(), this hands the values on without converting them by field type, and passes
// table and column names unquoted; only the key field is quoted here. If no row comes back,
// value(0) is invalid and the result is 0, which none of the expected keys equals.
qint64 tst_Schema::insertReturningKey(const QString& table, const QStringList& columns,
    const QVariantList& values, const QString& keyField)
{
    const QVariantList row = db().backend().insertReturning(
        table, columns, values, QStringList { db().dialect().quoteIdentifier(keyField) });
    return row.value(0).toLongLong();
}

void tst_Schema::createMakesTheTableAsDefined()
{
    const QList<TableDef> defs { vendorDef(), contactDef(), histDef() };
    for (const TableDef& def : defs) {
        QVERIFY(!def.exists(db()));
        def.create(db());
        QVERIFY(def.exists(db()));
        const QList<SchemaDifference> diffs = def.compare(db());
        QVERIFY2(diffs.isEmpty(), qPrintable(describe(diffs)));

        // An empty comparison alone would rest on compare() being right. Reading the definition
        // back and checking fields, index fields and options one by one tests the stored form
        // independently of it.
        const TableDef stored = TableDef::stored(db(), def.name());
        QCOMPARE(stored.fields(), def.fields());
        for (const IndexDef& index : def.indexes()) {
            // The lower-case lookup is deliberate: the definitions name their indexes in capitals,
            // so "vendorno" must still find VENDORNO. The primary index is fetched by its role and
            // not by its name.
            const IndexDef* s = index.isPrimary() ? stored.primaryIndex()
                                                  : stored.findIndex(index.name.toLower());
            QVERIFY2(s, qPrintable(index.name));
            QCOMPARE(s->fields, index.fields);
            QCOMPARE(s->options, index.options);
        }
        // Each defined index has been found by now, so equal counts show that creation added no
        // index of its own.
        QCOMPARE(stored.indexes().size(), def.indexes().size());
    }

    insert(QStringLiteral("Vendor"), { QStringLiteral("VendorID"), QStringLiteral("VendorNo") },
        { { 5, QStringLiteral("X") } });
    // Shows that the primary key is enforced and not merely recorded: VendorID 5 is already stored
    // with "X", so storing it with "Y" has to fail. QFAIL returns from the function and throws
    // nothing, so it cannot end up in the catch block below.
    try {
        insert(QStringLiteral("Vendor"), { QStringLiteral("VendorID"), QStringLiteral("VendorNo") },
            { { 5, QStringLiteral("Y") } });
        QFAIL("a duplicate primary key was stored");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(KeyViolation));
    }
}

void tst_Schema::createRefusesAnExistingTableAndBadDefinitions()
{
    vendorDef().create(db());
    vendorDef().create(db()); // made just so already: left as it is
    QVERIFY(vendorDef().compare(db()).isEmpty());
    // Same name but only VendorID and the primary key, so Vendor as stored does not match it.
    // Creation must then fail and leave the stored table alone, which the comparison after the
    // catch block confirms.
    const TableDef other(QStringLiteral("Vendor"),
        { { QStringLiteral("VendorID"), FieldType::Integer, 0 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("VendorID") }, PrimaryKey } });
    try {
        other.create(db());
        QFAIL("a table that exists in another form was created again");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableExists));
    }
    QVERIFY(vendorDef().compare(db()).isEmpty());

    // The only field is A, while index X asks for one called Missing. The message has to name that
    // field, and the check at the end makes sure that no table without its index stays behind.
    const TableDef bad(QStringLiteral("Bad"), { { QStringLiteral("A"), FieldType::Integer, 0 } },
        { { QStringLiteral("X"), { QStringLiteral("Missing") }, {} } });
    try {
        bad.create(db());
        QFAIL("an index over an unknown field was accepted");
    } catch (const EngineError& e) {
        QVERIFY2(e.message().contains(QLatin1String("Missing")), qPrintable(e.message()));
    }
    QVERIFY(!bad.exists(db()));
}

// The stored table is always vendorDef(), and "changed" is the definition compared with it. So
// "missing" means defined but not in the database, and "extra" means in the database but not
// defined: removing a field from the definition yields ExtraField, and adding one yields
// MissingField.
void tst_Schema::compareReportsEachDifference_data()
{
    QTest::addColumn<TableDef>("changed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("restructure");

    const TableDef base = vendorDef();
    QTest::newRow("same") << base << QStringList() << false;
    // Index names are matched without regard to case: VendorName1 in the definition stands for the
    // stored VENDORNAME1, so no difference is reported and nothing needs restructuring.
    QTest::newRow("index-name-in-other-case") << withIndexes(base,
        { base.indexes()[0], base.indexes()[1],
            { QStringLiteral("VendorName1"), { QStringLiteral("VendorName") },
                IndexOption::CaseInsensitive },
            base.indexes()[3] }) << QStringList()
                                              << false;
    QTest::newRow("field-size") << withField(
        base, QStringLiteral("VendorNo"), { QStringLiteral("VendorNo"), FieldType::String, 12 })
                                << QStringList { QStringLiteral("FieldSizeDiffers:VendorNo") }
                                << true;
    QTest::newRow("field-type") << withField(
        base, QStringLiteral("DiscPC"), { QStringLiteral("DiscPC"), FieldType::Currency, 0 })
                                << QStringList { QStringLiteral("FieldTypeDiffers:DiscPC") }
                                << true;
    QTest::newRow("integer-becomes-auto-increment")
        << withField(base, QStringLiteral("VendorID"),
               { QStringLiteral("VendorID"), FieldType::AutoInc, 0 })
        << QStringList { QStringLiteral("FieldTypeDiffers:VendorID") } << true;
    // City goes in at position 3, between VendorName and DiscPC. Only the missing field is
    // expected: the defined fields after it keep their relative order in the database and are not
    // reported as out of order.
    QList<FieldDef> more = base.fields();
    more.insert(3, { QStringLiteral("City"), FieldType::String, 35 });
    QTest::newRow("missing-field")
        << withFields(base, more) << QStringList { QStringLiteral("MissingField:City") } << true;
    // An extra field behind all the defined ones is the one real difference in this table that
    // does not call for a restructure.
    QTest::newRow("extra-field-at-the-end")
        << withoutField(base, QStringLiteral("Notes"))
        << QStringList { QStringLiteral("ExtraField:Notes") } << false;
    // With DiscPC undefined but still stored in fourth place, the five fields stored after it no
    // longer directly follow the defined ones. Each is reported as out of order, and that is what
    // forces the restructure here, whereas the extra Notes field at the end does not.
    QTest::newRow("extra-field-before-defined-ones")
        << withoutField(base, QStringLiteral("DiscPC"))
        << QStringList { QStringLiteral("ExtraField:DiscPC"),
               QStringLiteral("FieldOrderDiffers:Balance"),
               QStringLiteral("FieldOrderDiffers:NetDays"),
               QStringLiteral("FieldOrderDiffers:Notes"), QStringLiteral("FieldOrderDiffers:Since"),
               QStringLiteral("FieldOrderDiffers:Suspended") }
        << true;
    QList<FieldDef> swapped = base.fields();
    swapped.swapItemsAt(1, 2);
    QTest::newRow("field-order") << withFields(base, swapped)
                                 << QStringList { QStringLiteral("FieldOrderDiffers:VendorName"),
                                        QStringLiteral("FieldOrderDiffers:VendorNo") }
                                 << true;
    QList<IndexDef> idx = base.indexes();
    idx << IndexDef { QStringLiteral("SINCE"), { QStringLiteral("Since") }, {} };
    QTest::newRow("missing-index")
        << withIndexes(base, idx) << QStringList { QStringLiteral("MissingIndex:SINCE") } << true;
    // Extra indexes are treated more strictly than extra fields: one index that the definition
    // lacks is enough to need a restructure.
    idx = base.indexes();
    idx.removeAt(1);
    QTest::newRow("extra-index") << withIndexes(base, idx)
                                 << QStringList { QStringLiteral("ExtraIndex:VENDORNO") } << true;
    idx = base.indexes();
    idx[1].fields = QStringList { QStringLiteral("VendorNo"), QStringLiteral("VendorID") };
    QTest::newRow("index-fields") << withIndexes(base, idx)
                                  << QStringList { QStringLiteral("IndexDiffers:VENDORNO") }
                                  << true;
    idx = base.indexes();
    idx[1].options = IndexOption::Unique;
    QTest::newRow("index-unique") << withIndexes(base, idx)
                                  << QStringList { QStringLiteral("IndexDiffers:VENDORNO") }
                                  << true;
    idx = base.indexes();
    idx[2].options = {};
    QTest::newRow("index-case-insensitive")
        << withIndexes(base, idx) << QStringList { QStringLiteral("IndexDiffers:VENDORNAME1") }
        << true;
    idx = base.indexes();
    idx[3].options = {};
    QTest::newRow("index-descending")
        << withIndexes(base, idx) << QStringList { QStringLiteral("IndexDiffers:NAMEDESC") }
        << true;
    idx = base.indexes();
    idx[0].fields = QStringList { QStringLiteral("VendorID"), QStringLiteral("VendorNo") };
    QTest::newRow("primary-fields")
        << withIndexes(base, idx) << QStringList { QStringLiteral("IndexDiffers:<Primary>") }
        << true;
    idx = base.indexes();
    idx.removeAt(0);
    QTest::newRow("primary-dropped")
        << withIndexes(base, idx) << QStringList { QStringLiteral("ExtraIndex:<Primary>") } << true;
    QTest::newRow("missing-table")
        << TableDef(QStringLiteral("Nowhere"), base.fields(), base.indexes())
        << QStringList { QStringLiteral("MissingTable:Nowhere") } << true;
}

void tst_Schema::compareReportsEachDifference()
{
    QFETCH(TableDef, changed);
    QFETCH(QStringList, expected);
    QFETCH(bool, restructure);

    // A fresh Vendor table is made for each data row, so a row's differences come from its changed
    // definition alone.
    vendorDef().create(db());
    const QList<SchemaDifference> diffs = changed.compare(db());
    QCOMPARE(kinds(diffs), expected);
    QCOMPARE(TableDef::needsRestructure(diffs), restructure);
    // The detail text is what a person gets to read, so each one must at least name the field,
    // index or table it is about.
    for (const SchemaDifference& d : diffs)
        QVERIFY2(d.detail.contains(d.name), qPrintable(d.detail));
}

void tst_Schema::restructureKeepsRows_data()
{
    QTest::addColumn<TableDef>("changed");
    QTest::addColumn<QString>("expectedRows");

    // The text that dumpTable() gives for the three rows inserted by the test. Row 1 has a value
    // in every field, row 2 mixes zeros, false and nulls, and row 3 is null after the name. A copy
    // that turned null into 0 or false, or the other way round, would change this text.
    const QString rowsAsStored = QStringLiteral("1|V1|Acme|2.5|30|10.25|2024-01-31|true|first\n"
                                                "2|V2|beta|0|0|0|NULL|false|NULL\n"
                                                "3|12|Gamma|NULL|NULL|NULL|NULL|NULL|NULL");
    const TableDef base = vendorDef();

    QList<IndexDef> idx = base.indexes();
    idx.removeAt(1);
    QTest::newRow("extra-index-dropped") << withIndexes(base, idx) << rowsAsStored;
    QTest::newRow("longer-field") << withField(
        base, QStringLiteral("VendorNo"), { QStringLiteral("VendorNo"), FieldType::String, 20 })
                                  << rowsAsStored;
    // The longest stored name is "Gamma" with exactly 5 characters, so this checks the limit
    // itself: a value as long as the new size must still be accepted.
    QTest::newRow("shorter-field-that-still-fits") << withField(
        base, QStringLiteral("VendorName"), { QStringLiteral("VendorName"), FieldType::String, 5 })
                                                   << rowsAsStored;
    QList<FieldDef> more = base.fields();
    more.insert(2, { QStringLiteral("City"), FieldType::String, 35 });
    QTest::newRow("new-field-in-the-middle")
        << withFields(base, more)
        << QStringLiteral("1|V1|NULL|Acme|2.5|30|10.25|2024-01-31|true|first\n"
                          "2|V2|NULL|beta|0|0|0|NULL|false|NULL\n"
                          "3|12|NULL|Gamma|NULL|NULL|NULL|NULL|NULL|NULL");
    QTest::newRow("small-integer-to-float") << withField(
        base, QStringLiteral("NetDays"), { QStringLiteral("NetDays"), FieldType::Float, 0 })
                                            << rowsAsStored;
    // "first" has 5 characters and fits the new size of 10, and the null notes of the other two
    // rows must remain null in the changed type.
    QTest::newRow("memo-to-string") << withField(
        base, QStringLiteral("Notes"), { QStringLiteral("Notes"), FieldType::String, 10 })
                                    << rowsAsStored;
}

void tst_Schema::restructureKeepsRows()
{
    QFETCH(TableDef, changed);
    QFETCH(QString, expectedRows);

    vendorDef().create(db());
    QStringList columns;
    const TableDef def = vendorDef();
    for (const FieldDef& f : def.fields())
        columns << f.name;
    insert(QStringLiteral("Vendor"), columns,
        { { 1, QStringLiteral("V1"), QStringLiteral("Acme"), 2.5, 30, 10.25, QDate(2024, 1, 31),
              true, QStringLiteral("first") },
            { 2, QStringLiteral("V2"), QStringLiteral("beta"), 0.0, 0, 0.0, QVariant(), false,
                QVariant() },
            { 3, QStringLiteral("12"), QStringLiteral("Gamma"), QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant() } });
    // Guards the data rows: a definition that needed no restructure would pass the checks below
    // without any rows having been moved.
    QVERIFY(TableDef::needsRestructure(changed.compare(db())));
    changed.restructure(db());
    const QList<SchemaDifference> after = changed.compare(db());
    QVERIFY2(after.isEmpty(), qPrintable(describe(after)));
    QCOMPARE(dumpTable(QStringLiteral("Vendor"), QStringLiteral("VendorID")), expectedRows);
    // Restructuring an up-to-date table changes nothing.
    changed.restructure(db());
    QCOMPARE(dumpTable(QStringLiteral("Vendor"), QStringLiteral("VendorID")), expectedRows);
}

void tst_Schema::extraFieldIsKeptAndForcesNothing()
{
    vendorDef().create(db());
    insert(QStringLiteral("Vendor"),
        { QStringLiteral("VendorID"), QStringLiteral("VendorNo"), QStringLiteral("DiscPC"),
            QStringLiteral("Notes") },
        { { 1, QStringLiteral("A"), 1.5, QStringLiteral("kept") } });
    // Without Notes the definition has 8 fields against 9 stored. As Notes is stored last, the
    // difference is reported but must not force a restructure.
    const TableDef lacking = withoutField(vendorDef(), QStringLiteral("Notes"));
    QVERIFY(!TableDef::needsRestructure(lacking.compare(db())));

    // A real change restructures; the extra field survives after the defined ones.
    const TableDef changed = withField(
        lacking, QStringLiteral("VendorNo"), { QStringLiteral("VendorNo"), FieldType::String, 15 });
    changed.restructure(db());
    const TableDef stored = TableDef::stored(db(), QStringLiteral("Vendor"));
    // The restructured table holds the 8 defined fields plus Notes, which keeps its Memo type and
    // comes last, where it again forces nothing.
    QCOMPARE(stored.fields().size(), changed.fields().size() + 1);
    QCOMPARE(stored.fields().last(), (FieldDef { QStringLiteral("Notes"), FieldType::Memo, 0 }));
    QCOMPARE(stored.findField(QStringLiteral("VendorNo"))->size, 15);
    QCOMPARE(kinds(changed.compare(db())), QStringList { QStringLiteral("ExtraField:Notes") });
    QCOMPARE(select(QStringLiteral("Vendor"), { QStringLiteral("Notes"), QStringLiteral("DiscPC") },
                 QStringLiteral("VendorID")),
        (QList<QVariantList> { { QStringLiteral("kept"), 1.5 } }));

    // A field moved before an extra one is put back in order, the extra one still last.
    const TableDef original = vendorDef();
    // Only the size of VendorNo still differs here, 15 stored against 10 defined. The one stored
    // value, "A", fits, so the restructure goes through and Notes, now defined again, keeps its
    // text.
    original.restructure(db());
    QVERIFY(original.compare(db()).isEmpty());
    QCOMPARE(
        select(QStringLiteral("Vendor"), { QStringLiteral("Notes") }, QStringLiteral("VendorID")),
        (QList<QVariantList> { { QStringLiteral("kept") } }));
}

// The expected parts identify the row that must be named in the message, worked out from the five
// rows the test inserts. Matching ignores case, so the tests do not depend on how a message
// capitalises a value.
void tst_Schema::valueThatNoLongerFitsStopsRestructure_data()
{
    QTest::addColumn<TableDef>("changed");
    QTest::addColumn<QStringList>("messageParts");

    const TableDef base = vendorDef();
    // With size 4, "Acme", "ACME" and "Zeta" just fit and the null in row 4 is no obstacle, so
    // "Gamma2" in row 2 is the value to be reported.
    QTest::newRow("text-longer-than-new-size")
        << withField(base, QStringLiteral("VendorName"),
               { QStringLiteral("VendorName"), FieldType::String, 4 })
        << QStringList { QStringLiteral("Vendor"), QStringLiteral("VendorName"),
               QStringLiteral("VendorID = 2"), QStringLiteral("Gamma2") };
    // Row 1 holds "12" and row 2 holds " 7 " with blanks around it. The message must name row 3,
    // "A-7", so the padded number has to be accepted as a number.
    QTest::newRow("not-a-number-into-integer")
        << withField(base, QStringLiteral("VendorNo"),
               { QStringLiteral("VendorNo"), FieldType::Integer, 0 })
        << QStringList { QStringLiteral("Vendor"), QStringLiteral("VendorNo"),
               QStringLiteral("VendorID = 3"), QStringLiteral("A-7") };
    QTest::newRow("not-a-number-into-float")
        << withField(base, QStringLiteral("VendorNo"),
               { QStringLiteral("VendorNo"), FieldType::Float, 0 })
        << QStringList { QStringLiteral("VendorNo"), QStringLiteral("VendorID = 3") };
    // 2.5 occurs in rows 1 and 5, and the message has to name row 1. The value must be refused and
    // not rounded to a whole number.
    QTest::newRow("fraction-into-integer")
        << withField(
               base, QStringLiteral("DiscPC"), { QStringLiteral("DiscPC"), FieldType::Integer, 0 })
        << QStringList { QStringLiteral("DiscPC"), QStringLiteral("VendorID = 1") };
    // A 16-bit integer ends at 32767: the 100 in row 1 fits, and the 40000 in row 2 does not.
    QTest::newRow("number-outside-small-integer")
        << withField(base, QStringLiteral("Balance"),
               { QStringLiteral("Balance"), FieldType::SmallInt, 0 })
        << QStringList { QStringLiteral("Balance"), QStringLiteral("VendorID = 2") };
    // "Acme" in row 1 and "ACME" in row 3 are different texts but equal once case is ignored, so
    // the unique index cannot be built over them.
    QList<IndexDef> idx = base.indexes();
    idx[2].options = IndexOption::Unique | IndexOption::CaseInsensitive;
    QTest::newRow("duplicate-in-new-unique-index")
        << withIndexes(base, idx)
        << QStringList { QStringLiteral("Vendor"), QStringLiteral("VENDORNAME1"),
               QStringLiteral("acme") };
    // Rows 1 and 5 both have "12" as VendorNo. The old key, VendorID, is unique, so the clash
    // shows up only under the new key, and the message must give the new key's field and value.
    idx = base.indexes();
    idx[0].fields = QStringList { QStringLiteral("VendorNo") };
    QTest::newRow("duplicate-in-new-primary-key") << withIndexes(
        base, idx) << QStringList { QStringLiteral("Vendor"), QStringLiteral("VendorNo = \"12\"") };
}

void tst_Schema::valueThatNoLongerFitsStopsRestructure()
{
    QFETCH(TableDef, changed);
    QFETCH(QStringList, messageParts);

    vendorDef().create(db());
    insert(QStringLiteral("Vendor"),
        { QStringLiteral("VendorID"), QStringLiteral("VendorNo"), QStringLiteral("VendorName"),
            QStringLiteral("DiscPC"), QStringLiteral("Balance") },
        { { 1, QStringLiteral("12"), QStringLiteral("Acme"), 2.5, 100.0 },
            { 2, QStringLiteral(" 7 "), QStringLiteral("Gamma2"), 3.0, 40000.0 },
            { 3, QStringLiteral("A-7"), QStringLiteral("ACME"), 4.0, 5.0 },
            { 4, QVariant(), QVariant(), QVariant(), QVariant() },
            { 5, QStringLiteral("12"), QStringLiteral("Zeta"), 2.5, 6.0 } });
    // Contents and stored definition are kept from before the attempt, so that the checks after
    // the failure can show that nothing at all was changed.
    const QString before = dumpTable(QStringLiteral("Vendor"), QStringLiteral("VendorID"));
    const TableDef storedBefore = TableDef::stored(db(), QStringLiteral("Vendor"));

    try {
        changed.restructure(db());
        QFAIL("the restructure went through");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(RestructureFailed));
        for (const QString& part : messageParts)
            QVERIFY2(e.message().contains(part, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // A failed restructure has to end its own transaction, or the caller's next statements would
    // run inside it unnoticed.
    QVERIFY(!db().inTransaction());
    QCOMPARE(dumpTable(QStringLiteral("Vendor"), QStringLiteral("VendorID")), before);
    const TableDef storedAfter = TableDef::stored(db(), QStringLiteral("Vendor"));
    QCOMPARE(storedAfter.fields(), storedBefore.fields());
    QCOMPARE(storedAfter.indexes(), storedBefore.indexes());
    QVERIFY(vendorDef().compare(db()).isEmpty());
    // Vendor must be the only table left, which rules out a half-filled working table remaining
    // after the failure.
    QCOMPARE(db().tableNames(), QStringList { QStringLiteral("Vendor") });
}

// "changed" differs from "def" only in the size of a text field, so the restructure has to rebuild
// the table while the auto-increment field itself stays as defined.
void tst_Schema::autoIncrementIsNeverReused_data()
{
    QTest::addColumn<TableDef>("def");
    QTest::addColumn<TableDef>("changed");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("keyField");

    QTest::newRow("part-of-the-key")
        << contactDef() << contactDef(40)
        << QStringList { QStringLiteral("VendorID"), QStringLiteral("LastName") }
        << QVariantList { 7, QStringLiteral("Smith") } << QStringLiteral("ContactID");
    QTest::newRow("whole-key") << histDef() << histDef(60)
                               << QStringList { QStringLiteral("ItemID"),
                                      QStringLiteral("TransDescription") }
                               << QVariantList { 7, QStringLiteral("Receipt") }
                               << QStringLiteral("IHistID");
}

void tst_Schema::autoIncrementIsNeverReused()
{
    QFETCH(TableDef, def);
    QFETCH(TableDef, changed);
    QFETCH(QStringList, columns);
    QFETCH(QVariantList, values);
    QFETCH(QString, keyField);

    def.create(db());
    const QString table = def.name();
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 1);
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 2);
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 3);
    exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 3").arg(q(table), q(keyField)));
    // Row 3 was the highest and is gone, so numbering by the largest stored key would give 3
    // again. The expected 4 shows that the last number is remembered apart from the rows.
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 4);
    exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 4").arg(q(table), q(keyField)));

    changed.restructure(db());
    QVERIFY(changed.compare(db()).isEmpty());
    // Only rows 1 and 2 are left when the table is restructured. A rebuild that set the counter
    // from the copied rows would give 3, so the counter itself has to be carried over.
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 5);

    // Every row deleted: numbering still goes on, also across another restructure.
    exec(QStringLiteral("DELETE FROM %1").arg(q(table)));
    // Goes back to the first definition with the table empty, so there is no row at all from which
    // the next number, 6, could be worked out.
    def.restructure(db());
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 6);
    // A number given explicitly moves the numbering past it.
    QStringList withKey = columns;
    withKey << keyField;
    QVariantList withValue = values;
    withValue << 20;
    QCOMPARE(insertReturningKey(table, withKey, withValue, keyField), 20);
    QCOMPARE(insertReturningKey(table, columns, values, keyField), 21);
}

void tst_Schema::fieldThatBecomesAutoIncrementContinuesAfterItsRows_data()
{
    QTest::addColumn<TableDef>("def");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("otherField");
    QTest::newRow("part-of-the-key")
        << contactDef() << QStringLiteral("ContactID") << QStringLiteral("VendorID");
    QTest::newRow("whole-key") << histDef() << QStringLiteral("IHistID")
                               << QStringLiteral("ItemID");
}

void tst_Schema::fieldThatBecomesAutoIncrementContinuesAfterItsRows()
{
    QFETCH(TableDef, def);
    QFETCH(QString, keyField);
    QFETCH(QString, otherField);
    // The same table with the key field as a plain integer, so the test can store numbers of its
    // own choosing before the field becomes auto-increment.
    const TableDef plain = withField(def, keyField, { keyField, FieldType::Integer, 0 });
    plain.create(db());
    // The highest key, 9, is neither in the last row inserted nor under the highest value of the
    // other field. Continuing from either of those would give 8, so only the maximum over the
    // whole table leads to 10.
    insert(def.name(), { otherField, keyField }, { { 1, 5 }, { 1, 9 }, { 2, 7 } });
    def.restructure(db());
    QVERIFY(def.compare(db()).isEmpty());
    // In the partial-key case this is the first row for VendorID 3, and it still gets 10: the
    // numbering runs through the whole table and does not restart for each vendor.
    QCOMPARE(insertReturningKey(def.name(), { otherField }, { 3 }, keyField), 10);
    QCOMPARE(select(def.name(), { keyField }, keyField),
        (QList<QVariantList> { { 5 }, { 7 }, { 9 }, { 10 } }));
}

void tst_Schema::restructureRefusedWhileTableIsOpenElsewhere()
{
    vendorDef().create(db());
    insert(QStringLiteral("Vendor"), { QStringLiteral("VendorID"), QStringLiteral("VendorNo") },
        { { 1, QStringLiteral("A") } });
    LockManager& locks = db().locks();
    // A second holder on the same lock manager plays another user who has the table open, so no
    // second connection is needed.
    const auto other = locks.newHolder();
    QVERIFY(locks.tryOpenTable(other, QStringLiteral("Vendor"), false));

    const TableDef changed = withField(vendorDef(), QStringLiteral("VendorNo"),
        { QStringLiteral("VendorNo"), FieldType::String, 20 });
    try {
        changed.restructure(db());
        QFAIL("a table open elsewhere was restructured");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
        QVERIFY2(e.message().contains(QLatin1String("Vendor")), qPrintable(e.message()));
    }
    // The refusal must come before any change: the stored VendorNo still has its old size, and the
    // same restructure is still outstanding.
    QCOMPARE(
        kinds(changed.compare(db())), QStringList { QStringLiteral("FieldSizeDiffers:VendorNo") });

    // Once the table is closed, the same definition goes through, which shows that the open table
    // was the only obstacle and that the refused attempt left nothing blocking.
    locks.closeTable(other, QStringLiteral("Vendor"));
    changed.restructure(db());
    QVERIFY(changed.compare(db()).isEmpty());
    locks.releaseHolder(other);
}

// A missing table is no error for restructure(): it is created in full, indexes included, so
// callers need not tell the two cases apart.
void tst_Schema::restructureCreatesMissingTable()
{
    contactDef().restructure(db());
    QVERIFY(contactDef().compare(db()).isEmpty());
}

namespace {

/** The tables two workstations starting on a new database create at the same moment. */
QList<TableDef> startupTables()
{
    // Twelve tables in all, Vendor, VContact and Started1 to Started10. Both the peers and the
    // test take the list from here, so they agree on it, and its length gives the two processes
    // many chances to meet on the same table.
    QList<TableDef> defs { vendorDef(), contactDef() };
    for (int i = 1; i <= 10; ++i)
        defs << TableDef(QStringLiteral("Started%1").arg(i),
            { { QStringLiteral("ID"), FieldType::Integer, 0 },
                { QStringLiteral("Name"), FieldType::String, 20 } },
            { { QStringLiteral("<Primary>"), { QStringLiteral("ID") }, PrimaryKey },
                { QStringLiteral("NAME"), { QStringLiteral("Name") }, {} } });
    return defs;
}

/** The peer's side: waits for "go", then creates every table that is missing, as a program
 *  starting up does, and says "error <code> <message>" for each failure, then "done". */
int runCreatePeer(const QStringList& arguments)
{
    std::unique_ptr<TestDatabase> tdb = TestDatabase::attach(arguments);
    tdb->db().connect();
    // std::endl flushes, which matters because the output is a pipe: without it the line could
    // stay in the buffer while this process waits for input and the test waits for "ready".
    std::cout << "ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "go")
        return 1;
    // The other peer may make the table between exists() and create(). This works only because
    // create() accepts a table that already has the defined form. A failure is reported and the
    // loop goes on, so the exit code is 0 even then and the test has to look for "error" in the
    // output.
    for (const TableDef& def : startupTables()) {
        try {
            if (!def.exists(tdb->db()))
                def.create(tdb->db());
            else if (TableDef::needsRestructure(def.compare(tdb->db())))
                def.restructure(tdb->db());
        } catch (const EngineError& e) {
            std::cout << "error " << e.code() << " " << e.message().toStdString() << std::endl;
        }
    }
    std::cout << "done" << std::endl;
    return 0;
}

} // namespace

// Uses a TestDatabase of its own, whose connection arguments are handed to the peers, and not the
// one from init(). Each round starts without the tables, lets both processes go together, and then
// inspects the result from this third process.
void tst_Schema::twoProcessesCreateTheSameTablesAtOnce()
{
    // Both look for each table before either has made it; the one that comes second must
    // find it made, say nothing and go on.
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    constexpr int Rounds = 3;
    for (int round = 0; round < Rounds; ++round) {
        for (const TableDef& def : startupTables()) {
            if (def.exists(*tdb))
                tdb->exec(QStringLiteral("DROP TABLE %1")
                              .arg(tdb->dialect().quoteIdentifier(def.name())));
        }
        // The tables were dropped with plain SQL and will next be made by other processes, so the
        // backend is told of the change before anything is compared again.
        tdb->backend().schemaChanged();
        QProcess peers[2];
        for (QProcess& p : peers) {
            p.setProgram(QCoreApplication::applicationFilePath());
            p.setArguments(QStringList { QStringLiteral("--create-peer") } + tdb.peerArguments());
            // Standard output carries the exchange with the peer and is read here, while its error
            // output goes straight to that of the test and cannot mix with the protocol.
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start();
        }
        // Both peers must have reported "ready" before either is told to go. Otherwise the first
        // could finish its tables while the second was still connecting, and they would never
        // compete.
        for (QProcess& p : peers) {
            QVERIFY(p.waitForStarted(10000));
            // Data can arrive in pieces, so one readyRead does not mean a whole line is there. The
            // wait is repeated until a line end has come.
            while (!p.canReadLine())
                QVERIFY(p.waitForReadyRead(15000));
            QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
        }
        for (QProcess& p : peers) {
            p.write("go\n");
            // No event loop is running here, so the bytes would not leave the buffer by
            // themselves; waiting for them sends them off before the next peer is served.
            QVERIFY(p.waitForBytesWritten(10000)); // both go now, not one after the other
        }
        for (QProcess& p : peers) {
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
            // The "ready" line has been read already, so this holds whatever came after it: error
            // lines, if there were any, and "done".
            const QByteArray out = p.readAllStandardOutput();
            QVERIFY2(!out.contains("error"), out.constData());
            QVERIFY(out.contains("done"));
        }
        for (const TableDef& def : startupTables()) {
            QVERIFY2(def.compare(*tdb).isEmpty(), qPrintable(def.name()));
            // Names are counted without regard to case, so a second table differing only in
            // capitals would also be noticed. The count must be exactly 1.
            int found = 0;
            for (const QString& name : tdb->tableNames())
                found += name.compare(def.name(), Qt::CaseInsensitive) == 0 ? 1 : 0;
            QCOMPARE(found, 1);
        }
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before QTest sees the arguments, since the switch is not one of its own. mid(2)
    // skips the program name and the switch, leaving what peerArguments() supplied. The
    // application object has to exist by then because both paths rely on it.
    if (argc >= 2 && qstrcmp(argv[1], "--create-peer") == 0)
        return runCreatePeer(app.arguments().mid(2));
    tst_Schema test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Schema.moc"
