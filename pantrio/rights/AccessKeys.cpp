/*
 * Holds the fixed vocabulary of the rights: the names of the roles, their order, and the table
 * that ties each access key to its command's words and its lowest default role. The lookups are
 * linear scans over two static lists, with no database behind them. The role names double as
 * stored values and the server role names as PostgreSQL roles, so the rest of the rights code
 * depends on these exact texts.
 */
#include "pantrio/rights/AccessKeys.h"

#include <QCoreApplication>

namespace pantrio::Rights {

// The text goes into the rights tables and comes back through roleNamed(). Changing one makes rows
// already stored with the old text read as Role::None.
QString roleName(Role role)
{
    switch (role) {
    case Role::Clerk:
        return QStringLiteral("Clerk");
    case Role::Poster:
        return QStringLiteral("Poster");
    case Role::Manager:
        return QStringLiteral("Manager");
    case Role::Administrator:
        return QStringLiteral("Administrator");
    // None is listed instead of a default label, so that a compiler can warn when a new role is
    // left out of the switch.
    case Role::None:
        break;
    }
    return QString();
}

// The comparison is case-sensitive: "Clerk" gives Role::Clerk, while "clerk" gives None. An empty
// text also gives None, because roles() leaves that role out.
Role roleNamed(const QString& name)
{
    for (Role role : roles()) {
        if (roleName(role) == name)
            return role;
    }
    return Role::None;
}

// The order is a rule others build on: UserRights::lowestRoleHolding() returns the first match,
// and ServerRights::setUp() makes each role a member of its neighbour in this list. None must stay
// out, as it has no name and no server role.
const QList<Role>& roles()
{
    static const QList<Role> all { Role::Clerk, Role::Poster, Role::Manager, Role::Administrator };
    return all;
}

// ServerRights creates, grants and compares roles by these names. With a changed name,
// memberships() would no longer recognize users who were granted the old role.
QString serverRoleName(Role role)
{
    switch (role) {
    case Role::Clerk:
        return QStringLiteral("pantrio_clerk");
    case Role::Poster:
        return QStringLiteral("pantrio_poster");
    case Role::Manager:
        return QStringLiteral("pantrio_manager");
    case Role::Administrator:
        return QStringLiteral("pantrio_admin");
    case Role::None:
        break;
    }
    return QString();
}

// A key's role is the default for that rank and the ranks above it; a setting stored in the
// database can override it for roles below the administrator. QT_TRANSLATE_NOOP only marks the
// words for translation and leaves them in English here. Its context has to equal the one
// commandText() passes to translate(), or the translation is not found.
const QList<AccessKey>& accessKeys()
{
    // The main window's actions and the screens' buttons first, then the commands that change
    // stock, costs or history, each asked by the command itself.
    static const QList<AccessKey> keys {
        { "InvReceipts", QT_TRANSLATE_NOOP("pantrio::Rights", "enter inventory receipts"),
            Role::Clerk },
        { "frmInvAdjustments", QT_TRANSLATE_NOOP("pantrio::Rights", "enter inventory adjustments"),
            Role::Clerk },
        { "frmUsages", QT_TRANSLATE_NOOP("pantrio::Rights", "edit usage"), Role::Clerk },
        { "frmEnterInventory", QT_TRANSLATE_NOOP("pantrio::Rights", "enter inventory counts"),
            Role::Clerk },
        { "InvTotals", QT_TRANSLATE_NOOP("pantrio::Rights", "view inventory totals"), Role::Clerk },
        { "InvHistory", QT_TRANSLATE_NOOP("pantrio::Rights", "view inventory history"),
            Role::Clerk },
        { "frmInvReports", QT_TRANSLATE_NOOP("pantrio::Rights", "print inventory reports"),
            Role::Clerk },
        { "frmUseFirst", QT_TRANSLATE_NOOP("pantrio::Rights", "print the use-first list"),
            Role::Clerk },
        { "frmShelfLabels", QT_TRANSLATE_NOOP("pantrio::Rights", "print shelf labels"),
            Role::Clerk },
        { "LowStock", QT_TRANSLATE_NOOP("pantrio::Rights", "print the low-stock list"),
            Role::Clerk },
        { "OrderList", QT_TRANSLATE_NOOP("pantrio::Rights", "print the order list"), Role::Clerk },
        { "Today", QT_TRANSLATE_NOOP("pantrio::Rights", "view what waits today"), Role::Clerk },
        { "frmInvReceipts", QT_TRANSLATE_NOOP("pantrio::Rights", "post receipts"), Role::Poster },
        { "frmUsagesPost", QT_TRANSLATE_NOOP("pantrio::Rights", "post usage"), Role::Poster },
        { "PostReceipts", QT_TRANSLATE_NOOP("pantrio::Rights", "post receipts"), Role::Poster },
        { "PostAdjustments", QT_TRANSLATE_NOOP("pantrio::Rights", "post adjustments"),
            Role::Poster },
        { "PostUsage", QT_TRANSLATE_NOOP("pantrio::Rights", "post usage"), Role::Poster },
        { "ReverseReceipts", QT_TRANSLATE_NOOP("pantrio::Rights", "reverse posted receipts"),
            Role::Poster },
        { "ReverseAdjustments", QT_TRANSLATE_NOOP("pantrio::Rights", "reverse posted adjustments"),
            Role::Poster },
        { "ReverseUsage", QT_TRANSLATE_NOOP("pantrio::Rights", "reverse posted usage"),
            Role::Poster },
        { "Items", QT_TRANSLATE_NOOP("pantrio::Rights", "edit items"), Role::Manager },
        { "ItemCosts", QT_TRANSLATE_NOOP("pantrio::Rights", "change an item's costs"),
            Role::Manager },
        { "ItemTypes", QT_TRANSLATE_NOOP("pantrio::Rights", "edit item types"), Role::Manager },
        { "StockLevels", QT_TRANSLATE_NOOP("pantrio::Rights", "edit stock levels"), Role::Manager },
        { "SuggestLevels", QT_TRANSLATE_NOOP("pantrio::Rights", "suggest stock levels"),
            Role::Manager },
        { "Warehouses", QT_TRANSLATE_NOOP("pantrio::Rights", "edit locations"), Role::Manager },
        { "frmVendors", QT_TRANSLATE_NOOP("pantrio::Rights", "edit vendors"), Role::Manager },
        { "Vendors", QT_TRANSLATE_NOOP("pantrio::Rights", "open the vendors list"), Role::Manager },
        { "Currencies", QT_TRANSLATE_NOOP("pantrio::Rights", "edit currencies"), Role::Manager },
        { "Banks", QT_TRANSLATE_NOOP("pantrio::Rights", "edit banks"), Role::Manager },
        { "Taxes", QT_TRANSLATE_NOOP("pantrio::Rights", "edit taxes"), Role::Manager },
        { "YourCompany", QT_TRANSLATE_NOOP("pantrio::Rights", "edit the organization setup"),
            Role::Manager },
        { "DeleteReceipts", QT_TRANSLATE_NOOP("pantrio::Rights", "delete receipts"),
            Role::Manager },
        { "DeleteAdjustments", QT_TRANSLATE_NOOP("pantrio::Rights", "delete adjustments"),
            Role::Manager },
        { "DeleteUsage", QT_TRANSLATE_NOOP("pantrio::Rights", "delete usage"), Role::Manager },
        { "UserRights", QT_TRANSLATE_NOOP("pantrio::Rights", "change user rights"),
            Role::Administrator },
    };
    // The list is built on the first call and then kept, so references and pointers into it stay
    // valid while the program runs.
    return keys;
}

// The result points into the static table, so the caller must not delete it. Case counts in the
// comparison, and if a key were entered twice, the first entry would win.
const AccessKey* findAccessKey(const QString& key)
{
    for (const AccessKey& k : accessKeys()) {
        if (key == QLatin1String(k.key))
            return &k;
    }
    return nullptr;
}

// For "PostReceipts" the result is the translation of "post receipts", whatever the caption. For a
// key outside the table with the caption "Print" it is "Print", and with an empty caption the key
// itself, so a refusal always has something to name.
QString commandText(const QString& key, const QString& caption)
{
    // Translated at the time of the call, so the words follow the translator installed at that
    // moment.
    if (const AccessKey* k = findAccessKey(key))
        return QCoreApplication::translate("pantrio::Rights", k->command);
    return caption.isEmpty() ? key : caption;
}

} // namespace pantrio::Rights
