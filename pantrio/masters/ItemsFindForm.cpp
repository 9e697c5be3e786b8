#include "pantrio/masters/ItemsFindForm.h"

#include "pantrio/data/LookUpsDataInv.h"

namespace {
TfrmFindInv::Spec itemsFindSpec()
{
    TfrmFindInv::Spec spec;
    spec.caption = TfrmFindInv::tr("Find Item");
    spec.numberLabel = TfrmFindInv::tr("Item no.");
    spec.lookupLabel = TfrmFindInv::tr("Description");
    spec.numberField = QStringLiteral("ItemNo");
    spec.keyField = QStringLiteral("ItemID");
    spec.displayField = QStringLiteral("ItemDescription");
    spec.notFoundPrefix = TfrmFindInv::tr("Item no. '");
    return spec;
}
} // namespace

TfrmItemsFind::TfrmItemsFind(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFindInv(itemsFindSpec(), *lookups.tblItem, owner)
{
    setObjectName(QStringLiteral("frmItemsFind"));
}
