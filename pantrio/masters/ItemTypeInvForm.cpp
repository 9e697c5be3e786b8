/*
 * Builds the edit screen for one item type and ties its controls to the row of the ItemType table.
 * The rules for new and stored rows are attached to the dataset as handlers, so they apply however
 * a row is started or posted. Links carry values between the controls and the fields. The costing
 * method group is enabled from the Inventory field, not from the check box, and
 * enableCostingMethod() works this out again whenever the row, its state or a field changes.
 */
#include "pantrio/masters/ItemTypeInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/masters/ItemTypeRules.h"
#include "pantrio/masters/ShelfLifeBox.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataLinks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmItemTypeInv::TfrmItemTypeInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("ItemType"), owner)
{
    db::Table& itemType = table();
    pantrio::feedLookup(itemType, *lookups.tblItemType);
    // Both handlers are added before open(), so no row can be started or posted on the open table
    // without them. The second captures the form because the check also needs its database.
    itemType.onNewRecord.add([](db::Dataset& ds) { pantrio::ItemTypeRules::startNewItemType(ds); });
    itemType.beforePost.add(
        [this](db::Dataset& ds) { pantrio::ItemTypeRules::checkItemTypeRow(database(), ds); });
    itemType.open();

    QFormLayout* general = addPage(tr("General"));
    m_editTypeName = new QLineEdit;
    m_editTypeName->setObjectName(QStringLiteral("editTypeName"));
    general->addRow(tr("Name:"), m_editTypeName);
    m_chkInventory = new QCheckBox(tr("Inventory:"));
    m_chkInventory->setObjectName(QStringLiteral("chkInventory"));
    // Only the box and its caption take clicks: the row is not stretched past them.
    m_chkInventory->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    general->addRow(m_chkInventory);

    m_rgCostingMethod = new QGroupBox(tr("Default Costing Method"));
    m_rgCostingMethod->setObjectName(QStringLiteral("rgCostingMethod"));
    auto* methods = new QVBoxLayout(m_rgCostingMethod);
    m_rbWeightedAverage = new QRadioButton(tr("Weighted Average"));
    m_rbWeightedAverage->setObjectName(QStringLiteral("rbWeightedAverage"));
    m_rbStandard = new QRadioButton(tr("Standard"));
    m_rbStandard->setObjectName(QStringLiteral("rbStandard"));
    // As the check box: a choice takes clicks on its button and caption only.
    methods->addWidget(m_rbWeightedAverage, 0, Qt::AlignLeft);
    methods->addWidget(m_rbStandard, 0, Qt::AlignLeft);
    // The button group is what ties the two choices to one value: each button's id is its
    // CostingMethod value, and the link below connects the group to that field. Without explicit
    // ids Qt would assign negative ones of its own.
    m_costingMethods = new QButtonGroup(m_rgCostingMethod);
    m_costingMethods->addButton(m_rbWeightedAverage, pantrio::CostingMethod::WeightedAverage);
    m_costingMethods->addButton(m_rbStandard, pantrio::CostingMethod::Standard);
    general->addRow(m_rgCostingMethod);
    // Receives the dataset in its constructor, so no separate link is made for it below.
    m_editShelfLife = new ShelfLifeBox(db, itemType, ShelfLifeBox::Of::ItemType);
    general->addRow(tr("Shelf life (days):"), m_editShelfLife);

    new ui::LineEditLink(m_editTypeName, itemType, QStringLiteral("TypeName"));
    // Has to be created before chkInventoryClick() is connected. Qt calls slots in the order of
    // connection, and the other way round the click would read the old Inventory value.
    new ui::CheckBoxLink(m_chkInventory, itemType, QStringLiteral("Inventory"));
    new ui::ButtonGroupLink(m_costingMethods, itemType, QStringLiteral("CostingMethod"));

    setWindowTitle(tr("Item Type"));
    setNewCaption(tr("New Item Type"));
    setNameField(QStringLiteral("TypeName"));
    setKeyField(QStringLiteral("ItemTypeID"));
    setDuplicateMessage(tr("Item Type already exists"), m_editTypeName);
    setListFormName(pantrio::Components::ItemTypesInv);
    setHelpTopic(pantrio::Help::ItemTypes);

    connect(m_chkInventory, &QCheckBox::clicked, this, &TfrmItemTypeInv::chkInventoryClick);
    // The three signals cover moving to another row, starting or ending an edit, and a changed
    // field, so the group also follows changes that do not come from a click.
    connect(
        &itemType, &db::Dataset::currentRowChanged, this, &TfrmItemTypeInv::enableCostingMethod);
    connect(&itemType, &db::Dataset::stateChanged, this, &TfrmItemTypeInv::enableCostingMethod);
    connect(&itemType, &db::Dataset::fieldChanged, this, &TfrmItemTypeInv::enableCostingMethod);
    // The table was opened before these connections were made, so the state of the first row is
    // applied by hand.
    enableCostingMethod();
    finishCreate();
}

TfrmItemTypeInv::~TfrmItemTypeInv() = default;

void TfrmItemTypeInv::enableCostingMethod()
{
    // A row being added to an empty table counts through isEditing(). Without a row the group is
    // disabled, and the && below keeps the Inventory field from being read.
    const bool hasRow = table().isActive() && (table().isEditing() || !table().isEmpty());
    m_rgCostingMethod->setEnabled(hasRow && table().asBoolean(QStringLiteral("Inventory")));
}

void TfrmItemTypeInv::chkInventoryClick()
{
    // The check box's link connected first, so the field holds the new value (or, when the
    // edit was refused, the old one) and the group follows the field.
    enableCostingMethod();
}
