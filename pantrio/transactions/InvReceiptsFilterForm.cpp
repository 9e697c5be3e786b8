/*
 * Gives the shared filter dialog its receipt title, wrapped in the setup common to the document
 * lists, and the location table to choose from.
 */
#include "pantrio/transactions/InvReceiptsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/transactions/DocumentListInvForm.h"

TfrmInvReceiptsFilter::TfrmInvReceiptsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFilterInv(TfrmDocumentListInv::filterSetup(tr("Inventory Receipts Filter")),
        *lookups.tblWarehse, owner)
{
}

TfrmInvReceiptsFilter::~TfrmInvReceiptsFilter() = default;
