/*
 * Tests the program's rights: a user is given a role, a role holds command keys, and UserRights
 * says whether a user may use a key, refuses wrong changes with a message and writes audit rows to
 * History. init() makes a database with the tables and the seeded roles, and cleanup() lets it go
 * together with the server roles the test made. Test users are named through u(), which returns
 * the plain name or, where ServerRights applies, the name of a real server role. One test then
 * acts as such a role to see what the server itself permits.
 */
#include "host/HostSchema.h"
#include "pantrio/data/Tables.h"
#include "pantrio/rights/AccessKeys.h"
#include "pantrio/rights/ServerRights.h"
#include "pantrio/rights/UserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/ui/Errors.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

using pantrio::Rights::Role;
using pantrio::Rights::UserRights;
// Lets Role be the type of a data column, for addColumn<Role>() and QFETCH. The macro has to stand
// outside any namespace and before that first use.
Q_DECLARE_METATYPE(pantrio::Rights::Role)

namespace {

/** Who may do what, as the kitchen wants it: the lowest role that may use each command. */
const QList<QPair<const char*, Role>>& expectedLowestRoles()
{
    // Keys that look alike are different commands: InvReceipts is open to a clerk, frmInvReceipts
    // only from Poster up. The list is written out on its own and not taken from accessKeys(), so
    // that a change in the program's table shows as a failed test. A new command needs a line here
    // too; the order of the lines does not matter.
    static const QList<QPair<const char*, Role>> keys {
        { "InvReceipts", Role::Clerk },
        { "frmInvAdjustments", Role::Clerk },
        { "frmUsages", Role::Clerk },
        { "frmEnterInventory", Role::Clerk },
        { "InvTotals", Role::Clerk },
        { "InvHistory", Role::Clerk },
        { "frmInvReports", Role::Clerk },
        { "frmUseFirst", Role::Clerk },
        { "frmShelfLabels", Role::Clerk },
        { "LowStock", Role::Clerk },
        { "OrderList", Role::Clerk },
        { "Today", Role::Clerk },
        { "frmInvReceipts", Role::Poster },
        { "frmUsagesPost", Role::Poster },
        { "PostReceipts", Role::Poster },
        { "PostAdjustments", Role::Poster },
        { "PostUsage", Role::Poster },
        { "ReverseReceipts", Role::Poster },
        { "ReverseAdjustments", Role::Poster },
        { "ReverseUsage", Role::Poster },
        { "Items", Role::Manager },
        { "ItemCosts", Role::Manager },
        { "ItemTypes", Role::Manager },
        { "StockLevels", Role::Manager },
        { "SuggestLevels", Role::Manager },
        { "Warehouses", Role::Manager },
        { "frmVendors", Role::Manager },
        { "Vendors", Role::Manager },
        { "Currencies", Role::Manager },
        { "Banks", Role::Manager },
        { "Taxes", Role::Manager },
        { "YourCompany", Role::Manager },
        { "DeleteReceipts", Role::Manager },
        { "DeleteAdjustments", Role::Manager },
        { "DeleteUsage", Role::Manager },
        { "UserRights", Role::Administrator },
    };
    return keys;
}

} // namespace

/** The rights' rules on the database: nobody locked out of a database without rights, each
 *  role's keys, the refusal's words, the changes and their audit rows, and on PostgreSQL what
 *  the server lets a role's own SQL do. */
class tst_UserRights : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutRolesEveryoneIsAdministrator();
    void everyKeyHasItsRole();
    void everyRoleHoldsTheKeysOfItsRank_data();
    void everyRoleHoldsTheKeysOfItsRank();
    void firstAssignmentKeepsTheAssignerAdministrator();
    void userWithoutRoleHoldsNothing();
    void refusalNamesTheCommandAndTheRole_data();
    void refusalNamesTheCommandAndTheRole();
    void roleKeysSetByAnAdministrator();
    void refusedChangesChangeNothing_data();
    void refusedChangesChangeNothing();
    void changesAreAudited();

    void serverHoldsTheRights_data();
    void serverHoldsTheRights();
    void serverRefusesAUserItDoesNotKnow();

