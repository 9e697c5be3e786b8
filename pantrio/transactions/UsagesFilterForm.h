#pragma once

#include "pantrio/browse/FilterForm.h"

class TdmLookUpsInv;

/** The usage list's filter dialog "Usage Records Filter": location and posted state ("Yes"
 *  gives "(Posted = true)", "No" "(Posted <> true)"). */
class TfrmUsagesFilter : public FilterForm {
    Q_OBJECT
public:
    explicit TfrmUsagesFilter(TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmUsagesFilter() override;
};
