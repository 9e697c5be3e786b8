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

QString SchemaBuilder::columnList(const QStringList& names) const
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& n : names)
        quoted << quote(n);
    return quoted.join(QLatin1String(", "));
}

bool SchemaBuilder::isAutoIncKey(const FieldDef& field, const IndexDef* primary)
{
    return field.type == FieldType::AutoInc && primary && primary->fields.size() == 1
        && primary->fields.first().compare(field.name, Qt::CaseInsensitive) == 0;
}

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
            for (const FieldDef& f : fields) {
                if (f.name.compare(name, Qt::CaseInsensitive) == 0
                    && (f.type == FieldType::String || f.type == FieldType::Memo))
                    column = m_db.dialect().caseInsensitive(column);
            }
        }
        if (descending)
            column += QLatin1String(" DESC");
        columns << column;
    }
    const bool unique = index.options & (IndexOption::Unique | IndexOption::Primary);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote(physicalIndexName(table, index)),
            quote(table), columns.join(QLatin1String(", ")));
}

QString SchemaBuilder::convertSql(
    const QString& quotedColumn, const FieldDef& from, const FieldDef& to) const
{
    if (from.type == to.type || (from.type == FieldType::AutoInc && to.type == FieldType::Integer)
        || (from.type == FieldType::Integer && to.type == FieldType::AutoInc))
        return quotedColumn;
    return QStringLiteral("CAST(%1 AS %2)").arg(quotedColumn, m_db.dialect().columnType(to));
}

} // namespace db
