/*
 * Supplies the shared filter dialog with the document list's standard filter setup, its own title
 * and the location table.
 */
#include "pantrio/transactions/InvAdjustmentsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/transactions/DocumentListInvForm.h"

TfrmInvAdjustmentsFilter::TfrmInvAdjustmentsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFilterInv(TfrmDocumentListInv::filterSetup(tr("Inventory Adjustments Filter")),
        *lookups.tblWarehse, owner)
{
}

TfrmInvAdjustmentsFilter::~TfrmInvAdjustmentsFilter() = default;
