#pragma once

#include "platform/db/Dialect.h"

namespace db {

/** SQLite's SQL: declared column types that read back as the field types, NOCASE collation,
 *  0/1 for Booleans. Dates are stored as ISO text (YYYY-MM-DD), which sorts as dates. */
class SqliteDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    QString columnType(const FieldDef& field) const override;
    QString caseInsensitive(const QString& expression) const override;
    QString booleanLiteral(bool value) const override;
    QString safeIntegerCast(const QString& expression) const override;

    /** The field type for a declared column type written by columnType(); Integer for types
     *  this layer did not write. AutoInc is not told apart here (it is declared INTEGER). */
    static FieldType fieldTypeOf(const QString& declaredType, int* size);
};

} // namespace db
