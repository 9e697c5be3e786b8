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
/** "Unable to delete '<record>'...", a line break, then the reason. */
QString deleteRefusalText(const QString& record, const QString& reason);

/** Runs the checks in order, each on a second read-only cursor over its table; the first one
 *  that finds a referring row throws ui::UserError with the refusal text. */
void runIntegrityChecks(db::Database& db, const QString& record, const QVariant& key,
    const QList<IntegrityCheck>& checks);

} // namespace pantrio
