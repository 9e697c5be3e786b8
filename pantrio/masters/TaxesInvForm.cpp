#include "pantrio/masters/TaxesInvForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ReferenceRulesInv.h"
#include "pantrio/masters/TaxInvForm.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

TfrmTaxesInv::TfrmTaxesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmListInv(
        db, QStringLiteral("frmTaxesInv"), QStringLiteral("Tax"), QStringLiteral("TaxName1"), owner)
    , m_lookups(lookups)
{
    setBaseCaption(tr("Taxes"));
    setKeyField(QStringLiteral("TaxID"));
    setRecordFields(QString(), QStringLiteral("TaxName"));
    grid()->addColumn(QStringLiteral("TaxName"), tr("Name"), 160);
    grid()->addColumn(QStringLiteral("Rate"), tr("Rate"), 60);
    grid()->addColumn(QStringLiteral("TaxCode"), tr("Code"), 40);
    grid()->addColumn(QStringLiteral("TaxDescription"), tr("Description"), 160);
    setHelpTopic(270);
    setHelpCaption(tr("Taxes &Help"));
    // No checks of the base: their refusal would not say "tax" (deleteDependents() runs them).
    setIntegrityChecks({});
    actPrint()->setVisible(false);
    table().afterDelete.add([this](db::Dataset&) {
        if (m_lookups.tblTax->isActive())
            m_lookups.tblTax->refresh();
    });
    finishCreate();
}

TfrmTaxesInv::~TfrmTaxesInv() = default;

TfrmEditInv* TfrmTaxesInv::createEditForm() { return new TfrmTaxInv(database(), m_lookups); }

void TfrmTaxesInv::deleteDependents()
{
    pantrio::TaxRules::checkTaxDeletion(database(), table().asString(QStringLiteral("TaxName")),
        table().field(QStringLiteral("TaxID")).value());
}
