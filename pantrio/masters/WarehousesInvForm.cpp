/*
 * Configures the browse list over Warehse and ties it to the location rules for deletion. Deleting
 * is first subject to the integrity checks set in the constructor, and deleteDependents then
 * clears the rows that go with the location. Synchronizing is delegated to an action of the main
 * window, after which both the shared lookup and this list are read again.
 */
#include "pantrio/masters/WarehousesInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/WarehouseInvForm.h"
#include "pantrio/masters/StockLevelRules.h"
#include "pantrio/masters/WarehouseRules.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QMenu>

TfrmWarehousesInv::TfrmWarehousesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(db, pantrio::Components::WarehousesInv, QStringLiteral("Warehse"),
        QStringLiteral("WarehouseName1"), owner)
    , m_lookups(lookups)
{
    setBaseCaption(tr("Locations"));
    setKeyField(QStringLiteral("WarehouseID"));
    // The first name is empty because a location is shown by its name alone, without a separate
    // number field as vendors have.
    setRecordFields(QString(), QStringLiteral("WarehouseName"));
    grid()->addColumn(QStringLiteral("WarehouseName"), tr("Name"), 280);
    setHelpTopic(pantrio::Help::Locations);
    setHelpCaption(tr("Locations &Help"));
    setIntegrityChecks(pantrio::WarehouseRules::integrityChecks());
    actPrint()->setVisible(false);
    pantrio::feedLookup(table(), *lookups.tblWarehse);

    mnuRecords()->addSeparator();
    m_actSynchronize = new QAction(tr("Synchronize Locations"), this);
    m_actSynchronize->setObjectName(QStringLiteral("mnuSynchronizeLocations"));
    connect(m_actSynchronize, &QAction::triggered, this,
        &TfrmWarehousesInv::mnuSynchronizeLocationsClick);
    mnuRecords()->addAction(m_actSynchronize);
    finishCreate();
}

TfrmWarehousesInv::~TfrmWarehousesInv() = default;

EditForm* TfrmWarehousesInv::createEditForm()
{
    return new TfrmWarehouseInv(database(), m_lookups);
}

void TfrmWarehousesInv::deleteDependents()
{
    // The key is copied once, before anything is deleted, so both calls below are sure to work on
    // the same location.
    const QVariant warehouseID = table().field(QStringLiteral("WarehouseID")).value();
    pantrio::WarehouseRules::deleteBalances(database(), warehouseID);
    pantrio::StockLevelRules::deleteLocationDependents(database(), warehouseID);
}

void TfrmWarehousesInv::mnuSynchronizeLocationsClick()
{
    ui::guarded(this, [this] {
        // The action shows its own messages; the list shows what it inserted and renamed.
        if (QAction* synchronize
            = pantrio::MainAction(QStringLiteral("ActionSynchronizeLocations")))
            synchronize->trigger();
        // The lookup is a separate cursor from the list, so it needs its own refresh to show new
        // and renamed locations; a closed one is left closed.
        if (m_lookups.tblWarehse->isActive())
            m_lookups.tblWarehse->refresh();
    });
    // The list is read last, after the action has been triggered, so that it can show what the
    // action wrote.
    mnuRefreshClick();
}
