#pragma once

#include "platform/db/TableDef.h"

#include <QString>

namespace db {

/** The few places where SQLite and PostgreSQL SQL differ. Everything else is written once in
 *  portable SQL. */
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QString name() const = 0; // "sqlite" or "postgres"
    virtual QString quoteIdentifier(const QString& name) const;
    virtual QString columnType(const FieldDef& field) const = 0;
    /** An expression that orders and compares column text without regard to case. */
    virtual QString caseInsensitive(const QString& expression) const = 0;
    virtual QString booleanLiteral(bool value) const = 0;
    /** Text to integer that gives NULL (not an error) for text that is not a whole number. */
    virtual QString safeIntegerCast(const QString& expression) const = 0;
    /** One ORDER BY term. An empty (null) value sorts as the smallest value on every backend:
     *  first ascending, last descending. */
    virtual QString orderTerm(const QString& expression, bool descending) const;
};

} // namespace db
