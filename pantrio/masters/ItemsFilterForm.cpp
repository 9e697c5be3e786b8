#include "pantrio/masters/ItemsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"

namespace {
FilterForm::Setup itemsFilterSetup()
{
    FilterForm::Setup setup;
    setup.caption = FilterForm::tr("Items Filter");
    setup.lookupLabel = FilterForm::tr("Type:");
    setup.keyField = QStringLiteral("ItemTypeID");
    setup.displayField = QStringLiteral("TypeName");
    return setup;
}
} // namespace

TfrmItemsFilter::TfrmItemsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : FilterForm(itemsFilterSetup(), *lookups.tblItemType, owner)
{
    setObjectName(pantrio::Components::ItemsFilter);
}
