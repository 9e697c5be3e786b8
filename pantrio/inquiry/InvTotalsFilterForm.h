#pragma once

#include "pantrio/inquiry/InquiryFilterFormInv.h"

/** "Inventory Totals Filter" (component "frmInvTotalsFilter"): location and item. */
class TfrmInvTotalsFilter : public TfrmInquiryFilterInv {
    Q_OBJECT
public:
    explicit TfrmInvTotalsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
};
