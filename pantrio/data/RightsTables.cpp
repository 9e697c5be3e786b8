#include "pantrio/data/RightsTables.h"

namespace pantrio::Tables {

namespace {

    db::FieldDef text(const char* name, int size)
    {
        return { QLatin1String(name), db::FieldType::String, size };
    }

    db::IndexDef primary(const QStringList& fields)
    {
        return { QStringLiteral("<Primary>"), fields,
            db::IndexOption::Primary | db::IndexOption::Unique };
    }

} // namespace

const db::TableDef& PantrioRole()
{
    static const db::TableDef def(QStringLiteral("PantrioRole"),
        {
            text("RoleName", 30),
            { QStringLiteral("Rank"), db::FieldType::SmallInt, 0 },
            text("ServerRole", 63),
        },
        { primary({ "RoleName" }) });
    return def;
}

const db::TableDef& PantrioRoleKey()
{
    static const db::TableDef def(QStringLiteral("PantrioRoleKey"),
        {
            text("RoleName", 30),
            text("AccessKey", 40),
            { QStringLiteral("Allowed"), db::FieldType::Boolean, 0 },
        },
        { primary({ "RoleName", "AccessKey" }) });
    return def;
}

const db::TableDef& PantrioUserRole()
{
    static const db::TableDef def(QStringLiteral("PantrioUserRole"),
        {
            text("UserName", 63),
            text("RoleName", 30),
        },
        { primary({ "UserName" }) });
    return def;
}

const QList<const db::TableDef*>& rightsTables()
{
    static const QList<const db::TableDef*> tables { &PantrioRole(), &PantrioRoleKey(),
        &PantrioUserRole() };
    return tables;
}

} // namespace pantrio::Tables