private:
    int count(const char* table);
    // Quotes a name for the SQL dialect in use. PostgreSQL folds unquoted names to lower case, so
    // History would be looked up as history, and User is a reserved word there.
    QString n(const char* name)
    {
        return m_tdb->db().dialect().quoteIdentifier(QLatin1String(name));
    }
    /** A server role for a test user, which the test's own connection may act as. */
    QString makeServerUser(const QString& what);
    /** The name of the test's user `what`: as it is on SQLite; on PostgreSQL a server role of
     *  this test's own (the server knows only its users). */
    QString u(const char* what);

    std::unique_ptr<TestDatabase> m_tdb;
    QStringList m_serverUsers;
    // From the short name a test uses, such as cook, to the server role made for it, so that
    // repeated calls of u() mean the same user.
    QHash<QString, QString> m_names;
};

void tst_UserRights::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    m_tdb->create(host::hostTableDef(QStringLiteral("History")));
    // Writes the four roles but gives none of them to a user. It comes last because it needs the
    // tables made above.
    pantrio::Rights::seedRoles(m_tdb->db());
}

void tst_UserRights::cleanup()
{
    // Roles belong to the whole PostgreSQL server and outlive the test's database, so they are
    // dropped by hand, while the connection still exists.
    if (m_tdb && !m_serverUsers.isEmpty()) {
        // A test that ended early may have left the connection acting as a test user, who may not
        // drop roles; PostgreSQL also refuses to drop the role in use.
        m_tdb->db().exec(QStringLiteral("RESET ROLE"));
        for (const QString& user : std::as_const(m_serverUsers))
            m_tdb->db().exec(QStringLiteral("DROP ROLE IF EXISTS %1")
                                 .arg(m_tdb->db().dialect().quoteIdentifier(user)));
    }
    m_serverUsers.clear();
    m_names.clear();
    m_tdb.reset();
}

int tst_UserRights::count(const char* table)
{
    db::Query q(m_tdb->db());
    q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(n(table)));
    q.open();
    return q.asInteger(QStringLiteral("n"));
}

// As long as nobody has a role, everybody counts as administrator, even an empty user name;
// otherwise nobody could give the first role. The four rows in PantrioRole show that the seeded
// roles do not count as assigned ones.
void tst_UserRights::withoutRolesEveryoneIsAdministrator()
{
    UserRights rights(m_tdb->db());
    QVERIFY(!rights.anyAssigned());
    for (const QString& user : { u("cook"), QString() }) {
        QCOMPARE(rights.roleOf(user), Role::Administrator);
        for (const auto& key : pantrio::Rights::accessKeys())
            QVERIFY2(rights.allows(user, QLatin1String(key.key)), key.key);
    }
    QCOMPARE(count("PantrioRole"), 4);
}

void tst_UserRights::everyKeyHasItsRole()
{
    // The program's table of keys and the kitchen's list name the same commands.
    QStringList program;
    for (const auto& key : pantrio::Rights::accessKeys())
        program << QLatin1String(key.key);
    QStringList expected;
    for (const auto& [key, role] : expectedLowestRoles())
        expected << QLatin1String(key);
    // removeDuplicates() returns how many entries it took out, so 0 means that no key stands twice
    // in the program's table.
    QCOMPARE(program.removeDuplicates(), 0);
    program.sort();
    expected.sort();
    QCOMPARE(program, expected);
    UserRights rights(m_tdb->db());
    for (const auto& [key, role] : expectedLowestRoles())
        QVERIFY2(rights.lowestRoleHolding(QLatin1String(key)) == role, key);
}

