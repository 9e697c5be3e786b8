/*
 * Sets up the list of taxes by handing columns, captions, key field and deletion searches to the
 * base list form, with finishCreate closing the setup. Editing goes through createEditForm, which
 * supplies the tax screen for the same database and lookups.
 */
#include "pantrio/masters/TaxesInvForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/ComponentsInv.h"
#include "pantrio/masters/MasterScreensInv.h"
#include "pantrio/masters/ReferenceRulesInv.h"
#include "pantrio/masters/TaxInvForm.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

TfrmTaxesInv::TfrmTaxesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmListInv(
        db, pantrio::Components::TaxesInv, QStringLiteral("Tax"), QStringLiteral("TaxName1"), owner)
    , m_lookups(lookups)
{
    setBaseCaption(tr("Taxes"));
    setKeyField(QStringLiteral("TaxID"));
    setRecordFields(QString(), QStringLiteral("TaxName"));
    grid()->addColumn(QStringLiteral("TaxName"), tr("Name"), 160);
    grid()->addColumn(QStringLiteral("Rate"), tr("Rate"), 60);
    grid()->addColumn(QStringLiteral("TaxCode"), tr("Code"), 40);
    grid()->addColumn(QStringLiteral("TaxDescription"), tr("Description"), 160);
    setHelpTopic(pantrio::Help::Taxes);
    setHelpCaption(tr("Taxes &Help"));
    setIntegrityChecks(pantrio::TaxRules::integrityChecks(), pantrio::TaxRules::refusalKind());
    actPrint()->setVisible(false);
    pantrio::feedLookup(table(), *lookups.tblTax);
    finishCreate();
}

TfrmTaxesInv::~TfrmTaxesInv() = default;

// Makes a new screen at each call and gives it no owner. The lookups are held by reference for
// this, so they must outlive the list.
TfrmEditInv* TfrmTaxesInv::createEditForm() { return new TfrmTaxInv(database(), m_lookups); }
