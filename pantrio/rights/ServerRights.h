#pragma once

#include "pantrio/rights/AccessKeys.h"

#include <QString>

namespace db {
class Database;
}

/** The rights as the server holds them in client-server mode, so that a workstation cannot
 *  pass them with a copy of the program or a SQL tool of its own: one group role per role
 *  ("pantrio_clerk" ... "pantrio_admin", each a member of the one below, so that it holds its
 *  privileges too), table privileges per group role, and each user's server role made a member
 *  of the group role of the user's role.
 *
 *  - pantrio_clerk reads every table and writes the documents (headers, lines and the
 *    receipt lines' best-before dates) and their number controls; it cannot write history,
 *    balances or an item;
 *  - pantrio_poster also appends history, changes balances and an item's weighted average
 *    cost, as posting does;
 *  - pantrio_manager also writes the masters, the organisation and the host's audit table;
 *  - pantrio_admin also writes the rights tables and may give the group roles to others.
 *
 *  History is appended only: nobody's role may change or delete its rows. The group roles
 *  are the server's (shared by every database on it); the table privileges are the
 *  database's. */
namespace pantrio::Rights::ServerRights {

/** True when the database is on a server that holds rights (PostgreSQL). */
bool applies(db::Database& db);

/** Makes the group roles when they are missing and gives the tables' privileges to them, as far
 *  as the signed-on server role may: making roles needs the server's CREATEROLE, privileges are
 *  given on the tables the signed-on role owns. Throws ui::UserError when a group role is
 *  missing and cannot be made. */
void setUp(db::Database& db);

/** setUp's privileges again, after the start-up made or restructured tables, when the group
 *  roles exist and the signed-on role owns the tables; nothing otherwise. */
void refreshPrivileges(db::Database& db);

/** Makes the server role `serverUser` a member of the group role of `role` alone (None: of
 *  none); an administrator may give the group roles on. Throws ui::UserError when the server
 *  has no such role. Inside the caller's transaction: the server's change goes with it. */
void grantRole(db::Database& db, const QString& serverUser, Role role);

/** The group roles `serverUser` is a member of directly, lowest first (for tests and the
 *  rights screen). */
QList<Role> memberships(db::Database& db, const QString& serverUser);

} // namespace pantrio::Rights::ServerRights
