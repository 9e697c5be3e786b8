/*
 * Configures the generic list screen for the Bank table: the columns, key, help and delete checks
 * are handed to the base class, and finishCreate() runs once they are all set. The currency names
 * and the bank lookup come from cursors in the lookups object passed in, which must outlive the
 * form because only a reference is kept.
 */
#include "pantrio/masters/BanksInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/BankForm.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QMenu>

TfrmBanksInv::TfrmBanksInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(db, pantrio::Components::BanksInv, QStringLiteral("Bank"),
        QStringLiteral("BankName1"), owner)
    , m_lookups(lookups)
{
    // The currency column below takes its names from this cursor, so it is opened before the
    // column is added.
    TdmLookUpsInv::openIfClosed(*lookups.tblCurrency);
    setBaseCaption(tr("Banks"));
    setKeyField(QStringLiteral("BankID"));
    setRecordFields(QString(), QStringLiteral("BankName"));
    grid()->addColumn(QStringLiteral("BankName"), tr("Name"), 220);
    grid()->addLookupColumn(QStringLiteral("CurrencyID"), tr("Currency"), *lookups.tblCurrency,
        QStringLiteral("CurrencyID"), QStringLiteral("CurrencyName"), 140);
    setHelpTopic(pantrio::Help::Banks);
    setHelpCaption(tr("Banks &Help"));
    setIntegrityChecks(pantrio::BankRules::integrityChecks());
    actPrint()->setVisible(false);

    m_actBankBook = new QAction(tr("&Bank Book"), this);
    m_actBankBook->setVisible(false);
    mnuView()->insertAction(actRefresh(), m_actBankBook);
    popupMenu()->addAction(m_actBankBook);

    pantrio::feedLookup(table(), *lookups.tblBank);
    finishCreate();
}

TfrmBanksInv::~TfrmBanksInv() = default;

// The new form gets no owner widget, so it is not a child of this list.
EditForm* TfrmBanksInv::createEditForm() { return new BankForm(database(), m_lookups); }
