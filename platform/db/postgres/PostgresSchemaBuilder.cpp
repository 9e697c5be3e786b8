/*
 * Turns table and index definitions into PostgreSQL statements, and maps the server's column types
 * and index names back to definitions. Creating a table gives auto-increment fields a plain
 * integer column; installAutoIncrement then runs on the existing table and adds the identity, its
 * starting number and the triggers that keep it ahead of stored values. autoIncrementState reads
 * the last numbers from a stored table, in the form installAutoIncrement accepts, so numbering can
 * carry over when a table is rebuilt.
 */
#include "platform/db/postgres/PostgresSchemaBuilder.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"

#include <QSqlQuery>

namespace db {

namespace {

    const QString RestructurePrefix = QStringLiteral("_pantrio_restructure_");
    // One function serves the tables of a schema; each trigger passes it the column's name.
    const QString FollowFunction = QStringLiteral("pantrio_identity_follow");

} // namespace

// Types without a counterpart read as Memo. Several types fold into one, so int8 reads as Integer
// and a timestamp as Date. size may be null, and is set to 0 for everything but String.
FieldType PostgresSchemaBuilder::fieldTypeOf(const QString& typeName, const QString& typeKind,
    const QString& baseTypeName, int typeModifier, bool identity, int* size)
{
    if (size)
        *size = 0;
    QString t = typeName;
    // Currency is stored as a double precision domain, so the domain's name is all that sets it
    // apart from Float. Other domains are judged by their base type.
    if (typeKind == QLatin1String("d")) {
        if (typeName == QLatin1String(CurrencyDomain))
            return FieldType::Currency;
        t = baseTypeName;
    }
    if (t == QLatin1String("int4") || t == QLatin1String("int8"))
        return identity ? FieldType::AutoInc : FieldType::Integer;
    if (t == QLatin1String("int2"))
        return identity ? FieldType::AutoInc : FieldType::SmallInt;
    if (t == QLatin1String("varchar") || t == QLatin1String("bpchar")) {
        // PostgreSQL stores the declared length plus 4 here: varchar(20) has 24, giving size 20.
        // Without a length the modifier is -1, and the column reads as Memo.
        if (typeModifier > 4) {
            if (size)
                *size = typeModifier - 4;
            return FieldType::String;
        }
        return FieldType::Memo;
    }
    if (t == QLatin1String("text"))
        return FieldType::Memo;
    if (t == QLatin1String("float8") || t == QLatin1String("float4")
        || t == QLatin1String("numeric"))
        return FieldType::Float;
    if (t == QLatin1String("money"))
        return FieldType::Currency;
    if (t == QLatin1String("date") || t == QLatin1String("timestamp")
        || t == QLatin1String("timestamptz"))
        return FieldType::Date;
    if (t == QLatin1String("bool"))
        return FieldType::Boolean;
    return FieldType::Memo;
}

// Undoes physicalIndexName, also for a table built under the restructure prefix: for table items,
// both items$byname and _pantrio_restructure_items$byname give byname. A name with neither prefix,
// or with nothing after it, comes back unchanged.
QString PostgresSchemaBuilder::logicalIndexName(const QString& table, const QString& physicalName)
{
    for (const QString& prefix :
        { table + QLatin1Char('$'), RestructurePrefix + table + QLatin1Char('$') }) {
        if (physicalName.size() > prefix.size()
            && physicalName.startsWith(prefix, Qt::CaseInsensitive))
            return physicalName.mid(prefix.size());
    }
    return physicalName;
}

// Index names are unique within a schema, not within a table, hence the table's name in front. The
// limit is in UTF-8 bytes, so an accented letter counts for more than one.
QString PostgresSchemaBuilder::physicalIndexName(const QString& table, const IndexDef& index) const
{
    const QString name = table + QLatin1Char('$')
        + (index.isPrimary() ? QString::fromLatin1(PrimaryName) : index.name);
    // The server would cut a longer name short without a word, and it would then never
    // read back as the definition's.
    if (name.toUtf8().size() > MaxIdentifierBytes)
        throw EngineError(GeneralError,
            QStringLiteral(
                "The index name %1 is longer than the %2 bytes the database server allows.")
                .arg(name)
                .arg(MaxIdentifierBytes));
    return name;
}

// An AutoInc field falls to the default and becomes a plain integer column here.
QString PostgresSchemaBuilder::columnDeclaration(const FieldDef& f) const
{
    const QString name = quote(f.name);
    switch (f.type) {
    case FieldType::String:
        return name + QStringLiteral(" varchar(%1) COLLATE \"C\"").arg(f.size);
    case FieldType::Memo:
        return name + QLatin1String(" text COLLATE \"C\"");
    case FieldType::Currency:
        return name + QLatin1Char(' ') + QLatin1String(CurrencyDomain);
    default:
        return name + QLatin1Char(' ') + database().dialect().columnType(f);
    }
}

// Descending applies to every column, lower() only to text ones, as it takes no numbers. A
// case-insensitive index on Name and Qty gives lower(Name) ASC NULLS FIRST, Qty ASC NULLS FIRST,
// leaving out the quoting.
QString PostgresSchemaBuilder::indexColumns(
    const IndexDef& index, const QList<FieldDef>& fields) const
{
    const bool caseInsensitive = index.options.testFlag(IndexOption::CaseInsensitive);
    const bool descending = index.options.testFlag(IndexOption::Descending);
    QStringList columns;
    for (const QString& name : index.fields) {
        QString column = quote(name);
        for (const FieldDef& f : fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                // Quoted names are case-sensitive on the server, so the field's own spelling
                // replaces the index's.
                column = quote(f.name);
                if (caseInsensitive && isTextType(f.type))
                    column = database().dialect().caseInsensitive(column);
            }
        }
        // The same order as Dialect::orderTerm: an empty value is the smallest.
        column
            += descending ? QLatin1String(" DESC NULLS LAST") : QLatin1String(" ASC NULLS FIRST");
        columns << column;
    }
    return columns.join(QLatin1String(", "));
}

