/*
 * Mirrors the program's roles onto PostgreSQL: it creates the group roles, chains them by
 * membership, grants them table privileges and moves users between them. setUp() works in that
 * order, because a membership needs both roles and a privilege needs its grantee. The roles belong
 * to the whole server while the privileges belong to one database, so the two are checked
 * separately. Nothing is cached: each call asks the server's catalogs what exists. Callers test
 * applies() first, except for refreshPrivileges(), which does so itself.
 */
#include "pantrio/rights/ServerRights.h"

#include "pantrio/data/RightsTables.h"
#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/Errors.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace pantrio::Rights::ServerRights {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("pantrio::Rights", text); }

    // Names of roles and tables cannot be bound as parameters, so they are quoted before they are
    // put into the statement text.
    QString quoted(db::Database& db, const QString& identifier)
    {
        return db.dialect().quoteIdentifier(identifier);
    }

    // PostgreSQL keeps users and groups in the same catalog, so this serves for the group roles
    // and for a user's login alike. The name is bound as a value and compared exactly, including
    // its case.
    bool roleExists(db::Database& db, const QString& roleName)
    {
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM pg_roles WHERE rolname = :RoleName"));
        q.param(QStringLiteral("RoleName")).setAsString(roleName);
        q.open();
        const bool exists = q.asInteger(QStringLiteral("n")) > 0;
        q.close();
        return exists;
    }

    // A superuser may create roles even without the CREATEROLE attribute, so either one is enough.
    bool mayMakeRoles(db::Database& db)
    {
        db::Query q(db);
        // The boolean is cast to an integer so that the answer can be read with asInteger().
        q.setSql(QStringLiteral("SELECT CAST(rolcreaterole OR rolsuper AS integer) AS may "
                                "FROM pg_roles WHERE rolname = current_user"));
        q.open();
        const bool may = !q.isEmpty() && q.asInteger(QStringLiteral("may")) == 1;
        q.close();
        return may;
    }

    /** The tables of the current schema that the signed-on role owns, by name. */
    QSet<QString> ownedTables(db::Database& db)
    {
        // Grants are limited to these tables because a role that neither owns a table nor holds
        // grant rights on it cannot pass privileges on.
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = "
                                "current_schema() AND tableowner = current_user"));
        q.open();
        QSet<QString> names;
        for (q.first(); !q.eof(); q.next())
            names.insert(q.asString(QStringLiteral("tablename")));
        q.close();
        return names;
    }

    /** Makes a group role when it is missing; another workstation making it at the same
     *  moment is no error. */
    void makeGroupRole(db::Database& db, const QString& roleName)
    {
        // CREATE ROLE has no IF NOT EXISTS, so the block catches the duplicate instead. Two
        // sessions creating the role at once can also collide on the catalog's unique index, which
        // is the second condition. Catching the error inside the block undoes just that statement
        // and leaves a surrounding transaction usable. NOLOGIN makes the role a group that nobody
        // signs on as.
        db.exec(QStringLiteral("DO $body$ BEGIN CREATE ROLE %1 NOLOGIN; "
                               "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                               "END $body$")
                    .arg(quoted(db, roleName)));
    }

    // After this, `member` belongs to `group` and, by PostgreSQL's usual inheritance, can use its
    // privileges. With adminOption it may also grant and revoke that membership for others. Two
    // sessions writing the same membership at once is tolerated, as in makeGroupRole().
    void grantMembership(
        db::Database& db, const QString& group, const QString& member, bool adminOption = false)
    {
        db.exec(QStringLiteral("DO $body$ BEGIN GRANT %1 TO %2%3; "
                               "EXCEPTION WHEN unique_violation THEN NULL; END $body$")
                    .arg(quoted(db, group), quoted(db, member),
                        adminOption ? QStringLiteral(" WITH ADMIN OPTION") : QString()));
    }

    /** What each group role may do beyond what the roles below it may. */
    struct TableGrant {
        const char* table;
        Role role;
        // Goes into the GRANT as written, so it may carry a column list, as the entry for Item
        // does.
        const char* privileges;
    };

    const QList<TableGrant>& tableGrants()
    {
        // Write privileges only; grantPrivileges() gives reading separately. On Item the poster
        // may update the one column WgtAvgCost, so posting can move the average while the other
        // columns stay closed to that role. IHist gets INSERT alone, which keeps its rows from
        // being changed or deleted through these roles.
        static const QList<TableGrant> grants {
            { "IReceipt", Role::Clerk, "INSERT, UPDATE, DELETE" },
            { "IRecDet", Role::Clerk, "INSERT, UPDATE, DELETE" },
            { "IAdjust", Role::Clerk, "INSERT, UPDATE, DELETE" },
            { "IAdjDet", Role::Clerk, "INSERT, UPDATE, DELETE" },
            { "IUsage", Role::Clerk, "INSERT, UPDATE, DELETE" },
            { "IUsageDet", Role::Clerk, "INSERT, UPDATE, DELETE" },
            { "ItemCtl", Role::Clerk, "INSERT, UPDATE" },
            { "ARInvCtl", Role::Clerk, "INSERT, UPDATE" },
            { "PantrioLot", Role::Clerk, "INSERT, UPDATE, DELETE" }, // a receipt line's date
            { "IHist", Role::Poster, "INSERT" },
            { "IBalance", Role::Poster, "INSERT, UPDATE" },
            { "Item", Role::Poster, "UPDATE (\"WgtAvgCost\")" },
            { "History", Role::Manager, "INSERT" },
            { "PantrioRole", Role::Administrator, "INSERT, UPDATE, DELETE" },
            { "PantrioRoleKey", Role::Administrator, "INSERT, UPDATE, DELETE" },
            { "PantrioUserRole", Role::Administrator, "INSERT, UPDATE, DELETE" },
        };
        return grants;
    }

    // Keeps the rights tables out of the manager's sweep in grantPrivileges(); otherwise a manager
    // could write a higher role into them directly.
    bool isRightsTable(const QString& table)
    {
        for (const db::TableDef* def : Tables::rightsTables()) {
            if (def->name() == table)
                return true;
        }
        return false;
    }

    /** The identity sequences of the schema's tables, by table: the engine's triggers read
     *  and move them after every insert, so whoever may insert needs them. The names come
     *  from the server quoted where they need to be. */
    QHash<QString, QStringList> identitySequences(db::Database& db)
    {
        db::Query q(db);
        // pg_get_serial_sequence() parses its first argument as an identifier, so a mixed-case
        // table name needs quote_ident(). It takes the column name literally, so that one is
        // passed as it is.
        q.setSql(QStringLiteral(
            "SELECT table_name AS tab, pg_get_serial_sequence(quote_ident(table_name), "
            "column_name) AS seq FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND is_identity = 'YES'"));
        q.open();
        QHash<QString, QStringList> sequences;
        for (q.first(); !q.eof(); q.next()) {
            if (!q.asString(QStringLiteral("seq")).isEmpty())
                sequences[q.asString(QStringLiteral("tab"))] << q.asString(QStringLiteral("seq"));
        }
        q.close();
        return sequences;
    }

    /** Every privilege of the group roles on the tables the signed-on role owns, sent to the
     *  server as one block (the owner's every start-up sends it again). */
    void grantPrivileges(db::Database& db)
    {
        // With no owned table the list of grants would be empty, and an empty statement in the
        // block below would be a syntax error.
        const QSet<QString> owned = ownedTables(db);
        if (owned.isEmpty())
            return;
        const QHash<QString, QStringList> sequences = identitySequences(db);
        QStringList grants;
        // Queues the grant for one table and role. Sequence names arrive already quoted by the
        // server, so quoting them again would name a sequence that does not exist.
        const auto grantWrite = [&](const QString& privileges, const QString& table, Role role) {
            const QString grantee = quoted(db, serverRoleName(role));
            grants << QStringLiteral("GRANT %1 ON %2 TO %3")
                          .arg(privileges, quoted(db, table), grantee);
            // Column updates such as the one on Item add no rows, so they bring no sequence grants
            // with them.
            if (privileges.contains(QLatin1String("INSERT"))) {
                for (const QString& sequence : sequences.value(table))
                    grants << QStringLiteral("GRANT USAGE, SELECT, UPDATE ON SEQUENCE %1 TO %2")
                                  .arg(sequence, grantee);
            }
        };
        const QString clerk = quoted(db, serverRoleName(Role::Clerk));
        // Granting to the clerk is enough for reading: the higher roles are members of the one
        // below and inherit it.
        for (const QString& table : owned)
            grants << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(quoted(db, table), clerk);
        for (const TableGrant& g : tableGrants()) {
            const QString table = QLatin1String(g.table);
            if (owned.contains(table))
                grantWrite(QLatin1String(g.privileges), table, g.role);
        }
        // The manager writes every inventory table but history and the rights.
        for (const db::TableDef* def : Tables::all()) {
            const QString table = def->name();
            // Tables::all() may name a table that this role does not own. A failing GRANT would
            // undo the whole block, so such a table is passed over.
            if (!owned.contains(table) || table == QLatin1String("IHist") || isRightsTable(table))
                continue;
            grantWrite(QStringLiteral("INSERT, UPDATE, DELETE"), table, Role::Manager);
        }
        // The block succeeds or fails as a whole and costs one round trip instead of one for each
        // grant.
        db.exec(QStringLiteral("DO $body$ BEGIN %1; END $body$")
                    .arg(grants.join(QStringLiteral("; "))));
    }

    /** True when this database's tables have been given to the group roles already. */
    bool privilegesGiven(db::Database& db)
    {
        // One probe stands for the whole set: the clerk's right to read IHist. The function raises
        // an error for an unknown role, so setUp() comes here only after the group roles exist. It
        // parses the table name as an identifier, hence the quotes inside the bound value.
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT CAST(has_table_privilege(:RoleName, :TableName, "
                                "'SELECT') AS integer) AS given"));
        q.param(QStringLiteral("RoleName")).setAsString(serverRoleName(Role::Clerk));
        q.param(QStringLiteral("TableName")).setAsString(quoted(db, QStringLiteral("IHist")));
        q.open();
        const bool given = q.asInteger(QStringLiteral("given")) == 1;
        q.close();
        return given;
    }

    // A single missing role is enough to send setUp() through the whole creation; makeGroupRole()
    // then leaves the existing ones as they are.
    bool groupRolesExist(db::Database& db)
    {
        for (Role role : roles()) {
            if (!roleExists(db, serverRoleName(role)))
                return false;
        }
        return true;
    }

} // namespace

