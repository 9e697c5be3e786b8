/*
 * Sets up the totals screen's filter dialog by giving the shared inquiry filter its title and
 * component name.
 */
#include "pantrio/inquiry/InvTotalsFilterForm.h"

#include "pantrio/shell/ComponentsInv.h"

TfrmInvTotalsFilter::TfrmInvTotalsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmInquiryFilterInv(tr("Inventory Totals Filter"), lookups, owner)
{
    setObjectName(pantrio::Components::InvTotalsFilter);
}
