/*
 * Sets up the general filter dialog for items: the user picks from the shared item type lookup by
 * TypeName, and ItemTypeID is the key field behind the choice.
 */
#include "pantrio/masters/ItemsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/ComponentsInv.h"

namespace {
TfrmFilterInv::Setup itemsFilterSetup()
{
    TfrmFilterInv::Setup setup;
    setup.caption = TfrmFilterInv::tr("Items Filter");
    setup.lookupLabel = TfrmFilterInv::tr("Type:");
    setup.keyField = QStringLiteral("ItemTypeID");
    setup.displayField = QStringLiteral("TypeName");
    return setup;
}
} // namespace

TfrmItemsFilter::TfrmItemsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFilterInv(itemsFilterSetup(), *lookups.tblItemType, owner)
{
    setObjectName(pantrio::Components::ItemsFilter);
}
