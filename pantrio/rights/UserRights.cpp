/*
 * Decides who may use an access key and records changes to those decisions. A question runs from
 * the user's stored role, through an optional setting for that role and key, to holds(), where the
 * rule itself lives. While no user has a role, everybody counts as administrator; the first
 * assignment ends that. Changes check the acting user first, then write the rows, the server's
 * memberships where they apply and an audit entry in one transaction.
 */
#include "pantrio/rights/UserRights.h"

#include "pantrio/rights/ServerRights.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"

#include <QDateTime>
#include <optional>

namespace pantrio::Rights {

namespace {

    // The mixed-case names must be quoted, since PostgreSQL folds unquoted identifiers to lower
    // case and would not find them.
    QString name(db::Database& db, const char* identifier)
    {
        return db.dialect().quoteIdentifier(QLatin1String(identifier));
    }

    /** The key as an administrator set it for the role; none when it takes the default. */
    std::optional<bool> setKey(db::Database& db, Role role, const QString& accessKey)
    {
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :RoleName AND %4 = :AccessKey")
                     .arg(name(db, "Allowed"), name(db, "PantrioRoleKey"), name(db, "RoleName"),
                         name(db, "AccessKey")));
        q.param(QStringLiteral("RoleName")).setAsString(roleName(role));
        q.param(QStringLiteral("AccessKey")).setAsString(accessKey);
        q.open();
        std::optional<bool> allowed;
        // Three outcomes matter: true, false, and no row at all. Reading a missing row as false
        // would take away the keys a role holds by default.
        if (!q.isEmpty())
            allowed = q.asBoolean(QStringLiteral("Allowed"));
        q.close();
        return allowed;
    }

    /** The one rule: an administrator holds every key; another role a key an administrator set
     *  for it as it was set, else the keys of its rank and below; nobody else, and no role
     *  but the administrator a key the program does not know. */
    bool holds(Role role, const QString& accessKey, std::optional<bool> set)
    {
        // Comes before the key is looked up, so that an administrator passes even for a key the
        // table lacks.
        if (role == Role::Administrator)
            return true;
        const AccessKey* key = findAccessKey(accessKey);
        if (role == Role::None || !key)
            return false;
        // A setting wins in both directions; otherwise the ranks are compared. "Items" belongs to
        // Manager (3), so a poster (2) is refused by default but passes with a setting of true. A
        // setting of false takes "PostUsage" from a poster despite the equal rank.
        return set ? *set : static_cast<int>(key->role) <= static_cast<int>(role);
    }

} // namespace

UserRights::UserRights(db::Database& db)
    : m_db(db)
{
}

// An empty table means that rights are not in use yet, which roleOf() and allows() turn into full
// rights for everybody.
bool UserRights::anyAssigned()
{
    db::Query q(m_db);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(name(m_db, "PantrioUserRole")));
    q.open();
    const bool any = q.asInteger(QStringLiteral("n")) > 0;
    q.close();
    return any;
}

Role UserRights::roleOf(const QString& userName)
{
    db::Query q(m_db);
    q.setSql(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :UserName")
            .arg(name(m_db, "RoleName"), name(m_db, "PantrioUserRole"), name(m_db, "UserName")));
    q.param(QStringLiteral("UserName")).setAsString(userName);
    q.open();
    const Role role = q.isEmpty() ? Role::None : roleNamed(q.asString(QStringLiteral("RoleName")));
    q.close();
    // A stored name that roleNamed() does not know also gives None, but its row makes
    // anyAssigned() true, so that user ends up with no role and not with full rights.
    if (role == Role::None && !anyAssigned())
        return Role::Administrator;
    return role;
}

bool UserRights::roleHolds(Role role, const QString& accessKey)
{
    // For these cases holds() decides without looking at a setting, so the query is spared.
    if (role == Role::Administrator || role == Role::None || !findAccessKey(accessKey))
        return holds(role, accessKey, std::nullopt);
    return holds(role, accessKey, setKey(m_db, role, accessKey));
}

