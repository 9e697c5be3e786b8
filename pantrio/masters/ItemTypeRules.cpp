#include "pantrio/masters/ItemTypeRules.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio::ItemTypeRules {

namespace {
    QString tr(const char* text) { return QCoreApplication::translate("ItemTypeRules", text); }
}

bool isSystemDefined(int itemTypeID) { return itemTypeID <= LastSystemDefinedType; }

QString systemDefinedMessage() { return tr("System-defined Item Types can't be deleted!"); }

void startNewItemType(db::Dataset& itemType)
{
    itemType.field(QStringLiteral("Inventory")).setAsBoolean(false);
    itemType.field(QStringLiteral("CostingMethod")).setAsInteger(CostingMethod::WeightedAverage);
}

void checkItemTypeRow(db::Database& db, db::Dataset& itemType)
{
    if (itemType.asString(QStringLiteral("TypeName")).isEmpty())
        throw ui::FieldError(
            tr("Field 'Type Name' must have a value"), &itemType, QStringLiteral("TypeName"));
    if (itemType.state() == db::Dataset::State::Insert)
        itemType.field(QStringLiteral("ItemTypeID"))
            .setAsInteger(
                NextLargestPlusOne(db, QStringLiteral("ItemType"), QStringLiteral("ItemTypeID")));
}

QList<IntegrityCheck> integrityChecks()
{
    return { { QStringLiteral("Item"), QStringLiteral("ItemTypeID"),
        tr("Item(s) exist for this item type") } };
}

} // namespace pantrio::ItemTypeRules
