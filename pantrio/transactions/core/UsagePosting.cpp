/*
 * Supplies what a posting run needs to know about usage documents: dialog texts, locks, the
 * queries for header and lines, and the movement made from a line. Two joined columns steer the
 * run: LocationFound lets holdBack() keep a document unposted, and Stocked lets postsLine() pass
 * over a line. Renaming either alias in the SQL therefore means changing its reader too.
 */
#include "pantrio/transactions/core/UsagePosting.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"

namespace pantrio {

QString UsagePosting::caption() const { return tr("Post Inventory Usage Records"); }

QString UsagePosting::countSuffix() const { return tr(" usage record(s) to be posted"); }

QString UsagePosting::entryFormName() const { return Components::Usage; }

QString UsagePosting::entryFormClass() const { return QStringLiteral("TfrmUsage"); }

QString UsagePosting::conflictMessage() const
{
    return tr("A conflicting program is running...\rPlease close 'Usage Record' form");
}

QList<PostingKind::TableLock> UsagePosting::tableLocks() const
{
    // Item is not locked, unlike for receipts, because posting usage changes no item cost.
    return {
        { QStringLiteral("IUsage"), lockMessage(tr("Usage Records")) },
        { QStringLiteral("IBalance"), lockMessage(tr("Item Balance")) },
    };
}

QString UsagePosting::headerTable() const { return QStringLiteral("IUsage"); }

QString UsagePosting::keyField() const { return QStringLiteral("UsageID"); }

QString UsagePosting::lineTable() const { return QStringLiteral("IUsageDet"); }

QString UsagePosting::headerAlias() const { return QStringLiteral("U"); }

QString UsagePosting::selectFrom(const db::Dialect& d) const
{
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    // The location's key needs its own alias, since U.* already brings a WarehouseID that stays
    // filled after the location has been deleted.
    return QStringLiteral("SELECT U.*, W.%1 AS %2 FROM %3 U LEFT JOIN %4 W ON W.%1 = U.%1")
        .arg(n("WarehouseID"), n("LocationFound"), n("IUsage"), n("Warehse"));
}

QString UsagePosting::holdBack(db::Dataset& header) const
{
    // An empty text means the document may be posted. A usage with no location at all is held back
    // as well, because a null key matches no row in the join.
    if (!header.isNull(QStringLiteral("LocationFound")))
        return QString();
    return tr("Usage no. %1 was not posted: its location no longer exists.\rOpen it, choose "
              "another location and post it again.")
        .arg(header.asString(QStringLiteral("UsageNo")));
}

QStringList UsagePosting::linesSql(const db::Dialect& d) const
{
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    return {
        QStringLiteral("SELECT D.*, T.%1 AS %2 FROM %3 D")
            .arg(n("Inventory"), n("Stocked"), n("IUsageDet")),
        QStringLiteral("LEFT JOIN %1 I ON I.%2 = D.%2").arg(n("Item"), n("ItemID")),
        QStringLiteral("LEFT JOIN %1 T ON T.%2 = I.%2").arg(n("ItemType"), n("ItemTypeID")),
        QStringLiteral("WHERE D.%1 = :Key").arg(n("UsageID")),
        QStringLiteral("ORDER BY D.%1").arg(n("Seq")),
    };
}

bool UsagePosting::postsLine(db::Dataset& line) const
{
    return line.asBoolean(QStringLiteral("Stocked"));
}

QString UsagePosting::descriptionOf(db::Dataset& header) const
{
    return tr("Inventory Usage No: ") + header.asString(QStringLiteral("UsageNo"));
}

Movement UsagePosting::documentMovement(db::Dataset& header) const
{
    return headerMovement(
        header, TransType::Usage, QStringLiteral("InventoryDate"), Movement::Source::Usage);
}

void UsagePosting::addLine(Movement& m, db::Dataset&, db::Dataset& line) const
{
    m.itemID = line.asInteger(QStringLiteral("ItemID"));
    m.quantity = line.asFloat(QStringLiteral("Quantity"));
    const db::Field& cost = line.field(QStringLiteral("UnitCost"));
    // A missing cost is left out rather than passed on as a cost of zero.
    if (!cost.isNull())
        m.unitCost = cost.asCurrency();
}

} // namespace pantrio
