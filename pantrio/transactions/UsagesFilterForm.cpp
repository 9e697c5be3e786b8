/*
 * Prepares the usage list's filter dialog by taking the setup shared by document lists, replacing
 * its condition for "No", and supplying the location table to choose from.
 */
#include "pantrio/transactions/UsagesFilterForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/transactions/DocumentListInvForm.h"

namespace {

TfrmFilterInv::Setup filterSetup()
{
    TfrmFilterInv::Setup s
        = TfrmDocumentListInv::filterSetup(TfrmUsagesFilter::tr("Usage Records Filter"));
    s.noExpression = QStringLiteral("(Posted <> true)");
    return s;
}

} // namespace

TfrmUsagesFilter::TfrmUsagesFilter(TdmLookUpsInv& lookups, QWidget* owner)
    : TfrmFilterInv(filterSetup(), *lookups.tblWarehse, owner)
{
}

TfrmUsagesFilter::~TfrmUsagesFilter() = default;
