#pragma once

#include "pantrio/browse/ListForm.h"

class TdmLookUpsInv;

/** The currencies list "Currencies" (component "frmCurrenciesInv"): name and exchange rate, by
 *  name. Delete refuses a currency that a bank, a vendor or a customer uses. No Print. */
class TfrmCurrenciesInv : public ListForm {
    Q_OBJECT
public:
    TfrmCurrenciesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmCurrenciesInv() override;

protected:
    EditForm* createEditForm() override;

private:
    TdmLookUpsInv& m_lookups;
};
