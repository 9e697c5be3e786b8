#pragma once

#include "pantrio/masters/FilterFormInv.h"

class TdmLookUpsInv;

/** "Items Filter": item type ("Type:") and "Suspended". Component name "frmItemsFilter". */
class TfrmItemsFilter : public TfrmFilterInv {
    Q_OBJECT
public:
    explicit TfrmItemsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
};