// The order matters: the domain must exist before a column uses it, and the table before its
// index. The primary key is a unique index, which can hold lower() and a null order where a
// PRIMARY KEY constraint cannot.
QString PostgresSchemaBuilder::createTableSql(
    const QString& table, const QList<FieldDef>& fields, const IndexDef* primary) const
{
    QStringList statements;
    bool currency = false;
    QStringList columns;
    for (const FieldDef& f : fields) {
        currency = currency || f.type == FieldType::Currency;
        columns << columnDeclaration(f);
    }
    if (currency) {
        // Another session may create the domain between the check and the CREATE; the exception
        // branch treats that as done.
        statements << QStringLiteral(
            "DO $pantrio$ BEGIN "
            "IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n "
            "ON n.oid = t.typnamespace WHERE t.typname = '%1' AND n.nspname = current_schema()) "
            "THEN "
            "CREATE DOMAIN %1 AS double precision; "
            "END IF; "
            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
            "END $pantrio$")
                          .arg(QLatin1String(CurrencyDomain));
    }
    statements << QStringLiteral("CREATE TABLE %1 (%2)")
                      .arg(quote(table), columns.join(QLatin1String(", ")));
    if (primary) {
        statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                          .arg(quote(physicalIndexName(table, *primary)), quote(table),
                              indexColumns(*primary, fields));
    }
    return statements.join(QLatin1String(";\n"));
}

QString PostgresSchemaBuilder::createIndexSql(
    const QString& table, const IndexDef& index, const QList<FieldDef>& fields) const
{
    const bool unique = index.options & (IndexOption::Unique | IndexOption::Primary);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote(physicalIndexName(table, index)),
            quote(table), indexColumns(index, fields));
}

// The values are matched to the struct by position. Text to integer goes through double precision,
// so '12.6' gives 13, where a direct cast would fail. Text to date keeps the first 10 characters,
// which drops a time after the day.
SchemaBuilder::Conversions PostgresSchemaBuilder::conversions() const
{
    return { QStringLiteral("text"), QStringLiteral("integer"), QStringLiteral("double precision"),
        QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("%1"),
        QStringLiteral("CAST(round(CAST(trim(%1) AS double precision)) AS integer)"),
        QStringLiteral("CAST(substr(trim(%1), 1, 10) AS date)"),
        QStringLiteral("CAST(%1 AS date)") };
}

