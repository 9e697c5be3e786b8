/*
 * Builds the adjustment list's filter dialog from the setup shared by document lists, adding just
 * a title and the warehouse lookup table.
 */
#include "pantrio/transactions/InvAdjustmentsFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/transactions/DocumentListForm.h"

TfrmInvAdjustmentsFilter::TfrmInvAdjustmentsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : FilterForm(DocumentListForm::filterSetup(tr("Inventory Adjustments Filter")),
        *lookups.tblWarehse, owner)
{
}

TfrmInvAdjustmentsFilter::~TfrmInvAdjustmentsFilter() = default;
