/*
 * Builds the receipt list's filter dialog from the setup shared by document lists, with its own
 * title and the warehouse table.
 */
#include "pantrio/transactions/InvReceiptsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/transactions/DocumentListForm.h"

TfrmInvReceiptsFilter::TfrmInvReceiptsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : FilterForm(
        DocumentListForm::filterSetup(tr("Inventory Receipts Filter")), *lookups.tblWarehse, owner)
{
}

TfrmInvReceiptsFilter::~TfrmInvReceiptsFilter() = default;
