#pragma once

// The parts the schema's table definitions are written with (Tables.cpp and the program's own
// tables' files); nothing outside pantrio/data includes this.

#include "platform/db/TableDef.h"

#include <QStringList>

namespace pantrio::Tables::parts {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::IndexOption;
using db::IndexOptions;

inline FieldDef integer(const char* name) { return { QLatin1String(name), FieldType::Integer, 0 }; }
inline FieldDef smallInt(const char* name)
{
    return { QLatin1String(name), FieldType::SmallInt, 0 };
}
inline FieldDef autoInc(const char* name) { return { QLatin1String(name), FieldType::AutoInc, 0 }; }
inline FieldDef string(const char* name, int size)
{
    return { QLatin1String(name), FieldType::String, size };
}
inline FieldDef floating(const char* name) { return { QLatin1String(name), FieldType::Float, 0 }; }
inline FieldDef currency(const char* name)
{
    return { QLatin1String(name), FieldType::Currency, 0 };
}
inline FieldDef date(const char* name) { return { QLatin1String(name), FieldType::Date, 0 }; }
inline FieldDef boolean(const char* name) { return { QLatin1String(name), FieldType::Boolean, 0 }; }
inline FieldDef memo(const char* name) { return { QLatin1String(name), FieldType::Memo, 0 }; }

/** "<Primary>": the table's primary key, unique. */
inline IndexDef primary(const QStringList& fields)
{
    return { QStringLiteral("<Primary>"), fields, IndexOption::Primary | IndexOption::Unique };
}
/** An index allowing duplicates, ascending and case-sensitive unless options say else. */
inline IndexDef index(const char* name, const QStringList& fields, IndexOptions options = {})
{
    return { QLatin1String(name), fields, options };
}
inline IndexDef caseInsensitive(const char* name, const QStringList& fields)
{
    return index(name, fields, IndexOption::CaseInsensitive);
}
inline IndexDef descending(const char* name, const QStringList& fields)
{
    return index(name, fields, IndexOption::Descending);
}

} // namespace pantrio::Tables::parts
