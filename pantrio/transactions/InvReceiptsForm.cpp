/*
 * Fits the receipts onto the shared document list. The Setup names the tables, index, key and
 * dialogs, and the constructor adds the columns before finishCreate. The base class then calls the
 * factory overrides for the edit form and dialogs, and others for messages and printing. Receipts
 * also have best-before dates kept outside the line table, so deleting one takes an extra step
 * here.
 */
#include "pantrio/transactions/InvReceiptsForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsFilterForm.h"
#include "pantrio/transactions/InvReceiptsFindForm.h"
#include "pantrio/transactions/InvReceiptsPostForm.h"
#include "pantrio/transactions/InvReceiptsReport.h"
#include "pantrio/transactions/core/LotBook.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"

namespace {

DocumentListForm::Setup listSetup()
{
    DocumentListForm::Setup s;
    s.componentName = pantrio::Components::InvReceipts;
    s.headerTable = QStringLiteral("IReceipt");
    s.indexName = QStringLiteral("PeriodDateDESC");
    s.keyField = QStringLiteral("ReceiptID");
    s.lineTable = QStringLiteral("IRecDet");
    // The receipt number serves as the record's name here; the adjustment list uses the
    // description instead.
    s.nameField = QStringLiteral("ReceiptNo");
    s.caption = TfrmInvReceipts::tr("Inventory Receipts");
    s.helpCaption = TfrmInvReceipts::tr("Inventory Receipts &Help");
    s.helpTopic = pantrio::Help::Receipts;
    s.filterDialogName = pantrio::Components::InvReceiptsFilter;
    // Goes with createDocumentFindDialog below, which supplies the dialog itself.
    s.findDialogName = pantrio::Components::InvReceiptsFind;
    s.reversal = pantrio::ReceiptRules::reversal();
    return s;
}

} // namespace

TfrmInvReceipts::TfrmInvReceipts(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : DocumentListForm(db, lookups, listSetup(), owner)
{
    // The vendor column below shows VendorName through this table, so it has to be open first.
    TdmLookUpsInv::openIfClosed(*lookups.tblVendor);
    addPeriodColumn(tr("Period"), 64);
    addDateColumn(QStringLiteral("ReceiptDate"), tr("Date"), 70);
    addTextColumn(QStringLiteral("ReceiptNo"), tr("Receipt no."), 76);
    addTextColumn(QStringLiteral("PurchaseOrderNo"), tr("PO"), 76);
    grid()->addLookupColumn(QStringLiteral("VendorID"), tr("Vendor"), *lookups.tblVendor,
        QStringLiteral("VendorID"), QStringLiteral("VendorName"), 170);
    addLocationColumn(tr("Location"), 130);
    addPostedColumn(tr("Posted"), 48);
    finishCreate();
}

TfrmInvReceipts::~TfrmInvReceipts() = default;

EditForm* TfrmInvReceipts::createEditForm() { return new TfrmInvReceipt(database(), lookups()); }

FilterForm* TfrmInvReceipts::createFilterDialog() { return new TfrmInvReceiptsFilter(lookups()); }

DocumentFindForm* TfrmInvReceipts::createDocumentFindDialog() { return new TfrmInvReceiptsFind(); }

PostForm* TfrmInvReceipts::createPostDialog() { return new TfrmInvReceiptsPost(database(), this); }

QString TfrmInvReceipts::deleteConfirmation() const
{
    return pantrio::ReceiptRules::deleteConfirmation(recordText());
}

void TfrmInvReceipts::deleteDependents()
{
    // The base class clears its own dependents first, then the best-before dates go. Both must
    // happen while the table still stands on the receipt being deleted, since ReceiptID is read
    // from the current record; otherwise another receipt's dates would be removed.
    DocumentListForm::deleteDependents();
    pantrio::LotBook(database()).removeReceipt(table().asInteger(QStringLiteral("ReceiptID")));
}

QString TfrmInvReceipts::postedDeleteRefusal(const QString& name) const
{
    return pantrio::ReceiptRules::deleteRefusal(name);
}

void TfrmInvReceipts::printList(const QString& indexName, const QString& filter, bool filtered)
{
    // The list's index and filter go along unchanged, so the printout matches the rows and order
    // on screen.
    TrptInvReceipts::PreviewList(
        database(), lookups(), quickReportA4(), indexName, filter, filtered);
}
