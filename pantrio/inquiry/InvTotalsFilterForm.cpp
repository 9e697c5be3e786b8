/*
 * Gives the inherited location and item filter its title and component name, nothing more.
 */
#include "pantrio/inquiry/InvTotalsFilterForm.h"

#include "pantrio/shell/Components.h"

TfrmInvTotalsFilter::TfrmInvTotalsFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : InquiryFilterForm(tr("Inventory Totals Filter"), lookups, owner)
{
    setObjectName(pantrio::Components::InvTotalsFilter);
}