// Gives the higher of the largest stored value and the sequence's last number, keyed by lower-case
// field name. If rows up to 10 were numbered and 8 to 10 deleted, the answer is still 10, so those
// numbers do not come back.
QHash<QString, qint64> PostgresSchemaBuilder::autoIncrementState(
    const QString& table, const TableDef& stored)
{
    Q_UNUSED(table);
    QHash<QString, qint64> last;
    const QString what = QStringLiteral("Read the numbering of %1").arg(stored.name());
    for (const FieldDef& f : stored.fields()) {
        if (f.type != FieldType::AutoInc)
            continue;
        qint64 value = 0;
        QString sequence;
        {
            // pg_get_serial_sequence parses its first argument as an identifier, so the table goes
            // in quoted, but takes the column name literally. On an empty table max() is null and
            // reads as 0.
            QSqlQuery q = runQuery(database(),
                QStringLiteral("SELECT max(%1), pg_get_serial_sequence(?, ?) FROM %2")
                    .arg(quote(f.name), quote(stored.name())),
                { quote(stored.name()), f.name }, what);
            if (q.next()) {
                value = q.value(0).toLongLong();
                sequence = q.value(1).toString();
            }
        }
        // An unused sequence has is_called false and last_value as its next number: starting at 1,
        // it gives 0.
        if (!sequence.isEmpty()) {
            // The name comes from the catalogue, already quoted as needed.
            QSqlQuery q = runQuery(database(),
                QStringLiteral(
                    "SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %1")
                    .arg(sequence),
                {}, what);
            if (q.next())
                value = qMax(value, q.value(0).toLongLong());
        }
        last.insert(f.name.toLower(), value);
    }
    return last;
}

