#pragma once

#include "pantrio/browse/FilterForm.h"

class TdmLookUpsInv;

/** The adjustment list's filter dialog "Inventory Adjustments Filter": location and posted state.
 */
class TfrmInvAdjustmentsFilter : public FilterForm {
    Q_OBJECT
public:
    explicit TfrmInvAdjustmentsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvAdjustmentsFilter() override;
};
