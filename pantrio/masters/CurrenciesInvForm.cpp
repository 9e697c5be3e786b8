/*
 * Sets up the list of currencies, with name and exchange rate columns, on top of the general list
 * form. The constructor configures the base class and connects the table with the shared currency
 * lookup before finishCreate() ends the setup. Editing goes through the form that createEditForm()
 * supplies.
 */
#include "pantrio/masters/CurrenciesInvForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/ComponentsInv.h"
#include "pantrio/masters/CurrencyInvForm.h"
#include "pantrio/masters/MasterScreensInv.h"
#include "pantrio/masters/ReferenceRulesInv.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

TfrmCurrenciesInv::TfrmCurrenciesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmListInv(db, pantrio::Components::CurrenciesInv, QStringLiteral("Currency"),
        QStringLiteral("CurrencyName1"), owner)
    , m_lookups(lookups)
{
    setBaseCaption(tr("Currencies"));
    setKeyField(QStringLiteral("CurrencyID"));
    setRecordFields(QString(), QStringLiteral("CurrencyName"));
    grid()->addColumn(QStringLiteral("CurrencyName"), tr("Name"), 180);
    grid()->addColumn(QStringLiteral("ExchangeRate"), tr("Exchange Rate"), 100);
    setHelpTopic(pantrio::Help::Currencies);
    setHelpCaption(tr("Currencies &Help"));
    setIntegrityChecks(pantrio::CurrencyRules::integrityChecks());
    // The print action is hidden in this list, not removed.
    actPrint()->setVisible(false);
    pantrio::feedLookup(table(), *lookups.tblCurrency);
    finishCreate();
}

TfrmCurrenciesInv::~TfrmCurrenciesInv() = default;

// Creates a new form on each call, without an owner, using the same database and lookups as the
// list.
TfrmEditInv* TfrmCurrenciesInv::createEditForm()
{
    return new TfrmCurrencyInv(database(), m_lookups);
}