void tst_UserRights::everyRoleHoldsTheKeysOfItsRank_data()
{
    QTest::addColumn<Role>("role");
    QTest::newRow("clerk") << Role::Clerk;
    QTest::newRow("poster") << Role::Poster;
    QTest::newRow("manager") << Role::Manager;
    QTest::newRow("administrator") << Role::Administrator;
}

// Gives one user the row's role and asks for the 36 expected keys. By the list a clerk holds 12 of
// them, a poster 20, a manager 35 and an administrator 36.
void tst_UserRights::everyRoleHoldsTheKeysOfItsRank()
{
    QFETCH(Role, role);
    UserRights rights(m_tdb->db());
    rights.assign(u("someone"), role, u("boss"));
    for (const auto& [key, lowest] : expectedLowestRoles()) {
        // Works only while the values of Role rise from Clerk through Poster and Manager to
        // Administrator. For a poster, InvReceipts (lowest role Clerk) is expected and Items
        // (lowest role Manager) is not.
        const bool expected = static_cast<int>(lowest) <= static_cast<int>(role);
        QVERIFY2(rights.allows(u("someone"), QLatin1String(key)) == expected,
            qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(key)).arg(expected)));
    }
    // A key the program does not know is an administrator's alone.
    QCOMPARE(
        rights.allows(u("someone"), QStringLiteral("NoSuchCommand")), role == Role::Administrator);
}

// The first assignment also makes the one who assigns an administrator. Without that, the rule
// that everybody is administrator would end with cook's role, and boss could give no more roles.
void tst_UserRights::firstAssignmentKeepsTheAssignerAdministrator()
{
    UserRights rights(m_tdb->db());
    rights.assign(u("cook"), Role::Clerk, u("boss"));
    QCOMPARE(rights.roleOf(u("cook")), Role::Clerk);
    QCOMPARE(rights.roleOf(u("boss")), Role::Administrator);
    // Only the first assignment does so.
    rights.assign(u("pat"), Role::Poster, u("boss"));
    QCOMPARE(rights.roleOf(u("meg")), Role::None);
    // The list comes sorted by user name. The random endings on PostgreSQL do not disturb this,
    // since the names already differ before them: pt_boss_, pt_cook_, pt_pat_.
    const QList<QPair<QString, Role>> expected { { u("boss"), Role::Administrator },
        { u("cook"), Role::Clerk }, { u("pat"), Role::Poster } };
    QCOMPARE(rights.assignments(), expected);
}

void tst_UserRights::userWithoutRoleHoldsNothing()
{
    UserRights rights(m_tdb->db());
    rights.assign(u("cook"), Role::Clerk, u("boss"));
    for (const auto& key : pantrio::Rights::accessKeys())
        QVERIFY2(!rights.allows(QStringLiteral("stranger"), QLatin1String(key.key)), key.key);
    // Taking a role away leaves the user as a stranger.
    rights.assign(u("cook"), Role::None, u("boss"));
    // Boss still has a role, so the database still has assignments. Cook therefore ends with no
    // role and does not become administrator under the rule for a database without any.
    QCOMPARE(rights.roleOf(u("cook")), Role::None);
    QVERIFY(!rights.allows(u("cook"), QStringLiteral("InvReceipts")));
}

void tst_UserRights::refusalNamesTheCommandAndTheRole_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QString tail
        = QStringLiteral("; an administrator gives roles in Utilities > User Rights...");
    QTest::newRow("post-receipts") << "PostReceipts"
                                   << "You do not have the right to post receipts.\r\nThe role "
                                      "\"Poster\" has it"
            + tail;
    QTest::newRow("item-costs") << "ItemCosts"
                                << "You do not have the right to change an item's costs.\r\nThe "
                                   "role \"Manager\" has it"
            + tail;
    QTest::newRow("rights") << "UserRights"
                            << "You do not have the right to change user rights.\r\nThe role "
                               "\"Administrator\" has it"
            + tail;
    // Lots is not in the table of keys, so the message has no wording for it and uses the caption
    // it is given. As in allows(), an unknown key belongs to the administrator.
    QTest::newRow("unknown-key-named-by-caption")
        << "Lots"
        << "You do not have the right to Lots.\r\nThe role \"Administrator\" has it" + tail;
}

