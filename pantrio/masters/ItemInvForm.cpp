/*
 * Builds the item edit screen on top of EditForm and guards what may be stored. The constructor
 * hooks the item rules into the table, opens it, creates the editors, links them to their fields,
 * adds the further pages and ends with finishCreate(). After that the table's events drive the
 * rules: defaults on a new record, checks and the cost right before a post. The weighted average
 * cost has a lock of its own, whose state is the Read Only box and which applyReadOnlyState()
 * carries over to the editor.
 */
#include "pantrio/masters/ItemInvForm.h"

#include "pantrio/browse/ListForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ItemRules.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ShelfLifeBox.h"
#include "pantrio/masters/StockLevelsPage.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

TfrmItemInv::TfrmItemInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("Item"), owner)
    , m_lookups(lookups)
{
    // Opened before the combo and the stock page below are given these lookups.
    TdmLookUpsInv::openIfClosed(*lookups.tblItemType);
    TdmLookUpsInv::openIfClosed(*lookups.tblGLAccnt);

    db::Table& item = table();
    pantrio::feedLookup(item, *lookups.tblItem);
    // Must be hooked in before a record is started, or a new item would miss its numbering and
    // defaults.
    item.onNewRecord.add(
        [this](db::Dataset& ds) { pantrio::ItemRules::startNewItem(database(), ds); });
    // The row rules run first. The right to change costs is asked for only when a cost differs,
    // because && stops at the first false, so other edits need no such right. A refusal leaves by
    // exception, which keeps the row from being posted.
    item.beforePost.add([this](db::Dataset& ds) {
        pantrio::ItemRules::checkItemRow(database(), ds, *m_lookups.tblItemType);
        // Costs value the stock: changing them is a right of its own.
        if (pantrio::ItemRules::costsChanged(database(), ds)
            && !pantrio::SecurityCheck(QStringLiteral("ItemCosts"), tr("Item Costs")))
            throw ui::SilentAbort();
    });
    // The links need the fields: open before they are made.
    item.open();

    QFormLayout* general = addPage(tr("General"));
    auto* numberRow = new QHBoxLayout;
    // The editors are created without a parent; they get one from the layouts they are put in, and
    // Qt then deletes them with the page.
    m_editItemNo = new QLineEdit;
    m_editItemNo->setObjectName(QStringLiteral("editItemNo"));
    m_chkSuspended = new QCheckBox(tr("Suspended"));
    m_chkSuspended->setObjectName(QStringLiteral("chkSuspended"));
    m_chkSuspended->setToolTip(tr("Check here to prevent further transactions from being entered"));
    numberRow->addWidget(m_editItemNo);
    numberRow->addWidget(m_chkSuspended);
    general->addRow(tr("Item no.:"), numberRow);

    m_editDescription = new QLineEdit;
    m_editDescription->setObjectName(QStringLiteral("editDescription"));
    general->addRow(tr("Description:"), m_editDescription);

    auto* typeRow = new QHBoxLayout;
    m_cboItemType = new ui::LookupCombo;
    m_cboItemType->setObjectName(QStringLiteral("cboItemType"));
    m_cboItemType->setLookup(
        *lookups.tblItemType, QStringLiteral("ItemTypeID"), QStringLiteral("TypeName"));
    m_btnItemType = new QPushButton(QStringLiteral("..."));
    m_btnItemType->setObjectName(QStringLiteral("btnItemType"));
    // Keeps Enter in the form from opening the item type list when this button has the focus.
    m_btnItemType->setAutoDefault(false);
    typeRow->addWidget(m_cboItemType, 1);
    typeRow->addWidget(m_btnItemType);
    general->addRow(tr("Item Type:"), typeRow);

    m_editTaxCodes = new QLineEdit;
    m_editTaxCodes->setObjectName(QStringLiteral("editTaxCodes"));
    m_editTaxCodes->setToolTip(tr("Applicable taxes.  example: PG  (PST and GST)"));
    general->addRow(tr("Tax Codes:"), m_editTaxCodes);

    auto* costRow = new QHBoxLayout;
    m_editWgtAvgCost = new QLineEdit;
    m_editWgtAvgCost->setObjectName(QStringLiteral("editWgtAvgCost"));
    m_editWgtAvgCost->setToolTip(tr("Weighted Average Cost (calculated automatically)"));
    m_chkReadOnly = new QCheckBox(tr("Read Only"));
    m_chkReadOnly->setObjectName(QStringLiteral("chkReadOnly"));
    // The average cost starts out locked, so changing it by hand takes a deliberate click first.
    m_chkReadOnly->setChecked(true);
    costRow->addWidget(m_editWgtAvgCost);
    costRow->addWidget(m_chkReadOnly);
    general->addRow(tr("Wgt Avg Cost:"), costRow);

    m_editStandardCost = new QLineEdit;
    m_editStandardCost->setObjectName(QStringLiteral("editStandardCost"));
    general->addRow(tr("Standard Cost:"), m_editStandardCost);
    // This box gets the item table directly, which is why it has no link among those made below.
    m_editShelfLife = new ShelfLifeBox(db, item, ShelfLifeBox::Of::Item);
    m_editShelfLife->setPlaceholderText(tr("as its type"));
    general->addRow(tr("Shelf life (days):"), m_editShelfLife);

    new ui::LineEditLink(m_editItemNo, item, QStringLiteral("ItemNo"));
    new ui::CheckBoxLink(m_chkSuspended, item, QStringLiteral("Suspended"));
    new ui::LineEditLink(m_editDescription, item, QStringLiteral("ItemDescription"));
    new ui::LookupComboLink(m_cboItemType, item, QStringLiteral("ItemTypeID"));
    auto* taxLink = new ui::LineEditLink(m_editTaxCodes, item, QStringLiteral("TaxCodes"));
    // Typing "pg" gives "PG", the form in which the tooltip shows the codes.
    taxLink->setUpperCase(true);
    // Kept as a member because the lock is switched on the link later; the standard cost link is
    // not switched and stays local.
    m_wgtAvgCostLink = new ui::LineEditLink(m_editWgtAvgCost, item, QStringLiteral("WgtAvgCost"));
    // Two formats are set for one field: one for showing the amount, the other for while it is
    // being edited.
    m_wgtAvgCostLink->setDisplayFormat(ui::Formats::Money);
    m_wgtAvgCostLink->setEditFormat(ui::Formats::MoneyEdit);
    auto* standardLink
        = new ui::LineEditLink(m_editStandardCost, item, QStringLiteral("StandardCost"));
    standardLink->setDisplayFormat(ui::Formats::Money);
    standardLink->setEditFormat(ui::Formats::MoneyEdit);
    m_memoNotes = addNotesPage();
    m_stockLevels = new StockLevelsPage(db, item, lookups);
    pages()->addTab(m_stockLevels, tr("Stock Levels"));
    // Pages from the service are optional and follow Stock Levels. The provider gets this screen
    // while it is still being constructed: the table is open and the editors exist, but captions,
    // key field and help are not set yet.
    if (ui::Application* app = ui::Application::instance())
        if (auto* more = app->service<pantrio::ItemScreenPages>())
            more->addPages(*this);

    setWindowTitle(tr("Item"));
    setNewCaption(tr("New Item"));
    setNameField(QStringLiteral("ItemDescription"));
    setKeyField(QStringLiteral("ItemID"));
    setDuplicateMessage(pantrio::ItemRules::duplicateNumberMessage(), m_editItemNo);
    setListFormName(pantrio::Components::ItemsInv);
    setHelpTopic(pantrio::Help::Items);

    // clicked() is emitted for the user's action but not for setChecked(), so locking from code
    // doesn't run this handler or move the focus.
    connect(m_chkReadOnly, &QCheckBox::clicked, this, &TfrmItemInv::chkReadOnlyClick);
    connect(m_btnItemType, &QPushButton::clicked, this, &TfrmItemInv::btnItemTypeClick);
    finishCreate();
}

