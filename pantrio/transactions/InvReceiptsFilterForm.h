#pragma once

#include "pantrio/browse/FilterForm.h"

class TdmLookUpsInv;

/** The receipt list's filter dialog "Inventory Receipts Filter": location and posted state. */
class TfrmInvReceiptsFilter : public FilterForm {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvReceiptsFilter() override;
};