void tst_UserRights::refusalNamesTheCommandAndTheRole()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    UserRights rights(m_tdb->db());
    // The known keys get the caption x, which must not appear in the message: their wording comes
    // from the key.
    QCOMPARE(
        rights.refusal(key, key == QLatin1String("Lots") ? key : QStringLiteral("x")), expected);
}

void tst_UserRights::roleKeysSetByAnAdministrator()
{
    UserRights rights(m_tdb->db());
    rights.assign(u("cook"), Role::Clerk, u("boss"));
    rights.assign(u("pat"), Role::Poster, u("boss"));
    // A kitchen where the cook posts usage, but does not look at history.
    rights.setRoleKey(Role::Clerk, QStringLiteral("PostUsage"), true, u("boss"));
    rights.setRoleKey(Role::Clerk, QStringLiteral("InvHistory"), false, u("boss"));
    QVERIFY(rights.allows(u("cook"), QStringLiteral("PostUsage")));
    QVERIFY(!rights.allows(u("cook"), QStringLiteral("PostReceipts")));
    QVERIFY(!rights.allows(u("cook"), QStringLiteral("InvHistory")));
    QVERIFY(rights.allows(u("pat"), QStringLiteral("InvHistory")));
    // The lowest role follows the settings: PostUsage moves from Poster down to Clerk, and
    // InvHistory from Clerk up to Poster. A setting touches only the role it names, so the poster
    // keeps InvHistory when the clerk loses it.
    QCOMPARE(rights.lowestRoleHolding(QStringLiteral("PostUsage")), Role::Clerk);
    QCOMPARE(rights.lowestRoleHolding(QStringLiteral("InvHistory")), Role::Poster);
    // Set back, the key is the role's again.
    rights.setRoleKey(Role::Clerk, QStringLiteral("InvHistory"), true, u("boss"));
    QVERIFY(rights.allows(u("cook"), QStringLiteral("InvHistory")));
    // Three changes touched two pairs of role and key, and two rows are left: setting InvHistory
    // back adds no third.
    QCOMPARE(count("PantrioRoleKey"), 2);
}

void tst_UserRights::refusedChangesChangeNothing_data()
{
    // A change is a small text: what is done and by whom, a colon, then two parts split by a bar.
    // In assign rows these are the user and the role, in key rows the role and the key. Without a
    // -by- part, boss makes the change. The sign @boss stands for u("boss"), which cannot be
    // called here, because Qt Test fills the rows before init() has made a database.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no-user-name") << "assign: |Clerk"
                                  << "Enter the name of the user.";
    QTest::newRow("user-name-too-long")
        << QStringLiteral("assign:%1|Clerk").arg(QString(64, QLatin1Char('u')))
        << "A user's name has at most 63 characters.";
    QTest::newRow("last-administrator-leaves")
        << "assign:@boss|Manager"
        << "At least one user must keep the role \"Administrator\": nobody could change the "
           "rights afterwards.";
    // This change would also leave no administrator, yet the expected message is about the right:
    // who asks is checked before what is asked.
    QTest::newRow("by-a-clerk") << "assign-by-cook:@boss|Clerk"
                                << "You do not have the right to change user rights.\r\nThe role "
                                   "\"Administrator\" has it; an administrator gives roles in "
                                   "Utilities > User Rights...";
    QTest::newRow("by-an-administrator-who-gave-up-the-role")
        << "assign-by-demoted-boss:@boss|Administrator"
        << "You do not have the right to change user rights.\r\nThe role "
           "\"Administrator\" has it; an administrator gives roles in "
           "Utilities > User Rights...";
    QTest::newRow("key-by-a-clerk") << "key-by-cook:Clerk|PostUsage"
                                    << "You do not have the right to change user rights.\r\nThe "
                                       "role \"Administrator\" has it; an administrator gives "
                                       "roles in Utilities > User Rights...";
    QTest::newRow("administrator-keys") << "key:Administrator|Items"
                                        << "The role \"Administrator\" holds every right.";
    QTest::newRow("unknown-key") << "key:Clerk|NoSuchCommand"
                                 << "The program has no right \"NoSuchCommand\".";
}

