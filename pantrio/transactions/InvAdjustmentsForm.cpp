/*
 * Fits the adjustments onto the shared document list. The Setup names the tables, index, key and
 * dialogs, the constructor adds the grid columns, and finishCreate closes the set. The base class
 * then asks the factory overrides for the edit form and the dialogs, and the remaining overrides
 * for message texts and the printed list.
 */
#include "pantrio/transactions/InvAdjustmentsForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/InvAdjustmentForm.h"
#include "pantrio/transactions/InvAdjustmentsFilterForm.h"
#include "pantrio/transactions/InvAdjustmentsPostForm.h"
#include "pantrio/transactions/InvAdjustmentsReport.h"
#include "pantrio/transactions/core/AdjustmentRules.h"

namespace {

// The table, key and line names match those in the entry form's own Setup; change them in both
// places together.
DocumentListForm::Setup listSetup()
{
    DocumentListForm::Setup s;
    s.componentName = pantrio::Components::InvAdjustments;
    s.headerTable = QStringLiteral("IAdjust");
    s.indexName = QStringLiteral("PeriodDateDESC");
    s.keyField = QStringLiteral("AdjustmentID");
    s.lineTable = QStringLiteral("IAdjDet");
    s.nameField = QStringLiteral("AdjDescription");
    // A free function has no tr of its own, so the captions borrow the class's translation
    // context.
    s.caption = TfrmInvAdjustments::tr("Inventory Adjustments");
    s.helpCaption = TfrmInvAdjustments::tr("Inventory Adjustments &Help");
    s.helpTopic = pantrio::Help::Adjustments;
    s.filterDialogName = pantrio::Components::InvAdjustmentsFilter;
    s.reversal = pantrio::AdjustmentRules::reversal();
    return s;
}

} // namespace

TfrmInvAdjustments::TfrmInvAdjustments(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : DocumentListForm(db, lookups, listSetup(), owner)
{
    addPeriodColumn(tr("Period"), 64);
    addDateColumn(QStringLiteral("AdjDate"), tr("Date"), 70);
    addTextColumn(QStringLiteral("AdjDescription"), tr("Description"), 250);
    addLocationColumn(tr("Location"), 140);
    addPostedColumn(tr("Posted"), 48);
    finishCreate();
}

TfrmInvAdjustments::~TfrmInvAdjustments() = default;

EditForm* TfrmInvAdjustments::createEditForm()
{
    // Made without an owner, unlike the post dialog below, which gets this list as its owner.
    return new TfrmInvAdjustment(database(), lookups());
}

FilterForm* TfrmInvAdjustments::createFilterDialog()
{
    return new TfrmInvAdjustmentsFilter(lookups());
}

PostForm* TfrmInvAdjustments::createPostDialog()
{
    return new TfrmInvAdjustmentsPost(database(), this);
}

QString TfrmInvAdjustments::deleteConfirmation() const
{
    return pantrio::AdjustmentRules::deleteConfirmation(recordText());
}

QString TfrmInvAdjustments::postedDeleteRefusal(const QString& name) const
{
    return pantrio::AdjustmentRules::deleteRefusal(name);
}

void TfrmInvAdjustments::printList(const QString& indexName, const QString& filter, bool filtered)
{
    // The index and filter are passed through as received, so the paper shows the same rows in the
    // same order.
    TrptInvAdjustments::PreviewList(
        database(), lookups(), quickReportA4(), indexName, filter, filtered);
}
