#include "platform/db/Dialect.h"

namespace db {

QString Dialect::quoteIdentifier(const QString& name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Dialect::orderTerm(const QString& expression, bool descending) const
{
    // SQLite already sorts NULL as the smallest value.
    return descending ? expression + QLatin1String(" DESC") : expression;
}

} // namespace db
