/*
 * Builds the delete messages and searches other tables for rows that still refer to a key.
 * runIntegrityChecks turns a reason from firstReferringReason into a ui::UserError, so a normal
 * return means that no check objected.
 */
#include "pantrio/browse/DeleteChecks.h"

#include "platform/db/Table.h"
#include "platform/ui/Errors.h"

#include <QCoreApplication>

namespace pantrio {

QString deleteConfirmationText(const QString& record)
{
    return QCoreApplication::translate("pantrio", "Delete '") + record + QLatin1Char('\'')
        + QLatin1Char('?');
}

QString deleteRefusalText(const QString& record, const QString& reason, const QString& kind)
{
    return QCoreApplication::translate("pantrio", "Unable to delete ") + kind + QLatin1Char('\'')
        + record + QLatin1Char('\'') + QStringLiteral("...") + QLatin1Char('\n') + reason;
}

QString firstReferringReason(
    db::Database& db, const QVariant& key, const QList<IntegrityCheck>& checks)
{
    // The order of the list decides which reason is reported when several tables refer to the key.
    // An empty result means "no reference", so each check needs a non-empty reason to refuse a
    // deletion.
    for (const IntegrityCheck& check : checks) {
        db::Table dependents(db, check.table);
        dependents.setReadOnly(true);
        dependents.open();
        const bool found = dependents.locate(check.field, key);
        dependents.close();
        if (found)
            return check.reason;
    }
    return QString();
}

void runIntegrityChecks(db::Database& db, const QString& record, const QVariant& key,
    const QList<IntegrityCheck>& checks, const QString& kind)
{
    const QString reason = firstReferringReason(db, key, checks);
    if (!reason.isEmpty())
        throw ui::UserError(deleteRefusalText(record, reason, kind));
}

} // namespace pantrio
