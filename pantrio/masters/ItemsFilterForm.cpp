#include "pantrio/masters/ItemsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"

namespace {
TfrmFilterInv::Spec itemsFilterSpec()
{
    TfrmFilterInv::Spec spec;
    spec.caption = TfrmFilterInv::tr("Items Filter");
    spec.lookupLabel = TfrmFilterInv::tr("Type:");
    spec.keyField = QStringLiteral("ItemTypeID");
    spec.displayField = QStringLiteral("TypeName");
    return spec;
}
} // namespace

TfrmItemsFilter::TfrmItemsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFilterInv(itemsFilterSpec(), *lookups.tblItemType, owner)
{
    setObjectName(QStringLiteral("frmItemsFilter"));
}
