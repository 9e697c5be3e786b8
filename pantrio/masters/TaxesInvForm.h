#pragma once

#include "pantrio/masters/ListFormInv.h"

class TdmLookUpsInv;

/** The taxes list "Taxes" (component "frmTaxesInv"): name, rate, code and description, by
 *  name. Delete refuses a tax that the host's customers or invoices use, with "Unable to delete
 *  tax '...". No Print. */
class TfrmTaxesInv : public TfrmListInv {
    Q_OBJECT
public:
    TfrmTaxesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmTaxesInv() override;

protected:
    TfrmEditInv* createEditForm() override;

private:
    TdmLookUpsInv& m_lookups;
};
