/*
 * Adapts the document list's shared filter setup to usages and passes it to the base dialog, with
 * locations from the lookup tables and "No" matching whatever is not true.
 */
#include "pantrio/transactions/UsagesFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/transactions/DocumentListForm.h"

namespace {

FilterForm::Setup filterSetup()
{
    FilterForm::Setup s
        = DocumentListForm::filterSetup(TfrmUsagesFilter::tr("Usage Records Filter"));
    s.noExpression = QStringLiteral("(Posted <> true)");
    return s;
}

} // namespace

TfrmUsagesFilter::TfrmUsagesFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : FilterForm(filterSetup(), *lookups.tblWarehse, owner)
{
}

TfrmUsagesFilter::~TfrmUsagesFilter() = default;
