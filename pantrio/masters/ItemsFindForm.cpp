#include "pantrio/masters/ItemsFindForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"

namespace {
FindForm::Setup itemsFindSetup()
{
    FindForm::Setup setup;
    setup.caption = FindForm::tr("Find Item");
    setup.numberLabel = FindForm::tr("Item no.");
    setup.lookupLabel = FindForm::tr("Description");
    setup.numberField = QStringLiteral("ItemNo");
    setup.keyField = QStringLiteral("ItemID");
    setup.displayField = QStringLiteral("ItemDescription");
    setup.notFoundPrefix = FindForm::tr("Item no. '");
    return setup;
}
} // namespace

TfrmItemsFind::TfrmItemsFind(TdmLookUpsInv& lookups, QWidget* owner)
    : FindForm(itemsFindSetup(), *lookups.tblItem, owner)
{
    setObjectName(pantrio::Components::ItemsFind);
}
