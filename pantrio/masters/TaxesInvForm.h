#pragma once

#include "pantrio/browse/ListForm.h"

class TdmLookUpsInv;

/** The taxes list "Taxes" (component "frmTaxesInv"): name, rate, code and description, by
 *  name. Delete refuses a tax that the host's customers or invoices use, with "Unable to delete
 *  tax '...". No Print. */
class TfrmTaxesInv : public ListForm {
    Q_OBJECT
public:
    TfrmTaxesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmTaxesInv() override;

protected:
    EditForm* createEditForm() override;

private:
    TdmLookUpsInv& m_lookups;
};
