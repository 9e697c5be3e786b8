#pragma once

#include "pantrio/browse/DeleteChecks.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Dataset;
} // namespace db

/** What locations (table Warehse) do that is not about widgets: the check and the numbering
 *  when a location is stored, what refuses its deletion, the balances that go with it, and
 *  whether a location still exists. */
namespace pantrio::WarehouseRules {

/** A stored location's name must have a value ("Field 'Location Name' must have a value");
 *  then a new location takes the largest WarehouseID plus one (1 in an empty table). */
void checkWarehouseRow(db::Database& db, db::Dataset& warehouse);

/** "That Location already exists": the key violation's message. */
QString duplicateMessage();

/** History, then receipts, then adjustments naming the location refuse its deletion; usage
 *  documents do not. */
QList<IntegrityCheck> integrityChecks();

/** Deletes every balance row (IBalance) of the location; part of deleting the location. */
void deleteBalances(db::Database& db, const QVariant& warehouseID);

/** True while a location with this WarehouseID exists (read from the table, so one deleted on
 *  another workstation counts as gone). A usage document names its location even after the
 *  location was deleted; the usage screens ask this when such a document is opened or posted. */
bool locationExists(db::Database& db, int warehouseID);

} // namespace pantrio::WarehouseRules
