/*
 * Sets up the list of taxes: four grid columns, the checks made for a deletion and the lookup that
 * follows the table. ListForm carries the list itself and calls back through createEditForm() for
 * the screen that edits a tax.
 */
#include "pantrio/masters/TaxesInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/ReferenceRules.h"
#include "pantrio/masters/TaxForm.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

TfrmTaxesInv::TfrmTaxesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : ListForm(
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

// The edit screen gets the same database and lookups as the list, so both feed the one tblTax
// lookup. m_lookups is a reference and must outlive this list.
EditForm* TfrmTaxesInv::createEditForm() { return new TaxForm(database(), m_lookups); }
