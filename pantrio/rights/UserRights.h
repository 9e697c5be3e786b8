#pragma once

#include "pantrio/rights/AccessKeys.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>

namespace db {
class Database;
}

namespace pantrio::Rights {

/** The rights kept in the database (PantrioRole, PantrioRoleKey, PantrioUserRole): the role of
 *  each user, the keys of each role, and the changes to them, each written to the host's
 *  History table with the name of the user who made it. Until the first role is assigned
 *  every user is an administrator, so that an installation that never set rights works as
 *  before. In client-server mode each change is held by the server too (ServerRights), in the
 *  same transaction as the row. Reads afresh on every question: another workstation may have
 *  changed the rights. */
class UserRights {
    Q_DECLARE_TR_FUNCTIONS(pantrio::Rights::UserRights)
public:
    explicit UserRights(db::Database& db);

    /** True once any user has a role. */
    bool anyAssigned();
    /** The user's role: Administrator while no role is assigned, None for a user without one
     *  once roles are assigned. */
    Role roleOf(const QString& userName);
    /** True when the role holds the key: an administrator every key; another role its
     *  default (the keys of its rank and below) unless an administrator set the key for it;
     *  a key the program's table lacks only an administrator. */
    bool roleHolds(Role role, const QString& accessKey);
    bool allows(const QString& userName, const QString& accessKey);
    /** The lowest role holding the key (Administrator at the last). */
    Role lowestRoleHolding(const QString& accessKey);
    /** "You do not have the right to <command>." with the role that has it. */
    QString refusal(const QString& accessKey, const QString& caption);

    /** Every user with a role, by name. */
    QList<QPair<QString, Role>> assignments();

    /** Gives the user the role (None takes the user's role away). The first assignment also
     *  makes `byUser` an administrator, so that whoever sets rights keeps them; a change by a
     *  user who may not change the rights, or that would leave no administrator, is refused.
     *  Throws ui::UserError for a refusal and what the engine or the server throws; nothing is
     *  changed then. */
    void assign(const QString& userName, Role role, const QString& byUser);
    /** Sets whether the role holds the key (an administrator's keys are not set: it holds
     *  every one). */
    void setRoleKey(Role role, const QString& accessKey, bool allowed, const QString& byUser);

private:
    void writeRole(const QString& userName, Role role);
    void audit(const QString& event, const QString& byUser);
    /** Refuses (ui::UserError) a change by a user who may not change the rights. */
    void requireAdministrator(const QString& byUser);
    int administratorCount();

    db::Database& m_db;
};

/** Makes the four roles' rows in PantrioRole when missing (the data module's seeding). */
void seedRoles(db::Database& db);

} // namespace pantrio::Rights
