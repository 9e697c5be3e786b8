/*
 * Defines the tables that link users to roles and roles to access keys, and lists them in a fixed
 * order. The list holds addresses of function-local statics, which stay valid while the program
 * runs.
 */
#include "pantrio/data/RightsTables.h"

#include "pantrio/data/TableParts.h"

namespace pantrio::Tables {

using namespace parts;

const db::TableDef& PantrioRole()
{
    static const db::TableDef def(QStringLiteral("PantrioRole"),
        {
            string("RoleName", 30),
            smallInt("Rank"),
            string("ServerRole", 63),
        },
        { primary({ "RoleName" }) });
    return def;
}

const db::TableDef& PantrioRoleKey()
{
    // Both fields form the key, so a role has at most one row for an access key.
    static const db::TableDef def(QStringLiteral("PantrioRoleKey"),
        {
            string("RoleName", 30),
            string("AccessKey", 40),
            boolean("Allowed"),
        },
        { primary({ "RoleName", "AccessKey" }) });
    return def;
}

const db::TableDef& PantrioUserRole()
{
    // UserName alone is the key, so a user has one role.
    static const db::TableDef def(QStringLiteral("PantrioUserRole"),
        {
            string("UserName", 63),
            string("RoleName", 30),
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
