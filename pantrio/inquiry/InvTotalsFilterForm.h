#pragma once

#include "pantrio/inquiry/InquiryFilterForm.h"

/** "Inventory Totals Filter" (component "frmInvTotalsFilter"): location and item. */
class TfrmInvTotalsFilter : public InquiryFilterForm {
    Q_OBJECT
public:
    explicit TfrmInvTotalsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
};
