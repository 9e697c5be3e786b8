#pragma once

#include "pantrio/masters/FilterFormInv.h"

class TdmLookUpsInv;

/** The receipt list's filter dialog "Inventory Receipts Filter": location and posted state. */
class TfrmInvReceiptsFilter : public TfrmFilterInv {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvReceiptsFilter() override;
};
