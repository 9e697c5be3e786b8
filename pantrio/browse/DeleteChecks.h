#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace pantrio {

/** One integrity check run before a row is deleted: a row of `table` whose `field` equals the
 *  deleted row's key refuses the deletion with `reason`. */
struct IntegrityCheck {
    QString table;
    QString field;
    QString reason;
};

/** "Delete '<record>'?" */
QString deleteConfirmationText(const QString& record);
/** "Unable to delete <kind>'<record>'...", a line break, then the reason; `kind` names the
 *  record's kind where the message does ("tax "), and is empty elsewhere. */
QString deleteRefusalText(
    const QString& record, const QString& reason, const QString& kind = QString());

/** The reason of the first check whose table has a row referring to `key`; empty when none
 *  does. Each check reads through a second, read-only cursor. */
QString firstReferringReason(
    db::Database& db, const QVariant& key, const QList<IntegrityCheck>& checks);

/** Runs the checks in order; the first one that finds a referring row throws ui::UserError
 *  with the refusal text. */
void runIntegrityChecks(db::Database& db, const QString& record, const QVariant& key,
    const QList<IntegrityCheck>& checks, const QString& kind = QString());

} // namespace pantrio