// The steps build on each other: rows without a number are filled before the column becomes NOT
// NULL, the identity starts after the highest number, and the triggers come last. Running it again
// on a finished table moves the sequence and replaces the triggers.
void PostgresSchemaBuilder::installAutoIncrement(const QString& table,
    const QList<FieldDef>& fields, const IndexDef* primary,
    const QHash<QString, qint64>& lastValues)
{
    Database& db = database();
    const QString t = quote(table);
    const QString what = QStringLiteral("Set up the numbering of %1").arg(table);

    // A table built under another name and renamed (a restructure) keeps its primary index's
    // first name: give it the table's.
    if (primary) {
        const QString wanted = physicalIndexName(table, *primary);
        QSqlQuery q = runQuery(db,
            QStringLiteral(
                "SELECT ic.relname FROM pg_catalog.pg_index i "
                "JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
                "WHERE i.indrelid = CAST(CAST(? AS regclass) AS oid) AND ic.relname LIKE ?"),
            { t, QStringLiteral("%$") + QLatin1String(PrimaryName) }, what);
        // Names are collected first, so the catalogue query is read to its end before any index is
        // renamed.
        QStringList renames;
        while (q.next()) {
            if (q.value(0).toString() != wanted)
                renames << q.value(0).toString();
        }
        for (const QString& old : renames)
            db.exec(QStringLiteral("ALTER INDEX %1 RENAME TO %2").arg(quote(old), quote(wanted)));
    }

    bool functionReady = false;
    for (const FieldDef& f : fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        const QString col = quote(f.name);
        qint64 last = lastValues.value(f.name.toLower(), 0);
        {
            // New numbers must start above both the carried-over value and whatever the table
            // already holds.
            QSqlQuery q
                = runQuery(db, QStringLiteral("SELECT max(%1) FROM %2").arg(col, t), {}, what);
            if (q.next())
                last = qMax(last, q.value(0).toLongLong());
        }
        // Rows without a number (a field that has just become auto-increment) get theirs now.
        db.exec(
            QStringLiteral("UPDATE %1 SET %2 = s.n FROM (SELECT ctid AS id, CAST(? AS bigint) "
                           "+ row_number() OVER (ORDER BY ctid) AS n FROM %1 WHERE %2 IS NULL) s "
                           "WHERE %1.ctid = s.id")
                .arg(t, col),
            { last });
        {
            // Read again because the update may have raised it: with last at 7 and three empty
            // rows, they get 8 to 10 and last becomes 10.
            QSqlQuery q
                = runQuery(db, QStringLiteral("SELECT max(%1) FROM %2").arg(col, t), {}, what);
            if (q.next())
                last = qMax(last, q.value(0).toLongLong());
        }
        bool identity = false;
        {
            QSqlQuery q = runQuery(db,
                QStringLiteral(
                    "SELECT a.attidentity <> '' FROM pg_catalog.pg_attribute a "
                    "WHERE a.attrelid = CAST(CAST(? AS regclass) AS oid) AND a.attname = ?"),
                { t, f.name }, what);
            identity = q.next() && q.value(0).toBool();
        }
        // PostgreSQL adds an identity only to a NOT NULL column. BY DEFAULT still lets a statement
        // supply its own number.
        if (!identity) {
            db.exec(QStringLiteral(
                "ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL, "
                "ALTER COLUMN %2 ADD GENERATED BY DEFAULT AS IDENTITY (START WITH %3)")
                        .arg(t, col)
                        .arg(last + 1));
        } else if (last > 0) {
            // After setval with true the next number is last + 1. A last of 0 is left out, being
            // below a sequence's default minimum of 1.
            db.exec(QStringLiteral("SELECT setval(CAST(pg_get_serial_sequence(?, ?) AS regclass), "
                                   "CAST(? AS bigint), true)"),
                { t, f.name, last });
        }

        if (!functionReady) {
            QSqlQuery q = runQuery(db,
                QStringLiteral("SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                               "ON n.oid = p.pronamespace WHERE p.proname = ? AND n.nspname = "
                               "current_schema()"),
                { FollowFunction }, what);
            if (!q.next()) {
                // After a statement that stored rows: moves the identity's sequence past the
                // largest value stored, so that the database never hands it out itself.
                db.exec(
                    QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE "
                                   "plpgsql AS $pantrio$\n"
                                   "DECLARE\n"
                                   "    seq text := pg_get_serial_sequence(format('%I.%I', "
                                   "TG_TABLE_SCHEMA, TG_TABLE_NAME), TG_ARGV[0]);\n"
                                   "    top bigint;\n"
                                   "    done bigint;\n"
                                   "BEGIN\n"
                                   "    IF seq IS NULL THEN RETURN NULL; END IF;\n"
                                   "    EXECUTE format('SELECT max(%I) FROM pantrio_new_rows', "
                                   "TG_ARGV[0]) INTO top;\n"
                                   "    IF top IS NULL THEN RETURN NULL; END IF;\n"
                                   "    EXECUTE format('SELECT CASE WHEN is_called THEN last_value "
                                   "ELSE last_value - 1 END FROM %s', seq) INTO done;\n"
                                   "    IF top > done THEN PERFORM setval(CAST(seq AS regclass), "
                                   "top, true); END IF;\n"
                                   "    RETURN NULL;\n"
                                   "END\n"
                                   "$pantrio$")
                        .arg(FollowFunction));
            }
            functionReady = true;
        }
        // PostgreSQL allows a transition table only on a trigger with a single event, hence one
        // trigger each.
        for (const QString& event : { QStringLiteral("INSERT"), QStringLiteral("UPDATE") }) {
            const QString trigger = quote(f.name + QLatin1Char('$') + event.toLower());
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(trigger, t));
            // The transition table's name must match the one the function's body selects from.
            db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING NEW TABLE AS "
                                   "pantrio_new_rows FOR EACH STATEMENT EXECUTE FUNCTION %4(%5)")
                        .arg(trigger, event, t, FollowFunction, textLiteral(f.name)));
        }
    }
}

// The shared function stays in the schema, where other tables' triggers may still call it.
void PostgresSchemaBuilder::dropAutoIncrement(const QString& table)
{
    // An identity's sequence and its triggers belong to the table and go with it.
    Q_UNUSED(table);
}

} // namespace db
