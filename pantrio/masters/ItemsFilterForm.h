#pragma once

#include "pantrio/browse/FilterForm.h"

class TdmLookUpsInv;

/** "Items Filter": item type ("Type:") and "Suspended". Component name "frmItemsFilter". */
class TfrmItemsFilter : public FilterForm {
    Q_OBJECT
public:
    explicit TfrmItemsFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
};
