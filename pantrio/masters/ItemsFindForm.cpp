/*
 * Sets up the general find dialog for items over the shared item lookup, with ItemNo as the number
 * to search, ItemDescription as the text shown and ItemID as the key that identifies the item.
 */
#include "pantrio/masters/ItemsFindForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/ComponentsInv.h"

namespace {
TfrmFindInv::Setup itemsFindSetup()
{
    TfrmFindInv::Setup setup;
    setup.caption = TfrmFindInv::tr("Find Item");
    setup.numberLabel = TfrmFindInv::tr("Item no.");
    setup.lookupLabel = TfrmFindInv::tr("Description");
    setup.numberField = QStringLiteral("ItemNo");
    setup.keyField = QStringLiteral("ItemID");
    setup.displayField = QStringLiteral("ItemDescription");
    setup.notFoundPrefix = TfrmFindInv::tr("Item no. '");
    return setup;
}
} // namespace

TfrmItemsFind::TfrmItemsFind(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFindInv(itemsFindSetup(), *lookups.tblItem, owner)
{
    // TfrmItemsInv passes this same name to setFindDialogName(), so the two must stay equal.
    setObjectName(pantrio::Components::ItemsFind);
}