void tst_UserRights::refusedChangesChangeNothing()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    UserRights rights(m_tdb->db());
    rights.assign(u("cook"), Role::Clerk, u("boss"));
    if (change.contains(QLatin1String("-by-demoted-boss"))) {
        // Boss hands the role on and keeps the screen open.
        rights.assign(u("chef"), Role::Administrator, u("boss"));
        // Boss can step down only because chef became administrator just before. The same
        // UserRights object goes on being used, so the refusal shows that the check goes by the
        // role boss has now, not by the one held earlier.
        rights.assign(u("boss"), Role::Clerk, u("boss"));
    }
    // Counted after the preparation, whose own rows must not be taken for rows of the refused
    // change.
    const int users = count("PantrioUserRole");
    const int keys = count("PantrioRoleKey");
    const int audit = count("History");
    // For assign-by-cook:@boss|Clerk this leaves @boss|Clerk, which is then split into @boss and
    // Clerk. In assign:|Clerk the first part is empty, which gives the missing user name.
    const QString what = change.section(QLatin1Char(':'), 1);
    QString first = what.section(QLatin1Char('|'), 0, 0);
    if (first == QLatin1String("@boss"))
        first = u("boss");
    const Role role = pantrio::Rights::roleNamed(what.section(QLatin1Char('|'), 1));
    try {
        const QString by = change.contains(QLatin1String("-by-cook")) ? u("cook") : u("boss");
        if (change.startsWith(QLatin1String("assign")))
            rights.assign(first, role, by);
        else
            rights.setRoleKey(
                pantrio::Rights::roleNamed(first), what.section(QLatin1Char('|'), 1), true, by);
        QFAIL("the change was made");
    } catch (const ui::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(count("PantrioUserRole"), users);
    QCOMPARE(count("PantrioRoleKey"), keys);
    QCOMPARE(count("History"), audit);
    // An assignment that wrote over an existing row would not show in the counts, so the role of
    // boss is checked as well.
    QCOMPARE(rights.roleOf(u("boss")),
        change.contains(QLatin1String("-by-demoted-boss")) ? Role::Clerk : Role::Administrator);
}

void tst_UserRights::changesAreAudited()
{
    UserRights rights(m_tdb->db());
    rights.assign(u("cook"), Role::Clerk, u("boss"));
    rights.setRoleKey(Role::Poster, QStringLiteral("ReverseUsage"), false, u("boss"));
    db::Query q(m_tdb->db());
    q.setSql(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                 .arg(n("Event"), n("User"), n("Event_Date"), n("History"), n("HistoryID")));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QCOMPARE(q.asDate(QStringLiteral("Event_Date")), QDate::currentDate());
        rows << q.asString(QStringLiteral("User")) + QLatin1String(": ")
                + q.asString(QStringLiteral("Event"));
    }
    const QString boss = u("boss");
    // Two changes give three rows, because the first assignment writes one for cook and one for
    // the administrator role that boss receives with it. The row for a key names the command in
    // words, here reverse posted usage, and not by its key ReverseUsage.
    const QStringList expected {
        boss + QStringLiteral(": User Rights: %1 given the role \"Clerk\"").arg(u("cook")),
        boss + QStringLiteral(": User Rights: %1 given the role \"Administrator\"").arg(boss),
        boss + QStringLiteral(": User Rights: the role \"Poster\" may not reverse posted usage"),
    };
    QCOMPARE(rows, expected);
}

// ---------------------------------------------------------------- the server

