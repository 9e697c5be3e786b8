#pragma once

#include "pantrio/browse/DeleteChecks.h"

#include <QList>
#include <QString>

namespace db {
class Database;
class Dataset;
} // namespace db

/** What item types do that is not about widgets: the defaults of a new type, the check and
 *  the numbering when one is stored, and the deletion rules. */
namespace pantrio::ItemTypeRules {

/** Types 1 to 6 are the system's own (the item synchronisation assigns them). */
constexpr int LastSystemDefinedType = 6;
bool isSystemDefined(int itemTypeID);
/** "System-defined Item Types can't be deleted!" */
QString systemDefinedMessage();

/** A new type: Inventory false, CostingMethod weighted average. */
void startNewItemType(db::Dataset& itemType);

/** Before a type is stored: TypeName must have a value (ui::FieldError on TypeName); a new
 *  type then gets the largest ItemTypeID plus one (1 in an empty table). A changed type keeps
 *  its identifier. */
void checkItemTypeRow(db::Database& db, db::Dataset& itemType);

/** Before a type is deleted: no item may use it. */
QList<IntegrityCheck> integrityChecks();

} // namespace pantrio::ItemTypeRules
