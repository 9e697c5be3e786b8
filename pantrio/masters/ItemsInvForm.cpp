#include "pantrio/masters/ItemsInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/masters/ItemRules.h"
#include "pantrio/masters/ItemsFilterForm.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/masters/ItemsReport.h"
#include "pantrio/masters/ShelfLifeBox.h"
#include "pantrio/masters/StockLevelRules.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

TfrmItemsInv::TfrmItemsInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(
        db, pantrio::Components::ItemsInv, QStringLiteral("Item"), QStringLiteral("ItemNo"), owner)
    , m_lookups(lookups)
{
    setBaseCaption(tr("Items"), true);
    setKeyField(QStringLiteral("ItemID"));
    ShelfLifeBox::removeWithRow(db, table(), ShelfLifeBox::Of::Item);
    setRecordFields(QStringLiteral("ItemNo"), QStringLiteral("ItemDescription"));
    grid()->addColumn(QStringLiteral("ItemNo"), tr("Item no."), 90);
    grid()->addColumn(QStringLiteral("ItemDescription"), tr("Description"), 260);
    grid()->addColumn(QStringLiteral("UnitPrice"), tr("Unit Price"), 90, ui::Formats::Money);
    addSortEntry(tr("&Item no."), QStringLiteral("ItemNo"), true);
    addSortEntry(tr("&Description"), QStringLiteral("ItemDescription1"));
    setHelpTopic(pantrio::Help::Items);
    setHelpCaption(tr("Items &Help"));
    setFilterDialogName(pantrio::Components::ItemsFilter);
    setFindDialogName(pantrio::Components::ItemsFind);
    setIntegrityChecks(pantrio::ItemRules::integrityChecks());
    setRepaintBeforeChecks(true);
    setPrinterCheck(false);
    pantrio::feedLookup(table(), *lookups.tblItem);

    // Copy: a button and a pop-up entry; the Records menu carries it hidden, as New and Delete.
    m_btnCopy = new QPushButton(tr("&Copy"), buttonBar());
    m_btnCopy->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(buttonBar()->layout());
    bar->insertWidget(bar->indexOf(btnDelete()) + 1, m_btnCopy);
    connect(m_btnCopy, &QPushButton::clicked, this, &TfrmItemsInv::btnCopyClick);
    m_actCopy = new QAction(tr("&Copy"), this);
    connect(m_actCopy, &QAction::triggered, this, &TfrmItemsInv::btnCopyClick);
    mnuRecords()->insertAction(actFind(), m_actCopy);
    actNew()->setVisible(false);
    actDelete()->setVisible(false);
    m_actCopy->setVisible(false);
    popupMenu()->addAction(tr("Copy"), this, &TfrmItemsInv::btnCopyClick);

    m_actTotals = new QAction(tr("&Totals"), this);
    m_actHistory = new QAction(tr("&History"), this);
    connect(m_actTotals, &QAction::triggered, this, &TfrmItemsInv::mnuTotalsClick);
    connect(m_actHistory, &QAction::triggered, this, &TfrmItemsInv::mnuHistoryClick);
    mnuView()->insertAction(actRefresh(), m_actTotals);
    mnuView()->insertAction(actRefresh(), m_actHistory);
    mnuView()->insertSeparator(actRefresh());
    popupMenu()->addSeparator();
    popupMenu()->addAction(tr("Totals"), this, &TfrmItemsInv::mnuTotalsClick);
    popupMenu()->addAction(tr("History"), this, &TfrmItemsInv::mnuHistoryClick);

    finishCreate();
}

TfrmItemsInv::~TfrmItemsInv() = default;

void TfrmItemsInv::setSynchronizeAction(QAction* action)
{
    // The old action is only taken out of the menu, not deleted, since the main window owns it.
    // Passing null therefore just removes the entry.
    if (m_synchronize)
        mnuRecords()->removeAction(m_synchronize);
    m_synchronize = action;
    if (!action)
        return;
    // Read after the old action has gone, so that it cannot serve as the insertion point. In an
    // empty menu the null position makes insertAction() append.
    const QList<QAction*> entries = mnuRecords()->actions();
    mnuRecords()->insertAction(entries.isEmpty() ? nullptr : entries.first(), action);
}

EditForm* TfrmItemsInv::createEditForm() { return new TfrmItemInv(database(), m_lookups); }

void TfrmItemsInv::deleteDependents()
{
    pantrio::StockLevelRules::deleteItemDependents(
        database(), table().field(QStringLiteral("ItemID")).value());
}

FilterForm* TfrmItemsInv::createFilterDialog() { return new TfrmItemsFilter(m_lookups); }

FindForm* TfrmItemsInv::createFindDialog() { return new TfrmItemsFind(m_lookups); }

QString TfrmItemsInv::recordText() const { return pantrio::ItemRules::recordText(table()); }

void TfrmItemsInv::btnCopyClick()
{
    ui::guarded(this, [this] {
        // With no item selected there is nothing to copy, and the click has no effect.
        if (selectedKey().isNull())
            return;
        ui::BusyCursor busy;
        auto* form = new TfrmItemInv(database(), m_lookups);
        // The copy is started from the current row of this list before the form is shown, so the
        // form appears already filled.
        form->startCopy(table());
        ui::Application::showForm(form);
    });
}

void TfrmItemsInv::runInquiry(
    const QString& componentName, const QString& accessKey, const QString& caption)
{
    ui::guarded(this, [&] {
        const QVariant key = selectedKey();
        // The key is tested first: without a selected item the access hook is not asked at all.
        if (key.isNull() || !pantrio::SecurityCheck(accessKey, caption))
            return;
        auto* app = ui::Application::instance();
        // No application, no screen of that name, or a screen that is not an ItemInquiry all end
        // in a null pointer, and the request then stops without a message.
        auto* inquiry
            = app ? dynamic_cast<pantrio::ItemInquiry*>(app->form(componentName)) : nullptr;
        if (inquiry)
            inquiry->showForItem(key.toInt(), table().asString(QStringLiteral("ItemNo")));
    });
}

void TfrmItemsInv::mnuTotalsClick()
{
    runInquiry(pantrio::Components::InvTotals, QStringLiteral("InvTotals"), tr("Inventory Totals"));
}

void TfrmItemsInv::mnuHistoryClick()
{
    runInquiry(
        pantrio::Components::InvHistory, QStringLiteral("InvHistory"), tr("Inventory History"));
}

void TfrmItemsInv::printList(const QString& indexName, const QString& filter, bool filtered)
{
    // The report gets the order and filter of the screen. The filter text is handed over even when
    // it is switched off; `filtered` tells whether it applies.
    TrptItems::PreviewList(database(), quickReportA4(), indexName, filter, filtered);
}