QString tst_UserRights::u(const char* what)
{
    const QString plain = QLatin1String(what);
    // Without server rights the plain name is enough. Otherwise the first call for a name creates
    // the role, so that call has to come while the connection still has its own rights.
    if (!pantrio::Rights::ServerRights::applies(m_tdb->db()))
        return plain;
    if (!m_names.contains(plain))
        m_names.insert(plain, makeServerUser(plain));
    return m_names.value(plain);
}

QString tst_UserRights::makeServerUser(const QString& what)
{
    // The number is written as 8 hexadecimal digits filled with zeros: for cook and 42 the name is
    // pt_cook_0000002a. All databases of a PostgreSQL server share its roles, so a fixed name
    // could meet one from another run.
    const QString name = QStringLiteral("pt_%1_%2")
                             .arg(what)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString quoted = m_tdb->db().dialect().quoteIdentifier(name);
    m_tdb->db().exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(quoted));
    // Noted as soon as the role exists, so that cleanup() drops it even if the GRANT below fails.
    m_serverUsers << name;
    // The test's own connection acts as the user (SET ROLE): no password is made or kept.
    m_tdb->db().exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(quoted));
    return name;
}

void tst_UserRights::serverHoldsTheRights_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    const QString history = QStringLiteral(
        "INSERT INTO \"IHist\" (\"ItemID\", \"WarehouseID\", \"Quantity\") VALUES (1, 1, 5)");
    // This statement and itemName change the same table in different columns. A poster may do the
    // first and not the second, so the right has to be given by column and not for the whole
    // table.
    const QString cost
        = QStringLiteral("UPDATE \"Item\" SET \"WgtAvgCost\" = 9 WHERE \"ItemID\" = 1");
    const QString receipt
        = QStringLiteral("INSERT INTO \"IReceipt\" (\"ReceiptID\", \"ReceiptNo\") VALUES (7, '7')");
    const QString balance = QStringLiteral(
        "INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\", \"QtyOnHand\") VALUES (1, 1, 5)");
    const QString itemName
        = QStringLiteral("UPDATE \"Item\" SET \"ItemDescription\" = 'x' WHERE \"ItemID\" = 1");
    const QString deleteHistory = QStringLiteral("DELETE FROM \"IHist\"");
    const QString rights = QStringLiteral(
        "INSERT INTO \"PantrioUserRole\" (\"UserName\", \"RoleName\") VALUES ('me', "
        "'Administrator')");
    const QString read = QStringLiteral("SELECT COUNT(*) FROM \"IHist\"");
    const QString bestBefore = QStringLiteral(
        "INSERT INTO \"PantrioLot\" (\"ReceiptID\", \"Seq\", \"BestBefore\") VALUES (7, 1, "
        "DATE '2030-01-01')");
    const QString level = QStringLiteral(
        "INSERT INTO \"PantrioStockLevel\" (\"ItemID\", \"WarehouseID\", \"ParLevel\") "
        "VALUES (1, 1, 10)");
    QTest::newRow("clerk-reads-history") << Role::Clerk << read << true;
    QTest::newRow("clerk-enters-a-receipt") << Role::Clerk << receipt << true;
    QTest::newRow("clerk-dates-a-receipt-line") << Role::Clerk << bestBefore << true;
    QTest::newRow("clerk-cannot-write-history") << Role::Clerk << history << false;
    QTest::newRow("clerk-cannot-set-stock-levels") << Role::Clerk << level << false;
    QTest::newRow("clerk-cannot-change-a-cost") << Role::Clerk << cost << false;
    QTest::newRow("clerk-cannot-change-a-balance") << Role::Clerk << balance << false;
    QTest::newRow("clerk-cannot-give-himself-rights") << Role::Clerk << rights << false;
    QTest::newRow("poster-writes-history") << Role::Poster << history << true;
    QTest::newRow("poster-changes-the-average") << Role::Poster << cost << true;
    QTest::newRow("poster-changes-a-balance") << Role::Poster << balance << true;
    QTest::newRow("poster-cannot-change-an-item") << Role::Poster << itemName << false;
    QTest::newRow("manager-changes-an-item") << Role::Manager << itemName << true;
    QTest::newRow("manager-sets-stock-levels") << Role::Manager << level << true;
    QTest::newRow("manager-cannot-delete-history") << Role::Manager << deleteHistory << false;
    QTest::newRow("manager-cannot-give-himself-rights") << Role::Manager << rights << false;
    QTest::newRow("administrator-writes-rights") << Role::Administrator << rights << true;
    QTest::newRow("administrator-cannot-delete-history")
        << Role::Administrator << deleteHistory << false;
}

