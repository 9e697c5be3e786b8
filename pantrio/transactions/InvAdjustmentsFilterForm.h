#pragma once

#include "pantrio/masters/FilterFormInv.h"

class TdmLookUpsInv;

/** The adjustment list's filter dialog "Inventory Adjustments Filter": location and posted state.
 */
class TfrmInvAdjustmentsFilter : public TfrmFilterInv {
    Q_OBJECT
public:
    explicit TfrmInvAdjustmentsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvAdjustmentsFilter() override;
};