bool applies(db::Database& db) { return db.dialect().name() == QLatin1String("postgres"); }

void setUp(db::Database& db)
{
    if (!groupRolesExist(db)) {
        // Asked before anything is created, so the user gets an explanation instead of the
        // server's own permission error.
        if (!mayMakeRoles(db))
            throw ui::UserError(
                tr("The server holds no roles \"pantrio_clerk\" to \"pantrio_admin\" yet, and "
                   "this server user may not make roles.\r\nSign on once as a server user with "
                   "the right to make roles (CREATEROLE), or have the server's administrator "
                   "make them."));
        for (Role role : roles())
            makeGroupRole(db, serverRoleName(role));
        // Each role holds the privileges of the one below it.
        for (qsizetype i = 1; i < roles().size(); ++i)
            grantMembership(db, serverRoleName(roles()[i - 1]), serverRoleName(roles()[i]));
        // An administrator may give the roles below to others; the administrators' own role
        // is given with that option to each of them.
        for (qsizetype i = 0; i + 1 < roles().size(); ++i)
            grantMembership(
                db, serverRoleName(roles()[i]), serverRoleName(Role::Administrator), true);
    }
    // Kept outside the block above: on a second database of the same server the roles already
    // exist, but its tables have not been granted yet.
    if (!privilegesGiven(db))
        grantPrivileges(db);
}