void tst_UserRights::serverHoldsTheRights()
{
    QFETCH(Role, role);
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    db::Database& d = m_tdb->db();
    if (!pantrio::Rights::ServerRights::applies(d)) {
        // A file-server database holds no rights of its own: the program's checks alone.
        UserRights(d).assign(QStringLiteral("cook"), Role::Clerk, QStringLiteral("boss"));
        QCOMPARE(UserRights(d).roleOf(QStringLiteral("cook")), Role::Clerk);
        QSKIP("the server's rights are PostgreSQL's");
    }
    m_tdb->insert(QStringLiteral("Item"), { { "ItemID", 1 }, { "ItemNo", "1" } });
    const QString boss = makeServerUser(QStringLiteral("boss"));
    const QString user = makeServerUser(QStringLiteral("user"));
    UserRights rights(d);
    rights.assign(user, role, boss);
    QCOMPARE(pantrio::Rights::ServerRights::memberships(d, user), QList<Role> { role });
    QCOMPARE(
        pantrio::Rights::ServerRights::memberships(d, boss), QList<Role> { Role::Administrator });

    // From here to RESET ROLE the server judges statements by this user's rights and not by those
    // of the connection, which was able to create roles and so may do far more.
    d.exec(QStringLiteral("SET ROLE %1").arg(d.dialect().quoteIdentifier(user)));
    QString refusal;
    try {
        d.exec(statement);
    } catch (const db::EngineError& e) {
        refusal = QString::fromUtf8(e.what());
    }
    // Taken back before the checks, because a failed QVERIFY2 returns from the function at once.
    d.exec(QStringLiteral("RESET ROLE"));
    // A refused statement has to fail for want of a right. A misspelt column or a broken
    // constraint would throw too, but without the words permission denied, so it cannot pass for a
    // refusal.
    if (allowed)
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(QLatin1String("permission denied")), qPrintable(refusal));
}

void tst_UserRights::serverRefusesAUserItDoesNotKnow()
{
    db::Database& d = m_tdb->db();
    if (!pantrio::Rights::ServerRights::applies(d))
        QSKIP("the server's rights are PostgreSQL's");
    const QString boss = makeServerUser(QStringLiteral("boss"));
    UserRights rights(d);
    try {
        // The name is written out and not passed through u(), which would create the role and so
        // make it known to the server.
        rights.assign(QStringLiteral("pantrio_t_nobody"), Role::Clerk, boss);
        QFAIL("assigned");
    } catch (const ui::UserError& e) {
        QVERIFY2(
            e.message().startsWith(QLatin1String("The server has no user \"pantrio_t_nobody\".")),
            qPrintable(e.message()));
    }
    // Nothing of it stays: neither the rows nor the server's memberships.
    QCOMPARE(count("PantrioUserRole"), 0);
    QCOMPARE(count("History"), 0);
    // This would have been the first assignment, which also makes boss administrator. That half
    // has to be undone as well, in the tables and on the server, or boss would be left with a role
    // from an assignment that failed.
    QCOMPARE(pantrio::Rights::ServerRights::memberships(d, boss), QList<Role>());
}

QTEST_GUILESS_MAIN(tst_UserRights)
#include "tst_UserRights.moc"
