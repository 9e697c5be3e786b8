#pragma once

#include "platform/db/Dialect.h"

namespace db {

/** PostgreSQL's SQL. Case-insensitive order and comparison go through lower(), which the
 *  case-insensitive indexes are built on; Booleans are TRUE and FALSE; an empty value sorts as
 *  the smallest one (NULLS FIRST ascending, NULLS LAST descending), as on SQLite. Text columns
 *  are declared with the "C" collation by the schema builder, so text sorts and compares by
 *  code point on both engines. */
class PostgresDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("postgres"); }
    /** The type of a value of the field in expressions (CAST targets). Tables declare their
     *  columns through PostgresSchemaBuilder, which adds collation and numbering. */
    QString columnType(const FieldDef& field) const override;
    QString caseInsensitive(const QString& expression) const override;
    QString booleanLiteral(bool value) const override;
    QString safeIntegerCast(const QString& expression) const override;
    QString orderTerm(const QString& expression, bool descending) const override;
};

} // namespace db
