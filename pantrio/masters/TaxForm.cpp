/*
 * Builds the edit screen for one tax: four text boxes on a single page, tied by name to fields of
 * the Tax table. The constructor does all the work, and EditForm supplies the table and the rest
 * of the screen. The row check is hooked in before the table opens, the boxes exist before their
 * links, and finishCreate() comes after all the settings.
 */
#include "pantrio/masters/TaxForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataLinks.h"

#include <QFormLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

TaxForm::TaxForm(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("Tax"), owner)
{
    db::Table& tax = table();
    // Runs before the row is written, so an exception from the check keeps a faulty tax out of the
    // table.
    tax.beforePost.add([this](db::Dataset& ds) { pantrio::TaxRules::checkTaxRow(database(), ds); });
    pantrio::feedLookup(tax, *lookups.tblTax);
    tax.open();

    QFormLayout* general = addPage(tr("General"));
    m_editTaxName = new QLineEdit;
    m_editTaxName->setObjectName(QStringLiteral("editTaxName"));
    m_editTaxName->setToolTip(tr("Tax Name  (example: PST - Ontario)"));
    general->addRow(tr("Name:"), m_editTaxName);
    m_editRate = new QLineEdit;
    m_editRate->setObjectName(QStringLiteral("editRate"));
    m_editRate->setToolTip(tr("Tax Rate %  (example: 7)"));
    general->addRow(tr("Rate %:"), m_editRate);
    m_editTaxCode = new QLineEdit;
    m_editTaxCode->setObjectName(QStringLiteral("editTaxCode"));
    m_editTaxCode->setToolTip(tr("Tax Code prints on invoice detail lines"));
    // One letter, as the items' tax codes name it.
    m_editTaxCode->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z]?")), m_editTaxCode));
    general->addRow(tr("Code:"), m_editTaxCode);
    m_editTaxDescription = new QLineEdit;
    m_editTaxDescription->setObjectName(QStringLiteral("editTaxDescription"));
    m_editTaxDescription->setToolTip(
        tr("Tax Description prints on invoice footer  (example: PST)"));
    general->addRow(tr("Description:"), m_editTaxDescription);

    new ui::LineEditLink(m_editTaxName, tax, QStringLiteral("TaxName"));
    new ui::LineEditLink(m_editRate, tax, QStringLiteral("Rate"));
    auto* codeLink = new ui::LineEditLink(m_editTaxCode, tax, QStringLiteral("TaxCode"));
    codeLink->setUpperCase(true);
    new ui::LineEditLink(m_editTaxDescription, tax, QStringLiteral("TaxDescription"));

    setWindowTitle(tr("Tax"));
    setNewCaption(tr("New Tax"), NewCaptionWhen::WithoutName);
    setNameField(QStringLiteral("TaxName"));
    setKeyField(QStringLiteral("TaxID"));
    // The name box is handed over with the message, as the place a duplicate refers to.
    setDuplicateMessage(tr("Tax already exists"), m_editTaxName);
    setListFormName(pantrio::Components::TaxesInv);
    setHelpTopic(pantrio::Help::Taxes);
    finishCreate();
}

TaxForm::~TaxForm() = default;
