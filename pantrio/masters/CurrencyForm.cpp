/*
 * Builds the edit screen for one currency on top of EditForm. The constructor hooks the row check
 * into the table, opens it, lays out two editors and ties them to their fields, then names the
 * captions, key and list before finishCreate().
 */
#include "pantrio/masters/CurrencyForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataLinks.h"

#include <QFormLayout>

CurrencyForm::CurrencyForm(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("Currency"), owner)
{
    db::Table& currency = table();
    // Hooked in before the table opens, so a post made through this table runs the currency rules
    // first.
    currency.beforePost.add(
        [this](db::Dataset& ds) { pantrio::CurrencyRules::checkCurrencyRow(database(), ds); });
    pantrio::feedLookup(currency, *lookups.tblCurrency);
    currency.open();

    QFormLayout* general = addPage(tr("General"));
    m_editCurrencyName = new QLineEdit;
    m_editCurrencyName->setObjectName(QStringLiteral("editCurrencyName"));
    general->addRow(tr("Name:"), m_editCurrencyName);
    m_editExchangeRate = new QLineEdit;
    m_editExchangeRate->setObjectName(QStringLiteral("editExchangeRate"));
    m_editExchangeRate->setToolTip(tr("Factor by which to multiply foreign amount"));
    general->addRow(tr("Exchange Rate:"), m_editExchangeRate);

    // The links come after open() because they bind to the table's fields, and from then on they
    // carry the values between row and editors.
    new ui::LineEditLink(m_editCurrencyName, currency, QStringLiteral("CurrencyName"));
    new ui::LineEditLink(m_editExchangeRate, currency, QStringLiteral("ExchangeRate"));

    setWindowTitle(tr("Currency"));
    setNewCaption(tr("New Currency"), NewCaptionWhen::WithoutName);
    setNameField(QStringLiteral("CurrencyName"));
    setKeyField(QStringLiteral("CurrencyID"));
    setDuplicateMessage(tr("Currency already exists"), m_editCurrencyName);
    setListFormName(pantrio::Components::CurrenciesInv);
    setHelpTopic(pantrio::Help::Currencies);
    finishCreate();
}

CurrencyForm::~CurrencyForm() = default;
