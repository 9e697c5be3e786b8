/*
 * Writes SQLite's CREATE TABLE text and keeps auto-increment numbers from being given out twice. A
 * field that isAutoIncKey() accepts is numbered by SQLite itself through sqlite_sequence; other
 * AutoInc fields are numbered by triggers that count in the table named by SequenceTable.
 * autoIncrementState() collects the last number of each such field, and installAutoIncrement()
 * takes a map of that form, keyed by lower-case field name, once the table and its rows exist.
 */
#include "platform/db/sqlite/SqliteSchemaBuilder.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

namespace db {

namespace {

} // namespace

// A key declared on its column suppresses the PRIMARY KEY clause at the end, because SQLite
// refuses a table with two primary keys. With a null primary and no such column the table gets no
// declared key.
QString SqliteSchemaBuilder::createTableSql(
    const QString& table, const QList<FieldDef>& fields, const IndexDef* primary) const
{
    QStringList parts;
    bool keyDeclared = false;
    for (const FieldDef& f : fields) {
        if (isAutoIncKey(f, primary)) {
            // SQLite accepts AUTOINCREMENT only after exactly INTEGER PRIMARY KEY, so this type
            // does not come from columnType().
            parts << quote(f.name) + QLatin1String(" INTEGER PRIMARY KEY AUTOINCREMENT");
            keyDeclared = true;
        } else {
            parts << quote(f.name) + QLatin1Char(' ') + database().dialect().columnType(f);
        }
    }
    if (primary && !keyDeclared)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(primary->fields));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quote(table), parts.join(QLatin1String(", ")));
}

// The values are positional, and %1 stands for the source expression. The integer conversion goes
// through REAL so that '1e3' becomes 1000, where a direct cast would stop at 1; a fraction is cut
// off, 12.7 to 12. The date conversion keeps ten characters, so '2024-03-05 10:20' becomes
// '2024-03-05'.
SchemaBuilder::Conversions SqliteSchemaBuilder::conversions() const
{
    // Dates are ISO text: only such text is let through.
    return { QStringLiteral("TEXT"), QStringLiteral("INTEGER"), QStringLiteral("REAL"),
        QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1 <> 0"),
        QStringLiteral("CAST(CAST(trim(%1) AS REAL) AS INTEGER)"),
        QStringLiteral("substr(trim(%1), 1, 10)"), QStringLiteral("%1") };
}

bool SqliteSchemaBuilder::hasTable(const QString& name)
{
    QSqlQuery q = runQuery(database(),
        QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        { name }, QStringLiteral("Read the catalogue"));
    return q.next();
}

// next_value is the number to give out next, not the last one given. The NOCASE columns let the
// lookups on table_name and field_name ignore case without saying so, and the key allows one
// counter per field.
void SqliteSchemaBuilder::ensureSequenceTable()
{
    database().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                   "table_name TEXT NOT NULL COLLATE NOCASE, "
                                   "field_name TEXT NOT NULL COLLATE NOCASE, "
                                   "next_value INTEGER NOT NULL, "
                                   "PRIMARY KEY (table_name, field_name))")
                        .arg(QLatin1String(SequenceTable)));
}

// Takes the highest number any source knows, so numbers of deleted rows stay used: with rows up to
// 7 and a next_value of 11 the result is 10. A field with no rows and no counter gives 0.
QHash<QString, qint64> SqliteSchemaBuilder::autoIncrementState(
    const QString& table, const TableDef& stored)
{
    QHash<QString, qint64> last;
    const bool haveSequences = hasTable(QLatin1String(SequenceTable));
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table; reading it before then
    // would be an error.
    const bool haveSqliteSequence = hasTable(QStringLiteral("sqlite_sequence"));
    const IndexDef* primary = stored.primaryIndex();
    const QString what = QStringLiteral("Read the numbering of %1").arg(table);
    for (const FieldDef& f : stored.fields()) {
        if (f.type != FieldType::AutoInc)
            continue;
        qint64 value = 0;
        {
            QSqlQuery q = runQuery(database(),
                QStringLiteral("SELECT max(%1) FROM %2").arg(quote(f.name), quote(stored.name())),
                {}, what);
            // max() over an empty table still returns one row, holding NULL, which reads as 0.
            if (q.next())
                value = qMax(value, q.value(0).toLongLong());
        }
        if (haveSequences) {
            QSqlQuery q = runQuery(database(),
                QStringLiteral("SELECT next_value FROM %1 WHERE table_name = ? AND field_name = ?")
                    .arg(QLatin1String(SequenceTable)),
                { stored.name(), f.name }, what);
            if (q.next())
                value = qMax(value, q.value(0).toLongLong() - 1);
        }
        // sqlite_sequence remembers the largest key even after its row is deleted, which max()
        // above cannot see.
        if (haveSqliteSequence && isAutoIncKey(f, primary)) {
            QSqlQuery q = runQuery(database(),
                QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
                { stored.name() }, what);
            if (q.next())
                value = qMax(value, q.value(0).toLongLong());
        }
        last.insert(f.name.toLower(), value);
    }
    return last;
}