TfrmItemInv::~TfrmItemInv() = default;

// The order matters: startNew() provides the new row, copyItem() then writes the source's values
// into it, and the title comes last so that it replaces a caption set on the way.
void TfrmItemInv::startCopy(db::Dataset& from)
{
    startNew();
    pantrio::ItemRules::copyItem(from, table());
    setWindowTitle(tr("New (copied) Item"));
}

// Locks the cost again. The state has to be applied explicitly, because setChecked() doesn't reach
// chkReadOnlyClick().
void TfrmItemInv::applyReadOnlyToggles()
{
    m_chkReadOnly->setChecked(true);
    applyReadOnlyState();
}

void TfrmItemInv::applyReadOnlyState()
{
    // Link and colour both follow the check box, so this can be called at any time to bring them
    // back in line.
    const bool readOnly = m_chkReadOnly->isChecked();
    m_wgtAvgCostLink->setReadOnly(readOnly);
    // Changes the background in a copy of the editor's palette and leaves its other colours alone.
    // The new colour comes from the form's palette, so unlocking restores the normal background
    // instead of reusing the grey one.
    QPalette p = m_editWgtAvgCost->palette();
    p.setColor(QPalette::Base, palette().color(readOnly ? QPalette::Window : QPalette::Base));
    m_editWgtAvgCost->setPalette(p);
}

void TfrmItemInv::chkReadOnlyClick()
{
    applyReadOnlyState();
    // Unlocking leads straight into the cost editor; locking leaves the focus where it is.
    if (!m_chkReadOnly->isChecked())
        m_editWgtAvgCost->setFocus(Qt::OtherFocusReason);
}

void TfrmItemInv::btnItemTypeClick()
{
    // Passes the row's current item type as the key for the list. guarded() wraps the whole call,
    // including creation of the list, so an exception thrown there is handled for this screen.
    ui::guarded(this, [this] {
        // The registered factory when the program set one up, else the list of this floor.
        pantrio::openListOn(pantrio::Components::ItemTypesInv, QStringLiteral("ItemTypes"),
            tr("Item Types"), QStringLiteral("ItemTypeID"),
            table().field(QStringLiteral("ItemTypeID")).value(),
            [this] { return new TfrmItemTypesInv(database(), m_lookups); });
    });
}
