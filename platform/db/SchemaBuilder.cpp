/*
 * Writes the SQL for creating tables and indexes and for converting a column from one field type
 * to another. Nothing is executed here; the caller runs the text it gets back. What differs
 * between databases comes from the Dialect (quoting, column types, case folding) and from
 * conversions() (casts and boolean values), so the statements themselves are put together in one
 * place.
 */
#include "platform/db/SchemaBuilder.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"

namespace db {

SchemaBuilder::SchemaBuilder(Database& db)
    : m_db(db)
{
}

SchemaBuilder::~SchemaBuilder() = default;

std::unique_ptr<SchemaBuilder> SchemaBuilder::create(Database& db)
{
    return db.backend().makeSchemaBuilder();
}

QString SchemaBuilder::quote(const QString& name) const
{
    return m_db.dialect().quoteIdentifier(name);
}

// Doubles each single quote, which would otherwise end the literal: it's becomes 'it''s'.
QString SchemaBuilder::textLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString SchemaBuilder::columnList(const QStringList& names) const
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& n : names)
        quoted << quote(n);
    return quoted.join(QLatin1String(", "));
}

// True only when the auto-number field is the whole primary key; in a key of two fields it gives
// false.
bool SchemaBuilder::isAutoIncKey(const FieldDef& field, const IndexDef* primary)
{
    return field.type == FieldType::AutoInc && primary && primary->fields.size() == 1
        && primary->fields.first().compare(field.name, Qt::CaseInsensitive) == 0;
}

// The table name goes in front because databases such as PostgreSQL keep index names per schema,
// not per table: ByName of Items becomes Items$ByName, and another table can have its own ByName.
QString SchemaBuilder::physicalIndexName(const QString& table, const IndexDef& index) const
{
    return table + QLatin1Char('$') + index.name;
}

QString SchemaBuilder::createTableSql(
    const QString& table, const QList<FieldDef>& fields, const IndexDef* primary) const
{
    QStringList parts;
    for (const FieldDef& f : fields)
        parts << quote(f.name) + QLatin1Char(' ') + m_db.dialect().columnType(f);
    if (primary)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(primary->fields));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quote(table), parts.join(QLatin1String(", ")));
}

QString SchemaBuilder::createIndexSql(
    const QString& table, const IndexDef& index, const QList<FieldDef>& fields) const
{
    const bool caseInsensitive = index.options.testFlag(IndexOption::CaseInsensitive);
    const bool descending = index.options.testFlag(IndexOption::Descending);
    QStringList columns;
    for (const QString& name : index.fields) {
        QString column = quote(name);
        if (caseInsensitive) {
            // The index holds only field names, so the type is looked up in `fields`; a number
            // stays unfolded even in an index that ignores case.
            for (const FieldDef& f : fields) {
                if (f.name.compare(name, Qt::CaseInsensitive) == 0
                    && (f.type == FieldType::String || f.type == FieldType::Memo))
                    column = m_db.dialect().caseInsensitive(column);
            }
        }
        // Added after the folding, as DESC has to follow the complete expression.
        if (descending)
            column += QLatin1String(" DESC");
        columns << column;
    }
    const bool unique = index.options & (IndexOption::Unique | IndexOption::Primary);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote(physicalIndexName(table, index)),
            quote(table), columns.join(QLatin1String(", ")));
}

// `c` goes into the SQL as it stands, so the caller must have quoted it already.
QString SchemaBuilder::convertSql(
    const QString& c, const FieldDef& from, const FieldDef& to) const
{
    const FieldType f = from.type;
    const FieldType t = to.type;
    // Within one family the column is copied unchanged, so a smaller size or range must have been
    // checked beforehand, as restructure() does.
    if (f == t || (isWholeType(f) && isWholeType(t)) || (isRealType(f) && isRealType(t))
        || (isTextType(f) && isTextType(t)))
        return c;
    const Conversions k = conversions();
    // Blank text becomes NULL instead of reaching the cast. A NULL does not equal '' and takes the
    // ELSE branch, where a CAST leaves it NULL.
    const auto emptyOr = [&](const QString& then) {
        return QStringLiteral("(CASE WHEN trim(%1) = '' THEN NULL ELSE %2 END)").arg(c, then);
    };
    // NULL is tested first; it would otherwise miss the truth test and come out as the `no` value.
    const auto fromBoolean = [&](const QString& yes, const QString& no) {
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN %2 THEN %3 ELSE %4 END)")
            .arg(c, k.isTrue.arg(c), yes, no);
    };
    if (isTextType(t))
        return f == FieldType::Boolean ? fromBoolean(QStringLiteral("'True'"), QStringLiteral("'False'"))
                                       : QStringLiteral("CAST(%1 AS %2)").arg(c, k.textType);
    if (isWholeType(t)) {
        if (isTextType(f))
            return emptyOr(k.textToWhole.arg(c));
        if (f == FieldType::Boolean)
            return fromBoolean(QStringLiteral("1"), QStringLiteral("0"));
        return QStringLiteral("CAST(%1 AS %2)").arg(c, k.wholeType);
    }
    if (isRealType(t)) {
        if (isTextType(f))
            return emptyOr(QStringLiteral("CAST(trim(%1) AS %2)").arg(c, k.realType));
        if (f == FieldType::Boolean)
            return fromBoolean(QStringLiteral("1.0"), QStringLiteral("0.0"));
        return QStringLiteral("CAST(%1 AS %2)").arg(c, k.realType);
    }
    if (t == FieldType::Boolean) {
        // Text outside the list gives false without an error, so misfit() has to refuse unknown
        // words before the copy: ' Yes ' is trimmed and lowered to true, while n and 0 end in the
        // ELSE branch.
        if (isTextType(f))
            return QStringLiteral("(CASE WHEN trim(%1) = '' THEN NULL WHEN lower(trim(%1)) IN "
                                  "('1', 'true', 't', 'yes', 'y') THEN %2 ELSE %3 END)")
                .arg(c, k.trueValue, k.falseValue);
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN %1 <> 0 THEN %2 ELSE %3 END)")
            .arg(c, k.trueValue, k.falseValue);
    }
    if (t == FieldType::Date)
        return isTextType(f) ? emptyOr(k.textToDate.arg(c)) : k.toDate.arg(c);
    return c;
}

} // namespace db
