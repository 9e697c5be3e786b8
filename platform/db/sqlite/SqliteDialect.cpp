/*
 * Maps field types to SQLite column declarations and back, and builds a few SQL fragments in
 * SQLite's form. columnType() and fieldTypeOf() are a pair: a type name changed in one must be
 * changed in the other, or the field reads back as Integer.
 */
#include "platform/db/sqlite/SqliteDialect.h"

#include <QRegularExpression>

namespace db {

// Only String carries its size into the declaration, since that text is where fieldTypeOf() finds
// it again.
QString SqliteDialect::columnType(const FieldDef& field) const
{
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::String:
        return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("INTEGER");
}

FieldType SqliteDialect::fieldTypeOf(const QString& declaredType, int* size)
{
    const QString t = declaredType.trimmed().toUpper();
    if (size)
        *size = 0;
    // The length is required: "varchar( 40 )" gives String with size 40, while a bare VARCHAR
    // falls through to Integer.
    static const QRegularExpression varchar(QStringLiteral("^(VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = varchar.match(t);
    if (m.hasMatch()) {
        if (size)
            *size = m.captured(2).toInt();
        return FieldType::String;
    }
    if (t == QLatin1String("SMALLINT"))
        return FieldType::SmallInt;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") || t == QLatin1String("REAL"))
        return FieldType::Float;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return FieldType::Currency;
    if (t == QLatin1String("DATE"))
        return FieldType::Date;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BOOL"))
        return FieldType::Boolean;
    if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO") || t == QLatin1String("CLOB"))
        return FieldType::Memo;
    return FieldType::Integer;
}

// NOCASE folds only the ASCII letters, so 'A' equals 'a' but 'É' and 'é' stay different.
QString SqliteDialect::caseInsensitive(const QString& expression) const
{
    return expression + QLatin1String(" COLLATE NOCASE");
}

QString SqliteDialect::booleanLiteral(bool value) const
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Text that is no whole number matches neither branch and yields NULL: ' 42 ' gives 42, '-7' gives
// -7, while '4x', '-' and '' give NULL. The expression is pasted in six times, so it should be
// cheap and give the same value each time.
QString SqliteDialect::safeIntegerCast(const QString& expression) const
{
    // CAST in SQLite turns any text into a number (0 for words); only whole numbers count here.
    const QString t = QStringLiteral("trim(%1)").arg(expression);
    return QStringLiteral("(CASE WHEN %1 <> '' AND %1 NOT GLOB '*[^0-9]*' THEN CAST(%1 AS INTEGER)"
                          " WHEN %1 GLOB '[-+][0-9]*' AND substr(%1, 2) NOT GLOB '*[^0-9]*'"
                          " THEN CAST(%1 AS INTEGER) END)")
        .arg(t);
}

} // namespace db
