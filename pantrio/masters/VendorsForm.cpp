/*
 * Builds the vendors browse screen by configuring a ListForm over the table Vendor and supplying
 * the edit, filter and find dialogs, the delete step and the report through overrides. The
 * constructor first opens the currency lookup and a separate balance cursor, then describes
 * columns, sort orders and pop-up commands, and ends with finishCreate. Balances are not part of
 * the vendor row: the grid looks them up by VendorID in that second cursor, which is refreshed
 * whenever the list's rows are reset. The phone and e-mail commands work on the list's current
 * row.
 */
#include "pantrio/masters/VendorsForm.h"

#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/FindForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/masters/VendorForm.h"
#include "pantrio/masters/VendorRules.h"
#include "pantrio/masters/VendorsReport.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QMenu>

TfrmVendors::TfrmVendors(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(db, pantrio::Components::Vendors, QStringLiteral("Vendor"),
        QStringLiteral("VendorName1"), owner)
    , m_lookups(lookups)
{
    TdmLookUpsInv::openIfClosed(*lookups.tblCurrency);
    // This cursor must exist before the balance column is described, because the column is given a
    // plain pointer to it. It is read-only, so the screen can show balances but never change them.
    m_balances.reset(new db::Table(db, QStringLiteral("VBalance")));
    m_balances->setObjectName(QStringLiteral("tblVBalance"));
    m_balances->setReadOnly(true);
    m_balances->open();
    // The balances are the payables side's: they are read again whenever the list is.
    connect(&table(), &db::Dataset::rowsReset, this, [this] {
        // A closed balance cursor is left closed; only an open one is read again.
        if (m_balances->isActive())
            m_balances->refresh();
    });

    setBaseCaption(tr("Vendors"), true);
    setKeyField(QStringLiteral("VendorID"));
    setRecordFields(QStringLiteral("VendorNo"), QStringLiteral("VendorName"));
    grid()->addColumn(QStringLiteral("VendorNo"), tr("Vendor no."), 80);
    grid()->addColumn(QStringLiteral("VendorName"), tr("Name"), 220);
    grid()->addColumn(QStringLiteral("Phone"), tr("Phone"), 110);
    grid()->addColumn(QStringLiteral("Contact"), tr("Contact"), 150);
    ui::DatasetModel::Column balance;
    // The column is bound to VendorID, not to an amount: that value is searched in VBalance and
    // the Balance of the row found is shown. A vendor with VendorID 7 thus shows the Balance of
    // the VBalance row whose VendorID is 7.
    balance.field = QStringLiteral("VendorID");
    balance.title = tr("Balance");
    balance.width = 90;
    balance.format = ui::Formats::Money;
    balance.alignment = Qt::AlignRight | Qt::AlignVCenter;
    balance.lookupDataset = m_balances.get();
    balance.lookupKeyField = QStringLiteral("VendorID");
    balance.lookupResultField = QStringLiteral("Balance");
    grid()->addColumn(balance);
    addSortEntry(tr("&Vendor no."), QStringLiteral("VendorNo"));
    // The same index name is handed to the ListForm constructor above, so renaming the index means
    // changing both places.
    addSortEntry(tr("&Name"), QStringLiteral("VendorName1"), true);
    setHelpTopic(pantrio::Help::Vendors);
    setHelpCaption(tr("Vendors &Help"));
    setFilterDialogName(pantrio::Components::VendorsFilter);
    setFindDialogName(pantrio::Components::VendorsFind);
    setRepaintBeforeChecks(true);
    setPrinterCheck(true);
    setShowStepPositionsOnly(true);
    pantrio::feedLookup(table(), *lookups.tblVendor);

    popupMenu()->addSeparator();
    m_mnuPhone = popupMenu()->addAction(tr("Phone"), this, &TfrmVendors::mnuPhoneClick);
    m_mnuPhone->setObjectName(QStringLiteral("mnuPhone"));
    m_mnuEMail = popupMenu()->addAction(tr("E-Mail"), this, &TfrmVendors::mnuEMailClick);
    m_mnuEMail->setObjectName(QStringLiteral("mnuEMail"));
    // The enabled state is worked out at the moment the menu opens, so nothing has to follow each
    // change of the selected row or of its phone and address.
    connect(popupMenu(), &QMenu::aboutToShow, this, &TfrmVendors::updatePopupCommands);
    finishCreate();
}

TfrmVendors::~TfrmVendors() = default;

EditForm* TfrmVendors::createEditForm() { return new TfrmVendor(database(), m_lookups); }

FilterForm* TfrmVendors::createFilterDialog()
{
    // The filter offers a currency, which is why the constructor makes sure tblCurrency is open.
    return new FilterForm(pantrio::VendorRules::filterSetup(), *m_lookups.tblCurrency);
}

FindForm* TfrmVendors::createFindDialog()
{
    return new FindForm(pantrio::VendorRules::findSetup(), *m_lookups.tblVendor);
}

QString TfrmVendors::recordText() const { return pantrio::VendorRules::recordText(table()); }

void TfrmVendors::deleteDependents()
{
    // The key is read from the list's current row, so this has to run while the vendor being
    // deleted is still that row.
    pantrio::VendorRules::deleteDependents(
        database(), table().field(QStringLiteral("VendorID")).value());
}

void TfrmVendors::printList(const QString& indexName, const QString& filter, bool filtered)
{
    // PreviewList returns null when no printer is defined; the result is dropped because nothing
    // here depends on it.
    TrptVendors::PreviewList(database(), quickReportA4(), indexName, filter, filtered);
}

void TfrmVendors::updatePopupCommands()
{
    // A null key means that no vendor is selected, and both commands are then disabled without
    // reading the row. A selected vendor with a phone number but no e-mail address gets "Phone"
    // enabled and "E-Mail" disabled.
    const bool any = !selectedKey().isNull();
    m_mnuPhone->setEnabled(any && !table().asString(QStringLiteral("Phone")).isEmpty());
    m_mnuEMail->setEnabled(any && !table().asString(QStringLiteral("EMail")).isEmpty());
}

void TfrmVendors::mnuPhoneClick()
{
    ui::guarded(this, [this] {
        // The method is public and can be called without the menu having been opened, so the
        // selection is tested again here.
        if (selectedKey().isNull())
            return;
        pantrio::dialPhone(table().asString(QStringLiteral("VendorName")),
            table().asString(QStringLiteral("Phone")));
    });
}

void TfrmVendors::mnuEMailClick()
{
    if (selectedKey().isNull())
        return;
    // An empty address ends the command silently; otherwise VendorRules turns it into the link
    // that is opened.
    const QString address = table().asString(QStringLiteral("EMail"));
    if (!address.isEmpty())
        pantrio::openLink(pantrio::VendorRules::mailUrl(address), this);
}