// The order matters: existing rows are numbered first, then the counter row is written, then the
// triggers are created. The triggers only update the counter row, so without it new rows would get
// NULL. CREATE TRIGGER fails when a trigger of that name is still there.
void SqliteSchemaBuilder::installAutoIncrement(const QString& table, const QList<FieldDef>& fields,
    const IndexDef* primary, const QHash<QString, qint64>& lastValues)
{
    Database& db = database();
    const QString seq = QLatin1String(SequenceTable);
    const QString what = QStringLiteral("Set up the numbering of %1").arg(table);
    bool ensured = false;
    for (const FieldDef& f : fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        const qint64 last = lastValues.value(f.name.toLower(), 0);
        if (isAutoIncKey(f, primary)) {
            // The copy has already numbered rows without a value; keep sqlite_sequence past
            // every number handed out before.
            bool present = false;
            {
                QSqlQuery q = runQuery(db,
                    QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
                    { table }, what);
                present = q.next();
            }
            // sqlite_sequence has no unique constraint on name, so a plain insert could leave two
            // rows for one table. An absent row with last at 0 needs nothing, as SQLite adds it at
            // the first insert.
            if (present)
                db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) "
                                       "WHERE name = ? COLLATE NOCASE"),
                    { last, table });
            else if (last > 0)
                db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                    { table, last });
            continue;
        }
        if (!ensured) {
            ensureSequenceTable();
            ensured = true;
        }
        // The highest of three candidates wins: last 10, a leftover counter of 15 and a largest
        // row number of 20 propose 11, 15 and 21, so next becomes 21.
        qint64 next = last + 1;
        {
            // A row left from an earlier table of this name keeps its numbers given out.
            QSqlQuery q = runQuery(db,
                QStringLiteral("SELECT next_value FROM %1 WHERE table_name = ? AND field_name = ?")
                    .arg(seq),
                { table, f.name }, what);
            if (q.next())
                next = qMax(next, q.value(0).toLongLong());
        }
        {
            // A field that has just become auto-increment continues after the rows' numbers.
            QSqlQuery q = runQuery(db,
                QStringLiteral("SELECT max(%1) FROM %2").arg(quote(f.name), quote(table)), {},
                what);
            if (q.next() && !q.value(0).isNull())
                next = qMax(next, q.value(0).toLongLong() + 1);
        }
        // Rows without a number (a field that has just become auto-increment) get theirs now.
        QList<qint64> unnumbered;
        {
            // The rowids are gathered before anything is written, because SQLite does not define
            // what a running SELECT sees when its table changes.
            QSqlQuery q = runQuery(db,
                QStringLiteral("SELECT rowid FROM %1 WHERE %2 IS NULL ORDER BY rowid")
                    .arg(quote(table), quote(f.name)),
                {}, what);
            while (q.next())
                unnumbered << q.value(0).toLongLong();
        }
        // With next at 21, two unnumbered rows get 21 and 22 in rowid order, and 23 is stored as
        // the counter.
        for (qint64 rowid : unnumbered)
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                        .arg(quote(table), quote(f.name)),
                { next++, rowid });
        db.exec(QStringLiteral("DELETE FROM %1 WHERE table_name = ? AND field_name = ?").arg(seq),
            { table, f.name });
        db.exec(
            QStringLiteral("INSERT INTO %1 (table_name, field_name, next_value) VALUES (?, ?, ?)")
                .arg(seq),
            { table, f.name, next });

        // A trigger body cannot contain bound parameters, so the names go in as quoted literals.
        const QString where = QStringLiteral("table_name = %1 AND field_name = %2")
                                  .arg(textLiteral(table), textLiteral(f.name));
        const QString t = quote(table);
        const QString col = quote(f.name);
        // max() keeps the counter from moving back: at 23, a row given 50 moves it to 51, and a
        // row given 5 leaves it at 23.
        const QString bump
            = QStringLiteral("UPDATE %1 SET next_value = max(next_value, NEW.%2 + 1) "
                             "WHERE %3;")
                  .arg(seq, col, where);
        // The counter is advanced first and the row then takes the number before it: 23 becomes 24
        // and the row gets 23. Setting the column also fires the $update trigger, which leaves the
        // counter at 24.
        db.exec(
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL "
                           "BEGIN "
                           "UPDATE %4 SET next_value = next_value + 1 WHERE %5; "
                           "UPDATE %2 SET %3 = (SELECT next_value - 1 FROM %4 WHERE %5) "
                           "WHERE rowid = NEW.rowid; "
                           "END")
                .arg(quote(table + QLatin1Char('$') + f.name + QLatin1String("$assign")), t, col,
                    seq, where));
        db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW "
                               "WHEN NEW.%3 IS NOT NULL BEGIN %4 END")
                    .arg(quote(table + QLatin1Char('$') + f.name + QLatin1String("$given")), t, col,
                        bump));
        // Covers a number changed later, which would otherwise be handed out again once the
        // counter reached it.
        db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %3 ON %2 FOR EACH ROW "
                               "WHEN NEW.%3 IS NOT NULL BEGIN %4 END")
                    .arg(quote(table + QLatin1Char('$') + f.name + QLatin1String("$update")), t,
                        col, bump));
    }
}

// The counter table is created on demand, hence the check. Triggers and the sqlite_sequence row
// are left alone here; SQLite removes both itself when the table is dropped.
void SqliteSchemaBuilder::dropAutoIncrement(const QString& table)
{
    if (hasTable(QLatin1String(SequenceTable)))
        database().exec(
            QStringLiteral("DELETE FROM %1 WHERE table_name = ?").arg(QLatin1String(SequenceTable)),
            { table });
}

} // namespace db
