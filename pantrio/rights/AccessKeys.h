#pragma once

#include <QList>
#include <QString>

/** Who may do what: the roles and the one table of access keys that the program's screens and
 *  commands ask the access hook for (pantrio::SecurityCheck). */
namespace pantrio::Rights {

/** The roles, lowest first; each holds by default every key of the roles below it. */
enum class Role : int {
    None = 0, // a user without a role once roles are assigned: holds nothing
    Clerk = 1, // enters documents and counts, views history, totals and reports
    Poster = 2, // also posts and reverses
    Manager = 3, // also masters, costs, deleting documents and the organisation
    Administrator = 4, // also the rights themselves; holds every key
};

/** "Clerk", "Poster", "Manager", "Administrator"; empty for None. Stored and shown as is. */
QString roleName(Role role);
/** The role of that name (exact); None for any other text. */
Role roleNamed(const QString& name);
/** The four roles, lowest first. */
const QList<Role>& roles();
/** "pantrio_clerk", "pantrio_poster", "pantrio_manager", "pantrio_admin": the server's group
 *  role holding the same rights in client-server mode. */
QString serverRoleName(Role role);

/** One command that asks the access hook. */
struct AccessKey {
    const char* key; // as the screens pass it ("frmInvReceipts")
    const char* command; // what the refusal names: "You do not have the right to <command>."
    Role role; // the lowest role that holds it by default
};

/** Every access key the program asks, once each. */
const QList<AccessKey>& accessKeys();
/** The entry of that key (exact); null for a key the table lacks. */
const AccessKey* findAccessKey(const QString& key);
/** The command's words of a key, translated ("post receipts"); for a key the table lacks, the
 *  caption the screen gave, else the key itself. */
QString commandText(const QString& key, const QString& caption);

} // namespace pantrio::Rights
