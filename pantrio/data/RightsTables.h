#pragma once

#include "platform/db/TableDef.h"

#include <QList>

/** The program's own tables of who may do what: the roles, the access keys a role holds beyond
 *  or short of its defaults, and the role of each user. */
namespace pantrio::Tables {

/** A role: its name ("Clerk", ...), its rank (a higher rank holds every default key of the
 *  lower ones) and the server role that holds the same rights in client-server mode. */
const db::TableDef& PantrioRole();
/** An access key set for a role by an administrator (Allowed true or false); a key without a
 *  row for a role takes the role's default. */
const db::TableDef& PantrioRoleKey();
/** The role of a user signed on to the host. No row at all: every user is an administrator. */
const db::TableDef& PantrioUserRole();

/** The three, in the order the data module creates them. */
const QList<const db::TableDef*>& rightsTables();

} // namespace pantrio::Tables
