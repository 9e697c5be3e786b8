#include "pantrio/masters/ItemTypesInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ItemTypeInvForm.h"
#include "pantrio/masters/ItemTypeRules.h"
#include "pantrio/masters/ItemTypesReport.h"
#include "pantrio/masters/ShelfLifeBox.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompter.h"

TfrmItemTypesInv::TfrmItemTypesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(db, pantrio::Components::ItemTypesInv, QStringLiteral("ItemType"),
        QStringLiteral("TypeName1"), owner)
    , m_lookups(lookups)
{
    pantrio::feedLookup(table(), *lookups.tblItemType);
    setBaseCaption(tr("Item Types"));
    setKeyField(QStringLiteral("ItemTypeID"));
    ShelfLifeBox::removeWithRow(db, table(), ShelfLifeBox::Of::ItemType);
    setRecordFields(QString(), QStringLiteral("TypeName"));
    grid()->addColumn(QStringLiteral("TypeName"), tr("Name"), 280);
    setHelpTopic(pantrio::Help::ItemTypes);
    setHelpCaption(tr("Item Types &Help"));
    setIntegrityChecks(pantrio::ItemTypeRules::integrityChecks());
    setPrinterCheck(true);
    finishCreate();
}

TfrmItemTypesInv::~TfrmItemTypesInv() = default;

EditForm* TfrmItemTypesInv::createEditForm() { return new TfrmItemTypeInv(database(), m_lookups); }

// Asked before the delete starts, so type 6 gets this warning and no confirmation question. Type 7
// passes here, and the integrity checks decide later whether items still use it.
bool TfrmItemTypesInv::canDeleteSelected()
{
    if (!pantrio::ItemTypeRules::isSystemDefined(table().asInteger(QStringLiteral("ItemTypeID"))))
        return true;
    ui::Prompter::current().warning(pantrio::ItemTypeRules::systemDefinedMessage(), this);
    return false;
}

void TfrmItemTypesInv::printList(const QString&, const QString&, bool)
{
    // The report lists every type by name, whatever the screen's order.
    TrptItemTypes::PreviewList(database(), quickReportA4());
}