bool UserRights::allows(const QString& userName, const QString& accessKey)
{
    // The user's role and the key's setting for it in one statement: asked before every
    // command.
    db::Query q(m_db);
    // The outer join keeps the user's row when the role has no setting for the key; Allowed is
    // then null. An inner join would make that user look unassigned.
    q.setSql(
        QStringLiteral("SELECT r.%1 AS %1, k.%2 AS %2 FROM %3 r LEFT JOIN %4 k ON k.%1 = "
                       "r.%1 AND k.%5 = :AccessKey WHERE r.%6 = :UserName")
            .arg(name(m_db, "RoleName"), name(m_db, "Allowed"), name(m_db, "PantrioUserRole"),
                name(m_db, "PantrioRoleKey"), name(m_db, "AccessKey"), name(m_db, "UserName")));
    q.param(QStringLiteral("AccessKey")).setAsString(accessKey);
    q.param(QStringLiteral("UserName")).setAsString(userName);
    q.open();
    // No row means that the user has no role: full rights while nobody has one, none afterwards.
    // The query is closed before anyAssigned() opens another.
    if (q.isEmpty()) {
        q.close();
        return roleHolds(anyAssigned() ? Role::None : Role::Administrator, accessKey);
    }
    const Role role = roleNamed(q.asString(QStringLiteral("RoleName")));
    std::optional<bool> set;
    // Null leaves `set` empty, so that the default applies; a stored false is kept as a refusal.
    if (!q.isNull(QStringLiteral("Allowed")))
        set = q.asBoolean(QStringLiteral("Allowed"));
    q.close();
    return holds(role, accessKey, set);
}

// Takes settings into account: once "PostReceipts" is set to true for the clerk, the answer is
// Clerk instead of Poster.
Role UserRights::lowestRoleHolding(const QString& accessKey)
{
    for (Role role : roles()) {
        if (roleHolds(role, accessKey))
            return role;
    }
    // The loop ends with the administrator, who holds every key, so this return merely completes
    // the function.
    return Role::Administrator;
}

QString UserRights::refusal(const QString& accessKey, const QString& caption)
{
    // Both texts are filled in by a single arg() call, so a percent sign in a caption is not taken
    // for a placeholder.
    return tr("You do not have the right to %1.\r\nThe role \"%2\" has it; an administrator "
              "gives roles in Utilities > User Rights...")
        .arg(commandText(accessKey, caption), roleName(lowestRoleHolding(accessKey)));
}

// A row whose stored role name is unknown is still listed, with Role::None.
QList<QPair<QString, Role>> UserRights::assignments()
{
    db::Query q(m_db);
    q.setSql(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
            .arg(name(m_db, "UserName"), name(m_db, "RoleName"), name(m_db, "PantrioUserRole")));
    q.open();
    QList<QPair<QString, Role>> rows;
    for (q.first(); !q.eof(); q.next())
        rows.append({ q.asString(QStringLiteral("UserName")),
            roleNamed(q.asString(QStringLiteral("RoleName"))) });
    q.close();
    return rows;
}

// Called by assign() inside its transaction, so it counts the rows as they stand after the change.
int UserRights::administratorCount()
{
    db::Query q(m_db);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = :RoleName")
                 .arg(name(m_db, "PantrioUserRole"), name(m_db, "RoleName")));
    q.param(QStringLiteral("RoleName")).setAsString(roleName(Role::Administrator));
    q.open();
    const int n = q.asInteger(QStringLiteral("n"));
    q.close();
    return n;
}

// Deleting first and then inserting covers new and changed users alike, and leaves no row for
// None. It opens no transaction itself: between the two statements the user has no role, so the
// caller has to hold one.
void UserRights::writeRole(const QString& userName, Role role)
{
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(name(m_db, "PantrioUserRole"), name(m_db, "UserName")),
        { userName });
    if (role != Role::None)
        m_db.exec(
            QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                .arg(name(m_db, "PantrioUserRole"), name(m_db, "UserName"), name(m_db, "RoleName")),
            { userName, roleName(role) });
    if (ServerRights::applies(m_db))
        ServerRights::grantRole(m_db, userName, role);
}

void UserRights::assign(const QString& userName, Role role, const QString& byUser)
{
    const QString user = userName.trimmed();
    if (user.isEmpty())
        throw ui::UserError(tr("Enter the name of the user."));
    if (user.size() > 63)
        throw ui::UserError(tr("A user's name has at most 63 characters."));
    // While nobody has a role yet, this lets anyone through, which is how the first assignment
    // becomes possible.
    requireAdministrator(byUser);
    db::Transaction transaction(m_db);
    // Has to be read before writeRole(), which may put the first row into the table.
    const bool first = !anyAssigned();
    // The group roles must exist before writeRole() makes the user a member of one.
    if (ServerRights::applies(m_db))
        ServerRights::setUp(m_db);
    writeRole(user, role);
    audit(tr("User Rights: %1 given the role \"%2\"")
              .arg(user, role == Role::None ? tr("(none)") : roleName(role)),
        byUser);
    // The first row ends everybody's full rights, including those of the user making the change.
    // If user A gives user B the role Clerk on an empty table, A is stored as Administrator in the
    // same transaction. When users assign themselves, their own choice stands and the check below
    // applies.
    if (first && byUser != user && !byUser.isEmpty()) {
        writeRole(byUser, Role::Administrator);
        audit(
            tr("User Rights: %1 given the role \"%2\"").arg(byUser, roleName(Role::Administrator)),
            byUser);
    }
    // Counted after both writes but before the commit, so a change that removes the last
    // administrator is given up as a whole.
    if (administratorCount() == 0)
        throw ui::UserError(tr("At least one user must keep the role \"%1\": nobody could "
                               "change the rights afterwards.")
                                .arg(roleName(Role::Administrator)));
    transaction.commit();
    m_db.flush();
}