void refreshPrivileges(db::Database& db)
{
    // The dialect is tested first, so that the catalog query runs on PostgreSQL alone. Missing
    // group roles are no error here, unlike in setUp().
    if (applies(db) && groupRolesExist(db))
        grantPrivileges(db);
}

void grantRole(db::Database& db, const QString& serverUser, Role role)
{
    if (!roleExists(db, serverUser))
        throw ui::UserError(
            tr("The server has no user \"%1\".\r\nThe server's administrator makes it (CREATE "
               "ROLE ... LOGIN); its password is kept by the server's own means.")
                .arg(serverUser));
    // Read before any change, to tell what to revoke and whether a grant is needed. A user moving
    // from clerk to manager gets REVOKE pantrio_clerk and then GRANT pantrio_manager. With
    // Role::None the loop revokes everything held and nothing follows.
    const QList<Role> held = memberships(db, serverUser);
    for (Role r : held) {
        if (r != role)
            db.exec(QStringLiteral("REVOKE %1 FROM %2")
                        .arg(quoted(db, serverRoleName(r)), quoted(db, serverUser)));
    }
    // The administrator's membership carries the admin option, so that its holder can make further
    // administrators.
    if (role != Role::None && !held.contains(role))
        grantMembership(db, serverRoleName(role), serverUser, role == Role::Administrator);
}

// Looks at direct memberships alone: a user granted pantrio_manager yields just Manager, although
// poster and clerk are inherited. grantRole() relies on this, since an inherited membership cannot
// be revoked from the user.
QList<Role> memberships(db::Database& db, const QString& serverUser)
{
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT g.rolname AS name FROM pg_auth_members m "
                            "JOIN pg_roles g ON g.oid = m.roleid "
                            "JOIN pg_roles u ON u.oid = m.member WHERE u.rolname = :UserName"));
    q.param(QStringLiteral("UserName")).setAsString(serverUser);
    q.open();
    QSet<QString> names;
    for (q.first(); !q.eof(); q.next())
        names.insert(q.asString(QStringLiteral("name")));
    q.close();
    QList<Role> held;
    // Walking roles() gives the result its rank order, which the set does not have, and leaves out
    // groups of the server that are not among these roles.
    for (Role role : roles()) {
        if (names.contains(serverRoleName(role)))
            held.append(role);
    }
    return held;
}

} // namespace pantrio::Rights::ServerRights
