#pragma once

#include "pantrio/browse/FindForm.h"

class TdmLookUpsInv;

/** "Find Item": item number or description. Serves the items list (caller name
 *  "frmItemsInv") and the totals screen ("frmInvTotals"). Component name "frmItemsFind". */
class TfrmItemsFind : public FindForm {
    Q_OBJECT
public:
    explicit TfrmItemsFind(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
};