void UserRights::setRoleKey(
    Role role, const QString& accessKey, bool allowed, const QString& byUser)
{
    // holds() answers for these two roles without reading settings, so a stored row would have no
    // effect.
    if (role == Role::Administrator || role == Role::None)
        throw ui::UserError(
            tr("The role \"%1\" holds every right.").arg(roleName(Role::Administrator)));
    if (!findAccessKey(accessKey))
        throw ui::UserError(tr("The program has no right \"%1\".").arg(accessKey));
    requireAdministrator(byUser);
    db::Transaction transaction(m_db);
    // Replaces the row, so that a role has one setting for a key. A value equal to the default is
    // stored too, and from then on it decides instead of the rank.
    m_db.exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
            .arg(name(m_db, "PantrioRoleKey"), name(m_db, "RoleName"), name(m_db, "AccessKey")),
        { roleName(role), accessKey });
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                  .arg(name(m_db, "PantrioRoleKey"), name(m_db, "RoleName"),
                      name(m_db, "AccessKey"), name(m_db, "Allowed")),
        { roleName(role), accessKey, allowed });
    // Written before the commit, so that the entry and the change are kept or dropped together.
    audit((allowed ? tr("User Rights: the role \"%1\" may %2")
                   : tr("User Rights: the role \"%1\" may not %2"))
              .arg(roleName(role), commandText(accessKey, QString())),
        byUser);
    transaction.commit();
    m_db.flush();
}

void UserRights::requireAdministrator(const QString& byUser)
{
    // The screen asks before it opens; the rules ask again for whoever changes the rights.
    const QString key = QStringLiteral("UserRights");
    // Asks for the key and not for the role itself, so a role that was given "UserRights" by a
    // setting passes as well.
    if (!allows(byUser, key))
        throw ui::UserError(refusal(key, QString()));
}

void UserRights::audit(const QString& event, const QString& byUser)
{
    db::Table history(m_db, QStringLiteral("History"));
    history.open();
    history.append();
    const QDateTime now = QDateTime::currentDateTime();
    db::Field& tranDate = history.field(QStringLiteral("Tran_Date"));
    // The column's type decides: a date column takes the day alone, any other type the day and
    // time as text that sorts in time order.
    if (tranDate.type() == db::FieldType::Date)
        tranDate.setAsDate(now.date());
    else
        tranDate.setAsString(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    history.field(QStringLiteral("Event_Date")).setAsDate(now.date());
    db::Field& eventField = history.field(QStringLiteral("Event"));
    // A size of 0 is treated as no limit. With a size of 50, a text of 60 characters keeps its
    // first 50.
    eventField.setAsString(eventField.size() > 0 ? event.left(eventField.size()) : event);
    // A user name longer than the host's column is cut rather than failing the change.
    db::Field& userField = history.field(QStringLiteral("User"));
    userField.setAsString(userField.size() > 0 ? byUser.left(userField.size()) : byUser);
    try {
        history.post();
    } catch (...) {
        // Drops the appended row before the error goes on to the caller, which then does not reach
        // its commit.
        history.cancel();
        throw;
    }
    history.close();
}

// Can run repeatedly: a role already present is left untouched, even if its rank or server role
// differs. A missing poster is added as "Poster", 2, "pantrio_poster".
void seedRoles(db::Database& db)
{
    for (Role role : roles()) {
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = :RoleName")
                     .arg(name(db, "PantrioRole"), name(db, "RoleName")));
        q.param(QStringLiteral("RoleName")).setAsString(roleName(role));
        q.open();
        const bool missing = q.asInteger(QStringLiteral("n")) == 0;
        q.close();
        if (missing)
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                        .arg(name(db, "PantrioRole"), name(db, "RoleName"), name(db, "Rank"),
                            name(db, "ServerRole")),
                { roleName(role), static_cast<int>(role), serverRoleName(role) });
    }
}

} // namespace pantrio::Rights
