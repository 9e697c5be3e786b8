/*
 * Sets up the edit form for one row of the table Bank, with a name and a currency. The constructor
 * prepares the table and its check first, then builds the widgets and links them to the fields,
 * and last hands the base class EditForm its captions, field names and list. From then on the
 * links carry values between widgets and row, and the check runs before each post. The lookup
 * module is shared and kept by reference, so it must outlive the form.
 */
#include "pantrio/masters/BankForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

BankForm::BankForm(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("Bank"), owner)
    , m_lookups(lookups)
{
    // The currency table serves both the check before posting and the combo box, so it is opened
    // before either is set up.
    TdmLookUpsInv::openIfClosed(*lookups.tblCurrency);
    db::Table& bank = table();
    // Added before the table is opened, so no row can be posted without the check.
    bank.beforePost.add([this](db::Dataset& ds) {
        pantrio::BankRules::checkBankRow(database(), ds, *m_lookups.tblCurrency);
    });
    pantrio::feedLookup(bank, *lookups.tblBank);
    bank.open();

    QFormLayout* general = addPage(tr("General"));
    m_editBankName = new QLineEdit;
    m_editBankName->setObjectName(QStringLiteral("editBankName"));
    general->addRow(tr("Name:"), m_editBankName);
    auto* currencyRow = new QHBoxLayout;
    m_cboCurrency = new ui::LookupCombo;
    m_cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    // The box lists currencies by CurrencyName, while the bank's row holds the CurrencyID.
    m_cboCurrency->setLookup(
        *lookups.tblCurrency, QStringLiteral("CurrencyID"), QStringLiteral("CurrencyName"));
    m_btnCurrency = new QPushButton(QStringLiteral("..."));
    m_btnCurrency->setObjectName(QStringLiteral("btnCurrency"));
    // In a dialog an auto-default button can be pressed by Enter, which would open the currency
    // list while the user is filling in fields.
    m_btnCurrency->setAutoDefault(false);
    currencyRow->addWidget(m_cboCurrency, 1);
    currencyRow->addWidget(m_btnCurrency);
    general->addRow(tr("Currency:"), currencyRow);

    new ui::LineEditLink(m_editBankName, bank, QStringLiteral("BankName"));
    new ui::LookupComboLink(m_cboCurrency, bank, QStringLiteral("CurrencyID"));

    setWindowTitle(tr("Bank"));
    setNewCaption(tr("New Bank"), NewCaptionWhen::WithoutName);
    setNameField(QStringLiteral("BankName"));
    setKeyField(QStringLiteral("BankID"));
    setDuplicateMessage(tr("Bank already exists"), m_editBankName);
    setListFormName(pantrio::Components::BanksInv);
    setHelpTopic(pantrio::Help::Banks);

    connect(m_btnCurrency, &QPushButton::clicked, this, &BankForm::btnCurrencyClick);
    finishCreate();
}

BankForm::~BankForm() = default;

void BankForm::btnCurrencyClick()
{
    ui::guarded(this, [this] {
        // The list opens on the CurrencyID in the bank's current row, read from the table's field
        // and not from the combo box.
        pantrio::openListOn(pantrio::Components::CurrenciesInv, QStringLiteral("Currencies"),
            QString(), QStringLiteral("CurrencyID"),
            table().field(QStringLiteral("CurrencyID")).value());
    });
}
