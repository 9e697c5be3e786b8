#include "platform/db/postgres/PostgresDialect.h"

namespace db {

QString PostgresDialect::columnType(const FieldDef& field) const
{
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("integer");
    case FieldType::SmallInt:
        return QStringLiteral("smallint");
    case FieldType::String:
        return QStringLiteral("varchar(%1)").arg(field.size);
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("double precision");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Memo:
        return QStringLiteral("text");
    }
    return QStringLiteral("integer");
}

QString PostgresDialect::caseInsensitive(const QString& expression) const
{
    return QStringLiteral("lower(%1)").arg(expression);
}

QString PostgresDialect::booleanLiteral(bool value) const
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString PostgresDialect::safeIntegerCast(const QString& expression) const
{
    // CAST of text that is not a number fails on PostgreSQL; only whole numbers (with an
    // optional sign, spaces around) are cast, anything else gives NULL. At most 18 digits, so
    // the cast itself can never overflow.
    const QString text = QStringLiteral("CAST(%1 AS text)").arg(expression);
    return QStringLiteral(
        "(CASE WHEN %1 ~ '^\\s*[-+]?[0-9]{1,18}\\s*$' THEN CAST(trim(%1) AS bigint) END)")
        .arg(text);
}

QString PostgresDialect::orderTerm(const QString& expression, bool descending) const
{
    return descending ? expression + QLatin1String(" DESC NULLS LAST")
                      : expression + QLatin1String(" ASC NULLS FIRST");
}

} // namespace db
