/*
 * Sets up the edit screen for one location: a single name field linked to a row of Warehse, with
 * the rules of storing left to WarehouseRules. The constructor hooks the check into the table and
 * opens it before it links the field.
 */
#include "pantrio/masters/WarehouseInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/WarehouseRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataLinks.h"

#include <QFormLayout>

TfrmWarehouseInv::TfrmWarehouseInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("Warehse"), owner)
{
    db::Table& warehouse = table();
    // Runs before each post, for new and changed rows alike. An empty name throws and so stops the
    // post; a new row also receives its WarehouseID here, so it has no number from this screen
    // until then.
    warehouse.beforePost.add(
        [this](db::Dataset& ds) { pantrio::WarehouseRules::checkWarehouseRow(database(), ds); });
    pantrio::feedLookup(warehouse, *lookups.tblWarehse);
    warehouse.open();

    QFormLayout* general = addPage(tr("General"));
    m_editWarehouseName = new QLineEdit;
    m_editWarehouseName->setObjectName(QStringLiteral("editWarehouseName"));
    general->addRow(tr("Name:"), m_editWarehouseName);
    new ui::LineEditLink(m_editWarehouseName, warehouse, QStringLiteral("WarehouseName"));

    setWindowTitle(tr("Location"));
    setNewCaption(tr("New Location"));
    setNameField(QStringLiteral("WarehouseName"));
    setKeyField(QStringLiteral("WarehouseID"));
    setDuplicateMessage(pantrio::WarehouseRules::duplicateMessage(), m_editWarehouseName);
    setListFormName(pantrio::Components::WarehousesInv);
    setHelpTopic(pantrio::Help::Locations);
    finishCreate();
}

TfrmWarehouseInv::~TfrmWarehouseInv() = default;
