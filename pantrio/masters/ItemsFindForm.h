#pragma once

#include "pantrio/masters/FindFormInv.h"

class TdmLookUpsInv;

/** "Find Item": item number or description. Serves the items list (caller name
 *  "frmItemsInv") and the totals screen ("frmInvTotals"). Component name "frmItemsFind". */
class TfrmItemsFind : public TfrmFindInv {
    Q_OBJECT
public:
    explicit TfrmItemsFind(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
};
