/*
 * Holds the location rules that the edit screen and the list share, as free functions that keep no
 * state between calls. Storing passes through a check that may also number the row, deletion uses
 * the list of blocking tables and the balance removal, and the existence test queries the table
 * directly.
 */
#include "pantrio/masters/WarehouseRules.h"

#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio::WarehouseRules {

namespace {
    // Free functions have no class of their own to supply a translation context, so it is named
    // here; translations are found under "WarehouseRules".
    QString tr(const char* text) { return QCoreApplication::translate("WarehouseRules", text); }

    const QString Warehse = QStringLiteral("Warehse");
    const QString WarehouseID = QStringLiteral("WarehouseID");
} // namespace

void checkWarehouseRow(db::Database& db, db::Dataset& warehouse)
{
    if (warehouse.asString(QStringLiteral("WarehouseName")).isEmpty())
        throw ui::FieldError(tr("Field 'Location Name' must have a value"), &warehouse,
            QStringLiteral("WarehouseName"));
    // Only an inserted row is numbered; an edited one keeps its identifier, which other tables
    // refer to. With 7 as the largest WarehouseID, the new location gets 8.
    if (warehouse.state() == db::Dataset::State::Insert)
        warehouse.field(WarehouseID).setAsInteger(NextLargestPlusOne(db, Warehse, WarehouseID));
}

QString duplicateMessage() { return tr("That Location already exists"); }

QList<IntegrityCheck> integrityChecks()
{
    return { { QStringLiteral("IHist"), WarehouseID, tr("History exists for this location") },
        { QStringLiteral("IReceipt"), WarehouseID, tr("Receipts exist for this location") },
        { QStringLiteral("IAdjust"), WarehouseID, tr("Adjustments exist for this location") } };
}

void deleteBalances(db::Database& db, const QVariant& warehouseID)
{
    db.connect();
    const db::Dialect& d = db.dialect();
    db::Query q(db);
    // Only table and column names are put into the text, quoted for the dialect; the identifier
    // itself is bound as a parameter.
    q.setSql(
        QStringLiteral("DELETE FROM %1 WHERE %2 = :WarehouseID")
            .arg(d.quoteIdentifier(QStringLiteral("IBalance")), d.quoteIdentifier(WarehouseID)));
    q.param(WarehouseID).setValue(warehouseID);
    q.execSQL();
}

bool locationExists(db::Database& db, int warehouseID)
{
    db.connect();
    const db::Dialect& d = db.dialect();
    db::Query q(db);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS Found FROM %1 WHERE %2 = :WarehouseID")
                 .arg(d.quoteIdentifier(Warehse), d.quoteIdentifier(WarehouseID)));
    q.param(WarehouseID).setAsInteger(warehouseID);
    q.open();
    // COUNT(*) yields one row even when nothing matches, so Found can be read without testing for
    // an empty result.
    const bool found = q.asInteger(QStringLiteral("Found")) > 0;
    q.close();
    return found;
}

} // namespace pantrio::WarehouseRules
