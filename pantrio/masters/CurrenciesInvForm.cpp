/*
 * Configures the generic list screen for currencies. The constructor hands columns, key, delete
 * checks and help to ListForm and ends with finishCreate(), so new settings belong before that
 * call. createEditForm() supplies the screen for a single currency.
 */
#include "pantrio/masters/CurrenciesInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/CurrencyForm.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

TfrmCurrenciesInv::TfrmCurrenciesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(db, pantrio::Components::CurrenciesInv, QStringLiteral("Currency"),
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
    actPrint()->setVisible(false);
    pantrio::feedLookup(table(), *lookups.tblCurrency);
    finishCreate();
}

TfrmCurrenciesInv::~TfrmCurrenciesInv() = default;

// The edit screen gets the list's own database and lookups by reference, so both must outlive it;
// no owner is passed.
EditForm* TfrmCurrenciesInv::createEditForm() { return new CurrencyForm(database(), m_lookups); }
